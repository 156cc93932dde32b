// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File label numbers and tags of files and folders, kept in AppleDouble sidecars ("._" + name)
// beside the item, as macOS does on FAT and exFAT drives. A flag set here shows on a Mac and the
// other way round, on every file system.

#include <QString>
#include <QStringList>
#include <optional>

namespace camdeck::platform {

struct FileMetadata {
    int labelNumber = 0; // 0 none, 1 grey ... 7 orange
    QStringList tags;    // raw entries as stored: "Name" or "Name\nN"
};

// The name part of a raw tag entry ("Name\nN" -> "Name").
QString tagName(const QString& entry);
QStringList tagNames(const QStringList& entries);

// The sidecar path of an item: "._" + name in the item's folder.
QString sidecarPath(const QString& itemPath);

// Label and tags of an existing item; an item without a readable sidecar has label 0 and no tags.
// Fails (nullopt, with *error set) only when the item itself does not exist.
std::optional<FileMetadata> readFileMetadata(const QString& itemPath, QString* error = nullptr);

// Writes change only what they name and keep every other byte of the sidecar. Writing the default
// (label 0, no tags) to an item without a sidecar creates none. Sidecars are written atomically.
bool writeLabelNumber(const QString& itemPath, int labelNumber, QString* error = nullptr);
bool writeTags(const QString& itemPath, const QStringList& entries, QString* error = nullptr);

// Moving or deleting an item carries its sidecar with it.
bool moveItem(const QString& from, const QString& to, QString* error = nullptr);
bool removeItem(const QString& itemPath, QString* error = nullptr); // files and whole folders

} // namespace camdeck::platform
