#!/usr/bin/env python3
"""Writes zka.h, the built-in header, from tools/zka_decls.h.

Checks that every row of the inner-function table of each build is declared
exactly once (the x86-64-only rows inside #if defined(_WIN64)), that nothing
else is declared as a function, and that the rows the 32-bit build calls by
stdcall take as many argument bytes as their decorated symbols say. Those
rows get __zk_std, which is _stdcall in the 32-bit build.

usage: gen_zka.py ROWS EXPORTS DECLS OUTPUT
OUTPUT is rewritten only when its text changes; then the saved compiler
states beside it (zka.exp, zka.e32), made from the old text, are removed.
"""
import os
import re
import shlex
import sys


# Argument bytes of a parameter in the 32-bit build, by its type words.
WORDS_32 = {
    "char": 4, "short": 4, "int": 4, "long": 4, "float": 4, "unsigned": 4, "signed": 4,
    "_int8": 4, "_int16": 4, "_int32": 4, "_uint8": 4, "_uint16": 4, "_uint32": 4,
    "size_t": 4, "intptr_t": 4, "uintptr_t": 4, "wchar_t": 4, "wint_t": 4, "errno_t": 4,
    "in_addr": 4,
    "_int64": 8, "_uint64": 8, "double": 8, "time_t": 8, "intmax_t": 8, "uintmax_t": 8,
}
QUALIFIERS = {"const", "volatile", "struct", "union", "enum", "register"}

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def fail(msg):
    sys.stderr.write("zka.h: %s\n" % msg)
    sys.exit(1)


def read_rows(path):
    rows = []
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        f = shlex.split(line)
        num, name, only64, bind = f[:4]
        bind32 = f[4] if len(f) == 5 else bind
        rows.append((int(num), name, only64 == "64", bind, bind32))
    return rows


def read_stdcall(path):
    std = {}
    for line in open(path, encoding="utf-8"):
        f = line.split()
        if len(f) >= 3 and not f[0].startswith("#") and f[1] == "stdcall":
            std[f[0]] = int(f[2])
    return std


def stdcall_rows(rows, exports):
    """Row name -> expected argument bytes (None: not checked) for the rows
    whose function is stdcall in the 32-bit build."""
    std = {}
    for num, name, only64, _, bind32 in rows:
        if only64:
            continue
        kind, _, arg = bind32.partition(":")
        if kind == "kernel32":
            std[name] = None
        elif kind == "lib":
            sym, _, argbytes = (arg or name).partition("@")
            if argbytes:
                std[name] = int(argbytes)
            elif sym in exports:
                std[name] = exports[sym]
    return std


def split_top(text, sep):
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    parts.append(cur)
    return parts


def prototype_name(stmt):
    """The declared function of a prototype statement, None for other statements."""
    s = stmt.strip()
    first = IDENT.match(s)
    if not first or first.group(0) == "typedef" or "(" not in s:
        return None
    if first.group(0) in ("struct", "union", "enum") and "{" in s:
        return None
    for m in IDENT.finditer(s):
        rest = s[m.end():].lstrip()
        if rest.startswith("("):
            return m.group(0)
    return None


def parameters(stmt, name):
    """The parameter list text of a prototype."""
    at = re.search(r"\b%s\s*\(" % re.escape(name), stmt)
    depth, start = 0, at.end()
    for i in range(start - 1, len(stmt)):
        if stmt[i] == "(":
            depth += 1
        elif stmt[i] == ")":
            depth -= 1
            if depth == 0:
                return stmt[start:i]
    fail("unbalanced parameters of %s" % name)


def argument_bytes_32(stmt, name):
    total = 0
    params = [p.strip() for p in split_top(parameters(stmt, name), ",")]
    if params == ["void"] or params == [""]:
        return 0
    for p in params:
        if p == "...":
            fail("%s: a stdcall row cannot take a variable argument list" % name)
        if "*" in p or "[" in p or "(" in p:
            total += 4
            continue
        words = [w for w in IDENT.findall(p) if w not in QUALIFIERS]
        if len(words) > 1 and words[-1] not in WORDS_32:
            words = words[:-1]  # the parameter's name
        if not words or any(w not in WORDS_32 for w in words):
            fail("%s: no 32-bit size known for parameter %r" % (name, p))
        size = max(WORDS_32[w] for w in words)
        if words.count("long") == 2:
            size = 8
        total += size
    return total


