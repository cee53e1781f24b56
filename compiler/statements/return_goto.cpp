// Return statements, goto, and the label and goto rows of the function
// being compiled.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "zkexpr.h"

ZKAPI void ZK_STD ZK_compile_set_label(CompileContext* ctx, int name, ByteBuffer* ir, int line)
{
    if (!ctx || !ctx->in_function_body)
        return;
    LabelRow* rows = (LabelRow*)ctx->label_rows;
    for (int i = 0; i < ctx->label_count; i++)
        if (rows[i].name == name) {
            ZK_compile_err(ZK_MSG_LABEL_TWICE, ctx, name, 0, 0, 0, line);
            return;
        }
    if (ctx->label_count >= ctx->label_capacity &&
        !ZK_growRealloc(&ctx->label_rows, ctx->label_count, &ctx->label_capacity, 1, sizeof(LabelRow),
                        ZK_LABEL_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_LABEL, 0, 0, 0, -1);
        return;
    }
    LabelRow* r = &((LabelRow*)ctx->label_rows)[ctx->label_count++];
    r->name = name;
    r->position = ir ? ir->length : 0;
    r->uses = 0;
    r->line = ctx->current_line;
}

ZKAPI void ZK_STD ZK_compile_set_gotopos(CompileContext* ctx, int name, int position, int line)
{
    if (!ctx)
        return;
    if (ctx->goto_count >= ctx->goto_capacity &&
        !ZK_growRealloc(&ctx->goto_rows, ctx->goto_count, &ctx->goto_capacity, 1, sizeof(GotoRow), ZK_LABEL_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_GOTO, 0, 0, 0, -1);
        return;
    }
    GotoRow* r = &((GotoRow*)ctx->goto_rows)[ctx->goto_count++];
    r->name = name;
    r->position = position;
    r->resolved = 0;
    r->line = line;
}

int statement_goto(Block* b, int keyword)
{
    (void)keyword;
    CompileContext* ctx = b->ctx;
    char c = block_next(b);
    if ((unsigned char)c != ZK_TOK_NAME || b->pos + ZK_TOK_WORD_SIZE > b->end) {
        char token[256];
        int n = token_text_at(ctx, b->text + b->pos, b->end - b->pos, token, (int)sizeof token);
        b->pos += n > 0 ? n : 0;
        ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, (int64_t)(intptr_t)token, 0, 0, ZK_SITE_GOTO, -1);
        return semicolon_end(b);
    }
    int name = zk_ir_read32(b->text + b->pos + 1);
    b->pos += ZK_TOK_WORD_SIZE;
    if (ctx->in_function_body) {
        live_objects_goto(ctx, b->ir, b->text, b->pos, b->end, name);
        vla_goto_note(ctx, name);
    }
    if (ctx->in_function_body && block_ir_room(b, 8)) {
        block_put8(b, ZK_IR_JUMP);
        ZK_compile_set_gotopos(ctx, name, b->ir->length, ctx->current_line);
        block_put32(b, 0);
        block_put8(b, ZK_IR_JUMP);
        b->nesting->last_jump_end = b->ir->length;
    }
    return semicolon_end(b);
}

// The return item of a result kind.
static int return_item(CompileContext* ctx, int kind)
{
    switch (kind) {
    case ZK_TC_CHAR: case ZK_TC_UCHAR: return ZK_IR_RETURN8;
    case ZK_TC_SHORT: case ZK_TC_USHORT: return ZK_IR_RETURN16;
    case ZK_TC_INT: case ZK_TC_UINT: return ZK_IR_RETURN32;
    case ZK_TC_INT64: case ZK_TC_UINT64: return ZK_IR_RETURN64;
    case ZK_TC_DOUBLE: return ZK_IR_RETURN_DOUBLE;
    case ZK_TC_FLOAT: return ZK_IR_RETURN_FLOAT;
    case ZK_TC_VOID: return ZK_IR_RETURN;
    default: return ctx->target.ir_return_pointer ? ctx->target.ir_return_pointer : ZK_IR_RETURN64;
    }
}

