#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A loopback port that passes every byte on to a server, so that a test can make the server
// vanish for a connection that goes through it: stop() closes the port and every connection
// made through it, as a stopped server would (new connections are refused). It can also cut
// one connection at a chosen request (cutAt): the request never reaches the server, or the
// server runs it and its answers are lost.
class TcpRelay {
  public:
    enum class Cut {
        Request,  // the request is dropped: the server never runs it
        Answers,  // the server runs the whole request; every answer to it is dropped
    };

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

    // The next request the client sends that holds `marker` (a statement's text, such as the
    // COMMIT that ends a batch) ends its connection, as a network that fails there would: the
    // client reads no answer to it and finds the connection lost. With Cut::Answers the relay
    // first takes every answer of the server to that request, up to its last (the request is
    // taken to be statements that return no rows), so that the server has run all of it.
    void cutAt(const std::string& marker, Cut cut) {
        const std::lock_guard<std::mutex> lock(mutex_);
        marker_ = marker;
        cut_ = cut;
    }
    // True once the armed cut has been made.
    bool cutMade() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return marker_.empty();
    }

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

    struct Pair {
        int client;
        int server;
        bool droppingAnswers = false;  // the answers to a cut request, read up to the last
        std::string answers;
    };

    // The cut armed for a request of the client's, taken by the first request that holds its
    // marker.
    bool takeCut(const char* data, ssize_t n, Cut& cut) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (marker_.empty() || std::string(data, size_t(n)).find(marker_) == std::string::npos)
            return false;
        marker_.clear();
        cut = cut_;
        return true;
    }

    // True once `bytes` (the server's packets) hold the last answer to a request of statements
    // that return no rows: an error, or an OK packet whose status has no further result.
    static bool lastAnswerIn(const std::string& bytes) {
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
        size_t at = 0;
        while (at + 4 <= bytes.size()) {
            const size_t length = byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16;
            const size_t payload = at + 4;
            if (payload + length > bytes.size()) return false;
            if (length > 0 && byte(payload) == 0xFF) return true;
            if (length >= 7 && byte(payload) == 0x00) {
                size_t i = payload + 1;
                for (int k = 0; k < 2; ++k) {  // the affected rows and the insert id
                    const unsigned char first = byte(i);
                    i += first < 0xFB ? 1 : first == 0xFC ? 3 : first == 0xFD ? 4 : 9;
                }
                const unsigned status = byte(i) | byte(i + 1) << 8;
                if (!(status & 0x0008)) return true;  // no more results
            }
            at = payload + length;
        }
        return false;
    }

    // Passes what one side of a pair sent on to the other; false when the pair is to close.
    bool pass(Pair& pair, int side) {
        char buf[65536];
        const ssize_t n = ::recv(side == 0 ? pair.client : pair.server, buf, sizeof buf, 0);
        if (n <= 0) return false;
        if (side == 1) {
            if (!pair.droppingAnswers) return sendAll(pair.client, buf, n);
            pair.answers.append(buf, size_t(n));
            return !lastAnswerIn(pair.answers);
        }
        Cut cut = Cut::Request;
        if (takeCut(buf, n, cut)) {
            if (cut == Cut::Request) return false;
            pair.droppingAnswers = true;
        }
        return sendAll(pair.server, buf, n);
    }

    void loop() {
        std::vector<Pair> pairs;
        for (;;) {
            std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            for (const Pair& p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) continue;
            if (fds[0].revents) break;
            // Only the pairs this poll watched have entries in fds; a pair accepted below
            // joins the next round.
            std::vector<Pair> kept;
            for (size_t i = 0; i < pairs.size(); ++i) {
                bool open = true;
                for (int side = 0; side < 2 && open; ++side)
                    if (fds[2 + 2 * i + size_t(side)].revents) open = pass(pairs[i], side);
                if (open) {
                    kept.push_back(std::move(pairs[i]));
                } else {
                    ::close(pairs[i].client);
                    ::close(pairs[i].server);
                }
            }
            if (fds[1].revents & POLLIN) {
                const int client = ::accept(listener_, nullptr, nullptr);
                const int server = client >= 0 ? connectToTarget() : -1;
                if (server >= 0) {
                    kept.push_back(Pair{client, server});
                } else if (client >= 0) {
                    ::close(client);
                }
            }
            pairs = std::move(kept);
        }
        for (const Pair& p : pairs) {
            ::shutdown(p.client, SHUT_RDWR);
            ::close(p.client);
            ::close(p.server);
        }
        ::close(listener_);
    }

    std::string targetHost_;
    int targetPort_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string marker_;  // the armed cut's marker; empty when none is armed
    Cut cut_ = Cut::Request;
};
