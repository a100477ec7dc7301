// SPDX-License-Identifier: GPL-3.0-or-later
// A value refused in the box it was typed into, when its edit is finished.
#include "platform/gui/inputBox.h"

#include "platform/gui/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace kv {

namespace {

// The edit of a line edit or of an editable combo box.
QLineEdit* editOf(QWidget* box)
{
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(box);
}

// Puts @p text into @p box; its change signals run.
void putText(QWidget* box, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
        if (combo->currentText() != text)
            combo->setEditText(text);
    } else if (QLineEdit* edit = editOf(box); edit && edit->text() != text) {
        edit->setText(text);
    }
}

// Drops the mouse press under way: the press that finished a refused edit
// does nothing more (the message it brought up took its release).
class PressDrop final : public QObject {
public:
    PressDrop()
    {
        qApp->installEventFilter(this);
        // Only the press being delivered now; none comes later.
        QTimer::singleShot(0, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return QObject::eventFilter(watched, event);
        qApp->removeEventFilter(this);
        return true;
    }
};

// The property that marks a button discarding its window's input.
constexpr char kDiscardsInput[] = "kvDiscardsInput";
// The property that marks a box of text, not of a number.
constexpr char kFreeText[] = "kvFreeText";

// True while a list or menu of @p box is open: its popup moves the focus
// into itself, only the first step with a reason of its own.
bool ownsOpenPopup(const QWidget* box)
{
    for (const QWidget* w = QApplication::activePopupWidget(); w; w = w->parentWidget()) {
        if (w == box)
            return true;
    }
    return false;
}

} // namespace

void markDiscardsInput(QWidget* button)
{
    button->setProperty(kDiscardsInput, true);
}

bool discardsInput(const QWidget* widget)
{
    return widget && widget->property(kDiscardsInput).toBool();
}

void markFreeText(QWidget* box)
{
    box->setProperty(kFreeText, true);
}

bool isFreeText(const QWidget* box)
{
    return box && box->property(kFreeText).toBool();
}

bool isOutOfSight(const QWidget* box)
{
    for (const QWidget* w = box; w; w = w->parentWidget()) {
        if (w->isHidden())
            return true;
    }
    return false;
}

void refuseBoxInput(QWidget* box, const QString& message, const QString& kept)
{
    const QPointer<QWidget> alive(box);
    messageBox(message, MsgButtons::Ok, box ? box->window() : nullptr);
    if (!alive)
        return;
    putText(box, kept);
    box->setFocus(Qt::OtherFocusReason);
    if (QLineEdit* edit = editOf(box))
        edit->selectAll();
}

FinishedEdit::FinishedEdit(QWidget* box, Rule rule)
    : QObject(box)
    , box_(box)
    , edit_(editOf(box))
    , rule_(std::move(rule))
{
    Q_ASSERT(edit_);
    shown_ = kept_ = edit_->text();
    // The planner's change comes with textEdited before textChanged: the
    // text before it is still the one shown last.
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        if (!editing_)
            kept_ = shown_;
        editing_ = true;
    });
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
    box_->installEventFilter(this);
    if (edit_ != box_)
        edit_->installEventFilter(this);
}

QString FinishedEdit::text() const
{
    return edit_->text();
}

bool FinishedEdit::finish(Qt::FocusReason reason)
{
    if (!editing_ || refusing_)
        return true;
    editing_ = false;
    const QString message = rule_(edit_->text());
    if (message.isEmpty())
        return true;
    // A box that went out of sight has nobody to tell: it only goes back.
    if (isOutOfSight(box_)) {
        putText(box_, kept_);
        return false;
    }
    const QPointer<FinishedEdit> alive(this);
    refusing_ = true;
    refuseBoxInput(box_, message, kept_);
    if (!alive)
        return false;
    refusing_ = false;
    // A click moved the focus: the press goes on after this, to whatever was clicked.
    if (reason == Qt::MouseFocusReason)
        new PressDrop;
    return false;
}

bool FinishedEdit::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A refused Enter goes no further: no default button takes it.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !finish())
            return true;
        break;
    }
    case QEvent::FocusOut: {
        // The box's own list or menu keeps the edit going; a box whose window
        // is being hidden (or destroyed) is left to its owner (finishEdits).
        // A click on a button that discards the input leaves the edit to the
        // window that hides (the focus has already moved to the button).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool discarding = reason == Qt::MouseFocusReason && discardsInput(QApplication::focusWidget());
        if (reason != Qt::PopupFocusReason && !ownsOpenPopup(box_) && !discarding && !isOutOfSight(box_))
            finish(reason);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

FinishedEdit* finishedEditOf(const QWidget* box)
{
    return box ? box->findChild<FinishedEdit*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool finishEdits(const QWidget* window)
{
    const QList<FinishedEdit*> checks = window->findChildren<FinishedEdit*>();
    return std::all_of(checks.cbegin(), checks.cend(), [](FinishedEdit* check) { return check->finish(); });
}

} // namespace kv
