// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one printer, shared by every print as the platform's printer object.
#pragma once

class QPrinter;

namespace kv {

/** The program's printer (A4, printer resolution); created on first use and kept until the end. */
QPrinter& printer();

} // namespace kv
