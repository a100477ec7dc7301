// SPDX-License-Identifier: GPL-3.0-or-later
// The windows and services of kalvista2014, created once in their fixed order.
#pragma once

#include <memory>

class TeBunpu;
class TeHaikou;
class TfmBasket;
class TfmBunpu;
class TfmBunpuPrint;
class TePaint;
class TfmCECL;
class TfmCd;
class TfmInsatu;
class TfmKalvista;
class TfmChangeHinbanData;
class TfmLuxList;
class TfmLuxStart;
class TfmLxCalc;
class TfmLxLine;
class TfmMsg;
class TfmPaint;
class TfmRitu;
class TfmRoom;
class TfmSetCecL;
class TfmSelectHinban;
class TfmSetLxScale;
class TfmTau2012;
class TfmVeskData;
class WindowsAfterFirstPaint;

/**
 * Creates the program's windows and services in the program's order and
 * owns them; each is reached afterwards through its global. Destroying the
 * object destroys them in the reverse order.
 */
class TKalvistaApp {
public:
    /** When the windows after the main window are created. */
    enum class Creation {
        AllNow, ///< all of them before the constructor returns
        /**
         * The program's start: the main window now, the others at the first
         * idle after the main window has painted (before the start dialog),
         * or earlier when anything but painting and layout reaches the main
         * window first, or at once when the program is already ending
         * (WindowsAfterFirstPaint).
         */
        AfterFirstPaint,
    };

    explicit TKalvistaApp(Creation creation = Creation::AllNow);
    ~TKalvistaApp();
    TKalvistaApp(const TKalvistaApp&) = delete;
    TKalvistaApp& operator=(const TKalvistaApp&) = delete;

    TfmKalvista& mainWindow() { return *kalvista_; }
    /** False when the program was asked to end while it was starting. */
    bool shouldRun() const;
    /** Creates the windows after the main window in their order, once. */
    void createOtherWindows();
    /** The same for the program's start: a failure is shown and ends the program. */
    void createOtherWindowsOrEnd();
    /** Whether the windows after the main window exist. */
    bool otherWindowsCreated() const { return othersCreated_; }

private:
    bool othersCreated_ = false;
    /** The other windows' creation and the start dialog at the program's start. */
    std::unique_ptr<WindowsAfterFirstPaint> afterFirstPaint_;
    // In creation order; destroyed in the reverse order.
    std::unique_ptr<TfmKalvista> kalvista_;
    std::unique_ptr<TfmSelectHinban> selectHinban_;
    std::unique_ptr<TfmBasket> basket_;
    std::unique_ptr<TfmLxCalc> lxCalc_;
    std::unique_ptr<TfmTau2012> tau2012_;
    std::unique_ptr<TeHaikou> haikou_;
    std::unique_ptr<TfmRitu> ritu_;
    std::unique_ptr<TePaint> paint_;
    std::unique_ptr<TfmPaint> fmPaint_;
    std::unique_ptr<TfmCd> cd_;
    std::unique_ptr<TfmLxLine> lxLine_;
    std::unique_ptr<TfmRoom> room_;
    std::unique_ptr<TfmBunpu> bunpu_;
    std::unique_ptr<TfmSetCecL> setCecL_;
    std::unique_ptr<TfmCECL> cecl_;
    std::unique_ptr<TeBunpu> eBunpu_;
    std::unique_ptr<TfmSetLxScale> setLxScale_;
    std::unique_ptr<TfmBunpuPrint> bunpuPrint_;
    std::unique_ptr<TfmVeskData> veskData_;
    std::unique_ptr<TfmLuxList> luxList_;
    std::unique_ptr<TfmInsatu> insatu_;
    std::unique_ptr<TfmChangeHinbanData> changeHinbanData_;
    std::unique_ptr<TfmLuxStart> luxStart_;
    std::unique_ptr<TfmMsg> msg_;
};
