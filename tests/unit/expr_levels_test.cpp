// The precedence chain on hand-written token streams: folded constants, the
// code of int, unsigned and pointer operands, assignments, conditions and
// the messages of bad operands.
#include "expr_support.h"

namespace {

// One constant expression with the kind and value it must fold to. The value holds the 32-bit
// result zero-extended, so -3 is written as (uint32_t)-3, which is 4294967293.
struct FoldCase {
    const char* what;
    Toks toks;
    int kind;
    int64_t value;
};

TEST_F(ExprTest, ConstantsFoldToOneImmediate)
{
    // The folder has to give what the 32-bit operations would give. Shift counts are taken modulo
    // 32, so 1<<33 is 1<<1 = 2, and division rounds toward zero, so -7/2 is -3. INT_MIN/-1 is
    // worked out without a host division that could trap and wraps to 0x80000000. Small operands
    // are promoted first, so a shifted 'a' (97) is the int 194.
    const FoldCase cases[] = {
        { "6*7", Toks().num(6).raw("*").num(7), 4, 42 },
        { "1+2*3", Toks().num(1).raw("+").num(2).raw("*").num(3), 4, 7 },
        { "(1+2)*3", Toks().raw("(").num(1).raw("+").num(2).raw(")*").num(3), 4, 9 },
        { "7/2", Toks().num(7).raw("/").num(2), 4, 3 },
        { "-7/2", Toks().raw("-").num(7).raw("/").num(2), 4, (uint32_t)-3 },
        { "-7%3", Toks().raw("-").num(7).raw("%").num(3), 4, (uint32_t)-1 },
        { "5-7", Toks().num(5).raw("-").num(7), 4, (uint32_t)-2 },
        { "5u-7", Toks().unum(5).raw("-").num(7), 5, 0xFFFFFFFEu },
        { "1<<33", Toks().num(1).raw("<<").num(33), 4, 2 },
        { "-8>>1", Toks().raw("-").num(8).raw(">>").num(1), 4, (uint32_t)-4 },
        { "0x80000000u>>31", Toks().unum(0x80000000u).raw(">>").num(31), 5, 1 },
        { "'a'|0x100 (promoted)", Toks().chr('a').raw("|").num(0x100), 4, 0x161 },
        { "1|0x80000000u is unsigned", Toks().num(1).raw("|").unum(0x80000000u), 5, 0x80000001u },
        { "~(unsigned char)0 is the int -1",
          Toks().raw("~(").name(intern("unsigned")).name(intern("char")).raw(")").num(0), 4, (uint32_t)-1 },
        { "-(unsigned char)200 is -200",
          Toks().raw("-(").name(intern("unsigned")).name(intern("char")).raw(")").num(200), 4, (uint32_t)-200 },
        { "(unsigned char)300 is 44", Toks().raw("(").name(intern("unsigned")).name(intern("char")).raw(")").num(300),
          1, 44 },
        { "'a'<<1 promotes", Toks().chr('a').raw("<<").num(1), 4, 194 },
        { "INT_MIN/-1 does not trap", Toks().raw("(-").num(2147483647).raw("-").num(1).raw(")/-").num(1), 4,
          0x80000000u },
        { "INT_MIN%-1 does not trap", Toks().raw("(-").num(2147483647).raw("-").num(1).raw(")%-").num(1), 4, 0 },
        { "1?2:3", Toks().num(1).raw("?").num(2).raw(":").num(3), 4, 2 },
        { "0?2:3", Toks().num(0).raw("?").num(2).raw(":").num(3), 4, 3 },
        { "1&&0||2", Toks().num(1).raw("&&").num(0).raw("||").num(2), 4, 1 },
        { "2==2", Toks().num(2).raw("==").num(2), 4, 1 },
        { "3<2", Toks().num(3).raw("<").num(2), 4, 0 },
        { "-1<1u (unsigned)", Toks().raw("-").num(1).raw("<").unum(1), 4, 0 },
        { "!0", Toks().raw("!").num(0), 4, 1 },
        { "~0", Toks().raw("~").num(0), 4, (uint32_t)-1 },
        { "'\\xff' is the int -1 in C", Toks().chr('\xff'), 4, (uint32_t)-1 },
        { "(1,2) is a value", Toks().num(1).raw(",").num(2), 4, 2 },
    };
    for (const FoldCase& c : cases) {
        ExprResult r = run(c.toks);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ctx.error_count, 0u) << messages();
        EXPECT_EQ(r.a.kind, c.kind);
        EXPECT_EQ((uint64_t)r.a.constant, (uint64_t)c.value);
        char want[32];
        // The item prints its operand as a signed int while the record holds it zero-extended:
        // -7/2 has the constant 4294967293 but the text 4:-3.
        snprintf(want, sizeof want, "4:%d", (int32_t)c.value);
        EXPECT_EQ(r.code, want);
    }
}

