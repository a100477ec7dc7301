// SPDX-License-Identifier: GPL-3.0-or-later
// The paper check over the standard and MLIT sheet prints: texts measured in
// the stand-in fonts at 600 dots per inch must not overlap, touch their
// table's rules or be hidden, with realistic rows and with long ones.
#include "sheet/print/sheetPrint.h"

#include "sheet/print_fixture.h"
#include "support/paper_check.h"
#include "support/print_qstring.h"
#include "support/testdata.h"

namespace {

using kvtest::printProduct;
using kvtest::printRoom;
using kvtest::Record;

enum class Layout { Standard, Mlit };
enum class Rows { Realistic, Long };

/** One print looked over: its layout, the rows it prints, and the picture it leaves for people ("" none). */
struct PaperCase {
    Layout layout;
    Rows rows;
    const char* rendering;
};

/** The case's layout and rows: "StandardRealisticRows", "MlitLongRows". */
std::string paperCaseName(const PaperCase& c)
{
    return std::string(c.layout == Layout::Standard ? "Standard" : "Mlit")
        + (c.rows == Rows::Realistic ? "RealisticRows" : "LongRows");
}

void PrintTo(const PaperCase& c, std::ostream* out)
{
    *out << paperCaseName(c);
}

/** A sheet print recorded with the texts measured in the fonts they print in. */
class SheetPaper : public kvtest::PrintFixture, public ::testing::WithParamInterface<PaperCase> {
public:
    kv::SheetPrintTexts project { QStringLiteral("本社ビル"), QStringLiteral("山田"), QStringLiteral("2026/12/12"),
        true };
    kv::RecordingCanvas measured { 600, kv::RecordingCanvas::TextMetrics::Font };

    SheetPaper() { paint.setCanvas(&measured); }
    ~SheetPaper() override { paint.setCanvas(nullptr); }

    /** The case's print of the sheet on the canvas bound to `ePaint`; the number of pages. */
    int drawPages(const kv::NewPage& newPage)
    {
        if (GetParam().layout == Layout::Standard) {
            kv::StandardSheetPrint print(sheet, project);
            return print.drawPages(newPage);
        }
        kv::MlitSheetPrint print(sheet, project);
        return print.drawPages(newPage);
    }

    /** The faults of every page printed; the pages are counted in @p pages. */
    QStringList printFaults(int* pages = nullptr)
    {
        measured.clear();
        std::vector<size_t> starts { 0 };
        const int n = drawPages([&] {
            starts.push_back(measured.records().size());
            return true;
        });
        starts.push_back(measured.records().size());
        if (pages)
            *pages = n;
        QStringList faults;
        for (size_t k = 0; k + 1 < starts.size(); ++k) {
            const std::vector<Record> page(
                measured.records().begin() + long(starts[k]), measured.records().begin() + long(starts[k + 1]));
            faults << kvtest::paperFaults(page);
        }
        return faults;
    }

    /**
     * With KV_RENDER_PAPER=1, writes the first page to tests/sheet/rendered/@p name
     * (A4 landscape at 300 dpi: pens are device pixels wide, so a coarser page would
     * show the frame thicker than a printer does).
     */
    void render(const QString& name)
    {
        if (!kvtest::renderingPaper())
            return;
        EXPECT_TRUE(kvtest::renderPage(
            { 297, 210 }, 300, [&] { drawPages([] { return false; }); },
            kvtest::testDir() + QStringLiteral("/sheet/rendered/") + name));
    }

    /** An office of the realistic kind and one product in each of @p count rooms. */
    void realistic(int count = 3)
    {
        rows(2 * count);
        for (int i = 0; i < count; ++i) {
            room(2 * i + 1, printRoom(QStringLiteral("事務室") + QString::number(i + 1)));
            kigu(2 * i + 2);
        }
    }

    /** The longest rows a planner types: long names, a 100 m hall, 5-digit lumens and lux. */
    void longRows()
    {
        rows(4);
        roomData hall = printRoom(QStringLiteral("大会議室兼多目的ホール（東側）"), 100, 100);
        hall.setSize(100, 100, 10);
        hall.floor = QStringLiteral("B12F");
        room(1, hall);
        hinbanData p = printProduct(QStringLiteral("KVL8002-WW-HIGHPOWER"));
        p.name = QStringLiteral("直付ベースライト/s/W230/s/高出力タイプ");
        p.lampName = QStringLiteral("LEDモジュール 40000 高演色形");
        p.lumens = 40000;
        p.catalogueLumens = 40000;
        p.targetLux = 10000;
        kigu(2, p);
        room(3, printRoom(QStringLiteral("廊下"), 100, 2.5));
        kigu(4);
    }
};

TEST_P(SheetPaper, ReadsCleanly)
{
    if (GetParam().rows == Rows::Realistic)
        realistic();
    else
        longRows();
    int pages = 0;
    const QStringList faults = printFaults(&pages);
    ASSERT_EQ(pages, 1);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    if (*GetParam().rendering)
        render(QString::fromLatin1(GetParam().rendering));
}

INSTANTIATE_TEST_SUITE_P(Prints, SheetPaper,
    ::testing::Values(PaperCase { Layout::Standard, Rows::Realistic, "" },
        PaperCase { Layout::Standard, Rows::Long, "print_standard_long.png" },
        PaperCase { Layout::Mlit, Rows::Realistic, "" }, PaperCase { Layout::Mlit, Rows::Long, "print_mlit_long.png" }),
    [](const ::testing::TestParamInfo<PaperCase>& info) { return paperCaseName(info.param); });

using StandardPaper = kvtest::SheetPrintFixture<kv::StandardSheetPrint>;
using MlitPaper = kvtest::SheetPrintFixture<kv::MlitSheetPrint>;

/** The sheet prints show the catalogue's blank escape in a name as a blank. */
template <class Fixture> void expectNameWithBlank(Fixture& f)
{
    f.project.hinbanNotation = false;
    f.rows(2);
    f.room(1);
    hinbanData p = printProduct();
    p.name = QStringLiteral("直付ベースライト/s/W230");
    f.kigu(2, p);
    ASSERT_EQ(f.print(), 1);
    EXPECT_EQ(f.textsOf(QStringLiteral("直付ベースライト W230")).size(), 1u) << f.texts().join(u'|').toStdString();
    for (const QString& t : f.texts())
        EXPECT_FALSE(t.contains(QStringLiteral("/s/"))) << t.toStdString();
}

TEST_F(StandardPaper, NamesShowTheCataloguesBlankEscapeAsABlank)
{
    expectNameWithBlank(*this);
}

TEST_F(MlitPaper, NamesShowTheCataloguesBlankEscapeAsABlank)
{
    expectNameWithBlank(*this);
}

} // namespace
