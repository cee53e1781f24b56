// The comma level, the assignment level with compound assignments, the
// logical levels' entry, increments parked in the deferred buffers, and
// the truth of a constant.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"

static int peek(const char* text, int32_t pos, int32_t end, int k)
{
    return pos + k < end ? (uint8_t)text[pos + k] : 0;
}

// Assignment operators: the operator code and the length, or -1.
static int match_assign(const char* t, int32_t p, int32_t e, int* n)
{
    char c = t[p];
    int c1 = peek(t, p, e, 1);
    if (c == '=') {
        *n = 1;
        return c1 == '=' ? -1 : ZK_OP_ASSIGN;
    }
    if ((c == '<' || c == '>') && c1 == c && peek(t, p, e, 2) == '=') {
        *n = 3;
        return c == '<' ? ZK_OP_SHL : ZK_OP_SHR;
    }
    if (c1 != '=')
        return -1;
    *n = 2;
    switch (c) {
    case '+': return ZK_OP_ADD;
    case '-': return ZK_OP_SUB;
    case '*': return ZK_OP_MUL;
    case '/': return ZK_OP_DIV;
    case '%': return ZK_OP_MOD;
    case '&': return ZK_OP_AND;
    case '^': return ZK_OP_XOR;
    case '|': return ZK_OP_OR;
    default: return -1;
    }
}

static bool in_place_form(CompileContext* ctx, const AttrRecord* target, int op)
{
    if (op == ZK_OP_ASSIGN)
        return true;
    if (target->flags & ZK_SF_BITFIELD)
        return false;
    bool l64 = ctx->target.pointer_size == 8;
    switch (op) {
    case ZK_OP_ADD: case ZK_OP_SUB: case ZK_OP_AND: case ZK_OP_XOR: case ZK_OP_OR: return true;
    case ZK_OP_MUL: case ZK_OP_DIV: case ZK_OP_MOD:
        return l64 && target->pointer_level == 0 && (target->kind == ZK_TC_DOUBLE || target->kind == ZK_TC_FLOAT) &&
               op != ZK_OP_MOD;
    case ZK_OP_SHL: case ZK_OP_SHR:
        return target->pointer_level == 0 && (l64 ? target->kind >= ZK_TC_INT && target->kind <= ZK_TC_UINT64
                                                  : target->kind == ZK_TC_INT || target->kind == ZK_TC_UINT);
    default: return false;
    }
}

// True when a compound assignment must compute in the value's type: a
// floating value for an integer target, or a double for a float target.
static bool wider_value(const AttrRecord* target, const AttrRecord* value)
{
    bool tf = target->kind == ZK_TC_DOUBLE || target->kind == ZK_TC_FLOAT;
    bool vf = value->kind == ZK_TC_DOUBLE || value->kind == ZK_TC_FLOAT;
    return (vf && !tf && target->kind <= ZK_TC_UINT64) || (target->kind == ZK_TC_FLOAT && value->kind == ZK_TC_DOUBLE);
}

// `a = b` for objects of a class with virtual bases: the source's address (its
// structure value's) and the target's kept in temporaries, and the members
// copied one by one, so that neither the table pointers nor the shared bases
// of a base subobject are copied as bytes. False when this is not such a store.
static bool shared_object_assign(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* result,
                                 int32_t target_length, int op)
{
    if (op != ZK_OP_ASSIGN || !frame || result->pointer_level || !zk_is_class_kind(result->kind) ||
        !class_has_virtual_bases(ctx, result->type_symbol))
        return false;
    int32_t value_end = code->length - target_length;
    if (value_end < ZK_IR_LEN_WORD || (uint8_t)code->data[value_end - ZK_IR_LEN_WORD] != ZK_IR_STRUCT_VALUE ||
        (uint8_t)code->data[value_end - 1] != ZK_IR_STRUCT_VALUE)
        return false;
    ir_cut(code, value_end - ZK_IR_LEN_WORD, ZK_IR_LEN_WORD);
    int32_t target = ir_temp_slot(ctx, code, frame);
    int32_t source = ir_temp_slot(ctx, code, frame);
    ir_assign_shared_object(ctx, code, result->type_symbol, source, target);
    ir_push_varref(ctx, code, target);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    return true;
}

