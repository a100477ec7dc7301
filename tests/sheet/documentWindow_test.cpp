// SPDX-License-Identifier: GPL-3.0-or-later
// The document commands of the sheet window: open, save, save as, a dropped
// file and the CSV exports, through the window and its recalculating sheet.
#include "catalogue/veskData.h"
#include "core/haikouTool.h"
#include "support/print_qstring.h"
#include "platform/core/codepage.h"
#include "platform/core/fileSave.h"
#include "sheet/document/csvExport.h"
#include "sheet/documentFakes.h"
#include "sheet/documentCommands.h"
#include "sheet/kalvistaMain.h"
#include "sheet/print/insatuForm.h"
#include "sheet/sheetGrid.h"
#include "support/cell_ink.h"
#include "support/scripted_dialogs.h"
#include "support/shown_window.h"
#include "support/testdata.h"
#include "support/window_input.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>

#include <unistd.h>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

using kvtest::FakeCatalogue;

namespace {

// Builds a path into the golden folder of the test data; tests copy from it rather than open it in
// place.
QString golden(const QString& name)
{
    return kvtest::testDir() + QStringLiteral("/sheet/golden/") + name;
}

// The window is declared last so that it is destroyed first, before the catalogue and engine it
// was given in SetUp.
class DocumentWindowTest : public ::testing::Test {
protected:
    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    TeHaikou engine;
    FakeCatalogue cat = FakeCatalogue::standard();
    TfmKalvista window;

    void SetUp() override
    {
        // The engine is created before the document IO is installed; loads recalculate rooms
        // through it.
        engine.FormCreate();
        kv::installDocumentIo(window, &cat);
    }

    /** A copy of the golden document in the working folder. */
    QString goldenCopy(const QString& name = QStringLiteral("plan.kvsd"))
    {
        // Each call rewrites the copy from the golden bytes, overwriting an earlier copy of the
        // same name, so loops start every case from the same file.
        const QString path = dir.file(name);
        kvtest::writeBytes(path, kvtest::readBytes(golden(QStringLiteral("document_all_rows.kvsd"))));
        return path;
    }

    /** Puts a typed room into row 1 so the sheet holds something of its own. */
    void typeRoom()
    {
        window.setKenmei(QStringLiteral("今の物件"));
        roomData room;
        room.registered = 1;
        room.roomName = QStringLiteral("今の部屋");
        // The record is changed directly, so refreshSheet is needed before the grid cells show the
        // room.
        window.sheet()->record(1)->setRoom(room);
        window.refreshSheet();
    }
};

// Opening the golden copy gives no messages, sets the path and a title holding the file name, and
// leaves the sheet modified. Save As with a bare name appends .kvsd, and the bytes written equal
// the file read, so the load and save round-trip exactly.
TEST_F(DocumentWindowTest, OpenedDocumentSavedUnderAnotherNameIsTheSameFile)
{
    const QString plan = goldenCopy();
    dialogs.paths = { plan };
    window.openWithDialog();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    EXPECT_EQ(window.documentPath(), plan);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("VESK kalvista Ver.6.11  [plan.kvsd]"));
    EXPECT_EQ(window.kenmei(), QStringLiteral("テスト物件 A棟"));
    EXPECT_EQ(window.sheet()->cell(2, 1), QStringLiteral("事務室 A"));
    EXPECT_EQ(window.sheet()->cell(4, 6), QStringLiteral("IESX1"));
    EXPECT_EQ(window.sheet()->cell(14, 1), QStringLiteral("1.6"));
    EXPECT_TRUE(window.isModified()) << "the load recalculates the sheet";

    dialogs.paths = { dir.file(QStringLiteral("copy")) };
    window.SaveAs1Click();
    EXPECT_EQ(window.documentPath(), dir.file(QStringLiteral("copy.kvsd")));
    EXPECT_FALSE(window.isModified());
    EXPECT_EQ(kvtest::readBytes(dir.file(QStringLiteral("copy.kvsd"))), kvtest::readBytes(plan));
}

// Four header lines, a room, 243 empty "-1" rows, a second room and one more "-1" give 246 row
// lines at indexes 4 to 249. The grid grows to 247 rows: rows 1 to 246 plus row 0, with the 9F
// room in row 245.
TEST_F(DocumentWindowTest, LongDocumentGrowsTheGridAndSavesBackTheSameBytes)
{
    // 246 row lines: the end marker stands at line index 250.
    QStringList lines { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("長い物件"), QString(),
        QStringLiteral("2026/12/01") };
    // A room line: its leading 0 starts a record like the other room lines these tests write.
    lines << QStringLiteral("0,1F,倉庫,20,10,4,0.8,30,30,10,0,55,0,3000,1,7,1,1,3,,1");
    for (int i = 0; i < 243; ++i)
        lines << QStringLiteral("-1");
    lines << QStringLiteral("0,9F,機械室,8,6,3,0.8,30,30,10,1,55,0,3000,1,7,1,1,3,,1");
    lines << QStringLiteral("-1");
    lines << QStringLiteral("---END LIST---");
    ASSERT_EQ(lines.indexOf(QStringLiteral("---END LIST---")), 250);
    const QByteArray bytes = kv::encodeCp932(kv::joinLinesCrLf(lines));
    const QString path = dir.file(QStringLiteral("long.kvsd"));
    ASSERT_TRUE(kvtest::writeBytes(path, bytes));

    dialogs.paths = { path };
    window.openWithDialog();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    EXPECT_EQ(window.sheet()->gridRowCount(), 247);
    EXPECT_EQ(window.sheet()->cell(2, 245), QStringLiteral("機械室"));
    EXPECT_EQ(window.sheet()->cell(0, 246), QStringLiteral("246"));

    dialogs.paths = { dir.file(QStringLiteral("long2.kvsd")) };
    window.SaveAs1Click();
    // The trailing "-1" row is not used: the copy ends with the last room.
    lines.removeAt(249);
    EXPECT_EQ(kvtest::readBytes(dir.file(QStringLiteral("long2.kvsd"))), kv::encodeCp932(kv::joinLinesCrLf(lines)));
}

// A file without the header is refused before anything is replaced: path, kenmei, the typed room
// and the registry entry all stay.
TEST_F(DocumentWindowTest, DamagedFileLeavesTheOpenDocumentAsItWas)
{
    typeRoom();
    cat.registry.emplace_back(QStringLiteral("kept"), QStringList { QStringLiteral("TILT=NONE") });
    const QString before = window.documentPath();
    kvtest::writeBytes(dir.file(QStringLiteral("bad.kvsd")), "not a document\r\n");
    dialogs.paths = { dir.file(QStringLiteral("bad.kvsd")) };
    window.openWithDialog();
    EXPECT_EQ(dialogs.messages, QStringList { QStringLiteral("kalvistaファイルでないか、ファイルが壊れています") });
    EXPECT_EQ(window.documentPath(), before);
    EXPECT_EQ(window.kenmei(), QStringLiteral("今の物件"));
    EXPECT_TRUE(window.sheet()->record(1)->hasRoom());
    EXPECT_EQ(window.sheet()->cell(2, 1), QStringLiteral("今の部屋"));
    EXPECT_EQ(cat.registry.size(), 1u);
}

TEST_F(DocumentWindowTest, ALoadThatThrowsLeavesTheShownDocumentItsIesRegistry)
{
    typeRoom();
    cat.registry.emplace_back(QStringLiteral("kept"), QStringList { QStringLiteral("TILT=NONE") });
    const QString before = window.documentPath();
    const QString plan = goldenCopy();
    // The document is read, then its rooms cannot be recalculated: a fault of the program.
    ASSERT_EQ(eHaikou, &engine);
    // Without the engine the recalculation after the read throws std::logic_error. The window must
    // not be left holding the half-loaded document or its registry.
    eHaikou = nullptr;
    dialogs.paths = { plan };
    EXPECT_THROW(window.openWithDialog(), std::logic_error);
    // The global is put back straight after EXPECT_THROW, before any ASSERT that could return
    // early and leave it null for the rest of the test and its teardown.
    eHaikou = &engine;
    EXPECT_EQ(window.documentPath(), before);
    EXPECT_EQ(window.kenmei(), QStringLiteral("今の物件"));
    ASSERT_EQ(cat.registry.size(), 1u);
    EXPECT_EQ(cat.registry[0].first, QStringLiteral("kept"));
    // With the engine the same document opens, with its own registry.
    dialogs.paths = { plan };
    window.openWithDialog();
    EXPECT_EQ(window.documentPath(), plan);
    EXPECT_EQ(window.kenmei(), QStringLiteral("テスト物件 A棟"));
}

