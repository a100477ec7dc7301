// SPDX-License-Identifier: GPL-3.0-or-later
// The estimate and spreadsheet exports of the sheet.
#include "sheet/document/csvExport.h"

#include "core/tau2012.h"

namespace kv {

namespace {

// Commas are dropped rather than quoted, since each export line joins its cells with bare commas.
QString withoutCommas(const QString& text)
{
    return TfmTau2012::replaceAll(text, QStringLiteral(","), QString());
}

} // namespace

QString csvExportFilter(CsvExportKind kind)
{
    return kind == CsvExportKind::Estimate ? QStringLiteral("csvファイル　(*.csv)")
                                           : QStringLiteral("エクセル用csvﾌｧｲﾙ  (*.csv)");
}

QString proposeCsvExportName(CsvExportKind kind, const QString& documentPath)
{
    const bool estimate = kind == CsvExportKind::Estimate;
    // A document that still has the default path gets a fixed name with ".csv". Any other path
    // gets its base name plus a suffix, and csvExportPath adds the extension.
    if (documentPath == QString::fromUtf16(kDefaultDocumentPath))
        return estimate ? QStringLiteral("VESK見積.csv") : QStringLiteral("VESKエクセル.csv");
    return TfmTau2012::getBaseName(documentPath) + (estimate ? QStringLiteral("_見積") : QStringLiteral("_エクセル"));
}

QString csvExportPath(const QString& chosen)
{
    // The last separator of either kind, or -1 when there is none. Then the folder is empty and
    // the name is the whole text. For example "C:\\out\\plan.csv.csv" gives the folder
    // "C:\\out\\", the name "plan" and "C:\\out\\plan.csv".
    const qsizetype slash = std::max(chosen.lastIndexOf(u'/'), chosen.lastIndexOf(u'\\'));
    const QString folder = chosen.left(slash + 1);
    const QString name = TfmTau2012::replaceAll(chosen.mid(slash + 1), QStringLiteral(".csv"), QString());
    return folder + name + QStringLiteral(".csv");
}

QStringList makeEstimateLines(const SheetSource& sheet)
{
    QStringList lines;
    const int n = countUsedRows(sheet);
    // Row 0 is the header row and is skipped.
    for (int r = 1; r < n; ++r) {
        if (!isKiguKind(sheet.rowRecord(r).getKind()))
            continue;
        lines.append(withoutCommas(sheet.cellText(SheetColumns::ColKigou, r)) + u','
            + withoutCommas(sheet.cellText(SheetColumns::ColHinban, r)) + u','
            + QString::number(effectiveCount(sheet, r)));
    }
    return lines;
}

QStringList makeSpreadsheetLines(const SheetSource& sheet)
{
    QStringList lines;
    // Each header text follows an empty first cell, so it lands in the second column.
    lines << QStringLiteral(",") + QString::fromUtf16(kProgramTitle) << QStringLiteral(",") + sheet.projectName()
          << QStringLiteral(",") + sheet.personName() << QStringLiteral(",") + sheet.dateText();
    QString captions;
    // Slashes are removed from the captions, and every cell, the last one too, is followed by a
    // comma.
    for (int c = 0; c < kSheetColumns; ++c)
        captions += TfmTau2012::replaceAll(columnCaption(c), QStringLiteral("/"), QString()) + u',';
    lines.append(captions);
    const int n = countUsedRows(sheet);
    for (int r = 1; r < n; ++r) {
        QString line;
        for (int c = 0; c < kSheetColumns; ++c)
            line += withoutCommas(sheet.cellText(c, r)) + u',';
        lines.append(line);
    }
    return lines;
}

SaveResult saveCsvExport(CsvExportKind kind, const QString& path, const SheetSource& sheet)
{
    return saveLines(path, kind == CsvExportKind::Estimate ? makeEstimateLines(sheet) : makeSpreadsheetLines(sheet));
}

} // namespace kv
