// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileErrors.h"

#include <cstring>

namespace camdeck::platform {

// Builds the texts of failed file steps: one function looks up the translated sentence, the other
// fills in path and system reason.
QString fileErrorText(const char* sentence) {
    return QCoreApplication::translate("camdeck::platform", sentence);
}

void setSystemError(QString* error, const char* sentence, const QString& path, int errorNumber) {
    // Both values go in with one arg call, so a "%2" within the path stays as it is.
    if (error)
        *error = fileErrorText(sentence).arg(path, QString::fromLocal8Bit(std::strerror(errorNumber)));
}

} // namespace camdeck::platform