// The test catalogue, taking a millisecond for each product it looks up: a
// load of a few thousand rows lasts seconds.
class SlowCatalogue final : public kv::DocumentCatalogue {
public:
    // Holds a reference, so the FakeCatalogue has to outlive this wrapper; every catalogue call
    // except dropIesAside is passed on to it.
    explicit SlowCatalogue(FakeCatalogue& inner)
        : inner_(inner)
    {
    }
    void findHinbanRow(hinbanData& p) override
    {
        // std::exchange empties the hook before calling it, so the hook runs only once, even if it
        // triggers another lookup.
        if (atFirstLookup)
            std::exchange(atFirstLookup, {})();
        // The sleep blocks the thread doing the lookup, so 3000 rows at 1 ms keep the load running
        // for about three seconds, long enough for the progress to appear.
        QThread::msleep(lookupMs);
        inner_.findHinbanRow(p);
    }
    bool setSpecData(hinbanData& p) override { return inner_.setSpecData(p); }
    bool setIesData(hinbanData& p) override { return inner_.setIesData(p); }
    bool addIesData(const QString& name, const QStringList& lines) override { return inner_.addIesData(name, lines); }
    std::vector<std::pair<QString, QStringList>> iesEntries() const override { return inner_.iesEntries(); }
    void clearIesData() override { inner_.clearIesData(); }
    void dropIesAside() override
    {
        // The hook fires before the base DocumentCatalogue version runs, not the wrapped
        // catalogue's.
        if (atTaking)
            std::exchange(atTaking, {})();
        DocumentCatalogue::dropIesAside();
    }

    /** What happens at the first lookup, while the load runs. */
    std::function<void()> atFirstLookup;
    /** What happens as the window takes the document read, before it shows it. */
    std::function<void()> atTaking;
    /** How long each lookup takes (ms). */
    unsigned long lookupMs = 1;

private:
    FakeCatalogue& inner_;
};

/** A document of @p rows luminaire rows and an IES block of its own: its load lasts seconds. */
QString writeLongDocument(const QString& doc, int rows = 3000)
{
    // Every row line is the same XL123 product, and the block after the end marker gives one IES
    // entry named "new".
    QStringList lines { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("長い物件"), QString(),
        QStringLiteral("2026/12/13") };
    for (int r = 0; r < rows; ++r)
        lines << QStringLiteral("1,XL123,L1,DLN10,,40,0,1.9,500,,1,1,A,LED,4000,0.9,1,0,,,-1,-1,1");
    lines << QStringLiteral("---END LIST---") << QStringLiteral("---IES---") << QStringLiteral("new")
          << QStringLiteral("TILT=NONE");
    kvtest::writeBytes(doc, kv::encodeCp932(kv::joinLinesCrLf(lines)));
    // Returns the path it was given, so a call can both write and name the document.
    return doc;
}

// The modified flag is set first, so the test can check that cancelling keeps it. The fixture's IO
// is replaced by one on the slow catalogue, and the returned io opens the file directly.
TEST_F(DocumentWindowTest, LongLoadShowsProgressAndCancelLeavesTheDocumentAsItWas)
{
    typeRoom();
    cat.registry.emplace_back(QStringLiteral("kept"), QStringList { QStringLiteral("TILT=NONE") });
    window.setModified(true);
    const QString path = window.documentPath();
    const QString title = window.windowTitle();
    const QString doc = writeLongDocument(dir.file(QStringLiteral("long.kvsd")));
    SlowCatalogue slow(cat);
    kv::KalvistaDocumentIo* io = kv::installDocumentIo(window, &slow);

    QString label;
    QString button;
    bool cancelled = false;
    QTimer watch;
    // When a progress dialog shows, its label and its single button text are noted and the button
    // is clicked, cancelling the load.
    kvtest::onEachProgress(watch, [&](QProgressDialog& dialog) {
        label = dialog.labelText();
        const auto buttons = dialog.findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        button = buttons[0]->text();
        cancelled = true;
        QTest::mouseClick(buttons[0], Qt::LeftButton);
    });
    // A cancelled load returns false, leaves no message and restores everything: path, title,
    // modified flag, kenmei, the default grid size the 3000 rows would have grown, the typed room
    // and the registry entry.
    EXPECT_FALSE(io->openSheetFile(window, doc));
    // The watch is stopped so it does not click a later dialog.
    watch.stop();

    EXPECT_TRUE(cancelled) << "no progress came up";
    EXPECT_EQ(label, QStringLiteral("ファイルを読み込んでいます..."));
    EXPECT_EQ(button, QStringLiteral("キャンセル"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    EXPECT_EQ(window.documentPath(), path);
    EXPECT_EQ(window.windowTitle(), title);
    EXPECT_TRUE(window.isModified());
    EXPECT_EQ(window.kenmei(), QStringLiteral("今の物件"));
    EXPECT_EQ(window.sheet()->gridRowCount(), kv::kDefaultGridRows);
    EXPECT_TRUE(window.sheet()->record(1)->hasRoom());
    EXPECT_FALSE(window.sheet()->record(2)->hasKigu());
    EXPECT_EQ(window.sheet()->cell(2, 1), QStringLiteral("今の部屋"));
    ASSERT_EQ(cat.registry.size(), 1u);
    EXPECT_EQ(cat.registry[0].first, QStringLiteral("kept"));
}

// The planner saves from the keyboard while a long document loads, before
// its progress shows: the keys act neither during the load nor after it, the
// wait cursor shows from the start, and Escape cancels the load.
TEST_F(DocumentWindowTest, KeysTypedDuringALoadActNeitherThenNorAfterwards)
{
    struct Case {
        const char* keys;
        std::function<void(QWindow*)> type;
    };
    const Case cases[] = {
        { "Alt+F S",
            [](QWindow* w) {
                QTest::keyClick(w, Qt::Key_F, Qt::AltModifier);
                // An open menu takes the keys.
                QWindow* focus = QGuiApplication::focusWindow();
                QTest::keyClick(focus ? focus : w, Qt::Key_S);
            } },
        { "Ctrl+S", [](QWindow* w) { QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier); } },
    };
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString doc = writeLongDocument(dir.file(QStringLiteral("long.kvsd")));
    const QString path = window.documentPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SlowCatalogue slow(cat);
        kv::KalvistaDocumentIo* io = kv::installDocumentIo(window, &slow);
        // Starts as the arrow, so a load that never set the wait cursor fails the check.
        Qt::CursorShape cursor = Qt::ArrowCursor;
        bool menuMeanwhile = false;
        // The keys are typed at the first lookup, while the load runs and before any progress
        // shows; the cursor shown at that moment is noted, and so is whether a popup menu opened.
        slow.atFirstLookup = [&] {
            if (const QCursor* shown = QGuiApplication::overrideCursor())
                cursor = shown->shape();
            c.type(window.windowHandle());
            menuMeanwhile = QApplication::activePopupWidget() != nullptr;
        };
        bool cancelled = false;
        QTimer watch;
        kvtest::onEachProgress(watch, [&](QProgressDialog& dialog) {
            cancelled = true;
            // Escape on the progress dialog cancels the load, as the click does in the test above.
            QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
        });
        EXPECT_FALSE(io->openSheetFile(window, doc));
        watch.stop();
        // Deferred deletes and posted events are delivered before the checks, so keys queued
        // during the load get their chance to act afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(cancelled) << "no progress came up";
        EXPECT_EQ(cursor, Qt::WaitCursor);
        EXPECT_FALSE(menuMeanwhile) << "a menu opened during the load";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        // A save would have asked for a file name; no request and no message mean the keys did
        // nothing.
        EXPECT_TRUE(dialogs.fileRequests.isEmpty())
            << "the document was saved: " << dialogs.fileRequests.join(u'|').toStdString();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
        EXPECT_EQ(window.documentPath(), path);
        // An open menu is closed so it cannot take the next case's keys.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
}

// Alt+F, or a click on 印刷, given while the window puts a long document
// read in place of the one before (posted as it takes the document, taken
// at the next look at the events): to the planner the load lasts until the
// new document shows, so neither the file menu nor the print options open,
// then or afterwards.
TEST_F(DocumentWindowTest, InputGivenWhileTheDocumentIsPutInTheWindowActsNeitherThenNorAfterwards)
{
    struct Case {
        const char* input;
        std::function<void(TfmKalvista&)> give;
    };
    const Case cases[] = {
        { "Alt+F",
            [](TfmKalvista& w) {
                // The planner types into the window in front; this platform
                // gives it the activation back after a progress only when asked.
                QApplication::setActiveWindow(&w);
                QTest::keyClick(w.windowHandle(), Qt::Key_F, Qt::AltModifier);
            } },
        { "印刷",
            [](TfmKalvista& w) {
                auto* print = w.findChild<QPushButton*>(QStringLiteral("btnInsatu"));
                ASSERT_NE(print, nullptr);
                kvtest::clickThroughWindow(print);
            } },
    };
    // The print options form is created with the window as parent; the print button would show it.
    TfmInsatu insatu { &window };
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // As long a document as the one the planner loaded.
    const QString doc = writeLongDocument(dir.file(QStringLiteral("long.kvsd")), 9000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        window.newSheet();
        SlowCatalogue quick(cat);
        quick.lookupMs = 0;
        kv::KalvistaDocumentIo* io = kv::installDocumentIo(window, &quick);
        bool given = false;
        quick.atTaking = [&] {
            // The input is posted with a zero timer on the window, so it is given only at the next
            // look at the events, while the document is being put in place.
            QTimer::singleShot(0, &window, [&] {
                given = true;
                c.give(window);
            });
        };
        // The print options, should they open, are counted and closed again.
        int printOptions = 0;
        QTimer closer;
        // The closer polls every 5 ms, counts each time the print options are visible and cancels
        // them so the load is not held up; the connection lives only as long as insatu.
        QObject::connect(&closer, &QTimer::timeout, &insatu, [&] {
            if (insatu.isVisible()) {
                ++printOptions;
                insatu.btnCancel->click();
            }
        });
        closer.start(5);
        // This load is not cancelled and must succeed; the events processed afterwards deliver
        // anything still posted.
        ASSERT_TRUE(io->openSheetFile(window, doc));
        QCoreApplication::processEvents();
        closer.stop();
        EXPECT_TRUE(given) << "the input was not given";
        EXPECT_EQ(window.documentPath(), doc);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the file menu opened";
        EXPECT_EQ(printOptions, 0) << "the print options opened";
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
}

// After the load the kenmei is changed so the save has something to write; a failed save must
// leave the file and the modified flag as they were.
TEST_F(DocumentWindowTest, FailedSaveSaysSoKeepsTheOldFileAndTheModifiedFlag)
{
    const QString plan = goldenCopy();
    dialogs.paths = { plan };
    window.openWithDialog();
    const QByteArray old = kvtest::readBytes(plan);
    window.setKenmei(QStringLiteral("変更"));
    ASSERT_TRUE(window.isModified());

    // The folder of the document is replaced by a file: nothing can be written there.
    kvtest::writeBytes(dir.file(QStringLiteral("blocker")), "x");
    dialogs.messages.clear();
    EXPECT_FALSE(window.documentIo()->saveSheetFile(window, dir.file(QStringLiteral("blocker/plan.kvsd"))));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("ファイルに保存できませんでした")));
    EXPECT_TRUE(window.isModified());
    EXPECT_EQ(kvtest::readBytes(plan), old);

    window.Save1Click();
    EXPECT_FALSE(window.isModified());
    QStringList lines;
    ASSERT_TRUE(kv::loadLines(plan, lines));
    EXPECT_EQ(lines.value(1), QStringLiteral("変更"));
}

