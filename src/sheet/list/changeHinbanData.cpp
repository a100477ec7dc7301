// SPDX-License-Identifier: GPL-3.0-or-later
// The entry editor of the luminaire list.
#include "sheet/list/changeHinbanData.h"

#include "platform/gui/dialogs.h"
#include "platform/gui/inputBox.h"
#include "platform/gui/plainText.h"
#include "sheet/hinbanBoxes.h"
#include "sheet/list/luxList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The first dialog constructed is published here, and the destructor clears it only while it still
// points at that dialog, so a second dialog never takes over the global or wipes it out.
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
    // Each call puts the caption in column 0 and the edit in column 1 of the next grid row, then
    // moves on. Row 0 holds the product number label, so the six edits fill rows 1 to 6 and the
    // buttons land in row 7.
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
    for (QLineEdit* e : { txtKigou, txtLampName, txtMeisyou })
        kv::markFreeText(e);
    // The numbers are judged as the product box above the sheet judges them.
    kv::hinbanbox::watch(txtLm, kv::hinbanbox::lumensRule());
    kv::hinbanbox::watch(txtHosyuritu, kv::hinbanbox::hosyurituRule());
    kv::hinbanbox::watch(txtTeika, kv::hinbanbox::teikaRule());
    auto* buttons = new QHBoxLayout;
    btnTouroku = new QPushButton(QStringLiteral("登録"), this);
    btnTouroku->setObjectName(QStringLiteral("btnTouroku"));
    btnCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // A QDialog's push buttons are auto-default unless told otherwise. Turning that off keeps
    // Enter in an edit from pressing 登録 or the cancel button.
    for (QPushButton* b : { btnTouroku, btnCancel }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, row, 0, 1, 2);
    connect(btnTouroku, &QPushButton::clicked, this, &TfmChangeHinbanData::btnTourokuClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmChangeHinbanData::btnCancelClick);
    kv::markDiscardsInput(btnCancel);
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
    // The controls are emptied first, so any field the entry leaves empty shows nothing from the
    // entry edited before it.
    clearControls();
    // freeData may have dropped the record; a new one is made so the copy below has a target.
    if (!data_)
        data_ = std::make_unique<hinbanData>();
    data_->resetProduct();
    labHinban->setText(entry.hinban);
    txtKigou->setText(entry.kigou);
    txtLampName->setText(entry.lampName);
    kv::hinbanbox::fill(txtLm, kv::hinbanbox::lumensText(entry.lumens));
    txtMeisyou->setText(entry.shownName());
    kv::hinbanbox::fill(txtTeika, kv::hinbanbox::teikaText(entry.teika));
    kv::hinbanbox::fill(txtHosyuritu, kv::hinbanbox::hosyurituText(entry.ownHosyuritu));
    *data_ = entry;
}

// The checks run in this order: finish the edit under way, then the duplicate symbol, then commas,
// then the number rules. Each failure returns false before data_ is touched, so a refused save
// leaves the record as setHinbanData left it.
bool TfmChangeHinbanData::saveHinbanData()
{
    if (!data_)
        return false;
    // An edit under way is finished first: a refused one was said already.
    if (!kv::finishEdits(this))
        return false;
    const QString symbol = txtKigou->text();
    // Keeping the entry's own symbol is never a duplicate. A changed symbol is checked only when
    // the list window exists.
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
    using namespace kv::hinbanbox;
    if (!judge(txtLm, lumensRule()) || !judge(txtHosyuritu, hosyurituRule()) || !judge(txtTeika, teikaRule()))
        return false;
    data_->kigou = symbol;
    data_->lampName = txtLampName->text();
    data_->lumens = taken(txtLm, lumensRule(), data_->lumens, data_->lumens);
    data_->ownHosyuritu = taken(txtHosyuritu, hosyurituRule(), data_->ownHosyuritu, -1);
    data_->takeShownName(txtMeisyou->text());
    // The rule takes a price within the record's integer.
    data_->teika = int32_t(taken(txtTeika, teikaRule(), data_->teika, 0));
    return true;
}

void TfmChangeHinbanData::freeData()
{
    data_.reset();
}

void TfmChangeHinbanData::btnTourokuClick()
{
    // The dialog stays open when the save is refused, so the user can correct the field that was
    // reported.
    if (saveHinbanData())
        done(kv::mrOk);
}

void TfmChangeHinbanData::btnCancelClick()
{
    done(kv::mrCancel);
}

void TfmChangeHinbanData::hideEvent(QHideEvent* event)
{
    // Only hides the program asks for, such as done(), finish the edit under way. Hides that come
    // from the window system are passed on untouched.
    if (!event->spontaneous())
        kv::finishEdits(this);
    QDialog::hideEvent(event);
}

void TfmChangeHinbanData::reject()
{
    // Escape and the title-bar close both reach reject(). They end with mrCancel, like the cancel
    // button, instead of QDialog's own Rejected code.
    done(kv::mrCancel);
}
