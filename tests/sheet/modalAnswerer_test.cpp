// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog answerer of the window tests: each dialog is answered once while
// it shows, by one handler, however long that handler takes; a dialog with no
// handler left fails the test by its title and is closed, never left open.
#include "sheet/gui_support.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/** A dialog titled @p title, opened modally; what its exec returned, or -1 when a watchdog had to close it. */
int openDialog(const QString& title)
{
    QDialog dialog;
    dialog.setWindowTitle(title);
    // The watchdog only keeps a faulty answerer from hanging this test: it closes the dialog and says so.
    bool rescued = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &dialog, [&] {
        rescued = true;
        dialog.done(QDialog::Rejected);
    });
    watchdog.start(20000);
    const int result = dialog.exec();
    return rescued ? -1 : result;
}

} // namespace

// A handler that takes long (it runs the event loop while it waits, as for a
// file dialog reading its folder) still answers its own dialog alone: the
// next dialog gets the next handler and every exec returns its answer.
TEST(ModalAnswerer, AnswersEachDialogOnceHoweverLongItsHandlerTakes)
{
    kvtest::ModalAnswerer answer;
    std::vector<QString> handled;
    for (int k = 0; k < 3; ++k)
        answer.push([&handled, k](QWidget* d) {
            handled.push_back(QStringLiteral("%1:%2").arg(k).arg(d->windowTitle()));
            QElapsedTimer t;
            t.start();
            kvtest::waitFor([&t] { return t.elapsed() > 150; }, 10000);
            static_cast<QDialog*>(d)->done(QDialog::Accepted + k);
        });
    EXPECT_EQ(openDialog(QStringLiteral("一つ目")), QDialog::Accepted) << "the first dialog had no answer";
    EXPECT_EQ(openDialog(QStringLiteral("二つ目")), QDialog::Accepted + 1) << "the second dialog had no answer";
    EXPECT_EQ(openDialog(QStringLiteral("三つ目")), QDialog::Accepted + 2) << "the third dialog had no answer";
    EXPECT_EQ(handled,
        (std::vector<QString> { QStringLiteral("0:一つ目"), QStringLiteral("1:二つ目"), QStringLiteral("2:三つ目") }));
    EXPECT_EQ(answer.answered(), 3);
}

// The same dialog shown again after it closed is a new question with its own answer.
TEST(ModalAnswerer, ADialogShownAgainIsAnsweredAgain)
{
    kvtest::ModalAnswerer answer;
    int calls = 0;
    for (int k = 0; k < 2; ++k)
        answer.push([&calls](QWidget* d) {
            ++calls;
            static_cast<QDialog*>(d)->accept();
        });
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("設定"));
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &dialog, [&dialog] { dialog.done(-1); });
    watchdog.start(20000);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(calls, 2);
}

// One dialog more than answers: the test fails at once naming the dialog, which is closed.
TEST(ModalAnswerer, ADialogWithNoAnswerLeftFailsByItsTitleAndCloses)
{
    auto answer = std::make_unique<kvtest::ModalAnswerer>();
    answer->push([](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
    EXPECT_EQ(openDialog(QStringLiteral("一つ目")), QDialog::Accepted);
    int second = 0;
    EXPECT_NONFATAL_FAILURE(second = openDialog(QStringLiteral("余分な確認")), "「余分な確認」");
    EXPECT_EQ(second, QDialog::Rejected) << "the dialog with no answer was left open";
    EXPECT_EQ(answer->unanswered, std::vector<QString> { QStringLiteral("余分な確認") });
    EXPECT_EQ(answer->answered(), 1);
}

// An answerer made inside a handler answers the dialogs that handler opens;
// the outer one, with no handler left, neither answers nor fails them.
TEST(ModalAnswerer, AnAnswererMadeInAHandlerAnswersTheDialogsItOpens)
{
    kvtest::ModalAnswerer outer;
    int inner = 0;
    outer.push([&inner](QWidget* d) {
        kvtest::ModalAnswerer nested;
        nested.push([](QWidget* n) { static_cast<QDialog*>(n)->done(5); });
        inner = openDialog(QStringLiteral("内側"));
        EXPECT_EQ(nested.answered(), 1);
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(openDialog(QStringLiteral("外側")), QDialog::Accepted);
    EXPECT_EQ(inner, 5);
    EXPECT_EQ(outer.answered(), 1);
    EXPECT_TRUE(outer.unanswered.empty());
}
