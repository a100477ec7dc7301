// SPDX-License-Identifier: GPL-3.0-or-later
// A spare drawing window created at start-up of the calculation sheet; it
// only remembers its picture's canvas and the working directory.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <memory>

namespace kv {
class ImageCanvas;
}

class TfmPaint : public QWidget {
    Q_OBJECT
public:
    /** Runs the creation handler; the first instance becomes `fmPaint` until it is destroyed. */
    explicit TfmPaint(QWidget* parent = nullptr);
    ~TfmPaint() override;

    void FormCreate();

    QImage imgPaint;
    /** The canvas of imgPaint, remembered at creation. */
    std::unique_ptr<kv::ImageCanvas> canvas;
    /** The working directory at creation, as narrow text. */
    QByteArray workDir;
};

extern TfmPaint* fmPaint;
