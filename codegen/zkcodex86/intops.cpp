// Binary integer operations of 32 and 64 bits: constants folded, additions
// merged into the base + index * scale + displacement form, the rest emitted
// with register, memory and immediate forms; division through rax and rdx,
// shifts by a variable count through cl.
#include <stdlib.h>
#include <string.h>

#include "zkfloat.h"

// Generates two-operand integer arithmetic, negation and bitwise not, taking operands off the
// generator's stack and pushing one result. binop first tries to fold two constants, then treats a
// constant right operand, a constant left operand and two run-time values in turn. An addition
// often emits nothing, because the sum stays in address form. Division claims rax and rdx, and
// variable shifts claim rcx, so the order of loads, reloads and releases matters there.
// Overwritten registers are dropped from the register cache. The enum order has to match the item
// codes, since the entry functions subtract the first code.
enum { OP_ADD, OP_SUB, OP_MUL, OP_SDIV, OP_UDIV, OP_SREM, OP_UREM, OP_SHL, OP_SAR, OP_SHR, OP_AND, OP_XOR, OP_OR };

// Register-source opcodes of sub, imul (0F AF), and, xor, or by operation.
static int rr_opcode(int op)
{
    switch (op) {
    case OP_ADD: return 0x03;
    case OP_SUB: return 0x2B;
    case OP_AND: return 0x23;
    case OP_XOR: return 0x33;
    case OP_OR: return 0x0B;
    default: return 0x0F;
    }
}

// Digit for the shift opcodes C1, D1 and D3: 4 is shl, 7 is sar, which copies the sign bit, and 5
// is shr, which shifts in zeros.
static int shift_digit(int op)
{
    return op == OP_SHL ? 4 : op == OP_SAR ? 7 : 5;
}

static bool fits8(int64_t v)
{
    return v >= -128 && v <= 127;
}

// Returns k when v is 2 to the power k with k at least 1, by counting the zero bits shifted out: 8
// gives 3, while 12 is left with 3 and gives 0. Zero, 1 and negative values also give 0, so a
// result of 0 means that there is no shift form, not a shift by zero.
int pow2_exponent(int64_t v)
{
    if (v <= 1)
        return 0;
    int k = 0;
    while ((v & 1) == 0) {
        v >>= 1;
        k++;
    }
    return v == 1 && k <= 62 ? k : 0;
}

// Keeps 32-bit values sign-extended, so that equal constants compare equal: 0xFFFFFFFF becomes -1.
static int64_t wrap(int64_t v, int width)
{
    return width == 32 ? (int64_t)(int32_t)v : v;
}

static int move_w(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted, int mode,
                  int hint, int width)
{
    return width == 64 ? emit_move64(ctx, code, cur, o, wanted, mode, hint)
                       : emit_move32(ctx, code, cur, o, wanted, mode, hint);
}

static int load_item(int width)
{
    return width == 64 ? CG_I_LD64 : CG_I_LD32;
}

// op d, [m] (or the cached register), then m's address registers released.
static void op_reg_mem(CompileContext* ctx, uint8_t* code, uint8_t** cur, int opcode, int opcode2, int d,
                       CodegenOperand* m, int width)
{
    // A register that the cache shows holding this value replaces the memory access. A one-byte
    // opcode is marked by opcode2 = 0 here, which emit_rr expects as -1.
    int c = regcache_match_operand(ctx, m, load_item(width));
    if (c != R_NONE) {
        emit_rr(cur, width, opcode, opcode2 ? opcode2 : -1, d, c);
    } else {
        CodegenOperand a;
        operand_copy(&a, m);
        // Cleared in the copy so that m is encoded as the address to read; m itself is kept whole
        // for the release below.
        a.load_op = 0;
        emit_modrm_insn(ctx, code, cur, d, &a, 0x00, 0x40, 0x80, 0, opcode, opcode2, width);
    }
    operand_release_regs(ctx, m);
}

static void op_reg_reg(uint8_t** cur, int op, int d, int s, int width)
{
    if (op == OP_MUL)
        emit_rr(cur, width, 0x0F, 0xAF, d, s);
    else
        emit_rr(cur, width, rr_opcode(op), -1, d, s);
}

static void op_reg_memop(CompileContext* ctx, uint8_t* code, uint8_t** cur, int op, int d, CodegenOperand* m,
                         int width)
{
    if (op == OP_MUL)
        op_reg_mem(ctx, code, cur, 0x0F, 0xAF, d, m, width);
    else
        op_reg_mem(ctx, code, cur, rr_opcode(op), 0, d, m, width);
}

