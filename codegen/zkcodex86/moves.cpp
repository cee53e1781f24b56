// Width movers that bring a taken operand's value into a general register by
// the shortest form its shape allows, the integer conversions applied when an
// operand is taken, and the return of a value in the result register.
#include <stdlib.h>
#include <string.h>

#include "zkfloat.h"

static bool fits8(int64_t v)
{
    return v >= -128 && v <= 127;
}

static bool fits32(int64_t v)
{
    return v >= INT32_MIN && v <= INT32_MAX;
}

// Obtains the target register for a value computed from nothing.
static int obtain(CompileContext* ctx, uint8_t* code, uint8_t** cur, int wanted, int mode)
{
    if (wanted == R_NONE)
        return reg_alloc(ctx, code, cur);
    if (mode == 2 || reg_is_preserved_in_use(ctx, wanted))
        return wanted;
    return reg_want(ctx, code, cur, wanted, 0);
}

static int load_width_item(int width)
{
    return width == 64 ? CG_I_LD64 : width == 32 ? CG_I_LD32 : width == 16 ? CG_I_LD16 : CG_I_LD8;
}

// add r, imm of the register-plus-displacement form, r changed in place.
static void add_imm_in_place(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, int64_t d, int width)
{
    if (width == 32)
        d = (int32_t)d;
    if (d == 0)
        return;
    if (width == 64 && !fits32(d)) {
        int t = reg_alloc(ctx, code, cur);
        emit_load_imm(ctx, code, cur, d, 64, R_NONE, t);
        emit_rr(cur, 64, 0x01, -1, t, r);
        reg_free(ctx, t);
        regcache_clear(ctx, t);
    } else if (d == 1) {
        emit_rr(cur, width, 0xFF, -1, 0, r);
    } else if (d == -1) {
        emit_rr(cur, width, 0xFF, -1, 1, r);
    } else if (fits8(d)) {
        emit_rr(cur, width, 0x83, -1, 0, r);
        cg_byte(cur, (int)d);
    } else if (r == R_AX) {
        if (width == 64)
            cg_byte(cur, 0x48);
        cg_byte(cur, 0x05);
        cg_u32(cur, (uint32_t)d);
    } else {
        emit_rr(cur, width, 0x81, -1, 0, r);
        cg_u32(cur, (uint32_t)d);
    }
    regcache_clear(ctx, r);
}

// lea target, [o] (a displacement beyond 32 bits is added through a register).
static void lea_into(CompileContext* ctx, uint8_t* code, uint8_t** cur, int target, const CodegenOperand* o,
                     int width)
{
    CodegenOperand m;
    operand_copy(&m, o);
    m.load_op = 0;
    m.kind = OPK_EXPR;
    int64_t extra = 0;
    if (width == 64 && !fits32(m.disp)) {
        extra = m.disp;
        m.disp = 0;
    } else if (width == 32) {
        m.disp = (int32_t)m.disp;
    }
    // In 32-bit code a frame address is below ebp, never esp itself.
    if (m.scale == 0 && m.disp == 0 && m.base != R_NONE && !(CG_32 && m.base == R_SP)) {
        if (m.base != target)
            emit_rr(cur, 64, 0x89, -1, m.base, target);
    } else {
        emit_modrm_insn(ctx, code, cur, target, &m, 0x00, 0x40, 0x80, 0, 0x8D, 0, width == 64 ? 64 : 32);
    }
    if (extra)
        add_imm_in_place(ctx, code, cur, target, extra, 64);
    regcache_clear(ctx, target);
}

