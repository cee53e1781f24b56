// The statement compiler and the declarations over small translation units:
// function records and the compile order, locals and parameters, the code of
// if, while, for and return with their jumps, and the messages of bad input.
#include <gtest/gtest.h>
#include <algorithm>

#include "statements_support.h"

// Compiles small sources written as string literals and checks the function records, IR items,
// storage slots and messages that come out. A Unit does the whole run in its constructor: it opens
// a context, turns the source into tokens whose name ids belong to that context, and compiles
// them, so a test only reads results. Tests on code split a function's IR into items and compare
// tags, positions and jump targets. The slots come from seen_addresses, a map shared by the whole
// program and cleared by unit_begin, so it must be read before another unit is begun.
struct Unit {
    CompileContext ctx;
    std::string text;
    Unit(const std::string& src, bool module = false)
    {
        unit_begin(&ctx, module);
        // The ids in the tokens come from this context's name table, so the context must be open
        // first, and the token text cannot be shared between units.
        text = tokens(&ctx, src);
        unit_compile(&ctx, text);
    }
    ~Unit() { unit_end(&ctx); }
    // The :: picks the free function; a bare messages would mean this member, which takes no
    // argument.
    std::string messages() { return ::messages(&ctx); }
    // Finds the number with its C in front anywhere in the text. That tells neither how often it
    // came nor whether as an error or a warning, so tests that care look at the counts as well.
    bool reported(int n) { return messages().find("C" + std::to_string(n)) != std::string::npos; }
};

// main calls f and f calls g, so the records must come as main, f, g although the text has g
// first. unused calls g too, but nothing calls unused, so it gets neither a record nor an address.
TEST(CompileOrder, EntryFirstThenNeededBodiesAndNoCodeForUnusedOnes)
{
    Unit u("int g(int v) { return v; }\n"
           "int unused(int v) { return g(v); }\n"
           "int f(int a, int b) { return g(a); }\n"
           "int main() { return f(1, 2); }\n");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    ASSERT_EQ(3, u.ctx.function_record_count);
    const char* order[] = { "main", "f", "g" };
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(global_symbol(&u.ctx, order[i]), u.ctx.function_records[i].function) << order[i];
    EXPECT_EQ(nullptr, record_of(&u.ctx, "unused"));
    EXPECT_EQ(-1, zk_sym(&u.ctx, global_symbol(&u.ctx, "unused"))->address);
    // Each compiled function's address is its IR start; the ranges follow one another.
    int expected_start = 0;
    for (int i = 0; i < u.ctx.function_record_count; i++) {
        const FunctionRecord& r = u.ctx.function_records[i];
        EXPECT_EQ(expected_start, r.ir_start);
        EXPECT_EQ(r.ir_start, zk_sym(&u.ctx, r.function)->address);
        // The helper runs the walk and the body passes and no step after them, and those leave
        // code_position at -1.
        EXPECT_EQ(-1, r.code_position);
        EXPECT_EQ(ZK_IR_FRAME, (uint8_t)u.ctx.main_ir.data[r.ir_start]);
        expected_start = r.ir_start + r.ir_length;
    }
    // After the loop expected_start is the end of the last record. It matches the IR length
    // because unit_compile puts the length back after compiling unused with drop_ir raised; bytes
    // left over from that pass would show here.
    EXPECT_EQ(expected_start, u.ctx.main_ir.length);
}

// The flag sets compile_all, so unit_compile makes one pass over all bodies and leaves out the
// step for needed ones. With no entry function to go first, the order is that of the text.
TEST(CompileOrder, ModuleModeCompilesEveryBodyInTextOrder)
{
    Unit u("int a() { return 1; }\nint b() { return 2; }\n", true);
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    ASSERT_EQ(2, u.ctx.function_record_count);
    EXPECT_EQ(global_symbol(&u.ctx, "a"), u.ctx.function_records[0].function);
    EXPECT_EQ(global_symbol(&u.ctx, "b"), u.ctx.function_records[1].function);
}