// and / xor / or of register r with an immediate.
static void logic_imm(CompileContext* ctx, uint8_t* code, uint8_t** cur, int op, int r, int64_t c, int width)
{
    int digit = op == OP_AND ? 4 : op == OP_XOR ? 6 : 1;
    int short_op = op == OP_AND ? 0x25 : op == OP_XOR ? 0x35 : 0x0D;
    // A constant from -128 to 127 takes one sign-extended byte: a 64-bit and of rax with -16 is 48
    // 83 E0 F0.
    if (fits8(c)) {
        emit_rr(cur, width, 0x83, -1, digit, r);
        cg_byte(cur, (int)c);
    } else if (width == 64 && (c < INT32_MIN || c > INT32_MAX)) {
        // A 64-bit instruction sign-extends its 32-bit immediate, so a constant such as 0x80000000
        // cannot be written that way and goes through a register.
        int t = reg_alloc(ctx, code, cur);
        emit_load_imm(ctx, code, cur, c, 64, R_NONE, t);
        emit_rr(cur, 64, rr_opcode(op), -1, r, t);
        reg_free(ctx, t);
    } else if (r == R_AX) {
        // rax has a form without a ModRM byte, which saves one byte; 0x48 is the prefix that
        // selects 64 bits.
        if (width == 64)
            cg_byte(cur, 0x48);
        cg_byte(cur, short_op);
        cg_u32(cur, (uint32_t)c);
    } else {
        emit_rr(cur, width, 0x81, -1, digit, r);
        cg_u32(cur, (uint32_t)c);
    }
}

// An and, xor or or of r at this width was the last instruction written: its
// flags are those that test r, r would set (carry and overflow clear).
static void flags_from(CompileContext* ctx, uint8_t* at, int r, int width)
{
    CodegenState* g = ctx->codegen;
    // The position is the end of the code so far. The note describes the flags at that point
    // alone, since a later instruction may change them.
    g->flags_at = at;
    g->flags_reg = (uint8_t)r;
    g->flags_width = (uint8_t)width;
}

// Drops operations that change nothing (and with -1, or and xor with 0) and emits the rest on r in
// place. c has to be wrapped to the width already, or a 32-bit mask of 0xFFFFFFFF would not equal
// -1. The flags are noted only when logic_imm has written an instruction.
static void logic_const(CompileContext* ctx, uint8_t* code, uint8_t** cur, int op, int r, int64_t c, int width)
{
    if (op == OP_AND) {
        if (c == -1)
            return;
        if (c == 0) {
            // Clearing the 32-bit register is enough at both widths, because a 32-bit write also
            // zeroes the upper half of a 64-bit register.
            emit_rr(cur, 32, 0x33, -1, r, r);
            return;
        }
    } else if (c == 0) {
        return;
    }
    logic_imm(ctx, code, cur, op, r, c, width);
    flags_from(ctx, *cur, r, width);
}

// Writes cdq, or cqo with the 0x48 prefix, which fills rdx with the sign of rax: -7 gives -1 and 7
// gives 0. The dividend must be in rax before this.
static void sign_extend_ax(uint8_t** cur, int width)
{
    if (width == 64)
        cg_byte(cur, 0x48);
    cg_byte(cur, 0x99);
}

static bool is_signed_div(int op)
{
    return op == OP_SDIV || op == OP_SREM;
}

static bool is_rem(int op)
{
    return op == OP_SREM || op == OP_UREM;
}

// Prepares rdx for the division (cdq / cqo or xor edx, edx).
static void div_prepare(uint8_t** cur, int op, int width)
{
    if (is_signed_div(op))
        sign_extend_ax(cur, width);
    else
        emit_rr(cur, 32, 0x33, -1, R_DX, R_DX);
}

// Ends a division whose results are in rax (quotient) and rdx (remainder). Both were overwritten,
// so the cache forgets them. If taken is not R_DX, it names the register that received rdx's
// former content, which is now put back. reg_restore_dx may change res through the pointer, so the
// remainder's register is read after that call.
static int div_finish(CompileContext* ctx, uint8_t** cur, int op, int taken)
{
    regcache_clear(ctx, R_AX);
    regcache_clear(ctx, R_DX);
    int parked = taken == R_DX ? R_NONE : taken;
    if (is_rem(op)) {
        int res = R_DX;
        reg_restore_dx(ctx, parked, cur, &res);
        return res;
    }
    reg_restore_dx(ctx, parked, cur, NULL);
    return R_AX;
}

// Division of L (on the stack at position lk) by the constant c in a register.
static int div_by_reg_const(CompileContext* ctx, uint8_t* code, uint8_t** cur, int op, CodegenOperand* l,
                            int64_t c, int width)
{
    move_w(ctx, code, cur, l, R_AX, 0, R_NONE, width);
    int taken = reg_take_dx(ctx, code, cur);
    if (op == OP_UDIV)
        emit_rr(cur, 32, 0x33, -1, R_DX, R_DX);
    // div and idiv take no immediate, so the constant needs a register. It is allocated once rax
    // and rdx are held, which keeps it out of both.
    int t = reg_alloc(ctx, code, cur);
    emit_load_imm(ctx, code, cur, c, width, R_NONE, t);
    if (op != OP_UDIV)
        div_prepare(cur, op, width);
    // Digit 7 is idiv and 6 is div. A constant divisor of 0 gets this far too and raises the
    // processor's divide error when the program runs.
    emit_rr(cur, width, 0xF7, -1, is_signed_div(op) ? 7 : 6, t);
    reg_free(ctx, t);
    return div_finish(ctx, cur, op, taken);
}

