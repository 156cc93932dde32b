// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which camera files of a video are missing, empty or damaged, for the list's damaged marker and its
// tooltip. Cheap enough for the rows on screen: each file is looked at, not opened: its size and the
// headers of its top-level boxes. A file is damaged when it does not start like a movie or has no
// index ('moov'), as when the car lost power while recording; missing when the camera recorded other
// minutes of the video but not this one.

#include "library/Camera.h"
#include "library/MinuteList.h"
#include "library/TableRow.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace camdeck {

enum class FileProblem { missing, empty, damaged };

struct DamagedCameraFile {
    Camera camera;
    QDateTime minute; // the minute's start, as its file name says
    FileProblem problem;
};

// The problems of the video's camera files, minute by minute, in camera order within a minute.
std::vector<DamagedCameraFile> findDamagedFiles(const QString& folder, const MinuteList& minutes);

// What is wrong with the camera file at `path`: none when it starts like a movie and holds an index.
// Reads the headers of its top-level boxes only, never past the file's end or a bounded count.
std::optional<FileProblem> cameraFileProblem(const QString& path);

// "Damaged or missing camera files:" and a line per camera with its minutes ("back: 10:15 (empty),
// 10:16 (missing)"), as the row's tooltip says it; empty without problems.
QString damagedFilesText(const std::vector<DamagedCameraFile>& files);

// The rows' texts, each row's files looked at once (the list asks on every repaint). A row scanned
// again is a new row and is looked at again.
class DamagedFilesCache {
public:
    const QString& textFor(const TableRowPtr& row);

private:
    struct Entry {
        std::weak_ptr<TableRow> row;
        QString text;
    };
    std::unordered_map<const TableRow*, Entry> entries_;
};

} // namespace camdeck
