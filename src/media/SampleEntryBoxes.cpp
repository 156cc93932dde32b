#include "media/SampleEntryBoxes.h"

#include <cstdint>
#include <fstream>
#include <string_view>

namespace camdeck::media {

namespace {

constexpr std::uint64_t maxMovieBoxSize = 64ull << 20; // a larger index is not a camera file
constexpr std::size_t visualSampleEntryHeader = 78;    // fields before a visual entry's child boxes

std::uint32_t readU32(std::string_view bytes, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint64_t readU64(std::string_view bytes, std::size_t at) {
    return (std::uint64_t{readU32(bytes, at)} << 32) | readU32(bytes, at + 4);
}

struct Box {
    std::string_view type;
    std::string_view payload;
};

// The child boxes of `bytes`, stopping at the first malformed header.
std::vector<Box> childBoxes(std::string_view bytes) {
    std::vector<Box> boxes;
    std::size_t at = 0;
    while (bytes.size() - at >= 8) {
        std::uint64_t size = readU32(bytes, at);
        std::size_t header = 8;
        if (size == 1) {
            if (bytes.size() - at < 16) {
                break;
            }
            size = readU64(bytes, at + 8);
            header = 16;
        } else if (size == 0) {
            size = bytes.size() - at;
        }
        if (size < header || size > bytes.size() - at) {
            break;
        }
        boxes.push_back({bytes.substr(at + 4, 4), bytes.substr(at + header, size - header)});
        at += size;
    }
    return boxes;
}

std::string_view childPayload(std::string_view bytes, std::string_view type) {
    for (const Box& box : childBoxes(bytes)) {
        if (box.type == type) {
            return box.payload;
        }
    }
    return {};
}

double fraction(std::string_view bytes, std::size_t at, bool isSigned) {
    const std::uint32_t numerator = readU32(bytes, at);
    const std::uint32_t denominator = readU32(bytes, at + 4);
    if (denominator == 0) {
        return 0;
    }
    const double n = isSigned ? static_cast<double>(static_cast<std::int32_t>(numerator)) : numerator;
    return n / denominator;
}

SampleEntryFacts factsOfSampleEntry(std::string_view entryPayload) {
    SampleEntryFacts facts;
    if (entryPayload.size() < visualSampleEntryHeader) {
        return facts;
    }
    for (const Box& box : childBoxes(entryPayload.substr(visualSampleEntryHeader))) {
        if (box.type == "clap" && box.payload.size() >= 32 && readU32(box.payload, 4) != 0 &&
            readU32(box.payload, 12) != 0) {
            facts.cleanAperture =
                CleanAperture{fraction(box.payload, 0, false), fraction(box.payload, 8, false),
                              fraction(box.payload, 16, true), fraction(box.payload, 24, true)};
        } else if (box.type == "pasp" && box.payload.size() >= 8 && readU32(box.payload, 0) != 0 &&
                   readU32(box.payload, 4) != 0) {
            facts.pixelAspectRatio = PixelAspectRatio{static_cast<int>(readU32(box.payload, 0)),
                                                      static_cast<int>(readU32(box.payload, 4))};
        }
    }
    return facts;
}

SampleEntryFacts factsOfTrack(std::string_view trak) {
    const std::string_view stbl = childPayload(childPayload(childPayload(trak, "mdia"), "minf"), "stbl");
    const std::string_view stsd = childPayload(stbl, "stsd");
    if (stsd.size() < 8) {
        return {};
    }
    const std::vector<Box> entries = childBoxes(stsd.substr(8)); // after version, flags and entry count
    return entries.empty() ? SampleEntryFacts{} : factsOfSampleEntry(entries.front().payload);
}

} // namespace

std::vector<SampleEntryFacts> parseMovieBox(const std::string& moovPayload) {
    std::vector<SampleEntryFacts> result;
    for (const Box& box : childBoxes(moovPayload)) {
        if (box.type == "trak") {
            result.push_back(factsOfTrack(box.payload));
        }
    }
    return result;
}

std::vector<SampleEntryFacts> readSampleEntryFacts(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char header[16];
    while (file.read(header, 8)) {
        const std::string_view view(header, 16);
        std::uint64_t size = readU32(view, 0);
        std::uint64_t headerSize = 8;
        if (size == 1) {
            if (!file.read(header + 8, 8)) {
                break;
            }
            size = readU64(view, 8);
            headerSize = 16;
        }
        if (size < headerSize) {
            break; // size 0 (to the end) or garbage: no movie box follows
        }
        if (view.substr(4, 4) == "moov") {
            if (size - headerSize > maxMovieBoxSize) {
                break;
            }
            std::string payload(size - headerSize, '\0');
            if (!file.read(payload.data(), static_cast<std::streamsize>(payload.size()))) {
                break;
            }
            return parseMovieBox(payload);
        }
        file.seekg(static_cast<std::streamoff>(size - headerSize), std::ios::cur);
    }
    return {};
}

} // namespace camdeck::media
