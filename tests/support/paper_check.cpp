// SPDX-License-Identifier: GPL-3.0-or-later
// The layout check of a printed page on the recording canvas.
#include "support/paper_check.h"

#include "platform/fonts/fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLine>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvtest {

namespace {

using Record = kv::RecordingCanvas::Record;
using Op = kv::RecordingCanvas::Op;

/** A horizontal or vertical stretch of a rule, with the index of the record that drew it. */
struct Rule {
    QLine line;
    size_t index = 0;
    int halfWidth = 0; ///< half the pen's width, device pixels
    bool horizontal() const { return line.y1() == line.y2(); }
};

struct Text {
    QRect ink;
    const Record* record = nullptr;
};

bool isWhite(const QColor& c)
{
    return c.red() == 255 && c.green() == 255 && c.blue() == 255;
}

/** A pen lighter than mid grey: a figure's grid, which its labels may stand on. */
bool isGridPen(const QColor& c)
{
    return std::min({ c.red(), c.green(), c.blue() }) > 160;
}

/**
 * Calls @p add with each straight stretch of a line, a polyline or a box
 * outline record, in drawing order (a box from its first corner round);
 * other records have none.
 */
template <typename Add> void forEachStretch(const Record& r, Add add)
{
    if ((r.op == Op::Line || r.op == Op::Polyline) && r.points.size() >= 2) {
        for (qsizetype k = 1; k < r.points.size(); ++k)
            add(r.points[k - 1], r.points[k]);
    } else if (r.op == Op::Rectangle && r.points.size() == 2) {
        const QPoint a = r.points[0], b = r.points[1];
        const QPoint c(b.x(), a.y()), d(a.x(), b.y());
        add(a, c);
        add(c, b);
        add(b, d);
        add(d, a);
    }
}

std::vector<Rule> rulesOf(const std::vector<Record>& records)
{
    std::vector<Rule> rules;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (r.penStyle == Qt::NoPen || isWhite(r.penColor))
            continue;
        forEachStretch(r, [&](QPoint a, QPoint b) {
            if (a != b && (a.x() == b.x() || a.y() == b.y()))
                rules.push_back(Rule { QLine(a, b), i, std::max(0, r.penWidth) / 2 });
        });
    }
    return rules;
}

/** A stretch of a line of any direction as it is drawn, with the index of the record that drew it. */
struct Stroke {
    QLineF line;
    size_t index = 0;
    double halfWidth = 0; ///< half the pen's width, at least half a device pixel
};

/**
 * The stretches of every line, polyline, arc and box outline of @p records
 * drawn darker than a grid; an arc (counterclockwise from its start ray to
 * its end ray, as the painter draws it) in chords of at most two degrees.
 */
std::vector<Stroke> strokesOf(const std::vector<Record>& records)
{
    std::vector<Stroke> strokes;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (r.penStyle == Qt::NoPen || isGridPen(r.penColor))
            continue;
        const double half = std::max(1, r.penWidth) / 2.0;
        const auto add = [&](QPointF a, QPointF b) {
            if (a != b)
                strokes.push_back(Stroke { QLineF(a, b), i, half });
        };
        forEachStretch(r, add);
        if (r.op == Op::Arc && r.points.size() == 4) {
            const QRectF box = QRectF(QPointF(r.points[0]), QPointF(r.points[1])).normalized();
            const QPointF c = box.center();
            const auto angle = [&](QPoint p) { return std::atan2(-(p.y() - c.y()), p.x() - c.x()); };
            const double from = angle(r.points[2]);
            double span = angle(r.points[3]) - from;
            while (span <= 0)
                span += 2 * std::numbers::pi;
            const int steps = std::max(2, int(std::ceil(span / (2 * std::numbers::pi / 180))));
            const auto at = [&](int k) {
                const double t = from + span * k / steps;
                return QPointF(c.x() + box.width() / 2 * std::cos(t), c.y() - box.height() / 2 * std::sin(t));
            };
            for (int k = 1; k <= steps; ++k)
                add(at(k - 1), at(k));
        }
    }
    return strokes;
}

/** Whether @p stroke, with its pen's width, crosses @p box (a clip of the line by the grown box). */
bool crosses(const Stroke& stroke, const QRectF& box)
{
    const QRectF r = box.adjusted(-stroke.halfWidth, -stroke.halfWidth, stroke.halfWidth, stroke.halfWidth);
    const QLineF& l = stroke.line;
    const double p[4] = { -l.dx(), l.dx(), -l.dy(), l.dy() };
    const double q[4] = { l.x1() - r.left(), r.right() - l.x1(), l.y1() - r.top(), r.bottom() - l.y1() };
    double t0 = 0, t1 = 1;
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

/** The areas white boxes paint over, with the index of the record that painted each. */
std::vector<std::pair<QRect, size_t>> whiteBoxesOf(const std::vector<Record>& records)
{
    std::vector<std::pair<QRect, size_t>> boxes;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if ((r.op == Op::Rectangle || r.op == Op::FillRect) && r.points.size() == 2 && r.brushStyle == Qt::SolidPattern
            && isWhite(r.brushColor))
            boxes.emplace_back(QRect(r.points[0], r.points[1]).normalized(), i);
    }
    return boxes;
}

