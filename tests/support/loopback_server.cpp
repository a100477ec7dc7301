// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/loopback_server.h"

#include "support/testdata.h"

#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <vector>

namespace kvtest {
namespace {

// A socket bound to a free port of the loopback; its port in @p port.
int boundLoopbackSocket(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // sin_port is left at 0 by the value-initialisation, so bind lets the kernel pick a free
    // loopback port, which getsockname then writes back into addr.
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// True when something on the loopback port @p port answers an HTTP request.
bool answersHttp(int port)
{
    // Connects, sends a bare HTTP/1.0 request and counts only the five bytes "HTTP/" at the head
    // of the reply as an answer; a refused connection gives false.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool answered = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const QByteArray request = "GET / HTTP/1.0\r\n\r\n";
        ::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL);
        pollfd p { fd, POLLIN, 0 };
        char head[5] = {};
        // poll waits at most 2000 ms for the first byte, and MSG_WAITALL then waits for all five,
        // so a reply shorter than five bytes, or one not starting with "HTTP/", gives false.
        answered = ::poll(&p, 1, 2000) > 0 && ::recv(fd, head, sizeof head, MSG_WAITALL) == sizeof head
            && QByteArray(head, sizeof head) == "HTTP/";
    }
    ::close(fd);
    return answered;
}

} // namespace

TestHttpServer::TestHttpServer()
{
    fd_ = boundLoopbackSocket(port_);
    ::listen(fd_, 16);
    // The thread starts only once fd_ is listening, since run polls fd_ from its first turn.
    thread_ = std::thread([this] { run(); });
}

TestHttpServer::~TestHttpServer()
{
    // run sees stop_ within one 20 ms poll, and streamBody sees it between chunks; the join comes
    // before close so the thread has ended before its descriptor goes.
    stop_ = true;
    thread_.join();
    ::close(fd_);
}

QString TestHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void TestHttpServer::route(const QByteArray& path, const Answer& answer)
{
    std::lock_guard lock(mutex_);
    routes_[path] = answer;
    // An endless mark would win over the new answer in run, so it is dropped here; a delay set for
    // the path stays.
    endless_.erase(path);
}

void TestHttpServer::delay(const QByteArray& path, int ms)
{
    std::lock_guard lock(mutex_);
    delays_[path] = ms;
}

void TestHttpServer::endless(const QByteArray& path)
{
    std::lock_guard lock(mutex_);
    // Takes precedence over any route for the path until route is called for it again.
    endless_.insert(path);
}

QStringList TestHttpServer::targets() const
{
    std::lock_guard lock(mutex_);
    // A copy made under the lock, since run appends to targets_ on its own thread.
    return targets_;
}

QByteArray TestHttpServer::lastRequest() const
{
    std::lock_guard lock(mutex_);
    return lastRequest_;
}

void TestHttpServer::run()
{
    // Connections of silent routes stay open here until the loop ends, so their clients wait for
    // an answer that never comes.
    std::vector<int> hanging;
    while (!stop_) {
        pollfd p { fd_, POLLIN, 0 };
        // The 20 ms timeout bounds how long the destructor waits for stop_ to be seen.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0)
            continue;
        QByteArray request;
        char buf[4096];
        // Reads only up to the end of the header block, so a request body is not awaited; 2000 ms
        // without data or a closed connection ends the read early.
        while (!request.contains("\r\n\r\n")) {
            pollfd q { c, POLLIN, 0 };
            if (::poll(&q, 1, 2000) <= 0)
                break;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            request.append(buf, n);
        }
        // From "GET /a/b?x=1 HTTP/1.1" the target is "/a/b?x=1" and the path looked up is "/a/b".
        const QByteArray first = request.left(request.indexOf("\r\n"));
        const QByteArray target = first.split(' ').value(1);
        const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
        Answer a { 404, "<html>not found</html>", {}, false };
        int delayMs = 0;
        bool stream = false;
        {
            // Only the table lookups hold the lock, so the sleep and the sends below do not block
            // route or targets on the test's thread.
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
        // The sleep runs on the single server thread, so connections waiting behind this one are
        // held up too.
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (stream) {
            // Holds this loop until the client stops taking data or the server stops.
            streamBody(c);
            continue;
        }
        if (a.hang) {
            hanging.push_back(c);
            continue;
        }
        // For status 200 and body "ok" this sends "HTTP/1.1 200 X", "Content-Length: 2",
        // "Connection: close", the extra headers, a blank line and then "ok".
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Length: "
            + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n" + a.headers + "\r\n" + a.body;
        ::send(c, out.constData(), static_cast<size_t>(out.size()), MSG_NOSIGNAL);
        ::close(c);
    }
    for (int c : hanging)
        ::close(c);
}

void TestHttpServer::streamBody(int c)
{
    // A client that stops reading without closing cannot hold the server for ever.
    const timeval limit { 2, 0 };
    ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const QByteArray head = "HTTP/1.1 200 X\r\nConnection: close\r\n\r\n";
    ::send(c, head.constData(), static_cast<size_t>(head.size()), MSG_NOSIGNAL);
    // streamed_ counts the bytes send accepted into the socket, not those the client has read.
    const QByteArray chunk(64 * 1024, 'v');
    while (!stop_) {
        const ssize_t n = ::send(c, chunk.constData(), static_cast<size_t>(chunk.size()), MSG_NOSIGNAL);
        // send fails once the client has closed, or after two seconds with a full send buffer;
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
        if (n <= 0)
            break;
        streamed_ += n;
    }
    ::close(c);
}

StandInServer::StandInServer(const QString& folder)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // Without python3, base_ stays empty and up_ stays false.
    if (python.isEmpty())
        return;
    int port = 0;
    ::close(boundLoopbackSocket(port));
    base_ = QStringLiteral("http://127.0.0.1:%1").arg(port);
    process_.setProgram(python);
    process_.setArguments({ QStringLiteral(KV_TEST_DIR "/../scripts/standin.py"), QString::number(port),
        folder.isEmpty() ? dataDir() + QStringLiteral("/standin") : folder });
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.setStandardOutputFile(QProcess::nullDevice());
    // A test that crashes does not leave its server running.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start();
    if (!process_.waitForStarted(5000))
        return;
    // Up to 100 tries 50 ms apart, each of which may also wait up to two seconds for a reply.
    for (int i = 0; i < 100 && !up_; ++i) {
        up_ = answersHttp(port);
        if (!up_)
            QThread::msleep(50);
    }
}

StandInServer::~StandInServer()
{
    // SIGTERM first, then SIGKILL if the process has not ended within three seconds.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
}

} // namespace kvtest
