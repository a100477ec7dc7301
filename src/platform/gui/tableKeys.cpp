// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/tableKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

namespace kv {

namespace {

const char kLeavesItself[] = "kvLeavesTableItself";

/** Whether the Tab key may give @p w the focus, as it stands in @p window. */
bool takesTabFocus(const QWidget* w, const QWidget* window)
{
    return w->window() == window && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
        && w->isEnabled() && w->isVisibleTo(window);
}

/** The table, list or tree @p w is or lies in, within its window; nullptr when none. */
QAbstractItemView* enclosingView(QWidget* w)
{
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            return view;
    return nullptr;
}

class TableKeyFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        bool next = true;
        if (!isTableLeavingKey(*static_cast<QKeyEvent*>(event), next))
            return false;
        QAbstractItemView* view = enclosingView(static_cast<QWidget*>(watched));
        // A combo box's open list is left with Escape, not through its window.
        if (!view || view->property(kLeavesItself).toBool() || view->window()->windowType() == Qt::Popup)
            return false;
        // The focus taken from the cell editor ends its edit as a click elsewhere would.
        if (QWidget* f = QApplication::focusWidget(); f && f != view && view->isAncestorOf(f))
            view->setFocus(Qt::OtherFocusReason);
        if (view->hasFocus())
            focusPastTable(view, next);
        return true;
    }
};

} // namespace

bool isTableLeavingKey(const QKeyEvent& event, bool& next)
{
    if (!(event.modifiers() & Qt::ControlModifier) || (event.modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (event.key() == Qt::Key_Backtab) {
        next = false;
        return true;
    }
    if (event.key() == Qt::Key_Tab) {
        next = !(event.modifiers() & Qt::ShiftModifier);
        return true;
    }
    return false;
}

void focusPastTable(QAbstractItemView* view, bool next)
{
    const QWidget* window = view->window();
    for (QWidget* w = next ? view->nextInFocusChain() : view->previousInFocusChain(); w && w != view;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (!view->isAncestorOf(w) && takesTabFocus(w, window)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void leavesTableItself(QAbstractItemView* view)
{
    view->setProperty(kLeavesItself, true);
}

void leaveTablesWithCtrlTab(QObject* app)
{
    app->installEventFilter(new TableKeyFilter(app));
}

} // namespace kv
