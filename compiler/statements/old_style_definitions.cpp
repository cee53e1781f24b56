// Function definitions of C's old style, int f(a, b) int a; char* b; { ... }: the
// definition is compiled from a copy of its text written as the prototype form,
// int f(int a, char* b) { ... }, each parameter taking the specifiers and the
// declarator of its declaration, or int when none declares it.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "text_compile.h"
#include "zkdeclare.h"
#include "zkexpr.h"
#include "zkstatements.h"

enum {
    ZK_OLD_STYLE_PARAMS_MAX = 64,   // parameters of an identifier list that are read
    ZK_MSG_NO_SUCH_PARAMETER = 2061,  // a declaration of the list names no parameter
    ZK_MSG_PARAMETER_TWICE = 2387,    // a parameter listed or declared twice
    ZK_PARAM_NAME_TEXT = 128,
};

// A range of token text.
struct TextSpan {
    int32_t from, to;
};

// The parameters named by the identifier list, and what declares each.
struct OldStyleParams {
    int32_t names[ZK_OLD_STYLE_PARAMS_MAX];
    TextSpan specifiers[ZK_OLD_STYLE_PARAMS_MAX];  // empty when no declaration names the parameter
    TextSpan declarator[ZK_OLD_STYLE_PARAMS_MAX];
    int32_t listed_at[ZK_OLD_STYLE_PARAMS_MAX];
    int count;
    // The first fault met, reported once the definition is known to be of this form.
    int fault;
    int32_t fault_name;
    int32_t fault_at;     // the position of the faulty name
    int32_t first_at;     // for a name given twice, where it was given first
};

static void fault_note(OldStyleParams* ps, int number, int32_t name, int32_t at, int32_t first_at)
{
    if (ps->fault)
        return;
    ps->fault = number;
    ps->fault_name = name;
    ps->fault_at = at;
    ps->first_at = first_at;
}

static int32_t token_end(const char* text, int32_t p)
{
    unsigned char b = (unsigned char)text[p];
    return p + (b < ZK_TOKEN_TEXT ? zk_marker_size(b) : 1);
}

static int32_t name_id_at(const char* text, int32_t p)
{
    return zk_ir_read32(text + p + 1);
}

// A name of the identifier list: a plain name that is no keyword and no type name.
static bool plain_name_at(CompileContext* ctx, const char* text, int32_t p, int32_t end)
{
    return p + ZK_TOK_WORD_SIZE <= end && (unsigned char)text[p] == ZK_TOK_NAME &&
           keyword_row_at(ctx, text, p, end) < 0 && !starts_type_name(ctx, text, p, end);
}

static int param_index(const OldStyleParams* ps, int32_t id)
{
    for (int i = 0; i < ps->count; i++)
        if (ps->names[i] == id)
            return i;
    return -1;
}

// The identifier list after "(" at p: true when it is one, with the position after its ")".
static bool identifier_list(CompileContext* ctx, const char* text, int32_t p, int32_t end, OldStyleParams* ps,
                            int32_t* after)
{
    ps->count = 0;
    ps->fault = 0;
    for (;;) {
        int32_t at;
        zk_peek_significant(ctx, text, p, end, &at);
        if (!plain_name_at(ctx, text, at, end) || ps->count >= ZK_OLD_STYLE_PARAMS_MAX)
            return false;
        int twice = param_index(ps, name_id_at(text, at));
        if (twice >= 0) {
            fault_note(ps, ZK_MSG_PARAMETER_TWICE, name_id_at(text, at), at, ps->listed_at[twice]);
        } else {
            ps->names[ps->count] = name_id_at(text, at);
            ps->listed_at[ps->count] = at;
            ps->specifiers[ps->count] = { 0, 0 };
            ps->declarator[ps->count] = { 0, 0 };
            ps->count++;
        }
        int c = zk_peek_significant(ctx, text, at + ZK_TOK_WORD_SIZE, end, &p);
        if (c == ')') {
            *after = p + 1;
            return true;
        }
        if (c != ',')
            return false;
        p++;
    }
}