// `a = b` for objects of a class without a copy assignment of its own whose bases or members
// assign by their own operator=: the implicit one, each base and member by its own
// assignment and the rest as bytes. False when this is not such a store.
static bool implicit_class_assign(CompileContext* ctx, ByteBuffer* code, int32_t* frame, const AttrRecord* result,
                                  AttrRecord* value, int* rr, const char* target_code, int32_t target_length)
{
    int32_t cls = result->type_symbol;
    reference_to_object(value, rr);
    if (!zk_is_class_kind(result->kind) || result->pointer_level || !zk_is_class_kind(value->kind) ||
        value->pointer_level || !zk_sym_valid(ctx, cls) || class_has_virtual_bases(ctx, cls) ||
        declared_copy_assignment(ctx, cls, false) ||
        (!class_assigns_by_code(ctx, cls, 0) && !class_has_vtable(ctx, cls)))
        return false;
    // A polymorphic target keeps its table pointers; a derived value gives its base part (sliced).
    bool sliced = value->type_symbol != cls && class_has_vtable(ctx, cls) && zk_sym_valid(ctx, value->type_symbol) &&
                  is_base_of(ctx, value->type_symbol, cls) > 0 && !class_has_virtual_bases(ctx, value->type_symbol) &&
                  base_conversion_allowed(ctx, value->type_symbol, cls);
    if (value->type_symbol != cls && !sliced)
        return false;
    if (*rr != ZK_LEVEL_ADDRESS) {
        if (code->length < ZK_IR_LEN_WORD || (uint8_t)code->data[code->length - ZK_IR_LEN_WORD] != ZK_IR_STRUCT_VALUE)
            return false;
        code->length -= ZK_IR_LEN_WORD;  // the value's address stays
    }
    if (sliced)
        if (int32_t offset = base_offset_find(ctx, value->type_symbol, cls))
            ir_push_add_imm(ctx, code, offset);
    int32_t source = ir_temp_slot(ctx, code, frame);
    if (target_length > 0 && ir_room(ctx, code, target_length + ZK_IR_ROOM)) {
        memcpy(code->data + code->length, target_code, (size_t)target_length);
        code->length += target_length;
    }
    int32_t target = ir_temp_slot(ctx, code, frame);
    object_implicit_assign(ctx, code, frame, cls, source, target, 0, 0);
    ir_push_varref(ctx, code, target);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    return true;
}

// `a = value` for a class that declares no operator= and a value of another type that one of
// its constructors converts: the value becomes a temporary of the class built by that
// constructor, which the implicit assignment then stores. The value's level.
static int assigned_by_conversion(CompileContext* ctx, ByteBuffer* code, char* text, int32_t from, int32_t to,
                                  int32_t* frame, const AttrRecord* result, AttrRecord* value, int rr,
                                  const DeferredMarks* marks)
{
    int32_t cls = result->type_symbol;
    int32_t list[1];
    int name = ctx->operator_names[ZK_OPC_ASSIGN_NAME];
    if (!zk_is_class_kind(result->kind) || result->pointer_level || !zk_sym_valid(ctx, cls) || !name ||
        ctx->settings.c_mode_depth || class_members_named(ctx, cls, name, list, 1) > 0)
        return rr;
    AttrRecord a = *value;
    int alr = rr;
    reference_to_object(&a, &alr);
    if (zk_is_class_kind(a.kind) && !a.pointer_level && (a.type_symbol == cls || is_base_of(ctx, a.type_symbol, cls) > 0))
        return rr;
    a.value_class = alr == ZK_LEVEL_ADDRESS ? ZK_VALUE_TO_LOAD : (uint8_t)alr;
    AttrRecord p = *result;
    p.flags &= ~(uint32_t)(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_FUNCTION);
    if (!class_converts_from(ctx, &p, &a))
        return rr;
    return class_value_by_constructor(ctx, code, text, from, to, frame, value, rr, cls, marks);
}

// The initializer_list class that an operator= of cls (its own or a base's) takes, or 0.
static int32_t list_assignment_class(CompileContext* ctx, int32_t cls)
{
    int name = ctx->operator_names[ZK_OPC_ASSIGN_NAME];
    int holder = cls;
    if (!name || !class_member_lookup(ctx, &holder, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS))
        return 0;
    int32_t set[ZK_OVERLOAD_MAX];
    int n = class_overload_set(ctx, holder, name, set, ZK_OVERLOAD_MAX);
    for (int i = 0; i < n; i++) {
        int32_t params[2];
        if (function_parameters(ctx, set[i], params, 2) == 1 && init_list_parameter(ctx, params[0]))
            return zk_sym(ctx, params[0])->type;
    }
    return 0;
}

