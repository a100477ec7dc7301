// SPDX-License-Identifier: GPL-3.0-or-later
// The string-list services the programs rely on: comma text, whole-file load
// and save in the system code page, case-insensitive line search.
#pragma once

#include "platform/core/codepage.h"
#include "platform/core/fileSave.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace kv {

/**
 * Splits a line as the string list's comma text does: commas and unquoted
 * characters up to U+0020 separate fields, double quotes group (a doubled
 * quote inside stands for one) and may hold commas and blanks. Blanks around
 * a field are dropped; two commas in a row give an empty field, and a final
 * comma one empty field more.
 */
QStringList splitCommaText(const QString& text);

/** Which characters up to U+0020 separate the fields of comma text. */
enum class CommaBlanks {
    All, ///< every one of them, the blank included
    NotBlank, ///< all but the blank U+0020, which stays inside its field
};

/**
 * splitCommaText with a choice of separators, giving at most @p maxFields
 * fields (all of them when negative): the first fields of the whole split,
 * the rest of the text not looked at. A line with more fields than a reader
 * takes thus costs no more than the fields it takes.
 */
QStringList splitCommaText(QStringView text, qsizetype maxFields, CommaBlanks blanks = CommaBlanks::All);

/** Joins fields to comma text; a field holding a blank, comma or quote is quoted. */
QString joinCommaText(const QStringList& fields);

/** Index of the first line equal to @p text ignoring letter case, or -1. */
qsizetype indexOfLine(const QStringList& lines, const QString& text);

/**
 * Size limits of the files the programs read, by kind. A document or list
 * is also never saved beyond its limit, so that every file the program
 * writes opens again: the limit holds the rows of a large project and
 * dozens of IES texts at their own limit, far more than the IES files a
 * planner imports in a day.
 */
inline constexpr qint64 kDocumentReadLimit = 256LL * 1024 * 1024; ///< .kvsd, .kvls, old sheets
inline constexpr qint64 kIesReadLimit = 4LL * 1024 * 1024; ///< an IES file
inline constexpr qint64 kDataReadLimit = 256LL * 1024 * 1024; ///< catalogue files and other data

/** Why a file could not be read. */
enum class ReadStatus {
    Ok,
    CannotOpen, ///< missing, a folder, or no right to read it
    NotRegular, ///< a pipe, a device or a socket (a link counts as what it points to)
    TooLarge, ///< more bytes than the limit, also when it grew while being read
};

/**
 * Reads a whole text file into lines (byte-order mark honoured, else CP932;
 * CR LF, CR or LF). Only a regular file is read, and at most @p maxBytes of
 * it: a longer file is refused whole. Anything but Ok leaves @p lines empty.
 */
ReadStatus loadLines(const QString& path, QStringList& lines, qint64 maxBytes);

/** loadLines with the limit of data files; false when the file cannot be read. */
bool loadLines(const QString& path, QStringList& lines);

/**
 * Reads a whole text file as loadLines does, into one text (its lines are
 * then taken with forEachLine): a file of many short lines costs no string
 * per line. Anything but Ok leaves @p text empty.
 */
ReadStatus loadText(const QString& path, QString& text, qint64 maxBytes);

/**
 * The lines a reader goes through, as often as it needs: those of a list, or
 * those of one text (see loadText) taken one by one without a string each.
 * The list or text must outlive it.
 */
class LineSource {
public:
    explicit LineSource(const QStringList& lines)
        : list_(&lines)
    {
    }
    explicit LineSource(QStringView text)
        : text_(text)
    {
    }
    /** Calls @p visit (qsizetype index, QStringView line) for each line until it returns false. */
    template <typename Visit> void forEach(Visit&& visit) const
    {
        qsizetype index = 0;
        if (list_) {
            for (const QString& line : *list_)
                if (!visit(index++, QStringView(line)))
                    return;
            return;
        }
        forEachLine(text_, [&](QStringView line) { return visit(index++, line); });
    }
    /** False when the text's last line has no line end (it may have been cut); a list counts as whole. */
    bool endsWithLineEnd() const { return list_ || text_.isEmpty() || text_.back() == u'\n' || text_.back() == u'\r'; }
    /** The line at @p index ("" past the end); from the start of a text, so for the first few lines. */
    QString line(qsizetype index) const
    {
        if (list_)
            return list_->value(index);
        QString found;
        forEach([&](qsizetype i, QStringView l) {
            if (i == index)
                found = l.toString();
            return i < index;
        });
        return found;
    }

private:
    const QStringList* list_ = nullptr;
    QStringView text_;
};

