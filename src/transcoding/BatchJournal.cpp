// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcoding/BatchJournal.h"

#include "media/Asset.h"
#include "transcoding/FolderSwitch.h"
#include "transcoding/TranscodingLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace camdeck {

namespace {

QString journalIn(const QString& folder) {
    return folder + QLatin1Char('/') + QLatin1String(batchJournalName);
}

bool syncPath(const QString& path, bool folder) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}

// Complete and readable: under its final name (so its writer finished it), with a video track about as
// long as the recorded file's.
bool outputIsComplete(const QString& output, const QString& source) {
    if (!QFileInfo(output).isFile()) {
        return false;
    }
    const media::Asset written = media::Asset::open(output.toStdString());
    if (!written.isReadable() || written.tracksWithMediaType(media::MediaType::video).empty()) {
        return false;
    }
    const media::Asset recorded = media::Asset::open(source.toStdString());
    if (!recorded.isReadable()) {
        return written.duration().seconds() > 0;
    }
    return std::abs(written.duration().seconds() - recorded.duration().seconds()) < 0.5;
}

} // namespace

BatchJournal batchJournal(const InPlaceFolders& folders, const std::vector<TranscodeJobSpec>& jobs) {
    BatchJournal journal;
    journal.footageName = QFileInfo(withoutTrailingSlash(folders.footageFolder)).fileName();
    journal.originalsName = QFileInfo(withoutTrailingSlash(folders.originalsFolder)).fileName();
    for (const TranscodeJobSpec& job : jobs) {
        journal.files << QFileInfo(job.destination).fileName();
    }
    return journal;
}

bool writeBatchJournal(const QString& folder, const BatchJournal& journal, QString& error) {
    QJsonObject root;
    root.insert(QStringLiteral("footage"), journal.footageName);
    root.insert(QStringLiteral("originals"), journal.originalsName);
    root.insert(QStringLiteral("files"), QJsonArray::fromStringList(journal.files));
    const QByteArray text = QJsonDocument(root).toJson();
    const QString path = journalIn(folder);
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() ||
        !file.flush() || ::fsync(file.handle()) != 0) {
        error = QStringLiteral("could not write %1: %2").arg(temporary, file.errorString());
        file.close();
        QFile::remove(temporary);
        return false;
    }
    file.close();
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        error =
            QStringLiteral("could not write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(temporary);
        return false;
    }
    syncPath(folder, true);
    return true;
}

std::optional<BatchJournal> readBatchJournal(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    BatchJournal journal;
    journal.footageName = root.value(QStringLiteral("footage")).toString();
    journal.originalsName = root.value(QStringLiteral("originals")).toString();
    for (const QJsonValue& name : root.value(QStringLiteral("files")).toArray()) {
        const QString file = name.toString();
        // Names only: a journal never sends recovery outside its two folders.
        if (!file.isEmpty() && !file.contains(QLatin1Char('/')) && file != QLatin1String("..")) {
            journal.files << file;
        }
    }
    if (journal.footageName.isEmpty() || journal.originalsName.isEmpty() ||
        journal.footageName.contains(QLatin1Char('/')) || journal.originalsName.contains(QLatin1Char('/'))) {
        return std::nullopt;
    }
    return journal;
}

bool removeBatchJournal(const QString& folder) {
    QFile::remove(journalIn(folder) + QStringLiteral(".new"));
    const bool removed = QFile::remove(journalIn(folder)) || !QFileInfo::exists(journalIn(folder));
    syncPath(folder, true);
    return removed;
}

void syncBatchOutputs(const QString& footageFolder, const QStringList& files) {
    for (const QString& name : files) {
        syncPath(footageFolder + QLatin1Char('/') + name, false);
    }
    syncPath(footageFolder, true);
}

