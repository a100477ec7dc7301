// SPDX-License-Identifier: GPL-3.0-or-later
// Paths of the test fixtures and the sample data, and a temporary working
// directory for tests that read the data folder relative to it.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kvtest {

/** The folder tests/ of the source tree. */
inline QString testDir()
{
    return QStringLiteral(KV_TEST_DIR);
}

/** The sample data folder (holding vesk_data/ and dxf/). */
inline QString dataDir()
{
    return QStringLiteral(KV_DATA_DIR);
}

/** A committed file of the tests by its path under tests/, e.g. "core/fixtures/ies/full.ies". */
QString testFile(const QString& relative);

/** @p lines as the programs' files hold them: CP932 with CR LF after every line. */
QByteArray fileBytes(const QStringList& lines);

/** Writes @p lines as `fileBytes` does, creating the folder; false on failure. */
bool writeLines(const QString& path, const QStringList& lines);

/** Reads a whole file as bytes (empty when it cannot be read). */
QByteArray readBytes(const QString& path);

/** Writes bytes to a file, creating its folder; false on failure. */
bool writeBytes(const QString& path, const QByteArray& bytes);

/**
 * Makes a temporary folder the working directory for its lifetime and
 * restores the old one afterwards. `copyData` copies the sample data folder
 * (vesk_data/ and dxf/) into it first.
 */
class WorkDir {
public:
    explicit WorkDir(bool copyData = false);
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString old_;
};

} // namespace kvtest
