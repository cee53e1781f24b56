// 64-bit integers of x86-32 code, which live in register pairs (low half in
// `base`, high half in `index`) or as two dwords in memory: addition,
// subtraction and the bitwise operations half by half, multiplication,
// division, remainder and shifts through the support routines, negation and
// not, compares, stores and the conversions to and from 32 bits.
#if !defined(_WIN64)
#include <stdlib.h>
#include <string.h>

#include "zkcodegen.h"

enum { OP_ADD, OP_SUB, OP_MUL, OP_SDIV, OP_UDIV, OP_SREM, OP_UREM, OP_SHL, OP_SAR, OP_SHR, OP_AND, OP_XOR, OP_OR };

// Per operation: the low-half and high-half ModRM digit of 81 / 83 and the
// register-form opcode (op r, r/m) of each half.
struct HalfOps {
    int8_t lo_digit, hi_digit;
    uint8_t lo_rr, hi_rr;
};
static const HalfOps kAdd = {0, 2, 0x03, 0x13}, kSub = {5, 3, 0x2B, 0x1B}, kAnd = {4, 4, 0x23, 0x23},
                     kXor = {6, 6, 0x33, 0x33}, kOr = {1, 1, 0x0B, 0x0B};

static bool fits8(int64_t v)
{
    return v >= -128 && v <= 127;
}

// A pending load of 8 bytes: a 64-bit integer, a double, or an 8-byte structure.
static bool load_is_8_bytes(const CodegenOperand* o)
{
    return o->load_op == CG_I_LD64 || o->load_op == CG_I_LDD || (o->load_op == CG_I_STRUCT && o->block_size == 8);
}

static CodegenOperand pair_of(int lo, int hi)
{
    CodegenOperand o = op_reg(lo);
    o.index = (uint8_t)hi;
    o.kind = OPK_PAIR;
    return o;
}

// op r, imm with digit d: 83 /d ib, the eax short form, or 81 /d id.
static void op_imm(uint8_t** cur, int digit, int r, int32_t v)
{
    if (fits8(v)) {
        emit_rr(cur, 32, 0x83, -1, digit, r);
        cg_byte(cur, v);
    } else if (r == R_AX) {
        cg_byte(cur, 0x05 + 8 * digit);
        cg_u32(cur, (uint32_t)v);
    } else {
        emit_rr(cur, 32, 0x81, -1, digit, r);
        cg_u32(cur, (uint32_t)v);
    }
}

// dword [m + k] into r, through the register-content cache.
void gen32_load_half(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, const CodegenOperand* m, int32_t k)
{
    CodegenOperand a = *m;
    a.load_op = 0;
    a.disp += k;
    if (regcache_record(ctx, *cur, r, &a, CG_I_LD32)) {
        int h = regcache_find(ctx, &a, CG_I_LD32, r);
        if (h == R_NONE) {
            emit_modrm_insn(ctx, code, cur, r, &a, 0x00, 0x40, 0x80, 0, 0x8B, 0, 32);
            return;
        }
        emit_rr(cur, 32, 0x89, -1, h, r);
    }
    regcache_check_hit(ctx, code, cur, r, &a, CG_I_LD32);
}

void gen32_to_pair(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, bool is_signed)
{
    if (o->kind == OPK_PAIR)
        return;
    int lo, hi;
    if (load_is_8_bytes(o)) {
        CodegenOperand m = *o;
        m.load_op = 0;
        operand_release_regs(ctx, o);
        lo = reg_alloc_except_operand(ctx, code, cur, &m);
        gen32_load_half(ctx, code, cur, lo, &m, 0);
        hi = reg_alloc(ctx, code, cur);
        gen32_load_half(ctx, code, cur, hi, &m, 4);
    } else if (op_is_const(o)) {
        int64_t v = o->disp;
        if (!o->wide_const)
            v = is_signed ? (int64_t)(int32_t)v : (int64_t)(uint32_t)v;
        lo = reg_alloc(ctx, code, cur);
        emit_load_imm(ctx, code, cur, (int32_t)v, 32, R_NONE, lo);
        hi = reg_alloc(ctx, code, cur);
        emit_load_imm(ctx, code, cur, (int32_t)(v >> 32), 32, R_NONE, hi);
    } else {
        lo = emit_move32(ctx, code, cur, o, R_NONE, 1, R_NONE);
        hi = reg_alloc(ctx, code, cur);
        if (is_signed) {
            emit_rr(cur, 32, 0x89, -1, lo, hi);
            emit_rr(cur, 32, 0xC1, -1, 7, hi);  // sar hi, 31
            cg_byte(cur, 31);
        } else {
            emit_rr(cur, 32, 0x33, -1, hi, hi);
        }
    }
    regcache_clear(ctx, lo);
    regcache_clear(ctx, hi);
    *o = pair_of(lo, hi);
}

