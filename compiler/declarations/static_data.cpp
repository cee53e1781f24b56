// The static data image: constant bytes of static objects in ranges of the
// initialised data (every byte no initialiser writes stays zero), their
// address fixups, constants kept in const symbols, the once-only guard of
// static locals, and the start-up function built from the start-up code.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkir.h"
#include "zklink.h"
#include "zkinternal.h"

enum {
    ZK_DATA_STEP = 1024,
    ZK_RANGE_STEP = 128,
    ZK_FIXUP_STEP = 32,
    // data_reserve adds this to each request, so the buffer extends at least this far beyond the
    // bytes in use.
    ZK_DATA_SLACK = 8,
    ZK_RANGE_MERGE_GAP = 64,     // a gap up to this many bytes joins the previous range
    ZK_ENTRY_COPY_FILLERS = 5,
};

// Grows the image so that n more bytes (and the slack behind them) fit; new bytes are zero.
static bool data_reserve(CompileContext* ctx, int64_t n)
{
    // Computed in 64 bits so that a large length plus n cannot wrap. Growth is the largest of a
    // fixed step, twice the used length and the need itself: with length 1000, capacity 1024 and n
    // 100, the need is 1108 and the new capacity 2048.
    int64_t need = (int64_t)ctx->init_data_length + n + ZK_DATA_SLACK;
    if (need <= ctx->init_data_capacity)
        return true;
    int64_t cap = (int64_t)ctx->init_data_capacity + (n > ZK_DATA_STEP ? n : ZK_DATA_STEP);
    if (cap < 2 * (int64_t)ctx->init_data_length)
        cap = 2 * (int64_t)ctx->init_data_length;
    if (cap < need)
        cap = need;
    // Capacity is kept in 32 bits, so a larger image is handled as out of memory. On failure the
    // image pointer and capacity in the context are left unchanged.
    char* p = cap <= INT32_MAX ? (char*)zk_realloc(ctx->init_data, (size_t)cap) : NULL;
    if (!p) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_DATA_IMAGE, 0, 0, 0, -1);
        return false;
    }
    memset(p + ctx->init_data_capacity, 0, (size_t)(cap - ctx->init_data_capacity));
    ctx->init_data = p;
    ctx->init_data_capacity = (int32_t)cap;
    return true;
}

// Ranges lie in the image in the order in which they were appended, and no range stores its image
// position. It is found by adding up lengths, so the lengths must always sum to init_data_length;
// a caller that appends a range must also extend the image by the same length.
static bool range_append(CompileContext* ctx, int32_t offset, int32_t length)
{
    if (ctx->init_range_count >= ctx->init_range_capacity &&
        !ZK_growRealloc((void**)&ctx->init_ranges, ctx->init_range_count, &ctx->init_range_capacity, 1,
                        (int)sizeof(InitRange), ZK_RANGE_STEP)) {
        // Without its range the bytes would land at the wrong place: nothing is written.
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_DATA_RANGE, 0, 0, 0, -1);
        return false;
    }
    ctx->init_ranges[ctx->init_range_count++] = InitRange{ offset, length };
    return true;
}

