// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/CleanApertureBox.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>

namespace camdeck::media {

namespace {

// Adds a 'clap' box to a finished MP4 by rewriting just the movie box at its end.
// addCleanApertureBox() locates that box with trailingMovieBox(), loads it into memory, walks down
// to the first sample entry with findChild(), inserts the bytes from clapBox() and enlarges the
// enclosing boxes, then writes the result back at the same file offset. The positions used on the
// way down are offsets into the loaded copy, not into the file.
constexpr std::size_t visualSampleEntryHeader = 8 + 78; // box header and the fields before child boxes
constexpr std::size_t stsdHeader = 8 + 8;               // box header, version and flags, entry count
constexpr std::uint32_t clapSize = 8 + 8 * 4;

std::uint32_t readU32(const std::string& bytes, std::size_t at) {
    // Plain char may be signed; a byte such as 0xf0 would then be sign-extended and spoil the
    // higher bits of the result.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void writeU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
    }
}

std::string u32(std::uint32_t value) {
    std::string bytes(4, '\0');
    writeU32(bytes, 0, value);
    return bytes;
}

// The offset of the first child box of `type` between `begin` and `end` (32-bit sizes only, as the
// muxer writes them inside 'moov').
std::optional<std::size_t> findChild(const std::string& bytes, std::size_t begin, std::size_t end,
                                     std::string_view type) {
    for (std::size_t at = begin; at + 8 <= end;) {
        const std::uint32_t size = readU32(bytes, at);
        // A size below 8 cannot hold the box's own header, and 0 would keep the loop on the same
        // box forever. A box reaching past its parent ends the search too.
        if (size < 8 || at + size > end) {
            return std::nullopt;
        }
        if (std::string_view(bytes.data() + at + 4, 4) == type) {
            return at;
        }
        at += size;
    }
    return std::nullopt;
}

std::string clapBox(const CleanAperture& a) {
    std::string box = u32(clapSize) + "clap";
    const std::array<double, 4> values{a.width, a.height, a.horizontalOffset, a.verticalOffset};
    for (double value : values) {
        // Each value is stored as a 32-bit numerator and denominator. av_d2q keeps both within
        // 65536, so 1448.5 becomes 2897/2; a negative offset carries its sign in the numerator.
        const AVRational r = av_d2q(value, 1 << 16);
        box += u32(static_cast<std::uint32_t>(r.num)) + u32(static_cast<std::uint32_t>(r.den));
    }
    return box;
}

struct TopLevelBox {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The last top-level box of the file, when it is the 'moov' box.
std::optional<TopLevelBox> trailingMovieBox(std::ifstream& file, std::uint64_t fileSize) {
    std::uint64_t at = 0;
    while (at + 8 <= fileSize) {
        std::string header(16, '\0');
        file.seekg(static_cast<std::streamoff>(at));
        file.read(header.data(), 16);
        std::uint64_t size = readU32(header, 0);
        // A 32-bit size of 1 means the real size is the 64-bit number after the type; 0 means the
        // box runs to the end of the file.
        if (size == 1) {
            size = (std::uint64_t{readU32(header, 8)} << 32) | readU32(header, 12);
        } else if (size == 0) {
            size = fileSize - at;
        }
        if (size < 8 || at + size > fileSize) {
            return std::nullopt;
        }
        // The box that ends exactly at the end of the file decides. A 'moov' further forward is
        // stepped over, since growing it would overwrite what follows it.
        if (at + size == fileSize) {
            return header.substr(4, 4) == "moov" ? std::optional<TopLevelBox>({at, size}) : std::nullopt;
        }
        at += size;
    }
    return std::nullopt;
}

} // namespace

bool addCleanApertureBox(const std::string& path, const CleanAperture& aperture, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "Could not open " + path;
        return false;
    }
    const auto fileSize = static_cast<std::uint64_t>(in.tellg());
    const std::optional<TopLevelBox> movie = trailingMovieBox(in, fileSize);
    if (!movie || movie->size > (64u << 20)) {
        error = "No index at the end of " + path;
        return false;
    }
    std::string moov(movie->size, '\0');
    in.seekg(static_cast<std::streamoff>(movie->offset));
    in.read(moov.data(), static_cast<std::streamsize>(moov.size()));
    in.close();

    // moov > trak > mdia > minf > stbl > stsd > first sample entry; each of them grows by the new box.
    std::array<std::size_t, 7> chain{0};
    // chain[0] is the movie box itself, at offset 0 of the loaded copy. The loop fills places 1 to
    // 5 and the sample entry takes place 6.
    std::size_t depth = 1;
    for (std::string_view type : {"trak", "mdia", "minf", "stbl", "stsd"}) {
        const std::size_t parent = chain[depth - 1];
        const std::optional<std::size_t> child =
            findChild(moov, parent + 8, parent + readU32(moov, parent), type);
        if (!child) {
            error = std::string("No ") + std::string(type) + " box in " + path;
            return false;
        }
        chain[depth++] = *child;
    }
    const std::size_t entry = chain[5] + stsdHeader;
    if (entry + visualSampleEntryHeader > chain[5] + readU32(moov, chain[5])) {
        error = "No sample entry in " + path;
        return false;
    }
    chain[depth++] = entry;
    const std::size_t entryEnd = entry + readU32(moov, entry);
    moov.insert(entryEnd, clapBox(aperture));
    // The boxes in the chain all begin before the insertion point, so their offsets still hold.
    // Each encloses the new box and grows by 40 bytes: a sample entry of 200 bytes becomes 240.
    for (std::size_t box : chain) {
        writeU32(moov, box, readU32(moov, box) + clapSize);
    }

    // Opening with in as well as out keeps the existing contents; out alone would truncate the
    // file and lose the media data.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(movie->offset));
    out.write(moov.data(), static_cast<std::streamsize>(moov.size()));
    if (!out) {
        error = "Could not write the clean aperture into " + path;
        return false;
    }
    return true;
}

} // namespace camdeck::media
