// Template declarations: the parameter list is read, the declaration's token
// text is kept, and a symbol of kind 20 names the template. Instances are made
// by template_instances.cpp from substituted copies of that text.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "template_store.h"
#include "templates.h"
#include "zkdeclare.h"
#include "zkir.h"
#include "zkinternal.h"

// Hands out the one template state of the compile. With make false the result can be NULL, when no
// template was declared or restored, and the callers here that pass false test for that. With make
// true, NULL means that the state could not be had, which compile_template_decl reports as out of
// memory.
TemplateState* template_state(CompileContext* ctx, bool make)
{
    DeclState* d = make || ctx->text_list_count > 0 ? decl_state(ctx) : ctx->decl;
    if (!d)
        return NULL;
    // The flag is set before the row is read, so the restoring is tried once: a row that brings
    // nothing is not read again, and a call that comes back here while it is being read does not
    // start it a second time.
    if (!d->templates && !d->templates_restored) {
        d->templates_restored = 1;
        d->templates = template_state_from_row(ctx);
    }
    if (!d->templates && make)
        d->templates = (TemplateState*)calloc(1, sizeof(TemplateState));
    return d->templates;
}

// Frees the buffers an instance owns but not the record itself, because the records lie side by
// side in their entry's instances array, which template_state_discard frees as one block
// afterwards.
static void instance_free(TemplateInstance* in)
{
    free(in->args);
    free(in->arg_at);
    free(in->arg_names);
}

// The pointer is cleared after the state is freed, so a second call finds NULL and does nothing.
// The templates_restored flag stays as it was: a later template_state call on the same declaration
// state does not load the saved row again.
void template_state_free(CompileContext* ctx)
{
    if (ctx->decl) {
        template_state_discard(ctx->decl->templates);
        ctx->decl->templates = NULL;
    }
}

// Frees from the inside out: what parameters and instances own, then their arrays, then the tables
// that hold the entries. The order matters because the inner pointers are read from the outer
// blocks. A NULL state is accepted.
TemplateState* template_state_discard(TemplateState* ts)
{
    if (!ts)
        return NULL;
    for (int i = 0; i < ts->count; i++) {
        TemplateEntry* e = &ts->entries[i];
        // The test of e->params is needed: declare_template sets param_count before it allocates
        // the array, so an entry whose allocation failed stays in the table with a count and no
        // parameters.
        for (int k = 0; e->params && k < e->param_count; k++)
            free(e->params[k].def), free(e->params[k].type_text);
        free(e->params);
        free(e->text);
        for (int k = 0; k < e->instance_count; k++)
            instance_free(&e->instances[k]);
        free(e->instances);
    }
    for (int i = 0; i < ts->member_count; i++)
        free(ts->members[i].text);
    for (int i = 0; i < ts->alias_count; i++)
        free(ts->alias_tokens[i]);
    free(ts->alias_ids), free(ts->alias_tokens), free(ts->alias_lengths);
    free(ts->entries);
    free(ts->members);
    free(ts);
    return NULL;
}

// A template's symbol keeps the index of its entry in its size field, and the entry keeps the
// symbol. Both directions must agree before the entry is handed out. The result points into
// ts->entries, which grow can move, so it must not be kept across anything that adds an entry;
// callers that need it longer keep the index.
TemplateEntry* template_entry(CompileContext* ctx, int32_t s)
{
    TemplateState* ts = template_state(ctx, false);
    if (!ts || !zk_sym_valid(ctx, s) || zk_sym(ctx, s)->kind != ZK_KIND_TEMPLATE)
        return NULL;
    int32_t i = zk_sym(ctx, s)->size;
    return i >= 0 && i < ts->count && ts->entries[i].symbol == s ? &ts->entries[i] : NULL;
}

// An instance's symbol is 0 until the class or function is made, so a cls of 0 would match an
// instance that is merely declared. The test cls > 0 rules that out.
bool template_made_instance(CompileContext* ctx, int32_t tmpl, int32_t cls)
{
    TemplateEntry* e = template_entry(ctx, tmpl);
    for (int32_t i = 0; e && cls > 0 && i < e->instance_count; i++)
        if (e->instances[i].symbol == cls)
            return true;
    return false;
}

// Searches the entries one by one and asks template_made_instance about those of class form.
// Function and alias templates are passed over, so a symbol made from one of them gives false
// here.
bool template_class_instance(CompileContext* ctx, int32_t cls)
{
    TemplateState* ts = template_state(ctx, false);
    for (int32_t k = 0; ts && cls > 0 && k < ts->count; k++)
        if (ts->entries[k].form == ZK_TEMPLATE_CLASS && template_made_instance(ctx, ts->entries[k].symbol, cls))
            return true;
    return false;
}

// The depth counter is above 0 while an instantiation runs. The state is asked for without making
// one, since a compile that has no templates cannot be inside an instance.
bool in_template_scope(CompileContext* ctx)
{
    TemplateState* ts = template_state(ctx, false);
    return ts && ts->depth > 0;
}

// Both a test and a report: outside an instantiation the message is given here at the caller's
// line, so a caller that gets false need not report again.
bool typename_allowed(CompileContext* ctx, int line)
{
    if (in_template_scope(ctx))
        return true;
    ZK_compile_err(ZK_MSG_TEMPLATE_PARAM_HERE, ctx, 0, 0, 0, 0, line);
    return false;
}

// A negative form accepts a template of any form, which is how earlier_template and the scans for
// template-ids ask. Otherwise the entry's form must be the one given.
bool is_template_symbol(CompileContext* ctx, int32_t s, int form)
{
    TemplateEntry* e = template_entry(ctx, s);
    return e && (form < 0 || e->form == form);
}

// Bytes below ZK_TOK_FIRST_SIGNIFICANT are markers that may carry data bytes behind them, so they
// are stepped over by their whole size; going byte by byte would take that data for tokens.
int tpl_peek(const char* text, int p, int end)
{
    while (p < end && (unsigned char)text[p] < ZK_TOK_FIRST_SIGNIFICANT)
        p += zk_marker_size((unsigned char)text[p]);
    // The size of the last marker can carry p past end, so the result is brought back to end.
    // Callers can therefore test for "nothing left" with p >= end and never get a position beyond
    // their range.
    return p < end ? p : end;
}

// p is at the word `typename`. The name behind it must be followed by `::` or '<' to count:
// `typename T::x` and `typename X<T>::type` give true, while `typename T` followed by a comma, as
// in a parameter list, gives false.
bool typename_of_dependent_name(const char* text, int p, int to)
{
    int q = tpl_peek(text, p + ZK_TOK_WORD_SIZE, to);
    if (q + 1 < to && text[q] == ':' && text[q + 1] == ':')
        return true;  // typename ::T::x
    // What follows may be a name token or a symbol token. Both are taken as ZK_TOK_WORD_SIZE bytes
    // long, which is why the next step is the same for the two.
    if (!tpl_is_name(text, q, to) && !(q + ZK_TOK_WORD_SIZE <= to && (unsigned char)text[q] == ZK_TOK_SYMBOL))
        return false;
    q = tpl_peek(text, q + ZK_TOK_WORD_SIZE, to);
    return q < to && ((q + 1 < to && text[q] == ':' && text[q + 1] == ':') || text[q] == '<');
}

int tpl_keyword(CompileContext* ctx, const char* text, int p, int end)
{
    return keyword_row_at(ctx, text, p, end);
}

// A name token is a tag byte with a four byte id behind it. The test demands that the whole token
// lies before end, so callers may read the id at p + 1 at once. Keywords are name tokens too;
// where an ordinary name is wanted, callers also ask that tpl_keyword is negative.
bool tpl_is_name(const char* text, int p, int end)
{
    return p + ZK_TOK_WORD_SIZE <= end && (unsigned char)text[p] == ZK_TOK_NAME;
}

// Steps over one token or balanced group at p (significant there); the next position.
int tpl_skip_item(const char* text, int p, int end)
{
    unsigned char c = (unsigned char)text[p];
    if (c < ZK_TOKEN_TEXT)
        return p + zk_marker_size(c);
    if (c != '(' && c != '[' && c != '{')
        return p + 1;
    // The three kinds of bracket share one depth. In `(a[1])` it goes 1 at '(', 2 at '[', 1 at ']'
    // and 0 at ')', and the position behind that ')' is returned.
    int depth = 0;
    while (p < end) {
        unsigned char b = (unsigned char)text[p];
        // Markers inside the group are jumped whole. A data byte of a name or a number can have
        // the value of a bracket and would otherwise upset the depth.
        if (b < ZK_TOKEN_TEXT) {
            p += zk_marker_size(b);
            continue;
        }
        if (b == '(' || b == '[' || b == '{')
            depth++;
        else if ((b == ')' || b == ']' || b == '}') && --depth == 0)
            return p + 1;
        p++;
    }
    // A group that is never closed reaches to the end of the range, so scanning loops built on
    // this function still come to an end.
    return end;
}

// p must be at the '<' itself, which raises the depth from 0 to 1. In `<Y<T>>` the depth goes 1,
// 2, then 1 at the first '>' and 0 at the second, whose position is the result; the two characters
// of `>>` thus close two lists.
int tpl_angle_close(const char* text, int p, int end)
{
    int depth = 0;
    while (p < end) {
        p = tpl_peek(text, p, end);
        if (p >= end)
            break;
        unsigned char b = (unsigned char)text[p];
        // Groups in parentheses or square brackets are passed whole, so a comparison written as
        // `(a > b)` inside an argument does not close the list.
        if (b == '(' || b == '[') {
            p = tpl_skip_item(text, p, end);
            continue;
        }
        // None of these can stand in an argument list outside a group that was passed above.
        // Meeting one means that the '<' was no list after all, or that the list is broken, and
        // the search gives up before it runs into the next declaration.
        if (b == '{' || b == ';' || b == '}' || b == ')')
            return -1;
        int q = tpl_peek(text, p + 1, end);
        char after = q < end ? text[q] : 0;
        if (b == '<' && after != '=' && after != '<')
            depth++;
        else if (b == '>' && after != '=' && --depth == 0)
            return p;
        p = b < ZK_TOKEN_TEXT ? p + zk_marker_size(b) : p + 1;
    }
    return -1;
}

