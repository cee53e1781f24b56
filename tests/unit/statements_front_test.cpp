// The statement compiler with the real expression compiler behind it: whole
// units with calls, loops and pointers compile to function records in the
// order that the entry point needs them, and bad input gives its messages.
#include <gtest/gtest.h>
#include <algorithm>

#include "statements_support.h"

std::map<std::string, int32_t> seen_addresses;

struct FrontUnit {
    CompileContext ctx;
    std::string text;
    explicit FrontUnit(const std::string& src, bool builtin_rows = false)
    {
        unit_begin(&ctx);
        if (builtin_rows)
            bind_rows();
        text = tokens(&ctx, src);
        unit_compile(&ctx, text);
    }
    ~FrontUnit() { unit_end(&ctx); }
    // Prototypes compiled at the held code base bind to inner-function rows by name.
    void bind_rows()
    {
        ctx.code_base = ZK_BASE_STATE;
        const char* names[] = { "printf", "strlen", "strcmp" };
        for (int i = 0; i < 3; i++) {
            int id = intern_name(&ctx, names[i]);
            uint16_t row = (uint16_t)(40 + i + 1);
            memcpy((char*)ctx.name_hash + id + ZK_HASH_ID_INNER_ROW, &row, 2);
        }
    }
    std::string messages() { return ::messages(&ctx); }
    bool reported(int n) { return messages().find("C" + std::to_string(n)) != std::string::npos; }
};

static int count_tag(const std::vector<Item>& items, int tag)
{
    int n = 0;
    for (const Item& it : items)
        n += it.tag == tag;
    return n;
}

// Callee words of the call items of a function.
static std::vector<int32_t> callees(CompileContext* ctx, const FunctionRecord* f)
{
    std::vector<int32_t> out;
    for (const Item& it : items_of(ctx, f))
        if (it.tag == ZK_IR_CALL)
            out.push_back(zk_ir_read32(ctx->main_ir.data + it.position + 1));
    return out;
}

TEST(FrontEnd, ProgramWithLoopsPointersAndCallsCompiles)
{
    FrontUnit u("int printf(const char* format, ...);\n"
                "unsigned strlen(const char* s);\n"
                "int strcmp(const char* a, const char* b);\n"
                "int add(int a, int b) { return a + b; }\n"
                "int count(char* p, char* q) {\n"
                "  int n = 0;\n"
                "  while (*p) { n = n + 1; p = p + 1; }\n"
                "  if (strcmp(p, q) == 0) n = n + strlen(q); else n = n - 1;\n"
                "  return n;\n"
                "}\n"
                "int unused(int v) { return v * 2; }\n"
                "int main() {\n"
                "  int i; int total = 0;\n"
                "  for (i = 0; i < 10; i = i + 1) total = add(total, i);\n"
                "  printf(0, total, count(0, 0));\n"
                "  return 0;\n"
                "}\n",
                true);
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    ASSERT_EQ(3, u.ctx.function_record_count);
    EXPECT_EQ(global_symbol(&u.ctx, "main"), u.ctx.function_records[0].function);
    EXPECT_NE(nullptr, record_of(&u.ctx, "add"));
    EXPECT_NE(nullptr, record_of(&u.ctx, "count"));
    EXPECT_EQ(nullptr, record_of(&u.ctx, "unused"));
    // main calls the start-up placeholder, add, count and printf's inner row.
    std::vector<int32_t> c = callees(&u.ctx, record_of(&u.ctx, "main"));
    EXPECT_TRUE(std::find(c.begin(), c.end(), ZK_NAME_INNER_BASE + 40) != c.end());
    std::vector<int32_t> k = callees(&u.ctx, record_of(&u.ctx, "count"));
    EXPECT_TRUE(std::find(k.begin(), k.end(), ZK_NAME_INNER_BASE + 41) != k.end());
    EXPECT_TRUE(std::find(k.begin(), k.end(), ZK_NAME_INNER_BASE + 42) != k.end());
    // The for loop of main and the while loop of count carry their marks.
    std::vector<Item> m = items_of(&u.ctx, record_of(&u.ctx, "main"));
    EXPECT_EQ(1, count_tag(m, ZK_IR_LOOP_BEGIN));
    EXPECT_EQ(1, count_tag(m, ZK_IR_LOOP_END));
    std::vector<Item> n = items_of(&u.ctx, record_of(&u.ctx, "count"));
    EXPECT_EQ(1, count_tag(n, ZK_IR_LOOP_BEGIN));
    // Every jump and branch of every body lands on one of its items or at its end.
    for (int i = 0; i < u.ctx.function_record_count; i++) {
        const FunctionRecord* f = &u.ctx.function_records[i];
        std::vector<Item> items = items_of(&u.ctx, f);
        for (const Item& it : items) {
            if (it.tag != ZK_IR_JUMP && it.tag != ZK_IR_BRANCH)
                continue;
            int t = jump_target(it);
            bool on_item = t == f->ir_start + f->ir_length;
            for (const Item& other : items)
                on_item = on_item || other.position == t;
            EXPECT_TRUE(on_item) << "function " << i << " jump at " << it.position << " to " << t;
        }
    }
}

TEST(FrontEnd, BadInputGivesItsMessageWithoutACrash)
{
    struct Case {
        const char* src;
        int message;
    };
    const Case cases[] = {
        { "int main() { int x; x = 1 return x; }", 2143 },
        { "int main() { return undeclared_name; }", 2065 },
        { "int main() { int a; int a; return 0; }", 2086 },
        { "void f() { return 1; } int main() { f(); return 0; }", 2562 },
        { "int main() { while (1 < 2 { } return 0; }", 2143 },
    };
    for (const Case& c : cases) {
        FrontUnit u(c.src);
        EXPECT_TRUE(u.reported(c.message)) << c.src << "\n" << u.messages();
        EXPECT_EQ(0, u.ctx.scope_depth) << c.src;
        EXPECT_GT(u.ctx.error_count, 0u) << c.src;  // no image follows
    }
}
