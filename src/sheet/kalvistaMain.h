// SPDX-License-Identifier: GPL-3.0-or-later
// The main window of kalvista2014: the project fields, the menus and buttons,
// the sheet grid, the product box and the document commands.
#pragma once

#include "sheet/sheetModel.h"

#include <QMainWindow>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QComboBox;
class SheetGrid;
class TfmKalvista;
class TfmWeb;
class eList;
class hinbanData;
class roomData;
class TfmSelectHinban;

/**
 * Reading and writing the document files. The window runs the commands
 * (dialogs, save question, caption); an implementation installed with
 * TfmKalvista::setDocumentIo does the file work. Until one is installed the
 * commands that need it stay disabled.
 */
class SheetDocumentIo {
public:
    virtual ~SheetDocumentIo() = default;
    /** Opens a document or an old sheet by its extension; reports failures itself; true when loaded. */
    virtual bool openSheetFile(TfmKalvista& window, const QString& path) = 0;
    /** Saves the sheet to @p path; reports failures itself; true when written. */
    virtual bool saveSheetFile(TfmKalvista& window, const QString& path) = 0;
    /** A new document starts: what belonged to the old one (the IES registry) is emptied. */
    virtual void newDocument(TfmKalvista& window) { (void)window; }
};

class TfmKalvista : public QMainWindow {
    Q_OBJECT
public:
    /** The program's title. */
    static QString title();
    /** The path every new sheet starts with. */
    static QString defaultDocumentPath();

    explicit TfmKalvista(QWidget* parent = nullptr);
    ~TfmKalvista() override;

    // ---- State other parts of the sheet use ----------------------------
    SheetModel* sheet() { return sheet_; }
    const SheetModel* sheet() const { return sheet_; }
    SheetGrid* grid() { return sg_; }

    QString documentPath() const { return documentPath_; }
    void setDocumentPath(const QString& path) { documentPath_ = path; }
    bool isModified() const { return modified_; }
    /** Sets the modified flag; the first change from false to true enables the document menus. */
    void setModified(bool value);
    /** Caption := title + "  [" + file name of the document path + "]". */
    void showFileTitle();
    void enableDocMenus(bool on);
    void enablePasteMenus(bool on, bool mainMenuOnly);

    QString kenmei() const;
    QString tantou() const;
    QString dateText() const;
    void setKenmei(const QString& text);
    void setTantou(const QString& text);
    void setDateText(const QString& text);

    /** The row list (borrowed from the sheet). */
    luxData* record(int row) { return sheet_->record(row); }
    /** The row clipboard (owned by the window). */
    std::vector<std::unique_ptr<luxData>>& rowClipboard() { return rowClipboard_; }
    /** The distribution layout (owned by the window). */
    eList* bunpuList() { return bunpuList_.get(); }
    /** The scratch room the room dialog edits (owned by the window). */
    roomData* scratchRoom() { return scratchRoom_.get(); }
    /** The record of the last selected row (borrowed; may be null). */
    luxData* currentRecord() { return currentRecord_; }
    /** The row of the last selected cell (the grid's). */
    int currentRow() const;
    /** The column of the last selected cell when it could be edited, else -1 (the grid's). */
    int currentEditColumn() const;
    /** The selected row range (top and bottom rows in either order; the grid's). */
    QRect selection() const;
    /** True after a mouse press in column 0 of the grid. */
    bool rowMode() const;
    /** True while the grid or its editor has the input focus. */
    bool gridFocused() const;
    bool printHinban() const { return printHinban_; }
    void setPrintHinban(bool on) { printHinban_ = on; }

    /** Installs the document reader and writer (not owned; nullptr removes it). */
    void setDocumentIo(SheetDocumentIo* io);
    SheetDocumentIo* documentIo() const { return documentIo_; }

    // ---- Sheet operations ----------------------------------------------
    /** A new empty sheet with the window state of a new document. */
    void newSheet();
    void refreshSheet();
    /** Brings the sheet up to date and hands its rows to the CEC/L table, which it shows. */
    void showCeclList();
    void recalcRoom(int row) { sheet_->recalcRoom(row); }
    int getEffectiveDaisuu(int row) const { return sheet_->getEffectiveDaisuu(row); }
    /** Fills the distribution layout with the block of @p row; returns the number of luminaire types. */
    int makeBunpuList(int row);
    /** Makes the cell current, sets the selected row range to its row and focuses the grid. */
    void selectCell(int col, int row);
    /**
     * Finishes the cell edit under way as Enter does, before a command works
     * on the rows: a refused value is told and the cell's old value is back
     * (the command then works on that). False when a value was refused.
     */
    bool finishCellEdit();
    void showTeikaTotal() { sheet_->showTeikaTotal(); }
    void showNotesColumn() { sheet_->showNotesColumn(); }
    /** Fills the product box from a product. */
    void showHinbanBox(int row, const hinbanData& product);
    /** Fills the product box from the record of the grid's current row. */
    void showCurrentHinban();

