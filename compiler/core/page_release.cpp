// Pages of the two large buffers of a compile that nothing will read again
// go back to the system while the buffers are still in use: those of the
// preprocessed text while the bodies are compiled, those of the bodies' IR
// while their code is generated. Each page counts the pending readers whose
// range touches it (bodies still to be compiled, functions still to be
// generated); pages whose count fell to 0 are decommitted a batch at a time.
//
// Only C units without templates take part: after the unit's own pass their
// bodies read nothing of the text but their own range (a member template,
// for one, reads the whole text again), a body reads its own range only
// forward from the statement of its outermost block that it compiles, and
// the code of a function reads only its own IR. Only a buffer of its own block of pages (a large one)
// takes part, so no heap bookkeeping shares its pages.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "zkcompile.h"
#include "zkdeclare.h"
#include "zkstatements.h"
#include "template_store.h"

enum {
    ZK_PAGE_SIZE = 4096,
    ZK_PAGE_RELEASE_MIN = 0x100000,  // shorter buffers are kept whole
    ZK_PAGE_RELEASE_BATCH = 64,      // unused pages gathered before they are given back together
    ZK_TEXT_RANGE_MARGIN = 1024,     // also read around a body: its name, the token behind it
    ZK_IR_RANGE_MARGIN = 256,        // also read around a function's IR and tables
    ZK_TEXT_BEHIND_STEP = 64 * 1024, // text a long body compiles between looks at its pages behind
    ZK_RANGE_NONE = -1,              // a reader of no page (or one counted off)
};

// Readers per page of one buffer.
struct PageUsers {
    char* first_page;        // first whole page of the buffer
    int32_t page_count;      // whole pages inside its used length
    int32_t* users;          // per page: pending readers
    uint8_t* released;       // per page: decommitted
    int32_t unused_pages;    // pages whose count fell to 0 since the last sweep
};

// The readers of a buffer: reader i reads pages [first[i], end[i]).
struct ReaderRanges {
    int32_t* first;
    int32_t* end;
    int32_t counted;         // readers [0, counted) are counted
    int32_t capacity;
};

struct StreamRelease {
    PageUsers text;          // the preprocessed text; readers are the deferred records
    ReaderRanges bodies;
    int32_t first_record;    // records of the saved state come before this one
    PageUsers ir;            // the main IR; readers are the function records
    ReaderRanges functions;
    uint8_t ir_tried;        // the IR was looked at for this generation
    int32_t body;            // the record whose body is being compiled, + 1; 0 none
    int32_t body_depth;      // the block depth of its outermost block
    int32_t behind_next;     // the text position from which its pages behind are looked at again
};

static bool unit_takes_part(CompileContext* ctx, int64_t length)
{
    if (ctx->settings.builtin_header_flag || ctx->settings.c_mode_depth <= 0 || length < ZK_PAGE_RELEASE_MIN)
        return false;
    DeclState* d = ctx->decl;
    return !(d && d->templates && (d->templates->count || d->templates->member_count));
}

static bool page_users_make(PageUsers* u, char* data, int64_t length)
{
    uintptr_t at = ((uintptr_t)data + ZK_PAGE_SIZE - 1) & ~(uintptr_t)(ZK_PAGE_SIZE - 1);
    uintptr_t end = (uintptr_t)data + (uintptr_t)length;
    if (!data || end <= at + ZK_PAGE_SIZE)
        return false;
    u->first_page = (char*)at;
    u->page_count = (int32_t)((end - at) / ZK_PAGE_SIZE);
    u->users = (int32_t*)calloc((size_t)u->page_count, sizeof(int32_t));
    u->released = (uint8_t*)calloc((size_t)u->page_count, 1);
    u->unused_pages = 0;
    return u->users && u->released;
}

static void page_users_free(PageUsers* u)
{
    free(u->users);
    free(u->released);
    memset(u, 0, sizeof *u);
}

// Pages [*p0, *p1) that bytes [lo, hi) of the buffer at data lie on.
static bool page_range(const PageUsers* u, const char* data, int64_t length, int64_t lo, int64_t hi, int32_t* p0,
                       int32_t* p1)
{
    if (lo < 0)
        lo = 0;
    if (hi > length)
        hi = length;
    if (lo >= hi)
        return false;
    int64_t from = (data + lo) - u->first_page, to = (data + hi) - u->first_page;
    int64_t first = from < 0 ? 0 : from / ZK_PAGE_SIZE;
    int64_t end = to <= 0 ? 0 : (to + ZK_PAGE_SIZE - 1) / ZK_PAGE_SIZE;
    if (end > u->page_count)
        end = u->page_count;
    if (first >= end)
        return false;
    *p0 = (int32_t)first;
    *p1 = (int32_t)end;
    return true;
}

