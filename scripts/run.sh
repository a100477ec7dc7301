#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts kalvista2014 in the sample data folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target kalvista2014
cd "$root/data"
exec "$root/build/release/src/kalvista2014" "$@"
