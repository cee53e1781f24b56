// The register-content cache: which memory value, address or register copy
// each general register holds, so that loads can be skipped or turned into
// register copies. Every entry is timed by the code position at which it was
// recorded; an entry that reads another register is valid only while that
// register's own entry is older. Stores forget every entry they may alias:
// the exact target, and for a target that is not a private frame slot every
// value of static data, of address-taken frame slots and of memory reached
// through a register.
#include <stdlib.h>
#include <string.h>

#include "zkcodegen.h"

static bool is_scratch(int r)
{
    for (int i = 0; i < CG_SCRATCH_COUNT; i++)
        if (scratch_regs[i] == r)
            return true;
    return false;
}

// Bytes read by a load item.
static int32_t load_bytes(int load)
{
    switch (load) {
    case CG_I_LD8: return 1;
    case CG_I_LD16: return 2;
    case CG_I_LD32:
    case CG_I_LDF: return 4;
    default: return 8;
    }
}

// The register's entry is set and was recorded before `pos`. A register
// that holds a register variable changes with every write of the variable:
// what was read through it is not trusted.
static bool older(const CodegenState* g, int r, const uint8_t* pos)
{
    if (r < 0 || r >= 16 || g->reg_vars[r].slot_kind)
        return false;
    const RegCacheEntry* b = &g->reg_cache[r];
    return b->load_pos && b->load_pos < pos;
}

// Operands the cache can describe: static data without a base register, and
// expressions with one. A constant address (no base, kind OPK_EXPR) is never
// one, nor static data plus a base, so that neither is taken for the other.
static bool describable(const CodegenOperand* o)
{
    if (o->kind == OPK_DATA)
        return o->base == R_NONE;
    return o->kind == OPK_EXPR && o->base != R_NONE;
}

static bool entry_matches(const CodegenState* g, const RegCacheEntry* e, const CodegenOperand* o)
{
    if (!e->load_pos || !describable(o))
        return false;
    if (e->src_base != o->base || e->src_disp != (int32_t)o->disp || e->src_scale != o->scale)
        return false;
    if ((int64_t)(int32_t)o->disp != o->disp)
        return false;
    int b = o->base;
    if (b == R_NONE) {
        if (o->kind != OPK_DATA)
            return false;
    } else if (b != R_SP) {
        if (o->kind != OPK_EXPR || !older(g, b, e->load_pos))
            return false;
    }
    if (o->scale != 0 && (e->src_index != o->index || !older(g, o->index, e->load_pos)))
        return false;
    return true;
}

int regcache_lookup(CompileContext* ctx, int r, const CodegenOperand* o, int load)
{
    CodegenState* g = ctx->codegen;
    if (g->cache_off || r < 0 || r >= 16)
        return 0;
    RegCacheEntry* e = &g->reg_cache[r];
    if (!entry_matches(g, e, o))
        return 0;
    if (load == -1) {
        e->load_pos = NULL;
        return 0;
    }
    return e->src_load_op == load;
}

int regcache_find(CompileContext* ctx, const CodegenOperand* o, int load, int excluded)
{
    CodegenState* g = ctx->codegen;
    if (g->cache_off)
        return R_NONE;
    for (int i = 0; i < CG_SCRATCH_COUNT; i++) {
        int r = scratch_regs[i];
        if (r == excluded)
            continue;
        const RegCacheEntry* e = &g->reg_cache[r];
        if (entry_matches(g, e, o) && e->src_load_op == load)
            return r;
    }
    return R_NONE;
}

int regcache_match_operand(CompileContext* ctx, const CodegenOperand* o, int load)
{
    return regcache_find(ctx, o, load, R_NONE);
}

// True when some operand on the stack names r as its base or index.
static bool operand_uses(const CodegenState* g, int r)
{
    for (int k = 0; k < g->operand_count; k++) {
        const CodegenOperand* o = &g->operands[k];
        if (o->kind <= OPK_CODE || o->kind == OPK_PAIR) {
            if (o->base == r && !o->base_spilled)
                return true;
            if ((o->scale != 0 || o->kind == OPK_PAIR) && o->index == r && !o->index_spilled)
                return true;
        }
    }
    return false;
}

