// Instruction encoders shared by every emitter: register and memory forms,
// immediates, the shortest constant loads, block fill and copy, multiplication
// by a constant and the restore of rdx after a division.
#include <stdlib.h>
#include <string.h>

#include "zkcodegen.h"
#include "zkinternal.h"

// Turns registers, operand records and constants into x86 machine code, with CG_32 choosing
// between the 32-bit and 64-bit forms. Each emitter writes its bytes at *cur and advances it;
// positions kept for later are offsets from code. Plain register forms go through emit_rr and
// memory forms through emit_modrm_insn, and the constant loads, multiplications and the rdx
// restore are built on these. Fields that refer to data, code or symbols are recorded as they are
// written, through cg_list_add or emit_symbol_ref. An emitter that overwrites a register also has
// to clear its register-cache entry, or a later lookup would find a stale value.
uint8_t* cg_code_end;
int cg_code_overflow;
// Subtracted from a slot's displacement in 32-bit code to make it relative to the frame register.
int32_t cg_frame_bias;
// Nonzero when the frame is realigned; parameters then have their own base register, apart from
// the slots.
int32_t cg_frame_align;
int32_t cg_esp_frame;
// Bytes currently pushed by the body; added to esp-relative displacements, so it has to follow
// each push and pop.
int32_t cg_esp_pushed;
int32_t cg_esp_refused;
// Allocations still allowed: negative means no limit, 0 makes the next request fail. With 2, two
// requests go through and the third answers NULL.
int cg_alloc_budget = -1;

void* cg_realloc(void* p, size_t n)
{
    // The old block is left alone on this path, so a caller has to test the answer before
    // replacing its pointer.
    if (cg_alloc_budget == 0)
        return NULL;
    if (cg_alloc_budget > 0)
        cg_alloc_budget--;
    return zk_realloc(p, n);  // a large table moves by one copy, not the heap's byte walk
}

// Draws on the same budget as cg_realloc, so one count covers both kinds of growth.
void* cg_realloc_used(void* p, size_t n, size_t used)
{
    if (cg_alloc_budget == 0)
        return NULL;
    if (cg_alloc_budget > 0)
        cg_alloc_budget--;
    return zk_realloc_used(p, n, used);
}

// Emits a conditional jump with a zero displacement and answers the offset of that field for later
// patching. For cc 4 (je) the near form is 0F 84 with a 4-byte field, the short form 74 with a
// 1-byte field; whoever patches it must know which was chosen.
int32_t emit_jcc(uint8_t* code, uint8_t** cur, int cc, int mark)
{
    if (mark == CG_MARK_NEAR) {
        cg_byte(cur, 0x0F);
        cg_byte(cur, 0x80 + cc);
        int32_t at = (int32_t)(*cur - code);
        cg_u32(cur, 0);
        return at;
    }
    cg_byte(cur, 0x70 + cc);
    int32_t at = (int32_t)(*cur - code);
    cg_byte(cur, 0);
    return at;
}

// Appends a value, growing the array when it is full. If memory runs out, the error is reported
// under the caller's line number, the value is dropped and the list stays as it was.
void cg_list_add(CompileContext* ctx, PositionList* list, int32_t value, int step, int line)
{
    if (list->count >= list->capacity) {
        // Grows by step while small and by doubling later, which keeps copying cheap: with step
        // 16, a full list of 64 goes to 128, not 80.
        int want = list->capacity + step;
        if (want < 2 * list->count)
            want = 2 * list->count;
        int32_t* p = (int32_t*)cg_realloc(list->data, (size_t)want * sizeof(int32_t));
        if (!p) {
            codegen_out_of_memory(ctx, line);
            return;
        }
        list->data = p;
        list->capacity = want;
    }
    list->data[list->count++] = value;
}

