// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue service: the maker's product, lamp, spec, usage and category
// files, the product lookups, the IES registry and the chart forwarding.
#pragma once

#include "core/hinbanData.h"
#include "platform/core/stringlist.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class iesData;
namespace haikou {
enum class IesNames;
}
class QLabel;
class QPainter;
class QTreeWidget;
class TfmWeb;
class WebBrowserPanel;

/**
 * The chart windows the catalogue opens for a record: the candela chart, the
 * isolux diagram and the utilisation-factor table. The windows show the
 * caller's record itself, so it must outlive them or be handed in again.
 */
class VeskChartWindows {
public:
    virtual ~VeskChartWindows() = default;
    /** Hands @p product to the candela chart, sets its width and shows it. */
    virtual void showCd(hinbanData& product, int width) = 0;
    /** Hands @p product to the isolux window, sets its width and shows it. */
    virtual void showLxLine(hinbanData& product, int width) = 0;
    /** Hands @p product to the utilisation-factor window, draws and shows it. */
    virtual void showRitu(hinbanData& product) = 0;
    virtual bool isCdVisible() const = 0;
    virtual bool isLxLineVisible() const = 0;
    virtual bool isRituVisible() const = 0;
    /**
     * The same for a window that is open already, drawn again where it
     * stands: it is neither raised nor given the focus, so that typing in
     * the window that changed the record goes on there.
     */
    virtual void redrawCd(hinbanData& product, int width) { showCd(product, width); }
    virtual void redrawLxLine(hinbanData& product, int width) { showLxLine(product, width); }
    virtual void redrawRitu(hinbanData& product) { showRitu(product); }
};

/**
 * The hidden catalogue window `fmVeskData`. It reads the catalogue once
 * (FormCreate) and answers every question about it. Row numbers are line
 * indices of the product file, line 0 (the data version) counted; line 0
 * itself and lines with too few fields are never a product. Searches return
 * their results by value.
 */
