// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/CameraFilePackets.h"

#include "media/FFmpegHandles.h"
#include "telemetry/FootageClock.h"
#include "telemetry/NalUnits.h"

#include <algorithm>

namespace camdeck::telemetry {
namespace {

// Only the container's index is read: stream info would decode pictures, which is not needed here.
media::InputFormatContextPtr openDemuxer(const std::string& path) {
    AVFormatContext* raw = nullptr;
    // On failure avformat_open_input leaves no context behind, so there is nothing to free.
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    return media::InputFormatContextPtr(raw);
}

// Collects the first telemetry message and the first valid footage clock of one packet; they may
// sit in different NAL units.
PictureMessages packetMessages(const AVPacket& packet, int lengthSize, VideoCodec codec) {
    PictureMessages found;
    const std::span<const std::uint8_t> data(packet.data, std::size_t(std::max(packet.size, 0)));
    for (const auto unit : lengthPrefixedNalUnits(data, lengthSize)) {
        if (!isSeiNalUnit(unit, codec))
            continue;
        // Inside a NAL unit, 00 00 03 01 stands for 00 00 01. The extra bytes must go before
        // parsing, or sizes and payloads would be off.
        const std::vector<std::uint8_t> rbsp = removeEmulationPrevention(unit);
        for (const SeiMessage& message : seiMessages(rbsp, codec)) {
            // A message taken as telemetry is not tried as a clock. Once telemetry is found, later
            // messages get only the clock check.
            if (!found.telemetry)
                if ((found.telemetry = telemetryMessageOf(message)))
                    continue;
            if (!found.footageClock.isValid() && message.payloadType == userDataUnregisteredPayloadType)
                found.footageClock = footageClockFromPayload(message.payload);
        }
    }
    return found;
}

} // namespace

bool forEachPictureMessage(const std::string& path, const std::function<void(std::int64_t)>& expect,
                           const std::function<void(media::MediaTime, PictureMessages)>& visit) {
    const media::InputFormatContextPtr format = openDemuxer(path);
    if (!format)
        return false;
    const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streamIndex < 0)
        return false;
    const AVStream* stream = format->streams[streamIndex];
    const AVCodecParameters* parameters = stream->codecpar;
    const std::span<const std::uint8_t> extradata(parameters->extradata,
                                                  std::size_t(std::max(parameters->extradata_size, 0)));
    // Codecs other than HEVC also get h264 here, but those that are neither have no lengthSize and
    // return before it is used.
    const VideoCodec codec = parameters->codec_id == AV_CODEC_ID_HEVC ? VideoCodec::hevc : VideoCodec::h264;
    const auto lengthSize = parameters->codec_id == AV_CODEC_ID_H264   ? avccLengthSize(extradata)
                            : parameters->codec_id == AV_CODEC_ID_HEVC ? hvccLengthSize(extradata)
                                                                       : std::nullopt;
    if (!lengthSize)
        return false;
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (int(i) != streamIndex)
            format->streams[i]->discard = AVDISCARD_ALL;

    // FFmpeg reports 0 when the frame count is unknown, so expect may not be called; if it is, it
    // comes before the first visit.
    if (expect && stream->nb_frames > 0)
        expect(stream->nb_frames);
    media::PacketPtr packet = media::makePacket();
    // Packets come in decoding order, so the times given to visit need not rise. A read error ends
    // the loop just as the end of the file does, and the result is still true.
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex) {
            const std::int64_t ticks = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const media::MediaTime time = media::timeFromTicks(ticks, stream->time_base);
            if (time.isValid())
                visit(time, packetMessages(*packet, *lengthSize, codec));
        }
        // Releases the packet's data before the next read reuses the packet.
        av_packet_unref(packet.get());
    }
    return true;
}

} // namespace camdeck::telemetry
