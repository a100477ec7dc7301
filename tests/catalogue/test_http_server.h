// SPDX-License-Identifier: GPL-3.0-or-later
// A tiny HTTP server on 127.0.0.1 for the tests of the online services. It
// answers on its own thread (the client blocks the test thread) from a table
// of paths, and records the request targets it saw.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace cattest {

class TestHttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray headers; ///< extra header lines, each ending in CR LF
        bool hang = false; ///< read the request and never answer
    };

    TestHttpServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }

    ~TestHttpServer()
    {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    /** "http://127.0.0.1:<port>" */
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

    /** Answers @p path (without query) with @p answer from now on (not endlessly); other paths get a 404. */
    void route(const QByteArray& path, const Answer& answer)
    {
        std::lock_guard lock(mutex_);
        routes_[path] = answer;
        endless_.erase(path);
    }
    void route(const QByteArray& path, const QByteArray& body) { route(path, Answer { 200, body, {}, false }); }

    /** From now on @p path is answered only @p ms milliseconds after its request came. */
    void delay(const QByteArray& path, int ms)
    {
        std::lock_guard lock(mutex_);
        delays_[path] = ms;
    }

    /**
     * From now on @p path is answered 200 with a body of no stated length that
     * never ends: the server sends until the client closes the connection.
     */
    void endless(const QByteArray& path)
    {
        std::lock_guard lock(mutex_);
        endless_.insert(path);
    }

    /** The body bytes sent on endless answers so far. */
    qint64 streamedBytes() const { return streamed_; }

    /** The request targets (path and query as sent), in order. */
    QStringList targets() const
    {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    /** The whole header block of the last request. */
    QByteArray lastRequest() const
    {
        std::lock_guard lock(mutex_);
        return lastRequest_;
    }

private:
    void run()
    {
        std::vector<int> hanging;
        while (!stop_) {
            pollfd p { fd_, POLLIN, 0 };
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            QByteArray request;
            char buf[4096];
            while (!request.contains("\r\n\r\n")) {
                pollfd q { c, POLLIN, 0 };
                if (::poll(&q, 1, 2000) <= 0)
                    break;
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request.append(buf, n);
            }
            const QByteArray first = request.left(request.indexOf("\r\n"));
            const QByteArray target = first.split(' ').value(1);
            const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
            Answer a { 404, "<html>not found</html>", {}, false };
            int delayMs = 0;
            bool stream = false;
            {
                std::lock_guard lock(mutex_);
                targets_ << QString::fromLatin1(target);
                lastRequest_ = request;
                const auto it = routes_.find(path);
                if (it != routes_.end())
                    a = it->second;
                const auto d = delays_.find(path);
                if (d != delays_.end())
                    delayMs = d->second;
                stream = endless_.count(path) > 0;
            }
            if (delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            if (stream) {
                streamBody(c);
                continue;
            }
            if (a.hang) {
                hanging.push_back(c);
                continue;
            }
            QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Length: "
                + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n" + a.headers + "\r\n" + a.body;
            ::send(c, out.constData(), static_cast<size_t>(out.size()), MSG_NOSIGNAL);
            ::close(c);
        }
        for (int c : hanging)
            ::close(c);
    }

    void streamBody(int c)
    {
        // A client that stops reading without closing cannot hold the server for ever.
        const timeval limit { 2, 0 };
        ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        const QByteArray head = "HTTP/1.1 200 X\r\nConnection: close\r\n\r\n";
        ::send(c, head.constData(), static_cast<size_t>(head.size()), MSG_NOSIGNAL);
        const QByteArray chunk(64 * 1024, 'v');
        while (!stop_) {
            const ssize_t n = ::send(c, chunk.constData(), static_cast<size_t>(chunk.size()), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            streamed_ += n;
        }
        ::close(c);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ { false };
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<QByteArray, Answer> routes_;
    std::map<QByteArray, int> delays_;
    std::set<QByteArray> endless_;
    std::atomic<qint64> streamed_ { 0 };
    QStringList targets_;
    QByteArray lastRequest_;
};

} // namespace cattest
