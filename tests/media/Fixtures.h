// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small camera files for the export tests: H.264 in MP4 at 36 fps, full-range yuvj420p and time scale
// 10000, like the car's, in one flat colour so a test can tell where each camera landed.

#include <QString>

namespace camdeck::media::testing {

struct CameraFileOptions {
    bool indexFirst = false; // 'moov' before the media data, so a cut keeps the index
    bool noisy = false;      // grain on the grey, so the media data dominates the file
};

// Writes `path`; false when ffmpeg failed. `luma` picks the grey level (full range).
bool makeCameraFile(const QString& path, int width, int height, double seconds, int luma,
                    CameraFileOptions options = {});
// Keeps the first `keptFraction` of the file, as a power cut would.
bool cutOff(const QString& path, double keptFraction);

} // namespace camdeck::media::testing
