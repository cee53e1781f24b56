// Integer compares of 32 and 64 bits: a conditional jump left for the jump
// passes, or a 0/1 value in a register.
#include <stdlib.h>
#include <string.h>

#include "zkcodegen.h"

// Per relation (offset in the group): condition nibble of jcc / setcc.
static const uint8_t kCondition[10] = {0xE, 0xD, 0xC, 0xF, 0x4, 0x5, 0x6, 0x3, 0x2, 0x7};

// The integer compare that makes the same test with the operands exchanged.
static int swap_item(int item)
{
    return cond_swap_table[item - ZK_IR_COMPARE_FIRST];
}

static bool fits8(int64_t v)
{
    // The range of an imm8 that the processor sign-extends: -128 passes, 128 does not.
    return v >= -128 && v <= 127;
}

static void free_address(CompileContext* ctx, CodegenOperand* m)
{
    operand_release_regs(ctx, m);
}

// Any free register will do as the target. The caller owns the register returned and has to free
// it after the compare.
static int move_w(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int width)
{
    return width == 64 ? emit_move64(ctx, code, cur, o, R_NONE, 0, R_NONE)
                       : emit_move32(ctx, code, cur, o, R_NONE, 0, R_NONE);
}

// cmp with an immediate on a register (reg != NONE) or on memory.
static void cmp_imm(CompileContext* ctx, uint8_t* code, uint8_t** cur, int reg, CodegenOperand* mem, int64_t c,
                    int width)
{
    // Shortest encoding first: 83 /7 with a sign-extended byte, then the form 3D for eax or rax,
    // which has no ModRM byte, then 81 /7. At width 64 the imm32 is sign-extended too, so c must
    // fit a signed 32-bit value.
    if (reg != R_NONE) {
        if (fits8(c)) {
            emit_rr(cur, width, 0x83, -1, 7, reg);
            cg_byte(cur, (int)c);
        } else if (reg == R_AX) {
            if (width == 64)
                cg_byte(cur, 0x48);
            cg_byte(cur, 0x3D);
            cg_u32(cur, (uint32_t)c);
        } else {
            emit_rr(cur, width, 0x81, -1, 7, reg);
            cg_u32(cur, (uint32_t)c);
        }
        return;
    }
    // Works on a copy, as load_op is cleared to get the plain address while the caller still needs
    // mem to free its registers.
    CodegenOperand a;
    operand_copy(&a, mem);
    a.load_op = 0;
    bool small = fits8(c);
    // 0x38, 0x78 and 0xB8 are the three ModRM forms with 7, the cmp extension, in the reg field.
    // The immediate has to follow the address bytes directly.
    emit_modrm_insn(ctx, code, cur, R_NONE, &a, 0x38, 0x78, 0xB8, 0, small ? 0x83 : 0x81, 0, width);
    if (small)
        cg_byte(cur, (int)c);
    else
        cg_u32(cur, (uint32_t)c);
}

static bool spilled(const CodegenOperand* o)
{
    return o->base_spilled || o->index_spilled;
}

static void read_back(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o)
{
    if (!spilled(o))
        return;
    operand_reload(ctx, code, cur, o);
    o->base_spilled = 0;
    o->index_spilled = 0;
}

