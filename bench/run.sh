#!/usr/bin/env bash
# Builds what the benchmark needs (64-bit build) and prints its tables:
# compile speed against MinGW gcc, the speed of generated code against gcc
# -O0/-O1/-O2, the peak memory of the largest compile, a cached ZK_cppRun
# beside a full compile, and the generated
# code's speed with the register-content cache (ZKnr) and the variables in
# registers (ZKnv) switched off. Times are best of a few runs; only ratios
# taken in the same run mean much on a shared machine.
# The 32-bit build's generated code runs beside i686-w64-mingw32-gcc -O0 and
# -O1 in a table of its own at the end.
# bench/run.sh [--quick] [--32] [--tcc] [--tcc-only]
#   --quick: smaller inputs, one run each; --32: the 32-bit table only;
#   --tcc: also TinyCC's libtcc on the same sources (built once from
#   ../shared/peers in the scratch folders build/x64/peers and
#   build/x86/peers), and a last table of the programs compiled by libtcc
#   in memory, 64-bit and 32-bit; --tcc-only: only the compile table, on the
#   generated sources and the largest shapes.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/x64
bin=$build/bin
work=$build/bench_work
gcc=x86_64-w64-mingw32-gcc
runs=3
scale=1
only32=0
tcc=0
tcc_only=0
for a in "$@"; do
    case $a in
        --quick) runs=1; scale=10 ;;
        --32) only32=1 ;;
        --tcc) tcc=1 ;;
        --tcc-only) tcc=1; tcc_only=1 ;;
    esac
done

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-x86_64.cmake" \
          -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
fi
cmake --build "$build" -j "$(nproc)" -- --no-print-directory >/dev/null 2>&1 || { echo "build failed"; exit 1; }
# shellcheck source=/dev/null
source "$top/tools/wine-env.sh"
export WINEDEBUG=-all
rm -rf "$work"
mkdir -p "$work"
cd "$bin" || exit 1

now_ns() { date +%s%N; }
# min of numbers on stdin
minimum() { sort -g | head -n 1; }
fmt() { awk -v v="$1" 'BEGIN { printf "%.1f", v }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.2f", a / b; else print "-" }'; }

# Wall time in ms of a native gcc compile to an object, best of $runs.
gcc_compile_ms() {
    local src=$1 opt=$2 r=$3 i t0 t1
    for ((i = 0; i < r; i++)); do
        t0=$(now_ns)
        $gcc "$opt" -c -o "$work/obj.o" "$src" -lm || { echo -1; return; }
        t1=$(now_ns)
        echo $(((t1 - t0) / 1000))
    done | minimum | awk '{ printf "%.3f", $1 / 1000 }'
}

# The first message line of a failed compile of $2 by this system (the
# compile's own file name line comes first).
zk_message() {
    tr -d '\r' < "$1" | grep -v -x -F "Z:$2" | grep -v '^[[:space:]]*$' | head -n 1 | cut -c1-120
}

# TinyCC from its public source beside the project, built once in a scratch
# folder of each build: libtcc.a with the MinGW-w64 cross compiler (its one
# host tool natively), and tcc_speed.exe against it. Fails when it cannot be
# built. build_tcc FOLDER CPU CROSS-PREFIX
tcc_dir=$build/peers/tinycc
tcc_speed=$build/peers/tcc_speed.exe
tcc_dir32=$top/build/x86/peers/tinycc
tcc_speed32=$top/build/x86/peers/tcc_speed.exe
build_tcc_in() {
    local peers=$1 cpu=$2 cross=$3
    [ "$peers/tcc_speed.exe" -nt "$top/bench/tcc_speed.c" ] && return 0
    local tarball=$top/../shared/peers/tinycc-50cfe114.tar.gz
    [ -f "$tarball" ] || return 1
    rm -rf "$peers" && mkdir -p "$peers" && tar xzf "$tarball" -C "$peers" || return 1
    (cd "$peers/tinycc" &&
        ./configure --cpu="$cpu" --targetos=WIN32 --cross-prefix="$cross" --enable-static &&
        gcc -DC2STR conftest.c -o c2str_host && ./c2str_host include/tccdefs.h tccdefs_.h &&
        make -j "$(nproc)" libtcc.a CC="${cross}gcc" &&
        "${cross}gcc" -O2 -I. -o "$peers/tcc_speed.exe" "$top/bench/tcc_speed.c" libtcc.a -lpsapi -static) \
        > "$peers/build.log" 2>&1
}
build_tcc() { build_tcc_in "$build/peers" x86_64 x86_64-w64-mingw32-; }
build_tcc32() { build_tcc_in "$top/build/x86/peers" i386 i686-w64-mingw32-; }

