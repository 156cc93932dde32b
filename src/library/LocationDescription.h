// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A map pin for an event: where it was, and what the callout says.

#include <QString>
#include <memory>
#include <optional>

namespace camdeck {

struct Coordinate {
    double latitude = 0;  // degrees
    double longitude = 0; // degrees
};

struct LocationDescription {
    LocationDescription(Coordinate at, std::optional<QString> titleText, std::optional<QString> subtitleText)
        : coordinate(at), title(std::move(titleText)), subtitle(std::move(subtitleText)) {}

    Coordinate coordinate;
    std::optional<QString> title;
    std::optional<QString> subtitle;
};

using LocationDescriptionPtr = std::shared_ptr<const LocationDescription>;

} // namespace camdeck
