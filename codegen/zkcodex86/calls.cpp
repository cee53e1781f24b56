// Call arguments in the registers and stack slots of the x64 calling
// convention, the call barrier (which also parks the arguments an outer call
// has placed while an inner call is generated), and the fixup lists for
// calls, symbol references and jumps.
#include <stdlib.h>
#include <string.h>

#include "zkfloat.h"

const uint8_t arg_regs[4] = {R_CX, R_DX, R_8, R_9};

#if defined(_WIN64)

static CodegenOperand stack_slot(int p)
{
    CodegenOperand s = op_reg(R_SP);
    s.disp = 8 * p;
    return s;
}

// movq / movd between a general register g and xmm x (66 [REX.W] 0F 6E / 7E).
static void mov_gx(uint8_t** cur, int op, int x, int gr, bool w64)
{
    cg_byte(cur, 0x66);
    int rex = (w64 ? 0x48 : 0) | (x >= 8 ? 0x44 : 0) | (gr >= 8 ? 0x41 : 0);
    if (rex)
        cg_byte(cur, rex);
    cg_byte(cur, 0x0F);
    cg_byte(cur, op);
    cg_byte(cur, 0xC0 + 8 * (x & 7) + (gr & 7));
}

static void mark_placed(CompileContext* ctx, int slot)
{
    CodegenState* g = ctx->codegen;
    g->reg_in_use[slot] = 1;
    g->arg_placed_mask |= 1ull << slot;
}

// A 32- or 64-bit load of m into r through the register-content cache:
// nothing when r holds it, a copy of a scratch register that holds it, or the
// load, which the cache notes. False for the other loads.
static bool load_cached(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, const CodegenOperand* m, int load,
                        int width)
{
    if (!((load == CG_I_LD32 && width == 32) || (load == CG_I_LD64 && width == 64)))
        return false;
    if (regcache_record(ctx, *cur, r, m, load)) {
        int h = regcache_find(ctx, m, load, r);
        if (h == R_NONE) {
            emit_modrm_insn(ctx, code, cur, r, m, 0x00, 0x40, 0x80, 0, 0x8B, 0, width);
            return true;
        }
        emit_rr(cur, width, 0x89, -1, h, r);
    }
    regcache_check_hit(ctx, code, cur, r, m, load);
    return true;
}

// Loads the value of a pending load into general register r: 8- and 16-bit
// values by their own width (zero-extended), so no byte past them is read.
// The caller has released the address registers (m is a copy of the operand).
static void load_into(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, const CodegenOperand* o, int width)
{
    CodegenOperand m;
    operand_copy(&m, o);
    m.load_op = 0;
    if (load_cached(ctx, code, cur, r, &m, o->load_op, width))
        return;
    if (o->load_op == CG_I_LD8 || o->load_op == CG_I_LD16)
        emit_modrm_insn(ctx, code, cur, r, &m, 0x00, 0x40, 0x80, 0, 0x0F, o->load_op == CG_I_LD8 ? 0xB6 : 0xB7, 32);
    else
        emit_modrm_insn(ctx, code, cur, r, &m, 0x00, 0x40, 0x80, 0, 0x8B, 0, width);
    regcache_clear(ctx, r);
}