/**
 * Whether @p line split at every comma has at least @p fields fields; reads
 * the line only up to the comma that makes them.
 */
bool hasFields(QStringView line, int fields);

/** Which lines of a file a reader keeps: the line and its index (from 0). */
using LineFilter = std::function<bool(QStringView line, qsizetype index)>;

/**
 * The lines of a file as a reader keeps them: every line counts and keeps
 * its index, but only the lines the reader uses are held, and any other
 * reads as an empty line. A file of many lines it has no use for then costs
 * memory in proportion to the lines it uses.
 */
class LineList {
public:
    /** Lines of the file, the ones not held included. */
    qsizetype size() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    /** The line at @p index; "" for a line not held or outside the list. */
    const QString& operator[](qsizetype index) const;
    const QString& at(qsizetype index) const { return (*this)[index]; }
    const QString& first() const { return (*this)[0]; }
    void clear();
    /** Appends a line, held or not. */
    void append(QString line, bool held = true);
    /** Every line, those not held empty (for a caller that wants a string list). */
    operator QStringList() const;
    /** Calls @p visit (qsizetype index, const QString& line) for each held line, in order. */
    template <typename Visit> void forEachHeld(Visit&& visit) const
    {
        for (const auto& [index, line] : held_)
            visit(index, line);
    }

    /** Goes through the lines in order, "" for one not held. */
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = const QString*;
        using reference = const QString&;
        const_iterator(const LineList* list, qsizetype index, size_t held)
            : list_(list)
            , index_(index)
            , held_(held)
        {
        }
        const QString& operator*() const;
        const_iterator& operator++();
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

    private:
        const LineList* list_;
        qsizetype index_;
        size_t held_; ///< the first held line at or after index_
    };
    const_iterator begin() const { return { this, 0, 0 }; }
    const_iterator end() const { return { this, count_, held_.size() }; }

private:
    std::vector<std::pair<qsizetype, QString>> held_; ///< (index, text) of the held lines, by index
    qsizetype count_ = 0;
};

/**
 * loadLines with the limit of data files, holding only the lines @p keep
 * takes (see LineList).
 */
bool loadLines(const QString& path, LineList& lines, const LineFilter& keep);

/**
 * The sentence that says why a file was not read ("ファイルを開けませんでした"
 * with the reason and the file name); empty for Ok.
 */
QString readFailureMessage(const QString& path, ReadStatus status, qint64 maxBytes);

/** Field @p index of a split line read as an integer; @p fallback when missing or not a number. */
int intField(const QStringList& fields, qsizetype index, int fallback);

/** Field @p index of a split line read as a real; @p fallback when missing or not a number. */
double realField(const QStringList& fields, qsizetype index, double fallback);

/** Result of a save; @c message is the sentence to show when it failed. */
struct SaveResult {
    bool ok = false;
    QString message;
    /** Characters CP932 could not hold, written as '?' (the save still happened). */
    QString lost;
    /** The file as written, for a window that remembers the file it last wrote. */
    FileStamp written;
    /** After a failed save, the old file as it stands again, put back (see PendingFile::restored). */
    FileStamp restored;
};

/** No size limit for a save. */
inline constexpr qint64 kNoSaveLimit = -1;

/**
 * Writes bytes to @p path through a temporary file in the same folder that
 * replaces the old file in one step; a failure leaves the old file as it
 * was. A symbolic link is saved through to its target, and a file the user
 * could not write in place is refused (see PendingFile). More than
 * @p maxBytes bytes are refused before anything is written.
 */
SaveResult saveBytes(const QString& path, const QByteArray& bytes, qint64 maxBytes = kNoSaveLimit);

/**
 * Writes lines in CP932 without byte-order mark, CR LF after every line.
 * Lines that would take more than @p maxBytes bytes are refused before
 * anything is written.
 */
SaveResult saveLines(const QString& path, const QStringList& lines, qint64 maxBytes = kNoSaveLimit);

} // namespace kv
