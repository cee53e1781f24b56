// Conversions between integers and float or double in x86-32 code. Integers
// of up to 32 bits with a sign go through cvtsi2sd / cvtsi2ss; unsigned
// 32-bit and all 64-bit integers are loaded exactly onto the x87 stack (the
// unsigned 64-bit ones by ul2d) and rounded once by the fstp into a frame
// slot, which becomes the operand. Floating values become integers through
// the x87 unit and ftol; unsigned 64-bit results from 2^63 up are reduced by
// 2^63 first and get bit 63 back.
#if !defined(_WIN64)
#include <string.h>

#include "zkfloat.h"

// x87 opcodes with a memory operand and their ModRM digits.
enum {
    X87_OP_DWORD = 0xD9,       // fld / fstp dword
    X87_OP_QWORD = 0xDD,       // fld / fstp qword
    X87_OP_INT64 = 0xDF,       // fild qword (digit 5)
    X87_DIGIT_LOAD = 0,
    X87_DIGIT_STORE_POP = 3,
    X87_DIGIT_FILD64 = 5,
};

static CodegenOperand slot_operand(int32_t s)
{
    CodegenOperand m = op_reg(R_SP);
    m.disp = s;
    return m;
}

static void x87_mem(CompileContext* ctx, uint8_t* code, uint8_t** cur, int opcode, int digit, const CodegenOperand* m)
{
    CodegenOperand a = *m;
    a.load_op = 0;
    emit_modrm_insn(ctx, code, cur, digit, &a, 0x00, 0x40, 0x80, 0, opcode, 0, 32);
}

static uint8_t* jump8(uint8_t** cur, int opcode)
{
    cg_byte(cur, opcode);
    uint8_t* field = *cur;
    cg_byte(cur, 0);
    return field;
}

static void land8(uint8_t** cur, uint8_t* field)
{
    *field = (uint8_t)(*cur - (field + 1));
}

// movss / movsd [m], x; fld from there.
static void xmm_to_x87(CompileContext* ctx, uint8_t* code, uint8_t** cur, int x, const CodegenOperand* m, bool dbl)
{
    regcache_forget_store(ctx, m, 8);
    emit_modrm_insn(ctx, code, cur, x, m, 0x00, 0x40, 0x80, dbl ? FP_PREFIX_SD : FP_PREFIX_SS, 0x0F,
                    FP_OP_MOVS_STORE, 32);
    x87_mem(ctx, code, cur, dbl ? X87_OP_QWORD : X87_OP_DWORD, X87_DIGIT_LOAD, m);
}

// The operand's floating value pushed on the x87 stack; its registers released.
static void x87_load_float(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, bool dbl)
{
    if (o->load_op == CG_I_LDD || o->load_op == CG_I_LDF) {
        x87_mem(ctx, code, cur, o->load_op == CG_I_LDD ? X87_OP_QWORD : X87_OP_DWORD, X87_DIGIT_LOAD, o);
        operand_release_regs(ctx, o);
        return;
    }
    int x = xmm_take(ctx, code, cur, o, dbl, R_NONE, false);
    CodegenOperand m = slot_operand(temp_slot_reserve(ctx, 8));
    xmm_to_x87(ctx, code, cur, x, &m, dbl);
    reg_free_xmm(ctx, x);
}

static void claim_edx_eax(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    reg_want(ctx, code, cur, R_AX, 0);
    reg_want(ctx, code, cur, R_DX, 0);
}

// Double or float truncated to an integer of code `to`: the 64-bit truncation
// in edx:eax, of which unsigned int keeps eax and the narrower codes keep eax
// when it is in the int range.
static void float_to_int(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int from, int to)
{
    bool dbl = from == ZK_TC_DOUBLE;
    if (to == ZK_TC_UINT64) {
        int x = xmm_take(ctx, code, cur, o, dbl, R_NONE, true);
        claim_edx_eax(ctx, code, cur);
        CodegenOperand c = op_reg(R_NONE);
        c.kind = OPK_DATA;
        c.disp = dbl ? double_pool_get(ctx, FP_BITS_2P63_DOUBLE, 0)
                     : float_pool_get(ctx, (uint32_t)FP_BITS_2P63_FLOAT, 0);
        CodegenOperand m = slot_operand(temp_slot_reserve(ctx, 8));
        sse_mem(ctx, code, cur, dbl ? FP_PREFIX_PD : 0, false, FP_OP_COMIS, x, &c);
        uint8_t* small = jump8(cur, 0x72);  // jb: below 2^63 (or unordered)
        sse_mem(ctx, code, cur, dbl ? FP_PREFIX_SD : FP_PREFIX_SS, false, FP_OP_SUB, x, &c);
        xmm_to_x87(ctx, code, cur, x, &m, dbl);
        gen32_support_call(ctx, code, cur, CG_SUP_FTOL);
        cg_byte(cur, 0x81);  // xor edx, 0x80000000
        cg_byte(cur, 0xF2);
        cg_u32(cur, 0x80000000u);
        uint8_t* done = jump8(cur, 0xEB);
        land8(cur, small);
        xmm_to_x87(ctx, code, cur, x, &m, dbl);
        gen32_support_call(ctx, code, cur, CG_SUP_FTOL);
        land8(cur, done);
        reg_free_xmm(ctx, x);
    } else {
        x87_load_float(ctx, code, cur, o, dbl);
        claim_edx_eax(ctx, code, cur);
        gen32_support_call(ctx, code, cur, CG_SUP_FTOL);
    }
    regcache_clear(ctx, R_AX);
    regcache_clear(ctx, R_CX);
    regcache_clear(ctx, R_DX);
    if (to < ZK_TC_UINT) {
        // Out of the int range (NaN included) the value is 0x80000000, as cvttsd2si gives.
        static const uint8_t clamp[] = {
            0x05, 0x00, 0x00, 0x00, 0x80,  // add eax, 0x80000000
            0x83, 0xD2, 0x00,              // adc edx, 0: 0 when edx:eax was in range
            0x2D, 0x00, 0x00, 0x00, 0x80,  // sub eax, 0x80000000
            0x85, 0xD2,                    // test edx, edx
            0x74, 0x05,                    // jz over the next
            0xB8, 0x00, 0x00, 0x00, 0x80,  // mov eax, 0x80000000
        };
        for (uint8_t b : clamp)
            cg_byte(cur, b);
    }
    if (to <= ZK_TC_UINT) {
        reg_free(ctx, R_DX);
        *o = op_reg(R_AX);
        return;
    }
    CodegenOperand p = op_reg(R_AX);
    p.index = R_DX;
    p.kind = OPK_PAIR;
    *o = p;
}

