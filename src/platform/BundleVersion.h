// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's build number (the version a software-update check compares), fixed at build
// time, and its reading as an integer.

#include <QString>
#include <optional>

namespace camdeck::platform {

// The build number as text; CAMDECK_BUNDLE_VERSION when the build defines it.
QString bundleVersion();

// An optional "+" or "-" and decimal digits that fit a signed 64-bit integer; nothing else.
std::optional<qint64> parseBundleVersion(const QString& text);

} // namespace camdeck::platform
