// The x86-64 encoders against the disassembler: every case below is an
// instruction written through the generator's encoders, and its text as the
// case intends it. codegen_encoding.inc holds, per case, the bytes and
// x86_64-w64-mingw32-objdump's disassembly of them (made by
// tools/gen_encoding_table.py); the test checks that the encoders still
// write those bytes and that the disassembler read them as the case intends.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <map>
#include <string>
#include <vector>

#include "core_support.h"
#include "zkcodegen.h"

#if defined(_WIN64)

namespace {

// One row of the generated table. The hex field has to match what hex_bytes() prints, two
// lower-case digits per byte with single spaces between, because the lookup compares it as text
// and not as numbers.
struct Recorded {
    const char* intended;
    const char* hex;
    const char* disassembly;
};

const Recorded kRecorded[] = {
#include "codegen_encoding.inc"
};

// One case as CaseWriter::add() collects it: the text the caller expects the disassembler to
// print, and the bytes the encoder really wrote for it.
struct Case {
    std::string intended;
    std::vector<uint8_t> bytes;
};

// The four register tables are indexed by the hardware register number, so entry 5 is rbp, ebp, bp
// or bpl, and entry 13 is the r13 register at the same width.
const char* const kReg64[16] = {"rax", "rcx", "rdx", "rbx", "rsp", "rbp", "rsi", "rdi",
                                "r8",  "r9",  "r10", "r11", "r12", "r13", "r14", "r15"};
const char* const kReg32[16] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi",
                                "r8d", "r9d", "r10d", "r11d", "r12d", "r13d", "r14d", "r15d"};
const char* const kReg16[16] = {"ax", "cx", "dx", "bx", "sp", "bp", "si", "di",
                                "r8w", "r9w", "r10w", "r11w", "r12w", "r13w", "r14w", "r15w"};
// Entries 4 to 7 are spl, bpl, sil and dil because a REX prefix is present on the 8-bit
// operations. Without one, the same register numbers would mean ah, ch, dh and bh.
const char* const kReg8[16] = {"al", "cl", "dl", "bl", "spl", "bpl", "sil", "dil",
                               "r8b", "r9b", "r10b", "r11b", "r12b", "r13b", "r14b", "r15b"};

// The number r must be 0 to 15, so R_NONE may not be passed. A width other than 8, 16 or 32 yields
// the 64-bit name.
std::string reg_name(int r, int width)
{
    switch (width) {
    case 8: return kReg8[r];
    case 16: return kReg16[r];
    case 32: return kReg32[r];
    default: return kReg64[r];
    }
}

std::string xmm_name(int x) { return "xmm" + std::to_string(x); }

// Prints in the disassembler's style: lower case, no leading zeros, and 0x0 for zero. Negative
// values must be masked or cast to the intended width by the caller, otherwise all 64 bits are
// shown.
std::string hex(uint64_t v)
{
    char b[32];
    snprintf(b, sizeof b, "0x%llx", (unsigned long long)v);
    return b;
}

// The default branch serves the xmm cases, which pass a width of 128.
const char* ptr_name(int width)
{
    switch (width) {
    case 8: return "BYTE PTR ";
    case 16: return "WORD PTR ";
    case 32: return "DWORD PTR ";
    case 64: return "QWORD PTR ";
    default: return "XMMWORD PTR ";
    }
}

// [base+index*scale+disp] as the disassembler prints it: a displacement is
// shown whenever one is encoded.
std::string mem_text(int base, int index, int scale, int32_t disp, int width)
{
    // Examples: base rdx, index rax, scale 1, disp 8 gives [rdx+rax*1+0x8]; no base, index rax,
    // scale 2, disp 0 gives [rax*2+0x0]. A scale of 0 means there is no index, and index is then
    // not read, so R_NONE is acceptable for it.
    std::string s = ptr_name(width);
    s += "[";
    bool any = false;
    if (base != R_NONE) {
        s += kReg64[base];
        any = true;
    }
    if (scale) {
        if (any)
            s += "+";
        s += kReg64[index];
        // A scale of 1 is printed when there is a base as well; an index standing alone with scale
        // 1 prints like a plain base register.
        if (base != R_NONE || scale != 1)
            s += "*" + std::to_string(scale);
        any = true;
    }
    // A zero displacement still shows up in two situations. Without a base the address form
    // carries a 32-bit displacement, and rbp and r13 share the low bits 101, which with no
    // displacement would select another addressing form, so they get an explicit zero: [rbp+0x0].
    bool encoded = disp != 0 || base == R_NONE || (base & 7) == R_BP;
    if (encoded) {
        // The value is widened to 64 bits before it is negated, since INT32_MIN has no positive
        // counterpart in 32 bits. It prints as -0x80000000.
        if (disp < 0)
            s += "-" + hex((uint64_t)(-(int64_t)disp));
        else
            s += "+" + hex((uint64_t)disp);
    }
    return s + "]";
}

