// The saved compiler state: a block saved from a context loads back into
// another, and a truncated, foreign, miscounted or altered block is refused
// without touching the context; a damaged state file is never loaded.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include <functional>

#include "zkstate.h"
#include "test_support.h"
#include "run_environment.h"
#include <windows.h>

namespace {

struct StoredText {
    char* text;
    int32_t length;
    int32_t flag;
};

// The namespace node's layout: {name, children, child count, symbol, node id, parent id}.
struct TestNode {
    int32_t name;
    TestNode* children;
    int32_t child_count;
    int32_t symbol;
    int32_t node_id;
    int32_t parent_id;
};

// A root with namespaces A (holding C) and B.
TestNode* test_tree()
{
    TestNode* root = (TestNode*)calloc(1, sizeof(TestNode));
    root->children = (TestNode*)calloc(16, sizeof(TestNode));
    root->child_count = 2;
    root->children[0] = {101, NULL, 0, 64, 1, 0};
    root->children[1] = {102, NULL, 0, 128, 2, 0};
    TestNode* a = &root->children[0];
    a->children = (TestNode*)calloc(16, sizeof(TestNode));
    a->child_count = 1;
    a->children[0] = {103, NULL, 0, 192, 3, 1};
    return root;
}

// A program directory of the test's own (the built-in header and the message
// file copied into it), so that the state file it writes and damages is no
// other test's; the process's directory and block are restored afterwards.
struct StateFileGuard {
    char saved[ZK_RUN_PATH_MAX];
    std::string dir, path;
    StateFileGuard()
    {
        memcpy(saved, zk_run_env.program_dir, sizeof saved);
        dir = std::string(saved) + "saved_state_dir/";
        CreateDirectoryA(dir.c_str(), NULL);
        for (const char* f : {"zka.h", "zkapi.h", "zk.cmp"}) {
            std::vector<unsigned char> bytes;
            read_file(std::string(saved) + f, bytes);
            write_file(dir + f, bytes.data(), bytes.size());
        }
        snprintf(zk_run_env.program_dir, sizeof zk_run_env.program_dir, "%s", dir.c_str());
        path = dir + ZK_STATE_FILE;
        remove(path.c_str());
        state_cache_free();
    }
    ~StateFileGuard()
    {
        remove(path.c_str());
        state_cache_free();
        memcpy(zk_run_env.program_dir, saved, sizeof saved);
    }
};

CompileContext* fresh_context()
{
    CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
    ctx->root = ctx;
    ctx->settings.compile_mode = ZK_MODE_QUIET;
    ctx->symbol_store_length = ctx->symbol_store_capacity = ZK_STORE_START;
    ctx->symbol_key_hash = ZK_hashInit(ZK_SYMBOL_KEY_BUCKETS);
    ctx->name_hash = ZK_hashInit(ZK_NAME_HASH_BUCKETS);
    ctx->anon_counter = ZK_ANON_START;
    return ctx;
}

void drop_context(CompileContext* ctx)
{
    ZK_compile_end(ctx, ZK_END_FREE);
    free(ctx);
}

// A context with something in every section that exists.
CompileContext* filled_context()
{
    CompileContext* ctx = fresh_context();
    ctx->anon_counter = -37;
    int id = ZK_hashAddA(&ctx->name_hash, "printf", 6);
    int32_t s = ZK_compile_create_variable(ctx, id, 0, 0, 8);
    zk_sym(ctx, s)->flags = ZK_SF_FUNCTION | ZK_SF_DEFINED;
    ctx->constant_area = (char*)malloc(5);
    memcpy(ctx->constant_area, "k\0on", 5);
    ctx->constant_area_used = ctx->constant_area_capacity = 5;
    ctx->macro_store = (char*)calloc(1, 80);
    memcpy(ctx->macro_store + ZK_MACRO_STORE_START, "MACRO-BYTES", 11);
    ctx->macro_store_used = ZK_MACRO_STORE_START + 11;
    ctx->macro_store_capacity = 80;
    ctx->string_pool = (char*)malloc(3);
    memcpy(ctx->string_pool, "sp", 3);
    ctx->string_pool_used = ctx->string_pool_capacity = 3;
    StoredText* rows = (StoredText*)calloc(2, sizeof(StoredText));
    rows[0].text = strdup("stored text");
    rows[0].length = 11;
    ctx->text_list = rows;
    ctx->text_list_count = 1;
    compile_enter_file(ctx, "zka.h");
    ctx->first_own_file = 1;
    ctx->namespace_root = (NamespaceNode*)test_tree();
    return ctx;
}

std::vector<char> saved_block(CompileContext* ctx)
{
    state_save(ctx);
    EXPECT_EQ(ctx->error_count, 0u);
    return std::vector<char>(zk_saved_state, zk_saved_state + zk_saved_state_length);
}

void reseal(std::vector<char>& b)
{
    // The checksum over the bytes behind the header, as the writer makes it.
    uint32_t h = 2166136261u;
    for (size_t i = ZK_IMAGE_HEADER_SIZE; i < b.size(); i++)
        h = (h ^ (unsigned char)b[i]) * 16777619u;
    memcpy(&b[offsetof(ImageHeader, reserved) + ZK_STATE_CHECKSUM_AT], &h, 4);
}

}  // namespace