// One declaration of the list, from p to its ";": its specifiers run up to the first '*', '('
// or name that is no type; each declarator names one parameter. False when it is none of this shape.
static bool parameter_declaration(CompileContext* ctx, const char* text, int32_t p, int32_t end, OldStyleParams* ps,
                                  int32_t* after)
{
    int32_t at;
    int c = zk_peek_significant(ctx, text, p, end, &at);
    TextSpan spec = { at, at };
    bool tag_name = false;
    while (c == ZK_TOK_NAME || c == ZK_TOK_SYMBOL) {
        int row = c == ZK_TOK_NAME ? keyword_row_at(ctx, text, at, end) : -1;
        if (!tag_name && c == ZK_TOK_NAME && row < 0 && plain_name_at(ctx, text, at, end))
            break;  // the first declarator's name
        tag_name = row == ZK_KW_STRUCT || row == ZK_KW_UNION || row == ZK_KW_ENUM;
        spec.to = token_end(text, at);
        c = zk_peek_significant(ctx, text, spec.to, end, &at);
    }
    if (spec.to == spec.from)
        return false;
    for (;;) {
        // One declarator: to the ',' or ';' outside its parentheses and brackets.
        int32_t from = at, named = -1;
        int depth = 0, index = -1;
        for (;;) {
            c = zk_peek_significant(ctx, text, at, end, &at);
            if (!c || c == '{' || c == '}' || c == '=')
                return false;
            if (depth == 0 && (c == ',' || c == ';'))
                break;
            if (c == '(' || c == '[')
                depth++;
            else if (c == ')' || c == ']')
                depth--;
            else if (c == ZK_TOK_NAME && named < 0 && keyword_row_at(ctx, text, at, end) < 0)
                named = at;
            if (c == ZK_TOK_NAME && index < 0)
                index = param_index(ps, name_id_at(text, at));
            at = token_end(text, at);
        }
        if (named < 0)
            return false;
        if (index < 0)
            fault_note(ps, ZK_MSG_NO_SUCH_PARAMETER, name_id_at(text, named), named, 0);
        else if (ps->declarator[index].to)
            fault_note(ps, ZK_MSG_PARAMETER_TWICE, name_id_at(text, named), named, ps->declarator[index].from);
        else {
            ps->specifiers[index] = spec;
            ps->declarator[index] = { from, at };
        }
        at++;
        if (c == ';') {
            *after = at;
            return true;
        }
    }
}

static bool text_append(char** out, int32_t* n, int32_t* capacity, const char* bytes, int32_t count)
{
    if (*n + count > *capacity) {
        int32_t want = (*n + count) * 2 + 64;
        char* grown = (char*)realloc(*out, (size_t)want);
        if (!grown)
            return false;
        *out = grown;
        *capacity = want;
    }
    memcpy(*out + *n, bytes, (size_t)count);
    *n += count;
    return true;
}

// The significant tokens of a span, without its line markers and comments.
static bool span_append(CompileContext* ctx, const char* text, TextSpan s, char** out, int32_t* n, int32_t* cap)
{
    int32_t at;
    for (int32_t p = s.from; zk_peek_significant(ctx, text, p, s.to, &at) && at < s.to; p = token_end(text, at))
        if (!text_append(out, n, cap, text + at, token_end(text, at) - at))
            return false;
    return true;
}

// The prototype form of the definition's head from start to the body's "{": the head up
// to "(", the parameters, ")", then as many line ends as the head had, so the body keeps its lines.
static char* prototype_text(CompileContext* ctx, const char* text, int32_t start, int32_t paren,
                            const OldStyleParams* ps, int lines, int32_t* length)
{
    char* out = NULL;
    int32_t n = 0, cap = 0;
    char int_token[ZK_TOK_WORD_SIZE] = { (char)ZK_TOK_NAME };
    int32_t int_id = ZK_NAME_KEYWORD_BASE + ZK_KW_INT;
    memcpy(int_token + 1, &int_id, 4);
    bool ok = span_append(ctx, text, { start, paren + 1 }, &out, &n, &cap);
    for (int i = 0; ok && i < ps->count; i++) {
        if (i)
            ok = text_append(&out, &n, &cap, ",", 1);
        if (!ps->declarator[i].to) {
            char name[ZK_TOK_WORD_SIZE] = { (char)ZK_TOK_NAME };
            memcpy(name + 1, &ps->names[i], 4);
            ok = ok && text_append(&out, &n, &cap, int_token, ZK_TOK_WORD_SIZE) &&
                 text_append(&out, &n, &cap, name, ZK_TOK_WORD_SIZE);
            continue;
        }
        ok = ok && span_append(ctx, text, ps->specifiers[i], &out, &n, &cap) &&
             span_append(ctx, text, ps->declarator[i], &out, &n, &cap);
    }
    ok = ok && text_append(&out, &n, &cap, ")", 1);
    char newline = ZK_TOK_NEWLINE;
    for (int i = 0; ok && i < lines; i++)
        ok = text_append(&out, &n, &cap, &newline, 1);
    if (!ok) {
        free(out);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return NULL;
    }
    *length = n;
    return out;
}

