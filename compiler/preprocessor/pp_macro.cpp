// Macros: #define and #undef into the macro store, and the expansion of
// object-like and function-like macros with their arguments.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkpreprocess.h"
#include "zkinternal.h"

// Turns #define and #undef text into records in one growing store and replays those records when a
// macro is used. A definition is encoded once into tokens, with parameters as positions and other
// names as hash ids, and the name's hash entry keeps the record's offset. An expansion collects
// its arguments, pushes the name on a stack that stops recursion, and runs a copy of the body
// through preprocess_block, which meets parameter markers that are then substituted. Working
// buffers come from a pool and are released by restoring pp_pool_used. Changes inside a private
// region are logged so that its end can undo them.
static int byte_at(const char* t, int p, int end) { return p < end ? (unsigned char)t[p] : 0; }
// Ids sit right behind a one-byte marker code, so they are at no particular alignment; memcpy
// reads them where a pointer cast might not.
static int32_t rd32(const char* p) { int32_t v; memcpy(&v, p, 4); return v; }

// An id is a byte offset into name_hash, and this field of the entry holds the offset of the
// macro's record, or 0 for none. Nothing is checked here, so the id must already be known to be
// good.
static int32_t* macro_field(CompileContext* ctx, int id)
{
    return (int32_t*)((char*)ctx->name_hash + id + ZK_HASH_ID_VALUE1);
}

// Rejects 0, negative ids and ids whose fixed part would reach past the used bytes of the hash
// table.
static bool hash_id_ok(CompileContext* ctx, int id)
{
    return ctx->name_hash && id > 0 && id + ZK_HASH_ID_NAME <= ctx->name_hash->used;
}

// Gives 0 for "not a macro", which works because no record is stored below ZK_MACRO_STORE_START.
// An offset whose head would not fit in the used store also counts as no macro.
int32_t pp_macro_of(CompileContext* ctx, int id)
{
    if (!hash_id_ok(ctx, id))
        return 0;
    int32_t rec = *macro_field(ctx, id);
    return rec >= ZK_MACRO_STORE_START && rec + ZK_MACRO_HEAD <= ctx->macro_store_used ? rec : 0;
}

// Records follow each other without padding after bodies of any length, so the head is read field
// by field with memcpy. The layout is body length at 0, position at 4, name id at 8, parameter
// byte at 12, then the body at ZK_MACRO_HEAD; store_record writes the same one.
MacroRecordHead pp_macro_head(CompileContext* ctx, int32_t record)
{
    MacroRecordHead h;
    memcpy(&h.body_length, ctx->macro_store + record, 4);
    memcpy(&h.position, ctx->macro_store + record + 4, 4);
    memcpy(&h.name, ctx->macro_store + record + 8, 4);
    h.params = (uint8_t)ctx->macro_store[record + 12];
    return h;
}

// Fillers are the codes up to ZK_TOK_BLANK, so newline and continuation tokens are passed as well
// as blanks. The line counter is not touched.
static void skip_fillers(const char* t, int* p, int end)
{
    while (*p < end && (unsigned char)t[*p] <= ZK_TOK_BLANK)
        (*p)++;
}

// Appends a record to the macro store; its offset, or 0 (reported) when the store cannot grow.
static int32_t store_record(CompileContext* ctx, int id, uint8_t params, const char* body, int length, int line)
{
    // Computed in 64 bits so that neither the sum below nor the new capacity can wrap before it is
    // compared with INT32_MAX.
    int64_t size = ZK_MACRO_HEAD + (int64_t)length;
    if (ctx->macro_store_used < ZK_MACRO_STORE_START)
        ctx->macro_store_used = ZK_MACRO_STORE_START;
    // Growing may move the store. Callers therefore keep offsets, not pointers, across any call
    // that can add a record.
    if (!ctx->macro_store || ctx->macro_store_used + size >= ctx->macro_store_capacity) {
        int64_t cap = (int64_t)ctx->macro_store_capacity + (size > ZK_MACRO_STORE_STEP ? size : ZK_MACRO_STORE_STEP);
        // The capacity grows by at least one step and to at least twice the used size, so a long
        // run of definitions does not reallocate for each one.
        if (cap < 2 * (int64_t)ctx->macro_store_used)
            cap = 2 * (int64_t)ctx->macro_store_used;
        char* p = cap <= INT32_MAX ? (char*)zk_realloc(ctx->macro_store, (size_t)cap) : NULL;
        // A failed reallocation leaves the old store and its capacity as they were, so the macros
        // already defined stay usable.
        if (!p) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
            return 0;
        }
        if (!ctx->macro_store)
            memset(p, 0, ZK_MACRO_STORE_START);
        ctx->macro_store = p;
        ctx->macro_store_capacity = (int32_t)cap;
    }
    int32_t off = ctx->macro_store_used;
    char* r = ctx->macro_store + off;
    int32_t len = length;
    // The file number fills the low ZK_POS_FILE_BITS bits and the line the bits above. A line of 0
    // marks a macro that was not defined in source text, which pp_define tests later.
    uint32_t pos = (uint32_t)(ctx->current_file & ZK_POS_FILE_MASK) | ((uint32_t)line << ZK_POS_FILE_BITS);
    memcpy(r, &len, 4);
    memcpy(r + 4, &pos, 4);
    memcpy(r + 8, &id, 4);
    r[12] = (char)params;
    memcpy(r + ZK_MACRO_HEAD, body, (size_t)length);
    ctx->macro_store_used += (int32_t)size;
    return off;
}