bool inFigure(const std::vector<QRect>& figures, QPoint p)
{
    return std::any_of(figures.begin(), figures.end(), [p](const QRect& f) { return f.contains(p); });
}

bool ruleInFigure(const std::vector<QRect>& figures, const Rule& r)
{
    return inFigure(figures, r.line.p1()) && inFigure(figures, r.line.p2());
}

/**
 * Whether @p rule crosses @p box; a vertical rule (a column line) also when
 * it comes within @p gap pixels of its side. A horizontal rule may run just
 * under or over a text: parentheses and descenders reach the edges of a line.
 */
bool touches(const Rule& rule, const QRect& box, int gap)
{
    const QLine& l = rule.line;
    if (rule.horizontal()) {
        const int a = std::min(l.x1(), l.x2()), b = std::max(l.x1(), l.x2());
        const int w = rule.halfWidth;
        return l.y1() >= box.top() - w && l.y1() <= box.bottom() + w && b >= box.left() && a <= box.right();
    }
    const int a = std::min(l.y1(), l.y2()), b = std::max(l.y1(), l.y2());
    const int g = gap + rule.halfWidth;
    return l.x1() >= box.left() - g && l.x1() <= box.right() + g && b >= box.top() && a <= box.bottom();
}

QString mmText(QPoint p, int ppi)
{
    return QStringLiteral("(%1, %2 mm)").arg(p.x() * 25.4 / ppi, 0, 'f', 1).arg(p.y() * 25.4 / ppi, 0, 'f', 1);
}

QString quoted(const Record& r)
{
    return QStringLiteral("「") + r.text + QStringLiteral("」");
}

} // namespace

