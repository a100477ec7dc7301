// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet's document file (.kvsd): writer, reader, record lines, IES
// blocks, the product check and opening by extension.
#include "sheet/document/documentFile.h"

#include "core/photometry.h"
#include "core/tau2012.h"
#include "platform/core/codepage.h"
#include "platform/core/fileSave.h"
#include "platform/core/numbers.h"
#include "sheet/document/oldSheetImport.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace kv {

namespace {

const QString blankMark = QStringLiteral("/s/");

QString withBlankMarks(const QString& text)
{
    return TfmTau2012::replaceAll(text, QStringLiteral(" "), blankMark);
}

QString withoutStars(const QString& text)
{
    return TfmTau2012::replaceAll(text, QStringLiteral("*"), QString());
}

void sanitizeInPlace(QString& text)
{
    text = sanitizeFieldText(text);
}

/** A header text kept on its own line: line breaks and other control characters become blanks. */
QString oneLine(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return out;
}

void say(const MessageSink& message, const QString& text)
{
    if (message)
        message(text);
}

/**
 * Takes the spec table's list price, sizes and name for a product it holds,
 * but never its empty name over one the product has, and never its name over
 * one the document holds: that is what the planner last saw or typed in the
 * entry editor, and the file is the only place that keeps it.
 */
void updateSpecData(DocumentCatalogue& catalogue, hinbanData& p)
{
    const QString name = p.name;
    if (catalogue.setSpecData(p) && !name.isEmpty())
        p.name = name;
}

} // namespace

// --- SheetSource and SheetDocument --------------------------------------------------------------------------------

SheetDocument::SheetDocument()
{
    resize(kDefaultGridRows);
}

void SheetDocument::resize(int count)
{
    rows.resize(static_cast<size_t>(std::max(count, 1)));
    if (!cells.empty())
        cells.resize(rows.size());
}

void SheetDocument::setCell(int column, int row, const QString& text)
{
    if (column < 0 || column >= kSheetColumns || row < 0 || row >= rowCount())
        return;
    if (cells.size() < rows.size())
        cells.resize(rows.size());
    cells[static_cast<size_t>(row)][static_cast<size_t>(column)] = text;
}

QString SheetDocument::cellText(int column, int row) const
{
    if (column < 0 || column >= kSheetColumns || row < 0 || static_cast<size_t>(row) >= cells.size())
        return {};
    return cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// --- Field text ---------------------------------------------------------------------------------------------------

namespace {

/**
 * A field as the blank protection leaves it: its blanks written as "/s/",
 * then every "/s/" of that, left to right, read as a blank. That is the field
 * itself unless it holds a "/": "/s " comes back as " s/". Runs through the
 * field once, without building the marked text.
 */
QString afterBlankMarks(const QString& field)
{
    if (!field.contains(u'/'))
        return field;
    QString out;
    out.reserve(field.size());
    int held = 0; // how much of "/s/" the last characters began: 0 nothing, 1 "/", 2 "/s"
    const auto take = [&out, &held](QChar c) {
        if (held == 2) {
            held = 0;
            if (c == u'/') {
                out += u' ';
                return;
            }
            out += QLatin1String("/s");
        } else if (held == 1) {
            if (c == u's') {
                held = 2;
                return;
            }
            out += u'/';
            held = 0;
        }
        if (c == u'/')
            held = 1;
        else
            out += c;
    };
    for (const QChar c : field) {
        if (c == u' ') {
            take(u'/');
            take(u's');
            take(u'/');
        } else {
            take(c);
        }
    }
    if (held >= 1)
        out += u'/';
    if (held == 2)
        out += u's';
    return out;
}

} // namespace

QStringList splitRecordFields(QStringView line, qsizetype maxFields)
{
    // "/s/" holds no separator, so splitting the marked line gives the marked
    // fields of a split in which the blank separates nothing.
    QStringList fields = splitCommaText(line, maxFields, CommaBlanks::NotBlank);
    for (QString& f : fields)
        f = afterBlankMarks(f);
    return fields;
}

QString sanitizeFieldText(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c == u',')
            c = u'_';
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    }
    if (out.startsWith(u'"'))
        out[0] = QChar(0x201D);
    return out;
}

QString holdOutFieldBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u',' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            continue;
        if (c == u'"' && out.isEmpty())
            continue;
        out.append(c);
    }
    return out;
}

