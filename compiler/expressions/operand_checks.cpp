// Operand checks and the usual arithmetic conversions of int, unsigned,
// char, 64-bit, floating and pointer operands: the common type of a binary
// operator, its conversion code, pointer arithmetic, and the checks of
// assignments and call arguments with their detail numbers.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"

static bool is_array(const AttrRecord* a) { return a->kind == ZK_TC_ARRAY; }
static bool is_function(const AttrRecord* a) { return (a->flags & ZK_SF_FUNCTION) != 0; }
static bool is_floating(int k) { return k == ZK_TC_DOUBLE || k == ZK_TC_FLOAT; }
static bool is_compare(int op) { return op >= ZK_OP_LT && op <= ZK_OP_NE; }
// An item carries its tag in both its first and its last byte, so it can be recognised backwards
// from the offset just past it. With end 16 and len 6, bytes 15 and 10 must both hold the tag. The
// test of end against len comes first, so that nothing in front of the buffer is read.
static bool ends_item(const ByteBuffer* code, int32_t end, int tag, int32_t len)
{
    return end >= len && (uint8_t)code->data[end - 1] == tag && (uint8_t)code->data[end - len] == tag;
}

// Hands message back whether or not it was printed, so callers can report and return in one
// statement; 0 means no error and passes through. The detail is taken from ctx->operand_detail, so
// a caller must set that field before the call.
int report_operand_error(CompileContext* ctx, AttrRecord* first, AttrRecord* second, int op, int message)
{
    if (!message || ctx->report_mode >= ZK_REPORT_NONE)
        return message;
    // The error routine takes integers, so both records travel as their addresses.
    int64_t f = (int64_t)(intptr_t)first, s = (int64_t)(intptr_t)second, d = ctx->operand_detail;
    switch (message) {
    // The conversion message wants the second operand first, the reverse of the default case.
    case ZK_MSG_CONVERSION: ZK_compile_err(message, ctx, s, f, op, d, -1); break;
    case ZK_MSG_POINTER_DIFFERENCE: ZK_compile_err(message, ctx, f, s, op, d, -1); break;
    case ZK_MSG_VOID_POINTER_MINUS: ZK_compile_err(message, ctx, f, d, 0, 0, -1); break;
    case ZK_MSG_NOT_LVALUE: ZK_compile_err(message, ctx, op, first ? first->symbol : 0, d, 0, -1); break;
    // These messages take no arguments, so an operand detail set for them stays in the context but
    // is not passed on.
    case ZK_MSG_POINTER_PLUS_POINTER: case ZK_MSG_POINTER_PLUS_FLOAT: case ZK_MSG_INT_MINUS_POINTER:
        ZK_compile_err(message, ctx, 0, 0, 0, 0, -1);
        break;
    case ZK_MSG_FLOAT_LEFT: case ZK_MSG_FLOAT_RIGHT: ZK_compile_err(message, ctx, f, op, 0, d, -1); break;
    case ZK_MSG_CLASS_POINTER_PLUS: ZK_compile_err(message, ctx, s, op, 0, d, -1); break;
    default: ZK_compile_err(message, ctx, f, s, op, d, -1); break;
    }
    return message;
}

// Rejects operands that no binary operator here can take, before types are combined. It passes its
// own detail constants and leaves ctx->operand_detail alone. A result of 0 only means that none of
// these cases applies; the callers still check pointers, classes and nullptr.
int error_binary_operand_types(CompileContext* ctx, AttrRecord* left, AttrRecord* right, int op)
{
    // An operand that names a type has no value at all, so it is refused before its other fields
    // are looked at. When both are type names, the left one is reported.
    if (left->kind == ZK_KIND_TYPE_NAME || right->kind == ZK_KIND_TYPE_NAME) {
        AttrRecord* t = left->kind == ZK_KIND_TYPE_NAME ? left : right;
        ZK_compile_err(ZK_MSG_TYPE_OPERAND, ctx, t->symbol, op, 0, 0, -1);
        return ZK_MSG_TYPE_OPERAND;
    }
    AttrRecord* both[2] = { left, right };
    for (AttrRecord* a : both) {
        // For a function the kind describes its result, so a function returning void is not a void
        // operand. The colon operator is exempt, as both of its arms may be void.
        if (a->kind == ZK_TC_VOID && !a->pointer_level && a->type_code != ZK_TC_FUNCTION && !is_function(a) &&
            op != ZK_OP_COLON) {
            ZK_compile_err(ZK_MSG_CONVERSION, ctx, (int64_t)(intptr_t)right, (int64_t)(intptr_t)left, op,
                           ZK_DETAIL_VOID_OPERAND, -1);
            return ZK_MSG_CONVERSION;
        }
    }
    // This relies on the operator codes from ZK_OP_MOD to ZK_OP_SHR forming one run of
    // integer-only operators. The pointer level is tested because a pointer to double may carry a
    // floating kind without being a floating value.
    if (op >= ZK_OP_MOD && op <= ZK_OP_SHR) {
        if (is_floating(left->kind) && !left->pointer_level) {
            ZK_compile_err(ZK_MSG_FLOAT_LEFT, ctx, (int64_t)(intptr_t)left, op, 0, ZK_DETAIL_FLOAT_BITS, -1);
            return ZK_MSG_FLOAT_LEFT;
        }
        if (is_floating(right->kind) && !right->pointer_level) {
            ZK_compile_err(ZK_MSG_FLOAT_RIGHT, ctx, (int64_t)(intptr_t)right, op, 0, ZK_DETAIL_FLOAT_BITS, -1);
            return ZK_MSG_FLOAT_RIGHT;
        }
    }
    return 0;
}

// A function used as an operand stands for its address, while its kind tells the result type. It
// therefore counts as an unsigned integer as wide as a pointer.
static int effective_code(CompileContext* ctx, const AttrRecord* a)
{
    if (a->type_code == ZK_TC_FUNCTION || is_function(a))
        return ctx->target.uintptr_code;
    return a->kind;
}

// The tests run from the strongest type to the weakest and the first match wins, so their order is
// the conversion rule. A 64-bit int with an unsigned gives ZK_TC_INT64, a float with an unsigned
// 64-bit gives ZK_TC_FLOAT, and a char with a short falls through to ZK_TC_INT.
static int common_type(CompileContext* ctx, AttrRecord* left, AttrRecord* right)
{
    int l = effective_code(ctx, left), r = effective_code(ctx, right);
    if (left->pointer_level || l == ZK_TC_ARRAY)
        return ZK_TC_POINTER;
    if (right->pointer_level || r == ZK_TC_ARRAY) {
        // The left record later becomes the result of the operator, so the symbol of nullptr's
        // type is removed when the other side is a pointer. This is the one place where the
        // function changes an operand.
        if (zk_is_null_type(left))
            left->type_symbol = 0;
        return ZK_TC_POINTER;
    }
    if (l == ZK_TC_DOUBLE || r == ZK_TC_DOUBLE) return ZK_TC_DOUBLE;
    if (l == ZK_TC_FLOAT || r == ZK_TC_FLOAT) return ZK_TC_FLOAT;
    if (l == ZK_TC_UINT64 || r == ZK_TC_UINT64) return ZK_TC_UINT64;
    if (l == ZK_TC_INT64 || r == ZK_TC_INT64) return ZK_TC_INT64;
    if (l == ZK_TC_UINT || r == ZK_TC_UINT) return ZK_TC_UINT;
    // Only the left side is tested for a class. A class on the right of an int yields ZK_TC_INT
    // here, and the callers have to refuse it by their own class checks.
    if (zk_is_class_kind(l)) return l;
    if (l == ZK_TC_VOID) return ZK_TC_VOID;
    return ZK_TC_INT;
}

// Finds nullptr combined with a number other than a constant zero. It only stores the detail and
// returns true; the caller sends the message. Pointers and arrays on either side leave early, as
// nullptr may meet them.
static bool null_detail(CompileContext* ctx, AttrRecord* left, AttrRecord* right)
{
    if (zk_is_pointer(left) || zk_is_pointer(right) || is_array(left) || is_array(right))
        return false;
    if (zk_is_null_type(left) && zk_is_null_type(right))
        return false;  // two values of nullptr's type
    if ((zk_is_null_type(left) && !zk_is_zero(right)) || (zk_is_null_type(right) && !zk_is_zero(left))) {
        ctx->operand_detail = ZK_DETAIL_NULL_TYPE;
        return true;
    }
    return false;
}

// Narrows a trailing item 4 ending at end in place to the kind's width.
static void narrow_immediate(ByteBuffer* code, int32_t end, int kind)
{
    // The item is six bytes long: tag, four bytes of value, tag. For an item that ends at offset 6
    // the value starts at offset 1, which is end - 5.
    char* p = code->data + end - 5;
    uint32_t v = (uint32_t)zk_ir_read32(p);
    // The value is cut to the operand's width and extended again by its sign. For 0x1FF a
    // ZK_TC_CHAR gives 0xFFFFFFFF (-1) and a ZK_TC_UCHAR gives 255. Wider kinds keep their value.
    switch (kind) {
    case ZK_TC_CHAR: v = (uint32_t)(int32_t)(int8_t)v; break;
    case ZK_TC_UCHAR: v = (uint8_t)v; break;
    case ZK_TC_SHORT: v = (uint32_t)(int32_t)(int16_t)v; break;
    case ZK_TC_USHORT: v = (uint16_t)v; break;
    default: break;
    }
    zk_ir_write32(p, (int32_t)v);
}

