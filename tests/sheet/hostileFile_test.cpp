// SPDX-License-Identifier: GPL-3.0-or-later
// Documents and old sheets with bytes no editor would write: they open or are
// refused, and reading them always ends.
#include "support/print_qstring.h"
#include "sheet/documentFakes.h"
#include "sheet/document/documentFile.h"
#include "sheet/document/listFile.h"
#include "sheet/document/oldSheetImport.h"
#include "core/iesData.h"
#include "platform/core/stringlist.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using kvtest::FakeCatalogue;

namespace {

// Opens the file in a child process stopped after a few seconds, so a reader
// that never ends fails the test instead of hanging the suite; the file is
// opened here again only when the child finished.
bool opensWithin(const QString& path)
{
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int parts = result->total_part_count();
    EXPECT_EXIT(
        {
            alarm(2);
            FakeCatalogue cat = FakeCatalogue::standard();
            (void)kv::openSheetFile(path, cat, {});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << path.toStdString() << " was not read to its end";
    return result->total_part_count() == parts;
}

// A file of @p size bytes that starts with @p head (the rest a hole, so
// that it takes no room on the disk).
bool writeSparse(const QString& path, const QByteArray& head, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(head) == head.size() && f.resize(size);
}

TEST(HostileFile, OnlyRegularFilesWithinTheirSizeAreRead)
{
    // A pipe would hold the reader until a writer comes, /dev/zero never
    // ends; a file beyond the size of its kind is refused before it is read.
    kvtest::WorkDir dir;
    for (const char* name : { "pipe.kvsd", "pipe.kvls", "pipe.ies" })
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(QString::fromLatin1(name))).constData(), 0600), 0) << name;
    for (const char* name : { "zero.kvsd", "zero.kvls", "zero.ies" })
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.file(QString::fromLatin1(name)))) << name;
    ASSERT_TRUE(
        writeSparse(dir.file(QStringLiteral("big.kvsd")), "VESK kalvistaFile Ver 3.0\r\n", kv::kDocumentReadLimit + 1));
    ASSERT_TRUE(writeSparse(dir.file(QStringLiteral("big.kvls")), "1,XL123\r\n", kv::kDocumentReadLimit + 1));
    ASSERT_TRUE(writeSparse(dir.file(QStringLiteral("big.ies")), "IESNA:LM-63-2002\r\n", kv::kIesReadLimit + 1));

    const QString notRegular = QStringLiteral("ファイルを開けませんでした（通常のファイルではありません）\r\n");
    const QString tooLarge = QStringLiteral("ファイルを開けませんでした（ファイルが大きすぎます。256MBまでです）\r\n");
    struct Case {
        const char* name;
        QString message;
    };
    const Case documents[] = {
        { "pipe.kvsd", notRegular + QStringLiteral("pipe.kvsd") },
        { "zero.kvsd", notRegular + QStringLiteral("zero.kvsd") },
        { "big.kvsd", tooLarge + QStringLiteral("big.kvsd") },
    };
    for (const Case& c : documents) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(opensWithin(path));
        QStringList messages;
        FakeCatalogue cat = FakeCatalogue::standard();
        EXPECT_FALSE(kv::openSheetFile(path, cat, [&](const QString& m) { messages.append(m); }).ok);
        EXPECT_EQ(messages, QStringList { c.message });
        EXPECT_FALSE(kv::probeSheetFile(path));
    }
    const Case lists[] = {
        { "pipe.kvls", notRegular + QStringLiteral("pipe.kvls") },
        { "zero.kvls", notRegular + QStringLiteral("zero.kvls") },
        { "big.kvls", tooLarge + QStringLiteral("big.kvls") },
    };
    for (const Case& c : lists) {
        SCOPED_TRACE(c.name);
        QStringList messages;
        FakeCatalogue cat = FakeCatalogue::standard();
        EXPECT_FALSE(kv::loadListFile(dir.file(QString::fromLatin1(c.name)), cat, [&](const QString& m) {
            messages.append(m);
        }).ok);
        EXPECT_EQ(messages, QStringList { c.message });
    }
    const Case ies[] = {
        { "pipe.ies", QStringLiteral("通常のファイルではありません") },
        { "zero.ies", QStringLiteral("通常のファイルではありません") },
        { "big.ies", QStringLiteral("ファイルが大きすぎます。4MBまでです") },
    };
    for (const Case& c : ies) {
        SCOPED_TRACE(c.name);
        iesData data;
        EXPECT_FALSE(data.loadIesFile(dir.file(QString::fromLatin1(c.name))));
        EXPECT_EQ(data.refusal, c.message);
    }
}

