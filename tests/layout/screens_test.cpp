// SPDX-License-Identifier: GPL-3.0-or-later
// Every window and dialog of both programs, filled as a planner fills them,
// looked over by the layout check: each text fits its box in the fonts that
// stand in for the programs' own, and nothing lies outside its window. The
// binary runs once under the C locale and once under a Japanese one, where
// the fonts' listed names differ. With KV_RENDER_LAYOUT=1 the selection
// window's IES page is written to tests/layout/rendered for people to judge.
#include "catalogue/selectHinban.h"
#include "catalogue/veskData.h"
#include "catalogue/msg.h"
#include "charts/bunpu.h"
#include "charts/fmBunpu.h"
#include "charts/fmBunpuPrint.h"
#include "charts/fmCECL.h"
#include "charts/fmCd.h"
#include "charts/fmLxCalc.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "charts/fmRoom.h"
#include "charts/fmSetCecL.h"
#include "charts/fmSetLxScale.h"
#include "platform/fonts/fonts.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/printer.h"
#include "sheet/gui_support.h"
#include "selector/solvaneApp.h"
#include "sheet/luxStart.h"
#include "sheet/print/insatuForm.h"
#include "sheet/sheetApp_fixture.h"
#include "support/box_typing.h"
#include "support/layout_check.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

/** The layout check of @p window, its faults listed in the failure. */
/** The faces the font table gives the programs' font names. */
QStringList tableFaces()
{
    QStringList faces;
    for (const char* name : { "ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝", "Tahoma" })
        faces << kv::substituteFontFamily(QString::fromUtf8(name));
    faces.removeDuplicates();
    return faces;
}

/** The layout check of @p window (every widget drawn with a face of the font table), its faults listed. */
void expectFits(const QWidget* window, kvtest::LayoutRules rules = {})
{
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    rules.faces = tableFaces();
    const QStringList faults = kvtest::layoutFaults(window, rules);
    EXPECT_TRUE(faults.isEmpty()) << window->metaObject()->className() << " 「" << window->windowTitle().toStdString()
                                  << "」:\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
}

/** Whether @p font is drawn with the face of @p family, by the names in the font file itself. */
bool drawnWith(const QFont& font, const QString& family)
{
    return kv::faceFamilies(font).contains(family);
}

/** The catalogue's record of @p hinban with lamp @p lampCode, its lamp named in Japanese ("あ"). */
hinbanData catalogueProduct(const QString& hinban, const QString& lampCode)
{
    hinbanData p;
    const QStringList& lines = fmVeskData->hinbanLines();
    for (int row = 1; row < lines.size(); ++row)
        if (lines[row].startsWith(hinban + u',') && lines[row].contains(u',' + lampCode + u',')) {
            EXPECT_TRUE(fmVeskData->setHinbanRow(row, p));
            fmVeskData->setSpecData(p);
            EXPECT_FALSE(p.lampNameJp.isEmpty());
            p.lampName = p.lampNameJp;
            return p;
        }
    ADD_FAILURE() << "no catalogue row " << hinban.toStdString() << " " << lampCode.toStdString();
    return p;
}

void saveRendering(const QImage& image, const QString& name, const kvtest::WorkDir& work)
{
    const QString dir = qEnvironmentVariable("KV_RENDER_LAYOUT") == QLatin1String("1")
        ? kvtest::testDir() + QStringLiteral("/layout/rendered")
        : work.path();
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(image.save(dir + QLatin1Char('/') + name, "PNG"));
}

} // namespace

// The font table asks what a family resolves to: under a Japanese locale the
// IPA faces are listed by their Japanese names, and a look-up by the English
// name in that list fell back to Noto CJK, whose taller lines clip texts.
TEST(ScreenFonts, EveryFontNameOfTheProgramsResolvesToItsIpaFace)
{
    struct Case {
        const char* name;
        const char* family;
    };
    const Case cases[] = {
        { "ＭＳ Ｐゴシック", "IPAPGothic" },
        { "ＭＳ ゴシック", "IPAGothic" },
        { "ＭＳ 明朝", "IPAMincho" },
        { "ＭＳ Ｐ明朝", "IPAPMincho" },
        { "Tahoma", "IPAPGothic" },
        { "Arial", "IPAPGothic" },
    };
    for (const Case& c : cases) {
        const QString family = kv::substituteFontFamily(QString::fromUtf8(c.name));
        EXPECT_EQ(family, QString::fromUtf8(c.family)) << c.name;
        EXPECT_TRUE(drawnWith(QFont(family), QString::fromUtf8(c.family)))
            << c.name << ": " << kv::faceFamilies(QFont(family)).join(u',').toStdString();
    }
}

