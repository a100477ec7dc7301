// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet program's windows as a desktop program's: each opens wholly on
// the screen; a window opened from the sheet is an ordinary top-level window,
// one opened from the modal selection window belongs to it; boxes and
// dialogs belong to the window that asked; the program ends with its main
// window.
#include "charts/fmBunpu.h"
#include "charts/fmCECL.h"
#include "charts/fmCd.h"
#include "charts/fmLxCalc.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "charts/fmSetLxScale.h"
#include "platform/gui/windows.h"
#include "sheet/sheetApp_fixture.h"

#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

using namespace kvtest;

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

bool wholyOnScreen(const QWidget* w)
{
    const QRect f = w->frameGeometry();
    return available().contains(f.topLeft()) && available().contains(f.bottomRight());
}

// Clicks @p button through its window's input queue, where a window blocked
// by a modal dialog loses the click.
void clickThroughWindow(QPushButton* button)
{
    QWidget* top = button->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
    QApplication::processEvents(); // the click is delivered at once; this runs what it queued
}

class DesktopWindowsTest : public SheetAppTest {
protected:
    // Runs @p body inside the selection window that 器具の登録 opens, after searching @p hinban there.
    void insideSelection(const QString& hinban, const std::function<void(TfmSelectHinban*)>& body)
    {
        ModalAnswerer answer;
        answer.push([&](QWidget* d) {
            auto* sel = static_cast<TfmSelectHinban*>(d);
            sel->txtHinban->setText(hinban);
            sel->btnSearch->click();
            body(sel);
            sel->reject();
        });
        button("器具の登録")->click();
        ASSERT_EQ(answer.answered(), 1);
    }
};

struct ChartCase {
    const char* caption;
    std::function<QWidget*()> window;
    std::function<QPushButton*()> imageButton;
};

// The CD, % and Lx buttons of the selection window open their charts in
// front of it; the charts take clicks while it runs modally.
TEST_F(DesktopWindowsTest, ChartsOpenedFromTheSelectionWindowAreItsOwnAndTakeClicks)
{
    const ChartCase cases[] = {
        { "CD", [] { return static_cast<QWidget*>(fmCd); }, [] { return fmCd->btnImg; } },
        { "%", [] { return static_cast<QWidget*>(fmRitu); }, [] { return static_cast<QPushButton*>(nullptr); } },
        { "Lx", [] { return static_cast<QWidget*>(fmLxLine); }, [] { return fmLxLine->btnSaveImg; } },
    };
    for (const ChartCase& c : cases) {
        QWidget* owner = nullptr;
        bool visible = false;
        bool onScreen = false;
        qsizetype requestsBefore = 0;
        qsizetype requestsAfter = 0;
        insideSelection(QStringLiteral("KVD1010"), [&](TfmSelectHinban* sel) {
            for (QPushButton* b : { sel->btnCd, sel->btnRitu, sel->btnLx }) {
                if (b->text() == QString::fromUtf8(c.caption))
                    b->click();
            }
            QWidget* chart = c.window();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(chart, 20000)) << c.caption << ": never shown";
            visible = chart->isVisible();
            owner = kv::windowOwner(chart);
            onScreen = wholyOnScreen(chart);
            if (QPushButton* image = c.imageButton()) {
                requestsBefore = dialogs.fileRequests.size();
                clickThroughWindow(image);
                requestsAfter = dialogs.fileRequests.size();
            }
            EXPECT_EQ(owner, sel) << c.caption;
        });
        EXPECT_TRUE(visible) << c.caption;
        EXPECT_TRUE(onScreen) << c.caption;
        EXPECT_EQ(requestsAfter, requestsBefore + (c.imageButton() ? 1 : 0))
            << c.caption << ": 画像出力 asks for a file while the selection window runs";
        c.window()->hide();
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
}

// A window opens wholly on the screen, also when the window it opens from
// stands at the screen's edge or when it is larger than the screen.
TEST_F(DesktopWindowsTest, EveryWindowOpensWhollyOnTheScreen)
{
    w.resize(400, 300);
    w.move(available().right() - 300, available().bottom() - 200);
    struct Open {
        const char* what;
        std::function<QWidget*()> open;
    };
    eList empty;
    const Open cases[] = {
        { "照度分布",
            [&] {
                fmBunpu->showBunpu(&empty, &w);
                return static_cast<QWidget*>(fmBunpu);
            } },
        { "CEC/L",
            [&] {
                w.showCeclList();
                return static_cast<QWidget*>(fmCECL);
            } },
        { "calculator",
            [&] {
                kv::showWindowFrom(fmLxCalc, &w);
                return static_cast<QWidget*>(fmLxCalc);
            } },
        { "品番リスト",
            [&] {
                w.menuShowHinbanListClick();
                return static_cast<QWidget*>(fmLuxList);
            } },
    };
    for (const Open& c : cases) {
        QWidget* shown = c.open();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible()) << c.what;
        EXPECT_TRUE(wholyOnScreen(shown))
            << c.what << " at " << shown->frameGeometry().x() << "," << shown->frameGeometry().y() << " size "
            << shown->frameGeometry().width() << "x" << shown->frameGeometry().height();
        // Ordinary top-level windows, which the window manager stacks with the sheet.
        EXPECT_EQ(kv::windowOwner(shown), nullptr) << c.what;
        EXPECT_EQ(shown->windowType(), Qt::Window) << c.what;
        // Moved by the planner below the edge, it comes back on the screen.
        shown->hide();
        shown->move(40, available().bottom() - 60);
        c.open();
        EXPECT_TRUE(wholyOnScreen(shown)) << c.what << " reopened";
        const int room = available().right() + 1 - shown->frameGeometry().width();
        EXPECT_EQ(shown->frameGeometry().x(), std::min(40, room)) << c.what << " keeps its place where it fits";
        shown->hide();
    }
}