    // ---- Registration and symbols (registration.cpp) -------------------
    /** Registers further luminaires into the rows below the current one, in the same room. */
    void continueKiguInput();
    /** Applies a symbol typed into the symbol column of @p row (only while the grid has the focus). */
    void setKigouFromCell(int row, const QString& text);
    /** The number of grid rows whose symbol cell equals @p text exactly; 0 for "". */
    int countKigou(const QString& text) const;
    /**
     * Puts @p p into every row with the symbol of @p o after a question
     * (Yes/No/Cancel when @p ask is 1, else OK/Cancel) naming the field of
     * @p code, asked from @p asker (the sheet when nullptr); returns the
     * answer (6 without asking when nothing is to do).
     */
    int replaceKigu(hinbanData& o, const hinbanData& p, int ask, int code, QWidget* asker = nullptr);
    /** Removes the luminaire of list entry @p e from every row with its symbol, after a question. */
    void deleteKigu(const hinbanData& e);
    /** Fills the luminaire list again from the symbols of the sheet. */
    void rebuildListFromSheet();
    /** The distinct product numbers of the sheet, sorted, each followed by ",". */
    QString makeHinbanListText() const;
    /** Refills the room combo box with the rooms of the sheet. */
    void cmbBunpuEnter();
    QComboBox* cmbBunpu() const { return cmbBunpu_; }

    // ---- Row clipboard (rowClipboard.cpp) ------------------------------
    void clearRowList(std::vector<std::unique_ptr<luxData>>& list);
    void copyRows(int a, int b);
    void cutRows(int a, int b);
    void pasteRows(int a);
    void insertCopiedRows(int a);
    void deleteRows(int a, int b);
    /** Inserts @p count empty rows before @p row; false (the planner told) where the sheet would grow too long. */
    bool insertRows(int row, int count);
    /** The pop-up's copy, cut and paste: whole rows in row mode, else the current cell. */
    void popupCopyClick();
    void popupCutClick();
    void popupPasteClick();
    /** The pop-up menu of the grid. */
    QMenu* popupMenu() const { return popup_; }

    // ---- Document commands ---------------------------------------------
    /**
     * Asks the save question when modified. False when the user cancels, and
     * when Yes does not end in a saved file (an untitled sheet is named first;
     * cancelling that name or a failed save keeps the document open).
     */
    bool confirmSave();
    /** Open dialog, then the document; the grid is repainted either way. */
    void openWithDialog();
    /** Opens a dropped file: the same as Open after the save question. */
    void openDroppedFile(const QString& path);

    // ---- Prints (print/kalvistaPrint.cpp) -------------------------------
    /** The print options dialog, then the print: mode 1 standard, 2 MLIT format, 0 as chosen there. */
    void printSheet(int mode);
    /** The standard print through the print dialog. */
    void printStandard();
    /** The MLIT-format print through the print dialog; an empty sheet only gets a message. */
    void printMlit();
    // ---- Grid events ----------------------------------------------------
    /** A cell became current: the current record and the product box follow its row. */
    void sgSelectCell(int col, int row);
    /** The in-place editor's text of a cell changed. */
    void sgSetEditText(int col, int row, const QString& text);

    /** Whether the start dialog was shown. */
    bool startShown() const { return startShown_; }
    /**
     * The start dialog waits for whoever holds it to call showStartOnIdle
     * (the program's start, once the sheet has painted and the other windows
     * exist). Without it the start dialog comes at the first idle after showing.
     */
    void holdStartDialog() { startHeld_ = true; }