// The 64-bit value of a constant operand.
static int64_t const_value(const CodegenOperand* o)
{
    return o->wide_const ? o->disp : (int64_t)(int32_t)o->disp;
}

static int64_t fold(int op, int64_t a, int64_t b)
{
    uint64_t ua = (uint64_t)a, ub = (uint64_t)b;
    unsigned n = (unsigned)(b & 0xFF);
    switch (op) {
    case OP_ADD: return (int64_t)(ua + ub);
    case OP_SUB: return (int64_t)(ua - ub);
    case OP_MUL: return (int64_t)(ua * ub);
    case OP_SDIV: return b == 0 ? 0 : (b == -1 ? (int64_t)(0 - ua) : a / b);
    case OP_UDIV: return ub == 0 ? 0 : (int64_t)(ua / ub);
    case OP_SREM: return b == 0 || b == -1 ? 0 : a % b;
    case OP_UREM: return ub == 0 ? 0 : (int64_t)(ua % ub);
    case OP_SHL: return n >= 64 ? 0 : (int64_t)(ua << n);
    case OP_SHR: return n >= 64 ? 0 : (int64_t)(ua >> n);
    case OP_SAR: return n >= 64 ? (a < 0 ? -1 : 0) : a >> n;
    case OP_AND: return a & b;
    case OP_XOR: return a ^ b;
    default: return a | b;
    }
}

// The two pushes of a 64-bit operand, high half first; its registers released.
static void push64(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o)
{
    if (op_is_const(o)) {
        int64_t v = const_value(o);
        int32_t halves[2] = {(int32_t)(v >> 32), (int32_t)v};
        for (int32_t x : halves) {
            if (fits8(x)) {
                cg_byte(cur, 0x6A);
                cg_byte(cur, x);
            } else {
                cg_byte(cur, 0x68);
                cg_u32(cur, (uint32_t)x);
            }
        }
        return;
    }
    if (load_is_8_bytes(o)) {
        CodegenOperand m = *o;
        m.load_op = 0;
        operand_release_regs(ctx, o);
        emit_push_operand(ctx, code, cur, &m);
        return;
    }
    gen32_to_pair(ctx, code, cur, o, true);
    cg_byte(cur, 0x50 + o->index);
    cg_byte(cur, 0x50 + o->base);
    operand_release_regs(ctx, o);
}

// The flags were just set from the pair whose low half is lo as a whole: ZF tells whether it is 0.
static void flags_of_pair(CompileContext* ctx, uint8_t* at, int lo)
{
    CodegenState* g = ctx->codegen;
    g->flags_at = at;
    g->flags_reg = (uint8_t)lo;
    g->flags_width = CG_FLAGS_PAIR;
}

static bool flags_show_pair(CompileContext* ctx, uint8_t* at, int lo)
{
    CodegenState* g = ctx->codegen;
    return g->flags_at == at && g->flags_reg == lo && g->flags_width == CG_FLAGS_PAIR;
}

// and of a pair with a constant one of whose halves is 0: that half is cleared
// first, so that the flags of the other half's and are those of the whole
// value. A half kept whole (-1) is left as it is.
static void and_with_zero_half(CompileContext* ctx, uint8_t** cur, int lo, int hi, int32_t cl, int32_t ch)
{
    int zero = cl == 0 ? lo : hi, kept = cl == 0 ? hi : lo;
    int32_t mask = cl == 0 ? ch : cl;
    emit_rr(cur, 32, 0x33, -1, zero, zero);
    if (mask == -1)
        return;
    if (mask == 0)
        emit_rr(cur, 32, 0x33, -1, kept, kept);
    else
        op_imm(cur, 4, kept, mask);
    flags_of_pair(ctx, *cur, lo);
}

// A 64-bit value in memory and-ed with a constant that clears a half: the
// cleared half is never loaded. false when the constant clears no half.
static bool and_memory_with_zero_half(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* l,
                                      const CodegenOperand* r)
{
    int64_t c = const_value(r);
    int32_t cl = (int32_t)c, ch = (int32_t)(c >> 32);
    if (cl != 0 && ch != 0)
        return false;
    CodegenOperand m = *l;
    m.load_op = 0;
    operand_release_regs(ctx, l);
    int lo = reg_alloc_except_operand(ctx, code, cur, &m);
    if (cl != 0)
        gen32_load_half(ctx, code, cur, lo, &m, 0);
    int hi = reg_alloc(ctx, code, cur);  // the last read of m's address: hi may be its register
    if (ch != 0)
        gen32_load_half(ctx, code, cur, hi, &m, 4);
    regcache_clear(ctx, lo);
    regcache_clear(ctx, hi);
    and_with_zero_half(ctx, cur, lo, hi, cl, ch);
    *l = pair_of(lo, hi);
    return true;
}

