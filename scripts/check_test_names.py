#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every ctest name is the same in every build, so that the
failures of two builds can be compared by name: no name holds the bytes or an
address of a test's parameter, and every parameterised test names its cases
(a name generator) instead of numbering them.

Lists the tests with `ctest -N` in the build folder.
Usage: check_test_names.py CTEST BUILD_FOLDER
"""
import re
import subprocess
import sys

TEST_LINE = re.compile(r"^\s*Test\s+#\d+: (.*)$")
# What a parameter without a name looks like once printed.
FAULTS = [
    (re.compile(r"\d+-byte object <"), "holds the bytes of its parameter"),
    (re.compile(r"<[0-9A-F]{2}(-[0-9A-F]{2})+"), "holds the bytes of its parameter"),
    (re.compile(r"0x[0-9a-fA-F]{6,}"), "holds an address"),
    (re.compile(r"#\s*GetParam\(\)"), "holds its printed parameter"),
    # "Suite.Test/3" (or "Suite.Test/3.ja_JP"): a case known by its number only.
    (re.compile(r"\.[A-Za-z0-9_]+/\d+(\.[A-Za-z_]+)?$"), "numbers its case instead of naming it"),
]


def faults(names):
    """(name, reason) for every name that is not the same in every build."""
    found = []
    for name in names:
        for pattern, reason in FAULTS:
            if pattern.search(name):
                found.append((name, reason))
                break
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    ctest, build = sys.argv[1], sys.argv[2]
    listing = subprocess.run([ctest, "-N", "--test-dir", build], check=True, capture_output=True, text=True).stdout
    names = [m.group(1) for m in map(TEST_LINE.match, listing.splitlines()) if m]
    if not names:
        print(f"no tests listed in {build}")
        return 1
    found = faults(names)
    for name, reason in found:
        print(f"{name}: {reason}")
    if found:
        print(f"{len(found)} test names are not the same in every build: give each parameterised test a name generator")
        return 1
    print("every test name is the same in every build")
    return 0


if __name__ == "__main__":
    sys.exit(main())
