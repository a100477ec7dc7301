// SPDX-License-Identifier: GPL-3.0-or-later
// The entry editor of the luminaire list.
#include "sheet/list/changeHinbanData.h"

#include "platform/core/numbers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/plainText.h"
#include "sheet/list/luxList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfmChangeHinbanData* fmChangeHinbanData = nullptr;

TfmChangeHinbanData::TfmChangeHinbanData(QWidget* parent)
    : QDialog(parent)
    , data_(std::make_unique<hinbanData>())
{
    if (!fmChangeHinbanData)
        fmChangeHinbanData = this;
    setObjectName(QStringLiteral("fmChangeHinbanData"));
    setModal(true);
    auto* grid = new QGridLayout(this);
    labHinban = kv::plainLabel(new QLabel(this));
    labHinban->setObjectName(QStringLiteral("labHinban"));
    grid->addWidget(labHinban, 0, 0, 1, 2);
    int row = 1;
    const auto edit = [&](const QString& caption, const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(e, row, 1);
        ++row;
        return e;
    };
    txtKigou = edit(QStringLiteral("記\u3000号："), "txtKigou");
    txtLampName = edit(QStringLiteral("ランプ名："), "txtLampName");
    txtLm = edit(QStringLiteral("全光束："), "txtLm");
    txtHosyuritu = edit(QStringLiteral("保守率："), "txtHosyuritu");
    txtMeisyou = edit(QStringLiteral("名\u3000称："), "txtMeisyou");
    txtTeika = edit(QStringLiteral("定\u3000価："), "txtTeika");
    auto* buttons = new QHBoxLayout;
    btnTouroku = new QPushButton(QStringLiteral("登録"), this);
    btnTouroku->setObjectName(QStringLiteral("btnTouroku"));
    btnCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : { btnTouroku, btnCancel }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, row, 0, 1, 2);
    connect(btnTouroku, &QPushButton::clicked, this, &TfmChangeHinbanData::btnTourokuClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmChangeHinbanData::btnCancelClick);
    clearControls();
}

TfmChangeHinbanData::~TfmChangeHinbanData()
{
    if (fmChangeHinbanData == this)
        fmChangeHinbanData = nullptr;
}

void TfmChangeHinbanData::clearControls()
{
    for (QLineEdit* e : { txtKigou, txtLampName, txtLm, txtHosyuritu, txtMeisyou, txtTeika })
        e->clear();
    labHinban->clear();
}

QString TfmChangeHinbanData::duplicateMessage(const QString& symbol)
{
    return symbol + QStringLiteral("は既に登録されています\r\n他の記号を設定してください");
}

void TfmChangeHinbanData::setHinbanData(const hinbanData& entry)
{
    clearControls();
    if (!data_)
        data_ = std::make_unique<hinbanData>();
    data_->resetProduct();
    labHinban->setText(entry.hinban);
    txtKigou->setText(entry.kigou);
    txtLampName->setText(entry.lampName);
    txtLm->setText(kv::formatReal(entry.lumens));
    txtMeisyou->setText(entry.shownName());
    txtTeika->setText(entry.teika <= 0 ? QStringLiteral("---") : QString::number(entry.teika));
    txtHosyuritu->setText(entry.ownHosyuritu < 0 ? QStringLiteral("規定値") : kv::formatReal(entry.ownHosyuritu));
    *data_ = entry;
}

bool TfmChangeHinbanData::saveHinbanData()
{
    if (!data_)
        return false;
    const QString symbol = txtKigou->text();
    if (symbol != data_->kigou && fmLuxList && fmLuxList->isKigouRegistered(symbol)) {
        kv::messageBox(duplicateMessage(symbol), kv::MsgButtons::Ok, this);
        return false;
    }
    // Each of these texts is one field of a record line: a comma would split it.
    const std::pair<QLineEdit*, const char16_t*> texts[] = {
        { txtKigou, u"記号" },
        { txtLampName, u"ランプ名" },
        { txtMeisyou, u"名称" },
    };
    for (const auto& [edit, caption] : texts) {
        if (edit->text().contains(u',')) {
            kv::messageBox(
                QString::fromUtf16(caption) + QStringLiteral("にカンマ(,)は使用出来ません"), kv::MsgButtons::Ok, this);
            return false;
        }
    }
    data_->kigou = symbol;
    data_->lampName = txtLampName->text();
    double lumens = 0;
    if (kv::tryParseReal(txtLm->text(), lumens))
        data_->lumens = lumens;
    data_->ownHosyuritu = kv::parseRealDef(txtHosyuritu->text(), -1);
    data_->takeShownName(txtMeisyou->text());
    data_->teika = kv::parseIntDef(txtTeika->text(), 0);
    return true;
}

void TfmChangeHinbanData::freeData()
{
    data_.reset();
}

void TfmChangeHinbanData::btnTourokuClick()
{
    if (saveHinbanData())
        done(kv::mrOk);
}

void TfmChangeHinbanData::btnCancelClick()
{
    done(kv::mrCancel);
}

void TfmChangeHinbanData::reject()
{
    done(kv::mrCancel);
}
