// The memory of ZK_syspara is one section for every process holding the library.
#include <gtest/gtest.h>
#include <process.h>
#include <string.h>

#include "innerfunc_support.h"

// Checks from two sides that the library's memory is shared between processes. The first test puts
// a known word in the section, lets a child process compare and replace it, and reads the result
// back here. The second compares the pointers handed out through the three parameters with the
// module and the section.
ZKAPI volatile void* ZK_STD ZK_syspara(void** instance, void** slot120, void** slot119);

static uint32_t shared_word(volatile unsigned char* p)
{
    // The bytes DE C0 17 5A read as 0x5A17C0DE; the top one is widened first, since 0x80 shifted
    // by 24 does not fit an int.
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}

static void set_shared_word(volatile unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (unsigned char)(v >> (8 * i));
}

TEST(SharedSection, SecondProcessSeesAndChangesIt)
{
    volatile unsigned char* shared = (volatile unsigned char*)ZK_syspara(NULL, NULL, NULL);
    ASSERT_NE(shared, nullptr);
    uint32_t saved = shared_word(shared);
    set_shared_word(shared, 0x5A17C0DEu);
    std::string peer = test_bin_dir() + "/shared_section_peer.exe";
    // _P_WAIT holds this process until the peer has written and exited, so rc is its exit code: 0
    // if it saw 5a17c0de.
    intptr_t rc = _spawnl(_P_WAIT, peer.c_str(), "shared_section_peer", "5a17c0de", "0badf00d", NULL);
    uint32_t after = shared_word(shared);
    // Put back before the expectations, so the section is left as it was found.
    set_shared_word(shared, saved);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(after, 0x0BADF00Du);
}

TEST(SharedSection, SysparaFillsWhatItIsGiven)
{
    volatile void* section = ZK_syspara(NULL, NULL, NULL);
    void* instance = NULL;
    void* slot120 = NULL;
    void* slot119 = NULL;
    EXPECT_EQ(ZK_syspara(&instance, &slot120, &slot119), section);
#if defined(_WIN64)
    EXPECT_EQ(instance, (void*)GetModuleHandleA("zkapi64.dll"));
#else
    EXPECT_EQ(instance, (void*)GetModuleHandleA("zkapi32.dll"));
#endif
    ASSERT_NE(slot120, nullptr);
    ASSERT_NE(slot119, nullptr);
    EXPECT_NE(slot120, slot119);
    // Without the web engine both forward nothing.
    EXPECT_EQ(((intptr_t(*)(intptr_t, intptr_t, intptr_t))slot120)(1, 2, 3), 0);
    EXPECT_EQ(((intptr_t(*)(intptr_t, intptr_t, intptr_t))slot119)(1, 2, 3), 0);
}
