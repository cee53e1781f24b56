// The item layout and the emission helpers: lengths, end-of-buffer foldings,
// conversions, branches, the jump-list patchers and the deferred flush.
#include "expr_support.h"

namespace {

// Each row pairs a tag with the whole size of its item. A tag, a 32-bit operand and the closing
// tag make 1 + 4 + 1 = 6 bytes, while a bare operation is a single byte. The payload is zeroed, so
// only the tag varies from row to row.
TEST(IrLayout, ItemLengthsFollowTheTable)
{
    const struct {
        int tag;
        int32_t length;
    } cases[] = {
        { 0, 6 }, { 3, 6 }, { 4, 6 }, { 5, 6 }, { 6, 10 }, { 7, 6 }, { 8, 6 }, { 9, 13 }, { 10, 20 }, { 11, 22 },
        { 12, 5 }, { 13, 10 }, { 15, 6 }, { 16, 4 }, { 17, 4 }, { 18, 6 }, { 19, 6 }, { 20, 6 }, { 21, 6 },
        { 22, 1 }, { 39, 1 }, { 40, 6 }, { 41, 1 }, { 119, 1 }, { 120, 6 }, { 121, 6 }, { 122, 1 }, { 125, 1 },
        { 126, 6 }, { 127, 7 }, { 128, 1 }, { 255, 1 },
    };
    uint8_t item[32];
    memset(item, 0, sizeof item);
    for (const auto& c : cases) {
        item[0] = (uint8_t)c.tag;
        EXPECT_EQ(zk_ir_item_length(item, (int32_t)sizeof item), c.length) << "tag " << c.tag;
        // With the limit one byte short of the item the answer must be 0, which lets a walker stop
        // instead of reading past the end. For a one-byte item that limit is 0 bytes.
        EXPECT_EQ(zk_ir_item_length(item, c.length - 1), c.length == 1 ? 0 : 0) << "cut tag " << c.tag;
    }
    // Item 14 carries its own length and has no closing tag; a length past the end is refused.
    uint8_t ext[16] = { 14, 0, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3 };
    // The count 3 sits in bytes 5 to 8, low byte first, so the item takes 9 + 3 = 12 bytes: a
    // limit of 12 fits exactly and 11 is refused.
    EXPECT_EQ(zk_ir_item_length(ext, 12), 12);
    EXPECT_EQ(zk_ir_item_length(ext, 11), 0);
    // Byte 8 is the top byte of the count. 0x80 there turns 3 into 0x80000003, negative as a
    // signed 32-bit number, and it must be refused although 16 bytes are offered.
    ext[8] = 0x80;
    EXPECT_EQ(zk_ir_item_length(ext, 16), 0);
}

TEST(IrLayout, CompareTablesNegateAndSwapInvolutively)
{
    for (int t = ZK_IR_COMPARE_FIRST; t <= ZK_IR_COMPARE_LAST; t++) {
        int n = cond_negate_table[t - ZK_IR_COMPARE_FIRST];
        // This is an ASSERT because n indexes the table on the next line; a tag outside the
        // compare range would read beyond it.
        ASSERT_TRUE(zk_ir_is_compare(n)) << t;
        EXPECT_EQ(cond_negate_table[n - ZK_IR_COMPARE_FIRST], t);
        int s = cond_swap_table[t - ZK_IR_COMPARE_FIRST];
        // Swapping exchanges the operands, so doing it twice gives the first tag back. Compares
        // past ZK_IR_COMPARE_INT_LAST hold 0 here, so an entry must be tested for 0 before it is
        // used as a tag.
        if (t <= ZK_IR_COMPARE_INT_LAST)
            EXPECT_EQ(cond_swap_table[s - ZK_IR_COMPARE_FIRST], t);
        else
            EXPECT_EQ(s, 0);
    }
    EXPECT_EQ(cond_negate_table[ZK_IR_LT32 - ZK_IR_COMPARE_FIRST], ZK_IR_GE32);
    EXPECT_EQ(cond_swap_table[ZK_IR_LT32 - ZK_IR_COMPARE_FIRST], ZK_IR_GT32);
    EXPECT_EQ(cond_negate_table[ZK_IR_ULE64 - ZK_IR_COMPARE_FIRST], ZK_IR_UGT64);
}

// Drives the emission helpers directly on a buffer of its own, without parsing an expression. The
// expected strings list the items in order as tag:operand, or as the bare tag when there is no
// operand. Tests set code.length to 0 to start over in the same allocation, which TearDown frees
// before the base class cleans up.
class IrTest : public ExprTest {
protected:
    ByteBuffer code = { NULL, 0, 0 };
    void TearDown() override
    {
        free(code.data);
        ExprTest::TearDown();
    }
    std::string text() const { return items(code.data, code.length); }
    // The size stays 4 whatever kind is passed, so a char or pointer record made here suits only
    // helpers that go by the kind. The memset leaves the pointer level, constant and value class
    // at 0.
    AttrRecord int_operand(int kind = ZK_TC_INT)
    {
        AttrRecord a;
        memset(&a, 0, sizeof a);
        a.kind = a.type_code = (uint8_t)kind;
        a.size = 4;
        return a;
    }
};

TEST_F(IrTest, PayloadBytesEqualToTagsAreNotTakenForItems)
{
    // An int32 constant whose low byte is 18 (a jump tag) ends the buffer with its own tag.
    ir_item32(&ctx, &code, ZK_IR_INT32, 18);
    // The six bytes are 4, 18, 0, 0, 0, 4. The tag has to come from the closing byte; a look into
    // the payload would find 18 and take the constant for a jump.
    EXPECT_EQ(ir_last_tag(&code), ZK_IR_INT32);
    AttrRecord a = int_operand(ZK_TC_CHAR);
    ir_to_int(&ctx, &code, &a);
    EXPECT_EQ(text(), "4:18");
    EXPECT_EQ(ir_scan_calls(&ctx, &code, 0, code.length), 0);
    // A constant holding the byte 10 (a call tag) is no call either.
    ir_item32(&ctx, &code, ZK_IR_INT32, 10);
    EXPECT_EQ(ir_scan_calls(&ctx, &code, 0, code.length), 0);
}

TEST_F(IrTest, ConstantsAreRewrittenInPlace)
{
    AttrRecord a = int_operand(ZK_TC_CHAR);
    // Widening goes by the kind in the record: as a signed char 0xFF is -1, so the 6-byte item 4
    // becomes the 10-byte item 6 holding -1, and the record's kind changes with it. The step back
    // to int shrinks the item again.
    ir_item32(&ctx, &code, ZK_IR_INT32, 0xFF);
    ir_widen_constant(&ctx, &code, &a);
    EXPECT_EQ(text(), "6:-1");
    EXPECT_EQ(a.kind, ZK_TC_INT64);
    ir_to_int(&ctx, &code, &a);
    EXPECT_EQ(text(), "4:-1");
    code.length = 0;
    ir_item32(&ctx, &code, ZK_IR_INT32, -5);
    // Here the 32 bits are zero-extended instead: -5 becomes 4294967296 - 5 = 4294967291.
    ir_fit_const_to_pointer(&ctx, &code);
    EXPECT_EQ(text(), "6:4294967291");
    code.length = 0;
    ir_item32(&ctx, &code, ZK_IR_INT32, 3);
    ir_mul_imm(&ctx, &code, 4);
    EXPECT_EQ(text(), "4:12");
    ir_mul_imm(&ctx, &code, 1);
    ir_push_add_imm(&ctx, &code, 0);
    EXPECT_EQ(text(), "4:12");
}

TEST_F(IrTest, ConversionsAreWrittenOnlyAcrossWidths)
{
    // Item 17:from,to is expected only where the representation really changes. Kinds 0 and 1, 4
    // and 5, 6 and 7 share a width, and a pointer (10) counts as the 64-bit kind 7, so 4 to 10
    // gives 17:4,7 while 10 to 7 gives nothing. Kind 14 as a target writes nothing either.
    const struct {
        int from, to;
        bool after_constant;
        const char* code;
    } cases[] = {
        { 0, 1, false, "2:0" },       { 4, 5, false, "2:0" },     { 6, 7, false, "2:0" },
        { 0, 4, false, "2:0 17:0,4" }, { 4, 6, false, "2:0 17:4,6" }, { 10, 7, false, "2:0" },
        { 4, 10, false, "2:0 17:4,7" }, { 4, 14, false, "2:0" },    { 0, 4, true, "4:1" },
        { 5, 4, true, "4:1" },        { 4, 8, false, "2:0 17:4,8" },
    };
    for (const auto& c : cases) {
        code.length = 0;
        if (c.after_constant)
            ir_item32(&ctx, &code, ZK_IR_INT32, 1);
        else
            ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
        ir_convert(&ctx, &code, c.from, c.to);
        EXPECT_EQ(text(), c.code) << c.from << " -> " << c.to;
    }
    // Inserted before a right operand: after a constant it needs no item.
    code.length = 0;
    ir_item32(&ctx, &code, ZK_IR_INT32, -2);
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
    // Offset 6 is the boundary after the left constant, where four bytes are opened. Short to int
    // leaves the constant as it is, so they remain as four one-byte items 125. In the next call
    // the constant grows from 6 to 10 bytes and uses up its four new bytes; the older 125s stay
    // behind it.
    ir_insert_bytes(&ctx, &code, ZK_TC_SHORT, ZK_TC_INT, NULL, 6);
    EXPECT_EQ(text(), "4:-2 125 125 125 125 2:0");
    ir_insert_bytes(&ctx, &code, ZK_TC_INT, ZK_TC_INT64, NULL, 6);
    EXPECT_EQ(text(), "6:-2 125 125 125 125 2:0");
}

TEST_F(IrTest, BranchOnValueNegatesCompareOrComparesWithZero)
{
    AttrRecord a = int_operand();
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
    ir_byte(&ctx, &code, ZK_IR_LOAD32);
    ir_item32(&ctx, &code, ZK_IR_INT32, 3);
    ir_byte(&ctx, &code, ZK_IR_LT32);
    int32_t at = ir_branch_on_value(&ctx, &code, &a, 0);
    EXPECT_EQ(text(), "2:0 36 4:3 89 19:0");
    // The returned offset is that of the 4-byte displacement, not of the item: item 19 is 6 bytes
    // long, so the field starts 5 bytes before the end. The jump lists store this offset.
    EXPECT_EQ(at, code.length - 5);
    code.length = 0;
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
    ir_byte(&ctx, &code, ZK_IR_LOAD32);
    // The last argument is the truth value that takes the branch. With 1 the loaded value is
    // compared by 93 (not equal to zero); with 0 it would be 92.
    ir_branch_on_value(&ctx, &code, &a, 1);
    EXPECT_EQ(text(), "2:0 36 4:0 93 19:0");
    // A pointer compares with the pointer-sized zero.
    code.length = 0;
    AttrRecord pa = int_operand(ZK_TC_POINTER);
    pa.pointer_level = 1;
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
    ir_byte(&ctx, &code, ZK_IR_LOAD64);
    ir_branch_on_value(&ctx, &code, &pa, 0);
    EXPECT_EQ(text(), "2:0 39 6:0 102 19:0");
    // A structure has no zero: message 2451, the branch is written all the same.
    code.length = 0;
    AttrRecord sa = int_operand(ZK_TC_STRUCT);
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
    ir_branch_on_value(&ctx, &code, &sa, 0);
    EXPECT_GT(ctx.error_count, 0u);
    EXPECT_EQ(ir_last_tag(&code), ZK_IR_BRANCH);
}

TEST_F(IrTest, JumpListsArePatchedToTheirTargets)
{
    // Two false branches and a body: both land past the body.
    AttrRecord a = int_operand();
    int32_t fm = ctx.false_count, tm = ctx.true_count;
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
    ir_byte(&ctx, &code, ZK_IR_LOAD32);
    jump_list_add(&ctx, 0, ir_branch_on_value(&ctx, &code, &a, 0));
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 4);
    ir_byte(&ctx, &code, ZK_IR_LOAD32);
    jump_list_add(&ctx, 0, ir_branch_on_value(&ctx, &code, &a, 0));
    int32_t e1 = ctx.false_list[0], e2 = ctx.false_list[1];
    // The marks taken at the start limit the patching to entries added since then. No true branch
    // was added, so the two false entries stay pending until patch_jump_lists.
    patch_true_list_here(&ctx, &code, tm, fm);
    ir_item32(&ctx, &code, ZK_IR_INT32, 1);
    ir_byte(&ctx, &code, ZK_IR_POP);
    int32_t target = code.length;
    patch_jump_lists(&ctx, &code, tm, fm, target);
    // A displacement counts from its own field, not from the end of the item, so field offset plus
    // stored value is the target.
    EXPECT_EQ(e1 + zk_ir_read32(code.data + e1), target);
    EXPECT_EQ(e2 + zk_ir_read32(code.data + e2), target);
    EXPECT_EQ(ctx.false_count, fm);
    // A true list of two whose final branch is true: the final compare is negated and sent on.
    code.length = 0;
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
    ir_byte(&ctx, &code, ZK_IR_LOAD32);
    jump_list_add(&ctx, 1, ir_branch_on_value(&ctx, &code, &a, 1));
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 4);
    ir_byte(&ctx, &code, ZK_IR_LOAD32);
    jump_list_add(&ctx, 1, ir_branch_on_value(&ctx, &code, &a, 1));
    int32_t t1 = ctx.true_list[0], t2 = ctx.true_list[1];
    // Each condition takes 20 bytes, so the fields are at 15 and 35 and the body starts at 40. The
    // first branch gets 40 - 15 = 25. The second stands right before the body, so its 93 becomes
    // 92 and it now jumps when false; its field stays 0 until the false target is known.
    patch_true_list_here(&ctx, &code, tm, fm);
    int32_t body = code.length;
    EXPECT_EQ(text(), "2:0 36 4:0 93 19:25 2:4 36 4:0 92 19:0");
    ir_byte(&ctx, &code, ZK_IR_POP);
    patch_jump_lists(&ctx, &code, tm, fm, code.length);
    EXPECT_EQ(t1 + zk_ir_read32(code.data + t1), body);
    EXPECT_EQ(t2 + zk_ir_read32(code.data + t2), code.length);
    EXPECT_EQ(ctx.true_count, tm);
}

