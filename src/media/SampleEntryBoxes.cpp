// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SampleEntryBoxes.h"

#include "media/Mp4Boxes.h"

#include <cstdint>
#include <string_view>

namespace camdeck::media {

namespace {

// Walks the box tree of a 'moov' payload down to each track's first sample entry and picks out its
// clean aperture and pixel aspect. readSampleEntryFacts fetches the payload and hands it to
// parseMovieBox, which runs factsOfTrack on each 'trak'; that descends to 'stsd' and passes the
// first entry to factsOfSampleEntry. A box that is missing or too short leaves its fact unset
// rather than failing the whole read.
constexpr std::size_t visualSampleEntryHeader = 78; // fields before a visual entry's child boxes

// Takes a numerator and then a denominator, eight bytes the caller has checked are there. The sign
// applies to the numerator only: 0xFFFFFFFC over 2 is -2 when signed, 2147483646 when not.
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
    // substr throws when it starts beyond the end, so a short entry has to leave here.
    if (entryPayload.size() < visualSampleEntryHeader) {
        return facts;
    }
    for (const Box& box : childBoxes(entryPayload.substr(visualSampleEntryHeader))) {
        // Four fractions of eight bytes make the 32. The first two need a denominator other than
        // zero or the box is ignored; in the last two a zero denominator just gives 0.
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
            // Pushed even when nothing was found, so that an index into the result still matches
            // the track's position.
            result.push_back(factsOfTrack(box.payload));
        }
    }
    return result;
}

std::vector<SampleEntryFacts> readSampleEntryFacts(const std::string& path) {
    const std::optional<std::string> payload = readMovieBoxPayload(path);
    return payload ? parseMovieBox(*payload) : std::vector<SampleEntryFacts>{};
}

} // namespace camdeck::media
