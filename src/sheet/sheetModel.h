// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation sheet without its window: the cells of the grid, one row
// record per grid row, the row kinds and the room block recalculation.
#pragma once

#include "core/eList.h"
#include "core/luxData.h"
#include "sheet/document/sheetColumns.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

/**
 * The sheet as a table of texts over a list of row records.
 *
 * Coordinates are grid coordinates: the columns of SheetColumns, row 0 is the header row and
 * rows 1.. are the data rows; record i belongs to grid row i (record 0 is the
 * header's and stays empty). As a Qt item model the sheet shows the data rows
 * only: model row m is grid row m + 1; the captions are the header data.
 *
 * The sheet owns its row records (std::unique_ptr); callers get borrowed
 * pointers that stay valid until the row list changes (newSheet, setGridRowCount
 * to fewer rows, insertGridRows, removeGridRows).
 */
class TeHaikou;

class SheetModel : public QAbstractTableModel, public SheetColumns {
    Q_OBJECT
public:
    /** Grid rows of a new sheet: the header and 200 data rows. */
    static constexpr int kNewRowCount = kv::kDefaultGridRows;

    explicit SheetModel(QObject* parent = nullptr);
    ~SheetModel() override;

    // ---- Column table ---------------------------------------------------
    /** The column's width in pixels (0 outside the sheet), from the column table. */
    static int columnWidth(int col);
    /** The column's caption ("/" breaks the line), from the column table. */
    static QString columnCaption(int col);

    // ---- Grid cells -----------------------------------------------------
    /** Number of grid rows, the header row included. */
    int gridRowCount() const { return static_cast<int>(cells_.size()); }
    /** Grows or shrinks the grid; new rows are empty. Does not touch the row list. */
    void setGridRowCount(int count);
    /** The text of a cell ("" outside the grid). */
    QString cell(int col, int row) const;
    /** Sets the text of a cell (ignored outside the grid). */
    void setCell(int col, int row, const QString& text);
    /** Empties every cell of a grid row. */
    void clearRow(int row);
    /** Inserts @p count empty grid rows with new empty records before @p row. */
    void insertGridRows(int row, int count);
    /**
     * True when @p count rows inserted before @p row (or filled from @p row
     * on, past the used rows) keep every row that holds something within
     * the rows a document may hold (kv::kMaxSheetRows).
     */
    bool roomForRows(int row, int count) const;
    /** Drops empty grid rows past the most a sheet has (after an insert). */
    void dropRowsPastTheLast();
    /** Removes @p count grid rows and their records from @p row on. */
    void removeGridRows(int row, int count);

    // ---- Row list -------------------------------------------------------
    /** Number of row records (one per grid row once syncRowList has run). */
    int recordCount() const { return static_cast<int>(rows_.size()); }
    /** The record of a row, nullptr outside the row list (borrowed). */
    luxData* record(int row);
    const luxData* record(int row) const;
    /** Replaces the record of a row by a copy of @p source (ignored outside the list). */
    void setRecord(int row, const luxData& source);
    /** Appends empty records until there is one per grid row. */
    void syncRowList();
    /** The number column of every data row := its row index. */
    void numberRows();
    /** Kind of a row: the record's kind (10, 0, 1, -1), or 2 at or past the end of the row list. */
    int getRowKind(int row) const;
    /** The nearest row at or above @p row (never row 0) whose record holds a room; -1 when none. */
    int findRoomRow(int row) const;
    /** Index of the last row holding a room or a luminaire plus 1; 0 when there is none. */
    int countUsedRows() const;
    /** The number of grid rows whose symbol cell holds each symbol (an empty cell counts for none). */
    QHash<QString, int> symbolCounts() const;

