// SPDX-License-Identifier: GPL-3.0-or-later
// A project typed and registered through the real sheet window, saved,
// closed and opened again: the same cells, luminaire list and IES registry.
#include "platform/core/stringlist.h"
#include "sheet/sheetApp_fixture.h"

#include <QTest>

namespace {

using namespace kvtest;

// Builds a product on top of sheetProduct(number, lumens) and sets the lamp code, haikouCode,
// price and name, so that reopening the document has more product fields to bring back.
hinbanData catalogueProduct(
    const QString& number, const QString& lamp, const QString& haikou, double lumens, int teika, const QString& name)
{
    hinbanData p = sheetProduct(number, lumens);
    p.lampCode = lamp;
    p.haikouCode = haikou;
    p.teika = teika;
    p.name = name;
    p.kiguType = 0; // what the small catalogue's lookup gives back
    return p;
}

// Each helper turns one part of the window's state into a string list, so a state before saving
// and after reopening can be compared with a single EXPECT_EQ.
class EndToEndTest : public SheetAppTest {
protected:
    // Starts at row 1, so row 0 is left out. Each cell is tagged "column,row=", so a mismatch
    // shows which cell differs.
    QStringList cells(int rows)
    {
        QStringList all;
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < C::ColumnCount; ++c)
                all << QStringLiteral("%1,%2=").arg(c).arg(r) + sheet.cell(c, r);
        return all;
    }
    // One "symbol/number/count" string per list entry, such as "A/XL123/1". Entry i shows its
    // count in list row i + 1.
    QStringList listed()
    {
        QStringList all;
        for (int i = 0; i < list.entryCount(); ++i)
            all << list.entry(i)->kigou + u'/' + list.entry(i)->hinban + u'/'
                    + list.cellText(TfmLuxList::ColCount, i + 1);
        return all;
    }
    // Only the line count of each IES entry is compared, not its text.
    QStringList registered()
    {
        QStringList all;
        for (const auto& [name, lines] : cat.iesEntries())
            all << name + u':' + QString::number(lines.size());
        return all;
    }
};

TEST_F(EndToEndTest, ProjectSavedClosedAndReopenedIsTheSame)
{
    QStringList ies;
    ASSERT_TRUE(kv::loadLines(testFile(QStringLiteral("core/fixtures/ies/full.ies")), ies));
    ASSERT_TRUE(cat.addIesData(QStringLiteral("down.ies"), ies));
    hinbanData down = catalogueProduct(QStringLiteral("XL123"), QStringLiteral("L1"), QStringLiteral("DLN10"), 4000,
        12000, QStringLiteral("ダウンライト"));
    // Ties the downlight to the registered IES data, so the registry must also survive the round
    // trip.
    down.iesName = QStringLiteral("down.ies");
    const hinbanData base = catalogueProduct(QStringLiteral("XW200"), QStringLiteral("L2"), QStringLiteral("DLW60"),
        2500, 9000, QStringLiteral("ベースライト"));

    w.txtKenmei()->setText(QStringLiteral("新庁舎"));
    w.txtTantou()->setText(QStringLiteral("設計"));

    // A room with its first luminaire, then a second luminaire under its own symbol.
    w.selectCell(C::ColHinban, 1);
    ModalAnswerer answer;
    // The room dialog opens first and then the selection window for the room's first luminaire.
    answer.push(enterRoom(QStringLiteral("事務室")));
    answer.push(pick(down, QStringLiteral("500")));
    dialogs.answers = { kv::mrNo, kv::mrNo };
    button("部屋の登録")->click();
    typeKigou(1, QStringLiteral("A"));
    typeKigou(2, QStringLiteral("B"));
    w.selectCell(C::ColKigou, 2);
    answer.push(pick(base, QStringLiteral("300")));
    button("器具の登録")->click();
    EXPECT_EQ(answer.answered(), 3);
    EXPECT_EQ(dialogs.messages, (QStringList { "同じ部屋に、続けて器具登録しますか？", "続けて部屋登録しますか？" }));
    ASSERT_EQ(sheet.getRowKind(1), C::RowRoomKigu);
    ASSERT_EQ(sheet.getRowKind(2), C::RowKigu);
    EXPECT_EQ(sheet.cell(C::ColHinban, 2), "XW200");
    EXPECT_EQ(sheet.cell(C::ColTargetLux, 2), "300");

    const QStringList cellsBefore = cells(3);
    const QStringList listBefore = listed();
    const QStringList iesBefore = registered();
    EXPECT_EQ(listBefore, (QStringList { "A/XL123/1", "B/XW200/1" }));
    EXPECT_EQ(iesBefore, QStringList { QStringLiteral("down.ies:%1").arg(ies.size()) });

    const QString path = dir.file(QStringLiteral("office"));
    dialogs.paths = { path };
    w.SaveAs1Click();
    ASSERT_EQ(w.documentPath(), path + QStringLiteral(".kvsd"));
    EXPECT_FALSE(w.isModified());

    // A new sheet empties the sheet, the list and the registry.
    answer.push([](QWidget* d) { static_cast<TfmLuxStart*>(d)->btnClose()->click(); });
    w.New1Click();
    EXPECT_EQ(sheet.getRowKind(1), C::RowEmpty);
    EXPECT_EQ(list.entryCount(), 0);
    EXPECT_TRUE(cat.registry.empty());

    dialogs.messages.clear();
    dialogs.paths = { path + QStringLiteral(".kvsd") };
    w.Open1Click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    EXPECT_EQ(w.kenmei(), "新庁舎");
    EXPECT_EQ(w.tantou(), "設計");
    EXPECT_EQ(cells(3), cellsBefore);
    EXPECT_EQ(listed(), listBefore);
    EXPECT_EQ(registered(), iesBefore);
    for (int i = 0; i < list.entryCount(); ++i)
        EXPECT_EQ(list.entry(i)->listKeep, 1) << "entries rebuilt from a document are kept";
    EXPECT_EQ(list.listPath(), path + QStringLiteral(".kvsd"));
}

} // namespace
