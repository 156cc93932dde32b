// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Log lines carry folder and file names and event text from the drive, often unquoted: every line
// a logging category writes is printed with its control characters escaped, as the drive's text is
// everywhere else.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace camdeck {

// The line as Qt formats it (QT_MESSAGE_PATTERN applies), escaped, in UTF-8 with its newline.
QByteArray escapedLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Makes every log line of the process go to standard error through escapedLogLine.
void installEscapedLog();

} // namespace camdeck
