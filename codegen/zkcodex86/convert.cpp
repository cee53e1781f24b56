// Conversions with a floating side, applied when an operand is used: every
// integer width to float and double (unsigned 64-bit by halving, rounded
// once), float and double to every integer width (unsigned 64-bit through
// 2^63), float to double and back; and the zero extension of a 32-bit value.
#include <stdlib.h>
#include <string.h>

#include "zkfloat.h"

// A register that holds a 32-bit integer variable: every write of it is a
// 32-bit instruction (load, move, lea, arithmetic), which clears bits 32-63.
static bool var_reg32(CompileContext* ctx, int r)
{
    if (CG_32 || !reg_is_preserved_in_use(ctx, r))
        return false;
    int type = ctx->codegen->reg_vars[r].type_code;
    return type == ZK_TC_INT || type == ZK_TC_INT + 1;
}

// In the checking mode: bits 32-63 of r must be 0, else ud2 (the flags are
// lost; r is rotated back).
static void check_upper_clear(CompileContext* ctx, uint8_t** cur, int r)
{
    if (!ctx->codegen->cache_check)
        return;
    emit_rr(cur, 64, 0xC1, -1, 1, r);  // ror r, 32
    cg_byte(cur, 32);
    emit_rr(cur, 32, 0x85, -1, r, r);  // test r32, r32
    emit_rr(cur, 64, 0xC1, -1, 0, r);  // rol r, 32 (ZF kept)
    cg_byte(cur, 32);
    cg_byte(cur, 0x74);  // je over the ud2
    cg_byte(cur, 0x02);
    cg_byte(cur, 0x0F);
    cg_byte(cur, 0x0B);
}

int emit_zero_extend32(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o)
{
    bool plain = !o->load_op && o->kind == OPK_EXPR && o->base != R_NONE && o->base != R_SP && o->scale == 0 &&
                 o->disp == 0;
    int source = o->base;
    if (plain && var_reg32(ctx, source)) {
        // The variable's register is its own zero extension.
        check_upper_clear(ctx, cur, source);
        *o = op_reg(R_NONE);
        return source;
    }
    int r = emit_move32(ctx, code, cur, o, R_NONE, 1, R_NONE);
    // A register left as it was may carry bits 32-63 of a wider value (a
    // narrowing emits nothing, a callee leaves them, a cached store noted
    // only the stored half): a 32-bit move clears them.
    if ((plain && r == source) || regcache_low_only(ctx, r))
        emit_rr(cur, 32, 0x89, -1, r, r);
    regcache_clear(ctx, r);
    return r;
}

static void to_xmm_operand(CodegenOperand* o, int x, bool dbl)
{
    CodegenOperand n = op_reg(x);
    n.kind = dbl ? OPK_DOUBLE : OPK_FLOAT;
    *o = n;
}

static void to_reg_operand(CompileContext* ctx, CodegenOperand* o, int r)
{
    regcache_clear(ctx, r);
    operand_set_reg(o, r);
}

static bool in_xmm(const CodegenOperand* o)
{
    return o->kind == OPK_DOUBLE || o->kind == OPK_FLOAT;
}

// Patches the rel8 field at `field` to reach the cursor.
static void land8(uint8_t** cur, uint8_t* field)
{
    *field = (uint8_t)(*cur - (field + 1));
}

static uint8_t* jump8(uint8_t** cur, int opcode)
{
    cg_byte(cur, opcode);
    uint8_t* field = *cur;
    cg_byte(cur, 0);
    return field;
}

// Float to double (9 -> 8) and double to float (8 -> 9).
static void float_width(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int from)
{
    bool to_double = from == ZK_TC_FLOAT;
    int prefix = to_double ? FP_PREFIX_SS : FP_PREFIX_SD;
    int x;
    if (o->load_op) {
        x = xmm_alloc(ctx, code, cur);
        sse_mem(ctx, code, cur, prefix, false, FP_OP_CVTS2S, x, o);
        operand_release_regs(ctx, o);
    } else {
        x = xmm_take(ctx, code, cur, o, !to_double, R_NONE, true);
        sse_rr(cur, prefix, false, FP_OP_CVTS2S, x, x);
    }
    to_xmm_operand(o, x, to_double);
}

// Truncation of a double or float to an unsigned 64-bit value: values from
// 2^63 on are reduced by 2^63 first and get bit 63 back.
static int to_unsigned64(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, bool dbl)
{
    int prefix = dbl ? FP_PREFIX_SD : FP_PREFIX_SS;
    int x = xmm_take(ctx, code, cur, o, dbl, R_NONE, true);
    int y = xmm_alloc(ctx, code, cur);
    xmm_load_bits(ctx, code, cur, y, dbl ? FP_BITS_2P63_DOUBLE : FP_BITS_2P63_FLOAT, dbl);
    int r = reg_alloc(ctx, code, cur);
    if (r < 0)
        r = R_AX;
    sse_rr(cur, dbl ? FP_PREFIX_PD : 0, false, FP_OP_COMIS, x, y);
    uint8_t* big = jump8(cur, 0x73);  // jae: 2^63 or more
    sse_rr(cur, prefix, true, FP_OP_CVTTS2SI, r, x);
    uint8_t* done = jump8(cur, 0xEB);
    land8(cur, big);
    sse_rr(cur, prefix, false, FP_OP_SUB, x, y);
    sse_rr(cur, prefix, true, FP_OP_CVTTS2SI, r, x);
    emit_rr(cur, 64, 0x0F, 0xBA, 7, r);  // btc r, 63
    cg_byte(cur, 63);
    land8(cur, done);
    reg_free_xmm(ctx, y);
    reg_free_xmm(ctx, x);
    return r;
}

