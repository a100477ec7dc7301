// SPDX-License-Identifier: GPL-3.0-or-later
// The luminaire list window.
#include "sheet/list/luxList.h"

#include "catalogue/selectHinban.h"
#include "platform/core/numbers.h"
#include "platform/gui/numberFit.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/plainText.h"
#include "sheet/document/listFile.h"
#include "sheet/documentCommands.h"
#include "sheet/kalvistaMain.h"
#include "sheet/list/changeHinbanData.h"
#include "sheet/sheetModel.h"
#include "sheet/sheetGrid.h"
#include "platform/gui/windows.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

// Set by the first window constructed and cleared by that window's destructor; other code reaches
// the list through this pointer.
TfmLuxList* fmLuxList = nullptr;

namespace {

// One grid column: its width in pixels and its header caption, indexed by the Column enum.
struct ListColumn {
    int width;
    const char16_t* caption;
};

// One element per Column value in enum order. The widths sum to 854 pixels, and initListGrid sizes
// the grid from that sum.
constexpr ListColumn kColumns[TfmLuxList::ColumnCount] = {
    { 30, u"" },
    { 35, u"記号" },
    { 54, u"登録件数" }, // its caption and the header's margins
    { 100, u"品番" },
    { 250, u"ランプ名" },
    { 45, u"全光束" },
    { 45, u"保守率" },
    { 250, u"名称" },
    { 45, u"価格" },
};

// Left margin and top edge of the grid inside the client area; the red labels and the button row
// sit above kGridTop, and resizeEvent keeps both margins.
constexpr int kGridLeft = 8;
constexpr int kGridTop = 72;

// kCellFill is the plain background of filled cells, kRangeFill the background of rows inside the
// mouse-highlighted range.
const QColor kCellFill(250, 250, 250);
const QColor kRangeFill(251, 240, 245);

// Symbol comparison for the case-insensitive lookups: "a1" and "A1" count as the same symbol.
bool sameKigou(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString kigouHint()
{
    return QStringLiteral("記号を入力してEnterを押すと\r\n既存の記号の品番を自動登録します");
}

} // namespace

TfmLuxList::TfmLuxList(QWidget* parent)
    : QMainWindow(parent)
{
    // Only the first window becomes the global; a second window leaves it untouched.
    if (!fmLuxList)
        fmLuxList = this;
    setObjectName(QStringLiteral("fmLuxList"));
    setWindowFlag(Qt::Window, true);
    setWindowTitle(QStringLiteral("品番リスト"));

    // The file menu exists for its actions; the user does not reach it.
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* open = file->addAction(QStringLiteral("開く(&O)..."));
    open->setObjectName(QStringLiteral("Open1"));
    connect(open, &QAction::triggered, this, [this] { loadListFile(); });
    QAction* save = file->addAction(QStringLiteral("上書き保存(&S)"));
    save->setObjectName(QStringLiteral("Save1"));
    connect(save, &QAction::triggered, this, [this] { saveListFile(); });
    QAction* saveAs = file->addAction(QStringLiteral("名前を付けて保存(&A)..."));
    saveAs->setObjectName(QStringLiteral("SaveAs1"));
    connect(saveAs, &QAction::triggered, this, [this] { saveListAs(true); });
    menuBar()->hide();

    auto* client = new QWidget(this);
    setCentralWidget(client);
    auto* red1 = new QLabel(QStringLiteral("この画面での変更は"), client);
    red1->setGeometry(kGridLeft, 4, 200, 18);
    auto* red2 = new QLabel(QStringLiteral("kalvista全体に反映されます"), client);
    red2->setGeometry(kGridLeft, 22, 200, 18);
    for (QLabel* l : { red1, red2 })
        l->setStyleSheet(QStringLiteral("color: red;"));

    // Builds one button of the row at y 42, 110 pixels wide; the x positions step by 114, leaving
    // 4-pixel gaps between the six buttons.
    const auto button = [client](const QString& caption, const char* name, int x) {
        auto* b = new QPushButton(caption, client);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 42, 110, 26);
        b->setAutoDefault(false);
        return b;
    };
    // The row of buttons ends at the grid's right edge.
    btnTouroku = button(QStringLiteral("器具の追加・変更"), "btnTouroku", 200);
    btnChange = button(QStringLiteral("詳細変更"), "btnChange", 314);
    btnDelete = button(QStringLiteral("選択器具の削除"), "btnDelete", 428);
    btnSortKigou = button(QStringLiteral("記号で並び替え"), "btnSortKigou", 542);
    btnSortHinban = button(QStringLiteral("品番で並び替え"), "btnSortHinban", 656);
    btnSave = button(QStringLiteral("リストを保存"), "btnSave", 770);
    connect(btnTouroku, &QPushButton::clicked, this, &TfmLuxList::btnTourokuClick);
    connect(btnChange, &QPushButton::clicked, this, &TfmLuxList::btnChangeClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfmLuxList::btnDeleteClick);
    connect(btnSortKigou, &QPushButton::clicked, this, &TfmLuxList::sortByKigou);
    connect(btnSortHinban, &QPushButton::clicked, this, &TfmLuxList::sortByHinban);
    connect(btnSave, &QPushButton::clicked, this, [this] { saveListAs(false); });

