// SPDX-License-Identifier: GPL-3.0-or-later
// The start dialog of kalvista2014.
#include "sheet/luxStart.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The constructor below never assigns this pointer, unlike the paint and print windows, so it
// stays nullptr unless something else sets it.
TfmLuxStart* fmLuxStart = nullptr;

TfmLuxStart::TfmLuxStart(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmLuxStart"));
    setWindowTitle(QStringLiteral("kalvista 2014"));
    // Being modal, the dialog blocks input to the application's other windows until a button or
    // the frame closes it.
    setModal(true);

    btnClose_ = new QPushButton(QStringLiteral("直接登録"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnInputList_ = new QPushButton(QStringLiteral("先に品番リストを作成する"), this);
    btnInputList_->setObjectName(QStringLiteral("btnInputList"));
    btnLoadList_ = new QPushButton(QStringLiteral("保存した品番リストを読み込む"), this);
    btnLoadList_->setObjectName(QStringLiteral("btnLoadList"));
    btnLoad_ = new QPushButton(QStringLiteral("保存データの読み込み"), this);
    btnLoad_->setObjectName(QStringLiteral("btnLoad"));
    // No button becomes the dialog's default, so pressing Enter does not pick a start choice; the
    // user must click one.
    for (QPushButton* b : { btnClose_, btnInputList_, btnLoadList_, btnLoad_ }) {
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
    }

    // The direct-entry button sits beside a two-line note saying that a product-number list is
    // still built as entries are made.
    auto* direct = new QHBoxLayout;
    direct->addWidget(btnClose_);
    auto* notes = new QVBoxLayout;
    notes->addWidget(new QLabel(QStringLiteral("直接登録でも、"), this));
    notes->addWidget(new QLabel(QStringLiteral("随時品番リストが自動で作成されます"), this));
    direct->addLayout(notes);

    auto* group = new QGroupBox(QStringLiteral("品番リスト機能"), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(btnInputList_);
    groupLayout->addWidget(btnLoadList_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(direct);
    layout->addWidget(group);
    layout->addWidget(btnLoad_);

    // Each button passes its own Choice value to choose(), which stores it and closes the dialog,
    // so the last click decides startChoice().
    connect(btnClose_, &QPushButton::clicked, this, [this] { choose(DirectEntry); });
    connect(btnInputList_, &QPushButton::clicked, this, [this] { choose(InputList); });
    connect(btnLoadList_, &QPushButton::clicked, this, [this] { choose(LoadList); });
    connect(btnLoad_, &QPushButton::clicked, this, [this] { choose(LoadDocument); });
}

// The choice is stored before done(1), so startChoice() is already valid when exec() returns.
// Every button gives result 1, so callers must read startChoice() to tell the buttons apart.
// Closing by Escape or the frame skips this method, gives result 0 and leaves choice_ unchanged.
void TfmLuxStart::choose(int choice)
{
    choice_ = choice;
    done(1);
}
