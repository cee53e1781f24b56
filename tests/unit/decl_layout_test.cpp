// Structures, unions and enumerations through the block walk: member
// offsets, sizes and alignments (with pack and declared alignment),
// bit-field units, anonymous members and the member lookup, enumerators,
// and the messages of bad declarations.
#include <gtest/gtest.h>

#include "statements_support.h"
#include "zklink.h"

std::map<std::string, int32_t> seen_addresses;

struct DeclUnit {
    CompileContext ctx;
    std::string text;
    explicit DeclUnit(const std::string& src, int pack = 0)
    {
        unit_begin(&ctx);
        if (pack) {
            // The control marker that #pragma pack leaves in the token stream.
            text += (char)ZK_TOK_CONTROL;
            text += (char)ZK_CTL_PACK_SET;
            text.append((const char*)&pack, 4);
        }
        text += tokens(&ctx, src);
        unit_compile(&ctx, text);
    }
    ~DeclUnit() { unit_end(&ctx); }
    std::string messages() { return ::messages(&ctx); }
    bool reported(int n) { return messages().find("C" + std::to_string(n)) != std::string::npos; }
    SymbolRecord* type(const char* name) { return zk_sym(&ctx, global_symbol(&ctx, name)); }
    int32_t member(const char* type_name, const char* name)
    {
        int c = global_symbol(&ctx, type_name);
        int id = ZK_hashFindA(ctx.name_hash, name, (int)strlen(name));
        return class_member_lookup(&ctx, &c, id, ZK_LOOKUP_BASES);
    }
    int offset(const char* type_name, const char* name)
    {
        int32_t m = member(type_name, name);
        return m ? zk_sym(&ctx, m)->address : -1;
    }
};

struct LayoutCase {
    const char* source;
    int pack;
    const char* type;
    int size;
    int align;
    const char* member;
    int offset;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, SizeAlignmentAndOffset)
{
    const LayoutCase& c = GetParam();
    DeclUnit u(c.source, c.pack);
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    SymbolRecord* t = u.type(c.type);
    EXPECT_EQ(c.size, t->size) << c.source;
    EXPECT_EQ(c.align, zk_class_align(t)) << c.source;
    EXPECT_EQ(c.offset, u.offset(c.type, c.member)) << c.source;
}

INSTANTIATE_TEST_SUITE_P(
    Structures, Layout,
    ::testing::Values(
        LayoutCase{ "struct S { char a; int b; };", 0, "S", 8, 4, "b", 4 },
        LayoutCase{ "struct S { char a; int b; };", 1, "S", 5, 1, "b", 1 },
        LayoutCase{ "struct S { char a; double d; short s; };", 0, "S", 24, 8, "s", 16 },
        LayoutCase{ "struct S { char a; double d; };", 2, "S", 10, 2, "d", 2 },
        LayoutCase{ "struct S { char c; char* p; };", 0, "S", 16, 8, "p", 8 },
        LayoutCase{ "union U { char c[5]; int i; };", 0, "U", 8, 4, "i", 0 },
        LayoutCase{ "struct I { char c; short s; }; struct S { char a; struct I in; int z; };", 0, "S", 12, 4,
                    "z", 8 },
        LayoutCase{ "struct S { int a[3]; char b; };", 0, "S", 16, 4, "b", 12 },
        LayoutCase{ "struct N { int v; struct N* next; };", 0, "N", 16, 8, "next", 8 },
        LayoutCase{ "struct S { char c; _declspec(align(16)) int x; };", 0, "S", 32, 4, "x", 16 },
        LayoutCase{ "struct _declspec(align(32)) A { char c; };", 0, "A", 32, 1, "c", 0 },
        // Anonymous members: their members are found through the enclosing struct.
        LayoutCase{ "struct S { int k; union { char c; double d; }; int t; };", 0, "S", 24, 8, "d", 8 },
        LayoutCase{ "struct S { int k; union { char c; double d; }; int t; };", 0, "S", 24, 8, "t", 16 },
        LayoutCase{ "typedef struct { short a; int b; } T;", 0, "T", 8, 4, "b", 4 }));

