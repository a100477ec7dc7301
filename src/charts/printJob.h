// SPDX-License-Identifier: GPL-3.0-or-later
// One way to print: the print dialog, the page orientation of the print, a
// printer canvas bound to the drawing context, and the printer given back.
#pragma once

#include <QPageLayout>

#include <functional>

class QPrinter;
class QWidget;

namespace kv {

/** Starts the next printer page; false when the printer refused. */
using NewPage = std::function<bool()>;

/**
 * Draws a print on @p printer in @p orientation; true when the job ran to its
 * end with every page taken. However the drawing ends (an exception
 * included), the printer gets its orientation back, and the canvas has ended
 * the job and is bound nowhere.
 */
bool runPrintJob(
    QPrinter& printer, QPageLayout::Orientation orientation, const std::function<void(const NewPage&)>& draw);

/**
 * Prints on the program's printer. The print dialog comes first: when it is
 * cancelled nothing is printed and the printer is unchanged. A print to a
 * file that exists asks whether to replace it; No shows the dialog again.
 * Then the page orientation is set to @p orientation, a printer canvas is
 * bound to `ePaint` while @p draw runs (it starts further pages through the
 * function it is given), the job is ended, no canvas stays bound and the
 * printer gets its orientation back, also when @p draw throws. A print to a
 * file is drawn on a printer of its own set up like the program's, written
 * beside the old file and takes its place only when every page was printed
 * and the file was written whole; otherwise the old file stays and the user
 * is told. Returns true when the job ran to its end.
 */
bool printPages(QWidget* parent, QPageLayout::Orientation orientation, const std::function<void(const NewPage&)>& draw);

} // namespace kv