// A failed Save As must not take the new name: path, title and modified flag stay.
TEST_F(DocumentWindowTest, FailedSaveAsKeepsTheDocumentsName)
{
    const QString plan = goldenCopy();
    dialogs.paths = { plan };
    window.openWithDialog();
    const QString title = window.windowTitle();
    kvtest::writeBytes(dir.file(QStringLiteral("blocker")), "x");
    dialogs.messages.clear();
    dialogs.paths = { dir.file(QStringLiteral("blocker/other")) };
    window.SaveAs1Click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(window.documentPath(), plan);
    EXPECT_EQ(window.windowTitle(), title);
    EXPECT_TRUE(window.isModified());
}

// Typing the room made the sheet modified, so dropping a file first asks whether to save, under
// the untitled name veskKalvista.kvsd; No goes on without saving. Row 6 then takes the IES text
// stored in the document, not the registered "old" text of the same name, and the registry ends
// with the document's one entry.
TEST_F(DocumentWindowTest, DroppedDocumentAsksFirstAndReadsItsOwnIesText)
{
    typeRoom();
    ASSERT_TRUE(window.isModified());
    // A registered text of the same name as the document's must not win.
    cat.registry.emplace_back(
        QStringLiteral("office ies"), QStringList { QStringLiteral("TILT=NONE"), QStringLiteral("old") });
    const QString plan = goldenCopy();
    dialogs.answers = { kv::mrNo };
    window.openDroppedFile(plan);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("veskKalvista.kvsdへの変更を保存しますか？"));
    EXPECT_EQ(window.documentPath(), plan);
    const hinbanData& ies = *window.sheet()->record(6)->getHinban();
    EXPECT_EQ(ies.iesName, QStringLiteral("office ies"));
    ASSERT_FALSE(ies.iesLines.isEmpty());
    EXPECT_EQ(ies.iesLines.first(), QStringLiteral("IESNA:LM-63-2002"));
    ASSERT_EQ(cat.registry.size(), 1u);
    EXPECT_EQ(cat.registry[0].second.first(), QStringLiteral("IESNA:LM-63-2002"));
}

// Cancel at the save question stops the drop: the typed kenmei and the untitled name stay.
TEST_F(DocumentWindowTest, CancelledSaveQuestionKeepsTheSheetWhenADocumentIsDropped)
{
    typeRoom();
    dialogs.answers = { kv::mrCancel };
    window.openDroppedFile(goldenCopy());
    EXPECT_EQ(window.kenmei(), QStringLiteral("今の物件"));
    EXPECT_EQ(window.documentPath(), QStringLiteral("veskKalvista.kvsd"));
}

// An old sheet opens after the conversion message and takes the .kvsd name beside the .csv. Row
// 8's product is starred as not found, while row 2 keeps XL123.
TEST_F(DocumentWindowTest, OldSheetOpensUnderItsDocumentName)
{
    const QString old = dir.file(QStringLiteral("sheet.csv"));
    kvtest::writeBytes(old, kvtest::readBytes(kvtest::testDir() + QStringLiteral("/sheet/fixtures/oldSheet_rows.csv")));
    dialogs.paths = { old };
    window.openWithDialog();
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("このファイルは旧式です。\r\n新バージョンに変換します"));
    EXPECT_EQ(window.documentPath(), dir.file(QStringLiteral("sheet.kvsd")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("VESK kalvista Ver.6.11  [sheet.kvsd]"));
    EXPECT_EQ(window.sheet()->cell(4, 2), QStringLiteral("XL123"));
    EXPECT_EQ(window.sheet()->cell(4, 8), QStringLiteral("*OLD9"));
}