// Encodes a macro body in token-stream form; false (reported) when it is malformed.
static bool encode_body(CompileContext* ctx, const char* text, int p, int length, const int* params, int count,
                        bool variadic, ByteBuffer* b)
{
    // A blank is only remembered here and is written when another token follows. Leading and
    // trailing blanks are thus lost and a run becomes one, so two definitions that differ only in
    // the amount of space encode to the same bytes.
    bool blank = false;
    skip_fillers(text, &p, length);
    while (p < length) {
        int c = (unsigned char)text[p];
        if (c <= ZK_TOK_BLANK) {
            blank = true;
            p++;
            continue;
        }
        if (c == '#' && byte_at(text, p + 1, length) == '#') {
            // The paste operator needs an operand on both sides: an empty output means nothing
            // stands before it, and reaching the end after the fillers means nothing follows.
            if (!b->length) {
                ZK_compile_err(ZK_MSG_PASTE_FIRST, ctx, 0, 0, 0, 0, -1);
                return false;
            }
            p += 2;
            skip_fillers(text, &p, length);
            if (p >= length) {
                ZK_compile_err(ZK_MSG_PASTE_LAST, ctx, 0, 0, 0, 0, -1);
                return false;
            }
            char m = ZK_TOK_PASTE;
            pp_put(ctx, b, &m, 1);
            blank = false;
            continue;
        }
        // No blank is written right after a paste marker, so that the two operands stay adjacent.
        if (blank && b->length && (unsigned char)b->data[b->length - 1] != ZK_TOK_PASTE)
            pp_put(ctx, b, "\5", 1);
        blank = false;
        // An L prefix is handled here, ahead of the identifier branch, which would otherwise take
        // the L as a name of its own.
        bool wide = c == 'L' && (byte_at(text, p + 1, length) == '"' || byte_at(text, p + 1, length) == '\'');
        int quote = wide ? byte_at(text, p + 1, length) : c;
        if (quote == '"' || quote == '\'' || quote == '`') {
            int start = p;
            p += wide ? 2 : 1;
            // Literal text is copied untouched, so a parameter name inside quotes is not replaced.
            // A backslash takes the next byte with it, which keeps an escaped quote from ending
            // the literal; an unclosed literal runs to the end of the body.
            while (p < length && (unsigned char)text[p] != quote) {
                if (text[p] == '\\' && p + 1 < length)
                    p++;
                p++;
            }
            if (p < length)
                p++;
            pp_put(ctx, b, text + start, p - start);
            continue;
        }
        if (c == '#') {
            int q = p + 1;
            skip_fillers(text, &q, length);
            int n = pp_ident_start(text, q, length) ? pp_ident_length(text, q, length) : 0;
            // The variadic part has the index just after the named parameters. For (f, ...) count
            // is 1, so the marker carries 1 with the stringize flag, and pp_substitute_param
            // recognises it by comparing the index with args->params.
            if (variadic && n == 11 && memcmp(text + q, "__VA_ARGS__", 11) == 0) {
                // #__VA_ARGS__: the variadic arguments as one string.
                uint8_t m[2] = { ZK_TOK_MACRO_PARAM, (uint8_t)(count | ZK_MACRO_PARAM_STRINGIZED) };
                pp_put(ctx, b, m, 2);
                p = q + n;
                continue;
            }
            // Names are interned, so parameters are matched by comparing ids instead of text. When
            // no name follows the "#", id is 0 and the search is skipped.
            int id = n ? ZK_hashAddA(&ctx->name_hash, text + q, n) : 0;
            int k = -1;
            for (int i = 0; id && i < count; i++)
                if (params[i] == id)
                    k = i;
            if (k >= 0) {
                uint8_t m[2] = { ZK_TOK_MACRO_PARAM, (uint8_t)(k | ZK_MACRO_PARAM_STRINGIZED) };
                pp_put(ctx, b, m, 2);
                p = q + n;
            } else {
                // Without a parameter after it, the "#" itself is dropped and the text behind it
                // is encoded on the next turns; it is kept only as the last thing in the body.
                if (q >= length)
                    pp_put(ctx, b, "#", 1);
                p++;
            }
            continue;
        }
        if (pp_ident_start(text, p, length)) {
            int n = pp_ident_length(text, p, length);
            // The order of the tests matters: a literal prefix is tried first, then a built-in
            // name, then a parameter, and only what is left becomes an ordinary name.
            int form = pp_literal_prefix(ctx, text + p, n, byte_at(text, p + n, length));
            if (form) {
                // A prefixed literal stays as written, for the expansion to read.
                int stop = form & ZK_PREFIX_RAW ? pp_raw_literal_end(text, p + n, length) : -1;
                // A literal that is not raw, or a raw one whose end was not found, is scanned like
                // an ordinary quoted literal.
                if (stop < 0) {
                    int quote = (unsigned char)text[p + n];
                    for (stop = p + n + 1; stop < length && (unsigned char)text[stop] != quote; stop++)
                        if (text[stop] == '\\' && stop + 1 < length)
                            stop++;
                    stop = stop < length ? stop + 1 : length;
                }
                pp_put(ctx, b, text + p, stop - p);
                p = stop;
                continue;
            }
            int code = pp_builtin_name(text + p, n, NULL);
            if (code >= 0 && n >= ZK_BI_MIN_LENGTH) {
                uint8_t m[2] = { ZK_TOK_BUILTIN, (uint8_t)code };
                pp_put(ctx, b, m, 2);
                p += n;
                continue;
            }
            // A name that is not a parameter is stored by id and not looked up as a macro yet. The
            // body therefore sees whatever definition is in force when it is expanded, even one
            // made after this #define.
            int id = ZK_hashAddA(&ctx->name_hash, text + p, n);
            int k = -1;
            for (int i = 0; id && i < count; i++)
                if (params[i] == id)
                    k = i;
            if (k >= 0) {
                uint8_t m[2] = { ZK_TOK_MACRO_PARAM, (uint8_t)k };
                pp_put(ctx, b, m, 2);
            } else {
                pp_put_marker(ctx, b, ZK_TOK_NAME, &id, 4);
            }
            p += n;
            continue;
        }
        if (c >= '0' && c <= '9') {
            // A number is taken whole, so that the letters in something like 0x1F are not encoded
            // as a name or matched with a parameter.
            int n = pp_number_length(text, p, length);
            pp_put(ctx, b, text + p, n);
            p += n;
            continue;
        }
        pp_put(ctx, b, text + p, 1);
        p++;
    }
    return true;
}

