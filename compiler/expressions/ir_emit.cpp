// IR emission helpers: variable references, constants, loads, stores,
// conversions, arithmetic with end-of-buffer folding, calls and slots.
#include <string.h>

#include "zkir.h"
#include "zkexpr.h"
#include "zkdeclare.h"
#include "zkpreprocess.h"

// Appends stack-machine items to a code buffer: operands push values or addresses, and later items
// consume them. Before an operation is appended, the end of the buffer is examined; a constant
// found there is converted or combined in place, so the folding depends on operands being emitted
// immediately before their operation. Operand descriptors travel along with the code and are
// changed in step with it, since kind, pointer level and size decide the next item. The pointer
// size of the target chooses between 32-bit and 64-bit forms. Frame slots are handed out here too,
// as tagged ids that ir_push_varref turns back into items.
static bool layout64(CompileContext* ctx) { return ctx->target.pointer_size == 8; }

// An item carries its tag at both ends, and both are compared, because one matching last byte
// could belong to something else. The tail readers and writers below do no check of their own: a
// whole item of the right length has to be there before they are used.
static bool ends_with(const ByteBuffer* code, int tag, int32_t len)
{
    return code && code->length >= len && (uint8_t)code->data[code->length - 1] == tag &&
           (uint8_t)code->data[code->length - len] == tag;
}
static bool ends_int32(const ByteBuffer* c) { return ends_with(c, ZK_IR_INT32, ZK_IR_LEN_WORD); }
static bool ends_int64(const ByteBuffer* c) { return ends_with(c, ZK_IR_INT64, ZK_IR_LEN_WIDE); }
static int32_t tail32(const ByteBuffer* c) { return zk_ir_read32(c->data + c->length - 5); }
static int64_t tail64(const ByteBuffer* c) { return zk_ir_read64(c->data + c->length - 9); }
static void set_tail32(ByteBuffer* c, int32_t v) { zk_ir_write32(c->data + c->length - 5, v); }
static void set_tail64(ByteBuffer* c, int64_t v) { zk_ir_write64(c->data + c->length - 9, v); }

// A member pointer counts here even at pointer level 0, and an operand with a pointer level counts
// even while its kind still names the type pointed to.
static bool pointerish(const AttrRecord* a)
{
    return a->kind == ZK_TC_POINTER || a->kind == ZK_TC_FUNCTION || a->pointer_level > 0 ||
           (a->flags & ZK_SF_MEMBER_POINTER);
}

// The kind that decides an item: pointers travel as the unsigned pointer-sized integer.
static int value_kind(CompileContext* ctx, const AttrRecord* a)
{
    return pointerish(a) ? ctx->target.uintptr_code : a->kind;
}

void ir_push_pointer_constant(CompileContext* ctx, ByteBuffer* code, int64_t value)
{
    if (layout64(ctx))
        ir_item64(ctx, code, ZK_IR_INT64, value);
    else
        ir_item32(ctx, code, ZK_IR_INT32, (int32_t)value);
}

// The range in which an id lies tells its storage, and the comparison is unsigned so that tagged
// ids with the top bit set sort above plain offsets. A member id expands to more than one item,
// the load of the object's pointer and an offset. An id outside the tagged ranges is taken as a
// static data position.
void ir_push_varref(CompileContext* ctx, ByteBuffer* code, int32_t id)
{
    uint32_t u = (uint32_t)id;
    if (u >= ZK_SLOT_PARAM && u <= ZK_SLOT_PARAM_END)
        ir_item32(ctx, code, ZK_IR_PARAM_SLOT, (int32_t)(u & ZK_IR_PARAM_BITS));
    else if (u >= ZK_SLOT_LOCAL && u <= ZK_SLOT_LOCAL_END)
        ir_item32(ctx, code, ZK_IR_LOCAL_SLOT, (int32_t)(u & ZK_IR_LOCAL_BITS));
    else if (u >= ZK_SLOT_MEMBER && u <= ZK_SLOT_MEMBER_END)
        ir_push_local_ref(ctx, code, id);
    else
        ir_item32(ctx, code, ZK_IR_STATIC, id);
}

// Slot of the current object's pointer: the first parameter of a member
// function on the 64-bit layout, else local slot 0.
static void push_object_slot(CompileContext* ctx, ByteBuffer* code)
{
    if (ctx->decl && ctx->decl->object_slot_override) {
        // Members named outside a member function, of the object whose address the slot holds.
        ir_push_varref(ctx, code, ctx->decl->object_slot_override);
        return;
    }
    // this is the first parameter of a member function that takes it as an argument.
    bool param = this_argument_test(ctx, ctx->current_function) != 0;
    ir_item32(ctx, code, param ? ZK_IR_PARAM_SLOT : ZK_IR_LOCAL_SLOT, 0);
}

// The string-pool position of the current source file's name.
static int32_t current_file_string(CompileContext* ctx)
{
    // The name falls back from the include table to source_name and then to an empty string, so
    // strlen below has a string in each case.
    const char* n = ctx->include_files ? ZK_get_headfile(ctx->include_files, ctx->current_file) : NULL;
    if (!n)
        n = ctx->source_name ? ctx->source_name : "";
    return ZK_compile_set_string_position(ctx, n, (int)strlen(n));
}

// The current line, negated, and the current source file's name, each passed
// as an argument: the source position that the tracked allocation functions
// take ahead of their own arguments (pushed last first).
void ir_push_line_and_file(CompileContext* ctx, ByteBuffer* code)
{
    ir_item32(ctx, code, ZK_IR_INT32, -ctx->current_line);
    ir_arg_item(ctx, code, ZK_IR_AK_32);
    ir_item32(ctx, code, ZK_IR_STRING, current_file_string(ctx));
    ir_arg_item(ctx, code, ZK_IR_AK_POINTER);
}

// In a test build, the source-position record: the line and file framed as
// one item that every reader of the code steps over whole.
void ir_mark_source_position(CompileContext* ctx, ByteBuffer* code)
{
    if (!ctx->settings.test_flag || !ir_room(ctx, code, ZK_IR_LEN_SOURCE_POS))
        return;
    int32_t file = current_file_string(ctx);
    char* p = code->data + code->length;
    // The record is two constants, each followed by an argument item, 6 + 5 + 6 + 5 = 22 bytes.
    // Its own tag takes the place of the first constant's opening tag and of the last argument's
    // closing one, which is why only 4 of the 5 argument bytes are copied the second time.
    p[0] = ZK_IR_SOURCE_POS;
    zk_ir_write32(p + 1, -ctx->current_line);
    p[5] = ZK_IR_INT32;
    const char arg[5] = { ZK_IR_ARG, 0, 0, 0, ZK_IR_ARG };
    memcpy(p + 6, arg, 5);
    p[11] = ZK_IR_STATIC;
    zk_ir_write32(p + 12, file);
    p[16] = ZK_IR_STATIC;
    memcpy(p + 17, arg, 4);
    p[21] = ZK_IR_SOURCE_POS;
    code->length += ZK_IR_LEN_SOURCE_POS;
}

// True when code holds a member of the current object and nothing more: the
// object's pointer slot, its load, and an offset added when not 0.
bool ir_is_current_member(CompileContext* ctx, const char* code, int32_t length)
{
    // With an override in force the slot holds some other object's address, so nothing counts as a
    // member of the current object.
    if ((ctx->decl && ctx->decl->object_slot_override) || length < ZK_IR_LEN_WORD + 1)
        return false;
    int slot = this_argument_test(ctx, ctx->current_function) != 0 ? ZK_IR_PARAM_SLOT : ZK_IR_LOCAL_SLOT;
    if ((uint8_t)code[0] != slot || (uint8_t)code[ZK_IR_LEN_WORD - 1] != slot || zk_ir_read32(code + 1) != 0 ||
        (uint8_t)code[ZK_IR_LEN_WORD] != ctx->target.ir_load_pointer)
        return false;
    int32_t rest = length - ZK_IR_LEN_WORD - 1;
    if (rest == 0)
        return true;
    const char* k = code + ZK_IR_LEN_WORD + 1;
    int item = layout64(ctx) ? ZK_IR_INT64 : ZK_IR_INT32;
    int32_t n = layout64(ctx) ? ZK_IR_LEN_WIDE : ZK_IR_LEN_WORD;
    // The offset must be exactly one constant of pointer width and its addition. Code that goes on
    // from there, such as a second load through a pointer member, has another length and does not
    // match. A member at offset 0 was accepted above, because ir_push_add_imm emits nothing for 0.
    return rest == n + 1 && (uint8_t)k[0] == item && (uint8_t)k[n - 1] == item &&
           (uint8_t)k[n] == ctx->target.ir_add_pointer;
}

// True when code changes a member of the object of a const member function.
bool ir_changes_const_this(CompileContext* ctx, const char* code, int32_t length)
{
    int32_t f = ctx->current_function;
    // The code passed in is that of the address being changed. Data reached through a pointer
    // member is not matched, in line with const applying to the pointer there and not to what it
    // points to.
    return zk_sym_valid(ctx, f) && (zk_sym(ctx, f)->flags & ZK_SF_CONST_MEMBER) &&
           ir_is_current_member(ctx, code, length);
}

