// SPDX-License-Identifier: GPL-3.0-or-later
// Safe saving on POSIX: a locked temporary file beside the target, the old
// file's mode and owner, fsync, an atomic exchange and the folder synced.
#include "platform/core/fileSave.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

// Reasons that are not errno values: a symbolic link whose target does not
// exist, a target that is no regular file (a pipe, a device), a file whose
// mode forbids writing it, another user's file, a group the replacement
// could not take.
constexpr int kDanglingLink = -1;
constexpr int kNotRegular = -2;
constexpr int kReadOnly = -3;
constexpr int kOtherOwner = -4;
constexpr int kOtherGroup = -5;

QString saveReason(int error)
{
    switch (error) {
    case kDanglingLink:
        return QStringLiteral("リンク先のファイルがありません");
    case kNotRegular:
        return QStringLiteral("通常のファイルではありません");
    case kReadOnly:
        return QStringLiteral("書き込みが禁止されています");
    case kOtherOwner:
        return QStringLiteral("ほかのユーザーのファイルです");
    case kOtherGroup:
        return QStringLiteral("ファイルのグループを保てません");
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

// A step a test made fail, and with which error.
std::atomic<int> failingStep { -1 };
std::atomic<int> failingError { 0 };

int injectedError(SaveStep step)
{
    return failingStep.load() == int(step) ? failingError.load() : 0;
}

// The file a path names once symbolic links are followed; kDanglingLink in
// @p error when a link points to nothing, ELOOP when links go round.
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
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(local(current).constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size()) {
            error = errno ? errno : ENAMETOOLONG;
            return {};
        }
        target.truncate(n);
        const QString next = QFile::decodeName(target);
        current = QDir::isAbsolutePath(next) ? next : QFileInfo(current).dir().filePath(next);
    }
    error = ELOOP;
    return {};
}

// The process's file-creation mask, read where the system shows it: setting
// the mask to learn it would change it for a moment under every other thread.
mode_t creationMask()
{
    // The file reports no size: it is read to its end.
    QByteArray status;
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR))
            status.append(buffer, n > 0 ? n : 0);
        ::close(fd);
    }
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("Umask:")) {
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(mask & 0777);
        }
    }
    // A system without it: the only other way there is.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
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

// Why an existing target may not be replaced, or 0. The mode is asked as
// well as the system, so that a file nobody may write stays so for root too.
int replaceRefusal(const QByteArray& target, const struct stat& st)
{
    if ((st.st_mode & 0222) == 0)
        return kReadOnly;
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return errno == EROFS ? EROFS : kReadOnly;
    // The replacement takes the old file's owner and group: only root gives
    // a file to another user, and others only groups they belong to.
    if (::geteuid() == 0)
        return 0;
    if (st.st_uid != ::geteuid())
        return kOtherOwner;
    if (!inGroup(st.st_gid))
        return kOtherGroup;
    return 0;
}

// The temporary files of one target: a short name of their own (so that a
// target of the longest name still saves), the same for every save of that
// target and no other's.
QString temporaryPrefix(const QFileInfo& target)
{
    const QByteArray digest = QCryptographicHash::hash(local(target.fileName()), QCryptographicHash::Sha256);
    return QStringLiteral(".kvsave-") + QString::fromLatin1(digest.left(8).toHex()) + u'-';
}
constexpr int kTemporaryRandom = 6; // the "XXXXXX" of mkostemp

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

FileStamp stampOf(const struct stat& st)
{
    FileStamp s;
    s.exists = true;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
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
    struct stat st { };
    if (::stat(local(target_).constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            fail(S_ISDIR(st.st_mode) ? EISDIR : kNotRegular);
            return;
        }
        if (const int refusal = replaceRefusal(local(target_), st)) {
            fail(refusal);
            return;
        }
    }
    removeLeftovers();
    const QFileInfo target(target_);
    QByteArray name = local(target.dir().filePath(temporaryPrefix(target) + QStringLiteral("XXXXXX")));
    if (const int e = injectedError(SaveStep::Create)) {
        fail(e);
        return;
    }
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        fail(errno);
        return;
    }
    temporary_ = QFile::decodeName(name);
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
    // nobody holds any more is such a file of this user, and goes.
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
    if (message_.isEmpty())
        message_ = saveFailureMessage(path_, error);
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
    // The new file stands in for the old one: same owner, group and mode
    // (the owner first, as changing it may clear set-id bits).
    struct stat old { };
    struct stat mine { };
    const QByteArray target = local(target_);
    const QByteArray temporary = local(temporary_);
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (::fstat(fd_, &mine) != 0)
        return failWith(errno);
    if (replacing) {
        if ((old.st_uid != mine.st_uid || old.st_gid != mine.st_gid) && ::fchown(fd_, old.st_uid, old.st_gid) != 0)
            return failWith(errno);
        if (::fchmod(fd_, old.st_mode & 07777) != 0)
            return failWith(errno);
    } else if (::fchmod(fd_, 0666 & ~creationMask()) != 0) {
        return failWith(errno);
    }
    if (const int e = injectedError(SaveStep::Sync))
        return failWith(e);
    if (::fsync(fd_) != 0)
        return failWith(errno);
    if (::fstat(fd_, &mine) != 0)
        return failWith(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return failWith(errno);
    if (const int e = injectedError(SaveStep::Close))
        return failWith(e);

    // The old file is exchanged with the new one in one step, so that it can
    // come back should the folder not take the change; a file system without
    // the exchange renames.
    if (const int e = injectedError(SaveStep::Rename))
        return failWith(e);
    bool exchanged = false;
    if (replacing) {
        exchanged = ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0;
        if (!exchanged && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != ENOENT)
            return failWith(errno);
    }
    if (!exchanged) {
        if (::rename(temporary.constData(), target.constData()) != 0)
            return failWith(errno);
        temporary_.clear();
    }
    if (const int error = syncFolder(QFileInfo(target_).absolutePath())) {
        // The old file goes back in its place (a new file goes); where the
        // system renamed instead, the old one is gone already.
        if (exchanged
            && ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) != 0)
            temporary_.clear();
        else if (!replacing)
            ::unlink(target.constData());
        return failWith(error);
    }
    // After the exchange the temporary name holds the old file.
    discard();
    written_ = stampOf(mine);
    return true;
}

void failSaveStepForTesting(SaveStep step, int error)
{
    failingError = error;
    failingStep = error == 0 ? -1 : int(step);
}

} // namespace kv
