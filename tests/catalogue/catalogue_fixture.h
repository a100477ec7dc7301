// SPDX-License-Identifier: GPL-3.0-or-later
// Small catalogue files written by the tests into a temporary working folder.
#pragma once

#include "catalogue/veskData.h"
#include "platform/core/codepage.h"
#include "support/testdata.h"

#include <QString>
#include <QStringList>

#include <array>
#include <span>

#include <gtest/gtest.h>

namespace cattest {

/** One product line with every field the reader looks at; the rest are filler. */
struct Product {
    QString hinban;
    int lampCount = 1;
    QString lampCode = QStringLiteral("L1");
    QString haikouCode = QStringLiteral("DLN10");
    QString kiguType = QStringLiteral("12");
    QString symmetry = QStringLiteral("0S");
    QString cd = QStringLiteral("CD1");
    QString lx = QStringLiteral("A1");
    QString haikouName = QStringLiteral("dln");
    QString iesFile = QStringLiteral("dln10");
    std::array<QString, 4> half { QStringLiteral("30"), QStringLiteral("31"), QStringLiteral("32"),
        QStringLiteral("33") };
    std::array<QString, 8> zonal { QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.3"),
        QStringLiteral("0.4"), QStringLiteral("700"), QStringLiteral("690"), QStringLiteral("10"),
        QStringLiteral("0.5") };
    QString kouritu = QStringLiteral("0.7");
    std::array<QString, 3> watts { QStringLiteral("10.5"), QStringLiteral("11"), QStringLiteral("12") };
    std::array<QString, 3> milliamps { QStringLiteral("105"), QStringLiteral("55"), QStringLiteral("50") };
    QString other = QStringLiteral("x"); ///< text of the fields nobody reads
};

inline QString line(const Product& p)
{
    QStringList f;
    f << p.hinban;
    for (int i = 1; i <= 5; ++i)
        f << p.other;
    f << QString::number(p.lampCount) << p.lampCode << p.haikouCode << p.kiguType << p.symmetry << p.cd << p.lx
      << p.haikouName << p.iesFile << p.other << p.other << p.other;
    for (const QString& h : p.half)
        f << h;
    for (const QString& z : p.zonal)
        f << z;
    f << p.kouritu << p.other;
    for (const QString& w : p.watts)
        f << w;
    for (const QString& m : p.milliamps)
        f << m;
    return f.join(u',');
}

inline Product product(const QString& hinban, const QString& lampCode = QStringLiteral("L1"),
    const QString& haikouCode = QStringLiteral("DLN10"))
{
    Product p;
    p.hinban = hinban;
    p.lampCode = lampCode;
    p.haikouCode = haikouCode;
    return p;
}

/** Writes @p lines as CP932 with CR LF into vesk_data/@p name of the working folder. */
inline void writeData(const QString& name, const QStringList& lines)
{
    kvtest::writeLines(QStringLiteral("vesk_data/") + name, lines);
}

/** What the spec table gives one product number. */
struct SpecCase {
    QString hinban;
    int teika;
    std::array<int32_t, 3> size;
    int specNumber;
    QString name;
};

/** Runs setSpecData on a copy of @p start for each case and checks what it filled in. */
inline void expectSpecData(TfmVeskData& data, std::span<const SpecCase> cases, const hinbanData& start = hinbanData())
{
    for (const SpecCase& c : cases) {
        hinbanData p;
        p.copyProduct(start);
        p.hinban = c.hinban;
        data.setSpecData(p);
        EXPECT_EQ(p.teika, c.teika) << c.hinban.toStdString();
        EXPECT_EQ(p.size, c.size) << c.hinban.toStdString();
        EXPECT_EQ(p.specNumber, c.specNumber) << c.hinban.toStdString();
        EXPECT_EQ(p.name, c.name) << c.hinban.toStdString();
    }
}

/** The loaded catalogue's record of @p hinban from its first row (its first lamp), with its spec data. */
inline hinbanData loadedProduct(const QString& hinban)
{
    hinbanData p;
    const QStringList& lines = fmVeskData->hinbanLines();
    for (int row = 1; row < lines.size(); ++row)
        if (lines[row].startsWith(hinban + u',')) {
            EXPECT_TRUE(fmVeskData->setHinbanRow(row, p));
            fmVeskData->setSpecData(p);
            return p;
        }
    ADD_FAILURE() << "no catalogue row " << hinban.toStdString();
    return p;
}

} // namespace cattest
