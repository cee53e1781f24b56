// Token-stream reading: the next significant character, markers that change
// the compile state, balanced skips and bracketed file names.
#include <string.h>

#include "zkcompile.h"
#include "zkstatements.h"

// Walks a tokenized text in which plain characters take one byte and names, literals and state
// markers take a token byte plus payload. Reading the next significant character applies the
// markers passed on the way and counts newlines, so it changes the compile context as well as
// returning a position. The skip routines step over whole items instead, so payload bytes are not
// mistaken for brackets; they count newlines but do not apply markers. Both kinds share
// current_line, so code that only looks ahead has to save and restore it. The file name reader
// combines the two: it starts with a significant-character read and then turns tokens back into
// text.
static int32_t rd32(const char* p) { int32_t v; memcpy(&v, p, 4); return v; }

// Applies marker 6, 7 or 8 at p (the caller has checked that it fits).
static void apply_marker(CompileContext* ctx, const char* p)
{
    switch ((unsigned char)p[0]) {
    case ZK_TOK_FILE_LINE:
        ctx->current_file = rd32(p + 1);
        ctx->current_line = rd32(p + 5);
        break;
    case ZK_TOK_LINE:
        ctx->current_line = rd32(p + 1);
        break;
    case ZK_TOK_CONTROL: {
        int32_t value = rd32(p + 2);
        switch ((unsigned char)p[1]) {
        case ZK_CTL_POSITION_MARK:
            ctx->position_mark = value;
            ctx->position_mark_file = (int16_t)ctx->current_file;
            // File and line are stored even when the mark is refused below; only position_mark
            // itself goes back to 0.
            ctx->position_mark_line = (uint32_t)ctx->current_line;
            // A function's origin is taken before its body: a mark inside a
            // body is refused (once, however often its tokens are read again).
            if (ctx->scope_depth > 0 && !ctx->defining_class) {
                uint32_t at = ((uint32_t)ctx->current_line << ZK_POS_FILE_BITS | (uint32_t)ctx->current_file) + 1;
                if (ctx->position_mark_reported != at && ctx->report_mode == ZK_REPORT_ALL)
                    error_pragma_in_function(ctx);
                // The place is remembered only in the mode that reports. A silent pass that
                // recorded it would suppress the error when the same tokens are read again with
                // reporting on.
                if (ctx->report_mode == ZK_REPORT_ALL)
                    ctx->position_mark_reported = at;
                ctx->position_mark = 0;
            }
            break;
        case ZK_CTL_PACK_PUSH:
            // When the stack cannot grow, the push is dropped as a whole and pack_value keeps its
            // old value.
            if (ctx->pack_count >= ctx->pack_capacity &&
                !ZK_growRealloc((void**)&ctx->pack_stack, ctx->pack_count, &ctx->pack_capacity, 1, 4,
                                ZK_PACK_STACK_STEP))
                break;
            // The stack holds the value in force before the push. A marker value of 0 saves it
            // without changing it: with 8 in force, pushing 0 leaves 8, while pushing 4 sets 4 and
            // a later pop brings back 8.
            ctx->pack_stack[ctx->pack_count++] = ctx->pack_value;
            if (value)
                ctx->pack_value = value;
            break;
        case ZK_CTL_PACK_POP:
            // A pop with nothing on the stack sets the value to 0 and leaves the count alone.
            ctx->pack_value = ctx->pack_count > 0 ? ctx->pack_stack[--ctx->pack_count] : 0;
            break;
        case ZK_CTL_PACK_SET: ctx->pack_value = value; break;
        case ZK_CTL_PRIVATE_BEGIN:
            ctx->private_scope_number = value;
            ctx->private_scope = 1;
            break;
        case ZK_CTL_PRIVATE_END:
            ctx->private_scope_number = value;
            ctx->private_scope = 0;
            break;
        case ZK_CTL_C_BEGIN: ctx->settings.c_mode_depth++; break;
        case ZK_CTL_C_END: ctx->settings.c_mode_depth--; break;
        default: break;
        }
        break;
    }
    default:
        break;
    }
}

// The position moves only if the byte there equals the expected marker and is one of the three
// kinds apply_marker handles; otherwise neither position nor context changes.
void token_marker_process(CompileContext* ctx, const char* text, int* position, int length, int marker)
{
    (void)length;
    unsigned char b = (unsigned char)text[*position];
    if (b != (unsigned char)marker || (b != ZK_TOK_FILE_LINE && b != ZK_TOK_CONTROL && b != ZK_TOK_LINE))
        return;
    apply_marker(ctx, text + *position);
    *position += zk_marker_size(b);
}

