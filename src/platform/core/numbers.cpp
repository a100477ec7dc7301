// SPDX-License-Identifier: GPL-3.0-or-later
// One number formatter for the whole program.
#include "platform/core/numbers.h"

#include <QByteArray>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kv {
namespace {

bool isBlank(QChar c)
{
    // Every code unit up to U+0020 counts as blank here, including U+0000 and the other control
    // characters.
    return c.unicode() <= 0x20;
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The parsed form of a mask: the literal text kept before and after the digit section, and the
// placeholder counts that decide how many digits formatFloat must show and may show.
struct Mask {
    QString prefix;
    QString suffix;
    int minInt = 0; // '0' placeholders before the point
    int minDec = 0; // '0' placeholders after the point
    int maxDec = 0; // all placeholders after the point
    bool grouping = false; // ',' among the integer placeholders
};

Mask parseMask(const QString& mask)
{
    Mask m;
    // The digit section runs from the first to the last placeholder; a
    // decimal point right after it belongs to it too ("0." is a plain "0").
    qsizetype first = -1;
    qsizetype last = -1;
    // Holds the quote character of an open literal run, or null outside one, so placeholders
    // inside quotes do not start or end the digit section.
    QChar quote;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (first < 0)
                first = i;
            last = i;
        } else if (c == u'.' && first < 0) {
            // ".##": the point starts the section.
            first = i;
        }
    }
    // Drops the quote characters and keeps the text they enclose; a quote that is never closed
    // keeps the rest of the text as literal.
    auto literal = [](const QString& s) {
        QString out;
        QChar q;
        for (QChar c : s) {
            if (!q.isNull()) {
                if (c == q)
                    q = QChar();
                else
                    out += c;
            } else if (c == u'"' || c == u'\'') {
                q = c;
            } else {
                out += c;
            }
        }
        return out;
    };
    // With no placeholder, the whole mask becomes the prefix and every count stays zero, so the
    // number still follows it, rounded to an integer.
    if (first < 0) {
        m.prefix = literal(mask);
        return m;
    }
    m.prefix = literal(mask.left(first));
    m.suffix = literal(mask.mid(last + 1));
    bool afterPoint = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = mask[i];
        if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            if (!afterPoint)
                m.grouping = true;
        } else if (c == u'0') {
            // A '0' after the point makes every decimal before it required too, so "0.#0" gives
            // minDec 2 and maxDec 2.
            if (afterPoint) {
                ++m.maxDec;
                m.minDec = m.maxDec;
            } else {
                ++m.minInt;
            }
        } else if (c == u'#') {
            // A '#' before the point adds nothing: integer digits beyond minInt are always
            // written.
            if (afterPoint)
                ++m.maxDec;
        }
    }
    return m;
}

// Decimal digits of |value| rounded to 15 significant digits, then to
// `decimals` places with halves away from zero. Returns the integer digits
// ("" for zero) and the fraction digits (exactly `decimals` long).
void roundDecimal(double value, int decimals, QByteArray& intDigits, QByteArray& fracDigits)
{
    char buf[64];
    // The "%.14e" format gives one digit, a point and 14 digits, which is 15 significant digits
    // rounded by snprintf; fabs leaves the sign to the caller.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.dddddddddddddde[+-]xx
    QByteArray mant;
    mant.append(buf[0]);
    // Skips the point at buf[1]; the exponent's sign sits at buf[17] after the 'e', and atoi reads
    // it with the digits.
    mant.append(buf + 2, 14);
    const int exp10 = std::atoi(buf + 17);
    // digits = mant, value = 0.mant * 10^(exp10 + 1)
    int pointPos = exp10 + 1; // digits before the decimal point
    QByteArray digits = mant;
    if (pointPos < 0) {
        digits.prepend(QByteArray(-pointPos, '0'));
        pointPos = 0;
    }
    // Pads with zeros so that digits[keep], the first digit dropped, exists even for values with
    // more than 15 integer digits.
    if (digits.size() < pointPos + decimals + 1)
        digits.append(QByteArray(pointPos + decimals + 1 - digits.size(), '0'));
    // Round at position pointPos + decimals.
    const int keep = pointPos + decimals;
    // Example: 0.0456 with 2 decimals has mantissa "456…" and exp10 -2, so one '0' is prepended
    // and pointPos becomes 0; digits[2] is '5', so "04" rounds up to "05".
    const bool up = digits[keep] >= '5';
    digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            digits[i] = static_cast<char>(digits[i] + 1);
        } else {
            // Handles a carry past the first digit: 9.96 to one decimal turns "99" into "100", and
            // pointPos grows to 2.
            digits.prepend('1');
            ++pointPos;
        }
    }
    intDigits = digits.left(pointPos);
    fracDigits = digits.mid(pointPos);
    // Strip leading zeros of the integer part.
    int lead = 0;
    // A value below one leaves intDigits empty rather than "0"; formatFloat adds zeros only as
    // minInt asks.
    while (lead < intDigits.size() && intDigits[lead] == '0')
        ++lead;
    intDigits.remove(0, lead);
}

} // namespace

