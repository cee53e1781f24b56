// Conditions: branches on values, the true and false jump lists and their
// patching, conditions turned into 0 or 1, and the deferred buffers.
#include <stdlib.h>
#include <string.h>

#include "zkir.h"
#include "zkinternal.h"

// Branches are emitted with a zero operand, and the position of that operand waits in one of two
// lists in ctx until its target is known. Callers note the list counts as marks beforehand, so a
// nested condition patches and drops just the entries added since. A branch that ends the code can
// have its sense turned by negating the compare before it, which lets one outcome fall through
// instead of jumping. The deferred buffers work by marks too: deferred_mark notes their lengths,
// and what has grown since is then either moved into the code by deferred_flush or discarded by
// deferred_take_back.
static bool grow_list(CompileContext* ctx, int32_t** data, int32_t* capacity, int32_t need)
{
    // The strict test keeps one entry spare: a capacity of 8 serves a need of 7, while a need of 8
    // already grows the list.
    if (need < *capacity)
        return true;
    int64_t cap = (int64_t)need + ZK_IR_JUMP_LIST_STEP;
    int32_t* grown = (int32_t*)zk_realloc(*data, (size_t)cap * sizeof(int32_t));
    if (!grown) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return false;
    }
    *data = grown;
    *capacity = (int32_t)cap;
    return true;
}

bool grow_int_array(CompileContext* ctx, int32_t need)
{
    return grow_list(ctx, &ctx->true_list, &ctx->true_capacity, need);
}

bool grow_false_array(CompileContext* ctx, int32_t need)
{
    return grow_list(ctx, &ctx->false_list, &ctx->false_capacity, need);
}

// If the list can't grow, the position is dropped and the count stays as it was; the error has
// already been reported.
void jump_list_add(CompileContext* ctx, int when_true, int32_t position)
{
    if (when_true) {
        if (grow_int_array(ctx, ctx->true_count + 1))
            ctx->true_list[ctx->true_count++] = position;
    } else if (grow_false_array(ctx, ctx->false_count + 1)) {
        ctx->false_list[ctx->false_count++] = position;
    }
}

// This works from the last byte alone, because an item with an operand repeats its tag at its end.
static bool ends_compare(const ByteBuffer* code)
{
    return code->length > 0 && zk_ir_is_compare((uint8_t)code->data[code->length - 1]);
}

// Negates the compare whose last tag is at index at.
static void negate_compare_at(ByteBuffer* code, int32_t at)
{
    uint8_t t = (uint8_t)code->data[at];
    if (!zk_ir_is_compare(t))
        return;
    uint8_t n = cond_negate_table[t - ZK_IR_COMPARE_FIRST];
    code->data[at] = (char)n;
    // The object compares are word items with the tag at both ends, so both copies must change
    // together.
    if ((t == ZK_IR_OBJECTS_EQUAL || t == ZK_IR_OBJECTS_DIFFER) && at >= ZK_IR_LEN_WORD - 1)
        code->data[at - (ZK_IR_LEN_WORD - 1)] = (char)n;
}

// Negates the compare that ends the code, stepping over one trailing item 19.
static void negate_final_compare(ByteBuffer* code)
{
    // After ir_branch_on_value the code ends in a compare and its branch item, so the compare's
    // tag lies one whole item further back. The tag is checked at both ends of that item before
    // stepping over it.
    int32_t at = code->length - 1;
    if (at >= ZK_IR_LEN_WORD && (uint8_t)code->data[at] == ZK_IR_BRANCH &&
        (uint8_t)code->data[at - (ZK_IR_LEN_WORD - 1)] == ZK_IR_BRANCH)
        at -= ZK_IR_LEN_WORD;
    if (at >= 0)
        negate_compare_at(code, at);
}

void ir_negate_final_branch(ByteBuffer* code)
{
    negate_final_compare(code);
}

static void patch_entry(ByteBuffer* code, int32_t entry, int32_t target)
{
    // The operand holds the distance from itself to the target: entry 11 with target 40 stores 29.
    // An entry of -1, which ir_branch_on_value returns when there is no room, is passed over here.
    if (entry >= 0 && entry + 4 <= code->length)
        zk_ir_write32(code->data + entry, target - entry);
}

