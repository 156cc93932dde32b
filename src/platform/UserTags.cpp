// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserTags.h"

#include <memory>
#include <plist/plist.h>

namespace camdeck::platform {
namespace {

// Converts between a list of tag strings and the bytes of a binary property list, using libplist.
// Decoding checks header and size, parses, then copies the strings out; encoding builds an array
// node and serialises it. The deleters release nodes and output buffer, which have different free
// functions, on every return path.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHolder = std::unique_ptr<void, PlistFree>;

struct PlistBinFree {
    void operator()(char* bytes) const { plist_to_bin_free(bytes); }
};

constexpr char binaryPlistMagic[] = "bplist00";
// The shortest input accepted is 8 + 32 = 40 bytes; sizeof counts the terminating zero, hence the
// - 1 in the check.
constexpr int binaryPlistTrailerSize = 32;

} // namespace

std::optional<QStringList> decodeUserTags(const QByteArray& bplist) {
    // The parser only ever sees what looks like a binary list with room for its trailer.
    if (!bplist.startsWith(binaryPlistMagic) ||
        bplist.size() < qsizetype(sizeof binaryPlistMagic - 1) + binaryPlistTrailerSize)
        return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_bin(bplist.constData(), uint32_t(bplist.size()), &parsed);
    // Owns the whole tree: the items and text pointers fetched below belong to it and must not be
    // freed separately.
    const PlistHolder root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_ARRAY)
        return std::nullopt;
    QStringList entries;
    const uint32_t count = plist_array_get_size(root.get());
    for (uint32_t i = 0; i < count; ++i) {
        plist_t item = plist_array_get_item(root.get(), i);
        if (!item || plist_get_node_type(item) != PLIST_STRING)
            continue;
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(item, &length);
        if (text)
            entries.append(QString::fromUtf8(text, qsizetype(length)));
    }
    return entries;
}

QByteArray encodeUserTags(const QStringList& entries) {
    const PlistHolder root(plist_new_array());
    for (const QString& entry : entries)
        plist_array_append_item(root.get(), plist_new_string(entry.toUtf8().constData()));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    // The return copies the bytes before holder frees them; a null buffer gives an empty array.
    const std::unique_ptr<char, PlistBinFree> holder(bytes);
    return bytes ? QByteArray(bytes, qsizetype(length)) : QByteArray();
}

} // namespace camdeck::platform
