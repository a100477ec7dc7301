// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces shared by the photometric engine and the IES file reader.
#include "core/photometry.h"

#include "platform/core/fileSave.h"

#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace haikou {

namespace {

bool isBlank(QChar c)
{
    // Every UTF-16 code unit at or below U+0020 counts as blank, so tabs, CR and LF are dropped
    // together with spaces.
    return c.unicode() <= 0x20;
}

// π as the angle searches use it: six decimals.
constexpr double kSearchPi = 3.141592;

} // namespace

QString trimBlanks(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    // When neither end has a blank, the input itself is returned rather than a sub-string of it.
    if (b == 0 && e == text.size())
        return text;
    return text.mid(b, e - b);
}

QString fileNamePart(const QString& path)
{
    // lastIndexOf gives -1 when a separator is absent, so the maximum is negative only when none
    // of the three occurs; "C:\lamps\a.ies" and "C:a.ies" both give "a.ies".
    const qsizetype cut = std::max({ path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'), path.lastIndexOf(u':') });
    return cut < 0 ? path : path.mid(cut + 1);
}

bool isTiltLine(const QString& line, QString* value)
{
    const QString text = trimBlanks(line);
    // Text after the four letters must begin with blanks or "=", so "TILTX=NONE" is not a TILT
    // line.
    if (!text.startsWith(u"TILT", Qt::CaseInsensitive))
        return false;
    qsizetype i = 4;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i >= text.size() || text[i] != u'=')
        return false;
    if (value)
        *value = trimBlanks(text.mid(i + 1));
    return true;
}

bool tryParseCount(QStringView token, int& value)
{
    if (kv::tryParseInt(token, value))
        return true;
    double real = 0;
    // The real is accepted only when finite, whole and no larger in size than INT_MAX: "37.0"
    // gives 37 and "37.5" is refused, and on refusal value keeps what it held.
    if (!kv::tryParseReal(token, real) || !std::isfinite(real) || real != std::trunc(real)
        || std::abs(real) > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(real);
    return true;
}

void IesTokens::split(const QStringList& lines, qsizetype first)
{
    // All three members are cleared first because the views in tokens_ point into joined_ or
    // list_, and a second split would otherwise leave views into replaced text.
    joined_.clear();
    list_.clear();
    tokens_.clear();
    qsizetype total = 0;
    for (qsizetype i = std::max<qsizetype>(first, 0); i < lines.size(); ++i)
        total += lines[i].size() + 1;
    joined_.reserve(total);
    for (qsizetype i = std::max<qsizetype>(first, 0); i < lines.size(); ++i) {
        joined_ += lines[i];
        joined_ += u' ';
    }
    // The quoted path turns only spaces into commas before handing the text to kv::splitCommaText,
    // and then drops the empty fields that runs of separators leave.
    if (joined_.contains(u'"')) {
        // Quotes group in the string list's comma text: take the slow road
        // that treats them exactly so.
        QString text = trimBlanks(joined_);
        text.replace(u' ', u',');
        list_ = kv::splitCommaText(text);
        list_.removeAll(QString());
        tokens_.reserve(static_cast<size_t>(list_.size()));
        for (const QString& t : std::as_const(list_))
            tokens_.emplace_back(t);
        return;
    }
    // One token per four characters is only a first reservation; the vector still grows past it.
    tokens_.reserve(static_cast<size_t>(total / 4));
    const QChar* p = joined_.constData();
    const QChar* end = p + joined_.size();
    // Blanks and commas both separate, and empty runs make no token: "1 , 2,,3" gives "1", "2" and
    // "3".
    while (p < end) {
        while (p < end && (isBlank(*p) || *p == u','))
            ++p;
        const QChar* start = p;
        while (p < end && !isBlank(*p) && *p != u',')
            ++p;
        if (p > start)
            tokens_.emplace_back(start, p - start);
    }
}

namespace {

// The letter LM-63 gives the photometric type numbers 1, 2 and 3.
QString photometricTypeName(QStringView token)
{
    if (token == u"1")
        return QStringLiteral("C");
    if (token == u"2")
        return QStringLiteral("B");
    if (token == u"3")
        return QStringLiteral("A");
    return token.toString();
}

} // namespace

QString readIesHead(const QStringList& lines, qsizetype tiltLine, IesTokens& tokens, IesBlock& block)
{
    // The offset is reset before any early return, so index() on a refused block counts from the
    // first token.
    block.tiltTokens = 0;
    if (tiltLine < 0 || tiltLine >= lines.size())
        return QStringLiteral("「TILT=」で始まる行がありません");
    QString tilt;
    if (!isTiltLine(lines[tiltLine], &tilt))
        return QStringLiteral("「TILT=」で始まる行がありません");
    tokens.split(lines, tiltLine + 1);
    if (tilt.compare(u"INCLUDE", Qt::CaseInsensitive) == 0) {
        // Lamp-to-luminaire geometry, the number of pairs, the angles and the
        // factors: the luminaire is computed in its normal position, so the
        // factors are not applied.
        int pairs = -1;
        // Token 0 is the lamp-to-luminaire geometry and token 1 the pair count, followed by that
        // many angles and that many factors; three pairs give 8 tilt tokens, so photometric token
        // 1 sits at index 8. The 2LL keeps a huge pair count from overflowing int.
        if (tokens.size() < 2 || !tryParseCount(tokens.at(1), pairs) || pairs < 0 || 2 + 2LL * pairs > tokens.size())
            return QStringLiteral("TILT=INCLUDE のチルトデータが正しくありません");
        block.tiltTokens = 2 + 2 * static_cast<qsizetype>(pairs);
    } else if (tilt.compare(u"NONE", Qt::CaseInsensitive) != 0) {
        return QStringLiteral("別ファイルのチルトデータ（TILT=%1）には対応していません").arg(tilt);
    }
    const qsizetype have = tokens.size() - block.tiltTokens;
    // Ten tokens are the fewest needed for the reads below, which go up to token 10; token 13 is
    // read only when it exists.
    if (have < 10)
        return QStringLiteral("数値が足りません（%1 個しかありません）").arg(QString::number(have));
    // Counts may be written as reals with a zero fraction ("37.0"); an angle
    // count with a fraction has no certain meaning and refuses the text.
    const auto count = [&](int n, int fallback, int& out) {
        const QStringView token = tokens.at(block.index(n));
        double real = 0;
        if (tryParseCount(token, out))
            return true;
        out = fallback;
        if (!kv::tryParseReal(token, real))
            return true;
        // A whole number beyond any count: the range checks refuse it.
        out = -1;
        // A token that is no number keeps the fallback and passes; a whole real beyond int gives
        // -1 and passes, to be refused later by a range check; a real with a fraction, such as
        // "37.5", returns false.
        return real == std::trunc(real);
    };
    // A lamp count with a fraction is no integer: one lamp, as for any
    // other lamp count that is not one.
    if (!count(1, 1, block.lamps))
        block.lamps = 1;
    block.lumens = kv::parseRealDef(tokens.at(block.index(2)), 0);
    block.multiplier = kv::parseRealDef(tokens.at(block.index(3)), 0);
    if (!count(4, 0, block.nV))
        return QStringLiteral("鉛直角の数「%1」が整数ではありません").arg(tokens.at(block.index(4)).toString());
    if (!count(5, 0, block.nH))
        return QStringLiteral("水平角の数「%1」が整数ではありません").arg(tokens.at(block.index(5)).toString());
    for (int i = 0; i < 3; ++i)
        block.sizes[i] = kv::parseRealDef(tokens.at(block.index(8 + i)), 0);
    // Tokens 6 and 7 are not read here; token 6, the photometric type, is checked in
    // readIesAngles.
    block.inputWatts = have >= 13 ? kv::parseRealDef(tokens.at(block.index(13)), 0) : 0;
    return {};
}

QString readIesAngles(const IesTokens& tokens, IesBlock& block)
{
    const qsizetype have = tokens.size() - block.tiltTokens;
    // Token 6 exists, since readIesHead has already required ten tokens after any tilt data; this
    // assumes it returned an empty text for the same tokens and block.
    const QStringView type = tokens.at(block.index(6));
    double typeNumber = 0;
    // The type is read as a real, so "1.0" is taken as type C, while "2" is refused and named "B".
    if (!kv::tryParseReal(type, typeNumber) || typeNumber != 1)
        return QStringLiteral("測光タイプ %1 には対応していません（タイプ C のみ読み込めます）")
            .arg(photometricTypeName(type));
    const long long nV = block.nV;
    const long long nH = block.nH;
    if (nV < 0 || nH < 1 || nV > kMaxVerticalAngles || nH > kMaxHorizontalAngles)
        return QStringLiteral("角度の数が正しくありません（鉛直角 %1、水平角 %2）")
            .arg(tokens.at(block.index(4)).toString(), tokens.at(block.index(5)).toString());
    // The 13 head tokens, the angles of both kinds and one value per angle pair: 37 vertical
    // angles in one plane need 37 + 1 + 37 + 13 = 88 tokens.
    const qsizetype need = nV + nH + nV * nH + 13;
    if (have < need)
        return QStringLiteral("数値が足りません（%1 個のはずが %2 個です）")
            .arg(QString::number(need), QString::number(have));
    // Words after the last value (such as "END") end the text; more numbers
    // mean the counts do not describe it.
    for (qsizetype t = block.tiltTokens + need; t < tokens.size(); ++t) {
        double extra = 0;
        if (kv::tryParseReal(tokens.at(t), extra))
            return QStringLiteral("数値が多すぎます（%1 個のはずが %2 個です）")
                .arg(QString::number(need), QString::number(have));
    }
    if (block.lamps < 1)
        return QStringLiteral("ランプ数が正しくありません（%1）").arg(tokens.at(block.index(1)).toString());
    block.vAngles.assign(static_cast<size_t>(nV), 0.0);
    block.hAngles.assign(static_cast<size_t>(nH), 0.0);
    // Token 13 is the last head token, so the angles begin at token 14, vertical ones first; t
    // runs on across both loops and ends at the first intensity value.
    qsizetype t = block.index(14);
    for (size_t i = 0; i < block.vAngles.size(); ++i) {
        double a = 0;
        const QStringView token = tokens.at(t++);
        // The negated range test also refuses NaN, which fails every comparison.
        if (!kv::tryParseReal(token, a) || !(a >= 0 && a <= 180))
            return QStringLiteral("鉛直角「%1」が 0～180 度の数値ではありません").arg(token.toString());
        if (i > 0 && a <= block.vAngles[i - 1])
            return QStringLiteral("鉛直角が昇順に並んでいません（%1 の次が %2）")
                .arg(kv::formatReal(block.vAngles[i - 1]), kv::formatReal(a));
        block.vAngles[i] = a;
    }
    for (size_t i = 0; i < block.hAngles.size(); ++i) {
        double a = 0;
        const QStringView token = tokens.at(t++);
        if (!kv::tryParseReal(token, a) || !(a >= 0 && a <= 360))
            return QStringLiteral("水平角「%1」が 0～360 度の数値ではありません").arg(token.toString());
        if (i > 0 && a <= block.hAngles[i - 1])
            return QStringLiteral("水平角が昇順に並んでいません（%1 の次が %2）")
                .arg(kv::formatReal(block.hAngles[i - 1]), kv::formatReal(a));
        block.hAngles[i] = a;
    }
    block.firstValue = t;
    return {};
}

void fillPlanes(
    std::span<IntensityRow, kPlanes> table, std::span<const double> planes, std::span<const IntensityRow> rows)
{
    // When the lists differ in length, the extra entries of the longer one are ignored.
    const size_t n = std::min(planes.size(), rows.size());
    if (n == 0)
        return;
    if (n == 1) {
        for (int c = 0; c < kPlanes; ++c)
            table[c] = rows[0];
        return;
    }
    // Between two measured planes a and b every whole degree c is taken at
    // its own position: row(a) + (row(b) - row(a)) / (b - a) x (c - a).
    const auto between
        = [&](IntensityRow& out, double a, const IntensityRow& ra, double b, const IntensityRow& rb, double c) {
              // The measured planes themselves are copied, not recomputed, so their rows stay
              // exact.
              if (c == a) {
                  out = ra;
                  return;
              }
              if (c == b) {
                  out = rb;
                  return;
              }
              for (int g = 0; g < kAngles; ++g)
                  out[g] = ra[g] + (rb[g] - ra[g]) / (b - a) * (c - a);
          };
    const double first = planes[0];
    const double last = planes[n - 1];
    size_t next = 1;
    // The planes lie between 0 and 360, which keeps each index c inside the table.
    for (int c = static_cast<int>(std::ceil(first)); c <= last; ++c) {
        // next stops at the first plane not below c, but never past the last, so c equal to the
        // last plane uses the final pair.
        while (next < n - 1 && planes[next] < c)
            ++next;
        between(table[c], planes[next - 1], rows[next - 1], planes[next], rows[next], c);
    }
    if (first == 0 && last == 90) {
        for (int i = 0; i <= 90; ++i) {
            // Quadrant data give the other three quadrants by symmetry: plane 30 is copied to 210,
            // 150 and 330.
            table[i + 180] = table[i];
            table[180 - i] = table[i];
            table[360 - i] = table[i];
        }
    } else if (first == 0 && last == 180) {
        for (int i = 0; i <= 180; ++i)
            table[360 - i] = table[i];
    } else if (first == 90 && last == 270) {
        // Planes 90..180 are reflected to 90..0 and planes 180..270 to 360..270.
        for (int i = 90; i <= 180; ++i)
            table[180 - i] = table[i];
        for (int i = 180; i <= 270; ++i)
            table[540 - i] = table[i];
    } else if (last < first + 360) {
        // The azimuth goes round: the planes after the last measured one lead
        // back to the first, which stands again at its angle + 360.
        const double wrapEnd = first + 360;
        for (int c = 0; c < kPlanes; ++c) {
            if (c >= first && c <= last)
                continue;
            const double x = c < first ? c + 360.0 : c;
            // With planes 10..350, plane 0 is taken at x = 360, halfway between 350 and 370, and
            // plane 355 lies a quarter of the way.
            between(table[c], last, rows[n - 1], wrapEnd, rows[0], x);
        }
    }
}

IntensityRow circleAverage(std::span<const IntensityRow, kPlanes> table, std::span<const double> planes)
{
    IntensityRow mean {};
    const size_t n = planes.size();
    if (n == 0)
        return mean;
    // One plane stands for the whole circle; so do planes 0, s, 2s, .. 360 - s.
    bool evenRound = true;
    // A single plane counts as evenly spread without the test; four planes 0, 90, 180 and 270
    // pass, and seven fail because the step of 360/7 is not whole.
    if (n > 1) {
        const double step = 360.0 / static_cast<double>(n);
        for (size_t i = 0; i < n && evenRound; ++i)
            evenRound = planes[i] == std::floor(planes[i]) && planes[i] == static_cast<double>(i) * step;
    }
    if (evenRound) {
        for (int g = 0; g < kAngles; ++g) {
            double sum = 0;
            for (double h : planes)
                sum += table[static_cast<int>(h)][g];
            mean[g] = sum / static_cast<double>(n);
        }
        return mean;
    }
    for (int g = 0; g < kAngles; ++g) {
        double sum = 0;
        // Plane 360 is the same azimuth as plane 0 and is left out so that it is not counted
        // twice.
        for (int c = 0; c < 360; ++c)
            sum += table[c][g];
        mean[g] = sum / 360;
    }
    return mean;
}

int32_t halfIlluminanceAngle(const IntensityRow& row)
{
    const double half = row[0] * 0.5;
    // Angles from 1 to just under 90 are searched, reading rows up to 89; angle 0 is never tested.
    for (int i = 1; i <= 88; ++i) {
        // t grows by adding 0.1 and takes eleven values below 1 (the last
        // one just under 1).
        double t = 0;
        for (int step = 0; step < 11; ++step, t += 0.1) {
            const double gamma = i + t;
            const double v = row[i] + t * (row[i + 1] - row[i]);
            const double c = std::cos(gamma / 180 * kSearchPi);
            if (half > c * c * c * v)
                return kv::truncToInt(2 * gamma + 0.5);
        }
    }
    return 0;
}

double beamAngle(const IntensityRow& row)
{
    const double half = row[0] * 0.5;
    for (int i = 1; i <= 88; ++i) {
        // k stops at 8, so each degree is tested at tenths 0.0 to 0.8, and the point 0.9 is never
        // tried.
        for (int k = 0; k <= 8; ++k) {
            const double v = row[i] + k * (row[i + 1] - row[i]) * 0.1;
            if (v < half)
                return 2 * (i + 0.1 * k);
        }
    }
    return 0;
}

namespace {

// Solid angle of the 1-degree zone around each vertical angle, per radian of
// azimuth (half zones at 0 and 180).
std::array<double, kAngles> zoneWeights()
{
    std::array<double, kAngles> w {};
    const double rad = std::numbers::pi / 180;
    for (int g = 0; g < kAngles; ++g) {
        const double a = std::max(g - 0.5, 0.0);
        const double b = std::min(g + 0.5, 180.0);
        // The zone of g runs from g - 0.5 to g + 0.5 degrees, clipped at 0 and 180; the weights
        // sum to cos 0 - cos 180 = 2.
        w[g] = std::cos(a * rad) - std::cos(b * rad);
    }
    return w;
}

} // namespace

double integrateFlux(std::span<const IntensityRow, kPlanes> table)
{
    // The weights depend on nothing else, so they are computed only once, on the first call.
    static const std::array<double, kAngles> weights = zoneWeights();
    double flux = 0;
    for (int g = 0; g < kAngles; ++g) {
        double sum = 0;
        for (int c = 0; c < 360; ++c)
            sum += table[c][g];
        flux += weights[g] * sum;
    }
    return flux * (std::numbers::pi / 180);
}

bool allFinite(std::span<const IntensityRow, kPlanes> table)
{
    // The scan stops at the first NaN or infinity.
    for (const IntensityRow& row : table)
        for (double v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

QString iesTextRefusal(const QStringList& lines)
{
    qsizetype tilt = -1;
    // Only the first TILT line counts; with none, tilt stays -1 and readIesHead refuses the text.
    for (qsizetype i = 0; i < lines.size() && tilt < 0; ++i)
        if (isTiltLine(trimBlanks(lines[i])))
            tilt = i;
    IesTokens tokens;
    IesBlock block;
    QString refusal = readIesHead(lines, tilt, tokens, block);
    // The angles are checked only after the head has read without a refusal, since readIesAngles
    // relies on the ten tokens it requires.
    if (refusal.isEmpty())
        refusal = readIesAngles(tokens, block);
    return refusal;
}

QString iesTextRefusal(const QString& text)
{
    // The length is checked before splitting, so an oversized text never gets split into lines.
    if (text.size() > kv::kIesReadLimit)
        return kv::tooLargeReason(kv::kIesReadLimit);
    // Only LF splits; a CR left at a line end is a blank to the tokenizer and to trimBlanks.
    return iesTextRefusal(text.split(u'\n'));
}

} // namespace haikou
