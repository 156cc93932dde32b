// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Asset.h"

#include "media/FFmpegHandles.h"
#include "media/SampleEntryBoxes.h"

#include <cmath>
#include <filesystem>

namespace camdeck::media {

namespace {

// Reads a media file's container into an Asset holding its tracks, their time ranges and, for
// video, the size, frame rate and format facts. A missing or empty file, or one that cannot be
// opened, gives an asset without tracks rather than an error. Otherwise open walks the streams
// once and fills each track through the helpers here. A second file, parameterSetSource, supplies
// the sample description when the first is read as cut off.
MediaType mediaTypeOf(AVMediaType type) {
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return MediaType::video;
    case AVMEDIA_TYPE_AUDIO:
        return MediaType::audio;
    default:
        return MediaType::other;
    }
}

bool isNonEmptyFile(const std::string& path) {
    std::error_code error;
    // The error_code overloads do not throw. A failed file_size returns the largest possible
    // value, which passes the size test, so the error has to be checked last.
    return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0 &&
           !error;
}

MediaTimeRange timeRangeOf(const AVFormatContext& context, const AVStream& stream) {
    const std::int64_t start = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
    std::int64_t duration = stream.duration;
    // Falls back to the container's duration, converted from microseconds to the stream's ticks: 2
    // s is 2,000,000 there and 180,000 at a time base of 1/90000. With neither known the range is
    // empty, and open then skips a video stream.
    if (duration == AV_NOPTS_VALUE || duration <= 0) {
        duration = context.duration != AV_NOPTS_VALUE
                       ? av_rescale_q(context.duration, AVRational{1, AV_TIME_BASE}, stream.time_base)
                       : 0;
    }
    return {timeFromTicks(start, stream.time_base),
            timeFromTicks(std::max<std::int64_t>(duration, 0), stream.time_base)};
}

float frameRateOf(const AVStream& stream) {
    AVRational rate = stream.avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
        rate = stream.r_frame_rate;
    }
    // Zero means that neither rate is known; 30000/1001 gives about 29.97.
    return rate.num > 0 && rate.den > 0 ? static_cast<float>(av_q2d(rate)) : 0.0f;
}

FormatFacts formatFactsOf(const AVCodecParameters& parameters, const SampleEntryFacts& boxes) {
    FormatFacts facts;
    facts.codecName = avcodec_get_name(parameters.codec_id);
    // The YUVJ420P format implies full range by itself, even when the colour range is not set.
    facts.fullRange = parameters.color_range == AVCOL_RANGE_JPEG || parameters.format == AV_PIX_FMT_YUVJ420P;
    facts.cleanAperture = boxes.cleanAperture;
    facts.pixelAspectRatio = boxes.pixelAspectRatio;
    // The ratio from the sample entry wins; the codec parameters are used only without one, and a
    // zero there means unknown.
    if (!facts.pixelAspectRatio && parameters.sample_aspect_ratio.num > 0 &&
        parameters.sample_aspect_ratio.den > 0) {
        facts.pixelAspectRatio =
            PixelAspectRatio{parameters.sample_aspect_ratio.num, parameters.sample_aspect_ratio.den};
    }
    if (facts.cleanAperture || facts.pixelAspectRatio) {
        const double width = facts.cleanAperture ? facts.cleanAperture->width : parameters.width;
        const double height = facts.cleanAperture ? facts.cleanAperture->height : parameters.height;
        const double aspect = facts.pixelAspectRatio
                                  ? static_cast<double>(facts.pixelAspectRatio->horizontalSpacing) /
                                        facts.pixelAspectRatio->verticalSpacing
                                  : 1.0;
        // Only the width is scaled by the pixel aspect: 1440 x 1080 with 4:3 pixels is presented
        // as 1920 x 1080. Without a clean aperture or a ratio the size stays unset.
        facts.presentationSize =
            VideoSize{static_cast<int>(std::lround(width * aspect)), static_cast<int>(std::lround(height))};
    }
    return facts;
}

} // namespace

Asset Asset::open(const std::string& path, const std::string& parameterSetSource) {
    return open(path, parameterSetSource, true);
}

Asset Asset::openForTiming(const std::string& path, const std::string& parameterSetSource) {
    return open(path, parameterSetSource, false);
}

Asset Asset::open(const std::string& path, const std::string& parameterSetSource, bool probe) {
    Asset asset;
    asset.path_ = path;
    if (!isNonEmptyFile(path)) {
        return asset;
    }
    InputFormatContextPtr context = openInput(path, parameterSetSource, probe);
    if (!context) {
        return asset;
    }
    if (readsCutOffFile(*context)) {
        asset.parameterSetSource_ = parameterSetSource; // its sample description is the lender's
    }
    // The entries are matched to the streams by index below, so they must come from the file whose
    // sample description is in use.
    const std::vector<SampleEntryFacts> boxes =
        readSampleEntryFacts(asset.parameterSetSource_.empty() ? path : asset.parameterSetSource_);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream& stream = *context->streams[i];
        AssetTrack track;
        track.trackID = stream.id;
        track.streamIndex = static_cast<int>(i);
        track.mediaType = mediaTypeOf(stream.codecpar->codec_type);
        track.timeRange = timeRangeOf(*context, stream);
        track.frameCount = stream.nb_frames;
        if (track.mediaType == MediaType::video) {
            // Skipped before it is added, so it neither appears in the track lists nor lengthens
            // the asset. Later tracks keep their container position in streamIndex.
            if (stream.codecpar->width <= 0 || track.timeRange.isEmpty()) {
                continue; // a stub whose track holds no pictures
            }
            track.naturalSize = {stream.codecpar->width, stream.codecpar->height};
            track.nominalFrameRate = frameRateOf(stream);
            const SampleEntryFacts noBoxes;
            track.formatFacts = formatFactsOf(*stream.codecpar, i < boxes.size() ? boxes[i] : noBoxes);
        }
        asset.tracks_.push_back(track);
        if (track.mediaType == MediaType::video) {
            asset.videoTracks_.push_back(track);
        }
        // Compares end times, not lengths: a track that starts at 1 s and lasts 10 s takes the
        // duration to 11 s.
        if (asset.duration_ < track.timeRange.end()) {
            asset.duration_ = track.timeRange.end();
        }
    }
    return asset;
}

std::vector<AssetTrack> Asset::tracksWithMediaType(MediaType type) const {
    std::vector<AssetTrack> result;
    for (const AssetTrack& track : tracks_) {
        if (track.mediaType == type) {
            result.push_back(track);
        }
    }
    return result;
}

// Returns a pointer into this asset's own list, valid only while the asset lives and its tracks
// are unchanged; nullptr when no track has the ID.
const AssetTrack* Asset::trackWithID(int trackID) const {
    for (const AssetTrack& track : tracks_) {
        if (track.trackID == trackID) {
            return &track;
        }
    }
    return nullptr;
}

} // namespace camdeck::media
