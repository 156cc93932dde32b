// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcoding/TranscodingLog.h"

namespace camdeck {

Q_LOGGING_CATEGORY(lcTranscoding, "camdeck.transcoding", QtWarningMsg)

} // namespace camdeck
