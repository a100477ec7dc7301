// SPDX-License-Identifier: GPL-3.0-or-later
// The lumen-method calculator and its print.
#include "charts/fmLxCalc.h"

#include "charts/roomBoxes.h"
#include "charts/textFit.h"

#include "core/haikouTool.h"
#include "core/inputRules.h"
#include "core/paint/tePaint.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/inputBox.h"
#include "platform/gui/numberFit.h"
#include "platform/gui/plainText.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <cmath>

// The first window constructed sets this pointer and its destructor clears it, so it stays nullptr
// before any window exists and after that one is gone.
TfmLxCalc* fmLxCalc = nullptr;

namespace {

// One grid column: the caption written into row 0, its width in pixels, and whether data-row cells
// of that column may be edited.
struct Column {
    const char* caption;
    int width;
    bool editable;
};

// Indexed by column number. Only column 0 (symbol) and column 8 (count or target lux, by mode) are
// editable. The widths add up to 760 pixels, which initLxCalcGrid and adjustLxGrid use to size the
// grid. The mode buttons rewrite the captions of columns 8 and 9, and column 10 has no caption of
// its own.
const Column kColumnTable[TfmLxCalc::kColumns] = {
    { "記号", 30, true },
    { "型番", 100, false },
    { "光源名", 150, false },
    { "光源光束", 60, false },
    { "ランプ数", 50, false },
    { "器具下がり", 60, false }, // its caption within the cells' insets
    { "照明率", 50, false },
    { "保守率", 50, false },
    { "台数", 50, true },
    { "平均照度", 60, false },
    { "", 100, false },
};

// Data rows take the default section height; only row 0 is set to the header height.
constexpr int kRowHeight = 30;
constexpr int kHeaderHeight = 20;
// kPlainFill fills read-only cells outside the current row. kCurrentFill fills read-only cells of
// the current row. kEditFill fills editable cells of the current row and the in-place editor.
const QColor kPlainFill(250, 250, 250);
const QColor kCurrentFill(251, 240, 245);
const QColor kEditFill(255, 249, 252);
// Written wherever a result is held back or not finite; parseRealDef reads it as 0 in the total.
const QString kDash = QStringLiteral("---");

// Range-checked first, so any index outside 0..kColumns-1 counts as read-only instead of reading
// past the table.
bool isEditableColumn(int column)
{
    return column >= 0 && column < TfmLxCalc::kColumns && kColumnTable[column].editable;
}

// Paints the cells as the calculator shows them and hands every keystroke of
// the in-place editor to the window.
class LxCalcDelegate final : public QStyledItemDelegate {
public:
    // Parented to the window, so the window's destruction deletes the delegate.
    explicit LxCalcDelegate(TfmLxCalc* window)
        : QStyledItemDelegate(window)
        , window_(window)
    {
    }

    // Only one editor is open at a time in this single-selection grid, so one kept_ per delegate
    // is enough. textEdited fires on user typing only, not on setText, so setEditorData's initial
    // text does not trigger a recalculation.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        // The symbol is a text; the count or target is judged by the window (editRefusal).
        if (index.column() == 0)
            kv::markFreeText(editor);
        QPalette palette = editor->palette();
        palette.setColor(QPalette::Base, kEditFill);
        editor->setPalette(palette);
        editor->setAutoFillBackground(true);
        const int column = index.column();
        const int row = index.row();
        // What the cell held when its edit began: a refused edit goes back to it.
        kept_ = window_->cell(column, row);
        connect(editor, &QLineEdit::textEdited, window_,
            [w = window_, column, row](const QString& text) { w->sgSetEditText(column, row, text); });
        return editor;
    }

