// SPDX-License-Identifier: GPL-3.0-or-later
// The range dialog of the distribution picture.
#include "charts/fmSetLxScale.h"

#include "core/inputRules.h"
#include "platform/core/numbers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/inputBox.h"

#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

// The first instance registers itself; the destroyed signal clears the pointer only if it still
// names this dialog.
TfmSetLxScale* fmSetLxScale = nullptr;

namespace {

/** How a level is read: a whole number of lux is needed. */
const kv::NumberRule kLevel { kv::InputKind::TargetLux, kv::NumberReading::Whole, true, {} };

const QString kNotALevel = QStringLiteral("照度値には数字を入力してください");

/** The message that refuses @p text typed as a level; "" when it may stay. */
QString levelRefusal(const QString& text)
{
    QString message = kv::typedRefusal(kLevel, text);
    // The rule's whole-number message passes through unchanged; any other refusal becomes the
    // level-specific text.
    if (message.isEmpty() || message == kv::wholeNumberMessage())
        return message;
    return kNotALevel;
}

} // namespace

TfmSetLxScale::TfmSetLxScale(QWidget* parent)
    : QDialog(parent)
{
    if (!fmSetLxScale)
        fmSetLxScale = this;
    connect(this, &QObject::destroyed, [this] {
        if (fmSetLxScale == this)
            fmSetLxScale = nullptr;
    });
    setWindowTitle(QStringLiteral("照度レンジの設定"));
    setModal(true);
    setFixedSize(257, 163);
    // Swatches and edits are spaced 21 pixels per row, so row i of each lines up.
    auto swatch = [this](int i) {
        auto* l = new QLabel(this);
        l->setGeometry(16, 16 + 21 * i, 33, 17);
        l->setFrameShape(QFrame::Box);
        return l;
    };
    auto edit = [this](int i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setGeometry(56, 14 + 21 * i, 81, 21);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    imgLx1 = swatch(0);
    imgLx2 = swatch(1);
    imgLx3 = swatch(2);
    imgLx4 = swatch(3);
    imgLx5 = swatch(4);
    imgLx6 = swatch(5);
    Edit1 = edit(0);
    Edit2 = edit(1);
    Edit3 = edit(2);
    Edit4 = edit(3);
    Edit5 = edit(4);
    Edit6 = edit(5);
    Label1 = new QLabel(QStringLiteral("高"), this);
    Label1->setGeometry(144, 16, 20, 17);
    Label2 = new QLabel(QStringLiteral("低"), this);
    Label2->setGeometry(144, 121, 20, 17);
    Image1 = new QLabel(this);
    Image1->setGeometry(164, 16, 9, 122);
    btnSet = new QPushButton(QStringLiteral("設定"), this);
    btnSet->setGeometry(176, 16, 73, 25);
    btnCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    btnCancel->setGeometry(176, 48, 73, 25);
    connect(btnSet, &QPushButton::clicked, this, &TfmSetLxScale::btnSetClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmSetLxScale::btnCancelClick);
    kv::markDiscardsInput(btnCancel);
    FormCreate();
}

void TfmSetLxScale::FormCreate()
{
    // Both arrays follow the same order, so index i pairs the colour swatch with the level edit
    // beside it.
    edits = { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6 };
    images = { imgLx1, imgLx2, imgLx3, imgLx4, imgLx5, imgLx6 };
    for (QLineEdit* e : edits)
        new kv::FinishedEdit(e, levelRefusal);
}

// Only the first six of the seven levels are shown and later written; the seventh is never
// touched.
void TfmSetLxScale::setLxLevels(const std::array<QColor, 6>& colours, std::array<double, 7>* levels)
{
    levels_ = levels;
    for (int i = 0; i < 6; ++i) {
        QPixmap fill(images[size_t(i)]->size());
        fill.fill(colours[size_t(i)]);
        images[size_t(i)]->setPixmap(fill);
        // A null level array leaves the boxes empty; otherwise each level is truncated, e.g. 123.7
        // shows "123".
        edits[size_t(i)]->setText(levels ? QString::number(kv::truncToInt((*levels)[size_t(i)])) : QString());
    }
}

void TfmSetLxScale::btnSetClick()
{
    // An edit under way is finished first: a refused one was said already.
    if (!kv::finishEdits(this))
        return;
    // Each level as its box shows it; one the rule refuses (put there by no
    // planner's edit) is refused here, its text selected for correction.
    std::array<int, 6> values {};
    // The first refused box stops the loop, so later boxes are not examined.
    for (int i = 0; i < 6; ++i) {
        QLineEdit* e = edits[size_t(i)];
        const QString message = levelRefusal(e->text());
        if (!message.isEmpty()) {
            kv::refuseBoxInput(e, message, e->text());
            return;
        }
        // The rule reads whole numbers, so the int conversion loses nothing from a passed text.
        values[size_t(i)] = int(kv::ruledNumber(kLevel, e->text()).value_or(0));
    }
    // Each level must be no greater than the one above it; equal neighbours pass, e.g. 500, 300,
    // 300 passes but 300, 500 is refused.
    for (int i = 0; i < 5; ++i) {
        if (values[size_t(i) + 1] > values[size_t(i)]) {
            kv::messageBox(QStringLiteral("照度が降順に並んでいません"), kv::MsgButtons::Ok, this);
            return;
        }
    }
    // Nothing is written until all six pass both checks; with no array the dialog still ends with
    // 1.
    if (levels_)
        for (int i = 0; i < 6; ++i)
            (*levels_)[size_t(i)] = values[size_t(i)];
    done(1);
}

void TfmSetLxScale::btnCancelClick()
{
    done(2);
}

// Only a hide caused by the program finishes pending edits.
void TfmSetLxScale::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        kv::finishEdits(this);
    QDialog::hideEvent(event);
}
