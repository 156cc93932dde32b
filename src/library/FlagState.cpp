// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/FlagState.h"

#include "library/LibraryLog.h"
#include "platform/FileLabels.h"

namespace camdeck {

// Answers whether a video is flagged, and may write to the drive while doing so: a target that
// lacks the label but has the older tag is converted to the label. The answer is true even if that
// conversion fails.
bool isFlagged(const QString& location) {
    const auto metadata = platform::readFileMetadata(location);
    if (!metadata)
        return false;
    if (metadata->labelNumber == flaggedLabelNumber)
        return true;

    QStringList keptTags;
    bool hadOlderTag = false;
    for (const QString& entry : metadata->tags) {
        // The bare tag name is compared, but the whole entry is kept for writing back.
        if (platform::tagName(entry) == QLatin1StringView(olderFlagTag))
            hadOlderTag = true;
        else
            keptTags.append(entry);
    }
    if (!hadOlderTag)
        return false;

    QString error;
    if (!platform::writeTags(location, keptTags, &error) ||
        !platform::writeLabelNumber(location, flaggedLabelNumber, &error))
        qCWarning(lcLibrary).noquote() << "Could not update the flag of" << location << ":" << error;
    return true;
}

} // namespace camdeck
