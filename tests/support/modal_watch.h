// SPDX-License-Identifier: GPL-3.0-or-later
// Notes whether a modal window came up while the event loop ran, for the
// tests that a program starts or ends without asking anything.
#pragma once

#include <QApplication>
#include <QTimer>

namespace kvtest {

/** Looks for an active modal window every millisecond of the event loop from its creation on. */
class ModalWatch {
public:
    ModalWatch()
    {
        QObject::connect(&probe_, &QTimer::timeout, [this] {
            if (QApplication::activeModalWidget())
                seen_ = true;
        });
        probe_.start(1);
    }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    /** Whether a modal window was active at one of the looks. */
    bool seen() const { return seen_; }

private:
    QTimer probe_;
    bool seen_ = false;
};

} // namespace kvtest
