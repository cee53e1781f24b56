// In-place updates of a value in memory (item 16): one read-modify-write
// instruction for the integer widths (inc, dec, group-1 with an immediate or
// a register, shifts), and load, operate and store through an xmm register
// for double and float.
#include <stdlib.h>
#include <string.h>

#include "zkfloat.h"

// Operation codes of item 16.
enum { UP_ADD = 0, UP_SUB = 1, UP_MUL = 2, UP_DIV = 3, UP_AND = 5, UP_XOR = 6, UP_OR = 7, UP_SHL = 8, UP_SHR = 9 };

static bool fits8(int64_t v)
{
    return v >= -128 && v <= 127;
}

// Gives the width in bits of an integer or address type and 0 for the rest, which gen_op_int
// reports as an internal error. Even and odd codes of a pair share a width: 4 and 5 both give 32.
static int type_width(int type)
{
    switch (type) {
    case 0: case 1: return 8;
    case 2: case 3: return 16;
    case 4: case 5: return 32;
    case 6: case 7: return 64;
    case ZK_TC_POINTER: case ZK_TC_FUNCTION: return CG_32 ? 32 : 64;
    default: return 0;
    }
}

// Group-1 digit of an operation, -1 when it has none.
static int group1_digit(int op)
{
    switch (op) {
    case UP_ADD: return 0;
    case UP_SUB: return 5;
    case UP_AND: return 4;
    case UP_XOR: return 6;
    case UP_OR: return 1;
    default: return -1;
    }
}

// Picks shl (4), shr (5) or sar (7). Odd type codes and pointers shift in zeros, the others copy
// the sign bit: a right shift gives sar for type 4 and shr for type 5.
static int shift_digit(int op, int type)
{
    if (op == UP_SHL)
        return 4;
    return (type & 1) || type == ZK_TC_POINTER ? 5 : 7;
}

// Builds the ModRM templates for no displacement, an 8-bit one (0x40) and a 32-bit one (0x80). The
// digit goes into bits 3 to 5, so digit 5 gives 0x28, 0x68 and 0xA8. Callers that pass a source
// register pass digit 0.
static void rmw(CompileContext* ctx, uint8_t* code, uint8_t** cur, int reg, const CodegenOperand* m, int digit,
                int opcode, int width)
{
    int t = digit * 8;
    emit_modrm_insn(ctx, code, cur, reg, m, t, 0x40 + t, 0x80 + t, 0, opcode, 0, width);
}

// Writes the low bytes of c lowest first, the order of x86 immediates: c = 0x1234 with two bytes
// gives 34 12.
static void imm_bytes(uint8_t** cur, int64_t c, int bytes)
{
    for (int i = 0; i < bytes; i++)
        cg_byte(cur, (int)((uint64_t)c >> (8 * i)) & 0xFF);
}

