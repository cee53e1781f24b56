#!/usr/bin/env python3
"""Reads a ctest run's logs (its Testing/Temporary directory) and prints a
regular expression that matches exactly the failed tests, when every one of
them failed because its Wine process could not be started at all; prints
nothing when a test failed for any other reason or none failed."""
import os
import re
import sys

NOT_STARTED = "Application could not be started"


def failed_tests(temp):
    path = os.path.join(temp, "LastTestsFailed.log")
    if not os.path.exists(path):
        return []
    names = []
    for line in open(path, encoding="utf-8", errors="replace"):
        line = line.strip()
        if ":" in line:
            names.append(line.split(":", 1)[1])
    return names


def unstarted_tests(temp):
    """Tests whose captured output says their process could not be started."""
    text = open(os.path.join(temp, "LastTest.log"), encoding="utf-8", errors="replace").read()
    found = set()
    for block in re.split(r"\n-{58}\n\n", text):
        m = re.search(r"^\d+/\d+ Test: (\S+)$", block, re.M)
        if m and NOT_STARTED in block:
            found.add(m.group(1))
    return found


def main():
    temp = sys.argv[1]
    failed = failed_tests(temp)
    if not failed:
        return 0
    unstarted = unstarted_tests(temp)
    if all(name in unstarted for name in failed):
        print("^(" + "|".join(re.escape(name) for name in failed) + ")$")
    return 0


if __name__ == "__main__":
    sys.exit(main())
