// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One Camdeck per user: a second start hands its folder to the running one over a local socket and
// ends. The socket lives in the user's runtime folder, and each side checks that the other end is
// run by the same user before it believes or tells it anything.

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace camdeck {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `access` is who may open the socket file beyond what its folder allows; the peer is checked
    // whatever it says. With no options the socket is bound in place, so of two starts at once only
    // one can listen (with options Qt binds elsewhere and renames over the name).
    explicit SingleInstance(QString socketPath, QLocalServer::SocketOptions access = QLocalServer::NoOptions,
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/camdeck.socket, or a name of the user's own in the temporary folder.
    static QString defaultSocketPath();

    // Hands a folder (an absolute path; empty: only bring the window forward) to a running
    // instance of the same user. True when one took it.
    bool sendToRunningInstance(const QString& folder, int timeoutMSecs = 3000) const;
    // Becomes the instance later starts hand their folders to. False when another one already is,
    // or the socket cannot be made.
    bool listen();
    bool isListening() const;

signals:
    // A later start asked for this folder (empty: for the window).
    void openRequested(const QString& folder);

private:
    void acceptConnections();
    bool someoneAnswers() const;

    QString socketPath_;
    QLocalServer server_;
};

// Whether the process at the other end of a connected local socket runs as this process's user.
bool peerIsSameUser(qintptr socketDescriptor);

} // namespace camdeck
