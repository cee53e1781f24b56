// The release code of the libraries that a program loaded, placed in its
// end function: what the library-load expression loaded goes with
// ZK_ExpFree, what #pragma lib loaded by handle with ZK_FreeLibrary.
#include <string.h>

#include "zklink.h"
#include "zkinternal.h"

static void put_arg(ByteBuffer* b)
{
    static const char arg[ZK_LOAD_ARG_SIZE] = { ZK_LOAD_TAG_ARG, 0, 0, 0, ZK_LOAD_TAG_ARG };
    memcpy(b->data + b->length, arg, sizeof arg);
    b->length += (int32_t)sizeof arg;
}

// A call item of an inner function whose arguments are pushed already.
static void put_inner_call(ByteBuffer* b, int32_t id, int32_t area, int result)
{
    link_put8(b, ZK_LOAD_TAG_CALL);
    link_put32(b, id);
    link_put8(b, 0), link_put8(b, 0), link_put8(b, 0);
    link_put8(b, 0xFF), link_put8(b, 0xFF);
    link_put32(b, area);
    link_put8(b, result);
    link_put32(b, 0);
    link_put8(b, ZK_LOAD_TAG_CALL);
}

// The release code of the end function: every library that a library-load
// expression loaded is freed with ZK_ExpFree (pending slot, module slot),
// then every library loaded by handle with ZK_FreeLibrary, each kind from
// the last to the first.
void import_emit_unload(CompileContext* ctx, ByteBuffer* out)
{
    const ImportItem* items = (const ImportItem*)ctx->import_items;
    int ps = ctx->target.pointer_size > 0 ? ctx->target.pointer_size : (int)sizeof(void*);
    for (int pass = 0; pass < 2; pass++) {
        for (int i = ctx->import_item_count - 1; items && i >= 0; i--) {
            bool by_handle = items[i].length_word == ZK_IMPORT_BY_HANDLE;
            if (by_handle != (pass == 1))
                continue;
            if (!zk_buffer_reserve(out, ZK_UNLOAD_ROOM, ZK_STEP_CODE_BUFFER)) {
                ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_UNLOAD_CODE, 0, 0, 0, -1);
                return;
            }
            link_put8(out, ZK_LOAD_TAG_OPEN);
            if (by_handle) {
                link_put_item(out, ZK_LOAD_TAG_STATIC, items[i].slot);
                link_put8(out, ctx->target.ir_load_pointer);
                put_arg(out);
                put_inner_call(out, ZK_INNER_FREE_LIBRARY, ps, ZK_CALL_RESULT_POINTER_FLAG);
            } else {
                link_put_item(out, ZK_LOAD_TAG_STATIC, items[i].slot + ps);
                put_arg(out);
                link_put_item(out, ZK_LOAD_TAG_STATIC, items[i].slot + 2 * ps);
                put_arg(out);
                put_inner_call(out, ZK_INNER_EXP_FREE, 2 * ps, ZK_CALL_RESULT_VOID_FLAG);
            }
        }
    }
}

