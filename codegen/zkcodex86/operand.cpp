// The operand stack that mirrors the intermediate code's stack: push, pop,
// taking an operand ready for use, reloading spilled registers, loading into
// a register, and the temporary frame slots. Loads consult the
// register-content cache (regcache.cpp).
#include <stdlib.h>
#include <stddef.h>
#include <string.h>

#include "zkcodegen.h"

// Only the first conv_count bytes of conv_pairs mean anything: the pairs are
// neither cleared nor copied beyond them (a full operand is 304 bytes, and
// operands are made and pushed for every item).
static const size_t kOperandPairsAt = offsetof(CodegenOperand, conv_pairs);
// The pairs lie between these two offsets, so clearing up to the first and from the second onwards
// initialises an operand around them. This depends on base being declared directly behind
// conv_pairs: a field placed between the two would stay uninitialised.
static const size_t kOperandTailAt = offsetof(CodegenOperand, base);

// With scale, disp and load_op at zero the operand is the plain register value. Callers build a
// frame address from it by passing R_SP and setting disp, and turn that into a memory read by
// setting load_op.
CodegenOperand op_reg(int r)
{
    CodegenOperand o;
    memset(&o, 0, kOperandPairsAt);
    memset((char*)&o + kOperandTailAt, 0, sizeof o - kOperandTailAt);
    o.base = (uint8_t)r;
    o.index = R_NONE;
    o.kind = OPK_EXPR;
    return o;
}

// A constant has no base register; disp alone carries all 64 bits of it.
CodegenOperand op_const(int64_t v)
{
    CodegenOperand o = op_reg(R_NONE);
    o.disp = v;
    return o;
}

// Room for one more operand on the stack; false (1111) when it cannot grow.
static bool operand_room(CompileContext* ctx)
{
    CodegenState* g = ctx->codegen;
    if (g->operand_count >= g->operand_capacity) {
        int want = g->operand_capacity + CG_STEP_OPERANDS;
        // Growing may move the array, so an operand pointer obtained earlier must not be used
        // after a push.
        CodegenOperand* p = (CodegenOperand*)cg_realloc(g->operands, (size_t)want * sizeof(CodegenOperand));
        if (!p) {
            codegen_out_of_memory(ctx, __LINE__);
            return false;
        }
        g->operands = p;
        g->operand_capacity = want;
    }
    return true;
}

// On failure the count is unchanged and NULL comes back, so the caller has to test the result.
CodegenOperand* operand_push_reg(CompileContext* ctx, int r)
{
    if (!operand_room(ctx))
        return NULL;
    CodegenState* g = ctx->codegen;
    CodegenOperand* o = &g->operands[g->operand_count++];
    operand_set_reg(o, r);
    return o;
}

// d must not point into the operand stack: making room may move the array before d is read. When
// there is no room nothing is pushed.
void operand_push(CompileContext* ctx, const CodegenOperand* d)
{
    if (!operand_room(ctx))
        return;
    CodegenState* g = ctx->codegen;
    // Field by field: the source was mostly just written field by field, and
    // wide copies of it would wait for those narrow stores. Its pairs are dropped.
    CodegenOperand* o = &g->operands[g->operand_count++];
    operand_head_clear(o, d->spilled_load_op);
    o->base = d->base;
    o->index = d->index;
    o->wide_const = d->wide_const;
    o->kind = d->kind;
    o->scale = d->scale;
    o->disp = d->disp;
    o->base_slot = d->base_slot;
    o->index_slot = d->index_slot;
    o->block_size = d->block_size;
}

CodegenOperand* operand_top(CompileContext* ctx, int depth)
{
    CodegenState* g = ctx->codegen;
    // Depth 0 is the operand pushed last. With three operands, depth 2 gives entry 0, and depth 3
    // gives -1 and therefore NULL.
    int k = g->operand_count - 1 - depth;
    return k >= 0 ? &g->operands[k] : NULL;
}

