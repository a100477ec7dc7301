#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts a program in the sample data folder:
#   bash scripts/run.sh                 kalvista2014, the calculation sheet
#   bash scripts/run.sh solvane2013     the selection program
# Further arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=kalvista2014
case "${1:-}" in
  kalvista2014|solvane2013) program=$1; shift ;;
esac
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target "$program"
cd "$root/data"
exec "$root/build/release/src/$program" "$@"
