// Template instances: a template-id's arguments are read and named, the
// instance is looked for under that name, and a missing one is compiled from
// a copy of the template's text in which each parameter name stands replaced
// by its argument's tokens.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "stack_room.h"
#include "template_store.h"
#include "templates.h"
#include "zkdeclare.h"
#include "zkexpr.h"
#include "zkir.h"
#include "zkstatements.h"
#include "zkinternal.h"

static bool text_room(TokenText* t, int n)
{
    if (t->failed)
        return false;
    if ((int64_t)t->length + n + ZK_TOKEN_TAIL_ZEROS <= t->capacity)
        return true;
    int64_t cap = (int64_t)t->capacity + (n > 4096 ? n : 4096);
    if (cap < 2 * (int64_t)t->length)
        cap = 2 * (int64_t)t->length;
    cap += ZK_TOKEN_TAIL_ZEROS;
    char* p = cap <= INT32_MAX ? (char*)zk_realloc(t->data, (size_t)cap) : NULL;
    if (!p) {
        t->failed = true;
        return false;
    }
    t->data = p;
    t->capacity = (int32_t)cap;
    return true;
}

static void text_put(TokenText* t, const char* bytes, int n)
{
    if (n <= 0 || !text_room(t, n))
        return;
    memcpy(t->data + t->length, bytes, (size_t)n);
    t->length += n;
    memset(t->data + t->length, 0, ZK_TOKEN_TAIL_ZEROS);
}

static void text_word(TokenText* t, int marker, int32_t v)
{
    char w[ZK_TOK_WORD_SIZE];
    w[0] = (char)marker;
    memcpy(w + 1, &v, 4);
    text_put(t, w, ZK_TOK_WORD_SIZE);
}

static void text_char(TokenText* t, char c)
{
    text_put(t, &c, 1);
}

// The significant tokens of text[from, to): markers that only lay out the text are left out.
static void text_tokens(TokenText* t, const char* text, int from, int to)
{
    for (int p = from; p < to;) {
        unsigned char b = (unsigned char)text[p];
        int n = zk_marker_size(b);
        if (b >= ZK_TOK_FIRST_SIGNIFICANT)
            text_put(t, text + p, p + n <= to ? n : to - p);
        p += n;
    }
}

// A constant argument as a token.
static void text_constant(TokenText* t, int64_t v)
{
    if (v >= INT32_MIN && v <= INT32_MAX) {
        text_word(t, ZK_TOK_INT, (int32_t)v);
        return;
    }
    char w[ZK_TOK_WIDE_SIZE];
    w[0] = (char)ZK_TOK_INT64;
    memcpy(w + 1, &v, 8);
    text_put(t, w, ZK_TOK_WIDE_SIZE);
}

// One argument of a template-id, read.
struct TemplateArg {
    TokenText tokens;        // what stands for the parameter in the instance's text
    char name[512];          // how the instance's name writes it
};

static void args_free(TemplateArg* a, int n)
{
    for (int i = 0; i < n; i++)
        free(a[i].tokens.data);
}

// Frees the records and leaves them empty, so that the array serves the next attempt.
static void args_clear(TemplateArg* a, int n)
{
    args_free(a, n);
    memset(a, 0, (size_t)(n > 0 ? n : 0) * sizeof *a);
}

// A type's name as the instance name writes it: words one blank apart.
static void canonical_text(char* s)
{
    char* w = s;
    for (char* r = s; *r; r++) {
        if (*r == ' ' && (w == s || w[-1] == ' ' || r[1] == 0 || r[1] == ' ' || r[1] == '*' || r[1] == '&' ||
                          r[1] == ',' || r[1] == '>'))
            continue;
        *w++ = *r;
    }
    while (w > s && w[-1] == ' ')
        w--;
    *w = 0;
}

static bool consumed(CompileContext* ctx, const char* text, int p, int end)
{
    (void)ctx;
    return tpl_peek(text, p, end) >= end;
}

// The class that text[p, to) names when it is one name of a class declared in
// the function body being compiled (its records lie in the body's symbol gap,
// where they outlive the body), else 0.
static int32_t local_class_named(CompileContext* ctx, const char* text, int p, int to, const AttrRecord* t)
{
    if (!ctx->in_function_body || !ctx->current_function || !ctx->symbol_gap_end || !tpl_is_name(text, p, to) ||
        !consumed(ctx, text, p + ZK_TOK_WORD_SIZE, to) || t->pointer_level || t->type_code < ZK_TC_STRUCT ||
        t->type_code > ZK_TC_CLASS)
        return 0;
    int32_t cls = class_of_type_name(ctx, t->type_symbol);
    bool in_gap = cls >= ctx->symbol_gap_end - ZK_GAP_SIZE && cls < ctx->symbol_gap_end;
    return in_gap && !lambda_is_closure(ctx, cls) ? cls : 0;
}

// Whether t is an enumeration declared in the function body being compiled, whose records lie
// in the body's symbol gap: it is named by its symbol, as the instance is compiled where its
// name is not seen, and its name tells the bodies' enumerations apart.
static bool local_enum_in_gap(CompileContext* ctx, const AttrRecord* t)
{
    bool is_enum = t->type_code <= ZK_TC_LAST_INTEGER && t->type_symbol > 0 && !t->pointer_level;
    return is_enum && ctx->in_function_body && ctx->current_function && ctx->symbol_gap_end &&
           t->type_symbol >= ctx->symbol_gap_end - ZK_GAP_SIZE && t->type_symbol < ctx->symbol_gap_end;
}

// The class that a type argument's first name names when that class is nested in another
// class and the name stands unqualified; 0 otherwise.
static int32_t nested_class_named(CompileContext* ctx, const char* text, int p, int to, const AttrRecord* t)
{
    if ((unsigned char)text[p] != ZK_TOK_NAME || !tpl_is_name(text, p, to) || t->type_code < ZK_TC_STRUCT ||
        t->type_code > ZK_TC_CLASS)
        return 0;
    int next = tpl_peek(text, p + ZK_TOK_WORD_SIZE, to);
    if ((next < to && (text[next] == ':' || text[next] == '<')) || tpl_keyword(ctx, text, p, to) >= 0)
        return 0;
    int32_t cls = class_of_type_name(ctx, t->type_symbol);
    if (!zk_sym_valid(ctx, cls))
        return 0;
    int32_t owner = zk_sym(ctx, cls)->owner;
    return zk_sym_valid(ctx, owner) && zk_is_class_kind(zk_sym(ctx, owner)->type_code) ? cls : 0;
}

// The function that a value argument text[p, to) names, as f, &f or (&f); 0 when it names none.
static int32_t function_argument(CompileContext* ctx, const char* text, int p, int to)
{
    int last = to;
    p = tpl_peek(text, p, to);
    while (p < to && text[p] == '(') {
        // Parentheses around the whole argument.
        int close = tpl_skip_item(text, p, to) - 1;
        if (tpl_peek(text, close + 1, to) < to)
            return 0;
        last = close;
        p = tpl_peek(text, p + 1, last);
    }
    if (p < last && text[p] == '&')
        p = tpl_peek(text, p + 1, last);
    unsigned char b = p < last ? (unsigned char)text[p] : 0;
    if ((b != ZK_TOK_NAME && b != ZK_TOK_SYMBOL) || p + ZK_TOK_WORD_SIZE > last ||
        tpl_peek(text, p + ZK_TOK_WORD_SIZE, last) < last)
        return 0;
    int32_t s = zk_ir_read32(text + p + 1);
    if (b == ZK_TOK_NAME) {
        if (tpl_keyword(ctx, text, p, last) >= 0)
            return 0;
        int status = s;
        s = ZK_compile_get_variablename(ctx, &status, 2);
        if (status == ZK_NAME_NOT_FOUND)
            return 0;
    }
    return zk_sym_valid(ctx, s) && (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION) && !zk_sym(ctx, s)->owner ? s : 0;
}

// True when a value parameter's type is a reference to a function: its declarator is (&name).
static bool value_param_is_reference(const TemplateParam* tp)
{
    const char* t = tp->type_text;
    for (int p = 0; t && p < tp->type_length; p = tpl_skip_item(t, p, tp->type_length)) {
        p = tpl_peek(t, p, tp->type_length);
        if (p < tp->type_length && t[p] == '(') {
            int q = tpl_peek(t, p + 1, tp->type_length);
            return q < tp->type_length && t[q] == '&';
        }
    }
    return false;
}

// True when type t is an enumeration of the function body being compiled: its
// records stay in the body's scope, which an instance compiled outside the
// body does not see, so it is refused as an argument.
static bool local_enum_type(CompileContext* ctx, const AttrRecord* t)
{
    bool is_enum = t->type_code <= ZK_TC_LAST_INTEGER && t->type_symbol > 0 && !t->pointer_level;
    return is_enum && ctx->in_function_body && ctx->current_function && ctx->symbol_gap_end &&
           zk_sym_valid(ctx, t->type_symbol) && t->type_symbol > ctx->symbol_gap_end;
}

static const char* alias_tokens_of(CompileContext* ctx, int32_t id, int* n);
static bool read_arg(CompileContext* ctx, char* text, int from, int to, const TemplateParam* tp, TemplateArg* out);
static bool deduced_tokens(CompileContext* ctx, const AttrRecord* a, int strip, TemplateArg* out);
static bool array_type_arg(CompileContext* ctx, int32_t array, TemplateArg* d);

// A typedef that stands for a type argument written with a declarator: the
// argument is read from the type's own tokens, as if they stood here.
static bool alias_of_type_arg(CompileContext* ctx, const char* text, int p, const TemplateParam* tp, TemplateArg* out)
{
    int n = 0;
    const char* tokens = alias_tokens_of(ctx, zk_ir_read32(text + p + 1), &n);
    char* c = tokens ? tpl_copy(tokens, n) : NULL;
    if (!c)
        return false;
    bool ok = read_arg(ctx, c, 0, n, tp, out);
    free(c);
    if (!ok)
        free(out->tokens.data), memset(out, 0, sizeof *out);
    return ok;
}

// Reads text[from, to) as the argument of parameter tp; false when it is none.
static bool read_arg(CompileContext* ctx, char* text, int from, int to, const TemplateParam* tp, TemplateArg* out)
{
    memset(out, 0, sizeof *out);
    int line = ctx->current_line;
    int p = tpl_peek(text, from, to);
    bool ok = false;
    if (tp->kind == ZK_TPARAM_TEMPLATE) {
        if (tpl_is_name(text, p, to) && consumed(ctx, text, p + ZK_TOK_WORD_SIZE, to)) {
            ZK_compile_get_name_varpos(ctx, zk_ir_read32(text + p + 1), out->name, (int)sizeof out->name, 0);
            text_tokens(&out->tokens, text, p, to);
            ok = true;
        }
    } else if (tp->kind == ZK_TPARAM_TYPE && tpl_keyword(ctx, text, p, to) == ZK_KW_DECLTYPE) {
        // decltype(e): the type of e, spelled as deduction spells an argument of that type.
        int32_t q = p + ZK_TOK_WORD_SIZE;
        AttrRecord t;
        memset(&t, 0, sizeof t);
        // A list read ahead of its statement (a body's, from file scope) names locals not declared yet.
        TemplateState* ts = template_state(ctx, false);
        int mode = ctx->report_mode;
        if (ts && ts->quiet_lists)
            ctx->report_mode = ZK_REPORT_NONE;
        ctx->unevaluated_depth++;
        int lr = scan_operand(ctx, text, &q, to, &t, true);
        ctx->unevaluated_depth--;
        ctx->report_mode = mode;
        ok = lr != ZK_LEVEL_ERROR && consumed(ctx, text, q, to) && deduced_tokens(ctx, &t, 0, out);
    } else if (tp->kind == ZK_TPARAM_TYPE && tpl_is_name(text, p, to) &&
               consumed(ctx, text, p + ZK_TOK_WORD_SIZE, to) && alias_of_type_arg(ctx, text, p, tp, out)) {
        ok = true;
    } else if (tp->kind == ZK_TPARAM_TYPE) {
        AttrRecord t;
        memset(&t, 0, sizeof t);
        int q = p;
        bool read = read_type_name(ctx, text, &q, to, &t, NULL);
        if (read && !consumed(ctx, text, q, to))
            read_function_type_suffix(ctx, text, &q, to, &t);  // a function type: int(int)
        int amp = read ? tpl_peek(text, q, to) : to;
        int refs = 0;
        while (read && refs < 2 && amp < to && text[amp] == '&')
            refs++, q = amp + 1, amp = tpl_peek(text, q, to);
        if (read && consumed(ctx, text, q, to) && !local_enum_type(ctx, &t)) {
            t.kind = t.type_code;  // written as the type itself, not as a type name
            uint32_t member = t.flags & ZK_SF_MEMBER_POINTER;
            if (member) {
                t.flags &= ~member;
                if (t.pointer_level && t.type_code != ZK_TC_FUNCTION)
                    t.pointer_level--;
                else if (t.type_code == ZK_TC_FUNCTION)
                    t.pointer_level = 0;
            }
            ZK_compile_typeStr_from_pattr(ctx, &t, out->name, (int)sizeof out->name, 0);
            if (member && zk_sym_valid(ctx, t.owner)) {
                // A pointer to a member: the pointee's type, then "Class::*".
                size_t w = strlen(out->name);
                out->name[w++] = ' ';
                int n = ZK_compile_get_name_varpos(ctx, zk_sym_name(ctx, t.owner), out->name + w,
                                                   (int)(sizeof out->name - w - 4), 0);
                snprintf(out->name + w + (n > 0 ? n : 0), sizeof out->name - w - (n > 0 ? n : 0), "::*");
            }
            // The array bounds and a reference are part of the type's name.
            for (int b = tpl_peek(text, p, q); b < q; b = tpl_peek(text, b, q)) {
                if (text[b] != '[') {
                    b += (unsigned char)text[b] < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)text[b]) : 1;
                    continue;
                }
                int c = b + 1;
                AttrRecord d;
                memset(&d, 0, sizeof d);
                long long bound = ZK_compile_get_const_var(ctx, text, &c, q, &d, 0) == ZK_LEVEL_CONSTANT
                                      ? (long long)d.constant : -1;
                size_t w = strlen(out->name);
                snprintf(out->name + w, sizeof out->name - w, "[%lld]", bound);
                b = tpl_skip_item(text, b, q);
            }
            size_t w = strlen(out->name);
            if (refs)
                snprintf(out->name + w, sizeof out->name - w, refs == 2 ? " &&" : " &");
            canonical_text(out->name);
            if (local_enum_in_gap(ctx, &t) && tpl_is_name(text, p, to) && consumed(ctx, text, p + ZK_TOK_WORD_SIZE, to)) {
                text_word(&out->tokens, ZK_TOK_SYMBOL, t.type_symbol);
                size_t w = strlen(out->name);
                snprintf(out->name + w, sizeof out->name - w, "@%d", (int)t.type_symbol);
            } else if (int32_t cls = local_class_named(ctx, text, p, to, &t)) {
                // A class of a function body: named by its symbol, as the instance is compiled
                // where its name is not seen; its name tells the bodies' classes apart.
                text_word(&out->tokens, ZK_TOK_SYMBOL, cls);
                int w = ZK_compile_get_name_varpos(ctx, zk_ir_read32(text + p + 1), out->name, 400, 0);
                snprintf(out->name + (w > 0 ? w : 0), sizeof out->name - (w > 0 ? w : 0), "@%d",
                         (int)t.type_symbol);
            } else if (int32_t nested = nested_class_named(ctx, text, p, to, &t)) {
                // A class nested in another, named as its members name it: the instance is
                // compiled where only its qualified name is seen, so it is named by its symbol.
                text_word(&out->tokens, ZK_TOK_SYMBOL, nested);
                text_tokens(&out->tokens, text, p + ZK_TOK_WORD_SIZE, to);
            } else {
                text_tokens(&out->tokens, text, p, to);
            }
            ok = out->name[0] != 0;
        }
    } else if (int32_t f = function_argument(ctx, text, p, to)) {
        // A function for a pointer or reference to function: (&f), or (f) for a reference.
        bool reference = value_param_is_reference(tp);
        text_char(&out->tokens, '(');
        if (!reference)
            text_char(&out->tokens, '&');
        text_word(&out->tokens, ZK_TOK_SYMBOL, f);
        text_char(&out->tokens, ')');
        int n = snprintf(out->name, sizeof out->name, reference ? "" : "&");
        ZK_compile_get_name_varpos(ctx, zk_sym_name(ctx, f), out->name + n, (int)sizeof out->name - n, 0);
        ok = out->name[n] != 0;
    } else {
        AttrRecord a;
        memset(&a, 0, sizeof a);
        int q = p;
        int r = ZK_compile_get_const_var(ctx, text, &q, to, &a, 0);
        if (r == ZK_LEVEL_CONSTANT && consumed(ctx, text, q, to) && a.kind <= ZK_TC_UINT64) {
            snprintf(out->name, sizeof out->name, "%lld", (long long)a.constant);
            text_constant(&out->tokens, a.constant);
            ok = true;
        }
    }
    ctx->current_line = line;
    return ok && !out->tokens.failed;
}

// Copies text[0, n) with each parameter name replaced by its argument's
// tokens (packs expanded), and the template's own name, where no argument
// list follows it, by the instance's name.
static void substitute(CompileContext* ctx, TokenText* out, const char* text, int n, const int32_t* names,
                       const TokenText* args, const uint8_t* packs, int count, int32_t own_name,
                       int32_t instance_name, int own_at = -1)
{
    TemplateSubst s = { names, args, packs, count, own_name, instance_name, own_at };
    template_substitute(ctx, out, text, n, &s);
}

// The pack marks of the template's parameters.
static void param_packs(const TemplateParam* params, int count, uint8_t* packs)
{
    for (int k = 0; k < count; k++)
        packs[k] = params[k].pack;
}

// Overwrites text[from, to) after the name token at from: filler bytes, the line markers kept.
static void blank_region(char* text, int from, int to)
{
    for (int p = from; p < to;) {
        unsigned char b = (unsigned char)text[p];
        int n = zk_marker_size(b);
        if (b != ZK_TOK_NEWLINE && b != ZK_TOK_LINE && b != ZK_TOK_FILE_LINE)
            memset(text + p, ZK_TOK_BLANK, (size_t)(p + n <= to ? n : to - p));
        p += n;
    }
}

static int32_t intern(CompileContext* ctx, const char* s)
{
    return ZK_hashAddA(&ctx->name_hash, s, (int)strlen(s));
}

static TemplateInstance* instance_find(TemplateEntry* e, int32_t name)
{
    for (int k = 0; k < e->instance_count; k++)
        if (e->instances[k].name == name)
            return &e->instances[k];
    return NULL;
}

static TemplateInstance* instance_add(CompileContext* ctx, TemplateEntry* e, int32_t name, const TemplateArg* args,
                                      int count)
{
    if (e->instance_count >= e->instance_capacity) {
        int cap = e->instance_capacity + 16 > 2 * e->instance_count ? e->instance_capacity + 16
                                                                    : 2 * e->instance_count;
        void* p = realloc(e->instances, (size_t)cap * sizeof(TemplateInstance));
        if (!p) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_STORE, 0, 0, 0, -1);
            return NULL;
        }
        e->instances = (TemplateInstance*)p;
        e->instance_capacity = cap;
    }
    TemplateInstance* in = &e->instances[e->instance_count];
    memset(in, 0, sizeof *in);
    int total = 0;
    for (int k = 0; k < count; k++)
        total += args[k].tokens.length;
    in->args = (char*)malloc((size_t)total + 1);
    in->arg_at = (int32_t*)malloc((size_t)(count + 1) * sizeof(int32_t));
    if (!in->args || !in->arg_at) {
        free(in->args);
        free(in->arg_at);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_STORE, 0, 0, 0, -1);
        return NULL;
    }
    int at = 0;
    for (int k = 0; k < count; k++) {
        in->arg_at[k] = at;
        memcpy(in->args + at, args[k].tokens.data, (size_t)args[k].tokens.length);
        at += args[k].tokens.length;
    }
    in->arg_at[count] = at;
    int names = 0;
    for (int k = 0; k < count; k++)
        names += (int)strlen(args[k].name) + 1;
    in->arg_names = (char*)malloc((size_t)names + 1);
    if (in->arg_names) {
        int q = 0;
        for (int k = 0; k < count; k++) {
            int w = (int)strlen(args[k].name) + 1;
            memcpy(in->arg_names + q, args[k].name, (size_t)w);
            q += w;
        }
        in->arg_names_length = names;
    }
    in->count = count;
    in->name = name;
    e->instance_count++;
    return in;
}

// The arguments of an instance as token texts (pointing into the instance).
static void instance_args(const TemplateInstance* in, TokenText* out, int max)
{
    for (int k = 0; k < in->count && k < max; k++) {
        out[k].data = in->args + in->arg_at[k];
        out[k].length = in->arg_at[k + 1] - in->arg_at[k];
        out[k].capacity = out[k].length;
        out[k].failed = false;
    }
}

