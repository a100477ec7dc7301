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
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <tuple>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Returns the permission bits of @p path, with setuid, setgid and sticky but not the file type: a
// regular file with st_mode 0100640 gives 0640. The result of stat is not checked, so a missing
// path gives 0 from the zeroed struct.
mode_t modeOf(const QString& path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

/** Every entry of a folder, hidden ones too (a left-over temporary file shows). */
QStringList entries(const QString& folder)
{
    // Hidden and System let dot-files, fifos and broken links show, so a left temporary file or a
    // planted link is counted. Sorting by name lets the tests compare against literal sorted
    // lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Two links in a row: a relative link to the real file, and an absolute link to that link. Both
// must reach the same target.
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
        // Each name is saved as its own single line. The expected bytes show that saveLines ends
        // each line with CRLF.
        const auto result = kv::saveLines(link, { QString::fromLatin1(name) });
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        // The link must still be a link afterwards, not a regular file that took its name.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(kvtest::readBytes(work.file("real/plan.kvsd")), QByteArray(name) + "\r\n");
    }
    // The target's folder holds only the target, so no temporary file stays next to it.
    EXPECT_EQ(entries(work.file("real")), QStringList { "plan.kvsd" });
    // The folder of the links gains nothing either.
    EXPECT_EQ(entries(work.path()), (QStringList { "again.kvsd", "plan.kvsd", "real" }));
}

TEST(SafeSave, ARelativeLinkIsReadFromItsOwnFolder)
{
    // The link's folder is not the working folder: "../real" from "links"
    // is another folder than from where the program runs.
    kvtest::WorkDir work;
    ASSERT_TRUE(kvtest::writeBytes(work.file("real/plan.kvsd"), "old\r\n"));
    ASSERT_TRUE(QDir(work.path()).mkdir("links"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../real/plan.kvsd"), work.file("links/plan.kvsd")));
    // Guards the premise: if the working folder were "links", resolving against it would give the
    // right file by accident.
    ASSERT_NE(QDir::currentPath(), work.file("links"));
    const auto result = kv::saveLines(work.file("links/plan.kvsd"), { "new" });
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(QFileInfo(work.file("links/plan.kvsd")).isSymLink());
    EXPECT_EQ(kvtest::readBytes(work.file("real/plan.kvsd")), QByteArray("new\r\n"));
    EXPECT_EQ(entries(work.file("real")), QStringList { "plan.kvsd" });
}

// The link points into a folder that exists but holds no file. The save must fail rather than
// create the missing target.
TEST(SafeSave, LinkToNothingIsRefusedAndCreatesNothing)
{
    kvtest::WorkDir work;
    ASSERT_TRUE(QFile::link(work.file("gone/plan.kvsd"), work.file("plan.kvsd")));
    // The folder is made after the link, so the failure cannot be blamed on a missing folder.
    ASSERT_TRUE(QDir(work.path()).mkdir("gone"));
    const auto result = kv::saveLines(work.file("plan.kvsd"), { "new" });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message,
        QStringLiteral("ファイルに保存できませんでした（リンク先のファイルがありません）\r\nplan.kvsd"));
    EXPECT_TRUE(QFileInfo(work.file("plan.kvsd")).isSymLink());
    // Refusal means the target's folder stays empty; no file or temporary file is created there.
    EXPECT_TRUE(entries(work.file("gone")).isEmpty());
}

// Each mode is set on the same file before a save, so every round checks that the replaced file
// takes the mode it had just before.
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
    // A new file follows the creation mask: 0666 with mask 027 gives 0640.
    const mode_t mask = ::umask(027);
    const bool saved = kv::saveLines(work.file("fresh.kvsd"), { "new" }).ok;
    ::umask(mask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(modeOf(work.file("fresh.kvsd")), mode_t(0640));
}

// Only root can chown a file to someone else, so the test needs an effective uid of 0.
TEST(SafeSave, AnotherUsersFileStaysTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can hand a file to another user";
    // Owner and group are each kept, also where only one of them differs
    // from the saver's.
    struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
    };
    // An id of 0 is root's own, so the last two cases each differ from the saver in only one of
    // owner or group.
    const Case cases[] = {
        { "owner and group", 4321, 4322 },
        { "group only", 0, 4322 },
        { "owner only", 4321, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::WorkDir work;
        const QString path = work.file("plan.kvsd");
        ASSERT_TRUE(kvtest::writeBytes(path, "old\r\n"));
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), c.owner, c.group), 0);
        ASSERT_TRUE(kv::saveLines(path, { "new" }).ok);
        struct stat st { };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_gid, c.group);
        EXPECT_EQ(kvtest::readBytes(path), QByteArray("new\r\n"));
    }
}

// Each case makes the name unusable in a different way. The expected message is the common prefix,
// the reason in brackets, CRLF, then the bare file name.
TEST(SafeSave, FailedSavesSayWhy)
{
    kvtest::WorkDir work;
    // A folder under the name that the file would take.
    ASSERT_TRUE(QDir(work.path()).mkdir("taken.csv"));
    // A regular file used as a folder in "file/out.csv"; the test expects the same reason as a
    // missing folder.
    ASSERT_TRUE(kvtest::writeBytes(work.file("file"), "x"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(work.file("pipe.csv")).constData(), 0600), 0);
    // Two links pointing at each other make a loop that can never be resolved.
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
    // A full disk (ENOSPC) maps to its own reason text.
    EXPECT_EQ(kv::saveFailureMessage(QStringLiteral("/x/a.csv"), ENOSPC),
        QStringLiteral("ファイルに保存できませんでした（空き容量が足りません）\r\na.csv"));
    // An errno with no reason of its own, here EPROTO, gives the prefix with no bracketed part.
    EXPECT_EQ(kv::saveFailureMessage(QStringLiteral("/x/a.csv"), EPROTO),
        QStringLiteral("ファイルに保存できませんでした\r\na.csv"));
    // Failed saves add nothing to the folder; the five entries are exactly those made in the
    // setup.
    EXPECT_EQ(entries(work.path()), (QStringList { "file", "loop.csv", "pipe.csv", "round.csv", "taken.csv" }));
    // The fifo is still a fifo, not replaced by a regular file.
    EXPECT_FALSE(QFileInfo(work.file("pipe.csv")).isFile());
}

