// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// camdeck.platform: the log of drives, file labels and settings. Debug and info lines are off unless
// QT_LOGGING_RULES turns them on, e.g. QT_LOGGING_RULES="camdeck.*.debug=true".

#include <QLoggingCategory>

namespace camdeck::platform {

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

} // namespace camdeck::platform
