// Messages of __uuidof: an operand that is no class (nor a pointer to one), a
// class without an identifier, no _GUID declared, a missing parenthesis; each
// reported at its line with the compile failing, and the valid forms giving none.
#include <gtest/gtest.h>
#include <string>

#include "compile_messages.h"

static const char kGuid[] =
    "struct _GUID { unsigned long a; unsigned short b, c; unsigned char d[8]; };\n"
    "struct __declspec(uuid(\"12345678-1234-1234-1234-123456789abc\")) I { int k; };\n"
    "struct N { int k; };\n";

static std::string uuid_messages(const char* body, bool with_guid = true)
{
    std::string source = with_guid ? kGuid : "struct __declspec(uuid(\"12345678-1234-1234-1234-123456789abc\")) I { int k; };\n\n\n";
    source += "int main()\n{\n";
    source += body;
    source += "\n    return 0;\n}\n";
    return compile_messages_of("uu.cpp", source.c_str());
}

TEST(UuidofMessages, RefusedOperandsAreReported)
{
    struct Case {
        const char* what;
        const char* body;
        bool with_guid;
        const char* message;
    } cases[] = {
        { "the type int", "    const _GUID& g = __uuidof(int);", true, "uu.cpp (6):error C2786: 'int'" },
        { "a pointer to a pointer", "    const _GUID& g = __uuidof(I**);", true, "uu.cpp (6):error C2786: 'struct I **'" },
        { "an int variable", "    int v = 1;\n    const _GUID& g = __uuidof(v);", true, "uu.cpp (7):error C2786: 'int'" },
        { "a constant other than 0", "    const _GUID& g = __uuidof(1);", true, "uu.cpp (6):error C2786" },
        { "a class without an identifier", "    const _GUID& g = __uuidof(N);", true,
          "uu.cpp (6):error C2787: 'N': no GUID" },
        { "an object of a class without one", "    N n;\n    unsigned long x = __uuidof(n).a;", true,
          "uu.cpp (7):error C2787: 'N'" },
        { "no _GUID declared", "    int x = sizeof(__uuidof(I));", false,
          "uu.cpp (6):error C2027: '_GUID' is not declared" },
        { "no opening parenthesis", "    const _GUID& g = __uuidof I;", true, "uu.cpp (6):error C2059: syntax error near 'I'" },
        { "no closing parenthesis", "    const _GUID& g = __uuidof(I;", true,
          "uu.cpp (6):error C2143: syntax error: ')' expected before ';'" },
    };
    for (const Case& c : cases) {
        std::string m = uuid_messages(c.body, c.with_guid);
        // The expected text may stand anywhere in the output, so further messages do not fail a
        // case; a failure prints them all.
        EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ":\n" << m;
    }
}

TEST(UuidofMessages, ValidFormsGiveNone)
{
    // The operands are the class, a pointer type to it, an object, a pointer and a reference, and
    // the constant 0 as int and as long long. One message of whatever kind fails the comparison
    // with "".
    const char* bodies[] = {
        "    const _GUID& g = __uuidof(I);",
        "    const _GUID* g = &__uuidof(I*);",
        "    I i;\n    I* p = &i;\n    I& r = i;\n    unsigned long x = __uuidof(i).a + __uuidof(p).a + __uuidof(r).a;",
        "    const _GUID& g = __uuidof(0);\n    const _GUID& h = __uuidof(0LL);",
    };
    for (const char* b : bodies)
        EXPECT_EQ(uuid_messages(b), "") << b;
}

// A class declared again after its GUID was placed keeps that GUID: the same identifier is
// accepted, another one is message 3121.
TEST(UuidofMessages, RedeclarationAfterUseIsCheckedAgainstThePlacedGuid)
{
    std::string head = std::string(kGuid) + "const _GUID* gp = &__uuidof(I);\n";
    std::string same = head + "struct __declspec(uuid(\"12345678-1234-1234-1234-123456789abc\")) I;\n"
                              "int main() { return gp->a == 0x12345678 ? 0 : 1; }\n";
    // Differs from the first identifier in the last digit only, so comparing just the leading
    // fields would miss it.
    std::string other = head + "struct __declspec(uuid(\"12345678-1234-1234-1234-123456789abd\")) I;\n"
                               "int main() { return 0; }\n";
    EXPECT_EQ(compile_messages_of("uu.cpp", same.c_str()), "");
    EXPECT_NE(compile_messages_of("uu.cpp", other.c_str()).find("uu.cpp (5):error C3121"), std::string::npos)
        << compile_messages_of("uu.cpp", other.c_str());
}
