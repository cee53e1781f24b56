// Calls: argument items last to first, the call item and its tail, the
// promotion of variadic arguments, flat calls for nested arguments, and the
// messages of wrong argument counts and types.
#include "expr_support.h"

namespace {

// The call tail of the first direct call item in raw code.
static const char* first_call(const std::vector<char>& raw)
{
    // The walk moves by whole items, so an operand byte that happens to equal ZK_IR_CALL is not
    // taken for a call. The pointer returned is to the opcode byte inside raw: callers add
    // ZK_IR_CALL_TAIL themselves, and raw must outlive it.
    for (size_t p = 0; p < raw.size();) {
        int32_t n = zk_ir_item_length((const uint8_t*)raw.data() + p, (int32_t)(raw.size() - p));
        // A length of zero would leave p in place and loop forever, and a negative one would wrap
        // the unsigned p, so both end the search as if there were no call.
        if (n <= 0)
            return NULL;
        // Plain char may be signed; without the cast an opcode above 127 would compare as a
        // negative number.
        if ((uint8_t)raw[p] == ZK_IR_CALL)
            return raw.data() + p;
        p += (size_t)n;
    }
    return NULL;
}

TEST_F(ExprTest, CallWritesOpeningArgumentsLastToFirstCallAndResult)
{
    ExprResult r = run(Toks().name(id_add).raw("(").num(1).raw(",").blank().num(2).raw(")"));
    EXPECT_EQ(ctx.error_count, 0u) << messages();
    // In order: 122 opens the call, 4:2 with 12:5 passes the second argument, 4:1 with 12:5 the
    // first, 10:256 is the call and 22 its result.
    EXPECT_EQ(r.code, "122 4:2 12:5 4:1 12:5 10:256 22");
    EXPECT_EQ(r.lr, ZK_LEVEL_VALUE);
    EXPECT_EQ(r.a.kind, ZK_TC_INT);
    const char* call = first_call(r.raw);
    // ASSERT stops the test on NULL, because the reads below go through this pointer.
    ASSERT_TRUE(call);
    const char* tail = call + ZK_IR_CALL_TAIL;
    EXPECT_EQ((uint8_t)tail[ZK_IR_TAIL_FN_PARAMS], ZK_IR_FN_ARG_NONE);
    EXPECT_EQ((uint8_t)tail[ZK_IR_TAIL_FN_POSITION], ZK_IR_FN_ARG_NONE);
    // Two int arguments take 16 bytes, eight each; the same call under Expr32Test takes 8.
    EXPECT_EQ(zk_ir_read32(tail + ZK_IR_TAIL_ARG_AREA), 16);
    // Comparing the whole byte also shows that ZK_IR_RF_VARIADIC is not set, which the variadic
    // test below expects combined with the same kind.
    EXPECT_EQ((uint8_t)tail[ZK_IR_TAIL_RESULT], ZK_IR_RK_INT32);
    EXPECT_EQ(zk_ir_read32(tail + ZK_IR_TAIL_STRUCT_SIZE), 0);
    EXPECT_EQ((uint8_t)tail[ZK_IR_TAIL_TAG], ZK_IR_CALL);
}

TEST_F(ExprTest, CallArgumentsAreConvertedToTheirParameters)
{
    // A char argument to an int parameter: a constant needs no item.
    EXPECT_EQ(run(Toks().name(id_f).raw("(").chr('A').raw(")")).code, "122 4:65 12:5 10:512 22");
    // An unsigned variable to int: same width, no conversion item.
    EXPECT_EQ(run(Toks().name(id_f).raw("(").name(id_u).raw(")")).code, "122 2:8 36 12:5 10:512 22");
    // A void function's call has no result item and returns nothing.
    ExprResult r = run(Toks().name(id_v).raw("()"));
    // The string stops at the call item, where the int calls above go on with 22.
    EXPECT_EQ(r.code, "122 10:768");
    EXPECT_EQ(r.a.kind, ZK_TC_VOID);
    EXPECT_EQ(ctx.error_count, 0u) << messages();
}

TEST_F(ExprTest, VariadicCallPromotesAndMarksExtraArguments)
{
    // printf("%d\n", 6*7): the string as a pointer argument, the folded 42 as a variadic int.
    ExprResult r = run(Toks().name(id_printf).raw("(").str(0).raw(",").num(6).raw("*").num(7).raw(")"));
    EXPECT_EQ(ctx.error_count, 0u) << messages();
    char want[96];
    // The format is built at run time because the argument kind and the position of printf are
    // constants of the support code. The last argument comes first here too: 4:42 is passed before
    // the string 8:0.
    snprintf(want, sizeof want, "122 4:42 12:%d 8:0 12:10 10:%d 22", ZK_IR_AK_32 | ZK_IR_AK_VARIADIC,
             EXPR_PRINTF_POS);
    EXPECT_EQ(r.code, want);
    const char* call = first_call(r.raw);
    ASSERT_TRUE(call);
    EXPECT_EQ((uint8_t)call[ZK_IR_CALL_TAIL + ZK_IR_TAIL_RESULT], ZK_IR_RK_INT32 | ZK_IR_RF_VARIADIC);
    // A char variable passed to the variadic part becomes an int.
    r = run(Toks().name(id_printf).raw("(").str(0).raw(",*").name(id_p).raw(")"));
    // Only the part that produces the extra argument differs from the first string; its kind, the
    // string argument, the call and the result stay the same.
    snprintf(want, sizeof want, "122 2:16 39 34 17:0,4 12:%d 8:0 12:10 10:%d 22", ZK_IR_AK_32 | ZK_IR_AK_VARIADIC,
             EXPR_PRINTF_POS);
    EXPECT_EQ(r.code, want);
}

TEST_F(ExprTest, CalleeWithoutCodeIsAPendingReference)
{
    int id_later = intern("later");
    int later = function(id_later, ZK_TC_INT, -1, 0, {});
    (void)later;
    ExprResult r = run(Toks().name(id_later).raw("()"));
    EXPECT_EQ(ctx.error_count, 0u) << messages();
    const char* call = first_call(r.raw);
    ASSERT_TRUE(call);
    // The callee field holds a flag and a number together, so it is read as unsigned before it is
    // masked.
    uint32_t position = (uint32_t)zk_ir_read32(call + ZK_IR_CALL_CALLEE);
    EXPECT_EQ(position & ZK_DEFPOS_REFERENCE, ZK_DEFPOS_REFERENCE);
    // With the flag removed, the rest has to be a valid index into ctx.def_refs.
    EXPECT_LT(position & ~ZK_DEFPOS_REFERENCE, (uint32_t)ctx.def_refs.length);
}

// One nested call expression and the calls it should produce. Code order is not source order: an
// inner call comes before the call that takes its result, so add(f(1),2) gives 1, 2.
struct NestCase {
    const char* what;
    Toks toks;
    std::vector<int> arg_counts;  // arguments of each call in code order
};

TEST_F(ExprTest, NestedCallsInArgumentsAreEvaluatedFirst)
{
    const int A = id_add, F = id_f;
    // For add(add(1,f(2)),3) the counts are 1, 2, 2: first f, then the inner add, then the outer
    // add.
    const NestCase cases[] = {
        { "add(f(1),2)", Toks().name(A).raw("(").name(F).raw("(").num(1).raw("),").num(2).raw(")"), { 1, 2 } },
        { "add(1,f(2))", Toks().name(A).raw("(").num(1).raw(",").name(F).raw("(").num(2).raw("))"), { 1, 2 } },
        { "add(f(1),f(2))",
          Toks().name(A).raw("(").name(F).raw("(").num(1).raw("),").name(F).raw("(").num(2).raw("))"),
          { 1, 1, 2 } },
        { "add(add(1,f(2)),3)",
          Toks().name(A).raw("(").name(A).raw("(").num(1).raw(",").name(F).raw("(").num(2).raw(")),").num(3).raw(")"),
          { 1, 2, 2 } },
        { "f(f(f(1)))", Toks().name(F).raw("(").name(F).raw("(").name(F).raw("(").num(1).raw(")))"), { 1, 1, 1 } },
        { "add(x+f(1),2)", Toks().name(A).raw("(").name(id_x).raw("+").name(F).raw("(").num(1).raw("),").num(2).raw(")"),
          { 1, 2 } },
        { "fp(f(1)) through a pointer", Toks().name(id_fp).raw("(").name(F).raw("(").num(1).raw("))"), { 1, 1 } },
    };
    for (const NestCase& c : cases) {
        ExprResult r = run(c.toks);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ctx.error_count, 0u) << messages();
        std::vector<int> counts;
        // calls_flat also fills counts, so the comparison below depends on this call having run.
        EXPECT_TRUE(calls_flat(r.raw.data(), (int32_t)r.raw.size(), &counts)) << r.code;
        EXPECT_EQ(counts, c.arg_counts) << r.code;
    }
    // The inner result is stored to a temporary and the temporary passed.
    frame = 40;
    // With frame at 40 the temporary is 2:40. The inner call is complete, result and store
    // included, before the second 122 opens the outer one; then 2 is passed, and 2:40 is loaded as
    // the first argument.
    EXPECT_EQ(run(Toks().name(A).raw("(").name(F).raw("(").num(1).raw("),").num(2).raw(")")).code,
              "122 4:1 12:5 10:512 22 2:40 30 26 122 4:2 12:5 2:40 36 12:5 10:256 22");
}

