// SPDX-License-Identifier: GPL-3.0-or-later
// The luminaire list file.
#include "sheet/document/listFile.h"

#include "platform/core/fileSave.h"

#include <QFileInfo>

#include <algorithm>

namespace kv {

QStringList makeListFileLines(std::vector<hinbanData>& entries, const DocumentCatalogue& catalogue)
{
    QStringList lines;
    const IesFileNames iesNames = makeIesFileNames(catalogue);
    for (hinbanData& entry : entries)
        lines.append(makeHinbanRecordText(1, entry, &iesNames));
    lines.append(QString::fromUtf16(kEndListMarker));
    writeIesBlocks(lines, catalogue, iesNames);
    return lines;
}

SaveResult saveListFile(const QString& path, std::vector<hinbanData>& entries, const DocumentCatalogue& catalogue)
{
    return saveLines(path, makeListFileLines(entries, catalogue), kDocumentReadLimit);
}

ListLoadResult readListFileLines(const QStringList& lines, DocumentCatalogue& catalogue, const MessageSink& message)
{
    return readListFile(LineSource(lines), catalogue, message);
}

ListLoadResult readListFile(const LineSource& source, DocumentCatalogue& catalogue, const MessageSink& message)
{
    // The writer always ends the entries with "---END LIST---": without it
    // the file was cut short, and its last line may be cut inside. The lines
    // are read one by one, so that memory follows the entries kept.
    const QStringView marker(kEndListMarker);
    qsizetype k = -1;
    source.forEach([&](qsizetype i, QStringView line) {
        if (line.compare(marker, Qt::CaseInsensitive) == 0)
            k = i;
        return k < 0;
    });
    const bool endedEarly = k < 0;
    // Every entry line is checked before anything is registered. A cut line
    // after whole entries is where the file ends; a short line followed by
    // another entry line is no entry, and the text no list.
    std::vector<QStringList> records;
    bool cutLine = false;
    bool refused = false;
    source.forEach([&](qsizetype i, QStringView line) {
        if (!endedEarly && i >= k)
            return false;
        if (line.trimmed().isEmpty())
            return true;
        QStringList fields = splitRecordFields(line, kRecordLineFields);
        if (cutLine || fields.size() < kMinHinbanRecordFields) {
            refused = cutLine || !endedEarly || records.empty();
            cutLine = true;
            return !refused;
        }
        records.push_back(std::move(fields));
        return true;
    });
    if (refused)
        return {};
    IesNamesTold told;
    if (!endedEarly)
        readIesBlocks(source, k, catalogue, message, &told);
    ListLoadResult result;
    result.ok = true;
    for (const QStringList& fields : records) {
        hinbanData entry;
        parseHinbanRecord(entry, fields, catalogue, message, &told);
        entry.listKeep = 1;
        result.entries.push_back(std::move(entry));
    }
    if (endedEarly && message)
        message(QString::fromUtf16(kEndedEarlyMessage));
    return result;
}

bool isListFilePath(const QString& path)
{
    return path.endsWith(QString::fromUtf16(kListFileExtension), Qt::CaseSensitive);
}

ListLoadResult loadListFile(const QString& path, DocumentCatalogue& catalogue, const MessageSink& message)
{
    const auto refuse = [&] {
        if (message)
            message(path + QString::fromUtf16(kNotListFileMessage));
        return ListLoadResult {};
    };
    if (!isListFilePath(path))
        return refuse();
    QString text;
    const ReadStatus read = loadText(path, text, kDocumentReadLimit);
    if (read != ReadStatus::Ok) {
        // A file that is missing, a folder, not ours to read, no regular file
        // or too large is reported as such.
        const QString problem = readFailureMessage(path, read, kDocumentReadLimit);
        if (problem.isEmpty())
            return refuse();
        if (message)
            message(problem);
        return {};
    }
    ListLoadResult result = readListFile(LineSource(text), catalogue, message);
    if (!result.ok)
        return refuse();
    return result;
}

QString proposeListName(const QString& listPath, bool alwaysAppend)
{
    const QFileInfo info(listPath);
    QString base = info.fileName();
    const QString suffix = info.suffix();
    if (!suffix.isEmpty())
        base.remove(u'.' + suffix);
    const QString mark = QString::fromUtf16(kListNameSuffix);
    if (alwaysAppend || !base.contains(mark))
        base += mark;
    return base;
}

} // namespace kv