// An address owns its index register only when scale is nonzero, while a pair owns both halves
// whatever its scale. The register names are erased, so a caller that still needs the address
// copies the operand first.
void operand_release_regs(CompileContext* ctx, CodegenOperand* o)
{
    if (o->kind <= OPK_CODE) {
        reg_free(ctx, o->base);
        if (o->scale != 0)
            reg_free(ctx, o->index);
    } else if (o->kind == OPK_PAIR) {
        reg_free(ctx, o->base);
        reg_free(ctx, o->index);
    } else {
        return;
    }
    // Released: the operand names no register any more.
    if (o->base != R_SP)
        o->base = R_NONE;
    // A base of R_SP has been kept above, so a frame operand still names its slot apart from any
    // index.
    o->index = R_NONE;
}

// Like operand_release_regs, but R_SP, R_SI and R_DI stay with the operand, and a register that
// stays keeps its name in base or index.
void operand_release_scratch(CompileContext* ctx, CodegenOperand* o)
{
    bool pair = o->kind == OPK_PAIR;
    if (!(o->kind <= OPK_CODE || pair))
        return;
    int b = o->base;
    if (b != R_SP && b != R_SI && b != R_DI && b != R_NONE) {
        reg_free(ctx, b);
        o->base = R_NONE;
    }
    int x = o->index;
    if ((o->scale != 0 || pair) && x != R_SP && x != R_SI && x != R_DI && x != R_NONE) {
        reg_free(ctx, x);
        o->index = R_NONE;
    }
}

void operand_pop(CompileContext* ctx, uint8_t** cur)
{
    (void)cur;
    CodegenState* g = ctx->codegen;
    if (g->operand_count <= 0)
        return;
    CodegenOperand* o = &g->operands[--g->operand_count];
    if (o->kind <= OPK_CODE) {
        // A spilled half lives in its frame slot, so the register number left in the operand is no
        // longer its own to free.
        if (!o->base_spilled)
            reg_free(ctx, o->base);
        if (o->scale != 0 && !o->index_spilled)
            reg_free(ctx, o->index);
    } else if (o->kind == OPK_PAIR) {
        if (!o->base_spilled)
            reg_free(ctx, o->base);
        if (!o->index_spilled)
            reg_free(ctx, o->index);
    } else if (o->kind == OPK_DOUBLE || o->kind == OPK_FLOAT) {
        // For these kinds base counts xmm registers, hence the separate release.
        reg_free_xmm(ctx, o->base);
    }
}

// Loads register r with the pointer-sized value at [m]: nothing when r holds it already, a
// copy of a scratch register that holds it, else the load.
static void load_qword(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, const CodegenOperand* m)
{
    CodegenOperand a;
    operand_copy(&a, m);
    a.load_op = 0;
    // The cache entry for r is made before the instruction is written; a false result means that r
    // needs no code.
    if (regcache_record(ctx, *cur, r, &a, CG_I_LDPTR)) {
        int h = regcache_find(ctx, &a, CG_I_LDPTR, r);
        if (h == R_NONE) {
            emit_modrm_insn(ctx, code, cur, r, &a, 0x00, 0x40, 0x80, 0, 0x8B, 0, CG_32 ? 32 : 64);
            return;
        }
        // Opcode 0x89 moves its register field into its r/m field, so h is the source and r the
        // destination.
        emit_rr(cur, CG_32 ? 32 : 64, 0x89, -1, h, r);
    }
    regcache_check_hit(ctx, code, cur, r, &a, CG_I_LDPTR);
}

// A register that receives the pointer-sized value at [m]: a free scratch register that
// holds it already, else a new one loaded by load_qword.
static int qword_register(CompileContext* ctx, uint8_t* code, uint8_t** cur, const CodegenOperand* m)
{
    CodegenOperand a;
    operand_copy(&a, m);
    a.load_op = 0;
    // Asking the cache before allocating can save both the load and a fresh register.
    int h = regcache_take_free(ctx, &a, CG_I_LDPTR);
    if (h != R_NONE) {
        regcache_check_hit(ctx, code, cur, h, &a, CG_I_LDPTR);
        return h;
    }
    int r = reg_alloc(ctx, code, cur);
    if (r < 0)
        r = R_AX;
    load_qword(ctx, code, cur, r, &a);
    return r;
}

