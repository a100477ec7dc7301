// SPDX-License-Identifier: GPL-3.0-or-later
// The installed fonts that stand in for the font names the programs use,
// for widgets and for the drawing context alike.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace kv {

/** The installed font family that stands in for a font name of the programs. */
QString substituteFontFamily(const QString& name);

/**
 * The family names, in every language the font file gives, of the face that
 * @p font is drawn with ("IPAPGothic" and "IPA Pゴシック"); empty when none
 * resolves.
 */
QStringList faceFamilies(const QFont& font);

/** The font of the programs' windows (Tahoma 8 pt, through its stand-in). */
QFont windowFont();

} // namespace kv
