// Run-time services of the compiler library: the records and exported
// functions that compiled programs, library sources and the compiler share.
#ifndef ZK_RUNTIME_ZKRT_H
#define ZK_RUNTIME_ZKRT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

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
    ZK_HASH_NAME_BUCKETS = 39989, // the compiler's names
    ZK_HASH_KEY_BUCKETS = 4999,   // the compiler's tables keyed by a symbol or name id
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

ZKAPI int ZK_STD ZK_changefilename(char* dest, int size, const char* dir, const char* file, const char* ext);
ZKAPI int ZK_readlink(char* buffer, int size);
ZKAPI int ZK_file_print(FILE* stream, const char* format, ...);
ZKAPI const void* ZK_dLib_file(const void* image_header);

// A packed file of a running image: records back to back, little-endian.
struct PackedFileRecord {
    int32_t record_length;        // the next record starts here + this
    uint32_t name_hash;           // ZK_hash_valueCap of the name
    int16_t name_length;
    int16_t second_name_length;   // 0: none
    uint8_t compressed;           // 1: the data is a gzip member
    uint8_t unused[7];
    int32_t length;               // uncompressed length
    int64_t time;                 // seconds since 1970
    // name, NUL, second name, data
};
static_assert(sizeof(PackedFileRecord) == 32, "PackedFileRecord size");
enum { ZK_PACKED_NAME_AT = 32 };

// Asks ZK_readfile for a packed file by number in place of a name.
struct PackedFileIndex {
    int32_t star;                 // ZK_PACKED_INDEX_MARK: "*" and three zero bytes
    int32_t index;                // -1 count + 1; 0 the library file; k the k-th record
    const char* name;             // receives the file's name
    const char* second_name;      // receives its second name, or NULL
};
enum { ZK_PACKED_INDEX_MARK = 42, ZK_PACKED_INDEX_COUNT = -1 };
#if defined(_WIN64)
static_assert(sizeof(PackedFileIndex) == 24, "PackedFileIndex size");
#else
static_assert(sizeof(PackedFileIndex) == 16, "PackedFileIndex size");
#endif

// Text conversion (u UTF-8, m GBK, w UTF-16; target first, source second).
// Sizes count target bytes (u, m) or units (w) with the terminator's room;
// a length below 0 means up to the terminating zero.
ZKAPI int ZK_strcpyuw(char* dest, int size, const uint16_t* src, int len);
ZKAPI int ZK_strcpymw(char* dest, int size, const uint16_t* src, int len);
ZKAPI int ZK_strcpywu(uint16_t* dest, int units, const char* src, int len);
ZKAPI int ZK_strcpywm(uint16_t* dest, int units, const char* src, int len);
ZKAPI int ZK_strcpyum(char* dest, int size, const char* src, int len);
ZKAPI int ZK_strcpymu(char* dest, int size, const char* src, int len);
ZKAPI char* ZK_strdupuw(const uint16_t* src, int len, int* outlen);
ZKAPI char* ZK_strdupmw(const uint16_t* src, int len, int* outlen);
ZKAPI uint16_t* ZK_strdupwu(const char* src, int len, int* outlen);
ZKAPI uint16_t* ZK_strdupwm(const char* src, int len, int* outlen);
ZKAPI char* ZK_strdupum(const char* src, int len, int* outlen);
ZKAPI char* ZK_strdupmu(const char* src, int len, int* outlen);
ZKAPI int ZK_strcpyn(char* dest, int size, const char* a, const char* b, const char* c, int count);
ZKAPI int ZK_wcscpyn(uint16_t* dest, int size, const uint16_t* a, const uint16_t* b, const uint16_t* c, int count);

