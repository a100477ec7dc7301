// SPDX-License-Identifier: GPL-3.0-or-later
// Small text and number helpers every part of the programs calls.
#pragma once

#include <QString>

#include <span>

/**
 * The hidden helper service `fmTau2012`. It holds no state: every operation
 * works on its arguments alone, so they are static members that may be
 * called on the class or on the instance.
 */
class TfmTau2012 {
public:
    /** The two print lines of a name split by splitNameLines. */
    struct NameLines {
        QString line1;
        QString line2;
    };

    TfmTau2012() = default;

    /**
     * Returns @p text with every non-overlapping occurrence of @p oldPattern,
     * scanning left to right, replaced by @p newPattern (case-sensitive). An
     * empty pattern matches nothing: the text comes back unchanged.
     */
    static QString replaceAll(const QString& text, const QString& oldPattern, const QString& newPattern);

    /**
     * Returns the file name of @p path without folder (either separator) and
     * without its extension; every occurrence of the extension text in the
     * name is removed ("a.ies_b.ies" gives "a_b").
     */
    static QString getBaseName(const QString& path);

    /** Turns the full-width digits, full stop (U+FF0E) and minus (U+FF0D) into ASCII. */
    static QString toHalfWidthDigits(const QString& text);

    /** Converts degrees to radians (qDegreesToRadians). */
    static double degToRad(double degrees);
    /** Converts radians to degrees (qRadiansToDegrees). */
    static double radToDeg(double radians);

    /**
     * Interpolates at @p x through the first @p n points (@p xs, @p ys), each
     * end extended by one linearly extrapolated point, by the Lagrange
     * polynomial through all n + 2 points. n is limited to the shorter array.
     * With no point it returns 0, with one point that point's ordinate; when
     * two abscissae of the extended set coincide, no polynomial exists and it
     * returns 0.
     */
    static double interpolateLagrange(std::span<const double> xs, std::span<const double> ys, int n, double x);

    /** Returns today's local date as "yyyy/mm/dd" (year, month, day; e.g. "2026/12/12"). */
    static QString formatToday();

    /**
     * Returns a date text "year/month/day" in Japanese form ("2014/3/5" gives
     * "2014年3月5日"); a text that does not split into exactly three fields is
     * returned unchanged. A field that is not a number counts as 0.
     */
    static QString formatJapaneseDate(const QString& text);

    /**
     * Splits a product, lamp or entry name @p text over two print lines of
     * about @p maxLength characters, preferring a break after a known type
     * word, and returns the layout code: 0 one line (line 1 empty) or broken
     * after a type word within the length, 1 broken after a type word within
     * the length + 5 or near the middle, 8 a name beginning "RA" broken before
     * its "(", 9 broken near the middle of a long name.
     */
    static int splitNameLines(int maxLength, const QString& text, NameLines& lines);
};

/** The program's one helper service, created at start-up (nullptr before). */
extern TfmTau2012* fmTau2012;
