// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MediaLog.h"

namespace camdeck::media {

Q_LOGGING_CATEGORY(lcMedia, "camdeck.media", QtWarningMsg)

} // namespace camdeck::media
