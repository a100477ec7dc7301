// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt plug-in of another interface (an older one of the product page's
// browser) under the browser plug-in's file name: the panel must refuse it.
#include <QObject>
#include <QtPlugin>

class OtherPagePlugin final : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "vesk.kv.ProductPageBrowserPlugin/1.0")
};

#include "otherPlugin.moc"