    sg = new QTableWidget(client);
    sg->setItemDelegate(new kv::NumberCellDelegate(sg)); // numbers never cut
    sg->setObjectName(QStringLiteral("sg"));
    sg->move(kGridLeft, kGridTop);
    initListGrid();
    // Key presses go to the grid itself, while mouse presses, moves and releases arrive at its
    // viewport, so both objects are filtered.
    sg->installEventFilter(this);
    sg->viewport()->installEventFilter(this);
    // The signal gives a 0-based table row; adding 1 makes it the 1-based grid row that
    // sgSelectCell expects, with row 0 being the captions.
    connect(sg, &QTableWidget::currentCellChanged, this, [this](int row) { sgSelectCell(row + 1); });
    connect(sg, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // Table row entryCount() is the blank row for a new entry and opens no editor.
        if (row < entryCount())
            changeHinbanDetails(row);
    });
    // The sheet window comes first: the counts follow its rows from now on.
    if (fmKalvista && fmKalvista->sheet())
        followSheet(*fmKalvista->sheet());
}

TfmLuxList::~TfmLuxList()
{
    if (fmLuxList == this)
        fmLuxList = nullptr;
}

void TfmLuxList::initListGrid()
{
    sg->setColumnCount(ColumnCount);
    QStringList captions;
    int sum = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        captions << QString::fromUtf16(kColumns[c].caption);
        sg->setColumnWidth(c, kColumns[c].width);
        sum += kColumns[c].width;
    }
    sg->setHorizontalHeaderLabels(captions);
    sg->verticalHeader()->hide();
    sg->verticalHeader()->setDefaultSectionSize(20);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    sg->setWordWrap(false);
    // Room beside the columns for the vertical scroll bar and the frame, so
    // that the grid never scrolls sideways.
    sg->resize(sum + 20 + 2 * sg->frameWidth(), 400);
    // The window adds the left margin on both sides and stacks the 400-pixel grid under the button
    // row with 30 pixels below it: 72 + 400 + 30 = 502 pixels high.
    resize(sg->width() + 2 * kGridLeft, kGridTop + 400 + 30);
    entries_.clear();
    // Two grid rows means the caption row plus one table row, the blank row for a new entry.
    setRowCount(2);
    sg->setCurrentCell(0, ColHinban);
}

// count is in grid rows, which include the caption row, so the table gets one fewer and never
// fewer than one. Example: with three entries showList passes 5, and the table gets 4 rows, three
// entries and the blank row.
void TfmLuxList::setRowCount(int count)
{
    sg->setRowCount(std::max(count - 1, 1));
}

int TfmLuxList::gridRowCount() const
{
    // Adds the caption row, which the table shows as its header rather than as a row.
    return sg->rowCount() + 1;
}

QString TfmLuxList::cellText(int col, int row) const
{
    // Grid row 0 is answered from the caption table, not from the header widget; an out-of-range
    // column gives an empty string.
    if (row == 0)
        return col >= 0 && col < ColumnCount ? QString::fromUtf16(kColumns[col].caption) : QString();
    // Grid row n is table row n - 1; a cell without an item reads as empty.
    const QTableWidgetItem* item = sg->item(row - 1, col);
    return item ? item->text() : QString();
}

