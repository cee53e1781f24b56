// The return items of every result kind, and structures returned by value:
// an integer when they fit one, else a copy into the result object whose
// address is returned.
#include <gtest/gtest.h>

#include "statements_support.h"

std::map<std::string, int32_t> seen_addresses;

struct ReturnUnit {
    CompileContext ctx;
    std::string text;
    explicit ReturnUnit(const std::string& src)
    {
        unit_begin(&ctx, true);  // every body is kept
        text = tokens(&ctx, src);
        unit_compile(&ctx, text);
    }
    ~ReturnUnit() { unit_end(&ctx); }
    std::vector<int> tags(const char* name)
    {
        std::vector<int> out;
        const FunctionRecord* f = record_of(&ctx, name);
        if (f)
            for (const Item& it : items_of(&ctx, f))
                out.push_back(it.tag);
        return out;
    }
};

TEST(ReturnItems, EachResultKindHasItsReturnItem)
{
    ReturnUnit u("char c(int v) { return v; }\nshort s(int v) { return v; }\nint i(int v) { return v; }\n"
                 "long long l(int v) { return v; }\nunsigned long long u(int v) { return v; }\n"
                 "char* p(char* v) { return v; }\nvoid n(int v) { return; }\n"
                 "double d(int v) { return v; }\nfloat f(int v) { return v; }\n");
    ASSERT_EQ(0u, u.ctx.error_count) << messages(&u.ctx);
    struct Case {
        const char* name;
        int item;
    } cases[] = {
        { "c", ZK_IR_RETURN8 }, { "s", ZK_IR_RETURN16 }, { "i", ZK_IR_RETURN32 }, { "l", ZK_IR_RETURN64 },
        { "u", ZK_IR_RETURN64 }, { "p", ZK_IR_RETURN64 }, { "n", ZK_IR_RETURN }, { "d", ZK_IR_RETURN_DOUBLE },
        { "f", ZK_IR_RETURN_FLOAT },
    };
    for (const Case& c : cases) {
        std::vector<int> t = u.tags(c.name);
        ASSERT_GE(t.size(), 2u) << c.name;
        EXPECT_EQ(c.item, t.back()) << c.name;  // the return ends the body: no closing item 41
    }
}

TEST(ReturnItems, StructuresByValue)
{
    ReturnUnit u("struct P { int a; int b; };\nstruct Q { int a; int b; int c; };\n"
                 "struct P small(struct P* q) { return *q; }\nstruct Q large(struct Q* q) { return *q; }\n");
    ASSERT_EQ(0u, u.ctx.error_count) << messages(&u.ctx);
    // Eight bytes come back as a 64-bit integer.
    std::vector<int> s = u.tags("small");
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(ZK_IR_LOAD64, s[s.size() - 2]);
    EXPECT_EQ(ZK_IR_RETURN64, s.back());
    // Twelve bytes are copied into the result object; its address is returned.
    std::vector<int> l = u.tags("large");
    std::vector<int> tail(l.end() - 6, l.end());
    EXPECT_EQ((std::vector<int>{ ZK_IR_BLOCK_STORE, ZK_IR_POP, ZK_IR_PARAM_SLOT, ZK_IR_LOAD64, ZK_IR_RETURN64 }),
              std::vector<int>(tail.begin() + 1, tail.end()));
    const FunctionRecord* f = record_of(&u.ctx, "large");
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(ZK_TC_POINTER, f->param_kinds[0]);  // the hidden result pointer comes first
}
