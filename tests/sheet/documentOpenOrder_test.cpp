// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a document in the window: every message about the load comes once
// the window shows the document it is about, never over the one before.
#include "core/haikouTool.h"
#include "support/print_qstring.h"
#include "platform/core/codepage.h"
#include "platform/core/stringlist.h"
#include "platform/gui/dialogs.h"
#include "sheet/documentCommands.h"
#include "sheet/documentFakes.h"
#include "sheet/kalvistaMain.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/** Answers every message with OK and notes what the window showed at that moment. */
class WindowAtMessage final : public kv::DialogSeam {
public:
    struct Seen {
        QString text;
        QString kenmei;
        QString title;
        QString hinban; ///< product number shown in row 2
    };
    explicit WindowAtMessage(TfmKalvista& window)
        : window_(window)
    {
        kv::setDialogSeam(this);
    }
    ~WindowAtMessage() override { kv::setDialogSeam(nullptr); }
    WindowAtMessage(const WindowAtMessage&) = delete;
    WindowAtMessage& operator=(const WindowAtMessage&) = delete;

    std::vector<Seen> seen;
    QString path;

    int message(QWidget*, const QString& text, kv::MsgButtons) override
    {
        seen.push_back(
            { text, window_.kenmei(), window_.windowTitle(), window_.sheet()->cell(SheetModel::ColHinban, 2) });
        return kv::mrOk;
    }
    QString openFileName(QWidget*, const QString&, const QString&) override { return path; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    bool printDialog(QWidget*, QPrinter&) override { return false; }
    bool printerSetup(QWidget*, QPrinter&) override { return false; }

private:
    TfmKalvista& window_;
};

class DocumentOpenOrderTest : public ::testing::Test {
protected:
    kvtest::WorkDir dir { true };
    TeHaikou engine;
    kvtest::FakeCatalogue cat = kvtest::FakeCatalogue::standard();
    TfmKalvista window;

    void SetUp() override
    {
        engine.FormCreate();
        kv::installDocumentIo(window, &cat);
        window.setKenmei(QStringLiteral("前の物件"));
    }
};

TEST_F(DocumentOpenOrderTest, MessagesOfALoadComeAfterTheWindowShowsTheNewDocument)
{
    // A document whose second row holds a product the catalogue no longer has,
    // and an old sheet (told that it is converted) with a known product in row 2.
    const QStringList document { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("新しい物件"),
        QStringLiteral("担当"), QStringLiteral("2026/12/01"),
        QStringLiteral("0,1F,事務室,10,10,3,0.8,70,50,10,1,0,0,0,0,0,0,0,0,,1"),
        QStringLiteral("1,GONE1,L9,X9,,0,0,0,500,,1,1,A,LED,1000,1,1,0,,,-1,-1,1"), QStringLiteral("---END LIST---") };
    const QString kvsd = dir.file(QStringLiteral("new.kvsd"));
    ASSERT_TRUE(kvtest::writeBytes(kvsd, kv::encodeCp932(kv::joinLinesCrLf(document))));
    const QString csv = dir.file(QStringLiteral("old.csv"));
    ASSERT_TRUE(kvtest::writeBytes(
        csv, kvtest::readBytes(kvtest::testDir() + QStringLiteral("/sheet/fixtures/oldSheet_rows.csv"))));
    QStringList oldSheet;
    ASSERT_TRUE(kv::loadLines(csv, oldSheet));

    const struct {
        QString path;
        QString kenmei;
        QString title;
        QString hinban;
    } cases[] = {
        { kvsd, QStringLiteral("新しい物件"), QStringLiteral("VESK kalvista Ver.6.11  [new.kvsd]"),
            QStringLiteral("*GONE1") },
        { csv, oldSheet.value(1), QStringLiteral("VESK kalvista Ver.6.11  [old.kvsd]"), QStringLiteral("XL123") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        window.newSheet();
        window.setKenmei(QStringLiteral("前の物件"));
        WindowAtMessage seam(window);
        seam.path = c.path;
        window.openWithDialog();
        ASSERT_FALSE(seam.seen.empty()) << "the load has something to say";
        for (const auto& s : seam.seen) {
            SCOPED_TRACE(s.text.toStdString());
            EXPECT_EQ(s.kenmei, c.kenmei);
            EXPECT_EQ(s.title, c.title);
            EXPECT_EQ(s.hinban, c.hinban);
        }
    }
}

} // namespace