// The target of a lea of o's address. It is obtained while o's registers are
// still held, so that no other value is moved into one of them before the lea
// reads it; one of o's own registers may serve (lea reads before it writes).
static int lea_target(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted, int mode)
{
    int base = o->base != R_SP && o->base != R_NONE ? o->base : R_NONE;
    int index = o->scale != 0 && o->index != R_NONE ? o->index : R_NONE;
    int r;
    if (wanted != R_NONE && (wanted == base || wanted == index))
        r = wanted;
    else if (wanted != R_NONE)
        r = obtain(ctx, code, cur, wanted, mode);
    else if (base != R_NONE && !reg_is_preserved_in_use(ctx, base))
        r = base;
    else if (index != R_NONE && !reg_is_preserved_in_use(ctx, index))
        r = index;
    else
        r = reg_alloc(ctx, code, cur);
    if (base != R_NONE && base != r)
        reg_free(ctx, base);
    if (index != R_NONE && index != r && index != base)
        reg_free(ctx, index);
    return r;
}

static int move_value(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted,
                      int mode, int hint, int width)
{
    int w = width < 32 ? 32 : width;
    if (o->load_op) {
        if (mode == 2 && wanted != R_NONE) {
            CodegenOperand m;
            operand_copy(&m, o);
            operand_release_regs(ctx, o);
            m.load_op = 0;
            int item = load_width_item(width);
            if (CG_32 && item == CG_I_LD8 && wanted >= 4)  // no byte form: movzx
                emit_modrm_insn(ctx, code, cur, wanted, &m, 0x00, 0x40, 0x80, 0, 0x0F, 0xB6, 32);
            else
                emit_modrm_insn(ctx, code, cur, wanted, &m, 0x00, 0x40, 0x80, 0, item == CG_I_LD8 ? 0x8A : 0x8B, 0,
                                width);
            regcache_clear(ctx, wanted);
            return wanted;
        }
        return operand_load_reg(ctx, code, cur, o, wanted, load_width_item(width));
    }
    if ((o->kind == OPK_DATA || o->kind == OPK_SYMBOL) && o->base == R_NONE && o->scale == 0) {
        int r = obtain(ctx, code, cur, wanted, mode);
        emit_mov_imm_ptr(ctx, code, cur, r, o->kind, o->disp);
        regcache_clear(ctx, r);
        return r;
    }
    if (op_is_const(o)) {
        int r = obtain(ctx, code, cur, wanted, mode);
        int64_t v = width == 64 ? o->disp : (int64_t)(uint32_t)o->disp;
        emit_load_imm(ctx, code, cur, v, w, R_NONE, r);
        return r;
    }
    int b = o->base;
    bool real_base = b != R_NONE && b != R_SP;
    if (real_base && o->scale == 0) {
        if (wanted == R_NONE) {
            int r = b;
            // The hint (the variable the result is stored into) takes the sum
            // too when the base is a variable's register, by one lea.
            if (hint != R_NONE && (o->disp == 0 || reg_is_preserved_in_use(ctx, b)))
                r = hint;
            else if ((mode == 1 || o->disp != 0) && reg_is_preserved_in_use(ctx, b))
                r = reg_alloc(ctx, code, cur);  // a variable's register is never changed in place
            if (o->disp == 0) {
                if (r != b) {
                    emit_rr(cur, w, 0x89, -1, b, r);
                    reg_free(ctx, b);
                }
                return r;
            }
            if (r != b) {
                lea_into(ctx, code, cur, r, o, w);
                reg_free(ctx, b);
                return r;
            }
            add_imm_in_place(ctx, code, cur, r, o->disp, w);
            return r;
        }
        if (wanted == b) {
            add_imm_in_place(ctx, code, cur, b, o->disp, w);
            return b;
        }
        int r = obtain(ctx, code, cur, wanted, mode);
        if (o->disp == 0)
            emit_rr(cur, w, 0x89, -1, b, r);
        else
            lea_into(ctx, code, cur, r, o, w);
        reg_free(ctx, b);
        return r;
    }
    if (o->scale == 1 && o->disp == 0 && b != R_NONE && o->kind == OPK_EXPR) {
        int x = o->index;
        // 32-bit code: a frame base is ebp below the slots, so it is added by the lea.
        if (!(CG_32 && b == R_SP) && (wanted == R_NONE || wanted == x || (wanted == b && b != R_SP))) {
            int r = wanted != R_NONE ? wanted : (b == R_AX ? R_AX : x);
            if (wanted == R_NONE && reg_is_preserved_in_use(ctx, r))
                r = r == x ? b : x;  // the sum goes into the register that no variable holds
            int other = r == x ? b : x;
            if (wanted == R_NONE && reg_is_preserved_in_use(ctx, r)) {
                int n = reg_alloc(ctx, code, cur);
                emit_rr(cur, w, 0x89, -1, r, n);
                r = n;
            }
            emit_rr(cur, w, 0x03, -1, r, other);
            reg_free(ctx, other);
            regcache_clear(ctx, r);
            return r;
        }
        CodegenOperand m;
        operand_copy(&m, o);
        int r = lea_target(ctx, code, cur, o, wanted, mode);
        lea_into(ctx, code, cur, r, &m, w);
        return r;
    }
    if (b == R_NONE && o->kind == OPK_EXPR && o->disp == 0 &&
        (o->scale == 1 || o->scale == 2 || o->scale == 4 || o->scale == 8)) {
        int x = o->index;
        int r = wanted == R_NONE ? x : wanted;
        // A variable's register is scaled in place only when the value is stored into it.
        if (r == x && reg_is_preserved_in_use(ctx, x) && !(mode == 2 && wanted == x))
            r = reg_alloc(ctx, code, cur);
        else if (r != x)
            r = obtain(ctx, code, cur, wanted, mode);
        if (r != x) {
            emit_rr(cur, w, 0x89, -1, x, r);
            reg_free(ctx, x);
        }
        int k = o->scale == 2 ? 1 : o->scale == 4 ? 2 : o->scale == 8 ? 3 : 0;
        if (k == 1) {
            emit_rr(cur, w, 0xD1, -1, 4, r);
        } else if (k > 1) {
            emit_rr(cur, w, 0xC1, -1, 4, r);
            cg_byte(cur, k);
        }
        regcache_clear(ctx, r);
        return r;
    }
    CodegenOperand m;
    operand_copy(&m, o);
    if (b == R_NONE && o->kind == OPK_EXPR && o->scale == 2) {
        m.base = o->index;
        m.scale = 1;
    }
    int r = lea_target(ctx, code, cur, o, wanted, mode);
    if (CG_32 && m.kind == OPK_DATA) {
        // 32-bit code: lea r, [index * scale + data], the displacement relocated.
        m.load_op = 0;
        m.disp = (int32_t)m.disp;
        emit_modrm_insn(ctx, code, cur, r, &m, 0x00, 0x40, 0x80, 0, 0x8D, 0, 32);
        regcache_clear(ctx, r);
        return r;
    }
    if (m.kind == OPK_DATA && m.base == R_NONE) {
        // A data address with an index: the address first, then the index.
        CodegenOperand a = m;
        a.scale = 0;
        a.index = R_NONE;
        int t = r;
        emit_mov_imm_ptr(ctx, code, cur, t, OPK_DATA, a.disp);
        m.base = (uint8_t)t;
        m.disp = 0;
        m.kind = OPK_EXPR;
    }
    lea_into(ctx, code, cur, r, &m, w);
    return r;
}

