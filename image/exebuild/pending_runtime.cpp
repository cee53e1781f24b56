// Stand-ins for services of other parts of the library, enough for the run
// entry and the loader to be built and tested alone.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "zkrt.h"
#include "run_environment.h"
#include "pending_runtime.h"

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
