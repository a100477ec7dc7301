// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/number_box_walk.h"

#include "core/inputRules.h"
#include "platform/gui/inputBox.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace kvtest {

namespace {

// The edit of a line edit, an editable combo box or a spin box.
QLineEdit* editOf(QWidget* box)
{
    // Gives null for a widget of none of the three kinds, and also for a combo box that is not
    // editable, since QComboBox::lineEdit returns null for such a box.
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        return spin->findChild<QLineEdit*>();
    return qobject_cast<QLineEdit*>(box);
}

// True when @p widget, or a widget between it and its window, was hidden by
// the program; a page of a tab or stack not shown is not.
bool hiddenByProgram(const QWidget* widget)
{
    // Walks from the widget up to its window. Together, the two attributes mean that hide() or
    // setVisible(false) was called on that widget itself, not that it is hidden only because an
    // ancestor is.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (const auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget())) {
            // A page not shown is only hidden when the program took its tab away.
            const auto* tabs = qobject_cast<const QTabWidget*>(stack->parentWidget());
            if (tabs && !tabs->isTabVisible(tabs->indexOf(const_cast<QWidget*>(w))))
                return true;
            // A page of a plain stack, or of a tab that is still visible, is passed over without
            // testing its own attributes, since the stack itself hides the pages it does not show.
            continue;
        }
        if (w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden))
            return true;
    }
    return false;
}

