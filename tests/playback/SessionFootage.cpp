// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionFootage.h"

#include "make-footage/CameraFile.h"
#include "make-footage/TeslaCamTree.h"
#include "playback/MultiCameraSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck::testing {

namespace {

// Created on the first call and shared by the whole run; the folder is removed when the static
// object is destroyed at exit.
QTemporaryDir& footageRoot() {
    static QTemporaryDir dir;
    return dir;
}

} // namespace

QDateTime eventStart() {
    return QDateTime(QDate(2021, 5, 1), QTime(10, 14, 30));
}

// Front, left and right are always present; only the back camera can be left out.
MinuteLengths allCameras(double seconds, bool withBack) {
    MinuteLengths lengths{
        {footage::kFrontCamera, seconds}, {footage::kLeftCamera, seconds}, {footage::kRightCamera, seconds}};
    if (withBack)
        lengths[footage::kBackCamera] = seconds;
    return lengths;
}

// Builds on allCameras() with its default, so the back camera is included.
MinuteLengths sixCameras(double seconds) {
    MinuteLengths lengths = allCameras(seconds);
    lengths[footage::kLeftPillarCamera] = seconds;
    lengths[footage::kRightPillarCamera] = seconds;
    return lengths;
}

// The name is the key to the files on disk: once its folder exists, minutes, width and height are
// ignored and the first recipe stays. Tests that share a name must therefore ask for the same
// footage. An empty list of minutes gives a folder without camera files.
TableRowPtr eventRow(const QString& name, const std::vector<MinuteLengths>& minutes,
                     std::optional<QDateTime> eventTime, int width, int height) {
    const QString folder = footageRoot().path() + "/" + name + "/" +
                           footage::stampText(eventStart(), footage::StampStyle::seconds);
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        for (std::size_t i = 0; i < minutes.size(); ++i) {
            // Minutes are stamped 60 s apart however short their files are: entry 1 starts at
            // 10:15:30 even if entry 0 lasts 3 s.
            const QDateTime start = eventStart().addSecs(60 * qint64(i));
            for (const auto& [camera, seconds] : minutes[i]) {
                footage::CameraFileRecipe recipe;
                recipe.width = width;
                recipe.height = height;
                recipe.durationSeconds = seconds;
                recipe.cameraName = camera;
                // Each minute has its own block of a thousand indexes, so a picture's index tells
                // which minute it came from.
                recipe.firstFrameIndex = 1000 * qint64(i);
                const auto path =
                    footage::cameraFilePath(folder, start, footage::StampStyle::seconds, camera);
                const auto result = footage::writeCameraFile(path, recipe);
                // A failed write is reported but the row is still returned, and the folder left
                // behind keeps later calls from writing again.
                EXPECT_TRUE(result.ok) << result.error.toStdString();
            }
        }
    }
    std::shared_ptr<const SentryEvent> event;
    // Without an event time the pointer stays null and the row has no event metadata.
    if (eventTime)
        event = std::make_shared<SentryEvent>(*eventTime, "Berlin", 52.5, 13.4, "user_interaction_dashcam");
    const QDateTime rowDate = eventStart(); // the folder's stamp
    return std::make_shared<TableRow>(false, folder, name, rowDate, false, "Berlin", "Saved Clips", event);
}

bool loadVideo(MultiCameraSession& session, bool fromStart) {
    // When the session refuses the row there is nothing to wait for, so the wait is skipped.
    return session.changePlayingVideo(fromStart) && waitUntil([&] { return !session.isLoading(); });
}

} // namespace camdeck::testing
