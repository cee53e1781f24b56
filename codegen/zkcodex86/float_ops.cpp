// Floating-point values in xmm registers: the SSE encoders, loads of any
// operand form into an xmm register, the scalar add, subtract, multiply and
// divide of float and double, and negation by the pooled sign masks.
#include <stdlib.h>
#include <string.h>

#include "zkfloat.h"

// Builds scalar float and double code from the operand stack: an operand of whatever form is
// brought into an xmm register by xmm_take, combined with another or with a pooled mask, and the
// result is pushed in place of what it consumed. Loading one operand can spill registers of
// another, so a second operand passes through fp_retake before it is used. Functions here number
// xmm registers from 0, while the shared register tables hold them from CG_XMM_BASE up.
void sse_rr(uint8_t** cur, int prefix, bool w64, int op, int reg, int rm)
{
    if (prefix)
        cg_byte(cur, prefix);
    // REX must stand directly before 0F, so the prefix is written first. With prefix F2, op 58,
    // reg 9 and rm 1 the bytes are F2 44 0F 58 C9.
    int rex = (w64 ? 0x48 : 0) | (reg >= 8 ? 0x44 : 0) | (rm >= 8 ? 0x41 : 0);
    if (rex)
        cg_byte(cur, rex);
    cg_byte(cur, 0x0F);
    cg_byte(cur, op);
    cg_byte(cur, 0xC0 + 8 * (reg & 7) + (rm & 7));
}

void xmm_copy(uint8_t** cur, int dst, int src)
{
    if (dst != src)
        sse_rr(cur, 0, false, FP_OP_MOVAPS, dst, src);
}

// Works on a copy, so the caller's operand keeps its pending load and its registers; releasing
// them is left to the caller.
void sse_mem(CompileContext* ctx, uint8_t* code, uint8_t** cur, int prefix, bool w64, int op, int reg,
             const CodegenOperand* m)
{
    CodegenOperand a;
    operand_copy(&a, m);
    a.load_op = 0;
    emit_modrm_insn(ctx, code, cur, reg, &a, 0x00, 0x40, 0x80, prefix, 0x0F, op, w64 ? 64 : 32);
}

// o must be an element of g->operands, because its stack index comes from the pointer difference.
// Callers go on with the returned pointer, not with o.
CodegenOperand* fp_retake(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o)
{
    CodegenState* g = ctx->codegen;
    if (!o->base_spilled && !o->index_spilled)
        return o;
    return operand_take(ctx, code, cur, (int)(o - g->operands), 1);
}

// True when the register belongs to a variable, so that computing into it would change that
// variable.
bool xmm_protected(CompileContext* ctx, int x)
{
    return x >= 0 && x < 16 && ctx->codegen->reg_vars[CG_XMM_BASE + x].slot_kind != 0;
}

// With constants_count false a constant yields FP_PREC_UNKNOWN, which lets a caller ask the other
// operand first.
int fp_operand_precision(const CodegenOperand* o, bool constants_count)
{
    if (o->kind == OPK_DOUBLE)
        return FP_PREC_DOUBLE;
    if (o->kind == OPK_FLOAT)
        return FP_PREC_FLOAT;
    if (o->load_op == CG_I_LDD)
        return FP_PREC_DOUBLE;
    if (o->load_op == CG_I_LDF)
        return FP_PREC_FLOAT;
    if (constants_count && op_is_const(o))
        return o->wide_const ? FP_PREC_DOUBLE : FP_PREC_FLOAT;
    return FP_PREC_UNKNOWN;
}

void xmm_load_bits(CompileContext* ctx, uint8_t* code, uint8_t** cur, int x, uint64_t bits, bool dbl)
{
    // The upper half must go before the zero test. Negative zero keeps its sign bit, 0x80000000,
    // and so does not take the xor path.
    if (!dbl)
        bits &= 0xFFFFFFFFull;
    if (bits == 0) {
        sse_rr(cur, 0, false, FP_OP_XORP, x, x);
        return;
    }
    if (CG_32 && dbl) {
        // No 64-bit general register: the bits come from the double pool.
        CodegenOperand c = op_reg(R_NONE);
        c.kind = OPK_DATA;
        c.disp = double_pool_get(ctx, bits, 0);
        sse_mem(ctx, code, cur, FP_PREFIX_SD, false, FP_OP_MOVS_LOAD, x, &c);
        return;
    }
    int g = reg_alloc(ctx, code, cur);
    if (g < 0)
        g = R_AX;
    emit_load_imm(ctx, code, cur, (int64_t)bits, dbl ? 64 : 32, R_NONE, g);
    sse_rr(cur, FP_PREFIX_PD, dbl, FP_OP_MOVD_TO_XMM, x, g);
    reg_free(ctx, g);
    regcache_clear(ctx, g);
}