// The end of a declaration that begins at p: behind its ';', or behind the
// closing brace of a function body.
static int declaration_end(CompileContext* ctx, const char* text, int p, int end, bool class_form)
{
    // The last significant character before the current one. It decides whether a '{' opens a
    // function body or a braced initialiser.
    char previous = 0;
    while (p < end) {
        p = tpl_peek(text, p, end);
        if (p >= end)
            break;
        unsigned char b = (unsigned char)text[p];
        if (b == ';')
            return p + 1;
        // For a function the first brace group ends the declaration, unless '=' or ',' stands
        // before it: in `T v = {1, 2};` the braces are passed and the ';' ends it. A class form
        // goes on to the ';' behind its body, so declarators written there belong to the
        // declaration. Semicolons inside the braces are not seen, as the group is skipped whole.
        if (b == '{') {
            int q = tpl_skip_item(text, p, end);
            if (!class_form && previous != '=' && previous != ',')
                return q;
            previous = '}';
            p = q;
            continue;
        }
        if (b == '(' || b == '[') {
            p = tpl_skip_item(text, p, end);
            previous = (char)b;
            continue;
        }
        previous = (char)b;
        p = b < ZK_TOKEN_TEXT ? p + zk_marker_size(b) : p + 1;
    }
    (void)ctx;
    return end;
}

// Makes room for one more element and zeroes the new part. With a step of 16 the capacity goes 0,
// 16, 32, 64: the step counts at first and doubling takes over. The block may move, so pointers
// into it are stale after a call that returned true. On failure the caller's pointer and capacity
// are left unchanged.
static bool grow(void** data, int count, int* capacity, int size, int step)
{
    if (count < *capacity)
        return true;
    int cap = *capacity + step > 2 * count ? *capacity + step : 2 * count;
    void* p = zk_realloc(*data, (size_t)cap * (size_t)size);
    if (!p)
        return false;
    memset((char*)p + (size_t)*capacity * size, 0, (size_t)(cap - *capacity) * size);
    *data = p;
    *capacity = cap;
    return true;
}

// The caller owns the copy and frees it. The zero bytes behind the text are not part of the n it
// passed. An n of 0 still gives a block of its own, so NULL means out of memory and nothing else.
char* tpl_copy(const char* text, int n)
{
    char* c = (char*)malloc((size_t)n + ZK_TOKEN_TAIL_ZEROS);
    if (!c)
        return NULL;
    memcpy(c, text, (size_t)n);
    memset(c + n, 0, ZK_TOKEN_TAIL_ZEROS);
    return c;
}

// The default argument of a parameter: its tokens from p to the ',' or '>' that ends it.
static int default_end(const char* text, int p, int end)
{
    // Counts open '<' so that a comma inside a nested list does not end the default. For `X<int,
    // 4>, class U` the first comma is met at depth 1 and passed; the second is met at depth 0 and
    // returned.
    int depth = 0;
    while (p < end) {
        p = tpl_peek(text, p, end);
        if (p >= end)
            break;
        unsigned char b = (unsigned char)text[p];
        if (b == '(' || b == '[' || b == '{') {
            p = tpl_skip_item(text, p, end);
            continue;
        }
        if (b == ';')
            return p;
        int q = tpl_peek(text, p + 1, end);
        char after = q < end ? text[q] : 0;
        if (b == '<' && after != '=' && after != '<')
            depth++;
        else if (b == '>' && after != '=') {
            // At depth 0 this '>' belongs to the parameter list itself, so it is left in place for
            // read_params to find. At a greater depth it closes a list that was opened inside the
            // default.
            if (depth == 0)
                return p;
            depth--;
        } else if (b == ',' && depth == 0) {
            return p;
        }
        p = b < ZK_TOKEN_TEXT ? p + zk_marker_size(b) : p + 1;
    }
    return end;
}

static bool is_ellipsis(const char* text, int p, int end)
{
    return p + 2 < end && text[p] == '.' && text[p + 1] == '.' && text[p + 2] == '.';
}

// The name inside a parenthesised declarator such as (*fp) or (&fr) of a
// value parameter's type, or `none`.
static int32_t declarator_group_name(CompileContext* ctx, const char* text, int p, int end, int32_t none)
{
    // Looks for the first parenthesised group at the outer level of the type; what stands before
    // it, such as the return type in `int (*fp)(int)`, is stepped over item by item.
    for (; p < end; p = tpl_skip_item(text, p, end)) {
        p = tpl_peek(text, p, end);
        if (p >= end || text[p] != '(')
            continue;
        int close = tpl_skip_item(text, p, end) - 1;
        int q = tpl_peek(text, p + 1, close);
        // A declarator group begins with '*', '&' or a name, the last for a pointer to member such
        // as `(C::*pm)`. Any other group has no declared name, and the caller's value for unnamed
        // comes back.
        if (q >= close || (text[q] != '*' && text[q] != '&' && !tpl_is_name(text, q, close)))
            return none;
        int32_t name = none;
        for (; q < close; q = tpl_peek(text, q, close)) {
            if (tpl_is_name(text, q, close) && tpl_keyword(ctx, text, q, close) < 0) {
                // The declared name is the one that nothing but the closing parenthesis or an
                // array bound follows. In `(C::*pm)` the name C has ':' behind it and is passed
                // over, while pm stands before ')' and is taken; in `(*fp[3])` the '[' behind fp
                // is allowed.
                int after = tpl_peek(text, q + ZK_TOK_WORD_SIZE, close);
                if (after >= close || text[after] == '[')
                    name = zk_ir_read32(text + q + 1);
            }
            q = (unsigned char)text[q] < ZK_TOKEN_TEXT ? q + zk_marker_size((unsigned char)text[q]) : q + 1;
        }
        return name;
    }
    return none;
}

// Reads the parameter list from its '<' at *pos; the count, or -1 after a message.
static int read_params(CompileContext* ctx, const char* text, int* pos, int end, TemplateParam* out, int line)
{
    // *pos must be at the '<' and stays there until the closing '>' has been read. The line count
    // for a repeated name below starts from it, and after a failure the caller still has the old
    // position.
    int p = tpl_peek(text, *pos, end) + 1;
    int count = 0;
    for (;;) {
        p = tpl_peek(text, p, end);
        if (p >= end) {
            ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, '>', ZK_SITE_TEMPLATE_PARAMS, line);
            return -1;
        }
        if (text[p] == '>') {
            *pos = p + 1;
            return count;
        }
        // Both limits are tested before out[count] is written, and out has room for
        // ZK_TEMPLATE_PARAM_MAX records. The product is formed in 64 bits so that it cannot
        // overflow before it is compared.
        if (count >= ZK_TEMPLATE_PARAM_MAX ||
            (int64_t)(count + 1) * ZK_TEMPLATE_PARAM_RECORD > ZK_TEMPLATE_PARAM_ROOM) {
            ZK_compile_err(ZK_MSG_TEMPLATE_PARAMS, ctx, ZK_TEMPLATE_PARAM_MAX, 0, 0, 0, line);
            return -1;
        }
        TemplateParam* tp = &out[count];
        memset(tp, 0, sizeof *tp);
        // The value for unnamed is negative, and the search for repeated names below looks at
        // positive names, so a list may hold several unnamed parameters.
        tp->name = ZK_NAME_UNNAMED_PARAM;
        int row = tpl_keyword(ctx, text, p, end);
        int stop = p;
        if (row == ZK_KW_TEMPLATE) {
            // A template template parameter: its own list is passed over.
            int q = tpl_peek(text, p + ZK_TOK_WORD_SIZE, end);
            int close = q < end && text[q] == '<' ? tpl_angle_close(text, q, end) : -1;
            if (close < 0) {
                ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, '<', ZK_SITE_TEMPLATE_PARAMS, line);
                return -1;
            }
            tp->kind = ZK_TPARAM_TEMPLATE;
            p = tpl_peek(text, close + 1, end);
            row = tpl_keyword(ctx, text, p, end);
        }
        if (row == ZK_KW_CLASS || row == ZK_KW_TYPENAME) {
            // For `template<class> class C` the kind was set when the inner list was passed, and
            // the `class` read here must not turn it into a plain type parameter.
            if (tp->kind != ZK_TPARAM_TEMPLATE)
                tp->kind = ZK_TPARAM_TYPE;
            p = tpl_peek(text, p + ZK_TOK_WORD_SIZE, end);
            if (is_ellipsis(text, p, end)) {
                tp->pack = 1;
                p = tpl_peek(text, p + 3, end);
            }
            if (tpl_is_name(text, p, end) && tpl_keyword(ctx, text, p, end) < 0) {
                tp->name = zk_ir_read32(text + p + 1);
                p += ZK_TOK_WORD_SIZE;
            }
            stop = tpl_peek(text, p, end);
        } else {
            // A value parameter: its type, then its name before ',', '>' or '='.
            tp->kind = ZK_TPARAM_VALUE;
            // This takes in type, name and default together, up to the ',' or '>' that ends the
            // parameter. The loop below then finds the '=' that separates the declaration from the
            // default.
            stop = default_end(text, p, end);
            int eq = p, last_name = -1;
            while (eq < stop) {
                eq = tpl_peek(text, eq, stop);
                if (eq >= stop || text[eq] == '=')
                    break;
                if (is_ellipsis(text, eq, stop))
                    tp->pack = 1;
                // The last name that is no keyword is the candidate for the parameter's name. In
                // `Kind k = 2` Kind is noted first and then replaced by k, which leaves `Kind` as
                // the type's tokens.
                if (tpl_is_name(text, eq, stop) && tpl_keyword(ctx, text, eq, stop) < 0)
                    last_name = eq;
                eq = tpl_skip_item(text, eq, stop);
            }
            tp->type_start = p;
            tp->type_end = last_name >= 0 ? last_name : eq;
            // The candidate counts as the name if nothing stands between it and the '=' or the end
            // of the parameter. Where no plain name was met, as in `int (*fp)(int)`, whose groups
            // were passed whole, the name is looked for inside the declarator's parentheses.
            if (last_name >= 0 && tpl_peek(text, last_name + ZK_TOK_WORD_SIZE, stop) >= eq)
                tp->name = zk_ir_read32(text + last_name + 1);
            else if (last_name < 0)
                tp->name = declarator_group_name(ctx, text, p, eq, tp->name);
            // With a default, reading goes on at its '='; without one, eq has already reached the
            // ',' or '>' and the value of stop holds.
            stop = eq < stop ? eq : stop;
        }
        for (int k = 0; k < count; k++) {
            if (tp->name > 0 && out[k].name == tp->name) {
                // Reported at the second one's line, with the place of the first.
                int at = line;
                for (int q = *pos; q < p; q += (unsigned char)text[q] < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)text[q]) : 1)
                    at += (unsigned char)text[q] == ZK_TOK_NEWLINE;
                ZK_compile_err(ZK_MSG_TEMPLATE_DEFAULT_TWICE, ctx, 0, tp->name, k + 1, ZK_SITE_PARAM_TWICE, at);
                return -1;
            }
        }
        p = stop;
        if (p < end && text[p] == '=') {
            int d = default_end(text, p + 1, end);
            // The copy belongs to out[count] from here on. It later moves into a template entry,
            // which sets the def here to NULL, or is freed at the end of compile_template_decl.
            tp->def = tpl_copy(text + p + 1, d - p - 1);
            tp->def_length = d - p - 1;
            p = d;
        }
        count++;
        p = tpl_peek(text, p, end);
        if (p < end && text[p] == ',')
            p++;
        else if (p < end && text[p] != '>') {
            ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, (unsigned char)text[p], ZK_SITE_TEMPLATE_PARAMS, line);
            return -1;
        }
    }
}

