// SPDX-License-Identifier: GPL-3.0-or-later
// An in-place re-encode of a newer car's event brings back all six camera files, the pillar cameras'
// too, and keeps every recorded file in the originals folder.
#include "FootageFixture.h"
#include "transcoding/TranscodeController.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

TEST(SixCameraTranscode, AnInPlaceReencodeBringsBackAllSixCameraFiles) {
    QTemporaryDir dir;
    const QStringList sixCameras = testing::fourCameras + QStringList{"left_pillar", "right_pillar"};
    const QString event = testing::makeEvent(dir.path(), "2024-05-01_12-34-56", 1, sixCameras, 0.5);
    const auto recorded = testing::checksums(event);

    std::vector<TranscodeBatchResult> results;
    TranscodeCallbacks callbacks;
    callbacks.batchEnded = [&results](const TranscodeBatchResult& result) { results.push_back(result); };
    TranscodeController controller(callbacks);
    controller.transcodeCurrentVideo(TableRow(false, event, {}, {}, false, {}, "Saved Clips", nullptr), 2.5f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, 60000));

    EXPECT_EQ(results.front().failedJobs, 0);
    EXPECT_EQ(controller.totalTranscodeCount(), 6);
    EXPECT_EQ(testing::checksums(event + "-original"), recorded);
    const auto reencoded = testing::checksums(event);
    ASSERT_EQ(reencoded.size(), recorded.size());
    for (const QString& camera : sixCameras) {
        const QString name = "2024-05-01_12-34-56-" + camera + ".mp4";
        ASSERT_TRUE(reencoded.count(name)) << name.toStdString();
        EXPECT_EQ(testing::probe(event + "/" + name).codec, "hevc") << name.toStdString();
    }
}

} // namespace
} // namespace camdeck