// openProblemMessage names why a path cannot be opened, and returns an empty string when it can.
TEST(SafeSave, OpenProblemsAreNamed)
{
    kvtest::WorkDir work;
    ASSERT_TRUE(QDir(work.path()).mkdir("folder.kvsd"));
    ASSERT_TRUE(kvtest::writeBytes(work.file("plan.kvsd"), "x"));
    EXPECT_EQ(kv::openProblemMessage(work.file("folder.kvsd")),
        QStringLiteral("ファイルを開けませんでした（フォルダです）\r\nfolder.kvsd"));
    EXPECT_EQ(kv::openProblemMessage(work.file("none.kvsd")),
        QStringLiteral("ファイルを開けませんでした（ファイルがありません）\r\nnone.kvsd"));
    // A readable regular file gives no message at all.
    EXPECT_EQ(kv::openProblemMessage(work.file("plan.kvsd")), QString());
    // Root reads a file whatever its mode, so the mode-0 case only works for other users.
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(work.file("plan.kvsd")).constData(), 0), 0);
        EXPECT_EQ(kv::openProblemMessage(work.file("plan.kvsd")),
            QStringLiteral("ファイルを開けませんでした（読み込む権限がありません）\r\nplan.kvsd"));
    }
}

// A PendingFile writes to a temporary file and touches the real name only on commit.
TEST(SafeSave, PendingFileLeavesTheOldFileUntilCommitted)
{
    kvtest::WorkDir work;
    const QString path = work.file("print.pdf");
    ASSERT_TRUE(kvtest::writeBytes(path, "old"));
    {
        kv::PendingFile file(path);
        ASSERT_TRUE(file.isOpen()) << file.message().toStdString();
        // The temporary file lies in the same folder as the target, so the commit stays within one
        // file system.
        EXPECT_EQ(QFileInfo(file.temporaryPath()).absolutePath(), QFileInfo(path).absolutePath());
        ASSERT_TRUE(file.write("new"));
        // While the PendingFile is still pending, the real file keeps its old bytes.
        EXPECT_EQ(kvtest::readBytes(path), QByteArray("old"));
    }
    // Destroyed without commit, the pending file leaves the old file untouched.
    EXPECT_EQ(kvtest::readBytes(path), QByteArray("old"));
    // The temporary file is gone too.
    EXPECT_EQ(entries(work.path()), QStringList { "print.pdf" });
    {
        kv::PendingFile file(path);
        ASSERT_TRUE(file.write("new"));
        // The handle is closed before commit, and commit is then expected to succeed.
        file.closeHandle();
        ASSERT_TRUE(file.commit()) << file.message().toStdString();
    }
    EXPECT_EQ(kvtest::readBytes(path), QByteArray("new"));
    EXPECT_EQ(entries(work.path()), QStringList { "print.pdf" });
}

/**
 * Saves @p lines to @p path in a child process that is the user @p uid with
 * the group @p gid and the further groups @p groups (ids of its own: the
 * test process and its threads stay root). The test runs as root.
 */
kv::SaveResult saveAs(
    uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const QString& path, const QStringList& lines = { "new" })
{
    // Builds a SaveResult from a flag and a message, for the failure paths and the child's answer.
    const auto result = [](bool ok, const QString& message) {
        kv::SaveResult r;
        r.ok = ok;
        r.message = message;
        return r;
    };
    // The child reports through this pipe, because its saveLines result lives in its own address
    // space.
    int channel[2] = { -1, -1 };
    if (::pipe(channel) != 0)
        return result(false, QStringLiteral("no pipe"));
    // The uids and groups are dropped only in the child, so the test process and its threads keep
    // root.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The order matters: setgroups and setresgid need privilege, so they must run before
        // setresuid gives root up. Exit code 3 marks a failed switch.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(gid, gid, gid) != 0
            || ::setresuid(uid, uid, uid) != 0)
            ::_exit(3);
        // The save runs as the given user, in the child's copy of the process.
        const kv::SaveResult saved = kv::saveLines(path, lines);
        // The answer's first byte is '1' or '0' for ok, and the rest is the message in UTF-8.
        const QByteArray answer = (saved.ok ? "1" : "0") + saved.message.toUtf8();
        // _exit skips atexit handlers and destructors in the forked copy. Exit code 4 marks an
        // incomplete write.
        const bool sent = ::write(channel[1], answer.constData(), size_t(answer.size())) == answer.size();
        ::_exit(sent ? 0 : 4);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[4096];
    ssize_t n = 0;
    // Reads until EOF, which comes when the child's end closes on exit. A read interrupted by a
    // signal (EINTR) is retried and adds no bytes.
    while ((n = ::read(channel[0], buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR))
        answer.append(buffer, n > 0 ? n : 0);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A failed fork, a killed child, a nonzero exit code or an empty answer all give one generic
    // failure. The test can then see that the save never ran.
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.isEmpty())
        return result(false, QStringLiteral("the child process failed"));
    // Splits the answer: byte 0 is the flag and the rest is the message.
    return result(answer.at(0) == '1', QString::fromUtf8(answer.mid(1)));
}