void ir_push_local_ref(CompileContext* ctx, ByteBuffer* code, int32_t id)
{
    // The slot holds the object's address, so it is loaded before the offset is added. An id whose
    // member bits are 8 gives slot, load, constant 8, add; with member bits of 0 the code ends
    // after the load.
    push_object_slot(ctx, code);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    ir_push_add_imm(ctx, code, (int64_t)((uint32_t)id & ZK_IR_MEMBER_BITS));
}

void ir_push_object_ptr(CompileContext* ctx, ByteBuffer* code, int32_t id)
{
    // An id of 0 stands for the current object, so no caller can name a slot whose id is 0 this
    // way.
    if (id)
        ir_push_varref(ctx, code, id);
    else
        push_object_slot(ctx, code);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
}

static bool is_string_constant(const AttrRecord* a)
{
    // A pointer constant at level 1 with an element size is a string: its constant is then written
    // as a 32-bit item under the string tag.
    return a->pointer_level == 1 && a->element_size != 0 && a->kind == ZK_TC_POINTER;
}

// Length of the item that ir_push_operand writes for a.
static int32_t operand_item_length(CompileContext* ctx, const AttrRecord* a)
{
    // This test has to come before the pointer test below, which would give a string the wide item
    // on the 64-bit layout.
    if (is_string_constant(a))
        return ZK_IR_LEN_WORD;
    if (a->kind >= ZK_TC_INT64 && a->kind <= ZK_TC_DOUBLE)
        return ZK_IR_LEN_WIDE;
    if ((a->kind == ZK_TC_POINTER || a->kind == ZK_TC_FUNCTION) && layout64(ctx))
        return ZK_IR_LEN_WIDE;
    return ZK_IR_LEN_WORD;
}

static void write_operand_item(CompileContext* ctx, char* p, const AttrRecord* a, int32_t len)
{
    // len has to be the result of operand_item_length for the same operand, since both callers
    // advance or open the buffer by that length and the closing tag is placed by it.
    int tag = is_string_constant(a) ? ZK_IR_STRING : len == ZK_IR_LEN_WIDE ? ZK_IR_INT64 : ZK_IR_INT32;
    p[0] = (char)tag;
    if (len == ZK_IR_LEN_WIDE)
        zk_ir_write64(p + 1, a->constant);
    else
        zk_ir_write32(p + 1, (int32_t)a->constant);
    p[len - 1] = (char)tag;
}

void ir_push_operand(CompileContext* ctx, AttrRecord* a, const AttrRecord* source, ByteBuffer* code)
{
    // Only the type and the constant are taken over from source; the other fields of a stay as
    // they are. The descriptor then counts as a constant.
    if (source) {
        a->kind = source->kind;
        a->type_code = source->type_code;
        a->pointer_level = source->pointer_level;
        a->constant = source->constant;
        a->value_class = ZK_LEVEL_CONSTANT;
    }
    if (!ir_room(ctx, code, ZK_IR_ROOM))
        return;
    int32_t len = operand_item_length(ctx, a);
    write_operand_item(ctx, code->data + code->length, a, len);
    code->length += len;
}

void ir_insert_operand(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int32_t position, int32_t* counter)
{
    int32_t len = operand_item_length(ctx, a);
    if (!ir_open_gap(ctx, code, position, len))
        return;
    write_operand_item(ctx, code->data + position, a, len);
    // The counter grows by the bytes inserted, so a position the caller keeps behind the insertion
    // can follow the shifted code. If the gap could not be opened it is left alone.
    if (counter)
        *counter += len;
}

// The value pushed is the divisor; the dividend is already on the stack. Unlike the add and
// multiply helpers, this one folds nothing and skips no neutral value.
void ir_push_imm_op(CompileContext* ctx, ByteBuffer* code, int64_t value)
{
    ir_push_pointer_constant(ctx, code, value);
    ir_byte(ctx, code, ctx->target.ir_div_pointer);
}

void ir_push_add_imm(CompileContext* ctx, ByteBuffer* code, int64_t value)
{
    // Other code relies on 0 leaving no trace: ir_is_current_member accepts a member at offset 0
    // as the bare load of the object's pointer.
    if (value == 0)
        return;
    ir_push_pointer_constant(ctx, code, value);
    ir_byte(ctx, code, ctx->target.ir_add_pointer);
}

void ir_mul_imm(CompileContext* ctx, ByteBuffer* code, int64_t factor)
{
    if (factor == 1)
        return;
    // If the last item is a constant, it is the whole top operand and can be multiplied where it
    // stands: an index of 3 with a factor of 4 becomes the constant 12. The product is formed in
    // unsigned arithmetic, so an overflow wraps and is not undefined.
    if (ends_int32(code)) {
        set_tail32(code, (int32_t)((uint32_t)tail32(code) * (uint32_t)factor));
        return;
    }
    if (ends_int64(code)) {
        set_tail64(code, (int64_t)((uint64_t)tail64(code) * (uint64_t)factor));
        return;
    }
    ir_push_pointer_constant(ctx, code, factor);
    ir_byte(ctx, code, ctx->target.ir_mul_pointer);
}

// Rewrites a trailing item 4 as an item 6 holding v.
static void int32_to_int64_item(CompileContext* ctx, ByteBuffer* code, int64_t v)
{
    // Room is asked for before the old item is taken off; if it is refused, the 32-bit constant
    // stays whole.
    if (!ir_room(ctx, code, ZK_IR_ROOM))
        return;
    code->length -= ZK_IR_LEN_WORD;
    ir_item64(ctx, code, ZK_IR_INT64, v);
}

// A folded double truncated as the generated code truncates: to 64 bits,
// unsigned 64-bit from 2^63 through 2^63 and its top bit, out of range the
// integer indefinite value.
static int64_t fold_truncate(double x, bool unsigned64)
{
    // NaN compares unequal to itself and gets the indefinite value. It has to be caught here,
    // since converting it to an integer is undefined in C++.
    if (x != x)
        return INT64_MIN;
    // The upper half of the unsigned range is brought down by 2^63, converted, and given its top
    // bit back. For 2^63 + 2048 the difference is 2048, and adding INT64_MIN yields the bit
    // pattern of the unsigned value.
    if (unsigned64 && x >= 9223372036854775808.0 && x < 18446744073709551616.0)
        return (int64_t)(uint64_t)(x - 9223372036854775808.0) + INT64_MIN;
    if (x >= 9223372036854775808.0 || x < -9223372036854775808.0)
        return INT64_MIN;
    return (int64_t)x;
}

// The same to a target of 32 bits or fewer: unsigned int keeps the low half
// of the 64-bit truncation, the others get the 32-bit indefinite value out of range.
static int32_t fold_truncate32(double x, int to)
{
    // Going through 64 bits lets negative and large values wrap: -1.0 becomes 0xFFFFFFFF and
    // 4294967301.0 becomes 5. For a signed target 3000000000.0 is out of range and gives
    // INT32_MIN.
    if (to == ZK_TC_UINT)
        return (int32_t)(uint32_t)(uint64_t)fold_truncate(x, false);
    return x >= -2147483648.0 && x < 2147483648.0 ? (int32_t)x : INT32_MIN;
}

static int64_t extend32(int kind, uint32_t bits, bool unsigned64 = false)
{
    // The same bits mean different numbers by kind: 0xFF is -1 as char and 255 as unsigned char,
    // and 0xFFFFFFFF is 4294967295 as unsigned int and -1 as int. For float the bits are read as a
    // floating-point number and truncated, which is the one case where unsigned64 matters.
    switch (kind) {
    case ZK_TC_CHAR: return (int8_t)bits;
    case ZK_TC_UCHAR: return (uint8_t)bits;
    case ZK_TC_SHORT: return (int16_t)bits;
    case ZK_TC_USHORT: return (uint16_t)bits;
    case ZK_TC_UINT: return (int64_t)bits;
    case ZK_TC_FLOAT: { float f; memcpy(&f, &bits, 4); return fold_truncate(f, unsigned64); }
    default: return (int32_t)bits;
    }
}

void ir_widen_constant(CompileContext* ctx, ByteBuffer* code, AttrRecord* a)
{
    // A constant is rewritten as a wide item holding its extended value, while other operands get
    // a conversion item. The kind becomes the signed 64-bit one even for an unsigned source, which
    // loses nothing because the extension was already made by the source's kind.
    if (ends_int32(code))
        int32_to_int64_item(ctx, code, extend32(a->kind, (uint32_t)tail32(code)));
    else
        ir_convert(ctx, code, a->kind, ZK_TC_INT64);
    a->kind = ZK_TC_INT64;
}

void ir_to_int(CompileContext* ctx, ByteBuffer* code, AttrRecord* a)
{
    // A constant already in a 32-bit item changes only if its kind is narrow or float; int and
    // unsigned int keep their bits.
    if (ends_int32(code)) {
        if (a->kind <= ZK_TC_USHORT || a->kind == ZK_TC_FLOAT)
            set_tail32(code, (int32_t)extend32(a->kind, (uint32_t)tail32(code)));
    } else if (ends_int64(code)) {
        int64_t v = tail64(code);
        int32_t r;
        if (a->kind == ZK_TC_DOUBLE) {
            double d;
            memcpy(&d, &v, 8);
            r = (int32_t)d;
        } else {
            r = (int32_t)v;
        }
        // The wide item is removed before the short one is written. An integer keeps its low half,
        // so 0x100000005 becomes 5.
        code->length -= ZK_IR_LEN_WIDE;
        ir_item32(ctx, code, ZK_IR_INT32, r);
    } else {
        ir_convert(ctx, code, a->kind, ZK_TC_INT);
    }
    a->kind = ZK_TC_INT;
}

