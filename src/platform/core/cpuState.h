// SPDX-License-Identifier: GPL-3.0-or-later
// The processor's vector state left behind by library code.
#pragma once

namespace kv {

/**
 * Marks the upper halves of the AVX registers clean. Qt's string hashing and
 * its AVX2 image fills leave them in use; every maths-library call made
 * from plain SSE code afterwards then pays a state transition that makes it
 * many times slower (atan, exp, log, pow alike). Called where events enter
 * the program and after the drawing context's painter calls; a no-op on
 * processors without AVX and on other architectures.
 *
 * An ordinary call, never inlined: the caller keeps no vector value in a
 * register across it, whatever instructions it was compiled for, so no
 * value the calling code uses changes.
 */
void clearUpperVectorState();

} // namespace kv