hinbanData* TfmLuxList::entry(int index)
{
    if (index < 0 || index >= entryCount())
        return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

void TfmLuxList::clearList()
{
    entries_.clear();
    showList();
}

void TfmLuxList::addHinban(const hinbanData& product, int flag)
{
    hinbanData e;
    e.assignProduct(product);
    // New entries start without a count override. listKeep stores flag: entries with 0 are the
    // ones recountList and removeKigou may drop, while the add button passes 1.
    e.daisuuOverride = 0;
    e.listKeep = static_cast<uint8_t>(flag);
    // Appends without redrawing: callers run showList, or recountList redraws when the table row
    // count no longer matches the entries.
    entries_.push_back(std::move(e));
}

void TfmLuxList::showList()
{
    // Blocks currentCellChanged while the rows are rebuilt; the buttons are updated once at the
    // end through sgSelectCell.
    const QSignalBlocker block(sg);
    const int current = sg->currentRow();
    // One table row per entry plus the blank row.
    setRowCount(entryCount() + 2);
    // Every item is removed, so rows whose entry is gone show nothing. The sheet's counts are read
    // once here for all rows.
    sg->clearContents();
    const QHash<QString, int> counts = sheetSymbolCounts();
    for (int n = 1; n <= entryCount(); ++n)
        showListRow(n, counts);
    // The previous current row is restored, clamped to the new last row, so removing the last
    // entry moves the selection up by one.
    if (current >= 0)
        sg->setCurrentCell(std::min(current, sg->rowCount() - 1), std::max(sg->currentColumn(), 0));
    // The items were recreated with the plain fill, so the highlighted range has to be painted
    // again.
    paintRowRange();
    sgSelectCell(currentGridRow());
}

void TfmLuxList::showListRow(int n)
{
    showListRow(n, sheetSymbolCounts());
}

void TfmLuxList::showListRow(int n, const QHash<QString, int>& counts)
{
    // A grid row past the entries, such as the blank row, is left untouched.
    const hinbanData* e = entry(n - 1);
    if (!e)
        return;
    const int row = n - 1;
    // Every column gets an item even when only the number is shown, so paintRowRange can colour
    // the whole row.
    for (int c = 0; c < ColumnCount; ++c)
        sg->setItem(row, c, new QTableWidgetItem);
    // set writes the text and the plain fill, right-aligns the three numeric columns and puts the
    // hint on the symbol cell. Below, lumens are shown without decimals. A negative maintenance
    // factor shows as a fixed word; any other factor shows up to three decimals. A price of zero
    // or less shows as "---".
    const auto set = [&](int col, const QString& text) {
        QTableWidgetItem* item = sg->item(row, col);
        item->setText(text);
        item->setBackground(kCellFill);
        if (col == ColLumens || col == ColHosyuritu || col == ColTeika)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (col == ColKigou)
            item->setToolTip(kigouHint());
    };
    set(ColNumber, QString::number(n));
    // An entry without photometry shows only its number. Its other cells stay empty, and
    // findKigou, isKigouRegistered and showCounts pass over it.
    if (!e->hasPhotometry())
        return;
    set(ColKigou, e->kigou);
    set(ColCount, QString::number(counts.value(e->kigou)));
    set(ColHinban, e->hinban);
    set(ColLamp, e->lampName);
    set(ColLumens, kv::formatFloat(QStringLiteral("0"), e->lumens));
    set(ColHosyuritu,
        e->ownHosyuritu < 0 ? QStringLiteral("規定値") : kv::formatFloat(QStringLiteral("0.###"), e->ownHosyuritu));
    set(ColName, e->shownName());
    set(ColTeika, e->teika <= 0 ? QStringLiteral("---") : kv::formatFloat(QStringLiteral("#,##"), e->teika));
    // Red text marks a lumen value for which isFluxChanged holds and a maintenance factor for
    // which hasOwnMaintenanceFactor holds.
    if (e->isFluxChanged())
        sg->item(row, ColLumens)->setForeground(Qt::red);
    if (e->hasOwnMaintenanceFactor())
        sg->item(row, ColHosyuritu)->setForeground(Qt::red);
}

hinbanData* TfmLuxList::findKigou(const QString& symbol)
{
    // Linear search in display order; when symbols differ only in letter case, the first match
    // wins.
    for (hinbanData& e : entries_) {
        // Only a row that shows its symbol can be found by it.
        if (e.hasPhotometry() && sameKigou(e.kigou, symbol))
            return &e;
    }
    return nullptr;
}

bool TfmLuxList::isKigouRegistered(const QString& symbol) const
{
    if (symbol.isEmpty())
        return false;
    return std::any_of(entries_.cbegin(), entries_.cend(),
        [&](const hinbanData& e) { return e.hasPhotometry() && sameKigou(e.kigou, symbol); });
}

void TfmLuxList::storeHinban(const hinbanData& product)
{
    // Because the lookup ignores case, storing "a1" updates an entry listed as "A1" in its place
    // rather than appending a second one.
    if (hinbanData* e = findKigou(product.kigou))
        e->assignProduct(product);
    else
        addHinban(product, 0);
    showList();
}

bool TfmLuxList::hasKigouConflict(const hinbanData& product) const
{
    // A conflict needs all three conditions on the same entry: compareProduct returning -1,
    // differsInEntryFields returning false, and a symbol equal with letter case counted.
    return std::any_of(entries_.cbegin(), entries_.cend(), [&](const hinbanData& e) {
        return e.compareProduct(&product) == -1 && !e.differsInEntryFields(product) && e.kigou == product.kigou;
    });
}

void TfmLuxList::addNewHinban(const hinbanData& product)
{
    // In both cases the list and the selection stay as they were.
    if (product.kigou.isEmpty() || hasKigouConflict(product))
        return;
    addHinban(product, 0);
    showList();
    // With signals blocked, setCurrentCell selects the new entry even while the window is hidden,
    // where selectCell returns at once. When the window is shown, selectCell then moves on to the
    // blank row below, grid row entryCount() + 1.
    const QSignalBlocker block(sg);
    sg->setCurrentCell(entryCount() - 1, ColHinban);
    selectCell(ColHinban, entryCount() + 1);
}

void TfmLuxList::removeKigou(const QString& symbol)
{
    const auto it = std::find_if(
        entries_.begin(), entries_.end(), [&](const hinbanData& e) { return e.listKeep == 0 && e.kigou == symbol; });
    if (it == entries_.end())
        return;
    entries_.erase(it);
    showList();
}

void TfmLuxList::recountList()
{
    bool removed = false;
    const QHash<QString, int> counts = sheetSymbolCounts();
    // Walks backwards so that erasing entry i leaves the indices still to be visited unchanged.
    for (int i = entryCount() - 1; i >= 0; --i) {
        const hinbanData& e = entries_[static_cast<size_t>(i)];
        int count = 0;
        // Entries without photometry are never dropped and get a count of 0.
        if (e.hasPhotometry()) {
            count = counts.value(e.kigou);
            // Example: entry "B" with keep flag 0 and no sheet row using B is erased; with keep
            // flag 1 it stays and shows 0.
            if (count == 0 && e.listKeep == 0) {
                entries_.erase(entries_.begin() + i);
                removed = true;
                continue;
            }
        }
        // Count cells are written in place. After an erase, the table rows below that point no
        // longer line up with the entries, and showList below rebuilds them.
        if (QTableWidgetItem* item = sg->item(i, ColCount))
            item->setText(QString::number(count));
    }
    // Entries added without a redraw get their rows now.
    if (removed || sg->rowCount() != entryCount() + 1)
        showList();
}

QHash<QString, int> TfmLuxList::sheetSymbolCounts()
{
    // Without a main window or a sheet the hash is empty, so every count reads 0.
    return fmKalvista && fmKalvista->sheet() ? fmKalvista->sheet()->symbolCounts() : QHash<QString, int>();
}

void TfmLuxList::followSheet(const SheetModel& sheet)
{
    // Only a change whose column span covers the sheet's symbol column triggers a recount; removed
    // rows and a model reset always do.
    connect(&sheet, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            if (topLeft.column() <= SheetColumns::ColKigou && bottomRight.column() >= SheetColumns::ColKigou)
                showCounts();
        });
    connect(&sheet, &QAbstractItemModel::rowsRemoved, this, &TfmLuxList::showCounts);
    connect(&sheet, &QAbstractItemModel::modelReset, this, &TfmLuxList::showCounts);
}