int regcache_take_free(CompileContext* ctx, const CodegenOperand* o, int load)
{
    CodegenState* g = ctx->codegen;
    if (g->cache_off)
        return R_NONE;
    for (int i = 0; i < CG_SCRATCH_COUNT; i++) {
        int r = scratch_regs[i];
        if (g->reg_in_use[r] || operand_uses(g, r))
            continue;
        const RegCacheEntry* e = &g->reg_cache[r];
        if (entry_matches(g, e, o) && e->src_load_op == load) {
            g->reg_in_use[r] = 1;
            return r;
        }
    }
    return R_NONE;
}

int regcache_take_wanted(CompileContext* ctx, int w, const CodegenOperand* o, int load)
{
    CodegenState* g = ctx->codegen;
    if (g->cache_off || w < 0 || w >= 16 || !is_scratch(w) || g->reg_in_use[w] || operand_uses(g, w))
        return 0;
    const RegCacheEntry* e = &g->reg_cache[w];
    if (!entry_matches(g, e, o) || e->src_load_op != load)
        return 0;
    g->reg_in_use[w] = 1;
    return 1;
}

int regcache_record(CompileContext* ctx, uint8_t* position, int r, const CodegenOperand* o, int load)
{
    CodegenState* g = ctx->codegen;
    if (g->cache_off || r < 0 || r >= 16)
        return 1;
    RegCacheEntry* e = &g->reg_cache[r];
    if (is_scratch(r) && entry_matches(g, e, o) && e->src_load_op == load)
        return 0;
    if (!describable(o) || (int64_t)(int32_t)o->disp != o->disp || (o->base == r && load == 0) ||
        (o->scale != 0 && o->index == r)) {
        e->load_pos = NULL;
        return 1;
    }
    e->load_pos = position;
    g->temps_forgotten = -1;
    e->src_base = o->base;
    e->src_index = o->scale != 0 ? o->index : 0;
    e->src_scale = o->scale;
    e->src_disp = (int32_t)o->disp;
    e->src_load_op = (uint8_t)load;
    e->src_low_only = 0;
    return 1;
}

void regcache_record_copy(CompileContext* ctx, uint8_t* position, int r, int source)
{
    CodegenState* g = ctx->codegen;
    if (g->cache_off || r < 0 || r >= 16)
        return;
    RegCacheEntry* e = &g->reg_cache[r];
    if (source < 0 || source >= 16 || source == r || source == R_SP) {
        e->load_pos = NULL;
        return;
    }
    e->load_pos = position;
    e->src_base = (uint8_t)source;
    e->src_index = 0;
    e->src_scale = 0;
    e->src_disp = 0;
    e->src_load_op = 0;
    e->src_low_only = 0;
}

// The data address of m without its index (load item 0).
static CodegenOperand data_address(const CodegenOperand* m)
{
    CodegenOperand a = op_reg(R_NONE);
    a.kind = OPK_DATA;
    a.disp = m->disp;
    return a;
}

int regcache_data_address(CompileContext* ctx, const CodegenOperand* m, int reg)
{
    CodegenState* g = ctx->codegen;
    if (g->cache_off)
        return R_NONE;
    CodegenOperand a = data_address(m);
    for (int i = 0; i < CG_SCRATCH_COUNT; i++) {
        int r = scratch_regs[i];
        if (r == reg || (m->scale != 0 && r == m->index) || g->reg_in_use[r] || operand_uses(g, r))
            continue;
        const RegCacheEntry* e = &g->reg_cache[r];
        if (entry_matches(g, e, &a) && e->src_load_op == 0)
            return r;
    }
    return R_NONE;
}

void regcache_note_data_address(CompileContext* ctx, uint8_t* position, int t, const CodegenOperand* m)
{
    CodegenOperand a = data_address(m);
    if (is_scratch(t))
        regcache_record(ctx, position, t, &a, 0);
}

void regcache_clear_all(CompileContext* ctx)
{
    for (RegCacheEntry& e : ctx->codegen->reg_cache)
        e.load_pos = NULL;
    ctx->codegen->temps_forgotten = -1;  // the frame's layout may change before the next entry
    ctx->codegen->flags_at = NULL;
}

void regcache_forget_scratch(CompileContext* ctx)
{
    for (int i = 0; i < CG_SCRATCH_COUNT; i++)
        regcache_clear(ctx, scratch_regs[i]);
    ctx->codegen->flags_at = NULL;  // a jump target or a call: the flags come from elsewhere
}

