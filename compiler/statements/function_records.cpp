// Function records, the lists of functions that compiled code needs, and the
// position records that a body leaves for the code generators.
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "zkstatements.h"
#include "zkexpr.h"
#include "zkinternal.h"

enum { ZK_PARAM_KIND_ADDRESS = ZK_TC_POINTER };

static bool is_class_kind(int kind)
{
    return kind >= ZK_TC_STRUCT && kind <= ZK_TC_CLASS;
}

// How the arguments arrive: this, a hidden result pointer, then each parameter's kind.
static int param_kinds_fill(CompileContext* ctx, int32_t function, uint8_t* kinds)
{
    int n = 0;
    if (!zk_sym_valid(ctx, function))
        return 0;
    if (this_argument_test(ctx, function))
        kinds[n++] = ZK_PARAM_KIND_ADDRESS;
    SymbolRecord* f = zk_sym(ctx, function);
    // A structure result that comes back in rax has no hidden pointer, as the parameter
    // slots of the declaration are laid out (the same test as at the call and the return).
    int32_t result_size = zk_sym_valid(ctx, f->type) ? zk_sym(ctx, f->type)->size : f->size;
    bool result_in_register = ctx->target.pointer_size == 8 &&
                              class_result_in_register(ctx, function, f->type, result_size);
    if (is_class_kind(f->kind) && !f->pointer_level && !result_in_register &&
        (f->type_code != ZK_TC_FUNCTION || (f->flags & ZK_SF_FUNCTION)))
        kinds[n++] = ZK_PARAM_KIND_ADDRESS;
    int32_t child = function + ZK_SYMBOL_HEAD, last = child + f->children_length;
    while (child + ZK_SYMBOL_OVERHEAD <= last && n < ZK_PARAM_KIND_MAX) {
        SymbolRecord* c = zk_sym(ctx, child);
        if (!(c->flags & ZK_SF_HIDDEN_PARAM))
            kinds[n++] = (c->flags & ZK_SF_MEMBER_POINTER) || is_class_kind(c->kind) ? ZK_PARAM_KIND_ADDRESS
                                                                                      : c->kind;
        if (c->children_length < 0)
            break;
        child += ZK_SYMBOL_OVERHEAD + c->children_length;
    }
    return n;
}

// A record while compact: the whole record's fields before and after its
// parameter kinds, and where the kinds lie in the context's kind bytes.
struct CompactFunctionRecord {
    uint8_t head[offsetof(FunctionRecord, param_kinds)];
    uint8_t tail[sizeof(FunctionRecord) - offsetof(FunctionRecord, param_kind_count)];
    int32_t kinds_at;
};
static_assert(sizeof(CompactFunctionRecord) < sizeof(FunctionRecord) / 2, "compact function record");

static CompactFunctionRecord* compact_record(CompileContext* ctx, int i)
{
    return (CompactFunctionRecord*)ctx->function_records + i;
}

void function_records_compact_begin(CompileContext* ctx)
{
    if (!ctx->function_record_count && !ctx->settings.builtin_header_flag)
        ctx->function_records_compact = 1;
}

// Room for one more record; false when the table cannot grow.
static bool record_room(CompileContext* ctx)
{
    if (ctx->function_record_count < ctx->function_record_capacity)
        return true;
    if (!ctx->function_records_compact)
        return ZK_growRealloc((void**)&ctx->function_records, ctx->function_record_count,
                              &ctx->function_record_capacity, ZK_FUNCTION_RECORD_STEP, sizeof(FunctionRecord),
                              ZK_FUNCTION_RECORD_STEP) != NULL;
    // The room is counted in whole records, of which the compact ones use the first part.
    int64_t cap = zk_grow_capacity(ctx->function_record_count, ctx->function_record_capacity,
                                   ZK_FUNCTION_RECORD_STEP, ZK_FUNCTION_RECORD_STEP, sizeof(FunctionRecord));
    void* p = cap < 0 ? NULL
                      : zk_realloc_used(ctx->function_records, (size_t)cap * sizeof(FunctionRecord),
                                        (size_t)ctx->function_record_count * sizeof(CompactFunctionRecord));
    if (!p)
        return false;
    ctx->function_records = (FunctionRecord*)p;
    ctx->function_record_capacity = (int32_t)cap;
    return true;
}