// mov r, h, lea r, [rsp + disp] or mov r, imm64 of a data address.
static void emit_address(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, const CodegenOperand* a)
{
    if (a->kind == OPK_DATA) {
        emit_mov_imm_ptr(ctx, code, cur, r, OPK_DATA, a->disp);
    } else if (a->disp == 0 && !CG_32) {
        emit_rr(cur, 64, 0x89, -1, cg_frame_base(ctx, 0), r);
    } else {
        emit_modrm_insn(ctx, code, cur, r, a, 0x00, 0x40, 0x80, 0, 0x8D, 0, 64);
    }
}

// In the checking mode: r - rsp must be the displacement, and a data
// address r must be the address itself, else ud2.
static void check_frame_address(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, const CodegenOperand* a)
{
    if (!ctx->codegen->cache_check || CG_32)
        return;
    if (a->kind == OPK_DATA) {
        regcache_check_data_address(ctx, code, cur, r, a);
        return;
    }
    if (a->kind != OPK_EXPR)
        return;
    int base = cg_frame_base(ctx, a->disp);
    emit_rr(cur, 64, 0x29, -1, base, r);  // sub r, the frame's base
    emit_rr(cur, 64, 0x81, -1, 7, r);     // cmp r, disp
    cg_u32(cur, (uint32_t)a->disp);
    cg_byte(cur, 0x74);
    cg_byte(cur, 0x02);
    cg_byte(cur, 0x0F);
    cg_byte(cur, 0x0B);
    emit_rr(cur, 64, 0x01, -1, base, r);  // add r, the frame's base
}

