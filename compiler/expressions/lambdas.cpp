// Lambda expressions. A lambda becomes a local class of its own, written as a
// token text that is kept in the text store: one member per captured variable
// (a pointer member for a capture by reference, through which the copied body
// reaches the variable), a constructor that takes them, and the call operator
// whose body is a copy of the lambda's body (a capture of this reaches the
// enclosing object's members through a pointer member). The lambda's value is
// an object of that class built from the captured variables; a lambda without
// captures is a static function of its class, and its value that function's
// address. A generic lambda's call is a member template over its parameters
// declared auto; an init-capture is a member typed by its value. A lambda inside
// another's body captures that lambda's captures as they stand in its closure.
// The source text is never changed: the class is made from a copy, once per
// text position and function compiled there.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkexpr.h"
#include "zkdeclare.h"

enum {
    ZK_OPC_CALL_NAME = 48,  // the operator function name row of operator()
    ZK_LAMBDA_CAPTURES_MAX = 64,
    ZK_LAMBDA_PARTS_MAX = 16,  // the arguments of an init-capture's object built in place
    ZK_LAMBDA_TABLE_STEP = 8,
    ZK_MSG_LAMBDA_SYNTAX = 2059,
    ZK_SITE_LAMBDA = 21,
    ZK_MSG_LAMBDA_NOT_LOCAL = 3480,
    ZK_MSG_LAMBDA_NOT_VARIABLE = 3481,
    ZK_MSG_LAMBDA_TWICE = 3483,
    ZK_MSG_LAMBDA_REF_AFTER_REF = 3488,
    ZK_MSG_LAMBDA_COPY_AFTER_COPY = 3489,
    ZK_MSG_LAMBDA_ARRAY = 2536,
};

// One lambda met: its text and position, the function compiled there (two instances of one
// template body are two functions), and the class made for it.
struct LambdaEntry {
    const char* text;
    int32_t start;
    int32_t end;
    int32_t line_end;
    int32_t cls;
    int32_t instance;
    int32_t name;
    uint64_t digest;  // of the lambda's text: a text copied to where an earlier one stood is told apart
    int32_t ref_count;
    int32_t ref_names[ZK_LAMBDA_CAPTURES_MAX];  // the captures by reference: pointer members
    bool object;  // a class with a constructor even without captures
    int32_t waits_for;  // a class being defined when this class was made: its call's result is read again after it
};

// through_pointer: the variable is a capture by reference of the enclosing lambda, a
// pointer member whose uses that lambda's body already reads as "(*name)".
// init_from, init_to: the initialiser of an init-capture, "name = e" (init_to is 0 for others;
// such a capture names no variable, symbol 0).
struct Capture {
    int32_t symbol;
    int32_t name;
    bool by_reference;
    bool through_pointer;
    int32_t init_from, init_to;
};

struct LambdaParts {
    int params, params_end;       // "( ... )", or -1
    int trailing, trailing_end;   // "-> type", or -1
    int body, body_end;           // "{ ... }"
    bool is_mutable;
    int default_capture;          // 0, '&' or '='
    bool this_captured;
    bool this_copied;             // "*this": the closure holds a copy of the object
    int generic;                  // parameters declared auto
    bool object;                  // an object even without captures: a function returns it
    Capture caps[ZK_LAMBDA_CAPTURES_MAX];
    int count;
};

static void symbol_token(TokenText* t, int32_t s)
{
    tt_char(t, (char)ZK_TOK_SYMBOL);
    tt_copy(t, (const char*)&s, 0, 4);
}

static bool local_variable(CompileContext* ctx, int32_t s)
{
    if (!zk_sym_valid(ctx, s))
        return false;
    SymbolRecord* r = zk_sym(ctx, s);
    uint32_t a = (uint32_t)r->address;
    if ((r->flags & (ZK_SF_FUNCTION | ZK_SF_STATIC)) || r->kind >= ZK_KIND_CLASS_BASE)
        return false;
    return (a >= ZK_SLOT_LOCAL && a <= ZK_SLOT_LOCAL_END) || (a >= ZK_SLOT_PARAM && a <= ZK_SLOT_PARAM_END);
}

static int32_t lookup(CompileContext* ctx, int name, uint32_t* status = NULL)
{
    int id = name;
    int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
    if (status)
        *status = (uint32_t)id;
    return id == ZK_NAME_NOT_FOUND || id == ZK_NAME_NO_NAME ? 0 : s;
}

// Whether s is a data member of class cls (not static).
static bool data_member_of(CompileContext* ctx, int32_t s, int32_t cls)
{
    if (!cls || !zk_sym_valid(ctx, cls) || !zk_sym_valid(ctx, s) || s <= cls)
        return false;
    // Its members are the class's children; those of the class being defined end with the store.
    int64_t children_end = cls == ctx->defining_class ? ctx->symbol_store_length
                                                      : (int64_t)cls + ZK_SYMBOL_HEAD + zk_sym(ctx, cls)->children_length;
    SymbolRecord* r = zk_sym(ctx, s);
    return s < children_end && !(r->flags & (ZK_SF_FUNCTION | ZK_SF_STATIC)) && r->kind < ZK_KIND_CLASS_BASE &&
           r->address >= 0;  // a data member's offset; the parameters of its functions are tagged slots
}

// A member of the enclosing object, found through the member function's class.
static bool enclosing_member(CompileContext* ctx, int name)
{
    if (!zk_sym_valid(ctx, ctx->current_function) || !zk_sym(ctx, ctx->current_function)->owner)
        return false;
    uint32_t status = 0;
    int32_t s = lookup(ctx, name, &status);
    if (!s || (zk_sym(ctx, s)->flags & ZK_SF_STATIC))
        return false;
    if (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION)
        return zk_sym(ctx, s)->owner != 0;  // a member function, called on the enclosing object
    int32_t cls = zk_sym(ctx, ctx->current_function)->owner;
    if (cls == ctx->defining_class && data_member_of(ctx, s, cls))
        return true;  // a member of the class whose member function is being declared
    return status >= ZK_SLOT_MEMBER && status <= ZK_SLOT_MEMBER_END;
}

static const LambdaEntry* entry_of_class(CompileContext* ctx, int32_t cls)
{
    const LambdaEntry* rows = (const LambdaEntry*)ctx->lambda_table;
    for (int i = 0; rows && cls > 0 && i < ctx->lambda_count; i++)
        if (rows[i].cls == cls)
            return &rows[i];
    return NULL;
}

// The closure class that a lambda met here lies in: the class whose call the current function
// is, or the closure class being defined (a returned lambda's class is made while the call's
// declaration is read); 0 when none.
static int32_t enclosing_closure(CompileContext* ctx)
{
    int32_t cls = zk_sym_valid(ctx, ctx->current_function) ? zk_sym(ctx, ctx->current_function)->owner : 0;
    if (entry_of_class(ctx, cls))
        return cls;
    cls = ctx->defining_class;
    const LambdaEntry* rows = (const LambdaEntry*)ctx->lambda_table;
    for (int i = 0; rows && zk_sym_valid(ctx, cls) && i < ctx->lambda_count; i++)
        if (rows[i].name == zk_sym_name(ctx, cls))
            return cls;
    return 0;
}

static const LambdaEntry* entry_of_closure(CompileContext* ctx, int32_t cls)
{
    const LambdaEntry* rows = (const LambdaEntry*)ctx->lambda_table;
    for (int i = 0; rows && zk_sym_valid(ctx, cls) && i < ctx->lambda_count; i++)
        if (rows[i].cls == cls || rows[i].name == zk_sym_name(ctx, cls))
            return &rows[i];
    return NULL;
}

// A capture of the enclosing lambda, named in a lambda inside its body: a member of its closure.
static bool closure_member(CompileContext* ctx, int32_t s)
{
    return data_member_of(ctx, s, enclosing_closure(ctx));
}

// Whether the enclosing lambda captured name by reference.
static bool enclosing_by_reference(CompileContext* ctx, int name)
{
    const LambdaEntry* e = entry_of_closure(ctx, enclosing_closure(ctx));
    for (int i = 0; e && i < e->ref_count; i++)
        if (e->ref_names[i] == name)
            return true;
    return false;
}

