// Extern binding: a system library's symbol fetched once by the start-up
// code into a slot of its own, and the allocation operators rewritten into
// calls of the run-time's malloc and free (their tracked forms in a test build).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "zklink.h"
#include "zkinternal.h"

namespace {

// Begins a real compile on a tiny text and stops before any source is compiled, which leaves the
// context the tests work on. With a name, that name is hashed and given a symbol, whose index goes
// to *symbol; with NULL no symbol is made and *symbol stays as it was. The caller releases the
// result with drop.
CompileContext* context_for(const char* name, int32_t* symbol = NULL)
{
    CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
    ByteBuffer ir = {NULL, 0, 0};
    char text[] = "int x;\n";
    ZK_compile_begin(ctx, NULL, text, (int)strlen(text), &ir, "link_extern.c", ZK_MODE_QUIET, 0, 0,
                     ZK_BASE_DEFAULT);
    free(ir.data);
    if (name) {
        int id = ZK_hashAddA(&ctx->name_hash, name, (int)strlen(name));
        int32_t s = ZK_compile_create_variable(ctx, id, 0, 0, 0);
        if (symbol)
            *symbol = s;
    }
    return ctx;
}

// The order matters: the compile is ended first, while the context is still whole, then the
// message text is freed through the context, and the context last.
void drop(CompileContext* ctx)
{
    ZK_compile_end(ctx, ZK_END_CALLER);
    free(ctx->message_text);
    free(ctx);
}

// Copied bytewise because the words lie at odd places in the IR, such as p + 13.
int32_t word_at(const char* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

}  // namespace

TEST(LinkExtern, ImportedSymbolFetchedIntoASlotOfItsOwn)
{
    int32_t symbol = 0;
    CompileContext* ctx = context_for("MessageBoxA", &symbol);
    // Five is no multiple of a pointer size, so the rounding shows. With 8-byte pointers the name
    // goes to 8 and its 12 bytes end at 20, the slot goes to 24 and the static data ends at 32.
    ctx->static_data_size = 5;
    ExternRecord* r = extern_record_add(ctx, symbol, 0);
    ASSERT_NE(r, nullptr);
    // -1 means no slot yet; binding assigns it.
    EXPECT_EQ(r->slot, -1);
    bind_imported_symbol(ctx, r);
    const int ps = (int)sizeof(void*);
    // The name at the next pointer boundary, then the slot behind it.
    ASSERT_EQ(ctx->init_range_count, 1);
    const int32_t name_at = (5 + ps - 1) / ps * ps;
    EXPECT_EQ(ctx->init_ranges[0].offset, name_at);
    EXPECT_EQ(std::string(ctx->init_data, 12), std::string("MessageBoxA\0", 12));
    int32_t slot = (name_at + 12 + ps - 1) / ps * ps;
    EXPECT_EQ(r->slot, slot);
    EXPECT_EQ(ctx->static_data_size, slot + ps);
    // 122; name address, argument; handle loaded from the library slot, argument;
    // the call of ZK_GetProcAddress; its result stored into the slot; pop.
    const char* p = ctx->startup_ir.data;
    // The terms are the item lengths in order, 53 bytes in all, and the offsets below are their
    // running sums: the second address starts at 1 + 6 + 5 = 12, the call at 24. The assertion
    // also keeps the reads up to p[52] inside the buffer.
    ASSERT_EQ(ctx->startup_ir.length, 1 + 6 + 5 + 6 + 1 + 5 + 20 + 1 + 6 + 1 + 1);
    EXPECT_EQ((unsigned char)p[0], 122);
    EXPECT_EQ(p[1], 3);
    EXPECT_EQ(word_at(p + 2), name_at);
    EXPECT_EQ(p[7], 12);
    EXPECT_EQ(p[12], 3);
    EXPECT_EQ(word_at(p + 13), 0);
    EXPECT_EQ(p[18], ctx->target.ir_load_pointer);
    EXPECT_EQ(p[24], 10);
    EXPECT_EQ(word_at(p + 25), 0x3FF00002);
    // Two pointer arguments: 16 bytes in a 64-bit build.
    EXPECT_EQ(word_at(p + 34), 2 * ps);
    EXPECT_EQ((unsigned char)p[38], 132);
    EXPECT_EQ(p[43], 10);
    EXPECT_EQ(p[44], ctx->target.ir_push_pointer_result);
    EXPECT_EQ(word_at(p + 46), slot);
    EXPECT_EQ(p[51], ctx->target.ir_store_pointer);
    EXPECT_EQ(p[52], 26);
    EXPECT_EQ(ctx->error_count, 0u);
    drop(ctx);
}

// Record 1999 is read back from the list after 500 more were added, so its contents must survive
// the growth.
TEST(LinkExtern, RecordsGrowInSteps)
{
    CompileContext* ctx = context_for(NULL);
    for (int i = 0; i < 2500; i++) {
        ExternRecord* r = extern_record_add(ctx, i, 7);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->symbol, i);
    }
    EXPECT_EQ(ctx->link->extern_count, 2500);
    EXPECT_EQ(ctx->link->externs[1999].library_slot, 7);
    drop(ctx);
}

TEST(LinkExtern, AllocationOperatorsBecomeRunTimeCalls)
{
    struct Case {
        bool test_build, allocate;
        int32_t callee;
        int area, result, extra;
    } cases[] = {
        {false, true, 0x3FF00009, 1, 4, 0},
        {false, false, 0x3FF0000A, 1, 11, 0},
        {true, true, 0x3FF00007, 3, 4, 2},
        {true, false, 0x3FF00008, 3, 11, 2},
    };
    for (const Case& c : cases) {
        CompileContext* ctx = context_for(NULL);
        ctx->settings.test_flag = c.test_build ? 1 : 0;
        char ir[64];
        // The filler makes untouched bytes recognisable: 0x7d still at callee[-23] and callee[-2]
        // proves that nothing was written there.
        memset(ir, 0x7d, sizeof ir);
        // Position 30 leaves room on both sides, as the checks reach from ir[7] to ir[48].
        char* callee = ir + 30;
        int extra = emit_alloc_call(ctx, callee, c.allocate ? 1 : 0, 0);
        EXPECT_EQ(extra, c.extra);
        EXPECT_EQ(callee[-1], 10);
        EXPECT_EQ(word_at(callee), c.callee);
        EXPECT_EQ((unsigned char)callee[7], 0xFF);
        EXPECT_EQ((unsigned char)callee[8], 0xFF);
        // The argument area is one pointer plus the extra arguments: 1 + 2 = 3 pointers in a test
        // build, 24 bytes with 8-byte pointers.
        EXPECT_EQ(word_at(callee + 9), c.area * (int)sizeof(void*));
        EXPECT_EQ(callee[13], c.result);
        EXPECT_EQ(word_at(callee + 14), 0);
        EXPECT_EQ(callee[18], 10);
        EXPECT_EQ(callee[-23], c.test_build ? 4 : 0x7d) << "the extra arguments take effect in a test build only";
        EXPECT_EQ(callee[-2], c.test_build ? 12 : 0x7d);
        drop(ctx);
    }
}