def read_decls(path):
    """The lines of the declarations file as (kind, text, context) items:
    kind "line" for text passed through, "stmt" for a complete declaration."""
    items = []
    branch = None  # None outside #if defined(_WIN64); "64" or "32" inside
    stmt, comment = [], False
    lead = True  # the file's own first comment, which describes it, stays out of zka.h
    for lineno, line in enumerate(open(path, encoding="utf-8"), 1):
        where = "%s:%d" % (path, lineno)
        s = line.strip()
        if lead:
            if comment or s.startswith("/*"):
                comment = "*/" not in s
                lead = comment
                continue
            lead = False
        if comment:
            items.append(("line", line, branch))
            comment = "*/" not in s
            continue
        if s.startswith("/*") and not stmt:
            items.append(("line", line, branch))
            comment = "*/" not in s
            continue
        if s.startswith("#"):
            if stmt:
                fail("%s: preprocessor line inside a declaration" % where)
            if s == "#if defined(_WIN64)" and branch is None:
                branch = "64"
            elif s == "#else" and branch == "64":
                branch = "32"
            elif s == "#endif" and branch is not None:
                branch = None
            elif not s.startswith("#define "):
                fail("%s: only #define, #if defined(_WIN64), #else and #endif are known here" % where)
            items.append(("line", line, branch))
            continue
        if not s and not stmt:
            items.append(("line", line, branch))
            continue
        stmt.append(line)
        text = "".join(stmt)
        if text.rstrip().endswith(";") and text.count("{") == text.count("}") and \
                text.count("(") == text.count(")"):
            items.append(("stmt", text, branch))
            stmt = []
    if stmt or comment or branch is not None:
        fail("%s: ends inside a declaration, comment or #if" % path)
    return items


def generate(rows_path, exports_path, decls_path):
    rows = read_rows(rows_path)
    std = stdcall_rows(rows, read_stdcall(exports_path))
    # A row without a function (its name is no identifier) gets no declaration.
    names64 = {name for num, name, only64, bind, _ in rows if bind != "none"}
    names32 = {name for num, name, only64, _, bind32 in rows if bind32 != "none" and not only64}
    seen = {"64": {}, "32": {}}
    out = ["/* The built-in header: the types and functions that every program may",
           "   use without including anything. Each function is a row of the library's",
           "   inner-function table and is bound to it by its name. Written by",
           "   tools/gen_zka.py from tools/zka_decls.h. */",
           "#ifndef __ZK_ZKA_H",
           "#define __ZK_ZKA_H",
           "#if defined(_WIN64)",
           "#define __zk_std",
           "#else",
           "#define __zk_std _stdcall",
           "#endif"]
    for kind, text, branch in read_decls(decls_path):
        if kind == "stmt":
            name = prototype_name(text)
            if name is not None:
                builds = ["64", "32"] if branch is None else [branch]
                for b in builds:
                    known = names64 if b == "64" else names32
                    if name not in known:
                        fail("%s is declared for the %s-bit build, which has no such row" % (name, b))
                    if name in seen[b]:
                        fail("%s is declared twice for the %s-bit build" % (name, b))
                    seen[b][name] = True
                if "_stdcall" in text or "__zk_std" in text:
                    fail("%s: the generator marks stdcall rows itself" % name)
                if name in std and "32" in builds:
                    n = argument_bytes_32(text, name)
                    if std[name] is not None and n != std[name]:
                        fail("%s takes %d argument bytes in the 32-bit build, its symbol says %d"
                             % (name, n, std[name]))
                if name in std:
                    text = re.sub(r"\b%s(\s*\()" % re.escape(name), "__zk_std %s\\1" % name, text, count=1)
        out.append(text.rstrip("\n"))
    for b, known in (("64", names64), ("32", names32)):
        missing = sorted(known - set(seen[b]))
        if missing:
            fail("rows of the %s-bit build without a declaration: %s" % (b, ", ".join(missing)))
    while out and not out[-1].strip():
        out.pop()
    out += ["", "#undef __zk_std", "#endif", ""]
    return "\n".join(out)


def main():
    args = sys.argv[1:]
    if len(args) != 4:
        fail("usage: gen_zka.py ROWS EXPORTS DECLS OUTPUT")
    text = generate(*args[:3])
    try:
        current = open(args[3], encoding="utf-8").read()
    except OSError:
        current = None
    if current == text:
        return
    with open(args[3], "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    folder = os.path.dirname(os.path.abspath(args[3]))
    for state in ("zka.exp", "zka.e32"):
        try:
            os.remove(os.path.join(folder, state))
        except OSError:
            pass


if __name__ == "__main__":
    main()