static bool in_xmm(const CodegenOperand* o)
{
    return o->kind == OPK_DOUBLE || o->kind == OPK_FLOAT;
}

// The returned register passes to the caller, who frees it or pushes it as a result. A wanted
// register is not marked in use here. writable asks for a register that may be overwritten;
// without it the result can be a variable's own register, to be read only.
int xmm_take(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, bool dbl, int wanted,
             bool writable)
{
    int prefix = dbl ? FP_PREFIX_SD : FP_PREFIX_SS;
    if (in_xmm(o)) {
        int e = o->base;
        int x = e;
        // A variable's value in xmm6 is returned as 6 for reading, but copied to a new register
        // when writable is set.
        if (wanted != R_NONE && wanted != e)
            x = wanted;
        else if (writable && xmm_protected(ctx, e))
            x = xmm_alloc(ctx, code, cur);
        if (x != e) {
            xmm_copy(cur, x, e);
            reg_free_xmm(ctx, e);
        }
        o->base = R_NONE;
        o->kind = OPK_EXPR;
        return x;
    }
    int x = wanted != R_NONE ? wanted : xmm_alloc(ctx, code, cur);
    if (o->load_op) {
        sse_mem(ctx, code, cur, prefix, false, FP_OP_MOVS_LOAD, x, o);
        operand_release_regs(ctx, o);
        o->load_op = 0;
    } else if (op_is_const(o)) {
        xmm_load_bits(ctx, code, cur, x, (uint64_t)o->disp, dbl);
    } else if (CG_32 && dbl) {
        // A double's bits in a register pair (or a dword widened to one) go through a temporary slot.
        if (o->kind != OPK_PAIR)
            gen32_to_pair(ctx, code, cur, o, false);
        operand_to_temp_slot(ctx, code, cur, o, CG_I_LDD);
        sse_mem(ctx, code, cur, prefix, false, FP_OP_MOVS_LOAD, x, o);
        o->load_op = 0;
    } else {
        // The bits are moved, not converted: 0x3F800000 in a general register becomes the float
        // 1.0. For a double the W bit widens movd to movq.
        int g = dbl ? emit_move64(ctx, code, cur, o, R_NONE, 0, R_NONE)
                    : emit_move32(ctx, code, cur, o, R_NONE, 0, R_NONE);
        sse_rr(cur, FP_PREFIX_PD, dbl, FP_OP_MOVD_TO_XMM, x, g);
        reg_free(ctx, g);
    }
    return x;
}

int emit_load_xmm(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted)
{
    // An operand of unknown precision is loaded as a double.
    bool dbl = fp_operand_precision(o, true) != FP_PREC_FLOAT;
    return xmm_take(ctx, code, cur, o, dbl, wanted, false);
}

static void push_xmm(CompileContext* ctx, int x, bool dbl)
{
    CodegenOperand res = op_reg(x);
    res.kind = dbl ? OPK_DOUBLE : OPK_FLOAT;
    operand_push(ctx, &res);
}

