// SPDX-License-Identifier: GPL-3.0-or-later
// Safe saving on POSIX: a locked temporary file beside the target, the old
// file's mode and owner, fsync, an atomic exchange and the folder synced.
//
// QSaveFile is not enough: its rename puts a new file in the target's place,
// owned by the user who saves, with one link and without the old file's
// access list, so a file shared through its group, a hard link or an ACL
// silently stops being shared. Such a file the user may write is written
// here in place instead, locked and with a backup kept until the new
// content is synced; QSaveFile's only in-place way (its direct-write
// fallback) overwrites without a lock or a backup.
#include "platform/core/fileSave.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kv {
namespace {

// Reasons that are not errno values: a symbolic link whose target does not
// exist, a target that is no regular file (a pipe, a device), a file whose
// mode forbids writing it, a file that another took the place of while the
// save ran.
constexpr int kDanglingLink = -1;
constexpr int kNotRegular = -2;
constexpr int kReadOnly = -3;
constexpr int kReplaced = -4;

QString saveReason(int error)
{
    switch (error) {
    case kDanglingLink:
        return QStringLiteral("リンク先のファイルがありません");
    case kNotRegular:
        return QStringLiteral("通常のファイルではありません");
    case kReadOnly:
        return QStringLiteral("書き込みが禁止されています");
    case kReplaced:
        return QStringLiteral("保存中にファイルが置き換えられました");
    case EACCES:
    case EPERM:
        return QStringLiteral("書き込む権限がありません");
    case EROFS:
        return QStringLiteral("書き込みのできない場所です");
    case EISDIR:
        return QStringLiteral("同じ名前のフォルダがあります");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("保存先のフォルダがありません");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("空き容量が足りません");
    case ENAMETOOLONG:
        return QStringLiteral("名前が長すぎます");
    case ELOOP:
        return QStringLiteral("リンクが循環しています");
    case EIO:
        return QStringLiteral("ディスクの読み書きに失敗しました");
    default:
        return {};
    }
}

QByteArray local(const QString& path)
{
    return QFile::encodeName(path);
}

// The steps a test made fail, and with which error.
std::array<std::atomic<int>, 8> failingErrors {};

int injectedError(SaveStep step)
{
    return failingErrors.at(size_t(step)).load();
}

// True when a link owned by @p linkOwner in the folder @p folder may be
// followed: in a sticky folder everybody may write, only a link of the
// folder's owner or of the user who follows it is, so that nobody can plant
// a link where another user saves (the kernel's protected-symlinks rule).
bool mayFollow(const QByteArray& folder, uid_t linkOwner)
{
    struct stat dir { };
    if (::stat(folder.constData(), &dir) != 0)
        return true;
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || linkOwner == ::geteuid() || linkOwner == dir.st_uid;
}

// The file a path names once symbolic links are followed; kDanglingLink in
// @p error when a link points to nothing, ELOOP when links go round, EACCES
// for a link that may not be followed.
QString resolveLinks(const QString& path, int& error)
{
    QString current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st { };
        if (::lstat(local(current).constData(), &st) != 0) {
            if (depth > 0 && errno == ENOENT) {
                error = kDanglingLink;
                return {};
            }
            return current; // a new file, or the folder's own problem shows when writing
        }
        if (!S_ISLNK(st.st_mode))
            return current;
        // A relative link is read from the folder the link is in.
        const QString folder = QFileInfo(current).absolutePath();
        if (!mayFollow(local(folder), st.st_uid)) {
            error = EACCES;
            return {};
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(local(current).constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size()) {
            error = errno ? errno : ENAMETOOLONG;
            return {};
        }
        target.truncate(n);
        const QString next = QFile::decodeName(target);
        current = QDir::isAbsolutePath(next) ? next : QDir(folder).filePath(next);
    }
    error = ELOOP;
    return {};
}

bool inGroup(gid_t gid)
{
    if (gid == ::getegid())
        return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(size_t(n), 0);
    const int got = ::getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[size_t(i)] == gid)
            return true;
    return false;
}