static bool capture_add(CompileContext* ctx, LambdaParts* l, int32_t s, int name, bool by_reference)
{
    for (int i = 0; i < l->count; i++)
        if (l->caps[i].name == name)
            return false;
    if (l->count >= ZK_LAMBDA_CAPTURES_MAX)
        return false;
    bool through = closure_member(ctx, s) && enclosing_by_reference(ctx, name);
    l->caps[l->count++] = { s, name, by_reference, through, 0, 0 };
    return true;
}

static bool after_member_access(const char* text, int from, int i)
{
    int k = i - 1;
    while (k >= from && (unsigned char)text[k] <= ZK_TOK_BLANK)
        k--;
    return k >= from && (text[k] == '.' || (text[k] == '>' && k > from && text[k - 1] == '-'));
}

// A default capture takes the enclosing function's variables that the body names.
static void default_captures(CompileContext* ctx, const char* text, LambdaParts* l)
{
    int this_name = ctx->fixed_names[ZK_FN_THIS];
    for (int i = l->body; i < l->body_end;) {
        unsigned char m = (unsigned char)text[i];
        if (m >= ZK_TOKEN_TEXT) {
            i++;
            continue;
        }
        if (m == ZK_TOK_NAME && i + ZK_TOK_WORD_SIZE <= l->body_end && !after_member_access(text, l->body, i)) {
            int name = zk_ir_read32(text + i + 1);
            int32_t s = lookup(ctx, name);
            if (closure_member(ctx, s))
                capture_add(ctx, l, s, name, l->default_capture == '&');
            else if (name == this_name || enclosing_member(ctx, name))
                l->this_captured = true;
            else if (local_variable(ctx, s))
                capture_add(ctx, l, s, name, l->default_capture == '&');
        }
        i += zk_marker_size(m);
    }
}

static int next_at(CompileContext* ctx, const char* text, int* p, int end)
{
    char c = 0;
    *p = ZK_compile_get_nextchar(ctx, text, *p, end, &c);
    return *p >= end ? 0 : (unsigned char)c;
}

static const Capture* capture_named(const LambdaParts* l, int name);

// The end of an init-capture's value from 'from': the ',' or the end of the list outside brackets.
static int init_capture_end(const char* text, int from, int to)
{
    int depth = 0, i = from;
    for (; i < to; i += (unsigned char)text[i] < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)text[i]) : 1) {
        char c = text[i];
        if ((unsigned char)c < ZK_TOKEN_TEXT)
            continue;
        if (c == '(' || c == '[' || c == '{')
            depth++;
        else if ((c == ')' || c == ']' || c == '}') && depth > 0)
            depth--;
        else if (c == ',' && !depth)
            break;
    }
    return i < to ? i : to;
}

// The capture list between '[' and ']'; false after a message.
static bool read_captures(CompileContext* ctx, const char* text, int from, int to, LambdaParts* l)
{
    int p = from, this_name = ctx->fixed_names[ZK_FN_THIS];
    bool first = true;
    for (;;) {
        int c = next_at(ctx, text, &p, to);
        if (!c)
            return true;
        bool by_reference = false, star = false;
        if (c == '&' || c == '=') {
            p++;
            int q = p;
            int d = next_at(ctx, text, &q, to);
            if (first && (d == ',' || d == 0)) {
                l->default_capture = c;
                p = q;
                if (d == ',')
                    p++;
                first = false;
                continue;
            }
            if (c == '=')
                return false;
            by_reference = true;
            c = next_at(ctx, text, &p, to);
        } else if (c == '*') {
            p++;
            star = true;
            c = next_at(ctx, text, &p, to);
        }
        if (c != ZK_TOK_NAME || p + ZK_TOK_WORD_SIZE > to)
            return false;
        int name = zk_ir_read32(text + p + 1);
        p += ZK_TOK_WORD_SIZE;
        int eq = p;
        if (name != this_name && next_at(ctx, text, &eq, to) == '=') {
            // An init-capture: a member of its own, from the value written after '='.
            int stop = init_capture_end(text, eq + 1, to);
            if (stop <= eq + 1 || capture_named(l, name) || l->count >= ZK_LAMBDA_CAPTURES_MAX)
                return false;
            l->caps[l->count++] = { 0, name, by_reference, false, eq + 1, stop };
            p = stop;
        } else if (name == this_name) {
            l->this_captured = true;
            l->this_copied = star;
        } else {
            uint32_t status = 0;
            int32_t s = lookup(ctx, name, &status);
            bool variable = s && !(zk_sym(ctx, s)->flags & ZK_SF_FUNCTION) && zk_sym(ctx, s)->kind < ZK_KIND_CLASS_BASE;
            if (variable && !local_variable(ctx, s) && !closure_member(ctx, s))
                ZK_compile_err(ZK_MSG_LAMBDA_NOT_LOCAL, ctx, (int64_t)status, s, 0, 0, -1);  // reached as it is
            else if (!variable)
                ZK_compile_err(ZK_MSG_LAMBDA_NOT_VARIABLE, ctx, name, 0, 0, 0, -1);
            else if (!capture_add(ctx, l, s, name, by_reference))
                ZK_compile_err(ZK_MSG_LAMBDA_TWICE, ctx, name, 0, 0, 0, -1);
            else if (by_reference && l->default_capture == '&')
                ZK_compile_err(ZK_MSG_LAMBDA_REF_AFTER_REF, ctx, name, 0, 0, 0, -1);
            else if (!by_reference && l->default_capture == '=')
                ZK_compile_err(ZK_MSG_LAMBDA_COPY_AFTER_COPY, ctx, name, 0, 0, 0, -1);
        }
        first = false;
        c = next_at(ctx, text, &p, to);
        if (c == ',')
            p++;
        else if (c)
            return false;
    }
}

// The parameters declared auto: a generic lambda, whose call is a template over their types.
static int auto_parameters(CompileContext* ctx, const char* text, const LambdaParts* l)
{
    int n = 0;
    for (int i = l->params; l->params >= 0 && i < l->params_end;) {
        unsigned char m = (unsigned char)text[i];
        if (m == ZK_TOK_NAME && keyword_row_at(ctx, text, i, l->params_end) == ZK_KW_AUTO)
            n++;
        i += m < ZK_TOKEN_TEXT ? zk_marker_size(m) : 1;
    }
    return n;
}

// The parts after the capture list: parameters, mutable, a trailing result and the body.
static bool read_parts(CompileContext* ctx, char* text, int p, int end, LambdaParts* l)
{
    l->params = l->trailing = -1;
    int c = next_at(ctx, text, &p, end);
    if (c == '(') {
        l->params = p;
        p = skip_balanced(ctx, text, p + 1, end, ZK_SKIP_MATCHING_PAREN);
        l->params_end = p;
        c = next_at(ctx, text, &p, end);
    }
    while (c == ZK_TOK_NAME && (keyword_row_at(ctx, text, p, end) == ZK_KW_MUTABLE || at_noexcept(ctx, text, p, end))) {
        if (at_noexcept(ctx, text, p, end)) {
            read_noexcept(ctx, text, &p, end);
        } else {
            l->is_mutable = true;
            p += ZK_TOK_WORD_SIZE;
        }
        c = next_at(ctx, text, &p, end);
    }
    if (c == '-' && p + 1 < end && text[p + 1] == '>') {
        l->trailing = p;
        while (p < end && text[p] != '{')
            p += (unsigned char)text[p] < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)text[p]) : 1;
        l->trailing_end = p;
        c = next_at(ctx, text, &p, end);
    }
    if (c != '{')
        return false;
    l->generic = auto_parameters(ctx, text, l);
    l->body = p;
    l->body_end = skip_balanced(ctx, text, p + 1, end, ZK_SKIP_MATCHING_BRACE);
    return l->body_end <= end;
}

static const Capture* capture_named(const LambdaParts* l, int name)
{
    for (int k = 0; k < l->count; k++)
        if (l->caps[k].name == name)
            return &l->caps[k];
    return NULL;
}

// "(*name)" at i, as the enclosing lambda's body reads a capture by reference: the name's
// capture when this lambda copies the variable, else NULL.
static const Capture* copied_through_pointer(const char* text, int i, int end, const LambdaParts* l)
{
    if (text[i] != '(' || i + 3 + ZK_TOK_WORD_SIZE > end || text[i + 1] != '*' ||
        (unsigned char)text[i + 2] != ZK_TOK_NAME || text[i + 2 + ZK_TOK_WORD_SIZE] != ')')
        return NULL;
    const Capture* c = capture_named(l, zk_ir_read32(text + i + 3));
    return c && c->through_pointer && !c->by_reference ? c : NULL;
}

