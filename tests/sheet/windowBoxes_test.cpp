// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the sheet program, the sheet's cells included, walked for
// every box a planner types into: each is judged by a rule or marked as text,
// and each number box takes the table of values as the program then uses
// them (number_box_walk.h).
#include "catalogue/catalogue_fixture.h"
#include "catalogue/selectHinban.h"
#include "catalogue/selectPages_fixture.h"
#include "catalogue/veskData.h"
#include "charts/chartBoxes_readback.h"
#include "charts/fmBunpu.h"
#include "charts/fmLxCalc.h"
#include "charts/fmRoom.h"
#include "charts/fmSetCecL.h"
#include "charts/fmSetLxScale.h"
#include "sheet/sheetApp_fixture.h"
#include "support/number_box_walk.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using kvtest::C;
using kvtest::ReadBack;

/** A value no planner types, put into a record to see whether a registration changed it. */
constexpr int kUntouched = 12345;

class SheetWindowBoxes : public kvtest::SheetAppTest {
protected:
    void SetUp() override
    {
        SheetAppTest::SetUp();
        // An office with a luminaire below its row, as a planner leaves the sheet.
        sheet.record(1)->setRoom(kvtest::sheetRoom(QStringLiteral("事務室")));
        putKigu(2, kvtest::sheetProduct(QStringLiteral("KV-100")), QStringLiteral("A"));
        hinbanData lit = cattest::loadedProduct(QStringLiteral("KVL8002"));
        lit.targetLux = 750;
        putKigu(3, lit, QStringLiteral("B"));
        // A room with its luminaire in one row, its own utilisation factor given.
        sheet.record(6)->setRoom(kvtest::sheetRoom(QStringLiteral("会議室")));
        putKigu(6, kvtest::sheetProduct(QStringLiteral("KV-400")), QStringLiteral("D"));
        sheet.refreshSheet();
        list.addHinban(*sheet.record(2)->getHinban(), 0);
        room = *sheet.record(1)->getRoom();
    }

    /** Checks @p window, shown, with @p readBacks. */
    void checkShown(QWidget* window, const kvtest::WindowReadBacks& readBacks)
    {
        ASSERT_NE(window, nullptr);
        checked << kvtest::checkShownWindow("kalvista2014", window, dialogs, readBacks);
    }

    roomData room;
    roomData cecRoom;
    QStringList checked;
};