// leaf does have a caller, but unused is compiled only in the last pass, whose code is dropped,
// and a call met there must not earn leaf a record.
TEST(CompileOrder, AFunctionReachedOnlyFromAnUnusedBodyGetsNoCode)
{
    Unit u("int leaf() { return 1; }\nint unused() { return leaf(); }\nint main() { return 0; }\n");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    ASSERT_EQ(1, u.ctx.function_record_count);
    EXPECT_EQ(nullptr, record_of(&u.ctx, "leaf"));
}

TEST(FunctionRecords, EntryCallPlaceholderParametersAndKinds)
{
    Unit u("int add(int a, char* p, int b) { return a; }\nint main() { return add(1, 2, 3); }\n");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    const FunctionRecord* m = record_of(&u.ctx, "main");
    const FunctionRecord* a = record_of(&u.ctx, "add");
    ASSERT_TRUE(m && a);
    EXPECT_EQ(0, m->ir_start);
    // FRAME and CALL_OPEN fill the first 7 bytes, so the tag of CALL stands at 7 and its operand
    // at 8. A change to the length of either item moves the word that the link step fills in.
    std::vector<Item> items = items_of(&u.ctx, m);
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(ZK_IR_FRAME, items[0].tag);
    EXPECT_EQ(ZK_IR_CALL_OPEN, items[1].tag);
    EXPECT_EQ(ZK_IR_CALL, items[2].tag);
    EXPECT_EQ(7, items[2].position);  // the callee word stands at offset 8
    EXPECT_EQ(0, items[2].operand);  // the link step fills in the start-up function
    EXPECT_EQ(0, m->param_area_size);
    EXPECT_EQ(24, a->param_area_size);  // three parameters of one pointer size each
    ASSERT_EQ(3, a->param_kind_count);
    EXPECT_EQ(ZK_TC_INT, a->param_kinds[0]);
    EXPECT_EQ(ZK_TC_POINTER, a->param_kinds[1]);
    EXPECT_EQ(ZK_TC_INT, a->param_kinds[2]);
    EXPECT_EQ(1, a->line);
    EXPECT_EQ(2, m->line);
    // Nothing but the placeholder call stands in a body that is not the entry.
    EXPECT_NE(ZK_IR_CALL_OPEN, items_of(&u.ctx, a)[1].tag);
    // The function's children are its parameters, in order.
    SymbolRecord* add = zk_sym(&u.ctx, global_symbol(&u.ctx, "add"));
    // children_length is a size, not a count: a parameter adds ZK_SYMBOL_OVERHEAD whatever its
    // type, so int, char* and int give three times that.
    EXPECT_EQ(3 * ZK_SYMBOL_OVERHEAD, add->children_length);
    EXPECT_TRUE(add->flags & ZK_SF_FUNCTION);
    EXPECT_TRUE(add->flags & ZK_SF_DEFINED);
}

// main throws away the 1 that f returns and has no return of its own. Its end must therefore push
// a constant 0 and return that, so that the value of f() does not become the result.
TEST(FunctionRecords, AnEntryThatRunsOffItsEndReturnsZero)
{
    Unit u("int f() { return 1; } int main() { f(); }");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    std::vector<Item> items = items_of(&u.ctx, record_of(&u.ctx, "main"));
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(ZK_IR_RETURN32, items.back().tag);
    EXPECT_EQ(ZK_IR_INT32, items[items.size() - 2].tag);
    EXPECT_EQ(0, items[items.size() - 2].operand);
}

