// SPDX-License-Identifier: GPL-3.0-or-later
// The made-up sample catalogue: the product, lamp, spec, usage and category
// files in vesk_data/, and the stand-in server's version file and IES files.
// The photometric columns of the product file (symmetry, half angles, zonal
// fluxes, efficiency) are computed from the distribution table by the
// programs' own engine and IES reader, so charts and utilisation factors
// agree with the catalogue.
#pragma once

#include "core/haikouTool.h"
#include "core/iesData.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

#include <QFileInfo>

#include <span>
#include <vector>

namespace kvsample {
namespace detail {

// Builds the sample catalogue from fixed tables and writes it to disk. The distribution codes are
// read from the engine's table first. For each code, one probe record is run through the engine
// and back through the IES parser, and the result is kept by code. Each product option then
// becomes one product line that uses those photometric values, so the photometry must be built
// before any product line. The lamp, spec, usage, category, version and IES files are then saved
// in a fixed order, stopping at the first failure. kDataVersion heads the product file and is the
// third line of the version file.
const QString kDataVersion = QStringLiteral("VESK SAMPLE DATA 2026/12/01");

// One lamp-file row; writeSampleCatalogue puts its fields in order into a twelve-field line, with
// fixed "LED" and "-" fillers between them.
struct Lamp {
    const char* code;
    const char16_t* nameJp; // "/s/" for a blank
    const char* nameEn;
    double column5;
    double lumens;
    const char* kelvin; // text: a blank makes it read 0
    int column9;
    double factor;
};

// Fourteen lamps: LED, RA (high colour rendering), FAD and SAD kinds. Column
// 5 is the lamp's power in W; lumens per watt stay within what such lamps give.
const Lamp kLamps[] = {
    { "LP01", u"LED電球/s/昼白色", "LDA7N-G", 7.3, 810, "5000", 1, 0.90 },
    { "LP02", u"LED電球/s/電球色", "LDA7L-G", 7.3, 760, "2700", 1, 0.90 },
    { "LP03", u"高演色LED", "RA90-35", 12.0, 1800, "3500", 2, 0.85 },
    { "LP04", u"RA80-20形LED", "RA80-20", 9.5, 1500, "4000", 2, 0.85 },
    { "LP05", u"蛍光灯/s/32形", "FAD32", 32.0, 3520, "5000", 3, 0.80 },
    { "LP06", u"セラミックメタルハライド", "SAD70", 70.0, 6000, "3000", 4, 0.75 },
    { "LP07", u"LEDモジュール/s/4000", "LM40N", 28.0, 4000, "4000", 5, 0.90 },
    { "LP08", u"LEDモジュール/s/6900", "LM69N", 45.0, 6900, "5000", 5, 0.90 },
    { "LP09", u"LEDスポット", "LS12W", 11.0, 1200, "3000", 6, 0.90 },
    { "LP10", u"Hf蛍光灯", "FHF32EX-N", 32.0, 4950, "5000", 3, 0.80 },
    { "LP11", u"メタルハライド", "MT150", 150.0, 12000, "4300", 4, 0.70 },
    { "LP12", u"LEDパネル", "LP30D", 24.0, 3000, "6500", 5, 0.90 },
    { "LP13", u"LEDモジュール/s/高天井用10000", "LHB100N", 70.0, 10000, "5000", 5, 0.90 },
    { "LP14", u"LEDモジュール/s/高天井用20000", "LHB200N", 140.0, 20000, "5000", 5, 0.90 },
};

// One lamp choice of a product; each option becomes a separate product line.
struct Option {
    const char* lamp;
    int count;
    double watts100; // 0: the catalogue gives no power values
};

// One catalogue product. haikou must name a distribution code in the engine's table, and every
// option lamp must be a code in kLamps, or the write fails. haikouName may be shared by products,
// as kvl22 is.
struct Product {
    const char* hinban;
    const char16_t* series; // field 1
    const char* haikou;
    int kiguType;
    const char* cd;
    const char* lx;
    const char* haikouName;
    std::vector<Option> options;
};

// Twenty-two products in forty-six lamp options over every distribution
// code. Luminaire types are rows of the engine's maintenance-factor table;
// types 12 and 19 (maintenance factor 0, so no illuminance) are kept for one
// line each, as edge cases. Power at 100 V gives between 70 and 160 lm/W.
const std::vector<Product> kProducts = {
    { "KVD1010", u"狭角ダウンライト", "DLN10", 1, "CD2", "A1", "kvd10",
        { { "LP01", 1, 7.5 }, { "LP02", 1, 7.5 }, { "LP03", 1, 14 } } },
    { "KVD1010W", u"狭角ダウンライト", "DLN10", 1, "CD2", "A2", "kvd10", { { "LP01", 2, 15 }, { "LP02", 2, 15 } } },
    { "KVD1015", u"狭角ダウンライト", "DLN10", 6, "CD1", "A1", "kvd15", { { "LP09", 1, 11.5 } } },
    { "KVD1060", u"広角ダウンライト", "DLW60", 1, "CD2", "B1", "kvd60", { { "LP01", 1, 7.5 }, { "LP02", 1, 7.5 } } },
    { "KVD1060R", u"高演色ダウンライト", "DLW60", 6, "CD2", "B1", "kvd60",
        { { "LP03", 1, 14 }, { "LP04", 1, 11 }, { "LP01", 1, 7.5 } } },
    { "KVS3008", u"スポットライト", "SPT08", 11, "CD1", "A1", "kvs08", { { "LP09", 1, 11.5 }, { "LP03", 1, 14 } } },
    { "KVS3008B", u"スポットライト", "SPT08", 11, "CD1", "A2", "kvs08", { { "LP09", 1, 0 }, { "LP03", 1, 14 } } },
    { "KVP4001", u"LEDパネル", "PNL01", 5, "CD2", "B2", "kvp01", { { "LP12", 1, 25 }, { "LP07", 1, 29 } } },
    { "KVP4002", u"LEDパネル", "PNL01", 5, "CD2", "B2", "kvp02", { { "LP12", 2, 50 }, { "LP07", 2, 58 } } },
    { "KVP4011", u"高演色パネル", "PNL01", 5, "CD2", "B1", "kvp11", { { "LP04", 2, 22 }, { "LP03", 2, 28 } } },
    { "KVB5002", u"埋込ベースライト", "BAT02", 3, "CD3", "B2", "kvb02", { { "LP10", 2, 86 }, { "LP07", 1, 29 } } },
    { "KVB5102(FAD)", u"埋込ベースライト", "BAT02", 12, "CD3", "B1", "kvb12", { { "LP05", 2, 0 } } },
    { "KVW6003", u"ウォールウォッシャー", "WW003", 8, "CD4", "A2", "kvw03", { { "LP07", 1, 29 }, { "LP08", 1, 46 } } },
    { "KVW6013", u"ウォールウォッシャー", "WW003", 1, "CD4", "A1", "kvw13", { { "LP09", 2, 23 }, { "LP03", 2, 28 } } },
    { "KVH7001", u"ペンダント", "PEN01", 7, "CD5", "B2", "kvh01",
        { { "LP07", 1, 29 }, { "LP08", 1, 46 }, { "LP11", 1, 165 } } },
    { "KVH7002(SAD)", u"ペンダント", "PEN01", 19, "CD5", "A2", "kvh02", { { "LP06", 1, 0 } } },
    { "KVL8002", u"直付ベースライト", "BSE02", 2, "CD3", "B1", "kvl02",
        { { "LP07", 1, 29 }, { "LP08", 1, 46 }, { "LP10", 2, 86 } } },
    { "KVL8012", u"直付ベースライト", "BSE02", 2, "CD4", "B2", "kvl12",
        { { "LP08", 2, 92 }, { "LP07", 2, 58 }, { "LP10", 4, 172 } } },
    { "KVL8022(FAD)", u"直付ベースライト", "BSE02", 2, "CD3", "A1", "kvl22", { { "LP05", 2, 72 } } },
    { "KVL8022", u"直付ベースライト", "BSE02", 2, "CD5", "A1", "kvl22", { { "LP10", 2, 86 } } },
    { "KVT9001", u"高天井用照明", "HBY45", 4, "CD2", "B1", "kvt01",
        { { "LP13", 1, 72 }, { "LP14", 1, 145 }, { "LP08", 2, 92 } } },
    { "KVT9002", u"高天井用照明", "HBY45", 9, "CD2", "B2", "kvt02",
        { { "LP11", 1, 165 }, { "LP13", 1, 72 }, { "LP14", 1, 145 } } },
};

// Spec lines: full, six fields, five fields, a width 0; some products have none.
const char16_t* const kSpecs[] = {
    u"KVD1010,12800,100,100,90,1,狭角ダウンライト/s/φ100",
    u"KVD1010W,21500,200,100,90,1,狭角ダウンライト/s/2灯",
    u"KVD1015,9800,75,75,80,1",
    u"KVD1060,11800,125,125,100,2,広角ダウンライト/s/φ125",
    u"KVD1060R,16800,125,125,100,2,高演色ダウンライト",
    u"KVS3008,14500,60,150,120,3,スポットライト",
    u"KVP4001,32000,600,600,40,4,LEDパネル/s/□600",
    u"KVP4002,52000,0,0,0,4,LEDパネル/s/□1200",
    u"KVP4011,38000,600,600,40",
    u"KVB5002,45000,300,1250,95,5,埋込ベースライト/s/W300",
    u"KVB5102,39000,300,1250,95,5,埋込ベースライト/s/FAD",
    u"KVW6003,28000,150,600,110,6,ウォールウォッシャー",
    u"KVH7001,68000,450,450,300,7,ペンダント/s/上方光",
    u"KVL8002,24000,230,1250,60,8,直付ベースライト/s/W230",
    u"KVL8012,36000,230,1250,60,8",
    u"KVL8022,29000,230,1250,60,8,直付ベースライト/s/FAD",
    u"KVT9001,98000,420,420,190,9,高天井用照明/s/LED",
    u"KVT9002,86000,500,500,450,9",
};

// Usage rows, with the header row first; the last fields hold product references with suffixes.
// They are written unchanged and are not checked against kProducts.
const char16_t* const kUsage[] = {
    u"用途コード,区分,領域,詳細,備考,推奨照度,品番,ランプ",
    u"10,事務所,執務室,一般事務,-,750,KVL8002",
    u"11,事務所,執務室,一般事務,-,750,KVB5002",
    u"12,事務所,執務室,OA作業,-,500,KVP4001/LED",
    u"13,事務所,会議室,一般,-,500,KVD1060",
    u"14,事務所,会議室,一般,-,500,KVD1060R_RA90-35",
    u"15,事務所,廊下,一般,-,200,KVD1010_S",
    u"20,店舗,売場,一般,-,1000,KVS3008,RA90-35",
    u"21,店舗,売場,ショーケース,-,1500,KVS3008B",
    u"22,店舗,外壁,一般,-,300,KVW6003",
    u"30,住宅,居間,団らん,-,200,KVH7001",
    u"31,住宅,居間,読書,-,500,KVD1015",
    u"32,住宅,台所,一般,-,300,KVP4011",
    u"40,工場,作業場,精密作業,-,1500,KVL8012",
    u"41,工場,作業場,一般,-,500,KV1",
    u"42,工場,作業場,高天井,-,750,KVT9001",
    u"43,工場,倉庫,一般,-,200,KVT9002_LP13",
};

// Category rows, each a path of category names ending in a product reference. They are written
// unchanged and unchecked, including the quoted field.
const char16_t* const kTree[] = {
    u"ダウンライト,狭角,KVD1010",
    u"ダウンライト,狭角,KVD1010W",
    u"ダウンライト,狭角,KVD1015",
    u"ダウンライト,広角,KVD1060",
    u"ダウンライト,広角,高演色,KVD1060R_RA90-35",
    u"ダウンライト,広角,高演色,KVD1060R_LP04",
    u"スポットライト,配線ダクト用,KVS3008",
    u"スポットライト,配線ダクト用,KVS3008B",
    u"ベースライト,直付,KVL8002_LP10",
    u"ベースライト,直付,KVL8012",
    u"ベースライト,直付,KVL8022",
    u"ベースライト,埋込,KVB5002",
    u"ベースライト,埋込,KVB5102(FAD)",
    u"パネル,\"LED パネル\",KVP4001",
    u"パネル,LED/r/パネル,KVP4002",
    u"ペンダント,KVH7001",
    u"ペンダント,KVH7002(SAD)",
    u"壁面照明,ウォール/r/ウォッシャー,KVW6003",
    u"壁面照明,ウォール/r/ウォッシャー,KVW6013",
    u"壁面照明,ウォール/r/ウォッシャー,KVW6099",
    u"高天井用照明,LED,KVT9001",
    u"高天井用照明,HID,KVT9002",
};

// Photometric columns of one distribution code, as the engine sees them.
struct Photometry {
    // Symmetry class as the engine reports it for the probe record.
    QString symmetry;
    std::array<int32_t, 4> half {};
    // Nine entries; only indices 1 to 8 are written to the product line.
    std::array<double, 9> zonal {};
    double efficiency = 0;
    // Lines written unchanged as the code's .IES file. An empty list marks a code that has no
    // photometry, which the product loop checks.
    QStringList ies;
};

// Runs a probe record through the engine: the product code and distribution code are both the
// code, with one lamp at 1000 lm. The engine returns 1 on success. The IES lines it builds are
// then parsed back for half angles, zonal fluxes and efficiency. Returns false if either step
// fails; out may already hold the symmetry and IES lines by then.
inline bool photometry(TeHaikou& engine, const QString& code, Photometry& out)
{
    hinbanData p;
    p.hinban = code;
    p.haikouCode = code;
    p.lampCount = 1;
    p.lumens = 1000;
    if (engine.buildIesFromCsv(p) != 1)
        return false;
    out.symmetry = p.symmetryClass;
    out.ies = p.iesLines;
    iesData ies;
    if (ies.parseIesLines(p.iesLines) != 1)
        return false;
    out.half = ies.halfAngles;
    out.zonal = ies.zonalFlux;
    out.efficiency = ies.kiguKouritu;
    return true;
}

// Formats a catalogue number with the pattern 0.###.
inline QString number(double v)
{
    return kv::formatFloat(QStringLiteral("0.###"), v);
}

// Creates the parent directory first, so nested paths like standin/data/vesk_haikou work on a
// fresh tree. It counts as saved only when saveLines reports ok and its lost list is empty.
inline bool save(const QString& path, const QStringList& lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const kv::SaveResult r = kv::saveLines(path, lines);
    return r.ok && r.lost.isEmpty();
}

// Converts each UTF-16 literal in order, one output line per entry.
inline QStringList texts(std::span<const char16_t* const> source)
{
    QStringList out;
    for (const char16_t* s : source)
        out << QString::fromUtf16(s);
    return out;
}

} // namespace detail

/**
 * Writes the sample catalogue into vesk_data/ and the stand-in server's
 * files into standin/ under the working directory, which must hold
 * vesk_data/t_haikou2010.csv. Returns false, with the reason in @p error,
 * when something is missing or cannot be written.
 */
inline bool writeSampleCatalogue(QString* error = nullptr)
{
    using namespace detail;
    // Stores the reason only when the caller passed a string, and always returns false so each
    // check can return it directly.
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    TeHaikou engine;
    // An empty table means the distribution file was not loaded, and nothing can be computed
    // without it.
    if (engine.distributionLines().isEmpty())
        return fail(QString::fromLatin1(TeHaikou::kDistributionFile) + QStringLiteral(" is missing"));
    QHash<QString, Photometry> byCode;
    QStringList codes;
    // A code can span many table lines; the first field is the code. Only its first occurrence is
    // computed. codes keeps first-seen order for writing the IES files, and any code that fails to
    // build aborts the whole run.
    for (const QString& line : engine.distributionLines()) {
        const QString code = line.section(u',', 0, 0);
        if (!byCode.contains(code)) {
            Photometry ph;
            if (!photometry(engine, code, ph))
                return fail(QStringLiteral("distribution %1 does not build").arg(code));
            byCode.insert(code, ph);
            codes << code;
        }
    }

    // The pointers refer into the static kLamps array, so they stay valid. Field order is code,
    // LED, Japanese name, English name, -, column 5, lumens, kelvin, -, column 9, -, factor.
    QHash<QString, const Lamp*> lamps;
    QStringList lampLines;
    for (const Lamp& l : kLamps) {
        lamps.insert(QString::fromLatin1(l.code), &l);
        lampLines << QStringList { QString::fromLatin1(l.code), QStringLiteral("LED"), QString::fromUtf16(l.nameJp),
            QString::fromLatin1(l.nameEn), QStringLiteral("-"), number(l.column5), number(l.lumens),
            QString::fromLatin1(l.kelvin), QStringLiteral("-"), QString::number(l.column9), QStringLiteral("-"),
            number(l.factor) }
                         .join(u',');
    }

    // The product file's first line is the data version; one line per option follows.
    QStringList productLines { kDataVersion };
    for (const Product& p : kProducts) {
        const QString code = QString::fromLatin1(p.haikou);
        // value() returns an empty Photometry for an unknown code; its empty ies list is what the
        // next check tests.
        const Photometry& ph = byCode.value(code);
        if (ph.ies.isEmpty())
            return fail(QStringLiteral("%1: unknown distribution %2").arg(QString::fromLatin1(p.hinban), code));
        for (const Option& o : p.options) {
            if (!lamps.contains(QString::fromLatin1(o.lamp)))
                return fail(QStringLiteral("%1: unknown lamp %2")
                                .arg(QString::fromLatin1(p.hinban), QString::fromLatin1(o.lamp)));
            // Eighteen leading fields. Field 15 joins the product code, cut at its first '(', with
            // the lamp code: "KVB5102(FAD)" with LP05 gives "KVB5102_LP05".
            QStringList f { QString::fromLatin1(p.hinban), QString::fromUtf16(p.series), QStringLiteral("VESK"),
                QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QString::number(o.count),
                QString::fromLatin1(o.lamp), code, QString::number(p.kiguType), ph.symmetry, QString::fromLatin1(p.cd),
                QString::fromLatin1(p.lx), QString::fromLatin1(p.haikouName),
                QString::fromLatin1(p.hinban).section(u'(', 0, 0) + u'_' + QString::fromLatin1(o.lamp),
                QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-") };
            // Next come four half angles, eight zonal fluxes, the efficiency and "-", giving 32
            // fields before the six power fields.
            for (int32_t a : ph.half)
                f << QString::number(a);
            for (size_t i = 1; i <= 8; ++i)
                f << number(ph.zonal[i]);
            f << number(ph.efficiency) << QStringLiteral("-");
            // Power at 100, 200 and 242 V, and the currents; empty without power values.
            const double w = o.watts100;
            // For w = 86 the unformatted values are 86, 84.28 and 85.14, and the currents below
            // are 903, 464.4 and 395.6. With w = 0 all six fields are empty, so the line still has
            // 38 fields.
            for (double v : { w, w * 0.98, w * 0.99 })
                f << (w > 0 ? kv::formatFloat(QStringLiteral("0.#"), v) : QString());
            for (double v : { w * 10.5, w * 5.4, w * 4.6 })
                f << (w > 0 ? kv::formatFloat(QStringLiteral("0"), v) : QString());
            productLines << f.join(u',');
        }
    }

    // The version file holds two program version lines, the data version and "sample".
    QStringList version { QStringLiteral("VESK Radaredo Ver.3.21"), QStringLiteral("VESK kalvista Ver.6.11"),
        kDataVersion, QStringLiteral("sample") };
    // The && chain stops at the first failed save; files already saved stay on disk.
    bool ok = save(QStringLiteral("vesk_data/t_hinban2013S.csv"), productLines)
        && save(QStringLiteral("vesk_data/t_lamp2010.csv"), lampLines)
        && save(QStringLiteral("vesk_data/t_specData.csv"), texts(kSpecs))
        && save(QStringLiteral("vesk_data/vesk_youto_list.csv"), texts(kUsage))
        && save(QStringLiteral("vesk_data/veskcgr.lst"), texts(kTree))
        && save(QStringLiteral("standin/download/ver.txt"), version);
    // One IES file per distribution code, named code.IES, in first-seen order. Once ok is false,
    // the && skips the remaining saves. byCode holds every entry in codes.
    for (const QString& code : std::as_const(codes))
        ok = ok && save(QStringLiteral("standin/data/vesk_haikou/") + code + QStringLiteral(".IES"), byCode[code].ies);
    // The message does not say which file failed.
    return ok ? true : fail(QStringLiteral("a file could not be written"));
}

} // namespace kvsample