// Works in stages: intern the name, read the parameter list, encode the body into a pooled buffer,
// compare it with a definition in force, then store it. An error at any stage returns before the
// name's hash entry changes, so the previous definition survives.
void pp_define(CompileContext* ctx, char* text, int length, int line)
{
    int p = 0;
    skip_fillers(text, &p, length);
    int n = pp_ident_start(text, p, length) ? pp_ident_length(text, p, length) : 0;
    if (!n) {
        ZK_compile_err(ZK_MSG_DEFINE_NAME, ctx, 0, 0, 0, 0, line);
        return;
    }
    int id = ZK_hashAddA(&ctx->name_hash, text + p, n);
    if (!id) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, line);
        return;
    }
    p += n;
    int params[ZK_MACRO_MAX_ARGS];
    int count = 0;
    uint8_t kind = ZK_MACRO_OBJECT;
    // Only a "(" that touches the name opens a parameter list. "F(x) x" is function-like, while "F
    // (x)" defines an object-like macro whose body is "(x)".
    if (byte_at(text, p, length) == '(') {
        p++;
        bool variadic = false;
        for (;;) {
            skip_fillers(text, &p, length);
            int c = byte_at(text, p, length);
            // Accepts "()" with nothing in it; the macro is still function-like, with a kind of 0
            // parameters.
            if (c == ')' && !variadic && count == 0) {
                p++;
                break;
            }
            if (!variadic && c == '.' && byte_at(text, p + 1, length) == '.' && byte_at(text, p + 2, length) == '.') {
                // Once this is set no further parameter is accepted, so the next significant
                // character has to be ")" or the list is reported.
                variadic = true;
                p += 3;
                continue;
            }
            if (!variadic && pp_ident_start(text, p, length) && count < ZK_MACRO_MAX_ARGS) {
                int k = pp_ident_length(text, p, length);
                int pid = ZK_hashAddA(&ctx->name_hash, text + p, k);
                for (int i = 0; i < count; i++) {
                    if (params[i] == pid) {
                        char name[128];
                        snprintf(name, sizeof name, "%.*s", k, text + p);
                        ZK_compile_err(ZK_MSG_PARAM_TWICE, ctx, (int64_t)(intptr_t)name, 0, 0, 0, line);
                        return;
                    }
                }
                p += k;
                if (byte_at(text, p, length) == '.' && byte_at(text, p + 1, length) == '.' &&
                    byte_at(text, p + 2, length) == '.') {
                    variadic = true;
                    p += 3;
                } else {
                    params[count++] = pid;
                }
                skip_fillers(text, &p, length);
                c = byte_at(text, p, length);
                if (c == ',' && !variadic) {
                    p++;
                    continue;
                }
            }
            if (c == ')') {
                p++;
                break;
            }
            // At the end of the text c is 0, and a space is reported in its place.
            ZK_compile_err(ZK_MSG_PARAM_CHAR, ctx, c ? c : ' ', 0, 0, 0, line);
            return;
        }
        // The count and the variadic flag share one byte: (a, b, ...) gives 2 combined with
        // ZK_MACRO_VARIADIC.
        kind = (uint8_t)(count | (variadic ? ZK_MACRO_VARIADIC : 0));
    }
    // Putting this value back releases each buffer borrowed since, so the paths out after the
    // borrow restore it once the encoded body is no longer needed.
    int saved = ctx->pp_pool_used;
    ByteBuffer* b = pp_borrow(ctx);
    if (!b)
        return;
    if (!encode_body(ctx, text, p, length, params, count, kind != ZK_MACRO_OBJECT && (kind & ZK_MACRO_VARIADIC), b)) {
        ctx->pp_pool_used = saved;
        return;
    }
    int32_t old = pp_macro_of(ctx, id);
    // Inside a private region a redefinition is allowed without comparison. The old offset is
    // logged first, and if that fails the macro is left alone, as the change could not be undone.
    if (ctx->pp_region_type) {
        if (pp_region_log(ctx, id, old)) {
            int32_t rec = store_record(ctx, id, kind, b->data, b->length, line);
            if (rec)
                *macro_field(ctx, id) = rec;
        }
        ctx->pp_pool_used = saved;
        return;
    }
    if (old > 0) {
        MacroRecordHead h = pp_macro_head(ctx, old);
        if (h.body_length >= 0 && (h.position >> ZK_POS_FILE_BITS) != 0) {
            // The encoded forms are compared, so parameter names do not count: "F(x) x+1" and
            // "F(y) y+1" both encode the parameter as index 0 and are equal. "a+b" and "a + b"
            // differ, because the blank is stored. Whether or not a difference is reported, the
            // first definition stays in force.
            if (h.params != kind || h.body_length != b->length ||
                memcmp(ctx->macro_store + old + ZK_MACRO_HEAD, b->data, (size_t)b->length) != 0)
                ZK_compile_err(ZK_MSG_MACRO_AGAIN, ctx, old, line, 0, 0, line);
            ctx->pp_pool_used = saved;
            return;
        }
    }
    int32_t rec = store_record(ctx, id, kind, b->data, b->length, line);
    if (rec)
        *macro_field(ctx, id) = rec;
    ctx->pp_pool_used = saved;
}

void pp_undef(CompileContext* ctx, char* text, int length, int line)
{
    int p = 0;
    skip_fillers(text, &p, length);
    int n = pp_ident_start(text, p, length) ? pp_ident_length(text, p, length) : 0;
    if (!n) {
        ZK_compile_err(ZK_MSG_UNDEF_NAME, ctx, 0, 0, 0, 0, line);
        return;
    }
    int q = p + n;
    skip_fillers(text, &q, length);
    // Anything but fillers after the name is a syntax error, and the macro then stays defined.
    if (q < length) {
        error_syntax_at_token(ctx, text, q, length, -2, 0);
        return;
    }
    int id = ZK_hashFindA(ctx->name_hash, text + p, n);
    // Undefining a name that is not a macro is silently accepted, as C requires.
    int32_t rec = id ? pp_macro_of(ctx, id) : 0;
    if (rec <= 0)
        return;
    if (ctx->pp_region_type) {
        // The record stays whole so that the region's end can bring it back.
        if (pp_region_log(ctx, id, rec))
            *macro_field(ctx, id) = 0;
        return;
    }
    // The length is stored as -1 - n, which is negative even for an empty body: 0 becomes -1 and 5
    // becomes -6. The same formula gives n back. The position is overwritten with the place of the
    // #undef.
    int32_t len = -1 - pp_macro_head(ctx, rec).body_length;
    uint32_t pos = (uint32_t)(ctx->current_file & ZK_POS_FILE_MASK) | ((uint32_t)line << ZK_POS_FILE_BITS);
    memcpy(ctx->macro_store + rec, &len, 4);
    memcpy(ctx->macro_store + rec + 4, &pos, 4);
    *macro_field(ctx, id) = 0;
}

