// The generator's per-compile state: made on first use, freed at compile end.
#include <stdlib.h>
#include <string.h>

#include "zkcodegen.h"

// Holds the code generator's working state for one compile in a zeroed CodegenState that hangs off
// the context. The first cg_state call allocates it, later calls return the same one, and a failed
// allocation gives NULL. codegen_hand_over_tables passes the finished tables to the context and
// has to run before codegen_tables_free, which releases whatever the state still owns.
CodegenState* cg_state(CompileContext* ctx)
{
    if (!ctx->codegen) {
        ctx->codegen = (CodegenState*)calloc(1, sizeof(CodegenState));
        if (ctx->codegen) {
            // ZK_REGCACHE_CHECK=1 makes every use of the register-content
            // cache compare the register with memory when the code runs.
            const char* check = getenv("ZK_REGCACHE_CHECK");
            ctx->codegen->cache_check = check && check[0] == '1';
        }
    }
    return ctx->codegen;
}

void codegen_tables_free(CompileContext* ctx)
{
    CodegenState* g = ctx->codegen;
    if (!g)
        return;
    free(g->code_records);
    free(g->candidates);
    free(g->candidate_slots);
    free(g->fixups.data);
    free(g->relocs.data);
    free(g->data_refs.data);
    free(g->code_refs.data);
    free(g->label_fixups);
    free(g->operands);
    free(g->float_pool);
    free(g->double_pool);
    free(g->listings);
    free(g->frame_objects);
    free(g->support_sites.data);
    free(g->function_order);
    free(g->function_order_starts);
    free(g->jump_items.data);
    free(g->held_items.data);
    free(g);
    // Cleared so that a second call returns early and a later cg_state starts with a fresh state.
    ctx->codegen = NULL;
}

// Appends a generator list to the link step's list and empties it.
static bool move_list(PositionList* from, ZkIntList* to)
{
    if (!from->count)
        return true;
    if (to->count + from->count > to->capacity &&
        !ZK_growRealloc((void**)&to->data, to->count, &to->capacity, from->count, 4, 0))
        return false;
    memcpy(to->data + to->count, from->data, (size_t)from->count * 4);
    to->count += from->count;
    from->count = 0;
    return true;
}

bool codegen_hand_over_tables(CompileContext* ctx)
{
    CodegenState* g = ctx->codegen;
    if (!g)
        return true;
    // The record array changes owner instead of being copied. The context's old array is freed
    // first, and the generator's pointer is cleared so that codegen_tables_free does not free the
    // array again.
    free(ctx->code_records);
    ctx->code_records = g->code_records;
    ctx->code_record_count = g->code_record_count;
    ctx->code_record_capacity = g->code_record_capacity;
    g->code_records = NULL;
    g->code_record_count = g->code_record_capacity = 0;
    // Stops at the first list that cannot grow; that list and those after it stay with the
    // generator.
    return move_list(&g->fixups, &ctx->fixup_list) && move_list(&g->relocs, &ctx->reloc_list) &&
           move_list(&g->data_refs, &ctx->data_ref_list) && move_list(&g->code_refs, &ctx->code_ref_list);
}
