// The logical levels && and || with their constant folds, and the
// conditional operator ?:, whose code is hoisted into the deferred buffer of
// conditionals and whose value reaches the expression through a temporary.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"
#include "zkstatements.h"

enum {
    ZK_AT_COLON = 469,
    ZK_AT_THIRD = 1213,
    ZK_AT_COLON_MARKER = 1188,
};

static int peek(const char* text, int32_t pos, int32_t end, int k)
{
    return pos + k < end ? (uint8_t)text[pos + k] : 0;
}

// Drops the deferred code registered since the marks (an operand that is never evaluated).
static void deferred_discard(CompileContext* ctx, const DeferredMarks* m)
{
    ByteBuffer* d = ctx->deferred;
    if (d[ZK_DEFER_PRE].length > m->pre_length)
        d[ZK_DEFER_PRE].length = m->pre_length;
    if (d[ZK_DEFER_COND].length > m->cond_length)
        d[ZK_DEFER_COND].length = m->cond_length;
    if (d[ZK_DEFER_COMMA].length > m->comma_length)
        d[ZK_DEFER_COMMA].length = m->comma_length;
    ByteBuffer* post = &d[ZK_DEFER_POST];
    int32_t n = post->length - m->post_length;
    if (n > 0) {
        memmove(post->data, post->data + n, (size_t)m->post_length);
        post->length = m->post_length;
    }
}

// Rewrites a pending condition so that falling through past its code means
// `sense` (1 true, 0 false): a final branch of the other sense is negated and
// moved to the opposite list, and the entries of `sense` are pointed here.
static void pending_falls_through(CompileContext* ctx, ByteBuffer* code, int32_t true_mark, int32_t false_mark,
                                  int sense)
{
    int32_t* mine = sense ? ctx->true_list : ctx->false_list;
    int32_t& my_count = sense ? ctx->true_count : ctx->false_count;
    int32_t my_mark = sense ? true_mark : false_mark;
    int32_t* other = sense ? ctx->false_list : ctx->true_list;
    int32_t other_count = sense ? ctx->false_count : ctx->true_count;
    int32_t other_mark = sense ? false_mark : true_mark;
    bool final_mine = my_count > my_mark &&
                      (other_count <= other_mark || other[other_count - 1] < mine[my_count - 1]);
    if (final_mine) {
        int32_t last = mine[--my_count];
        ir_negate_final_branch(code);
        jump_list_add(ctx, !sense, last);
        mine = sense ? ctx->true_list : ctx->false_list;
    }
    for (int32_t i = my_mark; i < my_count; i++)
        zk_ir_write32(code->data + mine[i], code->length - mine[i]);
    my_count = my_mark;
}

static void int_descriptor(AttrRecord* r)
{
    ByteBuffer* own = r->code;
    memset(r, 0, sizeof *r);
    r->code = own;
    r->kind = r->type_code = ZK_TC_INT;
    r->size = 4;
}

static int push_truth(CompileContext* ctx, ByteBuffer* code, int32_t level_start, AttrRecord* r, int truth)
{
    code->length = level_start;
    int_descriptor(r);
    r->constant = truth ? 1 : 0;
    r->value_class = ZK_LEVEL_CONSTANT;
    ir_push_operand(ctx, r, NULL, code);
    return ZK_LEVEL_CONSTANT;
}

// One && or || level: op 0 for &&, 1 for ||.
// && (top 0), or && and then || (top 1). Both levels start at the same place with the same
// state, so one call takes it once and runs the && loop and then the || loop, instead of a
// nested call for every operand.
// The start of a logical level: the state before its first operand, that operand's result.
struct LogicalStart {
    int32_t false_mark, true_mark, level_start, text_start;
    DeferredMarks entry;
    UserOperatorMark mark;
};

static int logical_operators(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                             int32_t* frame, AttrRecord* result, int top, LogicalStart* st, int lr);

static int logical_level(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                         int32_t* frame, AttrRecord* result, int top)
{
    LogicalStart st;
    st.false_mark = ctx->false_count;
    st.true_mark = ctx->true_count;
    st.level_start = code->length;
    deferred_mark(ctx, code, &st.entry);
    user_operator_mark(ctx, code, &st.mark);
    st.text_start = *pos;
    int lr = compile_bitor_expr(ctx, code, text, pos, end, frame, result);
    int c = expr_next(ctx, text, pos, end);
    if (!((c == '&' || c == '|') && peek(text, *pos, end, 1) == c) && !(top && c == '?'))
        return lr;  // no operator of these levels follows
    return logical_operators(ctx, code, text, pos, end, frame, result, top, &st, lr);
}

