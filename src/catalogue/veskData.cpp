// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue service: loading, product lookups and record filling.
#include "catalogue/veskData.h"

#include "catalogue/chartWindows.h"
#include "catalogue/selectHinban.h"
#include "catalogue/web.h"
#include "core/iesData.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"

#include <QFile>

#include <algorithm>

// Set by the first TfmVeskData constructed and cleared only by that instance's destructor, so
// later instances never replace it.
TfmVeskData* fmVeskData = nullptr;

namespace {

// setLampData swaps every space of a lamp line for this mark before splitting, then swaps it back
// only in the two name fields; a name that already holds the mark comes out with a space there.
const QString kBlankMark = QStringLiteral("/s/");

// The text before the first comma (the whole line without one).
QStringView firstField(const QString& line)
{
    const qsizetype c = line.indexOf(u',');
    // The view points into @p line, so the caller must keep that string alive while it uses the
    // result.
    return c < 0 ? QStringView(line) : QStringView(line).left(c);
}

// The product number without the lamp-kind markers (shared, not copied, when it has none).
QString withoutMarkers(QString s)
{
    // Every marker starts with "(", so a number without one is returned as it came and skips the
    // three replacements; for example "X(FAD)1" becomes "X1".
    if (!s.contains(u'('))
        return s;
    s = TfmTau2012::replaceAll(s, QStringLiteral("(FAD)"), QString());
    s = TfmTau2012::replaceAll(s, QStringLiteral("(RAD)"), QString());
    return TfmTau2012::replaceAll(s, QStringLiteral("(SAD)"), QString());
}

/**
 * Keeps the lines with at least @p fields fields (and line 0 when
 * @p firstLine): the lookups read no other, and a file of many short lines
 * then costs no string for each.
 */
kv::LineFilter linesWithFields(int fields, bool firstLine = false)
{
    return [fields, firstLine](
               QStringView line, qsizetype index) { return (firstLine && index == 0) || kv::hasFields(line, fields); };
}

// Field @p index of a line split at every ",", without splitting it; empty when the line has fewer fields.
QStringView fieldAt(const QString& line, int index)
{
    qsizetype start = 0;
    // For "a,b,c" and index 1, the comma at 1 sets start to 2, the next comma is at 3 and the
    // result is "b"; index 3 finds no third comma and gives an empty view.
    for (int k = 0; k < index; ++k) {
        const qsizetype c = line.indexOf(u',', start);
        if (c < 0)
            return {};
        start = c + 1;
    }
    const qsizetype end = line.indexOf(u',', start);
    return QStringView(line).mid(start, (end < 0 ? line.size() : end) - start);
}

// Appends @p row to the chain of @p key, keeping file order.
template <typename Chain> void appendRow(Chain& chain, std::vector<int>& next, int row)
{
    // A chain with a last row links that row to the new one; an empty chain (last -1) takes the
    // row as its first. For rows 3, 4 and 9 this gives first 3, next[3] = 4, next[4] = 9 and last
    // 9, while next[9] keeps its -1. The next vector must already hold an entry for @p row.
    if (chain.last >= 0)
        next[static_cast<size_t>(chain.last)] = row;
    else
        chain.first = row;
    chain.last = row;
}

} // namespace

using kv::intField;
using kv::realField;

TfmVeskData::TfmVeskData(QObject* parent)
    : QObject(parent)
{
    if (!fmVeskData)
        fmVeskData = this;
    createLists();
}

TfmVeskData::~TfmVeskData()
{
    freeLists();
    if (fmVeskData == this)
        fmVeskData = nullptr;
}

// ---- Life cycle --------------------------------------------------------------

void TfmVeskData::createLists()
{
    // createLists does nothing when the scratch record exists, so FormCreate and loadIesFile can
    // call it after freeLists or again at any time.
    if (!scratchIes_)
        scratchIes_ = std::make_unique<iesData>();
}

