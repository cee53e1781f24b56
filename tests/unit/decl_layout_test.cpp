// Structures, unions and enumerations through the block walk: member
// offsets, sizes and alignments (with pack and declared alignment),
// bit-field units, anonymous members and the member lookup, enumerators,
// and the messages of bad declarations.
#include <gtest/gtest.h>

#include "statements_support.h"
#include "zklink.h"
#include "zkpreprocess.h"

// Compiles short declarations held in strings and inspects the records the compiler leaves in its
// context, without running a program. DeclUnit takes one source through context set-up, token
// text, compile and clean-up, and offers lookups by name. Tables of rows drive it for layouts,
// bit-fields and messages, while other tests read symbols, static data and fixups directly. The
// order is fixed: the context is begun before text is tokenised or a setting changed, and records
// are read before unit_end. Tests that read records check the error count first.
std::map<std::string, int32_t> seen_addresses;

// Owns one compile context: the constructor begins it and compiles, the destructor ends it. The
// token text is a member too, so it still exists when unit_end runs.
struct DeclUnit {
    CompileContext ctx;
    std::string text;
    explicit DeclUnit(const std::string& src, int pack = 0)
    {
        // Must come first, because tokens() and unit_compile() below both work on this context.
        unit_begin(&ctx);
        // Zero adds no marker, so the default packing applies: a char followed by an int then
        // takes 8 bytes, against 5 with a pack of 1.
        if (pack) {
            // The control marker that #pragma pack leaves in the token stream.
            text += (char)ZK_TOK_CONTROL;
            text += (char)ZK_CTL_PACK_SET;
            // The value follows the two marker characters as four raw bytes in the host's byte
            // order. The explicit length is needed because a small value such as 1 contains zero
            // bytes.
            text.append((const char*)&pack, 4);
        }
        // The source goes after the marker, so that the packing is in force from the first
        // declaration on.
        text += tokens(&ctx, src);
        unit_compile(&ctx, text);
    }
    ~DeclUnit() { unit_end(&ctx); }
    // The leading :: reaches the helper outside the class; without it the name would resolve to
    // this member, which takes no argument.
    std::string messages() { return ::messages(&ctx); }
    // Looks for the number as text, without regard to line or severity. Give all four digits,
    // since C208 would also be found inside C2086.
    bool reported(int n) { return messages().find("C" + std::to_string(n)) != std::string::npos; }
    SymbolRecord* type(const char* name) { return zk_sym(&ctx, global_symbol(&ctx, name)); }
    // Returns the symbol index of a member of a global class, or 0 if there is none. The name is
    // first turned into its id through the context's name table, and the class index sits in a
    // local variable because the lookup takes it by address.
    int32_t member(const char* type_name, const char* name)
    {
        int c = global_symbol(&ctx, type_name);
        int id = ZK_hashFindA(ctx.name_hash, name, (int)strlen(name));
        return class_member_lookup(&ctx, &c, id, ZK_LOOKUP_BASES);
    }
    // A member that is not found gives -1, since 0 is a real offset: the first member of a struct
    // and the members of a union have it.
    int offset(const char* type_name, const char* name)
    {
        int32_t m = member(type_name, name);
        return m ? zk_sym(&ctx, m)->address : -1;
    }
};

// One row of the layout table. A pack of 0 keeps the default packing. The align column is what
// zk_class_align reports, which need not be the declared alignment: struct A with align(32) around
// one char expects size 32 but align 1.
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
    // Stops here on any message, because the lines below read through t without testing it.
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

// One row for a bit-field: offset is the byte offset of the storage unit that holds it, and bit
// its position inside that unit. The row has no type name because the test looks up B, so the
// source must call its struct B.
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
    // A missing member gives symbol 0, and stopping here keeps the checks below from reading a
    // record that is not the member's.
    ASSERT_NE(0, m) << c.source;
    SymbolRecord* r = zk_sym(&u.ctx, m);
    EXPECT_EQ(c.offset, r->address) << c.source;
    EXPECT_EQ(c.bit, zk_bit_offset(r)) << c.source;
    EXPECT_EQ(c.width, zk_bit_width(r)) << c.source;
    EXPECT_TRUE(r->flags & ZK_SF_BITFIELD);
}