// The line of position at, counted from the statement's start at from.
static int line_at(CompileContext* ctx, const char* text, int32_t from, int32_t at, int line)
{
    int saved = ctx->current_line;
    ctx->current_line = line;
    ZK_compile_skip_source_code(ctx, text, &from, at, ZK_SKIP_TO_END, NULL);
    int r = ctx->current_line;
    ctx->current_line = saved;
    return r;
}

static void fault_report(CompileContext* ctx, const char* text, int32_t from, const OldStyleParams* ps, int line)
{
    int at_line = line_at(ctx, text, from, ps->fault_at, line);
    if (ps->fault == ZK_MSG_NO_SUCH_PARAMETER) {
        ZK_compile_err(ZK_MSG_NO_SUCH_PARAMETER, ctx, ZK_NAME_NOT_FOUND, ps->fault_name, 0, 0, at_line);
        return;
    }
    char name[ZK_PARAM_NAME_TEXT];
    int n = ZK_compile_get_name_varpos(ctx, ps->fault_name, name, (int)sizeof name, 0);
    name[n > 0 && n < (int)sizeof name ? n : 0] = 0;
    ZK_compile_err(ZK_MSG_PARAMETER_TWICE, ctx, (int64_t)(intptr_t)name, ctx->current_file,
                   line_at(ctx, text, from, ps->first_at, line), 0, at_line);
}

// At a statement of file scope in C: an old-style definition is compiled from its prototype
// form and passed over; false (nothing done) for every other statement.
bool old_style_definition(Block* b)
{
    CompileContext* ctx = b->ctx;
    const char* text = b->text;
    int32_t end = b->end, at, paren = -1;
    // The head: names, keywords and '*' up to the "(" after the function's name.
    int c = zk_peek_significant(ctx, text, b->pos, end, &at);
    int32_t start = at, last_name = -1;
    while (c == ZK_TOK_NAME || c == ZK_TOK_SYMBOL || c == '*') {
        last_name = c == ZK_TOK_NAME ? at : -1;
        c = zk_peek_significant(ctx, text, token_end(text, at), end, &at);
    }
    if (c != '(' || last_name < 0)
        return false;
    paren = at;
    OldStyleParams ps;
    int32_t after = 0;
    if (!identifier_list(ctx, text, paren + 1, end, &ps, &after))
        return false;
    c = zk_peek_significant(ctx, text, after, end, &at);
    while (c != '{') {
        if (c != ZK_TOK_NAME && c != ZK_TOK_SYMBOL)
            return false;
        if (!parameter_declaration(ctx, text, at, end, &ps, &after))
            return false;
        c = zk_peek_significant(ctx, text, after, end, &at);
    }
    int32_t open = at;
    int line = ctx->current_line;
    if (ps.fault)
        fault_report(ctx, text, b->pos, &ps, line);
    // The head's lines are counted as the walk goes past it; the body follows in the copy.
    int32_t p = b->pos;
    ZK_compile_skip_source_code(ctx, text, &p, open, ZK_SKIP_TO_END, NULL);
    int head_lines = ctx->current_line - line;
    int32_t close = open + 1;
    ZK_compile_skip_source_code(ctx, text, &close, end, ZK_SKIP_MATCHING_BRACE, NULL);
    if (close >= end)
        return false;  // a body not closed: the ordinary walk reports it
    close++;
    ctx->current_line = line;
    int32_t head_length = 0;
    char* head = prototype_text(ctx, text, start, paren, &ps, head_lines, &head_length);
    if (!head)
        return false;
    int32_t n = head_length + (close - open);
    char* copy = (char*)realloc(head, (size_t)n);
    if (!copy) {
        free(head);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return false;
    }
    memcpy(copy + head_length, text + open, (size_t)(close - open));
    int file = ctx->current_file;
    compile_text_copy(ctx, copy, n, file, line, (int)ctx->current_namespace);
    free(copy);
    // The walk goes on after the body, its lines counted.
    ctx->current_line = line;
    ctx->current_file = file;
    p = b->pos;
    ZK_compile_skip_source_code(ctx, text, &p, close, ZK_SKIP_TO_END, NULL);
    b->pos = close;
    return true;
}
