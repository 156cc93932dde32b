// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The journal of an in-place re-encoding batch: what lets a batch that was killed, or cut off by a
// power cut, be finished or undone later. Before anything is moved, the batch writes the journal into
// the footage folder; the folder's move to the originals folder takes it along (the scan skips that
// folder). It names the two folders and every output the batch will write, each beside the recorded
// file it comes from, by file name only, so a drive mounted elsewhere is recovered all the same. The
// batch removes the journal once it has completed, or once the recordings have their folder back.
//
// Recovery reads every journal under a folder: a batch whose outputs are all complete and readable is
// finished (the re-encoded files stay, the recordings stay in the originals folder); any other is
// restored (what it wrote deleted, the recordings moved back under their folder's name). A journal still
// in the footage folder itself means nothing was moved (or it was all moved back): it is removed.
//
// A journal is read as a claim, never as an order: anyone can write one onto a drive. It is refused,
// and nothing touched, unless it names the folder holding it and that folder's sibling as the pair
// NAME and NAME-original (neither a link), lists only camera file names, and is no larger than a batch
// ever writes; a restore then removes only what the batch could have written (see FolderSwitch.h).

#include "transcoding/TranscodePlan.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace camdeck {

inline constexpr auto batchJournalName = ".camdeck-reencode.json";
// Six cameras over sixteen hours of minutes fit in far less; a larger journal is refused unread.
inline constexpr qsizetype maxBatchJournalBytes = 256 * 1024;

struct BatchJournal {
    QString footageName;   // the footage folder's own name ("2021-05-01_12-34-56", "RecentClips")
    QString originalsName; // the originals folder's ("2021-05-01_12-34-56-original")
    QStringList files;     // the camera files re-encoded: each is read from the originals folder and
                           // written under the same name into the footage folder
};

// The journal of `plan`'s jobs for `folders`.
BatchJournal batchJournal(const InPlaceFolders& folders, const std::vector<TranscodeJobPlan>& jobs);

// Writes the journal into `folder` and makes it durable (written to a temporary name, synced, renamed,
// folder synced). False, with why in `error`, when it cannot be.
bool writeBatchJournal(const QString& folder, const BatchJournal& journal, QString& error);

struct BatchJournalReading {
    std::optional<BatchJournal> journal;
    QString error; // why the bytes are refused, when they are
};
// The journal the bytes hold, checked as described above as far as the bytes alone tell (the folders
// are looked at by recoverBatch). Pure: no file is touched.
BatchJournalReading parseBatchJournal(QByteArrayView bytes);
// Reads the journal at `path` (a regular file, not a link) and parses it; none, with why in `error`.
std::optional<BatchJournal> readBatchJournal(const QString& path, QString* error = nullptr);

// "2021-05-01_12-34-56-front.mp4", "2021-05-01_12-34-left_pillar.mp4": a camera file's name, the only
// kind of name a batch writes.
bool isCameraFileName(QStringView name);
// Removes the journal from `folder` (and syncs the folder); true when none is left there.
bool removeBatchJournal(const QString& folder);

// Flushes every file the batch wrote into the footage folder to the drive, and the folder itself, so
// that nothing the journal's removal stands for is lost in a power cut.
void syncBatchOutputs(const QString& footageFolder, const QStringList& files);

struct RecoveredBatch {
    enum class Outcome { finished, restored, nothingMoved, failed };
    QString footageFolder;
    Outcome outcome = Outcome::failed;
    QString line; // what to tell the user, one line
};

// Finishes or restores the batch whose journal is at `journalPath`; a journal left half written (under
// its temporary name) is removed, as the batch had not begun.
RecoveredBatch recoverBatch(const QString& journalPath);
// The journals recoverInterruptedBatches(folder) would recover, in path order; only looks.
QStringList interruptedBatchJournals(const QString& folder);
// recoverBatch of each journal, in order.
std::vector<RecoveredBatch> recoverBatches(const QStringList& journals);
// Every interrupted batch under `folder` (the folder itself, every folder below it, and its own
// "-original" sibling), recovered in path order. Empty when there was nothing to do.
std::vector<RecoveredBatch> recoverInterruptedBatches(const QString& folder);
// Only the batch of one footage folder (the journal in its originals folder or in itself), if any.
std::optional<RecoveredBatch> recoverBatchOf(const InPlaceFolders& folders);

} // namespace camdeck