// Position in the image of `size` bytes at data offset `offset`; -1 when they cannot be had.
static int64_t data_place(CompileContext* ctx, int32_t offset, int32_t size)
{
    // An empty or negative size is turned away here, which makes such writes do nothing.
    if (ctx->settings.drop_ir || offset < 0 || size <= 0)
        return -1;
    // A range that holds the bytes already (a bit-field's unit, a designated element).
    int64_t start = ctx->init_data_length;
    for (int r = ctx->init_range_count - 1; r >= 0; r--) {
        InitRange* g = &ctx->init_ranges[r];
        start -= g->length;
        if (offset >= g->offset && (int64_t)offset + size <= (int64_t)g->offset + g->length)
            return start + (offset - g->offset);
    }
    // Only the last range can be extended in place, because its bytes end the image; growing an
    // earlier one would move all the bytes behind it, along with the positions held in fixups.
    if (ctx->init_range_count > 0) {
        InitRange* last = &ctx->init_ranges[ctx->init_range_count - 1];
        int64_t last_end = (int64_t)last->offset + last->length;
        bool clear = true;
        for (int r = 0; r + 1 < ctx->init_range_count && clear; r++) {
            InitRange* g = &ctx->init_ranges[r];
            clear = (int64_t)g->offset + g->length <= last_end || g->offset >= (int64_t)offset + size;
        }
        // The last range grows over a gap only where no other range holds bytes.
        if (clear && offset >= last->offset && offset <= last_end + ZK_RANGE_MERGE_GAP) {
            // With a last range of {0, 4}, 4 bytes at offset 8 give a growth of 8: 4 for the gap
            // and 4 for the data. The range becomes {0, 12} and the returned position is 8 bytes
            // past its start.
            int64_t grow = (int64_t)offset + size - last_end;
            if (grow > 0) {
                if (!data_reserve(ctx, grow))
                    return -1;
                // The gap and the new bytes are zero, whatever an earlier wider write left behind them.
                memset(ctx->init_data + ctx->init_data_length, 0, (size_t)grow);
                ctx->init_data_length += (int32_t)grow;
                last->length += (int32_t)grow;
            }
            return (int64_t)ctx->init_data_length - last->length + (offset - last->offset);
        }
    }
    // Space is reserved before the range is added. If either step fails, neither the range list
    // nor the used length has changed, so the sum of the lengths still holds.
    if (!data_reserve(ctx, size) || !range_append(ctx, offset, size))
        return -1;
    int64_t at = ctx->init_data_length;
    memset(ctx->init_data + at, 0, (size_t)size);
    ctx->init_data_length += size;
    return at;
}

// Position is a place in the image, while offset is the data offset of the same bytes. If the list
// cannot grow, the entry is dropped after the message.
static void fixup_add(CompileContext* ctx, uint32_t position, int32_t size, int32_t value, int32_t offset)
{
    if (ctx->data_fixup_count >= ctx->data_fixup_capacity &&
        !ZK_growRealloc((void**)&ctx->data_fixups, ctx->data_fixup_count, &ctx->data_fixup_capacity, 1,
                        (int)sizeof(DataFixup), ZK_FIXUP_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_DATA_FIXUP, 0, 0, 0, -1);
        return;
    }
    ctx->data_fixups[ctx->data_fixup_count++] = DataFixup{ position, size, value, offset };
}

void data_write_raw(CompileContext* ctx, int32_t offset, const void* bytes, int32_t size)
{
    int64_t at = data_place(ctx, offset, size);
    if (at >= 0)
        memcpy(ctx->init_data + at, bytes, (size_t)size);
}

// Finds the bytes by the same backward walk as data_place but never creates a range. It returns
// false and leaves the output untouched unless one single range holds all the bytes, even if two
// neighbouring ranges would cover them together.
bool data_read_raw(CompileContext* ctx, int32_t offset, void* bytes, int32_t size)
{
    int64_t start = ctx->init_data_length;
    for (int r = ctx->init_range_count - 1; r >= 0; r--) {
        InitRange* g = &ctx->init_ranges[r];
        start -= g->length;
        if (offset >= g->offset && (int64_t)offset + size <= (int64_t)g->offset + g->length) {
            memcpy(bytes, ctx->init_data + start + (offset - g->offset), (size_t)size);
            return true;
        }
    }
    return false;
}

static bool is_float(int code) { return code == ZK_TC_DOUBLE || code == ZK_TC_FLOAT; }