// Stores a filled record as the next one; false when a table cannot grow.
static bool record_store(CompileContext* ctx, const FunctionRecord* r)
{
    if (!ctx->function_records_compact) {
        ctx->function_records[ctx->function_record_count++] = *r;
        return true;
    }
    int n = r->param_kind_count;
    if (ctx->function_kinds_used + n > ctx->function_kinds_capacity &&
        !ZK_growRealloc((void**)&ctx->function_kinds, ctx->function_kinds_used, &ctx->function_kinds_capacity, n,
                        1, ZK_FUNCTION_KINDS_STEP))
        return false;
    CompactFunctionRecord* c = compact_record(ctx, ctx->function_record_count++);
    memcpy(c->head, r, sizeof c->head);
    memcpy(c->tail, (const char*)r + offsetof(FunctionRecord, param_kind_count), sizeof c->tail);
    c->kinds_at = ctx->function_kinds_used;
    memcpy(ctx->function_kinds + ctx->function_kinds_used, r->param_kinds, (size_t)n);
    ctx->function_kinds_used += n;
    return true;
}

// Record i as a whole record, from its compact form.
static void record_unpack(CompileContext* ctx, int i, FunctionRecord* r)
{
    CompactFunctionRecord c;
    memcpy(&c, compact_record(ctx, i), sizeof c);
    memset(r, 0, sizeof *r);
    memcpy(r, c.head, sizeof c.head);
    memcpy((char*)r + offsetof(FunctionRecord, param_kind_count), c.tail, sizeof c.tail);
    memcpy(r->param_kinds, ctx->function_kinds + c.kinds_at, (size_t)r->param_kind_count);
}

void function_records_expand(CompileContext* ctx)
{
    if (!ctx->function_records_compact)
        return;
    // From the last record down: a whole record i lies at or above every compact
    // record below i, and the compact record i is read before it is written over.
    for (int i = ctx->function_record_count - 1; i >= 0; i--) {
        FunctionRecord r;
        record_unpack(ctx, i, &r);
        memcpy(&ctx->function_records[i], &r, sizeof r);
    }
    ctx->function_records_compact = 0;
    ZK_FREE(ctx->function_kinds);
    ctx->function_kinds_used = ctx->function_kinds_capacity = 0;
}

int32_t* function_record_take_needed(CompileContext* ctx, int i, int* count)
{
    FunctionRecord* f = &ctx->function_records[i];
    FunctionRecord whole;
    if (ctx->function_records_compact) {
        record_unpack(ctx, i, &whole);
        f = &whole;
    }
    int32_t* list = f->needed;
    *count = f->needed_count;
    f->needed = NULL;
    f->needed_count = 0;
    if (ctx->function_records_compact)
        memcpy(compact_record(ctx, i)->head, f, sizeof compact_record(ctx, i)->head);
    return list;
}

void add_function_record(CompileContext* ctx, int ir_start, int ir_length, int table_words, int symbol,
                         int frame_size, int param_area_size, int line, int32_t* needed, int needed_count,
                         int local_overalignment)
{
    if (ctx->settings.drop_ir || ctx->settings.builtin_header_flag) {
        free(needed);
        return;
    }
    if (ctx->error_count) {
        free(needed);
        free(ctx->position_records);
    } else if (!record_room(ctx)) {
        // A function without its record would get no code while the compile succeeds.
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_FUNCTION_RECORD, 0, 0, 0, -1);
        free(needed);
        free(ctx->position_records);
    } else {
        FunctionRecord r;
        memset(&r, 0, sizeof r);
        r.ir_start = ir_start;
        r.ir_length = ir_length;
        r.frame_size = frame_size;
        r.alloca_slot = ctx->alloca_slot;
        ctx->alloca_slot = 0;
        r.param_area_size = param_area_size & ~0x40000000;
        r.function = symbol;
        r.table_word_count = table_words;
        r.line = line;
        r.position_record_count = ctx->position_record_count;
        r.position_records = ctx->position_records;
        r.position_mark = (uintptr_t)ctx->position_mark;
        r.position_mark_line = (int32_t)ctx->position_mark_line;
        r.position_mark_file = (uint16_t)ctx->position_mark_file;
        r.asm_body = zk_sym_valid(ctx, symbol) && (zk_sym(ctx, symbol)->flags & ZK_SF_ASM) ? 1 : 0;
        r.no_register_variables = (ctx->narrow_alloca || ctx->settings.nv_flag) ? 1 : 0;
        r.code_alignment = ctx->pending_alignment;
        r.class_symbol = ctx->member_scope;
        r.file = ctx->current_file;
        r.needed = needed;
        r.needed_count = needed_count;
        r.local_overalignment = local_overalignment;
        r.param_kind_count = param_kinds_fill(ctx, symbol, r.param_kinds);
        r.preserved_register_mask = ctx->preserved_register_mask;
        r.code_position = -1;
        if (!record_store(ctx, &r)) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_FUNCTION_RECORD, 0, 0, 0, -1);
            free(needed);
            free(r.position_records);
        }
    }
    if (ir_length > ctx->largest_function_ir)
        ctx->largest_function_ir = ir_length;
    ctx->position_records = NULL;
    ctx->position_record_count = 0;
    ctx->pending_alignment = 0;
    ctx->position_mark = 0;
}