// Emits the compare of l and r, then either a conditional jump, whose emit_jcc result is returned,
// or a 0/1 register pushed as the new operand, with 0 returned. rel indexes kCondition: 0 to 3 are
// signed, 4 and 5 equality, 6 to 9 unsigned. Unsigned values are built from the carry flag instead
// of setcc.
static int32_t compare(CompileContext* ctx, CodegenOperand* l, CodegenOperand* r, uint8_t* code, int item,
                       uint8_t** cur, int mark, int branch, int width)
{
    CodegenState* g = ctx->codegen;
    int group = width == 64 ? CG_I_CMP64 : CG_I_CMP32;
    operand_reload(ctx, code, cur, l);
    int rel = item - group;
    // The sbb below can only use carry, which cmp a, b sets when a < b unsigned. "Below or equal"
    // (6) and "above" (9) therefore need the operands compared the other way round: l > r is r <
    // l. A jump can test both directly.
    bool reversed = !branch && (rel == 6 || rel == 9);
    int res = R_NONE;
    if (!branch) {
        // setcc needs a byte register: in 32-bit code only eax to ebx have one.
        res = CG_32 ? reg_alloc_byte(ctx, code, cur) : reg_alloc(ctx, code, cur);
        // setcc writes just the low byte, so the rest is zeroed here, before the cmp, because xor
        // would destroy its flags. The unsigned relations overwrite res with sbb and need no zero.
        if (rel <= 5)
            emit_rr(cur, width, 0x33, -1, res, res);
        regcache_clear(ctx, res);
        // Taking res may have spilled a register of either operand: both are
        // read back (a reload may spill the other one, so until neither is).
        for (int i = 0; i < 3 && (spilled(l) || spilled(r)); i++) {
            read_back(ctx, code, cur, r);
            read_back(ctx, code, cur, l);
        }
    }
    // cmp takes an immediate only as its second operand, so a constant on the left changes sides:
    // 5 < x becomes x > 5. The relation changes with it, so rel and reversed are worked out again.
    if (!op_is_const(r) && op_is_const(l)) {
        CodegenOperand* t = l;
        l = r;
        r = t;
        item = swap_item(item);
        rel = item - group;
        reversed = !branch && (rel == 6 || rel == 9);
    }
    // A 64-bit cmp sign-extends its imm32. 0x80000000 would become a negative number, so such
    // constants go through a register.
    bool big_const = op_is_const(r) && width == 64 && (r->disp < INT32_MIN || r->disp > INT32_MAX);
    if (op_is_const(r) && !big_const) {
        // At width 32 only the low half counts: 0xFFFFFFFF becomes -1 and fits the one-byte form.
        int64_t c = width == 32 ? (int64_t)(int32_t)r->disp : r->disp;
        if (op_is_mem(l)) {
            if (reversed) {
                // The constant must be the first operand here, so it needs a register, and one
                // that is not part of the address of l.
                int t = reg_alloc_except_operand(ctx, code, cur, l);
                emit_load_imm(ctx, code, cur, c, width, R_NONE, t);
                CodegenOperand a;
                operand_copy(&a, l);
                a.load_op = 0;
                emit_modrm_insn(ctx, code, cur, t, &a, 0x00, 0x40, 0x80, 0, 0x3B, 0, width);
                reg_free(ctx, t);
            } else {
                cmp_imm(ctx, code, cur, R_NONE, l, c, width);
            }
            free_address(ctx, l);
        } else {
            int lr = move_w(ctx, code, cur, l, width);
            if (reversed) {
                int t = reg_alloc(ctx, code, cur);
                emit_load_imm(ctx, code, cur, c, width, R_NONE, t);
                emit_rr(cur, width, 0x3B, -1, t, lr);
                reg_free(ctx, t);
            } else if (c == 0) {
                // An and, xor or or that wrote lr just before has set the flags already.
                if (g->flags_at != *cur || g->flags_reg != lr || g->flags_width != width)
                    emit_rr(cur, width, 0x85, -1, lr, lr);
            } else {
                cmp_imm(ctx, code, cur, lr, NULL, c, width);
            }
            reg_free(ctx, lr);
        }
    } else {
        if (big_const) {
            int t = op_is_mem(l) ? reg_alloc_except_operand(ctx, code, cur, l) : reg_alloc(ctx, code, cur);
            emit_load_imm(ctx, code, cur, r->disp, 64, R_NONE, t);
            operand_set_reg(r, t);
        }
        // With memory on the left only, the exchange lets cmp read it in place. If both are in
        // memory, l is loaded below, since cmp accepts one memory operand.
        if (op_is_mem(l) && !op_is_mem(r)) {
            CodegenOperand* t = l;
            l = r;
            r = t;
            item = swap_item(item);
            rel = item - group;
            reversed = !branch && (rel == 6 || rel == 9);
        }
        if (!op_is_mem(r)) {
            int lr = move_w(ctx, code, cur, l, width);
            int rr = move_w(ctx, code, cur, r, width);
            if (reversed)
                emit_rr(cur, width, 0x3B, -1, rr, lr);
            else
                emit_rr(cur, width, 0x3B, -1, lr, rr);
            reg_free(ctx, lr);
            reg_free(ctx, rr);
        } else {
            int lr = op_is_mem(l) ? operand_load_reg(ctx, code, cur, l, R_NONE, width == 64 ? CG_I_LD64 : CG_I_LD32)
                                  : move_w(ctx, code, cur, l, width);
            CodegenOperand a;
            operand_copy(&a, r);
            a.load_op = 0;
            // 3B compares the register with memory, 39 memory with the register; the second gives
            // the reversed order without another load.
            emit_modrm_insn(ctx, code, cur, lr, &a, 0x00, 0x40, 0x80, 0, reversed ? 0x39 : 0x3B, 0, width);
            free_address(ctx, r);
            reg_free(ctx, lr);
        }
    }
    g->operand_count -= 2;
    // rel already follows any exchange above, so the condition fits the order in which the
    // operands were emitted.
    int cc = kCondition[rel];
    if (branch)
        return emit_jcc(code, cur, cc, mark);
    if (rel <= 5) {
        // Registers 8 and up need REX.B. For 4 to 7 an empty REX prefix selects the low byte;
        // without it the encoding means ah to bh.
        if (res >= 8)
            cg_byte(cur, 0x41);
        else if (res >= 4)
            cg_byte(cur, 0x40);
        cg_byte(cur, 0x0F);
        cg_byte(cur, 0x90 + cc);
        cg_byte(cur, 0xC0 + (res & 7));
    } else {
        // sbb res, res gives -1 if carry is set, else 0. Relations 6 and 7 add 1, the others
        // negate. For 7 > 5 the reversed cmp 5, 7 sets carry: -1, negated to 1. For 7 >= 5, cmp 7,
        // 5 leaves it clear: 0, plus 1 is 1.
        emit_rr(cur, width, 0x1B, -1, res, res);
        if (rel == 6 || rel == 7)
            emit_rr(cur, width, 0xFF, -1, 0, res);
        else
            emit_rr(cur, width, 0xF7, -1, 3, res);
    }
    CodegenOperand v = op_reg(res);
    operand_push(ctx, &v);
    return 0;
}

