// Function definitions: the symbol gap of a body, its scope and parameters,
// the prologue item, the checks at its end (missing return, labels and
// gotos) and its function record.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "zkinternal.h"

enum { ZK_SITE_ENTRY_CALL_RESULT = ZK_IR_RK_NONE };

int this_argument_test(CompileContext* ctx, int function)
{
    if (!zk_sym_valid(ctx, function))
        return 0;
    SymbolRecord* f = zk_sym(ctx, function);
    int32_t owner = f->owner;
    if (f->kind == ZK_KIND_ALIAS && zk_sym_valid(ctx, f->type))
        owner = zk_sym(ctx, f->type)->owner;
    if (!owner || (f->flags & ZK_SF_STATIC))
        return 0;
    // 32-bit code passes this as the first stack argument too: compiled
    // classes call one another only, so both ends agree on it.
    if (ctx->settings.bit_width == 64 || ctx->settings.bit_width == 32)
        return 1;
    if (!(f->flags & (ZK_SF_STDCALL | ZK_SF_FASTCALL | ZK_SF_VARIADIC)))
        return 0;
    return zk_sym_name(ctx, function) > 0 ? 1 : 0;
}

// Whether the 32-bit build passes F's this in ecx (thiscall): a non-static
// member without a calling-convention keyword, or a special member. Its
// slot stays parameter slot 0: the caller pops it into ecx after pushing the
// arguments, the callee's prologue puts ecx back below the return address.
int this_register_test(CompileContext* ctx, int function)
{
    if (ctx->settings.bit_width != 32 || !this_argument_test(ctx, function))
        return 0;
    SymbolRecord* f = zk_sym(ctx, function);
    if (f->kind == ZK_KIND_ALIAS && zk_sym_valid(ctx, f->type)) {
        function = f->type;  // a using-declaration names the function it brings in
        f = zk_sym(ctx, function);
    }
    if (!(f->flags & ZK_SF_FUNCTION))
        return 0;  // a data member that points to a function
    if (!(f->flags & (ZK_SF_STDCALL | ZK_SF_FASTCALL | ZK_SF_VARIADIC)))
        return 1;
    return zk_sym_name(ctx, function) > 0 ? 0 : 1;
}

static bool ir_reserve(CompileContext* ctx, ByteBuffer* ir, int n)
{
    if (zk_buffer_reserve(ir, n, ZK_STEP_CODE_BUFFER))
        return true;
    ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_IR, 0, 0, 0, -1);
    return false;
}

static void put8(ByteBuffer* ir, int v)
{
    if (ir->length < ir->capacity)
        ir->data[ir->length++] = (char)v;
}

static void put32(ByteBuffer* ir, int32_t v)
{
    if (ir->length + 4 <= ir->capacity) {
        memcpy(ir->data + ir->length, &v, 4);
        ir->length += 4;
    }
}

// The entry body's call of the start-up function, patched or blanked by the link step.
static void entry_call_placeholder(ByteBuffer* ir)
{
    put8(ir, ZK_IR_CALL_OPEN);
    put8(ir, ZK_IR_CALL);
    put32(ir, 0);
    put8(ir, 0);
    put8(ir, 0);
    put8(ir, 0);
    put8(ir, ZK_IR_FN_ARG_NONE);
    put8(ir, ZK_IR_FN_ARG_NONE);
    put32(ir, 0);
    put8(ir, ZK_SITE_ENTRY_CALL_RESULT);
    put32(ir, 0);
    put8(ir, ZK_IR_CALL);
}

// Opens the symbol gap at the store end; false when the store cannot take it.
static bool gap_open(CompileContext* ctx)
{
    int32_t at = ctx->symbol_store_length;
    int32_t gap_end = at + ZK_GAP_SIZE;
    SymbolRecord* r = zk_sym(ctx, at);
    memset(r, 0, sizeof *r);
    r->children_length = ZK_GAP_SIZE - ZK_SYMBOL_OVERHEAD;
    r->address = -1;
    SymbolTrailer t = { ZK_GAP_FILLER_BACK, 0 };
    memcpy(ctx->symbol_store + gap_end - ZK_SYMBOL_TRAILER, &t, sizeof t);
    ctx->symbol_gap_end = gap_end;
    ctx->symbol_store_length = gap_end;
    local_index_drop(ctx);
    return true;
}