// Compiles a copy of text, each of the names standing replaced by its
// argument, as declarations at the template's place.
static bool compile_with_args(CompileContext* ctx, int32_t tmpl, const char* text, int n, const int32_t* names,
                              const TokenText* args, const uint8_t* packs, int count, int32_t own_name, int32_t instance_name, int file,
                              int line, int node, int own_at = -1)
{
    TokenText copy = { NULL, 0, 0, false };
    substitute(ctx, &copy, text, n, names, args, packs, count, own_name, instance_name, own_at);
    if (copy.failed) {
        free(copy.data);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_STORE, 0, 0, 0, -1);
        return false;
    }
    uint32_t symbol = ctx->message_symbol;
    int32_t context = ctx->message_context;
    if (!ctx->message_context) {
        // Messages inside the instance tell where it was asked for.
        ctx->message_symbol = (uint32_t)tmpl;
        ctx->message_context = (int32_t)((uint32_t)ctx->current_file | ((uint32_t)ctx->current_line << 12));
    }
    bool ok = compile_text_copy(ctx, copy.data, copy.length, file, line, node);
    ctx->message_symbol = symbol;
    ctx->message_context = context;
    free(copy.data);
    return ok;
}

static int32_t symbol_named(CompileContext* ctx, int32_t name, bool function);

// Where a declarator's name goes in a type written as tokens[0, n): behind the
// pointer and reference marks of a parenthesised declarator, else before the
// first '(' or '['; -1 when the type has neither (its name simply follows it).
static int declarator_name_at(const char* tokens, int n)
{
    int p = tpl_peek(tokens, 0, n);
    while (p < n && tokens[p] != '(' && tokens[p] != '[') {
        bool group = tpl_is_name(tokens, p, n) && (unsigned char)tokens[p] == ZK_TOK_NAME &&
                     zk_ir_read32(tokens + p + 1) == ZK_KEYWORD_ID(ZK_KW_DECLTYPE);
        p = tpl_skip_item(tokens, p, n), p = tpl_peek(tokens, p, n);
        if (group && p < n && tokens[p] == '(')
            p = tpl_skip_item(tokens, p, n), p = tpl_peek(tokens, p, n);  // decltype(...) is the type itself
    }
    if (p >= n)
        return -1;
    for (;;) {
        int q = tpl_peek(tokens, p + 1, n);
        bool enters = tokens[p] == '(' && q < n && (tokens[q] == '*' || tokens[q] == '&' || tokens[q] == '(' ||
                                                     (tpl_is_name(tokens, q, n) &&
                                                      tpl_peek(tokens, q + ZK_TOK_WORD_SIZE, n) + 1 < n &&
                                                      tokens[tpl_peek(tokens, q + ZK_TOK_WORD_SIZE, n)] == ':'));
        if (!enters)
            return p;
        p = q;
        // The marks of the declarator: '*', '&', Class::*, const.
        while (p < n && tokens[p] != ')' && tokens[p] != '(' && tokens[p] != '[')
            p = tpl_peek(tokens, p + ((unsigned char)tokens[p] < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)tokens[p]) : 1), n);
        if (p >= n || tokens[p] != '(')
            return p;
    }
}

// A type argument written with a declarator that no name may follow (a
// function, a pointer to one, an array): the name of a typedef of it at file
// scope, made once and named as the instance name writes the type; 0 when it needs none.
static int32_t type_alias(CompileContext* ctx, const char* tokens, int n, const char* name)
{
    int at = declarator_name_at(tokens, n);
    if (at < 0 || !name || !name[0])
        return 0;
    int line = ctx->current_line;
    int32_t id = ZK_hashAddA(&ctx->name_hash, name, (int)strlen(name));
    if (symbol_named(ctx, id, false))
        return id;
    TokenText d = { NULL, 0, 0, false };
    text_word(&d, ZK_TOK_NAME, ZK_KEYWORD_ID(ZK_KW_TYPEDEF));
    text_put(&d, tokens, at);
    text_word(&d, ZK_TOK_NAME, id);
    text_put(&d, tokens + at, n - at);
    text_char(&d, ';');
    bool ok = !d.failed && compile_text_copy(ctx, d.data, d.length, ctx->current_file, line, 0);
    free(d.data);
    ctx->current_line = line;
    if (!ok || !symbol_named(ctx, id, false))
        return 0;
    // The typedef's tokens are kept, so that an argument list that names it reads the type as written.
    TemplateState* ts = template_state(ctx, false);
    if (ts && ts->alias_count >= ts->alias_capacity) {
        int cap = ts->alias_capacity ? 2 * ts->alias_capacity : 16;
        int32_t* ids = (int32_t*)realloc(ts->alias_ids, (size_t)cap * sizeof(int32_t));
        if (ids)
            ts->alias_ids = ids;
        char** texts = ids ? (char**)realloc(ts->alias_tokens, (size_t)cap * sizeof(char*)) : NULL;
        if (texts)
            ts->alias_tokens = texts;
        int32_t* lengths = texts ? (int32_t*)realloc(ts->alias_lengths, (size_t)cap * sizeof(int32_t)) : NULL;
        if (lengths) {
            ts->alias_lengths = lengths;
            ts->alias_capacity = cap;
        }
    }
    char* kept = ts && ts->alias_count < ts->alias_capacity ? tpl_copy(tokens, n) : NULL;
    if (kept) {
        ts->alias_ids[ts->alias_count] = id;
        ts->alias_tokens[ts->alias_count] = kept;
        ts->alias_lengths[ts->alias_count++] = n;
    }
    return id;
}

// The tokens of the type that typedef `id` made for a type argument stands for, or NULL.
static const char* alias_tokens_of(CompileContext* ctx, int32_t id, int* n)
{
    TemplateState* ts = template_state(ctx, false);
    for (int i = 0; ts && i < ts->alias_count; i++)
        if (ts->alias_ids[i] == id) {
            *n = ts->alias_lengths[i];
            return ts->alias_tokens[i];
        }
    return NULL;
}

// Type arguments that need a typedef to stand where a type name stands take its name.
static void alias_type_args(CompileContext* ctx, const TemplateParam* params, int count, TokenText* args,
                            const char* const* names, char (*words)[ZK_TOK_WORD_SIZE])
{
    for (int k = 0; k < count; k++) {
        if (params[k].kind != ZK_TPARAM_TYPE || params[k].pack || !args[k].data)
            continue;
        int32_t id = type_alias(ctx, args[k].data, args[k].length, names[k]);
        if (!id)
            continue;
        words[k][0] = (char)ZK_TOK_NAME;
        memcpy(words[k] + 1, &id, 4);
        args[k].data = words[k];
        args[k].length = args[k].capacity = ZK_TOK_WORD_SIZE;
    }
}

static bool compile_substituted(CompileContext* ctx, int32_t tmpl, const char* text, int n, const int32_t* names,
                                const TemplateInstance* in, int32_t own_name, int file, int line, int node)
{
    TokenText args[ZK_TEMPLATE_ARG_MAX];
    instance_args(in, args, ZK_TEMPLATE_ARG_MAX);
    uint8_t packs[ZK_TEMPLATE_PARAM_MAX] = { 0 };
    char words[ZK_TEMPLATE_ARG_MAX][ZK_TOK_WORD_SIZE];
    const TemplateEntry* e = template_entry(ctx, tmpl);
    if (e) {
        int known = e->param_count < in->count ? e->param_count : in->count;
        param_packs(e->params, known, packs);
        const char* arg_names[ZK_TEMPLATE_ARG_MAX];
        const char* w = in->arg_names;
        for (int k = 0; k < known; k++) {
            arg_names[k] = w;
            w += w ? strlen(w) + 1 : 0;
        }
        alias_type_args(ctx, e->params, known, args, arg_names, words);
        e = template_entry(ctx, tmpl);
    }
    // A function template's name stands for the instance only where it is declared: its
    // other uses (a recursive call) are calls of the template, deduced again.
    int own_at = e && e->form == ZK_TEMPLATE_FUNCTION && text == e->text ? e->name_offset : -1;
    return compile_with_args(ctx, tmpl, text, n, names, args, packs, in->count, own_name, in->name, file, line,
                             node, own_at);
}

static void param_names(const TemplateEntry* e, int32_t* names)
{
    for (int k = 0; k < e->param_count; k++)
        names[k] = e->params[k].name;
}

void template_member_instantiate_entry(CompileContext* ctx, int index, int entry, int k)
{
    TemplateState* ts = template_state(ctx, false);
    if (!ts || entry < 0 || entry >= ts->count)
        return;
    TemplateEntry* e = &ts->entries[entry];
    if (index < 0 || index >= ts->member_count || k < 0 || k >= e->instance_count)
        return;
    if (e->instances[k].symbol < 0)
        return;  // an explicit specialisation has members of its own
    MemberDefinitionRecord m = ts->members[index];
    TemplateInstance in = e->instances[k];
    int32_t tmpl = e->symbol ? e->symbol : e->owner;
    ts->depth++;
    compile_substituted(ctx, tmpl, m.text, m.length, m.def_param_names, &in, e->name, m.file, m.line,
                        m.namespace_node);
    ts = template_state(ctx, false);
    ts->depth--;
}

void template_member_instantiate(CompileContext* ctx, int index, int32_t tmpl, int k)
{
    TemplateState* ts = template_state(ctx, false);
    TemplateEntry* e = template_entry(ctx, tmpl);
    if (ts && e)
        template_member_instantiate_entry(ctx, index, (int)(e - ts->entries), k);
}

static int32_t symbol_named(CompileContext* ctx, int32_t name, bool function)
{
    int status = name;
    int32_t s = ZK_compile_get_variablename(ctx, &status, 2);
    if (status == ZK_NAME_NOT_FOUND || !zk_sym_valid(ctx, s))
        return 0;
    SymbolRecord* r = zk_sym(ctx, s);
    if (function)
        return (r->flags & ZK_SF_FUNCTION) ? s : 0;
    return r->kind == ZK_KIND_TYPE_NAME ? s : 0;
}

// The symbol an instance's name declares, or 0; looked for where the name is
// used, then in the template's namespace (*name becomes the qualified name).
static int32_t instance_symbol(CompileContext* ctx, int32_t* name, bool function, int node)
{
    int32_t s = symbol_named(ctx, *name, function);
    if (s || !node)
        return s;
    int32_t qualified = namespace_member_id(ctx, node, *name, false);
    s = qualified > 0 ? symbol_named(ctx, qualified, function) : 0;
    if (s)
        *name = qualified;
    return s;
}

static bool deduced_tokens(CompileContext* ctx, const AttrRecord* a, int strip, TemplateArg* out);

// Partial specialisations: an instance's arguments are matched against the
// pattern of each specialisation of its template, deducing the
// specialisation's parameters; the most specialised match is compiled.

enum { ZK_PATTERN_TOKENS = 256 };  // significant tokens of one pattern or argument that are compared

// The significant tokens of text[from, to): their positions, at most max; -1 when more.
static int token_list(const char* text, int from, int to, int* at, int max)
{
    int n = 0;
    for (int p = tpl_peek(text, from, to); p < to; p = tpl_peek(text, p, to)) {
        if (n >= max)
            return -1;
        at[n++] = p;
        unsigned char b = (unsigned char)text[p];
        p += b < ZK_TOKEN_TEXT ? zk_marker_size(b) : 1;
    }
    return n;
}

static int token_size(const char* text, int p)
{
    unsigned char b = (unsigned char)text[p];
    return b < ZK_TOKEN_TEXT ? zk_marker_size(b) : 1;
}

static bool tokens_equal(const char* a, int p, const char* b, int q)
{
    int n = token_size(a, p);
    return n == token_size(b, q) && memcmp(a + p, b + q, (size_t)n) == 0;
}

// The index of the specialisation's parameter that the name token at p names, or -1.
static int spec_param_at(const TemplateEntry* spec, const char* text, int p, int end)
{
    if (!tpl_is_name(text, p, end))
        return -1;
    int32_t id = zk_ir_read32(text + p + 1);
    for (int k = 0; k < spec->param_count; k++)
        if (spec->params[k].name == id && id > 0)
            return k;
    return -1;
}

// Reads text[from, to) as an argument of parameter tp into out (a copy with a zero tail is read).
static bool read_arg_copy(CompileContext* ctx, const char* text, int from, int to, const TemplateParam* tp,
                          TemplateArg* out)
{
    memset(out, 0, sizeof *out);
    char* c = tpl_copy(text + from, to - from);
    if (!c)
        return false;
    bool ok = read_arg(ctx, c, 0, to - from, tp, out);
    free(c);
    if (!ok)
        free(out->tokens.data), memset(out, 0, sizeof *out);
    return ok;
}

// Binds parameter k of the specialisation to arg; an earlier binding must name
// the same argument, and such a repeated parameter makes the match more special.
static bool spec_bind(TemplateArg* deduced, uint8_t* bound, int k, TemplateArg* arg, int* cost)
{
    if (bound[k]) {
        bool same = strcmp(deduced[k].name, arg->name) == 0;
        free(arg->tokens.data);
        memset(arg, 0, sizeof *arg);
        *cost -= same ? 1 : 0;
        return same;
    }
    deduced[k] = *arg;
    memset(arg, 0, sizeof *arg);
    bound[k] = 1;
    return true;
}

static bool spec_match_list(CompileContext* ctx, const TemplateEntry* primary, const TemplateEntry* spec,
                            const char* text, int lt, int close, const TemplateInstance* in, TemplateArg* deduced,
                            uint8_t* bound, int* cost, int nesting);

// The end of the argument tokens that a parameter takes from act[j]: the first
// token at bracket depth 0 equal to the pattern's token at `stop` (-1: all).
static int capture_end(const char* arg, const int* act, int j, int na, const char* text, int stop)
{
    int depth = 0;
    for (; j < na; j++) {
        char c = arg[act[j]];
        if (depth == 0 && stop >= 0 && tokens_equal(text, stop, arg, act[j]))
            return j;
        if (c == '(' || c == '[' || c == '<')
            depth++;
        else if ((c == ')' || c == ']' || c == '>') && depth > 0)
            depth--;
    }
    return stop >= 0 ? -1 : na;
}

// Matches a pattern written with parentheses, a function type such as R(A) or
// R(*)(A...), R C::* or R (C::*)(A), token by token: each parameter takes the
// argument's tokens up to the pattern's next token, a pack those of the
// elements it stands before.
static bool spec_match_tokens(CompileContext* ctx, const TemplateEntry* spec, const char* text, const int* pat,
                              int np, int to, const char* arg, const int* act, int na, int arg_length,
                              TemplateArg* deduced, uint8_t* bound, int* cost)
{
    int j = 0;
    for (int i = 0; i < np;) {
        int k = spec_param_at(spec, text, pat[i], to);
        bool pack = k >= 0 && spec->params[k].pack && i + 3 < np && text[pat[i + 1]] == '.' &&
                    text[pat[i + 2]] == '.' && text[pat[i + 3]] == '.';
        if (k < 0) {
            if (j >= na || !tokens_equal(text, pat[i], arg, act[j]))
                return false;
            *cost -= 1;  // each token written out makes the pattern more special
            i++, j++;
            continue;
        }
        int next = i + (pack ? 4 : 1);
        // Before another parameter (R C::*) the parameter takes one token.
        bool single = !pack && next < np && spec_param_at(spec, text, pat[next], to) >= 0;
        int e = single ? (j < na ? j + 1 : -1) : capture_end(arg, act, j, na, text, next < np ? pat[next] : -1);
        if (single && next + 1 < np && text[pat[next + 1]] == ':') {
            // R C::*: R takes every token before the class name that stands before "::*".
            for (int m = j + 2; m + 2 < na; m++)
                if (arg[act[m]] == ':' && arg[act[m + 1]] == ':' && arg[act[m + 2]] == '*') {
                    e = m - 1;
                    break;
                }
        }
        if (e < 0 || (!pack && e == j) || spec->params[k].kind != ZK_TPARAM_TYPE)
            return false;
        int at = j < na ? act[j] : arg_length, stop = e < na ? act[e] : arg_length;
        TemplateArg one;
        memset(&one, 0, sizeof one);
        // Each element read as a type gives its name as instances write it.
        if (!pack && !read_arg_copy(ctx, arg, at, stop, &spec->params[k], &one))
            return false;
        for (int m = j, start = j, depth = 0; pack && m <= e && e > j; m++) {
            char c = m < e ? arg[act[m]] : ',';
            if (c == '(' || c == '[' || c == '<')
                depth++;
            else if ((c == ')' || c == ']' || c == '>') && depth > 0)
                depth--;
            if (c != ',' || depth > 0)
                continue;
            TemplateArg element;
            int a0 = act[start], a1 = m < na ? act[m] : arg_length;
            if (m == start || !read_arg_copy(ctx, arg, a0, a1, &spec->params[k], &element)) {
                free(one.tokens.data);
                return false;
            }
            if (one.tokens.length)
                text_char(&one.tokens, ',');
            text_put(&one.tokens, element.tokens.data, element.tokens.length);
            size_t w = strlen(one.name);
            snprintf(one.name + w, sizeof one.name - w, w ? ",%s" : "%s", element.name);
            free(element.tokens.data);
            start = m + 1;
        }
        if (one.tokens.failed || !spec_bind(deduced, bound, k, &one, cost))
            return false;
        if (pack)
            *cost += 1;  // a pack is less special than parameters written one by one
        i = next, j = e;
    }
    return j == na;
}

// T[N] against an array of arrays: N is its first bound and T the array of the others (the
// element type behind them); 1 when it matches, -1 when not, 0 for an argument of one bound.
static int spec_match_array_rows(CompileContext* ctx, const TemplateEntry* spec, const char* text, int bound_at,
                                 int to, const char* arg, const int* act, int first, int na, int arg_length,
                                 const TemplateParam* tp, int k, TemplateArg* deduced, uint8_t* bound, int* cost)
{
    int fb = -1, bounds = 0;
    for (int i = first; i < na; i++) {
        if (arg[act[i]] != '[')
            continue;
        if (fb < 0)
            fb = i;
        bounds++;
    }
    if (bounds < 2 || fb <= first || fb + 3 >= na || arg[act[fb + 2]] != ']')
        return 0;
    TemplateArg one;
    memset(&one, 0, sizeof one);
    int v = spec_param_at(spec, text, bound_at, to);
    if (v >= 0) {
        if (spec->params[v].kind != ZK_TPARAM_VALUE ||
            !read_arg_copy(ctx, arg, act[fb + 1], act[fb + 2], &spec->params[v], &one) ||
            !spec_bind(deduced, bound, v, &one, cost))
            return -1;
        *cost += 1;
    } else if (!tokens_equal(text, bound_at, arg, act[fb + 1])) {
        return -1;
    }
    TokenText rest = { NULL, 0, 0, false };
    text_put(&rest, arg + act[first], act[fb] - act[first]);
    text_put(&rest, arg + act[fb + 3], arg_length - act[fb + 3]);
    bool ok = !rest.failed && read_arg_copy(ctx, rest.data, 0, rest.length, tp, &one);
    free(rest.data);
    return ok && spec_bind(deduced, bound, k, &one, cost) ? 1 : -1;
}

