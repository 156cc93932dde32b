// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelemetryCopy.h"

#include "make-footage/DriveScript.h"
#include "media/FFmpegHandles.h"
#include "telemetry/SeiWriter.h"

#include <cstring>

namespace camdeck::bench {

// Remuxes the first stream's packets without re-encoding, widening each one at the front to hold a
// telemetry unit built from its own time and a running frame count. The header must be written
// before the packets and the trailer after them; a failure to open or write returns false.
bool copyWithTelemetry(const QString& source, const QString& target) {
    media::InputFormatContextPtr input = media::openInput(source.toStdString());
    if (!input)
        return false;
    AVFormatContext* rawOutput = nullptr;
    if (avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", target.toUtf8().constData()) < 0)
        return false;
    media::OutputFormatContextPtr output(rawOutput);
    AVStream* in = input->streams[0];
    AVStream* out = avformat_new_stream(output.get(), nullptr);
    avcodec_parameters_copy(out->codecpar, in->codecpar);
    // Zero lets the mp4 muxer pick its own tag for the codec.
    out->codecpar->codec_tag = 0;
    out->time_base = in->time_base;
    if (avio_open(&output->pb, target.toUtf8().constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(output.get(), nullptr) < 0)
        return false;
    media::PacketPtr packet = media::makePacket();
    std::uint64_t frame = 0;
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        const double seconds = packet->pts * av_q2d(in->time_base);
        const auto nal = telemetry::seiNalUnit(telemetry::telemetryPayload(
            telemetry::encodeTelemetryMessage(footage::driveValuesAt(seconds, frame++))));
        const int added = int(4 + nal.size());
        // Read before growing, because av_grow_packet raises packet->size.
        const int oldSize = packet->size;
        av_packet_make_writable(packet.get());
        av_grow_packet(packet.get(), added);
        // The old and new ranges can overlap, which memcpy does not allow.
        std::memmove(packet->data + added, packet->data, std::size_t(oldSize));
        const std::uint32_t length = std::uint32_t(nal.size());
        // Big-endian length: a 300-byte unit gives 0, 0, 1, 44, and the packet grows by 304.
        const std::uint8_t prefix[4] = {std::uint8_t(length >> 24), std::uint8_t(length >> 16),
                                        std::uint8_t(length >> 8), std::uint8_t(length)};
        std::memcpy(packet->data, prefix, 4);
        std::memcpy(packet->data + 4, nal.data(), nal.size());
        packet->stream_index = 0;
        // avformat_write_header may have changed out->time_base.
        av_packet_rescale_ts(packet.get(), in->time_base, out->time_base);
        if (av_interleaved_write_frame(output.get(), packet.get()) < 0)
            return false;
    }
    // The trailer writes the mp4's index, so its result decides success.
    return av_write_trailer(output.get()) >= 0;
}

} // namespace camdeck::bench