TEST_F(IrTest, ConditionWithoutEntriesStaysAsItIs)
{
    AttrRecord a = int_operand(ZK_TC_CHAR);
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
    // With both counts equal to the marks there is no condition to turn into 0 or 1, so no code is
    // added and the char kind is kept.
    jumplists_to_bool(&ctx, &code, ctx.false_count, ctx.true_count, &frame, &a);
    EXPECT_EQ(text(), "2:0");
    EXPECT_EQ(a.kind, ZK_TC_CHAR);
}

TEST_F(IrTest, DeferredFlushPutsBuffersAroundTheExpression)
{
    DeferredMarks m;
    deferred_mark(&ctx, &code, &m);
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
    ir_item32(&ctx, &ctx.deferred[ZK_DEFER_PRE], ZK_IR_INT32, 1);
    ir_item32(&ctx, &ctx.deferred[ZK_DEFER_COND], ZK_IR_INT32, 3);
    ir_item32(&ctx, &ctx.deferred[ZK_DEFER_COMMA], ZK_IR_INT32, 4);
    ir_item32(&ctx, &ctx.deferred[ZK_DEFER_POST], ZK_IR_INT32, 2);
    // The mark remembers where the expression began. Comma effects go there first, then
    // pre-increments, then conditions; the expression follows, and post effects come last. The
    // buffers are left empty, as a second flush would otherwise repeat the effects.
    deferred_flush(&ctx, &code, &m, 0);
    EXPECT_EQ(text(), "4:4 4:1 4:3 2:0 4:2");
    for (const ByteBuffer& b : ctx.deferred)
        EXPECT_EQ(b.length, 0);
    // A bare compare stays last so that it can still be branched on.
    code.length = 0;
    deferred_mark(&ctx, &code, &m);
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
    ir_item32(&ctx, &code, ZK_IR_INT32, 0);
    ir_byte(&ctx, &code, ZK_IR_EQ32);
    ir_item32(&ctx, &ctx.deferred[ZK_DEFER_POST], ZK_IR_INT32, 2);
    // The post item goes in before the closing 92, not after it, because ir_branch_on_value looks
    // at the last tag to find a compare it can negate.
    deferred_flush_keep_branch(&ctx, &code, &m);
    EXPECT_EQ(text(), "2:0 4:0 4:2 92");
}

