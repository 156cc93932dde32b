// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the current video, or a span of minutes across videos, into the description of one exported
// movie: a composition with one track per camera (each camera's files laid end to end in minute slots,
// right-aligned in their slot, so the gaps between a span's recordings are cut out) and a video
// composition that places the cameras on the canvas (2560 x 1920, or 3840 x 1920 with the pillar
// cameras). Runs synchronously; nothing is kept between exports.

#include "export/ExportDamagedFiles.h"
#include "export/ExportSpan.h"
#include "export/ExportVideoState.h"
#include "library/MinuteList.h"
#include "media/Asset.h"
#include "media/Composition.h"
#include "media/VideoComposition.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace camdeck {

using ExportTrackMap = std::map<Camera, media::CompositionTrack*>;

struct ExportTracks {
    std::unique_ptr<media::Composition> composition;
    ExportTrackMap trackMap; // points into `composition`
};

struct ExportMovie {
    std::unique_ptr<media::Composition> composition;
    media::VideoComposition videoComposition;
    std::vector<ExportDamagedFile> damagedFiles; // where the tiles show the damaged-file card
};

class ExportComposer {
public:
    explicit ExportComposer(ExportVideoState& state) : state_(state) {}

    // One track per camera that matches: every real camera for `all` (front, left, right, back, pillars),
    // else only `camera`.
    ExportTracks makeExportComposition(Camera camera);

    // Fills the tracks with the span's footage, else the current video's; the timeline's length in ticks
    // of state.defaultTimescale, or none without a span, a current row or its minute list.
    std::optional<std::int64_t> loadExportAssets(ExportTrackMap& trackMap);

    media::VideoCompositionInstruction makeExportInstruction(Camera exportCamera, media::MediaTime duration,
                                                             const ExportTrackMap& trackMap) const;

    // The whole video, or the scrubber's ranges joined back to back; none when there is nothing to export
    // from (no minute list, or ranges without a scrubber duration).
    std::optional<ExportMovie> buildExportComposition(Camera exportCamera);

private:
    // The minutes exported: the span's, else the current video's; none without either.
    std::optional<std::vector<SpanMinute>> exportMinutes() const;
    void openCutOff(media::Asset& asset, const std::vector<SpanMinute>& minutes, Camera camera,
                    std::size_t minuteIndex);
    void insertSelection(const ExportTrackMap& source, ExportTrackMap& target, const JoinedRanges& ranges);
    struct CameraDamage {
        Camera camera;
        media::MediaTimeRange range; // on the whole timeline
        QString fileName;
        bool missing = false;
    };
    // The stretches within the ranges, where the ranges put them in the movie.
    // Drops the cameras whose track holds no footage, except those whose files are all there but
    // unreadable (or missing for a minute): their tile stays, to show the card.
    void removeTracksWithoutPictures(ExportTrackMap& trackMap) const;
    static std::vector<CameraDamage> joinedDamage(const std::vector<CameraDamage>& damage,
                                                  const JoinedRanges& ranges);

    ExportVideoState& state_;
    std::map<std::string, media::Asset> assets_; // every file opened for this export, by path
    std::vector<CameraDamage> damage_;           // what the files of this export leave without pictures
};

// Drops the composition's tracks that are not in `trackMap`.
void keepOnlyTracks(media::Composition& composition, const ExportTrackMap& trackMap);
// Whether any track holds footage: a movie of nothing but damaged-file cards is not made.
bool hasFootage(const media::Composition& composition);

} // namespace camdeck