// Register form of an instruction; op2 is -1 when the opcode has one byte, and reg may be an
// opcode digit instead of a register. Which side is the destination depends on the opcode.
// Example: width 64, op1 0x89, reg 1, rm 8 gives 49 89 C8, mov r8, rcx.
void emit_rr(uint8_t** cur, int width, int op1, int op2, int reg, int rm)
{
    if (width == 16)
        cg_byte(cur, 0x66);
    int rex = (width == 64 ? 0x48 : 0) | (reg >= 8 ? 0x44 : 0) | (rm >= 8 ? 0x41 : 0);
    // Without a REX prefix the byte registers 4 to 7 would mean ah, ch, dh and bh; a bare 0x40
    // selects spl, bpl, sil and dil.
    if (width == 8 && ((reg >= 4 && reg <= 7) || (rm >= 4 && rm <= 7)))
        rex |= 0x40;
    // In 32-bit code the bytes 0x40 to 0x4F are inc and dec instructions, so the prefix must not
    // appear there.
    if (rex && !CG_32)
        cg_byte(cur, rex);
    cg_byte(cur, op1);
    if (op2 >= 0)
        cg_byte(cur, op2);
    cg_byte(cur, 0xC0 + 8 * (reg & 7) + (rm & 7));
}

// Top two bits of the SIB byte, indexed by the scale itself: 1, 2, 4 and 8 give 0x00, 0x40, 0x80
// and 0xC0.
static const uint8_t kScaleBits[9] = {0, 0x00, 0x40, 0, 0x80, 0, 0, 0, 0xC0};

// Range of a sign-extended 8-bit immediate or displacement: 127 fits, 128 needs the 32-bit form.
static bool fits8(int64_t v)
{
    return v >= -128 && v <= 127;
}

// The address fields of a memory operand, which the encoder rewrites as it
// places the operand (a whole operand record is much larger).
struct ModrmAddress {
    uint8_t kind;
    uint8_t base;
    uint8_t index;
    // 0 means there is no index.
    uint64_t scale;
    int64_t disp;
};

