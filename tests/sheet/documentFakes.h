// SPDX-License-Identifier: GPL-3.0-or-later
// A small catalogue and IES registry for the document tests, and helpers that
// show the typed luminaire cells of a sheet as the grid does.
#pragma once

#include "platform/core/numbers.h"
#include "catalogue/veskData.h"
#include "sheet/document/documentFile.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace kvtest {

// Implements the catalogue with plain public containers. Tests seed rows, specs and IES texts
// directly and inspect the registry after a read.
class FakeCatalogue final : public kv::DocumentCatalogue {
public:
    // One catalogue line, matched by number, lamp code and haikou code together.
    struct Row {
        QString hinban;
        QString lampCode;
        QString haikouCode;
        double lumens = 0;
        QString lampName;
    };
    struct Spec {
        int teika = 0;
        QString name;
    };
    // A full match reports its index in this vector as dbIndex.
    std::vector<Row> rows;
    QMap<QString, Spec> specs;
    // Entries stay in registration order, and names are compared exactly, letter case included.
    std::vector<std::pair<QString, QStringList>> registry;

    /** A catalogue with XL123 (L1, DLN10) and its spec row. */
    static FakeCatalogue standard()
    {
        FakeCatalogue c;
        // XL123 is rows[0] and XW200 is rows[1], so a full match gives dbIndex 0 or 1.
        c.rows.push_back({ QStringLiteral("XL123"), QStringLiteral("L1"), QStringLiteral("DLN10"), 4000,
            QStringLiteral("LED 4000lm") });
        c.rows.push_back({ QStringLiteral("XW200"), QStringLiteral("L2"), QStringLiteral("DLW60"), 2500,
            QStringLiteral("LED 2500lm") });
        c.specs.insert(QStringLiteral("XL123"), { 12000, QStringLiteral("ダウンライト") });
        c.specs.insert(QStringLiteral("XW200"), { 9000, QStringLiteral("ベースライト") });
        return c;
    }

    // Scans the rows in order and takes the first whose three codes all equal the product's,
    // copying its lumens into both lumens and catalogueLumens. Without a full match, dbIndex
    // becomes -2 if some row had the number and -3 if none did. For example, XL123 with lamp L9
    // gives -2. Other fields stay as they were.
    void findHinbanRow(hinbanData& p) override
    {
        bool numberSeen = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            if (r.hinban != p.hinban)
                continue;
            numberSeen = true;
            if (r.lampCode == p.lampCode && r.haikouCode == p.haikouCode) {
                p.dbIndex = static_cast<int32_t>(i);
                p.lumens = r.lumens;
                p.catalogueLumens = r.lumens;
                p.lampName = r.lampName;
                return;
            }
        }
        p.dbIndex = numberSeen ? -2 : -3;
    }
    // Looks up the exact number. A hit overwrites both price and name, even with an empty name.
    bool setSpecData(hinbanData& p) override
    {
        const auto it = specs.find(p.hinban);
        if (it == specs.end())
            return false;
        p.teika = it->teika;
        p.name = it->name;
        return true;
    }
    // The first entry with the exact name wins. Without one, iesLines stays as it was.
    bool setIesData(hinbanData& p) override
    {
        for (const auto& [name, lines] : registry) {
            if (name == p.iesName) {
                p.iesLines = lines;
                return true;
            }
        }
        return false;
    }
    // Refuses text that TfmVeskData::isIesText rejects and any name already present, so the first
    // registration of a name stays.
    bool addIesData(const QString& name, const QStringList& lines) override
    {
        if (!TfmVeskData::isIesText(lines))
            return false;
        for (const auto& entry : registry)
            if (entry.first == name)
                return false;
        registry.emplace_back(name, lines);
        return true;
    }
    // Hands over only entries that pass isIesText, so a non-IES text seeded straight into registry
    // never reaches the writer.
    std::vector<std::pair<QString, QStringList>> iesEntries() const override
    {
        std::vector<std::pair<QString, QStringList>> entries;
        for (const auto& entry : registry)
            if (TfmVeskData::isIesText(entry.second))
                entries.push_back(entry);
        return entries;
    }
    void clearIesData() override { registry.clear(); }
};

/**
 * Fills the cells a planner types for a luminaire (E, h2, H, count override)
 * and the computed count from the records, as the grid shows them.
 */
inline void showTypedCells(kv::SheetDocument& doc)
{
    // Row 0 is skipped.
    for (int r = 1; r < doc.rowCount(); ++r) {
        const luxData& row = doc.rows[static_cast<size_t>(r)];
        const int kind = row.getKind();
        // Only rows of kind 1 or 10 get their cells filled.
        if (kind != 1 && kind != 10)
            continue;
        const hinbanData& p = *row.getHinban();
        doc.setCell(SheetColumns::ColTargetLux, r, QString::number(p.targetLux));
        // A hang-down of zero or less shows as an empty cell, while the source height is always
        // written.
        doc.setCell(SheetColumns::ColHangDown, r,
            p.hangDown > 0 ? kv::formatFloat(QStringLiteral("0.##"), p.hangDown) : QString());
        doc.setCell(SheetColumns::ColSourceHeight, r, kv::formatFloat(QStringLiteral("0.##"), p.lightSourceHeight));
        // The override is copied as typed, not as the count parsed from it.
        doc.setCell(SheetColumns::ColDaisuuOverride, r, p.daisuuOverrideText);
    }
}

} // namespace kvtest
