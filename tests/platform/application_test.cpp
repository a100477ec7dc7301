// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: exceptions from handlers, the queued end of the program.
#include "platform/gui/application.h"
#include "support/scripted_dialogs.h"

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Throwing : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("ファイルが読めません");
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
    QTimer::singleShot(0, [&] {
        delivered = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_TRUE(delivered);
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
    dialogs.answers = {kv::mrNo, kv::mrCancel};
    EXPECT_EQ(kv::messageBox("保存しますか", kv::MsgButtons::YesNoCancel), kv::mrNo);
    EXPECT_EQ(kv::messageBox("続けますか", kv::MsgButtons::OkCancel), kv::mrCancel);
    EXPECT_EQ(kv::messageBox("完了"), kv::mrOk);
    EXPECT_EQ(dialogs.messages, (QStringList{"保存しますか", "続けますか", "完了"}));
}

} // namespace
