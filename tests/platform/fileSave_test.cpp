// SPDX-License-Identifier: GPL-3.0-or-later
// Safe saving through links, with the old file's mode and owner, the files a
// save refuses, long names, a failure at each step, what a killed save left,
// the reasons a save or an open failed, and the replace question of the save
// dialogs.
#include "platform/core/fileSave.h"
#include "platform/core/stringlist.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"

#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <sys/syscall.h>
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
    ASSERT_TRUE(QFile::link(work.file("round.csv"), work.file("loop.csv")));
    ASSERT_TRUE(QFile::link(work.file("loop.csv"), work.file("round.csv")));
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        { work.file("taken.csv"), QStringLiteral("同じ名前のフォルダがあります") },
        { work.file("missing/out.csv"), QStringLiteral("保存先のフォルダがありません") },
        { work.file("file/out.csv"), QStringLiteral("保存先のフォルダがありません") },
        { work.file("pipe.csv"), QStringLiteral("通常のファイルではありません") },
        { work.file("loop.csv"), QStringLiteral("リンクが循環しています") },
        { work.file(QString(256, u'n')), QStringLiteral("名前が長すぎます") },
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
    EXPECT_EQ(kv::saveFailureMessage(QStringLiteral("/x/a.csv"), EPROTO),
        QStringLiteral("ファイルに保存できませんでした\r\na.csv"));
    EXPECT_EQ(entries(work.path()), (QStringList { "file", "loop.csv", "pipe.csv", "round.csv", "taken.csv" }));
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

/** Acts as the user @p uid (group @p gid) for its lifetime; the test runs as root. */
class AsUser {
public:
    AsUser(uid_t uid, gid_t gid)
    {
        EXPECT_EQ(::setegid(gid), 0);
        EXPECT_EQ(::seteuid(uid), 0);
    }
    ~AsUser()
    {
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
    }
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;
};

constexpr uid_t kOwner = 4321; ///< another user, the owner of the file
constexpr uid_t kSaver = 4322; ///< a user without root who saves

struct stat statOf(const QString& path)
{
    struct stat st { };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

TEST(SafeSave, AFileNobodyMayWriteIsRefusedBeforeAnythingIsWritten)
{
    // Root may write any file, but a file without a write permission was
    // made read-only on purpose: the mode is what counts, for root too.
    struct Case {
        const char* who;
        mode_t mode;
        bool asSaver; ///< as a user without root (only where the test runs as root)
    };
    std::vector<Case> cases = { { "me, 0444", 0444, false }, { "me, 0400", 0400, false } };
    if (::geteuid() == 0)
        cases.insert(cases.end(), { { "a user, 0444", 0444, true }, { "a user, 0400", 0400, true } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        kvtest::WorkDir work;
        ASSERT_EQ(::chmod(QFile::encodeName(work.path()).constData(), 0777), 0);
        const QString path = work.file("plan.kvsd");
        ASSERT_TRUE(kvtest::writeBytes(path, "old\r\n"));
        if (c.asSaver) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kSaver, kSaver), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        const struct stat before = statOf(path);
        kv::SaveResult result;
        {
            std::optional<AsUser> user;
            if (c.asSaver)
                user.emplace(kSaver, kSaver);
            result = kv::saveLines(path, { "new" });
        }
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message,
            QStringLiteral("ファイルに保存できませんでした（書き込みが禁止されています）\r\nplan.kvsd"));
        const struct stat after = statOf(path);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(kvtest::readBytes(path), QByteArray("old\r\n"));
        EXPECT_EQ(entries(work.path()), QStringList { "plan.kvsd" });
    }
}

