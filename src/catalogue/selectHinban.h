// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window: five pages that each lead to one luminaire (product
// number, IES file, category tree, usage list, bare utilisation factor), the
// result display, the confirmation and the calling protocol of the sheet.
#pragma once

#include "catalogue/web.h"
#include "core/eList.h"
#include "core/hinbanData.h"
#include "core/inputRules.h"
#include "core/roomData.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfmVeskData;
class TProductPagePanel;

/** What the quick calculation shows: the result and, in count mode, the illuminance reached. */
struct QuickLxTexts {
    QString lx;
    QString lxDaisuu;
};

/**
 * The window `fmSelectHinban`. Each page keeps its own record and lamp rows,
 * so switching pages never loses what another page holds. The records live
 * as long as the window; getHinbanData lends the current one to the caller,
 * who copies it.
 *
 * Calling protocol of the sheet: configure the symbol and list groups,
 * hand in a record (setHinbanData) or start afresh (clearHinbanData), show
 * the window modally; on result 1 either chosenKigou() names a registered
 * symbol or getHinbanData() is the confirmed record.
 */
class TfmSelectHinban : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPageCount = 5;
    /** The page numbers, counted over all five pages, hidden tabs included. */
    enum Page { PageHinban = 0, PageIes = 1, PageTree = 2, PageYouto = 3, PageOther = 4 };

    /** The window title and version of the selection program. */
    static QString radaredoTitle() { return QStringLiteral("VESK Radaredo Ver.3.21"); }
    /** The offline notice of the selection program. */
    static QString offlineNotice()
    {
        return QStringLiteral("ネットに接続できません。\r\nIESファイルの作成は使用できません。");
    }

    /**
     * Creates the window (FormCreate) with page 0 current. In the sheet
     * program it is a dialog the sheet shows modally; in the selection
     * program it is the main window: it creates the online window, checks
     * for a newer program, shows the quick one-room calculation and the
     * calculator and IES buttons.
     */
    explicit TfmSelectHinban(QWidget* parent = nullptr, TfmWeb::Program program = TfmWeb::Program::Kalvista);
    ~TfmSelectHinban() override;

    // ---- Calling protocol -------------------------------------------------

    /** Shows a copy of @p record on the page its sourcePage names and makes that page current. */
    void setHinbanData(hinbanData& record);
    /** The current page's record (still owned by the window). */
    hinbanData* getHinbanData() { return currentRecord; }
    /** Empties the search, page 0 and the current record; the page shown stays. */
    void clearHinbanData();
    /** Fills the registered-symbol combo from a "/" + symbol + "/[" + number + "]/" ... text. */
    void setKiguList(const QString& text);
    /**
     * The symbols in use elsewhere, compared ignoring letter case at the
     * confirmation. Empty: the symbols of the registered-symbol text count.
     */
    void setLiveKigouSet(const QStringList& symbols) { liveKigou_ = symbols; }
    /** The symbol chosen from the registered list ("" when none). */
    QString chosenKigou() const { return chosenKigou_; }
    /** Appends the IES registry's names to the registered-IES combo. */
    void setIesRireki();
    /** Empties the registered-IES combo and the IES registry. */
    void clearIesRireki();
    /** Releases the page records and lamp rows (called when the catalogue closes). */
    void freeData();

    // ---- Page machinery --------------------------------------------------

    void initControls();
    void setDialogMode();
    void setPageEnabled(int page, bool on);
    void changePage();
    void clearPage(int page);
    bool searchHinban(const QString& text);
    void showLampList(const QString& hinban, QListWidget* list);
    /** Shows the lamp rows of a product on the current page (its @p list selects the first), or says there are none. */
    void showLampRows(const QStringList& rows, QListWidget* list);
    void fillLampList();
    bool checkLampFilter();
    void selectLamp();
    void showHinbanData();
    void showRegisteredLm(const hinbanData& r);
    /** The open charts follow the current record; a flux of 0 or less also brings its message. */
    void updateSubForms();
    /**
     * The open chart windows (candela chart, isolux diagram while the flux
     * is above 0, utilisation-factor table) show the current record again;
     * closed ones stay closed. Nothing is said.
     */
    void refreshOpenCharts();
    /**
     * An edit of the current record's flux, lamp count or maintenance factor:
     * the quick result follows, and where it @p changed the record, the open
     * charts too, as they follow a new product.
     */
    void followRecordEdit(bool changed);
    void showWebPage();
    void clearWebPage(bool keep);
    /**
     * The quick one-room calculation of the selection program: the average
     * illuminance of the typed count, or the count for the typed target, of
     * the current luminaire in the window's room. Nothing in the sheet program.
     */
    void calcLxSingle();
    /**
     * The texts of the quick calculation. Mode 0 reads @p input as a count n
     * and shows the illuminance @p illuminance (n) with at most one decimal;
     * mode 1 reads it as a target illuminance and shows the whole count that
     * reaches it (a target that is an exact multiple needs no extra
     * luminaire) and the illuminance of that count. "---" where there is no
     * result, also for a count beyond the 32-bit range.
     */
    static QuickLxTexts quickLxTexts(int mode, const QString& input, const std::function<double(int32_t)>& illuminance);
    bool checkOtherInput();
    /** While a box of the calculation group holds a text that is not allowed: "---" for the result. */
    void showHeldInput();
    void switchCalcMode();
    /** Offers the window's room to the lumen-method calculator when the two differ; copies it on yes. */
    void askRoomToLxList();

    // ---- IES, category and usage pages -----------------------------------

    /** Imports the first of @p urls when it is an ".ies" file (any case); only while page 1 is current. */
    void dropIesFile(const QList<QUrl>& urls);
    void loadIesFile(const QString& path);
    /** Shows an IES name in its label, cut to the label's width with the whole name as its tooltip. */
    void showIesName(const QString& name);
    void showLampListTree(const QString& key, QListWidget* list);
    void showYoutoHinban(const QString& hinban);
    void setYoutoPage(const hinbanData& r);
    /** Without a usage list the usage page is off and says so. */
    void showYoutoUnavailable();
    /** Fills the tree from the catalogue once it is there (done on first use). */
    void loadCgrTree();

    // ---- State ------------------------------------------------------------

    int page() const { return currentPage; }
    const hinbanData& pageRecord(int page) const { return pageRecords.at(static_cast<size_t>(page)); }
    const QStringList& lampRows(int page) const { return pageLampRows.at(static_cast<size_t>(page)); }
    const roomData& room() const { return selectionRoom; }
    int calculationMode() const { return calcMode; }
    /** True in the selection program, where the window is the main window. */
    bool isMainWindow() const { return program_ == TfmWeb::Program::Radaredo; }
    /** The online window the main window owns (nullptr in the sheet program). */
    TfmWeb* ownWeb() const { return web_; }
    /** The absolute (pre-order) index of @p item in the tree, -1 for none. */
    int nodeIndex(const QTreeWidgetItem* item) const;
    /** The tree item of absolute index @p index, nullptr when there is none. */
    QTreeWidgetItem* nodeAt(int index) const;

    /** The file-name filter of the IES open dialog. */
    static QString iesFilter() { return QStringLiteral("IESﾌｧｲﾙ(*.ies *.IES)"); }

    // ---- Components, by their own names -----------------------------------
    QTabWidget* pCtrlData = nullptr;
    QWidget* TabSheetAimai = nullptr;
    QWidget* TabSheetIES = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;

    // Page 0.
    QLineEdit* txtHinban = nullptr;
    QPushButton* btnSearch = nullptr;
    QListWidget* lbHinban = nullptr;
    QListWidget* lbLamp = nullptr;
    QRadioButton* rbtnEng = nullptr;
    QRadioButton* rbtnJap = nullptr;
    QGroupBox* gboxRad = nullptr;
    QCheckBox* cbR = nullptr;
    QCheckBox* cbF = nullptr;
    QCheckBox* cbS = nullptr;
    QLabel* imgKakuPict = nullptr;
    QLabel* labKakudo = nullptr;
    QLabel* labKiguKouritu = nullptr;
    QLineEdit* txtWatt = nullptr;
    QLineEdit* txtLm = nullptr;
    QLabel* labLmK = nullptr;

    // Page 1.
    QLabel* labIesName_ies = nullptr;
    QLabel* labIesRireki = nullptr;
    QComboBox* cmbRireki = nullptr;
    QLineEdit* txtKataban_ies = nullptr;
    QLineEdit* txtLampName_ies = nullptr;
    QLineEdit* txtLampSuu_ies = nullptr;
    QLineEdit* txtLampLm_ies = nullptr;
    QLabel* labLm_ies = nullptr;
    QLineEdit* txtHosyuritu_ies = nullptr;
    QLineEdit* txtTeika_ies = nullptr;
    QLineEdit* txtWatt_ies = nullptr;
    QLineEdit* txtW_ies = nullptr;
    QLineEdit* txtL_ies = nullptr;
    QLineEdit* txtH_ies = nullptr;
    QLabel* imgKakuPict_ies = nullptr;
    QLabel* labKakudo_ies = nullptr;
    QLabel* labKiguKouritu_ies = nullptr;
    QLabel* labKiguLm_ies = nullptr;
    QPushButton* btnLoadIes = nullptr;

    // Page 2.
    QTreeWidget* tv = nullptr;
    QLabel* labHinban_tv = nullptr;
    QListWidget* lbLamp_tv = nullptr;
    QRadioButton* rbtnEng_tv = nullptr;
    QRadioButton* rbtnJap_tv = nullptr;
    QLabel* imgKakuPict_tv = nullptr;
    QLabel* labKakudo_tv = nullptr;
    QLabel* labKiguKouritu_tv = nullptr;
    QLineEdit* txtWatt_tv = nullptr;
    QLineEdit* txtLm_tv = nullptr;
    QLabel* labLmK_tv = nullptr;

    // Page 3.
    QComboBox* cmbCgr1 = nullptr;
    QComboBox* cmbCgr2 = nullptr;
    QComboBox* cmbCgr3 = nullptr;
    QListWidget* lbHinban_youto = nullptr;
    QListWidget* lbLamp_youto = nullptr;
    QRadioButton* rbtnEng_youto = nullptr;
    QRadioButton* rbtnJap_youto = nullptr;
    QLabel* labLx_youto = nullptr;
    QLabel* imgKakuPict_youto = nullptr;
    QLabel* labKakudo_youto = nullptr;
    QLabel* labKiguKouritu_youto = nullptr;
    QLineEdit* txtWatt_youto = nullptr;
    QLineEdit* txtLm_youto = nullptr;
    QLabel* labLmK_youto = nullptr;

    // Page 4.
    QLineEdit* txtKataban_other = nullptr;
    QLineEdit* txtLampName_other = nullptr;
    QLineEdit* txtLampSuu_other = nullptr;
    QLineEdit* txtLampLm_other = nullptr;
    QLabel* labLm_other = nullptr;
    QLineEdit* txtHosyuritu_other = nullptr;
    QLineEdit* txtLxRitu_other = nullptr;
    QLineEdit* txtWatt_other = nullptr;
    QLineEdit* txtTeika_other = nullptr;
    QLineEdit* txtMeisyou_other = nullptr;

    // Common to all pages.
    QPushButton* btnCd = nullptr;
    QPushButton* btnRitu = nullptr;
    QPushButton* btnLx = nullptr;
    QPushButton* btnInsatu = nullptr;
    QPushButton* btnIes = nullptr;
    QPushButton* btnTouroku = nullptr;
    QPushButton* btnLxAveOut = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnKiguSet = nullptr;
    QPushButton* btnRoomSet = nullptr;
    TProductPagePanel* CppWebBrowser1 = nullptr;
    QLabel* Image1 = nullptr;

    QGroupBox* gboxCalcLx = nullptr;
    QLineEdit* txtMaguchi = nullptr;
    QLineEdit* txtOkuyuki = nullptr;
    QLineEdit* txtTakasa = nullptr;
    QLineEdit* txtCalcH = nullptr;
    QComboBox* cboxTen = nullptr;
    QComboBox* cboxKabe = nullptr;
    QComboBox* cboxYuka = nullptr;
    QComboBox* cboxKankyou = nullptr;
    QRadioButton* rbtnLx = nullptr;
    QRadioButton* rbtnDaisuu = nullptr;
    QLineEdit* txtDaisuu = nullptr;
    QLabel* labCalc1 = nullptr;
    QLabel* labLx = nullptr;
    QLabel* labTanni = nullptr;
    QLabel* labLx_daisuu = nullptr;
    QPushButton* btnBunpuOut = nullptr;
    QLabel* labRoomData = nullptr;
    QLabel* labHansyaData = nullptr;
    QLabel* labKankyouData = nullptr;

    QGroupBox* gboxSetLxDaisuu = nullptr;
    QLineEdit* txtSetLx = nullptr;
    QLineEdit* txtSetDaisuu = nullptr;
    QGroupBox* gboxKigouTouroku = nullptr;
    QComboBox* cmbKiguList = nullptr;
    QPushButton* Button2 = nullptr;
    QGroupBox* gboxKigou = nullptr;
    QLineEdit* txtKigou = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    /** An edit under way goes back when it is refused: nobody is left to tell. */
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void btnSearchClick();
    void lbHinbanClick();
    void lbLampClick();
    void rbtnEngClick();
    void rbtnJapClick();
    void cbRClick();
    void cbFClick();
    void cbSClick();
    void pCtrlDataChange();
    void txtLmChange();
    void btnCdClick();
    void btnLxClick();
    void btnRituClick();
    void btnKiguSetClick();
    void btnCancelClick();
    void Button2Click();
    void btnTourokuClick();
    void btnLxAveOutClick();
    void btnBunpuOutClick();
    void btnIesClick();
    void btnInsatuClick();
    void btnRoomSetClick();
    void cboxKankyouChange();
    void txtDaisuuChange();
    void otherInputChange();
    void btnLoadIesClick();
    void txtLampLm_iesChange();
    void txtLampSuu_iesChange();
    void txtHosyuritu_iesChange();
    void cmbRirekiChange();
    void tvChange();
    void lbLamp_tvClick();
    void cmbCgr1Change();
    void cmbCgr2Change();
    void cmbCgr3Change();
    void lbHinban_youtoClick();
    void lbLamp_youtoClick();

