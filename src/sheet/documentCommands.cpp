// SPDX-License-Identifier: GPL-3.0-or-later
// The document commands of the sheet window.
#include "sheet/documentCommands.h"

#include "catalogue/selectHinban.h"
#include "catalogue/veskData.h"
#include "core/iesData.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/progressWait.h"
#include "sheet/list/luxList.h"
#include "sheet/luxStart.h"
#include "sheet/sheetGrid.h"
#include "sheet/sheetModel.h"
#include "platform/gui/windows.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace kv {

namespace {

constexpr int kLoadSteps = 1000;

} // namespace

SheetModelSource::SheetModelSource(SheetModel& model, QString kenmei, QString tantou, QString date)
    : model_(model)
    , kenmei_(std::move(kenmei))
    , tantou_(std::move(tantou))
    , date_(std::move(date))
{
}

int SheetModelSource::rowCount() const
{
    return std::min(model_.gridRowCount(), model_.recordCount());
}

luxData& SheetModelSource::rowRecord(int row)
{
    return *model_.record(row);
}

QString SheetModelSource::cellText(int column, int row) const
{
    return model_.cell(column, row);
}

void applySheetDocument(SheetModel& model, const SheetDocument& document)
{
    model.beginBatch();
    model.newSheet();
    model.setGridRowCount(std::max(document.rowCount(), kDefaultGridRows));
    model.syncRowList();
    // Row 0 belongs to the header: whatever a file put there is not shown.
    for (int r = 1; r < document.rowCount(); ++r)
        model.setRecord(r, document.rows[static_cast<size_t>(r)]);
    model.numberRows();
    model.endBatch();
}

void VeskDocumentCatalogue::findHinbanRow(hinbanData& product)
{
    data_.findHinbanRow(product);
}

bool VeskDocumentCatalogue::setSpecData(hinbanData& product)
{
    // Only a product t_specData.csv holds takes its values; the catalogue
    // window would empty the price and name of any other.
    const bool held = data_.holdsSpecData(product.hinban);
    if (held)
        data_.setSpecData(product);
    return held;
}

bool VeskDocumentCatalogue::setIesData(hinbanData& product)
{
    return data_.setIesData(product);
}

bool VeskDocumentCatalogue::addIesData(const QString& name, const QStringList& lines)
{
    return data_.addIesData(name, lines);
}

bool VeskDocumentCatalogue::addIesText(const QString& name, const QString& text, QString& refusal)
{
    return data_.addIesText(name, text, refusal);
}

void VeskDocumentCatalogue::setIesAside()
{
    data_.setIesAside();
}

void VeskDocumentCatalogue::restoreIesAside()
{
    data_.restoreIesAside();
}

void VeskDocumentCatalogue::dropIesAside()
{
    data_.dropIesAside();
}

std::vector<std::pair<QString, QStringList>> VeskDocumentCatalogue::iesEntries() const
{
    std::vector<std::pair<QString, QStringList>> entries;
    const QStringList& names = data_.iesNames();
    for (int i = 0; i < names.size(); ++i) {
        QStringList lines = data_.iesLines(i);
        if (TfmVeskData::isIesText(lines))
            entries.emplace_back(names.at(i), std::move(lines));
    }
    return entries;
}

void VeskDocumentCatalogue::clearIesData()
{
    data_.clearIesList();
}

QString lostCharactersMessage(const QString& lost)
{
    return QStringLiteral("次の文字は保存できないため「?」に置き換えました\r\n") + lost;
}

KalvistaDocumentIo::KalvistaDocumentIo(TfmKalvista& window, DocumentCatalogue* catalogue)
    : QObject(&window)
    , injected_(catalogue)
{
}

KalvistaDocumentIo::~KalvistaDocumentIo() = default;

DocumentCatalogue& KalvistaDocumentIo::catalogue()
{
    if (injected_)
        return *injected_;
    if (!own_) {
        // The program creates the catalogue window before any document command can run.
        if (!fmVeskData)
            throw std::runtime_error("catalogue window missing");
        own_ = std::make_unique<VeskDocumentCatalogue>(*fmVeskData);
    }
    return *own_;
}

