#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the sample distribution table data/vesk_data/t_haikou2010.csv: made-up
# intensity curves in cd per 1000 lm, CP932 text with CR LF line ends.
import math
import os

def cos_pow(i0, n):
    return lambda g: i0 * max(math.cos(math.radians(g)), 0.0) ** n if g <= 90 else 0.0

def flux_norm(lor, n):
    # Peak of I0 cos^n with lor x 1000 lm below the horizon.
    return lor * 1000 * (n + 1) / (2 * math.pi)

def batwing_c0(g):
    if g > 90:
        return 0.0
    s = math.sin(math.radians(g))
    return 150 * math.cos(math.radians(g)) * (0.5 + 3.0 * s * s)

def batwing_c90(g):
    return 260 * math.cos(math.radians(g)) if g <= 90 else 0.0

def wash_c0(g):
    # Toward the wall: the peak leans out to about 35 degrees.
    if g > 90:
        return 0.0
    return 240 * math.cos(math.radians(g)) ** 1.5 * (0.6 + 1.8 * math.sin(math.radians(g)))

def wash_c90(g):
    return 300 * math.cos(math.radians(g)) ** 2 if g <= 90 else 0.0

def wash_c180(g):
    return 300 * math.cos(math.radians(g)) ** 4 if g <= 90 else 0.0

def pendant(g):
    if g <= 90:
        return 190 * math.cos(math.radians(g))
    return 70 * abs(math.cos(math.radians(g)))

def base_c0(g):
    if g <= 90:
        return 250 * math.cos(math.radians(g)) ** 1.1
    return 25 * abs(math.cos(math.radians(g)))

def base_c90(g):
    if g <= 90:
        return 280 * math.cos(math.radians(g)) ** 1.4
    return 25 * abs(math.cos(math.radians(g)))

# (code, description, planes: [(C, curve)], ranges: [(first, last, step)])
DOWN = [(0, 90, 5)]
FULL = [(0, 95, 5), (100, 180, 10)]
CODES = [
    ("DLN10", "ダウンライト狭角", [(0, cos_pow(flux_norm(0.85, 20), 20))], DOWN),
    ("DLW60", "ダウンライト広角", [(0, cos_pow(flux_norm(0.8, 2), 2))], DOWN),
    ("SPT08", "スポットライト", [(0, cos_pow(flux_norm(0.9, 60), 60))], DOWN),
    ("PNL01", "拡散パネル", [(0, cos_pow(flux_norm(0.75, 1), 1))], DOWN),
    ("BAT02", "バットウイング", [(0, batwing_c0), (90, batwing_c90)], DOWN),
    ("WW003", "ウォールウォッシャー", [(0, wash_c0), (90, wash_c90), (180, wash_c180)], DOWN),
    ("PEN01", "ペンダント上方光", [(0, pendant)], FULL),
    ("BSE02", "ベースライト", [(0, base_c0), (90, base_c90)], FULL),
]

def fmt(v):
    text = "%.1f" % v
    return text[:-2] if text.endswith(".0") else text

lines = []
for code, desc, planes, ranges in CODES:
    for c, curve in planes:
        for first, last, step in ranges:
            values = [fmt(curve(g)) for g in range(first, last + 1, step)]
            values += ["0"] * (20 - len(values))
            lines.append(",".join([code, desc, str(len(planes)), str(c), str(first), str(last), str(step)] + values))

out = os.path.join(os.path.dirname(__file__), "..", "data", "vesk_data", "t_haikou2010.csv")
with open(out, "wb") as f:
    f.write("".join(line + "\r\n" for line in lines).encode("cp932"))
