// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/msg.h"

#include "platform/fonts/fonts.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/inputBox.h"
#include "platform/gui/plainText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfmMsg* fmMsg = nullptr;

TfmMsg::TfmMsg(QWidget* parent)
    : QDialog(parent)
{
    if (!fmMsg)
        fmMsg = this;
    setFont(kv::windowFont());
    resize(286, 144);
    labMsg1 = kv::plainLabel(new QLabel(this));
    labMsg1->move(32, 17);
    labMsg2 = kv::plainLabel(new QLabel(this));
    labMsg2->move(32, 36);
    txtData = new QLineEdit(this);
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setGeometry(32, 59, 121, 21);
    kv::markFreeText(txtData);
    cboxMsg = new QCheckBox(this);
    cboxMsg->setGeometry(32, 83, 97, 17);
    btnCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    btnCancel->setGeometry(205, 73, 73, 25);
    btnNo = new QPushButton(QStringLiteral("登録しない"), this);
    btnNo->setGeometry(112, 104, 87, 25);
    btnTouroku = new QPushButton(QStringLiteral("登録"), this);
    btnTouroku->setGeometry(205, 104, 75, 25);
    for (QPushButton* b : { btnCancel, btnNo, btnTouroku })
        b->setAutoDefault(false);
    // Tab order: the register button first, then the edit.
    setTabOrder(btnTouroku, txtData);
    setTabOrder(txtData, btnNo);
    setTabOrder(btnNo, btnCancel);

    connect(btnTouroku, &QPushButton::clicked, this, &TfmMsg::btnTourokuClick);
    connect(btnNo, &QPushButton::clicked, this, &TfmMsg::btnNoClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmMsg::btnCancelClick);
    connect(txtData, &QLineEdit::returnPressed, this, &TfmMsg::txtDataKeyDown);
    FormCreate();
}

TfmMsg::~TfmMsg()
{
    if (fmMsg == this)
        fmMsg = nullptr;
}

void TfmMsg::FormCreate()
{
    setWindowTitle(QString());
    labMsg1->clear();
    labMsg2->clear();
    txtData->clear();
    cboxMsg->hide();
}

void TfmMsg::btnTourokuClick()
{
    done(kv::mrOk);
}

void TfmMsg::btnNoClick()
{
    done(kv::mrNo);
}

void TfmMsg::btnCancelClick()
{
    done(kv::mrCancel);
}

void TfmMsg::txtDataKeyDown()
{
    done(kv::mrOk);
}

void TfmMsg::reject()
{
    done(kv::mrCancel);
}
