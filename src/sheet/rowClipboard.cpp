// SPDX-License-Identifier: GPL-3.0-or-later
// The row clipboard of the sheet window: copying, cutting, pasting,
// inserting and deleting whole rows, and the cell commands of the pop-up.
#include "sheet/kalvistaMain.h"

#include "platform/gui/dialogs.h"
#include "sheet/sheetGrid.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>

namespace {

using C = SheetColumns;

/** The rows of a range from the smaller to the larger end; row 0 never belongs to one. */
std::pair<int, int> rowRange(int a, int b)
{
    // The ends may come in either order, and the lower end is clamped to 1. For example, (5, 2)
    // gives {2, 5} and (0, 3) gives {1, 3}. When both ends are below 1, as with (0, 0), the result
    // is {1, 0}, an empty range, so callers check for that case first.
    return { std::max(std::min(a, b), 1), std::max(a, b) };
}

} // namespace

void TfmKalvista::wireRowClipboard()
{
    // An action that is not found is skipped. Any action that is found is enabled before its slot
    // is connected.
    const auto wire = [this](QAction* a, auto slot) {
        if (!a)
            return;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, slot);
    };
    // The selection is read when the action fires, not when it is wired, so the slot always works
    // on the rows selected at that moment.
    const auto selected = [this](void (TfmKalvista::*op)(int, int)) {
        return [this, op] {
            const QRect s = selection();
            (this->*op)(s.top(), s.bottom());
        };
    };
    wire(menuAction(QStringLiteral("選択行の切り取り(&T)")), selected(&TfmKalvista::cutRows));
    wire(menuAction(QStringLiteral("選択行のコピー(&C)")), selected(&TfmKalvista::copyRows));
    // The current row is clamped to 1, so row 0 is never a paste or insert target, even when no
    // row is current.
    connect(pasteMain_, &QAction::triggered, this, [this] { pasteRows(std::max(currentRow(), 1)); });
    connect(insertMain_, &QAction::triggered, this, [this] { insertCopiedRows(std::max(currentRow(), 1)); });
    connect(insertPopup_, &QAction::triggered, this, [this] { insertCopiedRows(std::max(currentRow(), 1)); });
    // Each structural change is followed by numberRows, as cutRows, pasteRows and insertCopiedRows
    // also do.
    const auto above = [this] {
        insertRows(std::max(currentRow(), 1), 1);
        sheet_->numberRows();
    };
    const auto below = [this] {
        insertRows(std::max(currentRow(), 1) + 1, 1);
        sheet_->numberRows();
    };
    const auto remove = [this] {
        const QRect s = selection();
        deleteRows(s.top(), s.bottom());
        sheet_->numberRows();
    };
    wire(menuAction(QStringLiteral("1行挿入（選択行上側）")), above);
    wire(menuAction(QStringLiteral("1行挿入（選択行下側）")), below);
    wire(menuAction(QStringLiteral("行削除")), remove);
    wire(popup_->findChild<QAction*>(QStringLiteral("１行挿入(上側）")), above);
    wire(popup_->findChild<QAction*>(QStringLiteral("１行挿入(下側）")), below);
    wire(popup_->findChild<QAction*>(QStringLiteral("行の削除")), remove);
    wire(popup_->findChild<QAction*>(QStringLiteral("コピー")), [this] { popupCopyClick(); });
    wire(popup_->findChild<QAction*>(QStringLiteral("切り取り")), [this] { popupCutClick(); });
    connect(pastePopup_, &QAction::triggered, this, [this] { popupPasteClick(); });
    // The pop-up's keys work in the grid without opening it.
    for (QAction* a : popup_->actions()) {
        if (!a->shortcut().isEmpty()) {
            // With a widget context, and added to the grid widget, the shortcut fires only while
            // the grid has focus.
            a->setShortcutContext(Qt::WidgetShortcut);
            sg_->addAction(a);
        }
    }
}

void TfmKalvista::clearRowList(std::vector<std::unique_ptr<luxData>>& list)
{
    // The list owns its records through unique_ptr, so clearing it destroys the copies.
    list.clear();
}

std::optional<std::pair<int, int>> TfmKalvista::rowsWithData(int a, int b)
{
    // A range that lies wholly in row 0 is ignored without a message.
    if (std::max(a, b) < 1)
        return std::nullopt;
    const auto range = rowRange(a, b);
    // The whole range is refused if its upper end reaches recordCount, even when part of it has
    // data. With 10 records, rows 3..9 pass, but rows 3..10 are refused.
    if (range.second >= sheet_->recordCount()) {
        kv::messageBox(QStringLiteral("選択した範囲にはデータが入っていません"), kv::MsgButtons::Ok, this);
        return std::nullopt;
    }
    return range;
}

