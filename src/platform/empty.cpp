// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a library that has no sources of its own yet linkable.
