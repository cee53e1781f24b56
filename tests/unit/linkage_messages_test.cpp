// Messages of linkage strings: an unknown linkage, an extern block inside a
// function, an extern block left open; and well-formed linkage giving none.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "compile_messages.h"
#include "zkcompile.h"

// The messages of a failed compile; empty when it succeeded.
static std::string compile_messages(const char* source, int* result)
{
    return compile_messages_of("lnk.cpp", source, result);
}

// A bad source must both fail to compile and name its error, so the result and the message text
// are checked separately.
TEST(LinkageMessages, ReportedAtTheirLines)
{
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    } cases[] = {
        { "an unknown linkage before a declaration", "int a;\nextern \"Pascal\" int f(int x);\n",
          "lnk.cpp (2):error C2537" },
        { "an unknown linkage before a block", "extern \"c\" {\nint g(void);\n}\n", "lnk.cpp (1):error C2537" },
        { "an extern block inside a function",
          "int main()\n{\n    extern \"C\" { int h(void); }\n    return 0;\n}\n", "lnk.cpp (3):error C2598" },
        { "an extern block never closed", "extern \"C\" {\nint k(void);\n", "error C1004" },
        { "a stray brace after a closed block", "extern \"C\" {\nint k(void);\n}\n}\n", "lnk.cpp (4):error C2059" },
    };
    for (const Case& c : cases) {
        int n = 0;
        std::string text = compile_messages(c.source, &n);
        EXPECT_LE(n, 0) << c.what;
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}

TEST(LinkageMessages, WellFormedLinkageGivesNone)
{
    // These cover C++ linkage nested in a C block, an empty block, a header included inside a
    // block, and extern with no linkage string.
    const char* sources[] = {
        "extern \"C\" int f(int x);\nextern \"C++\" int g(int x) { return x; }\n",
        "extern \"C\" {\nextern \"C++\" {\nint a;\n}\nint b;\n}\nextern \"C\" { }\n",
        "extern \"C\" {\n#include <stdio.h>\n}\nint use() { printf(\"x\"); return 0; }\n",
        "extern int plain;\nint plain = 2;\n",
    };
    for (const char* s : sources) {
        int n = 0;
        // None of the sources defines main, so one is appended to each.
        std::string text = compile_messages((std::string(s) + "int main() { return 0; }\n").c_str(), &n);
        EXPECT_GT(n, 0) << s << "\n" << text;
        // The text must be wholly empty, so a mere warning fails the test too.
        EXPECT_EQ(text, "") << s;
    }
}