static int sdiv_by_const(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* l, int64_t c,
                         int width)
{
    move_w(ctx, code, cur, l, R_AX, 0, R_NONE, width);
    int taken = reg_take_dx(ctx, code, cur);
    sign_extend_ax(cur, width);
    // An arithmetic shift rounds down but signed division rounds toward zero, so a negative
    // dividend first needs c - 1 added. rdx, all ones for a negative dividend and 0 otherwise,
    // supplies that amount without a branch.
    int k = pow2_exponent(c);
    if (width == 32 && k > 30)
        k = 0;
    if (k == 1) {
        // Subtracting rdx adds 1 to a negative dividend: -7 becomes -6 and the shift gives -3,
        // while 7 stays 7 and gives 3.
        emit_rr(cur, width, 0x2B, -1, R_AX, R_DX);
        emit_rr(cur, width, 0xD1, -1, 7, R_AX);
    } else if (k >= 2) {
        // For c = 8 the mask 7 leaves rdx at 7 or 0. A dividend of -9 becomes -2, and shifting by
        // 3 gives -1; without the addition the shift would give -2.
        int64_t mask = c - 1;
        // The immediate is sign-extended, so the byte form ends at 127: c = 128 still uses it,
        // while c = 256 needs four bytes.
        if (mask <= 127) {
            emit_rr(cur, width, 0x83, -1, 4, R_DX);
            cg_byte(cur, (int)mask);
        } else if (mask <= INT32_MAX) {
            emit_rr(cur, width, 0x81, -1, 4, R_DX);
            cg_u32(cur, (uint32_t)mask);
        } else {
            int t = reg_alloc(ctx, code, cur);
            emit_load_imm(ctx, code, cur, mask, 64, R_NONE, t);
            emit_rr(cur, 64, 0x23, -1, R_DX, t);
            reg_free(ctx, t);
        }
        emit_rr(cur, width, 0x03, -1, R_AX, R_DX);
        emit_rr(cur, width, 0xC1, -1, 7, R_AX);
        cg_byte(cur, k);
    } else {
        // Divisors for which k is 0, among them 0, 1 and negative ones, use idiv with the sign
        // extension already in rdx.
        int t = reg_alloc(ctx, code, cur);
        emit_load_imm(ctx, code, cur, c, width, R_NONE, t);
        emit_rr(cur, width, 0xF7, -1, 7, t);
        reg_free(ctx, t);
    }
    return div_finish(ctx, cur, OP_SDIV, taken);
}

// Folds two constants; false when the fold is left to run time (division by 0
// or the overflowing signed division).
static bool fold(int op, int64_t a, int64_t b, int width, int64_t* out)
{
    if (width == 32) {
        int32_t x = (int32_t)a, y = (int32_t)b;
        // Adding, subtracting, multiplying and shifting left are done unsigned, where wrapping is
        // defined: 0x7FFFFFFF + 1 folds to -2147483648, the same as the emitted instruction gives.
        uint32_t ux = (uint32_t)x, uy = (uint32_t)y;
        switch (op) {
        case OP_ADD: *out = (int32_t)(ux + uy); return true;
        case OP_SUB: *out = (int32_t)(ux - uy); return true;
        case OP_MUL: *out = (int32_t)(ux * uy); return true;
        case OP_SDIV:
        case OP_SREM:
            // Both cases are undefined in C++ and must not be evaluated here. The emitted idiv
            // traps on them if the program gets that far.
            if (y == 0 || (x == INT32_MIN && y == -1))
                return false;
            *out = op == OP_SDIV ? x / y : x % y;
            return true;
        case OP_UDIV:
        case OP_UREM:
            if (uy == 0)
                return false;
            *out = (int32_t)(op == OP_UDIV ? ux / uy : ux % uy);
            return true;
        // The count is masked to 5 bits like the processor does, so folded and emitted shifts
        // agree: a count of 33 shifts by 1.
        case OP_SHL: *out = (int32_t)(ux << (uy & 31)); return true;
        case OP_SAR: *out = x >> (uy & 31); return true;
        case OP_SHR: *out = (int32_t)(ux >> (uy & 31)); return true;
        case OP_AND: *out = x & y; return true;
        case OP_XOR: *out = x ^ y; return true;
        default: *out = x | y; return true;
        }
    }
    // The 64-bit half follows the same rules, with shift counts masked to 6 bits.
    uint64_t ux = (uint64_t)a, uy = (uint64_t)b;
    switch (op) {
    case OP_ADD: *out = (int64_t)(ux + uy); return true;
    case OP_SUB: *out = (int64_t)(ux - uy); return true;
    case OP_MUL: *out = (int64_t)(ux * uy); return true;
    case OP_SDIV:
    case OP_SREM:
        if (b == 0 || (a == INT64_MIN && b == -1))
            return false;
        *out = op == OP_SDIV ? a / b : a % b;
        return true;
    case OP_UDIV:
    case OP_UREM:
        if (uy == 0)
            return false;
        *out = (int64_t)(op == OP_UDIV ? ux / uy : ux % uy);
        return true;
    case OP_SHL: *out = (int64_t)(ux << (uy & 63)); return true;
    case OP_SAR: *out = a >> (uy & 63); return true;
    case OP_SHR: *out = (int64_t)(ux >> (uy & 63)); return true;
    case OP_AND: *out = a & b; return true;
    case OP_XOR: *out = a ^ b; return true;
    default: *out = a | b; return true;
    }
}

