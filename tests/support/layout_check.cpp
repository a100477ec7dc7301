// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/layout_check.h"

#include "platform/fonts/fonts.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTextDocument>

#include <algorithm>

namespace kvtest {

namespace {

// Names a widget for a fault line: its object name, or its class name when it has none. It is
// prefixed with the nearest named ancestor below the window whose name does not start with "qt_".
// Only one ancestor is added, so label labA in group grpB inside frame frmC reads "grpB/labA".
QString nameOf(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(u"qt_")) {
            name = p->objectName() + u'/' + name;
            break;
        }
    return name;
}

/** The width and height @p text takes in @p font, line by line. */
QSize textSize(const QFont& font, const QString& text)
{
    // The width is that of the widest line, and the height is the line count times the font's line
    // height. So "AB\nC" in a font 15 px high takes 2 × 15 = 30 px; no extra spacing between lines
    // is counted.
    const QFontMetrics fm(font);
    const QStringList lines = text.split(u'\n');
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    return { width, static_cast<int>(lines.size()) * fm.height() };
}

/** A number as a cell shows it ("1,234", "-0.5", "¥12,000", "13200.0"). */
bool isNumber(QString text)
{
    // Commas, the yen sign and backslashes are stripped before parsing, so "¥12,000" parses as
    // 12000. A text of a lone "," becomes empty and does not count as a number.
    text.remove(u',');
    text.remove(QChar(0x00A5));
    text.remove(u'\\');
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// Removes every ampersand, so captions are measured without their mnemonic markers.
QString plain(QString text)
{
    text.remove(u'&');
    return text;
}

// Walks one window's widget tree and appends one line per fault to faults. faceOk_ and faceNames_
// cache the face lookup by font key across the whole walk, so each distinct font is resolved once.
class Checker {
public:
    // Holds the rules by reference, so the LayoutRules must outlive the Checker; layoutFaults
    // keeps both on its stack for the whole walk.
    Checker(const QWidget* window, const LayoutRules& rules)
        : window_(window)
        , rules_(rules)
    {
    }

    QStringList faults;

    // Checks w and then recurses into its child widgets that are not windows. Child dialogs and
    // pop-ups are windows of their own and are not visited.
    void check(const QWidget* w)
    {
        // A skipped name prunes the whole subtree, because the return comes before the recursion
        // at the end.
        if (!rules_.skip.isEmpty() && rules_.skip.contains(w->objectName()))
            return;
        // A widget hidden relative to the window is skipped together with its children. The window
        // itself is checked even before it is shown.
        if (w != window_ && !w->isVisibleTo(window_))
            return;
        // The root widget gets the screen and title checks only when it is a top-level window;
        // every other widget is checked for lying inside the root's rect.
        if (w != window_)
            checkInside(w);
        else if (w->isWindow())
            checkWindow(w);
        // The face check runs on every visited widget, containers included, not only on those that
        // draw text.
        if (!rules_.faces.isEmpty())
            checkFace(w);
        // At most one kind check runs per widget, chosen in this order. The check box and radio
        // button branches are reached because those classes derive from QAbstractButton, not from
        // QPushButton.
        if (auto* l = qobject_cast<const QLabel*>(w))
            checkLabel(l);
        else if (auto* b = qobject_cast<const QPushButton*>(w))
            checkButton(b, QStyle::SE_PushButtonContents);
        else if (auto* c = qobject_cast<const QCheckBox*>(w))
            checkButton(c, QStyle::SE_CheckBoxContents);
        else if (auto* r = qobject_cast<const QRadioButton*>(w))
            checkButton(r, QStyle::SE_RadioButtonContents);
        else if (auto* cb = qobject_cast<const QComboBox*>(w)) {
            // Returning here skips the scroll bar, cell and child checks, so the combo's internal
            // line edit and list are never visited.
            checkCombo(cb);
            return; // its line edit and list are its own
        } else if (auto* t = qobject_cast<const QTabBar*>(w))
            checkTabs(t);
        else if (auto* h = qobject_cast<const QHeaderView*>(w))
            checkHeader(h);
        else if (auto* g = qobject_cast<const QGroupBox*>(w))
            checkGroup(g);
        // This runs besides the kind checks, so a table view gets both the scroll bar check and
        // the cell check.
        if (auto* a = qobject_cast<const QAbstractScrollArea*>(w))
            checkScrollBars(a);
        if (auto* v = qobject_cast<const QTableView*>(w))
            checkCells(v);
        // Recursing through children() one level at a time lets each level's skip and visibility
        // tests prune its descendants.
        for (QObject* o : w->children())
            if (o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow())
                check(static_cast<QWidget*>(o));
    }

private:
    // Each fault line is the widget's name from nameOf, then ": ", then the description.
    void fault(const QWidget* w, const QString& what) { faults << nameOf(w) + QStringLiteral(": ") + what; }

    // Faults when either dimension is too small; equal sizes fit. For needed 120 x 15 against 100
    // x 18, the width alone fails.
    void fits(const QWidget* w, const QString& text, QSize needed, QSize has)
    {
        if (needed.width() > has.width() || needed.height() > has.height())
            fault(w,
                QStringLiteral("'%1' needs %2 x %3 px, has %4 x %5")
                    .arg(text)
                    .arg(needed.width())
                    .arg(needed.height())
                    .arg(has.width())
                    .arg(has.height()));
    }

    /** The widget's font resolves to one of the allowed faces. */
    void checkFace(const QWidget* w)
    {
        // The font key identifies the font description, so widgets sharing a font reuse the cached
        // verdict and family names.
        const QString key = w->font().key();
        auto it = faceOk_.constFind(key);
        if (it == faceOk_.constEnd()) {
            const QStringList names = kv::faceFamilies(w->font());
            bool ok = false;
            // The font passes when any allowed face matches, case-insensitively, any family name
            // kv::faceFamilies returns for it.
            for (const QString& face : rules_.faces)
                ok = ok || names.contains(face, Qt::CaseInsensitive);
            it = faceOk_.insert(key, ok);
            faceNames_.insert(key, names.join(u'/'));
        }
        // The message names the families actually found, joined by "/", next to the family the
        // widget asked for.
        if (!it.value())
            fault(w, QStringLiteral("drawn with %1 (asked for %2)").arg(faceNames_.value(key), w->font().family()));
    }

    /**
     * The window fits the available area of its screen, and its title bar
     * shows its title whole. The title bar's room is taken as the widest
     * common title bar leaves it: the window's width less the window's icon
     * (32 px with its margins) and three frame buttons of 46 px (minimise,
     * maximise and close as Windows 10 draws them at 96 dpi; openbox's are
     * narrower, and a frame's borders only add width); the title is measured
     * in the application's font made bold (openbox draws titles in bold).
     */
    void checkWindow(const QWidget* w)
    {
        // A widget with no screen skips the size test, but its title is still measured.
        if (const QScreen* screen = w->screen()) {
            const QSize avail = screen->availableGeometry().size();
            if (w->width() > avail.width() || w->height() > avail.height())
                fault(w,
                    QStringLiteral("window of %1 x %2 px is larger than the screen's %3 x %4")
                        .arg(w->width())
                        .arg(w->height())
                        .arg(avail.width())
                        .arg(avail.height()));
        }
        const QString title = w->windowTitle();
        if (title.isEmpty())
            return;
        // The title is measured in the application font, not the window's own font.
        QFont font = QApplication::font();
        font.setBold(true);
        // For example, a window 400 px wide leaves 400 − 32 − 138 = 230 px for the title. Below
        // 170 px the room is negative, so any non-empty title faults.
        const int room = w->width() - 32 - 3 * 46;
        const int needed = QFontMetrics(font).horizontalAdvance(title);
        if (needed > room)
            fault(w, QStringLiteral("title '%1' needs %2 px, its title bar has %3").arg(title).arg(needed).arg(room));
    }

    /** The widget lies wholly in the window's client area. */
    void checkInside(const QWidget* w)
    {
        // mapTo gives the widget's top-left corner in window coordinates, where the window's rect
        // starts at 0,0. A child reaching one pixel past the right or bottom edge therefore
        // faults.
        const QRect inWindow(w->mapTo(window_, QPoint(0, 0)), w->size());
        if (!window_->rect().contains(inWindow))
            fault(w,
                QStringLiteral("lies at %1,%2 %3 x %4 outside the client area %5 x %6")
                    .arg(inWindow.x())
                    .arg(inWindow.y())
                    .arg(inWindow.width())
                    .arg(inWindow.height())
                    .arg(window_->width())
                    .arg(window_->height()));
    }

    void checkLabel(const QLabel* l)
    {
        // A label without text, such as one showing only a pixmap, has nothing to measure.
        if (l->text().isEmpty())
            return;
        if (l->wordWrap()) {
            // Lines broken to the label's width must all fit in its height.
            const QRect box = l->contentsRect();
            // boundingRect breaks the text at the box width. Its width is clamped to the box, so a
            // wrapped label fails only on height.
            const QRect used = QFontMetrics(l->font()).boundingRect(box, Qt::TextWordWrap, l->text());
            fits(l, l->text(), QSize(std::min(used.width(), box.width()), used.height()), box.size());
            return;
        }
        QString text = l->text();
        // Rich text is measured by its plain text, so tags and entities take no width; every run
        // is measured in the label's own font.
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument doc;
            doc.setHtml(text);
            text = doc.toPlainText();
        }
        // With a buddy the label draws its mnemonic "&" as an underline, not as a character.
        if (l->buddy())
            text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
        // The margin narrows each side, while a positive indent counts once. For example, margin 2
        // and indent 4 leave box.width − 8 wide and box.height − 4 high. An indent of zero or less
        // adds nothing.
        int inset = l->margin() * 2;
        if (l->indent() > 0)
            inset += l->indent();
        const QRect box = l->contentsRect();
        fits(l, text, textSize(l->font(), text), QSize(box.width() - inset, box.height() - l->margin() * 2));
        // Multi-line labels skip the covering check, because checkUncovered lays out a single
        // line.
        if (!text.contains(u'\n'))
            checkUncovered(l, text, l->font(), box, l->alignment());
    }

    // Buttons without a caption are skipped.
    void checkButton(const QAbstractButton* b, QStyle::SubElement contents)
    {
        if (b->text().isEmpty())
            return;
        // The option carries the button's text, icon and icon size, so subElementRect returns the
        // contents box the style paints into.
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        option.icon = b->icon();
        option.iconSize = b->iconSize();
        QRect box = b->style()->subElementRect(contents, &option, b);
        // Push buttons lose 2 px on each side.
        if (contents == QStyle::SE_PushButtonContents)
            box = box.adjusted(2, 0, -2, 0); // the focus frame's inset
        const QString text = plain(b->text());
        fits(b, text, textSize(b->font(), text), box.size());
        // Only check boxes and radio buttons get the covering check, with their text laid out
        // left-aligned and vertically centred in the contents box.
        if (contents != QStyle::SE_PushButtonContents)
            checkUncovered(b, text, b->font(), box, Qt::AlignLeft | Qt::AlignVCenter);
    }

    /** What @p w hides of what lies below it: a label with a plain background its text, others their box. */
    static QRect coverOf(const QWidget* w)
    {
        // Non-labels, labels that fill their background, pixmap labels and multi-line labels cover
        // their whole geometry.
        auto* l = qobject_cast<const QLabel*>(w);
        if (!l || l->autoFillBackground() || !l->pixmap().isNull() || l->text().contains(u'\n'))
            return w->geometry();
        // A label without text covers nothing: the empty rect intersects no glyph.
        if (l->text().isEmpty())
            return {};
        const QRect box = l->contentsRect();
        const QFontMetrics fm(l->font());
        // A one-line label covers only its text run, placed by its horizontal alignment and
        // shifted into parent coordinates by pos(). For example, a 60 px text right-aligned in a
        // box spanning x 0 to 99 starts at x 40.
        const int width = fm.horizontalAdvance(l->text());
        int x = box.left();
        if (l->alignment() & Qt::AlignRight)
            x = box.right() + 1 - width;
        else if (l->alignment() & Qt::AlignHCenter)
            x = box.left() + (box.width() - width) / 2;
        return QRect(l->pos() + QPoint(x, box.top()), QSize(width, box.height()));
    }

    /**
     * No sibling stacked above @p w hides a character of its one-line text,
     * laid out in @p box by @p alignment.
     */
    void checkUncovered(const QWidget* w, const QString& text, const QFont& font, QRect box, Qt::Alignment alignment)
    {
        // A widget without a parent has no siblings to cover it.
        const QWidget* parent = w->parentWidget();
        if (!parent)
            return;
        const QFontMetrics fm(font);
        const int width = fm.horizontalAdvance(text);
        int x = box.left();
        if (alignment & Qt::AlignRight)
            x = box.right() + 1 - width;
        else if (alignment & Qt::AlignHCenter)
            x = box.left() + (box.width() - width) / 2;
        // Vertical placement follows the alignment. For example, centred text with a 16 px line in
        // a 24 px box starts 4 px below the box top.
        int y = box.top();
        if (alignment & Qt::AlignVCenter)
            y = box.top() + (box.height() - fm.height()) / 2;
        else if (alignment & Qt::AlignBottom)
            y = box.bottom() + 1 - fm.height();
        // Glyph rects are built in w's coordinates and shifted by pos() into the parent's, the
        // frame the siblings' geometry uses.
        const QPoint origin = w->pos();
        QList<QRect> above; // what covers, in the parent's coordinates
        // children() lists siblings in stacking order, with later ones drawn above earlier ones,
        // so only the siblings after w can hide it.
        bool after = false;
        for (const QObject* o : parent->children()) {
            if (o == w) {
                after = true;
                continue;
            }
            if (after && o->isWidgetType()) {
                auto* s = static_cast<const QWidget*>(o);
                if (!s->isWindow() && s->isVisibleTo(window_))
                    above << coverOf(s);
            }
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text.at(i);
            if (ch.isSpace())
                continue;
            // A character's left edge is the advance of the text before it, so each non-space
            // character is tested at its own place on the line.
            const int left = x + fm.horizontalAdvance(text.left(i));
            const QRect glyph(origin + QPoint(left, y), QSize(fm.horizontalAdvance(ch), fm.height()));
            for (const QRect& r : above)
                if (r.intersects(glyph.adjusted(1, 2, -1, -2))) {
                    fault(w,
                        QStringLiteral("'%1' of '%2' lies under what is drawn at %3,%4 %5 x %6")
                            .arg(ch)
                            .arg(text)
                            .arg(r.x())
                            .arg(r.y())
                            .arg(r.width())
                            .arg(r.height()));
                    // Only the first covered character is reported per widget.
                    return;
                }
        }
    }

    // Every item, and the placeholder while nothing is chosen, is measured against the field,
    // since any of them can become the shown text.
    void checkCombo(const QComboBox* c)
    {
        QStyleOptionComboBox option;
        option.initFrom(c);
        option.editable = c->isEditable();
        option.frame = c->hasFrame();
        // A non-editable combo uses the style's edit field less 1 px per side. An editable one
        // instead uses its line edit's contents less the text margins and 2 px per side.
        QRect box = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
        box.adjust(1, 0, -1, 0); // the label's inset in the field
        if (c->isEditable() && c->lineEdit()) {
            const QMargins m = c->lineEdit()->textMargins();
            box = c->lineEdit()->contentsRect().marginsRemoved(m).adjusted(2, 0, -2, 0);
        }
        QStringList texts;
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
        if (c->currentIndex() < 0 && !c->placeholderText().isEmpty())
            texts << c->placeholderText();
        for (const QString& t : texts)
            fits(c, t, textSize(c->font(), t), box.size());
    }

    void checkTabs(const QTabBar* t)
    {
        const QFontMetrics fm(t->font());
        // Half of the style's horizontal tab padding is required beyond the text. For example, a
        // 60 px caption with 24 px padding needs a 72 px tab.
        const int padding = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i))
                continue;
            const QRect r = t->tabRect(i);
            const QString text = plain(t->tabText(i));
            // A tab extending past its bar faults separately from a text that does not fit.
            if (!t->rect().contains(r))
                fault(t, QStringLiteral("tab '%1' lies outside its bar").arg(text));
            fits(t, text, textSize(t->font(), text) + QSize(padding / 2, 0), r.size());
        }
    }

    void checkHeader(const QHeaderView* h)
    {
        const QAbstractItemModel* model = h->model();
        if (!model)
            return;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        // A horizontal header has one section per column, and a vertical header one per row.
        const int count = h->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
        for (int i = 0; i < count; ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                continue;
            QString text = model->headerData(i, h->orientation(), Qt::DisplayRole).toString();
            // headerLineBreak is turned into a line feed so that textSize counts the lines. With
            // the default line feed, the text is unchanged.
            text.replace(rules_.headerLineBreak, u'\n');
            if (text.isEmpty())
                continue;
            QFont font = h->font();
            // A font the model gives for the section replaces the header's own font.
            const QVariant f = model->headerData(i, h->orientation(), Qt::FontRole);
            if (f.isValid())
                font = f.value<QFont>();
            const QSize box = h->orientation() == Qt::Horizontal ? QSize(h->sectionSize(i), h->height())
                                                                 : QSize(h->width(), h->sectionSize(i));
            // The header margin is added on both sides of the width only; the height must hold
            // every line.
            fits(h, text, textSize(font, text) + QSize(2 * margin, 0), box);
        }
    }

    void checkGroup(const QGroupBox* g)
    {
        if (g->title().isEmpty())
            return;
        const QString text = plain(g->title());
        // The title needs its width plus 16 px. The heights are passed as 0, so only the width can
        // fail.
        const int width = QFontMetrics(g->font()).horizontalAdvance(text) + 16;
        fits(g, text, QSize(width, 0), QSize(g->width(), 0));
    }

    /**
     * The texts of the cells in sight, each in its cell less the focus frame's
     * margins. A cell with a text that lies partly outside the view is cut,
     * unless the rules let the view scroll that way.
     */
    void checkCells(const QTableView* v)
    {
        const QAbstractItemModel* model = v->model();
        if (!model)
            return;
        // The focus frame margin plus 1 px is kept free on each side. With a 2 px margin, an 80 px
        // cell holds 80 − 2 × 3 = 74 px of text.
        const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
        const QRect sight = v->viewport()->rect();
        const bool sideways = rules_.scrollSideways.contains(v->objectName());
        const bool down = rules_.scrollDown.contains(v->objectName());
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex index = model->index(r, c);
                const QRect cell = v->visualRect(index);
                // Only cells that have an area and overlap the viewport are looked at.
                if (cell.isEmpty() || !sight.intersects(cell))
                    continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                const bool outSideways = cell.left() < sight.left() || cell.right() > sight.right();
                const bool outDown = cell.top() < sight.top() || cell.bottom() > sight.bottom();
                // A cut cell is reported once and not measured. Where the rules allow scrolling in
                // the cut direction, the cell goes on to the fit test instead.
                if ((outSideways && !sideways) || (outDown && !down)) {
                    fault(v,
                        QStringLiteral("cell %1,%2 '%3' at %4,%5 %6 x %7 lies partly outside its view of %8 x %9")
                            .arg(c)
                            .arg(r)
                            .arg(text)
                            .arg(cell.x())
                            .arg(cell.y())
                            .arg(cell.width())
                            .arg(cell.height())
                            .arg(sight.width())
                            .arg(sight.height()));
                    continue;
                }
                // Cells holding a number are skipped unless numbersWhole asks for them.
                if (isNumber(text) && !rules_.numbersWhole)
                    continue;
                QFont font = v->font();
                const QVariant f = index.data(Qt::FontRole);
                if (f.isValid())
                    font = f.value<QFont>();
                const QSize needed = textSize(font, text);
                // The width has the margins removed, while the height is the whole cell height.
                if (needed.width() > cell.width() - 2 * margin || needed.height() > cell.height())
                    fault(v,
                        QStringLiteral("cell %1,%2 '%3' needs %4 x %5 px, has %6 x %7")
                            .arg(c)
                            .arg(r)
                            .arg(text)
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(cell.width() - 2 * margin)
                            .arg(cell.height()));
            }
        }
    }

    void checkScrollBars(const QAbstractScrollArea* a)
    {
        // Views allowed to scroll sideways may show a horizontal bar.
        if (rules_.scrollSideways.contains(a->objectName()))
            return;
        // Only an as-needed bar shows that the content is wider than the viewport; bars set always
        // on or always off are not judged.
        if (a->horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded && a->horizontalScrollBar()->isVisibleTo(window_))
            fault(a, QStringLiteral("needs a horizontal scroll bar"));
    }

    // The root against which placement and visibility are judged throughout the walk.
    const QWidget* window_;
    const LayoutRules& rules_;
    // The cached face verdicts, keyed by QFont::key().
    QHash<QString, bool> faceOk_;
    // The family names found for each font key, used in fault messages.
    QHash<QString, QString> faceNames_;
};

} // namespace

// Walks the window and its non-window descendants once. The fault lines come back in visiting
// order, each widget's own faults before its children's; an empty list means everything fits.
QStringList layoutFaults(const QWidget* window, const LayoutRules& rules)
{
    Checker checker(window, rules);
    checker.check(window);
    return checker.faults;
}

} // namespace kvtest