void TfmVeskData::freeLists()
{
    clearIesList();
    scratchIes_.reset();
}

// The product file loads first because its data-version check may end the program. The spec index
// is rebuilt even without a spec file, so it never keeps rows from an earlier load.
void TfmVeskData::FormCreate()
{
    createLists();
    loadHinbanFiles();
    youtoAvailable_ = loadYoutoList();
    if (!youtoAvailable_ && fmSelectHinban)
        fmSelectHinban->showYoutoUnavailable();
    specLines_.clear();
    const QString specPath = QString::fromLatin1(kSpecFile);
    if (QFile::exists(specPath))
        kv::loadLines(specPath, specLines_, linesWithFields(kSpecFields));
    indexSpecLines();
}

// The product, lamp and spec lines and their indexes are kept, so lookups still work after
// FormClose.
void TfmVeskData::FormClose()
{
    clearIesList();
    if (fmSelectHinban)
        fmSelectHinban->freeData();
}

void TfmVeskData::loadHinbanFiles()
{
    hinbanLines_.clear();
    const QString hinbanPath = QString::fromLatin1(kHinbanFile);
    // A read that fails partway is cleared, so the catalogue never holds part of the product file.
    if (!QFile::exists(hinbanPath) || !kv::loadLines(hinbanPath, hinbanLines_, linesWithFields(kHinbanFields, true))) {
        hinbanLines_.clear();
        kv::messageBox(hinbanPath + QStringLiteral("が読み込めません\r\n品番検索はご利用いただけません"));
    } else if (web() && !hinbanLines_.isEmpty() && web()->checkDataUpdate(hinbanLines_.first()) == 1) {
        dataUpdateAccepted_ = true;
        if (closer_)
            closer_();
        else if (kv::app())
            kv::app()->requestTerminate();
    }
    // The index is rebuilt in every case, even for an empty list, so productRow_ and the chains
    // always match the lines held now.
    indexHinbanLines();

    lampLines_.clear();
    const QString lampPath = QString::fromLatin1(kLampFile);
    if (QFile::exists(lampPath))
        kv::loadLines(lampPath, lampLines_, linesWithFields(kLampFields));
    indexLampLines();
}

void TfmVeskData::indexHinbanLines()
{
    const auto n = static_cast<size_t>(hinbanLines_.size());
    // Both vectors have one slot per line of the file, held or not. A skipped short line stays
    // false here and so is never a product row.
    productRow_.assign(n, false);
    nextHinbanRow_.assign(n, -1);
    rowsByCleanHinban_.clear();
    rowsByCleanHinban_.reserve(hinbanLines_.size());
    // The lines of one product number follow one another: its key is built
    // and looked up once per run of lines, not once per line. The lines held
    // after line 0 (the data version) are the product lines.
    QStringView runField;
    RowChain* run = nullptr;
    hinbanLines_.forEachHeld([&](qsizetype i, const QString& line) {
        if (i == 0)
            return;
        productRow_[static_cast<size_t>(i)] = true;
        const QStringView f0 = firstField(line);
        if (!run || f0 != runField) {
            // Only the first field of a run is looked up. "A(FAD)" and "A" share the clean key
            // "A", so they share one chain, and a later run of "A" adds to the same chain in file
            // order.
            run = &rowsByCleanHinban_[withoutMarkers(f0.toString())];
            runField = f0;
        }
        appendRow(*run, nextHinbanRow_, static_cast<int>(i));
    });
}

void TfmVeskData::indexLampLines()
{
    lastLampLine_.clear();
    lastLampLine_.reserve(lampLines_.size());
    // Only lamp lines are held.
    lampLines_.forEachHeld([this](qsizetype i, const QString& line) {
        // insert replaces an earlier line of the same lamp code, so the last line in the file
        // wins.
        lastLampLine_.insert(firstField(line).toString(), static_cast<int>(i));
    });
}

