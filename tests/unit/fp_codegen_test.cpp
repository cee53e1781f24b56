// The x86-64 generator's floating part driven from intermediate code written
// by hand: conversions of values held in registers, unsigned 64-bit values and
// doubles at the range edges, compares with NaN as branches and values, and
// the placement of the pooled constants.
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>

#include "core_support.h"
#include "zkfloat.h"

#if defined(_WIN64)

namespace {

// Small functions are written as intermediate code, generated as machine code, called, and
// compared with what the host computes. A test appends items to an Ir in stack order, operands
// before operators, and hands it to Generated, which runs gen_unit and then lays out and patches
// the result as a link step would. The test casts entry() to a function type matching the
// parameter kinds it declared. The pool test instead calls the constant pool directly and inspects
// offsets and bytes.
struct Ir {
    std::vector<uint8_t> b;
    void op(int tag) { b.push_back((uint8_t)tag); }
    // The tag stands on both sides of a little-endian value, six bytes in all: a constant 1 is the
    // tag, 01 00 00 00, and the tag again.
    void i32(int tag, int32_t v)
    {
        op(tag);
        for (int i = 0; i < 4; i++)
            b.push_back((uint8_t)(v >> (8 * i)));
        op(tag);
    }
    // Parameters sit 8 bytes apart whatever their type, so param(1) is offset 8 even for a float.
    // This pushes the address; a load item must follow to get the value.
    void param(int p) { i32(CG_I_PARAM, 8 * p); }
    void local(int l) { i32(CG_I_LOCAL, l); }
    void konst(int32_t v) { i32(CG_I_CONST, v); }
    void conv(int from, int to) { op(CG_I_CONV), op(from), op(to), op(CG_I_CONV); }
    // Emits a jump with an empty distance and returns the index of that field. The field starts
    // five bytes before the end: four of distance and the closing tag. Pass the index to land()
    // once the target is known.
    int32_t jump(int tag)
    {
        i32(tag, 0);
        return (int32_t)b.size() - 5;
    }
    int32_t here() const { return (int32_t)b.size(); }
    // The distance counts from the field itself, not from the end of the item: a field at 30 and a
    // target at 60 store 30.
    void land(int32_t field, int32_t target)
    {
        int32_t d = target - field;
        memcpy(&b[(size_t)field], &d, 4);
    }
};

// One function generated alone and placed in executable memory.
struct Generated {
    CompileContext ctx;
    ByteBuffer code = {0, 0, 0};
    // Stays null when generation gives no code, and entry() must not be called then.
    uint8_t* placed = nullptr;
    int32_t offset = 0;