// The first row packs both fields into one int, b starting at bit 3 behind a. After a:30, four
// more bits would reach 34, so b opens a new unit at byte 4. A char field after an int field also
// gets a new unit, and an unnamed :0 closes the current one, so that b starts at byte 4 even
// behind a plain char. In the last row the short unit is aligned to byte 2 and takes all nine
// bits.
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
    // An enumerator without a value takes the previous one plus 1, starting at 0, and an
    // expression may use earlier names: C is 6 after B = 5, D is 5 + 10 = 15 and F is 16.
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
        // An enumerator's record keeps its value as 64 bits that begin at the size field, so eight
        // bytes are copied from that address instead of reading size itself.
        memcpy(&v, &zk_sym(&u.ctx, s)->size, 8);
        EXPECT_EQ(values[i], v) << names[i];
        EXPECT_EQ(global_symbol(&u.ctx, "E"), zk_sym(&u.ctx, s)->type);
        // Enumerators can also be reached as members of E, and that lookup has to return the very
        // symbol the global name gives. The length 1 passed below holds because the names are
        // single letters.
        int c = global_symbol(&u.ctx, "E");
        int id = ZK_hashFindA(u.ctx.name_hash, names[i], 1);
        EXPECT_EQ(s, class_member_lookup(&u.ctx, &c, id, 0));
    }
}

TEST(Structures, ForwardDeclarationTiedToDefinition)
{
    // head is declared while L is still incomplete, so its type is the record made by the forward
    // declaration. The definition gets a record of its own, which the name L then finds, and the
    // type field of the earlier record leads to it.
    DeclUnit u("struct L; struct L* head; struct L { int v; struct L* next; };");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    int32_t head = global_symbol(&u.ctx, "head");
    int32_t first = zk_sym(&u.ctx, head)->type;
    int32_t def = global_symbol(&u.ctx, "L");
    EXPECT_NE(first, def);
    EXPECT_EQ(def, zk_sym(&u.ctx, first)->type);
    AttrRecord a;
    // The attributes of head must follow that link: they name the defined struct and give its
    // size, 16 (an int at 0, a pointer from 8 to 16), not the size of the pointer.
    ZK_compile_parapos_to_pattr(&u.ctx, head, &a, 0);
    EXPECT_EQ(def, a.type_symbol);
    EXPECT_EQ(16, a.size);
}

TEST(Structures, StructElementOffsetThroughExport)
{
    DeclUnit u("struct P { int x; int y; }; struct P p;");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    // Both are filled by the call below. offset starts at -1 so that the 0 expected at the end
    // must have been written; it is separate from the member's own address, which is 4 for y.
    int cls = 0, offset = -1;
    int id = ZK_hashFindA(u.ctx.name_hash, "y", 1);
    int32_t m = ZK_get_struct_element(&u.ctx, &cls, id, global_symbol(&u.ctx, "p"), &offset);
    ASSERT_NE(0, m);
    EXPECT_EQ(4, zk_sym(&u.ctx, m)->address);
    EXPECT_EQ(global_symbol(&u.ctx, "P"), cls);
    EXPECT_EQ(0, offset);
}

// A faulty source and the number it must give; the line and wording of the message are not
// compared here.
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

// Neighbouring rows separate similar faults. x:33 is wider than its 32-bit int, while x:0 gives a
// name to a zero width. A second body for struct S is a redefinition, while an object of a struct
// that was merely declared has an undefined type. The array in the 2177 row has ten bounds.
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

// More rows for the same test; the prefix must differ from Declarations because gtest builds the
// test names from it. A variable defined twice with one type gives 2086, while a declaration with
// another type gives 2371. An index beyond the bound, [5] in an array of 2, counts as too many
// initialisers, 2078.
INSTANTIATE_TEST_SUITE_P(
    Initializers, DeclMessages,
    ::testing::Values(MessageCase{ "int a[2] = {1, 2, 3};", 2078 },
                      MessageCase{ "int a[2] = {[5] = 1};", 2078 },
                      MessageCase{ "struct S { int a; } s = {1, 2};", 2078 },
                      MessageCase{ "int x = 1; int x = 2;", 2086 },
                      MessageCase{ "int x; long* x;", 2371 },
                      MessageCase{ "int a[];", 2133 },
                      MessageCase{ "int f(); long f();", 2371 },
                      MessageCase{ "int h() { const int c; return 0; }", 2734 },
                      MessageCase{ "int g(int a); char g(int b);", 2371 }));