// Decommits the unused pages that are still committed, in runs.
static void release_unused_pages(PageUsers* u)
{
    int p = 0, n = u->page_count;
    u->unused_pages = 0;
    while (p < n) {
        if (u->users[p] || u->released[p]) {
            p++;
            continue;
        }
        int q = p;
        while (q < n && !u->users[q] && !u->released[q])
            u->released[q++] = 1;
        VirtualFree(u->first_page + (size_t)p * ZK_PAGE_SIZE, (size_t)(q - p) * ZK_PAGE_SIZE, MEM_DECOMMIT);
        p = q;
    }
}

// Room for the ranges of readers [0, n). False when the table cannot grow.
static bool ranges_room(ReaderRanges* r, int n)
{
    if (n <= r->capacity)
        return true;
    int cap = n + n / 2 + 64;
    int32_t* first = (int32_t*)realloc(r->first, (size_t)cap * sizeof(int32_t));
    if (!first)
        return false;
    r->first = first;
    int32_t* end = (int32_t*)realloc(r->end, (size_t)cap * sizeof(int32_t));
    if (!end)
        return false;
    r->end = end;
    r->capacity = cap;
    return true;
}

static void ranges_free(ReaderRanges* r)
{
    free(r->first);
    free(r->end);
    memset(r, 0, sizeof *r);
}

static void reader_count(PageUsers* u, ReaderRanges* r, int i, bool reads, int32_t p0, int32_t p1)
{
    r->first[i] = ZK_RANGE_NONE;
    if (!reads)
        return;
    r->first[i] = p0;
    r->end[i] = p1;
    for (int p = p0; p < p1; p++)
        u->users[p]++;
}

// Reader i is done: its pages lose it, and pages left unused go back a batch at a time
// (each release is a call into the system).
static void reader_done(PageUsers* u, ReaderRanges* r, int i)
{
    if (i < 0 || i >= r->counted || r->first[i] == ZK_RANGE_NONE)
        return;
    int32_t p0 = r->first[i], p1 = r->end[i];
    r->first[i] = ZK_RANGE_NONE;
    for (int p = p0; p < p1; p++)
        u->unused_pages += --u->users[p] == 0;
    if (u->unused_pages >= ZK_PAGE_RELEASE_BATCH)
        release_unused_pages(u);
}

// Counts the deferred records made since the last count.
static bool count_new_bodies(CompileContext* ctx, StreamRelease* s)
{
    int n = ctx->deferred_body_count;
    if (n <= s->bodies.counted)
        return true;
    if (!ranges_room(&s->bodies, n))
        return false;
    const char* data = ctx->token_stream.data;
    int64_t length = ctx->token_stream.length;
    for (int i = s->bodies.counted; i < n; i++) {
        const DeferredBodyRecord* r = &ctx->deferred_bodies[i];
        int32_t p0 = 0, p1 = 0;
        bool reads = i >= s->first_record && r->text_place == 0 && r->state != ZK_BODY_DONE;
        if (reads) {
            int64_t lo = r->text_start;
            if (r->state != ZK_BODY_STATIC_OBJECT && r->declarator_start >= 0 && r->declarator_start < lo)
                lo = r->declarator_start;
            reads = page_range(&s->text, data, length, lo - ZK_TEXT_RANGE_MARGIN,
                               (int64_t)r->text_end + ZK_TEXT_RANGE_MARGIN, &p0, &p1);
        }
        reader_count(&s->text, &s->bodies, i, reads, p0, p1);
    }
    s->bodies.counted = n;
    return true;
}

static void text_release_free(StreamRelease* s)
{
    page_users_free(&s->text);
    ranges_free(&s->bodies);
}

static void ir_release_free(StreamRelease* s)
{
    page_users_free(&s->ir);
    ranges_free(&s->functions);
}

void stream_release_free(CompileContext* ctx)
{
    StreamRelease* s = ctx->stream_release;
    if (!s)
        return;
    text_release_free(s);
    ir_release_free(s);
    free(s);
    ctx->stream_release = NULL;
}

void stream_release_begin(CompileContext* ctx, int first_record)
{
    stream_release_free(ctx);
    if (!unit_takes_part(ctx, ctx->token_stream.length))
        return;
    StreamRelease* s = (StreamRelease*)calloc(1, sizeof(StreamRelease));
    if (!s)
        return;
    ctx->stream_release = s;
    s->first_record = first_record;
    if (!page_users_make(&s->text, ctx->token_stream.data, ctx->token_stream.length) ||
        !count_new_bodies(ctx, s)) {
        text_release_free(s);
        return;
    }
    // The text between the bodies was read by the unit's own pass.
    release_unused_pages(&s->text);
}

void stream_release_done(CompileContext* ctx, const char* text, int record)
{
    StreamRelease* s = ctx->stream_release;
    if (!s || !s->text.users || text != ctx->token_stream.data)
        return;
    if (ctx->settings.c_mode_depth <= 0 || !count_new_bodies(ctx, s)) {
        text_release_free(s);  // what is left stays committed
        return;
    }
    reader_done(&s->text, &s->bodies, record);
}