void TfmLuxList::showCounts()
{
    // With no entries there are no count cells to write.
    if (entries_.empty())
        return;
    const QHash<QString, int> counts = sheetSymbolCounts();
    // Unlike recountList, this never erases entries or redraws. A row without an item in the count
    // column is skipped.
    for (int i = 0; i < entryCount(); ++i) {
        const hinbanData& e = entries_[static_cast<size_t>(i)];
        QTableWidgetItem* item = sg->item(i, ColCount);
        // A row shows its count only while it shows its entry's data.
        if (item && e.hasPhotometry())
            item->setText(QString::number(counts.value(e.kigou)));
    }
}

QString TfmLuxList::makeKigouListText() const
{
    // Example: entries A with X1 and B with X2 give "/A/[X1]/B/[X2]/". Entries with an empty
    // symbol are left out, and an empty list gives "/".
    QString text = QStringLiteral("/");
    for (const hinbanData& e : entries_) {
        if (!e.kigou.isEmpty())
            text += e.kigou + QStringLiteral("/[") + e.hinban + QStringLiteral("]/");
    }
    return text;
}

QStringList TfmLuxList::kigouSet() const
{
    // Symbols are taken in display order, duplicates included.
    QStringList symbols;
    for (const hinbanData& e : entries_) {
        if (!e.kigou.isEmpty())
            symbols << e.kigou;
    }
    return symbols;
}

