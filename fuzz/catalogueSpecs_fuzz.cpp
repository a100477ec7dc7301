// SPDX-License-Identifier: GPL-3.0-or-later
// The product data file (t_specData.csv): price, sizes and names of the products it
// names and of the sample's products.
#include "fuzzSupport.h"

#include "catalogue/veskData.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kvfuzz::setUp(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvfuzz::writeDataFile("t_specData.csv", data, size);
    TfmVeskData catalogue;
    catalogue.FormCreate();
    QStringList numbers = kvfuzz::firstFields(catalogue.specLines(), 16);
    numbers += kvfuzz::firstFields(QStringList(catalogue.hinbanLines()).mid(1), 4);
    for (const QString& number : numbers) {
        hinbanData product;
        product.resetProduct();
        product.hinban = number;
        catalogue.setSpecData(product);
        if (product.size[0] == 0)
            std::abort(); // a product always has a width
    }
    return 0;
}
