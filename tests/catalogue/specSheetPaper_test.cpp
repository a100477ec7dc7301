// SPDX-License-Identifier: GPL-3.0-or-later
// The paper check over the luminaire spec sheet: texts measured in the
// stand-in fonts at 600 dots per inch must not overlap, touch their table's
// rules or be hidden, for the sample products and for long data (a long lamp
// name from an IES file, efficacies of 100 lm/W and more, 5-digit values).
#include "catalogue/veskData.h"

#include "charts/fmCd.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "core/haikouTool.h"
#include "core/paint/tePaint.h"
#include "support/paper_check.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using Record = kv::RecordingCanvas::Record;
using Op = kv::RecordingCanvas::Op;

constexpr int kDpi = 600;

QRect graphicsBox(const std::vector<Record>& records)
{
    QRect box;
    for (const Record& r : records)
        if (r.op != Op::Text)
            for (const QPoint& p : r.points)
                box = box.united(QRect(p, QSize(1, 1)));
    return box;
}

class SpecSheetPaper : public ::testing::Test {
protected:
    void SetUp() override { data.FormCreate(); }

    hinbanData product(const QString& hinban, const QString& lampCode)
    {
        for (const QString& row : data.findLampRows(hinban)) {
            hinbanData p;
            if (data.setHinbanRow(row.toInt(), p) && p.lampCode == lampCode)
                return p;
        }
        ADD_FAILURE() << "no sample " << hinban.toStdString() << " " << lampCode.toStdString();
        return {};
    }

    /** Runs @p look on every product of the sample catalogue with each of its lamps. */
    void forEveryCatalogueProduct(const std::function<void(hinbanData&)>& look)
    {
        const QStringList& lines = data.hinbanLines();
        ASSERT_GT(lines.size(), 1);
        for (int row = 1; row < lines.size(); ++row) {
            hinbanData p;
            if (!data.setHinbanRow(row, p))
                continue;
            SCOPED_TRACE(p.hinban.toStdString() + " " + p.lampCode.toStdString());
            look(p);
        }
    }

    std::vector<Record> draw(const std::function<void()>& figure)
    {
        canvas.clear();
        paint.setCanvas(&canvas);
        figure();
        paint.setCanvas(nullptr);
        return canvas.records();
    }

    /**
     * The faults of the sheet of @p p; the candela chart and the isolux
     * diagram are figures, whose texts stay clear of their lines.
     */
    QStringList sheetFaults(hinbanData& p)
    {
        hinbanData copy = p;
        const QRect cdBox = graphicsBox(draw([&] {
            cd.setCdHinban(copy);
            cd.drawCdAt(15, 110, 50);
        }));
        const QRect lxBox = graphicsBox(draw([&] {
            lx.setLxLineHinban(copy);
            lx.drawLxLineAt(70, 110, 70, 1);
        }));
        const auto records = draw([&] { data.drawSpecSheet(p); });
        kvtest::PaperCheck check { kDpi, { cdBox, lxBox } };
        check.textsClearOfFigureLines = true;
        return kvtest::paperFaults(records, check) + scaleLabelsApartFromAngleLabels(records, cdBox)
            + levelsWithWhiteBefore(records, kDpi, lxBox);
    }

    /**
     * The isolux diagram's levels (the five right-aligned texts on white
     * boxes that share their anchor's x) have white before their digits, a fifth of their
     * height at least, so that an isolux line ending at a level's box stops
     * short of its digits. @p dpi is the canvas's resolution; @p figure,
     * when given, the diagram's area on a page.
     */
    static QStringList levelsWithWhiteBefore(const std::vector<Record>& records, int dpi, const QRect& figure = {})
    {
        std::map<int, std::vector<size_t>> onWhite; // anchor x -> text records on a white box
        for (size_t i = 1; i < records.size(); ++i)
            if (records[i].op == Op::Text && records[i].attachment == 3 && records[i - 1].op == Op::Rectangle
                && records[i].points.size() > 1 && (figure.isNull() || figure.contains(records[i].points[1])))
                onWhite[records[i].points[1].x()].push_back(i);
        QStringList faults;
        for (const auto& [x, texts] : onWhite) {
            if (texts.size() < 5)
                continue;
            for (const size_t i : texts) {
                QRect white;
                for (size_t j = i; j > 0 && records[j - 1].op == Op::Rectangle && j + 2 > i; --j)
                    white = white.united(QRect(records[j - 1].points[0], records[j - 1].points[1]));
                const QRect ink = kvtest::inkBox(records[i], dpi);
                const int margin = std::max(2, ink.height() / 5);
                if (!white.contains(ink.adjusted(-margin, 0, 0, 0)))
                    faults << QStringLiteral(
                        "level 「%1」 has no white before its digits (ink %2,%3 %4x%5, white %6,%7 %8x%9)")
                                  .arg(records[i].text)
                                  .arg(ink.x())
                                  .arg(ink.y())
                                  .arg(ink.width())
                                  .arg(ink.height())
                                  .arg(white.x())
                                  .arg(white.y())
                                  .arg(white.width())
                                  .arg(white.height());
            }
        }
        return faults;
    }

