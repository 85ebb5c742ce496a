#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// A real SMTP server on a free loopback port (tests/support/smtp_sink.py, on a python3 with
// aiosmtpd) that keeps every message it accepts, and with a login every AUTH attempt, as JSON
// files in a folder of its own. Without a login it accepts mail unauthenticated; with one it
// demands AUTH.
class SmtpSink {
  public:
    explicit SmtpSink(const QString& login = {}, const QString& password = {}) {
        if (!login.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("SMTP_SINK_AUTH"), login + u':' + password);
            process_.setProcessEnvironment(env);
        }
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(PRADELIX_TEST_PYTHON),
                       {QStringLiteral(PRADELIX_SMTP_SINK), folder_.path()});
        if (!process_.waitForStarted(10000)) return;
        while (process_.waitForReadyRead(10000)) {
            if (!process_.canReadLine()) continue;
            const QByteArray line = process_.readLine().trimmed();
            if (line.startsWith("PORT ")) port_ = line.mid(5).toInt();
            break;
        }
    }
    ~SmtpSink() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    // 0 when the server did not start.
    int port() const { return port_; }

    std::vector<QJsonObject> records(const QString& kind) const {
        std::vector<QJsonObject> out;
        const QDir dir(folder_.path());
        for (const QString& name :
             dir.entryList({kind + QStringLiteral("-*.json")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                out.push_back(QJsonDocument::fromJson(f.readAll()).object());
        }
        return out;
    }
    std::vector<QJsonObject> messages() const { return records(QStringLiteral("message")); }
    std::vector<QJsonObject> authAttempts() const { return records(QStringLiteral("auth")); }

  private:
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
};

// A mail server on a free loopback port that greets one client and then never answers: it
// reads whatever the client sends until the client hangs up.
class StalledSmtpServer {
  public:
    StalledSmtpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener_, 1) != 0)
            return;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([fd = listener_] {
            const int peer = ::accept(fd, nullptr, nullptr);
            if (peer < 0) return;
            const char greeting[] = "220 lento.example ESMTP\r\n";
            (void)!::write(peer, greeting, sizeof greeting - 1);
            char buffer[512];
            while (::read(peer, buffer, sizeof buffer) > 0) {
            }
            ::close(peer);
        });
    }
    ~StalledSmtpServer() {
        if (listener_ >= 0) {
            ::shutdown(listener_, SHUT_RDWR);
            ::close(listener_);
        }
        if (thread_.joinable()) thread_.join();
    }
    StalledSmtpServer(const StalledSmtpServer&) = delete;
    StalledSmtpServer& operator=(const StalledSmtpServer&) = delete;

    // 0 when the server could not listen.
    int port() const { return port_; }

  private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A loopback port where nothing listens (a mail server that is down).
inline int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

}  // namespace testsupport