// The position of the declared name in a function form: the name before the
// first '(' at depth 0, or -1. *qualifier receives the class template named
// before '::', when the declaration defines one of its members.
static int declared_name(CompileContext* ctx, const char* text, int p, int end, int32_t* qualifier)
{
    // Follows a declaration from left to right and keeps the newest candidate. In `typename
    // X<T>::type Y<T>::f(` X is noted as qualifier, Y clears it because no `::` stands before Y
    // and then becomes the qualifier itself, and f, which follows `::`, keeps it. At the '(' the
    // result is f with qualifier Y.
    int last_name = -1;
    bool scoped = false;  // the name at p follows "::"
    *qualifier = 0;
    while (p < end) {
        p = tpl_peek(text, p, end);
        if (p >= end)
            break;
        unsigned char b = (unsigned char)text[p];
        // A '{' before any '(' gives no name. A ';' or '=' ends the search with the last name
        // seen, so a declaration without parameters still has its name found.
        if (b == '(' || b == ';' || b == '{' || b == '=')
            return b == '(' || b == ';' || b == '=' ? last_name : -1;
        if (b == ':' && p + 1 < end && text[p + 1] == ':') {
            scoped = true;
            p += 2;
            continue;
        }
        if (tpl_is_name(text, p, end)) {
            if (!scoped)
                *qualifier = 0;  // a class named in the return type (typename X<T>::type f()) qualifies nothing
            scoped = false;
            int q = tpl_peek(text, p + ZK_TOK_WORD_SIZE, end);
            int32_t id = zk_ir_read32(text + p + 1);
            // A name with an argument list is handled as one unit: the list is passed, so names
            // inside the arguments cannot become the declared name. The name itself stays a
            // candidate, since `f<int>(` declares f.
            if (q < end && text[q] == '<' && tpl_keyword(ctx, text, p, end) < 0) {
                int close = tpl_angle_close(text, q, end);
                if (close < 0)
                    return -1;
                int after = tpl_peek(text, close + 1, end);
                // The lookup takes the name through status and puts ZK_NAME_NOT_FOUND there when
                // it fails. A copy is handed over for that reason, here and at the other lookups,
                // so the id read from the text is not lost.
                int status = id;
                int32_t s = ZK_compile_get_variablename(ctx, &status, 2);
                if (after + 1 < end && text[after] == ':' && text[after + 1] == ':' && status != ZK_NAME_NOT_FOUND &&
                    is_template_symbol(ctx, s, ZK_TEMPLATE_CLASS))
                    *qualifier = s;
                last_name = p;
                p = close + 1;
                continue;
            }
            // `operator` ends the search at once. The characters behind it, such as '(' or '=',
            // are part of the operator's name and would otherwise be taken for the end of the
            // declarator.
            if (tpl_keyword(ctx, text, p, end) == ZK_KW_OPERATOR)
                return p;
            last_name = p;
            p += ZK_TOK_WORD_SIZE;
            continue;
        }
        scoped = false;
        if (b == '[') {
            p = tpl_skip_item(text, p, end);
            continue;
        }
        p = b < ZK_TOKEN_TEXT ? p + zk_marker_size(b) : p + 1;
    }
    return -1;
}

// Adds a zeroed entry at the end of the table. Growing can move the table, so entry pointers taken
// earlier are stale afterwards. A caller that fails before the entry owns anything, or after
// freeing what it owns, gives the slot back by lowering ts->count.
static TemplateEntry* entry_add(CompileContext* ctx, TemplateState* ts)
{
    if (!grow((void**)&ts->entries, ts->count, &ts->capacity, (int)sizeof(TemplateEntry), 16)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_STORE, 0, 0, 0, -1);
        return NULL;
    }
    TemplateEntry* e = &ts->entries[ts->count++];
    // Zeroed again although grow clears new memory: a slot that was given back may still hold what
    // a failed declaration wrote, and its stale pointers would be freed later.
    memset(e, 0, sizeof *e);
    return e;
}

// Keeps a member of a class template (or the definition of a member template)
// given outside the class, and makes it for every instance that exists already.
// True when two definitions are written alike up to their bodies (token by token, lines aside).
static bool same_head(const char* a, int na, const char* b, int nb)
{
    // Both texts are walked token by token with blanks and line markers passed over, so two heads
    // that differ in layout alone are equal. Tokens with data are compared with their data.
    // Reaching '{' in step means the same head; if either text ends first the answer is false, so
    // declarations without a body never match.
    int p = tpl_peek(a, 0, na), q = tpl_peek(b, 0, nb);
    while (p < na && q < nb) {
        unsigned char x = (unsigned char)a[p], y = (unsigned char)b[q];
        int sx = x < ZK_TOKEN_TEXT ? zk_marker_size(x) : 1, sy = y < ZK_TOKEN_TEXT ? zk_marker_size(y) : 1;
        if (sx != sy || memcmp(a + p, b + q, (size_t)sx) != 0)
            return false;
        if (x == '{')
            return true;
        p = tpl_peek(a, p + sx, na), q = tpl_peek(b, q + sy, nb);
    }
    return false;
}

static bool entry_member_definition(CompileContext* ctx, TemplateState* ts, int entry, const char* text, int start,
                                    int stop, const TemplateParam* params, int count, int line)
{
    // The names go into the fixed array def_param_names, so a longer list is refused before
    // anything is stored.
    if (count > ZK_MEMBER_DEF_PARAMS) {
        ZK_compile_err(ZK_MSG_TEMPLATE_PARAMS, ctx, ZK_MEMBER_DEF_PARAMS, 0, 0, 0, line);
        return false;
    }
    TemplateEntry* e = &ts->entries[entry];
    int32_t tmpl = e->symbol ? e->symbol : e->owner;
    // Just the entries without a symbol, the member templates, are searched for an earlier
    // definition of the same head. The links are index + 1, so 0 ends the chain and m - 1 is the
    // record's place.
    for (int m = e->members; m > 0 && !e->symbol; m = ts->members[m - 1].next) {
        const MemberDefinitionRecord* d = &ts->members[m - 1];
        if (same_head(d->text, d->length, text + start, stop - start)) {
            ZK_compile_err(ZK_MSG_MEMBER_TEMPLATE_TWICE, ctx, tmpl, 0, 0, 0, line);
            return false;
        }
    }
    // The definition's list must be as long as the template's own, because its parameters are
    // matched to the template's by position and not by name.
    if (count != e->param_count) {
        ZK_compile_err(count > e->param_count ? ZK_MSG_TEMPLATE_MANY_ARGS : ZK_MSG_TEMPLATE_FEW_ARGS, ctx, tmpl,
                       count, e->param_count, ZK_SITE_MEMBER_DEF_COUNT, line);
        return false;
    }
    if (!grow((void**)&ts->members, ts->member_count, &ts->member_capacity, (int)sizeof(MemberDefinitionRecord),
              16)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_MEMBER_DEFINITIONS, 0, 0, 0, line);
        return false;
    }
    // The slot is filled before member_count is raised. If the copy of the text fails, the record
    // is not counted, and the next definition clears and uses it again.
    MemberDefinitionRecord* m = &ts->members[ts->member_count];
    memset(m, 0, sizeof *m);
    m->text = tpl_copy(text + start, stop - start);
    if (!m->text) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_MEMBER_DEFINITIONS, 0, 0, 0, line);
        return false;
    }
    m->length = stop - start;
    m->template_symbol = tmpl;
    m->param_count = count;
    for (int k = 0; k < count; k++)
        m->def_param_names[k] = params[k].name;
    m->line = line;
    m->file = ctx->current_file;
    m->namespace_node = (int32_t)ctx->current_namespace;
    // New definitions go to the front of the template's chain. The first definition of all lies at
    // index 0, so e->members becomes 1 and its next is 0; a second one for the same template gets
    // e->members 2 and next 1.
    m->next = e->members;
    e->members = ts->member_count + 1;
    int index = ts->member_count++;
    for (int k = 0; k < e->instance_count; k++)
        template_member_instantiate_entry(ctx, index, entry, k);
    return true;
}

