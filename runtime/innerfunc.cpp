// Lookup of inner functions by id, and the binding of the rows that are
// exports of msvcrt.dll and kernel32.dll.
#include <windows.h>

#include "innerfunc.h"
#include "libsrc.h"
#include "run_environment.h"

InnerFuncRow* innerfunc_table2;
int32_t innerfunc_table2_count;

static HMODULE crt_module(void)
{
    static HMODULE crt;
    if (!crt)
        crt = GetModuleHandleA("msvcrt.dll");
    if (!crt)
        crt = LoadLibraryA("msvcrt.dll");
    return crt;
}

void* zk_crt_proc(const char* name)
{
    HMODULE crt = crt_module();
    return crt ? (void*)GetProcAddress(crt, name) : NULL;
}

// A row whose system export is missing on this Windows answers 0, never a NULL call.
intptr_t zk_inner_row_absent(void) { return 0; }

// Binds the system rows once, before any export of the library is called.
static int innerfunc_bind_system_rows(void)
{
    HMODULE dlls[2] = {crt_module(), GetModuleHandleA("kernel32.dll")};
    for (int i = 0; i < innerfunc_dll_row_count; i++) {
        const InnerFuncDllRow* d = &innerfunc_dll_rows[i];
        InnerFuncRow* row = &innerfunc_table.rows[d->row];
        if (!row->function && dlls[d->dll])
            row->function = (void*)GetProcAddress(dlls[d->dll], d->export_name);
    }
    for (int i = 0; i < innerfunc_dll_row_count; i++) {
        InnerFuncRow* row = &innerfunc_table.rows[innerfunc_dll_rows[i].row];
        if (!row->function)
            row->function = (void*)zk_inner_row_absent;
    }
    return 1;
}
static int innerfunc_system_rows_bound = innerfunc_bind_system_rows();

ZKAPI void* ZK_STD ZK_get_a_innerfunc(int id)
{
    uint32_t row = (uint32_t)id - ZK_INNER_ID_BASE;
    uint32_t count = (uint32_t)innerfunc_table.count;
    if (row < count)
        return innerfunc_table.rows[row].function;
    if ((uint32_t)id < ZK_INNER_ID_BASE)
        return NULL;
    if (!innerfunc_table2)
        libsrc_load_func();
    if (!innerfunc_table2 || row - count >= (uint32_t)innerfunc_table2_count)
        return NULL;
    return innerfunc_table2[row - count].function;
}

ZKAPI const char* ZK_STD ZK_name_of_innerfunc(int id)
{
    uint32_t row = (uint32_t)id - ZK_INNER_ID_BASE;
    uint32_t count = (uint32_t)innerfunc_table.count;
    if ((uint32_t)id < ZK_INNER_ID_BASE)
        return NULL;
    if (row < count)
        return innerfunc_table.rows[row].name;
    if (innerfunc_table2 && row - count < (uint32_t)innerfunc_table2_count)
        return innerfunc_table2[row - count].name;
    return NULL;
}

#if !defined(_WIN64)
// Rows 5 and 6 take their arguments by stdcall in the 32-bit build; the
// exports keep cdecl.
extern "C" void* __stdcall zk_row_alloca(void** head, size_t n) { return ZK_alloca(head, n); }
extern "C" void __stdcall zk_row_free_alloca(void** head) { ZK_free_alloca(head); }
#endif