TEST_F(DocumentWindowTest, ExportsProposeNamesBesideTheDocumentAndWriteTheChosenFile)
{
    const QString plan = goldenCopy();
    dialogs.paths = { plan };
    window.openWithDialog();
    // Actions are looked up by their menu text; both exports are expected enabled once a document
    // is open.
    QAction* estimate = window.menuAction(QStringLiteral("見積用ファイルの作成"));
    QAction* excel = window.menuAction(QStringLiteral("エクセル用csvファイルの作成"));
    ASSERT_TRUE(estimate && excel);
    EXPECT_TRUE(estimate->isEnabled());
    EXPECT_TRUE(excel->isEnabled());
    const bool modified = window.isModified();

    dialogs.fileRequests.clear();
    // Two paths are queued, one for each export. The estimate name carries .csv twice, and the
    // estimate is then read back from mitumori.csv; the Excel name has no extension, and the file
    // appears as excel.csv.
    dialogs.paths = { dir.file(QStringLiteral("mitumori.csv.csv")), dir.file(QStringLiteral("excel")) };
    estimate->trigger();
    excel->trigger();
    const QString folder = QFileInfo(plan).absolutePath();
    // Each request records the filter, a bar, then the proposed name: the document's folder and
    // stem followed by a suffix for the export.
    EXPECT_EQ(dialogs.fileRequests,
        QStringList({ QStringLiteral("csvファイル　(*.csv)|") + folder + QStringLiteral("/plan_見積"),
            QStringLiteral("エクセル用csvﾌｧｲﾙ  (*.csv)|") + folder + QStringLiteral("/plan_エクセル") }));
    // Exports write other files, so the document's modified flag must stay as it was.
    EXPECT_EQ(window.isModified(), modified);

    // The expected lines are built from the window's current sheet and header fields and compared
    // with what was written, line for line.
    kv::SheetModelSource source(*window.sheet(), window.kenmei(), window.tantou(), window.dateText());
    QStringList lines;
    ASSERT_TRUE(kv::loadLines(dir.file(QStringLiteral("mitumori.csv")), lines));
    EXPECT_EQ(lines, kv::makeEstimateLines(source));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], QStringLiteral("A,XL123,12"));
    ASSERT_TRUE(kv::loadLines(dir.file(QStringLiteral("excel.csv")), lines));
    EXPECT_EQ(lines, kv::makeSpreadsheetLines(source));
    EXPECT_EQ(lines[1], QStringLiteral(",テスト物件 A棟"));
}

TEST_F(DocumentWindowTest, SaveDialogsAskBeforeReplacingTheFileThatWillBeWritten)
{
    // The open document is opened.kvsd, so none of the targets is the file already open.
    const QString plan = goldenCopy(QStringLiteral("opened.kvsd"));
    dialogs.paths = { plan };
    window.openWithDialog();
    QAction* estimate = window.menuAction(QStringLiteral("見積用ファイルの作成"));
    QAction* excel = window.menuAction(QStringLiteral("エクセル用csvファイルの作成"));
    ASSERT_TRUE(estimate && excel);
    struct Case {
        const char* typed;
        const char* written;
        std::function<void()> save;
    };
    // The typed names have no extension; the file written, and named in the question, is the typed
    // name with the extension each command adds.
    const Case cases[] = {
        { "plan", "plan.kvsd", [&] { window.SaveAs1Click(); } },
        { "mitumori", "mitumori.csv", [&] { estimate->trigger(); } },
        { "excel", "excel.csv", [&] { excel->trigger(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString target = dir.file(QString::fromUtf8(c.written));
        // Each target is prefilled with "old", so the question must come and the contents show
        // whether the file was replaced.
        ASSERT_TRUE(kvtest::writeBytes(target, "old"));
        const QString question
            = QString::fromUtf8(c.written) + QStringLiteral("は既に存在します。\r\n上書きしますか？");

        // No: the dialog comes back (and is cancelled); the file stays.
        const QString before = window.documentPath();
        dialogs.messages.clear();
        // Only one path is queued: after No the dialog comes back, finds no path and is cancelled,
        // leaving the file and the document's path alone.
        dialogs.paths = { dir.file(QString::fromUtf8(c.typed)) };
        dialogs.answers = { kv::mrNo };
        c.save();
        EXPECT_EQ(dialogs.messages, QStringList { question });
        EXPECT_EQ(kvtest::readBytes(target), QByteArray("old"));
        EXPECT_EQ(window.documentPath(), before);

        // Yes: the file is replaced.
        dialogs.messages.clear();
        dialogs.paths = { dir.file(QString::fromUtf8(c.typed)) };
        dialogs.answers = { kv::mrYes };
        c.save();
        EXPECT_EQ(dialogs.messages, QStringList { question });
        EXPECT_NE(kvtest::readBytes(target), QByteArray("old"));
    }
    // Only the Save As case changes the document's path, to the plan.kvsd it replaced; the exports
    // leave it.
    EXPECT_EQ(window.documentPath(), dir.file(QStringLiteral("plan.kvsd")));
}

/** Line @p index of the document at @p path (0 the header). */
QString documentLine(const QString& path, int index)
{
    // An EXPECT inside the helper reports a failed load; value() returns an empty string for an
    // index past the end.
    QStringList lines;
    EXPECT_TRUE(kv::loadLines(path, lines));
    return lines.value(index);
}

TEST_F(DocumentWindowTest, TwoWindowsOnOneDocumentAskBeforeOneReplacesTheOthersSave)
{
    // Two copies of the program, both opened on the same document.
    const QString plan = goldenCopy();
    TfmKalvista other;
    kv::installDocumentIo(other, &cat);
    dialogs.paths = { plan, plan };
    window.openWithDialog();
    other.openWithDialog();
    const QString original = window.tantou();
    const QString question = QStringLiteral("plan.kvsdは他のプログラムで変更されています。\r\n上書きしますか？");

    // The first saves its change; the second's save asks, and No keeps both.
    window.setKenmei(QStringLiteral("一つ目の変更"));
    dialogs.messages.clear();
    window.Save1Click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    ASSERT_EQ(documentLine(plan, 1), QStringLiteral("一つ目の変更"));
    other.setTantou(QStringLiteral("二つ目の変更"));
    dialogs.answers = { kv::mrNo };
    // No keeps the second window's change unsaved and the file as the first window wrote it.
    other.Save1Click();
    EXPECT_EQ(dialogs.messages, QStringList { question });
    EXPECT_TRUE(other.isModified());
    EXPECT_EQ(documentLine(plan, 1), QStringLiteral("一つ目の変更"));
    EXPECT_EQ(documentLine(plan, 2), original);

    // Save As stays open to the second, and Yes replaces the file.
    dialogs.messages.clear();
    dialogs.answers = { kv::mrYes };
    // The same question comes again and Yes writes the second window's tantou over the file.
    other.Save1Click();
    EXPECT_EQ(dialogs.messages, QStringList { question });
    EXPECT_FALSE(other.isModified());
    EXPECT_EQ(documentLine(plan, 2), QStringLiteral("二つ目の変更"));

    // The second's next save replaces its own file without a word; the
    // first is now the one asked.
    dialogs.messages.clear();
    other.setTantou(QStringLiteral("三つ目の変更"));
    // After its own save the second window knows the file as written, so its next save asks
    // nothing; the first window's knowledge is now out of date.
    other.Save1Click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    window.setTantou(QStringLiteral("四つ目の変更"));
    dialogs.answers = { kv::mrNo };
    window.Save1Click();
    EXPECT_EQ(dialogs.messages, QStringList { question });
    EXPECT_EQ(documentLine(plan, 2), QStringLiteral("三つ目の変更"));
}

TEST_F(DocumentWindowTest, ADocumentChangedBehindTheWindowIsReplacedOnlyAfterYes)
{
    const QString question = QStringLiteral("plan.kvsdは他のプログラムで変更されています。\r\n上書きしますか？");
    // The same number of bytes is written back in place, so only the contents and the modification
    // time tell the change.
    const auto rewriteInPlace = [](const QString& path) {
        // Another program writes the same number of bytes into the same file.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        ASSERT_TRUE(f.seek(0));
        ASSERT_EQ(f.write(QByteArray(bytes).replace("VESK", "vesk")), bytes.size());
        f.close();
        // UTIME_OMIT leaves the access time; the modification time is set a minute ahead so it
        // differs from the time the window read, even within the same second.
        const timespec later[2] = { { 0, UTIME_OMIT }, { ::time(nullptr) + 60, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), later, 0), 0);
    };
    struct Case {
        const char* name;
        std::function<void(const QString&)> change;
        bool asked;
    };
    const Case cases[] = {
        { "untouched", [](const QString&) {}, false },
        { "rewritten in place", rewriteInPlace, true },
        { "replaced by another file",
            [](const QString& path) {
                // A new file renamed over the document replaces it with another file under the
                // same name.
                ASSERT_TRUE(kvtest::writeBytes(path + QStringLiteral(".new"), "VESK kalvistaFile Ver 3.0\r\n"));
                ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                              QFile::encodeName(path).constData()),
                    0);
            },
            true },
        { "deleted", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString plan = goldenCopy();
        dialogs.paths = { plan };
        window.openWithDialog();
        window.setKenmei(QStringLiteral("この窓の変更"));
        c.change(plan);
        const QByteArray changed = kvtest::readBytes(plan);
        dialogs.messages.clear();
        dialogs.answers = { kv::mrNo };
        window.Save1Click();
        // Only a file changed in place or replaced raises the question; an untouched file and a
        // deleted one are simply written. After No the file keeps the other program's bytes and
        // the window stays modified.
        EXPECT_EQ(dialogs.messages, c.asked ? QStringList { question } : QStringList());
        EXPECT_EQ(window.isModified(), c.asked);
        if (c.asked) {
            EXPECT_EQ(kvtest::readBytes(plan), changed);
        } else {
            EXPECT_EQ(documentLine(plan, 1), QStringLiteral("この窓の変更"));
        }
    }
}

// A save that fails late puts the old file back, which moves its change
// time: the file is still the one the window read, so saving again asks
// nothing, whichever way the file was being saved.
TEST_F(DocumentWindowTest, AFailedSaveThatPutTheOldFileBackLeavesItTheWindowsFile)
{
    struct Case {
        const char* name;
        kv::SaveStep step;
        bool linked; ///< a second link makes the save write in place
    };
    const Case cases[] = {
        { "replaced in one step, folder not synced", kv::SaveStep::FolderSync, false },
        { "saved in place, content not written", kv::SaveStep::Rename, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString plan = goldenCopy();
        const QString link = plan + QStringLiteral(".link");
        QFile::remove(link);
        if (c.linked) {
            // The hard link gives the file a second name, the condition under which the save
            // writes in place instead of replacing the file.
            ASSERT_EQ(::link(QFile::encodeName(plan).constData(), QFile::encodeName(link).constData()), 0);
        }
        dialogs.paths = { plan };
        window.openWithDialog();
        const QByteArray before = kvtest::readBytes(plan);
        window.setKenmei(QStringLiteral("この窓の変更"));
        dialogs.messages.clear();
        // The chosen save step fails with EIO: the replacing save fails at the folder sync, the
        // in-place save at the Rename step.
        kv::failSaveStepForTesting(c.step, EIO);
        window.Save1Click();
        // Switched off straight after the save, so later saves and tests are not hit by the
        // injected failure.
        kv::failSaveStepForTesting(kv::SaveStep::Create, 0);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages.first().startsWith(QStringLiteral("ファイルに保存できませんでした")))
            << dialogs.messages.first().toStdString();
        EXPECT_EQ(kvtest::readBytes(plan), before);
        EXPECT_TRUE(window.isModified());
        // The next save goes through without the changed-on-disk question.
        dialogs.messages.clear();
        dialogs.answers = { kv::mrNo };
        // The restored file is still the one the window read, so this save asks nothing; the
        // queued No would only be used if the question came.
        window.Save1Click();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
        EXPECT_FALSE(window.isModified());
        EXPECT_EQ(documentLine(plan, 1), QStringLiteral("この窓の変更"));
        QFile::remove(link);
    }
}

TEST_F(DocumentWindowTest, FilesThatCannotBeOpenedSayWhy)
{
    typeRoom();
    // A folder with a document's extension must be told as a folder, not as a damaged file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.kvsd")));
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("folder.kvsd"), QStringLiteral("ファイルを開けませんでした（フォルダです）\r\nfolder.kvsd") },
        { QStringLiteral("gone.kvsd"),
            QStringLiteral("ファイルを開けませんでした（ファイルがありません）\r\ngone.kvsd") },
    };
    for (const auto& [name, message] : cases) {
        dialogs.messages.clear();
        dialogs.paths = { dir.file(name) };
        window.openWithDialog();
        // Each refusal gives one message naming the reason and the file, and the typed document
        // stays.
        EXPECT_EQ(dialogs.messages, QStringList { message });
        EXPECT_EQ(window.kenmei(), QStringLiteral("今の物件"));
    }
}

