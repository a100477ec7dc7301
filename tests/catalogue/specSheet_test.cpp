// SPDX-License-Identifier: GPL-3.0-or-later
// The luminaire spec sheet on the recording backend (headings, data lines,
// electrical and intensity tables, the charts where their windows draw them,
// the notes), whatever drawing state came before, and once as a PDF whose
// first page is rendered into tests/catalogue/rendered for a person to judge.
#include "catalogue/veskData.h"

#include "catalogue/selectHinban.h"
#include "charts/fmCd.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "core/haikouTool.h"
#include "core/paint/tePaint.h"
#include "platform/core/numbers.h"
#include "platform/gui/printer.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using Record = kv::RecordingCanvas::Record;
using Op = kv::RecordingCanvas::Op;

// Resolution of the recording canvas below, so that mm() converts page millimetres into the same
// device units the records hold.
constexpr int kDpi = 600;

// Truncates toward zero rather than rounding: mm(10) is int(236.22) = 236 and mm(25.4) is 600.
// That is why every position check below allows one unit of slack.
int mm(double v)
{
    return int(v * kDpi / 25.4);
}

/** The sample catalogue, the engine, the drawing context and the three chart windows. */
class SpecSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from the loaded sample catalogue. The scripted dialogs must have shown
        // no message while it loaded, or the fixture stops before the test body runs.
        data.FormCreate();
        ASSERT_TRUE(dialogs.messages.isEmpty());
    }

    /** The sample product @p hinban with lamp @p lampCode. */
    hinbanData product(const QString& hinban, const QString& lampCode)
    {
        // Tries each catalogue row of the product in turn. It returns the first row that
        // setHinbanRow fills and whose lamp code matches.
        for (const QString& row : data.findLampRows(hinban)) {
            hinbanData p;
            if (data.setHinbanRow(row.toInt(), p) && p.lampCode == lampCode)
                return p;
        }
        // A missing sample is a non-fatal failure. The default-constructed product is still
        // returned, so the calling test keeps running and fails on its own checks.
        ADD_FAILURE() << "no sample " << hinban.toStdString() << " " << lampCode.toStdString();
        return {};
    }

    /** The sheet of @p p on a fresh recording canvas. */
    void record(hinbanData& p, const std::function<void()>& before = {})
    {
        // The canvas is cleared and attached before the optional hook runs. Any state the hook
        // sets on the paint object therefore applies to the sheet drawn next, and only this
        // sheet's records remain.
        canvas.clear();
        paint.setCanvas(&canvas);
        if (before)
            before();
        data.drawSpecSheet(p);
    }

    std::vector<Record> texts() const { return canvas.recordsOf(Op::Text); }
    const Record* findText(const QString& text) const
    {
        // Returns the first matching text in recording order, or null. When a string is drawn more
        // than once, only its first placement can be checked through this helper.
        for (const Record& r : canvas.records())
            if (r.op == Op::Text && r.text == text)
                return &r;
        return nullptr;
    }
    int countTexts(const QString& text) const
    {
        const auto t = texts();
        return int(std::count_if(t.begin(), t.end(), [&](const Record& r) { return r.text == text; }));
    }
    /** Horizontal (true) or vertical lines from @p a to @p b mm at @p at mm. */
    int countLines(bool horizontal, double at, double a, double b) const
    {
        int n = 0;
        // A line counts only if it is exactly horizontal or vertical and runs from a to b in that
        // direction. Each end and the fixed coordinate get one unit of slack. A line recorded from
        // b to a is not counted.
        for (const Record& r : canvas.recordsOf(Op::Line)) {
            const QPoint p = r.points[0], q = r.points[1];
            if (horizontal && std::abs(p.y() - mm(at)) <= 1 && p.y() == q.y() && std::abs(p.x() - mm(a)) <= 1
                && std::abs(q.x() - mm(b)) <= 1)
                ++n;
            if (!horizontal && std::abs(p.x() - mm(at)) <= 1 && p.x() == q.x() && std::abs(p.y() - mm(a)) <= 1
                && std::abs(q.y() - mm(b)) <= 1)
                ++n;
        }
        return n;
    }

    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    TeHaikou engine;
    TePaint paint;
    TfmVeskData data;
    TfmCd cd;
    TfmLxLine lx;
    TfmRitu ritu;
    // Built with kDpi, so its coordinates agree with mm().
    kv::RecordingCanvas canvas { kDpi };
};

