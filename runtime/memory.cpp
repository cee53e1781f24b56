// Growth of every table, realloc, the alloca chain and executable memory.
#include <windows.h>
#include <malloc.h>
#include <stdlib.h>
#include <stdint.h>
#include <string.h>

#include "zkrt.h"
#include "zkinternal.h"

// New capacity by the growth rule, computed in 64 bits; -1 when the block
// would reach 2 GiB, the bound of 32-bit lengths and capacities.
int64_t zk_grow_capacity(int64_t used, int64_t capacity, int64_t need, int64_t step, int64_t elemsize)
{
    if (used < 0 || capacity < 0 || elemsize <= 0)
        return -1;
    int64_t cap = capacity + (need > step ? need : step);
    if (cap < 2 * used)
        cap = 2 * used;
    if (cap <= 0 || cap > INT32_MAX || cap * elemsize > INT32_MAX)
        return -1;
    return cap;
}

enum { ZK_MOVE_BY_COPY_MIN = 0x10000 };  // blocks that grow to this size are moved here

// The heap moves a large block that cannot grow in place by copying it a
// byte at a time (Wine's): a block that grows large is moved here by a fresh
// block and one fast copy.
void* zk_realloc_used(void* block, size_t size, size_t used)
{
    if (!block || size < ZK_MOVE_BY_COPY_MIN)
        return realloc(block, size);
    size_t old = _msize(block);
    if (old == (size_t)-1 || size <= old)
        return realloc(block, size);
    void* p = malloc(size);
    if (!p)
        return realloc(block, size);
    memcpy(p, block, used < old ? used : old);
    free(block);
    return p;
}

void* zk_realloc(void* block, size_t size)
{
    return zk_realloc_used(block, size, SIZE_MAX);
}

ZKAPI void* ZK_growRealloc(void** data, int used, int* capacity, int need, int elemsize, int step)
{
    int64_t cap = zk_grow_capacity(used, *capacity, need, step, elemsize);
    if (cap < 0)
        return NULL;
    void* p = zk_realloc(*data, (size_t)(cap * elemsize));
    if (!p)
        return NULL;
    *data = p;
    *capacity = (int)cap;
    return p;
}

bool zk_buffer_grow(ByteBuffer* buf, int k, int step)
{
    if (k < 0)
        return false;
    if ((int64_t)buf->length + k <= buf->capacity)
        return true;
    return ZK_growRealloc((void**)&buf->data, buf->length, &buf->capacity, k, 1, step) != NULL;
}

ZKAPI void* ZK_realloc(void** block, size_t n)
{
    void* p = realloc(*block, n ? n : 1);
    if (p)
        *block = p;
    return p;
}

ZKAPI void* ZK_alloca(void** head, size_t n)
{
    if (n > SIZE_MAX - ZK_ALLOCA_EXTRA)
        return NULL;
    char* block = (char*)malloc(n + ZK_ALLOCA_EXTRA);
    if (!block)
        return NULL;
    void** link = head;
    while (*link)
        link = (void**)*link;
    *(void**)block = NULL;
    *link = block;
    uintptr_t p = (uintptr_t)block + ZK_ALLOCA_EXTRA - 1;
    return (void*)(p & ~(uintptr_t)(ZK_ALLOCA_ALIGN - 1));
}

ZKAPI void ZK_free_alloca(void** head)
{
    void* block = *head;
    while (block) {
        void* next = *(void**)block;
        free(block);
        block = next;
    }
}

ZKAPI void* ZK_execAlloc(size_t n)
{
    if (n > SIZE_MAX - ZK_EXEC_HEADER)
        return NULL;
    char* block = (char*)malloc(n + ZK_EXEC_HEADER);
    if (!block)
        return NULL;
    DWORD old;
    if (!VirtualProtect(block, n + ZK_EXEC_HEADER, PAGE_EXECUTE_READWRITE, &old)) {
        free(block);
        return NULL;
    }
    memset(block, 0, ZK_EXEC_HEADER);
    *(size_t*)block = n;
    return block + ZK_EXEC_HEADER;
}

ZKAPI void ZK_execFree(void* p)
{
    if (p)
        free((char*)p - ZK_EXEC_HEADER);
}
