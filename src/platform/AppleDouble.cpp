// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AppleDouble.h"

#include <QtEndian>
#include <algorithm>

namespace camdeck::platform {
namespace {

// Reads AppleDouble sidecars and builds changed copies of them in memory, with every number
// big-endian. Parsing checks the entry table first, then finds the Finder Info, and takes
// attributes only where their block has its fixed place. Setting or removing an attribute edits a
// copy of the parsed list, adds a block if there is none, lays the whole attribute area out again
// and parses the result before handing it back. A label change alters a single byte. The sidecar
// passed in is not modified, so a caller that wants to go on with the new bytes has to parse them
// again.
constexpr quint32 magicNumber = 0x00051607;
constexpr quint32 versionNumber = 0x00020000;
constexpr char filler[] = "Mac OS X        ";
// Magic 4, version 4, filler 16 and entry count 2 bytes make 26. Two descriptors of 12 bytes then
// end at 50, just where the Finder Info starts.
constexpr int entryTableOffset = 26;
constexpr int entryDescriptorSize = 12;
constexpr int maxEntries = 15;
constexpr quint32 finderInfoId = 9;
constexpr quint32 resourceForkId = 2;
constexpr quint32 finderInfoSize = 32;

// The attribute block sits in the Finder Info entry, right after the 32 bytes and 2 bytes of pad.
constexpr quint32 attributeFinderInfoOffset = 50;
constexpr int attributeHeaderOffset = 84;
// The header takes 36 bytes from 84: magic at 84, debug tag at 88, total size at 92, data start at
// 96, data length at 100 and entry count at 118. Total size and data start are measured from the
// start of the sidecar.
constexpr quint32 attributeHeaderEnd = 120;
constexpr quint32 attributeMagic = 0x41545452; // "ATTR"
// Value offset 4, value length 4, flags 2 and name length 1; the name follows directly.
constexpr int attributeEntryHeaderSize = 11;
constexpr qint64 maxAttributeArea = 65536; // macOS keeps header, entries and data within 64 KiB

// 256 bytes before the map and the 30 bytes of the map itself.
constexpr int emptyResourceForkSize = 286;
constexpr int firstResource = 256;
constexpr int nullMapLength = 30;
constexpr char emptyResourceForkTag[] = "This resource fork intentionally left blank   ";

// Does no bounds check: the caller must know that the four bytes from `at` exist.
quint32 readU32(const QByteArray& b, qint64 at) {
    return qFromBigEndian<quint32>(b.constData() + at);
}
quint16 readU16(const QByteArray& b, qint64 at) {
    return qFromBigEndian<quint16>(b.constData() + at);
}
void writeU32(QByteArray& b, qint64 at, quint32 v) {
    qToBigEndian<quint32>(v, b.data() + at);
}
void writeU16(QByteArray& b, qint64 at, quint16 v) {
    qToBigEndian<quint16>(v, b.data() + at);
}

struct EntryDescriptor {
    quint32 id, offset, length;
};

// Gives the entry table only if every entry lies after the table, within the bytes and clear of
// the others. Code that cuts out an entry by its offset and length depends on these checks.
std::optional<QList<EntryDescriptor>> readEntries(const QByteArray& b) {
    const qint64 size = b.size();
    if (size < entryTableOffset || readU32(b, 0) != magicNumber || readU32(b, 4) != versionNumber)
        return std::nullopt;
    const int count = readU16(b, 24);
    // Worked out in 64 bits, as are the sums below, so that large 32-bit offsets and lengths
    // cannot wrap round and pass the comparison.
    const qint64 tableEnd = entryTableOffset + qint64(count) * entryDescriptorSize;
    if (count < 1 || count > maxEntries || tableEnd > size)
        return std::nullopt;
    QList<EntryDescriptor> entries;
    for (int i = 0; i < count; ++i) {
        const qint64 at = entryTableOffset + qint64(i) * entryDescriptorSize;
        EntryDescriptor e{readU32(b, at), readU32(b, at + 4), readU32(b, at + 8)};
        if (e.offset < tableEnd || qint64(e.offset) + e.length > size)
            return std::nullopt;
        for (const EntryDescriptor& other : entries) {
            // Ranges are half open, so entries may touch: 50 to 3810 and 3810 to 4096 do not
            // overlap.
            const bool overlaps = qint64(e.offset) < qint64(other.offset) + other.length &&
                                  qint64(other.offset) < qint64(e.offset) + e.length;
            if (overlaps)
                return std::nullopt;
        }
        entries.append(e);
    }
    return entries;
}

// Rounds header and name up to a multiple of 4. A name of 20 characters has 21 with its NUL: 11 +
// 21 = 32 stays 32, while one character more gives 36. Reading and writing both step by this
// length.
int attributeEntryLength(qsizetype nameLengthWithNul) {
    return int((attributeEntryHeaderSize + nameLengthWithNul + 3) & ~3);
}

// The caller must have made sure that finderInfoEnd is at least 120 and within the bytes, since
// the header is read without a further check. One bad entry rejects the whole block.
std::optional<QList<SidecarAttribute>> readAttributes(const QByteArray& b, qint64 finderInfoEnd) {
    if (readU32(b, attributeHeaderOffset) != attributeMagic)
        return std::nullopt;
    const qint64 totalSize = readU32(b, 92);
    const qint64 dataStart = readU32(b, 96);
    const int count = readU16(b, 118);
    // With the total inside the Finder Info entry, comparing against totalSize is enough to keep
    // the reads below within the bytes.
    if (totalSize > finderInfoEnd || dataStart < attributeHeaderEnd)
        return std::nullopt;
    QList<SidecarAttribute> attributes;
    qint64 at = attributeHeaderEnd;
    for (int i = 0; i < count; ++i) {
        // Tested before each entry is read, because the count comes from the file and may promise
        // more entries than there is room for.
        if (at + attributeEntryHeaderSize > totalSize)
            return std::nullopt;
        const qint64 valueOffset = readU32(b, at);
        const qint64 valueLength = readU32(b, at + 4);
        const quint16 flags = readU16(b, at + 8);
        const int nameLength = quint8(b.at(at + 10)); // counts the NUL
        const qint64 nameStart = at + attributeEntryHeaderSize;
        if (nameLength < 1 || nameStart + nameLength > totalSize)
            return std::nullopt;
        const QByteArray name = b.mid(nameStart, nameLength - 1);
        // The stored length has to agree with the NUL: one at the end and none earlier, or the
        // name would be shorter than its length says.
        if (b.at(nameStart + nameLength - 1) != '\0' || name.contains('\0'))
            return std::nullopt;
        if (valueOffset < dataStart || valueOffset + valueLength > totalSize)
            return std::nullopt;
        attributes.append({name, b.mid(valueOffset, valueLength), flags});
        at += attributeEntryLength(nameLength);
    }
    return attributes;
}

// Builds a fork with no resources: data and map both start at 256, the data length is 0 and the
// map length 30.
QByteArray emptyResourceFork() {
    QByteArray fork(emptyResourceForkSize, '\0');
    // The fork header and its copy at the start of the map.
    for (int at : {0, firstResource}) {
        writeU32(fork, at, firstResource);
        writeU32(fork, at + 4, firstResource);
        writeU32(fork, at + 8, 0);
        writeU32(fork, at + 12, nullMapLength);
    }
    std::copy_n(emptyResourceForkTag, sizeof emptyResourceForkTag - 1, fork.data() + 16);
    // Offsets counted from the start of the map. The type list at 28 is the two-byte count written
    // below, and the name list at 30 is the end of the map.
    writeU16(fork, firstResource + 24, nullMapLength - 2); // type list offset
    writeU16(fork, firstResource + 26, nullMapLength);     // name list offset
    writeU16(fork, firstResource + 28, 0xFFFF);            // no types
    return fork;
}

// Clearing the header first sets the data length and entry count to 0, and a data start of 120
// means that no entries come before the values. The bytes must already reach to 120.
void writeEmptyAttributeHeader(QByteArray& b, quint32 debugTag, quint32 totalSize) {
    std::fill(b.begin() + attributeHeaderOffset, b.begin() + attributeHeaderEnd, '\0');
    writeU32(b, attributeHeaderOffset, attributeMagic);
    writeU32(b, 88, debugTag);
    writeU32(b, 92, totalSize);
    writeU32(b, 96, attributeHeaderEnd);
}

// A sidecar without an attribute block gets one, as macOS adds it on the first attribute write:
// in place when the Finder Info entry has room, otherwise by moving the resource fork to the
// 4096-byte layout.
std::optional<QByteArray> addAttributeBlock(const AppleDouble& sidecar, quint32 debugTag) {
    const QByteArray& old = sidecar.bytes;
    const qint64 finderInfoEnd = qint64(sidecar.finderInfoOffset) + sidecar.finderInfoLength;
    // The entry has to reach to 120 to hold the header, which takes a length of at least 70 from
    // offset 50.
    if (finderInfoEnd >= attributeHeaderEnd) {
        QByteArray b = old;
        // Whatever followed the 32 bytes of Finder Info was not a valid block, so it is zeroed
        // before the header is written over it.
        std::fill(b.begin() + attributeFinderInfoOffset + finderInfoSize, b.begin() + finderInfoEnd, '\0');
        writeEmptyAttributeHeader(b, debugTag, quint32(finderInfoEnd));
        return b;
    }
    // The result is used without a test: the sidecar must come from parseAppleDouble, whose bytes
    // have passed this same reading.
    const auto entries = readEntries(old);
    // The new layout carries over the Finder Info and the resource fork alone, so an entry of any
    // other kind would be lost; such a sidecar is refused.
    const bool onlyResourceForkBeside =
        entries->size() == 1 || (entries->size() == 2 && entries->at(1).id == resourceForkId);
    if (!onlyResourceForkBeside)
        return std::nullopt;
    const QByteArray fork =
        entries->size() == 2 ? old.mid(entries->at(1).offset, entries->at(1).length) : QByteArray();
    QByteArray b = emptyAppleDouble(debugTag);
    std::copy_n(old.constData() + 8, 16, b.data() + 8);
    std::copy_n(old.constData() + attributeFinderInfoOffset, finderInfoSize,
                b.data() + attributeFinderInfoOffset);
    // Without recorded fork data the empty fork that emptyAppleDouble put in place stays.
    if (fork.isEmpty())
        return b;
    // Keep the recorded fork; the attribute area then reaches to the end of the first block.
    b.truncate(appleDoubleBlockSize - emptyResourceForkSize);
    // Cutting at 3810 drops the empty fork, and the 286 zeros bring the block back to 4096 bytes
    // as attribute space. A recorded fork of 1000 bytes then gives a sidecar of 5096.
    b.append(QByteArray(emptyResourceForkSize, '\0'));
    const quint32 areaEnd = appleDoubleBlockSize;
    // Entry 0 now has length 4096 - 50 = 4046, and entry 1 gets the new offset and length of the
    // fork. The total in the attribute header has to follow, or the added space would not count as
    // part of the area.
    writeU32(b, entryTableOffset + 8, areaEnd - attributeFinderInfoOffset);
    writeU32(b, entryTableOffset + entryDescriptorSize + 4, areaEnd);
    writeU32(b, entryTableOffset + entryDescriptorSize + 8, quint32(fork.size()));
    writeU32(b, 92, areaEnd);
    b.append(fork);
    return b;
}

// Lays the attribute entries and values out again, back to back from the end of the header,
// growing the area (and moving everything after it down) in 4096-byte steps when needed.
std::optional<QByteArray> rebuildAttributes(const AppleDouble& sidecar,
                                            const QList<SidecarAttribute>& attributes) {
    // Needs a sidecar with a valid attribute block, as the old total is read from its header.
    const QByteArray& old = sidecar.bytes;
    const qint64 finderInfoEnd = qint64(sidecar.finderInfoOffset) + sidecar.finderInfoLength;
    const qint64 oldTotal = readU32(old, 92);
    qint64 entriesLength = 0;
    qint64 dataLength = 0;
    for (const SidecarAttribute& a : attributes) {
        // The name length is stored in one byte and counts the NUL, so 254 characters is the
        // limit.
        if (a.name.size() > 254 || a.name.contains('\0'))
            return std::nullopt;
        entriesLength += attributeEntryLength(a.name.size() + 1);
        dataLength += a.value.size();
    }
    const qint64 dataStart = attributeHeaderEnd + entriesLength;
    const qint64 used = dataStart + dataLength;
    if (used > maxAttributeArea || attributes.size() > 0xFFFF)
        return std::nullopt;
    // Rounded up to whole steps: with an old total of 3810, 3811 used bytes grow the area by 4096
    // to 7906. It does not shrink; space freed by a removal becomes padding.
    const qint64 grow = used > oldTotal ? (used - oldTotal + appleDoubleBlockSize - 1) /
                                              appleDoubleBlockSize * appleDoubleBlockSize
                                        : 0;
    const qint64 newTotal = oldTotal + grow;

    // Takes the entry table and header over with their old numbers, which are corrected at the end
    // once the new sizes are in place.
    QByteArray b = old.left(attributeHeaderEnd);
    b.reserve(old.size() + grow);
    QByteArray data;
    // Moves on with each value appended to data, so every entry records where its value will stand
    // once data follows the entries.
    qint64 valueOffset = dataStart;
    for (const SidecarAttribute& a : attributes) {
        // The zero fill supplies both the NUL after the name and the padding.
        QByteArray entry(attributeEntryLength(a.name.size() + 1), '\0');
        writeU32(entry, 0, quint32(valueOffset));
        writeU32(entry, 4, quint32(a.value.size()));
        writeU16(entry, 8, a.flags);
        entry[10] = char(a.name.size() + 1);
        std::copy(a.name.begin(), a.name.end(), entry.begin() + attributeEntryHeaderSize);
        b.append(entry);
        data.append(a.value);
        valueOffset += a.value.size();
    }
    b.append(data);
    b.append(QByteArray(newTotal - used, '\0'));
    // The Finder Info entry may reach beyond the attribute total; those bytes are kept and move
    // down with the rest.
    b.append(old.mid(oldTotal, finderInfoEnd - oldTotal));
    b.append(old.mid(finderInfoEnd));

    writeU32(b, 92, quint32(newTotal));
    writeU32(b, 96, quint32(dataStart));
    writeU32(b, 100, quint32(dataLength));
    writeU16(b, 118, quint16(attributes.size()));
    const int entryCount = readU16(b, 24);
    for (int i = 0; i < entryCount; ++i) {
        const qint64 at = entryTableOffset + qint64(i) * entryDescriptorSize;
        // The growth happens inside the Finder Info entry, so that one gets longer and keeps its
        // offset, while the others keep their length and move.
        if (i == sidecar.finderInfoEntry)
            writeU32(b, at + 8, quint32(readU32(b, at + 8) + grow));
        else
            writeU32(b, at + 4, quint32(readU32(b, at + 4) + grow)); // every other entry lies after
    }
    return b;
}

} // namespace

// A broken entry table or a Finder Info under 32 bytes fails the whole parse, while a sidecar with
// no Finder Info at all is accepted. If several entries carry the Finder Info id, the first one
// counts.
std::optional<AppleDouble> parseAppleDouble(const QByteArray& bytes) {
    const auto entries = readEntries(bytes);
    if (!entries)
        return std::nullopt;
    AppleDouble sidecar;
    sidecar.bytes = bytes;
    for (int i = 0; i < entries->size(); ++i) {
        if (entries->at(i).id == finderInfoId) {
            sidecar.finderInfoEntry = i;
            sidecar.finderInfoOffset = entries->at(i).offset;
            sidecar.finderInfoLength = entries->at(i).length;
            break;
        }
    }
    if (sidecar.finderInfoEntry >= 0 && sidecar.finderInfoLength < finderInfoSize)
        return std::nullopt;
    const qint64 finderInfoEnd = qint64(sidecar.finderInfoOffset) + sidecar.finderInfoLength;
    // An attribute block is looked for only in this layout, and the last condition is what lets
    // readAttributes read the header.
    if (sidecar.finderInfoEntry == 0 && sidecar.finderInfoOffset == attributeFinderInfoOffset &&
        finderInfoEnd >= attributeHeaderEnd) {
        // If the block is rejected the flag stays false, and the next attribute write puts a new
        // block in its place.
        if (auto attributes = readAttributes(bytes, finderInfoEnd)) {
            sidecar.hasAttributeBlock = true;
            sidecar.attributes = std::move(*attributes);
        }
    }
    return sidecar;
}

int finderLabel(const AppleDouble& sidecar) {
    if (sidecar.finderInfoEntry < 0)
        return 0;
    // The label is in bits 1 to 3 of byte 9 of the Finder Info: 0x0C gives 6. The byte exists
    // because parsing demands at least 32.
    return (quint8(sidecar.bytes.at(sidecar.finderInfoOffset + 9)) & 0x0E) >> 1;
}

std::optional<QByteArray> withFinderLabel(const AppleDouble& sidecar, int labelNumber) {
    if (sidecar.finderInfoEntry < 0)
        return std::nullopt;
    QByteArray b = sidecar.bytes;
    const qint64 at = sidecar.finderInfoOffset + 9;
    // Clears the three bits and sets the new ones: 0x01 with label 6 becomes 0x0D. Numbers above 7
    // lose their higher bits, so 9 is stored as 1.
    b[at] = char((quint8(b.at(at)) & ~0x0E) | ((labelNumber & 7) << 1));
    return b;
}

// Gives the first match, compared byte for byte. The pointer leads into the sidecar's own list, so
// the sidecar must outlive it.
const SidecarAttribute* findAttribute(const AppleDouble& sidecar, const QByteArray& name) {
    for (const SidecarAttribute& a : sidecar.attributes) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

namespace {

// Does the edit without checking the outcome; withAttribute does that.
std::optional<QByteArray> rewrittenWithAttribute(const AppleDouble& sidecar, const QByteArray& name,
                                                 const std::optional<QByteArray>& value, quint32 debugTag) {
    // A Finder Info at 50 also limits the table to (50 - 26) / 12 = 2 entries, since no entry may
    // start inside the table.
    if (sidecar.finderInfoEntry != 0 || sidecar.finderInfoOffset != attributeFinderInfoOffset)
        return std::nullopt;
    QList<SidecarAttribute> attributes = sidecar.attributes;
    const auto existing = std::find_if(attributes.begin(), attributes.end(),
                                       [&](const SidecarAttribute& a) { return a.name == name; });
    // Removing an attribute that is not there returns the bytes as they are, and does not add an
    // attribute block for nothing.
    if (!value && existing == attributes.end())
        return sidecar.bytes;
    // Keeps the attribute's place in the list and its flags. A value of another length goes to the
    // end with flags 0.
    if (value && existing != attributes.end() && existing->value.size() == value->size()) {
        existing->value = *value;
    } else {
        if (existing != attributes.end())
            attributes.erase(existing);
        if (value)
            attributes.append({name, *value, 0});
    }

    if (sidecar.hasAttributeBlock)
        return rebuildAttributes(sidecar, attributes);
    const auto withBlock = addAttributeBlock(sidecar, debugTag);
    // Parsed again because rebuildAttributes takes the Finder Info's length from the sidecar, and
    // adding the block may have changed it.
    const auto reparsed = withBlock ? parseAppleDouble(*withBlock) : std::nullopt;
    if (!reparsed || !reparsed->hasAttributeBlock)
        return std::nullopt;
    return rebuildAttributes(*reparsed, attributes);
}

} // namespace

std::optional<QByteArray> withAttribute(const AppleDouble& sidecar, const QByteArray& name,
                                        const std::optional<QByteArray>& value, quint32 debugTag) {
    std::optional<QByteArray> bytes = rewrittenWithAttribute(sidecar, name, value, debugTag);
    // A crafted sidecar's other entries can lay it out so that the rewrite no longer reads back (an
    // entry of no known kind overlapping the Finder Info, say): such a sidecar is left as it is rather
    // than replaced by one that has lost its label and attributes.
    const std::optional<AppleDouble> reread = bytes ? parseAppleDouble(*bytes) : std::nullopt;
    const SidecarAttribute* written = reread ? findAttribute(*reread, name) : nullptr;
    // A set attribute must be found with its new value and a removed one must be gone. If a name
    // occurs twice, removing it takes out just the first; the second is then found here and the
    // result is nullopt.
    if (!reread || finderLabel(*reread) != finderLabel(sidecar) || bool(written) != bool(value) ||
        (written && written->value != *value))
        return std::nullopt;
    return bytes;
}

QByteArray emptyAppleDouble(quint32 debugTag) {
    // 4096 - 286 = 3810: the fork fills the end of the block. Between the header's end at 120 and
    // the fork, 3690 bytes are free for attributes before the area has to grow.
    const quint32 forkOffset = appleDoubleBlockSize - emptyResourceForkSize;
    QByteArray b(forkOffset, '\0');
    writeU32(b, 0, magicNumber);
    writeU32(b, 4, versionNumber);
    std::copy_n(filler, 16, b.data() + 8);
    writeU16(b, 24, 2);
    writeU32(b, 26, finderInfoId);
    writeU32(b, 30, attributeFinderInfoOffset);
    writeU32(b, 34, forkOffset - attributeFinderInfoOffset);
    writeU32(b, 38, resourceForkId);
    writeU32(b, 42, forkOffset);
    writeU32(b, 46, emptyResourceForkSize);
    writeEmptyAttributeHeader(b, debugTag, forkOffset);
    b.append(emptyResourceFork());
    return b;
}

} // namespace camdeck::platform
