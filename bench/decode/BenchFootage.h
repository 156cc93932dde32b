// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Footage at the car's size (1280 x 960, 36 fps, four cameras, one-minute files) for the benchmarks,
// made once into a cache folder and reused by later runs. It is busy like the car's (moving detail and
// noise at about 4.5 Mbit/s), since flat pictures are many times cheaper to decode and encode.

#include "media/Composition.h"

#include <QString>
#include <string>
#include <vector>

namespace camdeck::bench {

// The cache folder: $CAMDECK_BENCH_FOOTAGE, or camdeck-bench-footage in the temporary folder.
QString footageFolder();

// The file of `camera` (0..3) for minute `minute`, written when missing; at another picture size than the
// car's when asked (hours of footage made in minutes, exported in minutes).
std::string cameraMinuteFile(int camera, int minute, int width = 1280, int height = 960);

// One composition track of `minutes` consecutive minute files of `camera`.
media::Composition cameraComposition(int camera, int minutes);

// Wall and processor seconds.
double wallSeconds();
double cpuSeconds();

} // namespace camdeck::bench
