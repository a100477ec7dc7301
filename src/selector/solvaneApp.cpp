// SPDX-License-Identifier: GPL-3.0-or-later
// The windows and services of solvane2013 in their creation order.
#include "selector/solvaneApp.h"

#include "catalogue/selectHinban.h"
#include "catalogue/veskData.h"
#include "catalogue/web.h"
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
#include "core/paint/tePaint.h"
#include "core/tau2012.h"
#include "platform/gui/application.h"

#include <QCoreApplication>

TSolvaneApp::TSolvaneApp()
{
    // The main window creates the online window and asks about a newer program.
    selectHinban_ = std::make_unique<TfmSelectHinban>(nullptr, TfmWeb::Program::Radaredo);
    TfmSelectHinban* main = selectHinban_.get();
    // Closing the main window ends the program, even with the calculator or a chart still open.
    QObject::connect(main, &QDialog::finished, QCoreApplication::instance(),
        [] { QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection); });
    basket_ = std::make_unique<TfmBasket>();
    lxCalc_ = std::make_unique<TfmLxCalc>();
    veskData_ = std::make_unique<TfmVeskData>();
    // Accepting a data update closes the main window, which ends the program.
    veskData_->setMainWindowCloser([main] {
        main->close();
        if (kv::app())
            kv::app()->requestTerminate();
    });
    veskData_->FormCreate();
    tau2012_ = std::make_unique<TfmTau2012>();
    fmTau2012 = tau2012_.get();
    haikou_ = std::make_unique<TeHaikou>();
    ritu_ = std::make_unique<TfmRitu>();
    paint_ = std::make_unique<TePaint>();
    cd_ = std::make_unique<TfmCd>();
    lxLine_ = std::make_unique<TfmLxLine>();
    room_ = std::make_unique<TfmRoom>(main, TfmRoom::Variant::Selection);
    fmRoom = room_.get();
    bunpu_ = std::make_unique<TfmBunpu>();
    cecl_ = std::make_unique<TfmCECL>();
    eBunpu_ = std::make_unique<TeBunpu>();
    setLxScale_ = std::make_unique<TfmSetLxScale>(main);
    bunpuPrint_ = std::make_unique<TfmBunpuPrint>(main);
    setCecL_ = std::make_unique<TfmSetCecL>(main);
}

TSolvaneApp::~TSolvaneApp()
{
    setCecL_.reset();
    bunpuPrint_.reset();
    setLxScale_.reset();
    eBunpu_.reset();
    cecl_.reset();
    bunpu_.reset();
    fmRoom = nullptr;
    room_.reset();
    lxLine_.reset();
    cd_.reset();
    paint_.reset();
    ritu_.reset();
    haikou_.reset();
    fmTau2012 = nullptr;
    tau2012_.reset();
    veskData_.reset();
    lxCalc_.reset();
    basket_.reset();
    selectHinban_.reset();
}

bool TSolvaneApp::shouldRun() const
{
    return !(kv::app() && kv::app()->terminating());
}
