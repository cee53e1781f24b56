// The library sources of the program directory, compiled by the library on
// first use: zkdata.cpp (the executable stubs and the icon images),
// zkfunc.cpp (the second inner-function table) and zkweb.cpp (the HTML and
// JavaScript library source, which has no engine here).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "innerfunc.h"
#include "libsrc.h"
#include "run_environment.h"
#include "test_support.h"

namespace {

#if defined(_WIN64)
const char* const stub_files[2] = {"zkw.exp", "zkd.exp"};
#else
const char* const stub_files[2] = {"zkw.e32", "zkd.e32"};
#endif

TEST(LibrarySources, DataBlocksAreTheStubsAndTheIconImages)
{
    for (int block = 0; block < 2; block++) {
        std::vector<unsigned char> stub;
        ASSERT_TRUE(read_file(test_bin_dir() + "/" + stub_files[block], stub));
        char* data = NULL;
        int n = ZK_getdata(block, &data, NULL);
        ASSERT_EQ((size_t)n, stub.size()) << block;
        EXPECT_EQ(memcmp(data, stub.data(), stub.size()), 0) << block;
        free(data);
    }
    char* icon = NULL;
    EXPECT_EQ(ZK_getdata(2, &icon, NULL), 15032);
    free(icon);
    char* none = (char*)1;
    EXPECT_EQ(ZK_getdata(9, &none, NULL), 0);
    EXPECT_EQ(none, nullptr);
}

TEST(LibrarySources, TheSecondTableComesFromZkfunc)
{
    typedef size_t (*Strlcpy)(char*, const char*, size_t);
    int first = ZK_INNER_ID_BASE + ZK_INNER_ROWS;
    const char* names[] = {"strndup", "stpcpy", "strlcpy", "strlcat"};
    Strlcpy copy = NULL;
    for (int i = 0; i < 4; i++) {
        void* f = ZK_get_a_innerfunc(first + i);
        ASSERT_NE(f, nullptr) << names[i];
        ASSERT_NE(ZK_name_of_innerfunc(first + i), nullptr);
        EXPECT_STREQ(ZK_name_of_innerfunc(first + i), names[i]);
        if (i == 2)
            copy = (Strlcpy)f;
    }
    EXPECT_EQ(ZK_get_a_innerfunc(first + 4), nullptr);
    char small[4];
    EXPECT_EQ(copy(small, "abcdef", sizeof small), 6u);
    EXPECT_STREQ(small, "abc");
}

TEST(LibrarySources, TheWebSourceFetchesNothingAndRefusesScripts)
{
    void* engine = ZK_web();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(ZK_web(), engine);
    typedef intptr_t (*Slot)(void*, intptr_t, intptr_t, intptr_t, intptr_t);
    void** slots = *(void***)engine;
    char* data = (char*)1;
    EXPECT_EQ(((Slot)slots[98])(engine, (intptr_t)"http://example.invalid/x.h", (intptr_t)&data, 0, 0), 0);
    EXPECT_EQ(data, nullptr);
    // Files that are no C or C++ source are not run.
    EXPECT_LT(((Slot)slots[102])(engine, (intptr_t)"page.html", 9, 0, 0), 0);
    // Scripts and HTML pages: no result (the message is tested with zkc).
    EXPECT_EQ(ZK_jsRun(0, "1+1", 0, NULL), 0);
    EXPECT_EQ(ZK_htmlLoad((intptr_t)"page.html", 0, 0, 0, 0, 0, 1, 2, 0), nullptr);
}

}  // namespace
