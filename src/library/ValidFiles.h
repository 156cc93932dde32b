// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reducing a list of loose files to the minutes of footage they hold.

#include "library/FileNameFormatters.h"
#include "library/ValidFile.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace camdeck {

// A found minute with its instant as a number, for sorting and grouping without time zone lookups.
struct FoundMinute {
    QString url; // folder + stamp
    qint64 msecs;
    int utcOffsetSeconds = 0; // what its stamp was read with (see StampReading)
};

// Every occurrence of needle removed, left to right without looking again at what the removal joins,
// as QString::remove does; that one builds a search table on each call, which a scan cannot afford.
void removeAllOccurrences(QString& text, QStringView needle);

// The stamp part of a loose file name: every "-front.mp4", then every "-right_repeater.mp4", then every
// "-left_repeater.mp4" removed. "-back.mp4" stays, so a back-camera file is never a minute by itself.
QString looseFileStamp(QStringView fileName);

// The minutes among `locations`, in input order; the first location of a wall-clock time wins (two
// stamps can name one instant when one of them lies in a clock-change gap: both are footage).
std::vector<FoundMinute> findMinutes(const QStringList& locations, const FileNameFormatters& formatters);
std::vector<ValidFile> validFiles(const QStringList& locations);

// Grouping gap of Recent Clips: a minute this far or further after the one before it starts a new video.
inline constexpr qint64 recentGroupGapMSecs = 70'000;

} // namespace camdeck
