// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportComposition.h"

#include "export/ExportFileNames.h"
#include "export/ExportLayout.h"
#include "export/ExportLog.h"
#include "library/MinuteList.h"
#include "media/CutOffMovie.h"
#include "media/OpenAssets.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <set>
#include <vector>

namespace camdeck {

namespace {

// Builds the movie an export renders: one track per camera, filled minute by minute, with layer
// transforms, canvas size, frame schedule and damaged stretches. buildExportComposition clears the
// last results, makes empty tracks, loads the files, drops cameras with nothing to show and
// describes what is left. With selected ranges, the whole footage is first laid into a source
// composition and the ranges are copied from it back to back. The opened assets, the damage list
// and `state_` carry results from step to step, so the order of the calls matters.
const media::AssetTrack* firstVideoTrack(const media::Asset& asset) {
    for (const media::AssetTrack& track : asset.tracks()) {
        if (track.mediaType == media::MediaType::video) {
            return &track;
        }
    }
    return nullptr;
}

// Copies the footage `range` of `source` into `target` at `at`; stretches without footage stay gaps.
void insertTrackRange(media::CompositionTrack& target, const media::CompositionTrack& source,
                      media::MediaTimeRange range, media::MediaTime at,
                      const std::map<std::string, media::Asset>& assets) {
    for (const media::CompositionSegment& segment : source.segments()) {
        if (segment.isEmpty()) {
            continue;
        }
        // Cuts the segment to the range and keeps its offset within it. With a segment at 60 to
        // 120 s, a range of 50 to 100 s and `at` 10 s, the part from 60 to 100 s lands at 20 s,
        // and 10 to 20 s stays a gap.
        const media::MediaTime start = media::max(segment.targetRange.start, range.start);
        const media::MediaTime end = media::min(segment.targetRange.end(), range.end());
        // A segment knows its file only by path, so the assets that filled the source composition
        // must still be in the map.
        const auto asset = assets.find(segment.sourcePath);
        if (end <= start || asset == assets.end()) {
            continue;
        }
        // Errors of an insertion are ignored: the camera just shows a gap there.
        target.insertTimeRange(
            media::MediaTimeRange::fromStartEnd(segment.sourceTime(start), segment.sourceTime(end)),
            asset->second, segment.sourceTrackID, at + (start - range.start));
    }
}

} // namespace

// Camera::all gives a track for each real camera, any other value only its own. The map points at
// tracks that the composition owns, so it is usable only as long as that composition lives.
ExportTracks ExportComposer::makeExportComposition(Camera camera) {
    ExportTracks tracks{std::make_unique<media::Composition>(), {}};
    for (Camera candidate : realCameras) {
        if (camera != Camera::all && camera != candidate) {
            continue;
        }
        // A camera whose track cannot be added is left out of the map, and with that out of all
        // later steps.
        if (media::CompositionTrack* track = tracks.composition->addMutableTrack(0)) {
            tracks.trackMap[candidate] = track;
        }
    }
    return tracks;
}

// A file cut off before its index is read with the parameter sets of the nearest readable minute of
// its camera.
void ExportComposer::openCutOff(media::Asset& asset, const std::vector<SpanMinute>& minutes, Camera camera,
                                std::size_t minuteIndex) {
    // `asset` refers to an entry of `assets_` and is replaced in place. The emplace below may add
    // entries meanwhile, because inserting into a std::map leaves references to the others valid.
    const FileNameFormatters formatters;
    for (const std::size_t other : media::nearestFirst(minuteIndex, minutes.size())) {
        const SpanMinute& lender = minutes[other];
        const std::string path = exportCameraFilePath(lender.folder, lender.minute, lender.formatIndex,
                                                      camera, state_.transcodingForExport, formatters)
                                     .toStdString();
        // Minutes without a file for this camera were not opened by loadExportAssets. Opening them
        // here also stores the result, so the next cut-off file does not try the same path again.
        auto opened = assets_.find(path);
        if (opened == assets_.end()) {
            opened = assets_.emplace(path, media::Asset::openForTiming(path)).first;
        }
        // A lender must be readable by itself: one that borrowed its parameter sets is passed
        // over, and so is the cut-off file. Without a lender the asset stays unreadable.
        if (opened->second.isReadable() && opened->second.parameterSetSource().empty()) {
            asset = media::Asset::openForTiming(asset.path(), path);
            return;
        }
    }
}

// A span set in the state wins over the current row. No value means there is nothing to take
// minutes from, and loadExportAssets passes that on.
std::optional<std::vector<SpanMinute>> ExportComposer::exportMinutes() const {
    if (!state_.span.empty()) {
        return state_.span;
    }
    if (!state_.currentRow) {
        return std::nullopt;
    }
    const std::optional<MinuteList> minutes = minuteList(*state_.currentRow, secondsFormatIndex);
    if (!minutes) {
        return std::nullopt;
    }
    const QString folder = minuteFolder(*state_.currentRow);
    std::vector<SpanMinute> list;
    for (const QDateTime& minute : minutes->minutes) {
        list.push_back({state_.currentRow, folder, minute, minutes->formatIndex, 0});
    }
    return list;
}

// Fills the tracks of `trackMap` and returns the total length in ticks of
// `state_.defaultTimescale`. That timescale may change on the way, so the caller has to read it
// after this call. It also adds to `damage_` and the unreadable files, which
// buildExportComposition empties first.
std::optional<std::int64_t> ExportComposer::loadExportAssets(ExportTrackMap& trackMap) {
    const std::optional<std::vector<SpanMinute>> minutes = exportMinutes();
    if (!minutes) {
        return std::nullopt;
    }
    const FileNameFormatters formatters;

    // Every camera file of the export, opened side by side before they are laid out. Their index is all
    // the export needs of them here (tracks, sizes, timing); its decoders read the pictures themselves.
    std::vector<std::map<Camera, QString>> existing(minutes->size());
    std::vector<std::string> unopened;
    for (std::size_t i = 0; i < minutes->size(); ++i) {
        const SpanMinute& minute = (*minutes)[i];
        for (const auto& [camera, track] : trackMap) {
            const QString path = exportCameraFilePath(minute.folder, minute.minute, minute.formatIndex,
                                                      camera, state_.transcodingForExport, formatters);
            if (cameraFileExists(path)) {
                existing[i][camera] = path;
                if (!assets_.contains(path.toStdString()))
                    unopened.push_back(path.toStdString());
            }
        }
    }
    // std::unique drops only neighbouring duplicates, so the paths are sorted first. A path listed
    // twice would otherwise be opened twice.
    std::ranges::sort(unopened);
    unopened.erase(std::unique(unopened.begin(), unopened.end()), unopened.end());
    std::vector<media::Asset> openedAssets = media::openAssetsForTiming(unopened);
    // Assets and paths are paired by position, so `unopened` must not change between the opening
    // and this loop.
    for (std::size_t i = 0; i < unopened.size(); ++i)
        assets_.emplace(unopened[i], std::move(openedAssets[i]));
    std::set<std::string> fresh(unopened.begin(), unopened.end()); // a cut-off one still wants a lender

    // Both lists run parallel to `minutes`: entry i here, slot i of the timeline and minute i
    // belong together.
    std::vector<std::vector<SlotFile>> slotFiles;
    // The pointers lead into `assets_` and stay valid while openCutOff adds entries, since a
    // std::map does not move its elements.
    std::vector<std::map<Camera, const media::Asset*>> minuteAssets;
    for (std::size_t i = 0; i < minutes->size(); ++i) {
        const SpanMinute& minute = (*minutes)[i];
        std::vector<SlotFile>& files = slotFiles.emplace_back();
        std::map<Camera, const media::Asset*>& assets = minuteAssets.emplace_back();
        for (const auto& [camera, track] : trackMap) {
            const auto found = existing[i].find(camera);
            const bool exists = found != existing[i].end();
            const QString path = exists ? found->second : QString();
            // The file's existence is enough for this flag and the pillar one below, readable or
            // not, so a camera with only damaged files still gets its place in the layout.
            if (camera == Camera::back && !state_.hasBackVideo && exists) {
                state_.hasBackVideo = true;
            }
            if (isPillar(camera) && exists) {
                state_.hasPillarVideo = true;
            }
            if (!exists) {
                continue;
            }
            const std::string key = path.toStdString();
            const auto opened = assets_.find(key);
            // erase() reports 1 only the first time a path comes up, so each newly opened file
            // looks for a lender at most once. This must happen before the duration and tracks are
            // read below.
            if (fresh.erase(key) > 0 && !opened->second.isReadable()) {
                openCutOff(opened->second, *minutes, camera, i);
            }
            assets[camera] = &opened->second;
            // What counts as unreadable is the lack of a video track, tested after the attempt
            // with a lender. The search keeps a file from being listed twice.
            if (!firstVideoTrack(opened->second) &&
                std::ranges::find(state_.unreadableFiles, path) == state_.unreadableFiles.end()) {
                state_.unreadableFiles.push_back(path);
            }
            // The layout gets the length, whether there is a video track, and whether the
            // parameter sets were borrowed. A camera without a file has no entry at all.
            files.push_back({camera, opened->second.duration(), firstVideoTrack(opened->second) != nullptr,
                             !opened->second.parameterSetSource().empty()});
        }
        qCDebug(lcExport) << "opened the files of minute" << minute.minute;
    }

    const SlotTimeline timeline = layOutMinuteSlots(slotFiles, state_.defaultTimescale);
    for (std::size_t i = 0; i < timeline.minuteSlots.size(); ++i) {
        const MinuteSlot& slot = timeline.minuteSlots[i];
        qCDebug(lcExport) << "minute" << i << "lasts" << (slot.end - slot.start).value << "ticks";
        for (const SlotPlacement& placement : slot.placements) {
            // at() relies on the layout placing only cameras that were handed over for this
            // minute. `video` is used unchecked for the same reason: the layout was told which
            // files have a video track.
            const media::Asset& asset = *minuteAssets[i].at(placement.camera);
            const media::AssetTrack* video = firstVideoTrack(asset);
            trackMap.at(placement.camera)
                ->insertTimeRange({media::MediaTime(0, timeline.timeScale), placement.duration}, asset,
                                  video->trackID, placement.at);
        }
        // The path is worked out again because a missing file has no entry in `existing`, yet its
        // name is still wanted.
        for (const SlotDamage& damage : slot.damage) {
            const SpanMinute& minute = (*minutes)[i];
            const QString path = exportCameraFilePath(minute.folder, minute.minute, minute.formatIndex,
                                                      damage.camera, state_.transcodingForExport, formatters);
            damage_.push_back({damage.camera, damage.range, QFileInfo(path).fileName(), damage.missing});
        }
    }
    // Stored last; the ticks returned below count in this scale.
    state_.defaultTimescale = timeline.timeScale;
    return timeline.total;
}

// One instruction covers the whole duration. The transforms depend on the back and pillar flags,
// so this must run after loadExportAssets has set them.
media::VideoCompositionInstruction
ExportComposer::makeExportInstruction(Camera exportCamera, media::MediaTime duration,
                                      const ExportTrackMap& trackMap) const {
    media::VideoCompositionInstruction instruction;
    instruction.timeRange = {media::MediaTime::zero(), duration};
    for (const auto& [camera, track] : trackMap) {
        if (!hasExportLayer(camera, state_.hasBackVideo)) {
            continue;
        }
        instruction.layerInstructions.push_back(
            {track->trackID(),
             exportLayerTransform(camera, exportCamera, state_.hasBackVideo, state_.backCameraVersion,
                                  track->naturalSize(), cameraArrangement(state_.hasPillarVideo),
                                  state_.layout)});
    }
    return instruction;
}

// No files give an empty string. Otherwise a heading in the singular or plural is followed by one
// file name per line, without the folder.
QString unreadableFilesWarning(const std::vector<QString>& files) {
    if (files.empty()) {
        return {};
    }
    QStringList lines{
        files.size() == 1
            ? QCoreApplication::translate(
                  "ExportComposition",
                  "This camera file could not be read; its tile shows it as damaged for its minute:")
            : QCoreApplication::translate(
                  "ExportComposition",
                  "These camera files could not be read; their tiles show them as damaged for their "
                  "minutes:")};
    for (const QString& file : files) {
        lines << QFileInfo(file).fileName();
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<ExportMovie> ExportComposer::buildExportComposition(Camera exportCamera) {
    assets_.clear();
    damage_.clear();
    state_.unreadableFiles.clear();
    ExportTracks movie = makeExportComposition(exportCamera);
    media::VideoCompositionInstruction instruction;
    // Without a selection the footage goes straight into the movie's own tracks. The result is
    // empty when there are no minutes, or when a selection comes without a valid scrubber
    // duration.
    if (state_.selectedRanges.empty()) {
        const std::optional<std::int64_t> total = loadExportAssets(movie.trackMap);
        if (!total) {
            return std::nullopt;
        }
        // Needs the filled tracks and the damage list, and must come before the instruction, which
        // makes layers from the map's remaining cameras.
        removeTracksWithoutPictures(movie.trackMap);
        instruction = makeExportInstruction(exportCamera, media::MediaTime(*total, state_.defaultTimescale),
                                            movie.trackMap);
    } else {
        if (!state_.scrubberDuration || !state_.scrubberDuration->isValid()) {
            return std::nullopt;
        }
        // A helper that lives only in this branch. The movie does not depend on it afterwards,
        // because insertSelection inserts from the assets and not from these tracks.
        ExportTracks source = makeExportComposition(exportCamera);
        qCDebug(lcExport) << "source composition with" << source.composition->tracks().size() << "tracks";
        // The total is not needed here, as the joined ranges give the movie's length.
        loadExportAssets(source.trackMap);
        const JoinedRanges ranges =
            joinRangesBackToBack(state_.selectedRanges, state_.scrubberDuration->timeScale);
        insertSelection(source.trackMap, movie.trackMap, ranges);
        // Moved to the joined timeline before tracks are removed, so damage outside the selection
        // does not keep an otherwise empty track.
        damage_ = joinedDamage(damage_, ranges);
        removeTracksWithoutPictures(movie.trackMap);
        instruction = makeExportInstruction(exportCamera, ranges.duration, movie.trackMap);
    }
    instruction.backgroundColor = {0, 0, 0, 1};

    // Moving the unique_ptr leaves the composition where it is, so the pointers in
    // `movie.trackMap` still hold.
    ExportMovie result{std::move(movie.composition), {}, {}};
    for (const CameraDamage& damage : damage_) {
        if (const auto track = movie.trackMap.find(damage.camera); track != movie.trackMap.end()) {
            result.damagedFiles.push_back(
                {track->second->trackID(), damage.range, damage.fileName, damage.missing});
        }
    }
    result.videoComposition.renderSize = exportCanvasSize(
        exportCamera, cameraArrangement(state_.hasPillarVideo), state_.layout, state_.hasBackVideo);
    // Fixed at 1/30 s; the chosen frame rate and speed take effect through the schedule below.
    result.videoComposition.frameDuration = media::MediaTime(1, 30);
    result.videoComposition.instructions = {instruction};
    // Done before the schedule is made, so that it is worked out from the kept tracks only.
    keepOnlyTracks(*result.composition, movie.trackMap);
    std::vector<int> reference; // the camera whose pictures set the frames, then the others
    // Goes through realCameras and not the map, so the reference is the first camera in that order
    // that kept its track.
    for (Camera camera : realCameras) {
        if (const auto track = movie.trackMap.find(camera); track != movie.trackMap.end()) {
            reference.push_back(track->second->trackID());
        }
    }
    result.videoComposition.schedule =
        exportFrameSchedule(*result.composition, reference, state_.frameRate, state_.speed);
    return result;
}

std::vector<ExportComposer::CameraDamage>
ExportComposer::joinedDamage(const std::vector<CameraDamage>& damage, const JoinedRanges& ranges) {
    std::vector<CameraDamage> joined;
    for (const RangePiece& piece : ranges.pieces) {
        for (const CameraDamage& stretch : damage) {
            // Cuts the damage to the piece and moves it along. Damage at 50 to 70 s and a piece
            // taken from 60 to 90 s and placed at 0 give 0 to 10 s; a piece from 40 to 55 s placed
            // at 30 s gives 40 to 45 s. One stretch can therefore appear once per piece, and
            // stretches that only touch a piece are dropped.
            const media::MediaTime start = media::max(stretch.range.start, piece.source.start);
            const media::MediaTime end = media::min(stretch.range.end(), piece.source.end());
            if (start < end) {
                CameraDamage moved = stretch;
                moved.range = media::MediaTimeRange::fromStartEnd(piece.at + (start - piece.source.start),
                                                                  piece.at + (end - piece.source.start));
                joined.push_back(std::move(moved));
            }
        }
    }
    return joined;
}

void ExportComposer::insertSelection(const ExportTrackMap& source, ExportTrackMap& target,
                                     const JoinedRanges& ranges) {
    // Each piece is copied for each camera at the same target time, which keeps the cameras in
    // step even where one of them has a gap.
    for (const RangePiece& piece : ranges.pieces) {
        for (auto& [camera, track] : target) {
            const auto from = source.find(camera);
            if (from != source.end()) {
                insertTrackRange(*track, *from->second, piece.source, piece.at, assets_);
            }
        }
    }
}

void ExportComposer::removeTracksWithoutPictures(ExportTrackMap& trackMap) const {
    // Only the map entry goes; the track stays in the composition until keepOnlyTracks. An empty
    // track with damage is kept, as the damage is tied to its track ID.
    std::erase_if(trackMap, [this](const auto& entry) {
        return entry.second->isEmpty() &&
               std::ranges::none_of(damage_, [&](const CameraDamage& d) { return d.camera == entry.first; });
    });
}

// Damaged stretches do not count: a composition whose tracks are all empty has no footage, even if
// there is damage to show.
bool hasFootage(const media::Composition& composition) {
    return std::ranges::any_of(composition.tracks(),
                               [](const media::CompositionTrack& track) { return !track.isEmpty(); });
}

// Tracks are matched by address, so the map must point into this very composition. The IDs are
// collected first because removing a track inside the loop would change the list being walked.
void keepOnlyTracks(media::Composition& composition, const ExportTrackMap& trackMap) {
    std::vector<int> dropped;
    for (const media::CompositionTrack& track : composition.tracks()) {
        if (std::ranges::none_of(trackMap, [&](const auto& entry) { return entry.second == &track; })) {
            dropped.push_back(track.trackID());
        }
    }
    for (int id : dropped) {
        composition.removeTrack(id);
    }
}

} // namespace camdeck
