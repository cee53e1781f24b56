#!/usr/bin/env python3
"""The writer of zka.h on small row tables: every row declared once per
build, stdcall rows marked and their argument bytes checked, and a changed
header dropping the saved states made from the old one."""
import contextlib
import importlib.util
import io
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("gen_zka", os.path.join(HERE, "..", "..", "tools", "gen_zka.py"))
gen = importlib.util.module_from_spec(spec)
spec.loader.exec_module(gen)

ROWS = """\
0 ZK_alloca - lib lib:zk_row_alloca@8
1 ZK_compile_err - lib
2 printf - crt
3 EnterCriticalSection - kernel32
4 _umul128 64 lib:zk_row_umul128
5 "no function, row " - none
"""
EXPORTS = "ZK_alloca\nZK_compile_err stdcall 36\nprintf\n"
GOOD = """\
/* a comment */
void* ZK_alloca(void** head, size_t n);
void ZK_compile_err(int n, void* ctx, _int64 a1, _int64 a2, _int64 a3, int line);
int printf(const char* format, ...);
struct cs { int a; };
void EnterCriticalSection(struct cs* s);
#if defined(_WIN64)
unsigned _int64 _umul128(unsigned _int64 a, unsigned _int64 b, unsigned _int64* high);
#endif
"""

failures = 0


def expect(ok, what):
    global failures
    if not ok:
        failures += 1
        print("FAIL: " + what)


def run(decls, rows=ROWS, exports=EXPORTS):
    """The header text, or the message the generator stopped with."""
    with tempfile.TemporaryDirectory() as d:
        paths = []
        for name, text in (("rows", rows), ("exports", exports), ("decls", decls)):
            paths.append(os.path.join(d, name))
            with open(paths[-1], "w") as f:
                f.write(text)
        err = io.StringIO()
        try:
            with contextlib.redirect_stderr(err):
                return gen.generate(*paths), None
        except SystemExit:
            return None, err.getvalue()


text, err = run(GOOD)
expect(err is None, "the good table is refused: %s" % err)
text = text or ""
expect("void* __zk_std ZK_alloca(" in text, "a row with decorated arguments is stdcall")
expect("void __zk_std ZK_compile_err(" in text, "a stdcall export is stdcall")
expect("int printf(" in text, "a C run-time row stays cdecl")
expect("void __zk_std EnterCriticalSection(struct cs* s);" in text, "a kernel32 row is stdcall")
expect("#if defined(_WIN64)\nunsigned _int64 _umul128(" in text, "an x86-64 row stays inside its #if")
expect(text.rstrip().endswith("#undef __zk_std\n#endif"), "the stdcall mark is undefined at the end")

cases = [
    (GOOD.replace("int printf(const char* format, ...);\n", ""), "without a declaration: printf"),
    (GOOD + "int printf(const char* format, ...);\n", "printf is declared twice"),
    (GOOD + "int puts(const char* s);\n", "puts is declared for the 64-bit build, which has no such row"),
    (GOOD.replace("#if defined(_WIN64)\n", "").replace("#endif\n", ""),
     "_umul128 is declared for the 32-bit build, which has no such row"),
    (GOOD.replace("_int64 a3, int line", "int line"),
     "ZK_compile_err takes 28 argument bytes in the 32-bit build, its symbol says 36"),
    (GOOD.replace("void* ZK_alloca(void** head, size_t n);", "void* ZK_alloca(void** head, _int64 n);"),
     "ZK_alloca takes 12 argument bytes in the 32-bit build, its symbol says 8"),
    (GOOD.replace("void* ZK_alloca(void** head", "void* _stdcall ZK_alloca(void** head"),
     "ZK_alloca: the generator marks stdcall rows itself"),
    (GOOD + "#if defined(_WIN64)\n", "ends inside a declaration, comment or #if"),
    (GOOD + "int printf(const char* format\n", "ends inside a declaration, comment or #if"),
    (GOOD + "#ifdef X\n#endif\n", "only #define, #if defined(_WIN64), #else and #endif are known here"),
    (GOOD + "int f(int a, mystery_t b);\n", "no such row"),
]
for decls, message in cases:
    text, err = run(decls)
    expect(err is not None and message in err, "expected %r, got %r" % (message, err))

text, err = run(GOOD, exports=EXPORTS.replace("ZK_compile_err stdcall 36", "ZK_compile_err stdcall 24") +
                "x\n")
expect(err is not None and "its symbol says 24" in err, "the export's argument bytes are checked")
text, err = run(GOOD.replace("size_t n", "mystery_t n"))
expect(err is not None and "no 32-bit size known" in err, "an unknown parameter type of a stdcall row")

# Written only when it changes; a change drops the saved states beside it.
with tempfile.TemporaryDirectory() as d:
    for name, body in (("rows", ROWS), ("exports", EXPORTS), ("decls", GOOD)):
        with open(os.path.join(d, name), "w") as f:
            f.write(body)
    out = os.path.join(d, "zka.h")
    state = os.path.join(d, "zka.exp")
    argv = ["gen_zka.py", os.path.join(d, "rows"), os.path.join(d, "exports"), os.path.join(d, "decls"), out]
    sys.argv = argv
    gen.main()
    open(state, "w").write("state")
    gen.main()
    expect(os.path.exists(state), "an unchanged header keeps the saved state")
    with open(os.path.join(d, "decls"), "a") as f:
        f.write("/* one more line */\n")
    gen.main()
    expect(not os.path.exists(state), "a changed header drops the saved state")
    expect("one more line" in open(out).read(), "the header is rewritten")

print("%d failure(s)" % failures)
sys.exit(1 if failures else 0)
