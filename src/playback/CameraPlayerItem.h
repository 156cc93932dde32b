// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A player item that knows which camera it shows, so the end of an item tells whose footage ended.

#include "library/Camera.h"
#include "media/PlayerItem.h"

namespace camdeck {

class CameraPlayerItem : public media::PlayerItem {
public:
    CameraPlayerItem(media::Composition composition, Camera itsCamera)
        : media::PlayerItem(std::move(composition)), camera(itsCamera) {}

    const Camera camera;
};

} // namespace camdeck