TEST(SavedState, SavedBlockLoadsIntoAnotherContext)
{
    StateFileGuard guard;
    CompileContext* from = filled_context();
    std::vector<char> block = saved_block(from);
    std::vector<unsigned char> file;
    ASSERT_TRUE(read_file(guard.path, file));
    EXPECT_EQ(file.size(), block.size());
    EXPECT_TRUE(state_check(block.data(), (int64_t)block.size()));

    CompileContext* to = fresh_context();
    ASSERT_EQ(state_load(to, block.data(), (int64_t)block.size()), 1);
    EXPECT_EQ(to->anon_counter, -37);
    EXPECT_EQ(to->symbol_store_length, from->symbol_store_length);
    EXPECT_EQ(memcmp(to->symbol_store + ZK_STORE_START, from->symbol_store + ZK_STORE_START,
                     (size_t)(from->symbol_store_length - ZK_STORE_START)), 0);
    EXPECT_EQ(to->macro_store_used, from->macro_store_used);
    EXPECT_EQ(memcmp(to->macro_store + ZK_MACRO_STORE_START, "MACRO-BYTES", 11), 0);
    EXPECT_EQ(std::string(to->constant_area, 5), std::string("k\0on", 5));
    EXPECT_EQ(std::string(to->string_pool), "sp");
    ASSERT_EQ(to->text_list_count, 1);
    EXPECT_EQ(std::string(((StoredText*)to->text_list)[0].text), "stored text");
    EXPECT_EQ(to->first_own_file, 1);
    EXPECT_EQ(to->include_files_size, from->include_files_size);
    // The names came along: the symbol's name is found in the loaded hash.
    int id = ZK_hashFindA(to->name_hash, "printf", 6);
    EXPECT_GT(id, 0);
    EXPECT_EQ(zk_sym_name(to, ZK_STORE_START), id);
    // The namespace tree, rebuilt node by node.
    TestNode* root = (TestNode*)to->namespace_root;
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->child_count, 2);
    EXPECT_EQ(root->children[0].name, 101);
    EXPECT_EQ(root->children[0].symbol, 64);
    EXPECT_EQ(root->children[1].node_id, 2);
    ASSERT_EQ(root->children[0].child_count, 1);
    EXPECT_EQ(root->children[0].children[0].name, 103);
    EXPECT_EQ(root->children[0].children[0].parent_id, 1);
    EXPECT_EQ(root->children[1].child_count, 0);
    drop_context(to);
    drop_context(from);
}

TEST(SavedState, DamagedBlocksAreRefused)
{
    StateFileGuard guard;
    CompileContext* from = filled_context();
    std::vector<char> good = saved_block(from);
    drop_context(from);
    const size_t counts = ZK_IMAGE_HEADER_SIZE + 4;   // the constant area's count
    struct Case {
        const char* name;
        std::function<void(std::vector<char>&)> damage;
        int64_t cut;                                    // bytes handed to the loader less than the block's
    } cases[] = {
        {"cut by one byte", [](std::vector<char>&) {}, 1},
        {"cut to the header", [&](std::vector<char>& b) { b.resize(ZK_IMAGE_HEADER_SIZE); }, 0},
        {"length field disagrees", [](std::vector<char>& b) { ((ImageHeader*)b.data())->total_length++; }, 0},
        {"another version", [](std::vector<char>& b) { ((ImageHeader*)b.data())->format_version--; }, 0},
        {"another layout", [](std::vector<char>& b) { ((ImageHeader*)b.data())->reserved[ZK_STATE_LAYOUT_AT] ^= 1; }, 0},
        {"no layout", [](std::vector<char>& b) { memset(((ImageHeader*)b.data())->reserved, 0, 9); }, 0},
        {"a changed byte", [](std::vector<char>& b) { b[b.size() - 3] ^= 0x40; }, 0},
        {"a count beyond the block",
         [&](std::vector<char>& b) { int32_t n = 1 << 20; memcpy(&b[counts], &n, 4); reseal(b); }, 0},
        {"a negative count", [&](std::vector<char>& b) { int32_t n = -1; memcpy(&b[counts], &n, 4); reseal(b); }, 0},
        {"a count one too small",
         [&](std::vector<char>& b) { int32_t n = 4; memcpy(&b[counts], &n, 4); reseal(b); }, 0},
        {"a trailing byte",
         [](std::vector<char>& b) { b.push_back(0); ((ImageHeader*)b.data())->total_length++; reseal(b); }, 0},
    };
    for (const Case& c : cases) {
        std::vector<char> b = good;
        c.damage(b);
        int64_t n = (int64_t)b.size() - c.cut;
        EXPECT_FALSE(state_check(b.data(), n)) << c.name;
        CompileContext* to = fresh_context();
        to->anon_counter = 5;
        EXPECT_EQ(state_load(to, b.data(), n), 0) << c.name;
        EXPECT_EQ(to->anon_counter, 5) << c.name;
        EXPECT_EQ(to->symbol_store, nullptr) << c.name;
        drop_context(to);
    }
    EXPECT_EQ(state_check(nullptr, 0), false);
}

