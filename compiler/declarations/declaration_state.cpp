// The declaration compiler's own tables, the open scope's start, the
// _declspec group, and the symbol gap writer for records that must outlive
// the block that makes them.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkir.h"

enum { ZK_ALIGN_MAX_CODE = 14 };

DeclState* decl_state(CompileContext* ctx)
{
    if (!ctx->decl) {
        ctx->decl = (DeclState*)calloc(1, sizeof(DeclState));
        if (!ctx->decl)
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TYPE_NAME_LIST, 0, 0, 0, -1);
    }
    return ctx->decl;
}

void decl_state_free(CompileContext* ctx)
{
    DeclState* d = ctx->decl;
    if (!d)
        return;
    free(d->type_names);
    ZK_FREE_LIST(d->array_types);
    ZK_FREE_LIST(d->type_records);
    ZK_FREE_LIST(d->tags);
    free(d->tag_names);
    free(d->designators);
    free(d->live_objects);
    free(d->vtables);
    free(d->temp_objects);
    free(ctx->static_dtors);
    ctx->static_dtors = NULL;
    ctx->static_dtor_count = 0;
    ZK_FREE_LIST(d->live_labels);
    ZK_FREE_LIST(d->friends);
    free(d);
    ctx->decl = NULL;
}

int32_t block_scope_start(CompileContext* ctx)
{
    int32_t pos = ctx->symbol_store_length;
    for (int guard = 0; guard < (1 << 24) && pos - 4 >= ZK_STORE_START; guard++) {
        int32_t name = zk_ir_read32(ctx->symbol_store + pos - 4);
        if (name == ZK_SCOPE_MARKER)
            return pos;
        if (pos - ZK_SYMBOL_OVERHEAD < ZK_STORE_START)
            break;
        int32_t back = zk_ir_read32(ctx->symbol_store + pos - 8);
        if (back < ZK_SYMBOL_BACK_EXTRA || pos - 4 - back < ZK_STORE_START)
            break;
        pos = pos - 4 - back;
    }
    return ZK_STORE_START;
}

static int step_char(CompileContext* ctx, const char* text, int* pos, int end)
{
    char c = 0;
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    return *pos >= end ? 0 : (unsigned char)c;
}

int parse_declspec_group(CompileContext* ctx, char* text, int* pos, int end, int* align_code, uint64_t* bits)
{
    *align_code = 0;
    int start = *pos, line = ctx->current_line;
    if (step_char(ctx, text, pos, end) != '(') {
        *pos = start;
        ctx->current_line = line;
        return 0;
    }
    (*pos)++;
    int c = step_char(ctx, text, pos, end);
    if (c == ')') {
        (*pos)++;
        return 1;
    }
    if (c == ZK_TOK_NAME) {
        int word = zk_ir_read32(text + *pos + 1);
        *pos += ZK_TOK_WORD_SIZE;
        bool align = word == ctx->fixed_names[ZK_FN_ALIGN] || word == ZK_hashFindA(ctx->name_hash, "align", 5);
        // _declspec(noreturn) and _declspec(naked): specifier bits of the declaration.
        int close = *pos, close_line = ctx->current_line;
        if (bits && step_char(ctx, text, &close, end) == ')') {
            if (word == ZK_hashFindA(ctx->name_hash, "noreturn", 8))
                *bits |= ZK_DS_NORETURN;
            else if (word == ZK_hashFindA(ctx->name_hash, "naked", 5))
                *bits |= ZK_DS_NAKED;
        }
        ctx->current_line = close_line;
        if (align && step_char(ctx, text, pos, end) == '(') {
            (*pos)++;
            int64_t v = 0;
            int tc = 0;
            if (decl_constant(ctx, text, pos, end, &v, &tc) && tc <= ZK_TC_LAST_INTEGER && v > 0 &&
                (v & (v - 1)) == 0 && v <= 8192) {
                int code = 1;
                while ((1LL << (code - 1)) < v)
                    code++;
                *align_code = code;
            } else {
                ZK_compile_err(ZK_MSG_ALIGN_VALUE, ctx, v, 0, 0, 0, -1);
            }
            if (step_char(ctx, text, pos, end) == ')')
                (*pos)++;
        }
    }
    // The rest of the group up to the parenthesis that closes it.
    int depth = 1;
    while (*pos < end && depth > 0) {
        c = step_char(ctx, text, pos, end);
        if (!c)
            break;
        unsigned char u = (unsigned char)text[*pos];
        if (u < ZK_TOKEN_TEXT) {
            *pos += zk_marker_size(u);
            continue;
        }
        if (c == '(')
            depth++;
        else if (c == ')')
            depth--;
        (*pos)++;
    }
    return 1;
}

// A record written into the open symbol gap of a function body, so that it
// stays when the body's scopes close; at the store end outside bodies.
int symbol_gap_record(CompileContext* ctx, int name, int line, int copy_from, int child_length)
{
    int32_t gap_end = ctx->symbol_gap_end;
    if (!gap_end || ctx->saved_store_length)
        return ZK_compile_create_variable(ctx, name, line, copy_from, child_length);
    int32_t back = zk_ir_read32(ctx->symbol_store + gap_end - ZK_SYMBOL_TRAILER);
    int32_t filler = gap_end - 4 - back;
    int64_t room = (int64_t)gap_end - filler;
    if (room - child_length - ZK_SYMBOL_OVERHEAD < ZK_GAP_MIN_FREE) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_SYMBOL_GAP, 0, 0, 0, -1);
        return 0;
    }
    // Copied children may lie beyond the gap; take them first.
    char small[256];
    char* copy = NULL;
    if (copy_from && child_length > 0) {
        copy = child_length <= (int)sizeof small ? small : (char*)malloc((size_t)child_length);
        if (!copy) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_SYMBOL_GAP, 0, 0, 0, -1);
            return 0;
        }
        memcpy(copy, ctx->symbol_store + copy_from, (size_t)child_length);
    }
    int32_t saved = ctx->symbol_store_length;
    int depth = ctx->scope_depth;
    ctx->symbol_store_length = filler;
    ctx->scope_depth = depth ? depth : 1;
    int32_t r = ZK_compile_create_variable(ctx, name, line, 0, child_length);
    ctx->scope_depth = depth;
    if (r && copy)
        memcpy(ctx->symbol_store + r + ZK_SYMBOL_HEAD, copy, (size_t)child_length);
    if (copy && copy != small)
        free(copy);
    // The filler takes what is left of the gap.
    int32_t rest = ctx->symbol_store_length;
    SymbolRecord* f = zk_sym(ctx, rest);
    memset(f, 0, sizeof *f);
    f->children_length = gap_end - rest - ZK_SYMBOL_OVERHEAD;
    f->address = -1;
    SymbolTrailer t = { gap_end - 4 - rest, 0 };
    memcpy(ctx->symbol_store + gap_end - ZK_SYMBOL_TRAILER, &t, sizeof t);
    ctx->symbol_store_length = saved;
    return r;
}