// Encodes one instruction with a memory operand. t00, t01 and t10 are the ModRM bases for no,
// 8-bit and 32-bit displacement; reg is a register or opcode digit, and opcode2 is 0 when unused.
// The operand is first reduced to a form the processor can encode, then written. Any immediate is
// appended by the caller afterwards.
void emit_modrm_insn(CompileContext* ctx, uint8_t* code, uint8_t** cur, int reg, const CodegenOperand* mem,
                     int t00, int t01, int t10, int prefix, int opcode, int opcode2, int width)
{
    CodegenState* g = ctx->codegen;
    ModrmAddress m = {mem->kind, mem->base, mem->index, mem->scale, mem->disp};
    bool absolute = m.kind == OPK_DATA || m.kind == OPK_SYMBOL ||
                    (m.kind == OPK_EXPR && m.base == R_NONE && m.scale == 0);
    if (absolute && m.base == R_NONE && m.kind == OPK_DATA) {
        // A free scratch register may hold the data address already.
        int h = regcache_data_address(ctx, mem, reg);
        if (h != R_NONE) {
            // The held register contains the complete address, displacement included, so the
            // operand shrinks to [h].
            regcache_check_data_address(ctx, code, cur, h, mem);
            m.base = (uint8_t)h;
            m.kind = OPK_EXPR;
            m.disp = 0;
            absolute = false;
        }
    }
    if (CG_32 && m.kind == OPK_EXPR && m.base == R_SP) {
        // Frame slots: the frame base is ebp, cg_frame_bias bytes above the slots' origin;
        // a realigned frame's parameters lie above ebx; without a frame the
        // parameters lie above esp, which the body's own pushes move.
        bool param = cg_frame_align && m.disp >= CG_PARAMS_FAR / 2;
        // Parameters carry CG_PARAMS_FAR in their displacement to set them apart from slots, hence
        // the test against half of it and the subtraction below.
        m.base = param ? R_BX : cg_esp_frame ? R_SP : R_BP;
        // A slot at 8 with a bias of 32 becomes [ebp - 24].
        m.disp -= cg_frame_bias + (param ? CG_PARAMS_FAR : 0);
        if (cg_esp_frame)
            m.disp += cg_esp_pushed;
    }
    if (!CG_32 && cg_frame_align && m.kind == OPK_EXPR && m.base == R_SP && m.disp >= CG_PARAMS_FAR / 2) {
        // A realigned frame's parameters lie above rbp.
        m.base = R_BP;
        m.disp -= CG_PARAMS_FAR;
    }
    // A parameter moved to rbp just above no longer matches here; the remaining frame operands get
    // the base that suits their displacement.
    if (!CG_32 && m.kind == OPK_EXPR && m.base == R_SP)
        m.base = (uint8_t)cg_frame_base(ctx, m.disp);
    // 32-bit code: a static-data or symbol address is the 32-bit displacement itself.
    if (!CG_32 && absolute && m.base == R_NONE) {
        // 64-bit code never uses RIP-relative or 32-bit absolute addresses.
        int t = reg_alloc(ctx, code, cur);
        if (t < 0)
            t = R_AX;
        // mov t, imm64, its 8-byte field wide enough for any address.
        cg_byte(cur, t >= 8 ? 0x49 : 0x48);
        cg_byte(cur, 0xB8 + (t & 7));
        int32_t field = (int32_t)(*cur - code);
        int64_t value = m.disp;
        if (m.kind == OPK_DATA)
            cg_list_add(ctx, &g->data_refs, field, CG_STEP_DATA_REFS, CG_LINE_DATA_REFS);
        else if (m.kind == OPK_SYMBOL)
            value = emit_symbol_ref(ctx, (int32_t)m.disp, field, 8);
        cg_u64(cur, (uint64_t)value);
        // The old entry is cleared before the new address is noted; the reverse order would lose
        // the note.
        regcache_clear(ctx, t);
        if (m.kind == OPK_DATA)
            regcache_note_data_address(ctx, *cur, t, mem);  // m's disp is still mem's
        // Freed early on purpose: nothing below allocates a register, so t keeps the address until
        // the instruction has used it.
        reg_free(ctx, t);
        m.base = (uint8_t)t;
        m.kind = OPK_EXPR;
        m.disp = 0;
    }
    if (CG_32 && width == 8 && reg >= 4 && reg <= 7) {
        // esp, ebp, esi and edi have no byte form: the field would name ah..bh.
        codegen_internal_error(ctx, "byte register ERROR.", reg, (int32_t)(*cur - code), __LINE__);
    }
    if (width == 16)
        cg_byte(cur, 0x66);
    // Prefix order matters: 0x66 and the mandatory prefix come first, since a REX byte counts only
    // directly before the opcode.
    if (prefix)
        cg_byte(cur, prefix);
    // Without a register the field is encoded as 0.
    int r = reg == R_NONE ? 0 : reg;
    bool has_index = m.scale != 0;
    int rex = 0;
    // Set for byte operands regardless of the register, so that 4 to 7 mean spl to dil; for the
    // others it changes nothing.
    if (width == 8)
        rex = 0x40;
    if (width == 64)
        rex = 0x48;
    if (reg != R_NONE && r >= 8)
        rex |= 0x44;
    if (m.base != R_NONE && m.base >= 8)
        rex |= 0x41;
    // With no base and scale 1 the index is encoded as the base.
    if (has_index && m.index >= 8)
        rex |= m.base == R_NONE && m.scale == 1 ? 0x41 : 0x42;
    if (rex && !CG_32)
        cg_byte(cur, rex);
    cg_byte(cur, opcode);
    if (opcode2)
        cg_byte(cur, opcode2);
    int rf = (r & 7) * 8;
    int32_t disp = (int32_t)m.disp;
    // A reference takes the full 32-bit field however small its present value, because the field
    // is recorded as a 4-byte reference.
    if (CG_32 && (m.kind == OPK_DATA || m.kind == OPK_SYMBOL)) {
        // [disp32] or [base + index * scale + disp32], the field a data or symbol reference.
        if (m.base == R_NONE && !has_index) {
            cg_byte(cur, t00 + rf + 5);
        } else if (m.base == R_NONE) {
            cg_byte(cur, t00 + rf + 4);
            // With mod 00, a SIB base of 5 means no base and a 32-bit displacement.
            cg_byte(cur, kScaleBits[m.scale & 15] + (m.index & 7) * 8 + 5);
        } else if (has_index) {
            cg_byte(cur, t10 + rf + 4);
            cg_byte(cur, kScaleBits[m.scale & 15] + (m.index & 7) * 8 + (m.base & 7));
        } else {
            cg_byte(cur, t10 + rf + (m.base & 7));
            if ((m.base & 7) == R_SP)
                cg_byte(cur, 0x24);
        }
        // Taken after the ModRM and SIB bytes, whose number varies, so that it points exactly at
        // the displacement.
        int32_t field = (int32_t)(*cur - code);
        if (m.kind == OPK_DATA)
            cg_list_add(ctx, &g->data_refs, field, CG_STEP_DATA_REFS, CG_LINE_DATA_REFS);
        else
            disp = (int32_t)emit_symbol_ref(ctx, disp, field, 4);
        cg_u32(cur, (uint32_t)disp);
        return;
    }
    if (CG_32 && m.base == R_NONE && !has_index) {
        cg_byte(cur, t00 + rf + 5);  // [disp32]
        if (m.kind == OPK_CODE)
            cg_list_add(ctx, &g->code_refs, (int32_t)(*cur - code), CG_STEP_CODE_REFS, CG_LINE_DATA_REFS_ADDRESS);
        cg_u32(cur, (uint32_t)disp);
        return;
    }
    if (m.base == R_NONE) {
        if (has_index && m.scale == 1) {
            // [index + disp32] needs no SIB byte when the index is put in the base field.
            cg_byte(cur, t10 + rf + (m.index & 7));
        } else {
            // A scaled index without a base requires a 4-byte displacement, even for 0: [rcx*4] is
            // ModRM 04, SIB 8D and four zero bytes when reg is 0.
            cg_byte(cur, t00 + rf + 4);
            cg_byte(cur, kScaleBits[m.scale & 15] + (m.index & 7) * 8 + 5);
        }
        if (m.kind == OPK_CODE)
            cg_list_add(ctx, &g->code_refs, (int32_t)(*cur - code), CG_STEP_CODE_REFS, CG_LINE_DATA_REFS_ADDRESS);
        cg_u32(cur, (uint32_t)disp);
        return;
    }
    int base = m.base & 7;
    int mod_template;
    int disp_size;
    // The shortest displacement is chosen: 127 takes one byte, 128 takes four.
    if (!fits8(disp)) {
        mod_template = t10;
        disp_size = 4;
    } else if (disp != 0 || base == R_BP) {
        // Base 5 (rbp, r13) with mod 00 would mean a bare disp32, so a zero displacement is
        // written out as one byte for it.
        mod_template = t01;
        disp_size = 1;
    } else {
        mod_template = t00;
        disp_size = 0;
    }
    if (has_index) {
        cg_byte(cur, mod_template + rf + 4);
        cg_byte(cur, kScaleBits[m.scale & 15] + (m.index & 7) * 8 + base);
    } else {
        cg_byte(cur, mod_template + rf + base);
        // Base 4 (rsp, r12) in the ModRM byte announces a SIB byte; 0x24 says base only, no index.
        if (base == R_SP)
            cg_byte(cur, 0x24);
    }
    if (disp_size == 1)
        cg_byte(cur, disp);
    else if (disp_size == 4) {
        if (m.kind == OPK_CODE)
            cg_list_add(ctx, &g->code_refs, (int32_t)(*cur - code), CG_STEP_CODE_REFS, CG_LINE_DATA_REFS_ADDRESS);
        cg_u32(cur, (uint32_t)disp);
    }
}

