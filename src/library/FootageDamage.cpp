// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/FootageDamage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <map>
#include <set>

namespace camdeck {

namespace {

// A movie's top level holds a handful of boxes (ftyp, free, mdat, moov, ...); a file with more before
// its index is not one the car wrote.
constexpr int mostTopLevelBoxes = 32;

QString problemText(FileProblem problem) {
    switch (problem) {
    case FileProblem::missing:
        return QCoreApplication::translate("FootageDamage", "missing");
    case FileProblem::empty:
        return QCoreApplication::translate("FootageDamage", "empty");
    case FileProblem::damaged:
        break;
    }
    return QCoreApplication::translate("FootageDamage", "damaged");
}

} // namespace

std::optional<FileProblem> cameraFileProblem(const QString& path) {
    // A link is no camera file (it may point anywhere on the computer): missing, and never read.
    if (!cameraFileExists(path))
        return FileProblem::missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileProblem::damaged;
    const qint64 size = file.size();
    if (size == 0)
        return FileProblem::empty;
    qint64 at = 0;
    for (int box = 0; box < mostTopLevelBoxes && at + 8 <= size; ++box) {
        uchar header[16];
        if (!file.seek(at) || file.read(reinterpret_cast<char*>(header), 8) != 8)
            return FileProblem::damaged;
        quint64 length = qFromBigEndian<quint32>(header);
        const QByteArray type(reinterpret_cast<const char*>(header + 4), 4);
        if (box == 0 && type != "ftyp")
            return FileProblem::damaged; // not a movie
        if (type == "moov")
            return std::nullopt;
        if (length == 1) { // a 64-bit size follows
            if (file.read(reinterpret_cast<char*>(header + 8), 8) != 8)
                return FileProblem::damaged;
            length = qFromBigEndian<quint64>(header + 8);
        } else if (length == 0) {
            return FileProblem::damaged; // the last box runs to the end: no index after it
        }
        // A size is a claim: one shorter than its header, or past the end, ends the walk.
        if (length < 8 || length > quint64(size - at))
            return FileProblem::damaged;
        at += qint64(length);
    }
    return FileProblem::damaged;
}

std::vector<DamagedCameraFile> findDamagedFiles(const QString& folder, const MinuteList& minutes) {
    const FileNameFormatters formatters;
    std::vector<std::map<Camera, std::optional<FileProblem>>> found(minutes.minutes.size());
    std::set<Camera> recording;
    for (std::size_t i = 0; i < minutes.minutes.size(); ++i) {
        for (const Camera camera : realCameras) {
            const QString path =
                cameraFilePath(folder, minutes.minutes[i], minutes.formatIndex, camera, formatters);
            const std::optional<FileProblem> problem = cameraFileProblem(path);
            if (problem != FileProblem::missing)
                recording.insert(camera);
            found[i][camera] = problem;
        }
    }
    std::vector<DamagedCameraFile> damaged;
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const auto& [camera, problem] : found[i])
            if (problem && recording.contains(camera))
                damaged.push_back({camera, minutes.minutes[i], *problem});
    return damaged;
}

QString damagedFilesText(const std::vector<DamagedCameraFile>& files) {
    if (files.empty())
        return {};
    std::map<Camera, QStringList> byCamera;
    for (const DamagedCameraFile& file : files)
        byCamera[file.camera] << QStringLiteral("%1 (%2)").arg(
            file.minute.time().toString(QStringLiteral("HH:mm")), problemText(file.problem));
    QStringList lines{QCoreApplication::translate("FootageDamage", "Damaged or missing camera files:")};
    for (const auto& [camera, minutes] : byCamera)
        lines << QStringLiteral("%1: %2").arg(cameraFileName(camera), minutes.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

const QString& DamagedFilesCache::textFor(const TableRowPtr& row) {
    static const QString none;
    if (!row)
        return none;
    Entry& entry = entries_[row.get()];
    if (entry.row.lock() != row) {
        entry.row = row;
        const std::optional<MinuteList> minutes = minuteList(*row);
        entry.text = minutes ? damagedFilesText(findDamagedFiles(minuteFolder(*row), *minutes)) : QString();
    }
    return entry.text;
}

} // namespace camdeck
