// SPDX-License-Identifier: GPL-3.0-or-later
// A free loopback port, and a Python HTTP server run on one for the tests of
// the online services (the bundled stand-in or Python's own server).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvtest {

/** A loopback port that was free a moment ago. */
int freeLoopbackPort();

/**
 * A `python3` process serving HTTP on a free loopback port, stopped when this
 * object goes.
 */
class PythonServer {
public:
    PythonServer() = default;
    ~PythonServer();
    PythonServer(const PythonServer&) = delete;
    PythonServer& operator=(const PythonServer&) = delete;

    /**
     * Starts `python3` with the arguments @p arguments gives for the port, then
     * waits up to five seconds until @p answers says the server at `base()`
     * answers. False when it did not start or answer; `base()` stays empty
     * when python3 is not installed.
     */
    bool start(
        const std::function<QStringList(int port)>& arguments, const std::function<bool(const QString& base)>& answers);

    /** "http://127.0.0.1:port" once started. */
    const QString& base() const { return base_; }

private:
    QString base_;
    QProcess process_;
};

} // namespace kvtest
