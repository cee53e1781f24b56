// Messages of the forms that reach outside the compiler or fix a place: a
// statement's '<' without the handler of zkfile.cpp, #pragma org inside a
// function body (reported once, however often its tokens are read), and
// alignments that are no power of two.
#include <gtest/gtest.h>
#include <string>

#include "compile_messages.h"

namespace {

int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

TEST(SeamMessages, EachFormIsReportedOnceAtItsLine)
{
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    } cases[] = {
        { "a '<' statement without its handler",
          "int main()\n{\n    <html>;\n    return 0;\n}\n", "sm.c (3):error C3007: 'zkfile.cpp' cannot be read" },
        { "#pragma org in a body", "int main()\n{\n#pragma org(4096)\n    return 0;\n}\n",
          "sm.c (3):error C4618: #org or #pragma org inside a function body" },
        { "#org in a nested block", "int main()\n{\n    if (1) {\n#org(4096)\n        return 1;\n    }\n    return 0;\n}\n",
          "sm.c (4):error C4618" },
        { "align(3) in a member list", "struct S {\n    __declspec(align(3)) int a;\n};\nint main() { return 0; }\n",
          "sm.c (2):error C4085" },
    };
    for (const Case& c : cases) {
        std::string m = compile_messages_of("sm.c", c.source);
        EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ":\n" << m;
        std::string number = std::string(c.message).substr(std::string(c.message).find(" C"), 6);
        EXPECT_EQ(count_of(m, number), 1) << c.what << ":\n" << m;
    }
}

}  // namespace