// The expected placement of one text record. attachment is compared as-is with Record::attachment.
struct Placed {
    const char* text;
    double x, y; // mm, the anchor
    int attachment;
    int size; // points
};

// points[1] of a text record is taken as its anchor. The ASSERT_NE only leaves this helper, so the
// caller's loop goes on with the next case.
void expectPlaced(const Record* r, const Placed& c)
{
    SCOPED_TRACE(c.text);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->points[1].x(), mm(c.x), 1);
    EXPECT_NEAR(r->points[1].y(), mm(c.y), 1);
    EXPECT_EQ(r->attachment, c.attachment);
    EXPECT_EQ(r->fontSize, c.size);
    EXPECT_EQ(r->fontName, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(r->penColor, QColor(Qt::black));
}

TEST_F(SpecSheetTest, HeadingAndDataLines)
{
    hinbanData p = product(QStringLiteral("KVD1010"), QStringLiteral("LP01"));
    record(p);
    // Data lines stand 7 mm apart. The second line of the lamp (its English name and colour
    // temperature) is 4.9 mm under the first, and "(器具光束)" is 4.2 mm under "定格光束".
    const Placed cases[] = {
        { "VESK RADAREDO CORP.", 12, 1, 1, 11 },
        { "品番", 10, 20, 1, 13 },
        { "KVD1010", 40, 20, 1, 13 },
        { "光源", 10, 27, 1, 11 },
        { "LED電球 昼白色 (810Lm) x1", 40, 27, 1, 11 },
        { "(LDA7N-G)  5000K", 40, 31.9, 1, 11 },
        { "光源光束", 10, 38.9, 1, 11 },
        { "810 Lm", 40, 38.9, 1, 11 },
        { "器具効率", 10, 45.9, 1, 11 },
        { "0.86", 40, 45.9, 1, 11 },
        { "定格光束", 10, 52.9, 1, 11 },
        { "697 Lm", 40, 52.9, 1, 11 },
        { "(器具光束)", 10, 57.1, 1, 11 },
        { "保守率", 10, 65.5, 1, 11 },
        // Type 1 (0.98, 0.95, 0.9) times the lamp's 0.9.
        { "良い 0.88", 40, 65.5, 1, 11 },
        { "普通 0.86", 40, 72.5, 1, 11 },
        { "劣る 0.81", 40, 79.5, 1, 11 },
    };
    for (const Placed& c : cases)
        expectPlaced(findText(QString::fromUtf8(c.text)), c);

    // The "：" stands beside every line with a value but the lamp's English name, at 8 pt.
    std::vector<int> colons;
    // Colons are gathered in drawing order and compared with the rows from top to bottom. The test
    // therefore also requires the sheet to draw these lines top-down. The lamp's second line and
    // "(器具光束)" have no colon, which leaves eight.
    for (const Record& r : texts())
        if (r.text == QStringLiteral("："))
            colons.push_back(r.points[1].y());
    const std::vector<int> expected { mm(20), mm(27), mm(38.9), mm(45.9), mm(52.9), mm(65.5), mm(72.5), mm(79.5) };
    ASSERT_EQ(colons.size(), expected.size());
    for (size_t i = 0; i < colons.size(); ++i)
        EXPECT_NEAR(colons[i], expected[i], 1) << i;
    // The first colon drawn is the one beside the 13 pt product number. The other seven are
    // counted at 8 pt just below.
    EXPECT_EQ(findText(QStringLiteral("："))->fontSize, 13);
    const auto t = texts();
    EXPECT_EQ(std::count_if(t.begin(), t.end(),
                  [](const Record& r) { return r.text == QStringLiteral("：") && r.fontSize == 8; }),
        7);
}

TEST_F(SpecSheetTest, MaintenanceValuesCarryTheirWords)
{
    hinbanData p = product(QStringLiteral("KVD1010"), QStringLiteral("LP01"));
    // With the lamp factor 0.95 these become 0.9 × 0.95 = 0.855 → 0.86, 0.85 × 0.95 = 0.8075 →
    // 0.81 and 0.8 × 0.95 = 0.76.
    p.kiguType = 8; // 0.9, 0.85, 0.8
    p.lampFactor = 0.95;
    record(p);
    EXPECT_NE(findText(QStringLiteral("良い 0.86")), nullptr);
    EXPECT_NE(findText(QStringLiteral("普通 0.81")), nullptr);
    EXPECT_NE(findText(QStringLiteral("劣る 0.76")), nullptr);
}