// add, sub, and, xor, or of R into the pair L.
static void half_by_half(CompileContext* ctx, uint8_t* code, uint8_t** cur, int op, CodegenOperand* l,
                         CodegenOperand* r)
{
    const HalfOps& h = op == OP_ADD ? kAdd : op == OP_SUB ? kSub : op == OP_AND ? kAnd : op == OP_XOR ? kXor : kOr;
    int lo = l->base, hi = l->index;
    bool carry = op == OP_ADD || op == OP_SUB;
    if (op_is_const(r)) {
        int64_t c = const_value(r);
        int32_t cl = (int32_t)c, ch = (int32_t)(c >> 32);
        if (carry) {
            if (cl == 0) {
                if (ch != 0)
                    op_imm(cur, h.lo_digit, hi, ch);  // no carry from the low half
            } else {
                op_imm(cur, h.lo_digit, lo, cl);
                op_imm(cur, h.hi_digit, hi, ch);
            }
        } else if (op == OP_AND && (cl == 0 || ch == 0)) {
            and_with_zero_half(ctx, cur, lo, hi, cl, ch);
        } else {
            int32_t identity = op == OP_AND ? -1 : 0;
            for (int k = 0; k < 2; k++) {
                int reg = k ? hi : lo;
                int32_t v = k ? ch : cl;
                if (v == identity)
                    continue;
                if (op == OP_AND && v == 0)
                    emit_rr(cur, 32, 0x33, -1, reg, reg);
                else
                    op_imm(cur, h.lo_digit, reg, v);
            }
        }
    } else if (r->load_op) {
        // Each dword from a register that the cache shows holding it (the high
        // one of adc and sbb always from memory), else from memory.
        CodegenOperand m = *r;
        m.load_op = 0;
        for (int k = 0; k < 2; k++) {
            int d = k ? hi : lo;
            int c = k && carry ? R_NONE : regcache_match_operand(ctx, &m, CG_I_LD32);
            if (c != R_NONE && c != lo && c != hi) {
                regcache_check_hit(ctx, code, cur, c, &m, CG_I_LD32);
                emit_rr(cur, 32, k ? h.hi_rr : h.lo_rr, -1, d, c);
            } else {
                emit_modrm_insn(ctx, code, cur, d, &m, 0x00, 0x40, 0x80, 0, k ? h.hi_rr : h.lo_rr, 0, 32);
            }
            m.disp += 4;
        }
        operand_release_regs(ctx, r);
    } else {
        gen32_to_pair(ctx, code, cur, r, true);
        emit_rr(cur, 32, h.lo_rr, -1, lo, r->base);
        emit_rr(cur, 32, h.hi_rr, -1, hi, r->index);
        operand_release_regs(ctx, r);
    }
    regcache_clear(ctx, lo);
    regcache_clear(ctx, hi);
}

static void routine_call(CompileContext* ctx, uint8_t* code, uint8_t** cur, int index)
{
    gen32_support_call(ctx, code, cur, index);
    regcache_clear(ctx, R_AX);
    regcache_clear(ctx, R_CX);
    regcache_clear(ctx, R_DX);
}