    // Starts the editor with the cell's current text.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data().toString());
    }

    // When the closing text differs from the cell (for example, typing was not seen through
    // textEdited), it goes through the same sgSetEditText path as a keystroke.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The keystrokes already wrote the cell; a closing editor only confirms it.
        const QString text = static_cast<QLineEdit*>(editor)->text();
        if (text != window_->cell(index.column(), index.row()))
            window_->sgSetEditText(index.column(), index.row(), text);
    }

    // sgFinishEditText runs before the base class destroys the editor, while the cell still holds
    // the final typed text.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // However the edit ends (Enter, Tab, a click elsewhere, Escape), it is judged once.
        window_->sgFinishEditText(index.column(), index.row(), kept_);
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // Returning false on such a focus-out passes the event on without the base class's handling,
    // which would otherwise commit and close the editor.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // A message shown while the editor is open takes the focus for a
        // moment: the editor stays open.
        if (event->type() == QEvent::FocusOut
            && (QApplication::activeModalWidget() || QApplication::activePopupWidget()))
            return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

    // Row 0 is drawn as a header on the button brush, left-aligned, with no current-row highlight.
    // In data rows, the fill depends on two things: whether the row is current and whether the
    // column is editable. An editable cell off the current row keeps the ordinary base colour.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int column = index.column();
        const int row = index.row();
        const QString text = index.data().toString();
        // The text is inset 4 pixels on each side; the fill reaches 4 pixels further left than the
        // cell.
        const QRect textRect = option.rect.adjusted(4, 0, -4, 0);
        const QRect fillRect = option.rect.adjusted(-4, 0, 0, 0);
        // Columns 0–2 (symbol, product, lamp name) are texts and are left-aligned; every other
        // column holds numbers and is right-aligned.
        const int align = Qt::AlignVCenter | Qt::TextSingleLine | (column <= 2 ? Qt::AlignLeft : Qt::AlignRight);
        painter->save();
        if (row == 0) {
            painter->fillRect(option.rect, option.palette.button());
            painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
            painter->restore();
            return;
        }
        const bool editable = isEditableColumn(column);
        if (row == window_->currentRow())
            painter->fillRect(fillRect, editable ? kEditFill : kCurrentFill);
        else if (!editable)
            painter->fillRect(fillRect, kPlainFill);
        else
            painter->fillRect(option.rect, option.palette.base());
        // The numbers of the right-aligned columns are never cut: narrowed, or "###".
        if (column <= 2)
            painter->drawText(textRect, align, text);
        else
            kv::drawFittedNumber(*painter, textRect, align, text);
        painter->restore();
    }

private:
    // The window whose cells are read and whose edit handlers are called.
    TfmLxCalc* window_;
    // Mutable because createEditor is const yet must record the cell's text at edit start.
    mutable QString kept_;
};

// Places a 56-pixel caption at x and a 50-pixel edit box right after it on the first row of room
// boxes. Callers step x by 110 pixels.
QLineEdit* makeRoomBox(QWidget* parent, const char* name, const QString& caption, int x)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(x, 48, 56, 18);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x + 56, 46, 50, 22);
    return edit;
}

// Same layout on the second row with a 36-pixel caption. NoInsert keeps a typed reflectance from
// being added to the item list.
QComboBox* makeCombo(
    QWidget* parent, const char* name, const QString& caption, const QStringList& items, int x, bool editable)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(x, 78, 36, 18);
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setGeometry(x + 36, 76, 70, 22);
    return box;
}

} // namespace

