// SPDX-License-Identifier: GPL-3.0-or-later
// The category tree file (veskcgr.lst) built into a tree view.
#include "fuzzSupport.h"

#include "catalogue/veskData.h"

#include <QTreeWidget>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kvfuzz::setUp(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvfuzz::writeDataFile("veskcgr.lst", data, size);
    TfmVeskData catalogue;
    QTreeWidget tree;
    catalogue.loadCgrTree(&tree);
    // Once more onto the filled tree, with its first item current.
    if (tree.topLevelItemCount() > 0)
        tree.setCurrentItem(tree.topLevelItem(0));
    catalogue.loadCgrTree(&tree);
    return 0;
}
