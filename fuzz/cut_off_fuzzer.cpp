// SPDX-License-Identifier: GPL-3.0-or-later
// Two camera files' MP4 boxes as the cut-off path reads them: a lender (its index's sample description,
// frame rate and picture size) and a cut-off file (its top-level boxes and the walk over the NAL units
// of its media data), and the index rebuilt from the two. The input is the lender's length (4 bytes,
// big-endian), the lender, then the cut-off file. What the walk finds must lie inside the file, in
// order; the rebuilt index must be one well-formed box; FFmpeg then reads the file through it (our
// virtual file of the cut-off bytes, the fixed media data header and the rebuilt index), packet by
// packet and after a seek.
#include "FuzzInputFile.h"
#include "media/CutOffMovie.h"
#include "media/SampleEntryBoxes.h"

#include <algorithm>

extern "C" {
#include <libavutil/log.h>
}

using namespace camdeck::media;

namespace {

void readThrough(const std::string& path, const std::string& lender) {
    const InputFormatContextPtr input = openCutOffInput(path, lender, false);
    if (!input)
        return;
    const PacketPtr packet = makePacket();
    for (int pass = 0; pass < 2; ++pass) {
        while (av_read_frame(input.get(), packet.get()) >= 0)
            av_packet_unref(packet.get());
        if (input->nb_streams == 0 ||
            av_seek_frame(input.get(), 0, input->streams[0]->duration / 2, AVSEEK_FLAG_BACKWARD) < 0)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const camdeck::fuzz::InputFile lenderFile(QStringLiteral("lender.mp4"));
    static const camdeck::fuzz::InputFile cutFile(QStringLiteral("cut.mp4"));
    if (size < 4)
        return 0;
    const std::size_t lenderSize =
        std::min<std::size_t>(readU32({reinterpret_cast<const char*>(data), 4}, 0), size - 4);
    lenderFile.write(data + 4, lenderSize);
    const std::uint8_t* const cut = data + 4 + lenderSize;
    const std::size_t cutSize = size - 4 - lenderSize;
    cutFile.write(cut, cutSize);

    const std::string lender = lenderFile.localPath();
    const std::string path = cutFile.localPath();
    (void)readSampleEntryFacts(lender);
    const std::optional<MovieTemplate> movie = readMovieTemplate(lender);
    const std::optional<CutOffLayout> layout = readCutOffLayout(path, movie ? movie->nalLengthSize : 4);
    if (!layout)
        return 0;
    std::uint64_t end = layout->mediaData.offset + layout->mediaData.headerSize;
    for (const MediaSample& sample : layout->samples) {
        if (sample.offset != end || sample.size == 0)
            __builtin_trap();
        end += sample.size;
    }
    if (end > cutSize || layout->samples.size() > maxCutOffPictures)
        __builtin_trap();
    if (movie) {
        const std::string moov = rebuiltMovieBox(layout->samples, *movie);
        const std::vector<Box> boxes = childBoxes(moov);
        if (boxes.size() != 1 || boxes.front().type != "moov" || boxes.front().whole.size() != moov.size())
            __builtin_trap();
        readThrough(path, lender);
    }
    return 0;
}
