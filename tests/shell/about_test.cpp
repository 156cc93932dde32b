// SPDX-License-Identifier: GPL-3.0-or-later
// About Camdeck: the version, the libraries with their licences, the map data's attribution.
#include "WindowFixture.h"
#include "shell/AboutDialog.h"
#include "shell/AboutLibraries.h"
#include "ui_MainWindow.h"

#include <QLabel>
#include <QTableWidget>

namespace camdeck {
namespace {

// Keeps the order of the notices, so comparing the result with a literal vector checks order and
// extra or absent entries at once.
std::vector<QString> names(const std::vector<LibraryNotice>& notices) {
    std::vector<QString> out;
    for (const auto& notice : notices)
        out.push_back(notice.name);
    return out;
}

// The paths are passed in, so the outcome here doesn't depend on which libraries the test process
// has loaded.
TEST(AboutLibraries, ListsTheEncodersAndProtobufOnlyWhenTheProgramLoadedThem) {
    const QStringList plain{"/usr/lib/x86_64-linux-gnu/libavcodec.so.59", "/usr/lib/libplist-2.0.so.3"};
    EXPECT_EQ(names(aboutLibraries(plain)),
              (std::vector<QString>{"Qt", "FFmpeg", "ICU", "libplist", "tz-lookup"}));

    // These paths are appended last, yet x264 and x265 are expected right after FFmpeg and
    // Protocol Buffers before tz-lookup: the list doesn't follow the order of the paths.
    const QStringList all = plain + QStringList{"/usr/lib/x86_64-linux-gnu/libx264.so.164",
                                                "/usr/lib/x86_64-linux-gnu/libx265.so.199",
                                                "/usr/lib/x86_64-linux-gnu/libprotobuf.so.32"};
    const auto notices = aboutLibraries(all);
    EXPECT_EQ(names(notices), (std::vector<QString>{"Qt", "FFmpeg", "x264", "x265", "ICU", "libplist",
                                                    "Protocol Buffers", "tz-lookup"}));
    // The version of a library found by path is its file name without the directory.
    EXPECT_EQ(notices[2].version, "libx264.so.164");
    EXPECT_EQ(notices[2].licence, "GNU GPL version 2 or later");
    EXPECT_EQ(notices[5].version, "libplist-2.0.so.3");
    EXPECT_EQ(notices[6].licence, "BSD 3-Clause License");
    // ICU and tz-lookup have no path in the input, but still need a version and a licence to show.
    for (const auto& notice : notices) {
        EXPECT_FALSE(notice.version.isEmpty()) << notice.name.toStdString();
        EXPECT_FALSE(notice.licence.isEmpty()) << notice.name.toStdString();
    }
    // Qt reports the version running now, which qVersion() gives, rather than a file name.
    EXPECT_EQ(notices[0].version, QString::fromLatin1(qVersion()));
}

using AboutTest = testing::WindowTest;

TEST_F(AboutTest, TheMenuItemOpensTheAboutWindow) {
    Application& app = launch();
    app.ui().actionAbout->trigger();
    AboutDialog* about = app.aboutDialog();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "About Camdeck");
    EXPECT_EQ(about->versionLabel()->text(), "Version " CAMDECK_VERSION);
    EXPECT_TRUE(about->licenceLabel()->text().contains("GPL-3.0-or-later"));

    QStringList listed;
    for (int row = 0; row < about->librariesTable()->rowCount(); ++row)
        listed << about->librariesTable()->item(row, 0)->text();
    // Checks only for presence, because the encoder rows vary with what this process has loaded.
    for (const char* library : {"Qt", "FFmpeg", "ICU", "libplist", "tz-lookup"})
        EXPECT_TRUE(listed.contains(library)) << library;
    // This program's FFmpeg brings its encoders along.
    EXPECT_EQ(listed.contains("x264"), !loadedSharedObjects().filter("libx264.so").isEmpty());

    EXPECT_TRUE(about->attributionLabel()->text().contains("© OpenStreetMap contributors"));
    // Emitting the signal stands in for a click; the fixture's openUrl records the address in
    // opened_ instead of starting a browser.
    emit about->attributionLabel()->linkActivated("https://www.openstreetmap.org/copyright");
    EXPECT_EQ(opened_, (QList<QUrl>{QUrl("https://www.openstreetmap.org/copyright")}));

    // The first dialog still exists here, so creating another under the window would make the
    // count 2.
    app.ui().actionAbout->trigger(); // once is enough
    EXPECT_EQ(app.window()->findChildren<AboutDialog*>().size(), 1);
}

} // namespace
} // namespace camdeck