TEST_F(DocumentWindowTest, SaveOfAnUntitledDocumentAsksForAName)
{
    typeRoom();
    // An empty path means the save dialog was cancelled, so nothing is written under the untitled
    // name and the sheet stays modified.
    dialogs.paths = { QString() };
    window.Save1Click();
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("veskKalvista.kvsd"))));
    EXPECT_TRUE(window.isModified());
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    // Exactly one file request is made, and its filter is the document filter.
    EXPECT_TRUE(dialogs.fileRequests[0].startsWith(QStringLiteral("kalvista ver 3 (*.kvsd)|")));
}

TEST_F(DocumentWindowTest, CharactersTheFileCannotHoldAreNamedAfterTheSave)
{
    typeRoom();
    // The euro sign is not in CP932: the save replaces it with "?", names it in one message, and
    // still clears the modified flag.
    window.setKenmei(QStringLiteral("A€B"));
    const QString path = dir.file(QStringLiteral("wave.kvsd"));
    window.setDocumentPath(path);
    window.Save1Click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("次の文字は保存できないため「?」に置き換えました\r\n€"));
    EXPECT_FALSE(window.isModified());
    QStringList lines;
    ASSERT_TRUE(kv::loadLines(path, lines));
    EXPECT_EQ(lines.value(1), QStringLiteral("A?B"));
}

TEST_F(DocumentWindowTest, TypedNamesAndSymbolsHoldOutWhatWouldBreakTheLine)
{
    using C = SheetModel;
    // In these cases tabs, commas and CR LF are dropped anywhere in a floor, room name or symbol,
    // while double quotes are dropped only at the start; spaces stay. Remarks keep their commas on
    // the sheet.
    struct Case {
        int column;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        { C::ColFloor, "\"1F\t東", "1F東" }, { C::ColRoomName, "会議,室\r\nA", "会議室A" },
        { C::ColRoomName, "\"\"応接 室\"", "応接 室\"" }, { C::ColKigou, "\"A,1", "A1" },
        { C::ColNotes, "a,b", "a,b" }, // remarks keep their commas until the save writes them as "_"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The text goes through the sheet's edit handler, as if typed into the cell.
        window.sgSetEditText(c.column, 1, QString::fromUtf8(c.typed));
        EXPECT_EQ(window.sheet()->cell(c.column, 1), QString::fromUtf8(c.kept));
    }
    const roomData& room = *window.sheet()->record(1)->getRoom();
    EXPECT_EQ(room.floor, QStringLiteral("1F東"));
    EXPECT_EQ(room.roomName, QStringLiteral("応接 室\""));

    const QString path = dir.file(QStringLiteral("typed.kvsd"));
    window.setDocumentPath(path);
    window.Save1Click();
    QStringList lines;
    ASSERT_TRUE(kv::loadLines(path, lines));
    ASSERT_GE(lines.size(), 5);
    // The room line must still split into its 21 fields, with the cleaned floor and room name in
    // fields 1 and 2.
    const QStringList fields = kv::splitRecordFields(lines[4]);
    ASSERT_EQ(fields.size(), 21) << lines[4].toStdString();
    EXPECT_EQ(fields[1], QStringLiteral("1F東"));
    EXPECT_EQ(fields[2], QStringLiteral("応接 室\""));
}

