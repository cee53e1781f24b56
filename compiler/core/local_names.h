// The index of local names (local_names.cpp): its layout and the readers
// that a lookup runs for every name of a function body, inline.
#ifndef ZK_LOCAL_NAMES_H
#define ZK_LOCAL_NAMES_H

#include "zkcompile.h"

enum {
    LOCAL_INDEX_NO_ENTRY = ZK_LOCAL_INDEX_NONE,
    LOCAL_SLOT_ID_SHIFT = 4,  // name id to slot: ids of neighbouring names differ by 21 or more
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

static inline bool local_slot_taken(const LocalNameIndex* x, uint32_t i)
{
    return x->slots[i].used == x->generation;
}

static inline uint32_t local_slot_of(const LocalNameIndex* x, int32_t name)
{
    // Name ids are offsets in the name hash, at least 21 bytes apart: a sixteenth of
    // the id gives each name of a window of the hash a slot of its own, and keeps
    // names entered together (a function's locals) in neighbouring slots, so that
    // the lookups of a long function hit the cache instead of every slot's line.
    uint32_t i = ((uint32_t)name >> LOCAL_SLOT_ID_SHIFT) & (uint32_t)x->slot_mask;
    while (local_slot_taken(x, i) && x->slots[i].name != name)
        i = (i + 1) & (uint32_t)x->slot_mask;
    return i;
}

// Builds the index afresh for a lookup at the current point; NULL when none can be made.
LocalNameIndex* local_index_rebuild(CompileContext* ctx, int32_t (*walk_back)(CompileContext*, int32_t*));

// The index for a lookup at the current point, built when needed; NULL when
// the lookup walks the store itself.
static inline LocalNameIndex* local_index_for_lookup(CompileContext* ctx,
                                                     int32_t (*walk_back)(CompileContext*, int32_t*))
{
    LocalNameIndex* x = ctx->local_index;
    if (x && x->valid && x->top == ctx->symbol_store_length &&
        (x->marker_count >= ctx->scope_depth || x->bottom))
        return x;
    return local_index_rebuild(ctx, walk_back);
}

// Scope markers at entry number e or above.
static inline int32_t local_markers_from(const LocalNameIndex* x, int32_t e)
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
static inline int32_t local_index_floor(const LocalNameIndex* x, int32_t depth, bool* at_bottom)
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
static inline int32_t local_index_next(const LocalNameIndex* x, int32_t name, int32_t floor, int32_t* at,
                                       int32_t* markers_above)
{
    int32_t e;
    if (*at == LOCAL_INDEX_NO_ENTRY) {
        if (!x->slots)
            return 0;
        uint32_t i = local_slot_of(x, name);
        e = local_slot_taken(x, i) ? x->slots[i].head : LOCAL_INDEX_NO_ENTRY;
    } else {
        e = x->entries[*at].prev_same;
    }
    if (e == LOCAL_INDEX_NO_ENTRY || e < floor)
        return 0;
    *at = e;
    *markers_above = local_markers_from(x, e);
    return x->entries[e].position;
}

#endif
