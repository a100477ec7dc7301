// SPDX-License-Identifier: GPL-3.0-or-later
// The product file (t_hinban2013S.csv) with the sample's other files: load,
// searches and the filling of a record from every row.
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
    kvfuzz::writeDataFile("t_hinban2013S.csv", data, size);
    TfmVeskData catalogue;
    catalogue.FormCreate();
    const kv::LineList& lines = catalogue.hinbanLines();
    for (int row = 0; row < lines.size() && row < 64; ++row) {
        hinbanData product;
        product.resetProduct();
        if (!catalogue.setHinbanRow(row, product))
            continue;
        (void)catalogue.getLampName(row, 1);
        catalogue.setSpecData(product);
        hinbanData again;
        again.resetProduct();
        again.hinban = product.hinban;
        again.lampCode = product.lampCode;
        again.haikouCode = product.haikouCode;
        catalogue.findHinbanRow(again);
        if (again.dbIndex < 0)
            std::abort(); // a row that fills a record is found again by its keys
        const QString number = product.hinban;
        (void)catalogue.searchHinban(number.left(3));
        (void)catalogue.findLampRows(number + QStringLiteral("_RA5"));
        (void)catalogue.findLampRowsEx(number, product.lampCode);
    }
    for (const QString& field : kvfuzz::firstFields(lines, 8)) {
        (void)catalogue.searchHinban(field);
        (void)catalogue.findLampRows(field);
    }
    return 0;
}
