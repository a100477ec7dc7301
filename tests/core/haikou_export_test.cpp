// SPDX-License-Identifier: GPL-3.0-or-later
// The IES export text: values for the product's own lamp flux, the header the
// system writes, refusal of texts it cannot rewrite, and read-back.
#include "core/haikouTool.h"
#include "ies_text.h"
#include "platform/core/codepage.h"
#include "platform/core/stringlist.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds the product every export test starts from, giving lampCount times lumens as its flux (2 x
// 3000 = 6000 lm by default); the lamp name, colour temperature and wattage end up in the written
// [LAMP] lines and the header.
hinbanData exportProduct(int lamps = 2, double lumens = 3000)
{
    hinbanData p;
    p.iesName = QStringLiteral("EXP");
    p.hinban = QStringLiteral("EXP-100");
    p.haikouCode = QStringLiteral("E1");
    p.lampCount = lamps;
    p.lumens = lumens;
    p.kelvin = 4000;
    p.lampNameEn = QStringLiteral("LED-X");
    p.inputWatts = 35.25;
    return p;
}

// Concatenates the intensity rows of C planes 0 through 360 into one flat vector, so two loads of
// a distribution can be compared value by value; the failure message further down splits the index
// by 181 per row.
std::vector<double> tableCopy(const TeHaikou& e)
{
    std::vector<double> t;
    for (int c = 0; c <= 360; ++c)
        for (double v : e.getIntensityRow(c))
            t.push_back(v);
    return t;
}

// The source text states 5000 lm while the product has 2 x 3000 = 6000 lm, so every candela value
// is multiplied by 1.2: 1000 becomes 1200.0, 400.5 becomes 480.6 and 12 becomes 14.4.
TEST(HaikouExport, MeasuredTextScaledToTheProductsFlux)
{
    TeHaikou e;
    iestest::IesFile s;
    s.lumens = 5000;
    s.v = { 0, 45, 90 };
    s.h = { 0, 90 };
    s.values = { { 1000, 500, 12 }, { 800, 400.5, 0 } };
    hinbanData p = exportProduct();
    p.getIesLines() = iestest::lines(s);
    // The inserted keyword line must not survive, because the export writes its own fixed set of
    // keyword lines.
    p.getIesLines().insert(1, QStringLiteral("[MORE] a comment the export drops"));
    // Sizes are given in millimetres and written in metres, so 600 becomes 0.6 and 100 becomes 0.1
    // in the header line.
    p.size = { 600, 600, 100 };
    ASSERT_TRUE(haikou::rewriteIesLm63(p));
    // Header fields in order: 2 lamps of 3000 lm, multiplier 1, 3 vertical and 2 horizontal
    // angles, photometric type 1, units 2, then width, length and height; the following line is
    // ballast factor, 1, input watts.
    const QStringList expected {
        QStringLiteral("IESNA:LM-63-2002"),
        QStringLiteral("[TEST]EXP-100(E1)"),
        QStringLiteral("[MANUFAC] VESK RADAREDO CORP."),
        QStringLiteral("[LUMCAT]EXP-100"),
        QStringLiteral("[LAMP]LED-X (3000 lm 4000K) x2"),
        QStringLiteral("[LAMPCAT]LED-X (3000 lm 4000K) x2"),
        QStringLiteral("TILT=NONE"),
        QStringLiteral("2 3000 1 3 2 1 2 0.6 0.6 0.1"),
        QStringLiteral("1 1 35.25"),
        QStringLiteral("0 45 90"),
        QStringLiteral("0 90"),
        QStringLiteral("1200.0 600.0 14.4"),
        QStringLiteral("960.0 480.6 0.0"),
    };
    EXPECT_EQ(p.getIesLines(), expected);

    // Exporting again finds the product's own flux: scale 1.
    ASSERT_TRUE(haikou::rewriteIesLm63(p));
    EXPECT_EQ(p.getIesLines(), expected);
}

