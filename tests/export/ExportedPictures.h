// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs an export of a composed movie through the media layer's export session and reads its pictures
// back, for the tests that check what each tile of each output picture shows.

#include "export/ExportComposition.h"
#include "media/AssetReader.h"
#include "media/ExportSession.h"

#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>

namespace camdeck::testing {

// Exports `movie` at 1280 x 960 (tiles of 640 x 480) into `out`, cut as `chunking` says and with
// `overlay` drawn, then hands every decoded output picture to `visit`, in order.
inline void exportAndReadPictures(ExportMovie movie, const std::string& out, media::ExportChunking chunking,
                                  media::FrameOverlay overlay,
                                  const std::function<void(const AVFrame&)>& visit) {
    media::ExportSession session(std::move(*movie.composition), "1280x960");
    session.setVideoComposition(movie.videoComposition);
    session.setChunking(chunking);
    if (overlay)
        session.setFrameOverlay(std::move(overlay));
    session.setOutputPath(out);
    std::promise<void> done;
    session.exportAsynchronously([&] { done.set_value(); });
    done.get_future().wait();
    EXPECT_EQ(session.status(), media::ExportSessionStatus::completed) << session.error();
    const media::Asset asset = media::Asset::open(out);
    ASSERT_FALSE(asset.videoTracks().empty());
    media::AssetReader reader(asset, asset.videoTracks().front().trackID);
    ASSERT_TRUE(reader.startReading());
    while (auto frame = reader.copyNextFrame())
        visit(*frame->picture);
}

} // namespace camdeck::testing
