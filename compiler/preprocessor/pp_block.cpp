// The preprocessor's driver: one walk over a text that appends its token
// stream to an output, with the directives and conditional groups.
#include <stdlib.h>
#include <ctype.h>
#include <string.h>

#include "zkpreprocess.h"
#include "zkir.h"

static int32_t rd32(const char* p) { int32_t v; memcpy(&v, p, 4); return v; }
static int byte_at(const char* t, int p, int end) { return p < end ? (unsigned char)t[p] : 0; }

static const char* const directive_table[ZK_DIR_COUNT] = {
    "define", "elif", "else", "endif", "error", "if", "ifdef", "ifndef", "include", "line", "org", "pragma",
    "undef",
};

const char* pp_directive_name(int row)
{
    return row >= 0 && row < ZK_DIR_COUNT ? directive_table[row] : "";
}

int name_table_search(const char* text, int length, const char* const* table, int rows)
{
    // Compared in place: the caller's text may be read-only.
    int lo = 0, hi = rows - 1;
    while (lo <= hi && length >= 0) {
        int mid = (lo + hi) / 2;
        const char* t = table[mid];
        int c = strncmp(text, t, (size_t)length);
        if (c == 0 && t[length] != 0)
            c = -1;  // the text is a prefix of the row
        if (c == 0 && memchr(text, 0, (size_t)length))
            c = -1;
        if (c == 0)
            return mid;
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

ZKAPI int ZK_STD ZK_pre_keyword(const char* text, int length)
{
    if (!text || length <= 0)
        return -1;
    return name_table_search(text, length, directive_table, ZK_DIR_COUNT);
}

// Classes of a byte for the walk: the bytes that a plain walk (active, no
// pasting, no argument collection) copies or skips without looking further.
enum {
    PP_BYTE_OTHER = 0,
    PP_BYTE_FILLER = 1,   // blank fillers: a run keeps its first byte
    PP_BYTE_PUNCT = 2,    // copied as it stands
    PP_BYTE_NAME = 3,     // letters, '_' and '$': a name starts
    PP_BYTE_DIGIT = 4,
    PP_BYTE_SEMICOLON = 5,
    PP_BYTE_OPEN_BRACE = 6,
    PP_BYTE_CLOSE_BRACE = 7,
};
struct ByteClassTable {
    uint8_t of[256];
};
static constexpr ByteClassTable byte_class_table()
{
    ByteClassTable t = {};
    t.of[ZK_TOK_NUL] = t.of[ZK_TOK_CRLF] = t.of[ZK_TOK_TAB] = t.of[ZK_TOK_BLANK] = PP_BYTE_FILLER;
    for (int c = ZK_TOKEN_TEXT; c < 0x80; c++)
        t.of[c] = PP_BYTE_PUNCT;
    for (int c = 'a'; c <= 'z'; c++)
        t.of[c] = t.of[c - 'a' + 'A'] = PP_BYTE_NAME;
    t.of['_'] = t.of['$'] = PP_BYTE_NAME;
    for (int c = '0'; c <= '9'; c++)
        t.of[c] = PP_BYTE_DIGIT;
    t.of['.'] = t.of['/'] = t.of['#'] = t.of['"'] = t.of['\''] = t.of['`'] = t.of['\\'] = PP_BYTE_OTHER;
    t.of[';'] = PP_BYTE_SEMICOLON;
    t.of['{'] = PP_BYTE_OPEN_BRACE;
    t.of['}'] = PP_BYTE_CLOSE_BRACE;
    return t;
}
static constexpr ByteClassTable byte_class = byte_class_table();

static bool ident_char(int c)
{
    static_assert(PP_BYTE_DIGIT == PP_BYTE_NAME + 1, "name and digit classes are neighbours");
    return (unsigned)(byte_class.of[c & 0xFF] - PP_BYTE_NAME) <= 1;
}

bool pp_ident_start(const char* text, int pos, int end)
{
    int c = byte_at(text, pos, end);
    if (c >= 0x80)
        return byte_at(text, pos + 1, end) >= 0x80;
    return ident_char(c) && !(c >= '0' && c <= '9');
}

enum { PP_SPLIT_NAME_MAX = 256 };

// The bytes at q that go on a name split by a backslash-newline.
static int name_continuation(const char* text, int q, int end, char last)
{
    (void)last;
    return pp_ident_length(text, q, end);
}

// The bytes at q that go on a number split by a backslash-newline after its byte `last`:
// letters, digits, '_' and '.', and a sign after an exponent's letter.
static int number_continuation(const char* text, int q, int end, char last)
{
    int p = q;
    while (p < end) {
        int c = (unsigned char)text[p];
        if ((c == '+' || c == '-') && (last == 'e' || last == 'E' || last == 'p' || last == 'P'))
            p++;
        else if (ident_char(c) || c == '.')
            p++;
        else
            break;
        last = (char)c;
    }
    return p - q;
}

// A name or number that backslash-newlines split is one token: the joints move in front
// of it and its parts come together behind them. Returns the bytes of the
// joints (the token now starts that far on); *lines := the lines they join.
static int join_split_token(char* text, int p, int n, int end, int* lines,
                            int (*continuation)(const char* text, int q, int end, char last))
{
    char name[PP_SPLIT_NAME_MAX], joints[PP_SPLIT_NAME_MAX];
    int length = n, cut = 0, q = p + n;
    *lines = 0;
    if (n > PP_SPLIT_NAME_MAX || n <= 0)
        return 0;
    memcpy(name, text + p, (size_t)n);
    while (byte_at(text, q, end) == '\\' && byte_at(text, q + 1, end) == ZK_TOK_NEWLINE) {
        int joint = byte_at(text, q + 2, end) == ZK_TOK_CRLF ? 3 : 2;
        int more = continuation(text, q + joint, end, name[length - 1]);
        if (!more || length + more > PP_SPLIT_NAME_MAX || cut + joint > PP_SPLIT_NAME_MAX)
            break;
        memcpy(joints + cut, text + q, (size_t)joint);
        memcpy(name + length, text + q + joint, (size_t)more);
        cut += joint;
        length += more;
        q += joint + more;
        (*lines)++;
    }
    memcpy(text + p, joints, (size_t)cut);
    memcpy(text + p + cut, name, (size_t)length);
    return cut;
}

int pp_number_length(const char* text, int pos, int end)
{
    int c = byte_at(text, pos, end);
    if (!(c >= '0' && c <= '9') && !(c == '.' && byte_at(text, pos + 1, end) >= '0' && byte_at(text, pos + 1, end) <= '9'))
        return 0;
    int p = pos + 1;
    while (p < end) {
        c = (unsigned char)text[p];
        int s = byte_at(text, p + 1, end);
        if ((c == 'e' || c == 'E' || c == 'p' || c == 'P') && (s == '+' || s == '-'))
            p += 2;
        else if (ident_char(c) || c == '.')
            p++;
        else
            break;
    }
    return p - pos;
}

int pp_ident_length(const char* text, int pos, int end)
{
    int p = pos;
    while (p < end) {
        int c = (unsigned char)text[p];
        if (ident_char(c))
            p++;
        else if (c >= 0x80 && byte_at(text, p + 1, end) >= 0x80)
            p += 2;
        else
            break;
    }
    return p - pos;
}

// True when every level of the conditional stack is active.
static bool cond_active(const uint8_t* cond)
{
    for (int i = 1; i <= cond[0]; i++)
        if (cond[i] != ZK_COND_ACTIVE)
            return false;
    return true;
}

static bool enclosing_active(const uint8_t* cond)
{
    for (int i = 1; i < cond[0]; i++)
        if (cond[i] != ZK_COND_ACTIVE)
            return false;
    return true;
}

int skip_comment(CompileContext* ctx, const char* text, int* position, int end, int second, int quiet)
{
    int p = *position;
    if (second == '/') {
        ctx->pp_line_comment = 1;
        while (p < end && text[p] != ZK_TOK_NEWLINE)
            p++;
        if (p < end)
            ctx->pp_line_comment = 0;
        *position = p;
        return 0;
    }
    ctx->pp_block_comment = 1;
    while (p < end) {
        if (text[p] == '*' && byte_at(text, p + 1, end) == '/') {
            p += 2;
            ctx->pp_block_comment = 0;
            break;
        }
        if (text[p] == ZK_TOK_NEWLINE)
            ctx->current_line++;
        p++;
    }
    if (ctx->pp_block_comment && !quiet)
        ZK_compile_err(ZK_MSG_COMMENT_OPEN, ctx, 0, 0, 0, 0, -1);
    *position = p;
    return 1;
}

// Writes one filler by the whitespace rule: a run keeps its first byte and every newline.
static void put_filler(CompileContext* ctx, ByteBuffer* out, int c)
{
    bool after_filler = ctx->pp_filler_buffer == out && ctx->pp_filler_length == out->length;
    if (c != ZK_TOK_NEWLINE && c != ZK_TOK_CONTINUATION && (after_filler || out->length == 0))
        return;
    if ((int64_t)out->length + 1 + ZK_TOKEN_TAIL_ZEROS <= out->capacity) {
        out->data[out->length++] = (char)c;
    } else {
        char b = (char)c;
        if (!pp_put(ctx, out, &b, 1))
            return;
    }
    ctx->pp_filler_buffer = out;
    ctx->pp_filler_length = out->length;
}

// One byte of text; the room is tested in place.
static inline void put_byte(CompileContext* ctx, ByteBuffer* out, int c)
{
    if ((int64_t)out->length + 1 + ZK_TOKEN_TAIL_ZEROS <= out->capacity) {
        out->data[out->length++] = (char)c;
        return;
    }
    char b = (char)c;
    pp_put(ctx, out, &b, 1);
}

// The macro record word and keyword word of a name id just given by the name hash.
static inline int32_t name_word(CompileContext* ctx, int id, int field)
{
    int32_t w;
    memcpy(&w, (char*)ctx->name_hash + id + field, 4);
    return w;
}

static int32_t c_plain_name(CompileContext* ctx, int32_t id, int32_t keyword);

// True when the n bytes at a and b are the same: four at a time, then one at a time.
static inline bool same_spelling(const char* a, const char* b, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t x, y;
        memcpy(&x, a + i, 4);
        memcpy(&y, b + i, 4);
        if (x != y)
            return false;
    }
    for (; i < n; i++)
        if (a[i] != b[i])
            return false;
    return true;
}

// The name id of a name, interned in the name hash. Most names of a source are
// met again and again: a cache slot by a hash of the spelling holds the id of the
// last one met there, and is taken when the hash entry of that id spells the name.
static int intern_name(CompileContext* ctx, const char* name, int n)
{
    uint32_t h = 0;
    for (int i = 0; i < n; i++)
        h = h * 31 + (unsigned char)name[i];
    int32_t* cache = ctx->pp_name_cache;
    if (!cache) {
        cache = ctx->pp_name_cache = (int32_t*)calloc(ZK_PP_NAME_CACHE_SIZE, sizeof(int32_t));
        if (!cache)
            return ZK_hashAddA(&ctx->name_hash, name, n);
    }
    int32_t* slot = cache + ((h ^ (h >> 12)) & (ZK_PP_NAME_CACHE_SIZE - 1));
    int id = *slot;
    NameHashTable* t = ctx->name_hash;
    if (id > 0 && t && (int64_t)id + ZK_HASH_ID_NAME + n <= t->used) {
        const char* e = (const char*)t + id;
        int16_t length;
        memcpy(&length, e + ZK_HASH_ID_LENGTH, 2);
        if (length == n && same_spelling(e + ZK_HASH_ID_NAME, name, n))
            return id;
    }
    id = ZK_hashAddA(&ctx->name_hash, name, n);
    *slot = id;
    return id;
}

static void put_newline(CompileContext* ctx, ByteBuffer* out, int arg_mode)
{
    if (arg_mode) {
        put_filler(ctx, out, ZK_TOK_BLANK);
        return;
    }
    while (ctx->pp_newlines_owed > 0) {
        put_filler(ctx, out, ZK_TOK_NEWLINE);
        ctx->pp_newlines_owed--;
    }
    put_filler(ctx, out, ZK_TOK_NEWLINE);
}

// Writes k newline markers for lines a comment or directive crossed.
static void put_newlines(CompileContext* ctx, ByteBuffer* out, int k)
{
    for (int i = 0; i < k; i++)
        put_filler(ctx, out, ZK_TOK_NEWLINE);
}

int pp_defined(CompileContext* ctx, const char* text, int* position, int end)
{
    int p = *position;
    while (p < end && (unsigned char)text[p] <= ZK_TOK_BLANK)
        p++;
    int n = pp_ident_length(text, p, end);
    *position = p + n;
    if (!n)
        return 0;
    if (pp_builtin_name(text + p, n, NULL) >= 0)
        return 1;
    int id = ZK_hashFindA(ctx->name_hash, text + p, n);
    return id && pp_macro_of(ctx, id) > 0 ? 1 : 0;
}

// Message 4067 naming a directive and the token at the position.
static void directive_syntax(CompileContext* ctx, const char* directive, const char* text, int position, int end)
{
    char token[64];
    int k = 0;
    for (int p = position; p < end && k < (int)sizeof token - 1; p++) {
        unsigned char c = (unsigned char)text[p];
        if (c < ZK_TOKEN_TEXT) {
            if (k)
                break;
            continue;
        }
        token[k++] = c == '%' ? ' ' : (char)c;
    }
    token[k] = 0;
    int id = ZK_hashAddA(&ctx->name_hash, directive, (int)strlen(directive));
    ZK_compile_err(ZK_MSG_DIRECTIVE_SYNTAX, ctx, id, (int64_t)(intptr_t)token, 0, 0, -1);
}

// The constant of a preprocessed #if expression, through the constant evaluator.
// *wide tells a 64-bit value, which only a caller that takes one accepts.
static bool pp_constant_value(CompileContext* ctx, char* text, int* position, int end, int64_t* value, bool* wide)
{
    AttrRecord a;
    memset(&a, 0, sizeof a);
    int32_t p = *position;
    uint32_t errors = ctx->error_count;
    ctx->preprocessing_expression++;
    int r = ZK_compile_get_const_var(ctx, text, &p, end, &a, 0);
    ctx->preprocessing_expression--;
    *position = p;
    // A condition whose evaluation reported an error (1/0, a missing ')') is no constant.
    if (r != ZK_LEVEL_CONSTANT || ctx->error_count != errors || a.pointer_level || a.kind > ZK_TC_FLOAT)
        return false;
    switch (a.kind) {
    case ZK_TC_INT64: case ZK_TC_UINT64: *value = a.constant; *wide = true; break;
    case ZK_TC_UINT: *value = (int64_t)(uint32_t)a.constant; break;
    case ZK_TC_DOUBLE: case ZK_TC_FLOAT: return false;  // #if takes integer constants only
    default: *value = (int32_t)a.constant; break;
    }
    return true;
}

// A condition computes as C's #if does, in the 64-bit types: int constants
// become _int64, unsigned int ones unsigned _int64. The text moves to a
// second pool buffer; false (reported) when that cannot be had.
static bool promote_constants(CompileContext* ctx, ByteBuffer** text, int* position)
{
    ByteBuffer* from = *text;
    ByteBuffer* to = pp_borrow(ctx);
    if (!to)
        return false;
    for (int k = *position; k < from->length;) {
        unsigned char c = (unsigned char)from->data[k];
        int size = c < ZK_TOKEN_TEXT ? zk_marker_size(c) : 1;
        if (k + size > from->length)
            size = from->length - k;
        int64_t v = 0;
        if (size == ZK_TOK_WORD_SIZE && (c == ZK_TOK_INT || c == ZK_TOK_UINT)) {
            v = c == ZK_TOK_INT ? (int64_t)rd32(from->data + k + 1) : (int64_t)(uint32_t)rd32(from->data + k + 1);
            pp_put_marker(ctx, to, c == ZK_TOK_UINT ? ZK_TOK_UINT64 : ZK_TOK_INT64, &v, 8);
        } else if ((size == 2 && c == ZK_TOK_CHAR) || (size == 3 && c == ZK_TOK_WCHAR)) {
            v = c == ZK_TOK_CHAR ? (unsigned char)from->data[k + 1]
                                 : (uint16_t)((unsigned char)from->data[k + 1] | (unsigned char)from->data[k + 2] << 8);
            pp_put_marker(ctx, to, ZK_TOK_INT64, &v, 8);
        } else {
            pp_put(ctx, to, from->data + k, size);
        }
        k += size;
    }
    pp_finish_output(ctx, to);
    *text = to;
    *position = 0;
    return true;
}

// A condition the evaluator may be given: no floating constant (C allows
// none in #if) and parentheses nested at most ZK_IF_PAREN_MAX deep.
static bool evaluable_condition(const char* text, int length)
{
    int depth = 0;
    for (int k = 0; k < length; k += zk_marker_size((unsigned char)text[k])) {
        unsigned char c = (unsigned char)text[k];
        if (c == ZK_TOK_FLOAT || c == ZK_TOK_DOUBLE)
            return false;
        if (c == '(' && ++depth > ZK_IF_PAREN_MAX)
            return false;
        if (c == ')')
            depth--;
    }
    return true;
}

int pp_eval_condition(CompileContext* ctx, char* text, int length, MacroArgTable* args, int* out_int,
                      int64_t* out_i64)
{
    int saved = ctx->pp_pool_used;
    ByteBuffer* b = pp_borrow(ctx);
    if (!b)
        return 0;
    uint8_t cond[ZK_COND_MAX + 2] = { 1, ZK_COND_ACTIVE };
    int pos = 0, literal = ZK_NO_LITERAL;
    // "defined" may also come from a macro's body, as a name token.
    ctx->pp_defined_id = ZK_hashFindA(ctx->name_hash, "defined", 7);
    ctx->pp_if_mode++;
    preprocess_block(ctx, text, &pos, length, b, &literal, args, cond, 0, 0);
    ctx->pp_if_mode--;
    pp_finish_output(ctx, b);
    int q = 0, n = b->length, result;
    // Names left after expansion are 0 (true is 1), as C and C++ evaluate them.
    for (int k = 0; k < n; k += zk_marker_size((unsigned char)b->data[k])) {
        if (b->data[k] != ZK_TOK_NAME || k + ZK_TOK_WORD_SIZE > n)
            continue;
        char name[8];
        int32_t id = rd32(b->data + k + 1);
        int len = ZK_compile_get_name_varpos(ctx, id, name, sizeof name, 0);
        // In a C source without stdbool.h, true is a name like any other.
        int32_t v = len == 4 && memcmp(name, "true", 4) == 0 &&
                    c_plain_name(ctx, id, name_word(ctx, id, ZK_HASH_ID_VALUE2)) == id ? 1 : 0;
        b->data[k] = ZK_TOK_INT;
        memcpy(b->data + k + 1, &v, 4);
    }
    while (q < n && (unsigned char)b->data[q] <= ZK_TOK_BLANK)
        q++;
    if (q >= n) {
        result = 2;
    } else if (!evaluable_condition(b->data, n) || (out_i64 && !out_int && !promote_constants(ctx, &b, &q))) {
        result = 0;
    } else {
        n = b->length;
        int64_t v = 0;
        bool wide = false;
        // The evaluator's own messages give way to the directive's (1017, 4067):
        // its errors are only counted, and taken back.
        int report = ctx->report_mode;
        uint32_t errors = ctx->error_count;
        ctx->report_mode = ZK_REPORT_COUNT;
        bool ok = pp_constant_value(ctx, b->data, &q, n, &v, &wide);
        ok = ok && ctx->error_count == errors;
        ctx->error_count = errors;
        ctx->report_mode = report;
        ctx->expression_depth_told = 0;
        while (q < n && (unsigned char)b->data[q] <= ZK_TOK_BLANK)
            q++;
        if (!ok) {
            result = 0;
        } else if (q < n) {
            result = 3;
        } else if (!wide || out_i64) {
            result = 1;
            if (out_int)
                *out_int = (int)v;
            if (out_i64)
                *out_i64 = v;
        } else {
            result = 0;
        }
    }
    ctx->pp_pool_used = saved;
    return result;
}

void pp_condition_error(CompileContext* ctx, int result, int directive, int line, const char* text, int start,
                        int end)
{
    if (result == 3)
        directive_syntax(ctx, directive == ZK_DIR_ELIF ? "#elif" : directive == ZK_DIR_IF ? "#if"
                              : directive == ZK_DIR_ORG ? "#org" : "#pragma", text, start, end);
    else
        ZK_compile_err(ZK_MSG_IF_EXPR, ctx, 0, 0, 0, 0, line);
}

// One #if/#ifdef/#ifndef group up to its #endif.
static void pp_conditional(CompileContext* ctx, char* text, int* position, int end, char* expr, int length,
                           int row, ByteBuffer* out, int* last_literal, MacroArgTable* args, uint8_t* cond,
                           int if_line)
{
    int depth = cond[0];
    if (depth >= ZK_COND_MAX) {
        ZK_compile_err(ZK_MSG_NESTING, ctx, 0, depth, row, 0, -1);
        *position = end;
        return;
    }
    bool outer = cond_active(cond), c = false;
    if (outer) {
        if (row == ZK_DIR_IF) {
            // C evaluates #if in the widest integer type: 64-bit values count.
            int64_t v = 0;
            int r = pp_eval_condition(ctx, expr, length, args, NULL, &v);
            if (r == 1)
                c = v != 0;
            else
                pp_condition_error(ctx, r, ZK_DIR_IF, if_line, expr, 0, length);
        } else {
            int q = 0;
            while (q < length && (unsigned char)expr[q] <= ZK_TOK_BLANK)
                q++;
            if (q >= length || !pp_ident_start(expr, q, length)) {
                ZK_compile_err(ZK_MSG_IFDEF_NAME, ctx, 0, 0, 0, 0, if_line);
            } else {
                c = pp_defined(ctx, expr, &q, length) != 0;
                while (q < length && (unsigned char)expr[q] <= ZK_TOK_BLANK)
                    q++;
                if (q < length)
                    directive_syntax(ctx, row == ZK_DIR_IFDEF ? "#ifdef" : "#ifndef", expr, q, length);
                if (row == ZK_DIR_IFNDEF)
                    c = !c;
            }
        }
    }
    cond[0] = (uint8_t)(depth + 1);
    cond[depth + 1] = c ? ZK_COND_ACTIVE : ZK_COND_INACTIVE;
    bool taken = c;
    int code = preprocess_block(ctx, text, position, end, out, last_literal, args, cond, 0, 0);
    while (code == ZK_PP_ELIF || code == ZK_PP_ELIF_TRUE) {
        if (!taken && outer && code == ZK_PP_ELIF_TRUE) {
            cond[depth + 1] = ZK_COND_ACTIVE;
            taken = true;
        } else {
            cond[depth + 1] = taken ? ZK_COND_DONE : ZK_COND_INACTIVE;
        }
        code = preprocess_block(ctx, text, position, end, out, last_literal, args, cond, 0, 0);
    }
    if (code == ZK_PP_ELSE) {
        cond[depth + 1] = !taken && outer ? ZK_COND_ACTIVE : ZK_COND_DONE;
        code = preprocess_block(ctx, text, position, end, out, last_literal, args, cond, 0, 0);
    }
    cond[0] = (uint8_t)depth;
    if (code != ZK_PP_ENDIF)
        ZK_compile_err(ZK_MSG_IF_OPEN, ctx, if_line, 0, 0, 0, -1);
}

// #line n ["file"]: marker 8 with n - 1, so that the next line is line n.
// Returns the line the directive now ends on (n - 1), or -1 when it changed nothing.
static int pp_line(CompileContext* ctx, const char* text, int length, ByteBuffer* out, int line)
{
    int q = 0;
    int64_t value = 0;
    bool ok = q < length && text[q] >= '0' && text[q] <= '9';
    if (ok) {
        bool is_float = false;
        for (int k = q; k < length && (unsigned char)text[k] > ZK_TOK_BLANK; k++)
            is_float |= text[k] == '.' || text[k] == 'e' || text[k] == 'E';
        ok = !is_float && pp_read_number(ctx, text, &q, length, NULL, &value) == 1 && value >= 0;
    }
    if (!ok) {
        ZK_compile_err(ZK_MSG_LINE_NUMBER, ctx, (int64_t)(intptr_t)text, 0, 0, 0, line);
        return -1;
    }
    while (q < length && (unsigned char)text[q] <= ZK_TOK_BLANK)
        q++;
    if (q < length && (text[q] == '"' || text[q] == '`')) {
        // The name __FILE__ gives from here to the end of this file; \\ and \" stand for \ and ".
        char quote = text[q++];
        char name[ZK_PP_LINE_FILE];
        int n = 0;
        while (q < length && text[q] != quote && text[q] != ZK_TOK_NEWLINE) {
            if (text[q] == '\\' && q + 1 < length && (text[q + 1] == '\\' || text[q + 1] == '"'))
                q++;
            if (n < ZK_PP_LINE_FILE - 1)
                name[n++] = text[q];
            q++;
        }
        name[n] = 0;
        if (q < length && text[q] == quote) {
            q++;
            memcpy(ctx->pp_line_file, name, (size_t)n + 1);
        } else {
            q = length;
        }
        while (q < length && (unsigned char)text[q] <= ZK_TOK_BLANK)
            q++;
    }
    if (q < length)
        ZK_compile_err(ZK_MSG_LINE_TEXT, ctx, 0, 0, 0, 0, line);
    // The next line is line n, as C defines it (with or without the ZKline option line).
    int32_t v = (int32_t)value - 1;
    pp_put_marker(ctx, out, ZK_TOK_LINE, &v, 4);
    return v;
}

ByteBuffer* pp_expand_operands(CompileContext* ctx, char* text, int length, int* from, int* to)
{
    ByteBuffer* b = pp_borrow(ctx);
    if (!b)
        return NULL;
    int q = 0, literal = ZK_NO_LITERAL;
    uint8_t local[ZK_COND_MAX + 2] = { 1, ZK_COND_ACTIVE };
    preprocess_block(ctx, text, &q, length, b, &literal, NULL, local, 0, 0);
    pp_finish_output(ctx, b);
    int s = 0;
    while (s < b->length && (unsigned char)b->data[s] <= ZK_TOK_BLANK)
        s++;
    *from = s;
    *to = pp_significant_end(b->data, s, b->length);
    return b;
}

// #line whose operands are not a digit sequence: they are macro-expanded and
// read again as text.
static int pp_line_expanded(CompileContext* ctx, char* text, int length, ByteBuffer* out, int line)
{
    if (length == 0 || (text[0] >= '0' && text[0] <= '9'))
        return pp_line(ctx, text, length, out, line);
    int saved = ctx->pp_pool_used;
    int s = 0, e = 0;
    ByteBuffer* b = pp_expand_operands(ctx, text, length, &s, &e);
    if (!b)
        return -1;
    char shown[ZK_PP_LINE_FILE + ZK_PP_LINE_DIGITS];
    int r = ZK_compile_pre_code(ctx, shown, sizeof shown, b->data + s, e - s, 0);
    int n = r < (int)sizeof shown ? r : (int)sizeof shown - 1;
    shown[n < 0 ? 0 : n] = 0;
    n = (int)strlen(shown);
    // Blanks of the rendering outside the file name are fillers, as in source text.
    bool quoted = false;
    for (int k = 0; k < n; k++) {
        if (shown[k] == '"' && (k == 0 || shown[k - 1] != '\\'))
            quoted = !quoted;
        else if (shown[k] == ' ' && !quoted)
            shown[k] = ZK_TOK_BLANK;
    }
    ctx->pp_pool_used = saved;
    return pp_line(ctx, shown, n, out, line);
}

// True when the '#' at the position is the first significant byte of its line.
static bool first_on_line(const char* text, int pos, int comment_start, int comment_end)
{
    int q = pos - 1;
    while (q >= 0) {
        unsigned char b = (unsigned char)text[q];
        if (b == ZK_TOK_NEWLINE)
            return true;
        if (b <= ZK_TOK_BLANK)
            q--;
        else if (q == comment_end - 1 && comment_start >= 0)
            q = comment_start - 1, comment_start = -1;
        else
            return false;
    }
    return true;
}

// Gathers a directive's text into a pool buffer up to the newline that ends its line.
static ByteBuffer* gather_directive(CompileContext* ctx, const char* text, int* position, int end, int row,
                                    ByteBuffer* out, bool active)
{
    ByteBuffer* b = pp_borrow(ctx);
    if (!b)
        return NULL;
    int q = *position;
    bool in_if = active && (row == ZK_DIR_IF || row == ZK_DIR_ELIF);
    while (q < end && text[q] != ZK_TOK_NEWLINE) {
        int c = (unsigned char)text[q];
        if (c == '\\' && byte_at(text, q + 1, end) == ZK_TOK_NEWLINE) {
            q += 2;
            if (byte_at(text, q, end) == ZK_TOK_CRLF)
                q++;
            put_filler(ctx, out, ZK_TOK_NEWLINE);
            ctx->current_line++;
            // Between two bytes of one token (1\<newline>000, +\<newline>=) the lines join
            // with nothing between them.
            int before = b->length > 0 ? (unsigned char)b->data[b->length - 1] : 0;
            int after = byte_at(text, q, end);
            if (before > ' ' && after > ' ')
                continue;
            char f = ZK_TOK_CONTINUATION;
            pp_put(ctx, b, &f, 1);
            continue;
        }
        if (c == '/' && byte_at(text, q + 1, end) == '*') {
            int line = ctx->current_line;
            q += 2;
            skip_comment(ctx, text, &q, end, '*', 0);
            put_newlines(ctx, out, ctx->current_line - line);
            char f = ZK_TOK_BLANK;
            pp_put(ctx, b, &f, 1);
            continue;
        }
        if (c == '/' && byte_at(text, q + 1, end) == '/') {
            while (q < end && text[q] != ZK_TOK_NEWLINE)
                q++;
            break;
        }
        bool wide = c == 'L' && (byte_at(text, q + 1, end) == '"' || byte_at(text, q + 1, end) == '\'');
        // u'x' and U'x' in #if: the prefix alone, not the end of a name.
        int prev = q > 0 ? (unsigned char)text[q - 1] : 0;
        bool unit_prefix = in_if && (c == 'u' || c == 'U') && byte_at(text, q + 1, end) == '\'' &&
                           !(isalnum(prev) || prev == '_');
        int quote = wide || unit_prefix ? byte_at(text, q + 1, end) : c;
        if (quote == '"' || quote == '\'' || quote == '`') {
            if (in_if && quote == '\'') {
                int64_t v = 0;
                int unit = unit_prefix ? (c == 'U' ? ZK_LITERAL_UNITS32 : ZK_LITERAL_WIDE) : ZK_LITERAL_NARROW;
                if (unit_prefix)
                    q++;
                if (pp_scan_literal(ctx, text, &q, end, b, unit, NULL, &v, 1)) {
                    // A character constant is an int, as in C.
                    uint32_t u = (uint32_t)v;
                    pp_put_marker(ctx, b, u > INT32_MAX ? ZK_TOK_UINT : ZK_TOK_INT, &u, 4);
                }
                continue;
            }
            int start = q;
            q += wide ? 2 : 1;
            while (q < end && text[q] != ZK_TOK_NEWLINE && (unsigned char)text[q] != quote) {
                if (text[q] == '\\' && q + 1 < end && text[q + 1] != ZK_TOK_NEWLINE)
                    q++;
                q++;
            }
            if (q < end && (unsigned char)text[q] == quote)
                q++;
            if (in_if && quote != '\'')
                ZK_compile_err(ZK_MSG_IF_EXPR, ctx, 0, 0, 0, 0, -1);
            pp_put(ctx, b, text + start, q - start);
            continue;
        }
        pp_put(ctx, b, text + q, 1);
        q++;
    }
    *position = q;
    b->length = pp_significant_end(b->data, 0, b->length);
    char z = 0;
    pp_put(ctx, b, &z, 1);
    b->length--;
    return b;
}

// One directive at '#'; returns the conditional code that ends the current walk, or 0.
static int pp_directive(CompileContext* ctx, char* text, int* position, int end, ByteBuffer* out,
                        int* last_literal, MacroArgTable* args, uint8_t* cond, bool first, bool active)
{
    int q = *position + 1, line = ctx->current_line;
    while (q < end && (unsigned char)text[q] <= ZK_TOK_BLANK && text[q] != ZK_TOK_NEWLINE)
        q++;
    int name_at = q, n = 0;
    while (q + n < end && ident_char((unsigned char)text[q + n]))
        n++;
    int row = n ? name_table_search(text + name_at, n, directive_table, ZK_DIR_COUNT) : -1;
    q += n;
    while (q < end && (unsigned char)text[q] <= ZK_TOK_BLANK && text[q] != ZK_TOK_NEWLINE)
        q++;
    int saved = ctx->pp_pool_used;
    ByteBuffer* b = gather_directive(ctx, text, &q, end, row, out, active);
    *position = q;
    if (!b)
        return 0;
    bool conditional = row == ZK_DIR_ELIF || row == ZK_DIR_ELSE || row == ZK_DIR_ENDIF || row == ZK_DIR_IF ||
                       row == ZK_DIR_IFDEF || row == ZK_DIR_IFNDEF;
    int code = 0, end_line = ctx->current_line;
    if (!active && !conditional) {
        ctx->pp_pool_used = saved;
        return 0;
    }
    if (!first) {
        if (active)
            ZK_compile_err(ZK_MSG_NOT_FIRST, ctx, 0, 0, 0, 0, line);
        ctx->pp_pool_used = saved;
        return 0;
    }
    char* t = b->data;
    int len = b->length;
    ctx->current_line = line;
    switch (row) {
    case ZK_DIR_DEFINE: pp_define(ctx, t, len, line); break;
    case ZK_DIR_UNDEF: pp_undef(ctx, t, len, line); break;
    case ZK_DIR_ELIF:
        if (cond[0] <= 1) {
            ZK_compile_err(ZK_MSG_ELIF_ALONE, ctx, 0, 0, 0, 0, line);
            code = ZK_PP_ELIF;
            break;
        }
        code = ZK_PP_ELIF;
        if (enclosing_active(cond) && cond[cond[0]] == ZK_COND_INACTIVE) {
            int64_t v = 0;
            int r = pp_eval_condition(ctx, t, len, args, NULL, &v);
            if (r == 1 && v)
                code = ZK_PP_ELIF_TRUE;
            else if (r != 1)
                pp_condition_error(ctx, r, ZK_DIR_ELIF, line, t, 0, len);
        }
        break;
    case ZK_DIR_ELSE:
        if (cond[0] <= 1)
            ZK_compile_err(ZK_MSG_ELSE_ALONE, ctx, 0, 0, 0, 0, line);
        code = ZK_PP_ELSE;
        break;
    case ZK_DIR_ENDIF:
        if (cond[0] <= 1)
            ZK_compile_err(ZK_MSG_ENDIF_ALONE, ctx, 0, 0, 0, 0, line);
        code = ZK_PP_ENDIF;
        break;
    case ZK_DIR_ERROR:
        if (len > 0) {
            for (int i = 0; i < len; i++)
                if ((unsigned char)t[i] <= ZK_TOK_BLANK)
                    t[i] = ' ';
            ZK_compile_err(ZK_MSG_ERROR_DIRECTIVE, ctx, (int64_t)(intptr_t)t, 0, 0, 0, line);
        }
        break;
    case ZK_DIR_IF: case ZK_DIR_IFDEF: case ZK_DIR_IFNDEF:
        ctx->current_line = end_line;
        pp_conditional(ctx, text, position, end, t, len, row, out, last_literal, args, cond, line);
        ctx->pp_pool_used = saved;
        return 0;
    case ZK_DIR_INCLUDE:
        ctx->current_line = end_line;
        pp_include(ctx, t, len, out, last_literal, args, cond);
        break;
    case ZK_DIR_LINE: {
        // The preprocessor's own messages follow the new numbering too.
        int v = pp_line_expanded(ctx, t, len, out, line);
        if (v >= 0)
            end_line = v;
        break;
    }
    case ZK_DIR_PRAGMA: pp_pragma(ctx, t, len, out, last_literal); break;
    case ZK_DIR_ORG: pp_org(ctx, t, len, out, line); break;
    default:
        if (n > 0) {
            char name[64];
            int k = n < (int)sizeof name - 1 ? n : (int)sizeof name - 1;
            memcpy(name, text + name_at, (size_t)k);
            name[k] = 0;
            ZK_compile_err(ZK_MSG_UNKNOWN_DIRECTIVE, ctx, (int64_t)(intptr_t)name, 0, 0, 0, line);
        }
        break;
    }
    ctx->current_line = end_line;
    ctx->pp_pool_used = saved;
    return code;
}

// Copies a literal as written (argument mode); the position moves past it.
static void copy_literal_text(CompileContext* ctx, const char* text, int* position, int end, ByteBuffer* out)
{
    int p = *position, start = p;
    if (text[p] == 'L')
        p++;
    int quote = (unsigned char)text[p++];
    while (p < end && text[p] != ZK_TOK_NEWLINE && (unsigned char)text[p] != quote) {
        if (text[p] == '\\' && p + 1 < end && text[p + 1] != ZK_TOK_NEWLINE)
            p++;
        p++;
    }
    if (p < end && (unsigned char)text[p] == quote)
        p++;
    pp_put(ctx, out, text + start, p - start);
    *position = p;
}

// A literal with an encoding prefix or R at the name of n bytes at *p: read, and *p moved past it.
static bool prefixed_literal(CompileContext* ctx, const char* text, int* p, int n, int end, ByteBuffer* out,
                             int* last_literal)
{
    int q = *p + n;
    int form = pp_literal_prefix(ctx, text + *p, n, byte_at(text, q, end));
    if (!form)
        return false;
    *p = q;
    int wide = (form & ZK_PREFIX_UNITS32) ? ZK_LITERAL_UNITS32 : (form & ZK_PREFIX_WIDE) ? ZK_LITERAL_WIDE
             : ZK_LITERAL_NARROW;
    if (form & ZK_PREFIX_RAW)
        pp_scan_raw_literal(ctx, text, p, end, out, wide, last_literal, 1);
    else
        pp_scan_literal(ctx, text, p, end, out, wide, last_literal, NULL, 1);
    return true;
}

// End of the paste operand at the position.
static int operand_end(const char* text, int p, int end)
{
    int c = byte_at(text, p, end);
    if (c == ZK_TOK_NAME) return p + 5;
    if (c == ZK_TOK_MACRO_PARAM || c == ZK_TOK_BUILTIN) return p + 2;
    if (c >= '0' && c <= '9') return p + pp_number_length(text, p, end);
    if (pp_ident_start(text, p, end)) return p + pp_ident_length(text, p, end);
    if (c == '"' || c == '\'') {
        int q = p + 1;
        while (q < end && (unsigned char)text[q] != c) {
            if (text[q] == '\\') q++;
            q++;
        }
        return q < end ? q + 1 : end;
    }
    return p + 1;
}

// True when the parameter's argument text begins with "(".
static bool param_gives_list(const MacroArgTable* args, int param)
{
    int k = param & 0x7F;
    if ((param & ZK_MACRO_PARAM_STRINGIZED) || k >= args->count)
        return false;
    int n = 0;
    const char* a = token_range_trim(NULL, args->text[k], args->length[k], &n);
    return n > 0 && a[0] == '(';
}

static bool va_empty(const MacroArgTable* args)
{
    if (!args || !args->variadic || args->count <= args->params)
        return true;
    int n = 0;
    token_range_trim(NULL, args->text[args->params], args->length[args->params], &n);
    return args->count == args->params + 1 && n == 0;
}

// Appends the spelling of one paste operand; the position moves past it.
static void paste_operand(CompileContext* ctx, const char* text, int* position, int end, ByteBuffer* paste,
                          MacroArgTable* args)
{
    int p = *position, c = byte_at(text, p, end), q = operand_end(text, p, end);
    if (c == ZK_TOK_MACRO_PARAM && args) {
        int k = (unsigned char)text[p + 1] & 0x7F;
        if (k < args->count) {
            int n = 0;
            const char* a = token_range_trim(ctx, args->text[k], args->length[k], &n);
            pp_copy_macro_arg(ctx, paste, a, n);
        }
    } else if (c == ZK_TOK_BUILTIN && (unsigned char)text[p + 1] == ZK_BI_VA_ARGS && args) {
        for (int k = args->params; k < args->count; k++) {
            if (k > args->params)
                pp_put(ctx, paste, ",", 1);
            int n = 0;
            const char* a = token_range_trim(ctx, args->text[k], args->length[k], &n);
            pp_copy_macro_arg(ctx, paste, a, n);
        }
    } else {
        pp_copy_macro_arg(ctx, paste, text + p, q - p);
    }
    *position = q;
}

// A byte of an operator or punctuator (not a name, number, literal or marker).
static bool is_operator_byte(int c)
{
    return c >= ZK_TOKEN_TEXT && c < 0x80 && !ident_char(c) && c != '"' && c != '\'' && c != '`';
}

void pp_operator_gap(CompileContext* ctx, ByteBuffer* out, int next)
{
    if (is_operator_byte(next) && out->length > 0 && is_operator_byte((unsigned char)out->data[out->length - 1]))
        put_filler(ctx, out, ZK_TOK_BLANK);
}

// A paste in a macro body: the operand at the position and every "## operand" after it.
// Inside an inner call's arguments (not a body of its own) the parentheses and
// commas that delimit the arguments are no operands, and the joined text stays
// an argument's text, expanded when it is substituted.
static int do_paste(CompileContext* ctx, char* text, int p, int end, ByteBuffer* out, int* last_literal,
                    MacroArgTable* args, uint8_t* cond, int arg_mode, bool body)
{
    int saved = ctx->pp_pool_used;
    ByteBuffer* paste = pp_borrow(ctx);
    if (!paste)
        return end;
    paste_operand(ctx, text, &p, end, paste, args);
    while (byte_at(text, p, end) == ZK_TOK_PASTE) {
        p++;
        while (p < end && (unsigned char)text[p] <= ZK_TOK_BLANK && text[p] != ZK_TOK_NEWLINE)
            p++;
        int c = byte_at(text, p, end);
        if (!body && (c == '(' || c == ')' || c == ','))
            break;
        if (p < end)
            paste_operand(ctx, text, &p, end, paste, args);
    }
    pp_finish_output(ctx, paste);
    if (body) {
        // The joined token starts here: it does not join an operator written before it.
        if (paste->length > 0)
            pp_operator_gap(ctx, out, (unsigned char)paste->data[0]);
        p = pp_expand_text_name(ctx, text, p, end, paste->data, paste->length, out, last_literal, args, cond,
                                arg_mode);
        // The joined token ends here: an operator character after it starts a token of its own.
        pp_operator_gap(ctx, out, byte_at(text, p, end));
    } else {
        // Walked whole: a comma from pasted variable arguments stays in the argument.
        int q = 0;
        preprocess_block(ctx, paste->data, &q, paste->length, out, last_literal, NULL, cond, 0, 0);
    }
    ctx->pp_pool_used = saved;
    return p;
}

int pp_expand_text_name(CompileContext* ctx, char* text, int position, int end, char* joined, int length,
                        ByteBuffer* out, int* last_literal, MacroArgTable* args, uint8_t* cond, int arg_mode)
{
    // A joined name of a macro is expanded with the rest of the text for its arguments.
    if (length > 0 && pp_ident_start(joined, 0, length) && pp_ident_length(joined, 0, length) == length) {
        int id = ZK_hashAddA(&ctx->name_hash, joined, length);
        int32_t rec = pp_macro_of(ctx, id);
        if (rec > 0 && !pp_on_expansion_stack(ctx, id))
            return pp_expand_macro(ctx, text, position, end, out, rec, id, last_literal, args, cond, arg_mode);
    }
    int q = 0;
    preprocess_block(ctx, joined, &q, length, out, last_literal, NULL, cond, arg_mode, 0);
    return position;
}

// After an expansion: when it ended in the name of a function-like macro that
// was not written inside its own expansion, and "(" follows in the text, that
// macro is invoked with the text's arguments (the expansion is read again
// together with what follows it).
static int retry_single_name(CompileContext* ctx, char* text, int p, int end, ByteBuffer* out, int before,
                             int* last_literal, MacroArgTable* args, uint8_t* cond, int arg_mode)
{
    int s = -1;
    for (int k = before; k < out->length; k += zk_marker_size((unsigned char)out->data[k]))
        if ((unsigned char)out->data[k] > ZK_TOK_BLANK)
            s = k;
    if (s < 0 || s + ZK_TOK_WORD_SIZE > out->length || (unsigned char)out->data[s] != ZK_TOK_NAME)
        return p;
    if (ctx->pp_painted_out == out && ctx->pp_painted_at == s)
        return p;
    int id = rd32(out->data + s + 1);
    int32_t rec = pp_macro_of(ctx, id);
    if (rec <= 0 || pp_macro_head(ctx, rec).params == ZK_MACRO_OBJECT || pp_on_expansion_stack(ctx, id))
        return p;
    int q = p;
    while (q < end && (unsigned char)text[q] <= ZK_TOK_BLANK)
        q++;
    if (byte_at(text, q, end) != '(')
        return p;
    out->length = s;
    return pp_expand_macro(ctx, text, p, end, out, rec, id, last_literal, args, cond, arg_mode);
}

// A macro's name written unexpanded inside its own expansion.
static void put_painted_name(CompileContext* ctx, ByteBuffer* out, const char* token)
{
    ctx->pp_painted_out = out;
    ctx->pp_painted_at = out->length;
    pp_put(ctx, out, token, ZK_TOK_WORD_SIZE);
}

// "defined NAME" or "defined(NAME)" in #if mode: the int constant 1 or 0.
static int pp_defined_operator(CompileContext* ctx, char* text, int p, int end, ByteBuffer* out)
{
    int q = p;
    while (q < end && (unsigned char)text[q] <= ZK_TOK_BLANK)
        q++;
    bool paren = byte_at(text, q, end) == '(';
    if (paren)
        q++;
    int32_t v = pp_defined(ctx, text, &q, end);
    if (paren) {
        while (q < end && (unsigned char)text[q] <= ZK_TOK_BLANK)
            q++;
        if (byte_at(text, q, end) == ')')
            q++;
        else
            ZK_compile_err(ZK_MSG_EXPECTED, ctx, 0, 0, ')', ' ', -1);
    }
    pp_put_marker(ctx, out, ZK_TOK_INT, &v, 4);
    return q;
}

static bool is_keyword(CompileContext* ctx, int id, int keyword)
{
    if (!name_hash_id(ctx, id))
        return false;
    int32_t kw;
    memcpy(&kw, (char*)ctx->name_hash + id + ZK_HASH_ID_VALUE2, 4);
    return kw == keyword;
}

// In a C source that has not included stdbool.h, bool, true and false written in
// the source are ordinary names: each is given a name of its own that prints as the
// word (a one-part name made of the keyword's name), so no keyword test matches it.
// The expansion of _Bool keeps the keyword bool.
static int32_t c_plain_name(CompileContext* ctx, int32_t id, int32_t keyword)
{
    if (ctx->settings.c_mode_depth <= 0 ||
        (keyword != ZK_KEYWORD_BOOL && keyword != ZK_KEYWORD_FALSE && keyword != ZK_KEYWORD_TRUE))
        return id;
    static const char stdbool_mark[] = "__bool_true_false_are_defined";
    static const char boolean_type[] = "_Bool";
    int mark = ZK_hashFindA(ctx->name_hash, stdbool_mark, (int)sizeof stdbool_mark - 1);
    if (mark && pp_macro_of(ctx, mark) > 0)
        return id;
    int boolean = ZK_hashFindA(ctx->name_hash, boolean_type, (int)sizeof boolean_type - 1);
    if (boolean && pp_on_expansion_stack(ctx, boolean))
        return id;
    int32_t words[2] = { 1, id };
    int plain = ZK_hashAddA(&ctx->name_hash, (const char*)words, (int)sizeof words);
    return plain ? plain : id;
}

// Skips fillers and comments from the position; newlines are written.
static int skip_to_significant(CompileContext* ctx, const char* text, int p, int end, ByteBuffer* out)
{
    while (p < end) {
        int c = (unsigned char)text[p];
        if (c == ZK_TOK_NEWLINE) {
            ctx->current_line++;
            put_newline(ctx, out, 0);
            p++;
        } else if (c <= ZK_TOK_BLANK) {
            p++;
        } else if (c == '/' && (byte_at(text, p + 1, end) == '*' || byte_at(text, p + 1, end) == '/')) {
            int line = ctx->current_line;
            p += 2;
            skip_comment(ctx, text, &p, end, text[p - 1], 0);
            put_newlines(ctx, out, ctx->current_line - line);
        } else {
            break;
        }
    }
    return p;
}

// A balanced group from the opening byte at the position; the position after
// it (a "{" inside angle brackets ends their group there), or -1.
static int skip_group(const char* text, int p, int end, int open, int close)
{
    int depth = 0;
    while (p < end) {
        int c = (unsigned char)text[p];
        if (c == '{' && open == '<')
            return p;
        if (c == open)
            depth++;
        else if (c == close && --depth == 0)
            return p + 1;
        else if (c == '(' && open == '<') {
            int q = skip_group(text, p, end, '(', ')');
            if (q < 0)
                return -1;
            p = q;
            continue;
        }
        p += c < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)c) : 1;
    }
    return -1;
}