// kOwner and kSaver are ids that need no account; only root can hand files to them.
constexpr uid_t kOwner = 4321; ///< another user, the owner of the file
constexpr uid_t kSaver = 4322; ///< a user without root who saves

// Uses EXPECT, not ASSERT, so a failed stat is reported and the caller gets a zeroed struct and
// carries on.
struct stat statOf(const QString& path)
{
    struct stat st { };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// A file whose mode grants no write bit is refused even for root, who could write it anyway.
TEST(SafeSave, AFileNobodyMayWriteIsRefusedBeforeAnythingIsWritten)
{
    // Root may write any file, but a file without a write permission was
    // made read-only on purpose: the mode is what counts, for root too.
    struct Case {
        const char* who;
        mode_t mode;
        bool asSaver; ///< as a user without root (only where the test runs as root)
    };
    // The cases for another user run only under root, because only root can chown the file and
    // switch to kSaver.
    std::vector<Case> cases = { { "me, 0444", 0444, false }, { "me, 0400", 0400, false } };
    if (::geteuid() == 0)
        cases.insert(cases.end(), { { "a user, 0444", 0444, true }, { "a user, 0400", 0400, true } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        kvtest::WorkDir work;
        // The folder is writable by all, so a save by kSaver could create files next to the
        // target. Any refusal must then come from the file's own mode.
        ASSERT_EQ(::chmod(QFile::encodeName(work.path()).constData(), 0777), 0);
        const QString path = work.file("plan.kvsd");
        ASSERT_TRUE(kvtest::writeBytes(path, "old\r\n"));
        if (c.asSaver) {
            // The saver owns the file here, so the refusal cannot come from ownership.
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kSaver, kSaver), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        const struct stat before = statOf(path);
        const kv::SaveResult result = c.asSaver ? saveAs(kSaver, kSaver, {}, path) : kv::saveLines(path, { "new" });
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message,
            QStringLiteral("ファイルに保存できませんでした（書き込みが禁止されています）\r\nplan.kvsd"));
        const struct stat after = statOf(path);
        // The same inode shows the file was not swapped for a new one.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(kvtest::readBytes(path), QByteArray("old\r\n"));
        // No temporary file remains after the refusal.
        EXPECT_EQ(entries(work.path()), QStringList { "plan.kvsd" });
    }
}

// All saves run as kSaver, without root, in a folder anyone may write.
TEST(SafeSave, AnotherUsersFileIsReplacedOnlyWithItsOwnerKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user can only be made by root; run as root for this test";
    // A folder everybody may write, with files of another user (and one of
    // the saver's own in a group the saver is not in, written in place).
    struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        const char* reason; ///< nullptr: saved, owner and group kept
    };
    // The first case has a file kSaver cannot write, so it is refused even though the folder would
    // allow a rename. The other cases must keep owner, group and mode exactly.
    const Case cases[] = {
        { "readable by all", kOwner, kOwner, 0644, "書き込みが禁止されています" },
        { "writable by all", kOwner, kOwner, 0666, nullptr },
        { "own file, another group", kSaver, kOwner, 0664, nullptr },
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
        // Extra groups are empty, so kSaver is not in group kOwner. A non-root user cannot set
        // that group on a file, so the kept group shows the old file itself was written.
        const kv::SaveResult result = saveAs(kSaver, kSaver, {}, path);
        const struct stat after = statOf(path);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        // Only the permission bits are compared, since st_mode also holds the file type.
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

// 243 + 5 = 248 bytes and 250 + 5 = 255 bytes. 83 CJK characters at three UTF-8 bytes each plus
// "a.kvsd" also give 255.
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
        // The trace shows the encoded byte length, which is what the file system limits.
        SCOPED_TRACE(QFile::encodeName(name).size());
        const QString path = work.file(name);
        ASSERT_TRUE(kv::saveLines(path, { "first" }).ok);
        // The second save replaces an existing file whose name is already at the limit.
        const kv::SaveResult again = kv::saveLines(path, { "second" });
        ASSERT_TRUE(again.ok) << again.message.toStdString();
        EXPECT_EQ(kvtest::readBytes(path), QByteArray("second\r\n"));
        // Only the name itself is in the folder; nothing temporary is left.
        EXPECT_EQ(entries(work.path()), QStringList { name });
        // Removed so the next name's entries check sees only its own file.
        ASSERT_TRUE(QFile::remove(path));
    }
}

// Every mask the process sets, seen where the C library sets it.
std::vector<mode_t>* maskSettings = nullptr;

} // namespace