// The body copied, with the enclosing object's members and "this" reached through the pointer
// member, and the captures by reference through theirs. The capture lists of lambdas inside
// keep their names (those lambdas capture the variables themselves) but in the values of
// their init-captures, which are read here.
static void body_copy(CompileContext* ctx, TokenText* t, const char* text, const LambdaParts* l, int self)
{
    int this_name = ctx->fixed_names[ZK_FN_THIS];
    int previous = '{', list_end = -1, list_depth = 0;
    bool in_value = false;
    for (int i = l->body; i < l->body_end;) {
        unsigned char m = (unsigned char)text[i];
        int n = m < ZK_TOKEN_TEXT ? zk_marker_size(m) : 1;
        if (m == '[' && list_end < i && strchr("=(,{};:?", previous)) {
            int line = ctx->current_line;
            list_end = skip_balanced(ctx, text, i + 1, l->body_end, ZK_SKIP_MATCHING_BRACKET);
            ctx->current_line = line;
            list_depth = -1;  // the list's own '[' is counted next
            in_value = false;
        }
        if (list_end >= i && m >= ZK_TOKEN_TEXT) {
            if (m == '=' && previous == ZK_TOK_NAME && !list_depth)
                in_value = true;
            else if (m == ',' && !list_depth)
                in_value = false;
            list_depth += strchr("([{", m) ? 1 : strchr(")]}", m) ? -1 : 0;
        }
        if (list_end < i)
            in_value = false;
        bool read_here = list_end < i || in_value;
        if (m >= ZK_TOKEN_TEXT)
            previous = m;
        else if (m >= ZK_TOK_FIRST_SIGNIFICANT)
            previous = keyword_row_at(ctx, text, i, l->body_end) == ZK_KW_RETURN ? '=' : m;
        if (m == '(' && read_here) {
            if (const Capture* c = copied_through_pointer(text, i, l->body_end, l)) {
                tt_name(t, c->name);  // the copy is the value itself
                i += 3 + ZK_TOK_WORD_SIZE;
                previous = ')';
                continue;
            }
        }
        if (m == ZK_TOK_NAME && i + n <= l->body_end && !after_member_access(text, l->body, i) && read_here) {
            const Capture* c = capture_named(l, zk_ir_read32(text + i + 1));
            if (c && c->by_reference && !c->through_pointer) {
                tt_char(t, '(');
                tt_char(t, '*');
                tt_copy(t, text, i, i + n);
                tt_char(t, ')');
                i += n;
                continue;
            }
        }
        if (l->this_captured && m == ZK_TOK_NAME && i + n <= l->body_end && !after_member_access(text, l->body, i)) {
            int name = zk_ir_read32(text + i + 1);
            if (name == this_name) {
                if (l->this_copied) {
                    tt_char(t, '(');
                    tt_char(t, '&');
                    tt_name(t, self);
                    tt_char(t, ')');
                } else {
                    tt_name(t, self);
                }
                i += n;
                continue;
            }
            if (enclosing_member(ctx, name) && read_here) {
                tt_name(t, self);
                if (l->this_copied) {
                    tt_char(t, '.');
                } else {
                    tt_char(t, '-');
                    tt_char(t, '>');
                }
            }
        }
        tt_copy(t, text, i, i + n);
        i += n;
    }
}

static int32_t intern(CompileContext* ctx, const char* format, int n)
{
    char name[32];
    int len = snprintf(name, sizeof name, format, n);
    return ZK_hashAddA(&ctx->name_hash, name, len);
}

// The type of a captured variable as tokens (a reference gives its object's type; an array its
// element type); false when it has no such spelling here (functions).
// A type to spell: its code, type symbol, pointer levels (no reference among them), flags and
// qualifier positions.
struct TypeParts {
    int code;
    int32_t type;
    int level;
    uint32_t flags;
    uint8_t qualifiers;
};

static bool parts_tokens(CompileContext* ctx, TokenText* t, const TypeParts* y)
{
    int code = y->code;
    if (y->level < 0 || code == ZK_TC_FUNCTION || code == ZK_TC_ARRAY)
        return false;
    if ((code <= ZK_TC_LAST_INTEGER && y->type > 0) || (code >= ZK_TC_STRUCT && code <= ZK_TC_CLASS)) {
        symbol_token(t, y->type);
    } else {
        static const int rows[][2] = {
            { ZK_KW_CHAR, 0 }, { ZK_KW_UNSIGNED, ZK_KW_CHAR }, { ZK_KW_SHORT, 0 }, { ZK_KW_UNSIGNED, ZK_KW_SHORT },
            { ZK_KW_INT, 0 }, { ZK_KW_UNSIGNED, ZK_KW_INT }, { ZK_KW_INT64, 0 }, { ZK_KW_UNSIGNED, ZK_KW_INT64 },
            { ZK_KW_DOUBLE, 0 }, { ZK_KW_FLOAT, 0 }, { 0, 0 }, { ZK_KW_VOID, 0 },
        };
        if (code > ZK_TC_VOID || code == ZK_TC_POINTER)
            return false;
        if (code == ZK_TC_UCHAR && y->type == ZK_TS_BOOL) {
            tt_name(t, ZK_KEYWORD_ID(ZK_KW_BOOL));
        } else if (code == ZK_TC_USHORT && y->type == ZK_TS_WCHAR) {
            tt_name(t, ZK_KEYWORD_ID(ZK_KW_WCHAR_T));
        } else {
            if (code == ZK_TC_CHAR && (y->flags & ZK_SF_SIGNED))
                tt_name(t, ZK_KEYWORD_ID(ZK_KW_SIGNED));
            if (code == ZK_TC_INT && (y->flags & ZK_SF_LONG)) {
                tt_name(t, ZK_KEYWORD_ID(ZK_KW_LONG));
            } else {
                tt_name(t, ZK_KEYWORD_ID(rows[code][0]));
                if (rows[code][1])
                    tt_name(t, ZK_KEYWORD_ID(rows[code][1]));
            }
        }
    }
    uint8_t positions[ZK_CONST_POSITIONS];
    spec_summary_decode(positions, y->qualifiers);
    if (positions[0] || (y->flags & ZK_SF_CONST))
        tt_name(t, ZK_KEYWORD_ID(ZK_KW_CONST));
    for (int i = 0; i < y->level; i++)
        tt_char(t, '*');
    return true;
}

static bool type_tokens(CompileContext* ctx, TokenText* t, int32_t s, bool through_pointer = false)
{
    SymbolRecord* r = zk_sym(ctx, s);
    TypeParts y = { r->type_code, r->type, r->pointer_level - (through_pointer ? 1 : 0), r->flags, r->qualifiers };
    if (r->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE))
        y.level--;
    if (r->dimension_count && (r->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)))
        return false;
    return parts_tokens(ctx, t, &y);
}

// The value of an init-capture, read silently; false when it is no value here.
static bool init_value(CompileContext* ctx, const char* text, const Capture* c, AttrRecord* out)
{
    TokenText e;
    memset(&e, 0, sizeof e);
    tt_char(&e, '(');
    tt_copy(&e, text, c->init_from, c->init_to);
    tt_char(&e, ')');
    AttrRecord v;
    memset(&v, 0, sizeof v);
    int r = ZK_LEVEL_ERROR;
    if (tt_finish(&e)) {
        int line = ctx->current_line, mode = ctx->report_mode;
        ctx->report_mode = ZK_REPORT_NONE;
        int32_t q = 0;
        r = ZK_compile_get_const_var(ctx, e.data, &q, e.length, &v, 0);
        ctx->report_mode = mode;
        ctx->current_line = line;
    }
    tt_free(&e);
    *out = v;
    return r != ZK_LEVEL_ERROR && v.kind <= ZK_TC_CLASS;
}

