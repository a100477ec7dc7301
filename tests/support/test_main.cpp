// SPDX-License-Identifier: GPL-3.0-or-later
// Shared test main: one application object for every test of a binary.
#include "platform/gui/application.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// The offscreen screen of the file @p base at the size @p size ("1366x768"),
// written into @p folder; its path, or empty when the size is none.
QByteArray screenConfig(const QByteArray& base, const QByteArray& size, const QString& folder)
{
    const auto match = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(QString::fromLatin1(size));
    QFile in(QString::fromLocal8Bit(base));
    if (!match.hasMatch() || folder.isEmpty() || !in.open(QIODevice::ReadOnly))
        return {};
    QJsonObject config = QJsonDocument::fromJson(in.readAll()).object();
    QJsonArray screens = config.value(QStringLiteral("screens")).toArray();
    if (screens.isEmpty())
        return {};
    QJsonObject screen = screens.first().toObject();
    screen.insert(QStringLiteral("width"), match.captured(1).toInt());
    screen.insert(QStringLiteral("height"), match.captured(2).toInt());
    config.insert(QStringLiteral("screens"), QJsonArray { screen });
    const QString path = folder + QStringLiteral("/offscreen_screen.json");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(config).toJson()) < 0)
        return {};
    return path.toLocal8Bit();
}

} // namespace

int main(int argc, char** argv)
{
    // The tests' environment has its one home here: ctest's test discovery
    // hands a test only the first variable of a list it is given.
    auto byDefault = [](const char* name, const QByteArray& value) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, value);
    };
    byDefault("QT_QPA_PLATFORM", "offscreen");
    // Off the screen, Qt still opens the X display named by DISPLAY (for GLX)
    // and answers the clipboard through it: a busy or absent server then stalls
    // a copy or paste for seconds. The tests draw nothing through OpenGL.
    // --screen=WIDTHxHEIGHT gives the offscreen screen another size (a laptop's 1366x768).
    QByteArray screenSize;
    for (int i = 1; i < argc; ++i) {
        constexpr char option[] = "--screen=";
        if (std::strncmp(argv[i], option, sizeof option - 1) == 0)
            screenSize = QByteArray(argv[i] + sizeof option - 1);
    }
    QTemporaryDir screenDir;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        byDefault("QT_QPA_OFFSCREEN_NO_GLX", "1");
        // The programs' windows are laid out for a desktop screen; the
        // platform's own 800 x 600 would push the wider ones off it.
        QByteArray config = KV_TEST_DIR "/support/offscreen_screen.json";
        if (!screenSize.isEmpty()) {
            config = screenConfig(config, screenSize, screenDir.path());
            if (config.isEmpty()) {
                std::fprintf(stderr, "--screen=%s: not a size such as 1366x768\n", screenSize.constData());
                return 2;
            }
        }
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    }
    byDefault("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt's dialogs keep their state (side bar, history, column widths) in the
    // user's settings: the tests neither read the machine's nor write there.
    QTemporaryDir settingsDir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsDir.path()));
    // The maker's servers: a closed port on this machine, so that no test
    // waits for a name lookup of the real hosts.
    byDefault("VESK_DATA_SERVER", "http://127.0.0.1:9");
    byDefault("VESK_WEB_SERVER", "http://127.0.0.1:9");
    ::testing::InitGoogleTest(&argc, argv);
    // --locale=NAME runs the tests as a user of that locale would run the
    // programs (LANG=ja_JP.UTF-8): Qt and fontconfig read it at start-up.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        constexpr char option[] = "--locale=";
        if (std::strncmp(argv[i], option, sizeof option - 1) == 0) {
            const QByteArray name(argv[i] + sizeof option - 1);
            qputenv("LANG", name);
            qputenv("LC_ALL", name);
            qunsetenv("LANGUAGE");
        } else if (std::strncmp(argv[i], "--screen=", 9) != 0) {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    kv::TApplication app(argc, argv);
    // The programs find the browser plug-in next to them; the tests, built
    // elsewhere, find it in Qt's library paths.
    QCoreApplication::addLibraryPath(QStringLiteral(KV_PROGRAM_DIR));
    return RUN_ALL_TESTS();
}