// Matches one pattern argument, text[from, to) of the specialisation's text,
// against the instance's argument (tokens and name); the cost changes as the
// match is more or less specialised.
static bool spec_match_arg(CompileContext* ctx, const TemplateEntry* primary, int position, const TemplateEntry* spec,
                           const char* text, int from, int to, const char* arg, int arg_length, const char* arg_name,
                           TemplateArg* deduced, uint8_t* bound, int* cost, int nesting)
{
    int pat[ZK_PATTERN_TOKENS], act[ZK_PATTERN_TOKENS];
    int np = token_list(text, from, to, pat, ZK_PATTERN_TOKENS);
    int na = token_list(arg, 0, arg_length, act, ZK_PATTERN_TOKENS);
    if (np <= 0 || na <= 0)
        return false;
    for (int i = 0; i < np; i++)
        if (text[pat[i]] == '(' || text[pat[i]] == ':')
            return spec_match_tokens(ctx, spec, text, pat, np, to, arg, act, na, arg_length, deduced, bound, cost);
    int head = 0, first = 0;
    bool lead_const = tpl_keyword(ctx, text, pat[0], to) == ZK_KW_CONST;
    if (lead_const)
        head = 1;
    int k = head < np ? spec_param_at(spec, text, pat[head], to) : -1;
    TemplateArg one;
    memset(&one, 0, sizeof one);
    if (k < 0 && !lead_const && np >= 3 && na == 1 && tpl_is_name(text, pat[0], to) && text[pat[1]] == '<' &&
        tpl_is_name(arg, act[0], arg_length)) {
        // Another class template's id: the argument must be one of its instances, whose
        // arguments are matched against the inner list.
        int status = zk_ir_read32(text + pat[0] + 1);
        int32_t inner = ZK_compile_get_variablename(ctx, &status, 2);
        const TemplateEntry* ie = status != ZK_NAME_NOT_FOUND && is_template_symbol(ctx, inner, ZK_TEMPLATE_CLASS)
                                      ? template_entry(ctx, inner) : NULL;
        int close = ie ? tpl_angle_close(text, pat[1], to) : -1;
        if (ie && close == pat[np - 1]) {
            const TemplateInstance* found = instance_find((TemplateEntry*)ie, zk_ir_read32(arg + act[0] + 1));
            return found && spec_match_list(ctx, ie, spec, text, pat[1], close, found, deduced, bound, cost,
                                            nesting + 1);
        }
    }
    if (k < 0) {
        // No parameter at its head: the pattern must name the argument itself.
        for (int i = 0; i < np; i++)
            if (spec_param_at(spec, text, pat[i], to) >= 0)
                return false;
        if (position >= primary->param_count ||
            !read_arg_copy(ctx, text, from, to, &primary->params[position], &one))
            return false;
        bool same = strcmp(one.name, arg_name) == 0;
        free(one.tokens.data);
        *cost -= same ? 1 : 0;
        return same;
    }
    const TemplateParam* tp = &spec->params[k];
    if (tp->kind != ZK_TPARAM_TYPE || tp->pack) {
        // A value or template parameter stands for the whole argument.
        if (lead_const || np != 1 || tp->pack)
            return false;
        memset(&one, 0, sizeof one);
        text_put(&one.tokens, arg, arg_length);
        snprintf(one.name, sizeof one.name, "%s", arg_name);
        if (one.tokens.failed) {
            free(one.tokens.data);
            return false;
        }
        return spec_bind(deduced, bound, k, &one, cost);
    }
    if (lead_const) {
        // `const T` takes a const type itself, not a pointer or reference to one.
        if (tpl_keyword(ctx, arg, act[0], arg_length) != ZK_KW_CONST)
            return false;
        for (int i = 1; i < na; i++)
            if (arg[act[i]] == '*' || arg[act[i]] == '&' || arg[act[i]] == '[')
                return false;
        first = 1;
    }
    // The tokens behind the parameter ('*', '&', const, [N]) must end the argument.
    int suffix = np - head - 1;
    int rest = na - suffix;
    if (suffix == 3 && text[pat[head + 1]] == '[' && text[pat[head + 3]] == ']') {
        int rows = spec_match_array_rows(ctx, spec, text, pat[head + 2], to, arg, act, first, na, arg_length, tp,
                                         k, deduced, bound, cost);
        if (rows)
            return rows > 0;
    }
    bool stars = !lead_const;
    for (int i = 0; i < suffix; i++)
        stars = stars && text[pat[head + 1 + i]] == '*';
    bool written = rest > first;
    for (int i = 0; written && i < suffix; i++)
        written = text[pat[head + 1 + i]] == arg[act[rest + i]] || spec_param_at(spec, text, pat[head + 1 + i], to) >= 0;
    if (!written && stars && suffix > 0) {
        // A pointer written through a typedef: its pointer levels are taken from its type.
        char* c = tpl_copy(arg, arg_length);
        AttrRecord t;
        memset(&t, 0, sizeof t);
        int q = 0;
        int line = ctx->current_line;
        bool ok = c && read_type_name(ctx, c, &q, arg_length, &t, NULL) && consumed(ctx, c, q, arg_length) &&
                  !(t.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && t.pointer_level >= suffix &&
                  deduced_tokens(ctx, &t, suffix, &one);
        ctx->current_line = line;
        free(c);
        if (!ok) {
            free(one.tokens.data);
            return false;
        }
        *cost += t.pointer_level - suffix;
        return spec_bind(deduced, bound, k, &one, cost);
    }
    if (rest <= first)
        return false;
    for (int i = 0; i < suffix; i++) {
        int pp = pat[head + 1 + i], ap = act[rest + i];
        int v = spec_param_at(spec, text, pp, to);
        if (v >= 0) {
            // An array bound that deduces a value parameter.
            if (spec->params[v].kind != ZK_TPARAM_VALUE)
                return false;
            int after = rest + i + 1 < na ? act[rest + i + 1] : arg_length;
            if (!read_arg_copy(ctx, arg, ap, after, &spec->params[v], &one) || !spec_bind(deduced, bound, v, &one, cost))
                return false;
            *cost += 1;
            continue;
        }
        if (!tokens_equal(text, pp, arg, ap))
            return false;
    }
    int rest_end = rest < na ? act[rest] : arg_length;
    if (!read_arg_copy(ctx, arg, act[first], rest_end, tp, &one))
        return false;
    for (int i = first; i < rest; i++)
        if (arg[act[i]] == '*')
            *cost += 1;  // pointer levels the argument has beyond the pattern
    if (tpl_keyword(ctx, arg, act[first], arg_length) == ZK_KW_CONST)
        *cost += 1;
    return spec_bind(deduced, bound, k, &one, cost);
}

// An instance's arguments one element each: a pack's elements stand one by one.
struct FlatArgs {
    int count;
    const char* data[ZK_TEMPLATE_ARG_MAX];
    int length[ZK_TEMPLATE_ARG_MAX];
    int param[ZK_TEMPLATE_ARG_MAX];          // the primary's parameter the element belongs to
    const char* name[ZK_TEMPLATE_ARG_MAX];
    char names[ZK_TEMPLATE_NAME_MAX];
};

// The end of the element name that begins at s: its ',' at depth 0, or its zero byte.
static const char* name_element_end(const char* s)
{
    int depth = 0;
    for (; *s; s++) {
        if (*s == '<' || *s == '(' || *s == '[')
            depth++;
        else if ((*s == '>' || *s == ')' || *s == ']') && depth > 0)
            depth--;
        else if (*s == ',' && depth == 0)
            break;
    }
    return s;
}

static bool flat_args(const TemplateEntry* primary, const TemplateInstance* in, FlatArgs* f)
{
    f->count = 0;
    int used = 0;
    const char* arg_name = in->arg_names;
    for (int k = 0; k < in->count; k++) {
        const char* data = in->args + in->arg_at[k];
        int length = in->arg_at[k + 1] - in->arg_at[k];
        bool pack = k < primary->param_count && primary->params[k].pack;
        int n = pack ? tpl_pack_size(data, length) : 1;
        const char* nm = arg_name;
        for (int i = 0; i < n; i++) {
            if (f->count >= ZK_TEMPLATE_ARG_MAX)
                return false;
            int from = 0, to = length;
            if (pack && !tpl_pack_element(data, length, i, &from, &to))
                return false;
            const char* stop = pack ? name_element_end(nm) : nm + strlen(nm);
            int w = (int)(stop - nm);
            if (used + w + 1 > (int)sizeof f->names)
                return false;
            memcpy(f->names + used, nm, (size_t)w);
            f->names[used + w] = 0;
            f->name[f->count] = f->names + used;
            used += w + 1;
            nm = *stop ? stop + 1 : stop;
            f->data[f->count] = data + from;
            f->length[f->count] = to - from;
            f->param[f->count] = k;
            f->count++;
        }
        arg_name += strlen(arg_name) + 1;
    }
    return true;
}

// Binds pack parameter k of the specialisation to the elements [first, count) joined.
static bool spec_bind_pack(TemplateArg* deduced, uint8_t* bound, int k, const FlatArgs* f, int first, int* cost)
{
    TemplateArg one;
    memset(&one, 0, sizeof one);
    for (int i = first; i < f->count; i++) {
        if (i > first)
            text_char(&one.tokens, ',');
        text_put(&one.tokens, f->data[i], f->length[i]);
        size_t w = strlen(one.name);
        snprintf(one.name + w, sizeof one.name - w, i > first ? ",%s" : "%s", f->name[i]);
    }
    if (one.tokens.failed) {
        free(one.tokens.data);
        return false;
    }
    return spec_bind(deduced, bound, k, &one, cost);
}

// Deduces the specialisation's parameters from the instance's arguments; false when it does not match.
static bool spec_match_list(CompileContext* ctx, const TemplateEntry* primary, const TemplateEntry* spec,
                            const char* text, int lt, int close, const TemplateInstance* in, TemplateArg* deduced,
                            uint8_t* bound, int* cost, int nesting)
{
    if (!in->arg_names || nesting > ZK_TEMPLATE_ARG_NESTING_MAX)
        return false;
    FlatArgs* f = (FlatArgs*)malloc(sizeof(FlatArgs));
    if (!f || !flat_args(primary, in, f)) {
        free(f);
        return false;
    }
    int position = 0, from = lt + 1, depth = 0;
    bool ok = true;
    for (int p = lt + 1; ok;) {
        p = tpl_peek(text, p, close + 1);
        unsigned char b = (unsigned char)text[p];
        if (p < close && (b == '(' || b == '[' || b == '{')) {
            p = tpl_skip_item(text, p, close);
            continue;
        }
        int q = tpl_peek(text, p + 1, close + 1);
        char after = q <= close ? text[q] : 0;
        if (p < close && b == '<' && after != '=' && after != '<')
            depth++;
        else if (p < close && b == '>' && after != '=')
            depth--;
        if (p >= close || (b == ',' && depth == 0)) {
            int first = tpl_peek(text, from, p);
            int k = spec_param_at(spec, text, first, p);
            int dots = k >= 0 ? tpl_peek(text, first + ZK_TOK_WORD_SIZE, p) : p;
            if (k >= 0 && spec->params[k].pack && dots + 2 < p && text[dots] == '.' &&
                tpl_peek(text, dots + 3, p) >= p) {
                // "Ts..." takes the elements that are left.
                ok = spec_bind_pack(deduced, bound, k, f, position, cost);
                position = f->count;
            } else if (position >= f->count) {
                ok = false;
            } else {
                ok = spec_match_arg(ctx, primary, f->param[position], spec, text, from, p, f->data[position],
                                    f->length[position], f->name[position], deduced, bound, cost, nesting);
                position++;
            }
            if (p >= close)
                break;
            from = p + 1;
        }
        p = b < ZK_TOKEN_TEXT ? p + zk_marker_size(b) : p + 1;
    }
    // A pattern shorter than the argument list stands for the defaults behind it.
    for (; ok && position < f->count; position++) {
        int k = f->param[position];
        const TemplateParam* tp = k < primary->param_count ? &primary->params[k] : NULL;
        TemplateArg def;
        ok = tp && tp->def && read_arg_copy(ctx, tp->def, 0, tp->def_length, tp, &def);
        if (ok) {
            ok = strcmp(def.name, f->name[position]) == 0;
            free(def.tokens.data);
        }
    }
    ok = ok && position == f->count;
    free(f);
    return ok;
}

static bool spec_match(CompileContext* ctx, const TemplateEntry* primary, const TemplateEntry* spec,
                       const TemplateInstance* in, TemplateArg* deduced, int* cost)
{
    const char* text = spec->text;
    int end = spec->length;
    int lt = tpl_peek(text, spec->name_offset + ZK_TOK_WORD_SIZE, end);
    int close = lt < end && text[lt] == '<' ? tpl_angle_close(text, lt, end) : -1;
    if (close < 0)
        return false;
    uint8_t bound[ZK_TEMPLATE_ARG_MAX] = { 0 };
    *cost = 0;
    bool ok = spec_match_list(ctx, primary, spec, text, lt, close, in, deduced, bound, cost, 0);
    for (int k = 0; ok && k < spec->param_count; k++)
        ok = bound[k] != 0;  // every parameter deduced
    return ok;
}

// Chooses among the partial specialisations of tmpl the one the instance's
// arguments select; the index of its entry, -1 for the primary, -2 after a
// message. The chosen one's deduced arguments are in *chosen (free them).
static int choose_partial(CompileContext* ctx, TemplateState* ts, int32_t tmpl, const TemplateInstance* in,
                          TemplateArg** chosen)
{
    *chosen = NULL;
    int candidates = 0;
    for (int i = 0; i < ts->count; i++)
        candidates += ts->entries[i].partial_of == tmpl;
    if (!candidates)
        return -1;
    TemplateEntry* primary = template_entry(ctx, tmpl);
    // One work record of deduced arguments per candidate, in one block.
    TemplateArg* work = (TemplateArg*)calloc((size_t)candidates * ZK_TEMPLATE_ARG_MAX, sizeof(TemplateArg));
    if (!work) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_ARGS, 0, 0, 0, -1);
        return -2;
    }
    int line = ctx->current_line;
    int best = -1, best_record = -1, best_cost = 0;
    bool tie = false;
    int record = 0;
    for (int i = 0; i < ts->count; i++) {
        TemplateEntry* spec = &ts->entries[i];
        if (spec->partial_of != tmpl)
            continue;
        TemplateArg* deduced = work + (size_t)record * ZK_TEMPLATE_ARG_MAX;
        int cost = 0;
        if (spec_match(ctx, primary, spec, in, deduced, &cost)) {
            if (best < 0 || cost < best_cost) {
                best = i, best_record = record, best_cost = cost;
                tie = false;
            } else if (cost == best_cost) {
                tie = true;
            }
        }
        record++;
    }
    ctx->current_line = line;
    int result = best;
    if (tie) {
        // Reported; the primary is made so that the uses of the instance read on.
        ZK_compile_err(ZK_MSG_TEMPLATE_AMBIGUOUS, ctx, tmpl, 0, 0, 0, -1);
        result = -1;
    }
    if (result >= 0) {
        *chosen = (TemplateArg*)calloc(ZK_TEMPLATE_ARG_MAX, sizeof(TemplateArg));
        if (!*chosen) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_ARGS, 0, 0, 0, -1);
            result = -2;
        } else {
            memcpy(*chosen, work + (size_t)best_record * ZK_TEMPLATE_ARG_MAX, ZK_TEMPLATE_ARG_MAX * sizeof(TemplateArg));
            memset(work + (size_t)best_record * ZK_TEMPLATE_ARG_MAX, 0, ZK_TEMPLATE_ARG_MAX * sizeof(TemplateArg));
        }
    }
    args_free(work, candidates * ZK_TEMPLATE_ARG_MAX);
    free(work);
    return result;
}

// Compiles the instance from the chosen specialisation's text, its pattern left out.
static bool compile_partial(CompileContext* ctx, int32_t tmpl, const TemplateEntry* spec, const TemplateArg* deduced,
                            const TemplateInstance* in, int32_t own_name)
{
    char* text = tpl_copy(spec->text, spec->length);
    if (!text) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_STORE, 0, 0, 0, -1);
        return false;
    }
    int n = spec->length;
    int lt = tpl_peek(text, spec->name_offset + ZK_TOK_WORD_SIZE, n);
    int close = tpl_angle_close(text, lt, n);
    blank_region(text, spec->name_offset + ZK_TOK_WORD_SIZE, close + 1);
    int32_t names[ZK_TEMPLATE_ARG_MAX];
    TokenText args[ZK_TEMPLATE_ARG_MAX];
    for (int k = 0; k < spec->param_count; k++) {
        names[k] = spec->params[k].name;
        args[k] = deduced[k].tokens;
    }
    uint8_t packs[ZK_TEMPLATE_ARG_MAX];
    param_packs(spec->params, spec->param_count, packs);
    char words[ZK_TEMPLATE_ARG_MAX][ZK_TOK_WORD_SIZE];
    const char* arg_names[ZK_TEMPLATE_ARG_MAX];
    for (int k = 0; k < spec->param_count; k++)
        arg_names[k] = deduced[k].name;
    alias_type_args(ctx, spec->params, spec->param_count, args, arg_names, words);
    bool ok = compile_with_args(ctx, tmpl, text, n, names, args, packs, spec->param_count, own_name, in->name, spec->file,
                                spec->line, spec->namespace_node);
    free(text);
    return ok;
}

// Makes instance `in` of the template: its text, then the members defined outside the class.
static bool instantiate(CompileContext* ctx, TemplateState* ts, int32_t tmpl, int index)
{
    TemplateEntry* e = template_entry(ctx, tmpl);
    TemplateArg* deduced = NULL;
    int spec = -1;
    if (e->form == ZK_TEMPLATE_CLASS && ts->depth < ZK_TEMPLATE_DEPTH_MAX) {
        // A partial specialisation that the arguments select, also of a primary only declared.
        TemplateInstance chosen_for = e->instances[index];
        spec = choose_partial(ctx, ts, tmpl, &chosen_for, &deduced);
        if (spec == -2)
            return false;
        e = template_entry(ctx, tmpl);
    }
    if (!e->defined && e->form == ZK_TEMPLATE_CLASS && spec < 0) {
        // Named before its template is defined: declared now, defined with the template.
        TokenText t = { NULL, 0, 0, false };
        text_word(&t, ZK_TOK_NAME, ZK_KEYWORD_ID(e->class_key ? e->class_key : ZK_KW_STRUCT));
        text_word(&t, ZK_TOK_NAME, e->instances[index].name);
        text_char(&t, ';');
        bool ok = !t.failed && compile_text_copy(ctx, t.data, t.length, ctx->current_file, ctx->current_line,
                                                 e->namespace_node);
        free(t.data);
        e = template_entry(ctx, tmpl);
        e->instances[index].pending = 1;
        int32_t name = e->instances[index].name;
        e->instances[index].symbol = instance_symbol(ctx, &name, false, e->namespace_node);
        return ok && e->instances[index].symbol;
    }
    if (!e->defined && spec < 0) {
        ZK_compile_err(ZK_MSG_TEMPLATE_NOT_INSTANTIABLE, ctx, tmpl, 0, 0, 0, -1);
        return false;
    }
    // Each level takes tens of kilobytes of stack: a thread's small stack ends the chain early.
    if (ts->depth >= ZK_TEMPLATE_DEPTH_MAX || stack_room() < ZK_STACK_RESERVE_MARGIN) {
        int mode = ctx->report_mode;
        ctx->report_mode = ZK_REPORT_ALL;
        ZK_compile_err(ZK_MSG_TEMPLATE_DEPTH, ctx, tmpl, ts->depth, 0, 0, -1);
        ctx->report_mode = mode;
        return false;
    }
    int32_t names[ZK_TEMPLATE_PARAM_MAX];
    param_names(e, names);
    TemplateInstance in = e->instances[index];
    char* text = e->text;
    int n = e->length, file = e->file, line = e->line, node = e->namespace_node, own = e->name;
    bool function = e->form == ZK_TEMPLATE_FUNCTION;
    ts->depth++;
    bool ok = spec >= 0 ? compile_partial(ctx, tmpl, &ts->entries[spec], deduced, &in, own)
                        : compile_substituted(ctx, tmpl, text, n, names, &in, own, file, line, node);
    if (deduced) {
        args_free(deduced, ZK_TEMPLATE_ARG_MAX);
        free(deduced);
    }
    ts = template_state(ctx, false);
    e = template_entry(ctx, tmpl);
    int32_t found_as = in.name;
    int32_t s = instance_symbol(ctx, &found_as, function, node);
    e->instances[index].symbol = s;
    if (ok && !function && spec < 0) {
        for (int m = e->members; m > 0; m = ts->members[m - 1].next)
            template_member_instantiate(ctx, m - 1, tmpl, index);
    }
    ts->depth--;
    return ok && s;
}

void template_pending_instances(CompileContext* ctx, int32_t tmpl)
{
    TemplateState* ts = template_state(ctx, false);
    TemplateEntry* e = template_entry(ctx, tmpl);
    for (int k = 0; ts && e && k < e->instance_count; k++) {
        if (!e->instances[k].pending)
            continue;
        e->instances[k].pending = 0;
        instantiate(ctx, ts, tmpl, k);
        e = template_entry(ctx, tmpl);
    }
}

// Reads the argument list at lt ('<' there, '>' at close) against the template's parameters.
static int read_args(CompileContext* ctx, char* text, int lt, int close, TemplateEntry* e, TemplateArg* args,
                     bool report)
{
    int starts[ZK_TEMPLATE_ARG_MAX + 1], ends[ZK_TEMPLATE_ARG_MAX + 1];
    int count = 0;
    int p = lt + 1, from = p, depth = 0;
    bool empty = tpl_peek(text, p, close) >= close;
    while (!empty) {
        p = tpl_peek(text, p, close + 1);
        unsigned char b = (unsigned char)text[p];
        if (p < close && (b == '(' || b == '[' || b == '{')) {
            p = tpl_skip_item(text, p, close);
            continue;
        }
        int q = tpl_peek(text, p + 1, close + 1);
        char after = q <= close ? text[q] : 0;
        if (p < close && b == '<' && after != '=' && after != '<')
            depth++;
        else if (p < close && b == '>' && after != '=')
            depth--;
        if (p >= close || (b == ',' && depth == 0)) {
            if (count >= ZK_TEMPLATE_ARG_MAX) {
                if (report)
                    ZK_compile_err(ZK_MSG_TEMPLATE_MANY_ARGS, ctx, e->symbol, count + 1, ZK_TEMPLATE_ARG_MAX,
                                   ZK_SITE_ARG_COUNT, -1);
                return -1;
            }
            if (tpl_peek(text, from, p) >= p) {
                if (report)
                    ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, (unsigned char)text[p], ZK_SITE_TEMPLATE_ARGS, -1);
                return -1;
            }
            starts[count] = from;
            ends[count] = p;
            count++;
            if (p >= close)
                break;
            from = p + 1;
        }
        p = b < ZK_TOKEN_TEXT ? p + zk_marker_size(b) : p + 1;
    }
    int packed = e->param_count > 0 && e->params[e->param_count - 1].pack ? e->param_count - 1 : -1;
    if (count > e->param_count && packed < 0) {
        if (report)
            ZK_compile_err(ZK_MSG_TEMPLATE_MANY_ARGS, ctx, e->symbol, count, e->param_count, ZK_SITE_ARG_COUNT, -1);
        return -1;
    }
    // Qualified names (ns::word) and template-ids inside the arguments name their records first.
    for (int k = 0; k < count; k++) {
        namespace_fold_statement(ctx, text, starts[k], ends[k], false);
        template_fold_statement(ctx, text, starts[k], ends[k], -1);
    }
    TemplateState* ts = template_state(ctx, false);
    if (ts && ts->nesting_refused)
        return -1;
    // A list read ahead of its statement is read once: its qualifiers are judged then.
    bool judge = report || (ts && ts->quiet_lists > 0 && ctx->report_mode == ZK_REPORT_ALL);
    for (int k = 0; k < count && judge; k++) {
        // const or volatile written twice in front of a type argument.
        int consts = 0, volatiles = 0;
        for (int q = tpl_peek(text, starts[k], ends[k]); tpl_is_name(text, q, ends[k]);
             q = tpl_peek(text, q + ZK_TOK_WORD_SIZE, ends[k])) {
            int row = tpl_keyword(ctx, text, q, ends[k]);
            int* seen = row == ZK_KW_CONST ? &consts : row == ZK_KW_VOLATILE ? &volatiles : NULL;
            if (!seen)
                break;
            if (++*seen == 2)
                ZK_compile_err(ZK_MSG_CONST_POSITIONS, ctx, ZK_KEYWORD_ID(row), 0, 0, 0, -1);
        }
    }
    for (int k = 0; k < count; k++) {
        const TemplateParam* tp = &e->params[packed >= 0 && k >= packed ? packed : k];
        if (!read_arg(ctx, text, starts[k], ends[k], tp, &args[k])) {
            if (report && e->params[k].kind == ZK_TPARAM_VALUE)
                ZK_compile_err(ZK_MSG_TEMPLATE_ARG_VALUE, ctx, e->symbol, k + 1, 0, 0, -1);
            else if (report)
                ZK_compile_err(ZK_MSG_TEMPLATE_TYPE_ARG, ctx, e->symbol, e->params[k].name, k + 1, ZK_SITE_TYPE_ARG,
                               -1);
            args_free(args, k + 1);
            return -1;
        }
    }
    if (packed >= 0 && count > packed) {
        // The arguments that fall on the pack become one, separated by commas.
        for (int k = packed + 1; k < count; k++) {
            text_char(&args[packed].tokens, ',');
            text_put(&args[packed].tokens, args[k].tokens.data, args[k].tokens.length);
            size_t n = strlen(args[packed].name);
            snprintf(args[packed].name + n, sizeof args[packed].name - n, ",%s", args[k].name);
            free(args[k].tokens.data);
            memset(&args[k], 0, sizeof args[k]);
        }
        if (args[packed].tokens.failed)
            return -1;
        count = packed + 1;
    }
    return count;
}

