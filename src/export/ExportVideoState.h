// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the export reads from the video being played (and the two facts it may write back): the
// current row, the zoomed camera, the back-camera facts, the time scale of the timeline and the
// scrubber's selection. The window's playback session and the command line each fill one in.

#include "export/ExportFrameRate.h"
#include "export/ExportLayout.h"
#include "export/ExportSpan.h"
#include "export/ExportTimeline.h"
#include "library/BackCameraVersion.h"
#include "library/Camera.h"
#include "library/TableRow.h"
#include "media/Composition.h"
#include "media/ExportPipeline.h"
#include "media/MediaTime.h"
#include "telemetry/TelemetryFormats.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace camdeck {

inline constexpr std::int32_t initialDefaultTimescale = 600;

struct ExportVideoState {
    TableRowPtr currentRow;                     // the video exported, unless a span is
    std::vector<SpanMinute> span;               // minutes of several videos, exported in their place
    Camera currentlyPlayingVideo = Camera::all; // `all`, or the camera shown enlarged
    bool hasBackVideo = false;                  // may become true while the footage loads
    BackCameraVersion backCameraVersion = BackCameraVersion::modern;
    bool hasPillarVideo = false; // may become true while the footage loads: six cameras, 3 x 2
    std::int32_t defaultTimescale = initialDefaultTimescale; // set while the footage loads
    bool transcodingForExport = false;                       // read the "-transcoded" siblings instead
    std::vector<SecondsRange> selectedRanges; // the scrubber's, in its order; empty: whole video
    std::optional<media::MediaTime> scrubberDuration;
    ExportFrameRate frameRate = ExportFrameRate::thirty; // the window and the command line choose
    int speed = 1;                                       // a timelapse: 2 to 120 times real time
    ExportLayoutKind layout = ExportLayoutKind::grid;    // of an export of every camera
    QString sizeName; // "WxH" among the sizes offered for the video; empty: the preset's size
    // Makes what is drawn over every output picture of this export's composition (the burn-in of
    // date, time and speed); empty: nothing is drawn.
    std::function<media::FrameOverlay(const media::Composition&)> frameOverlay;
    // The telemetry written beside the finished movie (MOVIE.gpx or MOVIE.csv), on the export's own
    // thread; none: no such file.
    std::optional<telemetry::TelemetryFileFormat> telemetryFile;
    // Written by the export: camera files that are there but could not be read at all (empty, cut off
    // before their index, not video). Their tiles show the damaged-file card for their minutes; the user is
    // told.
    std::vector<QString> unreadableFiles;
};

// The warning that names the unreadable files of an export, one line each; empty without any.
QString unreadableFilesWarning(const std::vector<QString>& files);

} // namespace camdeck
