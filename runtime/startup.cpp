// Library start-up and shut-down, the banner, CPU names and the clock.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/timeb.h>

#include "zkrt.h"
#include "zkinternal.h"
#include "shutdown_hooks.h"
#include "run_environment.h"

// Sets up and takes down the library's process-wide state. A static initializer calls dll_startup,
// which creates the lock, finds the program directory and builds the banner, and then registers
// dll_shutdown with atexit. The shut-down runs the hooks that modules have put into the table and
// deletes the lock last. The rest is the DLL entry point and small queries.
CRITICAL_SECTION zk_process_lock;
RunEnvironment zk_run_env;
HINSTANCE zk_instance;
ZkShutdownHook zk_shutdown_hooks[ZK_SHUTDOWN_STEPS];

// Data shared by every process that holds the library.
volatile unsigned char zk_shared_section[ZK_SHARED_SIZE] __attribute__((section(".zkshare"), shared)) = {0};

#if defined(_WIN64)
#define ZK_BUILD_LINE "for window x86-64"
#else
#define ZK_BUILD_LINE "for window x86-32"
#endif
static char zk_banner[128];
static bool zk_started;

// The owning thread may enter again; each entry needs its own zk_unlock.
void zk_lock(void) { EnterCriticalSection(&zk_process_lock); }
void zk_unlock(void) { LeaveCriticalSection(&zk_process_lock); }

// The running executable's directory, lower-case, '/' separators, trailing '/'.
static void compute_program_dir(void)
{
    char path[ZK_PATH_MAX], drive[_MAX_DRIVE], dir[_MAX_DIR];
    zk_run_env.program_dir[0] = 0;
    DWORD n = GetModuleFileNameA(NULL, path, sizeof path);
    // A result equal to the buffer size means a cut path; the directory then stays empty.
    if (n == 0 || n >= sizeof path)
        return;
    _splitpath(path, drive, dir, NULL, NULL);
    snprintf(zk_run_env.program_dir, sizeof zk_run_env.program_dir, "%s%s", drive, dir);
    for (char* p = zk_run_env.program_dir; *p; p++) {
        if (*p >= 'A' && *p <= 'Z')
            *p += 'a' - 'A';
        else if (*p == '\\')
            *p = '/';
    }
    size_t len = strlen(zk_run_env.program_dir);
    if (len && zk_run_env.program_dir[len - 1] != '/' && len + 1 < sizeof zk_run_env.program_dir) {
        zk_run_env.program_dir[len] = '/';
        zk_run_env.program_dir[len + 1] = 0;
    }
}

void dll_startup(void)
{
    InitializeCriticalSection(&zk_process_lock);
    compute_program_dir();
    snprintf(zk_banner, sizeof zk_banner, "ZK22 C/C++ Compiler Version 22.000118 %s (built %s)", ZK_BUILD_LINE, __DATE__);
    zk_started = true;
}

void dll_shutdown(void)
{
    if (!zk_started)
        return;
    // Cleared first, so a second call returns at once.
    zk_started = false;
    for (int step = 0; step < ZK_SHUTDOWN_STEPS; step++)
        if (zk_shutdown_hooks[step])
            zk_shutdown_hooks[step]();
    // The log step takes this lock, so it must outlive the hooks.
    DeleteCriticalSection(&zk_process_lock);
}

// Runs when the library is loaded; the shut-down runs at unload or exit.
static int dll_startup_hook(void)
{
    dll_startup();
    atexit(dll_shutdown);
    return 1;
}
static int zk_startup_done = dll_startup_hook();

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    // Windows looks at the result for process attach alone.
    if (reason != DLL_PROCESS_ATTACH)
        return FALSE;
    zk_instance = instance;
    return TRUE;
}

ZKAPI const char* ZK_STD ZK_author(void)
{
    return zk_banner;
}

ZKAPI const char* ZK_cpuName(int cpu)
{
    static const char* const names[] = {"CPU_unknown", "CPU_vm", "CPU_x16", "CPU_x32", "CPU_x64", "CPU_arm"};
    // The CPU constants index the table directly, so their numbering must match its order.
    return cpu >= ZK_CPU_VM && cpu <= ZK_CPU_ARM ? names[cpu] : names[0];
}

ZKAPI int64_t ZK_nsecond(void)
{
    struct __timeb64 t;
    _ftime64(&t);
    // The clock moves in milliseconds: 1 s and 500 ms give 1500 * 1000000 = 1500000000.
    return ((int64_t)t.time * 1000 + t.millitm) * 1000000;
}

ZKAPI const char* ZK_path(void)
{
    return zk_run_env.program_dir;
}
