// SPDX-License-Identifier: GPL-3.0-or-later
// The handler behind tellUser.
#include "platform/core/notice.h"

#include <QDebug>

#include <utility>

namespace kv {
namespace {

std::function<void(const QString&)>& handler()
{
    // A function-local static, built on first use, holds the one handler for the whole program;
    // while it is empty, tellUser writes to the log.
    static std::function<void(const QString&)> h;
    return h;
}

} // namespace

void tellUser(const QString& text)
{
    if (handler())
        handler()(text);
    else
        qWarning().noquote() << text;
}

void setUserNotice(std::function<void(const QString&)> h)
{
    handler() = std::move(h);
}

} // namespace kv