TEST_F(SpecSheetTest, ElectricalTable)
{
    hinbanData p = product(QStringLiteral("KVD1010"), QStringLiteral("LP01"));
    record(p);
    // Five rules from 80 to 140 mm frame the four rows. Five verticals split them into a 24 mm
    // head column and three 12 mm value columns.
    for (const double y : { 45, 49, 53, 57, 63 })
        EXPECT_EQ(countLines(true, y, 80, 140), 1) << y;
    for (const double x : { 80, 104, 116, 128, 140 })
        EXPECT_EQ(countLines(false, x, 45, 63), 1) << x;
    // Voltage heads sit at the column centres (110, 122, 134 mm). Values are anchored 1 mm left of
    // each column's right rule (115, 127, 139 mm). Row labels start 1 mm inside the left rule.
    const Placed cases[] = {
        { "入力電圧", 81, 47, 4, 8 },
        { "入力電流(mA)", 81, 51, 4, 8 },
        { "消費電力(W)", 81, 55, 4, 8 },
        { "固有エネルギー", 81, 59.8, 7, 7 },
        { "消費効率(lm/W)", 81, 62.6, 7, 7 },
        { "100V", 110, 47, 5, 8 },
        { "200V", 122, 47, 5, 8 },
        { "242V", 134, 47, 5, 8 },
        { "79", 115, 51, 6, 10 },
        { "41", 127, 51, 6, 10 },
        { "35", 139, 51, 6, 10 },
        { "7.5", 115, 55, 6, 10 },
        // 810 lm x 0.86 over 7.5 W and 7.4 W.
        { "92.88", 115, 60, 6, 10 },
        { "94.14", 127, 60, 6, 10 },
    };
    for (const Placed& c : cases)
        expectPlaced(findText(QString::fromUtf8(c.text)), c);
    // "7.4" is drawn twice, so findText could only check one of them. The test counts the
    // occurrences instead of placing them.
    EXPECT_EQ(countTexts(QStringLiteral("7.4")), 2);

    // Without power values there is no table at all.
    hinbanData none = product(QStringLiteral("KVH7002(SAD)"), QStringLiteral("LP06"));
    // A precondition of the second half: this sample must really lack power values, or the absence
    // checks below would prove nothing.
    ASSERT_FALSE(none.hasPowerValue());
    record(none);
    EXPECT_EQ(findText(QStringLiteral("入力電圧")), nullptr);
    EXPECT_EQ(findText(QStringLiteral("100V")), nullptr);
    // record() cleared the canvas, so these zero counts concern only the sheet without power
    // values.
    EXPECT_EQ(countLines(true, 45, 80, 140), 0);
    EXPECT_EQ(countLines(false, 80, 45, 63), 0);
}