// A return that stands directly in a case of a switch (or a loop body's
// block): the "break;"s after it cannot be reached and are passed over.
static void pass_dead_breaks(Block* b)
{
    CompileContext* ctx = b->ctx;
    if (b->nesting->depth != 0 || ctx->break_depth < 0)
        return;
    while (block_at(b, ';')) {
        int p = b->pos + 1;
        if (!peek_keyword(ctx, b->text, &p, b->end, ZK_KEYWORD_ID(ZK_KW_BREAK), 0))
            return;
        char c = 0;
        int q = ZK_compile_get_nextchar(ctx, b->text, p, b->end, &c);
        if (q >= b->end || c != ';') {
            b->pos = p;  // the ";" check that follows reports it
            return;
        }
        b->pos = q;
    }
}

static bool scalar_kind(int kind)
{
    return kind <= ZK_TC_FLOAT;
}

static bool is_bool(const AttrRecord* a)
{
    return a->kind == ZK_TC_UCHAR && a->type_symbol == ZK_TS_BOOL && !a->pointer_level;
}

static bool class_kind(int kind)
{
    return kind >= ZK_TC_STRUCT && kind <= ZK_TC_CLASS;
}

// Class flags that keep a small class from being returned as an integer.
enum {
    ZK_CLASS_INSTANCE = 0x20,
    ZK_CLASS_HAS_DESTRUCTOR = 0x800,
    ZK_CLASS_HAS_VTABLE = 0x4000,
    ZK_CLASS_HAS_CONSTRUCTOR = 0x8000,
    ZK_CLASS_NOT_AS_INTEGER = ZK_CLASS_INSTANCE | ZK_CLASS_HAS_DESTRUCTOR | ZK_CLASS_HAS_VTABLE |
                              ZK_CLASS_HAS_CONSTRUCTOR,
};

// Integer kind of a class returned in a register by its size; -1 when it is not.
static int class_integer_kind(CompileContext* ctx, int function, const AttrRecord* r)
{
    if (zk_sym(ctx, function)->owner)
        return -1;
    if (zk_sym_valid(ctx, r->type_symbol) && (zk_sym(ctx, r->type_symbol)->flags & ZK_CLASS_NOT_AS_INTEGER))
        return -1;
    switch (r->size) {
    case 1: return ZK_TC_CHAR;
    case 2: return ZK_TC_SHORT;
    case 4: return ZK_TC_INT;
    case 8: return ZK_TC_INT64;
    default: return -1;
    }
}

// Pushes the value of the hidden result pointer.
static void push_result_pointer(Block* b, int slot)
{
    block_put8(b, ZK_IR_PARAM_SLOT);
    block_put32(b, slot);
    block_put8(b, ZK_IR_PARAM_SLOT);
    block_put8(b, b->ctx->target.ir_load_pointer);
}

// A structure result of the same class: returned as an integer when it fits
// one, else copied into the object at the hidden result pointer, whose value
// is returned. Returns the kind whose return item ends the statement.
static int return_structure(Block* b, AttrRecord* r, AttrRecord* v, int level)
{
    CompileContext* ctx = b->ctx;
    if (!class_kind(v->kind) || v->pointer_level || v->type_symbol != r->type_symbol) {
        check_return_value(ctx, r, v, level);
        return ZK_TC_POINTER;
    }
    int as_integer = class_integer_kind(ctx, b->function, r);
    if (as_integer >= 0) {
        if (level == ZK_LEVEL_ADDRESS) {
            v->kind = (uint8_t)as_integer;
            v->type_code = (uint8_t)as_integer;
            ir_load_value(ctx, v, b->ir);
        }
        return as_integer;
    }
    int slot = this_argument_test(ctx, b->function) ? ctx->target.pointer_size : 0;
    if (!block_ir_room(b, ZK_IR_ROOM))
        return ZK_TC_POINTER;
    if (level == ZK_LEVEL_ADDRESS) {
        // A class with a copy constructor of its own builds its result by it.
        ByteBuffer dest = { NULL, 0, 0 };
        ir_item32(ctx, &dest, ZK_IR_PARAM_SLOT, slot);
        ir_byte(ctx, &dest, ctx->target.ir_load_pointer);
        bool copied = object_copy_construct(ctx, b->ir, &b->frame, r->type_symbol, &dest);
        free(dest.data);
        if (copied) {
            push_result_pointer(b, slot);
            return ZK_TC_POINTER;
        }
        // The copy's source is the structure at the value's address, which for a
        // parameter that arrives by address is read from its slot first.
        ir_load_value(ctx, v, b->ir);
    }
    push_result_pointer(b, slot);
    block_put8(b, ZK_IR_BLOCK_STORE);
    block_put32(b, r->size);
    block_put8(b, ZK_IR_BLOCK_STORE);
    block_put8(b, ZK_IR_POP);
    push_result_pointer(b, slot);
    return ZK_TC_POINTER;
}

