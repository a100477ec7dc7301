// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet grid: drawing, the in-place editor, keys and mouse row selection.
#include "sheet/sheetGrid.h"

#include "core/luxData.h"
#include "core/paint/tePaint.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/numberFit.h"
#include "sheet/sheetModel.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QValidator>

#include <algorithm>

namespace {

const QColor kPlain(0xFA, 0xFA, 0xFA);
const QColor kEditable(0xFF, 0xFF, 0xFF);
const QColor kSelectedPlain(0xFB, 0xF0, 0xF5);
const QColor kSelectedEditable(0xFF, 0xF9, 0xFC);

bool isComma(const QKeyEvent* e)
{
    return e->text() == QLatin1String(",");
}

/** A comma, tab or line break: a character that would split a cell's field in the file. */
bool breaksCell(QChar c)
{
    return c == u',' || c.unicode() < 0x20;
}

} // namespace

// ---- Header ---------------------------------------------------------------

SheetHeader::SheetHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setFixedHeight(50);
}

QSize SheetHeader::sizeHint() const
{
    return { defaultSectionSize(), minimumHeight() };
}

void SheetHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, palette().button());
    painter->setPen(palette().mid().color());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(Qt::black);
    const QString caption = SheetModel::columnCaption(logicalIndex);
    if (caption.contains(QLatin1Char('/'))) {
        QString lines = caption;
        lines.replace(QLatin1Char('/'), QLatin1Char('\n'));
        painter->drawText(rect.adjusted(1, 2, -1, 0), Qt::AlignHCenter | Qt::AlignTop, lines);
    } else {
        painter->drawText(rect.adjusted(1, 0, -1, -5), Qt::AlignHCenter | Qt::AlignBottom, caption);
    }
    painter->restore();
}

// ---- Editor ---------------------------------------------------------------

namespace {

/**
 * Refuses any change that brings a comma, tab or line break into a cell (the
 * editor's menu paste, a drop); a text that already held one, such as a list
 * price, can still be edited.
 */
class CellTextValidator final : public QValidator {
public:
    explicit CellTextValidator(QLineEdit* editor)
        : QValidator(editor)
    {
        connect(editor, &QLineEdit::textChanged, this, [this](const QString& text) { breaks_ = breaksIn(text); });
    }
    State validate(QString& input, int&) const override { return breaksIn(input) > breaks_ ? Invalid : Acceptable; }

private:
    static qsizetype breaksIn(const QString& text) { return std::count_if(text.cbegin(), text.cend(), breaksCell); }
    qsizetype breaks_ = 0;
};

} // namespace

SheetEditor::SheetEditor(QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(new CellTextValidator(this));
    setObjectName(QStringLiteral("TInplaceEdit"));
    setFrame(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, kSelectedEditable);
    setPalette(p);
    setAutoFillBackground(true);
}