// The && and || operators after the first operand of a logical level, and a following ?:.
static __attribute__((noinline)) int logical_operators(CompileContext* ctx, ByteBuffer* code, char* text,
                                                       int32_t* pos, int32_t end, int32_t* frame,
                                                       AttrRecord* result, int top, LogicalStart* st, int lr)
{
    int32_t false_mark = st->false_mark, true_mark = st->true_mark;
    int32_t level_start = st->level_start, text_start = st->text_start;
    DeferredMarks& entry = st->entry;
    const UserOperatorMark& mark = st->mark;
    for (int is_or = 0; is_or <= top; is_or++) {
        UserOperandLevel next = is_or ? compile_logand_expr : compile_bitor_expr;
        char ch = is_or ? '|' : '&';
        while (expr_next(ctx, text, pos, end) == ch && peek(text, *pos, end, 1) == ch) {
            if (!is_or && result->kind == ZK_KIND_TYPE_NAME)
                break;
            int32_t op_pos = *pos;
            *pos += 2;
            reference_to_object(result, &lr);
            // A class operand's operator function: a call, both operands evaluated, no short circuit.
            int user = user_operator_try(ctx, code, frame, text, pos, end, is_or ? ZK_OPC_LOGICAL_OR : ZK_OPC_LOGICAL_AND,
                                         &mark, text_start, op_pos, 2, result, lr, next);
            if (user >= 0) {
                lr = user;
                continue;
            }
            bool pending = ctx->false_count != false_mark || ctx->true_count != true_mark;
            bool left_constant = lr == ZK_LEVEL_CONSTANT && !pending && !zk_is_pointer(result);
            int left_truth = left_constant ? const_truth(result) : 0;
            if (left_constant) {
                code->length = level_start;
            } else if (lr != ZK_LEVEL_ERROR) {
                deferred_flush_keep_branch(ctx, code, &entry);
                reference_to_object(result, &lr);
                lr = class_to_truth(ctx, code, frame, result, lr);
                load_operand(ctx, code, result, &lr);
                if (!pending)
                    jump_list_add(ctx, is_or, ir_branch_on_value(ctx, code, result, is_or));
                else
                    pending_falls_through(ctx, code, true_mark, false_mark, !is_or);
            }
            DeferredMarks right_marks;
            deferred_mark(ctx, code, &right_marks);
            int32_t rf = ctx->false_count, rt = ctx->true_count;
            int32_t right_start = code->length;
            ctx->statement_expression = 0;
            AttrRecord right;
            memset(&right, 0, sizeof right);
            bool dead = left_constant && left_truth == is_or;
            ctx->dead_operand_depth += dead;
            uint8_t noreturn = ctx->noreturn_seen;  // a call that may be skipped does not end the path
            int rr = is_or ? compile_logand_expr(ctx, code, text, pos, end, frame, &right)
                           : compile_bitor_expr(ctx, code, text, pos, end, frame, &right);
            ctx->noreturn_seen = noreturn;
            ctx->dead_operand_depth -= dead;
            if (rr == ZK_LEVEL_ERROR || lr == ZK_LEVEL_ERROR) {
                ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, is_or ? ZK_OP_LOR : ZK_OP_LAND,
                               is_or ? ZK_AT_LOGOR : ZK_AT_LOGAND, -1);
                lr = ZK_LEVEL_ERROR;
                continue;
            }
            reference_to_object(&right, &rr);
            rr = class_to_truth(ctx, code, frame, &right, rr);
            bool right_pending = ctx->false_count != rf || ctx->true_count != rt;
            bool right_constant = rr == ZK_LEVEL_CONSTANT && !right_pending && !zk_is_pointer(&right);
            if (left_constant) {
                // The left operand decides alone, or the result is the right operand's truth.
                if (left_truth == is_or) {
                    deferred_discard(ctx, &right_marks);
                    ctx->false_count = rf;
                    ctx->true_count = rt;
                    lr = push_truth(ctx, code, level_start, result, is_or);
                    continue;
                }
                if (right_constant) {
                    lr = push_truth(ctx, code, level_start, result, const_truth(&right));
                    continue;
                }
                jumplists_to_bool(ctx, code, rf, rt, frame, &right);
                deferred_flush_keep_branch(ctx, code, &right_marks);
                reference_to_object(&right, &rr);
                rr = class_to_truth(ctx, code, frame, &right, rr);
                load_operand(ctx, code, &right, &rr);
                if (!zk_ir_is_compare(ir_last_tag(code)))
                    ir_emit_by_type(ctx, code, &right, 0);
                int_descriptor(result);
                lr = ZK_LEVEL_VALUE;
                continue;
            }
            deferred_flush_keep_branch(ctx, code, &right_marks);
            reference_to_object(&right, &rr);
            rr = class_to_truth(ctx, code, frame, &right, rr);
            load_operand(ctx, code, &right, &rr);
            if (!right_pending)
                jump_list_add(ctx, is_or, ir_branch_on_value(ctx, code, &right, is_or));
            (void)right_start;
            int_descriptor(result);
            lr = ZK_LEVEL_VALUE;
        }
    }
    if (top && expr_next(ctx, text, pos, end) == '?')
        return compile_conditional(ctx, code, text, pos, end, frame, result, lr, level_start, false_mark,
                                   true_mark, &entry);
    return lr;
}

