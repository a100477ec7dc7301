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

#include <stdexcept>

namespace {

// The real message box, answered from inside its own loop. It comes first in
// this file so that it runs before the tests that end the program.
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
    if (kv::app()->terminating())
        GTEST_SKIP() << "an earlier test in this process ended the program";
    for (const auto& c : cases) {
        QString title = QStringLiteral("unset");
        QString systemTitle;
        QString text;
        QMessageBox::StandardButtons shown;
        bool seen = false;
        QTimer::singleShot(0, [&] {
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

// The product page's browser draws through OpenGL contexts shared with the
// windows, which Qt takes only before the application object exists.
TEST(Application, SharesOpenGLContextsFromItsStart)
{
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
}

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
    QTimer::singleShot(0, [&] {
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

TEST(Application, EndRequestedDuringStartIsQueuedUntilTheLoopRuns)
{
    ASSERT_NE(kv::app(), nullptr);
    kv::app()->requestTerminate();
    EXPECT_TRUE(kv::app()->terminating());
    bool ranFirst = false;
    QTimer::singleShot(0, [&] { ranFirst = true; });
    // The loop ends by itself because of the queued request.
    QCoreApplication::exec();
    EXPECT_TRUE(ranFirst);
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

TEST(Dialogs, NothingModalOpensOnceTheProgramIsEnding)
{
    ASSERT_NE(kv::app(), nullptr);
    // Run alone (as ctest does) the request is new and its end still queued.
    const bool fresh = !kv::app()->terminating();
    kv::app()->requestTerminate();
    // A dialog that opened anyway is closed at once and counted.
    int opened = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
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
    for (const auto& [buttons, expected] : cases)
        EXPECT_EQ(kv::messageBox(QString::fromUtf8("保存しますか"), buttons), expected);
    EXPECT_EQ(kv::dialogs().openFileName(nullptr, QStringLiteral("*.kvsd"), QString()), QString());
    EXPECT_EQ(kv::dialogs().saveFileName(nullptr, QStringLiteral("*.kvsd"), QStringLiteral("a.kvsd")), QString());
    QPrinter printer;
    EXPECT_FALSE(kv::dialogs().printDialog(nullptr, printer));
    EXPECT_FALSE(kv::dialogs().printerSetup(nullptr, printer));
    EXPECT_EQ(opened, 0);

    // The queued end is still there for the main loop (a dialog's own loop
    // would have taken it; the guard then ends this loop instead of hanging).
    watcher.stop();
    if (!fresh)
        return;
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        QCoreApplication::quit();
    });
    guard.start(5000);
    QCoreApplication::exec();
    EXPECT_FALSE(guardFired);
}

} // namespace
