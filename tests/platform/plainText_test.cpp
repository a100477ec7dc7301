// SPDX-License-Identifier: GPL-3.0-or-later
// Text from files, the catalogue and the server shows as written in every
// kind of place: a message box, a label, a tooltip, a window title, a group
// box's title. Never as rich text, a picture, a link or a shortcut mark.
#include "support/print_qstring.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/plainText.h"
#include "support/shown_text.h"

#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

/** Texts a hostile or careless file may hold, each taken for something else by some place. */
const char* const kMarkup[] = {
    "<img src='/etc/hostname'>",
    "<a href='https://example.invalid/'>詳しくはこちら</a>",
    "<b>太字</b> & <i>斜体</i>",
    "<p style='color:red'>段落</p>\n2行目",
    "A&B 型番[*] 1 < 2",
    "&lt;b&gt; &amp;",
};

/** Line ends as a paragraph of Qt shows them. */
QString oneLineEnd(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TEST(PlainText, MarkupShowsAsWrittenInEveryKindOfPlace)
{
    for (const char* sample : kMarkup) {
        const QString text = QString::fromUtf8(sample);
        SCOPED_TRACE(sample);

        kvtest::MessageBoxReader boxes;
        kv::messageBox(text);
        kv::messageBox(QStringLiteral("読みこみエラー\r\n") + text, kv::MsgButtons::YesNo);
        EXPECT_EQ(boxes.texts, QStringList({ text, QStringLiteral("読みこみエラー\r\n") + text }));

        QWidget window;
        auto* label = kv::plainLabel(new QLabel(&window));
        label->setText(text);
        auto* group = new QGroupBox(kv::plainCaption(text), &window);
        group->setGeometry(0, 40, 200, 60);
        auto* tipped = new QLabel(QStringLiteral("?"), &window);
        tipped->setGeometry(0, 120, 40, 20);
        tipped->setToolTip(kv::plainToolTip(text));
        window.setWindowTitle(kv::plainWindowTitle(text));
        window.show();

        EXPECT_EQ(kvtest::shownText(label), text);
        EXPECT_EQ(kvtest::shownText(group), text);
        EXPECT_EQ(oneLineEnd(kvtest::shownToolTip(tipped)), oneLineEnd(text));
        EXPECT_EQ(kvtest::shownTitle(&window), text);
    }
}

} // namespace