int compile_logand_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                        int32_t* frame, AttrRecord* result)
{
    return logical_level(ctx, code, text, pos, end, frame, result, 0);
}

int compile_logor_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                       int32_t* frame, AttrRecord* result)
{
    return logical_level(ctx, code, text, pos, end, frame, result, 1);
}

static bool arithmetic(const AttrRecord* a)
{
    return !a->pointer_level && a->kind <= ZK_TC_FLOAT && !(a->flags & ZK_SF_FUNCTION);
}

static int rank(int k)
{
    switch (k) {
    case ZK_TC_DOUBLE: return 6;
    case ZK_TC_FLOAT: return 5;
    case ZK_TC_UINT64: return 4;
    case ZK_TC_INT64: return 3;
    case ZK_TC_UINT: return 2;
    default: return 1;
    }
}

// An array of two or more dimensions as a value: a pointer to its first row, described as a
// declared pointer to an array is. False for any other operand.
static bool array_rows_pointer(CompileContext* ctx, const AttrRecord* a, AttrRecord* t)
{
    if (a->kind != ZK_TC_ARRAY || a->pointer_level || a->type_code == ZK_TC_ARRAY || a->dimension_count < 2)
        return false;
    // The dimensions are the type record's, else the variable's; subscripts have taken the first ones.
    int32_t src = zk_sym_valid(ctx, a->type_link) ? a->type_link : a->symbol;
    if (!zk_sym_valid(ctx, src))
        return false;
    SymbolRecord* r = zk_sym(ctx, src);
    int total = r->dimension_count, n = a->dimension_count;
    if (total < n || n > ZK_MAX_DIMENSIONS || r->children_length < 4 * total)
        return false;
    int32_t dims[ZK_MAX_DIMENSIONS];
    int64_t cells = 1;
    for (int k = 1; k < n; k++) {
        dims[k - 1] = zk_ir_read32(ctx->symbol_store + src + ZK_SYMBOL_HEAD + 4 * (total - n + k));
        cells *= dims[k - 1] > 0 ? dims[k - 1] : 0;
    }
    int32_t row_size = array_operand_element_size(ctx, a);
    if (cells <= 0 || row_size <= 0)
        return false;
    AttrRecord e;
    memset(&e, 0, sizeof e);
    e.type_code = e.kind = a->type_code;
    e.type_symbol = a->type_symbol;
    e.size = (int32_t)(row_size / cells);
    int32_t row = array_type_create(ctx, &e, dims, n - 1, 0);
    if (!zk_sym_valid(ctx, row))
        return false;
    memset(t, 0, sizeof *t);
    t->kind = ZK_TC_POINTER;
    t->type_code = ZK_TC_ARRAY;
    t->pointer_level = 1;
    t->type_link = row;
    t->dimension_count = (uint8_t)(n - 1);
    t->size = zk_sym(ctx, row)->size;
    t->qualifiers = a->qualifiers;
    return true;
}

