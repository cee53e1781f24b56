// Register allocator: which registers are taken, the order in which they are
// tried, wanted registers (moving their holders), spilling of the oldest
// operand and giving registers back.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkcodegen.h"

#if defined(_WIN64)
// Hands out integer and xmm registers while machine code is emitted, with reg_in_use as the shared
// record of what is taken. A request first looks for a free register; when none is left, a value
// held by an entry of g->operands goes to a stack slot and its register passes to the caller.
// Asking for one particular register moves its holder elsewhere and renames it in the operands.
// These moves emit instructions at *cur, so a request can grow the code. A register stays taken
// until it is freed, and the free functions leave registers bound to variables in reg_vars alone.
const uint8_t scratch_regs[CG_SCRATCH_COUNT] = {R_AX, R_CX, R_DX, R_8, R_9, R_10, R_11};
const uint8_t preserved_regs[CG_PRESERVED_COUNT] = {R_BX, R_SI, R_DI, R_BP, R_12, R_13, R_14, R_15};
// Position matters here: reg_want treats entries from CG_WANT_PRESERVED on as preserved registers,
// so the scratch ones have to stay in front.
const uint8_t want_order[CG_WANT_COUNT] = {R_AX, R_CX, R_DX, R_8, R_9, R_10, R_11, R_BX,
                                           R_SI, R_DI, R_BP, R_12, R_13, R_14, R_15};
#endif
// Indexed by the x86-64 register number, which is why rsp sits at 4, between rbx and rbp.
const char* const reg_names[16] = {"rax", "rcx", "rdx", "rbx", "rsp", "rbp", "rsi", "rdi",
                                   "r8",  "r9",  "r10", "r11", "r12", "r13", "r14", "r15"};

static int32_t cur_pos(uint8_t* code, uint8_t** cur)
{
    return (int32_t)(*cur - code);
}

static bool is_preserved(int r)
{
    for (int i = 0; i < CG_PRESERVED_COUNT; i++)
        if (preserved_regs[i] == r)
            return true;
    return false;
}

// Depends on the order of the OPK_ values: a kind at or below OPK_CODE has its base and index
// treated as integer registers when holders are renamed or spilled.
static bool int_kind(const CodegenOperand* o)
{
    return o->kind <= OPK_CODE;
}

// The reg_vars slots that may hold variables: the preserved registers and xmm6-xmm15.
static const uint64_t kVarRegisters = CG_PRESERVED_MASK | 0xFFC0ull << CG_XMM_BASE;

// With a nonzero kind, finds the register bound to that variable slot; with kind 0, finds an entry
// that holds no variable and has the given offset, integer registers before xmm6-xmm15. R_NONE
// means no match, and type_code is then left unwritten.
int reg_find_preserved(CompileContext* ctx, int kind, int32_t offset, int* type_code)
{
    CodegenState* g = ctx->codegen;
    if (kind != 0) {
        // A slot is in one register at most: only the registers that hold variables are asked.
        for (uint64_t m = g->reg_var_mask & kVarRegisters; m; m &= m - 1) {
            int i = __builtin_ctzll(m);
            const RegVarEntry* e = &g->reg_vars[i];
            if (e->slot_kind != kind || e->slot_offset != offset)
                continue;
            bool xmm = i >= CG_XMM_BASE;
            // The low bit marks an unsigned integer type: code 4 with is_unsigned set is reported
            // as 5, while codes above 6 and xmm entries pass unchanged.
            if (type_code)
                *type_code = e->type_code | (!xmm && e->is_unsigned && e->type_code <= 6 ? 1 : 0);
            // Xmm registers come back without CG_XMM_BASE, so a result of 6 can be rsi or xmm6 and
            // the number alone does not tell which.
            return xmm ? i - CG_XMM_BASE : i;
        }
        return R_NONE;
    }
    for (int i = 0; i < CG_PRESERVED_COUNT; i++) {
        RegVarEntry* e = &g->reg_vars[preserved_regs[i]];
        if (e->slot_kind == kind && e->slot_offset == offset) {
            if (type_code)
                *type_code = e->type_code | (e->is_unsigned && e->type_code <= 6 ? 1 : 0);
            return preserved_regs[i];
        }
    }
    for (int x = 6; x < 16; x++) {
        RegVarEntry* e = &g->reg_vars[CG_XMM_BASE + x];
        if (e->slot_kind == kind && e->slot_offset == offset) {
            if (type_code)
                *type_code = e->type_code;
            return x;
        }
    }
    return R_NONE;
}

