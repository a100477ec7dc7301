// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes, file dialogs and the print dialog behind one seam that tests
// can answer.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

namespace kv {

class KnownFile;

/** Dialog results as the programs count them. */
enum DialogResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };

/**
 * Where the questions of the programs go; the default shows real dialogs.
 * Once the program has been asked to end, the real dialogs no longer open:
 * a message box answers as if closed by its frame, a file dialog as
 * cancelled, a print dialog as refused.
 */
class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    /** Shows @p text with an empty caption; returns 1, 2, 6 or 7. */
    virtual int message(QWidget* parent, const QString& text, MsgButtons buttons) = 0;
    /** Returns the chosen path, or "" when cancelled. */
    virtual QString openFileName(QWidget* parent, const QString& filter, const QString& dir) = 0;
    /**
     * Returns the chosen path, or "" when cancelled. It does not ask about
     * replacing a file: `chooseSaveFile` asks, for the name that is written.
     */
    virtual QString saveFileName(QWidget* parent, const QString& filter, const QString& proposed) = 0;
    /**
     * Lets the user choose a printer; false when cancelled. It does not ask
     * about replacing an output file: `printPages` asks, for the name that
     * is written.
     */
    virtual bool printDialog(QWidget* parent, QPrinter& printer) = 0;
    /** Lets the user set up the printer; false when cancelled. */
    virtual bool printerSetup(QWidget* parent, QPrinter& printer) = 0;
};

/** Installs @p seam (not owned); nullptr brings back the real dialogs. */
void setDialogSeam(DialogSeam* seam);
DialogSeam& dialogs();

/** A plain message box with an empty caption; 1, 2, 6 or 7. */
int messageBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, QWidget* parent = nullptr);

/** How many of one action's messages get a box of their own before the rest are gathered. */
inline constexpr int kOwnMessageBoxes = 4;
/** How many messages the gathering box lists at most; the others are counted. */
inline constexpr int kGatheredMessageLines = 20;

/**
 * The text of the box that gathers messages @p first .. end of @p texts: a
 * count, then each message on one line, in order. When there are more than
 * kGatheredMessageLines, the last one is listed after the number left out.
 */
QString gatheredMessageText(const QStringList& texts, qsizetype first);

/**
 * Shows what one action reports, in order: the first kOwnMessageBoxes
 * messages each in its own box, the rest gathered into one more box
 * (gatheredMessageText), so that no action holds the planner with a box per
 * row.
 */
void showMessages(const QStringList& texts, QWidget* parent = nullptr);

/**
 * The save dialog for a file the program writes. @p finalName turns the
 * chosen name into the name that will be written (adding the extension where
 * it is missing). When a file of that name exists, the user is asked whether
 * to replace it; No shows the dialog again. Returns the name to write, or ""
 * when cancelled.
 */
QString chooseSaveFile(QWidget* parent, const QString& filter, const QString& proposed,
    const std::function<QString(const QString&)>& finalName = {});

/**
 * Asks "<name>は既に存在します。\r\n上書きしますか？" when a file (or a link
 * that points nowhere) is at @p path, the exact name that will be written.
 * True when nothing is there, when it is a folder (the save says why it
 * cannot be replaced) or when the user answered yes.
 */
bool confirmReplace(QWidget* parent, const QString& path);

/**
 * Before a save replaces the file @p known remembers: when that file changed
 * on disk since it was read or last written, asks
 * "<name>は他のプログラムで変更されています。\r\n上書きしますか？". True when
 * the save may go on.
 */
bool confirmReplaceChanged(QWidget* parent, const QString& path, const KnownFile& known);

/** @p chosen with @p extension (".jpg") added when it has none. */
QString withDefaultExtension(const QString& chosen, const QString& extension);

} // namespace kv
