// SPDX-License-Identifier: GPL-3.0-or-later
#include "MacSidecarBytes.h"

#include <cstring>

namespace camdeck::platform::testing {

void patch(QByteArray& bytes, int offset, const char* hex) {
    const QByteArray raw = QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
    // memcpy needs the whole range to exist. Growth fills with zeros and bytes past the patch
    // stay, so an empty `hex` inside the array changes nothing.
    if (bytes.size() < offset + raw.size())
        bytes.resize(offset + raw.size(), '\0');
    std::memcpy(bytes.data() + offset, raw.constData(), raw.size());
}

QByteArray macEmptySidecar(quint32 debugTag, int label) {
    QByteArray b(4096, '\0');
    patch(b, 0, "00051607 00020000 4d6163204f5320582020202020202020 0002");
    patch(b, 26, "00000009 00000032 00000eb0"); // Finder Info at 50, 3760 bytes
    patch(b, 38, "00000002 00000ee2 0000011e"); // resource fork at 3810, 286 bytes
    // Type and creator fill 50 to 57 and the flags 58 and 59. The label sits in bits 1 to 3 of the
    // low byte: label 7 gives 0x0e.
    b[59] = char(label << 1);
    patch(b, 84, "41545452");
    patch(b, 88, QByteArray::number(debugTag, 16).rightJustified(8, '0').constData());
    patch(b, 92, "00000ee2 00000078 00000000"); // total 3810, data start 120, no data
    patch(b, 3810, "00000100 00000100 00000000 0000001e");
    b.replace(3810 + 16, 46, "This resource fork intentionally left blank   ");
    // These 30 bytes start 256 into the fork and end its 286 bytes exactly at 4096.
    patch(b, 3810 + 256, "00000100 00000100 00000000 0000001e 00000000 0000 00 00 001c 001e ffff");
    return b;
}

QByteArray macSidecarWithRedTag(quint32 debugTag) {
    QByteArray b = macEmptySidecar(debugTag);
    patch(b, 92, "00000ee2 000000a8 00000032"); // data start 168, 50 bytes of data
    patch(b, 118, "0001");
    patch(b, 120, "000000a8 00000032 0000 24"); // value at 168, 50 bytes, flags, name length 36
    // Only 35 characters are written; byte 166 stays zero as the counted NUL. The name ends before
    // 167, and the value starts at the next multiple of four, 168.
    b.replace(131, 35, "com.apple.metadata:_kMDItemUserTags");
    patch(b, 168, redTagPlistHex);
    return b;
}

QByteArray macMinimalSidecar(int label) {
    QByteArray b(82, '\0');
    patch(b, 0, "00051607 00020000 4d6163204f5320582020202020202020 0002");
    patch(b, 26, "00000009 00000032 00000020");
    patch(b, 38, "00000002 00000052 00000000");
    b[59] = char(label << 1);
    return b;
}

} // namespace camdeck::platform::testing