TEST_F(DocumentWindowTest, LampNameChangedInTheProductBoxHoldsOutWhatWouldBreakTheLine)
{
    hinbanData p;
    p.hinban = QStringLiteral("OWN1");
    p.kigou = QStringLiteral("A");
    p.lampName = QStringLiteral("LED");
    p.lumens = 1000;
    p.lampCount = 1;
    p.ownRitu = 0.5;
    p.name = QStringLiteral("特注");
    // An own product with a lamp name goes directly into row 1.
    window.sheet()->record(1)->setHinban(p);
    window.refreshSheet();
    // Selecting the row puts its product in the product box; registering from the box stores the
    // edited lamp name for that row.
    window.sgSelectCell(SheetModel::ColKigou, 1);
    window.txtLamp()->setText(QStringLiteral("\"LED,\t4000 lm"));
    window.btnHensyuuTourokuClick();
    // The leading quote, the comma and the tab are dropped and the space is kept.
    EXPECT_EQ(window.sheet()->record(1)->getHinban()->lampName, QStringLiteral("LED4000 lm"));

    const QString path = dir.file(QStringLiteral("lamp.kvsd"));
    window.setDocumentPath(path);
    window.Save1Click();
    QStringList lines;
    ASSERT_TRUE(kv::loadLines(path, lines));
    ASSERT_GE(lines.size(), 5);
    const QStringList fields = kv::splitRecordFields(lines[4]);
    // A product line has 23 fields; field 13 holds the lamp name.
    ASSERT_EQ(fields.size(), 23) << lines[4].toStdString();
    EXPECT_EQ(fields[13], QStringLiteral("LED4000 lm"));
}

TEST_F(DocumentWindowTest, DropOfSeveralFilesOpensTheFirst)
{
    const QString plan = goldenCopy();
    const QString second = goldenCopy(QStringLiteral("second.kvsd"));
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(plan), QUrl::fromLocalFile(second) });
    // Two URLs are dropped; only the first is expected to open.
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window's event handler: offscreen there is no drag in progress to deliver it.
    static_cast<QObject&>(window).event(&drop);
    // The open runs from the event loop once the drop is answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.documentPath() == plan; })) << "the dropped document never opened";
    EXPECT_EQ(window.documentPath(), plan);
    EXPECT_EQ(window.kenmei(), QStringLiteral("テスト物件 A棟"));
}

// A dropped document is opened by its full path, however deep its folder.
TEST_F(DocumentWindowTest, DroppedDocumentInAFolderDeeperThan260CharactersOpens)
{
    QString folder = dir.path();
    // Folder names are appended until the folder alone passes 300 characters, so the full path
    // passes 260.
    while (folder.size() <= 300)
        folder += QStringLiteral("/物件フォルダ_長い名前のフォルダ_0123456789");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString plan = folder + QStringLiteral("/plan.kvsd");
    kvtest::writeBytes(plan, kvtest::readBytes(golden(QStringLiteral("document_all_rows.kvsd"))));
    ASSERT_GT(plan.size(), 260);
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(plan) });
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject&>(window).event(&drop);
    // The wait also ends on a message, so a refused open fails at once instead of timing out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.documentPath() == plan || !dialogs.messages.isEmpty(); }))
        << "the dropped document never opened";
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    EXPECT_EQ(window.documentPath(), plan);
    EXPECT_EQ(window.kenmei(), QStringLiteral("テスト物件 A棟"));
}

TEST_F(DocumentWindowTest, TheLargestSheetTheWindowsAllowSavesAndOpensAgainTheSame)
{
    // Rooms pasted down to the last row a document holds; a paste past it
    // is refused. What is saved opens again with the same rows and saves
    // the same bytes.
    typeRoom();
    // Row 1 is copied and pasted at the last row a document holds; a paste one row further is
    // refused with one message, and the grid stays at kMaxGridRows.
    window.copyRows(1, 1);
    window.pasteRows(kv::kMaxSheetRows);
    window.pasteRows(kv::kMaxSheetRows + 1);
    EXPECT_EQ(
        dialogs.messages, QStringList { QStringLiteral("行が多すぎるため貼り付けできません（9,999行までです）") });
    ASSERT_EQ(window.sheet()->gridRowCount(), kv::kMaxGridRows);
    dialogs.messages.clear();
    dialogs.paths = { dir.file(QStringLiteral("largest")) };
    window.SaveAs1Click();
    const QString saved = dir.file(QStringLiteral("largest.kvsd"));
    ASSERT_EQ(window.documentPath(), saved);
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();

    // No to the save question lets New1Click clear the sheet without saving before the saved file
    // is opened again.
    dialogs.answers = { kv::mrNo };
    window.New1Click();
    dialogs.paths = { saved };
    window.openWithDialog();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    ASSERT_EQ(window.documentPath(), saved);
    EXPECT_EQ(window.sheet()->gridRowCount(), kv::kMaxGridRows);
    // The pasted room sits in the last row and the typed one in row 1; saving again must give the
    // same bytes.
    EXPECT_EQ(window.sheet()->cell(SheetColumns::ColRoomName, kv::kMaxSheetRows), QStringLiteral("今の部屋"));
    EXPECT_EQ(window.sheet()->cell(SheetColumns::ColRoomName, 1), QStringLiteral("今の部屋"));
    dialogs.paths = { dir.file(QStringLiteral("again")) };
    window.SaveAs1Click();
    EXPECT_EQ(kvtest::readBytes(dir.file(QStringLiteral("again.kvsd"))), kvtest::readBytes(saved));
}

TEST_F(DocumentWindowTest, NewDocumentCarriesNoIesTextOfTheOldOne)
{
    dialogs.paths = { goldenCopy() };
    window.openWithDialog();
    // The golden document's IES block is its one registry entry.
    ASSERT_EQ(cat.registry.size(), 1u);
    dialogs.answers = { kv::mrNo };
    window.New1Click();
    // A new document drops that entry, so the save that follows writes no IES block: four header
    // lines and the end marker, five lines in all.
    EXPECT_TRUE(cat.registry.empty());
    const QString path = dir.file(QStringLiteral("new.kvsd"));
    ASSERT_TRUE(window.documentIo()->saveSheetFile(window, path));
    QStringList lines;
    ASSERT_TRUE(kv::loadLines(path, lines));
    EXPECT_EQ(lines.value(4), QStringLiteral("---END LIST---"));
    EXPECT_EQ(lines.size(), 5);
}

// The sheet window on the sample catalogue, opening documents written for a test.
class DocumentWithCatalogue : public ::testing::Test {
protected:
    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    TeHaikou engine;
    // The sample catalogue data is held in a unique_ptr declared before the catalogue that wraps
    // it and before the window, so it is destroyed after both.
    std::unique_ptr<TfmVeskData> data;
    std::unique_ptr<kv::VeskDocumentCatalogue> catalogue;
    TfmKalvista window;

    void SetUp() override
    {
        engine.FormCreate();
        data = std::make_unique<TfmVeskData>();
        data->FormCreate();
        // Building the sample data must not raise any message.
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
        catalogue = std::make_unique<kv::VeskDocumentCatalogue>(*data);
        kv::installDocumentIo(window, catalogue.get());
    }
    /**
     * Writes the document @p name, an office in row 1 followed by @p rows (and
     * what follows them), and opens it through the window's open dialog.
     */
    void open(const QString& name, const QStringList& rows)
    {
        // Four header lines, then an office room in row 1; the rows given follow from row 2.
        const QStringList lines = QStringList { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("見本"),
            QString(), QStringLiteral("2026/12/01"),
            QStringLiteral("10,1F,事務室,10,8,2.7,0.8,70,50,10,1,55,0,3000,1,7,1,1,3,,1") }
            + rows;
        kvtest::writeBytes(dir.file(name), kv::encodeCp932(kv::joinLinesCrLf(lines)));
        dialogs.paths = { dir.file(name) };
        window.openWithDialog();
    }
};