// The type of a conditional expression from its two operands (C's rules:
// the usual arithmetic conversions, or the pointer operand's type).
static void conditional_type(CompileContext* ctx, const AttrRecord* second_operand,
                             const AttrRecord* third_operand, AttrRecord* t)
{
    // A bit-field operand takes part with the type of its value.
    AttrRecord second_value = *second_operand, third_value = *third_operand;
    ir_bitfield_promote(ctx, &second_value);
    ir_bitfield_promote(ctx, &third_value);
    const AttrRecord* second = &second_value;
    const AttrRecord* third = &third_value;
    if (arithmetic(second) && arithmetic(third)) {
        *t = *second;
        t->symbol = 0;
        t->value_class = 0;
        t->flags &= ~(ZK_SF_BITFIELD | ZK_SF_FUNCTION);
        if (second->kind != third->kind) {
            int k = rank(second->kind) >= rank(third->kind) ? second->kind : third->kind;
            if (rank(k) == 1)
                k = ZK_TC_INT;
            t->kind = t->type_code = (uint8_t)k;
            t->size = expr_size_of_kind(ctx, k);
            t->type_symbol = 0;
        }
        return;
    }
    bool sp = zk_is_pointer(second) || second->kind == ZK_TC_ARRAY || (second->flags & ZK_SF_FUNCTION);
    bool tp = zk_is_pointer(third) || third->kind == ZK_TC_ARRAY || (third->flags & ZK_SF_FUNCTION);
    // A null pointer constant takes the other operand's pointer type; an array, the type of a
    // pointer operand (a pointer to its row when it has rows).
    bool second_array = second->kind == ZK_TC_ARRAY && !second->pointer_level;
    bool third_pointer =
        third->kind != ZK_TC_ARRAY && third->pointer_level > 0 && !zk_is_null_pointer_constant(third);
    const AttrRecord* from = sp && !(zk_is_null_pointer_constant(second) && tp) &&
                                     !(second_array && third_pointer) ? second : third;
    *t = *from;
    t->symbol = 0;
    t->value_class = 0;
    if (array_rows_pointer(ctx, from, t))
        return;
    if (t->kind == ZK_TC_ARRAY) {
        // An array operand is the address of its first element.
        t->size = array_operand_element_size(ctx, from);
        t->kind = ZK_TC_POINTER;
        t->pointer_level++;
    }
    if (t->flags & ZK_SF_FUNCTION)
        function_to_pointer(ctx, t, from->symbol);
    if (t->pointer_level)
        t->kind = ZK_TC_POINTER;
}

static bool same_type(const AttrRecord* a, const AttrRecord* b)
{
    return a->kind == b->kind && a->type_code == b->type_code && a->pointer_level == b->pointer_level &&
           a->type_symbol == b->type_symbol && a->size == b->size && a->member_form == b->member_form &&
           ((a->type_code != ZK_TC_FUNCTION && a->type_code != ZK_TC_ARRAY) || a->type_link == b->type_link) &&
           !((a->flags | b->flags) & ZK_SF_BITFIELD);
}

static int32_t slot_size(CompileContext* ctx, const AttrRecord* t)
{
    if (zk_is_pointer(t) || (t->flags & ZK_SF_MEMBER_POINTER) || t->type_code == ZK_TC_FUNCTION)
        return ctx->target.pointer_size;
    if (t->kind >= ZK_TC_INT64 && t->kind <= ZK_TC_DOUBLE)
        return 8;
    if (zk_is_class_kind(t->kind)) {
        int32_t p = ctx->target.pointer_size;
        return (t->size + p - 1) / p * p;
    }
    return 4;
}

// Stores the operand that ends the code into the temporary: its value
// converted to t, or (address form) its address.
static void store_operand(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* a, int lr,
                          AttrRecord* t, int32_t slot, bool address_form)
{
    if (address_form) {
        ir_store_to_slot(ctx, code, slot);
        return;
    }
    if (a->flags & ZK_SF_FUNCTION)
        function_to_pointer(ctx, a, a->symbol);  // its address, never a value of its result type
    AttrRecord rows;
    if (lr == ZK_LEVEL_ADDRESS && array_rows_pointer(ctx, a, &rows)) {
        load_operand(ctx, code, a, &lr);
        *a = rows;  // the address of the first row
    }
    load_operand(ctx, code, a, &lr);
    if (a->kind == ZK_TC_ARRAY && !a->pointer_level) {
        a->size = array_operand_element_size(ctx, a);
        a->kind = ZK_TC_POINTER;
        a->pointer_level = 1;
    }
    check_operand_conversion(ctx, a, t, code, frame, lr, 0, ZK_OP_COLON);
    ir_push_varref(ctx, code, slot);
    ir_store_typed(ctx, code, t, NULL, 0, ZK_OP_ASSIGN);
    ir_byte(ctx, code, ZK_IR_POP);
}