// Frame slots: the outgoing-argument area, the locals, the temporary area
// and saved registers, the caller's home area with the parameters.
static bool frame_slot_aliased(const CodegenState* g, int32_t d)
{
    int32_t frame = g->current_function ? g->current_function->frame_size : 0;
    int32_t locals = g->outgoing_size, temps = g->outgoing_size + frame, params = g->frame_total + 8;
    if (d >= params)
        return (int64_t)d - params >= g->taken_param_min;
    if (d >= locals && d < temps)
        return (int64_t)d - locals >= g->taken_local_min;
    return false;
}

enum { RC_FRAME, RC_DATA, RC_OTHER };

static int entry_class(const RegCacheEntry* e)
{
    if (e->src_scale == 0 && e->src_base == R_SP)
        return RC_FRAME;
    if (e->src_scale == 0 && e->src_base == R_NONE)
        return RC_DATA;
    return RC_OTHER;
}

static bool overlaps(const RegCacheEntry* e, int64_t at, int64_t size)
{
    int64_t lo = e->src_disp, hi = lo + load_bytes(e->src_load_op);
    return size <= 0 || (lo < at + size && at < hi);
}

void regcache_forget_store(CompileContext* ctx, const CodegenOperand* o, int64_t size)
{
    CodegenState* g = ctx->codegen;
    int target = RC_OTHER;
    if (o->scale == 0 && o->kind == OPK_EXPR && o->base == R_SP)
        target = RC_FRAME;
    else if (o->scale == 0 && o->kind == OPK_DATA && o->base == R_NONE)
        target = RC_DATA;
    bool shared = target != RC_FRAME || frame_slot_aliased(g, (int32_t)o->disp);
    for (int r = 0; r < 16; r++) {
        RegCacheEntry* e = &g->reg_cache[r];
        if (!e->load_pos || e->src_load_op == 0 || e->src_load_op == CG_RC_SEXT32)
            continue;  // addresses, register copies and extensions do not read memory
        int c = entry_class(e);
        bool forget;
        if (c == RC_OTHER)
            forget = shared;
        else if (target == RC_OTHER)
            forget = c == RC_DATA || frame_slot_aliased(g, e->src_disp);
        else
            forget = c == target && overlaps(e, o->disp, size);
        if (forget)
            e->load_pos = NULL;
    }
}

void regcache_forget_operand(CompileContext* ctx, const CodegenOperand* o)
{
    regcache_forget_store(ctx, o, 8);
}

void regcache_update(CompileContext* ctx, uint8_t* position, const CodegenOperand* o, int r, int load)
{
    CodegenState* g = ctx->codegen;
    regcache_forget_store(ctx, o, load ? load_bytes(load) : 8);
    if (r >= 0 && r < 16)
        regcache_clear(ctx, r);
    if (g->cache_off || !load || o->scale != 0 || !is_scratch(r))
        return;
    bool frame = o->kind == OPK_EXPR && o->base == R_SP;
    bool data = o->kind == OPK_DATA && o->base == R_NONE;
    if (frame || data) {
        regcache_record(ctx, position, r, o, load);
        // A stored register may carry bits above the stored width.
        g->reg_cache[r].src_low_only = load != CG_I_LD64;
    }
}

void regcache_var_written(CompileContext* ctx, int v, uint8_t* position)
{
    if (v >= 0 && v < 16)
        ctx->codegen->var_written[v] = position;
}

// r's entry holds v's sign extension, recorded after v's last write.
static bool sext_valid(const CodegenState* g, int r, int v)
{
    const RegCacheEntry* e = &g->reg_cache[r];
    return e->load_pos && e->src_load_op == CG_RC_SEXT32 && e->src_base == v && g->reg_vars[v].slot_kind &&
           g->var_written[v] < e->load_pos;
}

int regcache_take_sext(CompileContext* ctx, int v, int excluded)
{
    CodegenState* g = ctx->codegen;
    if (g->cache_off || CG_32 || v < 0 || v >= 16)
        return R_NONE;
    for (int i = 0; i < CG_SCRATCH_COUNT; i++) {
        int r = scratch_regs[i];
        if (r == excluded || g->reg_in_use[r] || operand_uses(g, r) || !sext_valid(g, r, v))
            continue;
        g->reg_in_use[r] = 1;
        return r;
    }
    return R_NONE;
}