// The name of @p widget within its window: its object name, or its class and
// the name of the nearest named parent when it has none.
QString nameIn(const QWidget* widget)
{
    // An unnamed QLineEdit inside a widget named "rates" becomes "QLineEdit (unnamed, in rates)";
    // with no named parent below the window, the parent reads "?".
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    QString parent;
    for (const QWidget* p = widget->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            parent = p->objectName();
            break;
        }
    return QStringLiteral("%1 (unnamed, in %2)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), parent.isEmpty() ? QStringLiteral("?") : parent);
}

// True when @p widget lies inside an item view (an editor the view opened).
bool insideView(const QWidget* widget, const QWidget* window)
{
    // Parents are checked up to the window but not including it, so a window that is itself a view
    // does not count.
    for (const QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// Brings the page @p widget lies on to the front, as a planner choosing the tab does.
void showPageOf(QWidget* widget)
{
    // Every stacked level on the way up is switched, so a box on a tab nested inside another tab
    // ends up shown.
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
}

// Types @p text key by key into @p target, any character (full-width ones too).
void typeKeys(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        Qt::Key key = Qt::Key_unknown;
        // Printable ASCII gets the Qt key of its upper-case form, which is how Qt numbers letter
        // keys; other characters, such as full-width digits, go as Key_unknown carrying only their
        // text.
        if (c.unicode() < 128 && c.isPrint())
            key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
    }
}

QString shownValue(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("(empty)") : QLatin1Char('"') + value + QLatin1Char('"');
}

QString numberText(const std::optional<double>& v)
{
    // Seventeen significant digits, so two doubles that differ also print differently.
    return v ? QString::number(*v, 'g', 17) : QStringLiteral("none");
}

bool sameNumber(const std::optional<double>& a, const std::optional<double>& b, double tolerance)
{
    if (!a || !b)
        return !a && !b;
    // Two absent numbers agree, and one absent number does not. Otherwise the limit is the
    // tolerance or 1e-9 relative to b, whichever is larger, so with tolerance 0 and b = 80,
    // numbers within 8e-8 agree.
    return std::abs(*a - *b) <= std::max(tolerance, 1e-9 * std::max(1.0, std::abs(*b)));
}

// The outcome of one value: one message and the text at the edit's start
// back, or no message and the number used equal to the number shown.
QString judgeOutcome(const QString& name, const QString& value, const QString& start, const QString& shown,
    const QStringList& messages, const std::function<QString(const QString&)>& refusal,
    const std::function<std::optional<double>()>& readBack, const std::optional<double>& whenEmpty,
    double tolerance = 0)
{
    const QString head = name + QStringLiteral(" typed ") + shownValue(value) + QStringLiteral(": ");
    // More than one message is always a fault. Exactly one message is a refusal, judged only by
    // whether the start text was restored. No message is an acceptance, judged by the rule and the
    // read-back.
    if (messages.size() > 1)
        return head + QStringLiteral("%1 messages: ").arg(messages.size()) + messages.join(u'|');
    if (messages.size() == 1) {
        if (shown != start)
            return head
                + QStringLiteral("refused (%1) but shows \"%2\", not \"%3\" from the edit's start")
                      .arg(messages.first(), shown, start);
        return {};
    }
    if (refusal && !refusal(shown).isEmpty())
        return head + QStringLiteral("its rule refuses \"%1\" but no message came").arg(shown);
    if (!readBack)
        return head + QStringLiteral("taken, but no read-back says what number the program uses");
    const std::optional<double> used = readBack();
    // An empty edit is compared with whenEmpty, since it holds no number to read.
    const std::optional<double> seen = shown.isEmpty() ? whenEmpty : kv::typedNumber(shown, kv::NumberReading::Real);
    if (!sameNumber(used, seen, tolerance))
        return head
            + QStringLiteral("shows \"%1\" (%2) but the program uses %3")
                  .arg(shown, numberText(seen), numberText(used));
    return {};
}

} // namespace

QString windowName(const QWidget* window)
{
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                          : window->objectName();
}

QString ruleRange(const std::function<QString(const QString&)>& refusal)
{
    // Each probe goes to the rule, and the probes it takes and refuses are listed in probe order,
    // giving a readable picture of the range the rule keeps.
    static const char* const probes[] = { "", "abc", "-1", "0", "0.5", "1", "1.5", "80", "100", "101", "1000",
        "2147483647", "2147483648", "1e999", "５００" };
    QStringList takes;
    QStringList refuses;
    for (const char* p : probes) {
        const QString text = QString::fromUtf8(p);
        (refusal(text).isEmpty() ? takes : refuses) << (text.isEmpty() ? QStringLiteral("(empty)") : text);
    }
    return QStringLiteral("takes %1; refuses %2").arg(takes.join(u' '), refuses.join(u' '));
}

QStringList typedValues()
{
    // Ends with the empty value, so each box is also cleared once.
    return { QStringLiteral("abc"), QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1e999"),
        QStringLiteral("５００"), QStringLiteral("0.5"), QStringLiteral("80"), QString() };
}

std::vector<WalkedBox> walkBoxes(QWidget* window, const std::map<QString, CellRules>& cells)
{
    std::vector<WalkedBox> found;
    const QString prefix = windowName(window) + QLatin1Char('/');
    std::map<QString, int> unnamed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Widgets of other windows under this one, and the editors an item view has open, are left
        // out.
        if (w->window() != window || insideView(w, window))
            continue;
        QWidget* box = nullptr;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // A combo box's or spin box's own edit is found as that box.
            if (qobject_cast<QComboBox*>(edit->parentWidget()) || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                continue;
            if (!edit->isReadOnly())
                box = edit;
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->isEditable())
                box = combo;
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            if (!spin->isReadOnly())
                box = spin;
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            const QAbstractItemModel* model = view->model();
            // A view is walked column by column rather than as one box; a view with no model, or
            // with no edit trigger, has nothing to type into.
            if (!model || view->editTriggers() == QAbstractItemView::NoEditTriggers)
                continue;
            const auto rules = cells.find(view->objectName());
            std::vector<int> rows;
            if (rules != cells.end())
                rows = rules->second.rows;
            // Without rules, or with rules naming no rows, every row of the model is tried.
            if (rows.empty())
                for (int r = 0; r < model->rowCount(); ++r)
                    rows.push_back(r);
            for (int c = 0; c < model->columnCount(); ++c) {
                WalkedBox entry;
                entry.widget = view;
                entry.column = c;
                bool editable = false;
                for (const int r : rows) {
                    if (!(model->flags(model->index(r, c)) & Qt::ItemIsEditable))
                        continue;
                    editable = true;
                    // A row is typed into unless the rules' typedIn says no; rows it refuses are
                    // listed with the rules' reason instead.
                    if (rules == cells.end() || !rules->second.typedIn || rules->second.typedIn(c, r))
                        entry.rows.push_back(r);
                    else
                        entry.untyped
                            << QStringLiteral("row %1 not typed into: %2").arg(r).arg(rules->second.untypedWhy);
                }
                // A column where none of the rows is editable is not a box at all.
                if (!editable)
                    continue;
                // Slashes are dropped from the caption, because "/" separates the parts of the
                // name.
                const QString caption = model->headerData(c, Qt::Horizontal).toString().remove(u'/');
                entry.name = prefix + nameIn(view) + QLatin1Char('/') + QString::number(c)
                    + (caption.isEmpty() ? QString() : QLatin1Char(' ') + caption);
                entry.cover = WalkedBox::Cover::Uncovered;
                if (rules != cells.end()) {
                    const CellRules& rule = rules->second;
                    // The rule is probed on the first typed row, or on the first row when none is
                    // typed; rows cannot be empty here, since editable was set.
                    const int row = entry.rows.empty() ? rows.front() : entry.rows.front();
                    // A rule that refuses "abc" is taken as a number rule and covered by typing.
                    // Otherwise the column may be free text, and failing that it stays uncovered.
                    if (rule.refusal && !rule.refusal(c, row, QStringLiteral("abc")).isEmpty()) {
                        entry.cover = WalkedBox::Cover::Watched;
                        entry.range = ruleRange([&rule, c, row](const QString& t) { return rule.refusal(c, row, t); });
                    } else if (rule.freeText && rule.freeText(c)) {
                        entry.cover = WalkedBox::Cover::FreeText;
                    }
                }
                found.push_back(entry);
            }
            continue;
        }
        if (!box)
            continue;
        WalkedBox entry;
        entry.name = prefix + nameIn(box);
        // Boxes without a name of their own are told apart by their order in the window.
        if (box->objectName().isEmpty())
            entry.name += QStringLiteral(" #%1").arg(++unnamed[entry.name]);
        entry.widget = box;
        // A box with a watcher gets its rule's range even when it is hidden, so the summary can
        // still show the rule.
        const kv::FinishedEdit* watcher = kv::finishedEditOf(box);
        if (watcher)
            entry.range = ruleRange([watcher](const QString& t) { return watcher->refusal(t); });
        // Hidden comes first: a box the program hides is skipped however it is watched.
        if (hiddenByProgram(box))
            entry.cover = WalkedBox::Cover::Hidden;
        else if (watcher)
            entry.cover = WalkedBox::Cover::Watched;
        else if (kv::isFreeText(box))
            entry.cover = WalkedBox::Cover::FreeText;
        found.push_back(entry);
    }
    // The boxes before the cells: typing into the cells moves the view's
    // current cell, which may change what the boxes show.
    std::sort(found.begin(), found.end(), [](const WalkedBox& a, const WalkedBox& b) {
        // Ordering by the pair (is a cell, name) puts every box before every cell and sorts each
        // group by name.
        return std::make_pair(a.column >= 0, a.name) < std::make_pair(b.column >= 0, b.name);
    });
    return found;
}

