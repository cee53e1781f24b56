// Variables in preserved registers: the heaviest parameter and local slots
// live in rbx, rsi, rdi, rbp, r12-r15 (integers and pointers) and xmm6-xmm15
// (double and float) for a whole pass; parameters are loaded at entry, and a
// reference to such a slot with the item after it becomes an operation on
// the register.
#include <stdlib.h>
#include <string.h>

#include "zkfloat.h"

enum {
    RV_PARAM = 1,             // slot kinds of a register variable
    RV_LOCAL = 2,
    RV_MIN_WEIGHT = 2,        // a slot used once outside loops stays in memory
    RV_TYPE_DOUBLE = 8,
    RV_TYPE_FLOAT = 9,
    RV_UPDATE_LENGTH = 4,     // [16][type][op][16]
};

// Operation codes of item 16.
enum { RV_ADD = 0, RV_SUB = 1, RV_MUL = 2, RV_DIV = 3, RV_AND = 5, RV_XOR = 6, RV_OR = 7, RV_SHL = 8, RV_SHR = 9 };

static bool fits8(int64_t v)
{
    return v >= -128 && v <= 127;
}

static bool floating(int type)
{
    return type == RV_TYPE_DOUBLE || type == RV_TYPE_FLOAT;
}

// Bits of a variable of type code t (0-7 with the unsigned flag folded in).
static int var_width(int type)
{
    switch (type) {
    case 0: case 1: return 8;
    case 2: case 3: return 16;
    case 4: case 5: case RV_TYPE_FLOAT: return 32;
    default: return 64;
    }
}

// A candidate that a register may take: a slot the pre-pass admitted, used
// more than once, and not the head of the alloca chain (which the epilogue
// reads from memory).
static bool assignable(const FunctionRecord* f, const RegCandidate* c)
{
    if (c->slot_kind != RV_PARAM && c->slot_kind != RV_LOCAL)
        return false;
    if (c->weight < RV_MIN_WEIGHT || c->type_code == CG_CAND_NONE || c->type_code > RV_TYPE_FLOAT)
        return false;
    if (f->alloca_slot && c->slot_kind == RV_LOCAL &&
        c->slot_offset == (int32_t)(f->alloca_slot & CG_ALLOCA_SLOT_MASK))
        return false;
    if (CG_32)
        return !floating(c->type_code) && c->type_code <= 5;  // every argument lies on the stack
    if (c->slot_kind == RV_PARAM && c->slot_offset >= 0 && c->slot_offset / 8 < 4) {
        // A register argument is loaded from the register that its kind names.
        int p = c->slot_offset / 8;
        if (p >= f->param_kind_count)
            return false;
        int kind = f->param_kinds[p];
        if (floating(kind) != floating(c->type_code) || (floating(kind) && kind != c->type_code))
            return false;
    }
    return true;
}

static int frame_object_cmp(const void* a, const void* b)
{
    uint32_t x = (uint32_t)((const FrameObject*)a)->ir_start, y = (uint32_t)((const FrameObject*)b)->ir_start;
    return x < y ? -1 : x > y ? 1 : 0;
}

// The frame objects of the compile sorted by their function's IR start, made
// again when the list has grown; NULL when no copy can be had.
static const FrameObject* sorted_objects(CompileContext* ctx)
{
    CodegenState* g = ctx->codegen;
    int32_t n = ctx->frame_object_count;
    if (g->frame_objects && g->frame_object_count == n)
        return g->frame_objects;
    FrameObject* p = (FrameObject*)cg_realloc(g->frame_objects, (size_t)(n ? n : 1) * sizeof(FrameObject));
    if (!p) {
        codegen_out_of_memory(ctx, __LINE__);
        return NULL;
    }
    memcpy(p, ctx->frame_objects, (size_t)n * sizeof(FrameObject));
    qsort(p, (size_t)n, sizeof(FrameObject), frame_object_cmp);
    g->frame_objects = p;
    g->frame_object_count = n;
    return p;
}

