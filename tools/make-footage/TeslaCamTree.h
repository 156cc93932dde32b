// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds a whole TeslaCam folder of generated footage: Recent Clips minutes with chosen gaps, Saved
// and Sentry events with event.json and thumb.png, the damage seen on real drives (a file cut off
// before its index was written, a zero-byte file, a missing camera) and flags in sidecars.

#include "make-footage/CameraFile.h"
#include "make-footage/DriveTelemetry.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace camdeck::footage {

// File-name parts of the cameras, as in "<stamp>-<name>.mp4".
inline const QString kFrontCamera = QStringLiteral("front");
inline const QString kLeftCamera = QStringLiteral("left_repeater");
inline const QString kRightCamera = QStringLiteral("right_repeater");
inline const QString kBackCamera = QStringLiteral("back");
inline const QString kLeftPillarCamera = QStringLiteral("left_pillar");
inline const QString kRightPillarCamera = QStringLiteral("right_pillar");
QStringList allCameraNames(bool withBack = true, bool withPillars = false);

enum class StampStyle {
    minutes, // 2019-06-01_12-34
    seconds  // 2021-05-01_12-34-56
};

enum class FileFault {
    cutOff,    // written, then cut before its index (no 'moov'): unreadable
    stub,      // only the first few hundred bytes of a file
    zeroBytes, // an empty file of the right name
    missing    // no file for this camera and minute
};

struct FaultAt {
    int minute = 0; // 0-based minute of the clip or event
    QString camera = kFrontCamera;
    FileFault fault = FileFault::cutOff;
};

// A stretch of minutes recorded without a break. Frame codes count on across the minutes of one
// stretch, from 0, so a test can tell where in the video a frame comes from.
struct RecordingRecipe {
    QDateTime start;                 // local time of the first minute (its stamp)
    int minutes = 1;                 // files per camera, 60 s apart
    double minuteSeconds = 60.0;     // length of every minute's files but the last (shorter in tests)
    double lastMinuteSeconds = 60.0; // length of the last minute's files
    std::vector<FaultAt> faults;
    bool flagged = false;       // label 7 on the flag target (event folder / first front file)
    bool pillarCameras = false; // also the two pillar cameras (newer cars: six files a minute)
    std::optional<DriveTelemetryRecipe> telemetry; // the scripted drive in every frame; unset: none
};

// The fields of event.json; an unset field is left out of the file.
struct EventJson {
    std::optional<QString> timestamp; // "yyyy-MM-ddTHH:mm:ss"; unset: left out
    std::optional<QString> city;
    std::optional<QString> est_lat;
    std::optional<QString> est_lon;
    std::optional<QString> reason;
    std::optional<QString> street;
    std::optional<QString> camera;
};

enum class EventKind { saved, sentry };

struct EventRecipe {
    EventKind kind = EventKind::saved;
    RecordingRecipe recording;         // recording.start is the folder's stamp (seconds)
    std::optional<EventJson> json;     // unset: no event.json
    std::optional<QByteArray> rawJson; // written verbatim instead of `json` (broken files)
    bool thumb = true;                 // thumb.png
};

struct TreeRecipe {
    QString root;     // "TeslaCam" is made inside it
    int width = 1280; // every camera, unless frontWidth/sideWidth say otherwise
    int height = 960;
    int frontWidth = 0, frontHeight = 0; // 0: width/height (newer cars: 2896 x 1876)
    int sideWidth = 0, sideHeight = 0;   // repeaters, back, pillars (newer cars: 1448 x 938)
    double framesPerSecond = 36.0;
    VideoCodec codec = VideoCodec::h264;
    bool backCamera = true;
    bool pillarCameras = false;                    // every recording with the pillar cameras
    StampStyle recentStamps = StampStyle::minutes; // events always use seconds
    std::vector<RecordingRecipe> recent;
    std::vector<EventRecipe> events;
    int parallelFiles = 0; // files written at once; 0: one per core
    bool busy = false;     // moving detail and noise at the car's bit rate (CameraFileRecipe::busy)
};

// Newer cars: 2896 x 1876 front, 1448 x 938 on the other cameras.
void useNewerCarSizes(TreeRecipe& recipe);

struct TreeResult {
    bool ok = false;
    QString error;
    QString teslaCam;         // <root>/TeslaCam
    QStringList files;        // every camera file written (damaged ones included), sorted
    QStringList eventFolders; // in the order of TreeRecipe::events
};

// Stamp text of a local time in the given style.
QString stampText(const QDateTime& time, StampStyle style);
// The file for one camera and minute inside `folder`.
QString cameraFilePath(const QString& folder, const QDateTime& minuteStart, StampStyle style,
                       const QString& camera);

TreeResult buildTeslaCamTree(const TreeRecipe& recipe);

} // namespace camdeck::footage
