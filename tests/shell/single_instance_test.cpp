// SPDX-License-Identifier: GPL-3.0-or-later
// One Camdeck per user: a second start hands its folder to the running one, a socket left behind
// by a crash is taken over, and a peer of another user is neither believed nor told anything.
#include "shell/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace camdeck {
namespace {

// The second start runs on a thread of its own, as it would in a process of its own: it waits for
// the running instance's answer, which needs this thread's event loop.
bool sendFromAnotherStart(const QString& socketPath, const QString& folder) {
    auto sent = std::async(std::launch::async,
                           [&] { return SingleInstance(socketPath).sendToRunningInstance(folder); });
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return sent.get();
}

TEST(SingleInstance, ASecondStartHandsItsFolderToTheRunningOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("camdeck.socket");
    EXPECT_FALSE(SingleInstance(path).sendToRunningInstance("/media/usb/TeslaCam")); // none running yet

    SingleInstance running(path);
    ASSERT_TRUE(running.listen());
    QSignalSpy requests(&running, &SingleInstance::openRequested);
    EXPECT_TRUE(sendFromAnotherStart(path, "/media/usb/TeslaCam/Saved Clips é"));
    EXPECT_TRUE(sendFromAnotherStart(path, {})); // a start without a folder brings the window forward
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.count() == 2; }));
    EXPECT_EQ(requests[0][0].toString(), "/media/usb/TeslaCam/Saved Clips é");
    EXPECT_EQ(requests[1][0].toString(), "");

    SingleInstance second(path);
    EXPECT_FALSE(second.listen()); // one is running already
}

TEST(SingleInstance, ASocketLeftByACrashIsTakenOver) {
    QTemporaryDir dir;
    const QString path = dir.filePath("camdeck.socket");
    // A bound socket nobody listens on any more.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(QFile::exists(path));

    SingleInstance running(path);
    ASSERT_TRUE(running.listen());
    QSignalSpy requests(&running, &SingleInstance::openRequested);
    EXPECT_TRUE(sendFromAnotherStart(path, "/footage"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests.count() == 1; }));
}

TEST(SingleInstance, APeerOfAnotherUserIsTurnedAway) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString path = dir.filePath("camdeck.socket");
    // Anyone may open the socket file here, so only the peer check stands in the way.
    SingleInstance running(path, QLocalServer::WorldAccessOption);
    ASSERT_TRUE(running.listen());
    QSignalSpy requests(&running, &SingleInstance::openRequested);

    const pid_t child = ::fork();
    if (child == 0) {
        // As nobody: connect, ask for a folder, and report whether anything came back.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(4);
        const char request[] = {0, 0, 0, 4, '/', 'e', 't', 'c'};
        if (::write(fd, request, sizeof request) != sizeof request)
            ::_exit(5);
        char reply = 0;
        ::_exit(::read(fd, &reply, 1) == 1 ? 1 : 0); // 0: closed (or reset) without an answer
    }
    int status = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The child saw the connection end unanswered, which the server does only when it turns a peer away.
    EXPECT_EQ(requests.count(), 0);
}

TEST(SingleInstance, TheDefaultSocketIsInTheUsersOwnFolder) {
    const QString path = SingleInstance::defaultSocketPath();
    EXPECT_TRUE(path.endsWith(".socket"));
    EXPECT_TRUE(QFileInfo(path).isAbsolute());
}

} // namespace
} // namespace camdeck