void stream_release_enter(CompileContext* ctx, const char* text, int record)
{
    StreamRelease* s = ctx->stream_release;
    if (!s || !s->text.users || text != ctx->token_stream.data)
        return;
    s->body = record + 1;
    s->body_depth = ctx->block_depth + 1;
    s->behind_next = 0;
}

void stream_release_leave(CompileContext* ctx)
{
    // A body compiled inside another one ends the outer one's giving back too.
    if (ctx->stream_release)
        ctx->stream_release->body = 0;
}

// The statements of the body's outermost block before the one that starts at
// statement_start are compiled, and a C body reads its text only forward from
// there: its pages wholly below that, less the margin, lose it as a reader. A
// record made inside the body (counted first) keeps the pages it reads.
void stream_release_behind(CompileContext* ctx, const char* text, int statement_start)
{
    StreamRelease* s = ctx->stream_release;
    if (!s || !s->body || ctx->block_depth != s->body_depth || statement_start < s->behind_next ||
        text != ctx->token_stream.data || !s->text.users)
        return;
    s->behind_next = statement_start + ZK_TEXT_BEHIND_STEP;
    if (ctx->settings.c_mode_depth <= 0 || !count_new_bodies(ctx, s)) {
        text_release_free(s);  // what is left stays committed
        return;
    }
    ReaderRanges* r = &s->bodies;
    int i = s->body - 1;
    if (i >= r->counted || r->first[i] == ZK_RANGE_NONE)
        return;
    int64_t below = (text + statement_start - ZK_TEXT_RANGE_MARGIN) - s->text.first_page;
    if (below <= 0)
        return;
    int32_t p1 = (int32_t)(below / ZK_PAGE_SIZE);
    if (p1 > r->end[i])
        p1 = r->end[i];
    PageUsers* u = &s->text;
    for (int32_t p = r->first[i]; p < p1; p++)
        u->unused_pages += --u->users[p] == 0;
    if (p1 > r->first[i])
        r->first[i] = p1;
    if (u->unused_pages >= ZK_PAGE_RELEASE_BATCH)
        release_unused_pages(u);
}

void symbol_store_release_above(CompileContext* ctx)
{
    if (!ctx->symbol_store || ctx->symbol_store_capacity - ctx->symbol_store_length < ZK_PAGE_RELEASE_MIN)
        return;
    uintptr_t from = ((uintptr_t)ctx->symbol_store + (uintptr_t)ctx->symbol_store_length + ZK_PAGE_SIZE - 1) &
                     ~(uintptr_t)(ZK_PAGE_SIZE - 1);
    uintptr_t to = ((uintptr_t)ctx->symbol_store + (uintptr_t)ctx->symbol_store_capacity) &
                   ~(uintptr_t)(ZK_PAGE_SIZE - 1);
    // Reset, not decommitted: the pages stay the store's, to be written again.
    if (to > from)
        VirtualAlloc((void*)from, to - from, MEM_RESET, PAGE_READWRITE);
}

// The first generated function counts the IR ranges of all function records.
static void ir_release_begin(CompileContext* ctx, StreamRelease* s)
{
    s->ir_tried = 1;
    const ByteBuffer* ir = &ctx->main_ir;
    int n = ctx->function_record_count;
    if (!unit_takes_part(ctx, ir->length) || !page_users_make(&s->ir, ir->data, ir->length) ||
        !ranges_room(&s->functions, n)) {
        ir_release_free(s);
        return;
    }
    for (int i = 0; i < n; i++) {
        const FunctionRecord* f = &ctx->function_records[i];
        int32_t p0 = 0, p1 = 0;
        int64_t end = (int64_t)f->ir_start + f->ir_length + 4 * (int64_t)(f->table_word_count > 0 ? f->table_word_count : 0);
        bool reads = f->ir_start >= 0 && f->ir_length > 0 &&
                     page_range(&s->ir, ir->data, ir->length, (int64_t)f->ir_start - ZK_IR_RANGE_MARGIN,
                                end + ZK_IR_RANGE_MARGIN, &p0, &p1);
        reader_count(&s->ir, &s->functions, i, reads, p0, p1);
    }
    s->functions.counted = n;
}

void ir_release_done(CompileContext* ctx, const FunctionRecord* f)
{
    StreamRelease* s = ctx->stream_release;
    if (!s) {
        if (ctx->main_ir.length < ZK_PAGE_RELEASE_MIN)
            return;
        s = (StreamRelease*)calloc(1, sizeof(StreamRelease));
        if (!s)
            return;
        ctx->stream_release = s;
    }
    if (!s->ir_tried)
        ir_release_begin(ctx, s);
    if (!s->ir.users || !ctx->function_records || f < ctx->function_records ||
        f >= ctx->function_records + s->functions.counted)
        return;
    reader_done(&s->ir, &s->functions, (int)(f - ctx->function_records));
}