TEST_F(ExprTest, WrongArgumentsGetTheirMessages)
{
    // A missing comma, as in add(1 2), is expected as a wrong count, while an empty first argument
    // is a syntax message. The void result of v() is refused even in the variadic part of printf.
    const struct {
        const char* what;
        Toks toks;
        const char* message;
    } cases[] = {
        { "add(1)", Toks().name(id_add).raw("(").num(1).raw(")"), "C2660" },
        { "add(1,2,3)", Toks().name(id_add).raw("(").num(1).raw(",").num(2).raw(",").num(3).raw(")"), "C2660" },
        { "f()", Toks().name(id_f).raw("()"), "C2660" },
        { "add(p,1)", Toks().name(id_add).raw("(").name(id_p).raw(",").num(1).raw(")"), "C2664" },
        { "printf(1)", Toks().name(id_printf).raw("(").num(1).raw(")"), "C2664" },
        { "printf(p, v())", Toks().name(id_printf).raw("(").name(id_p).raw(",").name(id_v).raw("())"), "C2664" },
        { "add(1 2)", Toks().name(id_add).raw("(").num(1).blank().num(2).raw(")"), "C2660" },
        { "add(,2)", Toks().name(id_add).raw("(,").num(2).raw(")"), "C2059" },
        { "add(1,", Toks().name(id_add).raw("(").num(1).raw(","), "C2660" },
    };
    for (const auto& c : cases) {
        // Both counters are cleared so that a row cannot pass on the messages of the row before
        // it.
        ctx.error_count = 0;
        ctx.message_length = 0;
        run(c.toks);
        SCOPED_TRACE(c.what);
        EXPECT_GT(ctx.error_count, 0u);
        EXPECT_NE(messages().find(c.message), std::string::npos) << messages();
    }
}

}  // namespace