// The constant of a value record as a double and as a 64-bit integer.
static void constant_values(const AttrRecord* v, double* d, int64_t* i)
{
    // With a pointer level the kind describes what is pointed to, so the value is taken as a
    // full-width pointer and not narrowed.
    int code = v->pointer_level ? ZK_TC_POINTER : v->kind;
    if (code == ZK_TC_DOUBLE) {
        memcpy(d, &v->constant, 8);
        *i = (int64_t)*d;
    } else if (code == ZK_TC_FLOAT) {
        float f;
        // A float constant is held as its 32-bit pattern in the low half of the field, not as a
        // double.
        uint32_t bits = (uint32_t)v->constant;
        memcpy(&f, &bits, 4);
        *d = f;
        *i = (int64_t)f;
    } else {
        int64_t x = v->constant;
        // Narrows to the value's own type before widening, so upper bits left in the field do not
        // count: a constant with low byte 0xFF is -1 as ZK_TC_CHAR and 255 as ZK_TC_UCHAR.
        switch (code) {
        case ZK_TC_CHAR: x = (int8_t)x; break;
        case ZK_TC_UCHAR: x = (uint8_t)x; break;
        case ZK_TC_SHORT: x = (int16_t)x; break;
        case ZK_TC_USHORT: x = (uint16_t)x; break;
        case ZK_TC_INT: x = (int32_t)x; break;
        case ZK_TC_UINT: x = (uint32_t)x; break;
        default: break;
        }
        *i = x;
        *d = code == ZK_TC_UINT64 ? (double)(uint64_t)x : (double)x;
    }
}

void data_write_constant(CompileContext* ctx, const ZkDataTarget* t, const AttrRecord* v, int32_t offset,
                         int reloc)
{
    // A bit-field always uses the size of its storage unit, which is what gets read and written
    // back below.
    int size = t->pointer ? ctx->target.pointer_size : t->size;
    if (t->bit_width)
        size = t->size;
    int64_t at = data_place(ctx, offset, size);
    if (at < 0)
        return;
    char* p = ctx->init_data + at;
    double d;
    int64_t i;
    constant_values(v, &d, &i);
    if (t->pointer) {
        memcpy(p, &i, (size_t)size);  // the pointer's own bytes only: a 32-bit one is followed by the next element
        if (reloc)
            fixup_add(ctx, (uint32_t)at, size, (int32_t)i, offset);
        return;
    }
    // Floating targets copy 8 or 4 bytes whatever t->size says, so the size in the target must
    // agree with its code; data_place only made room for t->size.
    switch (t->code) {
    case ZK_TC_DOUBLE: memcpy(p, &d, 8); return;
    case ZK_TC_FLOAT: {
        float f = (float)d;
        memcpy(p, &f, 4);
        return;
    }
    default: break;
    }
    // Tests the value before it is narrowed: 0.5 becomes 1 although its integer part is 0, and 256
    // becomes 1 although its low byte is 0.
    if (t->is_bool)
        i = is_float(v->kind) && !v->pointer_level ? d != 0 : i != 0;
    // Merges into the unit so that neighbouring fields written earlier survive; data_place returns
    // the existing place for them. Width 3 at bit offset 4 gives mask 0x70, and the value 5 is
    // stored as 0x50. Width 64 has its own case because shifting by 64 is undefined.
    if (t->bit_width) {
        uint64_t old = 0;
        memcpy(&old, p, (size_t)size);
        uint64_t mask = (t->bit_width >= 64 ? ~0ull : ((1ull << t->bit_width) - 1)) << t->bit_offset;
        uint64_t bits = (old & ~mask) | (((uint64_t)i << t->bit_offset) & mask);
        memcpy(p, &bits, (size_t)size);
        return;
    }
    // Takes the first bytes of the 64-bit value, which are its low bytes on a little-endian host.
    // The size must not exceed 8.
    memcpy(p, &i, (size_t)size);
}

void data_write_address(CompileContext* ctx, int32_t offset, int32_t target)
{
    int size = ctx->target.pointer_size;
    int64_t at = data_place(ctx, offset, size);
    if (at < 0)
        return;
    // The place may lie in an existing range with older bytes, so it is cleared; the target itself
    // is carried by the fixup. The ZK_DFIX_DATA flag shares a word with the position and sets this
    // entry apart from those of data_write_constant.
    memset(ctx->init_data + at, 0, (size_t)size);
    fixup_add(ctx, (uint32_t)at | ZK_DFIX_DATA, size, target, offset);
}