// Defining umask with C linkage takes the place of the C library's symbol. Every umask call in the
// process, including those made inside saveLines, comes here.
extern "C" mode_t umask(mode_t mask) noexcept
{
    // Calls are recorded only while a test points maskSettings at a vector.
    if (maskSettings)
        maskSettings->push_back(mask);
    // Goes straight to the system call, which sets the new mask and returns the old one, as umask
    // does.
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace {

// umask cannot read the mask without setting it. Any value other than 027 set during the save was
// a window in which other threads had a different mask.
TEST(SafeSave, TheCreationMaskIsReadWithoutBeingChanged)
{
    // Other threads create files while a save runs: the mask they get must
    // never change under them.
    kvtest::WorkDir work;
    // Set before recording starts, so this call is not counted.
    const mode_t mask = ::umask(027);
    std::vector<mode_t> settings;
    maskSettings = &settings;
    const bool saved = kv::saveLines(work.file("fresh.kvsd"), { "new" }).ok;
    // Recording stops before the mask is restored, so the restore is not counted either.
    maskSettings = nullptr;
    ::umask(mask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(modeOf(work.file("fresh.kvsd")), mode_t(0640));
    // Setting 027 again is allowed, but any other value counts as a change. A read that sets 0 and
    // then sets 027 back would show up as the 0.
    EXPECT_EQ(std::count_if(settings.begin(), settings.end(), [](mode_t m) { return m != 027; }), 0)
        << "the mask was changed while saving";
}

/** Makes one step of every save fail while it lives. */
class FailingStep {
public:
    // Arms failSaveStepForTesting so that @p step fails with errno @p error.
    FailingStep(kv::SaveStep step, int error) { kv::failSaveStepForTesting(step, error); }
    // Error 0 is passed on destruction. The saves after a FailingStep's scope are expected to
    // succeed, so the tests rely on this reset.
    ~FailingStep() { kv::failSaveStepForTesting(kv::SaveStep::Create, 0); }
    // Not copyable, so the reset runs exactly once per armed step.
    FailingStep(const FailingStep&) = delete;
    FailingStep& operator=(const FailingStep&) = delete;
};

// Every step is failed once, both on a file replaced by rename and on one written in place. The
// old file must come through unchanged and the folder must be clean.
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
        { "backup", kv::SaveStep::Backup, ENOSPC, "空き容量が足りません" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // inPlace adds a hard link, which is what makes the save write the existing file in place.
        for (const bool inPlace : { false, true }) {
            SCOPED_TRACE(inPlace ? "in place" : "swapped");
            kvtest::WorkDir work;
            const QString old = work.file("plan.kvsd");
            ASSERT_TRUE(kvtest::writeBytes(old, "old\r\n"));
            ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0640), 0);
            // A second link: a rename would break it, so the file is saved in place.
            if (inPlace) {
                ASSERT_EQ(
                    ::link(QFile::encodeName(old).constData(), QFile::encodeName(work.file("link.kvsd")).constData()),
                    0);
            }
            // The entries before any failed save, which every later check compares against.
            const QStringList clean = entries(work.path());
            const kv::FileStamp before = kv::fileStamp(old);
            // Both the existing name and a new name are saved under the armed failure.
            for (const QString& path : { old, work.file("fresh.kvsd") }) {
                SCOPED_TRACE(path.toStdString());
                // Only a file saved in place has a backup, and only a new name
                // needs the folder synced.
                const bool savedInPlace = inPlace && path == old;
                // These step and path pairs never occur, so failing them would test nothing.
                if ((c.step == kv::SaveStep::Backup && !savedInPlace)
                    || (c.step == kv::SaveStep::FolderSync && savedInPlace))
                    continue;
                kv::SaveResult result;
                {
                    // Scoped so the failure applies to this one save only.
                    FailingStep failing(c.step, c.error);
                    result = kv::saveLines(path, { "new" });
                }
                EXPECT_FALSE(result.ok);
                EXPECT_EQ(result.message,
                    QStringLiteral("ファイルに保存できませんでした（") + QString::fromUtf8(c.reason)
                        + QStringLiteral("）\r\n") + QFileInfo(path).fileName());
                // The old file, its content and its modification time (a file
                // put back has a new change time).
                const kv::FileStamp after = kv::fileStamp(old);
                // The change time is left out, because an old file that was put back gets a new
                // one.
                EXPECT_EQ(std::tie(after.device, after.inode, after.size, after.modifiedNs),
                    std::tie(before.device, before.inode, before.size, before.modifiedNs));
                EXPECT_EQ(kvtest::readBytes(old), QByteArray("old\r\n"));
                EXPECT_EQ(modeOf(old), mode_t(0640));
                EXPECT_EQ(entries(work.path()), clean);
            }
            // Nothing of the failure stays with the next save.
            ASSERT_TRUE(kv::saveLines(old, { "new" }).ok);
            EXPECT_EQ(kvtest::readBytes(old), QByteArray("new\r\n"));
            EXPECT_EQ(entries(work.path()), clean);
            if (inPlace) {
                EXPECT_EQ(kvtest::readBytes(work.file("link.kvsd")), QByteArray("new\r\n"));
            }
        }
    }
}

/** A save of @p path killed while it was writing: its temporary file stays behind. */
void killSaving(const QString& path)
{
    // EXPECT_EXIT runs the block in a child process, so SIGKILL ends only that child. The
    // temporary file is left as a real killed save would leave it.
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
    // Keeps the order of @p after. Each entry in @p before is dropped wherever it appears.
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
    // A name close to plan's that the save must not take for its own leftover.
    ASSERT_TRUE(kvtest::writeBytes(work.file(".plan.kvsd.swp"), "an editor's")); // another program's file
    const QStringList clean = entries(work.path());

    // Each killed save leaves exactly one new entry, its temporary file.
    killSaving(plan);
    const QStringList planLeft = added(clean, entries(work.path()));
    ASSERT_EQ(planLeft.size(), 1);
    killSaving(other);
    // Adding planLeft to the base keeps the first leftover from being counted again.
    const QStringList otherLeft = added(clean + planLeft, entries(work.path()));
    ASSERT_EQ(otherLeft.size(), 1);
    {
        // A save of the same file still running (another copy of the program).
        kv::PendingFile running(plan);
        ASSERT_TRUE(running.write("still being written"));
        const QString runningName = QFileInfo(running.temporaryPath()).fileName();

        // This save removes plan's dead leftover, but not other's, the running save's file or the
        // editor's.
        const kv::SaveResult saved = kv::saveLines(plan, { "new" });
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
        EXPECT_EQ(kvtest::readBytes(plan), QByteArray("new\r\n"));
        QStringList expected = clean + otherLeft + QStringList { runningName };
        // Sorted so the order matches the sorted list from entries.
        expected.sort();
        EXPECT_EQ(entries(work.path()), expected);
    }
    QStringList expected = clean + otherLeft;
    expected.sort();
    // With the running PendingFile destroyed, its temporary file is gone too.
    EXPECT_EQ(entries(work.path()), expected);
    // The other file's save takes its own.
    ASSERT_TRUE(kv::saveLines(other, { "new" }).ok);
    // Saving other removes its own leftover, and the folder is back to the clean state.
    EXPECT_EQ(entries(work.path()), clean);
}

