// Floating constants placed once in the static data: one pool of floats and
// one of doubles, keyed by the bits and the alignment, so that a request for
// an aligned item never gets an unaligned one placed earlier. A pool that
// cannot grow reports 1111 (the position 0 it answers is then never used:
// the compile fails).
#include <stdlib.h>
#include <string.h>

#include "zkfloat.h"

int32_t float_pool_get(CompileContext* ctx, uint32_t bits, int alignment)
{
    CodegenState* g = ctx->codegen;
    int align = alignment > 1 ? alignment : 0;
    for (int i = 0; i < g->float_pool_count; i++)
        if (g->float_pool[i].bits == bits && g->float_pool[i].alignment == align)
            return g->float_pool[i].position;
    if (g->float_pool_count % CG_STEP_POOL == 0) {
        FloatPoolEntry* p = (FloatPoolEntry*)cg_realloc(
            g->float_pool, (size_t)(g->float_pool_count + CG_STEP_POOL) * sizeof(FloatPoolEntry));
        if (!p) {
            codegen_out_of_memory(ctx, __LINE__);
            return 0;
        }
        g->float_pool = p;
    }
    FloatPoolEntry* e = &g->float_pool[g->float_pool_count++];
    e->bits = bits;
    e->alignment = align;
    e->position = pool_data_place(ctx, bits, 4, align);
    return e->position;
}

int32_t double_pool_get(CompileContext* ctx, uint64_t bits, int alignment)
{
    CodegenState* g = ctx->codegen;
    int align = alignment > 1 ? alignment : 0;
    for (int i = 0; i < g->double_pool_count; i++)
        if (g->double_pool[i].bits == bits && g->double_pool[i].alignment == align)
            return g->double_pool[i].position;
    if (g->double_pool_count % CG_STEP_POOL == 0) {
        DoublePoolEntry* p = (DoublePoolEntry*)cg_realloc(
            g->double_pool, (size_t)(g->double_pool_count + CG_STEP_POOL) * sizeof(DoublePoolEntry));
        if (!p) {
            codegen_out_of_memory(ctx, __LINE__);
            return 0;
        }
        g->double_pool = p;
    }
    DoublePoolEntry* e = &g->double_pool[g->double_pool_count++];
    e->bits = bits;
    e->alignment = align;
    e->position = pool_data_place(ctx, bits, 8, align);
    return e->position;
}

