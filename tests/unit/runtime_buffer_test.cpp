// The writer's idiom over a byte buffer: room is made only when a write does not fit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "zkinternal.h"

TEST(ByteBufferReserve, GrowsOnlyWhenTheWriteDoesNotFit)
{
    ByteBuffer b = {};
    ASSERT_TRUE(zk_buffer_reserve(&b, 32, ZK_STEP_CODE_BUFFER));
    EXPECT_EQ(b.capacity, 65536);
    b.length = 65530;
    ASSERT_TRUE(zk_buffer_reserve(&b, 6, ZK_STEP_CODE_BUFFER));  // exactly fits
    EXPECT_EQ(b.capacity, 65536);
    ASSERT_TRUE(zk_buffer_reserve(&b, 8, ZK_STEP_CODE_BUFFER));
    EXPECT_EQ(b.capacity, 131072);
    EXPECT_FALSE(zk_buffer_reserve(&b, -1, ZK_STEP_CODE_BUFFER));
    free(b.data);
}
