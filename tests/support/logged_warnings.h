// SPDX-License-Identifier: GPL-3.0-or-later
// The warnings the code under test logs, taken while an object of this kind
// lives (one at a time).
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kvtest {

class LoggedWarnings {
public:
    LoggedWarnings()
    {
        seen_ = &lines;
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && seen_)
                seen_->append(text);
        });
    }
    ~LoggedWarnings()
    {
        qInstallMessageHandler(previous_);
        seen_ = nullptr;
    }
    LoggedWarnings(const LoggedWarnings&) = delete;
    LoggedWarnings& operator=(const LoggedWarnings&) = delete;

    /** The warnings so far, in order. */
    QStringList lines;

private:
    static inline QStringList* seen_ = nullptr;
    QtMessageHandler previous_ = nullptr;
};

} // namespace kvtest
