// The declaration compiler's own tables, the open scope's start, the
// _declspec group, and the symbol gap writer for records that must outlive
// the block that makes them.
#include <stdlib.h>
#include <string.h>

#include "templates.h"
#include "zkdeclare.h"
#include "zkir.h"
#include "zkstatements.h"

// Keeps the declaration compiler's lazily made tables, finds where the open scope begins in the
// symbol store, reads _declspec groups, and writes symbols into a reserved gap. The group readers
// all work on a position in token text: step_char finds the next token, the word is matched by
// name id, and declspec_group_skip consumes what is left up to the closing parenthesis. Looking
// ahead can move ctx->current_line, so code that backs up restores the line together with the
// position. An alignment passes through ctx->pending_alignment or leaves as a small code. Both
// store routines rely on the length kept in each record's trailer.
enum { ZK_ALIGN_MAX_CODE = 14 };

// Makes the tables on first use. calloc leaves every count and pointer zero, so all lists start
// empty. After a failed allocation the error is reported and null is returned, and the next call
// tries again.
DeclState* decl_state_make(CompileContext* ctx)
{
    if (!ctx->decl) {
        ctx->decl = (DeclState*)calloc(1, sizeof(DeclState));
        if (!ctx->decl)
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TYPE_NAME_LIST, 0, 0, 0, -1);
    }
    return ctx->decl;
}

// Releases everything the state owns, then the state itself. A list added to DeclState needs its
// own line here. Clearing ctx->decl at the end makes a second call return at once and lets
// decl_state_make start afresh.
void decl_state_free(CompileContext* ctx)
{
    DeclState* d = ctx->decl;
    if (!d)
        return;
    template_state_free(ctx);
    free(d->data_items);
    free(d->type_names);
    ZK_FREE_LIST(d->array_types);
    ZK_FREE_LIST(d->type_records);
    ZK_FREE_LIST(d->tags);
    free(d->tag_names);
    free(d->designators);
    free(d->live_objects);
    free(d->vtables);
    free(d->temp_objects);
    static_exits_free(ctx);
    free(ctx->static_dtors);
    // These fields live in the context, which outlives the state, so pointer and count are reset
    // together to leave no dangling array behind.
    ctx->static_dtors = NULL;
    ctx->static_dtor_count = 0;
    ZK_FREE_LIST(d->live_labels);
    ZK_FREE_LIST(d->friends);
    ZK_FREE_LIST(d->inherited_bases);
    ZK_FREE_LIST(d->type_access);
    free(d->bound_code.data);
    ZK_FREE_LIST(d->bounds);
    ZK_FREE_LIST(d->vla_gotos);
    ZK_FREE_LIST(d->brace_depths);
    ZK_FREE_LIST(d->entry_bounds);
    ZK_FREE_LIST(d->noexcept_functions);
    ZK_FREE_LIST(d->reference_results);
    free(d);
    ctx->decl = NULL;
}

// Walks backwards from the store end, record by record, until it meets a scope marker, and returns
// the offset just after it. Symbols at or beyond that offset belong to the innermost open scope.
// With no marker, or a length that cannot be right, the answer is the start of the store.
int32_t block_scope_start(CompileContext* ctx)
{
    int32_t pos = ctx->symbol_store_length;
    for (int guard = 0; guard < (1 << 24) && pos - 4 >= ZK_STORE_START; guard++) {
        int32_t name = zk_ir_read32(ctx->symbol_store + pos - 4);
        // The last four bytes before pos are either a record's name or, where a scope opens, the
        // marker itself, so one read tells the two apart.
        if (name == ZK_SCOPE_MARKER)
            return pos;
        if (pos - ZK_SYMBOL_OVERHEAD < ZK_STORE_START)
            break;
        int32_t back = zk_ir_read32(ctx->symbol_store + pos - 8);
        // The stored length leaves out its last four bytes: a 100-byte record holds 96, and pos -
        // 4 - 96 is its first byte. A length too small for a record or reaching below the store's
        // start ends the walk.
        if (back < ZK_SYMBOL_BACK_EXTRA || pos - 4 - back < ZK_STORE_START)
            break;
        pos = pos - 4 - back;
    }
    return ZK_STORE_START;
}

