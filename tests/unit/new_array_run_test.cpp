// new T[n] with a count too large for its bytes to fit: the allocation fails and
// new gives a null pointer (never a block shorter than the count asks for), for
// elements with and without a destructor; ordinary counts still build every element.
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

#if defined(_WIN64)
TEST(NewArray, CountsThatOverflowGiveNull)
{
    const char* src =
        "#include <stdio.h>\n"
        "struct D { int v; D() : v(1) {} ~D() { printf(\"~D\\n\"); } };\n"
        "int main() {\n"
        "    unsigned long long wraps = (1ULL << 62) + 1;\n"
        "    int* p = new int[wraps];\n"
        "    D* d = new D[wraps];\n"
        "    long long negative = -1;\n"
        "    char* c = new char[negative];\n"
        "    printf(\"%d %d %d\\n\", p == 0, d == 0, c == 0);\n"
        "    int k = 2;\n"
        "    D* e = new D[k];\n"
        "    printf(\"%d\\n\", e[0].v + e[1].v);\n"
        "    delete[] e;\n"
        "    return 0;\n"
        "}\n";
    ASSERT_TRUE(write_file("new_array_run.cpp", src, strlen(src)));
    int result = -1;
    std::string out = stdout_of("new_array_stdout.txt", [&] { result = ZK_cppRun("new_array_run.cpp", 0, 0, 0); });
    EXPECT_EQ(result, 0) << out;
    EXPECT_NE(out.find("1 1 1\n2\n~D\n~D\n"), std::string::npos) << out;
}
#endif
