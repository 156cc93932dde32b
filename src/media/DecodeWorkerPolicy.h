// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choices of the decode thread that rest on times and rates alone, apart from the thread so that a
// table can test them.

#include "media/MediaTime.h"

namespace camdeck::media {

// The screen refresh pictures are picked for. Frames beyond it never reach the screen; converting
// them (a tenth of the decoding's cost at newer-car sizes) would take time from the decoders.
inline constexpr double assumedRefreshRate = 60;

// Whether a screen refreshing `refreshRate` times a second, with the clock at `rate`, shows the frame
// [start, end) at all: some refresh falls while it is due. The refreshes are taken on a grid of media
// times, every rate / refreshRate seconds (the screen's own phase is not known; any fixed one keeps
// the spacing). Paused, and wherever a frame lasts longer than a refresh, every frame is shown.
bool refreshShows(MediaTime start, MediaTime end, double rate, double refreshRate = assumedRefreshRate);

// Whether pictures `pictureWidth` wide, shown `outputWidth` wide (0: their own size) while playing at
// `rate`, are decoded without the deblocking filter. Only playing faster than real time, where every
// cut in decoding keeps the cameras moving together, and only on a view at most half the picture's
// width, where blocking edges fall within a pixel or two; paused, and at rate 1, pictures are exact.
bool decodesRoughly(double rate, int outputWidth, int pictureWidth);

} // namespace camdeck::media
