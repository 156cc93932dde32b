// SPDX-License-Identifier: GPL-3.0-or-later
#include "make-footage/SampleFootage.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace camdeck::footage {
namespace {

// Text without an offset is read as local time. Malformed text gives an invalid QDateTime, and
// nothing here checks for it, so the stamps passed in must be full ISO dates.
QDateTime at(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// Only the last minute takes the given length, the others keep the recipe's 60 s default: 2
// minutes with 30.0 make a recording of 90 s.
RecordingRecipe recording(const char* start, int minutes, double lastMinuteSeconds, bool flagged = false) {
    RecordingRecipe recipe;
    recipe.start = at(start);
    recipe.minutes = minutes;
    recipe.lastMinuteSeconds = lastMinuteSeconds;
    recipe.flagged = flagged;
    return recipe;
}

// The car saves the minutes before the moment of the event, so the moment lies near the end.
EventRecipe event(EventKind kind, RecordingRecipe recording, const char* city, const char* lat,
                  const char* lon, const char* reason) {
    EventRecipe recipe;
    recipe.kind = kind;
    // This counts every minute before the last as 60 s. For the Springfield drive it gives 60 * 1
    // + 30 = 90 s, so the timestamp lies 82 s after the start: 12:03:27 becomes 12:04:49.
    const double seconds = 60.0 * (recording.minutes - 1) + recording.lastMinuteSeconds;
    EventJson json;
    json.timestamp =
        recording.start.addSecs(qint64(seconds) - 8).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    json.city = QString::fromUtf8(city);
    json.est_lat = QString::fromLatin1(lat);
    json.est_lon = QString::fromLatin1(lon);
    json.reason = QString::fromLatin1(reason);
    json.camera = QStringLiteral("0");
    // The move has to follow the reads of start, minutes and lastMinuteSeconds above.
    recipe.recording = std::move(recording);
    recipe.json = std::move(json);
    return recipe;
}

} // namespace

TreeRecipe sampleTreeRecipe(const QString& root) {
    TreeRecipe recipe;
    recipe.root = root;
    recipe.width = 384;
    recipe.height = 288;
    recipe.recent = {recording("2024-05-11T09:14:00", 2, 60.0),
                     recording("2024-05-11T17:40:00", 1, 42.0, true),
                     recording("2024-05-12T08:05:00", 3, 35.0)};
    // The Springfield event is a drive whose files carry the car's telemetry.
    RecordingRecipe drive = recording("2024-05-11T12:03:27", 2, 30.0, true);
    drive.telemetry = DriveTelemetryRecipe{};
    recipe.events = {
        event(EventKind::saved, std::move(drive), "Springfield", "37.7749", "-122.4194",
              "user_interaction_dashcam_icon_tapped"),
        event(EventKind::saved, recording("2024-05-12T10:21:09", 1, 50.0), "Santa Cruz", "36.9741",
              "-122.0308", "user_interaction_honk"),
        event(EventKind::sentry, recording("2024-05-12T02:47:33", 2, 10.0), "San José", "37.3382",
              "-121.8863", "sentry_aware_object_detection"),
    };
    return recipe;
}

TreeRecipe sixCameraSampleRecipe(const QString& root) {
    TreeRecipe recipe = sampleTreeRecipe(root);
    // Both recipes build into the same root, so recordings kept here would be encoded a second
    // time and listed twice in the merged result.
    recipe.recent.clear();
    EventRecipe six = event(EventKind::saved, recording("2024-05-13T16:45:12", 1, 40.0), "Monterey",
                            "36.6002", "-121.8947", "user_interaction_dashcam_panel_save");
    six.recording.pillarCameras = true;
    recipe.events = {six};
    return recipe;
}

// An empty list means failure. Files finished before the failing one stay on disk.
QStringList writeEncryptedClips(const QString& teslaCam) {
    const QString folder = teslaCam + QStringLiteral("/EncryptedClips/RecentClips");
    if (!QDir().mkpath(folder))
        return {};
    // The same bytes at every run: a sealed container whose type field is not 'ftyp'.
    QRandomGenerator random(2026);
    QStringList files;
    for (const QString& camera : allCameraNames()) {
        // Left uninitialized because the loop below sets every byte.
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        // An MP4 starts with a four-byte size followed by a four-byte type. Replacing four bytes
        // with four keeps the length at 65536.
        bytes.replace(4, 4, "encr");
        const QString path =
            folder + QStringLiteral("/2026-07-01_08-30-00-") + camera + QStringLiteral(".mp4");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return {};
        files << path;
    }
    return files;
}

// Runs three steps into one TeslaCam folder and stops at the first that fails. The encrypted clips
// come last because they need the path the first build worked out.
TreeResult buildSampleFolder(const QString& root) {
    TreeResult result = buildTeslaCamTree(sampleTreeRecipe(root));
    if (!result.ok)
        return result;
    const TreeResult six = buildTeslaCamTree(sixCameraSampleRecipe(root));
    if (!six.ok)
        return six;
    const QStringList encrypted = writeEncryptedClips(result.teslaCam);
    if (encrypted.isEmpty()) {
        result.ok = false;
        result.error = QStringLiteral("cannot write the encrypted clips in ") + result.teslaCam;
        return result;
    }
    result.files << six.files << encrypted;
    // Each list was sorted only within itself, so the joined one is sorted again. The event
    // folders stay in build order, with the six-camera event last.
    result.files.sort();
    result.eventFolders << six.eventFolders;
    return result;
}

} // namespace camdeck::footage