void TfmVeskData::indexSpecLines()
{
    // Unlike the product index, spec lines are keyed by field 0 exactly as written, with no
    // markers removed.
    nextSpecRow_.assign(static_cast<size_t>(specLines_.size()), -1);
    specRows_.clear();
    specRows_.reserve(specLines_.size());
    QStringView runField;
    RowChain* run = nullptr;
    // Only lines of the spec fields are held.
    specLines_.forEachHeld([&](qsizetype i, const QString& line) {
        const QStringView f0 = firstField(line);
        if (!run || f0 != runField) {
            run = &specRows_[f0.toString()];
            runField = f0;
        }
        appendRow(*run, nextSpecRow_, static_cast<int>(i));
    });
}

bool TfmVeskData::isProductRow(int row) const
{
    // dbIndex can hold -2 or -3 and callers may pass any row, so the range check comes before the
    // vector is read.
    return row >= 0 && static_cast<size_t>(row) < productRow_.size() && productRow_[static_cast<size_t>(row)];
}

template <typename Visit> void TfmVeskData::forEachRowOf(const QString& hinban, Visit visit) const
{
    // The rows of the number without markers, narrowed to field 0 as written;
    // the visit returns false to stop.
    const auto it = rowsByCleanHinban_.constFind(withoutMarkers(hinban));
    if (it == rowsByCleanHinban_.cend())
        return;
    for (int row = it->first; row >= 0; row = nextHinbanRow_[static_cast<size_t>(row)]) {
        // For hinban "A(FAD)" the chain of "A" is walked, but only the rows whose field 0 is
        // exactly "A(FAD)" reach the visit.
        if (firstField(hinbanLines_[row]) == hinban && !visit(row))
            return;
    }
}

QStringList TfmVeskData::rowsOf(const QString& hinban) const
{
    QStringList out;
    forEachRowOf(hinban, [&out](int row) {
        out.append(QString::number(row));
        return true;
    });
    return out;
}

bool TfmVeskData::hasProductLine(const QString& hinban) const
{
    bool found = false;
    forEachRowOf(hinban, [&found](int) {
        found = true;
        return false;
    });
    return found;
}

// ---- Product lookup ----------------------------------------------------------

QStringList TfmVeskData::searchHinban(const QString& text)
{
    QStringList result;
    // Only the query is upper-cased. File text is compared as written, so lower-case letters in a
    // product number never match.
    const QString query = text.toUpper();
    if (query.isEmpty())
        return result;
    QStringView previous;
    for (int i = 1; i < hinbanLines_.size(); ++i) {
        if (!productRow_[static_cast<size_t>(i)])
            continue;
        const QString& line = hinbanLines_[i];
        const qsizetype c = line.indexOf(u',');
        // The first occurrence must start inside the first field.
        const qsizetype p = QStringView(line).left(c + query.size() - 1).indexOf(query);
        if (p < 0 || p >= c)
            continue;
        const QStringView f0 = QStringView(line).left(c);
        // Only the last accepted number is compared. Matching lines of one number that are not
        // adjacent add it again.
        if (f0 != previous)
            result.append(f0.toString());
        previous = f0;
    }
    return result;
}

QStringList TfmVeskData::findLampRows(const QString& hinban)
{
    QString number = hinban;
    const qsizetype p = hinban.indexOf(QStringLiteral("_RA"));
    // For "AB_RA5", p is 2, so lampFilter becomes "RA5" and "AB" is looked up. Without "_RA",
    // lampFilter keeps whatever value it held before.
    if (p >= 0) {
        lampFilter = hinban.mid(p + 1);
        number = hinban.left(p);
    }
    return rowsOf(number);
}

QStringList TfmVeskData::findLampRowsEx(const QString& base, const QString& suffix)
{
    QStringList result;
    if (suffix.isEmpty())
        return result;
    forEachRowOf(base, [&](int row) {
        // The search starts at position 1 and covers the whole line, not one field.
        if (hinbanLines_[row].indexOf(suffix, 1) > 0)
            result.append(QString::number(row));
        return true;
    });
    return result;
}