// A structure argument: one of 1, 2, 4 or 8 bytes goes by value; any other
// is copied into temporary room that the call holds until it is made, and
// the copy's address is passed.
static void struct_argument(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int p)
{
    CodegenState* g = ctx->codegen;
    int64_t n = o->block_size;
    CodegenOperand s = stack_slot(p);
    int r = p < 4 ? arg_regs[p] : R_NONE;
    if (n == 1 || n == 2 || n == 4 || n == 8) {
        CodegenOperand m;
        operand_copy(&m, o);
        m.load_op = n == 1 ? CG_I_LD8 : n == 2 ? CG_I_LD16 : n == 4 ? CG_I_LD32 : CG_I_LD64;
        operand_release_regs(ctx, o);
        int t;
        if (p < 4) {
            reg_want(ctx, code, cur, r, 0);
            g->arg_placed_mask |= 1ull << r;
            t = r;
        } else {
            t = reg_alloc(ctx, code, cur);
        }
        load_into(ctx, code, cur, t, &m, n == 8 ? 64 : 32);
        if (p >= 4) {
            regcache_forget_store(ctx, &s, 8);
            emit_modrm_insn(ctx, code, cur, t, &s, 0x00, 0x40, 0x80, 0, 0x89, 0, 64);
            reg_free(ctx, t);
        }
        return;
    }
    int32_t size = (int32_t)((n + 15) & ~15);
    int32_t at = temp_slot_reserve(ctx, size);
    if (g->temp_used > g->call_hold_end)
        g->call_hold_end = g->temp_used;
    CodegenOperand copy = op_reg(R_SP);
    copy.disp = at;
    copy.block_size = n;
    operand_push(ctx, &copy);  // the destination, on the stack while registers move
    CodegenOperand* src = &g->operands[g->operand_count - 2];
    CodegenOperand* dst = &g->operands[g->operand_count - 1];
    int ksi, kdi;
    emit_block_move(ctx, code, cur, src, dst, &ksi, &kdi);
    emit_rep_fill_copy(ctx, cur, 0, n);
    emit_block_move_end(ctx, cur, ksi, kdi);
    operand_release_regs(ctx, src);
    g->operand_count--;
    int t = p < 4 ? r : reg_alloc(ctx, code, cur);
    if (p < 4) {
        reg_want(ctx, code, cur, r, 0);
        g->arg_placed_mask |= 1ull << r;
    }
    emit_modrm_insn(ctx, code, cur, t, &copy, 0x00, 0x40, 0x80, 0, 0x8D, 0, 64);
    regcache_clear(ctx, t);
    if (p >= 4) {
        regcache_forget_store(ctx, &s, 8);
        emit_modrm_insn(ctx, code, cur, t, &s, 0x00, 0x40, 0x80, 0, 0x89, 0, 64);
        reg_free(ctx, t);
    }
}

// True when register r is held by the register expression at k and by no
// other operand: a base or an index that is not spilled.
static bool held_by_only(const CodegenState* g, int k, int r)
{
    bool held = false;
    for (int j = 0; j < g->operand_count; j++) {
        const CodegenOperand* o = &g->operands[j];
        bool pair = o->kind == OPK_PAIR;
        if (!(o->kind <= OPK_CODE || pair))
            continue;
        bool uses = (o->base == r && !o->base_spilled) || ((o->scale != 0 || pair) && o->index == r && !o->index_spilled);
        bool spilled = (o->base == r && o->base_spilled) || ((o->scale != 0 || pair) && o->index == r && o->index_spilled);
        if (j != k && (uses || spilled))
            return false;
        if (j == k) {
            if (spilled || o->load_op || o->kind != OPK_EXPR)
                return false;
            held = uses;
        }
    }
    return held;
}