static void operand_reload_spilled(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o);

// When registers are loaded, the spill flags are still set on return; operand_take clears them
// after its own call of the helper.
void operand_reload(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o)
{
    if (o->base_spilled || o->index_spilled)
        operand_reload_spilled(ctx, code, cur, o);
}

static void operand_reload_spilled(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o)
{
    // A bare spilled base needs no register: the operand becomes the slot itself. Say a base
    // spilled to slot 40 had load_op CG_I_LD32. It turns into [sp+40] with one indirection
    // pending, and operand_take_pending later loads the pointer from there into r, leaving a
    // 32-bit load from [r].
    if (o->base_spilled && o->kind <= OPK_CODE && o->scale == 0 && o->disp == 0) {
        int32_t slot = o->base_slot;
        // Without a load or pending indirection the slot holds the value itself, so the kind of
        // the spill decides whether it is read back as a float, a double or a pointer-sized
        // integer.
        uint8_t spilled = o->spilled_load_op;
        bool had_load = o->load_op != 0;
        o->base = R_SP;
        o->disp = slot;
        o->kind = OPK_EXPR;
        if (had_load || o->deref_count)
            o->deref_count++;  // the slot holds the address: one more indirection
        else
            o->load_op = (spilled == CG_I_LDF || spilled == CG_I_LDD) ? spilled : CG_I_LDPTR;
        o->base_spilled = 0;
        return;
    }
    // A displacement or scaled index still has to be added to the base, so here the registers are
    // really reloaded, and disp and scale stay as they were.
    if (o->base_spilled) {
        int r = reg_alloc(ctx, code, cur);
        CodegenOperand m = op_reg(R_SP);
        m.disp = o->base_slot;
        load_qword(ctx, code, cur, r, &m);
        o->base = (uint8_t)r;
    }
    if (o->index_spilled) {
        int r = reg_alloc(ctx, code, cur);
        CodegenOperand m = op_reg(R_SP);
        m.disp = o->index_slot;
        load_qword(ctx, code, cur, r, &m);
        o->index = (uint8_t)r;
    }
}

static void operand_take_pending(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int conv);

// Returns NULL for a position outside the stack. Spilled registers come back first, because the
// pending indirections and conversions work on the operand's base and index.
CodegenOperand* operand_take(CompileContext* ctx, uint8_t* code, uint8_t** cur, int position, int conv)
{
    CodegenState* g = ctx->codegen;
    if (position < 0 || position >= g->operand_count)
        return NULL;
    CodegenOperand* o = &g->operands[position];
    // The flags are written only when set: reads that span fresh narrow
    // writes wait for them, and operands are read again at once.
    if (o->base_spilled || o->index_spilled) {
        operand_reload_spilled(ctx, code, cur, o);
        o->base_spilled = 0;
        o->index_spilled = 0;
    }
    if (o->deref_count || o->conv_count)
        operand_take_pending(ctx, code, cur, o, conv);
    return o;
}

// The indirections and conversions that wait on a taken operand, done.
static void operand_take_pending(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int conv)
{
    // The first indirection costs no code: it becomes the operand's load, which the consumer can
    // fold into its own instruction. With deref_count 2 and no load, one is absorbed here and the
    // loop emits a single pointer load, leaving [r] to be read.
    if (o->deref_count && !o->load_op) {
        o->deref_count--;
        o->load_op = CG_I_LDPTR;
    }
    while (o->deref_count) {
        o->deref_count--;
        CodegenOperand m;
        // The copy keeps the address while the original's registers are released, which lets the
        // result reuse one of them.
        operand_copy(&m, o);
        operand_release_regs(ctx, o);
        int r = qword_register(ctx, code, cur, &m);
        o->base = (uint8_t)r;
        o->kind = OPK_EXPR;
        o->disp = 0;
        o->scale = 0;
        o->index = R_NONE;
    }
    int n = o->conv_count;
    if (n) {
        uint8_t pairs[256];
        // The pairs are copied out and the count zeroed before converting, since emit_convert
        // works on this same operand and must find nothing pending. They run in the order they
        // were queued.
        memcpy(pairs, o->conv_pairs, (size_t)n);
        o->conv_count = 0;
        for (int i = 0; i + 1 < n; i += 2)
            emit_convert(ctx, code, cur, o, pairs[i], pairs[i + 1], conv);
        o->conv_count = 0;
    }
}

