#!/usr/bin/env bash
# Sets up, builds both libraries, and runs every test of both builds under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/setup.sh"
bash "$top/tools/build.sh"
source "$top/tools/wine-env.sh"
# The Wine session's own processes start here, with no test's output pipes
# to inherit (a test that started them would hold ctest's pipe open).
wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
export ZK_BOX_STDERR=1
# A Wine process has been seen to hang at exit after its tests passed; a test
# that times out runs once more before it counts as failed.
status=0
for arch in x64 x86; do
    echo "== tests of the $arch build"
    # The saved compiler state is written once here, not by many tests at once.
    (cd "$top/build/$arch/bin" && wine program_runner.exe "Z:$top/examples/hello.c" </dev/null >/dev/null 2>&1) || true
    dir="$top/build/$arch"
    if ! ctest --test-dir "$dir" -j "$(nproc)" --output-on-failure --timeout 180 --repeat after-timeout:2; then
        # Tests whose Wine process could not be started at all ran nothing
        # of themselves: when they are all that failed, they run once more.
        again=$(python3 "$top/tools/unstarted_tests.py" "$dir/Testing/Temporary")
        if [ -n "$again" ]; then
            echo "== once more, the tests whose process could not be started: $again"
            ctest --test-dir "$dir" -j "$(nproc)" --output-on-failure --timeout 180 --repeat after-timeout:2 \
                -R "$again" || status=1
        else
            status=1
        fi
    fi
done
wineserver -k >/dev/null 2>&1 || true
exit $status