void emit_int64_binop(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur, int preferred)
{
    (void)preferred;
    CodegenState* g = ctx->codegen;
    int n = g->operand_count;
    if (n < 2)
        return;
    int op = item - CG_I_ADD64;
    CodegenOperand* l = operand_take(ctx, code, cur, n - 2, 1);
    CodegenOperand* r = operand_take(ctx, code, cur, n - 1, 1);
    operand_reload(ctx, code, cur, l);
    CodegenOperand res;
    if (op_is_const(l) && op_is_const(r)) {
        res = op_const(fold(op, const_value(l), const_value(r)));
        res.wide_const = 1;
    } else if (op == OP_AND && op_is_const(r) && load_is_8_bytes(l) && and_memory_with_zero_half(ctx, code, cur, l, r)) {
        res = *l;
    } else if ((op == OP_ADD || op == OP_AND || op == OP_XOR || op == OP_OR) && r->kind == OPK_PAIR &&
               l->kind != OPK_PAIR) {
        // A constant or a value in memory combined into the right operand's pair: no pair of its own.
        half_by_half(ctx, code, cur, op, r, l);
        res = *r;
    } else if (op == OP_ADD && op_is_const(l) && load_is_8_bytes(r)) {
        gen32_to_pair(ctx, code, cur, r, true);
        half_by_half(ctx, code, cur, op, r, l);
        res = *r;
    } else if (op == OP_ADD || op == OP_SUB || op == OP_AND || op == OP_XOR || op == OP_OR) {
        gen32_to_pair(ctx, code, cur, l, true);
        half_by_half(ctx, code, cur, op, l, r);
        res = *l;
    } else if (op == OP_SHL || op == OP_SAR || op == OP_SHR) {
        if (op_is_const(r)) {
            reg_want(ctx, code, cur, R_CX, 0);
            cg_byte(cur, 0xB1);  // mov cl, count
            cg_byte(cur, (int)(r->disp & 0xFF));
            regcache_clear(ctx, R_CX);
        } else if (r->load_op) {
            operand_load_reg(ctx, code, cur, r, R_CX, CG_I_LD32);  // takes over r's registers
        } else if (r->kind == OPK_PAIR) {
            int lo = r->base;
            reg_free(ctx, r->index);
            if (lo != R_CX) {
                reg_want(ctx, code, cur, R_CX, 0);
                emit_rr(cur, 32, 0x89, -1, lo, R_CX);
                reg_free(ctx, lo);
                regcache_clear(ctx, R_CX);
            }
        } else {
            emit_move32(ctx, code, cur, r, R_CX, 0, R_NONE);
        }
        r->kind = OPK_EXPR;
        r->base = r->index = R_NONE;
        r->load_op = 0;
        operand_to_edx_eax(ctx, code, cur, n - 2);
        routine_call(ctx, code, cur, op == OP_SHL ? CG_SUP_ALLSHL : op == OP_SAR ? CG_SUP_ALLSHR : CG_SUP_AULLSHR);
        reg_free(ctx, R_CX);
        res = pair_of(R_AX, R_DX);
    } else {
        push64(ctx, code, cur, r);
        push64(ctx, code, cur, l);
        r->kind = l->kind = OPK_EXPR;
        r->base = l->base = r->index = l->index = R_NONE;
        r->load_op = l->load_op = 0;
        reg_want(ctx, code, cur, R_AX, CG_WANT_PRESERVED);
        reg_want(ctx, code, cur, R_DX, CG_WANT_PRESERVED);
        reg_want(ctx, code, cur, R_CX, CG_WANT_PRESERVED);
        reg_free(ctx, R_CX);
        static const int8_t routine[] = {-1, -1, CG_SUP_ALLMUL, CG_SUP_ALLDIV, CG_SUP_AULLDIV, CG_SUP_ALLREM,
                                         CG_SUP_AULLREM};
        routine_call(ctx, code, cur, routine[op]);
        res = pair_of(R_AX, R_DX);
    }
    g->operand_count = n - 2;
    operand_push(ctx, &res);
}

void gen32_unary64(CompileContext* ctx, uint8_t* code, bool neg, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    int n = g->operand_count;
    CodegenOperand* o = operand_take(ctx, code, cur, n - 1, 1);
    CodegenOperand res;
    if (op_is_const(o)) {
        int64_t v = const_value(o);
        res = op_const(neg ? (int64_t)(0 - (uint64_t)v) : ~v);
        res.wide_const = 1;
    } else {
        gen32_to_pair(ctx, code, cur, o, true);
        int lo = o->base, hi = o->index;
        if (neg) {
            emit_rr(cur, 32, 0xF7, -1, 3, lo);
            emit_rr(cur, 32, 0x83, -1, 2, hi);  // adc hi, 0
            cg_byte(cur, 0);
            emit_rr(cur, 32, 0xF7, -1, 3, hi);
        } else {
            emit_rr(cur, 32, 0xF7, -1, 2, lo);
            emit_rr(cur, 32, 0xF7, -1, 2, hi);
        }
        regcache_clear(ctx, lo);
        regcache_clear(ctx, hi);
        res = *o;
    }
    g->operand_count = n - 1;
    operand_push(ctx, &res);
}

