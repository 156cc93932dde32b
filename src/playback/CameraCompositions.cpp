// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/CameraCompositions.h"

#include "media/CutOffMovie.h"
#include "media/OpenAssets.h"
#include "playback/PlaybackLog.h"

#include <QFileInfo>
#include <set>
#include <vector>

namespace camdeck {

namespace {

using media::Asset;
using media::MediaTime;
using media::MediaTimeRange;

struct MinuteFiles {
    std::map<Camera, Asset> assets;
    std::map<Camera, QString> paths;    // where each camera's file of the minute belongs
    std::map<Camera, QString> existing; // the paths of the files that are there
};

// Opening a file reads its index; the camera files of a few minutes at a time are opened side by side,
// with a check for cancellation between them.
constexpr std::size_t minutesOpenedTogether = 8;

struct FoundCameras {
    bool hasBackVideo = false;
    bool hasPillarVideo = false;
};

std::vector<MinuteFiles> openMinuteFiles(const QString& folder, const MinuteList& list, FoundCameras& found,
                                         const std::function<bool()>& cancelled) {
    const FileNameFormatters formatters;
    std::vector<MinuteFiles> minutes(list.minutes.size());
    for (std::size_t first = 0; first < list.minutes.size(); first += minutesOpenedTogether) {
        if (cancelled && cancelled())
            break;
        const std::size_t last = std::min(first + minutesOpenedTogether, list.minutes.size());
        std::vector<std::pair<std::size_t, Camera>> places;
        std::vector<std::string> paths;
        for (std::size_t i = first; i < last; ++i) {
            for (const Camera camera : realCameras) {
                const QString path =
                    cameraFilePath(folder, list.minutes[i], list.formatIndex, camera, formatters);
                const bool exists = cameraFileExists(path);
                minutes[i].paths[camera] = path;
                if (exists)
                    minutes[i].existing[camera] = path;
                if (camera == Camera::back && exists)
                    found.hasBackVideo = true;
                if (isPillar(camera) && exists)
                    found.hasPillarVideo = true;
                places.emplace_back(i, camera);
                paths.push_back(path.toStdString());
            }
        }
        std::vector<Asset> opened = media::openAssetsForTiming(paths);
        for (std::size_t k = 0; k < places.size(); ++k)
            minutes[places[k].first].assets[places[k].second] = std::move(opened[k]);
    }
    return minutes;
}

// A file cut off before its index is read with the parameter sets of the nearest readable minute of
// its camera.
void openCutOffFiles(std::vector<MinuteFiles>& minutes) {
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        for (auto& [camera, asset] : minutes[i].assets) {
            if (asset.isReadable() || !minutes[i].existing.contains(camera))
                continue;
            for (const std::size_t other : media::nearestFirst(i, minutes.size())) {
                const Asset& lender = minutes[other].assets[camera];
                if (lender.isReadable() && lender.parameterSetSource().empty()) {
                    asset = Asset::openForTiming(asset.path(), lender.path());
                    break;
                }
            }
        }
    }
}

// The cameras with a file in some minute: one of them without a file in a minute misses it.
std::set<Camera> recordingCameras(const std::vector<MinuteFiles>& minutes) {
    std::set<Camera> cameras;
    for (const MinuteFiles& minute : minutes)
        for (const auto& [camera, path] : minute.existing)
            cameras.insert(camera);
    return cameras;
}

// The stretch of its minute slot [at, at + longest) that the camera's file leaves without pictures
// although the car recorded it; none for a whole file or a camera that recorded nothing this video.
std::optional<DamagedFile> damagedStretch(const MinuteFiles& minute, Camera camera, const Asset& asset,
                                          MediaTime at, MediaTime longest,
                                          const std::set<Camera>& recording) {
    if (longest <= MediaTime::zero() || !recording.contains(camera))
        return std::nullopt;
    const auto path = minute.paths.find(camera);
    const QString fileName = path == minute.paths.end() ? QString() : QFileInfo(path->second).fileName();
    if (!minute.existing.contains(camera))
        return DamagedFile{{at, longest}, fileName, true};
    if (asset.videoTracks().empty())
        return DamagedFile{{at, longest}, fileName, false};
    // A file cut off before its index plays what was written; the rest of the minute is lost.
    if (!asset.parameterSetSource().empty() && asset.duration() < longest)
        return DamagedFile{MediaTimeRange::fromStartEnd(at + asset.duration(), at + longest), fileName,
                           false};
    return std::nullopt;
}

QString sizeText(const media::VideoSize& size) {
    return QStringLiteral("{%1, %2}").arg(size.width).arg(size.height);
}

} // namespace