void pp_remove_macro(CompileContext* ctx, const char* name)
{
    int n = (int)strlen(name);
    char copy[64];
    snprintf(copy, sizeof copy, "%s", name);
    pp_undef(ctx, copy, n, 0);
}

void pp_define_number(CompileContext* ctx, const char* name, const char* text, int number)
{
    char def[ZK_DEFINE_TEXT_MAX + 1];
    if (text)
        snprintf(def, sizeof def, "%s\5%s", name, text);
    else
        snprintf(def, sizeof def, "%s\5%d", name, number);
    pp_define(ctx, def, (int)strlen(def), 0);
}

// Gives the position just after the last token that is not a filler, or "from" when there is none.
// A marker cut off by the end of the range is clamped to length.
int pp_significant_end(const char* text, int from, int length)
{
    // Walked forward: a marker's payload may hold bytes that look like fillers.
    int e = from;
    for (int p = from; p < length;) {
        unsigned char c = (unsigned char)text[p];
        int size = c < ZK_TOKEN_TEXT ? zk_marker_size(c) : 1;
        if (c > ZK_TOK_BLANK)
            e = p + size < length ? p + size : length;
        p += size;
    }
    return e;
}

// Returns a pointer into the given text, without a copy, so the result lives only as long as that
// text. With a context, newlines trimmed at the front advance current_line; callers that only look
// at the text pass NULL so that no line is counted twice.
const char* token_range_trim(CompileContext* ctx, const char* text, int length, int* out_length)
{
    int p = 0;
    while (p < length && (unsigned char)text[p] <= ZK_TOK_BLANK) {
        if (ctx && text[p] == ZK_TOK_NEWLINE)
            ctx->current_line++;
        p++;
    }
    *out_length = pp_significant_end(text, p, length) - p;
    return text + p;
}

// Turns a stored argument back into C text for stringizing: names are spelled out from their ids,
// converted constants are rendered, a newline becomes a blank and line markers vanish. Other
// markers are copied whole.
void pp_copy_macro_arg(CompileContext* ctx, ByteBuffer* out, const char* text, int length)
{
    for (int p = 0; p < length;) {
        int c = (unsigned char)text[p];
        if (c >= ZK_TOKEN_TEXT || (c <= ZK_TOK_BLANK && c != ZK_TOK_NEWLINE)) {
            pp_put(ctx, out, text + p, 1);
            p++;
            continue;
        }
        int size = zk_marker_size((unsigned char)c);
        // A marker whose payload would run past the end stops the copy, since its bytes cannot be
        // read.
        if (p + size > length)
            break;
        if (c == ZK_TOK_NEWLINE) {
            pp_put(ctx, out, "\5", 1);
        } else if (c == ZK_TOK_NAME) {
            char name[512];
            int n = ZK_compile_get_name_varpos(ctx, rd32(text + p + 1), name, sizeof name, 0);
            // The returned length can exceed the buffer, so it is clipped to the characters that
            // fit.
            if (n > 0)
                pp_put(ctx, out, name, n < (int)sizeof name ? n : (int)sizeof name - 1);
        } else if (c == ZK_TOK_BUILTIN && (unsigned char)text[p + 1] == ZK_BI_LINE) {
            char num[16];
            int n = snprintf(num, sizeof num, "%d", ctx->current_line);
            pp_put(ctx, out, num, n);
        } else if (c >= ZK_TOK_STRING && c <= ZK_TOK_UINT64) {
            // Literals and constants already converted: their rendering as C text.
            char item[ZK_RENDER_ITEM_MAX];
            int q = p, wb = 0;
            int n = ZK_compile_pre_get_item(ctx, item, sizeof item, text, &q, &wb, 0);
            pp_put(ctx, out, item, n);
        } else if (c != ZK_TOK_LINE) {
            pp_put(ctx, out, text + p, size);
        }
        p += size;
    }
}

// Expansion stack entries: {name id, hidden count, object-like}. A macro's
// name met again inside its own expansion is left unexpanded; the entries of
// an invocation are hidden while its arguments are expanded, as the
// arguments belong to the text around the invocation.
enum { STACK_ID, STACK_HIDDEN, STACK_OBJECT, STACK_ENTRY };

// The stack's top is the index of the last entry and is -1 when the stack is empty. An entry
// blocks expansion only while its hidden count is 0.
bool pp_on_expansion_stack(CompileContext* ctx, int id)
{
    for (int i = 0; i <= ctx->pp_expansion_top; i++) {
        const int32_t* e = ctx->pp_expansion_stack + i * STACK_ENTRY;
        if (e[STACK_ID] == id && e[STACK_HIDDEN] == 0)
            return true;
    }
    return false;
}

// Hiding is a count and not a flag, because argument expansions nest. Each call with +1 needs a
// matching -1 with the same "from" once the entries pushed in between are popped.
void pp_hide_expansions(CompileContext* ctx, int from, int delta)
{
    for (int i = from < 0 ? 0 : from; i <= ctx->pp_expansion_top; i++)
        ctx->pp_expansion_stack[i * STACK_ENTRY + STACK_HIDDEN] += delta;
}

// Counts hidden entries too, so that expansion through arguments cannot get around the nesting
// limit.
static int object_depth(CompileContext* ctx)
{
    int n = 0;
    for (int i = 0; i <= ctx->pp_expansion_top; i++)
        n += ctx->pp_expansion_stack[i * STACK_ENTRY + STACK_OBJECT];
    return n;
}

