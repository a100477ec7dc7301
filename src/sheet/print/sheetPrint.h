// SPDX-License-Identifier: GPL-3.0-or-later
// The two printed layouts of the calculation sheet, drawn through `ePaint` in
// millimetres on landscape pages: the standard sheet "照度計算書" and the
// MLIT format "照 度 計 算 書".
#pragma once

#include "charts/printJob.h"
#include "sheet/document/sheetColumns.h"

#include <QImage>
#include <QString>

#include <array>
#include <vector>

class SheetModel;

namespace kv {

/** What a sheet print takes from the window besides the sheet. */
struct SheetPrintTexts {
    QString kenmei; ///< project name
    QString tantou; ///< person in charge
    QString date; ///< date as typed ("2026/12/12")
    /** True: the luminaire column shows the product number; false: the product's name. */
    bool hinbanNotation = true;
};

/** Room a text leaves in its column for the rules either side (mm), in both prints. */
inline constexpr double kPrintCellMargin = 1.5;

/**
 * The standard print. Printed column c (1..26) is sheet column c; its edges
 * are edge(c - 1) .. edge(c) right of the sheet's left edge. The sheet is
 * borrowed for the print's lifetime.
 */
class StandardSheetPrint {
public:
    static constexpr double kLeft = 8; ///< x of the sheet's left edge
    static constexpr double kRowHeight = 5;
    static constexpr int kFirstPageRows = 29;
    static constexpr int kPageRows = 32;

    StandardSheetPrint(SheetModel& sheet, SheetPrintTexts texts);

    /** Edge e0 .. e26 in millimetres from the sheet's left edge. */
    static double edge(int index);
    /** The caption of printed column @p column ("/" breaks the line); "" outside 1..26. */
    static QString caption(int column);

    /**
     * Page starts: entry 0 is row 1, entry p the first row of page p + 1,
     * the last entry the used-row count. A page ends before a room row where
     * it can; a room block or a run of luminaire rows longer than a page is
     * broken inside, so every page starts after the one before. Returns the
     * number of pages (at least 1).
     */
    int findPageBreaks(std::vector<int>& pageStarts) const;
    /** The project name, person and date; returns the y below them. */
    double printProjectBlock(double x0, double y) const;
    /** The note, the three header bands, group labels and captions; returns the y below. */
    double printStandardHeader(double x0, double y) const;
    /** One sheet row; returns the y below it. */
    double printStandardRow(double x0, double y, int row) const;

    /**
     * The whole print on the canvas bound to `ePaint`: sets every drawing
     * setting it uses, draws the title, brings the sheet up to date
     * (every block recalculated), then the pages, starting each further page
     * through @p newPage. Returns the number of pages.
     */
    int drawPages(const NewPage& newPage);

private:
    void cellText(double x0, double y, int column, double height, const QString& text) const;

    SheetModel& sheet_;
    SheetPrintTexts texts_;
};

/**
 * The MLIT-format print: 25 print columns (0..24) between edges edge(c) and
 * edge(c + 1), 17 lines of 7 mm a page in a frame, with the room-index
 * legend. The sheet is borrowed for the print's lifetime.
 */
class MlitSheetPrint {
public:
    static constexpr double kLeft = 12;
    static constexpr double kLineHeight = 7;
    static constexpr int kLinesPerPage = 17;
    static constexpr int kColumns = 25;

    MlitSheetPrint(SheetModel& sheet, SheetPrintTexts texts);

    /** Edge e0 .. e25 in millimetres from the left edge. */
    static double edge(int index);
    /** The caption of print column @p column ("/" separates lines); "" outside 0..24. */
    static QString caption(int column);
    /** The room-index letter "A" .. "J" of @p k. */
    static QString classifyRoomIndex(double k);
    /** The range mark of the legend: a vertical wave dash, black on white (34 x 31). */
    static const QImage& imgKara();

    /**
     * Page starts for @p maxLines lines a page, counting lines as the print
     * fills them; a block longer than a page is broken inside. Returns the
     * number of entries (pages + 1); an empty sheet gives 1 (no page).
     */
    int findMlitPageBreaks(int maxLines, std::vector<int>& pageStarts) const;
    /** Title, date and project; returns the y below. */
    double printMlitTitle(double x0, double y) const;
    /** The 20 mm header; returns the y below. */
    double printMlitHeader(double x0, double y) const;
    /** One line of a row; @p n is the luminaire's number within its block. Returns the y below. */
    double printMlitLine(double x0, double y, int row, int n) const;
    /** The room-index classes and the formulas under the lines' area at @p y. */
    void printMlitLegend(double x0, double y) const;

    /** Number of pages the sheet prints on (0 for an empty sheet). */
    int pageCount() const;
    /**
     * The whole print on the canvas bound to `ePaint`: brings the sheet up
     * to date (every block recalculated, so the design counts are current),
     * sets every drawing setting it uses and draws the pages, starting each
     * further page through @p newPage. Returns the number of pages.
     */
    int drawPages(const NewPage& newPage);

private:
    void placed(double x0, double y, int column, double height, const QString& text) const;

    SheetModel& sheet_;
    SheetPrintTexts texts_;
};

} // namespace kv