// Converts the operand that ends at the buffer's end to kind `to`, folding a trailing constant.
static void convert_right(CompileContext* ctx, ByteBuffer* code, AttrRecord* right, int to)
{
    AttrRecord dest;
    memset(&dest, 0, sizeof dest);
    dest.kind = dest.type_code = (uint8_t)to;
    // The conversion works on a copy with the pointer level removed and a pointer kind replaced by
    // the unsigned integer of pointer width, so the source is taken as a plain number and the
    // caller's record keeps its type.
    AttrRecord value = *right;
    value.pointer_level = 0;
    if (value.kind == ZK_TC_POINTER)
        value.kind = (uint8_t)ctx->target.uintptr_code;
    ir_store_convert(ctx, code, &dest, &value, NULL, ZK_OP_ASSIGN);
}

// Brings both operands to the common type inside code that is already written. The right operand
// ends at the buffer's end, so its conversion is appended; the left one ends at left_end, so its
// conversion is inserted there and pushes the right operand's code back. A pointer as the common
// type passes the first test but matches no branch, so callers treat pointers themselves.
void emit_numeric_conversion(CompileContext* ctx, ByteBuffer* code, int32_t left_end, int32_t* moved,
                             AttrRecord* left, AttrRecord* right, int left_result, int right_result, int common)
{
    (void)left_result;
    (void)right_result;
    if (!code || is_function(left) || is_function(right) || common < ZK_TC_INT || common > ZK_TC_POINTER)
        return;
    if (!ir_room(ctx, code, ZK_IR_ROOM))
        return;
    int lk = left->pointer_level ? ZK_TC_POINTER : left->kind;
    int rk = right->pointer_level ? ZK_TC_POINTER : right->kind;
    (void)moved;
    if (common == ZK_TC_INT || common == ZK_TC_UINT) {
        if (lk <= ZK_TC_USHORT || lk == ZK_TC_INT64 || lk == ZK_TC_UINT64) {
            // A left operand that ends in a static item or a 64-bit constant item is left as it
            // stands. The branch is empty so that neither of the next two applies.
            if (ends_item(code, left_end, ZK_IR_STATIC, 6) || ends_item(code, left_end, ZK_IR_INT64, 10)) {
            } else if (ends_item(code, left_end, ZK_IR_INT32, 6)) {
                // A constant is narrowed inside its own item. The length stays the same, so the
                // right operand's code need not move.
                narrow_immediate(code, left_end, lk);
            } else {
                ir_insert_bytes(ctx, code, lk, ZK_TC_INT, NULL, left_end);
            }
        }
        // A right operand that ends in a 32-bit constant item already has int width and gets no
        // conversion item.
        if (!(code->length >= 6 && ir_last_tag(code) == ZK_IR_INT32) &&
            (rk <= ZK_TC_USHORT || rk == ZK_TC_INT64 || rk == ZK_TC_UINT64))
            ir_convert(ctx, code, rk, ZK_TC_INT);
    } else if (common == ZK_TC_INT64 || common == ZK_TC_UINT64) {
        // ZK_TC_INT64 serves for the unsigned result too, because the source kind decides how the
        // upper half is filled. An int of -1 becomes 64 one bits in either case.
        if (lk != ZK_TC_INT64 && lk != ZK_TC_UINT64 && lk != ZK_TC_POINTER)
            ir_insert_bytes(ctx, code, lk == ZK_TC_UINT ? ZK_TC_UINT : lk, ZK_TC_INT64, NULL, left_end);
        if (rk != ZK_TC_INT64 && rk != ZK_TC_UINT64 && rk != ZK_TC_POINTER)
            convert_right(ctx, code, right, ZK_TC_INT64);
    } else if (common == ZK_TC_DOUBLE || common == ZK_TC_FLOAT) {
        if (lk != common && !zk_is_class_kind(lk))
            ir_insert_bytes(ctx, code, lk, common, NULL, left_end);
        if (rk != common)
            convert_right(ctx, code, right, common);
    }
}

// The type code is replaced only by arithmetic kinds. For a pointer result it keeps describing
// what the pointer points to, which later checks compare.
static void set_result_type(AttrRecord* left, int common)
{
    left->kind = (uint8_t)common;
    if (common <= ZK_TC_FLOAT)
        left->type_code = (uint8_t)common;
}

// The number of bytes between neighbouring elements, as a pointer difference needs it. A pointer
// to a pointer steps by the target's pointer size, a void pointer by 1. A function gives 0, and an
// unknown size counts as 1.
static int32_t element_size_of(CompileContext* ctx, const AttrRecord* p)
{
    if (p->kind == ZK_TC_ARRAY)
        return array_operand_element_size(ctx, p);
    if (p->pointer_level > 1)
        return ctx->target.pointer_size;
    if (p->type_code == ZK_TC_FUNCTION)
        return 0;
    if (p->type_code == ZK_TC_VOID)
        return 1;
    return p->size > 0 ? p->size : 1;
}

// True when a is a pointer to a row (int (*)[3], an array parameter int x[][3]) and b
// is an array of such rows decayed to a pointer to its first row (g[1] of int g[4][3][3]).
static bool row_pointers(const AttrRecord* a, const AttrRecord* b)
{
    // The test is one-sided: a must be the pointer to a row and b the decayed array with one
    // dimension more. Callers therefore try both orders of their operands.
    return a->type_code == ZK_TC_ARRAY && a->pointer_level == 1 && b->pointer_level == 1 &&
           b->dimension_count == a->dimension_count + 1 && a->size == b->size;
}

// Checks and completes + and -. The left operand's code ends at left_end and the right one's
// follows it; with a null code the pointer cases only check types. On success the left record is
// turned into the result's type. The function returns 0 or the number of the message that was
// reported.
int additive_common_type(CompileContext* ctx, ByteBuffer* code, int32_t left_end, AttrRecord* left,
                         AttrRecord* right, int left_result, int right_result, int op)
{
    ctx->operand_detail = 0;
    int common = common_type(ctx, left, right);
    // The nullptr test runs here, but its result is used only after the general operand check, so
    // a type name or a void operand gets its own message first.
    bool null_bad = null_detail(ctx, left, right);
    if (int m = error_binary_operand_types(ctx, left, right, op))
        return m;
    if (null_bad)
        return report_operand_error(ctx, left, right, op, ZK_MSG_CONVERSION);
    // Arrays count as pointers in all that follows, although their pointer level has not been
    // raised yet.
    bool lp = zk_is_pointer(left) || is_array(left), rp = zk_is_pointer(right) || is_array(right);
    if (!lp && !rp && (zk_is_class_kind(left->kind) || zk_is_class_kind(right->kind))) {
        ctx->operand_detail = ZK_DETAIL_CLASS_ADD;
        return report_operand_error(ctx, left, right, op, ZK_MSG_CONVERSION);
    }
    // Numeric conversion is for two plain numbers only. An integer beside a pointer is scaled by
    // the element size instead.
    if (!lp && !rp)
        emit_numeric_conversion(ctx, code, left_end, NULL, left, right, left_result, right_result, common);
    if (op == ZK_OP_ADD) {
        if (lp) {
            int m = 0;
            if (rp) {
                ctx->operand_detail = ZK_DETAIL_POINTER_PLUS_POINTER;
                m = ZK_MSG_POINTER_PLUS_POINTER;
            } else if (is_floating(right->kind)) {
                ctx->operand_detail = ZK_DETAIL_POINTER_PLUS_FLOAT;
                m = ZK_MSG_POINTER_PLUS_FLOAT;
            } else if (zk_is_class_kind(right->kind)) {
                ctx->operand_detail = ZK_DETAIL_POINTER_PLUS_CLASS;
                m = ZK_MSG_CLASS_POINTER_PLUS;
            } else if (code) {
                // The integer is the last operand in the buffer, so its scaling can simply be
                // appended before the add item.
                ir_scale_index(ctx, code, left, right);
            }
            if (m)
                report_operand_error(ctx, left, right, op, m);
            if (code)
                ir_byte(ctx, code, ctx->target.ir_add_pointer);
            return m;
        }
        // An integer in front of a pointer needs scaling too, but its code lies before the
        // pointer's code, and scaling can only be written at the buffer's end.
        if (rp && left->kind <= ZK_TC_LAST_INTEGER) {
            if (code) {
                // Scale the left integer in its own place, in front of the pointer's code.
                ByteBuffer tail = { NULL, 0, 0 };
                // The pointer's code is set aside, the scaling is written behind the integer, and
                // the pointer's code is put back. With left_end 6 and length 20, 14 bytes are
                // saved and the buffer is cut to 6; if scaling then brings it to 12, the 14 bytes
                // return behind that and the length is 26.
                int32_t n = code->length - left_end;
                if (n > 0) {
                    if (!ir_room(ctx, &tail, n))
                        return 0;
                    memcpy(tail.data, code->data + left_end, (size_t)n);
                    tail.length = n;
                    code->length = left_end;
                }
                AttrRecord idx = *left;
                ir_scale_index(ctx, code, right, &idx);
                if (n > 0 && ir_room(ctx, code, n)) {
                    memcpy(code->data + code->length, tail.data, (size_t)n);
                    code->length += n;
                }
                // When the right operand had no code, tail.data is still null, and free accepts
                // that.
                free(tail.data);
                ir_byte(ctx, code, ctx->target.ir_add_pointer);
            }
            *left = *right;
            return 0;
        }
    } else {
        if (lp && rp) {
            int m = 0;
            // Arrays decay to pointers to their first elements.
            int32_t es = element_size_of(ctx, left);
            AttrRecord stepped = *left;
            // Raising the level lets an array meet a pointer on equal terms: an int array of level
            // 0 becomes an int pointer of level 1.
            if (is_array(left)) {
                left->pointer_level++;
                left->kind = ZK_TC_POINTER;
            }
            if (is_array(right)) {
                right->pointer_level++;
                right->kind = ZK_TC_POINTER;
            }
            // Both operands need the same pointer level and the same pointee code. A void pointee
            // on the right is accepted, and so is a pointer to a row against an array of such
            // rows, in either order.
            if (left->pointer_level != right->pointer_level ||
                (left->type_code != right->type_code && right->type_code != ZK_TC_VOID &&
                 !row_pointers(left, right) && !row_pointers(right, left))) {
                ctx->operand_detail = ZK_DETAIL_UNLIKE_POINTERS;
                m = report_operand_error(ctx, left, right, op, ZK_MSG_POINTER_DIFFERENCE);
            } else if (code) {
                // The subtraction gives bytes, which are then turned into a count of elements: 24
                // bytes between elements of 8 make 3. A step known only at run time comes first;
                // otherwise es is used, and an es of 0 or 1 needs no further item.
                ir_byte(ctx, code, ctx->target.ir_sub_pointer);
                if (runtime_step_size(ctx, code, &stepped))
                    ir_byte(ctx, code, ctx->target.ir_div_pointer);
                else if (es > 1)
                    ir_push_imm_op(ctx, code, es);
            }
            // The result is a signed integer of pointer width. Every pointer field is cleared, as
            // a remaining level, symbol or qualifier would make later checks take the difference
            // for a pointer. This also happens after a message.
            left->symbol = left->type_symbol = left->owner = 0;
            left->pointer_level = left->qualifiers = 0;
            left->flags = 0;
            left->value_class = 0;
            left->kind = left->type_code = (uint8_t)ctx->target.intptr_code;
            left->size = ctx->target.pointer_size;
            return m;
        }
        // A void pointer has no element to step by when an integer is subtracted. Two void
        // pointers were already handled above, with a step of 1.
        if (zk_is_void_pointer(left) && !rp) {
            ctx->operand_detail = ZK_DETAIL_VOID_MINUS;
            return report_operand_error(ctx, left, right, op, ZK_MSG_VOID_POINTER_MINUS);
        }
        // A pointer minus an integer keeps the left record unchanged, because the result has the
        // pointer's own type.
        if (lp) {
            if (code) {
                ir_scale_index(ctx, code, left, right);
                ir_byte(ctx, code, ctx->target.ir_sub_pointer);
            }
            return 0;
        }
        if (rp) {
            ctx->operand_detail = ZK_DETAIL_INT_MINUS_POINTER;
            return report_operand_error(ctx, left, right, op, ZK_MSG_INT_MINUS_POINTER);
        }
    }
    set_result_type(left, common);
    ir_arith_op(ctx, code, left, right, op);
    return 0;
}

