// Call arguments of x86-32 code: pushed right to left (the items of a call
// come last argument first), 64-bit values high half first, structures by
// value in their memory order; the call barrier and the end of a call.
#if !defined(_WIN64)
#include <stdlib.h>
#include <string.h>

#include "zkcodegen.h"

static bool fits8(int64_t v)
{
    return v >= -128 && v <= 127;
}

static void push_imm(uint8_t** cur, int32_t v)
{
    if (fits8(v)) {
        cg_byte(cur, 0x6A);
        cg_byte(cur, v);
    } else {
        cg_byte(cur, 0x68);
        cg_u32(cur, (uint32_t)v);
    }
}

// push dword [m + k]: a scratch register that the cache shows holding it is
// pushed instead.
static void push_dword(CompileContext* ctx, uint8_t* code, uint8_t** cur, const CodegenOperand* m, int32_t k)
{
    CodegenOperand a = *m;
    a.load_op = 0;
    a.disp += k;
    int h = regcache_match_operand(ctx, &a, CG_I_LD32);
    if (h != R_NONE) {
        regcache_check_hit(ctx, code, cur, h, &a, CG_I_LD32);
        cg_byte(cur, 0x50 + h);
        return;
    }
    emit_modrm_insn(ctx, code, cur, 6, &a, 0x00, 0x40, 0x80, 0, 0xFF, 0, 32);
}

void emit_push_operand(CompileContext* ctx, uint8_t* code, uint8_t** cur, const CodegenOperand* o)
{
    push_dword(ctx, code, cur, o, 4);
    push_dword(ctx, code, cur, o, 0);
}

// A structure of n bytes: up to 24 bytes as dword pushes from the top down,
// else sub esp and a string copy with esi and edi saved on the stack.
static void push_struct(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o)
{
    int32_t m = (int32_t)((o->block_size + 3) & ~3);
    CodegenOperand a = *o;
    a.load_op = 0;
    if (m == 0) {
        // An empty structure still has its dword parameter slot.
        operand_release_regs(ctx, o);
        push_imm(cur, 0);
        return;
    }
    if (m <= 24) {
        operand_release_regs(ctx, o);
        for (int32_t k = m - 4; k >= 0; k -= 4)
            push_dword(ctx, code, cur, &a, k);
        return;
    }
    if (fits8(m)) {
        cg_byte(cur, 0x83);
        cg_byte(cur, 0xEC);
        cg_byte(cur, m);
    } else {
        cg_byte(cur, 0x81);
        cg_byte(cur, 0xEC);
        cg_u32(cur, (uint32_t)m);
    }
    cg_byte(cur, 0x57);  // push edi
    cg_byte(cur, 0x56);  // push esi
    // esi := the structure's address (lea handles every form, data included).
    if (a.kind == OPK_EXPR && a.base != R_NONE && a.base != R_SP && a.scale == 0 && a.disp == 0)
        emit_rr(cur, 32, 0x89, -1, a.base, R_SI);
    else if (a.kind == OPK_DATA && a.base == R_NONE && a.scale == 0)
        emit_op_imm32(ctx, code, cur, 0xBE, OPK_DATA, (int32_t)a.disp, 32);
    else
        emit_modrm_insn(ctx, code, cur, R_SI, &a, 0x00, 0x40, 0x80, 0, 0x8D, 0, 32);
    // lea edi, [esp + 8]
    static const uint8_t lea_edi[] = {0x8D, 0x7C, 0x24, 0x08};
    for (uint8_t b : lea_edi)
        cg_byte(cur, b);
    operand_release_regs(ctx, o);
    int c = reg_want(ctx, code, cur, R_CX, 0);
    emit_rep_fill_copy(ctx, cur, 0, m);
    reg_free(ctx, c);
    regcache_clear(ctx, R_CX);
    regcache_clear(ctx, R_SI);
    regcache_clear(ctx, R_DI);
    cg_byte(cur, 0x5E);  // pop esi
    cg_byte(cur, 0x5F);  // pop edi
}

