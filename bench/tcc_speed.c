/* Times TinyCC's libtcc compiling a source in memory, as bench_speed times
   ZK_cppCompile: "tcc_speed SOURCE RUNS TCC_DIR" prints "ms peak_kib base_kib"
   on stderr (best of RUNS; the peak working set of the process after the
   compiles, and before them). Built by bench/run.sh --tcc in a scratch folder
   against the peer's libtcc.a; no part of the system. */
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>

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

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: tcc_speed SOURCE RUNS TCC_DIR\n");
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
