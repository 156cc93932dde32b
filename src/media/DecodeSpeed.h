// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How fast one decoder turns out pictures, as measured while it decodes every frame: the fastest
// playback rate it sustains is the media time per picture over the wall time per picture. Decisions to
// skip rest on this, not on one late frame (a frame is late now and then on a busy machine).

namespace camdeck::media {

class DecodeSpeed {
public:
    // One picture decoded: `wallSeconds` spent on it, `mediaSeconds` it stays on screen.
    void add(double wallSeconds, double mediaSeconds);
    // 0 until enough pictures were measured.
    double sustainableRate() const;
    int samples() const { return samples_; }

private:
    double wallPerPicture_ = 0;
    double mediaPerPicture_ = 0;
    int samples_ = 0;
};

} // namespace camdeck::media
