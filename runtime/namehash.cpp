// Name hash tables: interned names addressed by id (entry offset + 4).
#include <stdlib.h>
#include <string.h>

#include "zkrt.h"
#include "zkinternal.h"

// Interns names of 8-bit or 16-bit units in one block: header, bucket heads, then entries appended
// at `used`. Links are offsets from the block's start, not pointers, so growth may move the block
// without touching them. An add hashes the name, walks that bucket's chain and appends an entry
// when the name is absent; a find stops after the walk. Both return an id, with 0 for failure or
// absence. An add may create or move the table, so callers pass the pointer's address and must
// drop old pointers into the block.
static inline char* hash_base(NameHashTable* t) { return (char*)t; }
static inline int32_t* hash_bucket(NameHashTable* t, uint32_t b)
{
    return (int32_t*)(hash_base(t) + ZK_HASH_HEADER_SIZE) + b;
}

// Entry fields, by entry offset.
struct HashEntry {
    int32_t next;
    int16_t length;
    uint16_t inner_row;
    int32_t value[3];
};
// Names begin right behind the head, at e + 1, while hash_add sizes entries with the constant, so
// the two must agree.
static_assert(sizeof(HashEntry) == ZK_HASH_ENTRY_HEAD, "hash entry head");

// Multiplies by 33 and adds, wrapping in 32 bits: "ab" gives 97 * 33 + 98 = 3299. The cast keeps
// bytes above 0x7F positive where char is signed.
uint32_t zk_hash_bytes(const char* name, int len)
{
    uint32_t h = 0;
    for (int i = 0; i < len; i++)
        h = h * 33 + (unsigned char)name[i];
    return h;
}

static uint32_t hash_units(const uint16_t* name, int len)
{
    uint32_t h = 0;
    for (int i = 0; i < len; i++)
        h = h * 33 + name[i];
    return h;
}

// Folds A to Z alone before hashing, so "AB" gives 3299 just as "ab" does.
ZKAPI uint32_t ZK_hash_valueCap(const char* name, int len)
{
    uint32_t h = 0;
    for (int i = 0; i < len; i++) {
        unsigned c = (unsigned char)name[i];
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        h = h * 33 + c;
    }
    return h;
}

ZKAPI NameHashTable* ZK_hashInit(int buckets)
{
    if (buckets <= 0)
        return NULL;
    // 8 bytes a bucket, but never less than the header and buckets need.
    int64_t need = ZK_HASH_HEADER_SIZE + 4 * (int64_t)buckets;
    int64_t cap = 8 * (int64_t)buckets;
    // For small counts the header and buckets are the larger bound; no room is then left for
    // entries and the first add grows the block.
    if (cap < need)
        cap = need;
    if (cap > INT32_MAX)
        return NULL;
    NameHashTable* t = (NameHashTable*)malloc((size_t)cap);
    if (!t)
        return NULL;
    t->reserved[0] = t->reserved[1] = 0;
    t->used = (int32_t)need;
    t->capacity = (int32_t)cap;
    t->buckets = (uint32_t)buckets;
    // All-ones bytes make each head -1, which ends a chain.
    memset(hash_bucket(t, 0), 0xFF, 4 * (size_t)buckets);
    return t;
}

// The bucket of hash h. The tables the compiler makes have fixed counts:
// for those the division is by a constant (a multiplication), the rest divide.
static inline uint32_t bucket_of(const NameHashTable* t, uint32_t h)
{
    switch (t->buckets) {
    case ZK_HASH_NAME_BUCKETS: return h % (uint32_t)ZK_HASH_NAME_BUCKETS;
    case ZK_HASH_KEY_BUCKETS: return h % (uint32_t)ZK_HASH_KEY_BUCKETS;
    case ZK_HASH_DEFAULT_BUCKETS: return h % (uint32_t)ZK_HASH_DEFAULT_BUCKETS;
    default: return h % t->buckets;
    }
}

// Names are short: compared in place rather than through a library call.
static inline bool same_bytes(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i])
            return false;
    return true;
}

