// SPDX-License-Identifier: GPL-3.0-or-later
// The windows and services of kalvista2014 in their creation order.
#include "sheet/kalvistaApp.h"

#include "catalogue/msg.h"
#include "catalogue/selectHinban.h"
#include "catalogue/veskData.h"
#include "charts/bunpu.h"
#include "charts/bunpuBasket.h"
#include "charts/fmBunpu.h"
#include "charts/fmBunpuPrint.h"
#include "charts/fmCECL.h"
#include "charts/fmCd.h"
#include "charts/fmLxCalc.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "charts/fmRoom.h"
#include "charts/fmSetCecL.h"
#include "charts/fmSetLxScale.h"
#include "core/haikouTool.h"
#include "sheet/paint.h"
#include "core/paint/tePaint.h"
#include "core/tau2012.h"
#include "platform/gui/application.h"
#include "platform/gui/windows.h"
#include "sheet/kalvistaMain.h"
#include "sheet/list/changeHinbanData.h"
#include "sheet/list/luxList.h"
#include "sheet/luxStart.h"
#include "sheet/print/insatuForm.h"
#include "sheet/windowsAfterFirstPaint.h"

#include <QPushButton>

#include <exception>

TKalvistaApp::TKalvistaApp(Creation creation)
{
    kalvista_ = std::make_unique<TfmKalvista>();
    // The window's constructor sets fmKalvista only when it was empty; this assignment points the
    // global at this window in every case.
    fmKalvista = kalvista_.get();
    // The program ends with its main window, whatever else is still open.
    kv::endProgramWith(kalvista_.get());
    // An ending program gets its other windows at once and no WindowsAfterFirstPaint object, the
    // same as the AllNow case.
    if (creation == Creation::AllNow || !shouldRun()) {
        createOtherWindows();
        return;
    }
    // From here, creating the other windows is left to the WindowsAfterFirstPaint object, which is
    // given this app.
    afterFirstPaint_ = std::make_unique<WindowsAfterFirstPaint>(*this);
}

void TKalvistaApp::createOtherWindowsOrEnd()
{
    // A failure here ends the program, as it does while the main window is created.
    try {
        createOtherWindows();
        return;
    } catch (const std::exception& e) {
        // The exception text is read as local 8-bit text; an exception of any other type is shown
        // with an empty message.
        kv::TApplication::showException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        kv::TApplication::showException(QString());
    }
    // othersCreated_ is already true after a failure, so no later call repeats the creation of the
    // windows that were made.
    if (kv::app())
        kv::app()->requestTerminate();
}

void TKalvistaApp::createOtherWindows()
{
    if (othersCreated_)
        return;
    // The flag is set before any window is built, so a second call made while the windows are
    // being created, or after a failed round, returns at once.
    othersCreated_ = true;
    // The order matters where a window is built on one made before it: the list-entry editor takes
    // luxList_, and several windows take the main window.
    selectHinban_ = std::make_unique<TfmSelectHinban>(kalvista_.get());
    basket_ = std::make_unique<TfmBasket>();
    lxCalc_ = std::make_unique<TfmLxCalc>();
    tau2012_ = std::make_unique<TfmTau2012>();
    fmTau2012 = tau2012_.get();
    haikou_ = std::make_unique<TeHaikou>();
    ritu_ = std::make_unique<TfmRitu>();
    paint_ = std::make_unique<TePaint>();
    fmPaint_ = std::make_unique<TfmPaint>();
    cd_ = std::make_unique<TfmCd>();
    lxLine_ = std::make_unique<TfmLxLine>();
    room_ = std::make_unique<TfmRoom>(kalvista_.get());
    fmRoom = room_.get();
    bunpu_ = std::make_unique<TfmBunpu>();
    setCecL_ = std::make_unique<TfmSetCecL>(kalvista_.get());
    cecl_ = std::make_unique<TfmCECL>();
    eBunpu_ = std::make_unique<TeBunpu>();
    setLxScale_ = std::make_unique<TfmSetLxScale>(kalvista_.get());
    bunpuPrint_ = std::make_unique<TfmBunpuPrint>(kalvista_.get());
    veskData_ = std::make_unique<TfmVeskData>();
    // Accepting a data update closes the main window, which ends the program.
    TfmKalvista* main = kalvista_.get();
    // The closer holds the main window's pointer, which stays valid because the main window is
    // destroyed last.
    veskData_->setMainWindowCloser([main] {
        main->close();
        if (kv::app())
            kv::app()->requestTerminate();
    });
    // The closer is installed before FormCreate runs, so it is in place for anything FormCreate
    // triggers.
    veskData_->FormCreate();
    luxList_ = std::make_unique<TfmLuxList>();
    fmLuxList = luxList_.get();
    insatu_ = std::make_unique<TfmInsatu>(kalvista_.get());
    changeHinbanData_ = std::make_unique<TfmChangeHinbanData>(luxList_.get());
    fmChangeHinbanData = changeHinbanData_.get();
    luxStart_ = std::make_unique<TfmLuxStart>(kalvista_.get());
    fmLuxStart = luxStart_.get();
    // The document files are applied again once fmLuxStart exists, so the start dialog's load
    // button follows them as Open does.
    kalvista_->setDocumentIo(kalvista_->documentIo());
    msg_ = std::make_unique<TfmMsg>(kalvista_.get());
}

TKalvistaApp::~TKalvistaApp()
{
    // The deferred creation goes first, so nothing it schedules runs against windows that are
    // being destroyed.
    afterFirstPaint_.reset();
    msg_.reset();
    fmLuxStart = nullptr;
    luxStart_.reset();
    fmChangeHinbanData = nullptr;
    changeHinbanData_.reset();
    insatu_.reset();
    // The list is released while the rest of the windows it works with still exist.
    if (luxList_)
        luxList_->releaseList();
    fmLuxList = nullptr;
    luxList_.reset();
    veskData_.reset();
    bunpuPrint_.reset();
    setLxScale_.reset();
    eBunpu_.reset();
    cecl_.reset();
    setCecL_.reset();
    bunpu_.reset();
    fmRoom = nullptr;
    room_.reset();
    lxLine_.reset();
    cd_.reset();
    fmPaint_.reset();
    paint_.reset();
    ritu_.reset();
    haikou_.reset();
    fmTau2012 = nullptr;
    tau2012_.reset();
    lxCalc_.reset();
    basket_.reset();
    selectHinban_.reset();
    // Each global is cleared before its window is destroyed, so nothing reaches a window that is
    // half gone through its global.
    fmKalvista = nullptr;
    kalvista_.reset();
}

bool TKalvistaApp::shouldRun() const
{
    // With no application object, the program counts as running.
    return !(kv::app() && kv::app()->terminating());
}
