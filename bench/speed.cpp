// The timing program of bench/run.sh, one of three modes:
//   compile SOURCE RUNS   times ZK_cppCompile of SOURCE (best of RUNS) and
//                         prints "ms peak_kib base_kib" on stderr
//   run [-DOPTION]... SOURCE [ARGS]
//                         compiles SOURCE (with the option lines "#define
//                         OPTION" added, as the program runner does), times
//                         its run by ZK_functionRun
//   exec EXE [ARGS]       times a child process (inherited standard handles)
//   cached SOURCE RUNS    times a full compile of SOURCE by ZK_cppCompile and
//                         a run of it by ZK_cppRun once its image is cached
//                         (best of RUNS each): prints "compile_ms cached_ms"
//   hash SOURCE...        compiles each SOURCE by ZK_cppCompile and prints
//                         its image's size and FNV-1a hash on stdout, to
//                         check that a change of the compiler kept its code
// Times go to stderr as one line so the program's own output stays on stdout.
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

#include "program_source.h"
#include "zkcompile.h"
#include "zkimage.h"
#include "zklink.h"

static double now_ms()
{
    static LARGE_INTEGER freq;
    if (!freq.QuadPart)
        QueryPerformanceFrequency(&freq);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)freq.QuadPart;
}

static SIZE_T peak_kib()
{
    PROCESS_MEMORY_COUNTERS pmc;
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc))
        return 0;
    return pmc.PeakWorkingSetSize / 1024;
}

// Best time in ms of runs in-memory compiles of source; below 0 when one
// fails (said on stderr).
static double best_compile_ms(const char* source, int runs)
{
    double best = 1e30;
    for (int r = 0; r < runs; r++) {
        char* out = NULL;
        double t0 = now_ms();
        int n = ZK_cppCompile(&out, source, 0, ZK_BUILD_CPU | ZK_CC_MODULE, NULL, ZK_BASE_DEFAULT);
        double t1 = now_ms();
        free(out);
        if (n <= 0) {
            fprintf(stderr, "compile failed\n");
            return -1;
        }
        if (t1 - t0 < best)
            best = t1 - t0;
    }
    return best;
}

static int mode_compile(const char* source, int runs)
{
    SIZE_T base = peak_kib();
    double best = best_compile_ms(source, runs);
    if (best < 0)
        return 2;
    fprintf(stderr, "%.3f %lu %lu\n", best, (unsigned long)peak_kib(), (unsigned long)base);
    return 0;
}

enum { RUN_OPTIONS_MAX = 8 };

static int mode_run(int argc, char** argv, char** envp)
{
    const char* options[RUN_OPTIONS_MAX];
    int count = 0, at = 2;
    while (at < argc && strncmp(argv[at], "-D", 2) == 0 && argv[at][2] && count < RUN_OPTIONS_MAX)
        options[count++] = argv[at++] + 2;
    if (at >= argc)
        return 2;
    char* out = NULL;
    int n;
    if (count) {
        size_t length = 0, with_length = 0;
        char* text = program_source_read(argv[at], &length);
        char* with = text ? program_source_with_options(text, length, options, count, &with_length) : NULL;
        free(text);
        if (!with) {
            fprintf(stderr, "cannot read %s\n", argv[at]);
            return 2;
        }
        n = ZK_cppCompile(&out, with, (int)with_length, ZK_BUILD_CPU | ZK_CC_MODULE, argv[at], ZK_BASE_DEFAULT);
        free(with);
    } else {
        n = ZK_cppCompile(&out, argv[at], 0, ZK_BUILD_CPU | ZK_CC_MODULE, NULL, ZK_BASE_DEFAULT);
    }
    if (n <= 0) {
        free(out);
        return 2;
    }
    fflush(stdout);
    double t0 = now_ms();
    int rc = ZK_functionRun(out, n, argc - at, (intptr_t)(argv + at), (intptr_t)envp, 0, (RunResult*)(intptr_t)-1,
                            NULL);
    fflush(stdout);
    double t1 = now_ms();
    free(out);
    fprintf(stderr, "%.3f\n", t1 - t0);
    return rc;
}

static int mode_exec(int argc, char** argv)
{
    std::string cmd;
    for (int i = 2; i < argc; i++) {
        if (i > 2)
            cmd += ' ';
        cmd += '"';
        cmd += argv[i];
        cmd += '"';
    }
    STARTUPINFOA si;
    PROCESS_INFORMATION pi;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    double t0 = now_ms();
    if (!CreateProcessA(NULL, &cmd[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi)) {
        fprintf(stderr, "cannot start %s\n", argv[2]);
        return 2;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    double t1 = now_ms();
    DWORD rc = 0;
    GetExitCodeProcess(pi.hProcess, &rc);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    fprintf(stderr, "%.3f\n", t1 - t0);
    return (int)rc;
}

// The second and later ZK_cppRun of an unchanged source load its image from
// the cache: their time (the program's own run included) beside a compile.
static int mode_cached(const char* source, int runs)
{
    double compile = best_compile_ms(source, runs), cached = 1e30;
    if (compile < 0)
        return 2;
    if (ZK_cppRun(source, 0, 0, 0) != 0) {
        fprintf(stderr, "run failed\n");
        return 2;
    }
    for (int r = 0; r < runs; r++) {
        fflush(stdout);
        double t0 = now_ms();
        int rc = ZK_cppRun(source, 0, 0, 0);
        fflush(stdout);
        double t1 = now_ms();
        if (rc != 0) {
            fprintf(stderr, "run failed\n");
            return 2;
        }
        if (t1 - t0 < cached)
            cached = t1 - t0;
    }
    fprintf(stderr, "%.3f %.3f\n", compile, cached);
    return 0;
}

// One line per source: "hash size name" of its compiled image, or "failed".
static int mode_hash(int argc, char** argv)
{
    for (int i = 2; i < argc; i++) {
        char* out = NULL;
        int n = ZK_cppCompile(&out, argv[i], 0, ZK_BUILD_CPU | ZK_CC_MODULE, NULL, ZK_BASE_DEFAULT);
        if (n <= 0) {
            printf("failed %s\n", argv[i]);
        } else {
            unsigned long long h = 1469598103934665603ULL;
            for (int k = 0; k < n; k++)
                h = (h ^ (unsigned char)out[k]) * 1099511628211ULL;
            printf("%016llx %d %s\n", h, n, argv[i]);
        }
        free(out);
    }
    return 0;
}

int main(int argc, char** argv, char** envp)
{
    if (argc >= 4 && !strcmp(argv[1], "compile"))
        return mode_compile(argv[2], atoi(argv[3]));
    if (argc >= 3 && !strcmp(argv[1], "run"))
        return mode_run(argc, argv, envp);
    if (argc >= 3 && !strcmp(argv[1], "exec"))
        return mode_exec(argc, argv);
    if (argc >= 4 && !strcmp(argv[1], "cached"))
        return mode_cached(argv[2], atoi(argv[3]));
    if (argc >= 3 && !strcmp(argv[1], "hash"))
        return mode_hash(argc, argv);
    fprintf(stderr, "usage: bench_speed compile SOURCE RUNS | run [-DOPTION]... SOURCE [ARGS] | exec EXE [ARGS] | "
                    "cached SOURCE RUNS | hash SOURCE...\n");
    return 2;
}
