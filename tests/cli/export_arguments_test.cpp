// SPDX-License-Identifier: GPL-3.0-or-later
// Bad arguments and unreadable footage are said plainly, never sent into the re-encode-and-retry path.
#include "FootageFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef CAMDECK_CLI

namespace camdeck {
namespace {

struct CliResult {
    int exitCode = -1;
    QString err;
};

CliResult exportRun(const QString& root, const QString& event, const QString& out, const QStringList& more) {
    QProcess child;
    child.start(CAMDECK_CLI,
                QStringList{"export", root, "--video", event, "--out", out, "--preset", "1280x960"} + more);
    EXPECT_TRUE(child.waitForFinished(60000));
    return {child.exitCode(), QString::fromUtf8(child.readAllStandardError())};
}

// Each command's --help is an answer, not an error: on standard output, exit 0, naming its options.
TEST(ExportArguments, EachCommandsHelpIsAnAnswer) {
    const std::vector<std::pair<QString, QString>> commands{{"export", "--layout"},
                                                            {"scan", "--json"},
                                                            {"transcode", "--quality"},
                                                            {"telemetry", "--format"},
                                                            {"recover", "recover FOLDER"}};
    for (const auto& [command, mentions] : commands) {
        for (const QString& flag : {QStringLiteral("--help"), QStringLiteral("-h")}) {
            QProcess child;
            child.start(CAMDECK_CLI, {command, flag});
            ASSERT_TRUE(child.waitForFinished(60000));
            const QString out = QString::fromUtf8(child.readAllStandardOutput());
            EXPECT_EQ(child.exitCode(), 0) << command.toStdString() << flag.toStdString();
            EXPECT_TRUE(out.startsWith("usage: camdeck-cli " + command)) << out.toStdString();
            EXPECT_TRUE(out.contains(mentions)) << out.toStdString();
        }
    }
}

TEST(ExportArguments, ARangePastTheVideosEndIsABadArgument) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/TeslaCam";
    const QString event = testing::makeEvent(root + "/SavedClips", "2021-05-01_12-34-56", 1, {"front"}, 5);
    const QString out = dir.path() + "/out.mp4";
    for (const QStringList& ranges :
         {QStringList{"--range", "20-30"}, QStringList{"--range", "1-2", "--range", "5-6"}}) {
        const CliResult run = exportRun(root, event, out, ranges);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("lies past the video's end (0:05)")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("re-encod")) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    EXPECT_TRUE(exportRun(root, event, out, {"--range", "20-30"}).err.contains("the range 20-30 lies past"));
    // One that only runs past the end is cut at it.
    EXPECT_EQ(exportRun(root, event, out, {"--range", "3-10"}).exitCode, 0);
    EXPECT_NEAR(testing::probe(out).duration, 2, 0.2);
}

TEST(ExportArguments, AnUnreadableOnlyCameraFileIsNamedByItsCamera) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/TeslaCam";
    const QString event = root + "/SavedClips/2021-05-01_12-34-56";
    QDir().mkpath(event);
    QFile front(event + "/2021-05-01_12-34-56-front.mp4");
    ASSERT_TRUE(front.open(QIODevice::WriteOnly));
    front.write(QByteArray(4096, 'x'));
    front.close();
    const CliResult run = exportRun(root, event, dir.path() + "/out.mp4", {});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("the front camera's files cannot be read")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("re-encod")) << run.err.toStdString();
}

} // namespace
} // namespace camdeck

#endif