// "return T(args);" of the result's own class: built in the object at the
// hidden result pointer, whose value is returned (no temporary, no copy).
static bool return_in_place(Block* b, AttrRecord* r)
{
    CompileContext* ctx = b->ctx;
    if (class_integer_kind(ctx, b->function, r) >= 0 || !block_ir_room(b, ZK_IR_ROOM))
        return false;
    int slot = this_argument_test(ctx, b->function) ? ctx->target.pointer_size : 0;
    ByteBuffer dest = { NULL, 0, 0 };
    ir_item32(ctx, &dest, ZK_IR_PARAM_SLOT, slot);
    ir_byte(ctx, &dest, ctx->target.ir_load_pointer);
    bool built = construct_in_place(ctx, b->ir, &b->frame, r->type_symbol, &dest, b->text, &b->pos, b->end);
    free(dest.data);
    if (built)
        push_result_pointer(b, slot);
    return built;
}

static SymbolRecord* local_of_value(CompileContext* ctx, const AttrRecord* v);

// "return value;" where the value is no object of the result's class (nor of a class derived
// from it) but a constructor of that class converts it: the result is built by that
// constructor, as T x = value builds x, in the object at the hidden result pointer, or for a
// result that comes back in a register in a frame object that is then returned. The kind
// whose return item ends the statement, or -1 when the value is not such.
static int return_by_conversion(Block* b, AttrRecord* r)
{
    CompileContext* ctx = b->ctx;
    int32_t cls = r->type_symbol;
    if (!block_ir_room(b, ZK_IR_ROOM) || !zk_sym_valid(ctx, cls) || ctx->settings.c_mode_depth)
        return -1;
    AttrRecord arg;
    memset(&arg, 0, sizeof arg);
    int line = ctx->current_line;
    int count = parse_call_arg_types(ctx, b->text, b->pos, b->end, &arg, 1, true);
    ctx->current_line = line;
    if (count != 1 || (zk_is_class_kind(arg.kind) && !arg.pointer_level &&
                       (arg.type_symbol == cls || is_base_of(ctx, arg.type_symbol, cls) > 0)))
        return -1;
    AttrRecord p = *r;
    p.flags &= ~(uint32_t)ZK_SF_FUNCTION;
    // A local's own object converts as an rvalue first: by a constructor that takes it by
    // rvalue reference, else as the lvalue it is.
    int32_t moving = 0;
    SymbolRecord* s = zk_is_class_kind(arg.kind) && !arg.pointer_level ? local_of_value(ctx, &arg) : NULL;
    if (s && s->type == arg.type_symbol && !s->pointer_level) {
        AttrRecord moved = arg;
        moved.flags2 |= ZK_ATTR2_XVALUE;
        moved.value_class = ZK_LEVEL_VALUE;
        moving = class_converting_constructor(ctx, &p, &moved);
        int32_t first[1];
        if (moving && !(function_parameters(ctx, moving, first, 1) >= 1 &&
                        (zk_sym(ctx, first[0])->flags & ZK_SF_RVALUE_REFERENCE)) &&
            class_converts_from(ctx, &p, &arg))
            moving = 0;
    }
    if (!moving && !class_converts_from(ctx, &p, &arg))
        return -1;
    int as_integer = class_integer_kind(ctx, b->function, r);
    int slot = this_argument_test(ctx, b->function) ? ctx->target.pointer_size : 0;
    int32_t object = 0;
    ByteBuffer dest = { NULL, 0, 0 };
    if (as_integer >= 0) {
        object = alloc_slot(ctx, b->ir, &b->frame, r->size < 4 ? 4 : r->size);
        ir_push_varref(ctx, &dest, object);
    } else {
        ir_item32(ctx, &dest, ZK_IR_PARAM_SLOT, slot);
        ir_byte(ctx, &dest, ctx->target.ir_load_pointer);
    }
    if (moving) {
        AttrRecord v;
        memset(&v, 0, sizeof v);
        uint8_t stop = 0;
        compile_comma_expr(ctx, b->ir, b->text, &b->pos, b->end, &b->frame, &v, &stop, 0);
        constructor_call_from(ctx, b->ir, &b->frame, moving, ir_temp_slot(ctx, b->ir, &b->frame), &dest);
    } else {
        construct_object(ctx, b->ir, &b->frame, cls, &dest, 1, b->text, &b->pos, b->end, ZK_INIT_BARE, 0);
    }
    free(dest.data);
    ir_flush_temp_dtors(ctx, b->ir);
    if (as_integer < 0) {
        push_result_pointer(b, slot);
        return ZK_TC_POINTER;
    }
    AttrRecord v = p;
    ir_push_varref(ctx, b->ir, object);
    v.kind = v.type_code = (uint8_t)as_integer;
    ir_load_value(ctx, &v, b->ir);
    return as_integer;
}