constexpr const char* kAccessAcl = "system.posix_acl_access";

// Why an existing target may not be written, or 0. The mode is asked as
// well as the system, so that a file nobody may write stays so for root too.
int writeRefusal(const QByteArray& target, const struct stat& st)
{
    if ((st.st_mode & 0222) == 0)
        return kReadOnly;
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return errno == EROFS ? EROFS : kReadOnly;
    return 0;
}

// True when a new file put in the target's place keeps all the target is:
// its owner and group (only root gives a file away, others only groups they
// belong to), its links and its access list. Otherwise the file is written
// in place.
bool renameKeepsAll(const QByteArray& target, const struct stat& st)
{
    if (st.st_nlink != 1)
        return false;
    if (::getxattr(target.constData(), kAccessAcl, nullptr, 0) >= 0)
        return false;
    return ::geteuid() == 0 || (st.st_uid == ::geteuid() && inGroup(st.st_gid));
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

// When the file @p path names (not followed), or of @p fd with an empty
// path, was created, in nanoseconds; -1 where the file system does not say.
// A file removed and another created may take the same inode number: the
// birth time tells them apart.
qint64 birthOf(int fd, const char* path)
{
    struct statx st { };
    const int flags = path[0] ? AT_SYMLINK_NOFOLLOW : AT_EMPTY_PATH;
    if (::statx(fd, path, flags, STATX_BTIME, &st) != 0 || !(st.stx_mask & STATX_BTIME))
        return -1;
    return qint64(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec;
}

// The temporary files of one target: a short name of their own (so that a
// target of the longest name still saves), the same for every save of that
// target and no other's. A file that keeps a version of the target (a
// backup, the old file a failed save could not put back) has the longer
// prefix, which the clean-up never takes.
QString temporaryPrefix(const QFileInfo& target)
{
    const QByteArray digest = QCryptographicHash::hash(local(target.fileName()), QCryptographicHash::Sha256);
    return QStringLiteral(".kvsave-") + QString::fromLatin1(digest.left(8).toHex()) + u'-';
}
QString keptPrefix(const QFileInfo& target)
{
    return temporaryPrefix(target) + QStringLiteral("old-");
}
constexpr int kTemporaryRandom = 6;

QString randomPart()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    for (int i = 0; i < kTemporaryRandom; ++i)
        part += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof(kLetters)) - 1)]);
    return part;
}