// True for index * scale + disp without a base: a shape that can still take in one more register
// as its base with no instruction emitted.
static bool is_index_form(const CodegenOperand* o)
{
    return o->kind == OPK_EXPR && o->base == R_NONE && o->scale != 0 && !o->load_op;
}

// The operand's whole value into a register (mode 0, or 1 to write it).
static int value_reg(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int width, int mode)
{
    int r = move_w(ctx, code, cur, o, R_NONE, mode, R_NONE, width);
    // From here on o is just the register. Its index and displacement are already part of the
    // value and must not be added a second time.
    operand_set_reg(o, r);
    return r;
}

// base + index * scale + disp; rsp never becomes an index at scale 1.
static void sum_form(CodegenOperand* res, int base, int index, uint64_t scale, int64_t disp, int width)
{
    // x86 cannot encode rsp as an index, but at scale 1 base and index are interchangeable.
    // Swapping does not help when both are rsp, so merge_add handles that pair itself.
    if (scale == 1 && index == R_SP) {
        index = base;
        base = R_SP;
    }
    operand_set_reg(res, base);
    res->index = (uint8_t)index;
    res->scale = scale;
    res->disp = wrap(disp, width);
}

// add d, M (from memory, or from the register the cache shows holding it).
static int add_mem(CompileContext* ctx, uint8_t* code, uint8_t** cur, int d, CodegenOperand* m, int width)
{
    op_reg_memop(ctx, code, cur, OP_ADD, d, m, width);
    // d no longer holds what the cache had noted for it.
    regcache_clear(ctx, d);
    return d;
}

// One operand in memory (m), the other (x) not: the memory value joins x's form.
static void merge_with_memory(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* x,
                              CodegenOperand* m, int width, CodegenOperand* res)
{
    if (x->scale == 0) {
        int b = x->base;
        // Adding into b is right only if x is exactly that register and it may be overwritten.
        // With a displacement, the frame register or a preserved register in use, the memory value
        // is loaded and becomes the index instead. When x has no base, the loaded value becomes
        // the base.
        if (x->disp != 0 || b == R_SP || b == R_NONE || reg_is_preserved_in_use(ctx, b)) {
            int s = operand_load_reg(ctx, code, cur, m, R_NONE, load_item(width));
            sum_form(res, b == R_NONE ? s : b, b == R_NONE ? R_NONE : s, b == R_NONE ? 0 : 1, x->disp, width);
        } else {
            operand_set_reg(res, add_mem(ctx, code, cur, b, m, width));
        }
        return;
    }
    if (x->base == R_NONE) {
        // The base place is still free, so the loaded value takes it: i * 4 + 8 plus [m] becomes s
        // + i * 4 + 8 without an add.
        int s = operand_load_reg(ctx, code, cur, m, R_NONE, load_item(width));
        sum_form(res, s, x->index, x->scale, x->disp, width);
        return;
    }
    // Base and index are both taken, so x is computed into a register that may be written, and the
    // memory value is added to that.
    int d = value_reg(ctx, code, cur, x, width, 1);
    operand_set_reg(res, add_mem(ctx, code, cur, d, m, width));
}

// 32-bit code: a static-data address is a 32-bit displacement, so a register
// or an index form added to it becomes its index with no register for the
// address (either operand order). False when the sum is no such pair.
static bool merge_data_index32(const CodegenOperand* l, const CodegenOperand* r, int width, CodegenOperand* res)
{
    if (!CG_32 || width != 32 || op_is_mem(l) || op_is_mem(r))
        return false;
    // Addition commutes, so the data address may be on either side. With two data addresses the
    // test of x->kind below fails.
    const CodegenOperand* d = l->kind == OPK_DATA ? l : r;
    const CodegenOperand* x = d == l ? r : l;
    if (d->kind != OPK_DATA || d->base != R_NONE || d->scale != 0 || x->kind != OPK_EXPR)
        return false;
    int index;
    uint64_t scale;
    if (x->base == R_NONE && x->scale != 0) {
        index = x->index;
        scale = x->scale;
    } else if (x->scale == 0 && x->base != R_NONE && x->base != R_SP && x->base != R_BP) {
        // A lone register counts as an index at scale 1: data offset 0x1000 plus ecx + 8 becomes
        // offset 0x1008 indexed by ecx.
        index = x->base;
        scale = 1;
    } else {
        return false;
    }
    // A data offset with bit 31 set is no plain displacement.
    int64_t sum = wrap(d->disp + x->disp, width);
    if ((d->disp & 0x80000000) || (sum & 0x80000000))
        return false;
    sum_form(res, R_NONE, index, scale, sum, width);
    // sum_form built a plain register form; the kind is set again so that the displacement still
    // means a static-data offset.
    res->kind = OPK_DATA;
    return true;
}

