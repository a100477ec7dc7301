// SPDX-License-Identifier: GPL-3.0-or-later
// An empty Qt window: the yardstick of bench/startup_first_paint.py. With
// KV_EXIT_AT_FIRST_PAINT set it ends as soon as it has painted, as the
// programs do.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

class ExitAtFirstPaint final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::fflush(nullptr);
                ::_exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("KV_EXIT_AT_FIRST_PAINT"))
        app.installEventFilter(new ExitAtFirstPaint(&app));
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.resize(1181, 570);
    window.show();
    return app.exec();
}
