// The intermediate code: item tags, item layouts and lengths, the call tail,
// the compare tables, the deferred-buffer marks, and the writers that the
// expression, statement and declaration compilers share.
//
// What the writers guarantee to every reader:
// - Calls are flat: between an item 122 and the call item (9 or 10) that
//   closes it no other call item is written. An argument whose code makes a
//   call of its own is evaluated before the item 122 into a temporary slot,
//   and only the slot's load stands between the 122 and the call item; so is
//   a callee address computed by a call. A reader may place each argument
//   item 12 straight into its argument register or outgoing slot.
// - The operands of an operation have the operation's width: a narrower
//   operand is followed by item 17 or its constant is rewritten in place.
// - Item 8's payload is the position of a literal's text in the string pool:
//   the pool record's offset plus its five header bytes.
// - Callee positions of items 5 and 10 and the payload of an item 3 for a
//   symbol without an address are ZK_compile_get_defpos values.
#ifndef ZK_EXPRESSIONS_ZKIR_H
#define ZK_EXPRESSIONS_ZKIR_H

#include <stdint.h>
#include <string.h>
#include "zkcompile.h"

// Item tags.
enum {
    ZK_IR_FRAME = 0,            // int32 frame size; first item of a body
    ZK_IR_PARAM_SLOT = 1,       // int32 slot offset -> address
    ZK_IR_LOCAL_SLOT = 2,       // int32 slot offset -> address
    ZK_IR_STATIC = 3,           // int32 data offset -> address
    ZK_IR_INT32 = 4,            // int32 value -> value
    ZK_IR_FUNC_ADDR = 5,        // int32 callee position -> address
    ZK_IR_INT64 = 6,            // 8 bytes -> value (int64 or double bits)
    ZK_IR_VTABLE_ENTRY = 7,     // int32 entry index -> address
    ZK_IR_STRING = 8,           // int32 string-pool position -> address
    ZK_IR_CALL_INDIRECT = 9,    // call tail; address ->
    ZK_IR_CALL = 10,            // int32 callee position, 3 free bytes, call tail
    ZK_IR_SOURCE_POS = 11,      // 20 bytes; test builds only
    ZK_IR_ARG = 12,             // u8 kind, u8 integer count, u8 float count; value ->
    ZK_IR_SWITCH = 13,          // int32 displacement to table, int32 entry count; index ->
    ZK_IR_EXTERNAL = 14,        // int32, int32 n, n bytes; no closing tag
    ZK_IR_ZERO_FILL = 15,       // int32 byte count; address ->
    ZK_IR_UPDATE = 16,          // u8 type code, u8 operation; value address -> address
    ZK_IR_CONVERT = 17,         // u8 from type, u8 to type; value -> value
    ZK_IR_JUMP = 18,            // int32 displacement
    ZK_IR_BRANCH = 19,          // int32 displacement; completes the compare before it
    ZK_IR_BLOCK_STORE = 20,     // int32 byte count; source destination -> destination
    ZK_IR_RCX_OFFSET = 21,      // int32 offset -> address
    ZK_IR_RESULT_INT32 = 22,
    ZK_IR_RESULT_INT64 = 23,
    ZK_IR_RESULT_DOUBLE = 24,
    ZK_IR_RESULT_FLOAT = 25,
    ZK_IR_POP = 26,
    ZK_IR_TO_RCX = 27,
    ZK_IR_STORE8 = 28,
    ZK_IR_STORE16 = 29,
    ZK_IR_STORE32 = 30,
    ZK_IR_STORE_FLOAT = 31,
    ZK_IR_STORE_DOUBLE = 32,
    ZK_IR_STORE64 = 33,
    ZK_IR_LOAD8 = 34,
    ZK_IR_LOAD16 = 35,
    ZK_IR_LOAD32 = 36,
    ZK_IR_LOAD_FLOAT = 37,
    ZK_IR_LOAD_DOUBLE = 38,
    ZK_IR_LOAD64 = 39,
    ZK_IR_STRUCT_VALUE = 40,    // int32 byte count; address -> structure
    ZK_IR_RETURN = 41,
    ZK_IR_RETURN8 = 42,
    ZK_IR_RETURN16 = 43,
    ZK_IR_RETURN32 = 44,
    ZK_IR_RETURN64 = 45,
    ZK_IR_RETURN_DOUBLE = 46,
    ZK_IR_RETURN_FLOAT = 47,
    // int32 arithmetic, in operation order; int64 arithmetic follows the same order.
    ZK_IR_ADD32 = 48,
    ZK_IR_SUB32 = 49,
    ZK_IR_MUL32 = 50,
    ZK_IR_DIV32 = 51,
    ZK_IR_UDIV32 = 52,
    ZK_IR_REM32 = 53,
    ZK_IR_UREM32 = 54,
    ZK_IR_SHL32 = 55,
    ZK_IR_SAR32 = 56,
    ZK_IR_SHR32 = 57,
    ZK_IR_AND32 = 58,
    ZK_IR_XOR32 = 59,
    ZK_IR_OR32 = 60,
    ZK_IR_NEG32 = 61,
    ZK_IR_NOT32 = 62,
    ZK_IR_ADD64 = 63,
    ZK_IR_SUB64 = 64,
    ZK_IR_MUL64 = 65,
    ZK_IR_DIV64 = 66,
    ZK_IR_UDIV64 = 67,
    ZK_IR_REM64 = 68,
    ZK_IR_UREM64 = 69,
    ZK_IR_SHL64 = 70,
    ZK_IR_SAR64 = 71,
    ZK_IR_SHR64 = 72,
    ZK_IR_AND64 = 73,
    ZK_IR_XOR64 = 74,
    ZK_IR_OR64 = 75,
    ZK_IR_NEG64 = 76,
    ZK_IR_NOT64 = 77,
    ZK_IR_ADD_DOUBLE = 78,
    ZK_IR_SUB_DOUBLE = 79,
    ZK_IR_MUL_DOUBLE = 80,
    ZK_IR_DIV_DOUBLE = 81,
    ZK_IR_NEG_DOUBLE = 82,
    ZK_IR_ADD_FLOAT = 83,
    ZK_IR_SUB_FLOAT = 84,
    ZK_IR_MUL_FLOAT = 85,
    ZK_IR_DIV_FLOAT = 86,
    ZK_IR_NEG_FLOAT = 87,
    // Compares: <=, >=, <, >, ==, != signed, then <=, >=, <, > unsigned.
    ZK_IR_LE32 = 88,
    ZK_IR_GE32 = 89,
    ZK_IR_LT32 = 90,
    ZK_IR_GT32 = 91,
    ZK_IR_EQ32 = 92,
    ZK_IR_NE32 = 93,
    ZK_IR_ULE32 = 94,
    ZK_IR_UGE32 = 95,
    ZK_IR_ULT32 = 96,
    ZK_IR_UGT32 = 97,
    ZK_IR_LE64 = 98,
    ZK_IR_GE64 = 99,
    ZK_IR_LT64 = 100,
    ZK_IR_GT64 = 101,
    ZK_IR_EQ64 = 102,
    ZK_IR_NE64 = 103,
    ZK_IR_ULE64 = 104,
    ZK_IR_UGE64 = 105,
    ZK_IR_ULT64 = 106,
    ZK_IR_UGT64 = 107,
    ZK_IR_LE_FLOAT = 108,       // then >=, <, >, ==, != to 113
    ZK_IR_NE_FLOAT = 113,
    ZK_IR_LE_DOUBLE = 114,      // then >=, <, >, ==, != to 119
    ZK_IR_EQ_DOUBLE = 118,
    ZK_IR_NE_DOUBLE = 119,
    ZK_IR_OBJECTS_EQUAL = 120,  // int32 byte count
    ZK_IR_OBJECTS_DIFFER = 121, // int32 byte count
    ZK_IR_CALL_OPEN = 122,
    ZK_IR_LOOP_BEGIN = 123,
    ZK_IR_LOOP_END = 124,
    ZK_IR_FILLER = 125,
    ZK_IR_NARROW_FORM = 126,    // int32; 16- and 32-bit layouts only
    ZK_IR_NARROW_FORM2 = 127,   // u8, int32; 16- and 32-bit layouts only
    ZK_IR_TAG_LIMIT = 128,      // bytes from here on are one-byte items
    ZK_IR_COMPARE_FIRST = 88,
    ZK_IR_COMPARE_LAST = 121,
    ZK_IR_COMPARE_COUNT = 34,
    ZK_IR_COMPARE_INT_LAST = 107,
};

