/*
 * Keeps one copy running per user and folder through a named local socket. claim() first tries to
 * connect and send an activation line, and it listens under the key only when nobody answers; a
 * stale socket name is cleared once. The listening copy reads each connection line by line and
 * emits activationRequested for every exact activation line.
 */
#include "platform/desktop/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace zavira::desktop {

namespace {

// The newline matters: the reader takes whole lines only, and compares each line with this text,
// newline included.
const QByteArray kActivate = QByteArrayLiteral("activate\n");
constexpr int kConnectWaitMs = 1000;

}  // namespace

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), key_(std::move(key)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::keyFor(const QString& programFolder) {
    const QByteArray folder = QDir::cleanPath(QDir(programFolder).absolutePath()).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex();
    // The key joins the user id with the first 16 hex digits of a SHA-256 of the cleaned absolute
    // path, so "/a/./b/" and "/a/b" share one key.
    return QStringLiteral("zavira-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash.left(16)));
}

bool SingleInstance::tellRunningCopy() {
    QLocalSocket socket;
    socket.connectToServer(key_);
    // No server answering within a second means no other copy is running.
    if (!socket.waitForConnected(kConnectWaitMs)) return false;
    socket.write(kActivate);
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectWaitMs);
    return true;
}

bool SingleInstance::claim() {
    // A copy that already listens claims again without touching the socket.
    if (server_) return true;
    if (tellRunningCopy()) return false;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(key_)) {
        // Another copy may have started listening meanwhile; otherwise the name is a socket file
        // left by a copy that stopped without cleaning up.
        if (tellRunningCopy()) {
            delete server;
            return false;
        }
        // Reached only when nobody answered twice, so the name is taken to be left over and is
        // removed before one retry.
        QLocalServer::removeServer(key_);
        if (!server->listen(key_)) {
            // No socket: run all the same rather than refuse to start.
            delete server;
            return true;
        }
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto readRequests = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == kActivate) emit activationRequested();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequests);
        // Lines may have arrived before readyRead was connected, so buffered lines are read at
        // once.
        readRequests();
    }
}

}  // namespace zavira::desktop