/** The bytes of the extended attribute @p name of @p path, empty when it has none. */
QByteArray attribute(const QString& path, const char* name)
{
    // getxattr fails if the value exceeds 4096 bytes, as it does for a missing attribute. Both
    // cases give an empty result.
    QByteArray value(4096, '\0');
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value.data(), size_t(value.size()));
    // value.left(n) keeps just the bytes getxattr wrote.
    return n < 0 ? QByteArray() : value.left(n);
}

/** An access list in the kernel's form: (tag, permissions, id) entries. */
QByteArray aclBytes(std::initializer_list<std::array<quint32, 3>> items)
{
    // Each value is written little-endian in @p size bytes, as in the Linux posix_acl xattr form.
    QByteArray bytes;
    const auto put = [&bytes](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char((value >> (8 * i)) & 0xff));
    };
    // The header is version 2 in four bytes. Each entry is then 8 bytes: { kAclUser, 4, 4399 }
    // gives 02 00 04 00 2F 11 00 00.
    put(2, 4);
    for (const auto& [tag, perm, id] : items) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    }
    return bytes;
}
// The tag values of the owner, named user, owning group, mask and other entries.
constexpr quint32 kAclUserObj = 0x01, kAclUser = 0x02, kAclGroupObj = 0x04, kAclMask = 0x10, kAclOther = 0x20;
// The id used for entries that name no user or group.
constexpr quint32 kNoId = 0xffffffff;

TEST(SafeSave, ATeamFoldersFilesAreSavedInPlaceKeepingAllTheyAre)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users and a user without root need root to be made; run as root";
    // A team folder (setgid, the team's group) with a colleague's document
    // the team may write, one with a second link and an access list, and
    // one only its owner may write. The saver is a member of the team.
    constexpr gid_t kTeam = 4330;
    kvtest::WorkDir work;
    // 0755 lets kSaver reach the team folder inside the work folder.
    ASSERT_EQ(::chmod(QFile::encodeName(work.path()).constData(), 0755), 0);
    const QByteArray folder = QFile::encodeName(work.file("team"));
    ASSERT_EQ(::mkdir(folder.constData(), 0775), 0);
    ASSERT_EQ(::chown(folder.constData(), 0, kTeam), 0);
    // 02775 sets setgid on the folder. chmod is called after mkdir because the creation mask could
    // clear bits passed to mkdir.
    ASSERT_EQ(::chmod(folder.constData(), 02775), 0);
    struct Case {
        const char* name;
        mode_t mode;
        bool linked;
        bool withAcl;
        const char* reason; ///< nullptr: saved in place
    };
    const Case cases[] = {
        { "colleague's, team may write", 0664, false, false, nullptr },
        { "colleague's, linked, with an access list", 0664, true, true, nullptr },
        { "colleague's, only the owner writes", 0644, false, false, "書き込みが禁止されています" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = work.file("team/plan.kvsd");
        const QString link = work.file("team/link.kvsd");
        ASSERT_TRUE(kvtest::writeBytes(path, "old content\r\n"));
        // A colleague's file in the team's group, which kSaver joins through the extra groups in
        // saveAs.
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kOwner, kTeam), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        if (c.linked) {
            ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
        }
        if (c.withAcl) {
            // The named user 4399 is the only entry not in the mode. The mask of rw makes the
            // group bits of 0664 match.
            const QByteArray acl = aclBytes({ { kAclUserObj, 6, kNoId }, { kAclUser, 4, 4399 },
                { kAclGroupObj, 6, kNoId }, { kAclMask, 6, kNoId }, { kAclOther, 4, kNoId } });
            if (::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", acl.constData(),
                    size_t(acl.size()), 0)
                != 0)
                GTEST_SKIP() << "the file system keeps no access lists";
        }
        const QStringList clean = entries(work.file("team"));
        const struct stat before = statOf(path);
        const QByteArray aclBefore = attribute(path, "system.posix_acl_access");
        // kSaver, with kTeam as an extra group, is allowed to write a 0664 file only through the
        // group bits.
        const kv::SaveResult result = saveAs(kSaver, kSaver, { kTeam }, path, { "new" });
        const struct stat after = statOf(path);
        // The same inode, owner, group, mode, link count and access list: the file was written in
        // place, not replaced.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, kOwner);
        EXPECT_EQ(after.st_gid, kTeam);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(attribute(path, "system.posix_acl_access"), aclBefore);
        EXPECT_EQ(entries(work.file("team")), clean);
        if (c.reason) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.message,
                QStringLiteral("ファイルに保存できませんでした（") + QString::fromUtf8(c.reason)
                    + QStringLiteral("）\r\nplan.kvsd"));
            EXPECT_EQ(kvtest::readBytes(path), QByteArray("old content\r\n"));
        } else {
            EXPECT_TRUE(result.ok) << result.message.toStdString();
            EXPECT_EQ(kvtest::readBytes(path), QByteArray("new\r\n"));
            if (c.linked) {
                EXPECT_EQ(kvtest::readBytes(link), QByteArray("new\r\n"));
            }
        }
        // The team folder is shared by all cases, so both names are removed before the next case.
        QFile::remove(path);
        QFile::remove(link);
    }
}

