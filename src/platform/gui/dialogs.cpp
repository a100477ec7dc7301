// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs behind the seam.
#include "platform/gui/dialogs.h"

#include "platform/core/fileSave.h"
#include "platform/gui/application.h"
#include "platform/gui/windows.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace kv {
namespace {

// Once the program has been asked to end, no dialog opens: its own loop would
// swallow the queued end and leave the program running without a window.
bool ending()
{
    return app() && app()->terminating();
}

// The answer of a box that is closed by its frame (or never shown).
int closedAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return mrOk;
    case MsgButtons::YesNo:
        return mrNo;
    default:
        return mrCancel;
    }
}

// The places beside the file list (the root and the home folder, named
// after the login name) shown whole, a scroll bar's width spare.
void widenSidebar(QFileDialog& dialog)
{
    auto* sidebar = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    if (!sidebar || !sidebar->model())
        return;
    const QFontMetrics metrics(sidebar->font());
    int widest = 0;
    for (int r = 0; r < sidebar->model()->rowCount(); ++r)
        widest = std::max(widest, metrics.horizontalAdvance(sidebar->model()->index(r, 0).data().toString()));
    const int margin = sidebar->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, sidebar) + 1;
    const int frame = 2 * sidebar->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, sidebar);
    const int bar = sidebar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sidebar);
    const int icon = sidebar->iconSize().isValid() ? sidebar->iconSize().width() : metrics.height();
    sidebar->setMinimumWidth(std::max(sidebar->minimumWidth(), widest + icon + 4 * margin + frame + bar));
}

// Opens Qt's file dialog @p dialog wide enough for what it lists: every
// column of its file list as wide as its widest text (sizes, kinds and dates
// in Japanese are longer than Qt's defaults allow), the name column taking
// what is left, the whole on the screen.
int execFileDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        for (int c = 1; c < header->count(); ++c)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    const QFontMetrics metrics(dialog.font());
    // Room for a name, a size, a kind and a date written out in full.
    const int wanted = metrics.horizontalAdvance(QStringLiteral("M")) * 96;
    QRect avail = dialog.screen() ? dialog.screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    dialog.resize(std::min(std::max(dialog.width(), wanted), avail.width() - 40),
        std::min(std::max(dialog.height(), metrics.height() * 30), avail.height() - 80));
    widenSidebar(dialog);
    return execFrom(&dialog, dialog.parentWidget());
}

// A dialog belongs to the window it was asked from, which is in front again when it closes.
QWidget* ownerOf(QWidget* parent)
{
    return parent ? parent : openerWindow();
}

class WidgetDialogs final : public DialogSeam {
public:
    int message(QWidget* parent, const QString& text, MsgButtons buttons) override
    {
        if (ending())
            return closedAnswer(buttons);
        QWidget* owner = ownerOf(parent);
        // A window not on the screen yet cannot hold the box: it opens on its own, centred.
        if (owner && !owner->window()->isVisible())
            owner = nullptr;
        QMessageBox box(owner);
        // An empty title would make the window system show the program's
        // name; a blank is the nearest to no caption it allows.
        box.setWindowTitle(QStringLiteral(" "));
        // A message often quotes a file or the server: it shows as written, never as markup or links.
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        switch (buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setIcon(QMessageBox::Question);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setIcon(QMessageBox::Question);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setIcon(QMessageBox::Question);
            break;
        }
        const int r = box.exec();
        switch (r) {
        case QMessageBox::Ok:
            return mrOk;
        case QMessageBox::Yes:
            return mrYes;
        case QMessageBox::No:
            return mrNo;
        default:
            // Closing by the frame counts as cancel (or as OK on a box with OK alone).
            return closedAnswer(buttons);
        }
    }

