// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/loopback_server.h"

#include <QStandardPaths>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvtest {

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

PythonServer::~PythonServer()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
}

bool PythonServer::start(
    const std::function<QStringList(int port)>& arguments, const std::function<bool(const QString& base)>& answers)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return false;
    const int port = freeLoopbackPort();
    base_ = QStringLiteral("http://127.0.0.1:%1").arg(port);
    process_.setProgram(python);
    process_.setArguments(arguments(port));
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start();
    if (!process_.waitForStarted(5000))
        return false;
    for (int i = 0; i < 100; ++i) {
        if (answers(base_))
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace kvtest
