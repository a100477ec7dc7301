#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The catalogue load of other commits next to this tree's, in one run:
#   bench/catalogue_side_by_side.sh BUILD_DIR COMMIT...
# builds bench_catalogue of each COMMIT from `git archive` under
# build/side-COMMIT (the tree itself is left alone), then runs the builds
# in turns, ROUNDS (4) times five repetitions each, and prints for each the
# least load time, the least read-and-decode time and their ratio (ms).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
here=$1
shift
declare -A bins=([this]="$here/bench/bench_catalogue")
order=()
for commit in "$@"; do
  dir="$root/build/side-$commit"
  if [ ! -x "$dir/build/test/bench/bench_catalogue" ]; then
    mkdir -p "$dir"
    git -C "$root" archive "$commit" | tar -x -C "$dir"
    cmake -S "$dir" -B "$dir/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_WARNINGS_AS_ERRORS=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
    cmake --build "$dir/build/test" -j "${KV_BENCH_JOBS:-4}" --target bench_catalogue >/dev/null
  fi
  bins[$commit]="$dir/build/test/bench/bench_catalogue"
  order+=("$commit")
done
order+=(this)
for _ in $(seq 1 "${ROUNDS:-4}"); do
  for name in "${order[@]}"; do
    "${bins[$name]}" --benchmark_filter='BM_LoadCatalogue$|BM_ReadAndDecode' --benchmark_repetitions=5 \
      --benchmark_enable_random_interleaving=true --benchmark_format=csv 2>/dev/null |
      awk -F, -v n="$name" '$1 !~ /_(mean|median|stddev|cv)"$/ && $1 != "name" { gsub(/"/, "", $1); print n, $1, $3 }'
  done
done | awk '
  { k = $1 " " $2; if (!(k in least) || $3 < least[k]) least[k] = $3; seen[$1] = 1 }
  END {
    printf "%-12s %10s %12s %7s\n", "build", "load", "read+decode", "ratio"
    for (n in seen)
      printf "%-12s %10.1f %12.1f %7.2f\n", n, least[n " BM_LoadCatalogue"], least[n " BM_ReadAndDecodeCatalogueFiles"],
        least[n " BM_LoadCatalogue"] / least[n " BM_ReadAndDecodeCatalogueFiles"]
  }'
