// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one printer, shared by every print as the platform's printer object.
#pragma once

class QPaintEngine;
class QPrintEngine;
class QPrinter;

namespace kv {

/** The program's printer (A4, printer resolution); created on first use and kept until the end. */
QPrinter& printer();

/**
 * Gives the program's printer fresh engines that carry its settings (printer,
 * file, page layout, copies and the like). Qt's PDF engine, which also
 * writes what goes to the system's print queue, writes nothing more once one
 * of its writes has failed (a full disk): after a failed print every later
 * print would fail too.
 */
void renewPrinterEngines();

/**
 * Gives the program's printer the engines @p print and @p paint (not owned:
 * they must outlive their use, until renewPrinterEngines replaces them). A
 * test's way to a printer that fails.
 */
void setPrinterEngines(QPrintEngine* print, QPaintEngine* paint);

} // namespace kv