void gen_op_float(CompileContext* ctx, uint8_t* code, uint8_t** cur, int item, int target)
{
    static const uint8_t ops[4] = {FP_OP_ADD, FP_OP_SUB, FP_OP_MUL, FP_OP_DIV};
    CodegenState* g = ctx->codegen;
    int n = g->operand_count;
    if (n < 2) {
        codegen_internal_error(ctx, "regCnt ERROR.", n, (int32_t)(*cur - code), __LINE__);
        return;
    }
    // Relies on the item numbering: the double group comes before the float group, and each runs
    // add, subtract, multiply, divide, because k indexes ops.
    bool dbl = item <= ZK_IR_DIV_DOUBLE;
    int k = item - (dbl ? ZK_IR_ADD_DOUBLE : ZK_IR_ADD_FLOAT);
    int prefix = dbl ? FP_PREFIX_SD : FP_PREFIX_SS;
    CodegenOperand* r = operand_take(ctx, code, cur, n - 1, 1);
    CodegenOperand* l = operand_take(ctx, code, cur, n - 2, 1);
    operand_reload(ctx, code, cur, l);
    int mem_load = dbl ? CG_I_LDD : CG_I_LDF;
    // A commutative operation computes into the right operand's register
    // when only that one is already in a register of its own.
    if ((k == 0 || k == 2) && !in_xmm(l) && in_xmm(r) && !xmm_protected(ctx, r->base)) {
        // For a * b with a in memory and b in xmm3, the swap lets xmm3 be multiplied by memory
        // directly, with no second register. Subtract and divide depend on the order and are left
        // alone.
        CodegenOperand* t = l;
        l = r;
        r = t;
    }
    // The result goes straight into the variable's register unless the
    // right operand still reads that register.
    if (target != R_NONE && in_xmm(r) && r->base == target)
        target = R_NONE;
    int d = xmm_take(ctx, code, cur, l, dbl, target, true);
    r = fp_retake(ctx, code, cur, r);  // a register spilled while l was loaded
    // The scalar memory form reads just 8 or 4 bytes, so the operand needs no 16-byte alignment.
    if (r->load_op == mem_load) {
        sse_mem(ctx, code, cur, prefix, false, ops[k], d, r);
        operand_release_regs(ctx, r);
    } else {
        int s = xmm_take(ctx, code, cur, r, dbl, R_NONE, false);
        sse_rr(cur, prefix, false, ops[k], d, s);
        // When both operands share one register it now holds the result and must stay allocated.
        if (s != d)
            reg_free_xmm(ctx, s);
    }
    g->operand_count = n - 2;
    push_xmm(ctx, d, dbl);
}

void emit_float_negate(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    int n = g->operand_count;
    if (n < 1)
        return;
    bool dbl = item == ZK_IR_NEG_DOUBLE;
    CodegenOperand* o = operand_take(ctx, code, cur, n - 1, 1);
    int x = xmm_take(ctx, code, cur, o, dbl, R_NONE, true);
    CodegenOperand mask = op_reg(R_NONE);
    mask.kind = OPK_DATA;
    // The xor reads 16 bytes and faults on an unaligned address, hence the alignment asked of the
    // pool.
    mask.disp = dbl ? double_pool_get(ctx, FP_BITS_SIGN_DOUBLE, FP_SIGN_MASK_ALIGN)
                    : float_pool_get(ctx, (uint32_t)FP_BITS_SIGN_FLOAT, FP_SIGN_MASK_ALIGN);
    // Flipping the sign bit turns 0.0 into -0.0, which subtracting from zero would not.
    sse_mem(ctx, code, cur, 0, false, FP_OP_XORP, x, &mask);
    g->operand_count = n - 1;
    push_xmm(ctx, x, dbl);
}

// The type alone is enough, so a constant passed as a float or double counts too.
bool fp_is_float_arg(const CodegenOperand* o, int type)
{
    return in_xmm(o) || o->load_op == CG_I_LDF || o->load_op == CG_I_LDD || type == ZK_TC_DOUBLE ||
           type == ZK_TC_FLOAT;
}

// Puts argument p in xmm p and, bit for bit, in the general register of the same position, as the
// Windows x64 convention asks for variadic calls, where the callee may read either.
void emit_float_arg_both(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int p, int type)
{
    CodegenState* g = ctx->codegen;
    // The operand's own precision outranks type, which decides only for forms such as constants
    // that carry none.
    bool dbl = o->kind == OPK_DOUBLE || o->load_op == CG_I_LDD ||
               (type == ZK_TC_DOUBLE && o->kind != OPK_FLOAT && o->load_op != CG_I_LDF);
    // A value already in xmm p stays there; making room would needlessly disturb it.
    if (!(in_xmm(o) && o->base == p))
        xmm_want(ctx, cur, p, code);
    xmm_take(ctx, code, cur, o, dbl, p, false);
    g->reg_in_use[CG_XMM_BASE + p] = 1;
    g->arg_placed_mask |= 1ull << (CG_XMM_BASE + p);
    int r = arg_regs[p];
    reg_want(ctx, code, cur, r, 0);
    g->arg_placed_mask |= 1ull << r;
    // This opcode takes the xmm source in the reg field and the general destination in rm, so p
    // comes before r.
    sse_rr(cur, FP_PREFIX_PD, dbl, FP_OP_MOVD_FROM_XMM, p, r);
    regcache_clear(ctx, r);
}