// --- Record lines -------------------------------------------------------------------------------------------------

QString makeRoomLineText(int lineType, roomData& room)
{
    sanitizeInPlace(room.floor);
    sanitizeInPlace(room.roomName);
    sanitizeInPlace(room.remarks);
    const QStringList f = {
        QString::number(lineType),
        withBlankMarks(room.floor),
        withBlankMarks(room.roomName),
        formatReal(room.width),
        formatReal(room.depth),
        formatReal(room.height),
        formatReal(room.workPlane),
        QString::number(room.ceilingReflectance),
        QString::number(room.wallReflectance),
        QString::number(room.floorReflectance),
        QString::number(room.condition),
        formatReal(room.ws),
        QString::number(room.spaceKind),
        QString::number(room.hours),
        formatReal(room.f),
        QString::number(room.fChoice),
        formatReal(room.q1),
        formatReal(room.q2),
        QString::number(room.q2Kind),
        room.remarks,
        QStringLiteral("1"),
    };
    return f.join(u',');
}

IesFileNames makeIesFileNames(const DocumentCatalogue& catalogue)
{
    IesFileNames names;
    QSet<QString> taken;
    for (const auto& entry : catalogue.iesEntries()) {
        const QString& name = entry.first;
        const QString key = name.toCaseFolded();
        if (names.contains(key))
            continue;
        // Compared as a reader will see it; written with its own characters,
        // so that the save still names those CP932 cannot hold.
        const QString written = sanitizeFieldText(name);
        const QString readBack = decodeCp932(encodeCp932(written)).toCaseFolded();
        QString suffix;
        for (int n = 2; taken.contains(readBack + suffix); ++n)
            suffix = u'[' + QString::number(n) + u']';
        taken.insert(readBack + suffix);
        names.insert(key, written + suffix);
    }
    return names;
}

QString makeHinbanRecordText(int lineType, hinbanData& product, const IesFileNames* iesNames)
{
    for (QString* text : { &product.hinban, &product.lampCode, &product.haikouCode, &product.kigou, &product.lampName,
             &product.remarks, &product.name, &product.daisuuOverrideText })
        sanitizeInPlace(*text);
    const QStringList f = {
        QString::number(lineType),
        // The marks go first: a quote behind a mark would open the field.
        sanitizeFieldText(withoutStars(product.hinban)),
        product.lampCode,
        product.haikouCode,
        // The record keeps the name it is registered under; the file's block
        // carries the same safe name (see writeIesBlocks).
        iesNames ? iesNames->value(product.iesName.toCaseFolded(), sanitizeFieldText(product.iesName))
                 : sanitizeFieldText(product.iesName),
        formatReal(product.inputWatts),
        formatReal(product.hangDown),
        formatReal(product.lightSourceHeight),
        QString::number(product.targetLux),
        product.daisuuOverrideText,
        QString::number(product.gridCount[0]),
        QString::number(product.gridCount[1]),
        product.kigou,
        product.lampName,
        formatReal(product.lumens),
        formatReal(product.lampFactor),
        QString::number(product.lampCount),
        QString::number(product.teika),
        product.remarks,
        product.name,
        formatReal(product.ownRitu),
        formatReal(product.ownHosyuritu),
        QStringLiteral("1"),
    };
    return f.join(u',');
}

bool parseRoomRecord(roomData& room, const QStringList& f)
{
    if (f.size() < 20)
        return false;
    roomData r;
    r.floor = f.at(1);
    r.roomName = f.at(2);
    r.width = realField(f, 3, 0);
    r.depth = realField(f, 4, 0);
    r.height = realField(f, 5, 0);
    r.workPlane = realField(f, 6, 0);
    r.ceilingReflectance = intField(f, 7, 0);
    r.wallReflectance = intField(f, 8, 0);
    r.floorReflectance = intField(f, 9, 0);
    r.condition = intField(f, 10, 0);
    if (r.condition < 0 || r.condition > 3)
        r.condition = 1;
    r.ws = realField(f, 11, 0);
    r.spaceKind = intField(f, 12, 0);
    r.hours = intField(f, 13, 0);
    r.f = realField(f, 14, 0);
    r.fChoice = intField(f, 15, 0);
    r.q1 = realField(f, 16, 0);
    r.q2 = realField(f, 17, 0);
    r.q2Kind = intField(f, 18, 0);
    r.remarks = f.at(19);
    if (f.size() < 21 && r.remarks == u"1")
        r.remarks.clear();
    r.registered = 1;
    room.copyRoom(r);
    return true;
}