TEST_F(ExprTest, SizeofIsASizeTConstant)
{
    // The level must be CONSTANT, not just a value, and the immediate is the 64-bit item 6 to
    // match the unsigned 64-bit kind. The later cases parse abstract declarators: a pointer is 8
    // bytes and int[5] is 5 * 4 = 20.
    ExprResult r = run(Toks().name(id_sizeof).raw("(").name(intern("short")).raw(")"));
    EXPECT_EQ(r.lr, ZK_LEVEL_CONSTANT);
    EXPECT_EQ(r.a.kind, ZK_TC_UINT64);
    EXPECT_EQ(r.a.constant, 2);
    EXPECT_EQ(r.code, "6:2");
    r = run(Toks().name(id_sizeof).raw("(").name(intern("char")).raw("*)"));
    EXPECT_EQ(r.a.constant, 8);
    r = run(Toks().name(id_sizeof).raw("(").name(intern("int")).raw("[").num(5).raw("])"));
    EXPECT_EQ(r.a.constant, 20);
    EXPECT_EQ(ctx.error_count, 0u) << messages();
}

TEST_F(ExprTest, CommaWithConstantRightIsAValue)
{
    // The level decides here, not the number: x,2 has a known result but is not a constant
    // expression, so it must not come back as CONSTANT as 6*7 does.
    EXPECT_EQ(run(Toks().name(id_x).raw(",").num(2)).lr, ZK_LEVEL_VALUE);
    EXPECT_EQ(run(Toks().num(6).raw("*").num(7)).lr, ZK_LEVEL_CONSTANT);
}

// One expression with the exact items it must produce and its level: 1 is a constant, 2 a value
// and 3 an address that still has to be loaded.
struct CodeCase {
    const char* what;
    Toks toks;
    const char* code;
    int lr;
};

