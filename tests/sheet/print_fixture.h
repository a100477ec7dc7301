// SPDX-License-Identifier: GPL-3.0-or-later
// What the sheet print tests share: a recalculating sheet filled row by row,
// the drawing context on a recording canvas at 600 dots per inch, the pages
// a print draws and millimetres in device pixels.
#pragma once

#include "core/haikouTool.h"
#include "core/paint/tePaint.h"
#include "sheet/print/sheetPrint.h"
#include "sheet/sheet_samples.h"
#include "sheet/sheetModel.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace kvtest {

using Record = kv::RecordingCanvas::Record;
using Op = kv::RecordingCanvas::Op;

/** A product with its own utilisation factor 0.6: U 0.6, M 0.85, 2 lamps of 3000 lm. */
inline hinbanData printProduct(const QString& number = QStringLiteral("DL-100"))
{
    hinbanData p = ownUProduct(number);
    p.name = QStringLiteral("ダウンライト") + number;
    p.kigou = QStringLiteral("A");
    p.targetLux = 500;
    return p;
}

/** A 10 x 10 x 3 m office with a working plane at 0.8 m (room index 2.27). */
inline roomData printRoom(const QString& name = QStringLiteral("事務室"), double x = 10, double y = 10)
{
    roomData r = office(x, y);
    r.roomName = name;
    return r;
}

class PrintFixture : public ::testing::Test {
public:
    TeHaikou engine;
    TePaint paint;
    kv::RecordingCanvas canvas { 600 };
    SheetModel sheet;
    QStringList messages;
    std::vector<size_t> pageStarts; ///< index of each page's first record, then the end

    PrintFixture()
    {
        engine.FormCreate();
        sheet.setMessageHandler([this](const QString& t) { messages << t; });
        paint.setCanvas(&canvas);
    }
    ~PrintFixture() override { paint.setCanvas(nullptr); }

    /** Makes room for @p rows data rows. */
    void rows(int rows)
    {
        if (sheet.gridRowCount() < rows + 1)
            sheet.setGridRowCount(rows + 1);
        sheet.syncRowList();
    }
    void room(int row, const roomData& r = printRoom()) { sheet.record(row)->setRoom(r); }
    void kigu(int row, const hinbanData& p = printProduct()) { sheet.record(row)->setHinban(p); }

    /** Runs a print's drawing on the recording canvas, remembering where each page starts. */
    int record(const std::function<int(const std::function<bool()>&)>& draw)
    {
        canvas.clear();
        pageStarts.assign(1, 0);
        const int pages = draw([this] {
            pageStarts.push_back(canvas.records().size());
            return true;
        });
        pageStarts.push_back(canvas.records().size());
        return pages;
    }
    int pagesRecorded() const { return int(pageStarts.size()) - 1; }

    /** The records of page @p page (1..), or of every page with 0. */
    std::vector<Record> page(int page = 0) const
    {
        const size_t from = page == 0 ? 0 : pageStarts[size_t(page) - 1];
        const size_t to = page == 0 ? canvas.records().size() : pageStarts[size_t(page)];
        return { canvas.records().begin() + long(from), canvas.records().begin() + long(to) };
    }
    QStringList texts(int p = 0) const
    {
        QStringList out;
        for (const Record& r : page(p))
            if (r.op == Op::Text)
                out << r.text;
        return out;
    }
    /** The texts equal to @p text, in order. */
    std::vector<Record> textsOf(const QString& text, int p = 0) const
    {
        std::vector<Record> out;
        for (const Record& r : page(p))
            if (r.op == Op::Text && r.text == text)
                out.push_back(r);
        return out;
    }
    /** The first text equal to @p text; fails the test when there is none. */
    Record text(const QString& text, int p = 0) const
    {
        const auto found = textsOf(text, p);
        EXPECT_FALSE(found.empty()) << text.toStdString();
        return found.empty() ? Record {} : found.front();
    }

    /** The first text equal to @p text placed at (@p x, @p y) mm within a pixel, if any. */
    std::optional<Record> textAt(const QString& text, double x, double y, int p = 0) const
    {
        for (const Record& r : textsOf(text, p))
            if (std::abs(r.points[1].x() - mm(x)) <= 1 && std::abs(r.points[1].y() - mm(y)) <= 1)
                return r;
        return std::nullopt;
    }

    /** Millimetres on the page in device pixels, as the drawing context truncates them. */
    static int mm(double v) { return int(v * 600 * 0.03937007874015748); }
};

/** The fixture of the tests of one sheet print @p Print, with the project block it prints. */
template <class Print> class SheetPrintFixture : public PrintFixture {
public:
    kv::SheetPrintTexts project { QStringLiteral("本社ビル"), QStringLiteral("山田"), QStringLiteral("2026/12/12"),
        true };

    /** Prints the sheet on the recording canvas; the number of pages. */
    int print()
    {
        Print print(sheet, project);
        return record([&](const kv::NewPage& next) { return print.drawPages(next); });
    }
};

/** The anchor of a text (the point it was placed at, device pixels) is (x, y) mm within a pixel. */
#define EXPECT_ANCHOR(rec, atX, atY)                                                                                   \
    do {                                                                                                               \
        EXPECT_NEAR((rec).points.value(1).x(), kvtest::PrintFixture::mm(atX), 1) << (rec).text.toStdString();          \
        EXPECT_NEAR((rec).points.value(1).y(), kvtest::PrintFixture::mm(atY), 1) << (rec).text.toStdString();          \
    } while (0)

} // namespace kvtest
