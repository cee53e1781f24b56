// The rows bound to exports of msvcrt.dll and kernel32.dll find them.
#include <gtest/gtest.h>

#include "innerfunc.h"

// Follows the list of DLL-bound rows into the table to catch any still holding the absent
// placeholder, then checks the stored row count.
TEST(InnerSystemRows, EveryExportIsFound)
{
    ASSERT_GT(innerfunc_dll_row_count, 400);
    for (int i = 0; i < innerfunc_dll_row_count; i++) {
        const InnerFuncRow& row = innerfunc_table.rows[innerfunc_dll_rows[i].row];
        EXPECT_NE(row.function, (void*)zk_inner_row_absent) << row.name << " (" << innerfunc_dll_rows[i].export_name << ")";
    }
}

TEST(InnerSystemRows, CountFollowsTheRows)
{
    EXPECT_EQ(innerfunc_table.count, ZK_INNER_ROWS);
    // The count must be stored again directly behind the last row.
    const int32_t* after = (const int32_t*)&innerfunc_table.rows[ZK_INNER_ROWS];
    EXPECT_EQ(*after, ZK_INNER_ROWS);
}