void gen32_convert64(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int from, int to)
{
    if (from >= 8 || to >= 8) {
        codegen_internal_error(ctx, "floating 64-bit conversion not built yet", from * 16 + to,
                               (int32_t)(*cur - code), __LINE__);
        return;
    }
    if (from / 2 == 3 && to / 2 == 3)
        return;
    if (to / 2 == 3) {
        bool is_signed = (from & 1) == 0;
        if (from < 4)
            emit_convert(ctx, code, cur, o, from, is_signed ? 4 : 5, 0);
        if (op_is_const(o)) {
            o->disp = is_signed ? (int64_t)(int32_t)o->disp : (int64_t)(uint32_t)o->disp;
            o->wide_const = 1;
            return;
        }
        gen32_to_pair(ctx, code, cur, o, is_signed);
        return;
    }
    // To 32 bits or fewer: the low half.
    if (op_is_const(o)) {
        o->disp = (int32_t)o->disp;
        o->wide_const = 0;
    } else if (o->kind == OPK_PAIR) {
        reg_free(ctx, o->index);
        CodegenOperand r = op_reg(o->base);
        memcpy(r.conv_pairs, o->conv_pairs, sizeof r.conv_pairs);
        r.conv_count = o->conv_count;
        *o = r;
    } else if (o->load_op) {
        o->load_op = CG_I_LD32;
    }
    if (to < 4)
        emit_convert(ctx, code, cur, o, 5, to, 0);
}

// Conditions (jcc nibble) per relation of a compare group: the relation
// itself, its strict form on the high halves, and its unsigned form on the
// low halves.
static const uint8_t kCond[10] = {0xE, 0xD, 0xC, 0xF, 0x4, 0x5, 0x6, 0x3, 0x2, 0x7};
static const uint8_t kHighStrict[10] = {0xC, 0xF, 0xC, 0xF, 0, 0, 0x2, 0x7, 0x2, 0x7};
static const uint8_t kLowUnsigned[10] = {0x6, 0x3, 0x2, 0x7, 0x4, 0x5, 0x6, 0x3, 0x2, 0x7};

// cmp of register x with half k of R (constant, memory, through a register
// that the cache shows holding it, or pair).
static void cmp_half(CompileContext* ctx, uint8_t* code, uint8_t** cur, int x, const CodegenOperand* r, int k)
{
    if (op_is_const(r)) {
        int64_t c = const_value(r);
        op_imm(cur, 7, x, k ? (int32_t)(c >> 32) : (int32_t)c);
    } else if (r->load_op) {
        CodegenOperand m = *r;
        m.load_op = 0;
        m.disp += 4 * k;
        int h = regcache_match_operand(ctx, &m, CG_I_LD32);
        if (h != R_NONE && h != x) {
            regcache_check_hit(ctx, code, cur, h, &m, CG_I_LD32);
            emit_rr(cur, 32, 0x3B, -1, x, h);
        } else {
            emit_modrm_insn(ctx, code, cur, x, &m, 0x00, 0x40, 0x80, 0, 0x3B, 0, 32);
        }
    } else {
        emit_rr(cur, 32, 0x3B, -1, x, k ? r->index : r->base);
    }
}

// cmp of half k of L with half k of R: L a pair (cmp_half), or L in memory
// and R a constant: cmp dword [L + 4k], imm, no register loaded, or cmp of a
// register that the cache shows holding that dword.
static void cmp_halves(CompileContext* ctx, uint8_t* code, uint8_t** cur, const CodegenOperand* l,
                       const CodegenOperand* r, int k)
{
    if (l->kind == OPK_PAIR) {
        cmp_half(ctx, code, cur, k ? l->index : l->base, r, k);
        return;
    }
    int64_t c = const_value(r);
    int32_t v = k ? (int32_t)(c >> 32) : (int32_t)c;
    CodegenOperand m = *l;
    m.load_op = 0;
    m.disp += 4 * k;
    int h = regcache_match_operand(ctx, &m, CG_I_LD32);
    if (h != R_NONE) {
        // A register that holds the dword is compared instead of the memory.
        regcache_check_hit(ctx, code, cur, h, &m, CG_I_LD32);
        op_imm(cur, 7, h, v);
        return;
    }
    bool short_form = fits8(v);
    emit_modrm_insn(ctx, code, cur, 7, &m, 0x00, 0x40, 0x80, 0, short_form ? 0x83 : 0x81, 0, 32);
    if (short_form)
        cg_byte(cur, v);
    else
        cg_u32(cur, (uint32_t)v);
}