private:
    void buildForm();
    void buildPage0();
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void buildPage4();
    void buildCommon();
    void FormCreate();
    /** The steps of the creation that make the window the selection program's main window. */
    void FormCreateMain();
    /** The main window closes: the calculator's rows and room are released. */
    void FormClose();
    TfmVeskData* catalogue() const;
    QListWidget* lampListOf(int page) const;
    bool englishChecked(int page) const;
    void setAcceptFiles(bool on);
    void storeDaisuu();
    QStringList kigouSet() const;
    /** Confirming: an empty symbol or one in use by another entry is refused, with its message. */
    bool kigouRefused(const hinbanData& c);
    /** Confirming: a target or count the sheet cannot take is refused, the text selected. */
    bool lxDaisuuRefused();
    /** Confirming: what the page @p page shows goes into @p c. */
    void takePageInput(hinbanData& c, int page);
    /** Confirming a catalogue product: its spec data, a size for none and the lamp name of the language. */
    void takeCatalogueData(hinbanData& c, int page);
    void showPageRecordOnIes(const hinbanData& r);
    /** The IES page's texts of the current record's lamp count and luminaire flux. */
    void showIesFluxTexts();
    /** The record of @p page and its lamp rows as a mutable reference. */
    hinbanData& record(int page) { return pageRecords.at(static_cast<size_t>(page)); }

    // Members of the window besides its components.
    TfmWeb::Program program_ = TfmWeb::Program::Kalvista;
    TfmWeb* web_ = nullptr; ///< owned as a child; the main window's online window
    std::array<hinbanData, kPageCount> pageRecords;
    int currentPage = 0;
    hinbanData* currentRecord = nullptr; ///< borrowed: an entry of pageRecords
    std::array<QStringList, kPageCount> pageLampRows;
    std::vector<int> lampItemRows; ///< visible item k -> position in the page's lamp rows
    std::array<bool, kPageCount> pageEnabled {};
    int calcMode = 0;
    std::array<QString, 2> modeTexts;
    roomData selectionRoom;
    eList selectionList;
    QString kigouListText;
    QString chosenKigou_;
    QStringList liveKigou_;
    bool cgrTreeLoaded_ = false;

    // Per-page control tables (nullptr: the page has no such component).
    std::array<QListWidget*, kPageCount> pageLampLists {};
    std::array<QLabel*, kPageCount> pageKakuPicts {};
    std::array<QLineEdit*, kPageCount> pageWattEdits {};
    std::array<QLineEdit*, kPageCount> pageLmEdits {};
    std::array<QLabel*, kPageCount> pageKoorituLabels {};
    std::array<QLabel*, kPageCount> pageLmKLabels {};
    std::array<QLabel*, kPageCount> pageKakudoLabels {};
    std::array<QRadioButton*, kPageCount> pageEngRadios {};

    /** The edits whose full-width digits turn into ASCII when they are left. */
    std::vector<QLineEdit*> leaveConverted_;

    /** A box of the pages that holds a number of the product, and the rule it is judged and read by. */
    struct NumberBox {
        QLineEdit* box;
        kv::NumberRule rule;
    };
    std::vector<NumberBox> numberBoxes_;
    /** Puts the pages' number boxes on their rules and marks their boxes of text. */
    void watchPageBoxes();
    /** The rule of @p box, one of numberBoxes_. */
    const kv::NumberRule& numberRuleOf(const QLineEdit* box) const;
    /** @p text of @p box as its rule reads it: a price without its grouping commas. */
    QString ruledText(const QLineEdit* box, const QString& text) const;
    /** The message that refuses @p text in @p box; "" when it may stay. */
    QString numberRefusal(const QLineEdit* box, const QString& text) const;
    /** The number @p box holds, as it was judged; @p none for an empty text or the box's word for none. */
    double numberOf(const QLineEdit* box, double none) const;
};

/** The program's selection window (nullptr before it is created). */
extern TfmSelectHinban* fmSelectHinban;
