/* Times TinyCC's libtcc compiling a source in memory, as bench_speed times
   ZK_cppCompile: "tcc_speed SOURCE RUNS TCC_DIR" prints "ms peak_kib base_kib"
   on stderr (best of RUNS; the peak working set of the process after the
   compiles, and before them). "tcc_speed run SOURCE ARG TCC_DIR" compiles a
   program in memory and times its main (SOURCE ARG), as bench_speed run times
   ZK_functionRun: the program prints on stdout, the ms go to stderr. Built by
   bench/run.sh --tcc in a scratch folder against the peer's libtcc.a, for
   x86-64 and for x86-32; no part of the system. The few run-time helpers of
   TinyCC's own library that the programs need are given from this runner. */
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "libtcc.h"

static double now_ms(void)
{
    static LARGE_INTEGER freq;
    LARGE_INTEGER t;
    if (!freq.QuadPart)
        QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)freq.QuadPart;
}

static unsigned long peak_kib(void)
{
    PROCESS_MEMORY_COUNTERS pmc;
    pmc.cb = sizeof pmc;
    return GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc) ? (unsigned long)(pmc.PeakWorkingSetSize / 1024)
                                                                       : 0;
}

static void quiet(void* opaque, const char* msg)
{
    (void)opaque;
    fprintf(stderr, "tcc: %s\n", msg);
}

#ifndef _WIN64
/* The 64-bit integer helpers that TinyCC's 32-bit code calls and its own
   run-time library would give; taken from this runner's libgcc. */
extern long long __divdi3(long long, long long);
extern long long __moddi3(long long, long long);
extern unsigned long long __udivdi3(unsigned long long, unsigned long long);
extern unsigned long long __umoddi3(unsigned long long, unsigned long long);
extern long long __ashldi3(long long, int);
extern long long __ashrdi3(long long, int);
extern unsigned long long __lshrdi3(unsigned long long, int);
extern long long __fixdfdi(double);
extern unsigned long long __fixunsdfdi(double);
extern double __floatundidf(unsigned long long);
#endif

static void add_helpers(TCCState* s)
{
#ifndef _WIN64
    tcc_add_symbol(s, "__divdi3", (void*)__divdi3);
    tcc_add_symbol(s, "__moddi3", (void*)__moddi3);
    tcc_add_symbol(s, "__udivdi3", (void*)__udivdi3);
    tcc_add_symbol(s, "__umoddi3", (void*)__umoddi3);
    tcc_add_symbol(s, "__ashldi3", (void*)__ashldi3);
    tcc_add_symbol(s, "__ashrdi3", (void*)__ashrdi3);
    tcc_add_symbol(s, "__lshrdi3", (void*)__lshrdi3);
    tcc_add_symbol(s, "__fixdfdi", (void*)__fixdfdi);
    tcc_add_symbol(s, "__fixunsdfdi", (void*)__fixunsdfdi);
    tcc_add_symbol(s, "__floatundidf", (void*)__floatundidf);
#else
    /* the sign masks that its 64-bit code negates with */
    tcc_compile_string(s, "const float __mzerosf = -0.0f; const double __mzerodf = -0.0;");
#endif
}

static int run_program(const char* source, const char* arg, const char* dir)
{
    char inc[MAX_PATH], winc[MAX_PATH], lib[MAX_PATH];
    snprintf(inc, sizeof inc, "%s/include", dir);
    snprintf(winc, sizeof winc, "%s/win32/include", dir);
    snprintf(lib, sizeof lib, "%s/win32/lib", dir);
    TCCState* s = tcc_new();
    if (!s)
        return 1;
    tcc_set_error_func(s, NULL, quiet);
    tcc_set_lib_path(s, dir);
    tcc_add_include_path(s, inc);
    tcc_add_include_path(s, winc);
    tcc_add_library_path(s, lib);
    tcc_set_options(s, "-nostdlib");
    tcc_set_output_type(s, TCC_OUTPUT_MEMORY);
    if (tcc_add_file(s, source) < 0 || tcc_add_library(s, "msvcrt") < 0)
        return 1;
    add_helpers(s);
    if (tcc_relocate(s) < 0)
        return 1;
    int (*entry)(int, char**) = (int (*)(int, char**))tcc_get_symbol(s, "main");
    if (!entry) {
        fprintf(stderr, "no main\n");
        return 1;
    }
    char* argv[3] = {(char*)source, (char*)arg, NULL};
    double t0 = now_ms();
    int rc = entry(2, argv);
    double t1 = now_ms();
    fflush(stdout);
    fprintf(stderr, "%.3f\n", t1 - t0);
    return rc;
}

int main(int argc, char** argv)
{
    if (argc == 5 && strcmp(argv[1], "run") == 0)
        return run_program(argv[2], argv[3], argv[4]);
    if (argc != 4) {
        fprintf(stderr, "usage: tcc_speed SOURCE RUNS TCC_DIR | tcc_speed run SOURCE ARG TCC_DIR\n");
        return 2;
    }
    int runs = atoi(argv[2]);
    char inc[MAX_PATH], winc[MAX_PATH];
    snprintf(inc, sizeof inc, "%s/include", argv[3]);
    snprintf(winc, sizeof winc, "%s/win32/include", argv[3]);
    unsigned long base = peak_kib();
    double best = 1e30;
    for (int r = 0; r < runs; r++) {
        double t0 = now_ms();
        TCCState* s = tcc_new();
        if (!s)
            return 1;
        tcc_set_error_func(s, NULL, quiet);
        tcc_set_lib_path(s, argv[3]);
        tcc_add_include_path(s, inc);
        tcc_add_include_path(s, winc);
        tcc_set_output_type(s, TCC_OUTPUT_MEMORY);
        int failed = tcc_add_file(s, argv[1]) < 0;
        tcc_delete(s);
        double t1 = now_ms();
        if (failed) {
            fprintf(stderr, "compile failed\n");
            return 1;
        }
        if (t1 - t0 < best)
            best = t1 - t0;
    }
    fprintf(stderr, "%.3f %lu %lu\n", best, peak_kib(), base);
    return 0;
}
