// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/AssetReader.h"

#include "media/Composition.h"
#include "media/FrameSource.h"

namespace camdeck::media {

AssetReader::AssetReader(Asset asset, int trackID) : asset_(std::move(asset)), trackID_(trackID) {}

// Defined here, where FrameSource is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
AssetReader::~AssetReader() = default;

void AssetReader::setTimeRange(MediaTimeRange range) {
    timeRange_ = range;
}

// Dropping the source keeps the rule that source_ is set while the status is reading, which
// copyNextFrame relies on before it dereferences it.
void AssetReader::fail(std::string error) {
    status_ = AssetReaderStatus::failed;
    error_ = std::move(error);
    source_.reset();
}

bool AssetReader::startReading() {
    const AssetTrack* track = asset_.trackWithID(trackID_);
    if (!track || track->mediaType != MediaType::video) {
        fail("No video track " + std::to_string(trackID_) + " in " + asset_.path());
        return false;
    }
    // The track is laid on a timeline of its own from zero; frames are handed out in track time.
    Composition composition;
    CompositionTrack* timeline = composition.addMutableTrack();
    const std::optional<std::string> insertError =
        timeline->insertTimeRange(track->timeRange, asset_, trackID_, MediaTime::zero());
    if (insertError || timeline->isEmpty()) {
        fail(insertError.value_or("Nothing to read in " + asset_.path()));
        return false;
    }
    trackStart_ = track->timeRange.start;
    const MediaTimeRange range = timeRange_.value_or(track->timeRange);
    // Both ends are clamped to the track, then shifted to the timeline. With a track from 2 s to
    // 10 s and a range of 5 s to 8 s, the seek goes to 3 s and readEnd_ is 6 s; a range starting
    // at 1 s seeks to 0.
    readEnd_ = min(range.end(), track->timeRange.end()) - trackStart_;
    source_ = std::make_unique<FrameSource>(*timeline);
    source_->seek(max(range.start - trackStart_, MediaTime::zero()));
    status_ = AssetReaderStatus::reading;
    error_.clear();
    return true;
}

std::optional<DecodedFrame> AssetReader::copyNextFrame() {
    if (status_ != AssetReaderStatus::reading) {
        return std::nullopt;
    }
    std::optional<DecodedFrame> frame = source_->next();
    // The end is exclusive, and frame->time is still timeline time here, like readEnd_;
    // trackStart_ may be added only after this test.
    if (!frame || frame->time >= readEnd_) {
        status_ = AssetReaderStatus::completed;
        source_.reset();
        return std::nullopt;
    }
    if (!frame->hasPicture()) {
        // The source gives up on a segment at its first undecodable frame.
        fail("Could not decode the frame at " + std::to_string((frame->time + trackStart_).seconds()) +
             " s of " + asset_.path());
        return std::nullopt;
    }
    frame->time = frame->time + trackStart_;
    return frame;
}

void AssetReader::cancelReading() {
    // A completed or failed reader keeps its status, so error() still matches it.
    if (status_ == AssetReaderStatus::reading || status_ == AssetReaderStatus::unknown) {
        status_ = AssetReaderStatus::cancelled;
    }
    source_.reset();
}

} // namespace camdeck::media
