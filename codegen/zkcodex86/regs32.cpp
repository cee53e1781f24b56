// The x86-32 register model: eax, ecx and edx are the scratch registers,
// ebx, esi and edi the preserved ones; esp and ebp are never allocated.
// Only eax to ebx have byte registers: the byte-register picks live here.
#if !defined(_WIN64)
#include <string.h>

#include "zkcodegen.h"

const uint8_t scratch_regs[CG_SCRATCH_COUNT] = {R_AX, R_CX, R_DX};
const uint8_t preserved_regs[CG_PRESERVED_COUNT] = {R_BX, R_SI, R_DI};
const uint8_t want_order[CG_WANT_COUNT] = {R_AX, R_CX, R_DX, R_BX, R_SI, R_DI};

static bool uses(const CodegenOperand* m, int r)
{
    return (m->kind <= OPK_CODE || m->kind == OPK_PAIR) && (m->base == r || (m->scale != 0 && m->index == r));
}

// The first free of eax, ecx, edx, else ebx (the prologue then saves it:
// a change of the saved set makes the function generate again); 128 when
// none is free. The register is only borrowed, not allocated.
static int reg_pick_scratch(CompileContext* ctx)
{
    CodegenState* g = ctx->codegen;
    for (int r = R_AX; r <= R_DX; r++)
        if (!g->reg_in_use[r])
            return r;
    if (!g->reg_in_use[R_BX] && !g->reg_vars[R_BX].slot_kind && !cg_frame_align) {
        g->used_regs_mask |= 1ull << R_BX;
        return R_BX;
    }
    return R_NONE;
}

int reg_alloc_byte(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    for (int r = R_AX; r <= R_BX; r++)
        if (!g->reg_in_use[r] && !g->reg_vars[r].slot_kind) {
            g->reg_in_use[r] = 1;
            if (r == R_BX)
                g->used_regs_mask |= 1ull << R_BX;
            regcache_clear(ctx, r);
            return r;
        }
    // eax's holder moves to a preserved register.
    return reg_want(ctx, code, cur, R_AX, CG_WANT_PRESERVED);
}

int reg_byte_form(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r)
{
    if (r < 4)
        return r;
    int b = reg_alloc_byte(ctx, code, cur);
    emit_rr(cur, 32, 0x89, -1, r, b);
    regcache_clear(ctx, b);
    reg_free(ctx, r);
    return b;
}

void emit_store_byte(CompileContext* ctx, uint8_t* code, const CodegenOperand* m, int r, uint8_t** cur)
{
    if (r < 4) {
        emit_modrm_insn(ctx, code, cur, r, m, 0x00, 0x40, 0x80, 0, 0x88, 0, 8);
        return;
    }
    int b = reg_pick_scratch(ctx);
    if (b != R_NONE && uses(m, b))
        b = R_NONE;
    int pushed = R_NONE;
    if (b == R_NONE) {
        // Every byte register is busy: one that the destination does not use is saved around the store.
        for (int c = R_CX; c <= R_BX && pushed == R_NONE; c++)
            if (!uses(m, c) && !(c == R_BX && cg_frame_align))
                pushed = c;
        if (pushed == R_NONE)
            pushed = R_AX;
        cg_byte(cur, 0x50 + pushed);
        gen32_esp_push(4);
        b = pushed;
    }
    emit_rr(cur, 32, 0x89, -1, r, b);
    regcache_clear(ctx, b);
    emit_modrm_insn(ctx, code, cur, b, m, 0x00, 0x40, 0x80, 0, 0x88, 0, 8);
    if (pushed != R_NONE) {
        cg_byte(cur, 0x58 + pushed);
        gen32_esp_push(-4);
    }
}

#endif