QString formatFloat(const QString& mask, double value)
{
    const Mask m = parseMask(mask);
    // Infinity and NaN skip the digit rules and keep QString::number's text between the prefix and
    // the suffix.
    if (!std::isfinite(value))
        return m.prefix + QString::number(value) + m.suffix;

    QByteArray intDigits;
    QByteArray fracDigits;
    roundDecimal(value, m.maxDec, intDigits, fracDigits);
    // Drop optional trailing decimals.
    qsizetype frac = fracDigits.size();
    // Trailing zeros beyond minDec are dropped: "0.0#" with 1.5 rounds to fraction "50", which
    // becomes "5".
    while (frac > m.minDec && fracDigits[frac - 1] == '0')
        --frac;
    fracDigits.truncate(frac);

    // Decided before padding, so a value whose digits all round to zero, such as -0.004 with
    // "0.##", loses its minus sign.
    const bool zero = intDigits.isEmpty() && fracDigits.count('0') == fracDigits.size();
    // With minInt 0, as in "#.#", a value below one has no integer digit, so 0.5 gives ".5".
    if (intDigits.size() < m.minInt)
        intDigits.prepend(QByteArray(m.minInt - intDigits.size(), '0'));

    QString number;
    if (m.grouping && intDigits.size() > 3) {
        const qsizetype n = intDigits.size();
        for (qsizetype i = 0; i < n; ++i) {
            // A comma goes before each digit that has a multiple of three digits after it:
            // "1234567" (n is 7) gets commas before i 1 and i 4.
            if (i > 0 && (n - i) % 3 == 0)
                number += u',';
            number += QChar(intDigits[i]);
        }
    } else {
        number = QString::fromLatin1(intDigits);
    }
    if (!fracDigits.isEmpty())
        number += u'.' + QString::fromLatin1(fracDigits);

    // The sign goes before the prefix, so "W:0.##" with -1.5 gives "-W:1.5".
    const QString sign = (value < 0 && !zero) ? QStringLiteral("-") : QString();
    return sign + m.prefix + number + m.suffix;
}