Typed typeOnce(const WalkedBox& box, const QString& value, ScriptedDialogs& dialogs)
{
    Typed out;
    QWidget* w = box.widget;
    QLineEdit* edit = editOf(w);
    // Only a box with both a watcher and an edit can be typed into and judged; any other box is
    // reported as a fault.
    if (!kv::finishedEditOf(w) || !edit) {
        out.fault = box.name + QStringLiteral(": no watcher to type against");
        return out;
    }
    QWidget* top = w->window();
    showPageOf(w);
    // A read-back may have brought another window to the front.
    top->activateWindow();
    QApplication::setActiveWindow(top);
    QApplication::processEvents();
    // Checked after its page is brought up, so a box on a tab that is not current is still typed
    // into.
    if (!w->isVisible() || !w->isEnabled()) {
        out.fault = box.name + QStringLiteral(": not shown or not enabled, nothing can be typed");
        return out;
    }
    w->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    // For a combo box or a spin box the focus may land on the inner edit, so either one counts.
    if (QApplication::focusWidget() != w && QApplication::focusWidget() != edit) {
        const QWidget* f = QApplication::focusWidget();
        out.fault = box.name
            + QStringLiteral(": takes no focus (typing %1, the focus in %2)")
                  .arg(shownValue(value),
                      f ? f->objectName() + QLatin1Char('@') + windowName(f->window()) : QStringLiteral("nothing"));
        return out;
    }
    // start is what the edit showed before typing, the text that a refusal must bring back.
    out.start = edit->text();
    const qsizetype before = dialogs.messages.size();
    // Selecting all makes the keys replace the text; for the empty value, one Backspace deletes
    // the selection.
    edit->selectAll();
    if (value.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        typeKeys(edit, value);
    // Tab moves the focus on, the usual way an edit comes to an end.
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    // Where Tab leads nowhere (the box alone takes the focus), the edit
    // is finished as a click elsewhere finishes it.
    if (dialogs.messages.size() == before && (QApplication::focusWidget() == w || QApplication::focusWidget() == edit))
        kv::finishedEditOf(w)->finish();
    QApplication::processEvents();
    // Only the messages the scripted dialogs took during this value count for it.
    out.messages = dialogs.messages.mid(before);
    out.shown = edit->text();
    return out;
}

QString judgeTyped(const WalkedBox& box, const QString& value, const Typed& typed, const ReadBack& readBack)
{
    // A typing fault stands as the whole outcome, since nothing was typed to judge.
    if (!typed.fault.isEmpty())
        return typed.fault;
    const kv::FinishedEdit* watcher = kv::finishedEditOf(box.widget);
    const auto refusal = [watcher](const QString& t) { return watcher->refusal(t); };
    return judgeOutcome(box.name, value, typed.start, typed.shown, typed.messages, refusal, readBack.used,
        readBack.whenEmpty, readBack.tolerance);
}

QStringList typeValueTable(const WalkedBox& box, ScriptedDialogs& dialogs, const ReadBack& readBack)
{
    QStringList faults;
    const QLineEdit* edit = editOf(box.widget);
    if (!edit)
        return { box.name + QStringLiteral(": no edit to type into") };
    // The text from before the walk, typed back at the end; it is not typed back when a typing
    // fault stops the walk early.
    const QString original = edit->text();
    for (const QString& value : typedValues()) {
        const Typed typed = typeOnce(box, value, dialogs);
        const QString fault = judgeTyped(box, value, typed, readBack);
        if (!fault.isEmpty())
            faults << fault;
        // The table stops at the first typing fault, after reporting it once.
        if (!typed.fault.isEmpty())
            return faults;
    }
    // The box's own text back, so that the next box is typed into the window as it was.
    typeOnce(box, original, dialogs);
    return faults;
}

QStringList typeCellValueTable(
    const WalkedBox& box, ScriptedDialogs& dialogs, const CellReadBack& readBack, const CellRules& rules)
{
    QStringList faults;
    auto* view = qobject_cast<QAbstractItemView*>(box.widget);
    if (!view || !view->model())
        return { box.name + QStringLiteral(": no view") };
    QAbstractItemModel* model = view->model();
    QWidget* top = view->window();
    // The view's window is activated once for all its rows, whereas typeOnce activates it for
    // every value.
    QApplication::setActiveWindow(top);
    QApplication::processEvents();
    for (const int row : box.rows) {
        const QString name = box.name + QStringLiteral(" row %1").arg(row);
        // The cell's own text last, so that the next cell is typed into the sheet as it was.
        QStringList values = typedValues();
        values << model->index(row, box.column).data().toString();
        for (qsizetype k = 0; k < values.size(); ++k) {
            const QString& value = values[k];
            const bool restoring = k == values.size() - 1;
            const QModelIndex index = model->index(row, box.column);
            // Focus and the current cell are set anew for each value, so the keys below go to this
            // cell.
            view->setFocus(Qt::OtherFocusReason);
            view->setCurrentIndex(index);
            QApplication::processEvents();
            // start is the cell's text before this value, which a refusal must leave in place.
            const QString start = index.data().toString();
            const qsizetype before = dialogs.messages.size();
            // The first key opens the view's editor; the rest go into it.
            typeKeys(view, value.isEmpty() ? QStringLiteral("x") : value.left(1));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            // Typing must have moved the focus to a line edit the view opened; if the focus is
            // still on the view, or on any other kind of widget, that is a fault and it ends this
            // row.
            if (!editor || editor == static_cast<QWidget*>(view)) {
                faults << name + QStringLiteral(": typing opens no editor");
                break;
            }
            if (value.isEmpty())
                QTest::keyClick(editor, Qt::Key_Backspace);
            else
                typeKeys(editor, value.mid(1));
            // Return commits the editor's text to the model.
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            QApplication::processEvents();
            const QStringList messages = dialogs.messages.mid(before);
            // The restoring value is typed but not judged.
            if (restoring)
                break;
            // Read back from the model after the commit, not from the editor.
            const QString shown = model->index(row, box.column).data().toString();
            const int column = box.column;
            const std::function<QString(const QString&)> refusal = rules.refusal
                ? std::function<QString(const QString&)>(
                    [&rules, column, row](const QString& t) { return rules.refusal(column, row, t); })
                : std::function<QString(const QString&)>();
            const QString fault = judgeOutcome(name, value, start, shown, messages, refusal,
                readBack.used ? std::function<std::optional<double>()>(
                    [&readBack, column, row] { return readBack.used(column, row); })
                              : std::function<std::optional<double>()>(),
                readBack.whenEmpty ? readBack.whenEmpty(column) : std::nullopt);
            if (!fault.isEmpty())
                faults << fault;
        }
    }
    return faults;
}

QStringList describeWalk(const std::vector<WalkedBox>& boxes)
{
    QStringList lines;
    for (const WalkedBox& b : boxes) {
        QString cover;
        // One line per box: its name, two spaces, then what covers it; for a cell column, the rows
        // typed into and the rows skipped follow.
        switch (b.cover) {
        case WalkedBox::Cover::Watched:
            cover = QStringLiteral("number: ") + b.range;
            break;
        case WalkedBox::Cover::FreeText:
            cover = QStringLiteral("free text");
            break;
        case WalkedBox::Cover::Hidden:
            cover = QStringLiteral("hidden in this program, skipped")
                + (b.range.isEmpty() ? QString() : QStringLiteral(" (its rule %1)").arg(b.range));
            break;
        case WalkedBox::Cover::Uncovered:
            cover = QStringLiteral("UNCOVERED");
            break;
        }
        if (b.column >= 0 && !b.rows.empty()) {
            QStringList rows;
            for (const int r : b.rows)
                rows << QString::number(r);
            cover += QStringLiteral(" (typed in rows %1)").arg(rows.join(u','));
        }
        lines << b.name + QStringLiteral("  ") + cover;
        for (const QString& u : b.untyped)
            lines << QStringLiteral("    ") + u;
    }
    return lines;
}

WindowOutcome checkWindow(QWidget* window, ScriptedDialogs& dialogs, const WindowReadBacks& readBacks)
{
    WindowOutcome out;
    out.window = windowName(window);
    out.boxes = walkBoxes(window, readBacks.cellRules);
    for (const WalkedBox& b : out.boxes) {
        if (b.cover == WalkedBox::Cover::Uncovered)
            out.faults << b.name
                    + QStringLiteral(": no rule judges what is typed into it (neither watched nor free text)");
        // Only watched boxes are typed; hidden, free-text and uncovered ones are listed but not
        // tried.
        if (b.cover != WalkedBox::Cover::Watched)
            continue;
        if (b.column < 0) {
            if (readBacks.typedElsewhere.count(b.name))
                continue;
            const auto rb = readBacks.boxes.find(b.name);
            if (rb == readBacks.boxes.end()) {
                out.faults << b.name + QStringLiteral(": a number box without a read-back of the number it uses");
                continue;
            }
            out.faults << typeValueTable(b, dialogs, rb->second);
        } else {
            // Cell read-backs are keyed by the window name and the view's object name, while cell
            // rules are keyed by the view's object name alone.
            const QString view = out.window + QLatin1Char('/') + b.widget->objectName();
            const auto rb = readBacks.cells.find(view);
            if (rb == readBacks.cells.end()) {
                out.faults << b.name + QStringLiteral(": a number column without a read-back of the number it uses");
                continue;
            }
            const auto rules = readBacks.cellRules.find(b.widget->objectName());
            out.faults << typeCellValueTable(
                b, dialogs, rb->second, rules != readBacks.cellRules.end() ? rules->second : CellRules {});
        }
    }
    return out;
}

QString checkShownWindow(
    const char* program, QWidget* window, ScriptedDialogs& dialogs, const WindowReadBacks& readBacks)
{
    // The window is shown for the walk and hidden again only if it was hidden before.
    const bool shown = window->isVisible();
    window->show();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
    const WindowOutcome out = checkWindow(window, dialogs, readBacks);
    if (!shown)
        window->hide();
    QApplication::processEvents();
    // Prints the count and the walk's lines, then raises each fault as a non-fatal test failure so
    // that the remaining windows are still checked.
    std::cout << "[boxes] " << program << " " << out.window.toStdString() << ": " << out.boxes.size() << "\n";
    for (const QString& line : describeWalk(out.boxes))
        std::cout << "[boxes]   " << line.toStdString() << "\n";
    for (const QString& fault : out.faults)
        ADD_FAILURE() << fault.toStdString();
    return out.window;
}

std::vector<QWidget*> programWindows()
{
    std::vector<QWidget*> windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = top->windowType();
        // Popups and tool tips are top-level widgets too, but they are not program windows.
        if (type != Qt::Popup && type != Qt::ToolTip)
            windows.push_back(top);
    }
    return windows;
}

} // namespace kvtest