TEST(SafeSave, OnlyTheFileThatWasCheckedIsReplaced)
{
    // Something else takes the name while the save writes: a folder, or a
    // link another planted where a new file was to be. Nothing of it is
    // swapped out, the save is refused.
    struct Case {
        const char* name;
        bool existed;
        // @p take runs between opening the PendingFile and committing it, acting as whatever
        // changed the name meanwhile.
        std::function<void(const QString& path, const QString& planted)> take;
    };
    const Case cases[] = {
        { "a folder in place of the file", true,
            [](const QString& path, const QString&) {
                ASSERT_TRUE(QFile::remove(path));
                ASSERT_TRUE(QDir().mkdir(path));
            } },
        { "another file in place of the file", true,
            [](const QString& path, const QString&) {
                ASSERT_TRUE(QFile::remove(path));
                ASSERT_TRUE(kvtest::writeBytes(path, "another's\r\n"));
            } },
        { "a link where a new file was to be", false,
            [](const QString& path, const QString& planted) { ASSERT_TRUE(QFile::link(planted, path)); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::WorkDir work;
        const QString path = work.file("plan.kvsd");
        const QString planted = work.file("planted.kvsd");
        ASSERT_TRUE(kvtest::writeBytes(planted, "someone's\r\n"));
        ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0666), 0);
        if (c.existed) {
            ASSERT_TRUE(kvtest::writeBytes(path, "old\r\n"));
        }
        // The PendingFile sees the name as it was before take changes it.
        kv::PendingFile file(path);
        ASSERT_TRUE(file.write("new\r\n"));
        c.take(path, planted);
        // The expected folder after a refused commit: what take left, minus the temporary file,
        // which must be removed.
        QStringList taken = entries(work.path());
        taken.removeOne(QFileInfo(file.temporaryPath()).fileName());
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.message(),
            QStringLiteral("ファイルに保存できませんでした（保存中にファイルが置き換えられました）\r\nplan.kvsd"));
        EXPECT_EQ(entries(work.path()), taken);
        // The planted file keeps its bytes and its 0666 mode, so commit did not write through the
        // planted link.
        EXPECT_EQ(kvtest::readBytes(planted), QByteArray("someone's\r\n"));
        EXPECT_EQ(modeOf(planted), mode_t(0666));
    }
}

// In a sticky folder writable by all, a link owned by another user is not followed, even by root.
TEST(SafeSave, ALinkAnotherUserPlantedInASharedStickyFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user can only be made by root; run as root";
    // Root saves in a folder everybody may write (sticky, as /tmp); another
    // user planted a link at the name, to a file of theirs.
    kvtest::WorkDir work;
    const QByteArray shared = QFile::encodeName(work.file("shared"));
    ASSERT_EQ(::mkdir(shared.constData(), 0777), 0);
    // 01777 sets the sticky bit, as on /tmp.
    ASSERT_EQ(::chmod(shared.constData(), 01777), 0);
    const QString theirs = work.file("theirs.kvsd");
    ASSERT_TRUE(kvtest::writeBytes(theirs, "theirs\r\n"));
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kOwner, kOwner), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0666), 0);
    const QString path = work.file("shared/plan.kvsd");
    ASSERT_TRUE(QFile::link(theirs, path));
    // lchown changes the link's own owner, not the target's, so the link counts as kOwner's.
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kOwner, kOwner), 0);
    const kv::SaveResult result = kv::saveLines(path, { "root's" });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(
        result.message, QStringLiteral("ファイルに保存できませんでした（書き込む権限がありません）\r\nplan.kvsd"));
    EXPECT_EQ(kvtest::readBytes(theirs), QByteArray("theirs\r\n"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    // The link stays and nothing new is created in the shared folder.
    EXPECT_EQ(entries(work.file("shared")), QStringList { "plan.kvsd" });
    // A link of root's own there is followed.
    ASSERT_TRUE(QFile::remove(path));
    // The new link is created by root, so it is root's own and the save writes through it.
    ASSERT_TRUE(QFile::link(theirs, path));
    EXPECT_TRUE(kv::saveLines(path, { "root's" }).ok);
    EXPECT_EQ(kvtest::readBytes(theirs), QByteArray("root's\r\n"));
}

TEST(SafeSave, AnOldVersionThatCannotGoBackIsKeptAndNamed)
{
    // The folder does not take the change and the old file cannot be put
    // back: the message says where the old version is, and no later save
    // removes it.
    for (const bool inPlace : { false, true }) {
        SCOPED_TRACE(inPlace ? "in place" : "swapped");
        kvtest::WorkDir work;
        const QString path = work.file("plan.kvsd");
        ASSERT_TRUE(kvtest::writeBytes(path, "old\r\n"));
        if (inPlace) {
            ASSERT_EQ(
                ::link(QFile::encodeName(path).constData(), QFile::encodeName(work.file("link.kvsd")).constData()), 0);
        }
        const QStringList clean = entries(work.path());
        kv::SaveResult result;
        {
            // The last step before the new file is final: the folder sync,
            // or the new content in place.
            FailingStep last(inPlace ? kv::SaveStep::Rename : kv::SaveStep::FolderSync, EIO);
            // Putting the old file back fails as well. Both FailingSteps are armed at once.
            FailingStep back(kv::SaveStep::Restore, EIO);
            result = kv::saveLines(path, { "new" });
        }
        EXPECT_FALSE(result.ok);
        // Exactly one extra entry holds the old version.
        const QStringList kept = added(clean, entries(work.path()));
        ASSERT_EQ(kept.size(), 1);
        // The message adds a third part naming that entry, after the file name.
        EXPECT_EQ(result.message,
            QStringLiteral(
                "ファイルに保存できませんでした（ディスクの読み書きに失敗しました）\r\nplan.kvsd\r\n元のファイルは「")
                + kept.first() + QStringLiteral("」として残してあります"));
        EXPECT_EQ(kvtest::readBytes(work.file(kept.first())), QByteArray("old\r\n"));
        // A later successful save leaves the kept old version alone.
        ASSERT_TRUE(kv::saveLines(path, { "again" }).ok);
        EXPECT_EQ(kvtest::readBytes(work.file(kept.first())), QByteArray("old\r\n"));
    }
}

// With a default access list on the folder, a new file's mode comes from that list, not from the
// creation mask.
TEST(SafeSave, ANewFileTakesTheFoldersDefaultAccessList)
{
    kvtest::WorkDir work;
    const QByteArray folder = QFile::encodeName(work.file("team"));
    ASSERT_EQ(::mkdir(folder.constData(), 0775), 0);
    // Group read, mask read-write, others nothing.
    const QByteArray acl = aclBytes({ { kAclUserObj, 6, kNoId }, { kAclUser, 6, 4399 }, { kAclGroupObj, 4, kNoId },
        { kAclMask, 6, kNoId }, { kAclOther, 0, kNoId } });
    if (::setxattr(folder.constData(), "system.posix_acl_default", acl.constData(), size_t(acl.size()), 0) != 0)
        GTEST_SKIP() << "the file system keeps no access lists";
    // Created inside the folder, old.kvsd gets the default list too. It is removed next to give a
    // file without one.
    ASSERT_TRUE(kvtest::writeBytes(work.file("team/old.kvsd"), "old\r\n"));
    ASSERT_EQ(::removexattr(QFile::encodeName(work.file("team/old.kvsd")).constData(), "system.posix_acl_access"), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(work.file("team/old.kvsd")).constData(), 0644), 0);
    // A mask of 022 would allow 0644. The 0660 expected later therefore comes from the list: group
    // bits from the mask entry (6), others 0.
    const mode_t mask = ::umask(022);
    const bool saved = kv::saveLines(work.file("team/fresh.kvsd"), { "new" }).ok;
    const bool resaved = kv::saveLines(work.file("team/old.kvsd"), { "new" }).ok;
    ::umask(mask);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(resaved);
    // The default list, not the mask, says what a new file's group and others may.
    EXPECT_EQ(modeOf(work.file("team/fresh.kvsd")), mode_t(0660));
    EXPECT_EQ(attribute(work.file("team/fresh.kvsd"), "system.posix_acl_access"),
        aclBytes({ { kAclUserObj, 6, kNoId }, { kAclUser, 6, 4399 }, { kAclGroupObj, 4, kNoId }, { kAclMask, 6, kNoId },
            { kAclOther, 0, kNoId } }));
    // A file that had no list gets none.
    EXPECT_EQ(modeOf(work.file("team/old.kvsd")), mode_t(0644));
    EXPECT_TRUE(attribute(work.file("team/old.kvsd"), "system.posix_acl_access").isEmpty());
}

