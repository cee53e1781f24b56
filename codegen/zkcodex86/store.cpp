// Stores of 8 to 64 bits and of struct values, stores of immediates, and the
// zero fill of a block.
#include <stdlib.h>
#include <string.h>

#include "zkcodegen.h"

// Emits the machine code for storing values to memory: constants, registers, floats, whole blocks
// and zero fills. emit_store takes an address and a value from the operand stack, picks an
// encoding by item and width, and leaves the address, the stored value or nothing there, depending
// on the item that follows. Blocks go through copy_unrolled or, from 48 bytes, through block_copy,
// which needs emit_block_move before the string instruction and emit_block_move_end after it, with
// the same keepers. Every path shares the register cache, which has to forget whatever a store
// overwrites, and the in-use marks and spill guard in CodegenState.
void emit_store_imm(CompileContext* ctx, int opcode, int reg_field, uint8_t* code, uint8_t** cur,
                    const CodegenOperand* m, int64_t imm, int imm_width, int wide)
{
    CodegenOperand a;
    operand_copy(&a, m);
    a.load_op = 0;
    // A wide store writes 8 bytes from a 4-byte immediate that the processor sign-extends, so wide
    // with imm_width 32 emits 4 immediate bytes but invalidates 8 bytes of cached memory.
    int width = wide ? 64 : imm_width;
    emit_modrm_insn(ctx, code, cur, R_NONE, &a, reg_field, 0x40 + reg_field, 0x80 + reg_field, 0, opcode, 0, width);
    if (imm_width == 8)
        cg_byte(cur, (int)imm);
    else if (imm_width == 16) {
        cg_byte(cur, (int)(imm & 0xFF));
        cg_byte(cur, (int)((imm >> 8) & 0xFF));
    } else {
        cg_u32(cur, (uint32_t)imm);
    }
    regcache_forget_store(ctx, m, width / 8);
}

// Names the load that would read back a value of this width; emit_store uses it to record the
// stored register in the cache under that load.
static int store_load_item(int width)
{
    return width == 8 ? CG_I_LD8 : width == 16 ? CG_I_LD16 : width == 32 ? CG_I_LD32 : CG_I_LD64;
}

static int store_width(int item)
{
    switch (item) {
    case CG_I_ST8: return 8;
    case CG_I_ST16: return 16;
    case CG_I_ST32:
    case CG_I_STF: return 32;
    default: return 64;
    }
}

// 32-bit code: an address of a base and an index register becomes one
// register (lea), so that both addresses of a block copy, ecx, esi and edi fit
// the six registers. A variable's register is left as it is.
static void address_in_one_register(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o)
{
    // Scale 0 means there is no index, so such an address already needs one register at most.
    // Operands with spilled parts are left alone, because their register fields cannot be read
    // directly.
    if (!CG_32 || o->kind > OPK_CODE || o->scale == 0 || o->base >= 8 || o->base == R_SP || o->index >= 8 ||
        o->base_spilled || o->index_spilled)
        return;
    // The frame register must not be overwritten while cg_frame_align is set, even if it is not
    // marked as preserved.
    bool base_free = !reg_is_preserved_in_use(ctx, o->base) && !(o->base == CG_FRAME_REG && cg_frame_align);
    int r = base_free ? o->base : !reg_is_preserved_in_use(ctx, o->index) ? o->index : R_NONE;
    if (r == R_NONE)
        return;
    // When base and index are the same register, other equals r and must stay taken, which is why
    // the release below is conditional.
    int other = r == o->base ? o->index : o->base;
    CodegenOperand a = *o;
    a.load_op = 0;
    emit_modrm_insn(ctx, code, cur, r, &a, 0x00, 0x40, 0x80, 0, 0x8D, 0, 64);
    regcache_clear(ctx, r);
    if (other != r)
        reg_free(ctx, other);
    // The lea has absorbed index, scale and displacement, so the operand becomes the bare
    // register. Its load_op is untouched, since only the address was computed.
    o->kind = OPK_EXPR;
    o->base = (uint8_t)r;
    o->index = R_NONE;
    o->scale = 0;
    o->disp = 0;
}

