// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of solvane2013, the selection program.
#include "catalogue/selectHinban.h"
#include "platform/gui/application.h"
#include "platform/gui/windows.h"
#include "selector/solvaneApp.h"

#include <exception>

int main(int argc, char** argv)
{
    kv::TApplication app(argc, argv);
    try {
        TSolvaneApp windows;
        // The windows are shown only if ending the program was not requested while they were being
        // created; the event loop still runs either way.
        if (windows.shouldRun()) {
            kv::placeOnScreen(&windows.mainWindow());
            windows.mainWindow().show();
        }
        app.exec();
    } catch (const std::exception& e) {
        kv::TApplication::showException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        kv::TApplication::showException(QString());
    }
    // The exit code is 0 even after an exception has been shown.
    return 0;
}