// True when t points to an array and s is the address of such an array (&m[1] against int (*)[3]):
// s has the type of the array's first element, the array's size and some of its dimensions.
static bool array_address(CompileContext* ctx, const AttrRecord* t, const AttrRecord* s)
{
    if (t->type_code != ZK_TC_ARRAY || t->pointer_level != 1 || !zk_sym_valid(ctx, t->type_link) ||
        s->pointer_level != 1 || !s->dimension_count || is_array(s))
        return false;
    const SymbolRecord* a = zk_sym(ctx, t->type_link);
    // The size comparison tells arrays of different length apart, which the element's type alone
    // would not. For class elements the type symbol must agree as well, since different classes
    // can share a type code.
    return !a->pointer_level && s->type_code == a->type_code && s->size == a->size &&
           (!zk_is_class_kind(a->type_code) || s->type_symbol == a->type);
}

// Detail of two operands of a non-additive binary operator.
static int binary_detail(CompileContext* ctx, AttrRecord* left, AttrRecord* right, int op)
{
    (void)ctx;
    bool la = is_array(left), ra = is_array(right);
    if (is_function(left) && is_function(right))
        return 0;
    // A function pointer meets a function or another function pointer (or a null pointer).
    bool lf = left->type_code == ZK_TC_FUNCTION || is_function(left);
    bool rf = right->type_code == ZK_TC_FUNCTION || is_function(right);
    if (lf && rf)
        return 0;
    // Only one side is a function or a function pointer. The other must then be a constant zero,
    // nullptr or a void pointer; the two numbers tell which side held the function.
    if (lf || rf) {
        const AttrRecord* other = lf ? right : left;
        if (zk_is_zero(other) || zk_is_null_type(other) || zk_is_void_pointer(other))
            return 0;
        return lf ? 2918 : 2917;
    }
    if (left->pointer_level != right->pointer_level || la || ra) {
        if (zk_is_null_type(left) || zk_is_null_type(right) || zk_is_zero(right) || zk_is_zero(left))
            return 0;
        bool void_side = zk_is_void_pointer(left) || zk_is_void_pointer(right);
        if (left->pointer_level != right->pointer_level && !void_side)
            return ZK_DETAIL_LEVELS_DIFFER;
        // Any object pointer meets a void pointer (int ** against void *).
        if (void_side && !la && !ra)
            return 0;
        if (left->type_code != right->type_code)
            return ZK_DETAIL_CODES_DIFFER;
        return 0;
    }
    if (!left->pointer_level) {
        // Class values pass only for == and != between operands with the same type symbol. Any
        // other built-in operator has no meaning for them.
        if ((zk_is_class_kind(left->kind) || zk_is_class_kind(right->kind)) &&
            !((op == ZK_OP_EQ || op == ZK_OP_NE) && left->type_symbol == right->type_symbol))
            return ZK_DETAIL_CLASS_OPERAND;
        return 0;
    }
    if (left->type_code == ZK_TC_VOID || right->type_code == ZK_TC_VOID)
        return 0;
    if (left->type_code != right->type_code && !row_pointers(left, right) && !row_pointers(right, left) &&
        !array_address(ctx, left, right) && !array_address(ctx, right, left))
        return ZK_DETAIL_POINTEE_DIFFER;
    return 0;
}

// Checks and completes the binary operators other than + and -. The left record becomes the
// result's type, and for an accepted comparison that is int. The detail is gathered before the
// operator is written but reported afterwards, so code is written and the left type set even when
// a message follows.
int check_binary_operands(CompileContext* ctx, ByteBuffer* code, int32_t left_end, AttrRecord* left,
                          AttrRecord* right, int left_result, int right_result, int op)
{
    ctx->operand_detail = 0;
    if (int m = error_binary_operand_types(ctx, left, right, op))
        return m;
    int common;
    if (op == ZK_OP_SHL || op == ZK_OP_SHR) {
        int l = effective_code(ctx, left);
        // A shift takes its type from the left operand alone, unlike the other operators. A char
        // shifted by a 64-bit count is an int; an unsigned or a 64-bit left operand keeps its
        // type.
        common = (l == ZK_TC_UINT || l == ZK_TC_INT64 || l == ZK_TC_UINT64) ? l : ZK_TC_INT;
        if (code && !zk_is_pointer(left) && !zk_is_pointer(right)) {
            bool wide = left->kind == ZK_TC_INT64 || left->kind == ZK_TC_UINT64;
            // The count is converted through a copy, so the right record keeps its own type for
            // ir_arith_op and for messages.
            AttrRecord r = *right;
            // Shifts of up to 32 bits want an int count, so narrow and 64-bit counts are
            // converted. A 64-bit shift on a target with 8-byte pointers widens a constant count
            // instead.
            if (!wide && (r.kind <= ZK_TC_USHORT || r.kind == ZK_TC_INT64 || r.kind == ZK_TC_UINT64))
                ir_to_int(ctx, code, &r);
            else if (wide && r.kind <= ZK_TC_UINT && ctx->target.pointer_size == 8)
                ir_widen_constant(ctx, code, &r);
            if (left->kind <= ZK_TC_USHORT && !ends_item(code, left_end, ZK_IR_INT64, 10))
                ir_insert_bytes(ctx, code, left->kind, ZK_TC_INT, NULL, left_end);
        }
    } else {
        common = common_type(ctx, left, right);
        if (null_detail(ctx, left, right))
            return report_operand_error(ctx, left, right, op, ZK_MSG_CONVERSION);
        ctx->operand_detail = binary_detail(ctx, left, right, op);
        emit_numeric_conversion(ctx, code, left_end, NULL, left, right, left_result, right_result, common);
        // A constant compared with a pointer is written pointer-wide.
        if (code && common == ZK_TC_POINTER && zk_is_pointer(left) && !zk_is_pointer(right))
            ir_fit_const_to_pointer(ctx, code);
        else if (code && common == ZK_TC_POINTER && !zk_is_pointer(left) && zk_is_pointer(right) &&
                 ctx->target.pointer_size == 8 && left->kind <= ZK_TC_UINT &&
                 ends_item(code, left_end, ZK_IR_INT32, ZK_IR_LEN_WORD))
            ir_insert_bytes(ctx, code, left->kind, ZK_TC_INT64, NULL, left_end);
    }
    // This is read before set_result_type overwrites the left kind, on which the answer may
    // depend.
    bool any_pointer = zk_is_pointer(left) || zk_is_pointer(right);
    set_result_type(left, common);
    ir_arith_op(ctx, code, left, right, op);
    // A valid comparison yields int whatever its operands were, so the pointer level, qualifiers
    // and flags are removed too. Valid comparisons of pointers leave here and do not reach the
    // pointer messages below.
    if (is_compare(op) && !ctx->operand_detail) {
        left->kind = left->type_code = ZK_TC_INT;
        left->pointer_level = left->qualifiers = 0;
        left->flags = 0;
        left->value_class = 0;
        return 0;
    }
    if (any_pointer) {
        // Two pointers that do not compare: the message names both pointer types.
        if (is_compare(op) && ctx->operand_detail)
            return report_operand_error(ctx, left, right, op, ZK_MSG_CONVERSION);
        // A pointer under any operator that is not a comparison is an error even when both
        // operands suit each other, so a general detail is supplied here.
        if (!ctx->operand_detail)
            ctx->operand_detail = ZK_DETAIL_POINTER_OPERAND;
        return report_operand_error(ctx, left, right, op, ZK_MSG_FLOAT_LEFT);
    }
    if (ctx->operand_detail)
        return report_operand_error(ctx, left, right, op, ZK_MSG_CONVERSION);
    return 0;
}