static bool int32_kind(int k) { return k == ZK_TC_INT || k == ZK_TC_UINT; }
static bool int64_kind(int k) { return k == ZK_TC_INT64 || k == ZK_TC_UINT64; }

// An immediate of the select's width.
static void select_constant(CompileContext* ctx, ByteBuffer* code, bool wide, uint64_t v)
{
    if (wide)
        ir_item64(ctx, code, ZK_IR_INT64, (int64_t)v);
    else
        ir_item32(ctx, code, ZK_IR_INT32, (int32_t)(uint32_t)v);
}

// c ? k1 : k2 with two int constants (or two 64-bit ones on the 64-bit layout) and a condition
// that ends in one compare and its branch: the compare (1 when c is false) becomes the value
// without jumps: (cmp - 1) & (k1 - k2) + k2.
static bool branchless_select(CompileContext* ctx, ByteBuffer* code, AttrRecord* result, const AttrRecord* second,
                              const AttrRecord* third, int lr2, int lr3, const AttrRecord* t, int32_t false_branch)
{
    bool narrow = int32_kind(second->kind) && int32_kind(third->kind) && int32_kind(t->kind);
    bool wide = ctx->target.pointer_size == 8 && int64_kind(second->kind) && int64_kind(third->kind) &&
                int64_kind(t->kind);
    bool condition_kind = result->kind < ZK_TC_INT64 || zk_is_pointer(result);
    if (lr2 != ZK_LEVEL_CONSTANT || lr3 != ZK_LEVEL_CONSTANT || !(narrow || wide) || !condition_kind ||
        zk_is_pointer(second) || zk_is_pointer(third))
        return false;
    int32_t branch_at = false_branch - 1;
    if (branch_at < 1 || (uint8_t)code->data[branch_at] != ZK_IR_BRANCH ||
        !zk_ir_is_compare((uint8_t)code->data[branch_at - 1]))
        return false;
    code->length = branch_at;  // the compare stays: 1 when the condition is false
    uint64_t mask = wide ? ~(uint64_t)0 : 0xFFFFFFFFu;
    uint64_t k2 = (uint64_t)second->constant & mask, k3 = (uint64_t)third->constant & mask;
    int add = wide ? ZK_IR_ADD64 : ZK_IR_ADD32, and_op = wide ? ZK_IR_AND64 : ZK_IR_AND32;
    ir_convert(ctx, code, ZK_TC_UCHAR, wide ? ZK_TC_INT64 : ZK_TC_INT);
    select_constant(ctx, code, wide, mask);
    ir_byte(ctx, code, add);
    if (k3 != ((k2 + 1) & mask)) {
        select_constant(ctx, code, wide, (k2 - k3) & mask);
        ir_byte(ctx, code, and_op);
    }
    if (k3) {
        select_constant(ctx, code, wide, k3);
        ir_byte(ctx, code, add);
    }
    ByteBuffer* own = result->code;
    memset(result, 0, sizeof *result);
    result->code = own;
    result->kind = result->type_code = t->kind;
    result->size = wide ? 8 : 4;
    return true;
}

static bool class_operand(const AttrRecord* a)
{
    return zk_is_class_kind(a->kind) && !a->pointer_level && !(a->flags & ZK_SF_FUNCTION);
}

// An arm that is all one temporary of the class itself, T(args) or T{args}: the
// position of its group after T, else -1.
static int32_t arm_own_temporary(CompileContext* ctx, char* text, int32_t from, int32_t to, int32_t cls)
{
    int line = ctx->current_line;
    int32_t p = from, group = -1;
    int m = expr_next(ctx, text, &p, to);
    int32_t s = 0;
    if ((m == ZK_TOK_NAME || m == ZK_TOK_SYMBOL) && p + ZK_TOK_WORD_SIZE <= to) {
        int32_t v = zk_ir_read32(text + p + 1);
        if (m == ZK_TOK_SYMBOL) {
            s = v;
        } else if (!expr_keyword_of(ctx, v)) {
            int status = v;
            s = ZK_compile_get_variablename(ctx, &status, 2);
            if (status == ZK_NAME_NOT_FOUND)
                s = 0;
        }
    }
    if (zk_sym_valid(ctx, s) && zk_sym(ctx, s)->kind == ZK_KIND_TYPE_NAME && class_of_type_name(ctx, s) == cls) {
        int32_t q = p + ZK_TOK_WORD_SIZE;
        int open = expr_next(ctx, text, &q, to);
        if (open == '(' || open == '{') {
            int32_t after = skip_balanced(ctx, text, q + 1, to,
                                          open == '(' ? ZK_SKIP_MATCHING_PAREN : ZK_SKIP_MATCHING_BRACE);
            int32_t rest = after;
            if (after > q + 1 && after <= to && (uint8_t)text[after - 1] == (open == '(' ? ')' : '}') &&
                (expr_next(ctx, text, &rest, to) == 0 || rest >= to))
                group = p + ZK_TOK_WORD_SIZE;
        }
    }
    ctx->current_line = line;
    return group;
}

