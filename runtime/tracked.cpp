// Tracked variants of the allocating and releasing services: each registers
// what it allocates in the tracking table and matches each release against it.
#include <windows.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "zkrt.h"
#include "zkinternal.h"
#include "memcheck.h"

// The bytes of a block with its guard zone; false when the size is beyond
// what a record can hold.
static bool guarded_total(size_t size, size_t* total)
{
    // Subtracting from the bound, instead of adding to size, keeps a size near the top of size_t
    // from wrapping past the test.
    if (size > (size_t)(INT32_MAX - ZK_GUARD_SIZE))
        return false;
    *total = size + ZK_GUARD_SIZE;
    return true;
}

ZKAPI void* ZKC_malloc(const char* file, int line, size_t size)
{
    size_t total;
    if (!guarded_total(size, &total))
        return NULL;
    void* p = malloc(total);
    // The sign of line selects the kind: -120 registers the block as ZK_TRACK_NEW, 120 as
    // ZK_TRACK_MALLOC. ZKC_free reads the sign the same way. The record holds the requested size,
    // without the guard zone.
    zk_memcheck_add(line < 0 ? ZK_TRACK_NEW : ZK_TRACK_MALLOC, p, file, line, (int)size);
    return p;
}

ZKAPI void* ZKC_calloc(const char* file, int line, size_t count, size_t size)
{
    // Dividing the bound avoids forming a product that could wrap: 0x10000 elements of 0x10000
    // bytes would come to 0 in 32 bits, but are refused here. The test of count first keeps the
    // division from meeting 0.
    if (count && size > (size_t)(INT32_MAX - ZK_GUARD_SIZE) / count)
        return NULL;
    size_t n = count * size;
    void* p = calloc(1, n + ZK_GUARD_SIZE);
    zk_memcheck_add(ZK_TRACK_CALLOC, p, file, line, (int)n);
    return p;
}

// Moves a registered block to `bytes` (plus its guard zone) under the lock.
// A NULL block is a plain allocation; an unregistered one is recorded as
// misuse and left as it is, and NULL is returned.
static void* move_block(const char* file, int line, void* old, size_t bytes)
{
    size_t total;
    if (!guarded_total(bytes, &total))
        return NULL;
    // Lookup, realloc and the update of the record form one step under the lock, so no other
    // holder of the lock sees a record that points to a block already moved away.
    zk_lock();
    int index = old ? memcheck_find_movable(old) : -1;
    if (old && index < 0) {
        memcheck_misuse_locked(ZK_MISUSE_MOVE, old, file, line);
        zk_unlock();
        return NULL;
    }
    // The old guard zone has to be checked first, while the record still holds the old size; the
    // realloc and the new guard would destroy the evidence.
    if (index >= 0)
        memcheck_guard_check(memcheck_record(index));
    // When realloc fails, the old block stays valid and its record still describes it.
    void* p = realloc(old, total);
    if (p) {
        if (index >= 0) {
            TrackRecord* r = memcheck_record(index);
            r->pointer = p;
            r->kind = ZK_TRACK_REALLOC;
            memcheck_fill_file(r->file, file);
            r->line = line < 0 ? -line : line;
            r->size = (int)bytes;
        } else {
            memcheck_add_locked(ZK_TRACK_REALLOC, p, file, line, (int)bytes);
        }
        // The guard zone starts right after the requested bytes, so a new size needs a new one at
        // the new end.
        memcheck_fill_guard(p, (int)bytes);
    }
    zk_unlock();
    return p;
}

ZKAPI void* ZKC_realloc(const char* file, int line, void** block, size_t size)
{
    if (!block)
        return NULL;
    void* p = move_block(file, line, *block, size);
    // On failure the caller's pointer is left alone, so the old block can still be used and
    // released.
    if (p)
        *block = p;
    return p;
}

ZKAPI void* ZKC_growRealloc(const char* file, int line, void** data, int used, int* capacity, int need,
                            int elemsize, int step)
{
    if (!data || !capacity)
        return NULL;
    // A negative result means that the capacity would pass the 32-bit bound; block and capacity
    // then stay as they were.
    int64_t cap = zk_grow_capacity(used, *capacity, need, step, elemsize);
    if (cap < 0)
        return NULL;
    // The product is formed in 64 bits. *data and *capacity change together, and only on success,
    // so the capacity never claims room the block lacks.
    void* p = move_block(file, line, *data, (size_t)(cap * elemsize));
    if (p) {
        *data = p;
        *capacity = (int)cap;
    }
    return p;
}