// The registers of an operand as spill-guard bits.
static uint32_t address_registers(const CodegenOperand* o)
{
    // Base 3 with index 6 gives 0x48. The limit of 16 also keeps the shift within the 32-bit mask.
    uint32_t bits = 0;
    if (o->kind <= OPK_CODE && o->base < 16 && !o->base_spilled)
        bits |= 1u << o->base;
    if (o->kind <= OPK_CODE && o->scale != 0 && o->index < 16 && !o->index_spilled)
        bits |= 1u << o->index;
    return bits;
}

// The two addresses of a block operation are kept from spills while it takes
// its registers (it works on copies of them, which would name a spilled
// register); set again after each taking, which may move them.
static void block_operands_guard(CompileContext* ctx, uint32_t guard, const CodegenOperand* src,
                                 const CodegenOperand* dst)
{
    ctx->codegen->spill_guard = guard | address_registers(src) | address_registers(dst);
}

// Unrolled copy of n bytes from [src] to [dst] through one register.
static void copy_unrolled(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* src,
                          CodegenOperand* dst, int64_t n)
{
    CodegenState* g = ctx->codegen;
    uint32_t guard = g->spill_guard;
    // Looks for a register from ax to bx that is neither in use nor home to a variable. If there
    // is none, folding each address into one register may release one for the copy.
    bool byte_free = false;
    for (int r = R_AX; r <= R_BX; r++)
        byte_free |= !g->reg_in_use[r] && !g->reg_vars[r].slot_kind;
    if (!byte_free) {
        address_in_one_register(ctx, code, cur, src);
        address_in_one_register(ctx, code, cur, dst);
    }
    block_operands_guard(ctx, guard, src, dst);
    // 32-bit code: by dwords, through a register with a byte form.
    int t = CG_32 ? reg_alloc_byte(ctx, code, cur) : reg_alloc(ctx, code, cur);
    g->spill_guard = guard;
    // Copied only after the register was taken, because taking it may move the operands' own
    // registers. The displacements advance on the copies, so the caller's operands still name the
    // start of each block.
    CodegenOperand s = *src, d = *dst;
    s.load_op = d.load_op = 0;
    int64_t left = n;
    while (left > 0) {
        // Takes the widest piece that still fits. For n = 47, 64-bit code emits five qwords, then
        // a dword, a word and a byte; the 32-bit form starts with eleven dwords and ends with the
        // same word and byte.
        int w = left >= 8 && !CG_32 ? 64 : left >= 4 ? 32 : left >= 2 ? 16 : 8;
        emit_modrm_insn(ctx, code, cur, t, &s, 0x00, 0x40, 0x80, 0, w == 8 ? 0x8A : 0x8B, 0, w);
        emit_modrm_insn(ctx, code, cur, t, &d, 0x00, 0x40, 0x80, 0, w == 8 ? 0x88 : 0x89, 0, w);
        s.disp += w / 8;
        d.disp += w / 8;
        left -= w / 8;
    }
    reg_free(ctx, t);
    regcache_clear(ctx, t);
}

// rsi := source address, rdi := destination address; rcx reserved.
static void load_address(CompileContext* ctx, uint8_t* code, uint8_t** cur, int target, const CodegenOperand* o)
{
    // Works on a copy with load_op cleared, since the address itself is wanted and not what it
    // points to.
    CodegenOperand m;
    operand_copy(&m, o);
    m.load_op = 0;
    // A bare register needs a mov, or nothing if it is already the target. In 32-bit code esp is
    // excluded here and goes through the lea below.
    if (m.kind == OPK_EXPR && m.scale == 0 && m.disp == 0 && m.base != R_NONE && !(CG_32 && m.base == R_SP)) {
        if (m.base != target)
            emit_rr(cur, 64, 0x89, -1, m.base, target);
        return;
    }
    // With neither base nor index the address is a constant, so it is loaded as an immediate.
    if ((m.kind == OPK_DATA || m.kind == OPK_EXPR) && m.base == R_NONE && m.scale == 0) {
        emit_mov_imm_ptr(ctx, code, cur, target, m.kind, m.disp);
        return;
    }
    emit_modrm_insn(ctx, code, cur, target, &m, 0x00, 0x40, 0x80, 0, 0x8D, 0, 64);
}

