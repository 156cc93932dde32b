// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoded frames out of one video track of a file, in order, over a time range. A reader can be
// started again (with a new range) at any time, which is how a re-encode steps over a damaged frame.

#include "media/Asset.h"
#include "media/DecodedFrame.h"
#include "media/MediaTimeRange.h"

#include <memory>
#include <optional>
#include <string>

namespace camdeck::media {

class FrameSource;

// Values as the calling code numbers them.
enum class AssetReaderStatus { unknown = 0, reading = 1, completed = 2, failed = 3, cancelled = 4 };

class AssetReader {
public:
    // `trackID` is the file's own id of the track (AssetTrack::trackID).
    AssetReader(Asset asset, int trackID);
    ~AssetReader();
    AssetReader(const AssetReader&) = delete;
    AssetReader& operator=(const AssetReader&) = delete;

    const Asset& asset() const { return asset_; }
    // In the track's own time; the whole track when never set. Takes effect at the next startReading.
    void setTimeRange(MediaTimeRange range);
    // False (status failed) when the track does not exist or has nothing to decode.
    bool startReading();
    // The next frame, in the decoder's own pixel format, with its time on the track. None at the end of
    // the range (status completed) or when the frame cannot be decoded (status failed).
    std::optional<DecodedFrame> copyNextFrame();
    void cancelReading();

    AssetReaderStatus status() const { return status_; }
    const std::string& error() const { return error_; }

private:
    void fail(std::string error);

    Asset asset_;
    int trackID_;
    std::optional<MediaTimeRange> timeRange_;
    MediaTime trackStart_ = MediaTime::zero();
    MediaTime readEnd_; // on the reader's timeline, where the track starts at zero
    std::unique_ptr<FrameSource> source_;
    AssetReaderStatus status_ = AssetReaderStatus::unknown;
    std::string error_;
};

} // namespace camdeck::media
