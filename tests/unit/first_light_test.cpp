// A C program compiled in memory and run through the exports, and the
// messages of sources that do not compile.
#include <gtest/gtest.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "stdout_capture.h"
#include "test_support.h"
#include "zkcompile.h"
#include "zklink.h"

// Whole sources go through the exports: one is written to disk, compiled and run with its standard
// output captured, while broken ones are compiled in memory for their messages. The running
// program must print 42 and return 0, and result starts at -1 so that an unset result fails.
TEST(FirstLight, CppRunCompilesAndRunsAFile)
{
    const char* src = "int main(){printf(\"%d\\n\", 6*7); return 0;}\n";
    ASSERT_TRUE(write_file("first_light_run.c", src, strlen(src)));
    int result = -1;
    std::string out = stdout_of("first_light_stdout.txt", [&] { result = ZK_cppRun("first_light_run.c", 0, 0, 0); });
    EXPECT_EQ(result, 0) << out;
    EXPECT_NE(out.find("42\n"), std::string::npos) << out;
}

// A failed compile returns 0 and puts the message text in out, which the test must free.
TEST(FirstLight, BrokenSourcesGiveTheirMessagesAndNoImage)
{
    struct Case {
        const char* what;
        const char* source;
        const char* message;   // the message line's start: file (line):error Cnnnn
        bool single;           // the only message of the compile
    } cases[] = {
        {"missing ';'", "int main()\n{\n    return 1\n}\n", "bad.c (4):error C2143", true},
        {"missing ';' after a call", "int main()\n{\n    puts(\"x\")\n    return 0;\n}\n", "bad.c (4):error C2143",
         true},
        {"undeclared name", "int main()\n{\n    return missing_name;\n}\n", "bad.c (3):error C2065", true},
        {"unbalanced braces", "int main()\n{\n    if (1) {\n", "bad.c (", false},
        {"stray '}'", "int main()\n{\n    return 0;\n}\n}\n", "bad.c (", false},
    };
    for (const Case& c : cases) {
        char* out = NULL;
        int n = ZK_cppCompile(&out, c.source, (int)strlen(c.source), ZK_CPU_X64 | ZK_CC_MODULE, "bad.c",
                              ZK_BASE_DEFAULT);
        EXPECT_EQ(n, 0) << c.what;
        ASSERT_NE(out, nullptr) << c.what;
        std::string text(out);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
        if (c.single) {
            EXPECT_EQ(count_of(text, ":error C"), 1) << c.what << ":\n" << text;
        }
        free(out);
    }
}