static void gap_close(CompileContext* ctx, int32_t gap_end)
{
    int32_t back = zk_ir_read32(ctx->symbol_store + gap_end - ZK_SYMBOL_TRAILER);
    ctx->symbol_store_length = gap_end - (back + 4);
    local_index_drop(ctx);
    ctx->symbol_gap_end = 0;
}

// True when a goto of the body names a label that stands at the given position or later.
static bool goto_reaches(CompileContext* ctx, int position)
{
    LabelRow* labels = (LabelRow*)ctx->label_rows;
    GotoRow* gotos = (GotoRow*)ctx->goto_rows;
    for (int k = 0; k < ctx->label_count; k++) {
        if (labels[k].position < position)
            continue;
        for (int i = 0; i < ctx->goto_count; i++)
            if (gotos[i].name == labels[k].name && !gotos[i].resolved)
                return true;
    }
    return false;
}

// Resolves the gotos of the body against its labels and reports the labels' faults.
static void labels_resolve(CompileContext* ctx, ByteBuffer* ir, bool value_result, bool asm_end)
{
    LabelRow* labels = (LabelRow*)ctx->label_rows;
    GotoRow* gotos = (GotoRow*)ctx->goto_rows;
    for (int i = 0; i < ctx->goto_count; i++) {
        GotoRow* g = &gotos[i];
        LabelRow* found = NULL;
        for (int k = 0; k < ctx->label_count && !found; k++)
            if (labels[k].name == g->name)
                found = &labels[k];
        if (found) {
            if (!g->resolved && g->position + 4 <= ir->length)
                zk_ir_write32(ir->data + g->position, found->position - g->position);
            found->uses++;
        } else if (!g->resolved) {
            ZK_compile_err(ZK_MSG_LABEL_MISSING, ctx, g->name, 0, 0, 0, g->line);
        }
    }
    for (int k = 0; k < ctx->label_count; k++) {
        if (!labels[k].uses) {
            // An unused label is valid C and C++: a warning, not an error.
            ctx->settings.warning_flag = 1;
            ZK_compile_err(ZK_MSG_LABEL_UNUSED, ctx, labels[k].name, 0, 0, 0, labels[k].line);
            ctx->settings.warning_flag = 0;
        } else if (labels[k].position >= ir->length && value_result && !asm_end)
            ZK_compile_err(ZK_MSG_LABEL_AT_END, ctx, labels[k].name, 0, 0, 0, labels[k].line);
    }
}

// A new block of the symbol store with only its written part copied: the
// head room beyond it stays untouched, so the copy does not fill pages that
// no record uses. The parameter records beyond the end are written part too.
static char* store_regrow(CompileContext* ctx, size_t want, int64_t params_end)
{
    int64_t used = ctx->symbol_store_length;
    if (ctx->saved_store_length > used)
        used = ctx->saved_store_length;
    if (ctx->symbol_gap_end > used)
        used = ctx->symbol_gap_end;
    if (params_end > used)
        used = params_end;
    if (used > ctx->symbol_store_capacity)
        used = ctx->symbol_store_capacity;
    char* grown = (char*)malloc(want);
    if (!grown)
        return NULL;
    if (ctx->symbol_store)
        memcpy(grown, ctx->symbol_store, (size_t)used);
    free(ctx->symbol_store);
    return grown;
}