// Prepares the value of a compound assignment: for += and -= on a pointer the value is scaled by
// the element size, and the store itself is left to the caller. Nothing is returned, so errors
// show only as messages.
void check_pointer_compound_assign(CompileContext* ctx, ByteBuffer* code, AttrRecord* target, AttrRecord* value,
                                   int target_result, int op)
{
    (void)target_result;  // a target that is no lvalue has its own message at the store
    ctx->operand_detail = 0;
    bool t_pointer = target->pointer_level > 0;
    // A pointer or an array on the right is refused for every operator and target, so neither p +=
    // q nor n += p passes.
    if (zk_is_pointer(value) || is_array(value)) {
        ctx->operand_detail = ZK_DETAIL_COMPOUND_POINTER_VALUE;
        report_operand_error(ctx, target, value, op, ZK_MSG_CONVERSION);
        return;
    }
    if (t_pointer && (op == ZK_OP_ADD || op == ZK_OP_SUB)) {
        if (is_floating(value->kind)) {
            report_operand_error(ctx, target, value, op, ZK_MSG_POINTER_PLUS_FLOAT);
        } else if (zk_is_class_kind(value->kind)) {
            ctx->operand_detail = ZK_DETAIL_FLOAT_BITS;
            report_operand_error(ctx, value, target, op, ZK_MSG_CLASS_POINTER_PLUS);
        } else if (zk_is_void_pointer(target)) {
            ctx->operand_detail = ZK_DETAIL_COMPOUND_VOID;
            report_operand_error(ctx, target, value, op, ZK_MSG_VOID_POINTER_MINUS);
        } else if (code && ir_room(ctx, code, ZK_IR_ROOM)) {
            ir_scale_index(ctx, code, target, value);
        }
    } else if (t_pointer) {
        // A pointer target allows only += and -=; forms such as p *= 2 end here.
        ctx->operand_detail = ZK_DETAIL_COMPOUND_POINTER_OP;
        report_operand_error(ctx, target, value, op, ZK_MSG_CONVERSION);
        return;
    }
    // The general check still runs after the cases that did not return. For number targets it is
    // the only one besides the pointer test, and finds a void value, a type name or a floating
    // operand of a bit operator.
    error_binary_operand_types(ctx, target, value, op);
}

// The parameter records of a function or function type, in order.
static int function_params(CompileContext* ctx, int32_t f, int32_t* params, int max)
{
    SymbolRecord* r = zk_sym(ctx, f);
    // Parameters follow the function's head as records of varying length, each its own children
    // plus a fixed overhead. The walk goes from record to record until stop.
    int32_t p = f + ZK_SYMBOL_HEAD, stop = p + r->children_length;
    int n = 0;
    while (p + ZK_SYMBOL_OVERHEAD <= stop && n < max) {
        SymbolRecord* c = zk_sym(ctx, p);
        int32_t len = c->children_length + ZK_SYMBOL_OVERHEAD;
        // A negative length or a record that runs past stop ends the walk. Otherwise p could move
        // backwards or beyond the function's own records.
        if (c->children_length < 0 || p + len > stop)
            break;
        // Hidden parameters and records that are no declarations up to ZK_KIND_ALIAS are skipped,
        // so the count covers only what was written in the list. It also stops at max, so longer
        // lists are compared by their first max entries.
        if (!(c->flags & ZK_SF_HIDDEN_PARAM) && c->kind <= ZK_KIND_ALIAS)
            params[n++] = p;
        p += len;
    }
    return n;
}

// True when two records describe different types for a function's result or parameter:
// type code, pointer level (an array parameter is a pointer), the consts below the top
// level, and the structure for structure types (a structure declared ahead of its
// definition is the same structure).
static bool function_part_differs(CompileContext* ctx, const SymbolRecord* a, const SymbolRecord* b)
{
    int la = a->pointer_level + (a->kind == ZK_TC_ARRAY ? 1 : 0);
    int lb = b->pointer_level + (b->kind == ZK_TC_ARRAY ? 1 : 0);
    if (a->type_code != b->type_code || la != lb)
        return true;
    if (zk_is_class_kind(a->type_code) && a->type != b->type && !same_class(ctx, a->type, b->type))
        return true;
    // The consts matter only below a pointer. A plain value has no such level, and the upper bound
    // keeps the shift below within the levels that qualifiers can hold.
    if (la <= 0 || la >= ZK_QUAL_LEVEL_MAX || a->type_code == ZK_TC_FUNCTION)
        return false;
    // The mask leaves out the top level, which belongs to the copy that is passed. With one
    // pointer level it is 1, so const int * differs from int * while int *const does not; with two
    // levels it is 3.
    unsigned below = (1u << la) - 1;
    return (qualifier_levels(a->qualifiers) & below) != (qualifier_levels(b->qualifiers) & below);
}

// True when a function (or function type) f does not have the function type g: another
// result, parameter count, parameter type or variadic form. A list without parameters
// (an old-style declaration) matches any.
static bool function_types_differ(CompileContext* ctx, int32_t f, int32_t g)
{
    // A symbol that is not valid gives nothing to compare, so it counts as no difference and
    // causes no message.
    if (f == g || !zk_sym_valid(ctx, f) || !zk_sym_valid(ctx, g))
        return false;
    const SymbolRecord* a = zk_sym(ctx, f);
    const SymbolRecord* b = zk_sym(ctx, g);
    // The function's own record describes its result, so the same comparison serves for results
    // and parameters.
    if (function_part_differs(ctx, a, b))
        return true;
    int32_t pa[ZK_FUNCTION_TYPE_PARAMS], pb[ZK_FUNCTION_TYPE_PARAMS];
    int na = function_params(ctx, f, pa, ZK_FUNCTION_TYPE_PARAMS);
    int nb = function_params(ctx, g, pb, ZK_FUNCTION_TYPE_PARAMS);
    // This comes before the variadic test, so a list without parameters also matches a variadic
    // function.
    if (!na || !nb)
        return false;
    if (na != nb || (a->flags & ZK_SF_VARIADIC) != (b->flags & ZK_SF_VARIADIC))
        return true;
    for (int i = 0; i < na; i++)
        if (function_part_differs(ctx, zk_sym(ctx, pa[i]), zk_sym(ctx, pb[i])))
            return true;
    return false;
}

// Stricter than function_types_differ, where an empty list matches any other. The counts must
// agree as well, so a function without parameters matches only another without parameters.
bool member_function_type_is(CompileContext* ctx, int32_t f, int32_t g)
{
    int32_t pa[ZK_FUNCTION_TYPE_PARAMS], pb[ZK_FUNCTION_TYPE_PARAMS];
    return !function_types_differ(ctx, f, g) && function_params(ctx, f, pa, ZK_FUNCTION_TYPE_PARAMS) ==
                                                    function_params(ctx, g, pb, ZK_FUNCTION_TYPE_PARAMS);
}

// Writes *detail only on a mismatch, so the caller must set it to 0 first. Targets other than a
// plain pointer to function are ignored.
void check_function_pointer_conversion(CompileContext* ctx, AttrRecord* target, AttrRecord* value, int* detail,
                                       int assignment)
{
    (void)assignment;
    if (target->type_code != ZK_TC_FUNCTION || target->pointer_level != 1 || (target->flags & ZK_SF_MEMBER_POINTER))
        return;
    // The function type comes from the symbol when a function is named and from the type link when
    // the value is a function pointer. Anything else, such as a constant zero, gives 0 and is left
    // to the other checks.
    int32_t source = is_function(value) ? value->symbol
                   : value->type_code == ZK_TC_FUNCTION && value->pointer_level == 1 ? value->type_link : 0;
    if (source && function_types_differ(ctx, source, target->type_link))
        *detail = ZK_DETAIL_FUNCTION_TYPES;
}

