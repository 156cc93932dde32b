// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/CutOffMovie.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <numeric>
#include <unistd.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

namespace camdeck::media {

namespace {

// Makes an H.264 MP4 that lost its index readable again. readMovieTemplate() takes the codec
// description and timing from an intact file, readCutOffLayout() walks the NAL units of the
// damaged one to find its pictures, and rebuiltMovieBox() writes an index for them. CutOffInput
// then presents the media data followed by that index as one virtual file, which FFmpeg reads
// through callbacks; nothing is written to disk. openCutOffInput() runs these steps in order,
// since the walk needs the NAL length size from the template and the index needs the pictures from
// the walk.
std::optional<Box> childBox(std::string_view bytes, std::string_view type) {
    for (const Box& box : childBoxes(bytes)) {
        if (box.type == type) {
            return box;
        }
    }
    return std::nullopt;
}

bool isVideoTrack(std::string_view trak) {
    // The handler type sits after version and flags (4 bytes) and a predefined field (4 bytes),
    // hence offset 8.
    const std::string_view handler = childPayload(childPayload(trak, "mdia"), "hdlr");
    return handler.size() >= 12 && handler.substr(8, 4) == "vide";
}

// avcC's lengthSizeMinusOne, from the first entry of an 'stsd' payload; none unless it is H.264.
std::optional<int> nalLengthSizeOf(std::string_view stsdPayload) {
    constexpr std::size_t visualSampleEntryHeader = 78;
    // The first 8 bytes of the payload are version, flags and the entry count; the sample entries
    // follow as ordinary boxes.
    const std::vector<Box> entries = childBoxes(stsdPayload.size() > 8 ? stsdPayload.substr(8) : "");
    if (entries.empty() || (entries.front().type != "avc1" && entries.front().type != "avc3") ||
        entries.front().payload.size() < visualSampleEntryHeader) {
        return std::nullopt;
    }
    const std::string_view avcC =
        childPayload(entries.front().payload.substr(visualSampleEntryHeader), "avcC");
    if (avcC.size() < 5) {
        return std::nullopt;
    }
    // The low two bits hold the size minus one: 0xff gives 3 and so 4 bytes. H.264 allows lengths
    // of 1, 2 and 4 bytes, so 3 is refused.
    const int size = (static_cast<unsigned char>(avcC[4]) & 3) + 1;
    return size == 3 ? std::nullopt : std::optional(size);
}

// Reads the file with pread, so a scan of many small pieces does not refill a stream buffer each time.
class FileBytes {
public:
    explicit FileBytes(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~FileBytes() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // The object owns the descriptor; a copy would close it a second time.
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    bool isOpen() const { return fd_ >= 0; }
    // All or nothing: pread may return fewer bytes than asked, so it is repeated until the request
    // is filled. Reaching the end of the file first counts as failure, as does an error.
    bool read(std::uint64_t at, void* into, std::size_t size) const {
        auto* out = static_cast<char*>(into);
        while (size > 0) {
            const ssize_t got = ::pread(fd_, out, size, static_cast<off_t>(at));
            if (got <= 0) {
                return false;
            }
            out += got;
            at += static_cast<std::uint64_t>(got);
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }

    int fd() const { return fd_; }

private:
    int fd_;
};

// Small reads going forward through a file, served from one page-sized window: the walk over the NAL
// units reads a few bytes per unit, and a file of tiny units must not cost a system call for each.
class ForwardReader {
public:
    // Keeps a reference, so the FileBytes must outlive the reader.
    explicit ForwardReader(const FileBytes& file) : file_(file) {}
    bool read(std::uint64_t at, void* into, std::size_t size) {
        // The window is refilled starting at the requested position, not at a page boundary. With
        // a window of 0 to 4096, 6 bytes at 4092 would end at 4098, so the next window begins at
        // 4092. A request must not be larger than the window.
        if (at < windowAt_ || at + size > windowAt_ + windowSize_) {
            const ssize_t got = ::pread(file_.fd(), window_.data(), window_.size(), static_cast<off_t>(at));
            if (got < 0) {
                return false;
            }
            windowAt_ = at;
            // Near the end of the file the window comes out shorter than the array; the bytes
            // behind it are stale and must not be served.
            windowSize_ = static_cast<std::size_t>(got);
            if (size > windowSize_) {
                return false;
            }
        }
        std::memcpy(into, window_.data() + (at - windowAt_), size);
        return true;
    }

private:
    const FileBytes& file_;
    std::array<unsigned char, 4096> window_{};
    std::uint64_t windowAt_ = 0;
    std::size_t windowSize_ = 0;
};

// Whether a NAL unit opens a new access unit (a picture) after one that already holds a slice: the
// units that may only come before a picture's slices, and a slice whose first macroblock is 0.
bool startsPicture(int type, unsigned char firstSliceByte) {
    // Parameter sets, SEI and delimiters belong to the picture that follows them. Without this
    // test they would be added to the end of the picture before.
    const bool beforeSlices = type == 6 || type == 7 || type == 8 || type == 9 || (type >= 14 && type <= 18);
    const bool firstSlice = (type == 1 || type == 5) && (firstSliceByte & 0x80) != 0; // ue(v) 0 is '1'
    return beforeSlices || firstSlice;
}

std::string sampleTables(const std::vector<MediaSample>& samples, const MovieTemplate& movie) {
    const auto count = static_cast<std::uint32_t>(samples.size());
    std::string stts;
    // A single entry gives every sample the same duration, so the original spacing of the pictures
    // is evened out to the template's average.
    appendU32(stts, 1);
    appendU32(stts, count);
    appendU32(stts, movie.frameDuration);
    std::string stss;
    std::string keys;
    std::uint32_t keyCount = 0;
    std::string stsz;
    // A common size of 0 says that the sizes differ and a list of them follows.
    appendU32(stsz, 0);
    appendU32(stsz, count);
    std::string co64;
    appendU32(co64, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (samples[i].key) {
            // Sample numbers count from 1. Keys at indexes 0 and 2 are stored as 1 and 3, after a
            // count of 2.
            appendU32(keys, i + 1);
            ++keyCount;
        }
        appendU32(stsz, samples[i].size);
        appendU64(co64, samples[i].offset);
    }
    appendU32(stss, keyCount);
    stss += keys;
    std::string stsc; // one sample per chunk
    // In order: one entry, valid from chunk 1 on, with 1 sample per chunk, using sample
    // description 1. This is why co64 lists one offset per sample.
    appendU32(stsc, 1);
    appendU32(stsc, 1);
    appendU32(stsc, 1);
    appendU32(stsc, 1);
    // The sample description was copied with its box header and goes in as it is; the other tables
    // still need theirs.
    return movie.sampleDescription + makeFullBox("stts", 0, stts) + makeFullBox("stss", 0, stss) +
           makeFullBox("stsc", 0, stsc) + makeFullBox("stsz", 0, stsz) + makeFullBox("co64", 0, co64);
}

std::string identityMatrix() {
    std::string matrix;
    // The first two columns are 16.16 fixed point, where 1.0 is 0x10000; the last is 2.30, where
    // 1.0 is 0x40000000.
    for (const std::uint32_t value : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u}) {
        appendU32(matrix, value);
    }
    return matrix;
}

// The virtual file FFmpeg reads: the file up to its last whole sample, the media data box's header
// saying so, and the made-up index after it.
class CutOffInput final : public CustomInput {
public:
    CutOffInput(const std::string& path, const CutOffLayout& layout, std::string movieBox)
        : file_(path), movieBox_(std::move(movieBox)), headerAt_(layout.mediaData.offset) {
        // The layout must hold at least one sample; readCutOffLayout() returns none rather than an
        // empty list.
        const MediaSample& last = layout.samples.back();
        dataEnd_ = last.offset + last.size;
        const std::uint64_t mediaDataSize = dataEnd_ - layout.mediaData.offset;
        // The new header is exactly as long as the one it replaces, so the sample offsets in the
        // index stay right. In the 16-byte form the 32-bit size is 1 and the real size follows the
        // type.
        if (layout.mediaData.headerSize == 16) {
            appendU32(header_, 1);
            header_ += "mdat";
            appendU64(header_, mediaDataSize);
        } else {
            // Fits in 32 bits because readCutOffLayout() refuses more data than that behind an
            // 8-byte header.
            appendU32(header_, static_cast<std::uint32_t>(mediaDataSize));
            header_ += "mdat";
        }
    }
    bool isOpen() const { return file_.isOpen(); }
    std::uint64_t size() const { return dataEnd_ + movieBox_.size(); }