// A row gives the last two tags expected of one function. For c the return item follows the
// declared type: the int constant is converted, then returned as 8 bits. For w the two tags are
// FRAME and RETURN, so the written return is the only one; a second closing return would push
// FRAME out of the last place but one.
TEST(FunctionRecords, ReturnItemsAndTheClosingReturn)
{
    struct Case {
        const char* src;
        int last_tags[2];
    };
    const Case cases[] = {
        { "int main() { return 5; }", { ZK_IR_INT32, ZK_IR_RETURN32 } },
        { "char c() { return 5; } int main() { return c(); }", { ZK_IR_CONVERT, ZK_IR_RETURN8 } },
        { "void v() { } int main() { v(); return 0; }", { ZK_IR_CALL, ZK_IR_RETURN } },
        { "void w() { return; } int main() { w(); return 0; }", { ZK_IR_FRAME, ZK_IR_RETURN } },
    };
    // names[i] is the function to look at in cases[i], so both arrays must keep the same order.
    const char* names[] = { "main", "c", "v", "w" };
    for (int i = 0; i < 4; i++) {
        Unit u(cases[i].src);
        ASSERT_EQ(0u, u.ctx.error_count) << cases[i].src << u.messages();
        const FunctionRecord* f = record_of(&u.ctx, names[i]);
        ASSERT_TRUE(f) << cases[i].src;
        std::vector<Item> items = items_of(&u.ctx, f);
        ASSERT_GE(items.size(), 2u);
        EXPECT_EQ(cases[i].last_tags[1], items.back().tag) << cases[i].src;
        if (i == 0) {  // the constant's own push item is the return value: no second push
            EXPECT_EQ(1, (int)std::count_if(items.begin(), items.end(),
                                            [](const Item& it) { return it.tag == ZK_IR_INT32; }));
        }
        if (i != 2) {
            EXPECT_EQ(cases[i].last_tags[0], items[items.size() - 2].tag) << cases[i].src;
        }
    }
}

// x takes bytes 0 to 3, c byte 4, and y is aligned up to 8 and ends at 12. s1 takes 12 to 15,
// gives its space back at the end of its block, and s2 gets 12 again, so the frame is 16 bytes and
// not 20. Parameters are numbered apart from the locals, in steps of 8, with the kind of slot ORed
// into the address word.
TEST(Storage, LocalsAndParametersTakeTheirSlots)
{
    Unit u("int f(int a, char* p) {\n"
           "  int x; char c; int y;\n"
           "  { int s1; s1 = 1; }\n"
           "  { int s2; s2 = 2; }\n"
           "  x = a; c = 1; y = 2; p = 0;\n"
           "  return x;\n"
           "}\n"
           "int main() { return f(1, 0); }\n");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    std::map<std::string, uint32_t> want = {
        { "a", ZK_SLOT_PARAM | 0 }, { "p", ZK_SLOT_PARAM | 8 }, { "x", ZK_SLOT_LOCAL | 0 },
        { "c", ZK_SLOT_LOCAL | 4 }, { "y", ZK_SLOT_LOCAL | 8 }, { "s1", ZK_SLOT_LOCAL | 12 },
        { "s2", ZK_SLOT_LOCAL | 12 },  // sibling blocks share their frame space
    };
    for (auto& w : want)
        EXPECT_EQ(w.second, (uint32_t)seen_addresses[w.first]) << w.first;
    const FunctionRecord* f = record_of(&u.ctx, "f");
    ASSERT_TRUE(f);
    EXPECT_EQ(16, f->frame_size);
    // The + 1 steps over the one-byte tag to the item's operand.
    EXPECT_EQ(16, zk_ir_read32(u.ctx.main_ir.data + f->ir_start + 1));  // item 0 carries it
    // Locals are gone after the body; the store is back to the file-scope records.
    int id = ZK_hashFindA(u.ctx.name_hash, "x", 1);
    // The lookup writes its answer back through &id. The comma operator lets the call finish
    // before id is read, so the value compared is that answer and no longer the hash id.
    EXPECT_EQ(ZK_NAME_NOT_FOUND, (ZK_compile_get_variablename(&u.ctx, &id, 2), id));
}

// Without the label both blocks would start at the same offset, as the blocks of s1 and s2 do in
// the test above. Here goto l jumps back into the first block, which goes on using a, so b must
// not lie on top of it.
TEST(Storage, ALabelKeepsTheFrameSpaceOfItsBlock)
{
    Unit u("int main() { { int a; a = 1; l: a = 2; } { int b; b = 3; goto l; } return 0; }");
    EXPECT_NE(seen_addresses["a"], seen_addresses["b"]);
}