void SheetEditor::keyPressEvent(QKeyEvent* event)
{
    if (isComma(event)) {
        kv::messageBox(SheetGrid::commaMessage(), kv::MsgButtons::Ok, this);
        return;
    }
    // A pasted text keeps the rule of typed text.
    if (event->matches(QKeySequence::Paste)) {
        QString text = QGuiApplication::clipboard()->text();
        if (!SheetGrid::takePastedText(text)) {
            kv::messageBox(SheetGrid::commaMessage(), kv::MsgButtons::Ok, this);
            return;
        }
        insert(text);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- Delegate ---------------------------------------------------------------

SheetDelegate::SheetDelegate(SheetGrid* grid)
    : QStyledItemDelegate(grid)
    , grid_(grid)
{
}

void SheetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const SheetModel* sheet = grid_->sheetModel();
    const int col = index.column();
    const int row = index.row() + 1;
    const bool editable = sheet->isCellEditable(col, row);
    const QRect sel = grid_->selection();
    const int top = std::min(sel.top(), sel.bottom());
    const int bottom = std::max(sel.top(), sel.bottom());
    const bool selected = (row >= top && row <= bottom) || row == grid_->currentRow();
    QColor fill = editable ? kEditable : kPlain;
    if (selected)
        fill = editable ? kSelectedEditable : kSelectedPlain;
    // The current cell, when it may be edited, is drawn as selected: the user sees where typing goes.
    const bool focusMark = index == grid_->currentIndex() && col == grid_->currentEditColumn();
    if (focusMark)
        fill = option.palette.color(QPalette::Active, QPalette::Highlight);
    painter->save();
    painter->fillRect(option.rect, fill);

    QColor ink = Qt::black;
    if (const luxData* rec = sheet->record(row)) {
        const hinbanData& p = *rec->getHinban();
        if ((col == SheetModel::ColLumens && p.isFluxChanged())
            || (col == SheetModel::ColHosyuritu && p.hasOwnMaintenanceFactor()))
            ink = Qt::red;
        else if (col == SheetModel::ColRitu && p.ownRitu > 0)
            ink = Qt::blue;
    }
    if (focusMark)
        ink = option.palette.color(QPalette::Active, QPalette::HighlightedText);
    QString text = sheet->cell(col, row);
    if (col == SheetModel::ColNotes && sheet->priceInNotes() == 1)
        text.replace(QLatin1Char('\\'), QChar(0x00A5));
    const auto align = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    const QRect r = (align & Qt::AlignLeft) ? option.rect.adjusted(3, 0, 0, 0) : option.rect.adjusted(0, 0, -4, 0);
    painter->setFont(option.font);
    painter->setPen(ink);
    // Numbers (right-aligned cells and the row numbers) are never cut: a
    // number wider than its cell is narrowed, or shown as "###".
    if (col == SheetModel::ColNumber)
        kv::drawFittedNumber(*painter, r.adjusted(0, 0, -1, 0), int(align), text); // clear of the edge
    else if (align & Qt::AlignRight)
        kv::drawFittedNumber(*painter, r, int(align), text);
    else
        painter->drawText(r, int(align) | Qt::TextSingleLine, text);
    painter->restore();
}

QWidget* SheetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* editor = new SheetEditor(parent);
    // The editor takes the input mode the grid was given for the selected column.
    editor->setInputMethodHints(grid_->inputMethodHints());
    grid_->sheetModel()->beginEditText(index.column(), index.row() + 1);
    // The editor types into its cell wherever rows inserted or removed above
    // have moved it.
    SheetGrid* grid = grid_;
    const QPersistentModelIndex cell(index);
    connect(editor, &QLineEdit::textEdited, grid, [grid, cell](const QString& text) {
        if (cell.isValid())
            emit grid->editTextChanged(cell.column(), cell.row() + 1, text);
    });
    return editor;
}

void SheetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* e = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // The text the user types is already the cell's: leave the cursor alone.
    if (e->text() != text)
        e->setText(text);
}

void SheetDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

void SheetDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    grid_->sheetModel()->finishEditText(index.column(), index.row() + 1);
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool SheetDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (grid_->handleKey(key))
            return true;
        // Escape abandons the edit: the cell and what it fed go back to what
        // they held when it began; the editor then closes unjudged.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
            grid_->sheetModel()->cancelEditText(grid_->currentGridColumn(), grid_->currentGridRow());
    }
    if (event->type() == QEvent::FocusOut) {
        // A message raised while the user types takes the focus for a moment:
        // the editor stays open with its text and gets the focus back.
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()
            || grid_->sheetModel()->showingMessage())
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- Grid -------------------------------------------------------------------

