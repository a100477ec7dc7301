// SPDX-License-Identifier: GPL-3.0-or-later
// The CP932 decoding gives, unit for unit, what one iconv pass over the
// whole input gives: on the sample catalogue, the fuzz corpora and inputs
// made to break a run of ASCII at the wrong byte.
#include "platform/core/codepage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <random>

namespace {

/** The whole input through iconv in one pass; an undefined or truncated sequence is one U+FFFD. */
QString iconvWhole(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    QString out;
    const char* in = bytes.constData();
    size_t inLeft = size_t(bytes.size());
    char16_t buffer[1024];
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof buffer;
        char* inPtr = const_cast<char*>(in);
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(reinterpret_cast<const QChar*>(buffer), qsizetype((sizeof buffer - outLeft) / 2));
        in = inPtr;
        if (rc == size_t(-1) && errno != E2BIG) {
            out.append(QChar(0xFFFD));
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

/** Every file under @p folder. */
std::vector<QString> filesUnder(const QString& folder)
{
    std::vector<QString> out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.push_back(it.next());
    return out;
}

void expectSameAsWhole(const QByteArray& bytes, const QString& what)
{
    const QString whole = iconvWhole(bytes);
    const QString decoded = kv::decodeCp932(bytes);
    ASSERT_EQ(decoded.size(), whole.size()) << what.toStdString();
    for (qsizetype i = 0; i < whole.size(); ++i)
        ASSERT_EQ(decoded[i].unicode(), whole[i].unicode()) << what.toStdString() << " unit " << i;
}

TEST(Cp932Decode, SampleCatalogueAndFuzzCorporaAsOneIconvPass)
{
    int files = 0;
    for (const QString& folder : { QStringLiteral(KV_DATA_DIR "/vesk_data"), QStringLiteral(KV_TEST_DIR "/../fuzz"),
             QStringLiteral(KV_TEST_DIR) }) {
        for (const QString& path : filesUnder(folder)) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            expectSameAsWhole(f.readAll(), path);
            ++files;
        }
    }
    // The sample catalogue, the fuzz corpora and seeds, the test fixtures.
    EXPECT_GT(files, 100);
}

TEST(Cp932Decode, TrailBytesInTheAsciiRangeAndBrokenSequences)
{
    // Lead bytes whose trail is an ASCII byte, lone or last lead bytes,
    // single-byte katakana before ASCII, undefined bytes.
    const QByteArray cases[] = {
        "\x83\x5C",
        "\x83\x5C\x5C",
        "A\x83\x5C"
        "B",
        "\x81\x40\x41",
        "\x81",
        "AB\x81",
        "\x81\x20x",
        "\xB1"
        "A\x82\xA0",
        "\xB1\x82"
        "A",
        "\x80\x41",
        "\xA0\x41",
        "\xFD\x41\xFE\xFF",
        "\x81\x7F\x41",
        "\xE0\x40\x40",
        "\xFC\xFC\x41",
        "\x82\xA0\x82\xA2"
        "abc\x82\xA4",
        "\x0D\x0A\x93\xFA\x0D\x0A",
    };
    for (const QByteArray& c : cases)
        expectSameAsWhole(c, QString::fromLatin1(c.toHex()));
}

TEST(Cp932Decode, RandomMixturesOfAsciiAndCodePageBytes)
{
    const unsigned char alphabet[] = { 0x00, 0x0A, 0x0D, 0x20, 0x2C, 0x30, 0x40, 0x41, 0x5C, 0x7E, 0x7F, 0x80, 0x81,
        0x82, 0x88, 0x9F, 0xA0, 0xA1, 0xB1, 0xDF, 0xE0, 0xEA, 0xED, 0xEE, 0xF0, 0xFA, 0xFC, 0xFD, 0xFF };
    std::mt19937 random(932);
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes;
        const int n = length(random);
        for (int k = 0; k < n; ++k)
            bytes.append(char(alphabet[pick(random)]));
        expectSameAsWhole(bytes, QString::fromLatin1(bytes.toHex()));
        if (HasFatalFailure())
            return;
    }
}

} // namespace
