// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: exceptions from handlers, the queued end of the program.
#include "platform/gui/application.h"
#include "platform/core/notice.h"
#include "support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QPrinter>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// The real message box, answered from inside its own loop.
struct BoxCase {
    kv::MsgButtons buttons;
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton press; // NoButton: close by the frame
    int expected;
};

TEST(MessageBox, RealBoxHasAnEmptyCaptionAndCountsItsButtons)
{
    const BoxCase cases[] = {
        { kv::MsgButtons::Ok, QMessageBox::Ok, QMessageBox::Ok, kv::mrOk },
        { kv::MsgButtons::Ok, QMessageBox::Ok, QMessageBox::NoButton, kv::mrOk },
        { kv::MsgButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, kv::mrOk },
        { kv::MsgButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, kv::mrCancel },
        { kv::MsgButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton, kv::mrCancel },
        { kv::MsgButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, kv::mrYes },
        { kv::MsgButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, kv::mrNo },
        { kv::MsgButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No,
            kv::mrNo },
        { kv::MsgButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
            kv::mrCancel },
        { kv::MsgButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton,
            kv::mrCancel },
    };
    // Nothing modal opens once the program is ending: no test of this process may have ended it.
    ASSERT_FALSE(kv::app()->terminating());
    for (const auto& c : cases) {
        QString title = QStringLiteral("unset");
        QString systemTitle;
        QString text;
        QMessageBox::StandardButtons shown;
        bool seen = false;
        QObject answerer;
        QTimer::singleShot(0, &answerer, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = true;
            title = box->windowTitle();
            systemTitle = box->windowHandle() ? box->windowHandle()->title() : QStringLiteral("no window");
            text = box->text();
            shown = box->standardButtons();
            if (c.press == QMessageBox::NoButton)
                box->close();
            else
                box->button(c.press)->click();
        });
        const int result = kv::messageBox(QString::fromUtf8("保存しますか"), c.buttons);
        ASSERT_TRUE(seen);
        EXPECT_TRUE(title.trimmed().isEmpty()) << title.toStdString();
        // what the window system gets: no text, yet not empty (an empty title
        // would be replaced by the program's name)
        EXPECT_TRUE(systemTitle.trimmed().isEmpty()) << systemTitle.toStdString();
        EXPECT_FALSE(systemTitle.isEmpty());
        EXPECT_NE(systemTitle, QCoreApplication::applicationName());
        EXPECT_EQ(text, QString::fromUtf8("保存しますか"));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(result, c.expected) << static_cast<int>(c.buttons) << " " << c.press;
    }
}

TEST(Application, QtsOwnDialogsSpeakJapanese)
{
    // The standard buttons, the file dialog and the print dialog take their
    // texts from Qt's translations.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Open"), QString::fromUtf8("開く"));
    EXPECT_NE(
        QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"), QStringLiteral("Print to File (PDF)"));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
}

class Throwing : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("ファイルが読めません");
        if (e->type() == QEvent::Type(QEvent::User + 1))
            throw 42;
        return QObject::event(e);
    }
};

TEST(Application, ExceptionFromAHandlerIsShownAndTheLoopGoesOn)
{
    kvtest::ScriptedDialogs dialogs;
    Throwing target;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&target, &event);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.front(), QString::fromUtf8("ファイルが読めません"));

    // Still alive: a posted event after the exception is delivered normally.
    bool delivered = false;
    QTimer::singleShot(0, &target, [&] {
        delivered = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_TRUE(delivered);
}

TEST(Application, ExceptionOfAnyTypeIsShownAndTheEventCountsAsUnhandled)
{
    kvtest::ScriptedDialogs dialogs;
    Throwing target;
    QEvent event(QEvent::Type(QEvent::User + 1));
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_FALSE(dialogs.messages.front().isEmpty());
    ASSERT_EQ(dialogs.buttons.size(), 1u);
    EXPECT_EQ(dialogs.buttons.front(), kv::MsgButtons::Ok);
}

// The tests that end the program run in a process of their own (the
// request cannot be taken back), which ends with 0 when every check held.
TEST(Application, EndRequestedDuringStartIsQueuedUntilTheLoopRuns)
{
    ASSERT_NE(kv::app(), nullptr);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kv::app()->requestTerminate();
            const bool terminating = kv::app()->terminating();
            QObject context;
            bool ranFirst = false;
            QTimer::singleShot(0, &context, [&] { ranFirst = true; });
            QTimer::singleShot(5000, &context, [] { std::_Exit(3); });
            // The loop ends by itself because of the queued request.
            QCoreApplication::exec();
            std::_Exit((terminating ? 0 : 1) | (ranFirst ? 0 : 2));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Dialogs, SeamAnswersAndRecords)
{
    kvtest::ScriptedDialogs dialogs;
    dialogs.answers = { kv::mrNo, kv::mrCancel };
    EXPECT_EQ(kv::messageBox("保存しますか", kv::MsgButtons::YesNoCancel), kv::mrNo);
    EXPECT_EQ(kv::messageBox("続けますか", kv::MsgButtons::OkCancel), kv::mrCancel);
    EXPECT_EQ(kv::messageBox("完了"), kv::mrOk);
    EXPECT_EQ(dialogs.messages, (QStringList { "保存しますか", "続けますか", "完了" }));
}

TEST(Dialogs, WhatCodeBelowTheWindowsTellsTheUserComesAsAPlainBox)
{
    kvtest::ScriptedDialogs dialogs;
    kv::tellUser(QStringLiteral("ファイルに保存できませんでした"));
    EXPECT_EQ(dialogs.messages, (QStringList { "ファイルに保存できませんでした" }));
}

// Asks the program to end, then for every kind of box and dialog, and ends
// the process with 0 when each answered at once without opening and the
// queued end still ended the main loop.
[[noreturn]] void askEverythingWhileEnding()
{
    kv::app()->requestTerminate();
    // A dialog that opened anyway is closed at once and counted.
    int opened = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, &watcher, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ++opened;
            w->close();
        }
    });
    watcher.start(10);
    const std::pair<kv::MsgButtons, int> cases[] = {
        { kv::MsgButtons::Ok, kv::mrOk },
        { kv::MsgButtons::OkCancel, kv::mrCancel },
        { kv::MsgButtons::YesNo, kv::mrNo },
        { kv::MsgButtons::YesNoCancel, kv::mrCancel },
    };
    bool answered = true;
    for (const auto& [buttons, expected] : cases)
        answered = answered && kv::messageBox(QString::fromUtf8("保存しますか"), buttons) == expected;
    QPrinter printer;
    const bool noFile = kv::dialogs().openFileName(nullptr, QStringLiteral("*.kvsd"), QString()).isEmpty()
        && kv::dialogs().saveFileName(nullptr, QStringLiteral("*.kvsd"), QStringLiteral("a.kvsd")).isEmpty()
        && !kv::dialogs().printDialog(nullptr, printer) && !kv::dialogs().printerSetup(nullptr, printer);

    // The queued end is still there for the main loop (a dialog's own loop
    // would have taken it; the guard then ends the process).
    watcher.stop();
    QTimer::singleShot(5000, &watcher, [] { std::_Exit(8); });
    QCoreApplication::exec();
    std::_Exit((answered ? 0 : 1) | (noFile ? 0 : 2) | (opened == 0 ? 0 : 4));
}

TEST(Dialogs, NothingModalOpensOnceTheProgramIsEnding)
{
    ASSERT_NE(kv::app(), nullptr);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(askEverythingWhileEnding(), ::testing::ExitedWithCode(0), "");
}

} // namespace
