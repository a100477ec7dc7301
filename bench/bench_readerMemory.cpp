// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory and time of every reader that takes a file the planner
// chooses (document, list, old sheet, IES file, catalogue file) on the
// worst cases of their size limit: nothing but line feeds, one line of
// blanks, many short lines. Each read runs in a process of its own, so that
// its peak is its own; memory should follow what the reader keeps.
//
//   bench_readerMemory [MB]              the table (MB: the size of the
//                                        cases, 256 by default; an IES file
//                                        takes at most its own limit)
//   bench_readerMemory --read KIND FILE  reads FILE with one reader and
//                                        prints "peakMB seconds"
#include "core/iesData.h"
#include "platform/core/stringlist.h"
#include "platform/gui/application.h"
#include "sheet/document/documentFile.h"
#include "sheet/document/listFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

// The peak resident memory of this process, in MB.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

struct Reader {
    const char* kind;
    const char* caption;
    const char* extension;
    QByteArray head; ///< what makes the file one of its kind
    qint64 limit;
};

const Reader kReaders[] = {
    { "document", "document (.kvsd)", ".kvsd", "VESK kalvistaFile Ver 3.0\r\nBench\r\nBench\r\n2026/12/13\r\n",
        kv::kDocumentReadLimit },
    { "list", "list (.kvls)", ".kvls", "", kv::kDocumentReadLimit },
    { "old", "old sheet (.csv)", ".csv", "VESK-Lightig\r\nBench\r\nBench\r\n2026/12/13\r\n\r\n\r\n",
        kv::kDocumentReadLimit },
    { "ies", "IES file (.ies)", ".ies", "IESNA:LM-63-2002\r\n", kv::kIesReadLimit },
    { "catalogue", "catalogue file (.csv)", ".csv", "2026.1\r\n", kv::kDataReadLimit },
};

const char* const kCases[] = { "line feeds", "one line of blanks", "many short lines" };

QByteArray worstCase(const Reader& reader, int which, qint64 size)
{
    QByteArray bytes = reader.head;
    bytes.reserve(size);
    const qint64 left = size - bytes.size();
    if (which == 0) {
        bytes.append(left, '\n');
    } else if (which == 1) {
        bytes.append(left - 2, ' ');
        bytes += "\r\n";
    } else {
        while (bytes.size() + 3 <= size)
            bytes += "a\r\n";
    }
    return bytes;
}

// Reads @p path as @p kind once.
void readOnce(const QByteArray& kind, const QString& path)
{
    const kv::MessageSink quiet = [](const QString&) {};
    if (kind == "document" || kind == "old") {
        kv::BareDocumentCatalogue catalogue;
        kv::openSheetFile(path, catalogue, quiet);
    } else if (kind == "list") {
        kv::BareDocumentCatalogue catalogue;
        kv::loadListFile(path, catalogue, quiet);
    } else if (kind == "ies") {
        iesData ies;
        ies.loadIesFile(path);
    } else {
        // As the catalogue reads its tables: the lines with enough fields.
        kv::LineList lines;
        kv::loadLines(path, lines, [](QStringView line, qsizetype) { return line.count(u',') >= 6; });
    }
}

int table(const QString& program, qint64 megabytes)
{
    QTemporaryDir dir;
    std::printf("| reader | case | file MB | peak MB | seconds |\n|---|---|---|---|---|\n");
    for (const Reader& reader : kReaders) {
        for (int which = 0; which < 3; ++which) {
            const qint64 size = std::min<qint64>(megabytes * 1024 * 1024, reader.limit);
            const QString path = dir.filePath(QStringLiteral("case") + QString::fromLatin1(reader.extension));
            {
                const QByteArray bytes = worstCase(reader, which, size);
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                    return 1;
            }
            QProcess run;
            run.start(program, { QStringLiteral("--read"), QString::fromLatin1(reader.kind), path });
            run.waitForFinished(-1);
            const QByteArray answer = run.readAllStandardOutput().trimmed();
            const QList<QByteArray> figures = answer.split(' ');
            const bool ok = run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 && figures.size() == 2;
            std::printf("| %s | %s | %.0f | %s | %s |\n", reader.caption, kCases[which], double(size) / (1024 * 1024),
                ok ? figures[0].constData() : "failed", ok ? figures[1].constData() : "-");
            std::fflush(stdout);
            QFile::remove(path);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kv::TApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0) {
        QElapsedTimer clock;
        clock.start();
        readOnce(QByteArray(argv[2]), QString::fromLocal8Bit(argv[3]));
        std::printf("%.0f %.2f\n", peakMegabytes(), double(clock.elapsed()) / 1000);
        return 0;
    }
    return table(QCoreApplication::applicationFilePath(), argc > 1 ? std::atoll(argv[1]) : 256);
}