TEST_F(IrTest, ArithmeticItemsByKind)
{
    const struct {
        int kind, op, item;
    } cases[] = {
        { 4, ZK_OP_DIV, 51 }, { 5, ZK_OP_DIV, 52 }, { 5, ZK_OP_MOD, 54 }, { 1, ZK_OP_DIV, 51 },
        { 6, ZK_OP_ADD, 63 }, { 7, ZK_OP_SHR, 72 }, { 6, ZK_OP_SHR, 71 }, { 8, ZK_OP_MUL, 80 },
        { 9, ZK_OP_SUB, 84 }, { 4, ZK_OP_LT, 90 }, { 5, ZK_OP_LT, 96 }, { 7, ZK_OP_GE, 105 },
        { 8, ZK_OP_LE, 114 }, { 9, ZK_OP_NE, 113 }, { 10, ZK_OP_EQ, 102 }, { 10, ZK_OP_LT, 106 },
    };
    for (const auto& c : cases) {
        code.length = 0;
        ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
        AttrRecord l = int_operand(c.kind), r = int_operand(c.kind);
        // A small kind uses the int item, so unsigned char division is 51 like int division.
        // Signedness picks between 51 and 52 or 71 and 72, and pointers are ordered by the 64-bit
        // item 106. The length is 7 because the operand takes 6 bytes and the operation 1.
        ir_arith_op(&ctx, &code, &l, &r, c.op);
        ASSERT_EQ(code.length, 7) << c.kind << " " << c.op;
        EXPECT_EQ(ir_last_tag(&code), c.item) << c.kind << " " << c.op;
    }
    // Floating operands have no remainder item.
    code.length = 0;
    AttrRecord d = int_operand(ZK_TC_DOUBLE);
    ir_arith_op(&ctx, &code, &d, &d, ZK_OP_MOD);
    EXPECT_EQ(code.length, 0);
}

