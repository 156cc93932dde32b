// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder moves of an in-place batch. Recorded footage is never deleted: the footage folder is
// renamed (one atomic step) to the originals folder before anything is written, and on a cancel the
// footage folder is removed only when the originals folder is there to take its place again.

#include "transcoding/TranscodePlan.h"

#include <QString>
#include <vector>

namespace camdeck {

// Renames the footage folder to the originals folder, then makes an empty footage folder and copies the
// event's "event.json" and "thumb.png" into it. False (with "could not move url") when the rename fails;
// then nothing has changed.
bool switchToOriginals(const InPlaceFolders& folders);

// Copies "event.json" then "thumb.png" (each through a temporary name); a file that is missing, a link
// or cannot be copied is skipped.
void copyEventFiles(const QString& from, const QString& to);

// Whether `output`, in the footage folder, is a file the batch could have written from the recording
// `source` in the originals folder: a regular file (never a link) that is the recording's own bytes, an
// HEVC re-encoding, or a file no reader opens (cut off); and the recording is there.
bool isBatchOutput(const QString& output, const QString& source);

// The first entry of the footage folder that a restore would not remove because the batch did not
// write it: anything but the `written` outputs that pass isBatchOutput, their temporary names and the
// event files that are copies of the originals folder's. Empty when there is none (or no folder).
QString itemNotWrittenByBatch(const InPlaceFolders& folders, const std::vector<QString>& written);

// Undoes switchToOriginals: removes from the footage folder the files the batch put there (the event
// files where they are copies of the originals', `written` and their temporary names), removes the
// folder and gives the originals folder its old name back. Anything else found in the footage folder
// keeps it (and the originals folder) in place, and nothing is touched when the originals folder is
// missing; both say "could not move url". True when the originals are back under the footage folder's
// name.
bool restoreOriginals(const InPlaceFolders& folders, const std::vector<QString>& written);

} // namespace camdeck
