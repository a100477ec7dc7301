// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of kalvista2014, the calculation sheet.
#include "platform/gui/application.h"
#include "platform/gui/windows.h"
#include "sheet/documentCommands.h"
#include "sheet/kalvistaApp.h"
#include "sheet/kalvistaMain.h"

#include <exception>

int main(int argc, char** argv)
{
    kv::TApplication app(argc, argv);
    try {
        // The sheet appears first; the other windows follow once it has painted.
        TKalvistaApp windows(TKalvistaApp::Creation::AfterFirstPaint);
        kv::installDocumentIo(windows.mainWindow());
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
    return 0;
}
