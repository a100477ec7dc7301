// SPDX-License-Identifier: GPL-3.0-or-later
// A value refused in the box it was typed into, when its edit is finished.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace kv {

/** True when @p box, or a window or group it lies in, is hidden or being hidden. */
bool isOutOfSight(const QWidget* box);

/**
 * Shows @p message in a plain message box, puts @p kept back into @p box (a
 * line edit or an editable combo box; its change signals run, so what
 * follows the box follows it back) and gives the box the focus with its text
 * selected, ready for correction.
 */
void refuseBoxInput(QWidget* box, const QString& message, const QString& kept);

/**
 * Judges what a box holds when its edit is finished, never at a key: the box
 * takes every key the planner types, and its owner, which follows each text,
 * shows "---" for the results while the rule refuses the text.
 *
 * An edit begins with the planner's first change of the text and finishes
 * with Enter, when the box loses the focus (Tab, a click elsewhere, a button
 * pressed, another window; not a list or menu of its own, nor a click on a
 * button that discards the window's input) or with finish().
 * A finished text the rule refuses gets its message once (refuseBoxInput):
 * the box gets back the text it held when the edit began, and the Enter or
 * the mouse press that finished the edit does nothing more.
 *
 * A window that hides runs finishEdits from its hideEvent: a box out of
 * sight only goes back, without a message. The watcher itself does nothing
 * once its window is hidden, so a window being destroyed is never asked
 * about its rule.
 */
class FinishedEdit final : public QObject {
    Q_OBJECT
public:
    /** The message that refuses @p text; "" when the text may stay. */
    using Rule = std::function<QString(const QString& text)>;

    /** Watches @p box, a line edit or an editable combo box; the watcher belongs to the box. */
    FinishedEdit(QWidget* box, Rule rule);

    /** The message that refuses @p text; "" when it may stay. */
    QString refusal(const QString& text) const { return rule_(text); }
    /** True when @p text may stay. */
    bool allows(const QString& text) const { return rule_(text).isEmpty(); }
    /** The box's text now. */
    QString text() const;
    /** Finishes the edit under way, if any; false when its text was refused. */
    bool finish() { return finish(Qt::OtherFocusReason); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /** finish() for an edit that @p reason ends. */
    bool finish(Qt::FocusReason reason);

    QWidget* box_;
    QLineEdit* edit_;
    Rule rule_;
    QString kept_; ///< the text when the edit began
    QString shown_; ///< the text before the change under way
    bool editing_ = false;
    bool refusing_ = false; ///< the refusal's message is up
};

/**
 * Marks @p button as one that discards its window's input (キャンセル, 閉じる):
 * the focus its click takes from a box leaves the box's edit unjudged, so the
 * click cancels at once; the window that then hides takes the box back to
 * the text its edit began with, without a word.
 */
void markDiscardsInput(QWidget* button);

/** True when @p widget was marked by markDiscardsInput. */
bool discardsInput(const QWidget* widget);

/**
 * Marks @p box (a line edit or an editable combo box) as one whose text is no
 * number: a name, a symbol, a note, a date, a search text. Every other box a
 * planner types into holds a number and has a watcher with its rule.
 */
void markFreeText(QWidget* box);

/** True when @p box was marked by markFreeText. */
bool isFreeText(const QWidget* box);

/** The watcher of @p box; nullptr when it has none. */
FinishedEdit* finishedEditOf(const QWidget* box);

/**
 * Finishes the edit under way in any watched box of @p window, for a button
 * that acts on the values without taking the focus (false when it was
 * refused: the button then does nothing) and for a window that hides.
 */
bool finishEdits(const QWidget* window);

} // namespace kv