// The function whose pointer an init-capture by copy holds: its value is that function or a
// pointer to one; 0 for other values.
static int32_t init_function(CompileContext* ctx, const char* text, const Capture* c)
{
    AttrRecord v;
    if (!c->init_to || c->by_reference || !init_value(ctx, text, c, &v))
        return 0;
    if (v.flags & ZK_SF_FUNCTION)
        return zk_sym_valid(ctx, v.symbol) && (zk_sym(ctx, v.symbol)->flags & ZK_SF_FUNCTION) ? v.symbol : 0;
    if (v.type_code != ZK_TC_FUNCTION || v.pointer_level != 1 || (v.flags & ZK_SF_MEMBER_POINTER))
        return 0;
    return zk_sym_valid(ctx, v.type_link) && (zk_sym(ctx, v.type_link)->flags & ZK_SF_FUNCTION) ? v.type_link : 0;
}

// An init-capture by copy whose value is an object made there, "T(a1, a2)" with T naming its
// class and arguments of no class: its member is built in place from them. The positions of its
// arguments, [from[k], to[k]), into from and to (at most ZK_LAMBDA_PARTS_MAX); their count, or -1.
static int in_place_parts(CompileContext* ctx, const char* text, const Capture* c, int* from, int* to)
{
    AttrRecord v;
    int p = c->init_from, line = ctx->current_line;
    if (!c->init_to || c->by_reference || next_at(ctx, text, &p, c->init_to) != ZK_TOK_NAME ||
        !init_value(ctx, text, c, &v) || v.pointer_level || v.kind < ZK_TC_STRUCT || v.kind > ZK_TC_CLASS)
        return -1;
    int32_t type = lookup(ctx, zk_ir_read32(text + p + 1));
    int open = p + ZK_TOK_WORD_SIZE;
    bool names_class = zk_sym_valid(ctx, type) && zk_sym(ctx, type)->kind == ZK_KIND_TYPE_NAME &&
                       (type == v.type_symbol || zk_sym(ctx, type)->type == v.type_symbol);
    if (!names_class || next_at(ctx, text, &open, c->init_to) != '(') {
        ctx->current_line = line;
        return -1;
    }
    int close = skip_balanced(ctx, text, open + 1, c->init_to, ZK_SKIP_MATCHING_PAREN);
    int behind = close;
    if (close > c->init_to || next_at(ctx, text, &behind, c->init_to)) {
        ctx->current_line = line;
        return -1;  // more follows the object: its value is not the object itself
    }
    int n = 0, q = open + 1, last = close - 1;
    if (next_at(ctx, text, &q, last)) {
        for (int k = open + 1; k < last && n < ZK_LAMBDA_PARTS_MAX;) {
            int stop = init_capture_end(text, k, last);
            Capture part = { 0, 0, false, false, k, stop };
            if (!init_value(ctx, text, &part, &v) || (v.flags & ZK_SF_FUNCTION) || v.kind == ZK_TC_ARRAY ||
                (!v.pointer_level && v.kind >= ZK_TC_STRUCT)) {
                ctx->current_line = line;
                return -1;  // an argument that would be copied on its way
            }
            from[n] = k;
            to[n++] = stop;
            k = stop + 1;
            if (stop >= last)
                break;
        }
    }
    ctx->current_line = line;
    return n < ZK_LAMBDA_PARTS_MAX ? n : -1;
}

static int part_name(CompileContext* ctx, int capture, int part)
{
    return intern(ctx, "0part%d", capture * ZK_LAMBDA_PARTS_MAX + part);
}

// The type of an init-capture's member, as tokens: that of its value, read silently, as auto
// takes it (an array decays, the value's own const and a reference are dropped); for a capture
// by reference the type of the object referred to, const kept.
static bool init_type_tokens(CompileContext* ctx, TokenText* t, const char* text, const Capture* c)
{
    AttrRecord v;
    if (!init_value(ctx, text, c, &v) || (v.flags & ZK_SF_FUNCTION))
        return false;
    TypeParts y = { v.type_code, v.type_symbol, v.pointer_level, v.flags, v.qualifiers };
    if (v.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE))
        y.level = y.level > 0 ? y.level - 1 : 0;
    if (v.kind == ZK_TC_ARRAY) {
        if (c->by_reference)
            return false;  // no pointer to an array is spelled here
        y.level++;
    }
    if (!c->by_reference && !y.level) {
        y.flags &= ~(uint32_t)ZK_SF_CONST;
        y.qualifiers = 0;
    }
    return parts_tokens(ctx, t, &y);
}

bool symbol_type_tokens(CompileContext* ctx, TokenText* t, int32_t s)
{
    return zk_sym(ctx, s)->type_code != ZK_TC_ARRAY && type_tokens(ctx, t, s);
}

// The bounds of a captured array, "[3][4]", as tokens.
// The dimensions of an array variable that its record holds.
static int dimensions(CompileContext* ctx, int32_t s)
{
    SymbolRecord* r = zk_sym(ctx, s);
    int n = r->dimension_count;
    return n * 4 > r->children_length ? r->children_length / 4 : n;
}

static int32_t bound_at(CompileContext* ctx, int32_t s, int i)
{
    int32_t d;
    memcpy(&d, ctx->symbol_store + s + ZK_SYMBOL_HEAD + 4 * i, 4);
    return d;
}

static void int_token(TokenText* t, int32_t v)
{
    char w[ZK_TOK_WORD_SIZE];
    w[0] = (char)ZK_TOK_INT;
    memcpy(w + 1, &v, 4);
    for (int k = 0; k < ZK_TOK_WORD_SIZE; k++)
        tt_char(t, w[k]);
}

static void bounds_tokens(CompileContext* ctx, TokenText* t, int32_t s)
{
    for (int i = 0, n = dimensions(ctx, s); i < n; i++) {
        tt_char(t, '[');
        int_token(t, bound_at(ctx, s, i));
        tt_char(t, ']');
    }
}

static bool is_array_capture(CompileContext* ctx, const Capture* c)
{
    return !c->init_to && zk_sym(ctx, c->symbol)->dimension_count > 0;
}

// The type of a capture's member as tokens, a pointer member's without its star.
static bool member_type_tokens(CompileContext* ctx, TokenText* t, const char* text, const Capture* c)
{
    if (c->init_to)
        return init_type_tokens(ctx, t, text, c);
    return type_tokens(ctx, t, c->symbol, c->through_pointer);
}


// An array by copy whose elements copy by a constructor of their own: each element is copied
// by it, in the constructor's list, "a{e0, e1, ...}"; others are copied as bytes.
static bool elements_by_constructor(CompileContext* ctx, const Capture* c)
{
    if (c->init_to)
        return false;
    SymbolRecord* r = zk_sym(ctx, c->symbol);
    return !c->by_reference && r->dimension_count > 0 && r->type_code >= ZK_TC_STRUCT &&
           r->type_code <= ZK_TC_CLASS && !r->pointer_level && class_copy_nontrivial(ctx, r->type);
}

// "{((T*)arg)[0], ((T*)arg)[1], ...}": every element of the array from the argument's, the
// rows of more dimensions run on in one list.
static void element_braces(CompileContext* ctx, TokenText* t, const Capture* c, int arg)
{
    int64_t n = 1;
    for (int i = 0, d = dimensions(ctx, c->symbol); i < d; i++)
        n *= bound_at(ctx, c->symbol, i);
    tt_char(t, '{');
    for (int32_t i = 0; i < n; i++) {
        if (i)
            tt_char(t, ',');
        tt_char(t, '(');
        tt_char(t, '(');
        symbol_token(t, zk_sym(ctx, c->symbol)->type);
        tt_char(t, '*');
        tt_char(t, ')');
        tt_name(t, arg);
        tt_char(t, ')');
        tt_char(t, '[');
        int_token(t, i);
        tt_char(t, ']');
    }
    tt_char(t, '}');
}

// "(char*)name" or "(const char*)name": the bytes of an array.
static void bytes_of(TokenText* t, int name, bool constant)
{
    tt_char(t, '(');
    tt_char(t, '(');
    if (constant)
        tt_name(t, ZK_KEYWORD_ID(ZK_KW_CONST));
    tt_name(t, ZK_KEYWORD_ID(ZK_KW_CHAR));
    tt_char(t, '*');
    tt_char(t, ')');
    tt_name(t, name);
    tt_char(t, ')');
}