bool asm_body_follows(CompileContext* ctx, const char* text, int position, int end)
{
    int p = position, names = 0;
    while (p < end) {
        int c = (unsigned char)text[p];
        if (c == ZK_TOK_NEWLINE && names == 1)
            return false;
        if (c == '{')
            return true;
        if (c < ZK_TOKEN_TEXT) {
            names += c == ZK_TOK_NAME;
            p += zk_marker_size((unsigned char)c);
        } else if (c == '/' && (byte_at(text, p + 1, end) == '*' || byte_at(text, p + 1, end) == '/')) {
            int second = text[p + 1];
            p += 2;
            uint8_t lc = ctx->pp_line_comment, bc = ctx->pp_block_comment;
            int line = ctx->current_line;
            skip_comment(ctx, text, &p, end, second, 1);
            ctx->pp_line_comment = lc, ctx->pp_block_comment = bc, ctx->current_line = line;
        } else if (pp_ident_start(text, p, end)) {
            names++;
            p += pp_ident_length(text, p, end);
        } else if (c == '*' || c == ':') {
            p++;
        } else if (c == '(' || c == '<') {
            p = skip_group(text, p, end, c, c == '(' ? ')' : '>');
            if (p < 0)
                return false;
        } else {
            return false;
        }
    }
    return false;
}