// g takes bytes 0 to 3, h byte 4, and k is aligned up to 8 and ends at 12. No expression uses h,
// so its place shows only in the gap before k.
TEST(Storage, FileScopeObjectsGoToStaticData)
{
    Unit u("int g; char h; int k;\nint main() { g = 1; k = 2; return 0; }\n");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    EXPECT_EQ(0, seen_addresses["g"]);
    EXPECT_EQ(8, seen_addresses["k"]);
    EXPECT_EQ(12, u.ctx.static_data_size);
    // The flag marks any storage in static data here, though the source does not write the word
    // static.
    EXPECT_TRUE(zk_sym(&u.ctx, global_symbol(&u.ctx, "g"))->flags & ZK_SF_STATIC);
}

// a takes bytes 0 to 3, the pointer b is aligned to 8 and ends at 16, and c takes 16 to 19, so the
// frame is 20 bytes. The star belongs to b alone: c is a plain int again, and its initialiser is a
// 32-bit store.
TEST(Storage, DeclarationsWithInitialisersAndSeveralDeclarators)
{
    Unit u("int main() { int a = 1, *b, c = a; return c; }");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    const FunctionRecord* m = record_of(&u.ctx, "main");
    std::vector<Item> items = items_of(&u.ctx, m);
    int stores = 0;
    for (const Item& it : items)
        stores += it.tag == ZK_IR_STORE32;
    EXPECT_EQ(2, stores);  // a and c are initialised, b is not
    EXPECT_EQ((uint32_t)(ZK_SLOT_LOCAL | 16), (uint32_t)seen_addresses["c"]);
    EXPECT_EQ(20, m->frame_size);
}

// The items of main's body after its frame and entry call, as tags.
static std::vector<Item> body_items(Unit& u)
{
    // record_of gives NULL when main has no record, and items_of reads through that pointer, so
    // callers first assert that the unit compiled without errors.
    std::vector<Item> items = items_of(&u.ctx, record_of(&u.ctx, "main"));
    // Drops FRAME, CALL_OPEN and CALL. Positions remain offsets into the whole IR, so jump targets
    // still compare with them although the indexes have moved by three.
    return std::vector<Item>(items.begin() + 3, items.end());
}

// nth counts from 0, and only items with the wanted tag count it down, because && skips nth-- for
// the others. The result points into items itself: it lasts as long as that vector, and
// subtracting &b[0] from it gives the item's index.
static const Item* find_tag(const std::vector<Item>& items, int tag, int nth = 0)
{
    for (const Item& it : items)
        if (it.tag == tag && nth-- == 0)
            return &it;
    return NULL;
}

TEST(ControlFlow, IfElseBranchesPastTheThenPartAndJumpsOverTheElsePart)
{
    Unit u("int main() { int i; if (i < 3) i = 1; else i = 2; return i; }");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    std::vector<Item> b = body_items(u);
    const Item* branch = find_tag(b, ZK_IR_BRANCH);
    const Item* jump = find_tag(b, ZK_IR_JUMP);
    ASSERT_TRUE(branch && jump);
    EXPECT_EQ(ZK_IR_GE32, b[branch - &b[0] - 1].tag);  // the compare is negated: branch when false
    EXPECT_EQ(jump->position + ZK_IR_LEN_WORD, jump_target(*branch));  // to the else part
    // The jump over the else part lands on the return value's code.
    const Item* var = find_tag(b, ZK_IR_LOCAL_SLOT, 3);
    // i is pushed in the condition, in i = 1, in i = 2 and in return i, so number 3, counted from
    // 0, belongs to the return.
    ASSERT_TRUE(var);
    EXPECT_EQ(var->position, jump_target(*jump));
}

