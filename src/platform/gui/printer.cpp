// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one printer.
#include "platform/gui/printer.h"

#include <QPageSize>
#include <QPrinter>

namespace kv {

QPrinter& printer()
{
    static QPrinter* instance = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        p->setPageSize(QPageSize(QPageSize::A4));
        return p;
    }();
    return *instance;
}

} // namespace kv
