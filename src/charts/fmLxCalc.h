// SPDX-License-Identifier: GPL-3.0-or-later
// The lumen-method calculator "平均照度・台数計算": one room and up to ten
// luminaire types, the average illuminance of given counts or the counts for
// a target, and its A4 print "照度計算書".
#pragma once

#include "charts/printJob.h"
#include "core/hinbanData.h"
#include "core/roomData.h"

#include <QString>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

/**
 * The calculator window. It owns its room and eleven product records (record
 * r belongs to grid row r; record 0, the header row's, never holds a
 * product). Products arrive by copy through putHinban.
 */
class TfmLxCalc : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRecords = 11;
    static constexpr int kColumns = 11;

    explicit TfmLxCalc(QWidget* parent = nullptr);
    ~TfmLxCalc() override;

    void FormCreate();

    /** Stores a copy of @p product in the current row or, as the user chooses, the first empty one. */
    void putHinban(const hinbanData& product);
    /** Shows the room, every filled row and the total. */
    void refreshLxCalc();
    /** Recomputes every row in the current mode and shows the total. */
    void recalcLxCalc();
    /** Recomputes row @p row in the current mode. */
    void recalcLxCalcRow(int row);
    /** The total illuminance: column 9 (illuminance mode) or 10 (count mode) over rows 1..11. */
    double sumLxColumn() const;
    /**
     * Releases every row record with what it owns, and the room, when the
     * selection program closes. Empty records and a fresh room take their
     * places, so a late refresh finds an empty list.
     */
    void freeLxCalcData();
    /** Empties grid row @p row and resets its record. */
    void clearLxRow(int row);
    void copyLxRow();
    void pasteLxRow();
    /** The print: the print dialog, then one A4 portrait page on the program's printer. */
    void printLxCalc();
    /** Draws the print through `ePaint` on the canvas bound to it. */
    void drawLxCalcPage();

    /** 0 illuminance from counts, 1 counts from targets. */
    int mode() const { return mode_; }
    roomData& room() { return room_; }
    hinbanData& record(int row) { return records_[size_t(row)]; }
    const hinbanData& record(int row) const { return records_[size_t(row)]; }
    /** True when record @p row exists and holds a product. */
    bool isFilled(int row) const;

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);
    int currentRow() const;
    void setCurrentCell(int column, int row);

    // Components, by their own names.
    QTableWidget* sg = nullptr;
    QLineEdit* txtMaguchi = nullptr;
    QLineEdit* txtOkuyuki = nullptr;
    QLineEdit* txtTakasa = nullptr;
    QLineEdit* txtCalcH = nullptr;
    QComboBox* cboxTen = nullptr;
    QComboBox* cboxKabe = nullptr;
    QComboBox* cboxYuka = nullptr;
    QComboBox* cboxKankyou = nullptr;
    QLabel* labFloorName = nullptr;
    QLabel* labRoomName = nullptr;
    QLabel* labRoomData = nullptr;
    QLabel* labGoukeiLx = nullptr;
    QRadioButton* rbtnLx = nullptr;
    QRadioButton* rbtnDaisuu = nullptr;
    QPushButton* btnInsatu = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnPast = nullptr;

public slots:
    void rbtnLxClick();
    void rbtnDaisuuClick();
    void btnDeleteClick();
    void btnInsatuClick();
    void sgSelectCell(int column, int row);
    /**
     * A keystroke in the in-place editor of cell (@p column, @p row) gave
     * @p text: the cell shows it, and the row follows it while the text is
     * allowed (editRefusal); otherwise the row's results show "---".
     */
    void sgSetEditText(int column, int row, const QString& text);
    /**
     * The in-place editor of cell (@p column, @p row) closed: a text that is
     * not allowed gets its message and the cell and the row go back to
     * @p kept, the text when the edit began.
     */
    void sgFinishEditText(int column, int row, const QString& kept);
    /** The message refusing @p text in cell (@p column, @p row); "" when it is allowed. */
    QString editRefusal(int column, int row, const QString& text) const;

protected:
    /** An edit under way goes back when it is refused: nobody is left to tell. */
    void hideEvent(QHideEvent* event) override;

private:
    void initLxCalcGrid();
    void adjustLxGrid();
    void showRoomValues();
    void showTotal(const char* mask);
    /** Puts the engine on this window's room for @p product (its suspension included). */
    void setEngineRoom(const hinbanData& product);
    /**
     * While a box holds a text that is not allowed: "---" for the results of
     * row @p row (a count or target) or, for 0, of every row (a room box).
     */
    void showHeldResults(int row);

    std::vector<hinbanData> records_;
    roomData room_;
    int mode_ = 0;
    int copySource_ = -1;
    bool showing_ = false;
};

/** The calculator (nullptr before it is created). */
extern TfmLxCalc* fmLxCalc;