// Pads the mnemonic to six characters and adds one space, the column layout of the disassembler.
// Thus "mov" is followed by four spaces and "movabs" by one.
std::string insn(const char* mnemonic, const std::string& operands)
{
    char b[16];
    snprintf(b, sizeof b, "%-6s ", mnemonic);
    return b + operands;
}

// Every 8-bit operation carries a REX prefix; where it changes nothing the
// disassembler shows it as a prefix of its own.
std::string byte_insn(int reg, int base, int index, int scale, const std::string& text)
{
    // The prefix carries information when the register is spl to dil or r8b to r15b, or when the
    // base or index is r8 or above. In those cases the text stays as it is. R_NONE is excluded for
    // reg and base, and index counts only with a nonzero scale.
    bool needed = (reg >= 4 && reg != R_NONE) || (base != R_NONE && base >= 8) || (scale && index >= 8);
    if (needed)
        return text;
    // The padding moves from the mnemonic to "rex": "mov    al,BYTE PTR [rbx+0x8]" becomes "rex
    // mov al,BYTE PTR [rbx+0x8]", with a single space after mov.
    size_t gap = text.find(' ');
    std::string mnemonic = text.substr(0, gap);
    return insn("rex", mnemonic + " " + text.substr(text.find_first_not_of(' ', gap)));
}

// The cases, written with the generator's encoders on a context that has
// the generator state and no function.
class CaseWriter {
public:
    CompileContext ctx;
    std::vector<Case> cases;

    CaseWriter()
    {
        // The context is begun first, because cg_state() works on it and the encoders later reach
        // their register state through ctx.codegen.
        begin_own(&ctx, "encoding.c", 0);
        cg_state(&ctx);
    }
    ~CaseWriter() { ZK_compile_end(&ctx, ZK_END_FREE); }

    template <typename F>
    void add(const std::string& intended, F write)
    {
        // The callback gets the start of the buffer and a cursor it advances; whatever lies
        // between the two afterwards is the case. A sequence has to fit in these 64 bytes, which
        // matters when a longer case is added.
        uint8_t buf[64];
        uint8_t* cur = buf;
        // Register marks are wiped before the callback runs, so a case that needs a register to
        // count as occupied must mark it inside its callback. Marks set before add() would be
        // lost.
        memset(ctx.codegen->reg_in_use, 0, sizeof ctx.codegen->reg_in_use);
        memset(ctx.codegen->reg_cache, 0, sizeof ctx.codegen->reg_cache);  // each case is code of its own
        // The callback runs here and is not kept, which is why callers may capture loop variables
        // and local operands by reference.
        write(buf, &cur);
        cases.push_back(Case{intended, std::vector<uint8_t>(buf, cur)});
    }

    CodegenOperand mem(int base, int index, int scale, int32_t disp)
    {
        // Starts from a plain register operand and turns it into an address by filling in index,
        // scale and displacement. For an address without an index, callers pass R_NONE with scale
        // 0.
        CodegenOperand m = op_reg(base);
        m.index = (uint8_t)index;
        m.scale = (uint64_t)scale;
        m.disp = disp;
        return m;
    }

