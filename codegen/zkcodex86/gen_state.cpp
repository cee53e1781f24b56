// The generator's per-compile state: made on first use, freed at compile end.
#include <stdlib.h>
#include <string.h>

#include "zkcodegen.h"

CodegenState* cg_state(CompileContext* ctx)
{
    if (!ctx->codegen) {
        ctx->codegen = (CodegenState*)calloc(1, sizeof(CodegenState));
        if (ctx->codegen)
            ctx->codegen->cache_off = 1;  // the register-content cache is not used yet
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
    free(g->fixups.data);
    free(g->relocs.data);
    free(g->data_refs.data);
    free(g->code_refs.data);
    free(g->label_fixups);
    free(g->operands);
    free(g->float_pool);
    free(g->double_pool);
    free(g);
    ctx->codegen = NULL;
}
