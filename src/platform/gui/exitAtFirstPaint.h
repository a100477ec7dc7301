// SPDX-License-Identifier: GPL-3.0-or-later
// For the start-up benchmark (bench/startup_first_paint.py): with
// KV_EXIT_AT_FIRST_PAINT set, the process ends as soon as the first window
// has painted, so that its run time is the time to the first paint. Header
// only, so that the benchmark's empty window uses it on Qt alone.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace kv {

namespace detail {

class ExitAtFirstPaint final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::fflush(nullptr);
                ::_exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace detail

/** Makes @p app end right after its first paint when KV_EXIT_AT_FIRST_PAINT is set. */
inline void exitAtFirstPaintWhenAsked(QCoreApplication& app)
{
    if (qEnvironmentVariableIsSet("KV_EXIT_AT_FIRST_PAINT"))
        app.installEventFilter(new detail::ExitAtFirstPaint(&app));
}

} // namespace kv
