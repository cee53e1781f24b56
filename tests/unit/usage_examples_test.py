#!/usr/bin/env python3
"""The examples of using the system, run as a user runs them under Wine: a
fresh install in a directory of its own, the sources of examples/usage/ in
another, each command with what it prints and its exit status. The steps
are the ones the README shows, so they stay true.

usage: usage_examples_test.py BIN_DIR WORK_DIR

In the expected texts the work directory reads as Z:/home/me, so the install
is Z:/home/me/zk22/ and the sources lie in Z:/home/me/prog/. Times, file
lengths, the build date and the loader's line numbers may differ from what
is shown; an expected line
that ends in "..." matches any line that begins with the rest.
"""
import os
import re
import shutil
import subprocess
import sys

INSTALL_FILES = ["zk22.exe", "zk22w.exe", "zkapi64.dll", "zk.cmp", "zka.h", "zkapi.h", "zkfunc.cpp",
                 "zkweb.cpp", "zkdata.cpp", "zkd.exp", "zkw.exp", "zk22.ico"]
BANNER = "ZK22 C/C++ Compiler Version 22.000118 for window x86-64 (built Dec 27 2026)"

# (directory under the work directory, command as typed, exit status,
#  stdout, stderr); "zk22" is the install's zk22.exe, a first word ending in
#  .exe is that program, "copy" and "remove" are done here.
STEPS = [
    ("prog", "zk22", 0, BANNER + """

usage:
zkc filename      build C/C++'s or JavaScript's exe file
zkc -c filename   Only compile C/C++ file or Build&Run javaScript exe code

C/C++ options: 
-t   create test exe file 
-p   create exp file 
-v   create z.var 
-d   Create z.def 
-r   create z.pre 
-r0  create z.pre (without position)
-a   create z.asm 
-b   create z.cod 
""", ""),
    # A program: the first compile of a fresh install prints what every
    # later one does.
    ("prog", "zk22 hello.c", 0, BANNER + """

Z:/home/me/prog/hello.c
Z:/home/me/prog/hello.c - compiled OK.
Z:/home/me/prog/hello.exe - has been generated. (114056)

time: 381 ms
""", ""),
    ("prog", "hello.exe", 0, "Hello, world! 42\n", ""),
    ("prog", "zk22 hello", 0, BANNER + """

Z:/home/me/prog/hello.c
Z:/home/me/prog/hello.c - compiled OK.
Z:/home/me/prog/hello.exe - has been generated. (114056)

time: 28 ms
""", ""),
    # A program of several sources: the header by #include, the other source
    # compiled with the program and carried inside its executable.
    ("prog", "zk22 main.c", 0, BANNER + """

Z:/home/me/prog/main.c
Z:/home/me/prog/shapes.c
Z:/home/me/prog/main.c - compiled OK.
Z:/home/me/prog/main.exe - has been generated. (114705)

time: 199 ms
""", ""),
    ("prog", "main.exe", 0, "circle 12.57, square 20\n", ""),
    # A module: a compiled image without a launcher, run by name.
    ("prog", "zk22 -p greet.c", 0, BANNER + """

Z:/home/me/prog/greet.c
Z:/home/me/prog/greet.c - compiled OK.
Z:/home/me/prog/greet.exp - has been generated. (405)

time: 14 ms
""", ""),
    ("prog", "zk22 rungreet.c", 0, BANNER + """

Z:/home/me/prog/rungreet.c
Z:/home/me/prog/rungreet.c - compiled OK.
Z:/home/me/prog/rungreet.exe - has been generated. (114110)

time: 16 ms
""", ""),
    ("prog", "rungreet.exe", 0, "greetings from the module\nZK_cppRun gave 0\n", ""),
    # A library: a source with the option line ZKlib becomes a .dll that
    # programs bind by #pragma lib.
    ("prog", "zk22 mylib.c", 0, BANNER + """

Z:/home/me/prog/mylib.c
Z:/home/me/prog/mylib.c - compiled OK.
Z:/home/me/prog/mylib.dll - has been generated. (308)

time: 15 ms
""", ""),
    ("prog", "zk22 uselib.c", 0, BANNER + """

Z:/home/me/prog/uselib.c
Z:/home/me/prog/uselib.c - compiled OK.
Z:/home/me/prog/uselib.exe - has been generated. (114132)

time: 24 ms
""", ""),
    ("prog", "uselib.exe", 0, "twice(21) = 42\n", ""),
    ("prog", "zk22 words.c", 0, BANNER + """

Z:/home/me/prog/words.c
Z:/home/me/prog/words.c - compiled OK.
Z:/home/me/prog/words.exe - has been generated. (114178)

time: 20 ms
""", ""),
    ("prog", "words.exe", 0, "ship\n", ""),
    # A test build: new and delete are tracked, and what is still held at the
    # end is reported with its line (printed, as no report viewer is there).
    ("prog", "zk22 -t leaks.cpp", 0, BANNER + """

Z:/home/me/prog/leaks.cpp
Z:/home/me/prog/leaks.cpp - compiled OK.
Z:/home/me/prog/leaks.exe - has been generated. (114180)

time: 20 ms
""", ""),
    ("prog", "leaks.exe", 0, """two blocks kept
Memory or Resource allocate Errors:

Z:/home/me/prog/leaks.cpp(9) : RunErr C5007: memory still held at the end of the program
Z:/home/me/prog/leaks.cpp(10) : RunErr C5007: memory still held at the end of the program

2 errors
see errors in file - "Z:/home/me/zk22/z.mem"
""", ""),
    # Errors: on the console, and in z.err beside the library.
    ("prog", "zk22 broken.c", 1, BANNER + """

Z:/home/me/prog/broken.c
Z:/home/me/prog/broken.c (5):error C2065: ...

Z:/home/me/prog/broken.c - 1 error(s)

see errors in file - "Z:/home/me/zk22/z.err"
time: 14 ms
""", ""),
    # Shipping: the executable, zkapi64.dll beside it, and the modules and
    # libraries it loads by name. Run from another directory.
    ("elsewhere", "copy prog/hello.exe prog/uselib.exe prog/mylib.dll ship", 0, "", ""),
    ("elsewhere", "remove zk22.away", 0, "", ""),
    ("elsewhere", "remove prog.away", 0, "", ""),
    ("elsewhere", "../ship/hello.exe", 3, "",
     "ZK22.000118: Cannot Find DLL File:   Z:/home/me/ship/zkapi64.dll\n"),
    ("elsewhere", "copy zk22.away/zkapi64.dll ship", 0, "", ""),
    ("elsewhere", "../ship/hello.exe", 0, "Hello, world! 42\n", ""),
    ("elsewhere", "../ship/uselib.exe", 0, "twice(21) = 42\n", ""),
    # A program that calls a function of zkfunc.cpp needs that library
    # source and what compiles it: zkfunc.cpp, zka.h, zkapi.h, zk.cmp and
    # include/ beside zkapi64.dll.
    ("elsewhere", "copy prog.away/words.exe zk22.away/zkapi64.dll ship2", 0, "", ""),
    ("elsewhere", "../ship2/words.exe", 3, """exebuild - 262 -- inner function 1072694303 not found (its library \
source zkfunc.cpp could not be loaded)
gloabe_size = -1   run error   
""", "ZK22.000118: zkfunc.cpp - File Not Found.\n"),
    ("elsewhere", "copy zk22.away/zkfunc.cpp zk22.away/zka.h zk22.away/zkapi.h zk22.away/zk.cmp zk22.away/include "
     "ship2", 0, "", ""),
    ("elsewhere", "../ship2/words.exe", 0, "ship\n", ""),
    ("elsewhere", "remove ship/mylib.dll", 0, "", ""),
    ("elsewhere", "../ship/uselib.exe", 3, """exebuild - 408 -- module Z:/home/me/prog/mylib.dll: not found
exebuild - 34 -- unknown: twice not found
gloabe_size = -1   run error   
""", """ZK22.000118: DLL file: "Z:/home/me/prog/mylib.dll" not Found. (source file: unknown)
ZK22.000118: function: "twice" not found in library: unknown.  (source file: unknown)
"""),
]

