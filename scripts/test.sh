#!/usr/bin/env bash
# Installs what is missing, checks that the sources are formatted as
# .clang-format says, builds and runs every test, checks src/ with clang-tidy
# as .clang-tidy says, then runs the suite again
# built with AddressSanitizer and UndefinedBehaviorSanitizer, and replays the
# fuzz corpora once. A test that runs longer than 120 s, or a whole test
# program run at once (its shuffled run) longer than 600 s, is stopped and
# named as failed: tests/CMakeLists.txt sets both limits.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/format.sh" --check
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_WARNINGS_AS_ERRORS=ON
cmake --build "$root/build/test" -j "$jobs"
ctest --test-dir "$root/build/test" -j "$jobs" --timeout 120 --output-on-failure
KV_TIDY_JOBS="$jobs" "$root/scripts/tidy.sh" "$root/build/test"
cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_WARNINGS_AS_ERRORS=ON -DKV_SANITIZE=ON -DKV_BUILD_BENCH=OFF
cmake --build "$root/build/asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/asan" -j "$jobs" --timeout 120 --output-on-failure
KV_FUZZ_JOBS="$jobs" "$root/scripts/fuzz.sh" --replay
