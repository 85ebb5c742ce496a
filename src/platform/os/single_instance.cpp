#include "platform/os/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <utility>

namespace os {

namespace {

const QByteArray kRaise = "raise\n";
constexpr int kConnectMs = 1000;
constexpr int kBacklog = 50;
// What a peer may send: one short line. More, or nothing for a while, and it is dropped.
constexpr qsizetype kLongestMessage = 16;
constexpr int kIdleMs = 2000;

// The socket's address: a name without a folder lives in the temporary folder. False when
// the path does not fit an address.
bool socketAddress(const QString& name, sockaddr_un& address) {
    const QString path =
        name.startsWith(QLatin1Char('/')) ? name : QDir(QDir::tempPath()).filePath(name);
    const QByteArray encoded = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || encoded.contains('\0') ||
        size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

// A socket descriptor closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// A connection to the socket at address, given up after kConnectMs when the running copy
// does not take it; -1 when nobody listens there.
Descriptor connectTo(const sockaddr_un& address) {
    Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return Descriptor();
    timeval limit{kConnectMs / 1000, (kConnectMs % 1000) * 1000};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Descriptor();
    return Descriptor(fd.release());
}

// One connection from another copy: what it has said so far, read a little at a time as it
// arrives. Never more than a short message is held, and a peer that says nothing is closed
// after a moment.
class Peer : public QObject {
  public:
    Peer(int fd, const std::function<void()>& onRaise, QObject* parent)
        : QObject(parent), fd_(fd), readable_(fd, QSocketNotifier::Read), onRaise_(onRaise) {
        connect(&readable_, &QSocketNotifier::activated, this, &Peer::read);
        QTimer::singleShot(kIdleMs, this, &Peer::drop);
    }
    ~Peer() override { closeSocket(); }

  private:
    void read() {
        char chunk[kLongestMessage];
        const ssize_t n = ::recv(fd_, chunk, size_t(kLongestMessage - held_.size()), 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        if (n <= 0) {
            drop();
            return;
        }
        held_.append(chunk, n);
        const qsizetype end = held_.indexOf('\n');
        if (end < 0) {
            if (held_.size() >= kLongestMessage) drop();
            return;
        }
        const bool raise = held_.first(end + 1) == kRaise;
        drop();
        if (raise && onRaise_) onRaise_();
    }
    void drop() {
        closeSocket();
        deleteLater();
    }
    void closeSocket() {
        if (fd_ < 0) return;
        readable_.setEnabled(false);
        ::close(fd_);
        fd_ = -1;
    }

    int fd_;
    QSocketNotifier readable_;
    QByteArray held_;
    const std::function<void()>& onRaise_;
};

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), name_(name.isEmpty() ? defaultName() : name) {}

SingleInstance::~SingleInstance() {
    closeServer();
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
    sockaddr_un address;
    if (!socketAddress(name_, address)) return false;
    const Descriptor socket = connectTo(address);
    if (socket.get() < 0) return false;
    return ::send(socket.get(), kRaise.constData(), size_t(kRaise.size()), MSG_NOSIGNAL) ==
           kRaise.size();
}

bool SingleInstance::listen() {
    if (isListening()) return true;
    sockaddr_un address;
    if (!socketAddress(name_, address)) return false;
    Descriptor server(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (server.get() < 0) return false;
    // Bound in place, never aside and renamed into place, which would silently take the name
    // from a running copy. The socket's privacy comes from the user's runtime folder it
    // lives in.
    const auto bind = [&] {
        return ::bind(server.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
               0;
    };
    if (!bind()) {
        if (errno != EADDRINUSE) return false;
        // The name is taken: either a copy is running, or one crashed and left its socket.
        if (connectTo(address).get() >= 0) return false;
        ::unlink(address.sun_path);
        if (!bind()) return false;
    }
    if (::listen(server.get(), kBacklog) != 0) {
        ::unlink(address.sun_path);
        return false;
    }
    server_ = server.release();
    incoming_ = new QSocketNotifier(server_, QSocketNotifier::Read, this);
    connect(incoming_, &QSocketNotifier::activated, this, &SingleInstance::acceptPeers);
    return true;
}

bool SingleInstance::isListening() const {
    return server_ >= 0;
}

void SingleInstance::onRaise(std::function<void()> callback) {
    onRaise_ = std::move(callback);
}

void SingleInstance::acceptPeers() {
    for (;;) {
        const int fd = ::accept4(server_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        new Peer(fd, onRaise_, this);
    }
}

void SingleInstance::closeServer() {
    if (server_ < 0) return;
    delete incoming_;
    incoming_ = nullptr;
    ::close(server_);
    server_ = -1;
    sockaddr_un address;
    if (socketAddress(name_, address)) ::unlink(address.sun_path);
}

}  // namespace os