// True when the last branch of the pending condition is a true-list entry.
static bool final_is_true(CompileContext* ctx, int32_t true_mark, int32_t false_mark)
{
    if (ctx->true_count <= true_mark)
        return false;
    if (ctx->false_count <= false_mark)
        return true;
    // Entries are code positions, so the list whose newest entry is larger holds the later branch.
    return ctx->false_list[ctx->false_count - 1] < ctx->true_list[ctx->true_count - 1];
}

static bool final_is_false(CompileContext* ctx, int32_t true_mark, int32_t false_mark)
{
    if (ctx->false_count <= false_mark)
        return false;
    if (ctx->true_count <= true_mark)
        return true;
    return ctx->true_list[ctx->true_count - 1] < ctx->false_list[ctx->false_count - 1];
}

// Returns the position of the branch operand, ready for jump_list_add. The branch is taken when
// the compare before it holds, so the work here is to give that compare the sense that when_true
// asks for.
int32_t ir_branch_on_value(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int when_true)
{
    if (!ir_room(ctx, code, ZK_IR_ROOM))
        return -1;
    if ((a->flags & ZK_SF_FUNCTION) && a->member_form == 0) {
        ZK_compile_err(4551, ctx, (int64_t)(intptr_t)a, 111, 0, 0, -1);
    } else if (ends_compare(code)) {
        // A condition such as a < b reuses its own compare. It is negated here for a branch on
        // false, and a second time below when when_true is set, which restores it; this needs
        // cond_negate_table to be its own inverse.
        negate_compare_at(code, code->length - 1);
    } else {
        if (!ir_emit_by_type(ctx, code, a, 0))
            ZK_compile_err(2451, ctx, (int64_t)(intptr_t)a, 11, 0, 0, -1);
        // The compare just added is "value != 0", which already branches on true, so the flag is
        // flipped: a request for false now negates it to "value == 0", and a request for true
        // leaves it alone.
        when_true = !when_true;
    }
    if (when_true && ends_compare(code))
        negate_compare_at(code, code->length - 1);
    int32_t at = code->length;
    ir_item32(ctx, code, ZK_IR_BRANCH, 0);
    return at + 1;
}

// Appends a compare of the value with zero, for equality or inequality as equal says. Returns 0
// with no compare added when the type has no such test or there is no room. It may change *a,
// since small integers are promoted to int.
int ir_emit_by_type(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int equal)
{
    if (!ir_room(ctx, code, ZK_IR_ROOM))
        return 0;
    // This test precedes the switch because a->kind alone does not settle it: a pointer level or a
    // function or member pointer flag also calls for a pointer compare.
    bool pointer = a->kind == ZK_TC_POINTER || a->kind == ZK_TC_ARRAY || a->pointer_level > 0 ||
                   (a->flags & (ZK_SF_FUNCTION | ZK_SF_MEMBER_POINTER));
    if (pointer) {
        if (ctx->target.pointer_size == 2)
            ir_convert(ctx, code, ctx->target.uintptr_code, ZK_TC_INT);
        // A null data member pointer has a constant of its own, as offset 0 can be a real member.
        int null = zk_data_member_pointer(a) ? ZK_DATA_MEMBER_POINTER_NULL : 0;
        ir_push_pointer_constant(ctx, code, null);
        ir_byte(ctx, code, equal ? ctx->target.ir_branch_eq_pointer : ctx->target.ir_branch_ne_pointer);
        return 1;
    }
    switch (a->kind) {
    case ZK_TC_DOUBLE:
        // Floating zero has all bits clear, so an integer item of the same width can supply it.
        ir_item64(ctx, code, ZK_IR_INT64, 0);
        ir_byte(ctx, code, equal ? ZK_IR_EQ_DOUBLE : ZK_IR_NE_DOUBLE);
        return 1;
    case ZK_TC_FLOAT:
        ir_item32(ctx, code, ZK_IR_INT32, 0);
        // This relies on the equality tag for float standing directly below the inequality tag.
        ir_byte(ctx, code, equal ? ZK_IR_NE_FLOAT - 1 : ZK_IR_NE_FLOAT);
        return 1;
    case ZK_TC_INT64: case ZK_TC_UINT64:
        ir_item64(ctx, code, ZK_IR_INT64, 0);
        ir_byte(ctx, code, equal ? ZK_IR_EQ64 : ZK_IR_NE64);
        return 1;
    default:
        // The range test depends on the order of the type codes, with the integers of up to 32
        // bits coming no later than ZK_TC_UINT.
        if (a->kind > ZK_TC_UINT)
            return 0;
        ir_promote_to_int(ctx, code, a);
        ir_item32(ctx, code, ZK_IR_INT32, 0);
        ir_byte(ctx, code, equal ? ZK_IR_EQ32 : ZK_IR_NE32);
        return 1;
    }
}

