// The library's streams and the constants of ZK_cio, through the exports.
#include <gtest/gtest.h>
#include <io.h>
#include <math.h>
#include <stdio.h>
#include <string>
#include <vector>

#include "test_support.h"
#include "zkrt.h"

// Checks the pointers that ZK_cio returns for its codes, and that the library's C streams are the
// test program's own. Codes 0 to 3 give a pointer directly, while 8 to 15 give the address of a
// variable that holds one, hence the extra dereference. Later codes point to floating-point
// constants, and codes without a meaning give NULL.
TEST(Streams, CioConstantsAndGaps)
{
    const int empty[] = {4, 5, 6, 7, 16, 29, 100, -1};
    for (int i : empty)
        EXPECT_EQ(ZK_cio(i), nullptr) << i;
    for (int i = 0; i <= 3; i++)
        EXPECT_NE(ZK_cio(i), nullptr) << i;
    for (int i = 8; i <= 15; i++) {
        ASSERT_NE(ZK_cio(i), nullptr) << i;
        EXPECT_NE(*(void**)ZK_cio(i), nullptr) << i;
    }
    EXPECT_EQ(*(void**)ZK_cio(8), ZK_cin());
    EXPECT_EQ(*(void**)ZK_cio(9), ZK_cout());
    EXPECT_EQ(*(void**)ZK_cio(10), ZK_cio(0)) << "cerr";
    EXPECT_EQ(*(void**)ZK_cio(12), ZK_wcin());
    EXPECT_EQ(*(void**)ZK_cio(13), ZK_wcout());
    // NaN compares unequal even to itself, so these need isnan instead of an equality check.
    EXPECT_TRUE(isnan(*(const double*)ZK_cio(17)));
    EXPECT_TRUE(isnan(*(const float*)ZK_cio(18)));
    EXPECT_TRUE(isnan(*(const double*)ZK_cio(19)));
    EXPECT_TRUE(isnan(*(const double*)ZK_cio(20)));
    // The smallest positive subnormal values: 2^-1074 for double and 2^-149 for float.
    EXPECT_EQ(*(const double*)ZK_cio(23), 4.9406564584124654e-324);
    EXPECT_EQ(*(const float*)ZK_cio(24), 1.40129846e-45f);
    EXPECT_TRUE(isinf(*(const double*)ZK_cio(26)) && *(const double*)ZK_cio(26) > 0);
    EXPECT_TRUE(isinf(*(const float*)ZK_cio(27)) && *(const float*)ZK_cio(27) > 0);
    EXPECT_TRUE(isinf(*(const double*)ZK_cio(28)));
}

TEST(Streams, StandardStreamsAreTheCallersCRuntimeStreams)
{
    // Equal pointers mean that both sides share one C runtime and one buffer per stream, which the
    // next test relies on.
    EXPECT_EQ(ZK_stdin(), stdin);
    EXPECT_EQ(ZK_stdout(), stdout);
    EXPECT_EQ(ZK_stderr(), stderr);
}

TEST(Streams, OutputInterleavesWithTheLibrarysOwnPrintf)
{
    fflush(stdout);
    int saved = _dup(1);
    // Binary mode keeps "\n" as a single byte, so the text can be compared exactly.
    ASSERT_NE(freopen("streams_out.txt", "wb", stdout), nullptr);
    fputs("first;", ZK_stdout());
    int n = getaa(1, 2);
    fputs("last", ZK_stdout());
    // The buffer must reach the file before descriptor 1 is pointed back, or the rest would land
    // on the real output.
    fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    std::vector<unsigned char> d;
    ASSERT_TRUE(read_file("streams_out.txt", d));
    EXPECT_EQ(std::string(d.begin(), d.end()), "first;getaa = 104\nlast");
    EXPECT_EQ(n, 12);
}