TEST_F(DocumentWithCatalogue, AnOldSheetsLuminaireShowsAndSavesWhatTheSelectionWindowGivesIt)
{
    // KVD1010 with lamp LP01 and distribution DLN10 is in the sample
    // catalogue: registered from the selection window it has the lamp
    // "LED電球 昼白色" and 7.4 W.
    const QStringList lines {
        QStringLiteral("旧データ VESK-Lightig kalvista"),
        QStringLiteral("旧物件"),
        QStringLiteral("旧担当"),
        QStringLiteral("2009/04/01"),
        QStringLiteral("見出し1"),
        QStringLiteral("見出し2"),
        QStringLiteral("1,1F,事務室,,,,,,10,8,80,2.7,0.8,,,,2,50,30,10,,,,,,,,,-1,,,,"),
        QStringLiteral("2,,,A,KVD1010,,,500,,,,,,0.3,1.6,,,,,,,,,,,6,,,1,,LP01,DLN10,11000"),
    };
    // The old sheet names KVD1010 with lamp LP01 and distribution DLN10. Opened, row 2 must find
    // the product (dbIndex 0 or more) and take the lamp name and wattage the catalogue gives.
    const QString path = dir.file(QStringLiteral("old.csv"));
    ASSERT_TRUE(kvtest::writeBytes(path, kv::encodeCp932(kv::joinLinesCrLf(lines))));
    dialogs.paths = { path };
    window.openWithDialog();
    const hinbanData& p = *window.sheet()->record(2)->getHinban();
    ASSERT_GE(p.dbIndex, 0);
    EXPECT_EQ(p.lampName, QStringLiteral("LED電球 昼白色"));
    EXPECT_EQ(p.inputWatts, 7.4);
    EXPECT_EQ(window.sheet()->cell(SheetColumns::ColLamp, 2), QStringLiteral("LED電球 昼白色x1"));

    const QString saved = dir.file(QStringLiteral("old.kvsd"));
    ASSERT_TRUE(window.documentIo()->saveSheetFile(window, saved));
    QStringList written;
    ASSERT_TRUE(kv::loadLines(saved, written));
    ASSERT_GE(written.size(), 6);
    const QStringList fields = kv::splitRecordFields(written[5]);
    ASSERT_GE(fields.size(), 17) << written[5].toStdString();
    EXPECT_EQ(fields[1], QStringLiteral("KVD1010"));
    EXPECT_EQ(fields[5], QStringLiteral("7.4"));
    EXPECT_EQ(fields[13], QStringLiteral("LED電球 昼白色"));
}

TEST_F(DocumentWithCatalogue, OpeningChecksTheProductsAgainstTheSampleCatalogue)
{
    // Row 1 is a product the sample catalogue holds; row 2 uses the same number with lamp LP99,
    // and row 3 a number the catalogue lacks.
    const QStringList lines = {
        QStringLiteral("11,KVD1010,LP01,DLN10,,7.3,0,1.9,300,,1,1,A,LED電球 昼白色,810,0.9,1,11000,,,-1,-1,1"),
        QStringLiteral("1,KVD1010,LP99,DLN10,,7.3,0,1.9,300,,1,1,B,LED,810,0.9,1,11000,,旧器具,-1,-1,1"),
        QStringLiteral("1,GONE-1,LP01,DLN10,,7.3,0,1.9,300,,1,1,C,LED,810,0.9,1,5000,,廃番,-1,-1,1"),
        QStringLiteral("---END LIST---"),
    };
    open(QStringLiteral("sample.kvsd"), lines);

    // In the expected order, row 2's changed message comes before the price message for KVD1010,
    // then row 3's deleted message and the closing note.
    const QStringList expected = {
        QStringLiteral("2  KVD1010のデーターは\r\n変更されました。\r\n再設定してください"),
        QStringLiteral("KVD1010の価格が更新されています\r\n12800<--11000"),
        QStringLiteral("3  GONE-1のデーターは\r\n削除されました。\r\n再設定してください"),
        QStringLiteral("型版の前に*マークがついているものは\r\n再登録をしてください）"),
    };
    EXPECT_EQ(dialogs.messages, expected);
    const hinbanData& found = *window.sheet()->record(1)->getHinban();
    // The stored price 11000 is replaced by the catalogue's 12800, and the name comes from the
    // catalogue too.
    EXPECT_GE(found.dbIndex, 1);
    EXPECT_EQ(found.teika, 12800) << "no name was stored: the spec table gives price and name";
    EXPECT_TRUE(found.name.startsWith(QStringLiteral("狭角ダウンライト")));
    EXPECT_EQ(window.sheet()->cell(4, 2), QStringLiteral("*KVD1010"));
    // The starred row 2 still takes the new price, because the spec table holds its number; row 3,
    // unknown there, keeps its own price and name.
    EXPECT_EQ(window.sheet()->record(2)->getHinban()->teika, 12800) << "the spec table holds the product number";
    EXPECT_EQ(window.sheet()->cell(4, 3), QStringLiteral("*GONE-1"));
    EXPECT_EQ(window.sheet()->record(3)->getHinban()->teika, 5000);
    EXPECT_EQ(window.sheet()->record(3)->getHinban()->name, QStringLiteral("廃番"));
}

} // namespace

namespace {

TEST_F(DocumentWithCatalogue, AnIesTextWithALampCountThatIsNoIntegerKeepsItsProduct)
{
    // The document's IES text gives 1.5 lamps: read as one lamp, the product
    // keeps its photometry, is not marked for registering again and computes.
    const QStringList lines = {
        QStringLiteral("11,IESX1,,,half lamps,30,0,1.85,300,,1,1,C,IES ランプ,3000,1,1,8000,,輸入器具,-1,-1,1"),
        QStringLiteral("---END LIST---"),
        QStringLiteral("---IES---"),
        QStringLiteral("half lamps"),
        QStringLiteral("IESNA:LM-63-2002"),
        QStringLiteral("TILT=NONE"),
        QStringLiteral("1.5 3000 1 3 1 1 1 0.1 0.1 0"),
        QStringLiteral("1 1 30"),
        QStringLiteral("0 45 90"),
        QStringLiteral("0"),
        QStringLiteral("300 200 50"),
    };
    open(QStringLiteral("half.kvsd"), lines);
    // No message: the block is accepted and the product is not starred.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    const hinbanData& ies = *window.sheet()->record(1)->getHinban();
    EXPECT_EQ(ies.hinban, QStringLiteral("IESX1"));
    EXPECT_EQ(window.sheet()->cell(4, 1), QStringLiteral("IESX1"));
    EXPECT_TRUE(ies.hasPhotometry());
    // Its distribution is read: a utilisation factor and an illuminance of the room.
    EXPECT_GT(ies.zonalFlux[5], 0);
    EXPECT_GT(kv::parseRealDef(window.sheet()->cell(SheetModel::ColRitu, 1), 0), 0)
        << window.sheet()->cell(SheetModel::ColRitu, 1).toStdString();
    EXPECT_GT(kv::parseRealDef(window.sheet()->cell(SheetModel::ColLux, 1), 0), 0)
        << window.sheet()->cell(SheetModel::ColLux, 1).toStdString();
}

/** Pixels of @p image whose red stands well above their green and blue: red ink. */
int redPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as red ink when its red is more than 80 above the larger of its green
            // and blue.
            n += c.red() - std::max(c.green(), c.blue()) > 80 ? 1 : 0;
        }
    return n;
}

/** Pixels of @p image darker than mid-grey: black ink. */
int darkPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