static bool push_expansion(CompileContext* ctx, int id, bool object)
{
    int used = (ctx->pp_expansion_top + 1) * STACK_ENTRY;
    // Used and capacity are counted in int32 values, STACK_ENTRY of them for an entry. Growing can
    // move the stack, so the entry's address is taken only afterwards.
    if (used + STACK_ENTRY > ctx->pp_expansion_capacity &&
        !ZK_growRealloc((void**)&ctx->pp_expansion_stack, used, &ctx->pp_expansion_capacity, STACK_ENTRY, 4,
                        16 * STACK_ENTRY)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return false;
    }
    int32_t* e = ctx->pp_expansion_stack + used;
    e[STACK_ID] = id;
    e[STACK_HIDDEN] = 0;
    e[STACK_OBJECT] = object ? 1 : 0;
    ctx->pp_expansion_top++;
    return true;
}

// Preprocesses an argument's text where a parameter stands. Inside the
// collection of an inner invocation's arguments it is expanded whole (names
// as macros, numbers and literals kept as written), as C substitutes the
// expanded argument.
void pp_expand_argument(CompileContext* ctx, const char* text, int length, ByteBuffer* out, int* last_literal,
                        MacroArgTable* args, uint8_t* cond, int arg_mode)
{
    // outer_top is the stack's top before the invocation was pushed, so the macro itself and all
    // entries above it are hidden. In F(F(1)) this lets the inner F expand although the outer one
    // is still on the stack. Without a table nothing is hidden.
    int from = args ? args->outer_top + 1 : ctx->pp_expansion_top + 1;
    pp_hide_expansions(ctx, from, 1);
    uint8_t raw = ctx->pp_raw_identifier;
    if (arg_mode)
        ctx->pp_raw_identifier = 0;
    int q = 0;
    // The table is passed as NULL because the argument's text comes from around the invocation and
    // does not refer to this macro's parameters.
    preprocess_block(ctx, (char*)text, &q, length, out, last_literal, NULL, cond, 0, 0);
    ctx->pp_raw_identifier = raw;
    pp_hide_expansions(ctx, from, -1);
}

// Collects the arguments of an invocation from the "(" at the position;
// returns the position after ")", or -1 (reported) when the list is not closed.
static int pp_expand_args(CompileContext* ctx, char* text, int position, int end, MacroArgTable* table,
                          MacroArgTable* enclosing, uint8_t* cond, int* newlines)
{
    int p = position + 1;
    table->count = 0;
    // At the depth limit the list is only skipped by counting parentheses, and the table stays
    // empty.
    if (ctx->pp_number_suppression >= ZK_MACRO_ARGS_DEPTH_MAX) {
        for (int depth = 1; p < end && depth > 0; p++) {
            if (text[p] == '(') depth++;
            if (text[p] == ')') depth--;
        }
        return p;
    }
    int line = ctx->current_line;
    // Both counters are lowered again after the loop, so every way out of the loop has to be a
    // break; a return inside would leave them raised.
    ctx->pp_raw_identifier++;
    ctx->pp_number_suppression++;
    for (;;) {
        int q = p;
        skip_fillers(text, &q, end);
        if (table->count == 0 && byte_at(text, q, end) == ')') {
            p = q + 1;
            break;
        }
        // ", ## __VA_ARGS__": the comma before goes with empty variable arguments.
        bool comma_paste = table->count > 0 && byte_at(text, q, end) == ZK_TOK_PASTE;
        if (comma_paste) {
            q++;
            skip_fillers(text, &q, end);
        }
        if (byte_at(text, q, end) == ZK_TOK_BUILTIN && byte_at(text, q + 1, end) == ZK_BI_VA_ARGS && enclosing &&
            enclosing->variadic) {
            int r = q + 2;
            skip_fillers(text, &r, end);
            int va_length = 0;
            if (enclosing->count == enclosing->params + 1)
                token_range_trim(NULL, enclosing->text[enclosing->params], enclosing->length[enclosing->params],
                                 &va_length);
            // The variable arguments count as empty when none were given or when the single one
            // given holds nothing but fillers.
            bool va_empty = enclosing->count <= enclosing->params ||
                            (enclosing->count == enclosing->params + 1 && va_length == 0);
            if (comma_paste && va_empty && (byte_at(text, r, end) == ',' || byte_at(text, r, end) == ')')) {
                p = r + 1;
                if (text[r] == ')')
                    break;
                continue;
            }
            // When __VA_ARGS__ is a whole argument, its parts are handed on separately. With
            // A(...) defined as B(__VA_ARGS__), A(1, 2) gives B two arguments, not one. Only
            // pointers are copied; the text still belongs to the buffers of the enclosing
            // invocation.
            if (byte_at(text, r, end) == ',' || byte_at(text, r, end) == ')') {
                for (int k = enclosing->params; k < enclosing->count && table->count < ZK_MACRO_MAX_ARGS; k++) {
                    table->text[table->count] = enclosing->text[k];
                    table->length[table->count] = enclosing->length[k];
                    table->blank_before[table->count] = enclosing->blank_before[k];
                    table->empty_va[table->count++] = 0;
                }
                // With no variable arguments at all, one empty argument is passed and flagged in
                // empty_va, so the position in the list is not lost.
                if (enclosing->count <= enclosing->params && table->count < ZK_MACRO_MAX_ARGS) {
                    table->text[table->count] = (char*)"";
                    table->length[table->count] = 0;
                    table->empty_va[table->count++] = 1;
                }
                p = r;
                if (text[p] == ')') {
                    p++;
                    break;
                }
                p++;
                continue;
            }
        }
        // The buffer stays borrowed after this function returns, because the table points at its
        // data. pp_expand_macro releases it together with the table.
        ByteBuffer* b = pp_borrow(ctx);
        if (!b) {
            p = -1;
            break;
        }
        int literal = ZK_NO_LITERAL;
        bool blank = p < end && (unsigned char)text[p] <= ZK_TOK_BLANK;
        // In argument mode the block stops at the "," or ")" that ends this argument and leaves p
        // on it, which the code below relies on.
        preprocess_block(ctx, text, &p, end, b, &literal, enclosing, cond, 1, 0);
        pp_finish_output(ctx, b);
        // Arguments beyond the maximum are still read, so that the position reaches the ")", but
        // they are not recorded.
        if (table->count < ZK_MACRO_MAX_ARGS) {
            table->blank_before[table->count] = blank ? 1 : 0;
            table->text[table->count] = b->data;
            table->length[table->count] = b->length;
            table->empty_va[table->count++] = 0;
        }
        if (p >= end) {
            ZK_compile_err(ZK_MSG_EXPECTED, ctx, 0, 0, ')', ' ', -1);
            p = -1;
            break;
        }
        if (text[p++] == ')')
            break;
    }
    ctx->pp_raw_identifier--;
    ctx->pp_number_suppression--;
    *newlines += ctx->current_line - line;
    table->text[table->count] = NULL;
    return p;
}