// The expected layout is a JUMP to the condition, LOOP_BEGIN, the body, the condition, a BRANCH
// back to the body and LOOP_END. The condition is still tested before the first round, while each
// later round costs one branch and no extra jump.
TEST(ControlFlow, WhileMovesItsConditionBehindTheBody)
{
    Unit u("int main() { int i; i = 0; while (i < 10) i = i + 1; return i; }");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    std::vector<Item> b = body_items(u);
    const Item* jump = find_tag(b, ZK_IR_JUMP);
    const Item* begin = find_tag(b, ZK_IR_LOOP_BEGIN);
    const Item* branch = find_tag(b, ZK_IR_BRANCH);
    const Item* end = find_tag(b, ZK_IR_LOOP_END);
    ASSERT_TRUE(jump && begin && branch && end);
    EXPECT_EQ(begin->position, jump->position + ZK_IR_LEN_WORD);
    EXPECT_EQ(begin->position + 1, jump_target(*branch));  // the true branch goes back to the body
    // This branch is taken while the condition holds, so the compare keeps its sense, unlike the
    // one of an if, which branches away when the condition fails.
    EXPECT_EQ(ZK_IR_LT32, b[branch - &b[0] - 1].tag);
    EXPECT_LT(jump_target(*jump), branch->position);        // the entry jump reaches the condition
    EXPECT_GT(jump_target(*jump), begin->position);
    EXPECT_EQ(end->position, branch->position + ZK_IR_LEN_WORD);
}

// The source yields five jumps: the entry jump, the branch of the if, the jumps of continue and
// break, and the branch back to the body. Among the JUMP items alone the order is entry 0,
// continue 1, break 2, and the lookups below rely on it.
TEST(ControlFlow, ForLoopWithBreakAndContinue)
{
    Unit u("int main() { int i; for (i = 0; i < 5; i = i + 1) { if (i < 2) continue; break; } return i; }");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    std::vector<Item> b = body_items(u);
    const Item* end = find_tag(b, ZK_IR_LOOP_END);
    ASSERT_TRUE(end);
    // Jumps: the entry jump, continue, break; every one lands on an item of the body.
    std::vector<int> starts;
    // A target inside an item would make a reader of the IR take operand bytes for tags, so
    // targets are checked against the item starts.
    for (const Item& it : b)
        starts.push_back(it.position);
    int jumps = 0;
    for (const Item& it : b)
        if (it.tag == ZK_IR_JUMP || it.tag == ZK_IR_BRANCH) {
            jumps++;
            int t = jump_target(it);
            EXPECT_TRUE(std::find(starts.begin(), starts.end(), t) != starts.end() || t == end->position + 1)
                << "jump at " << it.position << " to " << t;
        }
    EXPECT_GE(jumps, 5);
    // break leaves the loop right after its end mark.
    const Item* brk = find_tag(b, ZK_IR_JUMP, 2);
    ASSERT_TRUE(brk);
    EXPECT_EQ(end->position + 1, jump_target(*brk));
    // continue reaches the increment, which stands before the moved condition.
    const Item* cont = find_tag(b, ZK_IR_JUMP, 1);
    // The increment is compiled behind the body, so continue jumps forwards, past the break. cont
    // needs no check for NULL: JUMP number 2 was found, so number 1 exists.
    EXPECT_LT(brk->position, jump_target(*cont));
}

// if (0) and while (0) leave nothing behind, and if (1) leaves its then part without a test and
// loses its else. Of the four assignments one store remains, and no jump, branch or loop mark.
TEST(ControlFlow, ConstantConditionsDropTheDeadPart)
{
    Unit u("int main() { int i; if (0) i = 1; while (0) i = 2; if (1) i = 3; else i = 4; return i; }");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    std::vector<Item> b = body_items(u);
    EXPECT_EQ(nullptr, find_tag(b, ZK_IR_JUMP));
    EXPECT_EQ(nullptr, find_tag(b, ZK_IR_BRANCH));
    EXPECT_EQ(nullptr, find_tag(b, ZK_IR_LOOP_BEGIN));
    int stores = 0;
    for (const Item& it : b)
        stores += it.tag == ZK_IR_STORE32;
    EXPECT_EQ(1, stores);  // only i = 3
}

