// SPDX-License-Identifier: GPL-3.0-or-later
// Ten thumbnails (at most 640 x 480) of a 10-minute front-camera composition, at the times the
// scrubber asks for (0.1 s, then every tenth of the length): the time until the last one arrives on
// the GUI thread, for a fresh generator (cold: files opened on demand) and a second time (warm caches).

#include "BenchFootage.h"
#include "media/ImageGenerator.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

using namespace camdeck;

namespace {

double timeThumbnails(const media::Composition& composition, int* delivered) {
    const double length = composition.duration().seconds();
    std::vector<media::MediaTime> times;
    for (double t = 0.1; t < length; t += length / 10) {
        times.push_back(media::MediaTime::fromSeconds(t, 10000));
    }
    const double start = bench::wallSeconds();
    media::ImageGenerator generator(composition);
    generator.setMaximumSize({640, 480});
    std::size_t answered = 0;
    *delivered = 0;
    generator.generateImagesAsynchronously(times, [&](const media::GeneratedImage& result) {
        ++answered;
        *delivered += result.image.isNull() ? 0 : 1;
    });
    while (answered < times.size()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return bench::wallSeconds() - start;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const media::Composition composition = bench::cameraComposition(0, 10);
    int first = 0;
    int second = 0;
    const double cold = timeThumbnails(composition, &first);
    const double warm = timeThumbnails(composition, &second);
    std::printf("ten thumbnails of a %.0f s composition of 1280x960 minute files, at most 640x480\n",
                composition.duration().seconds());
    std::printf("  first run:  %d images, last delivered after %.3f s\n", first, cold);
    std::printf("  second run: %d images, last delivered after %.3f s\n", second, warm);
    return 0;
}
