// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs behind the seam.
#include "platform/gui/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace kv {
namespace {

class WidgetDialogs final : public DialogSeam {
public:
    int message(QWidget *parent, const QString &text, MsgButtons buttons) override
    {
        QMessageBox box(parent);
        box.setWindowTitle(QString());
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
            return buttons == MsgButtons::Ok ? mrOk : (buttons == MsgButtons::YesNo ? mrNo : mrCancel);
        }
    }

    QString openFileName(QWidget *parent, const QString &filter, const QString &dir) override
    {
        return QFileDialog::getOpenFileName(parent, QString(), dir, filter);
    }

    QString saveFileName(QWidget *parent, const QString &filter, const QString &proposed) override
    {
        return QFileDialog::getSaveFileName(parent, QString(), proposed, filter);
    }

    bool printDialog(QWidget *parent, QPrinter &printer) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    bool printerSetup(QWidget *parent, QPrinter &printer) override
    {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

WidgetDialogs realDialogs;
DialogSeam *current = nullptr;

} // namespace

void setDialogSeam(DialogSeam *seam)
{
    current = seam;
}

DialogSeam &dialogs()
{
    return current ? *current : static_cast<DialogSeam &>(realDialogs);
}

int messageBox(const QString &text, MsgButtons buttons, QWidget *parent)
{
    return dialogs().message(parent, text, buttons);
}

} // namespace kv
