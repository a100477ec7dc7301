// SPDX-License-Identifier: GPL-3.0-or-later
// The small question dialog with two message lines, an input field and the
// buttons register, do not register and cancel.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

/** The window `fmMsg`. Its buttons end it with 1 (登録), 7 (登録しない) or 2 (ｷｬﾝｾﾙ). */
class TfmMsg : public QDialog {
    Q_OBJECT
public:
    explicit TfmMsg(QWidget* parent = nullptr);
    ~TfmMsg() override;

    QLabel* labMsg1 = nullptr;
    QLabel* labMsg2 = nullptr;
    QLineEdit* txtData = nullptr;
    QCheckBox* cboxMsg = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnNo = nullptr;
    QPushButton* btnTouroku = nullptr;

public slots:
    void reject() override;

private slots:
    void btnTourokuClick();
    void btnNoClick();
    void btnCancelClick();
    void txtDataKeyDown();

private:
    void FormCreate();
};

/** The program's message dialog (nullptr before it is created). */
extern TfmMsg* fmMsg;
