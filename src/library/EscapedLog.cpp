// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/EscapedLog.h"

#include "library/PrintableText.h"

#include <cstdio>

namespace camdeck {

namespace {

// Sends each Qt log message to standard error as one escaped line, written with a single fwrite.
void writeEscapedLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray line = escapedLogLine(type, context, message);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}

} // namespace

QByteArray escapedLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The newline is added after escaping, since it is a control character itself and would
    // otherwise be escaped too.
    return printableText(qFormatLogMessage(type, context, message)).toUtf8() + '\n';
}

void installEscapedLog() {
    qInstallMessageHandler(writeEscapedLogLine);
}

} // namespace camdeck
