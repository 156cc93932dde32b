// SPDX-License-Identifier: GPL-3.0-or-later
// The re-encode journal a drive may hold, parsed as recovery parses it. What it accepts must hold what
// recovery relies on: the folders a NAME and NAME-original pair of plain names, every file a camera
// file name; what it refuses must say why.
#include "transcoding/BatchJournal.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const camdeck::BatchJournalReading reading =
        camdeck::parseBatchJournal(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!reading.journal) {
        if (reading.error.isEmpty())
            __builtin_trap();
        return 0;
    }
    const camdeck::BatchJournal& journal = *reading.journal;
    const auto isName = [](const QString& name) {
        return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\0') && name != u"." &&
               name != u"..";
    };
    if (!isName(journal.footageName) ||
        journal.originalsName != journal.footageName + QStringLiteral("-original"))
        __builtin_trap();
    for (const QString& file : journal.files)
        if (!isName(file) || !camdeck::isCameraFileName(file))
            __builtin_trap();
    return 0;
}
