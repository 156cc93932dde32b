// SPDX-License-Identifier: GPL-3.0-or-later
// An event folder's event.json, read as the scan reads it, with the texts the list shows for it.
#include "library/EventMetadata.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "Europe/Berlin", 1); // a zone with clock changes: stamps in their gaps are read too
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const camdeck::StampFormatter formatter = camdeck::eventTimestampFormatter();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const camdeck::SentryEventPtr event = camdeck::parseEvent(bytes, formatter)) {
        (void)camdeck::reasonText(event->reason);
        (void)formatter.format(event->timestamp);
    }
    (void)camdeck::parseDecimal(QString::fromUtf8(bytes));
    return 0;
}
