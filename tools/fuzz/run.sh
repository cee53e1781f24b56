#!/usr/bin/env bash
# Runs the fuzzer against the 64-bit build: the fixed slice by default
# (300 sources, 100 of the C and C++ corpus, 200 images, 40 program
# directories with a damaged or missing file, one source of each large shape,
# the regression sources), or 10,000 of each, 2,000 program directories and
# 50 of each shape with --long. Other arguments go to fuzz.py as they stand.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tools/wine-env.sh"
args=()
for a in "$@"; do
    case $a in
        --long) args+=(--sources 10000 --wide 10000 --images 10000 --files 2000 --nest 8000 --shapes 50) ;;
        *) args+=("$a") ;;
    esac
done
exec python3 "$top/tools/fuzz/fuzz.py" --bin "$top/build/x64/bin" "${args[@]}"
