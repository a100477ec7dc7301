// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/chartWindows.h"

#include "charts/fmCd.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "platform/gui/windows.h"

void TProgramChartWindows::showCd(hinbanData& product, int width)
{
    redrawCd(product, width);
    kv::showWindowFrom(fmCd);
}

void TProgramChartWindows::showLxLine(hinbanData& product, int width)
{
    redrawLxLine(product, width);
    kv::showWindowFrom(fmLxLine);
}

void TProgramChartWindows::showRitu(hinbanData& product)
{
    redrawRitu(product);
    kv::showWindowFrom(fmRitu);
}

void TProgramChartWindows::redrawCd(hinbanData& product, int width)
{
    if (!fmCd)
        return;
    fmCd->setCdHinban(product);
    fmCd->setCdWidth(width);
    kv::widenForTitle(fmCd);
}

void TProgramChartWindows::redrawLxLine(hinbanData& product, int width)
{
    if (!fmLxLine)
        return;
    fmLxLine->setLxLineHinban(product);
    fmLxLine->setLxLineWidth(width);
    kv::widenForTitle(fmLxLine);
}

void TProgramChartWindows::redrawRitu(hinbanData& product)
{
    if (!fmRitu)
        return;
    fmRitu->setRituHinban(product);
    fmRitu->setPaintFrame();
    fmRitu->drawRitu();
    kv::widenForTitle(fmRitu);
}

bool TProgramChartWindows::isCdVisible() const
{
    return fmCd && fmCd->isVisible();
}

bool TProgramChartWindows::isLxLineVisible() const
{
    return fmLxLine && fmLxLine->isVisible();
}

bool TProgramChartWindows::isRituVisible() const
{
    return fmRitu && fmRitu->isVisible();
}

TProgramChartWindows& TProgramChartWindows::instance()
{
    static TProgramChartWindows windows;
    return windows;
}