    // Builds a context with a single function whose items are the whole of ir. The kinds describe
    // the parameters in order, and frame must cover the bytes of locals the items address.
    Generated(const Ir& ir, std::vector<uint8_t> kinds, int32_t frame = 0)
    {
        begin_own(&ctx, "fp.c", 0);
        int32_t n = (int32_t)ir.b.size();
        ctx.main_ir.data = (char*)malloc((size_t)n);
        memcpy(ctx.main_ir.data, ir.b.data(), (size_t)n);
        ctx.main_ir.length = ctx.main_ir.capacity = n;
        ctx.function_records = (FunctionRecord*)calloc(1, sizeof(FunctionRecord));
        FunctionRecord* r = &ctx.function_records[0];
        ctx.function_record_count = 1;
        r->ir_length = n;
        r->frame_size = frame;
        r->code_position = -1;
        for (size_t i = 0; i < kinds.size(); i++)
            r->param_kinds[i] = kinds[i];
        r->param_kind_count = (int32_t)kinds.size();
        gen_unit(&ctx, NULL, &code, NULL);
        if (code.length <= 0)
            return;
        // The static data follows the code at a 16-byte boundary, as the
        // link step lays it out (the constant area is empty here).
        int32_t data_at = (code.length + 15) & ~15;
        // The allocation below adds 16 bytes to this size, since rounding the start up to a
        // 16-byte boundary can skip as many as 15. The boundary matters because aligned constants
        // in the static data are placed relative to base.
        size_t size = (size_t)data_at + (size_t)ctx.static_data_size + 16;
        placed = (uint8_t*)ZK_execAlloc(size + 16);
        uint8_t* base = (uint8_t*)(((uintptr_t)placed + 15) & ~(uintptr_t)15);
        offset = (int32_t)(base - placed);
        // Static data outside the initialised ranges has to read as zero, and this is what makes
        // it so.
        memset(base, 0, size);
        memcpy(base, code.data, (size_t)code.length);
        // The initialised bytes are packed one range after another, while their targets are
        // scattered. Ranges of 8 bytes at offset 16 and 16 bytes at offset 32 are read from
        // positions 0 and 8.
        int64_t from = 0;
        for (int i = 0; i < ctx.init_range_count; i++) {
            memcpy(base + data_at + ctx.init_ranges[i].offset, ctx.init_data + from, (size_t)ctx.init_ranges[i].length);
            from += ctx.init_ranges[i].length;
        }
        CodegenState* g = ctx.codegen;
        // These eight-byte fields in the code hold offsets into the static data. The address is
        // added to what is there, so running this twice would spoil them; it must also follow the
        // copy of the code.
        for (int i = 0; i < g->data_refs.count; i++) {
            uint64_t v;
            memcpy(&v, base + g->data_refs.data[i], 8);
            v += (uint64_t)(uintptr_t)(base + data_at);
            memcpy(base + g->data_refs.data[i], &v, 8);
        }
        // Same patching for fields that hold offsets into the code, so the start of the code is
        // added here.
        for (int i = 0; i < g->relocs.count; i++) {
            uint64_t v;
            memcpy(&v, base + g->relocs.data[i], 8);
            v += (uint64_t)(uintptr_t)base;
            memcpy(base + g->relocs.data[i], &v, 8);
        }
    }
    ~Generated()
    {
        if (placed)
            ZK_execFree(placed);
        free(code.data);
        ZK_compile_end(&ctx, ZK_END_FREE);
    }
    // The position is looked up in the context, so the pointer is good while this object lives;
    // the destructor frees the memory it points into.
    void* entry() { return placed + offset + cg_function_code_position(&ctx, 0); }
    std::string messages() const
    {
        return ctx.message_text ? std::string(ctx.message_text, (size_t)ctx.message_length) : std::string();
    }
};

// Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself, which == on doubles does not.
uint64_t bits_of(double d)
{
    uint64_t b;
    memcpy(&b, &d, 8);
    return b;
}

// f(a, b) = the pairs applied to a + b (a 64-bit sum held in a register), as
// a 64-bit result.
uint64_t narrow_widen(int first_to, int second_to, uint64_t a, uint64_t b)
{
    Ir ir;
    ir.param(0), ir.op(CG_I_LD64), ir.param(1), ir.op(CG_I_LD64), ir.op(ZK_IR_ADD64);
    // Type codes pair up by width, 0-1 for 8 bits, 2-3 for 16, 4-5 for 32 and 6-7 for 64, with the
    // odd one unsigned. The source is taken as 7 for an unsigned target and as 6 for a signed one.
    ir.conv(first_to == 5 || first_to == 3 || first_to == 1 ? 7 : 6, first_to);
    ir.conv(first_to, second_to);
    ir.op(CG_I_RETV64);
    Generated g(ir, {ZK_TC_UINT64, ZK_TC_UINT64});
    // ASSERT macros need a void function, so the failure is recorded here and the missing code is
    // handled by returning 0.
    EXPECT_EQ(g.ctx.error_count, 0u) << g.messages();
    if (!g.placed)
        return 0;
    return ((uint64_t(*)(uint64_t, uint64_t))g.entry())(a, b);
}

TEST(FloatConvert, NarrowingThenWideningInARegisterClearsTheUpperBits)
{
    // The sum is 0x1234567900000005, so the upper half of the register holds bits that the
    // narrowing has to drop: as a 32-bit value it is 5.
    const uint64_t a = 0x1234567800000005ull, b = 0x0000000100000000ull;
    EXPECT_EQ(narrow_widen(5, 7, a, b), 5u);                      // (u64)(unsigned)v
    EXPECT_EQ(narrow_widen(5, 6, a, b + 0xFFFFFFF0ull), 0xFFFFFFF5ull);
    // Same low half as the line before, 0xFFFFFFF5, but narrowed to a signed type, so widening
    // must copy the sign into the upper half.
    EXPECT_EQ(narrow_widen(4, 6, a, b + 0xFFFFFFF0ull), 0xFFFFFFFFFFFFFFF5ull);
    EXPECT_EQ(narrow_widen(3, 7, a, b + 0xFFF0ull), 0xFFF5ull);
    EXPECT_EQ(narrow_widen(1, 7, a, b + 0xF0ull), 0xF5ull);
}

TEST(FloatConvert, UnsignedFromARegisterToDoubleIgnoresTheUpperBits)
{
    // (double)(unsigned)(a + b) with junk above bit 31
    Ir ir;
    ir.param(0), ir.op(CG_I_LD64), ir.param(1), ir.op(CG_I_LD64), ir.op(ZK_IR_ADD64);
    ir.conv(7, 5), ir.conv(5, 8), ir.op(CG_I_RETVD);
    Generated g(ir, {ZK_TC_UINT64, ZK_TC_UINT64});
    ASSERT_EQ(g.ctx.error_count, 0u) << g.messages();
    typedef double (*F)(uint64_t, uint64_t);
    // The sum keeps 0xABCD in its top bits and all ones in its low half. Converting the full
    // register would give a huge number, and reading the low half as signed would give -1.
    EXPECT_EQ(((F)g.entry())(0xABCD000000000000ull, 0xFFFFFFFFull), 4294967295.0);
}

typedef double (*U64ToDouble)(uint64_t);
typedef float (*U64ToFloat)(uint64_t);
typedef uint64_t (*DoubleToU64)(double);
typedef uint64_t (*FloatToU64)(float);

// From 2^63 up the value no longer fits a signed conversion. Halving it first must keep the lost
// low bit: 0x8000000000000401 is just above the midpoint between two doubles and rounds up, but
// without that bit it becomes a tie and rounds down. 0x8000008000000001 does the same for float if
// it passes through double on the way.
TEST(FloatConvert, UnsignedSixtyFourBitsToFloatingRoundOnce)
{
    Ir d, f;
    d.param(0), d.op(CG_I_LD64), d.conv(7, 8), d.op(CG_I_RETVD);
    f.param(0), f.op(CG_I_LD64), f.conv(7, 9), f.op(CG_I_RETVF);
    Generated gd(d, {ZK_TC_UINT64}), gf(f, {ZK_TC_UINT64});
    ASSERT_EQ(gd.ctx.error_count + gf.ctx.error_count, 0u) << gd.messages() << gf.messages();
    U64ToDouble to_d = (U64ToDouble)gd.entry();
    U64ToFloat to_f = (U64ToFloat)gf.entry();
    const uint64_t values[] = {0, 1, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0x8000000000000401ull,
                               0x8000000000000C01ull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFF7FFull,
                               0x8000008000000001ull, 12345678901234567ull};
    for (uint64_t v : values) {
        EXPECT_EQ(bits_of(to_d(v)), bits_of((double)v)) << std::hex << v;
        float want = (float)v, got = to_f(v);
        EXPECT_EQ(memcmp(&want, &got, 4), 0) << std::hex << v;
    }
}

TEST(FloatConvert, FloatingToUnsignedSixtyFourBitsFromTwoToTheSixtyThreeOn)
{
    Ir d, f;
    d.param(0), d.op(CG_I_LDD), d.conv(8, 7), d.op(CG_I_RETV64);
    f.param(0), f.op(CG_I_LDF), f.conv(9, 7), f.op(CG_I_RETV64);
    Generated gd(d, {ZK_TC_DOUBLE}), gf(f, {ZK_TC_FLOAT});
    ASSERT_EQ(gd.ctx.error_count + gf.ctx.error_count, 0u) << gd.messages() << gf.messages();
    DoubleToU64 from_d = (DoubleToU64)gd.entry();
    FloatToU64 from_f = (FloatToU64)gf.entry();
    // A signed conversion reaches up to just below 2^63, so the larger values need a different
    // path. The literal 9223372036854775807.0 is already 2^63 once stored as a double, and 0.75
    // checks that the fraction is cut off and not rounded.
    const double values[] = {0.0, 0.75, 4294967296.5, 9223372036854775807.0, 9223372036854775808.0,
                             13835058055282163712.0, 18446744073709549568.0};
    for (double v : values) {
        EXPECT_EQ(from_d(v), (uint64_t)v) << v;
        EXPECT_EQ(from_f((float)v), (uint64_t)(float)v) << v;
    }
}

// The compare item on two float or double parameters, as a value.
int compare_value(int item, bool dbl, double a, double b)
{
    // The relation's result is returned directly as a 32-bit 0 or 1, without a branch item.
    Ir ir;
    ir.param(0), ir.op(dbl ? CG_I_LDD : CG_I_LDF), ir.param(1), ir.op(dbl ? CG_I_LDD : CG_I_LDF);
    ir.op(item), ir.op(CG_I_RETV32);
    int k = dbl ? ZK_TC_DOUBLE : ZK_TC_FLOAT;
    Generated g(ir, {(uint8_t)k, (uint8_t)k});
    EXPECT_EQ(g.ctx.error_count, 0u) << g.messages();
    if (dbl)
        return ((int (*)(double, double))g.entry())(a, b);
    // The arguments are narrowed before the call because the generated code reads float bits; a
    // double in the same register would be misread.
    return ((int (*)(float, float))g.entry())((float)a, (float)b);
}

// The compare item as a branch over a body long enough for near jumps.
int compare_branch(int item, bool dbl, double a, double b, int stores)
{
    Ir ir;
    // Local 0 starts at 0 and becomes 1 if the stores are reached, so its final value tells
    // whether the branch skipped them. The store leaves its value on the stack, hence the pop.
    ir.konst(0), ir.local(0), ir.op(CG_I_ST32), ir.op(CG_I_POP);
    ir.param(0), ir.op(dbl ? CG_I_LDD : CG_I_LDF), ir.param(1), ir.op(dbl ? CG_I_LDD : CG_I_LDF), ir.op(item);
    int32_t over = ir.jump(CG_I_BRANCH);
    // The bound is inclusive: 1 gives two stores and 40 gives forty-one, which makes the distance
    // short in one case and long in the other.
    for (int i = 0; i <= stores; i++)
        ir.konst(1), ir.local(0), ir.op(CG_I_ST32), ir.op(CG_I_POP);
    ir.land(over, ir.here());
    ir.local(0), ir.op(CG_I_LD32), ir.op(CG_I_RETV32);
    int k = dbl ? ZK_TC_DOUBLE : ZK_TC_FLOAT;
    Generated g(ir, {(uint8_t)k, (uint8_t)k}, 16);
    EXPECT_EQ(g.ctx.error_count, 0u) << g.messages();
    int skipped;
    if (dbl)
        skipped = ((int (*)(double, double))g.entry())(a, b);
    else
        skipped = ((int (*)(float, float))g.entry())((float)a, (float)b);
    return !skipped;  // 1 when the branch was taken
}

// The case numbers follow the order of the compare items counted from the less-or-equal one, so
// callers add rel to that item. With a NaN operand the first five are false and the last is true.
bool relation(int rel, double a, double b)
{
    switch (rel) {
    case 0: return a <= b;
    case 1: return a >= b;
    case 2: return a < b;
    case 3: return a > b;
    case 4: return a == b;
    default: return a != b;
    }
}

TEST(FloatCompare, EveryRelationAsValueAndBranchWithNaNAndInfinities)
{
    const double nan = NAN, inf = INFINITY;
    const double pairs[][2] = {{1, 2}, {2, 1}, {3, 3}, {-0.0, 0.0}, {nan, 1}, {1, nan}, {nan, nan},
                               {inf, 1e300}, {-inf, inf}, {inf, inf}};
    for (int dbl = 0; dbl < 2; dbl++)
        for (int rel = 0; rel < 6; rel++)
            for (const auto& p : pairs) {
                int item = (dbl ? ZK_IR_LE_DOUBLE : ZK_IR_LE_FLOAT) + rel;
                // The float run narrows both sides before comparing, as the compare helpers do. It
                // matters for { inf, 1e300 }: 1e300 becomes infinity as a float, so that pair is
                // equal there and unequal as doubles.
                bool want = dbl ? relation(rel, p[0], p[1]) : relation(rel, (float)p[0], (float)p[1]);
                EXPECT_EQ(compare_value(item, dbl, p[0], p[1]), want) << item << " " << p[0] << " " << p[1];
                EXPECT_EQ(compare_branch(item, dbl, p[0], p[1], 1), want) << item << " " << p[0] << " " << p[1];
                EXPECT_EQ(compare_branch(item, dbl, p[0], p[1], 40), want) << item << " " << p[0] << " " << p[1];
            }
}

TEST(FloatCompare, NegatedRelationsHoldForUnorderedOperands)
{
    // The front end negates through cond_negate_table; the negated form of a
    // relation must be its exact complement, NaN included.
    const double nan = NAN;
    const double pairs[][2] = {{1, 2}, {2, 1}, {3, 3}, {nan, 1}, {1, nan}, {nan, nan}};
    for (int dbl = 0; dbl < 2; dbl++)
        for (int rel = 0; rel < 6; rel++)
            for (const auto& p : pairs) {
                int item = (dbl ? ZK_IR_LE_DOUBLE : ZK_IR_LE_FLOAT) + rel;
                // The table starts at ZK_IR_COMPARE_FIRST, not at item 0. With a NaN, the negation
                // of a < b is true although a >= b is false, so swapping in the opposite ordered
                // relation would not do.
                int negated = cond_negate_table[item - ZK_IR_COMPARE_FIRST];
                bool want = !relation(rel, p[0], p[1]);
                EXPECT_EQ(compare_value(negated, dbl, p[0], p[1]), want) << negated << " " << p[0] << " " << p[1];
                EXPECT_EQ(compare_branch(negated, dbl, p[0], p[1], 40), want)
                    << negated << " " << p[0] << " " << p[1];
            }
}

// A byte of the static data image: from its initialised ranges, else zero.
uint8_t static_byte(CompileContext* ctx, int32_t offset)
{
    // Walks the ranges in step with the packed bytes, as the Generated constructor does when it
    // copies them.
    int64_t from = 0;
    for (int i = 0; i < ctx->init_range_count; i++) {
        const InitRange& r = ctx->init_ranges[i];
        if (offset >= r.offset && offset < r.offset + r.length)
            return (uint8_t)ctx->init_data[from + offset - r.offset];
        from += r.length;
    }
    return 0;
}

TEST(FloatPool, AlignedItemsStartOnSixteenAndTakeSixteenBytes)
{
    CompileContext ctx;
    begin_own(&ctx, "fp.c", 0);
    ASSERT_TRUE(cg_state(&ctx));
    // Both sizes are deliberately off any boundary. Returned offsets include the 6 bytes of
    // constant area, but alignment counts from the start of the static data. The plain double sits
    // at 3, returned as 9, and ends at 11; the next boundary is 16, so the masks come back as 22
    // and 38.
    ctx.constant_area_used = 6;  // the static data follows the constant area
    ctx.static_data_size = 3;
    int32_t plain = double_pool_get(&ctx, bits_of(1.5), 0);
    int32_t mask = double_pool_get(&ctx, 0x8000000000000000ull, 16);
    int32_t fmask = float_pool_get(&ctx, 0x80000000u, 16);
    EXPECT_EQ(plain, 3 + 6);
    EXPECT_EQ((mask - 6) % 16, 0);
    EXPECT_EQ((fmask - 6) % 16, 0);
    EXPECT_EQ(fmask - mask, 16);  // the double mask keeps its whole 16 bytes
    EXPECT_EQ(ctx.static_data_size, fmask - 6 + 16);
    // The bits are in the initialised data: the float mask's upper lanes are zero.
    uint8_t lanes[16];
    for (int i = 0; i < 16; i++)
        lanes[i] = static_byte(&ctx, fmask - 6 + i);
    uint32_t first;
    memcpy(&first, lanes, 4);
    EXPECT_EQ(first, 0x80000000u);
    for (int i = 4; i < 16; i++)
        EXPECT_EQ(lanes[i], 0) << i;
    // The sign bit is in the highest byte, which is stored last in little-endian order.
    EXPECT_EQ(static_byte(&ctx, mask - 6 + 7), 0x80);
    EXPECT_EQ(double_pool_get(&ctx, 0x8000000000000000ull, 16), mask);  // placed once
    ZK_compile_end(&ctx, ZK_END_FREE);
}

TEST(FloatArith, ResultsOfEveryOperationWithRegisterMemoryAndConstantOperands)
{
    // ((a op b) op 2.5) op (c op a), for each of the four operations
    for (int k = 0; k < 4; k++) {
        for (int dbl = 0; dbl < 2; dbl++) {
            // The four arithmetic items are consecutive in the order add, subtract, multiply,
            // divide, so k selects one.
            int item = (dbl ? ZK_IR_ADD_DOUBLE : ZK_IR_ADD_FLOAT) + k;
            int load = dbl ? CG_I_LDD : CG_I_LDF;
            Ir ir;
            ir.param(0), ir.op(load), ir.param(1), ir.op(load), ir.op(item);
            if (dbl) {
                uint64_t c = bits_of(2.5);
                // A 64-bit constant has the same shape as the 32-bit one: tag, eight bytes from
                // the lowest up, tag.
                ir.op(CG_I_CONST64);
                for (int i = 0; i < 8; i++)
                    ir.b.push_back((uint8_t)(c >> (8 * i)));
                ir.op(CG_I_CONST64);
            } else {
                ir.konst(0x40200000);  // 2.5f
            }
            ir.op(item);
            // The right side is computed while the left one is still pending, so the generator
            // must keep both and apply them in the right order. For subtraction: (1.25 - -3.5) -
            // 2.5 is 2.25, 7 - 1.25 is 5.75, and the result is -3.5; swapped operands would give
            // 3.5.
            ir.param(2), ir.op(load), ir.param(0), ir.op(load), ir.op(item), ir.op(item);
            ir.op(dbl ? CG_I_RETVD : CG_I_RETVF);
            int t = dbl ? ZK_TC_DOUBLE : ZK_TC_FLOAT;
            Generated g(ir, {(uint8_t)t, (uint8_t)t, (uint8_t)t});
            ASSERT_EQ(g.ctx.error_count, 0u) << g.messages();
            auto op = [k](double x, double y) { return k == 0 ? x + y : k == 1 ? x - y : k == 2 ? x * y : x / y; };
            if (dbl) {
                double a = 1.25, b = -3.5, c = 7.0;
                double got = ((double (*)(double, double, double))g.entry())(a, b, c);
                EXPECT_EQ(got, op(op(op(a, b), 2.5), op(c, a))) << item;
            } else {
                float a = 1.25f, b = -3.5f, c = 7.0f;
                // Computed in float at every step, so the host rounds where the generated code
                // does and exact equality can be asked for.
                auto fop = [k](float x, float y) { return k == 0 ? x + y : k == 1 ? x - y : k == 2 ? x * y : x / y; };
                float got = ((float (*)(float, float, float))g.entry())(a, b, c);
                EXPECT_EQ(got, fop(fop(fop(a, b), 2.5f), fop(c, a))) << item;
            }
        }
    }
}


// *p op= v at a type's width, by item 16, with v a constant or a register.
uint64_t reference_update(int type, int op, uint64_t old, int64_t v)
{
    // The even code of each pair is signed. The 64-bit mask is a separate case because shifting a
    // 64-bit one by 64 is undefined.
    int width = type <= 1 ? 8 : type <= 3 ? 16 : type <= 5 ? 32 : 64;
    uint64_t mask = width == 64 ? ~0ull : (1ull << width) - 1;
    bool is_signed = !(type & 1);
    // Moving the value to the top and shifting it back spreads its sign: 0x80 at width 8 becomes
    // -128.
    int64_t sold = width == 64 ? (int64_t)old : (int64_t)(old << (64 - width)) >> (64 - width);
    uint64_t r;
    switch (op) {
    case 0: r = old + (uint64_t)v; break;
    case 1: r = old - (uint64_t)v; break;
    case 5: r = old & (uint64_t)v; break;
    case 6: r = old ^ (uint64_t)v; break;
    case 7: r = old | (uint64_t)v; break;
    case 8: r = old << (v & 63); break;
    // A right shift depends on the sign: 0x80 shifted by 3 is 0xF0 for the signed byte and 0x10
    // for the unsigned one. The final mask drops whatever lies above the width.
    default: r = is_signed ? (uint64_t)(sold >> (v & 63)) : (old & mask) >> (v & 63); break;
    }
    return r & mask;
}

uint64_t generated_update(int type, int op, uint64_t old, int64_t v, bool constant)
{
    Ir ir;
    // The 32-bit constant item cannot hold these values, so they take the 64-bit form.
    if (constant && (v < INT32_MIN || v > INT32_MAX)) {
        ir.op(CG_I_CONST64);
        for (int i = 0; i < 8; i++)
            ir.b.push_back((uint8_t)((uint64_t)v >> (8 * i)));
        ir.op(CG_I_CONST64);
    } else if (constant) {
        ir.konst((int32_t)v);
    } else {
        // The narrower types load only the low 32 bits of the argument, so the operand sits in a
        // register as an int would.
        ir.param(1), ir.op(type >= 6 ? CG_I_LD64 : CG_I_LD32);
    }
    ir.param(0), ir.op(CG_I_LD64);
    // The value goes on the stack first and the address last. The item carries the type and the
    // operation between its two tags and leaves a result, which is popped before the function
    // returns 0.
    ir.op(CG_I_UPDATE), ir.op(type), ir.op(op), ir.op(CG_I_UPDATE), ir.op(CG_I_POP);
    ir.konst(0), ir.op(CG_I_RETV32);
    Generated g(ir, {ZK_TC_POINTER, ZK_TC_INT64});
    EXPECT_EQ(g.ctx.error_count, 0u) << g.messages();
    // The second element guards against a write past the eight bytes of the first.
    uint64_t cell[2] = {old, 0x5A5A5A5A5A5A5A5Aull};
    int width = type <= 1 ? 8 : type <= 3 ? 16 : type <= 5 ? 32 : 64;
    // Fills the rest of the cell with a pattern, so a write wider than the type shows up: 0x80 at
    // width 8 becomes 0xA5A5A5A5A5A5A580. The caller must pass old already cut to the width, or it
    // would mix with the pattern.
    if (width < 64)
        cell[0] = old | (0xA5A5A5A5A5A5A5A5ull << width);  // bytes past the target stay
    if (g.placed)
        ((int (*)(uint64_t*, int64_t))g.entry())(cell, v);
    if (width < 64) {
        EXPECT_EQ(cell[0] >> width, 0xA5A5A5A5A5A5A5A5ull & (~0ull >> width)) << type << " " << op;
    }
    EXPECT_EQ(cell[1], 0x5A5A5A5A5A5A5A5Aull);
    return width == 64 ? cell[0] : cell[0] & ((1ull << width) - 1);
}

TEST(InPlaceUpdate, EveryOperationAtEveryWidthWithConstantsAndRegisters)
{
    const int ops[] = {0, 1, 5, 6, 7, 8, 9};
    const int64_t values[] = {1, -1, 3, 100, -128, 1000, 0x12345, 0x7FFFFFFF, 0x100000000ll, 0xFFFFFFFFll,
                              -0x123456789ll};
    const uint64_t olds[] = {0x80u, 0x7FFFu, 0x89ABCDEFu, 0xFEDCBA9876543210ull};
    for (int type = 0; type <= 7; type++)
        for (int op : ops)
            for (int64_t v : values)
                for (uint64_t old : olds) {
                    int width = type <= 1 ? 8 : type <= 3 ? 16 : type <= 5 ? 32 : 64;
                    // The reference masks a count with 63 at any width, so only counts inside the
                    // type are compared. Of the values listed, that leaves 1 and 3 for the shifts.
                    if (op >= 8 && (v < 0 || v >= width))
                        continue;
                    uint64_t o = width == 64 ? old : old & ((1ull << width) - 1);
                    // Below 64 bits the operand is an int: 0x100000000 becomes 0 and 0xFFFFFFFF
                    // becomes -1. Both sides must get the cut value, since the constant form would
                    // otherwise see a wider one.
                    int64_t vv = width == 64 ? v : (int64_t)(int32_t)v;
                    uint64_t want = reference_update(type, op, o, vv);
                    for (int constant = 0; constant < 2; constant++)
                        EXPECT_EQ(generated_update(type, op, o, vv, constant), want)
                            << "type " << type << " op " << op << " v " << v << " old " << o << " const " << constant;
                }
}

TEST(InPlaceUpdate, FloatingOperationsWithConstantsRegistersAndMemory)
{
    for (int dbl = 0; dbl < 2; dbl++)
        for (int op = 0; op < 4; op++) {
            // *p op= 2.5 (constant), then *p op= q[0] (memory), then *p op= (q[0] + q[0]) (register)
            Ir ir;
            int type = dbl ? ZK_TC_DOUBLE : ZK_TC_FLOAT;
            int load = dbl ? CG_I_LDD : CG_I_LDF;
            if (dbl) {
                uint64_t c = bits_of(2.5);
                ir.op(CG_I_CONST64);
                for (int i = 0; i < 8; i++)
                    ir.b.push_back((uint8_t)(c >> (8 * i)));
                ir.op(CG_I_CONST64);
            } else {
                ir.konst(0x40200000);
            }
            // The same update item as for integers, with a floating type code and operations 0 to
            // 3 for add, subtract, multiply and divide.
            ir.param(0), ir.op(CG_I_LD64), ir.op(CG_I_UPDATE), ir.op(type), ir.op(op), ir.op(CG_I_UPDATE);
            ir.op(CG_I_POP);
            ir.param(1), ir.op(CG_I_LD64), ir.op(load);
            ir.param(0), ir.op(CG_I_LD64), ir.op(CG_I_UPDATE), ir.op(type), ir.op(op), ir.op(CG_I_UPDATE);
            ir.op(CG_I_POP);
            // Adding q[0] to itself puts 1.5 in a register, so the third update has no memory
            // operand or constant to use directly.
            ir.param(1), ir.op(CG_I_LD64), ir.op(load), ir.param(1), ir.op(CG_I_LD64), ir.op(load);
            ir.op(dbl ? ZK_IR_ADD_DOUBLE : ZK_IR_ADD_FLOAT);
            ir.param(0), ir.op(CG_I_LD64), ir.op(CG_I_UPDATE), ir.op(type), ir.op(op), ir.op(CG_I_UPDATE);
            ir.op(CG_I_POP);
            ir.konst(0), ir.op(CG_I_RETV32);
            Generated g(ir, {ZK_TC_POINTER, ZK_TC_POINTER});
            ASSERT_EQ(g.ctx.error_count, 0u) << g.messages();
            auto f = [op](double a, double b) { return op == 0 ? a + b : op == 1 ? a - b : op == 2 ? a * b : a / b; };
            if (dbl) {
                double t = 10.0, q = 0.75;
                ((int (*)(double*, double*))g.entry())(&t, &q);
                // For addition the target goes 10, 12.5, 13.25, 14.75; the order of updates
                // matters for subtraction and division as well.
                EXPECT_EQ(t, f(f(f(10.0, 2.5), 0.75), 1.5)) << op;
            } else {
                float t = 10.0f, q = 0.75f;
                ((int (*)(float*, float*))g.entry())(&t, &q);
                EXPECT_EQ(t, (float)f(f(f(10.0, 2.5), 0.75), 1.5)) << op;
            }
        }
}

TEST(FloatNegate, FlipsOnlyTheSignBitThroughTheAlignedMasks)
{
    for (int dbl = 0; dbl < 2; dbl++) {
        // -(-x) and -(x + 1), from memory and from a register
        Ir ir;
        int load = dbl ? CG_I_LDD : CG_I_LDF;
        ir.param(0), ir.op(load), ir.op(dbl ? ZK_IR_NEG_DOUBLE : ZK_IR_NEG_FLOAT);
        ir.op(dbl ? CG_I_RETVD : CG_I_RETVF);
        int t = dbl ? ZK_TC_DOUBLE : ZK_TC_FLOAT;
        Generated g(ir, {(uint8_t)t});
        ASSERT_EQ(g.ctx.error_count, 0u) << g.messages();
        // The single reference is the sign mask in the static data, which shows that the negation
        // goes through the pool.
        ASSERT_EQ(g.ctx.codegen->data_refs.count, 1);
        // Subtracting from zero would turn 0.0 into 0.0 and not -0.0, and NaN has to change its
        // sign too. The tests below therefore compare bits, not values.
        const double values[] = {0.0, -0.0, 1.5, -2.25, INFINITY, NAN, -NAN, 1e-310};
        for (double v : values) {
            if (dbl) {
                double r = ((double (*)(double))g.entry())(v);
                EXPECT_EQ(bits_of(r), bits_of(v) ^ 0x8000000000000000ull) << v;
            } else {
                float fv = (float)v, r = ((float (*)(float))g.entry())(fv);
                uint32_t a, b;
                memcpy(&a, &fv, 4);
                memcpy(&b, &r, 4);
                EXPECT_EQ(b, a ^ 0x80000000u) << v;
            }
        }
    }
}

// Random expression trees over four double parameters, written as items and
// evaluated by the host: arithmetic, negation, a round trip through float, a
// relation or its negation as a 0/1 value converted back, and constants.
struct RandomTree {
    uint32_t seed;
    // Takes bits 8 to 23 of the new seed, a number from 0 to 65535, because the lowest bits of
    // such a generator repeat quickly. A fixed starting seed gives the same trees on each run.
    uint32_t next() { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; }

