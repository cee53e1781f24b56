// While the bodies of a unit are compiled, the pages of the preprocessed text
// that no body still to be compiled reads go back to the system. At the end of
// a large unit's bodies the text, the bodies' IR and the function records were
// otherwise all live at once. Each page counts the pending bodies whose range
// touches it; a page whose count falls to 0 is decommitted.
//
// Only C units without templates take part: after the unit's own pass their
// bodies read nothing of the text but their own range (a member template, for
// one, reads the whole text again). Only a text of its own block of pages
// (a large one) takes part, so no heap bookkeeping shares its pages.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "zkcompile.h"
#include "zkdeclare.h"
#include "zkstatements.h"
#include "template_store.h"

enum {
    ZK_STREAM_PAGE = 4096,
    ZK_STREAM_RELEASE_MIN = 0x100000,  // shorter texts are kept whole
    ZK_STREAM_RANGE_MARGIN = 1024,     // also read around a body: its name, the token behind it
    ZK_STREAM_RECORD_NONE = -1,        // record reads no page of the text (or is counted off)
    ZK_STREAM_RELEASE_BATCH = 64,      // unused pages gathered before they are given back together
};

struct StreamRelease {
    char* first_page;        // first whole page of the text
    int32_t page_count;      // whole pages inside the text's used length
    int32_t* users;          // per page: pending bodies reading it
    uint8_t* released;       // per page: decommitted
    int32_t* record_pages;   // per counted record: first page, or ZK_STREAM_RECORD_NONE
    int32_t* record_ends;    // per counted record: page behind its last
    int32_t records_counted; // deferred records [0, records_counted) are counted
    int32_t records_capacity;
    int32_t first_record;    // records of the saved state come before this one
    int32_t unused_pages;    // pages whose count fell to 0 since the last sweep
};

static bool unit_takes_part(CompileContext* ctx)
{
    if (ctx->settings.builtin_header_flag || ctx->settings.c_mode_depth <= 0)
        return false;
    if (ctx->token_stream.length < ZK_STREAM_RELEASE_MIN)
        return false;
    DeclState* d = ctx->decl;
    return !(d && d->templates && (d->templates->count || d->templates->member_count));
}

// Page range [*first, *end) of the text that the body of a record reads.
static bool record_page_range(const StreamRelease* s, const CompileContext* ctx, const DeferredBodyRecord* r,
                              int32_t* first, int32_t* end)
{
    if (r->text_place != 0 || r->state == ZK_BODY_DONE)
        return false;
    int64_t lo = r->text_start;
    if (r->state != ZK_BODY_STATIC_OBJECT && r->declarator_start >= 0 && r->declarator_start < lo)
        lo = r->declarator_start;
    int64_t hi = (int64_t)r->text_end + ZK_STREAM_RANGE_MARGIN;
    lo -= ZK_STREAM_RANGE_MARGIN;
    const char* data = ctx->token_stream.data;
    int64_t from = (data + (lo > 0 ? lo : 0)) - s->first_page;
    int64_t to = (data + (hi < ctx->token_stream.length ? hi : ctx->token_stream.length)) - s->first_page;
    int64_t p0 = from < 0 ? 0 : from / ZK_STREAM_PAGE;
    int64_t p1 = to <= 0 ? 0 : (to + ZK_STREAM_PAGE - 1) / ZK_STREAM_PAGE;
    if (p1 > s->page_count)
        p1 = s->page_count;
    if (p0 >= p1)
        return false;
    *first = (int32_t)p0;
    *end = (int32_t)p1;
    return true;
}