RecoveredBatch recoverBatch(const QString& journalPath) {
    const QFileInfo info(journalPath);
    const QString here = info.absolutePath();
    const QString parent = QFileInfo(here).path();
    RecoveredBatch result;
    const std::optional<BatchJournal> journal = readBatchJournal(journalPath);
    if (!journal) {
        result.footageFolder = here;
        result.line = QStringLiteral("%1: the journal of an interrupted re-encoding cannot be read; nothing "
                                     "was changed")
                          .arg(journalPath);
        return result;
    }
    const InPlaceFolders folders{parent + QLatin1Char('/') + journal->footageName,
                                 parent + QLatin1Char('/') + journal->originalsName};
    result.footageFolder = folders.footageFolder;
    const QString name = QFileInfo(here).fileName();
    if (name == journal->footageName) {
        // Nothing was moved yet, or everything was moved back: the recordings are where they were.
        removeBatchJournal(here);
        result.outcome = RecoveredBatch::Outcome::nothingMoved;
        result.line = QStringLiteral("%1: an interrupted re-encoding had changed nothing; the recordings are "
                                     "in place")
                          .arg(folders.footageFolder);
        return result;
    }
    if (name != journal->originalsName) {
        result.line = QStringLiteral("%1: the journal of an interrupted re-encoding names other folders; "
                                     "nothing was changed")
                          .arg(journalPath);
        return result;
    }

    std::vector<QString> outputs;
    bool complete = !journal->files.isEmpty() && QFileInfo(folders.footageFolder).isDir();
    for (const QString& file : journal->files) {
        const QString output = folders.footageFolder + QLatin1Char('/') + file;
        outputs.push_back(output);
        complete = complete && outputIsComplete(output, folders.originalsFolder + QLatin1Char('/') + file);
    }
    if (complete) {
        for (const QString& output : outputs) {
            QFile::remove(temporaryOutputPath(output));
        }
        syncBatchOutputs(folders.footageFolder, journal->files);
        removeBatchJournal(folders.originalsFolder);
        result.outcome = RecoveredBatch::Outcome::finished;
        result.line = QStringLiteral("%1: finished an interrupted re-encoding (%2 files); the recordings are "
                                     "in %3")
                          .arg(folders.footageFolder)
                          .arg(outputs.size())
                          .arg(folders.originalsFolder);
        return result;
    }
    if (!restoreOriginals(folders, outputs)) {
        result.line =
            QStringLiteral("%1: could not undo an interrupted re-encoding (the folder holds files of "
                           "its own); the recordings are intact in %2")
                .arg(folders.footageFolder, folders.originalsFolder);
        return result;
    }
    removeBatchJournal(folders.footageFolder);
    result.outcome = RecoveredBatch::Outcome::restored;
    result.line =
        QStringLiteral("%1: undid an interrupted re-encoding; the recordings are back in their folder")
            .arg(folders.footageFolder);
    return result;
}

std::vector<RecoveredBatch> recoverInterruptedBatches(const QString& folder) {
    const QString root = withoutTrailingSlash(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    QStringList journals;
    const auto look = [&journals](const QString& dir) {
        const QString journal = journalIn(dir);
        if (QFileInfo(journal).isFile() && !journals.contains(journal)) {
            journals << journal;
        }
    };
    look(root);
    look(root + QStringLiteral("-original"));
    QDirIterator dirs(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (dirs.hasNext()) {
        look(dirs.next());
    }
    std::sort(journals.begin(), journals.end());
    std::vector<RecoveredBatch> recovered;
    for (const QString& journal : journals) {
        recovered.push_back(recoverBatch(journal));
        qCInfo(lcTranscoding).noquote() << recovered.back().line;
    }
    return recovered;
}

std::optional<RecoveredBatch> recoverBatchOf(const InPlaceFolders& folders) {
    for (const QString& dir : {folders.originalsFolder, folders.footageFolder}) {
        if (QFileInfo(journalIn(dir)).isFile()) {
            RecoveredBatch recovered = recoverBatch(journalIn(dir));
            qCInfo(lcTranscoding).noquote() << recovered.line;
            return recovered;
        }
    }
    return std::nullopt;
}

} // namespace camdeck
