// SPDX-License-Identifier: GPL-3.0-or-later
// A box judged when its edit is finished: every key reaches it, and a refused
// edit gets one message and goes back to the text it began with.
#include "platform/gui/inputBox.h"

#include "support/box_typing.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QHideEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kRefused = QStringLiteral("0 から 100 の整数を入力してください");

// A percent from 0 to 100; any other text is refused.
QString percentRule(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok && v >= 0 && v <= 100 ? QString() : kRefused;
}

// A window with a line edit and an editable combo box under the rule, whose
// record follows each allowed text and shows "---" for any other, another
// edit and a button.
class Form : public QWidget {
public:
    Form()
    {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(QStringLiteral("70"), this);
        combo = new QComboBox(this);
        combo->setEditable(true);
        combo->addItems({ QStringLiteral("50"), QStringLiteral("30") });
        other = new QLineEdit(this);
        button = new QPushButton(QStringLiteral("OK"), this);
        for (QWidget* w : std::initializer_list<QWidget*> { edit, combo, other, button })
            layout->addWidget(w);
        for (QWidget* box : std::initializer_list<QWidget*> { edit, combo }) {
            auto* check = new kv::FinishedEdit(box, percentRule);
            auto follow = [this, check](const QString& text) {
                if (check->allows(text))
                    record = text.toInt();
                shown = check->allows(text) ? text : QStringLiteral("---");
            };
            if (box == edit)
                connect(edit, &QLineEdit::textChanged, this, follow);
            else
                connect(combo, &QComboBox::currentTextChanged, this, follow);
        }
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
        show();
        QApplication::setActiveWindow(this);
    }
    ~Form() override
    {
        if (destroyed)
            *destroyed = true;
    }

    QLineEdit* edit;
    QComboBox* combo;
    QLineEdit* other;
    QPushButton* button;
    int record = 0;
    QString shown;
    int clicks = 0;
    bool* destroyed = nullptr; ///< the test's own flag, set as the form is destroyed

protected:
    void hideEvent(QHideEvent* event) override
    {
        if (!event->spontaneous())
            kv::finishEdits(this);
        QWidget::hideEvent(event);
    }
};

enum class End { Tab, Enter, ClickOther, ClickButton };

void finishBy(Form& f, QWidget* box, End end)
{
    switch (end) {
    case End::Tab:
        QTest::keyClick(box, Qt::Key_Tab);
        break;
    case End::Enter:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case End::ClickOther:
        QTest::mouseClick(f.other, Qt::LeftButton);
        break;
    case End::ClickButton:
        QTest::mouseClick(f.button, Qt::LeftButton);
        break;
    }
}

TEST(FinishedEdit, EveryKeyReachesTheBoxAndOnlyTheFinishedTextIsJudged)
{
    const struct {
        const char* typed;
        End end;
        bool refused;
    } cases[] = {
        { "150", End::Tab, true },
        { "-10", End::Enter, true },
        { "abc", End::ClickOther, true },
        { "150", End::ClickButton, true },
        { "42", End::Tab, false },
        { "42", End::ClickButton, false },
        { "100", End::Enter, false },
    };
    for (const bool inCombo : { false, true }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(
                std::string(inCombo ? "combo box, " : "line edit, ") + c.typed + ", end " + std::to_string(int(c.end)));
            kvtest::ScriptedDialogs dialogs;
            Form f;
            QWidget* box = inCombo ? static_cast<QWidget*>(f.combo) : f.edit;
            const QString kept = kvtest::boxText(box);
            const int keptRecord = kept.toInt();
            kvtest::typeOver(box, QString::fromUtf8(c.typed));
            // Every key reached the box; nothing was said while typing.
            EXPECT_EQ(kvtest::boxText(box), QString::fromUtf8(c.typed));
            EXPECT_TRUE(dialogs.messages.isEmpty());
            EXPECT_EQ(f.shown, c.refused ? QStringLiteral("---") : QString::fromUtf8(c.typed));

            finishBy(f, box, c.end);
            if (c.refused) {
                EXPECT_EQ(dialogs.messages, QStringList { kRefused });
                EXPECT_EQ(kvtest::boxText(box), kept);
                EXPECT_EQ(f.record, keptRecord);
                EXPECT_EQ(f.shown, kept);
                // The box to correct has the focus, its text selected; the
                // click that finished the edit did nothing more.
                EXPECT_EQ(
                    QApplication::focusWidget() == box || QApplication::focusWidget() == f.combo->lineEdit(), true);
                EXPECT_EQ(f.clicks, 0);
            } else {
                EXPECT_TRUE(dialogs.messages.isEmpty());
                EXPECT_EQ(kvtest::boxText(box), QString::fromUtf8(c.typed));
                EXPECT_EQ(f.record, QString::fromUtf8(c.typed).toInt());
                EXPECT_EQ(f.clicks, c.end == End::ClickButton ? 1 : 0);
            }
            // Leaving again judges nothing more.
            QTest::mouseClick(f.other, Qt::LeftButton);
            EXPECT_EQ(dialogs.messages.size(), c.refused ? 1 : 0);
        }
    }
}

