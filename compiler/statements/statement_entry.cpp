// Entry points that the compiler core calls and that have nothing to do on
// the main road yet, and the release of the statement compiler's tables.
#include <stdlib.h>

#include "zkstatements.h"

static void break_stack_free(void** lists, int32_t* depth, int32_t* capacity)
{
    BreakList* l = (BreakList*)*lists;
    for (int i = 0; l && i <= *depth && i < *capacity; i++)
        free(l[i].positions);
    free(*lists);
    *lists = NULL;
    *depth = -1;
    *capacity = -1;
}

void statement_tables_free(CompileContext* ctx)
{
    switch_lists_free(ctx);
    break_stack_free(&ctx->break_lists, &ctx->break_depth, &ctx->break_capacity);
    break_stack_free(&ctx->continue_lists, &ctx->continue_depth, &ctx->continue_capacity);
    free(ctx->deferred_bodies);
    ctx->deferred_bodies = NULL;
    ctx->deferred_body_count = ctx->deferred_body_capacity = 0;
    free(ctx->deferred_body_hash);
    ctx->deferred_body_hash = NULL;
    free(ctx->position_records);
    ctx->position_records = NULL;
    ctx->position_record_count = 0;
}
