// The index of local names: the records and scope markers that a backward
// walk of the symbol store meets from its end down to the outermost scope of
// the function, with a chain per name, so that a lookup inside a function
// visits only the records of its own name. The index follows the store where
// it grows (new records, scope markers) and where a block cuts it back; any
// other write of the store drops it, and the next lookup builds it again.
#include <stdlib.h>
#include <string.h>

#include "zkcompile.h"

enum {
    LOCAL_INDEX_FIRST_ENTRIES = 256,
    LOCAL_INDEX_FIRST_SLOTS = 512,  // a power of two, twice the first entries
    LOCAL_INDEX_NO_ENTRY = ZK_LOCAL_INDEX_NONE,
};

struct LocalIndexEntry {
    int32_t position;   // record start, or the marker's own position
    int32_t name;       // ZK_SCOPE_MARKER for a scope marker
    int32_t prev_same;  // the entry of the same name below, or LOCAL_INDEX_NO_ENTRY
};

struct LocalNameSlot {
    int32_t used;  // the index's generation when the slot holds a name; any other value: empty
    int32_t name;
    int32_t head;  // the highest entry of the name, or LOCAL_INDEX_NO_ENTRY
};

struct LocalNameIndex {
    uint8_t valid;
    uint8_t bottom;  // the store's walk ends at the lowest entry (a walk past it finds nothing)
    int32_t top;     // the store length that the index describes
    LocalIndexEntry* entries;
    int32_t count, capacity;
    int32_t* markers;  // entry numbers of the scope markers, ascending
    int32_t marker_count, marker_capacity;
    LocalNameSlot* slots;
    int32_t slot_mask, slot_used;
    int32_t generation;  // slots of an older build read as empty: a build clears none
    int32_t* walk;       // the records and markers a build meets, kept for the next build
    int32_t walk_capacity;
};

static bool slot_taken(const LocalNameIndex* x, uint32_t i)
{
    return x->slots[i].used == x->generation;
}

static uint32_t name_slot_of(const LocalNameIndex* x, int32_t name)
{
    uint32_t h = (uint32_t)name * 2654435761u;
    uint32_t i = h & (uint32_t)x->slot_mask;
    while (slot_taken(x, i) && x->slots[i].name != name)
        i = (i + 1) & (uint32_t)x->slot_mask;
    return i;
}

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
            x->slots[name_slot_of(x, old[i].name)] = old[i];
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
    void* q = realloc(*p, (size_t)n * size);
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
        LocalNameSlot* s = &x->slots[name_slot_of(x, name)];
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
            x->slots[name_slot_of(x, e->name)].head = e->prev_same;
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

// The index for a lookup at the current point, built when needed; NULL when
// the lookup walks the store itself.
LocalNameIndex* local_index_for_lookup(CompileContext* ctx, int32_t (*walk_back)(CompileContext*, int32_t*))
{
    LocalNameIndex* x = ctx->local_index;
    if (x && x->valid && x->top == ctx->symbol_store_length &&
        (x->marker_count >= ctx->scope_depth || x->bottom))
        return x;
    if (!index_build(ctx, walk_back))
        return NULL;
    return ctx->local_index;
}

// Scope markers at entry number e or above.
static int32_t markers_from(const LocalNameIndex* x, int32_t e)
{
    int32_t lo = 0, hi = x->marker_count;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (x->markers[mid] < e)
            lo = mid + 1;
        else
            hi = mid;
    }
    return x->marker_count - lo;
}

// The lowest entry number that a walk passing `depth` markers reaches, and
// whether it then ends at the bottom of the store (nothing found).
int32_t local_index_floor(const LocalNameIndex* x, int32_t depth, bool* at_bottom)
{
    if (depth <= x->marker_count) {
        *at_bottom = false;
        return depth > 0 ? x->markers[x->marker_count - depth] + 1 : x->count;
    }
    *at_bottom = true;
    return 0;
}

// The records of name from the top down to entry floor: the first from entry
// number *at (LOCAL_INDEX_NO_ENTRY to start), with the markers above it.
int32_t local_index_next(const LocalNameIndex* x, int32_t name, int32_t floor, int32_t* at, int32_t* markers_above)
{
    int32_t e;
    if (*at == LOCAL_INDEX_NO_ENTRY) {
        if (!x->slots)
            return 0;
        uint32_t i = name_slot_of(x, name);
        e = slot_taken(x, i) ? x->slots[i].head : LOCAL_INDEX_NO_ENTRY;
    } else {
        e = x->entries[*at].prev_same;
    }
    if (e == LOCAL_INDEX_NO_ENTRY || e < floor)
        return 0;
    *at = e;
    *markers_above = markers_from(x, e);
    return x->entries[e].position;
}
