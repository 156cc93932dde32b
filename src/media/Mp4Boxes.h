// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing MP4 boxes: a size, a four-letter type and a payload, nested.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camdeck::media {

std::uint32_t readU32(std::string_view bytes, std::size_t at);
std::uint64_t readU64(std::string_view bytes, std::size_t at);

struct Box {
    std::string_view type;
    std::string_view payload;
    std::string_view whole; // header and payload
};

// The child boxes of `bytes`, stopping at the first malformed header.
std::vector<Box> childBoxes(std::string_view bytes);
// The payload of the first child of that type; empty without one.
std::string_view childPayload(std::string_view bytes, std::string_view type);

// A box at the top level of a file: where it starts and how long it is, as its header says (a size
// past the end of the file is kept: the file was cut off inside the box).
struct FileBox {
    std::string type;
    std::uint64_t offset = 0;
    std::uint64_t headerSize = 8;
    std::uint64_t size = 0; // header included; a size 0 header ("to the end") gives the rest of the file
};
// The top-level boxes of the file, up to the first malformed header, the end, or the
// maxTopLevelBoxes-th (a camera file has four; a file of tiny boxes is not listed to its end).
inline constexpr std::size_t maxTopLevelBoxes = 4096;
std::vector<FileBox> topLevelBoxes(const std::string& path);
// The payload of the file's 'moov' box; none without one, or when it is too large for a camera file.
std::optional<std::string> readMovieBoxPayload(const std::string& path);

void appendU16(std::string& out, std::uint16_t value);
void appendU32(std::string& out, std::uint32_t value);
void appendU64(std::string& out, std::uint64_t value);
// A box of `type` around `payload`.
std::string makeBox(std::string_view type, std::string_view payload);
// A full box: version 0, then the flags, then `payload`.
std::string makeFullBox(std::string_view type, std::uint32_t flags, std::string_view payload);

} // namespace camdeck::media
