// SPDX-License-Identifier: GPL-3.0-or-later
// Comma text, the code page and whole-file string lists.
#include "platform/core/codepage.h"
#include "platform/core/stringlist.h"
#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(CommaText, SplitsAsTheStringListDoes)
{
    // Each pair is the UTF-8 input and the fields splitCommaText must give: unquoted spaces, tabs
    // and CR LF separate fields like commas, and spaces around a field are dropped. A doubled
    // quote inside quotes is one quote, and an unclosed quote keeps the rest as the field. Empty
    // text gives no fields. "a," gives two fields but "a, " only one. Text after a closing quote
    // starts a new field, while a quote inside an unquoted field stays literal.
    const std::pair<const char*, QStringList> cases[] = {
        { "a,b,c", { "a", "b", "c" } },
        { "a,,b", { "a", "", "b" } },
        { "a,", { "a", "" } },
        { "a b", { "a", "b" } },
        { "  a , b  ", { "a", "b" } },
        { "\"a b\",c", { "a b", "c" } },
        { "\"a,b\",c", { "a,b", "c" } },
        { "\"say \"\"hi\"\"\"", { "say \"hi\"" } },
        { "1\t2", { "1", "2" } },
        { "", {} },
        { ",", { "", "" } },
        { "\"open", { "open" } },
        { "記号,①,㎡", { "記号", "①", "㎡" } },
        { "a, ,b", { "a", "", "b" } },
        { " , a", { "", "a" } },
        { "a, ", { "a" } },
        { "\"a\"b", { "a", "b" } },
        { "a\"b\"", { "a\"b\"" } },
        { "\"2014 3\" 5", { "2014 3", "5" } },
        { "1,\"\",2", { "1", "", "2" } },
        { "x\ty\r\nz", { "x", "y", "z" } },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(kv::splitCommaText(QString::fromUtf8(text)), expected) << text;
}

TEST(CommaText, JoinQuotesWhatWouldSplitAndRoundTrips)
{
    // Each field needs different handling: a space or a comma forces quotes, a quote is doubled
    // inside quotes, and an empty field in the middle is just nothing between two commas.
    const QStringList fields { "a", "b c", "d,e", "", "q\"x" };
    const QString joined = kv::joinCommaText(fields);
    EXPECT_EQ(joined, QStringLiteral("a,\"b c\",\"d,e\",,\"q\"\"x\""));
    EXPECT_EQ(kv::splitCommaText(joined), fields);
    // A lone empty field must be quoted, because empty text splits back to no fields at all (see
    // the "" case above), so an unquoted join would lose it.
    EXPECT_EQ(kv::joinCommaText(QStringList { "" }), QStringLiteral("\"\""));
}

// Splits in a child process that is stopped after two seconds, so a split
// that never ends fails the test instead of hanging the suite; the split is
// repeated here only when the child finished.
std::optional<QStringList> splitWithin(const QString& text)
{
    // The current test's result records a part for each reported failure, so counting parts before
    // and after EXPECT_EXIT shows whether the child failed.
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int parts = result->total_part_count();
    // The child arms alarm(2). SIGALRM's default action kills it by a signal, which
    // ExitedWithCode(0) rejects, so a split that runs past two seconds fails here. The child exits
    // 0 only when the split gave fewer than 64 fields, which all cases below do. The empty pattern
    // accepts any stderr.
    EXPECT_EXIT(
        {
            alarm(2);
            const QStringList fields = kv::splitCommaText(text);
            std::exit(fields.size() < 64 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "split of " << text.size() << " characters did not finish";
    // The part count changed, so the child failed or was killed. Returning nullopt lets the
    // caller's ASSERT stop before the same split is run in this process.
    if (result->total_part_count() != parts)
        return std::nullopt;
    // Only the child's exit code comes back, not its fields, so the split is done again here for
    // the caller to compare.
    return kv::splitCommaText(text);
}

TEST(CommaText, AnyCharacterIsSplitAndTheNulCharacterIsFieldText)
{
    const QChar nul(u'\0');
    // NUL, U+FFFF, a lone high surrogate U+D800 and DEL are all plain field text. For example, "a
    // " + NUL NUL gives "a" and a two-NUL field, because the space separates but NUL does not. An
    // unclosed quote before a NUL keeps the NUL as the field.
    const std::pair<QString, QStringList> cases[] = {
        { QString(nul), { QString(nul) } },
        { QStringLiteral("1,a") + nul + QStringLiteral("b,2"), { "1", QStringLiteral("a") + nul + "b", "2" } },
        { QStringLiteral("1,") + nul + QStringLiteral(",2"), { "1", QString(nul), "2" } },
        { QStringLiteral("a ") + nul + nul, { "a", QString(2, nul) } },
        { QStringLiteral("\"x") + nul + QStringLiteral("\",y"), { QStringLiteral("x") + nul, "y" } },
        { QStringLiteral("\"") + nul, { QString(nul) } },
        { QString(QChar(0xFFFF)) + QChar(0xD800) + QChar(0x7F),
            { QString(QChar(0xFFFF)) + QChar(0xD800) + QChar(0x7F) } },
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<QStringList> fields = splitWithin(text);
        // Inputs are printed as UTF-8 hex because NUL and the other code units here would not show
        // as text.
        ASSERT_TRUE(fields.has_value()) << text.toUtf8().toHex().constData();
        EXPECT_EQ(*fields, expected) << text.toUtf8().toHex().constData();
        // A field holding the character is quoted and reads back the same.
        EXPECT_EQ(kv::splitCommaText(kv::joinCommaText(expected)), expected);
    }
}

TEST(LineFields, MissingOrBadFieldsTakeTheFallback)
{
    // A plain split on commas gives "12", "2.5", "x", "" and "1.0" at indexes 0 to 4. Index 5 and
    // -1 lie outside the list.
    const QStringList f = QString(QStringLiteral("12,2.5,x,,1.0")).split(u',');
    EXPECT_EQ(kv::intField(f, 0, -1), 12);
    EXPECT_EQ(kv::intField(f, 2, -1), -1); // not a number
    EXPECT_EQ(kv::intField(f, 3, -1), -1); // empty
    EXPECT_EQ(kv::intField(f, 4, -1), -1); // integers refuse "1.0"
    EXPECT_EQ(kv::intField(f, 5, -1), -1); // past the end
    EXPECT_EQ(kv::intField(f, -1, -1), -1);
    EXPECT_DOUBLE_EQ(kv::realField(f, 1, 0), 2.5);
    // realField accepts "1.0" where intField refused it.
    EXPECT_DOUBLE_EQ(kv::realField(f, 4, 0), 1.0);
    EXPECT_DOUBLE_EQ(kv::realField(f, 2, 7), 7);
    EXPECT_DOUBLE_EQ(kv::realField(f, 9, 7), 7);
}

// A line has its fields when its commas reach them, wherever they stand:
// among the first characters, far along a long line or in its last few.
TEST(LineFields, HasFieldsCountsTheCommasUpToTheOnesItNeeds)
{
    // line(commas, spacing, lead) is lead x's followed by that many runs of spacing x's and a
    // comma. For example, line(37, 1, 0) is 74 characters with 37 commas, which is enough for 38
    // fields. line(8, 7, 0) is 64 characters with its last comma at index 63, and a lead of 1
    // moves that comma to 64.
    const auto line = [](int commas, int spacing, int lead) {
        QString s(lead, u'x');
        for (int i = 0; i < commas; ++i)
            s += QString(spacing, u'x') + u',';
        return s;
    };
    struct Case {
        const char* what;
        QString text;
        int fields;
        bool has;
    };
    // n commas give n + 1 fields. Empty text holds one field but not two, and a count of zero is
    // met by any text. 200 commas give 201 fields.
    const Case cases[] = {
        { "one field of nothing", QString(), 1, true },
        { "two fields of nothing", QString(), 2, false },
        { "a comma", QStringLiteral("a,b"), 2, true },
        { "too few", QStringLiteral("a,b"), 3, false },
        { "a zero count", QStringLiteral("a"), 0, true },
        { "short fields, exactly", line(37, 1, 0), 38, true },
        { "short fields, one short", line(36, 1, 0), 38, false },
        { "long fields, exactly", line(37, 9, 5), 38, true },
        { "long fields, one short", line(36, 9, 5), 38, false },
        { "the last comma at the end of a block", line(8, 7, 0), 9, true },
        { "the last comma just past a block", line(8, 7, 1), 9, true },
        { "one short of a block's commas", line(7, 7, 1), 9, false },
        { "commas only", QString(200, u','), 201, true },
        { "commas only, one short", QString(200, u','), 202, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv::hasFields(c.text, c.fields), c.has) << c.what;
}

// CR LF, CR and LF end a line wherever they stand in a long text: near
// its start, far along and in its last few characters.
TEST(CodePage, LinesEndAtEveryLineEndWhereverItStands)
{
    const char16_t* const ends[] = { u"\r\n", u"\r", u"\n" };
    for (const char16_t* end : ends) {
        QStringList lines;
        QString text;
        // Lines of length 0 to 40 each repeat one letter, cycling a to z. The text therefore
        // starts with a line end (the empty first line) and puts ends near its start, far along
        // and at its close.
        for (int length = 0; length <= 40; ++length) {
            lines << QString(length, QChar(u'a' + length % 26));
            text += lines.last() + QString::fromUtf16(end);
        }
        // The trace shows the line end in hex (0d0a, 0d or 0a), so a failure names which one
        // broke.
        SCOPED_TRACE(QString::fromUtf16(end).toLatin1().toHex().toStdString());
        EXPECT_EQ(kv::splitLines(text), lines);
        // Without the last line end the last line is still whole.
        text.chop(QString::fromUtf16(end).size());
        EXPECT_EQ(kv::splitLines(text), lines);
    }
    // Mixed: a CR before a CR LF ends an empty line.
    EXPECT_EQ(kv::splitLines(QString(20, u'x') + QStringLiteral("\r\r\n") + QString(9, u'y')),
        (QStringList { QString(20, u'x'), QString(), QString(9, u'y') }));
}

TEST(CodePage, Cp932RoundTripKeepsTheWindowsMappings)
{
    const QString text = QString::fromUtf8("記号～①㎡－\\");
    QString lost;
    // encodeCp932 reports each character it could not encode through the optional out-string,
    // which stays empty here.
    const QByteArray bytes = kv::encodeCp932(text, &lost);
    EXPECT_TRUE(lost.isEmpty());
    // ～ is 81 60 and － is 81 7C in CP932; the backslash stays 5C.
    EXPECT_TRUE(bytes.contains(QByteArray("\x81\x60", 2)));
    EXPECT_TRUE(bytes.contains(QByteArray("\x81\x7C", 2)));
    EXPECT_TRUE(bytes.endsWith('\\'));
    EXPECT_EQ(kv::decodeCp932(bytes), text);
    // 81 7C decodes to U+FF0D, the full-width hyphen-minus, so the mapping holds both ways.
    EXPECT_EQ(kv::decodeCp932(QByteArray("\x81\x7C", 2)), QString(QChar(0xFF0D)));
}

TEST(CodePage, Cp932BytesAreExact)
{
    // 記 8B 4C, 号 8D 86, ～ 81 60, ① 87 40, ㎡ 87 75, － 81 7C, \ 5C.
    const QByteArray bytes("\x8B\x4C\x8D\x86\x81\x60\x87\x40\x87\x75\x81\x7C\x5C", 13);
    const QString text = QString::fromUtf8("記号～①㎡－\\");
    // Without the out-string, encodeCp932 still returns the bytes.
    EXPECT_EQ(kv::encodeCp932(text), bytes);
    EXPECT_EQ(kv::decodeCp932(bytes), text);
    // The characters other code pages put at those bytes.
    EXPECT_EQ(kv::decodeCp932(QByteArray("\x81\x60", 2)), QString(QChar(0xFF5E)));
    EXPECT_EQ(kv::decodeCp932(QByteArray("\x5C", 1)), QString(QChar(0x5C)));
    // Half-width katakana are single bytes.
    EXPECT_EQ(kv::encodeCp932(QString::fromUtf8("ﾀｲﾌﾟ")), QByteArray("\xC0\xB2\xCC\xDF", 4));
}

TEST(CodePage, BrokenBytesAndLongTexts)
{
    // A lead byte without its trail byte, and a pair CP932 leaves undefined.
    EXPECT_EQ(kv::decodeCp932(QByteArray("a\x81", 2)), QStringLiteral("a") + QChar(0xFFFD));
    // The undefined pair 85 40 gives one U+FFFD and leaves 40 unconsumed, so it reads as "@"
    // before "z".
    EXPECT_EQ(kv::decodeCp932(QByteArray("\x85\x40z", 3)), QString(QChar(0xFFFD)) + QStringLiteral("@z"));
    // A lone surrogate cannot be kept.
    QString lost;
    // The lone surrogate is written as "?" and reported in lost.
    EXPECT_EQ(kv::encodeCp932(QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"), &lost), QByteArray("x?y"));
    EXPECT_EQ(lost, QString(QChar(0xD800)));
    // Texts longer than one conversion buffer, with unkept characters throughout.
    QString text;
    QString unkept;
    // Each repeat of "記ﾀa" is 2 + 1 + 1 = 4 bytes. A "€" is added at i = 0, 700, 1400, 2100 and
    // 2800, five times in all, and each becomes one "?". The total is 3000 × 4 + 5 = 12005 bytes.
    for (int i = 0; i < 3000; ++i) {
        text += QString::fromUtf8("記ﾀa");
        if (i % 700 == 0) {
            text += QString::fromUtf8("€");
            unkept += QString::fromUtf8("€");
        }
    }
    const QByteArray bytes = kv::encodeCp932(text, &lost);
    // lost still held U+D800 from the call above, so equality shows each call starts lost afresh.
    // The unkept characters come back in order, once per occurrence.
    EXPECT_EQ(lost, unkept);
    EXPECT_EQ(bytes.size(), 3000 * 4 + unkept.size());
    QString expected = text;
    // Decoding gives the text back with each "€" as "?".
    expected.replace(QString::fromUtf8("€"), QStringLiteral("?"));
    EXPECT_EQ(kv::decodeCp932(bytes), expected);
}

TEST(CodePage, ATextDecodedInPiecesIsTheTextDecodedWhole)
{
    // Every way of cutting the bytes into pieces gives the same text: the
    // readers decode a file as its bytes come.
    const QByteArray cp932 = kv::encodeCp932(QStringLiteral("照明\\器具－～\r\nabc 光源\n"));
    // The input has a BOM, plus é (2 bytes) and 𝄞 (4 bytes, two QChars), so cuts fall inside
    // multibyte sequences and inside the BOM.
    const QByteArray utf8 = "\xEF\xBB\xBF" + QStringLiteral("照明 é\r\n𝄞x").toUtf8();
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    // The UTF-16 inputs are built by hand from the code units, each after its own byte-order mark.
    for (const QChar c : QStringLiteral("照明\r\nA")) {
        le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    }
    const QByteArray broken = QByteArray("a\x81") + cp932 + "\xFF\x82";
    // be + "\x30" ends with half a code unit, "\xEF\xBB" is a cut-off UTF-8 BOM, and the empty
    // input must stay empty.
    for (const QByteArray& bytes : { cp932, utf8, le, be + "\x30", broken, QByteArray("\xEF\xBB"), QByteArray() }) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString whole = kv::decodeText(bytes);
        // Piece sizes 1 to 5 put boundaries inside every double-byte character, every multibyte
        // sequence and every BOM. A fresh decoder is made per size so no state carries over.
        for (qsizetype size = 1; size <= 5; ++size) {
            SCOPED_TRACE(size);
            kv::TextDecoder decoder;
            QString text;
            for (qsizetype at = 0; at < bytes.size(); at += size)
                decoder.feed(bytes.constData() + at, std::min(size, bytes.size() - at), text);
            // finish emits whatever the decoder still holds back, such as the odd trailing byte or
            // the partial BOM.
            decoder.finish(text);
            EXPECT_EQ(text, whole);
        }
    }
}

TEST(CodePage, CharactersCp932CannotHoldAreReported)
{
    QString lost;
    const QByteArray bytes = kv::encodeCp932(QString::fromUtf8("a😀b€"), &lost);
    // 😀 is two QChars yet becomes a single "?", so the four bytes are "a?b?". Both unkept
    // characters are reported in order.
    EXPECT_EQ(bytes, QByteArray("a?b?"));
    EXPECT_EQ(lost, QString::fromUtf8("😀€"));
}

TEST(TextFile, ReadsBomsAndEveryLineEnd)
{
    kvtest::WorkDir work;
    const QString expected = QString::fromUtf8("記号");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // This is UTF-16 LE with a BOM, and its last line "b" has no line end.
    QByteArray utf16 { "\xFF\xFE", 2 };
    for (QChar c : QString::fromUtf8("記号\r\nb")) {
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    const QByteArray sjis = kv::encodeCp932(expected);
    // Whatever the line end or BOM, and whether or not the last line is terminated, every case
    // must read as the same two lines.
    const Case cases[] = {
        { "crlf", sjis + "\r\nb\r\n" },
        { "cr", sjis + "\rb\r" },
        { "lf", sjis + "\nb" },
        { "utf8", QByteArray("\xEF\xBB\xBF") + expected.toUtf8() + "\nb\n" },
        { "utf16", utf16 },
    };
    for (const auto& c : cases) {
        const QString path = work.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(kvtest::writeBytes(path, c.bytes));
        QStringList lines;
        ASSERT_TRUE(kv::loadLines(path, lines)) << c.name;
        EXPECT_EQ(lines, (QStringList { expected, "b" })) << c.name;
    }
    // lines is filled in advance to show that a failed load leaves it empty.
    QStringList lines { "x" };
    EXPECT_FALSE(kv::loadLines(work.file("missing"), lines));
    EXPECT_TRUE(lines.isEmpty());
}

TEST(TextFile, MixedLineEndsBigEndianBomAndEmptyLines)
{
    kvtest::WorkDir work;
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList expected;
    };
    // The bytes are a BOM, "a", CR, LF, U+8A18 and CR, which read as two lines.
    const QByteArray utf16be("\xFE\xFF\x00\x61\x00\x0D\x00\x0A\x8A\x18\x00\x0D", 12);
    const Case cases[] = {
        // A CR LF is one line end, a CR followed by CR two.
        { "mixed", QByteArray("a\r\nb\rc\nd"), { "a", "b", "c", "d" } },
        { "empties", QByteArray("a\r\n\r\nb\r\r\n"), { "a", "", "b", "" } },
        { "lfcr", QByteArray("a\n\rb"), { "a", "", "b" } },
        { "utf16be", utf16be, { "a", QString(QChar(0x8A18)) } },
        { "bomonly", QByteArray("\xEF\xBB\xBF"), {} },
        { "empty", QByteArray(), {} },
    };
    for (const auto& c : cases) {
        const QString path = work.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(kvtest::writeBytes(path, c.bytes));
        // The list starts with a stale entry to show that loading replaces its contents rather
        // than appending.
        QStringList lines { "stale" };
        ASSERT_TRUE(kv::loadLines(path, lines)) << c.name;
        EXPECT_EQ(lines, c.expected) << c.name;
    }
}

TEST(TextFile, SavedLinesReadBackAndUnkeptCharactersAreNamed)
{
    kvtest::WorkDir work;
    const QString path = work.file("round.csv");
    // The quoted text is written as it stands. The empty last line survives because every line is
    // followed by CR LF (see the next test).
    const QStringList lines { QString::fromUtf8("記号～①㎡－\\"), QStringLiteral("\"a,b\",c"), QString() };
    const auto saved = kv::saveLines(path, lines);
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(saved.lost.isEmpty());
    QStringList back;
    ASSERT_TRUE(kv::loadLines(path, back));
    EXPECT_EQ(back, lines);

    // Saving over the same path replaces the file. "€" is written as "?" and named in lost.
    const auto lossy = kv::saveLines(path, { QString::fromUtf8("a€b") });
    ASSERT_TRUE(lossy.ok);
    EXPECT_EQ(lossy.lost, QString::fromUtf8("€"));
    EXPECT_EQ(kvtest::readBytes(path), QByteArray("a?b\r\n"));
}

TEST(TextFile, WritesCp932WithCrLfAfterEveryLine)
{
    kvtest::WorkDir work;
    const QString path = work.file("out.csv");
    const auto result = kv::saveLines(path, { QString::fromUtf8("記号"), "", "x" });
    ASSERT_TRUE(result.ok);
    // Each line is followed by CR LF, including the empty one and the last.
    EXPECT_EQ(kvtest::readBytes(path), kv::encodeCp932(QString::fromUtf8("記号")) + "\r\n\r\nx\r\n");
}

TEST(TextFile, FailedSaveKeepsTheOldFile)
{
    // The target's folder is a file: nothing can be written below it, for
    // any user (folder permissions would not stop root, as CI runs).
    kvtest::WorkDir work;
    const QString old = work.file("doc.kvsd");
    ASSERT_TRUE(kvtest::writeBytes(old, "old\r\n"));
    // The target lies under a path that is a regular file, so its folder cannot exist.
    const auto result = kv::saveLines(old + "/doc.kvsd", { "new" });
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(QString::fromUtf8("ファイルに保存できませんでした")))
        << result.message.toStdString();
    EXPECT_EQ(kvtest::readBytes(old), QByteArray("old\r\n"));
    // Hidden is included so that a dot-named temporary file left behind would also be counted.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(TextFile, SaveWhoseTemporaryFileCannotBeMadeKeepsTheOldFile)
{
    // Every file the process may open is open: the temporary file cannot be
    // made, for every user.
    kvtest::WorkDir work;
    const QString path = work.file("plan.kvsd");
    ASSERT_TRUE(kvtest::writeBytes(path, "old\r\n"));
    // The result is declared outside the block so it outlives the limit change.
    kv::SaveResult result;
    {
        // open returns the lowest free descriptor. After it is closed, setting the soft
        // RLIMIT_NOFILE to that number leaves no number below the limit free. For example, if 0 to
        // 5 are in use, the limit is 6 and no new file can open.
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(lowestFree, 0);
        ::close(lowestFree);
        rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
        rlimit none = old;
        none.rlim_cur = rlim_t(lowestFree);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
        result = kv::saveLines(path, { "new" });
        // The limit is restored straight after the save so the checks and later tests can open
        // files again.
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(QString::fromUtf8("ファイルに保存できませんでした")));
    EXPECT_EQ(kvtest::readBytes(path), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(TextFile, ASaveBeyondItsLimitIsRefusedBeforeAnythingIsWritten)
{
    // "abc" and "照明" take 3 + 2 and 4 + 2 bytes in CP932.
    const QStringList lines { QStringLiteral("abc"), QStringLiteral("照明") };
    struct Case {
        qint64 limit;
        bool saved;
    };
    // "abc\r\n" is 5 bytes and "照明\r\n" is 6, so the output is 11. A limit of 11 passes and is
    // inclusive, while 10 and 4 are refused.
    const Case cases[] = { { 11, true }, { 10, false }, { 4, false }, { kv::kNoSaveLimit, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        kvtest::WorkDir work;
        const QString path = work.file("list.csv");
        ASSERT_TRUE(kvtest::writeBytes(path, "old\r\n"));
        const kv::SaveResult result = kv::saveLines(path, lines, c.limit);
        EXPECT_EQ(result.ok, c.saved) << result.message.toStdString();
        // A refused save leaves the old 5-byte file.
        EXPECT_EQ(kvtest::readBytes(path).size(), c.saved ? 11 : 5);
        EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "list.csv" });
        if (!c.saved) {
            // The limit is shown in whole megabytes, rounded down: 10 bytes shows as 0MB. The
            // message ends with CR LF and the bare file name.
            EXPECT_EQ(result.message,
                QStringLiteral("ファイルに保存できませんでした（ファイルが大きすぎます。0MBまでです）\r\nlist.csv"));
        }
    }
}

TEST(TextFile, SaveOverAFolderFailsAndSaysSo)
{
    kvtest::WorkDir work;
    ASSERT_TRUE(QDir(work.path()).mkdir("taken"));
    const auto result = kv::saveLines(work.file("taken"), { "new" });
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.isEmpty());
    // The folder must still be there afterwards.
    EXPECT_TRUE(QFileInfo(work.file("taken")).isDir());
    // No temporary file is left behind.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files).size(), 0);
}

TEST(StringList, FindsLinesIgnoringCase)
{
    const QStringList lines { "ENTITIES", "Section", "eof" };
    // The match is on whole lines ignoring case, and -1 is returned when no line matches.
    EXPECT_EQ(kv::indexOfLine(lines, "section"), 1);
    EXPECT_EQ(kv::indexOfLine(lines, "EOF"), 2);
    EXPECT_EQ(kv::indexOfLine(lines, "none"), -1);
}

} // namespace

namespace {

TEST(TextFile, ReadsAtMostTheLimitWhateverTheFileSaidItsSizeWas)
{
    kvtest::WorkDir work;
    const QString path = work.file("limit.csv");
    ASSERT_TRUE(kvtest::writeBytes(path, QByteArray("12345678\r\n")));
    QStringList lines;
    // The 10-byte file is read at limit 10, since the limit is inclusive. At 9 it is refused, and
    // lines is emptied.
    EXPECT_EQ(kv::loadLines(path, lines, 10), kv::ReadStatus::Ok);
    EXPECT_EQ(lines, QStringList { QStringLiteral("12345678") });
    EXPECT_EQ(kv::loadLines(path, lines, 9), kv::ReadStatus::TooLarge);
    EXPECT_TRUE(lines.isEmpty());

    // A file that says it is empty and then gives more, as one that grows
    // while it is read: the read stops past the limit and refuses the file.
    const QString growing = QStringLiteral("/proc/self/maps");
    QFileInfo info(growing);
    ASSERT_TRUE(info.isFile());
    ASSERT_EQ(info.size(), 0);
    EXPECT_EQ(kv::loadLines(growing, lines, 16), kv::ReadStatus::TooLarge);
    EXPECT_TRUE(lines.isEmpty());
    // At 16 MiB the same file is read in full.
    EXPECT_EQ(kv::loadLines(growing, lines, 1 << 24), kv::ReadStatus::Ok);
    EXPECT_FALSE(lines.isEmpty());

    EXPECT_EQ(kv::loadLines(work.file("missing"), lines, 10), kv::ReadStatus::CannotOpen);
    // A folder fails to open just as a missing file does.
    EXPECT_EQ(kv::loadLines(work.path(), lines, 10), kv::ReadStatus::CannotOpen);
    // 64 × 1024 × 1024 bytes shows as 64MB. Only the file name follows the CR LF.
    EXPECT_EQ(kv::readFailureMessage(work.file("big.kvsd"), kv::ReadStatus::TooLarge, 64LL * 1024 * 1024),
        QStringLiteral("ファイルを開けませんでした（ファイルが大きすぎます。64MBまでです）\r\nbig.kvsd"));
}

} // namespace