bool KalvistaDocumentIo::openSheetFile(TfmKalvista& window, const QString& path)
{
    DocumentCatalogue& cat = catalogue();
    // What the load has to say waits until the window shows the document it
    // is about, so no message stands over the document before. It comes in
    // the order it was said, in a handful of boxes at most: a document of
    // many changed products would otherwise hold the planner with a box per
    // row.
    QStringList held;
    const MessageSink hold = [&held](const QString& text) { held.append(text); };
    const auto tell = [&window, &held] { showMessages(held, &window); };

    // A load that lasts shows how far it is and can be cancelled until the
    // new document replaces the shown one: the file is read, and the sheet
    // redrawn and recalculated, aside from the window. It runs on the window
    // thread, as the catalogue it reads from belongs to it.
    // The file is checked before anything of the open document goes: only a
    // readable document sets the IES registry of the one before aside, and
    // only a document that was read through drops it.
    bool aside = false;
    // The stamp is taken before the read: a change while reading shows as a change.
    const FileStamp read = fileStamp(path);
    OpenResult opened;
    SheetModel staged;
    staged.setMessageHandler(hold);
    bool recalculated = false;
    std::optional<bool> cecl;
    connect(&staged, &SheetModel::recalculated, &staged, [&recalculated] { recalculated = true; });
    connect(&staged, &SheetModel::ceclEnabled, &staged, [&cecl](bool on) { cecl = on; });
    kv::waitWithProgress({ .text = QString::fromUtf16(kOpeningMessage),
                             .title = QStringLiteral("開く"),
                             .steps = kLoadSteps,
                             .thread = WorkThread::Window,
                             .owner = &window },
        [&](const WaitProgress& progress) {
            const auto part = [&progress](int from, int to) {
                return [&progress, from, to](qint64 done, qint64 total) {
                    return progress(from + (to - from) * done / std::max<qint64>(total, 1), kLoadSteps);
                };
            };
            opened = kv::openSheetFile(
                path, cat, hold,
                [&cat, &aside] {
                    cat.setIesAside();
                    aside = true;
                },
                part(0, kLoadSteps / 2));
            if (!opened.ok)
                return;
            applySheetDocument(staged, opened.document);
            if (!staged.refreshSheet(part(kLoadSteps / 2, kLoadSteps)))
                opened.cancelled = true;
        });
    if (!opened.ok || opened.cancelled) {
        if (aside)
            cat.restoreIesAside();
        if (!opened.cancelled)
            tell();
        return false;
    }

    // The registry, the selection window's IES history and the list belong to
    // the document before. The history is emptied with the registry it
    // empties too, so the registry just read stays aside meanwhile.
    cat.dropIesAside();
    if (fmSelectHinban) {
        cat.setIesAside();
        fmSelectHinban->clearIesRireki();
        cat.restoreIesAside();
    }
    if (fmLuxList)
        fmLuxList->clearList();
    window.newSheet();
    window.sheet()->takeSheet(staged);
    window.setKenmei(opened.document.kenmei);
    window.setTantou(opened.document.tantou);
    window.setDateText(opened.document.date);
    window.setDocumentPath(opened.documentPath);
    if (opened.documentPath == path)
        document_.remember(path, read);
    else
        document_.remember(opened.documentPath);
    window.showFileTitle();
    window.setModified(false);
    // The recalculation of the loaded rooms marks the document modified, and
    // the hidden CEC/L button follows its last room.
    if (cecl)
        emit window.sheet()->ceclEnabled(*cecl);
    if (recalculated)
        emit window.sheet()->recalculated();
    window.enableDocMenus(true);
    window.rebuildListFromSheet();
    if (fmSelectHinban)
        fmSelectHinban->setIesRireki();
    window.grid()->viewport()->update();
    tell();
    return true;
}

bool KalvistaDocumentIo::saveSheetFile(TfmKalvista& window, const QString& path)
{
    if (!confirmReplaceChanged(&window, path, document_))
        return false;
    SheetModelSource source(*window.sheet(), window.kenmei(), window.tantou(), window.dateText());
    const SaveResult r = kv::saveSheetFile(path, source, catalogue());
    if (!r.ok) {
        // The old file put back is still the one this window knows.
        if (r.restored.exists)
            document_.remember(path, r.restored);
        messageBox(r.message, MsgButtons::Ok, &window);
        return false;
    }
    document_.remember(path, r.written);
    window.setModified(false);
    if (!r.lost.isEmpty())
        messageBox(lostCharactersMessage(r.lost), MsgButtons::Ok, &window);
    return true;
}

void KalvistaDocumentIo::newDocument(TfmKalvista&)
{
    catalogue().clearIesData();
}

