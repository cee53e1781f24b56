// Run-time services of the compiler library: the records and exported
// functions that compiled programs, library sources and the compiler share.
#ifndef ZK_RUNTIME_ZKRT_H
#define ZK_RUNTIME_ZKRT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define ZK_EXTERN_C extern "C"
#else
#define ZK_EXTERN_C
#endif

// Exports of the library; ZK_STD marks the exports that use stdcall in the
// 32-bit build (plain cdecl in the 64-bit build, where there is one convention).
#ifdef ZK_BUILDING_LIBRARY
#define ZKAPI ZK_EXTERN_C
#else
#define ZKAPI ZK_EXTERN_C __declspec(dllimport)
#endif
#if defined(_WIN64)
#define ZK_STD
#else
#define ZK_STD __stdcall
#endif

#define ZK_VERSION_TEXT "ZK22.000118"
#define ZK_VERSION_NUMBER 22000118

// Growable byte buffer; a record of zeros is an empty buffer.
struct ByteBuffer {
    char* data;
    int32_t length;
    int32_t capacity;
};
#if defined(_WIN64)
static_assert(sizeof(ByteBuffer) == 16, "ByteBuffer size");
#else
static_assert(sizeof(ByteBuffer) == 12, "ByteBuffer size");
#endif

// Steps by which the compiler's tables grow.
enum {
    ZK_STEP_CODE_BUFFER = 0x10000,   // intermediate-code and text buffers
    ZK_STEP_PRE_BUFFER = 4096,       // preprocessor output and working buffers
};

// Name hash table: one block holding a header, the buckets and the entries.
// Positions are byte offsets from the block's start; a name id is the
// offset of an entry's length field (entry offset + 4).
struct NameHashHeader {
    int64_t reserved[2];
    int32_t used;        // bytes in use: header, buckets, entries
    int32_t capacity;    // bytes allocated
    uint32_t buckets;    // bucket count; the bucket words follow at offset 28
};
enum {
    ZK_HASH_HEADER_SIZE = 28,
    ZK_HASH_ENTRY_HEAD = 20,      // next, length, inner row, three value words
    ZK_HASH_DEFAULT_BUCKETS = 37, // a table that an add finds absent
    ZK_HASH_GROW_STEP = 65536,
    ZK_HASH_MAX_NAME = 32767,     // the length field is read as signed 16-bit
    // Field positions relative to a name id.
    ZK_HASH_ID_LENGTH = 0,
    ZK_HASH_ID_INNER_ROW = 2,
    ZK_HASH_ID_VALUE1 = 4,
    ZK_HASH_ID_VALUE2 = 8,
    ZK_HASH_ID_VALUE3 = 12,
    ZK_HASH_ID_NAME = 16,
};
static_assert(offsetof(NameHashHeader, buckets) + 4 == ZK_HASH_HEADER_SIZE, "hash header");
typedef NameHashHeader NameHashTable;

// Executable block: an 8-byte header holding the size before the caller's bytes.
enum { ZK_EXEC_HEADER = 8 };

// Alloca chain: blocks of n + ZK_ALLOCA_EXTRA bytes, results 32-byte aligned.
#if defined(_WIN64)
enum { ZK_ALLOCA_EXTRA = 40 };
#else
enum { ZK_ALLOCA_EXTRA = 36 };
#endif
enum { ZK_ALLOCA_ALIGN = 32 };

// CPU codes of a compile's target.
enum {
    ZK_CPU_VM = 1,
    ZK_CPU_X16 = 2,
    ZK_CPU_X32 = 3,
    ZK_CPU_X64 = 4,
    ZK_CPU_ARM = 5,
};

// Condition variable of the POSIX-style rows: three handles in this order.
struct ZkCondVar {
    void* waiter;   // semaphore, count 0, maximum 1
    void* ack;      // semaphore, count 0, maximum 1
    void* signal;   // auto-reset event
};

typedef unsigned long (__stdcall* ZkThreadStart)(void*);

// Memory services.
ZKAPI void* ZK_growRealloc(void** data, int used, int* capacity, int need, int elemsize, int step);
ZKAPI void* ZK_realloc(void** block, size_t n);
ZKAPI void* ZK_alloca(void** head, size_t n);
ZKAPI void ZK_free_alloca(void** head);
ZKAPI void* ZK_execAlloc(size_t n);
ZKAPI void ZK_execFree(void* p);

// Name hash tables.
ZKAPI NameHashTable* ZK_hashInit(int buckets);
ZKAPI int ZK_hashAddA(NameHashTable** table, const char* name, int len);
ZKAPI int ZK_hashAddW(NameHashTable** table, const uint16_t* name, int len);
ZKAPI int ZK_hashFindA(NameHashTable* table, const char* name, int len);
ZKAPI int ZK_hashFindW(NameHashTable* table, const uint16_t* name, int len);
ZKAPI uint32_t ZK_hash_valueCap(const char* name, int len);

// In-memory gzip.
ZKAPI int ZK_compress(char** out, const char* in, int len);
ZKAPI int ZK_uncompress(char** out, const char* in, int len);

// Threads.
ZKAPI void* ZK_thread_create(ZkThreadStart start, void* param, int stack);
ZKAPI int ZK_thread_wait(void* thread, int ms);
ZKAPI int ZK_thread_cancel(void* thread);
ZKAPI int ZK_thread_close(void* thread);

// Start-up services and environment.
ZKAPI const char* ZK_STD ZK_author(void);
ZKAPI const char* ZK_cpuName(int cpu);
ZKAPI int64_t ZK_nsecond(void);
ZKAPI const char* ZK_path(void);

// Whole files and paths (mode: above 0 a size limit, -98 unpack, -99 remove).
enum { ZK_READ_UNPACK = -98, ZK_READ_REMOVE = -99 };
ZKAPI int64_t ZK_readfile(const char* name, char** buffer, int64_t* time, int mode);
ZKAPI size_t ZK_writefile(const char* name, const void* data, size_t len, int64_t time);
ZKAPI int ZK_tidyPath(char* path);
ZKAPI const char* ZK_work(void);
ZKAPI const char* ZK_commandLine(void);

// Text conversion (u UTF-8, m GBK, w UTF-16; target first, source second).
ZKAPI int ZK_strcpywm(uint16_t* dest, int units, const char* src, int len);

#endif
