// SPDX-License-Identifier: GPL-3.0-or-later
// The windows and services of solvane2013, created once in their fixed order.
#pragma once

#include <memory>

class TeBunpu;
class TeHaikou;
class TePaint;
class TfmBasket;
class TfmBunpu;
class TfmBunpuPrint;
class TfmCECL;
class TfmCd;
class TfmLxCalc;
class TfmLxLine;
class TfmRitu;
class TfmRoom;
class TfmSelectHinban;
class TfmSetCecL;
class TfmSetLxScale;
class TfmTau2012;
class TfmVeskData;

/**
 * Creates the selection program's windows and services in the program's
 * order and owns them; each is reached afterwards through its global. The
 * selection window is the main window: it owns the online window, and
 * closing it ends the program even while other windows are open.
 * Destroying the object destroys them in the reverse order.
 */
class TSolvaneApp {
public:
    TSolvaneApp();
    ~TSolvaneApp();
    TSolvaneApp(const TSolvaneApp&) = delete;
    TSolvaneApp& operator=(const TSolvaneApp&) = delete;

    TfmSelectHinban& mainWindow() { return *selectHinban_; }
    /** False when the program was asked to end while it was starting. */
    bool shouldRun() const;

private:
    // In creation order. The distribution windows and services (basket,
    // distribution window, distribution engine, level dialog, distribution
    // print choice) take their marked places when they land.
    std::unique_ptr<TfmSelectHinban> selectHinban_;
    std::unique_ptr<TfmBasket> basket_;
    std::unique_ptr<TfmLxCalc> lxCalc_;
    std::unique_ptr<TfmVeskData> veskData_;
    std::unique_ptr<TfmTau2012> tau2012_;
    std::unique_ptr<TeHaikou> haikou_;
    std::unique_ptr<TfmRitu> ritu_;
    std::unique_ptr<TePaint> paint_;
    std::unique_ptr<TfmCd> cd_;
    std::unique_ptr<TfmLxLine> lxLine_;
    std::unique_ptr<TfmRoom> room_;
    std::unique_ptr<TfmBunpu> bunpu_;
    std::unique_ptr<TfmCECL> cecl_;
    std::unique_ptr<TeBunpu> eBunpu_;
    std::unique_ptr<TfmSetLxScale> setLxScale_;
    std::unique_ptr<TfmBunpuPrint> bunpuPrint_;
    std::unique_ptr<TfmSetCecL> setCecL_;
};
