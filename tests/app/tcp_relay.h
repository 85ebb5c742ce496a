#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <utility>
#include <vector>

// A loopback port that passes every byte on to a server, so that a test can make the server
// vanish for a connection that goes through it: stop() closes the port and every connection
// made through it, as a stopped server would (new connections are refused).
class TcpRelay {
  public:
    TcpRelay(const QString& host, int port) : targetHost_(host.toStdString()), targetPort_(port) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener_, 16) != 0 || ::pipe(wake_) != 0)
            return;
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { loop(); });
    }
    ~TcpRelay() { stop(); }
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    int port() const { return port_; }

    void stop() {
        if (!thread_.joinable()) return;
        const char c = 'x';
        (void)!::write(wake_[1], &c, 1);
        thread_.join();
        ::close(wake_[0]);
        ::close(wake_[1]);
    }

  private:
    int connectToTarget() const {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(targetPort_);
        if (::getaddrinfo(targetHost_.c_str(), port.c_str(), &hints, &found) != 0) return -1;
        int fd = -1;
        for (addrinfo* p = found; p && fd < 0; p = p->ai_next) {
            fd = ::socket(p->ai_family, p->ai_socktype, p->ai_protocol);
            if (fd >= 0 && ::connect(fd, p->ai_addr, p->ai_addrlen) != 0) {
                ::close(fd);
                fd = -1;
            }
        }
        ::freeaddrinfo(found);
        return fd;
    }

    static bool sendAll(int fd, const char* data, ssize_t n) {
        while (n > 0) {
            const ssize_t w = ::send(fd, data, size_t(n), MSG_NOSIGNAL);
            if (w <= 0) return false;
            data += w;
            n -= w;
        }
        return true;
    }

    void loop() {
        std::vector<std::pair<int, int>> pairs;  // client, server
        for (;;) {
            std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            for (const auto& [a, b] : pairs) {
                fds.push_back({a, POLLIN, 0});
                fds.push_back({b, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) continue;
            if (fds[0].revents) break;
            // Only the pairs this poll watched have entries in fds; a pair accepted below
            // joins the next round.
            std::vector<std::pair<int, int>> kept;
            for (size_t i = 0; i < pairs.size(); ++i) {
                bool open = true;
                for (int side = 0; side < 2 && open; ++side) {
                    const pollfd& p = fds[2 + 2 * i + size_t(side)];
                    if (!p.revents) continue;
                    char buf[65536];
                    const ssize_t n = ::recv(p.fd, buf, sizeof buf, 0);
                    const int to = side == 0 ? pairs[i].second : pairs[i].first;
                    open = n > 0 && sendAll(to, buf, n);
                }
                if (open) {
                    kept.push_back(pairs[i]);
                } else {
                    ::close(pairs[i].first);
                    ::close(pairs[i].second);
                }
            }
            if (fds[1].revents & POLLIN) {
                const int client = ::accept(listener_, nullptr, nullptr);
                const int server = client >= 0 ? connectToTarget() : -1;
                if (server >= 0) {
                    kept.emplace_back(client, server);
                } else if (client >= 0) {
                    ::close(client);
                }
            }
            pairs = std::move(kept);
        }
        for (const auto& [a, b] : pairs) {
            ::shutdown(a, SHUT_RDWR);
            ::close(a);
            ::close(b);
        }
        ::close(listener_);
    }

    std::string targetHost_;
    int targetPort_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};
