// SPDX-License-Identifier: GPL-3.0-or-later
// The CEC/L table "CEC/L計算表": the lighting energy figure of every room of
// the sheet, floor subtotals, a grand total and its landscape print.
#pragma once

#include "charts/printJob.h"

#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class hinbanData;
class luxData;
class roomData;

/**
 * The CEC/L table. The sheet fills it from its rows; the window keeps the
 * result of the last fill (cells, grand totals, bottom labels) until the
 * next one, and prints the cells as they stand.
 */
class TfmCECL : public QWidget {
    Q_OBJECT
public:
    /** Grid columns of the table (the 21st has no caption). */
    static constexpr int kColumns = 21;
    /** Columns of the print. */
    static constexpr int kPrintColumns = 19;

    explicit TfmCECL(QWidget* parent = nullptr);
    ~TfmCECL() override;

    void FormCreate();
    void FormResize();
    /**
     * Rebuilds the table from the sheet's rows (@p rows[i] is sheet row i, entry 0
     * is not read; a null entry counts as an empty row) up to, not including, row @p n.
     */
    void fillCecL(const std::vector<const luxData*>& rows, int n);

    /** The text of grid cell (@p column, @p row); row 0 holds the captions. */
    QString cell(int column, int row) const;
    int rowCount() const;
    int rowHeight(int row) const;
    int defaultRowHeight() const { return defaultRowHeight_; }

    /** 2 room with power, 0 room only, 1 luminaire only, 3 neither (from the Ws and power cells). */
    int getCecLRowKind(int row) const;
    /** Printed height (mm) of the block that starts at @p row. */
    double estimateBlockHeight(int row) const;
    /**
     * Fills the page starts for a page of @p limit mm of rows; the pages are
     * 1 .. result - 1. A page whose printed rows are taller than the limit
     * (many floor subtotals, the grand total) is cut where they pass it.
     */
    int findCecLPageBreaks(double limit);
    /** Page starts after findCecLPageBreaks (index = page, entry 0 unused). */
    const std::vector<int>& pageStarts() const { return pageStarts_; }

    /**
     * Draws every page of the print through `ePaint` on the canvas bound to it,
     * calling @p newPage between pages. Returns the number of pages.
     */
    int drawCecLPages(const kv::NewPage& newPage);
    /** The print: the print dialog, then landscape pages on the program's printer. */
    void printCecL();

    // The grand totals of the last fill, read by the print.
    double totalArea = 0;
    double totalPower = 0;
    double totalEnergy = 0;
    double totalEt = 0;
    double totalEs = 0;

    // Components, by their own names.
    QLabel* Label2 = nullptr;
    QLabel* labKenmei = nullptr;
    QLabel* labTantou = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtDate = nullptr;
    QTableWidget* sg = nullptr;
    QLabel* labBikou = nullptr;
    QLabel* labKJ_KWJ = nullptr;
    QPushButton* btnInsatu = nullptr;

public slots:
    void btnInsatuClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Sums {
        double area = 0;
        double power = 0;
        double energy = 0;
        double et = 0;
        double es = 0;
    };
    /** Where fillCecL stands: the floor and room being filled and the sums so far. */
    struct CecLFill {
        int row = 0; ///< the last row written
        QString floor; ///< the floor of the rows being filled
        Sums floorSums;
        Sums grand;
        int roomRow = -1; ///< the row of the room being filled; -1 before the first room
        double roomWN = 0;
        double roomEt = 0;
        double roomEs = 0;
        double roomArea = 0;
        double roomHours = 0;
        double roomF = 0;
    };

    /** Empties the grid for @p n sheet rows: captions, rows and their heights. */
    void startCecLGrid(int n);
    /** A room with @p kigu luminaires: its floor total when the floor changes, then its row. */
    void fillCecLRoom(CecLFill& fill, const roomData& room, int kigu);
    /** A luminaire of the room being filled, and the room's row brought up to date. */
    void fillCecLKigu(CecLFill& fill, const hinbanData& p);
    /** The last floor's total, the grand total and the figures below the grid. */
    void finishCecL(CecLFill& fill);

    void initCecLGrid();
    void setCecLColumn(int column, int width, const QString& caption);
    static int countKiguRows(const std::vector<const luxData*>& rows, int row);
    /** The caption and the sums in total row @p r. */
    void setTotalCells(int r, const QString& caption, const Sums& sums);
    int addFloorTotal(int row, const QString& floorText, const Sums& sums);
    void setCell(int column, int row, const QString& text);
    void ensureRows(int count);
    void buildEdges();
    void printCecLHeader(double x0, int page);
    double printCecLBand(double x0, double y, int lines, const std::array<const char*, kPrintColumns>& texts);
    double printCecLRow(double x0, double y, int row);
    /** Printed height (mm) of grid row @p row: 3.5 for a short row, else 7. */
    double printedRowHeight(int row) const;
    double edge(int c) const { return edges_[c]; }

    std::array<int, 30> columnWidths_ {};
    std::array<QString, 30> columnCaptions_ {};
    int defaultRowHeight_ = 26;
    std::vector<int> pageStarts_;
    std::array<double, kPrintColumns + 1> edges_ {};
};

/** The CEC/L table (nullptr before it is created). */
extern TfmCECL* fmCECL;