    /**
     * The candela chart's scale labels (plain numbers) and angle labels
     * ("30°") in @p figure read as two texts: a gap of at least 0.5 mm
     * between their inks where they stand side by side.
     */
    static QStringList scaleLabelsApartFromAngleLabels(const std::vector<Record>& records, const QRect& figure)
    {
        const int gap = int(0.5 * kDpi / 25.4);
        std::vector<const Record*> scale;
        std::vector<const Record*> angles;
        for (const Record& r : records) {
            if (r.op != Op::Text || r.points.isEmpty() || !figure.contains(r.points.last()))
                continue;
            bool number = false;
            r.text.toInt(&number);
            if (number)
                scale.push_back(&r);
            else if (r.text.endsWith(QStringLiteral("°")))
                angles.push_back(&r);
        }
        QStringList faults;
        for (const Record* s : scale)
            for (const Record* a : angles) {
                const QRect si = kvtest::inkBox(*s, kDpi);
                const QRect ai = kvtest::inkBox(*a, kDpi);
                if (si.adjusted(-gap, 0, gap, 0).intersects(ai))
                    faults << QStringLiteral("「%1」 runs into 「%2」").arg(s->text, a->text);
            }
        return faults;
    }

    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    TeHaikou engine;
    TePaint paint;
    TfmVeskData data;
    TfmCd cd;
    TfmLxLine lx;
    TfmRitu ritu;
    kv::RecordingCanvas canvas { kDpi, kv::RecordingCanvas::TextMetrics::Font };
};

TEST_F(SpecSheetPaper, SampleSheetsReadCleanly)
{
    for (const auto& [hinban, lamp] : { std::pair { "KVD1010", "LP01" }, std::pair { "KVL8002", "LP07" } }) {
        SCOPED_TRACE(hinban);
        hinbanData p = product(QString::fromLatin1(hinban), QString::fromLatin1(lamp));
        const QStringList faults = sheetFaults(p);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

// Every product of the sample catalogue with each of its lamps: the candela
// chart's scale labels among them run from tens to thousands of candela.
TEST_F(SpecSheetPaper, EveryCatalogueProductsSheetReadsCleanly)
{
    forEveryCatalogueProduct([&](hinbanData& p) {
        const QStringList faults = sheetFaults(p);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    });
}

// The charts' pictures on the screen (the exported JPEG is the same picture)
// read as cleanly as the prints, for every product of the sample catalogue
// at the widths the selection window shows them (250 and 350) and wider.
TEST_F(SpecSheetPaper, EveryCatalogueProductsChartPicturesReadCleanly)
{
    kv::RecordingCanvas screen { 96, kv::RecordingCanvas::TextMetrics::Font };
    const auto faultsOf = [&](const std::function<void()>& figure) {
        screen.clear();
        figure();
        paint.setCanvas(nullptr);
        const std::vector<Record> records = screen.records();
        kvtest::PaperCheck check { 96, { graphicsBox(records) } };
        check.textsClearOfFigureLines = true;
        return kvtest::paperFaults(records, check) + levelsWithWhiteBefore(records, 96);
    };
    forEveryCatalogueProduct([&](hinbanData& p) {
        cd.setCdHinban(p);
        lx.setLxLineHinban(p);
        for (const int width : { 250, 350, 400 }) {
            SCOPED_TRACE(width);
            cd.setCdWidth(width);
            QStringList faults = faultsOf([&] { cd.drawCdOn(screen); });
            EXPECT_TRUE(faults.isEmpty()) << "candela chart\n" << faults.join(u'\n').toStdString();
            lx.setLxLineWidth(width);
            faults = faultsOf([&] { lx.drawLxLineOn(screen); });
            EXPECT_TRUE(faults.isEmpty()) << "isolux diagram\n" << faults.join(u'\n').toStdString();
        }
    });
}

// A product of an IES file: its own intensities and no colour temperature.
TEST_F(SpecSheetPaper, IesProductsSheetsReadCleanly)
{
    for (const char* file : { "full.ies", "half.ies", "side.ies", "planes-22-5.ies", "steps25.ies" }) {
        SCOPED_TRACE(file);
        hinbanData p = product(QStringLiteral("KVL8002"), QStringLiteral("LP07"));
        p.iesLines = QString::fromLatin1(
            kvtest::readBytes(kvtest::testFile(QStringLiteral("core/fixtures/ies/") + QLatin1String(file))))
                         .split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts);
        ASSERT_FALSE(p.iesLines.isEmpty());
        p.iesName = QString::fromLatin1(file);
        p.kelvin = 0;
        const QStringList faults = sheetFaults(p);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

TEST_F(SpecSheetPaper, LongLampNameAndLargeValuesReadCleanly)
{
    hinbanData p = product(QStringLiteral("KVL8002"), QStringLiteral("LP07"));
    // As an IES file names its lamp: the catalogue name and the lamp text of the file.
    p.lampNameJp = QStringLiteral("LEDモジュール 高演色形 昼白色 40000lmタイプ 調光対応");
    p.lampNameEn = QStringLiteral("LED MODULE 40000LM 5000K RA90 CONSTANT OUTPUT TYPE");
    p.lampName = p.lampNameJp;
    p.lumens = 40000;
    p.catalogueLumens = 40000;
    for (int k = 0; k < 3; ++k) {
        p.milliamps[size_t(k)] = 12345;
        p.watts[size_t(k)] = 355.5;
    }
    const QStringList faults = sheetFaults(p);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    if (kvtest::renderingPaper()) {
        EXPECT_TRUE(kvtest::renderPage(
            { 210, 297 }, 150, [&] { data.drawSpecSheet(p); },
            kvtest::testDir() + QStringLiteral("/catalogue/rendered/spec_sheet_long.png")));
    }
}

} // namespace