class SelectionProgramScreens : public ::testing::Test {
protected:
    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();

    void SetUp() override
    {
        w.show();
        choose(QStringLiteral("KVL8002"));
        dialogs.messages.clear();
    }

    /** Searches @p hinban and takes its first lamp. */
    void choose(const QString& hinban)
    {
        w.pCtrlData->setCurrentIndex(0);
        w.txtHinban->setText(hinban);
        QTest::mouseClick(w.btnSearch, Qt::LeftButton);
        ASSERT_GT(w.lbLamp->count(), 0);
        w.lbLamp->setCurrentRow(0);
        QApplication::processEvents();
    }
};

TEST_F(SelectionProgramScreens, SelectionWindowUsesTheWindowFontOfTheFontTable)
{
    // A pixelated stand-in of "Tahoma" drew the decimal point as a comma ("28,4").
    const QString family = kv::substituteFontFamily(QStringLiteral("Tahoma"));
    for (const QWidget* widget : { static_cast<const QWidget*>(&w), static_cast<const QWidget*>(w.txtWatt) })
        EXPECT_TRUE(drawnWith(widget->font(), family))
            << widget->objectName().toStdString() << ": " << kv::faceFamilies(widget->font()).join(u',').toStdString();
}

TEST_F(SelectionProgramScreens, EveryPageWithAProductChosen)
{
    ASSERT_GT(w.lbHinban->count(), 0);
    expectFits(&w);

    w.pCtrlData->setCurrentIndex(1);
    expectFits(&w);

    w.pCtrlData->setCurrentIndex(2);
    const auto leaves = w.tv->findItems(QStringLiteral("KVH7001"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(leaves.isEmpty());
    w.tv->setCurrentItem(leaves.first());
    // Each page is looked at filled: the set-up must have taken.
    ASSERT_GT(w.lbLamp_tv->count(), 0);
    w.lbLamp_tv->setCurrentRow(0);
    expectFits(&w);

    w.pCtrlData->setCurrentIndex(3);
    // Each usage chosen as the planner chooses it, which fills the next.
    for (QComboBox* usage : { w.cmbCgr1, w.cmbCgr2, w.cmbCgr3 }) {
        ASSERT_GT(usage->count(), 0) << usage->objectName().toStdString();
        QTest::keyClick(usage, Qt::Key_Down);
        ASSERT_EQ(usage->currentIndex(), 0) << usage->objectName().toStdString();
    }
    ASSERT_GT(w.lbHinban_youto->count(), 0);
    w.lbHinban_youto->setCurrentRow(0);
    ASSERT_GT(w.lbLamp_youto->count(), 0);
    w.lbLamp_youto->setCurrentRow(0);
    expectFits(&w);

    w.pCtrlData->setCurrentIndex(4);
    w.txtKataban_other->setText(QStringLiteral("KVL8002"));
    w.txtLampName_other->setText(QStringLiteral("LEDモジュール 4000"));
    w.txtMeisyou_other->setText(QStringLiteral("直付ベースライト W230"));
    expectFits(&w);
}

TEST_F(SelectionProgramScreens, IesPageBeforeAndAfterALongNamedFile)
{
    w.pCtrlData->setCurrentIndex(1);
    expectFits(&w);
    const QString path = dir.file(QStringLiteral("KVL8002_LEDモジュール4000_直付ベースライト_W230_配光データ.ies"));
    ASSERT_TRUE(QFile::copy(kvtest::testFile(QStringLiteral("core/fixtures/ies/planes-22-5.ies")), path));
    w.loadIesFile(path);
    ASSERT_FALSE(w.getHinbanData()->iesName.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    expectFits(&w);
    // The name, wider than its label, is cut there and shown whole in its tooltip.
    const QString name = w.getHinbanData()->iesName;
    EXPECT_TRUE(name.startsWith(QStringLiteral("KVL8002_LEDモジュール4000"))) << name.toStdString();
    EXPECT_NE(w.labIesName_ies->text(), name);
    EXPECT_TRUE(w.labIesName_ies->text().endsWith(QChar(0x2026))) << w.labIesName_ies->text().toStdString();
    EXPECT_EQ(w.labIesName_ies->toolTip(), name);
    saveRendering(w.grab().toImage(), QStringLiteral("selection_ies_page.png"), dir);
}

TEST_F(SelectionProgramScreens, RoomDialogCalculatorChartsAndDistribution)
{
    ASSERT_NE(fmRoom, nullptr);
    roomData room = w.room();
    fmRoom->loadRoomDialog(&room);
    fmRoom->show();
    expectFits(fmRoom);
    fmRoom->hide();

    QTest::mouseClick(w.btnCd, Qt::LeftButton);
    expectFits(fmCd);
    QTest::mouseClick(w.btnLx, Qt::LeftButton);
    expectFits(fmLxLine);
    QTest::mouseClick(w.btnRitu, Qt::LeftButton);
    expectFits(fmRitu);
    // The open charts follow a product of a longer number, titled with it.
    choose(QStringLiteral("KVD1060R"));
    for (QWidget* chart : std::initializer_list<QWidget*> { fmCd, fmLxLine, fmRitu }) {
        EXPECT_TRUE(chart->windowTitle().contains(QStringLiteral("KVD1060R"))) << chart->windowTitle().toStdString();
        expectFits(chart);
    }
    for (QWidget* chart : std::initializer_list<QWidget*> { fmCd, fmLxLine, fmRitu })
        chart->hide();

    w.txtDaisuu->setText(QStringLiteral("6"));
    ASSERT_TRUE(w.btnBunpuOut->isEnabled());
    QTest::mouseClick(w.btnBunpuOut, Qt::LeftButton);
    ASSERT_TRUE(fmBunpu->isVisible());
    expectFits(fmBunpu);
    fmBunpu->hide();
}

// 100,000 luminaires: the table's illuminances run to six digits before the
// point, and every number is shown whole.
TEST_F(SelectionProgramScreens, DistributionOfAHundredThousandLuminaires)
{
    choose(QStringLiteral("KVD1010"));
    w.txtDaisuu->setText(QStringLiteral("100000"));
    ASSERT_TRUE(w.btnBunpuOut->isEnabled());
    QTest::mouseClick(w.btnBunpuOut, Qt::LeftButton);
    ASSERT_TRUE(fmBunpu->isVisible()) << dialogs.messages.join(u'|').toStdString();
    kvtest::LayoutRules rules;
    rules.numbersWhole = true;
    expectFits(fmBunpu, rules);
    saveRendering(fmBunpu->grab().toImage(), QStringLiteral("distribution_100000.png"), dir);
    fmBunpu->hide();
}

// The brightest product of the sample catalogue at the largest count the
// window takes in its 台数 boxes, in the room the selection window starts
// with (10 x 10 x 3 m): the widest numbers the table shows. Every cell of
// the table, the whole-room row among them, shows its number whole inside
// the window.
TEST_F(SelectionProgramScreens, DistributionOfTheBrightestProductAtTheLargestCount)
{
    // The brightest: the most lumens one luminaire gives, over every product row.
    const QStringList& lines = fmVeskData->hinbanLines();
    hinbanData brightest;
    double most = 0;
    for (int row = 1; row < lines.size(); ++row) {
        hinbanData p;
        if (fmVeskData->setHinbanRow(row, p) && p.lampCount * p.lumens > most) {
            most = p.lampCount * p.lumens;
            brightest = p;
        }
    }
    ASSERT_GT(most, 0);
    choose(brightest.hinban);
    int lamp = -1;
    for (int i = 0; i < w.lbLamp->count() && lamp < 0; ++i) {
        w.lbLamp->setCurrentRow(i);
        if (w.getHinbanData()->lampCode == brightest.lampCode)
            lamp = i;
    }
    ASSERT_GE(lamp, 0) << brightest.hinban.toStdString() << " " << brightest.lampCode.toStdString();
    w.txtDaisuu->setText(QStringLiteral("1"));
    QTest::mouseClick(w.btnBunpuOut, Qt::LeftButton);
    ASSERT_TRUE(fmBunpu->isVisible()) << dialogs.messages.join(u'|').toStdString();

    // The largest count: columns and rows that make the most luminaires of a type.
    const int across = 400;
    const int along = static_cast<int>(TeBunpu::kMaxLuminairesPerType / across);
    kvtest::typeOver(fmBunpu->txtDaisuuX, QString::number(across));
    kvtest::typeOver(fmBunpu->txtDaisuuY, QString::number(along));
    QTest::mouseClick(fmBunpu->btnHenkou, Qt::LeftButton);
    QTest::mouseClick(fmBunpu->btnCalc, Qt::LeftButton);
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    ASSERT_EQ(fmBunpu->rowCount(), 4);
    EXPECT_EQ(fmBunpu->cell(6, 1), QString::number(TeBunpu::kMaxLuminairesPerType));
    EXPECT_FALSE(fmBunpu->cell(11, 1).isEmpty()) << "G2 is computed";
    EXPECT_EQ(fmBunpu->cell(1, 3), QStringLiteral("部屋全体"));
    EXPECT_FALSE(fmBunpu->cell(8, 3).isEmpty()) << "the room's maximum is computed";
    kvtest::LayoutRules rules;
    rules.numbersWhole = true;
    expectFits(fmBunpu, rules);
    saveRendering(fmBunpu->grab().toImage(), QStringLiteral("distribution_brightest.png"), dir);
    fmBunpu->hide();
}

// Qt's own dialogs as the programs open them, in Japanese where Qt's
// translation is installed: the open and save dialogs show their folder's
// files with every column whole, the print dialog its texts.
TEST_F(SelectionProgramScreens, OpenSaveAndPrintDialogs)
{
    // A folder with the kinds of files the dialogs list: a folder, a text file and a document.
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("図面"))));
    ASSERT_TRUE(kvtest::writeBytes(dir.file(QStringLiteral("メモ.txt")), QByteArray(56, 'a')));
    ASSERT_TRUE(kvtest::writeBytes(dir.file(QStringLiteral("事務所.kvsd")), QByteArray(2048, 'b')));
    kv::setDialogSeam(nullptr); // the programs' own dialogs, not the script's
    kvtest::ModalAnswerer answer;
    QStringList seen;
    for (int k = 0; k < 3; ++k)
        answer.push([&seen](QWidget* d) {
            // The folder's files are listed once the dialog has read the folder.
            kvtest::waitFor([d] {
                const auto* view = d->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
                return !view || (view->model() && view->model()->rowCount(view->rootIndex()) >= 3);
            });
            seen << d->metaObject()->className();
            // Qt's own texts in Japanese, every column of the file list as wide as its texts.
            if (const auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView")); view && view->model()) {
                const QModelIndex root = view->rootIndex();
                // The margins a view keeps either side of a cell's text, as it elides it.
                const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
                QStringList english;
                QStringList cut;
                for (int r = 0; r < view->model()->rowCount(root); ++r)
                    for (int c = 0; c < view->model()->columnCount(root); ++c) {
                        const QModelIndex index = view->model()->index(r, c, root);
                        const QString text = index.data().toString();
                        if (text == QStringLiteral("Folder"))
                            english << text;
                        const QRect cell = view->visualRect(index);
                        const int needed = view->fontMetrics().horizontalAdvance(text) + margins
                            + (c == 0 ? view->iconSize().width() + 4 : 0);
                        if (!view->isColumnHidden(c) && cell.width() < needed)
                            cut << QStringLiteral("'%1' needs %2 px, has %3").arg(text).arg(needed).arg(cell.width());
                    }
                if (QFile::exists(
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm"))) {
                    EXPECT_TRUE(english.isEmpty()) << "Qt's own texts in English: " << english.join(u',').toStdString();
                }
                EXPECT_TRUE(cut.isEmpty())
                    << d->windowTitle().toStdString() << ": " << cut.join(QStringLiteral("; ")).toStdString();
            }
            expectFits(d);
            static_cast<QDialog*>(d)->reject();
        });
    kv::dialogs().openFileName(&w, QStringLiteral("全てのファイル(*)"), dir.path());
    kv::dialogs().saveFileName(&w, QStringLiteral("全てのファイル(*)"), dir.file(QStringLiteral("事務所.kvsd")));
    kv::dialogs().printDialog(&w, kv::printer());
    kv::setDialogSeam(&dialogs);
    EXPECT_EQ(answer.answered(), 3) << seen.join(u',').toStdString();
}

// A planner whose login name is long (32 characters) and whose home folder
// is fresh (no state of Qt's dialogs kept yet): the side bar of the open
// dialog lists the home folder by that name, whole, without a scroll bar.
TEST_F(SelectionProgramScreens, FileDialogSideBarShowsALongHomeFolderNameWhole)
{
    const QString login = QStringLiteral("yamamoto_kazuhiro_sekkei_bu_0032");
    ASSERT_EQ(login.size(), 32);
    const QString home = dir.file(login);
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray oldHome = qgetenv("HOME");
    struct Restore {
        QByteArray home;
        ~Restore() { qputenv("HOME", home); }
    } restore { oldHome };
    qputenv("HOME", QFile::encodeName(home));
    {
        // What the dialogs kept of earlier tests' folders stands for another planner's.
        QSettings kept(QSettings::UserScope, QStringLiteral("QtProject"));
        kept.remove(QStringLiteral("FileDialog"));
    }
    kv::setDialogSeam(nullptr); // the programs' own dialogs, not the script's
    kvtest::ModalAnswerer answer;
    QStringList places;
    answer.push([&places](QWidget* d) {
        if (const auto* sidebar = d->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
            sidebar && sidebar->model())
            for (int r = 0; r < sidebar->model()->rowCount(); ++r)
                places << sidebar->model()->index(r, 0).data().toString();
        expectFits(d);
        static_cast<QDialog*>(d)->reject();
    });
    kv::dialogs().openFileName(&w, QStringLiteral("全てのファイル(*)"), home);
    kv::setDialogSeam(&dialogs);
    ASSERT_EQ(answer.answered(), 1);
    EXPECT_TRUE(places.contains(login)) << "side bar: " << places.join(u',').toStdString();
}

class SheetProgramScreens : public kvtest::SheetAppTest {
protected:
    void SetUp() override
    {
        SheetAppTest::SetUp();
        // A realistic sheet: an office with two luminaire types of the sample catalogue.
        roomData room = kvtest::sheetRoom(QStringLiteral("事務室"));
        room.floor = QStringLiteral("1F");
        sheet.record(1)->setRoom(room);
        base = catalogueProduct(QStringLiteral("KVL8002"), QStringLiteral("LP07"));
        down = catalogueProduct(QStringLiteral("KVD1060R"), QStringLiteral("LP04"));
        base.kigou = QStringLiteral("A");
        down.kigou = QStringLiteral("B");
        base.targetLux = 750;
        sheet.record(2)->setHinban(base);
        sheet.record(3)->setHinban(down);
        sheet.refreshSheet();
        list.addHinban(base, 0);
        list.addHinban(down, 0);
        w.txtKenmei()->setText(QStringLiteral("本社ビル"));
        w.txtTantou()->setText(QStringLiteral("山田"));
        w.txtDate()->setText(QStringLiteral("2026/12/12"));
    }
    hinbanData base;
    hinbanData down;
};

TEST_F(SheetProgramScreens, MainWindowStartDialogAndPrintOptions)
{
    // The sheet is wider and longer than its window and scrolls; its captions break at "/".
    kvtest::LayoutRules sheetRules;
    sheetRules.scrollSideways << QStringLiteral("sg");
    sheetRules.scrollDown << QStringLiteral("sg");
    sheetRules.headerLineBreak = u'/';
    expectFits(&w, sheetRules);
    // A luminaire row chosen: its product box and the note beside the list-price total.
    w.showHinbanBox(2, base);
    expectFits(&w, sheetRules);
    ASSERT_NE(fmLuxStart, nullptr);
    fmLuxStart->show();
    expectFits(fmLuxStart);
    fmLuxStart->hide();
    ASSERT_NE(fmInsatu, nullptr);
    for (const int mode : { 0, 1, 2 }) {
        fmInsatu->FormCreate();
        if (mode != 0)
            fmInsatu->setInsatuMode(mode, 0);
        fmInsatu->show();
        expectFits(fmInsatu);
        fmInsatu->hide();
    }
}

TEST_F(SheetProgramScreens, RoomDialogWithEachReflectanceChoice)
{
    roomData room = *sheet.record(1)->getRoom();
    fmRoom->loadRoomDialog(&room);
    fmRoom->show();
    for (QRadioButton* r : { fmRoom->rbtnHansya1, fmRoom->rbtnHansya0 }) {
        r->click();
        expectFits(fmRoom);
    }
    fmRoom->hide();
}

TEST_F(SheetProgramScreens, ListWindowAndEntryEditor)
{
    // More entries than the window shows at once: the grid scrolls down, never sideways.
    for (int i = 0; i < 30; ++i) {
        hinbanData p = i % 2 ? base : down;
        p.kigou = QStringLiteral("C%1").arg(i + 1);
        list.addHinban(p, 0);
    }
    list.showList();
    list.show();
    kvtest::LayoutRules listRules;
    listRules.scrollDown << QStringLiteral("sg");
    expectFits(&list, listRules);
    // The entry editor as 詳細変更 opens it, titled with the entry's product number.
    kvtest::ModalAnswerer editor;
    editor.push([](QWidget* d) {
        EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("KVL8002"))) << d->windowTitle().toStdString();
        expectFits(d);
        static_cast<QDialog*>(d)->reject();
    });
    list.sg->setCurrentCell(0, 3);
    list.btnChange->click();
    EXPECT_EQ(editor.answered(), 1);
    list.hide();
}

