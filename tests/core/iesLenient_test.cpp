// SPDX-License-Identifier: GPL-3.0-or-later
// IES texts as real files spell them: the TILT line with blanks or in lower
// case, counts written as reals with a zero fraction. Both readers take them
// as the plain text; anything of uncertain meaning is refused with its reason.
#include "core/haikouTool.h"
#include "core/iesData.h"
#include "ies_text.h"

#include <gtest/gtest.h>

namespace {

// Two planes, five vertical angles, two lamps of 600 lm; the TILT line and
// the first numeric line (lamps .. sizes) as given, and the TILT=INCLUDE
// data when it is given.
QStringList text(const QString& tilt, const QString& head, const QStringList& tiltData = {})
{
    QStringList out { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[LUMCAT]LEN-1"), QStringLiteral("[LAMP]LED"),
        tilt };
    out << tiltData;
    out << head << QStringLiteral("1 1 18.5") << QStringLiteral("0 22.5 45 67.5 90") << QStringLiteral("0 90")
        << QStringLiteral("900 800 500 120 0") << QStringLiteral("900 700 400 100 0");
    return out;
}

const QString kHead = QStringLiteral("2 600 1 5 2 1 2 0.1 0.1 0");

// Reads the plain text with @p head into @p plain, the file reader, and
// returns the engine's intensity straight down for it.
double readPlain(TeHaikou& engine, const QString& head, iesData& plain)
{
    EXPECT_EQ(plain.parseIesLines(text(QStringLiteral("TILT=NONE"), head)), 1);
    hinbanData reference;
    reference.getIesLines() = text(QStringLiteral("TILT=NONE"), head);
    EXPECT_EQ(engine.parseIesText(reference, TeHaikou::IesNames::FromText), 1);
    return engine.getIntensityRow(0)[0];
}

TEST(IesLenient, SpellingsOfCertainMeaningReadAsThePlainText)
{
    TeHaikou engine;
    iesData plain;
    const double centre = readPlain(engine, kHead, plain);

    const struct {
        const char* what;
        QStringList lines;
    } cases[] = {
        { "blanks around =", text(QStringLiteral("TILT = NONE"), kHead) },
        { "lower case", text(QStringLiteral("tilt=none"), kHead) },
        { "mixed case, blanks", text(QStringLiteral("  Tilt  =None  "), kHead) },
        { "counts with a zero fraction",
            text(QStringLiteral("TILT=NONE"), QStringLiteral("2.0 600 1 5.0 2.00 1 2 0.1 0.1 0")) },
        { "tilt data with a real pair count",
            text(QStringLiteral("tilt = include"), kHead,
                { QStringLiteral("1"), QStringLiteral("2.0"), QStringLiteral("0 90"), QStringLiteral("1 1") }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        iesData ies;
        ASSERT_EQ(ies.parseIesLines(c.lines), 1) << ies.refusal.toStdString();
        EXPECT_EQ(ies.lampCount, 2);
        EXPECT_EQ(ies.vCount, 5);
        EXPECT_EQ(ies.hCount, 2);
        EXPECT_EQ(ies.hinban, "LEN-1");
        EXPECT_DOUBLE_EQ(ies.zonalFlux[5], plain.zonalFlux[5]);
        EXPECT_EQ(ies.halfAngles, plain.halfAngles);
        EXPECT_DOUBLE_EQ(ies.centreIntensity, plain.centreIntensity);

        hinbanData p;
        p.getIesLines() = c.lines;
        ASSERT_EQ(engine.parseIesText(p, TeHaikou::IesNames::FromText), 1) << engine.iesRefusal().toStdString();
        EXPECT_EQ(p.hinban, "LEN-1");
        EXPECT_EQ(p.lampCount, 2);
        EXPECT_DOUBLE_EQ(engine.getIntensityRow(0)[0], centre);

        // The export writes it as LM-63 spells it.
        p.lumens = 600;
        ASSERT_TRUE(haikou::rewriteIesLm63(p));
        const QStringList& out = p.getIesLines();
        ASSERT_GE(out.size(), 7);
        EXPECT_TRUE(out[6] == "TILT=NONE" || out[6] == "TILT=INCLUDE") << out[6].toStdString();
        EXPECT_TRUE(out.join(u'\n').contains(QStringLiteral("\n2 600 1 5 2 1 2 "))) << out.join(u'|').toStdString();
    }
}

TEST(IesLenient, ALampCountThatIsNoIntegerReadsAsOneLamp)
{
    // Both readers read the text as the same text with one lamp.
    const QString one = QStringLiteral("1 600 1 5 2 1 2 0.1 0.1 0");
    TeHaikou engine;
    iesData plain;
    const double centre = readPlain(engine, one, plain);
    for (const char* lamps : { "1.5", "2.5", "0.5" }) {
        SCOPED_TRACE(lamps);
        const QStringList lines = text(QStringLiteral("TILT=NONE"), QString::fromLatin1(lamps) + one.mid(1));
        iesData ies;
        ASSERT_EQ(ies.parseIesLines(lines), 1) << ies.refusal.toStdString();
        EXPECT_EQ(ies.lampCount, 1);
        EXPECT_DOUBLE_EQ(ies.centreIntensity, plain.centreIntensity);
        EXPECT_DOUBLE_EQ(ies.zonalFlux[5], plain.zonalFlux[5]);
        hinbanData p;
        p.getIesLines() = lines;
        ASSERT_EQ(engine.parseIesText(p, TeHaikou::IesNames::FromText), 1) << engine.iesRefusal().toStdString();
        EXPECT_EQ(p.lampCount, 1);
        EXPECT_DOUBLE_EQ(engine.getIntensityRow(0)[0], centre);
    }
}

TEST(IesLenient, UncertainTextsAreRefusedWithTheirReason)
{
    const struct {
        const char* what;
        QStringList lines;
        const char* reason;
    } cases[] = {
        { "no = after TILT", text(QStringLiteral("TILT NONE"), kHead), "「TILT=」で始まる行がありません" },
        { "a word joined to TILT", text(QStringLiteral("TILTED=NONE"), kHead), "「TILT=」で始まる行がありません" },
        { "tilt data in a file", text(QStringLiteral("tilt = lamp.tlt"), kHead),
            "別ファイルのチルトデータ（TILT=lamp.tlt）には対応していません" },
        { "vertical count with a fraction",
            text(QStringLiteral("TILT=NONE"), QStringLiteral("2 600 1 5.5 2 1 2 0.1 0.1 0")),
            "鉛直角の数「5.5」が整数ではありません" },
        { "horizontal count with a fraction",
            text(QStringLiteral("TILT=NONE"), QStringLiteral("2 600 1 5 2.5 1 2 0.1 0.1 0")),
            "水平角の数「2.5」が整数ではありません" },
        { "a count beyond any table",
            text(QStringLiteral("TILT=NONE"), QStringLiteral("2 600 1 99999999999.0 2 1 2 0.1 0.1 0")),
            "角度の数が正しくありません（鉛直角 99999999999.0、水平角 2）" },
        // Every number the counts ask for is there: no plane is no distribution.
        { "no horizontal angle",
            QStringList { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("TILT=NONE"),
                QStringLiteral("2 600 1 5 0 1 2 0.1 0.1 0"), QStringLiteral("1 1 18.5"),
                QStringLiteral("0 22.5 45 67.5 90") },
            "角度の数が正しくありません（鉛直角 5、水平角 0）" },
    };
    TeHaikou engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        iesData ies;
        EXPECT_EQ(ies.parseIesLines(c.lines), 0);
        EXPECT_EQ(ies.refusal, QString::fromUtf8(c.reason));
        hinbanData p;
        p.getIesLines() = c.lines;
        EXPECT_EQ(engine.parseIesText(p, TeHaikou::IesNames::FromText), 0);
        EXPECT_EQ(engine.iesRefusal(), QString::fromUtf8(c.reason));
    }
}

} // namespace
