// SPDX-License-Identifier: GPL-3.0-or-later
// A page of the selection window with a product on it, as a planner leaves it
// before typing the product's numbers: a product of the sample catalogue
// found, an IES file read, a product of its own given every value.
#pragma once

#include "catalogue/selectHinban.h"
#include "support/testdata.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace kvtest {

/** The page of @p window that @p box lies on; -1 for none. */
inline int pageOf(const TfmSelectHinban& window, const QWidget* box)
{
    for (const QWidget* w = box; w; w = w->parentWidget()) {
        const int page = window.pCtrlData->indexOf(const_cast<QWidget*>(w));
        if (page >= 0)
            return page;
    }
    return -1;
}

/**
 * Brings up @p page of @p window with a product on it, from the sample
 * catalogue of the working folder or, for the IES page, from an IES file
 * written into @p dir.
 */
inline void showProductPage(TfmSelectHinban& window, int page, const WorkDir& dir)
{
    window.pCtrlData->setCurrentIndex(page);
    switch (page) {
    case TfmSelectHinban::PageHinban:
        window.txtHinban->setText(QStringLiteral("KVL8002"));
        QTest::mouseClick(window.btnSearch, Qt::LeftButton);
        if (window.lbLamp->count() > 0)
            window.lbLamp->setCurrentRow(0);
        break;
    case TfmSelectHinban::PageIes: {
        const QString path = dir.file(QStringLiteral("boxes.ies"));
        writeLines(path,
            { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[LUMCAT]IES-B"), QStringLiteral("TILT=NONE"),
                QStringLiteral("1 1500 1 3 1 1 2 0.6 0.6 0.1"), QStringLiteral("1 1 20"), QStringLiteral("0 45 90"),
                QStringLiteral("0"), QStringLiteral("600 300 0") });
        window.loadIesFile(path);
        break;
    }
    case TfmSelectHinban::PageTree: {
        const auto leaves = window.tv->findItems(QStringLiteral("KVH7001"), Qt::MatchExactly | Qt::MatchRecursive);
        if (!leaves.isEmpty())
            window.tv->setCurrentItem(leaves.first());
        if (window.lbLamp_tv->count() > 0)
            window.lbLamp_tv->setCurrentRow(0);
        break;
    }
    case TfmSelectHinban::PageYouto:
        for (QComboBox* usage : { window.cmbCgr1, window.cmbCgr2, window.cmbCgr3 })
            if (usage->count() > 0)
                QTest::keyClick(usage, Qt::Key_Down);
        if (window.lbHinban_youto->count() > 0)
            window.lbHinban_youto->setCurrentRow(0);
        if (window.lbLamp_youto->count() > 0)
            window.lbLamp_youto->setCurrentRow(0);
        break;
    case TfmSelectHinban::PageOther:
        window.txtKataban_other->setText(QStringLiteral("OWN-1"));
        window.txtLampName_other->setText(QStringLiteral("LED"));
        window.txtLampSuu_other->setText(QStringLiteral("2"));
        window.txtLampLm_other->setText(QStringLiteral("1000"));
        window.txtHosyuritu_other->setText(QStringLiteral("0.8"));
        window.txtLxRitu_other->setText(QStringLiteral("0.6"));
        window.txtWatt_other->setText(QStringLiteral("20"));
        window.txtTeika_other->setText(QStringLiteral("5000"));
        break;
    default:
        break;
    }
    QApplication::processEvents();
}

/** Searches @p hinban on the window's first page, as a planner clicks 検索, and takes its first lamp; false when none
 * is found. */
inline bool chooseFirstLamp(TfmSelectHinban& window, const QString& hinban)
{
    window.pCtrlData->setCurrentIndex(0);
    window.txtHinban->setText(hinban);
    QTest::mouseClick(window.btnSearch, Qt::LeftButton);
    if (window.lbLamp->count() == 0)
        return false;
    window.lbLamp->setCurrentRow(0);
    QApplication::processEvents();
    return true;
}

} // namespace kvtest