TEST(HostileFile, NulBytesInsideLinesAreFieldTextAndTheFileOpens)
{
    kvtest::WorkDir dir;
    const QByteArray nul(1, '\0');
    struct Case {
        const char* name;
        QByteArray bytes;
        int row; // the row whose luminaire must hold the NUL in its symbol
    };
    const Case cases[] = {
        { "nul.kvsd",
            QByteArray(
                "VESK kalvistaFile Ver 3.0\r\nP\r\nT\r\nD\r\n0,1F,R,10,8,2.7,0.8,70,50,10,1,55,0,3000,1,7,1,1,3,,1\r\n"
                "1,XL123,L1,DLN10,,40,0,1.9,500,,1,1,A")
                + nul + QByteArray("B,LED,4000,0.9,1,12000,,name,-1,-1,1\r\n---END LIST---\r\n"),
            2 },
        { "nul.csv",
            QByteArray("x VESK-Lightig kalvista\r\nP\r\nT\r\nD\r\nh1\r\nh2\r\n"
                       "1,,,A")
                + nul + QByteArray("B,XL123,,,500,,,,,,0.3,1.6,,,,,,,,,,,6,,,1,,L1,DLN10,11000\r\n"),
            1 },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(kvtest::writeBytes(c.name, c.bytes));
        ASSERT_TRUE(opensWithin(c.name));
        QStringList messages;
        FakeCatalogue cat = FakeCatalogue::standard();
        const kv::OpenResult opened = kv::openSheetFile(c.name, cat, [&](const QString& m) { messages.append(m); });
        ASSERT_TRUE(opened.ok) << c.name;
        const luxData& row = opened.document.rows[static_cast<size_t>(c.row)];
        ASSERT_TRUE(row.hasKigu()) << c.name;
        EXPECT_EQ(row.getHinban()->kigou, QStringLiteral("A") + QChar(u'\0') + u'B') << c.name;
        EXPECT_EQ(row.getHinban()->hinban, QStringLiteral("XL123")) << c.name;
        EXPECT_FALSE(messages.contains(QString::fromUtf16(kv::kNotDocumentMessage))) << c.name;
    }
}

TEST(HostileFile, ProductMarksFollowTheRowsAsTheyChange)
{
    // Products the catalogue no longer has; a number that is already marked
    // in the file is marked once more, the room row of a product on its own.
    const char* numbers[] = { "GONE1", "*GONE1", "GONE1", "GONE1", "GONE1" };
    kv::SheetDocument doc;
    for (int r = 1; r <= 5; ++r) {
        hinbanData p;
        p.hinban = QString::fromUtf8(numbers[r - 1]);
        p.dbIndex = -3;
        p.name = QStringLiteral("n");
        if (r == 4) {
            roomData room;
            room.registered = 1;
            doc.rows[4].setRoom(room);
        }
        doc.rows[static_cast<size_t>(r)].setHinban(p);
    }
    FakeCatalogue cat;
    QStringList messages;
    kv::checkHinbanUpdates(doc, cat, [&](const QString& m) { messages.append(m); });
    const char* marked[] = { "*GONE1", "**GONE1", "**GONE1", "*GONE1", "**GONE1" };
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(doc.rows[static_cast<size_t>(r)].getHinban()->hinban, QString::fromUtf8(marked[r - 1])) << r;
    const QString deleted = QStringLiteral("のデーターは\r\n削除されました。\r\n再設定してください");
    EXPECT_EQ(messages,
        (QStringList { QStringLiteral("1  GONE1") + deleted, QStringLiteral("2  *GONE1") + deleted,
            QStringLiteral("4  GONE1") + deleted,
            QStringLiteral("型版の前に*マークがついているものは\r\n再登録をしてください）") }));
}

} // namespace