// Tracked variants: the caller's source file and line first (a negative
// line means operator new or delete). Kinds of the tracking records:
enum {
    ZK_TRACK_MALLOC = 0,
    ZK_TRACK_CALLOC = 1,
    ZK_TRACK_REALLOC = 2,
    ZK_TRACK_STREAM = 3,
    ZK_TRACK_NEW = 4,
    ZK_TRACK_MODULE = 5,
    ZK_TRACK_HTML = 6,
    ZK_TRACK_IMAGE = 7,
    ZK_TRACK_ALIGNED = 8,
    ZK_TRACK_EXEC = 9,
    // Misuse, recorded with the offending pointer.
    ZK_MISUSE_MOVE = 1000,
    ZK_MISUSE_FREE = 2000,
    ZK_MISUSE_FCLOSE = 2003,
    ZK_MISUSE_DELETE = 2004,
    ZK_MISUSE_MODULE = 2005,
    ZK_MISUSE_HTML = 2006,
    ZK_MISUSE_IMAGE = 2007,
    ZK_MISUSE_ALIGNED = 2008,
    ZK_MISUSE_EXEC = 2009,
    ZK_MISUSE_RELEASES = 2000,    // misuse kinds of releases start here
};
enum {
    ZK_GUARD_SIZE = 2048,
    ZK_GUARD_BYTE = 0xA5,
    ZK_GUARD_GROUP = 8,
    ZK_TRACK_FILE_MAX = 128,
    ZK_TRACK_GROW = 1024,
    ZK_TRACK_NO_GUARD = -1,
};
ZKAPI void* ZKC_malloc(const char* file, int line, size_t size);
ZKAPI void* ZKC_calloc(const char* file, int line, size_t count, size_t size);
ZKAPI void* ZKC_realloc(const char* file, int line, void** block, size_t size);
ZKAPI void ZKC_free(const char* file, int line, void* p);
ZKAPI char* ZKC_strdup(const char* file, int line, const char* s);
ZKAPI uint16_t* ZKC_wcsdup(const char* file, int line, const uint16_t* s);
ZKAPI void* ZKC_aligned_malloc(const char* file, int line, size_t size, size_t alignment);
ZKAPI void ZKC_aligned_free(const char* file, int line, void* p);
ZKAPI size_t ZKC_msize(void* p);
ZKAPI void* ZKC_execAlloc(const char* file, int line, size_t n);
ZKAPI void ZKC_execFree(const char* file, int line, void* p);
ZKAPI void* ZKC_growRealloc(const char* file, int line, void** data, int used, int* capacity, int need,
                            int elemsize, int step);
ZKAPI FILE* ZKC_tmpfile(const char* file, int line);
ZKAPI FILE* ZKC_fopen(const char* file, int line, const char* name, const char* mode);
ZKAPI FILE* ZKC_wfopen(const char* file, int line, const uint16_t* name, const uint16_t* mode);
ZKAPI int ZKC_fclose(const char* file, int line, FILE* stream);
ZKAPI int64_t ZKC_readfile(const char* file, int line, const char* name, char** buffer, int64_t* time, int mode);
ZKAPI int ZKC_compress(const char* file, int line, char** out, const char* in, int len);
ZKAPI int ZKC_uncompress(const char* file, int line, char** out, const char* in, int len);
ZKAPI char* ZKC_strdupuw(const char* file, int line, const uint16_t* src, int len, int* outlen);
ZKAPI char* ZKC_strdupmw(const char* file, int line, const uint16_t* src, int len, int* outlen);
ZKAPI uint16_t* ZKC_strdupwu(const char* file, int line, const char* src, int len, int* outlen);
ZKAPI uint16_t* ZKC_strdupwm(const char* file, int line, const char* src, int len, int* outlen);
ZKAPI char* ZKC_strdupum(const char* file, int line, const char* src, int len, int* outlen);
ZKAPI char* ZKC_strdupmu(const char* file, int line, const char* src, int len, int* outlen);
ZKAPI NameHashTable* ZKC_hashInit(const char* file, int line, int buckets);
ZKAPI int ZKC_hashAddA(const char* file, int line, NameHashTable** table, const char* name, int len);
ZKAPI int ZKC_hashAddW(const char* file, int line, NameHashTable** table, const uint16_t* name, int len);

// Run log of a launcher run (NULL log file: today's file; a length below 0
// closes the run's log).
ZKAPI void ZKC_log(const char* log_file, const char* file, int line, const char* text, int len);
ZKAPI int ZKCC_log(const char* log_file, const char* file, int line, const char* format, ...);

// Streams of the library's C and C++ run-time, debug print, test print.
ZKAPI FILE* ZK_stdin(void);
ZKAPI FILE* ZK_stdout(void);
ZKAPI FILE* ZK_stderr(void);
ZKAPI void* ZK_cin(void);
ZKAPI void* ZK_cout(void);
ZKAPI void* ZK_wcin(void);
ZKAPI void* ZK_wcout(void);
ZKAPI void* ZK_cio(int index);
ZKAPI void ppoo0(const char* text, intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e);
ZKAPI void ppoo1(const char* text, intptr_t a, intptr_t b, intptr_t c, double d, intptr_t e);
ZKAPI void wppoo0(const uint16_t* text, intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e);
ZKAPI void wppoo1(const uint16_t* text, intptr_t a, intptr_t b, intptr_t c, double d, intptr_t e);
ZKAPI int getaa(int a, int b);

#endif