// Besides the zero, this appends a not-equal compare, so the 32-bit value that the code already
// leaves is turned into 0 or 1.
void ir_push_zero_op93(CompileContext* ctx, ByteBuffer* code)
{
    ir_item32(ctx, code, ZK_IR_INT32, 0);
    ir_byte(ctx, code, ZK_IR_NE32);
}

void ir_promote_to_int(CompileContext* ctx, ByteBuffer* code, AttrRecord* a)
{
    // An unsigned int keeps its type, so its signedness is not lost.
    if (a->kind == ZK_TC_INT || a->kind == ZK_TC_UINT)
        return;
    ir_convert(ctx, code, a->kind, ZK_TC_INT);
    a->kind = a->type_code = ZK_TC_INT;
    a->size = 4;
    a->type_symbol = 0;
}

void make_int_zero(CompileContext* ctx, ByteBuffer* code, AttrRecord* a, int* result)
{
    ir_item32(ctx, code, ZK_IR_INT32, 0);
    // Clearing the whole record also drops the flags, symbol and pointer level of the operand it
    // described before.
    memset(a, 0, sizeof *a);
    a->kind = a->type_code = ZK_TC_INT;
    a->size = 4;
    a->value_class = ZK_LEVEL_CONSTANT;
    if (result)
        *result = ZK_LEVEL_CONSTANT;
}

// Sends the true entries to the current end of the code. It must run while the final compare and
// branch still end the code, and it leaves the counts alone because patch_jump_lists needs them
// afterwards.
void patch_true_list_here(CompileContext* ctx, ByteBuffer* code, int32_t true_mark, int32_t false_mark)
{
    int32_t n = ctx->true_count - true_mark;
    if (n <= 0)
        return;
    int32_t last = ctx->true_count;
    if (n >= 2 && final_is_true(ctx, true_mark, false_mark)) {
        // The final branch now leaves when the condition is false, and true falls through to here.
        // Its entry is left for patch_jump_lists, which makes the same test and points it at the
        // false target.
        negate_final_compare(code);
        last--;
    }
    for (int32_t i = true_mark; i < last; i++)
        patch_entry(code, ctx->true_list[i], code->length);
}

void patch_jump_lists(CompileContext* ctx, ByteBuffer* code, int32_t true_mark, int32_t false_mark,
                      int32_t target)
{
    if (ctx->true_count - true_mark >= 2 && final_is_true(ctx, true_mark, false_mark))
        patch_entry(code, ctx->true_list[ctx->true_count - 1], target);
    for (int32_t i = false_mark; i < ctx->false_count; i++)
        patch_entry(code, ctx->false_list[i], target);
    ctx->false_count = false_mark;
    ctx->true_count = true_mark;
}

// Makes a true condition jump to target and a false one fall through at the end. The lists stay in
// place, so patch_false_list_to can follow with the same marks.
void patch_true_list_negate(CompileContext* ctx, ByteBuffer* code, int32_t true_mark, int32_t false_mark,
                            int32_t target)
{
    for (int32_t i = true_mark; i < ctx->true_count; i++)
        patch_entry(code, ctx->true_list[i], target);
    if (final_is_false(ctx, true_mark, false_mark)) {
        negate_final_compare(code);
        patch_entry(code, ctx->false_list[ctx->false_count - 1], target);
    }
}

