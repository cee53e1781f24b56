#!/usr/bin/env bash
# Sets up, builds, and runs the main job: examples/hello.c compiled in memory
# by the compiler library and run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/setup.sh"
bash "$top/tools/build.sh" >/dev/null
source "$top/tools/wine-env.sh"
cd "$top/build/x64/bin"
wine zkshow.exe
wine program_runner.exe ../../../examples/hello.c