bool parseHinbanRecord(
    hinbanData& p, const QStringList& f, DocumentCatalogue& catalogue, const MessageSink& message, IesNamesTold* told)
{
    p.resetProduct();
    if (f.size() < kMinHinbanRecordFields)
        return false;
    p.hinban = f.at(1);
    p.lampCode = f.at(2);
    p.haikouCode = f.at(3);
    p.cleanNames();
    catalogue.findHinbanRow(p);

    p.iesName = f.at(4);
    p.inputWatts = realField(f, 5, 0);
    p.hangDown = realField(f, 6, 0);
    p.lightSourceHeight = realField(f, 7, 0);
    p.targetLux = intField(f, 8, 0);
    p.daisuuOverride = intField(f, 9, 0);
    p.daisuuOverrideText = f.at(9);
    // Fields 11 and 12 (the layout grid) are not read: a loaded product lays out 1 x 1.
    p.gridCount = { 1, 1 };
    p.kigou = f.at(12);
    p.lampName = f.at(13);
    p.lumens = realField(f, 14, 0);
    p.lampFactor = realField(f, 15, 0);
    p.lampCount = truncToInt(realField(f, 16, 0));
    if (f.size() > 17)
        p.teika = intField(f, 17, 0);
    if (f.size() > 18)
        p.remarks = f.at(18);
    if (f.size() > 19)
        p.name = f.at(19);
    if (f.size() > 20)
        p.ownRitu = realField(f, 20, -1);
    if (f.size() > 21) {
        const double m = realField(f, 21, -1);
        if (m >= 0)
            p.ownHosyuritu = m;
    }

    if (p.name.isEmpty())
        updateSpecData(catalogue, p);
    bool compared = p.dbIndex >= 0; // the flux has a catalogue's or an IES text's to be compared with
    if (!p.iesName.isEmpty()) {
        p.sourcePage = 1;
        p.dbIndex = -1;
        compared = catalogue.setIesData(p);
        if (!compared && (!told || !told->contains(p.iesName.toCaseFolded()))) {
            say(message, p.iesName + QStringLiteral(" ies読みこみエラー"));
            if (told)
                told->insert(p.iesName.toCaseFolded());
        }
    }
    if (!compared)
        p.catalogueLumens = p.lumens;
    if (p.ownRitu > 0) {
        p.sourcePage = 4;
        p.catalogueLumens = p.lumens;
    }
    p.cleanNames();
    return true;
}

void writeIesBlocks(QStringList& lines, const DocumentCatalogue& catalogue, const IesFileNames& names)
{
    for (const auto& [name, text] : catalogue.iesEntries()) {
        lines.append(QString::fromUtf16(kIesBlockMarker));
        lines.append(names.value(name.toCaseFolded(), sanitizeFieldText(name)));
        lines.append(text);
    }
}

bool DocumentCatalogue::addIesText(const QString& name, const QString& text, QString& refusal)
{
    refusal = haikou::iesTextRefusal(text);
    return refusal.isEmpty() && addIesData(name, text.split(u'\n'));
}

void DocumentCatalogue::setIesAside()
{
    aside_ = iesEntries();
    clearIesData();
}

void DocumentCatalogue::restoreIesAside()
{
    clearIesData();
    for (const auto& [name, lines] : aside_)
        addIesData(name, lines);
    aside_.clear();
}

void DocumentCatalogue::dropIesAside()
{
    aside_.clear();
}