// The lists below keep no capacity: one holds step entries, and doubles each
// time its count reaches step times a power of two, so that a long list is
// copied a few times and not once per step. A count that was cut back finds
// its block at least as large as the rule says.
static bool list_full(int32_t count, int step)
{
    if (count == 0)
        return true;
    if (count < step || count % step)
        return false;
    int32_t k = count / step;
    return (k & (k - 1)) == 0;
}

static size_t list_grown(int32_t count, int step)
{
    return count ? 2 * (size_t)count : (size_t)step;
}

// Appends v to a list; a list that cannot grow is reported, since a dropped
// entry would lose code.
static void list_append(CompileContext* ctx, int32_t** list, int32_t* count, int32_t v, int step, int oom_site)
{
    if (list_full(*count, step)) {
        int32_t* grown = (int32_t*)realloc(*list, list_grown(*count, step) * sizeof(int32_t));
        if (!grown) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, oom_site, 0, 0, 0, -1);
            return;
        }
        *list = grown;
    }
    (*list)[(*count)++] = v;
}

void function_needed_add(CompileContext* ctx, int f)
{
    if (ctx->settings.drop_ir)
        return;
    if (f < 0) {
        int32_t s = -f;
        f = zk_sym_valid(ctx, s) ? -zk_sym_name(ctx, s) : 0;
        if (!f)
            return;
    }
    if (ctx->current_function)
        list_append(ctx, &ctx->function_needed, &ctx->function_needed_count, f, ZK_NEEDED_STEP, ZK_OOM_NEEDED);
    else
        list_append(ctx, &ctx->global_needed, &ctx->global_needed_count, f, ZK_NEEDED_STEP, ZK_OOM_NEEDED);
}

void position_check_record(CompileContext* ctx, int flag, int value2, int value1, int position)
{
    if (ctx->settings.drop_ir)
        return;
    if (list_full(ctx->position_record_count, ZK_POSITION_STEP)) {
        int32_t* grown = (int32_t*)realloc(ctx->position_records,
                                           list_grown(ctx->position_record_count, ZK_POSITION_STEP) * sizeof(int32_t));
        if (!grown) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_POSITION, 0, 0, 0, -1);
            return;
        }
        ctx->position_records = grown;
    }
    int32_t* p = ctx->position_records + ctx->position_record_count;
    p[0] = flag ? (int32_t)((uint32_t)position | 0x80000000u) : position;
    p[1] = value1;
    p[2] = value2;
    p[3] = ctx->current_file;
    p[4] = ctx->current_line;
    ctx->position_record_count += ZK_POSITION_INTS;
}

void frame_object_add(CompileContext* ctx, int kind, int32_t offset, int32_t size)
{
    if (size <= 0)
        size = 1;
    if (ctx->frame_object_count >= ctx->frame_object_capacity) {
        int32_t want = ctx->frame_object_capacity ? 2 * ctx->frame_object_capacity : 64;
        FrameObject* p = (FrameObject*)realloc(ctx->frame_objects, (size_t)want * sizeof(FrameObject));
        if (!p) {
            // Without the list no slot may live in a register.
            ctx->settings.nv_flag = 1;
            return;
        }
        ctx->frame_objects = p;
        ctx->frame_object_capacity = want;
    }
    FrameObject* o = &ctx->frame_objects[ctx->frame_object_count++];
    memset(o, 0, sizeof *o);
    o->ir_start = -1;
    o->slot_kind = (uint8_t)kind;
    o->offset = offset;
    o->size = size;
}

int32_t frame_objects_mark(CompileContext* ctx)
{
    // The parameters were declared just before the body.
    int32_t k = ctx->frame_object_count;
    while (k > 0 && ctx->frame_objects[k - 1].ir_start == -1 && ctx->frame_objects[k - 1].slot_kind == 1)
        k--;
    return k;
}

void frame_objects_stamp(CompileContext* ctx, int32_t first, int32_t ir_start)
{
    for (int32_t i = first; i < ctx->frame_object_count; i++)
        if (ctx->frame_objects[i].ir_start == -1)
            ctx->frame_objects[i].ir_start = ir_start;
}