// The walk over blanks and markers to the next significant character.
static __attribute__((noinline)) int nextchar_walk(CompileContext* ctx, const char* text, int position, int end,
                                                   char* ch)
{
    int p = position;
    unsigned char last = 0;
    while (p < end) {
        unsigned char b = (unsigned char)text[p];
        if (b >= ZK_TOK_FIRST_SIGNIFICANT) {
            if (ch)
                *ch = (char)b;
            return p;
        }
        last = b;
        // A marker cut off by end is stepped over but not applied, because its payload is not all
        // inside the range. That step can carry p beyond end, which is why the function returns
        // end and not p.
        int size = zk_marker_size(b);
        if (b == ZK_TOK_NEWLINE)
            ctx->current_line++;
        else if (b >= ZK_TOK_FILE_LINE && p + size <= end)
            apply_marker(ctx, text + p);
        p += size;
    }
    // With no significant character left, ch gets the last byte that began a skipped item, or 0 if
    // the range was empty from the start.
    if (ch)
        *ch = (char)(position >= end ? 0 : last < ZK_TOK_FIRST_SIGNIFICANT ? last : 0);
    return end;
}

// Newlines and markers passed here take effect at once, so reading the same stretch twice counts
// its lines twice. Callers that only peek put current_line back. ch may be null.
ZKAPI int ZK_STD ZK_compile_get_nextchar(CompileContext* ctx, const char* text, int position, int end, char* ch)
{
    // Many reads start on the character itself: answered without the walk's frame.
    if (position < end && (unsigned char)text[position] >= ZK_TOK_FIRST_SIGNIFICANT) {
        if (ch)
            *ch = text[position];
        return position;
    }
    return nextchar_walk(ctx, text, position, end, ch);
}

struct SkipState {
    CompileContext* ctx;
    const char* text;
    int end;
    bool count_lines;
};

static bool is_literal_marker(unsigned char b)
{
    return (b >= ZK_TOK_STRING && b <= ZK_TOK_MACRO_PARAM) || b == ZK_TOK_FILE_LINE;
}

// Steps over one item at p without applying it; returns the next position.
static int step_item(SkipState* st, int p)
{
    unsigned char b = (unsigned char)st->text[p];
    if (b >= ZK_TOKEN_TEXT)
        return p + 1;
    if (b == ZK_TOK_NEWLINE && st->count_lines)
        st->ctx->current_line++;
    int next = p + zk_marker_size(b);
    // The size of an item cut off by end would lead outside the range, so the result is clamped.
    return next < st->end ? next : st->end;
}

// Skips a comment at p, if one starts there; returns the position after it.
static int skip_comment(SkipState* st, int p)
{
    const char* t = st->text;
    if (p + 1 >= st->end || t[p] != '/')
        return p;
    if (t[p + 1] == '/') {
        p += 2;
        // Stops on the newline, not behind it, so that the caller's loop meets it and counts it
        // once.
        while (p < st->end && t[p] != ZK_TOK_NEWLINE)
            p++;
        return p;
    }
    if (t[p + 1] == '*') {
        p += 2;
        while (p + 1 < st->end && !(t[p] == '*' && t[p + 1] == '/')) {
            if (t[p] == ZK_TOK_NEWLINE && st->count_lines)
                st->ctx->current_line++;
            p++;
        }
        // An unclosed comment leaves the loop at the last byte, where adding 2 would overshoot, so
        // it yields end.
        return p + 2 < st->end ? p + 2 : st->end;
    }
    return p;
}

// Finds the closer of a group opened just before p; returns its position, or end.
static int skip_group(SkipState* st, int p, char open, char close)
{
    const unsigned char* t = (const unsigned char*)st->text;
    const int end = st->end;
    const unsigned char o = (unsigned char)open, e = (unsigned char)close;
    // Depth starts at 1 because the caller has already passed the opener. For "(()())" with p = 1
    // the depth runs 2, 1, 2, 1, 0 and the result is 5, the closer itself. Other bracket kinds are
    // ignored.
    int depth = 1;
    while (p < end) {
        unsigned char b = t[p];
        if (b < ZK_TOKEN_TEXT) {
            if (b == ZK_TOK_NEWLINE && st->count_lines)
                st->ctx->current_line++;
            p += zk_marker_size(b);
            continue;
        }
        if (b == '/') {
            // A slash that starts no comment comes back with q equal to p and is then treated as
            // an ordinary character.
            int q = skip_comment(st, p);
            if (q != p) {
                p = q;
                continue;
            }
        }
        if (b == o)
            depth++;
        else if (b == e && --depth == 0)
            return p;
        p++;
    }
    return end;
}

