// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet grid on the main window: owner-drawn cells and header captions,
// the in-place editor that reports every keystroke, keys and mouse rows.
#pragma once

#include <QHeaderView>
#include <QLineEdit>
#include <QRect>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

class SheetModel;

/** Header captions: "/" breaks the caption into lines drawn from the top; others sit at the bottom. */
class SheetHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit SheetHeader(QWidget* parent = nullptr);
    /** The header's fixed height: the captions need not be measured for it. */
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

/** The in-place editor: refuses a typed comma. */
class SheetEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit SheetEditor(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class SheetGrid;

class SheetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    /** A delegate of @p grid, which owns it. */
    explicit SheetDelegate(SheetGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    /** However the edit ends (Enter, Tab, a click elsewhere, Escape), the sheet judges it once. */
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    SheetGrid* grid_;
};

/**
 * The sheet grid. It owns what the user's hands set: the current cell and the
 * edit column it allows, the selected row range, row mode, a drag in column 0
 * and the Shift key. The window learns of a new current cell and of every
 * change of the in-place editor's text through signals, and asks for the rest.
 */
class SheetGrid : public QTableView {
    Q_OBJECT
public:
    SheetGrid(SheetModel* model, QWidget* parent);
    using QTableView::edit;

    SheetModel* sheetModel() const { return sheet_; }

    /** The grid row and column of the current cell (row 0 is the header). */
    int currentGridRow() const;
    int currentGridColumn() const;
    /** Makes (col, row) current. */
    void setCurrentCell(int col, int row);
    /** Makes the cell current, sets the selected row range to its row and focuses the grid. */
    void selectCell(int col, int row);
    /** The row of the last selected cell (1 on a new sheet). */
    int currentRow() const { return currentRow_; }
    /** The column of the last selected cell when it could be edited, else -1. */
    int currentEditColumn() const { return editColumn_; }
    /** The selected row range (top and bottom rows in either order). */
    QRect selection() const { return selection_; }
    /** True after a mouse press in column 0, until a press elsewhere. */
    bool rowMode() const { return rowMode_; }
    /** True while the grid or its editor has the input focus. */
    bool hasInputFocus() const;
    /** A new sheet: no drag under way and row 1 taken as the current row. */
    void resetCursorState();

    /** The open in-place editor, or nullptr. */
    SheetEditor* inplaceEditor() const;
    /** Opens the in-place editor on the current cell when it may be edited. */
    void editCurrent();
    /**
     * Finishes the edit under way as Enter does: the text is judged, and a
     * refused one is told and taken back. False when it was refused.
     */
    bool finishEdit();
    /** The Tab step from the current cell (also used by the editor). */
    void tabStep();
    /**
     * A key pressed in the grid or its editor: Tab, Ctrl+Tab and
     * Ctrl+Shift+Tab (the focus leaves the grid), Delete, Shift and a comma;
     * true when it was taken.
     */
    bool handleKey(QKeyEvent* event);
    /**
     * Moves the focus out of the grid to the next (or previous) widget of the
     * window, the edit under way finished first; a refused edit keeps it here.
     */
    void leaveGrid(bool next);
    /** The comma message; the character is discarded. */
    static QString commaMessage();
    /**
     * The clipboard text a cell may take, with the line end a copied
     * spreadsheet cell brings along dropped; false when the text holds a comma,
     * tab or line break, which typing could not enter either.
     */
    static bool takePastedText(QString& text);

signals:
    /** A cell became current. */
    void cellSelected(int col, int row);
    /** The in-place editor's text of a cell changed (after every keystroke). */
    void editTextChanged(int col, int row, const QString& text);
    /** Enter was pressed in the symbol column of @p row. */
    void kigouEntered(int row);

protected:
    /**
     * A click on the current cell opens its editor after a double-click
     * interval, unless a key comes first: that key opens it at once and is
     * the editor's first character, so no key typed after the click is lost.
     */
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    /** Typing into a cell that cannot be edited does nothing (no jump to a matching cell). */
    void keyboardSearch(const QString&) override { }

private:
    SheetModel* sheet_;
    int currentRow_ = 1;
    int editColumn_ = -1;
    QRect selection_;
    bool rowMode_ = false;
    bool dragging_ = false;
    bool shiftHeld_ = false;
    int lastMouseRow_ = 0;
    QTimer clickEdit_;
    QPersistentModelIndex clickedCell_;
};
