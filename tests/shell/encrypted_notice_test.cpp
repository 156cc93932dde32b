// SPDX-License-Identifier: GPL-3.0-or-later
// The window tells how many encrypted clips a folder holds, in a bar above the list that can be
// closed, and lists no video for them.
#include "WindowFixture.h"
#include "shell/NoticeBar.h"

#include <QToolButton>

namespace camdeck {
namespace {

class EncryptedNoticeTest : public testing::WindowTest {};

TEST_F(EncryptedNoticeTest, ABarAboveTheListCountsTheEncryptedClipsAndCanBeClosed) {
    QTemporaryDir dir;
    footage::TreeRecipe recipe;
    recipe.root = dir.path();
    recipe.width = 64;
    recipe.height = 48;
    recipe.framesPerSecond = 10;
    footage::RecordingRecipe recent;
    recent.start = QDateTime(QDate(2026, 7, 1), QTime(7, 0));
    recent.lastMinuteSeconds = 1;
    recipe.recent = {recent};
    const footage::TreeResult tree = footage::buildTeslaCamTree(recipe);
    ASSERT_TRUE(tree.ok) << tree.error.toStdString();
    ASSERT_EQ(footage::writeEncryptedClips(tree.teslaCam).size(), 4);

    Application& app = launch();
    app.loadFolder(tree.teslaCam);
    NoticeBar& bar = app.noticeBar();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_TRUE(bar.text().startsWith("4 encrypted clips were found")) << bar.text().toStdString();
    EXPECT_TRUE(bar.text().contains("Controls > Safety > Encrypt Dashcam Recordings"));
    EXPECT_EQ(list().content().size(), 1u); // the one playable video
    // Above the list, in the list's column.
    EXPECT_LT(bar.mapTo(app.window(), QPoint(0, 0)).y(), table().mapTo(app.window(), QPoint(0, 0)).y());

    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(bar.isVisible());
    // Loading the folder again tells again; a folder without encrypted clips shows no bar.
    app.loadFolder(tree.teslaCam);
    EXPECT_TRUE(bar.isVisible());
    app.loadFolder(tree.teslaCam + "/RecentClips");
    EXPECT_FALSE(bar.isVisible());
}

} // namespace
} // namespace camdeck
