// SPDX-License-Identifier: GPL-3.0-or-later
// Comma text and whole-file string lists.
#include "platform/core/stringlist.h"

#include "platform/core/numbers.h"

#include "platform/core/codepage.h"
#include "platform/core/fileSave.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

// Blanks separate fields. U+0000 is no blank: a field may hold it like any
// other character, so it neither ends the text nor stops the split.
bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 0x20;
}

// The fewest bytes @p lines can take in CP932 with their line ends: every
// character takes one byte at least and two UTF-16 units at most.
qint64 leastCp932Bytes(const QStringList& lines)
{
    qint64 least = 0;
    for (const QString& line : lines)
        least += (line.size() + 1) / 2 + 2;
    return least;
}

} // namespace

QStringList splitCommaText(const QString& text)
{
    return splitCommaText(QStringView(text), -1, CommaBlanks::All);
}

QStringList splitCommaText(QStringView text, qsizetype maxFields, CommaBlanks blanks)
{
    QStringList fields;
    if (maxFields == 0)
        return fields;
    const auto separates = [blanks](QChar c) { return isBlank(c) && (blanks == CommaBlanks::All || c != u' '); };
    const QChar* p = text.data();
    const QChar* end = p + text.size();
    auto skipBlanks = [&] {
        while (p < end && separates(*p))
            ++p;
    };
    // Every field is the next one of the whole split: a cap only stops early.
    const auto full = [&] { return maxFields > 0 && fields.size() >= maxFields; };
    skipBlanks();
    while (p < end && !full()) {
        QString field;
        if (*p == u'"') {
            ++p;
            while (p < end) {
                if (*p == u'"') {
                    if (p + 1 < end && p[1] == u'"') {
                        field += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += *p++;
            }
        } else {
            // Ends where the blank skip below goes on, so every round moves on.
            const QChar* start = p;
            while (p < end && !separates(*p) && *p != u',')
                ++p;
            field = QString(start, p - start);
        }
        fields.append(field);
        skipBlanks();
        if (p < end && *p == u',') {
            if (p + 1 == end && !full())
                fields.append(QString());
            ++p;
            skipBlanks();
        }
    }
    return fields;
}

QString joinCommaText(const QStringList& fields)
{
    if (fields.size() == 1 && fields.front().isEmpty())
        return QStringLiteral("\"\"");
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& f = fields[i];
        bool quote = false;
        for (QChar c : f) {
            if (c.unicode() <= 0x20 || c == u'"' || c == u',') {
                quote = true;
                break;
            }
        }
        if (i > 0)
            out += u',';
        if (quote) {
            QString q = f;
            q.replace(u'"', QLatin1String("\"\""));
            out += u'"' + q + u'"';
        } else {
            out += f;
        }
    }
    return out;
}

qsizetype indexOfLine(const QStringList& lines, const QString& text)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool hasFields(QStringView line, int fields)
{
    qsizetype commas = fields - 1;
    if (commas <= 0)
        return true;
    const char16_t* p = line.utf16();
    const qsizetype n = line.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen characters to a step; the line is read no further than the
    // sixteen that complete the fields.
    static constexpr auto bits = [] {
        std::array<uint8_t, 256> b {};
        for (size_t m = 0; m < b.size(); ++m)
            b[m] = static_cast<uint8_t>(std::popcount(m));
        return b;
    }();
    const __m128i comma = _mm_set1_epi16(u',');
    for (; i + 16 <= n; i += 16) {
        const __m128i low = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), comma);
        const __m128i high = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8)), comma);
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
        commas -= bits[found & 0xff] + bits[found >> 8];
        if (commas <= 0)
            return true;
    }
#endif
    for (; i < n; ++i)
        if (p[i] == u',' && --commas == 0)
            return true;
    return false;
}

ReadStatus loadText(const QString& path, QString& text, qint64 maxBytes)
{
    text.clear();
    // Opened without waiting, so that a pipe without a writer cannot hold
    // the program; what is opened is then checked to be a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ReadStatus::CannotOpen;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer { fd };
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return ReadStatus::CannotOpen;
    if (S_ISDIR(st.st_mode))
        return ReadStatus::CannotOpen;
    if (!S_ISREG(st.st_mode))
        return ReadStatus::NotRegular;
    if (st.st_size > maxBytes)
        return ReadStatus::TooLarge;
    // The bytes are decoded as they come, a piece at a time, so that the
    // file's bytes are never held beside its text. The size is counted
    // again as they come: a file that grows while it is read stops one byte
    // past the limit and is refused.
    constexpr qsizetype kPiece = 1 << 20;
    QByteArray piece(kPiece, Qt::Uninitialized);
    TextDecoder decoder;
    text.reserve(static_cast<qsizetype>(std::min<qint64>(st.st_size, maxBytes)));
    qint64 got = 0;
    for (;;) {
        const qint64 room = std::min<qint64>(kPiece, maxBytes + 1 - got);
        const ssize_t n = ::read(fd, piece.data(), static_cast<size_t>(room));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            text.clear();
            return ReadStatus::CannotOpen;
        }
        if (n == 0)
            break;
        got += n;
        if (got > maxBytes) {
            text.clear();
            text.squeeze();
            return ReadStatus::TooLarge;
        }
        decoder.feed(piece.constData(), n, text);
    }
    decoder.finish(text);
    return ReadStatus::Ok;
}

