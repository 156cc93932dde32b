// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The libraries Camdeck is built on, with their versions and licences, for the About window.

#include <QString>
#include <QStringList>
#include <vector>

namespace camdeck {

struct LibraryNotice {
    QString name;
    QString version; // as the library reports it, else the file the program loaded
    QString licence;
    QString role; // what Camdeck uses it for
};

// Qt, FFmpeg, ICU and libplist always (the program is linked with them); x264, x265 and protobuf
// when one of `loadedFiles` is theirs (the encoders come in through FFmpeg, protobuf with the
// telemetry reader, so only the running program knows).
std::vector<LibraryNotice> aboutLibraries(const QStringList& loadedFiles);

// The shared objects of the running program, by path.
QStringList loadedSharedObjects();

// The map data's attribution, as the map shows it.
inline constexpr auto mapDataAttribution = "© OpenStreetMap contributors";

} // namespace camdeck