// Whole-item lengths, both tags included.
enum {
    ZK_IR_LEN_PLAIN = 1,
    ZK_IR_LEN_PAIR = 4,         // 16, 17
    ZK_IR_LEN_ARG = 5,          // 12
    ZK_IR_LEN_WORD = 6,         // 0-5, 7, 8, 15, 18-21, 40, 120, 121, 126
    ZK_IR_LEN_NARROW2 = 7,      // 127
    ZK_IR_LEN_WIDE = 10,        // 6, 13
    ZK_IR_LEN_CALL_INDIRECT = 13,
    ZK_IR_LEN_CALL = 20,
    ZK_IR_LEN_SOURCE_POS = 22,
    ZK_IR_LEN_EXTERNAL_HEAD = 9, // 14: plus its n bytes
};

// Field offsets inside items, from the item's first tag.
enum {
    ZK_IR_PAYLOAD = 1,                 // the int32 or first byte of every operand item
    // item 10
    ZK_IR_CALL_CALLEE = 1,
    ZK_IR_CALL_FREE = 5,               // three bytes nobody writes or reads
    ZK_IR_CALL_TAIL = 8,
    // item 9
    ZK_IR_CALL_INDIRECT_TAIL = 1,
    // call tail, from its start
    ZK_IR_TAIL_FN_PARAMS = 0,          // u8; 0xFF none
    ZK_IR_TAIL_FN_POSITION = 1,        // u8; 0xFF none
    ZK_IR_TAIL_ARG_AREA = 2,           // int32
    ZK_IR_TAIL_RESULT = 6,             // u8 result kind with flags
    ZK_IR_TAIL_STRUCT_SIZE = 7,        // int32
    ZK_IR_TAIL_TAG = 11,
    ZK_IR_TAIL_LENGTH = 12,            // the closing tag included
    // item 12
    ZK_IR_ARG_KIND = 1,
    ZK_IR_ARG_INT_COUNT = 2,
    ZK_IR_ARG_FLOAT_COUNT = 3,
    // items 16 and 17
    ZK_IR_PAIR_FIRST = 1,
    ZK_IR_PAIR_SECOND = 2,
    // item 13
    ZK_IR_SWITCH_DISPLACEMENT = 1,
    ZK_IR_SWITCH_COUNT = 5,
    ZK_IR_SWITCH_TARGET_BASE = 5,      // entries count from the count field
    // item 14
    ZK_IR_EXTERNAL_LENGTH = 5,
    // jumps: displacement from the int32 field; 5 names the next item
    ZK_IR_JUMP_NEXT = 5,
};

