#!/usr/bin/env bash
# Configures and builds both libraries (x64 and x86) and their tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
for arch in x64 x86; do
    case $arch in
        x64) toolchain=toolchain-x86_64.cmake ;;
        x86) toolchain=toolchain-i686.cmake ;;
    esac
    dir="$top/build/$arch"
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$top" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/$toolchain" \
              -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    cmake --build "$dir" -j "$jobs" -- --no-print-directory "$@"
done
