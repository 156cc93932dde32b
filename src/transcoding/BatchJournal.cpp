// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcoding/BatchJournal.h"

#include "library/Camera.h"
#include "media/Asset.h"
#include "platform/ConfinedFiles.h"
#include "transcoding/FolderSwitch.h"
#include "transcoding/TranscodingLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace camdeck {

namespace {

// Records a re-encoding batch in a small JSON journal and, when one is left behind, finishes or
// undoes that batch. The folder the journal lies in tells how far things got: in the footage
// folder the recordings are in place, in the originals folder they have been moved. Parsing
// accepts only names a batch would write, and recoverBatch then checks them against the journal's
// own folder before it changes files. The journal is removed last, so an interrupted recovery can
// be started again.
constexpr auto newJournalSuffix = ".new"; // the journal's name while it is written

QString journalIn(const QString& folder) {
    return folder + QLatin1Char('/') + QLatin1String(batchJournalName);
}

// Opened read-only just to flush it: a file's contents, or a folder's entries. O_NOFOLLOW makes
// the open fail on a link, and O_NONBLOCK keeps it from waiting on a pipe. The callers here treat
// a failure as no reason to stop.
bool syncPath(const QString& path, bool folder) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Needed because QFileInfo gives an empty file name for a path that ends in a slash. The root "/"
// is left as it is.
QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}

// Complete and readable: under its final name (so its writer finished it), with a video track about as
// long as the recorded file's.
bool outputIsComplete(const QString& output, const QString& source) {
    if (!platform::isRegularFile(output)) {
        return false;
    }
    const media::Asset written = media::Asset::open(output.toStdString());
    if (!written.isReadable() || written.tracksWithMediaType(media::MediaType::video).empty()) {
        return false;
    }
    const media::Asset recorded = media::Asset::open(source.toStdString());
    // With no readable recording to compare with, a video track and a length above zero are
    // enough.
    if (!recorded.isReadable()) {
        return written.duration().seconds() > 0;
    }
    // Against a recording of 60.0 s, an output of 59.8 s passes and one of 59.4 s does not.
    return std::abs(written.duration().seconds() - recorded.duration().seconds()) < 0.5;
}

} // namespace

// Stores bare names and no paths: recoverBatch joins them to the place where it finds the journal,
// so the drive may be mounted elsewhere by then.
BatchJournal batchJournal(const InPlaceFolders& folders, const std::vector<TranscodeJobPlan>& jobs) {
    BatchJournal journal;
    journal.footageName = QFileInfo(withoutTrailingSlash(folders.footageFolder)).fileName();
    journal.originalsName = QFileInfo(withoutTrailingSlash(folders.originalsFolder)).fileName();
    for (const TranscodeJobPlan& job : jobs) {
        journal.files << QFileInfo(job.destination).fileName();
    }
    return journal;
}

// Writes the text under the temporary name and then renames it, so a reader never meets a
// half-written journal under the final name. On false, the error says why.
bool writeBatchJournal(const QString& folder, const BatchJournal& journal, QString& error) {
    QJsonObject root;
    root.insert(QStringLiteral("footage"), journal.footageName);
    root.insert(QStringLiteral("originals"), journal.originalsName);
    root.insert(QStringLiteral("files"), QJsonArray::fromStringList(journal.files));
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Compact);
    // The same limit as in reading, so a journal too large for recovery is never written.
    if (text.size() > maxBatchJournalBytes) {
        error = QCoreApplication::translate("BatchJournal",
                                            "the video has too many camera files for one re-encoding");
        return false;
    }
    const QString path = journalIn(folder);
    const QString temporary = path + QLatin1String(newJournalSuffix);
    // A leftover (or a link planted under that name) goes first; the new file is made, never opened
    // over what is there.
    platform::removeFile(temporary);
    QString reason;
    if (!platform::writeNewFile(temporary, text, &reason)) {
        error = reason;
        return false;
    }
    // Replaces a journal already there in one step, as both names are in the same folder.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        error = QCoreApplication::translate("BatchJournal", "could not write %1: %2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        // Comes after strerror, as removing the file could change errno.
        platform::removeFile(temporary);
        return false;
    }
    // Flushes the folder entry as well; without this the rename could be lost in a power cut.
    syncPath(folder, true);
    return true;
}

