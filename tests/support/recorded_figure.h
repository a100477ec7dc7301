// SPDX-License-Identifier: GPL-3.0-or-later
// A recording of the drawing context written out one line a primitive, so
// that two drawings compare whole and a difference reads plainly.
#pragma once

#include "core/paint/tePaint.h"

#include <QString>
#include <QStringList>

#include <cstddef>

namespace kvtest {

/**
 * The records of @p canvas from index @p from on, one line each, with what
 * draws each primitive: a text its font, size, colour and extent; a line its
 * pen; a shape its pen and brush; a pixel its colour; a picture its size.
 * The settings a primitive does not draw with are left out.
 */
inline QStringList recordedLines(const kv::RecordingCanvas& canvas, size_t from = 0)
{
    using Op = kv::RecordingCanvas::Op;
    QStringList out;
    const auto& records = canvas.records();
    for (size_t i = from; i < records.size(); ++i) {
        const kv::RecordingCanvas::Record& r = records[i];
        const QString pen = QStringLiteral(" pen %1/%2/%3")
                                .arg(r.penColor.name(QColor::HexArgb))
                                .arg(r.penWidth)
                                .arg(int(r.penStyle));
        const QString brush
            = QStringLiteral(" brush %1/%2").arg(r.brushColor.name(QColor::HexArgb)).arg(int(r.brushStyle));
        QString s = QString::number(int(r.op));
        switch (r.op) {
        case Op::Text:
            s += QStringLiteral(" '%1' %2x%3 a%4 %5 %6pt i%7 %8")
                     .arg(r.text)
                     .arg(r.extent.width())
                     .arg(r.extent.height())
                     .arg(r.attachment)
                     .arg(r.fontName)
                     .arg(r.fontSize)
                     .arg(r.italic)
                     .arg(r.penColor.name(QColor::HexArgb));
            break;
        case Op::Line:
        case Op::Polyline:
            s += pen;
            break;
        case Op::Pixel:
            s += QLatin1Char(' ') + r.colour.name(QColor::HexArgb);
            break;
        case Op::Image:
            s += QStringLiteral(" %1x%2").arg(r.extent.width()).arg(r.extent.height());
            break;
        case Op::FillRect:
            s += brush;
            break;
        default:
            s += pen + brush;
            break;
        }
        for (const QPoint& p : r.points)
            s += QStringLiteral(" %1,%2").arg(p.x()).arg(p.y());
        out << s;
    }
    return out;
}

} // namespace kvtest