    // ---- Sheet operations ----------------------------------------------
    /**
     * Empties the sheet: one record per row again, 201 grid rows with empty
     * cells, list-price mode off, numbered rows. The caller resets its own
     * window state (names, date, path, modified flag, menus).
     */
    void newSheet();
    /** Redraws every used row from its record and recalculates every room block. */
    void refreshSheet();
    /**
     * refreshSheet telling @p progress (rows done, rows) how far it is; when
     * that returns false it stops at once and returns false, the sheet half
     * redrawn (for a sheet that is thrown away then).
     */
    bool refreshSheet(const std::function<bool(qint64 done, qint64 total)>& progress);
    /**
     * Takes the rows, cells and notes mode of @p other, which is left with
     * this sheet's (a sheet prepared aside replaces the shown one at once).
     */
    void takeSheet(SheetModel& other);
    /** Fills the room cells of a row, then recalculates the block above it. */
    void showRoomCells(int row);
    /** Redraws a room row's derived cells after column @p col was edited. */
    void showRoomDerived(int col, int row);
    /** Empties the cells of a row that show its room (the room columns and the notes). */
    void clearRoomCells(int row);
    /** Fills the luminaire cells of a row. */
    void showKiguCells(int row);
    /** Whether the cell may be edited, by row kind and column class. */
    bool isCellEditable(int col, int row) const;
    /** Turns full-width digits, full stop and minus of an editable cell into ASCII (never the number, symbol or notes).
     */
    void normalizeCell(int col, int row);

    /** Recalculates the room block holding @p row. */
    void recalcRoom(int row);
    /** The number of luminaires the row counts with. */
    int getEffectiveDaisuu(int row) const;
    /**
     * Fills @p layout with the room of the block holding @p row and copies of
     * its luminaires; the copies belong to the layout. Returns the number of
     * luminaire types added. @p giveIesLines puts the registered IES text of
     * a copy's IES name into the copy (may be empty).
     */
    int makeBunpuList(int row, eList& layout, const std::function<void(hinbanData&)>& giveIesLines = {});

    // ---- Input ----------------------------------------------------------
    /**
     * An edit of (col, row) begins (the in-place editor opens, a text is
     * pasted): the sheet as it is now is what a refused edit goes back to.
     * setEditText begins one itself for a cell that is not being edited.
     */
    void beginEditText(int col, int row);
    /**
     * The in-place editor's text of (col, row) changed to @p text: the cell
     * shows it, and the records follow it while editRefusal allows it;
     * otherwise the results it feeds show "---".
     */
    void setEditText(int col, int row, const QString& text);
    /**
     * The edit of (col, row) is finished: a text that is not allowed gets
     * its message once, the cells and the records go back to what they
     * held when the edit began, and editRefused says so. A text allowed
     * keeps what it fed; a hang-down height that stopped the recalculation
     * on the way is told now, once (nothing is told while an edit is under way).
     */
    void finishEditText(int col, int row);
    /**
     * The message refusing @p text in (col, row); "" when it is allowed. A
     * hang-down height, and a size of a room whose luminaires hang, must
     * leave every luminaire of the block between the working plane and the
     * ceiling once the room has its ceiling height (kv::sheetcells::hangDownFits).
     */
    QString editRefusal(int col, int row, const QString& text) const;
    /**
     * The edit of (col, row) is abandoned (Escape): the cells and the records
     * go back to what they held when the edit began, recalculated.
     */
    void cancelEditText(int col, int row);
    /** The Delete key on (col, row): empties the cell and recalculates when it is a computed input. */
    void deleteCell(int col, int row);
    /**
     * The cell the Tab key moves to from (col, row): the next input column of
     * the row by its kind, else the first input column of the next row (the
     * symbol for a luminaire-only row, the floor otherwise). In the last grid row
     * without a further input column the cell stays where it is.
     */
    std::pair<int, int> tabTarget(int col, int row) const;
    /** True while a message of the sheet is shown. */
    bool showingMessage() const { return inMessage_; }

    // ---- Notes column ---------------------------------------------------
    /** 1 while the notes column shows list-price totals. */
    int priceInNotes() const { return priceInNotes_; }
    /** List-price mode: price in notes := 1 and the totals shown. */
    void showTeikaTotal();
    /** Notes mode: price in notes := 0, the label emptied, the products' notes shown. */
    void showNotesColumn();
    /** Sets the mode flag without redrawing (document loading). */
    void setPriceInNotes(int value) { priceInNotes_ = value; }
    /** The list-price total label ("" in notes mode); the yen sign is the character '\'. */
    QString teikaLabel() const { return teikaLabel_; }

