// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a Recent Clips video of an hour of newer-car footage (the cached busy minute files, linked
// under 60 minutes' names) into the playback session, as selecting its row does:
//   - the longest time the interface thread did not get back to its event loop, from the request until
//     every camera shows a picture;
//   - the time until every camera shows its first picture, and until the whole video is built;
//   - the same for a second load right after the first (a row switch), which must show the second video.
//   bench_video_load [CAMERAS=4] [MINUTES=60]
// Run it on all cores and pinned to two (taskset -c 0,1). Figures only.

#include "BenchFootage.h"
#include "NewerCarFootage.h"
#include "library/TableRow.h"
#include "playback/MultiCameraSession.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace camdeck;

namespace {

const QDateTime firstMinute(QDate(2026, 3, 1), QTime(9, 0, 0));

// A RecentClips folder of `minutes` minutes, each linking one of the cached minute files.
QString makeRecentClips(const QString& root, int cameras, int minutes, int firstMinuteOffset) {
    const QString folder = root + "/TeslaCam/RecentClips";
    QDir().mkpath(folder);
    for (int minute = 0; minute < minutes; ++minute) {
        const QString stamp =
            firstMinute.addSecs(60 * (minute + firstMinuteOffset)).toString("yyyy-MM-dd_HH-mm-ss");
        for (int camera = 0; camera < cameras; ++camera) {
            const std::filesystem::path source = bench::newerCarMinuteFile(camera, minute % 3);
            const std::filesystem::path target =
                (folder + "/" + stamp + "-" + bench::newerCarCameraName(camera) + ".mp4").toStdString();
            std::error_code error;
            std::filesystem::create_hard_link(source, target, error);
            if (error)
                std::filesystem::copy_file(source, target, error);
        }
    }
    return folder + "/" + firstMinute.addSecs(60 * firstMinuteOffset).toString("yyyy-MM-dd_HH-mm-ss");
}

TableRowPtr recentRow(const QString& url) {
    return std::make_shared<TableRow>(false, url, QStringLiteral("Recent"), firstMinute, true,
                                      QStringLiteral("Recent Clips"), QStringLiteral("Recent Clips"),
                                      nullptr);
}

bool everyCameraShows(const MultiCameraSession& session, int cameras) {
    int showing = 0;
    for (const Camera camera : realCameras) {
        const media::Player* player = session.player(camera);
        if (player && player->currentItem() && player->currentFrame().isValid() &&
            !player->currentFrame().image.isNull())
            ++showing;
    }
    return showing >= cameras;
}

struct LoadFigures {
    double longestBlock = 0; // ms
    double firstPictures = -1;
    double built = -1;
};

// Runs the event loop from `request` (which starts the load) until every camera shows a picture,
// watching how long each pass of the loop took.
LoadFigures measureLoad(MultiCameraSession& session, int cameras, const std::function<void()>& request) {
    LoadFigures figures;
    const double start = bench::wallSeconds();
    double last = start;
    QTimer beat; // the loop's heartbeat: a gap between beats is time the interface thread was held
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const double now = bench::wallSeconds();
        figures.longestBlock = std::max(figures.longestBlock, (now - last) * 1000);
        last = now;
    });
    beat.start();
    request();
    figures.longestBlock = std::max(figures.longestBlock, (bench::wallSeconds() - last) * 1000);
    last = bench::wallSeconds();
    while (bench::wallSeconds() - start < 30) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double now = bench::wallSeconds();
        figures.longestBlock = std::max(figures.longestBlock, (now - last) * 1000);
        if (figures.built < 0 && !session.isLoading() && session.videoLoaded())
            figures.built = (now - start) * 1000;
        if (figures.firstPictures < 0 && everyCameraShows(session, cameras))
            figures.firstPictures = (now - start) * 1000;
        if (figures.built >= 0 && figures.firstPictures >= 0)
            break;
    }
    return figures;
}

void print(const char* what, const LoadFigures& f) {
    std::printf("%s: longest interface block %.0f ms, first pictures %.0f ms, video built %.0f ms\n", what,
                f.longestBlock, f.firstPictures, f.built);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QGuiApplication app(argc, argv);
    const int cameras = std::clamp(argc > 1 ? std::atoi(argv[1]) : 4, 1, 6);
    const int minutes = std::max(1, argc > 2 ? std::atoi(argv[2]) : 60);
    QTemporaryDir root;
    const QString first = makeRecentClips(root.path() + "/a", cameras, minutes, 0);
    const QString second = makeRecentClips(root.path() + "/b", cameras, 3, 0);
    std::printf("%d newer-car cameras, %d minutes of Recent Clips\n", cameras, minutes);

    MultiCameraSession session;
    print("load", measureLoad(session, cameras, [&] {
              session.currentRow = recentRow(first);
              session.changePlayingVideo(true);
          }));
    // A row switch while the hour is still loading: the short video must win.
    session.unloadVideo();
    print("switch", measureLoad(session, cameras, [&] {
              session.currentRow = recentRow(first);
              session.changePlayingVideo(true);
              session.currentRow = recentRow(second);
              session.changePlayingVideo(true);
          }));
    std::printf("switch: shows a video of %.0f s (the second is %d minutes)\n",
                session.totalSeconds().value_or(0), 3);
    return 0;
}