void ir_fit_const_to_pointer(CompileContext* ctx, ByteBuffer* code)
{
    // The constant is widened with zeros and not by its sign, so the bits of -1 become 0xFFFFFFFF
    // in the 64-bit item. On the 32-bit layout a wide constant is cut to its low half instead.
    if (layout64(ctx) && ends_int32(code))
        int32_to_int64_item(ctx, code, (int64_t)(uint32_t)tail32(code));
    else if (!layout64(ctx) && ends_int64(code)) {
        int32_t v = (int32_t)tail64(code);
        code->length -= ZK_IR_LEN_WIDE;
        ir_item32(ctx, code, ZK_IR_INT32, v);
    }
}

// Element size of a pointer operand: the size field holds the pointee's size at level 1.
// The element size of an array operand: from its array type record (the
// element size times the inner dimensions), else its size over its first dimension.
void function_to_pointer(CompileContext* ctx, AttrRecord* a, int32_t function)
{
    // type_link keeps the way back to the function's symbol; an invalid symbol leaves the earlier
    // link in place. The function flag has to go, because ir_dereference returns at once for a
    // level 1 function type that still has it.
    if (zk_sym_valid(ctx, function))
        a->type_link = function;
    a->flags &= ~ZK_SF_FUNCTION;
    a->kind = ZK_TC_POINTER;
    a->type_code = ZK_TC_FUNCTION;
    a->pointer_level = 1;
}

// C gives an empty structure or union size 0: its elements step by 0.
bool empty_class_element(CompileContext* ctx, const AttrRecord* a)
{
    // Both the flag and a size of 0 are needed. A class flagged empty that nevertheless has a size
    // steps by that size.
    return !a->pointer_level && zk_is_class_kind(a->type_code) && zk_sym_valid(ctx, a->type_symbol) &&
           (zk_sym(ctx, a->type_symbol)->flags & ZK_CF_EMPTY) && zk_sym(ctx, a->type_symbol)->size == 0;
}

int32_t array_operand_element_size(CompileContext* ctx, const AttrRecord* a)
{
    // The array that a pointer to an array points to: its type record gives the element;
    // earlier subscripts have taken the first dimensions of the row type away. (Of an array of
    // pointers to arrays the record is that of what its elements point to.)
    bool array_of_pointers = a->kind == ZK_TC_ARRAY && a->pointer_level > 0;
    if (zk_sym_valid(ctx, a->type_link) && !array_of_pointers) {
        SymbolRecord* t = zk_sym(ctx, a->type_link);
        int n = t->dimension_count;
        if (n > 0 && t->children_length >= 4 * n && t->address > 0) {
            // k is the number of leading dimensions already used up, and the element size is
            // t->address times the dimensions after k. For int [2][3][4] with t->address 4, k = 0
            // gives 4 * 3 * 4 = 48; with two dimensions left k is 1 and the result is 4 * 4 = 16.
            int k = a->type_code == ZK_TC_ARRAY && a->dimension_count > 0 && a->dimension_count < n
                        ? n - a->dimension_count : 0;
            int64_t e = t->address;
            for (int m = k + 1; m < n; m++) {
                int32_t d = zk_ir_read32(ctx->symbol_store + a->type_link + ZK_SYMBOL_HEAD + 4 * m);
                e *= d > 0 ? d : 0;
            }
            // A dimension that is not positive made the product 0, and a product too large for the
            // result is refused too; both go on to the tests below.
            if (e > 0 && e <= INT32_MAX)
                return (int32_t)e;
        }
    }
    // A sub-array left by an earlier subscript or indirection keeps the last dimensions.
    if (zk_sym_valid(ctx, a->symbol)) {
        SymbolRecord* s = zk_sym(ctx, a->symbol);
        int n = s->dimension_count;
        // The same count of used dimensions, here from the operand's symbol. The size is divided
        // by the first dimension left: int a[2][3] has 24 bytes, so k = 0 gives 24 / 2 = 12, and a
        // row of 12 bytes with k = 1 gives 12 / 3 = 4. For a row the operand's own size is used,
        // since the symbol's covers the whole array.
        int k = a->dimension_count > 0 && a->dimension_count <= n ? n - a->dimension_count : 0;
        if (n > 0 && s->children_length >= 4 * (k + 1)) {
            int32_t d = zk_ir_read32(ctx->symbol_store + a->symbol + ZK_SYMBOL_HEAD + 4 * k);
            if (d > 0 && k > 0 && a->size >= d)
                return a->size / d;
            if (d > 0 && k == 0 && s->size >= d)
                return s->size / d;
        }
    }
    if (a->pointer_level)
        return ctx->target.pointer_size;
    if (empty_class_element(ctx, a))
        return 0;
    switch (a->type_code) {
    case ZK_TC_CHAR: case ZK_TC_UCHAR: return 1;
    case ZK_TC_SHORT: case ZK_TC_USHORT: return 2;
    case ZK_TC_INT64: case ZK_TC_UINT64: case ZK_TC_DOUBLE: return 8;
    default: return a->size > 0 && a->size < 4 ? a->size : 4;
    }
}

static int32_t element_size(CompileContext* ctx, const AttrRecord* p)
{
    if (p->kind == ZK_TC_ARRAY)
        return array_operand_element_size(ctx, p);
    // From two levels up, what is pointed to is itself a pointer, so the size field, which
    // describes the type at the bottom, must not be used.
    if (p->pointer_level > 1 || ((p->flags & ZK_SF_MEMBER_POINTER) && p->type_code != ZK_TC_FUNCTION))
        return ctx->target.pointer_size;
    // Pointers to functions and to void step by 1 byte.
    if (p->type_code == ZK_TC_FUNCTION || p->type_code == ZK_TC_VOID)
        return 1;
    if (p->size <= 0 && p->pointer_level == 1) {
        // empty_class_element refuses anything with a pointer level, so the question is put to a
        // copy taken down to the pointee. A 0 from here makes the scaled index 0; another unknown
        // size falls back to 1.
        AttrRecord e = *p;
        e.pointer_level = 0;
        if (empty_class_element(ctx, &e))
            return 0;
    }
    return p->size > 0 ? p->size : 1;
}

void ir_scale_index(CompileContext* ctx, ByteBuffer* code, AttrRecord* pointer, AttrRecord* integer)
{
    if (!code || code->length == 0)
        return;
    // The index is brought to pointer width before it is scaled, since the multiplication item
    // works on pointer-sized values. On the 64-bit layout an int constant 3 indexing 4-byte
    // elements becomes a wide 3 and then a wide 12. On the 32-bit layout narrow and 64-bit
    // integers both go to int, while int and unsigned int already fit.
    if (layout64(ctx)) {
        if (integer->kind <= ZK_TC_UINT)
            ir_widen_constant(ctx, code, integer);
    } else if (integer->kind < ZK_TC_INT || integer->kind == ZK_TC_INT64 || integer->kind == ZK_TC_UINT64) {
        ir_to_int(ctx, code, integer);
    }
    // A step known only at run time cannot be folded into the constant, so it takes a route of its
    // own.
    if (runtime_step_size(ctx, code, pointer))
        runtime_scale(ctx, code);
    else
        ir_mul_imm(ctx, code, element_size(ctx, pointer));
}

// Bit offset and width of a bit-field operand (its symbol's third and fourth bytes); false for none.
static bool bitfield_of(CompileContext* ctx, const AttrRecord* a, int* offset, int* width)
{
    if (!(a->flags & ZK_SF_BITFIELD) || a->pointer_level || a->kind > ZK_TC_UINT64 || !zk_sym_valid(ctx, a->symbol))
        return false;
    SymbolRecord* s = zk_sym(ctx, a->symbol);
    *offset = s->marker;
    *width = s->template_kind;
    // A width of 0 is treated as no bit-field, although both outputs have been written by then.
    return *width > 0;
}

// Both tables are indexed by kind / 2. The integer kinds come in pairs of one width, the signed
// one even and the unsigned one odd, so a pair shares an entry.
static const uint8_t unit_load[4] = { ZK_IR_LOAD8, ZK_IR_LOAD16, ZK_IR_LOAD32, ZK_IR_LOAD64 };
static const uint8_t unit_store[4] = { ZK_IR_STORE8, ZK_IR_STORE16, ZK_IR_STORE32, ZK_IR_STORE64 };

static uint64_t field_mask(int bits, int width, int offset)
{
    // A shift by 64 is undefined, hence the separate case for a full-width field. With 8 bits,
    // width 3 and offset 2 the ones are 7 and the mask is 0x1C; the last step cuts off what lies
    // above the unit.
    uint64_t ones = width >= 64 ? ~(uint64_t)0 : (((uint64_t)1 << width) - 1);
    uint64_t m = ones << offset;
    return bits == 64 ? m : m & ((((uint64_t)1) << bits) - 1);
}

