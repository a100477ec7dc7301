// SPDX-License-Identifier: GPL-3.0-or-later
// What the chart windows both programs share do with the numbers typed into
// them, for the walk over every box (number_box_walk.h): the calculator's
// room and cells, the CEC/L settings, the distribution window's counts and
// its range dialog's levels.
#pragma once

#include "charts/fmBunpu.h"
#include "charts/fmLxCalc.h"
#include "charts/fmSetCecL.h"
#include "charts/fmSetLxScale.h"
#include "core/eList.h"
#include "core/inputRules.h"
#include "support/number_box_walk.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace kvtest {

/** A read-back of a field of @p room as it stands; an empty box stands for @p whenEmpty. */
template <typename Field>
ReadBack roomFieldNow(const roomData& room, Field roomData::*field, std::optional<double> whenEmpty)
{
    return { [&room, field] { return std::optional<double>(double(room.*field)); }, whenEmpty };
}

/** The calculator (shown, with a product): its room follows each box, its cells the record of their row. */
inline WindowReadBacks calculatorReadBacks()
{
    roomData& calc = fmLxCalc->room();
    WindowReadBacks rb;
    const QString w = QStringLiteral("fmLxCalc/");
    rb.boxes[w + QStringLiteral("txtMaguchi")] = roomFieldNow(calc, &roomData::width, 0.0);
    rb.boxes[w + QStringLiteral("txtOkuyuki")] = roomFieldNow(calc, &roomData::depth, 0.0);
    rb.boxes[w + QStringLiteral("txtTakasa")] = roomFieldNow(calc, &roomData::height, 0.0);
    rb.boxes[w + QStringLiteral("txtCalcH")] = roomFieldNow(calc, &roomData::workPlane, 0.0);
    // An empty reflectance is the room's usual one.
    rb.boxes[w + QStringLiteral("cboxTen")] = roomFieldNow(calc, &roomData::ceilingReflectance, 70.0);
    rb.boxes[w + QStringLiteral("cboxKabe")] = roomFieldNow(calc, &roomData::wallReflectance, 50.0);
    rb.boxes[w + QStringLiteral("cboxYuka")] = roomFieldNow(calc, &roomData::floorReflectance, 10.0);
    CellRules cells;
    cells.refusal = [](int c, int r, const QString& text) { return fmLxCalc->editRefusal(c, r, text); };
    cells.freeText = [](int c) { return c == 0; }; // the symbol
    cells.rows = { 1 };
    rb.cellRules[QStringLiteral("sg")] = cells;
    // A count in the count mode, a target in the target mode; an empty cell is 0 of them.
    rb.cells[QStringLiteral("fmLxCalc/sg")] = { [](int, int r) -> std::optional<double> {
                                                   const hinbanData& p = fmLxCalc->record(r);
                                                   return fmLxCalc->mode() == 0 ? p.daisuuOverride : p.targetLux;
                                               },
        [](int) { return std::optional<double>(0); } };
    return rb;
}

/** The CEC/L settings of @p room (loaded): what 登録 writes into the room is the number used. */
inline WindowReadBacks ceclReadBacks(roomData& room)
{
    const auto take = [&room](auto pick) {
        return [&room, pick] {
            fmSetCecL->btnTouroku->click();
            QApplication::processEvents();
            const std::optional<double> v = pick(room);
            fmSetCecL->setCecLData(&room);
            fmSetCecL->show();
            return v;
        };
    };
    WindowReadBacks rb;
    // Q2 is kept to the two decimals its label shows: the lux it stands for within half a hundredth.
    rb.boxes[QStringLiteral("fmSetCecL/txtQ2_1")]
        = { take([](const roomData& r) { return r.q2Kind == 1 ? std::optional<double>(r.q2 * 750) : std::nullopt; }),
              std::nullopt, 0.005 * 750 };
    rb.boxes[QStringLiteral("fmSetCecL/txtQ2_2")]
        = { take([](const roomData& r) { return r.q2Kind == 2 ? std::optional<double>(r.q2 * 500) : std::nullopt; }),
              std::nullopt, 0.005 * 500 };
    rb.boxes[QStringLiteral("fmSetCecL/txtTime")]
        = { take([](const roomData& r) { return std::optional<double>(r.hours); }) };
    return rb;
}

/**
 * The range dialog with @p levels (loaded): what 設定 stores is the number
 * used. The other levels are put equal to the one typed, so that the levels
 * still fall from the top down.
 */
inline WindowReadBacks rangeReadBacks(std::array<double, 7>& levels)
{
    WindowReadBacks rb;
    const std::array<QLineEdit*, 6> edits { fmSetLxScale->Edit1, fmSetLxScale->Edit2, fmSetLxScale->Edit3,
        fmSetLxScale->Edit4, fmSetLxScale->Edit5, fmSetLxScale->Edit6 };
    for (size_t i = 0; i < edits.size(); ++i) {
        rb.boxes[QStringLiteral("TfmSetLxScale/Edit%1").arg(i + 1)] = { [&levels, edits, i] {
            const std::optional<double> typed = kv::typedNumber(edits[i]->text(), kv::NumberReading::Whole);
            if (!typed)
                return std::optional<double>();
            for (size_t k = 0; k < edits.size(); ++k)
                if (k != i)
                    edits[k]->setText(QString::number(*typed, 'f', 0));
            levels[i] = -1;
            fmSetLxScale->btnSet->click();
            QApplication::processEvents();
            const double v = levels[i];
            fmSetLxScale->setLxLevels({}, &levels);
            fmSetLxScale->show();
            return v < 0 ? std::nullopt : std::optional<double>(v);
        } };
    }
    return rb;
}

/** The distribution window (shown, with a layout): 変更 stores the counts across and along of its type. */
inline WindowReadBacks distributionReadBacks()
{
    const auto count = [](int axis) {
        return [axis] {
            fmBunpu->btnHenkou->click();
            QApplication::processEvents();
            const eList* layout = fmBunpu->layout();
            const int type = fmBunpu->selectedType();
            if (!layout || type < 0 || type >= int(layout->getHinbanList().size()))
                return std::optional<double>();
            return std::optional<double>(layout->getHinbanList()[size_t(type)]->gridCount[size_t(axis)]);
        };
    };
    WindowReadBacks rb;
    rb.boxes[QStringLiteral("TfmBunpu/txtDaisuuX")] = { count(0) };
    rb.boxes[QStringLiteral("TfmBunpu/txtDaisuuY")] = { count(1) };
    return rb;
}

} // namespace kvtest
