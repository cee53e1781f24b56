// The precedence chain from the comma operator down to the multiplicative
// level: the common binary-level loop, constant folding, the identities of
// one constant operand, assignments and compound assignments.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"
#include "zkstatements.h"

static int peek(const char* text, int32_t pos, int32_t end, int k)
{
    return pos + k < end ? (uint8_t)text[pos + k] : 0;
}

int expr_next_marker(CompileContext* ctx, const char* text, int32_t* pos, int32_t end)
{
    while (*pos < end) {
        uint8_t b = (uint8_t)text[*pos];
        if (b >= ZK_TOK_FIRST_SIGNIFICANT)
            return b;
        if (b == ZK_TOK_FILE_LINE || b == ZK_TOK_CONTROL || b == ZK_TOK_LINE) {
            if (*pos + zk_marker_size(b) > end) {
                *pos = end;
                return 0;
            }
            token_marker_process(ctx, text, pos, end, b);
            continue;
        }
        if (b == ZK_TOK_NEWLINE)
            ctx->current_line++;
        (*pos)++;
    }
    return 0;
}

void expr_not_built(CompileContext* ctx, const char* name)
{
    ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)name, 0, (int64_t)(intptr_t)"not built yet", 0, -1);
}

void warn_uninit_use(CompileContext* ctx, AttrRecord* a)
{
    if (!zk_sym_valid(ctx, a->symbol))
        return;
    SymbolRecord* s = zk_sym(ctx, a->symbol);
    s->flags |= ZK_SF_USED;
    uint32_t address = (uint32_t)s->address;
    if (address < ZK_SLOT_LOCAL || address > ZK_SLOT_LOCAL_END)
        return;
    if ((s->flags & (ZK_SF_DEFINED | ZK_SF_STATIC | ZK_SF_EXTERN | ZK_SF_CONST)) || a->type_code == ZK_TC_ARRAY ||
        s->kind == ZK_TC_ARRAY || (a->flags & ZK_SF_DEFINED))
        return;
    if (zk_is_class_kind(a->kind) || zk_is_class_kind(s->kind))
        return;  // objects are filled member by member; their reads are not traced
    if (ctx->unevaluated_depth > 0 || ctx->trial_parse_depth > 0)
        return;
    ZK_compile_err(ZK_MSG_UNINITIALISED, ctx, a->symbol, 1, 0, 0, -1);
    if (ctx->report_mode == ZK_REPORT_ALL)
        s->flags |= ZK_SF_DEFINED;
}

// The one-dimensional array that a pointer to an array points to (*pv), decayed: a pointer
// to its element type, as the array type record describes the element.
static void array_pointer_to_element(CompileContext* ctx, AttrRecord* a)
{
    if (a->type_code != ZK_TC_ARRAY || a->pointer_level != 1 || !zk_sym_valid(ctx, a->type_link))
        return;
    const SymbolRecord* t = zk_sym(ctx, a->type_link);
    if (t->dimension_count != 1 || t->type_code == ZK_TC_ARRAY || t->type_code == ZK_TC_FUNCTION)
        return;
    a->type_code = t->type_code;
    a->type_symbol = t->type;
    a->pointer_level = (uint8_t)(t->pointer_level + 1);
    a->type_link = t->type_link;
    a->dimension_count = 0;
    a->symbol = 0;
}

// A pointer to the first row of the array that `whole` describes, the row as its own record;
// false for an array of one dimension, which decays to its element.
static bool array_record_to_rows(CompileContext* ctx, AttrRecord* a, int32_t whole)
{
    a->type_link = whole;
    a->dimension_count = 1;
    int n = zk_sym(ctx, whole)->dimension_count;
    if (n < 2)
        return false;
    AttrRecord row;
    array_element_type(ctx, NULL, whole, 1, &row);
    if (!zk_sym_valid(ctx, row.type_link))
        return false;
    a->type_link = row.type_link;
    a->dimension_count = (uint8_t)(n - 1);
    a->size = row.size;
    a->symbol = 0;
    return true;
}

void load_operand(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int* result)
{
    if (*result != ZK_LEVEL_ADDRESS)
        return;
    warn_uninit_use(ctx, a);
    ir_load_value(ctx, a, code);
    a->flags &= ~ZK_SF_BITFIELD;  // a loaded value is no longer a field of its unit
    if (a->kind == ZK_TC_ARRAY) {
        // An array used as a value is the address of its first element.
        int32_t whole = a->type_code == ZK_TC_ARRAY && !a->pointer_level ? array_value_record(ctx, a) : 0;
        a->size = array_operand_element_size(ctx, a);
        a->kind = ZK_TC_POINTER;
        a->pointer_level++;
        if (!whole || !array_record_to_rows(ctx, a, whole))
            array_pointer_to_element(ctx, a);
    }
    *result = ZK_LEVEL_VALUE;
}

