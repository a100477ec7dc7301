// SPDX-License-Identifier: GPL-3.0-or-later
// The print options dialog of the calculation sheet.
#include "sheet/print/insatuForm.h"

#include "platform/gui/dialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TfmInsatu* fmInsatu = nullptr;

TfmInsatu::TfmInsatu(QWidget* parent)
    : QDialog(parent)
{
    // Only the first instance registers itself; the destructor clears fmInsatu only when it names
    // this instance.
    if (!fmInsatu)
        fmInsatu = this;
    setObjectName(QStringLiteral("fmInsatu"));
    setWindowTitle(QStringLiteral("印刷"));
    setModal(true);
    // The size is fixed because every child is placed by absolute geometry and no layout would
    // reflow them.
    setFixedSize(404, 171);

    labShiyou = new QLabel(this);
    labShiyou->setObjectName(QStringLiteral("labShiyou"));
    // The label takes the same area as the group box; setInsatuMode shows exactly one of the two.
    labShiyou->setGeometry(16, 20, 180, 20);

    gboxShiyou = new QGroupBox(QStringLiteral("印刷仕様"), this);
    gboxShiyou->setObjectName(QStringLiteral("gboxShiyou"));
    gboxShiyou->setGeometry(8, 8, 188, 100);
    rbtnInsatuA = new QRadioButton(QStringLiteral("通常印刷"), gboxShiyou);
    rbtnInsatuA->setObjectName(QStringLiteral("rbtnInsatuA"));
    rbtnInsatuA->setGeometry(12, 28, 168, 22);
    rbtnInsatuB = new QRadioButton(QStringLiteral("国交省フォーマット"), gboxShiyou);
    rbtnInsatuB->setObjectName(QStringLiteral("rbtnInsatuB"));
    rbtnInsatuB->setGeometry(12, 60, 168, 22);

    GroupBox2 = new QGroupBox(QStringLiteral("品番表記"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(204, 8, 192, 100);
    rbtnHinbanOn = new QRadioButton(QStringLiteral("品番表記\u3000あり"), GroupBox2);
    rbtnHinbanOn->setObjectName(QStringLiteral("rbtnHinbanOn"));
    rbtnHinbanOn->setGeometry(12, 28, 172, 22);
    rbtnHinbanOff = new QRadioButton(QStringLiteral("品番表記なし（名称表記）"), GroupBox2);
    rbtnHinbanOff->setObjectName(QStringLiteral("rbtnHinbanOff"));
    rbtnHinbanOff->setGeometry(12, 60, 172, 22);

    btnOk = new QPushButton(QStringLiteral("印刷"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(120, 124, 88, 30);
    btnCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(220, 124, 88, 30);
    connect(btnOk, &QPushButton::clicked, this, &TfmInsatu::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmInsatu::btnCancelClick);

    FormCreate();
}

TfmInsatu::~TfmInsatu()
{
    if (fmInsatu == this)
        fmInsatu = nullptr;
}

// setInsatuMode(Standard, 1) also sets the label's text, but with showChoice 1 the label stays
// hidden until a later call shows it.
void TfmInsatu::FormCreate()
{
    rbtnInsatuA->setChecked(true);
    rbtnHinbanOn->setChecked(true);
    setInsatuMode(Standard, 1);
}

// Example: Print1Click passes (Standard, 0), so the label names the standard layout and is shown
// while the group box is hidden. btnInsatuClick passes (0, 1), so the label text is left as it was
// and hidden, and the group box is shown.
void TfmInsatu::setInsatuMode(int mode, int showChoice)
{
    if (mode == Standard)
        labShiyou->setText(QStringLiteral("通常印刷"));
    else if (mode == Mlit)
        labShiyou->setText(QStringLiteral("国交省フォーマット"));
    // The two visibility lines are complementary, so exactly one of the box and the label shows
    // for any showChoice.
    gboxShiyou->setVisible(showChoice == 1);
    labShiyou->setVisible(showChoice != 1);
}

void TfmInsatu::btnOkClick()
{
    done(kv::mrOk);
}

void TfmInsatu::btnCancelClick()
{
    done(kv::mrCancel);
}

// Overriding reject makes Escape and the frame's close button give mrCancel, as the cancel button
// does, instead of QDialog's default result of 0.
void TfmInsatu::reject()
{
    done(kv::mrCancel);
}
