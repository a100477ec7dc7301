// SPDX-License-Identifier: GPL-3.0-or-later
// Safe saving through links, with the old file's mode and owner, the reasons
// a save or an open failed, and the replace question of the save dialogs.
#include "platform/core/fileSave.h"
#include "platform/core/stringlist.h"
#include "platform/gui/dialogs.h"

#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

/** Every entry of a folder, hidden ones too (a left-over temporary file shows). */
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(SafeSave, SavingThroughALinkWritesItsTargetAndKeepsTheLink)
{
    kvtest::WorkDir work;
    ASSERT_TRUE(kvtest::writeBytes(work.file("real/plan.kvsd"), "old\r\n"));
    // A relative link, and a link to that link.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/plan.kvsd"), work.file("plan.kvsd")));
    ASSERT_TRUE(QFile::link(work.file("plan.kvsd"), work.file("again.kvsd")));
    for (const char* name : { "plan.kvsd", "again.kvsd" }) {
        SCOPED_TRACE(name);
        const QString link = work.file(QString::fromLatin1(name));
        const auto result = kv::saveLines(link, { QString::fromLatin1(name) });
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(kvtest::readBytes(work.file("real/plan.kvsd")), QByteArray(name) + "\r\n");
    }
    EXPECT_EQ(entries(work.file("real")), QStringList { "plan.kvsd" });
    EXPECT_EQ(entries(work.path()), (QStringList { "again.kvsd", "plan.kvsd", "real" }));
}

TEST(SafeSave, LinkToNothingIsRefusedAndCreatesNothing)
{
    kvtest::WorkDir work;
    ASSERT_TRUE(QFile::link(work.file("gone/plan.kvsd"), work.file("plan.kvsd")));
    ASSERT_TRUE(QDir(work.path()).mkdir("gone"));
    const auto result = kv::saveLines(work.file("plan.kvsd"), { "new" });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message,
        QStringLiteral("ファイルに保存できませんでした（リンク先のファイルがありません）\r\nplan.kvsd"));
    EXPECT_TRUE(QFileInfo(work.file("plan.kvsd")).isSymLink());
    EXPECT_TRUE(entries(work.file("gone")).isEmpty());
}

TEST(SafeSave, TheOldFilesModeIsKeptAndANewFileFollowsTheMask)
{
    kvtest::WorkDir work;
    const QString path = work.file("plan.kvsd");
    ASSERT_TRUE(kvtest::writeBytes(path, "old\r\n"));
    for (const mode_t mode : { mode_t(0640), mode_t(0604), mode_t(0755) }) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        ASSERT_TRUE(kv::saveLines(path, { "new" }).ok);
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(kvtest::readBytes(path), QByteArray("new\r\n"));
    }
    const mode_t mask = ::umask(027);
    const bool saved = kv::saveLines(work.file("fresh.kvsd"), { "new" }).ok;
    ::umask(mask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(modeOf(work.file("fresh.kvsd")), mode_t(0640));
}

TEST(SafeSave, AnotherUsersFileStaysTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can hand a file to another user";
    kvtest::WorkDir work;
    const QString path = work.file("plan.kvsd");
    ASSERT_TRUE(kvtest::writeBytes(path, "old\r\n"));
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4321, 4322), 0);
    ASSERT_TRUE(kv::saveLines(path, { "new" }).ok);
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, uid_t(4321));
    EXPECT_EQ(st.st_gid, gid_t(4322));
    EXPECT_EQ(kvtest::readBytes(path), QByteArray("new\r\n"));
}

TEST(SafeSave, FailedSavesSayWhy)
{
    kvtest::WorkDir work;
    ASSERT_TRUE(QDir(work.path()).mkdir("taken.csv"));
    ASSERT_TRUE(kvtest::writeBytes(work.file("file"), "x"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(work.file("pipe.csv")).constData(), 0600), 0);
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        { work.file("taken.csv"), QStringLiteral("同じ名前のフォルダがあります") },
        { work.file("missing/out.csv"), QStringLiteral("保存先のフォルダがありません") },
        { work.file("file/out.csv"), QStringLiteral("保存先のフォルダがありません") },
        { work.file("pipe.csv"), QStringLiteral("通常のファイルではありません") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto result = kv::saveLines(c.path, { "new" });
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message,
            QStringLiteral("ファイルに保存できませんでした（") + c.reason + QStringLiteral("）\r\n")
                + QFileInfo(c.path).fileName());
    }
    // Reasons no test can bring about for root (rights) or cheaply (a full disk).
    EXPECT_EQ(kv::saveFailureMessage(QStringLiteral("/x/a.csv"), EACCES),
        QStringLiteral("ファイルに保存できませんでした（書き込む権限がありません）\r\na.csv"));
    EXPECT_EQ(kv::saveFailureMessage(QStringLiteral("/x/a.csv"), ENOSPC),
        QStringLiteral("ファイルに保存できませんでした（空き容量が足りません）\r\na.csv"));
    EXPECT_EQ(kv::saveFailureMessage(QStringLiteral("/x/a.csv"), EIO),
        QStringLiteral("ファイルに保存できませんでした\r\na.csv"));
    EXPECT_EQ(entries(work.path()), (QStringList { "file", "pipe.csv", "taken.csv" }));
    EXPECT_FALSE(QFileInfo(work.file("pipe.csv")).isFile());
}