// The semicolon of a = 1 ends the inner if and the outer one together, so both branches must
// receive their target at that one point.
TEST(ControlFlow, NestedIfBodiesEndOnOneSemicolon)
{
    Unit u("int main() { int a; if (a < 1) if (a < 2) a = 1; a = 2; return a; }");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    std::vector<Item> b = body_items(u);
    const Item* outer = find_tag(b, ZK_IR_BRANCH, 0);
    const Item* inner = find_tag(b, ZK_IR_BRANCH, 1);
    ASSERT_TRUE(outer && inner);
    EXPECT_EQ(jump_target(*outer), jump_target(*inner));  // both skip to a = 2
    const Item* second_store = find_tag(b, ZK_IR_STORE32, 1);
    ASSERT_TRUE(second_store);
    // The target is where the code of a = 2 starts; its operands come before the store, hence less
    // and not equal.
    EXPECT_LT(jump_target(*outer), second_store->position);
}

TEST(ControlFlow, DoWhileBranchesBackToItsBody)
{
    Unit u("int main() { int i; i = 0; do i = i + 1; while (i < 3); return i; }");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    std::vector<Item> b = body_items(u);
    const Item* branch = find_tag(b, ZK_IR_BRANCH);
    const Item* first_store = find_tag(b, ZK_IR_STORE32, 0);
    ASSERT_TRUE(branch && first_store);
    // STORE32 and POP take one byte each, so the body starts two bytes after the first store.
    EXPECT_EQ(first_store->position + 1 + 1, jump_target(*branch));  // after i = 0 and its pop
}

// The semicolon after while (i < 3) ends the do statement but must leave the if open, or the else
// would have no if to belong to. The three stores are i = 0, i = i + 1 and i = 5.
TEST(ControlFlow, DoWhileAsThenPartLeavesTheElseToItsIf)
{
    Unit u("int main() { int i; i = 0; if (i < 1) do i = i + 1; while (i < 3); else i = 5; return i; }");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    std::vector<Item> b = body_items(u);
    EXPECT_EQ(3, (int)std::count_if(b.begin(), b.end(), [](const Item& it) { return it.tag == ZK_IR_STORE32; }));
    EXPECT_NE(nullptr, find_tag(b, ZK_IR_JUMP));  // the jump over the else part
}

// The label stands right behind i = 0, whose POP is the first in the body. The target lies before
// the jump, so the operand is negative.
TEST(ControlFlow, GotoIsPatchedToItsLabel)
{
    Unit u("int main() { int i; i = 0; again: i = i + 1; if (i < 3) goto again; return i; }");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    std::vector<Item> b = body_items(u);
    const Item* jump = find_tag(b, ZK_IR_JUMP);
    const Item* pop = find_tag(b, ZK_IR_POP, 0);
    ASSERT_TRUE(jump && pop);
    EXPECT_EQ(pop->position + 1, jump_target(*jump));
}