// Result kind byte of the call tail.
enum {
    ZK_IR_RESULT_KIND_MASK = 0x1F,
    ZK_IR_RK_INT32 = 4,
    ZK_IR_RK_INT64 = 6,
    ZK_IR_RK_DOUBLE = 8,
    ZK_IR_RK_FLOAT = 9,
    ZK_IR_RK_NONE = 11,
    ZK_IR_RK_STRUCT = 14,
    ZK_IR_RF_VARIADIC = 0x20,
    ZK_IR_RF_FASTCALL = 0x40,
    ZK_IR_RF_CALLEE_POPS = 0x80,
    ZK_IR_RF_THISCALL = 0xC0,          // both: this in ecx, the callee pops the rest
    ZK_IR_RK_UNDESCRIBED = 0x8B,       // a call written without a result description
    ZK_IR_FN_ARG_NONE = 0xFF,
    ZK_IR_FN_ARG_CONVENTION = 0x80,    // the function argument is _stdcall or _fastcall
};

// Kind byte of item 12.
enum {
    ZK_IR_AK_MEMBER_POINTER = 0,
    ZK_IR_AK_8 = 1,
    ZK_IR_AK_16 = 3,
    ZK_IR_AK_32 = 5,
    ZK_IR_AK_64 = 7,
    ZK_IR_AK_DOUBLE = 8,
    ZK_IR_AK_FLOAT = 9,
    ZK_IR_AK_POINTER = 10,
    ZK_IR_AK_FUNCTION = 12,
    ZK_IR_AK_STRUCT = 14,
    ZK_IR_AK_VARIADIC = 0x80,          // passed in the variadic part of the call
};

// Source-position record item 11, byte by byte from its first tag.
enum {
    ZK_IR_SP_LINE = 1,                 // negated line
    ZK_IR_SP_FILE = 13,                // string-pool position of the file name
};