// The constructor's body for arrays captured by copy: "unsigned n = sizeof(a); while (n--)
// ((char*)a)[n] = ((const char*)arg)[n];" for each, the elements' bytes copied.
// A pointer to a function captured: its member is spelled "R (*name)(P...)" (one more star by
// reference), given the variable's address as "const void*" and set from it in the body.
static bool function_pointer_capture(CompileContext* ctx, const Capture* c)
{
    if (c->init_to || c->through_pointer)
        return false;
    SymbolRecord* r = zk_sym(ctx, c->symbol);
    return r->type_code == ZK_TC_FUNCTION && r->pointer_level && !r->dimension_count &&
           !(r->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_MEMBER_POINTER)) &&
           zk_sym_valid(ctx, r->type_link) && (zk_sym(ctx, r->type_link)->flags & ZK_SF_FUNCTION);
}

// "R (*name)(P1, P2)" with the given stars: a declarator of a pointer to the function f;
// false when a part has no spelling.
static bool function_declarator(CompileContext* ctx, TokenText* t, int32_t f, int stars, int name)
{
    SymbolRecord* r = zk_sym(ctx, f);
    TypeParts result = { r->type_code, r->type, r->pointer_level, r->flags & (ZK_SF_LONG | ZK_SF_SIGNED), r->qualifiers };
    if (r->flags & ZK_SF_VARIADIC || !parts_tokens(ctx, t, &result))
        return false;
    tt_char(t, '(');
    for (int i = 0; i < stars; i++)
        tt_char(t, '*');
    tt_name(t, name);
    tt_char(t, ')');
    tt_char(t, '(');
    int32_t params[ZK_IR_MAX_ARGS];
    int n = function_parameters(ctx, f, params, ZK_IR_MAX_ARGS);
    for (int i = 0; i < n; i++) {
        if (i)
            tt_char(t, ',');
        SymbolRecord* p = zk_sym(ctx, params[i]);
        if (p->dimension_count || !type_tokens(ctx, t, params[i]))
            return false;
        if (p->flags & ZK_SF_RVALUE_REFERENCE) {
            tt_char(t, '&');
            tt_char(t, '&');
        } else if (p->flags & ZK_SF_REFERENCE) {
            tt_char(t, '&');
        }
    }
    tt_char(t, ')');
    return true;
}

// "R (**name)(P1, P2)": the member declarator of such a capture.
static bool function_pointer_member(CompileContext* ctx, TokenText* t, const Capture* c)
{
    SymbolRecord* r = zk_sym(ctx, c->symbol);
    return function_declarator(ctx, t, r->type_link, r->pointer_level + (c->by_reference ? 1 : 0), c->name);
}

// "*(const void**)&name = arg;" by reference (the variable's address) and for an init-capture
// of a function (the pointer), else
// "*(const void**)&name = *(const void* const*)arg;" (its value).
static void function_pointer_sets(CompileContext* ctx, TokenText* t, const char* text, const LambdaParts* l)
{
    for (int i = 0; i < l->count; i++) {
        bool init = init_function(ctx, text, &l->caps[i]) != 0;  // given the pointer itself
        if (!init && !function_pointer_capture(ctx, &l->caps[i]))
            continue;
        for (int side = 0; side < 2; side++) {
            if (side == 1 && (l->caps[i].by_reference || init)) {
                tt_name(t, intern(ctx, "0arg%d", i));
                break;
            }
            tt_char(t, '*');
            tt_char(t, '(');
            tt_name(t, ZK_KEYWORD_ID(ZK_KW_CONST));
            tt_name(t, ZK_KEYWORD_ID(ZK_KW_VOID));
            tt_char(t, '*');
            if (side == 1)
                tt_name(t, ZK_KEYWORD_ID(ZK_KW_CONST));
            tt_char(t, '*');
            tt_char(t, ')');
            if (side == 0) {
                tt_char(t, '&');
                tt_name(t, l->caps[i].name);
                tt_char(t, '=');
            } else {
                tt_name(t, intern(ctx, "0arg%d", i));
            }
        }
        tt_char(t, ';');
    }
}

static void array_copies(CompileContext* ctx, TokenText* t, const LambdaParts* l)
{
    int n = intern(ctx, "0bytes", 0);
    for (int i = 0; i < l->count; i++) {
        if (l->caps[i].by_reference || !is_array_capture(ctx, &l->caps[i]) ||
            elements_by_constructor(ctx, &l->caps[i]))
            continue;
        tt_char(t, '{');
        tt_name(t, ZK_KEYWORD_ID(ZK_KW_UNSIGNED));
        tt_name(t, n);
        tt_char(t, '=');
        tt_name(t, ZK_KEYWORD_ID(ZK_KW_SIZEOF));
        tt_char(t, '(');
        tt_name(t, l->caps[i].name);
        tt_char(t, ')');
        tt_char(t, ';');
        tt_name(t, ZK_KEYWORD_ID(ZK_KW_WHILE));
        tt_char(t, '(');
        tt_name(t, n);
        tt_char(t, '-');
        tt_char(t, '-');
        tt_char(t, ')');
        bytes_of(t, l->caps[i].name, false);
        tt_char(t, '[');
        tt_name(t, n);
        tt_char(t, ']');
        tt_char(t, '=');
        bytes_of(t, intern(ctx, "0arg%d", i), true);
        tt_char(t, '[');
        tt_name(t, n);
        tt_char(t, ']');
        tt_char(t, ';');
        tt_char(t, '}');
    }
}

// "template <class 0auto1, ...>" before the call of a generic lambda.
static void template_head(CompileContext* ctx, TokenText* t, int count)
{
    tt_name(t, ZK_KEYWORD_ID(ZK_KW_TEMPLATE));
    tt_char(t, '<');
    for (int i = 1; i <= count; i++) {
        if (i > 1)
            tt_char(t, ',');
        tt_name(t, ZK_KEYWORD_ID(ZK_KW_CLASS));
        tt_name(t, intern(ctx, "0auto%d", i));
    }
    tt_char(t, '>');
}

// The parameter list (each auto named by its template parameter), const unless mutable, and
// the trailing result of the call.
static void call_tail(CompileContext* ctx, TokenText* t, const char* text, const LambdaParts* l)
{
    if (l->params >= 0) {
        int n = 0;
        for (int i = l->params; i < l->params_end;) {
            unsigned char m = (unsigned char)text[i];
            int size = m < ZK_TOKEN_TEXT ? zk_marker_size(m) : 1;
            if (m == ZK_TOK_NAME && keyword_row_at(ctx, text, i, l->params_end) == ZK_KW_AUTO)
                tt_name(t, intern(ctx, "0auto%d", ++n));
            else
                tt_copy(t, text, i, i + size);
            i += size;
        }
    } else {
        tt_char(t, '(');
        tt_char(t, ')');
    }
    if (!l->is_mutable && (l->count || l->this_captured || l->generic))
        tt_name(t, ZK_KEYWORD_ID(ZK_KW_CONST));
    if (l->trailing >= 0)
        tt_copy(t, text, l->trailing, l->trailing_end);
}

