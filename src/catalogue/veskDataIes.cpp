// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's IES registry and the import of IES files into a record.
#include "catalogue/veskData.h"

#include "core/iesData.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "platform/gui/dialogs.h"

int TfmVeskData::indexOfIes(const QString& name) const
{
    // A look-up by the folded name: a document may register tens of
    // thousands of entries, each checked against all before it.
    return iesIndex_.value(name.toCaseFolded(), -1);
}

bool TfmVeskData::loadIesFile(const QString& path, hinbanData& product)
{
    createLists();
    scratchIes_->resetData();
    if (!scratchIes_->loadIesFile(path)) {
        // The planner learns why, so that the file can be mended or asked for again.
        kv::messageBox(QStringLiteral("このファイルは読み込めません\r\n") + scratchIes_->refusal);
        return false;
    }
    product.iesLines = scratchIes_->lines;
    copyIesData(product, *scratchIes_, 0);

    const QString base = TfmTau2012::getBaseName(path);
    if (indexOfIes(base) >= 0) {
        kv::messageBox(base + QStringLiteral(".iesは既に読み込まれています\r\n登録済iesリストから設定可能です。"));
        int n = 1;
        for (const QString& s : std::as_const(iesNames_)) {
            if (s == base)
                ++n;
            if (s.startsWith(base + u'['))
                ++n;
        }
        // The count can land on a name in use (a gap in the numbers, or the
        // same name in other letter case); move on to the next free one so
        // the row never takes another file's photometry.
        while (indexOfIes(base + u'[' + QString::number(n) + u']') >= 0)
            ++n;
        const QString suffix = u'[' + QString::number(n) + u']';
        product.iesName = base + suffix;
        product.hinban += suffix;
    }
    return true;
}

void TfmVeskData::copyIesData(hinbanData& product, const iesData& ies, int mode)
{
    if (mode == 0) {
        product.hinban = ies.hinban;
        product.iesName = ies.baseName;
        product.lampNameJp = ies.lampCat;
        product.lampNameEn = ies.lamp;
        product.lumens = ies.lumens;
        product.lampCount = ies.lampCount;
        product.inputWatts = ies.inputWatts;
        product.lampFactor = 1.0;
        product.cdChartCode = QStringLiteral("CD2");
        product.lxChartCode = QStringLiteral("A1");
        product.kiguType = 0;
        product.lampName = product.lampNameJp;
    }
    product.catalogueLumens = ies.lumens;
    product.kiguKouritu = ies.kiguKouritu;
    product.halfAngles = ies.halfAngles;
    product.zonalFlux = ies.zonalFlux;
    for (size_t i = 0; i < 3; ++i)
        product.size[i] = kv::truncToInt(ies.size[i] * 1000);
    product.symmetryClass = ies.getSymmetryClass();
}

void TfmVeskData::selectIes(const QString& name, hinbanData& product)
{
    const int i = indexOfIes(name);
    if (i < 0) {
        kv::messageBox(QStringLiteral("err"));
        return;
    }
    copyIesData(product, *iesList_[static_cast<size_t>(i)], 0);
}

bool TfmVeskData::getIesLines(hinbanData& product)
{
    const int i = indexOfIes(product.iesName);
    if (i < 0)
        return false;
    product.iesLines = iesList_[static_cast<size_t>(i)]->lines;
    return true;
}

bool TfmVeskData::setIesData(hinbanData& product)
{
    const int i = indexOfIes(product.iesName);
    if (i < 0)
        return false;
    copyIesData(product, *iesList_[static_cast<size_t>(i)], 1);
    return true;
}

bool TfmVeskData::addIesData(const QString& name, const QStringList& lines)
{
    if (!isIesText(lines) || indexOfIes(name) >= 0)
        return false;
    auto entry = std::make_unique<iesData>();
    entry->parseIesLines(lines);
    entry->baseName = name;
    if (entry->hinban.isEmpty())
        entry->hinban = name;
    iesIndex_.insert(name.toCaseFolded(), static_cast<int>(iesNames_.size()));
    iesNames_.append(name);
    iesList_.push_back(std::move(entry));
    return true;
}

bool TfmVeskData::isIesText(const QStringList& lines)
{
    for (const QString& line : lines)
        if (haikou::isTiltLine(line))
            return true;
    return false;
}

void TfmVeskData::clearIesList()
{
    iesList_.clear();
    iesNames_.clear();
    iesIndex_.clear();
}