void TfmLuxList::sortByKigou()
{
    // stable_sort keeps entries with equal symbols in their previous order; localeAwareCompare
    // orders the symbols by the current locale.
    std::stable_sort(entries_.begin(), entries_.end(),
        [](const hinbanData& a, const hinbanData& b) { return QString::localeAwareCompare(a.kigou, b.kigou) < 0; });
    showList();
}

void TfmLuxList::sortByHinban()
{
    std::stable_sort(entries_.begin(), entries_.end(),
        [](const hinbanData& a, const hinbanData& b) { return QString::localeAwareCompare(a.hinban, b.hinban) < 0; });
    showList();
}

void TfmLuxList::releaseList()
{
    // The entries are dropped without a redraw.
    entries_.clear();
    if (fmChangeHinbanData)
        fmChangeHinbanData->freeData();
}

// ---- List file ----------------------------------------------------------------

kv::DocumentCatalogue* TfmLuxList::catalogue() const
{
    // A catalogue set through setCatalogue wins. Otherwise the main window's catalogue is used
    // when its document I/O is a KalvistaDocumentIo. Failing both, nullptr makes loading and
    // saving return false without a message.
    if (catalogue_)
        return catalogue_;
    if (fmKalvista) {
        if (auto* io = dynamic_cast<kv::KalvistaDocumentIo*>(fmKalvista->documentIo()))
            return &io->catalogue();
    }
    return nullptr;
}

void TfmLuxList::swapIn(std::vector<hinbanData>& entries)
{
    // The loaded entries replace the list by swapping, so the vector passed in ends up holding the
    // old entries.
    entries_.swap(entries);
    showList();
}

bool TfmLuxList::loadListFile()
{
    const QString path = kv::dialogs().openFileName(this, QStringLiteral("品番ファイル(*.kvls)"), QString());
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return false;
    return loadListFileFrom(path);
}

bool TfmLuxList::loadListFileFrom(const QString& path)
{
    kv::DocumentCatalogue* cat = catalogue();
    if (!cat)
        return false;
    // The file is read into a list of its own; the list shown changes only
    // when it was read. What the read says comes in a handful of boxes.
    QStringList held;
    // The stamp is taken before reading, so a later save compares the disk against the file as it
    // was when read.
    const kv::FileStamp read = kv::fileStamp(path);
    // Messages are collected during the read and shown together afterwards, on failure and on
    // success alike.
    kv::ListLoadResult loaded = kv::loadListFile(path, *cat, [&held](const QString& text) { held.append(text); });
    if (!loaded.ok) {
        kv::showMessages(held, this);
        return false;
    }
    swapIn(loaded.entries);
    // The path, known file and title change only after a successful read; a failed read keeps the
    // previous ones.
    listPath_ = path;
    listFile_.remember(path, read);
    setWindowTitle(kv::plainWindowTitle(QFileInfo(listPath_).fileName()));
    kv::showMessages(held, this);
    return true;
}

