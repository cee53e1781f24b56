// The x86-64 code generator: instruction encodings of the edge cases, and
// small functions written in the intermediate code by hand, generated, placed
// in executable memory, fixed up and called.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>

#include "codegen_support.h"

#if defined(_WIN64)

namespace {

// Runs hand-written intermediate code through the generator and checks the machine code, mostly by
// calling it. A test builds an Fn with Ir items in postfix order, adds it to a Unit and gets back
// its IR start as id. It then generates the unit, looks up the entry by that id and compares the
// result with a value worked out in C++. Tests of reported faults or of placement call gen_unit
// directly and look at the messages, positions or bytes without running the code. The Encoder
// fixture goes a level lower: it calls single emitters on a small byte buffer and compares the
// exact bytes.
typedef int (*Int2)(int, int);
typedef int64_t (*Int64Fn2)(int64_t, int64_t);



// One function of two int parameters: a + b written as any body.
struct RunCase {
    // Writes the body into an empty Ir. Items are postfix: operands first, then the operation,
    // which takes its right operand from the top of the stack.
    const char* name;
    void (*build)(Ir& ir);
    // Bytes for locals. It must cover the offsets the body passes to local(); a body with 4-byte
    // locals at 0 and 4 is run with 16.
    int32_t frame;
    int a, b;
    int expected;
};

void ret32(Ir& ir) { ir.op(CG_I_RETV32); }

void body_arith(Ir& ir)  // (a + b) * 3 - a / 4 + (b << 2)
{
    // For 10 and 3 this gives 13 * 3 = 39, then 10 / 4 = 2 is subtracted and 3 << 2 = 12 added:
    // 49. With -9 the quotient has to be -2, truncated toward zero as in C.
    ir.load_param(0), ir.load_param(1), ir.op(48), ir.konst(3), ir.op(50);
    ir.load_param(0), ir.konst(4), ir.op(51), ir.op(49);
    ir.load_param(1), ir.konst(2), ir.op(55), ir.op(48), ret32(ir);
}
void body_divmod(Ir& ir)  // a / b + a % b * 100
{
    // Quotient and remainder must agree in sign: -47 / 5 is -9 and -47 % 5 is -2, so the result is
    // -9 - 200 = -209. A flooring division would give -10 and 3 instead.
    ir.load_param(0), ir.load_param(1), ir.op(51);
    ir.load_param(0), ir.load_param(1), ir.op(53), ir.konst(100), ir.op(50), ir.op(48), ret32(ir);
}
void body_const_div(Ir& ir)  // a / 8 * 1000 + a % 7 + (a >> 2) * 10 (signed)
{
    // Division by a power of two and an arithmetic shift differ for negative values, so both
    // appear: -17 / 8 truncates to -2, while -17 >> 2 rounds down to -5. With -17 % 7 = -3 the sum
    // is -2000 - 3 - 50 = -2053.
    ir.load_param(0), ir.konst(8), ir.op(51), ir.konst(1000), ir.op(50);
    ir.load_param(0), ir.konst(7), ir.op(53), ir.op(48);
    ir.load_param(0), ir.konst(2), ir.op(56), ir.konst(10), ir.op(50), ir.op(48), ret32(ir);
}
void body_unsigned(Ir& ir)  // (unsigned)a / 16 + ((unsigned)a >> 28) + (a & 0x12345) ^ b | 1
{
    // In postfix order the xor and the or apply to the whole sum. For a = -16 the sum is
    // 0x0FFFFFFF + 15 + 0x12340 = 0x1001234E; xor 5 gives 0x1001234B, and or 1 leaves it. A signed
    // division would yield -1 for the first term.
    ir.load_param(0), ir.konst(16), ir.op(52), ir.load_param(0), ir.konst(28), ir.op(57), ir.op(48);
    ir.load_param(0), ir.konst(0x12345), ir.op(58), ir.op(48), ir.load_param(1), ir.op(59), ir.konst(1), ir.op(60);
    ret32(ir);
}
void body_locals(Ir& ir)  // x = a * 7; y = x - b; x = y * y; return x - y - 5 - b
{
    // x lives at offset 0 and y at offset 4. For 3 and 4: x = 21, y = 17, x becomes 289, and 289 -
    // 17 - 5 - 4 = 263. The second store to x must be seen by the later load, so a stale 21 would
    // show.
    ir.load_param(0), ir.konst(7), ir.op(50), ir.store_local(0);
    ir.load_local(0), ir.load_param(1), ir.op(49), ir.store_local(4);
    ir.load_local(4), ir.load_local(4), ir.op(50), ir.store_local(0);
    ir.load_local(0), ir.load_local(4), ir.op(49), ir.konst(5), ir.op(49), ir.load_param(1), ir.op(49), ret32(ir);
}
void body_max(Ir& ir)  // if (a > b) return a; return b;
{
    // A branch is taken when the relation holds, so it jumps over the return of b. Its distance is
    // unknown here and is filled in by land() once the target offset exists.
    ir.load_param(0), ir.load_param(1), ir.op(94 - 3);  // 91: >
    int32_t f = ir.jump(CG_I_BRANCH);
    ir.load_param(1), ir.op(CG_I_RETV32);
    ir.land(f, ir.here());
    ir.load_param(0), ir.op(CG_I_RETV32);
}
void body_rel_values(Ir& ir)  // (a < b) * 1000 + (a <=u b) * 100 + (a >u b) * 10 + (a == b)
{
    // Compares leave 0 or 1 that can be multiplied like an int. For -1 and 1 the signed a < b
    // holds, but as unsigned -1 is the largest value, so a >u b holds too: 1000 + 10 = 1010.
    ir.load_param(0), ir.load_param(1), ir.op(90), ir.konst(1000), ir.op(50);
    ir.load_param(0), ir.load_param(1), ir.op(94), ir.konst(100), ir.op(50), ir.op(48);
    ir.load_param(0), ir.load_param(1), ir.op(97), ir.konst(10), ir.op(50), ir.op(48);
    ir.load_param(0), ir.load_param(1), ir.op(92), ir.op(48), ret32(ir);
}
void body_loop(Ir& ir)  // s = 0; i = a; while (i < b) { s += i * i; i++; } return s;
{
    ir.konst(0), ir.store_local(0);
    ir.load_param(0), ir.store_local(4);
    // The loop mark stands before the offset taken as top, so the jump back lands behind it and
    // the mark is passed once per entry to the loop.
    ir.op(CG_I_LOOP_BEGIN);
    int32_t top = ir.here();
    // The test is the inverse of the loop condition, because the branch leaves the loop when its
    // relation holds. For 6 and 2 it is taken at once and the sum stays 0.
    ir.load_local(4), ir.load_param(1), ir.op(89);  // i >= b: leave
    int32_t out = ir.jump(CG_I_BRANCH);
    ir.load_local(0), ir.load_local(4), ir.load_local(4), ir.op(50), ir.op(48), ir.store_local(0);
    // The in-place update takes the amount and then the address, and leaves an entry on the stack.
    // The pop removes it; otherwise each pass would leave the stack one deeper.
    ir.konst(1), ir.local(4), ir.op(CG_I_UPDATE), ir.op(4), ir.op(0), ir.op(CG_I_UPDATE), ir.op(CG_I_POP);
    int32_t back = ir.jump(CG_I_JUMP);
    // The target lies before the field, so the distance stored is negative; land() measures from
    // the start of the 4-byte field, not from the end of the item.
    ir.land(back, top);
    ir.land(out, ir.here());
    ir.op(CG_I_LOOP_END);
    ir.load_local(0), ret32(ir);
}
void body_long_branch(Ir& ir)  // if (a != b) { 40 stores of a + i to x } return x;
{
    // 7 is the mark of the taken branch: equal arguments skip the stores and return it. With 5 and
    // 6 the last store wins, 5 + 39 = 44.
    ir.konst(7), ir.store_local(0);
    ir.load_param(0), ir.load_param(1), ir.op(92);  // a == b: skip
    int32_t f = ir.jump(CG_I_BRANCH);
    // Forty add-and-store groups put the target well away from the branch; a short x86 jump
    // reaches 127 bytes forward at most.
    for (int i = 0; i < 40; i++)
        ir.load_param(0), ir.konst(i), ir.op(48), ir.store_local(0);
    ir.land(f, ir.here());
    ir.load_local(0), ret32(ir);
}

// The expected values are spelled out term by term, so that a failure can be matched to the part
// of the body that went wrong. Rows whose body uses locals give a frame of 16; the others give 0.
const RunCase kRuns[] = {
    {"arithmetic", body_arith, 0, 10, 3, 39 - 2 + 12},
    {"arithmetic negative", body_arith, 0, -9, 4, -15 + 2 + 16},
    {"divide and remainder", body_divmod, 0, -47, 5, -9 + -2 * 100},
    {"constant divisors", body_const_div, 0, -17, 0, -2 * 1000 + -3 + -5 * 10},
    {"constant divisors positive", body_const_div, 0, 1000, 0, 125 * 1000 + 6 + 250 * 10},
    {"unsigned and logic", body_unsigned, 0, -16, 5,
     (int)(((0xFFFFFFF0u / 16 + (0xFFFFFFF0u >> 28) + (0xFFFFFFF0u & 0x12345)) ^ 5) | 1)},
    {"locals", body_locals, 16, 3, 4, 17 * 17 - 17 - 5 - 4},
    {"max, first larger", body_max, 0, 9, 2, 9},
    {"max, second larger", body_max, 0, -9, 2, 2},
    {"relations as values", body_rel_values, 0, -1, 1, 1000 + 0 + 10 + 0},
    {"relations equal", body_rel_values, 0, 6, 6, 0 + 100 + 0 + 1},
    {"loop", body_loop, 16, 2, 6, 4 + 9 + 16 + 25},
    {"loop not entered", body_loop, 16, 6, 2, 0},
    {"branch over a long body", body_long_branch, 16, 5, 6, 5 + 39},
    {"branch over a long body, taken", body_long_branch, 16, 5, 5, 7},
};

class GeneratedFunction : public ::testing::TestWithParam<RunCase> {};

TEST_P(GeneratedFunction, ComputesItsResult)
{
    const RunCase& c = GetParam();
    Unit u;
    Fn f;
    c.build(f.ir);
    f.frame = c.frame;
    f.kinds = {ZK_TC_INT, ZK_TC_INT};
    // The id can be used with entry() only after generate(), because the code position and the
    // executable copy do not exist before.
    int32_t id = u.add(f);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    Int2 fn = (Int2)u.entry(id);
    EXPECT_EQ(fn(c.a, c.b), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Bodies, GeneratedFunction, ::testing::ValuesIn(kRuns),
                         case_name<RunCase>);

// f(x) = x * 2 + 1, written before or after its caller.
Fn twice_plus_one()
{
    // The callee shared by the call tests. An argument of 20 gives 41, and no argument gives an
    // even result, so a result passed through unchanged is easy to spot.
    Fn f;
    f.ir.load_param(0), f.ir.konst(2), f.ir.op(50), f.ir.konst(1), f.ir.op(48), f.ir.op(CG_I_RETV32);
    f.kinds = {ZK_TC_INT};
    return f;
}

// add(a, b) = a - b * 10 (the order of the arguments shows).
Fn minus_ten_times()
{
    Fn f;
    // Subtraction makes the result depend on which argument came first: (9, 7) gives -61 and (7,
    // 9) gives -83.
    f.ir.load_param(0), f.ir.load_param(1), f.ir.konst(10), f.ir.op(50), f.ir.op(49), f.ir.op(CG_I_RETV32);
    f.kinds = {ZK_TC_INT, ZK_TC_INT};
    return f;
}

TEST(GeneratedCalls, CalleeBeforeAndAfterTheCaller)
{
    for (int callee_first = 0; callee_first < 2; callee_first++) {
        Unit u;
        int32_t callee = 0;
        Fn g;
        g.kinds = {ZK_TC_INT, ZK_TC_INT};
        // g(a, b) = f(a) + b, with f's id patched in once known.
        auto body = [&](int32_t id) {
            // Starts from an empty text because the body may be written twice; appending would
            // leave the first version in front.
            g.ir = Ir();
            // The argument area is 32 bytes even for one argument: the Windows x64 convention has
            // the caller reserve home space for four register arguments.
            g.ir.op(CG_I_BARRIER), g.ir.load_param(0), g.ir.arg(ZK_TC_INT), g.ir.call(id, 32, 4);
            g.ir.op(CG_I_RES32), g.ir.load_param(1), g.ir.op(48), g.ir.op(CG_I_RETV32);
        };
        int32_t caller;
        if (callee_first) {
            callee = u.add(twice_plus_one());
            body(callee);
            caller = u.add(g);
        } else {
            body(0);
            // The id is a fixed 4-byte field, so the text written with id 0 has the same length as
            // the final one. That length is the IR start the callee will get, since the caller is
            // added first and has no switch entries behind it.
            int32_t len = (int32_t)g.ir.b.size();
            body(len);  // the callee follows the caller in the IR
            caller = u.add(g);
            callee = u.add(twice_plus_one());
            ASSERT_EQ(callee, len);
        }
        u.generate();
        EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
        // A call back to a function already generated has a known target. A call forward does not,
        // and leaves one label fixup to be resolved later in the unit.
        EXPECT_EQ(u.ctx.codegen->label_fixup_count, callee_first ? 0 : 1);
        Int2 fn = (Int2)u.entry(caller);
        // f(20) = 41 and b = 5, so 46 in both orders.
        EXPECT_EQ(fn(20, 5), 46) << "callee first: " << callee_first;
    }
}

TEST(GeneratedCalls, CalleeNamedByADefinitionRecord)
{
    Unit u;
    int32_t callee = u.add(twice_plus_one());
    // The record names the callee's symbol, whose address is its IR start.
    int name = ZK_hashAddA(&u.ctx.name_hash, "twice_plus_one", 14);
    // Only the symbol created here ties the record to the function: its address field is set to
    // the callee's IR start, the same number a direct call would carry.
    int32_t sym = ZK_compile_create_variable(&u.ctx, name, 1, 0, 0);
    ASSERT_GT(sym, 0);
    zk_sym(&u.ctx, sym)->address = callee;
    // A nonzero offset inside the 64 zeroed bytes, so that the offset has to be taken from the
    // call's field. The symbol number is written at this offset plus the position of the symbol
    // field.
    int32_t at = 24;
    u.ctx.def_refs.data = (char*)calloc(1, 64);
    u.ctx.def_refs.length = u.ctx.def_refs.capacity = 64;
    memcpy(u.ctx.def_refs.data + at + ZK_DEFREF_SYMBOL, &sym, 4);
    Fn g;
    g.kinds = {ZK_TC_INT, ZK_TC_INT};
    g.ir.op(CG_I_BARRIER), g.ir.load_param(1), g.ir.arg(ZK_TC_INT);
    // The callee field holds the record's offset combined with a marker bit pattern instead of an
    // IR start. The cast goes through uint32_t so that the pattern is built in unsigned
    // arithmetic.
    g.ir.call((int32_t)(ZK_DEFPOS_REFERENCE | (uint32_t)at), 32, 4), g.ir.op(CG_I_RES32), g.ir.op(CG_I_RETV32);
    int32_t id = u.add(g);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    // The body passes its second parameter on, so 20 gives 41 and the 0 in front is ignored.
    EXPECT_EQ(((Int2)u.entry(id))(0, 20), 41);
}

TEST(GeneratedCalls, CallThroughAFunctionAddress)
{
    for (int callee_first = 0; callee_first < 2; callee_first++) {
        Unit u;
        Fn g;  // g(a, b) = (&f)(a) + b
        g.kinds = {ZK_TC_INT, ZK_TC_INT};
        auto body = [&](int32_t f) {
            g.ir = Ir();
            // The function's address is pushed after the argument was handed over, so it is the
            // top of the stack when the indirect call takes it.
            g.ir.op(CG_I_BARRIER), g.ir.load_param(0), g.ir.arg(ZK_TC_INT), g.ir.i32(CG_I_SYMBOL, f);
            g.ir.op(CG_I_CALL_PTR), g.ir.op(0xFF), g.ir.op(0xFF);
            // Writes the argument area of 32 as four bytes, low byte first, the layout Ir::call
            // uses for the same field.
            for (int i = 0; i < 4; i++)
                g.ir.op(i == 0 ? 32 : 0);
            g.ir.op(4);
            for (int i = 0; i < 4; i++)
                g.ir.op(0);
            g.ir.op(CG_I_CALL_PTR);
            g.ir.op(CG_I_RES32), g.ir.load_param(1), g.ir.op(48), g.ir.op(CG_I_RETV32);
        };
        int32_t f = 0, id;
        if (callee_first) {
            f = u.add(twice_plus_one());
            body(f);
            id = u.add(g);
        } else {
            body(0);
            // The second pass uses the length of the first as the id of f, which is added right
            // behind g.
            body((int32_t)g.ir.b.size());
            id = u.add(g);
            f = u.add(twice_plus_one());
        }
        u.generate();
        EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
        // The address of f is an absolute 64-bit value in the code. It is stored relative to the
        // unit's start, and generate() adds the placed address to the one slot recorded here.
        EXPECT_EQ(u.ctx.codegen->relocs.count, 1);
        // f(7) = 15, plus 100.
        EXPECT_EQ(((Int2)u.entry(id))(7, 100), 115) << "callee first: " << callee_first;
    }
}

TEST(GeneratedFunction, SixtyFourBitOperations)
{
    // (a * b + (a >> 3)) / 10 - (a ^ 0x100000000) % b + (a << 40) / (1 << 40)
    Unit u;
    Fn f;
    f.kinds = {ZK_TC_INT64, ZK_TC_INT64};
    Ir& ir = f.ir;
    auto p = [&](int i) { ir.param(i), ir.op(CG_I_LD64); };
    // Shift counts and the other constants are pushed as 64-bit items, matching the 64-bit
    // operations. With a = 3000000007 the product with 77 needs more than 32 bits, so a multiply
    // cut to 32 bits would show.
    p(0), p(1), ir.op(65), p(0), ir.i64(CG_I_CONST64, 3), ir.op(71), ir.op(63), ir.i64(CG_I_CONST64, 10), ir.op(66);
    p(0), ir.i64(CG_I_CONST64, 0x100000000ll), ir.op(74), p(1), ir.op(68), ir.op(64);
    // Shifting left by 40 and dividing by 1 << 40 sign-extends the low 24 bits of a. For
    // 3000000007 those bits are 13655559, which has bit 23 set, so the term is 13655559 - 16777216
    // = -3121657.
    p(0), ir.i64(CG_I_CONST64, 40), ir.op(70), ir.i64(CG_I_CONST64, 1ll << 40), ir.op(66), ir.op(63);
    ir.op(CG_I_RETV64);
    int32_t id = u.add(f);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    Int64Fn2 fn = (Int64Fn2)u.entry(id);
    for (int64_t a : {5ll, -123457ll, 3000000007ll}) {
        int64_t b = 77;
        // The left shift is done unsigned and cast back, because shifting a negative signed value
        // left is undefined in C++ before C++20.
        int64_t expected = (a * b + (a >> 3)) / 10 - (a ^ 0x100000000ll) % b + (int64_t)((uint64_t)a << 40) / (1ll << 40);
        EXPECT_EQ(fn(a, b), expected) << a;
    }
}

TEST(GeneratedCalls, ValuesHeldAcrossACallMoveToPreservedRegisters)
{
    // h(a, b) = (a * 3 + b) * 7 - f(b) * ((a - b) << 1): three values live across the call
    Unit u;
    int32_t f = u.add(twice_plus_one());
    Fn h;
    h.kinds = {ZK_TC_INT, ZK_TC_INT};
    h.memory_variables = true;  // a and b in memory: only the live values take preserved registers
    Ir& ir = h.ir;
    // This product stays on the stack while the call below runs. Registers such as rax, rcx and
    // rdx may be changed by a callee, so the value has to be kept elsewhere.
    ir.load_param(0), ir.konst(3), ir.op(50), ir.load_param(1), ir.op(48), ir.konst(7), ir.op(50);
    ir.load_param(0), ir.load_param(1), ir.op(49), ir.konst(1), ir.op(55);
    ir.op(CG_I_BARRIER), ir.load_param(1), ir.arg(ZK_TC_INT), ir.call(f, 32, 4), ir.op(CG_I_RES32);
    // The stack now holds the product, the shifted difference and the call's result. For 5 and -2
    // these are 91, 14 and -3: the multiply gives -42 and the subtract 91 + 42 = 133.
    ir.op(50), ir.op(49), ir.op(CG_I_RETV32);
    int32_t id = u.add(h);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    int a = 5, b = -2;
    EXPECT_EQ(((Int2)u.entry(id))(a, b), (a * 3 + b) * 7 - (2 * b + 1) * ((a - b) << 1));
    // Either rbx or rsi satisfies the check; which one is taken first is left open here.
    EXPECT_NE(u.ctx.codegen->used_regs_mask & ((1ull << R_BX) | (1ull << R_SI)), 0u);
    // At entry rsp is 8 off a multiple of 16, since the call that led here pushed an 8-byte return
    // address. A frame of 8 modulo 16 makes up for it.
    EXPECT_EQ(u.ctx.codegen->frame_total % 16, 8);  // rsp 16-aligned at the call
}

TEST(GeneratedCalls, DoubleArgumentAndResultOfAnInnerFunction)
{
    // r(p) = sqrt(p[1]), stored in a local and returned
    Unit u;
    Fn f;
    f.kinds = {ZK_TC_POINTER};
    f.frame = 16;
    Ir& ir = f.ir;
    // The index constant is a 32-bit int and is widened from 4 to 6 before the 64-bit add to the
    // pointer. Offset 8 is the second double, 6.25.
    ir.op(CG_I_BARRIER), ir.param(0), ir.op(CG_I_LD64), ir.konst(8), conv(ir, 4, 6), ir.op(63), ir.op(CG_I_LDD);
    ir.arg(ZK_TC_DOUBLE), ir.call(CG_INNER_ID + 488, 32, 8), ir.op(CG_I_RESD);
    // The result passes through memory, so the double store and load are covered as well as the
    // call.
    ir.local(0), ir.op(CG_I_STD), ir.op(CG_I_POP);
    ir.local(0), ir.op(CG_I_LDD), ir.op(CG_I_RETVD);
    int32_t id = u.add(f);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    typedef double (*DFn)(const double*);
    const double v[2] = {3.0, 6.25};
    // The square root of 6.25 is exactly 2.5 in binary, so an exact compare is right here.
    EXPECT_EQ(((DFn)u.entry(id))(v), 2.5);
}

TEST(GeneratedFunction, DoubleConstantReturnedInXmm0)
{
    Unit u;
    Fn f;
    double d = -0.75;
    int64_t bits;
    // Copies the bit pattern. A conversion to an integer would turn -0.75 into 0 and lose the
    // value.
    memcpy(&bits, &d, 8);
    // The constant item carries plain 64 bits; the return item is what makes them a double, which
    // Windows x64 callers expect in xmm0.
    f.ir.i64(CG_I_CONST64, bits), f.ir.op(CG_I_RETVD);
    int32_t id = u.add(f);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    typedef double (*D0)(void);
    EXPECT_EQ(((D0)u.entry(id))(), -0.75);
}

TEST(GeneratedCalls, AllocaChainFreedOnReturn)
{
    // q = ZK_alloca(&head, 100); *q = a; return *q + b;  the epilogue frees the chain
    Unit u;
    Fn f;
    f.kinds = {ZK_TC_INT, ZK_TC_INT};
    f.frame = 32;
    Ir& ir = f.ir;
    // Local 16 holds the head of the chain and local 8 the pointer q, hence the 32-byte frame.
    // Arguments are written last first: the size 100, then the address of the head.
    ir.op(CG_I_BARRIER), ir.i64(CG_I_CONST64, 100), ir.arg(ZK_TC_INT64), ir.local(16), ir.arg(ZK_TC_POINTER);
    ir.call(CG_INNER_ID + 5, 32, 10), ir.op(CG_I_RES64), ir.local(8), ir.op(CG_I_ST64), ir.op(CG_I_POP);
    // A store takes the value first and the address second, so a is loaded before q.
    ir.load_param(0), ir.local(8), ir.op(CG_I_LD64), ir.op(CG_I_ST32), ir.op(CG_I_POP);
    ir.local(8), ir.op(CG_I_LD64), ir.op(CG_I_LD32), ir.load_param(1), ir.op(48), ir.op(CG_I_RETV32);
    int32_t id = u.add(f);
    // Set after add(), which clears the record, and before generate(), which reads it. It names
    // the local holding the chain's head, so that the epilogue knows what to free.
    u.ctx.function_records[0].alloca_slot = 16;
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    // One fixup comes from the call in the body, the other from the epilogue, which has no item of
    // its own in the IR.
    EXPECT_EQ(u.ctx.codegen->fixups.count, 2);  // ZK_alloca and ZK_free_alloca
    Int2 fn = (Int2)u.entry(id);
    // Calls run one after another over the same stack area, so damage left by freeing one chain
    // has a chance to show in the next call.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(fn(40 + i, 2), 42 + i);
}

TEST(GeneratedCalls, ArgumentsLoadedThroughAPointerRegister)
{
    // g(p) = five(p[0], p[1], (unsigned char)p[2] as a byte, p[3], p[4]) with p in a register
    Unit u;
    Fn five;  // a - 2b + 3c - 4d + 5e
    five.kinds = {ZK_TC_INT, ZK_TC_INT, ZK_TC_INT, ZK_TC_INT, ZK_TC_INT};
    Ir& fi = five.ir;
    fi.load_param(0);
    // Parameter i is multiplied by i + 1, then subtracted for odd i and added for even i. Distinct
    // weights and alternating signs make swapped arguments change the result.
    for (int i = 1; i < 5; i++)
        fi.load_param(i), fi.konst(i + 1), fi.op(50), fi.op(i % 2 ? 49 : 48);
    fi.op(CG_I_RETV32);
    int32_t callee = u.add(five);
    Fn g;
    g.kinds = {ZK_TC_POINTER};
    Ir& ir = g.ir;
    auto elem = [&](int i, int load) {  // p + 4 * i through the register that holds p
        // The element offset is in bytes and is added as a 64-bit value to the pointer.
        ir.param(0), ir.op(CG_I_LD64), ir.i64(CG_I_CONST64, 4 * i), ir.op(63), ir.op(load);
    };
    ir.op(CG_I_BARRIER);
    elem(4, CG_I_LD32), ir.arg(5);
    elem(3, CG_I_LD32), ir.arg(5);
    // Reads one byte of the int 0x1FF. On this little-endian machine that is 0xFF, and as an
    // unsigned byte it must arrive as 255, neither -1 nor 511.
    elem(2, CG_I_LD8), ir.arg(1);
    elem(1, CG_I_LD32), ir.arg(5);
    elem(0, CG_I_LD32), ir.arg(5);
    // Five arguments of 8 bytes each need an area of 40. The int result is widened because the
    // function returns 64 bits.
    ir.call(callee, 40, 4), ir.op(CG_I_RES32), conv(ir, 4, 6), ir.op(CG_I_RETV64);
    int32_t id = u.add(g);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    const int32_t v[5] = {11, -2, 0x1FF, 9, 4};
    typedef int64_t (*G)(const int32_t*);
    // 11 + 4 + 765 - 36 + 20 = 764.
    EXPECT_EQ(((G)u.entry(id))(v), 11 - 2 * -2 + 3 * 0xFF - 4 * 9 + 5 * 4);
}

TEST(GeneratedCalls, CallOfAnUnknownFunctionIsReported)
{
    Unit u;
    Fn g;
    // The unit's one function starts at 0, so 12345 is not the IR start of a function in it.
    g.ir.op(CG_I_BARRIER), g.ir.call(12345, 32, 4), g.ir.op(CG_I_RES32), g.ir.op(CG_I_RETV32);
    u.add(g);
    // The code is neither placed nor run, because the call has no target; the test looks for the
    // message alone.
    gen_unit(&u.ctx, NULL, &u.code, NULL);
    EXPECT_NE(u.messages().find("call target ERROR."), std::string::npos) << u.messages();
}

TEST(GeneratedCalls, NestedCallInAnArgumentKeepsThePlacedArguments)
{
    // h(a, b) = add(f(a), b + 1) and h2(a, b) = add(b + 1, f(a)): the inner
    // call comes after and before the other argument was placed.
    for (int order = 0; order < 2; order++) {
        Unit u;
        int32_t f = u.add(twice_plus_one());
        int32_t add = u.add(minus_ten_times());
        Fn h;
        h.kinds = {ZK_TC_INT, ZK_TC_INT};
        Ir& ir = h.ir;
        ir.op(CG_I_BARRIER);
        // A complete call with its own barrier, argument and result item. Its result becomes an
        // operand of the outer call, whose barrier is already open.
        auto inner = [&]() {
            ir.op(CG_I_BARRIER), ir.load_param(0), ir.arg(ZK_TC_INT), ir.call(f, 32, 4), ir.op(CG_I_RES32);
        };
        auto other = [&]() { ir.load_param(1), ir.konst(1), ir.op(48); };
        // Arguments are written last first.
        if (order == 0)
            other(), ir.arg(ZK_TC_INT), inner(), ir.arg(ZK_TC_INT);
        else
            inner(), ir.arg(ZK_TC_INT), other(), ir.arg(ZK_TC_INT);
        // In order 0 the value b + 1 is already set aside as second argument when the inner call
        // runs, and that call needs argument registers itself. The value has to survive it.
        ir.call(add, 32, 4), ir.op(CG_I_RES32), ir.op(CG_I_RETV32);
        int32_t id = u.add(h);
        u.generate();
        EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
        Int2 fn = (Int2)u.entry(id);
        int a = 4, b = 6;
        int fa = 2 * a + 1;
        // With a = 4 and b = 6, f(a) is 9 and b + 1 is 7: order 0 gives 9 - 70 = -61 and order 1
        // gives 7 - 90 = -83.
        EXPECT_EQ(fn(a, b), order == 0 ? fa - (b + 1) * 10 : (b + 1) - fa * 10) << "order " << order;
    }
}

TEST(GeneratedCalls, FiveArgumentsUseTheStackSlot)
{
    Unit u;
    Fn five;  // a - 2b + 3c - 4d + 5e
    five.kinds = {ZK_TC_INT, ZK_TC_INT, ZK_TC_INT, ZK_TC_INT, ZK_TC_INT};
    Ir& fi = five.ir;
    fi.load_param(0);
    for (int i = 1; i < 5; i++)
        fi.load_param(i), fi.konst(i + 1), fi.op(50), fi.op(i % 2 ? 49 : 48);
    fi.op(CG_I_RETV32);
    int32_t callee = u.add(five);
    Fn caller;  // five(a, b, a + b, 7, b)
    caller.kinds = {ZK_TC_INT, ZK_TC_INT};
    Ir& c = caller.ir;
    c.op(CG_I_BARRIER);
    // Arguments are written last first, so this is the fifth. Windows x64 passes four in registers
    // and the fifth on the stack above the 32-byte home space.
    c.load_param(1), c.arg(ZK_TC_INT);
    c.konst(7), c.arg(ZK_TC_INT);
    c.load_param(0), c.load_param(1), c.op(48), c.arg(ZK_TC_INT);
    c.load_param(1), c.arg(ZK_TC_INT);
    c.load_param(0), c.arg(ZK_TC_INT);
    // 40 is the home space of 32 bytes plus one 8-byte slot for the fifth argument.
    c.call(callee, 40, 4), c.op(CG_I_RES32), c.op(CG_I_RETV32);
    int32_t id = u.add(caller);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    Int2 fn = (Int2)u.entry(id);
    int a = 3, b = 11;
    // For 3 and 11: 3 - 22 + 42 - 28 + 55 = 50.
    EXPECT_EQ(fn(a, b), a - 2 * b + 3 * (a + b) - 4 * 7 + 5 * b);
}

TEST(GeneratedCalls, InnerFunctionThroughTheFixupList)
{
    Unit u;
    Fn f;  // strlen(p) + n
    f.kinds = {ZK_TC_POINTER, ZK_TC_INT};
    Ir& ir = f.ir;
    ir.op(CG_I_BARRIER), ir.param(0), ir.op(CG_I_LD64), ir.arg(ZK_TC_POINTER);
    ir.call(CG_INNER_ID + 226, 32, 6), ir.op(CG_I_RES64);
    // n is a 32-bit int and is widened from 4 to 6 before the 64-bit add, so that -3 keeps its
    // sign.
    ir.load_param(1), ir.op(17), ir.op(4), ir.op(6), ir.op(17), ir.op(63), ir.op(CG_I_RETV64);
    int32_t id = u.add(f);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    ASSERT_EQ(u.ctx.codegen->fixups.count, 1);
    int32_t field = u.ctx.codegen->fixups.data[0];
    int32_t stored;
    // Reads the generator's own buffer. generate() writes real addresses into the placed copy
    // alone, so the function's id is still to be seen here.
    memcpy(&stored, u.code.data + field, 4);
    EXPECT_EQ(stored, CG_INNER_ID + 226);
    // The opcode of this mov carries the register in its low three bits, so they are masked off
    // and any register passes.
    EXPECT_EQ((uint8_t)u.code.data[field - 1] & 0xF8, 0xB8);  // the low half of mov r, imm64
    typedef int64_t (*StrFn)(const char*, int);
    StrFn fn = (StrFn)u.entry(id);
    // The text has 11 characters, and 11 - 3 = 8.
    EXPECT_EQ(fn("first light", -3), 8);
}

typedef int64_t (*PtrFn)(const char*, int64_t);

// Functions of a char pointer p and a 64-bit n.
struct PtrCase {
    const char* name;
    void (*build)(Ir& ir);
    int32_t frame;
    // Passed as p. A body may read only as far as this text goes: body_index takes the bytes n to
    // n + 2, and body_blocks copies 56 bytes.
    const char* text;
    int64_t n;
    int64_t expected;
};

void load_p(Ir& ir) { ir.param(0), ir.op(CG_I_LD64); }
void step_p(Ir& ir, int32_t by)  // p += by (in place)
{
    // The amount comes before the address, and the address is the parameter's own slot, so later
    // loads of p see the new value. The pop drops the entry the update leaves.
    ir.konst(by), ir.param(0), ir.op(CG_I_UPDATE), ir.op(ZK_TC_INT64), ir.op(0), ir.op(CG_I_UPDATE), ir.op(CG_I_POP);
}

void body_count(Ir& ir)  // k = 0; while (*p) { k++; p++; } return k + n;
{
    // k is a 4-byte local at offset 0. The loop below carries no loop marks, unlike body_loop, so
    // a plain backward jump has to work by itself.
    ir.konst(0), ir.store_local(0);
    int32_t top = ir.here();
    // The byte is widened from char to int before it is compared with 0, because the compare takes
    // 32-bit operands. An empty text leaves at the first test with k = 0.
    load_p(ir), ir.op(CG_I_LD8), conv(ir, 0, 4), ir.konst(0), ir.op(92);
    int32_t out = ir.jump(CG_I_BRANCH);
    ir.konst(1), ir.local(0), ir.op(CG_I_UPDATE), ir.op(ZK_TC_INT), ir.op(0), ir.op(CG_I_UPDATE), ir.op(CG_I_POP);
    step_p(ir, 1);
    // jump() runs first and returns its field, which is then pointed back at the test.
    ir.land(ir.jump(CG_I_JUMP), top);
    ir.land(out, ir.here());
    ir.load_local(0), conv(ir, 4, 6), ir.param(1), ir.op(CG_I_LD64), ir.op(63), ir.op(CG_I_RETV64);
}
void body_index(Ir& ir)  // return p[n] * 1000 + (unsigned char)p[n + 1] + p[n + 2] (signed)
{
    // The same byte value is read both ways: type 0 widens with the sign, type 1 without. For the
    // bytes 0x41, 0xF0, 0xF0 the result is 65000 + 240 - 16 = 65224.
    load_p(ir), ir.param(1), ir.op(CG_I_LD64), ir.op(63), ir.op(CG_I_LD8), conv(ir, 0, 4), ir.konst(1000), ir.op(50);
    load_p(ir), ir.param(1), ir.op(CG_I_LD64), ir.op(63), ir.konst(1), conv(ir, 4, 6), ir.op(63), ir.op(CG_I_LD8);
    conv(ir, 1, 4), ir.op(48);
    load_p(ir), ir.param(1), ir.op(CG_I_LD64), ir.op(63), ir.konst(2), conv(ir, 4, 6), ir.op(63), ir.op(CG_I_LD8);
    conv(ir, 0, 4), ir.op(48), conv(ir, 4, 6), ir.op(CG_I_RETV64);
}
void body_chain(Ir& ir)  // x = y = (int)n * 3; return x + y + buffer-copies
{
    ir.param(1), ir.op(CG_I_LD64), conv(ir, 6, 4), ir.konst(3), ir.op(50);
    // A store leaves an entry on the stack, and the load turns it into the value stored. That
    // value is what the next store writes to x, so 7 * 3 = 21 reaches both locals and the sum is
    // 42.
    ir.local(4), ir.op(CG_I_ST32), ir.op(CG_I_LD32);  // y = ..., its value
    ir.local(0), ir.op(CG_I_ST32), ir.op(CG_I_POP);    // x = that
    ir.load_local(0), ir.load_local(4), ir.op(48), conv(ir, 4, 6), ir.op(CG_I_RETV64);
}
void body_blocks(Ir& ir)  // copy 24 and 56 bytes of p into locals, zero 13 of them, sum a few bytes
{
    // The first block fills locals 0 to 23, the second 32 to 87, inside the 96-byte frame. Source
    // address, size, destination and store follow in that order, and the pop drops what the store
    // leaves.
    load_p(ir), ir.i32(CG_I_STRUCT, 24), ir.local(0), ir.i32(CG_I_BSTORE, 24), ir.op(CG_I_POP);
    load_p(ir), ir.i32(CG_I_STRUCT, 56), ir.local(32), ir.i32(CG_I_BSTORE, 56), ir.op(CG_I_POP);
    // Clears 40 to 52, which is bytes 8 to 20 of the second block. The reads below check both ends
    // of that range and byte 21, the first one that must keep its copied value.
    ir.local(40), ir.i32(CG_I_ZERO, 13);
    ir.local(23), ir.op(CG_I_LD8), conv(ir, 0, 4);    // p[23]
    ir.local(32 + 55), ir.op(CG_I_LD8), conv(ir, 0, 4), ir.op(48);  // p[55]
    ir.local(32 + 8), ir.op(CG_I_LD8), conv(ir, 0, 4), ir.op(48);   // zeroed
    ir.local(32 + 20), ir.op(CG_I_LD8), conv(ir, 0, 4), ir.op(48);  // zeroed
    ir.local(32 + 21), ir.op(CG_I_LD8), conv(ir, 0, 4), ir.op(48);  // p[21]
    conv(ir, 4, 6), ir.op(CG_I_RETV64);
}

// 62 characters, more than the 56 copied. The index gives the character: 21 is 'l', 23 is 'n' and
// 55 is 'T', the three that remain in the sum of body_blocks.
const char kSixty[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

const PtrCase kPtrRuns[] = {
    {"count chars", body_count, 16, "first light", 100, 111},
    {"count empty", body_count, 16, "", -1, -1},
    {"index signed and unsigned", body_index, 0, "A\xF0\xF0", 0, 65 * 1000 + 0xF0 - 16},
    {"chained assignment", body_chain, 16, "", 7, 42},
    {"block copies and zero fill", body_blocks, 96, kSixty, 0, 'n' + 'T' + 0 + 0 + 'l'},
};

class GeneratedPointerFunction : public ::testing::TestWithParam<PtrCase> {};

TEST_P(GeneratedPointerFunction, ComputesItsResult)
{
    const PtrCase& c = GetParam();
    Unit u;
    Fn f;
    c.build(f.ir);
    f.frame = c.frame;
    f.kinds = {ZK_TC_POINTER, ZK_TC_INT64};
    int32_t id = u.add(f);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    PtrFn fn = (PtrFn)u.entry(id);
    // The pointer and the 64-bit n take the first two integer argument registers; n is unused in
    // the block case.
    EXPECT_EQ(fn(c.text, c.n), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Bodies, GeneratedPointerFunction, ::testing::ValuesIn(kPtrRuns),
                         case_name<PtrCase>);

TEST(GeneratedFunction, SixtyFourBitCompares)
{
    // (a < 0x100000000) * 1000 + (a <u b) * 100 + (b >=u a) * 10 + (a == b); then + 5 when a > -1
    Unit u;
    Fn f;
    f.kinds = {ZK_TC_INT64, ZK_TC_INT64};
    f.frame = 16;
    Ir& ir = f.ir;
    auto p = [&](int i) { ir.param(i), ir.op(CG_I_LD64); };
    // A compare gives a 32-bit 0 or 1, which is widened before the 64-bit multiply.
    auto times = [&](int k) { conv(ir, 4, 6), ir.i64(CG_I_CONST64, k), ir.op(65); };
    // The constant does not fit in the signed 32-bit immediate of an x86 compare, so it has to
    // reach the compare in another way.
    p(0), ir.i64(CG_I_CONST64, 0x100000000ll), ir.op(100), times(1000);
    p(0), p(1), ir.op(106), times(100), ir.op(63);
    p(1), p(0), ir.op(105), times(10), ir.op(63);
    p(0), p(1), ir.op(102), conv(ir, 4, 6), ir.op(63);
    // The sum is parked in a local, because the branch below must start and land with nothing left
    // on the stack.
    ir.local(0), ir.op(CG_I_ST64), ir.op(CG_I_POP);
    p(0), ir.i64(CG_I_CONST64, -1), ir.op(98);  // a <= -1: skip the 5
    int32_t skip = ir.jump(CG_I_BRANCH);
    ir.local(0), ir.op(CG_I_LD64), ir.i64(CG_I_CONST64, 5), ir.op(63), ir.local(0), ir.op(CG_I_ST64), ir.op(CG_I_POP);
    ir.land(skip, ir.here());
    ir.local(0), ir.op(CG_I_LD64), ir.op(CG_I_RETV64);
    int32_t id = u.add(f);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    Int64Fn2 fn = (Int64Fn2)u.entry(id);
    // The pairs separate signed from unsigned order: {1, 2} gives 1000 + 100 + 10 + 5 = 1115,
    // while {-1, 2} gives 1000, as -1 is the largest unsigned value and is not above -1. The pair
    // of equal values gives 10 + 1 + 5 = 16.
    struct { int64_t a, b; } cases[] = {{1, 2}, {-1, 2}, {0x100000000ll, 0x100000000ll}, {7, -8}};
    for (auto& c : cases) {
        int64_t e = (c.a < 0x100000000ll) * 1000 + ((uint64_t)c.a < (uint64_t)c.b) * 100 +
                    ((uint64_t)c.b >= (uint64_t)c.a) * 10 + (c.a == c.b) + (c.a > -1 ? 5 : 0);
        EXPECT_EQ(fn(c.a, c.b), e) << c.a << " " << c.b;
    }
}

TEST(GeneratedFunction, SwitchThroughATableBehindTheCode)
{
    // switch (a) { case 0: return 10; case 1: goto two (through a jump); case 2: two: return 30;
    // case 3: return b; } return -1;   (the range check is the front end's)
    Unit u;
    Fn f;
    f.kinds = {ZK_TC_INT, ZK_TC_INT};
    Ir& ir = f.ir;
    // One unsigned compare covers both ends: -3 becomes a huge unsigned value and leaves for the
    // default just as 4 does.
    ir.load_param(0), ir.konst(3), ir.op(97);
    int32_t out = ir.jump(CG_I_BRANCH);
    ir.load_param(0), conv(ir, 4, 6);
    int32_t sw = ir.here();
    ir.op(CG_I_SWITCH);
    int32_t first_field = ir.here();
    // Room for two 32-bit fields, filled in once the length of the text is known: the distance to
    // the table and the number of its entries.
    for (int i = 0; i < 8; i++)
        ir.op(0);
    ir.op(CG_I_SWITCH);
    int32_t c0 = ir.here();
    ir.konst(10), ir.op(CG_I_RETV32);
    int32_t c1 = ir.here();
    // Case 1 consists of a jump alone, so its table entry leads to case 2 through a jump.
    int32_t to_two = ir.jump(CG_I_JUMP);
    int32_t c2 = ir.here();
    ir.konst(30), ir.op(CG_I_RETV32);
    int32_t c3 = ir.here();
    ir.load_param(1), ir.op(CG_I_RETV32);
    ir.land(to_two, c2);
    ir.land(out, ir.here());
    ir.konst(-1), ir.op(CG_I_RETV32);
    int32_t len = ir.here();
    // The distance runs from this field to the end of the text. add() puts the entries directly
    // behind the function's IR, so the table begins exactly there; text added after len was taken
    // would break this.
    int32_t a = len - first_field, n = 4;
    memcpy(&ir.b[(size_t)first_field], &a, 4);
    memcpy(&ir.b[(size_t)first_field + 4], &n, 4);
    // An entry is the distance from sw + 5 to its case: one byte for the tag and four for the
    // first field, so the base is the count field.
    for (int32_t t : {c0, c1, c2, c3})
        f.switch_entries.push_back(t - (sw + 5));
    int32_t id = u.add(f);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    const CodeSummary& cr = u.ctx.codegen->code_records[0];
    EXPECT_EQ(cr.table_word_count, 4);
    // The table holds four 8-byte entries, hence 32 bytes beyond the code.
    EXPECT_EQ(u.code.length, cr.code_position + cr.code_length + 8 * 4);  // the table right behind the code
    Int2 fn = (Int2)u.entry(id);
    // The last two values are the default, reached with 4 and, through the index 5, with -3.
    const int expected[] = {10, 30, 30, 77, -1, -1};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(fn(i == 5 ? -3 : i, 77), expected[i]) << i;
}

TEST(GeneratedFunction, PrePassNegatesBranchesOverAReturnOrAJump)
{
    // Branches taken when the relation holds: if (a < b) goto l; return; l: *out = 7;
    // and if (a == b) goto l; goto skip; l: *out = 9; skip:
    for (int over_jump = 0; over_jump < 2; over_jump++) {
        Unit u;
        Fn f;
        f.kinds = {ZK_TC_INT, ZK_TC_INT, ZK_TC_POINTER};
        Ir& ir = f.ir;
        ir.load_param(0), ir.load_param(1);
        int32_t cmp = ir.here();
        // Tags 92 and 90 are == and <. The pre-pass is expected to swap them for their opposites
        // 93 and 89, so that the branch can take over the work of the item it skipped.
        ir.op(over_jump ? 92 : 90);
        int32_t br = ir.jump(CG_I_BRANCH);
        // Start of the item that the branch jumps over; later the same offset is used to look into
        // the rewritten IR.
        int32_t skipped = ir.here();
        int32_t jmp = -1;
        if (over_jump)
            jmp = ir.jump(CG_I_JUMP);
        else
            ir.op(CG_I_RET);
        ir.land(br, ir.here());
        ir.konst(over_jump ? 9 : 7), ir.param(2), ir.op(CG_I_LD64), ir.op(CG_I_ST32), ir.op(CG_I_POP);
        if (over_jump)
            ir.land(jmp, ir.here());
        ir.op(CG_I_RET);
        int32_t id = u.add(f);
        u.generate();
        EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
        // The pre-pass changes the unit's IR in place. The function is the only one and starts at
        // 0, so offsets in its own text serve here too.
        const uint8_t* done = (const uint8_t*)u.ctx.main_ir.data;
        EXPECT_EQ(done[cmp], over_jump ? 93 : 89);
        EXPECT_EQ(done[skipped], CG_I_FILLER);
        typedef void (*VFn)(int, int, int*);
        VFn fn = (VFn)u.entry(id);
        int out = 0;
        // Three pairs cover less, equal and greater, so a negation that treats equality wrongly
        // shows up: (2, 2) must write 9 in the == form and nothing in the < form.
        fn(1, 2, &out);
        EXPECT_EQ(out, over_jump ? 0 : 7);
        out = 0;
        fn(2, 2, &out);
        EXPECT_EQ(out, over_jump ? 9 : 0);
        out = 0;
        fn(3, 2, &out);
        EXPECT_EQ(out, 0);
    }
}

TEST(GeneratedFunction, MoreLiveValuesThanRegistersSpillAndReload)
{
    // a*3 - b*5, a*4 - b*6, ... twenty values held at once, then summed with alternating signs
    Unit u;
    Fn f;
    f.kinds = {ZK_TC_INT, ZK_TC_INT};
    Ir& ir = f.ir;
    const int n = 20;
    // Each round leaves one value on the stack and none is consumed before the next loop, so
    // twenty are live at once, more than the 16 general registers of x86-64.
    for (int i = 0; i < n; i++)
        ir.load_param(0), ir.konst(3 + i), ir.op(50), ir.load_param(1), ir.konst(5 + i), ir.op(50), ir.op(49);
    // The first operation joins the two topmost values, so values come back in the reverse of the
    // order they were made.
    for (int i = 1; i < n; i++)
        ir.op(i % 2 ? 48 : 49);
    ir.op(CG_I_RETV32);
    int32_t id = u.add(f);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    EXPECT_GT(u.ctx.codegen->temp_size, 0);  // some values went to temporary slots
    int a = 7, b = -3;
    // The stack folds from the top: v0 op1 (v1 op2 (v2 ... ))
    int acc = a * (3 + n - 1) - b * (5 + n - 1);
    for (int i = n - 2; i >= 0; i--) {
        int v = a * (3 + i) - b * (5 + i);
        acc = (n - 1 - i) % 2 ? v + acc : v - acc;
    }
    EXPECT_EQ(((Int2)u.entry(id))(a, b), acc);
}

TEST(GeneratedFunctionFaults, AValueLeftOnTheStackIsReported)
{
    Unit u;
    Fn f;
    // The return takes the 2 and the 1 stays behind, so the stack is not empty at the end of the
    // function.
    f.ir.konst(1), f.ir.konst(2), f.ir.op(CG_I_RETV32);
    u.add(f);
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 1u);
    std::string m = u.messages();
    EXPECT_NE(m.find("1112"), std::string::npos) << m;
    EXPECT_NE(m.find("regCnt ERROR."), std::string::npos) << m;
    EXPECT_NE(m.find("zkcodex86"), std::string::npos) << m;
}

TEST(GeneratedFunctionFaults, AnUnbalancedLoopIsReported)
{
    Unit u;
    Fn f;
    // The loop opened here has no matching end item, so the nesting depth is not back at zero when
    // the function ends.
    f.ir.op(CG_I_LOOP_BEGIN), f.ir.konst(1), f.ir.op(CG_I_RETV32);
    u.add(f);
    u.generate();
    EXPECT_NE(u.messages().find("forNest ERROR."), std::string::npos) << u.messages();
}

TEST(GeneratedFunctionFaults, MissingOperandsAndStrayJumpsAreReported)
{
    struct Case {
        const char* name;
        void (*build)(Ir& ir);
        const char* text;
    };
    // Each row pairs a malformed text with the message it must raise. The jump row aims at offset
    // 8: the jump item takes bytes 0 to 5 and the constant 6 to 11, so the target is in the middle
    // of an item. In the last row a constant's tag is followed by one byte where a full item has
    // four and a closing tag.
    const Case cases[] = {
        {"store without a value", [](Ir& ir) { ir.local(0), ir.op(CG_I_ST32), ir.konst(0), ir.op(CG_I_RETV32); },
         "regCnt ERROR."},
        {"add of one operand", [](Ir& ir) { ir.konst(1), ir.op(48), ir.op(48), ir.op(CG_I_RETV32); },
         "regCnt ERROR."},
        {"return of nothing", [](Ir& ir) { ir.op(CG_I_RETV32); }, "regCnt ERROR."},
        {"jump into an item", [](Ir& ir) { ir.land(ir.jump(CG_I_JUMP), 8), ir.konst(5), ir.op(CG_I_RETV32); },
         "jump target ERROR."},
        {"cut item", [](Ir& ir) { ir.konst(5), ir.op(CG_I_RETV32), ir.op(CG_I_CONST), ir.op(1); }, "item ERROR."},
    };
    for (const Case& c : cases) {
        Unit u;
        Fn f;
        f.frame = 16;
        c.build(f.ir);
        u.add(f);
        // Called directly, because generate() insists on code to place, and none of these
        // functions is meant to run.
        gen_unit(&u.ctx, NULL, &u.code, NULL);
        EXPECT_GE(u.ctx.error_count, 1u) << c.name;
        EXPECT_NE(u.messages().find(c.text), std::string::npos) << c.name << ": " << u.messages();
    }
}

TEST(GeneratedUnit, PlacementByAlignmentAndFixedPosition)
{
    Unit u;
    Fn a = twice_plus_one();
    int32_t first = u.add(a);
    int32_t second = u.add(a);
    int32_t third = u.add(a);
    // The records are changed after add(), which clears them, and before generation reads them.
    // Index 1 is the second function, 2 the third.
    u.ctx.function_records[1].code_alignment = 64;
    u.ctx.function_records[2].position_mark = 4;  // below the code already there
    u.ctx.function_records[2].position_mark_line = 12;
    gen_unit(&u.ctx, NULL, &u.code, NULL);
    EXPECT_EQ(cg_function_code_position(&u.ctx, first), 0);
    int32_t at = cg_function_code_position(&u.ctx, second);
    EXPECT_EQ(at % 64, 0);
    EXPECT_GT(at, 0);
    // The gap between the end of the first function and the aligned start of the second must be
    // filled with zeros.
    for (int32_t i = u.ctx.codegen->code_records[0].code_length; i < at; i++)
        EXPECT_EQ(u.code.data[i], 0) << i;
    EXPECT_NE(u.messages().find("4617"), std::string::npos) << u.messages();
    // The position that cannot be met is reported, and the function then follows directly behind
    // the second one.
    EXPECT_EQ(cg_function_code_position(&u.ctx, third), at + u.ctx.codegen->code_records[1].code_length);
}

// sum(a, b) = a + 1 + 2 + ... + terms + b, a long function: its room grows the code buffer
// past the size at which a move copies the code written so far.
Fn long_sum(int terms)
{
    Fn f;
    f.ir.load_param(0);
    // Adds the terms one by one, which makes the code length grow with the count. The sum is terms
    // * (terms + 1) / 2, so 1000 gives 500500.
    for (int k = 1; k <= terms; k++)
        f.ir.konst(k), f.ir.op(48);
    f.ir.load_param(1), f.ir.op(48), f.ir.op(CG_I_RETV32);
    f.kinds = {ZK_TC_INT, ZK_TC_INT};
    return f;
}

TEST(GeneratedUnit, CodeOfEarlierFunctionsSurvivesTheBufferGrowingForLongOnes)
{
    Unit u;
    // Short functions stand before, between and behind the long ones, so a move of the buffer that
    // loses or shifts earlier code breaks at least one of the calls below.
    int32_t a = u.add(twice_plus_one());
    int32_t b = u.add(long_sum(1000));
    int32_t c = u.add(minus_ten_times());
    int32_t d = u.add(long_sum(3000));
    int32_t e = u.add(twice_plus_one());
    u.generate();
    EXPECT_EQ(u.ctx.error_count, 0u) << u.messages();
    // Makes sure that the buffer did grow to 64 KiB or more; without that the calls would prove
    // nothing about a move.
    EXPECT_GE(u.code.capacity, 0x10000);
    typedef int (*Int1)(int);
    EXPECT_EQ(((Int1)u.entry(a))(20), 41);
    EXPECT_EQ(((Int2)u.entry(b))(3, 4), 3 + 500500 + 4);
    EXPECT_EQ(((Int2)u.entry(c))(100, 3), 70);
    EXPECT_EQ(((Int2)u.entry(d))(-5, 6), -5 + 4501500 + 6);
    EXPECT_EQ(((Int1)u.entry(e))(-4), -7);
}

TEST(GeneratedUnit, LabelFixupWithTwoFunctionsStoresTheirDistance)
{
    Unit u;
    int32_t first = u.add(twice_plus_one());
    int32_t second = u.add(minus_ten_times());
    // The generator's state must exist before a fixup can be added by hand, ahead of the
    // generation that resolves it.
    ASSERT_TRUE(cg_state(&u.ctx));
    label_fixup_add(&u.ctx, 0, 5, second, 4, 1, 2, first);  // (second + 5) - (first + 2)
    // The distance is written over the first four bytes of the unit's code, so the unit is
    // inspected and not run.
    gen_unit(&u.ctx, NULL, &u.code, NULL);
    int32_t v;
    memcpy(&v, u.code.data, 4);
    EXPECT_EQ(v, cg_function_code_position(&u.ctx, second) + 5 - (cg_function_code_position(&u.ctx, first) + 2));
}

TEST(GeneratedUnit, NothingToGenerateLeavesTheBufferEmpty)
{
    Unit u;
    gen_unit(&u.ctx, NULL, &u.code, NULL);
    EXPECT_EQ(u.code.length, 0);
    EXPECT_EQ(u.ctx.error_count, 0u);
}

// Encoders, run on a context with the generator state and no function.
class Encoder : public ::testing::Test {
protected:
    Unit u;
    uint8_t buf[64];
    // The next byte to write. Emitters move it forward, while buf keeps marking the start; it is
    // declared after buf because its initial value comes from it.
    uint8_t* cur = buf;
    void SetUp() override { ASSERT_TRUE(cg_state(&u.ctx)); }
    // The bytes written so far, as a vector that compares directly with an expected list.
    Bytes out() const { return Bytes((const uint8_t*)buf, (const uint8_t*)cur); }
};

struct ModrmCase {
    const char* name;
    // Without an index the table gives R_NONE and a scale of 0.
    int reg, base, index, scale;
    int32_t disp;
    // Operand size in bits; 64 adds the REX.W bit to the encoding.
    int width;
    Bytes expected;  // mov reg, [mem] (8B /r)
};

// The rows are the irregular forms of x86 addressing. With rbp or r13 as base the form without
// displacement means something else, so a zero byte is written. With rsp or r12 an SIB byte is
// required. -128 still fits one byte, 0x200 needs four, and an index without a base takes a 4-byte
// displacement even for 16.
const ModrmCase kModrm[] = {
    {"rbp zero disp8", R_AX, R_BP, R_NONE, 0, 0, 32, {0x8B, 0x45, 0x00}},
    {"r13 zero disp8", R_AX, R_13, R_NONE, 0, 0, 32, {0x41, 0x8B, 0x45, 0x00}},
    {"rsp sib", R_AX, R_SP, R_NONE, 0, 0, 32, {0x8B, 0x04, 0x24}},
    {"r12 sib", R_CX, R_12, R_NONE, 0, 0, 64, {0x49, 0x8B, 0x0C, 0x24}},
    {"rsp disp8", R_DX, R_SP, R_NONE, 0, 8, 64, {0x48, 0x8B, 0x54, 0x24, 0x08}},
    {"rbx no disp", R_9, R_BX, R_NONE, 0, 0, 32, {0x44, 0x8B, 0x0B}},
    {"disp32", R_AX, R_SI, R_NONE, 0, 0x200, 32, {0x8B, 0x86, 0x00, 0x02, 0x00, 0x00}},
    {"negative disp8", R_AX, R_DI, R_NONE, 0, -128, 32, {0x8B, 0x47, 0x80}},
    {"index scaled", R_AX, R_AX, R_CX, 4, 8, 32, {0x8B, 0x44, 0x88, 0x08}},
    {"index r8 base rbp", R_AX, R_BP, R_8, 8, 0, 64, {0x4A, 0x8B, 0x44, 0xC5, 0x00}},
    {"index only", R_AX, R_NONE, R_DX, 2, 16, 32, {0x8B, 0x04, 0x55, 0x10, 0x00, 0x00, 0x00}},
};

// Encoder already derives from Test, so the parameter comes in through the interface class;
// TestWithParam would bring in a second Test base.
class ModrmEncoding : public Encoder, public ::testing::WithParamInterface<ModrmCase> {};

TEST_P(ModrmEncoding, Bytes)
{
    const ModrmCase& c = GetParam();
    CodegenOperand m = op_reg(c.base);
    m.index = (uint8_t)c.index;
    m.scale = (uint64_t)c.scale;
    m.disp = c.disp;
    // 0x00, 0x40 and 0x80 are the mod bits of ModRM for no, one-byte and four-byte displacement,
    // and 0x8B is the load opcode.
    emit_modrm_insn(&u.ctx, buf, &cur, c.reg, &m, 0x00, 0x40, 0x80, 0, 0x8B, 0, c.width);
    EXPECT_EQ(out(), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Forms, ModrmEncoding, ::testing::ValuesIn(kModrm));

TEST_F(Encoder, StaticDataIsReachedThroughATemporaryRegister)
{
    CodegenOperand m = op_reg(R_NONE);
    m.kind = OPK_DATA;
    m.disp = 0x40;
    emit_modrm_insn(&u.ctx, buf, &cur, R_DX, &m, 0x00, 0x40, 0x80, 0, 0x8B, 0, 32);
    // First the 64-bit data offset is moved into rax, then edx is loaded through it. The long form
    // leaves room for a full address to be put in later.
    Bytes expected = {0x48, 0xB8, 0x40, 0, 0, 0, 0, 0, 0, 0, 0x8B, 0x10};
    EXPECT_EQ(out(), expected);
    ASSERT_EQ(u.ctx.codegen->data_refs.count, 1);
    // The recorded reference is the offset of the 8-byte field, behind the two bytes 48 B8.
    EXPECT_EQ(u.ctx.codegen->data_refs.data[0], 2);
    // The temporary register must be given back once the load is written, or it would stay lost to
    // later allocations.
    EXPECT_EQ(u.ctx.codegen->reg_in_use[R_AX], 0);
}

struct ImmCase {
    int64_t value;
    int width, reg;
    Bytes expected;
};

// Writing a 32-bit register clears the upper half, so 0xFFFFFFFF and 0x80000000 need the 5-byte
// form, but -1 in 64 bits takes the full 10 bytes. Zero becomes an xor of the register with
// itself. The byte load into rsi needs the bare prefix 0x40, since without it the same opcode
// means dh.
const ImmCase kImm[] = {
    {-1, 64, R_AX, {0x48, 0xB8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {0xFFFFFFFFll, 64, R_AX, {0xB8, 0xFF, 0xFF, 0xFF, 0xFF}},
    {0x80000000ll, 64, R_CX, {0xB9, 0x00, 0x00, 0x00, 0x80}},
    {0, 64, R_AX, {0x48, 0x33, 0xC0}},
    {0, 32, R_9, {0x45, 0x33, 0xC9}},
    {0x123456789ll, 64, R_10, {0x49, 0xBA, 0x89, 0x67, 0x45, 0x23, 0x01, 0, 0, 0}},
    {5, 8, R_SI, {0x40, 0xB6, 0x05}},
    {0x1234, 16, R_8, {0x66, 0x41, 0xB8, 0x34, 0x12}},
};

class ImmediateLoad : public Encoder, public ::testing::WithParamInterface<ImmCase> {};

TEST_P(ImmediateLoad, ShortestForm)
{
    const ImmCase& c = GetParam();
    // The return value is the register that holds the constant, here the one asked for.
    EXPECT_EQ(emit_load_imm(&u.ctx, buf, &cur, c.value, c.width, R_NONE, c.reg), c.reg);
    EXPECT_EQ(out(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, ImmediateLoad, ::testing::ValuesIn(kImm));

struct FillCase {
    // 1 selects the fill instructions (stos), 0 the copy instructions (movs).
    int fill;
    int n;
    Bytes expected;
};

// One 8-byte unit is written without a count, while more are repeated with the count in ecx: 48 /
// 8 = 6. The rest goes in falling sizes: 13 is 8 + 4 + 1, and 7 is 4 + 2 + 1.
const FillCase kFill[] = {
    {1, 8, {0x48, 0xAB}},
    {1, 16, {0xB9, 0x02, 0, 0, 0, 0xF3, 0x48, 0xAB}},
    {1, 13, {0x48, 0xAB, 0xAB, 0xAA}},
    {0, 7, {0xA5, 0x66, 0xA5, 0xA4}},
    {0, 48, {0xB9, 0x06, 0, 0, 0, 0xF3, 0x48, 0xA5}},
};

class FillCopy : public Encoder, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillCopy, Sequence)
{
    const FillCase& c = GetParam();
    emit_rep_fill_copy(&u.ctx, &cur, c.fill, c.n);
    EXPECT_EQ(out(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FillCopy, ::testing::ValuesIn(kFill));

TEST_F(Encoder, WantedRegisterMovesItsHolder)
{
    CodegenState* g = u.ctx.codegen;
    CodegenOperand o = op_reg(R_CX);
    for (int r : {R_AX, R_CX, R_DX})
        g->reg_in_use[r] = 1;
    // Puts a value living in rcx on the operand stack, so that the register has a holder that can
    // be moved.
    operand_push(&u.ctx, &o);
    EXPECT_EQ(reg_want(&u.ctx, buf, &cur, R_CX, 0), R_CX);
    // rax, rcx and rdx are taken, so the value goes to r8, and its stack entry must name r8 or
    // later uses would read the wrong register. The bytes are mov r8, rcx.
    EXPECT_EQ(operand_top(&u.ctx, 0)->base, R_8);
    EXPECT_EQ(out(), (Bytes{0x49, 0x89, 0xC8}));
}

TEST_F(Encoder, AllocationFallsBackToPreservedRegisters)
{
    CodegenState* g = u.ctx.codegen;
    // Marks the whole scratch list as busy, so that allocation has to look beyond it.
    for (int i = 0; i < CG_SCRATCH_COUNT; i++)
        g->reg_in_use[scratch_regs[i]] = 1;
    EXPECT_EQ(reg_alloc(&u.ctx, buf, &cur), R_BX);
    // rbx belongs to the caller under the Windows x64 convention; the mask records its use so that
    // it can be saved.
    EXPECT_TRUE(g->used_regs_mask & (1ull << R_BX));
    EXPECT_EQ(reg_alloc(&u.ctx, buf, &cur), R_SI);
}

TEST_F(Encoder, FreeingTwiceIsReported)
{
    u.ctx.codegen->reg_in_use[R_BX] = 1;
    reg_free(&u.ctx, R_BX);
    EXPECT_EQ(u.ctx.error_count, 0u);
    // The register is already free after the first call, so the second one counts as an error and
    // names it in the message.
    reg_free(&u.ctx, R_BX);
    EXPECT_EQ(u.ctx.error_count, 1u);
    EXPECT_NE(u.messages().find("rbx:    free a no alloc register!"), std::string::npos) << u.messages();
    // rsp and "no register" are accepted silently: the error count stays at 1.
    reg_free(&u.ctx, R_SP);
    reg_free(&u.ctx, R_NONE);
    EXPECT_EQ(u.ctx.error_count, 1u);
}

TEST_F(Encoder, ConstantPoolsKeyedByBitsAndAlignment)
{
    CodegenState* g = u.ctx.codegen;
    // +0.0 and -0.0 compare equal as doubles but differ in the sign bit. A pool searched by value
    // would merge them; the bits keep them apart.
    double one_half = 1.5, zero = 0.0, minus_zero = -0.0;
    uint64_t b15, b0, bm0;
    memcpy(&b15, &one_half, 8);
    memcpy(&b0, &zero, 8);
    memcpy(&bm0, &minus_zero, 8);
    double_pool_get(&u.ctx, b15, 0);
    double_pool_get(&u.ctx, b15, 0);
    EXPECT_EQ(g->double_pool_count, 1);  // one item for both uses
    float_pool_get(&u.ctx, 0x3FC00000u, 0);
    EXPECT_EQ(g->float_pool_count, 1);  // 1.5 as a float is an item of its own pool
    double_pool_get(&u.ctx, b0, 0);
    double_pool_get(&u.ctx, bm0, 0);
    EXPECT_EQ(g->double_pool_count, 3);  // +0.0 and -0.0 differ
    // The same bits are already in the pool without an alignment, and that item must not be handed
    // out for a 16-byte request.
    double_pool_get(&u.ctx, bm0, 16);
    EXPECT_EQ(g->double_pool_count, 4);  // an aligned request gets an aligned item
    EXPECT_EQ(g->double_pool[3].alignment, 16);
}

// A compare of an and, xor or or result with 0: the operation's own flags
// decide the branch (no test of its register), for every relation, in 32 and
// 64 bits; the 0/1 value of the same compare, and a compare at a jump
// target, still test the register.
struct FlagsCase {
    const char* name;
    int width;  // 32 or 64
    int op;     // 0 and, 1 xor, 2 or
};

const FlagsCase kFlags[] = {
    {"and32", 32, 0}, {"xor32", 32, 1}, {"or32", 32, 2}, {"and64", 64, 0}, {"xor64", 64, 1}, {"or64", 64, 2},
};

// A test r, r with a register ModRM (not the second byte of a near jcc).
bool has_register_test(const uint8_t* p, int32_t n)
{
    for (int32_t i = 0; i + 1 < n; i++)
        if (p[i] == 0x85 && p[i + 1] >= 0xC0 && ((p[i + 1] >> 3) & 7) == (p[i + 1] & 7) && (i == 0 || p[i - 1] != 0x0F))
            return true;
    return false;
}

int64_t logic(int op, int64_t a, int64_t b) { return op == 0 ? (a & b) : op == 1 ? (a ^ b) : (a | b); }

bool relation_holds(int rel, int64_t v, int width)
{
    // In 32 bits just the low half counts: 0x80000000 is negative there and positive in 64 bits.
    int64_t s = width == 32 ? (int64_t)(int32_t)v : v;
    uint64_t u = width == 32 ? (uint64_t)(uint32_t)v : (uint64_t)v;
    // The numbers follow the order of the compare tags, whose base is added in flags_function.
    // Against 0 some unsigned relations are fixed: >= holds for each value, < for none, and <= is
    // the same as equality.
    switch (rel) {
    case 0: return s <= 0;
    case 1: return s >= 0;
    case 2: return s < 0;
    case 3: return s > 0;
    case 4: return s == 0;
    case 5: return s != 0;
    case 6: return u <= 0;
    case 7: return true;
    case 8: return false;
    default: return u > 0;
    }
}

// f(a, b) = (a op b) rel 0 as a branch (form 0), as a value (form 1), or as a
// branch whose compare is a jump target (form 2).
Fn flags_function(const FlagsCase& c, int rel, int form)
{
    Fn f;
    f.kinds = {ZK_TC_INT64, ZK_TC_INT64};
    Ir& ir = f.ir;
    int load = c.width == 64 ? CG_I_LD64 : CG_I_LD32;
    int first = c.width == 64 ? CG_I_ADD64 : CG_I_ADD32;
    int cmp = (c.width == 64 ? CG_I_CMP64 : CG_I_CMP32) + rel;
    // The logic operations stand 10 to 12 tags behind the add of the same width: for 32 bits 48 +
    // 10 = 58 is the and, 59 the xor and 60 the or.
    ir.param(0), ir.op(load), ir.param(1), ir.op(load), ir.op(first + 10 + c.op);
    if (form == 2)
        ir.i32(CG_I_JUMP, CG_JUMP_NEXT);  // lands on the next item, which becomes a jump target
    if (c.width == 64)
        ir.i64(CG_I_CONST64, 0);
    else
        ir.konst(0);
    ir.op(cmp);
    if (form == 1) {
        ir.op(CG_I_RETV32);
        return f;
    }
    // Taken when the relation holds and lands on the return of 1; falling through returns 0. The
    // result thus equals the 0/1 value that form 1 returns directly.
    int32_t holds = ir.jump(CG_I_BRANCH);
    ir.konst(0), ir.op(CG_I_RETV32);
    ir.land(holds, ir.here());
    ir.konst(1), ir.op(CG_I_RETV32);
    return f;
}

class CompareAfterLogic : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(CompareAfterLogic, BranchesOnTheOperationsFlags)
{
    const FlagsCase& c = GetParam();
    // The pairs yield zero, positive and negative results, and some whose sign depends on the
    // width: -1 and 0x80000000 give 0x80000000, negative in 32 bits and positive in 64.
    const int64_t values[][2] = {{5, 3},   {-1, 0x80000000ll}, {0, 7},  {-8, -8},
                                 {6, 6},   {0x100000000ll, 1}, {-1, 1}, {0x7FFFFFFFll, -0x80000000ll},
                                 {INT64_MIN, -1}};
    for (int rel = 0; rel < 10; rel++) {
        for (int form = 0; form < 3; form++) {
            // A fresh unit per combination, since a unit keeps a single placed copy and its code
            // is searched as a whole below.
            Unit u;
            int32_t id = u.add(flags_function(c, rel, form));
            u.generate();
            ASSERT_EQ(u.ctx.error_count, 0u) << u.messages();
            Int64Fn2 fn = (Int64Fn2)u.entry(id);
            for (auto& v : values) {
                int64_t r = logic(c.op, v[0], v[1]);
                // Cut to int, because the function returns a 32-bit value and the upper half of
                // the register is not part of it.
                int got = (int)fn(v[0], v[1]);
                EXPECT_EQ(got, relation_holds(rel, r, c.width) ? 1 : 0)
                    << "relation " << rel << " form " << form << " " << v[0] << ", " << v[1];
            }
            if (form == 0)
                EXPECT_FALSE(has_register_test(u.placed, u.code.length)) << "relation " << rel;
            // At a jump target the flags may come from another path, so the register has to be
            // tested again.
            if (form == 2)
                EXPECT_TRUE(has_register_test(u.placed, u.code.length)) << "relation " << rel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, CompareAfterLogic, ::testing::ValuesIn(kFlags), case_name<FlagsCase>);

TEST(Pow2Exponent, Values)
{
    const int64_t in[] = {0, 1, 2, 3, 8, 256, -4, INT64_MIN, 1ll << 62, (1ll << 62) + 2};
    // 0 is the answer for 2^0 = 1 and also for values that are not positive powers of two, such as
    // 0, 3 and -4. INT64_MIN has a single bit set but is negative, so it gives 0 as well.
    const int out[] = {0, 0, 1, 0, 3, 8, 0, 0, 62, 0};
    for (size_t i = 0; i < sizeof in / sizeof in[0]; i++)
        EXPECT_EQ(pow2_exponent(in[i]), out[i]) << in[i];
}

}  // namespace

#else

TEST(Codegen, SixtyFourBitOnly)
{
    // Reports a skipped test instead of an empty program where the generator tests are not
    // compiled in.
    GTEST_SKIP() << "the x86-64 generator is built in the 64-bit library only";
}

#endif

// The address writer of four AArch64 move-immediate words serves both builds.
TEST(AdjustAddress, ReplacesOrAddsTheImmediates)
{
    // One movz and three movk for register 7, with the four 16-bit parts of an address from lowest
    // to highest. The part sits in bits 5 to 20 of each word and is 0 at the start.
    const uint32_t movz_movk[4] = {0xD2800000u | 7, 0xF2A00000u | 7, 0xF2C00000u | 7, 0xF2E00000u | 7};
    uint32_t w[4];
    memcpy(w, movz_movk, sizeof w);
    ZK_adjust_address(w, 0x1122334455667788ull, 0);
    // The lowest 16 bits go to the first word and the highest to the last.
    EXPECT_EQ(w[0], movz_movk[0] | (0x7788u << 5));
    EXPECT_EQ(w[3], movz_movk[3] | (0x1122u << 5));
    // 0x7788 + 0x1000 = 0x8788 stays within the lowest part, so the other three parts keep their
    // values.
    ZK_adjust_address(w, 0x1000ull, 1);  // adds to the address written
    uint64_t back = 0;
    // Rebuilds the address by taking 16 bits from each word and shifting them to their place.
    for (int i = 0; i < 4; i++)
        back |= (uint64_t)((w[i] >> 5) & 0xFFFF) << (16 * i);
    EXPECT_EQ(back, 0x1122334455668788ull);
    EXPECT_EQ(w[1] & ~(0xFFFFu << 5), movz_movk[1]);  // register and opcode bits untouched
}