// Finds a name of `len` units of `unit` bytes in its bucket; 0 when absent.
// `last` receives the offset of the chain's last entry, or -1.
static int hash_lookup(NameHashTable* t, uint32_t h, const void* name, int len, int unit, int32_t* last)
{
    int32_t off = *hash_bucket(t, bucket_of(t, h));
    *last = -1;
    while (off >= 0) {
        HashEntry* e = (HashEntry*)(hash_base(t) + off);
        if (e->length == len && same_bytes((const char*)(e + 1), (const char*)name, (size_t)len * unit))
            return off + 4;
        *last = off;
        off = e->next;
    }
    return 0;
}

static int hash_add(NameHashTable** table, const void* name, int len, int unit, uint32_t h)
{
    if (len < 0 || len > ZK_HASH_MAX_NAME || (len && !name))
        return 0;
    NameHashTable* t = *table;
    bool created = false;
    if (!t) {
        t = ZK_hashInit(ZK_HASH_DEFAULT_BUCKETS);
        if (!t)
            return 0;
        created = true;
    }
    int32_t last;
    int id = hash_lookup(t, h, name, len, unit, &last);
    if (id)
        return id;
    // One extra unit holds the terminator: a 3-unit name takes 4 bytes behind the head, or 8 when
    // wide.
    int64_t size = ZK_HASH_ENTRY_HEAD + (int64_t)(len + 1) * unit;
    if (t->used + size > t->capacity) {
        int64_t cap = zk_grow_capacity(t->used, t->capacity, size, ZK_HASH_GROW_STEP, 1);
        NameHashTable* grown = cap < 0 ? NULL : (NameHashTable*)zk_realloc(t, (size_t)cap);
        if (!grown) {
            // A table made in this call is not yet stored in *table, so it must be freed here; a
            // caller's own table stays valid because a failed realloc keeps the old block.
            if (created)
                free(t);
            return 0;
        }
        t = grown;
        t->capacity = (int32_t)cap;
    }
    int32_t off = t->used;
    // `last` came from the search before any growth, but as an offset it still holds in a moved
    // block.
    if (last < 0)
        *hash_bucket(t, bucket_of(t, h)) = off;
    else
        ((HashEntry*)(hash_base(t) + last))->next = off;
    HashEntry* e = (HashEntry*)(hash_base(t) + off);
    e->next = -1;
    e->length = (int16_t)len;
    e->inner_row = 0;
    e->value[0] = e->value[1] = e->value[2] = 0;
    memcpy(e + 1, name, (size_t)len * unit);
    memset((char*)(e + 1) + (size_t)len * unit, 0, unit);
    t->used = (int32_t)(off + size);
    *table = t;
    return off + 4;
}

ZKAPI int ZK_hashAddA(NameHashTable** table, const char* name, int len)
{
    if (len < 0 || len > ZK_HASH_MAX_NAME)
        return 0;
    return hash_add(table, name, len, 1, zk_hash_bytes(name, len));
}

ZKAPI int ZK_hashAddW(NameHashTable** table, const uint16_t* name, int len)
{
    if (len < 0 || len > ZK_HASH_MAX_NAME)
        return 0;
    return hash_add(table, name, len, 2, hash_units(name, len));
}

ZKAPI int ZK_hashFindA(NameHashTable* table, const char* name, int len)
{
    // Length 0 is refused here though the add functions take it, so the id of an empty name comes
    // from adding it.
    if (!table || len <= 0 || len > ZK_HASH_MAX_NAME)
        return 0;
    int32_t last;
    return hash_lookup(table, zk_hash_bytes(name, len), name, len, 1, &last);
}

ZKAPI int ZK_hashFindW(NameHashTable* table, const uint16_t* name, int len)
{
    if (!table || len <= 0 || len > ZK_HASH_MAX_NAME)
        return 0;
    int32_t last;
    return hash_lookup(table, hash_units(name, len), name, len, 2, &last);
}
