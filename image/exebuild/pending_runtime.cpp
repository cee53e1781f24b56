// Stand-ins for services of other parts of the library, enough for the run
// entry and the loader to be built and tested alone.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "zkrt.h"
#include "run_environment.h"
#include "pending_runtime.h"

int32_t zk_log_begin_written;

// A few rows of the inner-function table.
ZKAPI void* ZK_STD ZK_get_a_innerfunc(int id)
{
    switch (id - ZK_INNER_ID_BASE) {
    case 9: return (void*)malloc;
    case 10: return (void*)free;
    case 17: return (void*)ZK_path;
    case 20: return (void*)ZK_cpuName;
    case 21: return (void*)ZK_hash_valueCap;
    default: return NULL;
    }
}

ZKAPI int ZK_tidyPath(char* path)
{
    for (char* p = path; *p; p++)
        if (*p == '\\')
            *p = '/';
    return (int)strlen(path);
}

// ASCII only.
ZKAPI int ZK_strcpywm(uint16_t* dest, int units, const char* src, int len)
{
    if (len < 0)
        len = (int)strlen(src);
    int n = 0;
    for (; n < len && n < units - 1; n++)
        dest[n] = (unsigned char)src[n] < 0x80 ? (unsigned char)src[n] : '?';
    if (units > 0)
        dest[n] = 0;
    return n;
}

const char* log_file_name(struct tm* now, char* buffer)
{
    static char name[ZK_RUN_PATH_MAX + 16];
    time_t t = time(NULL);
    *now = *localtime(&t);
    char* out = buffer ? buffer : name;
    snprintf(out, sizeof name, "%s.%04d%02d%02d", zk_run_env.log_base, now->tm_year + 1900, now->tm_mon + 1,
             now->tm_mday);
    return out;
}

void log_begin_run(const char* log_name, const struct tm* now)
{
    (void)log_name;
    (void)now;
}

ZKAPI void* ZK_web(void)
{
    return NULL;
}

unsigned long __stdcall run_thread_main(void* entry_text)
{
    (void)entry_text;
    ZK_web();
    return 0;
}
