#!/usr/bin/env bash
# Sets up, builds, and runs the main job: the compiler library loaded by name.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/setup.sh"
bash "$top/tools/build.sh" >/dev/null
source "$top/tools/wine-env.sh"
cd "$top/build/x64/bin"
wine zkshow.exe