// Double or float (from 8 or 9) truncated to an integer of code `to`.
static void float_to_int(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int from, int to)
{
    bool dbl = from == ZK_TC_DOUBLE;
    int prefix = dbl ? FP_PREFIX_SD : FP_PREFIX_SS;
    // A 64-bit result for unsigned int keeps the values from 2^31 to 2^32 - 1;
    // the narrower codes truncate to 32 bits, as other compilers do.
    bool w64 = to >= 5;
    int r;
    if (to == 7) {
        r = to_unsigned64(ctx, code, cur, o, dbl);
    } else if (o->load_op) {
        CodegenOperand m;
        operand_copy(&m, o);
        operand_release_regs(ctx, o);
        r = reg_alloc(ctx, code, cur);
        if (r < 0)
            r = R_AX;
        sse_mem(ctx, code, cur, prefix, w64, FP_OP_CVTTS2SI, r, &m);
    } else {
        int x = xmm_take(ctx, code, cur, o, dbl, R_NONE, false);
        r = reg_alloc(ctx, code, cur);
        if (r < 0)
            r = R_AX;
        sse_rr(cur, prefix, w64, FP_OP_CVTTS2SI, r, x);
        reg_free_xmm(ctx, x);
    }
    to_reg_operand(ctx, o, r);
}

// Unsigned 64-bit g to floating x: below 2^63 as a signed value; from 2^63
// on halved with the lost bit kept (so the one rounding stays exact) and doubled.
static void unsigned64_to_float(CompileContext* ctx, uint8_t* code, uint8_t** cur, int x, int g, bool dbl)
{
    int prefix = dbl ? FP_PREFIX_SD : FP_PREFIX_SS;
    int t = reg_alloc(ctx, code, cur);
    if (t < 0)
        t = R_AX;
    emit_rr(cur, 64, 0x85, -1, g, g);
    uint8_t* big = jump8(cur, 0x78);  // js
    sse_rr(cur, prefix, true, FP_OP_CVTSI2S, x, g);
    uint8_t* done = jump8(cur, 0xEB);
    land8(cur, big);
    emit_rr(cur, 64, 0x89, -1, g, t);  // mov t, g
    emit_rr(cur, 64, 0xD1, -1, 5, t);  // shr t, 1
    emit_rr(cur, 32, 0x83, -1, 4, g);  // and g, 1
    cg_byte(cur, 1);
    emit_rr(cur, 64, 0x0B, -1, t, g);  // or t, g
    sse_rr(cur, prefix, true, FP_OP_CVTSI2S, x, t);
    sse_rr(cur, prefix, false, FP_OP_ADD, x, x);
    land8(cur, done);
    reg_free(ctx, t);
    regcache_clear(ctx, t);
    regcache_clear(ctx, g);
}

// A fresh xmm register for a conversion from an integer, cleared first:
// cvtsi2ss/sd writes only the low part and would wait for the register's
// last value otherwise.
static int conversion_target(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    int x = xmm_alloc(ctx, code, cur);
    sse_rr(cur, 0, false, FP_OP_XORP, x, x);
    return x;
}

// An integer of code `from` converted to double (8) or float (9).
static void int_to_float(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int from, int to)
{
    bool dbl = to == ZK_TC_DOUBLE;
    int prefix = dbl ? FP_PREFIX_SD : FP_PREFIX_SS;
    if (from <= 3) {
        emit_convert(ctx, code, cur, o, from, ZK_TC_INT, 0);
        from = ZK_TC_INT;
    }
    int x;
    if ((from == ZK_TC_INT || from == 6) && o->load_op) {
        CodegenOperand m;
        operand_copy(&m, o);
        operand_release_regs(ctx, o);
        x = conversion_target(ctx, code, cur);
        sse_mem(ctx, code, cur, prefix, from == 6, FP_OP_CVTSI2S, x, &m);
    } else if (from == ZK_TC_INT) {
        int g = emit_move32(ctx, code, cur, o, R_NONE, 0, R_NONE);
        x = conversion_target(ctx, code, cur);
        sse_rr(cur, prefix, false, FP_OP_CVTSI2S, x, g);
        reg_free(ctx, g);
    } else if (from == 5 || from == 6) {
        int g = from == 5 ? emit_zero_extend32(ctx, code, cur, o)
                          : emit_move64(ctx, code, cur, o, R_NONE, 0, R_NONE);
        x = conversion_target(ctx, code, cur);
        sse_rr(cur, prefix, true, FP_OP_CVTSI2S, x, g);
        reg_free(ctx, g);
    } else {
        int g = emit_move64(ctx, code, cur, o, R_NONE, 1, R_NONE);
        x = conversion_target(ctx, code, cur);
        unsigned64_to_float(ctx, code, cur, x, g, dbl);
        reg_free(ctx, g);
    }
    to_xmm_operand(o, x, dbl);
}

void emit_convert_float(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int from, int to)
{
    bool ffrom = from == ZK_TC_DOUBLE || from == ZK_TC_FLOAT;
    bool fto = to == ZK_TC_DOUBLE || to == ZK_TC_FLOAT;
    if (ffrom && fto) {
        if (from != to)
            float_width(ctx, code, cur, o, from);
        return;
    }
#if !defined(_WIN64)
    gen32_convert_float(ctx, code, cur, o, from, to);
    return;
#endif
    if (ffrom)
        float_to_int(ctx, code, cur, o, from, to);
    else
        int_to_float(ctx, code, cur, o, from, to);
}