class TfmVeskData : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kHinbanFile = "vesk_data/t_hinban2013S.csv";
    static constexpr const char* kLampFile = "vesk_data/t_lamp2010.csv";
    static constexpr const char* kSpecFile = "vesk_data/t_specData.csv";
    static constexpr const char* kYoutoFile = "vesk_data/vesk_youto_list.csv";
    static constexpr const char* kCgrFile = "vesk_data/veskcgr.lst";

    /** Fields a product, lamp and spec line need at least; shorter lines are skipped. */
    static constexpr int kHinbanFields = 38;
    static constexpr int kLampFields = 12;
    static constexpr int kSpecFields = 5;

    /** The notice the selection window shows on its usage page when the usage list is missing. */
    static QString youtoUnavailableText() { return QStringLiteral("現在ご利用いただけません"); }

    /**
     * Creates the window with empty lists; FormCreate loads the catalogue.
     * The first window created becomes `fmVeskData` until it is destroyed.
     */
    explicit TfmVeskData(QObject* parent = nullptr);
    ~TfmVeskData() override;
    TfmVeskData(const TfmVeskData&) = delete;
    TfmVeskData& operator=(const TfmVeskData&) = delete;

    // ---- Life cycle -------------------------------------------------------

    /**
     * Loads the catalogue: the product file and the data-version check, the
     * lamp file, the usage list and the spec file, each on its own. A missing
     * product file is reported once and leaves an empty catalogue without the
     * data-version check; the other files still load.
     */
    void FormCreate();
    /** Frees the IES registry; the catalogue stays. */
    void FormClose();
    void createLists();
    void freeLists();
    /** Reads the product file, runs the data-version check, reads the lamp file. */
    void loadHinbanFiles();

    /** The online service for the data-version check and the product page (not owned; default `fmWeb`). */
    void setWeb(TfmWeb* web) { web_ = web; }
    /** The online service in use: the one set, else `fmWeb`; nullptr means offline. */
    TfmWeb* web() const;
    /** What closes the main window when the planner accepts a data update (default: a queued end). */
    void setMainWindowCloser(std::function<void()> closer) { closer_ = std::move(closer); }
    /** Other chart windows than the program's own (not owned; nullptr: the program's). */
    void setChartWindows(VeskChartWindows* charts) { charts_ = charts; }
    /** The chart windows the show operations use. */
    VeskChartWindows& charts() const;

    /** True when the usage list was read; false disables the usage page. */
    bool isYoutoAvailable() const { return youtoAvailable_; }
    /** True when the planner chose the download page at the data-version check. */
    bool dataUpdateAccepted() const { return dataUpdateAccepted_; }

    // ---- Product lookup ---------------------------------------------------

    /** Distinct product numbers whose first field contains @p text (upper-cased), once per run. */
    QStringList searchHinban(const QString& text);
    /** Row numbers (decimal texts) of @p hinban; "X_RA5" sets lampFilter to "RA5" and looks up X. */
    QStringList findLampRows(const QString& hinban);
    /** Row numbers of @p base whose line holds @p suffix after its first character. */
    QStringList findLampRowsEx(const QString& base, const QString& suffix);
    /** The lamp name of @p row: English for language 1, else Japanese. */
    QString getLampName(int row, int language);
    /**
     * Finds the row of @p product by its number (markers ignored), lamp code
     * and distribution code and refills the product from it; otherwise sets
     * dbIndex to -2 (number present, other lamp or distribution) or -3
     * (number absent) and leaves every other field.
     */
    void findHinbanRow(hinbanData& product);
    /** Fills @p product from @p row, its lamp and the name clean-up; false (record unchanged) for no product row. */
    bool setHinbanRow(int row, hinbanData& product);
    /** Fills the lamp fields from the last lamp line of @p lampCode; unchanged when there is none. */
    void setLampData(const QString& lampCode, hinbanData& product);
    /** The Japanese name, with the English name in brackets for an RA, FAD or SAD lamp. */
    static QString addLampSuffix(const QString& nameJp, const QString& nameEn);
    /** Fills teika, size, specNumber and name from the spec line of the product's number. */
    void setSpecData(hinbanData& product);

    /** The product lines (line 0 is the data version). */
    const kv::LineList& hinbanLines() const { return hinbanLines_; }
    const kv::LineList& lampLines() const { return lampLines_; }
    const kv::LineList& specLines() const { return specLines_; }
    /** True when t_specData.csv holds a line of @p hinban (one with every field). */
    bool holdsSpecData(const QString& hinban) const { return specRows_.contains(hinban); }
    const kv::LineList& youtoLines() const { return youtoLines_; }
    /** Line 0 of the product file, or "" without one. */
    QString dataVersion() const { return hinbanLines_.isEmpty() ? QString() : hinbanLines_.first(); }

    // ---- Charts and web ---------------------------------------------------

    void showCd(hinbanData& product);
    /** Stores @p lumens in the product's lumens, then shows the isolux window. */
    void showLxLine(hinbanData& product, double lumens);
    void showRitu(hinbanData& product);
    /** Draws @p product again in the chart window when it is open (the window keeps its place and focus). */
    void refreshCd(hinbanData& product);
    void refreshLxLine(hinbanData& product, double lumens);
    void refreshRitu(hinbanData& product);
    /** The online flag of the web service (false without one). */
    bool isOnline() const;
    /** The product page of @p hinban in @p browser, when online. */
    void showHinbanPage(WebBrowserPanel& browser, const QString& hinban);
    /**
     * The spec sheet of @p product on one A4 portrait page: the print dialog
     * first (cancelled: nothing printed, false), then the page. The chart
     * windows are handed @p product, which must outlive them.
     */
    bool printSpecSheet(hinbanData& product);
    /** Draws the spec sheet of @p product on the canvas bound to `ePaint`, setting every drawing state it uses. */
    void drawSpecSheet(hinbanData& product);
    /** Draws the beam-angle sketch of @p halfAngles and @p kelvin into @p picture (its size) and shows it there. */
    static void drawKakuPict(QLabel* picture, const std::array<int32_t, 4>& halfAngles, int32_t kelvin);
    /** The beam-angle sketch itself, on a @p width x @p height pixel canvas. */
    static void paintKakuPict(
        QPainter& painter, int width, int height, const std::array<int32_t, 4>& halfAngles, int32_t kelvin);

    // ---- IES registry -----------------------------------------------------

    /**
     * Imports an IES file into @p product (not into the registry). A file
     * that cannot be read or parsed is refused with a message and leaves the
     * product unchanged (false). A base name already registered gets a
     * "[n]" suffix that is free in the registry, in iesName and hinban.
     */
    bool loadIesFile(const QString& path, hinbanData& product);
    /**
     * Copies what the read IES text @p ies gives into @p product: with
     * @p names FromText everything, its product number, lamp names, lamps and
     * charts included; Kept the photometry only.
     */
    static void copyIesData(hinbanData& product, const iesData& ies, haikou::IesNames names);
    /** Copies the registered entry @p name into @p product (names from the text); "err" when not registered. */
    void selectIes(const QString& name, hinbanData& product);
    /** The registered lines of the product's iesName into its iesLines; false when not registered. */
    bool getIesLines(hinbanData& product);
    /** The registered entry of the product's iesName into it in mode 1; false when not registered. */
    bool setIesData(hinbanData& product);
    /**
     * Registers @p lines under @p name; false for no IES text or a name
     * registered already. The photometry of the text is read when it is
     * first asked for, so registering many texts costs no more than keeping
     * them.
     */
    bool addIesData(const QString& name, const QStringList& lines);
    /**
     * addIesData for text given as its lines joined by LF, kept as it is (no
     * string per line). Text that does not read completely is not
     * registered: false, with the reason in @p refusal.
     */
    bool addIesText(const QString& name, const QString& text, QString& refusal);
    /** True when a line is a TILT line ("TILT=", any letter case, blanks around "="). */
    static bool isIesText(const QStringList& lines);
    void clearIesList();
    /**
     * Empties the registry, keeping what it held aside: restoreIesAside puts
     * it back as it was, dropIesAside forgets it.
     */
    void setIesAside();
    void restoreIesAside();
    void dropIesAside();
    /** The registered names, in registration order. */
    const QStringList& iesNames() const { return ies_.names; }
    /** The registered entry at @p index (0 .. iesNames().size() - 1), its photometry read. */
    const iesData& iesEntry(int index) const;
    /** The text lines of the registered entry at @p index, without reading its photometry. */
    QStringList iesLines(int index) const;
    /** Index of the registered name @p name ignoring case, or -1. */
    int indexOfIes(const QString& name) const;

    // ---- Category tree and usage lists ------------------------------------

    /** Reads the usage list when it exists. */
    bool loadYoutoList();
    /** Builds the category tree into @p tv; empty lines are skipped and a missing file gives no nodes. */
    void loadCgrTree(QTreeWidget* tv);
    /** The distinct categories of the next level under @p c1 and @p c2, in file order. */
    void setCgrList(QStringList& items, const QString& c1, const QString& c2);
    /** The products of the three categories; sets youtoLux, youtoKey and lampFilter. */
    void findYoutoHinban(QStringList& items, const QString& c1, const QString& c2, const QString& c3);
    /** The three categories of usage key @p key and the level-2 and level-3 lists. */
    void setYoutoCgr(const QString& key, std::array<QString, 3>& cats, QStringList& items2, QStringList& items3);

    QString youtoLux;
    QString youtoKey;
    QString lampFilter;

