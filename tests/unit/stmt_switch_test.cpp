// The switch's dispatch item by item: which case sets become jump tables and
// which compares, where the selector is read, the table words behind the
// body, and the relocation of what the body holds when it moves.
#include <gtest/gtest.h>
#include <algorithm>

#include "statements_support.h"

std::map<std::string, int32_t> seen_addresses;

struct SwitchUnit {
    CompileContext ctx;
    std::string text;
    explicit SwitchUnit(const std::string& body, const std::string& params = "int x")
    {
        unit_begin(&ctx);
        text = tokens(&ctx, "int f(" + params + ") {\n" + body + "\n}\nint main() { return f(0); }\n");
        unit_compile(&ctx, text);
    }
    ~SwitchUnit() { unit_end(&ctx); }
    std::string messages() { return ::messages(&ctx); }
    const FunctionRecord* f() { return record_of(&ctx, "f"); }
    std::vector<Item> items() { return items_of(&ctx, f()); }
    int count(int tag)
    {
        std::vector<Item> all = items();
        return (int)std::count_if(all.begin(), all.end(), [&](const Item& it) { return it.tag == tag; });
    }
    // The 64-bit constants that the dispatch compares the selector with.
    std::vector<int64_t> compared()
    {
        std::vector<int64_t> out;
        std::vector<Item> all = items();
        for (size_t i = 0; i + 1 < all.size(); i++)
            if (all[i].tag == ZK_IR_INT64 && all[i + 1].tag == ZK_IR_EQ64)
                out.push_back(zk_ir_read64(ctx.main_ir.data + all[i].position + 1));
        return out;
    }
    // Final IR target of table word k of the function.
    int word_target(const Item& table_item, int k)
    {
        const FunctionRecord* r = f();
        int32_t off = zk_ir_read32(ctx.main_ir.data + table_item.position + 1);
        int first = table_item.position + 1 + off;
        EXPECT_GE(first, r->ir_start + r->ir_length);
        return table_item.position + ZK_SWITCH_COUNT_FIELD + zk_ir_read32(ctx.main_ir.data + first + 4 * k);
    }
    const Item* item_after(int position, int tag)
    {
        static Item found;
        for (const Item& it : items())
            if (it.position >= position && it.tag == tag) {
                found = it;
                return &found;
            }
        return NULL;
    }
};

static const char* five_cases(const char* labels)
{
    static std::string s;
    s = std::string("switch (x) { ") + labels + " }\nreturn 0;";
    return s.c_str();
}

TEST(SwitchDispatch, CaseSetsBecomeTablesOrCompares)
{
    struct Case {
        const char* labels;
        int tables;            // items 13
        int words;             // table words of the function
        int subtracts;         // a run whose first value is not 0 subtracts it
        std::vector<int64_t> compares;
    } cases[] = {
        { "case 1: return 10; case 2: return 20; case 3: return 30;", 1, 3, 1, {} },
        { "case 0: return 10; case 1: return 11; case 2: return 12;", 1, 3, 0, {} },
        { "case 1: return 1; case 2: return 2; case 20: return 20;", 0, 0, 0, { 1, 2, 20 } },
        { "case 1: return 1; case 5: return 5; case 15: return 15;", 1, 15, 1, {} },
        // Sorted as unsigned: 0, 1, -1; no three of them lie within gaps of 10.
        { "case -1: return 1; case 0: return 2; case 1: return 3;", 0, 0, 0, { 0, 1, -1 } },
        { "case 30: case 1: case 2: case 3: case 50: case 4: return 1;", 1, 4, 1, { 30, 50 } },
    };
    for (const Case& c : cases) {
        SwitchUnit u(five_cases(c.labels));
        ASSERT_EQ(0u, u.ctx.error_count) << c.labels << "\n" << u.messages();
        EXPECT_EQ(c.tables, u.count(ZK_IR_SWITCH)) << c.labels;
        EXPECT_EQ(c.words, u.f()->table_word_count) << c.labels;
        EXPECT_EQ(c.subtracts, u.count(ZK_IR_ADD64)) << c.labels;
        EXPECT_EQ(c.compares, u.compared()) << c.labels;
    }
}

TEST(SwitchDispatch, TableWordsLeadToTheirLabelsDefaultOrPastTheBody)
{
    for (bool with_default : { false, true }) {
        std::string body = "int r = 0;\nswitch (x) { case 1: r = 1; break; case 5: r = 5; break;";
        body += with_default ? " default: r = 9; break;" : "";
        body += " case 15: r = 15; }\nreturn r;";
        SwitchUnit u(body);
        ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
        std::vector<Item> all = u.items();
        auto table = std::find_if(all.begin(), all.end(), [](const Item& it) { return it.tag == ZK_IR_SWITCH; });
        ASSERT_NE(table, all.end());
        ASSERT_EQ(15, zk_ir_read32(u.ctx.main_ir.data + table->position + 5));
        // Words 0, 4 and 14 are the labels: each leads to the store of its value.
        for (int k : { 0, 4, 14 }) {
            const Item* store = u.item_after(u.word_target(*table, k), ZK_IR_INT32);
            ASSERT_NE(nullptr, store);
            EXPECT_EQ(k + 1, store->operand) << k;
        }
        // An absent value goes where the final jump of the dispatch goes.
        auto final_jump = std::find_if(table, all.end(), [](const Item& it) { return it.tag == ZK_IR_JUMP; });
        ASSERT_NE(final_jump, all.end());
        EXPECT_EQ(jump_target(*final_jump), u.word_target(*table, 2));
        const Item* after = u.item_after(jump_target(*final_jump), with_default ? ZK_IR_INT32 : ZK_IR_LOCAL_SLOT);
        ASSERT_NE(nullptr, after);
        if (with_default) {
            EXPECT_EQ(9, after->operand);   // r = 9
        } else {
            EXPECT_EQ(jump_target(*final_jump), after->position);  // "return r" right after the body
            EXPECT_EQ(ZK_IR_LOAD32, (uint8_t)u.ctx.main_ir.data[after->position + 6]);
        }
    }
}

