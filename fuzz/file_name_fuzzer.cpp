// SPDX-License-Identifier: GPL-3.0-or-later
// Camera file and event folder names as the scan meets them: one name a line, read by the
// name-to-date rule, reduced to minutes, and the stamps written back.
#include "library/ValidFiles.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "Europe/Berlin", 1); // a zone with clock changes: stamps in their gaps are read too
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const camdeck::FileNameFormatters formatters;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList names = text.split(u'\n');
    for (const camdeck::FoundMinute& minute : camdeck::findMinutes(names, formatters)) {
        const QString stamp = minute.url.mid(minute.url.lastIndexOf(u'/') + 1);
        const QDateTime date = formatters.dateTime({minute.msecs, minute.utcOffsetSeconds});
        (void)formatters.formatStamp(date, camdeck::formatIndexOfStamp(stamp));
    }
    for (const QString& name : names) {
        if (const auto reading = formatters.readEventFolderName(name))
            (void)formatters.formatStamp(camdeck::FileNameFormatters::dateTime(*reading),
                                         camdeck::secondsFormatIndex);
        (void)formatters.stampDate(name);
    }
    return 0;
}