    // Components reached by tests and by the other windows.
    QAction* menuAction(const QString& caption) const;
    QPushButton* button(const QString& caption) const;
    QLineEdit* txtKenmei() const { return txtKenmei_; }
    QLineEdit* txtTantou() const { return txtTantou_; }
    QLineEdit* txtDate() const { return txtDate_; }
    QLabel* labTeika() const { return labTeika_; }
    QLabel* labNote() const { return labRed_; }
    QGroupBox* hinbanBox() const { return gboxHinban_; }
    QLineEdit* txtLamp() const { return txtLamp_; }
    QLineEdit* txtLumens() const { return txtLumens_; }
    QLineEdit* txtHosyuritu() const { return txtHosyuritu_; }
    QLabel* labLampCount() const { return labLampCount_; }

public slots:
    void New1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Exit1Click();
    void showStartOnIdle();
    void btnInputRoomClick();
    void btnHensyuuTourokuClick();
    void btnSetKiteiClick();
    void menuOutTeikaClick();
    void menuClearBikouClick();
    void menuRedrawClick();
    void menuZenmenClick();
    void Print1Click();
    void printKokudoClick();
    void btnInsatuClick();
    void btnInputKiguClick();
    void menuRoomDelClick();
    void menuKiguDelClick();
    void btnBunpuClick();
    void menuWebSearchClick();
    void menuShowHinbanListClick();

signals:
    /** The distribution of the room block of @p row was asked for and its layout is ready. */
    void bunpuRequested(int row);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    void buildComponents();
    void initSheetGrid();
    bool saveTo(const QString& path);
    bool saveAsDialog();
    void runStartChoice(int choice);
    /** Shows the list window for start choices 1 and 2 (2 also loads a list file). */
    void showListForChoice(int choice);
    /** Connects and enables the registration, symbol and list commands. */
    void wireRegistration();
    /** Connects and enables the row clipboard commands. */
    void wireRowClipboard();
    /** Prepares the selection window for a registration from the sheet. */
    void prepareSelection(TfmSelectHinban& selection, bool withKigouList);
    /** Steps a registration loop to the row below; false when the user ends the loop there. */
    bool nextRegistrationRow(int& row, const QString& question, bool yesNo);
    void applyKigou(int row, const QString& text);
    /** Runs @p rows on the selected rows in row mode, else @p cell on the current cell. */
    void rowsOrCell(void (TfmKalvista::*rows)(int, int), void (TfmKalvista::*cell)());
    /** The rows of @p a .. @p b when they all hold data; else says the range is empty (nothing for row 0). */
    std::optional<std::pair<int, int>> rowsWithData(int a, int b);
    /** The current cell in @p col, @p row; false when it cannot be edited. */
    bool editableCell(int& col, int& row) const;
    void cellCopy();
    void cellCut();
    void cellPaste();

    SheetModel* sheet_ = nullptr;
    SheetGrid* sg_ = nullptr;
    SheetDocumentIo* documentIo_ = nullptr;

    bool startShown_ = false;
    bool startHeld_ = false;
    std::vector<std::unique_ptr<luxData>> rowClipboard_;
    std::unique_ptr<eList> bunpuList_;
    std::unique_ptr<roomData> scratchRoom_;
    std::unique_ptr<TfmWeb> web_;
    luxData* currentRecord_ = nullptr;
    bool kigouForced_ = false; ///< a registration applies a symbol as if the grid had the focus
    bool kigouHeld_ = false; ///< a registration moves the cursor out of the symbol column
    int lastCol_ = -1; ///< the cell selected before the current one
    int lastRow_ = -1;
    bool modified_ = false;
    bool printHinban_ = true;
    QString documentPath_;

    QLineEdit* txtKenmei_ = nullptr;
    QLineEdit* txtTantou_ = nullptr;
    QLineEdit* txtDate_ = nullptr;
    QLabel* labRed_ = nullptr;
    QLabel* labTeika_ = nullptr;
    QLabel* labDaisuu_ = nullptr;
    QLabel* labHinbanNote_ = nullptr;
    QGroupBox* gboxHinban_ = nullptr;
    /** Set while the box holds values that 変更 has not taken yet. */
    bool fillingHinbanBox_ = false;
    QLineEdit* txtLamp_ = nullptr;
    QLineEdit* txtLumens_ = nullptr;
    QLabel* labLampCount_ = nullptr;
    QLineEdit* txtHosyuritu_ = nullptr;
    QLineEdit* txtTeika_ = nullptr;
    QComboBox* cmbBunpu_ = nullptr;
    QPushButton* btnCecl_ = nullptr;
    std::vector<QAction*> docActions_;
    std::vector<QWidget*> docWidgets_;
    QAction* pasteMain_ = nullptr;
    QAction* insertMain_ = nullptr;
    QAction* pastePopup_ = nullptr;
    QAction* insertPopup_ = nullptr;
    QAction* menuZenmen_ = nullptr;
    QMenu* popup_ = nullptr;
};

/** The main window (nullptr before it is created). */
extern TfmKalvista* fmKalvista;
