// The x86-32 generator's encodings against the disassembler: each case is
// code written through the 32-bit build's encoders and emitters, the bytes
// they must write, and i686-w64-mingw32-objdump's reading of those bytes
// (objdump -D -b binary -mi386 -M intel), recorded beside them.
#include <gtest/gtest.h>
#include <windows.h>
#include <float.h>
#include <stdint.h>
#include <string.h>
#include <functional>
#include <string>
#include <vector>

#include "core_support.h"
#include "zkcodegen.h"

#if !defined(_WIN64)

namespace {

struct EncCase {
    const char* disassembly;  // objdump's text of the bytes
    const char* hex;
    std::function<void(CompileContext*, uint8_t*, uint8_t**)> write;
};

CodegenOperand mem(int base, int index, int scale, int32_t disp)
{
    CodegenOperand m = op_reg(base);
    m.index = (uint8_t)index;
    m.scale = (uint64_t)scale;
    m.disp = disp;
    return m;
}

CodegenOperand data(int32_t offset)
{
    CodegenOperand m = op_reg(R_NONE);
    m.kind = OPK_DATA;
    m.disp = offset;
    return m;
}

std::string hex_of(const uint8_t* b, const uint8_t* e)
{
    std::string s;
    char t[4];
    for (const uint8_t* p = b; p < e; p++) {
        snprintf(t, sizeof t, p == b ? "%02x" : " %02x", *p);
        s += t;
    }
    return s;
}

class Encoding32 : public ::testing::Test {
protected:
    CompileContext ctx;
    void SetUp() override
    {
        begin_own(&ctx, "encoding32.c", 0);
        cg_state(&ctx);
        cg_frame_bias = 16;
    }
    void TearDown() override { ZK_compile_end(&ctx, ZK_END_FREE); }
    std::string run(const EncCase& c, std::vector<int> busy = {})
    {
        uint8_t buf[64];
        uint8_t* cur = buf;
        memset(ctx.codegen->reg_in_use, 0, sizeof ctx.codegen->reg_in_use);
        memset(ctx.codegen->reg_cache, 0, sizeof ctx.codegen->reg_cache);
        for (int r : busy)
            ctx.codegen->reg_in_use[r] = 1;
        c.write(&ctx, buf, &cur);
        return hex_of(buf, cur);
    }
};

// Frame slots are addressed from ebp (cg_frame_bias below it), static data
// by a 32-bit displacement, and no REX byte is ever written.
TEST_F(Encoding32, ModrmFormsOfTheThirtyTwoBitBuild)
{
    const EncCase cases[] = {
        {"mov eax,DWORD PTR [ebp-0x8]", "8b 45 f8",
         [](CompileContext* c, uint8_t* b, uint8_t** cur) {
             CodegenOperand m = mem(R_SP, R_NONE, 0, 8);
             emit_modrm_insn(c, b, cur, R_AX, &m, 0x00, 0x40, 0x80, 0, 0x8B, 0, 32);
         }},
        {"mov DWORD PTR [ebp+0x8],esi", "89 75 08",
         [](CompileContext* c, uint8_t* b, uint8_t** cur) {
             CodegenOperand m = mem(R_SP, R_NONE, 0, 24);
             emit_modrm_insn(c, b, cur, R_SI, &m, 0x00, 0x40, 0x80, 0, 0x89, 0, 64);
         }},
        {"mov ecx,DWORD PTR ds:0x40", "8b 0d 40 00 00 00",
         [](CompileContext* c, uint8_t* b, uint8_t** cur) {
             CodegenOperand m = data(0x40);
             emit_modrm_insn(c, b, cur, R_CX, &m, 0x00, 0x40, 0x80, 0, 0x8B, 0, 32);
         }},
        {"mov edx,DWORD PTR [eax*4+0x40]", "8b 14 85 40 00 00 00",
         [](CompileContext* c, uint8_t* b, uint8_t** cur) {
             CodegenOperand m = data(0x40);
             m.index = R_AX;
             m.scale = 4;
             emit_modrm_insn(c, b, cur, R_DX, &m, 0x00, 0x40, 0x80, 0, 0x8B, 0, 32);
         }},
        {"push DWORD PTR [ebx+0x4]", "ff 73 04",
         [](CompileContext* c, uint8_t* b, uint8_t** cur) {
             CodegenOperand m = mem(R_BX, R_NONE, 0, 4);
             emit_modrm_insn(c, b, cur, 6, &m, 0x00, 0x40, 0x80, 0, 0xFF, 0, 32);
         }},
        {"mov esi,edi", "89 fe",
         [](CompileContext*, uint8_t*, uint8_t** cur) { emit_rr(cur, 64, 0x89, -1, R_DI, R_SI); }},
        {"mov WORD PTR [ecx],ax", "66 89 01",
         [](CompileContext* c, uint8_t* b, uint8_t** cur) {
             CodegenOperand m = mem(R_CX, R_NONE, 0, 0);
             emit_modrm_insn(c, b, cur, R_AX, &m, 0x00, 0x40, 0x80, 0, 0x89, 0, 16);
         }},
        {"fstp QWORD PTR [ebp-0x10]", "dd 5d f0",
         [](CompileContext* c, uint8_t* b, uint8_t** cur) {
             CodegenOperand m = mem(R_SP, R_NONE, 0, 0);
             emit_modrm_insn(c, b, cur, 3, &m, 0x00, 0x40, 0x80, 0, 0xDD, 0, 32);
         }},
    };
    for (const EncCase& c : cases)
        EXPECT_EQ(run(c), c.hex) << c.disassembly;
    EXPECT_GE(ctx.codegen->data_refs.count, 2);
    EXPECT_EQ(ctx.error_count, 0u);
}

// Block copies and fills go by dwords; esp adjustments use the short form
// when the count fits a byte.
TEST_F(Encoding32, StringCopiesAndStackAdjustments)
{
    const EncCase cases[] = {
        {"mov ecx,0x3; rep movs DWORD PTR es:[edi],DWORD PTR ds:[esi]; movs WORD PTR es:[edi],WORD PTR ds:[esi]; "
         "movs BYTE PTR es:[edi],BYTE PTR ds:[esi]",
         "b9 03 00 00 00 f3 a5 66 a5 a4",
         [](CompileContext* c, uint8_t*, uint8_t** cur) { emit_rep_fill_copy(c, cur, 0, 15); }},
        {"stos DWORD PTR es:[edi],eax", "ab",
         [](CompileContext* c, uint8_t*, uint8_t** cur) { emit_rep_fill_copy(c, cur, 1, 4); }},
        {"add esp,0x10", "83 c4 10", [](CompileContext*, uint8_t*, uint8_t** cur) { gen32_esp_op(cur, 0, 16); }},
        {"sub esp,0x200", "81 ec 00 02 00 00",
         [](CompileContext*, uint8_t*, uint8_t** cur) { gen32_esp_op(cur, 5, 0x200); }},
        {"call <routine 1>", "e8 01 00 00 00",
         [](CompileContext* c, uint8_t* b, uint8_t** cur) { gen32_support_call(c, b, cur, CG_SUP_ALLDIV); }},
    };
    for (const EncCase& c : cases)
        EXPECT_EQ(run(c), c.hex) << c.disassembly;
    EXPECT_EQ(ctx.codegen->support_sites.count, 1);
}

// A byte store of esi or edi goes through a byte register: a free one, else
// one that the destination does not use, saved around the store.
TEST_F(Encoding32, ByteStoresOfRegistersWithoutAByteForm)
{
    struct Row {
        const char* disassembly;
        const char* hex;
        int source;
        CodegenOperand dest;
        std::vector<int> busy;
    };
    const Row rows[] = {
        {"mov eax,esi; mov BYTE PTR [ebx],al", "89 f0 88 03", R_SI, mem(R_BX, R_NONE, 0, 0), {}},
        {"mov edx,edi; mov BYTE PTR [ebp-0xc],dl", "89 fa 88 55 f4", R_DI, mem(R_SP, R_NONE, 0, 4),
         {R_AX, R_CX}},
        // All four busy, the destination based on ecx: edx is borrowed, not ecx.
        {"push edx; mov edx,esi; mov BYTE PTR [ecx],dl; pop edx", "52 89 f2 88 11 5a", R_SI,
         mem(R_CX, R_NONE, 0, 0), {R_AX, R_CX, R_DX, R_BX}},
        {"mov BYTE PTR [esi],cl", "88 0e", R_CX, mem(R_SI, R_NONE, 0, 0), {R_CX}},
    };
    for (const Row& r : rows) {
        CodegenOperand d = r.dest;
        int s = r.source;
        EncCase c = {r.disassembly, r.hex,
                     [&](CompileContext* x, uint8_t* b, uint8_t** cur) { emit_store_byte(x, b, &d, s, cur); }};
        EXPECT_EQ(run(c, r.busy), r.hex) << r.disassembly;
    }
}

// ebx as the borrowed byte register is marked in the used-register mask, so
// that the prologue saves it (the function is then generated again).
TEST_F(Encoding32, ABorrowedEbxIsSavedByThePrologue)
{
    CodegenOperand d = mem(R_CX, R_NONE, 0, 0);
    ctx.codegen->used_regs_mask = 0;
    EncCase c = {"mov ebx,esi; mov BYTE PTR [ecx],bl", "89 f3 88 19",
                 [&](CompileContext* x, uint8_t* b, uint8_t** cur) { emit_store_byte(x, b, &d, R_SI, cur); }};
    EXPECT_EQ(run(c, {R_AX, R_CX, R_DX}), c.hex);
    EXPECT_TRUE(ctx.codegen->used_regs_mask & (1ull << R_BX));
}

// A byte loaded into esi or edi is zero-extended (mov would write dh or bh),
// into a register with a byte form it is a byte move; a byte operation that
// names a register without a byte form is an internal error, not ah..bh.
TEST_F(Encoding32, ByteLoadsIntoRegistersWithoutAByteForm)
{
    const struct {
        int target;
        const char* disassembly;
        const char* hex;
    } rows[] = {
        {R_CX, "mov cl,BYTE PTR [ebp-0x4]", "8a 4d fc"},
        {R_BX, "mov bl,BYTE PTR [ebp-0x4]", "8a 5d fc"},
        {R_SI, "movzx esi,BYTE PTR [ebp-0x4]", "0f b6 75 fc"},
        {R_DI, "movzx edi,BYTE PTR [ebp-0x4]", "0f b6 7d fc"},
    };
    for (const auto& r : rows) {
        EncCase c = {r.disassembly, r.hex, [&](CompileContext* x, uint8_t* b, uint8_t** cur) {
                         CodegenOperand o = mem(R_SP, R_NONE, 0, 12);
                         o.load_op = CG_I_LD8;
                         EXPECT_EQ(operand_load_reg(x, b, cur, &o, r.target, CG_I_LD8), r.target);
                     }};
        EXPECT_EQ(run(c), r.hex) << r.disassembly;
    }
    EXPECT_EQ(ctx.error_count, 0u);
    for (int reg : {R_SP, R_BP, R_SI, R_DI}) {
        unsigned before = ctx.error_count;
        EncCase c = {"add BYTE PTR [ecx],<no byte form>", "",
                     [&](CompileContext* x, uint8_t* b, uint8_t** cur) {
                         CodegenOperand m = mem(R_CX, R_NONE, 0, 0);
                         emit_modrm_insn(x, b, cur, reg, &m, 0x00, 0x40, 0x80, 0, 0x00, 0, 8);
                     }};
        run(c);
        EXPECT_EQ(ctx.error_count, before + 1) << reg;
    }
}

// An 8- or 16-bit argument is loaded by its own width (movzx), never read
// as the dword that would pass the end of the object.
TEST_F(Encoding32, NarrowArgumentsAreLoadedWithExtendingMoves)
{
    const struct {
        int load;
        const char* disassembly;
        const char* hex;
    } rows[] = {
        {CG_I_LD8, "movzx eax,BYTE PTR [ebp-0x4]; push eax", "0f b6 45 fc 50"},
        {CG_I_LD16, "movzx eax,WORD PTR [ebp-0x4]; push eax", "0f b7 45 fc 50"},
        {CG_I_LD32, "push DWORD PTR [ebp-0x4]", "ff 75 fc"},
    };
    const uint8_t arg[5] = {CG_I_ARG, ZK_IR_AK_8, 0, 0, CG_I_ARG};
    for (const auto& r : rows) {
        EncCase c = {r.disassembly, r.hex, [&](CompileContext* x, uint8_t* b, uint8_t** cur) {
                         CodegenOperand o = mem(R_SP, R_NONE, 0, 12);
                         x->codegen->operand_count = 0;
                         operand_push(x, &o);
                         operand_top(x, 0)->load_op = (uint8_t)r.load;
                         gen_op_call(x, b, cur, arg);
                     }};
        EXPECT_EQ(run(c), r.hex) << r.disassembly;
        EXPECT_EQ(ctx.codegen->operand_count, 0);
    }
    EXPECT_EQ(ctx.error_count, 0u);
}

// Member functions get this in ecx (thiscall) unless a calling-convention
// keyword or "..." makes this the first stack argument: the caller pops the
// pushed this into ecx, the callee's prologue puts it back below the return
// address and its ret removes the arguments. Each row is a callee of this
// compile with 8 bytes of arguments: its prologue, its epilogue, and what a
// call of it writes after the pushes and after the call.
TEST_F(Encoding32, ThisTravelsInEcxForMemberFunctions)
{
    ctx.settings.bit_width = 32;
    int cls = make_symbol(&ctx, "Cls", ZK_TC_CLASS, ZK_TC_CLASS, 0, 0);
    const struct {
        const char* what;
        bool member, named;
        uint32_t flags;
        bool thiscall;
        const char* prologue;
        const char* epilogue;
        const char* call;  // before the call; after it
    } rows[] = {
        {"member", true, true, ZK_SF_FUNCTION, true, "58 51 50 55 89 e5", "5d c2 08 00", "59;"},
        {"const member", true, true, ZK_SF_FUNCTION | ZK_SF_CONST, true, "58 51 50 55 89 e5", "5d c2 08 00",
         "59;"},
        {"virtual member", true, true, ZK_SF_FUNCTION | ZK_SF_VIRTUAL, true, "58 51 50 55 89 e5",
         "5d c2 08 00", "59;"},
        {"special member", true, false, ZK_SF_FUNCTION, true, "58 51 50 55 89 e5", "5d c2 08 00", "59;"},
        {"static member", true, true, ZK_SF_FUNCTION | ZK_SF_STATIC, false, "55 89 e5", "5d c3", ";83 c4 08"},
        {"stdcall member", true, true, ZK_SF_FUNCTION | ZK_SF_STDCALL, false, "55 89 e5", "5d c2 08 00", ";"},
        {"variadic member", true, true, ZK_SF_FUNCTION | ZK_SF_VARIADIC, false, "55 89 e5", "5d c3",
         ";83 c4 08"},
        {"free function", false, true, ZK_SF_FUNCTION, false, "55 89 e5", "5d c3", ";83 c4 08"},
        {"pointer member", true, true, 0, false, "55 89 e5", "5d c3", ";83 c4 08"},
    };
    FunctionRecord* saved_records = ctx.function_records;
    int32_t saved_count = ctx.function_record_count;
    for (const auto& r : rows) {
        int f = make_symbol(&ctx, r.named ? "fn" : NULL, ZK_TC_INT, ZK_TC_INT, r.flags, 0);
        zk_sym(&ctx, f)->owner = r.member ? cls : 0;
        EXPECT_EQ(this_register_test(&ctx, f) != 0, r.thiscall) << r.what;
        FunctionRecord rec;
        memset(&rec, 0, sizeof rec);
        rec.function = f;
        rec.ir_start = 40;
        rec.param_area_size = 8;
        ctx.function_records = &rec;
        ctx.function_record_count = 1;
        uint8_t buf[64];
        uint8_t* cur = buf;
        gen32_frame(&ctx, &rec, NULL);
        gen32_prologue(&ctx, &rec, buf, &cur, 0);
        EXPECT_EQ(hex_of(buf, cur), r.prologue) << r.what;
        cur = buf;
        gen32_epilogue(&ctx, &rec, buf, &cur, 0);
        EXPECT_EQ(hex_of(buf, cur), r.epilogue) << r.what;
        // The call's own tail says nothing of the convention: the callee's record decides.
        uint8_t tail[ZK_IR_TAIL_LENGTH] = {0xFF, 0xFF, 8, 0, 0, 0, ZK_IR_RK_INT32};
        cur = buf;
        gen32_fastcall_registers(&ctx, &cur, tail, 40);
        std::string before = hex_of(buf, cur);
        cur = buf;
        gen32_call_cleanup(&ctx, &cur, tail, 40);
        EXPECT_EQ(before + ";" + hex_of(buf, cur), r.call) << r.what;
    }
    ctx.function_records = saved_records;
    ctx.function_record_count = saved_count;
    // A call through a pointer (a virtual call): the tail's thiscall mark.
    uint8_t tail[ZK_IR_TAIL_LENGTH] = {0xFF, 0xFF, 12, 0, 0, 0, ZK_IR_RK_INT32 | ZK_IR_RF_THISCALL};
    uint8_t buf[16];
    uint8_t* cur = buf;
    gen32_fastcall_registers(&ctx, &cur, tail, -1);
    gen32_call_cleanup(&ctx, &cur, tail, -1);
    EXPECT_EQ(hex_of(buf, cur), "59");
    EXPECT_EQ(ctx.error_count, 0u);
}

// The epilogue pops the saved registers where the prologue pushed them, so
// every call must leave esp where it was: the caller removes what it pushed,
// a callee of this compile removes what its own epilogue says. Only a callee
// outside the compile that is left to remove its arguments (a result byte of
// 64 or more) may leave esp elsewhere; after one, the epilogue first brings
// esp back from ebp.
TEST_F(Encoding32, EspIsBroughtBackOnlyAfterCallsThatMayMoveIt)
{
    int std_fn = make_symbol(&ctx, "callee", ZK_TC_INT, ZK_TC_INT, ZK_SF_FUNCTION | ZK_SF_STDCALL, 0);
    const struct {
        const char* what;
        int32_t callee;  // IR start of a function of this compile, or -1
        uint8_t area, kind;
        const char* cleanup;
        const char* epilogue;  // of a framed function that saved esi
    } rows[] = {
        {"outside, caller cleans", -1, 8, ZK_IR_RK_INT32, "83 c4 08", "5e 5d c3"},
        {"outside, one argument", -1, 4, ZK_IR_RK_INT32, "59", "5e 5d c3"},
        {"outside, callee cleans", -1, 12, 0x8B, "", "8d 65 fc 5e 89 ec 5d c3"},
        {"outside, no arguments", -1, 0, 0x8B, "", "5e 5d c3"},
        {"stdcall of this compile", 40, 8, ZK_IR_RK_INT32, "", "5e 5d c3"},
    };
    FunctionRecord callee;
    memset(&callee, 0, sizeof callee);
    callee.function = std_fn;
    callee.ir_start = 40;
    callee.param_area_size = 8;
    FunctionRecord* saved_records = ctx.function_records;
    int32_t saved_count = ctx.function_record_count;
    ctx.function_records = &callee;
    ctx.function_record_count = 1;
    for (const auto& r : rows) {
        FunctionRecord rec;
        memset(&rec, 0, sizeof rec);
        FrameStats stats;
        memset(&stats, 0, sizeof stats);
        stats.makes_calls = 1;
        ctx.codegen->temp_size = 0;
        gen32_frame_reset();
        gen32_frame(&ctx, &rec, &stats);
        uint8_t buf[64];
        uint8_t* cur = buf;
        uint8_t tail[ZK_IR_TAIL_LENGTH] = {0xFF, 0xFF, r.area, 0, 0, 0, r.kind};
        gen32_call_cleanup(&ctx, &cur, tail, r.callee);
        EXPECT_EQ(hex_of(buf, cur), r.cleanup) << r.what;
        cur = buf;
        gen32_epilogue(&ctx, &rec, buf, &cur, 1ull << R_SI);
        EXPECT_EQ(hex_of(buf, cur), r.epilogue) << r.what;
    }
    ctx.function_records = saved_records;
    ctx.function_record_count = saved_count;
    EXPECT_EQ(ctx.error_count, 0u);
}

// A function whose locals ask for 8 bytes of alignment or more gets the
// realigned frame: ebx keeps the entry esp and addresses the parameters,
// ebp is aligned and the return address is copied above the saved ebp; the
// locals' size is rounded to the alignment; ebx is neither pushed again nor
// handed out as a scratch register.
TEST_F(Encoding32, RealignedFramesAddressParametersFromEbx)
{
    const struct {
        int32_t align, frame;
        const char* disassembly;
        const char* prologue;
        const char* epilogue;
    } rows[] = {
        {16, 8,
         "push ebx; mov ebx,esp; sub esp,0x8; and esp,0xfffffff0; add esp,0x4; push ebp; mov ebp,DWORD PTR [ebx+0x4]; "
         "mov DWORD PTR [esp+0x4],ebp; mov ebp,esp; sub esp,0x10; push esi | pop esi; add esp,0x10; pop ebp; "
         "mov esp,ebx; pop ebx; ret",
         "53 89 e3 83 ec 08 83 e4 f0 83 c4 04 55 8b 6b 04 89 6c 24 04 89 e5 83 ec 10 56",
         "5e 83 c4 10 5d 89 dc 5b c3"},
        {256, 300,
         "push ebx; mov ebx,esp; sub esp,0x8; and esp,0xffffff00; add esp,0x4; push ebp; mov ebp,DWORD PTR [ebx+0x4]; "
         "mov DWORD PTR [esp+0x4],ebp; mov ebp,esp; sub esp,0x200; push esi | pop esi; add esp,0x200; pop ebp; "
         "mov esp,ebx; pop ebx; ret",
         "53 89 e3 83 ec 08 81 e4 00 ff ff ff 83 c4 04 55 8b 6b 04 89 6c 24 04 89 e5 81 ec 00 02 00 00 56",
         "5e 81 c4 00 02 00 00 5d 89 dc 5b c3"},
        // From a page on, esp goes down page by page until it is aligned.
        {8192, 8,
         "push ebx; mov ebx,esp; sub esp,0x8; test DWORD PTR [esp],esp; and esp,0xfffff000; test DWORD PTR [esp],esp; "
         "L: test esp,0x1fff; je D; sub esp,0x1000; test DWORD PTR [esp],esp; jmp L; D: add esp,0x4; push ebp; "
         "mov ebp,DWORD PTR [ebx+0x4]; mov DWORD PTR [esp+0x4],ebp; mov ebp,esp; mov eax,0x2; P: sub esp,0x1000; "
         "test DWORD PTR [esp],esp; dec eax; jne P; push esi | pop esi; add esp,0x2000; pop ebp; mov esp,ebx; "
         "pop ebx; ret",
         "53 89 e3 83 ec 08 85 24 24 81 e4 00 f0 ff ff 85 24 24 f7 c4 ff 1f 00 00 74 0b 81 ec 00 10 00 00 85 24 24 "
         "eb ed 83 c4 04 55 8b 6b 04 89 6c 24 04 89 e5 b8 02 00 00 00 81 ec 00 10 00 00 85 24 24 48 75 f4 56",
         "5e 81 c4 00 20 00 00 5d 89 dc 5b c3"},
        {4, 8,
         "push ebp; mov ebp,esp; sub esp,0x8; push ebx; push esi | pop esi; pop ebx; add esp,0x8; pop ebp; ret",
         "55 89 e5 83 ec 08 53 56", "5e 5b 83 c4 08 5d c3"},
    };
    for (const auto& r : rows) {
        FunctionRecord rec;
        memset(&rec, 0, sizeof rec);
        rec.frame_size = r.frame;
        rec.local_overalignment = r.align;
        ctx.codegen->temp_size = 0;
        memset(ctx.codegen->reg_in_use, 0, sizeof ctx.codegen->reg_in_use);
        uint64_t mask = (1ull << R_SI) | (1ull << R_BX);
        uint8_t buf[64];
        uint8_t* cur = buf;
        gen32_frame(&ctx, &rec, NULL);
        gen32_prologue(&ctx, &rec, buf, &cur, mask);
        EXPECT_EQ(hex_of(buf, cur), r.prologue) << r.disassembly;
        bool realigned = r.align >= 8;
        EXPECT_EQ(ctx.codegen->reg_in_use[R_BX] != 0, realigned) << r.disassembly;
        // mov eax, [parameter 0]; mov eax, [local 0]
        uint8_t* at = cur;
        CodegenOperand param = mem(R_SP, R_NONE, 0, ctx.codegen->frame_total + 8);
        CodegenOperand local = mem(R_SP, R_NONE, 0, 0);
        emit_modrm_insn(&ctx, buf, &cur, R_AX, &param, 0x00, 0x40, 0x80, 0, 0x8B, 0, 32);
        emit_modrm_insn(&ctx, buf, &cur, R_AX, &local, 0x00, 0x40, 0x80, 0, 0x8B, 0, 32);
        std::string loads = !realigned       ? "8b 45 08 8b 45 f8"
                            : r.align > 256 ? "8b 43 08 8b 85 00 e0 ff ff"
                            : r.frame > 128 ? "8b 43 08 8b 85 00 fe ff ff"
                                            : "8b 43 08 8b 45 f0";
        EXPECT_EQ(hex_of(at, cur), loads) << r.disassembly;
        cur = buf;
        gen32_epilogue(&ctx, &rec, buf, &cur, mask);
        EXPECT_EQ(hex_of(buf, cur), r.epilogue) << r.disassembly;
        EXPECT_EQ(cg_frame_align, 0);
    }
    EXPECT_EQ(ctx.error_count, 0u);
}

// A leaf that keeps nothing in its frame and only reads its parameters gets
// no ebp frame: the parameters are read from esp, 4 bytes further for each
// register pushed. Locals, a parameter used otherwise than read, a call, or
// a call met in an earlier pass give the ebp frame. The saved registers are
// popped where the prologue pushed them and the locals are left by add esp;
// only after alloca, which leaves esp lower, is esp brought back from ebp.
TEST_F(Encoding32, LeafFramesAddressParametersFromEsp)
{
    const struct {
        const char* what;
        int32_t frame;
        uint8_t needs_frame, makes_calls, refused, alloca_called;
        uint32_t flags;
        uint64_t mask;
        const char* prologue;
        const char* loads;  // mov eax, [parameter 0]; mov eax, [parameter 1]
        const char* epilogue;
    } rows[] = {
        // mov eax,DWORD PTR [esp+0x4]; mov eax,DWORD PTR [esp+0x8]; ret
        {"leaf", 0, 0, 0, 0, 0, 0, 0, "", "8b 44 24 04 8b 44 24 08", "c3"},
        // push esi; push edi | mov eax,DWORD PTR [esp+0xc]; mov eax,DWORD PTR [esp+0x10] | pop edi; pop esi; ret
        {"leaf saving esi and edi", 0, 0, 0, 0, 0, 0, (1ull << R_SI) | (1ull << R_DI), "56 57",
         "8b 44 24 0c 8b 44 24 10", "5f 5e c3"},
        // push ebx | mov eax,DWORD PTR [esp+0x8]; ... | pop ebx; ret 0x8
        {"stdcall leaf", 0, 0, 0, 0, 0, ZK_SF_FUNCTION | ZK_SF_STDCALL, 1ull << R_BX, "53",
         "8b 44 24 08 8b 44 24 0c", "5b c2 08 00"},
        // push ebp; mov ebp,esp; push ecx | mov eax,DWORD PTR [ebp+0x8]; ... | add esp,0x4; pop ebp; ret
        {"4 bytes of locals", 4, 0, 0, 0, 0, 0, 0, "55 89 e5 51", "8b 45 08 8b 45 0c", "83 c4 04 5d c3"},
        {"parameter address taken", 0, 1, 0, 0, 0, 0, 0, "55 89 e5", "8b 45 08 8b 45 0c", "5d c3"},
        {"makes calls", 0, 0, 1, 0, 0, 0, 0, "55 89 e5", "8b 45 08 8b 45 0c", "5d c3"},
        {"called a support routine before", 0, 0, 0, 1, 0, 0, 0, "55 89 e5", "8b 45 08 8b 45 0c", "5d c3"},
        // push ebp; mov ebp,esp; push esi | ... | pop esi; pop ebp; ret
        {"framed, saving esi", 0, 1, 0, 0, 0, 0, 1ull << R_SI, "55 89 e5 56", "8b 45 08 8b 45 0c",
         "5e 5d c3"},
        // ... | lea esp,[ebp-0x4]; pop esi; mov esp,ebp; pop ebp; ret
        {"framed, saving esi, after alloca", 0, 1, 1, 0, 1, 0, 1ull << R_SI, "55 89 e5 56", "8b 45 08 8b 45 0c",
         "8d 65 fc 5e 89 ec 5d c3"},
        // push ebp; mov ebp,esp; sub esp,0x100; push ebx; push esi | ... |
        // lea esp,[ebp-0x108]; pop esi; pop ebx; mov esp,ebp; pop ebp; ret
        {"256 bytes of locals, saving ebx and esi, after alloca", 256, 0, 1, 0, 1, 0, (1ull << R_BX) | (1ull << R_SI),
         "55 89 e5 81 ec 00 01 00 00 53 56", "8b 45 08 8b 45 0c", "8d a5 f8 fe ff ff 5e 5b 89 ec 5d c3"},
    };
    for (const auto& r : rows) {
        FunctionRecord rec;
        memset(&rec, 0, sizeof rec);
        rec.frame_size = r.frame;
        rec.param_area_size = 8;
        if (r.flags)
            rec.function = make_symbol(&ctx, "leaf", ZK_TC_INT, ZK_TC_INT, r.flags, 0);
        FrameStats stats;
        memset(&stats, 0, sizeof stats);
        stats.needs_frame = r.needs_frame;
        stats.makes_calls = r.makes_calls;
        stats.param_load = 1;
        ctx.codegen->temp_size = 0;
        memset(ctx.codegen->reg_in_use, 0, sizeof ctx.codegen->reg_in_use);
        gen32_frame_reset();
        cg_esp_refused = r.refused;
        uint8_t buf[64];
        uint8_t* cur = buf;
        gen32_frame(&ctx, &rec, &stats);
        gen32_prologue(&ctx, &rec, buf, &cur, r.mask);
        EXPECT_EQ(hex_of(buf, cur), r.prologue) << r.what;
        uint8_t* at = cur;
        for (int p = 0; p < 2; p++) {
            CodegenOperand param = mem(R_SP, R_NONE, 0, ctx.codegen->frame_total + 8 + 4 * p);
            emit_modrm_insn(&ctx, buf, &cur, R_AX, &param, 0x00, 0x40, 0x80, 0, 0x8B, 0, 32);
        }
        EXPECT_EQ(hex_of(at, cur), r.loads) << r.what;
        cg_esp_lowered = r.alloca_called;
        cur = buf;
        gen32_epilogue(&ctx, &rec, buf, &cur, r.mask);
        EXPECT_EQ(hex_of(buf, cur), r.epilogue) << r.what;
        EXPECT_EQ(cg_esp_frame, 0) << r.what;
    }
    EXPECT_EQ(ctx.error_count, 0u);
}

// Without a frame, what the body pushes moves the parameters: a byte store
// that saves a register around itself and a zero fill that keeps edi on the
// stack read their esp-relative operands 4 bytes further; a call (here of a
// support routine) asks for the function to be generated again with a frame.
TEST_F(Encoding32, PushesInALeafMoveItsParameters)
{
    FunctionRecord rec;
    memset(&rec, 0, sizeof rec);
    FrameStats stats;
    memset(&stats, 0, sizeof stats);
    gen32_frame_reset();
    ctx.codegen->temp_size = 0;
    memset(ctx.codegen->reg_in_use, 0, sizeof ctx.codegen->reg_in_use);
    uint8_t buf[128];
    uint8_t* cur = buf;
    gen32_frame(&ctx, &rec, &stats);
    gen32_prologue(&ctx, &rec, buf, &cur, 1ull << R_SI);  // push esi
    ASSERT_EQ(cg_esp_frame, 1);
    CodegenOperand p0 = mem(R_SP, R_NONE, 0, 8);
    EncCase store = {"push ecx; mov ecx,esi; mov BYTE PTR [esp+0xc],cl; pop ecx; mov eax,DWORD PTR [esp+0x8]",
                     "51 89 f1 88 4c 24 0c 59 8b 44 24 08", [&](CompileContext* x, uint8_t* b, uint8_t** c) {
                         emit_store_byte(x, b, &p0, R_SI, c);
                         emit_modrm_insn(x, b, c, R_AX, &p0, 0x00, 0x40, 0x80, 0, 0x8B, 0, 32);
                     }};
    EXPECT_EQ(run(store, {R_AX, R_CX, R_DX, R_BX}), store.hex) << store.disassembly;
    EncCase fill = {"push edi; mov edi,DWORD PTR [esp+0xc]; xor eax,eax; mov ecx,0xa; rep stos DWORD PTR "
                    "es:[edi],eax; pop edi",
                    "57 8b 7c 24 0c 33 c0 b9 0a 00 00 00 f3 ab 5f", [&](CompileContext* x, uint8_t* b, uint8_t** c) {
                        x->codegen->operand_count = 0;
                        operand_push(x, &p0);
                        operand_top(x, 0)->load_op = CG_I_LD32;  // the pointer that parameter 0 holds
                        emit_zero_fill(x, b, c, 40);
                    }};
    EXPECT_EQ(run(fill), fill.hex) << fill.disassembly;
    EXPECT_EQ(cg_esp_pushed, 0);
    EXPECT_FALSE(gen32_frame_redo());
    cur = buf;
    gen32_support_call(&ctx, buf, &cur, CG_SUP_ALLMUL);
    EXPECT_TRUE(gen32_frame_redo());
    gen32_frame(&ctx, &rec, &stats);
    EXPECT_EQ(cg_esp_frame, 0);
    gen32_frame_reset();
    EXPECT_EQ(ctx.error_count, 0u);
}

// The size of alloca goes to eax rounded up to a multiple of 4, nothing
// pushed; the call is a support site and the block's address is esp.
TEST_F(Encoding32, AllocaSizeInEaxAndTheSupportCall)
{
    const struct {
        bool constant;
        int32_t value;
        const char* disassembly;
        const char* hex;
    } rows[] = {
        {true, 5, "mov eax,0x8", "b8 08 00 00 00"},
        {true, 0, "xor eax,eax", "33 c0"},
        {true, 1, "mov eax,0x4", "b8 04 00 00 00"},
        {false, 12, "mov eax,DWORD PTR [ebp-0x4]; add eax,0x3; and al,0xfc", "8b 45 fc 83 c0 03 24 fc"},
    };
    uint8_t ir[10] = {CG_I_ARG, ZK_IR_AK_32, 0, 0, CG_I_ARG, CG_I_CALL};
    int32_t id = CG_ALLOCA_ID;
    memcpy(ir + 6, &id, 4);
    for (const auto& r : rows) {
        EncCase c = {r.disassembly, r.hex, [&](CompileContext* x, uint8_t* b, uint8_t** cur) {
                         CodegenOperand o = r.constant ? op_reg(R_NONE) : mem(R_SP, R_NONE, 0, 12);
                         if (r.constant)
                             o.disp = r.value;
                         x->codegen->operand_count = 0;
                         operand_push(x, &o);
                         if (!r.constant)
                             operand_top(x, 0)->load_op = CG_I_LD32;
                         gen_op_call(x, b, cur, ir);
                     }};
        EXPECT_EQ(run(c), r.hex) << r.disassembly;
        EXPECT_EQ(ctx.codegen->operand_count, 0);
        EXPECT_FALSE(ctx.codegen->reg_in_use[R_AX]) << r.disassembly;
    }
    EncCase call = {"call <routine 9>; mov eax,esp", "e8 09 00 00 00 89 e0",
                    [&](CompileContext* x, uint8_t* b, uint8_t** cur) { gen32_call_alloca(x, b, cur); }};
    ctx.codegen->support_sites.count = 0;
    EXPECT_EQ(run(call), call.hex);
    ASSERT_EQ(ctx.codegen->support_sites.count, 1);
    EXPECT_EQ(ctx.codegen->support_sites.data[0], 1);
    EXPECT_EQ(ctx.error_count, 0u);
}

// A support-routine call site that cannot be recorded is out of memory
// (1111): the compile fails rather than keep an E8 holding a routine number.
TEST_F(Encoding32, ASupportSiteThatCannotBeRecordedIsOutOfMemory)
{
    uint8_t buf[16];
    uint8_t* cur = buf;
    cg_alloc_budget = 0;
    gen32_support_call(&ctx, buf, &cur, CG_SUP_ALLMUL);
    cg_alloc_budget = -1;
    EXPECT_EQ(ctx.error_count, 1u);
    EXPECT_EQ(ctx.codegen->support_sites.count, 0);
}

// Conversions between floating values and integers go through the x87 unit
// and the support routines (the E8 field holds the routine's number until
// the unit's end): each case converts the operand and leaves what it says.
TEST_F(Encoding32, ConversionsThroughTheX87Unit)
{
    const struct {
        const char* what;
        CodegenOperand from;
        int load;
        int from_code, to_code;
        int kind;  // the operand afterwards
        const char* disassembly;
        const char* hex;
    } rows[] = {
        {"int of a double in a frame slot", mem(R_SP, R_NONE, 0, 8), CG_I_LDD, ZK_TC_DOUBLE, ZK_TC_INT, OPK_EXPR,
         "fld QWORD PTR [ebp-0x8]; call 0x12; add eax,0x80000000; adc edx,0x0; sub eax,0x80000000; test edx,edx; "
         "je 0x1e; mov eax,0x80000000",
         "dd 45 f8 e8 0a 00 00 00 05 00 00 00 80 83 d2 00 2d 00 00 00 80 85 d2 74 05 b8 00 00 00 80"},
        {"double of an unsigned int in eax", op_reg(R_AX), 0, ZK_TC_UINT, ZK_TC_DOUBLE, OPK_EXPR,
         "mov DWORD PTR [ebp-0x10],eax; mov DWORD PTR [ebp-0xc],0x0; fild QWORD PTR [ebp-0x10]; "
         "fstp QWORD PTR [ebp-0x10]",
         "89 45 f0 c7 45 f4 00 00 00 00 df 6d f0 dd 5d f0"},
        {"double of an unsigned 64-bit pair", op_reg(R_AX), 0, ZK_TC_UINT64, ZK_TC_DOUBLE, OPK_EXPR,
         "push edx; push eax; call 0xf; fstp QWORD PTR [ebp-0x10]", "52 50 e8 08 00 00 00 dd 5d f0"},
        {"unsigned 64-bit of a double in xmm1", op_reg(1), 0, ZK_TC_DOUBLE, ZK_TC_UINT64, OPK_PAIR,
         "comisd xmm1,QWORD PTR ds:0x0; jb 0x27; subsd xmm1,QWORD PTR ds:0x0; movsd QWORD PTR [ebp-0x10],xmm1; "
         "fld QWORD PTR [ebp-0x10]; call 0x29; xor edx,0x80000000; jmp 0x34; movsd QWORD PTR [ebp-0x10],xmm1; "
         "fld QWORD PTR [ebp-0x10]; call 0x3e",
         "66 0f 2f 0d 00 00 00 00 72 1d f2 0f 5c 0d 00 00 00 00 f2 0f 11 4d f0 dd 45 f0 e8 0a 00 00 00 81 f2 00 00 00 80 eb 0d f2 0f 11 4d f0 dd 45 f0 e8 0a 00 00 00"},
    };
    for (const auto& r : rows) {
        CodegenOperand o = r.from;
        EncCase c = {r.disassembly, r.hex, [&](CompileContext* x, uint8_t* b, uint8_t** cur) {
                         x->codegen->operand_count = 0;
                         x->codegen->temp_used = 0;
                         memset(x->codegen->reg_in_use + CG_XMM_BASE, 0, 8);
                         o = r.from;
                         if (r.from_code == ZK_TC_UINT64) {
                             o.kind = OPK_PAIR;
                             o.index = R_DX;
                             x->codegen->reg_in_use[R_DX] = 1;
                         }
                         if (r.from_code == ZK_TC_DOUBLE && !r.load) {
                             o.kind = OPK_DOUBLE;
                             x->codegen->reg_in_use[CG_XMM_BASE + 1] = 1;
                         }
                         if (o.base == R_AX)
                             x->codegen->reg_in_use[R_AX] = 1;
                         operand_push(x, &o);
                         CodegenOperand* t = operand_top(x, 0);
                         t->load_op = (uint8_t)r.load;
                         emit_convert(x, b, cur, t, r.from_code, r.to_code, 0);
                         o = *t;
                     }};
        EXPECT_EQ(run(c), r.hex) << r.what << ": " << r.disassembly;
        EXPECT_EQ(o.kind, r.kind) << r.what;
    }
    EXPECT_EQ(ctx.error_count, 0u);
}

// Zero fills of 1 to 100 bytes at the address in ecx, run: exactly the n
// bytes become 0 and their neighbours keep their bytes (32-bit code has no
// qword store, so an 8-byte store would leave 4 bytes standing), with the
// registers free and with only esi and edi left for the zeroed register.
TEST_F(Encoding32, ZeroFillsOfOneToHundredBytesKeepTheirNeighbours)
{
    uint8_t* code = (uint8_t*)VirtualAlloc(NULL, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
    ASSERT_NE(code, nullptr);
    typedef void(__cdecl * Fill)(void*);
    for (bool crowded : {false, true}) {
        for (int n = 1; n <= 100; n++) {
            memset(ctx.codegen->reg_in_use, 0, sizeof ctx.codegen->reg_in_use);
            memset(ctx.codegen->reg_cache, 0, sizeof ctx.codegen->reg_cache);
            uint8_t* cur = code;
            // push ebx; push esi; push edi; mov ecx, [esp + 16]
            for (uint8_t b : {0x53, 0x56, 0x57, 0x8B, 0x4C, 0x24, 0x10})
                cg_byte(&cur, b);
            ctx.codegen->operand_count = 0;
            CodegenOperand o = op_reg(R_CX);
            operand_push(&ctx, &o);
            ctx.codegen->reg_in_use[R_CX] = 1;
            if (crowded)
                ctx.codegen->reg_in_use[R_AX] = ctx.codegen->reg_in_use[R_DX] = ctx.codegen->reg_in_use[R_BX] = 1;
            emit_zero_fill(&ctx, code, &cur, n);
            for (uint8_t b : {0x5F, 0x5E, 0x5B, 0xC3})
                cg_byte(&cur, b);
            EXPECT_EQ(ctx.codegen->operand_count, 0) << n;
            uint8_t block[128 + 32];
            memset(block, 0xA5, sizeof block);
            ((Fill)code)(block + 16);
            int wrong = 0;
            for (int i = 0; i < (int)sizeof block; i++)
                wrong += block[i] != (i >= 16 && i < 16 + n ? 0 : 0xA5);
            EXPECT_EQ(wrong, 0) << n << " bytes" << (crowded ? ", crowded" : "") << ": "
                                << hex_of(code + 7, cur - 4);
        }
    }
    VirtualFree(code, 0, MEM_RELEASE);
    EXPECT_EQ(ctx.error_count, 0u);
}

// The support routines: each is whole (ends in its return) and keeps the
// registers that compiled code expects kept.
TEST(SupportRoutines32, EachEndsWithItsReturn)
{
    const int pops[CG_SUPPORT_COUNT] = {16, 16, 16, 16, 16, 0, 0, 0, 8, 0, 0};
    for (int i = 0; i < CG_SUPPORT_COUNT; i++) {
        int32_t n = 0;
        const uint8_t* b = gen32_support_bytes(i, &n);
        ASSERT_TRUE(b && n > 0) << i;
        EXPECT_LT(n, 200) << i;
        if (pops[i])
            EXPECT_TRUE(n >= 3 && b[n - 3] == 0xC2 && b[n - 2] == pops[i] && b[n - 1] == 0) << i;
        else
            EXPECT_EQ(b[n - 1], 0xC3) << i;
    }
}

// ul2d leaves the unsigned 64-bit value exactly in st(0), whatever precision
// the program's control word asks for, so that the caller's store rounds once.
TEST(SupportRoutines32, Ul2dIsExactAtEveryPrecisionControl)
{
    int32_t n = 0;
    const uint8_t* bytes = gen32_support_bytes(CG_SUP_UL2D, &n);
    void* code = VirtualAlloc(NULL, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
    ASSERT_NE(code, nullptr);
    memcpy(code, bytes, (size_t)n);
    typedef long double(__stdcall * Ul2d)(unsigned long long);
    Ul2d ul2d = (Ul2d)code;
    static const unsigned long long values[] = {
        0, 1, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0x8000000000000401ull, 0x8000008000000001ull,
        0xFFFFFFFFFFFFFFFFull,
    };
    unsigned int saved = _controlfp(0, 0);
    for (unsigned int pc : {(unsigned)_PC_64, (unsigned)_PC_53, (unsigned)_PC_24}) {
        _controlfp(pc, _MCW_PC);
        for (unsigned long long v : values) {
            long double r = ul2d(v);
            _controlfp(_PC_64, _MCW_PC);
            EXPECT_TRUE(r == (long double)v) << std::hex << v << " at precision control " << pc;
            _controlfp(pc, _MCW_PC);
        }
    }
    _controlfp(saved, _MCW_PC);
    VirtualFree(code, 0, MEM_RELEASE);
}

// A 64-bit and with a constant that clears a half sets that half with xor
// and never loads it from memory; clearing it first leaves the flags of the
// other half's and, which are then those of the whole value, so that a test
// of the result against zero is the jump alone. Otherwise the test or-s the
// halves, whose flags need no test after it.
TEST_F(Encoding32, AndMasksThatClearAHalfAndTheirZeroTests)
{
    const struct {
        const char* disassembly;
        bool pair;  // the left operand in eax:edx, else the qword at [ebp-0x10]
        bool masked;
        uint64_t mask;
        int relation;  // 4 ==, 5 !=
        const char* hex;
    } rows[] = {
        {"mov eax,[ebp-0x10]; xor ecx,ecx; and eax,0x1; je", false, true, 1, 4, "8b 45 f0 33 c9 83 e0 01 74 00"},
        {"mov ecx,[ebp-0xc]; xor eax,eax; or eax,ecx; jne", false, true, 0xFFFFFFFF00000000ull, 5,
         "8b 4d f4 33 c0 0b c1 75 00"},
        {"mov ecx,[ebp-0xc]; xor eax,eax; and ecx,0x7fffffff; je", false, true, 0x7FFFFFFF00000000ull, 4,
         "8b 4d f4 33 c0 81 e1 ff ff ff 7f 74 00"},
        {"xor edx,edx; and eax,0xff; je", true, true, 0xFF, 4, "33 d2 25 ff 00 00 00 74 00"},
        {"xor eax,eax; xor edx,edx; jne", true, true, 0, 5, "33 c0 33 d2 75 00"},
        {"and eax,0x1; and edx,0x1; or eax,edx; je", true, true, 0x100000001ull, 4, "83 e0 01 83 e2 01 0b c2 74 00"},
        {"or eax,edx; je", true, false, 0, 4, "0b c2 74 00"},
        {"mov eax,[ebp-0x10]; or eax,[ebp-0xc]; jne", false, false, 0, 5, "8b 45 f0 0b 45 f4 75 00"},
    };
    const int and64 = CG_I_OR64 - 2;  // the 64-bit and, xor and or come last
    for (const auto& r : rows) {
        EncCase c = {r.disassembly, r.hex, [&](CompileContext* x, uint8_t* b, uint8_t** cur) {
                         CodegenOperand l = mem(R_SP, R_NONE, 0, 0);
                         if (r.pair) {
                             l = op_reg(R_AX);
                             l.index = R_DX;
                             l.kind = OPK_PAIR;
                             x->codegen->reg_in_use[R_AX] = x->codegen->reg_in_use[R_DX] = 1;
                         }
                         x->codegen->operand_count = 0;
                         operand_push(x, &l);
                         if (!r.pair)
                             operand_top(x, 0)->load_op = CG_I_LD64;
                         if (r.masked) {
                             CodegenOperand m = op_const((int64_t)r.mask);
                             m.wide_const = 1;
                             operand_push(x, &m);
                             emit_int64_binop(x, b, and64, cur, R_NONE);
                         }
                         CodegenOperand zero = op_const(0);
                         operand_push(x, &zero);
                         int32_t second = 0;
                         emit_int64_compare_branch(x, operand_top(x, 1), operand_top(x, 0), b, CG_I_CMP64 + r.relation,
                                                   cur, CG_MARK_SHORT, 1, &second);
                     }};
        EXPECT_EQ(run(c), r.hex) << r.disassembly;
        EXPECT_EQ(ctx.codegen->operand_count, 0) << r.disassembly;
        for (int reg : {R_AX, R_CX, R_DX})
            EXPECT_FALSE(ctx.codegen->reg_in_use[reg]) << r.disassembly << ": register " << reg << " kept";
    }
    EXPECT_EQ(ctx.error_count, 0u);
}

// A 64-bit value copied from memory to memory goes through a register per
// dword, and the cache learns that those registers hold the stored dwords:
// reading the destination back at once loads nothing, and comparing it with
// a constant compares the registers. When the copy's value is read next, the
// two registers are that value.
TEST_F(Encoding32, SixtyFourBitCopiesLeaveTheStoredDwordsInRegisters)
{
    for (bool value_used : {false, true}) {
        uint8_t next[2] = {(uint8_t)(value_used ? CG_I_LD64 : CG_I_POP), 0};
        const uint8_t* after = NULL;
        EncCase c = {"mov eax,[ebp-0x8]; mov [ebp-0x10],eax; mov ecx,[ebp-0x4]; mov [ebp-0xc],ecx",
                     "8b 45 f8 89 45 f0 8b 4d fc 89 4d f4", [&](CompileContext* x, uint8_t* b, uint8_t** cur) {
                         x->codegen->operand_count = 0;
                         CodegenOperand src = mem(R_SP, R_NONE, 0, 8), dst = mem(R_SP, R_NONE, 0, 0);
                         operand_push(x, &src);
                         operand_top(x, 0)->load_op = CG_I_LD64;
                         operand_push(x, &dst);
                         after = emit_store(x, b, CG_I_ST64, cur, next);
                     }};
        EXPECT_EQ(run(c), c.hex);
        if (value_used) {
            EXPECT_EQ(after, next + 1) << "the load of the value is the copy's registers";
            ASSERT_EQ(ctx.codegen->operand_count, 1);
            const CodegenOperand* v = operand_top(&ctx, 0);
            EXPECT_EQ(v->kind, OPK_PAIR);
            EXPECT_EQ(v->base, R_AX);
            EXPECT_EQ(v->index, R_CX);
            operand_pop(&ctx, NULL);
        } else {
            EXPECT_EQ(after, next + 1);
            EXPECT_EQ(ctx.codegen->operand_count, 0);
        }
        for (int k = 0; k < 2; k++) {
            uint8_t buf[16];
            uint8_t* cur = buf;
            CodegenOperand back = mem(R_SP, R_NONE, 0, 4 * k);
            back.load_op = CG_I_LD32;
            int r = operand_load_reg(&ctx, buf, &cur, &back, R_NONE, CG_I_LD32);
            EXPECT_EQ(r, k ? R_CX : R_AX) << "dword " << k;
            EXPECT_EQ(cur, buf) << "dword " << k << " loaded again";
            reg_free(&ctx, r);
        }
        // A compare of the copy with a constant compares those registers.
        uint8_t buf[32];
        uint8_t* cur = buf;
        CodegenOperand copy = mem(R_SP, R_NONE, 0, 0), five = op_const(5);
        operand_push(&ctx, &copy);
        operand_top(&ctx, 0)->load_op = CG_I_LD64;
        operand_push(&ctx, &five);
        int32_t second = 0;
        emit_int64_compare_branch(&ctx, operand_top(&ctx, 1), operand_top(&ctx, 0), buf, CG_I_CMP64 + 4, &cur,
                                  CG_MARK_SHORT, 1, &second);
        // cmp eax,0x5; jne over; cmp ecx,0x0; je
        EXPECT_EQ(hex_of(buf, cur), "83 f8 05 75 05 83 f9 00 74 00");
        EXPECT_EQ(ctx.codegen->operand_count, 0);
    }
    EXPECT_EQ(ctx.error_count, 0u);
}

// A 64-bit operation with a value in memory takes each dword from a register
// that the cache shows holding it; the high dword of adc and sbb is read from
// memory all the same.
TEST_F(Encoding32, SixtyFourBitOperationsTakeCachedDwords)
{
    const struct {
        const char* disassembly;
        int item;
        bool high_cached;
        const char* hex;
    } rows[] = {
        {"add ebx,ecx; adc edi,[ebp-0xc]", CG_I_ADD64, true, "03 d9 13 7d f4"},
        {"sub ebx,ecx; sbb edi,[ebp-0xc]", CG_I_ADD64 + 1, false, "2b d9 1b 7d f4"},
        {"xor ebx,ecx; xor edi,edx", CG_I_OR64 - 1, true, "33 d9 33 fa"},
        {"or ebx,ecx; or edi,[ebp-0xc]", CG_I_OR64, false, "0b d9 0b 7d f4"},
    };
    for (const auto& r : rows) {
        EncCase c = {r.disassembly, r.hex, [&](CompileContext* x, uint8_t* b, uint8_t** cur) {
                         CodegenOperand low = mem(R_SP, R_NONE, 0, 0), high = mem(R_SP, R_NONE, 0, 4);
                         regcache_record(x, b, R_CX, &low, CG_I_LD32);
                         if (r.high_cached)
                             regcache_record(x, b, R_DX, &high, CG_I_LD32);
                         CodegenOperand l = op_reg(R_BX);  // the pair ebx:edi
                         l.index = R_DI;
                         l.kind = OPK_PAIR;
                         x->codegen->reg_in_use[R_BX] = x->codegen->reg_in_use[R_DI] = 1;
                         x->codegen->operand_count = 0;
                         operand_push(x, &l);
                         operand_push(x, &low);
                         operand_top(x, 0)->load_op = CG_I_LD64;
                         emit_int64_binop(x, b, r.item, cur, R_NONE);
                         operand_pop(x, cur);
                     }};
        EXPECT_EQ(run(c), r.hex) << r.disassembly;
        EXPECT_EQ(ctx.codegen->operand_count, 0) << r.disassembly;
    }
    EXPECT_EQ(ctx.error_count, 0u);
}

// Additions and the bitwise operations whose right operand is a pair and
// whose left one is a constant or in memory work in the right operand's pair;
// a constant added to a value in memory gives the value's halves their own
// pair. A subtraction keeps its order: the left operand gets a pair.
TEST_F(Encoding32, CommutedSixtyFourBitOperationsWorkInTheRightPair)
{
    enum { CONSTANT, MEMORY, PAIR };
    const struct {
        const char* disassembly;
        int item, left, right;
        const char* hex;
    } rows[] = {
        {"add eax,[ebp-0x10]; adc edx,[ebp-0xc]", CG_I_ADD64, MEMORY, PAIR, "03 45 f0 13 55 f4"},
        {"xor eax,[ebp-0x10]; xor edx,[ebp-0xc]", CG_I_OR64 - 1, MEMORY, PAIR, "33 45 f0 33 55 f4"},
        {"add eax,0x5; adc edx,0x0", CG_I_ADD64, CONSTANT, PAIR, "83 c0 05 83 d2 00"},
        {"or eax,0x5", CG_I_OR64, CONSTANT, PAIR, "83 c8 05"},
        {"mov ecx,[ebp-0x10]; mov ebx,[ebp-0xc]; add ecx,0x5; adc ebx,0x0", CG_I_ADD64, CONSTANT, MEMORY,
         "8b 4d f0 8b 5d f4 83 c1 05 83 d3 00"},
        {"mov ecx,[ebp-0x10]; mov ebx,[ebp-0xc]; sub ecx,eax; sbb ebx,edx", CG_I_ADD64 + 1, MEMORY, PAIR,
         "8b 4d f0 8b 5d f4 2b c8 1b da"},
    };
    for (const auto& r : rows) {
        EncCase c = {r.disassembly, r.hex, [&](CompileContext* x, uint8_t* b, uint8_t** cur) {
                         x->codegen->operand_count = 0;
                         x->codegen->reg_in_use[R_AX] = x->codegen->reg_in_use[R_DX] = 1;  // as if taken by a call
                         for (int form : {r.left, r.right}) {
                             CodegenOperand o = form == CONSTANT ? op_const(5) : mem(R_SP, R_NONE, 0, 0);
                             if (form == PAIR) {
                                 o = op_reg(R_AX);
                                 o.index = R_DX;
                                 o.kind = OPK_PAIR;
                             }
                             operand_push(x, &o);
                             if (form == MEMORY)
                                 operand_top(x, 0)->load_op = CG_I_LD64;
                         }
                         if (r.right != PAIR)
                             x->codegen->reg_in_use[R_AX] = x->codegen->reg_in_use[R_DX] = 1;
                         emit_int64_binop(x, b, r.item, cur, R_NONE);
                         operand_pop(x, cur);
                     }};
        EXPECT_EQ(run(c), r.hex) << r.disassembly;
        EXPECT_EQ(ctx.codegen->operand_count, 0) << r.disassembly;
        for (int reg : {R_CX, R_BX})
            EXPECT_FALSE(ctx.codegen->reg_in_use[reg]) << r.disassembly << ": register " << reg << " kept";
    }
    EXPECT_EQ(ctx.error_count, 0u);
}

}  // namespace

#else

TEST(Encoding32, ThirtyTwoBitOnly)
{
    GTEST_SKIP() << "the x86-32 encoders are built in the 32-bit library only";
}

#endif
