// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start: the sheet paints first, the other windows follow.
#include "sheet/windowsAfterFirstPaint.h"

#include "sheet/kalvistaApp.h"
#include "sheet/kalvistaMain.h"

#include <QCoreApplication>
#include <QWindow>

namespace {

/** The first idle after the sheet has painted. */
const QEvent::Type kFirstIdle = QEvent::Type(QEvent::registerEventType());

} // namespace

WindowsAfterFirstPaint::WindowsAfterFirstPaint(TKalvistaApp& app)
    : app_(app)
{
    app_.mainWindow().holdStartDialog();
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
        watching_ = true;
    }
}

WindowsAfterFirstPaint::~WindowsAfterFirstPaint()
{
    if (watching_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool WindowsAfterFirstPaint::passesAhead(const QObject* receiver, QEvent::Type type) const
{
    switch (type) {
    // Painting and layout.
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::LayoutRequest:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
    case QEvent::ZOrderChange:
    case QEvent::ContentsRectChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationFontChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::LocaleChange:
    case QEvent::LanguageChange:
    case QEvent::EnabledChange:
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
    case QEvent::DynamicPropertyChange:
    case QEvent::CursorChange:
    case QEvent::ToolTipChange:
    case QEvent::MouseTrackingChange:
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
    case QEvent::ModifiedChange:
    // A window taking its place on the screen.
    case QEvent::Show:
    case QEvent::ShowToParent:
    case QEvent::Hide:
    case QEvent::HideToParent:
    case QEvent::Create:
    case QEvent::ParentChange:
    case QEvent::ParentAboutToChange:
    case QEvent::WinIdChange:
    case QEvent::PlatformSurface:
    case QEvent::Expose:
    case QEvent::ScreenChangeInternal:
    case QEvent::WindowStateChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    case QEvent::FocusAboutToChange:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::InputMethodQuery:
        return true;
    // A widget's own timers are Qt's: laying the views out, scrolling, the
    // cursor's blink (no widget of the program keeps one). The program's
    // timers are timer objects, which a timer event reaches instead.
    case QEvent::Timer:
        return receiver->isWidgetType();
    // Qt's own queued calls while the sheet takes its place on the screen
    // (the program posts none to the sheet before it has painted).
    case QEvent::MetaCall:
    case QEvent::DeferredDelete:
        return app_.mainWindow().isVisible();
    default:
        return false;
    }
}

bool WindowsAfterFirstPaint::isSheet(QObject* object) const
{
    const TfmKalvista& sheet = app_.mainWindow();
    if (object->isWindowType())
        return object == sheet.windowHandle();
    for (const QObject* o = object; o; o = o->parent()) {
        if (o == &sheet)
            return true;
    }
    return false;
}

bool WindowsAfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (!isSheet(watched))
        return false;
    if (event->type() == QEvent::Paint && !idlePosted_) {
        // The start goes on once the painted sheet is on the screen, after
        // whatever else waits to be done by then.
        idlePosted_ = true;
        QCoreApplication::postEvent(this, new QEvent(kFirstIdle), Qt::LowEventPriority);
    }
    if (!app_.otherWindowsCreated() && !passesAhead(watched, event->type()))
        app_.createOtherWindowsOrEnd();
    return false;
}

bool WindowsAfterFirstPaint::event(QEvent* event)
{
    if (event->type() != kFirstIdle)
        return QObject::event(event);
    firstIdle();
    return true;
}

void WindowsAfterFirstPaint::firstIdle()
{
    if (watching_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    watching_ = false;
    app_.createOtherWindowsOrEnd();
    app_.mainWindow().showStartOnIdle();
}