// Builds every widget at fixed positions, runs FormCreate, and only then connects the handlers.
// That order means the room texts, condition index and current cell that FormCreate sets do not
// reach the handlers connected here.
TfmLxCalc::TfmLxCalc(QWidget* parent)
    : QWidget(parent)
{
    if (!fmLxCalc)
        fmLxCalc = this;
    setObjectName(QStringLiteral("fmLxCalc"));

    labFloorName = kv::plainLabel(new QLabel(this));
    labFloorName->setObjectName(QStringLiteral("labFloorName"));
    labFloorName->setGeometry(10, 8, 120, 18);
    labRoomName = kv::plainLabel(new QLabel(this));
    labRoomName->setObjectName(QStringLiteral("labRoomName"));
    labRoomName->setGeometry(140, 8, 240, 18);
    labRoomData = new QLabel(this);
    labRoomData->setObjectName(QStringLiteral("labRoomData"));
    labRoomData->setGeometry(10, 26, 500, 18);

    txtMaguchi = makeRoomBox(this, "txtMaguchi", QStringLiteral("間口"), 10);
    txtOkuyuki = makeRoomBox(this, "txtOkuyuki", QStringLiteral("奥行"), 120);
    txtTakasa = makeRoomBox(this, "txtTakasa", QStringLiteral("高さ"), 230);
    txtCalcH = makeRoomBox(this, "txtCalcH", QStringLiteral("計算高さ"), 340);
    cboxTen = makeCombo(this, "cboxTen", QStringLiteral("天井"),
        { QStringLiteral("70"), QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("0") }, 10, true);
    cboxKabe = makeCombo(this, "cboxKabe", QStringLiteral("壁"),
        { QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("0") }, 120, true);
    cboxYuka = makeCombo(this, "cboxYuka", QStringLiteral("床"),
        { QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("0") }, 230, true);
    cboxKankyou = makeCombo(this, "cboxKankyou", QStringLiteral("環境"),
        { QStringLiteral("良い"), QStringLiteral("普通"), QStringLiteral("劣る"), QStringLiteral("初期値") }, 340,
        false);

    rbtnLx = new QRadioButton(QStringLiteral("照度計算"), this);
    rbtnLx->setObjectName(QStringLiteral("rbtnLx"));
    rbtnLx->setGeometry(480, 46, 90, 22);
    rbtnDaisuu = new QRadioButton(QStringLiteral("台数計算"), this);
    rbtnDaisuu->setObjectName(QStringLiteral("rbtnDaisuu"));
    rbtnDaisuu->setGeometry(480, 76, 90, 22);

    sg = new QTableWidget(kRecords, kColumns, this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->move(10, 110);
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    sg->verticalHeader()->setMinimumSectionSize(1);
    sg->verticalHeader()->setDefaultSectionSize(kRowHeight);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    sg->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    sg->setItemDelegate(new LxCalcDelegate(this));

    labGoukeiLx = new QLabel(this);
    labGoukeiLx->setObjectName(QStringLiteral("labGoukeiLx"));
    QFont total = labGoukeiLx->font();
    total.setPixelSize(15);
    total.setUnderline(true);
    labGoukeiLx->setFont(total);
    labGoukeiLx->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    btnInsatu = new QPushButton(QStringLiteral("印刷"), this);
    btnInsatu->setObjectName(QStringLiteral("btnInsatu"));
    btnDelete = new QPushButton(QStringLiteral("選択した行をクリア"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnCopy = new QPushButton(QStringLiteral("コピー"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setVisible(false);
    btnPast = new QPushButton(QStringLiteral("貼り付け"), this);
    btnPast->setObjectName(QStringLiteral("btnPast"));
    btnPast->setVisible(false);

    FormCreate();

    // The first callback recomputes every row. The second shows dashes in all filled rows, since
    // row 0 means "every row", including the utilisation factor.
    kv::connectRoomBoxes({ txtMaguchi, txtOkuyuki, txtTakasa, txtCalcH, cboxTen, cboxKabe, cboxYuka }, room_, false,
        { [this] { recalcLxCalc(); }, [this] { showHeldResults(0); } });
    // The combo index is stored as the room's condition value, so the item order must match the
    // condition numbering.
    connect(cboxKankyou, &QComboBox::currentIndexChanged, this, [this](int index) {
        room_.condition = index;
        recalcLxCalc();
    });
    connect(rbtnLx, &QRadioButton::clicked, this, &TfmLxCalc::rbtnLxClick);
    connect(rbtnDaisuu, &QRadioButton::clicked, this, &TfmLxCalc::rbtnDaisuuClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfmLxCalc::btnDeleteClick);
    connect(btnInsatu, &QPushButton::clicked, this, &TfmLxCalc::btnInsatuClick);
    connect(btnCopy, &QPushButton::clicked, this, &TfmLxCalc::copyLxRow);
    connect(btnPast, &QPushButton::clicked, this, &TfmLxCalc::pasteLxRow);
    // currentCellChanged passes row before column; the lambda swaps them into this window's
    // column-first order.
    connect(sg, &QTableWidget::currentCellChanged, this, [this](int row, int column) { sgSelectCell(column, row); });
}

// Clears the global only if it points to this window, so another window's registration survives.
TfmLxCalc::~TfmLxCalc()
{
    if (fmLxCalc == this)
        fmLxCalc = nullptr;
    // An editor still open as the window goes writes nothing into the rows.
    sg->itemDelegate()->disconnect(sg);
}

// A spontaneous hide comes from the window system (for example, minimising) and leaves an edit
// open. A hide made by the program closes and judges any open edit first.
void TfmLxCalc::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        kv::finishEdits(this);
    QWidget::hideEvent(event);
}

// Resets all kRecords records, the room, and the copy source. The grid cells are left untouched.
void TfmLxCalc::freeLxCalcData()
{
    std::vector<hinbanData> fresh(static_cast<size_t>(kRecords));
    for (hinbanData& r : fresh)
        r.resetProduct();
    // After the swap, fresh holds the old records; clear destroys them here rather than at scope
    // exit.
    records_.swap(fresh);
    fresh.clear();
    room_ = roomData();
    copySource_ = -1;
}

// Brings the window to its start state: captions and blank cells, empty records, the default room
// in the boxes, lux mode, and the cursor on row 1, column 0.
void TfmLxCalc::FormCreate()
{
    labGoukeiLx->clear();
    initLxCalcGrid();
    records_.assign(kRecords, hinbanData());
    for (hinbanData& r : records_)
        r.resetProduct();
    room_ = roomData();
    // formatFloat with "0.##" prints up to two decimals and drops trailing zeros, so 2.50 shows as
    // 2.5.
    txtMaguchi->setText(kv::formatFloat(QStringLiteral("0.##"), room_.width));
    txtOkuyuki->setText(kv::formatFloat(QStringLiteral("0.##"), room_.depth));
    txtTakasa->setText(kv::formatFloat(QStringLiteral("0.##"), room_.height));
    txtCalcH->setText(kv::formatFloat(QStringLiteral("0.##"), room_.workPlane));
    cboxKankyou->setCurrentIndex(room_.condition);
    mode_ = 0;
    rbtnLx->setChecked(true);
    // initLxCalcGrid has already sized and placed everything using this row count.
    sg->setRowCount(kRecords);
    setWindowTitle(QStringLiteral("平均照度・台数計算"));
    sg->setCurrentCell(1, 0);
}

// The grid is fixed to the column widths plus 20, plus its frame: 780 pixels plus frame for the
// 760-pixel table. Its height is kRowHeight per record plus 30. The buttons sit 8 pixels below the
// grid, and the total label 44 pixels below it. The window is then fixed around them.
void TfmLxCalc::initLxCalcGrid()
{
    int width = 0;
    for (int c = 0; c < kColumns; ++c) {
        sg->setColumnWidth(c, kColumnTable[c].width);
        setCell(c, 0, QString::fromUtf8(kColumnTable[c].caption));
        width += kColumnTable[c].width;
    }
    sg->setRowHeight(0, kHeaderHeight);
    for (int r = 1; r < sg->rowCount(); ++r)
        for (int c = 0; c < kColumns; ++c)
            setCell(c, r, QString());
    const int frame = 2 * sg->frameWidth();
    sg->setFixedSize(width + 20 + frame, kRowHeight * kRecords + 30 + frame);
    // Right-aligns the delete button 20 pixels in from the grid's right edge; the hidden copy and
    // paste buttons sit between it and the print button.
    btnDelete->setGeometry(sg->x() + sg->width() - 20 - 140, sg->y() + sg->height() + 8, 140, 28);
    btnInsatu->setGeometry(sg->x(), sg->y() + sg->height() + 8, 88, 28);
    btnCopy->setGeometry(sg->x() + 100, sg->y() + sg->height() + 8, 70, 28);
    btnPast->setGeometry(sg->x() + 180, sg->y() + sg->height() + 8, 70, 28);
    labGoukeiLx->setGeometry(sg->x() + sg->width() - 260, sg->y() + sg->height() + 44, 240, 22);
    setFixedSize(sg->width() + 2 * sg->x(), sg->y() + sg->height() + 76);
}

// Ensures at least kRecords + 1 rows, one more than the records, and blanks only the newly added
// cells. The width is reset to match initLxCalcGrid.
void TfmLxCalc::adjustLxGrid()
{
    int width = 0;
    for (const Column& column : kColumnTable)
        width += column.width;
    if (sg->rowCount() < kRecords + 1) {
        const int before = sg->rowCount();
        sg->setRowCount(kRecords + 1);
        for (int r = before; r < sg->rowCount(); ++r)
            for (int c = 0; c < kColumns; ++c)
                setCell(c, r, QString());
    }
    sg->setFixedWidth(width + 20 + 2 * sg->frameWidth());
}

// Takes column before row, the reverse of Qt's order. Returns an empty string where no item exists
// yet.
QString TfmLxCalc::cell(int column, int row) const
{
    const QTableWidgetItem* item = sg->item(row, column);
    return item ? item->text() : QString();
}

// Flags are set only when the item is first created; a later write keeps them. Row 0 items
// therefore never become editable, and data cells in columns 0 and 8 always do.
void TfmLxCalc::setCell(int column, int row, const QString& text)
{
    QTableWidgetItem* item = sg->item(row, column);
    if (!item) {
        item = new QTableWidgetItem(text);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (row > 0 && isEditableColumn(column))
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        sg->setItem(row, column, item);
    } else {
        item->setText(text);
    }
}

int TfmLxCalc::currentRow() const
{
    return sg->currentRow();
}

// Converts this window's column-first order to Qt's row-first order.
void TfmLxCalc::setCurrentCell(int column, int row)
{
    sg->setCurrentCell(row, column);
}

// A row holds a product only when its record has a non-empty product code. Any index outside the
// records is empty.
bool TfmLxCalc::isFilled(int row) const
{
    return row >= 0 && row < kRecords && !records_[size_t(row)].hinban.isEmpty();
}

// The engine is shared, so its room may belong to another window. This hands it this window's room
// and the product's hang-down before a factor is read. Without an engine, nothing happens.
void TfmLxCalc::setEngineRoom(const hinbanData& product)
{
    if (eHaikou)
        eHaikou->setRoomRaised(room_, product.hangDown);
}

// Puts the product into a record only; the grid shows it after refreshLxCalc. With the header row
// or the extra row current, the first empty row is used. On a filled row, Yes overwrites, No uses
// the first empty row, and Cancel stops. Example: current row 3 is filled and the answer is No, so
// the product goes to the lowest empty row from 1.
void TfmLxCalc::putHinban(const hinbanData& product)
{
    auto firstEmpty = [this] {
        for (int r = 1; r < kRecords; ++r)
            if (!isFilled(r))
                return r;
        return -1;
    };
    int target = currentRow();
    if (target < 1 || target >= kRecords) {
        // The header row and the row below the last record hold no record.
        target = firstEmpty();
    } else if (isFilled(target)) {
        const int answer = kv::messageBox(
            QStringLiteral("型番が登録されています\r\n上書きしますか？"), kv::MsgButtons::YesNoCancel, this);
        if (answer == kv::mrCancel)
            return;
        if (answer == kv::mrNo)
            target = firstEmpty();
    }
    if (target < 0) {
        kv::messageBox(QStringLiteral("空いている行がありません"), kv::MsgButtons::Ok, this);
        return;
    }
    hinbanData& record = records_[size_t(target)];
    const int32_t count = record.daisuuOverride;
    const int32_t targetLux = record.targetLux;
    // The row's own count and target lux survive the copy, so a replaced product keeps the numbers
    // typed for that row.
    record.copyProduct(product);
    record.daisuuOverride = count;
    record.targetLux = targetLux;
}

// Copies the room into the labels, boxes and combos.
void TfmLxCalc::showRoomValues()
{
    labFloorName->setText(room_.floor);
    labRoomName->setText(room_.roomName);
    labRoomData->setText(room_.formatSizeText());
    const double sizes[] = { room_.width, room_.depth, room_.height, room_.workPlane };
    txtMaguchi->setText(kv::formatReal(sizes[0]));
    txtOkuyuki->setText(kv::formatReal(sizes[1]));
    txtTakasa->setText(kv::formatReal(sizes[2]));
    txtCalcH->setText(kv::formatReal(sizes[3]));
    const int ceiling = room_.ceilingReflectance;
    const int wall = room_.wallReflectance;
    const int floorPercent = room_.floorReflectance;
    const int condition = room_.condition;
    // On these editable combos, setCurrentText sets the edit text, so a reflectance not in the
    // list, such as 40, is still shown.
    cboxTen->setCurrentText(QString::number(ceiling));
    cboxKabe->setCurrentText(QString::number(wall));
    cboxYuka->setCurrentText(QString::number(floorPercent));
    // A condition outside the combo's items leaves the combo as it was.
    if (condition >= 0 && condition < cboxKankyou->count())
        cboxKankyou->setCurrentIndex(condition);
}

// Rebuilds the grid from records and room. In count mode, each row goes through recalcLxCalcRow.
// In lux mode, this writes whole-lux illuminance from the stored count, two-decimal factors, and a
// whole-lux total.
void TfmLxCalc::refreshLxCalc()
{
    adjustLxGrid();
    showRoomValues();
    for (int r = 0; r < kRecords; ++r) {
        if (!isFilled(r))
            continue;
        hinbanData& rec = records_[size_t(r)];
        setCell(1, r, rec.hinban);
        setCell(2, r, rec.lampNameJp);
        setCell(3, r, kv::formatFloat(QStringLiteral("0.##"), rec.lumens));
        setCell(4, r, QString::number(rec.lampCount));
        if (mode_ == 1) {
            // In count mode the row shows its target and the count for it.
            setCell(8, r, QString::number(rec.targetLux));
            recalcLxCalcRow(r);
            continue;
        }
        // Rows without an engine show zeros; a non-finite illuminance shows as a dash.
        const double e = eHaikou ? eHaikou->calcAverageIlluminance(room_, rec, rec.daisuuOverride) : 0;
        setEngineRoom(rec);
        const double u = eHaikou ? eHaikou->calcUtilisationFactor(rec) : 0;
        const double m = eHaikou ? eHaikou->calcMaintenanceFactor(rec) : 0;
        setCell(6, r, kv::formatFloat(QStringLiteral("0.00"), u));
        setCell(7, r, kv::formatFloat(QStringLiteral("0.00"), m));
        setCell(8, r, kv::formatFloat(QStringLiteral("0"), rec.daisuuOverride));
        setCell(9, r, std::isfinite(e) ? kv::formatFloat(QStringLiteral("0"), e) : kDash);
    }
    showTotal("合計：0 lx");
}

// Recomputes one filled row from the text in column 8; with no engine, nothing changes. Column 8
// text that cannot be read as a whole number counts as 0. The engine's room is set again before
// each factor read, because the illuminance or count call runs in between.
void TfmLxCalc::recalcLxCalcRow(int row)
{
    if (!isFilled(row) || !eHaikou)
        return;
    hinbanData& rec = records_[size_t(row)];
    // Lux mode: the count goes into the record, the illuminance into column 9, and column 10 is
    // cleared.
    if (mode_ == 0) {
        // The count and the target are read as their edit is judged.
        const int count = kv::truncToInt(kv::typedNumber(cell(8, row), kv::NumberReading::Whole).value_or(0));
        rec.daisuuOverride = count;
        const double e = eHaikou->calcAverageIlluminance(room_, rec, count);
        setEngineRoom(rec);
        const double u = eHaikou->calcUtilisationFactor(rec);
        setCell(9, row, std::isfinite(e) ? kv::formatFloat(QStringLiteral("0.#"), e) : kDash);
        setCell(10, row, QString());
        setCell(6, row, kv::formatFloat(QStringLiteral("0.##"), u));
    } else {
        const int target = kv::truncToInt(kv::typedNumber(cell(8, row), kv::NumberReading::Whole).value_or(0));
        rec.targetLux = target;
        const double n = eHaikou->calcRequiredCount(room_, rec, target);
        if (kv::isShowableCount(n)) {
            const double e = eHaikou->calcAverageIlluminance(room_, rec, kv::truncToInt(n));
            setCell(9, row, kv::formatFloat(QStringLiteral("0.##"), n));
            setCell(10, row, std::isfinite(e) ? kv::formatFloat(QStringLiteral("0.#"), e) : kDash);
        } else {
            setCell(9, row, kv::unshowableCountText());
            setCell(10, row, kv::unshowableCountText());
        }
        setEngineRoom(rec);
        setCell(6, row, kv::formatFloat(QStringLiteral("0.##"), eHaikou->calcUtilisationFactor(rec)));
    }
    setEngineRoom(rec);
    setCell(7, row, kv::formatFloat(QStringLiteral("0.##"), eHaikou->calcMaintenanceFactor(rec)));
}

// Recalculates every row, then shows the total to one decimal.
void TfmLxCalc::recalcLxCalc()
{
    for (int r = 0; r < kRecords; ++r)
        recalcLxCalcRow(r);
    showTotal("合計：0.# lx");
}

// Sums the result column of the mode: 9 for lux, 10 for count. Cells that do not parse, dashes
// included, add 0. Example: 320.5 and 410 give 730.5.
double TfmLxCalc::sumLxColumn() const
{
    const int column = mode_ == 0 ? 9 : 10;
    double sum = 0;
    // Runs through row kRecords inclusive, which is the extra row when present; the rowCount check
    // stops it if that row is absent.
    for (int r = 1; r <= kRecords; ++r) {
        if (r >= sg->rowCount())
            break;
        sum += kv::parseRealDef(cell(column, r), 0);
    }
    return sum;
}

// mask is a formatFloat pattern, so "合計：0 lx" rounds to whole lux and "合計：0.# lx" keeps one
// decimal.
void TfmLxCalc::showTotal(const char* mask)
{
    kv::setFittedNumber(labGoukeiLx, kv::formatFloat(QString::fromUtf8(mask), sumLxColumn()));
}

// Switches to lux mode: captions for count and illuminance, column 8 refilled from each record's
// stored count, column 9 blanked, then a full recalculation.
void TfmLxCalc::rbtnLxClick()
{
    mode_ = 0;
    rbtnLx->setChecked(true);
    setCell(8, 0, QStringLiteral("台数"));
    setCell(9, 0, QStringLiteral("平均照度"));
    for (int r = 1; r < kRecords; ++r) {
        if (!isFilled(r))
            continue;
        setCell(8, r, QString::number(records_[size_t(r)].daisuuOverride));
        setCell(9, r, QString());
    }
    recalcLxCalc();
}

// Switches to count mode: captions for target lux and required count, column 8 refilled from each
// record's stored target, column 9 blanked, then a full recalculation.
void TfmLxCalc::rbtnDaisuuClick()
{
    mode_ = 1;
    rbtnDaisuu->setChecked(true);
    setCell(8, 0, QStringLiteral("照度"));
    setCell(9, 0, QStringLiteral("必要台数"));
    for (int r = 1; r < kRecords; ++r) {
        if (!isFilled(r))
            continue;
        setCell(8, r, QString::number(records_[size_t(r)].targetLux));
        setCell(9, r, QString());
    }
    recalcLxCalc();
}

// Any row from 1 to the last grid row can be blanked. Only rows below kRecords also reset a
// record, because the extra row has none.
void TfmLxCalc::clearLxRow(int row)
{
    if (row < 1 || row >= sg->rowCount())
        return;
    for (int c = 0; c < kColumns; ++c)
        setCell(c, row, QString());
    if (row < kRecords)
        records_[size_t(row)].resetProduct();
    showTotal("合計：0 lx");
}

void TfmLxCalc::btnDeleteClick()
{
    clearLxRow(currentRow());
}

// Puts the current record row's cells on the clipboard, one per line separated by CRLF. It also
// remembers the row, because paste copies the product from that record, not from the clipboard.
void TfmLxCalc::copyLxRow()
{
    const int row = currentRow();
    if (row < 1 || row >= kRecords)
        return;
    QStringList lines;
    for (int c = 0; c < kColumns; ++c)
        lines.append(cell(c, row));
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(lines.join(QStringLiteral("\r\n")));
    copySource_ = row;
}

// Needs both a valid current row and a copied source row. Cells come from the clipboard lines in
// column order, up to kColumns. The product comes from the remembered source record.
void TfmLxCalc::pasteLxRow()
{
    const int row = currentRow();
    if (row < 1 || row >= kRecords || copySource_ < 1 || copySource_ >= kRecords)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    const QStringList lines = clipboard->text().split(QStringLiteral("\r\n"));
    for (int c = 0; c < kColumns && c < lines.size(); ++c)
        setCell(c, row, lines[c]);
    records_[size_t(row)].copyProduct(records_[size_t(copySource_)]);
    showTotal("合計：0 lx");
}

// Delete is enabled only on record rows. The viewport is repainted because the current-row fills
// depend on which row is current.
void TfmLxCalc::sgSelectCell(int column, int row)
{
    Q_UNUSED(column);
    btnDelete->setEnabled(row >= 1 && row < kRecords);
    sg->viewport()->update();
}

// Only column 8 of data rows is judged; an empty result means the text is accepted. Lux mode
// judges it as a count, count mode as a target lux.
QString TfmLxCalc::editRefusal(int column, int row, const QString& text) const
{
    if (column != 8 || row < 1)
        return {};
    // Both are read as whole numbers.
    return kv::typedRefusal(
        mode_ == 0 ? kv::InputKind::Count : kv::InputKind::TargetLux, text, kv::NumberReading::Whole);
}

// With row 1 or above, only that row is dashed. With row below 1, every filled row is dashed,
// including its utilisation factor. Count mode also dashes column 10, and the total becomes a
// dash.
void TfmLxCalc::showHeldResults(int row)
{
    for (int r = 1; r < kRecords; ++r) {
        if (!isFilled(r) || (row >= 1 && r != row))
            continue;
        // A room box: the utilisation factor waits for the room as well.
        if (row < 1)
            setCell(6, r, kDash);
        setCell(9, r, kDash);
        if (mode_ == 1)
            setCell(10, r, kDash);
    }
    kv::setFittedNumber(labGoukeiLx, QStringLiteral("合計：") + kDash + QStringLiteral(" lx"));
}

// The typed text is always written to the cell. Only a filled row is computed. A refused text
// holds back that row's results and the total instead of computing with it.
void TfmLxCalc::sgSetEditText(int column, int row, const QString& text)
{
    setCell(column, row, text);
    if (!isFilled(row))
        return;
    if (!editRefusal(column, row, text).isEmpty()) {
        showHeldResults(row);
        return;
    }
    recalcLxCalcRow(row);
    showTotal("合計：0.# lx");
}

// Accepted text needs nothing more, because each keystroke has already recalculated. Refused text
// is reported, then the cell returns to its text from edit start and is recomputed from it.
void TfmLxCalc::sgFinishEditText(int column, int row, const QString& kept)
{
    const QString message = editRefusal(column, row, cell(column, row));
    if (message.isEmpty())
        return;
    // A window going away has nobody to tell: the cell only goes back.
    if (!kv::isOutOfSight(this))
        kv::messageBox(message, kv::MsgButtons::Ok, this);
    sgSetEditText(column, row, kept);
}

// Draws the one-page report on the shared ePaint canvas: title and date, room sizes with the room
// index, reflectances with the setting condition, then a table. Each filled row is 18 units high,
// between vertical edges at 18, 148, 167 and 191. A 10-unit total row closes it. Example: three
// filled rows take the table from 80 to 134, and the total row from 134 to 144.
void TfmLxCalc::drawLxCalcPage()
{
    TePaint& p = *ePaint;
    p.startPage();

    p.drawTextAt(105, 22, 18, 8, QStringLiteral("照度計算書"));
    p.drawTextAt(192, 22, 12, 9, TfmTau2012::formatToday());
    p.drawLine(18, 25, 192, 25);

    p.drawTextAt(18, 35, 10.5, 7, QStringLiteral("部屋の大きさ"));
    p.drawLine(18, 35, 65, 35);
    const char* sizeCaptions[] = { "間口", "奥行", "高さ", "計算高さ" };
    const double sizes[] = { room_.width, room_.depth, room_.height, room_.workPlane };
    for (int i = 0; i < 4; ++i) {
        const double y = 41 + 6 * i;
        p.drawTextAt(23, y, 10.5, 7, QString::fromUtf8(sizeCaptions[i]));
        p.drawTextAt(43, y, 10.5, 7, QStringLiteral("："));
        p.drawTextAt(60, y, 10.5, 9, kv::formatFloat(QStringLiteral("0.##m"), sizes[i]));
    }
    p.drawTextAt(60, 65, 10.5, 9, kv::formatFloat(QStringLiteral("(室指数：#.00)"), room_.calcRoomIndex()));

    p.drawTextAt(73, 35, 10.5, 7, QStringLiteral("反射率"));
    p.drawLine(73, 35, 120, 35);
    const char* reflectanceCaptions[] = { "天井", " 壁", " 床" };
    const int reflectances[] = { room_.ceilingReflectance, room_.wallReflectance, room_.floorReflectance };
    for (int i = 0; i < 3; ++i) {
        const double y = 41 + 6 * i;
        p.drawTextAt(78, y, 10.5, 7, QString::fromUtf8(reflectanceCaptions[i]));
        p.drawTextAt(98, y, 10.5, 7, QStringLiteral("："));
        p.drawTextAt(113, y, 10.5, 9, kv::formatFloat(QStringLiteral("0%"), reflectances[i]));
    }
    p.drawTextAt(113, 65, 10.5, 9, QStringLiteral("設置環境：") + room_.formatConditionText());
    p.drawTextAt(18, 75, 12, 7, QStringLiteral("照度計算値"));

    const double edges[] = { 18, 148, 167, 191 };
    auto drawEdges = [&](double y1, double y2) {
        for (const double x : edges)
            p.drawLine(x, y1, x, y2);
    };
    p.drawLine(18, 75, 191, 75);
    drawEdges(75, 80);
    p.drawLine(18, 80, 191, 80);
    p.drawTextAt(83, 77.5, 10.5, 5, QStringLiteral("器具"));
    p.drawTextAt(157.5, 77.5, 10.5, 5, QStringLiteral("台数"));
    p.drawTextAt(179, 77.5, 10.5, 5, QStringLiteral("照度"));

    double y = 80;
    // The printed count and illuminance are read from the grid cells of the current mode, so they
    // match what the window shows.
    const int countColumn = mode_ == 0 ? 8 : 9;
    const int luxColumn = mode_ == 0 ? 9 : 10;
    for (int r = 1; r < kRecords; ++r) {
        if (!isFilled(r))
            continue;
        const hinbanData& rec = records_[size_t(r)];
        // Long texts are written smaller to end inside their column.
        const double product = edges[1] - 23 - 1;
        p.drawTextAt(23, y + 4.5, kv::fitTextHeight(rec.hinban, 12, product), 4, rec.hinban);
        const QString lamp = rec.formatLampText(QStringLiteral("print"));
        p.drawTextAt(23, y + 9, kv::fitTextHeight(lamp, 10.5, product), 4, lamp);
        p.drawTextAt(23, y + 13.5, 10.5, 4, kv::formatFloat(QStringLiteral("器具効率：0.00"), rec.kiguKouritu));
        // The factors of this window's room, whatever room the engine held last.
        setEngineRoom(rec);
        const double u = eHaikou ? eHaikou->calcUtilisationFactor(rec) : 0;
        const double m = eHaikou ? eHaikou->calcMaintenanceFactor(rec) : 0;
        p.drawTextAt(61, y + 13.5, 10.5, 4, kv::formatFloat(QStringLiteral("照明率：0.00"), u));
        p.drawTextAt(88, y + 13.5, 10.5, 4, kv::formatFloat(QStringLiteral("保守率：0.00"), m));
        p.drawTextAt(
            162, y + 9, kv::fitTextHeight(cell(countColumn, r), 12, 162 - edges[1] - 1), 6, cell(countColumn, r));
        p.drawTextAt(186, y + 9, kv::fitTextHeight(cell(luxColumn, r), 12, 186 - edges[2] - 1), 6, cell(luxColumn, r));
        drawEdges(y, y + 18);
        p.drawLine(18, y + 18, 191, y + 18);
        y += 18;
    }
    drawEdges(y, y + 10);
    p.drawLine(18, y + 10, 191, y + 10);
    p.drawTextAt(162, y + 5, 12, 6, QStringLiteral("合計"));
    // Unlike the window's total, the printed sum always keeps one decimal.
    const QString sum = kv::formatFloat(QStringLiteral("0.# lx"), sumLxColumn());
    p.drawTextAt(186, y + 5, kv::fitTextHeight(sum, 12, 186 - edges[2] - 1), 6, sum);
    p.drawTextAt(105, 280, 12, 8, QStringLiteral("VESK RADAREDO CORP."));
}

void TfmLxCalc::printLxCalc()
{
    // The page callback ignores the page argument and draws the same single report each time it is
    // called.
    kv::printPages(this, QPageLayout::Portrait, [this](const kv::NewPage&) { drawLxCalcPage(); });
}

void TfmLxCalc::btnInsatuClick()
{
    printLxCalc();
}