bool TfmLuxList::saveListFile()
{
    // Only a list file is overwritten: after a document was opened the list
    // path names the document, which gets a new name proposed instead.
    if (!kv::isListFilePath(listPath_))
        return saveListAs(false);
    kv::DocumentCatalogue* cat = catalogue();
    if (!cat)
        return false;
    // When the file on disk no longer matches listFile_, the user is asked first; a refusal writes
    // nothing.
    if (!kv::confirmReplaceChanged(this, listPath_, listFile_))
        return false;
    const kv::SaveResult r = kv::saveListFile(listPath_, entries_, *cat);
    if (!r.ok) {
        // The old file put back is still the one this window knows.
        if (r.restored.exists)
            listFile_.remember(listPath_, r.restored);
        kv::messageBox(r.message, kv::MsgButtons::Ok, this);
        return false;
    }
    // The new stamp becomes the known state, so the next save does not ask about this window's own
    // write.
    listFile_.remember(listPath_, r.written);
    // Characters the file could not hold are reported only after a successful write.
    if (!r.lost.isEmpty())
        kv::messageBox(kv::lostCharactersMessage(r.lost), kv::MsgButtons::Ok, this);
    return true;
}

bool TfmLuxList::saveListAs(bool alwaysAppend)
{
    // Example: list path /data/a.kvls gives the folder /data; with no list path the proposal is
    // the bare name.
    const QString folder = listPath_.isEmpty() ? QString() : QFileInfo(listPath_).absolutePath();
    const QString base = kv::proposeListName(listPath_, alwaysAppend);
    const QString proposal = folder.isEmpty() ? base : folder + u'/' + base;
    // The list never replaces a file of another kind: the extension is added when missing.
    const QString chosen
        = kv::chooseSaveFile(this, QStringLiteral("品番リストファイル(*.kvls)"), proposal, [](const QString& name) {
              // The extension is appended only when isListFilePath rejects the name, so "plan"
              // gets kListFileExtension added.
              return kv::isListFilePath(name) ? name : name + QString::fromUtf16(kv::kListFileExtension);
          });
    // Cancelling keeps the list path as it was.
    if (chosen.isEmpty())
        return false;
    // saveListFile hands control back here only when this path fails isListFilePath.
    listPath_ = chosen;
    return saveListFile();
}

// ---- Window -------------------------------------------------------------------

void TfmLuxList::setTopMost(bool on)
{
    // Visibility is read before the flag change, because the change hides the window.
    const bool visible = isVisible();
    // The attribute is set only for the re-show below and cleared afterwards, so later shows
    // activate the window as usual.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    // The owner is read before setWindowFlag, since the flag change makes the window anew.
    QWidget* owner = kv::windowOwner(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // The window made anew keeps its owner.
    kv::setWindowOwner(this, owner);
    // Changing a window flag hides the window; it comes back without taking the focus.
    if (visible)
        show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

bool TfmLuxList::isTopMost() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

int TfmLuxList::currentGridRow() const
{
    // With no current cell (row -1) this gives 1, the first row below the captions.
    return std::max(sg->currentRow(), 0) + 1;
}

void TfmLuxList::selectCell(int col, int row)
{
    // A hidden window keeps its current cell unchanged.
    if (!isVisible())
        return;
    // The grid row is clamped to the existing table rows. Example: grid row 10 with 4 table rows
    // lands on table row 3, the blank row.
    sg->setCurrentCell(std::clamp(row - 1, 0, sg->rowCount() - 1), col);
    // Selecting a cell collapses the highlighted range to the current row.
    rangeTop_ = rangeBottom_ = currentGridRow();
    paintRowRange();
    sg->setFocus();
}

void TfmLuxList::sgSelectCell(int row)
{
    // Delete and detail change work only on entry rows; the caption row and the blank row disable
    // both buttons.
    const bool onEntry = row >= 1 && row <= entryCount();
    btnDelete->setEnabled(onEntry);
    btnChange->setEnabled(onEntry);
}

void TfmLuxList::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Each show focuses the grid on the product-number column of the current row.
    selectCell(ColHinban, currentGridRow());
}

void TfmLuxList::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Resize events can arrive during construction, before the central widget or the grid exists.
    if (!centralWidget() || !sg)
        return;
    const QSize client = centralWidget()->size();
    // The grid keeps the margins and never shrinks below 50 by 50 pixels.
    sg->resize(std::max(client.width() - 2 * kGridLeft, 50), std::max(client.height() - kGridTop - 30, 50));
}