// In X<A, B>::m, the arguments that name the definition's parameters name them
// in their order; else message 3860 and false.
static bool member_args_in_order(CompileContext* ctx, const char* text, int start, int name_pos, int32_t tmpl,
                                 const TemplateParam* params, int count, int line)
{
    // Finds the '<' of the last template-id before the name that has `::` behind its '>'. An
    // argument list in the return type that no `::` follows is not chosen, and a later qualifier
    // replaces an earlier one. Without such a list there is nothing to compare and the result is
    // true.
    int lt = -1;
    for (int p = tpl_peek(text, start, name_pos); p < name_pos; p = tpl_peek(text, p, name_pos)) {
        int q = tpl_is_name(text, p, name_pos) ? tpl_peek(text, p + ZK_TOK_WORD_SIZE, name_pos) : -1;
        if (q >= 0 && q < name_pos && text[q] == '<') {
            int close = tpl_angle_close(text, q, name_pos);
            int colon = close < 0 ? name_pos : tpl_peek(text, close + 1, name_pos);
            if (colon + 1 < name_pos && text[colon] == ':' && text[colon + 1] == ':')
                lt = q;
        }
        p = tpl_is_name(text, p, name_pos) ? p + ZK_TOK_WORD_SIZE : tpl_skip_item(text, p, name_pos);
    }
    int close = lt >= 0 ? tpl_angle_close(text, lt, name_pos) : -1;
    // next is the place of the parameter that the next plain argument should name. For
    // `template<class A, class B>` and X<A, B>, A is found at place 0 and B at 1. For X<B, A> the
    // first argument is found at 1 while 0 is due, and the message names B together with A.
    int next = 0, from = lt + 1, depth = 0;
    for (int p = lt + 1; close > 0 && p <= close;) {
        p = tpl_peek(text, p, close + 1);
        unsigned char b = (unsigned char)text[p];
        if (p < close && (b == '(' || b == '[')) {
            p = tpl_skip_item(text, p, close);
            continue;
        }
        depth += b == '<' ? 1 : b == '>' && p < close ? -1 : 0;
        // An argument ends at a comma outside inner lists or at the closing '>' itself. That last
        // '>' was kept out of the depth above, so the final argument is handled by the same code.
        if (p >= close || (b == ',' && depth == 0)) {
            int q = tpl_peek(text, from, p);
            // An argument is compared when it consists of one name and nothing else. One such as
            // `T*` or `4` gives id 0 and is passed over without moving next.
            bool alone = tpl_is_name(text, q, p) && tpl_peek(text, q + ZK_TOK_WORD_SIZE, p) >= p;
            int32_t id = alone ? zk_ir_read32(text + q + 1) : 0;
            for (int k = 0; id && k < count; k++) {
                if (params[k].name != id)
                    continue;
                if (k != next && next < count) {
                    ZK_compile_err(ZK_MSG_TEMPLATE_PARAM_ORDER, ctx, tmpl, id, params[next].name, 0, line);
                    return false;
                }
                next++;
            }
            from = p + 1;
            if (p >= close)
                break;
        }
        p = b < ZK_TOKEN_TEXT ? p + zk_marker_size(b) : p + 1;
    }
    return true;
}

// Turns the template's symbol into the index of its entry, the form that entry_member_definition
// shares with member templates, whose entries have no symbol. Without an entry the result is false
// and nothing is reported here.
static bool member_definition(CompileContext* ctx, TemplateState* ts, int32_t tmpl, const char* text, int start,
                              int stop, const TemplateParam* params, int count, int line)
{
    TemplateEntry* e = template_entry(ctx, tmpl);
    return e && entry_member_definition(ctx, ts, (int)(e - ts->entries), text, start, stop, params, count, line);
}

// The class named right before the `::` in front of the name at name_pos, when
// it is a class or an instance of a class template (its template-id folded
// into the instance's name); 0 otherwise.
static int32_t definition_class(CompileContext* ctx, char* text, int p, int name_pos, int end)
{
    // Walks the tokens before the name and keeps the class of the latest `name::`. It can change
    // the text: a template-id that names an existing instance is folded into one name token on the
    // way.
    int32_t cls = 0;
    while (p < name_pos) {
        p = tpl_peek(text, p, name_pos);
        if (p >= name_pos)
            break;
        // A keyword or any other token breaks the chain of qualifiers, so a class named further
        // left, for instance in the return type, does not carry over.
        if (!tpl_is_name(text, p, end) || tpl_keyword(ctx, text, p, end) >= 0) {
            cls = 0;
            p = tpl_skip_item(text, p, name_pos);
            continue;
        }
        int q = tpl_peek(text, p + ZK_TOK_WORD_SIZE, end);
        int status = zk_ir_read32(text + p + 1);
        int32_t s = ZK_compile_get_variablename(ctx, &status, 2);
        if (q < end && text[q] == '<' && status != ZK_NAME_NOT_FOUND && is_template_symbol(ctx, s, ZK_TEMPLATE_CLASS)) {
            int close = tpl_angle_close(text, q, end);
            int colon = close < 0 ? end : tpl_peek(text, close + 1, end);
            if (colon + 1 >= end || text[colon] != ':' || text[colon + 1] != ':')
                return 0;
            // Arguments that name parameters do not read: that is the class template's own member.
            int mode = ctx->report_mode;
            // The error count is saved along with the report mode and both are put back after the
            // attempt, so arguments that do not read leave no trace in the compile's result.
            unsigned errors = ctx->error_count;
            ctx->report_mode = ZK_REPORT_NONE;
            int after = template_id_name(ctx, text, p, end, s, ZK_TEMPLATE_ID_EXISTING);
            ctx->report_mode = mode;
            ctx->error_count = errors;
            if (after < 0)
                return 0;
            // The token at p now holds the instance's name, so it is read and looked up again, and
            // q moves behind the rewritten text. What was known of the template before the folding
            // no longer applies.
            status = zk_ir_read32(text + p + 1);
            s = ZK_compile_get_variablename(ctx, &status, 2);
            q = tpl_peek(text, after, end);
        }
        if (q + 1 < end && text[q] == ':' && text[q + 1] == ':') {
            cls = status == ZK_NAME_NOT_FOUND ? 0 : class_of_type_name(ctx, s);
            p = q + 2;
            // The class counts when the name searched for stands right behind its `::`. Otherwise
            // the walk goes on from there, and whatever follows decides anew.
            if (tpl_peek(text, p, end) == name_pos)
                return cls;
            continue;
        }
        cls = 0;
        p += ZK_TOK_WORD_SIZE;
    }
    return 0;
}

// The definition `template<...> R X::name(...)` of a member template of class X
// given outside X: kept with the member template's entry. False when the
// declaration is none.
static bool member_template_definition(CompileContext* ctx, TemplateState* ts, char* text, int start, int stop,
                                       int name, const TemplateParam* params, int count, int line, bool* ok)
{
    if (name < 0 || !tpl_is_name(text, name, stop))
        return false;
    // The class is looked up first because a member template's entry is found by class and name
    // together. When false is returned, *ok has not been written, so the caller can go on to try
    // the other forms of declaration with its old value.
    int32_t cls = definition_class(ctx, text, start, name, stop);
    TemplateEntry* e = cls ? member_template_of(ctx, cls, zk_ir_read32(text + name + 1)) : NULL;
    if (!e)
        return false;
    *ok = entry_member_definition(ctx, ts, (int)(e - ts->entries), text, start, stop, params, count, line);
    return true;
}

// The template symbol of a name declared before, or 0.
static int32_t earlier_template(CompileContext* ctx, int32_t name)
{
    int status = name;
    int32_t s = ZK_compile_get_variablename(ctx, &status, 2);
    return status != ZK_NAME_NOT_FOUND && is_template_symbol(ctx, s, -1) ? s : 0;
}

// The function or function template that a new function template of the name
// overloads (the one the name finds now), or 0.
static int32_t overloaded_function(CompileContext* ctx, int32_t name)
{
    // To be called before the new template's own symbol exists, since afterwards the name would
    // find that one.
    int status = name;
    int32_t s = ZK_compile_get_variablename(ctx, &status, 2);
    if (status == ZK_NAME_NOT_FOUND || !zk_sym_valid(ctx, s))
        return 0;
    SymbolRecord* r = zk_sym(ctx, s);
    bool function_template = r->kind == ZK_KIND_TEMPLATE && r->template_kind == ZK_TEMPLATE_FUNCTION;
    // The choice between s and 0 applies to the whole condition: a function template qualifies,
    // and so does an ordinary function as long as it has no owner.
    return function_template || ((r->flags & ZK_SF_FUNCTION) && !r->owner) ? s : 0;
}