// Detail 1905 is a warning in C mode (the value is still stored) and an error otherwise.
static int function_pointer_mismatch(CompileContext* ctx, AttrRecord* target, AttrRecord* value, int op)
{
    int d = 0;
    check_function_pointer_conversion(ctx, target, value, &d, 1);
    if (!d)
        return 0;
    ctx->operand_detail = d;
    bool c_mode = ctx->settings.c_mode_depth > 0;
    // The flag must be set before the report, as it makes that message a warning. Returning 0
    // afterwards lets the assignment go on.
    if (c_mode && ctx->report_mode < ZK_REPORT_NONE)
        ctx->settings.warning_flag = 1;
    report_operand_error(ctx, target, value, op, ZK_MSG_CONVERSION);
    return c_mode ? 0 : d;
}

// True when t points to an array whose elements s points to: the address of an array
// (&v, &m[1]) has the array's first element's type here, and the same address.
static bool array_pointer_from_element(CompileContext* ctx, const AttrRecord* t, const AttrRecord* s)
{
    if (t->type_code != ZK_TC_ARRAY || t->pointer_level != 1 || is_array(s) || s->pointer_level < 1 ||
        !zk_sym_valid(ctx, t->type_link))
        return false;
    const SymbolRecord* a = zk_sym(ctx, t->type_link);
    // For int v[3] the element has level 0 and &v has level 1, which fits a target int (*)[3]; for
    // int *v[3] the levels are 1 and 2. Unlike array_address this does not compare sizes.
    return s->pointer_level == a->pointer_level + 1 && s->type_code == a->type_code &&
           (!zk_is_class_kind(a->type_code) || s->type_symbol == a->type);
}

// A pointer to a class given for a pointer to one of its bases: struct and
// class keys differ in their type codes, a derived class and its base may not.
static bool pointer_to_base_class(CompileContext* ctx, const AttrRecord* target, const AttrRecord* value)
{
    bool classes = target->type_code >= ZK_TC_STRUCT && target->type_code <= ZK_TC_CLASS &&
                   value->type_code >= ZK_TC_STRUCT && value->type_code <= ZK_TC_CLASS;
    return classes && target->pointer_level == 1 && value->pointer_level == 1 && !is_array(value) &&
           is_base_of(ctx, value->type_symbol, target->type_symbol) > 0;
}

// In C++ a pointer to one class is no pointer to an unrelated class of the same
// key: only a derived class converts to its base (an array of them as well).
static bool unrelated_class_pointee(CompileContext* ctx, const AttrRecord* target, const AttrRecord* value)
{
    if (ctx->settings.c_mode_depth || target->type_code != value->type_code || !zk_is_class_kind(target->type_code))
        return false;
    int32_t t = class_of_type_name(ctx, target->type_symbol), v = class_of_type_name(ctx, value->type_symbol);
    if (!t || !v || same_class(ctx, t, v))
        return false;
    // Conversion to a base works through one pointer level only, where an array counts as one.
    // Derived ** for Base ** is therefore unrelated.
    if (target->pointer_level == 1 && value->pointer_level + (is_array(value) ? 1 : 0) == 1 && is_base_of(ctx, v, t) > 0)
        return false;
    return true;
}

// A pointer to a derived class given for a pointer to a base that the code may not reach: message 2385.
static void base_pointer_access(CompileContext* ctx, const AttrRecord* target, const AttrRecord* value)
{
    if (ctx->settings.c_mode_depth || !pointer_to_base_class(ctx, target, value) ||
        base_conversion_allowed(ctx, value->type_symbol, target->type_symbol))
        return;
    ZK_compile_err(ZK_MSG_MEMBER_AMBIGUOUS, ctx, target->type_symbol, 0, 0, 0, -1);
}

// A target that is a function stands for the value it returns (a member function's result).
static bool scoped_enum(CompileContext* ctx, const AttrRecord* a, bool target = false)
{
    return a->kind <= ZK_TC_LAST_INTEGER && !a->pointer_level && (target || !(a->flags & ZK_SF_FUNCTION)) &&
           a->type_symbol > 0 && zk_sym_valid(ctx, a->type_symbol) &&
           (zk_sym(ctx, a->type_symbol)->flags & ZK_CF_SCOPED_ENUM);
}

// A scoped enumeration converts to no other type implicitly, and no number to it.
static bool scoped_enum_mismatch(CompileContext* ctx, const AttrRecord* target, const AttrRecord* value)
{
    if (ctx->settings.c_mode_depth || target->pointer_level || value->pointer_level)
        return false;
    bool t = scoped_enum(ctx, target), v = scoped_enum(ctx, value);
    if (!t && v && scoped_enum(ctx, target, true))
        return target->type_symbol != value->type_symbol;  // a function's result of that enumeration
    if (t && v)
        return target->type_symbol != value->type_symbol;
    // Only number kinds are judged here. Classes and other kinds are left to the checks that name
    // them.
    if (v)
        return target->kind <= ZK_TC_FLOAT;
    return t && value->kind <= ZK_TC_FLOAT;
}

static bool member_pointer_value(const AttrRecord* a)
{
    return (a->flags & ZK_SF_MEMBER_POINTER) && !(a->flags & ZK_SF_FUNCTION);
}

// nullptr's type and a number do not convert into one another, but for a null
// pointer constant that becomes a value of nullptr's type.
static bool null_type_mismatch(const AttrRecord* target, const AttrRecord* value)
{
    if (target->pointer_level || value->pointer_level || is_array(value) || is_function(value) ||
        target->type_code == ZK_TC_FUNCTION || value->type_code == ZK_TC_FUNCTION)
        return false;
    bool t = zk_is_null_type(target), v = zk_is_null_type(value);
    if (t == v)
        return false;
    // A target of nullptr's type takes a constant zero and no other number. In the other
    // direction, below, every number kind is refused, bool included.
    if (t)
        return !zk_is_zero(value) && value->kind <= ZK_TC_FLOAT;
    return target->kind <= ZK_TC_FLOAT;
}

static int32_t member_pointer_class(CompileContext* ctx, int32_t owner)
{
    int32_t c = class_of_type_name(ctx, owner);
    return c ? c : owner;
}

// A pointer to member and another pointer do not convert into one another, nor do pointers
// to members of unrelated classes. A base's member converts to a derived class's; for a
// member function only when the base lies at the start of the derived class, as the
// pointer holds no distance to this.
static bool member_pointer_mismatch(CompileContext* ctx, const AttrRecord* target, const AttrRecord* value)
{
    if (ctx->settings.c_mode_depth)
        return false;
    // The target may be a function, for the value that it returns.
    bool t = (target->flags & ZK_SF_MEMBER_POINTER) != 0, v = member_pointer_value(value);
    // Only one side is a pointer to member. As a target it accepts just a constant zero or
    // nullptr; as a value it converts to nothing but bool.
    if (t != v) {
        if (t)
            return !zk_is_zero(value) && !zk_is_null_type(value);
        return !(target->kind == ZK_TC_UCHAR && target->type_symbol == ZK_TS_BOOL && !target->pointer_level);
    }
    if (!t || !target->owner || !value->owner)
        return false;
    int32_t to = member_pointer_class(ctx, target->owner), from = member_pointer_class(ctx, value->owner);
    if (to == from)
        return false;
    // The target's class must be derived from the value's class. A pointer to data member then
    // fits wherever the base lies, but one to a member function is refused when the base has an
    // offset, for example 8.
    if (!is_base_of(ctx, to, from))
        return true;
    return !zk_data_member_pointer(value) && base_offset_find(ctx, to, from) != 0;
}

// The array that a reference names (or a row of it), for a target that is no pointer to an
// array: checked as a named array is, which decays to a pointer to its element.
static AttrRecord* array_reference_decayed(CompileContext* ctx, const AttrRecord* t, AttrRecord* v, AttrRecord* element)
{
    if (!is_array(v) || v->type_code != ZK_TC_ARRAY || t->type_code == ZK_TC_ARRAY)
        return v;
    int32_t array = array_value_record(ctx, v);
    if (!zk_sym_valid(ctx, array))
        return v;
    const SymbolRecord* r = zk_sym(ctx, array);
    *element = *v;
    element->type_code = r->type_code;
    element->pointer_level = r->pointer_level;
    element->type_symbol = r->type;
    element->dimension_count = r->dimension_count;
    element->type_link = 0;
    return element;
}

