// SPDX-License-Identifier: GPL-3.0-or-later
// A value refused in the box it was typed into.
#include "platform/gui/inputBox.h"

#include "platform/gui/dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace kv {

void refuseBoxInput(QWidget* box, const QString& message, const QString& kept)
{
    messageBox(message, MsgButtons::Ok, box ? box->window() : nullptr);
    if (!box)
        return;
    QLineEdit* edit = qobject_cast<QLineEdit*>(box);
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
        edit = combo->lineEdit();
        if (combo->currentText() != kept) {
            const QSignalBlocker quiet(combo);
            const QSignalBlocker quietEdit(edit);
            combo->setEditText(kept);
        }
    } else if (edit && edit->text() != kept) {
        const QSignalBlocker quiet(edit);
        edit->setText(kept);
    }
    box->setFocus(Qt::OtherFocusReason);
    if (edit)
        edit->selectAll();
}

} // namespace kv
