// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Addresses fixed when the application is built (see the top-level CMakeLists.txt).

namespace camdeck::buildSettings {

inline constexpr auto helpUrl = CAMDECK_HELP_URL;
inline constexpr auto supportUrl = CAMDECK_SUPPORT_URL;

} // namespace camdeck::buildSettings