namespace {

bool isEndMarker(QStringView line)
{
    return line.compare(QStringView(kEndListMarker), Qt::CaseInsensitive) == 0;
}

/**
 * Registers the IES blocks of the lines after index @p k (the end marker):
 * each block's lines joined by LF, so that a block of many short lines costs
 * no string per line. @p step is told of every line it passes and stops the
 * reading when it returns false.
 */
template <typename Step>
bool readIesBlocksAfter(const LineSource& source, qsizetype k, DocumentCatalogue& catalogue, const MessageSink& message,
    IesNamesTold* told, Step&& step)
{
    const QStringView iesMarker(kIesBlockMarker);
    QString name;
    QString block;
    qsizetype blockLines = 0;
    bool nameNext = false;
    bool going = true;
    // A block that does not read to its end is not registered, and the
    // planner learns which and why. The writer ends every line: a last line
    // without its end was cut, maybe inside a number.
    const auto flush = [&](bool last) {
        QString refusal;
        if (blockLines > 0) {
            if (last && !source.endsWithLineEnd())
                refusal = QStringLiteral("最後の行が途中で切れています");
            else if (block.size() > kIesReadLimit)
                refusal = tooLargeReason(kIesReadLimit);
            else
                catalogue.addIesText(name, block, refusal);
        }
        if (!refusal.isEmpty()) {
            say(message, name + QStringLiteral(" ies読みこみエラー（") + refusal + u'）');
            if (told)
                told->insert(name.toCaseFolded());
        }
        block.clear();
        blockLines = 0;
    };
    source.forEach([&](qsizetype i, QStringView line) {
        if (i <= k)
            return true;
        if (!step(i)) {
            going = false;
            return false;
        }
        if (nameNext) {
            name = line.toString();
            nameNext = false;
            return true;
        }
        if (line == iesMarker) {
            flush(false);
            // A block opens with its text: a marker right after the name is
            // read as the next block's marker, not as text.
            nameNext = true;
            return true;
        }
        // A block longer than an IES file may be is refused: its text is not kept.
        if (block.size() <= kIesReadLimit) {
            if (blockLines > 0)
                block += u'\n';
            block += line;
        }
        ++blockLines;
        return true;
    });
    if (!going)
        return false;
    // A marker without a name ends the blocks.
    if (!nameNext)
        flush(true);
    return true;
}

/** The line type of a record line (its first field), -1 when it is not a number. */
int recordLineType(QStringView line)
{
    // A line whose first field is blank is no record, however long it is:
    // it is not copied to learn that.
    const qsizetype comma = line.indexOf(u',');
    if ((comma < 0 ? line : line.left(comma)).trimmed().isEmpty())
        return -1;
    return intField(splitRecordFields(line, 1), 0, -1);
}

/** What the reader learns of a document before it reads a row: where the rows end and how many there are. */
struct DocumentShape {
    qsizetype endMarker = -1; ///< index of the end marker line, -1 without one
    qsizetype lines = 0; ///< lines of the whole text
    qsizetype rows = 0; ///< grid rows the row lines reach (type 11 joins the row before)
};

/**
 * The shape of a document. It stops as soon as the rows are more than the
 * grid shows: such a document is refused, and its other lines tell nothing.
 */
DocumentShape documentShape(const LineSource& source)
{
    DocumentShape shape;
    source.forEach([&shape](qsizetype i, QStringView line) {
        ++shape.lines;
        if (i >= 4 && shape.endMarker < 0) {
            if (isEndMarker(line))
                shape.endMarker = i;
            else if (recordLineType(line) != 11)
                ++shape.rows;
        }
        return shape.rows <= kMaxSheetRows;
    });
    return shape;
}

QString tooManyRowsToOpen()
{
    return tooManyRowsMessage(QStringLiteral("開けません"));
}

} // namespace

ProgressSteps::ProgressSteps(const LoadProgress& progress, qint64 total)
    : progress_(progress)
    , total_(std::max<qint64>(total, 1))
{
    clock_.start();
}

bool ProgressSteps::operator()(qint64 done)
{
    if (!progress_ || ++count_ % 64 != 0 || clock_.elapsed() < 20)
        return true;
    clock_.restart();
    return progress_(std::min<qint64>(done, total_), total_);
}

void readIesBlocks(const LineSource& source, qsizetype endMarker, DocumentCatalogue& catalogue,
    const MessageSink& message, IesNamesTold* told)
{
    readIesBlocksAfter(source, endMarker, catalogue, message, told, [](qsizetype) { return true; });
}

// --- The sheet ----------------------------------------------------------------------------------------------------

int countUsedRows(const SheetSource& sheet)
{
    return countUsedRows(sheet.rowCount(), [&sheet](int r) { return sheet.rowRecord(r).getKind(); });
}

int effectiveCount(const SheetSource& sheet, int row)
{
    return effectiveCount(
        sheet.cellText(SheetColumns::ColDaisuuOverride, row), sheet.cellText(SheetColumns::ColDaisuu, row));
}

