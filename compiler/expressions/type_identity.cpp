// typeid and dynamic_cast: the type record of a type (built in the frame) or
// of an object of a class with virtual functions (its class's own, read from
// the object's virtual table), and the cast that searches the subobjects of
// the whole object that a pointer or reference belongs to.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"

// The type of a as written, without its declaration's words.
void type_as_written(const AttrRecord* a, AttrRecord* shown, bool qualifiers)
{
    memset(shown, 0, sizeof *shown);
    shown->kind = a->pointer_level ? ZK_TC_POINTER : a->type_code;
    shown->type_code = a->type_code;
    shown->type_symbol = a->type_symbol;
    shown->pointer_level = a->pointer_level;
    if (qualifiers)
        shown->qualifiers = qualifier_encode(qualifier_levels(a->qualifiers) & ~(1u << a->pointer_level));
    shown->size = a->size;
    shown->type_link = a->type_link;
    shown->flags = a->flags & (ZK_SF_LONG | ZK_SF_SIGNED | ZK_SF_FUNCTION);
}

static bool class_code(int code) { return code >= ZK_TC_STRUCT && code <= ZK_TC_CLASS; }

// The class std::type_info (or a type_info of the file scope), or 0 when none is declared.
static int32_t type_info_class(CompileContext* ctx, int* name_out)
{
    int name = ZK_hashAddA(&ctx->name_hash, "type_info", 9);
    *name_out = name;
    int std_name = ZK_hashFindA(ctx->name_hash, "std", 3);
    int32_t s = 0;
    if (std_name && name) {
        int32_t parts[2] = { std_name, name };
        int id = qualified_name_id(ctx, parts, 2, false);
        if (id > 0)
            s = using_target(ctx, name_global_symbol(ctx, id));
    }
    if (!s && name)
        s = using_target(ctx, name_global_symbol(ctx, name));
    int32_t cls = s ? class_of_type_name(ctx, s) : 0;
    return cls && zk_sym(ctx, cls)->size > 0 ? cls : 0;
}

static void push_slot(CompileContext* ctx, ByteBuffer* code, int32_t slot)
{
    ir_push_varref(ctx, code, slot);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
}

// A compare of two pointer-width values and the branch it completes; returns the field to patch.
static int32_t compare_branch(CompileContext* ctx, ByteBuffer* code, int op64, int op32)
{
    ir_byte(ctx, code, ctx->target.pointer_size == 8 ? op64 : op32);
    ir_item32(ctx, code, ZK_IR_BRANCH, 0);
    return code->length - ZK_IR_LEN_WORD + 1;
}

static int32_t jump_forward(CompileContext* ctx, ByteBuffer* code)
{
    ir_item32(ctx, code, ZK_IR_JUMP, 0);
    return code->length - ZK_IR_LEN_WORD + 1;
}

static void patch_here(ByteBuffer* code, int32_t field)
{
    if (field > 0 && field + 4 <= code->length)
        zk_ir_write32(code->data + field, code->length - field);
}

// The function record behind a function type: through typedefs to the record with the parameters.
static int32_t function_type_record(CompileContext* ctx, const AttrRecord* a)
{
    int32_t f = (a->flags & ZK_SF_FUNCTION) && zk_sym_valid(ctx, a->symbol) ? a->symbol : a->type_link;
    for (int guard = 0; guard < 8 && zk_sym_valid(ctx, f); guard++) {
        SymbolRecord* r = zk_sym(ctx, f);
        if (r->flags & ZK_SF_FUNCTION)
            return f;
        if (r->type_code != ZK_TC_FUNCTION || r->type_link == f)
            break;
        f = r->type_link;
    }
    return 0;
}