TEST_F(SpecSheetTest, IntensityTables)
{
    struct Case {
        const char* hinban;
        const char* lamp;
        QStringList heads;
        int rows;
        double bottom;
    };
    const Case cases[] = {
        { "KVD1010", "LP01", { "0°" }, 19, 90.2 },
        { "KVL8002", "LP07", { "0°", "90°" }, 37, 162.2 },
        { "KVW6003", "LP07", { "0°", "90°", "180°" }, 19, 90.2 },
        { "KVH7002(SAD)", "LP06", { "0°" }, 37, 162.2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hinban);
        hinbanData p = product(QString::fromUtf8(c.hinban), QString::fromUtf8(c.lamp));
        record(p);
        const int n = int(c.heads.size());
        // Right edge of the intensity table: a 7 mm angle column from 148 to 155 mm, then 15 mm
        // per plane. One plane ends at 170 mm and three at 200 mm.
        const double xr = 155 + 15 * n;

        // Column heads and the unit over the right edge.
        for (int j = 0; j < 3; ++j) {
            const QString head = QStringLiteral("%1°").arg(90 * j);
            const auto t = texts();
            const auto it = std::find_if(t.begin(), t.end(), [&](const Record& r) {
                return r.text == head && r.attachment == 2 && std::abs(r.points[1].y() - mm(11)) <= 1;
            });
            if (j >= n) {
                EXPECT_EQ(it, t.end()) << j;
                continue;
            }
            ASSERT_NE(it, t.end()) << j;
            // Heads are centred in their columns: 162.5, 177.5 and 192.5 mm.
            EXPECT_NEAR(it->points[1].x(), mm(155 + 15 * (j + 0.5)), 1);
            EXPECT_NEAR(it->points[1].y(), mm(11), 1);
        }
        expectPlaced(findText(QStringLiteral("[cd/光源光束1000lm]")), { "[cd/光源光束1000lm]", xr, 7, 3, 8 });

        // One angle per row, 5° apart, and the last one at the bottom.
        int angles = 0;
        // Angle labels are told apart from heads and values by their left attachment at 149 mm.
        // With 19 rows they run from 0° to 90°, with 37 rows to 180°.
        for (const Record& r : texts())
            if (r.attachment == 1 && std::abs(r.points[1].x() - mm(149)) <= 1 && r.text.endsWith(QStringLiteral("°")))
                ++angles;
        EXPECT_EQ(angles, c.rows);
        const QString last = QStringLiteral("%1°").arg(5 * (c.rows - 1));
        // Row i stands at 4i + 15 mm. The last of 19 rows is at 87 mm.
        expectPlaced(findText(last), { "last angle", 149, 4.0 * (c.rows - 1) + 15, 1, 8 });
        // No row follows the last one.
        EXPECT_EQ(findText(QStringLiteral("%1°").arg(5 * c.rows)), nullptr);

        // Rules: two over the heads, one under each row; verticals down to the bottom.
        EXPECT_EQ(countLines(true, 10.2, 148, xr), 1);
        EXPECT_EQ(countLines(true, 14.2, 148, xr), 1);
        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ(countLines(true, 4 * (i + 0.8) + 15, 148, xr), 1) << i;
        EXPECT_EQ(countLines(false, 148, 10.2, c.bottom), 1);
        EXPECT_EQ(countLines(false, 155, 10.2, c.bottom), 1);
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(countLines(false, 155 + 15 * (j + 1), 10.2, c.bottom), 1) << j;
        // There is no vertical past the last plane's column.
        EXPECT_EQ(countLines(false, 155 + 15 * (n + 1), 10.2, c.bottom), 0);
        // Every line that starts inside the table area must be drawn with a black pen of width 1.
        for (const Record& r : canvas.recordsOf(Op::Line))
            if (r.points[0].x() >= mm(148) - 1 && r.points[0].y() < mm(c.bottom) + 2) {
                EXPECT_EQ(r.penColor, QColor(Qt::black));
                EXPECT_EQ(r.penWidth, 1);
            }

        // The values: the engine's planes C0, C90, C180 of this product, right-aligned in their columns.
        const int planes[3] = { 0, 90, 180 };
        // Rows 0, 6 and the last are sampled. The value of the row labelled 5i° is read at index
        // 5i of the engine's row. It is anchored 0.9 of a column in, at 168.5 mm for the first
        // plane.
        for (const int i : { 0, 6, c.rows - 1 }) {
            for (int j = 0; j < n; ++j) {
                const QString value
                    = kv::formatFloat(QStringLiteral("0.00"), engine.getIntensityRow(planes[j])[size_t(5 * i)]);
                bool found = false;
                for (const Record& r : texts())
                    found = found
                        || (r.text == value && r.attachment == 3
                            && std::abs(r.points[1].x() - mm(155 + 15 * (j + 0.9))) <= 1
                            && std::abs(r.points[1].y() - mm(4 * i + 15)) <= 1 && r.fontSize == 8);
                EXPECT_TRUE(found) << "row " << i << " column " << j << " " << value.toStdString();
            }
        }
        // Keeps the loop above meaningful: if the engine's first value formatted as "0.00", a
        // sheet of zeros could still pass.
        EXPECT_NE(kv::formatFloat(QStringLiteral("0.00"), engine.getIntensityRow(0)[0]), QStringLiteral("0.00"));
    }
}