TEST_F(ExprTest, OperandsCompileToItems)
{
    // Items 1, 2 and 3 push the address of a parameter, local and static; 36 loads an int and 39 a
    // pointer. In (x+2)*3 the product is spread over the sum, giving x*3 + 6, so the constant
    // stays last where a further +n can join it. x*0 may drop x, but f(1)*0 must keep the call for
    // its effects. In q+x the index is widened by 17:4,6 and multiplied by the element size 4,
    // while a constant index is scaled while compiling: q+2 adds 8.
    const CodeCase cases[] = {
        { "x", Toks().name(id_x), "2:0", 3 },
        { "a (parameter)", Toks().name(id_a), "1:0", 3 },
        { "g (static)", Toks().name(id_g), "3:16", 3 },
        { "x+1", Toks().name(id_x).raw("+").num(1), "2:0 36 4:1 48", 2 },
        { "x+1+2", Toks().name(id_x).raw("+").num(1).raw("+").num(2), "2:0 36 4:3 48", 2 },
        { "x+1-3", Toks().name(id_x).raw("+").num(1).raw("-").num(3), "2:0 36 4:-2 48", 2 },
        { "(x+2)*3", Toks().raw("(").name(id_x).raw("+").num(2).raw(")*").num(3), "2:0 36 4:3 50 4:6 48", 2 },
        { "1+x", Toks().num(1).raw("+").name(id_x), "4:1 2:0 36 48", 2 },
        { "x*1", Toks().name(id_x).raw("*").num(1), "2:0 36", 2 },
        { "1*x", Toks().num(1).raw("*").name(id_x), "2:0 36", 2 },
        { "x/1", Toks().name(id_x).raw("/").num(1), "2:0 36", 2 },
        { "x*0", Toks().name(id_x).raw("*").num(0), "4:0", 1 },
        { "x&0", Toks().name(id_x).raw("&").num(0), "4:0", 1 },
        { "x|0", Toks().name(id_x).raw("|").num(0), "2:0 36", 2 },
        { "f(1)*0 keeps the call", Toks().name(id_f).raw("(").num(1).raw(")*").num(0),
          "122 4:1 12:5 10:512 22 4:0 50", 2 },
        { "0&f(1) keeps the call", Toks().num(0).raw("&").name(id_f).raw("(").num(1).raw(")"),
          "4:0 122 4:1 12:5 10:512 22 58", 2 },
        { "x^-1", Toks().name(id_x).raw("^").raw("-").num(1), "2:0 36 62", 2 },
        { "x-y", Toks().name(id_x).raw("-").name(id_y), "2:0 36 2:4 36 49", 2 },
        { "x/y", Toks().name(id_x).raw("/").name(id_y), "2:0 36 2:4 36 51", 2 },
        { "u/x unsigned", Toks().name(id_u).raw("/").name(id_x), "2:8 36 2:0 36 52", 2 },
        { "x%y", Toks().name(id_x).raw("%").name(id_y), "2:0 36 2:4 36 53", 2 },
        { "x<<y", Toks().name(id_x).raw("<<").name(id_y), "2:0 36 2:4 36 55", 2 },
        { "u>>1", Toks().name(id_u).raw(">>").num(1), "2:8 36 4:1 57", 2 },
        { "x<y", Toks().name(id_x).raw("<").name(id_y), "2:0 36 2:4 36 90", 2 },
        { "x<=y", Toks().name(id_x).raw("<=").name(id_y), "2:0 36 2:4 36 88", 2 },
        { "u>=1", Toks().name(id_u).raw(">=").num(1), "2:8 36 4:1 95", 2 },
        { "x!=y", Toks().name(id_x).raw("!=").name(id_y), "2:0 36 2:4 36 93", 2 },
        { "-x", Toks().raw("-").name(id_x), "2:0 36 61", 2 },
        { "!x", Toks().raw("!").name(id_x), "2:0 36 4:0 92", 2 },
        { "!(x<y)", Toks().raw("!(").name(id_x).raw("<").name(id_y).raw(")"), "2:0 36 2:4 36 89", 2 },
        { "&x", Toks().raw("&").name(id_x), "2:0", 2 },
        { "*p", Toks().raw("*").name(id_p), "2:16 39", 3 },
        { "p+1", Toks().name(id_p).raw("+").num(1), "2:16 39 6:1 63", 2 },
        { "q+2 (scaled)", Toks().name(id_q).raw("+").num(2), "2:24 39 6:8 63", 2 },
        { "2+q (scaled in place)", Toks().num(2).raw("+").name(id_q), "6:8 2:24 39 63", 2 },
        { "q-1", Toks().name(id_q).raw("-").num(1), "2:24 39 6:4 64", 2 },
        { "q+x", Toks().name(id_q).raw("+").name(id_x), "2:24 39 2:0 36 17:4,6 6:4 65 63", 2 },
        { "q-q", Toks().name(id_q).raw("-").name(id_q), "2:24 39 2:24 39 64 6:4 66", 2 },
        { "p[1]", Toks().name(id_p).raw("[").num(1).raw("]"), "2:16 39 6:1 63", 3 },
        { "q[x]", Toks().name(id_q).raw("[").name(id_x).raw("]"), "2:24 39 2:0 36 17:4,6 6:4 65 63", 3 },
        { "p==0", Toks().name(id_p).raw("==").num(0), "2:16 39 6:0 102", 2 },
        { "0!=p", Toks().num(0).raw("!=").name(id_p), "6:0 2:16 39 103", 2 },
        { "\"s\"+1 not folded", Toks().str(40).raw("+").num(1), "8:0 6:1 63", 2 },  // the literal's offset in the constant area
    };
    for (const CodeCase& c : cases) {
        ExprResult r = run(c.toks);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ctx.error_count, 0u) << messages();
        EXPECT_EQ(r.code, c.code);
        // The level is checked beside the code because equal items can mean different things: x
        // and &x both give 2:0, but x is an address still to be loaded (3) and &x is already the
        // value (2).
        EXPECT_EQ(r.lr, c.lr);
    }
}