// The window that opened a dialog or box owns it, so it is in front again when it closes.
TEST_F(DesktopWindowsTest, TheRangeDialogBelongsToTheDistributionWindow)
{
    eList empty;
    fmBunpu->showBunpu(&empty, &w);
    QWidget* owner = nullptr;
    ModalAnswerer answer;
    answer.push([&](QWidget* d) {
        owner = kv::windowOwner(d);
        static_cast<QDialog*>(d)->reject();
    });
    fmBunpu->btnRangeSet->click();
    ASSERT_EQ(answer.answered(), 1);
    EXPECT_EQ(owner, fmBunpu);
    EXPECT_EQ(fmSetLxScale->parentWidget(), &w) << "the dialog goes back to the window that made it";
    fmBunpu->hide();
}

TEST_F(DesktopWindowsTest, TheReplaceQuestionOfTheEntryEditorBelongsToTheListWindow)
{
    hinbanData p = sheetProduct(QStringLiteral("P1"), 3000);
    p.kigou = QStringLiteral("A");
    list.addHinban(p, 1);
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("R")));
    putKigu(1, p, QStringLiteral("A"));
    putKigu(2, p, QStringLiteral("A"));
    sheet.refreshSheet();
    w.menuShowHinbanListClick();
    list.showList();
    list.sg->setCurrentCell(0, 3);
    QWidget* editorOwner = nullptr;
    ModalAnswerer answer;
    answer.push([&](QWidget* d) {
        editorOwner = kv::windowOwner(d);
        auto* ed = static_cast<TfmChangeHinbanData*>(d);
        ed->txtLm->setText(QStringLiteral("3500"));
        ed->btnTouroku->click();
    });
    dialogs.answers = { kv::mrOk };
    list.btnChange->click();
    ASSERT_EQ(answer.answered(), 1);
    EXPECT_EQ(editorOwner, &list);
    ASSERT_EQ(dialogs.messages.size(), 1);
    ASSERT_EQ(dialogs.parents.size(), 1u);
    EXPECT_EQ(dialogs.parents[0], &list);
    list.hide();
}

// The program ends with its main window whatever other window is still open.
TEST_F(DesktopWindowsTest, TheProgramEndsWhenTheSheetClosesWithAnyWindowOpen)
{
    eList empty;
    struct Open {
        const char* what;
        std::function<QWidget*()> open;
        bool goesWithTheSheet = false;
    };
    const Open cases[] = {
        { "配光曲線",
            [] {
                kv::showWindowFrom(fmCd);
                return static_cast<QWidget*>(fmCd);
            } },
        { "照明率表",
            [] {
                kv::showWindowFrom(fmRitu);
                return static_cast<QWidget*>(fmRitu);
            } },
        { "等照度曲線",
            [] {
                kv::showWindowFrom(fmLxLine);
                return static_cast<QWidget*>(fmLxLine);
            } },
        { "照度分布",
            [&] {
                fmBunpu->showBunpu(&empty, &w);
                return static_cast<QWidget*>(fmBunpu);
            } },
        { "calculator",
            [&] {
                kv::showWindowFrom(fmLxCalc, &w);
                return static_cast<QWidget*>(fmLxCalc);
            } },
        { "品番リスト",
            [&] {
                w.menuShowHinbanListClick();
                return static_cast<QWidget*>(fmLuxList);
            },
            true },
    };
    for (const Open& c : cases) {
        w.show();
        QWidget* other = c.open();
        bool otherOpen = false;
        QTimer::singleShot(0, &w, [&] {
            w.setModified(false);
            w.close(); // ファイル→終了
            otherOpen = other->isVisible();
        });
        bool guardFired = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            guardFired = true;
            QCoreApplication::exit(1);
        });
        guard.start(5000);
        EXPECT_EQ(QCoreApplication::exec(), 0) << c.what;
        EXPECT_FALSE(guardFired) << c.what;
        EXPECT_FALSE(w.isVisible()) << c.what;
        if (!c.goesWithTheSheet) {
            EXPECT_TRUE(otherOpen) << c.what << " was open when the sheet closed";
        }
        other->hide();
    }
}

} // namespace
