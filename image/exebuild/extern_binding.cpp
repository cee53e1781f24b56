// Extern binding: records of symbols that a system library gives, the
// start-up code that fetches each once into a slot of its own, and the
// global allocation operators turned into calls of the run-time's malloc
// and free.
#include <stdlib.h>
#include <string.h>

#include "zklink.h"
#include "zkinternal.h"

enum {
    ZK_ALLOC_TAG_OFFSET = -1,          // the call item's tag, before the callee field
    ZK_ALLOC_LINE_TAG = -23,           // first tag of the two extra arguments
    ZK_ALLOC_ARG_TAG = -2,             // their last tag
    ZK_ALLOC_FILE_PAYLOAD = -11,       // the file name's address payload
    ZK_ALLOC_FN_FIELD = 7,             // u16 after the callee
    ZK_ALLOC_AREA = 9,                 // int32 argument area
    ZK_ALLOC_RESULT = 13,              // result kind
    ZK_ALLOC_STRUCT = 14,              // int32 returned struct size
    ZK_ALLOC_CLOSE = 18,               // closing tag
    ZK_ALLOC_TEST_ARGS = 3,
    ZK_ALLOC_EXTRA_ARGS = 2,
    ZK_IR_TAG_CONSTANT = 4,
    ZK_IR_TAG_STATIC = 3,
    ZK_IR_TAG_ARG = 12,
    ZK_IR_TAG_CALL = 10,
    ZK_IR_TAG_OPEN = 122,
    ZK_IR_TAG_POP = 26,
    ZK_RESULT_INT = 4,
    ZK_RESULT_VOID = 11,
    ZK_ARG_POINTER = 10,
    ZK_OOM_ALLOC_DATA_REF = 86,
    ZK_OOM_STARTUP = 2905,
    ZK_OOM_EXTERN_DATA = 2906,
    ZK_NAME_TEXT = 1024,
};

ExternRecord* extern_record_add(CompileContext* ctx, int32_t symbol, int32_t library_slot)
{
    LinkState* link = link_state(ctx);
    if (!link)
        return NULL;
    if (link->extern_count % ZK_EXTERN_STEP == 0) {
        void* grown = realloc(link->externs, ((size_t)link->extern_count + ZK_EXTERN_STEP) * sizeof(ExternRecord));
        if (!grown)
            return NULL;
        link->externs = (ExternRecord*)grown;
    }
    ExternRecord* r = &link->externs[link->extern_count++];
    r->slot = -1;
    r->symbol = symbol;
    r->reserved = 0;
    r->library_slot = library_slot;
    return r;
}



static void put_arg(ByteBuffer* b)
{
    link_put8(b, ZK_IR_TAG_ARG);
    link_put8(b, ZK_ARG_POINTER);
    link_put8(b, 0);
    link_put8(b, 0);
    link_put8(b, ZK_IR_TAG_ARG);
}

// Room in the start-up code for one fetch; false (reported) when it cannot grow.
static bool startup_room(CompileContext* ctx)
{
    ByteBuffer* b = &ctx->startup_ir;
    if (b->capacity - b->length >= ZK_STARTUP_ROOM)
        return true;
    int64_t capacity = (int64_t)b->capacity + ZK_STARTUP_GROW;
    if (capacity < 2 * (int64_t)b->length)
        capacity = 2 * (int64_t)b->length;
    char* grown = capacity <= INT32_MAX ? (char*)realloc(b->data, (size_t)capacity) : NULL;
    if (!grown) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_STARTUP, 0, 0, 0, -1);
        return false;
    }
    b->data = grown;
    b->capacity = (int32_t)capacity;
    return true;
}

// Places bytes at the end of the static data as an initialised range of
// their own (the highest, so the ranges stay in ascending order); the
// offset, or -1 when memory runs out.
static int32_t data_place(CompileContext* ctx, const char* bytes, int n)
{
    if (ctx->init_data_length + n > ctx->init_data_capacity &&
        !ZK_growRealloc((void**)&ctx->init_data, ctx->init_data_length, &ctx->init_data_capacity, n, 1, ZK_CODE_PAD_STEP))
        return -1;
    if (ctx->init_range_count >= ctx->init_range_capacity &&
        !ZK_growRealloc((void**)&ctx->init_ranges, ctx->init_range_count, &ctx->init_range_capacity, 1,
                        sizeof(InitRange), ZK_LIBRARY_STEP))
        return -1;
    int32_t at = ctx->static_data_size;
    memcpy(ctx->init_data + ctx->init_data_length, bytes, (size_t)n);
    ctx->init_data_length += n;
    ctx->init_ranges[ctx->init_range_count].offset = at;
    ctx->init_ranges[ctx->init_range_count].length = n;
    ctx->init_range_count++;
    ctx->static_data_size += n;
    return at;
}