QString formatReal(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    // Here the sign stays in the buffer, and snprintf does the rounding to 15 significant digits.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    // Mantissa digits without trailing zeros, and the decimal exponent.
    QByteArray s(buf);
    const qsizetype e = s.indexOf('e');
    const int exp10 = std::atoi(s.constData() + e + 1);
    QByteArray mant = s.left(e);
    const bool negative = mant.startsWith('-');
    if (negative)
        mant.remove(0, 1);
    mant.remove(1, 1); // the point
    while (mant.size() > 1 && mant.endsWith('0'))
        mant.chop(1);

    QByteArray out;
    // Exponent form is used from 1E15 up and below 1E-5: 1e-6 gives "1E-6", and 1.234e23 gives
    // "1.234E23".
    if (exp10 >= 15 || exp10 < -5) {
        out = mant.left(1);
        if (mant.size() > 1)
            out += '.' + mant.mid(1);
        out += 'E' + QByteArray::number(exp10);
    } else if (exp10 < 0) {
        // Example: 0.00125 has exp10 -3, so two zeros follow "0." and then "125".
        out = "0." + QByteArray(-exp10 - 1, '0') + mant;
    } else {
        // A whole number gets zeros after its mantissa, so 1000 (mantissa "1", exp10 3) gives
        // "1000"; otherwise the point goes after the first exp10 + 1 digits.
        if (mant.size() <= exp10 + 1) {
            out = mant + QByteArray(exp10 + 1 - mant.size(), '0');
        } else {
            out = mant.left(exp10 + 1) + '.' + mant.mid(exp10 + 1);
        }
    }
    if (negative)
        out.prepend('-');
    return QString::fromLatin1(out);
}

bool tryParseInt(QStringView text, int& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only spaces are skipped, and only before the sign; a trailing blank, or a blank after the
    // sign, makes the parse fail.
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= n)
        return false;
    long long v = 0;
    for (; i < n; ++i) {
        if (!isAsciiDigit(text[i]))
            return false;
        v = v * 10 + (text[i].unicode() - u'0');
        // Stops as soon as the value passes 2^31, so a long string of digits cannot overflow v;
        // the range check below still refuses +2147483648.
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return false;
    value = static_cast<int>(v);
    return true;
}

bool tryParseReal(QStringView text, double& value)
{
    // Here every code unit up to U+0020 is trimmed from both ends, unlike tryParseInt, which skips
    // only leading spaces.
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    const qsizetype n = text.size();
    if (n == 0)
        return false;
    // Digits, one point, an optional exponent; nothing else (no "inf", no ",").
    qsizetype i = 0;
    if (text[i] == u'+' || text[i] == u'-')
        ++i;
    bool digits = false;
    while (i < n && isAsciiDigit(text[i])) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text[i])) {
            ++i;
            digits = true;
        }
    }
    // There must be at least one digit before or after the point: "." and "-" fail, while "5." and
    // ".5" pass.
    if (!digits)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        bool expDigits = false;
        while (i < n && isAsciiDigit(text[i])) {
            ++i;
            expDigits = true;
        }
        if (!expDigits)
            return false;
    }
    if (i != n)
        return false;
    double v = 0;
    char buf[64];
    // A short text is copied one byte per character, which the checks above limit to ASCII; a
    // leading '+' is skipped because from_chars does not accept one.
    if (n < static_cast<qsizetype>(sizeof buf)) {
        qsizetype start = text[0] == u'+' ? 1 : 0;
        qsizetype len = 0;
        for (qsizetype k = start; k < n; ++k)
            buf[len++] = static_cast<char>(text[k].unicode());
        const auto res = std::from_chars(buf, buf + len, v);
        // A value out of range sets an error code, so "1e999" fails here.
        if (res.ec != std::errc() || res.ptr != buf + len)
            return false;
    } else {
        bool ok = false;
        v = QLocale::c().toDouble(text, &ok);
        if (!ok)
            return false;
    }
    // Overflow to infinity is refused on both paths, so a value that is written is always finite.
    if (!std::isfinite(v))
        return false;
    value = v;
    return true;
}

int parseIntDef(QStringView text, int fallback)
{
    int v = 0;
    return tryParseInt(text, v) ? v : fallback;
}

double parseRealDef(QStringView text, double fallback)
{
    double v = 0;
    return tryParseReal(text, v) ? v : fallback;
}

int32_t truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Out-of-range values are clamped before the cast, because converting such a double to int32
    // is undefined behaviour; NaN compares false to both limits, which is why it is checked first.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t roundToInt(double value)
{
    // std::round rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    if (std::isnan(value))
        return 0;
    // std::round: adding 0.5 first would round 0.49999999999999994 up.
    return truncToInt(std::round(value));
}

} // namespace kv
