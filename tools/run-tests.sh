#!/usr/bin/env bash
# Sets up, builds both libraries, and runs every test of both builds under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/setup.sh"
bash "$top/tools/build.sh"
source "$top/tools/wine-env.sh"
export ZK_BOX_STDERR=1
status=0
for arch in x64 x86; do
    echo "== tests of the $arch build"
    ctest --test-dir "$top/build/$arch" -j "$(nproc)" --output-on-failure --timeout 600 || status=1
done
wineserver -k >/dev/null 2>&1 || true
exit $status
