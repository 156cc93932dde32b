// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One composition per camera for a video: each minute's camera files placed in a minute slot as long
// as that minute's longest file, so all cameras of a minute start at the same offset and a shorter,
// missing or unreadable file leaves an empty stretch in its own track.

#include "library/BackCameraVersion.h"
#include "library/Camera.h"
#include "library/MinuteList.h"
#include "library/TableRow.h"
#include "media/Composition.h"
#include "media/MediaTime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace camdeck {

// A minute of one camera whose file is there but cannot be read at all (empty, cut off before its
// index, not video): the player shows a "damaged file" card with its name there instead of black.
struct DamagedFile {
    media::MediaTimeRange range; // the minute's slot on the shared timeline
    QString fileName;
};

struct CameraCompositions {
    std::map<Camera, media::Composition> compositions; // every real camera, one video track each
    // Each camera's length on the shared timeline: the end of its track.
    std::map<Camera, media::MediaTime> durations;
    std::int32_t defaultTimescale = 0; // of the last minute's files (the largest among them)
    bool hasBackVideo = false;
    bool hasPillarVideo = false; // a pillar camera file exists for some minute
    std::map<Camera, std::vector<DamagedFile>> damagedFiles;
    BackCameraVersion backCameraVersion = BackCameraVersion::modern;
};

// Builds the compositions from an existing minute list. The camera files are opened in parallel, a
// few minutes at a time; once `cancelled` holds, no more are opened (the result is then incomplete).
CameraCompositions buildCameraCompositions(const QString& folder, const MinuteList& minutes,
                                           const std::function<bool()>& cancelled = {});

// The minute list of the row (Recent Clips or an event folder); none when it cannot be read.
std::optional<MinuteList> videoMinuteList(const TableRow& row);

// The minute list of the row and its compositions; none when no minute list can be read.
std::optional<CameraCompositions> buildCameraCompositions(const TableRow& row);

// The camera with the largest duration and that duration; ties go to the camera first in
// front, left, right, back, left pillar, right pillar order. None for an empty map.
std::optional<std::pair<Camera, media::MediaTime>>
maxDurationCamera(const std::map<Camera, media::MediaTime>& durations);

} // namespace camdeck