void symbol_set_constant(CompileContext* ctx, int32_t s, int dest_code, const AttrRecord* v)
{
    double d;
    int64_t i;
    constant_values(v, &d, &i);
    SymbolRecord* r = zk_sym(ctx, s);
    // The value takes 8 bytes starting at the size field, so the symbol's size can no longer be
    // read from there. A float destination is stored as a double too, and integers are narrowed by
    // the type of the value, not by dest_code.
    r->flags |= ZK_SF_CONST;
    if (dest_code == ZK_TC_DOUBLE || dest_code == ZK_TC_FLOAT)
        memcpy(&r->size, &d, 8);
    else
        memcpy(&r->size, &i, 8);
}

// Emits the test of a flag in static data and then the store of 1 into it, so the flag is already
// set while the guarded body runs. The slot and the branch distance are written as 0 and filled in
// by static_guard_close. The caller keeps the start, the displacement and the returned body start
// for that call.
int static_guard_open(CompileContext* ctx, ByteBuffer* ir, int* displacement)
{
    int start = ir->length;
    ir_item32(ctx, ir, ZK_IR_STATIC, 0);
    ir_byte(ctx, ir, ZK_IR_LOAD32);
    ir_item32(ctx, ir, ZK_IR_INT32, 0);
    ir_byte(ctx, ir, ZK_IR_NE32);
    ir_item32(ctx, ir, ZK_IR_BRANCH, 0);
    *displacement = ir->length - 5;
    ir_item32(ctx, ir, ZK_IR_INT32, 1);
    ir_item32(ctx, ir, ZK_IR_STATIC, 0);
    ir_byte(ctx, ir, ZK_IR_STORE32);
    ir_byte(ctx, ir, ZK_IR_POP);
    (void)start;
    return ir->length;
}

void record_data_item(CompileContext* ctx, int32_t offset, int32_t size, int32_t symbol, int32_t tag,
                      int32_t second)
{
    if (ctx->settings.drop_ir || (ctx->settings.compile_mode < ZK_DATA_ITEM_MODE_MIN && !ctx->settings.builtin_header_flag))
        return;
    DeclState* d = decl_state(ctx);
    if (!d)
        return;
    // Compares with the latest entry only, so several writes in a row at one offset give one
    // record, while an offset that returns later is recorded again.
    if (d->data_item_count && d->data_items[d->data_item_count - 1].data_offset == offset)
        return;
    if (d->data_item_count >= d->data_item_capacity &&
        !ZK_growRealloc((void**)&d->data_items, d->data_item_count, &d->data_item_capacity, 1,
                        (int)sizeof(DataItemRecord), ZK_DATA_ITEM_STEP))
        return;
    DataItemRecord* r = &d->data_items[d->data_item_count++];
    memset(r, 0, sizeof *r);
    r->tag = tag;
    r->size = size;
    r->second = second;
    r->data_offset = offset;
    // file_line packs the file into the low bits and the line above them. Without a valid symbol
    // both stay 0 from the memset.
    if (zk_sym_valid(ctx, symbol)) {
        uint32_t at = zk_sym(ctx, symbol)->file_line;
        r->file = (uint16_t)(at & ZK_POS_FILE_MASK);
        r->line = (int32_t)(at >> ZK_POS_FILE_BITS);
    }
}

