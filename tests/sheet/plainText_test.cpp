// SPDX-License-Identifier: GPL-3.0-or-later
// A document whose texts hold markup, opened in the sheet program: every
// window shows those texts as written. The message box shows the name of a
// missing IES text, not the local file a picture tag would load; a link in a
// product name is words, not a link; "&" and "[*]" stay.
#include "sheet/sheetApp_fixture.h"
#include "support/shown_text.h"

#include <QGroupBox>
#include <QLabel>
#include <QTableWidget>

namespace {

using kvtest::C;
using kvtest::SheetAppTest;

const QString kKenmei = QStringLiteral("<b>本社</b> & <i>別館</i>");
const QString kFloor = QStringLiteral("<u>1F</u>");
const QString kRoom = QStringLiteral("<font color='red'>会議室</font>");
const QString kRoomNote = QStringLiteral("&lt;備考&gt;");
const QString kHinban = QStringLiteral("<b>KV&1</b>");
const QString kIesName = QStringLiteral("<img src='/etc/hostname'>");
const QString kKigou = QStringLiteral("<i>A</i>");
const QString kLamp = QStringLiteral("<s>LED</s> & [*]");
const QString kName = QStringLiteral("<a href='https://example.invalid/'>照明器具</a>");

/** A document with a room and a luminaire whose texts are @p the markup above. */
QStringList markupDocument()
{
    return {
        QStringLiteral("VESK kalvistaFile Ver 3.0"),
        kKenmei,
        kName,
        QStringLiteral("2026/12/01"),
        QStringLiteral("10,%1,%2,10,8,2.7,0.8,70,50,10,1,55,0,3000,1,7,1,1,3,%3,1").arg(kFloor, kRoom, kRoomNote),
        QStringLiteral("1,%1,,,%2,40,0,1.85,500,,1,1,%3,%4,4000,0.9,1,12000,,%5,0.6,-1,1")
            .arg(kHinban, kIesName, kKigou, kLamp, kName),
        QStringLiteral("---END LIST---"),
    };
}

class TextFromADocument : public SheetAppTest {
protected:
    /** Opens the markup document as a file dropped on the window, with the real message boxes. */
    QStringList openMarkupDocument()
    {
        const QString path = dir.file(QStringLiteral("<b>plan&[*].kvsd"));
        EXPECT_TRUE(kvtest::writeLines(path, markupDocument()));
        kv::setDialogSeam(nullptr);
        kvtest::MessageBoxReader boxes;
        w.openDroppedFile(path);
        kv::setDialogSeam(&dialogs);
        return boxes.texts;
    }

    /** The text the sheet grid shows in @p col of @p row. */
    QString cellShown(int col, int row) const { return grid.model()->index(row - 1, col).data().toString(); }
};

TEST_F(TextFromADocument, ShowsAsWrittenInTheMessageBoxTheSheetAndTheProductBox)
{
    const QStringList messages = openMarkupDocument();
    EXPECT_EQ(messages, QStringList { kIesName + QStringLiteral(" ies読みこみエラー") });
    EXPECT_EQ(kvtest::shownTitle(&w), TfmKalvista::title() + QStringLiteral("  [<b>plan&[*].kvsd]"));
    EXPECT_EQ(w.txtKenmei()->text(), kKenmei);
    EXPECT_EQ(w.txtTantou()->text(), kName);

    EXPECT_EQ(cellShown(C::ColFloor, 1), kFloor);
    EXPECT_EQ(cellShown(C::ColRoomName, 1), kRoom);
    EXPECT_EQ(cellShown(C::ColNotes, 1), kRoomNote);
    EXPECT_EQ(cellShown(C::ColKigou, 2), kKigou);
    EXPECT_EQ(cellShown(C::ColHinban, 2), kHinban);

    grid.setCurrentCell(C::ColHinban, 2);
    ASSERT_TRUE(w.hinbanBox()->isVisible());
    EXPECT_EQ(kvtest::shownText(w.hinbanBox()), QStringLiteral("[2] ") + kHinban);
    EXPECT_EQ(w.txtLamp()->text(), kLamp);
}

TEST_F(TextFromADocument, ShowsAsWrittenInTheListAndItsEntryEditor)
{
    openMarkupDocument();
    list.show();
    list.showList();
    ASSERT_GE(list.entryCount(), 1);
    const auto item = [&](int col) { return list.sg->item(0, col) ? list.sg->item(0, col)->text() : QString(); };
    EXPECT_EQ(item(TfmLuxList::ColKigou), kKigou);
    EXPECT_EQ(item(TfmLuxList::ColHinban), kHinban);
    EXPECT_EQ(item(TfmLuxList::ColLamp), kLamp);
    EXPECT_EQ(item(TfmLuxList::ColName), kName);

    // A list file read back names the window.
    const QString listPath = dir.file(QStringLiteral("<b>一覧&[*].kvls"));
    list.setListPath(listPath);
    ASSERT_TRUE(list.saveListFile());
    ASSERT_TRUE(list.loadListFileFrom(listPath));
    EXPECT_EQ(kvtest::shownTitle(&list), QStringLiteral("<b>一覧&[*].kvls"));

    QString title;
    QString hinban;
    kvtest::ModalAnswerer answer;
    answer.push([&](QWidget* d) {
        auto* editor = static_cast<TfmChangeHinbanData*>(d);
        title = kvtest::shownTitle(editor);
        hinban = kvtest::shownText(editor->labHinban);
        editor->reject();
    });
    list.sg->setCurrentCell(0, TfmLuxList::ColHinban);
    list.btnChange->click();
    ASSERT_EQ(answer.answered(), 1);
    EXPECT_EQ(title, kHinban + QStringLiteral("詳細設定"));
    EXPECT_EQ(hinban, kHinban);
}

} // namespace