// Moves *pos to the next significant character without consuming it, so callers advance past it
// themselves. The end of the text gives 0, and the unsigned cast keeps token codes of 128 and
// above positive.
static int step_char(CompileContext* ctx, const char* text, int* pos, int end)
{
    char c = 0;
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    return *pos >= end ? 0 : (unsigned char)c;
}

// The name id of a declspec word, interned on first use.
static int declspec_word(CompileContext* ctx, const char* word)
{
    return ZK_hashFindA(ctx->name_hash, word, (int)strlen(word));
}

// Steps over the rest of a _declspec group to the ")" that closes the parenthesis at depth 1.
static void declspec_group_skip(CompileContext* ctx, char* text, int* pos, int end, int depth)
{
    while (*pos < end && depth > 0) {
        int c = step_char(ctx, text, pos, end);
        if (!c)
            break;
        unsigned char u = (unsigned char)text[*pos];
        // A token marker is stepped over with its payload, since a payload byte could equal a
        // parenthesis and upset the depth.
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
}

// Reads "(constant)" into ctx->pending_alignment, with a name token before it when limit is -1 and
// a second ")" after it when closing is set. It returns 1 with *pos past the text, or 0 with
// position and line put back. With a positive limit, an unsuitable value is reported but still
// consumed: the result is 1 and pending_alignment is unchanged, which parse_declspec_group depends
// on.
int read_alignment(CompileContext* ctx, char* text, int* pos, int end, int limit, int closing, char* next)
{
    int start = *pos, line = ctx->current_line;
    int p = *pos;
    if (limit == -1) {
        if (step_char(ctx, text, &p, end) != ZK_TOK_NAME)
            goto none;
        p += ZK_TOK_WORD_SIZE;
    }
    if (step_char(ctx, text, &p, end) != '(')
        goto none;
    p++;
    {
        // The enclosing block is needed: C++ forbids the earlier jumps to none from crossing these
        // initialisations within one scope.
        int64_t v = 0;
        int tc = 0;
        if (!decl_constant(ctx, text, &p, end, &v, &tc) || tc > ZK_TC_LAST_INTEGER ||
            step_char(ctx, text, &p, end) != ')')
            goto none;
        p++;
        if (closing) {
            if (step_char(ctx, text, &p, end) != ')')
                goto none;
            p++;
        }
        // A power of two has a single bit set: 16 & 15 is 0, while 12 & 11 is 8 and is refused.
        // Zero and negative values fail the first test.
        bool power = v > 0 && (v & (v - 1)) == 0;
        if (!power || v > ZK_ALIGN_READ_MAX || (limit > 0 && v > ZK_ALIGN_MEMBER_MAX)) {
            if (limit <= 0)
                goto none;
            ZK_compile_err(ZK_MSG_ALIGN_POWER, ctx, v, 0, 0, 0, -1);  // read, and the alignment stays
        } else {
            ctx->pending_alignment = (int32_t)v;
        }
        *pos = p;
        if (next) {
            // Only a peek: a copy of the position is moved and the line is restored, so the caller
            // still reads this character itself.
            int q = p, l = ctx->current_line;
            *next = (char)step_char(ctx, text, &q, end);
            ctx->current_line = l;
        }
        return 1;
    }
none:
    *pos = start;
    ctx->current_line = line;
    return 0;
}

// uuid("...") after the word: the 16 bytes of the identifier appended to the text store, their
// offset in *uuid. A string that is no identifier is message 2778 and appends nothing.
static void declspec_uuid(CompileContext* ctx, char* text, int* pos, int end, int* uuid)
{
    if (step_char(ctx, text, pos, end) != '(')
        return;
    (*pos)++;
    if (step_char(ctx, text, pos, end) != ZK_TOK_STRING) {
        ZK_compile_err(ZK_MSG_GUID_INVALID, ctx, 0, 0, 0, 0, -1);
        return;
    }
    int32_t rec = zk_ir_read32(text + *pos + 1);
    *pos += ZK_TOK_WORD_SIZE;
    if (step_char(ctx, text, pos, end) != ')') {
        error_syntax_at_token(ctx, text, *pos, end, ')', ZK_SITE_UUID_CLOSE);
        return;
    }
    (*pos)++;
    const char* g = NULL;
    int n = 0;
    // The characters begin five bytes after the record's offset. The bounds keep strnlen inside
    // the used part of the pool, and an offset outside it leaves n at 0, which the length test
    // below reports.
    if (rec >= 0 && (int64_t)rec + 5 <= ctx->string_pool_used) {
        g = ctx->string_pool + rec + 5;
        n = (int)strnlen(g, (size_t)(ctx->string_pool_used - rec - 5));
    }
    // The braced form has 38 characters; dropping both braces leaves the 36 of the 8-4-4-4-12
    // layout, whose dashes stand at 8, 13, 18 and 23.
    if (n == 38 && g[0] == '{' && g[37] == '}') {
        g++;
        n = 36;
    }
    if (n != 36 || g[8] != '-' || g[13] != '-' || g[18] != '-' || g[23] != '-') {
        ZK_compile_err(ZK_MSG_GUID_INVALID, ctx, 0, 0, 0, 0, -1);
        return;
    }
    uint8_t digits[32];
    int k = 0;
    for (int i = 0; i < 36 && k < 32; i++) {
        char c = g[i];
        if (c == '-')
            continue;
        // Lower case is tested first because it lies above upper case in ASCII; 'b' and 'B' both
        // give 11.
        digits[k++] = (uint8_t)(c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0');
    }
    uint8_t bytes[ZK_GUID_SIZE];
    uint32_t first = 0;
    for (int i = 0; i < 8; i++)
        first = first << 4 | (digits[i] & 15);
    uint16_t second = 0, third = 0;
    for (int i = 8; i < 12; i++)
        second = (uint16_t)(second << 4 | (digits[i] & 15));
    for (int i = 12; i < 16; i++)
        third = (uint16_t)(third << 4 | (digits[i] & 15));
    // The first three fields are copied as native integers, so a little-endian host stores
    // 00112233 as 33 22 11 00. The last eight bytes keep the order in which they are written.
    memcpy(bytes, &first, 4);
    memcpy(bytes + 4, &second, 2);
    memcpy(bytes + 6, &third, 2);
    for (int i = 0; i < 8; i++)
        bytes[8 + i] = (uint8_t)((digits[16 + 2 * i] & 15) << 4 | (digits[17 + 2 * i] & 15));
    if (ctx->body_text_used + ZK_GUID_SIZE > ctx->body_text_capacity &&
        !ZK_growRealloc((void**)&ctx->body_texts, ctx->body_text_used, &ctx->body_text_capacity, ZK_GUID_SIZE, 1,
                        ZK_TEXT_STORE_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_GUID, 0, 0, 0, -1);
        return;
    }
    if (ctx->body_text_used < 1)
        ctx->body_text_used = 1;  // offset 0 means no text
    memcpy(ctx->body_texts + ctx->body_text_used, bytes, ZK_GUID_SIZE);
    if (uuid)
        *uuid = ctx->body_text_used;
    ctx->body_text_used += ZK_GUID_SIZE;
}

// Consumes consecutive _declspec groups, starting after the first keyword, whose id is in *name.
// When a name follows the groups, it replaces *name, *next receives the character after it, and
// the result is the position past that name. When something else follows, *name still holds the
// _declspec id and *next that character.
int parse_declspec(CompileContext* ctx, char* text, int position, int end, int* name, char* next, int* uuid,
                   int* align_code)
{
    int pos = position;
    while (*name == ZK_KEYWORD_ID(ZK_KW_DECLSPEC) && step_char(ctx, text, &pos, end) == '(') {
        pos++;
        if (step_char(ctx, text, &pos, end) == ZK_TOK_NAME) {
            int word = zk_ir_read32(text + pos + 1);
            pos += ZK_TOK_WORD_SIZE;
            bool align = word == ctx->fixed_names[ZK_FN_ALIGN] || word == declspec_word(ctx, "align");
            if (word == declspec_word(ctx, "uuid") && uuid) {
                declspec_uuid(ctx, text, &pos, end, uuid);
            } else if (align && align_code) {
                int p = pos;
                if (step_char(ctx, text, &p, end) != '(') {
                    error_syntax_at_token(ctx, text, p, end, '(', ZK_SITE_DECLSPEC_ALIGN);
                } else {
                    p++;
                    int64_t v = 0;
                    int tc = 0;
                    decl_constant(ctx, text, &p, end, &v, &tc);
                    *align_code = 0;
                    if (tc == ZK_TC_INT && v > 0 && v <= ZK_ALIGN_READ_MAX / 4 && (v & (v - 1)) == 0) {
                        // The code is the exponent plus one, leaving 0 for no alignment: 1 gives
                        // 1, and 8 gives 4.
                        int code = 1;
                        while ((1LL << (code - 1)) < v)
                            code++;
                        *align_code = code;
                    } else {
                        ZK_compile_err(ZK_MSG_ALIGN_VALUE, ctx, v, 0, 0, 0, -1);
                    }
                    if (step_char(ctx, text, &p, end) == ')')
                        p++;
                    else
                        error_syntax_at_token(ctx, text, p, end, ')', ZK_SITE_DECLSPEC_ALIGN);
                    pos = p;
                }
            }
        }
        // Starts at depth 1 because the group's own "(" was consumed above. Words not handled here
        // are passed over with their arguments.
        declspec_group_skip(ctx, text, &pos, end, 1);
        int p = pos, line = ctx->current_line;
        int c = step_char(ctx, text, &p, end);
        if (c != ZK_TOK_NAME) {
            ctx->current_line = line;
            if (next)
                *next = (char)c;
            return pos;
        }
        *name = keyword_row_at(ctx, text, p, end) == ZK_KW_DECLSPEC ? ZK_KEYWORD_ID(ZK_KW_DECLSPEC)
                                                                       : zk_ir_read32(text + p + 1);
        // A further _declspec was given its keyword id above, so the loop test accepts it and
        // reads the next group.
        pos = p + ZK_TOK_WORD_SIZE;
        if (*name != ZK_KEYWORD_ID(ZK_KW_DECLSPEC)) {
            if (next) {
                int q = pos, l = ctx->current_line;
                *next = (char)step_char(ctx, text, &q, end);
                ctx->current_line = l;
            }
            return pos;
        }
    }
    return pos;
}

// Reads one group after the keyword. The result is 0, with position and line restored, only when
// no "(" follows; a malformed group still gives 1 after its message. *align_code is 0 unless a
// usable alignment was read.
int parse_declspec_group(CompileContext* ctx, char* text, int* pos, int end, int* align_code, uint64_t* bits,
                         int limit, int declaration_start, int* uuid)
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
        return 1;  // an empty group
    }
    bool malformed = c != ZK_TOK_NAME;
    if (c == ZK_TOK_NAME) {
        int word = zk_ir_read32(text + *pos + 1);
        *pos += ZK_TOK_WORD_SIZE;
        // Looks past the word on a copy, so that the branches below still start right after the
        // word.
        int after = *pos, after_line = ctx->current_line;
        int d = step_char(ctx, text, &after, end);
        ctx->current_line = after_line;
        bool align = word == ctx->fixed_names[ZK_FN_ALIGN] || word == declspec_word(ctx, "align");
        if (d == ')') {
            // _declspec(noreturn) and _declspec(naked): specifier bits of the declaration.
            if (bits && word == declspec_word(ctx, "noreturn"))
                *bits |= ZK_DS_NORETURN;
            else if (bits && word == declspec_word(ctx, "naked"))
                *bits |= ZK_DS_NAKED;
        } else if (d == '(' && align) {
            // Clearing the pending value first shows whether read_alignment stored one. If it is
            // still 0 after a successful read, the value was rejected and reported, and the
            // earlier alignment is put back.
            int pending = ctx->pending_alignment;
            ctx->pending_alignment = 0;
            if (read_alignment(ctx, text, pos, end, limit, 1, NULL)) {
                int v = ctx->pending_alignment;
                int code = 0;
                // Gives the same code as parse_declspec: for 8 the loop stops at 3, and 4 is
                // stored.
                while (v && (1 << code) < v)
                    code++;
                *align_code = v ? code + 1 : 0;
                if (!v)
                    ctx->pending_alignment = pending;
                // read_alignment was asked for the closing parenthesis too, so skipping the group
                // here would run into the text after it.
                return 1;
            }
            ctx->pending_alignment = pending;
            malformed = true;
        } else if (d == '(' && word == declspec_word(ctx, "uuid")) {
            declspec_uuid(ctx, text, pos, end, uuid);
        } else if (d != '(') {
            malformed = true;
        }
    }
    declspec_group_skip(ctx, text, pos, end, 1);
    if (malformed) {
        // The message quotes the text from the declaration's start, when that lies earlier, up to
        // the end of the group; that is why the group is skipped first.
        int from = declaration_start >= 0 && declaration_start < start ? declaration_start : start;
        ctx->settings.warning_flag = 1;
        ZK_compile_err(ZK_MSG_DECLSPEC_SKIPPED, ctx, (int64_t)(intptr_t)(text + from), *pos - from, 0, 0, -1);
    }
    return 1;
}