// Code-buffer room and growth.
enum {
    ZK_IR_ROOM = 32,                   // room made before an ordinary item
    ZK_IR_CALL_ROOM = 128,             // room made before a call item
    ZK_IR_BOOL_ROOM = 1024,            // room made before a condition becomes 0 or 1
    ZK_IR_ARG_GAP = 1024,              // gap behind the call opening of an argument list
    ZK_IR_MAX_ARGS = 256,              // arguments compiled for one call
    ZK_IR_CALL_ARGS_LIMIT = 255,       // arguments one call may pass: its argument counts are one byte
    ZK_IR_SCAN_BUFFER = 0x70000000,    // capacity from which a buffer is a scan buffer
    ZK_IR_JUMP_LIST_STEP = 8,          // extra entries when a jump list grows
    ZK_IR_START_UP_LOCAL = 0,          // start-up temporaries carry no slot tag
};

// Low bits of a tagged variable id that the slot items carry.
enum : uint32_t {
    ZK_IR_PARAM_BITS = 0x1FFFFFFFu,
    ZK_IR_LOCAL_BITS = 0x3FFFFFFFu,
    ZK_IR_MEMBER_BITS = 0x7FFFFFFFu,
    ZK_IR_EXTERN_BIT = 0x40000000u,    // items 3, 5, 10: a pending extern reference
    ZK_IR_ADDRESS_LOAD = 0x40000000u,  // item 8 of the link step: also load the pointer at the address
};

// Callee ids of item 10 that no inner-function row carries: the generators
// write their code in place. A block of the stack for a variable-length array
// (argument: its byte count; result: its address); the stack given back down
// to the block of a variable-length array (argument: that block's address), so
// that the blocks allocated after it are freed; and the stack given back to the
// function's fixed frame.
enum : int32_t {
    ZK_IR_STACK_ALLOC = 0x3FFFFF01,
    ZK_IR_STACK_RESTORE = 0x3FFFFF02,
    ZK_IR_STACK_RESET = 0x3FFFFF03,
};

// Marks of the four deferred buffers and the insertion point, taken before a
// sub-expression.
struct DeferredMarks {
    int32_t pre_length;      // buffer 1
    int32_t code_position;   // where "before" code is inserted
    int32_t post_length;     // buffer 2
    int32_t comma_length;    // buffer 4
    int32_t cond_length;     // buffer 3
};
static_assert(sizeof(DeferredMarks) == 20, "DeferredMarks size");
// Drops what a deferred buffer gained since it had `length` bytes (code compiled again elsewhere).
void deferred_take_back(CompileContext* ctx, int buffer, int32_t length);

// Deferred buffers of the context.
enum {
    ZK_DEFER_PRE = 0,        // buffer 1: before the expression
    ZK_DEFER_POST = 1,       // buffer 2: after the expression, newest first
    ZK_DEFER_COND = 2,       // buffer 3: hoisted conditional operators
    ZK_DEFER_COMMA = 3,      // buffer 4: hoisted left operands of ','
    ZK_DEFER_COUNT = 4,
};

// Compare tables, indexed by tag - ZK_IR_COMPARE_FIRST: a compare's
// negation, and its form with the operands exchanged (0 where none).
// A floating <, <=, > or >= is negated into the other precision's group:
// !(a < b) is a >= b or unordered, and the generator, which takes the
// precision from the operands, reads a relation of the other group as
// holding for unordered operands too. == and != negate within their group.
inline constexpr uint8_t cond_negate_table[ZK_IR_COMPARE_COUNT] = {
    91, 90, 89, 88, 93, 92, 97, 96, 95, 94,           // int32
    101, 100, 99, 98, 103, 102, 107, 106, 105, 104,   // int64
    117, 116, 115, 114, 113, 112,                     // float
    111, 110, 109, 108, 119, 118,                     // double
    121, 120,                                         // objects
};
inline constexpr uint8_t cond_swap_table[ZK_IR_COMPARE_COUNT] = {
    89, 88, 91, 90, 92, 93, 95, 94, 97, 96,
    99, 98, 101, 100, 102, 103, 105, 104, 107, 106,
    0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0,
    0, 0,
};

static inline bool zk_ir_is_compare(int tag)
{
    return tag >= ZK_IR_COMPARE_FIRST && tag <= ZK_IR_COMPARE_LAST;
}

