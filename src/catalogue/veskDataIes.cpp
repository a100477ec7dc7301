// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's IES registry and the import of IES files into a record.
#include "catalogue/veskData.h"

#include "core/iesData.h"
#include "core/iesText.h"
#include "core/photometry.h"
#include "core/tau2012.h"
#include "platform/core/codepage.h"
#include "platform/core/numbers.h"
#include "platform/gui/dialogs.h"

#include <utility>

int TfmVeskData::indexOfIes(const QString& name) const
{
    // A look-up by the folded name: a document may register tens of
    // thousands of entries, each checked against all before it.
    return ies_.index.value(name.toCaseFolded(), -1);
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
    copyIesData(product, *scratchIes_, haikou::IesNames::FromText);

    const QString base = TfmTau2012::getBaseName(path);
    if (indexOfIes(base) >= 0) {
        kv::messageBox(base + QStringLiteral(".iesは既に読み込まれています\r\n登録済iesリストから設定可能です。"));
        int n = 1;
        for (const QString& s : std::as_const(ies_.names)) {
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

void TfmVeskData::copyIesData(hinbanData& product, const iesData& ies, haikou::IesNames names)
{
    haikou::IesTextFields fields = haikou::IesTextFields::of(product);
    if (names == haikou::IesNames::FromText) {
        fields.hinban = ies.hinban;
        fields.lampNameJp = ies.lampCat;
        fields.lampNameEn = ies.lamp;
        fields.lumens = ies.lumens;
        fields.lampCount = ies.lampCount;
        fields.inputWatts = ies.inputWatts;
        fields.lampFactor = 1.0;
        fields.setIesCharts();
    }
    fields.catalogueLumens = ies.lumens;
    fields.halfAngles = ies.halfAngles;
    for (size_t i = 0; i < 3; ++i)
        fields.size[i] = kv::truncToInt(ies.size[i] * 1000);
    fields.symmetryClass = ies.getSymmetryClass();
    fields.applyTo(product, names);
    if (names == haikou::IesNames::FromText) {
        product.iesName = ies.baseName;
        product.lampName = product.lampNameJp;
    }
    product.kiguKouritu = ies.kiguKouritu;
    product.zonalFlux = ies.zonalFlux;
}

void TfmVeskData::selectIes(const QString& name, hinbanData& product)
{
    const int i = indexOfIes(name);
    if (i < 0) {
        kv::messageBox(QStringLiteral("err"));
        return;
    }
    copyIesData(product, iesEntry(i), haikou::IesNames::FromText);
}

bool TfmVeskData::getIesLines(hinbanData& product)
{
    const int i = indexOfIes(product.iesName);
    if (i < 0)
        return false;
    product.iesLines = iesLines(i);
    return true;
}

bool TfmVeskData::setIesData(hinbanData& product)
{
    const int i = indexOfIes(product.iesName);
    if (i < 0)
        return false;
    copyIesData(product, iesEntry(i), haikou::IesNames::Kept);
    return true;
}

bool TfmVeskData::addIesData(const QString& name, const QStringList& lines)
{
    if (!isIesText(lines))
        return false;
    IesEntry entry;
    entry.lines = lines;
    return addIesEntry(name, std::move(entry));
}

bool TfmVeskData::addIesText(const QString& name, const QString& text, QString& refusal)
{
    // Only text that reads to its end: a block cut short would give its
    // rows a distribution of zeros.
    refusal = haikou::iesTextRefusal(text);
    if (!refusal.isEmpty())
        return false;
    IesEntry entry;
    entry.text = text;
    entry.asText = true;
    return addIesEntry(name, std::move(entry));
}

bool TfmVeskData::addIesEntry(const QString& name, IesEntry entry)
{
    if (indexOfIes(name) >= 0)
        return false;
    ies_.index.insert(name.toCaseFolded(), static_cast<int>(ies_.names.size()));
    ies_.names.append(name);
    ies_.entries.push_back(std::move(entry));
    return true;
}

QStringList TfmVeskData::iesLines(int index) const
{
    const IesEntry& entry = ies_.entries.at(static_cast<size_t>(index));
    return entry.asText ? entry.text.split(u'\n') : entry.lines;
}

const iesData& TfmVeskData::iesEntry(int index) const
{
    const IesEntry& entry = ies_.entries.at(static_cast<size_t>(index));
    if (!entry.parsed) {
        auto parsed = std::make_unique<iesData>();
        parsed->parseIesLines(iesLines(index));
        parsed->baseName = ies_.names.at(index);
        if (parsed->hinban.isEmpty())
            parsed->hinban = parsed->baseName;
        entry.parsed = std::move(parsed);
    }
    return *entry.parsed;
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
    ies_ = {};
}

void TfmVeskData::setIesAside()
{
    iesAside_ = std::exchange(ies_, {});
}

void TfmVeskData::restoreIesAside()
{
    ies_ = std::exchange(iesAside_, {});
}

void TfmVeskData::dropIesAside()
{
    iesAside_ = {};
}