// A damaged state file makes compile begin compile the header again: it is never loaded,
// and what the process keeps afterwards (if anything) is a sound block.
TEST(SavedState, DamagedStateFileIsNotLoaded)
{
    StateFileGuard guard;
    CompileContext* from = filled_context();
    std::vector<char> b = saved_block(from);
    drop_context(from);
    state_cache_free();
    b[ZK_IMAGE_HEADER_SIZE + 1] ^= 0x7F;
    ASSERT_TRUE(write_file(guard.path, b.data(), b.size()));
    CompileContext ctx;
    char text[] = "int main(){return 0;}";
    ZK_compile_begin(&ctx, NULL, text, (int)strlen(text), NULL, "t.c", ZK_MODE_QUIET, 0, 0, ZK_BASE_DEFAULT);
    EXPECT_NE(ctx.anon_counter, -37);
    if (zk_saved_state)
        EXPECT_TRUE(state_check(zk_saved_state, zk_saved_state_length));
    if (!zk_saved_state) {
        ASSERT_TRUE(ctx.message_text);
        EXPECT_NE(std::string(ctx.message_text).find("1104"), std::string::npos);
    }
    ZK_compile_end(&ctx, ZK_END_FREE);
}

namespace {

int g_loads;
int refuse_every_state(CompileContext*, const char*, int64_t)
{
    g_loads++;
    return 0;
}

}  // namespace

// The first compile of a process compiles the header and writes the state
// file; a later one with no block in memory loads the file and gets the same tables.
TEST(SavedState, HeaderCompiledOnceThenLoaded)
{
    StateFileGuard guard;
    remove(guard.path.c_str());
    remove((guard.dir + ZK_BUILTIN_ERROR_FILE).c_str());
    state_cache_free();
    char text[] = "int main(){return 0;}";
    CompileContext first;
    ZK_compile_begin(&first, NULL, text, (int)strlen(text), NULL, "t.c", ZK_MODE_QUIET, 0, 0, ZK_BASE_DEFAULT);
    ASSERT_EQ(first.error_count, 0u);
    std::vector<unsigned char> file;
    ASSERT_TRUE(read_file(guard.path, file));
    EXPECT_TRUE(state_check((const char*)file.data(), (int64_t)file.size()));
    int32_t symbols = first.symbol_store_length;
    int printf_id = ZK_hashFindA(first.name_hash, "printf", 6);
    EXPECT_GT(printf_id, 0);
    ZK_compile_end(&first, ZK_END_FREE);

    state_cache_free();
    CompileContext second;
    ZK_compile_begin(&second, NULL, text, (int)strlen(text), NULL, "t.c", ZK_MODE_QUIET, 0, 0, ZK_BASE_DEFAULT);
    EXPECT_EQ(second.error_count, 0u);
    EXPECT_EQ(second.symbol_store_length, symbols);
    EXPECT_EQ(ZK_hashFindA(second.name_hash, "printf", 6), printf_id);
    ZK_compile_end(&second, ZK_END_FREE);
}

// A state that is refused even right after it was saved ends compile begin
// with message 1104 after at most two passes.
TEST(SavedState, RefusedStateEndsAfterTwoPasses)
{
    StateFileGuard guard;
    state_cache_free();
    g_loads = 0;
    zk_state_loader = refuse_every_state;
    char text[] = "int main(){return 0;}";
    CompileContext ctx;
    ZK_compile_begin(&ctx, NULL, text, (int)strlen(text), NULL, "t.c", ZK_MODE_QUIET, 0, 0, ZK_BASE_DEFAULT);
    zk_state_loader = state_load;
    EXPECT_LE(g_loads, 2);
    EXPECT_GE(ctx.error_count, 1u);
    ASSERT_TRUE(ctx.message_text);
    EXPECT_NE(std::string(ctx.message_text).find("1104"), std::string::npos);
    EXPECT_EQ(zk_saved_state, nullptr);
    ZK_compile_end(&ctx, ZK_END_FREE);
}

