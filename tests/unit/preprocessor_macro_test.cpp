// Preprocessor: macro expansion as C and C++ define it, pasting, variadic
// forms, the expansion limits and the #pragma push_macro stack.
#include "preprocessor_support.h"

namespace {

TEST_F(Pre, MacrosExpandAsCDefinesThem)
{
    const TokenCase cases[] = {
        // A name met again inside its own expansion stays a name.
        { "#define f(x) g(x)\n#define g(x) f(x)\nf(1)", "f ( i1 )" },
        { "#define foo foo a\nfoo", "foo a" },
        { "#define x (4 + y)\n#define y (2 * x)\nx y", "( i4 + ( i2 * x ) ) ( i2 * ( i4 + y ) )" },
        { "#define f(x) x\nf(f(1))", "i1" },
        { "#define h(x) x(2)\nh(h)", "h ( i2 )" },
        { "#define g F(g)\n#define F(x) x\ng", "g" },
        // The end of an expansion is read again with what follows it.
        { "#define f(a) a*g\n#define g(a) f(a)\nf(2)(9)", "i2 * i9 * g" },
        { "#define f(x) x f\nf(1)(2)", "i1 f ( i2 )" },
        { "#define LPAREN (\n#define F(x) [x]\n#define G F LPAREN 1)\nG", "F ( i1 )" },
        // Arguments are expanded before they are substituted, unless # or ## takes them.
        { "#define STR(x) #x\n#define XSTR(x) STR(x)\n#define V 42\nXSTR(V), STR(V)", "s\"42\" , s\"V\"" },
        { "#define STR(x) #x\n#define XSTR(x) STR(x)\n#define A B\n#define B 1\nXSTR(A)", "s\"1\"" },
        { "#define STR(x) #x\n#define XSTR(x) STR(x)\n#define Q \"q\"\nXSTR(Q)", "s\"\"q\"\"" },
        { "#define CAT(a,b) a##b\n#define XCAT(a,b) CAT(a,b)\n#define P pre\nXCAT(P,fix) CAT(P,fix)",
          "prefix Pfix" },
        { "#define EMPTY\n#define F(x) [x]\nF(EMPTY)", "[ ]" },
        { "#define STR(x) #x\n#define XSTR(x) STR(x)\n\nXSTR(__LINE__), XSTR(__FILE__)", "s\"4\" , s\"\"pp.cpp\"\"" },
        { "#define MAX(a, b) ((a) > (b) ? (a) : (b))\nMAX(1, MAX(2, 3))",
          "( ( i1 ) > ( ( ( i2 ) > ( i3 ) ? ( i2 ) : ( i3 ) ) ) ? ( i1 ) : ( ( ( i2 ) > ( i3 ) ? ( i2 ) : ( i3 ) ) ) )" },
        { "#define DO(x) do { x; } \\\n while (0)\nDO(f())", "do { f ( ) ; } while ( i0 )" },
        { "#define LIST 1,2\n#define F(x) {x}\nF(LIST)", "{ i1 , i2 }" },
        // A function-like name gets its arguments from what follows it.
        { "#define OBJ FN\n#define FN(x) x+1\nOBJ(2)", "i2 + i1" },
        { "#define APPLY(f, args) f args\n#define ADD(a,b) a+b\nAPPLY(ADD, (1,2))", "i1 + i2" },
        { "#define ARGS (3,4)\n#define ADD(a,b) a+b\n#define CALL ADD ARGS\nCALL", "i3 + i4" },
        { "#define F(x) x\n#define G F\nG (5) G", "i5 F" },
        { "#define ADD(a,b) a+b\n#define WRAP(x) [x]\n#define CALL(args) WRAP(ADD args)\nCALL((1,2))", "[ i1 + i2 ]" },
        // Stringizing keeps the argument's spelling.
        { "#define S(x) #x\nS(\"a\\n\")", "s\"\"a\\n\"\"" },
        { "#define S(x) #x\nS(  a  (  b  )  )", "s\"a ( b )\"" },
        { "#define S(x) #x\nS()", "s\"\"" },
        { "#define S(x) #x \"!\"\nS(k)", "s\"k!\"" },
        // Pasting.
        { "#define CAT(a,b) a##b\nCAT(x,1) CAT(,y) CAT(,)", "x1 y" },
        { "#define CAT3(a,b,c) a##b##c\nCAT3(a,b,c)", "abc" },
        { "#define W(s) L##s\n#define WIDEN(s) W(s)\nW(\"w\") WIDEN(__FILE__) W(__FILE__)",
          "L\"wpp.cpp\" L__FILE__" },
        { "#define T(n) int var##n;\nT(1) T(2)", "int var1 ; int var2 ;" },
        { "#define WL L##\"ab\"\nWL", "L\"ab\"" },
        { "#define CAT(a,b) a##b\n#define AB 7\nCAT(A,B)", "i7" },
        { "#define CAT(a,b) a##b\n#define g CAT(g,)\ng", "g" },
        // Pasting inside the arguments of an inner call is done before that call.
        { "#define F(x) x\n#define G(N) F(a##N)\nG(1) G(2)", "a1 a2" },
        { "#define F(x) x\n#define G(N) F(a##N##b)\nG(1)", "a1b" },
        { "#define F(x) x\n#define G(N) F(N##_t)\nG() G(my)", "_t my_t" },
        { "#define F(x) x\n#define G(N) F(#N)\nG(1)", "s\"1\"" },
        { "#define F(x) x\n#define H(m, v) m(v)\n#define G(N) H(F, a##N)\nG(1)", "a1" },
        { "#define F(x) x\n#define G(N) F(F(a##N))\n#define O F(b##2)\nG(1) O", "a1 b2" },
        { "#define F(x, y) x y\n#define G(N) F(a##N, (N##N))\nG(1)", "a1 ( i11 )" },
        { "#define F(x) x\n#define ONE 1\n#define G(N) F(a##N)\n#define XG(N) G(N)\nG(ONE) XG(ONE)", "aONE a1" },
        { "#define F(x) x\n#define V_1 11\n#define G(N) F(V_##N)\nG(1)", "i11" },
        { "#define F(x) x\n#define D2(x) x*2\n#define G(p) F(p##2(3))\nG(D)", "i3 * i2" },
        { "#define S(x) #x\n#define V_1 11\n#define G(N) S(V_##N)\nG(1)", "s\"V_1\"" },
        { "#define F(x) x\n#define G(s) F(L##s)\nG(\"w\")", "L\"w\"" },
        { "#define F(...) f(__VA_ARGS__)\n#define G(n, ...) F(n, ##__VA_ARGS__)\nG(1) G(1, 2, 3)",
          "f ( i1 ) f ( i1 , i2 , i3 )" },
        { "#define F(x) x\n#define G(p, ...) F(p##__VA_ARGS__)\n#define H(...) F(__VA_ARGS__##2)\nG(a, 1) H(b)",
          "a1 b2" },
        // Variadic forms.
        { "#define V(...) f(__VA_ARGS__)\nV() V(1) V(1, 2, 3)", "f ( ) f ( i1 ) f ( i1 , i2 , i3 )" },
        { "#define V(fmt, ...) p(fmt, __VA_ARGS__)\nV(\"a\") V(\"b\", 1)", "p ( s\"a\" ) p ( s\"b\" , i1 )" },
        { "#define V(args...) f(args, __VA_ARGS__)\nV(1,2)", "f ( args , i1 , i2 )" },
        { "#define S(...) #__VA_ARGS__\nS(a, b) S(a,b) S()", "s\"a, ba,b\"" },
        { "#define INNER(a, b) a - b\n#define OUTER(...) INNER(__VA_ARGS__)\nOUTER(5, 3)", "i5 - i3" },
        { "#define COUNT(...) N(__VA_ARGS__, 3, 2, 1)\n#define N(a, b, c, n, ...) n\nCOUNT(x, y)", "i2" },
        // Double-byte characters belong to names, also of macros and parameters.
        { "#define \xD6\xD0 5\n#define F(\xB0\xA1) \xB0\xA1+1\n#ifdef \xD6\xD0\nF(\xD6\xD0)\n#endif", "i5 + i1" },
    };
    expect_clean_tokens(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(Pre, MacroLimitsAndTheirMessages)
{
    // Mutually recursive function-like macros stop at once, with no message.
    run("#define f(x) g(x)+1\n#define g(x) f(x)*2\nf(3) end");
    EXPECT_EQ("f ( i3 ) * i2 + i1 end", text());
    EXPECT_EQ(0u, ctx.error_count) << messages();
    // The argument count is checked against the parameters.
    struct Case { const char* src; int message; };
    const Case cases[] = {
        { "#define F(a, b) a\nF()", 4003 }, { "#define F(a, ...) a\nF()", 0 }, { "#define F() 1\nF(2)", 4002 },
        { "#define F(a, b, ...) a\nF(1)", 4003 }, { "#define F(a...) a\n", 0 }, { "#define F(a ...) a\n", 2010 }, { "#define F(..., a) a\n", 2010 },
        { "#define O 1\n#if O(2)\n#endif\n", 4068 },
    };
    for (const Case& c : cases) {
        begin();
        run(c.src);
        if (c.message)
            EXPECT_TRUE(reported(c.message)) << c.src << ": " << messages();
        else
            EXPECT_EQ(0u, ctx.error_count) << c.src << ": " << messages();
    }
}

TEST_F(Pre, PushAndPopMacroRestoreExactly)
{
    const TokenCase cases[] = {
        // No #undef between: the live definition stays live.
        { "#define X 1\n#pragma push_macro(\"X\")\n#pragma pop_macro(\"X\")\nX", "i1" },
        { "#define X 1\n#pragma push_macro(\"X\")\n#pragma pop_macro(\"X\")\n#undef X\n#define X 3\nX", "i3" },
        { "#define X 1\n#pragma push_macro(\"X\")\n#undef X\nX\n#pragma pop_macro(\"X\")\nX", "X i1" },
        { "#pragma push_macro(\"Y\")\n#define Y 2\nY\n#pragma pop_macro(\"Y\")\nY", "i2 Y" },
        { "#define Z 1\n#pragma push_macro(`Z`)\n#pragma push_macro(\"Z\")\n#undef Z\n#define Z 2\n"
          "#pragma pop_macro(\"Z\")\nZ\n#pragma pop_macro(\"Z\")\nZ",
          "i1 i1" },
    };
    expect_clean_tokens(cases, sizeof cases / sizeof cases[0]);
    // A restored definition is compared like the one that was pushed.
    begin();
    run("#define X 1\n#pragma push_macro(\"X\")\n#pragma pop_macro(\"X\")\n#define X 2\nX");
    EXPECT_TRUE(reported(4005)) << messages();
    EXPECT_EQ("i1", text());
}

}  // namespace

namespace {

// Invocations nested past the nesting limit end without a crash; the text
// after them is still preprocessed.
TEST_F(Pre, NestingPastTheLimitEndsCleanly)
{
    std::string nested = "#define F(x) x\n#define G(x) F(x)\n";
    for (int i = 0; i < 400; i++)
        nested += i % 2 ? "F(" : "G(";
    nested += "1";
    for (int i = 0; i < 400; i++)
        nested += ")";
    run(nested + "\nafter");
    EXPECT_EQ("after", text().substr(text().size() - 5));
    EXPECT_EQ(-1, ctx.pp_expansion_top);
}

}  // namespace
