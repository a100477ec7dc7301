// SPDX-License-Identifier: GPL-3.0-or-later
// The layout check of a printed page on the recording canvas: no two texts
// overlap, no text touches a rule of its table, no white box hides a rule.
#pragma once

#include "core/paint/tePaint.h"

#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kvtest {

/** What the paper check needs to know about a page beyond its records. */
struct PaperCheck {
    /** Resolution of the recording canvas (its texts are measured in the stand-in fonts there). */
    int pixelsPerInch = 600;
    /**
     * Device areas of figures (charts, pictures) whose lines are curves and
     * grids rather than table rules: a text in there is checked against
     * other texts (and, with textsClearOfFigureLines, against the lines),
     * and a white box there may cover lines.
     */
    std::vector<QRect> figures;
    /**
     * Whether a text in a figure must also stay clear of the figure's lines
     * (curves, frame, scale circles, leaders; of any direction): none may
     * cross its glyphs where it shows. Lines lighter than mid grey are the
     * figure's grid, which its labels stand on; a white box drawn over a line
     * hides it there.
     */
    bool textsClearOfFigureLines = false;
    /** The least gap between the ink of a text and a column line (a vertical rule), in millimetres. */
    double ruleGapMm = 0.1;
};

/**
 * The ink box of text record @p r on the page (device pixels): where its
 * glyphs cover the paper, measured in the stand-in font of the record.
 */
QRect inkBox(const kv::RecordingCanvas::Record& r, int pixelsPerInch);

/**
 * The layout faults of one page, each a line naming the texts and where
 * they are: two texts whose ink overlaps, a text whose ink a horizontal
 * rule crosses or a vertical rule comes nearer than the gap (both with the
 * rule's pen width; outside figures), a text in a figure whose glyphs a
 * line of the figure crosses (when asked for), a white box drawn over a
 * rule drawn before it (outside figures). Empty when the page reads
 * cleanly.
 */
QStringList paperFaults(const std::vector<kv::RecordingCanvas::Record>& records, const PaperCheck& check = {});

/** The faults of @p records that mention @p text (a quick look at one heading). */
QStringList faultsAbout(const QStringList& faults, const QString& text);

/** True when the paper tests are to write their renderings for people to look at (KV_RENDER_PAPER=1). */
bool renderingPaper();

/**
 * Runs @p draw with a painter canvas on a white picture of @p sizeMm at
 * @p dpi bound to `ePaint` (the canvas bound before is bound again after),
 * and writes the picture as PNG to @p path; false when it was not written.
 */
bool renderPage(QSizeF sizeMm, int dpi, const std::function<void()>& draw, const QString& path);

} // namespace kvtest
