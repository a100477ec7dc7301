// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet's document file (.kvsd) on the row records, without a window:
// writer, reader, the 23-field luminaire record line shared with the list
// file, the IES blocks, the product check after a load and the opening of a
// document by its extension.
#pragma once

#include "core/luxData.h"
#include "platform/core/stringlist.h"
#include "sheet/document/sheetColumns.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace kv {

/** The program title, the caption's prefix and the first line of the spreadsheet export. */
inline constexpr char16_t kProgramTitle[] = u"VESK kalvista Ver.6.11";
/** Line 1 of a document. */
inline constexpr char16_t kDocumentHeader[] = u"VESK kalvistaFile Ver 3.0";
/** The line that ends the row lines (compared without regard to letter case). */
inline constexpr char16_t kEndListMarker[] = u"---END LIST---";
/** The line that opens an IES block (compared exactly). */
inline constexpr char16_t kIesBlockMarker[] = u"---IES---";
/** The document path of a new, unnamed sheet. */
inline constexpr char16_t kDefaultDocumentPath[] = u"veskKalvista.kvsd";
/** The message of a file that is neither a document nor an old sheet, or is damaged. */
inline constexpr char16_t kNotDocumentMessage[] = u"kalvistaファイルでないか、ファイルが壊れています";

/**
 * The message of a document without its end marker: the writer always ends
 * the rows with it, so such a file was cut short.
 */
inline constexpr char16_t kEndedEarlyMessage[]
    = u"ファイルが途中で終わっています\r\n読み込めたところまでを開きました（残りは失われています）";

/** Where the file code shows its messages (the sheet passes a message box, tests a recorder). */
using MessageSink = std::function<void(const QString&)>;

/**
 * The catalogue services the document reader, the product check and the IES
 * blocks rely on. The sheet program adapts the catalogue window to it.
 */
class DocumentCatalogue {
public:
    virtual ~DocumentCatalogue() = default;
    /** Looks the product number up; fills the catalogue fields and sets dbIndex (row, -2 changed, -3 deleted). */
    virtual void findHinbanRow(hinbanData& product) = 0;
    /**
     * Fills list price, sizes, spec number and name from the spec table and
     * returns true; returns false and leaves the product as it was when the
     * spec table does not hold the product.
     */
    virtual bool setSpecData(hinbanData& product) = 0;
    /** Restores the photometric fields from the IES entry registered under iesName; false when none is. */
    virtual bool setIesData(hinbanData& product) = 0;
    /** Registers IES text under a name; false when it is not IES text or the name is taken. */
    virtual bool addIesData(const QString& name, const QStringList& lines) = 0;
    /** The registered entries that hold IES text (name, text lines), in registration order. */
    virtual std::vector<std::pair<QString, QStringList>> iesEntries() const = 0;
    /** Empties the IES registry (before another document is read). */
    virtual void clearIesData() = 0;
    /**
     * Registers IES text given as its lines joined by LF (a block of a
     * file) when it reads completely; false as addIesData, and false with
     * the reason in @p refusal when it does not read completely. The
     * default checks it and splits it for addIesData.
     */
    virtual bool addIesText(const QString& name, const QString& text, QString& refusal);
    /**
     * Empties the registry for a document to be read, keeping what it held
     * aside: restoreIesAside puts that back exactly (the read was cancelled),
     * dropIesAside forgets it (the document was taken).
     */
    virtual void setIesAside();
    virtual void restoreIesAside();
    virtual void dropIesAside();

private:
    std::vector<std::pair<QString, QStringList>> aside_;
};

/** Told how far a long read has come (@p done of @p total); returns false to cancel it. */
using LoadProgress = std::function<bool(qint64 done, qint64 total)>;

/**
 * What a reader tells its LoadProgress: how far the reading is, a few dozen
 * times a second at most. Called with the lines done; false once the reader
 * is to stop.
 */
