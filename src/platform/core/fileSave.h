// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a file safely: written beside the file it replaces and put in its
// place in one step once complete; the messages that say why a file could
// not be saved or opened; what a window remembers of the file it read.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace kv {

/**
 * "ファイルに保存できませんでした" with the reason @p error (an errno value)
 * gives, and the file name of @p path on the next line.
 */
QString saveFailureMessage(const QString& path, int error);

/** "ファイルに保存できませんでした" with @p reason, and the file name of @p path on the next line. */
QString saveFailureMessage(const QString& path, const QString& reason);

/** The reason of a file beyond the size limit @p maxBytes of its kind, for reading and for saving. */
QString tooLargeReason(qint64 maxBytes);

/**
 * Why the file at @p path cannot be opened for reading ("ファイルを開けません
 * でした" with the reason and the file name): it does not exist, is a folder
 * or may not be read. Empty when it can be opened.
 */
QString openProblemMessage(const QString& path);

/** "ファイルを開けませんでした" with @p reason, and the file name of @p path on the next line. */
QString openFailureMessage(const QString& path, const QString& reason);

/**
 * Which file a path named at one moment, and how it was then: the device
 * and inode that identify it, its size, its modification time and its
 * change time (which no program can set back, and which a change of mode
 * or owner moves too), both to the nanosecond the file system keeps.
 */
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

/** The stamp of the file at @p path (links followed); `exists` is false when there is none. */
FileStamp fileStamp(const QString& path);

/**
 * The file a window read or last wrote, as it was then, so that a save
 * replaces only that file: when it changed on disk since, the window asks
 * first.
 */
class KnownFile {
public:
    /** Remembers @p path as it is now. */
    void remember(const QString& path) { remember(path, fileStamp(path)); }
    /** Remembers @p path as @p stamp found it (taken before reading, or by the save that wrote it). */
    void remember(const QString& path, const FileStamp& stamp);
    /**
     * True when @p path is the remembered file and the file there now is
     * another one or has changed (another program, or another copy of this
     * one, wrote it). A file that is gone counts as unchanged: replacing
     * nothing loses nothing.
     */
    bool changedOnDisk(const QString& path) const;

private:
    QString path_;
    FileStamp stamp_;
};

/**
 * A file being written beside the file it will replace. A path that is a
 * symbolic link writes the file the link points to (the link stays a link);
 * a link that points to nothing or round in a loop, a link another user
 * planted in a sticky folder everybody may write, a pipe and a device are
 * refused. So is, before anything is written, a file the user could not
 * write in place (no write permission in its mode, for root too).
 *
 * Where a new file put in the old one's place keeps its owner, group,
 * mode, links and access list, the new file takes the old one's mode,
 * owner and group and is exchanged with it in one step. Otherwise (another
 * user's file the user may write, a file with several links or an access
 * list) the new content is written and synced beside the file first, then
 * copied over the old content, which a backup beside the file keeps until
 * the new content is synced and which comes back from it on any failure.
 * A new file is created with the mode the creation mask and the folder's
 * default access list give.
 *
 * Until `commit` the old file is untouched, and a pending file that is not
 * committed leaves nothing behind. Only the file that was checked is
 * replaced: a file another put at the name meanwhile is left as it is and
 * the save refused. The temporary file has a short name of its own beside
 * the target, so any name the folder takes can be saved; what an earlier
 * save of the same file left when it was killed is removed, but never a
 * file that keeps a version of the target.
 */
class PendingFile {
public:
    explicit PendingFile(const QString& path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    /** True while the temporary file exists and nothing has failed. */
    bool isOpen() const { return !temporary_.isEmpty() && message_.isEmpty(); }
    /** The sentence to show once something failed; empty until then. */
    const QString& message() const { return message_; }
    /** The file that will be replaced (the link's target for a link). */
    const QString& targetPath() const { return target_; }
    /** The temporary file beside the target, for a writer that opens it by name. */
    const QString& temporaryPath() const { return temporary_; }
    /** The file as the commit left it in place. */
    const FileStamp& written() const { return written_; }
    /**
     * The old file as it stands again after a failed commit put it back
     * (putting it back moves its change time); `exists` is false where
     * nothing was put back.
     */
    const FileStamp& restored() const { return restored_; }

    /** Appends @p bytes; false (with the message set) when they could not all be written. */
    bool write(const QByteArray& bytes);
    /** Closes this object's handle; a writer that opens the temporary file by name goes on from here. */
    void closeHandle();
    /** Fails the file with the reason @p error (an errno value); nothing will be replaced. */
    void fail(int error);
    /**
     * Puts the written file in place of the target and syncs the folder;
     * false (with the message set) when any step failed, the old file then
     * being back in its place (a file system that cannot exchange two files
     * in one step has replaced it before the folder is synced). Where the
     * old file could not be put back, it is kept beside the target and the
     * message says under which name.
     */
    bool commit();

private:
    void discard();
    void removeLeftovers() const;
    bool commitInPlace();
    void keepOldVersion(const QString& holder);

    QString path_;
    QString target_;
    QString temporary_;
    QString message_;
    QString kept_; ///< where the old version stays after a failure that could not put it back
    FileStamp written_;
    FileStamp restored_;
    struct stat checked_ { }; ///< the target as it was checked, when it existed
    qint64 checkedBirth_ = -1; ///< its creation time, where the file system keeps one
    bool replacing_ = false;
    bool inPlace_ = false;
    int fd_ = -1;
    int lockFd_ = -1; ///< holds the temporary file's lock while it is ours, also after closeHandle
};

/**
 * The steps of a save that can fail. Rename is the step that puts the new
 * content in place (copying it over the old for a file saved in place);
 * Backup the copy of the old content of a file saved in place; Restore
 * putting the old file back after a later step failed.
 */
enum class SaveStep { Create, Write, Sync, Close, Rename, FolderSync, Backup, Restore };

/**
 * For tests: every following save fails at @p step (as at every step set
 * before) with @p error (an errno value) as if the system had refused that
 * step; an error of 0 lets every step run again.
 */
void failSaveStepForTesting(SaveStep step, int error);

} // namespace kv
