#include "platform/os/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace os {

namespace {

const QByteArray kRaise = "raise\n";
constexpr int kConnectMs = 1000;
// What a peer may send: one short line. More, or nothing for a while, and it is dropped.
constexpr qint64 kLongestMessage = 16;
constexpr int kIdleMs = 2000;

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), name_(name.isEmpty() ? defaultName() : name) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

QString SingleInstance::defaultName() {
    QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (program.isEmpty()) program = QStringLiteral("pradelix");
    const QString socket = program + QLatin1Char('-') + QString::number(::getuid());
    // The runtime folder is private to the user (Qt makes sure of its mode 0700).
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) return socket;
    return QDir(runtime).filePath(socket);
}

bool SingleInstance::raiseRunningCopy() {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kConnectMs)) return false;
    socket.write(kRaise);
    const bool sent = socket.waitForBytesWritten(kConnectMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kConnectMs);
    return sent;
}

bool SingleInstance::listen() {
    if (isListening()) return true;
    if (!server_) {
        server_ = new QLocalServer(this);
        // No socket options: with them the socket is bound aside and renamed into place,
        // which would silently take the name from a running copy. The socket's privacy
        // comes from the user's runtime folder it lives in.
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::readConnections);
    }
    if (server_->listen(name_)) return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
    // The name is taken: either a copy is running, or one crashed and left its socket.
    {
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(kConnectMs)) {
            probe.disconnectFromServer();
            return false;
        }
    }
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

bool SingleInstance::isListening() const {
    return server_ && server_->isListening();
}

void SingleInstance::onRaise(std::function<void()> callback) {
    onRaise_ = std::move(callback);
}

void SingleInstance::readConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Never more than a short message is held for a peer, and a peer that says nothing is
        // closed after a moment.
        socket->setReadBufferSize(kLongestMessage);
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QLocalSocket::abort);
        idle->start(kIdleMs);
        auto handle = [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() >= kLongestMessage) socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kLongestMessage + 1);
            socket->disconnectFromServer();
            if (line == kRaise && onRaise_) onRaise_();
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        // The message may already be there when the connection is taken.
        handle();
    }
}

}  // namespace os