    // mov reg, [mem] (8B /r; 8A /r at width 8).
    void load(int reg, int base, int index, int scale, int32_t disp, int width)
    {
        // The operand for the encoder and the expected text are built from the same arguments but
        // independently of each other, so an encoder that mishandles base, index or displacement
        // does not also alter the text it is held against.
        CodegenOperand m = mem(base, index, scale, disp);
        std::string text = insn("mov", reg_name(reg, width) + "," + mem_text(base, index, scale, disp, width));
        if (width == 8)
            text = byte_insn(reg, base, index, scale, text);
        add(text, [&](uint8_t* b, uint8_t** cur) {
            emit_modrm_insn(&ctx, b, cur, reg, &m, 0x00, 0x40, 0x80, 0, width == 8 ? 0x8A : 0x8B, 0, width);
        });
    }

    // mov [mem], reg (89 /r).
    void store(int reg, int base, int index, int scale, int32_t disp, int width)
    {
        CodegenOperand m = mem(base, index, scale, disp);
        std::string text = insn("mov", mem_text(base, index, scale, disp, width) + "," + reg_name(reg, width));
        if (width == 8)
            text = byte_insn(reg, base, index, scale, text);
        add(text, [&](uint8_t* b, uint8_t** cur) {
            emit_modrm_insn(&ctx, b, cur, reg, &m, 0x00, 0x40, 0x80, 0, width == 8 ? 0x88 : 0x89, 0, width);
        });
    }

    void build()
    {
        // The values sit on both sides of the limits of a signed 8-bit displacement: 127 and -128
        // still fit in one byte, 128 and -129 need four. Zero tests leaving the displacement out,
        // and the last two fill all four bytes.
        const int32_t disps[] = {0, 1, -1, 127, -128, 128, -129, 0x12345678, INT32_MIN};
        // Every register against every base.
        for (int reg = 0; reg < 16; reg++)
            for (int base = 0; base < 16; base++)
                load(reg, base, R_NONE, 0, 0, 64);
        // Every base with each displacement size, at each width.
        for (int base = 0; base < 16; base++)
            for (int32_t d : disps) {
                // The 32-bit load into ecx needs no REX prefix under a base below r8, while the
                // 64-bit store from r9 needs one for its width and its register, so each base is
                // met in both settings.
                load(R_CX, base, R_NONE, 0, d, 32);
                store(R_9, base, R_NONE, 0, d, 64);
            }
        for (int width : {8, 16, 32, 64})
            for (int reg = 0; reg < 16; reg++) {
                load(reg, R_BX, R_NONE, 0, 8, width);
                // r13 with no displacement exercises the forced zero byte, and the rsp store below
                // exercises a base that can be encoded only through a SIB byte, together with a
                // 32-bit displacement.
                load(reg, R_13, R_NONE, 0, 0, width);
                store(reg, R_SP, R_NONE, 0, 0x100, width);
            }
        // Scaled index under each kind of base, and without a base.
        for (int base : {R_AX, R_SP, R_BP, R_12, R_13, R_15})
            for (int index = 0; index < 16; index++) {
                // rsp cannot be an index: its number in the SIB index field means that there is
                // none. r12 shares the low bits but is told apart by the REX prefix, so it stays
                // in.
                if (index == R_SP)
                    continue;
                for (int scale : {1, 2, 4, 8})
                    for (int32_t d : {0, 8, 0x1000})
                        load(R_DX, base, index, scale, d, 64);
            }
        for (int index : {R_AX, R_BP, R_8, R_13, R_15})
            for (int scale : {1, 2, 4, 8})
                for (int32_t d : {0, 0x10, -8})
                    load(R_11, R_NONE, index, scale, d, 32);
        register_forms();
        immediates();
        absolute_addresses();
        xmm_forms();
        block_sequences();
        multiplications();
        rdx_restores();
    }