    /** Shows the messages of the recalculation; the default is kv::messageBox. */
    void setMessageHandler(std::function<void(const QString&)> handler) { message_ = std::move(handler); }
    const std::function<void(const QString&)>& messageHandler() const { return message_; }

    /** Defers the item-model signals until the matching endBatch (nested calls allowed). */
    void beginBatch();
    void endBatch();

    // ---- QAbstractTableModel -------------------------------------------
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /** The message of a bad hang-down height. */
    static QString hangDownMessage();

signals:
    /** A room block was recalculated (the document counts as changed). */
    void recalculated();
    /** The hidden CEC/L button follows the last recalculation. */
    void ceclEnabled(bool on);
    /** The edit of (col, row) was refused; the cell is back at @p kept. */
    void editRefused(int col, int row, const QString& kept);
    /** The list-price label changed. */
    void teikaLabelChanged(const QString& text);

private:
    void showMessage(const QString& text);
    /** Whether the edit under way is the one of (col, row). */
    bool isEditing(int col, int row) const;
    /** Whether an edit is under way (begun and not yet finished, refused or abandoned). */
    bool editUnderWay() const;
    /** Forgets the edit under way and the cell last edited (a sheet replaced). */
    void forgetEdits();
    /** "---" for the results the text typed into (col, row) feeds while it is not allowed. */
    void showHeldResults(int col, int row);
    /** showKiguCells with the room row @p roomRow of the row's block already known (-1 none). */
    void showKiguCells(int row, int roomRow);
    void cellChanged(int col, int row);
    /** The photometric engine; throws std::logic_error when the program has not created it. */
    static TeHaikou& engine();
    /** The row after the block of room row @p b. */
    int blockEnd(int b) const;
    /** "---" where the block of room row @p b (up to @p end) cannot be computed: a room the lumen method cannot use. */
    void showUnusableRoom(int b, int end);
    /**
     * Reads the hang-down height of luminaire row @p r into @p h2; false,
     * with the message once per bad entry, when it does not fit @p room.
     */
    bool takeHangDown(int r, const roomData& room, double& h2);
    /** Computes luminaire row @p r of the block of room row @p b; false when the block stops there. */
    bool recalcKiguRow(int r, int b, const roomData& room);
    double cellReal(int col, int row) const;

    /**
     * The cells of one grid row: the number column, and the other columns
     * once one of them holds a text, so that a long sheet of empty rows
     * takes little memory.
     */
    class CellRow {
    public:
        CellRow() = default;
        CellRow(const CellRow& other);
        CellRow& operator=(const CellRow& other);
        CellRow(CellRow&&) noexcept = default;
        CellRow& operator=(CellRow&&) noexcept = default;
        ~CellRow() = default;
        /** The text of a column ("" where nothing was put). */
        const QString& at(int col) const;
        /** The text of a column for writing. */
        QString& ref(int col);
        /** Empties every cell; true when one held a text. */
        bool clear();

    private:
        QString number_;
        std::unique_ptr<std::array<QString, ColumnCount>> rest_;
    };

    std::vector<CellRow> cells_;
    std::vector<std::unique_ptr<luxData>> rows_;
    int priceInNotes_ = 0;
    QString teikaLabel_;
    std::function<void(const QString&)> message_;
    int batch_ = 0;
    int dirtyTop_ = -1;
    int dirtyBottom_ = -1;
    bool rowsResized_ = false;
    int hangDownWarnedRow_ = -1;
    /** The row whose hang-down stopped a recalculation during the edit under way; said when it ends. */
    int heldHangDownRow_ = -1;
    int lastEditCol_ = -1;
    int lastEditRow_ = -1;
    bool inMessage_ = false;
    /**
     * The edit under way (an invalid cell: none): its cell, which follows the
     * rows inserted or removed above it, the cell's row as it began, and the
     * whole sheet where the edit can be refused.
     */
    struct EditStart {
        QPersistentModelIndex cell;
        int row = -1; ///< the cell's grid row when the edit began

        CellRow rowCells;
        std::unique_ptr<luxData> record;
        std::vector<CellRow> cells;
        std::vector<luxData> records;
    } editStart_;
    /** Puts back the sheet as @p start holds it: the whole sheet where it was kept, else the edited row. */
    void restoreEditStart(const EditStart& start);
};
