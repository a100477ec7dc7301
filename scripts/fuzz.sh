#!/usr/bin/env bash
# Fuzzes every reader of outside data with libFuzzer (clang, AddressSanitizer
# and UndefinedBehaviorSanitizer), seeded from the project's own fixtures.
#
#   scripts/fuzz.sh [seconds]         fuzz each target that long (default 60)
#   scripts/fuzz.sh --replay          run every kept input and seed once (the test command does)
#   scripts/fuzz.sh [options] TARGET…  only the named targets (e.g. ies document)
#
# An input that makes a target fail is written into fuzz/corpus/<target>/ and
# stays there (commit it with the fix): the replay runs it on every test run.
# Large inputs that hold a reader's memory in proportion to its input live in
# fuzz/memory/<target>/: replayed like the others, but no seed of the fuzzing,
# whose inputs would otherwise grow to their size and run a hundred times
# slower.
# Inputs that only add coverage go to build/fuzz-work/<target>/ and are not kept.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
work="$root/build/fuzz-work"
corpus="$root/fuzz/corpus"
memory="$root/fuzz/memory"

seconds=60
replay=0
targets=()
for arg in "$@"; do
  case "$arg" in
    --replay) replay=1 ;;
    ''|*[!0-9]*) targets+=("$arg") ;;
    *) seconds=$arg ;;
  esac
done

all=(commaText numbers ies haikouTable catalogueProducts catalogueLamps catalogueSpecs catalogueUsage
  catalogueTree document oldSheet listFile)
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

# The fixtures each target starts from.
seeds() {
  local d="$root/data/vesk_data"
  case "$1" in
    commaText) echo "$root/tests/sheet/fixtures" "$root/tests/sheet/golden" "$d" ;;
    numbers) echo "$root/fuzz/seeds/numbers" ;;
    ies) echo "$root/tests/core/fixtures/ies" "$root/tests/core/golden" "$root/data/standin/data/vesk_haikou" ;;
    haikouTable) echo "$d/t_haikou2010.csv" ;;
    catalogueProducts) echo "$d/t_hinban2013S.csv" ;;
    catalogueLamps) echo "$d/t_lamp2010.csv" ;;
    catalogueSpecs) echo "$d/t_specData.csv" ;;
    catalogueUsage) echo "$d/vesk_youto_list.csv" ;;
    catalogueTree) echo "$d/veskcgr.lst" ;;
    document) echo "$root/tests/sheet/golden/document_all_rows.kvsd" ;;
    oldSheet) echo "$root/tests/sheet/fixtures/oldSheet_rows.csv" ;;
    listFile) echo "$root/fuzz/seeds/listFile" "$root/tests/sheet/golden/document_all_rows.kvsd" ;;
  esac
}

jobs=${KV_FUZZ_JOBS:-4}
# KV_FUZZ_NO_BUILD=1 runs the targets as built (two runs side by side share one build).
[ "${KV_FUZZ_NO_BUILD:-0}" = 1 ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKV_BUILD_FUZZ=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF >/dev/null
[ "${KV_FUZZ_NO_BUILD:-0}" = 1 ] || cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

# A small quarantine, so that the memory a reader holds is what the limit
# below sees rather than what the sanitizer keeps of freed blocks.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:allocator_may_return_null=0:quarantine_size_mb=16
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A single input gets 10 s and 256 MB: a reader that loops, or one whose
# memory is out of proportion to its input (a 1 MB input that needs more than
# 256 MB), fails instead of stalling the run.
limits=(-timeout=10 -rss_limit_mb=256 -malloc_limit_mb=256)
# Inputs that only ran slowly on a busy machine are not kept (the timeout above catches the slow ones).
slow=(-report_slow_units=100000)

status=0
passed=0
failed=0
for t in "${targets[@]}"; do
  exe="$build/fuzz/fuzz_$t"
  mkdir -p "$corpus/$t"
  # shellcheck disable=SC2207
  seed=($(seeds "$t"))
  if [ $replay -eq 1 ]; then
    # Each kept input and each seed file once.
    inputs=()
    for s in "$corpus/$t" "$memory/$t" "${seed[@]}"; do
      if [ -d "$s" ]; then
        while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$s" -type f ! -name '.*' -print0)
      elif [ -f "$s" ]; then
        inputs+=("$s")
      fi
    done
    if [ ${#inputs[@]} -eq 0 ]; then
      echo "fuzz replay $t: no inputs"
      continue
    fi
    if "$exe" "${limits[@]}" "${inputs[@]}" >"$build/replay_$t.log" 2>&1; then
      echo "fuzz replay $t: ${#inputs[@]} inputs passed"
      passed=$((passed + 1))
    else
      echo "fuzz replay $t: FAILED (log follows)"
      tail -n 60 "$build/replay_$t.log"
      failed=$((failed + 1))
      status=1
    fi
    continue
  fi
  # libFuzzer takes folders only: the seed files join the working corpus.
  mkdir -p "$work/$t"
  for s in "${seed[@]}"; do
    if [ -d "$s" ]; then
      find "$s" -maxdepth 1 -type f ! -name '.*' -exec cp -n {} "$work/$t/" \;
    elif [ -f "$s" ]; then
      cp -n "$s" "$work/$t/"
    fi
  done
  echo "fuzz $t: ${seconds}s"
  failures() { find "$corpus/$t" -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l; }
  before=$(failures)
  # One child process at a time that is restarted after a failure, so the run
  # lasts its full time and keeps every failing input it meets.
  "$exe" "${limits[@]}" "${slow[@]}" -max_total_time="$seconds" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -artifact_prefix="$corpus/$t/" "$work/$t" "$corpus/$t" >"$work/$t.log" 2>&1 || true
  found=$(( $(failures) - before ))
  execs=$(grep -oE '^#[0-9]+' "$work/$t.log" | tail -n 1 | tr -d '#')
  echo "  $t: ${execs:-0} executions, $found failing inputs kept (log: $work/$t.log)"
  if [ "$found" -gt 0 ]; then
    # What failed, once per kind and place.
    grep -E "ERROR: |runtime error|^ +#[0-9]+ 0x[0-9a-f]+ in (kv::|[A-Za-z_]+::|LLVMFuzzer)" "$work/$t.log" \
      | sed -E 's/==[0-9]+==//; s/0x[0-9a-f]+//g' | sort | uniq -c | sort -rn | head -n 20 || true
    status=1
  fi
done
[ $replay -eq 1 ] && echo "fuzz: $passed passed, $failed failed"
exit $status
