// SPDX-License-Identifier: GPL-3.0-or-later
// A value refused in the box it was typed into.
#pragma once

#include <QString>

class QWidget;

namespace kv {

/**
 * Shows @p message in a plain message box, puts @p kept back into @p box (a
 * line edit or an editable combo box; its change signals stay quiet) and
 * gives the box the focus with its text selected, ready for correction.
 */
void refuseBoxInput(QWidget* box, const QString& message, const QString& kept);

} // namespace kv
