// Static data services: string literals placed in the constant area.
#include <stdlib.h>
#include <string.h>

#include "zkcompile.h"

enum {
    ZK_STRING_AREA_STEP = 4096,
    ZK_STRING_RECORD_STEP = 4096,
    ZK_OOM_STRING_AREA = 22195,
};

// A placed literal: its offset in the constant area, the bytes taken, and the
// bytes of that size past the text (terminator and rounding).
struct StringRecord {
    int32_t offset;
    int32_t size;
    int32_t slack;
};
static_assert(sizeof(StringRecord) == 12, "StringRecord size");

// Places a literal's text in the constant area (equal texts once); returns
// its offset there, 0 when memory runs out.
ZKAPI int ZK_STD ZK_compile_set_string_position(CompileContext* ctx, const char* text, int n)
{
    if (!ctx || n < 0 || (n && !text))
        return 0;
    StringRecord* records = (StringRecord*)ctx->string_records;
    for (int i = 0; i < ctx->string_record_count; i++) {
        const StringRecord* r = &records[i];
        if (r->size - r->slack == n && memcmp(ctx->constant_area + r->offset, text, (size_t)n) == 0)
            return r->offset;
    }
    const int w = 2;  // wchar_t: room for the terminator of either width
    int64_t size = ((int64_t)n + w) / w * w;
    int64_t need = (int64_t)ctx->constant_area_used + size + ZK_STRING_AREA_STEP;
    if (need >= ctx->constant_area_capacity) {
        int64_t cap = (int64_t)ctx->constant_area_capacity + size + ZK_STRING_AREA_STEP;
        if (cap < 2 * (int64_t)ctx->constant_area_used)
            cap = 2 * (int64_t)ctx->constant_area_used;
        char* p = cap <= INT32_MAX ? (char*)realloc(ctx->constant_area, (size_t)cap) : NULL;
        if (!p) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_STRING_AREA, 0, 0, 0, -1);
            return 0;
        }
        ctx->constant_area = p;
        ctx->constant_area_capacity = (int32_t)cap;
    }
    int32_t offset = ctx->constant_area_used;
    memcpy(ctx->constant_area + offset, text, (size_t)n);
    memset(ctx->constant_area + offset + n, 0, (size_t)w);
    if (ctx->string_record_count >= ctx->string_record_capacity &&
        !ZK_growRealloc(&ctx->string_records, ctx->string_record_count, &ctx->string_record_capacity, 1,
                        (int)sizeof(StringRecord), ZK_STRING_RECORD_STEP))
        return 0;
    records = (StringRecord*)ctx->string_records;
    records[ctx->string_record_count++] = StringRecord{offset, (int32_t)size, (int32_t)(size - n)};
    ctx->constant_area_used += (int32_t)size;
    return offset;
}
