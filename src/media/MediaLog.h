// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// camdeck.media: the log of the players' decoding and of the moment the cameras show together. Debug
// lines are off unless QT_LOGGING_RULES turns them on, e.g. QT_LOGGING_RULES="camdeck.media.debug=true".

#include <QLoggingCategory>

namespace camdeck::media {

Q_DECLARE_LOGGING_CATEGORY(lcMedia)

} // namespace camdeck::media
