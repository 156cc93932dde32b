// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// camdeck.ffmpeg: FFmpeg's own lines (errors only), off unless QT_LOGGING_RULES or the CLI's --verbose
// turns them on. Damaged files are common on a car's drive and the program says so itself (the card,
// the list's marker, its messages), so FFmpeg's "moov atom not found" is not for the terminal. The
// lines may quote the drive's metadata: they pass through Qt's handler, which escapes them.

#include <QLoggingCategory>

namespace camdeck::media {

Q_DECLARE_LOGGING_CATEGORY(lcFFmpeg)

// Sends FFmpeg's log to lcFFmpeg for the rest of the process. Safe to call more than once.
void routeFFmpegLog();

} // namespace camdeck::media