// Completes the arguments from the defaults, each read with the arguments before it in place.
static int complete_args(CompileContext* ctx, TemplateEntry* e, TemplateArg* args, int count, bool report)
{
    int32_t names[ZK_TEMPLATE_PARAM_MAX];
    param_names(e, names);
    while (count < e->param_count) {
        TemplateParam* tp = &e->params[count];
        if (tp->pack && count == e->param_count - 1) {
            memset(&args[count], 0, sizeof args[count]);  // an empty pack
            count++;
            continue;
        }
        if (!tp->def) {
            if (report)
                ZK_compile_err(ZK_MSG_TEMPLATE_FEW_ARGS, ctx, e->symbol, count, e->param_count, ZK_SITE_ARG_COUNT,
                               -1);
            return -1;
        }
        TokenText before[ZK_TEMPLATE_PARAM_MAX];
        for (int k = 0; k < count; k++)
            before[k] = args[k].tokens;
        TokenText def = { NULL, 0, 0, false };
        uint8_t packs[ZK_TEMPLATE_PARAM_MAX];
        param_packs(e->params, count, packs);
        substitute(ctx, &def, tp->def, tp->def_length, names, before, packs, count, 0, 0);
        if (def.failed || !def.data) {
            free(def.data);
            if (report)
                ZK_compile_err(ZK_MSG_TEMPLATE_FEW_ARGS, ctx, e->symbol, count, e->param_count, ZK_SITE_ARG_COUNT,
                               -1);
            return -1;
        }
        template_fold_statement(ctx, def.data, 0, def.length, -1);
        bool ok = read_arg(ctx, def.data, 0, def.length, tp, &args[count]);
        free(def.data);
        if (!ok) {
            if (report)
                ZK_compile_err(ZK_MSG_TEMPLATE_ARG_VALUE, ctx, e->symbol, count + 1, 0, 0, -1);
            return -1;
        }
        count++;
    }
    return count;
}

// The instance's name: the template's name, then its arguments as the compile writes them.
static int32_t instance_name(CompileContext* ctx, TemplateEntry* e, const TemplateArg* args, int count)
{
    char* s = (char*)malloc(ZK_TEMPLATE_NAME_MAX);
    if (!s) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_STORE, 0, 0, 0, -1);
        return 0;
    }
    int n = ZK_compile_get_name_varpos(ctx, e->name, s, ZK_TEMPLATE_NAME_MAX - 2, 0);
    if (n < 0)
        n = 0;
    s[n++] = '<';
    for (int k = 0; k < count; k++) {
        int w = (int)strlen(args[k].name);
        if (n + w + 3 >= ZK_TEMPLATE_NAME_MAX) {
            free(s);
            ZK_compile_err(ZK_MSG_TEMPLATE_ARGS_NESTING, ctx, e->symbol, ZK_TEMPLATE_NAME_MAX, 0, 0, -1);
            return 0;
        }
        if (k)
            s[n++] = ',';
        memcpy(s + n, args[k].name, (size_t)w);
        n += w;
    }
    if (n > 0 && s[n - 1] == '>')
        s[n++] = ' ';  // "A<B<int> >": the name never holds ">>"
    s[n++] = '>';
    s[n] = 0;
    int32_t id = intern(ctx, s);
    free(s);
    return id;
}

// Finds or makes the instance for the arguments; its name id, or 0.
static int32_t instance_for(CompileContext* ctx, int32_t tmpl, TemplateArg* args, int count, int mode)
{
    TemplateState* ts = template_state(ctx, false);
    TemplateEntry* e = template_entry(ctx, tmpl);
    int32_t name = instance_name(ctx, e, args, count);
    if (!name)
        return 0;
    TemplateInstance* in = instance_find(e, name);
    if (in)
        return name;
    if (mode == ZK_TEMPLATE_ID_EXISTING)
        return 0;
    in = instance_add(ctx, e, name, args, count);
    if (!in)
        return 0;
    if (mode == ZK_TEMPLATE_ID_SPECIALISE) {
        in->symbol = -1;
        return name;
    }
    int index = (int)(in - e->instances);
    unsigned errors = ctx->error_count;
    if (!instantiate(ctx, ts, tmpl, index) && ctx->error_count == errors)
        ZK_compile_err(ZK_MSG_TEMPLATE_NOT_INSTANTIABLE, ctx, tmpl, 0, 0, 0, -1);
    return name;
}

static int function_params(const TemplateEntry* e, int* starts, int* ends, int max);
static void deduce_param(CompileContext* ctx, const TemplateEntry* e, int from, int to, const AttrRecord* a,
                         TemplateArg* deduced, bool* have);
static bool deduce_params(CompileContext* ctx, const TemplateEntry* e, const int* starts, const int* ends, int np,
                          const AttrRecord* args, int n, TemplateArg* deduced, bool* have);

enum { ZK_STRING_RECORD_TEXT = 5 };  // a string-pool record's text follows its length and header bytes

// The types of the call's arguments at open (as parse_call_arg_types gives them),
// with the length of each argument that is one string literal noted for deduction.
static int call_arg_types(CompileContext* ctx, char* text, int open, int end, AttrRecord* args)
{
    int n = parse_call_arg_types(ctx, text, open, end, args, ZK_TEMPLATE_ARG_MAX, false);
    TemplateState* ts = template_state(ctx, false);
    if (!ts)
        return n;
    ts->call_args = args;
    ts->call_arg_count = n > 0 ? n : 0;
    memset(ts->call_literal_lengths, 0, sizeof ts->call_literal_lengths);
    int k = 0, depth = 0, from = open + 1;
    for (int p = open + 1; p < end && k < n;) {
        unsigned char b = (unsigned char)text[p];
        if (b < ZK_TOKEN_TEXT) {
            p += zk_marker_size(b);
            continue;
        }
        if (b == '(' || b == '[' || b == '{')
            depth++;
        bool last = (b == ')' || b == ']' || b == '}') && depth-- == 0;
        if (last || (b == ',' && depth == 0)) {
            int q = tpl_peek(text, from, p);
            unsigned char t = q < p ? (unsigned char)text[q] : 0;
            if ((t == ZK_TOK_STRING || t == ZK_TOK_WSTRING) && tpl_peek(text, q + ZK_TOK_WORD_SIZE, p) >= p) {
                int32_t rec = zk_ir_read32(text + q + 1), length = 0;
                if (rec >= 0 && (int64_t)rec + ZK_STRING_RECORD_TEXT <= ctx->string_pool_used)
                    memcpy(&length, ctx->string_pool + rec, 4);
                int width = zk_string_unit(text, q, p, ctx->target.wchar_size);
                if (length >= 0)
                    ts->call_literal_lengths[k] = length / width + 1;  // with its terminating zero
            }
            k++;
            from = p + 1;
            if (last)
                break;
        }
        p++;
    }
    return n;
}

// The number of characters (with the terminator) of a call argument that is a string literal, or 0.
static int32_t literal_argument_length(CompileContext* ctx, const AttrRecord* a)
{
    TemplateState* ts = template_state(ctx, false);
    if (!ts || !ts->call_args || a < ts->call_args || a >= ts->call_args + ts->call_arg_count)
        return 0;
    return ts->call_literal_lengths[a - ts->call_args];
}

// The `count` written arguments of function template e completed by those the
// call's group at open deduces (and the defaults); the count, or -1.
static int deduce_rest(CompileContext* ctx, TemplateEntry* e, char* text, int open, int end, TemplateArg* args,
                       int count)
{
    AttrRecord* call = (AttrRecord*)calloc(ZK_TEMPLATE_ARG_MAX, sizeof(AttrRecord));
    int* starts = (int*)calloc(ZK_TEMPLATE_ARG_MAX * 2, sizeof(int));
    if (!call || !starts) {
        free(call), free(starts);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_ARGS, 0, 0, 0, -1);
        return -1;
    }
    int* ends = starts + ZK_TEMPLATE_ARG_MAX;
    int line = ctx->current_line;
    int n = call_arg_types(ctx, text, open, end, call);
    int np = function_params(e, starts, ends, ZK_TEMPLATE_ARG_MAX);
    bool have[ZK_TEMPLATE_PARAM_MAX];
    memset(have, 0, sizeof have);
    for (int k = 0; k < count; k++)
        have[k] = true;
    deduce_params(ctx, e, starts, ends, np, call, n, args, have);
    int done = count;
    while (done < e->param_count && have[done])
        done++;
    for (int k = done; k < e->param_count && k < ZK_TEMPLATE_ARG_MAX; k++)
        free(args[k].tokens.data), memset(&args[k], 0, sizeof args[k]);
    free(call), free(starts);
    ctx->current_line = line;
    return n >= 0 && np >= 0 ? complete_args(ctx, e, args, done, false) : -1;
}

// X<args>::X and X<args>::~X name the instance's constructor and destructor:
// the template's own name behind "::" (at p) becomes the instance's name.
static void injected_member_name(char* text, int p, int end, int32_t own, int32_t instance)
{
    p = tpl_peek(text, p, end);
    if (p + 1 >= end || text[p] != ':' || text[p + 1] != ':')
        return;
    p = tpl_peek(text, p + 2, end);
    if (p < end && text[p] == '~')
        p = tpl_peek(text, p + 1, end);
    if (!tpl_is_name(text, p, end) || zk_ir_read32(text + p + 1) != own)
        return;
    int lt = tpl_peek(text, p + ZK_TOK_WORD_SIZE, end);
    if (lt >= end || text[lt] != '<')
        memcpy(text + p + 1, &instance, 4);
}

// The template-id at p folded into its instance's name; `scoped` when the text
// writes a namespace before it (N::f<A>), which then qualifies the name.
static int template_id_fold(CompileContext* ctx, char* text, int p, int end, int32_t tmpl, int mode, bool scoped);

int template_id_name(CompileContext* ctx, char* text, int p, int end, int32_t tmpl, int mode)
{
    return template_id_fold(ctx, text, p, end, tmpl, mode, false);
}

static int template_id_fold(CompileContext* ctx, char* text, int p, int end, int32_t tmpl, int mode, bool scoped)
{
    TemplateState* ts = template_state(ctx, false);
    TemplateEntry* e = template_entry(ctx, tmpl);
    if (!ts || !e)
        return -1;
    int lt = tpl_peek(text, p + ZK_TOK_WORD_SIZE, end);
    int close = lt < end && text[lt] == '<' ? tpl_angle_close(text, lt, end) : -1;
    if (close < 0)
        return -1;
    if (ts->arg_nesting == 0)
        ts->nesting_refused = false;
    if (ts->nesting_refused)
        return -1;
    if (ts->arg_nesting >= ZK_TEMPLATE_ARG_NESTING_MAX) {
        // Reported once, at the first level past the limit; every list around it then fails in silence.
        if (ts->quiet_lists == 0)
            ZK_compile_err(ZK_MSG_TEMPLATE_ARGS_NESTING, ctx, tmpl, ts->arg_nesting, 0, 0, -1);
        ts->nesting_refused = true;
        ts->refused_template = tmpl;
        return -1;
    }
    bool report = mode != ZK_TEMPLATE_ID_EXISTING && mode != ZK_TEMPLATE_ID_QUIET && ctx->report_mode == ZK_REPORT_ALL;
    TemplateArg* args = (TemplateArg*)calloc(ZK_TEMPLATE_ARG_MAX, sizeof(TemplateArg));
    if (!args) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_ARGS, 0, 0, 0, -1);
        return -1;
    }
    int line = ctx->current_line;
    int quiet = mode == ZK_TEMPLATE_ID_QUIET;
    if (quiet)
        mode = ZK_TEMPLATE_ID_MAKE;
    ts->arg_nesting++;
    ts->quiet_lists += quiet;
    int count = read_args(ctx, text, lt, close, e, args, report);
    ts->quiet_lists -= quiet;
    ts->arg_nesting--;
    if (count >= 0) {
        // f<A>(args): the parameters behind the written ones are deduced from the call's arguments.
        int open = tpl_peek(text, close + 1, end);
        bool call = e->form == ZK_TEMPLATE_FUNCTION && count < e->param_count && open < end && text[open] == '(';
        // A pack behind the written arguments takes the call's remaining arguments, not its empty default.
        bool pack_open = call && e->param_count > 0 && e->params[e->param_count - 1].pack;
        int done = pack_open ? -1 : complete_args(ctx, e, args, count, report && !call);
        if (done < 0 && call) {
            done = deduce_rest(ctx, e, text, open, end, args, count);
            if (done < 0 && report)
                ZK_compile_err(ZK_MSG_TEMPLATE_NO_MATCH, ctx, e->symbol, 0, 0, 0, -1);
        }
        if (done < 0)
            args_free(args, e->param_count < ZK_TEMPLATE_ARG_MAX ? e->param_count : ZK_TEMPLATE_ARG_MAX);
        count = done;
    }
    int32_t name = 0;
    if (count >= 0) {
        name = instance_for(ctx, tmpl, args, count, mode);
        args_free(args, count);
    }
    free(args);
    ctx->current_line = line;
    if (!name)
        return -1;
    e = template_entry(ctx, tmpl);
    if (e && e->namespace_node && mode != ZK_TEMPLATE_ID_SPECIALISE && !scoped)
        instance_symbol(ctx, &name, e->form == ZK_TEMPLATE_FUNCTION, e->namespace_node);  // its qualified name where needed
    int32_t own = zk_ir_read32(text + p + 1);
    text[p] = (char)ZK_TOK_NAME;
    memcpy(text + p + 1, &name, 4);
    blank_region(text, p + ZK_TOK_WORD_SIZE, close + 1);
    injected_member_name(text, close + 1, end, own, name);
    return close + 1;
}

TemplateEntry* member_template_of(CompileContext* ctx, int32_t cls, int32_t name)
{
    TemplateState* ts = template_state(ctx, false);
    for (int k = ts && cls ? ts->count - 1 : -1; k >= 0; k--)
        if (ts->entries[k].owner == cls && ts->entries[k].name == name && !ts->entries[k].symbol)
            return &ts->entries[k];
    return NULL;
}

// The arguments of a member template's id at p and its instance name; 0 when they cannot be read.
static int32_t member_id_arguments(CompileContext* ctx, char* text, int p, int end, TemplateEntry* e,
                                   TemplateArg* args, int* count, int* close)
{
    int lt = tpl_peek(text, p + ZK_TOK_WORD_SIZE, end);
    *close = lt < end && text[lt] == '<' ? tpl_angle_close(text, lt, end) : -1;
    if (*close < 0)
        return 0;
    int mode = ctx->report_mode;
    ctx->report_mode = ZK_REPORT_NONE;
    unsigned errors = ctx->error_count;
    int n = read_args(ctx, text, lt, *close, e, args, false);
    bool deduced = false;
    if (n >= 0) {
        int open = tpl_peek(text, *close + 1, end);
        bool call = n < e->param_count && open < end && text[open] == '(';
        bool pack_open = call && e->params[e->param_count - 1].pack;  // taken from the call, as for functions
        int done = pack_open ? -1 : complete_args(ctx, e, args, n, false);
        if (done < 0 && call) {
            done = deduce_rest(ctx, e, text, open, end, args, n);  // o.f<A>(args)
            deduced = done >= 0;
        }
        if (done < 0)
            args_free(args, e->param_count < ZK_TEMPLATE_ARG_MAX ? e->param_count : ZK_TEMPLATE_ARG_MAX);
        n = done;
    }
    ctx->report_mode = mode;
    ctx->error_count = errors;
    *count = n;
    int32_t name = n >= 0 ? instance_name(ctx, e, args, n) : 0;
    if (name && deduced && !instance_find(e, name))
        instance_add(ctx, e, name, args, n);  // found again by its name when it is called
    return name;
}

// True when the class of member template e is named id (its last component).
static bool owner_named(CompileContext* ctx, const TemplateEntry* e, int32_t id)
{
    if (id <= 0 || !e->owner || !zk_sym_valid(ctx, e->owner))
        return false;
    SymbolRecord* r = zk_sym(ctx, e->owner);
    int32_t n = r->file_line == ZK_ADDRESS_NONE ? r->text_offset : zk_sym_name(ctx, e->owner);
    return n == id || (n > 0 && name_last_component(ctx, n) == id);
}

// The instance name of the member template id at p: read against each member
// template of that name, the newest first (of the class named `qualifier` when
// qualified), until one reads its arguments; 0 when none does.
static int32_t member_template_id(CompileContext* ctx, char* text, int p, int end, int32_t qualifier, bool qualified,
                                  int* close)
{
    int32_t id = zk_ir_read32(text + p + 1);
    TemplateState* ts = template_state(ctx, false);
    TemplateArg* args = ts ? (TemplateArg*)calloc(ZK_TEMPLATE_ARG_MAX, sizeof(TemplateArg)) : NULL;
    int32_t name = 0;
    for (int k = ts && args ? ts->count - 1 : -1; k >= 0 && !name; k--) {
        TemplateEntry* e = &template_state(ctx, false)->entries[k];
        if (!e->owner || e->symbol || e->name != id || (qualified && !owner_named(ctx, e, qualifier)))
            continue;
        int count = 0;
        name = member_id_arguments(ctx, text, p, end, e, args, &count, close);
        if (count > 0)
            args_free(args, count);
        memset(args, 0, ZK_TEMPLATE_ARG_MAX * sizeof(TemplateArg));
    }
    free(args);
    return name;
}

char* member_template_instances(CompileContext* ctx, TemplateEntry* e, const char* text, int from, int end,
                                int* length)
{
    *length = 0;
    TemplateArg* args = (TemplateArg*)calloc(ZK_TEMPLATE_ARG_MAX, sizeof(TemplateArg));
    char* work = tpl_copy(text + from, end - from);  // argument lists are read from a copy
    if (!args || !work) {
        free(args), free(work);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_ARGS, 0, 0, 0, -1);
        return NULL;
    }
    int n = end - from;
    int line = ctx->current_line;
    int32_t entry_name = e->name;
    int index = (int)(e - template_state(ctx, false)->entries);
    TokenText out = { NULL, 0, 0, false };
    unsigned char previous = 0, before = 0;
    // Class::name<args>: a static member template named through its class.
    int32_t last_name = 0;
    int since_name = 0;
    for (int p = 0; p < n;) {
        unsigned char b = (unsigned char)work[p];
        bool through_class = previous == ':' && before == ':' && since_name == 2 &&
                             owner_named(ctx, &template_state(ctx, false)->entries[index], last_name);
        if (b == ZK_TOK_NAME && p + ZK_TOK_WORD_SIZE <= n && zk_ir_read32(work + p + 1) == entry_name &&
            (previous == '.' || (previous == '>' && before == '-') || through_class)) {
            int count = 0, close = -1;
            e = &template_state(ctx, false)->entries[index];
            int32_t name = member_id_arguments(ctx, work, p, n, e, args, &count, &close);
            e = &template_state(ctx, false)->entries[index];
            if (name && !instance_find(e, name) && instance_add(ctx, e, name, args, count)) {
                TemplateInstance* in = &e->instances[e->instance_count - 1];
                int32_t names[ZK_TEMPLATE_PARAM_MAX];
                param_names(e, names);
                TokenText targs[ZK_TEMPLATE_ARG_MAX];
                instance_args(in, targs, ZK_TEMPLATE_ARG_MAX);
                uint8_t packs[ZK_TEMPLATE_PARAM_MAX] = { 0 };
                param_packs(e->params, e->param_count < in->count ? e->param_count : in->count, packs);
                substitute(ctx, &out, e->text, e->length, names, targs, packs, in->count, e->name, in->name,
                           e->name_offset);
            }
            if (count > 0)
                args_free(args, count);
            memset(args, 0, ZK_TEMPLATE_ARG_MAX * sizeof(TemplateArg));
            before = previous = ZK_TOK_NAME;
            p = close > p ? close + 1 : p + ZK_TOK_WORD_SIZE;
            continue;
        }
        if (b == ZK_TOK_NAME && p + ZK_TOK_WORD_SIZE <= n && tpl_keyword(ctx, work, p, n) < 0) {
            // Box<args>::name<...>: the class named by its instance's name, when that instance exists.
            int lt = tpl_peek(work, p + ZK_TOK_WORD_SIZE, n);
            int close = lt < n && work[lt] == '<' ? tpl_angle_close(work, lt, n) : -1;
            int colon = close < 0 ? n : tpl_peek(work, close + 1, n);
            int status = zk_ir_read32(work + p + 1);
            int32_t s = colon + 1 < n && work[colon] == ':' && work[colon + 1] == ':'
                            ? ZK_compile_get_variablename(ctx, &status, 2) : 0;
            if (s && status != ZK_NAME_NOT_FOUND && is_template_symbol(ctx, s, ZK_TEMPLATE_CLASS)) {
                int mode = ctx->report_mode;
                unsigned errors = ctx->error_count;
                ctx->report_mode = ZK_REPORT_NONE;
                int after = template_id_name(ctx, work, p, n, s, ZK_TEMPLATE_ID_EXISTING);
                ctx->report_mode = mode;
                ctx->error_count = errors;
                if (after > p) {
                    before = previous, previous = ZK_TOK_NAME;
                    last_name = zk_ir_read32(work + p + 1), since_name = 0;
                    p = after;
                    continue;
                }
            }
        }
        bool disambiguator = b == ZK_TOK_NAME && tpl_keyword(ctx, work, p, n) == ZK_KW_TEMPLATE;
        if (b >= ZK_TOK_FIRST_SIGNIFICANT && !disambiguator) {  // x.template f<...>: the name follows '.'
            before = previous, previous = b;
            since_name++;
            if (b == ZK_TOK_NAME && p + ZK_TOK_WORD_SIZE <= n)
                last_name = zk_ir_read32(work + p + 1), since_name = 0;
        }
        p += zk_marker_size(b);
    }
    ctx->current_line = line;
    free(args);
    free(work);
    if (out.failed) {
        free(out.data);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_STORE, 0, 0, 0, -1);
        return NULL;
    }
    *length = out.length;
    return out.data;
}

