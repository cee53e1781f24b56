#!/usr/bin/env python3
"""Differential test against gcc on random C programs made by csmith.

Each seed's program is compiled by this system (program_runner, which compiles
and runs the image in one process) and by x86_64-w64-mingw32-gcc -O0; both
run under wine and the printed checksums must agree. A program whose gcc build
does not finish in time (or does not build) is skipped and not counted. A
program that this system refuses only for comparing pointers to types that
differ in signedness (gcc warns; here it stays an error) is counted apart as
refused.

  csmith_diff.py --ci                 the fixed seeds of tools/csmith_seeds.txt
  csmith_diff.py --start 1 --count 500 --jobs 6 --keep /tmp/csmith-out
  csmith_diff.py --seeds 17,23,99
  csmith_diff.py --x86 --start 1 --count 300   the 32-bit build against i686-w64-mingw32-gcc
  csmith_diff.py --cpp --start 1 --count 300   C++ programs (csmith --lang-cpp) against
                                      x86_64-w64-mingw32-g++ -O0 -fpermissive -static
  csmith_diff.py --cpp --ci           the fixed C++ seeds of tools/csmith_seeds_cpp.txt
  csmith_diff.py --float --ci         floating point (csmith --float): the seeds of tools/csmith_seeds_float.txt

Exit status 0 when every counted program agrees, 1 when one does not, 77
when csmith, its headers or gcc are missing (a CI run then counts as skipped).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEED_FILE = os.path.join(TOP, "tools", "csmith_seeds.txt")
SEED_FILE_CPP = os.path.join(TOP, "tools", "csmith_seeds_cpp.txt")
SEED_FILE_FLOAT = os.path.join(TOP, "tools", "csmith_seeds_float.txt")
CSMITH_INCLUDE = "/usr/include/csmith"
GCC = "x86_64-w64-mingw32-gcc"
GCC32 = "i686-w64-mingw32-gcc"
GXX = "x86_64-w64-mingw32-g++"
GXX32 = "i686-w64-mingw32-g++"
# g++ accepts what csmith's C++ writes only with -fpermissive; -static because Wine finds no libstdc++ DLL.
GXX_OPTIONS = ["-fpermissive", "-static"]
# 32-bit gcc evaluates floating point on the x87 with excess precision; this
# system rounds every operation to its type, as gcc does with SSE.
X86_FLOAT = ["-msse2", "-mfpmath=sse"]
SKIP_STATUS = 77
CHECKSUM = re.compile(r"^checksum = ([0-9A-Fa-f]+)\s*$", re.M)
CRC_BYTES = re.compile(r"transparent_crc_bytes\s*\(\s*&")
MESSAGE = re.compile(r"\((\d+)\)\s*:\s*(error|warning) (C\d+)")
# Keeps the programs small and quick: the size and depth csmith gives by
# default make programs of thousands of lines that run for seconds.
CSMITH_OPTIONS = ["--max-funcs", "6", "--max-block-depth", "4", "--max-expr-complexity", "8",
                  "--no-packed-struct"]


# A comparison of pointers whose pointees differ only in signedness (int * with
# unsigned int *): gcc warns, this system keeps it an error. Such a program is
# refused as designed and counted apart.
COMPARE_MESSAGE = re.compile(r"error C2440: '(==|!=|<|>|<=|>=)': cannot convert from '([^']*)' to '([^']*)'")
TYPE_WORDS_IGNORED = {"static", "const", "volatile", "unsigned", "signed"}


def pointee_words(text):
    """The base type words and the star count of a message's type text, without the name."""
    stars = text.count("*")
    words = text.replace("*", " ").split()[:-1]
    return [w for w in words if w not in TYPE_WORDS_IGNORED], stars


def distinct_pointer_compare(line):
    m = COMPARE_MESSAGE.search(line)
    if not m:
        return False
    (a, sa), (b, sb) = pointee_words(m.group(2)), pointee_words(m.group(3))
    return sa > 0 and sb > 0 and (a == b or (not a and b == ["int"]) or (not b and a == ["int"]))