    // The string sequences of a fill (rax to rdi) and a copy (rsi to rdi) of n bytes.
    void block_sequences()
    {
        for (int fill = 0; fill < 2; fill++)
            for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 15, 16, 17, 23, 24, 47, 48, 100}) {
                std::string text;
                auto part = [&](const std::string& t) { text += (text.empty() ? "" : "; ") + t; };
                auto op = [&](const char* size, const char* acc) {
                    return fill ? std::string("stos ") + size + " PTR es:[rdi]," + acc
                                : std::string("movs ") + size + " PTR es:[rdi]," + size + " PTR ds:[rsi]";
                };
                // The expected sequence is whole quadwords first, then the remainder in falling
                // powers of two. For n = 100, q is 12 and t is 4: mov ecx,0xc, then rep with the
                // quadword form, then one dword. For n = 15 it is one each of quadword, dword,
                // word and byte.
                int q = n / 8, t = n % 8;
                // The count goes to ecx, which clears the upper half of rcx as well. A single
                // quadword needs neither a count nor rep, and below eight bytes the quadword part
                // drops out altogether.
                if (q > 1) {
                    part(insn("mov", "ecx," + hex((uint64_t)q)));
                    part(insn("rep", op("QWORD", "rax")));
                } else if (q == 1) {
                    std::string o = op("QWORD", "rax");
                    // op() puts one space after its four-letter mnemonic. That suits the text
                    // after "rep", but an instruction standing alone needs the padded column, so
                    // it is split and passed through insn() again.
                    part(insn(o.substr(0, 4).c_str(), o.substr(5)));
                }
                const char* sizes[] = {"BYTE", "WORD", "DWORD"};
                const char* accs[] = {"al", "ax", "eax"};
                // t is below 8, so one step per size is enough. With t = 7 the loop takes 4, 2 and
                // 1; with t = 5 it takes 4, skips the word, and takes 1.
                for (int k = 2; k >= 0; k--)
                    if (t >= (1 << k)) {
                        std::string o = op(sizes[k], accs[k]);
                        part(insn(o.substr(0, 4).c_str(), o.substr(5)));
                        t -= 1 << k;
                    }
                add(text, [&](uint8_t*, uint8_t** cur) { emit_rep_fill_copy(&ctx, cur, fill, n); });
            }
    }

    // A register multiplied by a constant into a new register: shift, imul by an
    // 8- or 32-bit immediate, or a 64-bit constant through a register.
    void multiplications()
    {
        for (int width : {32, 64})
            for (int b : {(int)R_BX, (int)R_SI, (int)R_9, (int)R_14})
                for (int64_t a : {3ll, 16ll, 1000ll, 0x100000000ll, 0x100000003ll}) {
                    // A constant above 32 bits is tried at width 64 only.
                    if (width == 32 && a > 0xFFFFFFFFll)
                        continue;
                    // The result is expected in rax, so none of the source registers in the loop
                    // above is rax. The forms for rbx at width 64 are imul rax,rbx,0x3 for 3, a
                    // mov and shl rax,0x4 for 16, shl rbx,0x20 for 2^32, and movabs into rax with
                    // imul rbx,rax for 0x100000003.
                    std::string dst = reg_name(R_AX, width), src = reg_name(b, width);
                    std::string text;
                    if (a == 16)
                        text = insn("mov", dst + "," + src) + "; " + insn("shl", dst + "," + hex(4));
                    else if (a == 0x100000000ll)  // a power of two shifts the register itself
                        text = insn("shl", src + "," + hex(32));
                    else if (a > 0xFFFFFFFFll)
                        text = insn("movabs", "rax," + hex((uint64_t)a)) + "; " + insn("imul", src + ",rax");
                    else
                        text = insn("imul", dst + "," + src + "," + hex((uint64_t)a));
                    add(text, [&](uint8_t* buf, uint8_t** cur) {
                        // The source is marked as occupied so that it counts as live when
                        // emit_mul_const() picks a register for the result or the constant.
                        ctx.codegen->reg_in_use[b] = 1;
                        CodegenOperand o = op_reg(b), res;
                        emit_mul_const(&ctx, buf, &o, a, cur, &res, width, R_NONE);
                    });
                }
    }

    // rdx given back after a division, with its former value parked in p.
    void rdx_restores()
    {
        for (int p : {R_8, R_BX, R_11})
            for (int remainder = 0; remainder < 2; remainder++) {
                // When the remainder is wanted it sits in rdx after the division, so it must be
                // copied to rax before rdx gets its former value back. In the opposite order the
                // remainder would be lost.
                std::string back = insn("mov", std::string("rdx,") + kReg64[p]);
                std::string text = remainder ? insn("mov", "rax,rdx") + "; " + back : back;
                add(text, [&](uint8_t*, uint8_t** cur) {
                    for (int r : {(int)R_AX, (int)R_DX, p})
                        ctx.codegen->reg_in_use[r] = 1;
                    int result = R_NONE;
                    // Passing a result pointer asks for the remainder to be kept; NULL asks for
                    // the restore alone, which is one mov.
                    reg_restore_dx(&ctx, p, cur, remainder ? &result : NULL);
                });
            }
    }

    void register_forms()
    {
        struct Op {
            const char* mnemonic;
            int opcode;
            // Tells which operand the ModRM reg field holds. Opcode 0x03 adds r/m into reg, so a
            // is the destination; 0x89 moves reg into r/m, so b is. A wrong flag would swap the
            // operands in the expected text.
            bool reg_is_destination;
        };
        const Op ops[] = {{"mov", 0x89, false}, {"add", 0x03, true}, {"sub", 0x2B, true},
                          {"xor", 0x33, true},  {"cmp", 0x3B, true}, {"test", 0x85, false}};
        for (const Op& op : ops)
            for (int width : {32, 64})
                for (int a = 0; a < 16; a++)
                    for (int b = 0; b < 16; b++) {
                        std::string dst = reg_name(op.reg_is_destination ? a : b, width);
                        std::string src = reg_name(op.reg_is_destination ? b : a, width);
                        add(insn(op.mnemonic, dst + "," + src),
                            [&](uint8_t*, uint8_t** cur) { emit_rr(cur, width, op.opcode, -1, a, b); });
                    }
        for (int a = 0; a < 16; a++)
            for (int b = 0; b < 16; b++)
                add(insn("mov", reg_name(a, 8) + "," + reg_name(b, 8)),
                    [&](uint8_t*, uint8_t** cur) { emit_rr(cur, 8, 0x8A, -1, a, b); });
        // Shifts, negation and imul forms on each register.
        for (int width : {32, 64})
            for (int r = 0; r < 16; r++) {
                std::string n = reg_name(r, width);
                // For the one-operand groups the argument before the register is the opcode
                // extension, not a register: 4 is shl, 5 shr and 7 sar under the shift opcodes,
                // while under 0xF7 3 is neg and 7 is idiv. The -1 stands where a second opcode
                // byte would go.
                add(insn("shl", n + ",1"), [&](uint8_t*, uint8_t** cur) { emit_rr(cur, width, 0xD1, -1, 4, r); });
                add(insn("sar", n + "," + hex(5)), [&](uint8_t*, uint8_t** cur) {
                    // emit_rr() is followed by the immediate as a separate write, and its size
                    // must match the opcode: one byte after 0xC1, 0x6B and 0x83, four after 0x69
                    // and 0x81.
                    emit_rr(cur, width, 0xC1, -1, 7, r);
                    cg_byte(cur, 5);
                });
                add(insn("shr", n + ",cl"), [&](uint8_t*, uint8_t** cur) { emit_rr(cur, width, 0xD3, -1, 5, r); });
                add(insn("neg", n), [&](uint8_t*, uint8_t** cur) { emit_rr(cur, width, 0xF7, -1, 3, r); });
                add(insn("idiv", n), [&](uint8_t*, uint8_t** cur) { emit_rr(cur, width, 0xF7, -1, 7, r); });
                // Pairing r with 15 - r puts one operand below r8 and the other at r8 or above, as
                // in imul rdx,r13,0x3, so mixing up the two REX register bits would change the
                // registers read back.
                add(insn("imul", n + "," + reg_name(15 - r, width) + "," + hex(3)), [&](uint8_t*, uint8_t** cur) {
                    emit_rr(cur, width, 0x6B, -1, r, 15 - r);
                    cg_byte(cur, 3);
                });
                add(insn("imul", n + "," + reg_name((r + 3) & 15, width) + "," + hex(0x12345)),
                    [&](uint8_t*, uint8_t** cur) {
                        emit_rr(cur, width, 0x69, -1, r, (r + 3) & 15);
                        cg_u32(cur, 0x12345);
                    });
                // The two-operand imul has a two-byte opcode, 0F AF, so the second byte takes the
                // place of the -1.
                add(insn("imul", n + "," + reg_name((r + 5) & 15, width)),
                    [&](uint8_t*, uint8_t** cur) { emit_rr(cur, width, 0x0F, 0xAF, r, (r + 5) & 15); });
            }
    }

    void immediates()
    {
        // The list holds the limits at which the expected form changes, plus values that lose bits
        // at smaller widths: 0x1234 becomes 0x34 at width 8, and INT64_MIN becomes 0 at width 32
        // and is therefore expected as xor.
        const int64_t values[] = {0, 1, -1, 0x7F, 0x80, 0x1234, 0x7FFFFFFF, 0x80000000ll, 0xFFFFFFFFll,
                                  0x123456789ll, INT64_MIN};
        for (int width : {8, 16, 32, 64})
            for (int r = 0; r < 16; r++)
                for (int64_t v : values) {
                    std::string n = reg_name(r, width);
                    std::string text;
                    // At width 64 the choice rests on the unsigned value. 0x80000000 and
                    // 0xFFFFFFFF use the 32-bit mov, which clears the upper half, while -1 has its
                    // upper bits set and needs movabs. Zero is an xor at widths 32 and 64 but
                    // remains a mov at 8 and 16.
                    uint64_t u = (uint64_t)v;
                    if (width == 8)
                        text = insn("mov", n + "," + hex(u & 0xFF));
                    else if (width == 16)
                        text = insn("mov", n + "," + hex(u & 0xFFFF));
                    else if (width == 32)
                        text = (uint32_t)v == 0 ? insn("xor", n + "," + n) : insn("mov", n + "," + hex(u & 0xFFFFFFFF));
                    else if (v == 0)
                        text = insn("xor", n + "," + n);
                    else if (u > 0xFFFFFFFFull)
                        text = insn("movabs", n + "," + hex(u));
                    else
                        text = insn("mov", reg_name(r, 32) + "," + hex(u));
                    add(text, [&](uint8_t* b, uint8_t** cur) { emit_load_imm(&ctx, b, cur, v, width, R_NONE, r); });
                }
        // Stores of immediates of each size, and ALU immediates on registers.
        const int bases[] = {R_AX, R_SP, R_BP, R_12, R_13};
        for (int base : bases)
            for (int width : {8, 16, 32, 64}) {
                // A store has no 64-bit immediate; the processor sign-extends a 32-bit one. That
                // is why -2 is used: at width 64 it must read back as 0xfffffffffffffffe, and at
                // width 32 as 0xfffffffe.
                int64_t v = width == 8 ? 0x2C : width == 16 ? 0x1234 : -2;
                uint64_t shown = width == 8 ? 0x2C : width == 16 ? 0x1234
                               : width == 32 ? 0xFFFFFFFEull : (uint64_t)-2;
                CodegenOperand m = mem(base, R_NONE, 0, 8);
                std::string text = insn("mov", mem_text(base, R_NONE, 0, 8, width) + "," + hex(shown));
                // The instruction has no register operand, so R_NONE is passed and the base alone
                // decides whether the prefix is shown separately: it is for rax, rsp and rbp, and
                // is not for r12 and r13.
                if (width == 8)
                    text = byte_insn(R_NONE, base, R_NONE, 0, text);
                add(text, [&](uint8_t* b, uint8_t** cur) {
                        // Width 64 is passed as a 32-bit immediate with the last argument set, in
                        // line with the sign-extended form.
                        emit_store_imm(&ctx, width == 8 ? 0xC6 : 0xC7, 0, b, cur, &m, v, width == 64 ? 32 : width,
                                       width == 64);
                    });
            }
        struct Alu {
            const char* mnemonic;
            // digit is the opcode extension used with 0x83 and 0x81. short_op is the one-byte
            // opcode that has eax built in and takes a 32-bit immediate.
            int digit, short_op;
        };
        const Alu alu[] = {{"add", 0, 0x05}, {"or", 1, 0x0D}, {"and", 4, 0x25}, {"sub", 5, 0x2D},
                           {"xor", 6, 0x35}, {"cmp", 7, 0x3D}};
        for (const Alu& op : alu)
            for (int width : {32, 64})
                for (int r = 0; r < 16; r++) {
                    std::string n = reg_name(r, width);
                    // The single byte 0xF0 is sign-extended to the operand width, so the
                    // disassembler shows 0xfffffff0 or 0xfffffffffffffff0.
                    uint64_t minus16 = width == 32 ? 0xFFFFFFF0ull : (uint64_t)-16;
                    add(insn(op.mnemonic, n + "," + hex(minus16)), [&](uint8_t*, uint8_t** cur) {
                        emit_rr(cur, width, 0x83, -1, op.digit, r);
                        cg_byte(cur, -16);
                    });
                    add(insn(op.mnemonic, n + "," + hex(0x12345)), [&](uint8_t*, uint8_t** cur) {
                        emit_rr(cur, width, 0x81, -1, op.digit, r);
                        cg_u32(cur, 0x12345);
                    });
                }
        // These have the same text as the eax cases of the 0x81 form above but other bytes, which
        // is one reason the table is looked up by text and bytes together.
        for (const Alu& op : alu)
            add(insn(op.mnemonic, std::string("eax,") + hex(0x12345)),
                [&](uint8_t* b, uint8_t** cur) { emit_op_imm32(&ctx, b, cur, op.short_op, 0, 0x12345, 32); });
    }

    // A static-data or constant address is loaded into a register first: no
    // RIP-relative and no absolute 32-bit address in 64-bit code.
    void absolute_addresses()
    {
        for (int reg : {R_AX, R_DX, R_9}) {
            CodegenOperand m = op_reg(R_NONE);
            // The operand has no base register and is marked as static data, with disp as its
            // offset. The 64-bit movabs is expected even for a value as small as 0x40, unlike in
            // immediates(), where a small constant takes the 32-bit mov.
            m.kind = OPK_DATA;
            m.disp = 0x40;
            std::string text = insn("movabs", "rax," + hex(0x40)) + "; " +
                               insn("mov", reg_name(reg, 32) + "," + mem_text(R_AX, R_NONE, 0, 0, 32));
            add(text, [&](uint8_t* b, uint8_t** cur) {
                emit_modrm_insn(&ctx, b, cur, reg, &m, 0x00, 0x40, 0x80, 0, 0x8B, 0, 32);
            });
            // A constant used as an address follows the same path. Since add() leaves no register
            // marked as occupied, the address is expected in rax whatever reg is.
            CodegenOperand c = op_const(0x123456789ll);
            text = insn("movabs", "rax," + hex(0x123456789ll)) + "; " +
                   insn("mov", mem_text(R_AX, R_NONE, 0, 0, 64) + "," + reg_name(reg, 64));
            add(text, [&](uint8_t* b, uint8_t** cur) {
                emit_modrm_insn(&ctx, b, cur, reg, &c, 0x00, 0x40, 0x80, 0, 0x89, 0, 64);
            });
        }
    }

    void xmm_forms()
    {
        // Registers from xmm8 on need a REX bit, and the bases cover those that need a SIB byte
        // (rsp, r12), those that share rbp's low bits (rbp, r13) and a plain one (rax).
        for (int x = 0; x < 16; x++)
            for (int base : {R_SP, R_BP, R_12, R_13, R_AX}) {
                CodegenOperand m = mem(base, R_NONE, 0, 0x20);
                add(insn("movups", mem_text(base, R_NONE, 0, 0x20, 128) + "," + xmm_name(x)),
                    [&](uint8_t* b, uint8_t** cur) {
                        // The width argument is 32 for all four forms, though the texts show 128,
                        // 64 and 32 bits: the operand size of these instructions comes from prefix
                        // and opcode. 0x11 stores and 0x10 loads.
                        emit_modrm_insn(&ctx, b, cur, x, &m, 0x00, 0x40, 0x80, 0, 0x0F, 0x11, 32);
                    });
                add(insn("movups", xmm_name(x) + "," + mem_text(base, R_NONE, 0, 0x20, 128)),
                    [&](uint8_t* b, uint8_t** cur) {
                        emit_modrm_insn(&ctx, b, cur, x, &m, 0x00, 0x40, 0x80, 0, 0x0F, 0x10, 32);
                    });
                add(insn("movsd", xmm_name(x) + "," + mem_text(base, R_NONE, 0, 0x20, 64)),
                    [&](uint8_t* b, uint8_t** cur) {
                        // The mandatory prefix tells the forms apart: none is movups, 0xF2 is
                        // movsd and 0xF3 is movss, with the same 0F 10 or 0F 11 opcode behind it.
                        emit_modrm_insn(&ctx, b, cur, x, &m, 0x00, 0x40, 0x80, 0xF2, 0x0F, 0x10, 32);
                    });
                add(insn("movss", mem_text(base, R_NONE, 0, 0x20, 32) + "," + xmm_name(x)),
                    [&](uint8_t* b, uint8_t** cur) {
                        emit_modrm_insn(&ctx, b, cur, x, &m, 0x00, 0x40, 0x80, 0xF3, 0x0F, 0x11, 32);
                    });
            }
    }
};

