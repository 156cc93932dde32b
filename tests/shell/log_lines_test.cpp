// SPDX-License-Identifier: GPL-3.0-or-later
// The window's log lines, once QT_LOGGING_RULES turns them on, print the drive's names with their
// control characters escaped: a folder name cannot retitle the terminal or write its clipboard.
#include "WindowFixture.h"
#include "library/EventMetadata.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

TEST(LogLines, TheDrivesNamesReachTheTerminalEscaped) {
    QTemporaryDir dir;
    // OSC 0 (retitle) in C0 form, OSC 52 (clipboard) in C1 form.
    const QString drive = dir.path() + "/USB \x1b]0;owned\x07 " + QChar(0x9d) + "52;c;aGk=" + QChar(0x9c);
    ASSERT_TRUE(QDir().mkpath(drive));
    const auto folder = footage::buildTeslaCamTree(testing::smallTreeRecipe(drive));
    ASSERT_TRUE(folder.ok) << folder.error.toStdString();
    // An event file too large to read is logged with its path.
    QFile json(folder.eventFolders.front() + "/event.json");
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    ASSERT_TRUE(json.write(QByteArray(maxEventFileSize + 1, ' ')));
    json.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_LOGGING_RULES", "camdeck.*=true");
    // A Camdeck of its own: its own settings and single-instance socket.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
        environment.insert(name, dir.path());
    QProcess camdeck;
    camdeck.setProcessEnvironment(environment);
    camdeck.start(CAMDECK_WINDOW_PATH, {folder.teslaCam});
    ASSERT_TRUE(camdeck.waitForStarted());
    QByteArray err;
    QElapsedTimer timer;
    timer.start();
    while (!err.contains("Not reading") && timer.elapsed() < 60000 && camdeck.state() == QProcess::Running) {
        camdeck.waitForReadyRead(1000);
        err += camdeck.readAllStandardError();
    }
    camdeck.kill();
    camdeck.waitForFinished();
    err += camdeck.readAllStandardError();

    ASSERT_TRUE(err.contains("Not reading")) << err.toStdString();
    EXPECT_TRUE(err.contains("/USB \\x1b]0;owned\\x07 \\u009d52;c;aGk=\\u009c/TeslaCam/"))
        << err.toStdString();
    for (const char raw : {'\x1b', '\x07'})
        EXPECT_FALSE(err.contains(raw)) << int(raw);
    EXPECT_FALSE(err.contains("\xc2\x9d"));
    EXPECT_FALSE(err.contains("\xc2\x9c"));
}

} // namespace
} // namespace camdeck