ReadStatus loadLines(const QString& path, QStringList& lines, qint64 maxBytes)
{
    lines.clear();
    QString text;
    const ReadStatus status = loadText(path, text, maxBytes);
    if (status == ReadStatus::Ok)
        lines = splitLines(text);
    return status;
}

bool loadLines(const QString& path, QStringList& lines)
{
    return loadLines(path, lines, kDataReadLimit) == ReadStatus::Ok;
}

namespace {

const QString& noLine()
{
    static const QString empty;
    return empty;
}

} // namespace

const QString& LineList::operator[](qsizetype index) const
{
    const auto it = std::lower_bound(held_.begin(), held_.end(), index,
        [](const std::pair<qsizetype, QString>& line, qsizetype i) { return line.first < i; });
    return it != held_.end() && it->first == index ? it->second : noLine();
}

void LineList::clear()
{
    held_.clear();
    count_ = 0;
}

void LineList::append(QString line, bool held)
{
    if (held)
        held_.emplace_back(count_, std::move(line));
    ++count_;
}

LineList::operator QStringList() const
{
    QStringList lines;
    lines.reserve(count_);
    for (const QString& line : *this)
        lines.append(line);
    return lines;
}

const QString& LineList::const_iterator::operator*() const
{
    return held_ < list_->held_.size() && list_->held_[held_].first == index_ ? list_->held_[held_].second : noLine();
}

LineList::const_iterator& LineList::const_iterator::operator++()
{
    if (held_ < list_->held_.size() && list_->held_[held_].first == index_)
        ++held_;
    ++index_;
    return *this;
}

bool loadLines(const QString& path, LineList& lines, const LineFilter& keep)
{
    lines.clear();
    QString text;
    if (loadText(path, text, kDataReadLimit) != ReadStatus::Ok)
        return false;
    qsizetype index = 0;
    forEachLine(text, [&](QStringView line) {
        const bool held = keep(line, index++);
        lines.append(held ? line.toString() : QString(), held);
        return true;
    });
    return true;
}

QString readFailureMessage(const QString& path, ReadStatus status, qint64 maxBytes)
{
    QString reason;
    switch (status) {
    case ReadStatus::Ok:
        return {};
    case ReadStatus::CannotOpen: {
        QString problem = openProblemMessage(path);
        if (!problem.isEmpty())
            return problem;
        reason = QStringLiteral("読み込めません");
        break;
    }
    case ReadStatus::NotRegular:
        reason = QStringLiteral("通常のファイルではありません");
        break;
    case ReadStatus::TooLarge:
        reason = tooLargeReason(maxBytes);
        break;
    }
    return openFailureMessage(path, reason);
}

SaveResult saveBytes(const QString& path, const QByteArray& bytes, qint64 maxBytes)
{
    SaveResult result;
    if (maxBytes >= 0 && bytes.size() > maxBytes) {
        result.message = saveFailureMessage(path, tooLargeReason(maxBytes));
        return result;
    }
    PendingFile file(path);
    if (!file.write(bytes) || !file.commit()) {
        result.message = file.message();
        result.restored = file.restored();
        return result;
    }
    result.ok = true;
    result.written = file.written();
    return result;
}

SaveResult saveLines(const QString& path, const QStringList& lines, qint64 maxBytes)
{
    if (maxBytes >= 0 && leastCp932Bytes(lines) > maxBytes) {
        // Refused before the text is encoded, which could take far more memory.
        SaveResult result;
        result.message = saveFailureMessage(path, tooLargeReason(maxBytes));
        return result;
    }
    QString lost;
    const QByteArray bytes = encodeCp932(joinLinesCrLf(lines), &lost);
    SaveResult result = saveBytes(path, bytes, maxBytes);
    result.lost = lost;
    return result;
}

int intField(const QStringList& fields, qsizetype index, int fallback)
{
    return parseIntDef(fields.value(index), fallback);
}

double realField(const QStringList& fields, qsizetype index, double fallback)
{
    return parseRealDef(fields.value(index), fallback);
}

} // namespace kv