// The closure class as a token text: "name { members; constructor; call operator }".
static bool class_text(CompileContext* ctx, TokenText* t, char* text, const LambdaParts* l, int cls_name,
                       int32_t self_class)
{
    int self = intern(ctx, "0self", 0);
    tt_name(t, cls_name);
    tt_char(t, '{');
    if (!l->count && !l->this_captured && !l->generic && !l->object) {
        // No closure: the lambda is a function of its own, and its value that function's address.
        tt_name(t, ZK_KEYWORD_ID(ZK_KW_STATIC));
        tt_name(t, ZK_KEYWORD_ID(ZK_KW_AUTO));
        tt_name(t, intern(ctx, "0call", 0));
        call_tail(ctx, t, text, l);
        body_copy(ctx, t, text, l, self);
        tt_char(t, '}');
        return true;
    }
    for (int i = 0; i < l->count; i++) {
        if (function_pointer_capture(ctx, &l->caps[i])) {
            if (!function_pointer_member(ctx, t, &l->caps[i]))
                return false;
            tt_char(t, ';');
            continue;
        }
        if (int32_t f = init_function(ctx, text, &l->caps[i])) {
            // An init-capture of a function: a pointer to it, "R (*name)(P...)".
            if (!function_declarator(ctx, t, f, 1, l->caps[i].name))
                return false;
            tt_char(t, ';');
            continue;
        }
        if (!member_type_tokens(ctx, t, text, &l->caps[i]))
            return false;
        bool array = is_array_capture(ctx, &l->caps[i]);
        if (array && l->caps[i].by_reference) {
            // An array by reference: a pointer to the array, "T (*a)[n]".
            tt_char(t, '(');
            tt_char(t, '*');
            tt_name(t, l->caps[i].name);
            tt_char(t, ')');
        } else {
            if (l->caps[i].by_reference)
                tt_char(t, '*');  // a capture by reference is reached through a pointer
            tt_name(t, l->caps[i].name);
        }
        if (array)
            bounds_tokens(ctx, t, l->caps[i].symbol);
        tt_char(t, ';');
    }
    // Inside a const member function (the call operator of an enclosing lambda
    // among them) the captured object is const.
    bool const_self = zk_sym_valid(ctx, ctx->current_function) &&
                      (zk_sym(ctx, ctx->current_function)->flags & ZK_SF_CONST_MEMBER);
    if (l->this_captured) {
        if (const_self && !l->this_copied)
            tt_name(t, ZK_KEYWORD_ID(ZK_KW_CONST));
        symbol_token(t, self_class);
        if (!l->this_copied)
            tt_char(t, '*');  // the object itself by "this"; by "*this" a copy of it
        tt_name(t, self);
        tt_char(t, ';');
    }
    // The constructor: each member from an argument of its own.
    tt_name(t, cls_name);
    tt_char(t, '(');
    bool listed = false;
    for (int i = 0; i < l->count; i++) {
        int from[ZK_LAMBDA_PARTS_MAX], to[ZK_LAMBDA_PARTS_MAX];
        int parts = in_place_parts(ctx, text, &l->caps[i], from, to);
        for (int k = 0; k < parts; k++) {
            // An object built in place: its arguments, each of the type auto gives it.
            Capture part = { 0, 0, false, false, from[k], to[k] };
            if (listed)
                tt_char(t, ',');
            listed = true;
            if (!init_type_tokens(ctx, t, text, &part))
                return false;
            tt_name(t, part_name(ctx, i, k));
        }
        if (parts >= 0)
            continue;
        if (listed)
            tt_char(t, ',');
        listed = true;
        if ((is_array_capture(ctx, &l->caps[i]) && !l->caps[i].by_reference) ||
            function_pointer_capture(ctx, &l->caps[i]) || init_function(ctx, text, &l->caps[i])) {
            // An array by copy: its first element's address, its bytes copied in the body; a
            // pointer to a function: its variable's address; an init-capture of a function: the
            // pointer itself.
            tt_name(t, ZK_KEYWORD_ID(ZK_KW_CONST));
            tt_name(t, ZK_KEYWORD_ID(ZK_KW_VOID));
            tt_char(t, '*');
            tt_name(t, intern(ctx, "0arg%d", i));
            continue;
        }
        member_type_tokens(ctx, t, text, &l->caps[i]);
        if (l->caps[i].init_to && !l->caps[i].by_reference) {
            tt_name(t, ZK_KEYWORD_ID(ZK_KW_CONST));  // the value of an init-capture may be a temporary
            tt_char(t, '&');
            tt_name(t, intern(ctx, "0arg%d", i));
            continue;
        }
        if (is_array_capture(ctx, &l->caps[i])) {
            tt_char(t, '(');
            tt_char(t, '*');
            tt_name(t, intern(ctx, "0arg%d", i));
            tt_char(t, ')');
            bounds_tokens(ctx, t, l->caps[i].symbol);
            continue;
        }
        tt_char(t, l->caps[i].by_reference ? '*' : '&');
        tt_name(t, intern(ctx, "0arg%d", i));
    }
    if (l->this_captured) {
        if (listed)
            tt_char(t, ',');
        if (const_self || l->this_copied)
            tt_name(t, ZK_KEYWORD_ID(ZK_KW_CONST));
        symbol_token(t, self_class);
        tt_char(t, '*');
        tt_name(t, intern(ctx, "0arg%d", l->count));
    }
    tt_char(t, ')');
    bool first = true;
    for (int i = 0; i <= l->count; i++) {
        if (i == l->count && !l->this_captured)
            break;
        if (i < l->count && ((is_array_capture(ctx, &l->caps[i]) && !l->caps[i].by_reference &&
                              !elements_by_constructor(ctx, &l->caps[i])) ||
                             function_pointer_capture(ctx, &l->caps[i]) || init_function(ctx, text, &l->caps[i])))
            continue;
        tt_char(t, first ? ':' : ',');
        first = false;
        if (i < l->count && elements_by_constructor(ctx, &l->caps[i])) {
            tt_name(t, l->caps[i].name);
            element_braces(ctx, t, &l->caps[i], intern(ctx, "0arg%d", i));
            continue;
        }
        int from[ZK_LAMBDA_PARTS_MAX], to[ZK_LAMBDA_PARTS_MAX];
        int parts = i < l->count ? in_place_parts(ctx, text, &l->caps[i], from, to) : -1;
        if (parts >= 0) {
            tt_name(t, l->caps[i].name);
            tt_char(t, '(');
            for (int k = 0; k < parts; k++) {
                if (k)
                    tt_char(t, ',');
                tt_name(t, part_name(ctx, i, k));
            }
            tt_char(t, ')');
            continue;
        }
        tt_name(t, i < l->count ? l->caps[i].name : self);
        tt_char(t, '(');
        if (i == l->count && l->this_copied)
            tt_char(t, '*');  // the copy from the object
        tt_name(t, intern(ctx, "0arg%d", i));
        tt_char(t, ')');
    }
    tt_char(t, '{');
    array_copies(ctx, t, l);
    function_pointer_sets(ctx, t, text, l);
    tt_char(t, '}');
    // The call operator.
    if (l->generic)
        template_head(ctx, t, l->generic);
    tt_name(t, ZK_KEYWORD_ID(ZK_KW_AUTO));
    tt_name(t, ZK_KEYWORD_ID(ZK_KW_OPERATOR));
    tt_char(t, '(');
    tt_char(t, ')');
    call_tail(ctx, t, text, l);
    body_copy(ctx, t, text, l, self);
    tt_char(t, '}');
    return true;
}

enum : uint64_t { ZK_DIGEST_BASIS = 14695981039346656037ull, ZK_DIGEST_PRIME = 1099511628211ull };

// A digest of the bytes [start, end).
static uint64_t text_digest(const char* text, int start, int end)
{
    uint64_t h = ZK_DIGEST_BASIS;
    for (int i = start; i < end; i++)
        h = (h ^ (unsigned char)text[i]) * ZK_DIGEST_PRIME;
    return h;
}

// Whether the class of an entry still stands in the store: a class made while a trial read a
// body is given up with that trial's records.
static bool entry_class_stands(CompileContext* ctx, const LambdaEntry* e)
{
    return e->cls && zk_sym_valid(ctx, e->cls) && zk_sym_name(ctx, e->cls) == e->name &&
           zk_sym(ctx, e->cls)->type_code >= ZK_TC_STRUCT && zk_sym(ctx, e->cls)->type_code <= ZK_TC_CLASS;
}

// The entry of the lambda at start. Texts made for one reading and freed may be made again at
// the same place: the lambda's bytes must be the same as well. A body kept in the text store is
// read from a new copy each time: there the same place and bytes in the same function find it.
static LambdaEntry* entry_find(CompileContext* ctx, const char* text, int start, int end)
{
    LambdaEntry* rows = (LambdaEntry*)ctx->lambda_table;
    LambdaEntry* copied = NULL;
    for (int i = 0; rows && i < ctx->lambda_count; i++) {
        LambdaEntry* e = &rows[i];
        if (!e->cls || e->start != start || e->end > end || e->instance != ctx->current_function ||
            e->digest != text_digest(text, start, e->end) || !entry_class_stands(ctx, e))
            continue;
        if (e->text == text)
            return e;
        if (!copied)
            copied = e;
    }
    return copied;
}