TEST(SafeSave, AnotherUsersFileIsReplacedOnlyWithItsOwnerKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user can only be made by root; run as root for this test";
    // A folder everybody may write, with files of another user (and one of
    // the saver's own in a group the saver is not in).
    struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        const char* reason; ///< nullptr: saved, owner and group kept
    };
    const Case cases[] = {
        { "readable by all", kOwner, kOwner, 0644, "書き込みが禁止されています" },
        { "writable by all", kOwner, kOwner, 0666, "ほかのユーザーのファイルです" },
        { "own file, another group", kSaver, kOwner, 0664, "ファイルのグループを保てません" },
        { "own file", kSaver, kSaver, 0640, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::WorkDir work;
        ASSERT_EQ(::chmod(QFile::encodeName(work.path()).constData(), 0777), 0);
        const QString path = work.file("plan.kvsd");
        ASSERT_TRUE(kvtest::writeBytes(path, "old\r\n"));
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        kv::SaveResult result;
        {
            AsUser user(kSaver, kSaver);
            result = kv::saveLines(path, { "new" });
        }
        const struct stat after = statOf(path);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(entries(work.path()), QStringList { "plan.kvsd" });
        if (c.reason) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.message,
                QStringLiteral("ファイルに保存できませんでした（") + QString::fromUtf8(c.reason)
                    + QStringLiteral("）\r\nplan.kvsd"));
            EXPECT_EQ(kvtest::readBytes(path), QByteArray("old\r\n"));
        } else {
            EXPECT_TRUE(result.ok) << result.message.toStdString();
            EXPECT_EQ(kvtest::readBytes(path), QByteArray("new\r\n"));
        }
    }
}

TEST(SafeSave, NamesUpToTheLongestTheFolderTakesAreSaved)
{
    // 248 to 255 bytes: the longest names a folder takes; CJK characters
    // take three bytes each.
    const QString names[] = {
        QString(243, u'p') + QStringLiteral(".kvsd"),
        QString(250, u'p') + QStringLiteral(".kvsd"),
        QString(83, u'照') + QStringLiteral("a.kvsd"),
    };
    kvtest::WorkDir work;
    for (const QString& name : names) {
        SCOPED_TRACE(QFile::encodeName(name).size());
        const QString path = work.file(name);
        ASSERT_TRUE(kv::saveLines(path, { "first" }).ok);
        const kv::SaveResult again = kv::saveLines(path, { "second" });
        ASSERT_TRUE(again.ok) << again.message.toStdString();
        EXPECT_EQ(kvtest::readBytes(path), QByteArray("second\r\n"));
        EXPECT_EQ(entries(work.path()), QStringList { name });
        ASSERT_TRUE(QFile::remove(path));
    }
}

// Every mask the process sets, seen where the C library sets it.
std::vector<mode_t>* maskSettings = nullptr;

} // namespace