// Loads a pointer-sized constant or reference, in the full-width form even for small values, so
// the recorded field has a fixed size. Unlike emit_load_imm, it leaves the register cache as it
// is.
void emit_mov_imm_ptr(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, int kind, int64_t value)
{
    CodegenState* g = ctx->codegen;
    if (!CG_32)
        cg_byte(cur, r >= 8 ? 0x49 : 0x48);
    cg_byte(cur, 0xB8 + (r & 7));
    int32_t field = (int32_t)(*cur - code);
    if (kind == OPK_DATA)
        cg_list_add(ctx, &g->data_refs, field, CG_STEP_DATA_REFS, CG_LINE_DATA_REFS);
    else if (kind == OPK_SYMBOL)
        value = emit_symbol_ref(ctx, (int32_t)value, field, CG_32 ? 4 : 8);
    if (CG_32)
        cg_u32(cur, (uint32_t)value);
    else
        cg_u64(cur, (uint64_t)value);
}

// Writes a one-byte opcode directly followed by its 32-bit field, recording the field when kind is
// data, symbol or code. No ModRM or REX byte is produced.
void emit_op_imm32(CompileContext* ctx, uint8_t* code, uint8_t** cur, int opcode, int kind, int32_t value,
                   int width)
{
    CodegenState* g = ctx->codegen;
    if (width == 16)
        cg_byte(cur, 0x66);
    cg_byte(cur, opcode);
    int32_t field = (int32_t)(*cur - code);
    if (kind == OPK_DATA)
        cg_list_add(ctx, &g->data_refs, field, CG_STEP_DATA_REFS, CG_LINE_DATA_REFS);
    else if (kind == OPK_SYMBOL)
        value = (int32_t)emit_symbol_ref(ctx, value, field, 4);
    else if (kind == OPK_CODE)
        cg_list_add(ctx, &g->code_refs, field, CG_STEP_CODE_REFS, CG_LINE_DATA_REFS_ADDRESS);
    cg_u32(cur, (uint32_t)value);
}