// Template arguments from behind '<': the closing '>', or an early stop.
static int skip_template(SkipState* st, int p, bool* early)
{
    int depth = 1;
    *early = false;
    while (p < st->end) {
        int q = skip_comment(st, p);
        if (q != p) {
            p = q;
            continue;
        }
        const char* t = st->text;
        char c = t[p];
        if ((unsigned char)c < ZK_TOKEN_TEXT) {
            int next = p + zk_marker_size((unsigned char)c);
            bool literal = is_literal_marker((unsigned char)c);
            p = step_item(st, p);
            // A '<' behind a literal is taken as a comparison or, when doubled, as a shift, so it
            // is passed without raising the depth.
            if (literal && p < st->end) {
                int save = st->ctx->current_line;
                char ch;
                int r = ZK_compile_get_nextchar(st->ctx, t, next, st->end, &ch);
                // This was only a peek. If no '<' follows, the loop walks the same newlines again
                // and would count them twice.
                st->ctx->current_line = save;
                if (r < st->end && t[r] == '<')
                    p = r + (r + 1 < st->end && t[r + 1] == '<' ? 2 : 1);
            }
            continue;
        }
        if (c == '(') {
            // A parenthesised part is skipped as one piece, so a '>' inside it does not close the
            // argument list.
            p = skip_group(st, p + 1, '(', ')');
            if (p < st->end)
                p++;
            continue;
        }
        if (c == '<') {
            depth++;
        } else if (c == '>') {
            if (--depth == 0)
                return p;
        } else if (c == ')' || c == ';' || (c == '=' && !(p + 1 < st->end && t[p + 1] == '=') &&
                                             !(p > 0 && strchr("=!<>", t[p - 1])))) {
            *early = true;
            // The neighbour tests let only a lone '=' stop the scan; "==" and "!=" are passed as
            // operators.
            return p;
        } else if (c == '{') {
            // A brace also stops the scan but leaves early false, so the caller handles it like a
            // normal stop and can hand '{' back through out.
            return p;
        }
        p++;
    }
    return st->end;
}

