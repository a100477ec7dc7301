// SPDX-License-Identifier: GPL-3.0-or-later
// The IES registry and the import of IES files.
#include "catalogue/veskData.h"

#include "core/iesData.h"
#include "platform/core/codepage.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

namespace {

// A small IES text: two lamps of 1500 lm, a 0.6 x 0.0125 x 0.1 m luminous
// area, three vertical angles in one plane.
QStringList iesLines(
    const QString& lumcat = QStringLiteral("IES-100"), const QString& sizes = QStringLiteral("0.6 0.0125 0.1"))
{
    // An empty lumcat leaves out the [LUMCAT] line, so tests can see what a record falls back to
    // without it.
    QStringList l { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[TEST] made for the tests") };
    if (!lumcat.isEmpty())
        l << QStringLiteral("[LUMCAT]") + lumcat;
    // The LM-63 numbers line reads 2 lamps, 1500 lm, multiplier 1, 5 vertical and 1 horizontal
    // angle, photometric type 1 (C) and units 2 (metres), then the three sizes. Next come ballast
    // factor, spare factor and 36.5 W. That makes 10 + 3 + 5 + 1 + 5 = 24 values.
    l << QStringLiteral("[LAMP]LED-W") << QStringLiteral("[LAMPCAT]白色LED") << QStringLiteral("TILT=NONE")
      << QStringLiteral("2 1500 1 5 1 1 2 ") + sizes << QStringLiteral("1 1 36.5")
      << QStringLiteral("0 22.5 45 67.5 90") << QStringLiteral("0") << QStringLiteral("600 520 300 80 0");
    return l;
}

// Each test starts with a fresh working directory, a fresh dialog recorder and an empty IES
// registry.
class IesRegistryTest : public ::testing::Test {
protected:
    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    TfmVeskData data;
};

// loadIesFile fills the record from the file but does not register it: iesName is the file name
// without extension, hinban comes from [LUMCAT], the Japanese and display lamp names from
// [LAMPCAT], and the English name from [LAMP].
TEST_F(IesRegistryTest, ImportFillsTheRecordWithoutRegistering)
{
    kvtest::writeLines(QStringLiteral("lamp_a.ies"), iesLines());
    hinbanData p;
    p.targetLux = 300;
    ASSERT_TRUE(data.loadIesFile(QStringLiteral("lamp_a.ies"), p));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(data.iesNames().isEmpty());
    EXPECT_EQ(p.iesName, QStringLiteral("lamp_a"));
    EXPECT_EQ(p.hinban, QStringLiteral("IES-100"));
    EXPECT_EQ(p.lampNameJp, QStringLiteral("白色LED"));
    EXPECT_EQ(p.lampName, QStringLiteral("白色LED"));
    EXPECT_EQ(p.lampNameEn, QStringLiteral("LED-W"));
    EXPECT_EQ(p.lampCount, 2);
    EXPECT_DOUBLE_EQ(p.lumens, 1500);
    EXPECT_DOUBLE_EQ(p.catalogueLumens, 1500);
    EXPECT_DOUBLE_EQ(p.inputWatts, 36.5);
    EXPECT_DOUBLE_EQ(p.lampFactor, 1.0);
    EXPECT_EQ(p.cdChartCode, QStringLiteral("CD2"));
    EXPECT_EQ(p.lxChartCode, QStringLiteral("A1"));
    // Metres are converted to whole millimetres: 0.0125 m gives 12, so the fraction is dropped.
    EXPECT_EQ(p.size, (std::array<int32_t, 3> { 600, 12, 100 }));
    EXPECT_EQ(p.iesLines, iesLines());
    // Fields that the file does not carry, such as targetLux, keep what the caller put there.
    EXPECT_EQ(p.targetLux, 300);
    // The photometry is what the IES reader derives from the same text.
    iesData ies;
    // The same lines go through the IES reader itself, so the photometry is compared with its
    // result rather than with fixed numbers.
    ASSERT_EQ(ies.parseIesLines(iesLines()), 1);
    EXPECT_EQ(p.halfAngles, ies.halfAngles);
    EXPECT_EQ(p.zonalFlux, ies.zonalFlux);
    EXPECT_DOUBLE_EQ(p.kiguKouritu, ies.kiguKouritu);
    EXPECT_GT(p.halfAngles[0], 0);
}

TEST_F(IesRegistryTest, UnreadableOrInvalidFilesAreRefused)
{
    QStringList broken = iesLines();
    // Dropping the five candela values leaves 19 of the 24 numbers, as the first expected reason
    // states.
    broken.removeLast(); // the values are missing
    kvtest::writeLines(QStringLiteral("broken.ies"), broken);
    kvtest::writeLines(QStringLiteral("text.ies"), { QStringLiteral("hello") });
    QStringList typeB = iesLines();
    // The sixth number turns from 1 to 2, changing the photometric type from C to B.
    typeB.replaceInStrings(QStringLiteral("2 1500 1 5 1 1 2 "), QStringLiteral("2 1500 1 5 1 2 2 "));
    kvtest::writeLines(QStringLiteral("typeb.ies"), typeB);
    // The planner is told why after the refusal itself.
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        { "broken.ies", "数値が足りません（24 個のはずが 19 個です）" },
        { "text.ies", "「TILT=」で始まる行がありません" },
        { "typeb.ies", "測光タイプ B には対応していません（タイプ C のみ読み込めます）" },
        { "none.ies", "ファイルを開けません" },
    };
    // none.ies is never written, so opening it fails. Every refusal returns false, shows one
    // message made of the fixed prefix and the reason, and leaves the record untouched.
    for (const auto& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        dialogs.messages.clear();
        hinbanData p;
        p.hinban = QStringLiteral("kept");
        EXPECT_FALSE(data.loadIesFile(path, p)) << c.path;
        EXPECT_EQ(dialogs.messages,
            QStringList { QStringLiteral("このファイルは読み込めません\r\n") + QString::fromUtf8(c.reason) })
            << c.path;
        EXPECT_EQ(p.hinban, QStringLiteral("kept"));
        EXPECT_TRUE(p.iesLines.isEmpty());
        EXPECT_TRUE(p.iesName.isEmpty());
    }
    EXPECT_TRUE(data.iesNames().isEmpty());
}

TEST_F(IesRegistryTest, ImportedNameThatIsTakenGetsAFreeSuffix)
{
    struct Case {
        QStringList registered;
        QString file;
        QString iesName;
    };
    const Case cases[] = {
        { { QStringLiteral("a") }, QStringLiteral("a.ies"), QStringLiteral("a[2]") },
        { { QStringLiteral("a"), QStringLiteral("a[2]") }, QStringLiteral("a.ies"), QStringLiteral("a[3]") },
        // Found ignoring case, counted with it.
        { { QStringLiteral("a") }, QStringLiteral("A.ies"), QStringLiteral("A[1]") },
        // The count lands on a name in use: the next free one.
        { { QStringLiteral("a"), QStringLiteral("a[3]") }, QStringLiteral("a.ies"), QStringLiteral("a[4]") },
        { { QStringLiteral("a"), QStringLiteral("a[1]") }, QStringLiteral("A.ies"), QStringLiteral("A[2]") },
    };
    for (const Case& c : cases) {
        data.clearIesList();
        for (const QString& name : c.registered)
            ASSERT_TRUE(data.addIesData(name, iesLines(name)));
        kvtest::writeLines(c.file, iesLines());
        dialogs.messages.clear();
        hinbanData p;
        // Importing a name that is already taken still succeeds but picks a suffix. With a and
        // a[3] registered, a.ies first reaches a[3], which is taken, so it gets a[4]. With a and
        // a[1] registered, A.ies first reaches A[1], which clashes with a[1] ignoring case, so it
        // gets A[2].
        ASSERT_TRUE(data.loadIesFile(c.file, p));
        EXPECT_EQ(p.iesName, c.iesName) << c.registered.join(u' ').toStdString();
        // hinban gets the same suffix as the name, so IES-100 becomes IES-100[2] for a[2].
        EXPECT_EQ(p.hinban, QStringLiteral("IES-100") + c.iesName.mid(1));
        // The suffixed name is only put into the record, not into the registry.
        EXPECT_LT(data.indexOfIes(p.iesName), 0);
        const QString base = c.file.left(1);
        // The notice names the file as the planner spelled it, not the registered spelling.
        EXPECT_EQ(dialogs.messages,
            QStringList { base + QStringLiteral(".iesは既に読み込まれています\r\n登録済iesリストから設定可能です。") });
    }
}

// Registration needs a line that isIesText accepts and a name not yet taken ignoring case; ONE is
// refused because one is registered.
TEST_F(IesRegistryTest, RegistrationNeedsIesTextAndAFreeName)
{
    EXPECT_TRUE(data.addIesData(QStringLiteral("one"), iesLines(QString())));
    EXPECT_FALSE(data.addIesData(QStringLiteral("ONE"), iesLines()));
    EXPECT_FALSE(
        data.addIesData(QStringLiteral("two"), { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral(" TILT NONE") }));
    EXPECT_FALSE(data.addIesData(QStringLiteral("three"), {}));
    // A text with a TILT line registers even when its numbers do not read.
    EXPECT_TRUE(data.addIesData(QStringLiteral("four"), { QStringLiteral("TILT=NONE"), QStringLiteral("x") }));
    // Names keep their registration order, and refused names leave no entry.
    EXPECT_EQ(data.iesNames(), (QStringList { QStringLiteral("one"), QStringLiteral("four") }));
    EXPECT_EQ(data.iesEntry(0).baseName, QStringLiteral("one"));
    EXPECT_EQ(data.iesEntry(0).hinban, QStringLiteral("one")); // no [LUMCAT]: the name
    EXPECT_EQ(data.iesEntry(0).lines, iesLines(QString()));
    // Clearing the registry frees the names again.
    data.clearIesList();
    EXPECT_TRUE(data.iesNames().isEmpty());
    EXPECT_TRUE(data.addIesData(QStringLiteral("one"), iesLines()));
}

TEST_F(IesRegistryTest, NamesAreFoundIgnoringCaseBeyondAscii)
{
    // Registered name, name looked up: found exactly when the two compare
    // equal ignoring case.
    const std::pair<const char*, const char*> cases[] = {
        { "Lamp-A", "lamp-a" },
        { "ＤＬ１０", "ｄｌ１０" }, // full-width letters
        { "Straße", "STRASSE" }, // no one-to-one folding: different names
        { "ΣΟΦΙΑ", "σοφια" },
        { "ǅ", "ǆ" }, // title case
        { "a", "a " },
    };
    for (const auto& [registered, asked] : cases) {
        data.clearIesList();
        const QString name = QString::fromUtf8(registered);
        const QString other = QString::fromUtf8(asked);
        // Fifty pads put the tested name at index 50, which both lookups must return.
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(data.addIesData(QStringLiteral("pad%1").arg(i), iesLines()));
        ASSERT_TRUE(data.addIesData(name, iesLines()));
        // The expected result comes from Qt's case-insensitive compare, so indexOfIes and
        // addIesData must agree with it, including that a trailing blank is not ignored.
        const bool same = name.compare(other, Qt::CaseInsensitive) == 0;
        EXPECT_EQ(data.indexOfIes(other), same ? 50 : -1) << registered << " / " << asked;
        EXPECT_EQ(data.indexOfIes(name), 50) << registered;
        // Registering the other spelling succeeds exactly when the lookup did not find it.
        EXPECT_EQ(data.addIesData(other, iesLines()), !same) << registered << " / " << asked;
    }
}

TEST(IesText, TiltLineAsTheReadersTakeIt)
{
    // The TILT line may be anywhere in the text; it must start with optional blanks, then TILT in
    // any case, then an equals sign with optional blanks around it.
    EXPECT_TRUE(TfmVeskData::isIesText({ QStringLiteral("a"), QStringLiteral("TILT=NONE") }));
    EXPECT_TRUE(TfmVeskData::isIesText({ QStringLiteral("TILT=INCLUDE") }));
    // Blanks, letter case and blanks around "=" as real files write them.
    EXPECT_TRUE(TfmVeskData::isIesText({ QStringLiteral(" TILT=NONE") }));
    EXPECT_TRUE(TfmVeskData::isIesText({ QStringLiteral("tilt=none") }));
    EXPECT_TRUE(TfmVeskData::isIesText({ QStringLiteral("TILT = NONE") }));
    EXPECT_FALSE(TfmVeskData::isIesText({ QStringLiteral("TILT NONE") }));
    EXPECT_FALSE(TfmVeskData::isIesText({ QStringLiteral("TILTED=NONE") }));
    EXPECT_FALSE(TfmVeskData::isIesText({ QStringLiteral("[MORE] TILT=NONE") }));
    EXPECT_FALSE(TfmVeskData::isIesText({}));
}

TEST_F(IesRegistryTest, SelectGetAndSetFromTheRegistry)
{
    // The entry is registered as Reg; every lookup below uses a different letter case.
    ASSERT_TRUE(data.addIesData(QStringLiteral("Reg"), iesLines()));

    hinbanData selected;
    // selectIes finds the entry ignoring case and copies the registered hinban and spelling into
    // the record, but not the IES lines, and shows nothing.
    data.selectIes(QStringLiteral("reg"), selected);
    EXPECT_EQ(selected.hinban, QStringLiteral("IES-100"));
    EXPECT_EQ(selected.iesName, QStringLiteral("Reg"));
    EXPECT_TRUE(selected.iesLines.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    hinbanData stored;
    stored.iesName = QStringLiteral("REG");
    stored.hinban = QStringLiteral("MY-1");
    stored.lampNameJp = QStringLiteral("私のランプ");
    stored.lumens = 1200;
    stored.lampCount = 3;
    stored.kiguType = 7;
    // setIesData keeps what the planner entered (hinban, lamp name, lumens, lamp count, fixture
    // type) and fills catalogue lumens, size and photometry from the registry entry; the lines
    // stay empty until getIesLines copies them.
    ASSERT_TRUE(data.setIesData(stored));
    EXPECT_EQ(stored.hinban, QStringLiteral("MY-1"));
    EXPECT_EQ(stored.lampNameJp, QStringLiteral("私のランプ"));
    EXPECT_DOUBLE_EQ(stored.lumens, 1200);
    EXPECT_EQ(stored.lampCount, 3);
    EXPECT_EQ(stored.kiguType, 7);
    EXPECT_DOUBLE_EQ(stored.catalogueLumens, 1500);
    EXPECT_EQ(stored.size, (std::array<int32_t, 3> { 600, 12, 100 }));
    EXPECT_EQ(stored.halfAngles, selected.halfAngles);
    EXPECT_EQ(stored.zonalFlux, selected.zonalFlux);
    EXPECT_TRUE(stored.iesLines.isEmpty());
    ASSERT_TRUE(data.getIesLines(stored));
    EXPECT_EQ(stored.iesLines, iesLines());
}

// For a name not in the registry, getIesLines and setIesData return false and selectIes shows its
// error message; none of them changes the record.
TEST_F(IesRegistryTest, UnregisteredNamesLeaveTheRecord)
{
    hinbanData p;
    p.hinban = QStringLiteral("kept");
    p.iesName = QStringLiteral("nobody");
    p.iesLines = QStringList { QStringLiteral("old") };
    EXPECT_FALSE(data.getIesLines(p));
    EXPECT_FALSE(data.setIesData(p));
    data.selectIes(QStringLiteral("nobody"), p);
    EXPECT_EQ(dialogs.messages, QStringList { QStringLiteral("err") });
    EXPECT_EQ(p.hinban, QStringLiteral("kept"));
    EXPECT_EQ(p.iesLines, QStringList { QStringLiteral("old") });
}

} // namespace
