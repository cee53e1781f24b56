// The end of the compile order: the end function "zk_end" is built only when
// static objects await destruction or libraries were loaded, after every
// needed body, and it is recorded like a body.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "zkcompile.h"
#include "zkstatements.h"

#if defined(_WIN64)
static const int test_cpu = ZK_CPU_X64;
#else
static const int test_cpu = ZK_CPU_X32;
#endif

// Compiles src up to the link step; `pending_dtors` stands for static objects awaiting destruction.
static void front(CompileContext* ctx, const char* src, int pending_dtors)
{
    std::string text = src;
    ByteBuffer begin_ir = { 0, 0, 0 };
    ZK_compile_begin(ctx, NULL, &text[0], (int)text.size(), &begin_ir, "order.c", ZK_MODE_FRONT_ONLY, test_cpu, 0,
                     ZK_BASE_DEFAULT);
    free(begin_ir.data);
    ctx->static_dtor_count = pending_dtors;
    ByteBuffer ir = { 0, 0, 0 };
    ZK_compile_source(ctx, &text[0], (int)text.size(), &ir, 1, NULL, NULL);
    ctx->static_dtor_count = 0;
}

static int32_t end_function(CompileContext* ctx)
{
    int id = ZK_hashFindA(ctx->name_hash, "zk_end", 6);
    if (!id)
        return 0;
    return name_global_symbol(ctx, id);
}

TEST(CompileOrder, TheEndFunctionComesAfterTheBodiesWhenSomethingAwaitsTheEnd)
{
    const char* src = "int helper(int x) { return x + 1; }\nint main() { return helper(1); }\n";
    for (int pending : { 0, 1 }) {
        CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
        front(ctx, src, pending);
        ASSERT_EQ(0u, ctx->error_count);
        int32_t s = end_function(ctx);
        if (!pending) {
            EXPECT_EQ(0, s);
            EXPECT_EQ(2, ctx->function_record_count);
        } else {
            ASSERT_NE(0, s);
            ASSERT_EQ(3, ctx->function_record_count);
            const FunctionRecord* r = &ctx->function_records[2];
            EXPECT_EQ(s, r->function);
            SymbolRecord* f = zk_sym(ctx, s);
            EXPECT_EQ(ZK_TC_VOID, f->kind);
            EXPECT_EQ(ZK_TC_VOID, f->type_code);
            EXPECT_EQ(ZK_SF_FUNCTION_STATIC, f->flags & ZK_SF_FUNCTION_STATIC);
            EXPECT_EQ(r->ir_start, f->address);  // the link step finds its code through it
            int id = ZK_hashFindA(ctx->name_hash, "zk_end", 6);
            EXPECT_EQ(s, ZK_compile_get_variablename(ctx, &id, 2));
            EXPECT_EQ(r->ir_start, id);
            // Item 0 with the frame size, then the closing return.
            const uint8_t* ir = (const uint8_t*)ctx->main_ir.data + r->ir_start;
            EXPECT_EQ(0, ir[0]);
            EXPECT_EQ(41, ir[r->ir_length - 1]);
            EXPECT_EQ(0, r->param_area_size);
            EXPECT_EQ(0, r->needed_count);
        }
        free(ctx->message_text);
        ctx->message_text = NULL;
        ZK_compile_end(ctx, ZK_END_FREE);
        free(ctx);
    }
}