void gen_op_call(CompileContext* ctx, uint8_t* code, uint8_t** cur, const uint8_t* item)
{
    CodegenState* g = ctx->codegen;
    if (item[2] || item[3])
        g->arg_counter = item[2] + item[3];
    int p = --g->arg_counter;
    int k = g->operand_count - 1;
    if (k < 0 || p < 0) {
        codegen_internal_error(ctx, "regCnt ERROR.", p, (int32_t)(*cur - code), __LINE__);
        return;
    }
    int type = item[1] & CG_ARG_TYPE_MASK;
    bool v = (item[1] & CG_ARG_DOUBLE_IN_INT) != 0;
    CodegenOperand* o = operand_take(ctx, code, cur, k, 1);
    int r = p < 4 ? arg_regs[p] : R_NONE;
    int x = p < 4 ? p : -1;
    CodegenOperand s = stack_slot(p);
    bool narrow = type >= 1 && type <= 5;
    if (p < 4 && v && fp_is_float_arg(o, type)) {
        // The variadic callee may read either register.
        emit_float_arg_both(ctx, code, cur, o, p, type);
    } else if (o->kind == OPK_FLOAT || o->kind == OPK_DOUBLE) {
        int b = o->base;
        bool dbl = o->kind == OPK_DOUBLE;
        if (p < 4 && dbl && v) {
            reg_want(ctx, code, cur, r, 0);
            g->arg_placed_mask |= 1ull << r;
            mov_gx(cur, 0x7E, b, r, true);
            reg_free_xmm(ctx, b);
        } else if (p < 4) {
            if (b != x) {
                xmm_want(ctx, cur, x, code);
                xmm_copy(cur, x, b);
                reg_free_xmm(ctx, b);
            }
            mark_placed(ctx, CG_XMM_BASE + x);
        } else {
            regcache_forget_store(ctx, &s, 8);
            emit_modrm_insn(ctx, code, cur, b, &s, 0x00, 0x40, 0x80, dbl ? 0xF2 : 0xF3, 0x0F, 0x11, 32);
            reg_free_xmm(ctx, b);
        }
    } else if (o->load_op) {
        int load = o->load_op;
        if (p < 4 && load == CG_I_LDD && !v) {
            CodegenOperand m;
            operand_copy(&m, o);
            m.load_op = 0;
            operand_release_regs(ctx, o);
            xmm_want(ctx, cur, x, code);
            mark_placed(ctx, CG_XMM_BASE + x);
            emit_modrm_insn(ctx, code, cur, x, &m, 0x00, 0x40, 0x80, 0xF2, 0x0F, 0x10, 32);
        } else if (p < 4 && load == CG_I_LDF) {
            CodegenOperand m;
            operand_copy(&m, o);
            m.load_op = 0;
            operand_release_regs(ctx, o);
            xmm_want(ctx, cur, x, code);
            mark_placed(ctx, CG_XMM_BASE + x);
            emit_modrm_insn(ctx, code, cur, x, &m, 0x00, 0x40, 0x80, 0xF3, 0x0F, 0x10, 32);
        } else if (load == CG_I_STRUCT) {
            struct_argument(ctx, code, cur, o, p);
        } else {
            bool wide = load == CG_I_LD64 || load == CG_I_LDD;
            if (p < 4) {
                CodegenOperand m;
                operand_copy(&m, o);
                operand_release_regs(ctx, o);
                CodegenOperand a = m;
                a.load_op = 0;
                if (load == (wide ? CG_I_LD64 : CG_I_LD32) && regcache_take_wanted(ctx, r, &a, load)) {
                    regcache_check_hit(ctx, code, cur, r, &a, load);  // r holds the value already
                } else {
                    reg_want(ctx, code, cur, r, 0);
                    load_into(ctx, code, cur, r, &m, wide ? 64 : 32);
                }
                g->arg_placed_mask |= 1ull << r;
            } else {
                CodegenOperand m;
                operand_copy(&m, o);
                operand_release_regs(ctx, o);
                int t = reg_alloc(ctx, code, cur);
                load_into(ctx, code, cur, t, &m, wide ? 64 : 32);
                regcache_update(ctx, *cur, &s, t, wide ? CG_I_LD64 : CG_I_LD32);
                emit_modrm_insn(ctx, code, cur, t, &s, 0x00, 0x40, 0x80, 0, 0x89, 0, wide ? 64 : 32);
                reg_free(ctx, t);
            }
        }
    } else if (op_is_const(o) && p >= 4 && (!o->wide_const || (o->disp >= INT32_MIN && o->disp <= INT32_MAX))) {
        emit_store_imm(ctx, 0xC7, 0, code, cur, &s, o->disp, 32, o->wide_const);
    } else if (op_is_const(o) && p < 4 && (type == 8 || type == 9) && !v) {
        xmm_want(ctx, cur, x, code);
        mark_placed(ctx, CG_XMM_BASE + x);
        bool dbl = o->wide_const;
        if (o->disp == 0) {
            if (dbl)
                cg_byte(cur, 0x66);
            if (x >= 8)
                cg_byte(cur, 0x45);
            cg_byte(cur, 0x0F);
            cg_byte(cur, 0x57);
            cg_byte(cur, 0xC0 + 9 * (x & 7));
        } else {
            int t = reg_alloc(ctx, code, cur);
            emit_load_imm(ctx, code, cur, o->disp, dbl ? 64 : 32, R_NONE, t);
            mov_gx(cur, 0x6E, x, t, dbl);
            reg_free(ctx, t);
        }
    } else if (p < 4) {
        // A value computed from r itself is moved into r in place; only another
        // holder of r is moved away.
        if (!held_by_only(g, k, r))
            reg_want(ctx, code, cur, r, 0);
        g->arg_placed_mask |= 1ull << r;
        if (op_is_const(o))
            emit_load_imm(ctx, code, cur, o->disp, o->wide_const ? 64 : narrow ? 32 : 64, R_NONE, r);
        else if (narrow)
            emit_move32(ctx, code, cur, o, r, 2, R_NONE);
        else
            emit_move64(ctx, code, cur, o, r, 2, R_NONE);
    } else {
        int t = emit_move64(ctx, code, cur, o, R_NONE, 0, R_NONE);
        regcache_update(ctx, *cur, &s, t, narrow ? CG_I_LD32 : CG_I_LD64);
        emit_modrm_insn(ctx, code, cur, t, &s, 0x00, 0x40, 0x80, 0, 0x89, 0, narrow ? 32 : 64);
        reg_free(ctx, t);
    }
    g->operand_count = k;
}

