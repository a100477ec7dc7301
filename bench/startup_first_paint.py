#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up to first paint: kalvista2014 against an empty Qt window.

Starts both programs as processes, in turn (program, yardstick, program, ...),
each with KV_EXIT_AT_FIRST_PAINT set so that it ends right after its first
window has painted, and times each process from its start to its exit. The
programs run in the sample data folder, as scripts/run.sh starts them.
Prints the median of each and the median of the pairwise ratios.

Usage: bench/startup_first_paint.py [--build build/test] [--rounds 30] [--program kalvista2014]
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_once(command, env):
    start = time.perf_counter()
    done = subprocess.run(command, cwd=os.path.join(ROOT, "data"), env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{command[0]} ended with {done.returncode}")
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "test"), help="the build folder")
    parser.add_argument("--rounds", type=int, default=30, help="pairs of runs")
    parser.add_argument("--program", default="kalvista2014", choices=["kalvista2014", "solvane2013"])
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    program = [os.path.join(build, "src", args.program)]
    empty = [os.path.join(build, "bench", "empty_window")]
    for command in (program, empty):
        if not os.access(command[0], os.X_OK):
            sys.exit(f"{command[0]} is not built")
    env = dict(os.environ, KV_EXIT_AT_FIRST_PAINT="1")
    env.setdefault("QT_QPA_PLATFORM", "offscreen")

    # One unmeasured round brings both into the file cache.
    run_once(program, env)
    run_once(empty, env)
    a, b, ratios = [], [], []
    for _ in range(args.rounds):
        ta = run_once(program, env)
        tb = run_once(empty, env)
        a.append(ta)
        b.append(tb)
        ratios.append(ta / tb)
    print(f"{args.program:14s} first paint: median {statistics.median(a) * 1000:7.1f} ms "
          f"(min {min(a) * 1000:.1f}, max {max(a) * 1000:.1f})")
    print(f"{'empty window':14s} first paint: median {statistics.median(b) * 1000:7.1f} ms "
          f"(min {min(b) * 1000:.1f}, max {max(b) * 1000:.1f})")
    print(f"ratio (median of {args.rounds} pairs): {statistics.median(ratios):.2f}x")
    try:
        print(f"load average: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    except OSError:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