ZKAPI void ZKC_free(const char* file, int line, void* p)
{
    bool as_delete = line < 0;
    // The table is asked before the release, and a pointer without a matching record is not freed.
    // Both kinds end in free because ZKC_malloc takes both from malloc.
    if (zk_memcheck_free(as_delete ? ZK_TRACK_NEW : ZK_TRACK_MALLOC, p, file, line,
                         as_delete ? ZK_MISUSE_DELETE : ZK_MISUSE_FREE))
        free(p);
}

ZKAPI char* ZKC_strdup(const char* file, int line, const char* s)
{
    if (!s)
        return NULL;
    size_t n = strlen(s) + 1;
    char* p = (char*)ZKC_malloc(file, line, n);
    if (p)
        memcpy(p, s, n);
    return p;
}

ZKAPI uint16_t* ZKC_wcsdup(const char* file, int line, const uint16_t* s)
{
    if (!s)
        return NULL;
    size_t n = 0;
    while (s[n])
        n++;
    // From here n counts bytes, with the terminator: three units give (3 + 1) * 2 = 8.
    n = (n + 1) * sizeof(uint16_t);
    uint16_t* p = (uint16_t*)ZKC_malloc(file, line, n);
    if (p)
        memcpy(p, s, n);
    return p;
}

ZKAPI void* ZKC_aligned_malloc(const char* file, int line, size_t size, size_t alignment)
{
    size_t total;
    if (!guarded_total(size, &total))
        return NULL;
    void* p = _aligned_malloc(total, alignment);
    // Aligned blocks have a kind of their own because they must go back through _aligned_free, not
    // free.
    zk_memcheck_add(ZK_TRACK_ALIGNED, p, file, line, (int)size);
    return p;
}

ZKAPI void ZKC_aligned_free(const char* file, int line, void* p)
{
    if (zk_memcheck_free(ZK_TRACK_ALIGNED, p, file, line, ZK_MISUSE_ALIGNED))
        _aligned_free(p);
}

ZKAPI size_t ZKC_msize(void* p)
{
    if (!p)
        return 0;
    zk_lock();
    int index = memcheck_find_movable(p);
    // The size is read before the lock is released, since the index is only good while the table
    // cannot change. It is the requested size; _msize would count the guard zone as well.
    int size = index >= 0 ? memcheck_record(index)->size : 0;
    zk_unlock();
    return size > 0 ? (size_t)size : _msize(p);
}

ZKAPI void* ZKC_execAlloc(const char* file, int line, size_t n)
{
    size_t total;
    if (!guarded_total(n, &total))
        return NULL;
    void* p = ZK_execAlloc(total);
    zk_memcheck_add(ZK_TRACK_EXEC, p, file, line, (int)n);
    return p;
}

ZKAPI void ZKC_execFree(const char* file, int line, void* p)
{
    if (zk_memcheck_free(ZK_TRACK_EXEC, p, file, line, ZK_MISUSE_EXEC))
        ZK_execFree(p);
}

ZKAPI FILE* ZKC_tmpfile(const char* file, int line)
{
    FILE* f = tmpfile();
    // A stream has no caller's bytes to put a guard behind, so the marker takes the place of a
    // size.
    zk_memcheck_add(ZK_TRACK_STREAM, f, file, line, ZK_TRACK_NO_GUARD);
    return f;
}

ZKAPI FILE* ZKC_fopen(const char* file, int line, const char* name, const char* mode)
{
    // A NULL name or mode gives a NULL stream without calling fopen.
    FILE* f = name && mode ? fopen(name, mode) : NULL;
    zk_memcheck_add(ZK_TRACK_STREAM, f, file, line, ZK_TRACK_NO_GUARD);
    return f;
}

ZKAPI FILE* ZKC_wfopen(const char* file, int line, const uint16_t* name, const uint16_t* mode)
{
    FILE* f = name && mode ? _wfopen((const wchar_t*)name, (const wchar_t*)mode) : NULL;
    zk_memcheck_add(ZK_TRACK_STREAM, f, file, line, ZK_TRACK_NO_GUARD);
    return f;
}

