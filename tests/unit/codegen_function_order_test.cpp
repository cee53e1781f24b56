// Finding the function record of an IR start: the first or last of equal
// starts, records in any order, and records added or moved after a search.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "zkcodegen.h"

namespace {

struct Records {
    CompileContext* ctx;
    Records() : ctx((CompileContext*)calloc(1, sizeof(CompileContext))) {}
    ~Records()
    {
        codegen_tables_free(ctx);
        free(ctx->function_records);
        free(ctx);
    }
    // Replaces the records by a new array of these IR starts.
    void set(const std::vector<int32_t>& starts)
    {
        FunctionRecord* old = ctx->function_records;
        FunctionRecord* p = (FunctionRecord*)calloc(starts.size() + 1, sizeof(FunctionRecord));
        for (size_t i = 0; i < starts.size(); i++)
            p[i].ir_start = starts[i];
        ctx->function_records = p;
        ctx->function_record_count = ctx->function_record_capacity = (int32_t)starts.size();
        free(old);
    }
    void append(int32_t start)
    {
        int32_t n = ctx->function_record_count;
        ctx->function_records = (FunctionRecord*)realloc(ctx->function_records, (size_t)(n + 1) * sizeof(FunctionRecord));
        memset(&ctx->function_records[n], 0, sizeof(FunctionRecord));
        ctx->function_records[n].ir_start = start;
        ctx->function_record_count = ctx->function_record_capacity = n + 1;
    }
};

TEST(FunctionOrder, FindsFirstOrLastOfEqualStartsInAnyOrder)
{
    Records r;
    r.set({40, 0, 40, 10, 7000, 10, 40});
    struct Case {
        int32_t id;
        bool last;
        int32_t want;
    } cases[] = {
        {40, false, 0}, {40, true, 6}, {0, false, 1}, {0, true, 1},   {10, false, 3}, {10, true, 5},
        {7000, false, 4}, {5, false, -1}, {5, true, -1}, {7001, false, -1}, {-1, false, -1}, {41, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cg_function_record_find(r.ctx, c.id, c.last), c.want) << "id " << c.id << " last " << c.last;
}

TEST(FunctionOrder, SeesRecordsAddedOrReplacedAfterASearch)
{
    Records r;
    EXPECT_EQ(cg_function_record_find(r.ctx, 0, false), -1);  // no records at all
    r.set({100, 200, 300});
    EXPECT_EQ(cg_function_record_find(r.ctx, 200, false), 1);
    EXPECT_EQ(cg_function_record_find(r.ctx, 50, false), -1);
    r.append(50);  // added behind the others, with a lower start
    EXPECT_EQ(cg_function_record_find(r.ctx, 50, false), 3);
    r.append(200);
    EXPECT_EQ(cg_function_record_find(r.ctx, 200, false), 1);
    EXPECT_EQ(cg_function_record_find(r.ctx, 200, true), 4);
    r.set({9, 8, 7, 6, 5});  // a new array
    EXPECT_EQ(cg_function_record_find(r.ctx, 100, false), -1);
    EXPECT_EQ(cg_function_record_find(r.ctx, 6, false), 3);
}

TEST(FunctionOrder, ManyRecordsEachFoundAtItsIndex)
{
    Records r;
    std::vector<int32_t> starts;
    for (int32_t i = 0; i < 5000; i++)
        starts.push_back((i * 7919) % 5003 * 16);  // distinct, scattered
    r.set(starts);
    int wrong = 0;
    for (int32_t i = 0; i < 5000; i++)
        wrong += cg_function_record_find(r.ctx, starts[i], false) != i;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(cg_function_record_find(r.ctx, 8, false), -1);  // 8 is no multiple of 16
}

}  // namespace
