// The substitution of a template's text for one instance: each parameter name
// stands replaced by its argument's tokens; a pattern followed by "..." that
// names a pack is written once per element of the pack, its elements one
// comma apart; "Ts... args" declares one function parameter per element, and
// sizeof...(pack) becomes the number of elements.
#include <stdio.h>
#include <string.h>

#include "template_store.h"
#include "templates.h"
#include "zkdeclare.h"
#include "zkir.h"

enum {
    ZK_PACK_NESTING = 64,        // brackets open inside one substituted text that are followed
    ZK_PACK_FUNCTION_PARAMS = 32 // function parameter packs one text declares
};

static int token_end(const char* text, int p)
{
    unsigned char b = (unsigned char)text[p];
    return b < ZK_TOKEN_TEXT ? p + zk_marker_size(b) : p + 1;
}

static bool ellipsis_at(const char* text, int p, int end)
{
    return p + 2 < end && text[p] == '.' && text[p + 1] == '.' && text[p + 2] == '.';
}

// Walks the elements of a pack argument (one comma apart at bracket depth 0):
// element i's range in *from, *to; the number of elements when i < 0.
static int pack_walk(const char* data, int length, int i, int* from, int* to)
{
    if (tpl_peek(data, 0, length) >= length)
        return 0;
    int k = 0, start = 0, depth = 0;
    for (int p = 0; p <= length;) {
        if (p < length)
            p = tpl_peek(data, p, length);
        unsigned char b = p < length ? (unsigned char)data[p] : 0;
        if (p >= length || (b == ',' && depth == 0)) {
            if (k == i) {
                *from = start;
                *to = p;
                return k + 1;
            }
            k++;
            if (p >= length)
                break;
            start = p + 1;
        } else if (b == '(' || b == '[' || b == '{' || b == '<') {
            depth++;
        } else if ((b == ')' || b == ']' || b == '}' || b == '>') && depth > 0) {
            depth--;
        }
        p = token_end(data, p);
    }
    return i < 0 ? k : 0;
}

int tpl_pack_size(const char* data, int length)
{
    int from = 0, to = 0;
    return pack_walk(data, length, -1, &from, &to);
}

bool tpl_pack_element(const char* data, int length, int i, int* from, int* to)
{
    return i >= 0 && pack_walk(data, length, i, from, to) > 0;
}

// The state of one substitution: the arguments, and the function parameter
// packs that the text has declared so far with their sizes.
struct PackSubst {
    CompileContext* ctx;
    TokenText* out;
    const char* text;
    int n;
    const TemplateSubst* s;
    int32_t fn_names[ZK_PACK_FUNCTION_PARAMS];
    int fn_sizes[ZK_PACK_FUNCTION_PARAMS];
    int fn_count;
};

static int param_index(const PackSubst* w, int32_t id)
{
    for (int k = 0; id > 0 && k < w->s->count; k++)
        if (w->s->names[k] == id)
            return k;
    return -1;
}

static int function_pack(const PackSubst* w, int32_t id)
{
    for (int k = w->fn_count - 1; k >= 0; k--)
        if (w->fn_names[k] == id)
            return k;
    return -1;
}

static bool is_pack_param(const PackSubst* w, int k)
{
    return k >= 0 && w->s->packs && w->s->packs[k];
}

// The name of element i of function parameter pack `name`: "name#i".
static int32_t element_name(CompileContext* ctx, int32_t name, int i)
{
    char s[300];
    int n = ZK_compile_get_name_varpos(ctx, name, s, 256, 0);
    if (n < 0)
        n = 0;
    snprintf(s + n, sizeof s - (size_t)n, "#%d", i);
    return ZK_hashAddA(&ctx->name_hash, s, (int)strlen(s));
}

// The size of the first pack that text[from, to) names, or -1 when it names none.
static int pattern_pack_size(const PackSubst* w, int from, int to)
{
    for (int p = tpl_peek(w->text, from, to); p < to; p = tpl_peek(w->text, p, to)) {
        if (tpl_is_name(w->text, p, to)) {
            int32_t id = zk_ir_read32(w->text + p + 1);
            int k = param_index(w, id);
            if (is_pack_param(w, k))
                return tpl_pack_size(w->s->args[k].data, w->s->args[k].length);
            int f = function_pack(w, id);
            if (f >= 0)
                return w->fn_sizes[f];
        }
        p = token_end(w->text, p);
    }
    return -1;
}

static void put_constant(TokenText* out, int32_t v)
{
    tt_char(out, (char)ZK_TOK_INT);
    tt_copy(out, (const char*)&v, 0, 4);
}

static void subst_range(PackSubst* w, int from, int to, int element);