TEST_F(SheetProgramScreens, CalculatorWithTheSheetsProducts)
{
    ASSERT_NE(fmLxCalc, nullptr);
    fmLxCalc->room() = *sheet.record(1)->getRoom();
    fmLxCalc->putHinban(base);
    fmLxCalc->setCurrentCell(1, 2);
    fmLxCalc->putHinban(down);
    fmLxCalc->refreshLxCalc();
    fmLxCalc->show();
    expectFits(fmLxCalc);
    fmLxCalc->hide();
}

TEST_F(SheetProgramScreens, DistributionWindowAndRangeDialog)
{
    w.cmbBunpuEnter();
    ASSERT_GT(w.cmbBunpu()->count(), 0);
    w.cmbBunpu()->setCurrentIndex(0);
    w.btnBunpuClick();
    ASSERT_TRUE(fmBunpu->isVisible()) << dialogs.messages.join(u'|').toStdString();
    expectFits(fmBunpu);
    kvtest::ModalAnswerer range;
    range.push([](QWidget* d) {
        expectFits(d);
        static_cast<QDialog*>(d)->reject();
    });
    fmBunpu->btnRangeSet->click();
    EXPECT_EQ(range.answered(), 1);
    fmBunpu->hide();
}

TEST_F(SheetProgramScreens, CeclDialogAndTable)
{
    w.showCeclList();
    ASSERT_TRUE(fmCECL->isVisible());
    // Its twenty columns are wider than the form and scroll sideways.
    kvtest::LayoutRules tableRules;
    tableRules.scrollSideways << QStringLiteral("sg");
    expectFits(fmCECL, tableRules);
    fmCECL->hide();
    roomData room = *sheet.record(1)->getRoom();
    fmSetCecL->setCecLData(&room);
    fmSetCecL->show();
    expectFits(fmSetCecL);
    fmSetCecL->hide();
}