// [t] op= c for an integer constant c.
static void update_by_const(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* t, int op,
                            int type, int width, int64_t c)
{
    // Targets below 64 bits use the low 32 bits of c. Sign-extending them turns 0xFFFFFFFF into
    // -1, so the tests against -1 below also catch that spelling.
    if (width < 64)
        c = (int32_t)c;
    if (op == UP_SHL || op == UP_SHR) {
        // Masked the way the processor masks a count: 33 on a 32-bit value shifts by 1, and 32
        // emits nothing.
        int n = (int)(c & (width == 64 ? 63 : 31));
        if (n == 0)
            return;
        rmw(ctx, code, cur, R_NONE, t, shift_digit(op, type), width == 8 ? 0xC0 : 0xC1, width);
        cg_byte(cur, n);
        return;
    }
    int digit = group1_digit(op);
    // Multiplication and division have no group-1 form, so for integers they end here.
    if (digit < 0) {
        codegen_internal_error(ctx, "update ERROR.", op, (int32_t)(*cur - code), __LINE__);
        return;
    }
    if ((op == UP_AND && c == -1) || (op != UP_AND && c == 0))
        return;  // leaves the value as it is
    // A mask of 255 is not -1 after the 32-bit extension, yet it keeps every bit of a byte, so the
    // narrow widths need their own tests.
    if (op == UP_AND && width == 8 && (c & 0xFF) == 0xFF)
        return;
    if (op == UP_AND && width == 16 && (c & 0xFFFF) == 0xFFFF)
        return;
    if ((op == UP_ADD && c == 1) || (op == UP_SUB && c == 1) || (op == UP_ADD && c == -1) ||
        (op == UP_SUB && c == -1)) {
        // Adding 1 and subtracting -1 give inc, the two mixed pairs dec. For UP_SUB with c = -1
        // both comparisons are false, hence equal, and up is true.
        bool up = (op == UP_ADD) == (c == 1);
        rmw(ctx, code, cur, R_NONE, t, up ? 0 : 1, width == 8 ? 0xFE : 0xFF, width);
        return;
    }
    if (width == 8) {
        rmw(ctx, code, cur, R_NONE, t, digit, 0x80, 8);
        cg_byte(cur, (int)(c & 0xFF));
    } else if (fits8(c) || (width == 16 && fits8((int16_t)c))) {
        // The processor sign-extends this byte to the operand width. At 16 bits c = 65535 is -1 as
        // a word, so it is written as the single byte FF.
        rmw(ctx, code, cur, R_NONE, t, digit, 0x83, width);
        cg_byte(cur, (int)(c & 0xFF));
    } else if (width == 16) {
        rmw(ctx, code, cur, R_NONE, t, digit, 0x81, 16);
        // The 16-bit form takes exactly two immediate bytes; two more would be decoded as the next
        // instruction.
        imm_bytes(cur, c, 2);
    } else if (width == 32 || (c >= INT32_MIN && c <= INT32_MAX)) {
        rmw(ctx, code, cur, R_NONE, t, digit, 0x81, width);
        imm_bytes(cur, c, 4);
    } else {
        // These instructions have no 64-bit immediate, so the constant goes through a register
        // that t does not use. The table turns a digit into the opcode with a register source,
        // such as 5 (sub) into 0x29; the zero entries belong to digits that group1_digit does not
        // return.
        static const uint8_t by_reg[8] = {0x01, 0x09, 0, 0, 0x21, 0x29, 0x31, 0};
        int g = reg_alloc_except_operand(ctx, code, cur, t);
        if (g < 0)
            g = R_AX;
        emit_load_imm(ctx, code, cur, c, 64, R_NONE, g);
        rmw(ctx, code, cur, g, t, 0, by_reg[digit], 64);
        reg_free(ctx, g);
        regcache_clear(ctx, g);
    }
}

// [t] op= the value in a register.
static void update_by_value(CompileContext* ctx, uint8_t* code, uint8_t** cur, int n, CodegenOperand* v,
                            int op, int type, int width)
{
    CodegenState* g = ctx->codegen;
    bool shift = op == UP_SHL || op == UP_SHR;
    int digit = group1_digit(op);
    if (!shift && digit < 0) {
        codegen_internal_error(ctx, "update ERROR.", op, (int32_t)(*cur - code), __LINE__);
        operand_release_regs(ctx, v);
        return;
    }
    int r;
    // A variable shift count has to be in cl, so rcx is asked for by name; the other operations
    // take whichever register they get.
    if (shift)
        r = emit_move32(ctx, code, cur, v, R_CX, 0, R_NONE);
    else if (width == 64)
        r = emit_move64(ctx, code, cur, v, R_NONE, 0, R_NONE);
    else if (width == 8 && v->load_op)
        r = operand_load_reg(ctx, code, cur, v, R_NONE, CG_I_LD8);
    else
        r = emit_move32(ctx, code, cur, v, R_NONE, 0, R_NONE);
#if !defined(_WIN64)
    if (width == 8)
        r = reg_byte_form(ctx, code, cur, r);  // esi and edi have no byte form
#endif
    // The target is read only now: a wanted rcx may have moved its registers.
    CodegenOperand t = g->operands[n - 1];
    // This changes the local copy only: the operand now means the address to update, not a value
    // to load.
    t.load_op = 0;
    if (shift) {
        rmw(ctx, code, cur, R_NONE, &t, shift_digit(op, type), width == 8 ? 0xD2 : 0xD3, width);
    } else {
        int opcode = digit * 8 + 1;  // 01 add, 09 or, 21 and, 29 sub, 31 xor
        rmw(ctx, code, cur, r, &t, 0, width == 8 ? opcode - 1 : opcode, width);
    }
    reg_free(ctx, r);
}