TEST(HaikouExport, SizesOfZeroAreWrittenAsZero)
{
    TeHaikou e;
    iestest::IesFile s;
    s.v = { 0, 90 };
    s.h = { 0 };
    s.values = { { 100, 0 } };
    // One lamp of 1000 lm matches the fixture's own header, so the scale is 1 and only the zero
    // sizes are under test.
    hinbanData p = exportProduct(1, 1000);
    p.getIesLines() = iestest::lines(s);
    ASSERT_TRUE(haikou::rewriteIesLm63(p));
    // Index 7 is the numeric header line, after the six keyword lines and the TILT line.
    EXPECT_EQ(p.getIesLines()[7], QStringLiteral("1 1000 1 2 1 1 2 0 0 0"));
    EXPECT_EQ(p.getIesLines().last(), QStringLiteral("100.0 0.0"));
}

TEST(HaikouExport, RefusesWhatItCannotRewrite)
{
    iestest::IesFile s;
    s.v = { 0, 45, 90 };
    s.h = { 0 };
    s.values = { { 100, 50, 0 } };
    const QStringList good = iestest::lines(s);
    // Each case alters either the text or the product, and a refusal must return false and also
    // leave the lines exactly as they were handed in.
    struct Case {
        const char* what;
        std::function<void(QStringList&, hinbanData&)> change;
    };
    const Case cases[] = {
        { "no TILT line", [](QStringList& t, hinbanData&) { t.removeAll(QStringLiteral("TILT=NONE")); } },
        { "too few values", [](QStringList& t, hinbanData&) { t.last() = QStringLiteral("100 50"); } },
        { "too many values", [](QStringList& t, hinbanData&) { t.last() += QStringLiteral(" 7"); } },
        { "angles descending", [](QStringList& t, hinbanData&) { t[t.size() - 3] = QStringLiteral("0 90 45"); } },
        { "empty text", [](QStringList& t, hinbanData&) { t.clear(); } },
        { "no lumens", [](QStringList&, hinbanData& p) { p.lumens = 0; } },
        { "no lamps", [](QStringList&, hinbanData& p) { p.lampCount = 0; } },
        { "no light and no lamp flux in the file",
            [](QStringList& t, hinbanData&) {
                // A lamp flux of -1 together with an all-zero value row leaves the export no flux
                // to scale from.
                t[t.indexOf(QStringLiteral("TILT=NONE")) + 1].replace(
                    QStringLiteral("1 1000 1"), QStringLiteral("1 -1 1"));
                t.last() = QStringLiteral("0 0 0");
            } },
    };
    TeHaikou e;
    for (const Case& c : cases) {
        hinbanData p = exportProduct();
        QStringList text = good;
        c.change(text, p);
        p.getIesLines() = text;
        EXPECT_FALSE(haikou::rewriteIesLm63(p)) << c.what;
        EXPECT_EQ(p.getIesLines(), text) << c.what;
    }
}

// The export of a parsed text parses back to the same table.
TEST(HaikouExport, ExportedTextParsesBackToTheSameTable)
{
    TeHaikou e;
    const char* files[] = { "wrapped.ies", "steps25.ies", "half.ies", "side.ies", "full.ies", "tilt-include.ies",
        "half-degree.ies", "uneven-199.ies", "planes-22-5.ies", "trailing-end.ies" };
    for (const char* name : files) {
        // 3 x 1500 = 4500 lm is the target flux for every fixture, whatever flux the file itself
        // states.
        hinbanData p = exportProduct(3, 1500);
        p.iesName = QString::fromLatin1(name);
        ASSERT_TRUE(kv::loadLines(iestest::fixture(name), p.getIesLines()));
        // A return of 1 means the distribution loaded; it is loaded both before and after the
        // export, so both tables pass through the same parser.
        ASSERT_EQ(e.loadDistribution(p), 1) << name;
        const std::vector<double> before = tableCopy(e);
        ASSERT_TRUE(haikou::rewriteIesLm63(p)) << name;
        ASSERT_EQ(e.loadDistribution(p), 1) << name;
        const std::vector<double> after = tableCopy(e);
        // "0.0###" keeps 4 decimals of cd for 4500 lm.
        const double tolerance = 0.00005 * 1000 / 4500 + 1e-9;
        for (size_t i = 0; i < before.size(); ++i)
            ASSERT_NEAR(after[i], before[i], tolerance) << name << " C" << i / 181 << " " << i % 181;
    }
    // Tilt data stay in the text, right after their TILT line.
    hinbanData p = exportProduct();
    p.iesName = QStringLiteral("tilt-include.ies");
    ASSERT_TRUE(
        kv::loadLines(kvtest::testDir() + QStringLiteral("/core/fixtures/ies/tilt-include.ies"), p.getIesLines()));
    ASSERT_TRUE(haikou::rewriteIesLm63(p));
    const QStringList& out = p.getIesLines();
    const qsizetype tilt = out.indexOf(QStringLiteral("TILT=INCLUDE"));
    ASSERT_GE(tilt, 0);
    // The four lines after TILT=INCLUDE are the geometry code, the angle count, seven angles and
    // seven multipliers, which must be copied through unchanged.
    EXPECT_EQ(out.mid(tilt + 1, 4),
        (QStringList { QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("0 15 30 45 60 75 90"),
            QStringLiteral("1 0.98 0.95 0.9 0.85 0.8 0.75") }));
}

