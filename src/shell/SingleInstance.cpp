// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <sys/socket.h>
#include <unistd.h>

namespace camdeck {

namespace {

// A request is a length and that many bytes of UTF-8; a path is never near this long.
constexpr quint32 maximumRequestBytes = 64 * 1024;
// Sent back once a whole request has been read; the sender counts any other byte, or none, as not
// delivered.
constexpr char acknowledgement = 'k';

} // namespace

// The kernel fills in SO_PEERCRED, so the answer does not depend on anything the peer sends. A
// failed call or a result of another size counts as a different user.
bool peerIsSameUser(qintptr socketDescriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return false;
    return credentials.uid == ::geteuid();
}

SingleInstance::SingleInstance(QString socketPath, QLocalServer::SocketOptions access, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {
    // The options must be in place before listen(), which applies them when it creates the socket.
    server_.setSocketOptions(access);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath() {
    // The runtime folder is the user's alone (mode 0700); Qt makes one when the session has none.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/camdeck.socket");
    // The temporary folder is shared, so the user id keeps names apart: user 1000 gets
    // camdeck-1000.socket.
    return QDir::tempPath() + QStringLiteral("/camdeck-%1.socket").arg(::geteuid());
}

// Blocks the caller. The timeout applies to each wait by itself (connect, write, reply), so the
// default of 3000 ms can add up to about 9 seconds.
bool SingleInstance::sendToRunningInstance(const QString& folder, int timeoutMSecs) const {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMSecs))
        return false;
    // A socket of someone else's at our name gets nothing from us.
    if (!peerIsSameUser(socket.socketDescriptor()))
        return false;
    const QByteArray path = folder.toUtf8();
    QByteArray request;
    // The stream writes the length as four big-endian bytes. The path is appended raw, because
    // streaming a QByteArray would add a second length: "/a" becomes 00 00 00 02 2F 61.
    QDataStream(&request, QIODevice::WriteOnly) << quint32(path.size());
    request += path;
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMSecs))
        return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMSecs))
            return false;
    char reply = 0;
    return socket.getChar(&reply) && reply == acknowledgement;
}

bool SingleInstance::listen() {
    // Asked before listening, because with access options Qt renames its socket over the name and
    // would take it from a running instance without an error.
    if (someoneAnswers())
        return false;
    if (server_.listen(socketPath_))
        return true;
    // Asked again because another start may have taken the name since the first probe; its live
    // socket must not be removed.
    if (server_.serverError() != QAbstractSocket::AddressInUseError || someoneAnswers())
        return false;
    // Nobody answers at a name that is taken: a socket left by a crash.
    QLocalServer::removeServer(socketPath_);
    return server_.listen(socketPath_);
}

bool SingleInstance::someoneAnswers() const {
    // The probe disconnects without sending a byte, so the instance that answers opens nothing for
    // it.
    QLocalSocket probe;
    probe.connectToServer(socketPath_);
    return probe.waitForConnected(500);
}

bool SingleInstance::isListening() const {
    return server_.isListening();
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A request may arrive in pieces, so this can run several times for one. Until all of it
        // is there nothing is consumed: the length is only peeked at and is read again on the next
        // call.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < qint64(sizeof(quint32)))
                return;
            quint32 length = 0;
            QDataStream(socket->peek(sizeof length)) >> length;
            if (length > maximumRequestBytes) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < qint64(sizeof length) + length)
                return;
            socket->skip(sizeof length);
            const QString folder = QString::fromUtf8(socket->read(length));
            // The reply goes out before the signal, so slow work in a connected slot does not run
            // into the sender's timeout.
            socket->putChar(acknowledgement);
            socket->flush();
            socket->disconnectFromServer();
            emit openRequested(folder);
        });
    }
}

} // namespace camdeck
