// SPDX-License-Identifier: GPL-3.0-or-later
// The spare drawing window: created, remembers its picture's canvas and the
// working directory, and leaves the drawing context alone.
#include "sheet/paint.h"
#include "core/paint/tePaint.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QDir>

TEST(SparePaintWindow, CreationRemembersCanvasAndWorkingDirectoryOnly)
{
    kvtest::WorkDir work;
    TePaint paint;
    kv::RecordingCanvas bound;
    paint.setCanvas(&bound);
    {
        TfmPaint form;
        EXPECT_EQ(fmPaint, &form);
        EXPECT_EQ(form.workDir, QDir::currentPath().toLocal8Bit());
        ASSERT_NE(form.canvas, nullptr);
        EXPECT_TRUE(form.canvas->isActive());
        EXPECT_EQ(paint.canvas(), &bound) << "the drawing context keeps its own canvas";
    }
    EXPECT_EQ(fmPaint, nullptr);
    EXPECT_EQ(paint.canvas(), &bound);
}