    int read(std::uint8_t* into, int wanted) {
        if (position_ >= size()) {
            return AVERROR_EOF;
        }
        // One request may straddle the join between file and index. With media data ending at 1000
        // and an index of 200 bytes, 64 bytes wanted at 990 are 10 from the file and 54 from the
        // index.
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, size() - position_));
        const std::uint64_t end = position_ + length;
        if (position_ < dataEnd_) {
            const std::size_t fromFile = static_cast<std::size_t>(std::min(end, dataEnd_) - position_);
            if (!file_.read(position_, into, fromFile)) {
                return AVERROR(EIO);
            }
            overlayHeader(into, position_, end);
        }
        if (end > dataEnd_) {
            // Where the index part begins: at the join when the request started before it,
            // otherwise at the current position.
            const std::uint64_t from = std::max(position_, dataEnd_);
            std::memcpy(into + (from - position_), movieBox_.data() + (from - dataEnd_),
                        static_cast<std::size_t>(end - from));
        }
        position_ = end;
        return static_cast<int>(length);
    }

    std::int64_t seek(std::int64_t offset, int whence) {
        const auto total = static_cast<std::int64_t>(size());
        std::int64_t target = 0;
        // FFmpeg may add AVSEEK_FORCE to whence as a flag, so it is masked off before the
        // comparison. AVSEEK_SIZE only asks for the total size and leaves the position alone.
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return total;
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = static_cast<std::int64_t>(position_) + offset;
            break;
        case SEEK_END:
            target = total + offset;
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (target < 0) {
            return AVERROR(EINVAL);
        }
        // A target past the end is accepted; the next read() there reports the end of the file.
        position_ = static_cast<std::uint64_t>(target);
        return target;
    }

private:
    void overlayHeader(std::uint8_t* into, std::uint64_t from, std::uint64_t to) const {
        // Just the overlap of the request with the header is replaced. For an 8-byte header at 32
        // and a request from 36 to 100, bytes 36 to 39 get the header's last four; without overlap
        // the loop does not run.
        const std::uint64_t start = std::max(from, headerAt_);
        const std::uint64_t stop = std::min(to, headerAt_ + header_.size());
        for (std::uint64_t at = start; at < stop; ++at) {
            into[at - from] = static_cast<std::uint8_t>(header_[at - headerAt_]);
        }
    }

