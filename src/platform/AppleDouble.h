// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The AppleDouble container ("._" sidecar files) macOS keeps beside files on FAT and exFAT drives:
// reading it with the checks macOS makes, the colour label inside its Finder Info, and the extended
// attributes macOS stores after the Finder Info. Pure functions over bytes; no file access here.

#include <QByteArray>
#include <QList>
#include <optional>

namespace camdeck::platform {

struct SidecarAttribute {
    QByteArray name; // without the terminating NUL
    QByteArray value;
    quint16 flags = 0;
};

// A sidecar that passed every check. Offsets are from the start of `bytes`.
struct AppleDouble {
    QByteArray bytes;
    int finderInfoEntry = -1; // index of the Finder Info entry, -1 when there is none
    quint32 finderInfoOffset = 0;
    quint32 finderInfoLength = 0;
    bool hasAttributeBlock = false; // a valid "ATTR" block follows the Finder Info
    QList<SidecarAttribute> attributes;
};

// Size of the sidecar macOS creates, and the step in which it grows.
inline constexpr int appleDoubleBlockSize = 4096;

// nullopt when the bytes are not a sidecar macOS would accept. An attribute block that fails its
// checks leaves the sidecar valid but without attributes, as macOS treats it.
std::optional<AppleDouble> parseAppleDouble(const QByteArray& bytes);

// The label number 0..7 in the Finder Info flags; 0 without Finder Info.
int finderLabel(const AppleDouble& sidecar);

// The sidecar with only the three label bits changed; nullopt when it has no Finder Info.
std::optional<QByteArray> withFinderLabel(const AppleDouble& sidecar, int labelNumber);

const SidecarAttribute* findAttribute(const AppleDouble& sidecar, const QByteArray& name);

// The sidecar with one attribute set (or removed, for nullopt), every other attribute, the Finder
// Info and the resource fork kept. A value of the same length replaces the old one in place; any
// other value goes after the remaining attributes, as macOS does. The attribute area grows in
// 4096-byte steps, moving the resource fork down. nullopt when the layout cannot hold attributes or
// they would not fit in the 64 KiB macOS allows, or when the result would not read back as the
// sidecar with that attribute and the same label.
std::optional<QByteArray> withAttribute(const AppleDouble& sidecar, const QByteArray& name,
                                        const std::optional<QByteArray>& value, quint32 debugTag);

// The 4096-byte sidecar macOS creates for an item: empty Finder Info, no attributes, the empty
// resource fork. macOS puts the item's inode number in `debugTag`.
QByteArray emptyAppleDouble(quint32 debugTag);

} // namespace camdeck::platform
