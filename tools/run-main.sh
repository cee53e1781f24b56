#!/usr/bin/env bash
# Sets up, builds, and runs the main job: zk22 builds hello.exe from
# examples/hello.c, and hello.exe runs on its own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/setup.sh"
bash "$top/tools/build.sh" >/dev/null
source "$top/tools/wine-env.sh"
work="$top/build/main"
mkdir -p "$work"
cp "$top/examples/hello.c" "$work/hello.c"
cd "$work"
wine "$top/build/x64/bin/zk22.exe" hello.c > zk22.log 2>&1 || { cat zk22.log; exit 1; }
cat zk22.log
wine hello.exe > hello.log 2>&1 || { cat hello.log; exit 1; }
cat hello.log
