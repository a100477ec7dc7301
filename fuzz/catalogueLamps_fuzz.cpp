// SPDX-License-Identifier: GPL-3.0-or-later
// The lamp file (t_lamp2010.csv) with the sample's other files: the lamp
// fields of every product and of every lamp code the file names.
#include "fuzzSupport.h"

#include "catalogue/veskData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kvfuzz::setUp(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvfuzz::writeDataFile("t_lamp2010.csv", data, size);
    TfmVeskData catalogue;
    catalogue.loadHinbanFiles();
    for (int row = 1; row < catalogue.hinbanLines().size(); ++row)
        (void)catalogue.getLampName(row, 0);
    for (const QString& code : kvfuzz::firstFields(catalogue.lampLines(), 16)) {
        hinbanData product;
        product.resetProduct();
        catalogue.setLampData(code, product);
    }
    return 0;
}