// Skips a template declaration standing inside the scanned text; the position behind it.
static int skip_template_declaration(CompileContext* ctx, const char* text, int p, int end)
{
    int q = tpl_peek(text, p + ZK_TOK_WORD_SIZE, end);
    if (q < end && text[q] == '<') {
        int close = tpl_angle_close(text, q, end);
        q = close < 0 ? end : close + 1;
    }
    while (q < end) {
        q = tpl_peek(text, q, end);
        if (q >= end)
            break;
        unsigned char b = (unsigned char)text[q];
        if (b == ';')
            return q + 1;
        if (b == '}')
            return q;
        if (b == '{') {
            q = tpl_skip_item(text, q, end);
            int r = tpl_peek(text, q, end);
            return r < end && text[r] == ';' ? r + 1 : q;
        }
        q = b == '(' || b == '[' ? tpl_skip_item(text, q, end) : b < ZK_TOKEN_TEXT ? q + zk_marker_size(b) : q + 1;
    }
    (void)ctx;
    return end;
}

// `template <>` at p (a name token).
static bool explicit_specialisation_at(const char* text, int p, int end)
{
    int q = tpl_peek(text, p + ZK_TOK_WORD_SIZE, end);
    if (q >= end || text[q] != '<')
        return false;
    q = tpl_peek(text, q + 1, end);
    return q < end && text[q] == '>';
}

// `struct Name : Base<Name>`: a class that names itself in the arguments of a
// base is declared before the template-ids of its base list are read.
static void declare_class_of_base_list(CompileContext* ctx, const char* text, int p, int end)
{
    int row = tpl_keyword(ctx, text, p, end);
    if (row != ZK_KW_STRUCT && row != ZK_KW_CLASS && row != ZK_KW_UNION)
        return;
    int n = tpl_peek(text, p + ZK_TOK_WORD_SIZE, end);
    if (!tpl_is_name(text, n, end) || tpl_keyword(ctx, text, n, end) >= 0)
        return;
    int colon = tpl_peek(text, n + ZK_TOK_WORD_SIZE, end);
    if (colon >= end || text[colon] != ':' || (colon + 1 < end && text[colon + 1] == ':'))
        return;
    int32_t name = zk_ir_read32(text + n + 1);
    bool named = false;
    for (int q = colon + 1; q < end && !named;) {
        q = tpl_peek(text, q, end);
        if (q >= end || text[q] == '{' || text[q] == ';')
            break;
        named = tpl_is_name(text, q, end) && zk_ir_read32(text + q + 1) == name;
        q = tpl_skip_item(text, q, end);
    }
    int status = name;
    ZK_compile_get_variablename(ctx, &status, 2);
    if (!named || status != ZK_NAME_NOT_FOUND)
        return;
    TokenText t = { NULL, 0, 0, false };
    text_word(&t, ZK_TOK_NAME, ZK_KEYWORD_ID(row));
    text_word(&t, ZK_TOK_NAME, name);
    text_char(&t, ';');
    if (!t.failed)
        compile_text_copy(ctx, t.data, t.length, ctx->current_file, ctx->current_line, (int)ctx->current_namespace);
    free(t.data);
}

// Behind the statement that p stands in: its ';' at depth 0, or the '}' that closes its body.
static int statement_end(const char* text, int p, int end)
{
    int depth = 0;
    while (p < end) {
        unsigned char u = (unsigned char)text[p];
        if (u < ZK_TOKEN_TEXT) {
            p += zk_marker_size(u);
            continue;
        }
        if (u == '(' || u == '[' || u == '{')
            depth++;
        else if ((u == ')' || u == ']' || u == '}') && depth > 0 && --depth == 0 && u == '}')
            return p + 1;
        else if (u == ';' && depth == 0)
            return p + 1;
        else if (u == '}' && depth == 0)
            return p;
        p++;
    }
    return end;
}

void template_fold_statement(CompileContext* ctx, char* text, int pos, int end, int block_kind)
{
    TemplateState* ts = template_state(ctx, false);
    if (!ts || ts->count == 0 || ctx->settings.c_mode_depth)
        return;
    int first = tpl_peek(text, pos, end);
    if (block_kind >= 0 && tpl_keyword(ctx, text, first, end) == ZK_KW_TEMPLATE)
        return;  // the declaration's handler reads it
    if (block_kind == ZK_BLOCK_UNIT)
        declare_class_of_base_list(ctx, text, first, end);
    // At namespace scope and inside argument lists the whole range is read; in bodies and
    // member lists one statement, whose instances are made there (a member's type may name
    // a class nested above it, or the class being defined).
    bool whole = block_kind < 0 || block_kind == ZK_BLOCK_UNIT;
    // In a parameter list one parameter, which ends at a ',' outside brackets and '<' '>' passed.
    bool one_parameter = block_kind == ZK_BLOCK_PARAMETERS;
    int angle = 0;
    int mode = ZK_TEMPLATE_ID_MAKE;
    int line = ctx->current_line;
    int depth = 0, braces = 0;
    unsigned char previous = 0, before = 0;
    int32_t word = 0;  // the last name passed, and the significant tokens since
    int since_word = 0;
    int p = pos;
    int at_line = line;
    while (p < end) {
        unsigned char u = (unsigned char)text[p];
        if (u < ZK_TOKEN_TEXT && u != ZK_TOK_NAME) {
            if (u >= ZK_TOK_FIRST_SIGNIFICANT)
                before = previous, previous = u, since_word++;
            if (u == ZK_TOK_NEWLINE)
                at_line++;
            else if (u == ZK_TOK_LINE && p + ZK_TOK_WORD_SIZE <= end)
                at_line = zk_ir_read32(text + p + 1);
            p += zk_marker_size(u);
            continue;
        }
        if (u == ZK_TOK_NAME) {
            if (p + ZK_TOK_WORD_SIZE > end)
                break;
            int row = tpl_keyword(ctx, text, p, end);
            bool after_member = previous == '.' || (previous == '>' && before == '-') ||
                                (previous == ':' && before == ':');
            if (row == ZK_KW_TEMPLATE && after_member) {
                // x.template f<...>: it only tells that a member template's list follows.
                blank_region(text, p, p + ZK_TOK_WORD_SIZE);
                p += ZK_TOK_WORD_SIZE;
                continue;
            }
            if (row == ZK_KW_TEMPLATE) {
                if (!whole || explicit_specialisation_at(text, p, end))
                    break;  // what follows a specialisation is read once it is declared
                p = skip_template_declaration(ctx, text, p, end);
                before = previous, previous = ';', since_word++;
                continue;
            }
            if (row == ZK_KW_NAMESPACE && whole && block_kind >= 0)
                break;  // its members are read as the namespace is compiled
            if (row == ZK_KW_TYPENAME && typename_of_dependent_name(text, p, end)) {
                // It only tells that a qualified name is a type: the name reads as one without it.
                blank_region(text, p, p + ZK_TOK_WORD_SIZE);
                p += ZK_TOK_WORD_SIZE;
                continue;
            }
            bool member = previous == '.' || (previous == '>' && before == '-');
            bool qualified = previous == ':' && before == ':';
            int next = tpl_peek(text, p + ZK_TOK_WORD_SIZE, end);
            int close = -1;
            int32_t name = (member || qualified) && row < 0 && next < end && text[next] == '<'
                               ? member_template_id(ctx, text, p, end, qualified && since_word == 2 ? word : 0,
                                                    qualified, &close)
                               : 0;
            if (name) {
                // A member template named after '.', '->' or its class: the name of its instance, made with its class.
                memcpy(text + p + 1, &name, 4);
                blank_region(text, p + ZK_TOK_WORD_SIZE, close + 1);
                for (int q = p; q <= close; q++)
                    at_line += text[q] == ZK_TOK_NEWLINE;
                p = close + 1;
                before = previous, previous = ZK_TOK_NAME;
                word = name, since_word = 0;
                continue;
            }
            if (!member && row < 0 && next < end && text[next] == '<') {
                int status = zk_ir_read32(text + p + 1);
                int32_t s = ZK_compile_get_variablename(ctx, &status, 2);
                if (status != ZK_NAME_NOT_FOUND && is_template_symbol(ctx, s, -1)) {
                    ctx->current_line = at_line;  // messages of the template-id stand at its line
                    // Inside bodies a list that cannot be read is reported when its statement is compiled.
                    int m = mode == ZK_TEMPLATE_ID_MAKE && block_kind >= 0 && whole && depth > 0 ? ZK_TEMPLATE_ID_QUIET
                                                                                                 : mode;
                    int after = template_id_fold(ctx, text, p, end, s, m, qualified);
                    if (after < 0 && ts->nesting_refused && block_kind >= 0) {
                        // Arguments nested past the limit: the rest of the statement is not read.
                        ts->nesting_refused = false;
                        if (m != ZK_TEMPLATE_ID_QUIET || braces == 0) {
                            if (m == ZK_TEMPLATE_ID_QUIET)
                                ZK_compile_err(ZK_MSG_TEMPLATE_ARGS_NESTING, ctx, ts->refused_template,
                                               ZK_TEMPLATE_ARG_NESTING_MAX, 0, 0, -1);
                            blank_region(text, first, statement_end(text, p, end));
                            break;
                        }
                        // In a body: reported when its statement is compiled.
                        p = tpl_angle_close(text, next, end);
                        if (p < 0)
                            break;
                        p++;
                        continue;
                    }
                    for (int q = p; q < after; q++)
                        at_line += text[q] == ZK_TOK_NEWLINE;
                    if (after > p) {
                        word = zk_ir_read32(text + p + 1), since_word = 0;  // the instance's name now
                        p = after;
                        before = previous, previous = ZK_TOK_NAME;
                        continue;
                    }
                }
            }
            before = previous, previous = ZK_TOK_NAME;
            word = zk_ir_read32(text + p + 1), since_word = 0;
            p += ZK_TOK_WORD_SIZE;
            continue;
        }
        if (!whole) {
            if (depth == 0 && (u == ';' || u == '}'))
                break;
            if (depth == 0 && u == '{' && (previous == 0 || previous == ')' || previous == ZK_TOK_NAME))
                break;
        } else if (block_kind >= 0 && depth == 0 && u == ';') {
            break;
        }
        if (one_parameter && depth == 0 && angle == 0 && u == ',')
            break;
        if (u == '<')
            angle++;
        else if (u == '>' && angle > 0 && text[p - 1] != '-')
            angle--;
        braces += u == '{';
        braces -= u == '}' && braces > 0;
        if (u == '(' || u == '[' || u == '{')
            depth++;
        else if ((u == ')' || u == ']' || u == '}') && depth > 0) {
            depth--;
            if (whole && block_kind >= 0 && depth == 0 && u == '}') {
                int q = tpl_peek(text, p + 1, end);
                if (q >= end || (text[q] != ';' && !tpl_is_name(text, q, end) && text[q] != '*' &&
                                 text[q] != '&' && text[q] != ','))
                    break;  // a function's body ends the declaration
            }
        }
        before = previous, previous = u, since_word++;
        p++;
    }
    ctx->current_line = line;
}

// The type of a deduced argument as tokens: keywords, a class or enumeration
// by its symbol, then the pointer levels; its name as the instance name writes it.
static bool deduced_tokens(CompileContext* ctx, const AttrRecord* a, int strip, TemplateArg* out)
{
    memset(out, 0, sizeof *out);
    if (a->pointer_level < strip)
        return false;
    AttrRecord t = *a;
    t.pointer_level = (uint8_t)(a->pointer_level - strip);
    t.flags &= ~(uint32_t)(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_FUNCTION);
    t.kind = t.type_code;
    t.symbol = 0;  // the type alone names the instance, not the variable that gave it
    t.qualifiers = t.pointer_level ? (uint8_t)(a->qualifiers & 1) : 0;
    bool designator = (a->flags & ZK_SF_FUNCTION) && !a->pointer_level;
    int32_t function = designator ? a->symbol : a->type_code == ZK_TC_FUNCTION && t.pointer_level == 1 ? a->type_link : 0;
    bool named_pointer = !designator && function && zk_sym_valid(ctx, function) &&
                         (zk_sym(ctx, function)->flags & ZK_SF_FUNCTION) && !lambda_is_call(ctx, function);
    if ((designator || named_pointer) && !strip && !(a->flags & ZK_SF_MEMBER_POINTER) &&
        zk_sym_valid(ctx, function) && !zk_sym(ctx, function)->owner) {
        // A function named by a call's argument: the parameter is a pointer to it, spelled
        // decltype(&function).
        text_word(&out->tokens, ZK_TOK_NAME, ZK_KEYWORD_ID(ZK_KW_DECLTYPE));
        text_char(&out->tokens, '(');
        text_char(&out->tokens, '&');
        text_word(&out->tokens, ZK_TOK_SYMBOL, function);
        text_char(&out->tokens, ')');
        t.flags |= ZK_SF_FUNCTION;
        t.pointer_level = 1;
        t.type_code = ZK_TC_FUNCTION;
        t.type_link = function;
        ZK_compile_typeStr_from_pattr(ctx, &t, out->name, (int)sizeof out->name, 0);
        canonical_text(out->name);
        return out->name[0] != 0 && !out->tokens.failed;
    }
    if (designator)
        return false;  // a member function or an overload set: no spelling here
    if (!(a->flags & ZK_SF_MEMBER_POINTER) && lambda_is_call(ctx, function)) {
        // The value of a lambda without captures points to its class's call function:
        // the type is spelled decltype(&class::call), which any scope reads.
        text_word(&out->tokens, ZK_TOK_NAME, ZK_KEYWORD_ID(ZK_KW_DECLTYPE));
        text_char(&out->tokens, '(');
        text_char(&out->tokens, '&');
        text_word(&out->tokens, ZK_TOK_SYMBOL, zk_sym(ctx, function)->owner);
        text_char(&out->tokens, ':');
        text_char(&out->tokens, ':');
        text_word(&out->tokens, ZK_TOK_NAME, zk_sym_name(ctx, function));
        text_char(&out->tokens, ')');
        // Named by its class too: lambdas of other results are other arguments.
        int n = lambda_class_text(ctx, zk_sym(ctx, function)->owner, out->name, (int)sizeof out->name);
        if (n > 0 && n + 2 < (int)sizeof out->name) {
            out->name[n++] = ':';
            out->name[n++] = ':';
        } else {
            n = 0;
        }
        ZK_compile_typeStr_from_pattr(ctx, &t, out->name + n, (int)sizeof out->name - n, 0);
        canonical_text(out->name);
        return out->name[n] != 0 && !out->tokens.failed;
    }
    if (a->type_code == ZK_TC_ARRAY || a->type_code == ZK_TC_FUNCTION || a->dimension_count)
        return false;
    if (a->type_symbol == ZK_TS_NULLPTR && !a->pointer_level && !t.pointer_level &&
        (a->type_code == ZK_TC_INT || a->type_code == ZK_TC_INT64)) {
        // nullptr's own type, spelled decltype(nullptr).
        text_word(&out->tokens, ZK_TOK_NAME, ZK_KEYWORD_ID(ZK_KW_DECLTYPE));
        text_char(&out->tokens, '(');
        text_word(&out->tokens, ZK_TOK_NAME, ZK_KEYWORD_ID(ZK_KW_NULLPTR));
        text_char(&out->tokens, ')');
        snprintf(out->name, sizeof out->name, "decltype(nullptr)");
        return !out->tokens.failed;
    }
    t.dimension_count = 0;
    if (t.qualifiers & 1)
        text_word(&out->tokens, ZK_TOK_NAME, ZK_KEYWORD_ID(ZK_KW_CONST));
    bool is_class = a->type_code >= ZK_TC_STRUCT && a->type_code <= ZK_TC_CLASS;
    bool is_enum = a->type_code <= ZK_TC_LAST_INTEGER && a->type_symbol > 0;
    bool local = false;
    if (is_enum && local_enum_type(ctx, &t))
        return false;
    if (is_class || is_enum) {
        if (!zk_sym_valid(ctx, a->type_symbol))
            return false;
        // By its name where it has one, so that a qualified name such as C::member reads on;
        // a lambda's class by its symbol, as the instance is compiled where its name is not seen.
        int32_t name = zk_sym_name(ctx, a->type_symbol);
        local = is_enum && local_enum_in_gap(ctx, &t);
        if (name > 0 && name < ZK_NAME_KEYWORD_BASE && !lambda_is_closure(ctx, a->type_symbol) && !local)
            text_word(&out->tokens, ZK_TOK_NAME, name);
        else
            text_word(&out->tokens, ZK_TOK_SYMBOL, a->type_symbol);
    } else {
        static const struct {
            uint8_t code;
            int rows[2];
        } words[] = {
            { ZK_TC_CHAR, { ZK_KW_CHAR, -1 } },      { ZK_TC_SHORT, { ZK_KW_SHORT, -1 } },
            { ZK_TC_USHORT, { ZK_KW_UNSIGNED, ZK_KW_SHORT } }, { ZK_TC_UINT, { ZK_KW_UNSIGNED, ZK_KW_INT } },
            { ZK_TC_INT64, { ZK_KW_LONG, ZK_KW_LONG } }, { ZK_TC_DOUBLE, { ZK_KW_DOUBLE, -1 } },
            { ZK_TC_FLOAT, { ZK_KW_FLOAT, -1 } },    { ZK_TC_VOID, { ZK_KW_VOID, -1 } },
        };
        int rows[3] = { -1, -1, -1 };
        if (a->type_code == ZK_TC_UCHAR) {
            rows[0] = a->type_symbol == ZK_TS_BOOL ? ZK_KW_BOOL : ZK_KW_UNSIGNED;
            rows[1] = a->type_symbol == ZK_TS_BOOL ? -1 : ZK_KW_CHAR;
        } else if (a->type_code == ZK_TC_USHORT && a->type_symbol == ZK_TS_WCHAR) {
            rows[0] = ZK_KW_WCHAR_T;
        } else if (a->type_code == ZK_TC_INT) {
            rows[0] = (a->flags & ZK_SF_LONG) ? ZK_KW_LONG : ZK_KW_INT;
        } else if (a->type_code == ZK_TC_UINT64) {
            rows[0] = ZK_KW_UNSIGNED, rows[1] = ZK_KW_LONG, rows[2] = ZK_KW_LONG;
        } else {
            for (size_t k = 0; k < sizeof words / sizeof words[0]; k++)
                if (words[k].code == a->type_code)
                    rows[0] = words[k].rows[0], rows[1] = words[k].rows[1];
        }
        if (rows[0] < 0)
            return false;
        for (int k = 0; k < 3 && rows[k] >= 0; k++)
            text_word(&out->tokens, ZK_TOK_NAME, ZK_KEYWORD_ID(rows[k]));
    }
    for (int k = 0; k < t.pointer_level; k++)
        text_char(&out->tokens, '*');
    ZK_compile_typeStr_from_pattr(ctx, &t, out->name, (int)sizeof out->name, 0);
    canonical_text(out->name);
    if (local) {
        size_t w = strlen(out->name);
        snprintf(out->name + w, sizeof out->name - w, "@%d", (int)a->type_symbol);
    }
    return out->name[0] != 0 && !out->tokens.failed;
}

