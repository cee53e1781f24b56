// Messages of the operand checks, uninitialised reads and unused symbols with
// their numbers and arguments, the constant-name scanner's steps over every
// marker, and the constant evaluator's bounded scratch buffer.
#include "expr_support.h"
#include "zkexpr.h"
#include <algorithm>

namespace {

struct MessageCase {
    const char* what;
    Toks toks;
    const char* parts[3];
    int detail;             // the check's detail number: named by the types, never shown as a number
    bool in_context;        // operator and assignment checks leave it in the context
};

TEST_F(ExprTest, OperandChecksReportNumberAndDetail)
{
    const MessageCase cases[] = {
        { "int to pointer", Toks().name(id_q).raw("=").num(1),
          { "C2440", "'=': cannot convert from 'int' to 'int *q'", "" }, 3262, true },
        { "pointer to int", Toks().name(id_x).raw("=").name(id_p),
          { "C2440", "from 'char *p' to 'int x'", "" }, 302, true },
        { "unlike pointers", Toks().name(id_q).raw("=").name(id_p),
          { "C2440", "from 'char *p' to 'int *q'", "" }, 316, true },
        { "argument 1 pointer for int", Toks().name(id_f).raw("(").name(id_p).raw(")"),
          { "C2664", "'int f(int)': argument 1", "from 'char *p' to 'int'" }, 1707, false },
        { "argument 2 of add", Toks().name(id_add).raw("(").num(1).raw(",").name(id_q).raw(")"),
          { "C2664", "argument 2", "from 'int *q' to 'int'" }, 1707, false },
        { "int pointer for char pointer", Toks().name(id_printf).raw("(").name(id_q).raw(")"),
          { "C2664", "argument 1", "from 'int *q' to 'char *'" }, 1891, false },
        { "int for char pointer", Toks().name(id_printf).raw("(").num(5).raw(")"),
          { "C2664", "argument 1", "from 'int' to 'char *'" }, 1992, false },
        { "pointer times int", Toks().name(id_q).raw("*").name(id_x),
          { "C2296", "'*': not allowed with a left operand of type 'int *q'", "" }, 2056, true },
        { "double to pointer cast", Toks().raw("(").name(intern("int")).raw("*)(").name(intern("double")).raw(")")
                                       .name(id_x), { "C2440", "from 'double' to 'int *'", "" }, 512, true },
    };
    for (const MessageCase& c : cases) {
        ctx.error_count = 0;
        ctx.message_length = 0;
        ctx.operand_detail = 0;
        run(c.toks);
        SCOPED_TRACE(c.what);
        EXPECT_GT(ctx.error_count, 0u);
        if (c.in_context) {
            EXPECT_EQ(c.detail, ctx.operand_detail);
        }
        for (const char* part : c.parts)
            EXPECT_NE(messages().find(part), std::string::npos) << part << "\n" << messages();
        EXPECT_EQ(std::string::npos, messages().find(" (" + std::to_string(c.detail) + ")")) << messages();
    }
}

// The call-argument check returns its detail; without a code buffer it reports nothing.
TEST_F(ExprTest, ArgumentChecksReturnTheirDetail)
{
    struct Case { const char* what; int function, param, arg, detail; };
    const Case cases[] = {
        { "pointer for int", fn_f, 0, p, 1707 },
        { "second of add", fn_add, 1, q, 1707 },
        { "int pointer for char pointer", fn_printf, 0, q, 1891 },
        { "int for char pointer", fn_printf, 0, x, 1992 },
        { "int for int", fn_add, 0, x, 0 },
    };
    for (const Case& c : cases) {
        AttrRecord param, arg;
        ZK_compile_parapos_to_pattr(&ctx, c.function + ZK_SYMBOL_HEAD + c.param * ZK_SYMBOL_OVERHEAD, &param, 0);
        ZK_compile_parapos_to_pattr(&ctx, c.arg, &arg, 0);
        ctx.error_count = 0;
        EXPECT_EQ(c.detail, check_call_argument(&ctx, &param, &arg, c.param + 1, NULL)) << c.what;
        EXPECT_EQ(0u, ctx.error_count) << c.what;
    }
}

TEST_F(ExprTest, UninitialisedReadIsReportedOnce)
{
    int id_w = intern("w");
    int w = symbol(id_w, ZK_TC_INT, ZK_TC_INT, 0, (int32_t)(ZK_SLOT_LOCAL | 40), 4);
    run(Toks().name(id_x).raw("=").name(id_w).raw("+").num(1));
    EXPECT_EQ(ctx.error_count, 1u);
    EXPECT_NE(messages().find("C4700: 'w'"), std::string::npos) << messages();
    run(Toks().name(id_x).raw("=").name(id_w));
    EXPECT_EQ(ctx.error_count, 1u) << messages();
    // A store, an address taken or a read inside sizeof gives no message.
    int id_s = intern("s"), id_t = intern("t"), id_z = intern("z");
    symbol(id_s, ZK_TC_INT, ZK_TC_INT, 0, (int32_t)(ZK_SLOT_LOCAL | 44), 4);
    symbol(id_t, ZK_TC_INT, ZK_TC_INT, 0, (int32_t)(ZK_SLOT_LOCAL | 48), 4);
    symbol(id_z, ZK_TC_INT, ZK_TC_INT, 0, (int32_t)(ZK_SLOT_LOCAL | 52), 4);
    run(Toks().name(id_s).raw("=").num(2).raw(",").name(id_x).raw("=").name(id_s));
    run(Toks().name(id_q).raw("=&").name(id_t).raw(",").name(id_x).raw("=").name(id_t));
    run(Toks().name(id_x).raw("=").name(id_sizeof).raw("(").name(id_z).raw(")"));
    EXPECT_EQ(ctx.error_count, 1u) << messages();
    (void)w;
}

struct UnusedCase {
    int level;
    int depth;         // scope depth at the scan
    const char* text;  // expected message, or "" for none
};

TEST_F(ExprTest, UnusedSymbolsByWarningLevel)
{
    // A local never referenced, and a parameter never referenced.
    int id_loc = intern("loc"), id_par = intern("par");
    const UnusedCase cases[] = {
        { 0, 1, "" }, { 1, 1, "C4101: 'loc'" }, { 3, 1, "C4101: 'loc'" }, { 4, 1, "C4100: 'par'" },
    };
    for (const UnusedCase& c : cases) {
        push_scope();
        symbol(id_par, ZK_TC_INT, ZK_TC_INT, 0, (int32_t)(ZK_SLOT_PARAM | 8), 4);
        symbol(id_loc, ZK_TC_INT, ZK_TC_INT, 0, (int32_t)(ZK_SLOT_LOCAL | 60), 4);
        ctx.message_length = 0;
        ctx.settings.warning_level = (uint8_t)c.level;
        check_unused_symbols(&ctx);
        SCOPED_TRACE(c.level);
        if (*c.text)
            EXPECT_NE(messages().find(c.text), std::string::npos) << messages();
        else
            EXPECT_EQ(messages(), "");
        if (c.level < 4)
            EXPECT_EQ(messages().find("C4100"), std::string::npos) << messages();
    }
    // A referenced local is never reported; the walk stops at its scope's marker.
    push_scope();
    int used = symbol(id_loc, ZK_TC_INT, ZK_TC_INT, ZK_SF_USED, (int32_t)(ZK_SLOT_LOCAL | 64), 4);
    ctx.message_length = 0;
    ctx.settings.warning_level = 4;
    check_unused_symbols(&ctx);
    EXPECT_EQ(messages(), "");
    (void)used;
}

TEST_F(ExprTest, UnusedGlobalNeedsLevelTwo)
{
    int id_glob = intern("glob");
    ctx.scope_depth = 0;
    ctx.symbol_store_length -= 0;
    // A namespace-scope variable at the end of the store with no marker after it.
    int s = symbol(id_glob, ZK_TC_INT, ZK_TC_INT, 0, 1024, 4);
    zk_sym(&ctx, s)->file_line = (uint32_t)(ctx.first_own_file | (7 << ZK_POS_FILE_BITS));
    ctx.settings.warning_level = 1;
    ctx.message_length = 0;
    check_unused_symbols(&ctx);
    EXPECT_EQ(messages().find("C4102"), std::string::npos) << messages();
    ctx.settings.warning_level = 2;
    check_unused_symbols(&ctx);
    EXPECT_NE(messages().find("(7):error C4102: 'glob'"), std::string::npos) << messages();
}

TEST_F(ExprTest, ConstantNameScannerStepsOverEveryMarker)
{
    // sizeof( x <line break> <string> <wide string> <int 41> <uint 41> <float> ) + 1
    Toks t;
    t.name(id_sizeof).raw("(").name(id_x);
    t.s += (char)ZK_TOK_NEWLINE;
    t.word(ZK_TOK_STRING, 0x29).word(ZK_TOK_WSTRING, 0x29).num(')').unum(')').word(ZK_TOK_FLOAT, 0x29292929);
    t.raw(")+");
    std::vector<char> text(t.s.begin(), t.s.end());
    int32_t close = (int32_t)t.s.size() - 1;  // the position of '+'
    int line = ctx.current_line;
    uint8_t marker = 0;
    EXPECT_EQ(scan_constant_name(&ctx, text.data(), 0, (int32_t)text.size(), NULL, &marker, 1), close);
    EXPECT_EQ(ctx.current_line, line + 1);
    // A variable needs code; an enumerator counts only as a whole initialiser.
    Toks v = Toks().name(id_x).raw("+");
    std::vector<char> vt(v.s.begin(), v.s.end());
    EXPECT_EQ(scan_constant_name(&ctx, vt.data(), 0, (int32_t)vt.size(), NULL, &marker, 1), 0);
    int id_e = intern("E1");
    int e = symbol(id_e, ZK_KIND_ALIAS, ZK_TC_INT, 0, 0, 3);
    Toks e1 = Toks().name(id_e).raw(";"), e2 = Toks().name(id_e).raw("+");
    std::vector<char> et1(e1.s.begin(), e1.s.end()), et2(e2.s.begin(), e2.s.end());
    EXPECT_EQ(scan_constant_name(&ctx, et1.data(), 0, (int32_t)et1.size(), NULL, &marker, 1), ZK_TOK_WORD_SIZE);
    EXPECT_EQ(scan_constant_name(&ctx, et2.data(), 0, (int32_t)et2.size(), NULL, &marker, 0), 0);
    // A function without an address, used as a value, is accepted and marked.
    int id_h = intern("h");
    function(id_h, ZK_TC_INT, -1, 0, {});
    Toks h = Toks().name(id_h).raw(";"), hc = Toks().name(id_h).raw("(");
    std::vector<char> ht(h.s.begin(), h.s.end()), hct(hc.s.begin(), hc.s.end());
    int out = 0;
    EXPECT_EQ(scan_constant_name(&ctx, ht.data(), 0, (int32_t)ht.size(), &out, &marker, 1), ZK_TOK_WORD_SIZE);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(scan_constant_name(&ctx, hct.data(), 0, (int32_t)hct.size(), NULL, &marker, 1), 0);
    (void)e;
}

TEST_F(ExprTest, ConstantEvaluatorBoundsItsScratchBuffer)
{
    // A long constant expression folds and fits; one whose code outgrows
    // the scratch buffer is reported, and nothing is written past it.
    Toks folded, code;
    folded.num(1);
    code.name(id_x);
    for (int i = 0; i < 2000; i++) {
        folded.raw("+").num(1);
        code.raw("+").name(id_x);
    }
    std::vector<char> ft(folded.s.begin(), folded.s.end()), ct(code.s.begin(), code.s.end());
    AttrRecord a;
    memset(&a, 0, sizeof a);
    int32_t pos = 0;
    EXPECT_EQ(ZK_compile_get_const_var(&ctx, ft.data(), &pos, (int32_t)ft.size(), &a, 0), ZK_LEVEL_CONSTANT);
    EXPECT_EQ(a.constant, 2001);
    EXPECT_EQ(ctx.error_count, 0u) << messages();
    pos = 0;
    EXPECT_EQ(ZK_compile_get_const_var(&ctx, ct.data(), &pos, (int32_t)ct.size(), &a, 0), ZK_LEVEL_ERROR);
    EXPECT_NE(messages().find("C1026"), std::string::npos) << messages();
}

} // namespace