KalvistaDocumentIo* installDocumentIo(TfmKalvista& window, DocumentCatalogue* catalogue)
{
    auto* io = new KalvistaDocumentIo(window, catalogue);
    window.setDocumentIo(io);
    TfmKalvista* w = &window;
    const auto exportOf = [w](CsvExportKind kind) {
        return [w, kind] {
            SheetModelSource source(*w->sheet(), w->kenmei(), w->tantou(), w->dateText());
            exportCsvWithDialog(kind, source, w->documentPath(), w);
        };
    };
    if (QAction* a = window.menuAction(QStringLiteral("見積用ファイルの作成")))
        QObject::connect(a, &QAction::triggered, io, exportOf(CsvExportKind::Estimate));
    if (QAction* a = window.menuAction(QStringLiteral("エクセル用csvファイルの作成")))
        QObject::connect(a, &QAction::triggered, io, exportOf(CsvExportKind::Spreadsheet));
    return io;
}

bool exportCsvWithDialog(CsvExportKind kind, const SheetSource& sheet, const QString& documentPath, QWidget* parent)
{
    const QString folder = QFileInfo(documentPath).absolutePath();
    const QString proposal = folder + u'/' + proposeCsvExportName(kind, documentPath);
    const QString path = chooseSaveFile(parent, csvExportFilter(kind), proposal, csvExportPath);
    if (path.isEmpty())
        return false;
    const SaveResult r = saveCsvExport(kind, path, sheet);
    if (!r.ok) {
        messageBox(r.message, MsgButtons::Ok, parent);
        return false;
    }
    if (!r.lost.isEmpty())
        messageBox(lostCharactersMessage(r.lost), MsgButtons::Ok, parent);
    return true;
}

} // namespace kv

// ---- The window's document commands ------------------------------------

bool TfmKalvista::confirmSave()
{
    if (!modified_)
        return true;
    const int answer = kv::messageBox(QFileInfo(documentPath_).fileName() + QStringLiteral("への変更を保存しますか？"),
        kv::MsgButtons::YesNoCancel, this);
    if (answer == kv::mrCancel)
        return false;
    if (answer == kv::mrYes) {
        // An untitled sheet is named first, so a second untitled project never replaces the first.
        if (!documentIo_)
            return false;
        if (documentPath_ == defaultDocumentPath())
            return saveAsDialog();
        return saveTo(documentPath_);
    }
    return true;
}

bool TfmKalvista::saveTo(const QString& path)
{
    if (!documentIo_)
        return false;
    return documentIo_->saveSheetFile(*this, path);
}

bool TfmKalvista::saveAsDialog()
{
    if (!documentIo_)
        return false;
    const QString path
        = kv::chooseSaveFile(this, QStringLiteral("kalvista ver 3 (*.kvsd)"), documentPath_, [](const QString& chosen) {
              QString name = chosen + QStringLiteral(".kvsd");
              return name.replace(QStringLiteral(".kvsd.kvsd"), QStringLiteral(".kvsd"));
          });
    if (path.isEmpty())
        return false;
    // The document takes the new name only once it is safely written there.
    if (!saveTo(path))
        return false;
    documentPath_ = path;
    showFileTitle();
    return true;
}

void TfmKalvista::New1Click()
{
    if (!confirmSave())
        return;
    if (documentIo_)
        documentIo_->newDocument(*this);
    if (fmSelectHinban)
        fmSelectHinban->clearIesRireki();
    documentPath_ = defaultDocumentPath();
    newSheet();
    enableDocMenus(false);
    selectCell(SheetModel::ColHinban, 1);
    showFileTitle();
    sg_->viewport()->update();
    if (fmLuxList)
        fmLuxList->clearList();
    if (!fmLuxStart)
        return;
    fmLuxStart->btnLoad()->setVisible(false);
    kv::execFrom(fmLuxStart, this);
    showListForChoice(fmLuxStart->startChoice());
}

void TfmKalvista::Open1Click()
{
    if (!confirmSave())
        return;
    openWithDialog();
}

void TfmKalvista::openWithDialog()
{
    if (documentIo_) {
        const QString path = kv::dialogs().openFileName(
            this, QStringLiteral("kalvista ver 3 (*.kvsd);;kalvista ver 2 (*.csv)"), QString());
        if (!path.isEmpty() && documentIo_->openSheetFile(*this, path))
            showFileTitle();
    }
    sg_->viewport()->update();
}

void TfmKalvista::openDroppedFile(const QString& path)
{
    // A dropped file is opened like one chosen in the open dialog: after the save question.
    if (!documentIo_ || path.isEmpty())
        return;
    finishCellEdit();
    if (!confirmSave())
        return;
    if (documentIo_->openSheetFile(*this, path))
        showFileTitle();
    sg_->viewport()->update();
}

void TfmKalvista::Save1Click()
{
    if (!documentIo_)
        return;
    if (documentPath_ == defaultDocumentPath()) {
        saveAsDialog();
        return;
    }
    saveTo(documentPath_);
}

void TfmKalvista::SaveAs1Click()
{
    saveAsDialog();
}
