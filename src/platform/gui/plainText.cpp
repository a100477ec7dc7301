// SPDX-License-Identifier: GPL-3.0-or-later
// Text from files, the catalogue and the server shown as written.
#include "platform/gui/plainText.h"

#include <QLabel>
#include <QTextDocument>

namespace kv {

QLabel* plainLabel(QLabel* label)
{
    if (label)
        label->setTextFormat(Qt::PlainText);
    return label;
}

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return Qt::convertFromPlainText(lines, Qt::WhiteSpacePre);
}

QString plainWindowTitle(const QString& text)
{
    // Qt takes one "[*]" for the modified mark and shows "[*][*]" as "[*]".
    QString title = text;
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

QString plainCaption(const QString& text)
{
    QString caption = text;
    return caption.replace(u'&', QStringLiteral("&&"));
}

} // namespace kv
