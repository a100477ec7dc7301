// SPDX-License-Identifier: GPL-3.0-or-later
// The print commands of the main window: the options dialog, then the
// standard or the MLIT-format print on the program's printer.
#include "sheet/kalvistaMain.h"

#include "charts/printJob.h"
#include "platform/gui/dialogs.h"
#include "sheet/documentCommands.h"
#include "sheet/document/documentFile.h"
#include "sheet/print/insatuForm.h"
#include "sheet/print/sheetPrint.h"
#include "platform/gui/windows.h"

#include <QRadioButton>

namespace {

kv::SheetPrintTexts printTexts(const TfmKalvista& w)
{
    return { w.kenmei(), w.tantou(), w.dateText(), w.printHinban() };
}

// The rows as a document holds them, without the IES blocks (a print
// changes no registry).
class NoIesCatalogue final : public kv::DocumentCatalogue {
public:
    void findHinbanRow(hinbanData&) override { }
    bool setSpecData(hinbanData&) override { return false; }
    bool setIesData(hinbanData&) override { return false; }
    bool addIesData(const QString&, const QStringList&) override { return false; }
    std::vector<std::pair<QString, QStringList>> iesEntries() const override { return {}; }
    void clearIesData() override { }
};

QStringList storedRows(TfmKalvista& w)
{
    kv::SheetModelSource source(*w.sheet(), w.kenmei(), w.tantou(), w.dateText());
    NoIesCatalogue none;
    return kv::makeSheetFileLines(source, none);
}

} // namespace

void TfmKalvista::printSheet(int mode)
{
    if (!fmInsatu || kv::execFrom(fmInsatu, this) != kv::mrOk)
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
    // The print recalculates the sheet first; when that changes nothing a
    // document would hold, a saved document stays saved.
    const bool wasModified = isModified();
    const QStringList before = wasModified ? QStringList() : storedRows(*this);
    kv::printPages(this, QPageLayout::Landscape, [&print](const kv::NewPage& newPage) { print.drawPages(newPage); });
    if (!wasModified && isModified() && storedRows(*this) == before)
        setModified(false);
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