// The length of an item by its tag; 0 for the external item (14), whose length is in the item.
constexpr int32_t zk_ir_tag_length(int t)
{
    switch (t) {
    case 16: case 17: return ZK_IR_LEN_PAIR;
    case 12: return ZK_IR_LEN_ARG;
    case 0: case 1: case 2: case 3: case 4: case 5: case 7: case 8: case 15:
    case 18: case 19: case 20: case 21: case 40: case 120: case 121: case 126:
        return ZK_IR_LEN_WORD;
    case 127: return ZK_IR_LEN_NARROW2;
    case 6: case 13: return ZK_IR_LEN_WIDE;
    case 9: return ZK_IR_LEN_CALL_INDIRECT;
    case 10: return ZK_IR_LEN_CALL;
    case 11: return ZK_IR_LEN_SOURCE_POS;
    case 14: return 0;
    default: return ZK_IR_LEN_PLAIN;
    }
}

struct ZkIrLengthTable {
    uint8_t length[256];
};

constexpr ZkIrLengthTable zk_ir_length_table_make()
{
    ZkIrLengthTable t = {};
    for (int i = 0; i < 256; i++)
        t.length[i] = (uint8_t)zk_ir_tag_length(i);
    return t;
}

// Item lengths by tag, looked up once per item by every walk over the IR.
inline constexpr ZkIrLengthTable zk_ir_lengths = zk_ir_length_table_make();

// Length of the item at p with `available` bytes left; 0 when the item is
// cut short. Bytes of 128 and more are one-byte items.
static inline int32_t zk_ir_item_length(const uint8_t* p, int32_t available)
{
    if (available < 1)
        return 0;
    uint8_t t = p[0];
    int32_t n = zk_ir_lengths.length[t];
    if (n == 0) {
        if (available < ZK_IR_LEN_EXTERNAL_HEAD)
            return 0;
        int32_t extra;
        memcpy(&extra, p + ZK_IR_EXTERNAL_LENGTH, 4);
        if (extra < 0 || extra > available - ZK_IR_LEN_EXTERNAL_HEAD)
            return 0;
        return ZK_IR_LEN_EXTERNAL_HEAD + extra;
    }
    return n <= available ? n : 0;
}

static inline int32_t zk_ir_read32(const char* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}
static inline int64_t zk_ir_read64(const char* p)
{
    int64_t v;
    memcpy(&v, p, 8);
    return v;
}
static inline void zk_ir_write32(char* p, int32_t v) { memcpy(p, &v, 4); }
static inline void zk_ir_write64(char* p, int64_t v) { memcpy(p, &v, 8); }

// Buffer primitives: room, raw bytes, items.
// The room check of ir_room when the buffer lacks room or is a scan buffer: grows it or says no.
bool ir_room_grow(CompileContext* ctx, ByteBuffer* code, int32_t need);
// Room for need more bytes; false (reported) when the buffer cannot grow.
static inline bool ir_room(CompileContext* ctx, ByteBuffer* code, int32_t need)
{
    if (code && need >= 0 && code->data && (uint32_t)code->capacity < (uint32_t)ZK_IR_SCAN_BUFFER &&
        (int64_t)code->length + need <= code->capacity)
        return true;
    return ir_room_grow(ctx, code, need);
}
static inline void ir_byte(CompileContext* ctx, ByteBuffer* code, int tag)
{
    if (!ir_room(ctx, code, ZK_IR_ROOM))
        return;
    code->data[code->length++] = (char)tag;
}
// An item of one word: the tag, the value, the tag again.
static inline void ir_item32(CompileContext* ctx, ByteBuffer* code, int tag, int32_t value)
{
    if (!ir_room(ctx, code, ZK_IR_ROOM))
        return;
    char* p = code->data + code->length;
    p[0] = (char)tag;
    zk_ir_write32(p + 1, value);
    p[5] = (char)tag;
    code->length += ZK_IR_LEN_WORD;
}
void ir_item64(CompileContext* ctx, ByteBuffer* code, int tag, int64_t value);
void ir_item_pair(CompileContext* ctx, ByteBuffer* code, int tag, int first, int second);
void ir_arg_item(CompileContext* ctx, ByteBuffer* code, int kind);
// Moves code[position..] up by n bytes (the gap is left unwritten); false on failure.
bool ir_open_gap(CompileContext* ctx, ByteBuffer* code, int32_t position, int32_t n);
// Removes n bytes at position.
void ir_cut(ByteBuffer* code, int32_t position, int32_t n);
// Last item's tag, or -1 for an empty buffer.
static inline int ir_last_tag(const ByteBuffer* code)
{
    if (!code || code->length <= 0 || !code->data)
        return -1;
    return (uint8_t)code->data[code->length - 1];
}