TEST(SafeSave, OpenProblemsAreNamed)
{
    kvtest::WorkDir work;
    ASSERT_TRUE(QDir(work.path()).mkdir("folder.kvsd"));
    ASSERT_TRUE(kvtest::writeBytes(work.file("plan.kvsd"), "x"));
    EXPECT_EQ(kv::openProblemMessage(work.file("folder.kvsd")),
        QStringLiteral("ファイルを開けませんでした（フォルダです）\r\nfolder.kvsd"));
    EXPECT_EQ(kv::openProblemMessage(work.file("none.kvsd")),
        QStringLiteral("ファイルを開けませんでした（ファイルがありません）\r\nnone.kvsd"));
    EXPECT_EQ(kv::openProblemMessage(work.file("plan.kvsd")), QString());
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(work.file("plan.kvsd")).constData(), 0), 0);
        EXPECT_EQ(kv::openProblemMessage(work.file("plan.kvsd")),
            QStringLiteral("ファイルを開けませんでした（読み込む権限がありません）\r\nplan.kvsd"));
    }
}

TEST(SafeSave, PendingFileLeavesTheOldFileUntilCommitted)
{
    kvtest::WorkDir work;
    const QString path = work.file("print.pdf");
    ASSERT_TRUE(kvtest::writeBytes(path, "old"));
    {
        kv::PendingFile file(path);
        ASSERT_TRUE(file.isOpen()) << file.message().toStdString();
        EXPECT_EQ(QFileInfo(file.temporaryPath()).absolutePath(), QFileInfo(path).absolutePath());
        ASSERT_TRUE(file.write("new"));
        EXPECT_EQ(kvtest::readBytes(path), QByteArray("old"));
    }
    EXPECT_EQ(kvtest::readBytes(path), QByteArray("old"));
    EXPECT_EQ(entries(work.path()), QStringList { "print.pdf" });
    {
        kv::PendingFile file(path);
        ASSERT_TRUE(file.write("new"));
        file.closeHandle();
        ASSERT_TRUE(file.commit()) << file.message().toStdString();
    }
    EXPECT_EQ(kvtest::readBytes(path), QByteArray("new"));
    EXPECT_EQ(entries(work.path()), QStringList { "print.pdf" });
}

// ---- The replace question of the save dialogs ----------------------------------

QString withKvsd(const QString& chosen)
{
    QString name = chosen + QStringLiteral(".kvsd");
    return name.replace(QStringLiteral(".kvsd.kvsd"), QStringLiteral(".kvsd"));
}

TEST(ReplaceQuestion, AskedForTheNameThatWillBeWritten)
{
    kvtest::WorkDir work;
    ASSERT_TRUE(kvtest::writeBytes(work.file("plan.kvsd"), "old"));
    ASSERT_TRUE(QFile::link(work.file("nowhere.kvsd"), work.file("dangling.kvsd")));
    const QString question = QStringLiteral("は既に存在します。\r\n上書きしますか？");
    struct Case {
        const char* typed;
        std::deque<int> answers;
        QStringList moreDialogs; ///< what the dialog returns when shown again
        QString result;
        int questions;
    };
    const Case cases[] = {
        { "plan", { kv::mrYes }, {}, work.file("plan.kvsd"), 1 },
        { "plan.kvsd", { kv::mrYes }, {}, work.file("plan.kvsd"), 1 },
        { "plan", { kv::mrNo }, {}, QString(), 1 }, // shown again, then cancelled
        { "plan", { kv::mrNo }, { work.file("other") }, work.file("other.kvsd"), 1 },
        { "dangling", { kv::mrNo }, {}, QString(), 1 },
        { "fresh", {}, {}, work.file("fresh.kvsd"), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        kvtest::ScriptedDialogs dialogs;
        dialogs.paths = { work.file(QString::fromLatin1(c.typed)) };
        for (const QString& p : c.moreDialogs)
            dialogs.paths.push_back(p);
        dialogs.answers = c.answers;
        const QString chosen
            = kv::chooseSaveFile(nullptr, QStringLiteral("kalvista ver 3 (*.kvsd)"), work.file("start.kvsd"), withKvsd);
        EXPECT_EQ(chosen, c.result);
        ASSERT_EQ(dialogs.messages.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_TRUE(dialogs.messages[0].endsWith(question)) << dialogs.messages[0].toStdString();
            EXPECT_EQ(dialogs.buttons[0], kv::MsgButtons::YesNo);
        }
        // After No the dialog comes back on the name that was asked about.
        if (c.answers == std::deque<int> { kv::mrNo }) {
            ASSERT_EQ(dialogs.fileRequests.size(), 2);
            EXPECT_TRUE(dialogs.fileRequests[1].endsWith(u'|' + withKvsd(work.file(QString::fromLatin1(c.typed)))));
        }
    }
    EXPECT_EQ(kvtest::readBytes(work.file("plan.kvsd")), QByteArray("old"));
    EXPECT_EQ(kv::withDefaultExtension(QStringLiteral("a"), QStringLiteral(".jpg")), QStringLiteral("a.jpg"));
    EXPECT_EQ(kv::withDefaultExtension(QStringLiteral("a.jpeg"), QStringLiteral(".jpg")), QStringLiteral("a.jpeg"));
}

} // namespace
