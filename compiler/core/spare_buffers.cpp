// Short-lived code buffers (one per call argument, the update of x++) are
// handed back here with their room when their code has been copied out, so
// the next one does not allocate and free a fresh block: on a large unit
// that churn of 64 KiB blocks cost more than the compile itself.
#include <stdlib.h>

#include "zkcompile.h"
#include "zkinternal.h"

enum {
    ZK_SPARE_BUFFERS_MAX = 8,           // buffers kept at once
    ZK_SPARE_BUFFER_ROOM_MAX = 0x40000  // larger ones are freed, not kept
};

void zk_spare_buffer_take(CompileContext* ctx, ByteBuffer* b)
{
    if (b->data || !ctx->spare_buffer_count)
        return;
    *b = ctx->spare_buffers[--ctx->spare_buffer_count];
    b->length = 0;
}

void zk_spare_buffer_give(CompileContext* ctx, ByteBuffer* b)
{
    if (!b->data)
        return;
    if (b->capacity <= ZK_SPARE_BUFFER_ROOM_MAX && ctx->spare_buffer_count < ZK_SPARE_BUFFERS_MAX) {
        if (!ctx->spare_buffers)
            ctx->spare_buffers = (ByteBuffer*)malloc(ZK_SPARE_BUFFERS_MAX * sizeof(ByteBuffer));
        if (ctx->spare_buffers) {
            ctx->spare_buffers[ctx->spare_buffer_count++] = *b;
            b->data = NULL;
            b->length = b->capacity = 0;
            return;
        }
    }
    free(b->data);
    b->data = NULL;
    b->length = b->capacity = 0;
}

// The preprocessed text of a source comes to about one and a half times its
// length: room for twice that, taken at once, is not copied (and its fresh
// pages faulted in again) at every doubling. Pages of the room that are not
// written cost nothing; without the room the buffer grows as before.
void zk_preprocessed_room(ByteBuffer* out, int length)
{
    if (length <= 0 || out->data)
        return;
    int64_t want = 2 * (int64_t)length + ZK_STEP_CODE_BUFFER;
    if (want < INT32_MAX / 2)
        zk_buffer_reserve(out, (int)want, ZK_STEP_CODE_BUFFER);
}

void zk_spare_buffers_free(CompileContext* ctx)
{
    for (int i = 0; i < ctx->spare_buffer_count; i++)
        free(ctx->spare_buffers[i].data);
    free(ctx->spare_buffers);
    ctx->spare_buffers = NULL;
    ctx->spare_buffer_count = 0;
}