// Either makes a new entry with its symbol or joins the declaration to the earlier entry of the
// name; both ways then meet where value types and the text are stored. Defaults that an entry
// takes over are set to NULL in params, so the caller frees what is left. A false result comes
// after a message, except where no symbol could be created, when none is given here.
static bool declare_template(CompileContext* ctx, TemplateState* ts, int32_t name, int form, const char* text,
                             int start, int stop, int name_offset, bool defined, TemplateParam* params,
                             int count, const char* param_text, int line)
{
    int32_t s = earlier_template(ctx, name);
    TemplateEntry* e = s ? template_entry(ctx, s) : NULL;
    if (e && e->form != form) {
        ZK_compile_err(ZK_MSG_ALREADY_OTHER, ctx, s, ZK_SITE_TEMPLATE_REDECLARED, 0, 0, line);
        return false;
    }
    // The same definition word for word again (a file included twice) is no overload.
    bool same_text = e && e->defined && defined && e->text && e->length == stop - start &&
                     memcmp(e->text, text + start, (size_t)(stop - start)) == 0;
    // Leaving e NULL sends an overload down the path of a new template. A declaration without a
    // body never gets here; it joins the entry that the name finds.
    if (e && form == ZK_TEMPLATE_FUNCTION && e->defined && defined && !same_text)
        e = NULL;  // another function template of the name: an overload, kept apart
    if (e && e->defined && defined) {
        ZK_compile_err(ZK_MSG_TEMPLATE_TWICE, ctx, s, ZK_SITE_TEMPLATE_REDECLARED, 0, 0, line);
        return false;
    }
    if (e && e->param_count != count) {
        ZK_compile_err(ZK_MSG_TEMPLATE_PARAMS_DIFFER, ctx, s, 0, 0, 0, line);
        return false;
    }
    if (!e) {
        // A function of the name declared before stays a candidate of the template's calls.
        int status = name;
        int32_t plain = form == ZK_TEMPLATE_FUNCTION ? ZK_compile_get_variablename(ctx, &status, 2) : 0;
        bool function = status != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, plain) &&
                        (zk_sym(ctx, plain)->flags & ZK_SF_FUNCTION) && zk_sym(ctx, plain)->kind != ZK_KIND_TEMPLATE &&
                        !zk_sym(ctx, plain)->owner;
        e = entry_add(ctx, ts);
        if (!e)
            return false;
        e->plain_function = function ? plain : 0;
        // The index and the hidden function are taken before the symbol is created: from then on
        // the name finds the new template, and the older candidate could no longer be looked up.
        int32_t index = (int32_t)(e - ts->entries);
        int32_t hidden = form == ZK_TEMPLATE_FUNCTION ? overloaded_function(ctx, name) : 0;
        s = ZK_compile_create_variable(ctx, name, line, 0, 0);
        if (!s) {
            // The entry owns nothing yet at this point, so lowering the count is enough to take it
            // back.
            ts->count--;
            return false;
        }
        if (e->plain_function && zk_sym_name(ctx, e->plain_function) != zk_sym_name(ctx, s))
            e->plain_function = 0;  // a function of an enclosing namespace is hidden by the template
        if (zk_sym_valid(ctx, hidden) && zk_sym_name(ctx, hidden) != zk_sym_name(ctx, s))
            hidden = 0;  // so is a function or template of an enclosing namespace
        SymbolRecord* r = zk_sym(ctx, s);
        r->kind = ZK_KIND_TEMPLATE;
        r->type_code = ZK_KIND_TEMPLATE;
        r->template_kind = (uint8_t)form;
        // This is the index that template_entry reads back. Entries therefore keep their place in
        // the table for as long as their symbol lives.
        r->size = index;
        r->text_offset = (int32_t)ctx->current_namespace;
        r->file_line = (uint32_t)ctx->current_file | ((uint32_t)line << 12);
        r->next = hidden;  // a call weighs the functions and templates that the name hides
        e->symbol = s;
        e->name = name;
        e->form = (uint8_t)form;
        e->namespace_node = (int32_t)ctx->current_namespace;
        e->param_count = count;
        // A list of length 0 still asks for one record, because an allocation of nothing may
        // return NULL and would be taken for out of memory.
        e->params = (TemplateParam*)calloc((size_t)(count ? count : 1), sizeof(TemplateParam));
        if (!e->params) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_STORE, 0, 0, 0, line);
            return false;
        }
        for (int k = 0; k < count; k++) {
            e->params[k] = params[k];
            params[k].def = NULL;  // the entry owns it now
        }
    } else {
        // A later declaration: its names and its defaults join the earlier ones.
        for (int k = 0; k < count; k++) {
            // The kinds and defaults of the whole list are compared before anything is changed, so
            // a refused redeclaration leaves the earlier entry as it was.
            TemplateParam* old = &e->params[k];
            if (old->kind != params[k].kind) {
                ZK_compile_err(ZK_MSG_TEMPLATE_PARAM_MISMATCH, ctx, s, 0, 0, 0, line);
                return false;
            }
            if (params[k].def && old->def) {
                ZK_compile_err(ZK_MSG_TEMPLATE_DEFAULT_TWICE, ctx, s, s, k + 1, 0, line);
                return false;
            }
        }
        for (int k = 0; k < count; k++) {
            TemplateParam* old = &e->params[k];
            if (params[k].def) {
                old->def = params[k].def;
                old->def_length = params[k].def_length;
                params[k].def = NULL;
            }
            // The stored text is that of the definition and uses the definition's parameter names.
            // The entry must carry the same ones, or substitution would not find them; a
            // declaration without a body leaves the names alone.
            if (defined)
                old->name = params[k].name;
        }
    }
    // Value parameters keep their type's tokens for the instance's text.
    for (int k = 0; k < count && defined; k++) {
        TemplateParam* tp = &e->params[k];
        // type_start and type_end are positions in param_text, the text the list was read from,
        // and mean nothing once that text is gone. The tokens are therefore copied now. Earlier
        // type text of a joined entry is freed first; a new entry has NULL there.
        if (tp->kind == ZK_TPARAM_VALUE && param_text && params[k].type_end > params[k].type_start) {
            free(tp->type_text);
            tp->type_text = tpl_copy(param_text + params[k].type_start, params[k].type_end - params[k].type_start);
            tp->type_length = tp->type_text ? params[k].type_end - params[k].type_start : 0;
        }
    }
    if (defined) {
        e->text = tpl_copy(text + start, stop - start);
        if (!e->text) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_STORE, 0, 0, 0, line);
            return false;
        }
        e->length = stop - start;
        // The stored text begins at start, so positions in it are counted from there: a name at 52
        // in a text that starts at 40 is at 12 in the copy.
        e->name_offset = name_offset >= 0 ? name_offset - start : -1;
        e->file = ctx->current_file;
        e->line = line;
        e->defined = 1;
        zk_sym(ctx, s)->flags |= ZK_TEMPLATE_DEFINED;
        zk_sym(ctx, s)->marker = 1;
        zk_sym(ctx, s)->file_line = (uint32_t)ctx->current_file | ((uint32_t)line << 12);
    }
    return true;
}

// The loop stops before the last parameter, where a pack is allowed. The caller asks this for
// primary class templates alone; a function template may have parameters behind a pack.
static bool pack_not_last(const TemplateParam* params, int count)
{
    for (int k = 0; k + 1 < count; k++)
        if (params[k].pack)
            return true;
    return false;
}

// Counts the lines that the text from p to q holds, as the block compiler would.
static void pass_lines(CompileContext* ctx, const char* text, int p, int q)
{
    while (p < q) {
        p = ZK_compile_get_nextchar(ctx, text, p, q, NULL);
        if (p < q)
            p += zk_marker_size((unsigned char)text[p]);
    }
}

// In the body of a class specialisation at or behind p, the template's own name
// where no argument list follows it (constructors, destructor, X&) becomes the
// instance's name, as it does in an instance made from the template.
static void rename_own_name(char* text, int p, int end, int32_t own, int32_t instance)
{
    while (p < end) {
        p = tpl_peek(text, p, end);
        // A ';' or '=' before any '{' means there is no body to work on. Otherwise the loop leaves
        // p at the '{' of the class body.
        if (p >= end || text[p] == ';' || text[p] == '=')
            return;  // a declaration only
        if (text[p] == '{')
            break;
        p = tpl_skip_item(text, p, end);  // a base list, its arguments' groups passed whole
    }
    int close = tpl_skip_item(text, p, end);
    // Goes through the body token by token and into its inner groups, so names in parameter lists
    // and member function bodies are reached too.
    for (int k = p; k < close;) {
        k = tpl_peek(text, k, close);
        if (k >= close)
            break;
        if (tpl_is_name(text, k, close) && zk_ir_read32(text + k + 1) == own) {
            // In `X(const X<int>& o)` the first X has no list behind it and becomes the instance's
            // name, while the second keeps its own. The four byte id is overwritten in place, so
            // the text keeps its length and positions in it stay valid.
            int lt = tpl_peek(text, k + ZK_TOK_WORD_SIZE, close);
            if (lt >= close || text[lt] != '<')
                memcpy(text + k + 1, &instance, 4);
            k += ZK_TOK_WORD_SIZE;
            continue;
        }
        k += (unsigned char)text[k] < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)text[k]) : 1;
    }
}

// template<> class X<args> {...} and template<> R f<args>(...) {...}: the
// template-id becomes the instance's name and the block compiler compiles the
// declaration as an ordinary one.
static bool explicit_specialisation(CompileContext* ctx, char* text, int* pos, int end, int line)
{
    int p = tpl_peek(text, *pos, end);
    int key = tpl_keyword(ctx, text, p, end);
    bool class_form = key == ZK_KW_CLASS || key == ZK_KW_STRUCT || key == ZK_KW_UNION;
    int q = p;
    // Searches the head of the declaration, up to its parameters, body, base list or end, for the
    // first template name with an argument list. If there is none, the text stays as it is and the
    // result is still true, so the declaration is compiled as written.
    while (q < end) {
        q = tpl_peek(text, q, end);
        if (q >= end || text[q] == '(' || text[q] == '{' || text[q] == ';' || text[q] == ':')
            break;
        if (tpl_is_name(text, q, end)) {
            int status = zk_ir_read32(text + q + 1);
            int32_t s = ZK_compile_get_variablename(ctx, &status, 2);
            int lt = tpl_peek(text, q + ZK_TOK_WORD_SIZE, end);
            if (status != ZK_NAME_NOT_FOUND && is_template_symbol(ctx, s, -1) && lt < end && text[lt] == '<') {
                // The template's own name must be saved before the call, which overwrites the
                // token at q. Afterwards the same place yields the instance's name, and
                // rename_own_name needs both.
                int32_t own = zk_ir_read32(text + q + 1);
                int after = template_id_name(ctx, text, q, end, s, ZK_TEMPLATE_ID_SPECIALISE);
                if (after < 0)
                    return false;
                if (class_form)
                    rename_own_name(text, after, end, own, zk_ir_read32(text + q + 1));
                break;
            }
            q += ZK_TOK_WORD_SIZE;
            continue;
        }
        q = tpl_skip_item(text, q, end);
    }
    (void)line;
    pass_lines(ctx, text, *pos, p);  // the line ends between `template <>` and the declaration
    *pos = p;
    return true;
}

// A new defined entry that owns a copy of its text [start, stop) and the
// parameters (their defaults move to it); NULL after message 1111.
static TemplateEntry* entry_with_text(CompileContext* ctx, TemplateState* ts, const char* text, int start, int stop,
                                      int name_pos, TemplateParam* params, int count, int line)
{
    TemplateEntry* e = entry_add(ctx, ts);
    if (!e)
        return NULL;
    e->params = (TemplateParam*)calloc((size_t)(count ? count : 1), sizeof(TemplateParam));
    e->text = tpl_copy(text + start, stop - start);
    // The defaults have not been moved yet when this fails, so params still belongs wholly to the
    // caller. Both blocks are freed, whichever of them was obtained, and the slot is given back.
    if (!e->params || !e->text) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_STORE, 0, 0, 0, line);
        free(e->params), free(e->text);
        ts->count--;
        return NULL;
    }
    for (int k = 0; k < count; k++) {
        // The record is copied whole and the default's ownership goes with it; clearing the
        // caller's pointer keeps compile_template_decl from freeing it a second time.
        e->params[k] = params[k];
        params[k].def = NULL;
    }
    e->param_count = count;
    e->defined = 1;
    e->length = stop - start;
    e->name_offset = name_pos - start;
    e->file = ctx->current_file;
    e->line = line;
    e->namespace_node = (int32_t)ctx->current_namespace;
    return e;
}