void patch_false_list_to(CompileContext* ctx, ByteBuffer* code, int32_t true_mark, int32_t false_mark,
                         int32_t target)
{
    int32_t last = ctx->false_count;
    // A final false branch may already have been negated and aimed at the true target by
    // patch_true_list_negate, so it must not be patched again.
    if (last > false_mark && final_is_false(ctx, true_mark, false_mark))
        last--;
    for (int32_t i = false_mark; i < last; i++)
        patch_entry(code, ctx->false_list[i], target);
    ctx->false_count = false_mark;
    ctx->true_count = true_mark;
}

// Stores the int constant v into the temporary and drops it.
static void store_int_to(CompileContext* ctx, ByteBuffer* code, int32_t id, int32_t v)
{
    ir_item32(ctx, code, ZK_IR_INT32, v);
    ir_push_varref(ctx, code, id);
    // The store leaves its value on the stack, hence the pop that follows.
    ir_byte(ctx, code, ZK_IR_STORE32);
    ir_byte(ctx, code, ZK_IR_POP);
}

// The pending jump lists of a condition become 0 or 1 stored in a new int slot of the frame; its id, or 0.
int32_t jumplists_to_slot(CompileContext* ctx, ByteBuffer* code, int32_t false_mark, int32_t true_mark,
                          int32_t* frame)
{
    // The marks come false first here, the reverse of the patch functions; as both are plain
    // integers, a swap would compile unnoticed.
    int32_t id = 0;
    if (frame && ir_room(ctx, code, ZK_IR_BOOL_ROOM)) {
        patch_true_list_here(ctx, code, true_mark, false_mark);
        // Rounds up to a multiple of 4: a frame of 10 gives offset 12 and becomes 16.
        int32_t offset = (*frame + 3) & ~3;
        *frame = offset + 4;
        bool startup = code == &ctx->static_init_ir || code == &ctx->startup_ir;  // zk_begin's own frame
        id = ctx->current_function || startup ? (int32_t)(ZK_SLOT_LOCAL | (uint32_t)offset) : offset;
        store_int_to(ctx, code, id, 1);
        // The code runs: store 1, jump to the end, store 0. The false entries are patched after
        // the jump is emitted, so that they land on the second store.
        int32_t jump = code->length;
        ir_item32(ctx, code, ZK_IR_JUMP, 0);
        patch_jump_lists(ctx, code, true_mark, false_mark, code->length);
        store_int_to(ctx, code, id, 0);
        zk_ir_write32(code->data + jump + 1, code->length - (jump + 1));
    }
    // The lists are cut back even when no slot was made, so no stale entries reach the enclosing
    // condition.
    ctx->false_count = false_mark;
    ctx->true_count = true_mark;
    return id;
}

void jumplists_to_bool_value(CompileContext* ctx, ByteBuffer* code, int32_t false_mark, int32_t true_mark,
                             int32_t* frame, AttrRecord* a)
{
    a->kind = a->type_code = ZK_TC_INT;
    a->pointer_level = 0;
    a->type_symbol = 0;
    a->size = 4;
    int32_t id = jumplists_to_slot(ctx, code, false_mark, true_mark, frame);
    if (id) {
        ir_push_varref(ctx, code, id);
        ir_byte(ctx, code, ZK_IR_LOAD32);
    }
}

void deferred_mark(CompileContext* ctx, ByteBuffer* code, DeferredMarks* marks)
{
    marks->pre_length = ctx->deferred[ZK_DEFER_PRE].length;
    marks->code_position = code ? code->length : 0;
    marks->post_length = ctx->deferred[ZK_DEFER_POST].length;
    marks->comma_length = ctx->deferred[ZK_DEFER_COMMA].length;
    marks->cond_length = ctx->deferred[ZK_DEFER_COND].length;
}

// Moves buffer bytes from mark to its end into the code at position.
static void insert_from(CompileContext* ctx, ByteBuffer* code, ByteBuffer* from, int32_t mark, int32_t position)
{
    int32_t n = from->length - mark;
    if (n <= 0 || position < 0 || position > code->length)
        return;
    if (!ir_open_gap(ctx, code, position, n))
        return;
    memcpy(code->data + position, from->data + mark, (size_t)n);
    from->length = mark;
}

