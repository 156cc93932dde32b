// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Finder's tag list: the extended attribute that holds a binary property list whose root is an
// array of strings "Name\nN" (N the tag's colour 0..7; the newline and N may be missing).

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace camdeck::platform {

inline constexpr char userTagsAttributeName[] = "com.apple.metadata:_kMDItemUserTags";

// The strings of the array, in order; entries that are not strings are skipped. nullopt when the
// bytes are not a binary property list with an array at its root.
std::optional<QStringList> decodeUserTags(const QByteArray& bplist);

QByteArray encodeUserTags(const QStringList& entries);

} // namespace camdeck::platform
