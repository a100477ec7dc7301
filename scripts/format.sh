#!/usr/bin/env bash
# Formats the project's C++ sources with clang-format, or checks them (--check).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# The tracked sources; a failing git stops here instead of checking nothing.
listing=$(git ls-files '*.cpp' '*.h')
mapfile -t files <<<"$listing"
if [ -z "$listing" ]; then
  echo "format: git lists no C++ sources" >&2
  exit 1
fi
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run -Werror "${files[@]}"
  echo "format: ${#files[@]} files as .clang-format wants them"
else
  clang-format -i "${files[@]}"
fi
