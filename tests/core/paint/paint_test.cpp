// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing context lets go of a canvas that is destroyed before it.
#include "core/paint/tePaint.h"

#include <gtest/gtest.h>

TEST(PaintBinding, CanvasOutlivedByAnotherContextUnbindsFromIt)
{
    TePaint global;
    TePaint other; // not the global context
    ASSERT_NE(ePaint, &other);
    {
        kv::RecordingCanvas canvas;
        other.setCanvas(&canvas);
    }
    EXPECT_EQ(other.canvas, nullptr);
    other.drawLine(0, 0, 1, 1); // nothing bound: no effect
}