TEST_F(ExprTest, ComparisonsAreBoolAndLevelsGroupLeft)
{
    // A compare of variables yields a one-byte bool held as an unsigned char, whereas the folded
    // 2==2 is a plain int.
    ExprResult r = run(Toks().name(id_x).raw("==").name(id_y));
    EXPECT_EQ(r.a.kind, ZK_TC_UCHAR);
    EXPECT_EQ(r.a.type_symbol, ZK_TS_BOOL);
    EXPECT_EQ(r.a.size, 1);
    // a - b - c groups to the left: (x-y)-1 folds nothing into y.
    EXPECT_EQ(run(Toks().name(id_x).raw("-").name(id_y).raw("-").num(1)).code, "2:0 36 2:4 36 49 4:1 49");
}

TEST_F(ExprTest, AssignmentsStoreInPlaceOrThroughASecondTargetCopy)
{
    // The value comes first, then the target's address, then the store. A store leaves the target
    // at address level, so x=y=1 reads y back with 36 before it stores into x. += and <<= fit one
    // item, 16:kind,op, while *= reads the target, multiplies and stores through a second copy of
    // the address. A pointer step is scaled, so q+=1 adds 4.
    const CodeCase cases[] = {
        { "x=5", Toks().name(id_x).raw("=").num(5), "4:5 2:0 30", 3 },
        { "x=y", Toks().name(id_x).raw("=").name(id_y), "2:4 36 2:0 30", 3 },
        { "x=y=1", Toks().name(id_x).raw("=").name(id_y).raw("=").num(1), "4:1 2:4 30 36 2:0 30", 3 },
        { "x+=1", Toks().name(id_x).raw("+=").num(1), "4:1 2:0 16:4,0", 3 },
        { "x*=2", Toks().name(id_x).raw("*=").num(2), "2:0 36 4:2 50 2:0 30", 3 },
        { "x<<=1", Toks().name(id_x).raw("<<=").num(1), "4:1 2:0 16:4,8", 3 },
        { "p=0", Toks().name(id_p).raw("=").num(0), "6:0 2:16 33", 3 },
        { "q+=1 (scaled)", Toks().name(id_q).raw("+=").num(1), "6:4 2:24 16:6,0", 3 },
        { "*p='a'", Toks().raw("*").name(id_p).raw("=").chr('a'), "4:97 2:16 39 28", 3 },
        { "g=x", Toks().name(id_g).raw("=").name(id_x), "2:0 36 3:16 30", 3 },
    };
    for (const CodeCase& c : cases) {
        ExprResult r = run(c.toks);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ctx.error_count, 0u) << messages();
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.lr, c.lr);
    }
}

TEST_F(ExprTest, IncrementsWaitInTheDeferredBuffers)
{
    // x = y++: the old value is saved before the expression and the update follows the
    // save at once, so the store into x cannot move what y++ reads (d = t[d]++).
    ExprResult r = run(Toks().name(id_x).raw("=").name(id_y).raw("++"));
    EXPECT_EQ(ctx.error_count, 0u) << messages();
    EXPECT_EQ(r.code, "2:4 36 2:40 30 26 4:1 2:4 16:4,0 26 2:40 36 2:0 30");
    // y++ as a statement keeps no temporary.
    ctx.statement_expression = 1;
    r = run(Toks().name(id_y).raw("++"));
    EXPECT_EQ(r.code, "2:4 4:1 2:4 16:4,0 26");
    ctx.statement_expression = 0;
    // ++y reads the new value.
    r = run(Toks().name(id_x).raw("=").raw("++").name(id_y));
    EXPECT_EQ(r.code, "4:1 2:4 16:4,0 26 2:4 36 2:0 30");
    // p-- steps a char pointer by one, q++ an int pointer by four.
    ctx.statement_expression = 1;
    // Only the step differs from an int: it is the 64-bit constant 4, the size of the pointee, and
    // the update item works on kind 6.
    EXPECT_EQ(run(Toks().name(id_q).raw("++")).code, "2:24 6:4 2:24 16:6,0 26");
    ctx.statement_expression = 0;
}