// Checks an assignment, then writes its store. The chain below picks the first rule that fits, so
// special cases such as rows, array addresses and void pointers must stand before the general
// comparison of levels and pointees. Qualifiers, enumerations, member pointers and function types
// are looked at only while no earlier detail was found, so one assignment gives one conversion
// message.
int check_assign_conversion(CompileContext* ctx, ByteBuffer* code, AttrRecord* target, AttrRecord* value,
                            int target_result, int value_result, const char* address_code,
                            int32_t address_length, int op)
{
    // Code is changed only in a real buffer; a capacity of ZK_IR_SCAN_BUFFER or more marks one
    // that only scans. The unsigned comparison makes a negative capacity count as a scan buffer
    // too.
    if (code && (uint32_t)code->capacity < (uint32_t)ZK_IR_SCAN_BUFFER) {
        member_pointer_to_derived(ctx, code, NULL, value, target, value_result);
        member_pointer_null(ctx, code, target, value, value_result);
        member_pointer_overload(ctx, code, value, target);
    }
    int f = 0;
    AttrRecord element;
    value = array_reference_decayed(ctx, target, value, &element);
    bool tl = target->pointer_level > 0, sl = value->pointer_level > 0 || is_array(value);
    if (is_function(target))
        f = 3171;
    else if (!ctx->settings.c_mode_depth && null_type_mismatch(target, value))
        f = ZK_DETAIL_NULL_TYPE;
    else if (target->kind == ZK_TC_ARRAY)
        f = ZK_DETAIL_ARRAY_TARGET;
    else if (is_function(value))
        f = zk_is_void_pointer(target) || (target->type_code == ZK_TC_FUNCTION && target->pointer_level == 1) ? 0
                                                                                                         : 2915;
    else if (target->type_code == ZK_TC_ARRAY && target->pointer_level == 1 && value->dimension_count > 1 &&
             (is_array(value) || value->pointer_level == 1))
        f = 0;  // a pointer to a row from an array of rows
    else if (array_pointer_from_element(ctx, target, value))
        f = 0;
    else if (zk_is_void_pointer(target))
        f = (sl || zk_is_zero(value) || value->type_code == ZK_TC_FUNCTION) ? 0 : ZK_DETAIL_VOID_TARGET;
    else if (zk_is_void_pointer(value) && tl)
        f = 0;
    else if (tl && sl && target->pointer_level == value->pointer_level + (is_array(value) ? 1 : 0)) {
        // Integer pointees are compared by half their code, so two neighbouring codes count as
        // alike: 4 and 5 both give 2. Pointers to classes may differ in code when the target is a
        // base.
        if (target->type_code != value->type_code &&
            !(target->type_code <= ZK_TC_LAST_INTEGER && value->type_code / 2 == target->type_code / 2) &&
            !pointer_to_base_class(ctx, target, value))
            f = ZK_DETAIL_POINTEE_ASSIGN;
        else if (unrelated_class_pointee(ctx, target, value))
            f = ZK_DETAIL_POINTEE_ASSIGN;
        else
            base_pointer_access(ctx, target, value);
    } else if (tl && !sl) {
        if (value->kind == ZK_TC_VOID && value->type_code != ZK_TC_FUNCTION)
            f = 325;
        else
            f = (zk_is_null_type(value) || zk_is_zero(value)) ? 0 : ZK_DETAIL_INT_TO_POINTER;
    } else if (!tl && sl) {
        // Among number targets only bool takes a pointer, as a test for null.
        f = (target->kind == ZK_TC_UCHAR && target->type_symbol == ZK_TS_BOOL) ? 0 : ZK_DETAIL_POINTER_TO_INT;
    } else if (tl && sl) {
        // Both sides are pointers, but their levels differ; equal levels were handled above.
        f = ZK_DETAIL_INT_TO_POINTER;
    } else if (!tl && !sl && (value->kind == ZK_TC_VOID) != (target->kind == ZK_TC_VOID)) {
        f = ZK_DETAIL_VOID_VALUE;
    } else if (!tl && !sl && (zk_is_class_kind(target->kind) || zk_is_class_kind(value->kind)) &&
               target->type_symbol != value->type_symbol) {
        f = 3051;
    }
    if (!f && tl && sl && target->type_code != ZK_TC_FUNCTION && !is_function(value) &&
        qualifiers_dropped(target, value))
        f = zk_is_void_pointer(target) ? ZK_DETAIL_VOID_QUALIFIERS : ZK_DETAIL_ASSIGN_QUALIFIERS;
    if (!f && (scoped_enum_mismatch(ctx, target, value) || member_pointer_mismatch(ctx, target, value)))
        f = ZK_DETAIL_UNLIKE_ASSIGN;
    // This check sends its own message. In C mode it returns 0 after the warning, so the detail
    // stored next is cleared again and the lvalue test below still runs.
    if (!f)
        f = function_pointer_mismatch(ctx, target, value, op);
    ctx->operand_detail = f;
    int m = 0;
    if (f == ZK_DETAIL_FUNCTION_TYPES)
        m = ZK_MSG_CONVERSION;  // reported as it was found
    else if (f)
        m = report_operand_error(ctx, target, value, op, ZK_MSG_CONVERSION);
    else if (target_result != ZK_LEVEL_ADDRESS && target->type_code != ZK_TC_FUNCTION && !is_function(target)) {
        // A target without an address is reported only when the types fitted, so it does not add a
        // second message to a failed conversion.
        ctx->operand_detail = ZK_DETAIL_NOT_LVALUE;
        m = report_operand_error(ctx, target, value, op, ZK_MSG_NOT_LVALUE);
    }
    if (code && (uint32_t)code->capacity < (uint32_t)ZK_IR_SCAN_BUFFER)
        ir_store_typed(ctx, code, target, address_code, address_length, ZK_OP_ASSIGN);
    return m;
}

// Follows the assignment rules without writing code, and returns the message number or 0. Types
// are judged on the decayed array in v, while the report names the caller's own records.
int check_return_value(CompileContext* ctx, AttrRecord* result_type, AttrRecord* value, int value_result)
{
    (void)value_result;
    AttrRecord* t = result_type;
    AttrRecord* v = value;
    AttrRecord element;
    v = array_reference_decayed(ctx, t, v, &element);
    bool tl = t->pointer_level > 0, sl = v->pointer_level > 0 || is_array(v);
    int d = 0;
    bool t_function_pointer = t->type_code == ZK_TC_FUNCTION && t->pointer_level <= 1;
    // Any function, function pointer or constant zero is accepted for a function-pointer result;
    // parameter lists are not compared here.
    if (t_function_pointer && (is_function(v) || v->type_code == ZK_TC_FUNCTION || zk_is_zero(v)))
        d = 0;  // a function or a function pointer for a function-pointer result
    else if (!ctx->settings.c_mode_depth && null_type_mismatch(t, v))
        d = ZK_DETAIL_NULL_TYPE;
    else if (is_function(v) && !tl)
        d = 2916;
    else if (is_function(v) && t->type_code == ZK_TC_FUNCTION && t->pointer_level == 1)
        d = 0;  // a function returned as a pointer to a function
    else if (array_pointer_from_element(ctx, t, v))
        d = 0;
    else if (zk_is_void_pointer(t))
        d = (!sl && !zk_is_zero(v) && v->type_code != ZK_TC_FUNCTION) ? 3270 : 0;
    else if (tl && sl) {
        // An array counts as one more level, so an int array of level 0 fits a result of type int
        // *.
        int sl_level = v->pointer_level + (is_array(v) ? 1 : 0);
        if (zk_is_void_pointer(v))
            d = 0;
        else if (t->pointer_level != sl_level)
            d = 3266;
        else if (t->type_code != v->type_code && !(t->type_code <= ZK_TC_LAST_INTEGER &&
                                                   v->type_code <= ZK_TC_LAST_INTEGER &&
                                                   t->type_code / 2 == v->type_code / 2) &&
                 !pointer_to_base_class(ctx, t, v))
            d = 303;
        else if (unrelated_class_pointee(ctx, t, v))
            d = 303;
        else
            base_pointer_access(ctx, t, v);
    } else if (tl) {
        d = (v->kind == ZK_TC_VOID && v->type_code != ZK_TC_FUNCTION) ? 325
          : (zk_is_null_type(v) || zk_is_zero(v)) ? 0 : 3266;
    } else if (sl) {
        d = (t->kind == ZK_TC_UCHAR && t->type_symbol == ZK_TS_BOOL) ? 0 : 307;
    } else if (v->kind >= ZK_KIND_TYPE_NAME) {
        // The value is the name of a type or of something else that has no value to return.
        d = 2311;
    } else if ((zk_is_class_kind(t->kind) || zk_is_class_kind(v->kind)) && t->type_symbol != v->type_symbol) {
        d = 3050;
    }
    if (!d && tl && sl && t->type_code != ZK_TC_FUNCTION && !is_function(v) && qualifiers_dropped(t, v))
        d = zk_is_void_pointer(t) ? ZK_DETAIL_VOID_QUALIFIERS : ZK_DETAIL_RETURN_QUALIFIERS;
    if (!d && (scoped_enum_mismatch(ctx, t, v) || member_pointer_mismatch(ctx, t, v)))
        d = ZK_DETAIL_UNLIKE_RETURN;
    ctx->operand_detail = d;
    return d ? report_operand_error(ctx, result_type, value, ZK_OP_RETURN, ZK_MSG_CONVERSION) : 0;
}

