// SPDX-License-Identifier: GPL-3.0-or-later
// The spare drawing window.
#include "sheet/paint.h"

#include "core/paint/tePaint.h"

#include <QDir>

TfmPaint* fmPaint = nullptr;

TfmPaint::TfmPaint(QWidget* parent)
    : QWidget(parent)
{
    // Only the first live instance is published; later instances leave fmPaint pointing at the
    // first one.
    if (!fmPaint)
        fmPaint = this;
    FormCreate();
}

TfmPaint::~TfmPaint()
{
    // The global is cleared only if it names this instance, so destroying a later instance does
    // not drop the first.
    if (fmPaint == this)
        fmPaint = nullptr;
}

void TfmPaint::FormCreate()
{
    imgPaint = kv::ImageCanvas::makePicture(QSize(100, 100));
    canvas = std::make_unique<kv::ImageCanvas>(imgPaint);
    workDir = QDir::currentPath().toLocal8Bit();
}