// An enumeration whose enumerators are all non-negative: its values are
// unsigned, and a bit-field of it reads back zero-extended.
static bool enum_unsigned(CompileContext* ctx, int32_t e)
{
    if (!zk_sym_valid(ctx, e) || zk_sym(ctx, e)->kind != ZK_KIND_TYPE_NAME)
        return false;
    // The enumerators follow the enumeration as siblings, so the walk starts behind its children
    // and ends at the first record that is not an alias of this type. One negative value decides
    // for signed, and an enumeration with no enumerators found also counts as signed.
    int32_t p = e + ZK_SYMBOL_OVERHEAD + zk_sym(ctx, e)->children_length;
    bool any = false;
    while (zk_sym_valid(ctx, p)) {
        SymbolRecord* r = zk_sym(ctx, p);
        if (r->kind != ZK_KIND_ALIAS || r->type != e)
            break;
        int64_t v;
        memcpy(&v, &r->size, 8);
        if (v < 0)
            return false;
        any = true;
        p += ZK_SYMBOL_OVERHEAD + r->children_length;
    }
    return any;
}

// The type a loaded bit-field value has: the integer promotions make a field
// whose values all fit int an int, and one of 32 unsigned bits unsigned int.
static int bitfield_promoted_kind(int kind, int width, bool is_signed)
{
    // A signed field of up to 32 bits becomes int, as does an unsigned one of up to 31. An
    // unsigned field of 32 bits needs unsigned int, and one of 40 bits keeps its declared kind.
    if (is_signed ? width <= 32 : width < 32)
        return ZK_TC_INT;
    if (!is_signed && width == 32)
        return ZK_TC_UINT;
    return kind;
}

// Whether a bit-field reads back signed: by its declared type, with an
// enumeration of non-negative enumerators counting as unsigned.
static bool bitfield_signed(CompileContext* ctx, const AttrRecord* a)
{
    return (a->kind & 1) == 0 && !(a->kind == ZK_TC_INT && enum_unsigned(ctx, a->type_symbol));
}

// The descriptor becomes that of the field's loaded value.
static void bitfield_value_type(CompileContext* ctx, AttrRecord* a, int w)
{
    bool is_signed = bitfield_signed(ctx, a);
    int promoted = bitfield_promoted_kind(a->kind, w, is_signed);
    bool declared_signed = (a->kind & 1) == 0;
    // The second condition catches an enumeration field that reads back unsigned but still
    // promotes to int: the kind does not change, yet the enumeration type has to be dropped from
    // the value.
    if (promoted != a->kind || declared_signed != is_signed) {
        a->kind = a->type_code = (uint8_t)promoted;
        a->type_symbol = 0;
    }
}

void ir_bitfield_promote(CompileContext* ctx, AttrRecord* a)
{
    // Changes only the descriptor and emits no code, for when the promoted type is wanted without
    // a load.
    int b, w;
    if (bitfield_of(ctx, a, &b, &w))
        bitfield_value_type(ctx, a, w);
}

// The value of a bit-field: its unit loaded by the width of its declared
// type (never past the object), then shifted and masked.
static void load_bitfield(CompileContext* ctx, AttrRecord* a, ByteBuffer* code, int b, int w)
{
    // Both values are taken before bitfield_value_type runs, since that rewrites the kind and type
    // they are derived from.
    int cls = a->kind / 2;  // 0 8-bit, 1 16-bit, 2 32-bit, 3 64-bit
    bool is_signed = bitfield_signed(ctx, a);
    ir_byte(ctx, code, unit_load[cls]);
    if (cls == 3) {
        // A signed field is moved to the top of the unit and brought back with an arithmetic
        // shift, which copies its sign bit downwards. An unsigned one is shifted to bit 0 and
        // masked, so whatever lay above it becomes 0.
        if (is_signed) {
            ir_item64(ctx, code, ZK_IR_INT64, 64 - w - b);
            ir_byte(ctx, code, ZK_IR_SHL64);
            ir_item64(ctx, code, ZK_IR_INT64, 64 - w);
            ir_byte(ctx, code, ZK_IR_SAR64);
        } else {
            ir_item64(ctx, code, ZK_IR_INT64, b);
            ir_byte(ctx, code, ZK_IR_SHR64);
            ir_item64(ctx, code, ZK_IR_INT64, (int64_t)field_mask(64, w, 0));
            ir_byte(ctx, code, ZK_IR_AND64);
        }
        int promoted = bitfield_promoted_kind(a->kind, w, is_signed);
        if (promoted != a->kind)
            ir_convert(ctx, code, a->kind, promoted);
        bitfield_value_type(ctx, a, w);
        return;
    }
    // Units of 8 and 16 bits are widened to int first, because the shifts that follow are 32-bit
    // items.
    if (cls < 2)
        ir_convert(ctx, code, a->kind, ZK_TC_INT);
    bitfield_value_type(ctx, a, w);
    if (is_signed) {
        // With width 3 at offset 2 this shifts left by 27 and then right by 29, so bits 2 to 4 end
        // at bit 0 with the sign filled in. The unsigned form shifts right by 2 and masks with 7.
        ir_item32(ctx, code, ZK_IR_INT32, 32 - w - b);
        ir_byte(ctx, code, ZK_IR_SHL32);
        ir_item32(ctx, code, ZK_IR_INT32, 32 - w);
        ir_byte(ctx, code, ZK_IR_SAR32);
    } else {
        ir_item32(ctx, code, ZK_IR_INT32, b);
        ir_byte(ctx, code, ZK_IR_SHR32);
        ir_item32(ctx, code, ZK_IR_INT32, (int32_t)field_mask(32, w, 0));
        ir_byte(ctx, code, ZK_IR_AND32);
    }
}

// Stores the value on top into a bit-field whose address code ends the code:
// read, merge under the field's mask and write back, by the declared type's width.
static void store_bitfield(CompileContext* ctx, ByteBuffer* code, AttrRecord* dest, const char* address,
                           int32_t n, int b, int w)
{
    if (!ir_room(ctx, code, 2 * n + ZK_IR_CALL_ROOM) || code->length < n)
        return;
    // The address code is taken off the end so that the value under it is on top again and can be
    // shifted and masked. The address is then appended twice from the separate copy, once to read
    // the old unit and once to write the merged one.
    code->length -= n;
    int cls = dest->kind / 2;
    bool wide = cls == 3;
    int bits = 8 << cls;
    // With width 3 at offset 2 in an 8-bit unit the mask is 0x1C. Storing 5 over 0xFF gives 0x14
    // from the value and 0xE3 from the old unit, together 0xF7, so the neighbouring bits survive.
    uint64_t mask = field_mask(bits, w, b);
    if (cls < 2)
        ir_convert(ctx, code, dest->kind, ZK_TC_INT);
    if (wide) {
        ir_item64(ctx, code, ZK_IR_INT64, b);
        ir_byte(ctx, code, ZK_IR_SHL64);
        ir_item64(ctx, code, ZK_IR_INT64, (int64_t)mask);
        ir_byte(ctx, code, ZK_IR_AND64);
    } else {
        ir_item32(ctx, code, ZK_IR_INT32, b);
        ir_byte(ctx, code, ZK_IR_SHL32);
        ir_item32(ctx, code, ZK_IR_INT32, (int32_t)(uint32_t)mask);
        ir_byte(ctx, code, ZK_IR_AND32);
    }
    memcpy(code->data + code->length, address, (size_t)n);
    code->length += n;
    ir_byte(ctx, code, unit_load[cls]);
    // Setting the low bit of the kind picks the unsigned partner, so the old unit is widened with
    // zeros.
    if (cls < 2)
        ir_convert(ctx, code, dest->kind | 1, ZK_TC_INT);
    if (wide) {
        ir_item64(ctx, code, ZK_IR_INT64, (int64_t)~mask);
        ir_byte(ctx, code, ZK_IR_AND64);
        ir_byte(ctx, code, ZK_IR_OR64);
    } else {
        ir_item32(ctx, code, ZK_IR_INT32, (int32_t)~(uint32_t)mask);
        ir_byte(ctx, code, ZK_IR_AND32);
        ir_byte(ctx, code, ZK_IR_OR32);
    }
    if (!ir_room(ctx, code, n + ZK_IR_ROOM))
        return;
    memcpy(code->data + code->length, address, (size_t)n);
    code->length += n;
    ir_byte(ctx, code, unit_store[cls]);
}

void ir_load_value(CompileContext* ctx, AttrRecord* a, ByteBuffer* code)
{
    if (a->kind == ZK_TC_ARRAY)
        return;  // an array, of pointers too, is its address
    int bit_offset, bit_width;
    if (bitfield_of(ctx, a, &bit_offset, &bit_width)) {
        load_bitfield(ctx, a, code, bit_offset, bit_width);
        return;
    }
    // Pointers have to be sorted out before the switch, because kind may still name a scalar for
    // an operand with a pointer level, and the load would then have the wrong width.
    if (pointerish(a) || (a->flags & ZK_SF_FUNCTION)) {
        ir_byte(ctx, code, ctx->target.ir_load_pointer);
        return;
    }
    switch (a->kind) {
    case ZK_TC_CHAR: case ZK_TC_UCHAR: ir_byte(ctx, code, ZK_IR_LOAD8); break;
    case ZK_TC_SHORT: case ZK_TC_USHORT: ir_byte(ctx, code, ZK_IR_LOAD16); break;
    case ZK_TC_INT: case ZK_TC_UINT: ir_byte(ctx, code, ZK_IR_LOAD32); break;
    case ZK_TC_INT64: case ZK_TC_UINT64: ir_byte(ctx, code, ZK_IR_LOAD64); break;
    case ZK_TC_DOUBLE: ir_byte(ctx, code, ZK_IR_LOAD_DOUBLE); break;
    case ZK_TC_FLOAT: ir_byte(ctx, code, ZK_IR_LOAD_FLOAT); break;
    case ZK_TC_STRUCT: case ZK_TC_UNION: case ZK_TC_CLASS:
        // A class value is not loaded. The item marks the address under it as a value of a->size
        // bytes, and ir_push_struct_arg and ir_discard_result look for that mark at the end of the
        // code and take it off.
        ir_item32(ctx, code, ZK_IR_STRUCT_VALUE, a->size);
        break;
    default: break;
    }
}