void TfmKalvista::copyRows(int a, int b)
{
    const auto range = rowsWithData(a, b);
    if (!range)
        return;
    const auto [lo, hi] = *range;
    // Copying rows empties the system clipboard, and cellCopy empties rowClipboard_. The two
    // clipboards therefore never both hold data, and popupPasteClick and cellPaste rely on this to
    // tell them apart.
    QGuiApplication::clipboard()->clear();
    clearRowList(rowClipboard_);
    for (int r = lo; r <= hi; ++r) {
        auto copy = std::make_unique<luxData>();
        // Each record is copied, so later edits to the sheet leave the clipboard unchanged.
        copy->copyFrom(*sheet_->record(r));
        rowClipboard_.push_back(std::move(copy));
    }
    enablePasteMenus(true, false);
}

void TfmKalvista::cutRows(int a, int b)
{
    const auto range = rowsWithData(a, b);
    if (!range)
        return;
    const auto [lo, hi] = *range;
    // The range has already been checked and normalised, so copyRows accepts it as it is. Deletion
    // happens only after the copy exists.
    copyRows(lo, hi);
    deleteRows(lo, hi);
    sheet_->numberRows();
}

void TfmKalvista::pasteRows(int a)
{
    if (rowClipboard_.empty() || a < 1)
        return;
    const int n = static_cast<int>(rowClipboard_.size());
    // The last target row is a + n - 1. For example, a = 5 and n = 3 fill rows 5..7, and row 7 is
    // compared with kMaxSheetRows.
    if (a + n - 1 > kv::kMaxSheetRows) {
        kv::messageBox(kv::tooManyRowsMessage(QStringLiteral("貼り付けできません")), kv::MsgButtons::Ok, this);
        return;
    }
    // The grid count includes row 0, so reaching row a + n - 1 needs a + n rows. In the same
    // example, 8 rows are needed to reach row 7.
    if (a + n > sheet_->gridRowCount()) {
        sheet_->setGridRowCount(a + n);
        sheet_->syncRowList();
    }
    sheet_->syncRowList();
    bool taken = false;
    // Any row that already holds a room, a luminaire or both sets taken. One confirmation then
    // covers all the target rows.
    for (int r = a; r < a + n; ++r) {
        const int kind = sheet_->getRowKind(r);
        taken = taken || kind == C::RowRoom || kind == C::RowKigu || kind == C::RowRoomKigu;
    }
    if (taken
        && kv::messageBox(QStringLiteral("貼り付け先にデータが登録されています。\n上書きしますか？"),
               kv::MsgButtons::OkCancel, this)
            != kv::mrOk)
        return;
    // The targets' cells are drawn afresh from their new records: an empty
    // row pasted below the last used one keeps nothing of what it showed.
    for (int i = 0; i < n; ++i) {
        sheet_->setRecord(a + i, *rowClipboard_[static_cast<size_t>(i)]);
        sheet_->clearRow(a + i);
    }
    // The sheet is refreshed only after every record has been set, so the targets are drawn once
    // from their new records.
    refreshSheet();
    sheet_->numberRows();
}

void TfmKalvista::insertCopiedRows(int a)
{
    if (rowClipboard_.empty() || a < 1)
        return;
    const int n = static_cast<int>(rowClipboard_.size());
    // insertRows reports a refusal, such as exceeding the row limit. In that case no record is
    // written.
    if (!insertRows(a, n))
        return;
    for (int i = 0; i < n; ++i)
        sheet_->setRecord(a + i, *rowClipboard_[static_cast<size_t>(i)]);
    sheet_->syncRowList();
    refreshSheet();
    sheet_->numberRows();
}

void TfmKalvista::deleteRows(int a, int b)
{
    if (std::max(a, b) < 1)
        return;
    auto [lo, hi] = rowRange(a, b);
    // The range is clamped to the last grid row. With 20 grid rows, a selection of 15..30 deletes
    // rows 15..19.
    hi = std::min(hi, sheet_->gridRowCount() - 1);
    if (hi < lo)
        return;
    const int rows = sheet_->gridRowCount();
    {
        // The removal, the padding and the refresh all happen inside one batch.
        const SheetModel::Batch batch(*sheet_);
        sheet_->removeGridRows(lo, hi - lo + 1);
        // Empty rows come in at the end: the grid keeps its row count.
        sheet_->setGridRowCount(rows);
        sheet_->syncRowList();
        refreshSheet();
    }
    // The current record is read again because the rows under the cursor have shifted.
    currentRecord_ = sheet_->record(std::max(currentRow(), 1));
}