// The parts of one type that make it a type of its own, folded into a signature's hash.
static uint32_t type_hash_add(CompileContext* ctx, uint32_t h, const AttrRecord* t, bool top_const)
{
    const uint32_t kept = ZK_SF_LONG | ZK_SF_SIGNED | ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_VOLATILE;
    unsigned consts = qualifier_levels(t->qualifiers);
    if (!top_const && t->pointer_level < ZK_QUAL_LEVEL_MAX)
        consts &= ~(1u << t->pointer_level);  // a parameter's own const is no part of the function's type
    int32_t parts[6] = { t->type_code, t->pointer_level, (int32_t)(t->flags & kept), (int32_t)consts, 0,
                         t->type_code == ZK_TC_FUNCTION ? 0 : t->type_symbol };
    if (zk_is_class_kind(t->type_code) && t->type_symbol > 0) {
        int32_t cls = class_of_type_name(ctx, t->type_symbol);
        parts[5] = cls ? cls : t->type_symbol;
    }
    for (int32_t v : parts)
        h = (h ^ zk_text_hash((const char*)&v, (int)sizeof v)) * 16777619u;
    return h;
}

// One identity for each function signature: its result, its parameters, "..." and the object's qualifiers.
static int32_t function_type_identity(CompileContext* ctx, const AttrRecord* a)
{
    int32_t f = function_type_record(ctx, a);
    if (!f)
        return a->type_link;
    AttrRecord t;
    ZK_compile_parapos_to_pattr(ctx, f, &t, 0);
    t.flags &= ~ZK_SF_FUNCTION;
    const uint32_t marks = ZK_SF_VARIADIC | ZK_SF_CONST_MEMBER | ZK_SF_VOLATILE_MEMBER;
    uint32_t h = type_hash_add(ctx, zk_sym(ctx, f)->flags & marks, &t, true);
    int32_t params[ZK_IR_MAX_ARGS];
    int n = function_parameters(ctx, f, params, ZK_IR_MAX_ARGS);
    for (int i = 0; i < n; i++) {
        AttrRecord p;
        ZK_compile_parapos_to_pattr(ctx, params[i], &p, 0);
        h = type_hash_add(ctx, h, &p, false);
    }
    return (int32_t)(h | ZK_TYPE_ID_FUNCTION_MARK);
}

// The identity that a type record holds for the type a descriptor names.
static int32_t type_identity(CompileContext* ctx, const AttrRecord* a)
{
    if ((a->flags & ZK_SF_FUNCTION) || a->type_code == ZK_TC_FUNCTION)
        return function_type_identity(ctx, a);
    if (class_code(a->type_code) && a->type_symbol > 0) {
        int32_t cls = class_of_type_name(ctx, a->type_symbol);
        return cls ? cls : a->type_symbol;
    }
    if (a->type_symbol == 0 && a->type_code == ZK_TC_CHAR && (a->flags & ZK_SF_SIGNED))
        return ZK_TYPE_ID_SIGNED_CHAR;
    if (a->type_symbol == 0 && (a->flags & ZK_SF_LONG) &&
        (a->type_code == ZK_TC_INT || a->type_code == ZK_TC_UINT || a->type_code == ZK_TC_DOUBLE))
        return ZK_TYPE_ID_LONG;
    return a->type_symbol;
}

int32_t type_base_identity(CompileContext* ctx, const AttrRecord* a)
{
    return type_identity(ctx, a);
}