# Best of $runs run times in ms of $src with input $arg compiled by libtcc in
# memory ($1: tcc_speed.exe, $2: its TinyCC folder); the output goes to $3.
tcc_best_run() {
    local exe=$1 dir=$2 out=$3 i
    for ((i = 0; i < runs; i++)); do
        wine "$exe" run "Z:$src" "$arg" "Z:$dir" 2> "$work/tcc.err" > "$out" && tail -n 1 "$work/tcc.err"
    done | minimum
}

# Sets name, arg and src from a "program:input" item of $inputs, the input
# divided by $scale (fib's input is kept at 30 when scaled).
bench_item() {
    name=${1%%:*}
    arg=$((${1#*:} / scale))
    [ "$name" = fib ] && [ "$scale" != 1 ] && arg=30
    src=$top/bench/programs/$name.c
}

# Runs $src with input $arg in-process $runs times, output to $1.out and the
# times to $1.err; sets zk to the best time and leaves the output less the
# file name line in $1.txt. Fails at the first run that fails.
zk_best_run() {
    local out=$1 i times=()
    for ((i = 0; i < runs; i++)); do
        wine bench_speed.exe run "Z:$src" "$arg" > "$out.out" 2> "$out.err" || return 1
        times+=("$(tail -n 1 "$out.err")")
    done
    zk=$(printf '%s\n' "${times[@]}" | minimum)
    tr -d '\r' < "$out.out" | grep -v -x -F "Z:$src" > "$out.txt"
}

# Best of $runs run times in ms of the program $1 with input $arg, less the
# start-up $3 (at least 0.1); its output goes to $2.
gcc_best_ms() {
    local exe=$1 out=$2 start_ms=$3 i t
    t=$(for ((i = 0; i < runs; i++)); do
            wine bench_speed.exe exec "Z:$exe" "$arg" 2>&1 > "$out" | tail -n 1
        done | minimum)
    awk -v t="$t" -v s="$start_ms" 'BEGIN { t -= s; if (t < 0.1) t = 0.1; printf "%.1f", t }'
}

# The compile of this system beside libtcc's, time and peak memory, on the
# generated sources and the largest source of the two shapes.
tcc_table() {
    echo
    echo "## Against TinyCC (libtcc compiling the same C source in memory, without its link; best of $runs;"
    echo "## peak working set of a process of its own for each source)"
    if build_tcc; then
        printf "%-16s %8s %9s %9s %7s %10s %10s %7s\n" source lines "zk ms" "tcc ms" "zk/tcc" "zk MiB" "tcc MiB" "zk/tcc"
        for src in "$work/gen10000.c" "$work/gen100000.c" "${largest_shape[functions]:-}" "${largest_shape[locals]:-}"; do
            [ -f "$src" ] || continue
            wine bench_speed.exe compile "Z:$src" $runs > /dev/null 2> "$work/c.err" || continue
            read -r zk zk_peak _ < <(tail -n 1 "$work/c.err")
            wine "$tcc_speed" "Z:$src" $runs "Z:$tcc_dir" > /dev/null 2> "$work/t.err" || continue
            read -r tc tc_peak _ < <(tail -n 1 "$work/t.err")
            printf "%-16s %8s %9s %9s %7s %10s %10s %7s\n" "$(basename "$src" .c)" "$(wc -l < "$src")" "$(fmt "$zk")" \
                "$(fmt "$tc")" "$(ratio "$zk" "$tc")" "$(awk -v k="$zk_peak" 'BEGIN { printf "%.1f", k / 1024 }')" \
                "$(awk -v k="$tc_peak" 'BEGIN { printf "%.1f", k / 1024 }')" "$(ratio "$zk_peak" "$tc_peak")"
        done
        echo "goal: zk/tcc at most 1.50 in time and 1.30 in memory"
    else
        echo "TinyCC could not be built (see $build/peers/build.log)"
    fi
}

echo "ZK22 benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, runs=$runs"
echo
# program and benchmark input of the generated-code tables
inputs="loops:15000 sieve:10000000 fib:36 matmul:500 sort:8000000 strings:1000000 hash:4000000 nbody:3000000 calc:100000 textstat:4000000 regint:20000 regfloat:800"
printf 'int main(void) { return 0; }\n' > "$work/empty.c"
declare -A largest_shape zk64_ms zk32_ms
if [ $tcc_only = 1 ]; then
    for n in 10000 100000; do
        python3 "$top/bench/gen_source.py" $n "$work/gen$n.c"
    done
    for shape in functions:80000 locals:100000; do
        kind=${shape%%:*}
        n=$((${shape#*:} / scale))
        largest_shape[$kind]=$work/$kind$n.c
        python3 "$top/bench/gen_shapes.py" "$kind" "$n" "${largest_shape[$kind]}"
    done
    tcc_table
    exit 0
fi
if [ $only32 = 0 ]; then
echo "## Compile speed (this system: ZK_cppCompile in memory, timed in-process under wine;"
echo "## gcc: native x86_64-w64-mingw32-gcc -c to an object, wall time)"
printf "%-14s %8s %10s %10s %10s %12s %9s %9s\n" source lines "zk ms" "gcc-O0 ms" "gcc-O1 ms" "zk lines/s" "O0/zk" "O1/zk"
sources=()
for n in 1000 10000 100000; do
    python3 "$top/bench/gen_source.py" $n "$work/gen$n.c"
    sources+=("$work/gen$n.c")
done
sources+=("$top/bench/programs/calc.c" "$top/bench/programs/textstat.c" "$top/bench/programs/nbody.c")
largest=$work/gen100000.c
for src in "${sources[@]}"; do
    name=$(basename "$src" .c)
    lines=$(wc -l < "$src")
    # gcc compiles the largest source once; this system's in-process compile is cheap to repeat.
    r=$runs
    [ "$lines" -ge 100000 ] && r=1
    if ! wine bench_speed.exe compile "Z:$src" $runs > "$work/c.out" 2> "$work/c.err"; then
        printf "%-14s %8s not compiled yet: %s\n" "$name" "$lines" "$(zk_message "$work/c.out" "$src")"
        continue
    fi
    zk=$(tail -n 1 "$work/c.err" | awk '{ print $1 }')
    [ "$src" = "$largest" ] && mem=$(tail -n 1 "$work/c.err")
    o0=$(gcc_compile_ms "$src" -O0 $r)
    o1=$(gcc_compile_ms "$src" -O1 $r)
    lps=$(awk -v l="$lines" -v t="$zk" 'BEGIN { printf "%.0f", l / (t / 1000) }')
    printf "%-14s %8s %10s %10s %10s %12s %9s %9s\n" "$name" "$lines" "$(fmt "$zk")" "$(fmt "$o0")" "$(fmt "$o1")" \
        "$lps" "$(ratio "$o0" "$zk")" "$(ratio "$o1" "$zk")"
    case $name in gen*) growth+=("$lines $zk") ;; esac
done
if [ "${#growth[@]}" -ge 2 ]; then
    printf "growth: zk ms per 1,000 lines:"
    for g in "${growth[@]}"; do
        awk -v l="${g% *}" -v t="${g#* }" 'BEGIN { printf " %d lines %.2f;", l, t * 1000 / l }'
    done
    echo " (flat = linear)"
fi
echo
echo "## Compile growth by shape (ZK_cppCompile in memory, best of $runs; a flat cost per 1,000 is linear)"
printf "%-10s %8s %8s %10s %14s\n" shape count lines "zk ms" "ms per 1,000"
for shape in functions:10000:20000:40000:80000 locals:12500:25000:50000:100000 instances:250:500:1000:2000 \
             literals:8000:16000:32000 params:2000:5000:20000; do
    kind=${shape%%:*}
    goal=1.20
    case $kind in literals | params) goal=1.30 ;; esac
    sizes=${shape#*:}
    first=""
    last=""
    for n in ${sizes//:/ }; do
        n=$((n / scale))
        src=$work/$kind$n.c
        case $kind in instances | params) src=$work/$kind$n.cpp ;; esac
        python3 "$top/bench/gen_shapes.py" "$kind" "$n" "$src"
        lines=$(wc -l < "$src")
        if ! wine bench_speed.exe compile "Z:$src" $runs > "$work/c.out" 2> "$work/c.err"; then
            printf "%-10s %8s not compiled: %s\n" "$kind" "$n" "$(zk_message "$work/c.out" "$src")"
            continue
        fi
        zk=$(tail -n 1 "$work/c.err" | awk '{ print $1 }')
        per=$(awk -v t="$zk" -v n="$n" 'BEGIN { printf "%.3f", t * 1000 / n }')
        [ -z "$first" ] && first=$per
        last=$per
        largest_shape[$kind]=$src
        printf "%-10s %8s %8s %10s %14s\n" "$kind" "$n" "$lines" "$(fmt "$zk")" "$per"
    done
    [ -n "$first" ] && echo "$kind: cost per 1,000 at the largest size / at the smallest: $(ratio "$last" "$first") (goal at most $goal)"
done
[ $tcc = 1 ] && tcc_table
echo
echo "## Memory"
if [ -n "${mem:-}" ]; then
    echo "$mem" | awk '{ printf "compile of gen100000.c: peak working set %.1f MiB (process before the compile %.1f MiB)\n", $2 / 1024, $3 / 1024 }'
else
    echo "compile of gen100000.c: not measured (it did not compile)"
fi

echo
echo "## Image cache (ZK_cppRun of an unchanged source loads its cached image; best of $runs)"
cached_src=$work/gen10000.c
if wine bench_speed.exe cached "Z:$cached_src" $runs > "$work/c.out" 2> "$work/c.err"; then
    tail -n 1 "$work/c.err" | awk '{ printf "gen10000.c: full compile %.1f ms; cached ZK_cppRun %.2f ms (its run included)\n", $1, $2 }'
else
    echo "gen10000.c: cached run failed: $(zk_message "$work/c.out" "$cached_src")"
fi

echo
echo "## Generated-code speed (run time in ms, best of $runs; zk: ZK_functionRun timed in-process;"
echo "## gcc: child process timed by bench_speed, less the start-up of an empty program)"
$gcc -O2 -o "$work/empty.exe" "$work/empty.c"
start=$(for ((i = 0; i < 5; i++)); do wine bench_speed.exe exec "Z:$work/empty.exe" 2>&1 >/dev/null; done | minimum)
echo "start-up of an empty program: $(fmt "$start") ms"
# The same empty program as an executable of this system (zk22 writes it
# beside its source), started as a user starts it.
(cd "$work" && wine "$bin/zk22.exe" empty.c >/dev/null 2>&1)
if [ -f "$work/empty.exe" ] && cp "$work/empty.exe" "$work/empty_zk.exe" && $gcc -O2 -o "$work/empty.exe" "$work/empty.c"; then
    zk_start=$(for ((i = 0; i < 5; i++)); do wine bench_speed.exe exec "Z:$work/empty_zk.exe" 2>&1 >/dev/null; done | minimum)
    echo "start-up of this system's empty executable: $(fmt "$zk_start") ms, $(ratio "$zk_start" "$start") of gcc's (goal at most 1.20)"
fi
printf "%-9s %9s %10s %10s %10s %10s %8s %8s %8s  %s\n" program input "zk ms" "gcc-O0" "gcc-O1" "gcc-O2" "zk/O0" "zk/O1" "zk/O2" output
# Kept for the table of the code generator's options: gcc run times gcc_ms[name-Ox] and inputs args[name].
declare -A gcc_ms args
for item in $inputs; do
    bench_item "$item"
    if ! zk_best_run "$work/zk"; then
        printf "%-9s %9s not compiled yet: %s\n" "$name" "$arg" "$(zk_message "$work/zk.out" "$src")"
        continue
    fi
    args[$name]=$arg
    zk64_ms[$name]=$zk
    same=same
    cols=()
    for opt in -O0 -O1 -O2; do
        exe=$work/$name$opt.exe
        $gcc $opt -o "$exe" "$src" -lm
        t=$(gcc_best_ms "$exe" "$work/gcc.out" "$start")
        tr -d '\r' < "$work/gcc.out" | cmp -s - "$work/zk.txt" || same="DIFFERS from gcc$opt"
        tr -d '\r' < "$work/gcc.out" > "$work/$name$opt.txt"
        cols+=("$t")
        gcc_ms[$name$opt]=${cols[-1]}
    done
    printf "%-9s %9s %10s %10s %10s %10s %8s %8s %8s  %s\n" "$name" "$arg" "$(fmt "$zk")" "${cols[0]}" "${cols[1]}" \
        "${cols[2]}" "$(ratio "$zk" "${cols[0]}")" "$(ratio "$zk" "${cols[1]}")" "$(ratio "$zk" "${cols[2]}")" "$same"
done
echo
echo "O0/zk, O1/zk above 1: this system compiles faster; zk/Ox above 1: its code runs slower."

# The same programs built as written and with the option lines ZKnr (no
# register-content cache), ZKnv (no variables in preserved registers) and both,
# added at the head of the source; the four builds run in turn in each round,
# so that a change of the machine's load falls on all of them alike.
echo
echo "## Code generator options (run time in ms, best of $runs, inputs as above; zk: as written;"
echo "## ZKnr: without the register-content cache; ZKnv: without variables in registers; both: neither)"
printf "%-9s %9s %9s %9s %9s %9s %9s %7s %7s %7s %7s %7s  %s\n" program zk ZKnr ZKnv both gcc-O0 gcc-O1 \
    "nr/zk" "nv/zk" "both/zk" "zk/O0" "zk/O1" output
variants=("" "-DZKnr" "-DZKnv" "-DZKnr -DZKnv")
for name in loops sieve fib matmul nbody regint regfloat; do
    [ -n "${args[$name]:-}" ] || continue
    src=$top/bench/programs/$name.c
    arg=${args[$name]}
    best=(-1 -1 -1 -1)
    same=same
    for ((i = 0; i < runs; i++)); do
        for v in 0 1 2 3; do
            [ "${best[$v]}" = "-" ] && continue
            # shellcheck disable=SC2086
            if ! wine bench_speed.exe run ${variants[$v]} "Z:$src" "$arg" > "$work/zk.out" 2> "$work/zk.err"; then
                best[$v]="-"
                same="FAILED with ${variants[$v]:-no option}: $(zk_message "$work/zk.out" "$src")"
                continue
            fi
            t=$(tail -n 1 "$work/zk.err")
            best[$v]=$(printf '%s\n%s\n' "$t" "${best[$v]}" | grep -v '^-1$' | minimum)
            tr -d '\r' < "$work/zk.out" | grep -v -x -F "Z:$src" > "$work/zk.txt"
            cmp -s "$work/zk.txt" "$work/$name-O0.txt" || same="DIFFERS from gcc-O0 with ${variants[$v]:-no option}"
        done
    done
    cols=()
    for v in 0 1 2 3; do
        if [ "${best[$v]}" = "-" ]; then cols+=("-"); else cols+=("$(fmt "${best[$v]}")"); fi
    done
    printf "%-9s %9s %9s %9s %9s %9s %9s %7s %7s %7s %7s %7s  %s\n" "$name" "${cols[@]}" \
        "${gcc_ms[$name-O0]}" "${gcc_ms[$name-O1]}" \
        "$(ratio "${best[1]}" "${best[0]}")" "$(ratio "${best[2]}" "${best[0]}")" "$(ratio "${best[3]}" "${best[0]}")" \
        "$(ratio "${best[0]}" "${gcc_ms[$name-O0]}")" "$(ratio "${best[0]}" "${gcc_ms[$name-O1]}")" "$same"
done
echo
echo "nr/zk, nv/zk, both/zk above 1: the cache, the register variables or both make the code faster."
fi

# The 32-bit build: zkapi32's generated code against i686-w64-mingw32-gcc.
build32=$top/build/x86
bin32=$build32/bin
gcc32=i686-w64-mingw32-gcc
if [ ! -f "$build32/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build32" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686.cmake" \
          -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
fi
echo
echo "## Generated-code speed, 32-bit build (run time in ms, best of $runs, inputs as above; zk32: zkapi32's"
echo "## ZK_functionRun timed in-process; gcc32: i686-w64-mingw32-gcc, less the start-up of an empty program)"
if ! cmake --build "$build32" -j "$(nproc)" -- --no-print-directory >/dev/null 2>&1; then
    echo "the 32-bit build failed"
    exit 1
fi
cd "$bin32" || exit 1
$gcc32 -O2 -o "$work/empty32.exe" "$work/empty.c"
start32=$(for ((i = 0; i < 5; i++)); do wine bench_speed.exe exec "Z:$work/empty32.exe" 2>&1 >/dev/null; done | minimum)
echo "start-up of an empty 32-bit program: $(fmt "$start32") ms"
printf "%-9s %9s %10s %10s %10s %8s %8s  %s\n" program input "zk32 ms" "gcc32-O0" "gcc32-O1" "zk/O0" "zk/O1" output
for item in $inputs; do
    bench_item "$item"
    if ! zk_best_run "$work/zk32"; then
        printf "%-9s %9s not compiled or not run: %s\n" "$name" "$arg" "$(zk_message "$work/zk32.out" "$src")"
        continue
    fi
    zk32_ms[$name]=$zk
    cp "$work/zk32.txt" "$work/$name-zk32.txt"
    same=same
    cols=()
    for opt in -O0 -O1; do
        exe=$work/${name}32$opt.exe
        $gcc32 $opt -o "$exe" "$src" -lm
        t=$(gcc_best_ms "$exe" "$work/gcc32.out" "$start32")
        tr -d '\r' < "$work/gcc32.out" | cmp -s - "$work/zk32.txt" || same="DIFFERS from gcc32$opt"
        cols+=("$t")
    done
    printf "%-9s %9s %10s %10s %10s %8s %8s  %s\n" "$name" "$arg" "$(fmt "$zk")" "${cols[0]}" "${cols[1]}" \
        "$(ratio "$zk" "${cols[0]}")" "$(ratio "$zk" "${cols[1]}")" "$same"
done
echo
echo "zk/O0, zk/O1 above 1: the 32-bit build's code runs slower than i686 gcc's."

# The same programs compiled by TinyCC's libtcc in memory, 64-bit and 32-bit,
# each output checked equal to this system's.
[ $tcc = 1 ] || exit 0
echo
echo "## Generated code against TinyCC's (run time in ms, best of $runs, inputs as above; tcc: libtcc"
echo "## compiling the program in memory, its main timed in-process; zk, zk32: the tables above)"
build_tcc || echo "TinyCC (x86-64) could not be built (see $build/peers/build.log)"
build_tcc32 || echo "TinyCC (x86-32) could not be built (see $top/build/x86/peers/build.log)"
printf "%-9s %9s %9s %9s %7s %9s %9s %7s  %s\n" program input "zk ms" "tcc ms" "zk/tcc" "zk32 ms" "tcc32 ms" "zk/tcc" output
for item in $inputs; do
    bench_item "$item"
    same=same
    t64=-
    t32=-
    if [ -f "$tcc_speed" ]; then
        t64=$(tcc_best_run "$tcc_speed" "$tcc_dir" "$work/tcc.out")
        tr -d '\r' < "$work/tcc.out" | cmp -s - "$work/$name-O0.txt" 2>/dev/null || [ $only32 = 1 ] || same="tcc DIFFERS"
    fi
    if [ -f "$tcc_speed32" ]; then
        t32=$(tcc_best_run "$tcc_speed32" "$tcc_dir32" "$work/tcc32.out")
        tr -d '\r' < "$work/tcc32.out" | cmp -s - "$work/$name-zk32.txt" 2>/dev/null || same="$same; tcc32 DIFFERS"
    fi
    [ -n "$t64" ] || { t64=-; same="tcc failed"; }
    [ -n "$t32" ] || { t32=-; same="$same; tcc32 failed"; }
    z64=${zk64_ms[$name]:-}
    z32=${zk32_ms[$name]:-}
    [ "$t64" = - ] || t64=$(fmt "$t64")
    [ "$t32" = - ] || t32=$(fmt "$t32")
    printf "%-9s %9s %9s %9s %7s %9s %9s %7s  %s\n" "$name" "$arg" "${z64:+$(fmt "$z64")}" "$t64" "$(ratio "${z64:-0}" "$t64")" \
        "${z32:+$(fmt "$z32")}" "$t32" "$(ratio "${z32:-0}" "$t32")" "$same"
done
echo
echo "zk/tcc above 1: this system's code runs slower than TinyCC's; goal: at most 1 in the 32-bit build."
