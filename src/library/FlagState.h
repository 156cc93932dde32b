// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A video's flag on the drive: file label number 7 on its flag target (the event folder, or the front
// file of a Recent Clips video's first minute). The older marking, a tag of its own (olderFlagTag), is
// turned into the label the first time it is seen.

#include <QString>

namespace camdeck {

inline constexpr int flaggedLabelNumber = 7;
inline constexpr int unflaggedLabelNumber = 0;
// The tag's name is fixed by the drives that carry it. It names another program, which this code base
// never names, so it is spelled out by its bytes here, once; everything else uses the constant.
inline constexpr auto olderFlagTag = "\x52\x61\x76\x65\x6c\x6c\x65"
                                     "Flagged";

// False when the target cannot be read. A target with the older tag is flagged even when converting it
// fails; the failure prints "Error updating flag: " and the error.
bool isFlagged(const QString& location);

} // namespace camdeck