int32_t emit_int64_compare_branch(CompileContext* ctx, CodegenOperand* l, CodegenOperand* r, uint8_t* code,
                                  int item, uint8_t** cur, int mark, int branch, int32_t* second)
{
    CodegenState* g = ctx->codegen;
    int rel = item - CG_I_CMP64;
    int res = R_NONE;
    int m = mark;
    if (!branch) {
        // The value's byte register first: once both pairs are loaded every byte register may
        // hold a half of them, and moving one away would leave its operand naming it.
        res = reg_alloc_byte(ctx, code, cur);
        m = CG_MARK_SHORT;
    }
    operand_reload(ctx, code, cur, l);
    // == 0 and != 0: the two halves or-ed into one register and tested, one jump.
    bool zero = (rel == 4 || rel == 5) && op_is_const(r) && const_value(r) == 0 && !op_is_const(l);
    if (zero && l->load_op) {
        CodegenOperand a = *l;
        a.load_op = 0;
        operand_release_regs(ctx, l);
        int t = reg_alloc_except_operand(ctx, code, cur, &a);
        gen32_load_half(ctx, code, cur, t, &a, 0);
        a.disp += 4;
        int h = regcache_match_operand(ctx, &a, CG_I_LD32);
        if (h != R_NONE && h != t) {
            regcache_check_hit(ctx, code, cur, h, &a, CG_I_LD32);
            emit_rr(cur, 32, 0x0B, -1, t, h);
        } else
            emit_modrm_insn(ctx, code, cur, t, &a, 0x00, 0x40, 0x80, 0, 0x0B, 0, 32);
        *l = op_reg(t);
    } else if (zero || !l->load_op || !op_is_const(r)) {
        gen32_to_pair(ctx, code, cur, l, true);
        if (zero) {
            if (!flags_show_pair(ctx, *cur, l->base))
                emit_rr(cur, 32, 0x0B, -1, l->base, l->index);  // or lo, hi
            reg_free(ctx, l->index);
            *l = op_reg(l->base);
        }
    }
    if (!zero) {
        operand_reload(ctx, code, cur, r);
        if (!op_is_const(r) && !r->load_op)
            gen32_to_pair(ctx, code, cur, r, true);
    }
    int32_t to_target[2] = {0, 0};
    int32_t skip = 0;
    if (zero) {
        regcache_clear(ctx, l->base);  // the or that set the flags wrote it
        to_target[0] = emit_jcc(code, cur, rel == 4 ? 0x4 : 0x5, m);
    } else if (rel == 4) {
        cmp_halves(ctx, code, cur, l, r, 0);
        cg_byte(cur, 0x75);  // jne over the high compare
        skip = (int32_t)(*cur - code);
        cg_byte(cur, 0);
        cmp_halves(ctx, code, cur, l, r, 1);
        to_target[0] = emit_jcc(code, cur, 0x4, m);
    } else if (rel == 5) {
        cmp_halves(ctx, code, cur, l, r, 0);
        to_target[0] = emit_jcc(code, cur, 0x5, m);
        cmp_halves(ctx, code, cur, l, r, 1);
        to_target[1] = emit_jcc(code, cur, 0x5, m);
    } else {
        cmp_halves(ctx, code, cur, l, r, 1);
        to_target[0] = emit_jcc(code, cur, kHighStrict[rel], m);
        cg_byte(cur, 0x75);  // jne: the high halves decided against
        skip = (int32_t)(*cur - code);
        cg_byte(cur, 0);
        cmp_halves(ctx, code, cur, l, r, 0);
        to_target[1] = emit_jcc(code, cur, kLowUnsigned[rel], m);
    }
    (void)kCond;
    if (skip)
        code[skip] = (uint8_t)((*cur - code) - (skip + 1));
    operand_release_regs(ctx, l);
    operand_release_regs(ctx, r);
    g->operand_count -= 2;
    if (branch) {
        if (to_target[1] && !to_target[0]) {
            to_target[0] = to_target[1];
            to_target[1] = 0;
        }
        if (second)
            *second = to_target[1];
        return to_target[0];
    }
    // The value: 0, or 1 from the jumps' target.
    emit_load_imm(ctx, code, cur, 0, 32, R_NONE, res);
    // mov keeps the flags; but the 0 must be set after the compare: place it
    // before the jumps' target and jump over the 1.
    cg_byte(cur, 0xEB);
    int32_t over = (int32_t)(*cur - code);
    cg_byte(cur, 0);
    int32_t target = (int32_t)(*cur - code);
    for (int32_t t : to_target)
        if (t)
            code[t] = (uint8_t)(target - (t + 1));
    emit_load_imm(ctx, code, cur, 1, 32, R_NONE, res);
    code[over] = (uint8_t)((*cur - code) - (over + 1));
    regcache_clear(ctx, res);
    CodegenOperand v = op_reg(res);
    operand_push(ctx, &v);
    return 0;
}

