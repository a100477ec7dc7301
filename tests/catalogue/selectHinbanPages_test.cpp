// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window's IES page, category-tree page and usage page, and
// the beam-angle sketch.
#include "selectHinban_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

using seltest::SelectTest;

// A small IES text: two lamps of 1500 lm, three vertical angles in one plane.
QStringList iesText(int lampCount = 2)
{
    // The lampCount argument fills the first number of the line after TILT=NONE, and the tests
    // read it back as the "lm x N" label. The 1500 after it is what they expect in the lamp-flux
    // box, so iesText() and iesText(1) differ only in the lamp count.
    return { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[TEST] made for the tests"),
        QStringLiteral("[LUMCAT]IES-100"), QStringLiteral("[LAMP]LED-W"), QStringLiteral("TILT=NONE"),
        QStringLiteral("%1 1500 1 5 1 1 2 0.6 0.0125 0.1").arg(lampCount), QStringLiteral("1 1 36.5"),
        QStringLiteral("0 22.5 45 67.5 90"), QStringLiteral("0"), QStringLiteral("600 520 300 80 0") };
}

// ASSERT_TRUE in a void helper returns only from this helper, not from the calling test; the path
// is streamed into the failure so the file that could not be written is named.
void writeFile(const QString& path, const QStringList& lines)
{
    ASSERT_TRUE(kvtest::writeLines(path, lines)) << path.toStdString();
}