void readKiguCells(const SheetSource& sheet, int row, hinbanData& product)
{
    product.hangDown = parseRealDef(sheet.cellText(SheetColumns::ColHangDown, row), 0);
    product.lightSourceHeight = parseRealDef(sheet.cellText(SheetColumns::ColSourceHeight, row), -1);
    product.targetLux = truncToInt(parseRealDef(sheet.cellText(SheetColumns::ColTargetLux, row), 0));
    // The count the prints use is the effective one, as the recalculation keeps it.
    product.daisuuOverride = effectiveCount(sheet, row);
}

QStringList makeSheetFileLines(SheetSource& sheet, const DocumentCatalogue& catalogue)
{
    QStringList lines;
    const IesFileNames iesNames = makeIesFileNames(catalogue);
    const int n = countUsedRows(sheet);
    lines << QString::fromUtf16(kDocumentHeader) << oneLine(sheet.projectName()) << oneLine(sheet.personName())
          << oneLine(sheet.dateText());
    for (int r = 1; r < n; ++r) {
        luxData& row = sheet.rowRecord(r);
        const int kind = row.getKind();
        if (isRoomKind(kind))
            lines.append(makeRoomLineText(kind, *row.getRoom()));
        if (isKiguKind(kind)) {
            hinbanData& p = *row.getHinban();
            readKiguCells(sheet, r, p);
            p.daisuuOverrideText = sheet.cellText(SheetColumns::ColDaisuuOverride, r);
            lines.append(makeHinbanRecordText(kind == SheetColumns::RowRoomKigu ? 11 : 1, p, &iesNames));
        }
        if (kind == SheetColumns::RowEmpty)
            lines.append(QStringLiteral("-1"));
    }
    lines.append(QString::fromUtf16(kEndListMarker));
    writeIesBlocks(lines, catalogue, iesNames);
    return lines;
}

SaveResult saveSheetFile(const QString& path, SheetSource& sheet, const DocumentCatalogue& catalogue)
{
    return saveLines(path, makeSheetFileLines(sheet, catalogue), kDocumentReadLimit);
}

bool isSheetFileText(const QStringList& lines)
{
    return isSheetFileText(LineSource(lines));
}

void readHeaderTexts(const LineSource& source, SheetDocument& doc)
{
    source.forEach([&doc](qsizetype i, QStringView line) {
        if (i == 1)
            doc.kenmei = line.toString();
        else if (i == 2)
            doc.tantou = line.toString();
        else if (i == 3)
            doc.date = line.toString();
        return i < 3;
    });
}

bool isSheetFileText(const LineSource& source)
{
    return source.line(0).contains(QString::fromUtf16(kDocumentHeader), Qt::CaseSensitive);
}

QString sheetRowsRefusal(const LineSource& source, SheetFileKind kind)
{
    // The data rows a document's lines reach, or an old sheet's: its six
    // header lines come first, and the line at index i is row i - 5.
    qsizetype rows = 0;
    if (kind == SheetFileKind::Document) {
        rows = documentShape(source).rows;
    } else {
        source.forEach([&rows](qsizetype i, QStringView) {
            rows = std::max<qsizetype>(i - kOldSheetRowOffset, 0);
            return rows <= kMaxSheetRows;
        });
    }
    return rows > kMaxSheetRows ? tooManyRowsToOpen() : QString();
}

LoadResult readSheetFileLines(const QStringList& lines, DocumentCatalogue& catalogue, const MessageSink& message)
{
    return readSheetFile(LineSource(lines), catalogue, message);
}

