// Moves of the x86-32 build that the shared movers have no form for: a
// 64-bit integer into the pair edx:eax.
#if !defined(_WIN64)
#include <string.h>

#include "zkcodegen.h"

void operand_to_edx_eax(CompileContext* ctx, uint8_t* code, uint8_t** cur, int k)
{
    CodegenState* g = ctx->codegen;
    CodegenOperand* o = operand_take(ctx, code, cur, k, 1);
    if (o->kind == OPK_PAIR) {
        int lo = o->base, hi = o->index;
        if (lo == R_AX && hi == R_DX)
            return;
        if (lo == R_DX && hi == R_AX) {
            cg_byte(cur, 0x92);  // xchg eax, edx
            regcache_clear(ctx, R_AX);
            regcache_clear(ctx, R_DX);
            o->base = R_AX;
            o->index = R_DX;
            return;
        }
        // The low half first into eax, unless eax holds the high half.
        if (lo != R_AX) {
            if (hi == R_AX) {
                reg_want(ctx, code, cur, R_DX, 0);
                emit_rr(cur, 32, 0x89, -1, R_AX, R_DX);
                reg_free(ctx, R_AX);
                hi = R_DX;
                o->index = R_DX;
                regcache_clear(ctx, R_DX);
            }
            reg_want(ctx, code, cur, R_AX, 0);
            lo = o->base;
            hi = o->index;
            emit_rr(cur, 32, 0x89, -1, lo, R_AX);
            reg_free(ctx, lo);
            o->base = R_AX;
            regcache_clear(ctx, R_AX);
        }
        if (o->index != R_DX) {
            reg_want(ctx, code, cur, R_DX, 0);
            hi = o->index;
            emit_rr(cur, 32, 0x89, -1, hi, R_DX);
            reg_free(ctx, hi);
            o->index = R_DX;
            regcache_clear(ctx, R_DX);
        }
        return;
    }
    CodegenOperand m = *o;
    if (o->load_op) {
        m.load_op = 0;
        operand_release_regs(ctx, o);
        // The address may use eax: load edx first when it does not use edx.
        reg_want(ctx, code, cur, R_AX, 0);
        reg_want(ctx, code, cur, R_DX, 0);
        bool uses_dx = m.base == R_DX || (m.scale && m.index == R_DX);
        if (uses_dx && (m.base == R_AX || (m.scale && m.index == R_AX))) {
            // The address needs both: it goes to eax first.
            emit_modrm_insn(ctx, code, cur, R_AX, &m, 0x00, 0x40, 0x80, 0, 0x8D, 0, 32);
            regcache_clear(ctx, R_AX);
            m = op_reg(R_AX);
        }
        if (m.base == R_AX || (m.scale && m.index == R_AX)) {
            gen32_load_half(ctx, code, cur, R_DX, &m, 4);
            gen32_load_half(ctx, code, cur, R_AX, &m, 0);
        } else {
            gen32_load_half(ctx, code, cur, R_AX, &m, 0);
            gen32_load_half(ctx, code, cur, R_DX, &m, 4);
        }
    } else if (op_is_const(o)) {
        reg_want(ctx, code, cur, R_AX, 0);
        reg_want(ctx, code, cur, R_DX, 0);
        emit_load_imm(ctx, code, cur, (int32_t)o->disp, 32, R_NONE, R_AX);
        emit_load_imm(ctx, code, cur, (int32_t)(o->disp >> 32), 32, R_NONE, R_DX);
    } else {
        // A 32-bit value (address or integer): zero high half.
        int r = emit_move32(ctx, code, cur, o, R_AX, 0, R_NONE);
        (void)r;
        reg_want(ctx, code, cur, R_DX, 0);
        emit_load_imm(ctx, code, cur, 0, 32, R_NONE, R_DX);
    }
    CodegenOperand p = op_reg(R_AX);
    p.index = R_DX;
    p.kind = OPK_PAIR;
    g->operands[k] = p;
}

#endif