void reference_to_object(AttrRecord* a, int* result)
{
    if ((a->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && !(a->flags & ZK_SF_FUNCTION) &&
        a->pointer_level > 0) {
        a->pointer_level--;
        a->flags &= ~(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
        if (a->pointer_level == 0)
            a->kind = a->type_code;
        *result = ZK_LEVEL_ADDRESS;
    }
}

// A constant descriptor that the folds read: the value widened by kind.
struct ConstValue {
    int kind;
    int64_t i;
    double d;
};

static ConstValue const_value(const AttrRecord* a)
{
    ConstValue v;
    v.kind = a->kind;
    v.i = 0;
    v.d = 0;
    uint32_t lo = (uint32_t)a->constant;
    switch (a->kind) {
    case ZK_TC_DOUBLE: memcpy(&v.d, &a->constant, 8); break;
    case ZK_TC_FLOAT: { float f; memcpy(&f, &lo, 4); v.d = f; break; }
    case ZK_TC_INT64: case ZK_TC_UINT64: v.i = a->constant; break;
    case ZK_TC_UINT: v.i = (int64_t)lo; break;
    case ZK_TC_CHAR: v.i = (int8_t)lo; break;
    case ZK_TC_UCHAR: v.i = (uint8_t)lo; break;
    case ZK_TC_SHORT: v.i = (int16_t)lo; break;
    case ZK_TC_USHORT: v.i = (uint16_t)lo; break;
    default: v.i = (int32_t)lo; break;
    }
    return v;
}

static int common_const_kind(int l, int r)
{
    if (l == ZK_TC_DOUBLE || r == ZK_TC_DOUBLE) return ZK_TC_DOUBLE;
    if (l == ZK_TC_FLOAT || r == ZK_TC_FLOAT) return ZK_TC_FLOAT;
    if (l == ZK_TC_UINT64 || r == ZK_TC_UINT64) return ZK_TC_UINT64;
    if (l == ZK_TC_INT64 || r == ZK_TC_INT64) return ZK_TC_INT64;
    if (l == ZK_TC_UINT || r == ZK_TC_UINT) return ZK_TC_UINT;
    return ZK_TC_INT;
}

static double as_double(const ConstValue& v)
{
    if (v.kind == ZK_TC_DOUBLE || v.kind == ZK_TC_FLOAT)
        return v.d;
    if (v.kind == ZK_TC_UINT64)
        return (double)(uint64_t)v.i;
    return (double)v.i;
}

static int size_of_kind(int k)
{
    switch (k) {
    case ZK_TC_CHAR: case ZK_TC_UCHAR: return 1;
    case ZK_TC_SHORT: case ZK_TC_USHORT: return 2;
    case ZK_TC_INT64: case ZK_TC_UINT64: case ZK_TC_DOUBLE: return 8;
    default: return 4;
    }
}

// Makes the result the constant of kind k (integer value i or floating d) and pushes it.
static int push_constant(CompileContext* ctx, ByteBuffer* code, int32_t level_start, AttrRecord* result, int k,
                         int64_t i, double d)
{
    if (code->length > level_start)
        code->length = level_start;
    result->kind = result->type_code = (uint8_t)k;
    result->pointer_level = 0;
    result->type_symbol = 0;
    result->symbol = 0;
    result->flags = 0;
    result->size = size_of_kind(k);
    result->value_class = ZK_LEVEL_CONSTANT;
    if (k == ZK_TC_DOUBLE) {
        memcpy(&result->constant, &d, 8);
    } else if (k == ZK_TC_FLOAT) {
        float f = (float)d;
        uint32_t bits;
        memcpy(&bits, &f, 4);
        result->constant = bits;
    } else if (k == ZK_TC_INT64 || k == ZK_TC_UINT64) {
        result->constant = i;
    } else {
        result->constant = (uint32_t)i;
    }
    ir_push_operand(ctx, result, NULL, code);
    return ZK_LEVEL_CONSTANT;
}

// One level's operators: a matcher gives the operator code and its length, or -1.
typedef int (*OperatorMatch)(const char* text, int32_t pos, int32_t end, int* length);
typedef int (*LevelFn)(CompileContext*, ByteBuffer*, char*, int32_t*, int32_t, int32_t*, AttrRecord*);

struct LevelSpec {
    OperatorMatch match;
    LevelFn next;
    int message;
};

struct BinaryState {
    CompileContext* ctx;
    ByteBuffer* code;
    int32_t level_start;
    int32_t right_start;
    AttrRecord* left;
    AttrRecord* right;
    int lr;
    int rr;
    int op;
    int32_t deferred_lengths[ZK_DEFER_COUNT];  // at the level start: code hoisted later has effects
};

// True when the operands hoisted code into a deferred buffer (the left side of a comma, a
// post-increment): that code has side effects of its own.
static bool deferred_grew(const BinaryState* s)
{
    for (int i = 0; i < ZK_DEFER_COUNT; i++)
        if (s->ctx->deferred[i].length > s->deferred_lengths[i])
            return true;
    return false;
}

static bool arithmetic(const AttrRecord* a)
{
    return a->pointer_level == 0 && a->kind <= ZK_TC_FLOAT && !(a->flags & ZK_SF_FUNCTION);
}

static bool both_arithmetic(const BinaryState* s)
{
    return arithmetic(s->left) && arithmetic(s->right);
}

static int fold_arith(BinaryState* s)
{
    ConstValue l = const_value(s->left), r = const_value(s->right);
    int k = common_const_kind(l.kind, r.kind);
    int op = s->op;
    if (k == ZK_TC_DOUBLE || k == ZK_TC_FLOAT) {
        if (op == ZK_OP_MOD) {
            bool right_float = r.kind == ZK_TC_DOUBLE || r.kind == ZK_TC_FLOAT;
            ZK_compile_err(right_float ? ZK_MSG_FLOAT_RIGHT : ZK_MSG_FLOAT_LEFT, s->ctx,
                           (int64_t)(intptr_t)(right_float ? s->right : s->left), '%', '%', 3, -1);
            return -1;
        }
        // Floating division by zero has its IEEE value (an infinity or a NaN), as at run time.
        double a = as_double(l), b = as_double(r), x = 0;
        switch (op) {
        case ZK_OP_ADD: x = a + b; break;
        case ZK_OP_SUB: x = a - b; break;
        case ZK_OP_MUL: x = a * b; break;
        default: x = a / b; break;
        }
        return push_constant(s->ctx, s->code, s->level_start, s->left, k, 0, x);
    }
    bool wide = k == ZK_TC_INT64 || k == ZK_TC_UINT64;
    bool is_unsigned = k == ZK_TC_UINT || k == ZK_TC_UINT64;
    uint64_t a = wide ? (uint64_t)l.i : (uint32_t)l.i, b = wide ? (uint64_t)r.i : (uint32_t)r.i;
    if ((op == ZK_OP_DIV || op == ZK_OP_MOD) && b == 0) {
        if (!s->ctx->dead_operand_depth)  // an operand never evaluated may divide by zero
            ZK_compile_err(ZK_MSG_DIVIDE_BY_ZERO, s->ctx, 0, 0, 0, 0, -1);
        return -1;
    }
    uint64_t x = 0;
    switch (op) {
    case ZK_OP_ADD: x = a + b; break;
    case ZK_OP_SUB: x = a - b; break;
    case ZK_OP_MUL: x = a * b; break;
    case ZK_OP_DIV:
    case ZK_OP_MOD:
        if (is_unsigned) {
            x = op == ZK_OP_DIV ? a / b : a % b;
        } else if (wide) {
            int64_t sa = (int64_t)a, sb = (int64_t)b;
            if (sb == -1)
                x = op == ZK_OP_DIV ? (uint64_t)0 - a : 0;  // no trap on the most negative value
            else
                x = (uint64_t)(op == ZK_OP_DIV ? sa / sb : sa % sb);
        } else {
            int32_t sa = (int32_t)a, sb = (int32_t)b;
            if (sb == -1)
                x = op == ZK_OP_DIV ? (uint32_t)(0u - (uint32_t)sa) : 0;
            else
                x = (uint32_t)(op == ZK_OP_DIV ? sa / sb : sa % sb);
        }
        break;
    default: break;
    }
    return push_constant(s->ctx, s->code, s->level_start, s->left, k, (int64_t)x, 0);
}

// Bitwise operators on two constants, in the kind of the usual arithmetic
// conversions (small kinds promote to int).
static int fold_bitwise(BinaryState* s)
{
    AttrRecord* L = s->left;
    AttrRecord* R = s->right;
    char op_char = "&^|"[s->op - ZK_OP_AND];
    if (L->kind == ZK_TC_DOUBLE || L->kind == ZK_TC_FLOAT)
        ZK_compile_err(ZK_MSG_FLOAT_LEFT, s->ctx, (int64_t)(intptr_t)L, op_char, 0, s->op, -1);
    else if (R->kind == ZK_TC_DOUBLE || R->kind == ZK_TC_FLOAT)
        ZK_compile_err(ZK_MSG_FLOAT_RIGHT, s->ctx, (int64_t)(intptr_t)R, op_char, 0, s->op, -1);
    ConstValue l = const_value(L), r = const_value(R);
    int k = common_const_kind(l.kind, r.kind);
    if (k == ZK_TC_DOUBLE || k == ZK_TC_FLOAT)
        k = ZK_TC_INT;
    uint64_t a = (uint64_t)l.i, b = (uint64_t)r.i;
    uint64_t x = s->op == ZK_OP_AND ? a & b : s->op == ZK_OP_XOR ? a ^ b : a | b;
    return push_constant(s->ctx, s->code, s->level_start, L, k, (int64_t)x, 0);
}

static int fold_shift(BinaryState* s)
{
    AttrRecord* L = s->left;
    if (L->kind == ZK_TC_DOUBLE || L->kind == ZK_TC_FLOAT)
        ZK_compile_err(ZK_MSG_FLOAT_LEFT, s->ctx, (int64_t)(intptr_t)L, s->op == ZK_OP_SHL ? '<' : '>',
                       s->op == ZK_OP_SHL ? '<' : '>', 4, -1);
    if (s->right->kind == ZK_TC_DOUBLE || s->right->kind == ZK_TC_FLOAT)
        ZK_compile_err(ZK_MSG_FLOAT_RIGHT, s->ctx, (int64_t)(intptr_t)s->right, s->op == ZK_OP_SHL ? '<' : '>',
                       s->op == ZK_OP_SHL ? '<' : '>', 4, -1);
    uint32_t n = (uint32_t)s->right->constant;
    // The left operand is promoted; the result has its promoted kind.
    ConstValue lv = const_value(L);
    int k = L->kind == ZK_TC_INT64 || L->kind == ZK_TC_UINT64 || L->kind == ZK_TC_UINT ? L->kind : ZK_TC_INT;
    L->constant = k == ZK_TC_INT64 || k == ZK_TC_UINT64 ? lv.i : (int64_t)(uint32_t)lv.i;
    uint64_t x;
    if (k == ZK_TC_INT64 || k == ZK_TC_UINT64) {
        uint64_t v = (uint64_t)L->constant;
        n &= 63;
        if (s->op == ZK_OP_SHL) x = v << n;
        else x = k == ZK_TC_UINT64 ? v >> n : (uint64_t)((int64_t)v >> n);
    } else {
        uint32_t v = (uint32_t)L->constant;
        n &= 31;
        if (s->op == ZK_OP_SHL) x = (uint32_t)(v << n);
        else x = k == ZK_TC_UINT ? v >> n : (uint32_t)((int32_t)v >> n);
    }
    return push_constant(s->ctx, s->code, s->level_start, L, k, (int64_t)x, 0);
}

static int fold_compare(BinaryState* s)
{
    ConstValue l = const_value(s->left), r = const_value(s->right);
    int k = common_const_kind(l.kind, r.kind);
    int c;  // -1, 0, 1; 2 for unordered
    if (k == ZK_TC_DOUBLE || k == ZK_TC_FLOAT) {
        double a = as_double(l), b = as_double(r);
        c = (a != a || b != b) ? 2 : a < b ? -1 : a > b ? 1 : 0;
    } else if (k == ZK_TC_INT64 || k == ZK_TC_UINT64) {
        if (k == ZK_TC_UINT64)
            c = (uint64_t)l.i < (uint64_t)r.i ? -1 : (uint64_t)l.i > (uint64_t)r.i ? 1 : 0;
        else
            c = l.i < r.i ? -1 : l.i > r.i ? 1 : 0;
    } else if (k == ZK_TC_UINT) {
        uint32_t a = (uint32_t)l.i, b = (uint32_t)r.i;
        c = a < b ? -1 : a > b ? 1 : 0;
    } else {
        int32_t a = (int32_t)l.i, b = (int32_t)r.i;
        c = a < b ? -1 : a > b ? 1 : 0;
    }
    bool t;
    switch (s->op) {
    case ZK_OP_LT: t = c == -1; break;
    case ZK_OP_GT: t = c == 1; break;
    case ZK_OP_LE: t = c == -1 || c == 0; break;
    case ZK_OP_GE: t = c == 1 || c == 0; break;
    case ZK_OP_EQ: t = c == 0; break;
    default: t = c != 0; break;
    }
    return push_constant(s->ctx, s->code, s->level_start, s->left, ZK_TC_INT, t ? 1 : 0, 0);
}

static bool long_int_operand(const AttrRecord* a)
{
    return (a->flags & ZK_SF_LONG) && (a->kind == ZK_TC_INT || a->kind == ZK_TC_UINT) && !a->pointer_level;
}

// Kept out of binary_level, as the identities are: its frame stays small.
static __attribute__((noinline)) int fold_constants(BinaryState* s)
{
    bool shift = s->op == ZK_OP_SHL || s->op == ZK_OP_SHR;
    // A long operand makes an int-sized result long (unsigned long with an unsigned operand).
    bool long_result = long_int_operand(s->left) || (!shift && long_int_operand(s->right));
    int r;
    if (s->op >= ZK_OP_ADD && s->op <= ZK_OP_MOD)
        r = fold_arith(s);
    else if (s->op >= ZK_OP_AND && s->op <= ZK_OP_OR)
        r = fold_bitwise(s);
    else if (shift)
        r = fold_shift(s);
    else
        return fold_compare(s);
    if (r == ZK_LEVEL_CONSTANT && long_result && (s->left->kind == ZK_TC_INT || s->left->kind == ZK_TC_UINT))
        s->left->flags |= ZK_SF_LONG;
    return r;
}

// The kept operand of an identity takes the kind of the usual arithmetic
// conversions with the constant: small kinds are promoted to int.
static void keep_in_common_kind(BinaryState* s, AttrRecord* kept, const AttrRecord* constant)
{
    int k = common_const_kind(kept->kind, constant->kind);
    if (k != kept->kind) {
        ir_convert(s->ctx, s->code, kept->kind, k);
        kept->kind = kept->type_code = (uint8_t)k;
        kept->size = size_of_kind(k);
        kept->type_symbol = 0;
    }
}

// Applies an identity of one constant operand; true when it decided the
// result. An operand is only dropped when its code has no side effects,
// and floating operands keep their operation (x * 0 is not 0 for a NaN).
static bool apply_identity(BinaryState* s)
{
    if (!both_arithmetic(s))
        return false;
    if (s->op != ZK_OP_OR && s->op != ZK_OP_XOR && s->op != ZK_OP_AND && s->op != ZK_OP_MUL && s->op != ZK_OP_DIV)
        return false;  // the operators without an identity here
    bool lc = s->lr == ZK_LEVEL_CONSTANT, rc = s->rr == ZK_LEVEL_CONSTANT;
    AttrRecord* L = s->left;
    AttrRecord* R = s->right;
    bool integers = L->kind <= ZK_TC_UINT64 && R->kind <= ZK_TC_UINT64;
    int k = common_const_kind(L->kind, R->kind);
    bool wide = k == ZK_TC_INT64 || k == ZK_TC_UINT64;
    ConstValue lv = const_value(L), rv = const_value(R);
    // All ones and zero at the common width.
    auto ones = [&](const ConstValue& v) { return wide ? v.i == -1 : (uint32_t)v.i == 0xFFFFFFFFu && (v.kind <= ZK_TC_INT || v.kind == ZK_TC_UINT || v.i == -1); };
    bool all_ones_l = lc && integers && ones(lv);
    bool all_ones_r = rc && integers && ones(rv);
    bool zero_l = lc && integers && lv.i == 0;
    bool zero_r = rc && integers && rv.i == 0;
    bool one_l = lc && (integers ? lv.i == 1 : false);
    bool one_r = rc && (integers ? rv.i == 1 : (R->kind == ZK_TC_DOUBLE || R->kind == ZK_TC_FLOAT) && rv.d == 1.0);
    // The right operand's value: its code moves to the level start (the left constant is gone).
    auto take_right = [&](const AttrRecord* constant) {
        AttrRecord c = *constant;
        *L = *R;
        s->lr = s->rr;
        if (s->lr == ZK_LEVEL_ADDRESS)
            load_operand(s->ctx, s->code, L, &s->lr);
        keep_in_common_kind(s, L, &c);
    };
    auto drop_right = [&]() {
        s->code->length = s->right_start;
        AttrRecord c = *R;
        keep_in_common_kind(s, L, &c);
    };
    // The constant result of the level; false when the dropped code has side effects.
    auto constant_result = [&](int64_t v) {
        // The operands' code is scanned for effects only when it would be dropped.
        if (ir_has_effects(s->code, s->level_start, s->right_start) ||
            ir_has_effects(s->code, s->right_start, s->code->length) || deferred_grew(s))
            return false;
        push_constant(s->ctx, s->code, s->level_start, L, k, v, 0);
        s->lr = ZK_LEVEL_CONSTANT;
        return true;
    };
    int not_item = wide ? ZK_IR_NOT64 : ZK_IR_NOT32;
    switch (s->op) {
    case ZK_OP_OR:
        if (zero_l) { take_right(L); return true; }
        if (zero_r) { drop_right(); return true; }
        if (all_ones_l || all_ones_r) return constant_result(-1);
        return false;
    case ZK_OP_XOR:
        if (zero_l) { take_right(L); return true; }
        if (zero_r) { drop_right(); return true; }
        if (all_ones_l) { take_right(L); ir_byte(s->ctx, s->code, not_item); s->lr = ZK_LEVEL_VALUE; return true; }
        if (all_ones_r) { drop_right(); ir_byte(s->ctx, s->code, not_item); s->lr = ZK_LEVEL_VALUE; return true; }
        return false;
    case ZK_OP_AND:
        if (zero_l || zero_r) return constant_result(0);
        if (all_ones_l) { take_right(L); return true; }
        if (all_ones_r) { drop_right(); return true; }
        return false;
    case ZK_OP_MUL:
        if (one_l) { take_right(L); s->lr = ZK_LEVEL_VALUE; return true; }
        if (one_r) { drop_right(); return true; }
        if (zero_l || zero_r) return constant_result(0);
        return false;
    case ZK_OP_DIV:
        if (one_r) { drop_right(); return true; }
        return false;
    default:
        return false;
    }
}

// A binary operator with a class operand: the call of the operator function that the operands
// choose, or the operator on their conversions; the level result, or -1 when the built-in
// operator is to be compiled. Kept out of binary_level so that its frame stays small.
static __attribute__((noinline)) int binary_user_operator(CompileContext* ctx, ByteBuffer* code, int32_t* frame,
                                                          char* text, BinaryState* s, const UserOperands* o,
                                                          int left_level, int32_t false_mark, int32_t true_mark,
                                                          int temps)
{
    AttrRecord* result = s->left;
    AttrRecord* right = s->right;
    AttrRecord left = *result;
    left.value_class = left_level == ZK_LEVEL_ADDRESS ? ZK_VALUE_TO_LOAD : (uint8_t)left_level;
    right->value_class = s->rr == ZK_LEVEL_ADDRESS ? ZK_VALUE_TO_LOAD : (uint8_t)s->rr;
    int32_t chosen = 0;
    int form = user_operator_choose(ctx, user_operator_code(s->op), &left, right, &chosen);
    AttrRecord number;
    memset(&number, 0, sizeof number);
    number.kind = number.type_code = ZK_TC_INT;
    // A class that converts to no number may convert to a pointer (p + 1, p == q).
    AttrRecord pointer;
    memset(&pointer, 0, sizeof pointer);
    pointer.kind = ZK_TC_POINTER;
    pointer.type_code = ZK_TC_VOID;
    pointer.pointer_level = 1;
    int32_t lc = form ? 0 : class_conversion_function(ctx, result, &number);
    int32_t rc = form ? 0 : class_conversion_function(ctx, right, &number);
    if (!form && (s->op == ZK_OP_ADD || s->op == ZK_OP_SUB || (s->op >= ZK_OP_LT && s->op <= ZK_OP_NE))) {
        // Pointer arithmetic and pointer compares take a class's conversion to a pointer.
        if (!lc)
            lc = class_conversion_function(ctx, result, &pointer);
        if (!rc)
            rc = class_conversion_function(ctx, right, &pointer);
    }
    bool converted = !form && (lc || !user_operator_operand(ctx, result)) && (rc || !user_operator_operand(ctx, right));
    if (form || converted) {
        code->length = s->level_start;
        for (int i = 0; i < ZK_DEFER_COUNT; i++)
            deferred_take_back(ctx, i, s->deferred_lengths[i]);
        ctx->false_count = false_mark;
        ctx->true_count = true_mark;
        temp_object_release(ctx, temps);
        int lr = form ? user_operator_compile(ctx, code, frame, text, form, chosen, o, result)
                      : converted_operands_compile(ctx, code, frame, text, o, lc, rc, result);
        reference_to_object(result, &lr);
        return lr;
    }
    if (user_operator_operand(ctx, result) != user_operator_operand(ctx, right)) {
        // A class operand and a scalar with no operator function between them.
        bool left_class = user_operator_operand(ctx, result);
        uint8_t op_char = (uint8_t)text[o->left_to];
        ZK_compile_err(left_class ? ZK_MSG_FLOAT_LEFT : ZK_MSG_FLOAT_RIGHT, ctx,
                       (int64_t)(intptr_t)(left_class ? result : right), op_char, op_char, 0, -1);
        code->length = s->right_start;
        return ZK_LEVEL_VALUE;
    }
    return -1;
}

static void compared_class_pointers(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* left,
                                    AttrRecord* right, int32_t right_start);

static const LevelSpec* level_spec(int level);

enum { ZK_NO_LEVEL = 255 };

struct OperatorLevels {
    uint8_t level[256];
};

// The tightest binary level whose operator can start with a byte; ZK_NO_LEVEL for the bytes
// that start none (a multiplicative operator is level 0, | is level 7).
static constexpr OperatorLevels operator_levels_make()
{
    OperatorLevels t = {};
    for (int i = 0; i < 256; i++)
        t.level[i] = ZK_NO_LEVEL;
    t.level['*'] = t.level['/'] = t.level['%'] = 0;
    t.level['+'] = t.level['-'] = 1;
    t.level['<'] = t.level['>'] = 2;
    t.level['='] = t.level['!'] = 4;
    t.level['&'] = 5;
    t.level['^'] = 6;
    t.level['|'] = 7;
    return t;
}
static constexpr OperatorLevels k_operator_level = operator_levels_make();

// The state of binary_level before its first operand, for its operator loops.
struct BinaryStart {
    int32_t false_mark, true_mark, text_start;
    uint32_t errors;
    int temps;
};

static int binary_operators(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                            int32_t* frame, AttrRecord* result, int top, BinaryState* state, const BinaryStart* b);

// The binary levels from the tightest (multiplicative) out to the level top. All of them start
// at the same place with the same state, so one call takes that state once, compiles the
// operand of the tightest level and then runs each level's operator loop in turn, instead of
// one nested call per level for every operand.
static int binary_level(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, int32_t* frame,
                        AttrRecord* result, int top)
{
    int32_t false_mark = ctx->false_count, true_mark = ctx->true_count;
    BinaryState s;
    s.ctx = ctx;
    s.code = code;
    s.level_start = code->length;
    for (int i = 0; i < ZK_DEFER_COUNT; i++)
        s.deferred_lengths[i] = ctx->deferred[i].length;
    s.left = result;
    int32_t text_start = *pos;
    uint32_t errors = ctx->error_count;
    int temps = ctx->settings.c_mode_depth ? -1 : temp_object_mark(ctx);  // only a user operator releases
    s.lr = compile_unary_primary(ctx, code, text, pos, end, frame, result);
    while (s.lr != ZK_LEVEL_ERROR && expr_next(ctx, text, pos, end) &&
           ((text[*pos] == '.' && peek(text, *pos, end, 1) == '*') ||
            (text[*pos] == '-' && peek(text, *pos, end, 1) == '>' && peek(text, *pos, end, 2) == '*')))
        s.lr = member_pointer_select(ctx, code, text, pos, end, frame, s.level_start, result, s.lr);
    int next = expr_next(ctx, text, pos, end);
    if ((next ? k_operator_level.level[next] : ZK_NO_LEVEL) > top)
        return s.lr;  // no operator of these levels follows
    BinaryStart b = { false_mark, true_mark, text_start, errors, temps };
    return binary_operators(ctx, code, text, pos, end, frame, result, top, &s, &b);
}

// The operator loops of binary_level after its first operand.
static __attribute__((noinline)) int binary_operators(CompileContext* ctx, ByteBuffer* code, char* text,
                                                      int32_t* pos, int32_t end, int32_t* frame, AttrRecord* result,
                                                      int top, BinaryState* state, const BinaryStart* b)
{
    BinaryState& s = *state;
    int32_t false_mark = b->false_mark, true_mark = b->true_mark, text_start = b->text_start;
    uint32_t errors = b->errors;
    int temps = b->temps;
    for (int level = 0; level <= top; level++) {
        // The levels whose operators cannot start with the next byte find nothing: skipped.
        int next = expr_next(ctx, text, pos, end);
        int from = next ? k_operator_level.level[next] : ZK_NO_LEVEL;
        if (from > top)
            break;
        if (from > level)
            level = from;
        const LevelSpec* spec = level_spec(level);
        bool first = true;
        for (;;) {
            int length = 0;
            expr_next(ctx, text, pos, end);
            if (*pos >= end)
                break;
            int op = spec->match(text, *pos, end, &length);
            if (op < 0)
                break;
            if (first && spec->message == ZK_AT_RELATIONAL && (s.lr == 0 || result->kind > ZK_KIND_ALIAS))
                break;
            if (first && (spec->message == ZK_AT_BITAND || spec->message == ZK_AT_MULTIPLICATIVE) &&
                result->kind == ZK_KIND_TYPE_NAME)
                break;
            if (first) {
                reference_to_object(result, &s.lr);
                jumplists_to_bool(ctx, code, false_mark, true_mark, frame, result);
                first = false;
            }
            int32_t op_pos = *pos;
            int left_level = s.lr;
            *pos += length;
            s.op = op;
            // A pointer constant (a string literal) is an address value, never folded.
            if (s.lr == ZK_LEVEL_CONSTANT && zk_is_pointer(result))
                s.lr = ZK_LEVEL_VALUE;
            if (s.lr == ZK_LEVEL_CONSTANT)
                code->length = s.level_start;
            else
                load_operand(ctx, code, result, &s.lr);
            int32_t rf = ctx->false_count, rt = ctx->true_count;
            s.right_start = code->length;
            ctx->statement_expression = 0;
            AttrRecord right;
            memset(&right, 0, sizeof right);
            s.right = &right;
            s.rr = spec->next(ctx, code, text, pos, end, frame, &right);
            if (s.lr == ZK_LEVEL_ERROR || s.rr == ZK_LEVEL_ERROR) {
                ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, op, spec->message, -1);
                code->length = s.right_start;
                if (s.lr == ZK_LEVEL_CONSTANT)
                    ir_push_operand(ctx, result, NULL, code);
                ctx->false_count = rf < ctx->false_count ? rf : ctx->false_count;
                ctx->true_count = rt < ctx->true_count ? rt : ctx->true_count;
                continue;
            }
            reference_to_object(&right, &s.rr);
            if (op == ZK_OP_EQ || op == ZK_OP_NE) {
                // pm == 0: a data member pointer's null; a dropped left constant is put back from its descriptor.
                if (!member_pointer_null(ctx, code, result, &right, s.rr))
                    member_pointer_null(ctx, NULL, &right, result, s.lr);
            }
            if ((user_operator_operand(ctx, result) || user_operator_operand(ctx, &right)) &&
                ctx->error_count == errors) {
                // A class operand: the operator function that the operands choose, called on their text.
                UserOperands o = { text_start, op_pos, op_pos + length, *pos, false };
                int user = binary_user_operator(ctx, code, frame, text, &s, &o, left_level, false_mark, true_mark, temps);
                if (user >= 0) {
                    s.lr = user;
                    continue;
                }
            }
            jumplists_to_bool(ctx, code, rf, rt, frame, &right);
            if (s.rr == ZK_LEVEL_CONSTANT && zk_is_pointer(&right))
                s.rr = ZK_LEVEL_VALUE;
            if (s.lr == ZK_LEVEL_CONSTANT && s.rr == ZK_LEVEL_CONSTANT && both_arithmetic(&s)) {
                int r = fold_constants(&s);
                if (r < 0) {
                    code->length = s.level_start;
                    ir_push_operand(ctx, result, NULL, code);
                } else {
                    s.lr = r;
                }
                continue;
            }
            if ((s.lr == ZK_LEVEL_CONSTANT || s.rr == ZK_LEVEL_CONSTANT) && op != ZK_OP_SHL && op != ZK_OP_SHR &&
                op < ZK_OP_LT && apply_identity(&s))
                continue;
            if (s.lr == ZK_LEVEL_CONSTANT) {
                ir_insert_operand(ctx, code, result, s.level_start, &s.right_start);
            }
            load_operand(ctx, code, &right, &s.rr);
            if (op >= ZK_OP_LT && op <= ZK_OP_NE)
                compared_class_pointers(ctx, code, frame, result, &right, s.right_start);
            // A long operand makes an int-sized result long, as in the fold.
            bool long_result = long_int_operand(result) || (op < ZK_OP_SHL && long_int_operand(&right));
            if (op == ZK_OP_ADD || op == ZK_OP_SUB)
                additive_common_type(ctx, code, s.right_start, result, &right, s.lr, s.rr, op);
            else
                check_binary_operands(ctx, code, s.right_start, result, &right, s.lr, s.rr, op);
            s.lr = ZK_LEVEL_VALUE;
            result->value_class = 0;
            if (op < ZK_OP_LT && (result->kind == ZK_TC_INT || result->kind == ZK_TC_UINT) && !result->pointer_level) {
                result->flags &= ~ZK_SF_LONG;
                if (long_result)
                    result->flags |= ZK_SF_LONG;
            }
            if (op >= ZK_OP_LT && op <= ZK_OP_NE && ir_last_tag(code) >= ZK_IR_COMPARE_FIRST &&
                zk_ir_is_compare(ir_last_tag(code))) {
                // An emitted comparison is a bool.
                result->kind = result->type_code = ZK_TC_UCHAR;
                result->type_symbol = ZK_TS_BOOL;
                result->size = 1;
                result->pointer_level = 0;
            }
            if (result->kind <= ZK_TC_LAST_INTEGER && result->type_symbol > 0)
                result->type_symbol = 0;
        }
    }
    return s.lr;
}

// Pointers to a class and to one of its bases compared: the derived one becomes a
// pointer to its base subobject first (the right operand's code starts at right_start).
static void compared_class_pointers(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* left,
                                    AttrRecord* right, int32_t right_start)
{
    bool classes = left->pointer_level == 1 && right->pointer_level == 1 && zk_is_class_kind(left->type_code) &&
                   zk_is_class_kind(right->type_code) && !((left->flags | right->flags) & ZK_SF_FUNCTION) &&
                   left->type_symbol != right->type_symbol;
    if (!classes || right_start < 0 || right_start > code->length)
        return;
    if (is_base_of(ctx, right->type_symbol, left->type_symbol) > 0) {
        class_pointer_to_base(ctx, code, right, left, frame);
        return;
    }
    if (is_base_of(ctx, left->type_symbol, right->type_symbol) <= 0)
        return;
    // The left operand's code runs first: the right one's waits aside while it converts.
    int32_t n = code->length - right_start;
    ByteBuffer tail = { NULL, 0, 0 };
    if (n > 0 && !ir_room(ctx, &tail, n))
        return;
    if (n > 0)
        memcpy(tail.data, code->data + right_start, (size_t)n);
    code->length = right_start;
    class_pointer_to_base(ctx, code, left, right, frame);
    if (n > 0 && ir_room(ctx, code, n + ZK_IR_ROOM)) {
        memcpy(code->data + code->length, tail.data, (size_t)n);
        code->length += n;
    }
    free(tail.data);
}

static int match_bitor(const char* t, int32_t p, int32_t e, int* n)
{
    *n = 1;
    return (t[p] == '|' && peek(t, p, e, 1) != '|' && peek(t, p, e, 1) != '=') ? ZK_OP_OR : -1;
}
static int match_bitxor(const char* t, int32_t p, int32_t e, int* n)
{
    *n = 1;
    return (t[p] == '^' && peek(t, p, e, 1) != '=') ? ZK_OP_XOR : -1;
}
static int match_bitand(const char* t, int32_t p, int32_t e, int* n)
{
    *n = 1;
    return (t[p] == '&' && peek(t, p, e, 1) != '&' && peek(t, p, e, 1) != '=') ? ZK_OP_AND : -1;
}
static int match_equality(const char* t, int32_t p, int32_t e, int* n)
{
    *n = 2;
    if (peek(t, p, e, 1) != '=')
        return -1;
    return t[p] == '=' ? ZK_OP_EQ : t[p] == '!' ? ZK_OP_NE : -1;
}
static int match_relational(const char* t, int32_t p, int32_t e, int* n)
{
    char c = t[p];
    if (c != '<' && c != '>')
        return -1;
    if (peek(t, p, e, 1) == c)
        return -1;
    bool eq = peek(t, p, e, 1) == '=';
    *n = eq ? 2 : 1;
    return c == '<' ? (eq ? ZK_OP_LE : ZK_OP_LT) : (eq ? ZK_OP_GE : ZK_OP_GT);
}
static int match_shift(const char* t, int32_t p, int32_t e, int* n)
{
    char c = t[p];
    *n = 2;
    if ((c != '<' && c != '>') || peek(t, p, e, 1) != c || peek(t, p, e, 2) == '=')
        return -1;
    return c == '<' ? ZK_OP_SHL : ZK_OP_SHR;
}
static int match_additive(const char* t, int32_t p, int32_t e, int* n)
{
    char c = t[p];
    *n = 1;
    if ((c != '+' && c != '-') || peek(t, p, e, 1) == '=' || peek(t, p, e, 1) == c)
        return -1;
    if (c == '-' && peek(t, p, e, 1) == '>')
        return -1;
    return c == '+' ? ZK_OP_ADD : ZK_OP_SUB;
}
static int match_multiplicative(const char* t, int32_t p, int32_t e, int* n)
{
    char c = t[p];
    *n = 1;
    if (peek(t, p, e, 1) == '=')
        return -1;
    return c == '*' ? ZK_OP_MUL : c == '/' ? ZK_OP_DIV : c == '%' ? ZK_OP_MOD : -1;
}

static const LevelSpec k_multiplicative = { match_multiplicative, compile_unary_primary, ZK_AT_MULTIPLICATIVE };
static const LevelSpec k_additive = { match_additive, compile_multiplicative_expr, ZK_AT_ADDITIVE };
static const LevelSpec k_shift = { match_shift, compile_additive_expr, ZK_AT_SHIFT };
static const LevelSpec k_relational = { match_relational, compile_shift_expr, ZK_AT_RELATIONAL };
static const LevelSpec k_equality = { match_equality, compile_relational_expr, ZK_AT_EQUALITY };
static const LevelSpec k_bitand = { match_bitand, compile_equality_expr, ZK_AT_BITAND };
static const LevelSpec k_bitxor = { match_bitxor, compile_bitand_expr, ZK_AT_BITXOR };
static const LevelSpec k_bitor = { match_bitor, compile_bitxor_expr, ZK_AT_BITOR };
static const LevelSpec* const k_levels[] = { &k_multiplicative, &k_additive, &k_shift, &k_relational,
                                             &k_equality, &k_bitand, &k_bitxor, &k_bitor };

static const LevelSpec* level_spec(int level)
{
    return k_levels[level];
}

#define ZK_LEVEL(name, top)                                                                                   \
    int name(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, int32_t* frame, \
             AttrRecord* result)                                                                          \
    {                                                                                                     \
        return binary_level(ctx, code, text, pos, end, frame, result, top);                               \
    }
ZK_LEVEL(compile_multiplicative_expr, 0)
ZK_LEVEL(compile_additive_expr, 1)
ZK_LEVEL(compile_shift_expr, 2)
ZK_LEVEL(compile_relational_expr, 3)
ZK_LEVEL(compile_equality_expr, 4)
ZK_LEVEL(compile_bitand_expr, 5)
ZK_LEVEL(compile_bitxor_expr, 6)
ZK_LEVEL(compile_bitor_expr, 7)
