// SPDX-License-Identifier: GPL-3.0-or-later
// The system ANSI code page (CP932, Windows-31J) and text-file decoding.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv {

/** Decodes CP932 bytes; a byte sequence CP932 does not define becomes U+FFFD. */
QString decodeCp932(const QByteArray& bytes);

/**
 * Encodes text as CP932. Characters CP932 cannot hold become '?'; when
 * @p lost is given it receives those characters (empty when all were kept).
 */
QByteArray encodeCp932(const QString& text, QString* lost = nullptr);

/** Decodes a whole text file: a UTF-8 or UTF-16 byte-order mark wins, else CP932. */
QString decodeText(const QByteArray& bytes);

/**
 * decodeText for a file that comes in pieces: each piece is decoded as it
 * comes and appended, so that the bytes of the whole file are never held
 * beside its text. The text equals decodeText of all the pieces together.
 */
class TextDecoder {
public:
    /** Decodes @p bytes (the next piece) into @p text, keeping an unfinished character for the next. */
    void feed(const char* bytes, qsizetype size, QString& text);
    /** Decodes what is left once the last piece came. */
    void finish(QString& text);

private:
    enum class Kind { Unknown, Cp932, Utf8, Utf16Le, Utf16Be };
    void decode(QString& text, bool last);
    Kind kind_ = Kind::Unknown;
    QByteArray pending_;
};

/**
 * Splits text into lines at CR LF, CR or LF. A final line end adds no
 * empty line; an empty text gives no lines.
 */
QStringList splitLines(const QString& text);

/** The index of the first CR or LF of @p text at or after @p from; the size of the text when there is none. */
qsizetype lineEndIndex(QStringView text, qsizetype from);

/**
 * Calls @p visit (QStringView line) for each line of @p text as splitLines
 * splits it, without a string per line; a visit that returns false stops it.
 */
template <typename Visit> void forEachLine(QStringView text, Visit&& visit)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        // A CR or an LF ends the line; an LF right after a CR belongs to it.
        const qsizetype end = lineEndIndex(text, start);
        if (!visit(text.mid(start, end - start)) || end == n)
            return;
        start = end + 1;
        if (text[end] == u'\r' && start < n && text[start] == u'\n')
            ++start;
    }
}

/** Joins lines with CR LF after every line, the last included. */
QString joinLinesCrLf(const QStringList& lines);

} // namespace kv