// An addition of two operands that are not both constant: merged into the
// base + index * scale + displacement form wherever that form can hold it.
static void merge_add(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* l, CodegenOperand* r,
                      int width, CodegenOperand* res)
{
    if (merge_data_index32(l, r, width, res))
        return;
    // Static-data and symbol addresses take part as plain registers.
    if (!op_is_mem(l) && l->kind != OPK_EXPR)
        value_reg(ctx, code, cur, l, width, 0);
    if (!op_is_mem(r) && r->kind != OPK_EXPR)
        value_reg(ctx, code, cur, r, width, 0);
    if (op_is_mem(l) && op_is_mem(r)) {
        int d = operand_load_reg(ctx, code, cur, l, R_NONE, load_item(width));
        operand_set_reg(res, add_mem(ctx, code, cur, d, r, width));
        return;
    }
    if (op_is_mem(r)) {
        merge_with_memory(ctx, code, cur, l, r, width, res);
        return;
    }
    if (op_is_mem(l)) {
        merge_with_memory(ctx, code, cur, r, l, width, res);
        return;
    }
    // Neither operand is in memory from here on, so their displacements can be joined. A branch
    // that computes one operand into a register must not use this sum, as that operand's
    // displacement is then in the register already.
    int64_t sum = l->disp + r->disp;
    if (is_index_form(r)) {
        if (l->scale == 0 && l->base != R_NONE) {
            sum_form(res, l->base, r->index, r->scale, sum, width);
        } else if (is_index_form(l) && l->base == R_NONE && r->scale == 1) {
            // An index at scale 1 can serve as a base: l = i * 4 and r = j * 1 become j + i * 4.
            sum_form(res, r->index, l->index, l->scale, sum, width);
        } else {
            // l cannot be the base as it stands, so it is computed whole into b and only r's
            // displacement is left: l = a + i * 2 + 8 with r = j * 4 + 16 gives b + j * 4 + 16.
            int64_t rd = r->disp;
            int b = value_reg(ctx, code, cur, l, width, 0);
            sum_form(res, b, r->index, r->scale, rd, width);
        }
        return;
    }
    if (is_index_form(l) && r->scale == 0) {
        sum_form(res, r->base, l->index, l->scale, sum, width);
        return;
    }
    if (r->scale == 0) {  // r: a base and no index
        if (l->scale != 0) {
            // l already uses both base and index, so it shrinks to one register to make room for
            // r's base.
            int64_t rd = r->disp;
            int b = value_reg(ctx, code, cur, l, width, 0);
            sum_form(res, b, r->base, 1, rd, width);
        } else if (r->base != R_SP) {
            sum_form(res, l->base, r->base, 1, sum, width);
        } else if (l->base != R_SP) {
            // r is the frame register, which cannot be the index, so l's register takes that
            // place.
            sum_form(res, R_SP, l->base, 1, sum, width);
        } else {
            // Two frame addresses: the sum of rsp twice.
            int t = reg_alloc(ctx, code, cur);
            if (t < 0)
                t = R_AX;
            if (CG_32) {
                // The frame base of 32-bit code is ebp, below which the slots lie.
                CodegenOperand f = op_reg(R_SP);
                emit_modrm_insn(ctx, code, cur, t, &f, 0x00, 0x40, 0x80, 0, 0x8D, 0, 32);
                regcache_clear(ctx, t);
            } else {
                // Opcode 89 copies the frame base chosen for this sum into t, and the cache is
                // told that t now equals R_SP.
                emit_rr(cur, 64, 0x89, -1, cg_frame_base(ctx, sum), t);
                regcache_record_copy(ctx, *cur, t, R_SP);
            }
            // One frame address stays as the base, the copy becomes the index, and the
            // displacement carries both offsets: 16 and 24 give R_SP + t + 40.
            sum_form(res, R_SP, t, 1, sum, width);
        }
        return;
    }
    // r has a base and an index.
    int64_t ld = l->disp;
    int64_t rd = r->disp;
    (void)rd;
    // r shrinks to a register that includes its displacement, so l can supply the index and the
    // only displacement left, ld. If l is full as well, it also goes into a register and the
    // displacement is 0.
    int b = value_reg(ctx, code, cur, r, width, 0);
    if (is_index_form(l))
        sum_form(res, b, l->index, l->scale, ld, width);
    else if (l->scale == 0)
        sum_form(res, b, l->base, 1, ld, width);
    else
        sum_form(res, b, value_reg(ctx, code, cur, l, width, 0), 1, 0, width);
}