    // Appends the items of one subtree and returns its value as the host computes it. Each call
    // leaves exactly one double on the generated code's stack, which is what lets subtrees be
    // combined freely.
    double build(Ir& ir, int depth, const double* p)
    {
        // At depth 0 only the two leaf cases can be picked, which ends the recursion.
        int pick = depth <= 0 ? (int)(next() % 2) : (int)(next() % 9);
        switch (pick) {
        case 0: {
            int k = (int)(next() % 4);
            ir.param(k), ir.op(CG_I_LDD);
            return p[k];
        }
        case 1: {
            // Runs from -12.5 to 12.375 in eighths, all exact in binary.
            double c = ((int)(next() % 200) - 100) / 8.0;
            uint64_t b = bits_of(c);
            ir.op(CG_I_CONST64);
            for (int i = 0; i < 8; i++)
                ir.b.push_back((uint8_t)(b >> (8 * i)));
            ir.op(CG_I_CONST64);
            return c;
        }
        case 2: {
            double a = build(ir, depth - 1, p);
            ir.op(ZK_IR_NEG_DOUBLE);
            return -a;
        }
        case 3: {
            double a = build(ir, depth - 1, p);
            ir.conv(8, 9), ir.conv(9, 8);
            return (double)(float)a;
        }
        case 4: {
            // The left side has to be built first, since both calls draw from the seed and append
            // items. Separate declarators fix that order; two calls inside one argument list would
            // not.
            double a = build(ir, depth - 1, p), b = build(ir, depth - 1, p);
            int rel = (int)(next() % 6);
            bool negated = next() % 2;
            int item = ZK_IR_LE_DOUBLE + rel;
            // The relation yields an int 0 or 1, so it is converted to double before the parent
            // uses it.
            ir.op(negated ? cond_negate_table[item - ZK_IR_COMPARE_FIRST] : item), ir.conv(4, 8);
            // The inequality flips the relation when it was negated. With a NaN, a < b is false,
            // so its negation gives 1.0.
            return relation(rel, a, b) != negated ? 1.0 : 0.0;
        }
        default: {
            double a = build(ir, depth - 1, p), b = build(ir, depth - 1, p);
            // Picks 5 to 8 become 0 to 3, the order of the arithmetic items.
            int k = pick - 5;
            ir.op(ZK_IR_ADD_DOUBLE + k);
            return k == 0 ? a + b : k == 1 ? a - b : k == 2 ? a * b : a / b;
        }
        }
    }
};

TEST(FloatRandom, ExpressionTreesComputeWhatTheHostComputes)
{
    const double params[4] = {1.5, -2.25, 0.0, 1e10};
    RandomTree t{12345};
    for (int n = 0; n < 300; n++) {
        Ir ir;
        // The depth limit cycles from 2 to 7 as n goes up.
        double want = t.build(ir, 2 + n % 6, params);
        ir.op(CG_I_RETVD);
        Generated g(ir, {ZK_TC_DOUBLE, ZK_TC_DOUBLE, ZK_TC_DOUBLE, ZK_TC_DOUBLE});
        ASSERT_EQ(g.ctx.error_count, 0u) << n << g.messages();
        double got = ((double (*)(double, double, double, double))g.entry())(params[0], params[1], params[2], params[3]);
        // A value unequal to itself is a NaN, which 0.0 / 0.0 can produce here. Its sign and
        // payload are not compared; other results must match to the bit, so a wrong zero sign
        // fails.
        if (want != want)
            EXPECT_NE(got, got) << n;
        else
            EXPECT_EQ(bits_of(got), bits_of(want)) << n << " " << got << " " << want;
    }
}

// The same over four float parameters: float operations, float constants, a
// round trip through double.
struct RandomFloatTree {
    uint32_t seed;
    uint32_t next() { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; }