TEST_F(IrTest, DiscardDropsATrailingOperandItem)
{
    AttrRecord a = int_operand();
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
    // An operand that was never loaded has no effect and its item is taken back. Once a load
    // follows it, the value is dropped by item 26 instead.
    ir_discard_result(&ctx, &code, &a, ZK_LEVEL_ADDRESS);
    EXPECT_EQ(code.length, 0);
    ir_item32(&ctx, &code, ZK_IR_LOCAL_SLOT, 0);
    ir_byte(&ctx, &code, ZK_IR_LOAD32);
    ir_discard_result(&ctx, &code, &a, ZK_LEVEL_VALUE);
    EXPECT_EQ(text(), "2:0 36 26");
}

TEST_F(IrTest, ScanBufferIsNeverGrownOrOverrun)
{
    char stack[64];
    // The capacity is raised by ZK_IR_SCAN_BUFFER to mark memory that does not belong to the heap
    // and must never be reallocated. Forty items need 240 bytes but only 64 exist, so at most ten
    // whole items (60 bytes) fit.
    ByteBuffer scan = { stack, 0, (int32_t)(ZK_IR_SCAN_BUFFER + sizeof stack) };
    for (int i = 0; i < 40; i++)
        ir_item32(&ctx, &scan, ZK_IR_INT32, i);
    EXPECT_LE(scan.length, (int32_t)sizeof stack);
    EXPECT_EQ(scan.data, stack);
}

}  // namespace