// The bytes of the initialised data at a data offset; every byte outside the ranges is zero.
static std::string data_bytes(CompileContext* ctx, int offset, int n)
{
    std::string out((size_t)n, '\0');
    // init_data holds the bytes of the ranges one after another without the gaps between them, and
    // from is where the current range starts in it. With 4 bytes at offset 0 and 8 bytes at offset
    // 16, data offset 18 lies in the second range, and its byte is init_data[4 + 18 - 16], index
    // 6.
    int from = 0;
    for (int r = 0; r < ctx->init_range_count; r++) {
        InitRange* g = &ctx->init_ranges[r];
        for (int i = 0; i < n; i++)
            if (offset + i >= g->offset && offset + i < g->offset + g->length)
                out[(size_t)i] = ctx->init_data[from + offset + i - g->offset];
        // Has to advance for ranges that miss the wanted bytes as well, or later ranges would be
        // read from the wrong place.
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
    // The length is given because the expected bytes contain zeros, at which a plain C string
    // would end.
    EXPECT_EQ(std::string("\1\0\0\0\2\0\0\0", 8), data_bytes(&u.ctx, p, 8));
    int a = zk_sym(&u.ctx, global_symbol(&u.ctx, "a"))->address;
    // Elements 1 and 3 have no initialiser and must read as zero; -1 in a signed char is the byte
    // 0xff.
    EXPECT_EQ(std::string("\xff\0\5\0", 4), data_bytes(&u.ctx, a, 4));
    int b = zk_sym(&u.ctx, global_symbol(&u.ctx, "bits"))->address;
    EXPECT_EQ(std::string("\x4d\0\0\0", 4), data_bytes(&u.ctx, b, 4));  // 5 | 9 << 3
    int m = zk_sym(&u.ctx, global_symbol(&u.ctx, "mixed"))->address;
    // The integer 3 has to be converted to the member's type before it is stored, so the expected
    // bytes are those of a double. They lie at offset 8, behind the char and seven bytes of
    // padding.
    double d = 3.0;
    EXPECT_EQ(std::string("\7\0\0\0\0\0\0\0", 8) + std::string((const char*)&d, 8), data_bytes(&u.ctx, m, 16));
    int x = zk_sym(&u.ctx, global_symbol(&u.ctx, "x"))->address;
    EXPECT_EQ(std::string("\4\0\0\0", 4), data_bytes(&u.ctx, x, 4));
}

// The type reader that casts and sizeof use: class keys, enumerations and typedef names.
TEST(TypeTrial, ClassTypedefAndEnumNames)
{
    DeclUnit u("struct P { int x; double y; }; typedef struct P TP; enum E { A }; typedef int row[4];");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    // Each text ends with the parenthesis that would close a cast. For a pointer, size is that of
    // the struct it points to, so TP * expects 16 with one pointer level. A null type skips the
    // symbol check.
    struct Case {
        const char* text;
        int kind;
        int pointer_level;
        int size;
        const char* type;
    } cases[] = {
        { "struct P )", ZK_TC_STRUCT, 0, 16, "P" },
        { "TP * )", ZK_TC_POINTER, 1, 16, "P" },
        { "enum E )", ZK_TC_INT, 0, 4, "E" },
        { "row )", ZK_TC_ARRAY, 0, 16, nullptr },
    };
    for (const Case& c : cases) {
        std::string t = tokens(&u.ctx, c.text);
        int pos = 0, frame = 0;
        // Each round starts with an empty buffer and frees whatever the call has put into it.
        ByteBuffer ir = { 0, 0, 0 };
        AttrRecord a;
        compile_nested_block(&u.ctx, &ir, &t[0], &pos, (int)t.size(), &frame, &a);
        free(ir.data);
        EXPECT_EQ(c.kind, a.kind) << c.text;
        EXPECT_EQ(c.pointer_level, a.pointer_level) << c.text;
        EXPECT_EQ(c.size, a.size) << c.text;
        if (c.type) {
            EXPECT_EQ(global_symbol(&u.ctx, c.type), a.type_symbol) << c.text;
        }
    }
}

// Declaration forms that are valid: no message.
TEST(Declarations, ValidFormsGiveNoMessage)
{
    // Several rows look like conflicts but are none: int x may be declared repeatedly and given a
    // value once, and tags have a name space of their own in C, so struct stat and a function stat
    // can stand side by side.
    const char* sources[] = {
        "int f() { const int k = 1; extern const int e; static const int z; return k; }",
        "const int* p; int* const q = 0; const int* const r = 0; int const** pp; volatile int* v;",
        "int a, *b, **c, d[2], *e[3], (*f)[4], (*g)(int), (*h[2])(int, char*);",
        "typedef int (*fn)(int); typedef int arr[3]; typedef int* ptr; fn x; arr y; ptr z;",
        "int v(void); int w(int, char); int u(int n, ...); int t(void* p, ...);",
        "struct S { struct S* self; }; union U { struct S s; int i; }; enum K { k1 = 3, k2 };",
        "int x; int x; extern int x; int x = 1;",
        "int m() { struct L { int a; } l; int b[2] = {1}; static int s = 3; return s; }",
        "struct O { struct I { int a; } i; enum { A1, A2 } e; }; struct I x; int v = A2;",
        "struct tag { int v; }; int tag(void) { return 3; } struct tag t; int u = sizeof(struct tag);",
        "int stat(int n); struct stat { int size; }; struct stat st; int w(void) { return stat(1); }",
    };
    for (const char* src : sources) {
        DeclUnit u(src);
        EXPECT_EQ(0u, u.ctx.error_count) << src << "\n" << u.messages();
    }
}

// Function types compare their results, every parameter and the number of parameters.
TEST(Signatures, FunctionTypeCompare)
{
    DeclUnit u("int a(int x, char* y); int b(int p, char* q); long c(int x, char* y); int d(int x);\n"
               "int e(int x, char* y, int z); int f(int x, int* y);");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    // The codes are 0 for the same type, 1 for another result and 2 for other parameters. b
    // differs from a in parameter names alone and so matches; d has one parameter fewer, e one
    // more and f another type for its second.
    int32_t fa = global_symbol(&u.ctx, "a");
    EXPECT_EQ(0, function_type_compare(&u.ctx, fa, global_symbol(&u.ctx, "b")));
    EXPECT_EQ(1, function_type_compare(&u.ctx, fa, global_symbol(&u.ctx, "c")));
    EXPECT_EQ(2, function_type_compare(&u.ctx, fa, global_symbol(&u.ctx, "d")));
    EXPECT_EQ(2, function_type_compare(&u.ctx, fa, global_symbol(&u.ctx, "e")));
    EXPECT_EQ(2, function_type_compare(&u.ctx, fa, global_symbol(&u.ctx, "f")));
}

// Arrays sized by their lists: designators, elided braces of rows and of structures, strings.
TEST(StaticData, ArraysSizedByTheirLists)
{
    // The size follows the highest index reached, not the number of values. {[5] = 1, 2} fills
    // elements 5 and 6, so there are 7 ints, 28 bytes. In {[1] = 1, [0] = 2, 3, 4} counting
    // resumes at 0, so 3 lands on element 1 and 4 on element 2: 12 bytes. Without inner braces,
    // five values fill structures of two ints in turn and open a third, 24 bytes.
    struct Case {
        const char* source;
        int size;
    } cases[] = {
        { "int a[] = {1, 2, 3};", 12 },
        { "int a[] = {[5] = 1, 2};", 28 },
        { "int a[] = {[1] = 1, [0] = 2, 3, 4};", 12 },
        { "int a[][2] = {1, 2, 3};", 16 },
        { "int a[][2] = {{1}, {2}, 3};", 24 },
        { "struct P { int x, y; } a[] = {1, 2, 3, 4, 5};", 24 },
        { "struct P { int x, y; } a[] = {{1}, [3] = {2}};", 32 },
        { "int a[] = {};", 0 },
    };
    for (const Case& c : cases) {
        DeclUnit u(c.source);
        ASSERT_EQ(0u, u.ctx.error_count) << c.source << "\n" << u.messages();
        EXPECT_EQ(c.size, zk_sym(&u.ctx, global_symbol(&u.ctx, "a"))->size) << c.source;
    }
}

TEST(StaticData, DeclaredAlignmentPlacesTheObject)
{
    DeclUnit u("char c; _declspec(align(16)) int x; char d; _declspec(align(64)) char e[3];");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    EXPECT_EQ(0, zk_sym(&u.ctx, global_symbol(&u.ctx, "x"))->address % 16);
    EXPECT_EQ(0, zk_sym(&u.ctx, global_symbol(&u.ctx, "e"))->address % 64);
    // Address 0 would pass the modulo check under any alignment, so e has to lie elsewhere for
    // that check to mean something.
    EXPECT_NE(0, zk_sym(&u.ctx, global_symbol(&u.ctx, "e"))->address);
}

// _declspec(uuid("...")) gives the class its interface identifier: 16 bytes in the text store in
// the binary layout (first group and the two 16-bit groups little-endian, then eight bytes), the
// same with or without braces; alignments of 256 and more are taken outside class member lists.
TEST(Declspec, InterfaceIdentifierAndLargeAlignment)
{
    // The empty source just sets up the context; the real one is preprocessed and compiled in that
    // same context below.
    DeclUnit u("");
    // String literals need the preprocessor's token text.
    const char source[] = "struct _declspec(uuid(\"00112233-4455-6677-8899-aabbccddeeff\")) A { int a; };\n"
                          "struct _declspec(uuid(\"{00112233-4455-6677-8899-AABBCCDDEEFF}\")) B;\n"
                          "struct C { int c; };\n"
                          "char c; _declspec(align(512)) int big;\n";
    char* data = NULL;
    int length = 0, capacity = 0;
    // data comes back as an allocated buffer that the caller frees, so the text is copied into a
    // string before that.
    ZK_cppPreCompile(&u.ctx, (char*)source, (int)strlen(source), &data, &length, &capacity);
    ASSERT_TRUE(data);
    std::string text(data, (size_t)length);
    free(data);
    unit_compile(&u.ctx, text);
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    const unsigned char want[16] = { 0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                     0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff };
    for (const char* name : { "A", "B" }) {
        // For a class, type_link is the offset of its identifier in body_texts, with 0 for none,
        // as struct C shows below. The 16 bytes must lie inside the used part before they are
        // compared.
        int32_t t = u.type(name)->type_link;
        ASSERT_GT(t, 0) << name;
        ASSERT_LE(t + 16, u.ctx.body_text_used) << name;
        EXPECT_EQ(0, memcmp(u.ctx.body_texts + t, want, 16)) << name;
    }
    EXPECT_EQ(0, u.type("C")->type_link);
    EXPECT_EQ(0, zk_sym(&u.ctx, global_symbol(&u.ctx, "big"))->address % 512);
}

// Function type records are shared: one record per distinct function type, whatever the names of
// the parameters; another calling convention, result, parameter or variadic form is another type.
TEST(FunctionTypes, OneRecordPerDistinctType)
{
    DeclUnit u("int (*a)(int, char*);\n"
               "int (*b)(int count, char* text);\n"
               "typedef int F(int, char*);\n"
               "F* c;\n"
               "int (*d)(int, const char*);\n"
               "int _stdcall (*e)(int, char*);\n"
               "int (_stdcall *e2)(int, char*);\n"
               "long (*f)(int, char*);\n"
               "int (*g)(int, char*, ...);\n"
               "int (*h)();\n"
               "int (*k)(void);\n"
               "int (*m)(int);\n"
               "int (*n)(int);\n"
               "int *(*p)(int);\n");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    // Gives the number of the function type record that belongs to a name; equal numbers mean one
    // shared record.
    auto link = [&](const char* name) { return zk_sym(&u.ctx, global_symbol(&u.ctx, name))->type_link; };
    int32_t shared = link("a");
    ASSERT_NE(0, shared);
    EXPECT_EQ(shared, link("b"));
    EXPECT_EQ(shared, u.type("F")->type_link);
    EXPECT_EQ(shared, link("c"));
    // n and e2 are left out here because they are compared with m and e below.
    for (const char* other : { "d", "e", "f", "g", "h", "k", "m", "p" })
        EXPECT_NE(shared, link(other)) << other;
    EXPECT_NE(link("h"), link("k")) << "a declaration without prototype is not (void)";
    EXPECT_EQ(link("m"), link("n"));
    EXPECT_EQ(link("e"), link("e2")) << "the convention written inside the parentheses";
    EXPECT_TRUE(zk_sym(&u.ctx, link("e2"))->flags & ZK_SF_STDCALL);
    EXPECT_NE(link("m"), link("p"));
}

// The listing modes keep one data item per object of the static data, and one for the guard of a
// static local initialised at run time (tag -1); an ordinary compile keeps none.
TEST(StaticData, DataItemsOfTheListingModes)
{
    const char* source = "int a; char b[3];\nint g(void) { return 1; }\n"
                         "int f(void) { static int k = g(); return k; }\nint main() { return f() + a + b[0]; }\n";
    for (int mode : { 2, 3 }) {
        // The context is handled by hand because DeclUnit compiles in its constructor, which
        // leaves no moment to set the mode between unit_begin and the compile.
        CompileContext ctx;
        unit_begin(&ctx);
        ctx.settings.compile_mode = (uint8_t)mode;
        std::string text = tokens(&ctx, source);
        unit_compile(&ctx, text);
        ASSERT_EQ(0u, ctx.error_count) << messages(&ctx);
        DeclState* d = decl_state(&ctx);
        ASSERT_TRUE(d);
        // Mode 2 is the ordinary compile. The context is ended in this branch because continue
        // skips the call at the end of the loop.
        if (mode == 2) {
            EXPECT_EQ(0, d->data_item_count);
            unit_end(&ctx);
            continue;
        }
        int32_t a = global_symbol(&ctx, "a"), b = global_symbol(&ctx, "b");
        bool seen_a = false, seen_b = false, seen_guard = false;
        // Items are recognised by their tag, which is the symbol index of the object, so their
        // order does not matter.
        for (int i = 0; i < d->data_item_count; i++) {
            const DataItemRecord& r = d->data_items[i];
            if (r.tag == a)
                seen_a = r.data_offset == zk_sym(&ctx, a)->address && r.size == 4 && r.line == 1;
            if (r.tag == b)
                seen_b = r.data_offset == zk_sym(&ctx, b)->address && r.size == 3;
            if (r.tag == ZK_DATA_ITEM_GUARD)
                seen_guard = r.size == 4 && r.line == 3;
        }
        EXPECT_TRUE(seen_a && seen_b && seen_guard) << d->data_item_count << " items";
        unit_end(&ctx);
    }
}

// The 32-bit target lays structures out with 4-byte pointers; doubles keep 8-byte alignment.
TEST(Structures, ThirtyTwoBitTarget)
{
    CompileContext ctx;
    static char empty[1] = { 0 };
    ByteBuffer ir = { 0, 0, 0 };
    // Takes the place of unit_begin in order to choose the 32-bit CPU. It begins with an empty
    // source; the declarations are compiled in this context afterwards.
    ZK_compile_begin(&ctx, NULL, empty, 0, &ir, "c:/unit32.c", ZK_MODE_SILENT, ZK_CPU_X32, 0, 0x10000);
    free(ir.data);
    std::string text = tokens(&ctx, "struct S { char c; char* p; double d; int* q[3]; };");
    unit_compile(&ctx, text);
    EXPECT_EQ(0u, ctx.error_count) << messages(&ctx);
    int32_t s = global_symbol(&ctx, "S");
    ASSERT_NE(0, s);
    // With 4-byte pointers p is at 4 and d at 8; q fills bytes 16 to 27, and the end at 28 rounds
    // up to 32 for the double.
    EXPECT_EQ(32, zk_sym(&ctx, s)->size);
    EXPECT_EQ(8, zk_class_align(zk_sym(&ctx, s)));
    int id = ZK_hashFindA(ctx.name_hash, "q", 1);
    int c = s;
    int32_t q = class_member_lookup(&ctx, &c, id, 0);
    ASSERT_NE(0, q);
    EXPECT_EQ(16, zk_sym(&ctx, q)->address);
    EXPECT_EQ(12, zk_sym(&ctx, q)->size);
    unit_end(&ctx);
}

TEST(StaticData, DesignatorChains)
{
    DeclUnit u("int m[2][3] = {[1][2] = 7, [0][1] = 5};\n"
               "struct P { int x; int y[2]; }; struct Q { int n; struct P p; } q = {.p.y[1] = 9, .p.x = 4, .n = 1};\n"
               "struct P ps[2] = {[1].y[0] = 6};\n");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    int m = zk_sym(&u.ctx, global_symbol(&u.ctx, "m"))->address;
    std::string mb = data_bytes(&u.ctx, m, 24);
    // [0][1] is int 1, at byte 4, and [1][2] is int 1 * 3 + 2 = 5, at byte 20. The low byte comes
    // first and holds the whole of such a small value.
    EXPECT_EQ(5, mb[4]);
    EXPECT_EQ(7, mb[20]);
    int q = zk_sym(&u.ctx, global_symbol(&u.ctx, "q"))->address;
    std::string qb = data_bytes(&u.ctx, q, 16);
    // Whatever the order of the list, n is at 0, p.x at 4, p.y[0] at 8 and p.y[1] at 12; the octal
    // 11 in the string is 9.
    EXPECT_EQ(std::string("\1\0\0\0\4\0\0\0\0\0\0\0\11\0\0\0", 16), qb);
    int ps = zk_sym(&u.ctx, global_symbol(&u.ctx, "ps"))->address;
    // One struct P takes 12 bytes, so y[0] of the second element is at 12 + 4 = 16.
    EXPECT_EQ(6, data_bytes(&u.ctx, ps, 24)[16]);
}

// Addresses of static objects in static data are relocated slots: data fixups, no start-up code.
TEST(StaticData, AddressesAreDataFixups)
{
    DeclUnit u("int g[4]; int* p = &g[2]; int* q = g; char c; char* r = &c;");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    EXPECT_EQ(0, u.ctx.static_init_ir.length);
    ASSERT_EQ(3, u.ctx.data_fixup_count);
    int g = zk_sym(&u.ctx, global_symbol(&u.ctx, "g"))->address;
    // A fixup's value is the data offset of its target, and the fixups come in the order of the
    // declarations. &g[2] is two 4-byte ints past g, hence g + 8.
    EXPECT_EQ(g + 8, u.ctx.data_fixups[0].value);
    EXPECT_EQ(g, u.ctx.data_fixups[1].value);
    EXPECT_EQ(zk_sym(&u.ctx, global_symbol(&u.ctx, "c"))->address, u.ctx.data_fixups[2].value);
    EXPECT_TRUE(u.ctx.data_fixups[0].position & ZK_DFIX_DATA);
}

// Const positions: the base type's const, and consts between pointer levels; a const right
// before the declarator's name qualifies the pointer itself and is kept at that level, so a
// store into that pointer is refused.
TEST(Specifiers, ConstPositionCodes)
{
    DeclUnit u("const int* const p = 0; int const** q; char* const* r; const char* const* const s = 0;\n"
               "int* const t = 0; const int k = 1;");
    ASSERT_EQ(0u, u.ctx.error_count) << u.messages();
    // The codes are sums: 1 for a const base type, 2 for a const first pointer level and 8 for a
    // const second one. s has all three, 1 + 2 + 8 = 11; r has 2, because its inner pointer is
    // const and its outer one is not.
    struct Case {
        const char* name;
        int code;
    } cases[] = { { "p", 3 }, { "q", 1 }, { "r", 2 }, { "s", 11 }, { "t", 2 }, { "k", 1 } };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, zk_sym(&u.ctx, global_symbol(&u.ctx, c.name))->qualifiers) << c.name;
}