// Creates a new file named @p prefix and a random part, exclusively and
// with mode 0666, so that the kernel applies the creation mask and the
// folder's default access list. The file descriptor, or -1 with errno set.
int createExclusive(const QString& prefix, QString& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = prefix + randomPart();
        const int fd = ::open(local(candidate).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

void closeQuietly(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Syncs the folder, so that the new name survives a power cut; a file system
// that cannot sync folders has nothing more to give.
int syncFolder(const QString& folder)
{
    if (const int e = injectedError(SaveStep::FolderSync))
        return e;
    const int fd = ::open(local(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        error = errno;
    ::close(fd);
    return error;
}

// Copies the whole of @p from over @p to from its start and cuts @p to to
// that length, then syncs it; 0 or the errno value of the step that failed.
int copyContent(int from, int to)
{
    std::vector<char> buffer(size_t { 1 } << 16);
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::pwrite(to, buffer.data() + done, size_t(n - done), offset + done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return w < 0 ? errno : ENOSPC;
            done += w;
        }
        offset += n;
    }
    if (::ftruncate(to, offset) != 0)
        return errno;
    if (::fsync(to) != 0)
        return errno;
    return 0;
}

FileStamp stampOf(const struct stat& st)
{
    FileStamp s;
    s.exists = true;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

} // namespace

QString saveFailureMessage(const QString& path, int error)
{
    return saveFailureMessage(path, saveReason(error));
}

QString saveFailureMessage(const QString& path, const QString& reason)
{
    QString text = QStringLiteral("ファイルに保存できませんでした");
    if (!reason.isEmpty())
        text += u'（' + reason + u'）';
    return text + QStringLiteral("\r\n") + QFileInfo(path).fileName();
}

QString tooLargeReason(qint64 maxBytes)
{
    return QStringLiteral("ファイルが大きすぎます。%1MBまでです").arg(maxBytes / (qint64 { 1024 } * 1024));
}

QString openProblemMessage(const QString& path)
{
    QString reason;
    struct stat st { };
    if (::stat(local(path).constData(), &st) != 0) {
        reason = errno == EACCES ? QStringLiteral("読み込む権限がありません") : QStringLiteral("ファイルがありません");
    } else if (S_ISDIR(st.st_mode)) {
        reason = QStringLiteral("フォルダです");
    } else {
        // Non-blocking, so that probing a pipe does not wait for a writer.
        const int fd = ::open(local(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            reason = QStringLiteral("読み込む権限がありません");
        else
            ::close(fd);
    }
    if (reason.isEmpty())
        return {};
    return openFailureMessage(path, reason);
}

QString openFailureMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("ファイルを開けませんでした（") + reason + QStringLiteral("）\r\n")
        + QFileInfo(path).fileName();
}

FileStamp fileStamp(const QString& path)
{
    struct stat st { };
    if (::stat(local(path).constData(), &st) != 0)
        return {};
    return stampOf(st);
}

void KnownFile::remember(const QString& path, const FileStamp& stamp)
{
    path_ = QFileInfo(path).absoluteFilePath();
    stamp_ = stamp;
}

bool KnownFile::changedOnDisk(const QString& path) const
{
    if (path_.isEmpty() || QFileInfo(path).absoluteFilePath() != path_)
        return false;
    const FileStamp now = fileStamp(path);
    return now.exists && now != stamp_;
}

PendingFile::PendingFile(const QString& path)
    : path_(path)
{
    int error = 0;
    target_ = resolveLinks(path, error);
    if (target_.isEmpty()) {
        fail(error);
        return;
    }
    // A folder, a pipe or a device is never replaced by a file, nor a file
    // the user could not write in place.
    const QByteArray target = local(target_);
    if (::lstat(target.constData(), &checked_) == 0) {
        if (!S_ISREG(checked_.st_mode)) {
            fail(S_ISDIR(checked_.st_mode) ? EISDIR : S_ISLNK(checked_.st_mode) ? kReplaced : kNotRegular);
            return;
        }
        if (const int refusal = writeRefusal(target, checked_)) {
            fail(refusal);
            return;
        }
        replacing_ = true;
        checkedBirth_ = birthOf(AT_FDCWD, target.constData());
        inPlace_ = !renameKeepsAll(target, checked_);
    }
    removeLeftovers();
    const QFileInfo info(target_);
    if (const int e = injectedError(SaveStep::Create)) {
        fail(e);
        return;
    }
    fd_ = createExclusive(info.dir().filePath(temporaryPrefix(info)), temporary_);
    if (fd_ < 0) {
        fail(errno);
        return;
    }
    // The new file stands in for the old one from the start: same owner,
    // group and mode (the owner first, as changing it may clear set-id bits)
    // and no access list the old one did not have. A file written in place
    // passes through a temporary file nobody else may read.
    if (replacing_ && !inPlace_) {
        ::fremovexattr(fd_, kAccessAcl);
        struct stat mine { };
        if (::fstat(fd_, &mine) != 0
            || ((checked_.st_uid != mine.st_uid || checked_.st_gid != mine.st_gid)
                && ::fchown(fd_, checked_.st_uid, checked_.st_gid) != 0)
            || ::fchmod(fd_, checked_.st_mode & 07777) != 0) {
            fail(errno);
            return;
        }
    } else if (inPlace_ && ::fchmod(fd_, 0600) != 0) {
        fail(errno);
        return;
    }
    // The lock says the file is in use; it lasts until this object lets the
    // file go, also when a writer opens the file by name after closeHandle.
    lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0)
        fail(errno);
}

PendingFile::~PendingFile()
{
    discard();
}

void PendingFile::removeLeftovers() const
{
    // A save killed before its end leaves its temporary file; one whose lock
    // nobody holds any more is such a file of this user, and goes. A file
    // that keeps a version of the target has a longer name and stays.
    const QFileInfo target(target_);
    const QByteArray prefix = local(temporaryPrefix(target));
    const QByteArray folder = local(target.absolutePath());
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix) || name.size() != prefix.size() + kTemporaryRandom)
            continue;
        int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held { };
        struct stat named { };
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() && held.st_nlink == 1
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
        closeQuietly(fd);
    }
    ::closedir(dir);
}

void PendingFile::discard()
{
    closeHandle();
    if (!temporary_.isEmpty())
        ::unlink(local(temporary_).constData());
    temporary_.clear();
    closeQuietly(lockFd_);
}

void PendingFile::fail(int error)
{
    if (message_.isEmpty()) {
        message_ = saveFailureMessage(path_, error);
        if (!kept_.isEmpty())
            message_ += QStringLiteral("\r\n元のファイルは「%1」として残してあります").arg(QFileInfo(kept_).fileName());
    }
    discard();
}

bool PendingFile::write(const QByteArray& bytes)
{
    if (!isOpen() || fd_ < 0) {
        if (message_.isEmpty())
            fail(EBADF);
        return false;
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t n = 0;
        if (const int e = injectedError(SaveStep::Write)) {
            errno = e;
            n = -1;
        } else {
            n = ::write(fd_, data, size_t(left));
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

void PendingFile::closeHandle()
{
    closeQuietly(fd_);
}

void PendingFile::keepOldVersion(const QString& holder)
{
    // The old file stays under a name the clean-up of later saves leaves alone.
    const QFileInfo info(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = info.dir().filePath(keptPrefix(info) + randomPart());
        if (::renameat2(AT_FDCWD, local(holder).constData(), AT_FDCWD, local(name).constData(), RENAME_NOREPLACE)
            == 0) {
            kept_ = name;
            if (holder == temporary_)
                temporary_.clear();
            return;
        }
        if (errno != EEXIST)
            break;
    }
    kept_ = holder;
    if (holder == temporary_)
        temporary_.clear();
}

bool PendingFile::commit()
{
    if (!isOpen()) {
        if (message_.isEmpty())
            fail(EBADF);
        return false;
    }
    const auto failWith = [this](int error) {
        fail(error);
        return false;
    };
    if (fd_ < 0) {
        fd_ = ::open(local(temporary_).constData(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0)
            return failWith(errno);
    }
    if (const int e = injectedError(SaveStep::Sync))
        return failWith(e);
    if (::fsync(fd_) != 0)
        return failWith(errno);
    struct stat mine { };
    if (::fstat(fd_, &mine) != 0)
        return failWith(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return failWith(errno);
    if (const int e = injectedError(SaveStep::Close))
        return failWith(e);
    if (inPlace_)
        return commitInPlace();

    // The old file is exchanged with the new one in one step, so that it can
    // come back should the folder not take the change; a file system without
    // the exchange renames. Only the file that was checked is replaced, and
    // a new file replaces nothing.
    if (const int e = injectedError(SaveStep::Rename))
        return failWith(e);
    const QByteArray target = local(target_);
    const QByteArray temporary = local(temporary_);
    struct stat now { };
    const bool present = ::lstat(target.constData(), &now) == 0;
    if (present && !(replacing_ && sameFile(now, checked_) && birthOf(AT_FDCWD, target.constData()) == checkedBirth_))
        return failWith(kReplaced);
    const auto swapBack = [&] {
        if (injectedError(SaveStep::Restore) != 0
            || ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) != 0)
            return false;
        struct stat back { };
        if (::lstat(target.constData(), &back) == 0)
            restored_ = stampOf(back);
        return true;
    };
    bool exchanged = false;
    if (present) {
        exchanged = ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0;
        if (!exchanged && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != ENOENT)
            return failWith(errno);
    }
    if (exchanged) {
        // What came out must be the file that was checked.
        struct stat out { };
        if (::lstat(temporary.constData(), &out) != 0 || !sameFile(out, checked_)
            || birthOf(AT_FDCWD, temporary.constData()) != checkedBirth_) {
            if (!swapBack())
                keepOldVersion(temporary_);
            return failWith(kReplaced);
        }
    } else {
        int renamed = present
            ? -1
            : ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
        if (renamed != 0 && (present || errno == EINVAL || errno == ENOSYS || errno == ENOTSUP))
            renamed = ::rename(temporary.constData(), target.constData());
        if (renamed != 0)
            return failWith(errno == EEXIST ? kReplaced : errno);
        temporary_.clear();
    }
    if (const int error = syncFolder(QFileInfo(target_).absolutePath())) {
        // The old file goes back in its place (a new file goes); where the
        // system renamed instead, the old one is gone already. An old file
        // that cannot go back stays where it is, and the message says so.
        if (exchanged && !swapBack())
            keepOldVersion(temporary_);
        else if (!replacing_)
            ::unlink(target.constData());
        return failWith(error);
    }
    // After the exchange the temporary name holds the old file. The stamp is
    // taken in place: the rename changed the file's change time.
    discard();
    struct stat placed { };
    written_ = ::lstat(target.constData(), &placed) == 0 && sameFile(placed, mine) ? stampOf(placed) : stampOf(mine);
    return true;
}

bool PendingFile::commitInPlace()
{
    // The file keeps its inode, and so its owner, group, mode, access list
    // and links: the new content is copied over the old, which a backup
    // beside it keeps until the new content is synced.
    const auto failWith = [this](int error) {
        fail(error);
        return false;
    };
    int source = ::open(local(temporary_).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return failWith(errno);
    int targetFd = ::open(local(target_).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat now { };
    if (targetFd < 0 || ::fstat(targetFd, &now) != 0 || !sameFile(now, checked_)
        || birthOf(targetFd, "") != checkedBirth_) {
        const int error = targetFd < 0 && errno != ELOOP && errno != ENOENT ? errno : kReplaced;
        closeQuietly(targetFd);
        closeQuietly(source);
        return failWith(error);
    }
    const QFileInfo info(target_);
    QString backupPath;
    int backup = -1;
    int error = injectedError(SaveStep::Backup);
    if (error == 0) {
        backup = createExclusive(info.dir().filePath(keptPrefix(info)), backupPath);
        if (backup < 0 || ::fchmod(backup, 0600) != 0)
            error = errno;
        else
            error = copyContent(targetFd, backup);
    }
    const auto close = [&] {
        closeQuietly(backup);
        closeQuietly(targetFd);
        closeQuietly(source);
    };
    const auto dropBackup = [&] {
        if (!backupPath.isEmpty())
            ::unlink(local(backupPath).constData());
    };
    if (error != 0) {
        close();
        dropBackup();
        return failWith(error);
    }
    // The content is synced in place: the name stays, so the folder has
    // nothing to take.
    error = copyContent(source, targetFd);
    if (error == 0)
        error = injectedError(SaveStep::Rename);
    if (error != 0) {
        // The old content goes back, with its modification time; where it
        // cannot, the backup stays and the message says where.
        const struct timespec times[2] = { checked_.st_atim, checked_.st_mtim };
        if (injectedError(SaveStep::Restore) != 0 || copyContent(backup, targetFd) != 0) {
            kept_ = backupPath;
        } else {
            ::futimens(targetFd, times);
            dropBackup();
            if (::fstat(targetFd, &now) == 0)
                restored_ = stampOf(now);
        }
        close();
        return failWith(error);
    }
    if (::fstat(targetFd, &now) == 0)
        written_ = stampOf(now);
    close();
    dropBackup();
    discard();
    return true;
}

void failSaveStepForTesting(SaveStep step, int error)
{
    if (error == 0) {
        for (auto& e : failingErrors)
            e = 0;
        return;
    }
    failingErrors.at(size_t(step)) = error;
}

} // namespace kv
