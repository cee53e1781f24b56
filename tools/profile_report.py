#!/usr/bin/env python3
"""Names the functions of the compiler library in a profile taken by perf:
  perf record -F 10000 -o perf.data wine bench_speed.exe compile Z:/src.c 5
  perf script -i perf.data -F ip | tools/profile_report.py LIBRARY [TOP]
LIBRARY: the zkapi64.dll or zkapi32.dll that ran (its symbols, read with nm;
it must load at its own image base, as it does under wine). Prints the TOP
functions (default 40) by samples with their share of the samples that fell
in the library, and the share of all samples the library had."""
import bisect
import collections
import subprocess
import sys


def tool(library, name):
    prefix = "i686-w64-mingw32-" if library.endswith("32.dll") else "x86_64-w64-mingw32-"
    return prefix + name


def symbols(library):
    out = subprocess.run([tool(library, "nm"), "-C", "-n", library], capture_output=True, text=True,
                         check=True).stdout
    rows = []
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[1] in "tT":
            rows.append((int(parts[0], 16), parts[2].split("(")[0]))
    return rows


def image_range(library):
    out = subprocess.run([tool(library, "objdump"), "-p", library], capture_output=True, text=True,
                         check=True).stdout
    base = size = 0
    for line in out.splitlines():
        words = line.split()
        if len(words) == 2 and words[0] == "ImageBase":
            base = int(words[1], 16)
        if len(words) == 2 and words[0] == "SizeOfImage":
            size = int(words[1], 16)
    return base, size


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    library = sys.argv[1]
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    rows = symbols(library)
    starts = [r[0] for r in rows]
    base, size = image_range(library)
    per = collections.Counter()
    inside = total = 0
    for line in sys.stdin:
        word = line.strip()
        if not word:
            continue
        total += 1
        ip = int(word, 16)
        if not base <= ip < base + size:
            continue
        inside += 1
        i = bisect.bisect_right(starts, ip) - 1
        per[rows[i][1] if i >= 0 else "?"] += 1
    print(f"samples {total}, in the library {inside} ({100.0 * inside / max(total, 1):.1f}%)")
    for name, n in per.most_common(top):
        print(f"{n:8d} {100.0 * n / max(inside, 1):5.1f}%  {name}")
    return 0


sys.exit(main())
