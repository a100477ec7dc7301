// SPDX-License-Identifier: GPL-3.0-or-later
// A look over a whole window: every text of its visible labels, buttons,
// check boxes, combo boxes, tabs and header sections fits its box in the
// font the widget draws with, and no child lies outside the window.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kvtest {

/**
 * What does not fit in @p window, one line per fault naming the widget
 * ("labX: text 'ABC' needs 120 x 15 px, has 100 x 18"). Hidden widgets are
 * not looked at; neither are those named in @p skip (object names) nor their
 * children.
 */
QStringList layoutFaults(const QWidget* window, const QStringList& skip = {});

} // namespace kvtest
