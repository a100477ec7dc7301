// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's rows of point illuminances give the same bits whatever
// instructions the engine was built for: this build against the AVX2 one.
#include "row_cases.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(RowEvaluation, TheBuildForAvx2GivesTheSameBits)
{
#if !defined(KV_ROW_EVALUATION_AVX2)
    // The macro names the helper program built for AVX2; without it there is nothing to compare
    // against.
    GTEST_SKIP() << "the compiler cannot build the engine for AVX2 here";
#else
    // The helper would exit 77 on such a processor; skipping here states the reason directly.
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "this processor has no AVX2";
    QProcess tool;
    tool.start(QStringLiteral(KV_ROW_EVALUATION_AVX2), {});
    // The helper evaluates the whole table, so it gets up to 120 s.
    ASSERT_TRUE(tool.waitForFinished(120'000));
    ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);

    const std::vector<rowcases::Result> here = rowcases::evaluate();
    // There is one line per row, in evaluate's order, so rows pair by index; the name check
    // catches any drift in that order.
    ASSERT_EQ(size_t(lines.size()), here.size());
    int differing = 0;
    // At most five differing rows are reported, each at its first differing point only.
    for (size_t i = 0; i < here.size() && differing < 5; ++i) {
        const QStringList parts = lines[qsizetype(i)].split(u'\t');
        ASSERT_EQ(parts.size(), 2) << lines[qsizetype(i)].toStdString();
        ASSERT_EQ(parts[0].toStdString(), here[i].name);
        const QStringList values = parts[1].split(u' ');
        ASSERT_EQ(size_t(values.size()), here[i].values.size()) << here[i].name;
        for (size_t k = 0; k < here[i].values.size(); ++k) {
            // Comparing bit texts makes NaN match NaN and tells −0.0 from 0.0, which comparing
            // doubles would not.
            const std::string bits = rowcases::bits(here[i].values[k]);
            if (values[qsizetype(k)].toStdString() != bits) {
                ADD_FAILURE() << here[i].name << ", point " << k << ": " << here[i].values[k] << " (" << bits
                              << ") here, " << values[qsizetype(k)].toStdString() << " built for AVX2";
                ++differing;
                break;
            }
        }
    }
#endif
}

} // namespace