// x op= v for a floating value v: a pooled constant, a value in memory, in an xmm
// register or anything else taken into one; v is used up.
void sse_op_value(CompileContext* ctx, uint8_t* code, uint8_t** cur, int prefix, int opcode, int x, CodegenOperand* v,
                  bool dbl)
{
    // SSE arithmetic has no immediate form, so the constant's bits, carried in disp, go into the
    // pool and the instruction reads them from there.
    if (op_is_const(v)) {
        CodegenOperand c = op_reg(R_NONE);
        c.kind = OPK_DATA;
        c.disp = dbl ? double_pool_get(ctx, (uint64_t)v->disp, 0) : float_pool_get(ctx, (uint32_t)v->disp, 0);
        sse_mem(ctx, code, cur, prefix, false, opcode, x, &c);
    } else if (v->load_op == (dbl ? CG_I_LDD : CG_I_LDF)) {
        sse_mem(ctx, code, cur, prefix, false, opcode, x, v);
        operand_release_regs(ctx, v);
    } else if (v->kind == (dbl ? OPK_DOUBLE : OPK_FLOAT)) {
        sse_rr(cur, prefix, false, opcode, x, v->base);
        // Only v's register is given back; x holds the running result and stays with the caller.
        reg_free_xmm(ctx, v->base);
    } else {
        int y = xmm_take(ctx, code, cur, v, dbl, R_NONE, false);
        sse_rr(cur, prefix, false, opcode, x, y);
        reg_free_xmm(ctx, y);
    }
}

// [t] op= value for double (type 8) and float (type 9).
static void update_float(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* t, CodegenOperand* v,
                         int op, bool dbl)
{
    static const uint8_t ops[4] = {FP_OP_ADD, FP_OP_SUB, FP_OP_MUL, FP_OP_DIV};
    int prefix = dbl ? FP_PREFIX_SD : FP_PREFIX_SS;
    // Load, operate, store: the address in t is used twice, so its registers have to stay held
    // until the store is written.
    int x = xmm_alloc(ctx, code, cur);
    sse_mem(ctx, code, cur, prefix, false, FP_OP_MOVS_LOAD, x, t);
    if (op >= UP_ADD && op <= UP_DIV) {
        sse_op_value(ctx, code, cur, prefix, ops[op], x, v, dbl);
    } else {
        codegen_internal_error(ctx, "update ERROR.", op, (int32_t)(*cur - code), __LINE__);
        if (v->kind == OPK_DOUBLE || v->kind == OPK_FLOAT)
            reg_free_xmm(ctx, v->base);
        else
            operand_release_regs(ctx, v);
    }
    sse_mem(ctx, code, cur, prefix, false, FP_OP_MOVS_STORE, x, t);
    reg_free_xmm(ctx, x);
}

void gen_op_int(CompileContext* ctx, uint8_t* code, int op, int type, uint8_t** cur, const uint8_t* ir)
{
    (void)ir;
    CodegenState* g = ctx->codegen;
    int n = g->operand_count;
    if (n < 2) {
        codegen_internal_error(ctx, "regCnt ERROR.", n, (int32_t)(*cur - code), __LINE__);
        return;
    }
    CodegenOperand* v = operand_take(ctx, code, cur, n - 2, 1);
    CodegenOperand* t = operand_take_reg(ctx, code, cur, n - 1);
    // Taking the target can push the value out of its registers, so the value is brought back
    // before it is used.
    operand_reload(ctx, code, cur, v);
    t->load_op = 0;
    int width = type_width(type);
    // Floating types are tested before the width, because type_width gives 0 for them.
    if (type == ZK_TC_DOUBLE || type == ZK_TC_FLOAT) {
        update_float(ctx, code, cur, t, v, op, type == ZK_TC_DOUBLE);
#if !defined(_WIN64)
    } else if (width == 64) {
        gen32_update64(ctx, code, cur, t, v, op, type);
#endif
    } else if (!width) {
        codegen_internal_error(ctx, "update ERROR.", type, (int32_t)(*cur - code), __LINE__);
        operand_release_regs(ctx, v);
    } else if (op_is_const(v)) {
        update_by_const(ctx, code, cur, t, op, type, width, v->disp);
    } else {
        update_by_value(ctx, code, cur, n, v, op, type, width);
        t = &g->operands[n - 1];
    }
    // The memory has changed, so registers noted as holding its old value must not be used in its
    // place.
    regcache_forget_operand(ctx, t);
    CodegenOperand a;
    // The result is the updated location, not its value, so the pending load, dereferences and
    // conversions are cleared. Both operands are popped and this copy takes the place of the lower
    // one.
    operand_copy(&a, t);
    a.load_op = 0;
    a.deref_count = 0;
    a.conv_count = 0;
    g->operand_count = n - 2;
    operand_push(ctx, &a);
}