// An operand without a load is returned as it stands. Otherwise the pointer-sized value at its
// address is loaded, and the result addresses memory through that register with the same load_op
// and block size; the old displacement and index are used up by the load.
CodegenOperand* operand_take_reg(CompileContext* ctx, uint8_t* code, uint8_t** cur, int position)
{
    CodegenOperand* o = operand_take(ctx, code, cur, position, 1);
    if (!o || !o->load_op)
        return o;
    uint8_t load = o->load_op;
    CodegenOperand m;
    operand_copy(&m, o);
    operand_release_regs(ctx, o);
    int r = qword_register(ctx, code, cur, &m);
    CodegenOperand n = op_reg(r);
    n.load_op = load;
    n.block_size = o->block_size;
    *o = n;
    return o;
}

// Any tag other than these three yields 8, so the result is meaningful only for integer loads.
static int load_width(int load)
{
    return load == CG_I_LD64 ? 64 : load == CG_I_LD32 ? 32 : load == CG_I_LD16 ? 16 : 8;
}

// Returns the register that holds the value; w is the wanted one, or R_NONE for no preference. The
// operand's registers are released but it is not rewritten to name the result, so the caller must
// use the return value.
int operand_load_reg(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int w, int load)
{
    CodegenOperand m;
    operand_copy(&m, o);
    m.load_op = 0;
    // A preserved register in use is loaded directly, without reg_for_operand. The address
    // registers are then released below, once the load no longer needs them.
    bool var = w != R_NONE && reg_is_preserved_in_use(ctx, w);
    if (w == R_NONE && ((m.kind == OPK_EXPR && m.base == R_SP) || (m.kind == OPK_DATA && m.base == R_NONE))) {
        // The value is in a free scratch register already.
        int h = regcache_take_free(ctx, &m, load);
        if (h != R_NONE) {
            operand_release_regs(ctx, o);
            regcache_check_hit(ctx, code, cur, h, &m, load);
            return h;
        }
    }
    if (w != R_NONE && !var && regcache_take_wanted(ctx, w, &m, load)) {
        // The wanted register holds the value already.
        operand_release_regs(ctx, o);
        regcache_check_hit(ctx, code, cur, w, &m, load);
        return w;
    }
    int d;
    if (var) {
        d = w;
    } else {
        d = reg_for_operand(ctx, code, cur, o, w);
        if (d < 0)
            d = R_AX;
    }
    int width = load_width(load);
    if (regcache_record(ctx, *cur, d, &m, load)) {
        // An 8-bit value is not copied from another register; unless d holds it already, it is
        // read from memory.
        int h = load == CG_I_LD8 ? R_NONE : regcache_find(ctx, &m, load, d);
        // In 32-bit code the byte encodings 4 to 7 mean ah, ch, dh and bh. Loading esi (6) with
        // 0x8A would write dh, so the zero-extending 0F B6 form with its full-width destination is
        // used.
        if (h == R_NONE && CG_32 && width == 8 && d >= 4)  // no byte form: movzx
            emit_modrm_insn(ctx, code, cur, d, &m, 0x00, 0x40, 0x80, 0, 0x0F, 0xB6, 32);
        else if (h == R_NONE)
            emit_modrm_insn(ctx, code, cur, d, &m, 0x00, 0x40, 0x80, 0, width == 8 ? 0x8A : 0x8B, 0, width);
        else
            emit_rr(cur, width == 64 ? 64 : 32, 0x89, -1, h, d);
        // A fresh load from memory is finished here; only a value obtained through the cache goes
        // on to regcache_check_hit.
        if (h == R_NONE) {
            if (var)
                operand_release_regs(ctx, o);
            return d;
        }
    }
    regcache_check_hit(ctx, code, cur, d, &m, load);
    if (var)
        operand_release_regs(ctx, o);
    return d;
}

