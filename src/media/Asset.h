// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A media file opened for its timing and track facts. Opening never throws: a missing, unreadable or
// zero-byte file is an asset without tracks and with a zero duration. So is a file cut off before its
// index was written (the car loses the index when power goes), unless a readable file of the same
// camera lends its parameter sets: then the asset holds the frames that were written.

#include "media/MediaTime.h"
#include "media/MediaTimeRange.h"

#include <optional>
#include <string>
#include <vector>

namespace camdeck::media {

enum class MediaType { video, audio, other };

struct VideoSize {
    int width = 0;
    int height = 0;
    bool operator==(const VideoSize&) const = default;
};

// Clean aperture as an MP4 'clap' box states it: the shown part of the coded picture, centred on the
// picture's centre plus an offset.
struct CleanAperture {
    double width = 0;
    double height = 0;
    double horizontalOffset = 0;
    double verticalOffset = 0;
    bool operator==(const CleanAperture&) const = default;
};

struct PixelAspectRatio {
    int horizontalSpacing = 1;
    int verticalSpacing = 1;
    bool operator==(const PixelAspectRatio&) const = default;
};

// What the track's format description says about the picture, where the file says it.
struct FormatFacts {
    std::optional<VideoSize> presentationSize; // the size to show: clean aperture and pixel aspect applied
    std::optional<CleanAperture> cleanAperture;
    std::optional<PixelAspectRatio> pixelAspectRatio;
    std::string codecName;  // FFmpeg's short name, e.g. "h264", "hevc"
    bool fullRange = false; // YUV with the full 0..255 range (the car writes yuvj420p)
};

struct AssetTrack {
    int trackID = 0;      // the file's own track id
    int streamIndex = -1; // FFmpeg's stream index
    MediaType mediaType = MediaType::other;
    VideoSize naturalSize;      // coded picture size (video only)
    float nominalFrameRate = 0; // frames per second over the track (video only)
    std::int64_t frameCount = 0;
    MediaTimeRange timeRange; // in the track's own time scale
    FormatFacts formatFacts;
};

class Asset {
public:
    Asset() = default; // an asset of no file: no tracks, zero duration
    // `parameterSetSource`: a readable file of the same camera and picture size, used only when `path`
    // was cut off before its index.
    static Asset open(const std::string& path, const std::string& parameterSetSource = {});
    // The tracks and their timing from the file's index alone, without decoding a picture: several
    // times quicker, for laying out a video's minutes. The pixel format is not known then
    // (formatFacts.fullRange stays false).
    static Asset openForTiming(const std::string& path, const std::string& parameterSetSource = {});

    const std::string& path() const { return path_; }
    // The file that lent its parameter sets to this cut-off one; empty for a whole file.
    const std::string& parameterSetSource() const { return parameterSetSource_; }
    bool isReadable() const { return !tracks_.empty(); }
    // The end of the longest track, in that track's time scale; zero (scale 1) without tracks.
    MediaTime duration() const { return duration_; }
    const std::vector<AssetTrack>& tracks() const { return tracks_; }
    std::vector<AssetTrack> tracksWithMediaType(MediaType type) const;
    // Kept with the asset, so `asset.videoTracks().front()` may be held by reference.
    const std::vector<AssetTrack>& videoTracks() const { return videoTracks_; }
    const AssetTrack* trackWithID(int trackID) const;

private:
    static Asset open(const std::string& path, const std::string& parameterSetSource, bool probe);
    std::string path_;
    std::string parameterSetSource_;
    MediaTime duration_ = MediaTime::zero();
    std::vector<AssetTrack> tracks_;
    std::vector<AssetTrack> videoTracks_;
};

} // namespace camdeck::media
