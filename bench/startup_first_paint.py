#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up to first paint: kalvista2014 against an empty Qt window.

Starts both programs as processes, in turn (program, yardstick, program, ...),
each with KV_EXIT_AT_FIRST_PAINT set so that it ends right after its first
window has painted, and times each process from its start to its exit. The
programs run in the sample data folder, as scripts/run.sh starts them.
Prints the median wall time and processor time of each and the median of the
pairwise ratios (the processor time is steadier on a loaded machine).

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
    """Wall seconds from start to exit, and the process's CPU seconds (user + system)."""
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=os.path.join(ROOT, "data"), env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{command[0]} ended with {child.returncode}")
    return elapsed, usage.ru_utime + usage.ru_stime


def summary(name, values):
    return (f"{name:14s} median {statistics.median(values) * 1000:7.1f} ms "
            f"(min {min(values) * 1000:.1f}, max {max(values) * 1000:.1f})")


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
    wall_a, wall_b, cpu_a, cpu_b, wall_ratios, cpu_ratios = [], [], [], [], [], []
    for _ in range(args.rounds):
        wa, ca = run_once(program, env)
        wb, cb = run_once(empty, env)
        wall_a.append(wa)
        wall_b.append(wb)
        cpu_a.append(ca)
        cpu_b.append(cb)
        wall_ratios.append(wa / wb)
        cpu_ratios.append(ca / cb)
    print("wall time from start to first paint")
    print(summary(args.program, wall_a))
    print(summary("empty window", wall_b))
    print(f"ratio (median of {args.rounds} pairs): {statistics.median(wall_ratios):.2f}x")
    print("processor time (user + system) to first paint")
    print(summary(args.program, cpu_a))
    print(summary("empty window", cpu_b))
    print(f"ratio (median of {args.rounds} pairs): {statistics.median(cpu_ratios):.2f}x")
    try:
        print(f"load average: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    except OSError:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
