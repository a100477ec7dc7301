// SPDX-License-Identifier: GPL-3.0-or-later
// Small text and number helpers every part of the programs calls.
#include "core/tau2012.h"

#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"

#include <QDate>
#include <QtMath>
#include <QStringList>

#include <algorithm>
#include <vector>

TfmTau2012* fmTau2012 = nullptr;

namespace {

// Sub-string by 1-based position and count; positions outside the text give
// an empty text, as the sheet's name cutting expects.
QString copyText(const QString& text, qsizetype position, qsizetype count)
{
    // Positions below 1 count as 1, so copyText("abc", 0, 2) gives "ab"; a count past the end is
    // clipped by mid.
    if (position < 1)
        position = 1;
    if (count <= 0 || position > text.size())
        return {};
    return text.mid(position - 1, count);
}

// Trims blanks and control characters (everything up to U+0020) at both ends.
QString trimControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code unit up to U+0020 counts, so tabs, CR and LF go too: "\t a \r\n" gives "a".
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString TfmTau2012::replaceAll(const QString& text, const QString& oldPattern, const QString& newPattern)
{
    // Qt would put the new text between every two characters for an empty pattern.
    return oldPattern.isEmpty() ? text : QString(text).replace(oldPattern, newPattern, Qt::CaseSensitive);
}

QString TfmTau2012::getBaseName(const QString& path)
{
    qsizetype cut = -1;
    // The scan goes back to the last '/', '\\' or ':', so "C:lamp.ies" leaves "lamp.ies"; with no
    // separator the whole path is kept.
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u'/' || c == u'\\' || c == u':') {
            cut = i;
            break;
        }
    }
    const QString fileName = path.mid(cut + 1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // The extension keeps its dot. A name without a dot gives an empty extension, which replaceAll
    // leaves untouched, while ".ies" alone comes back empty.
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    return replaceAll(fileName, extension, QString());
}

QString TfmTau2012::toHalfWidthDigits(const QString& text)
{
    static const char16_t pairs[][2] = {
        { u'１', u'1' },
        { u'２', u'2' },
        { u'３', u'3' },
        { u'４', u'4' },
        { u'５', u'5' },
        { u'６', u'6' },
        { u'７', u'7' },
        { u'８', u'8' },
        { u'９', u'9' },
        { u'０', u'0' },
        { u'．', u'.' },
        { u'－', u'-' },
    };
    QString result = text;
    for (const auto& pair : pairs)
        result.replace(QChar(pair[0]), QChar(pair[1]));
    return result;
}

double TfmTau2012::degToRad(double degrees)
{
    return qDegreesToRadians(degrees);
}

double TfmTau2012::radToDeg(double radians)
{
    return qRadiansToDegrees(radians);
}

double TfmTau2012::interpolateLagrange(std::span<const double> xs, std::span<const double> ys, int n, double x)
{
    // A negative n counts as 0, and an n beyond either array is cut to the shorter one.
    const qsizetype count = std::min<qsizetype>({ static_cast<qsizetype>(std::max(n, 0)),
        static_cast<qsizetype>(xs.size()), static_cast<qsizetype>(ys.size()) });
    if (count <= 0)
        return 0;
    if (count == 1)
        return ys[0];

    // Each end extended by one linearly extrapolated point.
    std::vector<double> ex;
    std::vector<double> ey;
    ex.reserve(count + 2);
    ey.reserve(count + 2);
    // For example, xs 1, 2, 4 with ys 10, 20, 40 gain (0, 0) in front and (6, 60) at the back.
    ex.push_back(2 * xs[0] - xs[1]);
    ey.push_back(2 * ys[0] - ys[1]);
    for (qsizetype i = 0; i < count; ++i) {
        ex.push_back(xs[i]);
        ey.push_back(ys[i]);
    }
    ex.push_back(2 * xs[count - 1] - xs[count - 2]);
    ey.push_back(2 * ys[count - 1] - ys[count - 2]);

    const std::size_t total = ex.size();
    // The check runs on the extended set: xs 1, 2, 1.5 extend to 0 and 1, and that 1 repeats
    // xs[0], so the result is 0.
    for (std::size_t i = 0; i < total; ++i) {
        for (std::size_t j = i + 1; j < total; ++j) {
            if (ex[i] == ex[j])
                return 0; // no polynomial through two ordinates at one abscissa
        }
    }

    double sum = 0;
    // This sums each ordinate times its Lagrange basis. For xs 1, 2 and ys 10, 20, the four points
    // 0..3 lie on a line, so x = 1.5 gives 15.
    for (std::size_t i = 0; i < total; ++i) {
        double term = ey[i];
        for (std::size_t j = 0; j < total; ++j) {
            if (j != i)
                term *= (x - ex[j]) / (ex[i] - ex[j]);
        }
        sum += term;
    }
    return sum;
}

