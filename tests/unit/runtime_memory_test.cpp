// Growth rule, realloc, the alloca chain and executable memory, through the exports.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "zkrt.h"

struct GrowCase {
    int used, capacity, need, elemsize, step;
    int expected;
};

TEST(GrowRealloc, FollowsTheGrowthRule)
{
    const GrowCase cases[] = {
        {0, 0, 32, 1, 0x10000, 65536},            // empty buffer, step wins
        {65530, 65536, 8, 1, 0x10000, 131072},    // capacity + step beats 2 x used
        {100000, 100000, 10, 1, 4096, 200000},    // twice the used count wins
        {0, 0, 8, 4, 0, 8},                       // int array: need alone with step 0
        {10, 10, 0x20000, 1, 0x10000, 0x2000a},   // need larger than step
    };
    for (const GrowCase& c : cases) {
        void* data = c.capacity ? malloc((size_t)c.capacity * c.elemsize) : NULL;
        if (c.capacity)
            memset(data, 0x5A, (size_t)c.capacity * c.elemsize);
        int cap = c.capacity;
        void* p = ZK_growRealloc(&data, c.used, &cap, c.need, c.elemsize, c.step);
        ASSERT_NE(p, nullptr) << "used " << c.used;
        EXPECT_EQ(p, data);
        EXPECT_EQ(cap, c.expected) << "used " << c.used << " need " << c.need;
        // The whole new capacity is usable and the old contents are kept.
        memset((char*)data + (size_t)c.capacity * c.elemsize, 1, (size_t)(cap - c.capacity) * c.elemsize);
        if (c.capacity) {
            EXPECT_EQ(((unsigned char*)data)[c.capacity * c.elemsize - 1], 0x5A);
        }
        free(data);
    }
}

// A block that grows large is moved by a copy of its own: every byte of the old
// block is kept, those beyond the used count too.
TEST(GrowRealloc, LargeBlocksKeepEveryByte)
{
    const GrowCase cases[] = {
        {20000, 20000, 1, 4, 0, 40000},            // int array past the move threshold
        {100, 70000, 8, 1, 0x10000, 135536},       // few bytes counted used in a large block
        {0x8000, 0x8000, 0x8000, 2, 0, 0x10000},   // from below the threshold to above it
        {1000, 1000, 0x100000, 1, 0, 0x1003e8},    // a small block to a megabyte
    };
    for (const GrowCase& c : cases) {
        size_t old_bytes = (size_t)c.capacity * c.elemsize;
        unsigned char* data = (unsigned char*)malloc(old_bytes);
        ASSERT_NE(data, nullptr);
        for (size_t i = 0; i < old_bytes; i++)
            data[i] = (unsigned char)(i * 7 + i / 251);
        int cap = c.capacity;
        void* block = data;
        ASSERT_NE(ZK_growRealloc(&block, c.used, &cap, c.need, c.elemsize, c.step), nullptr);
        EXPECT_EQ(cap, c.expected) << "capacity " << c.capacity;
        unsigned char* grown = (unsigned char*)block;
        size_t wrong = 0;
        for (size_t i = 0; i < old_bytes; i++)
            wrong += grown[i] != (unsigned char)(i * 7 + i / 251);
        EXPECT_EQ(wrong, 0u) << "capacity " << c.capacity;
        memset(grown + old_bytes, 1, (size_t)cap * c.elemsize - old_bytes);
        free(grown);
    }
}

TEST(GrowRealloc, FailurePastTheBoundChangesNothing)
{
    const GrowCase cases[] = {
        {0x40000000, 0x40000000, 10, 1, 0, 0},    // 2 x used passes 2 GiB
        {0, 0x7FFF0000, 0x10000, 1, 0x10000, 0},  // capacity + step wraps in 32 bits
        {0, 0x20000000, 8, 4, 0, 0},              // element size x capacity passes 2 GiB
        {0, 100, 0x7FFFFFFF, 1, 0, 0},            // need near the bound
    };
    for (const GrowCase& c : cases) {
        char keep[16] = "unchanged";
        void* data = keep;
        int cap = c.capacity;
        EXPECT_EQ(ZK_growRealloc(&data, c.used, &cap, c.need, c.elemsize, c.step), nullptr);
        EXPECT_EQ(data, (void*)keep);
        EXPECT_EQ(cap, c.capacity);
        EXPECT_STREQ(keep, "unchanged");
    }
}

TEST(Realloc, ZeroCountGivesOneByteBlock)
{
    void* p = NULL;
    void* r = ZK_realloc(&p, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r, p);
    *(char*)p = 7;
    r = ZK_realloc(&p, 1000);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(*(char*)p, 7);
    free(p);
}

TEST(Alloca, BlocksAreAlignedAndChainedInOrder)
{
    void* head = NULL;
    ZK_free_alloca(&head);  // empty chain: nothing happens
    EXPECT_EQ(head, nullptr);
    const size_t sizes[] = {1, 100, 4096, 0};
    void* results[4];
    for (int i = 0; i < 4; i++) {
        results[i] = ZK_alloca(&head, sizes[i]);
        ASSERT_NE(results[i], nullptr);
        EXPECT_EQ((uintptr_t)results[i] % 32, 0u);
        memset(results[i], 0xEE, sizes[i]);
    }
    // Each result lies behind its block's link word; blocks chain first to last.
    void* block = head;
    for (int i = 0; i < 4; i++) {
        ASSERT_NE(block, nullptr);
        EXPECT_GE((char*)results[i], (char*)block + sizeof(void*));
        EXPECT_LE((char*)results[i] + sizes[i], (char*)block + sizes[i] + ZK_ALLOCA_EXTRA);
        block = *(void**)block;
    }
    EXPECT_EQ(block, nullptr);
    ZK_free_alloca(&head);
}

TEST(ExecAlloc, BlockRunsCode)
{
    static const unsigned char code[] = {0xB8, 42, 0, 0, 0, 0xC3};  // mov eax,42; ret
    void* p = ZK_execAlloc(sizeof code);
    ASSERT_NE(p, nullptr);
    memcpy(p, code, sizeof code);
    EXPECT_EQ(*(size_t*)((char*)p - 8), sizeof code);
    int (*fn)(void) = (int (*)(void))p;
    EXPECT_EQ(fn(), 42);
    ZK_execFree(p);
    ZK_execFree(NULL);
}