void TfmLuxList::paintRowRange()
{
    // After dragging upward, rangeTop_ lies below rangeBottom_, so both orders are handled.
    const int top = std::min(rangeTop_, rangeBottom_);
    const int bottom = std::max(rangeTop_, rangeBottom_);
    for (int r = 0; r < sg->rowCount(); ++r) {
        // The range holds 1-based grid rows, while the loop runs over 0-based table rows.
        const bool in = r + 1 >= top && r + 1 <= bottom;
        for (int c = 0; c < ColumnCount; ++c) {
            if (QTableWidgetItem* item = sg->item(r, c))
                item->setBackground(in ? kRangeFill : kCellFill);
        }
    }
}

bool TfmLuxList::gridMouse(QEvent* event)
{
    // The highlight only marks rows; every command acts on the current row.
    const auto* me = static_cast<QMouseEvent*>(event);
    const QModelIndex at = sg->indexAt(me->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (at.isValid()) {
            // Dragging extends the range only when the press began in the number column; a press
            // elsewhere marks just that row.
            dragging_ = at.column() == ColNumber;
            rangeTop_ = rangeBottom_ = at.row() + 1;
            paintRowRange();
        }
        break;
    case QEvent::MouseMove:
        // Repaints only when the pointer enters a different row.
        if (dragging_ && at.isValid() && at.row() + 1 != rangeBottom_) {
            rangeBottom_ = at.row() + 1;
            paintRowRange();
        }
        break;
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        break;
    default:
        break;
    }
    // Always false, so the grid still handles the mouse event itself and moves its current cell.
    return false;
}