def header_dir(work):
    """csmith's run-time headers as they stand, copied once into the work folder."""
    d = os.path.join(work, "include")
    if os.path.isdir(d):
        return d
    os.makedirs(d)
    for f in os.listdir(CSMITH_INCLUDE):
        src = os.path.join(CSMITH_INCLUDE, f)
        if os.path.isfile(src):
            shutil.copy(src, d)
    return d


def run(cmd, timeout, cwd=None):
    """(status, stdout, stderr); status None on timeout."""
    try:
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
    except subprocess.TimeoutExpired:
        return None, "", ""


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def one_seed(seed, args, headers):
    """The outcome of one seed: (seed, class, detail)."""
    d = os.path.join(args.work, "s%d" % seed)
    os.makedirs(d, exist_ok=True)
    src = os.path.join(d, "p%d.%s" % (seed, "cpp" if args.cpp else "c"))
    status, out, err = run(["csmith", "--seed", str(seed)] + args.csmith_options, 60, cwd=d)
    if status != 0:
        return seed, "skip", "csmith failed"
    # The checksum of a float (csmith --float) passes a float * to a char *
    # parameter: gcc warns, this system refuses the conversion; the cast is written.
    out = CRC_BYTES.sub("transparent_crc_bytes((char *)&", out)
    # The headers are found beside the source by both compilers.
    open(src, "w", encoding="latin-1").write(out)
    for f in os.listdir(headers):
        dst = os.path.join(d, f)
        if not os.path.exists(dst):
            os.symlink(os.path.join(headers, f), dst)
    gexe = os.path.join(d, "gcc.exe")
    status, _, err = run([args.gcc, "-O0", "-w"] + (GXX_OPTIONS if args.cpp else []) + (X86_FLOAT if args.x86 else []) +
                         ["-I", d, src, "-o", gexe], 120)
    if status != 0:
        return seed, "skip", "gcc build failed"
    status, gout, _ = run(["wine", gexe], args.timeout)
    if status is None:
        return seed, "skip", "gcc run timed out"
    m = CHECKSUM.search(gout)
    if status != 0 or not m:
        return seed, "skip", "gcc run gave no checksum"
    want = m.group(1).upper()
    status, zout, zerr = run(["wine", args.runner, windows_path(src)], args.timeout * 3, cwd=args.runner_dir)
    if status is not None and not CHECKSUM.search(zout) and not MESSAGE.search(zout + zerr):
        # A Wine process that did not start prints nothing of the program: it runs once more
        # (a program that fails fails the same way again).
        status, zout, zerr = run(["wine", args.runner, windows_path(src)], args.timeout * 3, cwd=args.runner_dir)
    if status is None:
        return seed, "zk-timeout", "no result in %ds" % (args.timeout * 3)
    errors = [x for x in MESSAGE.findall(zout + zerr) if x[1] == "error"]
    if status == 2 and errors:
        lines = [l for l in (zout + zerr).splitlines() if MESSAGE.search(l) and "error" in l]
        if all(distinct_pointer_compare(l) for l in lines):
            return seed, "refused", lines[0].strip()[:300]
        line = next(l for l in lines if not distinct_pointer_compare(l))
        return seed, "zk-compile-" + MESSAGE.search(line).group(3), line.strip()[:300]
    m = CHECKSUM.search(zout)
    if not m:
        tail = (zout + zerr).strip().splitlines()
        return seed, "zk-no-checksum", "exit %s: %s" % (status, tail[-1][:200] if tail else "")
    got = m.group(1).upper()
    if got != want:
        return seed, "zk-wrong-checksum", "gcc %s, zk %s" % (want, got)
    if not args.keep:
        shutil.rmtree(d, ignore_errors=True)
    return seed, "pass", want