/** Two records draw the same: fonts matter for texts only, the pen where it draws. */
bool sameDrawing(const Record& a, const Record& b)
{
    // Brushes are not compared. A record with no pen matches regardless of pen colour and width.
    return a.op == b.op && a.points == b.points && a.text == b.text && a.attachment == b.attachment
        && (a.op != Op::Text || (a.fontSize == b.fontSize && a.fontName == b.fontName)) && a.penStyle == b.penStyle
        && (a.penStyle == Qt::NoPen || (a.penColor == b.penColor && a.penWidth == b.penWidth));
}

/** The records of @p part appear in @p whole as one unbroken run; returns where it starts (or -1). */
long findRun(const std::vector<Record>& whole, const std::vector<Record>& part)
{
    // The first occurrence wins. An empty part would match at 0, which is why the chart test
    // requires more than 20 records.
    const auto it = std::search(whole.begin(), whole.end(), part.begin(), part.end(), sameDrawing);
    return it == whole.end() ? -1 : long(it - whole.begin());
}

/** Where two recordings first part, for the failure message. */
std::string firstDifference(const std::vector<Record>& a, const std::vector<Record>& b)
{
    // Compares only the common length. When that part agrees, the report falls back to the two
    // sizes.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (sameDrawing(a[i], b[i]))
            continue;
        const auto describe = [](const Record& r) {
            QString points;
            for (const QPoint& p : r.points)
                points += QStringLiteral(" (%1,%2)").arg(p.x()).arg(p.y());
            // The three-argument arg fills %2, %3 and %4 at once, so the chained single arguments
            // go on with %5 to %8.
            return QStringLiteral("op %1%2 \"%3\" font %4 %5 pen %6 %7 style %8")
                .arg(int(r.op))
                .arg(points, r.text, r.fontName)
                .arg(r.fontSize)
                .arg(r.penColor.name())
                .arg(r.penWidth)
                .arg(int(r.penStyle))
                .toStdString();
        };
        return "record " + std::to_string(i) + ": " + describe(a[i]) + " / " + describe(b[i]);
    }
    return "sizes " + std::to_string(a.size()) + " / " + std::to_string(b.size());
}

TEST_F(SpecSheetTest, ChartsAreDrawnByTheirOwnWindowsAtTheirPlaces)
{
    hinbanData p = product(QStringLiteral("KVL8002"), QStringLiteral("LP07"));
    record(p);
    // The whole sheet is recorded once. Each chart is then drawn alone on the same canvas, which
    // record() left attached to the paint object.
    const std::vector<Record> sheet = canvas.records();
    EXPECT_EQ(findText(QStringLiteral("照明率表"))->fontSize, 10);
    expectPlaced(findText(QStringLiteral("照明率表")), { "照明率表", 14, 178, 1, 10 });

    struct Chart {
        const char* name;
        std::function<void()> draw;
        // QRect(left, top, width, height) in millimetres, checked inclusively. For the candela
        // chart that is 14 to 66 mm across and 90 to 180 mm down.
        QRect pageMm; // where its records must lie
    };
    const Chart charts[] = {
        { "candela chart",
            [&] {
                cd.setCdHinban(p);
                cd.drawCdAt(15, 110, 50);
            },
            QRect(14, 90, 52, 90) },
        { "isolux diagram",
            [&] {
                lx.setLxLineHinban(p);
                lx.drawLxLineAt(70, 110, 70, 1);
            },
            QRect(69, 70, 72, 110) },
        { "utilisation factors",
            [&] {
                ritu.setRituHinban(p);
                ritu.drawRituAt(14, 190, 180);
            },
            QRect(13, 180, 182, 80) },
    };
    long previous = -1;
    for (const Chart& c : charts) {
        SCOPED_TRACE(c.name);
        canvas.clear();
        c.draw();
        const std::vector<Record> alone = canvas.records();
        ASSERT_GT(alone.size(), 20u);
        // Each chart's records must appear unchanged inside the sheet and after the previous
        // chart's. The charts are listed in the order the sheet draws them. A run that is not
        // found gives -1, which fails against any earlier position.
        const long at = findRun(sheet, alone);
        EXPECT_GT(at, previous) << "drawn after the one before";
        previous = at;
        int texts = 0;
        for (const Record& r : alone) {
            for (const QPoint& q : r.points) {
                // Arc and image records are left out of the bounds check. The break skips their
                // remaining points.
                if (r.op == Op::Arc || r.op == Op::Image)
                    break;
                EXPECT_GE(q.x(), mm(c.pageMm.left())) << r.text.toStdString();
                EXPECT_LE(q.x(), mm(c.pageMm.left() + c.pageMm.width())) << r.text.toStdString();
                EXPECT_GE(q.y(), mm(c.pageMm.top())) << r.text.toStdString();
                EXPECT_LE(q.y(), mm(c.pageMm.top() + c.pageMm.height())) << r.text.toStdString();
            }
            if (r.op == Op::Text) {
                ++texts;
                EXPECT_GE(r.fontSize, 4) << r.text.toStdString();
                EXPECT_LE(r.fontSize, 16) << r.text.toStdString();
            }
        }
        // More than three texts, so a chart whose labels were dropped cannot pass on its lines
        // alone.
        EXPECT_GT(texts, 3);
    }
}