// The 64-bit address of a frame slot or of static data through the
// register-content cache: a free register that holds it, the wanted register
// when it holds it, a copy, or the instruction, which the cache notes. -1 when
// the operand is no such address.
static int move_address_cached(CompileContext* ctx, uint8_t* code, uint8_t** cur, const CodegenOperand* o,
                               int wanted, int mode)
{
    CodegenState* g = ctx->codegen;
    bool frame = o->kind == OPK_EXPR && o->base == R_SP && fits32(o->disp);
    bool data = o->kind == OPK_DATA && o->base == R_NONE;
    if (g->cache_off || o->load_op || o->scale != 0 || !(frame || data))
        return -1;
    CodegenOperand a = op_reg(frame ? R_SP : R_NONE);
    a.kind = o->kind;
    a.disp = o->disp;
    int r;
    if (wanted == R_NONE) {
        r = regcache_take_free(ctx, &a, 0);
        if (r != R_NONE) {
            check_frame_address(ctx, code, cur, r, &a);
            return r;
        }
    } else if (mode != 2 && !reg_is_preserved_in_use(ctx, wanted) && regcache_take_wanted(ctx, wanted, &a, 0)) {
        check_frame_address(ctx, code, cur, wanted, &a);
        return wanted;
    }
    r = obtain(ctx, code, cur, wanted, mode);
    int h = regcache_find(ctx, &a, 0, r);
    if (h != R_NONE) {
        check_frame_address(ctx, code, cur, h, &a);
        emit_rr(cur, 64, 0x89, -1, h, r);
    } else {
        emit_address(ctx, code, cur, r, &a);
    }
    regcache_record(ctx, *cur, r, &a, 0);
    return r;
}

// The operand is consumed: it names no register afterwards.
static int move_consume(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted, int mode,
                        int hint, int width)
{
    bool load = o->load_op != 0;
    // A register that the value still needs is never spilled for its own move.
    CodegenState* g = ctx->codegen;
    uint32_t guard = g->spill_guard;
    if (o->kind <= OPK_CODE && o->base < 16 && !o->base_spilled)
        g->spill_guard |= 1u << o->base;
    if (o->kind <= OPK_CODE && o->scale != 0 && o->index < 16 && !o->index_spilled)
        g->spill_guard |= 1u << o->index;
    if (o->base_spilled || o->index_spilled) {
        // Spilled while another operand was worked on: its registers come back first.
        operand_reload(ctx, code, cur, o);
        o->base_spilled = 0;
        o->index_spilled = 0;
        if (o->kind <= OPK_CODE && o->base < 16)
            g->spill_guard |= 1u << o->base;
        if (o->kind <= OPK_CODE && o->scale != 0 && o->index < 16)
            g->spill_guard |= 1u << o->index;
    }
    int r = width == 64 ? move_address_cached(ctx, code, cur, o, wanted, mode) : -1;
    if (r < 0) {
        r = move_value(ctx, code, cur, o, wanted, mode, hint, width);
        if (!load)
            regcache_clear(ctx, r);  // computed or copied: no memory content to note
    }
    g->spill_guard = guard;
    o->base = R_NONE;
    o->index = R_NONE;
    o->scale = 0;
    o->load_op = 0;
    o->kind = OPK_EXPR;
    return r;
}