// An assembler block after "{": preprocessed at a raised assembler depth up to its first "}".
static int asm_block(CompileContext* ctx, char* text, int p, int end, ByteBuffer* out, int* last_literal,
                     MacroArgTable* args, uint8_t* cond)
{
    pp_put(ctx, out, "{", 1);
    ctx->pp_asm_pending = 0;
    ctx->pp_asm_depth++;
    p++;
    preprocess_block(ctx, text, &p, end, out, last_literal, args, cond, 0, 0);
    ctx->pp_asm_depth--;
    return p;
}

// What follows the keyword asm: a block, a body to come, or one line of assembler.
static int asm_after(CompileContext* ctx, char* text, int p, int end, ByteBuffer* out, int* last_literal,
                     MacroArgTable* args, uint8_t* cond)
{
    p = skip_to_significant(ctx, text, p, end, out);
    int c = byte_at(text, p, end);
    if (c == '#' || c == '[') {
        ctx->pp_asm_pending = 1;
        return p;
    }
    if (c == '{')
        return asm_block(ctx, text, p, end, out, last_literal, args, cond);
    ctx->pp_asm_depth++;
    if (asm_body_follows(ctx, text, p, end)) {
        ctx->pp_asm_depth--;
        ctx->pp_asm_pending = 1;
        return p;
    }
    int stop = p;
    while (stop < end && text[stop] != ZK_TOK_NEWLINE && text[stop] != '}')
        stop++;
    preprocess_block(ctx, text, &p, stop, out, last_literal, args, cond, 0, 0);
    ctx->pp_asm_depth--;
    return p;
}

