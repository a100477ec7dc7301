// SPDX-License-Identifier: GPL-3.0-or-later
// Cleaning the processor's vector state changes no value of the code that
// calls it, whatever instructions that code was compiled for.
#include "platform/core/cpuState.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// Code compiled for AVX keeps four values in one 256-bit register while it
// cleans the state, then uses them: the upper two must come through.
__attribute__((target("avx"), noinline)) void doubleAcrossTheClean(const double* in, double* out)
{
    __m256d v = _mm256_loadu_pd(in);
    kv::clearUpperVectorState();
    v = _mm256_add_pd(v, v);
    _mm256_storeu_pd(out, v);
}
#endif

TEST(VectorState, ValuesAnAvxCallerHoldsInItsRegistersSurviveTheClean)
{
#if !defined(__x86_64__) || !defined(__GNUC__)
    GTEST_SKIP() << "no AVX registers on this architecture";
#else
    if (!__builtin_cpu_supports("avx"))
        GTEST_SKIP() << "this processor has no AVX";
    const double in[4] = { 1.5, -2.25, 3.125, 1e300 };
    for (int round = 0; round < 3; ++round) {
        double out[4] = {};
        doubleAcrossTheClean(in, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], 2 * in[i]) << "lane " << i << ", round " << round;
    }
#endif
}

} // namespace