// IR emission helpers.
void ir_push_varref(CompileContext* ctx, ByteBuffer* code, int32_t id);
void ir_push_local_ref(CompileContext* ctx, ByteBuffer* code, int32_t id);
bool ir_is_current_member(CompileContext* ctx, const char* code, int32_t length);
void ir_push_line_and_file(CompileContext* ctx, ByteBuffer* code);
void ir_mark_source_position(CompileContext* ctx, ByteBuffer* code);
bool ir_changes_const_this(CompileContext* ctx, const char* code, int32_t length);
void ir_push_object_ptr(CompileContext* ctx, ByteBuffer* code, int32_t id);
void ir_push_operand(CompileContext* ctx, AttrRecord* a, const AttrRecord* source, ByteBuffer* code);
void ir_insert_operand(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int32_t position,
                       int32_t* counter);
void ir_push_imm_op(CompileContext* ctx, ByteBuffer* code, int64_t value);
void ir_push_add_imm(CompileContext* ctx, ByteBuffer* code, int64_t value);
// A pointer to a data member (not to a member function): its null is -1, offset 0 being a member's.
static inline bool zk_data_member_pointer(const AttrRecord* a)
{
    return (a->flags & ZK_SF_MEMBER_POINTER) && !(a->flags & ZK_SF_FUNCTION) &&
           !(a->type_code == ZK_TC_FUNCTION && a->pointer_level == 1);
}
enum { ZK_DATA_MEMBER_POINTER_NULL = -1 };
void ir_mul_imm(CompileContext* ctx, ByteBuffer* code, int64_t factor);
// A constant of the target's pointer size (an INT64 item in 64-bit code, else INT32).
void ir_push_pointer_constant(CompileContext* ctx, ByteBuffer* code, int64_t value);
void ir_widen_constant(CompileContext* ctx, ByteBuffer* code, AttrRecord* a);
void ir_to_int(CompileContext* ctx, ByteBuffer* code, AttrRecord* a);
void ir_fit_const_to_pointer(CompileContext* ctx, ByteBuffer* code);
void ir_scale_index(CompileContext* ctx, ByteBuffer* code, AttrRecord* pointer, AttrRecord* integer);
void ir_load_value(CompileContext* ctx, AttrRecord* a, ByteBuffer* code);
void ir_dereference(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int* level_result);
void ir_store_typed(CompileContext* ctx, ByteBuffer* code, AttrRecord* dest, const char* address_code,
                    int32_t address_length, int op);
void ir_store_convert(CompileContext* ctx, ByteBuffer* code, AttrRecord* dest, AttrRecord* value,
                      int32_t* frame, int op);
void ir_convert(CompileContext* ctx, ByteBuffer* code, int from, int to);
void ir_insert_bytes(CompileContext* ctx, ByteBuffer* code, int from, int to, int32_t* counter,
                     int32_t position);
void ir_arith_op(CompileContext* ctx, ByteBuffer* code, AttrRecord* left, AttrRecord* right, int op);
void ir_discard_value(CompileContext* ctx, ByteBuffer* code);
void ir_discard_result(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int level_result);
// callee: a function symbol; -1 takes the trailing item 5's payload; 0 writes item 9.
int ir_emit_call(CompileContext* ctx, ByteBuffer* code, int32_t arg_area, int fn_params, int fn_position,
                 int fn_convention, AttrRecord* result, int32_t callee, int32_t struct_size);
