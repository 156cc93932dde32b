// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recordings the car encrypted (firmware 2026.20 and later, by default): it writes them under an
// "EncryptedClips" folder, and their keys are kept by the car's maker, so nothing here can play them.
// The scan lists no video for them and counts them, so the user learns why and how to record playable
// clips again.

#include "library/FileNameFormatters.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

namespace camdeck {

inline constexpr QLatin1StringView encryptedClipsFolderName("EncryptedClips");

// Whether the file is encrypted footage: a regular file of at least 8 bytes without the 'ftyp' box
// every MP4 file starts with (its type at byte 4). Empty and tiny files are damaged, not encrypted. A
// named pipe or a folder is never opened for reading.
bool isEncryptedClipFile(const QByteArray& nativePath);

// Whether a file name is one of the car's clips: it starts with a minute stamp, as camera files do.
bool hasClipName(QStringView name, const FileNameFormatters& formatters);

// What the user is told: how many clips were found encrypted and where the car's setting is.
QString encryptedClipsNotice(int count);

} // namespace camdeck