struct BitCase {
    const char* source;
    int size;
    const char* member;
    int offset;
    int bit;
    int width;
};

class BitFields : public ::testing::TestWithParam<BitCase> {};

TEST_P(BitFields, UnitsAndPositions)
{
    const BitCase& c = GetParam();
    DeclUnit u(c.source);
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    EXPECT_EQ(c.size, u.type("B")->size) << c.source;
    int32_t m = u.member("B", c.member);
    ASSERT_NE(0, m) << c.source;
    SymbolRecord* r = zk_sym(&u.ctx, m);
    EXPECT_EQ(c.offset, r->address) << c.source;
    EXPECT_EQ(c.bit, zk_bit_offset(r)) << c.source;
    EXPECT_EQ(c.width, zk_bit_width(r)) << c.source;
    EXPECT_TRUE(r->flags & ZK_SF_BITFIELD);
}

INSTANTIATE_TEST_SUITE_P(
    Structures, BitFields,
    ::testing::Values(BitCase{ "struct B { int a:3, b:4; };", 4, "b", 0, 3, 4 },
                      BitCase{ "struct B { int a:30, b:4; };", 8, "b", 4, 0, 4 },
                      BitCase{ "struct B { int a:3; char c:2; };", 8, "c", 4, 0, 2 },
                      BitCase{ "struct B { unsigned a:1; int :0; unsigned b:1; };", 8, "b", 4, 0, 1 },
                      BitCase{ "struct B { char x; int :0; int b:5; };", 8, "b", 4, 0, 5 },
                      BitCase{ "struct B { unsigned a:32; unsigned b:32; };", 8, "b", 4, 0, 32 },
                      BitCase{ "struct B { char c; short s:9; };", 4, "s", 2, 0, 9 }));

TEST(Enumerations, ImplicitAndExplicitValues)
{
    DeclUnit u("enum E { A, B = 5, C, D = B + 10, F };");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    SymbolRecord* e = u.type("E");
    EXPECT_EQ(4, e->size);
    const char* names[] = { "A", "B", "C", "D", "F" };
    int64_t values[] = { 0, 5, 6, 15, 16 };
    for (int i = 0; i < 5; i++) {
        int32_t s = global_symbol(&u.ctx, names[i]);
        ASSERT_NE(0, s) << names[i];
        int64_t v;
        memcpy(&v, &zk_sym(&u.ctx, s)->size, 8);
        EXPECT_EQ(values[i], v) << names[i];
        EXPECT_EQ(global_symbol(&u.ctx, "E"), zk_sym(&u.ctx, s)->type);
        int c = global_symbol(&u.ctx, "E");
        int id = ZK_hashFindA(u.ctx.name_hash, names[i], 1);
        EXPECT_EQ(s, class_member_lookup(&u.ctx, &c, id, 0));
    }
}

TEST(Structures, ForwardDeclarationTiedToDefinition)
{
    DeclUnit u("struct L; struct L* head; struct L { int v; struct L* next; };");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    int32_t head = global_symbol(&u.ctx, "head");
    int32_t first = zk_sym(&u.ctx, head)->type;
    int32_t def = global_symbol(&u.ctx, "L");
    EXPECT_NE(first, def);
    EXPECT_EQ(def, zk_sym(&u.ctx, first)->type);
    AttrRecord a;
    ZK_compile_parapos_to_pattr(&u.ctx, head, &a, 0);
    EXPECT_EQ(def, a.type_symbol);
    EXPECT_EQ(16, a.size);
}

TEST(Structures, StructElementOffsetThroughExport)
{
    DeclUnit u("struct P { int x; int y; }; struct P p;");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    int cls = 0, offset = -1;
    int id = ZK_hashFindA(u.ctx.name_hash, "y", 1);
    int32_t m = ZK_get_struct_element(&u.ctx, &cls, id, global_symbol(&u.ctx, "p"), &offset);
    ASSERT_NE(0, m);
    EXPECT_EQ(4, zk_sym(&u.ctx, m)->address);
    EXPECT_EQ(global_symbol(&u.ctx, "P"), cls);
    EXPECT_EQ(0, offset);
}