std::string hex_bytes(const std::vector<uint8_t>& b)
{
    std::string s;
    // Room for a space, two digits and the terminator; the first byte has no leading space.
    char t[4];
    for (size_t i = 0; i < b.size(); i++) {
        snprintf(t, sizeof t, i ? " %02x" : "%02x", b[i]);
        s += t;
    }
    return s;
}

TEST(EncodingTable, EncodersWriteTheRecordedBytesThatDisassembleAsIntended)
{
    CaseWriter w;
    w.build();
    // One instruction may have several encodings: a case is its text and its bytes.
    std::map<std::string, const Recorded*> recorded;
    // Rows with equal text and bytes fall together in the map, which does no harm as they describe
    // the same instruction. The pointers stay valid because kRecorded is static.
    for (const Recorded& r : kRecorded)
        recorded[std::string(r.intended) + "\t" + r.hex] = &r;
    size_t missing = 0;
    for (const Case& c : w.cases) {
        auto it = recorded.find(c.intended + "\t" + hex_bytes(c.bytes));
        if (it == recorded.end()) {
            // Only the first five absent cases are reported in full, since a change to a common
            // encoder can affect thousands; the count still covers all of them and is checked
            // after the loop.
            if (++missing <= 5)
                ADD_FAILURE() << "bytes " << hex_bytes(c.bytes) << " not recorded for " << c.intended
                              << " (tools/gen_encoding_table.py records them)";
            continue;
        }
        // The lookup shows that the bytes are known for this text; this comparison shows that they
        // mean it. Regenerating the table after an encoder change satisfies the first, but wrong
        // bytes still fail here.
        EXPECT_STREQ(it->second->disassembly, c.intended.c_str()) << "bytes " << it->second->hex;
    }
    EXPECT_EQ(missing, 0u);
    // Guards against loops in build() that stop producing cases, which would otherwise let the
    // test pass with little checked.
    EXPECT_GT(w.cases.size(), 3000u);
    EXPECT_EQ(w.ctx.error_count, 0u);
}

