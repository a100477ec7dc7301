// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/testdata.h"

#include "platform/core/codepage.h"
#include "platform/core/stringlist.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace kvtest {

QString testFile(const QString& relative)
{
    // Built on the compile-time tests folder, so the path points into the source tree itself, not
    // into a working copy.
    return testDir() + u'/' + relative;
}

QByteArray fileBytes(const QStringList& lines)
{
    return kv::encodeCp932(kv::joinLinesCrLf(lines));
}

bool writeLines(const QString& path, const QStringList& lines)
{
    return writeBytes(path, fileBytes(lines));
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    // An unreadable file and an empty one both give an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    // A folder that cannot be made shows up as the open below failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as failure too.
    return f.write(bytes) == bytes.size();
}

namespace {

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Only files are walked, so an empty subfolder of the source is not recreated in the copy.
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = to + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(dst).absolutePath());
        QFile::copy(src, dst);
    }
}

} // namespace

WorkDir::WorkDir(bool copyData)
    : old_(QDir::currentPath())
{
    if (copyData) {
        copyTree(dataDir() + QStringLiteral("/vesk_data"), dir_.filePath(QStringLiteral("vesk_data")));
        copyTree(dataDir() + QStringLiteral("/dxf"), dir_.filePath(QStringLiteral("dxf")));
    }
    // The data is copied before the switch, so relative paths such as "vesk_data/..." then reach
    // the copy.
    QDir::setCurrent(dir_.path());
}

WorkDir::~WorkDir()
{
    // The working directory leaves the folder here, before the dir_ member is destroyed and its
    // folder removed.
    QDir::setCurrent(old_);
}

} // namespace kvtest
