// The compile's text sink, the error files and the small renderers that
// messages use as arguments.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkcompile.h"
#include "zkinternal.h"
#include "run_environment.h"
#include "msgformat.h"
#include "zkpreprocess.h"

// Gathers a compile's message text in its context, echoes it to stdout when the settings allow,
// and renders operators, names and tokens as message arguments. Formatted text goes from
// compile_message to compile_message_text, which may print it, then to compile_message_keep, which
// extends message_text and message_length together. The syntax error routines find a token in the
// marker-coded source, render it into a local buffer and pass that buffer's address to
// ZK_compile_err. In that source a byte below ZK_TOKEN_TEXT is a marker, which may be followed by
// a binary value, so scanning code steps by zk_marker_size.
#define ZK_ERROR_FILE "z.err"

bool program_dir_path(char* out, const char* name)
{
    size_t d = strlen(zk_run_env.program_dir), n = strlen(name);
    // The limit counts characters without the terminator, so `out` needs room for ZK_ERR_PATH_MAX
    // + 1 bytes. The two parts are joined with no separator between them.
    if (d + n > ZK_ERR_PATH_MAX)
        return false;
    memcpy(out, zk_run_env.program_dir, d);
    memcpy(out + d, name, n + 1);
    return true;
}

// Appends a finished text to the context's message text and prints it.
void compile_message_text(CompileContext* ctx, const char* text, int n)
{
    // Without a context there are no settings to consult, so the text is printed. With one, the
    // settings suppress only the printing; the text is still kept.
    if (!ctx || (!ctx->settings.message_in_progress && ctx->settings.compile_mode != ZK_MODE_SILENT)) {
        fwrite(text, 1, (size_t)n, stdout);
        fflush(stdout);
    }
    compile_message_keep(ctx, text, n);
}

// Appends a text that has been printed already (or is not to be) to the
// context's message text.
void compile_message_keep(CompileContext* ctx, const char* text, int n)
{
    if (!ctx)
        return;
    // The sum is made in 64 bits so it cannot wrap before the check, and the limit keeps
    // message_length within int32_t. With 10 bytes held and 5 added, need is 16: 15 characters and
    // the terminator, which message_length does not count.
    int64_t need = (int64_t)ctx->message_length + n + 1;
    if (need > INT32_MAX)
        return;
    char* grown = (char*)realloc(ctx->message_text, (size_t)need);
    if (!grown)
        return;  // the old text stays
    memcpy(grown + ctx->message_length, text, (size_t)n);
    grown[ctx->message_length + n] = 0;
    ctx->message_text = grown;
    ctx->message_length += n;
}

// Returns the length of the formatted text, or 0 when formatting failed or the text did not fit in
// ZK_MSG_FORMAT_MAX bytes with its terminator.
int compile_message(CompileContext* ctx, const char* format, ...)
{
    char area[ZK_MSG_FORMAT_MAX];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(area, sizeof area, format, ap);
    va_end(ap);
    if (n < 0 || n >= (int)sizeof area) {
        n = 0;  // a text that does not fit is replaced by the empty text
        area[0] = 0;
    }
    compile_message_text(ctx, area, n);
    return n;
}

// Ends the life of the collected text: the two write modes store it in the error file and then
// free it, ZK_END_FREE only frees it. The pointer and length are cleared afterwards, so later
// appends start afresh.
void compile_end_write_errors(char** text, int32_t* length, uint32_t errors, int end_type)
{
    (void)errors;
    if (end_type == ZK_END_WRITE || end_type == ZK_END_WRITE_QUIET) {
        char path[ZK_PATH_MAX];
        // A path that is too long skips the write, but the text is still freed below. A null text
        // is written as zero bytes.
        if (program_dir_path(path, ZK_ERROR_FILE))
            ZK_writefile(path, *text ? *text : "", *text ? (size_t)*length : 0, 0);
    } else if (end_type != ZK_END_FREE) {
        // Any other end type leaves the text and its length with the caller, who still owns them.
        return;
    }
    free(*text);
    *text = NULL;
    *length = 0;
}

