// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportDestination.h"

#include "transcoding/TranscodePlan.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>

namespace camdeck {

namespace {

// The destination as the file system will see it: symbolic links and ".." resolved, also when the
// file itself does not exist yet.
QString resolvedPath(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) {
        // The canonical path is empty if the file disappears after the check above; the folder
        // route below then takes over.
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty()) {
            return canonical;
        }
    }
    // A file that does not exist has no canonical path, so only its folder is resolved and the
    // name is put back. "clips/../out/new.mp4" ends in "out/new.mp4" without the "..", provided
    // the folder exists.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

// A folder that does not exist cannot be made canonical, so its absolute path is tidied as text
// instead.
QString resolvedFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

// The slash keeps siblings apart: "/a/clip-original/x.mp4" starts with "/a/clip" but is not inside
// it. This compares text only, so both paths must be resolved beforehand.
bool isInside(const QString& path, const QString& folder) {
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

// Hard links have different canonical paths but share device and inode. If either file cannot be
// read by stat, the answer is false.
bool sameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// TeslaCam/SavedClips/<event> -> TeslaCam; TeslaCam/RecentClips -> TeslaCam.
QString teslaCamFolderAbove(const TableRow& video, const QString& videoFolder) {
    const QString parent = QFileInfo(videoFolder).path();
    return video.recent ? parent : QFileInfo(parent).path();
}

} // namespace

// The camera part takes letters, digits and underscores but no dash, so
// "2021-05-01_12-34-front-transcoded.mp4" does not match.
bool isCameraFileName(const QString& fileName) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}(-\\d{2})?-[A-Za-z][A-Za-z0-9_]*\\.mp4$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

QString exportDestinationRefusal(const QString& destination, const TableRow& video,
                                 const QString& footageFolder) {
    const QString target = resolvedPath(destination);
    const InPlaceFolders folders = inPlaceFolders(video);
    const QString videoFolder = resolvedFolder(folders.footageFolder);
    const QString originals = resolvedFolder(folders.originalsFolder);
    const QString footage = resolvedFolder(
        footageFolder.isEmpty() ? teslaCamFolderAbove(video, folders.footageFolder) : footageFolder);
    // The name comes from the resolved target, so a symbolic link with a harmless name is judged
    // by the file it leads to.
    const QString name = QFileInfo(target).fileName();

    const QString refusal =
        QCoreApplication::translate(
            "ExportDestination",
            "%1 is part of the recorded footage; an export never replaces it. Choose another "
            "name or folder.")
            .arg(QDir::toNativeSeparators(destination));
    // This test goes by name and place alone, so it also refuses a camera file name that is not
    // yet taken.
    if (isCameraFileName(name) &&
        (isInside(target, videoFolder) || isInside(target, originals) || isInside(target, footage))) {
        return refusal;
    }
    // The second test covers files of the video's own folder whatever they are called. It needs an
    // existing target, since otherwise there is no file to replace. Subfolders are not searched.
    if (QFileInfo::exists(target)) {
        QDirIterator files(folders.footageFolder, QDir::Files | QDir::Hidden);
        while (files.hasNext()) {
            const QString file = files.next();
            if (resolvedPath(file) == target || sameFile(file, target)) {
                return refusal;
            }
        }
    }
    return {};
}

} // namespace camdeck