// The local or parameter (not static, not itself a reference) that a value names, or NULL.
static SymbolRecord* local_of_value(CompileContext* ctx, const AttrRecord* v)
{
    if (!zk_sym_valid(ctx, v->symbol))
        return NULL;
    SymbolRecord* s = zk_sym(ctx, v->symbol);
    uint32_t slot = (uint32_t)s->address;
    bool local = (slot >= ZK_SLOT_LOCAL && slot <= ZK_SLOT_LOCAL_END) ||
                 (slot >= ZK_SLOT_PARAM && slot <= ZK_SLOT_PARAM_END);
    if (!local || (s->flags & (ZK_SF_STATIC | ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)))
        return NULL;
    return s;
}

// Returning the address of one of the function's own locals or parameters, or
// a local array: a warning, since the program is still valid until the address is used.
static void local_address_check(CompileContext* ctx, int function, const AttrRecord* r, const AttrRecord* v)
{
    SymbolRecord* s = r->pointer_level ? local_of_value(ctx, v) : NULL;
    if (!s)
        return;
    bool array = s->kind == ZK_TC_ARRAY && v->kind == ZK_TC_ARRAY && v->pointer_level == s->pointer_level;
    if (!array && v->pointer_level <= s->pointer_level)
        return;
    ctx->settings.warning_flag = 1;
    ZK_compile_err(ZK_MSG_LOCAL_ADDRESS, ctx, v->symbol, function, 0, 0, -1);
    ctx->settings.warning_flag = 0;
}

// A reference result bound to one of the function's own locals or parameters.
static void local_reference_check(CompileContext* ctx, int function, const AttrRecord* v)
{
    SymbolRecord* s = local_of_value(ctx, v);
    if (!s || v->pointer_level != s->pointer_level || v->kind != s->kind)
        return;
    ctx->settings.warning_flag = 1;
    ZK_compile_err(ZK_MSG_LOCAL_ADDRESS, ctx, v->symbol, function, 0, 0, -1);
    ctx->settings.warning_flag = 0;
}

