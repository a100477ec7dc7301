// SPDX-License-Identifier: GPL-3.0-or-later
// Shows QString values as UTF-8 text in test failure messages.
#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