private:
    /** The lines that share a key, first to last: the next line of each is in a parallel vector. */
    struct RowChain {
        int first = -1;
        int last = -1;
    };

    bool isProductRow(int row) const;
    template <typename Visit> void forEachRowOf(const QString& hinban, Visit visit) const;
    QStringList rowsOf(const QString& hinban) const;
    void indexHinbanLines();
    void indexLampLines();
    void indexSpecLines();
    bool hasProductLine(const QString& hinban) const;

    kv::LineList lampLines_;
    kv::LineList hinbanLines_;
    kv::LineList specLines_;
    kv::LineList youtoLines_;
    std::unique_ptr<iesData> scratchIes_;
    /** A registered IES text: as lines, or as one text of lines joined by LF, and its photometry once read. */
    struct IesEntry {
        QStringList lines;
        QString text;
        bool asText = false;
        mutable std::unique_ptr<iesData> parsed;
    };
    struct IesRegistry {
        std::vector<IesEntry> entries;
        QStringList names;
        QHash<QString, int> index; ///< case-folded registered name -> its index
    };
    bool addIesEntry(const QString& name, IesEntry entry);
    IesRegistry ies_;
    IesRegistry iesAside_;

    std::vector<bool> productRow_; ///< per product line: a product (enough fields, not line 0)
    QHash<QString, RowChain> rowsByCleanHinban_; ///< field 0 without markers -> its product rows
    std::vector<int> nextHinbanRow_; ///< per product line: the next row of the same key, or -1
    QHash<QString, int> lastLampLine_; ///< lamp code -> last lamp line
    QHash<QString, RowChain> specRows_; ///< product number -> its lines of t_specData.csv
    std::vector<int> nextSpecRow_; ///< per line of t_specData.csv: the next line of the same number, or -1

    TfmWeb* web_ = nullptr;
    VeskChartWindows* charts_ = nullptr;
    std::function<void()> closer_;
    bool youtoAvailable_ = false;
    bool dataUpdateAccepted_ = false;
};

/** The program's catalogue window (nullptr before it is created). */
extern TfmVeskData* fmVeskData;