// A function-like macro's name without "(" after it: a parameter whose
// argument is a parenthesised list, or an object-like macro that expands to
// one, supplies the arguments; the name and that text are preprocessed again
// together. False when neither follows.
static bool rejoin_invocation(CompileContext* ctx, char* text, int p, int end, ByteBuffer* out, int name_id,
                              int* last_literal, MacroArgTable* args, uint8_t* cond, int arg_mode, int* after)
{
    int c = byte_at(text, p, end);
    int saved = ctx->pp_pool_used;
    ByteBuffer* joined = NULL;
    // Handles the parameter case. With CALL(a) defined as "F a", CALL((1)) finds the marker for a
    // after F; its argument starts with "(", so F and "(1)" are joined and preprocessed as F(1).
    if (c == ZK_TOK_MACRO_PARAM && args && ((unsigned char)text[p + 1] & 0x7F) < args->count &&
        !((unsigned char)text[p + 1] & ZK_MACRO_PARAM_STRINGIZED)) {
        int k = (unsigned char)text[p + 1] & 0x7F, n = 0;
        const char* a = token_range_trim(NULL, args->text[k], args->length[k], &n);
        if (n == 0 || a[0] != '(')
            return false;
        joined = pp_borrow(ctx);
        if (!joined)
            return false;
        pp_put_marker(ctx, joined, ZK_TOK_NAME, &name_id, 4);
        pp_put(ctx, joined, a, n);
        *after = p + 2;
    } else if (c == ZK_TOK_NAME && p + ZK_TOK_WORD_SIZE <= end) {
        int id = rd32(text + p + 1);
        int32_t rec = pp_macro_of(ctx, id);
        // Only an object-like macro that is not already being expanded can supply the list, as
        // with "F LIST" where LIST is "(1, 2)".
        if (rec <= 0 || pp_macro_head(ctx, rec).params != ZK_MACRO_OBJECT || pp_on_expansion_stack(ctx, id))
            return false;
        joined = pp_borrow(ctx);
        if (!joined)
            return false;
        pp_put_marker(ctx, joined, ZK_TOK_NAME, &name_id, 4);
        // The trial expansion goes behind the name in the same buffer, with a literal state of its
        // own, so a failed attempt leaves the caller's output and state untouched.
        int from = joined->length, literal = ZK_NO_LITERAL;
        pp_expand_macro(ctx, text, p + ZK_TOK_WORD_SIZE, end, joined, rec, id, &literal, args, cond, arg_mode);
        int q = from;
        while (q < joined->length && (unsigned char)joined->data[q] <= ZK_TOK_BLANK)
            q++;
        // Only a whole parenthesised list: an open one leaves the name a name.
        int depth = 0;
        // Steps over whole markers, so that a payload byte equal to a parenthesis is not counted.
        for (int k = q; k < joined->length; k += zk_marker_size((unsigned char)joined->data[k])) {
            if (joined->data[k] == '(')
                depth++;
            else if (joined->data[k] == ')' && --depth == 0)
                break;
        }
        if (q >= joined->length || joined->data[q] != '(' || depth != 0) {
            ctx->pp_pool_used = saved;
            return false;
        }
        *after = p + ZK_TOK_WORD_SIZE;
    } else {
        return false;
    }
    pp_finish_output(ctx, joined);
    int q = 0;
    preprocess_block(ctx, joined->data, &q, joined->length, out, last_literal, args, cond, arg_mode, 0);
    ctx->pp_pool_used = saved;
    return true;
}