// obj = {...}: the value that a class target takes from the brace list at *pos: the
// initializer_list object that its list operator= takes, else an object of its own class.
static int braced_class_value(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                              int32_t* frame, const AttrRecord* target, AttrRecord* value)
{
    int32_t cls = target->type_symbol;
    int32_t list = list_assignment_class(ctx, cls);
    if (!list && init_list_class(ctx, cls, NULL, NULL))
        list = cls;
    if (list) {
        int32_t p = *pos;
        int lr = compile_init_list(ctx, code, text, &p, end, frame, list, NULL, value);
        if (lr != ZK_LEVEL_ERROR) {
            *pos = p;
            return lr;
        }
    }
    return compile_braced_temporary(ctx, code, text, pos, end, frame, value, cls);
}

// The start of an assignment that compile_assignment_expr found: the target compiled, the operator read.
struct AssignStart {
    int32_t level_start, text_start;
    int lr, op, length;
    const UserOperatorMark* mark;
};

// The operator and value of an assignment, and its store. Kept out of compile_assignment_expr, whose
// frame stays small for the operands that have no assignment.
static __attribute__((noinline)) int assignment_compile(CompileContext* ctx, ByteBuffer* code, char* text,
                                                        int32_t* pos, int32_t end, int32_t* frame,
                                                        AttrRecord* result, uint8_t* stop, const AssignStart* a)
{
    int32_t level_start = a->level_start, text_start = a->text_start;
    int lr = a->lr, op = a->op, length = a->length;
    const UserOperatorMark& mark = *a->mark;
    int32_t op_pos = *pos;
    *pos += length;
    int32_t right_from = *pos;
    ctx->assignment_depth++;
    ctx->statement_expression = 0;
    reference_to_object(result, &lr);
    // A const variable read as its constant value is still an object: a store into it is 2166, not 2106.
    bool const_variable = lr == ZK_LEVEL_CONSTANT && zk_sym_valid(ctx, result->symbol) &&
                          (zk_sym(ctx, result->symbol)->flags & ZK_SF_CONST) &&
                          (zk_sym(ctx, result->symbol)->qualifiers & 1);
    bool in_place = in_place_form(ctx, result, op);
    bool writable = (uint32_t)code->capacity < (uint32_t)ZK_IR_SCAN_BUFFER;
    // A compound assignment reads and writes its target: an address computed
    // with side effects (a[f()] *= 2) is computed once into a temporary.
    if (op != ZK_OP_ASSIGN && lr == ZK_LEVEL_ADDRESS && frame && writable &&
        ir_has_effects(code, level_start, code->length)) {
        int32_t slot = ir_temp_slot(ctx, code, frame);
        level_start = code->length;
        ir_push_varref(ctx, code, slot);
        ir_byte(ctx, code, ctx->target.ir_load_pointer);
    }
    int32_t target_length = code->length - level_start;
    char small[128];
    char* target_code = target_length <= (int32_t)sizeof small ? small : (char*)malloc((size_t)target_length);
    if (!target_code) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        ctx->assignment_depth--;
        return lr;
    }
    if (target_length > 0)
        memcpy(target_code, code->data + level_start, (size_t)target_length);
    AttrRecord target_copy = *result;
    int target_result = lr;
    if (in_place)
        code->length = level_start;
    else
        load_operand(ctx, code, &target_copy, &target_result);
    int32_t right_start = code->length;
    AttrRecord value;
    memset(&value, 0, sizeof value);
    uint8_t inner_stop = 0;
    // x = {5} for a scalar target: one brace level around the value.
    bool braced = op == ZK_OP_ASSIGN && expr_next(ctx, text, pos, end) == '{' && !zk_is_class_kind(result->kind) &&
                  result->kind != ZK_TC_ARRAY;
    if (braced)
        (*pos)++;
    bool class_list = op == ZK_OP_ASSIGN && !braced && frame && writable && zk_is_class_kind(result->kind) &&
                      !result->pointer_level && zk_sym_valid(ctx, result->type_symbol) &&
                      expr_next(ctx, text, pos, end) == '{';
    int rr;
    DeferredMarks value_marks;
    deferred_mark(ctx, code, &value_marks);
    int32_t library_at = *pos;
    if (class_list) {
        rr = braced_class_value(ctx, code, text, pos, end, frame, result, &value);
    } else if (braced && expr_next(ctx, text, pos, end) == '}') {
        rr = ZK_LEVEL_VALUE;  // x = {}: the value zero
        make_int_zero(ctx, code, &value, &rr);
    } else if (op == ZK_OP_ASSIGN && !braced && library_load_target(result) && expr_next(ctx, text, &library_at, end) &&
        library_load_starts(text, library_at, end)) {
        *pos = library_at;
        value = *result;
        value.code = NULL;
        rr = compile_library_load(ctx, text, pos, end, code) ? ZK_LEVEL_VALUE : ZK_LEVEL_ERROR;
    } else {
        rr = compile_nested_assignment(ctx, code, text, pos, end, frame, &value, &inner_stop);
    }
    if (braced) {
        if (expr_next(ctx, text, pos, end) == ',')
            (*pos)++;
        if (expr_next(ctx, text, pos, end) == '}')
            (*pos)++;
        else
            error_syntax_at_token(ctx, text, *pos, end, '}', 133);
    }
    if (lr == ZK_LEVEL_ERROR) {
        ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, ';', 23, -1);
    } else if (rr == ZK_LEVEL_ERROR) {
        error_expr_syntax_at(ctx, text, *pos, end, *pos < end ? (uint8_t)text[*pos] : ';', ZK_AT_ASSIGN);
    } else if (value.kind > ZK_KIND_ALIAS && value.kind != ZK_KIND_UNDECLARED) {  // an undeclared name is told once
        ZK_compile_err(ZK_MSG_TYPE_NAME_VALUE, ctx, 0, (int64_t)(intptr_t)&value, ZK_AT_TYPE_VALUE, 0, -1);
        rr = ZK_LEVEL_ERROR;
    }
    if (op == ZK_OP_ASSIGN && lr != ZK_LEVEL_ERROR && rr == ZK_LEVEL_ADDRESS && !braced &&
        zk_is_class_kind(result->kind) && !result->pointer_level && zk_is_class_kind(value.kind) &&
        !value.pointer_level && !(value.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) &&
        value.type_symbol != result->type_symbol && is_base_of(ctx, value.type_symbol, result->type_symbol) > 0 &&
        !class_has_virtual_bases(ctx, value.type_symbol) && !class_has_vtable(ctx, result->type_symbol) && !class_has_vtable(ctx, value.type_symbol) &&
        base_conversion_allowed(ctx, value.type_symbol, result->type_symbol)) {
        // base = derived: the derived object's base subobject is what is stored (a base with a
        // table pointer is left to its operator= and copy constructor).
        if (int32_t offset = base_offset_find(ctx, value.type_symbol, result->type_symbol))
            ir_push_add_imm(ctx, code, offset);
        value.type_symbol = result->type_symbol;
        value.kind = result->kind;
        value.type_code = result->type_code;
        value.size = zk_sym(ctx, result->type_symbol)->size;
        value.symbol = 0;
    }
    if (op == ZK_OP_ASSIGN && lr == ZK_LEVEL_ADDRESS && rr != ZK_LEVEL_ERROR && !braced && !class_list && frame &&
        writable && in_place)
        rr = assigned_by_conversion(ctx, code, text, right_from, *pos, frame, result, &value, rr, &value_marks);
    if (op == ZK_OP_ASSIGN && lr == ZK_LEVEL_ADDRESS && rr != ZK_LEVEL_ERROR && !braced && frame && writable &&
        in_place && implicit_class_assign(ctx, code, frame, result, &value, &rr, target_code, target_length)) {
        if (target_code != small)
            free(target_code);
        ctx->assignment_depth--;
        if (stop)
            *stop = (uint8_t)expr_next(ctx, text, pos, end);
        return lr;
    }
    if (lr != ZK_LEVEL_ERROR && rr != ZK_LEVEL_ERROR && !braced &&
        (user_operator_operand(ctx, result) || user_operator_operand(ctx, &value))) {
        // A class target's operator= or compound operator (a member or a free function).
        static const uint8_t compound[] = { 15, 16, 17, 18, 19, 22, 23, 24, 20, 21 };
        int opc = op == ZK_OP_ASSIGN ? 33 : op <= ZK_OP_SHR ? compound[op] : 0;
        reference_to_object(&value, &rr);
        UserOperands o = { text_start, op_pos, right_from, *pos, false };
        int user = opc ? user_operator_apply(ctx, code, frame, text, opc, &mark, &o, result, lr, &value, rr) : -1;
        if (user >= 0) {
            if (target_code != small)
                free(target_code);
            ctx->assignment_depth--;
            if (stop)
                *stop = (uint8_t)expr_next(ctx, text, pos, end);
            return user;
        }
    }
    // An undeclared target has had its message; its store is not checked again.
    bool undeclared = result->kind == ZK_KIND_UNDECLARED || value.kind == ZK_KIND_UNDECLARED;
    if (lr != ZK_LEVEL_ERROR && rr != ZK_LEVEL_ERROR && !undeclared) {
        reference_to_object(&value, &rr);
        AttrRecord offset;
        memset(&offset, 0, sizeof offset);
        offset.kind = offset.type_code = ZK_TC_INT;
        offset.size = 4;
        // p += v and p -= v step a pointer by v's conversion to an integer.
        rr = class_to_scalar(ctx, code, frame, &value, rr, op != ZK_OP_ASSIGN && zk_is_pointer(result) ? &offset : result);
        load_operand(ctx, code, &value, &rr);
        if (op == ZK_OP_ASSIGN)
            function_overload_for_target(ctx, code, &value, result);
        // i += 1.5 computes in the wider type and converts the result: the
        // in-place form would convert the value first.
        if (in_place && op != ZK_OP_ASSIGN && writable && !zk_is_pointer(result) && !zk_is_pointer(&value) &&
            wider_value(result, &value)) {
            ByteBuffer load = { NULL, 0, 0 };
            if (ir_room(ctx, &load, target_length + ZK_IR_ROOM)) {
                memcpy(load.data, target_code, (size_t)target_length);
                load.length = target_length;
                warn_uninit_use(ctx, &target_copy);
                ir_load_value(ctx, &target_copy, &load);
                if (ir_open_gap(ctx, code, right_start, load.length)) {
                    memcpy(code->data + right_start, load.data, (size_t)load.length);
                    right_start += load.length;
                    target_result = ZK_LEVEL_VALUE;
                    in_place = false;
                }
            }
            free(load.data);
        }
        if (op == ZK_OP_ASSIGN && writable) {
            member_pointer_to_derived(ctx, code, frame, &value, result, rr);
            member_pointer_null(ctx, code, result, &value, rr);
            member_pointer_overload(ctx, code, &value, result);
        }
        int store_op = op;
        if (op == ZK_OP_ASSIGN) {
            if (zk_sym_valid(ctx, result->symbol))
                zk_sym(ctx, result->symbol)->flags |= ZK_SF_DEFINED;
            // A function named on the right is its address, never a value of its result type
            // (p = f with f returning double stores the address, not a converted double).
            AttrRecord stored = value;
            if (stored.flags & ZK_SF_FUNCTION)
                function_to_pointer(ctx, &stored, stored.symbol);
            ir_store_convert(ctx, code, result, &stored, frame, ZK_OP_ASSIGN);
        } else if (in_place) {
            if (zk_is_pointer(result) || zk_is_pointer(&value) || value.kind == ZK_TC_ARRAY)
                check_pointer_compound_assign(ctx, code, result, &value, lr, op);
            ir_store_convert(ctx, code, result, &value, frame, op);
        } else {
            if (op == ZK_OP_ADD || op == ZK_OP_SUB)
                additive_common_type(ctx, code, right_start, &target_copy, &value, target_result, rr, op);
            else
                check_binary_operands(ctx, code, right_start, &target_copy, &value, target_result, rr, op);
            ir_store_convert(ctx, code, result, &target_copy, frame, op);
            store_op = ZK_OP_ASSIGN;
        }
        if (ir_room(ctx, code, target_length + ZK_IR_ROOM)) {
            memcpy(code->data + code->length, target_code, (size_t)target_length);
            code->length += target_length;
        }
        if (op == ZK_OP_ASSIGN) {
            check_assign_conversion(ctx, NULL, result, &value, const_variable ? ZK_LEVEL_ADDRESS : lr, rr, NULL, 0,
                                    ZK_OP_ASSIGN);
        } else if (lr != ZK_LEVEL_ADDRESS && !const_variable) {
            ctx->operand_detail = ZK_DETAIL_NOT_LVALUE;
            report_operand_error(ctx, result, &value, op, ZK_MSG_NOT_LVALUE);
        } else if (result->kind == ZK_TC_ARRAY) {
            ctx->operand_detail = 2925;
            report_operand_error(ctx, result, &value, op, ZK_MSG_CONVERSION);
        }
        if (!shared_object_assign(ctx, code, frame, result, target_length, store_op))
            ir_store_typed(ctx, code, result, target_code, target_length, store_op);
        if (!const_variable && lr == ZK_LEVEL_ADDRESS && qualifier_const_object(result) &&
            ir_changes_const_this(ctx, target_code, target_length))
            ZK_compile_err(ZK_MSG_CONST_THIS_MEMBER, ctx, (int64_t)(intptr_t)result, ZK_DETAIL_CONST_THIS_STORE, 0, 0,
                           -1);
        else if (const_variable ||
                 (lr == ZK_LEVEL_ADDRESS && zk_sym_valid(ctx, result->symbol) && qualifier_const_object(result)))
            ZK_compile_err(ZK_MSG_CONST_OBJECT, ctx, result->symbol, ZK_DETAIL_CONST_OBJECT, 0, 0, -1);
        else if (lr == ZK_LEVEL_ADDRESS && (result->flags & ZK_SF_FUNCTION))
            ZK_compile_err(ZK_MSG_NOT_ASSIGNABLE, ctx, (int64_t)(intptr_t)result, 5, 0, 0, -1);
        if (lr == ZK_LEVEL_CONSTANT)
            lr = ZK_LEVEL_VALUE;
    }
    if (target_code != small)
        free(target_code);
    ctx->assignment_depth--;
    if (stop)
        *stop = (uint8_t)expr_next(ctx, text, pos, end);
    return lr;
}