// Accepts a minute stamp, with or without seconds, followed by the suffix of a real camera. Only
// the shape is checked, not the ranges, so a month of 99 passes.
bool isCameraFileName(QStringView name) {
    static const QString pattern = QStringLiteral("dddd-dd-dd_dd-dd");
    const auto isStamp = [](QStringView stamp) {
        if (stamp.size() != minuteStampLength && stamp.size() != minuteStampLength + 3)
            return false;
        for (qsizetype i = 0; i < stamp.size(); ++i) {
            // In the pattern a d stands for a digit and other characters for themselves. Past its
            // end come a dash and then digits, so a stamp ending in "_12-30" may also go on as
            // "_12-30-15".
            const QChar want = i < pattern.size() ? pattern[i] : (i == pattern.size() ? u'-' : u'd');
            const QChar have = stamp[i];
            if (want == u'd' ? !(have >= u'0' && have <= u'9') : have != want)
                return false;
        }
        return true;
    };
    for (const Camera camera : realCameras) {
        const QString suffix = cameraSuffix(camera);
        // Where the suffix fits but the rest is no stamp, the remaining cameras are still tried.
        if (name.endsWith(suffix) && isStamp(name.chopped(suffix.size())))
            return true;
    }
    return false;
}

// Gives either a journal with an empty error or no journal and the reason. The checks go from the
// outside in: size, JSON shape, folder names, then each file, and a single bad entry refuses the
// whole journal. An empty file list is accepted here; recoverBatch then does not count the batch
// as complete.
BatchJournalReading parseBatchJournal(QByteArrayView bytes) {
    const auto refused = [](const QString& why) { return BatchJournalReading{std::nullopt, why}; };
    if (bytes.size() > maxBatchJournalBytes) {
        return refused(QCoreApplication::translate("BatchJournal",
                                                   "it is larger than any journal a re-encoding writes"));
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return refused(QCoreApplication::translate("BatchJournal", "it is not a re-encoding journal"));
    }
    const QJsonObject root = document.object();
    const QJsonValue footage = root.value(QStringLiteral("footage"));
    const QJsonValue originals = root.value(QStringLiteral("originals"));
    const QJsonValue files = root.value(QStringLiteral("files"));
    if (!footage.isString() || !originals.isString() || !files.isArray()) {
        return refused(QCoreApplication::translate("BatchJournal", "it is not a re-encoding journal"));
    }
    BatchJournal journal;
    journal.footageName = footage.toString();
    journal.originalsName = originals.toString();
    // Folder names only, and only the pair a batch makes: the journal speaks of its own folder and its
    // sibling, never of a folder elsewhere.
    const QString& name = journal.footageName;
    // A footage name of "trip" goes only with "trip-original". The names are later joined to the
    // parent folder's path, where a slash or ".." would lead out of it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QChar(0)) ||
        journal.originalsName != name + QStringLiteral("-original")) {
        return refused(QCoreApplication::translate(
            "BatchJournal", "its folders are not a footage folder and its \"-original\" sibling"));
    }
    std::set<QString> seen;
    for (const QJsonValue& value : files.toArray()) {
        const QString file = value.toString();
        if (!value.isString() || !isCameraFileName(file)) {
            return refused(
                QCoreApplication::translate("BatchJournal", "it lists a file that is not a camera file"));
        }
        // A repeated name would be checked twice and counted twice in the message about the
        // finished batch.
        if (!seen.insert(file).second) {
            return refused(QCoreApplication::translate("BatchJournal", "it lists a camera file twice"));
        }
        journal.files << file;
    }
    return {std::move(journal), {}};
}

std::optional<BatchJournal> readBatchJournal(const QString& path, QString* error) {
    // The limit is also given to the read, so that an oversized file is turned down there.
    const std::optional<QByteArray> bytes = platform::readRegularFile(path, maxBatchJournalBytes, error);
    if (!bytes) {
        return std::nullopt;
    }
    BatchJournalReading reading = parseBatchJournal(*bytes);
    // Also clears the caller's text on success, as the reading's error is empty then.
    if (error) {
        *error = reading.error;
    }
    return std::move(reading.journal);
}