TEST_F(ExprTest, CommaHoistsTheLeftOperandWithItsEffects)
{
    // x=1, y: the store of x runs before y is read.
    ExprResult r = run(Toks().name(id_x).raw("=").num(1).raw(",").name(id_y));
    EXPECT_EQ(r.code, "4:1 2:0 30 26 2:4");
    EXPECT_EQ(r.lr, ZK_LEVEL_ADDRESS);
}

// A faulty expression and the message number that must appear somewhere in the collected text;
// further messages are allowed.
struct BadCase {
    const char* what;
    Toks toks;
    const char* message;
};

TEST_F(ExprTest, BadOperandsGetTheirMessages)
{
    // The table covers wrong operand types, undeclared names, zero divisors, targets that cannot
    // be assigned and streams that end too early. The ending matters: (x at the end of the tokens
    // gives C2059, while (x followed by a semicolon gives C2143.
    const BadCase cases[] = {
        { "q*q", Toks().name(id_q).raw("*").name(id_q), "C2296" },
        { "x*q", Toks().name(id_x).raw("*").name(id_q), "C2296" },
        { "q+q", Toks().name(id_q).raw("+").name(id_q), "C2110" },
        { "x-q", Toks().name(id_x).raw("-").name(id_q), "C2113" },
        { "p-q", Toks().name(id_p).raw("-").name(id_q), "C2040" },
        { "zz+1 undeclared", Toks().name(id_zz).raw("+").num(1), "C2065" },
        { "zz(1) undeclared call", Toks().name(id_zz).raw("(").num(1).raw(")"), "C2065" },
        { "::zz", Toks().raw("::").name(id_zz), "C2037" },
        { "7/0", Toks().num(7).raw("/").num(0), "C2124" },
        { "7%0", Toks().num(7).raw("%").num(0), "C2124" },
        { "5=x", Toks().num(5).raw("=").name(id_x), "C2106" },
        { "x=p", Toks().name(id_x).raw("=").name(id_p), "C2440" },
        { "q=p", Toks().name(id_q).raw("=").name(id_p), "C2440" },
        { "q=1", Toks().name(id_q).raw("=").num(1), "C2440" },
        { "x&", Toks().name(id_x).raw("&"), "C2059" },
        { "x+", Toks().name(id_x).raw("+"), "C2059" },
        { "(x", Toks().raw("(").name(id_x), "C2059" },
        { "(x;", Toks().raw("(").name(id_x).raw(";"), "C2143" },
        { "p[x", Toks().name(id_p).raw("[").name(id_x), "C2059" },
        { "x[1]", Toks().name(id_x).raw("[").num(1).raw("]"), "C2109" },
        { "*x", Toks().raw("*").name(id_x), "C2100" },
        { "&5", Toks().raw("&").num(5), "C2102" },
        { "5++", Toks().num(5).raw("++"), "C2105" },
        { "x(1)", Toks().name(id_x).raw("(").num(1).raw(")"), "C2064" },
        { "x?1 without :", Toks().name(id_x).raw("?").num(1).raw(";"), "C2059" },
        { "(double)p", Toks().raw("(").name(intern("double")).raw(")").name(id_p), "C2440" },
    };
    for (const BadCase& c : cases) {
        ctx.error_count = 0;
        // Emptying the message text for each case keeps a number reported by an earlier row from
        // satisfying this one.
        ctx.message_length = 0;
        run(c.toks);
        SCOPED_TRACE(c.what);
        EXPECT_GT(ctx.error_count, 0u);
        EXPECT_NE(messages().find(c.message), std::string::npos) << messages();
    }
}