QString TfmVeskData::getLampName(int row, int language)
{
    // An invalid row leaves the temporary record at its defaults, so its names are returned as
    // they were built.
    hinbanData temp;
    setHinbanRow(row, temp);
    return language == 1 ? temp.lampNameEn : temp.lampNameJp;
}

void TfmVeskData::findHinbanRow(hinbanData& product)
{
    const auto it = rowsByCleanHinban_.constFind(withoutMarkers(product.hinban));
    if (it == rowsByCleanHinban_.cend()) {
        product.dbIndex = -3;
        return;
    }
    // The marker-free key takes rows of every marker variant of the number, and fields 7 and 8 are
    // matched against the record's lamp and distribution codes. The first row that matches wins.
    for (int row = it->first; row >= 0; row = nextHinbanRow_[static_cast<size_t>(row)]) {
        const QString& line = hinbanLines_[row];
        if (fieldAt(line, 7) == product.lampCode && fieldAt(line, 8) == product.haikouCode) {
            setHinbanRow(row, product);
            return;
        }
    }
    product.dbIndex = -2;
}

bool TfmVeskData::setHinbanRow(int row, hinbanData& product)
{
    if (!isProductRow(row))
        return false;
    // Only product rows get here, and these have at least 38 fields, so each index up to 37
    // exists.
    const QStringList f = hinbanLines_[row].split(u',');
    product.dbIndex = row;
    product.hinban = f[0];
    product.lampCount = intField(f, 6, 0);
    product.lampCode = f[7];
    product.haikouCode = f[8];
    product.kiguType = intField(f, 9, 0);
    product.symmetryClass = f[10];
    product.cdChartCode = f[11];
    product.lxChartCode = f[12];
    product.kiguKouritu = realField(f, 30, 0);
    for (int i = 0; i < 4; ++i)
        product.halfAngles[static_cast<size_t>(i)] = intField(f, 18 + i, 0);
    // Slots 1 to 8 come from fields 22 to 29; slot 0 is not set here.
    for (int i = 1; i <= 8; ++i)
        product.zonalFlux[static_cast<size_t>(i)] = realField(f, 21 + i, 0);
    product.haikouName = f[13];
    product.iesFileName = f[14];
    for (int i = 0; i < 3; ++i) {
        product.watts[static_cast<size_t>(i)] = realField(f, 32 + i, 0);
        product.milliamps[static_cast<size_t>(i)] = realField(f, 35 + i, 0);
    }
    // The lamp lookup needs lampCode, which is set above. cleanNames runs last so it sees the lamp
    // names as well.
    setLampData(product.lampCode, product);
    product.cleanNames();
    return true;
}

void TfmVeskData::setLampData(const QString& lampCode, hinbanData& product)
{
    // Every matching line is applied in turn, so the last one decides.
    const auto it = lastLampLine_.constFind(lampCode);
    if (it == lastLampLine_.cend())
        return;
    const QString line = TfmTau2012::replaceAll(lampLines_[*it], QStringLiteral(" "), kBlankMark);
    const QStringList f = line.split(u',');
    product.lampNameJp = TfmTau2012::replaceAll(f[2], kBlankMark, QStringLiteral(" "));
    product.lampNameEn = TfmTau2012::replaceAll(f[3], kBlankMark, QStringLiteral(" "));
    product.lampColumn5 = realField(f, 5, 0);
    product.lumens = realField(f, 6, 0);
    product.kelvin = intField(f, 7, 0);
    product.lampColumn9 = intField(f, 9, 0);
    product.lampFactor = realField(f, 11, 0);
    // catalogueLumens keeps the catalogue value, because showLxLine and refreshLxLine later
    // overwrite lumens.
    product.catalogueLumens = product.lumens;
    product.lampNameJp = addLampSuffix(product.lampNameJp, product.lampNameEn);
}