void reg_candidates_drop_objects(CompileContext* ctx, FunctionRecord* f)
{
    CodegenState* g = ctx->codegen;
    if (!ctx->frame_object_count)
        return;
    const FrameObject* list = sorted_objects(ctx);
    if (!list) {
        g->candidate_count = 0;  // nothing is known of the frame: every slot stays in memory
        return;
    }
    int32_t lo = 0, hi = g->frame_object_count;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if ((uint32_t)list[mid].ir_start < (uint32_t)f->ir_start)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int32_t k = lo; k < g->frame_object_count && list[k].ir_start == f->ir_start; k++) {
        const FrameObject* o = &list[k];
        for (int i = 0; i < g->candidate_count; i++) {
            RegCandidate* c = &g->candidates[i];
            if (c->slot_kind == o->slot_kind && c->slot_offset >= o->offset &&
                (int64_t)c->slot_offset < (int64_t)o->offset + o->size)
                c->weight = 0;
        }
    }
}

static void take(CodegenState* g, int slot, const RegCandidate* c, uint8_t* param_in_reg)
{
    memcpy(&g->reg_vars[slot], c, sizeof(RegVarEntry));
    g->reg_var_mask |= 1ull << slot;
    g->reg_in_use[slot] = 1;
    if (!CG_32 && c->slot_kind == RV_PARAM && c->slot_offset >= 0 && c->slot_offset / 8 < 4)
        param_in_reg[c->slot_offset / 8] = 1;
}

// x86-32: ebx, esi and edi, the heaviest first; a byte variable only in ebx,
// as esi and edi have no byte form; only registers that the first pass
// left to variables (no temporary needed them).
static void assign32(CompileContext* ctx, const RegCandidate* table, int count, FunctionRecord* f)
{
    CodegenState* g = ctx->codegen;
    uint8_t unused[4];
    for (int i = 0; i < count; i++) {
        const RegCandidate* c = &table[i];
        if (!assignable(f, c))
            continue;
        for (int k = 0; k < CG_PRESERVED_COUNT; k++) {
            int r = preserved_regs[k];
            if (g->reg_vars[r].slot_kind || (g->used_regs_mask & (1ull << r)) || (c->type_code < 2 && r != R_BX))
                continue;
#if !defined(_WIN64)
            if (r == R_BX && gen32_frame_alignment(f))
                continue;  // ebx holds the entry esp of a realigned frame
#endif
            if (!(g->vars32_allowed & (1ull << r)))
                continue;  // not before the first pass has shown that no temporary needs it
            take(g, r, c, unused);
            break;
        }
    }
}

bool reg_vars32_widen(CompileContext* ctx, FunctionRecord* f, const RegCandidate* table, int count)
{
    CodegenState* g = ctx->codegen;
    if (g->vars32_allowed || !table || f->asm_body)
        return false;
    uint64_t free_now = 0;
    for (int k = 0; k < CG_PRESERVED_COUNT; k++)
        if (!(g->used_regs_mask & (1ull << preserved_regs[k])))
            free_now |= 1ull << preserved_regs[k];
    // A candidate of a type that a free register can hold (a byte only ebx).
    bool waiting = false;
    for (int i = 0; i < count && !waiting; i++) {
        const RegCandidate* c = &table[i];
        waiting = assignable(f, c) && (c->type_code >= 2 ? free_now != 0 : (free_now & (1ull << R_BX)) != 0);
    }
    if (!free_now || !waiting)
        return false;
    g->vars32_allowed = free_now;
    return true;
}

void reg_vars_assign(CompileContext* ctx, FunctionRecord* f, const RegCandidate* table, int count,
                     uint8_t* param_in_reg)
{
    CodegenState* g = ctx->codegen;
    memset(param_in_reg, 0, 4);
    if (!table || f->asm_body)
        return;
    // The table is sorted by weight: each class of registers goes to the
    // heaviest candidates of its types.
    int x = CG_XMM_PRESERVED;
    for (int i = 0; i < count && x < CG_XMM_COUNT; i++) {
        const RegCandidate* c = &table[i];
        if (!assignable(f, c) || !floating(c->type_code))
            continue;
        while (x < CG_XMM_COUNT && (g->used_regs_mask & (1ull << (CG_XMM_BASE + x))))
            x++;
        if (x < CG_XMM_COUNT)
            take(g, CG_XMM_BASE + x++, c, param_in_reg);
    }
    if (CG_32) {
        assign32(ctx, table, count, f);
        return;
    }
    int k = 0;
    for (int i = 0; i < count && k < CG_PRESERVED_COUNT; i++) {
        const RegCandidate* c = &table[i];
        if (!assignable(f, c) || floating(c->type_code))
            continue;
        while (k < CG_PRESERVED_COUNT && (g->used_regs_mask & (1ull << preserved_regs[k])))
            k++;
        if (k < CG_PRESERVED_COUNT)
            take(g, preserved_regs[k++], c, param_in_reg);
    }
}

