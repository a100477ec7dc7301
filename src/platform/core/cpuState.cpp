// SPDX-License-Identifier: GPL-3.0-or-later
// The processor's vector state left behind by library code.
#include "platform/core/cpuState.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace kv {

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// Compiled for AVX on its own: the test for AVX before it runs on any processor.
__attribute__((target("avx"), noinline)) void zeroUpperHalves()
{
    _mm256_zeroupper();
}

const bool hasAvx = __builtin_cpu_supports("avx");

} // namespace
#endif

void clearUpperVectorState()
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasAvx)
        zeroUpperHalves();
#endif
}

} // namespace kv
