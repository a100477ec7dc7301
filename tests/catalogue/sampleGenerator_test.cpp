// SPDX-License-Identifier: GPL-3.0-or-later
// The sample catalogue in data/ is exactly what its generator writes from the
// distribution table, so its photometric columns come from the engine.
#include "../../tools/make_catalogue/sampleCatalogue.h"

#include "support/print_qstring.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

namespace {

// Runs the generator in an empty work directory that holds only the distribution table copied from
// data/, then requires each listed file it writes to equal, byte for byte, the copy under data/.
TEST(SampleGenerator, CommittedFilesAreTheGeneratorsOutput)
{
    kvtest::WorkDir dir;
    // The table goes in first because the generator refuses to run without it, as the next test
    // checks.
    ASSERT_TRUE(kvtest::writeBytes(QStringLiteral("vesk_data/t_haikou2010.csv"),
        kvtest::readBytes(kvtest::dataDir() + QStringLiteral("/vesk_data/t_haikou2010.csv"))));
    QString error;
    ASSERT_TRUE(kvsample::writeSampleCatalogue(&error)) << error.toStdString();
    const QStringList files { QStringLiteral("vesk_data/t_hinban2013S.csv"), QStringLiteral("vesk_data/t_lamp2010.csv"),
        QStringLiteral("vesk_data/t_specData.csv"), QStringLiteral("vesk_data/vesk_youto_list.csv"),
        QStringLiteral("vesk_data/veskcgr.lst"), QStringLiteral("standin/download/ver.txt"),
        QStringLiteral("standin/data/vesk_haikou/DLN10.IES"), QStringLiteral("standin/data/vesk_haikou/WW003.IES"),
        QStringLiteral("standin/data/vesk_haikou/BSE02.IES"), QStringLiteral("standin/data/vesk_haikou/HBY45.IES") };
    for (const QString& f : files) {
        const QByteArray fresh = kvtest::readBytes(f);
        ASSERT_FALSE(fresh.isEmpty()) << f.toStdString();
        // Every generated file must end with a CRLF, so a file whose line endings differ is caught
        // here as well as by the byte comparison.
        EXPECT_TRUE(fresh.endsWith("\r\n")) << f.toStdString();
        EXPECT_EQ(fresh, kvtest::readBytes(kvtest::dataDir() + u'/' + f)) << f.toStdString() << " differs from data/";
    }
}

// With no distribution table in the work directory the generator returns false and names the
// missing table in its error.
TEST(SampleGenerator, RefusesWithoutTheDistributionTable)
{
    kvtest::WorkDir dir;
    QString error;
    EXPECT_FALSE(kvsample::writeSampleCatalogue(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("t_haikou2010.csv")));
    // The first catalogue file is absent, so a refusal is checked to leave nothing written behind.
    EXPECT_FALSE(QFile::exists(QStringLiteral("vesk_data/t_hinban2013S.csv")));
}

} // namespace