extern "C" mode_t umask(mode_t mask) noexcept
{
    if (maskSettings)
        maskSettings->push_back(mask);
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace {

TEST(SafeSave, TheCreationMaskIsReadWithoutBeingChanged)
{
    // Other threads create files while a save runs: the mask they get must
    // never change under them.
    kvtest::WorkDir work;
    const mode_t mask = ::umask(027);
    std::vector<mode_t> settings;
    maskSettings = &settings;
    const bool saved = kv::saveLines(work.file("fresh.kvsd"), { "new" }).ok;
    maskSettings = nullptr;
    ::umask(mask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(modeOf(work.file("fresh.kvsd")), mode_t(0640));
    EXPECT_EQ(std::count_if(settings.begin(), settings.end(), [](mode_t m) { return m != 027; }), 0)
        << "the mask was changed while saving";
}

/** Makes one step of every save fail while it lives. */
class FailingStep {
public:
    FailingStep(kv::SaveStep step, int error) { kv::failSaveStepForTesting(step, error); }
    ~FailingStep() { kv::failSaveStepForTesting(kv::SaveStep::Create, 0); }
    FailingStep(const FailingStep&) = delete;
    FailingStep& operator=(const FailingStep&) = delete;
};

TEST(SafeSave, AFailureAtAnyStepLeavesTheOldFileNoTemporaryFileAndSaysWhy)
{
    struct Case {
        const char* name;
        kv::SaveStep step;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        { "create", kv::SaveStep::Create, EACCES, "書き込む権限がありません" },
        { "write", kv::SaveStep::Write, ENOSPC, "空き容量が足りません" },
        { "sync", kv::SaveStep::Sync, EIO, "ディスクの読み書きに失敗しました" },
        { "close", kv::SaveStep::Close, EDQUOT, "空き容量が足りません" },
        { "rename", kv::SaveStep::Rename, EROFS, "書き込みのできない場所です" },
        { "folder sync", kv::SaveStep::FolderSync, EIO, "ディスクの読み書きに失敗しました" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::WorkDir work;
        const QString old = work.file("plan.kvsd");
        ASSERT_TRUE(kvtest::writeBytes(old, "old\r\n"));
        ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0640), 0);
        const kv::FileStamp before = kv::fileStamp(old);
        for (const QString& path : { old, work.file("fresh.kvsd") }) {
            SCOPED_TRACE(path.toStdString());
            kv::SaveResult result;
            {
                FailingStep failing(c.step, c.error);
                result = kv::saveLines(path, { "new" });
            }
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.message,
                QStringLiteral("ファイルに保存できませんでした（") + QString::fromUtf8(c.reason)
                    + QStringLiteral("）\r\n") + QFileInfo(path).fileName());
            EXPECT_EQ(kv::fileStamp(old), before);
            EXPECT_EQ(kvtest::readBytes(old), QByteArray("old\r\n"));
            EXPECT_EQ(modeOf(old), mode_t(0640));
            EXPECT_EQ(entries(work.path()), QStringList { "plan.kvsd" });
        }
        // Nothing of the failure stays with the next save.
        ASSERT_TRUE(kv::saveLines(old, { "new" }).ok);
        EXPECT_EQ(kvtest::readBytes(old), QByteArray("new\r\n"));
    }
}

/** A save of @p path killed while it was writing: its temporary file stays behind. */
void killSaving(const QString& path)
{
    EXPECT_EXIT(
        {
            kv::PendingFile file(path);
            file.write("half a document");
            ::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
}

/** The entries of @p after that @p before does not have. */
QStringList added(const QStringList& before, const QStringList& after)
{
    QStringList out;
    for (const QString& e : after)
        if (!before.contains(e))
            out << e;
    return out;
}

TEST(SafeSave, WhatAKilledSaveLeftIsRemovedByTheNextSaveOfThatFileOnly)
{
    kvtest::WorkDir work;
    const QString plan = work.file("plan.kvsd");
    const QString other = work.file("other.kvsd");
    ASSERT_TRUE(kvtest::writeBytes(plan, "old\r\n"));
    ASSERT_TRUE(kvtest::writeBytes(other, "old\r\n"));
    ASSERT_TRUE(kvtest::writeBytes(work.file(".plan.kvsd.swp"), "an editor's")); // another program's file
    const QStringList clean = entries(work.path());

    killSaving(plan);
    const QStringList planLeft = added(clean, entries(work.path()));
    ASSERT_EQ(planLeft.size(), 1);
    killSaving(other);
    const QStringList otherLeft = added(clean + planLeft, entries(work.path()));
    ASSERT_EQ(otherLeft.size(), 1);
    {
        // A save of the same file still running (another copy of the program).
        kv::PendingFile running(plan);
        ASSERT_TRUE(running.write("still being written"));
        const QString runningName = QFileInfo(running.temporaryPath()).fileName();

        const kv::SaveResult saved = kv::saveLines(plan, { "new" });
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
        EXPECT_EQ(kvtest::readBytes(plan), QByteArray("new\r\n"));
        QStringList expected = clean + otherLeft + QStringList { runningName };
        expected.sort();
        EXPECT_EQ(entries(work.path()), expected);
    }
    QStringList expected = clean + otherLeft;
    expected.sort();
    EXPECT_EQ(entries(work.path()), expected);
    // The other file's save takes its own.
    ASSERT_TRUE(kv::saveLines(other, { "new" }).ok);
    EXPECT_EQ(entries(work.path()), clean);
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

TEST(ReplaceQuestion, ThePrintDialogLeavesItToThePrint)
{
    // The real print dialog on a file that exists: it does not ask in its
    // own words; the print asks, for the name that will be written.
    ASSERT_NE(kv::app(), nullptr);
    ASSERT_FALSE(kv::app()->terminating()) << "an earlier test in this process ended the program";
    kvtest::WorkDir work;
    const QString path = work.file("print.pdf");
    ASSERT_TRUE(kvtest::writeBytes(path, "old"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QStringList asked;
    int printClicks = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible() && !asked.contains(box->text())) {
                asked << box->text();
                QTimer::singleShot(0, box, [box] { box->button(QMessageBox::No)->click(); });
                return;
            }
        }
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            // Print once; a dialog still open after that was held by its own question.
            if (printClicks++ > 0) {
                dialog->reject();
                return;
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_NE(buttons, nullptr);
            // Clicked once this look has ended, so that the looks go on.
            QTimer::singleShot(0, buttons, [buttons] { buttons->button(QDialogButtonBox::Ok)->click(); });
        }
    });
    poll.start(20);
    const bool accepted = kv::dialogs().printDialog(nullptr, printer);
    poll.stop();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
    EXPECT_EQ(printer.outputFileName(), path);
    EXPECT_EQ(kvtest::readBytes(path), QByteArray("old"));
}

} // namespace