TEST_F(ExprTest, UndeclaredNameIsReportedOnce)
{
    // In each stream the unknown name is used where a second complaint would be easy to raise: as
    // a target, in a sum, as a callee, as an argument and in a condition. The count must be
    // exactly 1, so the operand put in its place has to pass the later checks silently.
    const Toks cases[] = {
        Toks().name(id_zz).raw("=").num(1),
        Toks().name(id_x).raw("=").name(id_zz).raw("+").num(1),
        Toks().name(id_x).raw("=").name(id_zz).raw("(").num(1).raw(")"),
        Toks().name(id_add).raw("(").name(id_zz).raw(",").num(1).raw(")"),
        Toks().name(id_zz).raw("<").name(id_x).raw("&&").name(id_x),
    };
    for (const Toks& t : cases) {
        ctx.error_count = 0;
        run(t);
        EXPECT_EQ(ctx.error_count, 1u) << messages();
        // The case with && can leave branches in the lists, and they must not carry over into the
        // next run.
        ctx.false_count = ctx.true_count = 0;
    }
}

// A line end is counted once however often a look-ahead steps over it: a later message names its line.
TEST_F(ExprTest, LineEndsInsideAnExpressionAreCountedOnce)
{
    int id_int = intern("int");
    // lines is the number of line ends placed in the stream, and errors is the exact number of
    // messages expected.
    struct Case {
        const char* what;
        Toks toks;
        int lines;
        uint32_t errors;
    };
    const Case cases[] = {
        { "before a parenthesised name", Toks().raw("(").nl().name(id_x).raw(")"), 1, 0 },
        { "in a parenthesised sum", Toks().raw("(").nl().num(1).raw("+").nl().num(2).raw(")"), 2, 0 },
        { "nested parentheses", Toks().raw("(").nl().raw("(").nl().name(id_x).raw("))+").nl().num(1), 3, 0 },
        { "after a cast", Toks().raw("(").name(id_int).raw(")").nl().name(id_x), 1, 0 },
        { "inside a cast", Toks().raw("(").nl().name(id_int).raw(")").nl().name(id_x), 2, 0 },
        { "call arguments", Toks().name(id_add).raw("(").nl().num(1).raw(",").nl().name(id_x).raw(")"), 2, 0 },
        { "conditional", Toks().name(id_x).raw("?").nl().num(1).raw(":").nl().num(2), 2, 0 },
        { "assignment", Toks().name(id_x).raw("=").nl().raw("(").nl().name(id_y).raw(")"), 2, 0 },
        { "undeclared function", Toks().name(id_zz).nl().raw("(").num(1).raw(")"), 1, 1 },
    };
    for (const Case& c : cases) {
        // The line counter runs on from case to case, so the test measures the increase from here.
        // A look-ahead that stepped over a line end and went back without restoring the counter
        // would make the increase too large.
        int line = ctx.current_line;
        ctx.error_count = 0;
        run(c.toks);
        EXPECT_EQ(c.errors, ctx.error_count) << c.what << "\n" << messages();
        EXPECT_EQ(line + c.lines, ctx.current_line) << c.what;
    }
}

TEST_F(ExprTest, PendingConditionsFillTheJumpLists)
{
    // x && y kept pending: two false branches, no true branch, falling through means true.
    ExprResult r = run(Toks().name(id_x).raw("&&").name(id_y), 1);
    EXPECT_EQ(ctx.false_count, 2);
    EXPECT_EQ(ctx.true_count, 0);
    EXPECT_EQ(r.code, "2:0 36 4:0 92 19:0 2:4 36 4:0 92 19:0");
    ctx.false_count = ctx.true_count = 0;
    // x || y: two true branches.
    r = run(Toks().name(id_x).raw("||").name(id_y), 1);
    EXPECT_EQ(ctx.true_count, 2);
    EXPECT_EQ(ctx.false_count, 0);
    EXPECT_EQ(r.code, "2:0 36 4:0 93 19:0 2:4 36 4:0 93 19:0");
    ctx.false_count = ctx.true_count = 0;
    // x<y && y<5: the compares themselves are negated into branches when false.
    r = run(Toks().name(id_x).raw("<").name(id_y).raw("&&").name(id_y).raw("<").num(5), 1);
    // A compare needs no extra test against zero: x<y would end in 90, and 89 takes its place so
    // that the branch is taken when the compare fails.
    EXPECT_EQ(r.code, "2:0 36 2:4 36 89 19:0 2:4 36 4:5 89 19:0");
    ctx.false_count = ctx.true_count = 0;
}