// An unregistered stream is not closed and the close fails.
ZKAPI int ZKC_fclose(const char* file, int line, FILE* stream)
{
    // The check comes before the close, because the stream pointer is no longer valid after
    // fclose.
    if (!zk_memcheck_free(ZK_TRACK_STREAM, stream, file, line, ZK_MISUSE_FCLOSE))
        return EOF;
    return fclose(stream);
}

static void add_result(const char* file, int line, void* p)
{
    // These blocks were allocated inside the plain service at its own size, with no room for a
    // guard zone, so none may be written or checked.
    zk_memcheck_add(ZK_TRACK_MALLOC, p, file, line, ZK_TRACK_NO_GUARD);
}

ZKAPI int64_t ZKC_readfile(const char* file, int line, const char* name, char** buffer, int64_t* time, int mode)
{
    int64_t n = ZK_readfile(name, buffer, time, mode);
    if (buffer)
        add_result(file, line, *buffer);
    return n;
}

ZKAPI int ZKC_compress(const char* file, int line, char** out, const char* in, int len)
{
    int n = ZK_compress(out, in, len);
    if (out)
        add_result(file, line, *out);
    return n;
}

ZKAPI int ZKC_uncompress(const char* file, int line, char** out, const char* in, int len)
{
    int n = ZK_uncompress(out, in, len);
    if (out)
        add_result(file, line, *out);
    return n;
}

// The name is pasted behind both prefixes, so strdupuw defines ZKC_strdupuw around ZK_strdupuw.
// The result type comes before the source type in the arguments.
#define ZK_TRACKED_COPY(name, target, source)                                                         \
    ZKAPI target* ZKC_##name(const char* file, int line, const source* src, int len, int* outlen)      \
    {                                                                                                 \
        target* p = ZK_##name(src, len, outlen);                                                      \
        add_result(file, line, p);                                                                    \
        return p;                                                                                     \
    }
ZK_TRACKED_COPY(strdupuw, char, uint16_t)
ZK_TRACKED_COPY(strdupmw, char, uint16_t)
ZK_TRACKED_COPY(strdupwu, uint16_t, char)
ZK_TRACKED_COPY(strdupwm, uint16_t, char)
ZK_TRACKED_COPY(strdupum, char, char)
ZK_TRACKED_COPY(strdupmu, char, char)

ZKAPI NameHashTable* ZKC_hashInit(const char* file, int line, int buckets)
{
    NameHashTable* t = ZK_hashInit(buckets);
    add_result(file, line, t);
    return t;
}

// A hash add may move the table: the record follows it under the lock. An
// unregistered table is recorded as misuse and left alone.
template <typename Unit>
static int tracked_hash_add(const char* file, int line, NameHashTable** table, const Unit* name, int len,
                            int (*add)(NameHashTable**, const Unit*, int))
{
    if (!table)
        return 0;
    zk_lock();
    NameHashTable* old = *table;
    int index = old ? memcheck_find_movable(old) : -1;
    if (old && index < 0) {
        memcheck_misuse_locked(ZK_MISUSE_MOVE, old, file, line);
        zk_unlock();
        return 0;
    }
    // The add runs under the lock, so the table's possible move and the change of its record
    // cannot be seen apart.
    int id = add(table, name, len);
    if (index >= 0) {
        TrackRecord* r = memcheck_record(index);
        // The pointer is rewritten whether or not the table moved. The recorded size is left
        // alone, and no guard is filled.
        r->pointer = *table;
        r->kind = ZK_TRACK_REALLOC;
        memcheck_fill_file(r->file, file);
        r->line = line < 0 ? -line : line;
    } else {
        // Reached when *table was NULL on entry, so there was no record to update.
        memcheck_add_locked(ZK_TRACK_REALLOC, *table, file, line, ZK_TRACK_NO_GUARD);
    }
    zk_unlock();
    return id;
}

ZKAPI int ZKC_hashAddA(const char* file, int line, NameHashTable** table, const char* name, int len)
{
    return tracked_hash_add<char>(file, line, table, name, len, ZK_hashAddA);
}

ZKAPI int ZKC_hashAddW(const char* file, int line, NameHashTable** table, const uint16_t* name, int len)
{
    return tracked_hash_add<uint16_t>(file, line, table, name, len, ZK_hashAddW);
}