// Tells whether computing this address reads r. The index counts only when scale is nonzero, as
// the field means nothing otherwise.
static bool uses(const CodegenOperand* o, int r)
{
    return o->kind <= OPK_CODE && (o->base == r || (o->scale != 0 && o->index == r));
}

// A register that keeps r's value while r is used: r itself when it is free
// (taken, so the prologue saves it), else a copy in a register that is
// neither rsi nor rdi.
static int keep_register(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r)
{
    CodegenState* g = ctx->codegen;
    if (!g->reg_in_use[r])
        return reg_want(ctx, code, cur, r, 0);
    // rsi and rdi are marked as used for the length of the allocation so that neither can be
    // chosen as keeper; their real marks are put back right after.
    uint8_t si = g->reg_in_use[R_SI], di = g->reg_in_use[R_DI];
    g->reg_in_use[R_SI] = g->reg_in_use[R_DI] = 1;
    int k = reg_alloc(ctx, code, cur);
    g->reg_in_use[R_SI] = si;
    g->reg_in_use[R_DI] = di;
    if (k < 0)
        return r;
    regcache_record_copy(ctx, *cur, k, r);
    emit_rr(cur, 64, 0x89, -1, r, k);
    return k;
}

// Leaves the source address in rsi and the destination in rdi with rcx reserved for the count. The
// two keepers it reports must be handed to emit_block_move_end, which restores the old values from
// them.
void emit_block_move(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* src, CodegenOperand* dst,
                     int* keep_si, int* keep_di)
{
    CodegenState* g = ctx->codegen;
    uint32_t guard = g->spill_guard;
    address_in_one_register(ctx, code, cur, src);
    address_in_one_register(ctx, code, cur, dst);
    block_operands_guard(ctx, guard, src, dst);
    // rcx is taken before the keepers are chosen, so neither keeper can be the register that the
    // string instruction counts down.
    reg_want(ctx, code, cur, R_CX, 0);
    block_operands_guard(ctx, guard, src, dst);
    int kdi = keep_register(ctx, code, cur, R_DI);
    block_operands_guard(ctx, guard, src, dst);
    int ksi = keep_register(ctx, code, cur, R_SI);
    g->spill_guard = guard;
    CodegenOperand s = *src, d = *dst;
    // An address register that now serves as rsi or rdi is read from its keeper.
    if (kdi != R_DI) {
        // If the source was [rdi+8] and rdi's value now lives in rbx, it is read as [rbx+8], which
        // stays valid after rdi is loaded with the destination.
        if (s.base == R_DI) s.base = (uint8_t)kdi;
        if (s.scale && s.index == R_DI) s.index = (uint8_t)kdi;
        if (d.base == R_DI) d.base = (uint8_t)kdi;
        if (d.scale && d.index == R_DI) d.index = (uint8_t)kdi;
    }
    if (ksi != R_SI) {
        if (s.base == R_SI) s.base = (uint8_t)ksi;
        if (s.scale && s.index == R_SI) s.index = (uint8_t)ksi;
        if (d.base == R_SI) d.base = (uint8_t)ksi;
        if (d.scale && d.index == R_SI) d.index = (uint8_t)ksi;
    }
    // Both addresses now read only their keepers, rsp, rcx-free registers or
    // rsi/rdi when those held them; load the one that the other does not read first.
    if (uses(&d, R_SI)) {
        // Loading rsi first would destroy the register that the destination address is still
        // computed from.
        load_address(ctx, code, cur, R_DI, &d);
        load_address(ctx, code, cur, R_SI, &s);
    } else {
        load_address(ctx, code, cur, R_SI, &s);
        load_address(ctx, code, cur, R_DI, &d);
    }
    // Both registers now hold block addresses that the string instruction will advance, so nothing
    // recorded about their earlier contents holds.
    regcache_clear(ctx, R_SI);
    regcache_clear(ctx, R_DI);
    *keep_si = ksi;
    *keep_di = kdi;
}

void emit_block_move_end(CompileContext* ctx, uint8_t** cur, int keep_si, int keep_di)
{
    // A keeper equal to the register itself means its old value did not need saving, so there is
    // nothing to move back.
    if (keep_di != R_DI) {
        emit_rr(cur, 64, 0x89, -1, keep_di, R_DI);
        regcache_record_copy(ctx, *cur, R_DI, keep_di);
    }
    if (keep_si != R_SI) {
        emit_rr(cur, 64, 0x89, -1, keep_si, R_SI);
        regcache_record_copy(ctx, *cur, R_SI, keep_si);
    }
    reg_free(ctx, R_CX);
    // Releases either the separate keeper or, where rdi or rsi served as its own keeper, the
    // reservation made by keep_register.
    reg_free(ctx, keep_di);
    reg_free(ctx, keep_si);
    regcache_clear(ctx, R_CX);
}