// True when the item after this argument is the call of alloca.
static bool alloca_argument(const uint8_t* item)
{
    const uint8_t* next = item + cg_item_length(item);
    int32_t callee;
    memcpy(&callee, next + 1, 4);
    return next[0] == CG_I_CALL && (callee == CG_ALLOCA_ID || callee == ZK_IR_STACK_ALLOC);
}

// True when the item after this argument gives the stack back to a block's address.
static bool stack_restore_argument(const uint8_t* item)
{
    const uint8_t* next = item + cg_item_length(item);
    int32_t callee;
    memcpy(&callee, next + 1, 4);
    return next[0] == CG_I_CALL && callee == ZK_IR_STACK_RESTORE;
}

// The size of alloca goes to eax, rounded up to a multiple of 4; nothing is pushed.
static void alloca_size(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    CodegenOperand three = op_reg(R_NONE);
    three.disp = 3;
    operand_push(ctx, &three);
    emit_int_binop(ctx, code, CG_I_ADD32, cur, R_NONE);
    int k = g->operand_count - 1;
    CodegenOperand* o = operand_take(ctx, code, cur, k, 1);
    if (op_is_const(o)) {
        uint32_t s = (uint32_t)o->disp & ~3u;
        int r = reg_want(ctx, code, cur, R_AX, 0);
        if (s == 0) {
            cg_byte(cur, 0x33);  // xor eax, eax
            cg_byte(cur, 0xC0);
        } else {
            cg_byte(cur, 0xB8);
            cg_u32(cur, s);
        }
        reg_free(ctx, r);
    } else {
        int r = emit_move32(ctx, code, cur, o, R_AX, 0, R_NONE);
        cg_byte(cur, 0x24);  // and al, 0xFC
        cg_byte(cur, 0xFC);
        reg_free(ctx, r);
    }
    regcache_clear(ctx, R_AX);
    g->operand_count = k;
}

void gen32_call_alloca(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    gen32_support_call(ctx, code, cur, CG_SUP_ALLOCA);
    cg_esp_lowered = 1;
    regcache_forget_scratch(ctx);
    cg_byte(cur, 0x89);  // mov eax, esp
    cg_byte(cur, 0xE0);
}