// Loads a constant into target, or into a register obtained for wanted when target is R_NONE, and
// answers that register. A zero of width 32 or 64 is made with xor, which changes the flags, so
// the load must not stand between a compare and its jump.
int emit_load_imm(CompileContext* ctx, uint8_t* code, uint8_t** cur, int64_t value, int width, int wanted,
                  int target)
{
    int r = target;
    if (r == R_NONE)
        r = reg_want(ctx, code, cur, wanted, 0);
    int lo = r & 7;
    switch (width) {
    case 8:
        if (r >= 8)
            cg_byte(cur, 0x41);
        else if (r >= 4 && !CG_32)
            cg_byte(cur, 0x40);
        cg_byte(cur, 0xB0 + lo);
        cg_byte(cur, (int)value);
        break;
    case 16:
        cg_byte(cur, 0x66);
        if (r >= 8)
            cg_byte(cur, 0x41);
        cg_byte(cur, 0xB8 + lo);
        cg_byte(cur, (int)(value & 0xFF));
        cg_byte(cur, (int)((value >> 8) & 0xFF));
        break;
    case 32:
        // Just the low half counts at this width, so 0x100000000 also becomes the xor.
        if ((uint32_t)value == 0) {
            emit_rr(cur, 32, 0x33, -1, r, r);
        } else {
            if (r >= 8)
                cg_byte(cur, 0x41);
            cg_byte(cur, 0xB8 + lo);
            cg_u32(cur, (uint32_t)value);
        }
        break;
    case 64:
        if (CG_32) {
            // Passing r as the target keeps the inner call from asking for a second register.
            emit_load_imm(ctx, code, cur, value, 32, R_NONE, r);
        } else if (value == 0) {
            emit_rr(cur, 64, 0x33, -1, r, r);
        } else if ((uint64_t)value > 0xFFFFFFFFull) {
            // Negative values land here too, since they are large when unsigned: -1 takes the
            // 10-byte form, while 0xFFFFFFFF fits the shorter one below.
            cg_byte(cur, r >= 8 ? 0x49 : 0x48);
            cg_byte(cur, 0xB8 + lo);
            cg_u64(cur, (uint64_t)value);
        } else {
            if (r >= 8)
                cg_byte(cur, 0x41);
            // A 32-bit mov clears bits 32-63, so the value needs no REX.W and no 8-byte immediate.
            cg_byte(cur, 0xB8 + lo);
            cg_u32(cur, (uint32_t)value);
        }
        break;
    default:
        break;
    }
    regcache_clear(ctx, r);
    return r;
}

// Fills or copies n bytes with stos or movs. The caller has set the destination in rdi and the
// source in rsi, or the fill pattern in rax; both pointers advance, so the tail continues where
// the block ended. In 64-bit code n = 23 gives a rep of 2 qwords, then a dword, a word and a byte.
void emit_rep_fill_copy(CompileContext* ctx, uint8_t** cur, int fill, int64_t n)
{
    // By qwords in 64-bit code, by dwords in 32-bit code.
    int64_t q = CG_32 ? n / 4 : n / 8;
    int t = (int)(CG_32 ? n % 4 : n % 8);
    // A single unit is emitted without rep, which spares rcx.
    if (q > 1) {
        cg_byte(cur, 0xB9);
        cg_u32(cur, (uint32_t)q);
        regcache_clear(ctx, R_CX);
        // rep goes before the REX.W written below, which has to touch the opcode.
        cg_byte(cur, 0xF3);
    }
    if (q >= 1) {
        if (!CG_32)
            cg_byte(cur, 0x48);
        cg_byte(cur, fill ? 0xAB : 0xA5);
    }
    int dword = fill ? 0xAB : 0xA5;
    int byte = fill ? 0xAA : 0xA4;
    if (t >= 4) {
        cg_byte(cur, dword);
        t -= 4;
    }
    if (t >= 2) {
        cg_byte(cur, 0x66);
        cg_byte(cur, dword);
        t -= 2;
    }
    if (t >= 1)
        cg_byte(cur, byte);
}

