#!/usr/bin/env python3
"""tools/unstarted_tests.py on small ctest logs: it names the failed tests
for a second run only when every one of them could not be started."""
import os
import re
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(TOP, "tools", "unstarted_tests.py")
RULE = "-" * 58


def block(number, name, output, passed):
    reason = "Test Pass Reason:\nRequired regular expression found." if passed else "Test Failed."
    return (f"{number}/9 Testing: {name}\n{number}/9 Test: {name}\nCommand: \"/usr/bin/wine\" \"{name}.exe\"\n"
            f"Output:\n{RULE}\n{output}\n<end of output>\nTest time =   0.10 sec\n{RULE}\n{reason}\n"
            f"\"{name}\" end time: Dec 27 05:17 UTC\n{RULE}\n\n")


NOT_STARTED = ("Application could not be started, or no application associated with the specified file.\n"
               "ShellExecuteEx failed: File not found.")
PASSED = "[  PASSED  ] 2 tests."

# (tests as (name, output, passed), what the script prints: None for nothing,
# else the names its expression must match exactly)
CASES = [
    ([("a_test", PASSED, True)], None),
    ([("a_test", PASSED, True), ("program.loops", NOT_STARTED, False)], ["program.loops"]),
    ([("program.loops", NOT_STARTED, False), ("b_test", NOT_STARTED, False)], ["program.loops", "b_test"]),
    ([("program.loops", NOT_STARTED, False), ("b_test", "[  FAILED  ] 1 test", False)], None),
]


def run(tests):
    with tempfile.TemporaryDirectory() as temp:
        log = "Start testing: Dec 27 05:17 UTC\n" + RULE + "\n"
        log += "".join(block(i + 1, n, o, p) for i, (n, o, p) in enumerate(tests))
        with open(os.path.join(temp, "LastTest.log"), "w") as f:
            f.write(log + "End testing: Dec 27 05:17 UTC\n")
        failed = [n for n, _, p in tests if not p]
        if failed:
            with open(os.path.join(temp, "LastTestsFailed.log"), "w") as f:
                f.write("".join(f"{i + 1}:{n}\n" for i, n in enumerate(failed)))
        return subprocess.run([sys.executable, SCRIPT, temp], capture_output=True, text=True, check=True).stdout


def main():
    bad = 0
    for tests, want in CASES:
        got = run(tests).strip()
        names = [n for n, _, _ in tests] + ["program_loops", "program.loopsX"]
        if want is None:
            ok = got == ""
        else:
            ok = got != "" and [n for n in names if re.search(got, n)] == want
        if not ok:
            bad += 1
            print(f"FAILED: {[n for n, _, _ in tests]}: printed {got!r}, wanted {want}")
    print("all cases passed" if not bad else f"{bad} case(s) failed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