int emit_move64(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted, int mode, int hint)
{
    return move_consume(ctx, code, cur, o, wanted, mode, hint, 64);
}

int emit_move32(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted, int mode, int hint)
{
    return move_consume(ctx, code, cur, o, wanted, mode, hint, 32);
}

int emit_move16(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted, int mode, int hint)
{
    return move_consume(ctx, code, cur, o, wanted, mode, hint, o->load_op ? 16 : 32);
}

int emit_move8(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int target)
{
    return move_consume(ctx, code, cur, o, target, 0, R_NONE, o->load_op ? 8 : 32);
}

// movsx / movzx of the operand's low bits into a register (to 32 or 64 bits).
static void extend(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int op2, int src_width,
                   int width)
{
    int r;
    int held = R_NONE;  // a scratch register that holds the memory value
    int var = R_NONE;   // the 32-bit variable whose register is sign-extended
    if (op2 == 0x63 && width == 64 && !o->load_op && o->kind == OPK_EXPR && o->scale == 0 && o->disp == 0 &&
        reg_is_preserved_in_use(ctx, o->base)) {
        var = o->base;
        int h = regcache_take_sext(ctx, var, R_NONE);
        if (h != R_NONE) {
            // A free scratch register holds the extension since the variable's last write.
            regcache_check_sext(ctx, cur, h, var);
            CodegenOperand n = op_reg(h);
            memcpy(n.conv_pairs, o->conv_pairs, sizeof n.conv_pairs);
            n.conv_count = o->conv_count;
            *o = n;
            return;
        }
    }
    if (o->load_op) {
        CodegenOperand m;
        operand_copy(&m, o);
        m.load_op = 0;
        int load = src_width == 8 ? CG_I_LD8 : src_width == 16 ? CG_I_LD16 : CG_I_LD32;
        int h = regcache_take_free(ctx, &m, load);
        if (h != R_NONE) {
            operand_release_regs(ctx, o);
            regcache_check_hit(ctx, code, cur, h, &m, load);
            operand_set_reg(o, h);  // extended in its own register below
        } else {
            held = regcache_find(ctx, &m, load, R_NONE);
            if (held != R_NONE)
                regcache_check_hit(ctx, code, cur, held, &m, load);
        }
    }
    if (o->load_op && held == R_NONE) {
        CodegenOperand m;
        operand_copy(&m, o);
        m.load_op = 0;
        r = reg_for_operand(ctx, code, cur, o, R_NONE);
        emit_modrm_insn(ctx, code, cur, r, &m, 0x00, 0x40, 0x80, 0, op2 == 0x63 ? 0x63 : 0x0F,
                        op2 == 0x63 ? 0 : op2, width);
    } else {
        int s;
        if (held != R_NONE) {
            s = held;
            r = reg_for_operand(ctx, code, cur, o, R_NONE);
        } else {
            s = emit_move32(ctx, code, cur, o, R_NONE, 0, R_NONE);
            r = s;
            if (reg_is_preserved_in_use(ctx, s))
                r = reg_alloc(ctx, code, cur);
            if (CG_32 && src_width == 8 && s >= 4) {
                // Only eax to ebx have a low byte in 32-bit code: the value moves to one.
                int b = reg_alloc_byte(ctx, code, cur);
                emit_rr(cur, 32, 0x89, -1, s, b);
                if (r != s)
                    reg_free(ctx, r);
                if (!reg_is_preserved_in_use(ctx, s))
                    reg_free(ctx, s);
                s = r = b;
            }
        }
        int rex = (width == 64 ? 0x48 : 0) | (r >= 8 ? 0x44 : 0) | (s >= 8 ? 0x41 : 0);
        if (src_width == 8 && ((s >= 4 && s <= 7) || (r >= 4 && r <= 7)))
            rex |= 0x40;  // the low byte of rsp..rdi, not ah..bh
        if (rex && !CG_32)
            cg_byte(cur, rex);
        if (op2 != 0x63)
            cg_byte(cur, 0x0F);
        cg_byte(cur, op2);
        cg_byte(cur, 0xC0 + 8 * (r & 7) + (s & 7));
        if (r != s && held == R_NONE)
            reg_free(ctx, s);
    }
    regcache_clear(ctx, r);
    if (var != R_NONE && r != var)
        regcache_note_sext(ctx, *cur, r, var);
    CodegenOperand n = op_reg(r);
    memcpy(n.conv_pairs, o->conv_pairs, sizeof n.conv_pairs);
    n.conv_count = o->conv_count;
    *o = n;
}