// Shift or multiply of register o in place by a.
static void mul_reg_in_place(CompileContext* ctx, uint8_t* code, uint8_t** cur, int o, int64_t a, int width)
{
    // The branches rely on an answer of 0 for a factor that is not a power of two. For 8 it is 3,
    // giving shl o, 3.
    int k = pow2_exponent(a);
    if (a == 1) {
    } else if (k == 1) {
        // The shift-by-one opcode saves the count byte.
        emit_rr(cur, width, 0xD1, -1, 4, o);
    } else if (k > 1) {
        emit_rr(cur, width, 0xC1, -1, 4, o);
        cg_byte(cur, k);
    } else if (width == 64 && (a < INT32_MIN || a > INT32_MAX)) {
        // imul takes at most a sign-extended 32-bit immediate, so a wider factor goes through a
        // register.
        int t = reg_alloc(ctx, code, cur);
        emit_load_imm(ctx, code, cur, a, 64, R_NONE, t);
        emit_rr(cur, 64, 0x0F, 0xAF, o, t);
        reg_free(ctx, t);
    } else if (fits8(a)) {
        emit_rr(cur, width, 0x6B, -1, o, o);
        cg_byte(cur, (int)a);
    } else {
        emit_rr(cur, width, 0x69, -1, o, o);
        cg_u32(cur, (uint32_t)a);
    }
    regcache_clear(ctx, o);
}

