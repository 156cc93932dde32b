// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small camera files shared by the tests of this folder, written once per test run into a temporary
// folder: a few seconds at a tiny size, with the frame index coded in every picture.

#include "make-footage/FootageMaker.h"
#include "media/Asset.h"
#include "media/Composition.h"
#include "media/MediaTime.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <string>

extern "C" {
struct AVFrame;
}

namespace camdeck::media::testing {

struct FootageFile {
    std::string path;
    footage::CameraFileRecipe recipe;
};

// 3 s at 36 fps, 320 x 240, a keyframe a second, frame indices from 0.
const FootageFile& mainFile();
// 2 s, frame indices from 1000 (tells its frames from mainFile's).
const FootageFile& secondFile();
// Half a second on a flat dark grey (40, 40, 40) background, for colour checks.
const FootageFile& darkGreyFile();
// mainFile cut off before its index was written.
const std::string& cutOffFile();
const std::string& zeroByteFile();
// A few hundred bytes of a real file's start.
const std::string& stubFile();

// The coded index of the frame of `file` on screen at `seconds` into it.
std::int64_t expectedIndex(const FootageFile& file, double seconds);
// The index coded in a decoded picture (its luma plane), or -1.
std::int64_t codedIndex(const AVFrame& frame);
std::int64_t codedIndex(const QImage& image);

// The whole of `path`'s first video track inserted into `track` at `at`; false when that fails.
bool appendFile(CompositionTrack& track, const std::string& path, MediaTime at);

MediaTime seconds(double value);

} // namespace camdeck::media::testing
