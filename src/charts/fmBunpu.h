// SPDX-License-Identifier: GPL-3.0-or-later
// The distribution window "照度分布": a room's luminaires laid out on a grid,
// the illuminance picture, a result table per type, count and orientation
// editing, the range dialog, the planner file and the landscape print.
#pragma once

#include "core/eList.h"

#include <QString>
#include <QWidget>

#include <array>

class ChartPicture;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

/**
 * Shows the distribution of one layout. The layout, its room and its product
 * records belong to the caller (the sheet's layout of copies, or the
 * selection window's layout borrowing its current product) and must outlive
 * the window's use of them; the window creates and deletes only the placed
 * luminaires and the room wall inside it, and writes counts, orientation
 * and results straight into the caller's product records.
 */
class TfmBunpu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 12;
    /** Column boundaries of the printed table (mm from its left edge). */
    static constexpr std::array<double, 13> kPrintColumns { 0, 15, 45, 90, 114, 132, 150, 165, 184, 203, 222, 246,
        270 };

    explicit TfmBunpu(QWidget* parent = nullptr);
    ~TfmBunpu() override;

    void FormCreate();
    void FormResize();

    /**
     * Lays out the types of @p layout in its room, calculates and shows the
     * picture and the table. The caller has filled the room and the types
     * and set each type's daisuuOverride. False, with the message
     * "部屋形状の登録が正しくありません", for a room without width or depth.
     */
    bool setBunpuData(eList* layout);
    /**
     * What the sheet's distribution button and the selection window's
     * button do once their layout is filled: shows the window (modeless)
     * and hands the layout over (setBunpuData).
     */
    bool showBunpu(eList* layout, QWidget* opener = nullptr);

    /** The text of table cell (@p column, @p row); row 0 holds the captions ("#" for a line break). */
    QString cell(int column, int row) const;
    int rowCount() const;
    int rowHeight(int row) const;
    /** The layout's room (nullptr before setBunpuData). */
    roomData* room() const { return room_; }
    eList* layout() const { return list_; }
    int selectedType() const { return selected_; }

    /** Recalculates with the stored counts and orientations (also a type left out before). */
    bool recalc();
    /** Selects type @p k for the count editor. */
    void selectRow(int k);
    /** Writes the planner file to documentPath; false (and a message) when it cannot be written. */
    bool savePlannerFile();
    /** The lines of the planner file for the layout as shown. */
    QStringList plannerLines();
    /** The print: the print dialog, then one landscape page in @p mode (0 colour, 1 isolux). */
    void printBunpu(int mode);
    /** Draws the printed page through `ePaint` on the canvas bound to it (1 unit = 1 mm). */
    void drawBunpuPage(int mode);
    /** Prints the result table with its top at @p y. */
    void printResultsTable(double x, double y, double h);
    /** Prints the plan in the area (y measured upward from the page bottom); returns the scale denominator. */
    int printPlan(int mode, double x0, double y0, double x1, double y1);
    void printTitleBlock(double x, double y, int n);

    /** The sheet's document file, replaced by the planner file's path after each export. */
    QString documentPath;
    QString projectName;
    QString personName;
    QString dateText;

    // Components, by their own names.
    ChartPicture* imgBunpu = nullptr;
    QLabel* labCalcData = nullptr;
    QTableWidget* sg = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnRangeSet = nullptr;
    QPushButton* btnCalc = nullptr;
    QCheckBox* cboxScaleKeep = nullptr;
    QPushButton* Button1 = nullptr;
    QGroupBox* gboxHinban = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtDaisuuX = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtDaisuuY = nullptr;
    QCheckBox* cbox90 = nullptr;
    QLabel* labHaikouMsg = nullptr;
    QPushButton* btnHenkou = nullptr;

public slots:
    void btnHenkouClick();
    void btnCalcClick();
    void btnRangeSetClick();
    void cboxScaleKeepClick();
    void btnPrintClick();
    void Button1Click();
    void sgMouseDown(int row, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void initGrid();
    void setGridColumn(int column, int width, const QString& caption);
    void setCell(int column, int row, const QString& text);
    void showResults();
    /** Widens the columns whose texts are wider than the width they start from. */
    void fitColumnsToTheirTexts();
    void layoutKigu(int k, int nx, int ny, int orientation);
    void addRoomKabe(const roomData& room);
    void addKigu(int kind, int typeIndex, double x, double y, double z, double flux, double width, double length,
        int orientation);
    /** Binds the picture and the picture's mapping to the engine and the drawing context. */
    void bindPicture();
    /** Ends the drawing on the picture and shows it. */
    void finishPicture();
    bool roomHasArea() const;
    /**
     * Runs the engine's calculation with a progress dialog that comes up
     * when it lasts and can cancel it; false when it was cancelled.
     */
    bool calculate();
    /** Empties the result columns of every row (after a cancelled calculation). */
    void clearResultCells();
    static constexpr int kProgressSteps = 1000;
    double maintenanceFactor(hinbanData& type) const;

    eList* list_ = nullptr;
    roomData* room_ = nullptr;
    eRect roomRect_;
    int selected_ = 0;
    std::array<QString, kColumns> captions_;
    std::array<int, kColumns> columnWidths_ {}; ///< the widths the columns start from
};

/** The distribution window (nullptr before it is created). */
extern TfmBunpu* fmBunpu;
