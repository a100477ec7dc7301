// SPDX-License-Identifier: GPL-3.0-or-later
// The flux edits of the selection window in the sheet program: the number on
// screen is the number the record, the charts and the confirmation take.
#include "selectHinban_fixture.h"

#include "platform/core/numbers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using seltest::SelectTest;

// Moves the cursor to the end without selecting anything, so the backspace deletes exactly one
// character, the last one, as a user trimming the flux would.
void backspace(QLineEdit* edit)
{
    edit->setFocus();
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
}

// Editing "810" to "81" and typing the 0 back must leave the product as if it had never been
// edited: black text, an empty tooltip, a chart call with 810, and a confirmed record whose
// isFluxChanged() is false.
TEST_F(SelectTest, ACatalogueFluxTypedBackIsTheFluxConfirmed)
{
    window->txtHinban->setText(QStringLiteral("VD-1002"));
    QTest::mouseClick(window->btnSearch, Qt::LeftButton);
    ASSERT_EQ(window->getHinbanData()->hinban, "VD-1002");
    ASSERT_EQ(window->txtLm->text(), "810");

    backspace(window->txtLm);
    ASSERT_EQ(window->txtLm->text(), "81");
    // The record already takes the typed flux after each keystroke, before anything is confirmed.
    EXPECT_DOUBLE_EQ(window->getHinbanData()->lumens, 81);
    QTest::keyClick(window->txtLm, Qt::Key_0);
    ASSERT_EQ(window->txtLm->text(), "810");
    EXPECT_DOUBLE_EQ(window->getHinbanData()->lumens, 810);
    EXPECT_EQ(window->txtLm->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(window->txtLm->toolTip(), "");

    charts.calls.clear();
    QTest::mouseClick(window->btnLx, Qt::LeftButton);
    // The chart call carries the product and the flux now on screen, here "lx:VD-1002:810".
    EXPECT_EQ(charts.calls, QStringList { QStringLiteral("lx:VD-1002:810") });
    window->txtKigou->setText(QStringLiteral("A1"));
    QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
    ASSERT_EQ(window->result(), 1);
    EXPECT_DOUBLE_EQ(window->getHinbanData()->lumens, 810);
    EXPECT_FALSE(window->getHinbanData()->isFluxChanged());
}

TEST_F(SelectTest, TheIesPageShowsItsFluxWithThePagesMask)
{
    const struct {
        const char* lumens;
        const char* shown;
    } cases[] = {
        { "10579.8832081819", "10579.9" },
        { "1500", "1500" },
        { "1000", "1000" },
        { "999.96", "1000" },
        { "1234.56", "1234.6" },
    };
    window->pCtrlData->setCurrentIndex(TfmSelectHinban::PageIes);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lumens);
        const QString path = dir.file(QStringLiteral("flux%1.ies").arg(++n));
        ASSERT_TRUE(kvtest::writeLines(path,
            { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[LUMCAT]IES-F"), QStringLiteral("TILT=NONE"),
                QStringLiteral("1 %1 1 3 1 1 2 0.6 0.6 0.1").arg(QString::fromUtf8(c.lumens)), QStringLiteral("1 1 20"),
                QStringLiteral("0 45 90"), QStringLiteral("0"), QStringLiteral("600 300 0") }));
        // The queued path answers the file dialog that the load button opens, so each click loads
        // this case's file.
        dialogs.paths.push_back(path);
        QTest::mouseClick(window->btnLoadIes, Qt::LeftButton);
        // The default of -1 makes a text that fails to parse show up as a mismatch, not as a
        // silent 0.
        const double lumens = kv::parseRealDef(QString::fromUtf8(c.lumens), -1);
        ASSERT_DOUBLE_EQ(window->getHinbanData()->catalogueLumens, lumens);
        EXPECT_EQ(window->txtLampLm_ies->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(window->txtLampLm_ies->palette().color(QPalette::Text), QColor(Qt::black));
        // The rounded text stands for the file's own flux.
        EXPECT_DOUBLE_EQ(window->getHinbanData()->lumens, lumens);
    }
    window->txtKigou->setText(QStringLiteral("I1"));
    QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
    ASSERT_EQ(window->result(), 1);
    // The last file loaded was 1234.56, so the confirmed flux is that value and not the 1234.6 on
    // screen.
    EXPECT_DOUBLE_EQ(window->getHinbanData()->lumens, 1234.56);
}

// A lowercase TILT line with spaces around "=" is still read. No message is shown, the name comes
// from the [LUMCAT] line, and confirming registers the IES under the file's base name.
TEST_F(SelectTest, AnIesFileWithALenientTiltLineIsImportedAndRegistered)
{
    window->pCtrlData->setCurrentIndex(TfmSelectHinban::PageIes);
    const QString path = dir.file(QStringLiteral("lenient.ies"));
    ASSERT_TRUE(kvtest::writeLines(path,
        { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[LUMCAT]IES-L"), QStringLiteral("tilt = none"),
            QStringLiteral("1 1000 1 3.0 1.0 1 2 0.6 0.6 0.1"), QStringLiteral("1 1 20"), QStringLiteral("0 45 90"),
            QStringLiteral("0"), QStringLiteral("600 300 0") }));
    window->loadIesFile(path);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    ASSERT_EQ(window->getHinbanData()->hinban, "IES-L");
    // A positive half angle shows that the candela values after the tilt line were parsed.
    EXPECT_GT(window->getHinbanData()->halfAngles[1], 0);
    window->txtKigou->setText(QStringLiteral("I1"));
    QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
    ASSERT_EQ(window->result(), 1);
    EXPECT_EQ(data->iesNames(), QStringList { QStringLiteral("lenient") });
}

} // namespace
