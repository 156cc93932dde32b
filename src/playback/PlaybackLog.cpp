// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/PlaybackLog.h"

namespace camdeck {

Q_LOGGING_CATEGORY(lcPlayback, "camdeck.playback", QtWarningMsg)

} // namespace camdeck
