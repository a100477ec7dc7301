// SPDX-License-Identifier: GPL-3.0-or-later
// CP932 through glibc iconv ("CP932" maps 0x5C to U+005C and 0x817C to U+FF0D).
#include "platform/core/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kv {
namespace {

// iconv descriptors are not thread-safe, and text is decoded on more than
// one thread (the version file arrives on a thread of its own while the
// catalogue is read): each conversion opens its own.
class Iconv {
public:
    Iconv(const char* to, const char* from)
        : cd_(iconv_open(to, from))
    {
    }
    ~Iconv()
    {
        if (valid())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    // (iconv_t)-1 is how iconv_open says it failed.
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); } // NOLINT(performance-no-int-to-ptr)
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

} // namespace

namespace {

/**
 * Appends the iconv decoding of @p size bytes at @p in to @p out at
 * @p written, which has room for one unit per byte; an undefined or
 * truncated sequence becomes one U+FFFD and the decoding goes on at the
 * next byte.
 */
void decodeThroughIconv(Iconv& conv, const char* in, size_t size, char16_t* out, qsizetype& written)
{
    size_t inLeft = size;
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(out + written);
        // Every byte gives at most one unit: the room left always suffices.
        size_t outLeft = inLeft * sizeof(char16_t);
        char* inPtr = const_cast<char*>(in);
        const size_t rc = iconv(conv.get(), &inPtr, &inLeft, &outPtr, &outLeft);
        written = static_cast<qsizetype>(reinterpret_cast<char16_t*>(outPtr) - out);
        in = inPtr;
        if (rc == static_cast<size_t>(-1) && inLeft > 0) {
            out[written++] = u'\uFFFD';
            ++in;
            --inLeft;
            iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
}

bool isAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

} // namespace

QString decodeCp932(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const char* const data = bytes.constData();
    const qsizetype n = bytes.size();
    QString out(n, Qt::Uninitialized);
    char16_t* const units = reinterpret_cast<char16_t*>(out.data());
    qsizetype written = 0;
    // The converter is opened when the first byte beyond ASCII comes.
    std::optional<Iconv> conv;
    qsizetype i = 0;
    while (i < n) {
        // A byte below 0x80 is never the first of a two-byte character, so
        // an ASCII byte after an ASCII byte starts a character: such runs
        // are copied, the rest goes through the code page whole.
        if (isAscii(data[i]) && (i == 0 || isAscii(data[i - 1]))) {
#ifdef __SSE2__
            // Sixteen bytes at a time while all of them are ASCII.
            const __m128i zero = _mm_setzero_si128();
            while (i + 16 <= n) {
                const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
                if (_mm_movemask_epi8(bytes16) != 0)
                    break;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(units + written), _mm_unpacklo_epi8(bytes16, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(units + written + 8), _mm_unpackhi_epi8(bytes16, zero));
                i += 16;
                written += 16;
            }
#endif
            const qsizetype from = i;
            while (i < n && isAscii(data[i]))
                ++i;
            for (qsizetype k = from; k < i; ++k)
                units[written++] = static_cast<char16_t>(data[k]);
            continue;
        }
        const qsizetype from = i;
        ++i;
        while (i < n && !(isAscii(data[i]) && isAscii(data[i - 1])))
            ++i;
        if (!conv)
            conv.emplace("UTF-16LE", "CP932");
        if (!conv->valid()) {
            for (qsizetype k = from; k < i; ++k)
                units[written++] = static_cast<char16_t>(static_cast<unsigned char>(data[k]));
            continue;
        }
        decodeThroughIconv(*conv, data + from, static_cast<size_t>(i - from), units, written);
    }
    out.truncate(written);
    return out;
}

QByteArray encodeCp932(const QString& text, QString* lost)
{
    if (lost)
        lost->clear();
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toLatin1();

    Iconv conv("CP932", "UTF-16LE");
    QByteArray out;
    out.reserve(text.size() * 2);
    if (!conv.valid())
        return text.toLatin1();
    const char* in = reinterpret_cast<const char*>(text.utf16());
    size_t inLeft = static_cast<size_t>(text.size()) * sizeof(char16_t);
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        char* inPtr = const_cast<char*>(in);
        const size_t rc = iconv(conv.get(), &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof(buffer) - outLeft));
        in = inPtr;
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            // A character CP932 cannot hold (or a lone surrogate): '?' in its place.
            const char16_t* unit = reinterpret_cast<const char16_t*>(in);
            size_t units = 1;
            if (QChar::isHighSurrogate(unit[0]) && inLeft >= 4 && QChar::isLowSurrogate(unit[1]))
                units = 2;
            if (lost)
                lost->append(QString(reinterpret_cast<const QChar*>(unit), static_cast<qsizetype>(units)));
            out.append('?');
            in += units * sizeof(char16_t);
            inLeft -= units * sizeof(char16_t);
            iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

QString decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        const bool le = b0 == 0xFF && b1 == 0xFE;
        const bool be = b0 == 0xFE && b1 == 0xFF;
        if (le || be) {
            const qsizetype n = (bytes.size() - 2) / 2;
            QString out(n, Qt::Uninitialized);
            for (qsizetype i = 0; i < n; ++i) {
                const auto lo = static_cast<unsigned char>(bytes[2 + 2 * i + (le ? 0 : 1)]);
                const auto hi = static_cast<unsigned char>(bytes[2 + 2 * i + (le ? 1 : 0)]);
                out[i] = QChar(static_cast<char16_t>(hi << 8 | lo));
            }
            return out;
        }
    }
    return decodeCp932(bytes);
}

