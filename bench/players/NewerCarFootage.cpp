// SPDX-License-Identifier: GPL-3.0-or-later
#include "NewerCarFootage.h"

#include "BenchFootage.h"
#include "make-footage/FootageMaker.h"
#include "media/Asset.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace camdeck::bench {

namespace {

// The position is the camera number, and the string becomes part of the cached file's name, so
// reordering or renaming entries changes which cached file a camera gets.
const char* const names[] = {"front", "left_repeater", "right_repeater",
                             "back",  "left_pillar",   "right_pillar"};

} // namespace

QString newerCarCameraName(int camera) {
    return names[camera % 6];
}

std::string newerCarMinuteFile(int camera, int minute) {
    // Named for the car's rates (9 and 4 Mbit/s): files cached under the earlier name were coded at twice
    // that.
    const QString name = QString("newer-car-rate-minute%1-%2.mp4").arg(minute).arg(names[camera % 6]);
    const QString path = QDir(footageFolder()).filePath(name);
    // A cached file that exists but does not open as readable is written again at the same path.
    if (!QFileInfo(path).exists() || !media::Asset::open(path.toStdString()).isReadable()) {
        std::fprintf(stderr, "making %s ...\n", qPrintable(path));
        footage::CameraFileRecipe recipe;
        recipe.width = camera == 0 ? 2896 : 1448;
        recipe.height = camera == 0 ? 1876 : 938;
        recipe.durationSeconds = 60.0;
        recipe.cameraName = names[camera % 6];
        recipe.busy = true;
        // A minute holds 60 x 36 = 2160 frames, below the 2200 codes set aside for it, so minutes
        // never share a code: minute 1 runs from 2200 to 4359.
        recipe.firstFrameIndex = static_cast<std::int64_t>(minute) * framesPerMinuteCode;
        const footage::CameraFileResult result = footage::writeCameraFile(path, recipe);
        if (!result.ok) {
            std::fprintf(stderr, "could not make %s: %s\n", qPrintable(path), qPrintable(result.error));
            std::exit(1);
        }
    }
    return path.toStdString();
}

void makeNewerCarFootage(int cameras, int minutes) {
    std::vector<std::thread> makers;
    // Each thread writes only its own camera's files, so no lock is taken; this holds for up to 6
    // cameras, as the names repeat after that.
    for (int camera = 0; camera < cameras; ++camera)
        makers.emplace_back([camera, minutes] {
            for (int minute = 0; minute < minutes; ++minute)
                (void)newerCarMinuteFile(camera, minute);
        });
    // Destroying a thread that is still joinable would terminate the program.
    for (std::thread& maker : makers)
        maker.join();
}

media::Composition newerCarComposition(int camera, int minutes) {
    media::Composition composition;
    media::CompositionTrack& track = *composition.addMutableTrack();
    // Each minute goes in at the track's current end, so the next one starts where the file before
    // really stopped, even if that is not exactly 60 s.
    for (int minute = 0; minute < minutes; ++minute) {
        const media::Asset asset = media::Asset::open(newerCarMinuteFile(camera, minute));
        const media::AssetTrack& source = asset.videoTracks().front();
        (void)track.insertTimeRange({media::MediaTime::zero(), asset.duration()}, asset, source.trackID,
                                    track.timeRange().end());
    }
    return composition;
}

} // namespace camdeck::bench
