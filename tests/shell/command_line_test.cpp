// SPDX-License-Identifier: GPL-3.0-or-later
// `camdeck --version` and `camdeck --help` answer on a machine without a display (a server, an SSH
// session, a package check): the window's application object, which needs one, is never made.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(CommandLine, VersionAndHelpNeedNoDisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    const struct {
        const char* argument;
        QByteArray says;
    } cases[] = {{"--version", "camdeck " CAMDECK_VERSION}, {"--help", "folder"}};
    for (const auto& c : cases) {
        QProcess camdeck;
        camdeck.setProcessEnvironment(environment);
        camdeck.start(CAMDECK_WINDOW_PATH, {c.argument});
        ASSERT_TRUE(camdeck.waitForFinished(30000)) << c.argument;
        EXPECT_EQ(camdeck.exitStatus(), QProcess::NormalExit) << c.argument;
        EXPECT_EQ(camdeck.exitCode(), 0) << c.argument << camdeck.readAllStandardError().toStdString();
        EXPECT_TRUE(camdeck.readAllStandardOutput().contains(c.says)) << c.argument;
    }
}

} // namespace