qsizetype lineEndIndex(QStringView text, qsizetype from)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = from;
#ifdef __SSE2__
    // Eight characters to a compare: every line of a file passes here.
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i cr = _mm_set1_epi16(u'\r');
    for (; i + 8 <= n; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chars, lf), _mm_cmpeq_epi16(chars, cr)));
        if (ends != 0)
            return i + std::countr_zero(static_cast<unsigned>(ends)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (p[i] == u'\n' || p[i] == u'\r')
            return i;
    return n;
}

void TextDecoder::feed(const char* bytes, qsizetype size, QString& text)
{
    pending_.append(bytes, size);
    decode(text, false);
}

void TextDecoder::finish(QString& text)
{
    decode(text, true);
}

void TextDecoder::decode(QString& text, bool last)
{
    if (kind_ == Kind::Unknown) {
        // The byte-order mark decides; until three bytes came it may be any.
        if (pending_.size() < 3 && !last)
            return;
        if (pending_.startsWith("\xEF\xBB\xBF")) {
            kind_ = Kind::Utf8;
            pending_.remove(0, 3);
        } else if (pending_.startsWith("\xFF\xFE") || pending_.startsWith("\xFE\xFF")) {
            kind_ = pending_.startsWith("\xFF\xFE") ? Kind::Utf16Le : Kind::Utf16Be;
            pending_.remove(0, 2);
        } else {
            kind_ = Kind::Cp932;
        }
    }
    // The part that ends where no character can be cut: for CP932 between
    // two bytes below 0x80 (neither can be a lead byte), for UTF-8 before a
    // byte that starts a character, for UTF-16 at an even count. A trailing
    // odd byte of UTF-16 is dropped, as decodeText drops it.
    qsizetype done = pending_.size();
    const auto* b = reinterpret_cast<const unsigned char*>(pending_.constData());
    if (!last) {
        if (kind_ == Kind::Cp932) {
            while (done > 1 && !(b[done - 1] < 0x80 && b[done - 2] < 0x80))
                --done;
            if (done <= 1)
                return;
        } else if (kind_ == Kind::Utf8) {
            // Up to the first byte of the last character, which may be unfinished.
            while (done > 0 && (b[done - 1] & 0xC0) == 0x80)
                --done;
            done = std::max<qsizetype>(done - 1, 0);
        } else {
            done -= done % 2;
        }
    }
    if (done <= 0)
        return;
    const QByteArray part = QByteArray::fromRawData(pending_.constData(), done);
    switch (kind_) {
    case Kind::Utf8:
        text += QString::fromUtf8(part);
        break;
    case Kind::Utf16Le:
    case Kind::Utf16Be: {
        const bool le = kind_ == Kind::Utf16Le;
        const qsizetype n = part.size() / 2;
        const qsizetype at = text.size();
        text.resize(at + n);
        for (qsizetype i = 0; i < n; ++i) {
            const auto lo = static_cast<unsigned char>(part[2 * i + (le ? 0 : 1)]);
            const auto hi = static_cast<unsigned char>(part[2 * i + (le ? 1 : 0)]);
            text[at + i] = QChar(static_cast<char16_t>(hi << 8 | lo));
        }
        break;
    }
    default:
        text += decodeCp932(part);
        break;
    }
    pending_.remove(0, last ? pending_.size() : done);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    forEachLine(text, [&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    return lines;
}

QString joinLinesCrLf(const QStringList& lines)
{
    QString out;
    qsizetype total = 0;
    for (const QString& l : lines)
        total += l.size() + 2;
    out.reserve(total);
    for (const QString& l : lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

} // namespace kv