void gen_op_call(CompileContext* ctx, uint8_t* code, uint8_t** cur, const uint8_t* item)
{
    CodegenState* g = ctx->codegen;
    int k = g->operand_count - 1;
    if (k < 0) {
        codegen_internal_error(ctx, "regCnt ERROR.", k, (int32_t)(*cur - code), __LINE__);
        return;
    }
    if (alloca_argument(item)) {
        alloca_size(ctx, code, cur);
        return;
    }
    if (stack_restore_argument(item)) {
        // The address goes to eax; nothing is pushed.
        CodegenOperand* o = operand_take(ctx, code, cur, k, 1);
        int r = emit_move32(ctx, code, cur, o, R_AX, 0, R_NONE);
        reg_free(ctx, r);
        regcache_clear(ctx, R_AX);
        g->operand_count = k;
        return;
    }
    int type = item[1] & CG_ARG_TYPE_MASK;
    CodegenOperand* o = operand_take(ctx, code, cur, k, 1);
    if (o->kind == OPK_DOUBLE) {
        int b = o->base;
        cg_byte(cur, 0x83);  // sub esp, 8
        cg_byte(cur, 0xEC);
        cg_byte(cur, 8);
        static const uint8_t movsd[] = {0xF2, 0x0F, 0x11};
        for (uint8_t x : movsd)
            cg_byte(cur, x);
        cg_byte(cur, 0x04 + 8 * b);
        cg_byte(cur, 0x24);
        reg_free_xmm(ctx, b);
    } else if (o->kind == OPK_FLOAT) {
        int b = o->base;
        cg_byte(cur, 0x51);  // push ecx: room for the value
        static const uint8_t movd[] = {0x66, 0x0F, 0x7E};
        for (uint8_t x : movd)
            cg_byte(cur, x);
        cg_byte(cur, 0x04 + 8 * b);
        cg_byte(cur, 0x24);
        reg_free_xmm(ctx, b);
    } else if (o->kind == OPK_PAIR) {
        cg_byte(cur, 0x50 + o->index);
        cg_byte(cur, 0x50 + o->base);
        operand_release_regs(ctx, o);
    } else if (o->load_op) {
        CodegenOperand m = *o;
        m.load_op = 0;
        int load = o->load_op;
        if (load == CG_I_STRUCT) {
            push_struct(ctx, code, cur, o);
        } else if (load == CG_I_LD8 || load == CG_I_LD16) {
            // By the value's own width, so that no byte past it is read.
            operand_release_regs(ctx, o);
            int t = reg_alloc(ctx, code, cur);
            emit_modrm_insn(ctx, code, cur, t, &m, 0x00, 0x40, 0x80, 0, 0x0F, load == CG_I_LD8 ? 0xB6 : 0xB7, 32);
            regcache_clear(ctx, t);
            cg_byte(cur, 0x50 + t);
            reg_free(ctx, t);
        } else if (load == CG_I_LD32 || load == CG_I_LDF) {
            operand_release_regs(ctx, o);
            push_dword(ctx, code, cur, &m, 0);
        } else {
            operand_release_regs(ctx, o);
            emit_push_operand(ctx, code, cur, &m);
        }
    } else if (o->kind == OPK_DATA && o->base == R_NONE && o->scale == 0) {
        emit_op_imm32(ctx, code, cur, 0x68, OPK_DATA, (int32_t)o->disp, 32);
    } else if (o->kind == OPK_SYMBOL && o->base == R_NONE && o->scale == 0) {
        emit_op_imm32(ctx, code, cur, 0x68, OPK_SYMBOL, (int32_t)o->disp, 32);
    } else if (op_is_const(o)) {
        if (o->wide_const || type == ZK_IR_AK_64 || type == ZK_IR_AK_DOUBLE)
            push_imm(cur, (int32_t)(o->disp >> 32));
        push_imm(cur, (int32_t)o->disp);
    } else {
        int r = emit_move32(ctx, code, cur, o, R_NONE, 0, R_NONE);
        cg_byte(cur, 0x50 + r);
        reg_free(ctx, r);
    }
    g->operand_count = k;
}

// Opens a call: the values in scratch registers move to preserved ones, and
// xmm values (none is preserved) to temporary slots.
void gen_call_barrier(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    if (g->call_save_depth >= CG_CALL_NEST_MAX) {
        codegen_internal_error(ctx, "call nesting too deep", g->call_save_depth, (int32_t)(*cur - code), __LINE__);
    } else {
        CallSave* cs = &g->call_saves[g->call_save_depth++];
        memset(cs, 0, sizeof *cs);
        cs->in_call = g->in_call;
    }
    bool was_free[CG_SCRATCH_COUNT];
    for (int i = 0; i < CG_SCRATCH_COUNT; i++) {
        int r = scratch_regs[i];
        was_free[i] = !g->reg_in_use[r];
        if (was_free[i])
            g->reg_in_use[r] = 1;
    }
    for (int i = 0; i < CG_SCRATCH_COUNT; i++)
        if (!was_free[i])
            reg_want(ctx, code, cur, scratch_regs[i], CG_WANT_PRESERVED);
    for (int i = 0; i < CG_SCRATCH_COUNT; i++)
        g->reg_in_use[scratch_regs[i]] = 0;
    for (int k = 0; k < g->operand_count; k++) {
        CodegenOperand* o = &g->operands[k];
        if (o->kind == OPK_DOUBLE || o->kind == OPK_FLOAT) {
            int x = o->base;
            if (xmm_operand_spill(ctx, code, cur, o, x))
                reg_free_xmm(ctx, x);
        }
    }
}

// After the call instruction: what the scratch registers held is gone.
void gen_call_done(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    (void)code, (void)cur;
    CodegenState* g = ctx->codegen;
    regcache_forget_scratch(ctx);
    g->in_call = 0;
    if (g->call_save_depth <= 0)
        return;
    CallSave* cs = &g->call_saves[--g->call_save_depth];
    g->in_call = cs->in_call;
}

#endif