// Shows each message in a modal message box of its own, as the programs do,
// which takes the focus while it is up and is closed as soon as it shows.
class ModalMessages final : public kvtest::ScriptedDialogs {
public:
    int message(QWidget* parent, const QString& text, kv::MsgButtons buttons) override
    {
        QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
        // Closed as soon as it has the focus, however long that takes.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &box, [&] {
            if (QApplication::activeWindow() != &box)
                return;
            focusTaken = focusTaken || (parent && !parent->isActiveWindow());
            box.accept();
        });
        poll.start(5);
        box.exec();
        return ScriptedDialogs::message(parent, text, buttons);
    }
    bool focusTaken = false;
};

TEST(FinishedEdit, AMessageThatTakesTheFocusIsShownOnce)
{
    for (const End end : { End::Enter, End::Tab }) {
        SCOPED_TRACE(int(end));
        ModalMessages boxes;
        Form f;
        kvtest::typeOver(f.edit, QStringLiteral("150"));
        finishBy(f, f.edit, end);
        EXPECT_EQ(boxes.messages, QStringList { kRefused });
        EXPECT_TRUE(boxes.focusTaken);
        EXPECT_EQ(f.edit->text(), "70");
        // The box gets the focus back from the message: that focus, and
        // everything the message left queued, brings no second one.
        ASSERT_EQ(f.focusWidget(), f.edit);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.messages.size(), 1);
    }
}

TEST(FinishedEdit, ABoxThatGoesOutOfSightOnlyGoesBack)
{
    kvtest::ScriptedDialogs dialogs;
    Form f;
    kvtest::typeOver(f.edit, QStringLiteral("150"));
    f.hide();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(f.edit->text(), "70");
    EXPECT_EQ(f.record, 70);
}

TEST(FinishedEdit, AWindowDestroyedDuringAnEditIsNotAskedAboutIt)
{
    kvtest::ScriptedDialogs dialogs;
    bool askedTooLate = false;
    bool destroyed = false;
    {
        auto* f = new Form;
        f->destroyed = &destroyed;
        // A rule of the window itself, as the windows' rules read their mode
        // or room; the flag it reads is the test's, never the form's.
        new kv::FinishedEdit(f->other, [&destroyed, &askedTooLate](const QString&) {
            askedTooLate = askedTooLate || destroyed;
            return kRefused;
        });
        kvtest::typeOver(f->other, QStringLiteral("1"));
        delete f;
    }
    EXPECT_FALSE(askedTooLate);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(FinishedEdit, AButtonThatActsWithoutTheFocusFinishesTheEditFirst)
{
    kvtest::ScriptedDialogs dialogs;
    Form f;
    kvtest::typeOver(f.combo, QStringLiteral("-10"));
    EXPECT_FALSE(kv::finishEdits(&f));
    EXPECT_EQ(dialogs.messages, QStringList { kRefused });
    EXPECT_EQ(f.combo->currentText(), "50");
    kvtest::typeOver(f.edit, QStringLiteral("12"));
    EXPECT_TRUE(kv::finishEdits(&f));
    EXPECT_EQ(f.record, 12);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

} // namespace