// The line break comes before the record, so the file does not end in one. Prefix "A", text "x"
// and suffix "B" append a line reading "(A)   x        B". Binary mode keeps the "\r\n" from being
// translated again on Windows, and a file that cannot be opened drops the record silently.
void log_append_line(const char* suffix, const char* path, const char* text, const char* prefix)
{
    FILE* f = fopen(path, "ab");
    if (!f)
        return;
    fputs("\r\n", f);
    if (prefix)
        fprintf(f, "(%s)   ", prefix);
    fputs(text ? text : "", f);
    if (suffix)
        fprintf(f, "        %s", suffix);
    fclose(f);
}

// Copies as much of the text as fits and always terminates it when capacity is positive: "hello"
// with capacity 4 becomes "hel".
static void copy_cut(char* buffer, int capacity, const char* text)
{
    if (capacity <= 0)
        return;
    size_t n = strlen(text);
    if (n > (size_t)capacity - 1)
        n = (size_t)capacity - 1;
    memcpy(buffer, text, n);
    buffer[n] = 0;
}

void operator_text(int code, char* buffer, int capacity)
{
    // The operator code is the index, so the order here must follow the codes: 0 gives "+", 16
    // gives "=" and 17 gives "return".
    static const char* const texts[ZK_OP_COUNT] = {
        "+", "-", "*", "/", "%", "&", "^", "|", "<<", ">>", "<", ">", "<=", ">=", "==", "!=",
        "=", "return", ":", ".*", "&&", "||",
    };
    // Codes outside the table are looked up as message lines instead; a lookup that returns 0
    // leaves an empty text.
    if (code >= 0 && code < ZK_OP_COUNT)
        copy_cut(buffer, capacity, texts[code]);
    else if (ZK_GetMsgLine(code, buffer, capacity) == 0 && capacity > 0)
        buffer[0] = 0;
}

// Writes the text at buffer + start, cut to stay before `end`, and returns the index of its
// terminator, so a caller can go on appending there. An empty or negative range writes nothing and
// returns start.
int special_name_text(int id, char* buffer, int start, int end)
{
    static const char* const specials[9] = {
        "laySep", "", "ClassBase:", "destructor", "constructor", "ClassFriend", "ClassVar", "namespace", "",
    };
    if (start < 0 || end <= start)
        return start;
    char text[32];
    // Ids -1 to -9 map to entries 0 to 8, so -3 gives "ClassBase:" and -2 an empty text.
    if (id <= -1 && id >= -9)
        snprintf(text, sizeof text, "%s", specials[-id - 1]);
    else if (id == 0)
        snprintf(text, sizeof text, "zeroName");
    else if (end - start > 16)
        snprintf(text, sizeof text, id < 0 ? "unName%08x" : "+Name0%08x", id < 0 ? (unsigned)-(int64_t)id : (unsigned)id);
    else
        snprintf(text, sizeof text, "unKnownName");
    copy_cut(buffer + start, end - start, text);
    return start + (int)strlen(buffer + start);
}

// Renders one name argument; `a` selects the lookup, while `b` and `c` supply the id in some
// cases. The result is the caller's buffer, except for a capacity of zero or less, where it is a
// constant empty string.
const char* message_arg_text(CompileContext* ctx, int64_t a, int64_t b, int64_t c, char* buffer, int capacity)
{
    if (capacity <= 0)
        return "";
    buffer[0] = 0;
    // The order of the tests matters: `c` is consulted only when `a` lies above ZK_NAME_NOT_FOUND
    // and below ZK_NAME_KEYWORD_BASE. In the not-found case a `b` below that value is itself the
    // name id.
    if (a == ZK_NAME_NOT_FOUND) {
        if (b <= ZK_NAME_NOT_FOUND - 1)
            ZK_compile_get_name_varpos(ctx, (int)b, buffer, capacity, 0);
        else
            special_name_text((int)a, buffer, 0, capacity);
    } else if (a >= ZK_NAME_KEYWORD_BASE) {
        ZK_compile_get_name_varpos(ctx, (int)a, buffer, capacity, 0);
    } else if (a < ZK_NAME_NOT_FOUND) {
        ZK_compile_get_name_parapos(ctx, (int)b, buffer, capacity, 0);
    } else if (c >= ZK_MSG_NOTE_FIRST) {
        ZK_GetMsgLine((int)c, buffer, capacity);
    } else {
        special_name_text((int)a, buffer, 0, capacity);
    }
    return buffer;
}