// "sizeof ... ( name )" at p (the keyword): the number of the pack's elements
// as a constant; the position behind it, or -1 when it names no pack.
static int pack_sizeof(PackSubst* w, int p, int to)
{
    const char* text = w->text;
    int q = tpl_peek(text, p + ZK_TOK_WORD_SIZE, to);
    if (!ellipsis_at(text, q, to))
        return -1;
    int open = tpl_peek(text, q + 3, to);
    int name = open < to && text[open] == '(' ? tpl_peek(text, open + 1, to) : to;
    int close = tpl_is_name(text, name, to) ? tpl_peek(text, name + ZK_TOK_WORD_SIZE, to) : to;
    if (close >= to || text[close] != ')')
        return -1;
    int32_t id = zk_ir_read32(text + name + 1);
    int k = param_index(w, id), f = function_pack(w, id);
    if (f >= 0)
        put_constant(w->out, w->fn_sizes[f]);
    else if (k >= 0)
        put_constant(w->out, tpl_pack_size(w->s->args[k].data, w->s->args[k].length));
    else
        return -1;
    return close + 1;
}

// The last significant byte written at or after `floor`, or -1.
static int last_written(const TokenText* out, int floor)
{
    int last = -1;
    for (int p = floor; p < out->length;) {
        unsigned char b = (unsigned char)out->data[p];
        if (b >= ZK_TOK_FIRST_SIGNIFICANT)
            last = p;
        p = token_end(out->data, p);
    }
    return last;
}

// Expands the pattern text[from, at) whose "..." stands at `at`; the position
// behind the expansion (and behind a declared parameter pack's name).
static int expand_pattern(PackSubst* w, int from, int at, int to, int size, int out_from, int list_from,
                          bool* drop_comma)
{
    const char* text = w->text;
    int after = at + 3;
    int q = tpl_peek(text, after, to);
    int32_t declared = 0;
    if (tpl_is_name(text, q, to) && tpl_keyword(w->ctx, text, q, to) < 0 &&
        param_index(w, zk_ir_read32(text + q + 1)) < 0) {
        int r = tpl_peek(text, q + ZK_TOK_WORD_SIZE, to);
        char c = r < to ? text[r] : ')';
        if (c == ',' || c == ')' || c == '=' || c == '[') {
            declared = zk_ir_read32(text + q + 1);
            after = q + ZK_TOK_WORD_SIZE;
        }
    }
    w->out->length = out_from;
    for (int i = 0; i < size; i++) {
        if (i)
            tt_char(w->out, ',');
        subst_range(w, from, at, i);
        if (declared)
            tt_name(w->out, element_name(w->ctx, declared, i));
    }
    if (declared && w->fn_count < ZK_PACK_FUNCTION_PARAMS) {
        w->fn_names[w->fn_count] = declared;
        w->fn_sizes[w->fn_count++] = size;
    }
    if (size == 0) {
        // An empty expansion takes the comma before it, or else the one after it.
        int last = last_written(w->out, list_from);
        if (last >= 0 && w->out->data[last] == ',')
            w->out->length = last;
        else
            *drop_comma = true;
    }
    return after;
}

// Whether an argument's tokens end in a pointer declarator at bracket depth 0
// ("int*", "char const* const"), so that a qualifier written before the
// parameter belongs after the argument: const T with T = int* is int* const.
static bool ends_in_declarator(const char* data, int length)
{
    int depth = 0;
    bool declarator = false;
    for (int p = tpl_peek(data, 0, length); p < length; p = tpl_peek(data, p, length)) {
        unsigned char b = (unsigned char)data[p];
        if (b == '(' || b == '[' || b == '{' || b == '<')
            depth++;
        else if ((b == ')' || b == ']' || b == '}' || b == '>') && depth > 0)
            depth--;
        else if (depth == 0 && (b == '*' || b == '&'))
            declarator = b == '*';
        p = token_end(data, p);
    }
    return declarator;
}

static bool is_qualifier(CompileContext* ctx, const char* text, int p, int to)
{
    if (!tpl_is_name(text, p, to))
        return false;
    int row = tpl_keyword(ctx, text, p, to);
    return row == ZK_KW_CONST || row == ZK_KW_VOLATILE;
}