namespace {

QFontMetrics metricsOf(const Record& r, int pixelsPerInch)
{
    static QImage device;
    const int dotsPerMetre = int(std::lround(std::max(1, pixelsPerInch) / 0.0254));
    if (device.isNull())
        device = QImage(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    QFont font(kv::substituteFontFamily(r.fontName));
    font.setPointSize(std::clamp(r.fontSize, 1, 10'000));
    font.setItalic(r.italic);
    return QFontMetrics(font, &device);
}

/** The ink box of each character of @p r on the page: two texts collide only where their glyphs do. */
std::vector<QRect> glyphBoxes(const Record& r, int pixelsPerInch)
{
    std::vector<QRect> boxes;
    if (r.points.isEmpty())
        return boxes;
    const QFontMetrics fm = metricsOf(r, pixelsPerInch);
    const QPoint origin(r.points[0].x(), r.points[0].y() + fm.ascent());
    for (qsizetype i = 0; i < r.text.size(); ++i) {
        const QRect g = fm.tightBoundingRect(r.text.mid(i, 1));
        if (!g.isEmpty())
            boxes.push_back(g.translated(origin + QPoint(fm.horizontalAdvance(r.text.left(i)), 0)));
    }
    return boxes;
}

} // namespace

QRect inkBox(const Record& r, int pixelsPerInch)
{
    const QFontMetrics fm = metricsOf(r, pixelsPerInch);
    const QRect tight = fm.tightBoundingRect(r.text);
    if (tight.isEmpty() || r.points.isEmpty())
        return {};
    return tight.translated(r.points[0].x(), r.points[0].y() + fm.ascent());
}

QStringList paperFaults(const std::vector<Record>& records, const PaperCheck& check)
{
    const int ppi = check.pixelsPerInch;
    const int gap = std::max(1, int(std::lround(check.ruleGapMm * ppi / 25.4)));
    QStringList faults;

    std::vector<Text> texts;
    for (const Record& r : records) {
        if (r.op != Op::Text || r.text.trimmed().isEmpty())
            continue;
        const QRect ink = inkBox(r, ppi);
        if (!ink.isEmpty())
            texts.push_back(Text { ink, &r });
    }

    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            QRect both = texts[i].ink.intersected(texts[j].ink);
            if (both.isEmpty())
                continue;
            // The boxes of whole texts meet (a raised "°" over a lower "x"): look at the glyphs.
            both = {};
            for (const QRect& a : glyphBoxes(*texts[i].record, ppi))
                for (const QRect& b : glyphBoxes(*texts[j].record, ppi))
                    both = both.united(a.intersected(b));
            if (both.isEmpty())
                continue;
            faults << quoted(*texts[i].record) + QStringLiteral(" overlaps ") + quoted(*texts[j].record)
                    + QStringLiteral(" at ") + mmText(both.center(), ppi)
                    + QStringLiteral(" by %1 x %2 px").arg(both.width()).arg(both.height());
        }

    const std::vector<Rule> rules = rulesOf(records);
    for (const Text& t : texts) {
        if (inFigure(check.figures, t.ink.center()))
            continue;
        for (const Rule& rule : rules) {
            if (ruleInFigure(check.figures, rule) || !touches(rule, t.ink, gap))
                continue;
            faults << quoted(*t.record) + QStringLiteral(" touches the rule from ") + mmText(rule.line.p1(), ppi)
                    + QStringLiteral(" to ") + mmText(rule.line.p2(), ppi);
        }
    }

    if (check.textsClearOfFigureLines) {
        const std::vector<Stroke> strokes = strokesOf(records);
        const auto white = whiteBoxesOf(records);
        for (const Text& t : texts) {
            if (!inFigure(check.figures, t.ink.center()))
                continue;
            const std::vector<QRect> glyphs = glyphBoxes(*t.record, ppi);
            size_t reported = records.size(); // one fault for each line that crosses the text
            for (const Stroke& s : strokes) {
                if (s.index == reported || !crosses(s, QRectF(t.ink)))
                    continue;
                // A glyph the line crosses where no white box drawn after the line hides it.
                const auto shows = [&](const QRect& g) {
                    return crosses(s, QRectF(g)) && std::none_of(white.begin(), white.end(), [&](const auto& w) {
                        return w.second > s.index && w.first.contains(g);
                    });
                };
                if (std::none_of(glyphs.begin(), glyphs.end(), shows))
                    continue;
                reported = s.index;
                faults << quoted(*t.record) + QStringLiteral(" is crossed by the line from ")
                        + mmText(s.line.p1().toPoint(), ppi) + QStringLiteral(" to ")
                        + mmText(s.line.p2().toPoint(), ppi);
            }
        }
    }

    for (size_t i = 0; i < records.size(); ++i) {
        const Record& box = records[i];
        if ((box.op != Op::Rectangle && box.op != Op::FillRect) || box.points.size() != 2
            || box.brushStyle != Qt::SolidPattern || !isWhite(box.brushColor))
            continue;
        const QPoint a = box.points[0], b = box.points[1];
        const QRect covered(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
            QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
        if (covered.isEmpty() || inFigure(check.figures, covered.center()))
            continue;
        // The outline of a box drawn in a visible pen shows again over what the fill hid.
        const int outline = std::max(1, box.penWidth / 2 + 1);
        const QRect hidden = box.op == Op::Rectangle && !isWhite(box.penColor) && box.penStyle != Qt::NoPen
            ? covered.adjusted(outline, outline, -outline, -outline)
            : covered;
        for (const Rule& rule : rules) {
            Rule centre = rule; // what a box hides is the rule's middle
            centre.halfWidth = 0;
            if (rule.index >= i || ruleInFigure(check.figures, rule) || !touches(centre, hidden, 0))
                continue;
            faults << QStringLiteral("a white box at ") + mmText(covered.center(), ppi)
                    + QStringLiteral(" hides the rule from ") + mmText(rule.line.p1(), ppi) + QStringLiteral(" to ")
                    + mmText(rule.line.p2(), ppi);
        }
    }
    return faults;
}

QStringList faultsAbout(const QStringList& faults, const QString& text)
{
    QStringList out;
    const QString key = QStringLiteral("「") + text + QStringLiteral("」");
    for (const QString& f : faults)
        if (f.contains(key))
            out << f;
    return out;
}

bool renderingPaper()
{
    return qEnvironmentVariable("KV_RENDER_PAPER") == QLatin1String("1");
}

bool renderPage(QSizeF sizeMm, int dpi, const std::function<void()>& draw, const QString& path)
{
    if (!ePaint)
        return false;
    QImage page(int(sizeMm.width() / 25.4 * dpi), int(sizeMm.height() / 25.4 * dpi), QImage::Format_RGB32);
    page.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    page.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    page.fill(Qt::white);
    kv::PaintCanvas* before = ePaint->canvas();
    {
        kv::PainterCanvas canvas(page);
        ePaint->setCanvas(&canvas);
        draw();
        canvas.finish();
    }
    ePaint->setCanvas(before);
    return QDir().mkpath(QFileInfo(path).path()) && page.save(path, "PNG");
}

} // namespace kvtest