namespace {

TEST_F(ExprTest, ReturnValuesAreCheckedAgainstTheResultType)
{
    // A pointer has kind 10 and keeps the pointee's type in code, with its depth in level. A value
    // class of 1 marks a constant, which is how the literal 0 is accepted for a pointer while 1 is
    // refused.
    auto attr = [](int kind, int code, int level, int64_t constant, int value_class) {
        AttrRecord a;
        memset(&a, 0, sizeof a);
        a.kind = (uint8_t)kind;
        a.type_code = (uint8_t)code;
        a.pointer_level = (uint8_t)level;
        a.constant = constant;
        a.value_class = (uint8_t)value_class;
        a.size = 4;
        return a;
    };
    const struct {
        const char* what;
        AttrRecord type, value;
        int message;
    } cases[] = {
        { "int from int", attr(4, 4, 0, 0, 0), attr(4, 4, 0, 0, 0), 0 },
        { "int from char", attr(4, 4, 0, 0, 0), attr(0, 0, 0, 0, 0), 0 },
        { "char* from char*", attr(10, 0, 1, 0, 0), attr(10, 0, 1, 0, 0), 0 },
        { "int* from 0", attr(10, 4, 1, 0, 0), attr(4, 4, 0, 0, 1), 0 },
        { "void* from int*", attr(10, 11, 1, 0, 0), attr(10, 4, 1, 0, 0), 0 },
        { "int* from 1", attr(10, 4, 1, 0, 0), attr(4, 4, 0, 1, 1), 2440 },
        { "int from char*", attr(4, 4, 0, 0, 0), attr(10, 0, 1, 0, 0), 2440 },
        { "int* from char*", attr(10, 4, 1, 0, 0), attr(10, 0, 1, 0, 0), 2440 },
        { "int** from int*", attr(10, 4, 2, 0, 0), attr(10, 4, 1, 0, 0), 2440 },
    };
    for (const auto& c : cases) {
        // The records are copied because the check takes them by non-const pointer and the table
        // is const.
        AttrRecord t = c.type, v = c.value;
        ctx.error_count = 0;
        EXPECT_EQ(check_return_value(&ctx, &t, &v, ZK_LEVEL_VALUE), c.message) << c.what;
        EXPECT_EQ(ctx.error_count, c.message ? 1u : 0u) << c.what;
    }
}

}  // namespace