// Expands one use of a macro whose name ends at position, and returns where reading should go on.
// Returning end abandons the rest of the text, which is done when a buffer is missing or the
// argument list is not closed.
int pp_expand_macro(CompileContext* ctx, char* text, int position, int end, ByteBuffer* out, int32_t record,
                    int name_id, int* last_literal, MacroArgTable* args, uint8_t* cond, int arg_mode)
{
    int p = position, newlines = 0, line = ctx->current_line;
    while (p < end && (unsigned char)text[p] <= ZK_TOK_BLANK && text[p] != ZK_TOK_CONTINUATION) {
        if (text[p] == ZK_TOK_NEWLINE)
            newlines++;
        p++;
    }
    int next = byte_at(text, p, end);
    MacroRecordHead h = pp_macro_head(ctx, record);
    if (h.params == ZK_MACRO_OBJECT && next == '(') {
        for (int step = 0; step < ZK_MACRO_CHAIN_MAX; step++) {
            if (h.body_length != ZK_TOK_WORD_SIZE || ctx->macro_store[record + ZK_MACRO_HEAD] != ZK_TOK_NAME)
                break;
            int id = rd32(ctx->macro_store + record + ZK_MACRO_HEAD + 1);
            int32_t r = pp_macro_of(ctx, id);
            if (r <= 0 || id == name_id)
                break;
            record = r, name_id = id;
            h = pp_macro_head(ctx, record);
        }
    }
    bool object = h.params == ZK_MACRO_OBJECT;
    int saved = ctx->pp_pool_used;
    // The argument table is placed in a pooled buffer, so recursive expansions do not each put one
    // on the C stack. It must not be used after pp_pool_used is restored.
    ByteBuffer* tb = pp_borrow(ctx);
    if (!tb)
        return end;
    if (tb->capacity < (int)sizeof(MacroArgTable) && !pp_reserve(ctx, tb, (int)sizeof(MacroArgTable))) {
        ctx->pp_pool_used = saved;
        return end;
    }
    MacroArgTable* table = (MacroArgTable*)tb->data;
    memset(table, 0, sizeof *table);
    if (!object) {
        // The table is given back before the rejoin, which borrows buffers itself. If no list
        // turns up, the name is written as a plain name and position is returned, not p, so that
        // the fillers looked past are still there for the caller.
        if (next != '(') {
            ctx->pp_pool_used = saved;
            int after = 0;
            if (rejoin_invocation(ctx, text, p, end, out, name_id, last_literal, args, cond, arg_mode, &after))
                return after;
            int32_t v = name_id;
            pp_put_marker(ctx, out, ZK_TOK_NAME, &v, 4);
            return position;
        }
        // Newlines between the name and "(" are counted now, so that messages and line numbers
        // within the arguments are right. The collection then adds its own newlines to the same
        // total.
        ctx->current_line += newlines;
        p = pp_expand_args(ctx, text, p, end, table, args, cond, &newlines);
        if (p < 0) {
            ctx->pp_pool_used = saved;
            return end;
        }
        table->params = h.params & ~ZK_MACRO_VARIADIC;
        table->variadic = (h.params & ZK_MACRO_VARIADIC) != 0;
        // One empty argument for a one-parameter macro written with "()" (also with "...").
        if (table->count == 0 && table->params == 1) {
            table->text[0] = (char*)"";
            table->length[0] = 0;
            table->count = 1;
        }
    } else {
        // An object-like macro takes nothing after its name, so the fillers skipped to look for
        // "(" are left to the caller.
        p = position;
        newlines = 0;
    }
    // Has to be read before push_expansion, because pp_expand_argument hides the entries above
    // this level, the macro's own included.
    table->outer_top = ctx->pp_expansion_top;
    if (object_depth(ctx) > ZK_MACRO_STACK_MAX) {
        ZK_compile_err(ZK_MSG_NESTING, ctx, record, object_depth(ctx), ZK_DIR_DEFINE, 0, -1);
        ctx->pp_pool_used = saved;
        return p;
    }
    if (!object) {
        bool few = table->count < table->params;
        // A variadic macro has no upper limit, and its variable part may be absent: for (f, ...)
        // params is 1, so a single argument is enough.
        bool many = !table->variadic && table->count > table->params;
        if (few || many) {
            ZK_compile_err(few ? ZK_MSG_MACRO_ARGS_FEW : ZK_MSG_MACRO_ARGS_MANY, ctx, record, table->count,
                           table->params, 0, line);
            ctx->pp_pool_used = saved;
            return p;
        }
    } else {
        // Within a condition, an object-like macro followed by "(" is reported instead of being
        // expanded.
        if (ctx->pp_if_mode && next == '(') {
            ZK_compile_err(ZK_MSG_MACRO_NO_PARAMS, ctx, record, 0, 0, 0, -1);
            ctx->pp_pool_used = saved;
            return p;
        }
    }
    if (!push_expansion(ctx, name_id, object)) {
        ctx->pp_pool_used = saved;
        return p;
    }
    ctx->pp_macro_nesting++;
    // At either limit the body is left out, but the counter and stack below are still unwound and
    // the caller continues after the invocation.
    if (ctx->pp_macro_nesting < ZK_MACRO_NESTING_MAX && ctx->error_count < ZK_MACRO_ERROR_MAX) {
        ByteBuffer* body = pp_borrow(ctx);
        // The body is copied because the store can move when a record is added, while
        // preprocess_block needs text that stays in place.
        if (body && pp_put(ctx, body, ctx->macro_store + record + ZK_MACRO_HEAD, h.body_length)) {
            pp_finish_output(ctx, body);
            int bp = 0, before = out->length;
            if (!arg_mode && body->length > 0)
                pp_operator_gap(ctx, out, (unsigned char)body->data[0]);
            preprocess_block(ctx, body->data, &bp, body->length, out, last_literal, object ? NULL : table, cond,
                             arg_mode, name_id);
            // The gap is checked at both edges of the expansion, here against the byte that
            // follows the invocation, and only if the macro produced output.
            if (!arg_mode && out->length > before)
                pp_operator_gap(ctx, out, byte_at(text, p, end));
        }
    }
    ctx->pp_macro_nesting--;
    ctx->pp_expansion_top--;
    // Newlines swallowed by the invocation are written back after the expansion, so that the
    // output keeps the source's line count; inside assembler text they are left out.
    if (!ctx->pp_asm_depth)
        for (int i = 0; i < newlines; i++)
            pp_put(ctx, out, "\2", 1);
    ctx->pp_pool_used = saved;
    return p;
}

