// SPDX-License-Identifier: GPL-3.0-or-later
// A "._" sidecar a drive may hold, read as the labels and tags are read, and written back as setting a
// label or the tag list writes it. Whatever a write gives must read back as a sidecar holding what was
// written; the input is also tried as the tag list's property list itself.
#include "platform/AppleDouble.h"
#include "platform/UserTags.h"

#include <cstdint>

using namespace camdeck::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)decodeUserTags(bytes);
    const std::optional<AppleDouble> sidecar = parseAppleDouble(bytes);
    if (!sidecar)
        return 0;
    const int label = finderLabel(*sidecar);
    if (label < 0 || label > 7)
        __builtin_trap();
    if (const SidecarAttribute* tags = findAttribute(*sidecar, userTagsAttributeName))
        (void)decodeUserTags(tags->value);
    if (const std::optional<QByteArray> relabelled = withFinderLabel(*sidecar, (label + 1) % 8)) {
        const std::optional<AppleDouble> reread = parseAppleDouble(*relabelled);
        if (!reread || finderLabel(*reread) != (label + 1) % 8)
            __builtin_trap();
    }
    const QByteArray tagList = encodeUserTags({QStringLiteral("Red\n6"), QStringLiteral("Work")});
    if (const std::optional<QByteArray> tagged = withAttribute(*sidecar, userTagsAttributeName, tagList, 7)) {
        const std::optional<AppleDouble> reread = parseAppleDouble(*tagged);
        const SidecarAttribute* written = reread ? findAttribute(*reread, userTagsAttributeName) : nullptr;
        if (!written || written->value != tagList || finderLabel(*reread) != label)
            __builtin_trap();
        if (!withAttribute(*reread, userTagsAttributeName, std::nullopt, 7))
            __builtin_trap(); // what could be written can be taken out again
    }
    return 0;
}
