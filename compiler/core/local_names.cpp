// The index of local names: the records and scope markers that a backward
// walk of the symbol store meets from its end down to the outermost scope of
// the function, with a chain per name, so that a lookup inside a function
// visits only the records of its own name. The index follows the store where
// it grows (new records, scope markers) and where a block cuts it back; any
// other write of the store drops it, and the next lookup builds it again.
#include <stdlib.h>
#include <string.h>

#include "local_names.h"
#include "zkinternal.h"

enum {
    LOCAL_INDEX_FIRST_ENTRIES = 256,
    LOCAL_INDEX_FIRST_SLOTS = 512,  // a power of two, twice the first entries
};

static bool slots_grow(LocalNameIndex* x)
{
    int32_t n = x->slots ? 2 * (x->slot_mask + 1) : LOCAL_INDEX_FIRST_SLOTS;
    LocalNameSlot* old = x->slots;
    int32_t old_n = old ? x->slot_mask + 1 : 0;
    x->slots = (LocalNameSlot*)calloc((size_t)n, sizeof(LocalNameSlot));
    if (!x->slots) {
        x->slots = old;
        return false;
    }
    x->slot_mask = n - 1;
    for (int32_t i = 0; i < old_n; i++)
        if (old[i].used == x->generation)
            x->slots[local_slot_of(x, old[i].name)] = old[i];
    free(old);
    return true;
}

static bool grow(void** p, int32_t* capacity, int32_t need, size_t size)
{
    if (need <= *capacity)
        return true;
    int32_t n = *capacity ? *capacity : LOCAL_INDEX_FIRST_ENTRIES;
    while (n < need)
        n *= 2;
    void* q = zk_realloc(*p, (size_t)n * size);
    if (!q)
        return false;
    *p = q;
    *capacity = n;
    return true;
}

// Adds the entry at the top; false when a table cannot grow.
static bool entry_push(LocalNameIndex* x, int32_t position, int32_t name)
{
    if (!grow((void**)&x->entries, &x->capacity, x->count + 1, sizeof(LocalIndexEntry)))
        return false;
    LocalIndexEntry* e = &x->entries[x->count];
    e->position = position;
    e->name = name;
    e->prev_same = LOCAL_INDEX_NO_ENTRY;
    if (name == ZK_SCOPE_MARKER) {
        if (!grow((void**)&x->markers, &x->marker_capacity, x->marker_count + 1, sizeof(int32_t)))
            return false;
        x->markers[x->marker_count++] = x->count;
    } else {
        if ((x->slot_used + 1) * 2 > (x->slots ? x->slot_mask + 1 : 0) && !slots_grow(x))
            return false;
        LocalNameSlot* s = &x->slots[local_slot_of(x, name)];
        if (s->used != x->generation) {
            s->used = x->generation;
            s->name = name;
            s->head = LOCAL_INDEX_NO_ENTRY;
            x->slot_used++;
        }
        e->prev_same = s->head;
        s->head = x->count;
    }
    x->count++;
    return true;
}

static void entries_cut(LocalNameIndex* x, int32_t keep)
{
    while (x->count > keep) {
        LocalIndexEntry* e = &x->entries[--x->count];
        if (e->name == ZK_SCOPE_MARKER)
            x->marker_count--;
        else
            x->slots[local_slot_of(x, e->name)].head = e->prev_same;
    }
}

void local_index_drop(CompileContext* ctx)
{
    if (ctx->local_index)
        ctx->local_index->valid = 0;
}

void local_index_free(CompileContext* ctx)
{
    LocalNameIndex* x = ctx->local_index;
    if (!x)
        return;
    free(x->entries);
    free(x->markers);
    free(x->slots);
    free(x->walk);
    free(x);
    ctx->local_index = NULL;
}

// The store grew by one record or marker at position: the index follows when
// it describes the store up to there.
void local_index_added(CompileContext* ctx, int32_t position, int32_t name)
{
    LocalNameIndex* x = ctx->local_index;
    if (!x || !x->valid)
        return;
    if (position != x->top || !entry_push(x, position, name)) {
        x->valid = 0;
        return;
    }
    x->top = ctx->symbol_store_length;
}

// The store is cut back to length: the entries from there on go.
void local_index_cut(CompileContext* ctx, int32_t length)
{
    LocalNameIndex* x = ctx->local_index;
    if (!x || !x->valid || length == x->top)
        return;
    int32_t lo = 0, hi = x->count;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (x->entries[mid].position < length)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Only a cut at an entry's start leaves the walk below it as it was.
    if (lo == 0 || lo >= x->count || x->entries[lo].position != length || length > x->top) {
        x->valid = 0;
        return;
    }
    entries_cut(x, lo);
    x->top = length;
}

// Walks the store back from its end as a lookup does, down past as many
// scope markers as the scope depth; false when no index can be made.
static bool index_build(CompileContext* ctx, int32_t (*walk_back)(CompileContext*, int32_t*))
{
    LocalNameIndex* x = ctx->local_index;
    if (!x) {
        x = (LocalNameIndex*)calloc(1, sizeof *x);
        if (!x)
            return false;
        ctx->local_index = x;
    }
    x->valid = 0;
    x->count = x->marker_count = 0;
    // Stale names keep no slot: each build starts with an empty table, by a
    // new generation (the table is cleared only when the count comes round).
    if (x->generation <= 0 || x->generation == INT32_MAX) {
        if (x->slots)
            memset(x->slots, 0, (size_t)(x->slot_mask + 1) * sizeof(LocalNameSlot));
        x->generation = 0;
    }
    x->generation++;
    x->slot_used = 0;
    int32_t n = 0, markers = 0;
    int32_t pos = ctx->symbol_store_length;
    x->bottom = 0;
    while (markers < ctx->scope_depth) {
        int32_t r = walk_back(ctx, &pos);
        if (r == 0) {
            x->bottom = 1;
            break;
        }
        if (!grow((void**)&x->walk, &x->walk_capacity, n + 1, sizeof(int32_t)))
            return false;
        x->walk[n++] = r < 0 ? -pos - 1 : r;  // a marker keeps its own position, coded below 0
        markers += r < 0;
    }
    const int32_t* found = x->walk;
    bool ok = true;
    for (int32_t i = n - 1; i >= 0 && ok; i--) {
        if (found[i] < 0)
            ok = entry_push(x, -found[i] - 1, ZK_SCOPE_MARKER);
        else
            ok = entry_push(x, found[i], zk_sym_name(ctx, found[i]));
    }
    if (!ok)
        return false;
    x->top = ctx->symbol_store_length;
    x->valid = 1;
    return true;
}

LocalNameIndex* local_index_rebuild(CompileContext* ctx, int32_t (*walk_back)(CompileContext*, int32_t*))
{
    if (!index_build(ctx, walk_back))
        return NULL;
    return ctx->local_index;
}
