// SPDX-License-Identifier: GPL-3.0-or-later
// The top-level window of a kind that is on the screen, and a watch that
// acts on the first progress dialog of a wait.
#pragma once

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kvtest {

/** The top-level window of type T on the screen, or nullptr. */
template <class T> T* shownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<T*>(w);
        if (window && window->isVisible())
            return window;
    }
    return nullptr;
}

/** The progress dialog on the screen, or nullptr. */
inline QProgressDialog* shownProgress()
{
    return shownWindow<QProgressDialog>();
}

/**
 * Watches every 20 ms, from now until @p watch goes, for a progress dialog
 * on the screen; @p act gets each one that comes, once.
 */
inline void onEachProgress(QTimer& watch, std::function<void(QProgressDialog&)> act)
{
    auto shown = std::make_shared<bool>(false);
    QObject::connect(&watch, &QTimer::timeout, &watch, [shown, act = std::move(act)] {
        QProgressDialog* progress = shownProgress();
        if (progress && !*shown)
            act(*progress);
        *shown = progress != nullptr;
    });
    watch.start(20);
}

} // namespace kvtest
