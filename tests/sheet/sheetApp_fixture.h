// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet program as the registration, clipboard and list tests use it:
// every window of the program, a small catalogue for the files, the start
// dialog answered, and helpers that answer the selection window and the room
// dialog the way a planner would.
#pragma once

#include "catalogue/selectHinban.h"
#include "charts/fmRoom.h"
#include "sheet/documentCommands.h"
#include "sheet/documentFakes.h"
#include "sheet/gui_support.h"
#include "sheet/kalvistaApp.h"
#include "sheet/kalvistaMain.h"
#include "sheet/list/changeHinbanData.h"
#include "sheet/list/luxList.h"
#include "sheet/luxStart.h"
#include "sheet/sheetGrid.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace kvtest {

using C = SheetColumns;

/** A product with photometry of its own (an own utilisation factor), as the catalogue would give it. */
inline hinbanData sheetProduct(const QString& number, double lumens = 3000)
{
    hinbanData p;
    p.dbIndex = 0;
    p.hinban = number;
    p.lampName = QStringLiteral("LED");
    p.lampNameJp = QStringLiteral("LED電球");
    p.lampCount = 1;
    p.lumens = lumens;
    p.catalogueLumens = lumens;
    p.lampFactor = 1.0;
    p.kiguType = 2;
    p.ownRitu = 0.6;
    p.teika = 10000;
    p.name = QStringLiteral("ダウンライト");
    p.sourcePage = TfmSelectHinban::PageOther;
    return p;
}

inline roomData sheetRoom(const QString& name)
{
    roomData r;
    r.registered = 1;
    r.roomName = name;
    r.setSize(10, 8, 2.7);
    r.setWorkPlaneHeight(0.8);
    return r;
}

/** Answers the selection window: @p product becomes its confirmed record (the window's symbol stays). */
inline ModalAnswerer::Handler pick(const hinbanData& product, const QString& lux = {})
{
    return [product, lux](QWidget* d) {
        auto* sel = static_cast<TfmSelectHinban*>(d);
        hinbanData& c = *sel->getHinbanData();
        const QString kigou = c.kigou;
        c = product;
        c.kigou = kigou;
        sel->txtSetLx->setText(lux);
        sel->done(kv::mrOk);
    };
}

/** Closes the window or dialog shown without choosing anything. */
inline void dismiss(QWidget* d)
{
    static_cast<QDialog*>(d)->reject();
}

/** Answers the room dialog with a room of the given name and size. */
inline ModalAnswerer::Handler enterRoom(const QString& name, const QString& width = QStringLiteral("10"))
{
    return [name, width](QWidget* d) {
        auto* room = static_cast<TfmRoom*>(d);
        room->txtRoomName->setText(name);
        room->txtMaguchi->setText(width);
        room->txtOkuyuki->setText(QStringLiteral("8"));
        room->txtTakasa->setText(QStringLiteral("2.7"));
        room->txtCalcH->setText(QStringLiteral("0.8"));
        room->btnTouroku->click();
    };
}

class SheetAppTest : public ::testing::Test {
protected:
    WorkDir dir { true };
    ScriptedDialogs dialogs;
    FakeCatalogue cat = FakeCatalogue::standard();
    std::unique_ptr<TKalvistaApp> app = std::make_unique<TKalvistaApp>();
    TfmKalvista& w = app->mainWindow();
    SheetModel& sheet = *w.sheet();
    SheetGrid& grid = *w.grid();
    TfmLuxList& list = *fmLuxList;

    void SetUp() override
    {
        kv::installDocumentIo(w, &cat);
        ModalAnswerer start;
        start.push([](QWidget* d) { static_cast<TfmLuxStart*>(d)->btnClose()->click(); });
        w.show();
        ASSERT_TRUE(waitFor([&] { return start.answered() == 1 && !QApplication::activeModalWidget(); }));
        dialogs.messages.clear();
    }
    void TearDown() override
    {
        w.setModified(false);
        app.reset();
    }

    /** Puts a luminaire with a symbol into a row, as a registration leaves it. */
    void putKigu(int row, const hinbanData& product, const QString& kigou)
    {
        hinbanData p = product;
        p.kigou = kigou;
        sheet.record(row)->setHinban(p);
    }

    /** Types a symbol into a row's symbol cell and presses Enter. */
    void typeKigou(int row, const QString& text)
    {
        QApplication::setActiveWindow(&w);
        grid.setFocus();
        grid.setCurrentCell(C::ColKigou, row);
        // An empty text is typed as a character taken back.
        typeText(&grid, text.isEmpty() ? QStringLiteral("x") : text.left(1));
        SheetEditor* e = grid.inplaceEditor();
        ASSERT_NE(e, nullptr);
        if (text.isEmpty())
            pressKey(e, Qt::Key_Backspace);
        typeText(e, text.mid(1));
        pressKey(e, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QPushButton* button(const char* caption) { return w.button(QString::fromUtf8(caption)); }
};

} // namespace kvtest