int compile_assignment_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                            int32_t* frame, AttrRecord* result, uint8_t* stop, int32_t keep)
{
    int32_t false_mark = ctx->false_count, true_mark = ctx->true_count;
    int32_t level_start = code->length;
    UserOperatorMark mark;
    user_operator_mark(ctx, code, &mark);
    int32_t text_start = *pos;
    int lr = compile_logor_expr(ctx, code, text, pos, end, frame, result);
    int c = expr_next(ctx, text, pos, end);
    int length = 0;
    int op = (c && result->kind != ZK_KIND_TYPE_NAME) ? match_assign(text, *pos, end, &length) : -1;
    if (op < 0) {
        if (!keep)
            jumplists_to_bool(ctx, code, false_mark, true_mark, frame, result);
        if (stop)
            *stop = (uint8_t)expr_next(ctx, text, pos, end);
        return lr;
    }
    AssignStart a = { level_start, text_start, lr, op, length, &mark };
    return assignment_compile(ctx, code, text, pos, end, frame, result, stop, &a);
}

// One operand of the comma operator.
static int comma_operand(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                         int32_t* frame, AttrRecord* result)
{
    uint8_t c = 0;
    return compile_assignment_expr(ctx, code, text, pos, end, frame, result, &c, 0);
}

int compile_comma_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                       int32_t* frame, AttrRecord* result, uint8_t* stop, int32_t keep)
{
    DeferredMarks marks;
    deferred_mark(ctx, code, &marks);
    int32_t level_start = code->length;
    int32_t false_mark = ctx->false_count, true_mark = ctx->true_count;
    UserOperatorMark mark;
    user_operator_mark(ctx, code, &mark);
    int32_t text_start = *pos;
    uint8_t c = 0;
    int lr = compile_assignment_expr(ctx, code, text, pos, end, frame, result, &c, keep);
    while (c == ',' && *pos < end) {
        int32_t op_pos = *pos;
        (*pos)++;
        reference_to_object(result, &lr);
        // A class operand's operator, (a, b) as a call of operator,(a, b).
        int user = user_operator_try(ctx, code, frame, text, pos, end, ZK_OPC_COMMA, &mark, text_start, op_pos, 1,
                                     result, lr, comma_operand);
        if (user >= 0) {
            lr = user;
            c = (uint8_t)expr_next(ctx, text, pos, end);
            continue;
        }
        jumplists_to_bool(ctx, code, false_mark, true_mark, frame, result);
        if (lr != ZK_LEVEL_ERROR)
            ir_discard_result(ctx, code, result, lr);
        deferred_flush(ctx, code, &marks, 1);
        int32_t n = code->length - level_start;
        ByteBuffer* hoist = &ctx->deferred[ZK_DEFER_COMMA];
        if (n > 0 && ir_room(ctx, hoist, n)) {
            memcpy(hoist->data + hoist->length, code->data + level_start, (size_t)n);
            hoist->length += n;
        }
        code->length = level_start;
        deferred_mark(ctx, code, &marks);
        memset(result, 0, sizeof *result);
        lr = compile_assignment_expr(ctx, code, text, pos, end, frame, result, &c, 0);
        if (lr == ZK_LEVEL_ERROR)
            error_expr_syntax_at(ctx, text, *pos, end, c ? c : ',', ZK_AT_COMMA);
        else if (lr == ZK_LEVEL_CONSTANT)
            lr = ZK_LEVEL_VALUE;
    }
    if (stop)
        *stop = c;
    return lr;
}

