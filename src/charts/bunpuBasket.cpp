// SPDX-License-Identifier: GPL-3.0-or-later
// The holder of layouts.
#include "charts/bunpuBasket.h"

#include "core/roomData.h"

TfmBasket* fmBasket = nullptr;

TfmBasket::TfmBasket()
{
    if (!fmBasket)
        fmBasket = this;
    FormCreate();
}

TfmBasket::~TfmBasket()
{
    FormClose();
    if (fmBasket == this)
        fmBasket = nullptr;
}

// Discards any layouts and starts over with one empty layout as the current one, so setRoom and
// clearKabe have a target right after construction.
void TfmBasket::FormCreate()
{
    lists_.clear();
    lists_.push_back(std::make_unique<eList>());
    current_ = lists_.back().get();
}

void TfmBasket::FormClose()
{
    // current_ is cleared before the layouts are destroyed so that it never dangles; afterwards
    // setRoom and clearKabe do nothing.
    current_ = nullptr;
    lists_.clear();
}

void TfmBasket::setRoom(const roomData& room)
{
    if (current_)
        current_->setRoom(room);
}

void TfmBasket::clearKabe()
{
    if (current_)
        current_->clearKabe();
}