namespace {

// A compile of one source on the state in memory; its message text, and its tree through *root.
std::string compile_on_state(const char* source, CompileContext** kept)
{
    CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
    std::string text = source;
    ByteBuffer begin_ir = { 0, 0, 0 };
    ZK_compile_begin(ctx, NULL, &text[0], (int)text.size(), &begin_ir, "ns.cpp", ZK_MODE_FRONT_ONLY, ZK_BUILD_CPU,
                     0, ZK_BASE_DEFAULT);
    free(begin_ir.data);
    ByteBuffer ir = { 0, 0, 0 };
    ZK_compile_source(ctx, &text[0], (int)text.size(), &ir, 1, NULL, NULL);
    free(ir.data);
    std::string m = ctx->message_text ? std::string(ctx->message_text, (size_t)ctx->message_length) : "";
    *kept = ctx;
    return m;
}

void drop_compiled(CompileContext* ctx)
{
    ZK_compile_end(ctx, ZK_END_FREE);
    free(ctx);
}

}  // namespace

// A state saved after namespaces were declared brings their tree, their
// qualified names and the using-directives in force (one written inside a
// namespace, which its qualified names then reach through) into the next
// compile, which then defines and uses their members.
TEST(SavedState, NamespacesCarryIntoTheNextCompile)
{
    StateFileGuard guard;
    CompileContext* first = NULL;
    std::string m = compile_on_state("namespace geo {\n    int twice(int x);\n    struct Pt { int x, y; };\n"
                                     "    namespace inner { int level = 3; }\n}\nnamespace other { int n = 1; }\n"
                                     "using namespace geo::inner;\nnamespace geo { using namespace other; }\n",
                                     &first);
    ASSERT_EQ(first->error_count, 0u) << m;
    state_save(first);
    ASSERT_EQ(first->error_count, 0u);
    int32_t using_list = first->using_list;
    EXPECT_NE(using_list, 0);
    drop_compiled(first);

    CompileContext* second = NULL;
    m = compile_on_state("int geo::twice(int x) { return 2 * x; }\nnamespace geo { int more = 4; }\n"
                         "namespace added { int k; }\n"
                         "int main() { geo::Pt p; p.x = geo::twice(level); p.y = other::n; return p.x + geo::more + geo::n; }\n",
                         &second);
    EXPECT_EQ(second->error_count, 0u) << m;
    EXPECT_EQ(second->using_list, using_list);
    NamespaceNode* root = second->namespace_root;
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->child_count, 3);  // geo and other from the state, then added
    EXPECT_EQ(root->children[0].name, ZK_hashFindA(second->name_hash, "geo", 3));
    EXPECT_EQ(root->children[0].child_count, 1);
    EXPECT_EQ(root->children[1].node_id, 3);
    EXPECT_EQ(root->children[2].node_id, 4);  // numbered on from the saved tree
    EXPECT_EQ(second->namespace_counter, 4);
    drop_compiled(second);
}

// A state saved after templates were declared and one instance was made brings
// the templates, their members defined outside the class and the instance into
// the next compile: that compile makes new instances from the saved texts and
// finds the saved instance again instead of making it twice.
TEST(SavedState, TemplatesCarryIntoTheNextCompile)
{
    StateFileGuard guard;
    CompileContext* first = NULL;
    std::string m = compile_on_state("template <class T, int N = 2> struct Ring { T v[N]; int size() const; };\n"
                                     "template <class T, int N> int Ring<T, N>::size() const { return N; }\n"
                                     "template <class T> T larger(T a, T b) { return a > b ? a : b; }\n"
                                     "typedef Ring<char> CharRing;\n",
                                     &first);
    ASSERT_EQ(first->error_count, 0u) << m;
    state_save(first);
    ASSERT_EQ(first->error_count, 0u);
    drop_compiled(first);

    CompileContext* second = NULL;
    m = compile_on_state("int main()\n{\n    Ring<int, 3> r;\n    Ring<char> c;\n    CharRing d;\n"
                         "    return r.size() + c.size() + d.size() + larger(1, 2) + (int)sizeof c;\n}\n",
                         &second);
    EXPECT_EQ(second->error_count, 0u) << m;
    EXPECT_GT(ZK_hashFindA(second->name_hash, "Ring<int,3>", 11), 0);
    drop_compiled(second);
}
