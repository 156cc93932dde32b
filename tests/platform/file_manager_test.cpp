// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace camdeck::platform;

namespace {

// Without a session bus the reveal goes straight to its fallback.
class NoSessionBus : public ::testing::Test {
protected:
    void SetUp() override { qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"); }
};

// Records which of the two possible ends a reveal reached: folders handed to the opener, in call
// order, or the report that there is no file manager.
struct Outcome {
    QList<QUrl> opened;
    bool noFileManager = false;
};

// Runs a reveal with recording callbacks in place of the desktop. They hold references to the
// local outcome, which is returned straight after the call, so they have to run before
// revealInFileManager returns.
Outcome reveal(const QStringList& items, const QString& desktopOpener) {
    Outcome outcome;
    RevealOptions options;
    options.openFolder = [&](const QUrl& url) { outcome.opened << url; };
    options.noFileManager = [&] { outcome.noFileManager = true; };
    // Answers at once, unlike the real query, which needs the event loop.
    options.folderOpener = [desktopOpener](auto answer) { answer(desktopOpener); };
    revealInFileManager(items, options);
    return outcome;
}

} // namespace

TEST(FileManager, OnlyAnOpenerOtherThanCamdeckCanShowFolders) {
    // White space around the id is ignored, so a line ending in a newline compares like the bare
    // id. An empty id means that no opener is set, which is as unusable as Camdeck itself.
    const struct {
        const char* desktopId;
        bool usable;
    } cases[] = {
        {"org.gnome.Nautilus.desktop", true},
        {"org.kde.dolphin.desktop\n", true},
        {"camdeck.desktop", false},
        {" camdeck.desktop\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isFileManagerOpener(QString::fromUtf8(c.desktopId)), c.usable) << c.desktopId;
}

TEST_F(NoSessionBus, FallsBackToTheDesktopsFileManagerForEachFolderOnce) {
    // Two of the three files share the folder E, so two folders are opened, in the order in which
    // they first appear.
    const Outcome outcome =
        reveal({"/drive/TeslaCam/SavedClips/E/a-front.mp4", "/drive/TeslaCam/SavedClips/E/a-back.mp4",
                "/drive/TeslaCam/RecentClips/b-front.mp4"},
               "org.gnome.Nautilus.desktop");
    EXPECT_EQ(outcome.opened, (QList<QUrl>{QUrl::fromLocalFile("/drive/TeslaCam/SavedClips/E"),
                                           QUrl::fromLocalFile("/drive/TeslaCam/RecentClips")}));
    EXPECT_FALSE(outcome.noFileManager);
}

TEST_F(NoSessionBus, NeverHandsTheFolderBackToCamdeck) {
    // Camdeck as the opener and no opener at all must end alike: nothing opened, and the user
    // told.
    for (const QString& opener : {QStringLiteral("camdeck.desktop"), QString()}) {
        const Outcome outcome = reveal({"/drive/TeslaCam/RecentClips/b-front.mp4"}, opener);
        EXPECT_TRUE(outcome.opened.isEmpty()) << opener.toStdString();
        EXPECT_TRUE(outcome.noFileManager) << opener.toStdString();
    }
}

// The desktop's answer, read by xdg-mime from the applications' cache: with Camdeck as the only
// folder handler there, the reveal says there is no file manager instead of opening Camdeck again.
TEST(FileManager, AsksXdgMimeForTheFolderOpener) {
    QTemporaryDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath("applications"));
    QFile cache(data.filePath("applications/mimeinfo.cache"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write("[MIME Cache]\ninode/directory=camdeck.desktop;\n");
    // Closing flushes the text to disk, where another process has to read it.
    cache.close();
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", data.path().toUtf8());
    // Tells no answer yet apart from an answer that is empty.
    std::optional<QString> answer;
    queryDesktopFolderOpener([&](const QString& id) { answer = id; });
    // The answer arrives through the event loop, which qWaitFor keeps running for up to ten
    // seconds.
    const bool answered = QTest::qWaitFor([&] { return answer.has_value(); }, 10000);
    // Restored before the assertion below, which would leave the test early and skip it.
    qputenv("XDG_DATA_DIRS", savedDirs);
    ASSERT_TRUE(answered);
    EXPECT_EQ(*answer, "camdeck.desktop");
    EXPECT_FALSE(isFileManagerOpener(*answer));
}