// One arm of a conditional of class type: the result object at `slot` built from
// the operand's text by the constructor that takes it (a copy, or a conversion;
// a temporary of the class itself is built there directly), the arm's own
// temporaries destroyed before the arm ends.
static void class_arm(CompileContext* ctx, ByteBuffer* code, int32_t* frame, char* text, int32_t from, int32_t to,
                      int32_t cls, int32_t slot)
{
    int temps = temp_object_mark(ctx);
    DeferredMarks m;
    deferred_mark(ctx, code, &m);
    ByteBuffer where = { NULL, 0, 0 };
    ir_push_varref(ctx, &where, slot);
    int32_t p = from;
    int line = ctx->current_line;
    int32_t group = arm_own_temporary(ctx, text, from, to, cls);
    if (group >= 0)
        temporary_object_build(ctx, code, text, &group, to, frame, cls, slot);
    else
        construct_object(ctx, code, frame, cls, &where, 1, text, &p, to, ZK_INIT_BARE, 0);
    ctx->current_line = line;
    free(where.data);
    deferred_flush(ctx, code, &m, 0);
    ir_flush_temp_dtors_from(ctx, code, temps);
}

// A conditional whose operands are of class type, not two lvalues of one class:
// its value is an object of its own, built in the arm that runs and destroyed at
// the end of the full expression. The code from second_start (the operands') is
// replaced; the condition before it ends in the branch at false_branch, or its
// jump lists are pending from the marks; state 0 or 1 for a constant condition.
static int class_conditional(CompileContext* ctx, ByteBuffer* code, int32_t* frame, char* text, int32_t level_start,
                             int32_t second_start, int state, int32_t false_branch, int32_t true_mark,
                             int32_t false_mark, const int32_t* arm_text, int temps, int32_t cls, AttrRecord* result)
{
    code->length = state == 2 ? second_start : level_start;
    temp_object_release(ctx, temps);
    int32_t size = zk_sym(ctx, cls)->size;
    int32_t slot = alloc_slot(ctx, code, frame, size > 0 ? size : 1);
    if (state != 0)
        class_arm(ctx, code, frame, text, arm_text[0], arm_text[1], cls, slot);
    if (state == 2) {
        int32_t jump_at = code->length;
        ir_item32(ctx, code, ZK_IR_JUMP, 0);
        int32_t third_start = code->length;
        if (false_branch >= 0)
            zk_ir_write32(code->data + false_branch, third_start - false_branch);
        else
            patch_jump_lists(ctx, code, true_mark, false_mark, third_start);
        class_arm(ctx, code, frame, text, arm_text[2], arm_text[3], cls, slot);
        zk_ir_write32(code->data + jump_at + 1, code->length - (jump_at + 1));
    } else if (state == 0) {
        class_arm(ctx, code, frame, text, arm_text[2], arm_text[3], cls, slot);
    }
    temp_object_add(ctx, slot, cls);
    // The whole conditional runs before the enclosing expression, as a conditional's value does.
    ByteBuffer* hoist = &ctx->deferred[ZK_DEFER_COND];
    int32_t n = code->length - level_start;
    if (n > 0 && ir_room(ctx, hoist, n)) {
        memcpy(hoist->data + hoist->length, code->data + level_start, (size_t)n);
        hoist->length += n;
    }
    code->length = level_start;
    ir_push_varref(ctx, code, slot);
    ByteBuffer* own = result->code;
    memset(result, 0, sizeof *result);
    result->code = own;
    result->kind = result->type_code = zk_sym(ctx, cls)->type_code;
    result->type_symbol = cls;
    result->size = size;
    return ZK_LEVEL_ADDRESS;
}

