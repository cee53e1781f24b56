#!/usr/bin/env bash
# Stands in for wine in the test of run_program.cmake's retry: the first
# FAILS runs (counted in $FAKE_WINE_STATE) fail as a Wine process that could
# not be started, the later ones print the file name line and "ok".
# usage: fake_wine.sh RUNNER [-DOPTION] Z:SOURCE
state=${FAKE_WINE_STATE:?}
runs=$(($(cat "$state" 2>/dev/null || echo 0) + 1))
echo $runs > "$state"
if [ "$runs" -le "${FAKE_WINE_FAILS:-0}" ]; then
    echo "Application could not be started, or no application associated with the specified file." >&2
    echo "ShellExecuteEx failed: File not found." >&2
    exit 1
fi
printf '%s\nok\n' "${@: -1}"