// Opens a call: scratch holders move to preserved registers; argument
// registers already placed for an enclosing call are parked in temporary
// slots until the inner call is made.
void gen_call_barrier(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    if (g->call_save_depth >= CG_CALL_NEST_MAX) {
        codegen_internal_error(ctx, "call nesting too deep", g->call_save_depth, (int32_t)(*cur - code), __LINE__);
    } else {
        CallSave* cs = &g->call_saves[g->call_save_depth++];
        // Only the slots of the mask's registers are written and read again.
        cs->mask = g->arg_placed_mask;
        cs->arg_counter = g->arg_counter;
        cs->in_call = g->in_call;
        cs->hold_end = g->call_hold_end;
        for (uint64_t left = cs->mask; left; left &= left - 1) {
            int slot = __builtin_ctzll(left);
            int32_t at = temp_slot_reserve(ctx, 8);
            cs->slots[slot] = at;
            CodegenOperand m = op_reg(R_SP);
            m.disp = at;
            if (slot >= CG_XMM_BASE) {
                emit_modrm_insn(ctx, code, cur, slot - CG_XMM_BASE, &m, 0x00, 0x40, 0x80, 0xF2, 0x0F, 0x11, 32);
                reg_free_xmm(ctx, slot - CG_XMM_BASE);
            } else {
                emit_modrm_insn(ctx, code, cur, slot, &m, 0x00, 0x40, 0x80, 0, 0x89, 0, 64);
                reg_free(ctx, slot);
            }
        }
        if (cs->mask && g->temp_used > g->call_hold_end)
            g->call_hold_end = g->temp_used;
        g->arg_placed_mask = 0;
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
    if (g->operand_count > 0) {
        for (int x = 0; x < 6; x++)
            if (g->reg_in_use[CG_XMM_BASE + x]) {
                xmm_want(ctx, cur, x, code);
            }
        for (int x = 0; x < 6; x++)
            g->reg_in_use[CG_XMM_BASE + x] = 0;
    }
}

// After the call instruction: argument registers are free again; arguments
// parked for the enclosing call come back.
void gen_call_done(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    regcache_forget_scratch(ctx);
    for (int i = 0; i < 4; i++) {
        g->reg_in_use[arg_regs[i]] = 0;
        g->reg_in_use[CG_XMM_BASE + i] = 0;
    }
    g->arg_placed_mask = 0;
    g->in_call = 0;
    if (g->call_save_depth <= 0)
        return;
    CallSave* cs = &g->call_saves[--g->call_save_depth];
    for (uint64_t left = cs->mask; left; left &= left - 1) {
        int slot = __builtin_ctzll(left);
        CodegenOperand m = op_reg(R_SP);
        m.disp = cs->slots[slot];
        if (slot >= CG_XMM_BASE) {
            emit_modrm_insn(ctx, code, cur, slot - CG_XMM_BASE, &m, 0x00, 0x40, 0x80, 0xF2, 0x0F, 0x10, 32);
        } else {
            emit_modrm_insn(ctx, code, cur, slot, &m, 0x00, 0x40, 0x80, 0, 0x8B, 0, 64);
        }
        g->reg_in_use[slot] = 1;
    }
    g->arg_placed_mask = cs->mask;
    g->arg_counter = cs->arg_counter;
    g->call_hold_end = cs->hold_end;
    g->in_call = cs->in_call;
}
#endif

void label_fixup_add(CompileContext* ctx, int32_t position, int32_t addend, int32_t id, int size, int absolute,
                     int32_t addend2, int32_t id2)
{
    CodegenState* g = ctx->codegen;
    if (g->label_fixup_count + CG_LABEL_SPARE > g->label_fixup_capacity) {
        int want = g->label_fixup_capacity + CG_STEP_LABELS;
        if (want < 2 * g->label_fixup_count)
            want = 2 * g->label_fixup_count;
        LabelFixup* p = (LabelFixup*)cg_realloc(g->label_fixups, (size_t)want * sizeof(LabelFixup));
        if (!p) {
            codegen_out_of_memory(ctx, CG_LINE_LABELS);
            return;
        }
        g->label_fixups = p;
        g->label_fixup_capacity = want;
    }
    LabelFixup* lf = &g->label_fixups[g->label_fixup_count++];
    lf->position = position;
    lf->addend = addend;
    lf->function = id;
    lf->addend2 = addend2;
    lf->function2 = id2;
    lf->size = (uint8_t)size;
    lf->absolute = (uint8_t)absolute;
}

void fixup_jump(CompileContext* ctx, uint8_t* code, uint8_t** cur, int32_t id, int32_t addend)
{
    int32_t field = (int32_t)(*cur - code);
    int32_t target = cg_function_code_position(ctx, id);
    if (target >= 0) {
        int32_t d = target - (field + 1) + addend;
        if (d >= -128 && d <= 127 && (*cur)[-1] == 0xE9) {
            (*cur)[-1] = 0xEB;
            cg_byte(cur, d);
        } else {
            cg_u32(cur, (uint32_t)(d - 3));
        }
        return;
    }
    label_fixup_add(ctx, field, addend, id, 4, 0, 0, -1);
    cg_u32(cur, 0);
}

// A reference with bit 30 set names a definition record: the function is its
// symbol's, whose address is the body's IR start once the body is compiled.
void defpos_resolve(CompileContext* ctx, int32_t ref, int32_t* id, int32_t* addend)
{
    *id = ref;
    *addend = 0;
    if (ref < 0 || !(ref & (int32_t)ZK_DEFPOS_REFERENCE))
        return;
    int32_t at = ref & CG_ALLOCA_SLOT_MASK;
    *id = -1;
    if (!ctx->def_refs.data || at < 0 || at + ZK_DEFREF_MIN_SIZE > ctx->def_refs.length)
        return;
    const char* rec = ctx->def_refs.data + at;
    memcpy(addend, rec + ZK_DEFREF_ADDEND, 4);
    if (rec[ZK_DEFREF_COPY_FLAG])
        return;  // a copied symbol: not a function of this compile
    int32_t s;
    memcpy(&s, rec + ZK_DEFREF_SYMBOL, 4);
    if (zk_sym_valid(ctx, s))
        *id = zk_sym(ctx, s)->address;
}

bool cg_function_known(CompileContext* ctx, int32_t id)
{
    // The start-up function, which the link step aims the entry's first call
    // at, is appended at the IR's end once every other function is generated.
    if (id == ctx->main_ir.length)
        return true;
    return cg_function_record_find(ctx, id, false) >= 0;
}

int64_t emit_symbol_ref(CompileContext* ctx, int32_t ref, int32_t position, int size)
{
    CodegenState* g = ctx->codegen;
    int32_t id, addend;
    defpos_resolve(ctx, ref, &id, &addend);
    if (id >= CG_INNER_ID) {
        // The address of an inner function (taken, not called): a 32-bit image binds the field
        // to the address itself, where a call's field gets the displacement to it.
        cg_list_add(ctx, &g->fixups, CG_32 ? position | ZK_FIXUP_ABSOLUTE : position, CG_STEP_FIXUPS,
                    CG_LINE_FIXUPS);
        return ref;
    }
    int64_t result = ref;
    int32_t target = cg_function_code_position(ctx, id);
    if (target >= 0)
        result = (int64_t)target + addend;
    else
        label_fixup_add(ctx, position, addend, id, size, 1, 0, -1);
    cg_list_add(ctx, &g->relocs, position, CG_STEP_RELOCS, CG_LINE_RELOCS);
    return result;
}

void emit_jump_record(uint8_t* code, int32_t ir_offset, int32_t ir_disp, int32_t* records, int32_t* count,
                      uint8_t** cur, uint8_t* marks)
{
    int mark = marks[ir_offset];
    if (mark == CG_MARK_DROPPED)
        return;
    cg_byte(cur, mark == CG_MARK_NEAR ? 0xE9 : 0xEB);
    JumpFixup* j = (JumpFixup*)records + *count;
    j->position = (int32_t)(*cur - code);
    j->kind = mark;
    j->ir_offset = ir_offset;
    j->ir_disp = ir_disp;
    (*count)++;
    if (mark == CG_MARK_NEAR)
        cg_u32(cur, 0);
    else
        cg_byte(cur, 0);
}