// The matching modes expect *position just behind the opener and stop on the closer. In most modes
// out is an optional byte that receives the character found, but ZK_SKIP_FIND_NAME passes a name
// number in the pointer itself.
ZKAPI int ZK_STD ZK_compile_skip_source_code(CompileContext* ctx, const char* text, int* position, int end,
                                             int mode, void* out)
{
    SkipState st = { ctx, text, end, mode != ZK_SKIP_BLANK_LINES };
    int start_line = ctx->current_line;
    int p = *position;
    bool early = false;
    switch (mode) {
    case ZK_SKIP_MATCHING_PAREN: p = skip_group(&st, p, '(', ')'); break;
    case ZK_SKIP_MATCHING_BRACKET: p = skip_group(&st, p, '[', ']'); break;
    case ZK_SKIP_MATCHING_BRACE: p = skip_group(&st, p, '{', '}'); break;
    case ZK_SKIP_TEMPLATE_ARGS: p = skip_template(&st, p, &early); break;
    case ZK_SKIP_FIND_NAME: {
        int32_t name = (int32_t)(intptr_t)out;
        while (p < end) {
            unsigned char b = (unsigned char)text[p];
            // Success is reported by writing ZK_SKIP_NAME_FOUND into *position in place of a
            // position. If the name does not turn up before the first '(', *position is untouched.
            // The return value is the starting line either way.
            if (b == ZK_TOK_NAME && p + 5 <= end && rd32(text + p + 1) == name) {
                *position = ZK_SKIP_NAME_FOUND;
                break;
            }
            if (b == '(')
                break;
            p = step_item(&st, p);
        }
        ctx->current_line = start_line;
        return start_line;
    }
    case ZK_SKIP_TO_END: {
        int last = p;
        while (p < end) {
            unsigned char b = (unsigned char)text[p];
            int next = step_item(&st, p);
            // last moves only past items from ZK_TOK_FILE_LINE upward, so trailing lower ones stay
            // outside the result. Newlines passed on the way remain counted.
            if (b >= ZK_TOK_FILE_LINE)
                last = next;
            p = next;
        }
        *position = last;
        return last;
    }
    case ZK_SKIP_BLANK_LINES:
        // Newlines are overwritten in the text itself, so the buffer must be writable despite the
        // const parameter. Going item by item keeps payload bytes that happen to equal a newline
        // unchanged.
        for (; p < end; p = step_item(&st, p))
            if (text[p] == ZK_TOK_NEWLINE)
                ((char*)text)[p] = ZK_TOK_BLANK;
        ctx->current_line = start_line;
        *position = end;
        return end;
    default:
        while (p < end) {
            // These two modes do not recognise comments: slashes count as plain characters.
            int q = mode == ZK_SKIP_TO_LINE_END || mode == ZK_SKIP_TO_LAST_NAME ? p : skip_comment(&st, p);
            if (q != p) {
                p = q;
                continue;
            }
            unsigned char b = (unsigned char)text[p];
            if (b < ZK_TOKEN_TEXT) {
                if (mode == ZK_SKIP_TO_LINE_END && b == ZK_TOK_NEWLINE)
                    goto stop;
                // Only a name or symbol token that ends exactly at end is accepted: with end = 20
                // it must start at 15. Without one the scan runs to end.
                if (mode == ZK_SKIP_TO_LAST_NAME && (b == ZK_TOK_NAME || b == ZK_TOK_SYMBOL) && p + 5 == end)
                    goto stop;
                p = step_item(&st, p);
                continue;
            }
            char c = (char)b;
            switch (mode) {
            case ZK_SKIP_TO_BRACE:
            case ZK_SKIP_TO_STATEMENT_END:
                if (c == '(') {
                    // Semicolons and braces inside parentheses, as in the head of a for loop, must
                    // not end the search.
                    p = skip_group(&st, p + 1, '(', ')');
                    if (p < end)
                        p++;
                    continue;
                }
                if (c == '{' || (mode == ZK_SKIP_TO_STATEMENT_END && c == ';'))
                    goto stop;
                break;
            case ZK_SKIP_TO_PAREN:
                if (c == '(')
                    goto stop;
                break;
            case ZK_SKIP_TO_COLON:
                if (c == '<') {
                    bool e;
                    // A colon inside template arguments is passed over. If the skip stops on
                    // something other than '>', the loop examines that character itself.
                    p = skip_template(&st, p + 1, &e);
                    if (p < end && text[p] == '>')
                        p++;
                    continue;
                }
                if (c == ':')
                    goto stop;
                break;
            case ZK_SKIP_TO_INIT_SEPARATOR:
                if (c == ',' || c == '[' || c == '}')
                    goto stop;
                if (c == '+') {
                    char nc;
                    int save = ctx->current_line;
                    // Peeks for '[' behind the '+'. The stop is on the '+', so the caller still
                    // sees both characters.
                    int q2 = ZK_compile_get_nextchar(ctx, text, p + 1, end, &nc);
                    ctx->current_line = save;
                    if (q2 < end && nc == '[')
                        goto stop;
                }
                break;
            case ZK_SKIP_TO_ARGUMENT_END:
            case ZK_SKIP_TO_DESIGNATOR_END:
                if (c == '(' || c == '[' || c == '{') {
                    // Nested groups are passed whole, so their commas do not end the argument: in
                    // "(,)," the scan goes from 0 to 3 and stops on the last comma.
                    p = skip_group(&st, p + 1, c, c == '(' ? ')' : c == '[' ? ']' : '}');
                    if (p < end)
                        p++;
                    continue;
                }
                if (c == ')' || c == ',' || c == '}')
                    goto stop;
                if (mode == ZK_SKIP_TO_DESIGNATOR_END && c == '=' && !(p + 1 < end && text[p + 1] == '=')) {
                    // A designator: '.', a name, then the single '='.
                    int back = p - 1;
                    while (back >= 0 && (unsigned char)text[back] <= ZK_TOK_BLANK)
                        back--;
                    if (back >= 4 && (unsigned char)text[back - 4] == ZK_TOK_NAME) {
                        int b2 = back - 5;
                        while (b2 >= 0 && (unsigned char)text[b2] <= ZK_TOK_BLANK)
                            b2--;
                        if (b2 >= 0 && text[b2] == '.')
                            goto stop;
                    }
                }
                break;
            default:
                break;
            }
            p++;
        }
    stop:
        break;
    }
    if (p > end)
        p = end;
    // An early end is told apart by the special byte in out, and the position stays on the
    // character that stopped the scan. Without out the caller gets only the position.
    if (mode == ZK_SKIP_TEMPLATE_ARGS && early && out) {
        *position = p;
        *(unsigned char*)out = ZK_SKIP_EARLY_END;
        return p;
    }
    *position = p;
    // After a matching mode p is on the closer, so out receives that closer, while 0 means the end
    // was reached without one. A stop on a newline instead moves the position on to the next
    // significant character.
    if (out && p < end) {
        char c;
        *position = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        *(char*)out = c;
    } else if (out) {
        *(char*)out = 0;
    }
    return *position;
}

