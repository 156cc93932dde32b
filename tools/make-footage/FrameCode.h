// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame code: every generated frame carries its frame index as a grid of black and white blocks
// in the lower part of the picture, so a test can tell which frame is on screen after an encode, a
// decode, a scale (down to a quarter of the size and below) and a full/limited range conversion.
//
// The grid spans the full width and the lower `kCodeHeightFraction` of the frame, 8 columns by 4 rows.
// Four corner cells are references (two white, two black) that set the threshold; the other 28 cells
// hold 20 bits of index and an 8-bit check. Everything is placed in fractions of the frame, so the
// code reads the same at any size.

#include <QImage>
#include <QRect>
#include <cstdint>

namespace camdeck::footage {

inline constexpr int kFrameCodeColumns = 8;
inline constexpr int kFrameCodeRows = 4;
inline constexpr double kCodeHeightFraction = 0.35;
// Indices from 0 to kMaxFrameIndex can be coded (about eight hours at 36 frames per second).
inline constexpr std::int64_t kMaxFrameIndex = (1 << 20) - 1;

// Where the code sits in a frame of the given size.
QRect frameCodeRect(int width, int height);

// Paints the code of `frameIndex` (taken modulo kMaxFrameIndex + 1) into an RGB image.
void drawFrameCode(QImage& image, std::int64_t frameIndex);
// Writes the code into an 8-bit luma plane (full range: 0 black, 255 white); chroma is left to the
// caller, which should keep it neutral (128) under the code.
void drawFrameCode(std::uint8_t* luma, int width, int height, int stride, std::int64_t frameIndex);

// The frame index a picture carries, or -1 when it holds no readable code. Pass the whole frame (or
// exactly one camera's tile of a composed picture, e.g. image.copy(tileRect)).
std::int64_t decodeFrameIndex(const QImage& image);
// The same from an 8-bit luma plane, full or limited range.
std::int64_t decodeFrameIndex(const std::uint8_t* luma, int width, int height, int stride);

} // namespace camdeck::footage