struct MessageCase {
    const char* source;
    int message;
};

class DeclMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(DeclMessages, Reported)
{
    DeclUnit u(GetParam().source);
    EXPECT_TRUE(u.reported(GetParam().message)) << GetParam().source << "\n" << u.messages();
}

INSTANTIATE_TEST_SUITE_P(
    Declarations, DeclMessages,
    ::testing::Values(MessageCase{ "struct B { int x:33; };", 2034 },
                      MessageCase{ "struct B { int x:0; };", 2149 },
                      MessageCase{ "struct B { float f:1; };", 2150 },
                      MessageCase{ "struct B { int a:1; int a:2; };", 2011 },
                      MessageCase{ "struct S { int a; }; struct S { int b; };", 2371 },
                      MessageCase{ "struct S; struct S s;", 2079 },
                      MessageCase{ "unsigned struct S { int a; } s;", 2632 },
                      MessageCase{ "int int x;", 2632 },
                      MessageCase{ "int a[2][3][1][1][1][1][1][1][1][1];", 2177 },
                      MessageCase{ "int a[-1];", 2118 },
                      MessageCase{ "int f() { int a; int a; return 0; }", 2086 }));

INSTANTIATE_TEST_SUITE_P(
    Initializers, DeclMessages,
    ::testing::Values(MessageCase{ "int a[2] = {1, 2, 3};", 2078 },
                      MessageCase{ "int a[2] = {[5] = 1};", 2078 },
                      MessageCase{ "struct S { int a; } s = {1, 2};", 2078 },
                      MessageCase{ "int x = 1; int x = 2;", 2086 },
                      MessageCase{ "int x; long* x;", 2371 },
                      MessageCase{ "int a[];", 2133 },
                      MessageCase{ "int f(); long f();", 2371 },
                      MessageCase{ "int g(int a); char g(int b);", 2371 }));

// The bytes of the initialised data at a data offset; every byte outside the ranges is zero.
static std::string data_bytes(CompileContext* ctx, int offset, int n)
{
    std::string out((size_t)n, '\0');
    int from = 0;
    for (int r = 0; r < ctx->init_range_count; r++) {
        InitRange* g = &ctx->init_ranges[r];
        for (int i = 0; i < n; i++)
            if (offset + i >= g->offset && offset + i < g->offset + g->length)
                out[(size_t)i] = ctx->init_data[from + offset + i - g->offset];
        from += g->length;
    }
    return out;
}

TEST(StaticData, DesignatedMembersAndGapsStayZero)
{
    DeclUnit u("struct P { int x; int y; } pt = {.y = 2, .x = 1};\n"
               "static signed char a[4] = {[0] = -1, [2] = 5};\n"
               "struct B { unsigned a:3, b:5; } bits = {5, 9};\n"
               "struct { char c; double d; } mixed = {7, 3};\n"
               "int x; int x = 4;\n");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    int p = zk_sym(&u.ctx, global_symbol(&u.ctx, "pt"))->address;
    EXPECT_EQ(std::string("\1\0\0\0\2\0\0\0", 8), data_bytes(&u.ctx, p, 8));
    int a = zk_sym(&u.ctx, global_symbol(&u.ctx, "a"))->address;
    EXPECT_EQ(std::string("\xff\0\5\0", 4), data_bytes(&u.ctx, a, 4));
    int b = zk_sym(&u.ctx, global_symbol(&u.ctx, "bits"))->address;
    EXPECT_EQ(std::string("\x4d\0\0\0", 4), data_bytes(&u.ctx, b, 4));  // 5 | 9 << 3
    int m = zk_sym(&u.ctx, global_symbol(&u.ctx, "mixed"))->address;
    double d = 3.0;
    EXPECT_EQ(std::string("\7\0\0\0\0\0\0\0", 8) + std::string((const char*)&d, 8), data_bytes(&u.ctx, m, 16));
    int x = zk_sym(&u.ctx, global_symbol(&u.ctx, "x"))->address;
    EXPECT_EQ(std::string("\4\0\0\0", 4), data_bytes(&u.ctx, x, 4));
}
