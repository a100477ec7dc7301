// SPDX-License-Identifier: GPL-3.0-or-later
// The print choice "照度分布の印刷": colour or isolux output and the texts of
// the title block.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

/**
 * Asks for the print mode and the title texts. The texts stay between
 * prints; a choice hands them to the distribution window (`storeTexts`).
 */
class TfmBunpuPrint : public QDialog {
    Q_OBJECT
public:
    explicit TfmBunpuPrint(QWidget* parent = nullptr);

    void FormCreate();
    /** Writes the four texts into the distribution window and its room. */
    void storeTexts();

    /** 0 colour, 1 isolux. */
    int printMode = 0;

    QLabel* Label1 = nullptr;
    QLineEdit* txtBukkenName = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtRoomName = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtTantouName = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtDate = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* btnColorBunpu = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Image2 = nullptr;
    QPushButton* btnToukouBunpu = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void btnColorBunpuClick();
    void btnToukouBunpuClick();
    void btnCancelClick();
};

/** The print choice (nullptr before it is created). */
extern TfmBunpuPrint* fmBunpuPrint;
