// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a file safely: written beside the file it replaces and put in its
// place in one step once complete; the messages that say why a file could
// not be saved or opened.
#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

/**
 * "ファイルに保存できませんでした" with the reason @p error (an errno value)
 * gives, and the file name of @p path on the next line.
 */
QString saveFailureMessage(const QString& path, int error);

/**
 * Why the file at @p path cannot be opened for reading ("ファイルを開けません
 * でした" with the reason and the file name): it does not exist, is a folder
 * or may not be read. Empty when it can be opened.
 */
QString openProblemMessage(const QString& path);

/** "ファイルを開けませんでした" with @p reason, and the file name of @p path on the next line. */
QString openFailureMessage(const QString& path, const QString& reason);

/**
 * A file being written beside the file it will replace. A path that is a
 * symbolic link writes the file the link points to (the link stays a link);
 * a link that points to nothing, a pipe and a device are refused. The new
 * file takes the old one's mode and, where the system allows, its owner and
 * group; a new file gets the mode the user's file-creation mask gives. Until
 * `commit` the old file is untouched, and a pending file that is not
 * committed leaves nothing behind.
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

    /** Appends @p bytes; false (with the message set) when they could not all be written. */
    bool write(const QByteArray& bytes);
    /** Closes this object's handle; a writer that opens the temporary file by name goes on from here. */
    void closeHandle();
    /** Fails the file with the reason @p error (an errno value); nothing will be replaced. */
    void fail(int error);
    /** Puts the written file in place of the target; false (with the message set) when that failed. */
    bool commit();

private:
    void discard();

    QString path_;
    QString target_;
    QString temporary_;
    QString message_;
    int fd_ = -1;
};

} // namespace kv
