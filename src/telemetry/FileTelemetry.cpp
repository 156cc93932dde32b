// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/FileTelemetry.h"

#include "media/FFmpegHandles.h"
#include "telemetry/NalUnits.h"
#include "telemetry/SeiPayload.h"

#include <algorithm>
#include <filesystem>

namespace camdeck::telemetry {
namespace {

using media::MediaTime;

// Only the container's index is read: stream info would decode pictures, which is not needed here.
media::InputFormatContextPtr openDemuxer(const std::string& path) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    return media::InputFormatContextPtr(raw);
}

std::optional<TelemetryValues> packetTelemetry(const AVPacket& packet, int lengthSize) {
    const std::span<const std::uint8_t> data(packet.data, std::size_t(std::max(packet.size, 0)));
    for (const auto unit : lengthPrefixedNalUnits(data, lengthSize))
        if (auto values = telemetryFromNalUnit(unit))
            return values;
    return std::nullopt;
}

} // namespace

const TelemetryFrame* FileTelemetry::frameAt(MediaTime time) const {
    const auto after =
        std::upper_bound(frames.begin(), frames.end(), time,
                         [](MediaTime t, const TelemetryFrame& frame) { return t < frame.time; });
    return after == frames.begin() ? nullptr : &*(after - 1);
}

FileTelemetry readFileTelemetry(const std::string& path) {
    FileTelemetry result;
    const media::InputFormatContextPtr format = openDemuxer(path);
    if (!format)
        return result;
    const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streamIndex < 0)
        return result;
    const AVStream* stream = format->streams[streamIndex];
    const AVCodecParameters* parameters = stream->codecpar;
    const auto lengthSize =
        parameters->codec_id == AV_CODEC_ID_H264
            ? avccLengthSize({parameters->extradata, std::size_t(std::max(parameters->extradata_size, 0))})
            : std::nullopt;
    if (!lengthSize)
        return result;
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (int(i) != streamIndex)
            format->streams[i]->discard = AVDISCARD_ALL;

    // The frame count is the index's claim (FFmpeg takes it from the time-to-sample table, which says
    // nothing about how many pictures there are); reserve no more than the file could hold.
    std::error_code error;
    const std::uint64_t fileSize = std::filesystem::file_size(path, error);
    if (error)
        return result;
    if (stream->nb_frames > 0)
        result.frames.reserve(
            std::size_t(std::min<std::uint64_t>(std::uint64_t(stream->nb_frames), fileSize)));
    media::PacketPtr packet = media::makePacket();
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex) {
            const std::int64_t ticks = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const MediaTime time = media::timeFromTicks(ticks, stream->time_base);
            if (time.isValid()) {
                TelemetryFrame frame{time, packetTelemetry(*packet, *lengthSize)};
                result.hasTelemetry = result.hasTelemetry || frame.values.has_value();
                result.frames.push_back(std::move(frame));
            }
        }
        av_packet_unref(packet.get());
    }
    // Packets come in decoding order; pictures are shown in time order.
    std::stable_sort(result.frames.begin(), result.frames.end(),
                     [](const TelemetryFrame& a, const TelemetryFrame& b) { return a.time < b.time; });
    return result;
}

} // namespace camdeck::telemetry