    float build(Ir& ir, int depth, const float* p)
    {
        int pick = depth <= 0 ? (int)(next() % 2) : (int)(next() % 9);
        switch (pick) {
        case 0: {
            int k = (int)(next() % 4);
            ir.param(k), ir.op(CG_I_LDF);
            return p[k];
        }
        case 1: {
            float c = ((int)(next() % 200) - 100) / 8.0f;
            uint32_t b;
            memcpy(&b, &c, 4);
            // A float constant travels as its bit pattern in the 32-bit constant item; no separate
            // float item is used.
            ir.konst((int32_t)b);
            return c;
        }
        case 2: {
            float a = build(ir, depth - 1, p);
            ir.op(ZK_IR_NEG_FLOAT);
            return -a;
        }
        case 3: {
            float a = build(ir, depth - 1, p);
            // Widening to double and back loses nothing, so the expected value is a itself, unlike
            // the double tree's trip through float.
            ir.conv(9, 8), ir.conv(8, 9);
            return a;
        }
        case 4: {
            float a = build(ir, depth - 1, p), b = build(ir, depth - 1, p);
            int rel = (int)(next() % 6);
            bool negated = next() % 2;
            int item = ZK_IR_LE_FLOAT + rel;
            ir.op(negated ? cond_negate_table[item - ZK_IR_COMPARE_FIRST] : item), ir.conv(4, 9);
            return relation(rel, a, b) != negated ? 1.0f : 0.0f;
        }
        default: {
            float a = build(ir, depth - 1, p), b = build(ir, depth - 1, p);
            int k = pick - 5;
            ir.op(ZK_IR_ADD_FLOAT + k);
            return k == 0 ? a + b : k == 1 ? a - b : k == 2 ? a * b : a / b;
        }
        }
    }
};

TEST(FloatRandom, FloatExpressionTreesComputeWhatTheHostComputes)
{
    // Multiplying 3e30 by itself exceeds the float range, so trees can reach infinity, and from
    // there NaN.
    const float params[4] = {1.5f, -2.25f, 0.0f, 3e30f};
    RandomFloatTree t{777};
    for (int n = 0; n < 300; n++) {
        Ir ir;
        float want = t.build(ir, 2 + n % 6, params);
        ir.op(CG_I_RETVF);
        Generated g(ir, {ZK_TC_FLOAT, ZK_TC_FLOAT, ZK_TC_FLOAT, ZK_TC_FLOAT});
        ASSERT_EQ(g.ctx.error_count, 0u) << n << g.messages();
        // The cast must spell float for all four parameters, matching the kinds given to
        // Generated, or the registers would hold doubles.
        float got = ((float (*)(float, float, float, float))g.entry())(params[0], params[1], params[2], params[3]);
        if (want != want)
            EXPECT_NE(got, got) << n;
        else
            EXPECT_EQ(memcmp(&got, &want, 4), 0) << n << " " << got << " " << want;
    }
}

}  // namespace

#endif