void regcache_note_sext(CompileContext* ctx, uint8_t* position, int r, int v)
{
    CodegenState* g = ctx->codegen;
    if (g->cache_off || CG_32 || !is_scratch(r) || v < 0 || v >= 16 || !g->reg_vars[v].slot_kind)
        return;
    RegCacheEntry* e = &g->reg_cache[r];
    e->load_pos = position;
    e->src_base = (uint8_t)v;
    e->src_index = 0;
    e->src_scale = 0;
    e->src_disp = 0;
    e->src_load_op = CG_RC_SEXT32;
    e->src_low_only = 0;
}

int regcache_kept_in_operand(CompileContext* ctx, int r)
{
    const CodegenState* g = ctx->codegen;
    if (CG_32 || r < 0 || r >= 16 || !is_scratch(r))
        return 0;
    const RegCacheEntry* e = &g->reg_cache[r];
    if (!e->load_pos)
        return 0;
    if (e->src_load_op == CG_RC_SEXT32)
        return 1;
    return e->src_load_op == 0 && e->src_base == R_NONE && e->src_scale == 0;  // a data address
}

// The end of a checking-mode test: t (pushed by the caller) must equal r, or
// the program traps; t is popped either way.
static void check_equal_or_trap(uint8_t** cur, int t, int r)
{
    emit_rr(cur, 64, 0x3B, -1, t, r);  // cmp t, r
    cg_byte(cur, 0x58 + t);            // pop t
    cg_byte(cur, 0x74);                // je over the ud2
    cg_byte(cur, 0x02);
    cg_byte(cur, 0x0F);
    cg_byte(cur, 0x0B);
}

void regcache_check_sext(CompileContext* ctx, uint8_t** cur, int r, int v)
{
    if (!ctx->codegen->cache_check || CG_32)
        return;
    int t = r == R_AX ? R_CX : R_AX;
    cg_byte(cur, 0x50 + t);             // push t
    emit_rr(cur, 64, 0x63, -1, t, v);   // movsxd t, v
    check_equal_or_trap(cur, t, r);
}

void regcache_check_data_address(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, const CodegenOperand* a)
{
    if (!ctx->codegen->cache_check || CG_32)
        return;
    int t = r == R_AX ? R_CX : R_AX;
    cg_byte(cur, 0x50 + t);  // push t
    emit_mov_imm_ptr(ctx, code, cur, t, OPK_DATA, a->disp);
    check_equal_or_trap(cur, t, r);
}

int regcache_low_only(CompileContext* ctx, int r)
{
    CodegenState* g = ctx->codegen;
    return r >= 0 && r < 16 && g->reg_cache[r].load_pos && g->reg_cache[r].src_low_only;
}

void regcache_forget_temps(CompileContext* ctx, int32_t from)
{
    CodegenState* g = ctx->codegen;
    // A higher start forgets a part of what a lower one forgot; only recorded loads add entries.
    if (g->temps_forgotten >= 0 && from >= g->temps_forgotten)
        return;
    int32_t frame = g->current_function ? g->current_function->frame_size : 0;
    int32_t lo = g->outgoing_size + frame + from;
    for (int r = 0; r < 16; r++) {
        RegCacheEntry* e = &g->reg_cache[r];
        if (e->load_pos && e->src_load_op != 0 && entry_class(e) == RC_FRAME && e->src_disp + load_bytes(e->src_load_op) > lo &&
            e->src_disp < g->frame_total)
            e->load_pos = NULL;
    }
    g->temps_forgotten = from >= 0 ? from : -1;
}

void regcache_check_hit(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, const CodegenOperand* o, int load)
{
    if (!ctx->codegen->cache_check)
        return;
    CodegenOperand m;
    operand_copy(&m, o);
    m.load_op = 0;
    int width = load == CG_I_LD8 ? 8 : load == CG_I_LD16 ? 16 : load == CG_I_LD64 ? 64 : 32;
    emit_modrm_insn(ctx, code, cur, r, &m, 0x00, 0x40, 0x80, 0, width == 8 ? 0x3A : 0x3B, 0, width);
    cg_byte(cur, 0x74);  // je over the ud2
    cg_byte(cur, 0x02);
    cg_byte(cur, 0x0F);
    cg_byte(cur, 0x0B);
}