void ir_insert_op122(CompileContext* ctx, ByteBuffer* code, int32_t position);
int32_t ir_scan_calls(CompileContext* ctx, const ByteBuffer* code, int32_t from, int32_t length);
int operand_size_class(CompileContext* ctx, const ByteBuffer* code, const AttrRecord* a);
// A frame slot of `size` bytes: 4-aligned below 8 bytes, 16-aligned for a multiple of
// ZK_SLOT_ALIGN_WIDE, else 8-aligned.
enum { ZK_SLOT_ALIGN_WIDE = 16 };
int32_t alloc_slot(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t size);
int32_t ir_temp_slot(CompileContext* ctx, ByteBuffer* code, int32_t* frame);
void ir_store_to_slot(CompileContext* ctx, ByteBuffer* code, int32_t id);
void ir_zero_fill(CompileContext* ctx, ByteBuffer* code, int32_t start, int32_t end);
// A bit-field's descriptor becomes that of its loaded value (the promoted
// type); no code. Other descriptors are left as they are.
void ir_bitfield_promote(CompileContext* ctx, AttrRecord* a);
// Passes a structure value (its code ending with item 40): 1, 2, 4 and 8
// bytes as a scalar loaded by its size, other sizes as the address of a copy;
// the descriptor then describes that scalar or address.
void ir_push_struct_arg(CompileContext* ctx, int32_t* frame, ByteBuffer* code, AttrRecord* a);
// The element size of an array operand (its size over its first dimension).
int32_t array_operand_element_size(CompileContext* ctx, const AttrRecord* a);
// True for an object of a structure or union of no bytes (an empty one in C).
bool empty_class_element(CompileContext* ctx, const AttrRecord* a);
// A function designator becomes a pointer to the function; the function's record gives
// the pointer's function type (a call through it reads it).
void function_to_pointer(CompileContext* ctx, AttrRecord* a, int32_t function);

// Conditions, jump lists and deferred buffers.
bool grow_int_array(CompileContext* ctx, int32_t need);        // the true list
bool grow_false_array(CompileContext* ctx, int32_t need);      // the false list
void jump_list_add(CompileContext* ctx, int when_true, int32_t position);
int32_t ir_branch_on_value(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int when_true);
int ir_emit_by_type(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int equal);
void ir_push_zero_op93(CompileContext* ctx, ByteBuffer* code);
void ir_promote_to_int(CompileContext* ctx, ByteBuffer* code, AttrRecord* a);
void make_int_zero(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int* result);
void patch_true_list_here(CompileContext* ctx, ByteBuffer* code, int32_t true_mark, int32_t false_mark);
void patch_jump_lists(CompileContext* ctx, ByteBuffer* code, int32_t true_mark, int32_t false_mark,
                      int32_t target);
void patch_true_list_negate(CompileContext* ctx, ByteBuffer* code, int32_t true_mark, int32_t false_mark,
                            int32_t target);
void patch_false_list_to(CompileContext* ctx, ByteBuffer* code, int32_t true_mark, int32_t false_mark,
                         int32_t target);
// The pending jump lists become 0 or 1 in a new int slot (its id, 0 when none was made); no load.
int32_t jumplists_to_slot(CompileContext* ctx, ByteBuffer* code, int32_t false_mark, int32_t true_mark,
                          int32_t* frame);
void jumplists_to_bool_value(CompileContext* ctx, ByteBuffer* code, int32_t false_mark, int32_t true_mark,
                             int32_t* frame, AttrRecord* a);
// Pending jump lists since the marks become the int 0 or 1 that a describes; none pending, nothing.
static inline void jumplists_to_bool(CompileContext* ctx, ByteBuffer* code, int32_t false_mark, int32_t true_mark,
                                     int32_t* frame, AttrRecord* a)
{
    if (ctx->false_count != false_mark || ctx->true_count != true_mark)
        jumplists_to_bool_value(ctx, code, false_mark, true_mark, frame, a);
}
void deferred_mark(CompileContext* ctx, ByteBuffer* code, DeferredMarks* marks);
void deferred_flush(CompileContext* ctx, ByteBuffer* code, const DeferredMarks* marks, int keep_comma);
void deferred_flush_keep_branch(CompileContext* ctx, ByteBuffer* code, const DeferredMarks* marks);
void ir_update_var_by_const(CompileContext* ctx, ByteBuffer* code, int32_t id, int64_t value, int op);
void ir_step_int_var(CompileContext* ctx, ByteBuffer* code, int32_t id, int op);