// The typeid record of a type built in a frame slot of type_info's size; its address pushed.
static void type_record_in_frame(CompileContext* ctx, ByteBuffer* code, int32_t* frame, const AttrRecord* a,
                                 int32_t size)
{
    int psize = ctx->target.pointer_size;
    if (size < type_record_count_at(psize))
        size = type_record_count_at(psize);  // a type_info of the program's own that is too small
    int32_t slot = alloc_slot(ctx, code, frame, size);
    // A function named stands for its type.
    int type_code = (a->flags & ZK_SF_FUNCTION) ? ZK_TC_FUNCTION : a->type_code;
    struct { int offset; int32_t value; int store; } fields[] = {
        { ZK_TYPE_RECORD_ID, type_identity(ctx, a), ZK_IR_STORE32 },
        { ZK_TYPE_RECORD_CODE, type_code, ZK_IR_STORE8 },
        { ZK_TYPE_RECORD_LEVEL, a->pointer_level, ZK_IR_STORE8 },
    };
    for (const auto& f : fields) {
        ir_item32(ctx, code, ZK_IR_INT32, f.value);
        ir_push_varref(ctx, code, slot);
        ir_push_add_imm(ctx, code, f.offset);
        ir_byte(ctx, code, f.store);
        ir_byte(ctx, code, ZK_IR_POP);
    }
    // The name as the class's own record shows it, or the type as written, without its declaration words.
    char name[ZK_TYPE_TEXT_SIZE];
    int n = 0;
    if (class_code(a->type_code) && !a->pointer_level && a->type_symbol > 0) {
        n = ZK_compile_get_name_varpos(ctx, type_display_name(ctx, type_identity(ctx, a)), name, (int)sizeof name, 0);
    } else {
        AttrRecord shown;
        type_as_written(a, &shown, true);
        n = ZK_compile_typeStr_from_pattr(ctx, &shown, name, (int)sizeof name, 0);
    }
    if (n < 0 || n >= (int)sizeof name)
        n = 0;
    name[n] = 0;
    ir_item32(ctx, code, ZK_IR_STRING, ZK_compile_set_string_position(ctx, name, n > 0 ? n : 0));
    ir_push_varref(ctx, code, slot);
    ir_push_add_imm(ctx, code, type_record_name_at(psize));
    ir_byte(ctx, code, ctx->target.ir_store_pointer);
    ir_byte(ctx, code, ZK_IR_POP);
    ir_push_varref(ctx, code, slot);
}

static void null_check_ends_program(CompileContext* ctx, ByteBuffer* code, int32_t* frame);

// An operand that names an object of a class with virtual functions: its type is read at run time.
static bool dynamic_object(CompileContext* ctx, const AttrRecord* a, int lr)
{
    return lr == ZK_LEVEL_ADDRESS && a->pointer_level == 0 && class_code(a->type_code) &&
           !(a->flags & ZK_SF_FUNCTION) && class_has_vtable(ctx, a->type_symbol);
}

// typeid(R(params)): the parameter list after the type makes it a function type; true
// unless a list stands there that does not read.
static bool function_type_after(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* t)
{
    int32_t p = *pos;
    if (expr_next(ctx, text, &p, end) != '(')
        return true;
    int32_t r = p + 1;
    int d = expr_next(ctx, text, &r, end);
    bool params = d == ')' || (d == '.' && r + 2 < end && text[r + 1] == '.' && text[r + 2] == '.') ||
                  ((d == ZK_TOK_NAME || d == ZK_TOK_SYMBOL) && starts_type_name(ctx, text, r, end));
    if (!params)
        return true;
    if (!read_function_type_suffix(ctx, text, &p, end, t))
        return false;
    t->kind = ZK_KIND_TYPE_NAME;
    *pos = p;
    return true;
}