// The function parameters of a function template's text: the token range of each.
static int function_params(const TemplateEntry* e, int* starts, int* ends, int max)
{
    const char* text = e->text;
    int n = e->length;
    if (e->name_offset < 0)
        return -1;
    int p = tpl_peek(text, e->name_offset + ZK_TOK_WORD_SIZE, n);
    if (p >= n || text[p] != '(')
        return -1;
    int close = tpl_skip_item(text, p, n) - 1;
    int count = 0, from = p + 1, depth = 0;
    if (tpl_peek(text, from, close) >= close)
        return 0;
    for (int q = from; q <= close;) {
        q = tpl_peek(text, q, close + 1);
        unsigned char b = (unsigned char)text[q];
        if (q < close && (b == '(' || b == '[' || b == '{')) {
            q = tpl_skip_item(text, q, close);
            continue;
        }
        if (b == '<')
            depth++;
        else if (b == '>')
            depth--;
        if (q >= close || (b == ',' && depth == 0)) {
            if (count >= max)
                return -1;
            starts[count] = from;
            ends[count] = q;
            count++;
            from = q + 1;
            if (q >= close)
                break;
        }
        q = b < ZK_TOKEN_TEXT ? q + zk_marker_size(b) : q + 1;
    }
    return count;
}

// Deduces from one function parameter's tokens and the argument's type:
// a parameter written as [const] T [*...] [&] gives T the argument's type
// less the written pointer levels.
// The instance of class template ce that the class type of a is, or NULL.
static const TemplateInstance* instance_of_class(CompileContext* ctx, const TemplateEntry* ce, int32_t cls, int depth)
{
    if (!zk_sym_valid(ctx, cls))
        return NULL;
    int32_t name = zk_sym_name(ctx, cls);
    for (int k = 0; k < ce->instance_count; k++)
        if (ce->instances[k].name == name || ce->instances[k].symbol == cls)
            return &ce->instances[k];
    // A class derived from an instance stands for that instance (the first base that is one).
    enum { BASES_MAX = 64, BASE_DEPTH_MAX = 32 };
    int32_t bases[BASES_MAX], offsets[BASES_MAX];
    int n = depth < BASE_DEPTH_MAX ? class_bases(ctx, cls, bases, offsets, BASES_MAX) : 0;
    for (int k = 0; k < n; k++)
        if (const TemplateInstance* in = instance_of_class(ctx, ce, bases[k], depth + 1))
            return in;
    return NULL;
}

static const TemplateInstance* class_instance(CompileContext* ctx, const TemplateEntry* ce, const AttrRecord* a)
{
    if (a->type_code < ZK_TC_STRUCT || a->type_code > ZK_TC_CLASS || !zk_sym_valid(ctx, a->type_symbol))
        return NULL;
    return instance_of_class(ctx, ce, a->type_symbol, 0);
}

// The pack parameter that text[q, to) expands alone ("A..."), or -1.
static int pack_expanded_at(const TemplateEntry* e, const char* text, int q, int to)
{
    if (!tpl_is_name(text, q, to))
        return -1;
    int dots = tpl_peek(text, q + ZK_TOK_WORD_SIZE, to);
    if (dots + 2 >= to || text[dots] != '.' || text[dots + 1] != '.' || text[dots + 2] != '.' ||
        tpl_peek(text, dots + 3, to) < to)
        return -1;
    int32_t id = zk_ir_read32(text + q + 1);
    for (int w = 0; w < e->param_count; w++)
        if (e->params[w].name == id && e->params[w].pack)
            return w;
    return -1;
}

// One argument of an instance as a written list holds it: a pack's elements stand one by one.
struct InstanceElement {
    const char* tokens;
    int32_t length;
    const char* name;
    int32_t name_length;
};

// Splits [from, to) of a token text (or of a plain name text) at its commas outside brackets.
static int split_at_commas(const char* text, int from, int to, bool tokens, int* starts, int* ends, int max)
{
    int n = 0, depth = 0, start = from;
    for (int p = from; p <= to && n < max;) {
        unsigned char b = p < to ? (unsigned char)text[p] : ',';
        if (tokens && p < to && b < ZK_TOKEN_TEXT) {
            p += zk_marker_size(b);
            continue;
        }
        depth += (b == '<' || b == '(' || b == '[') ? 1 : (b == '>' || b == ')' || b == ']') && depth > 0 ? -1 : 0;
        if (b == ',' && (depth == 0 || p == to)) {
            if (p > start || p < to) {
                starts[n] = start;
                ends[n++] = p;
            }
            start = p + 1;
        }
        p++;
    }
    return n;
}

// The instance's arguments as elements, each pack parameter's split into its own; their count.
static int instance_elements(const TemplateEntry* ce, const TemplateInstance* in, InstanceElement* out, int max)
{
    int n = 0;
    const char* name = in->arg_names;
    for (int k = 0; k < in->count && n < max; k++) {
        const char* tokens = in->args + in->arg_at[k];
        int length = in->arg_at[k + 1] - in->arg_at[k], name_length = (int)strlen(name);
        if (k < ce->param_count && ce->params[k].pack) {
            int ts[ZK_TEMPLATE_ARG_MAX], te[ZK_TEMPLATE_ARG_MAX], ns[ZK_TEMPLATE_ARG_MAX], ne[ZK_TEMPLATE_ARG_MAX];
            int nt = split_at_commas(tokens, 0, length, true, ts, te, ZK_TEMPLATE_ARG_MAX);
            int nn = split_at_commas(name, 0, name_length, false, ns, ne, ZK_TEMPLATE_ARG_MAX);
            for (int j = 0; j < nt && n < max; j++)
                out[n++] = { tokens + ts[j], te[j] - ts[j], j < nn ? name + ns[j] : "", j < nn ? ne[j] - ns[j] : 0 };
        } else {
            out[n++] = { tokens, length, name, name_length };
        }
        name += name_length + 1;
    }
    return n;
}

// Parameter d takes elements [from, to) of the instance, joined by commas (a pack), or one element.
static bool deduced_from_elements(const InstanceElement* el, int from, int to, TemplateArg* d)
{
    free(d->tokens.data);
    memset(d, 0, sizeof *d);
    size_t w = 0;
    for (int j = from; j < to; j++) {
        if (j > from) {
            text_char(&d->tokens, ',');
            if (w + 1 < sizeof d->name)
                d->name[w++] = ',';
        }
        text_put(&d->tokens, el[j].tokens, el[j].length);
        int room = (int)(sizeof d->name - 1 - w);
        int take = el[j].name_length < room ? el[j].name_length : room;
        memcpy(d->name + w, el[j].name, (size_t)(take > 0 ? take : 0));
        w += take > 0 ? (size_t)take : 0;
    }
    d->name[w] = 0;
    return !d->tokens.failed;
}

// A parameter written as Name<..., T, ...> whose argument is an instance of
// class template Name: each parameter written alone there takes that
// instance's argument at its place.
static void deduce_from_instance(CompileContext* ctx, const TemplateEntry* e, int lt, int to, const TemplateEntry* ce,
                                 const AttrRecord* a, TemplateArg* deduced, bool* have)
{
    const TemplateInstance* in = class_instance(ctx, ce, a);
    int close = tpl_angle_close(e->text, lt, to);
    if (!in || close < 0 || !in->arg_names)
        return;
    InstanceElement* el = (InstanceElement*)malloc(ZK_TEMPLATE_ARG_MAX * sizeof(InstanceElement));
    if (!el)
        return;
    int count = instance_elements(ce, in, el, ZK_TEMPLATE_ARG_MAX);
    const char* text = e->text;
    int k = 0, from = lt + 1, depth = 0;
    for (int p = lt + 1; p <= close;) {
        p = tpl_peek(text, p, close + 1);
        unsigned char b = (unsigned char)text[p];
        if (p < close && (b == '(' || b == '[')) {
            p = tpl_skip_item(text, p, close);
            continue;
        }
        if (b == '<')
            depth++;
        else if (b == '>' && p < close)
            depth--;
        if (p >= close || (b == ',' && depth == 0)) {
            int q = tpl_peek(text, from, p);
            int pack = pack_expanded_at(e, text, q, p);
            if (pack >= 0) {
                // "A..." takes the instance's elements from here on (none: an empty pack).
                if (!have[pack])
                    have[pack] = deduced_from_elements(el, k < count ? k : count, count, &deduced[pack]);
                break;
            }
            if (k >= count)
                break;
            if (tpl_is_name(text, q, p) && tpl_peek(text, q + ZK_TOK_WORD_SIZE, p) >= p) {
                int32_t id = zk_ir_read32(text + q + 1);
                for (int w = 0; w < e->param_count; w++) {
                    if (e->params[w].name != id || have[w] || e->params[w].pack)
                        continue;
                    have[w] = deduced_from_elements(el, k, k + 1, &deduced[w]) && deduced[w].tokens.length > 0;
                }
            }
            k++;
            from = p + 1;
            if (p >= close)
                break;
        }
        p = b < ZK_TOKEN_TEXT ? p + zk_marker_size(b) : p + 1;
    }
    free(el);
}

// The number of elements of a one-dimensional array argument, or 0.
static int32_t array_argument_length(CompileContext* ctx, const AttrRecord* a)
{
    if (a->kind != ZK_TC_ARRAY || a->dimension_count > 1)
        return 0;
    // A row of an array of arrays (grid[1], a member's row) keeps the object's dimensions.
    int32_t record = array_value_record(ctx, a);
    if (zk_sym_valid(ctx, record) && zk_sym(ctx, record)->dimension_count == 1)
        return zk_ir_read32(ctx->symbol_store + record + ZK_SYMBOL_HEAD);
    if (a->type_code == ZK_TC_ARRAY && zk_sym_valid(ctx, a->type_link))  // the array a reference names
        return zk_sym(ctx, a->type_link)->dimension_count == 1
                   ? zk_ir_read32(ctx->symbol_store + a->type_link + ZK_SYMBOL_HEAD) : 0;
    if (zk_sym_valid(ctx, a->symbol) && zk_sym(ctx, a->symbol)->dimension_count == 1)
        return zk_ir_read32(ctx->symbol_store + a->symbol + ZK_SYMBOL_HEAD);
    int32_t element = a->pointer_level ? ctx->target.pointer_size : a->element_size;
    return element > 0 && a->size > 0 ? a->size / element : 0;
}

// A value parameter named as an array's bound takes the bound (unless deduced already).
static void deduce_array_bound(CompileContext* ctx, const TemplateEntry* e, int bound, int32_t count,
                               TemplateArg* deduced, bool* have)
{
    if (bound < 0 || have[bound])
        return;
    char number[ZK_TOK_WORD_SIZE + ZK_TOKEN_TAIL_ZEROS];
    memset(number, 0, sizeof number);
    number[0] = (char)ZK_TOK_INT;
    memcpy(number + 1, &count, 4);
    if (read_arg(ctx, number, 0, ZK_TOK_WORD_SIZE, &e->params[bound], &deduced[bound]))
        have[bound] = true;
}

// T deduced as an array type, the type of array record `array`: its element type and bounds
// as they are written (the instance names it through a typedef of those tokens).
static bool array_type_arg(CompileContext* ctx, int32_t array, TemplateArg* d)
{
    memset(d, 0, sizeof *d);
    if (!zk_sym_valid(ctx, array))
        return false;
    const SymbolRecord* r = zk_sym(ctx, array);
    AttrRecord element;
    memset(&element, 0, sizeof element);
    element.type_code = r->type_code;
    element.pointer_level = r->pointer_level;
    element.kind = element.pointer_level ? ZK_TC_POINTER : element.type_code;
    element.type_symbol = r->type;
    element.size = r->address;
    element.flags = r->flags & (ZK_SF_LONG | ZK_SF_SIGNED);
    int dims = r->dimension_count;
    if (!deduced_tokens(ctx, &element, 0, d))
        return false;
    // Spelled as the array's type record, which reads as a typedef of the array: T& a, T&&... a
    // and every other declarator around it then declare what they say.
    free(d->tokens.data);
    memset(&d->tokens, 0, sizeof d->tokens);
    text_word(&d->tokens, ZK_TOK_SYMBOL, array);
    for (int k = 0; k < dims; k++) {
        int32_t bound = zk_ir_read32(ctx->symbol_store + array + ZK_SYMBOL_HEAD + 4 * k);
        size_t w = strlen(d->name);
        snprintf(d->name + w, sizeof d->name - w, "[%d]", (int)bound);
    }
    canonical_text(d->name);
    return !d->tokens.failed && d->name[0];
}

// The array that a pointer made from an array object points to: a row when an array of arrays
// decayed (`m + 1`), the array or row itself when its address was taken (`&m[0]`, `&x`). Which one
// the pointer's step tells: the size of the object's last dimensions (an address of an array of
// bound 1 is not told from its first element's). 0 when it points to no array.
static int32_t pointee_array_record(CompileContext* ctx, const AttrRecord* a)
{
    if (!zk_sym_valid(ctx, a->symbol) || a->type_code == ZK_TC_ARRAY)
        return 0;
    const SymbolRecord* v = zk_sym(ctx, a->symbol);
    int total = v->dimension_count;
    if (v->kind != ZK_TC_ARRAY || total < a->dimension_count || v->children_length < 4 * total || v->size <= 0)
        return 0;
    int64_t cells = 1;
    for (int k = 0; k < total; k++)
        cells *= zk_ir_read32(ctx->symbol_store + a->symbol + ZK_SYMBOL_HEAD + 4 * k);
    if (cells <= 0)
        return 0;
    int64_t element = v->size / cells;
    for (int n = a->dimension_count - 1; n <= a->dimension_count; n++) {
        if (n < 1)
            continue;
        int64_t size = element;
        for (int k = total - n; k < total; k++)
            size *= zk_ir_read32(ctx->symbol_store + a->symbol + ZK_SYMBOL_HEAD + 4 * k);
        int32_t first = zk_ir_read32(ctx->symbol_store + a->symbol + ZK_SYMBOL_HEAD + 4 * (total - n));
        if (size != a->size || (n == a->dimension_count && first < 2))
            continue;
        AttrRecord row = *a;
        row.kind = ZK_TC_ARRAY;
        row.pointer_level = 0;
        row.dimension_count = (uint8_t)n;
        return array_value_record(ctx, &row);
    }
    return 0;
}

// T deduced as a pointer to the array of record `array`: the array's spelling with a * after it,
// which declares a pointer to it as a pointer to an array typedef does.
static bool pointer_to_array_arg(CompileContext* ctx, int32_t array, TemplateArg* d)
{
    if (!array_type_arg(ctx, array, d))
        return false;
    text_char(&d->tokens, '*');
    char* bounds = strchr(d->name, '[');
    size_t at = bounds ? (size_t)(bounds - d->name) : strlen(d->name);
    size_t w = strlen(d->name);
    if (w + 4 > sizeof d->name)
        return false;
    memmove(d->name + at + 3, d->name + at, w - at + 1);
    memcpy(d->name + at, "(*)", 3);
    return !d->tokens.failed;
}

// The element type of an array argument as a type argument: of `record` (the array's type record)
// when there is one, else of the argument itself; `stars` pointer levels taken off.
static bool element_type_arg(CompileContext* ctx, AttrRecord t, const SymbolRecord* record, int stars,
                             TemplateArg* d)
{
    if (record) {
        t.type_code = record->type_code;
        t.pointer_level = record->pointer_level;
        t.type_symbol = record->type;
        t.type_link = 0;
    }
    t.kind = t.pointer_level ? ZK_TC_POINTER : t.type_code;
    t.dimension_count = 0;
    t.flags &= ~(uint32_t)(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
    return deduced_tokens(ctx, &t, stars, d);
}

// "T (&name)[R][C]...": an array argument of as many dimensions gives T its element type and
// each bound its dimension, one of more dimensions gives T the array of the dimensions left;
// another argument deduces nothing, and the call does not fit.
static bool deduce_array_rows(CompileContext* ctx, const TemplateEntry* e, const AttrRecord* a, int which,
                              const int* bounds, int n, int stars, TemplateArg* deduced, bool* have)
{
    int32_t record = a->kind == ZK_TC_ARRAY ? array_value_record(ctx, a) : 0;
    if (!zk_sym_valid(ctx, record) || zk_sym(ctx, record)->dimension_count < n)
        return true;
    const SymbolRecord* r = zk_sym(ctx, record);
    if (r->dimension_count > n) {
        if (stars)
            return true;  // the elements are arrays, not the pointers that T* (&)[N] takes
        AttrRecord row;
        array_element_type(ctx, NULL, record, n, &row);
        if (which >= 0 && !have[which])
            have[which] = array_type_arg(ctx, row.type_link, &deduced[which]);
    } else if (which >= 0 && !have[which]) {
        if (element_type_arg(ctx, *a, r, stars, &deduced[which]))
            have[which] = true;
    }
    for (int k = 0; k < n; k++)
        deduce_array_bound(ctx, e, bounds[k], zk_ir_read32(ctx->symbol_store + record + ZK_SYMBOL_HEAD + 4 * k),
                           deduced, have);
    return true;
}

// A parameter "T (&name)[N]": an array argument gives T its element type and N its length.
// False when the parameter has not that form.
static bool deduce_array_reference(CompileContext* ctx, const TemplateEntry* e, int from, int to,
                                   const AttrRecord* a, TemplateArg* deduced, bool* have)
{
    const char* text = e->text;
    int which = -1, open = -1, stars = 0;
    for (int p = tpl_peek(text, from, to); p < to; p = tpl_peek(text, p, to)) {
        if (tpl_is_name(text, p, to)) {
            int32_t id = zk_ir_read32(text + p + 1);
            for (int k = 0; k < e->param_count; k++)
                if (e->params[k].name == id && e->params[k].kind == ZK_TPARAM_TYPE && which < 0)
                    which = k;
            p += ZK_TOK_WORD_SIZE;
            continue;
        }
        if (text[p] == '(') {
            open = p;
            break;
        }
        if (text[p] == '<' || text[p] == '[' || text[p] == '&')
            return false;
        stars += text[p] == '*';  // elements that are pointers: T (&)[N] of T* and the like
        p = (unsigned char)text[p] < ZK_TOKEN_TEXT ? p + zk_marker_size((unsigned char)text[p]) : p + 1;
    }
    if (open < 0)
        return false;
    int q = tpl_peek(text, open + 1, to);
    if (q >= to || text[q] != '&')
        return false;
    q = tpl_peek(text, q + 1, to);
    if (tpl_is_name(text, q, to))
        q = tpl_peek(text, q + ZK_TOK_WORD_SIZE, to);
    if (q >= to || text[q] != ')')
        return false;
    q = tpl_peek(text, q + 1, to);
    if (q >= to || text[q] != '[')
        return false;
    // The bounds: each the value parameter it names, or -1.
    int bounds[ZK_MAX_DIMENSIONS], n = 0;
    while (q < to && text[q] == '[' && n < ZK_MAX_DIMENSIONS) {
        q = tpl_peek(text, q + 1, to);
        bounds[n] = -1;
        if (tpl_is_name(text, q, to)) {
            int32_t id = zk_ir_read32(text + q + 1);
            for (int k = 0; k < e->param_count; k++)
                if (e->params[k].name == id && e->params[k].kind == ZK_TPARAM_VALUE)
                    bounds[n] = k;
        }
        n++;
        while (q < to && text[q] != ']')
            q = (unsigned char)text[q] < ZK_TOKEN_TEXT ? q + zk_marker_size((unsigned char)text[q]) : q + 1;
        q = q < to ? tpl_peek(text, q + 1, to) : to;
    }
    int32_t whole = a->kind == ZK_TC_ARRAY ? array_value_record(ctx, a) : 0;
    if (n > 1 || (zk_sym_valid(ctx, whole) && zk_sym(ctx, whole)->dimension_count > 1))
        return deduce_array_rows(ctx, e, a, which, bounds, n, stars, deduced, have);
    int bound = bounds[0];
    int32_t count = array_argument_length(ctx, a);
    int32_t literal = count > 0 ? 0 : literal_argument_length(ctx, a);
    if (literal > 0)
        count = literal;  // a string literal is an array of const characters
    if (count <= 0)
        return true;  // no array: nothing is deduced, and the call does not fit
    if (which >= 0 && !have[which]) {
        AttrRecord t = *a;
        if (literal > 0) {
            t.pointer_level = 0;
            t.qualifiers = ZK_QUAL_BASE_CONST;
        }
        const SymbolRecord* record = t.type_code == ZK_TC_ARRAY && zk_sym_valid(ctx, a->type_link)
                                         ? zk_sym(ctx, a->type_link) : NULL;
        if (element_type_arg(ctx, t, record, stars, &deduced[which]))
            have[which] = true;
    }
    deduce_array_bound(ctx, e, bound, count, deduced, have);
    return true;
}


// A parameter "R C::* name" (R of any tokens around one type parameter, such as
// const R*): a pointer-to-member argument gives C its class and R the member's
// type. False when the parameter has not that form.
static bool deduce_member_pointer(CompileContext* ctx, const TemplateEntry* e, int from, int to, const AttrRecord* a,
                                  TemplateArg* deduced, bool* have)
{
    const char* text = e->text;
    int result = -1, owner = -1, stars = 0, colons = -1;
    for (int p = tpl_peek(text, from, to); p < to; p = tpl_peek(text, p, to)) {
        if (tpl_is_name(text, p, to)) {
            int32_t id = zk_ir_read32(text + p + 1);
            int q = tpl_peek(text, p + ZK_TOK_WORD_SIZE, to);
            for (int k = 0; k < e->param_count; k++) {
                if (e->params[k].name != id || e->params[k].kind != ZK_TPARAM_TYPE)
                    continue;
                if (q + 1 < to && text[q] == ':' && text[q + 1] == ':')
                    owner = k, colons = q;
                else if (result < 0)
                    result = k;
            }
            if (colons >= 0)
                break;
            p += ZK_TOK_WORD_SIZE;
            continue;
        }
        if (text[p] == '*')
            stars++;
        else if (text[p] == '(' || text[p] == '<' || text[p] == '[')
            return false;
        p += (unsigned char)text[p] < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)text[p]) : 1;
    }
    int star = colons >= 0 ? tpl_peek(text, colons + 2, to) : to;
    if (owner < 0 || star >= to || text[star] != '*')
        return false;
    if (!(a->flags & ZK_SF_MEMBER_POINTER) || !a->pointer_level || !zk_sym_valid(ctx, a->owner) ||
        a->type_code == ZK_TC_FUNCTION)
        return true;  // no pointer to a data member: nothing is deduced, and the call does not fit
    if (!have[owner]) {
        AttrRecord c;
        memset(&c, 0, sizeof c);
        c.type_code = c.kind = zk_sym(ctx, a->owner)->type_code;
        c.type_symbol = a->owner;
        if (deduced_tokens(ctx, &c, 0, &deduced[owner]))
            have[owner] = true;
    }
    if (result >= 0 && !have[result]) {
        AttrRecord t = *a;
        t.flags &= ~(uint32_t)ZK_SF_MEMBER_POINTER;
        t.pointer_level--;
        t.owner = 0;
        if (deduced_tokens(ctx, &t, stars, &deduced[result]))
            have[result] = true;
    }
    return true;
}