void reg_vars_release(CompileContext* ctx)
{
    CodegenState* g = ctx->codegen;
    // Only take() fills entries, and it notes each in the mask.
    for (uint64_t m = g->reg_var_mask; m; m &= m - 1) {
        int i = __builtin_ctzll(m);
        if (g->reg_vars[i].slot_kind)
            g->reg_in_use[i] = 0;
        memset(&g->reg_vars[i], 0, sizeof g->reg_vars[i]);
    }
    g->reg_var_mask = 0;
}

// [rsp + frame_total + s + 8]: a parameter passed on the caller's stack.
static CodegenOperand param_home(CompileContext* ctx, int32_t s)
{
    CodegenOperand m = op_reg(R_SP);
    m.disp = (int64_t)ctx->codegen->frame_total + 8 + s;
    return m;
}

void reg_load_param(CompileContext* ctx, FunctionRecord* f, int r, uint8_t** cur, uint8_t* code)
{
    (void)f;
    const RegVarEntry* e = &ctx->codegen->reg_vars[r];
    int type = e->type_code | (e->is_unsigned && e->type_code < 6 ? 1 : 0);
    if (type > 7)
        return;
    int width = var_width(type);
    int p = e->slot_offset / 8;
    if (CG_32 || p >= 4) {
        CodegenOperand m = param_home(ctx, e->slot_offset);
        emit_modrm_insn(ctx, code, cur, r, &m, 0x00, 0x40, 0x80, 0, width == 8 ? 0x8A : 0x8B, 0, width);
    } else {
        emit_rr(cur, width, width == 8 ? 0x88 : 0x89, -1, arg_regs[p], r);
    }
    regcache_clear(ctx, r);
    regcache_var_written(ctx, r, *cur);
}

void xmm_load_param(CompileContext* ctx, FunctionRecord* f, int x, uint8_t** cur, uint8_t* code)
{
    (void)f;
    const RegVarEntry* e = &ctx->codegen->reg_vars[CG_XMM_BASE + x];
    if (!floating(e->type_code))
        return;
    int prefix = e->type_code == RV_TYPE_DOUBLE ? FP_PREFIX_SD : FP_PREFIX_SS;
    int p = e->slot_offset / 8;
    if (p >= 4) {
        CodegenOperand m = param_home(ctx, e->slot_offset);
        sse_mem(ctx, code, cur, prefix, false, FP_OP_MOVS_LOAD, x, &m);
    } else if (p != x) {
        xmm_copy(cur, x, p);
    }
}

void reg_vars_load_params(CompileContext* ctx, FunctionRecord* f, uint8_t** cur, uint8_t* code)
{
    CodegenState* g = ctx->codegen;
    for (int i = 0; i < CG_PRESERVED_COUNT; i++)
        if (g->reg_vars[preserved_regs[i]].slot_kind == RV_PARAM)
            reg_load_param(ctx, f, preserved_regs[i], cur, code);
    for (int x = 6; x < 16; x++)
        if (g->reg_vars[CG_XMM_BASE + x].slot_kind == RV_PARAM)
            xmm_load_param(ctx, f, x, cur, code);
}

static void push_var(CompileContext* ctx, int l, int load)
{
    CodegenOperand* o = operand_push_reg(ctx, l);
    if (o && load == CG_I_LDF)
        o->kind = OPK_FLOAT;
    else if (o && load == CG_I_LDD)
        o->kind = OPK_DOUBLE;
}

// Removes the top operand and hands out a taken copy of it.
static CodegenOperand pop_value(CompileContext* ctx, uint8_t* code, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    int n = g->operand_count;
    CodegenOperand* o = operand_take(ctx, code, cur, n - 1, 1);
    CodegenOperand v;
    operand_copy(&v, o);
    g->operand_count = n - 1;
    return v;
}

