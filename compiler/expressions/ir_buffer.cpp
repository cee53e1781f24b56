// Code-buffer primitives: room, raw items, gaps and cuts.
#include <stdlib.h>
#include <string.h>

#include "zkir.h"
#include "zkinternal.h"

// Makes room in a byte buffer, appends tagged items to it, and opens or closes gaps in its middle.
// Writers ask for room first and change length only when that succeeds, so a refused request
// leaves the code as it was. Heap buffers, which grow, and fixed scan buffers share one type and
// are told apart by a capacity at or above ZK_IR_SCAN_BUFFER.
static bool is_scan_buffer(const ByteBuffer* code)
{
    return (uint32_t)code->capacity >= (uint32_t)ZK_IR_SCAN_BUFFER;
}

bool ir_room_grow(CompileContext* ctx, ByteBuffer* code, int32_t need)
{
    if (!code || need < 0)
        return false;
    if (is_scan_buffer(code)) {
        // A scan buffer lies on its caller's stack: its real size is what lies above the mark.
        int64_t real = (int64_t)(uint32_t)code->capacity - ZK_IR_SCAN_BUFFER;
        if (code->data && (int64_t)code->length + need <= real)
            return true;
        // A scan buffer cannot grow, so the overflow is noted in ctx and no error is raised here.
        if (ctx)
            ctx->scan_overflow = 1;
        return false;
    }
    if ((int64_t)code->length + need <= code->capacity && code->data)
        return true;
    int64_t cap = (int64_t)code->capacity + ZK_STEP_CODE_BUFFER;
    if (cap < 2 * (int64_t)code->length)
        cap = 2 * (int64_t)code->length;
    if (cap < (int64_t)code->length + need)
        cap = (int64_t)code->length + need;
    // A heap capacity that reached the mark would be taken for a scan buffer from then on.
    if (cap >= ZK_IR_SCAN_BUFFER) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return false;
    }
    char* grown = (char*)zk_realloc(code->data, (size_t)cap);
    if (!grown) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return false;
    }
    code->data = grown;
    code->capacity = (int32_t)cap;
    return true;
}

void ir_item64(CompileContext* ctx, ByteBuffer* code, int tag, int64_t value)
{
    if (!ir_room(ctx, code, ZK_IR_ROOM))
        return;
    char* p = code->data + code->length;
    p[0] = (char)tag;
    zk_ir_write64(p + 1, value);
    // The tag is repeated at the end so that the last item can be recognised from the buffer's
    // end.
    p[9] = (char)tag;
    code->length += ZK_IR_LEN_WIDE;
}

void ir_item_pair(CompileContext* ctx, ByteBuffer* code, int tag, int first, int second)
{
    if (!ir_room(ctx, code, ZK_IR_ROOM))
        return;
    char* p = code->data + code->length;
    p[0] = (char)tag;
    p[1] = (char)first;
    p[2] = (char)second;
    p[3] = (char)tag;
    code->length += ZK_IR_LEN_PAIR;
}

void ir_arg_item(CompileContext* ctx, ByteBuffer* code, int kind)
{
    if (!ir_room(ctx, code, ZK_IR_ROOM))
        return;
    char* p = code->data + code->length;
    p[0] = ZK_IR_ARG;
    p[1] = (char)kind;
    p[2] = 0;
    p[3] = 0;
    p[4] = ZK_IR_ARG;
    code->length += ZK_IR_LEN_ARG;
}

bool ir_open_gap(CompileContext* ctx, ByteBuffer* code, int32_t position, int32_t n)
{
    if (position < 0 || position > code->length || n < 0)
        return false;
    if (!ir_room(ctx, code, n + ZK_IR_ROOM))
        return false;
    // The n bytes opened here count in length but keep old contents until the caller fills them.
    memmove(code->data + position + n, code->data + position, (size_t)(code->length - position));
    code->length += n;
    return true;
}

void ir_cut(ByteBuffer* code, int32_t position, int32_t n)
{
    if (position < 0 || n <= 0 || position >= code->length)
        return;
    // Cutting 10 bytes at position 95 of 100 removes 5.
    if (n > code->length - position)
        n = code->length - position;
    memmove(code->data + position, code->data + position + n, (size_t)(code->length - position - n));
    code->length -= n;
}