// An integer of code `from` converted to double (8) or float (9).
static void int_to_float(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int from, int to)
{
    bool dbl = to == ZK_TC_DOUBLE;
    int prefix = dbl ? FP_PREFIX_SD : FP_PREFIX_SS;
    if (from < ZK_TC_INT) {
        emit_convert(ctx, code, cur, o, from, ZK_TC_INT, 0);
        from = ZK_TC_INT;
    }
    if (from == ZK_TC_INT) {
        int x;
        if (o->load_op) {
            CodegenOperand m = *o;
            operand_release_regs(ctx, o);
            x = xmm_alloc(ctx, code, cur);
            sse_mem(ctx, code, cur, prefix, false, FP_OP_CVTSI2S, x, &m);
        } else {
            int g = emit_move32(ctx, code, cur, o, R_NONE, 0, R_NONE);
            x = xmm_alloc(ctx, code, cur);
            sse_rr(cur, prefix, false, FP_OP_CVTSI2S, x, g);
            reg_free(ctx, g);
        }
        CodegenOperand n = op_reg(x);
        n.kind = dbl ? OPK_DOUBLE : OPK_FLOAT;
        *o = n;
        return;
    }
    // The integer exactly on the x87 stack.
    int32_t s;
    if (from == ZK_TC_UINT) {
        int r = emit_move32(ctx, code, cur, o, R_NONE, 0, R_NONE);
        s = temp_slot_store(ctx, code, cur, r, R_NONE);
        CodegenOperand m = slot_operand(s);
        x87_mem(ctx, code, cur, X87_OP_INT64, X87_DIGIT_FILD64, &m);
    } else if (from == ZK_TC_INT64) {
        if (o->load_op == CG_I_LD64) {
            CodegenOperand m = *o;
            operand_release_regs(ctx, o);
            x87_mem(ctx, code, cur, X87_OP_INT64, X87_DIGIT_FILD64, &m);
            s = temp_slot_reserve(ctx, 8);
        } else {
            gen32_to_pair(ctx, code, cur, o, true);
            operand_to_temp_slot(ctx, code, cur, o, CG_I_LD64);
            s = (int32_t)o->disp;
            x87_mem(ctx, code, cur, X87_OP_INT64, X87_DIGIT_FILD64, o);
        }
    } else {
        // ul2d takes the value pushed high half first and removes it.
        if (o->load_op == CG_I_LD64) {
            CodegenOperand m = *o;
            operand_release_regs(ctx, o);
            emit_push_operand(ctx, code, cur, &m);
        } else {
            gen32_to_pair(ctx, code, cur, o, false);
            cg_byte(cur, 0x50 + o->index);
            cg_byte(cur, 0x50 + o->base);
            operand_release_regs(ctx, o);
        }
        gen32_support_call(ctx, code, cur, CG_SUP_UL2D);
        regcache_clear(ctx, R_AX);
        regcache_clear(ctx, R_CX);
        regcache_clear(ctx, R_DX);
        s = temp_slot_reserve(ctx, 8);
    }
    // The one rounding: fstp to the target's width.
    CodegenOperand m = slot_operand(s);
    regcache_forget_store(ctx, &m, 8);
    x87_mem(ctx, code, cur, dbl ? X87_OP_QWORD : X87_OP_DWORD, X87_DIGIT_STORE_POP, &m);
    m.load_op = dbl ? CG_I_LDD : CG_I_LDF;
    *o = m;
}

void gen32_convert_float(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int from, int to)
{
    if (from == ZK_TC_DOUBLE || from == ZK_TC_FLOAT)
        float_to_int(ctx, code, cur, o, from, to);
    else
        int_to_float(ctx, code, cur, o, from, to);
}

#endif
