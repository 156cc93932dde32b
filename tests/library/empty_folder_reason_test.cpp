// SPDX-License-Identifier: GPL-3.0-or-later
// The words shown in place of an empty list: what is wrong with the folder, and why.
#include "FootageTree.h"
#include "library/EmptyFolderReason.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace camdeck {
namespace {

TEST(EmptyFolderReason, SaysWhatIsWrongWithTheFolder) {
    testing::FootageTree tree;
    tree.dir("Empty");
    tree.file("Other/notes.txt", "x");
    tree.file("Plain", "not a folder");
    tree.dir("Hidden/.Trashes");
    struct Case {
        QString folder;
        QString title;
        QString detail;
    };
    const Case cases[] = {
        {tree.path("Missing"), "This folder could not be read",
         "“Missing” could not be read: No such file or directory."},
        {tree.path("Plain"), "This folder could not be read", "“Plain” could not be read: Not a directory."},
        {tree.path("Empty"), "No footage in this folder", "“Empty” is empty."},
        {tree.path("Hidden"), "No footage in this folder",
         "“Hidden” is empty."}, // hidden entries don't count
        {tree.path("Other"), "No footage in this folder",
         "“Other” holds no Recent, Saved or Sentry clips. Choose the TeslaCam folder of the car's USB "
         "drive, or a folder inside it."},
    };
    for (const auto& c : cases) {
        const EmptyFolderReason reason = emptyFolderReason(c.folder);
        EXPECT_EQ(reason.title, c.title) << c.folder.toStdString();
        EXPECT_EQ(reason.detail, c.detail) << c.folder.toStdString();
    }
}

// The reason as an ordinary user gets it: root opens every folder, so under root it is asked in a
// child process that has given up root.
QString detailAsUser(const QString& folder) {
    if (::geteuid() != 0)
        return emptyFolderReason(folder).detail;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const QByteArray detail = emptyFolderReason(folder).detail.toUtf8();
        const bool written = ::write(pipeEnds[1], detail.constData(), size_t(detail.size())) == detail.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    QByteArray detail;
    char buffer[512];
    for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        detail.append(buffer, count);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QString::fromUtf8(detail) : QString();
}

void setMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

TEST(EmptyFolderReason, NamesTheFolderThatCouldNotBeOpened) {
    testing::FootageTree tree;
    const QString teslaCam = tree.dir("TeslaCam");
    const QString saved = tree.dir("TeslaCam/SavedClips");
    setMode(tree.root(), 0755); // an ordinary user may reach the tree
    setMode(teslaCam, 0755);
    setMode(saved, 0);
    EXPECT_EQ(detailAsUser(teslaCam), "“SavedClips” in “TeslaCam” could not be read: Permission denied.");
    setMode(teslaCam, 0);
    EXPECT_EQ(detailAsUser(teslaCam), "“TeslaCam” could not be read: Permission denied.");
    setMode(teslaCam, 0700);
    setMode(saved, 0700);
}

} // namespace
} // namespace camdeck