int compile_conditional(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                        int32_t* frame, AttrRecord* result, int lr, int32_t level_start, int32_t false_mark,
                        int32_t true_mark, const DeferredMarks* entry)
{
    (*pos)++;
    bool pending = ctx->false_count != false_mark || ctx->true_count != true_mark;
    int state = 2;
    int32_t false_branch = -1;
    reference_to_object(result, &lr);
    if (lr == ZK_LEVEL_CONSTANT && !pending) {
        state = const_truth(result);
        code->length = level_start;
    } else {
        if (ctx->in_parameter_list && !ctx->unevaluated_depth)
            return lr;
        lr = class_to_truth(ctx, code, frame, result, lr);
        load_operand(ctx, code, result, &lr);
        deferred_flush_keep_branch(ctx, code, entry);
        if (!pending)
            false_branch = ir_branch_on_value(ctx, code, result, 0);
        else
            patch_true_list_here(ctx, code, true_mark, false_mark);
    }
    DeferredMarks m;
    deferred_mark(ctx, code, &m);
    AttrRecord second;
    memset(&second, 0, sizeof second);
    uint8_t stop = 0;
    // The operands' text and temporaries, for a conditional of class type.
    int32_t second_start = code->length;
    int32_t arm_text[4] = { *pos, 0, 0, 0 };
    int temps[3] = { temp_object_mark(ctx), 0, 0 };
    // The second operand nests as operands do (a chain of them in #if too).
    if (expression_too_deep(ctx))
        return ZK_LEVEL_ERROR;
    ctx->expression_depth++;
    ctx->dead_operand_depth += state == 0;
    uint8_t noreturn = ctx->noreturn_seen;  // a call in one branch does not end the path
    uint32_t errors = ctx->error_count;
    int lr2 = compile_comma_expr(ctx, code, text, pos, end, frame, &second, &stop, 0);
    ctx->noreturn_seen = noreturn;
    ctx->dead_operand_depth -= state == 0;
    ctx->expression_depth--;
    if (stop != ':') {
        if (stop && stop < ZK_TOKEN_TEXT)
            error_syntax_at_token(ctx, text, *pos, end, ':', ZK_AT_COLON_MARKER);
        else
            ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, stop, ZK_AT_COLON, -1);
        return ZK_LEVEL_ERROR;
    }
    arm_text[1] = *pos;
    temps[1] = temp_object_mark(ctx);
    (*pos)++;
    arm_text[2] = *pos;
    if (state == 0)
        deferred_discard(ctx, &m);
    else
        deferred_flush_keep_branch(ctx, code, &m);
    int32_t second_end = code->length;
    int32_t jump_at = -1;
    if (state == 0) {
        code->length = level_start;
    } else if (state == 2) {
        jump_at = code->length;
        ir_item32(ctx, code, ZK_IR_JUMP, 0);
    }
    int32_t third_start = code->length;
    deferred_mark(ctx, code, &m);
    AttrRecord third;
    memset(&third, 0, sizeof third);
    uint8_t stop3 = 0;
    ctx->dead_operand_depth += state == 1;
    int lr3 = compile_nested_assignment(ctx, code, text, pos, end, frame, &third, &stop3);
    ctx->noreturn_seen = noreturn;
    ctx->dead_operand_depth -= state == 1;
    if (lr3 == ZK_LEVEL_ERROR) {
        ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, stop3, ZK_AT_THIRD, -1);
        return ZK_LEVEL_ERROR;
    }
    if (lr2 == ZK_LEVEL_ERROR) {
        // A second operand that failed without a word of its own (none written: "c ? : x").
        if (ctx->error_count == errors)
            ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, ':', ZK_AT_COLON, -1);
        return ZK_LEVEL_ERROR;
    }
    arm_text[3] = *pos;
    temps[2] = temp_object_mark(ctx);
    reference_to_object(&second, &lr2);
    reference_to_object(&third, &lr3);
    if (!ctx->settings.c_mode_depth && (class_operand(&second) || class_operand(&third)) &&
        !(lr2 == ZK_LEVEL_ADDRESS && lr3 == ZK_LEVEL_ADDRESS && same_type(&second, &third) &&
          temps[1] == temps[0] && temps[2] == temps[1])) {
        int32_t cls = class_of_type_name(ctx, (class_operand(&second) ? &second : &third)->type_symbol);
        if (cls && (uint32_t)code->capacity < (uint32_t)ZK_IR_SCAN_BUFFER && frame) {
            deferred_discard(ctx, &m);
            return class_conditional(ctx, code, frame, text, level_start, second_start, state, false_branch,
                                     true_mark, false_mark, arm_text, temps[0], cls, result);
        }
    }
    if (state == 1)
        deferred_discard(ctx, &m);
    else
        deferred_flush(ctx, code, &m, 0);
    AttrRecord t;
    conditional_type(ctx, &second, &third, &t);
    // Two void values; two functions that return void are function designators, not void.
    bool is_void = second.kind == ZK_TC_VOID && !second.pointer_level && third.kind == ZK_TC_VOID &&
                   !third.pointer_level && !((second.flags | third.flags) & ZK_SF_FUNCTION);
    if (state != 2) {
        // A constant condition: the chosen operand, converted to the expression's type.
        if (state == 1)
            code->length = second_end;
        AttrRecord* chosen = state == 1 ? &second : &third;
        int clr = state == 1 ? lr2 : lr3;
        if (!is_void && arithmetic(chosen) && chosen->kind != t.kind) {
            load_operand(ctx, code, chosen, &clr);
            clr = check_operand_conversion(ctx, chosen, &t, code, frame, clr, 0, ZK_OP_COLON);
        }
        if (!is_void && zk_is_null_pointer_constant(chosen) && zk_is_pointer(&t)) {
            // A chosen null pointer constant has the other operand's pointer type.
            load_operand(ctx, code, chosen, &clr);
            clr = check_operand_conversion(ctx, chosen, &t, code, frame, clr, 0, ZK_OP_COLON);
            ByteBuffer* own = result->code;
            *result = t;
            result->code = own;
            return clr;
        }
        ByteBuffer* own = result->code;
        *result = *chosen;
        result->code = own;
        return clr;
    }
    if (false_branch >= 0 && branchless_select(ctx, code, result, &second, &third, lr2, lr3, &t, false_branch))
        return ZK_LEVEL_VALUE;
    bool rows = t.kind == ZK_TC_POINTER && t.type_code == ZK_TC_ARRAY && second.kind == ZK_TC_ARRAY;
    bool address_form = !is_void && !rows && lr2 == ZK_LEVEL_ADDRESS && lr3 == ZK_LEVEL_ADDRESS &&
                        same_type(&second, &third);
    if (address_form)
        t = second;
    int32_t slot = is_void ? 0 : alloc_slot(ctx, code, frame, address_form ? ctx->target.pointer_size : slot_size(ctx, &t));
    // The second operand's store goes in before the jump: set the jump and the third operand aside.
    int32_t tail_length = code->length - second_end;
    char small[128];
    char* tail = tail_length <= (int32_t)sizeof small ? small : (char*)malloc((size_t)tail_length);
    if (!tail) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return ZK_LEVEL_ERROR;
    }
    memcpy(tail, code->data + second_end, (size_t)tail_length);
    code->length = second_end;
    if (is_void)
        ir_discard_result(ctx, code, &second, lr2);
    else
        store_operand(ctx, code, frame, &second, lr2, &t, slot, address_form);
    int32_t delta = code->length - second_end;
    if (ir_room(ctx, code, tail_length + ZK_IR_ROOM)) {
        memcpy(code->data + code->length, tail, (size_t)tail_length);
        code->length += tail_length;
    }
    if (tail != small)
        free(tail);
    jump_at += delta;
    third_start += delta;
    if (is_void)
        ir_discard_result(ctx, code, &third, lr3);
    else
        store_operand(ctx, code, frame, &third, lr3, &t, slot, address_form);
    if (false_branch >= 0)
        zk_ir_write32(code->data + false_branch, third_start - false_branch);
    else
        patch_jump_lists(ctx, code, true_mark, false_mark, third_start);
    zk_ir_write32(code->data + jump_at + 1, code->length - (jump_at + 1));
    ByteBuffer* own = result->code;
    if (is_void) {
        memset(result, 0, sizeof *result);
        result->code = own;
        result->kind = result->type_code = ZK_TC_VOID;
        return ZK_LEVEL_VALUE;
    }
    // The whole conditional runs before the enclosing expression; its value waits in the temporary.
    ByteBuffer* hoist = &ctx->deferred[ZK_DEFER_COND];
    int32_t n = code->length - level_start;
    if (ir_room(ctx, hoist, n)) {
        memcpy(hoist->data + hoist->length, code->data + level_start, (size_t)n);
        hoist->length += n;
    }
    code->length = level_start;
    ir_push_varref(ctx, code, slot);
    if (address_form)
        ir_byte(ctx, code, ctx->target.ir_load_pointer);
    *result = t;
    result->code = own;
    result->symbol = 0;
    result->value_class = 0;
    result->flags &= ~(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
    return ZK_LEVEL_ADDRESS;
}