void static_guard_close(CompileContext* ctx, ByteBuffer* ir, int guard_start, int body_start, int displacement)
{
    if (ir->length == body_start || guard_start < 0) {
        ir->length = guard_start;  // nothing to run once: no guard
        return;
    }
    // Rounds up to a multiple of 4 for the 32-bit flag: a size of 5 puts the slot at 8 and leaves
    // the size at 12. The slot is taken only here, so a guard that was cut away costs no static
    // data.
    int32_t slot = (ctx->static_data_size + 3) & ~3;
    zk_ir_write32(ir->data + guard_start + ZK_IR_PAYLOAD, slot);
    // Finds the second static address by stepping back from the body over the store and pop bytes
    // and one 32-bit item. Any change to what static_guard_open emits after the branch must be
    // matched here.
    zk_ir_write32(ir->data + body_start - ZK_IR_LEN_WORD - 2 + ZK_IR_PAYLOAD, slot);
    // The distance counts from the displacement field itself: a field at 40 with code ending at
    // 100 gets 60. The current end of the code is the target, so this call must directly follow
    // the body.
    zk_ir_write32(ir->data + displacement, ir->length - displacement);
    ctx->static_data_size = slot + 4;
}

// Joins the library start-up code and the static initialisers into one function in the main code
// and returns its start there, or -1 if no function was added by this call.
int startup_function_build(CompileContext* ctx)
{
    if (ctx->settings.drop_ir || !ctx->entry_function)
        return -1;
    ByteBuffer* lib = &ctx->startup_ir;
    ByteBuffer* init = &ctx->static_init_ir;
    DeclState* d = decl_state(ctx);
    // The function is built once. Both buffers keep their contents, so comparing their total
    // length with the stored one shows whether code was added since.
    if (d && d->startup_built) {
        // Built before generation; start-up code written after that has no function to run in.
        if (lib->length + init->length != d->startup_built_length)
            ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)"startup_function_build", __LINE__,
                           (int64_t)(intptr_t)"start-up code after zk_begin was built", 0, -1);
        return -1;
    }
    if (!lib->length && !init->length)
        return -1;
    // Slots of the initialisers, or of start-up code another part wrote.
    int frame = d && d->startup_frame_size > ctx->frame_size_counter ? d->startup_frame_size : ctx->frame_size_counter;
    // Rounds the larger of the two frame sizes up to a multiple of 4, for example 10 to 12.
    frame = (frame + 3) & ~3;
    ByteBuffer* ir = &ctx->main_ir;
    int start = ir->length;
    ir_item32(ctx, ir, ZK_IR_FRAME, frame);
    if (ir_room(ctx, ir, lib->length + init->length + ZK_IR_ROOM)) {
        // The library part is copied first and so runs before the static initialisers. An empty
        // buffer is skipped because its data pointer may be null.
        if (lib->length)
            memcpy(ir->data + ir->length, lib->data, (size_t)lib->length);
        ir->length += lib->length;
        if (init->length)
            memcpy(ir->data + ir->length, init->data, (size_t)init->length);
        ir->length += init->length;
    }
    ir_byte(ctx, ir, ZK_IR_RETURN);
    int s = 0;
    ZK_compile_set_funcpara(ctx, &s, 0, "zk_begin", 8, ZK_TC_VOID);
    int records = ctx->function_record_count;
    add_function_record(ctx, start, ir->length - start, 0, s, frame, 0, 0, NULL, 0, 0);
    if (d) {
        d->startup_built = 1;
        d->startup_built_length = lib->length + init->length;
    }
    // add_function_record gives no result here, so a higher record count is the sign that the
    // function was registered.
    return ctx->function_record_count > records ? start : -1;
}

// Emits code that copies one pointer from static offset source to static offset target at
// start-up. It goes into the static initialiser buffer, so it must be called before
// startup_function_build, whose next call would otherwise report an internal error.
void startup_entry_emit(CompileContext* ctx, int32_t source, int32_t target)
{
    ByteBuffer* ir = &ctx->static_init_ir;
    ir_item32(ctx, ir, ZK_IR_STATIC, source);
    ir_byte(ctx, ir, ctx->target.ir_load_pointer);
    ir_item32(ctx, ir, ZK_IR_STATIC, target);
    ir_byte(ctx, ir, ctx->target.ir_store_pointer);
    ir_byte(ctx, ir, ZK_IR_POP);
    for (int i = 0; i < ZK_ENTRY_COPY_FILLERS; i++)
        ir_byte(ctx, ir, ZK_IR_FILLER);
}
