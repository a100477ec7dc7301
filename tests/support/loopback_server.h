// SPDX-License-Identifier: GPL-3.0-or-later
// Servers on the loopback for the tests of the online services: a small HTTP
// server of the test's own (answers from a table of paths, slow, endless or
// silent ones among them), and the bundled stand-in server.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace kvtest {

/**
 * An HTTP server on 127.0.0.1 that answers on its own thread (the client may
 * block the test's thread) from a table of paths, and records the request
 * targets it saw.
 */
class TestHttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray headers; ///< extra header lines, each ending in CR LF
        bool hang = false; ///< read the request and never answer
    };

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    /** "http://127.0.0.1:<port>" */
    QString base() const;

    /** Answers @p path (without query) with @p answer from now on (not endlessly); other paths get a 404. */
    void route(const QByteArray& path, const Answer& answer);
    void route(const QByteArray& path, const QByteArray& body) { route(path, Answer { 200, body, {}, false }); }
    /** From now on @p path takes the connection, reads the request and never answers. */
    void silent(const QByteArray& path) { route(path, Answer { 200, {}, {}, true }); }

    /** From now on @p path is answered only @p ms milliseconds after its request came. */
    void delay(const QByteArray& path, int ms);

    /**
     * From now on @p path is answered 200 with a body of no stated length that
     * never ends: the server sends until the client closes the connection.
     */
    void endless(const QByteArray& path);

    /** The body bytes sent on endless answers so far. */
    qint64 streamedBytes() const { return streamed_; }

    /** The request targets (path and query as sent), in order. */
    QStringList targets() const;
    /** The whole header block of the last request. */
    QByteArray lastRequest() const;

private:
    void run();
    void streamBody(int c);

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

/**
 * The bundled stand-in server (scripts/standin.py, as the README starts it)
 * on a free loopback port, serving @p folder (data/standin unless given);
 * stopped when this object goes.
 */
class StandInServer {
public:
    /** Starts it and waits up to five seconds until it answers. */
    explicit StandInServer(const QString& folder = {});
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    /** True once it answers. */
    bool up() const { return up_; }
    /** "http://127.0.0.1:port"; "" when python3 is not installed. */
    const QString& base() const { return base_; }

private:
    QString base_;
    bool up_ = false;
    QProcess process_;
};

} // namespace kvtest