LoadResult readSheetFile(const LineSource& source, DocumentCatalogue& catalogue, const MessageSink& message,
    const LoadProgress& progress, const std::function<void()>& beforeRead)
{
    LoadResult result;
    if (!isSheetFileText(source))
        return result;
    // The end marker is looked for below the header texts, so a project
    // named like it cannot cut the document short.
    const DocumentShape shape = documentShape(source);
    if (shape.rows > kMaxSheetRows) {
        say(message, tooManyRowsToOpen());
        return result;
    }
    if (beforeRead)
        beforeRead();
    SheetDocument& doc = result.document;
    readHeaderTexts(source, doc);
    // One grid row per row line (a type-11 line too) below the header row,
    // never fewer than a new sheet's rows nor more than a sheet may have.
    const qsizetype k = shape.endMarker >= 0 ? shape.endMarker : shape.lines;
    doc.resize(static_cast<int>(std::clamp<qsizetype>(k - 3, kDefaultGridRows, kMaxGridRows)));

    ProgressSteps step(progress, shape.lines);
    IesNamesTold told;
    if (shape.endMarker >= 0 && !readIesBlocksAfter(source, k, catalogue, message, &told, step)) {
        result.cancelled = true;
        return result;
    }

    int row = 0;
    bool going = true;
    source.forEach([&](qsizetype i, QStringView line) {
        if (i < 4)
            return true;
        if (i >= k)
            return false;
        if (!step(shape.lines - k + i)) {
            going = false;
            return false;
        }
        // Only the lines of a room or a luminaire are split into their fields.
        const int type = recordLineType(line);
        if (type != 11)
            ++row;
        const bool record = type == 0 || type == 1 || type == 10 || type == 11;
        const QStringList fields = record ? splitRecordFields(line, kRecordLineFields) : QStringList();
        luxData& target = doc.rows[static_cast<size_t>(row)];
        if (type == 0 || type == 10) {
            roomData room;
            if (parseRoomRecord(room, fields))
                target.setRoom(room);
        } else if (type == 1 || type == 11) {
            hinbanData product;
            if (parseHinbanRecord(product, fields, catalogue, message, &told))
                target.setHinban(product);
        }
        return true;
    });
    if (!going) {
        result.cancelled = true;
        return result;
    }
    // The writer always ends the rows with the marker: without it the file
    // was cut short, and the planner is told before a save makes that final.
    if (shape.endMarker < 0)
        say(message, QString::fromUtf16(kEndedEarlyMessage));
    result.ok = true;
    return result;
}

LoadResult loadSheetFile(const QString& path, DocumentCatalogue& catalogue, const MessageSink& message)
{
    QString text;
    if (loadText(path, text, kDocumentReadLimit) != ReadStatus::Ok)
        return {};
    return readSheetFile(LineSource(text), catalogue, message);
}

void checkHinbanUpdates(SheetSource& sheet, DocumentCatalogue& catalogue, const MessageSink& message)
{
    const int n = countUsedRows(sheet);
    if (n <= 1)
        return;
    std::vector<bool> done(static_cast<size_t>(n), false);
    // The luminaire-only rows by their current product number, in row order,
    // so a row finds the later rows of its product without a look at every row.
    QHash<QString, std::vector<int>> laterRows;
    for (int r = 1; r < n; ++r) {
        const luxData& row = sheet.rowRecord(r);
        if (row.getKind() == SheetColumns::RowKigu)
            laterRows[row.getHinban()->hinban].push_back(r);
    }
    bool anyInvalid = false;
    for (int r = 1; r < n; ++r) {
        if (done[static_cast<size_t>(r)])
            continue;
        luxData& row = sheet.rowRecord(r);
        if (!row.hasKigu()) {
            done[static_cast<size_t>(r)] = true;
            continue;
        }
        hinbanData& p = *row.getHinban();
        const int oldPrice = p.teika;
        updateSpecData(catalogue, p);

        const bool invalid = p.ownRitu == -1 && (!p.hasPhotometry() || p.dbIndex < -1);
        if (invalid) {
            anyInvalid = true;
            const QString head = QString::number(r) + QStringLiteral("  ") + p.hinban;
            if (p.dbIndex == -2)
                say(message, head + QStringLiteral("のデーターは\r\n変更されました。\r\n再設定してください"));
            else if (p.dbIndex == -3)
                say(message, head + QStringLiteral("のデーターは\r\n削除されました。\r\n再設定してください"));
        }
        const bool priceChanged = p.teika != oldPrice && p.teika > 0;
        if (priceChanged)
            say(message,
                p.hinban + QStringLiteral("の価格が更新されています\r\n") + QString::number(p.teika)
                    + QStringLiteral("<--") + QString::number(oldPrice));
        if (invalid || priceChanged) {
            std::vector<int> same = laterRows.take(p.hinban);
            std::vector<int> kept; // rows below this one keep the number
            for (int r2 : same) {
                if (r2 <= r)
                    continue; // never looked at again
                luxData& other = sheet.rowRecord(r2);
                done[static_cast<size_t>(r2)] = true;
                if (priceChanged)
                    other.getHinban()->teika = p.teika;
                if (invalid)
                    other.getHinban()->hinban = QStringLiteral("*") + p.hinban;
                else
                    kept.push_back(r2);
            }
            if (invalid) {
                // The marked rows now go by the marked number, after any row
                // that had that number already.
                std::vector<int>& marked = laterRows[QStringLiteral("*") + p.hinban];
                std::vector<int> merged;
                std::merge(marked.begin(), marked.end(), same.begin(), same.end(), std::back_inserter(merged));
                std::erase_if(merged, [r](int x) { return x <= r; });
                marked = std::move(merged);
            } else if (!kept.empty()) {
                laterRows.emplace(p.hinban, std::move(kept));
            }
        }
        if (invalid)
            p.hinban = QStringLiteral("*") + p.hinban;
    }
    if (anyInvalid)
        say(message, QStringLiteral("型版の前に*マークがついているものは\r\n再登録をしてください）"));
}

