// SPDX-License-Identifier: GPL-3.0-or-later
// A small catalogue for the selection window's tests, the window on it and
// chart windows that record what they were asked to show.
#pragma once

#include "catalogue/selectHinban.h"
#include "catalogue/veskData.h"
#include "catalogue_fixture.h"
#include "core/haikouTool.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace seltest {

/** Records the chart windows' calls: "cd:VD-1002", "lx:VD-1002:810", "ritu:VD-1002". */
class RecordingCharts final : public VeskChartWindows {
public:
    void showCd(hinbanData& p, int) override { calls << QStringLiteral("cd:") + p.hinban; }
    void showLxLine(hinbanData& p, int) override { calls << QStringLiteral("lx:%1:%2").arg(p.hinban).arg(p.lumens); }
    void showRitu(hinbanData& p) override { calls << QStringLiteral("ritu:") + p.hinban; }
    bool isCdVisible() const override { return false; }
    bool isLxLineVisible() const override { return false; }
    bool isRituVisible() const override { return false; }
    QStringList calls;
};

/** Row numbers of the fixture's product file (line 0 is the data version). */
enum Row {
    RowVd1002Led = 1,
    RowVd1002Ra = 2,
    RowVd10021Sad = 3,
    RowVd10021Fad = 4,
    RowVd10021Ldra = 5,
    RowKd2200Fad = 6,
    RowPd300 = 7,
    RowMany = 8, ///< first of 250 rows of "MANY-1"
};

inline constexpr int kManyRows = 250;
/** The row of "SD-50(SAD)", after the many rows. */
inline constexpr int kRowSd50Sad = RowMany + kManyRows;
/** The first of three rows of "CS-300", whose English lamp names differ in letter case. */
inline constexpr int kRowCs300 = kRowSd50Sad + 1;

/** Writes the fixture catalogue into the working folder. */
inline void writeCatalogue()
{
    using cattest::line;
    using cattest::product;
    auto vd1002 = product(QStringLiteral("VD-1002"), QStringLiteral("L1"));
    auto vd1002ra = product(QStringLiteral("VD-1002"), QStringLiteral("L2"));
    vd1002ra.lampCount = 2;
    auto pd300 = product(QStringLiteral("PD-300"), QStringLiteral("L6"));
    QStringList products {
        QStringLiteral("2026/12/01 テスト版"),
        line(vd1002),
        line(vd1002ra),
        line(product(QStringLiteral("VD-10021"), QStringLiteral("L4"))),
        line(product(QStringLiteral("VD-10021"), QStringLiteral("L3"))),
        line(product(QStringLiteral("VD-10021"), QStringLiteral("L5"))),
        line(product(QStringLiteral("KD2200(FAD)"), QStringLiteral("L3"))),
        line(pd300),
    };
    for (int i = 0; i < kManyRows; ++i)
        products << line(product(QStringLiteral("MANY-1"), QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'))));
    products << line(product(QStringLiteral("SD-50(SAD)"), QStringLiteral("L4")));
    for (const char* lamp : { "L9", "L7", "L8" })
        products << line(product(QStringLiteral("CS-300"), QString::fromLatin1(lamp)));
    cattest::writeData(QStringLiteral("t_hinban2013S.csv"), products);

    QStringList lamps {
        QStringLiteral("L1,x,LED電球,LDA7 N,x,1.5,810,5000,x,3,x,0.9"),
        QStringLiteral("L2,x,Raランプ,RA40 W,x,2,3520,5000,x,7,x,0.85"),
        QStringLiteral("L3,x,FAD蛍光灯,FAD32,x,0,2900,3500,x,0,x,0.95"),
        QStringLiteral("L4,x,SADランプ,SAD20,x,0,2000,3000,x,0,x,0.8"),
        QStringLiteral("L5,x,LDランプ,LDRA9,x,0,1500,4000,x,0,x,0.9"),
        QStringLiteral("L6,x,無色ランプ,LX1,x,0,1000,0,x,0,x,0.9"),
        QStringLiteral("L7,x,ランプA,Amber7,x,0,700,3000,x,0,x,0.9"),
        QStringLiteral("L8,x,ランプB,bright8,x,0,800,3000,x,0,x,0.9"),
        QStringLiteral("L9,x,ランプC,Cool9,x,0,900,3000,x,0,x,0.9"),
    };
    for (int i = 0; i < kManyRows; ++i)
        lamps << QStringLiteral("M%1,x,多灯%1,MX%1,x,0,%2,4000,x,0,x,0.9").arg(i, 3, 10, QLatin1Char('0')).arg(100 + i);
    cattest::writeData(QStringLiteral("t_lamp2010.csv"), lamps);

    cattest::writeData(QStringLiteral("t_specData.csv"),
        {
            QStringLiteral("VD-1002,12800,150,0,80,7,ダウンライト"),
            QStringLiteral("VD-10021,9800,0,0,0,3,ダウンライト大"),
            QStringLiteral("PD-300,0,300,300,200,5,ペンダント"),
        });
    // Four levels; a base_suffix leaf, a leaf without rows.
    cattest::writeData(QStringLiteral("veskcgr.lst"),
        {
            QStringLiteral("器具,ダウンライト,LED,VD-1002"),
            QStringLiteral("器具,ダウンライト,LED,VD-10021"),
            QStringLiteral("器具,ペンダント,直付,PD-300_dln"),
            QStringLiteral("器具,ペンダント,直付,ZZ-0"),
        });
    cattest::writeData(QStringLiteral("vesk_youto_list.csv"),
        {
            QStringLiteral("key,div,area,detail,x,lux,hinban,lamp"),
            QStringLiteral("10,事務所,執務室,一般,x,750,VD-1002"),
            QStringLiteral("11,事務所,執務室,一般,x,750,VD-10021"),
            QStringLiteral("20,店舗,売場,一般,x,1000,PD-300"),
            QStringLiteral("x9,店舗,倉庫,一般,x,200,PD-300"),
            QStringLiteral("30,工場,作業場,一般,x,500,NONE-1"),
        });
}

/** The catalogue and the window, in a temporary working folder. */
class SelectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeCatalogue();
        data = std::make_unique<TfmVeskData>();
        data->FormCreate();
        data->setChartWindows(&charts);
        window = std::make_unique<TfmSelectHinban>();
        window->show();
        dialogs.messages.clear();
    }
    void TearDown() override
    {
        window.reset();
        data.reset();
    }

    /** Types @p text as a product number and presses the search button. */
    void search(const QString& text)
    {
        window->txtHinban->setText(text);
        QTest::mouseClick(window->btnSearch, Qt::LeftButton);
    }

    /** The texts of a list box. */
    static QStringList items(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    TeHaikou haikou;
    RecordingCharts charts;
    std::unique_ptr<TfmVeskData> data;
    std::unique_ptr<TfmSelectHinban> window;
};

} // namespace seltest
