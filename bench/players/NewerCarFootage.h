// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Newer-car footage for the playback benchmarks, made once into the benchmark cache folder and reused:
// busy pictures (moving detail and noise at the car's bit rate), 2896 x 1876 in front and 1448 x 938 on
// the other cameras, 36 fps, one-minute files numbered so a frame's code tells its minute.

#include "media/Composition.h"

#include <QString>
#include <string>

namespace camdeck::bench {

constexpr int framesPerMinuteCode = 2200; // minute m's frames are coded from m x 2200

// The file of `camera` (0 front, 1 left, 2 right, 3 back, 4 left pillar, 5 right pillar) for `minute`.
std::string newerCarMinuteFile(int camera, int minute);
// Makes the files of the first `cameras` cameras not cached yet, a camera per thread.
void makeNewerCarFootage(int cameras, int minutes);
// One composition track of `minutes` consecutive minute files of `camera`.
media::Composition newerCarComposition(int camera, int minutes);
// The car's name of the camera: "front", "left_repeater", ...
QString newerCarCameraName(int camera);

} // namespace camdeck::bench