// [t] op= v for a 64-bit t (item 16 on types 6 and 7), dword by dword; the
// carry goes from the low dword into the high one.
// [t] op= v for the operations that go through a support routine: the
// value at t in edx:eax (multiply, divide, remainder: pushed), stored back.
static void update64_by_routine(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* t,
                                CodegenOperand* v, int op, bool is_unsigned)
{
    bool shift = op == 8 || op == 9;
    int routine;
    if (shift) {
        if (op_is_const(v)) {
            reg_want(ctx, code, cur, R_CX, 0);
            cg_byte(cur, 0xB1);  // mov cl, count
            cg_byte(cur, (int)(v->disp & 0xFF));
            regcache_clear(ctx, R_CX);
        } else if (v->kind == OPK_PAIR) {
            int lo = v->base;
            reg_free(ctx, v->index);
            if (lo != R_CX) {
                reg_want(ctx, code, cur, R_CX, 0);
                emit_rr(cur, 32, 0x89, -1, lo, R_CX);
                reg_free(ctx, lo);
                regcache_clear(ctx, R_CX);
            }
        } else if (v->load_op) {
            operand_load_reg(ctx, code, cur, v, R_CX, CG_I_LD32);  // takes over v's registers
        } else {
            emit_move32(ctx, code, cur, v, R_CX, 0, R_NONE);
        }
        v->kind = OPK_EXPR;
        v->base = v->index = R_NONE;
        v->load_op = 0;
        reg_want(ctx, code, cur, R_AX, 0);
        reg_want(ctx, code, cur, R_DX, 0);
        gen32_load_half(ctx, code, cur, R_AX, t, 0);
        gen32_load_half(ctx, code, cur, R_DX, t, 4);
        routine = op == 8 ? CG_SUP_ALLSHL : is_unsigned ? CG_SUP_AULLSHR : CG_SUP_ALLSHR;
    } else {
        push64(ctx, code, cur, v);
        v->kind = OPK_EXPR;
        v->base = v->index = R_NONE;
        v->load_op = 0;
        emit_push_operand(ctx, code, cur, t);
        reg_want(ctx, code, cur, R_AX, CG_WANT_PRESERVED);
        reg_want(ctx, code, cur, R_DX, CG_WANT_PRESERVED);
        reg_want(ctx, code, cur, R_CX, CG_WANT_PRESERVED);
        reg_free(ctx, R_CX);
        routine = op == 2 ? CG_SUP_ALLMUL
                  : op == 3 ? (is_unsigned ? CG_SUP_AULLDIV : CG_SUP_ALLDIV)
                            : (is_unsigned ? CG_SUP_AULLREM : CG_SUP_ALLREM);
    }
    routine_call(ctx, code, cur, routine);
    // The target's registers may have moved while eax, ecx and edx were claimed.
    CodegenOperand d = *t;
    emit_modrm_insn(ctx, code, cur, R_AX, &d, 0x00, 0x40, 0x80, 0, 0x89, 0, 32);
    d.disp += 4;
    emit_modrm_insn(ctx, code, cur, R_DX, &d, 0x00, 0x40, 0x80, 0, 0x89, 0, 32);
    if (shift)
        reg_free(ctx, R_CX);
    reg_free(ctx, R_AX);
    reg_free(ctx, R_DX);
}

void gen32_update64(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* t, CodegenOperand* v, int op,
                    int type)
{
    if (op == 2 || op == 3 || op == 4 || op == 8 || op == 9) {
        update64_by_routine(ctx, code, cur, t, v, op, type == ZK_TC_UINT64);
        regcache_forget_store(ctx, t, 8);
        return;
    }
    // Per operation code of item 16: the 81/83 digits and the op r/m, r opcodes of the two halves.
    static const int8_t lo_digit[8] = {0, 5, -1, -1, -1, 4, 6, 1}, hi_digit[8] = {2, 3, -1, -1, -1, 4, 6, 1};
    static const uint8_t lo_op[8] = {0x01, 0x29, 0, 0, 0, 0x21, 0x31, 0x09},
                         hi_op[8] = {0x11, 0x19, 0, 0, 0, 0x21, 0x31, 0x09};
    if (op < 0 || op >= 8 || lo_digit[op] < 0) {
        codegen_internal_error(ctx, "update ERROR.", op, (int32_t)(*cur - code), __LINE__);
        operand_release_regs(ctx, v);
        return;
    }
    bool carry = op == 0 || op == 1;
    CodegenOperand hi_t = *t;
    hi_t.disp += 4;
    if (op_is_const(v)) {
        int64_t c = const_value(v);
        int32_t halves[2] = {(int32_t)c, (int32_t)(c >> 32)};
        int32_t identity = op == 5 ? -1 : 0;
        for (int k = 0; k < 2; k++) {
            if (!carry && halves[k] == identity)
                continue;
            const CodegenOperand* m = k ? &hi_t : t;
            int d = k ? hi_digit[op] : lo_digit[op];
            bool small = fits8(halves[k]);
            emit_modrm_insn(ctx, code, cur, R_NONE, m, 8 * d, 0x40 + 8 * d, 0x80 + 8 * d, 0, small ? 0x83 : 0x81, 0,
                            32);
            if (small)
                cg_byte(cur, halves[k]);
            else
                cg_u32(cur, (uint32_t)halves[k]);
        }
    } else if (load_is_8_bytes(v)) {
        CodegenOperand m = *v;
        m.load_op = 0;
        int r = reg_alloc_except_operand(ctx, code, cur, t);
        gen32_load_half(ctx, code, cur, r, &m, 0);
        emit_modrm_insn(ctx, code, cur, r, t, 0x00, 0x40, 0x80, 0, lo_op[op], 0, 32);
        gen32_load_half(ctx, code, cur, r, &m, 4);
        emit_modrm_insn(ctx, code, cur, r, &hi_t, 0x00, 0x40, 0x80, 0, hi_op[op], 0, 32);
        regcache_clear(ctx, r);
        reg_free(ctx, r);
        operand_release_regs(ctx, v);
    } else {
        gen32_to_pair(ctx, code, cur, v, true);
        emit_modrm_insn(ctx, code, cur, v->base, t, 0x00, 0x40, 0x80, 0, lo_op[op], 0, 32);
        emit_modrm_insn(ctx, code, cur, v->index, &hi_t, 0x00, 0x40, 0x80, 0, hi_op[op], 0, 32);
        operand_release_regs(ctx, v);
    }
    regcache_forget_store(ctx, t, 8);
}