void emit_convert(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int from, int to,
                  int flag)
{
    (void)flag;
    if (to > 9 || from > 9)
        return;
    if (from >= 8 || to >= 8) {
        emit_convert_float(ctx, code, cur, o, from, to);
        return;
    }
    int fw = from / 2, tw = to / 2;  // 0 byte, 1 word, 2 dword, 3 qword
#if !defined(_WIN64)
    if (fw == 3 || tw == 3) {
        gen32_convert64(ctx, code, cur, o, from, to);
        return;
    }
#endif
    if (tw < fw) {
        if (fw == 3) {
            int r = emit_move64(ctx, code, cur, o, R_NONE, 0, R_NONE);
            operand_set_reg(o, r);
        } else if (o->load_op) {
            int r = operand_load_reg(ctx, code, cur, o, R_NONE, fw == 1 ? CG_I_LD16 : CG_I_LD32);
            operand_set_reg(o, r);
        }
        return;
    }
    if (tw == fw)
        return;
    if (tw <= 2) {
        static const int ops[4] = {0xBE, 0xB6, 0xBF, 0xB7};
        extend(ctx, code, cur, o, ops[from], from < 2 ? 8 : 16, 32);
        return;
    }
    // To 64 bits.
    if (from == 5) {
        operand_set_reg(o, emit_zero_extend32(ctx, code, cur, o));
        return;
    }
    if (from == 4) {
        extend(ctx, code, cur, o, 0x63, 32, 64);
        return;
    }
    static const int ops[4] = {0xBE, 0xB6, 0xBF, 0xB7};
    extend(ctx, code, cur, o, ops[from], from < 2 ? 8 : 16, 64);
}

void emit_return_value(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur)
{
    CodegenState* g = ctx->codegen;
    if (g->operand_count <= 0)
        return;
#if !defined(_WIN64)
    if (gen32_return_value(ctx, code, item, cur))
        return;
#endif
    int k = g->operand_count - 1;
    CodegenOperand* o = operand_take(ctx, code, cur, k, 1);
    if (o->kind == OPK_DOUBLE || o->kind == OPK_FLOAT) {
        reg_free_xmm(ctx, o->base);
        xmm_copy(cur, 0, o->base);
        g->operand_count = k;
        return;
    }
    if (o->kind < OPK_DOUBLE) {
        int r = R_AX;
        switch (item) {
        case CG_I_RETV8: r = emit_move8(ctx, code, cur, o, R_AX); break;
        case CG_I_RETV16: r = emit_move16(ctx, code, cur, o, R_AX, 0, R_NONE); break;
        case CG_I_RETV32: r = emit_move32(ctx, code, cur, o, R_AX, 0, R_NONE); break;
        case CG_I_RETV64: r = emit_move64(ctx, code, cur, o, R_AX, 0, R_NONE); break;
        default: {
            // A double or float in memory, as constant bits or in a general register: into xmm0.
            xmm_take(ctx, code, cur, o, item == CG_I_RETVD, 0, false);
            operand_release_regs(ctx, o);
            g->operand_count = k;
            return;
        }
        }
        reg_free(ctx, r);
    }
    g->operand_count = k;
}

