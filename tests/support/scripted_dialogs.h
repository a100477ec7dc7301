// SPDX-License-Identifier: GPL-3.0-or-later
// Answers the programs' message boxes and file dialogs from a script and
// records what was asked. Installed for its lifetime.
#pragma once

#include "platform/gui/dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>

namespace kvtest {

class ScriptedDialogs : public kv::DialogSeam {
public:
    ScriptedDialogs() { kv::setDialogSeam(this); }
    ~ScriptedDialogs() override { kv::setDialogSeam(nullptr); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    /** Answers for the next message boxes (1, 2, 6, 7); when none is queued, OK/yes/first. */
    std::deque<int> answers;
    /** Paths the next file dialogs return ("" cancels). */
    std::deque<QString> paths;
    /** Answers for the print and printer set-up dialogs. */
    std::deque<bool> printAnswers;

    /** Every message text shown, in order. */
    QStringList messages;
    /** The buttons of each message shown. */
    std::vector<kv::MsgButtons> buttons;
    /** The window each message was asked from (nullptr when none was named). */
    std::vector<QWidget*> parents;
    /** The filters and proposals the file dialogs were given. */
    QStringList fileRequests;

    int message(QWidget* parent, const QString& text, kv::MsgButtons b) override
    {
        messages.append(text);
        parents.push_back(parent);
        buttons.push_back(b);
        if (!answers.empty()) {
            const int r = answers.front();
            answers.pop_front();
            return r;
        }
        switch (b) {
        case kv::MsgButtons::YesNo:
        case kv::MsgButtons::YesNoCancel:
            return kv::mrYes;
        default:
            return kv::mrOk;
        }
    }
    QString openFileName(QWidget*, const QString& filter, const QString& dir) override
    {
        fileRequests.append(filter + QLatin1Char('|') + dir);
        return next();
    }
    QString saveFileName(QWidget*, const QString& filter, const QString& proposed) override
    {
        fileRequests.append(filter + QLatin1Char('|') + proposed);
        return next();
    }
    bool printDialog(QWidget*, QPrinter&) override { return nextPrint(); }
    bool printerSetup(QWidget*, QPrinter&) override { return nextPrint(); }

private:
    QString next()
    {
        if (paths.empty())
            return {};
        QString p = paths.front();
        paths.pop_front();
        return p;
    }
    bool nextPrint()
    {
        if (printAnswers.empty())
            return false;
        const bool r = printAnswers.front();
        printAnswers.pop_front();
        return r;
    }
};

} // namespace kvtest