    QString openFileName(QWidget* parent, const QString& filter, const QString& dir) override
    {
        if (ending())
            return {};
        QFileDialog dialog(ownerOf(parent), QString(), dir, filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (execFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }

    QString saveFileName(QWidget* parent, const QString& filter, const QString& proposed) override
    {
        if (ending())
            return {};
        // The replace question comes from chooseSaveFile, once the final name is known.
        QFileDialog dialog(ownerOf(parent), QString(), proposed, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!proposed.isEmpty() && !QFileInfo(proposed).isDir())
            dialog.selectFile(proposed);
        if (execFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }

    bool printDialog(QWidget* parent, QPrinter& printer) override
    {
        if (ending())
            return false;
        QPrintDialog dialog(&printer, ownerOf(parent));
        // The dialog's own check would ask about replacing a file in words
        // of its own and for the name as typed, which is not always the name
        // written: the print asks instead, for the name that will be written
        // (as the save dialogs leave it to chooseSaveFile). Where the dialog
        // is built otherwise, its own check stays.
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly)) {
            QObject::disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
            QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        }
        return dialog.exec() == QDialog::Accepted;
    }

    bool printerSetup(QWidget* parent, QPrinter& printer) override
    {
        if (ending())
            return false;
        QPageSetupDialog dialog(&printer, ownerOf(parent));
        return dialog.exec() == QDialog::Accepted;
    }
};

WidgetDialogs realDialogs;
DialogSeam* current = nullptr;

} // namespace

void setDialogSeam(DialogSeam* seam)
{
    current = seam;
}

DialogSeam& dialogs()
{
    return current ? *current : static_cast<DialogSeam&>(realDialogs);
}

int messageBox(const QString& text, MsgButtons buttons, QWidget* parent)
{
    return dialogs().message(parent, text, buttons);
}

QString gatheredMessageText(const QStringList& texts, qsizetype first)
{
    first = std::clamp<qsizetype>(first, 0, texts.size());
    const qsizetype count = texts.size() - first;
    const auto oneLine = [](QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
        return text;
    };
    QString out = QStringLiteral("ほかに%1件のメッセージがあります").arg(count);
    const qsizetype listed = count > kGatheredMessageLines ? kGatheredMessageLines - 1 : count;
    for (qsizetype i = first; i < first + listed; ++i)
        out += QStringLiteral("\r\n・") + oneLine(texts.at(i));
    if (listed < count) {
        out += QStringLiteral("\r\n　…（ほか%1件）").arg(count - listed - 1);
        out += QStringLiteral("\r\n・") + oneLine(texts.last());
    }
    return out;
}

void showMessages(const QStringList& texts, QWidget* parent)
{
    // Five boxes at most when there are more: a box of its own for each of
    // the first four, one more for the rest.
    const qsizetype own = texts.size() <= kOwnMessageBoxes + 1 ? texts.size() : kOwnMessageBoxes;
    for (qsizetype i = 0; i < own; ++i)
        messageBox(texts.at(i), MsgButtons::Ok, parent);
    if (own < texts.size())
        messageBox(gatheredMessageText(texts, own), MsgButtons::Ok, parent);
}

QString chooseSaveFile(QWidget* parent, const QString& filter, const QString& proposed,
    const std::function<QString(const QString&)>& finalName)
{
    QString proposal = proposed;
    for (;;) {
        const QString chosen = dialogs().saveFileName(parent, filter, proposal);
        if (chosen.isEmpty())
            return {};
        QString path = finalName ? finalName(chosen) : chosen;
        if (confirmReplace(parent, path))
            return path;
        proposal = path;
    }
}

bool confirmReplace(QWidget* parent, const QString& path)
{
    // A link that points nowhere counts as taken too; a folder cannot be
    // replaced, and the save says so.
    const QFileInfo existing(path);
    if ((!existing.exists() && !existing.isSymLink()) || existing.isDir())
        return true;
    const QString question = existing.fileName() + QStringLiteral("は既に存在します。\r\n上書きしますか？");
    return messageBox(question, MsgButtons::YesNo, parent) == mrYes;
}

bool confirmReplaceChanged(QWidget* parent, const QString& path, const KnownFile& known)
{
    if (!known.changedOnDisk(path))
        return true;
    const QString question
        = QFileInfo(path).fileName() + QStringLiteral("は他のプログラムで変更されています。\r\n上書きしますか？");
    return messageBox(question, MsgButtons::YesNo, parent) == mrYes;
}

QString withDefaultExtension(const QString& chosen, const QString& extension)
{
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + extension : chosen;
}

} // namespace kv
