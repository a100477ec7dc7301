// SPDX-License-Identifier: GPL-3.0-or-later
// Safe saving on POSIX: mkstemp beside the target, the old file's mode and
// owner, fsync and rename.
#include "platform/core/fileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

// A symbolic link whose target does not exist, and a target that is no
// regular file (a pipe, a device): not errno values.
constexpr int kDanglingLink = -1;
constexpr int kNotRegular = -2;

QString saveReason(int error)
{
    switch (error) {
    case kDanglingLink:
        return QStringLiteral("リンク先のファイルがありません");
    case kNotRegular:
        return QStringLiteral("通常のファイルではありません");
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
    default:
        return {};
    }
}

QByteArray local(const QString& path)
{
    return QFile::encodeName(path);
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

mode_t creationMask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

QString saveFailureMessage(const QString& path, int error)
{
    const QString reason = saveReason(error);
    QString text = QStringLiteral("ファイルに保存できませんでした");
    if (!reason.isEmpty())
        text += u'（' + reason + u'）';
    return text + QStringLiteral("\r\n") + QFileInfo(path).fileName();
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

PendingFile::PendingFile(const QString& path)
    : path_(path)
{
    int error = 0;
    target_ = resolveLinks(path, error);
    if (target_.isEmpty()) {
        fail(error);
        return;
    }
    // A folder, a pipe or a device is never replaced by a file.
    struct stat st { };
    if (::stat(local(target_).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        fail(S_ISDIR(st.st_mode) ? EISDIR : kNotRegular);
        return;
    }
    const QFileInfo target(target_);
    QByteArray name = local(target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
        fail(errno);
        return;
    }
    temporary_ = QFile::decodeName(name);
}

PendingFile::~PendingFile()
{
    discard();
}

void PendingFile::discard()
{
    closeHandle();
    if (!temporary_.isEmpty())
        ::unlink(local(temporary_).constData());
    temporary_.clear();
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
        const ssize_t n = ::write(fd_, data, size_t(left));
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
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool PendingFile::commit()
{
    if (!isOpen()) {
        if (message_.isEmpty())
            fail(EBADF);
        return false;
    }
    if (fd_ < 0) {
        fd_ = ::open(local(temporary_).constData(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) {
            fail(errno);
            return false;
        }
    }
    // The new file stands in for the old one: same owner, group and mode
    // (the owner first, as changing it may clear set-id bits).
    struct stat old { };
    if (::stat(local(target_).constData(), &old) == 0) {
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
            // Another user's file: keep at least its group where we belong to it.
            [[maybe_unused]] const int groupOnly = ::fchown(fd_, uid_t(-1), old.st_gid);
        }
        ::fchmod(fd_, old.st_mode & 07777);
    } else {
        ::fchmod(fd_, 0666 & ~creationMask());
    }
    if (::fsync(fd_) != 0) {
        fail(errno);
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fail(errno);
        return false;
    }
    if (::rename(local(temporary_).constData(), local(target_).constData()) != 0) {
        fail(errno);
        return false;
    }
    temporary_.clear();
    return true;
}

} // namespace kv
