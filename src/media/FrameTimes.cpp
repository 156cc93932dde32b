// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FrameTimes.h"

#include "media/FFmpegHandles.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace camdeck::media {

// Collects a stream's timestamps as raw integer ticks by one of two routes, then sorts,
// deduplicates and converts them in one shared tail. The quick route copies the container's index.
// The slow one reads the file's packets to the end, and is taken when there is no index or the
// codec reorders pictures.
std::vector<MediaTime> videoFrameTimes(const std::string& path, int streamIndex,
                                       const std::string& parameterSetSource) {
    InputFormatContextPtr context = openInput(path, parameterSetSource, false);
    if (!context || streamIndex < 0 || streamIndex >= static_cast<int>(context->nb_streams)) {
        return {};
    }
    AVStream& stream = *context->streams[streamIndex];
    std::vector<std::int64_t> ticks;
    // The index holds decoding times; without reordered pictures they are the presentation times.
    const int entries = avformat_index_get_entries_count(&stream);
    if (entries > 0 && stream.codecpar->video_delay == 0) {
        ticks.reserve(static_cast<std::size_t>(entries));
        for (int i = 0; i < entries; ++i) {
            if (const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
                entry && !(entry->flags & AVINDEX_DISCARD_FRAME)) {
                ticks.push_back(entry->timestamp);
            }
        }
    } else {
        // Only the wanted stream is left for the demuxer to return; the loop still checks the
        // stream index, since not every demuxer honours discard.
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            context->streams[i]->discard =
                static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        }
        PacketPtr packet = makePacket();
        while (packet && av_read_frame(context.get(), packet.get()) >= 0) {
            if (packet->stream_index == streamIndex && packet->pts != AV_NOPTS_VALUE) {
                ticks.push_back(packet->pts);
            }
            // Each read hands over a new reference, so it is dropped before the next. A read error
            // ends the loop like the end of the file, keeping the times found so far.
            av_packet_unref(packet.get());
        }
    }
    // Packets arrive in decoding order, so ticks may come as 0, 3, 1, 2. Sorting also brings equal
    // ticks together, which std::unique needs.
    std::ranges::sort(ticks);
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    std::vector<MediaTime> times;
    times.reserve(ticks.size());
    for (const std::int64_t tick : ticks) {
        times.push_back(timeFromTicks(tick, stream.time_base));
    }
    return times;
}

} // namespace camdeck::media