static void deduce_param(CompileContext* ctx, const TemplateEntry* e, int from, int to, const AttrRecord* a,
                         TemplateArg* deduced, bool* have)
{
    if (deduce_array_reference(ctx, e, from, to, a, deduced, have))
        return;
    if (deduce_member_pointer(ctx, e, from, to, a, deduced, have))
        return;
    const char* text = e->text;
    int which = -1, stars = 0, amps = 0;
    bool is_const = false, is_volatile = false;
    // A brace list deduces only through an initializer_list<T> parameter, from its element type.
    bool braced = (a->call_result & ZK_MARK_BRACE_LIST) != 0;
    if (braced && !zk_is_class_kind(a->kind))
        return;
    for (int p = from; p < to;) {
        p = tpl_peek(text, p, to);
        if (p >= to)
            break;
        if (tpl_is_name(text, p, to)) {
            int32_t id = zk_ir_read32(text + p + 1);
            int lt = tpl_peek(text, p + ZK_TOK_WORD_SIZE, to);
            if (which < 0 && lt < to && text[lt] == '<') {
                int status = id;
                int32_t s = ZK_compile_get_variablename(ctx, &status, 2);
                const TemplateEntry* ce = status != ZK_NAME_NOT_FOUND ? template_entry(ctx, s) : NULL;
                if (ce && ce->form == ZK_TEMPLATE_CLASS)
                    deduce_from_instance(ctx, e, lt, to, ce, a, deduced, have);
                return;
            }
            for (int k = 0; k < e->param_count; k++)
                if (e->params[k].name == id && e->params[k].kind == ZK_TPARAM_TYPE && which < 0)
                    which = k;
            int row = tpl_keyword(ctx, text, p, to);
            is_const |= row == ZK_KW_CONST;
            is_volatile |= row == ZK_KW_VOLATILE;
            p += ZK_TOK_WORD_SIZE;
            continue;
        }
        if (text[p] == '*' && which >= 0)
            stars++;
        amps += text[p] == '&';
        if (text[p] == '<' || text[p] == '[' || text[p] == '(')
            return;  // a form that simple deduction does not read
        p = (unsigned char)text[p] < ZK_TOKEN_TEXT ? p + zk_marker_size((unsigned char)text[p]) : p + 1;
    }
    if (which >= 0 && stars > 0 && !braced) {
        // T* takes a pointer, an array or a function: from anything else nothing is deduced.
        bool decays = (a->dimension_count && (a->kind == ZK_TC_ARRAY || !a->pointer_level)) ||
                      ((a->flags & ZK_SF_FUNCTION) && !a->pointer_level);
        if (a->pointer_level + (decays ? 1 : 0) < stars) {
            if (TemplateState* ts = template_state(ctx, false))
                ts->deduction_mismatch = true;
            return;
        }
    }
    if (which < 0 || have[which] || braced)
        return;
    if (amps && !stars && a->kind == ZK_TC_ARRAY && !(a->flags & ZK_SF_FUNCTION)) {
        // A reference binds the array itself: T is the array type, not a pointer.
        int32_t array = array_value_record(ctx, a);
        if (array) {
            have[which] = array_type_arg(ctx, array, &deduced[which]);
            return;
        }
    }
    // An lvalue reference that is not to const alone binds no rvalue: nothing is deduced.
    bool literal = a->value_class == ZK_LEVEL_CONSTANT && a->pointer_level == 1 && literal_argument_length(ctx, a) > 0;
    if (amps == 1 && (!is_const || is_volatile) && a->value_class != ZK_VALUE_TO_LOAD && !literal &&
        !(a->flags & ZK_SF_FUNCTION))
        return;
    // A pointer to an array (an array of arrays decays to one to its first row): T* takes the
    // array type, T the pointer.
    int32_t rows = 0;
    if (a->kind == ZK_TC_ARRAY && !(a->flags & ZK_SF_FUNCTION))
        rows = array_pointee_record(ctx, a);
    else if (a->pointer_level == 1 && a->type_code == ZK_TC_ARRAY && !(a->flags & ZK_SF_FUNCTION))
        rows = array_value_record(ctx, a);
    else if (a->pointer_level == 1 && a->kind == ZK_TC_POINTER && a->dimension_count && !(a->flags & ZK_SF_FUNCTION))
        rows = pointee_array_record(ctx, a);
    if (rows && stars <= 1) {
        have[which] = stars ? array_type_arg(ctx, rows, &deduced[which]) : pointer_to_array_arg(ctx, rows, &deduced[which]);
        return;
    }
    AttrRecord t = *a;
    if (t.dimension_count) {
        // An array argument is passed as a pointer to its first element; `a + 1` is one already.
        if (t.kind == ZK_TC_ARRAY || !t.pointer_level)
            t.pointer_level++;
        t.dimension_count = 0;
    }
    if (t.pointer_level == 1 && literal_argument_length(ctx, a) > 0)
        t.qualifiers |= ZK_QUAL_BASE_CONST;  // a string literal's characters are const: T is const char*
    if (deduced_tokens(ctx, &t, stars, &deduced[which]))
        have[which] = true;
}

// The pack parameter that the function parameter text[from, to) expands, as in
// "Ts... args" or "const Ts&... args"; -1 when it expands none.
static int expanded_pack(const TemplateEntry* e, int from, int to)
{
    const char* text = e->text;
    int which = -1, depth = 0;
    bool ellipsis = false;
    for (int p = tpl_peek(text, from, to); p < to; p = tpl_peek(text, p, to)) {
        if (tpl_is_name(text, p, to)) {
            int32_t id = zk_ir_read32(text + p + 1);
            for (int k = 0; k < e->param_count && which < 0; k++)
                if (e->params[k].name == id && e->params[k].pack)
                    which = k;
            p += ZK_TOK_WORD_SIZE;
            continue;
        }
        depth += text[p] == '<' ? 1 : text[p] == '>' && depth > 0 ? -1 : 0;
        // "..." inside a template-id (Tup<A...>) expands there, not the parameter.
        if (p + 2 < to && text[p] == '.' && text[p + 1] == '.' && text[p + 2] == '.' && depth == 0)
            ellipsis = true;
        p = (unsigned char)text[p] < ZK_TOKEN_TEXT ? p + zk_marker_size((unsigned char)text[p]) : p + 1;
    }
    return ellipsis ? which : -1;
}

// Deduces pack parameter `pack` from the call's arguments args[0, n), each an
// element of it; false when one of them gives no type.
static bool deduce_pack(CompileContext* ctx, const TemplateEntry* e, int from, int to, const AttrRecord* args, int n,
                        int pack, TemplateArg* deduced, bool* have)
{
    TemplateArg* one = (TemplateArg*)calloc((size_t)e->param_count, sizeof(TemplateArg));
    bool* got = (bool*)calloc((size_t)e->param_count, sizeof(bool));
    TemplateArg* d = &deduced[pack];
    bool ok = one && got;
    free(d->tokens.data);
    memset(d, 0, sizeof *d);
    for (int j = 0; ok && j < n; j++) {
        memset(got, 0, (size_t)e->param_count * sizeof(bool));
        deduce_param(ctx, e, from, to, &args[j], one, got);
        ok = got[pack];
        if (!ok)
            break;
        if (j)
            text_char(&d->tokens, ',');
        text_put(&d->tokens, one[pack].tokens.data, one[pack].tokens.length);
        size_t w = strlen(d->name);
        snprintf(d->name + w, sizeof d->name - w, j ? ",%s" : "%s", one[pack].name);
        free(one[pack].tokens.data);
        memset(&one[pack], 0, sizeof one[pack]);
    }
    if (one)
        args_free(one, e->param_count);
    free(one), free(got);
    ok = ok && !d->tokens.failed;
    have[pack] = ok;
    return ok;
}

// Whether a call with n arguments fits the function parameters of e: as
// many as written, fewer when the rest have defaults, more into a pack.
static bool call_fits(const TemplateEntry* e, const int* starts, const int* ends, int np, int n)
{
    if (np < 0)
        return false;
    if (np > 0 && expanded_pack(e, starts[np - 1], ends[np - 1]) >= 0)
        return n >= np - 1;
    if (n > np)
        return false;
    for (int k = n; k < np; k++) {
        bool def = false;
        for (int p = starts[k]; p < ends[k] && !def; p = tpl_skip_item(e->text, tpl_peek(e->text, p, ends[k]), ends[k]))
            def = tpl_peek(e->text, p, ends[k]) < ends[k] && e->text[tpl_peek(e->text, p, ends[k])] == '=';
        if (!def)
            return false;
    }
    return true;
}

// Deduces from the call's argument types args[0, n) through the function
// parameters [starts, ends) of e, np of them; a pack expansion takes the
// arguments from its place on.
static bool deduce_params(CompileContext* ctx, const TemplateEntry* e, const int* starts, const int* ends, int np,
                          const AttrRecord* args, int n, TemplateArg* deduced, bool* have)
{
    for (int k = 0; k < np; k++) {
        int pack = expanded_pack(e, starts[k], ends[k]);
        if (pack >= 0)
            return deduce_pack(ctx, e, starts[k], ends[k], args + (k < n ? k : n), n > k ? n - k : 0, pack, deduced,
                               have);
        if (k < n)
            deduce_param(ctx, e, starts[k], ends[k], &args[k], deduced, have);
    }
    return true;
}

// Deduces the template arguments of function template e from the call's
// argument types args[0, n) (defaults complete them); their count, or -1.
static int deduce_call_args(CompileContext* ctx, TemplateEntry* e, const AttrRecord* args, int n,
                            TemplateArg* deduced, bool check_count)
{
    int* starts = (int*)calloc(ZK_TEMPLATE_ARG_MAX * 2, sizeof(int));
    if (!starts)
        return -1;
    int* ends = starts + ZK_TEMPLATE_ARG_MAX;
    int np = function_params(e, starts, ends, ZK_TEMPLATE_ARG_MAX);
    if (n < 0 || np < 0 || (check_count && !call_fits(e, starts, ends, np, n))) {
        free(starts);
        return -1;
    }
    bool have[ZK_TEMPLATE_PARAM_MAX];
    memset(have, 0, sizeof have);
    TemplateState* ts = template_state(ctx, false);
    if (ts)
        ts->deduction_mismatch = false;
    // A pack element that gives no type (an rvalue for T&...) fails the whole deduction.
    bool packed = deduce_params(ctx, e, starts, ends, np, args, n, deduced, have);
    free(starts);
    ts = template_state(ctx, false);
    bool mismatch = ts && ts->deduction_mismatch;
    if (ts)
        ts->deduction_mismatch = false;
    if (!packed || mismatch) {
        args_clear(deduced, e->param_count);
        return -1;
    }
    int count = 0;
    while (count < e->param_count && have[count])
        count++;
    for (int k = count; k < e->param_count; k++)
        free(deduced[k].tokens.data), memset(&deduced[k], 0, sizeof deduced[k]);
    int done = complete_args(ctx, e, deduced, count, false);
    if (done < 0)
        args_clear(deduced, e->param_count);  // a failed attempt leaves nothing behind
    return done;
}

// How special a function template's parameters are written: their '*', '&',
// '[' and '<' tokens, and a pack expansion makes it the least special.
static int template_specialness(const TemplateEntry* e)
{
    int starts[ZK_TEMPLATE_ARG_MAX], ends[ZK_TEMPLATE_ARG_MAX];
    int np = function_params(e, starts, ends, ZK_TEMPLATE_ARG_MAX);
    int score = 0;
    for (int k = 0; k < np; k++) {
        if (expanded_pack(e, starts[k], ends[k]) >= 0)
            score -= 1000;
        for (int p = tpl_peek(e->text, starts[k], ends[k]); p < ends[k]; p = tpl_peek(e->text, p, ends[k])) {
            unsigned char b = (unsigned char)e->text[p];
            score += b == '*' || b == '&' || b == '[' || b == '<';
            p += b < ZK_TOKEN_TEXT ? zk_marker_size(b) : 1;
        }
    }
    return score;
}

enum { ZK_CALL_CANDIDATES = 64 };  // function templates and functions of one name weighed for a call

// The function templates and functions that the name of template tmpl stands
// for at a call: the template, the ones it hides, and their overloads.
static int call_candidates(CompileContext* ctx, int32_t tmpl, int32_t* templates, int* nt, int32_t* functions)
{
    int nf = 0;
    *nt = 0;
    for (int32_t s = tmpl; zk_sym_valid(ctx, s) && *nt < ZK_CALL_CANDIDATES;) {
        SymbolRecord* r = zk_sym(ctx, s);
        if (r->kind == ZK_KIND_TEMPLATE && r->template_kind == ZK_TEMPLATE_FUNCTION) {
            bool seen = false;
            for (int i = 0; i < *nt; i++)
                seen |= templates[i] == s;
            if (seen)
                break;
            templates[(*nt)++] = s;
            s = r->next;
            continue;
        }
        if (r->flags & ZK_SF_FUNCTION)
            nf = overload_candidates(ctx, s, functions, ZK_CALL_CANDIDATES);
        break;
    }
    return nf;
}

void template_check_function_params(CompileContext* ctx, int32_t tmpl, int line)
{
    template_entry_check_params(ctx, template_entry(ctx, tmpl), tmpl, line);
}

void template_entry_check_params(CompileContext* ctx, const TemplateEntry* e, int32_t tmpl, int line)
{
    if (!e || !e->text || e->form != ZK_TEMPLATE_FUNCTION || in_template_scope(ctx))
        return;  // an instance's member templates were checked where they were written
    int starts[ZK_TEMPLATE_ARG_MAX], ends[ZK_TEMPLATE_ARG_MAX];
    int np = function_params(e, starts, ends, ZK_TEMPLATE_ARG_MAX);
    const char* text = e->text;
    bool defaults = false, gap = false;
    for (int k = 0; k < np; k++) {
        int which = -1, consts = 0, volatiles = 0, depth = 0;
        bool ellipsis = false, given = false;
        for (int p = tpl_peek(text, starts[k], ends[k]); p < ends[k]; p = tpl_peek(text, p, ends[k])) {
            unsigned char b = (unsigned char)text[p];
            if (depth == 0 && b == '=') {
                given = true;
                break;  // the default argument
            }
            if (tpl_is_name(text, p, ends[k])) {
                int row = tpl_keyword(ctx, text, p, ends[k]);
                int* seen = row == ZK_KW_CONST ? &consts : row == ZK_KW_VOLATILE ? &volatiles : NULL;
                if (seen && depth == 0 && ++*seen == 2)
                    ZK_compile_err(ZK_MSG_CONST_POSITIONS, ctx, ZK_KEYWORD_ID(row), 0, 0, 0, line);
                int32_t id = zk_ir_read32(text + p + 1);
                for (int w = 0; w < e->param_count && which < 0 && depth == 0; w++)
                    if (e->params[w].name == id && e->params[w].kind == ZK_TPARAM_TYPE)
                        which = w;
                p += ZK_TOK_WORD_SIZE;
                continue;
            }
            if (b == '<' || b == '(' || b == '[')
                depth++;
            else if ((b == '>' || b == ')' || b == ']') && depth > 0)
                depth--;
            if (depth == 0 && which >= 0 && p + 2 < ends[k] && text[p] == '.' && text[p + 1] == '.' && text[p + 2] == '.')
                ellipsis = true;
            p += b < ZK_TOKEN_TEXT ? zk_marker_size(b) : 1;
        }
        bool dots_alone = tpl_peek(text, starts[k], ends[k]) + 3 >= ends[k];  // a C-style "..."
        if (defaults && !given && !ellipsis && !dots_alone && !gap && tmpl) {
            ZK_compile_err(ZK_MSG_TEMPLATE_NEEDS_DEFAULT, ctx, tmpl, k + 1, ZK_SITE_NEEDS_DEFAULT, 0, line);
            gap = true;
        }
        defaults |= given;
        if (which < 0)
            continue;
        // A pack names a parameter's type only expanded, and only a pack is expanded.
        if (e->params[which].pack && !ellipsis)
            ZK_compile_err(ZK_MSG_PACK_UNEXPANDED, ctx, e->params[which].name, 1, ZK_SITE_PACK_UNEXPANDED, 0, line);
        else if (!e->params[which].pack && ellipsis)
            ZK_compile_err(ZK_MSG_NOT_A_PACK, ctx, e->params[which].name, 1, ZK_SITE_NOT_A_PACK, 0, line);
    }
}

// True when a function template's declaration, before its body, names a member of a class
// reached through "::" (typename enable_if<C, R>::type), which its arguments may not have.
static bool dependent_declaration(const TemplateEntry* e)
{
    const char* text = e->text;
    int n = e->length, depth = 0;
    for (int p = tpl_peek(text, 0, n); p < n; p = tpl_peek(text, p, n)) {
        unsigned char c = (unsigned char)text[p];
        if (c == '(')
            depth++;
        else if (c == ')')
            depth--;
        else if ((c == '{' || c == ';') && depth == 0 && p > e->name_offset)
            return false;
        else if (c == ':' && p + 1 < n && text[p + 1] == ':')
            return true;
        p += c < ZK_TOKEN_TEXT ? zk_marker_size(c) : 1;
    }
    return false;
}

int32_t template_deduce_call(CompileContext* ctx, char* text, int pos, int end, int32_t tmpl)
{
    TemplateEntry* e = template_entry(ctx, tmpl);
    int open = tpl_peek(text, pos + ZK_TOK_WORD_SIZE, end);
    if (!e || e->form != ZK_TEMPLATE_FUNCTION || open >= end || text[open] != '(') {
        ZK_compile_err(ZK_MSG_TEMPLATE_NEEDS_ARGS, ctx, tmpl, 0, 0, 0, -1);
        return 0;
    }
    int32_t templates[ZK_CALL_CANDIDATES], functions[ZK_CALL_CANDIDATES];
    int nt = 0;
    int nf = call_candidates(ctx, tmpl, templates, &nt, functions);
    bool alone = nt == 1 && nf == 0;
    if (alone && !e->defined) {
        ZK_compile_err(ZK_MSG_TEMPLATE_NOT_INSTANTIABLE, ctx, tmpl, 0, 0, 0, -1);
        return 0;
    }
    unsigned errors = ctx->error_count;
    AttrRecord* args = (AttrRecord*)calloc(ZK_TEMPLATE_ARG_MAX, sizeof(AttrRecord));
    TemplateArg* deduced = (TemplateArg*)calloc(ZK_TEMPLATE_ARG_MAX * 2, sizeof(TemplateArg));
    if (!args || !deduced) {
        free(args), free(deduced);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_ARGS, 0, 0, 0, -1);
        return 0;
    }
    TemplateArg* trial = deduced + ZK_TEMPLATE_ARG_MAX;
    int line = ctx->current_line;
    int n = call_arg_types(ctx, text, open, end, args);
    // The function that fits best, then the most special template that deduces: a
    // function that takes the arguments exactly is chosen over any template.
    int32_t best_function = 0;
    int function_cost = 0;
    for (int i = 0; i < nf && n >= 0; i++) {
        int c = overload_candidate_cost(ctx, functions[i], args, n, -1);
        if (c >= 0 && (!best_function || c < function_cost))
            best_function = functions[i], function_cost = c;
    }
    // The templates from the most special down; several of one name are tried in turn, an
    // instance whose declaration does not compile for the deduced arguments (a result type
    // typename enable_if<false, R>::type) dropped without a message, and the next one tried.
    int order[ZK_CALL_CANDIDATES];
    int defined = 0;
    for (int i = 0; i < nt; i++) {
        TemplateEntry* t = template_entry(ctx, templates[i]);
        if (!t || !t->defined)
            continue;
        int score = template_specialness(t), k = defined++;
        while (k > 0 && template_specialness(template_entry(ctx, templates[order[k - 1]])) < score) {
            order[k] = order[k - 1];
            k--;
        }
        order[k] = i;
    }
    int32_t f = 0;
    bool templates_tried = false;
    for (int o = 0; o < defined && n >= 0 && !f && !(best_function && function_cost == 0); o++) {
        int32_t tmpl_i = templates[order[o]];
        TemplateEntry* t = template_entry(ctx, tmpl_i);
        int done = deduce_call_args(ctx, t, args, n, trial, !alone);
        if (done < 0)
            continue;  // the trial records are empty again
        templates_tried = true;
        bool quiet = defined > 1 && dependent_declaration(t);
        int report = ctx->report_mode;
        uint32_t before = ctx->error_count;
        if (quiet)
            ctx->report_mode = ZK_REPORT_NONE;
        int32_t name = instance_for(ctx, tmpl_i, trial, done, ZK_TEMPLATE_ID_MAKE);
        int32_t g = name ? instance_symbol(ctx, &name, true, template_entry(ctx, tmpl_i)->namespace_node) : 0;
        bool failed = quiet && ctx->error_count != before;
        if (failed && g) {
            // The declaration took the arguments and the body did not: this one is chosen, and said so.
            failed = false;
            ZK_compile_err(ZK_MSG_TEMPLATE_NOT_INSTANTIABLE, ctx, tmpl_i, 0, 0, 0, line);
            before = ctx->error_count;
        }
        if (quiet) {
            ctx->report_mode = report;
            ctx->error_count = before;
            ctx->current_line = line;
        }
        args_free(trial, done);
        memset(trial, 0, ZK_TEMPLATE_ARG_MAX * sizeof(TemplateArg));
        if (g && !failed) {
            f = g;
            memcpy(text + pos + 1, &name, 4);  // the call names the instance from now on
        }
    }
    if (!f && best_function && (function_cost == 0 || !templates_tried || defined > 1))
        f = best_function;
    free(args), free(deduced);
    ctx->current_line = line;
    if (!f && ctx->error_count == errors)
        ZK_compile_err(ZK_MSG_TEMPLATE_NO_MATCH, ctx, tmpl, 0, 0, 0, line);  // never fails in silence
    return f;
}