bool TfmLuxList::eventFilter(QObject* watched, QEvent* event)
{
    // Mouse events on a scroll area's contents arrive at its viewport, hence the check against
    // sg->viewport().
    if (watched == sg->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
            || event->type() == QEvent::MouseButtonRelease))
        gridMouse(event);
    if (watched == sg && event->type() == QEvent::KeyPress) {
        // A typed comma is consumed after showing the sheet's message, so it never reaches the
        // grid.
        if (static_cast<QKeyEvent*>(event)->text() == QStringLiteral(",")) {
            kv::messageBox(SheetGrid::commaMessage(), kv::MsgButtons::Ok, this);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QString TfmLuxList::deleteQuestion(const hinbanData& e)
{
    // Example: symbol A with product X1 gives "(A)X1", followed by the question on a new line.
    return QStringLiteral("(") + e.kigou + QStringLiteral(")") + e.hinban
        + QStringLiteral("\r\nすべての登録が削除されますがよろしいですが？");
}

// ---- Buttons --------------------------------------------------------------------

void TfmLuxList::btnTourokuClick()
{
    // Without the selection window the button does nothing.
    TfmSelectHinban* sel = fmSelectHinban;
    if (!sel)
        return;
    // The selection window is set up for choosing a product with a symbol: the symbol group is
    // shown, and the count and registration groups are hidden.
    sel->gboxKigou->show();
    sel->gboxSetLxDaisuu->hide();
    sel->txtLxRitu_other->setEnabled(false);
    // Both paths check a new symbol against the list as it is now.
    sel->setKiguList(makeKigouListText());
    sel->setLiveKigouSet(kigouSet());
    sel->gboxKigouTouroku->hide();
    const int index = currentGridRow() - 1;
    // When the current row is the blank row, a new entry with keep flag 1 is added, after its
    // symbol is checked.
    if (index >= entryCount()) {
        sel->txtKigou->clear();
        if (kv::execFrom(sel, this) != kv::mrOk || !sel->getHinbanData())
            return;
        // The result is copied because the selection window owns it.
        const hinbanData r = *sel->getHinbanData();
        // Any symbol an entry already shows is refused, in any letter case.
        if (isKigouRegistered(r.kigou)) {
            kv::messageBox(r.kigou + QStringLiteral("は既に登録されています"), kv::MsgButtons::Ok, this);
            return;
        }
        addHinban(r, 1);
        showList();
        // As in addNewHinban, the new entry is made current first, and when the window is shown
        // selectCell moves on to the blank row below it.
        sg->setCurrentCell(entryCount() - 1, ColHinban);
        selectCell(ColHinban, entryCount() + 1);
        return;
    }
    // An existing entry is edited: the selection window starts from that entry and its symbol.
    sel->setHinbanData(entries_[static_cast<size_t>(index)]);
    sel->txtKigou->setText(entries_[static_cast<size_t>(index)].kigou);
    if (kv::execFrom(sel, this) != kv::mrOk || !sel->getHinbanData()) {
        // Cancelling only redraws the list, which stays unchanged.
        showList();
        return;
    }
    const hinbanData r = *sel->getHinbanData();
    // old is a copy because the entry is overwritten below while replaceKigu still needs the
    // previous values.
    hinbanData old = entries_[static_cast<size_t>(index)];
    // When compareProduct gives anything but -1, or the symbol changed, the main window's
    // replaceKigu is asked; without a main window the answer counts as yes. copyProduct applies
    // only on yes, while assignProduct below applies in every case.
    if (old.compareProduct(&r) != -1 || old.kigou != r.kigou) {
        const int answer = fmKalvista ? fmKalvista->replaceKigu(old, r, 0, -1, this) : kv::mrYes;
        if (answer == kv::mrYes)
            entries_[static_cast<size_t>(index)].copyProduct(r);
    }
    entries_[static_cast<size_t>(index)].assignProduct(r);
    showList();
}

void TfmLuxList::btnChangeClick()
{
    const int index = currentGridRow() - 1;
    // The blank row has no entry to change.
    if (index < entryCount())
        changeHinbanDetails(index);
}

void TfmLuxList::changeHinbanDetails(int index)
{
    TfmChangeHinbanData* editor = fmChangeHinbanData;
    // Nothing happens without the editor or for an index outside the list.
    if (!editor || !entry(index))
        return;
    // The editor works on its own copy, so the entry stays as it was unless the dialog ends with
    // OK.
    editor->setHinbanData(*entry(index));
    editor->setWindowTitle(kv::plainWindowTitle(entry(index)->hinban + QStringLiteral("詳細設定")));
    if (kv::execFrom(editor, this) != kv::mrOk || !editor->workData())
        return;
    // d is copied because the editor owns workData.
    const hinbanData d = *editor->workData();
    hinbanData old = *entry(index);
    // Same test as in btnTourokuClick: replaceKigu is asked only when compareProduct gives
    // anything but -1 or the symbol changed.
    if (old.compareProduct(&d) != -1 || old.kigou != d.kigou) {
        const int answer = fmKalvista ? fmKalvista->replaceKigu(old, d, 0, -1, this) : kv::mrYes;
        if (answer == kv::mrYes)
            entry(index)->copyProduct(d);
        showList();
    }
    entry(index)->copyProduct(d);
    // index is 0-based, while showListRow takes the 1-based grid row.
    showListRow(index + 1);
}

void TfmLuxList::btnDeleteClick()
{
    const int index = currentGridRow() - 1;
    // The caption row and the blank row give no entry, so nothing is deleted.
    if (!entry(index))
        return;
    if (kv::messageBox(deleteQuestion(*entry(index)), kv::MsgButtons::OkCancel, this) != kv::mrOk)
        return;
    // A copy is taken because the erase below invalidates the entry, and the main window's
    // deleteKigu receives it before the entry leaves the list.
    const hinbanData e = *entry(index);
    if (fmKalvista)
        fmKalvista->deleteKigu(e);
    entries_.erase(entries_.begin() + index);
    showList();
}
