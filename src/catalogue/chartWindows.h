// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own chart windows (fmCd, fmLxLine, fmRitu) behind the
// catalogue's chart interface.
#pragma once

#include "catalogue/veskData.h"

/**
 * Hands a product to the candela chart, the isolux diagram and the
 * utilisation-factor table the program created. A window the program has
 * not created is skipped.
 */
class TProgramChartWindows final : public VeskChartWindows {
public:
    void showCd(hinbanData& product, int width) override;
    void showLxLine(hinbanData& product, int width) override;
    void showRitu(hinbanData& product) override;
    bool isCdVisible() const override;
    bool isLxLineVisible() const override;
    bool isRituVisible() const override;
    void redrawCd(hinbanData& product, int width) override;
    void redrawLxLine(hinbanData& product, int width) override;
    void redrawRitu(hinbanData& product) override;

    /** The one instance the catalogue uses when nobody set other windows. */
    static TProgramChartWindows& instance();
};
