// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a footage folder gave no videos, in words the list area shows in place of an empty list.

#include <QString>

namespace camdeck {

struct EmptyFolderReason {
    QString title;  // "This folder could not be read" or "No footage in this folder"
    QString detail; // the folder's name and the reason, as plain text
};

// Looks at the folder again: whether it can be opened (with the system's reason when not), whether
// it holds anything visible, whether one of its folders cannot be opened.
EmptyFolderReason emptyFolderReason(const QString& folder);

} // namespace camdeck
