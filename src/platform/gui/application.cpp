// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/application.h"

#include "platform/gui/dialogs.h"
#include "platform/gui/exitAtFirstPaint.h"
#include "platform/gui/tableKeys.h"
#include "platform/fonts/fonts.h"

#include "platform/core/cpuState.h"
#include "platform/core/notice.h"

#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <exception>

#include <unistd.h>

namespace kv {

TApplication::TApplication(int& argc, char** argv)
    : QApplication(beforeApplication(argc), argv)
{
    // What the code below the windows has to tell the user comes as a plain box.
    setUserNotice([](const QString& text) { messageBox(text, MsgButtons::Ok); });
    // The windows are laid out for Tahoma 8 pt: every widget takes its stand-in.
    setFont(windowFont());
    loadQtTranslations();
    // Ctrl+Tab and Ctrl+Shift+Tab leave every table for the window's other controls.
    leaveTablesWithCtrlTab(this);
    exitAtFirstPaintWhenAsked(*this);
}

int& TApplication::beforeApplication(int& argc)
{
    // The product page's browser (a plug-in on Qt WebEngine) draws through
    // OpenGL contexts it shares with the windows: Qt takes this only before
    // the application object exists.
    setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine refuses its sandbox for the superuser: there it runs
    // without one (and the panel lets pages run no scripts).
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return argc;
}

TApplication::~TApplication()
{
    setUserNotice({});
}

namespace {

// Texts of Qt's file dialogs that Qt's own Japanese translation leaves in
// English (the kinds of the entries a folder lists).
class QtTextsNotInItsTranslation final : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !sourceText)
            return {};
        static const struct {
            const char* english;
            const char* japanese;
        } texts[] = { { "Folder", "フォルダー" }, { "Drive", "ドライブ" }, { "Alias", "エイリアス" },
            { "Shortcut", "ショートカット" }, { "Unknown", "不明" } };
        for (const auto& t : texts)
            if (qstrcmp(sourceText, t.english) == 0)
                return QString::fromUtf8(t.japanese);
        return {};
    }
};

} // namespace

void TApplication::loadQtTranslations()
{
    // The programs speak Japanese whatever the desktop's language: Qt's own
    // dialogs and buttons (file, print, colour, standard buttons) do too,
    // where Qt's translation is installed.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(this);
    if (!translator->load(QStringLiteral("qtbase_ja"), folder)) {
        delete translator;
        return;
    }
    installTranslator(translator);
    installTranslator(new QtTextsNotInItsTranslation(this));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // Every event starts with a clean vector state, whatever Qt painted or
    // hashed before: the handlers' maths would otherwise run many times slower.
    clearUpperVectorState();
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showException(QStringLiteral("予期しないエラーが発生しました"));
    }
    return false;
}

void TApplication::requestTerminate()
{
    if (terminating_)
        return;
    terminating_ = true;
    QTimer::singleShot(0, this, &QCoreApplication::quit);
}

void TApplication::showException(const QString& text)
{
    messageBox(text, MsgButtons::Ok);
}

TApplication* app()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

} // namespace kv
