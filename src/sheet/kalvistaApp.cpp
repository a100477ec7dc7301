// SPDX-License-Identifier: GPL-3.0-or-later
// The windows and services of kalvista2014 in their creation order.
#include "sheet/kalvistaApp.h"

#include "charts/fmRoom.h"
#include "core/haikouTool.h"
#include "core/paint/paint.h"
#include "core/paint/tePaint.h"
#include "core/tau2012.h"
#include "sheet/kalvistaMain.h"
#include "sheet/luxStart.h"

#include <QPushButton>

TKalvistaApp::TKalvistaApp()
{
    kalvista_ = std::make_unique<TfmKalvista>();
    fmKalvista = kalvista_.get();
    tau2012_ = std::make_unique<TfmTau2012>();
    fmTau2012 = tau2012_.get();
    haikou_ = std::make_unique<TeHaikou>();
    paint_ = std::make_unique<TePaint>();
    fmPaint_ = std::make_unique<TfmPaint>();
    room_ = std::make_unique<TfmRoom>(kalvista_.get());
    fmRoom = room_.get();
    luxStart_ = std::make_unique<TfmLuxStart>(kalvista_.get());
    fmLuxStart = luxStart_.get();
    // The luminaire list window is not in the program yet; loading waits for a document reader.
    luxStart_->btnInputList()->setEnabled(false);
    luxStart_->btnLoadList()->setEnabled(false);
    kalvista_->setDocumentIo(kalvista_->documentIo());
}

TKalvistaApp::~TKalvistaApp()
{
    fmLuxStart = nullptr;
    luxStart_.reset();
    fmRoom = nullptr;
    room_.reset();
    fmPaint_.reset();
    paint_.reset();
    haikou_.reset();
    fmTau2012 = nullptr;
    tau2012_.reset();
    fmKalvista = nullptr;
    kalvista_.reset();
}