// sizeof followed by a file name in angle brackets: the file's size as an int constant.
static int file_size_constant(CompileContext* ctx, char* text, int p, int end, ByteBuffer* out)
{
    int q = p;
    int32_t size = include_file_size(ctx, text, &q, end, ZK_KEYWORD_SIZEOF);
    pp_put_marker(ctx, out, ZK_TOK_INT, &size, 4);
    return q;
}

// "defined" met as a name token (from a macro's body) in #if mode: its operand
// is a name token too. The position after the operand, or -1 when none follows.
static int defined_token(CompileContext* ctx, const char* text, int p, int end, ByteBuffer* out,
                         const MacroArgTable* args)
{
    int q = p;
    while (q < end && (unsigned char)text[q] <= ZK_TOK_BLANK)
        q++;
    bool paren = byte_at(text, q, end) == '(';
    if (paren)
        for (q++; q < end && (unsigned char)text[q] <= ZK_TOK_BLANK; q++) {
        }
    int32_t v = 0;
    if (byte_at(text, q, end) == ZK_TOK_NAME && q + ZK_TOK_WORD_SIZE <= end) {
        int id = rd32(text + q + 1);
        char name[ZK_RENDER_ITEM_MAX];
        int n = ZK_compile_get_name_varpos(ctx, id, name, sizeof name, 0);
        v = pp_macro_of(ctx, id) > 0 || pp_builtin_name(name, n, NULL) >= 0;
        q += ZK_TOK_WORD_SIZE;
    } else if (byte_at(text, q, end) == ZK_TOK_BUILTIN) {
        v = 1;
        q += 2;
    } else if (byte_at(text, q, end) == ZK_TOK_MACRO_PARAM && args &&
               ((unsigned char)text[q + 1] & 0x7F) < args->count) {
        // A parameter: its argument names the macro, unexpanded.
        int k = (unsigned char)text[q + 1] & 0x7F, n = 0;
        const char* a = token_range_trim(NULL, args->text[k], args->length[k], &n);
        if (n == ZK_TOK_WORD_SIZE && a[0] == ZK_TOK_NAME) {
            v = pp_macro_of(ctx, rd32(a + 1)) > 0;
        } else {
            int r = 0;
            v = pp_defined(ctx, a, &r, n);
        }
        q += 2;
    } else {
        return -1;
    }
    if (paren) {
        while (q < end && (unsigned char)text[q] <= ZK_TOK_BLANK)
            q++;
        if (byte_at(text, q, end) == ')')
            q++;
        else
            ZK_compile_err(ZK_MSG_EXPECTED, ctx, 0, 0, ')', ' ', -1);
    }
    pp_put_marker(ctx, out, ZK_TOK_INT, &v, 4);
    return q;
}