namespace {

TEST_F(ExprTest, StringSubscriptsFoldOnlyInsideTheLiteral)
{
    // The pool record: its length, four bytes, then the text.
    const char text[] = "abc";
    int32_t rec = ctx.string_pool_used;
    int32_t need = rec + 5 + 4;
    if (need > ctx.string_pool_capacity) {
        ctx.string_pool = (char*)realloc(ctx.string_pool, (size_t)need + 16);
        ctx.string_pool_capacity = need + 16;
    }
    int32_t n = 3;
    memcpy(ctx.string_pool + rec, &n, 4);
    ctx.string_pool[rec + 4] = 0;
    memcpy(ctx.string_pool + rec + 5, text, 4);
    ctx.string_pool_used = need;
    ExprResult r = run(Toks().str(rec).raw("[").num(1).raw("]"));
    EXPECT_EQ(r.lr, ZK_LEVEL_CONSTANT);
    EXPECT_EQ(r.a.constant, 'b');
    r = run(Toks().str(rec).raw("[").num(3).raw("]"));
    EXPECT_EQ(r.lr, ZK_LEVEL_CONSTANT);
    EXPECT_EQ(r.a.constant, 0);
    // Outside the literal nothing is folded from beyond it: the placed text is read.
    r = run(Toks().str(rec).raw("[").num(9).raw("]"));
    EXPECT_EQ(r.lr, ZK_LEVEL_ADDRESS);
    r = run(Toks().str(rec).raw("[-").num(1).raw("]"));
    EXPECT_EQ(r.lr, ZK_LEVEL_ADDRESS);
}

TEST_F(ExprTest, FloatingChainsAreNotRegrouped)
{
    // x + 1.5 + 2.5 is (x + 1.5) + 2.5 for a double x: two adds, no combined constant.
    int id_d = intern("dd");
    symbol(id_d, ZK_TC_DOUBLE, ZK_TC_DOUBLE, ZK_SF_DEFINED, (int32_t)(ZK_SLOT_LOCAL | 56), 8);
    double k1 = 1.5, k2 = 2.5;
    int64_t b1, b2;
    memcpy(&b1, &k1, 8);
    memcpy(&b2, &k2, 8);
    Toks t;
    t.name(id_d).raw("+");
    t.s += (char)ZK_TOK_DOUBLE;
    t.s.append((const char*)&b1, 8);
    t.raw("+");
    t.s += (char)ZK_TOK_DOUBLE;
    t.s.append((const char*)&b2, 8);
    ExprResult r = run(t);
    EXPECT_EQ(std::count(r.raw.begin(), r.raw.end(), (char)ZK_IR_ADD_DOUBLE), 2) << r.code;
    // The integer chain x + 1 + 2 is one add of 3.
    r = run(Toks().name(id_x).raw("+").num(1).raw("+").num(2));
    EXPECT_NE(r.code.find("4:3 48"), std::string::npos) << r.code;
}

TEST_F(ExprTest, IdentitiesKeepSideEffectsAndTypes)
{
    // f(1) & 0, f(1) * 0 and f(1) | -1 keep the call; x * 0 with no effects folds.
    const Toks keep[] = {
        Toks().name(id_f).raw("(").num(1).raw(")&").num(0),
        Toks().name(id_f).raw("(").num(1).raw(")*").num(0),
        Toks().name(id_f).raw("(").num(1).raw(")|-").num(1),
        Toks().raw("(").name(id_x).raw("=").num(5).raw(")*").num(0),
    };
    for (const Toks& t : keep) {
        ExprResult r = run(t);
        EXPECT_EQ(r.lr, ZK_LEVEL_VALUE) << r.code;
    }
    ExprResult r = run(Toks().name(id_x).raw("*").num(0));
    EXPECT_EQ(r.lr, ZK_LEVEL_CONSTANT);
    EXPECT_EQ(r.code, "4:0");
    // u & 0 is an unsigned 0; a value kept by an identity takes the promoted type.
    r = run(Toks().name(id_u).raw("&").num(0));
    EXPECT_EQ(r.a.kind, ZK_TC_UINT);
}

} // namespace

namespace {

TEST_F(ExprTest, CallsOfMoreThanTheArgumentLimitAreReported)
{
    // printf takes any number of arguments; 300 of them are more than one call holds.
    Toks t;
    t.name(id_printf).raw("(").str(0);
    for (int i = 0; i < 300; i++)
        t.raw(",").num(i);
    t.raw(")");
    run(t);
    EXPECT_NE(messages().find("C1028"), std::string::npos) << messages().substr(0, 300);
    ctx.message_length = 0;
    Toks ok;
    ok.name(id_printf).raw("(").str(0);
    for (int i = 0; i < 200; i++)
        ok.raw(",").num(i);
    ok.raw(")");
    run(ok);
    EXPECT_EQ(messages().find("C1028"), std::string::npos);
}

} // namespace
