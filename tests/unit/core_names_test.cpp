// Keywords, name texts, the symbol store's lookup and type texts.
#include <gtest/gtest.h>

#include "core_support.h"
#include "zktoken.h"

TEST(Keywords, IdsOfTexts)
{
    struct Case { const char* text; int id; };
    const Case cases[] = {
        { "int", 0x40000023 }, { "while", 0x40000045 }, { "__attribute__", 0x40000000 },
        { "_int64", 0x40000007 }, { "static_assert", 0x40000034 }, { "in", 0 }, { "intx", 0 },
        { "Int", 0 }, { "zzz", 0 }, { "_", 0 }, { "", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, ZK_cpp_keyword(c.text, (int)strlen(c.text))) << c.text;
    // The length bounds the text: "int" inside "integer".
    EXPECT_EQ(0x40000023, ZK_cpp_keyword("integer", 3));
}

TEST(Keywords, TableHasSeventySortedRows)
{
    const char* prev = NULL;
    for (int row = 0; row < 70; row++) {
        const char* k = ZK_get_name_byval(row);
        ASSERT_NE(nullptr, k) << row;
        if (prev) {
            EXPECT_LT(strcmp(prev, k), 0) << prev << " " << k;
        }
        EXPECT_EQ(0x40000000 + row, ZK_cpp_keyword(k, (int)strlen(k))) << k;
        prev = k;
    }
    // Outside the table there is no text.
    for (int row : { -1, 70, 71, 1 << 30 })
        EXPECT_EQ(nullptr, ZK_get_name_byval(row)) << row;
}

TEST(NameTexts, TextsOfIdForms)
{
    CompileContext ctx;
    begin_own(&ctx, "names.cpp", 1);
    int id = intern(&ctx, "counter");
    struct Case { int id; const char* text; };
    const Case cases[] = {
        { id, "counter" }, { 0x40000023, "int" }, { 0x40000046, "erName" }, { 0x3FFFFFFF, "" },
        { -4, "destructor" }, { -5, "constructor" }, { -1, "laySep" }, { -3, "ClassBase:" }, { 0, "zeroName" },
        { -12, "unName0000000c" }, { 0x400003E8, "" }, { 0x3FF00003, "zeroName" },
    };
    char buf[64];
    for (const Case& c : cases) {
        int n = ZK_compile_get_name_varpos(&ctx, c.id, buf, sizeof buf, 0);
        EXPECT_STREQ(c.text, buf) << c.id;
        EXPECT_EQ((int)strlen(c.text), n) << c.id;
    }
    // Written at an offset, and cut so that the NUL fits.
    strcpy(buf, "ab");
    EXPECT_EQ(9, ZK_compile_get_name_varpos(&ctx, id, buf, sizeof buf, 2));
    EXPECT_STREQ("abcounter", buf);
    EXPECT_EQ(4, ZK_compile_get_name_varpos(&ctx, id, buf, 5, 0));
    EXPECT_STREQ("coun", buf);
    // A qualified name is an interned id array.
    int32_t q[3] = { 2, intern(&ctx, "std"), id };
    int qid = ZK_hashAddA(&ctx.name_hash, (const char*)q, 12);
    ZK_compile_get_name_varpos(&ctx, qid, buf, sizeof buf, 0);
    EXPECT_STREQ("std::counter", buf);
    ZK_compile_end(&ctx, ZK_END_FREE);
}

TEST(NameTexts, ConstructorAndDestructorTakeTheClassName)
{
    CompileContext ctx;
    begin_own(&ctx, "c.cpp", 1);
    int cls = make_symbol(&ctx, "Box", ZK_KIND_TYPE_NAME, ZK_TC_CLASS, 0, -1);
    int ctor = ZK_compile_create_variable(&ctx, ZK_NAME_CONSTRUCTOR, 1, 0, 0);
    int dtor = ZK_compile_create_variable(&ctx, ZK_NAME_DESTRUCTOR, 1, 0, 0);
    zk_sym(&ctx, ctor)->owner = cls;
    zk_sym(&ctx, dtor)->owner = cls;
    char buf[32];
    ZK_compile_get_name_parapos(&ctx, ctor, buf, sizeof buf, 0);
    EXPECT_STREQ("Box", buf);
    ZK_compile_get_name_parapos(&ctx, dtor, buf, sizeof buf, 0);
    EXPECT_STREQ("~Box", buf);
    ZK_compile_get_name_parapos(&ctx, 0, buf, sizeof buf, 0);
    EXPECT_STREQ("", buf);
    ZK_compile_end(&ctx, ZK_END_FREE);
}

static int lookup(CompileContext* ctx, int name, int mode, int* id_out)
{
    *id_out = name;
    return ZK_compile_get_variablename(ctx, id_out, mode);
}

TEST(SymbolStore, RecordLayoutAndGlobalEntry)
{
    CompileContext ctx;
    begin_own(&ctx, "layout.cpp", 1);
    ctx.current_line = 7;
    int id = intern(&ctx, "g");
    int s = ZK_compile_create_variable(&ctx, id, 7, 0, 12);
    EXPECT_EQ(56, s);  // offsets below 56 are never symbols
    EXPECT_EQ(56 + 12 + 56, ctx.symbol_store_length);
    SymbolRecord* r = zk_sym(&ctx, s);
    EXPECT_EQ(-1, r->address);
    EXPECT_EQ(12, r->children_length);
    EXPECT_EQ((uint32_t)(7 << 12), r->file_line);
    EXPECT_EQ(12 + 52, zk_sym_trailer(&ctx, s)->back_distance);
    EXPECT_EQ(id, zk_sym_name(&ctx, s));
    EXPECT_EQ(s, *(int32_t*)((char*)ctx.name_hash + id + ZK_HASH_ID_VALUE2));
    // A copy takes the children of an existing record.
    memcpy(ctx.symbol_store + s + 48, "abcdefghijkl", 12);
    int t = ZK_compile_create_variable(&ctx, id, 8, s + 48, 12);
    EXPECT_EQ(0, memcmp(ctx.symbol_store + t + 48, "abcdefghijkl", 12));
    EXPECT_EQ(t, *(int32_t*)((char*)ctx.name_hash + id + ZK_HASH_ID_VALUE2));  // the later global wins
    int f = 0;
    ZK_compile_set_funcpara(&ctx, &f, 0x10000, "helper", 6, ZK_TC_VOID);
    ASSERT_NE(0, f);
    EXPECT_EQ(ZK_TC_VOID, zk_sym(&ctx, f)->kind);
    EXPECT_EQ(0x10006u, zk_sym(&ctx, f)->flags);
    ZK_compile_end(&ctx, ZK_END_FREE);
}

TEST(SymbolStore, NestedScopesInnermostFirst)
{
    CompileContext ctx;
    begin_own(&ctx, "scopes.cpp", 1);
    int x = intern(&ctx, "x"), y = intern(&ctx, "y"), z = intern(&ctx, "z");
    int gx = make_symbol(&ctx, "x", ZK_TC_INT, ZK_TC_INT, 0, 0x100);
    int gy = make_symbol(&ctx, "y", ZK_TC_INT, ZK_TC_INT, 0, 0x200);
    push_scope(&ctx);
    int outer_len = ctx.symbol_store_length;
    int px = make_symbol(&ctx, "x", ZK_TC_INT, ZK_TC_INT, 0, (int32_t)0xE0000010);
    int lz = make_symbol(&ctx, "z", ZK_TC_INT, ZK_TC_INT, 0, (int32_t)0xC0000004);
    push_scope(&ctx);
    int lx = make_symbol(&ctx, "x", ZK_TC_INT, ZK_TC_INT, 0, (int32_t)0xC0000008);
    struct Case { int name; int mode; int found; int32_t address; };
    const Case cases[] = {
        { x, 2, lx, (int32_t)0xC0000008 },   // innermost first
        { x, 0, lx, (int32_t)0xC0000008 },
        { x, 1, gx, 0x100 },                 // mode 1 skips the locals
        { y, 2, gy, 0x200 },                 // a global from inside a function
        { z, 2, lz, (int32_t)0xC0000004 },   // an enclosing block
        { z, 0, z, 0x3FFFFFFE },             // mode 0: innermost scope only
        { intern(&ctx, "nowhere"), 2, intern(&ctx, "nowhere"), 0x3FFFFFFE },
    };
    for (const Case& c : cases) {
        int id;
        EXPECT_EQ(c.found, lookup(&ctx, c.name, c.mode, &id)) << c.name << " mode " << c.mode;
        EXPECT_EQ(c.address, id) << c.name << " mode " << c.mode;
    }
    // Closing the inner scope uncovers the parameter.
    ctx.symbol_store_length = lx - 4;
    ctx.scope_depth--;
    int id;
    EXPECT_EQ(px, lookup(&ctx, x, 2, &id));
    EXPECT_EQ((int32_t)0xE0000010, id);
    // An extern local is passed over in favour of the global.
    ctx.symbol_store_length = outer_len;
    make_symbol(&ctx, "y", ZK_TC_INT, ZK_TC_INT, ZK_SF_EXTERN, (int32_t)0xC0000020);
    EXPECT_EQ(gy, lookup(&ctx, y, 2, &id));
    ZK_compile_end(&ctx, ZK_END_FREE);
}

TEST(SymbolStore, TemporaryAndAttributeRecord)
{
    CompileContext ctx;
    begin_own(&ctx, "attr.cpp", 1);
    int cls = make_symbol(&ctx, "Pair", ZK_KIND_TYPE_NAME, ZK_TC_STRUCT, 0, -1);
    zk_sym(&ctx, cls)->type = cls;
    zk_sym(&ctx, cls)->size = 16;
    int td = make_symbol(&ctx, "PairT", ZK_KIND_TYPE_NAME, ZK_TC_STRUCT, 0, -1);
    zk_sym(&ctx, td)->type = cls;
    int v = make_symbol(&ctx, "p", ZK_TC_STRUCT, ZK_TC_STRUCT, ZK_SF_CONST, (int32_t)0xC0000000);
    zk_sym(&ctx, v)->type = td;
    zk_sym(&ctx, v)->pointer_level = 1;
    AttrRecord a;
    ZK_compile_parapos_to_pattr(&ctx, v, &a, 0);
    EXPECT_EQ(v, a.symbol);
    EXPECT_EQ(cls, a.type_symbol);  // one named-type level down
    EXPECT_EQ(16, a.size);
    EXPECT_EQ(1, a.qualifiers & 1);
    EXPECT_EQ(3, a.value_class);
    EXPECT_EQ(1, a.pointer_level);
    ZK_compile_parapos_to_pattr(&ctx, v, &a, 1);
    EXPECT_EQ(td, a.type_symbol);
    int tmp = make_symbol(&ctx, NULL, ZK_TC_INT, ZK_TC_INT, ZK_SF_TEMPORARY, (int32_t)0xC0000010);
    zk_sym(&ctx, tmp)->file_line = (uint32_t)v;
    EXPECT_EQ(v, ZK_compile_get_temp_pos(&ctx, tmp));
    zk_sym(&ctx, tmp)->file_line = 0x7FFFFFF0;  // outside the store
    EXPECT_EQ(tmp, ZK_compile_get_temp_pos(&ctx, tmp));
    EXPECT_EQ(v, ZK_compile_get_temp_pos(&ctx, v));
    // A symbol with an address has it as its definition position; one without gets a reference.
    EXPECT_EQ((int32_t)0xC0000000, ZK_compile_get_defpos(&ctx, v));
    int f = make_symbol(&ctx, "later", ZK_TC_INT, ZK_TC_INT, ZK_SF_FUNCTION, -1);
    int ref = ZK_compile_get_defpos(&ctx, f);
    EXPECT_EQ(0x40000000, ref & 0x40000000);
    EXPECT_EQ(0, ref & 0x3FFFFFFF);
    int ref2 = ZK_compile_get_defpos(&ctx, f);
    EXPECT_GT(ref2 & 0x3FFFFFFF, 0);
    ZK_compile_end(&ctx, ZK_END_FREE);
}

// Parameter records inside a function's child block.
static int make_function(CompileContext* ctx, const char* name, int result, uint32_t flags,
                         const int* params, int count)
{
    int children = count * 56;
    int f = make_symbol(ctx, name, result, result, flags | ZK_SF_FUNCTION, -1, children);
    for (int i = 0; i < count; i++) {
        char* at = ctx->symbol_store + f + 48 + i * 56;
        SymbolRecord* p = (SymbolRecord*)at;
        memset(p, 0, 56);
        p->kind = p->type_code = (uint8_t)params[i];
        p->file_line = 0xFFFFFFFFu;
        SymbolTrailer* t = (SymbolTrailer*)(at + 48);
        t->back_distance = 52;
        t->name = 0;
    }
    return f;
}

TEST(TypeText, Declarations)
{
    CompileContext ctx;
    begin_own(&ctx, "types.cpp", 1);
    int cls = make_symbol(&ctx, "C", ZK_KIND_TYPE_NAME, ZK_TC_CLASS, 0, -1);
    int params[] = { ZK_TC_INT, ZK_TC_CHAR };
    int m = make_function(&ctx, "f", ZK_TC_INT, ZK_SF_CONST_MEMBER, params, 2);
    zk_sym(&ctx, m)->owner = cls;
    EXPECT_EQ("int C::f(int,char) const", type_text(&ctx, m, 0));
    EXPECT_EQ("int f(int,char) const", type_text(&ctx, m, 1));
    int one[] = { ZK_TC_INT };
    int va = make_function(&ctx, "log", ZK_TC_VOID, ZK_SF_VARIADIC, one, 1);
    EXPECT_EQ("void log(int, ...)", type_text(&ctx, va));
    int pure = make_function(&ctx, "draw", ZK_TC_VOID, ZK_SF_VIRTUAL | ZK_SF_PURE, NULL, 0);
    EXPECT_EQ("virtual void draw() = 0", type_text(&ctx, pure));
    // An array of pointers: its dimensions lie at the start of its child block.
    int arr = make_symbol(&ctx, "names", ZK_TC_POINTER, ZK_TC_CHAR, 0, 0x40, 4);
    zk_sym(&ctx, arr)->pointer_level = 1;
    zk_sym(&ctx, arr)->dimension_count = 1;
    int32_t dim = 4;
    memcpy(ctx.symbol_store + arr + 48, &dim, 4);
    EXPECT_EQ("char *names[4]", type_text(&ctx, arr));
    // A pointer to a function through its function type.
    int ft = make_symbol(&ctx, "handler", ZK_KIND_TYPE_NAME, ZK_TC_FUNCTION, 0, -1);
    int fp = make_symbol(&ctx, "on_exit", ZK_TC_POINTER, ZK_TC_FUNCTION, 0, 0x80);
    zk_sym(&ctx, fp)->pointer_level = 1;
    zk_sym(&ctx, fp)->type_link = ft;
    EXPECT_EQ("handler *on_exit", type_text(&ctx, fp, 1));
    int cp = make_symbol(&ctx, "text", ZK_TC_POINTER, ZK_TC_CHAR, ZK_SF_CONST | ZK_SF_STATIC, 0x90);
    zk_sym(&ctx, cp)->pointer_level = 1;
    EXPECT_EQ("static const char *text", type_text(&ctx, cp));
    // A buffer of capacity 8 receives at most 7 characters and a NUL.
    std::string cut = type_text(&ctx, m, 0, 8);
    EXPECT_EQ("int C::", cut);
    ZK_compile_end(&ctx, ZK_END_FREE);
}

// Stores token bytes as the stored texts do: the length, then the bytes; the offset of the bytes.
static int32_t store_text(CompileContext* ctx, const char* bytes, int32_t n)
{
    int32_t at = ctx->body_text_used > 0 ? ctx->body_text_used : 1;
    int32_t need = at + 4 + n + 1;
    if (need > ctx->body_text_capacity) {
        ctx->body_texts = (char*)realloc(ctx->body_texts, (size_t)need);
        ctx->body_text_capacity = need;
    }
    memcpy(ctx->body_texts + at, &n, 4);
    memcpy(ctx->body_texts + at + 4, bytes, (size_t)n);
    ctx->body_texts[at + 4 + n] = 0;
    ctx->body_text_used = need;
    return at + 4;
}

// A variable, member or parameter with an initialiser text shows "=" and the
// text, unless a message is being assembled; a record without a position
// keeps a name id in that word, which is no text.
TEST(TypeText, StoredInitialisers)
{
    CompileContext ctx;
    begin_own(&ctx, "types.cpp", 1);
    const char member[] = { '=', ZK_TOK_BLANK, ZK_TOK_INT, 5, 0, 0, 0 };
    const char braced[] = { '{', ZK_TOK_INT, 7, 0, 0, 0, '}' };
    const char argument[] = { ZK_TOK_INT, 3, 0, 0, 0, '+', ZK_TOK_INT, 4, 0, 0, 0 };
    int x = make_symbol(&ctx, "x", ZK_TC_INT, ZK_TC_INT, 0, 0);
    zk_sym(&ctx, x)->text_offset = store_text(&ctx, member, (int32_t)sizeof member);
    std::string text = type_text(&ctx, x);
    EXPECT_EQ(0u, text.find("int x=")) << text;
    EXPECT_NE(std::string::npos, text.find('5')) << text;
    int y = make_symbol(&ctx, "y", ZK_TC_INT, ZK_TC_INT, 0, 4);
    zk_sym(&ctx, y)->text_offset = store_text(&ctx, braced, (int32_t)sizeof braced);
    text = type_text(&ctx, y);
    EXPECT_EQ(0u, text.find("int y={")) << text;
    EXPECT_NE(std::string::npos, text.find('}')) << text;
    int p = make_symbol(&ctx, "n", ZK_TC_INT, ZK_TC_INT, 0, 8);
    zk_sym(&ctx, p)->text_offset = store_text(&ctx, argument, (int32_t)sizeof argument);
    text = type_text(&ctx, p);
    EXPECT_EQ(0u, text.find("int n=3")) << text;
    EXPECT_NE(std::string::npos, text.find("+")) << text;
    // While a message is assembled the type is shown without its initialiser.
    ctx.settings.message_in_progress = 1;
    EXPECT_EQ("int x", type_text(&ctx, x));
    ctx.settings.message_in_progress = 0;
    // A record whose position is -1 keeps its name id in the text word.
    int open = make_symbol(&ctx, "open", ZK_TC_INT, ZK_TC_INT, 0, 0);
    zk_sym(&ctx, open)->file_line = 0xFFFFFFFFu;
    zk_sym(&ctx, open)->text_offset = zk_sym(&ctx, x)->text_offset;
    EXPECT_EQ(std::string::npos, type_text(&ctx, open).find('=')) << type_text(&ctx, open);
    // A word beyond the stored texts is no text either.
    zk_sym(&ctx, y)->text_offset = ctx.body_text_used + 100;
    EXPECT_EQ("int y", type_text(&ctx, y));
    ZK_compile_end(&ctx, ZK_END_FREE);
}