// A parameter that is not a value standing as an array bound in a partial
// specialisation's pattern (S<T[U]> with class U): message 2973.
static void check_pattern_bounds(CompileContext* ctx, int32_t tmpl, const char* text, int name_pos, int stop,
                                 const TemplateParam* params, int count, int line)
{
    // The pattern is the argument list right behind the template's name. Without one, close is
    // negative and the loop does not run.
    int open = tpl_peek(text, name_pos + ZK_TOK_WORD_SIZE, stop);
    int close = open < stop && text[open] == '<' ? tpl_angle_close(text, open, stop) : -1;
    for (int p = open + 1; close > 0 && p < close; p += zk_marker_size((unsigned char)text[p])) {
        p = tpl_peek(text, p, close);
        if (p >= close || text[p] != '[')
            continue;
        int q = tpl_peek(text, p + 1, close);
        // A bound is judged when it is one single name. In S<T[U]> with `class U` that name is a
        // type parameter, so the message gives its place in the list; with `int U` it is a value
        // and passes, and a bound such as `U + 1` is not looked at.
        if (!tpl_is_name(text, q, close) || text[tpl_peek(text, q + ZK_TOK_WORD_SIZE, close)] != ']')
            continue;
        int32_t id = zk_ir_read32(text + q + 1);
        for (int k = 0; k < count; k++)
            if (params[k].name == id && id > 0 && params[k].kind != ZK_TPARAM_VALUE)
                ZK_compile_err(ZK_MSG_BOUND_PARAM_KIND, ctx, tmpl, id, k + 1, 0, line);
    }
}

bool template_partial_declare(CompileContext* ctx, TemplateState* ts, int32_t tmpl, const char* text, int start,
                              int stop, int name_pos, TemplateParam* params, int count, int class_key, int line)
{
    if (count > ZK_TEMPLATE_ARG_MAX) {
        // Its deduced arguments are copied into records of one argument list.
        ZK_compile_err(ZK_MSG_TEMPLATE_PARAMS, ctx, ZK_TEMPLATE_ARG_MAX, 0, 0, 0, line);
        return false;
    }
    check_pattern_bounds(ctx, tmpl, text, name_pos, stop, params, count, line);
    TemplateEntry* e = entry_with_text(ctx, ts, text, start, stop, name_pos, params, count, line);
    if (!e)
        return false;
    // The entry's symbol stays 0, so the name lookup goes on finding the primary template. The
    // link to it is partial_of alone.
    e->name = zk_ir_read32(text + name_pos + 1);
    e->form = ZK_TEMPLATE_CLASS;
    e->class_key = (uint8_t)class_key;
    e->partial_of = tmpl;
    return true;
}

// A member function template of the class whose member list is open: an entry
// without a symbol, found by its name after '.' and '->'.
static TemplateEntry* declare_member_template(CompileContext* ctx, TemplateState* ts, int32_t name, const char* text,
                                              int start, int stop, int name_pos, TemplateParam* params,
                                              int count, int line)
{
    TemplateEntry* e = entry_with_text(ctx, ts, text, start, stop, name_pos, params, count, line);
    if (!e)
        return NULL;
    // The name is handed in and not read from the text, because an operator template is kept under
    // a name that differs from what its source shows. The owner is the class being defined, so its
    // member list must be open when this is called.
    e->name = name;
    e->form = ZK_TEMPLATE_FUNCTION;
    e->owner = ctx->defining_class;
    return e;
}

// The code of the operator read at name_pos ("operator" there), a member's taking one operand
// more than it writes parameters; *after the position behind it; 0 when none reads.
static int operator_template_code(CompileContext* ctx, const char* text, int name_pos, int stop, bool member,
                                  int32_t* after)
{
    *after = name_pos + ZK_TOK_WORD_SIZE;
    int code = operator_name_read(ctx, text, after, stop);
    return code ? operator_declared_code(code, written_parameter_count(ctx, text, *after, stop), member) : 0;
}

// The stored text of an operator template names it by one name token in place of "operator@".
static void operator_template_text(TemplateEntry* e, int32_t name, int length)
{
    // The name token and the blanks fill exactly the bytes that the operator's spelling took, so
    // the entry's length and the offsets behind the name remain right. length must be at least
    // ZK_TOK_WORD_SIZE, which holds because the word `operator` itself has that size.
    char* t = e->text + e->name_offset;
    t[0] = (char)ZK_TOK_NAME;
    memcpy(t + 1, &name, 4);
    memset(t + ZK_TOK_WORD_SIZE, ZK_TOK_BLANK, (size_t)(length - ZK_TOK_WORD_SIZE));
}

// template<class U> R operator@(U) in a member list: a member template named by its operator's name,
// its stored text naming it by one name token in place of "operator@"; false when no operator reads there.
static bool member_operator_template(CompileContext* ctx, TemplateState* ts, const char* text, int start, int stop,
                                     int name_pos, TemplateParam* params, int count, int line)
{
    int32_t after = 0;
    int code = operator_template_code(ctx, text, name_pos, stop, true, &after);
    // A code of 0 means no operator was read, and an operator without a registered name gives 0 as
    // well. In both cases nothing has been stored yet and the caller can try another reading.
    int32_t name = code ? ctx->operator_names[code] : 0;
    if (!name)
        return false;
    TemplateEntry* e = declare_member_template(ctx, ts, name, text, start, stop, name_pos, params, count, line);
    if (!e)
        return false;
    operator_template_text(e, name, after - name_pos);
    return true;
}

// template<class U> R operator@(X, U) outside a class: a function template kept under its
// operator's template name; false when no operator reads there.
static bool free_operator_template(CompileContext* ctx, TemplateState* ts, const char* text, int start, int stop,
                                   int name_pos, TemplateParam* params, int count, int line, bool* ok)
{
    int32_t after = 0;
    int code = operator_template_code(ctx, text, name_pos, stop, false, &after);
    int32_t name = code ? free_operator_template_name(ctx, code, true) : 0;
    if (!name)
        return false;
    // A '{' at the outer level behind the operator's name makes this a definition. Braces inside
    // parentheses, as in a default argument, are passed with their group.
    bool defined = false;
    for (int k = after; k < stop; k = tpl_skip_item(text, tpl_peek(text, k, stop), stop)) {
        k = tpl_peek(text, k, stop);
        if (k < stop && text[k] == '{')
            defined = true;
    }
    *ok = declare_template(ctx, ts, name, ZK_TEMPLATE_FUNCTION, text, start, stop, name_pos, defined, params, count,
                           text, line);
    // declare_template may have joined an older entry or added a new one and does not say which,
    // so the entry is found by its name. Texts that were rewritten before no longer have the
    // keyword `operator` at their name's place, which keeps them from being written over again.
    for (int k = 0; *ok && k < ts->count; k++) {
        TemplateEntry* e = &ts->entries[k];
        if (e->name == name && e->text && e->name_offset >= 0 && e->name_offset + ZK_TOK_WORD_SIZE <= e->length &&
            tpl_keyword(ctx, e->text, e->name_offset, e->length) == ZK_KW_OPERATOR)
            operator_template_text(e, name, after - name_pos);
    }
    return true;
}

// template class X<args>; and the like: the class named must be a template
// (2913, the declaration then read as written) and no keyword (2332, false).
static bool explicit_instantiation_names(CompileContext* ctx, const char* text, int p, int end, int line)
{
    int row = tpl_keyword(ctx, text, p, end);
    // Explicit instantiations of functions do not begin with a class key; they are left to the
    // block compiler unjudged.
    if (row != ZK_KW_CLASS && row != ZK_KW_STRUCT && row != ZK_KW_UNION)
        return true;
    int n = tpl_peek(text, p + ZK_TOK_WORD_SIZE, end);
    if (!tpl_is_name(text, n, end))
        return true;
    int32_t name = zk_ir_read32(text + n + 1);
    if (tpl_keyword(ctx, text, n, end) >= 0 || name >= ZK_NAME_INNER_BASE) {
        ZK_compile_err(ZK_MSG_TEMPLATE_RESERVED_NAME, ctx, name, 0, 0, 0, line);
        return false;
    }
    int status = name;
    int32_t s = ZK_compile_get_variablename(ctx, &status, 2);
    int lt = tpl_peek(text, n + ZK_TOK_WORD_SIZE, end);
    // In `template class N::X<int>;` the name in front of `::` is not the template itself, so the
    // test for a class template is left out.
    bool qualified = lt + 1 < end && text[lt] == ':' && text[lt + 1] == ':';
    if (!qualified && (status == ZK_NAME_NOT_FOUND || !is_template_symbol(ctx, s, ZK_TEMPLATE_CLASS)))
        ZK_compile_err(ZK_MSG_TEMPLATE_EXPLICIT_NONE, ctx, name, status == ZK_NAME_NOT_FOUND ? 0 : s,
                       ZK_SITE_EXPLICIT_NONE, 0, line);
    return true;
}

// The keyword `row` among the tokens of text[from, to) at depth 0.
static bool keyword_in(CompileContext* ctx, const char* text, int from, int to, int row)
{
    for (int p = tpl_peek(text, from, to); p < to; p = tpl_skip_item(text, tpl_peek(text, p, to), to)) {
        p = tpl_peek(text, p, to);
        if (p < to && tpl_keyword(ctx, text, p, to) == row)
            return true;
    }
    return false;
}

// True when `const` follows the parameter list behind the name at name_pos.
static bool const_after_params(CompileContext* ctx, const char* text, int name_pos, int end)
{
    int open = tpl_peek(text, name_pos + ZK_TOK_WORD_SIZE, end);
    if (open >= end || text[open] != '(')
        return false;
    // Takes the first token behind the closing parenthesis, so a `const` inside the parameter list
    // or in the return type does not count.
    int after = tpl_peek(text, tpl_skip_item(text, open, end), end);
    return after < end && tpl_keyword(ctx, text, after, end) == ZK_KW_CONST;
}

