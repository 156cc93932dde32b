// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PlatformLog.h"

namespace camdeck::platform {

Q_LOGGING_CATEGORY(lcPlatform, "camdeck.platform", QtWarningMsg)

} // namespace camdeck::platform