// Temporaries lie above the outgoing area and the function's frame. With outgoing 32, frame 48 and
// 8 bytes in use, a request for 8 returns offset 88 and raises temp_used to 16. temp_size keeps
// the highest use seen.
int32_t temp_slot_reserve(CompileContext* ctx, int size)
{
    CodegenState* g = ctx->codegen;
    int32_t frame = g->current_function ? g->current_function->frame_size : 0;
    int32_t s = g->outgoing_size + frame + g->temp_used;
    g->temp_used += size;
    if (g->temp_used > g->temp_size)
        g->temp_size = g->temp_used;
    return s;
}

// Stores a, and b four bytes above it, then frees both registers. b has two special values: -1
// means a single 4-byte value, and R_NONE means an 8-byte value whose high half is zero.
int32_t temp_slot_store(CompileContext* ctx, uint8_t* code, uint8_t** cur, int a, int b)
{
    int32_t s = temp_slot_reserve(ctx, b == -1 ? 4 : 8);
    CodegenOperand m = op_reg(R_SP);
    m.disp = s;
    regcache_update(ctx, *cur, &m, a, CG_I_LD32);
    emit_modrm_insn(ctx, code, cur, a, &m, 0x00, 0x40, 0x80, 0, 0x89, 0, 32);
    m.disp = s + 4;
    if (b == R_NONE) {
        // No register holds the zero, so the cache can only forget this slot, not link it to a
        // register. The immediate must directly follow the address bytes of the 0xC7 instruction.
        regcache_forget_store(ctx, &m, 4);
        emit_modrm_insn(ctx, code, cur, R_NONE, &m, 0x00, 0x40, 0x80, 0, 0xC7, 0, 32);
        cg_u32(cur, 0);
    } else if (b != -1) {
        regcache_update(ctx, *cur, &m, b, CG_I_LD32);
        emit_modrm_insn(ctx, code, cur, b, &m, 0x00, 0x40, 0x80, 0, 0x89, 0, 32);
        reg_free(ctx, b);
    }
    reg_free(ctx, a);
    return s;
}

// A pair or a scaled operand stores its index as the second word; otherwise one word is stored.
// Afterwards the operand is a frame slot read with the given load.
void operand_to_temp_slot(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int load)
{
    int b = o->scale != 0 || o->kind == OPK_PAIR ? o->index : -1;
    int32_t s = temp_slot_store(ctx, code, cur, o->base, b);
    CodegenOperand n = op_reg(R_SP);
    n.disp = s;
    n.load_op = (uint8_t)load;
    *o = n;
}

// Returns 1 when o lived in xmm register x and now reads from a frame slot. A register that holds
// a variable, or an operand living elsewhere, gives 0 and no code. x itself is not freed here.
int xmm_operand_spill(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int x)
{
    CodegenState* g = ctx->codegen;
    if (g->reg_vars[CG_XMM_BASE + x].slot_kind)
        return 0;
    if (!((o->kind == OPK_DOUBLE || o->kind == OPK_FLOAT) && o->base == x))
        return 0;
    bool dbl = o->kind == OPK_DOUBLE;
    int32_t s = temp_slot_reserve(ctx, dbl ? 8 : 4);
    CodegenOperand m = op_reg(R_SP);
    m.disp = s;
    // Prefix F2 makes 0F 11 a store of a double and F3 that of a float, matching the 8 or 4 bytes
    // reserved.
    emit_modrm_insn(ctx, code, cur, x, &m, 0x00, 0x40, 0x80, dbl ? 0xF2 : 0xF3, 0x0F, 0x11, 32);
    *o = m;
    o->load_op = dbl ? CG_I_LDD : CG_I_LDF;
    return 1;
}

