// SPDX-License-Identifier: GPL-3.0-or-later
// The print options of the calculation sheet: the layout (standard or MLIT
// format) and whether the luminaire column shows product numbers or names.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

/**
 * The modal dialog "印刷". It keeps nothing but its radios, which keep their
 * last setting from one print to the next. Result 1 for "印刷", 2 for
 * "ｷｬﾝｾﾙ" and for closing by the frame.
 */
class TfmInsatu : public QDialog {
    Q_OBJECT
public:
    /** The layouts the dialog offers. */
    enum Mode { Standard = 1, Mlit = 2 };

    explicit TfmInsatu(QWidget* parent = nullptr);
    ~TfmInsatu() override;

    /** Selects the standard layout and product numbers, layout choice shown. */
    void FormCreate();
    /**
     * Mode 1 or 2 names the fixed layout in `labShiyou` (other modes leave it);
     * showChoice 1 shows the layout choice instead of that label.
     */
    void setInsatuMode(int mode, int showChoice);

    // Components, by their own names.
    QLabel* labShiyou = nullptr;
    QGroupBox* gboxShiyou = nullptr;
    QRadioButton* rbtnInsatuA = nullptr;
    QRadioButton* rbtnInsatuB = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* rbtnHinbanOn = nullptr;
    QRadioButton* rbtnHinbanOff = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void btnOkClick();
    void btnCancelClick();
    void reject() override;
};

/** The print options dialog (nullptr before it is created). */
extern TfmInsatu* fmInsatu;
