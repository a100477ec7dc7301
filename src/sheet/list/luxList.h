// SPDX-License-Identifier: GPL-3.0-or-later
// The luminaire list window: one entry per symbol with its product, the
// number of sheet rows using it, the list file and the sorts.
#pragma once

#include "core/hinbanData.h"
#include "platform/core/fileSave.h"

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class SheetModel;

namespace kv {
class DocumentCatalogue;
}

/**
 * The window `fmLuxList`. The entries are owned by the window, in display
 * order; grid row n (1-based, row 0 being the captions) shows entry n - 1 and
 * the last grid row stands for a new entry. The sheet reaches the entries
 * through findKigou and the other operations; returned pointers are borrowed
 * until the list changes.
 */
class TfmLuxList : public QMainWindow {
    Q_OBJECT
public:
    /** Grid columns. */
    enum Column {
        ColNumber = 0,
        ColKigou,
        ColCount,
        ColHinban,
        ColLamp,
        ColLumens,
        ColHosyuritu,
        ColName,
        ColTeika,
        ColumnCount
    };

    explicit TfmLuxList(QWidget* parent = nullptr);
    ~TfmLuxList() override;

    // ---- Entries ----------------------------------------------------------
    int entryCount() const { return static_cast<int>(entries_.size()); }
    /** Entry @p index (0-based), nullptr outside the list. */
    hinbanData* entry(int index);
    const std::vector<hinbanData>& entries() const { return entries_; }

    void clearList();
    /** Appends an assignProduct copy of @p product with no count override and the keep flag @p flag. */
    void addHinban(const hinbanData& product, int flag);
    void showList();
    /** Fills grid row @p n (1-based) from entry n - 1. */
    void showListRow(int n);
    /** The first entry showing @p symbol, letter case ignored; nullptr when none. */
    hinbanData* findKigou(const QString& symbol);
    /** The entry with the product's symbol takes the product, or an automatic entry is appended. */
    void storeHinban(const hinbanData& product);
    /** Appends an automatic entry unless the symbol is empty or the product is listed already. */
    void addNewHinban(const hinbanData& product);
    bool hasKigouConflict(const hinbanData& product) const;
    /** Removes the first automatic entry bearing exactly @p symbol. */
    void removeKigou(const QString& symbol);
    /** Writes the sheet's count of every entry; drops automatic entries no row uses. */
    void recountList();
    /**
     * Keeps the count column following @p sheet: every change of its symbol
     * cells or of its rows (paste, cut, delete, registration, a typed symbol,
     * a new or opened document) writes the counts again; the entries stay.
     */
    void followSheet(const SheetModel& sheet);
    /** Writes the number of sheet rows using its symbol into each entry's row. */
    void showCounts();
    /** True when a grid row shows @p symbol, letter case ignored; false for "". */
    bool isKigouRegistered(const QString& symbol) const;
    /** "/" + symbol + "/[" + product number + "]/" for every entry with a symbol. */
    QString makeKigouListText() const;
    /** The symbols of the entries (the selection window checks new symbols against them). */
    QStringList kigouSet() const;
    void sortByKigou();
    void sortByHinban();
    /** Releases the entries and the entry editor's working record (program end). */
    void releaseList();

    // ---- List file --------------------------------------------------------
    QString listPath() const { return listPath_; }
    void setListPath(const QString& path) { listPath_ = path; }
    /** The open dialog, then the file; a refused file leaves the list as it was. True when loaded. */
    bool loadListFile();
    /** Loads @p path (no dialog). */
    bool loadListFileFrom(const QString& path);
    /**
     * Writes the list to the list path; true when written. When the list file
     * it read or last wrote changed on disk since, it asks first; No writes
     * nothing.
     */
    bool saveListFile();
    /** The save dialog with a proposed name, then the file; "_器具リスト" always added when @p alwaysAppend. */
    bool saveListAs(bool alwaysAppend = false);
    /** The catalogue the list file uses (not owned); nullptr: the sheet's document catalogue. */
    void setCatalogue(kv::DocumentCatalogue* catalogue) { catalogue_ = catalogue; }

    // ---- Window -----------------------------------------------------------
    /** Keeps the window above the others or releases it. */
    void setTopMost(bool on);
    bool isTopMost() const;
    /** Makes a cell current and focuses the grid (only while the window is shown). */
    void selectCell(int col, int row);
    /** The grid row of the current cell (1-based). */
    int currentGridRow() const;
    /** The details of entry @p index through the entry editor. */
    void changeHinbanDetails(int index);

    /** The text of a grid cell (row 0: the captions). */
    QString cellText(int col, int row) const;
    /** Grid rows, the caption row included. */
    int gridRowCount() const;

    /** The rows highlighted with the mouse (top and bottom, either order). */
    std::pair<int, int> rowRange() const { return { rangeTop_, rangeBottom_ }; }

    /** The message of a deletion. */
    static QString deleteQuestion(const hinbanData& entry);

    QTableWidget* sg = nullptr;
    QPushButton* btnTouroku = nullptr;
    QPushButton* btnChange = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSortKigou = nullptr;
    QPushButton* btnSortHinban = nullptr;
    QPushButton* btnSave = nullptr;

public slots:
    void btnTourokuClick();
    void btnChangeClick();
    void btnDeleteClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initListGrid();
    /** The number of sheet rows using each symbol (none without a sheet). */
    static QHash<QString, int> sheetSymbolCounts();
    /** showListRow with the sheet's counts of the symbols already taken. */
    void showListRow(int n, const QHash<QString, int>& counts);
    void setRowCount(int count);
    void sgSelectCell(int row);
    kv::DocumentCatalogue* catalogue() const;
    void swapIn(std::vector<hinbanData>& entries);
    /** Fills the cells of the highlighted rows in their own colour, the others plainly. */
    void paintRowRange();
    bool gridMouse(QEvent* event);

    std::vector<hinbanData> entries_;
    QString listPath_;
    kv::KnownFile listFile_; ///< the list file as it was read or last written
    kv::DocumentCatalogue* catalogue_ = nullptr;
    int rangeTop_ = 1;
    int rangeBottom_ = 1;
    bool dragging_ = false;
};

/** The program's luminaire list window (nullptr before it is created). */
extern TfmLuxList* fmLuxList;
