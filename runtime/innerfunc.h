// The inner-function table: the rows {name, function} that compiled programs
// call by the id ZK_INNER_ID_BASE + row, and the second table that zkfunc.cpp
// publishes for the ids past the built-in rows.
#ifndef ZK_RUNTIME_INNERFUNC_H
#define ZK_RUNTIME_INNERFUNC_H

#include <stdint.h>
#include "zkrt.h"

struct InnerFuncRow {
    const char* name;
    void* function;
};
#if defined(_WIN64)
static_assert(sizeof(InnerFuncRow) == 16, "InnerFuncRow size");
enum { ZK_INNER_ROWS = 1055 };
#else
static_assert(sizeof(InnerFuncRow) == 8, "InnerFuncRow size");
enum { ZK_INNER_ROWS = 1039 };
#endif

// The rows, followed in the data by their count.
struct InnerFuncTable {
    InnerFuncRow rows[ZK_INNER_ROWS];
    int32_t count;
};
static_assert(offsetof(InnerFuncTable, count) == sizeof(InnerFuncRow) * ZK_INNER_ROWS, "count follows the rows");
extern InnerFuncTable innerfunc_table;

// Rows whose function is a system DLL's export, resolved when the library loads.
enum { ZK_INNER_DLL_MSVCRT = 0, ZK_INNER_DLL_KERNEL32 = 1 };
struct InnerFuncDllRow {
    int32_t row;
    int32_t dll;
    const char* export_name;
};
extern const InnerFuncDllRow innerfunc_dll_rows[];
extern const int innerfunc_dll_row_count;
// What a system row answers when this Windows lacks its export.
intptr_t zk_inner_row_absent(void);

// Rows that the library's own code calls through the table.
enum {
    ZK_ROW_CPPFREE = 32,
    ZK_ROW_READFILE = 35,
};

// The second table (NULL and 0 until zkfunc.cpp has published it).
extern InnerFuncRow* innerfunc_table2;
extern int32_t innerfunc_table2_count;

// A msvcrt.dll export by name (the C run-time that compiled programs share).
void* zk_crt_proc(const char* name);

ZKAPI void* ZK_STD ZK_get_a_innerfunc(int id);
ZKAPI const char* ZK_STD ZK_name_of_innerfunc(int id);

#endif