// Helpers on top of SelectTest, whose window, dir, data and dialogs members every test here uses;
// page numbers are tab indices of pCtrlData.
class PagesTest : public SelectTest {
protected:
    // Switches the page by setting the tab index directly, not by clicking the tab bar as
    // ProtocolTest::clickTab does.
    void toPage(int page) { window->pCtrlData->setCurrentIndex(page); }
    // Turns names relative to the fixture's directory into local-file URLs, the form a drag from
    // the desktop carries.
    QList<QUrl> urls(const QStringList& files)
    {
        QList<QUrl> out;
        for (const QString& f : files)
            out << QUrl::fromLocalFile(dir.file(f));
        return out;
    }
    // QComboBox::setCurrentIndex never emits activated, which Qt sends only for user choices, so
    // the signal is emitted by hand to run the window's handlers. The ASSERT_GE stops the helper
    // when the text is not in the list, before index -1 could be used.
    void chooseCombo(QComboBox* combo, const QString& text)
    {
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
};

TEST_F(PagesTest, IesImportByDropAndByDialog)
{
    // A path of more than 260 characters (each folder name within the file system's limit).
    const QString longName
        = QString(100, u'a') + u'/' + QString(100, u'b') + u'/' + QString(60, u'c') + QStringLiteral("/long.ies");
    // The files cover a lower-case and an upper-case extension and a name with Japanese and emoji
    // characters. There is also a path deeper than 260 characters and a .ies file without a TILT=
    // line. notes.txt holds a valid IES body under another extension, so its refusal shows that
    // the extension decides.
    writeFile(dir.file(QStringLiteral("lamp_a.ies")), iesText());
    writeFile(dir.file(QStringLiteral("LAMP_B.IES")), iesText(1));
    writeFile(dir.file(QStringLiteral("ランプ😀.ies")), iesText());
    writeFile(dir.file(QStringLiteral("deep/") + longName), iesText());
    writeFile(dir.file(QStringLiteral("broken.ies")), { QStringLiteral("not an IES file") });
    writeFile(dir.file(QStringLiteral("notes.txt")), iesText());

    struct Case {
        QString name;
        bool byDrop;
        QStringList files;
        QString iesName; ///< "" when nothing is imported
        QString message;
        QString lampLabel;
    };
    // "two files: the first" drops LAMP_B.IES before lamp_a.ies and expects only LAMP_B, with its
    // one lamp, to be imported.
    const Case cases[] = {
        { QStringLiteral("drop"), true, { QStringLiteral("lamp_a.ies") }, QStringLiteral("lamp_a"), {},
            QStringLiteral("lm x 2") },
        { QStringLiteral("capital extension"), true, { QStringLiteral("LAMP_B.IES") }, QStringLiteral("LAMP_B"), {},
            QStringLiteral("lm x 1") },
        { QStringLiteral("two files: the first"), true, { QStringLiteral("LAMP_B.IES"), QStringLiteral("lamp_a.ies") },
            QStringLiteral("LAMP_B"), {}, QStringLiteral("lm x 1") },
        { QStringLiteral("not IES"), true, { QStringLiteral("notes.txt") }, {},
            QStringLiteral("IESファイルではありません"), {} },
        { QStringLiteral("dialog"), false, { QStringLiteral("lamp_a.ies") }, QStringLiteral("lamp_a"), {},
            QStringLiteral("lm x 2") },
        { QStringLiteral("name outside the code page"), false, { QStringLiteral("ランプ😀.ies") },
            QStringLiteral("ランプ😀"), {}, QStringLiteral("lm x 2") },
        { QStringLiteral("path over 260 characters"), true, { QStringLiteral("deep/") + longName },
            QStringLiteral("long"), {}, QStringLiteral("lm x 2") },
        // The planner is told why the file was refused.
        { QStringLiteral("unreadable"), false, { QStringLiteral("broken.ies") }, {},
            QStringLiteral("このファイルは読み込めません\r\n「TILT=」で始まる行がありません"), {} },
    };
    // A fresh window for every case keeps one import's page state from leaking into the next;
    // showing it and switching to page 1 puts it where imports are taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        window = std::make_unique<TfmSelectHinban>();
        window->show();
        toPage(1);
        dialogs.messages.clear();
        if (c.byDrop) {
            window->dropIesFile(urls(c.files));
        } else {
            // The queued path is what the open-file dialog answers with when btnLoadIes is
            // clicked, so it must be pushed before the click.
            dialogs.paths.push_back(dir.file(c.files.first()));
            QTest::mouseClick(window->btnLoadIes, Qt::LeftButton);
        }
        // Exactly one message is expected for a refused file and none for an accepted one; the
        // fixture collects every shown message in dialogs.messages.
        EXPECT_EQ(dialogs.messages, c.message.isEmpty() ? QStringList() : QStringList { c.message });
        EXPECT_EQ(window->getHinbanData()->iesName, c.iesName);
        EXPECT_EQ(window->labIesName_ies->text(), c.iesName);
        // A failed import leaves the fresh page unconfirmable.
        EXPECT_EQ(window->btnKiguSet->isEnabled(), !c.iesName.isEmpty());
        // A refused file leaves the labels as they were, so the photometry checks below only apply
        // to cases that imported something.
        if (c.iesName.isEmpty())
            continue;
        EXPECT_EQ(window->labLm_ies->text(), c.lampLabel);
        EXPECT_EQ(window->txtLampLm_ies->text(), QStringLiteral("1500"));
        EXPECT_FALSE(window->imgKakuPict_ies->isHidden());
        EXPECT_TRUE(window->labKiguKouritu_ies->text().startsWith(QStringLiteral("器具効率：")));
    }
}

