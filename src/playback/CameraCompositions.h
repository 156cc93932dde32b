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

// A stretch of one camera's minute that its file does not cover although the car recorded it: the file
// is empty or not video (the whole minute), cut off (from where its readable pictures end), or missing
// while the camera recorded other minutes of the video. The player shows a "damaged file" (or "missing
// file") card with the file's name there instead of a picture.
struct DamagedFile {
    media::MediaTimeRange range; // on the shared timeline, within the minute's slot
    QString fileName;
    bool missing = false;
};

struct CameraCompositions {
    std::map<Camera, media::Composition> compositions; // every real camera, one video track each
    // Each camera's length on the shared timeline: the end of its track.
    std::map<Camera, media::MediaTime> durations;
    std::int32_t defaultTimescale = 0; // of the last minute's files (the largest among them)
    bool hasBackVideo = false;
    bool hasPillarVideo = false; // a pillar camera file exists for some minute
    // Each camera's track reaches at least to the end of its last damaged stretch, so the card shows
    // there up to the end of the video.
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
