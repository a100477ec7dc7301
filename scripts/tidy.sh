#!/usr/bin/env bash
# Runs clang-tidy (as .clang-tidy says) over the programs' sources in src/,
# with the compile commands of a configured build (build/test unless given):
#   scripts/tidy.sh [build-dir] [file...]
# Any finding fails it. Without files every .cpp under src/ is checked.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
shift || true
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: $build/compile_commands.json is missing; configure the build first" >&2
  exit 1
fi
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
if [ -z "$runner" ]; then
  echo "tidy: run-clang-tidy is not installed" >&2
  exit 1
fi
if [ $# -gt 0 ]; then
  files=()
  for f in "$@"; do files+=("$(realpath "$f")"); done
else
  files=("$root/src/.*\.cpp\$")
  # A build configured elsewhere would match nothing and check nothing.
  if ! grep -q "\"file\": \"$root/src/.*\.cpp\"" "$build/compile_commands.json"; then
    echo "tidy: $build/compile_commands.json lists no source of $root/src" >&2
    exit 1
  fi
fi
# The build compiles with g++; its warning options unknown to clang are not findings.
"$runner" -p "$build" -j "${KV_TIDY_JOBS:-$(nproc)}" -quiet \
  -extra-arg=-Wno-unknown-warning-option "${files[@]}"
echo "tidy: no findings"