static LambdaEntry* entry_add(CompileContext* ctx)
{
    if (ctx->lambda_count >= ctx->lambda_capacity &&
        !ZK_growRealloc(&ctx->lambda_table, ctx->lambda_count, &ctx->lambda_capacity, 1, sizeof(LambdaEntry),
                        ZK_LAMBDA_TABLE_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return NULL;
    }
    LambdaEntry* e = &((LambdaEntry*)ctx->lambda_table)[ctx->lambda_count++];
    memset(e, 0, sizeof *e);
    return e;
}

// Makes the closure class of the lambda at start; its table entry, or NULL after a message.
// owner: the function the entry is kept for; file_scope_at above 0: the class is made at that
// store length, at file scope (the scope above it, its parameters, is given up).
static LambdaEntry* lambda_class(CompileContext* ctx, char* text, int start, int end, int32_t owner,
                                 int32_t file_scope_at)
{
    int line = ctx->current_line;
    LambdaParts l;
    memset(&l, 0, sizeof l);
    // A returned lambda's class is made while its function is declared: the captures are
    // read as that function's body reads them.
    int32_t outer = ctx->current_function, outer_class = ctx->defining_class;
    if (file_scope_at > 0 && zk_sym_valid(ctx, owner))
        ctx->current_function = owner;
    int close = skip_balanced(ctx, text, start + 1, end, ZK_SKIP_MATCHING_BRACKET);
    int mode = ctx->report_mode;
    ctx->report_mode = ZK_REPORT_NONE;  // the capture list's faults are told at each use
    bool ok = close <= end && read_captures(ctx, text, start + 1, close - 1, &l) && read_parts(ctx, text, close, end, &l);
    ctx->report_mode = mode;
    int line_end = ctx->current_line;
    ctx->current_line = line;
    if (!ok) {
        ctx->current_function = outer;
        ZK_compile_err(ZK_MSG_LAMBDA_SYNTAX, ctx, 0, 0, '[', ZK_SITE_LAMBDA, -1);
        return NULL;
    }
    if (l.default_capture)
        default_captures(ctx, text, &l);
    int32_t self_class = zk_sym_valid(ctx, ctx->current_function) ? zk_sym(ctx, ctx->current_function)->owner : 0;
    if (!self_class)
        l.this_captured = false;
    l.object = file_scope_at > 0;  // the function's result is this class: an object of it
    int serial = ctx->lambda_count + 1;
    int cls_name = intern(ctx, "0lambda%d", serial);
    TokenText t;
    memset(&t, 0, sizeof t);
    bool written = class_text(ctx, &t, text, &l, cls_name, self_class);
    ctx->current_function = outer;
    if (!written) {
        // A capture whose type has no spelling as a member here: an array, a pointer to a
        // function, or the value of an init-capture (a function, a reference to an array).
        int32_t array = 0;
        for (int i = 0; i < l.count && !array; i++)
            if (is_array_capture(ctx, &l.caps[i]))
                array = l.caps[i].symbol;
        if (array)
            ZK_compile_err(ZK_MSG_LAMBDA_ARRAY, ctx, array, 0, 0, 0, -1);
        else
            ZK_compile_err(ZK_MSG_LAMBDA_SYNTAX, ctx, 0, 0, '[', ZK_SITE_LAMBDA, -1);
        tt_free(&t);
        return NULL;
    }
    if (!tt_finish(&t)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        tt_free(&t);
        return NULL;
    }
    memset(t.data + t.length, 0, ZK_TOKEN_TAIL_ZEROS);
    int32_t stored = body_text_store(ctx, t.data, t.length + ZK_TOKEN_TAIL_ZEROS);
    int length = t.length;
    tt_free(&t);
    // The entry is made before the class, so that lambdas inside it see its captures.
    LambdaEntry* e = stored ? entry_add(ctx) : NULL;
    if (!e)
        return NULL;
    int row = (int)(e - (LambdaEntry*)ctx->lambda_table);
    e->name = cls_name;
    e->object = l.object;
    for (int i = 0; i < l.count; i++)
        if (l.caps[i].by_reference)
            e->ref_names[e->ref_count++] = l.caps[i].name;
    if (file_scope_at > 0) {
        ctx->symbol_store_length = file_scope_at;
        ctx->scope_depth--;
        local_index_drop(ctx);
    }
    // The class is compiled from the stored copy; its member bodies are compiled from there later.
    int bodies = ctx->deferred_body_count;
    ctx->report_mode = ZK_REPORT_ALL;  // the class text is the compiler's own: a fault in it is shown
    int q = stored, name = 0, size = 0, align = 0;
    char* texts = body_texts_copy(ctx);  // the store may grow while the class is compiled
    int32_t cls = texts ? compile_class_specifier(ctx, texts, &q, stored + length, &name, &size, &align,
                                                  ZK_KEYWORD_ID(ZK_KW_STRUCT), 0, ZK_BLOCK_STATEMENT, 0, 0)
                        : 0;
    free(texts);
    for (int i = bodies; i < ctx->deferred_body_count; i++)
        if (!ctx->deferred_bodies[i].text_place)
            ctx->deferred_bodies[i].text_place = ZK_BODY_TEXT_STORED;
    ctx->report_mode = mode;
    ctx->current_line = line;
    e = &((LambdaEntry*)ctx->lambda_table)[row];  // the table may have grown
    if (!cls || size == ZK_CLASS_ERROR)
        return NULL;  // the entry stays without a class: it is never found
    e->text = text;
    e->start = start;
    e->end = l.body_end;
    e->line_end = line_end;
    e->cls = cls;
    e->instance = owner;
    e->name = cls_name;
    e->digest = text_digest(text, start, l.body_end);
    if (file_scope_at > 0)
        e->waits_for = outer_class;
    return e;
}

bool lambda_text_parts(CompileContext* ctx, char* text, int start, int end, int* params, int* body, int* body_end)
{
    int line = ctx->current_line, mode = ctx->report_mode;
    ctx->report_mode = ZK_REPORT_NONE;
    LambdaParts l;
    memset(&l, 0, sizeof l);
    int close = skip_balanced(ctx, text, start + 1, end, ZK_SKIP_MATCHING_BRACKET);
    bool ok = close > start && close <= end && read_parts(ctx, text, close, end, &l);
    ctx->report_mode = mode;
    ctx->current_line = line;
    if (!ok)
        return false;
    *params = l.params;
    *body = l.body;
    *body_end = l.body_end;
    return true;
}

bool lambda_copies_this(CompileContext* ctx, char* text, int start, int end)
{
    int line = ctx->current_line, mode = ctx->report_mode;
    ctx->report_mode = ZK_REPORT_NONE;
    LambdaParts l;
    memset(&l, 0, sizeof l);
    int close = skip_balanced(ctx, text, start + 1, end, ZK_SKIP_MATCHING_BRACKET);
    bool ok = close > start && close <= end && read_captures(ctx, text, start + 1, close - 1, &l);
    ctx->report_mode = mode;
    ctx->current_line = line;
    return ok && l.this_captured && l.this_copied;
}

void lambda_init_captures_declare(CompileContext* ctx, char* text, int start, int end, int32_t f)
{
    int line = ctx->current_line, mode = ctx->report_mode;
    ctx->report_mode = ZK_REPORT_NONE;
    LambdaParts l;
    memset(&l, 0, sizeof l);
    int close = skip_balanced(ctx, text, start + 1, end, ZK_SKIP_MATCHING_BRACKET);
    bool ok = close > start && close <= end && read_captures(ctx, text, start + 1, close - 1, &l);
    TokenText t;
    memset(&t, 0, sizeof t);
    for (int i = 0; ok && i < l.count; i++) {
        if (!l.caps[i].init_to)
            continue;
        tt_name(&t, ZK_KEYWORD_ID(ZK_KW_AUTO));
        if (l.caps[i].by_reference)
            tt_char(&t, '&');
        tt_name(&t, l.caps[i].name);
        tt_char(&t, '=');
        tt_char(&t, '(');
        tt_copy(&t, text, l.caps[i].init_from, l.caps[i].init_to);
        tt_char(&t, ')');
        tt_char(&t, ';');
    }
    if (ok && t.length && tt_finish(&t)) {
        ByteBuffer code = { NULL, 0, 0 };
        StatementNesting nesting;
        memset(&nesting, 0, sizeof nesting);
        int frame = 0, q = 0, in_body = ctx->in_function_body;
        ctx->in_function_body++;
        compile_block(ctx, t.data, &q, t.length, &code, &frame, NULL, f, 0, &nesting, ZK_BLOCK_FUNCTION_BODY);
        ctx->in_function_body = (uint8_t)in_body;
        free(code.data);
    }
    tt_free(&t);
    ctx->report_mode = mode;
    ctx->current_line = line;
}

bool lambda_is_closure(CompileContext* ctx, int32_t cls)
{
    return entry_of_class(ctx, cls) != NULL;
}

void lambda_results_after_class(CompileContext* ctx, int32_t cls)
{
    for (int i = 0; i < ctx->lambda_count; i++) {
        LambdaEntry* e = &((LambdaEntry*)ctx->lambda_table)[i];
        if (!cls || e->waits_for != cls || !entry_class_stands(ctx, e))
            continue;
        e->waits_for = 0;
        int32_t call = 0;
        class_members_named(ctx, e->cls, ctx->operator_names[ZK_OPC_CALL_NAME], &call, 1);
        DeferredBodyRecord* d = call ? deferred_body_find(ctx, call) : NULL;
        SymbolRecord* f = call ? zk_sym(ctx, call) : NULL;
        if (!d || !d->deduce_return || d->text_place != ZK_BODY_TEXT_STORED || f->type_code != ZK_TC_VOID ||
            f->pointer_level)
            continue;  // its result was read, or is written
        // The result of a call that reads the members of the class being defined then, now complete.
        DeferredBodyRecord r = *d;
        char* texts = body_texts_copy(ctx);
        if (!texts)
            return;
        int32_t scope = ctx->member_scope, line = ctx->current_line;
        ctx->member_scope = e->cls;
        auto_result_early(ctx, call, texts, r.declarator_start, r.text_start, r.text_end);
        ctx->member_scope = scope;
        ctx->current_line = line;
        free(texts);
    }
}

int lambda_class_text(CompileContext* ctx, int32_t cls, char* buffer, int size)
{
    const LambdaEntry* rows = (const LambdaEntry*)ctx->lambda_table;
    for (int i = 0; rows && cls > 0 && i < ctx->lambda_count; i++)
        if (rows[i].cls == cls)
            return snprintf(buffer, (size_t)size, "0lambda%d", i + 1);  // as lambda_class names it
    return 0;
}

bool lambda_is_call(CompileContext* ctx, int32_t f)
{
    return zk_sym_valid(ctx, f) && zk_sym_name(ctx, f) == intern(ctx, "0call", 0) &&
           lambda_is_closure(ctx, zk_sym(ctx, f)->owner);
}

int32_t lambda_early_class(CompileContext* ctx, char* text, int start, int end, int32_t owner, int32_t scope_start)
{
    LambdaEntry* e = lambda_class(ctx, text, start, end, owner, scope_start);
    return e ? e->cls : 0;
}

// The captures of the lambda at start read again, for the arguments of its construction.
static void captures_again(CompileContext* ctx, char* text, int start, int end, LambdaParts* l)
{
    memset(l, 0, sizeof *l);
    int line = ctx->current_line;
    int close = skip_balanced(ctx, text, start + 1, end, ZK_SKIP_MATCHING_BRACKET);
    ctx->current_line = line;
    read_captures(ctx, text, start + 1, close - 1, l);
    read_parts(ctx, text, close, end, l);
    ctx->current_line = line;
    if (l->default_capture)
        default_captures(ctx, text, l);
    if (!zk_sym_valid(ctx, ctx->current_function) || !zk_sym(ctx, ctx->current_function)->owner)
        l->this_captured = false;
}

static bool has_closure(const LambdaParts* l)
{
    return l->count || l->this_captured || l->generic || l->object;
}

// "(a, &b, (e), this)": the arguments of the closure's constructor.
static void construction_args(CompileContext* ctx, TokenText* t, const char* text, const LambdaParts* l)
{
    tt_char(t, '(');
    bool listed = false;
    for (int i = 0; i < l->count; i++) {
        int from[ZK_LAMBDA_PARTS_MAX], to[ZK_LAMBDA_PARTS_MAX];
        int parts = in_place_parts(ctx, text, &l->caps[i], from, to);
        for (int k = 0; k < parts; k++) {
            // The arguments of an object built in place in the closure.
            if (listed)
                tt_char(t, ',');
            listed = true;
            tt_char(t, '(');
            tt_copy(t, text, from[k], to[k]);
            tt_char(t, ')');
        }
        if (parts >= 0)
            continue;
        if (listed)
            tt_char(t, ',');
        listed = true;
        if (l->caps[i].init_to) {
            if (l->caps[i].by_reference)
                tt_char(t, '&');
            if (init_function(ctx, text, &l->caps[i])) {
                tt_char(t, '(');
                tt_name(t, ZK_KEYWORD_ID(ZK_KW_CONST));
                tt_name(t, ZK_KEYWORD_ID(ZK_KW_VOID));
                tt_char(t, '*');
                tt_char(t, ')');
            }
            tt_char(t, '(');
            tt_copy(t, text, l->caps[i].init_from, l->caps[i].init_to);
            tt_char(t, ')');
            continue;
        }
        if ((l->caps[i].by_reference && !l->caps[i].through_pointer) || function_pointer_capture(ctx, &l->caps[i]))
            tt_char(t, '&');
        else if (!l->caps[i].by_reference && l->caps[i].through_pointer)
            tt_char(t, '*');  // the variable the enclosing lambda's pointer member reaches
        tt_name(t, l->caps[i].name);
    }
    if (l->this_captured) {
        if (listed)
            tt_char(t, ',');
        tt_name(t, ctx->fixed_names[ZK_FN_THIS]);
    }
    tt_char(t, ')');
}

int compile_lambda(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, int32_t* frame,
                   AttrRecord* result)
{
    int start = *pos;
    LambdaEntry* e = entry_find(ctx, text, start, end);
    if (!e)
        e = lambda_class(ctx, text, start, end, ctx->current_function, 0);
    if (!e) {
        // The whole lambda is stepped over, so that its body gives no further messages.
        int line = ctx->current_line;
        int close = skip_balanced(ctx, text, start + 1, end, ZK_SKIP_MATCHING_BRACKET);
        LambdaParts parts;
        memset(&parts, 0, sizeof parts);
        *pos = close > start ? close : start + 1;
        if (close > start && close <= end && read_parts(ctx, text, close, end, &parts))
            *pos = parts.body_end;
        else
            ctx->current_line = line;
        // Reported: the lambda stands for a value of no type, which draws no further message.
        result->kind = result->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    int32_t cls_name = e->name, lambda_end = e->end, line_end = e->line_end;
    LambdaParts l;
    captures_again(ctx, text, start, end, &l);
    l.object = e->object;
    TokenText t;
    memset(&t, 0, sizeof t);
    if (!has_closure(&l)) {
        tt_char(&t, '&');
        tt_name(&t, cls_name);
        tt_char(&t, ':');
        tt_char(&t, ':');
        tt_name(&t, intern(ctx, "0call", 0));
    } else {
        tt_name(&t, cls_name);
        construction_args(ctx, &t, text, &l);
    }
    int lr = ZK_LEVEL_ERROR;
    if (tt_finish(&t)) {
        int32_t p = 0;
        lr = compile_unary_primary(ctx, code, t.data, &p, t.length, frame, result);
    }
    tt_free(&t);
    *pos = lambda_end;
    ctx->current_line = line_end;
    return lr;
}

bool lambda_construct_in_place(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t cls,
                               const ByteBuffer* where, char* text, int* pos, int end, bool bare)
{
    int line = ctx->current_line, p = *pos;
    int c = next_at(ctx, text, &p, end);
    if (!bare && c == '(') {
        p++;
        c = next_at(ctx, text, &p, end);
    }
    LambdaEntry* e = c == '[' ? entry_find(ctx, text, p, end) : NULL;
    int behind = e ? e->end : 0;
    int stop = e ? next_at(ctx, text, &behind, end) : 0;
    ctx->current_line = line;
    if (!e || e->cls != cls || (bare ? !strchr(",;)}", stop) || !stop : stop != ')'))
        return false;  // not a lambda of this class standing alone
    LambdaParts l;
    captures_again(ctx, text, p, end, &l);
    l.object = e->object;
    if (!has_closure(&l))
        return false;
    TokenText t;
    memset(&t, 0, sizeof t);
    construction_args(ctx, &t, text, &l);
    bool built = false;
    if (tt_finish(&t)) {
        int32_t q = 0;
        built = construct_object(ctx, code, frame, cls, where, 1, t.data, &q, t.length, ZK_INIT_GROUP, 0);
    }
    tt_free(&t);
    *pos = bare ? behind : behind + 1;
    ctx->current_line = e->line_end;
    return built;
}
