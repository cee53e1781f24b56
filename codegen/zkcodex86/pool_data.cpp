// Places the constant pools' items in the static data through the data
// services. An item asked for with alignment 16 starts on a 16-byte boundary
// of the loaded image (the static data starts at an aligned offset from the
// 128-aligned code base) and keeps the 16 bytes behind its start for itself,
// since the instructions that read it read 128 bits; the bytes past the
// constant stay zero.
#include <stdlib.h>
#include <string.h>

#include "zkfloat.h"

enum { POOL_WIDE_ITEM = 16 };

int32_t pool_data_place(CompileContext* ctx, uint64_t bits, int size, int alignment)
{
    int32_t position = size == 4 ? ZK_compile_set_float_GlobalVar(ctx, (int32_t)(uint32_t)bits, alignment)
                                 : ZK_compile_set_double_GlobalVar(ctx, (int64_t)bits, alignment);
    if (alignment >= POOL_WIDE_ITEM) {
        int32_t end = position - ctx->constant_area_used + POOL_WIDE_ITEM;
        if (ctx->static_data_size < end)
            ctx->static_data_size = end;
    }
    return position;
}