int32_t emit_int_compare_branch(CompileContext* ctx, CodegenOperand* l, CodegenOperand* r, uint8_t* code, int item,
                                uint8_t** cur, int mark, int branch)
{
    return compare(ctx, l, r, code, item, cur, mark, branch, 32);
}

#if defined(_WIN64)
int32_t emit_int64_compare_branch(CompileContext* ctx, CodegenOperand* l, CodegenOperand* r, uint8_t* code,
                                  int item, uint8_t** cur, int mark, int branch, int32_t* second)
{
    (void)second;
    return compare(ctx, l, r, code, item, cur, mark, branch, 64);
}
#endif

// Items 120 and 121: repe cmps over the two objects, by the widest element
// that divides their size.
int32_t emit_block_compare_branch(CompileContext* ctx, CodegenOperand* l, CodegenOperand* r, uint8_t* code,
                                  int item, uint8_t** cur, int mark, int branch)
{
    CodegenState* g = ctx->codegen;
    operand_reload(ctx, code, cur, l);
    int64_t n = r->block_size;
    int ksi, kdi;
    emit_block_move(ctx, code, cur, l, r, &ksi, &kdi);
    int res = R_NONE;
    if (!branch) {
        // setcc writes the low byte: 32-bit code takes a register that has one.
        res = CG_32 ? reg_alloc_byte(ctx, code, cur) : reg_alloc(ctx, code, cur);
        // Zeroed before the string compare, whose flags the setcc at the end reads.
        emit_rr(cur, 64, 0x33, -1, res, res);
        regcache_clear(ctx, res);
    }
    // 32-bit code has no qword cmps.
    int width = n % 8 == 0 && !CG_32 ? 8 : n % 4 == 0 ? 4 : n % 2 == 0 ? 2 : 1;
    int64_t k = n / width;
    // With a count of 0, repe cmps compares nothing and leaves the flags as they were, so the zero
    // flag of this xor decides.
    if (k == 0)
        emit_rr(cur, 64, 0x33, -1, R_CX, R_CX);  // and the flags say equal
    else
        emit_load_imm(ctx, code, cur, k, (uint64_t)k > 0xFFFFFFFFull ? 64 : 32, R_NONE, R_CX);
    regcache_clear(ctx, R_CX);
    // The repeat prefix goes before REX, which must stand directly in front of the opcode.
    cg_byte(cur, 0xF3);
    if (width == 8)
        cg_byte(cur, 0x48);
    else if (width == 2)
        cg_byte(cur, 0x66);
    cg_byte(cur, width == 1 ? 0xA6 : 0xA7);
    // mov leaves the flags alone.
    emit_block_move_end(ctx, cur, ksi, kdi);
    operand_release_regs(ctx, l);
    operand_release_regs(ctx, r);
    g->operand_count -= 2;
    // repe stops at the first difference, so the zero flag is set at the end only if every element
    // matched.
    int cc = item == CG_I_OBJEQ ? 0x4 : 0x5;
    if (branch)
        return emit_jcc(code, cur, cc, mark);
    if (res >= 8 && !CG_32)
        cg_byte(cur, 0x41);
    else if (res >= 4 && !CG_32)
        cg_byte(cur, 0x40);
    cg_byte(cur, 0x0F);
    cg_byte(cur, 0x90 + cc);
    cg_byte(cur, 0xC0 + (res & 7));
    CodegenOperand v = op_reg(res);
    operand_push(ctx, &v);
    return 0;
}
