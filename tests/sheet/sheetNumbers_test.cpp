// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers the sheet cannot show: extreme typed values through the
// recalculation, the document and both exports never show "inf", "nan" or an
// exponent in a computed value; products and rooms the engine gives 0 for
// show 0.
#include "core/haikouTool.h"
#include "support/print_qstring.h"
#include "sheet/documentFakes.h"
#include "sheet/sheet_samples.h"
#include "sheet/document/csvExport.h"
#include "sheet/documentCommands.h"
#include "sheet/sheetModel.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using C = SheetModel::Column;

using kvtest::office;
using kvtest::ownUProduct;

// A text no computed value may show: infinity, not-a-number or an exponent.
bool impossibleNumberText(const QString& text)
{
    static const QRegularExpression bad(
        QStringLiteral("inf|nan|[0-9.][eE][+-]?[0-9]"), QRegularExpression::CaseInsensitiveOption);
    return bad.match(text).hasMatch();
}

class SheetNumbersTest : public ::testing::Test {
protected:
    TeHaikou engine;
    SheetModel sheet;

    void SetUp() override
    {
        engine.FormCreate();
        sheet.setMessageHandler([](const QString&) {});
    }

    // A room with a luminaire in row 1, a second luminaire in row 2.
    void fill(const hinbanData& p, int lux)
    {
        sheet.newSheet();
        hinbanData q = p;
        q.targetLux = lux;
        sheet.record(1)->setRoom(office());
        sheet.record(1)->setHinban(q);
        sheet.record(2)->setHinban(q);
        sheet.refreshSheet();
    }
};

TEST_F(SheetNumbersTest, ExtremeInputsNeverShowImpossibleNumbers)
{
    const QString longDigits = QString(400, u'9');
    const QString longFraction = QStringLiteral("0.") + QString(400, u'0') + u'1';
    const QString inputs[] = {
        QStringLiteral("1e308"),
        QStringLiteral("1e-308"),
        QStringLiteral("-0"),
        QStringLiteral("1") + QString(320, u'0'),
        longDigits,
        longFraction,
        QStringLiteral("１ｅ３０８"),
        QStringLiteral("１") + QString(320, QChar(0xFF10)),
        QStringLiteral("９９９９９９９９９９９９９９９９９９９９"),
    };
    const C typedColumns[] = { C::ColWidth, C::ColDepth, C::ColHeight, C::ColWorkPlane, C::ColTargetLux, C::ColHangDown,
        C::ColDaisuuOverride, C::ColCeiling };
    for (const C col : typedColumns) {
        for (const QString& input : inputs) {
            SCOPED_TRACE(QStringLiteral("column %1, input %2").arg(int(col)).arg(input.left(24)).toStdString());
            fill(ownUProduct(), 500);
            const int row = kv::columnDef(col)->edit == SheetModel::RoomInput ? 1 : 2;
            const QString before = sheet.cell(col, row);
            sheet.setEditText(col, row, input);
            sheet.refreshSheet();
            sheet.setEditText(col, row, input);

            for (int r = 1; r <= 2; ++r) {
                for (int c = 0; c < C::ColumnCount; ++c) {
                    if (c == col && r == row) // a typed value stays as typed
                        continue;
                    EXPECT_FALSE(impossibleNumberText(sheet.cell(c, r)))
                        << "row " << r << " column " << c << ": " << sheet.cell(c, r).left(40).toStdString();
                }
            }
            // What the cell refuses (a reflectance above 100 %, a target or a
            // count beyond what their records keep, a number its reading
            // cannot take) goes back when the edit is finished; the rest stays.
            const bool refused = !sheet.editRefusal(col, row, input).isEmpty();
            const bool tooLarge = input == QStringLiteral("1e308")
                || input == QStringLiteral("９９９９９９９９９９９９９９９９９９９９");
            if (tooLarge && (col == C::ColCeiling || col == C::ColTargetLux || col == C::ColDaisuuOverride)) {
                EXPECT_TRUE(refused);
            }
            sheet.finishEditText(col, row);
            EXPECT_EQ(sheet.cell(col, row), refused ? before : input);

            kv::SheetModelSource source(sheet, QStringLiteral("件名"), QStringLiteral("担当"), QStringLiteral("日付"));
            for (const QString& line : kv::makeSpreadsheetLines(source)) {
                // The typed cell is the one field that may hold what was typed.
                QString rest = line;
                rest.replace(input, QString());
                EXPECT_FALSE(impossibleNumberText(rest)) << line.toStdString();
            }
            for (const QString& line : kv::makeEstimateLines(source))
                EXPECT_FALSE(impossibleNumberText(line)) << line.toStdString();
            kvtest::FakeCatalogue catalogue;
            for (const QString& line : kv::makeSheetFileLines(source, catalogue))
                EXPECT_FALSE(line.contains(QStringLiteral("inf"), Qt::CaseInsensitive)
                    || line.contains(QStringLiteral("nan"), Qt::CaseInsensitive))
                    << line.toStdString();
        }
    }
}

TEST_F(SheetNumbersTest, LuminairesWithoutLightShowZeroInTheSheetAndTheSpreadsheetFile)
{
    hinbanData noPhotometry = ownUProduct();
    noPhotometry.ownRitu = -1;
    noPhotometry.dbIndex = -3; // deleted from the catalogue: kept in the sheet without photometry
    hinbanData noFlux = ownUProduct();
    noFlux.lumens = 0;
    hinbanData noMaintenance = ownUProduct();
    noMaintenance.kiguType = 12;
    const struct {
        const char* what;
        hinbanData product;
    } products[]
        = { { "no photometry", noPhotometry }, { "no flux", noFlux }, { "maintenance factor 0", noMaintenance } };
    const struct {
        int lux;
        const char* count; // columns 23 and 22
    } targets[] = { { 500, "0" }, { 0, "" } };
    for (const auto& x : products) {
        for (const auto& t : targets) {
            SCOPED_TRACE(std::string(x.what) + ", target " + std::to_string(t.lux));
            fill(x.product, t.lux);
            for (int r = 1; r <= 2; ++r) {
                EXPECT_EQ(sheet.cell(C::ColDaisuu, r), QString::fromLatin1(t.count)) << "row " << r;
                EXPECT_EQ(sheet.cell(C::ColLampTotal, r), QString::fromLatin1(t.count)) << "row " << r;
                EXPECT_EQ(sheet.cell(C::ColLux, r), QStringLiteral("0")) << "row " << r;
            }
            kv::SheetModelSource source(sheet, QString(), QString(), QString());
            const QStringList lines = kv::makeSpreadsheetLines(source);
            ASSERT_GE(lines.size(), 7);
            for (int r = 1; r <= 2; ++r) {
                const QStringList fields = lines.at(4 + r).split(u',');
                ASSERT_GT(fields.size(), int(C::ColLux));
                EXPECT_EQ(fields.at(C::ColDaisuu), QString::fromLatin1(t.count)) << "row " << r;
                EXPECT_EQ(fields.at(C::ColLampTotal), QString::fromLatin1(t.count)) << "row " << r;
                EXPECT_EQ(fields.at(C::ColLux), QStringLiteral("0")) << "row " << r;
            }
        }
    }
}

} // namespace
