// SPDX-License-Identifier: GPL-3.0-or-later
// The holder `fmBasket`: a hidden list of layouts with one current layout.
#pragma once

#include "core/eList.h"

#include <memory>
#include <vector>

class roomData;

/**
 * Keeps layouts of its own (owned) with one current layout, created at
 * start-up. The selection window copies its room into the current layout;
 * the distribution window empties its walls.
 */
class TfmBasket {
public:
    /** Runs FormCreate; the first holder created becomes `fmBasket` until it is destroyed. */
    TfmBasket();
    ~TfmBasket();
    TfmBasket(const TfmBasket&) = delete;
    TfmBasket& operator=(const TfmBasket&) = delete;

    void FormCreate();
    /** Destroys every layout with its contents, then the list. */
    void FormClose();
    /** Copies @p room into the current layout's room. */
    void setRoom(const roomData& room);
    /** Deletes the current layout's walls. */
    void clearKabe();
    /** The current layout (nullptr after FormClose). */
    eList* currentList() const { return current_; }

private:
    std::vector<std::unique_ptr<eList>> lists_;
    eList* current_ = nullptr;
};

/** The holder (nullptr before it is created). */
extern TfmBasket* fmBasket;