int32_t operator_template_instance(CompileContext* ctx, int32_t name, const AttrRecord* args, int n, int* cost)
{
    TemplateState* ts = template_state(ctx, false);
    TemplateArg* trial = ts ? (TemplateArg*)calloc(ZK_TEMPLATE_ARG_MAX, sizeof(TemplateArg)) : NULL;
    if (!trial)
        return 0;
    int32_t best = 0;
    *cost = -1;
    for (int k = 0; k < ts->count; k++) {
        TemplateEntry* e = &template_state(ctx, false)->entries[k];
        if (e->form != ZK_TEMPLATE_FUNCTION || e->owner || e->name != name || !e->defined ||
            !zk_sym_valid(ctx, e->symbol))
            continue;
        int32_t tmpl = e->symbol, node = e->namespace_node;
        int done = deduce_call_args(ctx, e, args, n, trial, true);
        if (done < 0)
            continue;
        int32_t instance = instance_for(ctx, tmpl, trial, done, ZK_TEMPLATE_ID_MAKE);
        int32_t f = instance ? instance_symbol(ctx, &instance, true, node) : 0;
        args_free(trial, done);
        memset(trial, 0, ZK_TEMPLATE_ARG_MAX * sizeof(TemplateArg));
        int c = f ? overload_candidate_cost(ctx, f, args, n, ZK_OBJECT_NONE) : -1;
        if (c >= 0 && (*cost < 0 || c < *cost)) {
            best = f;
            *cost = c;
        }
        ts = template_state(ctx, false);
    }
    free(trial);
    return best;
}

// The text that makes instance `in` of member template e a member of its
// class: the definition given outside the class, its qualifier left out, or
// the declaration in the class.
static bool member_instance_text(CompileContext* ctx, TemplateState* ts, const TemplateEntry* e,
                                 const TemplateInstance* in, TokenText* out, int* file, int* line, int* node,
                                 bool constructor)
{
    int32_t own = constructor ? 0 : e->name;  // a constructor keeps its class's name
    TokenText args[ZK_TEMPLATE_ARG_MAX];
    instance_args(in, args, ZK_TEMPLATE_ARG_MAX);
    if (e->members > 0) {
        const MemberDefinitionRecord* m = &ts->members[e->members - 1];
        char* text = tpl_copy(m->text, m->length);
        if (!text)
            return false;
        int n = m->length;
        // R X::name(...): the qualifier in front of the member's name is left out.
        int first = -1;
        for (int p = tpl_peek(text, 0, n); p < n && first < 0; p = tpl_skip_item(text, tpl_peek(text, p, n), n)) {
            p = tpl_peek(text, p, n);
            if (p < n && text[p] == '(')
                break;
            if (tpl_is_name(text, p, n) && zk_ir_read32(text + p + 1) == e->name)
                first = p;
        }
        int qualifier = -1;
        for (int p = tpl_peek(text, 0, first < 0 ? 0 : first); first >= 0 && p < first;) {
            int q = tpl_is_name(text, p, n) ? tpl_peek(text, p + ZK_TOK_WORD_SIZE, n) : -1;
            if (q >= 0 && q < n && text[q] == '<' && tpl_keyword(ctx, text, p, n) < 0) {
                int close = tpl_angle_close(text, q, n);
                q = close < 0 ? -1 : tpl_peek(text, close + 1, n);
            }
            if (q >= 0 && q + 1 < n && text[q] == ':' && text[q + 1] == ':') {
                if (qualifier < 0)
                    qualifier = p;
                p = tpl_peek(text, q + 2, n);
                continue;
            }
            qualifier = -1;
            p = tpl_peek(text, tpl_skip_item(text, p, n), n);
        }
        if (qualifier >= 0)
            blank_region(text, qualifier, first);
        // `static` is written in the class only.
        for (int p = tpl_peek(e->text, 0, e->length); p < e->name_offset; p = tpl_skip_item(e->text, p, e->length),
                 p = tpl_peek(e->text, p, e->length))
            if (tpl_keyword(ctx, e->text, p, e->length) == ZK_KW_STATIC)
                text_word(out, ZK_TOK_NAME, ZK_KEYWORD_ID(ZK_KW_STATIC));
        uint8_t packs[ZK_TEMPLATE_PARAM_MAX] = { 0 };
        param_packs(e->params, e->param_count < in->count ? e->param_count : in->count, packs);
        substitute(ctx, out, text, n, m->def_param_names, args, packs, in->count, own, in->name);
        free(text);
        *file = m->file, *line = m->line, *node = m->namespace_node;
    } else {
        int32_t names[ZK_TEMPLATE_PARAM_MAX];
        param_names(e, names);
        uint8_t packs[ZK_TEMPLATE_PARAM_MAX] = { 0 };
        param_packs(e->params, e->param_count < in->count ? e->param_count : in->count, packs);
        substitute(ctx, out, e->text, e->length, names, args, packs, in->count, own, in->name);
        *file = e->file, *line = e->line, *node = e->namespace_node;
    }
    return !out->failed;
}

// Makes instance `instance` of the member template with entry index `entry` a
// member of cls outside its records; the function, or 0.
static int32_t member_instance_make(CompileContext* ctx, int entry, int32_t instance, int32_t cls, bool constructor)
{
    TemplateState* ts = template_state(ctx, false);
    TemplateEntry* e = &ts->entries[entry];
    TemplateInstance* in = instance_find(e, instance);
    if (!in)
        return 0;
    int32_t f = 0;
    TokenText t = { NULL, 0, 0, false };
    int file = 0, at_line = 0, node = 0;
    TemplateInstance copy = *in;
    if (member_instance_text(ctx, ts, e, &copy, &t, &file, &at_line, &node, constructor)) {
        ts->depth++;
        f = compile_member_text_copy(ctx, t.data, t.length, file, at_line, node, cls,
                                     constructor ? ZK_NAME_CONSTRUCTOR : instance);
        ts = template_state(ctx, false);
        ts->depth--;
    }
    free(t.data);
    TemplateInstance* now = instance_find(&ts->entries[entry], instance);
    if (now)
        now->symbol = f;
    return f;
}

static int32_t member_instance_for_args(CompileContext* ctx, int32_t cls, TemplateEntry* e, const AttrRecord* args,
                                        int n, bool constructor, int line);

// Deduces member template e's arguments from the call's group at pos and gives
// its instance's function; a constructor keeps the class's name and is found
// among the class's constructors or made as one.
static int32_t member_instance_for_call(CompileContext* ctx, char* text, int pos, int end, int32_t cls,
                                        TemplateEntry* e, bool constructor)
{
    TemplateState* ts = template_state(ctx, false);
    int open = tpl_peek(text, pos, end);
    // A constructor may take one bare argument (T x = value;).
    bool bare = constructor && open < end && text[open] != '(';
    if (!ts || !e || open >= end || (text[open] != '(' && !bare))
        return 0;
    AttrRecord* args = (AttrRecord*)calloc(ZK_TEMPLATE_ARG_MAX, sizeof(AttrRecord));
    if (!args) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_ARGS, 0, 0, 0, -1);
        return 0;
    }
    int line = ctx->current_line;
    int n = parse_call_arg_types(ctx, text, open, end, args, ZK_TEMPLATE_ARG_MAX, bare);
    int32_t f = member_instance_for_args(ctx, cls, e, args, n, constructor, line);
    free(args);
    return f;
}

// The function of member template e's instance whose arguments the call's argument types
// (n of them; -1 when they did not read) deduce; 0 after message 2244 when they deduce none.
static int32_t member_instance_for_args(CompileContext* ctx, int32_t cls, TemplateEntry* e, const AttrRecord* args,
                                        int n, bool constructor, int line)
{
    TemplateState* ts = template_state(ctx, false);
    int entry = (int)(e - ts->entries);
    TemplateArg* deduced = (TemplateArg*)calloc(ZK_TEMPLATE_ARG_MAX, sizeof(TemplateArg));
    int* starts = (int*)calloc(ZK_TEMPLATE_ARG_MAX * 2, sizeof(int));
    if (!deduced || !starts) {
        free(deduced), free(starts);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_ARGS, 0, 0, 0, -1);
        return 0;
    }
    int* ends = starts + ZK_TEMPLATE_ARG_MAX;
    int np = function_params(e, starts, ends, ZK_TEMPLATE_ARG_MAX);
    bool have[ZK_TEMPLATE_PARAM_MAX];
    memset(have, 0, sizeof have);
    deduce_params(ctx, e, starts, ends, np, args, n, deduced, have);
    int count = 0;
    while (count < e->param_count && have[count])
        count++;
    for (int k = count; k < e->param_count; k++)
        free(deduced[k].tokens.data), memset(&deduced[k], 0, sizeof deduced[k]);
    int32_t f = 0;
    int done = n >= 0 && np >= 0 ? complete_args(ctx, e, deduced, count, false) : -1;
    if (done < 0) {
        ZK_compile_err(ZK_MSG_TEMPLATE_NO_MATCH, ctx, cls, 0, 0, 0, line);
    } else {
        count = done;
        int32_t instance = instance_name(ctx, e, deduced, count);
        int holder = cls;
        f = instance && !constructor ? class_member_lookup(ctx, &holder, instance, 0) : 0;  // made with the class
        TemplateInstance* in = instance && !f ? instance_find(e, instance) : NULL;
        if (in && in->symbol > 0)
            f = in->symbol;
        else if (instance && !f && !in)
            in = instance_add(ctx, e, instance, deduced, count);
        if (in && !f)
            f = member_instance_make(ctx, entry, instance, cls, constructor);
        if (!f)
            ZK_compile_err(ZK_MSG_TEMPLATE_NOT_INSTANTIABLE, ctx, cls, 0, 0, 0, line);
    }
    args_free(deduced, count > 0 ? count : 0);
    free(deduced), free(starts);
    ctx->current_line = line;
    return f;
}

int32_t member_template_constructor_for(CompileContext* ctx, int32_t cls, const AttrRecord* args, int n)
{
    if (!zk_sym_valid(ctx, cls) || !template_state(ctx, false))
        return 0;
    int32_t name = zk_sym_name(ctx, cls);
    TemplateEntry* e = member_template_of(ctx, cls, name);
    if (!e && name > 0)
        e = member_template_of(ctx, cls, name_last_component(ctx, name));
    return e ? member_instance_for_args(ctx, cls, e, args, n, true, ctx->current_line) : 0;
}

// The member template `name` of cls or of its bases (the nearest first); *holder
// receives the class that declares it.
static TemplateEntry* member_template_reached(CompileContext* ctx, int32_t cls, int32_t name, int32_t* holder,
                                             int depth)
{
    TemplateEntry* e = member_template_of(ctx, cls, name);
    if (e || depth > ZK_TEMPLATE_ARG_NESTING_MAX) {
        *holder = cls;
        return e;
    }
    int32_t bases[ZK_TEMPLATE_ARG_MAX], offsets[ZK_TEMPLATE_ARG_MAX];
    int n = class_bases(ctx, cls, bases, offsets, ZK_TEMPLATE_ARG_MAX);
    for (int k = 0; k < n; k++)
        if ((e = member_template_reached(ctx, bases[k], name, holder, depth + 1)) != NULL)
            return e;
    return NULL;
}

int32_t member_template_instance_for(CompileContext* ctx, int32_t cls, int32_t name, const AttrRecord* args, int n)
{
    int32_t holder = cls;
    TemplateEntry* e = template_state(ctx, false) ? member_template_reached(ctx, cls, name, &holder, 0) : NULL;
    return e ? member_instance_for_args(ctx, holder, e, args, n, false, ctx->current_line) : 0;
}

// The entry of a member template of cls or its bases that holds an instance
// named `name` (its arguments written in part and deduced in part); *holder
// receives the class.
static TemplateEntry* member_instance_reached(CompileContext* ctx, int32_t cls, int32_t name, int32_t* holder,
                                             int depth)
{
    TemplateState* ts = template_state(ctx, false);
    for (int k = ts ? ts->count - 1 : -1; k >= 0; k--) {
        TemplateEntry* e = &ts->entries[k];
        if (e->owner == cls && !e->symbol && instance_find(e, name)) {
            *holder = cls;
            return e;
        }
    }
    int32_t bases[ZK_TEMPLATE_ARG_MAX], offsets[ZK_TEMPLATE_ARG_MAX];
    int n = depth < ZK_TEMPLATE_ARG_NESTING_MAX ? class_bases(ctx, cls, bases, offsets, ZK_TEMPLATE_ARG_MAX) : 0;
    for (int k = 0; k < n; k++)
        if (TemplateEntry* e = member_instance_reached(ctx, bases[k], name, holder, depth + 1))
            return e;
    return NULL;
}

int32_t member_template_call(CompileContext* ctx, char* text, int pos, int end, int32_t* cls, int32_t name)
{
    int32_t holder = *cls;
    TemplateEntry* e = member_template_reached(ctx, *cls, name, &holder, 0);
    if (!e && (e = member_instance_reached(ctx, *cls, name, &holder, 0)) != NULL) {
        // o.f<A>(args) whose other arguments the call deduced: the instance named so.
        TemplateInstance* in = instance_find(e, name);
        *cls = holder;
        int entry = (int)(e - template_state(ctx, false)->entries);
        return in->symbol > 0 ? in->symbol : member_instance_make(ctx, entry, name, holder, false);
    }
    if (!e)
        return 0;
    *cls = holder;
    return member_instance_for_call(ctx, text, pos, end, holder, e, false);
}

static int best_plain_cost(CompileContext* ctx, int32_t f, const AttrRecord* args, int n);

int32_t member_template_overload(CompileContext* ctx, char* text, int pos, int end, int32_t cls, int32_t name,
                                 int32_t found)
{
    if (!zk_sym_valid(ctx, found) || !(zk_sym(ctx, found)->flags & ZK_SF_FUNCTION))
        return 0;
    int open = tpl_peek(text, pos, end);
    TemplateEntry* e = open < end && text[open] == '(' ? member_template_of(ctx, cls, name) : NULL;
    if (!e)
        return 0;
    AttrRecord* args = (AttrRecord*)calloc(ZK_TEMPLATE_ARG_MAX, sizeof(AttrRecord));
    if (!args) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_ARGS, 0, 0, 0, -1);
        return 0;
    }
    int line = ctx->current_line, report = ctx->report_mode;
    unsigned errors = ctx->error_count;
    int n = call_arg_types(ctx, text, open, end, args);
    int best = n >= 0 ? best_plain_cost(ctx, found, args, n) : -1;
    int32_t f = 0;
    if (n >= 0 && best != 0) {
        // The instance is made to be weighed: a template that fits no better than
        // a function of the class leaves the call to that function.
        ctx->report_mode = ZK_REPORT_NONE;
        int32_t t = member_instance_for_call(ctx, text, pos, end, cls, e, false);
        ctx->report_mode = report;
        ctx->error_count = errors;
        int c = t ? overload_candidate_cost(ctx, t, args, n, -1) : -1;
        if (c >= 0 && (best < 0 || c < best))
            f = t;
    }
    free(args);
    ctx->current_line = line;
    return f;
}

int32_t member_template_constructor(CompileContext* ctx, char* text, int pos, int end, int32_t cls)
{
    if (!zk_sym_valid(ctx, cls) || !template_state(ctx, false))
        return 0;
    int32_t name = zk_sym_name(ctx, cls);
    TemplateEntry* e = member_template_of(ctx, cls, name);
    if (!e && name > 0)
        e = member_template_of(ctx, cls, name_last_component(ctx, name));
    if (!text)
        return e ? 1 : 0;
    return e ? member_instance_for_call(ctx, text, pos, end, cls, e, true) : 0;
}

int32_t template_class_instance_of(CompileContext* ctx, int32_t tmpl, const AttrRecord* type)
{
    TemplateEntry* e = template_entry(ctx, tmpl);
    if (!e || e->form != ZK_TEMPLATE_CLASS || e->param_count != 1 || e->params[0].kind != ZK_TPARAM_TYPE)
        return 0;
    TemplateArg arg;
    int32_t cls = 0;
    if (deduced_tokens(ctx, type, 0, &arg)) {
        int32_t name = instance_for(ctx, tmpl, &arg, 1, ZK_TEMPLATE_ID_MAKE);
        int32_t s = name ? instance_symbol(ctx, &name, false, template_entry(ctx, tmpl)->namespace_node) : 0;
        cls = s ? zk_sym(ctx, s)->type : 0;
        if (!zk_sym_valid(ctx, cls) || !template_made_instance(ctx, tmpl, cls))
            cls = 0;
    }
    args_free(&arg, 1);
    return cls;
}

// The best cost among the overloads of function f for the arguments, or -1.
static int best_plain_cost(CompileContext* ctx, int32_t f, const AttrRecord* args, int n)
{
    int32_t cands[ZK_TEMPLATE_ARG_MAX];
    int k = zk_sym_valid(ctx, f) ? overload_candidates(ctx, f, cands, ZK_TEMPLATE_ARG_MAX) : 0;
    int best = -1;
    for (int i = 0; i < k; i++) {
        int c = overload_candidate_cost(ctx, cands[i], args, n, -1);
        if (c >= 0 && (best < 0 || c < best))
            best = c;
    }
    return best;
}

int32_t function_template_overload(CompileContext* ctx, char* text, int pos, int end, int32_t found, bool* instance)
{
    *instance = false;
    TemplateState* ts = template_state(ctx, false);
    int open = tpl_peek(text, pos + ZK_TOK_WORD_SIZE, end);
    if (!ts || !zk_sym_valid(ctx, found) || open >= end || text[open] != '(')
        return 0;
    int32_t tmpl = 0, plain = 0;
    if (TemplateEntry* e = template_entry(ctx, found)) {
        if (e->form != ZK_TEMPLATE_FUNCTION || e->owner || !e->defined || !zk_sym_valid(ctx, e->plain_function))
            return 0;
        tmpl = found, plain = e->plain_function;
    } else {
        // A function declared after a function template of its name.
        SymbolRecord* r = zk_sym(ctx, found);
        if (!(r->flags & ZK_SF_FUNCTION) || r->owner || r->kind == ZK_KIND_TEMPLATE)
            return 0;
        int32_t name = zk_sym_name(ctx, found);
        for (int k = ts->count - 1; k >= 0 && !tmpl; k--) {
            const TemplateEntry* c = &ts->entries[k];
            if (c->form == ZK_TEMPLATE_FUNCTION && c->defined && !c->owner && zk_sym_valid(ctx, c->symbol) &&
                c->symbol < found && zk_sym_name(ctx, c->symbol) == name)
                tmpl = c->symbol;
        }
        if (!tmpl)
            return 0;
        plain = found;
    }
    AttrRecord* args = (AttrRecord*)calloc(ZK_TEMPLATE_ARG_MAX, sizeof(AttrRecord));
    if (!args) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_ARGS, 0, 0, 0, -1);
        return 0;
    }
    int line = ctx->current_line, report = ctx->report_mode;
    unsigned errors = ctx->error_count;
    int n = call_arg_types(ctx, text, open, end, args);
    int best = n >= 0 ? best_plain_cost(ctx, plain, args, n) : -1;
    int32_t chosen = 0;
    if (n >= 0) {
        // The instance is made to be weighed; where it fits no better the function is called.
        char token[ZK_TOK_WORD_SIZE];
        memcpy(token, text + pos, ZK_TOK_WORD_SIZE);
        ctx->report_mode = ZK_REPORT_NONE;
        int32_t f = best == 0 ? 0 : template_deduce_call(ctx, text, pos, end, tmpl);
        ctx->report_mode = report;
        ctx->error_count = errors;
        int c = f ? overload_candidate_cost(ctx, f, args, n, -1) : -1;
        if (c >= 0 && (best < 0 || c < best)) {
            chosen = f;
            *instance = true;
        } else {
            memcpy(text + pos, token, ZK_TOK_WORD_SIZE);  // the call names the function again
            chosen = best >= 0 ? plain : 0;
        }
    }
    free(args);
    ctx->current_line = line;
    return chosen;
}