SheetFileKind sheetFileKind(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : fileName.mid(dot);
    if (ext == u".kvsd")
        return SheetFileKind::Document;
    if (ext == u".csv")
        return SheetFileKind::OldSheet;
    return SheetFileKind::None;
}

bool probeSheetFile(const QString& path)
{
    const SheetFileKind kind = sheetFileKind(path);
    if (kind == SheetFileKind::None)
        return false;
    QString text;
    if (loadText(path, text, kDocumentReadLimit) != ReadStatus::Ok)
        return false;
    const LineSource source(text);
    return kind == SheetFileKind::Document ? isSheetFileText(source) : isOldSheetText(source);
}

LoadResult readSheetText(
    const QStringList& lines, SheetFileKind kind, DocumentCatalogue& catalogue, const MessageSink& message)
{
    LoadResult loaded;
    if (kind == SheetFileKind::Document)
        loaded = readSheetFileLines(lines, catalogue, message);
    else if (kind == SheetFileKind::OldSheet)
        loaded = importOldSheet(lines, catalogue, message);
    if (!loaded.ok)
        say(message, QString::fromUtf16(kNotDocumentMessage));
    return loaded;
}

bool BareDocumentCatalogue::setIesData(hinbanData& product)
{
    for (const auto& [name, lines] : entries_) {
        if (name == product.iesName) {
            product.iesLines = lines;
            return true;
        }
    }
    return false;
}

bool BareDocumentCatalogue::addIesData(const QString& name, const QStringList& lines)
{
    for (const auto& entry : entries_)
        if (entry.first == name)
            return false;
    entries_.emplace_back(name, lines);
    return true;
}

OpenResult openSheetFile(const QString& path, DocumentCatalogue& catalogue, const MessageSink& message,
    const std::function<void()>& beforeRead, const LoadProgress& progress)
{
    OpenResult result;
    const SheetFileKind kind = sheetFileKind(path);
    QString text;
    const ReadStatus read = kind != SheetFileKind::None ? loadText(path, text, kDocumentReadLimit)
        : openProblemMessage(path).isEmpty()            ? ReadStatus::Ok
                                                        : ReadStatus::CannotOpen;
    if (read != ReadStatus::Ok) {
        // A file that is missing, a folder, not ours to read, no regular file
        // or beyond the size of any document is reported as such.
        const QString problem = readFailureMessage(path, read, kDocumentReadLimit);
        say(message, problem.isEmpty() ? QString::fromUtf16(kNotDocumentMessage) : problem);
        return result;
    }
    const LineSource source(text);
    if (kind == SheetFileKind::None
        || !(kind == SheetFileKind::Document ? isSheetFileText(source) : isOldSheetText(source))) {
        say(message, QString::fromUtf16(kNotDocumentMessage));
        return result;
    }
    // Rows the grid cannot show are refused, with their own message, before
    // anything is registered and before the document before is let go.
    LoadResult loaded = kind == SheetFileKind::Document
        ? readSheetFile(source, catalogue, message, progress, beforeRead)
        : importOldSheet(source, catalogue, message, progress, beforeRead);
    if (!loaded.ok) {
        result.cancelled = loaded.cancelled;
        return result;
    }
    result.ok = true;
    result.document = std::move(loaded.document);
    result.documentPath = path;
    if (kind == SheetFileKind::OldSheet) {
        // A converted sheet is saved beside the old file; when a document of
        // that name is there already it stays untitled, so saving asks for a
        // name instead of replacing that document.
        result.documentPath = oldSheetDocumentPath(path);
        if (QFileInfo::exists(result.documentPath))
            result.documentPath = QString::fromUtf16(kDefaultDocumentPath);
    }
    checkHinbanUpdates(result.document, catalogue, message);
    return result;
}

} // namespace kv