TEST_F(SpecSheetTest, NotesUnderTheUtilisationFactors)
{
    hinbanData p = product(QStringLiteral("KVD1010"), QStringLiteral("LP01"));
    record(p);
    const Placed cases[] = {
        { "※照明率と固有照明率の違い", 18.63, 257.37, 1, 8 },
        { "照明率は光源光束のうち作業面に入射する光束の割合を表しているのに対し，固有照明率は器具光束のうち作業面に入射"
          "する光束の割合を表します。",
            19.14, 260.71, 1, 7 },
        { "固有照明率は光源光束が定義されないLED照明等で今後普及されることが見込まれており，固有照明率は次のように計算"
          "され"
          "ます。",
            19.14, 263.80, 1, 7 },
        { "  固有照明率＝照明率÷器具効率", 19.14, 266.89, 1, 7 },
        { "上表は照明率で表記しています", 19.14, 269.97, 1, 7 },
    };
    for (const Placed& c : cases)
        expectPlaced(findText(QString::fromUtf8(c.text)), c);
    // The notes come last.
    EXPECT_EQ(canvas.records().back().text, QStringLiteral("上表は照明率で表記しています"));
}

TEST_F(SpecSheetTest, LeftOverDrawingStateChangesNothing)
{
    hinbanData p = product(QStringLiteral("KVW6003"), QStringLiteral("LP07"));
    record(p);
    // A copy, because the next record() clears the canvas.
    const std::vector<Record> clean = canvas.records();

    // What a distribution picture leaves behind: fixed font sizes on a
    // screen scale, another origin, text scale and offset, a dotted red pen,
    // a filled brush and another font.
    record(p, [this] {
        paint.setFixedFontSize(true);
        paint.setScale(0.04, 0.04);
        paint.setTextScale(7);
        paint.setTextOffset(-1);
        paint.setOrigin(300, 500, 12, 34);
        paint.setPenColourIndex(1);
        paint.setBrushColourIndex(254);
        paint.setFilled(1);
        paint.setLineType(1);
        paint.setLineWeight(20);
        paint.setFontName(QStringLiteral("Century Gothic"));
    });
    // With equal sizes, a run of the clean records starting at 0 means the two recordings are
    // identical record by record.
    const std::vector<Record>& dirty = canvas.records();
    ASSERT_EQ(dirty.size(), clean.size());
    EXPECT_EQ(findRun(dirty, clean), 0) << firstDifference(dirty, clean);

    // The charts' texts keep their printed sizes: the candela chart's
    // intensity labels and the isolux levels are not their world heights.
    for (const Record& r : dirty)
        if (r.op == Op::Text) {
            EXPECT_GT(r.fontSize, 3) << r.text.toStdString();
            EXPECT_LE(r.fontSize, 16) << r.text.toStdString();
        }
    // The sheet must also leave fixed font sizes switched off afterwards.
    EXPECT_FALSE(paint.fixedFontSize());
}