// Releases the source's registers but not the destination's: emit_store still needs that address,
// either to push it as the result or to release it.
static void block_copy(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* src, CodegenOperand* dst,
                       int64_t n)
{
    int ksi, kdi;
    emit_block_move(ctx, code, cur, src, dst, &ksi, &kdi);
    emit_rep_fill_copy(ctx, cur, 0, n);
    emit_block_move_end(ctx, cur, ksi, kdi);
    operand_release_regs(ctx, src);
}

// The address is on top of the operand stack with the value below it, and ir points at the item
// after the store. The result is ir + 1 when that following item, a pop or a load, has been
// absorbed, and ir otherwise.
const uint8_t* emit_store(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur, const uint8_t* ir)
{
    CodegenState* g = ctx->codegen;
    int n = g->operand_count;
    if (n < 2) {
        codegen_internal_error(ctx, "regCnt ERROR.", n, (int32_t)(*cur - code), __LINE__);
        return ir;
    }
    CodegenOperand* addr = operand_take_reg(ctx, code, cur, n - 1);
    CodegenOperand* val = operand_take(ctx, code, cur, n - 2, 1);
    operand_reload(ctx, code, cur, val);
    int64_t size = addr->block_size;
    // The address is in its register now: the store goes to [register], nothing more is loaded.
    addr->load_op = 0;
#if !defined(_WIN64)
    // In 32-bit code a 64-bit value does not fit one register, so these stores are handed over
    // before the operand count changes.
    if (item == CG_I_ST64 || (item == CG_I_STD && val->kind != OPK_DOUBLE))
        return gen32_store64(ctx, code, item, cur, ir);
#endif
    int next = *ir;
    // A load right after the store would only fetch the value just written, so the register
    // holding it can be pushed instead. This is not done when a RETVD or RETVF item follows the
    // load.
    bool shortcut = next >= CG_I_LD8 && next <= CG_I_LD64 && ir[1] != CG_I_RETVD && ir[1] != CG_I_RETVF;
    int held = R_NONE;  // register holding the stored value
    if (item == CG_I_BSTORE) {
        regcache_forget_store(ctx, addr, size);
        if (size >= 48) {
            block_copy(ctx, code, cur, val, addr, size);
        } else {
            copy_unrolled(ctx, code, cur, val, addr, size);
            operand_release_regs(ctx, val);
        }
        // A block copy leaves no register with the value, so a following load has to be generated
        // normally.
        shortcut = false;
    } else if ((item == CG_I_STF && val->kind == OPK_FLOAT) || (item == CG_I_STD && val->kind == OPK_DOUBLE)) {
        emit_modrm_insn(ctx, code, cur, val->base, addr, 0x00, 0x40, 0x80, item == CG_I_STF ? 0xF3 : 0xF2, 0x0F,
                        0x11, 32);
        regcache_forget_store(ctx, addr, item == CG_I_STF ? 4 : 8);
        reg_free_xmm(ctx, val->base);
        shortcut = false;
    } else {
        int width = store_width(item);
        bool konst = op_is_const(val);
        int64_t c = val->disp;
        // A 64-bit store can use an immediate only if sign extension reproduces it: -1 fits, while
        // 2147483648 would become negative and goes through a register. Narrower stores just keep
        // the low bytes. With a shortcut pending the constant is put in a register instead,
        // because the value is needed afterwards.
        if (konst && !shortcut && (width < 64 || (c >= INT32_MIN && c <= INT32_MAX))) {
            int imm_width = width == 64 ? 32 : width;
            emit_store_imm(ctx, width == 8 ? 0xC6 : 0xC7, 0, code, cur, addr, c, imm_width, width == 64);
        } else if (konst && !shortcut) {
            int t = reg_alloc_except_operand(ctx, code, cur, addr);
            emit_load_imm(ctx, code, cur, c, 64, R_NONE, t);
            emit_modrm_insn(ctx, code, cur, t, addr, 0x00, 0x40, 0x80, 0, 0x89, 0, 64);
            regcache_forget_store(ctx, addr, 8);
            reg_free(ctx, t);
            regcache_clear(ctx, t);
        } else {
            if (konst && width <= 16) {
                held = reg_alloc_except_operand(ctx, code, cur, addr);
                emit_load_imm(ctx, code, cur, c, width, R_NONE, held);
            } else if (op_is_mem(val) && width <= 16) {
                // Narrow memory values are read at their own width, so no bytes beyond the source
                // are touched.
                held = operand_load_reg(ctx, code, cur, val, R_NONE, width == 8 ? CG_I_LD8 : CG_I_LD16);
            } else if (width == 64) {
                held = emit_move64(ctx, code, cur, val, R_NONE, 0, R_NONE);
            } else {
                held = emit_move32(ctx, code, cur, val, R_NONE, 0, R_NONE);
            }
#if !defined(_WIN64)
            // In 32-bit code esi and edi have no byte form, so a byte store cannot simply encode
            // whichever register holds the value.
            if (width == 8)
                emit_store_byte(ctx, code, addr, held, cur);
            else
#endif
            emit_modrm_insn(ctx, code, cur, held, addr, 0x00, 0x40, 0x80, 0, width == 8 ? 0x88 : 0x89, 0, width);
            // Records that held now equals the memory at addr, so a later load of the same width
            // can be answered from the register.
            regcache_update(ctx, *cur, addr, held, store_load_item(width));
        }
    }
    CodegenOperand dest;
    operand_copy(&dest, addr);
    g->operand_count = n - 2;
    // The result is discarded: both operands are gone, nothing is pushed, and the pop item is
    // skipped.
    if (next == CG_I_POP) {
        operand_release_regs(ctx, &dest);
        if (held != R_NONE)
            reg_free(ctx, held);
        return ir + 1;
    }
    // The value replaces the address as the result, so the address registers are released while
    // held stays taken by the pushed operand.
    if (shortcut && held != R_NONE) {
        operand_release_regs(ctx, &dest);
        CodegenOperand v = op_reg(held);
        operand_push(ctx, &v);
        return ir + 1;
    }
    if (held != R_NONE)
        reg_free(ctx, held);
    // Without a pop or shortcut the result is the destination address, whose registers therefore
    // stay in use.
    CodegenOperand a = dest;
    operand_push(ctx, &a);
    return ir;
}