TEST(EncodingTable, NothingIsAddressedRelativeToTheInstructionPointer)
{
    // This reads the table alone and runs no encoder. It speaks for the encoders because the test
    // above requires each case they write to be in the table.
    for (const Recorded& r : kRecorded)
        EXPECT_EQ(strstr(r.disassembly, "rip"), nullptr) << r.intended;
}

// With ZK_DUMP_ENCODINGS set to a file name, writes "intended<TAB>hex" per
// case for tools/gen_encoding_table.py.
TEST(EncodingTable, DumpForTheTableGenerator)
{
    // Without the variable the test is skipped, so an ordinary run writes no file.
    const char* path = getenv("ZK_DUMP_ENCODINGS");
    if (!path)
        GTEST_SKIP() << "ZK_DUMP_ENCODINGS not set";
    CaseWriter w;
    w.build();
    // Binary mode keeps the line ends as a bare newline on Windows. The tab is a usable separator
    // because the texts contain spaces and semicolons but no tabs.
    FILE* f = fopen(path, "wb");
    ASSERT_TRUE(f);
    for (const Case& c : w.cases)
        fprintf(f, "%s\t%s\n", c.intended.c_str(), hex_bytes(c.bytes).c_str());
    fclose(f);
}

}  // namespace

#else

// Gives other targets one visibly skipped test in the same suite, so its absence there is
// explained in the test output.
TEST(EncodingTable, SixtyFourBitOnly)
{
    GTEST_SKIP() << "the x86-64 encoders are built in the 64-bit library only";
}

#endif