// Replaces the two-byte parameter marker at position. The second byte holds the index in its low
// seven bits and the stringize flag. Without a table the marker is dropped.
int pp_substitute_param(CompileContext* ctx, char* text, int position, int end, ByteBuffer* out,
                        int* last_literal, MacroArgTable* args, uint8_t* cond, int arg_mode)
{
    int k = byte_at(text, position + 1, end);
    int p = position + 2;
    if (!args)
        return p;
    if ((k & 0x7F) >= args->count) {
        // A stringized argument that was not given (no variadic arguments) is "".
        if (k & ZK_MACRO_PARAM_STRINGIZED)
            pp_emit_string(ctx, out, "", 0, 0, last_literal);
        return p;
    }
    int n = 0;
    const char* a = token_range_trim(NULL, args->text[k & 0x7F], args->length[k & 0x7F], &n);
    if (k & ZK_MACRO_PARAM_STRINGIZED) {
        int saved = ctx->pp_pool_used;
        ByteBuffer* s = pp_borrow(ctx);
        if (!s)
            return p;
        // The index equal to params stands for the whole variable part, so all arguments from
        // there on go into one string. For (f, ...) called with ("x", 1, 2) the arguments 1 and 2
        // are joined.
        if ((k & 0x7F) == args->params && args->variadic) {
            // The variadic arguments with their commas, blanks kept where the source had them.
            for (int i = args->params; i < args->count; i++) {
                if (i > args->params) {
                    // White space before the comma stays one blank, as after it.
                    int len = 0;
                    const char* prev = token_range_trim(NULL, args->text[i - 1], args->length[i - 1], &len);
                    if (prev + len < args->text[i - 1] + args->length[i - 1])
                        pp_put(ctx, s, " ", 1);
                    pp_put(ctx, s, ",", 1);
                    if (args->blank_before[i])
                        pp_put(ctx, s, " ", 1);
                }
                const char* v = token_range_trim(NULL, args->text[i], args->length[i], &n);
                pp_copy_macro_arg(ctx, s, v, n);
            }
        } else {
            pp_copy_macro_arg(ctx, s, a, n);
        }
        // Runs of white space become one blank.
        int w = 0;
        // Compacts in place, which works because w never passes i. Only filler codes are merged;
        // real spaces inside a literal are above ZK_TOK_BLANK and stay as they are.
        for (int i = 0; i < s->length; i++) {
            unsigned char c = (unsigned char)s->data[i];
            if (c <= ZK_TOK_BLANK) {
                if (w > 0 && s->data[w - 1] != ' ')
                    s->data[w++] = ' ';
            } else {
                s->data[w++] = (char)c;
            }
        }
        // A filler at the front was never written, and this removes the one left at the end, so
        // the string starts and ends with real text.
        while (w > 0 && s->data[w - 1] == ' ')
            w--;
        pp_emit_string(ctx, out, s->data, w, 0, last_literal);
        ctx->pp_pool_used = saved;
        return p;
    }
    int before = out->length;
    if (!arg_mode && n > 0)
        pp_operator_gap(ctx, out, (unsigned char)a[0]);
    pp_expand_argument(ctx, a, n, out, last_literal, args, cond, arg_mode);
    if (arg_mode)
        return p;
    if (out->length > before)
        pp_operator_gap(ctx, out, byte_at(text, p, end));
    // A function-like macro's name as the argument takes the "(" that follows in the body.
    int s = before;
    while (s < out->length && (unsigned char)out->data[s] <= ZK_TOK_BLANK)
        s++;
    // Goes on only if the argument produced exactly one name and nothing else. With APPLY(f)
    // defined as "f(3)", APPLY(SQ) leaves the name SQ in the output, and the "(3)" is still
    // waiting in the body.
    if (s + ZK_TOK_WORD_SIZE != out->length || (unsigned char)out->data[s] != ZK_TOK_NAME)
        return p;
    int id = rd32(out->data + s + 1);
    int32_t rec = pp_macro_of(ctx, id);
    if (rec <= 0 || pp_macro_head(ctx, rec).params == ZK_MACRO_OBJECT || pp_on_expansion_stack(ctx, id))
        return p;
    int r = p;
    skip_fillers(text, &r, end);
    if (byte_at(text, r, end) != '(') {
        // A following parameter whose argument is a parenthesised list supplies the arguments.
        int after = 0;
        // The name is taken off the output because a successful rejoin writes its expansion there
        // instead; when it fails, the name is put back.
        out->length = s;
        if (byte_at(text, r, end) == ZK_TOK_MACRO_PARAM &&
            rejoin_invocation(ctx, text, r, end, out, id, last_literal, args, cond, arg_mode, &after))
            return after;
        pp_put_marker(ctx, out, ZK_TOK_NAME, &id, 4);
        return p;
    }
    // Removes the name written by the argument, since its expansion takes that place, and
    // continues from the "(" in the body.
    out->length = s;
    return pp_expand_macro(ctx, text, p, end, out, rec, id, last_literal, args, cond, arg_mode);
}

// Stores a pair of id and former record offset, where 0 means the name was not defined. Callers
// change the macro only after this succeeds.
bool pp_region_log(CompileContext* ctx, int id, int32_t previous)
{
    if (ctx->pp_log_count * 2 + 2 > ctx->pp_log_capacity &&
        !ZK_growRealloc(&ctx->macro_undo_log, ctx->pp_log_count * 2, &ctx->pp_log_capacity, 2, 4, ZK_LOG_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return false;
    }
    int32_t* log = (int32_t*)ctx->macro_undo_log;
    log[ctx->pp_log_count * 2] = id;
    log[ctx->pp_log_count * 2 + 1] = previous;
    ctx->pp_log_count++;
    return true;
}

static void put_region_marker(CompileContext* ctx, ByteBuffer* out, int code, int32_t value)
{
    uint8_t m[5] = { (uint8_t)code };
    memcpy(m + 1, &value, 4);
    pp_put_marker(ctx, out, ZK_TOK_CONTROL, m, 5);
}

// Remembers where the region's entries start in the log. There is one start and one type, so only
// a single region can be open at a time, and the type must not be zero or the end does nothing.
// The scope number comes from a falling counter, so each region gets its own.
void pp_private_include_begin(CompileContext* ctx, ByteBuffer* out, int type)
{
    ctx->pp_region_log_start = ctx->pp_log_count;
    int32_t scope = ctx->anon_counter--;
    put_region_marker(ctx, out, ZK_CTL_PRIVATE_BEGIN, scope);
    ctx->pp_region_type = (uint8_t)type;
}

void pp_private_include_end(CompileContext* ctx, ByteBuffer* out, bool undo)
{
    if (!ctx->pp_region_type)
        return;
    if (undo) {
        int32_t* log = (int32_t*)ctx->macro_undo_log;
        // Runs backwards so that the oldest entry wins. If X was A and the region made it B and
        // then C, the log holds A and then B; undoing sets B first and A last. The region's
        // records stay in the store, just no longer referenced by these names.
        for (int i = ctx->pp_log_count - 1; i >= ctx->pp_region_log_start; i--)
            if (hash_id_ok(ctx, log[i * 2]))
                *macro_field(ctx, log[i * 2]) = log[i * 2 + 1];
        ctx->pp_log_count = ctx->pp_region_log_start;
    }
    put_region_marker(ctx, out, ZK_CTL_PRIVATE_END, 0);
    ctx->pp_region_type = ZK_REGION_NONE;
}