/** Waits until the file system's clock has passed the change time @p changed. */
void waitForTheClockPast(const struct timespec& changed, const QString& probe)
{
    // Rewrites the probe until its change time is strictly after @p changed, even in nanoseconds.
    // A change made after that has a change time the remembered one lacks.
    for (;;) {
        ASSERT_TRUE(kvtest::writeBytes(probe, "tick"));
        struct stat st { };
        ASSERT_EQ(::stat(QFile::encodeName(probe).constData(), &st), 0);
        if (st.st_ctim.tv_sec > changed.tv_sec
            || (st.st_ctim.tv_sec == changed.tv_sec && st.st_ctim.tv_nsec > changed.tv_nsec))
            return;
    }
}

TEST(KnownFile, AChangeOfTheSameSizeOrOfTheModeIsSeen)
{
    struct Case {
        const char* name;
        std::function<void(const QByteArray& path, const struct stat& before)> change;
    };
    const Case cases[] = {
        { "same size, modification time put back",
            [](const QByteArray& path, const struct stat& before) {
                ASSERT_TRUE(kvtest::writeBytes(QFile::decodeName(path), "NEW\r\n"));
                // Restores the access and modification times, so size and mtime match the
                // remembered file. Only content and change time differ.
                const struct timespec times[2] = { before.st_atim, before.st_mtim };
                ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
            } },
        { "mode", [](const QByteArray& path, const struct stat&) { ASSERT_EQ(::chmod(path.constData(), 0600), 0); } },
        { "same size within the same second",
            [](const QByteArray& path, const struct stat& before) {
                ASSERT_TRUE(kvtest::writeBytes(QFile::decodeName(path), "NEW\r\n"));
                struct timespec within = before.st_mtim;
                // Moves mtime by one nanosecond within the same second. For example, 999999999
                // becomes 999999998 and 0 becomes 1, so the second never changes.
                within.tv_nsec = within.tv_nsec >= 500000000 ? within.tv_nsec - 1 : within.tv_nsec + 1;
                const struct timespec times[2] = { before.st_atim, within };
                ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::WorkDir work;
        const QString path = work.file("plan.kvsd");
        const QByteArray name = QFile::encodeName(path);
        // Told apart only where the change falls in the second the file was
        // read in: tried again when a second boundary came between.
        for (int attempt = 0; attempt < 20; ++attempt) {
            ASSERT_TRUE(kvtest::writeBytes(path, "old\r\n"));
            ASSERT_EQ(::chmod(name.constData(), 0644), 0);
            // Remembered before the change, as when the program read the file.
            kv::KnownFile known;
            known.remember(path);
            struct stat before { };
            ASSERT_EQ(::stat(name.constData(), &before), 0);
            waitForTheClockPast(before.st_ctim, work.file("probe"));
            c.change(name, before);
            struct stat after { };
            ASSERT_EQ(::stat(name.constData(), &after), 0);
            // Every case keeps the size equal, so size alone cannot reveal the change.
            EXPECT_EQ(after.st_size, before.st_size);
            // If the change time's second moved past the read, the case does not test what it is
            // meant to, so it is tried again with a fresh file.
            if (after.st_ctim.tv_sec != before.st_ctim.tv_sec)
                continue;
            EXPECT_TRUE(known.changedOnDisk(path));
            break;
        }
        // The program's own save is no change.
        kv::KnownFile known;
        const kv::SaveResult saved = kv::saveLines(path, { "mine" });
        ASSERT_TRUE(saved.ok);
        // Remembering with the stamp the save returned means the program's own write is not
        // reported as a change.
        known.remember(path, saved.written);
        EXPECT_FALSE(known.changedOnDisk(path));
    }
}

// ---- The replace question of the save dialogs ----------------------------------

QString withKvsd(const QString& chosen)
{
    // Appends ".kvsd", then collapses a doubled one: "plan" gives "plan.kvsd", and "plan.kvsd"
    // gives "plan.kvsd.kvsd" and then "plan.kvsd".
    QString name = chosen + QStringLiteral(".kvsd");
    return name.replace(QStringLiteral(".kvsd.kvsd"), QStringLiteral(".kvsd"));
}

TEST(ReplaceQuestion, AskedForTheNameThatWillBeWritten)
{
    kvtest::WorkDir work;
    ASSERT_TRUE(kvtest::writeBytes(work.file("plan.kvsd"), "old"));
    // A link to nothing still holds the name, so choosing it asks the question as well.
    ASSERT_TRUE(QFile::link(work.file("nowhere.kvsd"), work.file("dangling.kvsd")));
    const QString question = QStringLiteral("は既に存在します。\r\n上書きしますか？");
    struct Case {
        const char* typed;
        std::deque<int> answers;
        // Paths the scripted dialog returns on later showings. With none left, the dialog is
        // cancelled.
        QStringList moreDialogs; ///< what the dialog returns when shown again
        QString result;
        int questions;
    };
    // The third case answers No with no further path, so the dialog shows again, is cancelled, and
    // the result is empty.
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
        // chooseSaveFile asks about the name withKvsd makes, not the typed one.
        const QString chosen
            = kv::chooseSaveFile(nullptr, QStringLiteral("kalvista ver 3 (*.kvsd)"), work.file("start.kvsd"), withKvsd);
        EXPECT_EQ(chosen, c.result);
        ASSERT_EQ(dialogs.messages.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_TRUE(dialogs.messages[0].endsWith(question)) << dialogs.messages[0].toStdString();
            // The question offers Yes and No only.
            EXPECT_EQ(dialogs.buttons[0], kv::MsgButtons::YesNo);
        }
        // After No the dialog comes back on the name that was asked about.
        if (c.answers == std::deque<int> { kv::mrNo }) {
            ASSERT_EQ(dialogs.fileRequests.size(), 2);
            // The second request ends with '|' and the name that was asked about, so the dialog
            // reopens on it.
            EXPECT_TRUE(dialogs.fileRequests[1].endsWith(u'|' + withKvsd(work.file(QString::fromLatin1(c.typed)))));
        }
    }
    // Choosing a name writes nothing; the existing file keeps its content.
    EXPECT_EQ(kvtest::readBytes(work.file("plan.kvsd")), QByteArray("old"));
    // An extension is added only when the name has none, so "a.jpeg" stays as it is.
    EXPECT_EQ(kv::withDefaultExtension(QStringLiteral("a"), QStringLiteral(".jpg")), QStringLiteral("a.jpg"));
    EXPECT_EQ(kv::withDefaultExtension(QStringLiteral("a.jpeg"), QStringLiteral(".jpg")), QStringLiteral("a.jpeg"));
}

TEST(ReplaceQuestion, ThePrintDialogLeavesItToThePrint)
{
    // The real print dialog on a file that exists: it does not ask in its
    // own words; the print asks, for the name that will be written.
    ASSERT_NE(kv::app(), nullptr);
    // A program that is terminating would not run the dialog, so the test stops early instead.
    ASSERT_FALSE(kv::app()->terminating()) << "an earlier test in this process ended the program";
    kvtest::WorkDir work;
    const QString path = work.file("print.pdf");
    ASSERT_TRUE(kvtest::writeBytes(path, "old"));
    // PDF output to a file that already exists, so a dialog that asks about replacing would ask
    // here.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QStringList asked;
    int printClicks = 0;
    QTimer poll;
    // Polls the running dialogs. Each new message box text is recorded and answered No. The print
    // dialog's OK is clicked once, and it is rejected if it is still open later.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible() && !asked.contains(box->text())) {
                asked << box->text();
                // The click is posted to run after this slot returns, so the message box's own
                // loop handles it.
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
            // Only direct children are searched, so the dialog's own button box is found, not one
            // nested deeper.
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_NE(buttons, nullptr);
            // Clicked once this look has ended, so that the looks go on.
            QTimer::singleShot(0, buttons, [buttons] { buttons->button(QDialogButtonBox::Ok)->click(); });
        }
    });
    // The modal printDialog runs its own event loop, and this timer fires inside it.
    poll.start(20);
    const bool accepted = kv::dialogs().printDialog(nullptr, printer);
    poll.stop();
    EXPECT_TRUE(accepted);
    // No message box appeared during the dialog.
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
    EXPECT_EQ(printer.outputFileName(), path);
    // Accepting the dialog writes nothing, so the file is unchanged.
    EXPECT_EQ(kvtest::readBytes(path), QByteArray("old"));
}

} // namespace