// A value in the source follows a one-byte marker and may be unaligned, so it is copied rather
// than read through an int pointer.
static int32_t read_i32(const char* p) { int32_t v; memcpy(&v, p, 4); return v; }

// Replaces the '%' of every conversion by a blank, so a token never acts as a format.
static void defuse_percent(char* s)
{
    for (; *s; s++)
        if (*s == '%')
            *s = ' ';
}

// A string literal of the pool as it could be written: quoted, with the
// escapes of its control bytes, quotes and backslashes, so it stays on one line.
static void literal_text(CompileContext* ctx, int32_t off, bool wide, char* buffer, int capacity)
{
    if (capacity <= 0)
        return;
    buffer[0] = 0;
    // An offset whose entry head does not lie inside the used part of the pool gives an empty
    // text, without quotes. The 64-bit sum keeps a large offset from wrapping past the check.
    if (!ctx || !ctx->string_pool || off < 0 || (int64_t)off + ZK_POOL_HEAD > ctx->string_pool_used)
        return;
    int32_t len;
    memcpy(&len, ctx->string_pool + off, 4);
    // A length that runs past the used pool is treated as zero, which renders as an empty pair of
    // quotes.
    if (len < 0 || (int64_t)off + ZK_POOL_HEAD + len > ctx->string_pool_used)
        len = 0;
    const unsigned char* t = (const unsigned char*)ctx->string_pool + off + ZK_POOL_HEAD;
    int step = wide ? 2 : 1;
    // A wide literal is read in whole two-byte units, so an odd last byte is dropped before the
    // units are tested from the end.
    len -= len % step;
    while (len >= step && t[len - step] == 0 && t[len - 1] == 0)
        len -= step;  // the terminator is not part of what was written
    int k = 0;
    enum { ROOM_FOR_TAIL = 10 };  // an escape, "...", the closing quote and the NUL
    if (capacity < ROOM_FOR_TAIL + 3)
        return;
    if (wide)
        buffer[k++] = 'L';
    buffer[k++] = '"';
    for (int i = 0; i < len; i += step) {
        if (k >= capacity - ROOM_FOR_TAIL) {
            memcpy(buffer + k, "...", 3);
            k += 3;
            break;
        }
        unsigned c = wide ? (unsigned)(t[i] | t[i + 1] << 8) : t[i];
        if (c > 0xFF) {
            k += snprintf(buffer + k, 7, "\\u%04x", c);
            continue;
        }
        const char* esc = c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : c == '\\' ? "\\\\"
                          : c == '"' ? "\\\"" : NULL;
        if (esc) {
            memcpy(buffer + k, esc, 2);
            k += 2;
        } else if (c < ' ' || c == 0x7F) {
            k += snprintf(buffer + k, 5, "\\x%02x", c);
        } else {
            buffer[k++] = (char)c;
        }
    }
    buffer[k++] = '"';
    buffer[k] = 0;
}