QString TfmTau2012::formatToday()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

QString TfmTau2012::formatJapaneseDate(const QString& text)
{
    // Slashes become commas so the comma splitter can cut the fields; "2014/3" gives two fields
    // and comes back unchanged.
    const QStringList fields = kv::splitCommaText(replaceAll(text, QStringLiteral("/"), QStringLiteral(",")));
    if (fields.size() != 3)
        return text;
    const int year = kv::parseIntDef(fields.at(0), 0);
    const int month = kv::parseIntDef(fields.at(1), 0);
    const int day = kv::parseIntDef(fields.at(2), 0);
    return kv::formatFloat(QStringLiteral("0年"), year) + kv::formatFloat(QStringLiteral("##月"), month)
        + kv::formatFloat(QStringLiteral("##日"), day);
}

int TfmTau2012::splitNameLines(int maxLength, const QString& text, NameLines& lines)
{
    // Each space becomes the three-character marker so it can match as a type word, but this also
    // lengthens the measured text: "A B" gives a work length of 5.
    const QString blankMark = QStringLiteral("/s/");
    lines.line1.clear();
    lines.line2 = text;

    const QString work = replaceAll(text, QStringLiteral(" "), blankMark);
    const qsizetype workLength = work.size();
    if (workLength < maxLength)
        return 0;

    if (work.startsWith(QStringLiteral("RA"))) {
        const qsizetype paren = text.indexOf(u'(') + 1; // 1-based, 0 when absent
        lines.line1 = copyText(text, 1, paren - 1);
        lines.line2 = paren > 0 ? copyText(text, paren, text.size()) : text;
        return 8;
    }

    static const QString typeWords[] = {
        QStringLiteral("ﾀﾞｲｸﾛﾊﾛｹﾞﾝ"),
        QStringLiteral("ﾀｲﾌﾟ"),
        QStringLiteral(")"),
        QStringLiteral("/s/"),
        QStringLiteral("ﾓｼﾞｭｰﾙ"),
        QStringLiteral("ﾕﾆｯﾄ"),
    };
    // There are two passes, the stricter limit first; within a pass the words are tried in listed
    // order, and the first one that fits wins at its first occurrence.
    const qsizetype limits[] = { maxLength, static_cast<qsizetype>(maxLength) + 5 };
    for (const qsizetype limit : limits) {
        for (const QString& word : typeWords) {
            const qsizetype found = work.indexOf(word) + 1; // 1-based, 0 when absent
            // found is the 1-based start of the word, and both it and the rest counted from it
            // must stay below the limit; e.g. maxLength 10, length 14, found 6 passes because 6 <
            // 10 and 8 < 10.
            if (found > 0 && found < limit && workLength - found < limit) {
                const qsizetype end = found + word.size() - 1;
                QString first = copyText(work, 1, end);
                QString second = copyText(work, end + 1, workLength);
                first = trimControls(replaceAll(first, blankMark, QStringLiteral(" ")));
                second = trimControls(replaceAll(second, blankMark, QStringLiteral(" ")));
                if (second.isEmpty()) {
                    lines.line1.clear();
                    lines.line2 = trimControls(text);
                    return 0;
                }
                lines.line1 = first;
                lines.line2 = second;
                return limit == maxLength ? 0 : 1;
            }
        }
    }

    // No type word: cut near the middle, never before a character that must
    // not begin a line.
    static const QString noLineStart = QStringLiteral("ｯｬｭｮｧｨｩｪｫﾟﾞ-)");
    const qsizetype half = text.size() / 2;
    qsizetype cut = std::max<qsizetype>(half, maxLength);
    if (cut >= 1 && cut <= text.size() && noLineStart.contains(text.at(cut - 1)))
        ++cut;
    lines.line1 = copyText(text, 1, cut - 1);
    lines.line2 = copyText(text, cut, text.size());
    return half > maxLength ? 9 : 1;
}
