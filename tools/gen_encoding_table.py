#!/usr/bin/env python3
"""Writes tests/unit/codegen_encoding.inc: per encoder case of
codegen_encoding_test, its bytes and objdump's disassembly of them.

Usage: tools/gen_encoding_table.py [build dir]   (default build/x64)

Runs the test's dump case under wine (ZK_DUMP_ENCODINGS), places every case's
bytes back to back in one file, disassembles that file once with
x86_64-w64-mingw32-objdump and cuts the listing back into cases; a case of
several instructions is joined with "; ".
"""
import os
import re
import subprocess
import sys
import tempfile

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build", "x64"))
out_path = os.path.join(top, "tests", "unit", "codegen_encoding.inc")


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    with tempfile.TemporaryDirectory() as tmp:
        dump = os.path.join(tmp, "cases.txt")
        env = dict(os.environ, ZK_DUMP_ENCODINGS="Z:" + dump, WINEDEBUG="-all")
        subprocess.run(["wine", os.path.join(build, "bin", "codegen_encoding_test.exe"),
                        "--gtest_filter=EncodingTable.DumpForTheTableGenerator"],
                       cwd=os.path.join(build, "bin"), env=env, check=True,
                       stdout=subprocess.DEVNULL)
        cases = []
        for line in open(dump, encoding="utf-8"):
            intended, hexbytes = line.rstrip("\n").split("\t")
            cases.append((intended, bytes.fromhex(hexbytes)))
        blob = os.path.join(tmp, "cases.bin")
        starts = []
        with open(blob, "wb") as f:
            at = 0
            for _, b in cases:
                starts.append(at)
                f.write(b)
                at += len(b)
        listing = subprocess.run(["x86_64-w64-mingw32-objdump", "-D", "-b", "binary", "-mi386:x86-64",
                                  "-M", "intel", blob], check=True, capture_output=True, text=True).stdout
    insns = []  # (address, text)
    for line in listing.splitlines():
        m = re.match(r"^\s*([0-9a-f]+):\t[0-9a-f ]+\t(.*)$", line)
        if m:
            text = re.sub(r"\s+$", "", m.group(2))
            text = re.sub(r"^(\S+)\s+", lambda g: "%-6s " % g.group(1), text)
            insns.append((int(m.group(1), 16), text))
    rows = []
    k = 0
    for i, (intended, b) in enumerate(cases):
        start, end = starts[i], starts[i] + len(b)
        parts = []
        while k < len(insns) and insns[k][0] < end:
            if insns[k][0] >= start:
                parts.append(insns[k][1])
            k += 1
        rows.append((intended, b.hex(" "), "; ".join(parts)))
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("// Made by tools/gen_encoding_table.py: per encoder case, the bytes and\n")
        f.write("// x86_64-w64-mingw32-objdump -M intel's disassembly of them.\n")
        for intended, h, d in rows:
            f.write("{%s, %s, %s},\n" % (c_string(intended), c_string(h), c_string(d)))
    bad = [r for r in rows if r[0] != r[2]]
    print("%d cases, %d differ from their intended text" % (len(rows), len(bad)))
    for r in bad[:40]:
        print("  intended %r\n  objdump  %r  (%s)" % (r[0], r[2], r[1]))


if __name__ == "__main__":
    main()