def parse_seeds(args):
    if args.ci:
        seeds = []
        name = SEED_FILE_CPP if args.cpp else SEED_FILE_FLOAT if args.float else SEED_FILE
        for line in open(name, encoding="utf-8"):
            line = line.split("#")[0].strip()
            if line:
                seeds.append(int(line))
        return seeds
    if args.seeds:
        return [int(s) for s in args.seeds.split(",") if s]
    return list(range(args.start, args.start + args.count))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--ci", action="store_true", help="the fixed seeds of tools/csmith_seeds.txt")
    ap.add_argument("--seeds", help="comma-separated seeds")
    ap.add_argument("--start", type=int, default=1)
    ap.add_argument("--count", type=int, default=100)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=int, default=10, help="seconds for gcc's run (this system's: 3 times)")
    ap.add_argument("--runner", help="program_runner.exe (default: that of build/x64, or build/x86 with --x86)")
    ap.add_argument("--x86", action="store_true", help="the 32-bit build, against i686-w64-mingw32-gcc")
    ap.add_argument("--cpp", action="store_true", help="C++ programs (csmith --lang-cpp), against g++")
    ap.add_argument("--float", action="store_true",
                    help="programs with floating point (csmith --float); with --ci the seeds of csmith_seeds_float.txt")
    ap.add_argument("--work", help="work directory (default: a new temporary one)")
    ap.add_argument("--keep", action="store_true", help="keep the files of agreeing programs too")
    ap.add_argument("--csmith-default", action="store_true", help="csmith's own size and depth limits")
    ap.add_argument("--extra", default="", help="more csmith options, space separated (--extra=--float)")
    args = ap.parse_args()
    args.gcc = (GXX32 if args.x86 else GXX) if args.cpp else (GCC32 if args.x86 else GCC)
    if not args.runner:
        args.runner = os.path.join(TOP, "build", "x86" if args.x86 else "x64", "bin", "program_runner.exe")
    for tool in ("csmith", args.gcc, "wine"):
        if not shutil.which(tool):
            print("csmith_diff: %s is not installed" % tool)
            return SKIP_STATUS
    if not os.path.isfile(os.path.join(CSMITH_INCLUDE, "csmith.h")):
        print("csmith_diff: %s/csmith.h is missing (libcsmith-dev)" % CSMITH_INCLUDE)
        return SKIP_STATUS
    if not os.path.isfile(args.runner):
        print("csmith_diff: no runner %s" % args.runner)
        return 1
    args.runner = os.path.abspath(args.runner)
    args.runner_dir = os.path.dirname(args.runner)
    args.csmith_options = (([] if args.csmith_default else CSMITH_OPTIONS) + (["--lang-cpp"] if args.cpp else []) +
                           (["--float"] if args.float else []) +
                           args.extra.split())
    own_work = not args.work
    args.work = os.path.abspath(args.work or tempfile.mkdtemp(prefix="csmith_diff."))
    os.makedirs(args.work, exist_ok=True)
    headers = header_dir(args.work)
    seeds = parse_seeds(args)
    counts, failures = {}, []
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for seed, kind, detail in pool.map(lambda s: one_seed(s, args, headers), seeds):
            counts[kind] = counts.get(kind, 0) + 1
            if kind not in ("pass", "skip", "refused"):
                failures.append((seed, kind, detail))
                print("seed %d: %s: %s" % (seed, kind, detail), flush=True)
    counted = sum(v for k, v in counts.items() if k not in ("skip", "refused"))
    print("%d programs, %d counted, %d agree, %d skipped, %d refused for comparing pointers to distinct types" %
          (len(seeds), counted, counts.get("pass", 0), counts.get("skip", 0), counts.get("refused", 0)))
    for kind in sorted(counts):
        if kind not in ("pass", "skip", "refused"):
            print("  %-28s %d" % (kind, counts[kind]))
    if failures or args.keep:
        print("files in %s" % args.work)
    elif own_work:
        shutil.rmtree(args.work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