SheetGrid::SheetGrid(SheetModel* model, QWidget* parent)
    : QTableView(parent)
    , sheet_(model)
{
    setObjectName(QStringLiteral("sg"));
    setHorizontalHeader(new SheetHeader(this));
    // The row header is hidden before the rows come: it measures no row
    // numbers it will never show.
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setMinimumSectionSize(12);
    setModel(model);
    setItemDelegate(new SheetDelegate(this));
    horizontalHeader()->setMinimumSectionSize(4);
    for (int c = 0; c < SheetModel::ColumnCount; ++c)
        setColumnWidth(c, SheetModel::columnWidth(c));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
        | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    setMouseTracking(false);
    setFont(kv::windowFont());
    clickEdit_.setSingleShot(true);
    connect(&clickEdit_, &QTimer::timeout, this, [this] {
        if (clickedCell_.isValid() && clickedCell_ == currentIndex() && state() != EditingState)
            edit(currentIndex());
    });
}

bool SheetGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Qt's own wait after such a click drops every key that comes before it
    // ends; the grid waits on its own timer, which any other edit request stops.
    if (trigger == SelectedClicked) {
        if (!index.isValid() || state() == EditingState || !(editTriggers() & SelectedClicked)
            || !(sheet_->flags(index) & Qt::ItemIsEditable))
            return false;
        clickedCell_ = index;
        clickEdit_.start(QApplication::doubleClickInterval());
        return true;
    }
    clickEdit_.stop();
    return QTableView::edit(index, trigger, event);
}

QString SheetGrid::commaMessage()
{
    return QStringLiteral("カンマ(,)は使用できません\r\n他の文字を使用してください");
}

bool SheetGrid::takePastedText(QString& text)
{
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return std::none_of(text.cbegin(), text.cend(), breaksCell);
}

int SheetGrid::currentGridRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int SheetGrid::currentGridColumn() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : 0;
}

void SheetGrid::setCurrentCell(int col, int row)
{
    if (row < 1 || row >= sheet_->gridRowCount() || col < 0 || col >= SheetModel::ColumnCount)
        return;
    setCurrentIndex(sheet_->index(row - 1, col));
}

void SheetGrid::selectCell(int col, int row)
{
    setCurrentCell(col, row);
    selection_ = QRect(QPoint(col, row), QPoint(col, row));
    setFocus();
    viewport()->update();
}

bool SheetGrid::hasInputFocus() const
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == this || isAncestorOf(f));
}

void SheetGrid::resetCursorState()
{
    dragging_ = false;
    currentRow_ = 1;
}

SheetEditor* SheetGrid::inplaceEditor() const
{
    if (state() != QAbstractItemView::EditingState)
        return nullptr;
    // A closed editor lingers until it is deleted: the open one is the visible one.
    for (SheetEditor* e : viewport()->findChildren<SheetEditor*>()) {
        if (e->isVisible())
            return e;
    }
    return nullptr;
}

bool SheetGrid::finishEdit()
{
    SheetEditor* e = inplaceEditor();
    if (!e)
        return true;
    bool refused = false;
    const QMetaObject::Connection watch
        = connect(sheet_, &SheetModel::editRefused, this, [&refused] { refused = true; });
    // As Enter ends it: the text goes into the cell, and closing the editor judges it.
    commitData(e);
    closeEditor(e, QAbstractItemDelegate::NoHint);
    disconnect(watch);
    return !refused;
}

void SheetGrid::editCurrent()
{
    const QModelIndex i = currentIndex();
    if (i.isValid() && (sheet_->flags(i) & Qt::ItemIsEditable))
        edit(i);
}

void SheetGrid::tabStep()
{
    const auto [col, row] = sheet_->tabTarget(currentGridColumn(), currentGridRow());
    setCurrentCell(col, row);
}

void SheetGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (previous.isValid())
        sheet_->normalizeCell(previous.column(), previous.row() + 1);
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    const int col = current.column();
    const int row = current.row() + 1;
    editColumn_ = sheet_->isCellEditable(col, row) ? col : -1;
    currentRow_ = row;
    // Names and notes take any input method; every other column is for half-width text.
    const bool free = col == SheetModel::ColFloor || col == SheetModel::ColRoomName || col == SheetModel::ColNotes;
    setInputMethodHints(free ? Qt::ImhNone : Qt::ImhPreferLatin);
    if (!dragging_)
        selection_ = QRect(QPoint(col, row), QPoint(col, row));
    viewport()->update();
    emit cellSelected(col, row);
}

bool SheetGrid::handleKey(QKeyEvent* event)
{
    const int row = currentGridRow();
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Ctrl+Tab leaves the grid as it leaves every table; Tab moves between its cells.
        if (event->modifiers() & Qt::ControlModifier) {
            leaveGrid(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (event->key() == Qt::Key_Backtab || (event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier)))
            return false;
        tabStep();
        return true;
    case Qt::Key_Delete:
        if (row >= 1 && editColumn_ > 0) {
            sheet_->deleteCell(editColumn_, row);
            if (SheetEditor* e = inplaceEditor())
                e->setText(QString());
            return true;
        }
        return false;
    case Qt::Key_Shift:
        shiftHeld_ = true;
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (currentGridColumn() == SheetModel::ColKigou && row >= 1)
            emit kigouEntered(row);
        return false;
    default:
        break;
    }
    if (isComma(event)) {
        kv::messageBox(commaMessage(), kv::MsgButtons::Ok, this);
        return true;
    }
    return false;
}

void SheetGrid::leaveGrid(bool next)
{
    // The focus taken from the editor finishes its edit; a refused one
    // gives the cell back to the planner.
    bool refused = false;
    const QMetaObject::Connection watch
        = connect(sheet_, &SheetModel::editRefused, this, [&refused] { refused = true; });
    setFocus(Qt::OtherFocusReason);
    disconnect(watch);
    // The widget's own step through the window's focus chain, past the
    // table's, which would only move between the cells.
    if (!refused)
        QWidget::focusNextPrevChild(next); // NOLINT(bugprone-parent-virtual-call)
}

void SheetGrid::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event))
        return;
    QTableView::keyPressEvent(event);
}

void SheetGrid::keyReleaseEvent(QKeyEvent* event)
{
    shiftHeld_ = false;
    QTableView::keyReleaseEvent(event);
}

bool SheetGrid::focusNextPrevChild(bool next)
{
    // Tab belongs to the grid: the keys reach keyPressEvent.
    return QTableView::focusNextPrevChild(next);
}

void SheetGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex i = indexAt(event->position().toPoint());
    rowMode_ = false;
    if (!i.isValid()) {
        QTableView::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        // The pop-up works on what is selected: a right click moves neither the
        // current cell nor the rows, it only says whether the rows are meant.
        rowMode_ = i.column() == SheetModel::ColNumber;
        return;
    }
    const int row = i.row() + 1;
    if (i.column() == SheetModel::ColNumber && event->button() == Qt::LeftButton) {
        dragging_ = true;
        rowMode_ = true;
        if (shiftHeld_ || (event->modifiers() & Qt::ShiftModifier)) {
            QRect& s = selection_;
            const int top = std::min({ s.top(), s.bottom(), row });
            const int bottom = std::max({ s.top(), s.bottom(), row });
            s.setTop(top);
            s.setBottom(bottom);
            viewport()->update();
            return;
        }
    }
    QTableView::mousePressEvent(event);
    selection_ = QRect(QPoint(i.column(), row), QPoint(i.column(), row));
    lastMouseRow_ = row;
    viewport()->update();
}

void SheetGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) {
        const QModelIndex i = indexAt(event->position().toPoint());
        if (i.isValid() && i.row() + 1 != lastMouseRow_) {
            selection_.setBottom(i.row() + 1);
            lastMouseRow_ = i.row() + 1;
            viewport()->update();
        }
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void SheetGrid::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    QTableView::mouseReleaseEvent(event);
    viewport()->update();
}
