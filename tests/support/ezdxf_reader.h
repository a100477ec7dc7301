// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a written DXF file with ezdxf, an independent DXF reader, through
// the system's Python: what it found, what its audit says, and the texts.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kvtest {

struct EzdxfReading {
    /** False when no Python with ezdxf is installed (the caller skips). */
    bool available = false;
    /** The file was read; otherwise `error` says why. */
    bool read = false;
    QString error;
    /** The code page the reader decoded the texts with ("cp932"). */
    QString encoding;
    QStringList auditErrors;
    QStringList auditFixes;
    /** Model-space entity kinds in file order. */
    QStringList kinds;
    /** MTEXT and TEXT contents of the model space, in file order. */
    QStringList texts;
    std::vector<double> textHeights;
    /** The lineweight of every model-space entity that has one. */
    std::vector<int> lineWeights;
};

EzdxfReading readWithEzdxf(const QString& path);

} // namespace kvtest
