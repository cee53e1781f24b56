// Places the constant pools' items in the static data image: an initialised
// range of the item's bytes at the end of the static data. An item asked for
// with alignment 16 starts on a 16-byte boundary of the loaded image (the
// static data starts at an aligned offset from the 128-aligned code base) and
// takes 16 bytes, since the instructions that read it read 128 bits.
#if defined(_WIN64)
#include <stdlib.h>
#include <string.h>

#include "zkfloat.h"

enum { POOL_WIDE_ITEM = 16, POOL_RANGE_STEP = 64, POOL_DATA_STEP = 1024 };

int32_t pool_data_place(CompileContext* ctx, uint64_t bits, int size, int alignment)
{
    int32_t h = ctx->constant_area_used;
    int32_t at = ctx->static_data_size;
    int span = size;
    if (alignment > 1) {
        at += (alignment - at % alignment) % alignment;
        if (alignment >= POOL_WIDE_ITEM)
            span = POOL_WIDE_ITEM;
    }
    {
        // Written even when zero: module memory is not cleared for it.
        if (ctx->init_range_count >= ctx->init_range_capacity &&
            !ZK_growRealloc((void**)&ctx->init_ranges, ctx->init_range_count, &ctx->init_range_capacity, 1,
                            (int)sizeof(InitRange), POOL_RANGE_STEP)) {
            codegen_out_of_memory(ctx, __LINE__);
            return 0;
        }
        if (ctx->init_data_length + span > ctx->init_data_capacity &&
            !ZK_growRealloc((void**)&ctx->init_data, ctx->init_data_length, &ctx->init_data_capacity, span, 1,
                            POOL_DATA_STEP)) {
            codegen_out_of_memory(ctx, __LINE__);
            return 0;
        }
        char* p = ctx->init_data + ctx->init_data_length;
        memset(p, 0, (size_t)span);
        memcpy(p, &bits, (size_t)size);
        ctx->init_data_length += span;
        ctx->init_ranges[ctx->init_range_count].offset = at;
        ctx->init_ranges[ctx->init_range_count].length = span;
        ctx->init_range_count++;
    }
    ctx->static_data_size = at + span;
    return at + h;
}

#endif
