// SPDX-License-Identifier: GPL-3.0-or-later
// Every figure of both programs that prints through the drawing context (the
// sheet's two prints, the catalogue's spec sheet and the charts printed on
// it) sets whatever it relies on: drawn after any other figure on the same
// page, it records the same as when drawn first.
#include "catalogue/veskData.h"
#include "charts/fmCd.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "sheet/print_fixture.h"
#include "support/recorded_figure.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The fixture gives every figure the same catalogue product and a small sheet before each test.
// Any failed assertion here stops the test before a figure is drawn.
class FigureOrder : public kvtest::PrintFixture {
protected:
    void SetUp() override
    {
        // FormCreate runs first so that the catalogue is read. Any message it raised fails set-up,
        // with the messages shown joined by '|'.
        data.FormCreate();
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
        bool found = false;
        // Each row found for the lamp number is tried in turn. The || skips further calls once
        // setHinbanRow has accepted one, so product keeps the first row it took.
        for (const QString& row : data.findLampRows(QStringLiteral("KVL8002")))
            found = found || data.setHinbanRow(row.toInt(), product);
        ASSERT_TRUE(found) << "the sample catalogue holds KVL8002";
        data.setSpecData(product);
        rows(3);
        room(1);
        kigu(2);
        kigu(3, kvtest::printProduct(QStringLiteral("DL-200")));
        cd.setCdHinban(product);
        lx.setLxLineHinban(product);
        ritu.setRituHinban(product);
    }

    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    TfmVeskData data;
    TfmCd cd;
    TfmLxLine lx;
    TfmRitu ritu;
    hinbanData product;
    kv::SheetPrintTexts project { QStringLiteral("本社ビル"), QStringLiteral("山田"), QStringLiteral("2026/12/12"),
        true };
};

} // namespace

TEST_F(FigureOrder, EveryPrintedFigureRecordsTheSameAfterAnyOther)
{
    // A page callback that always answers true, handed to both sheet prints.
    const kv::NewPage onePage = [] { return true; };
    const struct {
        const char* name;
        std::function<void()> draw;
    } figures[] = {
        { "standard sheet print", [&] { kv::StandardSheetPrint(sheet, project).drawPages(onePage); } },
        { "MLIT sheet print", [&] { kv::MlitSheetPrint(sheet, project).drawPages(onePage); } },
        { "spec sheet", [&] { data.drawSpecSheet(product); } },
        { "candela chart print", [&] { cd.drawCdAt(15, 110, 50); } },
        { "isolux diagram print", [&] { lx.drawLxLineAt(70, 110, 70, 1); } },
        { "utilisation-factor table print", [&] { ritu.drawRituAt(14, 190, 180); } },
    };
    for (const auto& f : figures) {
        SCOPED_TRACE(f.name);
        // Each figure is first recorded alone on an empty canvas. These lines are the reference
        // that every later drawing order must reproduce.
        canvas.clear();
        paint.setCanvas(&canvas);
        f.draw();
        const QStringList first = kvtest::recordedLines(canvas);
        ASSERT_FALSE(first.isEmpty());
        // The inner loop includes f itself, so a figure drawn twice in a row must also record the
        // same.
        for (const auto& before : figures) {
            SCOPED_TRACE(std::string("after ") + before.name);
            canvas.clear();
            paint.setCanvas(&canvas);
            before.draw();
            // The number of records the earlier figure left marks where f's own records begin, and
            // recordedLines reads from there on.
            const size_t mark = canvas.records().size();
            // Attached again just as before f's first drawing, so only state left on the drawing
            // context by the earlier figure can make a difference.
            paint.setCanvas(&canvas);
            f.draw();
            const QStringList after = kvtest::recordedLines(canvas, mark);
            // Counts are compared first. Then only the first differing record of each pair is
            // reported, so one leftover setting gives one line instead of many.
            ASSERT_EQ(after.size(), first.size());
            for (qsizetype i = 0; i < first.size(); ++i)
                if (after[i] != first[i]) {
                    ADD_FAILURE() << "record " << i << ":\n  first: " << first[i].toStdString()
                                  << "\n  after: " << after[i].toStdString();
                    break;
                }
        }
    }
    // Detached so that the drawing context does not keep pointing at the fixture's canvas after
    // the test.
    paint.setCanvas(nullptr);
}