// A record written into the open symbol gap of a function body, so that it
// stays when the body's scopes close; at the store end outside bodies.
int symbol_gap_record(CompileContext* ctx, int name, int line, int copy_from, int child_length)
{
    int32_t gap_end = ctx->symbol_gap_end;
    // Without an open gap, or while saved_store_length is set, the record is created the ordinary
    // way.
    if (!gap_end || ctx->saved_store_length)
        return ZK_compile_create_variable(ctx, name, line, copy_from, child_length);
    // The free part of the gap is itself a filler record ending at gap_end, so its trailer leads
    // back to its start, where the new record goes.
    int32_t back = zk_ir_read32(ctx->symbol_store + gap_end - ZK_SYMBOL_TRAILER);
    int32_t filler = gap_end - 4 - back;
    int64_t room = (int64_t)gap_end - filler;
    // Enough must remain after the new record for the filler to stay a well-formed record, or
    // backward walks would break.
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
    // The store end is moved to the filler for a moment so that the ordinary creation call writes
    // there. The local index is dropped at each move of the end, here and when it is put back.
    ctx->symbol_store_length = filler;
    local_index_drop(ctx);
    // The record is created at depth 1 or deeper even when no scope is open; the real depth
    // returns right after the call.
    ctx->scope_depth = depth ? depth : 1;
    int32_t r = ZK_compile_create_variable(ctx, name, line, 0, child_length);
    ctx->scope_depth = depth;
    if (r && copy)
        memcpy(ctx->symbol_store + r + ZK_SYMBOL_HEAD, copy, (size_t)child_length);
    if (copy && copy != small)
        free(copy);
    // The filler takes what is left of the gap.
    int32_t rest = ctx->symbol_store_length;
    // The filler is rewritten even when creation failed, keeping the store walkable. With a gap
    // from 2000 to 3000 the stored length is 996; if the new record ends at 2200 it becomes 796,
    // and the next call finds 3000 - 4 - 796 = 2200.
    SymbolRecord* f = zk_sym(ctx, rest);
    memset(f, 0, sizeof *f);
    f->children_length = gap_end - rest - ZK_SYMBOL_OVERHEAD;
    f->address = -1;
    SymbolTrailer t = { gap_end - 4 - rest, 0 };
    memcpy(ctx->symbol_store + gap_end - ZK_SYMBOL_TRAILER, &t, sizeof t);
    ctx->symbol_store_length = saved;
    local_index_drop(ctx);
    return r;
}