// The place (from 1) of a class or alias template's first parameter without a
// default behind one with a default, or 0.
static int default_gap(const TemplateParam* params, int count)
{
    // For `<class A, class B = int, class C>` the result is 3: B sets seen, and C then has no
    // default. A pack needs none and is passed over. The defaults are read from params, so this
    // must run before an entry takes them away.
    bool seen = false;
    for (int k = 0; k < count; k++) {
        if (seen && !params[k].def && !params[k].pack)
            return k + 1;
        seen |= params[k].def != NULL;
    }
    return 0;
}

// Separate from default_gap because the message names the template's symbol, which exists only
// once the declaration has been made. With s at 0 the declaration failed and nothing more is said.
static void check_default_order(CompileContext* ctx, int32_t s, int gap, int line)
{
    if (s && gap)
        ZK_compile_err(ZK_MSG_TEMPLATE_NEEDS_DEFAULT, ctx, s, gap, ZK_SITE_NEEDS_DEFAULT, 0, line);
}

// The argument lists of the templates that text[from, to) names: a pack
// parameter written alone without "..." is message 3520, "..." behind a
// parameter that is no pack message 3543, each at its line.
static void check_pack_arguments(CompileContext* ctx, const char* text, int from, int to, const TemplateParam* params,
                                 int count, int line)
{
    // Steps through the text token by token and counts the line markers from the line given.
    // Behind a template's name it moves on by that name alone, so lists nested in the arguments
    // are visited in their turn and the lines inside them are counted too.
    for (int p = from; p < to;) {
        unsigned char b = (unsigned char)text[p];
        if (b == ZK_TOK_NEWLINE)
            line++;
        int q = tpl_is_name(text, p, to) ? tpl_peek(text, p + ZK_TOK_WORD_SIZE, to) : -1;
        int close = q >= 0 && q < to && text[q] == '<' && tpl_keyword(ctx, text, p, to) < 0 ? tpl_angle_close(text, q, to) : -1;
        // A pattern expanded later in its statement (Tup<W<A>...>, f(g<A>(x)...)) is not judged here.
        for (int r = close + 1; close > 0 && r + 2 < to && text[r] != ';' && text[r] != '{' && text[r] != '}';
             r += (unsigned char)text[r] < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)text[r]) : 1)
            if (text[r] == '.' && text[r + 1] == '.' && text[r + 2] == '.')
                close = -1;
        if (close > 0) {
            // The lookup must not disturb the compile's line, which is therefore saved and
            // restored around it.
            int status = zk_ir_read32(text + p + 1), line_now = ctx->current_line;
            int32_t s = ZK_compile_get_variablename(ctx, &status, 2);
            ctx->current_line = line_now;
            for (int a = q + 1, start = a, depth = 0; status != ZK_NAME_NOT_FOUND && is_template_symbol(ctx, s, -1) && a <= close;) {
                a = tpl_peek(text, a, close + 1);
                unsigned char c = (unsigned char)text[a];
                // Parentheses and inner lists share one depth, so the comma in `f(a, b)` or `Y<A,
                // B>` does not split an argument. The closing '>' of the list being read is kept
                // out of the count.
                depth += c == '<' || c == '(' ? 1 : (c == '>' || c == ')') && a < close ? -1 : 0;
                if (a >= close || (c == ',' && depth == 0)) {
                    int n = tpl_peek(text, start, a);
                    int after = tpl_is_name(text, n, a) ? tpl_peek(text, n + ZK_TOK_WORD_SIZE, a) : a;
                    bool dots = after + 2 < a && text[after] == '.' && text[after + 1] == '.' && text[after + 2] == '.';
                    // An argument is judged if it is one name, or one name with "..." and nothing
                    // behind. For a pack A, X<A> gives 3520 and X<A...> passes; for a plain T,
                    // X<T...> gives 3543; `A*` is not judged.
                    bool alone = after >= a || (dots && tpl_peek(text, after + 3, a) >= a);
                    int32_t id = tpl_is_name(text, n, a) && alone ? zk_ir_read32(text + n + 1) : 0;
                    for (int k = 0; id && k < count; k++) {
                        if (params[k].name == id && params[k].pack && !dots)
                            ZK_compile_err(ZK_MSG_PACK_UNEXPANDED, ctx, id, 1, ZK_SITE_ARG_PACK_UNEXPANDED, 0, line);
                        else if (params[k].name == id && !params[k].pack && dots)
                            ZK_compile_err(ZK_MSG_NOT_A_PACK, ctx, id, 1, ZK_SITE_ARG_NOT_A_PACK, 0, line);
                    }
                    start = a + 1;
                    if (a >= close)
                        break;
                }
                a += c < ZK_TOKEN_TEXT ? zk_marker_size(c) : 1;
            }
            p += ZK_TOK_WORD_SIZE;
            continue;
        }
        p += b < ZK_TOKEN_TEXT ? zk_marker_size(b) : 1;
    }
}

