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

// Copies "event.json" then "thumb.png"; a file that is missing or cannot be copied is skipped.
void copyEventFiles(const QString& from, const QString& to);

// Undoes switchToOriginals: removes from the footage folder the files the batch put there (the event
// files, `written` and their temporary names), removes the folder and gives the originals folder its old
// name back. Anything else found in the footage folder keeps it (and the originals folder) in place, and
// nothing is touched when the originals folder is missing; both say "could not move url". True when the
// originals are back under the footage folder's name.
bool restoreOriginals(const InPlaceFolders& folders, const std::vector<QString>& written);

} // namespace camdeck
