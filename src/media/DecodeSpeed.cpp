// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/DecodeSpeed.h"

namespace camdeck::media {

namespace {

// A moving average over about the last second of pictures; frame threads hand pictures out in bursts.
constexpr double weight = 1.0 / 36;
constexpr int samplesBeforeDeciding = 24;

} // namespace

void DecodeSpeed::add(double wallSeconds, double mediaSeconds) {
    if (wallSeconds < 0 || mediaSeconds <= 0) {
        return;
    }
    if (samples_ == 0) {
        wallPerPicture_ = wallSeconds;
        mediaPerPicture_ = mediaSeconds;
    } else {
        wallPerPicture_ += weight * (wallSeconds - wallPerPicture_);
        mediaPerPicture_ += weight * (mediaSeconds - mediaPerPicture_);
    }
    ++samples_;
}

double DecodeSpeed::sustainableRate() const {
    if (samples_ < samplesBeforeDeciding || wallPerPicture_ <= 0) {
        return 0;
    }
    return mediaPerPicture_ / wallPerPicture_;
}

} // namespace camdeck::media
