// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion of the previous version's comma-separated sheets.
#include "sheet/document/oldSheetImport.h"

#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"

#include <QFileInfo>

namespace kv {

namespace {

// Field numbers of a row line, counted from 1 as the old program wrote them.
constexpr qsizetype fieldKind = 29;
constexpr qsizetype lastRoomField = 29;
constexpr qsizetype lastKiguField = 33;

// Returns the field with the given 1-based number, or an empty string when there is no such field:
// at(f, 5) is f[4], and at(f, 40) on 33 fields is "".
QString at(const QStringList& fields, qsizetype number)
{
    return number >= 1 && number <= fields.size() ? fields.at(number - 1) : QString();
}

} // namespace

bool isOldSheetText(const QStringList& lines)
{
    return isOldSheetText(LineSource(lines));
}

bool isOldSheetText(const LineSource& source)
{
    // Only the first line is searched, and the marker may stand anywhere in it.
    return source.line(0).contains(QString::fromUtf16(kOldSheetMarker), Qt::CaseSensitive);
}

QString oldSheetDocumentPath(const QString& path)
{
    // Only an ending in lower-case ".csv" is replaced, so "a/b.csv" becomes "a/b.kvsd" while
    // "a/b.CSV" comes back unchanged.
    if (!path.endsWith(u".csv"))
        return path;
    return path.left(path.size() - 4) + QStringLiteral(".kvsd");
}

LoadResult importOldSheet(const QStringList& lines, DocumentCatalogue& catalogue, const MessageSink& message)
{
    return importOldSheet(LineSource(lines), catalogue, message);
}

LoadResult importOldSheet(const LineSource& source, DocumentCatalogue& catalogue, const MessageSink& message,
    const LoadProgress& progress, const std::function<void()>& beforeRead)
{
    LoadResult result;
    if (!isOldSheetText(source))
        return result;
    // The row limit is checked before beforeRead and the conversion notice, so a refused sheet
    // leaves the caller's state as it was and shows only the refusal.
    const QString tooMany = sheetRowsRefusal(source, SheetFileKind::OldSheet);
    if (!tooMany.isEmpty()) {
        if (message)
            message(tooMany);
        return result;
    }
    if (beforeRead)
        beforeRead();
    if (message)
        message(QStringLiteral("このファイルは旧式です。\r\n新バージョンに変換します"));

    SheetDocument& doc = result.document;
    readHeaderTexts(source, doc);
    // The lines are counted in a first pass because both the sheet size and the progress steps
    // need the total before any row is read.
    qsizetype lineCount = 0;
    source.forEach([&lineCount](qsizetype, QStringView) {
        ++lineCount;
        return true;
    });
    // A row per line less four, the header row among them, and never more
    // than a sheet has: the rows end at its last data row.
    if (lineCount - 4 > kDefaultGridRows)
        doc.resize(static_cast<int>(std::min<qsizetype>(lineCount - 4, kMaxGridRows)));

    // With 300 lines the sheet grows to 296 rows, and with 20,000 lines it stops at kMaxGridRows;
    // with 100 lines the default 201 rows stay.
    ProgressSteps step(progress, lineCount);
    bool going = true;
    source.forEach([&](qsizetype i, QStringView line) {
        // Indexes 0 to 5 are the header lines, so index 6 is grid row 1 (6 - kOldSheetRowOffset).
        if (i < 6)
            return true;
        // A false step means the user cancelled, and the walk stops with the result marked
        // cancelled.
        if (!step(i)) {
            going = false;
            return false;
        }
        const int row = static_cast<int>(i - kOldSheetRowOffset);
        // Lines past the sheet's last row end the walk without counting as a cancel, so the rows
        // read so far stand.
        if (row >= doc.rowCount())
            return false;
        const QStringList f = splitCommaText(line, lastKiguField);
        if (f.size() < lastRoomField)
            return true;
        const QString kind = at(f, fieldKind);
        luxData& target = doc.rows[static_cast<size_t>(row)];
        if (kind == u"-1") {
            roomData room;
            room.floor = at(f, 2);
            room.roomName = at(f, 3);
            room.width = parseRealDef(at(f, 9), 0);
            room.depth = parseRealDef(at(f, 10), 0);
            room.height = parseRealDef(at(f, 12), 0);
            room.workPlane = parseRealDef(at(f, 13), 0);
            room.condition = parseIntDef(at(f, 17), 0);
            // A surroundings code outside 0 to 3, such as 7, becomes 1; text that does not parse
            // gives 0 and is kept.
            if (room.condition < 0 || room.condition > 3)
                room.condition = 1;
            room.ceilingReflectance = parseIntDef(at(f, 18), 0);
            room.wallReflectance = parseIntDef(at(f, 19), 0);
            room.floorReflectance = parseIntDef(at(f, 20), 0);
            room.registered = 1;
            target.setRoom(room);
        } else if (parseIntDef(kind, 0) > 0) {
            if (f.size() < lastKiguField)
                return true;
            hinbanData p;
            p.resetProduct();
            p.hinban = at(f, 5);
            p.lampCode = at(f, 31);
            p.haikouCode = at(f, 32);
            p.kigou = at(f, 4);
            catalogue.findHinbanRow(p);
            // A product the catalogue has shows and saves what the selection
            // window gives it: its lamp's name and its power as shown there.
            if (p.dbIndex >= 0) {
                if (!p.lampNameJp.isEmpty())
                    p.lampName = p.lampNameJp;
                // The power is formatted with the mask "0.0#" and parsed back, so it keeps only
                // the decimals that mask shows.
                p.inputWatts = parseRealDef(formatFloat(QStringLiteral("0.0#"), p.getPowerWatts()), 0);
            }
            p.hangDown = parseRealDef(at(f, 14), 0);
            p.lightSourceHeight = parseRealDef(at(f, 15), 0);
            p.targetLux = parseIntDef(at(f, 8), 0);
            p.daisuuOverride = parseIntDef(at(f, 26), 0);
            // Both the parsed count and the raw text are kept; empty text gives the count 0.
            p.daisuuOverrideText = at(f, 26);
            p.teika = parseIntDef(at(f, 33), 0);
            target.setHinban(p);
        }
        return true;
    });
    // A walk stopped at the sheet's end is still a success; only a cancel makes ok false.
    result.cancelled = !going;
    result.ok = going;
    return result;
}

} // namespace kv