// A synthesised text of 2 x 3000 lm is written again unchanged in scale.
TEST(HaikouExport, SynthesisedTextKeepsItsValues)
{
    kvtest::WorkDir dir;
    // The CSV row is keyed by the product's code E1, and buildIesFromCsv synthesises the text from
    // it.
    ASSERT_TRUE(kvtest::writeBytes(dir.file(QStringLiteral("vesk_data/t_haikou2010.csv")),
        "E1,x,1,0,0,90,45,300,150,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n"));
    TeHaikou e;
    hinbanData p = exportProduct();
    ASSERT_EQ(e.buildIesFromCsv(p), 1);
    ASSERT_EQ(p.getIesLines().last(), QStringLiteral("1800 900 0"));
    ASSERT_TRUE(haikou::rewriteIesLm63(p));
    // The synthesised text already states 2 x 3000 lm, so the values keep their scale and only
    // gain the one-decimal format.
    EXPECT_EQ(p.getIesLines()[7], QStringLiteral("2 3000 1 3 1 1 2 0.1 0.1 0.1"));
    EXPECT_EQ(p.getIesLines().last(), QStringLiteral("1800.0 900.0 0.0"));
}

// Byte for byte as the selection window will save it (CP932, CR LF).
TEST(HaikouExport, GoldenFile)
{
    TeHaikou e;
    hinbanData p = exportProduct(1, 2500);
    // Non-ASCII product and lamp names check that the whole text still encodes to CP932 without
    // losing any characters.
    p.hinban = QStringLiteral("品番-7");
    p.lampNameEn = QStringLiteral("ＬＥＤ");
    p.size = { 1200, 150, 80 };
    ASSERT_TRUE(kv::loadLines(iestest::fixture("wrapped.ies"), p.getIesLines()));
    ASSERT_TRUE(haikou::rewriteIesLm63(p));
    QString lost;
    const QByteArray bytes = kv::encodeCp932(kv::joinLinesCrLf(p.getIesLines()), &lost);
    EXPECT_TRUE(lost.isEmpty());
    const QString golden = kvtest::testFile(QStringLiteral("core/golden/export_wrapped.ies"));
    // With TEST_GENERATE set, the golden file is rewritten from this output before being compared,
    // so the test then checks only that the file can be read back.
    if (qEnvironmentVariableIsSet("TEST_GENERATE")) {
        ASSERT_TRUE(kvtest::writeBytes(golden, bytes));
    }
    const QByteArray want = kvtest::readBytes(golden);
    // Comparing line by line first makes a failure name the first line that differs; the final
    // byte comparison also catches differences in CR or at the end of the file.
    const QList<QByteArray> got = bytes.split('\n');
    const QList<QByteArray> exp = want.split('\n');
    ASSERT_EQ(got.size(), exp.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], exp[i]) << "line " << i + 1;
    EXPECT_EQ(bytes, want);
}

} // namespace
