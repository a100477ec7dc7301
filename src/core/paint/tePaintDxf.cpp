// SPDX-License-Identifier: GPL-3.0-or-later
// DXF output of the drawing context: the drawing is built on a template
// under the working directory, entities go after its ENTITIES line, and the
// header's handle seed is brought up to the last handle used.
#include "core/paint/tePaint.h"

#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"
#include "platform/core/notice.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

void TePaint::appendEntity(const QString& item)
{
    if (dxfLines_)
        dxfLines_->append(item);
}

void TePaint::appendEntities(std::initializer_list<QString> items)
{
    if (!dxfLines_)
        return;
    for (const QString& item : items)
        dxfLines_->append(item);
}

void TePaint::appendEntities(const QStringList& items)
{
    if (dxfLines_)
        dxfLines_->append(items);
}

namespace {

/**
 * A line break inside a text would split its value over several lines of
 * the file and break the group-code pairs after it; MTEXT writes it as its
 * paragraph code instead.
 */
QString oneLine(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\\P"));
    out.replace(QLatin1Char('\r'), QLatin1String("\\P"));
    out.replace(QLatin1Char('\n'), QLatin1String("\\P"));
    return out;
}

} // namespace

int TePaint::dxfLineWeight(int weight)
{
    // The lineweights a DXF reader accepts, in hundredths of a millimetre.
    static constexpr std::array<int, 24> valid
        = { 0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211 };
    // BYLAYER, BYBLOCK and DEFAULT stay; any other negative weight goes by the layer.
    if (weight == -1 || weight == -2 || weight == -3)
        return weight;
    if (weight < 0)
        return -1;
    // The nearest valid weight, the thinner one on a tie.
    return *std::min_element(
        valid.begin(), valid.end(), [weight](int a, int b) { return std::abs(a - weight) < std::abs(b - weight); });
}

void TePaint::writeMText(double x, double y, double height, int attachment, const QString& text)
{
    // The height is written as the real it is: a whole number would make
    // every text below one unit high vanish.
    const double h = std::isfinite(height) ? height : 0.0;
    const float w = float(double(text.size()) * h * 0.8);
    appendEntities({
        QStringLiteral("  0\r\nMTEXT"),
        QString::asprintf("  5\r\n%x", unsigned(++handleCounter_)),
        QStringLiteral("  100\r\nAcDbEntity"),
        QStringLiteral("  8\r\n") + layerName_,
        QString::asprintf("  62\r\n%d", aciColour_),
        QStringLiteral("  100\r\nAcDbMText"),
        QString::asprintf("  10\r\n%f", x),
        QString::asprintf("  20\r\n%f", y),
        QStringLiteral("  30\r\n0.0"),
        QString::asprintf("  40\r\n%f", h),
        QString::asprintf("  41\r\n%f", double(w)),
        QString::asprintf("  71\r\n%d", attachment),
        QStringLiteral("  72\r\n1"),
        QStringLiteral("  1\r\n") + oneLine(text),
        QStringLiteral("  7\r\n") + fontName_,
        QStringLiteral("  73\r\n1"),
        QStringLiteral("  44\r\n1.0"),
    });
}

void TePaint::abandonDxf()
{
    dxfLines_.reset();
    templateLines_.reset();
    dxfMode_ = 0;
}

bool TePaint::beginDxf(const QByteArray& kind)
{
    dxfLines_ = QStringList();
    templateLines_ = QStringList();
    QString name;
    if (kind == "cd")
        name = QStringLiteral("CD.dxf");
    else if (kind == "lx")
        name = QStringLiteral("LX.dxf");
    if (!name.isEmpty()) {
        const QString path = QDir(workDir_).filePath(QStringLiteral("dxf/") + name);
        QStringList lines;
        if (!kv::loadLines(path, lines)) {
            abandonDxf();
            kv::tellUser(
                QStringLiteral("DXFのひな形ファイルを読み込めませんでした\r\n%1").arg(QDir::toNativeSeparators(path)));
            return false;
        }
        templateLines_ = std::move(lines);
    }
    entitiesEnd_ = int(kv::indexOfLine(*templateLines_, QStringLiteral("ENTITIES")) + 1);
    handleCounter_ = 80;
    dxfKind_ = kind;
    for (int k = 0; k < entitiesEnd_; ++k)
        dxfLines_->append(templateLines_->at(k));
    return true;
}

bool TePaint::endDxf(const QString& fileName)
{
    if (!dxfLines_ || !templateLines_) {
        abandonDxf();
        kv::tellUser(QStringLiteral("DXFファイルに保存できませんでした\r\n%1").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    for (qsizetype k = entitiesEnd_; k < templateLines_->size(); ++k)
        dxfLines_->append(templateLines_->at(k));
    const qsizetype i = kv::indexOfLine(*dxfLines_, QStringLiteral("$HANDSEED"));
    if (i > 0 && i + 2 < dxfLines_->size())
        (*dxfLines_)[i + 2] = QString::asprintf("%x", unsigned(handleCounter_ + 1));
    const kv::SaveResult result = kv::saveLines(fileName, *dxfLines_);
    dxfLines_.reset();
    templateLines_.reset();
    if (!result.ok) {
        dxfMode_ = 0;
        kv::tellUser(result.message);
        return false;
    }
    if (!result.lost.isEmpty())
        kv::tellUser(QStringLiteral("次の文字はDXFファイルに保存できませんでした\r\n%1").arg(result.lost));
    return true;
}
