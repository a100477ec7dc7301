// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's category tree and usage lists.
#include "catalogue/veskData.h"

#include "core/tau2012.h"
#include "platform/core/stringlist.h"

#include <QFile>
#include <QSet>
#include <QTreeWidget>

namespace {

// Spaces in a category line are swapped for this marker before the line is split by commas.
// nodeText swaps them back for the node's text, so the split itself never sees a space.
const QString kTreeBlank = QStringLiteral("/r/");

// Inserts the new top-level item right after @p after. When after is null or is not a top-level
// item (index -1), the item goes at the end.
QTreeWidgetItem* addTopLevelAfter(QTreeWidget* tv, QTreeWidgetItem* after, const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList { text });
    const int at = after ? tv->indexOfTopLevelItem(after) : -1;
    if (at >= 0)
        tv->insertTopLevelItem(at + 1, item);
    else
        tv->addTopLevelItem(item);
    return item;
}

QTreeWidgetItem* addChild(QTreeWidgetItem* parent, const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList { text });
    parent->addChild(item);
    return item;
}

QString nodeText(const QString& component)
{
    return TfmTau2012::replaceAll(component, kTreeBlank, QStringLiteral(" "));
}

} // namespace

bool TfmVeskData::loadYoutoList()
{
    // Cleared before the existence check, so a missing file leaves no lines from an earlier load.
    youtoLines_.clear();
    const QString path = QString::fromLatin1(kYoutoFile);
    if (!QFile::exists(path))
        return false;
    // Line 0 is the caption; the lookups read lines of four fields or more only.
    return kv::loadLines(
        path, youtoLines_, [](QStringView line, qsizetype index) { return index == 0 || kv::hasFields(line, 4); });
}

void TfmVeskData::loadCgrTree(QTreeWidget* tv)
{
    if (!tv)
        return;
    // The lines are taken one by one from the text: a file of many empty
    // lines costs no string for each.
    QString text;
    const QString path = QString::fromLatin1(kCgrFile);
    if (QFile::exists(path))
        kv::loadText(path, text, kv::kDataReadLimit);

    // node[k] holds the item last added at depth k. It starts at the current item when that item
    // is top-level, so the first new branch goes right after the selection. A selected child, or
    // no selection, puts it at the end.
    std::vector<QTreeWidgetItem*> node { tv->currentItem() };
    if (node[0] && node[0]->parent())
        node[0] = nullptr;
    QStringList prev;
    bool first = true;
    kv::forEachLine(text, [&](QStringView view) {
        if (view.trimmed().isEmpty())
            return true;
        const QString line = view.toString();
        const QStringList comps = kv::splitCommaText(TfmTau2012::replaceAll(line, QStringLiteral(" "), kTreeBlank));
        if (comps.isEmpty())
            return true;
        if (node.size() < static_cast<size_t>(comps.size()))
            node.resize(static_cast<size_t>(comps.size()), nullptr);
        // A component gets a new item when it, or any component before it, differs from the
        // previous line's. Otherwise the item at that depth is reused. Example: "A,B,C" then
        // "A,B,D" adds only D under B, and a following "A,E" adds E under A. On the first line
        // prev is empty, and `first` keeps prev[0] from being read.
        bool changed = first || comps[0] != prev[0];
        if (changed)
            node[0] = addTopLevelAfter(tv, node[0], nodeText(comps[0]));
        for (qsizetype k = 1; k < comps.size(); ++k) {
            const auto uk = static_cast<size_t>(k);
            if (k >= prev.size() || comps[k] != prev[k] || changed) {
                changed = true;
                node[uk] = addChild(node[uk - 1], nodeText(comps[k]));
            }
        }
        prev = comps;
        first = false;
        return true;
    });
}

void TfmVeskData::setCgrList(QStringList& items, const QString& c1, const QString& c2)
{
    items.clear();
    QSet<QString> seen; // the items case-folded: a long list is not searched per line
    std::array<QString, 4> prev;
    // Line 0 is the caption.
    qsizetype i = 0;
    for (const QString& line : youtoLines_) {
        if (i++ == 0)
            continue;
        const QStringList f = line.split(u',');
        // Only lines of five fields or more are read. A line whose first four fields repeat the
        // line before adds nothing.
        if (f.size() <= 4)
            continue;
        if (f[0] != prev[0] || f[1] != prev[1] || f[2] != prev[2] || f[3] != prev[3]) {
            // With no c1 the candidates are field 1. With c1 alone they are field 2 of lines under
            // c1. With both they are field 3 of lines under c1 and c2.
            QString candidate;
            if (c1.isEmpty())
                candidate = f[1];
            else if (c2.isEmpty()) {
                if (f[1] == c1)
                    candidate = f[2];
            } else if (f[1] == c1 && f[2] == c2) {
                candidate = f[3];
            }
            if (!candidate.isEmpty()) {
                // Duplicates that differ only in case are dropped: the first spelling met is kept,
                // in file order.
                const qsizetype before = seen.size();
                seen.insert(candidate.toCaseFolded());
                if (seen.size() > before)
                    items.append(candidate);
            }
        }
        for (size_t k = 0; k < 4; ++k)
            prev[k] = f[static_cast<qsizetype>(k)];
    }
}

void TfmVeskData::findYoutoHinban(QStringList& items, const QString& c1, const QString& c2, const QString& c3)
{
    items.clear();
    youtoLux.clear();
    lampFilter.clear();
    // Line 0 is the caption.
    qsizetype i = 0;
    for (const QString& line : youtoLines_) {
        if (i++ == 0)
            continue;
        const QStringList f = line.split(u',');
        if (f.size() < 7)
            continue;
        if (f[1] != c1 || f[2] != c2 || f[3] != c3)
            continue;
        // Fields 5 and 0, and field 7 when present, are overwritten by each matching line, so they
        // end holding the last match's values. The lux and key are taken even when that line's
        // product is then skipped.
        QString p = f[6];
        youtoLux = f[5];
        youtoKey = f[0];
        if (f.size() > 7)
            lampFilter = f[7];
        // Only the text before the first '/' names the product, so "AB123/X" gives "AB123". Names
        // of three characters or fewer are skipped.
        const qsizetype slash = p.indexOf(u'/');
        if (slash >= 0)
            p = p.left(slash);
        if (p.size() <= 3)
            continue;
        if (hasProductLine(p) || p.contains(QStringLiteral("_RA"))) {
            items.append(p);
        } else {
            // A name not known as it stands is cut at its first '_' and kept only when that prefix
            // is known: "AB123_W" gives "AB123".
            const qsizetype u = p.indexOf(u'_');
            if (u >= 0) {
                const QString cut = p.left(u);
                if (hasProductLine(cut))
                    items.append(cut);
            }
        }
    }
}

void TfmVeskData::setYoutoCgr(
    const QString& key, std::array<QString, 3>& cats, QStringList& items2, QStringList& items3)
{
    if (key.isEmpty())
        return;
    // Line 0 is the caption.
    qsizetype i = 0;
    for (const QString& line : youtoLines_) {
        if (i++ == 0)
            continue;
        const QStringList f = line.split(u',');
        // The last line with the key wins. With none, cats stay as passed in and both lists follow
        // them.
        if (f.size() < 4 || f[0] != key)
            continue;
        cats[0] = f[1];
        cats[1] = f[2];
        cats[2] = f[3];
    }
    // Fills items2 with the second-level names under cats[0], and items3 with the third-level
    // names under cats[0] and cats[1].
    setCgrList(items2, cats[0], QString());
    setCgrList(items3, cats[0], cats[1]);
}
