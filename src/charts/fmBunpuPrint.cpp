// SPDX-License-Identifier: GPL-3.0-or-later
// The print choice of the distribution window.
#include "charts/fmBunpuPrint.h"

#include "charts/fmBunpu.h"
#include "core/eList.h"
#include "core/tau2012.h"
#include "platform/gui/inputBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

// The first dialog to be built sets this pointer, and that dialog's destruction clears it.
TfmBunpuPrint* fmBunpuPrint = nullptr;

namespace {

// A small sample of each output: colour bands, or rings of lines.
QPixmap samplePicture(bool colour)
{
    // Six nested ellipses: each starts 8 further right and 5 further down and is 16 narrower and
    // 10 lower than the one before, so the last one is (50,31,20,18). The colour sample fills them
    // with no outline; the other draws black outlines only.
    QPixmap pixmap(120, 80);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    const QColor bands[] = { QColor(224, 255, 255), QColor(224, 255, 239), QColor(255, 255, 219), QColor(255, 239, 224),
        QColor(255, 219, 219), QColor(255, 214, 255) };
    for (int i = 0; i < 6; ++i) {
        const QRect r(10 + 8 * i, 6 + 5 * i, 100 - 16 * i, 68 - 10 * i);
        if (colour) {
            p.setPen(Qt::NoPen);
            p.setBrush(bands[i]);
        } else {
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
        }
        p.drawEllipse(r);
    }
    return pixmap;
}

} // namespace

TfmBunpuPrint::TfmBunpuPrint(QWidget* parent)
    : QDialog(parent)
{
    // A later dialog leaves the pointer on the first one.
    if (!fmBunpuPrint)
        fmBunpuPrint = this;
    // The pointer is cleared only if it still names this dialog.
    connect(this, &QObject::destroyed, [this] {
        if (fmBunpuPrint == this)
            fmBunpuPrint = nullptr;
    });
    setWindowTitle(QStringLiteral("照度分布の印刷"));
    setModal(true);
    setFixedSize(368, 337);
    // Each row places a right-aligned label and its edit field 28 pixels below the previous row.
    auto row = [this](int i, const char* caption, QLabel*& label, QLineEdit*& edit, const char* name) {
        label = new QLabel(QString::fromUtf8(caption), this);
        label->setGeometry(16, 14 + 28 * i, 72, 20);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(92, 12 + 28 * i, 260, 22);
        // Names and a date, printed as typed.
        kv::markFreeText(edit);
    };
    row(0, "物件名：", Label1, txtBukkenName, "txtBukkenName");
    row(1, "部屋名：", Label2, txtRoomName, "txtRoomName");
    row(2, "担当者名：", Label3, txtTantouName, "txtTantouName");
    row(3, "日付：", Label4, txtDate, "txtDate");
    // Two boxes sit 172 apart, each with its sample picture above its print button.
    auto group
        = [this](int i, bool colour, const char* caption, QGroupBox*& box, QLabel*& image, QPushButton*& button) {
              box = new QGroupBox(this);
              box->setGeometry(16 + 172 * i, 128, 164, 160);
              image = new QLabel(box);
              image->setGeometry(22, 20, 120, 80);
              image->setPixmap(samplePicture(colour));
              button = new QPushButton(QString::fromUtf8(caption), box);
              button->setGeometry(14, 116, 136, 28);
          };
    group(0, true, "色分布で印刷", GroupBox1, Image1, btnColorBunpu);
    group(1, false, "等高線分布で印刷", GroupBox2, Image2, btnToukouBunpu);
    btnCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    btnCancel->setGeometry(276, 298, 76, 28);
    connect(btnColorBunpu, &QPushButton::clicked, this, &TfmBunpuPrint::btnColorBunpuClick);
    connect(btnToukouBunpu, &QPushButton::clicked, this, &TfmBunpuPrint::btnToukouBunpuClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmBunpuPrint::btnCancelClick);
    // The texts are reset only here, at construction.
    FormCreate();
}

void TfmBunpuPrint::FormCreate()
{
    txtBukkenName->clear();
    txtRoomName->clear();
    txtTantouName->clear();
    txtDate->setText(TfmTau2012::formatToday());
}

void TfmBunpuPrint::storeTexts()
{
    // Without the distribution window nothing is stored, yet the print choice still closes the
    // dialog with 1.
    if (!fmBunpu)
        return;
    fmBunpu->projectName = txtBukkenName->text();
    fmBunpu->personName = txtTantouName->text();
    fmBunpu->dateText = txtDate->text();
    // The room name is written only when the window has a room.
    if (roomData* room = fmBunpu->room())
        room->roomName = txtRoomName->text();
}

void TfmBunpuPrint::btnColorBunpuClick()
{
    // printMode must be set before done(1), because the caller reads it after the dialog returns.
    printMode = 0;
    storeTexts();
    done(1);
}

void TfmBunpuPrint::btnToukouBunpuClick()
{
    printMode = 1;
    storeTexts();
    done(1);
}

void TfmBunpuPrint::btnCancelClick()
{
    // Any result other than 1 prints nothing.
    done(2);
}
