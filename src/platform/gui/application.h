// SPDX-License-Identifier: GPL-3.0-or-later
// The application object both programs share: it shows an exception that
// escapes an event handler and goes on, it queues a request to end the
// program made while the windows are still being created, it gives every
// window the programs' font, it lets Ctrl+Tab leave every table, and it
// makes Qt's own dialogs speak Japanese.
// It sets what Qt must know before it starts.
#pragma once

#include <QApplication>

namespace kv {

class TApplication : public QApplication {
    Q_OBJECT
public:
    /** Installs the message box as the handler of `tellUser` for its lifetime. */
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    /**
     * Asks the program to end. The request is honoured as soon as the event
     * loop runs; until then `terminating()` is true and nothing modal should
     * open.
     */
    void requestTerminate();
    bool terminating() const { return terminating_; }

    /** Shows the text of an exception in a message box (the loop goes on). */
    static void showException(const QString& text);

private:
    /**
     * What the process must have before Qt's application object exists (the
     * browser of the product page needs it); returns @p argc.
     */
    static int& beforeApplication(int& argc);
    /** Installs Qt's Japanese translations (qt6-translations-l10n) when they are installed. */
    void loadQtTranslations();

    bool terminating_ = false;
};

/** The running application object, or nullptr when there is none of this type. */
TApplication* app();

} // namespace kv