TEST_F(PagesTest, DropsCountOnlyOnTheIesPage)
{
    writeFile(dir.file(QStringLiteral("lamp_a.ies")), iesText());
    QMimeData mime;
    mime.setUrls(urls({ QStringLiteral("lamp_a.ies") }));
    // Mirrors Qt's delivery: the drop event is sent only when the drag-enter event was accepted.
    // The acceptance is returned so the caller can tell whether the window took the drag.
    const auto drop = [&] {
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window.get(), &enter);
        QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, {});
        if (enter.isAccepted())
            QCoreApplication::sendEvent(window.get(), &dropped);
        return enter.isAccepted();
    };
    // On page 0 a direct call to dropIesFile has no effect: no message, and page 1's record keeps
    // an empty iesName.
    window->dropIesFile(urls({ QStringLiteral("lamp_a.ies") }));
    EXPECT_FALSE(drop());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(window->pageRecord(1).iesName, QString());
    EXPECT_FALSE(window->acceptDrops());

    // On the IES page a drop from the desktop imports the file, from the
    // event loop once the drag source has its answer.
    toPage(1);
    // The drag is accepted at once, but right after the synchronous drop the record is still
    // empty. The import runs later from the event loop, and qWaitFor spins that loop until the
    // name appears.
    EXPECT_TRUE(drop());
    EXPECT_EQ(window->pageRecord(1).iesName, QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->pageRecord(1).iesName.isEmpty(); }))
        << "the dropped file was never read";
    EXPECT_EQ(window->pageRecord(1).iesName, QStringLiteral("lamp_a"));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // A file that is no IES file is refused the same way: after the drop.
    writeFile(dir.file(QStringLiteral("notes.txt")), { QStringLiteral("x") });
    mime.setUrls(urls({ QStringLiteral("notes.txt") }));
    // The refusal is also deferred: no message right after the drop, and the one refusal message
    // only after the event loop has run.
    EXPECT_TRUE(drop());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); })) << "the refusal never came";
    EXPECT_EQ(dialogs.messages, QStringList { QStringLiteral("IESファイルではありません") });
}