// A document whose last IES block was cut short, opened in the window: one
// message names the block, and the row that names it draws its flux as the
// planner left it (black ink), not as changed; a row whose flux differs from
// its whole block's is drawn red.
TEST_F(DocumentWithCatalogue, ACutIesBlockIsToldOnceAndItsRowsFluxIsNotDrawnAsChanged)
{
    // Both blocks use the same IES lines, giving 3000 lm; row 1 stores 3500 against its block, and
    // row 2 stores the 3000 its cut block gives.
    const QStringList ies { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("TILT=NONE"),
        QStringLiteral("1 3000 1 3 1 1 1 0.1 0.1 0"), QStringLiteral("1 1 30"), QStringLiteral("0 45 90"),
        QStringLiteral("0"), QStringLiteral("300 200 50") };
    const QStringList lines = QStringList { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("見本"),
        QString(), QStringLiteral("2026/12/01"),
        QStringLiteral("10,1F,事務室,10,8,2.7,0.8,70,50,10,1,55,0,3000,1,7,1,1,3,,1"),
        QStringLiteral("11,IESX1,,,whole ies,30,0,1.85,300,,1,1,A,IES ランプ,3500,1,1,8000,,"
                       "輸入器具,-1,-1,1"),
        QStringLiteral("1,IESX2,,,cut ies,30,0,1.85,300,,1,1,B,IES ランプ,3000,1,1,8000,,"
                       "輸入器具,-1,-1,1"),
        QStringLiteral("---END LIST---"), QStringLiteral("---IES---"), QStringLiteral("whole ies") }
        + ies + QStringList { QStringLiteral("---IES---"), QStringLiteral("cut ies") } + ies;
    // The file ends inside the last number of the cut block: "50" and its line end lose three bytes.
    const QByteArray whole = kv::encodeCp932(kv::joinLinesCrLf(lines));
    const QString path = dir.file(QStringLiteral("cut.kvsd"));
    ASSERT_TRUE(kvtest::writeBytes(path, whole.left(whole.size() - 3)));
    dialogs.paths = { path };
    window.openWithDialog();
    ASSERT_EQ(window.documentPath(), path) << dialogs.messages.join(u'|').toStdString();
    const QStringList told = dialogs.messages.filter(QStringLiteral("cut ies"));
    // The cut block is named in exactly one message, and the whole block in none.
    ASSERT_EQ(told.size(), 1) << dialogs.messages.join(u'|').toStdString();
    EXPECT_EQ(told[0], QStringLiteral("cut ies ies読みこみエラー（最後の行が途中で切れています）"));
    EXPECT_TRUE(dialogs.messages.filter(QStringLiteral("whole ies")).isEmpty());
    ASSERT_EQ(window.sheet()->record(1)->getHinban()->iesName, QStringLiteral("whole ies"));
    ASSERT_EQ(window.sheet()->record(2)->getHinban()->iesName, QStringLiteral("cut ies"));

    window.show();
    SheetGrid& grid = *window.grid();
    // The current cell is moved to row 10 so that selection colour does not tint either flux cell.
    grid.setCurrentCell(SheetColumns::ColHinban, 10); // neither row is selected
    const auto drawnFlux = [&grid](int row) {
        // Sheet row r is model row r - 1 in the grid's model.
        const QModelIndex index = grid.model()->index(row - 1, SheetColumns::ColLumens);
        EXPECT_FALSE(grid.visualRect(index).isEmpty()) << row;
        return kvtest::delegateCell(grid, index);
    };
    const QImage changed = drawnFlux(1);
    // 3500 lm against the block's 3000 draws red; the cut row's matching flux draws in black ink
    // only.
    EXPECT_GT(redPixels(changed), 0) << "3500 lm where its block says 3000";
    const QImage cut = drawnFlux(2);
    EXPECT_EQ(redPixels(cut), 0);
    EXPECT_GT(darkPixels(cut), 0) << "the flux is drawn in black";
}

TEST_F(DocumentWindowTest, ALoadOfManyProductMessagesShowsAHandfulOfBoxesInOrder)
{
    // A room and 9,998 rows of products, the most a sheet takes, that the
    // catalogue no longer has and whose price changed: each row has two
    // messages, the load one more at its end.
    QStringList lines { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("P"), QStringLiteral("T"),
        QStringLiteral("D"), QStringLiteral("0,1F,R,10,8,2.7,0.8,70,50,10,1,55,0,3000,1,7,1,1,3,,1") };
    // Row 1 holds the room, so with kMaxSheetRows rows there is room for kMaxSheetRows - 1
    // products, in rows 2 up to products + 1.
    const int products = kv::kMaxSheetRows - 1;
    QStringList expected;
    const auto oneLine
        = [](QString text) { return QStringLiteral("・") + text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")); };
    for (int i = 0; i < products; ++i) {
        const QString number = QStringLiteral("P%1").arg(i);
        // Each number gets a spec entry at 20000 but no catalogue row, so each row gives two
        // messages: deleted, told with its row number i + 2, then the price change from 10000.
        cat.specs.insert(number, { 20000, QStringLiteral("n") });
        lines << QStringLiteral("1,%1,L1,DLN10,,40,0,1.9,500,,1,1,A,LED,4000,0.9,1,10000,,n,-1,-1,1").arg(number);
        expected
            << QStringLiteral("%1  %2のデーターは\r\n削除されました。\r\n再設定してください").arg(i + 2).arg(number)
            << number + QStringLiteral("の価格が更新されています\r\n20000<--10000");
    }
    expected << QStringLiteral("型版の前に*マークがついているものは\r\n再登録をしてください）");
    lines << QStringLiteral("---END LIST---");
    const QString path = dir.file(QStringLiteral("many.kvsd"));
    ASSERT_TRUE(kvtest::writeLines(path, lines));

    dialogs.paths = { path };
    window.openWithDialog();
    // The first kOwnMessageBoxes messages get boxes of their own, in order, and everything else
    // goes into one last box.
    ASSERT_EQ(dialogs.messages.size(), kv::kOwnMessageBoxes + 1);
    for (int i = 0; i < kv::kOwnMessageBoxes; ++i)
        EXPECT_EQ(dialogs.messages[i], expected[i]);
    // The last box lists the next messages in order, counts the ones left
    // out and ends with the last message.
    const QStringList gathered = dialogs.messages.last().split(QStringLiteral("\r\n"));
    // The last box holds a header, kGatheredMessageLines - 1 listed messages, a line counting
    // those left out (rest minus kGatheredMessageLines) and the last message,
    // kGatheredMessageLines + 2 lines in all.
    ASSERT_EQ(gathered.size(), kv::kGatheredMessageLines + 2);
    const qsizetype rest = expected.size() - kv::kOwnMessageBoxes;
    EXPECT_EQ(gathered.first(), QStringLiteral("ほかに%1件のメッセージがあります").arg(rest));
    for (int i = 1; i < kv::kGatheredMessageLines; ++i)
        EXPECT_EQ(gathered[i], oneLine(expected[kv::kOwnMessageBoxes + i - 1])) << i;
    EXPECT_EQ(
        gathered[kv::kGatheredMessageLines], QStringLiteral("　…（ほか%1件）").arg(rest - kv::kGatheredMessageLines));
    EXPECT_EQ(gathered.last(), oneLine(expected.last()));
    // The last product row still loads and is starred, so the gathering does not cut the load
    // short.
    EXPECT_EQ(window.sheet()->cell(SheetColumns::ColHinban, products + 1), QStringLiteral("*P%1").arg(products - 1));
}

TEST(MessageGathering, AFewMessagesKeepTheirOwnBoxes)
{
    kvtest::ScriptedDialogs dialogs;
    // Up to kOwnMessageBoxes + 1 messages each get a box of their own; one extra message is shown
    // as it is rather than gathered.
    for (int n : { 0, 1, kv::kOwnMessageBoxes, kv::kOwnMessageBoxes + 1 }) {
        dialogs.messages.clear();
        QStringList texts;
        for (int i = 0; i < n; ++i)
            texts << QStringLiteral("m%1\r\nline").arg(i);
        kv::showMessages(texts);
        EXPECT_EQ(dialogs.messages, texts) << n;
    }
    dialogs.messages.clear();
    const QStringList six { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
        QStringLiteral("e\r\nf"), QStringLiteral("g") };
    // Six messages, with the last box listing two others, fix kOwnMessageBoxes at four: 6 - 4 = 2.
    // With only two left over, both are listed and no count line is added.
    kv::showMessages(six);
    ASSERT_EQ(dialogs.messages.size(), kv::kOwnMessageBoxes + 1);
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("ほかに2件のメッセージがあります\r\n・e f\r\n・g"));
}

} // namespace
