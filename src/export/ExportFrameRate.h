// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frames an exported movie holds: 30 a second, or every frame as the cars recorded it (about 36 a
// second, unevenly spaced), and how many times faster than real time it runs (a timelapse).

#include "media/Composition.h"
#include "media/FrameSchedule.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace camdeck {

enum class ExportFrameRate { thirty, source };

inline constexpr int minimumExportSpeed = 2;
inline constexpr int maximumExportSpeed = 120;

// The words the window's menu and the command line share: "30" and "source".
QString exportFrameRateName(ExportFrameRate rate);
std::optional<ExportFrameRate> exportFrameRateNamed(const QString& name);

// The schedule of `composition`'s movie: each picture of the first track in `tracksInPreference` (the
// reference camera) becomes an output frame at its own time; where that track has no footage, the next
// track's pictures; where none has, 30 a second. With a `speed`, every speed-th of those frames.
media::FrameSchedule recordedSchedule(const media::Composition& composition,
                                      const std::vector<int>& tracksInPreference, int speed = 1);

// The schedule for a choice of rate and speed; null for 30 frames a second at real time (the video
// composition's own frame duration then applies).
std::shared_ptr<const media::FrameSchedule> exportFrameSchedule(const media::Composition& composition,
                                                                const std::vector<int>& tracksInPreference,
                                                                ExportFrameRate rate, int speed);

} // namespace camdeck
