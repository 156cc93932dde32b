// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryLog.h"

namespace camdeck {

Q_LOGGING_CATEGORY(lcLibrary, "camdeck.library", QtWarningMsg)

} // namespace camdeck