// Returns the detail number, not a message number, and leaves ctx->operand_detail alone. Without
// code or with number 0 it reports nothing, so it can be used as a silent test of whether an
// argument fits.
int check_call_argument(CompileContext* ctx, AttrRecord* param, AttrRecord* arg, int number, ByteBuffer* code)
{
    int d = 0;
    bool tl = param->pointer_level > 0, sl = arg->pointer_level > 0 || is_array(arg);
    int sl_level = arg->pointer_level + (is_array(arg) ? 1 : 0);
    if (arg->kind == ZK_TC_VOID && !sl && !is_function(arg))
        d = ZK_DETAIL_ARG_VOID;
    else if (!ctx->settings.c_mode_depth && null_type_mismatch(param, arg))
        d = ZK_DETAIL_NULL_TYPE;
    else if (zk_is_void_pointer(param) && (sl || zk_is_zero(arg) || is_function(arg)))
        d = 0;
    else if (is_function(arg) && param->type_code == ZK_TC_FUNCTION && param->pointer_level == 1)
        d = 0;  // a function for a function pointer
    else if (param->type_code == ZK_TC_ARRAY && param->pointer_level == 1 && arg->dimension_count > 1 &&
             (is_array(arg) || arg->pointer_level == 1))
        d = 0;  // an array of rows for a pointer to a row
    else if (array_pointer_from_element(ctx, param, arg))
        d = 0;
    else if (zk_is_void_pointer(arg) && tl)
        d = 0;
    else if (tl && !sl)
        d = (zk_is_zero(arg) || zk_is_null_type(arg)) ? 0 : ZK_DETAIL_ARG_INT_TO_POINTER;
    else if (!tl && sl)
        d = (param->kind == ZK_TC_UCHAR && param->type_symbol == ZK_TS_BOOL) ? 0 : ZK_DETAIL_ARG_POINTER_TO_INT;
    else if (tl && sl) {
        if (param->pointer_level != sl_level)
            d = ZK_DETAIL_ARG_INT_TO_POINTER;
        else if (param->type_code != arg->type_code && param->type_code != ZK_TC_VOID &&
                 !(param->type_code <= ZK_TC_LAST_INTEGER && arg->type_code / 2 == param->type_code / 2) &&
                 !pointer_to_base_class(ctx, param, arg))
            d = ZK_DETAIL_ARG_POINTEE;
        else if (unrelated_class_pointee(ctx, param, arg))
            d = ZK_DETAIL_ARG_POINTEE;
        else if (code && number)
            base_pointer_access(ctx, param, arg);
    } else if (zk_is_class_kind(param->kind) || zk_is_class_kind(arg->kind)) {
        // A structure declared ahead of its definition (by the built-in header) is the same structure.
        bool same = param->type_symbol == arg->type_symbol ||
                    (zk_is_class_kind(param->kind) && same_class(ctx, param->type_symbol, arg->type_symbol));
        // The kinds must agree as well as the classes, so a class against a number fails even if
        // the symbols happen to match.
        d = (same && param->kind == arg->kind) ? 0 : ZK_DETAIL_ARG_CLASS;
    }
    if (!d && tl && sl && param->type_code != ZK_TC_FUNCTION && !is_function(arg) && qualifiers_dropped(param, arg))
        d = zk_is_void_pointer(param) ? ZK_DETAIL_ARG_VOID_QUALIFIERS : ZK_DETAIL_ARG_QUALIFIERS;
    if (!d && (scoped_enum_mismatch(ctx, param, arg) || member_pointer_mismatch(ctx, param, arg)))
        d = ZK_DETAIL_ARG_CLASS;
    // The argument number and the detail share one value: the detail is multiplied by the factor
    // and the number added, so both can be separated again while the number stays below the
    // factor. The cast makes the product 64 bits wide.
    if (d && code && number)
        ZK_compile_err(ZK_MSG_ARGUMENT_TYPE, ctx, (int64_t)(intptr_t)arg, (int64_t)(intptr_t)param, arg->symbol,
                       number + (int64_t)d * ZK_ARG_DETAIL_FACTOR, -1);
    return d;
}

// A constant's value read by its kind, as an integer and as a double.
static void constant_value(const AttrRecord* a, int kind, int64_t* i, double* d, bool* floating)
{
    // Kinds of up to 32 bits use only the lower half of the constant, read by their own sign: 0xFF
    // is -1 as ZK_TC_CHAR and 255 as ZK_TC_UCHAR. For floating kinds *i is not written, so the
    // caller must preset it.
    uint32_t lo = (uint32_t)a->constant;
    *floating = false;
    switch (kind) {
    case ZK_TC_DOUBLE: memcpy(d, &a->constant, 8); *floating = true; break;
    case ZK_TC_FLOAT: { float f; memcpy(&f, &lo, 4); *d = f; *floating = true; break; }
    case ZK_TC_INT64: case ZK_TC_UINT64: *i = a->constant; break;
    case ZK_TC_CHAR: *i = (int8_t)lo; break;
    case ZK_TC_UCHAR: *i = (uint8_t)lo; break;
    case ZK_TC_SHORT: *i = (int16_t)lo; break;
    case ZK_TC_USHORT: *i = (uint16_t)lo; break;
    case ZK_TC_UINT: *i = (int64_t)lo; break;
    default: *i = (int32_t)lo; break;
    }
    // An unsigned 64-bit value must become unsigned before the conversion to double; otherwise
    // values from 2^63 up would turn negative.
    if (!*floating)
        *d = kind == ZK_TC_UINT64 ? (double)(uint64_t)*i : (double)*i;
}

