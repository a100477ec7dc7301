// SPDX-License-Identifier: GPL-3.0-or-later
// Documents and old sheets with bytes no editor would write: they open or are
// refused, and reading them always ends.
#include "support/print_qstring.h"
#include "sheet/documentFakes.h"
#include "sheet/document/documentFile.h"
#include "sheet/document/oldSheetImport.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
