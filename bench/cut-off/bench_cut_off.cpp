// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a camera file cut off before its index whose media data is nothing but tiny pictures (one
// two-byte slice each, the least a picture can be), as a crafted drive may hold: the time of a full
// open and of an open for timing, and the peak resident memory of the process. With "units", the
// media data is tiny SEI units with one slice at the end: one picture, and a walk over every unit.
//   bench_cut_off [MEGABYTES=60] [pictures|units]
// Figures only.

#include "make-footage/CameraFile.h"
#include "media/Asset.h"
#include "media/Mp4Boxes.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>

using namespace camdeck;

namespace {

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// ftyp, then a media data box "to the end" of `bytes` of pictures: 4-byte length 2, a non-IDR slice
// header byte and a first-macroblock-0 byte.
void writeTinyUnits(const std::string& path, std::uint64_t bytes, bool pictures) {
    std::ofstream out(path, std::ios::binary);
    out << media::makeBox("ftyp", std::string("isom\0\0\2\0isomavc1", 16));
    std::string header;
    media::appendU32(header, 0);
    out << header << "mdat";
    std::string block;
    for (int i = 0; i < 1 << 16; ++i) {
        block += pictures ? std::string("\0\0\0\2\x41\x80", 6) : std::string("\0\0\0\2\x06\x80", 6);
    }
    for (std::uint64_t written = 0; written < bytes; written += block.size()) {
        out << block;
    }
    out << std::string("\0\0\0\2\x41\x80", 6);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the lending file's text needs fonts, not a screen
    QGuiApplication app(argc, argv);
    const std::uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 60;
    const bool pictures = argc <= 2 || std::string(argv[2]) != "units";
    QTemporaryDir dir;
    const QString lender = dir.filePath("lender.mp4");
    footage::CameraFileRecipe recipe;
    recipe.width = 320;
    recipe.height = 240;
    recipe.durationSeconds = 2;
    if (!footage::writeCameraFile(lender, recipe).ok) {
        std::fprintf(stderr, "cannot write the lending file\n");
        return 1;
    }
    const std::string cut = dir.filePath("cut.mp4").toStdString();
    writeTinyUnits(cut, megabytes << 20, pictures);
    std::printf("cut-off file of %llu MB of 6-byte %s, before opening: %ld MB resident\n",
                static_cast<unsigned long long>(megabytes), pictures ? "pictures" : "SEI units",
                peakResidentMegabytes());
    for (const bool probe : {false, true}) {
        const double start = seconds();
        const media::Asset asset = probe ? media::Asset::open(cut, lender.toStdString())
                                         : media::Asset::openForTiming(cut, lender.toStdString());
        const double took = seconds() - start;
        const long long frames = asset.isReadable() ? asset.videoTracks().front().frameCount : -1;
        std::printf("%s: %.2f s, readable %s, %lld frames, peak %ld MB resident\n",
                    probe ? "open" : "open for timing", took, asset.isReadable() ? "yes" : "no", frames,
                    peakResidentMegabytes());
    }
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    return 0;
}