TEST(SwitchDispatch, ADefaultAnywhereAndNoDefault)
{
    SwitchUnit first("switch (x) { default: return 7; case 1: return 1; case 2: return 2; }");
    EXPECT_EQ(0u, first.ctx.error_count) << first.messages();
    SwitchUnit none("switch (x) { case 1: return 1; }\nreturn 3;");
    EXPECT_EQ(0u, none.ctx.error_count) << none.messages();
    std::vector<Item> all = none.items();
    auto jump = std::find_if(all.begin(), all.end(), [](const Item& it) { return it.tag == ZK_IR_JUMP; });
    ASSERT_NE(jump, all.end());
    // Without a default the final jump lands past the body: at "return 3".
    const Item* three = none.item_after(jump_target(*jump), ZK_IR_INT32);
    ASSERT_NE(nullptr, three);
    EXPECT_EQ(3, three->operand);
    EXPECT_EQ(jump_target(*jump), three->position);
}

TEST(SwitchDispatch, TheSelectorSlot)
{
    // A 64-bit variable is read in its own slot; its load is taken off.
    SwitchUnit wide("switch (x) { case 1: return 1; case 7: return 2; }\nreturn 0;", "long long x");
    ASSERT_EQ(0u, wide.ctx.error_count) << wide.messages();
    EXPECT_EQ(0, wide.count(ZK_IR_STORE64));
    EXPECT_EQ(0, wide.f()->frame_size);
    // A plain int is 4 bytes: it is loaded as such, widened and kept in an 8-byte temporary.
    SwitchUnit narrow("switch (x) { case 1: return 1; case 7: return 2; }\nreturn 0;", "int x");
    ASSERT_EQ(0u, narrow.ctx.error_count) << narrow.messages();
    EXPECT_EQ(1, narrow.count(ZK_IR_LOAD32));
    EXPECT_EQ(1, narrow.count(ZK_IR_STORE64));
    EXPECT_EQ(8, narrow.f()->frame_size);
}

TEST(SwitchDispatch, NestedSwitchesAndWhatTheBodyHoldsAreRelocated)
{
    SwitchUnit u("int r = 0;\nint i;\nfor (i = 0; i < 3; i++) {\n"
                 "switch (x) { case 1: case 2: case 3:\n"
                 "  switch (i) { case 0: r = 100; break; case 1: r = 101; break; case 2: r = 102; continue; }\n"
                 "  goto out;\n"
                 "case 4: r = 4; }\n}\nout:\nreturn r;");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    EXPECT_EQ(2, u.count(ZK_IR_SWITCH));
    EXPECT_EQ(4 + 3, u.f()->table_word_count);
    const FunctionRecord* r = u.f();
    for (const Item& it : u.items()) {
        if (it.tag == ZK_IR_SWITCH) {
            int count = zk_ir_read32(u.ctx.main_ir.data + it.position + 5);
            for (int k = 0; k < count; k++) {
                int t = u.word_target(it, k);
                EXPECT_GT(t, it.position);
                EXPECT_LT(t, r->ir_start + r->ir_length);
            }
        }
        // Every jump lands on an item of the function.
        if (it.tag == ZK_IR_JUMP || it.tag == ZK_IR_BRANCH) {
            int t = jump_target(it);
            std::vector<Item> all = u.items();
            EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const Item& x) { return x.position == t; }) ||
                        t == r->ir_start + r->ir_length)
                << it.position << " -> " << t;
        }
    }
}

TEST(SwitchDispatch, EqualValuesCompareEqualAndDuplicatesAreReported)
{
    CaseEntry a = { 5, 0, 1 }, b = { 5, 10, 2 }, c = { -1, 0, 3 };
    EXPECT_EQ(0, compare_case_values(&a, &b));
    EXPECT_LT(compare_case_values(&a, &c), 0);  // -1 is the largest unsigned value
    EXPECT_GT(compare_case_values(&c, &b), 0);
    SwitchUnit u("switch (x) {\ncase 2: return 1;\ncase 3: return 2;\ncase 2: return 3;\ncase 4: return 4; }\n"
                 "return 0;");
    EXPECT_NE(std::string::npos, u.messages().find("C2196")) << u.messages();
}

TEST(SwitchDispatch, ALabelSkippingAnInitialisationIsReported)
{
    SwitchUnit u("switch (x) {\ncase 1:;\nint y = 5;\ncase 2: return y; }\nreturn 0;");
    EXPECT_NE(std::string::npos, u.messages().find("C2360")) << u.messages();
    SwitchUnit skips_default("switch (x) {\ncase 1:;\nint y = 5;\ndefault: return y; }\nreturn 0;");
    EXPECT_NE(std::string::npos, skips_default.messages().find("C2361")) << skips_default.messages();
    // Without an initialiser there is nothing to skip.
    SwitchUnit plain("switch (x) {\ncase 1:;\nint y;\ncase 2: y = 3; return y; }\nreturn 0;");
    EXPECT_EQ(std::string::npos, plain.messages().find("C2360")) << plain.messages();
    SwitchUnit inner("switch (x) {\ncase 1: { int y = 5; x = y; }\ncase 2: return x; }\nreturn 0;");
    EXPECT_EQ(0u, inner.ctx.error_count) << inner.messages();
}
