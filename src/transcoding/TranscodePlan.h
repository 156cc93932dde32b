// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which files a re-encoding batch reads and writes, worked out before anything is touched.

#include "library/FileNameFormatters.h"
#include "library/MinuteList.h"
#include "library/TableRow.h"

#include <QString>
#include <vector>

namespace camdeck {

// An in-place batch moves the footage folder aside to the originals folder and re-encodes back into a
// new folder of the old name.
struct InPlaceFolders {
    QString footageFolder;   // the event folder, or the folder of the loose Recent Clips files
    QString originalsFolder; // its sibling with "-original" appended
};

InPlaceFolders inPlaceFolders(const TableRow& row);

struct TranscodeJobPlan {
    QString source;
    QString destination;
    bool operator==(const TranscodeJobPlan&) const = default;
};

struct InPlacePlan {
    std::vector<TranscodeJobPlan> jobs; // minute by minute: front, back, left, right, pillars
    bool hasBackVideo = false;          // whether the last minute has a back camera file
};

// The jobs of an in-place batch: every camera file of the video's minutes that holds data, read from the
// originals folder and written under its own name into the footage folder. Whether a file exists is
// looked up in `lookIn` (the footage folder before it is moved aside, so that nothing is moved for a
// video without files).
InPlacePlan inPlacePlan(const MinuteList& minutes, const InPlaceFolders& folders, const QString& lookIn,
                        const FileNameFormatters& formatters);

// "a/2021-05-01_12-34-56-front.mp4" -> "a/2021-05-01_12-34-56-front-transcoded.mp4"
QString transcodedOutputPath(const QString& source);

// One job per distinct source file of a failed export (two ranges in one minute name a file twice),
// in first-seen order.
std::vector<TranscodeJobPlan> exportTranscodeJobs(const std::vector<QString>& sources);

// Where a job writes until the file is complete: a hidden name beside the destination, so a file under
// the destination's name is always a finished one.
QString temporaryOutputPath(const QString& destination);

} // namespace camdeck