TEST_F(PagesTest, AFileDroppedOnAnyControlReachesTheWindow)
{
    // A drop goes to the innermost widget under the cursor that takes drops:
    // on the IES page that must be the window, also over an edit box, where a
    // file would otherwise end up as text or be refused.
    toPage(1);
    // Walks up from a widget the way Qt picks a drop target: the first ancestor that accepts
    // drops, or the top-level window if none does.
    const auto target = [&](QWidget* w) {
        while (w && !w->acceptDrops() && !w->isWindow())
            w = w->parentWidget();
        return w;
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Children that belong to another top-level window are skipped, because a drop over them
        // never reaches this window.
        if (w->window() != window.get())
            continue;
        EXPECT_EQ(target(w), window.get()) << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}

TEST_F(PagesTest, AFailedImportAfterAGoodOneKeepsThePageAsItWas)
{
    writeFile(dir.file(QStringLiteral("lamp_a.ies")), iesText());
    // This file passes the TILT=NONE check but carries a single value after it, which the expected
    // message reports as too few numbers, one given.
    writeFile(dir.file(QStringLiteral("broken.ies")), { QStringLiteral("TILT=NONE"), QStringLiteral("x") });
    toPage(1);
    window->loadIesFile(dir.file(QStringLiteral("lamp_a.ies")));
    // Precondition: the good import must have made the page confirmable before the broken one is
    // tried.
    ASSERT_TRUE(window->btnKiguSet->isEnabled());
    window->loadIesFile(dir.file(QStringLiteral("broken.ies")));
    EXPECT_EQ(dialogs.messages,
        QStringList { QStringLiteral("このファイルは読み込めません\r\n数値が足りません（1 個しかありません）") });
    EXPECT_TRUE(window->btnKiguSet->isEnabled());
    EXPECT_EQ(window->getHinbanData()->iesName, QStringLiteral("lamp_a"));
    EXPECT_EQ(window->txtLampLm_ies->text(), QStringLiteral("1500"));
}

TEST_F(PagesTest, ConfirmedIesRegistersAndASecondFileOfTheSameNameGetsASuffix)
{
    writeFile(dir.file(QStringLiteral("lamp_a.ies")), iesText());
    writeFile(dir.file(QStringLiteral("other/lamp_a.ies")), iesText(1));
    toPage(1);
    window->loadIesFile(dir.file(QStringLiteral("lamp_a.ies")));
    // The list price is typed with a thousands separator, and the confirmed record holds the plain
    // number 2500.
    window->txtTeika_ies->setText(QStringLiteral("2,500"));
    window->txtKigou->setText(QStringLiteral("I1"));
    QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
    ASSERT_EQ(window->result(), 1);
    EXPECT_EQ(window->getHinbanData()->teika, 2500);
    // Confirming registers the imported name with the catalogue data and selects it in the
    // registered-IES combo.
    EXPECT_EQ(data->iesNames(), QStringList { QStringLiteral("lamp_a") });
    EXPECT_EQ(window->cmbRireki->currentText(), QStringLiteral("lamp_a"));

    // Confirmation ends the dialog, so it is shown again before the second import.
    window->show();
    dialogs.messages.clear();
    window->loadIesFile(dir.file(QStringLiteral("other/lamp_a.ies")));
    // other/lamp_a.ies has the same base name as the registered file, so it is imported as
    // lamp_a[2] and announced with a message. The combo is left with no selection and shows its
    // placeholder.
    EXPECT_EQ(window->getHinbanData()->iesName, QStringLiteral("lamp_a[2]"));
    EXPECT_EQ(dialogs.messages,
        QStringList { QStringLiteral("lamp_a.iesは既に読み込まれています\r\n登録済iesリストから設定可能です。") });
    EXPECT_EQ(window->cmbRireki->currentIndex(), -1);
    EXPECT_EQ(window->cmbRireki->placeholderText(), QStringLiteral("選択"));

    // Choosing the registered name from another page brings its photometry back on page 1.
    toPage(0);
    toPage(1);
    // Choosing the registered lamp_a brings back its own photometry: two lamps from iesText(), not
    // the one lamp of the [2] file imported last.
    chooseCombo(window->cmbRireki, QStringLiteral("lamp_a"));
    EXPECT_EQ(window->page(), 1);
    EXPECT_EQ(window->getHinbanData()->iesName, QStringLiteral("lamp_a"));
    EXPECT_EQ(window->getHinbanData()->lampCount, 2);
    EXPECT_EQ(window->txtLampSuu_ies->text(), QStringLiteral("2"));

    window->clearIesRireki();
    EXPECT_EQ(window->cmbRireki->count(), 0);
    EXPECT_TRUE(data->iesNames().isEmpty());
    // "b" is registered before "A", yet the combo lists "A" first, so the list does not follow
    // registration order; nothing is selected afterwards.
    data->addIesData(QStringLiteral("b"), iesText());
    data->addIesData(QStringLiteral("A"), iesText());
    window->setIesRireki();
    EXPECT_EQ(window->cmbRireki->itemText(0), QStringLiteral("A"));
    EXPECT_EQ(window->cmbRireki->itemText(1), QStringLiteral("b"));
    EXPECT_EQ(window->cmbRireki->currentIndex(), -1);
}

TEST_F(PagesTest, RegisteredIesNamesFillTheComboInOneStepInOrder)
{
    // A document of many IES blocks: the names are put into the combo at
    // once, after the one already there, in the order insertion would give.
    data->addIesData(QStringLiteral("m"), iesText());
    window->setIesRireki();
    ASSERT_EQ(window->cmbRireki->count(), 1);
    // The thousand names are registered from n0999 down to n0000; the four-digit zero padding
    // makes their text order match their numeric order.
    for (int i = 999; i >= 0; --i)
        ASSERT_TRUE(data->addIesData(QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0')), iesText())) << i;
    ASSERT_TRUE(data->addIesData(QStringLiteral("a"), iesText()));
    int insertions = 0;
    // Counting rowsInserted on the combo's model shows how many insert operations the refill used;
    // one means all names went in at once.
    QObject::connect(
        window->cmbRireki->model(), &QAbstractItemModel::rowsInserted, window.get(), [&insertions] { ++insertions; });
    // setIesRireki appends every registered name, "m" a second time.
    window->setIesRireki();
    EXPECT_EQ(insertions, 1);
    // 1003 rows = the one "m" already listed plus the 1002 registered names ("m", "a" and n0000 to
    // n0999), in ascending order with "m" twice.
    ASSERT_EQ(window->cmbRireki->count(), 1003);
    EXPECT_EQ(window->cmbRireki->itemText(0), QStringLiteral("a"));
    EXPECT_EQ(window->cmbRireki->itemText(1), QStringLiteral("m"));
    EXPECT_EQ(window->cmbRireki->itemText(2), QStringLiteral("m"));
    EXPECT_EQ(window->cmbRireki->itemText(3), QStringLiteral("n0000"));
    EXPECT_EQ(window->cmbRireki->itemText(1002), QStringLiteral("n0999"));
    EXPECT_EQ(window->cmbRireki->currentIndex(), -1);
}

TEST_F(PagesTest, CategoryTreeLeaves)
{
    struct Case {
        QString leaf;
        QStringList lamps;
        int row;
        QString message;
    };
    // VD-10021 lists the lamps of catalogue rows 4, 5 and 3 in that order, and PD-300_dln reaches
    // the PD-300 row. ZZ-0 is a leaf with no catalogue data, so it gives a message and leaves the
    // button disabled.
    const Case cases[] = {
        { QStringLiteral("VD-10021"), { data->getLampName(4, 0), data->getLampName(5, 0), data->getLampName(3, 0) },
            seltest::RowVd10021Fad, {} },
        { QStringLiteral("PD-300_dln"), { data->getLampName(seltest::RowPd300, 0) }, seltest::RowPd300, {} },
        { QStringLiteral("ZZ-0"), {}, -1, QStringLiteral("この型番のデータはありません") },
    };
    toPage(2);
    EXPECT_EQ(window->tv->topLevelItemCount(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf.toStdString());
        dialogs.messages.clear();
        // MatchRecursive finds leaves at any depth; each leaf name must be unique in the tree for
        // the case to be meaningful.
        const auto found = window->tv->findItems(c.leaf, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        // Making the item current is what runs the window's leaf handler; the label then shows the
        // leaf text as it stands, suffix included.
        window->tv->setCurrentItem(found.first());
        EXPECT_EQ(window->labHinban_tv->text(), c.leaf);
        EXPECT_EQ(items(window->lbLamp_tv), c.lamps);
        EXPECT_EQ(dialogs.messages, c.message.isEmpty() ? QStringList() : QStringList { c.message });
        EXPECT_EQ(window->btnKiguSet->isEnabled(), c.message.isEmpty());
        // The row is only checked where the leaf maps to a catalogue row; ZZ-0 has none.
        if (c.row >= 0) {
            EXPECT_EQ(window->getHinbanData()->dbIndex, c.row);
        }
    }
    // A node with children does nothing.
    dialogs.messages.clear();
    // The top-level node has children, so selecting it must show no message.
    window->tv->setCurrentItem(window->tv->topLevelItem(0));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PagesTest, UsagePageReachesItsProducts)
{
    toPage(3);
    QStringList divisions;
    for (int i = 0; i < window->cmbCgr1->count(); ++i)
        divisions << window->cmbCgr1->itemText(i);
    EXPECT_EQ(divisions, (QStringList { QStringLiteral("事務所"), QStringLiteral("店舗"), QStringLiteral("工場") }));
    // Before any division is chosen, the second combo shows only its placeholder.
    EXPECT_EQ(window->cmbCgr2->placeholderText(), QStringLiteral("選択してください"));

    struct Case {
        QString c1, c2, c3;
        QStringList products;
        QString lux;
        int youtoCode; ///< after the confirmation
        QString message;
    };
    // The youtoCode column is what confirmation stores. The last case never confirms, because its
    // refusal message sends the loop on before the click.
    const Case cases[] = {
        { QStringLiteral("事務所"), QStringLiteral("執務室"), QStringLiteral("一般"),
            { QStringLiteral("VD-1002"), QStringLiteral("VD-10021") }, QStringLiteral("推奨照度：750 lx"), 11, {} },
        { QStringLiteral("店舗"), QStringLiteral("売場"), QStringLiteral("一般"), { QStringLiteral("PD-300") },
            QStringLiteral("推奨照度：1000 lx"), 20, {} },
        // A usage key that is not a number confirms as none.
        { QStringLiteral("店舗"), QStringLiteral("倉庫"), QStringLiteral("一般"), { QStringLiteral("PD-300") },
            QStringLiteral("推奨照度：200 lx"), -1, {} },
        // The only product of these categories is not in the catalogue.
        { QStringLiteral("工場"), QStringLiteral("作業場"), QStringLiteral("一般"), {}, {}, 0,
            QStringLiteral("該当する品番がありません") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.c1 + c.c2).toStdString());
        window->show();
        dialogs.messages.clear();
        // The three combos cascade, so they are chosen in order: each choice fills the next combo.
        chooseCombo(window->cmbCgr1, c.c1);
        chooseCombo(window->cmbCgr2, c.c2);
        chooseCombo(window->cmbCgr3, c.c3);
        EXPECT_EQ(window->cmbCgr3->toolTip(), c.c3);
        EXPECT_EQ(items(window->lbHinban_youto), c.products);
        EXPECT_EQ(dialogs.messages, c.message.isEmpty() ? QStringList() : QStringList { c.message });
        // With no product found, the lamp list and the flux box stay empty, and there is nothing
        // to confirm.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(window->lbLamp_youto->count(), 0);
            EXPECT_EQ(window->txtLm_youto->text(), QString());
            continue;
        }
        EXPECT_EQ(window->labLx_youto->text(), c.lux);
        // The first product of the result list is selected automatically and becomes the page's
        // hinban.
        EXPECT_EQ(window->lbHinban_youto->currentRow(), 0);
        EXPECT_EQ(window->getHinbanData()->hinban, c.products.first());
        // A symbol is typed because an empty symbol is refused on confirmation.
        window->txtKigou->setText(QStringLiteral("U"));
        QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
        ASSERT_EQ(window->result(), 1);
        EXPECT_EQ(window->getHinbanData()->youtoCode, c.youtoCode);
    }
}

TEST_F(PagesTest, ARecordForTheUsagePageRestoresItsCategories)
{
    struct Case {
        QString hinban;
        QString chosen; ///< the product selected afterwards
    };
    const Case cases[] = {
        { QStringLiteral("VD-10021"), QStringLiteral("VD-10021") },
        { QStringLiteral("GONE-1"), QStringLiteral("VD-1002") }, // no longer among the results: the first
    };
    // A page-3 record with usage code 11 restores the same three categories that the first usage
    // case confirms as 11. The expected product for GONE-1 is VD-1002, the first of that list,
    // because GONE-1 is no longer among the results.
    for (const Case& c : cases) {
        hinbanData r;
        r.sourcePage = 3;
        r.youtoCode = 11;
        r.hinban = c.hinban;
        window->setHinbanData(r);
        EXPECT_EQ(window->page(), 3);
        EXPECT_EQ(window->cmbCgr1->currentText(), QStringLiteral("事務所"));
        EXPECT_EQ(window->cmbCgr2->currentText(), QStringLiteral("執務室"));
        EXPECT_EQ(window->cmbCgr3->currentText(), QStringLiteral("一般"));
        ASSERT_NE(window->lbHinban_youto->currentItem(), nullptr);
        EXPECT_EQ(window->lbHinban_youto->currentItem()->text(), c.chosen);
        EXPECT_EQ(window->getHinbanData()->hinban, c.chosen);
    }
}

TEST_F(PagesTest, WithoutTheUsageListTheUsagePageIsOff)
{
    // The usage list is removed from the working directory before either object is built, so
    // neither creation order can read it.
    ASSERT_TRUE(QFile::remove(QString::fromLatin1(TfmVeskData::kYoutoFile)));
    // The catalogue read before the window, and the window there before the catalogue.
    for (const bool catalogueFirst : { true, false }) {
        SCOPED_TRACE(catalogueFirst);
        // The window is destroyed before the catalogue data it reads.
        window.reset();
        data.reset();
        if (catalogueFirst) {
            data = std::make_unique<TfmVeskData>();
            data->FormCreate();
            window = std::make_unique<TfmSelectHinban>();
        } else {
            window = std::make_unique<TfmSelectHinban>();
            data = std::make_unique<TfmVeskData>();
            data->FormCreate();
        }
        // Without the list, TabSheet2 is disabled and labLx_youto stays visible with the
        // unavailable text, while TabSheet1 stays enabled.
        EXPECT_FALSE(window->TabSheet2->isEnabled());
        EXPECT_FALSE(window->labLx_youto->isHidden());
        EXPECT_EQ(window->labLx_youto->text(), QStringLiteral("現在ご利用いただけません"));
        EXPECT_TRUE(window->TabSheet1->isEnabled());
    }
}

// ---- Beam-angle sketch -----------------------------------------------------

QImage sketch(const std::array<int32_t, 4>& angles)
{
    // Gray is neither the black lines nor the white background, so any pixel the sketch failed to
    // paint would show in the comparisons.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    TfmVeskData::paintKakuPict(painter, 40, 40, angles, 5000);
    return image;
}

TEST(KakuPict, ConeAndEdges)
{
    TeHaikou haikou;
    // (40, 60, 0, 0): the cone 30 degrees either side, dotted lines straight down, the left edge straight down.
    const QImage image = sketch({ 40, 60, 0, 0 });
    // qRgb(0, 0, 0) is 0xff000000, so ORing it in adds the opaque alpha byte that QImage::pixel
    // reports for an RGB32 image.
    const QRgb light = qRgb(0, 0, 0) | haikou.getLightColourForKelvin(5000);
    // With W = 40, (W + 1) / 2 is 41 / 2 = 20 in integer division, so the apex is column 20.
    EXPECT_EQ(image.pixel(20, 0), qRgb(0, 0, 0)); // apex at (W + 1) / 2
    EXPECT_EQ(image.pixel(20, 30), qRgb(0, 0, 0)); // the vertical edges
    EXPECT_EQ(image.pixel(30, 30), light); // inside the cone, right of the axis
    EXPECT_EQ(image.pixel(10, 30), light); // beta fell back to alpha: the cone goes left too
    EXPECT_EQ(image.pixel(2, 5), qRgb(255, 255, 255)); // outside the cone
    EXPECT_EQ(image.pixel(0, 20), qRgb(0, 0, 0)); // frame
    EXPECT_EQ(image.pixel(39, 20), qRgb(0, 0, 0));
}

TEST(KakuPict, HalfAnglesOf180DegreesAndMoreAreClamped)
{
    TeHaikou haikou;
    // 179 degrees is the largest half angle drawn as given, and every larger value must paint the
    // same image.
    const QImage clamped = sketch({ 179, 179, 179, 179 });
    for (const std::array<int32_t, 4>& a : { std::array<int32_t, 4> { 180, 180, 180, 180 },
             std::array<int32_t, 4> { 360, 360, 360, 360 }, std::array<int32_t, 4> { 720, 540, 400, 181 } }) {
        // The streamed a[1] names the failing array in the output.
        EXPECT_EQ(sketch(a), clamped) << a[1];
    }
    // Negative half angles are drawn like zero.
    EXPECT_EQ(sketch({ -40, -40, -40, -40 }), sketch({ 0, 0, 0, 0 }));
}

} // namespace
