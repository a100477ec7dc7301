// SPDX-License-Identifier: GPL-3.0-or-later
// Three sample luminaires for the chart tests, a working folder holding their
// distribution table and small DXF templates, and the engine and drawing
// context the charts use.
#pragma once

#include "charts/fmCd.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "core/haikouTool.h"
#include "core/hinbanData.h"
#include "core/paint/tePaint.h"
#include "support/testdata.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace charttest {

/** The distribution table of the three samples (made up for the tests). */
QStringList distributionTable();

/** A DXF template of the two kinds: a header with $HANDSEED, an ENTITIES section. */
QByteArray dxfTemplate();

/** A narrow downlight: one plane, 1 x 1200 lm, CD2, A1, symmetry "0S". */
hinbanData narrowDownlight();
/** A wide panel, symmetric about both planes: planes 0 and 90, 2 x 1500 lm, CD3, B1, "1S". */
hinbanData widePanel();
/** An asymmetric luminaire with upward light: planes 0, 90, 180, 1 x 2700 lm, CD4, A2, "2S". */
hinbanData asymmetricUplight();
/** A product without photometry (no catalogue row, no IES name, no own factor). */
hinbanData withoutPhotometry();

/** The records of @p canvas of one kind. */
using Record = kv::RecordingCanvas::Record;
using Op = kv::RecordingCanvas::Op;

/** The texts written, in order. */
QStringList texts(const kv::RecordingCanvas& canvas);
/** The first text record with @p text; nullptr when there is none. */
const Record* findText(const kv::RecordingCanvas& canvas, const QString& text);
/** True when @p a and @p b are the same RGB colour. */
bool sameColour(const QColor& a, const QColor& b);

/** The three chart windows of one product, as the catalogue opens them (the product stays the caller's). */
struct ProductCharts {
    explicit ProductCharts(hinbanData& product)
    {
        cd.setCdHinban(product);
        lx.setLxLineHinban(product);
        ritu.setRituHinban(product);
    }
    TfmCd cd;
    TfmLxLine lx;
    TfmRitu ritu;
};

/**
 * A working folder with the samples' distribution table and the DXF
 * templates, then the engine (which reads the table) and the drawing context.
 */
class ChartTest : public ::testing::Test {
protected:
    ChartTest();
    ~ChartTest() override;

    kvtest::WorkDir work;
    std::unique_ptr<TeHaikou> engine;
    std::unique_ptr<TePaint> paint;
};

} // namespace charttest
