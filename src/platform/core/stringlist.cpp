// SPDX-License-Identifier: GPL-3.0-or-later
// Comma text and whole-file string lists.
#include "platform/core/stringlist.h"

#include "platform/core/numbers.h"

#include "platform/core/codepage.h"
#include "platform/core/fileSave.h"

#include <QFile>
#include <QFileInfo>

namespace kv {
namespace {

// Blanks separate fields. U+0000 is no blank: a field may hold it like any
// other character, so it neither ends the text nor stops the split.
bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 0x20;
}

} // namespace

QStringList splitCommaText(const QString& text)
{
    QStringList fields;
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    auto skipBlanks = [&] {
        while (p < end && isBlank(*p))
            ++p;
    };
    skipBlanks();
    while (p < end) {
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
            while (p < end && !isBlank(*p) && *p != u',')
                ++p;
            field = QString(start, p - start);
        }
        fields.append(field);
        skipBlanks();
        if (p < end && *p == u',') {
            if (p + 1 == end)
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

bool loadLines(const QString& path, QStringList& lines)
{
    lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    lines = splitLines(decodeText(file.readAll()));
    return true;
}

SaveResult saveBytes(const QString& path, const QByteArray& bytes)
{
    SaveResult result;
    PendingFile file(path);
    if (!file.write(bytes) || !file.commit()) {
        result.message = file.message();
        return result;
    }
    result.ok = true;
    return result;
}

SaveResult saveLines(const QString& path, const QStringList& lines)
{
    QString lost;
    const QByteArray bytes = encodeCp932(joinLinesCrLf(lines), &lost);
    SaveResult result = saveBytes(path, bytes);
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
