// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File steps that never follow a link: what lets a drive's own files be read, copied, replaced and
// removed without a link planted on it sending the step to some other file of the computer. Each looks
// at the item itself (lstat, O_NOFOLLOW); a new file is always made new (O_EXCL), never opened over
// whatever is there.

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace camdeck::platform {

// The item at `path` itself is a regular file / a directory (a link to one is neither).
bool isRegularFile(const QString& path);
bool isRealDirectory(const QString& path);
// Something is at `path`, a dangling link included.
bool itemExists(const QString& path);

// The bytes of the regular file at `path`, when it is not a link and holds at most `maxBytes`; a larger
// file is refused unread. A named pipe is refused without waiting for a writer. None, with why in
// `error`, otherwise.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error = nullptr);

// Creates `path` as a new file (never through a link, never over an existing item), writes `bytes` and
// syncs them. A file left half written is removed. On failure errno tells why (EEXIST: something is
// there already).
bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error = nullptr, mode_t mode = 0666);

// Makes an empty new file at `path`, for a writer that opens it by name afterwards: whatever that writer
// opens is this file, not the target of a link left there.
bool createNewFile(const QString& path, QString* error = nullptr);

// Removes the file at `path` when it is a regular file or a link (the link itself); a folder is left.
// True when nothing is left under that name.
bool removeFile(const QString& path);

// Both are regular files (links not followed) with the same bytes.
bool haveSameContents(const QString& first, const QString& second);

} // namespace camdeck::platform