// Renders the token at `p` and returns how many source bytes it covers, not how many characters
// were written, so a cut text still advances correctly. It returns 0 only when there is nothing to
// read or no room. Spellings are tried before markers, and longer ones before their own prefixes.
int token_text_at(CompileContext* ctx, const char* p, int available, char* buffer, int capacity)
{
    if (capacity <= 0 || available <= 0)
        return 0;
    static const char* const ops3[] = { "<<=", ">>=" };
    static const char* const ops2[] = { "&&", "<<", "==", ">>", "||", "<=", ">=" };
    unsigned char b = (unsigned char)p[0];
    // The final test on b is needed because strchr also finds the terminator when asked for a zero
    // byte. "%=" is shown as " =" after the percent sign is replaced.
    if (available >= 2 && p[1] == '=' && strchr("!%&*+-/^|", b) && b) {
        char t[3] = { (char)b, '=', 0 };
        copy_cut(buffer, capacity, t);
        defuse_percent(buffer);
        return 2;
    }
    // These must precede the two-character list, or "<<=" would match "<<" and leave "=" as a
    // separate token.
    for (const char* op : ops3)
        if (available >= 3 && memcmp(p, op, 3) == 0) {
            copy_cut(buffer, capacity, op);
            return 3;
        }
    for (const char* op : ops2)
        if (available >= 2 && memcmp(p, op, 2) == 0) {
            copy_cut(buffer, capacity, op);
            return 2;
        }
    if (b == '<' || b == '>') {
        copy_cut(buffer, capacity, b == '<' ? "<" : ">");
        return 1;
    }
    if (b >= 0x80 && (available == 1 || (unsigned char)p[1] < 0x80)) {
        // A byte of a double-byte character standing alone.
        snprintf(buffer, (size_t)capacity, "0x%02X", b);
        return 1;
    }
    int n = 0;
    // A run of plain text is taken whole up to the next marker; only the copy is limited by
    // capacity.
    while (n < available && (unsigned char)p[n] >= ZK_TOKEN_TEXT)
        n++;
    if (n > 0) {
        int k = n < capacity - 1 ? n : capacity - 1;
        memcpy(buffer, p, (size_t)k);
        buffer[k] = 0;
        defuse_percent(buffer);
        return n;
    }
    int size = zk_marker_size(b);
    char note[ZK_MSG_AREA / 8];
    // A marker is decoded only if its value is surely present: 9 bytes for the types from
    // ZK_TOK_DOUBLE to ZK_TOK_UINT64, one marker and eight of value, and 5 for the rest. Otherwise
    // the code falls through to the single-byte forms.
    if (b < ZK_TOKEN_TEXT && available >= (b >= ZK_TOK_DOUBLE && b <= ZK_TOK_UINT64 ? 9 : 5) && capacity > 16) {
        if (b == ZK_TOK_NAME) {
            ZK_compile_get_name_varpos(ctx, read_i32(p + 1), buffer, capacity, 0);
            defuse_percent(buffer);
            return size;
        }
        if (b == ZK_TOK_STRING || b == ZK_TOK_WSTRING) {
            ZK_GetMsgLine(ZK_NOTE_TOKEN_KIND, note, sizeof note);
            char lit[ZK_MSG_AREA / 4];
            lit[0] = 0;
            if (b == ZK_TOK_STRING)
                literal_text(ctx, read_i32(p + 1), false, lit, sizeof lit);
            snprintf(buffer, (size_t)capacity, "string %s: %s", note, lit);
            defuse_percent(buffer);
            return size;
        }
        if (b >= ZK_TOK_CHAR && b <= ZK_TOK_UINT64) {
            // Numeric kinds are brought to double so one format serves them; an int of 5 is shown
            // as the kind's note followed by "5.000000".
            double v = 0;
            switch (b) {
            case ZK_TOK_CHAR: v = (unsigned char)p[1]; break;
            case ZK_TOK_WCHAR: { int16_t w; memcpy(&w, p + 1, 2); v = w; break; }
            case ZK_TOK_INT: v = read_i32(p + 1); break;
            case ZK_TOK_UINT: { uint32_t u; memcpy(&u, p + 1, 4); v = u; break; }
            case ZK_TOK_FLOAT: { float f; memcpy(&f, p + 1, 4); v = f; break; }
            case ZK_TOK_DOUBLE: memcpy(&v, p + 1, 8); break;
            case ZK_TOK_INT64: { int64_t x; memcpy(&x, p + 1, 8); v = (double)x; break; }
            default: { uint64_t x; memcpy(&x, p + 1, 8); v = (double)x; break; }
            }
            ZK_GetMsgLine(ZK_NOTE_TOKEN_KIND, note, sizeof note);
            snprintf(buffer, (size_t)capacity, "%s: %f", note, v);
            defuse_percent(buffer);
            return size;
        }
        if (b == ZK_TOK_SYMBOL) {
            ZK_compile_get_name_parapos(ctx, read_i32(p + 1), buffer, capacity, 0);
            defuse_percent(buffer);
            return size;
        }
        if (b == ZK_TOK_BUILTIN) {
            copy_cut(buffer, capacity, "__builtin__");
            return size;
        }
    }
    if (b >= 0x80) {
        snprintf(buffer, (size_t)capacity, "0x%02X", b);
        return 1;
    }
    if (capacity >= 2) {
        buffer[0] = (char)b;
        buffer[1] = 0;
        defuse_percent(buffer);
    }
    return 1;
}