ZKAPI int ZK_getbuf_filename(CompileContext* ctx, const char* text, int* position, int end, char* buffer,
                             int capacity, int* length)
{
    // Returns before *position or the buffer is touched.
    if (!buffer || capacity <= 0)
        return 0;
    char ch;
    int p = ZK_compile_get_nextchar(ctx, text, *position, end, &ch);
    int n = 0;
    int result = 0;
    auto put = [&](const char* s, int k) {
        // One byte is kept for the terminator: a capacity of 4 holds at most 3 characters, and the
        // rest is dropped silently.
        for (int i = 0; i < k && n < capacity - 1; i++)
            buffer[n++] = s[i];
    };
    while (p < end) {
        unsigned char b = (unsigned char)text[p];
        if (b == '>') {
            result = 1;
            p++;
            break;
        }
        // A caller that passes length wants the name to end with the line. The newline is left
        // unread here and is counted by the final significant-character read. Without length it
        // becomes a space.
        if (b == ZK_TOK_NEWLINE && length)
            break;
        if (b >= ZK_TOKEN_TEXT) {
            put((const char*)&text[p], 1);
            p++;
            continue;
        }
        int size = zk_marker_size(b);
        // A shortened size fails the tests for 5 below, so the payload of a cut-off token is not
        // read.
        if (p + size > end)
            size = end - p;
        if (b <= ZK_TOK_BLANK || b == ZK_TOK_STRINGIZE || b == ZK_TOK_PASTE) {
            if (b == ZK_TOK_NEWLINE)
                ctx->current_line++;
            put(" ", 1);
        } else if (b == ZK_TOK_NAME && size == 5) {
            char name[512];
            int k = ZK_compile_get_name_varpos(ctx, rd32(text + p + 1), name, sizeof name, 0);
            put(name, k);
            // Two adjacent name tokens carry no blank between them, so one is added to keep the
            // words apart.
            if (p + 5 < end && (unsigned char)text[p + 5] == ZK_TOK_NAME)
                put(" ", 1);
        } else if (b == ZK_TOK_SYMBOL && size == 5) {
            char name[512];
            int k = ZK_compile_get_name_parapos(ctx, rd32(text + p + 1), name, sizeof name, 0);
            put(name, k);
        } else if (b == ZK_TOK_STRING && size == 5) {
            int32_t off = rd32(text + p + 1);
            // The literal's characters begin 5 bytes into its pool entry; the check requires at
            // least one byte there inside the used part, and strnlen is held to the same limit.
            if (ctx->string_pool && off >= 0 && off + 5 < ctx->string_pool_used) {
                const char* lit = ctx->string_pool + off + 5;
                int k = (int)strnlen(lit, (size_t)(ctx->string_pool_used - off - 5));
                // Unlike names, which may be cut short, a literal goes in whole or not at all:
                // with capacity 10 and n = 4, 5 characters fit and 6 are left out. One containing
                // '%' is also left out.
                if (!memchr(lit, '%', (size_t)k) && n + k < capacity)
                    put(lit, k);
            }
        }
        p += size;
    }
    while (n > 0 && buffer[n - 1] == ' ')
        n--;
    buffer[n] = 0;
    // Running out of text without '>' returns 0 with no error and leaves *length unset. A '>' as
    // the very last byte also gives p == end, but result is 1 and the normal exit is taken.
    if (p >= end && !result) {
        *position = end;
        return 0;
    }
    // Only the stop at a newline gets here with result 0. An empty name is then an error, while a
    // non-empty one is handed over with a return of 0.
    if (!result && n == 0)
        error_syntax_at_token(ctx, text, p, end, ',', 0);
    if (length) {
        *length = n;
        *position = ZK_compile_get_nextchar(ctx, text, p, end, &ch);
    } else {
        *position = p;
    }
    return result;
}