class ProgressSteps {
public:
    ProgressSteps(const LoadProgress& progress, qint64 total);
    bool operator()(qint64 done);

private:
    const LoadProgress& progress_;
    qint64 total_;
    qint64 count_ = 0;
    QElapsedTimer clock_;
};

/**
 * What the document writer and the exports read from (and the writer updates
 * in) the sheet: its header texts, one row record per grid row and the cells
 * as shown.
 */
class SheetSource {
public:
    virtual ~SheetSource() = default;
    /** Grid rows, the header row 0 included. */
    virtual int rowCount() const = 0;
    /** The record of a grid row (0 .. rowCount() - 1). */
    virtual luxData& rowRecord(int row) = 0;
    const luxData& rowRecord(int row) const { return const_cast<SheetSource*>(this)->rowRecord(row); }
    /** The text of a cell as shown (a column of SheetColumns). */
    virtual QString cellText(int column, int row) const = 0;
    virtual QString projectName() const = 0;
    virtual QString personName() const = 0;
    virtual QString dateText() const = 0;
};

/**
 * A whole sheet held as plain data: the reader's result, and a sheet the
 * files can be written from without a window.
 */
class SheetDocument final : public SheetSource {
public:
    QString kenmei; ///< project name
    QString tantou; ///< person in charge
    QString date; ///< date as typed
    std::vector<luxData> rows; ///< index = grid row; row 0 belongs to the header
    std::vector<std::array<QString, kSheetColumns>> cells; ///< optional cell texts, index = grid row

    /** A new sheet: 201 empty rows, no cells. */
    SheetDocument();
    /** Grows or shrinks to @p count rows (new rows empty). */
    void resize(int count);
    void setCell(int column, int row, const QString& text);

    int rowCount() const override { return static_cast<int>(rows.size()); }
    luxData& rowRecord(int row) override { return rows[static_cast<size_t>(row)]; }
    QString cellText(int column, int row) const override;
    QString projectName() const override { return kenmei; }
    QString personName() const override { return tantou; }
    QString dateText() const override { return date; }
};

// --- Field text ---------------------------------------------------------------------------------------------------

/**
 * Splits a document line into fields: every blank is protected as "/s/"
 * through the comma-text split. At most @p maxFields fields when it is not
 * negative (the first ones of the whole split).
 */
QStringList splitRecordFields(QStringView line, qsizetype maxFields = -1);

/** The fields a room or luminaire record line is read from: more say nothing more. */
inline constexpr qsizetype kRecordLineFields = 23;

/**
 * Makes a text safe for one field of a line: "," becomes "_", tabs, line
 * breaks and other control characters become blanks, and a leading double
 * quote becomes "”".
 */
QString sanitizeFieldText(const QString& text);

/**
 * What typing may put into a text that goes into one field of a line
 * (floor, room name, symbol, lamp name): commas, tabs, line breaks and other
 * control characters are held out, and so is a double quote at its start.
 */
QString holdOutFieldBreaks(const QString& text);

// --- Record lines -------------------------------------------------------------------------------------------------

/** The 21-field room line (line type 0 or 10). Makes the room's texts safe in the record itself first. */
QString makeRoomLineText(int lineType, roomData& room);

/**
 * The names the registered IES entries take in a file, by registered name
 * folded to letter case: each name made safe for its line. Two names that a
 * reader would see alike once saved in CP932 (letter case aside) never
 * merge: the later one gets "[2]", "[3]"... after it, so every block keeps
 * its own photometry.
 */
using IesFileNames = QHash<QString, QString>;
IesFileNames makeIesFileNames(const DocumentCatalogue& catalogue);

/**
 * The 23-field luminaire record line (line type 1 or 11). Makes the
 * product's texts safe in the record itself first ("," in the remarks
 * becomes "_"); the "*" marks are left out of the product number. With
 * @p iesNames the IES name is written as its block is named in the file.
 */
QString makeHinbanRecordText(int lineType, hinbanData& product, const IesFileNames* iesNames = nullptr);

