// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcoding/TranscodePlan.h"

#include <QFileInfo>
#include <set>

namespace camdeck {

namespace {

QString withOriginalSuffix(const QString& folder) {
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path + QStringLiteral("-original");
}

QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}

} // namespace

InPlaceFolders inPlaceFolders(const TableRow& row) {
    const QString footage = withoutTrailingSlash(row.recent ? QFileInfo(row.url).path() : row.url);
    return {footage, withOriginalSuffix(footage)};
}

InPlacePlan inPlacePlan(const MinuteList& minutes, const InPlaceFolders& folders, const QString& lookIn,
                        const FileNameFormatters& formatters) {
    InPlacePlan plan;
    for (const QDateTime& minute : minutes.minutes) {
        // Every camera file of a minute: one left behind would stay only in the originals folder.
        for (Camera camera : realCameras) {
            const QString name = formatters.formatStamp(minute, minutes.formatIndex) + cameraSuffix(camera);
            const QString source = folders.originalsFolder + QLatin1Char('/') + name;
            const QFileInfo file(lookIn + QLatin1Char('/') + name);
            // A zero-byte file (the car leaves these) holds nothing to re-encode: it stays in the
            // originals folder, and the batch is not failed for it. A link is no recording of the
            // drive: what it points at is never re-encoded onto it.
            const bool planned = !file.isSymLink() && file.isFile() && file.size() > 0;
            if (camera == Camera::back) {
                plan.hasBackVideo = planned;
            }
            if (planned) {
                plan.jobs.push_back({source, folders.footageFolder + QLatin1Char('/') + name});
            }
        }
    }
    return plan;
}

QString transcodedOutputPath(const QString& source) {
    const QFileInfo info(source);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    return info.path() + QLatin1Char('/') + base + QStringLiteral("-transcoded.mp4");
}

std::vector<TranscodeJobPlan> exportTranscodeJobs(const std::vector<QString>& sources) {
    std::vector<TranscodeJobPlan> jobs;
    std::set<QString> seen;
    for (const QString& source : sources) {
        if (seen.insert(source).second) {
            jobs.push_back({source, transcodedOutputPath(source)});
        }
    }
    return jobs;
}

QString temporaryOutputPath(const QString& destination) {
    const QFileInfo info(destination);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".partial");
}

} // namespace camdeck
