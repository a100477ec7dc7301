// SPDX-License-Identifier: GPL-3.0-or-later
// One table maps the font names of the programs to installed fonts.
#include "platform/fonts/fonts.h"

#include <QFont>
#include <QHash>
#include <QRawFont>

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

/**
 * Whether @p family is installed: asked by what the family resolves to, not
 * by the list of family names, which gives each face under the name of the
 * user's language ("IPA Pゴシック" under a Japanese locale). An absent
 * family resolves to some fallback face of another name.
 */
bool isInstalled(const QString& family)
{
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.isValid() && raw.familyName().compare(family, Qt::CaseInsensitive) == 0;
}

} // namespace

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