void deferred_take_back(CompileContext* ctx, int buffer, int32_t length)
{
    ByteBuffer* b = &ctx->deferred[buffer];
    int32_t n = b->length - length;
    if (n <= 0 || length < 0)
        return;
    // Bytes added since the mark are at the front of this buffer. With length 20 and 30 bytes
    // held, the first 10 are dropped and the older 20 move down.
    if (buffer == ZK_DEFER_POST)
        memmove(b->data, b->data + n, (size_t)length);  // its newest code stands first
    b->length = length;
}

void deferred_flush(CompileContext* ctx, ByteBuffer* code, const DeferredMarks* marks, int keep_comma)
{
    // Each insertion goes to the same position and pushes the earlier ones back, so the final
    // order is comma, pre, cond, then the expression's own code, with the post code at the end.
    insert_from(ctx, code, &ctx->deferred[ZK_DEFER_COND], marks->cond_length, marks->code_position);
    insert_from(ctx, code, &ctx->deferred[ZK_DEFER_PRE], marks->pre_length, marks->code_position);
    if (!keep_comma && code->length >= marks->code_position)
        insert_from(ctx, code, &ctx->deferred[ZK_DEFER_COMMA], marks->comma_length, marks->code_position);
    ByteBuffer* post = &ctx->deferred[ZK_DEFER_POST];
    int32_t n = post->length - marks->post_length;
    if (n > 0 && ir_room(ctx, code, n + ZK_IR_ROOM)) {
        memcpy(code->data + code->length, post->data, (size_t)n);
        code->length += n;
        memmove(post->data, post->data + n, (size_t)marks->post_length);
        post->length = marks->post_length;
    }
}

// Flushes as deferred_flush does, but keeps a final compare at the end of the code. Otherwise post
// code would follow it, and ir_branch_on_value would no longer find a compare to reuse.
void deferred_flush_keep_branch(CompileContext* ctx, ByteBuffer* code, const DeferredMarks* marks)
{
    bool grown = ctx->deferred[ZK_DEFER_PRE].length > marks->pre_length ||
                 ctx->deferred[ZK_DEFER_POST].length > marks->post_length ||
                 ctx->deferred[ZK_DEFER_COND].length > marks->cond_length ||
                 ctx->deferred[ZK_DEFER_COMMA].length > marks->comma_length;
    if (!grown)
        return;
    if (!ends_compare(code)) {
        deferred_flush(ctx, code, marks, 0);
        return;
    }
    uint8_t t = (uint8_t)code->data[code->length - 1];
    char saved[ZK_IR_LEN_WORD];
    // An object compare is lifted off as a whole word item, any other compare as its single tag
    // byte.
    int32_t n = (t == ZK_IR_OBJECTS_EQUAL || t == ZK_IR_OBJECTS_DIFFER) ? ZK_IR_LEN_WORD : 1;
    memcpy(saved, code->data + code->length - n, (size_t)n);
    code->length -= n;
    deferred_flush(ctx, code, marks, 0);
    if (ir_room(ctx, code, n)) {
        memcpy(code->data + code->length, saved, (size_t)n);
        code->length += n;
    }
}

// Adds code that applies op to a pointer-sized variable and drops the result, so the stack is left
// as it was.
void ir_update_var_by_const(CompileContext* ctx, ByteBuffer* code, int32_t id, int64_t value, int op)
{
    ir_push_pointer_constant(ctx, code, value);
    ir_push_varref(ctx, code, id);
    ir_item_pair(ctx, code, ZK_IR_UPDATE, ctx->target.intptr_code, op);
    ir_byte(ctx, code, ZK_IR_POP);
}

// The int counterpart with a fixed step of 1; op decides what is done with that step.
void ir_step_int_var(CompileContext* ctx, ByteBuffer* code, int32_t id, int op)
{
    ir_item32(ctx, code, ZK_IR_INT32, 1);
    ir_push_varref(ctx, code, id);
    ir_item_pair(ctx, code, ZK_IR_UPDATE, ZK_TC_INT, op);
    ir_byte(ctx, code, ZK_IR_POP);
}