static void binop(CompileContext* ctx, uint8_t* code, int op, uint8_t** cur, int preferred, int width)
{
    CodegenState* g = ctx->codegen;
    int n = g->operand_count;
    if (n < 2) {
        codegen_internal_error(ctx, "regCnt ERROR.", n, (int32_t)(*cur - code), __LINE__);
        return;
    }
    CodegenOperand* r = operand_take(ctx, code, cur, n - 1, 1);
    CodegenOperand* l = operand_take(ctx, code, cur, n - 2, 1);
    operand_reload(ctx, code, cur, l);
    // l or a constant may be written to the preferred register while r is still needed, so the
    // preference is dropped if r lives there.
    if (preferred != R_NONE && (preferred == r->base || (r->scale && preferred == r->index)))
        preferred = R_NONE;
    CodegenOperand res = op_reg(R_NONE);
    bool lc = op_is_const(l), rc = op_is_const(r);
    int64_t folded;
    // When fold refuses, the next branch takes over, since r is constant, and emits a real
    // division.
    if (lc && rc && fold(op, l->disp, r->disp, width, &folded)) {
        res.disp = folded;
        // Marks a 64-bit result that a sign-extended 32-bit immediate cannot hold, such as
        // 0x80000000.
        res.wide_const = width == 64 && (folded < INT32_MIN || folded > INT32_MAX);
    } else if (rc) {
        int64_t c = wrap(r->disp, width);
        switch (op) {
        case OP_ADD:
        case OP_SUB: {
            // Subtracting c is adding -c, so both cases only change the displacement: base + 8
            // minus 5 is base + 3. The negation is unsigned because negating the lowest int64_t
            // value would overflow.
            int64_t c2 = op == OP_SUB ? wrap((int64_t)(0 - (uint64_t)c), width) : c;
            bool data_hi = l->kind == OPK_DATA && (l->disp & 0x80000000);
            if (!op_is_mem(l) && l->kind != OPK_SYMBOL && !data_hi) {
                operand_copy(&res, l);
                res.disp = wrap(l->disp + c2, width);
                res.load_op = 0;
            } else {
                // A value in memory, a symbol address or a data offset with bit 31 set cannot take
                // the constant into its own displacement, so it goes into a register and c2 is
                // carried beside it.
                res.base = (uint8_t)move_w(ctx, code, cur, l, R_NONE, 0, R_NONE, width);
                res.disp = c2;
            }
            break;
        }
        case OP_MUL:
            emit_mul_const(ctx, code, l, c, cur, &res, width, preferred);
            break;
        case OP_SDIV:
            res.base = (uint8_t)sdiv_by_const(ctx, code, cur, l, c, width);
            break;
        case OP_UDIV: {
            int k = pow2_exponent(c);
            // 32-bit divisors arrive sign-extended, so 0x80000000 is negative here and
            // pow2_exponent gives 0 for it. Read as unsigned it is 2 to the power 31, a shift by
            // 31; other negative constants are no powers of two.
            if (width == 32 && c < 0)
                k = (uint32_t)c == 0x80000000u ? 31 : 0;
            if (k) {
                // Mode 1 because d is shifted in place. Unsigned division needs no rounding step:
                // 100 / 8 is 100 >> 3 = 12.
                int d = move_w(ctx, code, cur, l, R_NONE, 1, R_NONE, width);
                if (k == 1) {
                    emit_rr(cur, width, 0xD1, -1, 5, d);
                } else {
                    emit_rr(cur, width, 0xC1, -1, 5, d);
                    cg_byte(cur, k);
                }
                regcache_clear(ctx, d);
                res.base = (uint8_t)d;
            } else {
                res.base = (uint8_t)div_by_reg_const(ctx, code, cur, op, l, c, width);
            }
            break;
        }
        case OP_SREM:
        case OP_UREM:
            // Remainders use the divide instruction even when c is a power of two.
            res.base = (uint8_t)div_by_reg_const(ctx, code, cur, op, l, c, width);
            break;
        case OP_SHL:
        case OP_SAR:
        case OP_SHR: {
            int d = move_w(ctx, code, cur, l, R_NONE, 1, preferred, width);
            // A count of 1 has a shorter opcode and 0 emits nothing. Larger counts are written as
            // they are, because the processor masks them just as fold does.
            if (c == 1) {
                emit_rr(cur, width, 0xD1, -1, shift_digit(op), d);
            } else if (c != 0) {
                emit_rr(cur, width, 0xC1, -1, shift_digit(op), d);
                cg_byte(cur, (int)(c & 0xFF));
            }
            regcache_clear(ctx, d);
            res.base = (uint8_t)d;
            break;
        }
        default: {
            int d = move_w(ctx, code, cur, l, R_NONE, 1, R_NONE, width);
            logic_const(ctx, code, cur, op, d, c, width);
            regcache_clear(ctx, d);
            res.base = (uint8_t)d;
            break;
        }
        }
    } else if (lc) {
        int64_t k = wrap(l->disp, width);
        switch (op) {
        case OP_ADD:
            if (!op_is_mem(r) && r->kind != OPK_SYMBOL) {
                operand_copy(&res, r);
                res.disp = wrap(r->disp + k, width);
                res.load_op = 0;
            } else {
                res.base = (uint8_t)move_w(ctx, code, cur, r, R_NONE, 0, R_NONE, width);
                res.disp = k;
            }
            break;
        case OP_SUB: {
            // Subtraction does not commute, so the constant is loaded first and r is taken from
            // it: 10 - x loads 10 into d and subtracts x.
            int d = preferred != R_NONE ? preferred : reg_want(ctx, code, cur, R_NONE, 0);
            emit_load_imm(ctx, code, cur, k, width, R_NONE, d);
            if (op_is_mem(r)) {
                op_reg_memop(ctx, code, cur, OP_SUB, d, r, width);
            } else {
                int s = move_w(ctx, code, cur, r, R_NONE, 0, R_NONE, width);
                emit_rr(cur, width, 0x2B, -1, d, s);
                reg_free(ctx, s);
            }
            regcache_clear(ctx, d);
            res.base = (uint8_t)d;
            break;
        }
        case OP_MUL:
            emit_mul_const(ctx, code, r, k, cur, &res, width, preferred);
            break;
        case OP_SDIV:
        case OP_UDIV:
        case OP_SREM:
        case OP_UREM: {
            reg_want(ctx, code, cur, R_AX, 0);
            emit_load_imm(ctx, code, cur, k, width, R_NONE, R_AX);
            int taken = reg_take_dx(ctx, code, cur);
            // Claiming rax and rdx can displace r, so it is reloaded before it is used as the
            // divisor.
            operand_reload(ctx, code, cur, r);
            // Comes after the load of rax, whose sign is copied into rdx for the signed
            // operations.
            div_prepare(cur, op, width);
            int digit = is_signed_div(op) ? 7 : 6;
            if (op_is_mem(r)) {
                CodegenOperand a;
                operand_copy(&a, r);
                a.load_op = 0;
                emit_modrm_insn(ctx, code, cur, digit, &a, 0x00, 0x40, 0x80, 0, 0xF7, 0, width);
                operand_release_regs(ctx, r);
            } else {
                int s = move_w(ctx, code, cur, r, R_NONE, 0, R_NONE, width);
                emit_rr(cur, width, 0xF7, -1, digit, s);
                reg_free(ctx, s);
            }
            res.base = (uint8_t)div_finish(ctx, cur, op, taken);
            break;
        }
        case OP_SHL:
        case OP_SAR:
        case OP_SHR: {
            // A variable count must be in cl. rcx is claimed before d is chosen, so the constant
            // gets another register, and it is held until the shift is written.
            move_w(ctx, code, cur, r, R_CX, 0, R_NONE, 32);
            int d = reg_want(ctx, code, cur, R_NONE, 0);
            emit_load_imm(ctx, code, cur, k, width, R_NONE, d);
            emit_rr(cur, width, 0xD3, -1, shift_digit(op), d);
            reg_free(ctx, R_CX);
            regcache_clear(ctx, d);
            res.base = (uint8_t)d;
            break;
        }
        default: {
            // These operations commute, so the constant on the left is handled like one on the
            // right.
            int d = move_w(ctx, code, cur, r, R_NONE, 1, R_NONE, width);
            logic_const(ctx, code, cur, op, d, k, width);
            regcache_clear(ctx, d);
            res.base = (uint8_t)d;
            break;
        }
        }
    } else if (op == OP_ADD) {
        if (op_is_mem(l) && op_is_mem(r)) {
            int d = operand_load_reg(ctx, code, cur, l, R_NONE, load_item(width));
            op_reg_memop(ctx, code, cur, OP_ADD, d, r, width);
            regcache_clear(ctx, d);
            res.base = (uint8_t)d;
        } else {
            merge_add(ctx, code, cur, l, r, width, &res);
        }
    } else if (op == OP_SDIV || op == OP_UDIV || op == OP_SREM || op == OP_UREM) {
        int digit = is_signed_div(op) ? 7 : 6;
        // The dividend has to be in rax, as div and idiv read it from there together with rdx.
        if (op_is_mem(l))
            operand_load_reg(ctx, code, cur, l, R_AX, load_item(width));
        else
            move_w(ctx, code, cur, l, R_AX, 0, R_NONE, width);
        operand_reload(ctx, code, cur, r);
        int taken = reg_take_dx(ctx, code, cur);
        if (op_is_mem(r)) {
            div_prepare(cur, op, width);
            CodegenOperand a;
            operand_copy(&a, r);
            a.load_op = 0;
            // F7 can read the divisor straight from memory, so no register is spent on it.
            emit_modrm_insn(ctx, code, cur, digit, &a, 0x00, 0x40, 0x80, 0, 0xF7, 0, width);
            operand_release_regs(ctx, r);
        } else {
            int s = move_w(ctx, code, cur, r, R_NONE, 0, R_NONE, width);
            div_prepare(cur, op, width);
            emit_rr(cur, width, 0xF7, -1, digit, s);
            reg_free(ctx, s);
        }
        res.base = (uint8_t)div_finish(ctx, cur, op, taken);
    } else if (op == OP_SHL || op == OP_SAR || op == OP_SHR) {
        if (op_is_mem(r))
            operand_load_reg(ctx, code, cur, r, R_CX, CG_I_LD32);
        else
            move_w(ctx, code, cur, r, R_CX, 0, R_NONE, 32);
        // Moving the count into rcx can displace the registers l uses, so l is brought back first.
        operand_reload(ctx, code, cur, l);
        int d = op_is_mem(l) ? operand_load_reg(ctx, code, cur, l, R_NONE, load_item(width))
                             : move_w(ctx, code, cur, l, R_NONE, 1, preferred, width);
        // d is shifted in place by cl; rcx is given back only after this instruction is written.
        emit_rr(cur, width, 0xD3, -1, shift_digit(op), d);
        reg_free(ctx, R_CX);
        regcache_clear(ctx, d);
        res.base = (uint8_t)d;
    } else {
        int d;
        bool commutes = op != OP_SUB;
        if (!op_is_mem(r) && !op_is_mem(l)) {
            d = move_w(ctx, code, cur, l, R_NONE, 1, preferred, width);
            // l is already in d, which may be overwritten; r is only read, so mode 0 is enough for
            // it.
            int s = move_w(ctx, code, cur, r, R_NONE, 0, R_NONE, width);
            op_reg_reg(cur, op, d, s, width);
            reg_free(ctx, s);
        } else if (!op_is_mem(l)) {
            d = move_w(ctx, code, cur, l, R_NONE, 1, R_NONE, width);
            op_reg_memop(ctx, code, cur, op, d, r, width);
        } else if (!op_is_mem(r)) {
            if (commutes) {
                // With the operands exchanged, r's register can be the destination and l is read
                // directly from memory, which saves a load.
                d = move_w(ctx, code, cur, r, R_NONE, 1, R_NONE, width);
                op_reg_memop(ctx, code, cur, op, d, l, width);
            } else {
                // l - r needs l in the destination, so r is placed in a register first and l is
                // loaded into another one.
                int s = move_w(ctx, code, cur, r, R_NONE, 0, R_NONE, width);
                d = operand_load_reg(ctx, code, cur, l, R_NONE, load_item(width));
                op_reg_reg(cur, op, d, s, width);
                reg_free(ctx, s);
            }
        } else {
            d = operand_load_reg(ctx, code, cur, l, R_NONE, load_item(width));
            op_reg_memop(ctx, code, cur, op, d, r, width);
        }
        // sub and imul are left out because they can set carry or overflow, which a test of the
        // result would clear.
        if (op == OP_AND || op == OP_XOR || op == OP_OR)
            flags_from(ctx, *cur, d, width);
        regcache_clear(ctx, d);
        res.base = (uint8_t)d;
    }
    // Both operands are popped and the one result takes their place.
    g->operand_count = n - 2;
    operand_push(ctx, &res);
}