TEST_F(ExprTest, ConditionsUsedAsValuesBecomeZeroOrOne)
{
    // The assignment needs a value, so both pending branches are resolved inside the expression
    // and the counts are back to 0 afterwards.
    ExprResult r = run(Toks().name(id_x).raw("=").name(id_x).raw("&&").name(id_y));
    EXPECT_EQ(ctx.error_count, 0u) << messages();
    EXPECT_EQ(ctx.false_count, 0);
    EXPECT_EQ(ctx.true_count, 0);
    // condition; 1 into the temporary; jump over; 0 into it; its load; the store of x.
    EXPECT_EQ(r.code, "2:0 36 4:0 92 19:45 2:4 36 4:0 92 19:25 4:1 2:40 30 26 18:19 4:0 2:40 30 26 2:40 36 2:0 30");
    // Every branch lands on an item: the false branches on the store of 0.
    const char* d = r.raw.data();
    // These are the offsets of the displacement fields. Each condition is 20 bytes, so the
    // branches have theirs at 15 and 35; storing 1 takes bytes 40 to 53, and the jump at 54 has
    // its field at 55. Storing 0 starts at 60 and the load of the temporary at 74, which gives 60
    // - 15 = 45, 60 - 35 = 25 and 74 - 55 = 19.
    int32_t b1 = 15, b2 = 35, j = 55;
    EXPECT_EQ(b1 + zk_ir_read32(d + b1), 60);
    EXPECT_EQ(b2 + zk_ir_read32(d + b2), 60);
    EXPECT_EQ(j + zk_ir_read32(d + j), 74);
}

TEST_F(ExprTest, TruncatedAndShuffledStreamsEndCleanly)
{
    // Short streams from a small alphabet of tokens: every one ends without a crash or a hang.
    const Toks alphabet[] = {
        Toks().name(id_x), Toks().name(id_p), Toks().name(id_add), Toks().name(id_zz), Toks().num(3),
        Toks().raw("("), Toks().raw(")"), Toks().raw(","), Toks().raw("+"), Toks().raw("*"), Toks().raw("="),
        Toks().raw("["), Toks().raw("]"), Toks().raw("&&"), Toks().raw("-"), Toks().raw("!"),
        Toks().raw("++"), Toks().str(8), Toks().raw("<"), Toks().blank(),
        Toks().word(ZK_TOK_SYMBOL, 0x7FFFFF00), Toks().word(ZK_TOK_LINE, 7), Toks().raw("?"), Toks().raw("->"),
        Toks().raw("."), Toks().name(intern("int")), Toks().name(id_f), Toks().name(id_fp), Toks().raw("<<="),
        Toks().raw("%"), Toks().raw("/"), Toks().word(ZK_TOK_INT64, 5), Toks().raw("::"), Toks().raw("~"),
    };
    const int n = (int)(sizeof alphabet / sizeof alphabet[0]);
    // A fixed seed makes every run build the same 3000 streams, so a failing round can be
    // repeated.
    uint32_t seed = 12345;
    ctx.report_mode = ZK_REPORT_NONE;
    for (int round = 0; round < 3000; round++) {
        Toks t;
        int len = 1 + round % 9;
        for (int i = 0; i < len; i++) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits pick the token because the low bits of such a generator repeat after
            // very few steps.
            t.s += alphabet[(seed >> 16) % n].s;
        }
        // Every third round cuts one to three bytes off the end, which can split a token in the
        // middle of its payload. The second remainder keeps the amount within the size: with 2
        // bytes at most 2 are removed, so the length cannot wrap below zero.
        if (round % 3 == 0 && t.s.size() > 1)
            t.s.resize(t.s.size() - 1 - (seed >> 8) % 3 % t.s.size());
        ExprResult r = run(t, (int)(seed & 1));
        // The parser may stop early but must never report a position beyond the tokens it was
        // given.
        ASSERT_LE(r.pos, (int32_t)t.s.size());
        ctx.false_count = ctx.true_count = 0;
    }
}

}  // namespace