int preprocess_block(CompileContext* ctx, char* text, int* position, int end, ByteBuffer* out, int* last_literal,
                     MacroArgTable* args, uint8_t* cond, int arg_mode, int own_name)
{
    bool active = cond_active(cond);
    bool raw = ctx->pp_macro_nesting == 0 && !arg_mode && !ctx->pp_if_mode && own_name == 0;
    bool body = own_name != 0;
    // "##" stands only in replacement lists: met while an inner call's
    // arguments are collected, it is still pasted before that call rescans.
    // A body without "##" has nothing to paste.
    int p = *position;
    bool pastes = arg_mode || (body && p < end && memchr(text + p, ZK_TOK_PASTE, (size_t)(end - p)));
    // A plain walk copies punctuation and skips filler runs at once; a comma before
    // __VA_ARGS__ is looked at in a body.
    bool plain = active && !pastes && !(body && args && args->variadic);
    // The position stays in a register: callees get a copy of it.
    int depth = 0, code = ZK_PP_END, result = ZK_PP_END;
    int comment_start = -1, comment_end = -1;
    while (p < end) {
        int c = (unsigned char)text[p];
        if (ctx->pp_block_comment || ctx->pp_line_comment) {
            int line = ctx->current_line, q = p;
            skip_comment(ctx, text, &q, end, ctx->pp_line_comment ? '/' : '*', 0);
            p = q;
            put_newlines(ctx, out, ctx->current_line - line);
            continue;
        }
        if (plain) {
            int k = byte_class.of[c];
            if (k == PP_BYTE_PUNCT || (k == PP_BYTE_OPEN_BRACE && !ctx->pp_asm_pending) ||
                (k == PP_BYTE_CLOSE_BRACE && ctx->pp_asm_depth <= 0)) {
                put_byte(ctx, out, c);
                p++;
                continue;
            }
            if (k == PP_BYTE_FILLER) {
                // The bytes after the first of a run are dropped by the whitespace rule.
                put_filler(ctx, out, c);
                for (p++; p < end && byte_class.of[(unsigned char)text[p]] == PP_BYTE_FILLER; p++) {
                }
                continue;
            }
            if (k == PP_BYTE_SEMICOLON) {
                ctx->pp_asm_pending = 0;
                put_byte(ctx, out, c);
                p++;
                continue;
            }
        }
        if (c <= ZK_TOK_BLANK) {
            if (c == ZK_TOK_NEWLINE) {
                ctx->current_line++;
                put_newline(ctx, out, arg_mode);
            } else {
                put_filler(ctx, out, c);
            }
            p++;
            continue;
        }
        if (c == '/' && (byte_at(text, p + 1, end) == '*' || byte_at(text, p + 1, end) == '/')) {
            int line = ctx->current_line, q = p + 2;
            comment_start = p;
            skip_comment(ctx, text, &q, end, text[q - 1], 0);
            p = comment_end = q;
            put_newlines(ctx, out, ctx->current_line - line);
            put_filler(ctx, out, ZK_TOK_BLANK);
            continue;
        }
        if (c == '#' && raw) {
            bool first = first_on_line(text, p, comment_start, comment_end);
            if (first || active) {
                int q = p;
                code = pp_directive(ctx, text, &q, end, out, last_literal, args, cond, first, active);
                p = q;
                if (code) {
                    result = code;
                    break;
                }
                continue;
            }
        }
        bool wide = c == 'L' && (byte_at(text, p + 1, end) == '"' || byte_at(text, p + 1, end) == '\'' ||
                                 byte_at(text, p + 1, end) == '`');
        if (wide || c == '"' || c == '\'' || c == '`') {
            int operand = pastes ? operand_end(text, p, end) : end;
            if (operand < end && text[operand] == ZK_TOK_PASTE) {
                p = do_paste(ctx, text, p, end, out, last_literal, args, cond, arg_mode, body);
                continue;
            }
            // While arguments are collected literals stay as written, for # and ## to see.
            int q = p;
            if ((arg_mode || ctx->pp_number_suppression) && active)
                copy_literal_text(ctx, text, &q, end, out);
            else
                pp_scan_literal(ctx, text, &q, end, out, wide, last_literal, NULL, active);
            p = q;
            continue;
        }
        if (!active) {
            int n = pp_ident_length(text, p, end);
            p += n ? n : c < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)c) : 1;
            continue;
        }
        if (pastes && c != ',' && (c >= ZK_TOKEN_TEXT || c == ZK_TOK_NAME || c == ZK_TOK_MACRO_PARAM ||
                                   c == ZK_TOK_BUILTIN) &&
            !(arg_mode && (c == '(' || c == ')'))) {
            int operand = operand_end(text, p, end);
            if (operand < end && text[operand] == ZK_TOK_PASTE) {
                p = do_paste(ctx, text, p, end, out, last_literal, args, cond, arg_mode, body);
                continue;
            }
        }
        if (pp_ident_start(text, p, end)) {
            int n = pp_ident_length(text, p, end);
            if (byte_at(text, p + n, end) == '\\') {
                // Walked again, the text meets the joints before the name and counts them there.
                int lines = 0;
                p += join_split_token(text, p, n, end, &lines, name_continuation);
                ctx->current_line += lines;
                if (!arg_mode)
                    ctx->pp_newlines_owed += lines;
                n = pp_ident_length(text, p, end);
            }
            if (ctx->pp_raw_identifier) {
                // A raw literal stays whole as written: its text may hold commas, parentheses and quotes.
                int form = pp_literal_prefix(ctx, text + p, n, byte_at(text, p + n, end));
                int stop = form & ZK_PREFIX_RAW ? pp_raw_literal_end(text, p + n, end) : p + n;
                pp_put(ctx, out, text + p, stop - p);
                p = stop;
                continue;
            }
            if (prefixed_literal(ctx, text, &p, n, end, out, last_literal))
                continue;
            if (n >= ZK_BI_MIN_LENGTH && text[p] == '_' && text[p + 1] == '_' &&
                pp_emit_builtin(ctx, text + p, n, out, last_literal) > 0) {
                p += n;
                continue;
            }
            if (n == 1 && text[p] == 'L' && byte_at(text, p + 1, end) == ZK_TOK_BUILTIN &&
                byte_at(text, p + 2, end) <= ZK_BI_FILE) {
                // L pasted to __DATE__, __TIME__ or __FILE__: a wide literal.
                char buffer[ZK_INCLUDE_PATH_MAX + 64];
                int len = pp_builtin_text(ctx, byte_at(text, p + 2, end), buffer, sizeof buffer);
                pp_emit_wide_text(ctx, out, buffer, len, last_literal);
                p += 3;
                continue;
            }
            int id = intern_name(ctx, text + p, n);
            if (ctx->pp_if_mode && n == 7 && memcmp(text + p, "defined", 7) == 0) {
                p = pp_defined_operator(ctx, text, p + n, end, out);
                continue;
            }
            // Most names are no macro: their record word is 0.
            int32_t rec = id && name_word(ctx, id, ZK_HASH_ID_VALUE1) ? pp_macro_of(ctx, id) : 0;
            p += n;
            if (rec > 0 && !ctx->current_ir && !pp_on_expansion_stack(ctx, id)) {
                int before = out->length;
                p = pp_expand_macro(ctx, text, p, end, out, rec, id, last_literal, args, cond, arg_mode);
                int s = before;
                while (s < out->length && (unsigned char)out->data[s] <= ZK_TOK_BLANK)
                    s++;
                // A macro that gives the keyword asm starts an assembler block as the keyword does.
                if (!arg_mode && !ctx->pp_if_mode && s + ZK_TOK_WORD_SIZE == out->length &&
                    out->data[s] == ZK_TOK_NAME && is_keyword(ctx, rd32(out->data + s + 1), ZK_KEYWORD_ASM)) {
                    p = asm_after(ctx, text, p, end, out, last_literal, args, cond);
                    continue;
                }
                p = retry_single_name(ctx, text, p, end, out, before, last_literal, args, cond, arg_mode);
                continue;
            }
            if (!id) {
                ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
                break;
            }
            int32_t keyword = name_word(ctx, id, ZK_HASH_ID_VALUE2);
            if (!arg_mode && !ctx->pp_if_mode && keyword == ZK_KEYWORD_SIZEOF) {
                int q = p;
                while (q < end && (unsigned char)text[q] <= ZK_TOK_BLANK && text[q] != ZK_TOK_NEWLINE)
                    q++;
                int close = q;
                while (close < end && text[close] != '>' && text[close] != ZK_TOK_NEWLINE)
                    close++;
                if (byte_at(text, q, end) == '<' && byte_at(text, close, end) == '>') {
                    p = file_size_constant(ctx, text, q, end, out);
                    continue;
                }
            }
            int32_t v = !arg_mode && !ctx->pp_if_mode ? c_plain_name(ctx, id, keyword) : id;
            if (rec > 0 && pp_on_expansion_stack(ctx, id)) {
                char token[ZK_TOK_WORD_SIZE] = { ZK_TOK_NAME };
                memcpy(token + 1, &v, 4);
                put_painted_name(ctx, out, token);
            } else if ((int64_t)out->length + ZK_TOK_WORD_SIZE + ZK_TOKEN_TAIL_ZEROS <= out->capacity) {
                char* d = out->data + out->length;
                d[0] = ZK_TOK_NAME;
                memcpy(d + 1, &v, 4);
                out->length += ZK_TOK_WORD_SIZE;
            } else {
                pp_put_marker(ctx, out, ZK_TOK_NAME, &v, 4);
            }
            if (!arg_mode && !ctx->pp_if_mode && keyword == ZK_KEYWORD_ASM)
                p = asm_after(ctx, text, p, end, out, last_literal, args, cond);
            continue;
        }
        if (c == '{' && ctx->pp_asm_pending && !arg_mode) {
            p = asm_block(ctx, text, p, end, out, last_literal, args, cond);
            continue;
        }
        if (c == ';')
            ctx->pp_asm_pending = 0;
        if (c == '}' && ctx->pp_asm_depth > 0) {
            pp_put(ctx, out, "}", 1);
            p++;
            break;
        }
        if (!ctx->pp_number_suppression && (c == '.' || (c >= '0' && c <= '9'))) {
            int n = pp_number_length(text, p, end);
            if (n > 0 && byte_at(text, p + n, end) == '\\') {
                // As a split name: the joints are met, and counted, before the number.
                int lines = 0;
                p += join_split_token(text, p, n, end, &lines, number_continuation);
                ctx->current_line += lines;
                if (!arg_mode)
                    ctx->pp_newlines_owed += lines;
            }
            int q = p;
            if (pp_read_number(ctx, text, &q, end, out, NULL)) {
                p = q;
                continue;
            }
        } else if (ctx->pp_number_suppression) {
            // A number met while arguments are collected stays whole text: its
            // exponent letter is not a name of its own.
            int n = pp_number_length(text, p, end);
            if (n > 0) {
                pp_put(ctx, out, text + p, n);
                p += n;
                continue;
            }
        }
        if (c == '\\' && byte_at(text, p + 1, end) == ZK_TOK_NEWLINE) {
            p += 2;
            ctx->current_line++;
            if (!arg_mode)
                ctx->pp_newlines_owed++;
            continue;
        }
        if (arg_mode) {
            if (c == '(') {
                depth++;
            } else if ((c == ')' || c == ',') && depth == 0) {
                break;
            } else if (c == ')') {
                depth--;
            }
        }
        if (c < ZK_TOKEN_TEXT) {
            int size = zk_marker_size((unsigned char)c);
            if (p + size > end) {
                p = end;
                break;
            }
            if (c == ZK_TOK_NAME) {
                int nid = rd32(text + p + 1);
                int32_t rec = pp_macro_of(ctx, nid);
                int q = p + size;
                if (ctx->pp_if_mode && nid == ctx->pp_defined_id && nid) {
                    int after_operand = defined_token(ctx, text, q, end, out, args);
                    if (after_operand >= 0) {
                        p = after_operand;
                        continue;
                    }
                }
                int after = q;
                while (after < end && (unsigned char)text[after] <= ZK_TOK_BLANK)
                    after++;
                bool paren = byte_at(text, after, end) == '(';
                bool expand = false;
                if (rec > 0 && !ctx->current_ir && !(nid == own_name && paren) &&
                    !(p > 0 && (unsigned char)text[p - 1] == ZK_TOK_PASTE)) {
                    bool object = pp_macro_head(ctx, rec).params == ZK_MACRO_OBJECT;
                    // In argument mode a parameter whose argument is a parenthesised list also supplies arguments.
                    bool listed = paren || (byte_at(text, after, end) == ZK_TOK_MACRO_PARAM && args &&
                                            param_gives_list(args, byte_at(text, after + 1, end)));
                    if (!arg_mode)
                        expand = !pp_on_expansion_stack(ctx, nid);
                    else
                        expand = !object && listed && !pp_on_expansion_stack(ctx, nid);
                }
                if (expand) {
                    int before = out->length;
                    p = pp_expand_macro(ctx, text, q, end, out, rec, nid, last_literal, args, cond, arg_mode);
                    if (!arg_mode)
                        p = retry_single_name(ctx, text, p, end, out, before, last_literal, args, cond, arg_mode);
                    continue;
                }
                int32_t plain = !arg_mode && !ctx->pp_if_mode && rec <= 0
                                    ? c_plain_name(ctx, nid, name_word(ctx, nid, ZK_HASH_ID_VALUE2)) : nid;
                if (rec > 0 && (pp_on_expansion_stack(ctx, nid) || (nid == own_name && paren)))
                    put_painted_name(ctx, out, text + p);
                else if (plain != nid)
                    pp_put_marker(ctx, out, ZK_TOK_NAME, &plain, 4);
                else
                    pp_put(ctx, out, text + p, size);
                p = q;
                continue;
            }
            if (c == ZK_TOK_MACRO_PARAM) {
                p = pp_substitute_param(ctx, text, p, end, out, last_literal, args, cond, arg_mode);
                continue;
            }
            if (c == ZK_TOK_BUILTIN) {
                int bcode = (unsigned char)text[p + 1];
                if (bcode == ZK_BI_VA_ARGS && args) {
                    if (va_empty(args))
                        result = ZK_PP_VA_EMPTY;
                    for (int k = args->params; k < args->count; k++) {
                        if (k > args->params) {
                            pp_put(ctx, out, ",", 1);
                            // The blank after a comma stays, for a later # to spell.
                            if (args->blank_before[k])
                                put_filler(ctx, out, ZK_TOK_BLANK);
                        }
                        int n = 0;
                        const char* a = token_range_trim(ctx, args->text[k], args->length[k], &n);
                        pp_expand_argument(ctx, a, n, out, last_literal, args, cond, arg_mode);
                    }
                } else if (bcode <= ZK_BI_FILE) {
                    char buffer[ZK_INCLUDE_PATH_MAX + 64];
                    int len = pp_builtin_text(ctx, bcode, buffer, sizeof buffer);
                    pp_emit_string(ctx, out, buffer, len, 0, last_literal);
                } else {
                    pp_put(ctx, out, text + p, size);
                }
                p += size;
                continue;
            }
            if (c == ZK_TOK_LINE) {
                p += size;
                continue;
            }
            if (c == ZK_TOK_STRING || c == ZK_TOK_WSTRING) {
                int32_t off = rd32(text + p + 1);
                int32_t len = 0;
                if (off >= 0 && off + ZK_POOL_HEAD <= ctx->string_pool_used)
                    memcpy(&len, ctx->string_pool + off, 4);
                int at = out->length;
                if (pp_concat_literal(ctx, c, out, ctx->string_pool + off + ZK_POOL_HEAD, len, last_literal) != 0) {
                    string_pool_shared(ctx, off);
                    pp_put(ctx, out, text + p, size);
                    if (last_literal)
                        *last_literal = at;
                }
                p += size;
                continue;
            }
            if (c == ZK_TOK_PASTE) {
                p++;
                continue;
            }
            pp_put(ctx, out, text + p, size);
            p += size;
            continue;
        }
        if (c == ',' && body && args && args->variadic) {
            int q = p + 1;
            while (q < end && (unsigned char)text[q] <= ZK_TOK_BLANK)
                q++;
            bool paste = byte_at(text, q, end) == ZK_TOK_PASTE;
            if (paste)
                q++;
            while (q < end && (unsigned char)text[q] <= ZK_TOK_BLANK)
                q++;
            if (byte_at(text, q, end) == ZK_TOK_BUILTIN && byte_at(text, q + 1, end) == ZK_BI_VA_ARGS) {
                if (va_empty(args)) {
                    p = q + 2;
                    continue;
                }
                pp_put(ctx, out, ",", 1);
                p = paste ? q : p + 1;
                continue;
            }
        }
        char b = (char)c;
        pp_put(ctx, out, &b, 1);
        p++;
    }
    *position = p;
    return result;
}