void ir_dereference(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int* level_result)
{
    if (a->pointer_level == 0)
        return;
    // Dereferencing a function gives the function again, so neither code nor descriptor changes.
    if (a->type_code == ZK_TC_FUNCTION && a->pointer_level == 1 && (a->flags & ZK_SF_FUNCTION))
        return;
    // If the stack holds the address of the pointer, the pointer is loaded; if it already holds
    // the pointer's value, that value is the address wanted and no code is needed. The result is
    // an address in both cases, so a chain of dereferences emits one load for each further level.
    if (*level_result == ZK_LEVEL_ADDRESS)
        ir_byte(ctx, code, ctx->target.ir_load_pointer);
    *level_result = ZK_LEVEL_ADDRESS;
    a->pointer_level--;
    a->flags &= ~(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
    if (a->pointer_level == 0)
        a->kind = a->type_code;
}

static int store_item(int kind)
{
    switch (kind) {
    case ZK_TC_CHAR: case ZK_TC_UCHAR: return ZK_IR_STORE8;
    case ZK_TC_SHORT: case ZK_TC_USHORT: return ZK_IR_STORE16;
    case ZK_TC_INT: case ZK_TC_UINT: return ZK_IR_STORE32;
    case ZK_TC_INT64: case ZK_TC_UINT64: return ZK_IR_STORE64;
    case ZK_TC_DOUBLE: return ZK_IR_STORE_DOUBLE;
    case ZK_TC_FLOAT: return ZK_IR_STORE_FLOAT;
    default: return -1;
    }
}

void ir_store_typed(CompileContext* ctx, ByteBuffer* code, AttrRecord* dest, const char* address_code,
                    int32_t address_length, int op)
{
    // Pointers and functions are stored as the pointer-sized integer, whatever kind the descriptor
    // names.
    int kind = pointerish(dest) || (dest->flags & ZK_SF_FUNCTION) ? ctx->target.intptr_code : dest->kind;
    int bit_offset, bit_width;
    // The merge needs the address code a second time, so it applies only if the caller passed it,
    // and only to plain assignment.
    if (address_code && address_length > 0 && op == ZK_OP_ASSIGN && bitfield_of(ctx, dest, &bit_offset, &bit_width)) {
        store_bitfield(ctx, code, dest, address_code, address_length, bit_offset, bit_width);
        return;
    }
    if (kind >= ZK_TC_STRUCT && kind <= ZK_TC_CLASS) {
        // A structure of 1, 2, 4 or 8 bytes goes through the scalar store of that width; other
        // sizes need a block store that carries the byte count.
        switch (dest->size) {
        case 1: ir_byte(ctx, code, ZK_IR_STORE8); break;
        case 2: ir_byte(ctx, code, ZK_IR_STORE16); break;
        case 4: ir_byte(ctx, code, ZK_IR_STORE32); break;
        case 8: ir_byte(ctx, code, ZK_IR_STORE64); break;
        default: ir_item32(ctx, code, ZK_IR_BLOCK_STORE, dest->size); break;
        }
        return;
    }
    if (store_item(kind) < 0)
        return;
    // A compound assignment becomes one update item holding the kind and the operation, so the
    // item itself does the reading, computing and writing.
    if (op == ZK_OP_ASSIGN)
        ir_byte(ctx, code, store_item(kind));
    else
        ir_item_pair(ctx, code, ZK_IR_UPDATE, kind, op);
}

static int size_class(int kind)
{
    if (kind <= ZK_TC_LAST_INTEGER)
        return kind / 2;
    return -1;
}

void ir_convert(CompileContext* ctx, ByteBuffer* code, int from, int to)
{
    if (from == ZK_TC_POINTER || from == ZK_TC_FUNCTION)
        from = ctx->target.uintptr_code;
    if (to == ZK_TC_POINTER || to == ZK_TC_FUNCTION)
        to = ctx->target.uintptr_code;
    if (!code || code->length == 0 || from == to || from > ZK_TC_POINTER || to > ZK_TC_POINTER)
        return;
    // Kinds of one width, such as int and unsigned int, differ only in how later items read the
    // bits, so no conversion item is written. Floating-point kinds have class -1 and do not take
    // this exit.
    if (size_class(from) >= 0 && size_class(from) == size_class(to))
        return;
    // A 32-bit constant of an integer kind needs no conversion item on its way to int or a
    // narrower kind.
    if (ends_int32(code) && from <= ZK_TC_UINT && to < ZK_TC_UINT)
        return;
    ir_item_pair(ctx, code, ZK_IR_CONVERT, from, to);
}

void ir_insert_bytes(CompileContext* ctx, ByteBuffer* code, int from, int to, int32_t* counter, int32_t position)
{
    if (!ir_open_gap(ctx, code, position, ZK_IR_LEN_PAIR))
        return;
    if (counter)
        *counter += ZK_IR_LEN_PAIR;
    char* p = code->data + position;
    // A constant before the gap can absorb the conversion: its 6 bytes and the 4 of the gap make
    // the 10 of a 64-bit item, so widening fills the space exactly. Going to int changes nothing,
    // and the gap is filled with filler bytes because the counter has already moved by its length.
    bool after_int32 = position >= ZK_IR_LEN_WORD && (uint8_t)p[-1] == ZK_IR_INT32 &&
                       (uint8_t)p[-ZK_IR_LEN_WORD] == ZK_IR_INT32;
    if (after_int32 && from <= ZK_TC_UINT && (to == ZK_TC_INT || to == ZK_TC_INT64)) {
        if (to == ZK_TC_INT) {
            memset(p, ZK_IR_FILLER, ZK_IR_LEN_PAIR);
        } else {
            int64_t v = extend32(from, (uint32_t)zk_ir_read32(p - 5));
            char* item = p - ZK_IR_LEN_WORD;
            item[0] = ZK_IR_INT64;
            zk_ir_write64(item + 1, v);
            item[9] = ZK_IR_INT64;
        }
        return;
    }
    p[0] = ZK_IR_CONVERT;
    p[1] = (char)from;
    p[2] = (char)to;
    p[3] = ZK_IR_CONVERT;
}

static bool is_bool(const AttrRecord* a)
{
    return a->kind == ZK_TC_UCHAR && a->type_symbol == ZK_TS_BOOL && a->pointer_level == 0;
}

void ir_store_convert(CompileContext* ctx, ByteBuffer* code, AttrRecord* dest, AttrRecord* value, int32_t* frame,
                      int op)
{
    (void)frame;
    // Adjusting a class pointer to a base may add code and change the value, so it has to happen
    // before the kinds are read and the end of the buffer is examined.
    if (op == ZK_OP_ASSIGN)
        class_pointer_to_base(ctx, code, value, dest, frame);
    int d = pointerish(dest) ? ZK_TC_POINTER : dest->kind;
    int v = pointerish(value) ? ZK_TC_POINTER : value->kind;
    if (d == ZK_TC_POINTER)
        d = ctx->target.uintptr_code;
    int vk = v == ZK_TC_POINTER ? ctx->target.uintptr_code : v;
    bool folded = false;
    bool to_bool = is_bool(dest);
    if (d <= ZK_TC_UINT) {
        if (ends_int64(code)) {
            int64_t bits = tail64(code);
            int64_t r = bits;
            if (v == ZK_TC_DOUBLE) {
                double x;
                memcpy(&x, &bits, 8);
                // Conversion to bool asks whether the value differs from 0 and must not go through
                // truncation: 0.5 gives 1 for a bool and 0 for an int. The wide item is then
                // replaced by a 32-bit one.
                r = to_bool ? (x != 0.0) : fold_truncate32(x, d);
            } else if (to_bool) {
                r = bits != 0;
            }
            code->length -= ZK_IR_LEN_WIDE;
            ir_item32(ctx, code, ZK_IR_INT32, (int32_t)r);
            folded = true;
        } else if (ends_int32(code)) {
            uint32_t bits = (uint32_t)tail32(code);
            if (v == ZK_TC_FLOAT) {
                float f;
                memcpy(&f, &bits, 4);
                set_tail32(code, to_bool ? (f != 0.0f) : fold_truncate32(f, d));
            } else if (to_bool) {
                set_tail32(code, bits != 0);
            }
            // A 32-bit constant counts as folded for an integer target of up to 32 bits even if
            // its bits were left alone, so no conversion item follows.
            folded = true;
        } else if (to_bool && !is_bool(value)) {
            AttrRecord t = *value;
            if (vk != ZK_TC_INT && vk != ZK_TC_UINT && vk <= ZK_TC_LAST_INTEGER) {
                ir_convert(ctx, code, vk, ZK_TC_INT);
                vk = ZK_TC_INT;
            }
            if (vk == ZK_TC_INT || vk == ZK_TC_UINT)
                ir_push_zero_op93(ctx, code);
            else
                ir_emit_by_type(ctx, code, &t, 0);
            return;
        }
    } else if (d == ZK_TC_INT64 || d == ZK_TC_UINT64) {
        if (ends_int32(code)) {
            // The source kind decides the extension: 0xFFFFFFFF becomes 4294967295 from unsigned
            // int and -1 from int. A float constant is truncated, with the upper unsigned half
            // allowed only for an unsigned target.
            int32_to_int64_item(ctx, code, extend32(vk, (uint32_t)tail32(code), d == ZK_TC_UINT64));
            folded = true;
        } else if (ends_int64(code) && v == ZK_TC_DOUBLE) {
            int64_t bits = tail64(code);
            double x;
            memcpy(&x, &bits, 8);
            set_tail64(code, fold_truncate(x, d == ZK_TC_UINT64));
            folded = true;
        } else if (ends_int64(code) && vk >= ZK_TC_INT64 && vk <= ZK_TC_UINT64) {
            folded = true;
        }
    } else if (d == ZK_TC_DOUBLE) {
        double x = 0;
        if (ends_int64(code) && (vk == ZK_TC_INT64 || vk == ZK_TC_UINT64)) {
            int64_t bits = tail64(code);
            // The signedness of the source matters, as a 64-bit pattern with its top bit set is a
            // large number when unsigned and a negative one when signed. The item keeps its length
            // and now holds the bits of the double.
            x = vk == ZK_TC_UINT64 ? (double)(uint64_t)bits : (double)bits;
            int64_t out;
            memcpy(&out, &x, 8);
            set_tail64(code, out);
            folded = true;
        } else if (ends_int64(code) && vk == ZK_TC_DOUBLE) {
            folded = true;
        } else if (ends_int32(code)) {
            uint32_t bits = (uint32_t)tail32(code);
            if (vk == ZK_TC_FLOAT) {
                float f;
                memcpy(&f, &bits, 4);
                x = f;
            } else if (vk == ZK_TC_UINT) {
                x = (double)bits;
            } else {
                x = (double)(int32_t)bits;
            }
            int64_t out;
            memcpy(&out, &x, 8);
            int32_to_int64_item(ctx, code, out);
            folded = true;
        }
    } else if (d == ZK_TC_FLOAT) {
        // Constants of float kind travel as their bit pattern in a 32-bit item. An integer
        // constant is converted to that pattern in place, while a constant already of float kind
        // is left alone by the next branch.
        if (ends_int32(code) && vk != ZK_TC_FLOAT) {
            uint32_t bits = (uint32_t)tail32(code);
            float f = vk == ZK_TC_UINT ? (float)bits : (float)(int32_t)bits;
            int32_t out;
            memcpy(&out, &f, 4);
            set_tail32(code, out);
            folded = true;
        } else if (ends_int32(code)) {
            folded = true;
        } else if (ends_int64(code)) {
            int64_t bits = tail64(code);
            float f;
            if (vk == ZK_TC_DOUBLE) {
                double x;
                memcpy(&x, &bits, 8);
                f = (float)x;
            } else {
                f = vk == ZK_TC_UINT64 ? (float)(uint64_t)bits : (float)bits;
            }
            int32_t out;
            memcpy(&out, &f, 4);
            code->length -= ZK_IR_LEN_WIDE;
            ir_item32(ctx, code, ZK_IR_INT32, out);
            folded = true;
        }
    }
    // The right operand of a shift does not take the left one's type in C, so a count that was not
    // folded keeps its own kind.
    if (!folded && op != ZK_OP_SHL && op != ZK_OP_SHR)
        ir_convert(ctx, code, vk, d);
}

// The arithmetic or compare item of an operation for a value kind; -1 when none.
static int arith_item(int kind, int op, int32_t* payload, const AttrRecord* left)
{
    static const int8_t int32_items[16] = { 48, 49, 50, 51, 53, 58, 59, 60, 55, 56, 90, 91, 88, 89, 92, 93 };
    static const int8_t uint32_items[16] = { 48, 49, 50, 52, 54, 58, 59, 60, 55, 57, 96, 97, 94, 95, 92, 93 };
    static const int8_t int64_items[16] = { 63, 64, 65, 66, 68, 73, 74, 75, 70, 71, 100, 101, 98, 99, 102, 103 };
    static const int8_t uint64_items[16] = { 63, 64, 65, 67, 69, 73, 74, 75, 70, 72, 106, 107, 104, 105, 102, 103 };
    static const int8_t double_items[16] = { 78, 79, 80, 81, -1, -1, -1, -1, -1, -1, 116, 117, 114, 115, 118, 119 };
    static const int8_t float_items[16] = { 83, 84, 85, 86, -1, -1, -1, -1, -1, -1, 110, 111, 108, 109, 112, 113 };
    // The rows are indexed by the operation and end at ZK_OP_NE, so this range check guards each
    // lookup. Kinds up to int share one row, because narrower operands are computed as int. An
    // entry of -1 means that the kind has no such operation.
    if (op < 0 || op > ZK_OP_NE)
        return -1;
    if (kind <= ZK_TC_INT)
        return int32_items[op];
    switch (kind) {
    case ZK_TC_UINT: return uint32_items[op];
    case ZK_TC_INT64: return int64_items[op];
    case ZK_TC_UINT64: return uint64_items[op];
    case ZK_TC_DOUBLE: return double_items[op];
    case ZK_TC_FLOAT: return float_items[op];
    case ZK_TC_STRUCT: case ZK_TC_UNION: case ZK_TC_CLASS:
        // Class objects can only be compared for equality, and the item then needs the number of
        // bytes to compare, which goes out through payload.
        if (op == ZK_OP_EQ || op == ZK_OP_NE) {
            *payload = left->size;
            return op == ZK_OP_EQ ? ZK_IR_OBJECTS_EQUAL : ZK_IR_OBJECTS_DIFFER;
        }
        return -1;
    default: return -1;
    }
}

// x+k1+k2 and the like: combines k2 into k1; true when folded.
static bool fold_add_chain(ByteBuffer* code, int kind, int op)
{
    bool wide = kind == ZK_TC_INT64 || kind == ZK_TC_UINT64;
    if (kind > ZK_TC_UINT64 || (op != ZK_OP_ADD && op != ZK_OP_SUB))
        return false;
    int32_t n = wide ? ZK_IR_LEN_WIDE : ZK_IR_LEN_WORD;
    int tag = wide ? ZK_IR_INT64 : ZK_IR_INT32;
    int add = wide ? ZK_IR_ADD64 : ZK_IR_ADD32;
    // The code must end in constant, add or subtract, constant, with at least one byte of x before
    // them. The new operation has not been appended yet, so the second constant is still last.
    if (code->length < 2 * n + 2 || !ends_with(code, tag, n))
        return false;
    int32_t op_at = code->length - n - 1;
    int middle = (uint8_t)code->data[op_at];
    if (middle != add && middle != add + 1)
        return false;
    char* k1 = code->data + op_at - n;
    if ((uint8_t)k1[0] != tag || (uint8_t)k1[n - 1] != tag)
        return false;
    int64_t a = wide ? zk_ir_read64(k1 + 1) : zk_ir_read32(k1 + 1);
    int64_t b = wide ? tail64(code) : tail32(code);
    // The constants add up if both operations are the same and are subtracted otherwise, while the
    // first operation stays: x + 5 - 3 becomes x + 2, x - 5 - 3 becomes x - 8, and x - 5 + 3
    // becomes x - 2. Unsigned arithmetic lets the sum wrap.
    bool same = (middle == add) == (op == ZK_OP_ADD);
    uint64_t r = same ? (uint64_t)a + (uint64_t)b : (uint64_t)a - (uint64_t)b;
    if (wide)
        zk_ir_write64(k1 + 1, (int64_t)r);
    else
        zk_ir_write32(k1 + 1, (int32_t)r);
    // Dropping the last constant leaves the combined one followed by the operation that was
    // already there.
    code->length -= n;
    return true;
}

// (x+k1)*k2 becomes x*k2+k1*k2 for 32-bit kinds; true when rewritten.
static bool fold_mul_of_add(ByteBuffer* code, int kind, int op)
{
    // 13 bytes are two 32-bit constants of 6 each and the addition between them.
    if (op != ZK_OP_MUL || kind > ZK_TC_UINT || code->length < 13 || !ends_int32(code))
        return false;
    int32_t op_at = code->length - 7;
    char* k1 = code->data + op_at - 6;
    if ((uint8_t)code->data[op_at] != ZK_IR_ADD32 || (uint8_t)k1[0] != ZK_IR_INT32 ||
        (uint8_t)k1[5] != ZK_IR_INT32)
        return false;
    uint32_t a = (uint32_t)zk_ir_read32(k1 + 1);
    uint32_t b = (uint32_t)tail32(code);
    // k1, 48, k2  ->  k2, 50, k1*k2, 48
    zk_ir_write32(k1 + 1, (int32_t)b);
    code->data[op_at] = ZK_IR_MUL32;
    // (x + 2) * 3 turns into x * 3 + 6. The second constant's place now holds the product, wrapped
    // to 32 bits, which is where a following addition of a constant can be folded again by
    // fold_add_chain.
    zk_ir_write32(code->data + code->length - 5, (int32_t)(a * b));
    code->data[code->length++] = ZK_IR_ADD32;
    return true;
}

void ir_arith_op(CompileContext* ctx, ByteBuffer* code, AttrRecord* left, AttrRecord* right, int op)
{
    if (!code)
        return;
    int kind = value_kind(ctx, left);
    if (kind >= ZK_TC_INT64 && kind <= ZK_TC_DOUBLE && !left->pointer_level && right && left->size < right->size)
        left->size = right->size;
    int32_t payload = 0;
    int item = arith_item(kind, op, &payload, left);
    if (item < 0)
        return;
    // Room is taken before the folds are tried, because fold_mul_of_add appends a byte without
    // checking for itself.
    if (!ir_room(ctx, code, ZK_IR_ROOM))
        return;
    if (fold_add_chain(code, kind, op) || fold_mul_of_add(code, kind, op))
        return;
    if (item == ZK_IR_OBJECTS_EQUAL || item == ZK_IR_OBJECTS_DIFFER)
        ir_item32(ctx, code, item, payload);
    else
        ir_byte(ctx, code, item);
}

void ir_discard_value(CompileContext* ctx, ByteBuffer* code)
{
    int t = ir_last_tag(code);
    // A plain push at the end of the code is taken off again, which saves both it and a pop.
    // Anything else has been computed and may have effects, so its result is popped.
    if (t >= ZK_IR_PARAM_SLOT && t <= ZK_IR_INT32 && ends_with(code, t, ZK_IR_LEN_WORD)) {
        code->length -= ZK_IR_LEN_WORD;
        return;
    }
    ir_byte(ctx, code, ZK_IR_POP);
}

void ir_discard_result(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int level_result)
{
    if (!code || code->length == 0)
        return;
    bool function = (a->flags & ZK_SF_FUNCTION) != 0;
    if (a->kind == ZK_TC_VOID && a->pointer_level == 0 && !function)
        return;
    // If the stack holds an address, the kind says nothing about its size, so these special cases
    // apply to values only.
    if (level_result != ZK_LEVEL_ADDRESS && !function) {
        if (a->kind >= ZK_TC_INT64 && a->kind <= ZK_TC_DOUBLE && a->pointer_level == 0) {
            if (ends_int64(code))
                code->length -= ZK_IR_LEN_WIDE;
            else
                ir_byte(ctx, code, ZK_IR_POP);
            return;
        }
        // The item that marks a structure value adds nothing to the stack, so it is removed and
        // the address under it is popped.
        if (a->kind >= ZK_TC_STRUCT && a->kind <= ZK_TC_CLASS && ends_with(code, ZK_IR_STRUCT_VALUE, 6)) {
            code->length -= ZK_IR_LEN_WORD;
            ir_byte(ctx, code, ZK_IR_POP);
            return;
        }
    }
    ir_discard_value(ctx, code);
}

static int result_kind(CompileContext* ctx, const AttrRecord* r)
{
    if (r->pointer_level > 0 || r->kind == ZK_TC_POINTER || r->kind == ZK_TC_FUNCTION ||
        (r->flags & ZK_SF_MEMBER_POINTER))
        return ctx->target.intptr_code;
    // The sign of a result does not matter for fetching it: kinds up to unsigned int share one
    // result kind, as do both 64-bit integers.
    if (r->kind <= ZK_TC_UINT)
        return ZK_IR_RK_INT32;
    if (r->kind == ZK_TC_UINT64)
        return ZK_IR_RK_INT64;
    return r->kind;
}

int ir_emit_call(CompileContext* ctx, ByteBuffer* code, int32_t arg_area, int fn_params, int fn_position,
                 int fn_convention, AttrRecord* result, int32_t callee, int32_t struct_size)
{
    if (!ir_room(ctx, code, ZK_IR_CALL_ROOM))
        return 0;
    int32_t position = 0;
    bool direct = callee != 0;
    // The callee has three forms: -1 takes the position from the 32-bit item that ends the code
    // and removes that item, 0 makes an indirect call, and another value is a symbol whose
    // position is looked up.
    if (callee == -1) {
        if (code->length < ZK_IR_LEN_WORD)
            return 0;
        position = tail32(code);
        code->length -= ZK_IR_LEN_WORD;
    } else if (callee) {
        position = ZK_compile_get_defpos(ctx, callee);
    }
    char* p = code->data + code->length;
    int32_t len = direct ? ZK_IR_LEN_CALL : ZK_IR_LEN_CALL_INDIRECT;
    memset(p, 0, (size_t)len);
    p[0] = (char)(direct ? ZK_IR_CALL : ZK_IR_CALL_INDIRECT);
    // Direct and indirect calls differ in length and in where this block begins, but its fields
    // are laid out alike, so one set of writes serves both.
    char* tail = p + (direct ? ZK_IR_CALL_TAIL : ZK_IR_CALL_INDIRECT_TAIL);
    if (direct)
        zk_ir_write32(p + ZK_IR_CALL_CALLEE, position);
    if (fn_params < 0) {
        tail[ZK_IR_TAIL_FN_PARAMS] = (char)ZK_IR_FN_ARG_NONE;
        tail[ZK_IR_TAIL_FN_POSITION] = (char)ZK_IR_FN_ARG_NONE;
    } else {
        tail[ZK_IR_TAIL_FN_PARAMS] = (char)(fn_params + (fn_convention ? ZK_IR_FN_ARG_CONVENTION : 0));
        tail[ZK_IR_TAIL_FN_POSITION] = (char)fn_position;
    }
    zk_ir_write32(tail + ZK_IR_TAIL_ARG_AREA, arg_area);
    int rk = ZK_IR_RK_UNDESCRIBED;
    int level = ZK_LEVEL_VALUE;
    if (result) {
        uint32_t flags = result->flags;
        // The callee's symbol may carry convention flags that the result descriptor lacks, so both
        // sets are joined.
        if (zk_sym_valid(ctx, result->symbol))
            flags |= zk_sym(ctx, result->symbol)->flags;
        if (struct_size) {
            rk = ZK_IR_RK_STRUCT;
            level = ZK_LEVEL_ADDRESS;
        } else {
            rk = result_kind(ctx, result);
        }
        if (flags & ZK_SF_VARIADIC)
            rk |= ZK_IR_RF_VARIADIC;
        // A call through a member function pointer takes this in ecx as every
        // member function does, unless its type names another convention.
        bool through_member_pointer = (result->level_data & ZK_ATTR_POINTER_OBJECT) && ctx->settings.bit_width == 32 &&
                                      !(flags & (ZK_SF_STDCALL | ZK_SF_FASTCALL | ZK_SF_VARIADIC));
        result->level_data &= ~(uint64_t)ZK_ATTR_POINTER_OBJECT;
        // One convention is chosen, in this order: passing this in a register wins over fastcall,
        // and fastcall wins over the callee popping its arguments. A virtual function counts for
        // the last unless it is static or variadic.
        if (through_member_pointer || (zk_sym_valid(ctx, result->symbol) && this_register_test(ctx, result->symbol)))
            rk |= ZK_IR_RF_THISCALL;
        else if (flags & ZK_SF_FASTCALL)
            rk |= ZK_IR_RF_FASTCALL;
        else if ((flags & ZK_SF_STDCALL) ||
                 ((flags & ZK_SF_VIRTUAL) && !(flags & (ZK_SF_STATIC | ZK_SF_VARIADIC))))
            rk |= ZK_IR_RF_CALLEE_POPS;
        result->call_result |= 0x20;
        result->flags &= 0x8201300u;
    }
    tail[ZK_IR_TAIL_RESULT] = (char)rk;
    zk_ir_write32(tail + ZK_IR_TAIL_STRUCT_SIZE, struct_size);
    tail[ZK_IR_TAIL_TAG] = p[0];
    code->length += len;
    int kind = rk & ZK_IR_RESULT_KIND_MASK;
    if (kind != ZK_IR_RK_NONE) {
        // The call item leaves nothing to work with by itself; a second item pushes the result,
        // chosen by the kind without its convention flags. Kinds above unsigned int that are
        // neither 64-bit integers nor floating point are fetched as pointers.
        int item = kind == ZK_IR_RK_DOUBLE ? ZK_IR_RESULT_DOUBLE
                 : kind == ZK_IR_RK_FLOAT ? ZK_IR_RESULT_FLOAT
                 : (kind == ZK_TC_INT64 || kind == ZK_TC_UINT64) ? ZK_IR_RESULT_INT64
                 : kind > ZK_TC_UINT ? ctx->target.ir_push_pointer_result
                 : ZK_IR_RESULT_INT32;
        ir_byte(ctx, code, item);
    }
    return result ? level : 0;
}

void ir_insert_op122(CompileContext* ctx, ByteBuffer* code, int32_t position)
{
    // Room for more than the one byte is asked for before anything is moved.
    if (!ir_room(ctx, code, 16) || !ir_open_gap(ctx, code, position, 1))
        return;
    code->data[position] = ZK_IR_CALL_OPEN;
}

int32_t ir_scan_calls(CompileContext* ctx, const ByteBuffer* code, int32_t from, int32_t length)
{
    (void)ctx;
    int32_t start = from < 0 ? 0 : from;
    int32_t last = 0;
    if (!code || !code->data || length > code->length)
        length = code ? code->length : 0;
    // Stepping by whole items keeps a payload byte that happens to equal a call tag from being
    // counted. The result is the offset just behind the last call, measured from the start, and 0
    // if there is none; an item that cannot be read ends the scan.
    for (int32_t p = start; p < length;) {
        int32_t n = zk_ir_item_length((const uint8_t*)code->data + p, length - p);
        if (n <= 0)
            break;
        uint8_t t = (uint8_t)code->data[p];
        p += n;
        if (t == ZK_IR_CALL || t == ZK_IR_CALL_INDIRECT)
            last = p - start;
    }
    return last;
}

int operand_size_class(CompileContext* ctx, const ByteBuffer* code, const AttrRecord* a)
{
    (void)ctx;
    (void)code;
    // The order of the tests matters: a pointer to a function has a pointer level too, yet it is
    // classed as a function because its type is tested first.
    if (a->flags & ZK_SF_MEMBER_POINTER)
        return ZK_IR_AK_MEMBER_POINTER;
    if (a->type_code == ZK_TC_FUNCTION || (a->flags & ZK_SF_FUNCTION))
        return ZK_IR_AK_FUNCTION;
    if (a->pointer_level > 0)
        return ZK_IR_AK_POINTER;
    switch (a->kind) {
    case ZK_TC_CHAR: case ZK_TC_UCHAR: return ZK_IR_AK_8;
    case ZK_TC_SHORT: case ZK_TC_USHORT: return ZK_IR_AK_16;
    case ZK_TC_INT: case ZK_TC_UINT: return ZK_IR_AK_32;
    case ZK_TC_INT64: case ZK_TC_UINT64: return ZK_IR_AK_64;
    default: return a->kind;
    }
}

int32_t alloc_slot(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t size)
{
    if (!frame)
        return 0;
    // An object whose size is a multiple of 16 may be of a class aligned to 16: its slot is.
    int32_t align = size < 8 ? 4 : size % ZK_SLOT_ALIGN_WIDE == 0 ? ZK_SLOT_ALIGN_WIDE : 8;
    // With 20 bytes in use, a 12-byte object is aligned to 8, starts at 24 and moves the frame to
    // 36. A 32-byte object after it is aligned to 16, starts at 48 and moves the frame to 80.
    int32_t offset = (*frame + align - 1) & ~(align - 1);
    *frame = offset + size;
    // The start-up function has a frame of its own: an untagged offset would name static data.
    if (ctx->current_function || code == &ctx->static_init_ir || code == &ctx->startup_ir ||
        (ctx->decl && frame == &ctx->decl->startup_frame_size))
        return (int32_t)(ZK_SLOT_LOCAL | (uint32_t)offset);
    return offset;
}

int32_t ir_temp_slot(CompileContext* ctx, ByteBuffer* code, int32_t* frame)
{
    // Parks the pointer-sized value on top of the stack. The returned id can be given to
    // ir_push_varref whenever the address of the slot is needed again.
    int32_t id = alloc_slot(ctx, code, frame, ctx->target.pointer_size);
    ir_store_to_slot(ctx, code, id);
    return id;
}

void ir_store_to_slot(CompileContext* ctx, ByteBuffer* code, int32_t id)
{
    // The value is on the stack first and the address is pushed over it. The store leaves the
    // value behind, hence the pop.
    ir_push_varref(ctx, code, id);
    ir_byte(ctx, code, ctx->target.ir_store_pointer);
    ir_byte(ctx, code, ZK_IR_POP);
}

void ir_zero_fill(CompileContext* ctx, ByteBuffer* code, int32_t start, int32_t end)
{
    // Expects the object's address on the stack. A range from 8 to 24 adds 8 to it and clears 16
    // bytes.
    ir_push_add_imm(ctx, code, start);
    ir_item32(ctx, code, ZK_IR_ZERO_FILL, end - start);
}

// The value of an address built from a constant alone: a pointer constant
// followed by constant offsets added to it (&((T*)0)->m.n[2], the form of
// offsetof). False when the code from `from` to its end is anything else.
bool ir_constant_address(CompileContext* ctx, const ByteBuffer* code, int32_t from, int64_t* value)
{
    int64_t v = 0;
    bool base = false;
    for (int32_t p = from; p < code->length;) {
        int32_t n = zk_ir_item_length((const uint8_t*)code->data + p, code->length - p);
        uint8_t t = (uint8_t)code->data[p];
        // The first constant is the base, and each later one must be followed by an addition. The
        // items 0, 8, add, 4, add give 12, while a constant with no addition after it is refused.
        if (n <= 0 || (t != ZK_IR_INT32 && t != ZK_IR_INT64))
            return false;
        int64_t k = t == ZK_IR_INT32 ? (int64_t)zk_ir_read32(code->data + p + 1) : zk_ir_read64(code->data + p + 1);
        p += n;
        if (!base) {
            v = k;
            base = true;
            continue;
        }
        if (p >= code->length || (uint8_t)code->data[p] != (uint8_t)ctx->target.ir_add_pointer)
            return false;
        p++;
        v += k;
    }
    if (!base)
        return false;
    *value = ctx->target.pointer_size == 8 ? v : (int64_t)(uint32_t)v;
    return true;
}

bool ir_has_effects(const ByteBuffer* code, int32_t from, int32_t to)
{
    if (!code || !code->data)
        return false;
    if (to > code->length)
        to = code->length;
    for (int32_t p = from < 0 ? 0 : from; p < to;) {
        int32_t n = zk_ir_item_length((const uint8_t*)code->data + p, to - p);
        // Code that cannot be read is taken to have effects, so a caller does not drop or repeat
        // it by mistake.
        if (n <= 0)
            return true;
        uint8_t t = (uint8_t)code->data[p];
        if (t == ZK_IR_CALL || t == ZK_IR_CALL_INDIRECT || t == ZK_IR_UPDATE || t == ZK_IR_BLOCK_STORE ||
            t == ZK_IR_ZERO_FILL || (t >= ZK_IR_STORE8 && t <= ZK_IR_STORE64) || t == ZK_IR_CALL_OPEN)
            return true;
        p += n;
    }
    return false;
}

// The descriptor of what a structure argument left on the stack: an integer
// of its size or the address of its copy, so that the value can be parked.
static void passed_as(AttrRecord* a, int kind, int pointer_level, int32_t size)
{
    a->kind = (uint8_t)kind;
    a->pointer_level = (uint8_t)pointer_level;
    // As an integer the value must no longer carry its class, while a pointer to the copy keeps
    // type_code and type_symbol to say what it points to.
    if (!pointer_level) {
        a->type_code = (uint8_t)kind;
        a->type_symbol = 0;
    }
    a->size = size;
    a->flags &= ~(uint32_t)ZK_SF_BITFIELD;
}

void ir_push_struct_arg(CompileContext* ctx, int32_t* frame, ByteBuffer* code, AttrRecord* a)
{
    if (!ir_room(ctx, code, ZK_IR_CALL_ROOM))
        return;
    int32_t n = a->size;
    // The structure mark shows that the stack holds the address of a whole value. Without it
    // neither the code nor the descriptor is changed.
    bool ends_value = ends_with(code, ZK_IR_STRUCT_VALUE, ZK_IR_LEN_WORD);
    uint32_t class_flags = zk_sym_valid(ctx, a->type_symbol) ? zk_sym(ctx, a->type_symbol)->flags : 0;
    if ((n == 1 || n == 2 || n == 4 || n == 8) && ends_value && !(class_flags & (ZK_SF_EXTERN | ZK_SF_ASM))) {
        // Passed as a scalar, loaded by its own size: a 1- or 2-byte structure
        // is never read past its end.
        code->length -= ZK_IR_LEN_WORD;
        if (n == 8) {
            ir_byte(ctx, code, ZK_IR_LOAD64);
        } else if (n == 4) {
            ir_byte(ctx, code, ZK_IR_LOAD32);
        } else {
            ir_byte(ctx, code, n == 1 ? ZK_IR_LOAD8 : ZK_IR_LOAD16);
            // The unsigned source kinds fill the upper bits with zeros, and the descriptor then
            // says int of 4 bytes.
            ir_convert(ctx, code, n == 1 ? ZK_TC_UCHAR : ZK_TC_USHORT, ZK_TC_INT);
        }
        passed_as(a, n == 8 ? ZK_TC_INT64 : ZK_TC_INT, 0, n == 8 ? 8 : 4);
        return;
    }
    if (!ends_value)
        return;
    // Any other structure travels as the address of a copy.
    int32_t slot = alloc_slot(ctx, code, frame, n < 8 ? (n + 3) & ~3 : (n + 7) & ~7);
    ir_push_varref(ctx, code, slot);
    ir_item32(ctx, code, ZK_IR_BLOCK_STORE, n);
    ir_byte(ctx, code, ZK_IR_POP);
    // The pop has removed what the copy left, so the slot's address is pushed afresh as the
    // argument itself.
    ir_push_varref(ctx, code, slot);
    passed_as(a, ZK_TC_POINTER, 1, ctx->target.pointer_size);
}