int const_truth(const AttrRecord* a)
{
    switch (a->kind) {
    case ZK_TC_INT64: case ZK_TC_UINT64: return a->constant != 0;
    case ZK_TC_DOUBLE: { double d; memcpy(&d, &a->constant, 8); return !(d == 0.0); }
    case ZK_TC_FLOAT: { uint32_t b = (uint32_t)a->constant; float f; memcpy(&f, &b, 4); return !(f == 0.0f); }
    case ZK_TC_POINTER: return a->constant != 0 || a->element_size != 0;
    default: return a->kind <= ZK_TC_UINT ? (uint32_t)a->constant != 0 : 0;
    }
}

int compile_assign_op(CompileContext* ctx, ByteBuffer* code, int32_t value_end, AttrRecord* value,
                      AttrRecord* target, int value_result, int32_t* frame, int32_t* done,
                      const char* target_code, int32_t target_code_length, int32_t value_start)
{
    (void)value_end;
    (void)value_start;
    // The value takes the target's type before the target's address follows it
    // (an int constant for a double element); a function converts as its address.
    AttrRecord converted = *value;
    if (converted.flags & ZK_SF_FUNCTION)
        converted.kind = ZK_TC_POINTER;
    if (code && (uint32_t)code->capacity < (uint32_t)ZK_IR_SCAN_BUFFER)
        ir_store_convert(ctx, code, target, &converted, frame, ZK_OP_ASSIGN);
    if (target_code) {
        if (ir_room(ctx, code, target_code_length + ZK_IR_ROOM)) {
            memcpy(code->data + code->length, target_code, (size_t)target_code_length);
            code->length += target_code_length;
        }
    } else {
        ir_push_varref(ctx, code, target_code_length);
    }
    check_assign_conversion(ctx, code, target, value, ZK_LEVEL_ADDRESS, value_result, target_code,
                            target_code_length, ZK_OP_ASSIGN);
    if (done)
        *done = 0;
    return 0;
}