int statement_return(Block* b, int keyword)
{
    CompileContext* ctx = b->ctx;
    if (!b->function) {
        ZK_compile_err(ZK_MSG_NOT_IN_FUNCTION, ctx, keyword, 0, 2, 0, b->line);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        return semicolon_end(b);
    }
    if (ctx->deduce_return && !block_at(b, ';') &&
        auto_result_return(ctx, b->function, b->text, b->pos, b->end)) {
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        return semicolon_end(b);  // a return of another type: reported, no return item
    }
    AttrRecord r;
    ZK_compile_parapos_to_pattr(ctx, b->function, &r, 0);
    bool class_result = class_kind(r.kind) && !r.pointer_level && !(r.flags & ZK_SF_MEMBER_POINTER);
    DeferredMarks marks;
    deferred_mark(ctx, b->ir, &marks);
    bool is_void = r.kind == ZK_TC_VOID && !r.pointer_level;
    int result_kind = is_void ? ZK_TC_VOID : r.kind, converted = -1;
    if (block_at(b, ';')) {
        if (!is_void)
            ZK_compile_err(ZK_MSG_RETURN_NO_VALUE, ctx, b->function, 0, 0, b->function, b->line);
    } else if (class_result && return_in_place(b, &r)) {
        result_kind = ZK_TC_POINTER;
    } else if (class_result && !(r.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && !block_at(b, '{') &&
               (converted = return_by_conversion(b, &r)) >= 0) {
        result_kind = converted;
    } else {
        AttrRecord v;
        memset(&v, 0, sizeof v);
        uint8_t stop = 0;
        uint32_t errors = ctx->error_count;
        int level;
        if (class_result && !(r.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && block_at(b, '{') &&
            zk_sym_valid(ctx, r.type_symbol)) {
            // return {...}: the result object from the brace list.
            level = compile_braced_temporary(ctx, b->ir, b->text, &b->pos, b->end, &b->frame, &v, r.type_symbol);
        } else if (!class_result && block_at(b, '{')) {
            // return {value}: one brace level around a scalar value.
            level = compile_braced_scalar(ctx, b->ir, b->text, &b->pos, b->end, &b->frame, &v);
        } else {
            level = compile_comma_expr(ctx, b->ir, b->text, &b->pos, b->end, &b->frame, &v, &stop, 0);
        }
        if (ctx->error_count != errors)
            level = ZK_LEVEL_ERROR;  // the value's own fault is reported: no follow-up messages
        if (level != ZK_LEVEL_ERROR && (r.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE))) {
            // A reference result is its object's address (its base subobject's for a reference to a base).
            local_reference_check(ctx, b->function, &v);
            if (reference_bind(ctx, b->ir, &b->frame, &v, &level))
                bound_to_base(ctx, b->ir, &b->frame, &v, &r);
            result_kind = ZK_TC_POINTER;
        } else if (level != ZK_LEVEL_ERROR && class_result) {
            result_kind = return_structure(b, &r, &v, level);
        } else {
            if (level == ZK_LEVEL_ADDRESS)  // a constant's push item already ends the code
                ir_load_value(ctx, &v, b->ir);
            bool value_void = v.kind == ZK_TC_VOID && !v.pointer_level && !(v.flags & ZK_SF_REFERENCE);
            if (level != ZK_LEVEL_ERROR && is_void && !value_void) {
                int name = zk_sym_name(ctx, b->function);
                int number = name == ZK_NAME_CONSTRUCTOR  ? ZK_MSG_RETURN_VALUE_CONSTRUCTOR
                           : name == ZK_NAME_DESTRUCTOR ? ZK_MSG_RETURN_VALUE_DESTRUCTOR
                                                        : ZK_MSG_RETURN_VALUE_VOID;
                ZK_compile_err(number, ctx, b->function, 0, 0, b->function, b->line);
            }
            if (level != ZK_LEVEL_ERROR && !is_void) {
                function_overload_for_target(ctx, b->ir, &v, &r);
                local_address_check(ctx, b->function, &r, &v);
                if (check_return_value(ctx, &r, &v, level)) {
                    // reported
                } else if (is_bool(&r) && !is_bool(&v)) {
                    ir_store_convert(ctx, b->ir, &r, &v, &b->frame, ZK_OP_ASSIGN);  // any nonzero value is true
                } else if (scalar_kind(r.kind) && scalar_kind(v.kind) && v.kind != r.kind) {
                    ir_convert(ctx, b->ir, v.kind, r.kind);
                } else {
                    class_pointer_to_base(ctx, b->ir, &v, &r, &b->frame);  // a pointer to a base subobject
                }
            }
        }
    }
    deferred_flush_keep_branch(ctx, b->ir, &marks);
    ir_flush_temp_dtors(ctx, b->ir);
    function_exit_destroy(ctx, b->ir, b->function, false);
    if (block_ir_room(b, ZK_IR_ROOM))
        block_put8(b, return_item(ctx, result_kind));
    b->nesting->last_jump_end = b->ir->length;
    pass_dead_breaks(b);
    return semicolon_end(b);
}