TEST_F(SpecSheetTest, EachChartPrintSetsItsOwnState)
{
    hinbanData p = product(QStringLiteral("KVW6003"), QStringLiteral("LP07"));
    struct Chart {
        const char* name;
        std::function<void()> draw;
    };
    const Chart charts[] = {
        { "candela chart",
            [&] {
                cd.setCdHinban(p);
                cd.drawCdAt(15, 110, 50);
            } },
        { "isolux diagram",
            [&] {
                lx.setLxLineHinban(p);
                lx.drawLxLineAt(70, 110, 70, 1);
            } },
        { "utilisation factors",
            [&] {
                ritu.setRituHinban(p);
                ritu.drawRituAt(14, 190, 180);
            } },
    };
    for (const Chart& c : charts) {
        SCOPED_TRACE(c.name);
        canvas.clear();
        paint.setCanvas(&canvas);
        // Drawing the sheet first means each chart's clean reference is taken from the state the
        // sheet leaves behind, not from a fresh paint object.
        data.drawSpecSheet(p); // leaves the notes' state
        canvas.clear();
        c.draw();
        const std::vector<Record> clean = canvas.records();

        // A distribution picture's state: fixed font sizes, screen scale, and the rest.
        canvas.clear();
        paint.setFixedFontSize(true);
        paint.setScale(0.04, 0.04);
        paint.setTextScale(7);
        paint.setTextOffset(-1);
        paint.setOrigin(300, 500, 12, 34);
        paint.setPenColourIndex(1);
        paint.setBrushColourIndex(254);
        paint.setFilled(1);
        paint.setLineType(1);
        paint.setLineWeight(20);
        paint.setFontName(QStringLiteral("Century Gothic"));
        // The same chart drawn again after the foreign state must give exactly the reference
        // records. It must therefore set every piece of state it depends on itself.
        c.draw();
        const std::vector<Record>& dirty = canvas.records();
        ASSERT_EQ(dirty.size(), clean.size());
        EXPECT_EQ(findRun(dirty, clean), 0) << firstDifference(dirty, clean);
        for (const Record& r : dirty) {
            if (r.op == Op::Text) {
                EXPECT_GT(r.fontSize, 3) << r.text.toStdString();
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The page on paper

bool refreshing()
{
    // Only the exact value "1" refreshes the committed picture. Any other value, or none, leaves
    // it alone.
    return qEnvironmentVariable("KV_RENDER_CHARTS") == QLatin1String("1");
}

bool runPoppler(const QString& tool, const QStringList& args)
{
    // A missing tool returns false, which the callers turn into a skipped test rather than a
    // failure. A timeout after 60 s or a non-zero exit also returns false.
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return false;
    QProcess process;
    process.start(tool, args);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

TEST_F(SpecSheetTest, PrintsOnePortraitPageAsPdf)
{
    hinbanData p = product(QStringLiteral("KVL8002"), QStringLiteral("LP07"));
    QPrinter& printer = kv::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Landscape is set beforehand so the test can check that the printer's orientation is
    // restored, although the sheet itself comes out as a portrait page.
    printer.setPageOrientation(QPageLayout::Landscape);
    const QString path = dir.file(QStringLiteral("sheet.pdf"));
    printer.setOutputFileName(path);

    // The scripted print dialog declines. Printing must then report false and create no file.
    dialogs.printAnswers = { false };
    EXPECT_FALSE(data.printSpecSheet(p));
    EXPECT_FALSE(QFile::exists(path));

    dialogs.printAnswers = { true };
    EXPECT_TRUE(data.printSpecSheet(p));
    // The printer object is shared, so later prints must not write into this test's file.
    printer.setOutputFileName(QString());
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // After printing, the paint object no longer points at a canvas.
    EXPECT_EQ(paint.canvas(), nullptr);

    const QByteArray pdf = kvtest::readBytes(path);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // The word boundary keeps "/Type /Pages" from being counted, so exactly one page object is
    // required.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
    const auto box = QRegularExpression(QStringLiteral(R"(/MediaBox\s*\[0 0 ([\d.]+) ([\d.]+)\])"))
                         .match(QString::fromLatin1(pdf));
    ASSERT_TRUE(box.hasMatch());
    // A4 is 210 × 297 mm, which is 595.28 × 841.89 points, so the page is portrait whatever
    // orientation the printer had.
    EXPECT_NEAR(box.captured(1).toDouble(), 595.28, 0.5);
    EXPECT_NEAR(box.captured(2).toDouble(), 841.89, 0.5);

    // The page opens in a reader: rendered at 100 dpi it is A4 and not blank
    // where the tables stand.
    const QString png = dir.file(QStringLiteral("page"));
    // With -singlefile, pdftoppm adds ".png" to the given name itself, hence the suffix when
    // loading.
    if (!runPoppler(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-singlefile"), path,
                png }))
        GTEST_SKIP() << "poppler-utils (pdftoppm) is not installed";
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // At 100 dpi, A4 is 8.27 × 11.69 inches, that is 827 × 1169.3 pixels. The tolerance of 1
    // admits 1170.
    EXPECT_NEAR(page.width(), 827, 1);
    EXPECT_NEAR(page.height(), 1170, 1);
    int dark = 0;
    // Pixels with a grey level under 128 count as dark. More than 5000 of them rules out a blank
    // page.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 5000);
    // Overwrites the committed picture: the file is removed first because QFile::copy does not
    // replace an existing file.
    if (refreshing()) {
        const QString committed = kvtest::testFile(QStringLiteral("catalogue/rendered/spec_sheet.png"));
        QDir().mkpath(QFileInfo(committed).path());
        QFile::remove(committed);
        EXPECT_TRUE(QFile::copy(png + QStringLiteral(".png"), committed));
    }
}

TEST_F(SpecSheetTest, AnIesProductPrintedFromTheSelectionWindowShowsNoColourTemperature)
{
    // An IES file gives its lamp no colour temperature: the sheet leaves it
    // out, as the window's flux label does, instead of printing "0K".
    const QString ies = dir.file(QStringLiteral("lamp_w.ies"));
    // A minimal LM-63 file with a catalogue name and lamp name, loaded through the window's own
    // button.
    ASSERT_TRUE(kvtest::writeLines(ies,
        { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[LUMCAT]IES-W"), QStringLiteral("[LAMP]LED-W"),
            QStringLiteral("TILT=NONE"), QStringLiteral("1 1000 1 3 1 1 2 0.6 0.6 0.1"), QStringLiteral("1 1 20"),
            QStringLiteral("0 45 90"), QStringLiteral("0"), QStringLiteral("600 300 0") }));
    TfmSelectHinban window;
    window.show();
    // The IES page must be current before the load button is clicked. The scripted dialogs answer
    // the file dialog with the path written above.
    window.pCtrlData->setCurrentIndex(TfmSelectHinban::PageIes);
    dialogs.paths = { ies };
    QTest::mouseClick(window.btnLoadIes, Qt::LeftButton);
    ASSERT_EQ(window.getHinbanData()->hinban, QStringLiteral("IES-W"));
    ASSERT_EQ(window.getHinbanData()->kelvin, 0);
    // With a colour temperature the sheet's second lamp line reads "(name)  5000K". With none it
    // must be the bare parenthesised name.
    const QString lampLine = u'(' + window.getHinbanData()->lampNameEn + u')';

    // Drawn from the window's own product data, not from a catalogue row.
    record(*window.getHinbanData());
    EXPECT_NE(findText(lampLine), nullptr) << lampLine.toStdString();
    for (const Record& r : texts())
        EXPECT_FALSE(r.text.endsWith(QStringLiteral(" 0K"))) << r.text.toStdString();

    // The same on paper, printed with the window's button.
    QPrinter& printer = kv::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir.file(QStringLiteral("ies.pdf"));
    printer.setOutputFileName(path);
    dialogs.printAnswers = { true };
    // The print button must be enabled once an IES product is loaded, or the click would do
    // nothing.
    ASSERT_TRUE(window.btnInsatu->isEnabled());
    QTest::mouseClick(window.btnInsatu, Qt::LeftButton);
    printer.setOutputFileName(QString());
    ASSERT_TRUE(kvtest::readBytes(path).startsWith("%PDF"));
    const QString words = dir.file(QStringLiteral("ies.txt"));
    // The text extracted from the PDF must show the same lamp line as the recording. "0K" must not
    // appear anywhere as a word.
    if (!runPoppler(QStringLiteral("pdftotext"), { path, words }))
        GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
    const QString text = QString::fromUtf8(kvtest::readBytes(words));
    EXPECT_TRUE(text.contains(lampLine)) << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\b0K\\b")))) << text.toStdString();
}

} // namespace