/**
 * Fills a room from the fields of a room line. Returns false, leaving the
 * room untouched, when the line has fewer than 20 fields.
 */
bool parseRoomRecord(roomData& room, const QStringList& fields);

/** The fields a luminaire record line needs before it can be read. */
inline constexpr qsizetype kMinHinbanRecordFields = 17;

/**
 * The IES names (case-folded) the planner has been told of while one file
 * is read: its block refused, or no block registered under it. Each fault
 * is told once: a row that names such a name is not told of it again.
 */
using IesNamesTold = QSet<QString>;

/**
 * Fills a product from the fields of a luminaire record line: reset, keys,
 * catalogue lookup, the file's values, spec data when no name was stored,
 * the registered IES text for an IES product. Returns false, leaving the
 * product reset, when the line has fewer than kMinHinbanRecordFields fields.
 * An IES name without its text is told of once per name in @p told (every
 * time without it). A product whose catalogue row or IES text is not there
 * has no flux to compare the file's with: its flux counts as its own, not
 * as changed.
 */
bool parseHinbanRecord(hinbanData& product, const QStringList& fields, DocumentCatalogue& catalogue,
    const MessageSink& message, IesNamesTold* told = nullptr);

/**
 * Appends "---IES---", the name and the text of every registered entry the
 * catalogue gives, each under its name in @p names (see makeIesFileNames).
 */
void writeIesBlocks(QStringList& lines, const DocumentCatalogue& catalogue, const IesFileNames& names);

/**
 * Registers the IES blocks after the end marker, the line at index
 * @p endMarker. A block that does not read completely is not registered
 * (the rows that name it have no photometry); @p message is told its name
 * and why, and the name goes into @p told.
 */
void readIesBlocks(const LineSource& source, qsizetype endMarker, DocumentCatalogue& catalogue,
    const MessageSink& message, IesNamesTold* told = nullptr);

// --- The sheet ----------------------------------------------------------------------------------------------------

/** Index of the last row (from row 1) holding a luminaire or a registered room, plus one; 0 when none does. */
int countUsedRows(const SheetSource& sheet);

/** The number of luminaires a row of the sheet counts with (see effectiveCount). */
int effectiveCount(const SheetSource& sheet, int row);

/**
 * Copies the cells the user types for a luminaire into its product before it
 * is written: h2 (default 0), H (default -1), E (truncated), and the
 * effective count into daisuuOverride.
 */
void readKiguCells(const SheetSource& sheet, int row, hinbanData& product);

/** The lines of the document as the writer saves them; records are updated as the writer does. */
QStringList makeSheetFileLines(SheetSource& sheet, const DocumentCatalogue& catalogue);

/**
 * Writes the document atomically; the old file stays when the write fails.
 * A document beyond kDocumentReadLimit, which no reader would open, is
 * refused before anything is written.
 */
SaveResult saveSheetFile(const QString& path, SheetSource& sheet, const DocumentCatalogue& catalogue);

/** The outcome of reading a document or an old sheet. */
struct LoadResult {
    bool ok = false;
    bool cancelled = false; ///< the progress stopped the read (not ok, nothing said)
    SheetDocument document;
};

/** True when @p lines have the document header in line 1. */
bool isSheetFileText(const QStringList& lines);
bool isSheetFileText(const LineSource& source);

/** Lines 2, 3 and 4 of a document or old sheet: project name, person in charge and date. */
void readHeaderTexts(const LineSource& source, SheetDocument& doc);

/** The readers of a sheet file. */
enum class SheetFileKind {
    None, ///< no reader takes the file
    Document, ///< a document (".kvsd")
    OldSheet, ///< an old sheet (".csv")
};

/**
 * The message that refuses a document or old sheet (@p kind as
 * sheetFileKind) whose rows reach beyond kMaxSheetRows, or "" when the grid
 * can show them all. Type-11 lines join the row before and take none.
 */
QString sheetRowsRefusal(const LineSource& source, SheetFileKind kind);