    FileBytes file_;
    std::string movieBox_;
    std::string header_;
    std::uint64_t headerAt_ = 0;
    std::uint64_t dataEnd_ = 0;
    std::uint64_t position_ = 0;
};

CutOffInput& inputOf(void* opaque) {
    // A void pointer must go back to the type it was made from, so it passes through CustomInput
    // before the downcast. The downcast holds because these callbacks are only handed over
    // together with a CutOffInput.
    return static_cast<CutOffInput&>(*static_cast<CustomInput*>(opaque));
}

int readPacket(void* opaque, std::uint8_t* buffer, int size) {
    return inputOf(opaque).read(buffer, size);
}

std::int64_t seekInput(void* opaque, std::int64_t offset, int whence) {
    return inputOf(opaque).seek(offset, whence);
}

} // namespace

std::optional<MovieTemplate> readMovieTemplate(const std::string& path) {
    const std::optional<std::string> moov = readMovieBoxPayload(path);
    if (!moov) {
        return std::nullopt;
    }
    for (const Box& trak : childBoxes(*moov)) {
        if (trak.type != "trak" || !isVideoTrack(trak.payload)) {
            continue;
        }
        const std::string_view mdia = childPayload(trak.payload, "mdia");
        const std::string_view mdhd = childPayload(mdia, "mdhd");
        const std::string_view tkhd = childPayload(trak.payload, "tkhd");
        const std::string_view stbl = childPayload(childPayload(mdia, "minf"), "stbl");
        const std::optional<Box> stsd = childBox(stbl, "stsd");
        const std::string_view stsz = childPayload(stbl, "stsz");
        // The first payload byte is the box version. Version 1 stores times and durations in 64
        // bits, which moves the later fields; the two boxes are checked separately because their
        // versions may differ.
        const bool long0 = !mdhd.empty() && mdhd[0] == 1;
        const bool long1 = !tkhd.empty() && tkhd[0] == 1;
        if (!stsd || stsz.size() < 12 || mdhd.size() < (long0 ? 32u : 20u) ||
            tkhd.size() < (long1 ? 96u : 84u)) {
            continue;
        }
        const std::optional<int> nalLengthSize = nalLengthSizeOf(stsd->payload);
        const std::uint32_t sampleCount = readU32(stsz, 8);
        MovieTemplate movie;
        movie.timeScale = readU32(mdhd, long0 ? 20 : 12);
        const std::uint64_t duration = long0 ? readU64(mdhd, 24) : readU32(mdhd, 16);
        // Must come before the divisions below, which need a sample count above zero. A track that
        // fails is skipped, and a later video track may still serve.
        if (!nalLengthSize || sampleCount == 0 || movie.timeScale == 0 || duration == 0) {
            continue;
        }
        movie.sampleDescription = std::string(stsd->whole);
        movie.nalLengthSize = *nalLengthSize;
        // The average rounded to the nearest tick, and at least 1. 600000 ticks over 2160 pictures
        // is 277 with 1680 left over; twice 1680 exceeds 2160, so the result is 278.
        const std::uint64_t frameDuration = std::max<std::uint64_t>(
            1, duration / sampleCount + (2 * (duration % sampleCount) >= sampleCount ? 1 : 0));
        if (frameDuration > UINT32_MAX) {
            continue;
        }
        movie.frameDuration = static_cast<std::uint32_t>(frameDuration);
        // A whole number of ticks per picture drifts (278 for 277.78 at 1/10000 s is a picture late
        // after half a minute); a finer time scale that makes the average whole is used where the
        // rebuilt index's 32-bit fields hold it for the most pictures a file may have.
        const std::uint64_t common = std::gcd(duration, std::uint64_t{sampleCount});
        const std::uint64_t finerScale = std::uint64_t{movie.timeScale} * (sampleCount / common);
        const std::uint64_t exactDuration = duration / common;
        if (finerScale <= UINT32_MAX && exactDuration * maxCutOffPictures <= UINT32_MAX) {
            movie.timeScale = static_cast<std::uint32_t>(finerScale);
            movie.frameDuration = static_cast<std::uint32_t>(exactDuration);
        }
        // Copied as the raw 16.16 fixed-point numbers, which rebuiltMovieBox() writes back
        // unchanged.
        movie.width = readU32(tkhd, long1 ? 88 : 76);
        movie.height = readU32(tkhd, long1 ? 92 : 80);
        return movie;
    }
    return std::nullopt;
}