// Counts the records made since the last count. False when the table cannot grow.
static bool count_new_records(CompileContext* ctx, StreamRelease* s)
{
    int n = ctx->deferred_body_count;
    if (n <= s->records_counted)
        return true;
    if (n > s->records_capacity) {
        int cap = n + n / 2 + 64;
        int32_t* pages = (int32_t*)realloc(s->record_pages, (size_t)cap * sizeof(int32_t));
        if (!pages)
            return false;
        s->record_pages = pages;
        int32_t* ends = (int32_t*)realloc(s->record_ends, (size_t)cap * sizeof(int32_t));
        if (!ends)
            return false;
        s->record_ends = ends;
        s->records_capacity = cap;
    }
    for (int i = s->records_counted; i < n; i++) {
        int32_t p0 = 0, p1 = 0;
        s->record_pages[i] = ZK_STREAM_RECORD_NONE;
        if (i < s->first_record || !record_page_range(s, ctx, &ctx->deferred_bodies[i], &p0, &p1))
            continue;
        s->record_pages[i] = p0;
        s->record_ends[i] = p1;
        for (int p = p0; p < p1; p++)
            s->users[p]++;
    }
    s->records_counted = n;
    return true;
}

// Decommits the unused pages that are still committed, in runs.
static void release_unused_pages(StreamRelease* s)
{
    int p = 0, p1 = s->page_count;
    s->unused_pages = 0;
    while (p < p1) {
        if (s->users[p] || s->released[p]) {
            p++;
            continue;
        }
        int q = p;
        while (q < p1 && !s->users[q] && !s->released[q])
            s->released[q++] = 1;
        VirtualFree(s->first_page + (size_t)p * ZK_STREAM_PAGE, (size_t)(q - p) * ZK_STREAM_PAGE, MEM_DECOMMIT);
        p = q;
    }
}

void stream_release_free(CompileContext* ctx)
{
    StreamRelease* s = ctx->stream_release;
    if (!s)
        return;
    free(s->users);
    free(s->released);
    free(s->record_pages);
    free(s->record_ends);
    free(s);
    ctx->stream_release = NULL;
}

void stream_release_begin(CompileContext* ctx, int first_record)
{
    stream_release_free(ctx);
    if (!unit_takes_part(ctx))
        return;
    char* data = ctx->token_stream.data;
    uintptr_t at = ((uintptr_t)data + ZK_STREAM_PAGE - 1) & ~(uintptr_t)(ZK_STREAM_PAGE - 1);
    uintptr_t end = (uintptr_t)data + (uintptr_t)ctx->token_stream.length;
    if (end <= at + ZK_STREAM_PAGE)
        return;
    StreamRelease* s = (StreamRelease*)calloc(1, sizeof(StreamRelease));
    if (!s)
        return;
    s->first_page = (char*)at;
    s->page_count = (int32_t)((end - at) / ZK_STREAM_PAGE);
    s->first_record = first_record;
    s->users = (int32_t*)calloc((size_t)s->page_count, sizeof(int32_t));
    s->released = (uint8_t*)calloc((size_t)s->page_count, 1);
    ctx->stream_release = s;
    if (!s->users || !s->released || !count_new_records(ctx, s)) {
        stream_release_free(ctx);
        return;
    }
    // The text between the bodies was read by the unit's own pass.
    release_unused_pages(s);
}

void stream_release_done(CompileContext* ctx, const char* text, int record)
{
    StreamRelease* s = ctx->stream_release;
    if (!s || text != ctx->token_stream.data)
        return;
    if (ctx->settings.c_mode_depth <= 0 || !count_new_records(ctx, s)) {
        stream_release_free(ctx);  // what is left stays committed
        return;
    }
    if (record < 0 || record >= s->records_counted || s->record_pages[record] == ZK_STREAM_RECORD_NONE)
        return;
    int32_t p0 = s->record_pages[record], p1 = s->record_ends[record];
    s->record_pages[record] = ZK_STREAM_RECORD_NONE;
    // Each release is a call into the system: the pages are given back a batch at a time.
    for (int p = p0; p < p1; p++)
        s->unused_pages += --s->users[p] == 0;
    if (s->unused_pages >= ZK_STREAM_RELEASE_BATCH)
        release_unused_pages(s);
}
