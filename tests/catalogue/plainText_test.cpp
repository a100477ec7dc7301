// SPDX-License-Identifier: GPL-3.0-or-later
// A catalogue, an IES file and a server address whose texts hold markup: the
// selection window, its message dialog and its product-page panel show them
// as written, in labels, tooltips and list items.
#include "catalogue/msg.h"
#include "catalogue/productPagePanel.h"
#include "catalogue/selectHinban.h"
#include "catalogue/veskData.h"
#include "catalogue_fixture.h"
#include "core/haikouTool.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/shown_text.h"
#include "support/testdata.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Markup and an entity that the window must show literally. A label that rendered rich text would
// drop the tags or turn "&amp;" into "&", and the equality checks would fail.
const QString kLamp = QStringLiteral("<b>LDA7</b>&amp;");
const QString kLeaf = QStringLiteral("<u>VD-1002</u>");
const QString kDetail = QStringLiteral("<i>一般</i>");
const QString kLux = QStringLiteral("<b>750</b>");

/** A catalogue of one product whose lamp, category leaf, usage and recommended illuminance hold markup. */
void writeMarkupCatalogue()
{
    // The product file's first line is the version line, then one product built by the fixture.
    // Its default lamp code "L1" matches the lamp line below.
    cattest::writeData(QStringLiteral("t_hinban2013S.csv"),
        { QStringLiteral("2026/12/01 テスト版"), cattest::line(cattest::product(QStringLiteral("VD-1002"))) });
    cattest::writeData(
        QStringLiteral("t_lamp2010.csv"), { QStringLiteral("L1,x,LED電球,%1,x,1.5,810,5000,x,3,x,0.9").arg(kLamp) });
    cattest::writeData(QStringLiteral("t_specData.csv"), { QStringLiteral("VD-1002,12800,150,0,80,7,ダウンライト") });
    // One chain of categories whose leaf, the product number wrapped in markup, becomes the tree's
    // single deepest node.
    cattest::writeData(QStringLiteral("veskcgr.lst"), { QStringLiteral("器具,ダウンライト,LED,") + kLeaf });
    // A header line, then one usage whose detail and recommended illuminance carry markup.
    cattest::writeData(QStringLiteral("vesk_youto_list.csv"),
        { QStringLiteral("key,div,area,detail,x,lux,hinban,lamp"),
            QStringLiteral("10,事務所,執務室,%1,x,%2,VD-1002").arg(kDetail, kLux) });
}

class TextFromTheCatalogue : public ::testing::Test {
protected:
    // The files are written before FormCreate reads them, and the window is built only after the
    // catalogue is loaded.
    void SetUp() override
    {
        writeMarkupCatalogue();
        data = std::make_unique<TfmVeskData>();
        data->FormCreate();
        window = std::make_unique<TfmSelectHinban>();
        window->show();
    }
    void TearDown() override
    {
        // The window goes before the catalogue, the reverse of creation.
        window.reset();
        data.reset();
    }

    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    TeHaikou haikou;
    std::unique_ptr<TfmVeskData> data;
    std::unique_ptr<TfmSelectHinban> window;
};

TEST_F(TextFromTheCatalogue, ShowsAsWrittenInTheSelectionWindowsLabelsTooltipsAndItems)
{
    // The search button fills the lamp list from the product number typed.
    window->txtHinban->setText(QStringLiteral("VD-1002"));
    QTest::mouseClick(window->btnSearch, Qt::LeftButton);
    ASSERT_EQ(window->lbLamp->count(), 1);
    EXPECT_EQ(window->lbLamp->item(0)->text(), kLamp);
    EXPECT_EQ(kvtest::shownToolTip(window->lbLamp), kLamp);

    window->pCtrlData->setCurrentIndex(TfmSelectHinban::PageTree);
    ASSERT_GE(window->tv->topLevelItemCount(), 1);
    QTreeWidgetItem* leaf = window->tv->topLevelItem(0);
    // Follows first children down to the single leaf the category line makes.
    while (leaf->childCount() > 0)
        leaf = leaf->child(0);
    ASSERT_EQ(leaf->text(0), kLeaf);
    window->tv->setCurrentItem(leaf);
    EXPECT_EQ(kvtest::shownText(window->labHinban_tv), kLeaf);

    window->pCtrlData->setCurrentIndex(TfmSelectHinban::PageYouto);
    for (QComboBox* combo : { window->cmbCgr1, window->cmbCgr2, window->cmbCgr3 }) {
        ASSERT_EQ(combo->count(), 1) << combo->objectName().toStdString();
        combo->setCurrentIndex(0);
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand. Each level
        // is sent in turn so that the next combo is filled before it is checked.
        emit combo->activated(0);
    }
    EXPECT_EQ(window->cmbCgr3->currentText(), kDetail);
    EXPECT_EQ(kvtest::shownToolTip(window->cmbCgr3), kDetail);
    EXPECT_EQ(kvtest::shownText(window->labLx_youto), QStringLiteral("推奨照度：") + kLux + QStringLiteral(" lx"));
}

TEST_F(TextFromTheCatalogue, AnIesFileNameShowsAsWrittenOnTheIesPage)
{
    // Long enough to be cut in its label, which then gives the whole name as a tooltip.
    const QString name = QStringLiteral("<img src=x>&[*]<i>") + QString(40, QChar(u'光'));
    ASSERT_TRUE(kvtest::writeLines(dir.file(name + QStringLiteral(".ies")),
        { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("TILT=NONE"),
            QStringLiteral("1 1000 1 3 1 1 2 0.6 0.6 0.1"), QStringLiteral("1 1 20"), QStringLiteral("0 45 90"),
            QStringLiteral("0"), QStringLiteral("600 300 0") }));
    window->pCtrlData->setCurrentIndex(TfmSelectHinban::PageIes);
    dialogs.paths.push_back(dir.file(name + QStringLiteral(".ies")));
    QTest::mouseClick(window->btnLoadIes, Qt::LeftButton);
    ASSERT_EQ(window->getHinbanData()->iesName, name);
    // The long name is cut in the label, so only its start is compared. The tooltip must carry it
    // whole.
    EXPECT_TRUE(kvtest::shownText(window->labIesName_ies).startsWith(QStringLiteral("<img src=x>&[*]<i>光")))
        << kvtest::shownText(window->labIesName_ies).toStdString();
    EXPECT_EQ(kvtest::shownToolTip(window->labIesName_ies), name);
}

TEST_F(TextFromTheCatalogue, ShowsAsWrittenInTheMessageDialogAndTheProductPagePanel)
{
    TfmMsg msg;
    msg.labMsg1->setText(kLamp);
    msg.labMsg2->setText(kLux);
    EXPECT_EQ(kvtest::shownText(msg.labMsg1), kLamp);
    EXPECT_EQ(kvtest::shownText(msg.labMsg2), kLux);

    TProductPagePanel panel;
    // With the browser not allowed, navigate shows the fallback label that names the address.
    panel.setBrowserAllowed(false);
    // An address keeps "<" and ">" escaped, but not the entities a product number may hold.
    panel.navigate(QUrl(QStringLiteral("http://127.0.0.1:9/tool/fromC_search_02.jsp?hinban=&lt;b&gt;KV&amp;1")));
    ASSERT_TRUE(panel.showsFallback());
    const auto* label = panel.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // shownText takes a non-const label, hence the cast on the pointer findChild returned.
    EXPECT_TRUE(kvtest::shownText(const_cast<QLabel*>(label)).contains(panel.currentUrl().toString()))
        << kvtest::shownText(const_cast<QLabel*>(label)).toStdString();
}

} // namespace