// A double truncated toward zero as the processor does: out of range gives
// the integer indefinite value instead of undefined behaviour.
static int64_t truncate_double(double d, bool to_unsigned64)
{
    // Only a NaN differs from itself. It is caught first because the range tests below would let
    // it through to the cast.
    if (d != d)
        return INT64_MIN;
    // Values from 2^63 to 2^64 fit only the unsigned type. 2^63 + 2048 becomes 2048 after the
    // subtraction, and adding INT64_MIN gives the bits 0x8000000000000800, which is the wanted
    // number when read as unsigned.
    if (to_unsigned64 && d >= 9223372036854775808.0 && d < 18446744073709551616.0)
        return (int64_t)(uint64_t)(d - 9223372036854775808.0) + INT64_MIN;
    if (d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return INT64_MIN;
    return (int64_t)d;
}

// The constant of kind `from` converted to kind `to`, as the constant field keeps it.
int64_t convert_constant(const AttrRecord* a, int from, int to, bool to_bool)
{
    int64_t i = 0;
    double d = 0;
    bool floating;
    constant_value(a, from, &i, &d, &floating);
    // Conversion to bool compares with zero and does not narrow, so 256 and 0.5 both give 1. The
    // negated form gives 1 for a NaN as well.
    if (to_bool)
        return floating ? !(d == 0.0) : i != 0;
    switch (to) {
    case ZK_TC_DOUBLE: { int64_t b; memcpy(&b, &d, 8); return b; }
    case ZK_TC_FLOAT: { float f = (float)d; uint32_t b; memcpy(&b, &f, 4); return b; }
    default: break;
    }
    if (floating) {
        // Kinds up to int go through a 32-bit range, so 300.7 to an unsigned char becomes 300 and
        // is then cut to 44. Unsigned int takes the 64-bit path, as 3000000000.0 would not fit the
        // signed range.
        if (to == ZK_TC_INT || to <= ZK_TC_USHORT)
            i = (d >= -2147483648.0 && d < 2147483648.0) ? (int64_t)d : INT32_MIN;
        else
            i = truncate_double(d, to == ZK_TC_UINT64);
    }
    // Results of 32 bits or less are kept with a zero upper half, even negative ones: -1 as a char
    // is stored as 0x00000000FFFFFFFF. A reader must apply the kind again, as constant_value does.
    switch (to) {
    case ZK_TC_CHAR: return (uint32_t)(int32_t)(int8_t)i;
    case ZK_TC_UCHAR: return (uint8_t)i;
    case ZK_TC_SHORT: return (uint32_t)(int32_t)(int16_t)i;
    case ZK_TC_USHORT: return (uint16_t)i;
    case ZK_TC_INT: case ZK_TC_UINT: return (uint32_t)i;
    default: return i;
    }
}

// Converts a value to the target's type: the code at the buffer's end is changed or extended, and
// the value record takes over the target's type. A conversion error is reported, but the work goes
// on, so the record has the target's type in any case. Returned is the new level, constant or
// plain value.
int check_operand_conversion(CompileContext* ctx, AttrRecord* value, AttrRecord* target, ByteBuffer* code,
                             int32_t* frame, int value_result, int copy_flags, int context_code)
{
    bool t_pointer = target->pointer_level || target->kind == ZK_TC_POINTER || target->type_code == ZK_TC_FUNCTION ||
                     (target->flags & ZK_SF_MEMBER_POINTER);
    bool s_pointer = value->pointer_level || value->kind == ZK_TC_POINTER || value->type_code == ZK_TC_FUNCTION ||
                     (value->flags & (ZK_SF_FUNCTION | ZK_SF_MEMBER_POINTER));
    // Pointers and floating values do not convert into one another.
    int detail = 0;
    if (t_pointer && !(value->flags & ZK_SF_FUNCTION) && (value->kind == ZK_TC_DOUBLE || value->kind == ZK_TC_FLOAT) &&
        !value->pointer_level)
        detail = 512;
    else if (s_pointer && !t_pointer && (target->kind == ZK_TC_DOUBLE || target->kind == ZK_TC_FLOAT))
        detail = 513;
    // A void value overrides a detail found above, since it cannot convert to anything but void.
    if (value->kind == ZK_TC_VOID && !value->pointer_level && value->type_code != ZK_TC_FUNCTION &&
        !(value->flags & ZK_SF_FUNCTION) && target->kind != ZK_TC_VOID)
        detail = 8150;
    if (detail) {
        ctx->operand_detail = detail;
        if (ctx->report_mode < ZK_REPORT_NONE)
            ZK_compile_err(ZK_MSG_CONVERSION, ctx, (int64_t)(intptr_t)value, (int64_t)(intptr_t)target, context_code,
                           detail, -1);
    }
    int result = value_result == ZK_LEVEL_CONSTANT ? ZK_LEVEL_CONSTANT : ZK_LEVEL_VALUE;
    // These steps must come before the general conversion and before the record is rewritten at
    // the end, as they need both the source and the target type.
    if (code && (uint32_t)code->capacity < (uint32_t)ZK_IR_SCAN_BUFFER) {
        class_pointer_to_base(ctx, code, value, target, frame);
        member_pointer_to_derived(ctx, code, frame, value, target, value_result);
        member_pointer_null(ctx, code, target, value, value_result);
        member_pointer_overload(ctx, code, value, target);
    }
    int e = s_pointer ? ctx->target.uintptr_code : value->kind;
    int d = t_pointer ? ctx->target.uintptr_code : target->kind;
    bool to_bool = !t_pointer && target->kind == ZK_TC_UCHAR && target->type_symbol == ZK_TS_BOOL;
    bool writable = code && (uint32_t)code->capacity < (uint32_t)ZK_IR_SCAN_BUFFER;
    int f = ir_last_tag(code);
    // A constant is folded only when the buffer really ends in its item and no error was found.
    // Strings and addresses end in other items and take the paths below.
    bool foldable = value_result == ZK_LEVEL_CONSTANT && !value->pointer_level && d != ZK_TC_VOID &&
                    e <= ZK_TC_FLOAT && (f == ZK_IR_INT32 || f == ZK_IR_INT64) && !detail;
    if (foldable) {
        int64_t v = convert_constant(value, e, d > ZK_TC_FLOAT ? ZK_TC_INT64 : d, to_bool);
        // The old constant item is cut off by its own length and a new one is pushed from the
        // converted value. The kind and pointer level must be set before the push, because the
        // item is built from this record.
        code->length -= f == ZK_IR_INT64 ? ZK_IR_LEN_WIDE : ZK_IR_LEN_WORD;
        value->constant = v;
        value->kind = (uint8_t)(t_pointer ? ZK_TC_POINTER : d);
        value->pointer_level = target->pointer_level;
        value->element_size = 0;
        ir_push_operand(ctx, value, NULL, code);
    } else if (code && code->length > 0) {
        if (!writable) {
            // A scan buffer keeps no code: only the type changes.
        } else if (f == ZK_IR_STRING && to_bool) {
            // A string literal has an address that is not null, so as a bool it is the constant 1
            // and its own item is dropped.
            code->length -= ZK_IR_LEN_WORD;
            value->kind = ZK_TC_UCHAR;
            value->constant = 1;
            value->pointer_level = 0;
            value->element_size = 0;
            ir_push_operand(ctx, value, NULL, code);
            result = ZK_LEVEL_CONSTANT;
        } else if (d == ZK_TC_VOID && !t_pointer) {
            ir_discard_result(ctx, code, value, ZK_LEVEL_VALUE);
        } else if (to_bool) {
            AttrRecord v = *value;
            if (s_pointer) {
                ir_emit_by_type(ctx, code, &v, 0);
            } else if (e <= ZK_TC_UINT || e == ZK_TC_INT64 || e == ZK_TC_UINT64 || e == ZK_TC_DOUBLE ||
                       e == ZK_TC_FLOAT) {
                // A value that is already bool needs no test against zero.
                if (!(v.kind == ZK_TC_UCHAR && v.type_symbol == ZK_TS_BOOL))
                    ir_emit_by_type(ctx, code, &v, 0);
            }
        } else {
            AttrRecord dest = *target;
            if (t_pointer)
                dest.kind = ZK_TC_POINTER;
            AttrRecord src = *value;
            if (s_pointer)
                src.kind = ZK_TC_POINTER;  // a function designator converts as its address, not its result type
            ir_store_convert(ctx, code, &dest, &src, frame, ZK_OP_ASSIGN);
            // A non-constant value narrowed to char or short is cut to its width when it is used.
        }
    }
    // These two flags describe the value and survive the conversion. The target's flags are added
    // only on request and without the function flag, as the result is a value and not a function.
    uint32_t keep = value->flags & (ZK_SF_MEMBER_POINTER | ZK_SF_HIDDEN_PARAM);
    value->flags = keep | (copy_flags ? target->flags & ~ZK_SF_FUNCTION : 0);
    value->kind = t_pointer ? ZK_TC_POINTER : target->kind;
    value->type_code = target->type_code;
    value->pointer_level = target->pointer_level;
    value->qualifiers = target->qualifiers;
    value->type_symbol = target->type_symbol;
    value->size = target->size;
    value->owner = target->owner;
    value->type_link = target->type_link;
    return result;
}

static bool attr_class(const AttrRecord* a) { return a->type_code >= ZK_TC_STRUCT && a->type_code <= ZK_TC_CLASS; }
// The class keys are folded into one code, so types declared with struct and class can be compared
// as equal.
static int attr_code(const AttrRecord* a) { return attr_class(a) ? ZK_TC_STRUCT : a->type_code; }
static int attr_reference(const AttrRecord* a) { return (a->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) ? 1 : 0; }
// A reference is stored as an additional pointer level. Taking it off gives int & the level 0 of
// int, so both compare alike.
static int attr_level(const AttrRecord* a) { return a->pointer_level - attr_reference(a); }

// The class or enumeration a type symbol stands for, one alias level followed.
static int32_t attr_type_target(CompileContext* ctx, int32_t t)
{
    // A symbol whose type is itself is no alias and is returned unchanged.
    if (zk_sym_valid(ctx, t) && zk_sym(ctx, t)->type != t && zk_sym_valid(ctx, zk_sym(ctx, t)->type))
        return zk_sym(ctx, t)->type;
    return t;
}

static bool attr_enum(CompileContext* ctx, const AttrRecord* a)
{
    return a->type_code <= ZK_TC_LAST_INTEGER && a->type_symbol > 0 && zk_sym_valid(ctx, a->type_symbol);
}

static bool same_enum(CompileContext* ctx, const AttrRecord* a, const AttrRecord* b)
{
    // Only b is tested for being an enumeration; the callers have already established it for a.
    return attr_enum(ctx, b) && attr_type_target(ctx, a->type_symbol) == attr_type_target(ctx, b->type_symbol);
}

static bool conversion_function(CompileContext* ctx, const AttrRecord* a)
{
    int name = ctx->operator_names[ZK_OPC_CONVERSION_NAME];
    return name && zk_sym_valid(ctx, a->symbol) && zk_sym_name(ctx, a->symbol) == name;
}

// The rule for types that are not the same by their codes and symbols.
static int type_attr_other(CompileContext* ctx, const AttrRecord* a, const AttrRecord* b, int* rank)
{
    bool b_bool = b->type_code == ZK_TC_UCHAR && b->type_symbol == ZK_TS_BOOL && !b->pointer_level;
    // A parameter marked as taking any pointer accepts one in both modes, but a pointer or
    // function for bool is accepted only when a rank is counted. The 10 added to the rank sets
    // such a match apart from an exact one.
    if (((b->call_result & ZK_MARK_ANY_POINTER) && a->pointer_level) ||
        (rank && b_bool && (a->pointer_level || (a->flags & ZK_SF_FUNCTION)))) {
        if (rank)
            *rank += 10;
        return 0;
    }
    if (attr_code(a) != attr_code(b))
        return 1;
    int ra = attr_reference(a), rb = attr_reference(b);
    // Exactly one side is a reference and stands one level above the other: int & has level 1 and
    // int has level 0. An int * against int has the same levels but no reference, and so differs.
    bool one_reference = (ra && !rb && a->pointer_level == b->pointer_level + 1) ||
                         (rb && !ra && b->pointer_level == a->pointer_level + 1);
    if (!one_reference)
        return 1;
    if (attr_enum(ctx, a))
        return same_enum(ctx, a, b) ? 0 : 1;
    if (attr_class(a) && attr_type_target(ctx, a->type_symbol) != attr_type_target(ctx, b->type_symbol))
        return 1;
    return 0;
}

// Returns 0 when the types match and 1 otherwise, so the result reads as a difference. With a rank
// pointer it also accepts conversions and adds their cost; with a null rank it is a comparison of
// types.
int type_attr_equal(CompileContext* ctx, const AttrRecord* a, const AttrRecord* b, int* rank)
{
    const uint32_t convention = ZK_SF_STDCALL | ZK_SF_FASTCALL;
    if (attr_code(a) != attr_code(b) || ((a->flags ^ b->flags) & convention))
        return type_attr_other(ctx, a, b, rank);
    if (a->type_code == ZK_TC_FUNCTION && a->type_link != b->type_link)
        return 1;
    if (attr_class(a)) {
        // An unfinished template type would be resolved here; none reaches this point yet.
        int32_t ca = a->type_symbol, cb = attr_type_target(ctx, b->type_symbol);
        if (attr_type_target(ctx, ca) != cb && ca != cb) {
            // A derived class for its base matches at a cost of 10 when ranks are counted. Without
            // a rank it goes on only if a has a symbol and is no conversion function; otherwise
            // the stricter rule in type_attr_other decides.
            if (is_base_of(ctx, ca, cb) <= 0)
                return type_attr_other(ctx, a, b, rank);
            if (rank)
                *rank += 10;
            else if (!a->symbol || conversion_function(ctx, a))
                return type_attr_other(ctx, a, b, rank);
        }
    }
    if (attr_level(a) != attr_level(b))
        return type_attr_other(ctx, a, b, rank);
    // Enumerations share type codes with integers, so equal codes and levels do not settle it. Two
    // enumerations must be the same one, and an enumeration does not equal a plain integer in
    // either order.
    if (attr_enum(ctx, a))
        return same_enum(ctx, a, b) ? 0 : 1;
    return attr_enum(ctx, b) ? 1 : 0;
}