void emit_zero_fill(CompileContext* ctx, uint8_t* code, uint8_t** cur, int32_t n)
{
    CodegenState* g = ctx->codegen;
    int k = g->operand_count;
    if (k < 1)
        return;
    CodegenOperand* o = operand_take(ctx, code, cur, k - 1, 1);
    // Short blocks are cleared with plain stores; 13 to 15 bytes and anything above 16 go to the
    // string fill further down.
    if ((n >= 1 && n <= 12) || n == 16) {
        CodegenOperand m;
        operand_copy(&m, o);
        // The operand is a pointer that still lies in memory, so it is loaded first and the stores
        // go through the register.
        if (m.load_op) {
            int r = operand_load_reg(ctx, code, cur, o, R_NONE, CG_I_LDPTR);
            m = op_reg(r);
        }
        m.load_op = 0;
        int z = R_NONE;
        int done = 0;
        // 32-bit code has no qword store: 8 bytes and more go as dwords of a zeroed register.
        int widest = CG_32 ? 32 : 64;
        if (n >= 8) {
            // Eight bytes in 64-bit code take a single sign-extended zero immediate. Other sizes
            // from 8 up share one zeroed register; the 32-bit xor clears its upper half too.
            if (n == 8 && !CG_32) {
                emit_store_imm(ctx, 0xC7, 0, code, cur, &m, 0, 32, 1);
                done = 8;
            } else {
                z = reg_alloc_except_operand(ctx, code, cur, &m);
                emit_rr(cur, 32, 0x33, -1, z, z);
            }
        }
        while (done < n) {
            int left = n - done;
            // For n = 12, 64-bit code stores a qword at 0 and a dword at 8, while 32-bit code
            // stores three dwords. For n = 7, a dword, a word and a byte go to offsets 0, 4 and 6
            // as immediates.
            int w = left >= 8 ? widest : left >= 4 ? 32 : left >= 2 ? 16 : 8;
            CodegenOperand at = m;
            at.disp += done;
#if !defined(_WIN64)
            if (z != R_NONE && w == 8)
                emit_store_byte(ctx, code, &at, z, cur);
            else
#endif
            if (z != R_NONE)
                emit_modrm_insn(ctx, code, cur, z, &at, 0x00, 0x40, 0x80, 0, w == 8 ? 0x88 : 0x89, 0, w);
            else
                emit_store_imm(ctx, w == 8 ? 0xC6 : 0xC7, 0, code, cur, &at, 0, w == 64 ? 32 : w, w == 64);
            done += w / 8;
        }
        // The stores from the zeroed register did not touch the cache themselves, so the whole
        // range is forgotten here at once.
        regcache_forget_store(ctx, &m, n);
        if (z != R_NONE) {
            reg_free(ctx, z);
            regcache_clear(ctx, z);
        }
        operand_release_regs(ctx, &m);
        g->operand_count = k - 1;
        return;
    }
    // The string fill takes its value from eax or rax and its count from ecx or rcx, so both are
    // reserved before the address is formed.
    reg_want(ctx, code, cur, R_AX, 0);
    reg_want(ctx, code, cur, R_CX, 0);
#if !defined(_WIN64)
    // edi is kept on the stack around rep stosd.
    CodegenOperand d;
    // Copied after both registers were taken, since taking them may have changed where the
    // operand's address lives.
    operand_copy(&d, o);
    cg_byte(cur, 0x57);  // push edi
    // The push moved esp down by 4; this keeps the tracked stack depth in step until the pop
    // reverses it.
    gen32_esp_push(4);
    if (d.load_op) {
        d.load_op = 0;
        emit_modrm_insn(ctx, code, cur, R_DI, &d, 0x00, 0x40, 0x80, 0, 0x8B, 0, 32);
        CodegenOperand through = op_reg(R_DI);
        regcache_forget_store(ctx, &through, n);
    } else {
        load_address(ctx, code, cur, R_DI, &d);
        regcache_forget_store(ctx, &d, n);
    }
    // The address is in edi by now, so the registers it was built from are no longer needed.
    operand_release_regs(ctx, o);
    emit_rr(cur, 32, 0x33, -1, R_AX, R_AX);
    emit_rep_fill_copy(ctx, cur, 1, n);
    cg_byte(cur, 0x5F);  // pop edi
    gen32_esp_push(-4);
    regcache_clear(ctx, R_DI);
    reg_free(ctx, R_AX);
    reg_free(ctx, R_CX);
    regcache_clear(ctx, R_AX);
    g->operand_count = k - 1;
#else
    // If the allocation returns rdi itself, rdi was free and needs neither saving nor restoring;
    // otherwise its value waits in keep during the fill.
    int keep = reg_alloc(ctx, code, cur);
    if (keep != R_DI)
        emit_rr(cur, 64, 0x89, -1, R_DI, keep);
    CodegenOperand m;
    operand_copy(&m, o);
    if (m.load_op) {
        m.load_op = 0;
        emit_modrm_insn(ctx, code, cur, R_DI, &m, 0x00, 0x40, 0x80, 0, 0x8B, 0, 64);
        CodegenOperand through = op_reg(R_DI);  // a target reached through a pointer
        regcache_forget_store(ctx, &through, n);
    } else {
        load_address(ctx, code, cur, R_DI, &m);
        regcache_forget_store(ctx, &m, n);
    }
    regcache_clear(ctx, R_DI);
    operand_release_regs(ctx, o);
    emit_rr(cur, 64, 0x33, -1, R_AX, R_AX);
    emit_rep_fill_copy(ctx, cur, 1, n);
    // The fill leaves rdi past the end of the block, so its former value is copied back before
    // keep is released.
    if (keep != R_DI)
        emit_rr(cur, 64, 0x89, -1, keep, R_DI);
    reg_free(ctx, R_AX);
    reg_free(ctx, R_CX);
    reg_free(ctx, keep);
    regcache_clear(ctx, R_AX);
    g->operand_count = k - 1;
#endif
}

