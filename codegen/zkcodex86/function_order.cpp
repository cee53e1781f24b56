// The function records in the order of their IR starts, so that finding the
// record of an IR start costs a binary search and not a walk of every record:
// a unit of many functions asks once per call, fixup and function pointer.
#include <stdlib.h>
#include <string.h>

#include "zkcodegen.h"
#include "zkinternal.h"

// One entry of the sort: the start travels with the index, so that the
// comparison needs nothing outside the two entries (compiles may run at once).
struct OrderEntry {
    int32_t start;
    int32_t index;
};

static int by_ir_start(const void* a, const void* b)
{
    const OrderEntry* x = (const OrderEntry*)a;
    const OrderEntry* y = (const OrderEntry*)b;
    if (x->start != y->start)
        return x->start < y->start ? -1 : 1;
    return x->index < y->index ? -1 : (x->index > y->index ? 1 : 0);  // equal starts keep the record order
}

// The index is built over one array of one count; records added or a new
// array make it stale, and it is built again on the next search.
static bool order_build(CompileContext* ctx, CodegenState* g)
{
    int32_t n = ctx->function_record_count;
    OrderEntry* sorted = (OrderEntry*)malloc((size_t)(n > 0 ? n : 1) * sizeof(OrderEntry));
    int32_t* order = sorted ? (int32_t*)zk_realloc(g->function_order, (size_t)(n > 0 ? n : 1) * sizeof(int32_t)) : NULL;
    if (order)
        g->function_order = order;
    int32_t* starts = order ? (int32_t*)zk_realloc(g->function_order_starts, (size_t)(n > 0 ? n : 1) * sizeof(int32_t))
                            : NULL;
    if (starts)
        g->function_order_starts = starts;
    if (!starts) {
        free(sorted);
        g->function_order_count = -1;  // no index: built again on the next search
        return false;
    }
    for (int32_t i = 0; i < n; i++) {
        sorted[i].start = ctx->function_records[i].ir_start;
        sorted[i].index = i;
    }
    qsort(sorted, (size_t)n, sizeof(OrderEntry), by_ir_start);
    for (int32_t i = 0; i < n; i++) {
        order[i] = sorted[i].index;
        starts[i] = sorted[i].start;
    }
    free(sorted);
    g->function_order_count = n;
    g->function_order_records = ctx->function_records;
    return true;
}

static int32_t linear_find(CompileContext* ctx, int32_t id, bool last)
{
    int32_t found = -1;
    for (int32_t i = 0; i < ctx->function_record_count; i++)
        if (ctx->function_records[i].ir_start == id) {
            found = i;
            if (!last)
                break;
        }
    return found;
}

int32_t cg_function_record_find(CompileContext* ctx, int32_t id, bool last)
{
    if (ctx->function_record_count <= 0 || !ctx->function_records)
        return -1;
    CodegenState* g = cg_state(ctx);
    if (!g)
        return linear_find(ctx, id, last);
    for (int attempt = 0; attempt < 2; attempt++) {
        if ((g->function_order_count != ctx->function_record_count ||
             g->function_order_records != ctx->function_records || attempt) &&
            !order_build(ctx, g))
            return linear_find(ctx, id, last);
        // The search reads the starts kept with the order, which stay in the cache,
        // and not a record at every step; the record found is checked against them.
        const int32_t* order = g->function_order;
        const int32_t* starts = g->function_order_starts;
        const FunctionRecord* records = ctx->function_records;
        int32_t n = g->function_order_count;
        int32_t lo = 0, hi = n;  // first entry whose start is not below id
        while (lo < hi) {
            int32_t mid = lo + (hi - lo) / 2;
            if (starts[mid] < id)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < n && records[order[lo]].ir_start != starts[lo])
            continue;  // a record changed since the index was built
        if (lo >= n || starts[lo] != id)
            return -1;
        if (last)
            while (lo + 1 < n && starts[lo + 1] == id && records[order[lo + 1]].ir_start == id)
                lo++;
        return order[lo];
    }
    return linear_find(ctx, id, last);
}