// *pos stands behind the word `template` on entry. After a parameter list it is moved behind the
// declaration, with errors too, so the block compiler can go on there; for explicit
// specialisations and instantiations it is put at the declaration, which is still to be compiled.
// *members, when set, is a token text the caller must free.
bool compile_template_decl(CompileContext* ctx, char* text, int* pos, int end, int block_kind, char** members,
                           int* members_length)
{
    *members = NULL;
    *members_length = 0;
    TemplateState* ts = template_state(ctx, true);
    // Lookups and line counting below can change ctx->current_line, so the line of the declaration
    // is kept here for the messages and for setting the count back at the end.
    int line = ctx->current_line;
    if (!ts) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_STORE, 0, 0, 0, line);
        return false;
    }
    int p = tpl_peek(text, *pos, end);
    if (p >= end)
        return false;
    if (text[p] != '<') {
        // An explicit instantiation: the declaration names its instance.
        *pos = p;
        if (!explicit_instantiation_names(ctx, text, p, end, line))
            *pos = declaration_end(ctx, text, p, end, true);  // reported: the declaration is dropped
        return true;
    }
    int q = tpl_peek(text, p + 1, end);
    if (q < end && text[q] == '>') {
        *pos = q + 1;
        int after = tpl_peek(text, q + 1, end);
        if (after >= end || !(tpl_is_name(text, after, end) || (unsigned char)text[after] == ZK_TOK_SYMBOL)) {
            ZK_compile_err(ZK_MSG_TEMPLATE_SPECIALISE_NAME, ctx, ZK_KEYWORD_ID(ZK_KW_TEMPLATE),
                           ZK_SITE_SPECIALISE_NAME, 0, 0, line);
            return false;
        }
        return explicit_specialisation(ctx, text, pos, end, line);
    }
    // Sized for the longest list that read_params accepts. It is zeroed, so a def that was not
    // filled is NULL when the leftovers are freed.
    TemplateParam* params = (TemplateParam*)calloc(ZK_TEMPLATE_PARAM_MAX, sizeof(TemplateParam));
    if (!params) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TEMPLATE_STORE, 0, 0, 0, line);
        return false;
    }
    int start = p;
    int32_t pending_for = 0;  // a class template whose definition this is
    int count = read_params(ctx, text, &start, end, params, line);
    bool ok = count >= 0;
    // If the parameter list cannot be read, this value stays and the rest of the text is passed
    // over.
    int stop = end;
    if (ok) {
        int head = tpl_peek(text, start, end);
        int row = tpl_keyword(ctx, text, head, end);
        if (row == ZK_KW_TEMPLATE) {
            // A member template of a class template defined outside the class: kept
            // as a member of the class template, its own list read by each instance.
            int lt = tpl_peek(text, head + ZK_TOK_WORD_SIZE, end);
            int inner = lt < end && text[lt] == '<' ? tpl_angle_close(text, lt, end) : -1;
            int32_t qualifier = 0;
            // Called for the qualifier alone; the name it finds is not used. Without a class
            // template before `::` the inner `template` has nothing to belong to, which is
            // reported as a syntax error.
            if (inner >= 0)
                declared_name(ctx, text, inner + 1, end, &qualifier);
            stop = declaration_end(ctx, text, start, end, false);
            if (qualifier) {
                ok = member_definition(ctx, ts, qualifier, text, start, stop, params, count, line);
            } else {
                int at = inner >= 0 ? tpl_peek(text, inner + 1, end) : lt;
                ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, at < end ? (unsigned char)text[at] : ';',
                               ZK_SITE_TEMPLATE_ARGS, line);
                ok = false;
            }
        } else if (row == ZK_KW_USING) {
            // An alias template: its instances are alias declarations of the instance names.
            int n = tpl_peek(text, head + ZK_TOK_WORD_SIZE, end);
            int eq = tpl_is_name(text, n, end) ? tpl_peek(text, n + ZK_TOK_WORD_SIZE, end) : end;
            stop = declaration_end(ctx, text, start, end, true);
            if (!tpl_is_name(text, n, end) || tpl_keyword(ctx, text, n, end) >= 0 || eq >= end || text[eq] != '=') {
                ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, eq < end ? (unsigned char)text[eq] : ';',
                               ZK_SITE_TEMPLATE_ARGS, line);
                ok = false;
            } else if (int32_t twice = earlier_template(ctx, zk_ir_read32(text + n + 1))) {
                // The first alias stays in force and the second is dropped after the message. ok
                // stays true, so the declaration still counts as read.
                ZK_compile_err(ZK_MSG_ALIAS_TWICE, ctx, twice, 0, 0, 0, line);
            } else {
                // Worked out before declare_template, which moves the defaults into the entry and
                // leaves NULL in params; asked afterwards, the gap would no longer be seen.
                int gap = default_gap(params, count);  // an alias template is declared once
                ok = declare_template(ctx, ts, zk_ir_read32(text + n + 1), ZK_TEMPLATE_ALIAS, text, start, stop, n,
                                      true, params, count, text, line);
                check_default_order(ctx, ok ? earlier_template(ctx, zk_ir_read32(text + n + 1)) : 0, gap, line);
            }
        } else if (row == ZK_KW_CLASS || row == ZK_KW_STRUCT || row == ZK_KW_UNION) {
            int n = tpl_peek(text, head + ZK_TOK_WORD_SIZE, end);
            int after = tpl_is_name(text, n, end) ? tpl_peek(text, n + ZK_TOK_WORD_SIZE, end) : end;
            if (!tpl_is_name(text, n, end) || tpl_keyword(ctx, text, n, end) >= 0) {
                ZK_compile_err(ZK_MSG_CLASS_KEY_NAME, ctx, ZK_KEYWORD_ID(row), ZK_SITE_CLASS_KEY_NAME, 0, 0, line);
                stop = declaration_end(ctx, text, start, end, true);
                ok = false;
            } else if (after < end && text[after] == '<') {
                stop = declaration_end(ctx, text, start, end, true);
                int32_t name = zk_ir_read32(text + n + 1);
                int status = name;
                int32_t primary = ZK_compile_get_variablename(ctx, &status, 2);
                if (status == ZK_NAME_NOT_FOUND) {
                    ZK_compile_err(ZK_MSG_TEMPLATE_UNDECLARED, ctx, ZK_NAME_NOT_FOUND, name, 0, 0, line);
                    ok = false;
                } else if (!is_template_symbol(ctx, primary, ZK_TEMPLATE_CLASS)) {
                    ZK_compile_err(ZK_MSG_TEMPLATE_NOT_TEMPLATE, ctx, primary, 0, 0, 0, line);
                    ok = false;
                } else {
                    for (int k = 0; k < count; k++) {
                        if (params[k].def) {
                            ZK_compile_err(ZK_MSG_TEMPLATE_DEFAULT_HERE, ctx, primary, 0, 0, 0, line);
                            // One message is enough however many parameters have defaults. The
                            // specialisation is still kept, so its later uses do not bring further
                            // errors.
                            break;
                        }
                    }
                    ok = template_partial_declare(ctx, ts, primary, text, start, stop, n, params, count, row, line);
                }
            } else if (pack_not_last(params, count)) {
                ZK_compile_err(ZK_MSG_PACK_NOT_LAST, ctx, 0, 0, 0, 0, line);
                stop = declaration_end(ctx, text, start, end, true);
                ok = false;
            } else {
                stop = declaration_end(ctx, text, start, end, true);
                // A ':' begins a base list, and a body must follow that, so it marks a definition
                // just as '{' does. Anything else, such as ';', is a declaration only.
                bool defined = after < end && (text[after] == '{' || text[after] == ':');
                // The first declaration's defaults; a later one may take the rest from earlier ones.
                int gap = earlier_template(ctx, zk_ir_read32(text + n + 1)) ? 0 : default_gap(params, count);
                ok = declare_template(ctx, ts, zk_ir_read32(text + n + 1), ZK_TEMPLATE_CLASS, text, start, stop, n,
                                      defined, params, count, text, line);
                int32_t s = ok ? earlier_template(ctx, zk_ir_read32(text + n + 1)) : 0;
                check_default_order(ctx, s, gap, line);
                // A class_key of 0 means that no declaration has set it yet. Later declarations
                // leave the entry's key alone even when they are written with another one.
                bool first_key = s && !template_entry(ctx, s)->class_key;
                if (first_key)
                    template_entry(ctx, s)->class_key = (uint8_t)row;
                if (s && defined)
                    pending_for = s;
                if (s && (defined || first_key)) {
                    // The class key tells how the template is shown.
                    zk_sym(ctx, s)->flags &= ~(uint32_t)(ZK_SF_TEMPLATE_CLASS | ZK_SF_TEMPLATE_STRUCT);
                    zk_sym(ctx, s)->flags |= row == ZK_KW_CLASS    ? ZK_SF_TEMPLATE_CLASS
                                             : row == ZK_KW_STRUCT ? ZK_SF_TEMPLATE_STRUCT
                                                                   : 0;
                }
            }
        } else {
            int32_t qualifier = 0;
            int name = declared_name(ctx, text, start, end, &qualifier);
            stop = declaration_end(ctx, text, start, end, false);
            // Reported but not fatal: the template is still declared as if the word were absent,
            // and later calls can find it.
            if (name >= 0 && keyword_in(ctx, text, start, name, ZK_KW_VIRTUAL))
                ZK_compile_err(ZK_MSG_TEMPLATE_VIRTUAL, ctx, zk_ir_read32(text + name + 1), 0, 0, 0, line);
            if (name >= 0 && keyword_in(ctx, text, start, name, ZK_KW_EXPLICIT) &&
                tpl_keyword(ctx, text, name, end) != ZK_KW_OPERATOR &&
                !(ctx->defining_class && zk_ir_read32(text + name + 1) == name_last_component(ctx, zk_sym_name(ctx, ctx->defining_class))))
                ZK_compile_err(ZK_MSG_SPECIFIER_HERE, ctx, ZK_NAME_NOT_FOUND, zk_ir_read32(text + name + 1),
                               ZK_SITE_EXPLICIT_HERE, 0, line);
            // Tried first, because a class or instance that stands before `::` decides the matter.
            // A false result leaves the cases below open, among them a member of the class
            // template itself.
            if (member_template_definition(ctx, ts, text, start, stop, name, params, count, line, &ok)) {
                // kept with the member template of its class
            } else if (qualifier) {
                ok = member_args_in_order(ctx, text, start, name, qualifier, params, count, line) &&
                     member_definition(ctx, ts, qualifier, text, start, stop, params, count, line);
            } else if (name >= 0 && tpl_keyword(ctx, text, name, end) == ZK_KW_OPERATOR &&
                       (block_kind == ZK_BLOCK_STRUCT || block_kind == ZK_BLOCK_UNION ||
                        block_kind == ZK_BLOCK_CLASS) && ctx->defining_class &&
                       member_operator_template(ctx, ts, text, start, stop, name, params, count, line)) {
                // template<class U> R operator@(U): kept as a member template named by its operator
            } else if (name >= 0 && tpl_keyword(ctx, text, name, end) == ZK_KW_OPERATOR &&
                       !(block_kind == ZK_BLOCK_STRUCT || block_kind == ZK_BLOCK_UNION ||
                         block_kind == ZK_BLOCK_CLASS) &&
                       free_operator_template(ctx, ts, text, start, stop, name, params, count, line, &ok)) {
                // template<class U> R operator@(X, U): a function template named by its operator
            } else if (name < 0 || tpl_keyword(ctx, text, name, end) >= 0) {
                int at = tpl_peek(text, start, end);
                ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, at < end ? (unsigned char)text[at] : ';',
                               ZK_SITE_TEMPLATE_ARGS, line);
                ok = false;
            } else if ((block_kind == ZK_BLOCK_STRUCT || block_kind == ZK_BLOCK_UNION ||
                        block_kind == ZK_BLOCK_CLASS) && ctx->defining_class) {
                TemplateEntry* e = declare_member_template(ctx, ts, zk_ir_read32(text + name + 1), text, start, stop,
                                                           name, params, count, line);
                ok = e != NULL;
                template_entry_check_params(ctx, e, 0, line);
                if (e) {
                    // Its instances that the source names become members now, while the list is open.
                    // The whole source is read: a function template before the class may name them too.
                    int n = 0;
                    char* main_text = ctx->token_stream.data;
                    // When the text being compiled is the whole source, it is read once, below.
                    // Reading the part behind the declaration here as well would go over the same
                    // uses twice.
                    char* made = main_text == text ? NULL : member_template_instances(ctx, e, text, stop, end, &n);
                    if (main_text) {
                        int m = 0;
                        char* more = member_template_instances(ctx, e, main_text, 0, ctx->token_stream.length, &m);
                        if (more && made) {
                            // The second text is put behind the first along with its zero bytes,
                            // which the size allows for. If the block cannot grow, made is still
                            // valid and its own members are kept.
                            char* both = (char*)realloc(made, (size_t)n + m + ZK_TOKEN_TAIL_ZEROS);
                            if (both) {
                                memcpy(both + n, more, (size_t)m + ZK_TOKEN_TAIL_ZEROS);
                                made = both;
                                n += m;
                            }
                            free(more);
                        } else if (more) {
                            made = more;
                            n = m;
                        }
                    }
                    *members = made;
                    *members_length = n;
                }
            } else {
                int after = tpl_peek(text, name + ZK_TOK_WORD_SIZE, end);
                bool defined = false;
                for (int k = after; k < stop; k = tpl_skip_item(text, tpl_peek(text, k, stop), stop)) {
                    k = tpl_peek(text, k, stop);
                    if (k < stop && text[k] == '{')
                        defined = true;
                }
                ok = declare_template(ctx, ts, zk_ir_read32(text + name + 1), ZK_TEMPLATE_FUNCTION, text, start,
                                      stop, name, defined, params, count, text, line);
                if (ok && defined)
                    template_check_function_params(ctx, earlier_template(ctx, zk_ir_read32(text + name + 1)), line);
                if (ok && const_after_params(ctx, text, name, stop))
                    ZK_compile_err(ZK_MSG_TEMPLATE_CONST_FREE, ctx, earlier_template(ctx, zk_ir_read32(text + name + 1)),
                                   0, 0, 0, line);  // const on a function that is no member
            }
        }
    }
    (void)block_kind;
    // Runs when the template itself is declared and not again while instances are being made, so
    // one mistake is not repeated for each of them.
    if (ok && count > 0 && !in_template_scope(ctx))
        check_pack_arguments(ctx, text, start, stop, params, count, line);
    // Set back because the work above may have moved it; the lines are then counted once, from the
    // old position to the end of the declaration. Without this step the messages of what follows
    // would show the wrong line.
    ctx->current_line = line;
    pass_lines(ctx, text, *pos, stop);
    *pos = stop;
    // Left until the entry is complete and the position and line are settled, since making
    // instances compiles other text and moves the line. The value behind the declaration is put
    // back afterwards.
    if (pending_for) {
        int line_after = ctx->current_line;
        template_pending_instances(ctx, pending_for);
        ctx->current_line = line_after;
    }
    // count is -1 after a failed list, which the loop must not use. Entries have set to NULL the
    // defaults they took, so no block is freed twice.
    for (int k = 0; k < (count > 0 ? count : 0); k++)
        free(params[k].def);  // the defaults that no entry took
    free(params);
    return ok;
}