// Frees whatever registers a consumed value still names.
static void drop_value(CompileContext* ctx, CodegenOperand* v)
{
    if (v->kind == OPK_DOUBLE || v->kind == OPK_FLOAT)
        reg_free_xmm(ctx, v->base);
    else
        operand_release_regs(ctx, v);
}

// Group-1 digit (add 0, or 1, and 4, sub 5, xor 6) and register-source opcode.
static bool group1(int op, int* digit, int* rr)
{
    switch (op) {
    case RV_ADD: *digit = 0; *rr = 0x03; return true;
    case RV_SUB: *digit = 5; *rr = 0x2B; return true;
    case RV_AND: *digit = 4; *rr = 0x23; return true;
    case RV_XOR: *digit = 6; *rr = 0x33; return true;
    case RV_OR: *digit = 1; *rr = 0x0B; return true;
    default: return false;
    }
}

static int shift_digit(int op, int type)
{
    return op == RV_SHL ? 4 : (type & 1) ? 5 : 7;
}

// l op= c for an integer constant.
static void update_const(CompileContext* ctx, uint8_t* code, uint8_t** cur, int l, int op, int type, int64_t c)
{
    int width = var_width(type);
    if (width < 64)
        c = (int32_t)c;
    if (op == RV_SHL || op == RV_SHR) {
        int n = (int)(c & (width - 1));
        if (width < 32 || n == 0)
            return;
        if (n == 1) {
            emit_rr(cur, width, 0xD1, -1, shift_digit(op, type), l);
        } else {
            emit_rr(cur, width, 0xC1, -1, shift_digit(op, type), l);
            cg_byte(cur, n);
        }
        return;
    }
    int digit, rr;
    if (!group1(op, &digit, &rr))
        return;
    uint64_t mask = width == 64 ? ~0ull : (1ull << width) - 1;
    uint64_t low = (uint64_t)c & mask;
    if (op == RV_AND ? low == mask : low == 0)
        return;  // leaves the value as it is
    if (op == RV_AND && low == 0) {
        emit_rr(cur, 32, 0x33, -1, l, l);
        return;
    }
    if ((op == RV_ADD || op == RV_SUB) && (low == 1 || low == mask)) {
        bool up = (op == RV_ADD) == (low == 1);
        emit_rr(cur, width, width == 8 ? 0xFE : 0xFF, -1, up ? 0 : 1, l);
        return;
    }
    if (width == 64 && (c < INT32_MIN || c > INT32_MAX)) {
        int t = reg_alloc(ctx, code, cur);
        if (t < 0)
            t = R_AX;
        emit_load_imm(ctx, code, cur, c, 64, R_NONE, t);
        emit_rr(cur, 64, rr, -1, l, t);
        reg_free(ctx, t);
        regcache_clear(ctx, t);
        return;
    }
    if (width == 8) {
        emit_rr(cur, 8, 0x80, -1, digit, l);
        cg_byte(cur, (int)(c & 0xFF));
    } else if (fits8(width == 16 ? (int16_t)c : c)) {
        emit_rr(cur, width, 0x83, -1, digit, l);
        cg_byte(cur, (int)(c & 0xFF));
    } else if (width == 16) {
        emit_rr(cur, 16, 0x81, -1, digit, l);
        cg_byte(cur, (int)(c & 0xFF));
        cg_byte(cur, (int)((c >> 8) & 0xFF));
    } else {
        emit_rr(cur, width, 0x81, -1, digit, l);
        cg_u32(cur, (uint32_t)c);
    }
}

