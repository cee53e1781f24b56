// Linkage strings: extern "C" and extern "C++" before one declaration or a
// braced block of declarations at file or namespace scope.
#include <stdlib.h>
#include <string.h>

#include "zklink.h"
#include "block_state.h"
#include "zkinternal.h"

// Tracks which language linkage applies to the declarations being compiled. Linkage before a
// single declaration is kept as a flag in the declaration state. A braced block pushes a namespace
// marker for its "}" and a linkage bit for c_linkage_now, and the two must be pushed and popped
// together. The closing "}" removes one such pair, and blocks still open at the end of the text
// are reported and unwound.
enum {
    ZK_MSG_UNKNOWN_LINKAGE = 2537,
    ZK_MSG_FORM_NOT_ALLOWED = 2598,
    ZK_SITE_EXTERN_BLOCK_END = 179,
    ZK_EXTERN_MARKER_STEP = 4,
};

// The text of a narrow string literal token, or null when it is not in the pool.
static const char* pool_text(CompileContext* ctx, int32_t offset)
{
    if (!ctx->string_pool || offset < 0 || offset + 5 > ctx->string_pool_used)
        return NULL;
    return ctx->string_pool + offset + 5;
}

static void extern_marker_push(CompileContext* ctx, Block* b)
{
    // The array grows in steps of 4: a fifth open block with capacity 4 makes it 8. The result
    // goes to a local first, so a failed realloc leaves the old markers usable.
    if (b->extern_open >= ctx->extern_marker_capacity) {
        int cap = ctx->extern_marker_capacity + ZK_EXTERN_MARKER_STEP;
        int32_t* grown = (int32_t*)realloc(ctx->extern_markers, (size_t)cap * sizeof(int32_t));
        if (!grown)
            return;  // nothing pushed: the "}" then closes what encloses the block
        ctx->extern_markers = grown;
        ctx->extern_marker_capacity = cap;
    }
    ctx->extern_markers[b->extern_open++] = (int32_t)ctx->current_namespace;
}

int linkage_extern(Block* b)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    char c = 0;
    int p = ZK_compile_get_nextchar(ctx, b->text, b->pos + ZK_TOK_WORD_SIZE, b->end, &c);
    // With no string after the keyword, -1 is returned with b->pos unmoved and the line count
    // restored, so the caller can read the same text again.
    if (p + ZK_TOK_WORD_SIZE > b->end || (unsigned char)b->text[p] != ZK_TOK_STRING) {
        ctx->current_line = line;
        return -1;
    }
    const char* linkage = pool_text(ctx, zk_ir_read32(b->text + p + 1));
    if (!linkage || (strcmp(linkage, "C") != 0 && strcmp(linkage, "C++") != 0))
        ZK_compile_err(ZK_MSG_UNKNOWN_LINKAGE, ctx, (int64_t)(intptr_t)(linkage ? linkage : ""), 0, 0, 0, b->line);
    bool c_linkage = !linkage || strcmp(linkage, "C++") != 0;  // an unknown linkage is taken as "C
    b->pos = p + ZK_TOK_WORD_SIZE;
    if (!block_at(b, '{')) {
        // One declaration: the keyword stands as the extern specifier, except before a typedef.
        line = ctx->current_line;
        // This only looks ahead for a typedef; b->pos stays put, so the line count is put back.
        int q = ZK_compile_get_nextchar(ctx, b->text, b->pos, b->end, &c);
        ctx->current_line = line;
        if (q >= b->end || keyword_row_at(ctx, b->text, q, b->end) != ZK_KW_TYPEDEF)
            specifier_keyword_apply(ctx, &b->spec, ZK_KW_EXTERN, b->kind, b->line);
        linkage_next_declaration(ctx, c_linkage);
        return ZK_GO_ON;
    }
    b->pos++;
    if (b->kind != ZK_BLOCK_UNIT) {
        ZK_compile_err(ZK_MSG_FORM_NOT_ALLOWED, ctx, 0, 0, 0, 0, b->line);
        b->pos = skip_balanced(ctx, b->text, b->pos, b->end, ZK_SKIP_MATCHING_BRACE);
        specifier_state_reset(&b->spec);
        return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
    }
    int open = b->extern_open;
    extern_marker_push(ctx, b);
    // The linkage bit is pushed only if the marker was, otherwise a later close would pop the
    // linkage of an outer block.
    if (b->extern_open > open)
        linkage_push(ctx, c_linkage);
    line = ctx->current_line;
    int q = ZK_compile_get_nextchar(ctx, b->text, b->pos, b->end, &c);
    if (c == ':' && q + 1 < b->end && b->text[q + 1] == ':')
        b->pos = q + 2;  // a "::" after the brace is stepped over
    else
        ctx->current_line = line;
    return ZK_GO_ON;
}

bool linkage_block_close(Block* b)
{
    CompileContext* ctx = b->ctx;
    // In extern "C" { namespace N { } } at file scope the marker is 0. At the first "}" the
    // current namespace is N, so this returns false and leaves the brace to the namespace; once N
    // is closed, the second "}" matches.
    if (b->kind != ZK_BLOCK_UNIT || b->extern_open <= 0 ||
        ctx->extern_markers[b->extern_open - 1] != (int32_t)ctx->current_namespace)
        return false;
    b->extern_open--;
    linkage_pop(ctx);
    b->pos++;
    return true;
}

void linkage_blocks_unclosed(Block* b)
{
    if (b->extern_open <= 0)
        return;
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    char c = 0;
    if (ZK_compile_get_nextchar(ctx, b->text, b->pos, b->end, &c) >= b->end) {
        ctx->current_line = line;
        ZK_compile_err(ZK_MSG_UNEXPECTED_END, ctx, 0, 0, 0, 0, -1);  // the source ends inside the block
    } else {
        ctx->current_line = line;
        error_syntax_at_token(ctx, b->text, b->pos, b->end, '}', ZK_SITE_EXTERN_BLOCK_END);
    }
    // Each remaining block gives back its linkage bit, so none leaks into what is compiled next.
    for (; b->extern_open > 0; b->extern_open--)
        linkage_pop(ctx);
}

void linkage_push(CompileContext* ctx, bool c_linkage)
{
    DeclState* d = decl_state(ctx);
    if (!d)
        return;
    // The lowest bit is the innermost block: "C" then "C++" gives binary 1, then 10, and a pop
    // restores 1.
    d->linkage_stack = (d->linkage_stack << 1) | (c_linkage ? 1u : 0u);
    d->linkage_depth++;
}

void linkage_pop(CompileContext* ctx)
{
    DeclState* d = ctx->decl;
    if (!d || d->linkage_depth <= 0)
        return;
    d->linkage_stack >>= 1;
    d->linkage_depth--;
}

void linkage_next_declaration(CompileContext* ctx, bool c_linkage)
{
    DeclState* d = decl_state(ctx);
    if (d)
        d->c_linkage_next = c_linkage ? 1 : 0;
}

bool c_linkage_now(CompileContext* ctx)
{
    DeclState* d = ctx->decl;
    if (!d)
        return false;
    // The flag is tested first, so extern "C" on one declaration wins inside an extern "C++"
    // block.
    if (d->c_linkage_next)
        return true;
    return d->linkage_depth > 0 && (d->linkage_stack & 1u);
}
