// SPDX-License-Identifier: GPL-3.0-or-later
// The print commands of the main window: the options dialog, then the
// standard or the MLIT-format print on the program's printer.
#include "sheet/kalvistaMain.h"

#include "charts/printJob.h"
#include "platform/gui/dialogs.h"
#include "sheet/print/insatuForm.h"
#include "sheet/print/sheetPrint.h"

#include <QRadioButton>

namespace {

kv::SheetPrintTexts printTexts(const TfmKalvista& w)
{
    return { w.kenmei(), w.tantou(), w.dateText(), w.printHinban() };
}

} // namespace

void TfmKalvista::printSheet(int mode)
{
    if (!fmInsatu || fmInsatu->exec() != kv::mrOk)
        return;
    setPrintHinban(fmInsatu->rbtnHinbanOn->isChecked());
    int choice = 0;
    if (fmInsatu->rbtnInsatuA->isChecked())
        choice = TfmInsatu::Standard;
    if (fmInsatu->rbtnInsatuB->isChecked())
        choice = TfmInsatu::Mlit;
    if (mode > 0)
        choice = mode;
    if (choice == TfmInsatu::Standard)
        printStandard();
    else if (choice == TfmInsatu::Mlit)
        printMlit();
}

void TfmKalvista::printStandard()
{
    kv::StandardSheetPrint print(*sheet_, printTexts(*this));
    kv::printPages(this, QPageLayout::Landscape, [&print](const kv::NewPage& newPage) { print.drawPages(newPage); });
}

void TfmKalvista::printMlit()
{
    kv::MlitSheetPrint print(*sheet_, printTexts(*this));
    // A sheet without rooms or luminaires starts no print job (it would be a blank page).
    if (print.pageCount() == 0) {
        kv::messageBox(QStringLiteral("印刷するデータがありません"), kv::MsgButtons::Ok, this);
        return;
    }
    kv::printPages(this, QPageLayout::Landscape, [&print](const kv::NewPage& newPage) { print.drawPages(newPage); });
}

void TfmKalvista::Print1Click()
{
    if (fmInsatu)
        fmInsatu->setInsatuMode(TfmInsatu::Standard, 0);
    printSheet(TfmInsatu::Standard);
}

void TfmKalvista::printKokudoClick()
{
    if (fmInsatu)
        fmInsatu->setInsatuMode(TfmInsatu::Mlit, 0);
    printSheet(TfmInsatu::Mlit);
}

void TfmKalvista::btnInsatuClick()
{
    if (fmInsatu)
        fmInsatu->setInsatuMode(0, 1);
    printSheet(0);
}