// Message 2059 for an operand that failed before the item at the position: a
// token there (a name, a keyword, a literal) is shown by its text, anything
// else as `character`. The line stays the current one.
void error_expr_syntax_at(CompileContext* ctx, const char* text, int position, int end, int character, int site)
{
    int p = position;
    while (p < end && (unsigned char)text[p] <= ZK_TOK_BLANK)
        p++;
    unsigned char b = p < end ? (unsigned char)text[p] : 0;
    char token[ZK_MSG_AREA / 4];
    token[0] = 0;
    if (b >= ZK_TOK_NAME && b < ZK_TOKEN_TEXT)
        token_text_at(ctx, text + p, end - p, token, sizeof token);
    // A token that rendered as empty also takes the second form, so the message still carries
    // `character`.
    if (token[0])
        ZK_compile_err(ZK_MSG_OPERAND_SYNTAX, ctx, (int64_t)(intptr_t)token, 0, 0, site, -1);
    else
        ZK_compile_err(ZK_MSG_OPERAND_SYNTAX, ctx, 0, 0, character, site, -1);
}

void error_syntax_expected(CompileContext* ctx, const char* text, int position, int end, int expected, int site)
{
    if (error_syntax_at_token(ctx, text, position, end, expected, site) >= end)
        ZK_compile_err(ZK_MSG_SYNTAX, ctx, 0, expected, site, 0, -1);  // no token left: the end of the text
}

