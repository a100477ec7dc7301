// SPDX-License-Identifier: GPL-3.0-or-later
// Text that comes from a file, the catalogue or the server is shown as it is
// written: never taken for markup (rich text, links, pictures), for a
// shortcut mark or for a window title's modified mark.
#pragma once

#include <QString>

class QLabel;

namespace kv {

/** Makes @p label show every text it is given as written: no markup, no links. Returns @p label. */
QLabel* plainLabel(QLabel* label);

/**
 * @p text in the form a tooltip shows as written: unchanged where Qt would
 * take it for plain text, else escaped into a paragraph (spaces and line
 * breaks kept).
 */
QString plainToolTip(const QString& text);

/** @p text in the form a window title shows as written: a "[*]" in it stays, not the modified mark. */
QString plainWindowTitle(const QString& text);

/** @p text in the form a group box title shows as written: an "&" stays, not a shortcut mark. */
QString plainCaption(const QString& text);

} // namespace kv
