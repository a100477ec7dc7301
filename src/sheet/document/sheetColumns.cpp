// SPDX-License-Identifier: GPL-3.0-or-later
// The column table of the calculation sheet.
#include "sheet/document/sheetColumns.h"

#include "core/tau2012.h"
#include "platform/core/numbers.h"

namespace kv {

namespace {

using C = SheetColumns;
using M = SheetColumns::Mirror;

// The table is indexed by grid column. Each entry gives the width, who may edit the column, the
// caption (where "/" breaks the line), the number mask, which record the column mirrors, the field
// name and any input rule; the entry order must match the Column enum.
constexpr std::array<ColumnDef, kSheetColumns> kTable = { {
    { C::ColNumber, 25, C::Computed, u"", u"", M::None, "" },
    { C::ColFloor, 30, C::RoomInput, u"階数", u"", M::Room, "roomData::floor" },
    { C::ColRoomName, 120, C::RoomInput, u"室名", u"", M::Room, "roomData::roomName" },
    { C::ColKigou, 35, C::KiguInput, u"記号", u"", M::Product, "hinbanData::kigou" },
    { C::ColHinban, 100, C::Computed, u"照明器具機種", u"", M::Product, "hinbanData::hinban" },
    { C::ColLamp, 160, C::Computed, u"光源", u"", M::Product, "hinbanData::lampName, lampCount" },
    { C::ColLumens, 42, C::Computed, u"光源/光束/F(lm)", u"0", M::Product, "hinbanData::lumens" },
    { C::ColTargetLux, 42, C::KiguInput, u"設定/照度/E(lx)", u"", M::Product, "hinbanData::targetLux",
        kv::InputKind::TargetLux },
    { C::ColWidth, 38, C::RoomInput, u"/間口/X(m)", u"0.##", M::Room, "roomData::width", kv::InputKind::Width },
    { C::ColDepth, 38, C::RoomInput, u"/奥行き/Y(m)", u"0.##", M::Room, "roomData::depth", kv::InputKind::Depth },
    { C::ColArea, 38, C::Computed, u"/面積/A(㎡)", u"0.##", M::Room, "roomData::calcArea()" },
    { C::ColHeight, 38, C::RoomInput, u"/高さ/Z(m)", u"0.##", M::Room, "roomData::height", kv::InputKind::Height },
    { C::ColWorkPlane, 42, C::RoomInput, u"作業面/高さ/h1(m)", u"0.##", M::Room, "roomData::workPlane",
        kv::InputKind::WorkPlane },
    { C::ColHangDown, 40, C::KiguInput, u"器具/下がり/h2(m)", u"0.##", M::Product, "hinbanData::hangDown",
        kv::InputKind::HangDown },
    { C::ColSourceHeight, 40, C::Computed, u"光源/高さ/H(m)", u"0.##", M::Product, "hinbanData::lightSourceHeight" },
    { C::ColRoomIndex, 40, C::Computed, u"室指数", u"0.##", M::Room, "roomData::calcRoomIndex()" },
    { C::ColCeiling, 35, C::RoomInput, u"/天井/(%)", u"0.##", M::Room, "roomData::ceilingReflectance",
        kv::InputKind::Reflectance },
    { C::ColWall, 35, C::RoomInput, u"/壁/(%)", u"0.##", M::Room, "roomData::wallReflectance",
        kv::InputKind::Reflectance },
    { C::ColFloorRefl, 35, C::RoomInput, u"/床/(%)", u"0.##", M::Room, "roomData::floorReflectance",
        kv::InputKind::Reflectance },
    { C::ColRitu, 40, C::Computed, u"/照明率/U", u"0.##", M::Product, "hinbanData::ownRitu or the engine's U" },
    { C::ColCondition, 40, C::Computed, u"/周辺/環境", u"", M::Room, "roomData::formatConditionText()" },
    { C::ColHosyuritu, 40, C::Computed, u"/保守率/M", u"0.##", M::Product, "the engine's M" },
    { C::ColLampTotal, 35, C::Computed, u"算出/灯数/(N)", u"0.#", M::Product, "hinbanData::lampTotal" },
    { C::ColDaisuu, 35, C::Computed, u"/台数/(台)", u"0", M::Product, "the required count, raised" },
    { C::ColDaisuuOverride, 40, C::KiguInput, u"台数/変更値/(台)", u"", M::Product, "hinbanData::daisuuOverrideText",
        kv::InputKind::Count },
    { C::ColLux, 35, C::Computed, u"/照度/(lx)", u"", M::Product, "the average illuminance, raised" },
    { C::ColNotes, 100, C::KiguInput, u"備考", u"", M::Notes, "roomData::remarks, hinbanData::remarks" },
} };

// Every entry's column must equal its index, so columnDef can index the table directly; a
// misplaced entry stops the build at the static_assert.
constexpr bool tableInOrder()
{
    for (int c = 0; c < kSheetColumns; ++c)
        if (kTable[static_cast<size_t>(c)].column != c)
            return false;
    return true;
}
static_assert(tableInOrder(), "the column table lists the columns in grid order");

} // namespace

const std::array<ColumnDef, kSheetColumns>& sheetColumnTable()
{
    return kTable;
}

const ColumnDef* columnDef(int column)
{
    // Columns below 0 or from kSheetColumns (27) on give nullptr, and the accessors below turn
    // that into an empty result.
    return column >= 0 && column < kSheetColumns ? &kTable[static_cast<size_t>(column)] : nullptr;
}

QString columnCaption(int column)
{
    const ColumnDef* def = columnDef(column);
    return def ? QString::fromUtf16(def->caption) : QString();
}

QString columnMask(int column)
{
    const ColumnDef* def = columnDef(column);
    return def ? QString::fromUtf16(def->mask) : QString();
}

std::optional<InputKind> columnInputKind(int column)
{
    const ColumnDef* def = columnDef(column);
    // The result is nullopt both outside the sheet and for columns that have no input rule, such
    // as the text columns.
    return def ? def->input : std::nullopt;
}

int effectiveCount(const QString& overrideText, const QString& computedText)
{
    // Only the half-width text "0" means no luminaires. A full-width zero parses to 0 in the check
    // below and so falls back to the computed count.
    if (overrideText == u"0")
        return 0;
    // Both texts have their full-width digits turned to half-width first, so a typed "５" counts as
    // 5. Text that does not parse gives 0.
    const int computed = parseIntDef(TfmTau2012::toHalfWidthDigits(computedText), 0);
    const int typed = parseIntDef(TfmTau2012::toHalfWidthDigits(overrideText), 0);
    // A typed count wins only when it is positive. An empty override, "-3" or "abc" all leave the
    // computed count; for example, override "" with computed "12" gives 12.
    if (!overrideText.isEmpty() && typed > 0)
        return typed;
    return computed;
}

QString tooManyRowsMessage(const QString& refused)
{
    // %1 is the refusal text and %2 is kMaxSheetRows formatted with the mask "#,##0", which gives
    // "9,999".
    return QStringLiteral("行が多すぎるため%1（%2行までです）")
        .arg(refused, formatFloat(QStringLiteral("#,##0"), kMaxSheetRows));
}

} // namespace kv