// l op= v for a value that is not constant.
static void update_value(CompileContext* ctx, uint8_t* code, uint8_t** cur, int l, int op, int type,
                         CodegenOperand* v)
{
    int width = var_width(type);
    if (op == RV_SHL || op == RV_SHR) {
        if (width < 32) {
            drop_value(ctx, v);
            return;
        }
        int c = v->load_op ? operand_load_reg(ctx, code, cur, v, R_CX, CG_I_LD32)
                           : emit_move32(ctx, code, cur, v, R_CX, 0, R_NONE);
        emit_rr(cur, width, 0xD3, -1, shift_digit(op, type), l);
        reg_free(ctx, c);
        regcache_clear(ctx, R_CX);
        return;
    }
    int digit, rr;
    if (!group1(op, &digit, &rr)) {
        drop_value(ctx, v);
        return;
    }
    int opcode = width == 8 ? rr - 1 : rr;  // the byte forms precede the others
    if (v->load_op) {
        CodegenOperand m;
        operand_copy(&m, v);
        m.load_op = 0;
        emit_modrm_insn(ctx, code, cur, l, &m, 0x00, 0x40, 0x80, 0, opcode, 0, width);
        operand_release_regs(ctx, v);
        return;
    }
    int r = width == 64 ? emit_move64(ctx, code, cur, v, R_NONE, 0, R_NONE)
                        : emit_move32(ctx, code, cur, v, R_NONE, 0, R_NONE);
    if (CG_32 && width == 8 && r >= 4) {
        // esi and edi have no byte form: the value goes through a byte register.
        int b = reg_alloc_byte(ctx, code, cur);
        emit_rr(cur, 32, 0x89, -1, r, b);
        reg_free(ctx, r);
        r = b;
    }
    emit_rr(cur, width, opcode, -1, l, r);
    reg_free(ctx, r);
}

// x op= v for a double or float variable in xmm register x.
static void update_float_var(CompileContext* ctx, uint8_t* code, uint8_t** cur, int x, int op, bool dbl,
                             CodegenOperand* v)
{
    static const uint8_t ops[4] = {FP_OP_ADD, FP_OP_SUB, FP_OP_MUL, FP_OP_DIV};
    int prefix = dbl ? FP_PREFIX_SD : FP_PREFIX_SS;
    if (op < RV_ADD || op > RV_DIV) {
        drop_value(ctx, v);
        return;
    }
    sse_op_value(ctx, code, cur, prefix, ops[op], x, v, dbl);
}

// l := v for an integer variable.
static void store_int(CompileContext* ctx, uint8_t* code, uint8_t** cur, int l, int type, CodegenOperand* v)
{
    int width = var_width(type);
    if (v->load_op) {
        CodegenOperand m;
        operand_copy(&m, v);
        m.load_op = 0;
        emit_modrm_insn(ctx, code, cur, l, &m, 0x00, 0x40, 0x80, 0, width == 8 ? 0x8A : 0x8B, 0, width);
        operand_release_regs(ctx, v);
        regcache_clear(ctx, l);
        return;
    }
    if (op_is_const(v)) {
        emit_load_imm(ctx, code, cur, width == 64 ? v->disp : (int64_t)(uint32_t)v->disp, width, R_NONE, l);
        regcache_clear(ctx, l);
        return;
    }
    int r = width == 64 ? emit_move64(ctx, code, cur, v, l, 2, R_NONE) : emit_move32(ctx, code, cur, v, l, 2, R_NONE);
    if (r != l && r >= 0) {
        emit_rr(cur, width == 64 ? 64 : 32, 0x89, -1, r, l);
        reg_free(ctx, r);
    }
    regcache_clear(ctx, l);
}

// mov [rsp + d], l at the variable's width.
static void write_back(CompileContext* ctx, uint8_t* code, uint8_t** cur, int l, int32_t d, int type)
{
    CodegenOperand slot = op_reg(R_SP);
    slot.disp = d;
    if (type == RV_TYPE_DOUBLE || type == RV_TYPE_FLOAT) {
        sse_mem(ctx, code, cur, type == RV_TYPE_DOUBLE ? FP_PREFIX_SD : FP_PREFIX_SS, false, FP_OP_MOVS_STORE, l,
                &slot);
        return;
    }
    int width = var_width(type);
    emit_modrm_insn(ctx, code, cur, l, &slot, 0x00, 0x40, 0x80, 0, width == 8 ? 0x88 : 0x89, 0, width);
    regcache_update(ctx, *cur, &slot, l, 0);
}

static bool is_load(int item)
{
    return item >= CG_I_LD8 && item <= CG_I_LD64;
}