void compile_function_definition(CompileContext* ctx, char* text, int* position, int end, int param_start,
                                 int param_length, int param_area_size, int function, DeferredBodyRecord* outer)
{
    (void)outer;
    int saved_overalignment = ctx->local_overalignment;
    ctx->local_overalignment = 0;
    int64_t need = (int64_t)param_length + ZK_BODY_HEAD_ROOM;
    if (ctx->symbol_store_length + need >= ctx->symbol_store_capacity) {
        int64_t want = ctx->symbol_store_capacity + (need > ZK_STORE_STEP ? need : ZK_STORE_STEP);
        if (want < 2 * (int64_t)ctx->symbol_store_length)
            want = 2 * (int64_t)ctx->symbol_store_length;
        char* grown = want > INT32_MAX ? NULL : store_regrow(ctx, (size_t)want, param_start + param_length);
        if (!grown) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_BODY_STORE, 0, 0, 0, -1);
            ctx->local_overalignment = saved_overalignment;
            return;
        }
        ctx->symbol_store = grown;
        ctx->symbol_store_capacity = (int32_t)want;
    }
    // The parameter records lie beyond the store end; keep them before the gap covers them.
    char held[ZK_PARAM_COPY_HELD];
    char* params = NULL;
    if (param_length > 0) {
        params = param_length <= (int)sizeof held ? held : (char*)malloc((size_t)param_length);
        if (!params) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_BODY_STORE, 0, 0, 0, -1);
            ctx->local_overalignment = saved_overalignment;
            return;
        }
        memcpy(params, ctx->symbol_store + param_start, (size_t)param_length);
    }
    int32_t old_length = ctx->symbol_store_length;
    gap_open(ctx);
    int32_t gap_end = ctx->symbol_gap_end;
    ctx->label_count = ctx->goto_count = 0;
    switch_lists_clear(ctx);
    ctx->current_function = function;
    int line = ctx->current_line;
    // The body's scope: marker, then the parameter records.
    int32_t marker = ZK_SCOPE_MARKER;
    memcpy(ctx->symbol_store + ctx->symbol_store_length, &marker, 4);
    ctx->symbol_store_length += 4;
    local_index_drop(ctx);
    ctx->scope_depth++;
    ctx->function_scope_start = ctx->symbol_store_length;
    int32_t scope_mark = ctx->symbol_store_length - 4;
    if (params)
        memcpy(ctx->symbol_store + ctx->symbol_store_length, params, (size_t)param_length);
    ctx->symbol_store_length += param_length;
    local_index_drop(ctx);
    if (params != held)
        free(params);
    member_this_declare(ctx, function, line);
    ByteBuffer* ir = &ctx->main_ir;
    int ir_start = ir->length;
    StatementNesting nesting;
    memset(&nesting, 0, sizeof nesting);
    if (!ir_reserve(ctx, ir, ZK_BODY_IR_ROOM)) {
        ctx->scope_depth--;
        gap_close(ctx, gap_end);
        ctx->symbol_store_length = old_length;
        local_index_drop(ctx);
        ctx->current_function = 0;
        ctx->local_overalignment = saved_overalignment;
        return;
    }
    put8(ir, ZK_IR_FRAME);
    put32(ir, 0);
    put8(ir, ZK_IR_FRAME);
    if (function == ctx->entry_function)
        entry_call_placeholder(ir);
    ctx->in_function_body++;
    int saved_alignment = ctx->pending_alignment;
    ctx->pending_alignment = 0;
    ctx->preserved_register_mask = 0;
    ctx->narrow_alloca = 0;
    int32_t first_object = frame_objects_mark(ctx);
    int frame = 0;
    int pos = *position;
    char c = 0;
    pos = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
    live_objects_forget(ctx, -1);
    if (zk_sym_name(ctx, function) == ZK_NAME_CONSTRUCTOR && zk_sym(ctx, function)->owner)
        constructor_prologue(ctx, text, &pos, end, ir, &frame, function);
    else if (c == '{')
        pos++;
    if (zk_sym_name(ctx, function) == ZK_NAME_DESTRUCTOR && zk_sym(ctx, function)->owner)
        destructor_prologue(ctx, ir, &frame, function);
    if (ctx->settings.c_mode_depth)
        runtime_bounds_at_entry(ctx, text, ir, &frame);
    DeferredMarks marks;
    deferred_mark(ctx, ir, &marks);
    int32_t braces = ctx->decl ? ctx->decl->brace_depths.count : 0;
    brace_block_enter(ctx);
    compile_block(ctx, text, &pos, end, ir, &frame, NULL, function, 0, &nesting, ZK_BLOCK_FUNCTION_BODY);
    brace_block_leave(ctx, braces);
    deferred_flush(ctx, ir, &marks, 0);
    frame = (frame + 3) & ~3;
    SymbolRecord* f = zk_sym(ctx, function);
    bool value_result = !(f->kind == ZK_TC_VOID && !f->pointer_level);
    bool asm_end = nesting.asm_block_end == ir->length && nesting.asm_block_end != 0;
    if (goto_reaches(ctx, ir->length) && nesting.last_jump_target < ir->length)
        nesting.last_jump_target = ir->length;  // a goto to a label at the end jumps past the last return
    bool ends_in_jump = nesting.last_jump_end == ir->length && nesting.last_jump_target < ir->length;
    if (!ends_in_jump)
        function_exit_destroy(ctx, ir, function, true);
    live_objects_forget(ctx, -1);
    if (!ends_in_jump) {
        // The entry function that runs off its end returns 0, as the languages say.
        bool entry_int = function == ctx->entry_function && f->kind == ZK_TC_INT && !f->pointer_level;
        if (value_result && !entry_int && !asm_end && !(f->flags & (ZK_SF_HIDDEN_PARAM | ZK_SF_DELETED)))
            ZK_compile_err(nesting.last_jump_target >= ir->length ? ZK_MSG_MISSING_RETURN_JUMP
                                                                  : ZK_MSG_MISSING_RETURN,
                           ctx, function, 0, 0, 0, line);
        if (ir_reserve(ctx, ir, ZK_IR_ROOM)) {
            if (entry_int) {
                put8(ir, ZK_IR_INT32);
                put32(ir, 0);
                put8(ir, ZK_IR_INT32);
                put8(ir, ZK_IR_RETURN32);
            } else {
                put8(ir, ZK_IR_RETURN);
            }
        }
    }
    labels_resolve(ctx, ir, value_result, asm_end);
    f = zk_sym(ctx, function);
    f->flags |= ZK_SF_DEFINED;
    if (ctx->settings.warning_level >= 2 && !(f->flags & ZK_SF_USED))
        mark_if_listed(ctx, function);
    if (!ctx->settings.drop_ir)
        f->address = ir_start;  // a body compiled for its messages only keeps no code
    zk_ir_write32(ir->data + ir_start + ZK_IR_PAYLOAD, frame);
    int ir_length = ir->length - ir_start;
    int table_words = switch_tables_place(ctx, ir);
    if (table_words < 0)
        table_words = 0;
    ctx->pending_alignment = saved_alignment;
    int32_t* needed = ctx->function_needed;
    int needed_count = ctx->function_needed_count;
    ctx->function_needed = NULL;
    ctx->function_needed_count = 0;
    frame_objects_stamp(ctx, first_object, ir_start);
    add_function_record(ctx, ir_start, ir_length, table_words, function, frame, param_area_size, line, needed,
                        needed_count, ctx->local_overalignment);
    ctx->preserved_register_mask = 0;
    ctx->narrow_alloca = 0;
    if (ctx->settings.warning_level >= 1)
        check_unused_symbols(ctx);
    ctx->in_function_body--;
    ctx->current_function = 0;
    ctx->template_body = 0;
    ctx->scope_depth--;
    ctx->symbol_store_length = scope_mark;
    local_index_drop(ctx);
    gap_close(ctx, gap_end);
    *position = pos;
    ctx->local_overalignment = saved_overalignment;
}