// Writes text[from, to) substituted; element >= 0 writes element `element` of each pack.
static void subst_range(PackSubst* w, int from, int to, int element)
{
    CompileContext* ctx = w->ctx;
    const char* text = w->text;
    const TemplateSubst* s = w->s;
    TokenText* out = w->out;
    unsigned char previous = 0;
    // Where the current list item began, in the text and in the output, per open bracket.
    int item_text[ZK_PACK_NESTING], item_out[ZK_PACK_NESTING], list_out[ZK_PACK_NESTING];
    char open[ZK_PACK_NESTING];
    int depth = 0;
    item_text[0] = from, item_out[0] = out->length, list_out[0] = out->length, open[0] = 0;
    bool drop_comma = false;
    for (int p = from; p < to;) {
        unsigned char b = (unsigned char)text[p];
        int size = zk_marker_size(b);
        if (b >= ZK_TOK_FIRST_SIGNIFICANT && drop_comma) {
            drop_comma = false;
            if (b == ',') {
                p++;
                item_text[depth] = p, item_out[depth] = out->length;
                continue;
            }
        }
        if (b == '.' && ellipsis_at(text, p, to)) {
            int n = pattern_pack_size(w, item_text[depth], p);
            if (n >= 0) {
                p = expand_pattern(w, item_text[depth], p, to, n, item_out[depth], list_out[depth], &drop_comma);
                previous = ZK_TOK_NAME;
                continue;
            }
            tt_copy(out, text, p, p + 3);
            previous = '.';
            p += 3;
            continue;
        }
        if (b == ZK_TOK_NAME && p + ZK_TOK_WORD_SIZE <= to) {
            // `typename` and a `template` that follows '.', '->' or '::' only tell how a
            // dependent name is read: once the arguments stand in the text they are left out.
            int row = tpl_keyword(ctx, text, p, to);
            bool after_member = previous == '.' || previous == '>' || previous == ':';
            if ((row == ZK_KW_TYPENAME && typename_of_dependent_name(text, p, to)) ||
                (after_member && row == ZK_KW_TEMPLATE)) {
                p += size;
                continue;
            }
            if (row == ZK_KW_SIZEOF) {
                int q = pack_sizeof(w, p, to);
                if (q > 0) {
                    p = q;
                    previous = ZK_TOK_INT;
                    continue;
                }
            }
        }
        if (b == ZK_TOK_NAME && p + ZK_TOK_WORD_SIZE <= to && previous != '.' &&
            !(previous == '>' && p >= 1 && text[p - 1] == '-')) {
            // const (or volatile) before a parameter whose argument is a pointer
            // type: the qualifiers are written after the argument.
            int q = p;
            while (q < to && is_qualifier(ctx, text, q, to))
                q = tpl_peek(text, q + ZK_TOK_WORD_SIZE, to);
            int qk = q > p && tpl_is_name(text, q, to) ? param_index(w, zk_ir_read32(text + q + 1)) : -1;
            int at = qk >= 0 ? q : p;
            int32_t id = zk_ir_read32(text + at + 1);
            int k = param_index(w, id);
            if (k >= 0) {
                const TokenText* a = &s->args[k];
                int e0 = 0, e1 = a->length;
                if (!(element >= 0 && is_pack_param(w, k) && tpl_pack_element(a->data, a->length, element, &e0, &e1)))
                    e0 = 0, e1 = a->length;
                if (at != p && !ends_in_declarator(a->data + e0, e1 - e0)) {
                    at = p;  // the qualifiers stay where they are written
                    k = -1;
                }
            }
            if (k >= 0) {
                const TokenText* a = &s->args[k];
                int e0 = 0, e1 = 0;
                if (element >= 0 && is_pack_param(w, k) && tpl_pack_element(a->data, a->length, element, &e0, &e1))
                    tt_copy(out, a->data, e0, e1);
                else
                    tt_copy(out, a->data, 0, a->length);
                if (at != p)
                    tt_copy(out, text, p, at);
                previous = ZK_TOK_NAME;
                p = at + size;
                continue;
            }
            id = zk_ir_read32(text + p + 1);
            int f = element >= 0 ? function_pack(w, id) : -1;
            if (f >= 0) {
                tt_name(out, element_name(ctx, id, element));
                previous = ZK_TOK_NAME;
                p += size;
                continue;
            }
            if (s->own_name && id == s->own_name && (s->own_at < 0 || s->own_at == p)) {
                int q = tpl_peek(text, p + size, to);
                if (q >= to || text[q] != '<') {
                    tt_name(out, s->instance_name);
                    previous = ZK_TOK_NAME;
                    p += size;
                    continue;
                }
            }
        }
        tt_copy(out, text, p, p + size <= to ? size + p : to);
        p += size;
        if (b < ZK_TOK_FIRST_SIGNIFICANT)
            continue;
        previous = b;
        if ((b == '(' || b == '[' || b == '{' || b == '<') && depth + 1 < ZK_PACK_NESTING) {
            depth++;
            open[depth] = (char)b;
            item_text[depth] = p, item_out[depth] = out->length, list_out[depth] = out->length;
        } else if (b == ')' || b == ']' || b == '}') {
            char want = b == ')' ? '(' : b == ']' ? '[' : '{';
            while (depth > 0 && open[depth] != want)
                depth--;
            if (depth > 0)
                depth--;
        } else if (b == '>' && depth > 0 && open[depth] == '<') {
            depth--;
        } else if (b == ',' || b == ';') {
            item_text[depth] = p, item_out[depth] = out->length;
            if (b == ';')
                list_out[depth] = out->length;
        } else if (b == ':' && (p >= to || text[p] != ':') && p >= 2 && text[p - 2] != ':') {
            // A base list (or what follows a label) begins its first item here.
            item_text[depth] = p, item_out[depth] = out->length, list_out[depth] = out->length;
        }
    }
}

void template_substitute(CompileContext* ctx, TokenText* out, const char* text, int n, const TemplateSubst* s)
{
    PackSubst w;
    memset(&w, 0, sizeof w);
    w.ctx = ctx;
    w.out = out;
    w.text = text;
    w.n = n;
    w.s = s;
    subst_range(&w, 0, n, -1);
    tt_finish(out);
}