bool TfmKalvista::insertRows(int row, int count)
{
    if (count <= 0)
        return false;
    // The record list is brought in line with the grid before the room check and the insertion use
    // it.
    sheet_->syncRowList();
    row = std::max(row, 1);
    if (!sheet_->roomForRows(row, count)) {
        kv::messageBox(kv::tooManyRowsMessage(QStringLiteral("挿入できません")), kv::MsgButtons::Ok, this);
        return false;
    }
    sheet_->insertGridRows(row, count);
    sheet_->dropRowsPastTheLast();
    refreshSheet();
    sheet_->syncRowList();
    currentRecord_ = sheet_->record(std::max(currentRow(), 1));
    return true;
}

// ---- The pop-up's copy, cut and paste ---------------------------------------------

void TfmKalvista::rowsOrCell(void (TfmKalvista::*rows)(int, int), void (TfmKalvista::*cell)())
{
    // rowMode decides whether the pop-up acts on the selected rows or on the current cell.
    if (rowMode()) {
        const QRect s = selection();
        (this->*rows)(s.top(), s.bottom());
        return;
    }
    (this->*cell)();
}

void TfmKalvista::popupCopyClick()
{
    rowsOrCell(&TfmKalvista::copyRows, &TfmKalvista::cellCopy);
}

void TfmKalvista::popupCutClick()
{
    rowsOrCell(&TfmKalvista::cutRows, &TfmKalvista::cellCut);
}

void TfmKalvista::popupPasteClick()
{
    if (rowMode()) {
        // Only a text clipboard with no copied rows gets this message. When both clipboards are
        // empty, pasteRows returns without saying anything.
        if (!QGuiApplication::clipboard()->text().isEmpty() && rowClipboard_.empty()) {
            kv::messageBox(QStringLiteral("セルデータは行には貼り付けできません"), kv::MsgButtons::Ok, this);
            return;
        }
        pasteRows(std::max(currentRow(), 1));
        return;
    }
    cellPaste();
}

// A cell that cannot be edited takes part in no cell command.

bool TfmKalvista::editableCell(int& col, int& row) const
{
    col = currentEditColumn();
    row = currentRow();
    // A cell can be edited only if its column is valid and it is not in row 0.
    return col >= 0 && row >= 1;
}

void TfmKalvista::cellCopy()
{
    int col = 0;
    int row = 0;
    if (!editableCell(col, row))
        return;
    // Emptying the row clipboard stops cellPaste from refusing this text. Only the pop-up's paste
    // and insert are enabled, while the main menu's are disabled.
    clearRowList(rowClipboard_);
    QGuiApplication::clipboard()->setText(sheet_->cell(col, row));
    pastePopup_->setEnabled(true);
    insertPopup_->setEnabled(true);
    pasteMain_->setEnabled(false);
    insertMain_->setEnabled(false);
}

void TfmKalvista::cellCut()
{
    int col = 0;
    int row = 0;
    if (!editableCell(col, row))
        return;
    // The text is placed on the clipboard before the cell is emptied, so a cut never loses its
    // value.
    QGuiApplication::clipboard()->setText(sheet_->cell(col, row));
    // Emptied as the Delete key empties it, so the row's records follow.
    sheet_->deleteCell(col, row);
}

void TfmKalvista::cellPaste()
{
    int col = 0;
    int row = 0;
    if (!editableCell(col, row))
        return;
    if (!rowClipboard_.empty()) {
        kv::messageBox(QStringLiteral("行データはセルには貼り付けできません"), kv::MsgButtons::Ok, this);
        return;
    }
    QString text = QGuiApplication::clipboard()->text();
    // takePastedText may change the text it is given. An empty result does nothing, while a result
    // that does not fit shows the comma message.
    const bool fits = SheetGrid::takePastedText(text);
    if (text.isEmpty())
        return;
    if (!fits) {
        kv::messageBox(SheetGrid::commaMessage(), kv::MsgButtons::Ok, this);
        return;
    }
    // The text goes in as a finished edit does, so the rooms and notes follow
    // it, and a number no room can have is refused.
    sheet_->beginEditText(col, row);
    sgSetEditText(col, row, text);
    sheet_->finishEditText(col, row);
    // Columns past ColLamp feed the room's results, so the room is recalculated after the edit is
    // finished.
    if (col > C::ColLamp)
        sheet_->recalcRoom(row);
    // The total is shown again only when priceInNotes is 1 and the edit touched the target or the
    // count override.
    if ((col == C::ColTargetLux || col == C::ColDaisuuOverride) && sheet_->priceInNotes() == 1)
        sheet_->showTeikaTotal();
}
