#!/usr/bin/env bash
# Runs one Windows program of the build under this tree's Wine prefix, its
# output in a log file (a Wine server must not inherit the caller's pipes).
# usage: wine-run.sh LOG PROGRAM [ARGUMENTS...]
set -uo pipefail
log=$1
shift
source "$(dirname "$0")/wine-env.sh"
wine "$@" > "$log" 2>&1
status=$?
if [ $status -ne 0 ]; then
    cat "$log" >&2
fi
exit $status
