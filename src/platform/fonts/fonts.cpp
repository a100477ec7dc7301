// SPDX-License-Identifier: GPL-3.0-or-later
// One table maps the font names of the programs to installed fonts.
#include "platform/fonts/fonts.h"

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QStringList>

namespace kv {

namespace {

/**
 * The stand-ins of the font names the programs use, best first: the IPA
 * faces share the advance widths and line metrics of the Windows faces the
 * layouts were made for; Noto CJK (taller lines) serves when they are
 * missing.
 */
struct FontStandIn {
    const char16_t* name;
    const char16_t* ipa;
    const char16_t* noto;
};

constexpr FontStandIn fontStandIns[] = {
    { u"ＭＳ Ｐゴシック", u"IPAPGothic", u"Noto Sans CJK JP" },
    { u"ＭＳ ゴシック", u"IPAGothic", u"Noto Sans Mono CJK JP" },
    { u"ＭＳ Ｐ明朝", u"IPAPMincho", u"Noto Serif CJK JP" },
    { u"ＭＳ 明朝", u"IPAMincho", u"Noto Serif CJK JP" },
    { u"MS PGothic", u"IPAPGothic", u"Noto Sans CJK JP" },
    { u"MS Gothic", u"IPAGothic", u"Noto Sans Mono CJK JP" },
    { u"MS UI Gothic", u"IPAPGothic", u"Noto Sans CJK JP" },
    { u"MS PMincho", u"IPAPMincho", u"Noto Serif CJK JP" },
    { u"MS Mincho", u"IPAMincho", u"Noto Serif CJK JP" },
    { u"Century Gothic", u"IPAPGothic", u"Noto Sans CJK JP" },
    { u"Arial", u"IPAPGothic", u"Noto Sans CJK JP" },
    { u"Tahoma", u"IPAPGothic", u"Noto Sans CJK JP" },
    { u"Times New Roman", u"IPAPMincho", u"Noto Serif CJK JP" },
    { u"Courier New", u"IPAGothic", u"Noto Sans Mono CJK JP" },
};

/** Big-endian 16-bit value at @p at of @p data (0 beyond its end). */
quint16 read16(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    return quint16((quint8(data[at]) << 8) | quint8(data[at + 1]));
}

/** The family names (every language) in an OpenType "name" table. */
QStringList familyNames(const QByteArray& table)
{
    QStringList names;
    const int count = read16(table, 2);
    const int strings = read16(table, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        if (record + 12 > table.size())
            break;
        const int platform = read16(table, record);
        const int nameId = read16(table, record + 6);
        const int length = read16(table, record + 8);
        const qsizetype offset = qsizetype(strings) + read16(table, record + 10);
        if ((nameId != 1 && nameId != 16) || offset + length > table.size())
            continue;
        const QByteArray bytes = table.mid(offset, length);
        if (platform == 0 || platform == 3) {
            QString name;
            for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
                name += QChar(char16_t(read16(bytes, k)));
            names << name;
        } else if (platform == 1) {
            names << QString::fromLatin1(bytes);
        }
    }
    names.removeDuplicates();
    return names;
}

/**
 * Whether @p family is installed: asked by the font a request for it
 * resolves to, whose own names (every language) must include it. The list of
 * families gives each face under the name of the user's language ("IPA
 * Pゴシック" under a Japanese locale), and an absent family resolves to some
 * fallback face of another name.
 */
bool isInstalled(const QString& family)
{
    return faceFamilies(QFont(family)).contains(family, Qt::CaseInsensitive);
}

} // namespace

QStringList faceFamilies(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.isValid() ? familyNames(raw.fontTable("name")) : QStringList();
}

QString substituteFontFamily(const QString& name)
{
    // Looked up once: the installed families do not change while the program runs.
    static const QHash<QString, QString> table = [] {
        QHash<QString, bool> installed;
        QHash<QString, QString> t;
        for (const FontStandIn& f : fontStandIns) {
            const QString ipa = QString::fromUtf16(f.ipa);
            if (!installed.contains(ipa))
                installed.insert(ipa, isInstalled(ipa));
            t.insert(QString::fromUtf16(f.name), installed.value(ipa) ? ipa : QString::fromUtf16(f.noto));
        }
        return t;
    }();
    const auto it = table.constFind(name.trimmed());
    if (it != table.constEnd())
        return it.value();
    return name.isEmpty() ? table.value(QStringLiteral("ＭＳ Ｐゴシック")) : name;
}

QFont windowFont()
{
    QFont font(substituteFontFamily(QStringLiteral("Tahoma")));
    font.setPointSize(8);
    return font;
}

} // namespace kv