// After x = v and a load of x at IR offset at: true when the items that
// follow consume the value before anything can write x again (a return, an
// argument, a store of it into another variable, a compare with a
// constant), so that x's own register may stand for it.
static bool used_at_once(const uint8_t* fn_ir, int32_t at, int32_t len)
{
    if (at >= len)
        return false;
    int t = fn_ir[at];
    if ((t >= CG_I_RETV8 && t <= CG_I_RETVF) || t == CG_I_ARG || t == CG_I_POP)
        return true;
    int n = cg_item_length(fn_ir + at);
    if (at + n >= len)
        return false;
    int u = fn_ir[at + n];
    if (t == CG_I_PARAM || t == CG_I_LOCAL)
        return u >= CG_I_ST8 && u <= CG_I_ST64;
    if (t == CG_I_CONST || t == CG_I_CONST64)
        return u >= CG_I_CMP32 && u < CG_I_OBJEQ;  // an operation may keep x's register in its result's form
    return false;
}

// The value just stored into l, as an operand: l itself when it is used at
// once, else a copy in a new register, so that a later write of the
// variable leaves it as it was.
static void push_stored(CompileContext* ctx, uint8_t** cur, uint8_t* code, const uint8_t* fn_ir, int32_t at,
                        int32_t len, int l, int load)
{
    if (used_at_once(fn_ir, at, len)) {
        push_var(ctx, l, load);
        return;
    }
    if (load == CG_I_LDF || load == CG_I_LDD) {
        int x = xmm_alloc(ctx, code, cur);
        xmm_copy(cur, x, l);
        push_var(ctx, x, load);
        return;
    }
    int r = reg_alloc(ctx, code, cur);
    if (r < 0)
        r = R_AX;
    emit_rr(cur, 64, 0x89, -1, l, r);
    regcache_clear(ctx, r);
    push_var(ctx, r, load);
}

int32_t gen_reg_var_access(CompileContext* ctx, uint8_t* code, uint8_t** cur, const uint8_t* fn_ir, int32_t at,
                           int32_t len, const uint8_t* marks, int l, int32_t disp, int type)
{
    CodegenState* g = ctx->codegen;
    const uint8_t* ir = fn_ir + at;
    const uint8_t* end = fn_ir + len;
    int next = ir < end ? *ir : -1;
    if (is_load(next)) {
        push_var(ctx, l, next);
        return at + 1;
    }
    bool update = next == CG_I_UPDATE && ir + RV_UPDATE_LENGTH <= end;
    bool store = next >= CG_I_ST8 && next <= CG_I_ST64;
    if ((!update && !store) || g->operand_count < 1) {
        // Not a form the pre-pass admits: the slot itself, written back first.
        codegen_internal_error(ctx, "register variable ERROR.", next, (int32_t)(*cur - code), __LINE__);
        write_back(ctx, code, cur, l, disp, type);
        CodegenOperand a = op_reg(R_SP);
        a.disp = disp;
        operand_push(ctx, &a);
        return at;
    }
    CodegenOperand v = pop_value(ctx, code, cur);
    bool fl = floating(type);
    if (update) {
        int op = ir[2];
        if (fl)
            update_float_var(ctx, code, cur, l, op, type == RV_TYPE_DOUBLE, &v);
        else if (op_is_const(&v))
            update_const(ctx, code, cur, l, op, type, v.disp);
        else
            update_value(ctx, code, cur, l, op, type, &v);
        if (!fl)
            regcache_clear(ctx, l);
        ir += RV_UPDATE_LENGTH;
    } else {
        if (fl) {
            bool dbl = type == RV_TYPE_DOUBLE;
            if (v.load_op) {
                sse_mem(ctx, code, cur, dbl ? FP_PREFIX_SD : FP_PREFIX_SS, false, FP_OP_MOVS_LOAD, l, &v);
                operand_release_regs(ctx, &v);
            } else {
                xmm_take(ctx, code, cur, &v, dbl, l, false);
            }
        } else {
            store_int(ctx, code, cur, l, type, &v);
        }
        ir += 1;
    }
    if (!fl)
        regcache_var_written(ctx, l, *cur);
    // What follows decides whether the value is needed again.
    int after = ir < end ? *ir : -1;
    int32_t pos = (int32_t)(ir - fn_ir);
    bool label = marks && pos < len && marks[pos];
    if (after == CG_I_POP && !label)
        return pos + 1;
    if (is_load(after) && !label) {
        push_stored(ctx, cur, code, fn_ir, pos + 1, len, l, after);
        return pos + 1;
    }
    write_back(ctx, code, cur, l, disp, type);
    CodegenOperand* a = operand_push_reg(ctx, R_SP);
    if (a)
        a->disp = disp;
    return pos;
}

