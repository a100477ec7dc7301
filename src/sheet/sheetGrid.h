// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet grid on the main window: owner-drawn cells and header captions,
// the in-place editor that reports every keystroke, keys and mouse rows.
#pragma once

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

class SheetModel;
class TfmKalvista;

/** Header captions: "/" breaks the caption into lines drawn from the top; others sit at the bottom. */
class SheetHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit SheetHeader(QWidget* parent = nullptr);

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

class SheetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SheetDelegate(TfmKalvista* owner, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TfmKalvista* owner_;
};

class SheetGrid : public QTableView {
    Q_OBJECT
public:
    SheetGrid(TfmKalvista* owner, SheetModel* model, QWidget* parent);

    /** The grid row and column of the current cell (row 0 is the header). */
    int currentGridRow() const;
    int currentGridColumn() const;
    /** Makes (col, row) current. */
    void setCurrentCell(int col, int row);
    /** The open in-place editor, or nullptr. */
    SheetEditor* inplaceEditor() const;
    /** Opens the in-place editor on the current cell when it may be edited. */
    void editCurrent();
    /** The Tab step from the current cell (also used by the editor). */
    void tabStep();
    /** The comma message; the character is discarded. */
    static QString commaMessage();

protected:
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
    friend class SheetDelegate;
    friend class SheetEditor;
    bool handleKey(QKeyEvent* event);
    TfmKalvista* owner_;
    SheetModel* sheet_;
};