// Step size of an increment: the pointee's size for a pointer, else 1.
static int32_t step_size(CompileContext* ctx, const AttrRecord* a)
{
    if (a->pointer_level > 1)
        return ctx->target.pointer_size;
    if (a->pointer_level == 1) {
        if (a->type_code == ZK_TC_FUNCTION || a->type_code == ZK_TC_VOID)
            return 1;
        if (a->size > 0)
            return a->size;
        AttrRecord e = *a;
        e.pointer_level = 0;
        return empty_class_element(ctx, &e) ? 0 : 1;
    }
    return 1;
}

void compile_post_incdec(CompileContext* ctx, ByteBuffer* code, int32_t start, int32_t* frame, AttrRecord* a,
                         int form, int deferral)
{
    if ((uint32_t)code->capacity >= (uint32_t)ZK_IR_SCAN_BUFFER || start < 0 || start > code->length)
        return;
    bool postfix = form == 0 || form == 1;
    int op = (form == 0 || form == 2) ? ZK_OP_ADD : ZK_OP_SUB;
    if (frame && ir_has_effects(code, start, code->length)) {
        // An address with side effects (a[f()]++) is computed once, before the expression.
        int32_t slot = ir_temp_slot(ctx, code, frame);
        ByteBuffer* pre = &ctx->deferred[ZK_DEFER_PRE];
        int32_t m = code->length - start;
        if (ir_room(ctx, pre, m)) {
            memcpy(pre->data + pre->length, code->data + start, (size_t)m);
            pre->length += m;
        }
        code->length = start;
        ir_push_varref(ctx, code, slot);
        ir_byte(ctx, code, ctx->target.ir_load_pointer);
    }
    int32_t n = code->length - start;
    char small[128];
    char* address = n <= (int32_t)sizeof small ? small : (char*)malloc((size_t)n);
    if (!address) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return;
    }
    memcpy(address, code->data + start, (size_t)n);
    int32_t temp = 0;
    bool pointer = zk_is_pointer(a);
    if (postfix && !deferral) {
        // Save the old value in a temporary before the expression.
        int size = pointer ? ctx->target.pointer_size : (a->kind >= ZK_TC_INT64 && a->kind <= ZK_TC_DOUBLE) ? 8 : 4;
        AttrRecord v = *a;
        ir_load_value(ctx, &v, code);
        temp = alloc_slot(ctx, code, frame, size);
        ir_push_varref(ctx, code, temp);
        ir_store_typed(ctx, code, &v, NULL, 0, ZK_OP_ASSIGN);
        ir_byte(ctx, code, ZK_IR_POP);
        ByteBuffer* pre = &ctx->deferred[ZK_DEFER_PRE];
        int32_t m = code->length - start;
        if (ir_room(ctx, pre, m)) {
            memcpy(pre->data + pre->length, code->data + start, (size_t)m);
            pre->length += m;
        }
        code->length = start;
    }
    ByteBuffer update = { NULL, 0, 0 };
    zk_spare_buffer_take(ctx, &update);
    int kind = pointer ? ctx->target.intptr_code : a->kind;
    bool truth = !pointer && a->kind == ZK_TC_UCHAR && a->type_symbol == ZK_TS_BOOL;
    if (truth) {
        // ++ on a bool makes it true, whatever it held.
        ir_item32(ctx, &update, ZK_IR_INT32, 1);
        if (ir_room(ctx, &update, n + ZK_IR_ROOM)) {
            memcpy(update.data + update.length, address, (size_t)n);
            update.length += n;
        }
        ir_store_typed(ctx, &update, a, address, n, ZK_OP_ASSIGN);
        ir_byte(ctx, &update, ZK_IR_POP);
    } else if ((a->flags & ZK_SF_BITFIELD) && !pointer && kind <= ZK_TC_UINT64) {
        // A bit-field is read, stepped and written back under its mask.
        bool wide = kind == ZK_TC_INT64 || kind == ZK_TC_UINT64;
        if (ir_room(ctx, &update, n + ZK_IR_ROOM)) {
            memcpy(update.data, address, (size_t)n);
            update.length = n;
        }
        AttrRecord v = *a;
        ir_load_value(ctx, &v, &update);
        if (wide)
            ir_item64(ctx, &update, ZK_IR_INT64, 1);
        else
            ir_item32(ctx, &update, ZK_IR_INT32, 1);
        ir_byte(ctx, &update, op == ZK_OP_ADD ? (wide ? ZK_IR_ADD64 : ZK_IR_ADD32) : (wide ? ZK_IR_SUB64 : ZK_IR_SUB32));
        if (ir_room(ctx, &update, n + ZK_IR_ROOM)) {
            memcpy(update.data + update.length, address, (size_t)n);
            update.length += n;
        }
        ir_store_typed(ctx, &update, a, address, n, ZK_OP_ASSIGN);
        ir_byte(ctx, &update, ZK_IR_POP);
    } else if (pointer && runtime_step_size(ctx, &update, a)) {
        // A pointer to a row of a variable-length array steps by the row's size.
    } else if (kind == ZK_TC_INT64 || kind == ZK_TC_UINT64)
        ir_item64(ctx, &update, ZK_IR_INT64, pointer ? step_size(ctx, a) : 1);
    else if (kind == ZK_TC_DOUBLE) {
        double one = 1.0;
        int64_t bits;
        memcpy(&bits, &one, 8);
        ir_item64(ctx, &update, ZK_IR_INT64, bits);
    } else if (kind == ZK_TC_FLOAT) {
        float one = 1.0f;
        int32_t bits;
        memcpy(&bits, &one, 4);
        ir_item32(ctx, &update, ZK_IR_INT32, bits);
    } else {
        ir_item32(ctx, &update, ZK_IR_INT32, step_size(ctx, a));
    }
    if (!truth && (!(a->flags & ZK_SF_BITFIELD) || pointer || kind > ZK_TC_UINT64)) {
        if (ir_room(ctx, &update, n + ZK_IR_ROOM)) {
            memcpy(update.data + update.length, address, (size_t)n);
            update.length += n;
        }
        ir_item_pair(ctx, &update, ZK_IR_UPDATE, kind, op);
        ir_byte(ctx, &update, ZK_IR_POP);
    }
    // With the old value saved, the update follows the save at once: the operand's
    // address is read before the expression stores into what it reads (d = t[d]++).
    bool after = postfix && deferral;
    ByteBuffer* target = &ctx->deferred[after ? ZK_DEFER_POST : ZK_DEFER_PRE];
    if (ir_room(ctx, target, update.length)) {
        if (after)
            memmove(target->data + update.length, target->data, (size_t)target->length);
        memcpy(target->data + (after ? 0 : target->length), update.data, (size_t)update.length);
        target->length += update.length;
    }
    zk_spare_buffer_give(ctx, &update);
    if (postfix && !deferral)
        ir_push_varref(ctx, code, temp);
    if (address != small)
        free(address);
}
