// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: the fuzzer's bytes read as a text file is
// read, a quiet Qt, and a working folder holding a copy of the sample
// catalogue for the readers that open their files by a fixed relative path.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace kvfuzz {

/** The bytes as the text file reader gives them: byte-order mark or CP932, split into lines. */
QStringList linesOf(const uint8_t* data, size_t size);

/** The bytes as UTF-16 code units (any unit, lone surrogates included). */
QString utf16Of(const uint8_t* data, size_t size);

/**
 * Creates the application object (offscreen, messages silenced) once. With
 * @p sampleFolder the working directory becomes a fresh temporary folder
 * holding a copy of the sample catalogue in vesk_data/.
 */
void setUp(bool sampleFolder);

/** Replaces vesk_data/@p name in the working folder with the bytes. */
void writeDataFile(const char* name, const uint8_t* data, size_t size);

/** The first field (up to the first comma) of each of the first @p count lines (a string list or a line list). */
template <typename Lines> QStringList firstFields(const Lines& lines, int count)
{
    QStringList out;
    for (qsizetype i = 0; i < lines.size() && i < count; ++i)
        out.append(lines[i].section(u',', 0, 0));
    return out;
}

} // namespace kvfuzz