QString TfmVeskData::addLampSuffix(const QString& nameJp, const QString& nameEn)
{
    const bool kind = nameEn.startsWith(QStringLiteral("RA")) || nameEn.startsWith(QStringLiteral("FAD"))
        || nameEn.startsWith(QStringLiteral("SAD"));
    // For English name "RA5", the Japanese name "N" becomes "N(RA5)". It is left as it is when it
    // already contains "RA5" or when the English name has another start.
    if (kind && !nameJp.contains(nameEn))
        return nameJp + u'(' + nameEn + u')';
    return nameJp;
}

void TfmVeskData::setSpecData(hinbanData& product)
{
    product.teika = 0;
    product.size = { 0, 0, 0 };
    product.specNumber = 100;
    product.name.clear();
    // Every line of the product is applied in turn: the last one decides,
    // but a name stays from an earlier line when a later one has none.
    const auto it = specRows_.constFind(product.hinban);
    if (it != specRows_.cend()) {
        for (int row = it->first; row >= 0; row = nextSpecRow_[static_cast<size_t>(row)]) {
            const QStringList f = specLines_[row].split(u',');
            product.teika = intField(f, 1, 0);
            for (int i = 0; i < 3; ++i)
                product.size[static_cast<size_t>(i)] = intField(f, 2 + i, 100);
            // Spec lines have at least 5 fields, so fields 5 and 6 are optional. Each line sets
            // the size fields again, using 100 for any that is missing.
            product.specNumber = f.size() > 5 ? intField(f, 5, 100) : 100;
            if (f.size() > 6)
                product.name = f[6];
        }
    }
    // A product with no spec line keeps size {0,0,0}, and this turns it into {100,100,100}. Only
    // the first dimension is tested.
    if (product.size[0] == 0)
        product.size = { 100, 100, 100 };
}

// ---- Charts and web ----------------------------------------------------------

VeskChartWindows& TfmVeskData::charts() const
{
    // Without windows set through setChartWindows, the program's own chart windows are used.
    return charts_ ? *charts_ : TProgramChartWindows::instance();
}

namespace {

constexpr int kCdWidth = 250;
constexpr int kLxLineWidth = 350;

} // namespace

void TfmVeskData::showCd(hinbanData& product)
{
    charts().showCd(product, kCdWidth);
}

void TfmVeskData::showLxLine(hinbanData& product, double lumens)
{
    // lumens is stored before the window is shown, so the diagram is drawn with the caller's
    // value.
    product.lumens = lumens;
    charts().showLxLine(product, kLxLineWidth);
}

void TfmVeskData::showRitu(hinbanData& product)
{
    charts().showRitu(product);
}

void TfmVeskData::refreshCd(hinbanData& product)
{
    // A closed window stays closed: a refresh only draws again what is already open.
    if (charts().isCdVisible())
        charts().redrawCd(product, kCdWidth);
}

void TfmVeskData::refreshLxLine(hinbanData& product, double lumens)
{
    // The record's lumens changes only when the isolux window is open.
    if (!charts().isLxLineVisible())
        return;
    product.lumens = lumens;
    charts().redrawLxLine(product, kLxLineWidth);
}

void TfmVeskData::refreshRitu(hinbanData& product)
{
    if (charts().isRituVisible())
        charts().redrawRitu(product);
}

TfmWeb* TfmVeskData::web() const
{
    // A service set through setWeb comes before fmWeb; when both are null the catalogue counts as
    // offline.
    return web_ ? web_ : fmWeb;
}

bool TfmVeskData::isOnline() const
{
    return web() && web()->isOnline();
}

void TfmVeskData::showHinbanPage(WebBrowserPanel& browser, const QString& hinban)
{
    // Without a web service the browser is left as it is.
    if (web())
        web()->showProductPage(browser, hinban);
}