TEST(InnerFunctions, PrototypesOfTheBuiltInHeaderBindToTheirRows)
{
    // Set up by hand and not as a Unit, because the code base and the rows must be put in between
    // unit_begin and the compile.
    CompileContext ctx;
    unit_begin(&ctx);
    ctx.code_base = ZK_BASE_STATE;
    struct Row { const char* name; uint16_t row; };
    const Row rows[] = { { "printf", 7 }, { "strlen", 12 }, { "strcmp", 13 } };
    for (const Row& r : rows) {
        // The id is a byte offset into the name table. tokens gets the same id for the same name
        // later, and that is how a prototype meets its row.
        int id = intern_name(&ctx, r.name);
        // The row is stored plus one, which keeps row 0 apart from an entry holding zero. printf
        // goes in as 8 and must come out as ZK_NAME_INNER_BASE + 7.
        uint16_t v = (uint16_t)(r.row + 1);
        memcpy((char*)ctx.name_hash + id + ZK_HASH_ID_INNER_ROW, &v, 2);
    }
    std::string text = tokens(&ctx, "int printf(const char* format, ...);\n"
                                    "unsigned strlen(const char* s);\n"
                                    "int strcmp(const char* a, const char* b);\n"
                                    "int mine(int v);\n");
    unit_compile(&ctx, text);
    EXPECT_EQ(0u, ctx.error_count) << messages(&ctx);
    for (const Row& r : rows) {
        SymbolRecord* s = zk_sym(&ctx, global_symbol(&ctx, r.name));
        EXPECT_EQ(ZK_NAME_INNER_BASE + r.row, s->address) << r.name;
        EXPECT_TRUE(s->flags & ZK_SF_DEFINED) << r.name;
        EXPECT_TRUE(s->flags & ZK_SF_FUNCTION) << r.name;
    }
    SymbolRecord* p = zk_sym(&ctx, global_symbol(&ctx, "printf"));
    EXPECT_TRUE(p->flags & ZK_SF_VARIADIC);
    EXPECT_EQ(ZK_SYMBOL_OVERHEAD, p->children_length);  // "..." adds no parameter
    EXPECT_EQ(ZK_TC_UINT, zk_sym(&ctx, global_symbol(&ctx, "strlen"))->kind);
    // mine has a prototype like the others but no row, so its address stays at -1.
    EXPECT_EQ(-1, zk_sym(&ctx, global_symbol(&ctx, "mine"))->address);
    unit_end(&ctx);
}

// The prototype, with its unnamed parameter, and the definition must meet in one symbol: there are
// two records, main and f, and no report of a redefinition.
TEST(Declarations, PrototypeThenDefinitionIsOneFunction)
{
    Unit u("int f(int);\nint main() { return f(2); }\nint f(int v) { return v; }\n");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    EXPECT_EQ(2, u.ctx.function_record_count);
    EXPECT_NE(nullptr, record_of(&u.ctx, "f"));
}

TEST(Declarations, TypedefNamesActAsSpecifiersAndMayBeRepeated)
{
    Unit u("typedef char* text; typedef unsigned int size; typedef unsigned int size;\n"
           "size length(text t, size n) { return n; }\n"
           "int main() { text p; size k; p = 0; k = 2; return length(p, k); }\n");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    SymbolRecord* f = zk_sym(&u.ctx, global_symbol(&u.ctx, "length"));
    // For a function, kind is the type it returns, here seen through the typedef as unsigned int.
    EXPECT_EQ(ZK_TC_UINT, f->kind);
    const FunctionRecord* r = record_of(&u.ctx, "length");
    ASSERT_TRUE(r);
    ASSERT_EQ(2, r->param_kind_count);
    EXPECT_EQ(ZK_TC_POINTER, r->param_kinds[0]);
    EXPECT_EQ(ZK_TC_UINT, r->param_kinds[1]);
    EXPECT_EQ((uint32_t)(ZK_SLOT_LOCAL | 8), (uint32_t)seen_addresses["k"]);  // after the 8-byte pointer
    EXPECT_EQ(ZK_KIND_TYPE_NAME, zk_sym(&u.ctx, global_symbol(&u.ctx, "size"))->kind);
    EXPECT_EQ(0, u.ctx.static_data_size);  // a typedef takes no storage
}

// A lone void must not count as a parameter, and main(void) must still be taken as the entry: f
// has a record only because main calls it.
TEST(Declarations, VoidParameterListDeclaresNoParameter)
{
    Unit u("int f(void) { return 1; }\nint main(void) { return f(); }\n");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    EXPECT_EQ(0, zk_sym(&u.ctx, global_symbol(&u.ctx, "f"))->children_length);
    EXPECT_EQ(0, record_of(&u.ctx, "f")->param_kind_count);
}

