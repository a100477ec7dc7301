// SPDX-License-Identifier: GPL-3.0-or-later
// How code below the windows tells the user something: through a handler the
// program installs (the programs show a message box).
#pragma once

#include <QString>

#include <functional>

namespace kv {

/** Tells the user @p text through the installed handler; without one the text goes to the log. */
void tellUser(const QString& text);

/** Installs the handler of `tellUser`; an empty one brings back the log. */
void setUserNotice(std::function<void(const QString&)> handler);

} // namespace kv
