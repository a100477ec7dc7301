// SPDX-License-Identifier: GPL-3.0-or-later
// The two comma-separated exports of the sheet: the estimate file (symbol,
// luminaire model, count) and the spreadsheet file (the whole visible sheet).
#pragma once

#include "sheet/document/documentFile.h"

#include <QString>
#include <QStringList>

namespace kv {

/** Which export: the estimate file or the spreadsheet file. */
enum class CsvExportKind { Estimate, Spreadsheet };

/** The save dialog's filter of an export. */
QString csvExportFilter(CsvExportKind kind);

/**
 * The file name the save dialog proposes: the document's base name with
 * "_見積" or "_エクセル", or "VESK見積.csv" / "VESKエクセル.csv" while the
 * document still has the default path.
 */
QString proposeCsvExportName(CsvExportKind kind, const QString& documentPath);

/**
 * The path an export is written to: the chosen name with every ".csv" of the
 * file name removed, then ".csv" (the folder is left as chosen).
 */
QString csvExportPath(const QString& chosen);

/** One line "symbol,model,count" per luminaire row; commas in the cells are dropped. */
QStringList makeEstimateLines(const SheetSource& sheet);

/** The four text lines, the caption line and one line of all cells per used row, each cell followed by ",". */
QStringList makeSpreadsheetLines(const SheetSource& sheet);

/** Builds the export's lines and writes them (CP932, CR LF). */
SaveResult saveCsvExport(CsvExportKind kind, const QString& path, const SheetSource& sheet);

} // namespace kv
