// SPDX-License-Identifier: GPL-3.0-or-later
// The start dialog of kalvista2014: how the planner begins a project.
#pragma once

#include <QDialog>

class QPushButton;

class TfmLuxStart : public QDialog {
    Q_OBJECT
public:
    /** Start choices. */
    enum Choice { DirectEntry = 0, InputList = 1, LoadList = 2, LoadDocument = 3 };

    explicit TfmLuxStart(QWidget* parent = nullptr);

    /** The choice of the last button pressed (0 until one is pressed). */
    int startChoice() const { return choice_; }

    QPushButton* btnClose() const { return btnClose_; }
    QPushButton* btnInputList() const { return btnInputList_; }
    QPushButton* btnLoadList() const { return btnLoadList_; }
    QPushButton* btnLoad() const { return btnLoad_; }

private:
    void choose(int choice);

    int choice_ = DirectEntry;
    QPushButton* btnClose_ = nullptr;
    QPushButton* btnInputList_ = nullptr;
    QPushButton* btnLoadList_ = nullptr;
    QPushButton* btnLoad_ = nullptr;
};

/** The start dialog (nullptr before it is created). */
extern TfmLuxStart* fmLuxStart;