// Multiplies operand o by a and describes the product in res, which may be an address expression
// instead of a plain register. Folding into a scale costs no code and is tried first, then imul
// straight from a register or memory, and last a load followed by a shift or multiply. The
// register of o passes to res or is released.
void emit_mul_const(CompileContext* ctx, uint8_t* code, CodegenOperand* o, int64_t a, uint8_t** cur,
                    CodegenOperand* res, int width, int wanted)
{
    operand_set_reg(res, R_NONE);  // cleared but for the conversion pairs, which a count of 0 leaves unread
    int k = pow2_exponent(a);
    // A 32-bit product depends on the factor's low 32 bits alone, so any factor fits there; a
    // 64-bit one must survive sign extension.
    bool fits = width == 32 || (a >= INT32_MIN && a <= INT32_MAX);
    if (!o->load_op && o->kind == OPK_EXPR) {
        if (o->base == R_NONE && o->scale != 0) {
            // An index already scaled by 2 and multiplied by 4 becomes scale 8, its displacement 3
            // becoming 12. A product of 16 cannot be encoded and falls through.
            uint64_t s = o->scale * (uint64_t)a;
            if (s == 2 || s == 4 || s == 8) {
                res->index = o->index;
                res->scale = s;
                res->disp = o->disp * a;
                return;
            }
        } else if (o->base != R_NONE && o->base != R_SP && o->scale == 0) {
            // (r + 5) * 4 becomes r*4 + 20 without an instruction. R_SP is kept out above, as it
            // cannot serve as an index.
            if (a == 2 || a == 4 || a == 8) {
                res->index = o->base;
                res->scale = (uint64_t)a;
                res->disp = o->disp * a;
                return;
            }
            if (a == 1) {
                res->base = o->base;
                res->disp = o->disp;
                return;
            }
            if (fits) {
                int b = o->base;
                int l;
                // With a displacement left over, l holds just part of the result, so wanted is
                // used when the displacement is 0 or the base is already there.
                if (wanted != R_NONE && (o->disp == 0 || wanted == b)) {
                    l = wanted == b || reg_is_preserved_in_use(ctx, wanted) ? wanted
                                                                              : reg_want(ctx, code, cur, wanted, 0);
                    if (l != b)
                        reg_free(ctx, b);
                } else {
                    // Releasing b first allows the allocation to answer b itself; that works
                    // because the instruction reads b before writing l.
                    reg_free(ctx, b);
                    l = reg_alloc(ctx, code, cur);
                }
                if (k) {
                    // shl works in place and needs this copy, whereas imul below has separate
                    // source and destination.
                    if (l != b)
                        emit_rr(cur, width, 0x89, -1, b, l);
                    emit_rr(cur, width, 0xC1, -1, 4, l);
                    cg_byte(cur, k);
                } else if (fits8(a)) {
                    emit_rr(cur, width, 0x6B, -1, l, b);
                    cg_byte(cur, (int)a);
                } else {
                    emit_rr(cur, width, 0x69, -1, l, b);
                    cg_u32(cur, (uint32_t)a);
                }
                regcache_clear(ctx, l);
                res->base = (uint8_t)l;
                // The displacement is multiplied separately: (b + 5) * 6 is b*6 in l plus 30.
                res->disp = o->disp * a;
                // Wraps as the 32-bit product does: 0x40000000 * 6 leaves 0x80000000, stored as a
                // negative number.
                if (width == 32)
                    res->disp = (int32_t)res->disp;
                return;
            }
        }
    }
    if (o->load_op && k == 0 && fits) {
        CodegenOperand mem;
        operand_copy(&mem, o);
        mem.load_op = 0;
        // The address registers are released before l is chosen, so l may be one of them; imul
        // reads memory before it writes l.
        operand_release_regs(ctx, o);
        int l = wanted == R_NONE                        ? reg_alloc(ctx, code, cur)
                : reg_is_preserved_in_use(ctx, wanted) ? wanted
                                                       : reg_want(ctx, code, cur, wanted, 0);
        bool small = fits8(a);
        int load = width == 64 ? CG_I_LD64 : CG_I_LD32;
        // A cached value qualifies just when the operand's own load has the width of the
        // multiplication.
        int held = o->load_op == load ? regcache_find(ctx, &mem, load, l) : R_NONE;
        if (held != R_NONE) {
            // A scratch register holds the value: imul l, held, a.
            regcache_check_hit(ctx, code, cur, held, &mem, load);
            emit_rr(cur, width, small ? 0x6B : 0x69, -1, l, held);
        } else {
            emit_modrm_insn(ctx, code, cur, l, &mem, 0x00, 0x40, 0x80, 0, small ? 0x6B : 0x69, 0, width);
        }
        // The immediate follows the complete address encoding, so both forms share this tail.
        if (small)
            cg_byte(cur, (int)a);
        else
            cg_u32(cur, (uint32_t)a);
        // Cleared after the lookup, since l may be the very register that held the value.
        regcache_clear(ctx, l);
        res->base = (uint8_t)l;
        return;
    }
    // Operands that could not be folded above are loaded first and then scaled by the address
    // form, still without a shift.
    if (a == 2 || a == 4 || a == 8) {
        int r = width == 64 ? emit_move64(ctx, code, cur, o, R_NONE, 1, R_NONE)
                            : emit_move32(ctx, code, cur, o, R_NONE, 1, R_NONE);
        res->index = (uint8_t)r;
        res->scale = (uint64_t)a;
        return;
    }
    int r = width == 64 ? emit_move64(ctx, code, cur, o, wanted, 1, R_NONE)
                        : emit_move32(ctx, code, cur, o, wanted, 1, R_NONE);
    mul_reg_in_place(ctx, code, cur, r, a, width);
    res->base = (uint8_t)r;
}

// Settles rax and rdx after a division. parked is the register that saved the old rdx, R_NONE if
// nothing was saved, or R_DX if no copy back is needed. A non-null result asks for the value in
// rdx and receives the register that finally holds it; with null, rax is left alone.
void reg_restore_dx(CompileContext* ctx, int parked, uint8_t** cur, int* result)
{
    if (result) {
        if (parked == R_NONE) {
            // Nothing has to return to rdx, so the value stays there and rax is given up.
            reg_free(ctx, R_AX);
            *result = R_DX;
            return;
        }
        // The value must leave rdx before the parked content is copied back over it.
        emit_rr(cur, 64, 0x89, -1, R_DX, R_AX);
        if (parked != R_DX)
            emit_rr(cur, 64, 0x89, -1, parked, R_DX);
        reg_free(ctx, parked);
        *result = R_AX;
        return;
    }
    if (parked == R_NONE) {
        reg_free(ctx, R_DX);
        return;
    }
    // The 64-bit width is harmless in 32-bit code, where emit_rr drops the REX prefix and a 32-bit
    // move results.
    if (parked != R_DX)
        emit_rr(cur, 64, 0x89, -1, parked, R_DX);
    reg_free(ctx, parked);
}

