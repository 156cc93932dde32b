// SPDX-License-Identifier: GPL-3.0-or-later
// camdeck-cli recover FOLDER
// Finds every in-place re-encoding under FOLDER that was interrupted (killed, or cut off by a power
// cut) and finishes it when all its re-encoded files are complete and readable, or otherwise undoes it:
// what it wrote is deleted and the recordings are moved back under their folder's name. One line per
// batch on standard output; exit status 0, also when there was nothing to do; 1 when a batch could not
// be undone (its recordings stay intact in the "-original" folder; the line says why).
#include "Commands.h"
#include "JobProgress.h"
#include "TerminalText.h"
#include "transcoding/BatchJournal.h"

#include <QFileInfo>
#include <cstdio>

namespace camdeck::cli {

namespace {

const char* const recoverUsage = "usage: camdeck-cli recover FOLDER\n";

} // namespace

int runRecoverCommand(const QStringList& arguments) {
    if (arguments.size() != 1 || arguments.front().startsWith(QLatin1Char('-'))) {
        std::fputs(recoverUsage, stderr);
        return usageExitStatus;
    }
    const QString folder = arguments.front();
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "camdeck-cli recover: %s: no such folder\n", printable(folder).constData());
        return usageExitStatus;
    }
    quietDiagnostics();
    const std::vector<RecoveredBatch> recovered = recoverInterruptedBatches(folder);
    int exitStatus = successExitStatus;
    for (const RecoveredBatch& batch : recovered) {
        std::fprintf(stdout, "%s\n", printable(batch.line).constData());
        if (batch.outcome == RecoveredBatch::Outcome::failed) {
            exitStatus = failureExitStatus;
        }
    }
    if (recovered.empty()) {
        std::fprintf(stderr, "camdeck-cli recover: no interrupted re-encoding under %s\n",
                     printable(folder).constData());
    }
    std::fflush(stdout);
    return exitStatus;
}

} // namespace camdeck::cli
