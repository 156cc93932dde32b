// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Mp4Boxes.h"

#include <filesystem>
#include <fstream>

namespace camdeck::media {

// Walks and builds MP4 boxes, whose numbers are big-endian. childBoxes splits a buffer already in
// memory, while topLevelBoxes reads just the headers from disk and seeks over the payloads;
// readMovieBoxPayload uses that list to load a single box. The append functions build on one
// another from 16 bits up, and makeFullBox wraps its body with makeBox. readU32 and readU64 do not
// check bounds: the caller makes sure that 4 or 8 bytes are there.
std::uint32_t readU32(std::string_view bytes, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint64_t readU64(std::string_view bytes, std::size_t at) {
    return (std::uint64_t{readU32(bytes, at)} << 32) | readU32(bytes, at + 4);
}

std::vector<Box> childBoxes(std::string_view bytes) {
    std::vector<Box> boxes;
    std::size_t at = 0;
    // at never passes the end, because a box's size is checked against the rest before it is
    // added, so this unsigned subtraction cannot wrap.
    while (bytes.size() - at >= 8) {
        std::uint64_t size = readU32(bytes, at);
        std::size_t header = 8;
        // A size of 1 means that the real size follows the type as 64 bits, which makes the header
        // 16 bytes long.
        if (size == 1) {
            if (bytes.size() - at < 16) {
                break;
            }
            size = readU64(bytes, at + 8);
            header = 16;
        } else if (size == 0) {
            size = bytes.size() - at;
        }
        // A size smaller than its own header would stall the walk or wrap the payload length
        // below.
        if (size < header || size > bytes.size() - at) {
            break;
        }
        // The views point into the caller's buffer, which must outlive the boxes.
        boxes.push_back(
            {bytes.substr(at + 4, 4), bytes.substr(at + header, size - header), bytes.substr(at, size)});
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
    // A missing child and a child with an empty payload look the same to the caller.
    return {};
}

std::vector<FileBox> topLevelBoxes(const std::string& path) {
    std::vector<FileBox> boxes;
    std::error_code error;
    const std::uint64_t fileSize = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file) {
        return boxes;
    }
    std::uint64_t at = 0;
    char header[16];
    while (boxes.size() < maxTopLevelBoxes && fileSize - at >= 8 &&
           file.seekg(static_cast<std::streamoff>(at)) && file.read(header, 8)) {
        // The view spans all 16 bytes, but the last 8 are looked at only after the second read has
        // filled them.
        const std::string_view view(header, 16);
        FileBox box{std::string(view.substr(4, 4)), at, 8, readU32(view, 0)};
        if (box.size == 1) {
            if (!file.read(header + 8, 8)) {
                break;
            }
            box.size = readU64(view, 8);
            box.headerSize = 16;
        } else if (box.size == 0) {
            box.size = fileSize - at;
        }
        if (box.size < box.headerSize) {
            break;
        }
        boxes.push_back(box);
        // Going on would push at past the end and make fileSize - at wrap around.
        if (box.size > fileSize - at) {
            break;
        }
        at += box.size;
    }
    return boxes;
}

std::optional<std::string> readMovieBoxPayload(const std::string& path) {
    constexpr std::uint64_t maxMovieBoxSize = 64ull << 20; // a larger index is not a camera file
    std::error_code error;
    const std::uint64_t fileSize = std::filesystem::file_size(path, error);
    for (const FileBox& box : topLevelBoxes(path)) {
        if (box.type != "moov") {
            continue;
        }
        // The size is the header's claim: what lies past the end of the file is not read into memory.
        if (error || box.size - box.headerSize > maxMovieBoxSize || box.size > fileSize - box.offset) {
            // The first moov box decides: if it is refused, later ones are not tried.
            return std::nullopt;
        }
        std::ifstream file(path, std::ios::binary);
        // topLevelBoxes lists no box smaller than its header, so this subtraction cannot wrap.
        std::string payload(box.size - box.headerSize, '\0');
        if (!file.seekg(static_cast<std::streamoff>(box.offset + box.headerSize)) ||
            !file.read(payload.data(), static_cast<std::streamsize>(payload.size()))) {
            return std::nullopt;
        }
        return payload;
    }
    return std::nullopt;
}

void appendU16(std::string& out, std::uint16_t value) {
    // High byte first: 0x1234 is written as 0x12, 0x34.
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

void appendU32(std::string& out, std::uint32_t value) {
    appendU16(out, static_cast<std::uint16_t>(value >> 16));
    appendU16(out, static_cast<std::uint16_t>(value));
}

void appendU64(std::string& out, std::uint64_t value) {
    appendU32(out, static_cast<std::uint32_t>(value >> 32));
    appendU32(out, static_cast<std::uint32_t>(value));
}

std::string makeBox(std::string_view type, std::string_view payload) {
    std::string box;
    // The size counts the 8 header bytes and has 32 bits, so the payload must stay below 4 GiB
    // less those 8. The type must be exactly four characters.
    appendU32(box, static_cast<std::uint32_t>(payload.size() + 8));
    box.append(type);
    box.append(payload);
    return box;
}

std::string makeFullBox(std::string_view type, std::uint32_t flags, std::string_view payload) {
    std::string body;
    // The mask keeps the top byte, the version, at 0. A 4-byte payload gives an 8-byte body and a
    // 16-byte box.
    appendU32(body, flags & 0xffffff);
    body.append(payload);
    return makeBox(type, body);
}

} // namespace camdeck::media