// Moves the part of o that lives in r to a new 8-byte stack slot and returns 1, or returns 0 with
// nothing emitted. The reg_in_use flag is not touched: on success r simply changes owner, from the
// operand to the caller. Registers bound to variables or set in spill_guard are refused.
int reg_spill_oldest(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int r)
{
    CodegenState* g = ctx->codegen;
    if (g->reg_vars[r].slot_kind || !(int_kind(o) || o->kind == OPK_PAIR) || (g->spill_guard >> r & 1))
        return 0;
    int32_t slot;
    if (o->base == r && !o->base_spilled) {
        o->base_spilled = 1;
        slot = temp_slot_reserve(ctx, 8);
        o->base_slot = slot;
        o->spilled_load_op = o->load_op;
    } else if ((o->scale != 0 || o->kind == OPK_PAIR) && o->index == r && !o->index_spilled) {
        o->index_spilled = 1;
        slot = temp_slot_reserve(ctx, 8);
        o->index_slot = slot;
    } else {
        return 0;
    }
    CodegenOperand m = op_reg(R_SP);
    m.disp = slot;
    // Runs before the store is emitted, so the position given to the cache is where the store
    // begins.
    regcache_update(ctx, *cur, &m, r, CG_I_LD64);
    emit_modrm_insn(ctx, code, cur, r, &m, 0x00, 0x40, 0x80, 0, 0x89, 0, 64);
    return 1;
}

// A register handed to a new holder is written by it: what the cache knew of
// it is forgotten (a load that the holder records sets it again).
static int handed_out(CompileContext* ctx, int r)
{
    regcache_clear(ctx, r);
    return r;
}

static int reg_alloc_any(CompileContext* ctx, uint8_t* code, uint8_t** cur);

int reg_alloc(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    int r = reg_alloc_any(ctx, code, cur);
    return r < 0 ? r : handed_out(ctx, r);
}

// Tries free scratch registers without cached content, then other free scratch registers, then
// preserved ones, which must also be noted in used_regs_mask. Spilling comes last and walks
// operands before registers: if operand 0 holds rdx and operand 1 holds rax, rdx is taken although
// rax comes first in want_order.
static int reg_alloc_any(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    // A free scratch register whose content the cache knows is kept for a
    // later load while another free one is left.
    for (int i = 0; i < CG_SCRATCH_COUNT; i++) {
        int r = scratch_regs[i];
        if (!g->reg_in_use[r] && !g->reg_cache[r].load_pos) {
            g->reg_in_use[r] = 1;
            return r;
        }
    }
    for (int i = 0; i < CG_SCRATCH_COUNT; i++) {
        int r = scratch_regs[i];
        if (!g->reg_in_use[r]) {
            g->reg_in_use[r] = 1;
            return r;
        }
    }
    for (int i = 0; i < CG_PRESERVED_COUNT; i++) {
        int r = preserved_regs[i];
        if (!g->reg_in_use[r]) {
            g->reg_in_use[r] = 1;
            g->used_regs_mask |= 1ull << r;
            return r;
        }
    }
    for (int k = 0; k < g->operand_count; k++)
        for (int i = 0; i < CG_WANT_COUNT; i++)
            if (reg_spill_oldest(ctx, code, cur, &g->operands[k], want_order[i]))
                return want_order[i];
    codegen_internal_error(ctx, "alloc register ERROR.", 0, cur_pos(code, cur), CG_LINE_ALLOC);
    return -1;
}

// Makes w available to the caller, moving its present holder if needed. With rcx wanted and taken
// and rax free, operands using rcx are renamed to rax, "mov rax, rcx" is emitted and rcx is
// returned, still marked in use. Only entries of g->operands are renamed, so a value of w that the
// caller tracks elsewhere must not be relied on afterwards. The start argument skips leading
// entries of want_order: 3 rules out rax, rcx and rdx as the new home.
int reg_want(CompileContext* ctx, uint8_t* code, uint8_t** cur, int w, int start)
{
    CodegenState* g = ctx->codegen;
    if (w == R_NONE)
        return reg_alloc(ctx, code, cur);
    if (!g->reg_in_use[w]) {
        g->reg_in_use[w] = 1;
        if (is_preserved(w))
            g->used_regs_mask |= 1ull << w;
        return handed_out(ctx, w);
    }
    for (int i = start; i < CG_WANT_COUNT; i++) {
        int n = want_order[i];
        if (g->reg_in_use[n])
            continue;
        for (int k = 0; k < g->operand_count; k++) {
            CodegenOperand* o = &g->operands[k];
            if (int_kind(o)) {
                if (o->base == w && !o->base_spilled)
                    o->base = (uint8_t)n;
                // An index counts only with a nonzero scale; without this test a leftover index
                // number equal to w would be renamed too.
                if (o->scale != 0 && o->index == w && !o->index_spilled)
                    o->index = (uint8_t)n;
            } else if (o->kind == OPK_PAIR) {
                if (o->base == w && !o->base_spilled)
                    o->base = (uint8_t)n;
                if (o->index == w && !o->index_spilled)
                    o->index = (uint8_t)n;
            }
        }
        g->reg_in_use[n] = 1;
        if (i >= CG_WANT_PRESERVED)
            g->used_regs_mask |= 1ull << n;
        regcache_record_copy(ctx, *cur, n, w);
        emit_rr(cur, 64, 0x89, -1, w, n);
        return handed_out(ctx, w);
    }
    // No register is free to receive the value, so the first operand that can give up w goes to
    // the stack instead.
    for (int k = 0; k < g->operand_count; k++)
        if (reg_spill_oldest(ctx, code, cur, &g->operands[k], w))
            return handed_out(ctx, w);
    char text[64];
    strcpy(text, reg_names[w & 15]);
    strcat(text, ": wanted register ERROR.");
    codegen_internal_error(ctx, text, w, cur_pos(code, cur), CG_LINE_WANTED);
    return w;
}