namespace {

TEST_F(Expr32Test, PointerWidthFollowsTheTargetLayout)
{
    // Offsets are scaled by the size of the element: q+2 adds 4:8, which is 2 * 4, while p+1 adds
    // 4:1. The difference q-q is divided by the same size, 4:4.
    const struct {
        const char* what;
        Toks toks;
        const char* code;
    } cases[] = {
        { "p+1", Toks().name(id_p).raw("+").num(1), "2:16 36 4:1 48" },
        { "q+2", Toks().name(id_q).raw("+").num(2), "2:24 36 4:8 48" },
        { "q-q", Toks().name(id_q).raw("-").name(id_q), "2:24 36 2:24 36 49 4:4 51" },
        { "p==0", Toks().name(id_p).raw("==").num(0), "2:16 36 4:0 92" },
        { "p=0", Toks().name(id_p).raw("=").num(0), "4:0 2:16 30" },
        { "add(1,2)", Toks().name(id_add).raw("(").num(1).raw(",").num(2).raw(")"),
          "122 4:2 12:5 4:1 12:5 10:256 22" },
    };
    for (const auto& c : cases) {
        ExprResult r = run(c.toks);
        EXPECT_EQ(ctx.error_count, 0u) << c.what << messages();
        EXPECT_EQ(r.code, c.code) << c.what;
    }
    // Arguments take four bytes each on this layout.
    ExprResult r = run(Toks().name(id_add).raw("(").num(1).raw(",").num(2).raw(")"));
    // Two arguments of four bytes make 8, where the first test of these calls expects 16.
    EXPECT_EQ(zk_ir_read32(first_call(r.raw) + ZK_IR_CALL_TAIL + ZK_IR_TAIL_ARG_AREA), 8);
}

}  // namespace
