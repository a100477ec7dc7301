// SPDX-License-Identifier: GPL-3.0-or-later
// The text and maths helpers: replacing, base names, full-width digits,
// angles, interpolation, dates and the splitting of names over two lines.
#include "core/tau2012.h"

#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(Tau2012, ReplaceAll)
{
    struct Case {
        const char *text, *oldPattern, *newPattern, *expected;
    };
    const Case cases[] = {
        { "abcabc", "b", "X", "aXcaXc" },
        { "aaa", "aa", "b", "ba" }, // non-overlapping, left to right
        { "ABC", "b", "x", "ABC" }, // case-sensitive
        { "abc", "", "X", "abc" }, // an empty pattern matches nothing
        { "", "", "", "" },
        { "a/s/b/s/c", "/s/", " ", "a b c" },
        { "xyz", "xyz", "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TfmTau2012::replaceAll(
                      QString::fromUtf8(c.text), QString::fromUtf8(c.oldPattern), QString::fromUtf8(c.newPattern)),
            QString::fromUtf8(c.expected))
            << c.text << " / " << c.oldPattern;
    }
}

TEST(Tau2012, GetBaseName)
{
    // The name after the last slash or backslash is kept, with its extension removed; the
    // extension runs from the name's last dot, so "a.b.c" gives "a.b".
    const std::pair<const char*, const char*> cases[] = {
        { "a.ies", "a" },
        { "C:\\data\\ies\\a.ies", "a" },
        { "data/ies/a.ies", "a" },
        { "a.ies_b.ies", "a_b" }, // the extension text goes wherever it occurs
        { "folder\\noext", "noext" }, // no extension: the name whole
        { "dir.d/noext", "noext" }, // a dot in a folder is no extension
        { "a.b.c", "a.b" },
        { ".ies", "" },
        { "", "" },
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(TfmTau2012::getBaseName(QString::fromUtf8(path)), QString::fromUtf8(expected)) << path;
}

TEST(Tau2012, ToHalfWidthDigits)
{
    // Only full-width digits, the full-width full stop and the full-width hyphen-minus become
    // ASCII; everything else passes through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "１２．５", "12.5" },
        { "－３", "-3" },
        { "１２３４５６７８９０．－", "1234567890.-" },
        { "abc 12.5 -3", "abc 12.5 -3" }, // ASCII unchanged
        { "１，２　３", "1，2　3" }, // full-width comma and blank stay
        { "−３", "−3" }, // U+2212 is not the code page's minus
        { "", "" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TfmTau2012::toHalfWidthDigits(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

TEST(Tau2012, DegreesAndRadians)
{
    // 3.141592653589793 is the double nearest π, so the conversions are held to within
    // EXPECT_DOUBLE_EQ's four units in the last place.
    EXPECT_DOUBLE_EQ(TfmTau2012::degToRad(180), 3.141592653589793);
    EXPECT_DOUBLE_EQ(TfmTau2012::degToRad(90), 3.141592653589793 / 2);
    EXPECT_DOUBLE_EQ(TfmTau2012::radToDeg(3.141592653589793), 180);
    EXPECT_DOUBLE_EQ(TfmTau2012::radToDeg(TfmTau2012::degToRad(57.5)), 57.5);
    // Zero converts to exactly zero, not merely to something near it.
    EXPECT_EQ(TfmTau2012::degToRad(0), 0);
}

TEST(Tau2012, InterpolateLagrangeReproducesEveryPoint)
{
    // Five uneven points; with n = 5, each abscissa must give back its own ordinate exactly, as
    // EXPECT_EQ demands.
    const std::vector<double> xs { 0, 1, 2.5, 4, 7 };
    const std::vector<double> ys { 1, 3, 2, 5, -1 };
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_EQ(TfmTau2012::interpolateLagrange(xs, ys, 5, xs[i]), ys[i]) << i;

    // On a straight line the extended points stay on it, so does the value.
    const std::vector<double> lx { 10, 20, 30 };
    // On y = 0.2x − 1, x = 25 gives 4 inside the points and x = 35 gives 6 beyond them; with n = 2
    // only (0, 1) and (1, 3) count, the line y = 2x + 1, so 0.5 gives 2.
    const std::vector<double> ly { 1, 3, 5 };
    EXPECT_NEAR(TfmTau2012::interpolateLagrange(lx, ly, 3, 25), 4, 1e-12);
    EXPECT_NEAR(TfmTau2012::interpolateLagrange(lx, ly, 3, 35), 6, 1e-12);
    // Only the first n points count.
    EXPECT_NEAR(TfmTau2012::interpolateLagrange(xs, ys, 2, 0.5), 2, 1e-12);
}

TEST(Tau2012, InterpolateLagrangeDegenerateInput)
{
    // Each case gives the points, the count n, the abscissa asked for and the value expected.
    struct Case {
        const char* what;
        std::vector<double> xs, ys;
        int n;
        double x, expected;
    };
    // Traced: n is cut to the shorter array, so (1, 3) and (2, 5) at 1.5 give 4, and the single
    // point (1, 3) gives 3; an n of 0 or less gives 0, and so do coinciding abscissae.
    const Case cases[] = {
        { "no point", {}, {}, 0, 1.5, 0 },
        { "negative count", { 1, 2 }, { 3, 4 }, -3, 1.5, 0 },
        { "one point: its ordinate", { 2 }, { 7 }, 1, 5, 7 },
        { "count beyond the arrays", { 1, 2 }, { 3, 5 }, 10, 1.5, 4 },
        { "count beyond the ordinates", { 1, 2, 3 }, { 3 }, 3, 1.5, 3 },
        { "duplicate abscissae", { 1, 1, 2 }, { 3, 4, 5 }, 3, 1.5, 0 },
        { "extension meets a point", { 0, 1, -1 }, { 1, 2, 3 }, 3, 0.5, 0 },
        { "all equal", { 2, 2 }, { 1, 9 }, 2, 2, 0 },
    };
    for (const auto& c : cases) {
        const double v = TfmTau2012::interpolateLagrange(c.xs, c.ys, c.n, c.x);
        // Finiteness is checked on its own, so an infinite or NaN result is named as such before
        // the value is compared.
        EXPECT_TRUE(std::isfinite(v)) << c.what;
        EXPECT_NEAR(v, c.expected, 1e-12) << c.what;
    }
}

TEST(Tau2012, FormatTodayIsYearMonthDay)
{
    // The date is read before and after the call, so a run across midnight still matches one of
    // the two.
    const QDate before = QDate::currentDate();
    const QString text = TfmTau2012::formatToday();
    const QDate after = QDate::currentDate();
    // The date has a four-digit year and a month and day padded to two digits, separated by
    // slashes.
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}$")).match(text).hasMatch())
        << text.toStdString();
    const QStringList parts = text.split(u'/');
    const QDate shown(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    EXPECT_TRUE(shown == before || shown == after) << text.toStdString();
}

TEST(Tau2012, FormatJapaneseDate)
{
    // Exactly three fields, split at slashes or blanks, become year, month and day without leading
    // zeros; any other number of fields leaves the text as it was.
    const std::pair<const char*, const char*> cases[] = {
        { "2014/3/5", "2014年3月5日" },
        { "2014/03/05", "2014年3月5日" },
        { "2026/12/12", "2026年12月12日" },
        { "2014/0/0", "2014年月日" }, // a zero month or day shows only its unit
        { "a/b/c", "0年月日" }, // fields that are not numbers count as 0
        { "2014/3", "2014/3" }, // two fields: unchanged
        { "2014/3/5 10:00", "2014/3/5 10:00" }, // a blank splits too: four fields
        { "2014/3/5/1", "2014/3/5/1" },
        { "", "" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TfmTau2012::formatJapaneseDate(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

TEST(Tau2012, SplitNameLines)
{
    // n is the length a line may take, code is the value splitNameLines returns, and line1 and
    // line2 are the lines expected.
    struct Case {
        const char* what;
        int n;
        const char* text;
        int code;
        const char *line1, *line2;
    };
    // When the text fits in n, or n is negative, line1 stays empty and the whole text goes to
    // line2; a cut at a blank drops that blank, while before "(" it stays on line1, as "RA-123 "
    // shows.
    const Case cases[] = {
        { "fits", 30, "FL40SS", 0, "", "FL40SS" },
        { "RA without (", 5, "RA-123", 8, "", "RA-123" },
        { "RA broken before (", 5, "RA-123 (W) x2", 8, "RA-123 ", "(W) x2" },
        { "type word at the very end", 15, "ABCDEFGHIJKLMNOPﾀｲﾌﾟ", 0, "", "ABCDEFGHIJKLMNOPﾀｲﾌﾟ" },
        { "type word and blank at the end: trimmed", 15, "ABCDEFGHIJKLMNOPﾀｲﾌﾟ ", 0, "", "ABCDEFGHIJKLMNOPﾀｲﾌﾟ" },
        { "type word within n", 20, "ｻﾝﾌﾟﾙﾀｲﾌﾟABCDEFGHIJKL", 0, "ｻﾝﾌﾟﾙﾀｲﾌﾟ", "ABCDEFGHIJKL" },
        { "type word within n + 5", 10, "ABCDEFGHIJKﾀｲﾌﾟXYZ", 1, "ABCDEFGHIJKﾀｲﾌﾟ", "XYZ" },
        { "break at a blank, trimmed", 10, "ABCDEFG HIJKLMN", 0, "ABCDEFG", "HIJKLMN" },
        { ") wins over a blank", 12, "AB(C) DEFGHIJ", 0, "AB(C)", "DEFGHIJ" },
        { "40 characters cut at 20", 15, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", 9, "ABCDEFGHIJKLMNOPQRS",
            "TUVWXYZabcdefghijklmn" },
        { "voiced mark moves the cut", 15, "ABCDEFGHIJKLMNOPQRSﾞUVWXYZabcdefghijklmn", 9, "ABCDEFGHIJKLMNOPQRSﾞ",
            "UVWXYZabcdefghijklmn" },
        { "half within n: cut at n", 15, "ABCDEFGHIJKLMNOPQRST", 1, "ABCDEFGHIJKLMN", "OPQRST" },
        { "blanks count three", 12, "A B C D E F", 1, "A B C D E F", "" },
        { "empty text, no length", 0, "", 1, "", "" },
        { "negative length", -5, "ABC", 9, "", "ABC" },
    };
    for (const auto& c : cases) {
        // Both lines start as "old", so every case shows that the call overwrites each line, even
        // with an empty one.
        TfmTau2012::NameLines lines { QStringLiteral("old"), QStringLiteral("old") };
        EXPECT_EQ(TfmTau2012::splitNameLines(c.n, QString::fromUtf8(c.text), lines), c.code) << c.what;
        EXPECT_EQ(lines.line1, QString::fromUtf8(c.line1)) << c.what;
        EXPECT_EQ(lines.line2, QString::fromUtf8(c.line2)) << c.what;
    }
}

TEST(Tau2012, SplitNameLinesOnTheInstance)
{
    // Called through an instance, the function gives the same result as the static calls.
    TfmTau2012 service;
    TfmTau2012::NameLines lines;
    EXPECT_EQ(service.splitNameLines(30, QStringLiteral("FHF32"), lines), 0);
    EXPECT_EQ(lines.line2, QStringLiteral("FHF32"));
}

} // namespace