// c ? k1 : k2 with two constants of one width: the compare becomes the value without jumps,
// int constants on both layouts and 64-bit ones on the 64-bit layout.
static Toks select_of(Toks cond, int64_t k1, int64_t k2, bool wide)
{
    auto constant = [&](int64_t v) {
        if (!wide)
            return Toks().num((int32_t)v).s;
        std::string s(1, (char)ZK_TOK_INT64);
        s.append((const char*)&v, 8);
        return s;
    };
    cond.s += "?" + constant(k1) + ":" + constant(k2);
    return cond;
}

struct SelectCase {
    const char* what;
    Toks toks;
    const char* code;
};

// Walks the code item by item, since a search for the bytes 18 and 19 would also hit operands with
// those values. An item of unknown or cut length counts as a jump, so damaged code fails the tests
// that expect none.
static bool has_jump(const std::vector<char>& raw)
{
    for (size_t p = 0; p < raw.size();) {
        int32_t n = zk_ir_item_length((const uint8_t*)raw.data() + p, (int32_t)(raw.size() - p));
        if (n <= 0)
            return true;
        if (raw[p] == ZK_IR_JUMP || raw[p] == ZK_IR_BRANCH)
            return true;
        p += (size_t)n;
    }
    return false;
}

TEST_F(ExprTest, SelectOfTwoConstantsHasNoJumps)
{
    // x<y leaves its negated compare (89, 1 when x<y is false), widened to the operands' width.
    Toks less = Toks().name(id_x).raw("<").name(id_y);
    // The negated compare gives 0 when x<y and 1 otherwise; adding -1 turns that into a mask of
    // all ones or zero. The mask is combined by AND with k1 - k2, and k2 is added. For 3:5 this is
    // (-1 & -2) + 5 = 3 or 0 + 5 = 5. The AND is left out when the difference is -1, as for 6:7,
    // and the final addition when k2 is 0.
    const SelectCase cases[] = {
        { "x<y?3:5", select_of(less, 3, 5, false), "2:0 36 2:4 36 89 17:1,4 4:-1 48 4:-2 58 4:5 48" },
        { "x<y?6:7 (the second is the third less 1)", select_of(less, 6, 7, false),
          "2:0 36 2:4 36 89 17:1,4 4:-1 48 4:7 48" },
        { "x<y?3LL:5LL", select_of(less, 3, 5, true), "2:0 36 2:4 36 89 17:1,6 6:-1 63 6:-2 73 6:5 63" },
        { "x<y?-9LL:0LL (the third is 0)", select_of(less, -9, 0, true), "2:0 36 2:4 36 89 17:1,6 6:-1 63 6:-9 73" },
        { "x<y?2^40:-2^62", select_of(less, 1LL << 40, -(1LL << 62), true),
          "2:0 36 2:4 36 89 17:1,6 6:-1 63 6:4611687117939015680 73 6:-4611686018427387904 63" },
    };
    for (const SelectCase& c : cases) {
        ExprResult r = run(c.toks);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ctx.error_count, 0u) << messages();
        EXPECT_EQ(r.lr, ZK_LEVEL_VALUE);
        EXPECT_FALSE(has_jump(r.raw)) << r.code;
        EXPECT_EQ(r.code, c.code);
    }
}

TEST_F(Expr32Test, SelectOfTwoWideConstantsBranchesOnThe32BitLayout)
{
    // The int form is run first to show that the 32-bit layout still avoids jumps for constants of
    // its own width. Only the 64-bit pair has to fall back to branches, and it must do so without
    // a message.
    ExprResult narrow = run(select_of(Toks().name(id_x).raw("<").name(id_y), 3, 5, false));
    EXPECT_FALSE(has_jump(narrow.raw)) << narrow.code;
    ExprResult wide = run(select_of(Toks().name(id_x).raw("<").name(id_y), 3, 5, true));
    EXPECT_EQ(ctx.error_count, 0u) << messages();
    EXPECT_TRUE(has_jump(wide.raw)) << wide.code;
}