// Reports the token after `position` and returns the offset just past it. When no token is found
// before `end` it reports nothing and returns that offset, leaving the message to the caller. An
// `expected` of zero or more selects the general syntax message; a negative one selects the
// directive message.
int error_syntax_at_token(CompileContext* ctx, const char* text, int position, int end, int expected,
                          int directive)
{
    // Saved first because skipping a parenthesised group advances ctx->current_line, while the
    // syntax message should name the line where the search began.
    int line = ctx->current_line;
    char ch = 0;
    int pos = ZK_compile_get_nextchar(ctx, text, position, end, &ch);
    if (pos >= end)
        return pos;
    char token[1024];
    token[0] = 0;
    unsigned char b = (unsigned char)text[pos];
    int after = pos + zk_marker_size(b);
    if (after > end)
        after = end;
    switch (b) {
    case ZK_TOK_NAME: ZK_compile_get_name_varpos(ctx, read_i32(text + pos + 1), token, sizeof token, 0); break;
    case ZK_TOK_SYMBOL: ZK_compile_get_name_parapos(ctx, read_i32(text + pos + 1), token, sizeof token, 0); break;
    case ZK_TOK_STRING: case ZK_TOK_WSTRING:
        literal_text(ctx, read_i32(text + pos + 1), b == ZK_TOK_WSTRING, token, sizeof token);
        break;
    case ZK_TOK_CHAR: snprintf(token, sizeof token, "%d", (unsigned char)text[pos + 1]); break;
    case ZK_TOK_WCHAR: { int16_t w; memcpy(&w, text + pos + 1, 2); snprintf(token, sizeof token, "%d", w); break; }
    case ZK_TOK_INT: case ZK_TOK_UINT: snprintf(token, sizeof token, "%d", read_i32(text + pos + 1)); break;
    case ZK_TOK_FLOAT: { float f; memcpy(&f, text + pos + 1, 4); snprintf(token, sizeof token, "%f", f); break; }
    case ZK_TOK_DOUBLE: { double d; memcpy(&d, text + pos + 1, 8); snprintf(token, sizeof token, "%f", d); break; }
    case ZK_TOK_INT64: case ZK_TOK_UINT64: {
        long long v; memcpy(&v, text + pos + 1, 8); snprintf(token, sizeof token, "%lld", v); break;
    }
    case ZK_TOK_BUILTIN: case ZK_TOK_MACRO_PARAM: copy_cut(token, sizeof token, "MACNAME"); break;
    case ZK_TOK_STRINGIZE: copy_cut(token, sizeof token, "#"); break;
    case ZK_TOK_PASTE: copy_cut(token, sizeof token, "##"); break;
    // A group is reported as "(" but passed over as a whole. For "(a(b)c) d" the depth goes 1, 2,
    // 1, 0 and `after` ends up 7 bytes on, at the blank.
    case '(': {
        copy_cut(token, sizeof token, "(");
        int depth = 1, p = pos + 1;
        while (p < end && depth > 0) {
            unsigned char c = (unsigned char)text[p];
            if (c < ZK_TOKEN_TEXT) {
                if (c == ZK_TOK_NEWLINE)
                    ctx->current_line++;
                // Stepping over the marker's value matters here, since one of its bytes could
                // equal a parenthesis and upset the depth.
                p += zk_marker_size(c);
                continue;
            }
            if (c == '/' && p + 1 < end && text[p + 1] == '/') {
                // Stops on the newline marker without consuming it, so the main loop counts that
                // line. Parentheses inside comments do not affect the depth.
                while (p < end && text[p] != ZK_TOK_NEWLINE)
                    p++;
                continue;
            }
            if (c == '/' && p + 1 < end && text[p + 1] == '*') {
                p += 2;
                while (p + 1 < end && !(text[p] == '*' && text[p + 1] == '/'))
                    p++;
                p += 2;
                continue;
            }
            if (c == '(')
                depth++;
            else if (c == ')')
                depth--;
            p++;
        }
        // Skipping an unclosed block comment can carry p past the end, so the result is clamped.
        after = p < end ? p : end;
        break;
    }
    default: {
        int n = 0;
        while (pos + n < end && (unsigned char)text[pos + n] >= ZK_TOKEN_TEXT && n < (int)sizeof token - 1) {
            token[n] = text[pos + n];
            n++;
        }
        token[n] = 0;
        // Advances by at least one byte even when no plain text was copied, so a caller that
        // continues from the result makes progress.
        after = pos + (n ? n : 1);
        break;
    }
    }
    // Markers below ZK_TOK_FILE_LINE have no spelling to show, so a blank replaces whatever the
    // switch produced; `after` is kept.
    if (b < ZK_TOK_FILE_LINE) {
        copy_cut(token, sizeof token, " ");
    }
    if (expected >= 0)
        ZK_compile_err(ZK_MSG_SYNTAX, ctx, (int64_t)(intptr_t)token, expected, directive, 0, line);
    else {
        // The directive message takes a name id, so the directive's spelling is entered in the
        // name hash first; -2 selects "#undef" and other negative values "#include".
        int id = ZK_hashAddA(&ctx->name_hash, expected == -2 ? "#undef" : "#include", expected == -2 ? 6 : 8);
        ZK_compile_err(ZK_MSG_DIRECTIVE_SYNTAX, ctx, id, (int64_t)(intptr_t)token, 0, 0, -1);
    }
    return after;
}
