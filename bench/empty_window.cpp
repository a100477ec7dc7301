// SPDX-License-Identifier: GPL-3.0-or-later
// An empty Qt window: the yardstick of bench/startup_first_paint.py. With
// KV_EXIT_AT_FIRST_PAINT set it ends as soon as it has painted, as the
// programs do.
#include "platform/gui/exitAtFirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kv::exitAtFirstPaintWhenAsked(app);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.resize(1181, 570);
    window.show();
    return app.exec();
}
