// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzSupport.h"

#include "platform/core/codepage.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace kvfuzz {
namespace {

// Drops every Qt message, so the fuzzer's output is not filled with them.
void quiet(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

QStringList linesOf(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    return kv::splitLines(kv::decodeText(bytes));
}

QString utf16Of(const uint8_t* data, size_t size)
{
    // One unit per two bytes, low byte first: five bytes give two units, and the fifth byte is
    // dropped by the loop's i + 1 < size test.
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        text[static_cast<qsizetype>(i / 2)] = QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return text;
}

void setUp(bool sampleFolder)
{
    // Later calls do nothing, even with another sampleFolder.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Set before the application object exists, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    // Static because the application object keeps argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv);
    if (!sampleFolder)
        return;
    // Static so the folder lasts until the process ends.
    static QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/vesk_data");
    QDir().mkpath(data);
    const QDir sample(QStringLiteral(KV_FUZZ_DATA_DIR "/vesk_data"));
    for (const QString& file : sample.entryList(QDir::Files))
        QFile::copy(sample.filePath(file), data + u'/' + file);
    // The readers open vesk_data/ relative to the working directory.
    if (!QDir::setCurrent(dir.path()))
        std::abort();
}

void writeDataFile(const char* name, const uint8_t* data, size_t size)
{
    QFile file(QStringLiteral("vesk_data/") + QString::fromLatin1(name));
    // Truncate leaves no bytes of a longer earlier input behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

} // namespace kvfuzz
