// SPDX-License-Identifier: GPL-3.0-or-later
// The re-encode journal a drive may hold: read as recovery reads it. What it gives must be names only.
#include "FuzzInputFile.h"
#include "transcoding/BatchJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const camdeck::fuzz::InputFile input(QString::fromLatin1(camdeck::batchJournalName));
    input.write(data, size);
    const std::optional<camdeck::BatchJournal> journal = camdeck::readBatchJournal(input.path());
    if (!journal)
        return 0;
    const auto isName = [](const QString& name) { return !name.isEmpty() && !name.contains(u'/'); };
    if (!isName(journal->footageName) || !isName(journal->originalsName))
        __builtin_trap();
    for (const QString& file : journal->files)
        if (!isName(file) || file == QLatin1String(".."))
            __builtin_trap();
    return 0;
}
