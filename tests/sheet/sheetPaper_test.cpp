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

/** A sheet print recorded with the texts measured in the fonts they print in. */
template <class Print> class SheetPaper : public kvtest::SheetPrintFixture<Print> {
public:
    kv::RecordingCanvas measured { 600, kv::RecordingCanvas::TextMetrics::Font };

    SheetPaper() { this->paint.setCanvas(&measured); }
    ~SheetPaper() override { this->paint.setCanvas(nullptr); }

    /** The faults of every page printed; the pages are counted in @p pages. */
    QStringList printFaults(int* pages = nullptr)
    {
        measured.clear();
        Print print(this->sheet, this->project);
        std::vector<size_t> starts { 0 };
        const int n = print.drawPages([&] {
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
        Print print(this->sheet, this->project);
        EXPECT_TRUE(kvtest::renderPage(
            { 297, 210 }, 300, [&] { print.drawPages([] { return false; }); },
            kvtest::testDir() + QStringLiteral("/sheet/rendered/") + name));
    }

    /** An office of the realistic kind and one product in each of @p count rooms. */
    void realistic(int count = 3)
    {
        this->rows(2 * count);
        for (int i = 0; i < count; ++i) {
            this->room(2 * i + 1, printRoom(QStringLiteral("事務室") + QString::number(i + 1)));
            this->kigu(2 * i + 2);
        }
    }

    /** The longest rows a planner types: long names, a 100 m hall, 5-digit lumens and lux. */
    void longRows()
    {
        this->rows(4);
        roomData hall = printRoom(QStringLiteral("大会議室兼多目的ホール（東側）"), 100, 100);
        hall.setSize(100, 100, 10);
        hall.floor = QStringLiteral("B12F");
        this->room(1, hall);
        hinbanData p = printProduct(QStringLiteral("KVL8002-WW-HIGHPOWER"));
        p.name = QStringLiteral("直付ベースライト/s/W230/s/高出力タイプ");
        p.lampName = QStringLiteral("LEDモジュール 40000 高演色形");
        p.lumens = 40000;
        p.catalogueLumens = 40000;
        p.targetLux = 10000;
        this->kigu(2, p);
        this->room(3, printRoom(QStringLiteral("廊下"), 100, 2.5));
        this->kigu(4);
    }
};

using StandardPaper = SheetPaper<kv::StandardSheetPrint>;
using MlitPaper = SheetPaper<kv::MlitSheetPrint>;

TEST_F(StandardPaper, RealisticRowsReadCleanly)
{
    realistic();
    int pages = 0;
    const QStringList faults = printFaults(&pages);
    ASSERT_EQ(pages, 1);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(StandardPaper, LongRowsReadCleanly)
{
    longRows();
    int pages = 0;
    const QStringList faults = printFaults(&pages);
    ASSERT_EQ(pages, 1);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    render(QStringLiteral("print_standard_long.png"));
}

TEST_F(MlitPaper, RealisticRowsReadCleanly)
{
    realistic();
    int pages = 0;
    const QStringList faults = printFaults(&pages);
    ASSERT_EQ(pages, 1);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(MlitPaper, LongRowsReadCleanly)
{
    longRows();
    int pages = 0;
    const QStringList faults = printFaults(&pages);
    ASSERT_EQ(pages, 1);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    render(QStringLiteral("print_mlit_long.png"));
}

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
    paint.setCanvas(&canvas);
    expectNameWithBlank(*this);
}

TEST_F(MlitPaper, NamesShowTheCataloguesBlankEscapeAsABlank)
{
    paint.setCanvas(&canvas);
    expectNameWithBlank(*this);
}

} // namespace