/**
 * Reads document lines into a fresh sheet (the IES blocks are registered
 * first). Fails, changing nothing, when line 1 lacks the header. Lines
 * without the end marker are read as far as they go, and the reader says
 * that the file ended early (kEndedEarlyMessage).
 */
LoadResult readSheetFileLines(const QStringList& lines, DocumentCatalogue& catalogue, const MessageSink& message);

/**
 * readSheetFileLines over any lines, telling @p progress how far it is; a
 * document whose rows reach beyond kMaxSheetRows is refused with a message
 * before anything is registered, and before @p beforeRead is called. The
 * grid gets one row per row of the file (never fewer than a new sheet's).
 */
LoadResult readSheetFile(const LineSource& source, DocumentCatalogue& catalogue, const MessageSink& message,
    const LoadProgress& progress = {}, const std::function<void()>& beforeRead = {});

/** Loads and reads a document file; fails when it cannot be read or is not a document. */
LoadResult loadSheetFile(const QString& path, DocumentCatalogue& catalogue, const MessageSink& message);

/**
 * The product check after a load: refreshes list prices from the spec table,
 * reports changed or deleted products and price changes, and marks invalid
 * products with "*" (the later luminaire-only rows of the same product
 * together with the first). A name the document holds is kept; the spec
 * table gives a name only to a product without one.
 */
void checkHinbanUpdates(SheetSource& sheet, DocumentCatalogue& catalogue, const MessageSink& message);

/** Which reader opens a path, by its extension. Case-sensitive. */
SheetFileKind sheetFileKind(const QString& path);

/** True when the file at @p path can be opened as a document or old sheet (header or marker present). */
bool probeSheetFile(const QString& path);

/**
 * Reads the text lines of a file of kind @p kind (see sheetFileKind) into
 * a fresh sheet, without a window or a file. A text of another kind, or one
 * the reader refuses, says
 * "kalvistaファイルでないか、ファイルが壊れています" and fails.
 */
LoadResult readSheetText(
    const QStringList& lines, SheetFileKind kind, DocumentCatalogue& catalogue, const MessageSink& message);

/**
 * A catalogue that knows no product (each one read is reported deleted) and
 * keeps an IES registry of its own: for reading documents where no catalogue
 * is loaded, such as tools and the readers' fuzzing.
 */
class BareDocumentCatalogue final : public DocumentCatalogue {
public:
    void findHinbanRow(hinbanData& product) override { product.dbIndex = -3; }
    bool setSpecData(hinbanData&) override { return false; }
    bool setIesData(hinbanData& product) override;
    /** Registers any text under a name not taken yet. */
    bool addIesData(const QString& name, const QStringList& lines) override;
    std::vector<std::pair<QString, QStringList>> iesEntries() const override { return entries_; }
    void clearIesData() override { entries_.clear(); }

private:
    std::vector<std::pair<QString, QStringList>> entries_;
};

/** The result of opening a file by its extension. */
struct OpenResult {
    bool ok = false;
    bool cancelled = false; ///< the progress stopped the read

    SheetDocument document;
    /**
     * The path the opened sheet is saved to: the document itself, or for an
     * old sheet the same name with ".kvsd" (the default name of a new sheet
     * when a document of that name exists already).
     */
    QString documentPath;
};

/**
 * Opens a document or an old sheet by its extension and runs the product
 * check on the result. The file is checked first; only a file that passes
 * runs @p beforeRead (the sheet empties its IES registry and list there) and
 * is read. On failure nothing is registered and there is one message: why
 * the file could not be read (missing, a folder, no right to read it, no
 * regular file, beyond kDocumentReadLimit), that its rows are more than the
 * grid shows, or else "kalvistaファイルでないか、ファイルが壊れています".
 */
OpenResult openSheetFile(const QString& path, DocumentCatalogue& catalogue, const MessageSink& message,
    const std::function<void()>& beforeRead = {}, const LoadProgress& progress = {});

} // namespace kv