// Removes an unfinished journal too, but the result speaks only of the one under the final name.
// Flushing the folder keeps a removed journal from coming back after a power cut.
bool removeBatchJournal(const QString& folder) {
    platform::removeFile(journalIn(folder) + QLatin1String(newJournalSuffix));
    const bool removed = platform::removeFile(journalIn(folder));
    syncPath(folder, true);
    return removed;
}

// The contents are flushed first and the folder's entries last, so that both are on the drive
// before a caller removes the journal.
void syncBatchOutputs(const QString& footageFolder, const QStringList& files) {
    for (const QString& name : files) {
        syncPath(footageFolder + QLatin1Char('/') + name, false);
    }
    syncPath(footageFolder, true);
}

// Chooses between finishing, undoing and leaving alone from the journal's place and the state of
// the outputs. Each way out fills in the line for the log; refusals and failures leave the outcome
// at its default.
RecoveredBatch recoverBatch(const QString& journalPath) {
    const QFileInfo info(journalPath);
    const QString here = info.absolutePath();
    const QString parent = QFileInfo(here).path();
    RecoveredBatch result;
    result.footageFolder = here;
    const auto nothingMoved = [&](const QString& footageFolder) {
        result.outcome = RecoveredBatch::Outcome::nothingMoved;
        result.line =
            QCoreApplication::translate(
                "BatchJournal", "%1: an interrupted re-encoding had changed nothing; the recordings are "
                                "in place")
                .arg(footageFolder);
        return result;
    };
    const auto refuse = [&](const QString& why) {
        result.line =
            QCoreApplication::translate(
                "BatchJournal", "%1: the journal of an interrupted re-encoding is refused (%2); nothing "
                                "was changed")
                .arg(journalPath, why);
        return result;
    };
    if (journalPath.endsWith(QLatin1String(newJournalSuffix))) {
        // Killed while the journal was being written: nothing had been moved yet.
        platform::removeFile(journalPath);
        syncPath(here, true);
        return nothingMoved(here);
    }
    QString why;
    const std::optional<BatchJournal> journal = readBatchJournal(journalPath, &why);
    if (!journal) {
        return refuse(why);
    }
    // Built from the parent of the folder the journal was found in; only the last part of each
    // path comes from the journal.
    const InPlaceFolders folders{parent + QLatin1Char('/') + journal->footageName,
                                 parent + QLatin1Char('/') + journal->originalsName};
    const QString name = QFileInfo(here).fileName();
    // A journal found in "trip" that speaks of "holiday" is refused here, before the folders it
    // names are looked at.
    if (name != journal->footageName && name != journal->originalsName) {
        return refuse(QCoreApplication::translate("BatchJournal", "it names other folders than its own"));
    }
    // Whatever is done stays in these two folders of this drive: a link in their place would carry it
    // elsewhere.
    const QString& other = name == journal->footageName ? folders.originalsFolder : folders.footageFolder;
    // The other folder may be missing without being a reason to refuse; only something there that
    // is not a real folder is.
    if (!platform::isRealDirectory(here) ||
        (platform::itemExists(other) && !platform::isRealDirectory(other))) {
        return refuse(QCoreApplication::translate("BatchJournal", "one of its folders is a link"));
    }
    result.footageFolder = folders.footageFolder;
    if (name == journal->footageName) {
        // Nothing was moved yet, or everything was moved back: the recordings are where they were.
        removeBatchJournal(here);
        return nothingMoved(folders.footageFolder);
    }

    std::vector<QString> outputs;
    // One incomplete output makes the whole batch incomplete. An empty list does so too, as
    // otherwise a batch with no file checked would pass as finished.
    bool complete = !journal->files.isEmpty() && platform::isRealDirectory(folders.footageFolder);
    for (const QString& file : journal->files) {
        const QString output = folders.footageFolder + QLatin1Char('/') + file;
        // Added whether or not the file is complete, because the undo below needs the full list.
        outputs.push_back(output);
        // After the first incomplete output no more media files are opened, as the left side is
        // then false.
        complete = complete && outputIsComplete(output, folders.originalsFolder + QLatin1Char('/') + file);
    }
    if (complete) {
        // Leftover temporary files go first, then the outputs are flushed, then the journal is
        // removed. Removing it earlier could leave unflushed outputs with nothing to show that the
        // batch needs recovery.
        for (const QString& output : outputs) {
            platform::removeFile(temporaryOutputPath(output));
        }
        syncBatchOutputs(folders.footageFolder, journal->files);
        removeBatchJournal(folders.originalsFolder);
        result.outcome = RecoveredBatch::Outcome::finished;
        result.line =
            QCoreApplication::translate(
                "BatchJournal", "%1: finished an interrupted re-encoding (%2 files); the recordings are "
                                "in %3")
                .arg(folders.footageFolder)
                .arg(outputs.size())
                .arg(folders.originalsFolder);
        return result;
    }
    // Everything is checked before anything is removed: one file the batch did not write keeps both
    // folders as they are.
    if (const QString foreign = itemNotWrittenByBatch(folders, outputs); !foreign.isEmpty()) {
        result.line =
            QCoreApplication::translate(
                "BatchJournal", "%1: could not undo an interrupted re-encoding (the folder holds files "
                                "of its own, such as %2); the recordings are intact in %3")
                .arg(folders.footageFolder, foreign, folders.originalsFolder);
        return result;
    }
    // On failure this function leaves the journal alone, so a later run can try again.
    if (!restoreOriginals(folders, outputs)) {
        result.line =
            QCoreApplication::translate(
                "BatchJournal", "%1: could not undo an interrupted re-encoding (the folder holds files of "
                                "its own); the recordings are intact in %2")
                .arg(folders.footageFolder, folders.originalsFolder);
        return result;
    }
    // Taken from the footage folder although it was found in the originals folder: after the
    // restore the recordings' folder has its first name again.
    removeBatchJournal(folders.footageFolder);
    result.outcome = RecoveredBatch::Outcome::restored;
    result.line =
        QCoreApplication::translate(
            "BatchJournal", "%1: undid an interrupted re-encoding; the recordings are back in their folder")
            .arg(folders.footageFolder);
    return result;
}