std::optional<CutOffLayout> readCutOffLayout(const std::string& path, int nalLengthSize) {
    const std::vector<FileBox> boxes = topLevelBoxes(path);
    if (boxes.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    const std::uint64_t fileSize = std::filesystem::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    std::optional<FileBox> mediaData;
    for (const FileBox& box : boxes) {
        // A 'moov' that reaches past the end of the file was cut itself and does not count as an
        // index.
        if (box.type == "moov" && box.offset + box.size <= fileSize) {
            return std::nullopt; // a whole index: FFmpeg reads the file as it is
        }
        if (box.type == "mdat" && !mediaData) {
            mediaData = box;
        }
    }
    FileBytes file(path);
    if (!mediaData || !file.isOpen()) {
        return std::nullopt;
    }
    // The size a cut-off header states may reach past the end of the file, or be 0 ("to the end").
    const std::uint64_t end = std::min(mediaData->offset + mediaData->size, fileSize);
    if (mediaData->headerSize == 8 && end - mediaData->offset > UINT32_MAX) {
        return std::nullopt; // its header could not say how long the data is
    }
    CutOffLayout layout{*mediaData, {}};
    std::optional<MediaSample> picture;
    bool pictureHasSlice = false;
    std::size_t pictureUnits = 0;
    const auto length = static_cast<std::uint64_t>(nalLengthSize);
    ForwardReader reader(file);
    // Each step needs the length field, the NAL header and one byte after it, which
    // startsPicture() looks at. With the longest length field that is 4 + 2 bytes, the size of
    // head.
    for (std::uint64_t at = mediaData->offset + mediaData->headerSize; at + length + 2 <= end;) {
        std::array<unsigned char, 6> head{};
        if (!reader.read(at, head.data(), length + 2)) {
            break;
        }
        std::uint64_t unitSize = 0;
        for (std::uint64_t i = 0; i < length; ++i) {
            // The length is big-endian: 00 00 01 2c is 300, so the next unit begins 304 bytes
            // further on.
            unitSize = (unitSize << 8) | head[i];
        }
        const unsigned char nalHeader = head[length];
        // The top bit of a NAL header is zero in valid data. A unit that reaches past the end is
        // the one the cut went through.
        if (unitSize == 0 || (nalHeader & 0x80) != 0 || at + length + unitSize > end) {
            break; // the cut, or bytes that are no NAL unit: nothing after it can be trusted
        }
        const int type = nalHeader & 0x1f;
        // A picture is closed only once it holds a slice, so leading parameter sets stay with it.
        // Units 7, 8, 5 (first macroblock 0), 5 (a later one), 1 (first macroblock 0) give a key
        // picture of four units, and the last unit opens the next.
        if (picture && pictureHasSlice && startsPicture(type, head[length + 1])) {
            if (layout.samples.size() == maxCutOffPictures) {
                return std::nullopt; // no camera file holds that many: the units are no pictures
            }
            layout.samples.push_back(*picture);
            picture.reset();
            pictureHasSlice = false;
        }
        if (!picture) {
            // The offset points at the length field, not at the NAL header, because MP4 samples
            // contain the length fields too. Units lie back to back, so one offset and a growing
            // size describe the whole picture.
            picture = MediaSample{at, 0, false};
            pictureUnits = 0;
        }
        if (++pictureUnits > maxUnitsPerCutOffPicture || picture->size + length + unitSize > UINT32_MAX) {
            return std::nullopt; // no picture: the decoder would hold every one of its units at once
        }
        picture->size += static_cast<std::uint32_t>(length + unitSize);
        // Type 5 is a slice of an IDR picture, where decoding can start; one such unit marks the
        // sample as a key.
        picture->key = picture->key || type == 5;
        pictureHasSlice = pictureHasSlice || type == 1 || type == 5;
        at += length + unitSize;
    }
    // No following unit closes the last picture, so it is added here if it has a slice. Parameter
    // sets left alone before the cut are dropped, as they show nothing.
    if (picture && pictureHasSlice) {
        if (layout.samples.size() == maxCutOffPictures) {
            return std::nullopt;
        }
        layout.samples.push_back(*picture);
    }
    if (layout.samples.empty()) {
        return std::nullopt;
    }
    return layout;
}

std::string rebuiltMovieBox(const std::vector<MediaSample>& samples, const MovieTemplate& movie) {
    // The caller has to make sure that the product fits in 32 bits, as openCutOffInput() does.
    const auto duration = static_cast<std::uint32_t>(samples.size() * movie.frameDuration);
    std::string mvhd(8, '\0'); // creation and modification times
    appendU32(mvhd, movie.timeScale);
    appendU32(mvhd, duration);
    appendU32(mvhd, 0x10000); // rate 1.0
    appendU16(mvhd, 0x100);   // volume 1.0
    mvhd.append(10, '\0');
    mvhd += identityMatrix();
    mvhd.append(24, '\0');
    appendU32(mvhd, 2); // next track id

    std::string tkhd(8, '\0');
    appendU32(tkhd, 1); // track id
    appendU32(tkhd, 0);
    // Track durations count in the movie header's time scale. Movie and media headers use the same
    // scale here, so one number serves in all three boxes.
    appendU32(tkhd, duration);
    tkhd.append(16, '\0'); // reserved, layer, group, volume, reserved
    tkhd += identityMatrix();
    appendU32(tkhd, movie.width);
    appendU32(tkhd, movie.height);

    std::string mdhd(8, '\0');
    appendU32(mdhd, movie.timeScale);
    appendU32(mdhd, duration);
    appendU16(mdhd, 0x55c4); // "und"
    appendU16(mdhd, 0);

    std::string hdlr(4, '\0');
    hdlr += "vide";
    hdlr.append(12, '\0');
    hdlr += "VideoHandler";
    hdlr += '\0'; // the name ends in a NUL

    std::string vmhd(8, '\0');
    std::string dref;
    appendU32(dref, 1);
    dref += makeFullBox("url ", 1, ""); // the data is in this file

    const std::string minf = makeFullBox("vmhd", 1, vmhd) + makeBox("dinf", makeFullBox("dref", 0, dref)) +
                             makeBox("stbl", sampleTables(samples, movie));
    const std::string mdia =
        makeFullBox("mdhd", 0, mdhd) + makeFullBox("hdlr", 0, hdlr) + makeBox("minf", minf);
    // Flags 3 mark the track as enabled and used in the movie; players may ignore a track without
    // them.
    const std::string trak = makeFullBox("tkhd", 3, tkhd) + makeBox("mdia", mdia);
    return makeBox("moov", makeFullBox("mvhd", 0, mvhd) + makeBox("trak", trak));
}

// Lists the other indexes by distance, the later one first at equal distance: index 2 of 5 gives
// 3, 1, 4, 0. The index itself is left out, so a count of 1 gives an empty list.
std::vector<std::size_t> nearestFirst(std::size_t index, std::size_t count) {
    std::vector<std::size_t> order;
    for (std::size_t distance = 1; distance < count; ++distance) {
        if (index + distance < count) {
            order.push_back(index + distance);
        }
        if (distance <= index) {
            order.push_back(index - distance);
        }
    }
    return order;
}

InputFormatContextPtr openCutOffInput(const std::string& path, const std::string& parameterSetSource,
                                      bool probe) {
    const std::optional<MovieTemplate> movie = readMovieTemplate(parameterSetSource);
    if (!movie) {
        return nullptr;
    }
    const std::optional<CutOffLayout> layout = readCutOffLayout(path, movie->nalLengthSize);
    // Checked before rebuiltMovieBox() runs, since its cast to 32 bits would silently cut off a
    // larger duration.
    if (!layout || layout->samples.size() * movie->frameDuration > UINT32_MAX) {
        return nullptr; // damaged, or longer than the rebuilt index's 32-bit durations can say
    }
    auto input = std::make_unique<CutOffInput>(path, *layout, rebuiltMovieBox(layout->samples, *movie));
    if (!input->isOpen()) {
        return nullptr;
    }
    return openCustomInput(path, std::move(input), readPacket, seekInput, probe);
}

} // namespace camdeck::media