// Stores of 64-bit values (item 33, and item 32 of a double not in an xmm
// register) as two dwords.
const uint8_t* gen32_store64(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur, const uint8_t* ir)
{
    (void)item;
    CodegenState* g = ctx->codegen;
    int n = g->operand_count;
    // emit_store has taken both operands: taken again, a pointer target would be loaded twice.
    CodegenOperand* addr = &g->operands[n - 1];
    CodegenOperand* val = &g->operands[n - 2];
    addr->load_op = 0;
    int next = *ir;
    bool shortcut = next >= CG_I_LD8 && next <= CG_I_LD64;
    CodegenOperand a = *addr;
    regcache_forget_store(ctx, addr, 8);
    bool pair = false;
    if (op_is_const(val)) {
        int64_t v = val->wide_const ? val->disp : (int64_t)(int32_t)val->disp;
        emit_store_imm(ctx, 0xC7, 0, code, cur, &a, (int32_t)v, 32, 0);
        a.disp += 4;
        emit_store_imm(ctx, 0xC7, 0, code, cur, &a, (int32_t)(v >> 32), 32, 0);
    } else if (load_is_8_bytes(val)) {
        // Each dword through a register of its own, loaded through the cache, which then
        // learns that the register holds the stored dword; with the shortcut they are the value.
        CodegenOperand m = *val;
        m.load_op = 0;
        int lo = reg_alloc_except_operand(ctx, code, cur, addr);
        gen32_load_half(ctx, code, cur, lo, &m, 0);
        emit_modrm_insn(ctx, code, cur, lo, &a, 0x00, 0x40, 0x80, 0, 0x89, 0, 32);
        regcache_update(ctx, *cur, &a, lo, CG_I_LD32);
        operand_release_regs(ctx, val);
        int hi = reg_alloc_except_operand(ctx, code, cur, addr);  // may be m's register: its last read
        gen32_load_half(ctx, code, cur, hi, &m, 4);
        a.disp += 4;
        emit_modrm_insn(ctx, code, cur, hi, &a, 0x00, 0x40, 0x80, 0, 0x89, 0, 32);
        regcache_update(ctx, *cur, &a, hi, CG_I_LD32);
        *val = pair_of(lo, hi);
        pair = true;
    } else {
        gen32_to_pair(ctx, code, cur, val, true);
        emit_modrm_insn(ctx, code, cur, val->base, &a, 0x00, 0x40, 0x80, 0, 0x89, 0, 32);
        regcache_update(ctx, *cur, &a, val->base, CG_I_LD32);
        a.disp += 4;
        emit_modrm_insn(ctx, code, cur, val->index, &a, 0x00, 0x40, 0x80, 0, 0x89, 0, 32);
        regcache_update(ctx, *cur, &a, val->index, CG_I_LD32);
        pair = true;
    }
    CodegenOperand dest = *addr;
    CodegenOperand v = *val;
    g->operand_count = n - 2;
    if (next == CG_I_POP) {
        operand_release_regs(ctx, &dest);
        if (pair)
            operand_release_regs(ctx, &v);
        return ir + 1;
    }
    if (pair && shortcut && next == CG_I_LD64) {
        operand_release_regs(ctx, &dest);
        operand_push(ctx, &v);
        return ir + 1;
    }
    if (pair)
        operand_release_regs(ctx, &v);
    operand_push(ctx, &dest);
    return ir;
}

#endif