// Allocates a register that differs from the base and index of o even when those are currently
// marked free, by marking them in use during the call.
int reg_alloc_except_operand(CompileContext* ctx, uint8_t* code, uint8_t** cur, const CodegenOperand* o)
{
    CodegenState* g = ctx->codegen;
    int held[2] = {-1, -1};
    if (int_kind(o) && o->base < 16 && !g->reg_in_use[o->base]) {
        g->reg_in_use[o->base] = 1;
        held[0] = o->base;
    }
    // If index equals base, the flag set just above makes this test fail, so the register is
    // recorded once. A register that was already taken is not recorded either, and so keeps its
    // flag at the end.
    if (int_kind(o) && o->scale != 0 && o->index < 16 && !g->reg_in_use[o->index]) {
        g->reg_in_use[o->index] = 1;
        held[1] = o->index;
    }
    int r = reg_alloc(ctx, code, cur);
    for (int i = 0; i < 2; i++)
        if (held[i] >= 0)
            g->reg_in_use[held[i]] = 0;
    return r;
}

// A result of rdx means that rdx itself is the caller's to use. Any other result is the register
// to which the old content of rdx was copied, which happens when rdx is taken but no integer
// operand holds it.
int reg_take_dx(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    if (!g->reg_in_use[R_DX]) {
        g->reg_in_use[R_DX] = 1;
        return handed_out(ctx, R_DX);
    }
    for (int k = 0; k < g->operand_count; k++) {
        CodegenOperand* o = &g->operands[k];
        if (int_kind(o) && (o->base == R_DX || (o->scale != 0 && o->index == R_DX))) {
            reg_want(ctx, code, cur, R_DX, 0);
            return R_DX;
        }
    }
    int r = reg_alloc(ctx, code, cur);
    if (r < 0)
        return R_DX;
    regcache_record_copy(ctx, *cur, r, R_DX);
    emit_rr(cur, 64, 0x89, -1, R_DX, r);
    return r;
}

// Chooses the register for a result computed from o, reusing one of o's own where possible. On
// return the chosen register is in use and o's other registers have been given up.
int reg_for_operand(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int w)
{
    bool has_index = o->scale != 0;
    if (w == R_NONE) {
        if (has_index) {
            if (reg_is_preserved_in_use(ctx, o->index)) {
                operand_release_regs(ctx, o);
                return reg_alloc(ctx, code, cur);
            }
            reg_free(ctx, o->base);
            return o->index;
        }
        if (o->base == R_CX || o->base == R_DX)
            return o->base;
        CodegenState* g = ctx->codegen;
        if (o->base == R_AX && (!g->reg_in_use[R_CX] || !g->reg_in_use[R_DX])) {
            // Allocating before the release keeps rax out of the choice, so the result lands in
            // another scratch register and rax becomes free.
            int r = reg_alloc(ctx, code, cur);
            operand_release_regs(ctx, o);
            return r;
        }
        // Here the release comes first, so that o's own register can be chosen again.
        operand_release_regs(ctx, o);
        return reg_alloc(ctx, code, cur);
    }
    if (w == o->base && w != R_SP) {
        if (has_index)
            reg_free(ctx, o->index);
        return w;
    }
    if (has_index && w == o->index) {
        reg_free(ctx, o->base);
        return w;
    }
    // o's registers must still be marked in use at this point. If o sat in rax and were released
    // first, reg_want could pick rax as the new home for w's holder and overwrite the value o
    // needs.
    reg_want(ctx, code, cur, w, 0);
    operand_release_regs(ctx, o);
    return w;
}

