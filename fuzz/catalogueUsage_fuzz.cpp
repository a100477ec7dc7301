// SPDX-License-Identifier: GPL-3.0-or-later
// The usage list (vesk_youto_list.csv): category lists, the products of a
// usage and the categories of a usage key.
#include "fuzzSupport.h"

#include "catalogue/veskData.h"

#include <array>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Runs once per process: the sample catalogue is copied into a temporary working folder, where
    // the file below is written.
    kvfuzz::setUp(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The usage list is replaced before FormCreate, so the catalogue reads the fuzzer's bytes.
    kvfuzz::writeDataFile("vesk_youto_list.csv", data, size);
    TfmVeskData catalogue;
    catalogue.FormCreate();
    QStringList level1;
    // Empty parent names ask for the first level; each name found then selects the next level.
    // Each level is capped at four names, so at most 4 × 4 × 4 = 64 product searches run per
    // input.
    catalogue.setCgrList(level1, QString(), QString());
    for (qsizetype i = 0; i < level1.size() && i < 4; ++i) {
        QStringList level2;
        catalogue.setCgrList(level2, level1[i], QString());
        for (qsizetype j = 0; j < level2.size() && j < 4; ++j) {
            QStringList level3;
            catalogue.setCgrList(level3, level1[i], level2[j]);
            for (qsizetype k = 0; k < level3.size() && k < 4; ++k) {
                QStringList products;
                catalogue.findYoutoHinban(products, level1[i], level2[j], level3[k]);
            }
        }
    }
    // The first fields of the first eight lines serve as usage keys.
    for (const QString& key : kvfuzz::firstFields(catalogue.youtoLines(), 8)) {
        std::array<QString, 3> cats;
        QStringList items2;
        QStringList items3;
        catalogue.setYoutoCgr(key, cats, items2, items3);
    }
    return 0;
}
