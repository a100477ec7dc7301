// SPDX-License-Identifier: GPL-3.0-or-later
// The product and the room the sheet tests fill their rows with.
#pragma once

#include <QStringList>

#include "core/hinbanData.h"
#include "core/roomData.h"

#include <QString>

namespace kvtest {

/**
 * A product given by its own utilisation factor 0.6: the lumen method is then
 * U 0.6, M 0.85 (type 2, normal), F 2 x 3000 lm.
 */
inline hinbanData ownUProduct(const QString& number = QStringLiteral("DL-100"))
{
    hinbanData p;
    p.dbIndex = 0;
    p.hinban = number;
    p.lampName = QStringLiteral("LED");
    p.lampCount = 2;
    p.lumens = 3000;
    p.catalogueLumens = 3000;
    p.lampFactor = 1.0;
    p.kiguType = 2;
    p.ownRitu = 0.6;
    return p;
}

/** The product of a document's own IES text @p iesName, numbered "IES<i>", 1000 lm. */
inline hinbanData iesOnlyProduct(int i, const QString& iesName)
{
    hinbanData p;
    p.hinban = QStringLiteral("IES%1").arg(i);
    p.iesName = iesName;
    p.dbIndex = -1;
    p.lumens = 1000;
    p.name = QStringLiteral("n");
    return p;
}

/** An office "事務室" on "1F", reflectances 70/50/10, @p x by @p y by @p z m, working plane at @p h1 m. */
inline roomData office(double x = 10, double y = 10, double z = 3, double h1 = 0.8)
{
    roomData r;
    r.registered = 1;
    r.setSize(x, y, z);
    r.setWorkPlaneHeight(h1);
    r.setReflectances(70, 50, 10);
    r.floor = QStringLiteral("1F");
    r.roomName = QStringLiteral("事務室");
    return r;
}

/**
 * The numbers of the smallest IES text that reads completely (after its
 * TILT line): one lamp, three vertical angles in one C plane.
 */
inline QStringList iesNumbers()
{
    return { QStringLiteral("1 1000 1 3 1 1 1 0.1 0.1 0"), QStringLiteral("1 1 0"), QStringLiteral("0 45 90"),
        QStringLiteral("0"), QStringLiteral("100 50 0") };
}

} // namespace kvtest