# Parts that differ from run to run and from machine to machine.
VARIABLE = [
    (re.compile(r"^time: \d+ ms$"), "time: N ms"),
    (re.compile(r"- has been generated\. \(\d+\)$"), "- has been generated. (N)"),
    (re.compile(r"\(built [A-Z][a-z]{2} [ \d]\d \d{4}\)$"), "(built DATE)"),
    (re.compile(r"^exebuild - \d+ -- "), "exebuild - N -- "),
    (re.compile(r"inner function \d+ not found"), "inner function N not found"),
]


def normal(line):
    for pattern, text in VARIABLE:
        line = pattern.sub(text, line)
    return line


def same(expected, actual):
    """Compares line by line; an expected line ending in "..." is a prefix."""
    want = expected.split("\n")
    got = actual.replace("\r\n", "\n").split("\n")
    if len(want) != len(got):
        return False
    for w, g in zip(want, got):
        w, g = normal(w), normal(g)
        if w.endswith("...") and g.startswith(w[:-3]):
            continue
        if w != g:
            return False
    return True


def wine_path(path):
    return "Z:" + path


def run_step(work, install, directory, command, env):
    """Runs one step; returns (status, stdout, stderr) with paths as shown."""
    cwd = os.path.join(work, directory)
    os.makedirs(cwd, exist_ok=True)
    words = command.split()
    if words[0] == "copy":
        target = os.path.join(work, words[-1])
        os.makedirs(target, exist_ok=True)
        for name in words[1:-1]:
            source = os.path.join(work, name)
            if os.path.isdir(source):
                shutil.copytree(source, os.path.join(target, os.path.basename(name)))
            else:
                shutil.copy(source, target)
        return 0, "", ""
    if words[0] == "remove":
        # "X.away" moves the directory X aside (as if on another machine).
        path = os.path.join(work, words[1])
        if path.endswith(".away"):
            os.rename(path[:-5], path)
        else:
            os.remove(path)
        return 0, "", ""
    if words[0] == "zk22":
        argv = ["wine", os.path.join(install, "zk22.exe")] + words[1:]
    else:
        argv = ["wine", os.path.normpath(os.path.join(cwd, words[0]))] + words[1:]
    try:
        p = subprocess.run(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        return -1, "", "(no end within 120 s)\n"
    shown = []
    for data in (p.stdout, p.stderr):
        text = data.decode("latin-1").replace("\r\n", "\n")
        shown.append(text.replace(wine_path(work), "Z:/home/me"))
    return p.returncode, shown[0], shown[1]


def main():
    bin_dir, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    here = os.path.dirname(os.path.abspath(__file__))
    examples = os.path.join(os.path.dirname(os.path.dirname(here)), "examples", "usage")
    shutil.rmtree(work, ignore_errors=True)
    install = os.path.join(work, "zk22")
    os.makedirs(install)
    for name in INSTALL_FILES:
        shutil.copy(os.path.join(bin_dir, name), install)
    shutil.copytree(os.path.join(bin_dir, "include"), os.path.join(install, "include"))
    shutil.copytree(examples, os.path.join(work, "prog"))
    env = dict(os.environ)
    env.pop("ZK_BOX_STDERR", None)  # as a user runs it: the boxes reach stderr on their own
    env["WINEDEBUG"] = "-all"
    failed = 0
    for directory, command, status, out, err in STEPS:
        got_status, got_out, got_err = run_step(work, install, directory, command, env)
        if got_status != status or not same(out, got_out) or not same(err, got_err):
            failed += 1
            print(f"FAILED: {directory}> {command}\n--- exit {got_status}, wanted {status}\n--- printed\n{got_out}"
                  f"--- wanted\n{out}--- stderr\n{got_err}--- wanted\n{err}")
    print("all steps passed" if not failed else f"{failed} step(s) failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
