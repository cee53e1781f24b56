#!/usr/bin/env python3
"""Writes the inner-function table of one build from runtime/innerfunc_rows.txt.

Checks first that the rows stand in order, that their names are exactly the
committed name list (so no row can move), and that the x86-64-only rows are
the block that the 32-bit build leaves out.

usage: gen_innerfunc.py ROWS NAMES EXPORTS BITS OUTPUT
"""
import shlex
import sys

ROWS_64 = 1055
ROWS_32 = 1039
ONLY64_FIRST, ONLY64_LAST = 612, 627


def fail(msg):
    sys.stderr.write("innerfunc rows: %s\n" % msg)
    sys.exit(1)


def read_rows(path):
    rows = []
    for lineno, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        f = shlex.split(line)
        if len(f) not in (4, 5):
            fail("%s:%d: expected 4 or 5 fields" % (path, lineno))
        num, name, only64, bind = f[:4]
        bind32 = f[4] if len(f) == 5 else bind
        if int(num) != len(rows):
            fail("%s:%d: row %s stands where row %d belongs" % (path, lineno, num, len(rows)))
        if only64 not in ("64", "-"):
            fail("%s:%d: third field must be 64 or -" % (path, lineno))
        rows.append((name, only64 == "64", bind, bind32))
    return rows


def read_stdcall(path):
    std = {}
    for line in open(path, encoding="utf-8"):
        f = line.split()
        if not f or f[0].startswith("#"):
            continue
        if len(f) >= 3 and f[1] == "stdcall":
            std[f[0]] = int(f[2])
    return std


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    rows_path, names_path, exports_path, bits, out_path = sys.argv[1:6]
    bits = int(bits)
    rows = read_rows(rows_path)
    names = [l.rstrip("\n") for l in open(names_path, encoding="utf-8")]
    if len(rows) != ROWS_64 or len(names) != ROWS_64:
        fail("%d rows and %d names, %d expected" % (len(rows), len(names), ROWS_64))
    for i, (row, name) in enumerate(zip(rows, names)):
        if row[0] != name:
            fail("row %d is %r, the list names %r" % (i, row[0], name))
        if row[1] != (ONLY64_FIRST <= i <= ONLY64_LAST):
            fail("row %d: wrong x86-64-only mark" % i)
    stdcall = read_stdcall(exports_path)

    built = [r for r in rows if bits == 64 or not r[1]]
    expected = ROWS_64 if bits == 64 else ROWS_32
    if len(built) != expected:
        fail("%d rows in the %d-bit build" % (len(built), bits))

    decls, entries, dll_rows = [], [], []
    prefix = "" if bits == 64 else "_"
    for i, (name, _, bind64, bind32) in enumerate(built):
        bind = bind64 if bits == 64 else bind32
        kind, _, arg = bind.partition(":")
        if kind == "none":
            entries.append("    {%s, NULL}," % c_string(name))
        elif kind == "lib":
            sym = arg or name
            sym, _, argbytes = sym.partition("@")
            if not argbytes and sym in stdcall:
                argbytes = str(stdcall[sym])
            asm = prefix + sym
            if bits == 32 and argbytes:
                asm += "@" + argbytes
            decls.append('extern "C" char zk_inner_sym_%d __asm__("%s");' % (i, asm))
            entries.append("    {%s, (void*)&zk_inner_sym_%d}," % (c_string(name), i))
        elif kind in ("crt", "kernel32"):
            dll = 0 if kind == "crt" else 1
            for export in (arg or name).split("|"):
                dll_rows.append("    {%d, %d, %s}," % (i, dll, c_string(export)))
            entries.append("    {%s, NULL}," % c_string(name))
        else:
            fail("row %d: unknown binding %r" % (i, bind))

    with open(out_path, "w", encoding="utf-8") as out:
        out.write("// Generated from runtime/innerfunc_rows.txt; do not edit.\n")
        out.write('#include "innerfunc.h"\n\n')
        out.write("\n".join(decls) + "\n\n")
        out.write("InnerFuncTable innerfunc_table = {{\n")
        out.write("\n".join(entries) + "\n")
        out.write("}, %d};\n\n" % len(built))
        out.write("const InnerFuncDllRow innerfunc_dll_rows[] = {\n")
        out.write("\n".join(dll_rows) + "\n")
        out.write("};\n")
        out.write("const int innerfunc_dll_row_count = %d;\n" % len(dll_rows))


if __name__ == "__main__":
    main()