// Gives r back but leaves its cache entry, which lets reg_alloc_any prefer other registers while
// the content may still serve a later load. Numbers outside 0-15, rsp and variable registers are
// ignored; freeing a register that is not taken is reported as an internal error.
void reg_free(CompileContext* ctx, int r)
{
    CodegenState* g = ctx->codegen;
    if (r < 0 || r >= 16 || r == R_SP || g->reg_vars[r].slot_kind)
        return;
    if (!g->reg_in_use[r]) {
        char text[64];
        strcpy(text, reg_names[r]);
        strcat(text, ":    free a no alloc register!");
        codegen_internal_error(ctx, text, r, cg_errpos, CG_LINE_FREE);
    }
    g->reg_in_use[r] = 0;
}

// Returns the bare xmm number, while the flags and masks are indexed from CG_XMM_BASE.
int xmm_alloc(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    for (int i = 0; i < CG_XMM_COUNT; i++) {
        if (!g->reg_in_use[CG_XMM_BASE + i]) {
            g->reg_in_use[CG_XMM_BASE + i] = 1;
            if (i >= CG_XMM_PRESERVED)
                g->used_regs_mask |= 1ull << (CG_XMM_BASE + i);
            return i;
        }
    }
    // All taken: the oldest floating value moves to a temporary slot.
    for (int k = 0; k < g->operand_count; k++)
        for (int i = 0; i < CG_XMM_COUNT; i++)
            if (xmm_operand_spill(ctx, code, cur, &g->operands[k], i))
                return i;
    codegen_internal_error(ctx, "fpu overflow", 0, cur_pos(code, cur), CG_LINE_FPU_OVERFLOW);
    return 0;
}

int xmm_want(CompileContext* ctx, uint8_t** cur, int w, uint8_t* code)
{
    CodegenState* g = ctx->codegen;
    if (!g->reg_in_use[CG_XMM_BASE + w]) {
        g->reg_in_use[CG_XMM_BASE + w] = 1;
        return w;
    }
    // In 64-bit mode the search starts at the preserved registers, so a free lower xmm register is
    // passed over; if no preserved one is free, the value is spilled.
    for (int i = CG_32 ? 0 : CG_XMM_PRESERVED; i < CG_XMM_COUNT; i++) {
        if (g->reg_in_use[CG_XMM_BASE + i])
            continue;
        g->reg_in_use[CG_XMM_BASE + i] = 1;
        if (i >= CG_XMM_PRESERVED)
            g->used_regs_mask |= 1ull << (CG_XMM_BASE + i);
        for (int k = 0; k < g->operand_count; k++) {
            CodegenOperand* o = &g->operands[k];
            // The kind test is essential because base is shared by both register sets: 1 is rcx in
            // an integer operand and xmm1 in a floating one.
            if ((o->kind == OPK_DOUBLE || o->kind == OPK_FLOAT) && o->base == w)
                o->base = (uint8_t)i;
        }
        // Encodes movq xmm(i), xmm(w), which copies the low 64 bits, enough for a float or a
        // double. The optional REX byte has to stand between F3 and 0F. Moving xmm1 to xmm6 gives
        // F3 0F 7E F1; moving it to xmm8 gives F3 44 0F 7E C1.
        cg_byte(cur, 0xF3);
        if (i >= 8 || w >= 8)
            cg_byte(cur, 0x40 | (i >= 8 ? 4 : 0) | (w >= 8 ? 1 : 0));
        cg_byte(cur, 0x0F);
        cg_byte(cur, 0x7E);
        cg_byte(cur, 0xC0 + 8 * (i & 7) + (w & 7));
        return w;
    }
    for (int k = 0; k < g->operand_count; k++)
        if (xmm_operand_spill(ctx, code, cur, &g->operands[k], w))
            return w;
    char text[64];
    strcpy(text, reg_names[w & 15]);
    strcat(text, ": wanted fpu ERROR.");
    codegen_internal_error(ctx, text, w, cur_pos(code, cur), CG_LINE_WANTED_FPU);
    return w;
}

// Takes the bare xmm number, as returned by xmm_alloc, and follows the same rules as reg_free.
void reg_free_xmm(CompileContext* ctx, int x)
{
    CodegenState* g = ctx->codegen;
    if (x < 0 || x >= CG_XMM_COUNT || g->reg_vars[CG_XMM_BASE + x].slot_kind)
        return;
    if (!g->reg_in_use[CG_XMM_BASE + x]) {
        char text[64];
        snprintf(text, sizeof text, "xmm%d:  free a no alloc xmm register!", x);
        codegen_internal_error(ctx, text, x, cg_errpos, CG_LINE_FREE_XMM);
    }
    g->reg_in_use[CG_XMM_BASE + x] = 0;
}