TEST(Messages, BadInputIsReportedAndTheCompileGoesOn)
{
    struct Case {
        const char* src;
        int message;
    };
    const Case cases[] = {
        { "int main() { int x = 1 return x; }", 2143 },              // a missing ';'
        { "int main() { return y; }", 2065 },                        // an undeclared name
        { "int f(int a, z) { return a; } int main() { return 0; }", 2065 }, // an undeclared parameter type
        { "int main() { int x; int x; return 0; }", 2086 },          // a redefinition
        { "int f() { return 1; } int f() { return 2; } int main() { return 0; }", 2084 },
        { "void f() { return 1; } int main() { f(); return 0; }", 2562 },
        { "int f() { return; } int main() { return f(); }", 2561 },
        { "int f() { } int main() { return f(); }", 4716 },
        { "int f() { int i; if (i < 1) return 1; } int main() { return f(); }", 4715 },
        { "int main() { break; return 0; }", 2046 },
        { "int main() { else; return 0; }", 2181 },
        { "int main() { goto nowhere; return 0; }", 2094 },
        { "break;\nint main() { return 0; }", 2059 },
        { "{ }\nint main() { return 0; }", 2447 },
        { "x = 1;\nint main() { return 0; }", 2501 },
        { "void v;\nint main() { return 0; }", 2182 },
        { "int main() { return 0; ", 1004 },
        { "int main() { static break; return 0; }", 2632 },
    };
    for (const Case& c : cases) {
        Unit u(c.src);
        EXPECT_TRUE(u.reported(c.message)) << c.src << "\n" << u.messages();
        // The range of a number does not give its weight: 4715, for a body where some path lacks a
        // return, and 4716, for one without any return, must count as errors here too.
        EXPECT_GT(u.ctx.error_count, 0u) << c.src;
        // A body given up half way must leave these values as a finished one does, since the next
        // function starts from them.
        EXPECT_EQ(0, u.ctx.scope_depth) << c.src;     // every scope was closed again
        EXPECT_EQ(0, u.ctx.symbol_gap_end) << c.src;  // and the symbol gap too
        EXPECT_EQ(-1, u.ctx.break_depth) << c.src;
    }
}

TEST(Messages, AnUnusedLabelIsAWarning)
{
    Unit u("int main() { unused: return 0; }");
    EXPECT_TRUE(u.reported(2092)) << u.messages();
    EXPECT_EQ(0u, u.ctx.error_count) << u.messages();
    EXPECT_EQ(1, u.ctx.warning_count);
    EXPECT_EQ(1, u.ctx.function_record_count);
}

// The undeclared y costs main its record, whereas the mere warning in the test above leaves the
// record in place.
TEST(Messages, AFaultyBodyGivesNoFunctionRecord)
{
    Unit u("int main() { return y; }");
    EXPECT_EQ(0, u.ctx.function_record_count);
}

TEST(Messages, TruncatedTextNeverReadsPastItsEnd)
{
    const char* src = "int f(int a, char* p) { int i; for (i = 0; i < a; i = i + 1) { if (i < 2) continue; } "
                      "while (i < 3) i = i + 1; do i = 2; while (i < 1); return i; } int main() { return f(1, 0); }";
    // The probe only tells the length of the token text. That length is the same in any context,
    // because a name or a number takes five bytes whatever its value.
    CompileContext probe;
    unit_begin(&probe);
    std::string full = tokens(&probe, src);
    unit_end(&probe);
    // Steps of 3 over five-byte tokens put cuts inside ids and numbers as well; cut 1 leaves a
    // name tag with no id behind it.
    for (size_t cut = 1; cut < full.size(); cut += 3) {
        CompileContext ctx;
        unit_begin(&ctx);
        // The tokens are made anew for each context, since ids from the probe's name table mean
        // nothing in another one.
        std::string whole = tokens(&ctx, src);
        std::string text = whole.substr(0, cut);
        unit_compile(&ctx, text);
        EXPECT_EQ(0, ctx.scope_depth) << cut;
        unit_end(&ctx);
    }
}
