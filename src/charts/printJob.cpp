// SPDX-License-Identifier: GPL-3.0-or-later
// One way to print on the program's printer.
#include "charts/printJob.h"

#include "core/paint/tePaint.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/printer.h"

#include <QPrinter>

namespace kv {

bool printPages(QWidget* parent, QPageLayout::Orientation orientation, const std::function<void(const NewPage&)>& draw)
{
    QPrinter& printer = kv::printer();
    if (!dialogs().printDialog(parent, printer))
        return false;
    const QPageLayout::Orientation before = printer.pageLayout().orientation();
    printer.setPageOrientation(orientation);
    bool ran = false;
    {
        PrinterCanvas canvas(printer);
        if (canvas.isActive() && ePaint) {
            ePaint->setCanvas(&canvas);
            draw([&canvas] { return canvas.newPage(); });
            ran = true;
        }
        canvas.finish();
    }
    printer.setPageOrientation(before);
    return ran;
}

} // namespace kv