TEST_F(SheetProgramScreens, SelectionWindowAsTheSheetsDialog)
{
    // Opened by the sheet's button on an empty row, with the list's symbols to choose from.
    kvtest::ModalAnswerer answer;
    answer.push([this](QWidget* d) {
        auto* sel = qobject_cast<TfmSelectHinban*>(d);
        ASSERT_NE(sel, nullptr);
        EXPECT_TRUE(sel->gboxKigouTouroku->isVisible());
        EXPECT_GT(sel->cmbKiguList->count(), 0);
        sel->txtHinban->setText(QStringLiteral("KVH7002(SAD)"));
        QTest::mouseClick(sel->btnSearch, Qt::LeftButton);
        if (sel->lbLamp->count() > 0)
            sel->lbLamp->setCurrentRow(0);
        expectFits(sel);
        // The IES page with its registered-IES combo, shown in this program.
        sel->pCtrlData->setCurrentIndex(1);
        EXPECT_TRUE(sel->cmbRireki->isVisible());
        expectFits(sel);
        saveRendering(sel->grab().toImage(), QStringLiteral("sheet_selection_ies_page.png"), dir);
        sel->reject();
    });
    grid.setCurrentCell(kvtest::C::ColKigou, 5);
    w.button(QStringLiteral("器具の登録"))->click();
    EXPECT_EQ(answer.answered(), 1) << dialogs.messages.join(u'|').toStdString();
}

TEST_F(SheetProgramScreens, MessageDialogAndDistributionPrintChoice)
{
    ASSERT_NE(fmMsg, nullptr);
    fmMsg->show();
    expectFits(fmMsg);
    fmMsg->hide();
    ASSERT_NE(fmBunpuPrint, nullptr);
    fmBunpuPrint->FormCreate();
    fmBunpuPrint->show();
    expectFits(fmBunpuPrint);
    fmBunpuPrint->hide();
}
