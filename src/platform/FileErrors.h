// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of failed file steps, which the window shows the user: in the user's language (the
// translations of the "camdeck::platform" context), with the system's own reason (strerror, which
// follows the locale). Log lines say the same in English.

#include <QCoreApplication>
#include <QString>

namespace camdeck::platform {

// `sentence` translated in the "camdeck::platform" context: call it with a literal, and mark that
// literal for lupdate with QT_TRANSLATE_NOOP("camdeck::platform", ...).
QString fileErrorText(const char* sentence);

// Sets *error (when given) to `sentence` ("Cannot read %1: %2", marked for translation) with %1 the
// path and %2 the system's reason for `errorNumber`.
void setSystemError(QString* error, const char* sentence, const QString& path, int errorNumber);

} // namespace camdeck::platform