int compile_typeid(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, int32_t* frame,
                   AttrRecord* r)
{
    int line = ctx->current_line;
    int32_t open = *pos;
    if (expr_next(ctx, text, &open, end) != '(')
        return ZK_LEVEL_ERROR;
    int name = 0;
    int32_t ti = type_info_class(ctx, &name);
    if (!ti) {
        // typeid needs the class of <typeinfo>.
        ZK_compile_err(ZK_MSG_NOT_DECLARED, ctx, ZK_NAME_NOT_FOUND, name, ZK_AT_UNDECLARED, 0, line);
        *pos = open + 1;
        ZK_compile_skip_source_code(ctx, text, pos, end, ZK_SKIP_MATCHING_PAREN, NULL);
        if (*pos < end && text[*pos] == ')')
            (*pos)++;
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    AttrRecord a;
    memset(&a, 0, sizeof a);
    int32_t q = open + 1;
    int64_t elements = 1;
    bool dynamic = false;
    ctx->unevaluated_depth++;
    if (starts_type_name(ctx, text, (expr_next(ctx, text, &q, end), q), end) &&
        read_type_name(ctx, text, &q, end, &a, &elements) && function_type_after(ctx, text, &q, end, &a) &&
        expr_next(ctx, text, &q, end) == ')') {
        *pos = q + 1;
    } else {
        ctx->current_line = line;
        q = open;
        int lr = scan_operand(ctx, text, &q, end, &a, true);
        reference_to_object(&a, &lr);
        dynamic = dynamic_object(ctx, &a, lr);
        *pos = q;
    }
    ctx->unevaluated_depth--;
    if (a.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) {
        a.flags &= ~(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
        if (a.pointer_level && --a.pointer_level == 0)
            a.kind = a.type_code;
    }
    if (dynamic) {
        // Compiled again for its code: the object's address, its table, the record ahead of the table.
        ctx->current_line = line;
        *pos = open + 1;
        AttrRecord v;
        memset(&v, 0, sizeof v);
        uint8_t stop = 0;
        int lr = compile_comma_expr(ctx, code, text, pos, end, frame, &v, &stop, 1);
        if (stop == ')')
            (*pos)++;
        else
            ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, ')', ZK_AT_ARGUMENT_END, line);
        reference_to_object(&v, &lr);
        null_check_ends_program(ctx, code, frame);  // typeid(*p) of a null p has no type to give
        ir_byte(ctx, code, ctx->target.ir_load_pointer);
        ir_push_add_imm(ctx, code, -(int64_t)ZK_VTABLE_TYPE_WORD * ctx->target.pointer_size);
        ir_byte(ctx, code, ctx->target.ir_load_pointer);
    } else {
        type_record_in_frame(ctx, code, frame, &a, zk_sym(ctx, ti)->size);
    }
    memset(r, 0, sizeof *r);
    r->kind = r->type_code = zk_sym(ctx, ti)->type_code;
    r->type_symbol = ti;
    r->size = zk_sym(ctx, ti)->size;
    r->qualifiers = 1;
    return ZK_LEVEL_ADDRESS;
}

// True when dynamic_cast of a value of type `from` to `to` looks at the object at run time:
// `from` names a class with virtual functions that is not `to` nor derived from it.
static bool cast_is_dynamic(CompileContext* ctx, const AttrRecord* from, int32_t to_class, bool to_void)
{
    if (!class_code(from->type_code) || !class_has_vtable(ctx, from->type_symbol))
        return false;
    if (to_void)
        return true;
    int32_t s = class_of_type_name(ctx, from->type_symbol);
    return to_class && s && s != to_class && !is_base_of(ctx, s, to_class);
}

// The search at run time. The pointer to the source subobject on the IR stack
// is replaced by the pointer to the subobject of class `to` (size `size`) of
// the same whole object: the one that holds the source when there is one,
// else the only one; null when there is none (or more than one). to 0: the
// whole object's address.
static void dynamic_cast_search(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t to, int32_t size)
{
    int psize = ctx->target.pointer_size;
    int32_t object = ir_temp_slot(ctx, code, frame);
    ir_push_pointer_constant(ctx, code, 0);
    int32_t result = ir_temp_slot(ctx, code, frame);
    push_slot(ctx, code, object);
    ir_push_pointer_constant(ctx, code, 0);
    int32_t null_done = compare_branch(ctx, code, ZK_IR_EQ64, ZK_IR_EQ32);
    push_slot(ctx, code, object);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    int32_t table = ir_temp_slot(ctx, code, frame);
    // The source subobject's offset in the whole object, and the whole object's address.
    push_slot(ctx, code, table);
    ir_push_add_imm(ctx, code, -(int64_t)ZK_VTABLE_TOP_WORD * psize);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    int32_t source = ir_temp_slot(ctx, code, frame);
    push_slot(ctx, code, object);
    push_slot(ctx, code, source);
    ir_byte(ctx, code, ctx->target.ir_sub_pointer);
    int32_t top = ir_temp_slot(ctx, code, frame);
    if (!to) {
        push_slot(ctx, code, top);
        ir_store_to_slot(ctx, code, result);
        patch_here(code, null_done);
        push_slot(ctx, code, result);
        return;
    }
    push_slot(ctx, code, table);
    ir_push_add_imm(ctx, code, -(int64_t)ZK_VTABLE_TYPE_WORD * psize);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    int32_t record = ir_temp_slot(ctx, code, frame);
    push_slot(ctx, code, record);
    ir_push_add_imm(ctx, code, type_record_rows_at(psize));
    int32_t cursor = ir_temp_slot(ctx, code, frame);
    push_slot(ctx, code, record);
    ir_push_add_imm(ctx, code, type_record_count_at(psize));
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    ir_mul_imm(ctx, code, (int64_t)ZK_TYPE_ROW_WORDS * psize);
    push_slot(ctx, code, cursor);
    ir_byte(ctx, code, ctx->target.ir_add_pointer);
    int32_t last = ir_temp_slot(ctx, code, frame);
    ir_push_pointer_constant(ctx, code, 0);
    int32_t other = ir_temp_slot(ctx, code, frame);
    ir_push_pointer_constant(ctx, code, 0);
    int32_t others = ir_temp_slot(ctx, code, frame);
    int32_t to_test = jump_forward(ctx, code);
    ir_byte(ctx, code, ZK_IR_LOOP_BEGIN);
    int32_t head = code->length;
    // A row of class `to`: the subobject that holds the source is the result, any other is noted.
    push_slot(ctx, code, result);
    ir_push_pointer_constant(ctx, code, 0);
    int32_t found = compare_branch(ctx, code, ZK_IR_NE64, ZK_IR_NE32);
    push_slot(ctx, code, cursor);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    ir_push_pointer_constant(ctx, code, to);
    int32_t not_to = compare_branch(ctx, code, ZK_IR_NE64, ZK_IR_NE32);
    push_slot(ctx, code, cursor);
    ir_push_add_imm(ctx, code, psize);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    int32_t offset = ir_temp_slot(ctx, code, frame);
    push_slot(ctx, code, source);
    push_slot(ctx, code, offset);
    int32_t below = compare_branch(ctx, code, ZK_IR_LT64, ZK_IR_LT32);
    push_slot(ctx, code, source);
    push_slot(ctx, code, offset);
    ir_push_add_imm(ctx, code, size > 0 ? size : 1);
    int32_t beyond = compare_branch(ctx, code, ZK_IR_GE64, ZK_IR_GE32);
    push_slot(ctx, code, top);
    push_slot(ctx, code, offset);
    ir_byte(ctx, code, ctx->target.ir_add_pointer);
    ir_store_to_slot(ctx, code, result);
    int32_t held = jump_forward(ctx, code);
    patch_here(code, below);
    patch_here(code, beyond);
    push_slot(ctx, code, top);
    push_slot(ctx, code, offset);
    ir_byte(ctx, code, ctx->target.ir_add_pointer);
    ir_store_to_slot(ctx, code, other);
    ir_update_var_by_const(ctx, code, others, 1, 0);
    patch_here(code, found);
    patch_here(code, not_to);
    patch_here(code, held);
    ir_update_var_by_const(ctx, code, cursor, (int64_t)ZK_TYPE_ROW_WORDS * psize, 0);
    patch_here(code, to_test);
    push_slot(ctx, code, cursor);
    push_slot(ctx, code, last);
    int32_t back = compare_branch(ctx, code, ZK_IR_NE64, ZK_IR_NE32);
    zk_ir_write32(code->data + back, head - back);
    ir_byte(ctx, code, ZK_IR_LOOP_END);
    // No subobject holds the source: a cross cast, to the only subobject of class `to`.
    push_slot(ctx, code, result);
    ir_push_pointer_constant(ctx, code, 0);
    int32_t done = compare_branch(ctx, code, ZK_IR_NE64, ZK_IR_NE32);
    push_slot(ctx, code, others);
    ir_push_pointer_constant(ctx, code, 1);
    int32_t not_one = compare_branch(ctx, code, ZK_IR_NE64, ZK_IR_NE32);
    push_slot(ctx, code, other);
    ir_store_to_slot(ctx, code, result);
    patch_here(code, done);
    patch_here(code, not_one);
    patch_here(code, null_done);
    push_slot(ctx, code, result);
}

// A null address where an object must be (a failed cast to a reference, typeid of
// *p for a null p) ends the program, as there are no exceptions: the library's
// abort, with its message. The address stays on the IR stack.
static void null_check_ends_program(CompileContext* ctx, ByteBuffer* code, int32_t* frame)
{
    int32_t value = ir_temp_slot(ctx, code, frame);
    push_slot(ctx, code, value);
    ir_push_pointer_constant(ctx, code, 0);
    int32_t ok = compare_branch(ctx, code, ZK_IR_NE64, ZK_IR_NE32);
    int id = ZK_hashFindA(ctx->name_hash, "abort", 5);
    int32_t f = id ? name_global_symbol(ctx, id) : 0;
    if (zk_sym_valid(ctx, f) && (zk_sym(ctx, f)->flags & ZK_SF_FUNCTION)) {
        ir_byte(ctx, code, ZK_IR_CALL_OPEN);
        AttrRecord c;
        ZK_compile_parapos_to_pattr(ctx, f, &c, 0);
        c.symbol = f;
        ir_emit_call(ctx, code, 0, -1, -1, 0, &c, f, 0);
        zk_sym(ctx, f)->flags |= ZK_SF_USED;
    }
    patch_here(code, ok);
    push_slot(ctx, code, value);
}

int compile_dynamic_cast(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                         int32_t* frame, AttrRecord* r, AttrRecord* target, uint8_t* stop)
{
    int line = ctx->current_line;
    bool reference = (target->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) != 0;
    AttrRecord to = *target;
    int lr_to = ZK_LEVEL_VALUE;
    reference_to_object(&to, &lr_to);
    bool to_void = !reference && to.type_code == ZK_TC_VOID && to.pointer_level == 1;
    int32_t to_class = (reference ? to.pointer_level == 0 : to.pointer_level == 1) && class_code(to.type_code)
                           ? class_of_type_name(ctx, to.type_symbol) : 0;
    // The operand's type, from a trial that leaves no code.
    int32_t q = *pos - 1;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    ctx->unevaluated_depth++;
    int lr = scan_operand(ctx, text, &q, end, &a, true);
    ctx->unevaluated_depth--;
    ctx->current_line = line;
    reference_to_object(&a, &lr);
    bool dynamic = lr != ZK_LEVEL_ERROR && (to_class || to_void) &&
                   (reference ? lr == ZK_LEVEL_ADDRESS && a.pointer_level == 0 : a.pointer_level == 1) &&
                   cast_is_dynamic(ctx, &a, to_class, to_void);
    if (!dynamic)
        return compile_init_value(ctx, code, text, pos, end, frame, r, target, stop);
    AttrRecord v;
    memset(&v, 0, sizeof v);
    lr = compile_comma_expr(ctx, code, text, pos, end, frame, &v, stop, 1);
    reference_to_object(&v, &lr);
    if (!reference)
        load_operand(ctx, code, &v, &lr);
    dynamic_cast_search(ctx, code, frame, to_class, to_class ? zk_sym(ctx, to_class)->size : 0);
    memset(r, 0, sizeof *r);
    r->type_code = to.type_code;
    r->type_symbol = to_void ? 0 : to_class;
    r->size = to_void ? 0 : zk_sym(ctx, to_class)->size;
    if (reference) {
        null_check_ends_program(ctx, code, frame);
        r->kind = to.type_code;
        return ZK_LEVEL_ADDRESS;
    }
    r->kind = ZK_TC_POINTER;
    r->pointer_level = 1;
    return ZK_LEVEL_VALUE;
}