static int pointer_size(CompileContext* ctx)
{
    return ctx->target.pointer_size > 0 ? ctx->target.pointer_size : (int)sizeof(void*);
}

static void align_data(CompileContext* ctx, int n)
{
    ctx->static_data_size = (ctx->static_data_size + n - 1) / n * n;
}

// The last component of the symbol's name.
static void symbol_short_name(CompileContext* ctx, int32_t symbol, char* out, int capacity)
{
    out[0] = 0;
    if (!zk_sym_valid(ctx, symbol))
        return;
    ZK_compile_get_name_varpos(ctx, zk_sym_name(ctx, symbol), out, capacity, 0);
    const char* last = out;
    for (const char* p = out; (p = strstr(p, "::")) != NULL; p += 2)
        last = p + 2;
    if (last != out)
        memmove(out, last, strlen(last) + 1);
}

void bind_imported_symbol(CompileContext* ctx, ExternRecord* record)
{
    if (!record || !startup_room(ctx))
        return;
    int ps = pointer_size(ctx);
    char name[ZK_NAME_TEXT];
    symbol_short_name(ctx, record->symbol, name, sizeof name);
    align_data(ctx, ps);
    int32_t name_at = data_place(ctx, name, (int)strlen(name) + 1);
    if (name_at < 0) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_EXTERN_DATA, 0, 0, 0, -1);
        return;
    }
    align_data(ctx, ps);
    int32_t slot = ctx->static_data_size;
    ctx->static_data_size += ps;
    // ZK_GetProcAddress(handle, name), arguments pushed last first; the
    // result stored into the slot.
    ByteBuffer* b = &ctx->startup_ir;
    link_put8(b, ZK_IR_TAG_OPEN);
    link_put_item(b, ZK_IR_TAG_STATIC, name_at);
    put_arg(b);
    link_put_item(b, ZK_IR_TAG_STATIC, record->library_slot);
    link_put8(b, ctx->target.ir_load_pointer);
    put_arg(b);
    link_put8(b, ZK_IR_TAG_CALL);
    link_put32(b, ZK_INNER_GET_PROC);
    link_put8(b, 0), link_put8(b, 0), link_put8(b, 0);
    link_put8(b, 0xFF), link_put8(b, 0xFF);
    link_put32(b, 2 * ps);
    link_put8(b, ZK_CALL_RESULT_POINTER_FLAG);
    link_put32(b, 0);
    link_put8(b, ZK_IR_TAG_CALL);
    link_put8(b, ctx->target.ir_push_pointer_result);
    link_put_item(b, ZK_IR_TAG_STATIC, slot);
    link_put8(b, ctx->target.ir_store_pointer);
    link_put8(b, ZK_IR_TAG_POP);
    record->slot = slot;
}

int emit_alloc_call(CompileContext* ctx, char* callee, int allocate, int record_flag)
{
    bool test = ctx->settings.test_flag != 0;
    if (test) {
        callee[ZK_ALLOC_LINE_TAG] = ZK_IR_TAG_CONSTANT;
        callee[ZK_ALLOC_ARG_TAG] = ZK_IR_TAG_ARG;
        if (record_flag && ctx->main_ir.data && callee > ctx->main_ir.data &&
            callee < ctx->main_ir.data + ctx->main_ir.length) {
            int32_t at = (int32_t)(callee + ZK_ALLOC_FILE_PAYLOAD - ctx->main_ir.data);
            ZkIntList* l = &ctx->data_ref_list;
            if (l->count >= l->capacity && !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, 1, 4,
                                                           ZK_RELOC_STEP))
                ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_ALLOC_DATA_REF, 0, 0, 0, -1);
            else
                l->data[l->count++] = at;
        }
    }
    int32_t id = allocate ? (test ? ZK_INNER_ZKC_MALLOC : ZK_INNER_MALLOC) : (test ? ZK_INNER_ZKC_FREE : ZK_INNER_FREE);
    int32_t area = pointer_size(ctx) * (test ? ZK_ALLOC_TEST_ARGS : 1);
    int16_t none = -1;
    int32_t zero = 0;
    callee[ZK_ALLOC_TAG_OFFSET] = ZK_IR_TAG_CALL;
    memcpy(callee, &id, 4);
    memcpy(callee + ZK_ALLOC_FN_FIELD, &none, 2);
    memcpy(callee + ZK_ALLOC_AREA, &area, 4);
    callee[ZK_ALLOC_RESULT] = (char)(allocate ? ZK_RESULT_INT : ZK_RESULT_VOID);
    memcpy(callee + ZK_ALLOC_STRUCT, &zero, 4);
    callee[ZK_ALLOC_CLOSE] = ZK_IR_TAG_CALL;
    return test ? ZK_ALLOC_EXTRA_ARGS : 0;
}