void emit_int_binop(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur, int preferred)
{
    // The distance from the first item code is the operation: CG_I_ADD32 + 2 is OP_MUL.
    binop(ctx, code, item - CG_I_ADD32, cur, preferred, 32);
}

#if defined(_WIN64)
void emit_int64_binop(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur, int preferred)
{
    binop(ctx, code, item - CG_I_ADD64, cur, preferred, 64);
}
#endif

// Negation and bitwise not of 32 and 64 bits.
void emit_unary_op(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    int n = g->operand_count;
    if (n < 1)
        return;
    // Items 76 and 77 are the 64-bit negation and not; whatever is none of the four integer items
    // goes to emit_float_negate.
    int width = item == CG_I_NEG32 || item == CG_I_NOT32 ? 32 : 64;
    bool neg = item == CG_I_NEG32 || item == 76;
    if (item != CG_I_NEG32 && item != CG_I_NOT32 && item != 76 && item != 77) {
        emit_float_negate(ctx, code, item, cur);
        return;
    }
#if !defined(_WIN64)
    if (item == 76 || item == 77) {
        gen32_unary64(ctx, code, item == 76, cur);
        return;
    }
#endif
    CodegenOperand* o = operand_take(ctx, code, cur, n - 1, 1);
    CodegenOperand res = op_reg(R_NONE);
    if (op_is_const(o)) {
        // A constant is folded without code: not of 5 is -6. Negating as unsigned lets the lowest
        // value wrap to itself, as the neg instruction does.
        res.disp = wrap(neg ? (int64_t)(0 - (uint64_t)o->disp) : ~o->disp, width);
    } else {
        int d = move_w(ctx, code, cur, o, R_NONE, 1, R_NONE, width);
        // Digit 3 of F7 is neg and 2 is not. Both change d in place, hence mode 1 above and the
        // cache entry cleared below.
        emit_rr(cur, width, 0xF7, -1, neg ? 3 : 2, d);
        regcache_clear(ctx, d);
        res.base = (uint8_t)d;
    }
    g->operand_count = n - 1;
    operand_push(ctx, &res);
}

