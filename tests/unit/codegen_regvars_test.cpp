// Variables in preserved registers: the encodings of in-place updates and
// stores on a variable's register, parameters loaded at entry instead of
// homed, double variables in xmm6 and up, values kept across calls, and
// chained assignments; every function is also run.
#include <stdio.h>
#include <string.h>

#include "codegen_support.h"

#if defined(_WIN64)

namespace {

typedef int64_t (*I64Fn1)(int64_t);
typedef int64_t (*I64Fn2)(int64_t, int64_t);
typedef double (*DblFn1)(double);

void load_param64(Ir& ir, int p) { ir.param(p), ir.op(CG_I_LD64); }

bool contains(const uint8_t* p, int32_t n, const Bytes& what)
{
    for (int32_t i = 0; i + (int32_t)what.size() <= n; i++)
        if (!memcmp(p + i, what.data(), what.size()))
            return true;
    return false;
}

// A movss or movsd between two xmm registers (F2/F3 [REX] 0F 10 with a
// register ModRM): it merges into the old value of its target, so that each
// copy waits for the last write of that register.
bool has_scalar_register_copy(const uint8_t* p, int32_t n)
{
    for (int32_t i = 0; i + 3 < n; i++) {
        if (p[i] != 0xF2 && p[i] != 0xF3)
            continue;
        int32_t k = i + 1;
        if ((p[k] & 0xF0) == 0x40)
            k++;
        if (k + 2 < n && p[k] == 0x0F && p[k + 1] == 0x10 && p[k + 2] >= 0xC0)
            return true;
    }
    return false;
}

// Store and load items by the variable's type code (0, 2, 4, 6 and the unsigned codes).
int store_item(int type) { return type <= 1 ? CG_I_ST8 : type <= 3 ? CG_I_ST16 : type <= 5 ? CG_I_ST32 : CG_I_ST64; }
int load_item(int type) { return type <= 1 ? CG_I_LD8 : type <= 3 ? CG_I_LD16 : type <= 5 ? CG_I_LD32 : CG_I_LD64; }

struct UpdateCase {
    const char* name;
    int type;       // the variable's type code
    int op;         // item 16's operation
    int64_t value;  // the constant
    Bytes code;     // what the update is on rbx
    int64_t (*expected)(int64_t);
};

int64_t plus1(int64_t a) { return (int32_t)a + 1; }
int64_t minus1(int64_t a) { return (int32_t)a - 1; }
int64_t plus200(int64_t a) { return (int32_t)a + 200; }
int64_t plus5(int64_t a) { return (int32_t)a + 5; }
int64_t and_ff(int64_t a) { return (int32_t)a & 0xFF; }
int64_t xor_10(int64_t a) { return (int32_t)a ^ 0x10; }
int64_t or_m2(int64_t a) { return (int32_t)a | -2; }
int64_t shl3(int64_t a) { return (int32_t)((uint32_t)a << 3); }
int64_t sar1(int64_t a) { return (int32_t)a >> 1; }
int64_t shr1(int64_t a) { return (int64_t)((uint32_t)a >> 1); }
int64_t plus_big(int64_t a) { return a + 0x100000000ll; }
int64_t short_plus1000(int64_t a) { return (int16_t)((int16_t)a + 1000); }
int64_t char_plus1(int64_t a) { return (int8_t)((int8_t)a + 1); }
int64_t and_zero(int64_t) { return 0; }

const UpdateCase kUpdates[] = {
    {"inc", 4, 0, 1, {0xFF, 0xC3}, plus1},
    {"dec", 4, 1, 1, {0xFF, 0xCB}, minus1},
    {"add_imm32", 4, 0, 200, {0x81, 0xC3, 0xC8, 0x00, 0x00, 0x00}, plus200},
    {"add_imm8", 4, 0, 5, {0x83, 0xC3, 0x05}, plus5},
    {"and_imm32", 4, 5, 0xFF, {0x81, 0xE3, 0xFF, 0x00, 0x00, 0x00}, and_ff},
    {"and_zero", 4, 5, 0, {0x33, 0xDB}, and_zero},
    {"xor_imm8", 4, 6, 0x10, {0x83, 0xF3, 0x10}, xor_10},
    {"or_imm8", 4, 7, -2, {0x83, 0xCB, 0xFE}, or_m2},
    {"shl", 4, 8, 3, {0xC1, 0xE3, 0x03}, shl3},
    {"sar_one", 4, 9, 1, {0xD1, 0xFB}, sar1},
    {"shr_one_unsigned", 5, 9, 1, {0xD1, 0xEB}, shr1},
    {"add_64bit_through_a_register", 6, 0, 0x100000000ll, {0x48, 0x03, 0xD8}, plus_big},
    {"short_add", 2, 0, 1000, {0x66, 0x81, 0xC3, 0xE8, 0x03}, short_plus1000},
    {"char_inc", 0, 0, 1, {0xFE, 0xC3}, char_plus1},
};

// f(a) = (x = (type) a, x op= value, (int64) x), with x a local used three times.
Fn update_function(const UpdateCase& c)
{
    Fn f;
    f.frame = 16;
    f.kinds = {ZK_TC_INT64};
    load_param64(f.ir, 0);
    if (c.type < 6)
        conv(f.ir, 6, c.type);
    f.ir.local(0), f.ir.op(store_item(c.type)), f.ir.op(CG_I_POP);
    if (c.type >= 6)
        f.ir.i64(CG_I_CONST64, c.value);
    else
        f.ir.konst((int32_t)c.value);
    f.ir.local(0), f.ir.op(CG_I_UPDATE), f.ir.op(c.type), f.ir.op(c.op), f.ir.op(CG_I_UPDATE), f.ir.op(CG_I_POP);
    f.ir.local(0), f.ir.op(load_item(c.type));
    if (c.type < 6)
        conv(f.ir, c.type, 6);
    f.ir.op(CG_I_RETV64);
    return f;
}

class RegisterUpdate : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(RegisterUpdate, OneInstructionOnTheRegister)
{
    const UpdateCase& c = GetParam();
    Unit u;
    int32_t id = u.add(update_function(c));
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    EXPECT_TRUE(contains(u.placed, u.code.length, c.code));
    EXPECT_TRUE(contains(u.placed, 16, {0x53})) << "push rbx";
    for (int64_t a : {0ll, 1ll, -7ll, 300ll, 0x7FFFFFFFll, -0x80000000ll, 0x12345678ABll})
        EXPECT_EQ(((I64Fn1)u.entry(id))(a), c.expected(a)) << a;
}

INSTANTIATE_TEST_SUITE_P(Forms, RegisterUpdate, ::testing::ValuesIn(kUpdates), case_name<UpdateCase>);

TEST(RegisterVariables, NeutralUpdatesEmitNothing)
{
    // x += 0, x -= 0, x |= 0, x ^= 0, x &= -1: no instruction between the store and the return
    Unit u;
    Fn f;
    f.frame = 16;
    f.kinds = {ZK_TC_INT64};
    load_param64(f.ir, 0), conv(f.ir, 6, 4), f.ir.local(0), f.ir.op(CG_I_ST32), f.ir.op(CG_I_POP);
    const int ops[][2] = {{0, 0}, {1, 0}, {7, 0}, {6, 0}, {5, -1}};
    for (const auto& o : ops) {
        f.ir.konst(o[1]), f.ir.local(0);
        f.ir.op(CG_I_UPDATE), f.ir.op(4), f.ir.op(o[0]), f.ir.op(CG_I_UPDATE), f.ir.op(CG_I_POP);
    }
    f.ir.local(0), f.ir.op(CG_I_LD32), f.ir.op(CG_I_RETV32);
    int32_t id = u.add(f);
    u.ctx.settings.nr_flag = 1;  // the result is read from the variable, not from a register the cache knows
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    // mov ebx, eax (x = a), then at once mov eax, ebx (the result)
    EXPECT_TRUE(contains(u.placed, u.code.length, {0x89, 0xC3, 0x89, 0xD8}));
    EXPECT_EQ((int32_t)((I64Fn1)u.entry(id))(-12345), -12345);
}

struct StoreCase {
    const char* name;
    int type;
    int64_t value;
    Bytes code;
};

const StoreCase kStores[] = {
    {"int_zero", 4, 0, {0x33, 0xDB}},
    {"int_value", 4, 77, {0xBB, 77, 0, 0, 0}},
    {"long_small", 6, 5, {0xBB, 5, 0, 0, 0}},
    {"long_zero", 6, 0, {0x48, 0x33, 0xDB}},
    {"long_wide", 6, 0x100000000ll, {0x48, 0xBB, 0, 0, 0, 0, 1, 0, 0, 0}},
    {"short_value", 2, -2, {0x66, 0xBB, 0xFE, 0xFF}},
    {"char_value", 0, 65, {0xB3, 65}},
};

class RegisterStore : public ::testing::TestWithParam<StoreCase> {};

// f(a) = (x = value, x += a, (int64) x)
TEST_P(RegisterStore, ConstantsInTheirShortestForm)
{
    const StoreCase& c = GetParam();
    Unit u;
    Fn f;
    f.frame = 16;
    f.kinds = {ZK_TC_INT64};
    if (c.type >= 6)
        f.ir.i64(CG_I_CONST64, c.value);
    else
        f.ir.konst((int32_t)c.value);
    f.ir.local(0), f.ir.op(store_item(c.type)), f.ir.op(CG_I_POP);
    load_param64(f.ir, 0);
    if (c.type < 6)
        conv(f.ir, 6, c.type);
    f.ir.local(0), f.ir.op(CG_I_UPDATE), f.ir.op(c.type), f.ir.op(0), f.ir.op(CG_I_UPDATE), f.ir.op(CG_I_POP);
    f.ir.local(0), f.ir.op(load_item(c.type));
    if (c.type < 6)
        conv(f.ir, c.type, 6);
    f.ir.op(CG_I_RETV64);
    int32_t id = u.add(f);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    EXPECT_TRUE(contains(u.placed, u.code.length, c.code));
    for (int64_t a : {0ll, 3ll, -1000ll}) {
        int64_t sum = c.value + a;
        int64_t want = c.type == 0 ? (int8_t)sum : c.type == 2 ? (int16_t)sum : c.type == 4 ? (int32_t)sum : sum;
        EXPECT_EQ(((I64Fn1)u.entry(id))(a), want) << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, RegisterStore, ::testing::ValuesIn(kStores), case_name<StoreCase>);

TEST(RegisterVariables, ParametersAreLoadedAtEntryNotHomed)
{
    // f(a, b, c, d, e, g) = (b + g) * (b - g) + a + b: b (position 1) the heaviest, then g (position 5)
    Unit u;
    Fn f;
    f.kinds = {ZK_TC_INT64, ZK_TC_INT64, ZK_TC_INT64, ZK_TC_INT64, ZK_TC_INT64, ZK_TC_INT64};
    load_param64(f.ir, 1), load_param64(f.ir, 5), f.ir.op(ZK_IR_ADD64);
    load_param64(f.ir, 1), load_param64(f.ir, 5), f.ir.op(ZK_IR_SUB64), f.ir.op(ZK_IR_MUL64);
    load_param64(f.ir, 0), f.ir.op(ZK_IR_ADD64), load_param64(f.ir, 1), f.ir.op(ZK_IR_ADD64), f.ir.op(CG_I_RETV64);
    int32_t id = u.add(f);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    EXPECT_TRUE(contains(u.placed, u.code.length, {0x48, 0x89, 0xD3}));              // mov rbx, rdx
    EXPECT_FALSE(contains(u.placed, u.code.length, {0x48, 0x89, 0x54, 0x24, 0x10}));  // no home of rdx
    // mov rsi, [rsp + frame_total + 8 + 40], frame_total being the two pushes
    EXPECT_TRUE(contains(u.placed, u.code.length, {0x48, 0x8B, 0x74, 0x24, 0x40}));
    typedef int64_t (*Fn6)(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t);
    EXPECT_EQ(((Fn6)u.entry(id))(1000, 7, 0, 0, 0, 3), (7 + 3) * (7 - 3) + 1000 + 7);
    EXPECT_EQ(((Fn6)u.entry(id))(-5, -40, 9, 9, 9, 1ll << 33), (-40 + (1ll << 33)) * (-40 - (1ll << 33)) - 5 - 40);
}

TEST(RegisterVariables, DoubleVariablesLiveInXmm6AndUp)
{
    // f(a) = (d = 0.0, d += a, d += a * a, d)
    Unit u;
    Fn f;
    f.frame = 16;
    f.kinds = {ZK_TC_DOUBLE};
    f.ir.i64(CG_I_CONST64, 0), f.ir.local(0), f.ir.op(CG_I_STD), f.ir.op(CG_I_POP);
    f.ir.param(0), f.ir.op(CG_I_LDD), f.ir.local(0);
    f.ir.op(CG_I_UPDATE), f.ir.op(ZK_TC_DOUBLE), f.ir.op(0), f.ir.op(CG_I_UPDATE), f.ir.op(CG_I_POP);
    f.ir.param(0), f.ir.op(CG_I_LDD), f.ir.param(0), f.ir.op(CG_I_LDD), f.ir.op(ZK_IR_MUL_DOUBLE), f.ir.local(0);
    f.ir.op(CG_I_UPDATE), f.ir.op(ZK_TC_DOUBLE), f.ir.op(0), f.ir.op(CG_I_UPDATE), f.ir.op(CG_I_POP);
    f.ir.local(0), f.ir.op(CG_I_LDD), f.ir.op(CG_I_RETVD);
    int32_t id = u.add(f);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    EXPECT_TRUE(contains(u.placed, u.code.length, {0x0F, 0x57, 0xF6}));        // xorps xmm6, xmm6
    EXPECT_TRUE(contains(u.placed, u.code.length, {0x0F, 0x28, 0xF8}));        // movaps xmm7, xmm0
    EXPECT_TRUE(contains(u.placed, u.code.length, {0x0F, 0x11}));              // xmm6 and xmm7 saved
    EXPECT_FALSE(has_scalar_register_copy(u.placed, u.code.length)) << "register copies are whole (movaps)";
    for (double a : {0.0, 1.5, -3.25})
        EXPECT_EQ(((DblFn1)u.entry(id))(a), a + a * a) << a;
}

TEST(RegisterVariables, ChainedAssignmentAndVariableShiftCount)
{
    // f(a, n) = (y = (x = a + 1), x <<= n, y = y - 1 + 0 * y, x + y): x and y locals
    Unit u;
    Fn f;
    f.frame = 16;
    f.kinds = {ZK_TC_INT64, ZK_TC_INT64};
    load_param64(f.ir, 0), conv(f.ir, 6, 4), f.ir.konst(1), f.ir.op(ZK_IR_ADD32);
    f.ir.local(0), f.ir.op(CG_I_ST32), f.ir.op(CG_I_LD32), f.ir.local(4), f.ir.op(CG_I_ST32), f.ir.op(CG_I_POP);
    load_param64(f.ir, 1), conv(f.ir, 6, 4), f.ir.local(0);
    f.ir.op(CG_I_UPDATE), f.ir.op(4), f.ir.op(8), f.ir.op(CG_I_UPDATE), f.ir.op(CG_I_POP);
    f.ir.konst(1), f.ir.local(4), f.ir.op(CG_I_UPDATE), f.ir.op(4), f.ir.op(1), f.ir.op(CG_I_UPDATE), f.ir.op(CG_I_POP);
    f.ir.load_local(0), f.ir.load_local(4), f.ir.op(ZK_IR_ADD32), conv(f.ir, 4, 6), f.ir.op(CG_I_RETV64);
    int32_t id = u.add(f);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    EXPECT_TRUE(contains(u.placed, u.code.length, {0xD3, 0xE3}));  // shl ebx, cl
    for (int64_t a : {0ll, 5ll, -9ll})
        for (int64_t n : {0ll, 1ll, 4ll})
            EXPECT_EQ(((I64Fn2)u.entry(id))(a, n), (int32_t)((uint32_t)(a + 1) << n) + (a + 1 - 1)) << a << " " << n;
}

TEST(RegisterVariables, NegationAndNotOfAVariableInPlace)
{
    for (int item : {ZK_IR_NEG32, ZK_IR_NOT32}) {
        Unit u;
        Fn f;  // f(a) = (x = a, x = -x (or ~x), x + 1)
        f.frame = 16;
        f.kinds = {ZK_TC_INT};
        f.ir.load_param(0), f.ir.store_local(4);
        f.ir.load_local(4), f.ir.op(item), f.ir.local(4), f.ir.op(CG_I_ST32), f.ir.op(CG_I_POP);
        f.ir.load_local(4), f.ir.konst(1), f.ir.op(ZK_IR_ADD32), f.ir.op(CG_I_RETV32);
        int32_t id = u.add(f);
        u.generate();
        ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
        int digit = item == ZK_IR_NEG32 ? 3 : 2;
        EXPECT_TRUE(contains(u.placed, u.code.length, {0xF7, (uint8_t)(0xC3 + 8 * digit)}));  // neg / not ebx
        for (int a : {0, 1234, -77})
            EXPECT_EQ(((int (*)(int))u.entry(id))(a), (item == ZK_IR_NEG32 ? -a : ~a) + 1) << a;
    }
}

Fn helper_twice()  // h(v) = 2v + 1, using rcx, rdx and rax freely
{
    Fn h;
    h.kinds = {ZK_TC_INT};
    h.ir.load_param(0), h.ir.konst(2), h.ir.op(ZK_IR_MUL32), h.ir.konst(1), h.ir.op(ZK_IR_ADD32);
    h.ir.op(CG_I_RETV32);
    return h;
}

TEST(RegisterVariables, VariablesKeepTheirValuesAcrossCallsAndRecursion)
{
    // f(n) = (s = 0, i = 0; while (i < n) { s += h(i) ; i++ }; s): three variables across calls
    Unit u;
    int32_t h = u.add(helper_twice());
    Fn f;
    f.frame = 16;
    f.kinds = {ZK_TC_INT};
    f.ir.konst(0), f.ir.store_local(0), f.ir.konst(0), f.ir.store_local(4);
    f.ir.op(CG_I_LOOP_BEGIN);
    int32_t test = f.ir.here();
    f.ir.load_local(4), f.ir.load_param(0), f.ir.op(ZK_IR_GE32);
    int32_t out = f.ir.jump(CG_I_BRANCH);  // i >= n leaves the loop
    f.ir.op(CG_I_BARRIER), f.ir.load_local(4), f.ir.arg(ZK_TC_INT), f.ir.call(h, 32, 4), f.ir.op(CG_I_RES32);
    f.ir.local(0), f.ir.op(CG_I_UPDATE), f.ir.op(4), f.ir.op(0), f.ir.op(CG_I_UPDATE), f.ir.op(CG_I_POP);
    f.ir.konst(1), f.ir.local(4), f.ir.op(CG_I_UPDATE), f.ir.op(4), f.ir.op(0), f.ir.op(CG_I_UPDATE), f.ir.op(CG_I_POP);
    int32_t back = f.ir.jump(CG_I_JUMP);
    f.ir.land(back, test);
    f.ir.op(CG_I_LOOP_END);
    f.ir.land(out, f.ir.here());
    f.ir.load_local(0), f.ir.op(CG_I_RETV32);
    int32_t id = u.add(f);
    u.generate();
    ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
    for (int n : {0, 1, 10, 100})
        EXPECT_EQ(((int (*)(int))u.entry(id))(n), n * n) << n;  // the sum of 2i + 1
    // The loop's variables sit in rbx, rsi and rdi, pushed once and popped in reverse.
    const uint8_t* p = u.placed + cg_function_code_position(&u.ctx, id);
    EXPECT_EQ(p[0], 0x53);
    EXPECT_TRUE(contains(p, 8, {0x56}));
}

}  // namespace

#else

TEST(RegisterVariables, SixtyFourBitOnly)
{
    GTEST_SKIP() << "the x86-64 generator is built in the 64-bit library only";
}

#endif
