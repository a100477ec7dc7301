// SPDX-License-Identifier: GPL-3.0-or-later
// The Tab walk through a window: from the window's first focus, Tab (and
// Ctrl+Tab inside a table, list or tree) pressed through the window until the
// focus comes back, as the window system delivers the keys. What the walk
// reached is held against every enabled, visible button, box and table the
// window holds, each named where the keyboard cannot reach it.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kvtest {

/** A control as a failure names it: its class, object name and caption. */
inline QString controlName(const QWidget* w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += u' ' + w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        name += QStringLiteral(" 「%1」").arg(b->text().remove(u'&'));
    return name;
}

/**
 * The control the focus on @p w stands for, within @p window: the table whose
 * cell it edits, the combo or spin box whose text box it is, else itself.
 */
inline QWidget* controlOf(QWidget* w, const QWidget* window)
{
    QWidget* control = w;
    for (QWidget* p = w; p && p != window; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))
            control = p;
    return control;
}

/** Every enabled, visible button, box and table of @p window, as it stands now. */
inline std::vector<QWidget*> keyboardControls(QWidget* window)
{
    std::vector<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool kind = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w)
            || qobject_cast<QPlainTextEdit*>(w)
            || (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QHeaderView*>(w));
        // A tab bar's scroll arrows are the bar's own; the bar itself is stepped with Ctrl+Tab.
        if (!kind || w->window() != window || !w->isVisibleTo(window) || !w->isEnabled()
            || qobject_cast<QTabBar*>(w->parentWidget()) || controlOf(w, window) != w)
            continue;
        controls.push_back(w);
    }
    return controls;
}

/** What a Tab walk through a window found. */
struct TabWalk {
    /** The controls the focus reached, in the order it reached them. */
    std::vector<QWidget*> reached;
    /** Where the walk stopped short: the control that kept the focus, or where it went. */
    QString fault;
    /** The enabled, visible controls the walk never reached, by name. */
    QStringList missed;
};

/**
 * Whether @p w is a radio button whose exclusive group the walk reached
 * through another of its buttons: Tab enters such a group at its checked
 * button, and the arrow keys move within it.
 */
inline bool radioGroupReached(const QWidget* w, const std::vector<QWidget*>& reached)
{
    const auto* radio = qobject_cast<const QRadioButton*>(w);
    if (!radio || !radio->autoExclusive())
        return false;
    for (const QWidget* r : reached)
        if (qobject_cast<const QRadioButton*>(r) && r->parentWidget() == w->parentWidget())
            return true;
    return false;
}

/**
 * Shows @p window, gives it the focus and walks it with Tab (Ctrl+Tab in a
 * table) through its window handle until the focus comes back to where it
 * started; the walk stops with a fault where the focus stays put or leaves
 * the window.
 */
inline TabWalk walkWithTab(QWidget* window)
{
    TabWalk walk;
    window->show();
    if (keyboardControls(window).empty())
        return walk;
    window->raise();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        walk.fault = QStringLiteral("the window does not become active");
        return walk;
    }
    QWindow* handle = window->windowHandle();
    const auto focused = [window]() -> QWidget* {
        QWidget* f = QApplication::focusWidget();
        return f && f->window() == window ? controlOf(f, window) : nullptr;
    };
    if (!focused())
        QTest::keyClick(handle, Qt::Key_Tab);
    QWidget* const first = focused();
    if (!first) {
        walk.fault = QStringLiteral("no control of the window takes the focus");
        return walk;
    }
    QWidget* current = first;
    // Each step reaches a control not reached before: the walk ends within the window's controls.
    for (int step = 0; step < 1000; ++step) {
        walk.reached.push_back(current);
        const bool inTable = qobject_cast<QAbstractItemView*>(current) != nullptr;
        QTest::keyClick(handle, Qt::Key_Tab, inTable ? Qt::ControlModifier : Qt::NoModifier);
        QWidget* now = focused();
        if (!now) {
            walk.fault = QStringLiteral("the focus left the window after ") + controlName(current);
            break;
        }
        // The focus stays on a window's one control, and on no other.
        if (now == current && keyboardControls(window).size() > 1) {
            walk.fault = QStringLiteral("the focus stays in ") + controlName(current);
            break;
        }
        if (now == first)
            break;
        if (std::find(walk.reached.begin(), walk.reached.end(), now) != walk.reached.end()) {
            walk.fault = QStringLiteral("the focus goes round from %1 to %2, never back to %3")
                             .arg(controlName(current), controlName(now), controlName(first));
            break;
        }
        current = now;
    }
    for (QWidget* w : keyboardControls(window))
        if (std::find(walk.reached.begin(), walk.reached.end(), w) == walk.reached.end()
            && !radioGroupReached(w, walk.reached))
            walk.missed << controlName(w);
    return walk;
}

/** A walk of one page of a window, named "window" or "window / page". */
struct PageWalk {
    QString name;
    TabWalk walk;
};

/** Walks @p window once per page of each of its tab widgets, or once where it has none. */
inline std::vector<PageWalk> walkEveryPage(QWidget* window)
{
    const QString name = QString::fromLatin1(window->metaObject()->className());
    std::vector<PageWalk> walks;
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (tabs->window() != window || !tabs->isVisibleTo(window))
            continue;
        const int was = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (!tabs->isTabEnabled(page))
                continue;
            tabs->setCurrentIndex(page);
            walks.push_back({ name + QStringLiteral(" / ") + tabs->tabText(page).remove(u'&'), walkWithTab(window) });
        }
        tabs->setCurrentIndex(was);
    }
    if (walks.empty())
        walks.push_back({ name, walkWithTab(window) });
    window->hide();
    return walks;
}

/** The program's windows and dialogs (its Tfm classes) that exist now, by class name. */
inline std::vector<QWidget*> programWindows()
{
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QByteArray(w->metaObject()->className()).startsWith("Tfm"))
            windows.push_back(w);
    std::sort(windows.begin(), windows.end(), [](const QWidget* a, const QWidget* b) {
        return qstrcmp(a->metaObject()->className(), b->metaObject()->className()) < 0;
    });
    return windows;
}

/**
 * Walks every page of every window in @p windows, prints how many controls
 * each walk reached and fails, by window and control, where the focus stays
 * or a control is never reached.
 */
inline void expectEveryControlReached(const std::vector<QWidget*>& windows)
{
    for (QWidget* window : windows)
        for (const PageWalk& page : walkEveryPage(window)) {
            std::printf("%s: %zu controls reached\n", qPrintable(page.name), page.walk.reached.size());
            EXPECT_TRUE(page.walk.fault.isEmpty()) << page.name.toStdString() << ": " << page.walk.fault.toStdString();
            EXPECT_TRUE(page.walk.missed.isEmpty())
                << page.name.toStdString()
                << ": not reached with the keyboard: " << page.walk.missed.join(QStringLiteral(", ")).toStdString();
        }
}

} // namespace kvtest
