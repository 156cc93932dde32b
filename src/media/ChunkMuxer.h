// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Joins the movies of an export's consecutive chunks into one MPEG-4 movie: every chunk's packets in
// order, shifted so that the timestamps run on without a gap or an overlap, behind one index at the
// front of the file. The packets are copied as they are; nothing is decoded or encoded again.

#include "media/FFmpegHandles.h"
#include "media/MediaTime.h"

#include <cstdint>
#include <string>

namespace camdeck::media {

class ChunkMuxer {
public:
    explicit ChunkMuxer(std::string path);
    ~ChunkMuxer(); // an unfinished file is removed
    ChunkMuxer(const ChunkMuxer&) = delete;
    ChunkMuxer& operator=(const ChunkMuxer&) = delete;

    // Appends every packet of the chunk movie at `chunkPath`, whose first picture is shown at `start`
    // in the joined movie. The first chunk sets the track; the others must have been encoded alike.
    bool append(const std::string& chunkPath, MediaTime start);
    // Writes the index, moved to the front, and closes the file.
    bool finish();

    const std::string& error() const { return error_; }
    std::int64_t packetsWritten() const { return packets_; }

private:
    bool openOutput(const AVStream& source);
    bool fail(std::string message);

    std::string path_;
    OutputFormatContextPtr output_;
    AVStream* stream_ = nullptr;
    std::int64_t lastDts_ = AV_NOPTS_VALUE; // in the output stream's time base
    std::int64_t packets_ = 0;
    bool finished_ = false;
    std::string error_;
};

} // namespace camdeck::media