// Handles the journals one after another and gives one result for each, in the same order. A
// refused batch does not keep the next ones from being recovered.
std::vector<RecoveredBatch> recoverBatches(const QStringList& journals) {
    std::vector<RecoveredBatch> recovered;
    for (const QString& journal : journals) {
        recovered.push_back(recoverBatch(journal));
        qCInfo(lcTranscoding).noquote() << recovered.back().line;
    }
    return recovered;
}

std::vector<RecoveredBatch> recoverInterruptedBatches(const QString& folder) {
    return recoverBatches(interruptedBatchJournals(folder));
}

// Searches the folder itself, its "-original" sibling and the real folders below it, hidden ones
// included. The result may hold a finished and an unfinished journal of the same folder as
// separate entries.
QStringList interruptedBatchJournals(const QString& folder) {
    const QString root = withoutTrailingSlash(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    QStringList journals;
    // Anything under the name is looked at, so that a link planted there is refused, not passed over.
    const auto look = [&journals](const QString& dir) {
        const QString journal = journalIn(dir);
        for (const QString& path : {journal, journal + QLatin1String(newJournalSuffix)}) {
            if (platform::itemExists(path) && !journals.contains(path)) {
                journals << path;
            }
        }
    };
    look(root);
    // The sibling lies beside the folder, so the walk below does not reach it. It matters when the
    // folder given is itself the footage folder of a batch whose recordings have been moved.
    if (platform::isRealDirectory(root + QStringLiteral("-original"))) {
        look(root + QStringLiteral("-original"));
    }
    // Links are not entered: a batch's folders are real folders of the drive.
    QDirIterator dirs(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                      QDirIterator::Subdirectories);
    while (dirs.hasNext()) {
        look(dirs.next());
    }
    // The walk gives folders in no fixed order; sorting makes the batches come in the same order
    // each time.
    std::sort(journals.begin(), journals.end());
    return journals;
}

// Recovers at most one journal, asking the originals folder first, where it lies once the
// recordings have been moved. An unfinished journal under the temporary name is not looked for, so
// nothing is returned when only that exists.
std::optional<RecoveredBatch> recoverBatchOf(const InPlaceFolders& folders) {
    for (const QString& dir : {folders.originalsFolder, folders.footageFolder}) {
        if (platform::itemExists(journalIn(dir))) {
            RecoveredBatch recovered = recoverBatch(journalIn(dir));
            qCInfo(lcTranscoding).noquote() << recovered.line;
            return recovered;
        }
    }
    return std::nullopt;
}

} // namespace camdeck