TEST_F(SheetWindowBoxes, EveryBoxOfEveryWindowTakesTheNumberItShowsOrRefusesIt)
{
    // The sheet with a room row, a luminaire row and a row of both, and the product box of the luminaire.
    {
        grid.setCurrentCell(C::ColKigou, 2);
        QApplication::processEvents();
        luxData& kigu = *sheet.record(2);
        kvtest::WindowReadBacks rb;
        const auto change = [this] { w.findChild<QPushButton*>(QStringLiteral("btnHensyuuTouroku"))->click(); };
        rb.boxes[QStringLiteral("fmKalvista/txtLumens")] = { [&kigu, change] {
                                                                change();
                                                                return std::optional<double>(kigu.getHinban()->lumens);
                                                            },
            std::nullopt };
        rb.boxes[QStringLiteral("fmKalvista/txtHosyuritu")]
            = { [&kigu, change] {
                   change();
                   const double m = kigu.getHinban()->ownHosyuritu;
                   return m < 0 ? std::nullopt : std::optional<double>(m);
               },
                  std::nullopt };
        // No list price is 0.
        rb.boxes[QStringLiteral("fmKalvista/txtTeika")]
            = { [&kigu] { return std::optional<double>(kigu.getHinban()->teika); }, 0.0 };
        // The cells of the room row (grid row 1), the luminaire row (grid row 2) and the row of both (grid row 6).
        kvtest::CellRules cells;
        cells.refusal = [this](int c, int r, const QString& text) { return sheet.editRefusal(c, r + 1, text); };
        cells.freeText
            = [](int c) { return c == C::ColFloor || c == C::ColRoomName || c == C::ColKigou || c == C::ColNotes; };
        cells.rows = { 0, 1, 5 };
        // A room row's luminaire cells wait for a luminaire registered there.
        cells.typedIn = [this](int c, int r) {
            const int kind = sheet.getRowKind(r + 1);
            return kv::columnDef(c)->mirror == C::Mirror::Room ? kv::isRoomKind(kind) : kv::isKiguKind(kind);
        };
        cells.untypedWhy = QStringLiteral("a luminaire's cell of a row without a luminaire");
        rb.cellRules[QStringLiteral("sg")] = cells;
        rb.cells[QStringLiteral("fmKalvista/sg")]
            = { [this](int c, int r) -> std::optional<double> {
                   const luxData* rec = sheet.record(r + 1);
                   if (!rec)
                       return std::nullopt;
                   const roomData& rm = *rec->getRoom();
                   const hinbanData& p = *rec->getHinban();
                   switch (c) {
                   case C::ColTargetLux:
                       return p.targetLux;
                   case C::ColWidth:
                       return rm.width;
                   case C::ColDepth:
                       return rm.depth;
                   case C::ColHeight:
                       return rm.height;
                   case C::ColWorkPlane:
                       return rm.workPlane;
                   case C::ColHangDown:
                       return p.hangDown;
                   case C::ColCeiling:
                       return rm.ceilingReflectance;
                   case C::ColWall:
                       return rm.wallReflectance;
                   case C::ColFloorRefl:
                       return rm.floorReflectance;
                   case C::ColDaisuuOverride:
                       return p.daisuuOverrideText.isEmpty() ? std::nullopt
                                                             : std::optional<double>(sheet.getEffectiveDaisuu(r + 1));
                   default:
                       ADD_FAILURE() << "no read-back of sheet column " << c;
                       return std::nullopt;
                   }
               },
                  // An empty cell is 0 to the sheet, or no count typed.
                  [](int c) { return c == C::ColDaisuuOverride ? std::nullopt : std::optional<double>(0); } };
        checkShown(&w, rb);
    }

    // The room dialog, its reflectances typed as the planner's own.
    {
        fmRoom->loadRoomDialog(&room);
        fmRoom->rbtnHansya0->click();
        const auto take = [] {
            fmRoom->btnTouroku->click();
            QApplication::processEvents();
        };
        const auto reopen = [this] {
            fmRoom->loadRoomDialog(&room);
            fmRoom->rbtnHansya0->click();
            fmRoom->show();
            QApplication::setActiveWindow(fmRoom);
        };
        const auto field = [&](auto member) {
            return ReadBack { [this, member, take, reopen] {
                                 take();
                                 const double v = double(room.*member);
                                 reopen();
                                 return std::optional<double>(v);
                             },
                std::nullopt };
        };
        kvtest::WindowReadBacks rb;
        rb.boxes[QStringLiteral("fmRoom/txtMaguchi")] = field(&roomData::width);
        rb.boxes[QStringLiteral("fmRoom/txtOkuyuki")] = field(&roomData::depth);
        rb.boxes[QStringLiteral("fmRoom/txtTakasa")] = field(&roomData::height);
        rb.boxes[QStringLiteral("fmRoom/txtCalcH")] = field(&roomData::workPlane);
        rb.boxes[QStringLiteral("fmRoom/txtTen")] = field(&roomData::ceilingReflectance);
        rb.boxes[QStringLiteral("fmRoom/txtKabe")] = field(&roomData::wallReflectance);
        rb.boxes[QStringLiteral("fmRoom/txtYuka")] = field(&roomData::floorReflectance);
        checkShown(fmRoom, rb);
    }

    // The calculator with the sheet's room and luminaire.
    {
        fmLxCalc->room() = room;
        fmLxCalc->putHinban(*sheet.record(2)->getHinban());
        fmLxCalc->refreshLxCalc();
        checkShown(fmLxCalc, kvtest::calculatorReadBacks());
    }

    // The luminaire list's entry editor with the list's entry: what it saves is the number used.
    {
        // Opened from the list window, which stays open below it.
        list.show();
        fmChangeHinbanData->setHinbanData(*sheet.record(2)->getHinban());
        const auto saved = [](auto pick) {
            return [pick] {
                fmChangeHinbanData->saveHinbanData();
                return pick(*fmChangeHinbanData->workData());
            };
        };
        kvtest::WindowReadBacks rb;
        rb.boxes[QStringLiteral("fmChangeHinbanData/txtLm")]
            = { saved([](const hinbanData& p) { return std::optional<double>(p.lumens); }) };
        rb.boxes[QStringLiteral("fmChangeHinbanData/txtHosyuritu")] = { saved([](const hinbanData& p) {
            return p.ownHosyuritu < 0 ? std::nullopt : std::optional<double>(p.ownHosyuritu);
        }) };
        // No list price is 0.
        rb.boxes[QStringLiteral("fmChangeHinbanData/txtTeika")]
            = { saved([](const hinbanData& p) { return std::optional<double>(p.teika); }), 0.0 };
        checkShown(fmChangeHinbanData, rb);
        list.hide();
    }

    // The CEC/L settings of a room.
    fmSetCecL->setCecLData(&cecRoom);
    checkShown(fmSetCecL, kvtest::ceclReadBacks(cecRoom));

    // The range dialog of the distribution, with levels of its own.
    std::array<double, 7> levels { 1000, 750, 500, 300, 200, 100, 0 };
    fmSetLxScale->setLxLevels({}, &levels);
    checkShown(fmSetLxScale, kvtest::rangeReadBacks(levels));
    fmSetLxScale->setLxLevels({}, nullptr);

    // The distribution window with the layout of a room.
    {
        w.cmbBunpuEnter();
        if (w.cmbBunpu()->count() > 0) {
            w.cmbBunpu()->setCurrentIndex(0);
            w.btnBunpuClick();
        }
        EXPECT_TRUE(fmBunpu->isVisible()) << dialogs.messages.join(u'|').toStdString();
        if (fmBunpu->isVisible())
            checkShown(fmBunpu, kvtest::distributionReadBacks());
    }

    // The selection window as the sheet opens it for a luminaire row (器具の登録).
    {
        // What a registration takes, each value typed in a registration of
        // its own: the target and count go with the product chosen into the
        // row; the numbers of a product page into the record the window
        // confirms with its own button.
        struct Registered {
            bool byWindow; ///< confirmed by the window's button, else a product chosen
            std::function<std::optional<double>(const hinbanData& confirmed, const hinbanData& row)> used;
            std::optional<double> whenEmpty;
        };
        const auto field = [](auto member, std::optional<double> whenEmpty) {
            return Registered { true,
                [member](const hinbanData& c, const hinbanData&) { return std::optional<double>(double(c.*member)); },
                whenEmpty };
        };
        const std::map<QString, Registered> registered = {
            { QStringLiteral("TfmSelectHinban/txtSetLx"),
                { false,
                    [](const hinbanData&, const hinbanData& row) {
                        return row.targetLux == kUntouched ? std::nullopt : std::optional<double>(row.targetLux);
                    },
                    std::nullopt } },
            { QStringLiteral("TfmSelectHinban/txtSetDaisuu"),
                { false,
                    [](const hinbanData&, const hinbanData& row) {
                        return row.daisuuOverrideText == QString::number(kUntouched)
                            ? std::nullopt
                            : kv::typedNumber(row.daisuuOverrideText, kv::NumberReading::Whole);
                    },
                    std::nullopt } },
            { QStringLiteral("TfmSelectHinban/txtWatt"), field(&hinbanData::inputWatts, 0.0) },
            { QStringLiteral("TfmSelectHinban/txtWatt_ies"), field(&hinbanData::inputWatts, 0.0) },
            { QStringLiteral("TfmSelectHinban/txtWatt_tv"), field(&hinbanData::inputWatts, 0.0) },
            { QStringLiteral("TfmSelectHinban/txtWatt_youto"), field(&hinbanData::inputWatts, 0.0) },
            { QStringLiteral("TfmSelectHinban/txtWatt_other"), field(&hinbanData::inputWatts, 0.0) },
            { QStringLiteral("TfmSelectHinban/txtLm"), field(&hinbanData::lumens, std::nullopt) },
            { QStringLiteral("TfmSelectHinban/txtLm_tv"), field(&hinbanData::lumens, std::nullopt) },
            { QStringLiteral("TfmSelectHinban/txtLm_youto"), field(&hinbanData::lumens, std::nullopt) },
            { QStringLiteral("TfmSelectHinban/txtLampLm_ies"), field(&hinbanData::lumens, std::nullopt) },
            { QStringLiteral("TfmSelectHinban/txtLampLm_other"), field(&hinbanData::lumens, std::nullopt) },
            { QStringLiteral("TfmSelectHinban/txtTeika_ies"), field(&hinbanData::teika, 0.0) },
            { QStringLiteral("TfmSelectHinban/txtTeika_other"), field(&hinbanData::teika, 0.0) },
            { QStringLiteral("TfmSelectHinban/txtHosyuritu_ies"), field(&hinbanData::lampFactor, std::nullopt) },
            { QStringLiteral("TfmSelectHinban/txtHosyuritu_other"), field(&hinbanData::lampFactor, std::nullopt) },
            { QStringLiteral("TfmSelectHinban/txtLampSuu_ies"), field(&hinbanData::lampCount, std::nullopt) },
            { QStringLiteral("TfmSelectHinban/txtLampSuu_other"), field(&hinbanData::lampCount, std::nullopt) },
            { QStringLiteral("TfmSelectHinban/txtLxRitu_other"), field(&hinbanData::ownRitu, std::nullopt) },
        };
        grid.setCurrentCell(C::ColKigou, 2);
        QPushButton* registration = w.findChild<QPushButton*>(QStringLiteral("btnInputKigu"));
        ASSERT_NE(registration, nullptr);
        std::vector<kvtest::WalkedBox> walked;
        kvtest::ModalAnswerer walk;
        walk.push([&](QWidget* d) {
            kvtest::WindowReadBacks rb;
            for (const auto& [name, how] : registered)
                rb.typedElsewhere.insert(name);
            checked << kvtest::checkShownWindow("kalvista2014", d, dialogs, rb);
            walked = kvtest::walkBoxes(d);
            static_cast<QDialog*>(d)->reject();
        });
        registration->click();
        ASSERT_EQ(walk.answered(), 1) << dialogs.messages.join(u'|').toStdString();
        // A luminaire row registered anew with another product: the values
        // typed go with it into the row (a product registered again as it
        // was leaves the row alone).
        grid.setCurrentCell(C::ColKigou, 4);
        hinbanData chosen = kvtest::sheetProduct(QStringLiteral("KV-300"), 4000);
        chosen.targetLux = kUntouched;
        chosen.daisuuOverrideText = QString::number(kUntouched);
        for (const kvtest::WalkedBox& found : walked) {
            const auto how = registered.find(found.name);
            // A box no rule covers was named by the walk above.
            if (how == registered.end() || found.cover != kvtest::WalkedBox::Cover::Watched)
                continue;
            for (const QString& value : kvtest::typedValues()) {
                putKigu(4, kvtest::sheetProduct(QStringLiteral("KV-100")), QStringLiteral("C"));
                kvtest::WalkedBox box;
                kvtest::Typed typed;
                std::optional<hinbanData> confirmed;
                kvtest::ModalAnswerer answer;
                answer.push([&](QWidget* d) {
                    auto* sel = static_cast<TfmSelectHinban*>(d);
                    for (const kvtest::WalkedBox& b : kvtest::walkBoxes(d))
                        if (b.name == found.name)
                            box = b;
                    if (!box.widget) {
                        sel->reject();
                        return;
                    }
                    if (how->second.byWindow) {
                        kvtest::showProductPage(*sel, kvtest::pageOf(*sel, box.widget), dir);
                        box.name = found.name;
                    } else {
                        // The product chosen as the planner chooses it; the symbol stays the row's.
                        hinbanData& c = *sel->getHinbanData();
                        const QString kigou = c.kigou;
                        c = chosen;
                        c.kigou = kigou;
                    }
                    typed = kvtest::typeOnce(box, value, dialogs);
                    if (!typed.fault.isEmpty() || !typed.messages.isEmpty()) {
                        sel->reject();
                        return;
                    }
                    const qsizetype before = dialogs.messages.size();
                    if (how->second.byWindow && !sel->btnKiguSet->isEnabled()) {
                        // Nothing can be confirmed: the window uses no number.
                        sel->reject();
                        return;
                    }
                    if (how->second.byWindow)
                        sel->btnKiguSet->click();
                    else
                        sel->done(kv::mrOk);
                    confirmed = *sel->getHinbanData();
                    if (sel->isVisible()) {
                        ADD_FAILURE() << found.name.toStdString() << " " << value.toStdString()
                                      << ": the window did not take its product: "
                                      << dialogs.messages.mid(before).join(u'|').toStdString();
                        sel->reject();
                    }
                });
                registration->click();
                ASSERT_EQ(answer.answered(), 1) << found.name.toStdString();
                const hinbanData& row = *sheet.record(4)->getHinban();
                if (!how->second.byWindow && typed.messages.isEmpty()) {
                    ASSERT_EQ(row.hinban, chosen.hinban)
                        << found.name.toStdString() << ": the registration did not take";
                }
                const QString fault = kvtest::judgeTyped(box, value, typed,
                    { [&] {
                         return how->second.byWindow && !confirmed ? std::nullopt
                                                                   : how->second.used(confirmed.value_or(row), row);
                     },
                        how->second.whenEmpty });
                EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
            }
        }
    }

    // Every other window the program made, as it stands.
    for (QWidget* top : kvtest::programWindows())
        if (!checked.contains(kvtest::windowName(top)))
            checkShown(top, {});
}

} // namespace
