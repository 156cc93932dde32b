// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RecoveryMessage.h"

#include "shell/ProgressSheet.h"
#include "transcoding/BatchJournal.h"

#include <QCoreApplication>
#include <QStringList>

namespace camdeck {

// A single batch gets a sentence of its own; for more, the count replaces %1, so three batches
// read "3 re-encodings that were interrupted…".
void showRecoveredBatches(QWidget* window, const std::vector<RecoveredBatch>& recovered) {
    if (recovered.empty())
        return;
    // The lines become the smaller detail text below the main sentence, in the order of the
    // vector.
    QStringList lines;
    for (const RecoveredBatch& batch : recovered)
        lines << batch.line;
    // The window's own words, under its translation context.
    const QString text =
        recovered.size() == 1
            ? QCoreApplication::translate("camdeck::Application",
                                          "A re-encoding that was interrupted has been finished or undone.")
            : QCoreApplication::translate(
                  "camdeck::Application",
                  "%1 re-encodings that were interrupted have been finished or undone.")
                  .arg(recovered.size());
    // Returns at once, without waiting for the user to close the message. The texts are already
    // complete strings, so `recovered` need not outlive the call.
    showSheetMessage(window, QCoreApplication::translate("camdeck::Application", "Interrupted Re-encoding"),
                     text, lines.join(QLatin1Char('\n')));
}

} // namespace camdeck
