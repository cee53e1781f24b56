// Static local class objects at exit: when its construction completes, the
// object's own exit handler (a small function that destroys it) is given to
// the run-time's atexit, so that the objects die in the reverse order of
// their construction, among the program's own handlers, and an object whose
// declaration never ran is never destroyed. The handlers' bodies are
// written as the object is compiled and placed after every other body.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "zkexpr.h"

enum {
    ZK_STATIC_EXIT_STEP = 8,
    ZK_OOM_STATIC_EXITS = 2641,
};

struct StaticExit {
    int32_t position;  // definition reference of the handler, settled when it is made
    int32_t file_line; // of the object's declaration
    ByteBuffer code;   // the handler's body: the object's destruction
};
static_assert(sizeof(StaticExit) == 8 + sizeof(ByteBuffer), "StaticExit size");

// The function id of the run-time's atexit row, or 0 when there is none.
static int32_t atexit_function(CompileContext* ctx)
{
    static const char name[] = "atexit";
    int id = ZK_hashFindA(ctx->name_hash, name, (int)sizeof name - 1);
    uint16_t row_plus_one = 0;
    if (name_hash_id(ctx, id))
        memcpy(&row_plus_one, (const char*)ctx->name_hash + id + ZK_HASH_ID_INNER_ROW, 2);
    return row_plus_one ? ZK_NAME_INNER_BASE + (row_plus_one - 1) : 0;
}

// atexit(handler): the handler's address as the one argument of the row's call.
static void atexit_call(CompileContext* ctx, ByteBuffer* ir, int32_t handler, int32_t row)
{
    ir_byte(ctx, ir, ZK_IR_CALL_OPEN);
    ir_item32(ctx, ir, ZK_IR_FUNC_ADDR, handler);
    ir_arg_item(ctx, ir, ZK_IR_AK_POINTER);
    ir_item32(ctx, ir, ZK_IR_FUNC_ADDR, row);
    AttrRecord r;
    memset(&r, 0, sizeof r);
    r.kind = ZK_TC_INT;
    r.type_code = ZK_TC_INT;
    ir_emit_call(ctx, ir, ctx->target.pointer_size, -1, -1, 0, &r, -1, 0);
    ir_byte(ctx, ir, ZK_IR_POP);  // the row's result
}

// Called where the static object at `address` has just been built: its
// destruction (count objects of class cls) is registered to run at exit.
void static_exit_register(CompileContext* ctx, ByteBuffer* ir, int32_t address, int32_t cls, int count)
{
    DeclState* d = decl_state(ctx);
    if (!d || ctx->settings.drop_ir || !class_needs_destruction(ctx, cls, 0))
        return;
    int32_t row = atexit_function(ctx);
    if (!row)
        return;
    if (d->static_exit_count >= d->static_exit_capacity &&
        !ZK_growRealloc(&d->static_exits, d->static_exit_count, &d->static_exit_capacity, 1,
                        (int)sizeof(StaticExit), ZK_STATIC_EXIT_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_STATIC_EXITS, 0, 0, 0, -1);
        return;
    }
    int32_t position = defpos_pending(ctx);
    if (position < 0)
        return;
    StaticExit* e = (StaticExit*)d->static_exits + d->static_exit_count++;
    memset(e, 0, sizeof *e);
    e->position = position;
    e->file_line = (uint32_t)(ctx->current_file & ZK_POS_FILE_MASK) | ((uint32_t)ctx->current_line << ZK_POS_FILE_BITS);
    ByteBuffer where = { NULL, 0, 0 }, code = { NULL, 0, 0 };
    ir_push_varref(ctx, &where, address);
    // Written now, while the class and its destructor are in scope (a local class is gone later).
    destroy_object(ctx, &code, cls, &where, count, 0);
    free(where.data);
    e = (StaticExit*)d->static_exits + d->static_exit_count - 1;
    e->code = code;
    atexit_call(ctx, ir, position, row);
}

// Each registered object's handler: a function of its own after the bodies.
void static_exits_build(CompileContext* ctx)
{
    DeclState* d = decl_state(ctx);
    if (!d || !d->static_exit_count)
        return;
    ByteBuffer* b = &ctx->main_ir;
    int id = ZK_hashAddA(&ctx->name_hash, "zk_static_exit", 14);
    int file = ctx->current_file, line = ctx->current_line;
    for (int i = 0; i < d->static_exit_count; i++) {
        StaticExit* e = (StaticExit*)d->static_exits + i;
        if (!ir_room(ctx, b, e->code.length + 4 * ZK_IR_ROOM))
            break;
        ctx->current_file = (int)(e->file_line & ZK_POS_FILE_MASK);
        ctx->current_line = (int)(e->file_line >> ZK_POS_FILE_BITS);
        int start = b->length;
        ir_item32(ctx, b, ZK_IR_FRAME, 0);
        if (e->code.length) {
            memcpy(b->data + b->length, e->code.data, (size_t)e->code.length);
            b->length += e->code.length;
        }
        ir_byte(ctx, b, ZK_IR_RETURN);
        int s = ZK_compile_create_variable(ctx, id, 0, 0, 0);
        if (!s)
            break;
        SymbolRecord* r = zk_sym(ctx, s);
        r->kind = ZK_KIND_END_FUNCTION;
        r->type_code = ZK_TC_VOID;
        r->flags |= ZK_SF_FUNCTION_STATIC | ZK_SF_USED;
        r->address = start;
        add_function_record(ctx, start, b->length - start, 0, s, 0, 0, 0, NULL, 0, 0);
        defpos_settle(ctx, e->position, s);
    }
    ctx->current_file = file;
    ctx->current_line = line;
    static_exits_free(ctx);
}

void static_exits_free(CompileContext* ctx)
{
    DeclState* d = ctx->decl;
    if (!d)
        return;
    for (int i = 0; i < d->static_exit_count; i++)
        free(((StaticExit*)d->static_exits)[i].code.data);
    free(d->static_exits);
    d->static_exits = NULL;
    d->static_exit_count = d->static_exit_capacity = 0;
}