CameraCompositions buildCameraCompositions(const QString& folder, const MinuteList& list,
                                           const std::function<bool()>& cancelled) {
    CameraCompositions result;
    std::map<Camera, media::CompositionTrack*> tracks;
    for (const Camera camera : realCameras) {
        tracks[camera] = result.compositions[camera].addMutableTrack(0);
        result.durations[camera] = MediaTime::zero();
    }

    MediaTime insertAt = MediaTime::zero();
    FoundCameras found;
    std::vector<MinuteFiles> minutes = openMinuteFiles(folder, list, found, cancelled);
    openCutOffFiles(minutes);
    result.hasBackVideo = found.hasBackVideo;
    result.hasPillarVideo = found.hasPillarVideo;
    const std::set<Camera> recording = recordingCameras(minutes);
    for (const MinuteFiles& minute : minutes) {
        std::int32_t timescale = 0;
        MediaTime longest = MediaTime::zero();
        for (const auto& [camera, asset] : minute.assets) {
            timescale = std::max(timescale, asset.duration().timeScale);
            longest = max(longest, asset.duration());
        }
        for (const auto& [camera, asset] : minute.assets) {
            if (std::optional<DamagedFile> damaged = damagedStretch(
                    minute, camera, asset, insertAt.convertScale(timescale), longest, recording))
                result.damagedFiles[camera].push_back(*std::move(damaged));
            const auto videoTracks = asset.videoTracks();
            // A file without a video track (missing, empty, audio only) adds nothing to its camera.
            if (videoTracks.empty())
                continue;
            result.defaultTimescale = timescale;
            const media::AssetTrack& track = videoTracks.front();
            if (camera == Camera::back)
                result.backCameraVersion = track.naturalSize == media::VideoSize{8, 5}
                                               ? BackCameraVersion::oldModelS
                                               : BackCameraVersion::modern;
            const MediaTime at = insertAt.convertScale(timescale);
            // An insertion error leaves the stretch empty; nothing else depends on it.
            (void)tracks[camera]->insertTimeRange(
                {MediaTime::zero().convertScale(timescale), asset.duration()}, asset, track.trackID, at);
            qCDebug(lcPlayback).noquote() << cameraFileName(camera) << sizeText(track.naturalSize)
                                          << "lasting" << QString::fromStdString(asset.duration().toString())
                                          << "at" << QString::fromStdString(at.toString());
        }
        insertAt += longest;
    }
    // A damaged stretch at the end of a camera's track would otherwise end the track before it.
    for (const auto& [camera, damaged] : result.damagedFiles)
        tracks[camera]->padTo(damaged.back().range.end());
    for (const Camera camera : realCameras)
        result.durations[camera] = result.compositions[camera].duration();
    return result;
}

std::optional<MinuteList> videoMinuteList(const TableRow& row) {
    return row.recent ? recentMinuteList(row) : eventMinuteList(row, secondsFormatIndex);
}

std::optional<CameraCompositions> buildCameraCompositions(const TableRow& row) {
    const auto list = videoMinuteList(row);
    if (!list)
        return std::nullopt;
    return buildCameraCompositions(minuteFolder(row), *list);
}

std::optional<std::pair<Camera, MediaTime>> maxDurationCamera(const std::map<Camera, MediaTime>& durations) {
    std::optional<std::pair<Camera, MediaTime>> best;
    for (const auto& [camera, duration] : durations)
        if (!best || duration > best->second)
            best = {camera, duration};
    return best;
}

} // namespace camdeck