// Expression levels: each returns a ZK_LEVEL_ result and describes its operand.
int compile_comma_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                       int32_t* frame, AttrRecord* result, uint8_t* stop, int32_t keep);
int compile_assignment_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                            int32_t* frame, AttrRecord* result, uint8_t* stop, int32_t keep);
int compile_logor_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                       int32_t* frame, AttrRecord* result);
int compile_logand_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                        int32_t* frame, AttrRecord* result);
int compile_bitor_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                       int32_t* frame, AttrRecord* result);
int compile_bitxor_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                        int32_t* frame, AttrRecord* result);
int compile_bitand_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                        int32_t* frame, AttrRecord* result);
int compile_equality_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                          int32_t* frame, AttrRecord* result);
int compile_relational_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                            int32_t* frame, AttrRecord* result);
int compile_shift_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                       int32_t* frame, AttrRecord* result);
int compile_additive_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                          int32_t* frame, AttrRecord* result);
int compile_multiplicative_expr(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos,
                                int32_t end, int32_t* frame, AttrRecord* result);
int compile_unary_primary(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                          int32_t* frame, AttrRecord* result);
bool expression_too_deep(CompileContext* ctx);
int compile_nested_assignment(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                              int32_t* frame, AttrRecord* result, uint8_t* stop);
// Stores `value` (code from value_start to value_end) into `target`, whose
// address code is target_code (or, with NULL, the slot id target_code_length);
// `done` is cleared when the plain store was accepted.
int compile_assign_op(CompileContext* ctx, ByteBuffer* code, int32_t value_end, AttrRecord* value,
                      AttrRecord* target, int value_result, int32_t* frame, int32_t* done,
                      const char* target_code, int32_t target_code_length, int32_t value_start);
// Truth of a constant operand: 1 or 0.
int const_truth(const AttrRecord* a);

// Const qualifiers (qualifiers.cpp). The qualifier positions byte: bit 0 a const
// base type, then four fields of the distances to the next const levels.
enum {
    ZK_QUAL_BASE_CONST = 1,
    ZK_QUAL_FIELDS = 4,
    ZK_QUAL_LEVEL_MAX = 16,  // pointer levels a qualifier set can describe
};
// The set of pointer levels that are const: bit p for a const p levels above the base type.
unsigned qualifier_levels(uint8_t q);
// The qualifier positions byte of a set of const levels.
uint8_t qualifier_encode(unsigned set);
// Rewrites the operand's qualifier positions for one pointer level less.
void qualifier_drop_level(AttrRecord* a);
// The qualifier positions with the object itself (at the level given) made const.
uint8_t qualifier_with_outer_const(uint8_t q, int level);
// True when the operand's object itself is const.
bool qualifier_const_object(const AttrRecord* a);
// 1 when a value s converts to t without losing a const of its pointees.
int qualifiers_compatible(const AttrRecord* t, const AttrRecord* s);
// True when converting the pointer s to the pointer t loses a const of what s points to
// (at any level when the levels are equal, of the object pointed to through a void pointer).
bool qualifiers_dropped(const AttrRecord* t, const AttrRecord* s);

// Operand checks that statements and initialisers share. Each returns 0 or
// the message number it reported (2440 with a detail, 2106 for a store to a
// value that is no lvalue); check_assign_conversion also appends the store
// when a code buffer is given; check_operand_conversion converts the value on
// top of the code to the target's type and returns the new level result.
int check_assign_conversion(CompileContext* ctx, ByteBuffer* code, AttrRecord* target, AttrRecord* value,
                            int target_result, int value_result, const char* address_code,
                            int32_t address_length, int op);
int check_return_value(CompileContext* ctx, AttrRecord* result_type, AttrRecord* value, int value_result);
int check_operand_conversion(CompileContext* ctx, AttrRecord* value, AttrRecord* target, ByteBuffer* code,
                             int32_t* frame, int value_result, int copy_flags, int context_code);
// Marks a variable read for its value (loads of level result 3 call it first).
void warn_uninit_use(CompileContext* ctx, AttrRecord* a);

// Call arguments: compiles "(...)" at *pos for the callee, writing the call
// opening, the arguments (calls in them hoisted before the opening) and
// nothing else; returns the argument area in bytes.
// compile_call_args: the argument stands alone at the position, with no parentheses (T x = v).
enum { ZK_CALL_ARGS_BARE = 0x100 };
int32_t compile_call_args(CompileContext* ctx, char* text, int32_t* pos, int32_t end, int32_t* frame,
                          ByteBuffer* code, int32_t callee, uint8_t* next_char, int report_flag,
                          int* param_count, int* arg_number, int* convention, const char* prepared,
                          int32_t prepared_length);

#endif
