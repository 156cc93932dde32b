// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ShellLog.h"

namespace camdeck {

Q_LOGGING_CATEGORY(lcShell, "camdeck.shell", QtWarningMsg)

} // namespace camdeck
