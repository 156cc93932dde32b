// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Joins the movies of an export's consecutive chunks into one MPEG-4 movie: every chunk's packets in
// order, shifted so that the timestamps run on without a gap or an overlap, behind one index at the
// front of the file. The packets are copied as they are; nothing is decoded or encoded again.

#include "media/FFmpegHandles.h"
#include "media/MediaTimeRange.h"

#include <cstdint>
#include <deque>
#include <set>
#include <string>

namespace camdeck::media {

class ChunkMuxer {
public:
    // `frameCount`: the most pictures the joined movie will hold, when known; room for their index is
    // then kept at the front of the file (MovieIndexSpace.h), and appending more fails.
    explicit ChunkMuxer(std::string path, std::int64_t frameCount = 0);
    ~ChunkMuxer(); // an unfinished file is removed
    ChunkMuxer(const ChunkMuxer&) = delete;
    ChunkMuxer& operator=(const ChunkMuxer&) = delete;

    // Appends every packet of the chunk movie at `chunkPath`, whose pictures fill `shown` of the joined
    // movie: the first is shown at its start, the last until its end. The first chunk sets the track;
    // the others must have been encoded alike.
    bool append(const std::string& chunkPath, MediaTimeRange shown);
    // Writes the index in front of the pictures and closes the file.
    bool finish();

    const std::string& error() const { return error_; }
    std::int64_t packetsWritten() const { return packets_; }

private:
    bool openOutput(const AVStream& source);
    bool fail(std::string message);
    // Writes the held packets, in decode order, whose durations are known: up to the next picture
    // shown, or up to `end` once the chunk has no more.
    bool writeHeld(std::int64_t latestDts, std::int64_t end, bool chunkRead);
    bool write(AVPacket& packet);

    std::string path_;
    std::int64_t frameCount_ = 0;
    OutputFormatContextPtr output_;
    AVStream* stream_ = nullptr;
    std::int64_t lastDts_ = AV_NOPTS_VALUE; // in the output stream's time base
    // The chunk's packets read and not yet written, and the presentation times read that a held or later
    // packet may still end at. A chunk movie gives its packets no duration, and the muxer would repeat the
    // one before for the last: each packet lasts until the next picture in presentation order.
    std::deque<PacketPtr> held_;
    std::set<std::int64_t> shownFrom_;
    std::int64_t packets_ = 0;
    bool finished_ = false;
    std::string error_;
};

} // namespace camdeck::media
