// Deduction of `auto` declarations: the type of a declared object taken from
// its initialiser (or from the element of a range-based for), written into
// the declaration's specifiers before the symbol is made.
#include <stdlib.h>
#include <string.h>

#include "template_store.h"
#include "zkdeclare.h"
#include "zkir.h"
#include "zkexpr.h"

// Lambdas called inside the returns of lambdas called in a return, read for a result at most.
enum { ZK_CALLED_LAMBDA_NESTING_MAX = 16 };

// The size of one object of a type code (a class: its class's size).
static int32_t auto_base_size(CompileContext* ctx, int type_code, int32_t type_symbol, int32_t fallback)
{
    switch (type_code) {
    case ZK_TC_CHAR: case ZK_TC_UCHAR: return 1;
    case ZK_TC_SHORT: case ZK_TC_USHORT: return 2;
    case ZK_TC_INT: case ZK_TC_UINT: case ZK_TC_FLOAT: return 4;
    case ZK_TC_INT64: case ZK_TC_UINT64: case ZK_TC_DOUBLE: return 8;
    case ZK_TC_STRUCT: case ZK_TC_UNION: case ZK_TC_CLASS:
        return zk_sym_valid(ctx, type_symbol) ? zk_sym(ctx, type_symbol)->size : fallback;
    default: return fallback;
    }
}

// The record of an array record's rows (its first dimension dropped); 0 for one dimension.
static int32_t auto_row_record(CompileContext* ctx, int32_t record)
{
    if (!zk_sym_valid(ctx, record) || zk_sym(ctx, record)->dimension_count < 2)
        return 0;
    AttrRecord row;
    array_element_type(ctx, NULL, record, 1, &row);
    return row.type_link;
}

// An array bound by a reference, or decaying to a pointer to its first row: the declaration
// takes the array type record, as a typedef of the array would give it.
static bool auto_array_type(CompileContext* ctx, DeclSpecRecord* d, const AttrRecord* a, int32_t record,
                            bool reference)
{
    if (!zk_sym_valid(ctx, record))
        return false;
    int declared = d->pointer_level - (reference ? 1 : 0);
    if (declared > (reference ? 0 : 1))
        return false;  // auto* bound to an array, or more stars than it decays to
    SymbolRecord* r = zk_sym(ctx, record);
    d->bits |= ZK_DS_ARRAY_TYPE;
    d->base_type_code = ZK_TC_ARRAY;
    d->type_link = record;
    d->type_symbol = r->type;
    d->base_size = r->size;
    d->pointer_level = 1;
    d->kind = ZK_TC_POINTER;
    if (!d->const_code)
        d->const_code = a->qualifiers;
    return true;
}

bool auto_apply_type(CompileContext* ctx, DeclSpecRecord* d, const AttrRecord* a, bool lvalue)
{
    bool bound = (d->bits & (ZK_DS_REFERENCE | ZK_DS_RVALUE_REFERENCE)) != 0;
    if (a->kind == ZK_TC_ARRAY && bound && !(a->flags & ZK_SF_FUNCTION)) {
        if (lvalue && (d->bits & ZK_DS_RVALUE_REFERENCE)) {
            d->bits &= ~(uint64_t)ZK_DS_RVALUE_REFERENCE;  // auto&& bound to an lvalue is an lvalue reference
            d->bits |= ZK_DS_REFERENCE;
        }
        return auto_array_type(ctx, d, a, array_value_record(ctx, a), true);
    }
    int32_t row = a->kind == ZK_TC_ARRAY && !bound ? auto_row_record(ctx, array_value_record(ctx, a)) : 0;
    if (row)
        return auto_array_type(ctx, d, a, row, false);  // an array of arrays decays to a pointer to its first row
    int32_t pointee = a->kind == ZK_TC_POINTER && !bound ? array_pointee_record(ctx, a) : 0;
    if (pointee)
        return auto_array_type(ctx, d, a, pointee, false);  // the address of an array: a pointer to it
    // The array that a reference to an array names, of one dimension: its element type decays.
    // (A row of such an array keeps the whole array's record: the row's own is taken.)
    AttrRecord element;
    int32_t named = a->kind == ZK_TC_ARRAY && a->type_code == ZK_TC_ARRAY ? array_value_record(ctx, a) : 0;
    if (zk_sym_valid(ctx, named) && zk_sym(ctx, named)->dimension_count == 1 &&
        !(d->bits & (ZK_DS_REFERENCE | ZK_DS_RVALUE_REFERENCE))) {
        SymbolRecord* t = zk_sym(ctx, named);
        element = *a;
        element.type_code = t->type_code;
        element.pointer_level = t->pointer_level;
        element.type_symbol = t->type;
        element.type_link = 0;
        element.dimension_count = 0;
        element.flags &= ~(uint32_t)(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
        int32_t count = zk_ir_read32(ctx->symbol_store + named + ZK_SYMBOL_HEAD);
        element.size = count > 0 ? t->size / count : t->size;
        a = &element;
    }
    int type_code = a->type_code;
    int level = a->pointer_level;
    int32_t link = a->type_link;
    if (type_code == ZK_TC_ARRAY && level && a->kind != ZK_TC_ARRAY)
        link = array_value_record(ctx, a);  // a pointer to a row: the row's own record
    bool reference = (d->bits & (ZK_DS_REFERENCE | ZK_DS_RVALUE_REFERENCE)) != 0;
    if (a->kind == ZK_TC_ARRAY && !reference) {
        level++;  // an array decays to a pointer to its element
        link = 0;
    } else if (a->kind == ZK_TC_FUNCTION || (a->flags & ZK_SF_FUNCTION)) {
        type_code = ZK_TC_FUNCTION;
        if (!level)
            level = 1;
    }
    int declared = d->pointer_level - (reference ? 1 : 0);
    if (declared > level)
        return false;  // more stars than the value has levels: auto* p = 5
    declared = level;
    d->pointer_level = (uint8_t)(declared + (reference ? 1 : 0));
    if (reference && !lvalue && (d->bits & ZK_DS_REFERENCE)) {
        d->bits &= ~(uint64_t)ZK_DS_REFERENCE;
        d->bits |= ZK_DS_RVALUE_REFERENCE;
    }
    d->base_type_code = (uint8_t)type_code;
    d->type_symbol = a->type_symbol;
    if (a->kind == ZK_TC_ARRAY && reference)
        d->base_type_code = (uint8_t)a->type_code;
    d->type_link = link;
    d->kind = d->pointer_level ? ZK_TC_POINTER : (uint8_t)type_code;
    if (a->flags & ZK_SF_LONG)
        d->bits |= ZK_DS_LONG;
    if ((a->flags & ZK_SF_SIGNED) && type_code == ZK_TC_CHAR)
        d->bits |= ZK_DS_SIGNED;
    // A value copy drops its own const; a pointer or reference keeps what it points at.
    if (!d->const_code && (level || reference))
        d->const_code = a->qualifiers;
    d->base_size = auto_base_size(ctx, type_code, a->type_symbol, a->size);
    return true;
}

int auto_deduce_initializer(CompileContext* ctx, char* text, int position, int end, DeclSpecRecord* d)
{
    int line = ctx->current_line, mode = ctx->report_mode;
    ctx->report_mode = ZK_REPORT_NONE;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    int32_t p = position + 1;  // past the '='
    int r = ZK_compile_get_const_var(ctx, text, &p, end, &a, 0);
    if (r != ZK_LEVEL_ERROR && (a.flags & ZK_SF_FUNCTION) && !a.pointer_level && p > position + 1) {
        // A function named: the object is a pointer to it, typed as "&f" is.
        TokenText t;
        memset(&t, 0, sizeof t);
        tt_char(&t, '&');
        tt_char(&t, '(');
        tt_copy(&t, text, position + 1, p);
        tt_char(&t, ')');
        int32_t q = 0;
        memset(&a, 0, sizeof a);
        r = tt_finish(&t) ? ZK_compile_get_const_var(ctx, t.data, &q, t.length, &a, 0) : ZK_LEVEL_ERROR;
        tt_free(&t);
    }
    ctx->report_mode = mode;
    ctx->current_line = line;
    if (r == ZK_LEVEL_ERROR || a.kind == ZK_TC_VOID || a.kind == ZK_TC_NO_VALUE || a.kind == ZK_KIND_TYPE_NAME)
        return 0;
    bool lvalue = r == ZK_LEVEL_ADDRESS || r == ZK_VALUE_TO_LOAD;
    return auto_apply_type(ctx, d, &a, lvalue);
}

// The value of a token text, evaluated silently: its level, with the type in a.
static int silent_value(CompileContext* ctx, TokenText* t, AttrRecord* a)
{
    if (!tt_finish(t))
        return ZK_LEVEL_ERROR;
    int line = ctx->current_line, mode = ctx->report_mode;
    ctx->report_mode = ZK_REPORT_NONE;
    memset(a, 0, sizeof *a);
    int32_t p = 0;
    int r = ZK_compile_get_const_var(ctx, t->data, &p, t->length, a, 0);
    ctx->report_mode = mode;
    ctx->current_line = line;
    return r;
}

int auto_deduce_range(CompileContext* ctx, char* text, int position, int end, DeclSpecRecord* d)
{
    int line = ctx->current_line;
    int close = skip_balanced(ctx, text, position + 1, end, ZK_SKIP_MATCHING_PAREN) - 1;
    ctx->current_line = line;
    if (close <= position + 1 || close >= end)
        return 0;
    TokenText t;
    memset(&t, 0, sizeof t);
    char first = 0;
    int open = ZK_compile_get_nextchar(ctx, text, position + 1, end, &first);
    ctx->current_line = line;
    if (first == '{') {
        // A brace list: the element is its first element's value.
        int stop = open + 1, depth = 0;
        for (; stop < close; stop++) {
            unsigned char u = (unsigned char)text[stop];
            if (u < ZK_TOKEN_TEXT) {
                stop += zk_marker_size(u) - 1;
                continue;
            }
            if (depth == 0 && (u == ',' || u == '}'))
                break;
            depth += (u == '(' || u == '[' || u == '{') ? 1 : (u == ')' || u == ']' || u == '}') ? -1 : 0;
        }
        tt_char(&t, '(');
        tt_copy(&t, text, open + 1, stop);
        tt_char(&t, ')');
        AttrRecord a;
        int r = silent_value(ctx, &t, &a);
        tt_free(&t);
        if (r == ZK_LEVEL_ERROR || a.kind == ZK_TC_VOID || a.kind == ZK_TC_NO_VALUE)
            return 0;
        return auto_apply_type(ctx, d, &a, true);
    }
    tt_char(&t, '(');
    tt_copy(&t, text, position + 1, close);
    tt_char(&t, ')');
    AttrRecord a;
    int r = silent_value(ctx, &t, &a);
    if (r != ZK_LEVEL_ERROR && a.kind != ZK_TC_ARRAY && !a.pointer_level) {
        // A class range: the element is what its begin() points at.
        t.length = 0;
        tt_char(&t, '*');
        tt_char(&t, '(');
        tt_copy(&t, text, position + 1, close);
        tt_char(&t, ')');
        tt_char(&t, '.');
        tt_name(&t, ctx->fixed_names[ZK_FN_BEGIN]);
        tt_char(&t, '(');
        tt_char(&t, ')');
        r = silent_value(ctx, &t, &a);
    } else if (r != ZK_LEVEL_ERROR) {
        a.kind = a.pointer_level ? ZK_TC_POINTER : a.type_code;
        a.dimension_count = 0;
        r = ZK_LEVEL_ADDRESS;
    }
    tt_free(&t);
    if (r == ZK_LEVEL_ERROR || a.kind == ZK_TC_VOID || a.kind == ZK_TC_NO_VALUE)
        return 0;
    return auto_apply_type(ctx, d, &a, true);
}

int auto_deduce_braced(CompileContext* ctx, char* text, int position, int end, DeclSpecRecord* d)
{
    int line = ctx->current_line;
    int from = position + 1;
    int stop = brace_element_end(ctx, text, from, end);
    char c = 0;
    int first = ZK_compile_get_nextchar(ctx, text, from, end, &c);
    ctx->current_line = line;
    if (stop >= end || text[stop] != '}' || first >= stop || c == '{')
        return 0;  // empty, nested or more than one element
    TokenText t;
    memset(&t, 0, sizeof t);
    tt_char(&t, '(');
    tt_copy(&t, text, from, stop);
    tt_char(&t, ')');
    AttrRecord a;
    int r = silent_value(ctx, &t, &a);
    tt_free(&t);
    if (r == ZK_LEVEL_ERROR || a.kind == ZK_TC_VOID || a.kind == ZK_TC_NO_VALUE || a.kind == ZK_KIND_TYPE_NAME)
        return 0;
    return auto_apply_type(ctx, d, &a, r == ZK_LEVEL_ADDRESS || r == ZK_VALUE_TO_LOAD);
}

// The result type of function f taken from a returned value: its own const and a
// reference are dropped, an array decays to a pointer.
static void result_from_value(CompileContext* ctx, int32_t f, const AttrRecord* v)
{
    SymbolRecord* s = zk_sym(ctx, f);
    int level = v->pointer_level;
    if (v->kind == ZK_TC_ARRAY)
        level++;
    if (v->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE))
        level = level > 0 ? level - 1 : 0;
    s->type_code = v->type_code;
    s->pointer_level = (uint8_t)level;
    s->kind = level ? ZK_TC_POINTER : v->type_code;
    s->type = v->type_symbol;
    s->size = auto_base_size(ctx, v->type_code, v->type_symbol, v->size);
    s->qualifiers = level ? v->qualifiers : 0;
    s->flags &= ~(uint32_t)(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_LONG | ZK_SF_SIGNED);
    s->flags |= v->flags & (ZK_SF_LONG | ZK_SF_SIGNED);
}

// T{...} at pos, where T names a class: an object of T, typed as T() is (the braces
// name no other type); followed by more (a member, an operator), the rest is read on an
// object of T, "(*(T*)0)". Its level, or ZK_LEVEL_ERROR when pos holds no such object.
static int class_object_by_braces(CompileContext* ctx, char* text, int pos, int end, AttrRecord* v)
{
    int b = tpl_peek(text, pos, end);
    while (b < end) {
        if (tpl_is_name(text, b, end))
            b = tpl_peek(text, b + ZK_TOK_WORD_SIZE, end);
        else if (b + 1 < end && text[b] == ':' && text[b + 1] == ':')
            b = tpl_peek(text, b + 2, end);
        else
            break;
    }
    if (b <= pos || b >= end || text[b] != '{')
        return ZK_LEVEL_ERROR;
    int close = skip_balanced(ctx, text, b + 1, end, ZK_SKIP_MATCHING_BRACE) - 1;
    int after = close < end ? tpl_peek(text, close + 1, end) : end;
    if (close <= b || close >= end || text[close] != '}')
        return ZK_LEVEL_ERROR;
    bool more = after < end && text[after] != ';';
    TokenText t;
    memset(&t, 0, sizeof t);
    if (more) {
        tt_char(&t, '(');
        tt_char(&t, '*');
        tt_char(&t, '(');
    }
    tt_copy(&t, text, pos, b);
    if (more) {
        tt_char(&t, '*');
        tt_char(&t, ')');
        tt_name(&t, ZK_KEYWORD_ID(ZK_KW_NULLPTR));
        tt_char(&t, ')');
        tt_copy(&t, text, close + 1, end);
    } else {
        tt_char(&t, '(');
        tt_char(&t, ')');
    }
    int32_t q = 0;
    memset(v, 0, sizeof *v);
    int r = tt_finish(&t) ? ZK_compile_get_const_var(ctx, t.data, &q, t.length, v, 0) : ZK_LEVEL_ERROR;
    tt_free(&t);
    if (!more && (v->type_code < ZK_TC_STRUCT || v->type_code > ZK_TC_CLASS || v->pointer_level))
        return ZK_LEVEL_ERROR;
    return r;
}

// The value of a return's expression at pos, evaluated silently.
// faulty (when given) tells that the value named something not declared here; without it such
// a value deduces nothing.
static int returned_value(CompileContext* ctx, char* text, int pos, int end, AttrRecord* v, bool* faulty_out = NULL)
{
    int line = ctx->current_line, mode = ctx->report_mode;
    // Faults are counted, not shown: a value whose names are not declared here deduces nothing.
    uint32_t errors = ctx->error_count;
    int32_t warnings = ctx->warning_count;
    ctx->report_mode = ZK_REPORT_COUNT;
    memset(v, 0, sizeof *v);
    int32_t p = pos;
    int r = ZK_compile_get_const_var(ctx, text, &p, end, v, 0);
    if (v->kind == ZK_KIND_DECLARATOR) {
        ctx->error_count = errors;  // a type read where T{...} begins: the object is typed again
        r = class_object_by_braces(ctx, text, pos, end, v);
    }
    ctx->current_line = line;
    bool faulty = ctx->error_count != errors;
    ctx->error_count = errors;
    ctx->warning_count = warnings;
    ctx->report_mode = mode;
    ctx->current_line = line;
    if (faulty_out)
        *faulty_out = faulty;
    if (r == ZK_LEVEL_ERROR || (faulty && !faulty_out) || v->kind > ZK_TC_CLASS)
        return 0;  // no value, a type, or a name not declared here
    if (v->kind == ZK_TC_FUNCTION || (v->flags & ZK_SF_FUNCTION))
        return 0;  // a function designator: not deduced here
    return 1;
}

static bool reference_result(CompileContext* ctx, int32_t f)
{
    const ZkIntList* l = ctx->decl ? &ctx->decl->reference_results : NULL;
    for (int i = 0; l && i < l->count; i++)
        if (l->data[i] == f)
            return true;
    return false;
}

int auto_result_return(CompileContext* ctx, int32_t f, char* text, int pos, int end)
{
    AttrRecord v;
    if (!zk_sym_valid(ctx, f) || reference_result(ctx, f) || !returned_value(ctx, text, pos, end, &v))
        return 0;
    if (ctx->deduce_return == 1) {
        result_from_value(ctx, f, &v);
        ctx->deduce_return = 2;
        return 0;
    }
    SymbolRecord* s = zk_sym(ctx, f);
    int level = v.pointer_level + (v.kind == ZK_TC_ARRAY ? 1 : 0) -
                ((v.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && v.pointer_level ? 1 : 0);
    bool differs = s->type_code != v.type_code || s->pointer_level != level ||
                   ((s->type_code >= ZK_TC_STRUCT || s->type_code <= ZK_TC_LAST_INTEGER) && s->type != v.type_symbol);
    if (!differs)
        return 0;
    ZK_compile_err(ZK_MSG_RETURN_TYPES_DIFFER, ctx, f, (int64_t)(intptr_t)&v, 0, 0, -1);
    return 1;
}

// The first "return" of a body [from, to) and the end of its expression; -1 when none.
// skip_lambdas: the returns inside lambda bodies are passed over.
static int first_return(CompileContext* ctx, const char* text, int from, int to, int* expr_end, bool skip_lambdas = true)
{
    int previous = '{', line = ctx->current_line;
    for (int i = from; i < to;) {
        unsigned char m = (unsigned char)text[i];
        if (m == '[' && skip_lambdas && strchr("=(,{};:?", previous)) {
            // A lambda's own returns are not the body's: its braced body is passed over.
            int k = i + 1;
            while (k < to && text[k] != '{')
                k += (unsigned char)text[k] < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)text[k]) : 1;
            i = k < to ? skip_balanced(ctx, text, k + 1, to, ZK_SKIP_MATCHING_BRACE) : to;
            ctx->current_line = line;
            previous = '}';
            continue;
        }
        if (m >= ZK_TOKEN_TEXT)
            previous = m;
        else if (m >= ZK_TOK_FIRST_SIGNIFICANT)
            previous = m;
        if (m == ZK_TOK_NAME && keyword_row_at(ctx, text, i, to) == ZK_KW_RETURN) {
            int p = i + ZK_TOK_WORD_SIZE, depth = 0;
            for (int k = p; k < to;) {
                unsigned char c = (unsigned char)text[k];
                if (c < ZK_TOKEN_TEXT) {
                    k += zk_marker_size(c);
                    continue;
                }
                if (c == '(' || c == '[' || c == '{')
                    depth++;
                else if ((c == ')' || c == ']' || c == '}') && depth > 0)
                    depth--;
                else if (c == ';' && depth == 0) {
                    *expr_end = k;
                    return p;
                }
                k++;
            }
            return -1;
        }
        i += m < ZK_TOKEN_TEXT ? zk_marker_size(m) : 1;
    }
    return -1;
}

// Whether a body holds a lambda: a '[' where an operand begins.
static bool body_has_lambda(CompileContext* ctx, const char* text, int from, int to)
{
    int previous = '{';
    for (int i = from; i < to;) {
        unsigned char m = (unsigned char)text[i];
        if (m < ZK_TOKEN_TEXT) {
            if (m >= ZK_TOK_FIRST_SIGNIFICANT)
                previous = keyword_row_at(ctx, text, i, to) == ZK_KW_RETURN ? '=' : m;
            i += zk_marker_size(m);
            continue;
        }
        if (m == '[' && strchr("=(,{};:?", previous))
            return true;
        previous = m;
        i++;
    }
    return false;
}

// Declares the parameters of the list at params (none when params is -1) in a scope of their
// own (n.failed when they could not be read); false when the scope could not be opened.
static bool params_scope_open(CompileContext* ctx, char* text, int params, int limit, StatementNesting* n)
{
    int32_t marker = ZK_SCOPE_MARKER;
    if (!gap_write_room(ctx, 4) || ctx->symbol_store_length + 4 > ctx->symbol_store_capacity)
        return false;
    memcpy(ctx->symbol_store + ctx->symbol_store_length, &marker, 4);
    ctx->symbol_store_length += 4;
    local_index_drop(ctx);
    ctx->scope_depth++;
    int in_list = ctx->in_parameter_list;
    ctx->in_parameter_list = 1;
    memset(n, 0, sizeof *n);
    ByteBuffer scratch = { NULL, 0, 0 };
    int area = 0, p = params, line = ctx->current_line;
    if (params >= 0 && next_significant(ctx, text, &p, limit) == '(') {
        p++;
        compile_block(ctx, text, &p, limit, &scratch, &area, NULL, 0, 0, n, ZK_BLOCK_PARAMETERS);
    } else if (params >= 0) {
        n->failed = 1;
    }
    ctx->current_line = line;
    free(scratch.data);
    ctx->in_parameter_list = in_list;
    return true;
}

int auto_trailing_decltype(CompileContext* ctx, char* text, int params, int* pos, int end, AttrRecord* t)
{
    int entry = ctx->symbol_store_length, mode = ctx->report_mode;
    StatementNesting n;
    ctx->report_mode = ZK_REPORT_NONE;
    bool open = params_scope_open(ctx, text, params, *pos, &n);
    ctx->report_mode = mode;
    if (!open)
        return 0;
    char scratch[256];
    ByteBuffer code = { scratch, 0, (int32_t)(ZK_IR_SCAN_BUFFER + sizeof scratch) };
    int32_t p = *pos, frame = 0;
    memset(t, 0, sizeof *t);
    int lr = n.failed ? ZK_LEVEL_ERROR
                      : compile_type_in_expression(ctx, &code, text, &p, end, &frame, t, ZK_KEYWORD_ID(ZK_KW_DECLTYPE));
    ctx->scope_depth--;
    ctx->symbol_store_length = entry;
    local_index_drop(ctx);
    if (lr == ZK_LEVEL_ERROR || t->kind != ZK_KIND_TYPE_NAME)
        return 0;
    *pos = p;
    return 1;
}

// "[..](..){..}(args)" filling [at, end): a lambda called where it is written, and
// nothing more; its parameter list (-1 when none), body and the end of its body.
static bool called_lambda(CompileContext* ctx, char* text, int at, int end, int* params, int* body, int* body_end)
{
    int line = ctx->current_line;
    bool called = false;
    if (lambda_text_parts(ctx, text, at, end, params, body, body_end)) {
        int call = *body_end;
        if (next_significant(ctx, text, &call, end) == '(') {
            int behind = skip_balanced(ctx, text, call + 1, end, ZK_SKIP_MATCHING_PAREN);
            called = behind <= end && next_significant(ctx, text, &behind, end) == 0;
        }
    }
    ctx->current_line = line;
    return called;
}

// The result of f from a lambda that its return calls where it is written: the
// value of the lambda's own first return, read with the lambda's parameters in
// scope; false when that value cannot be read here.
static bool result_from_called_lambda(CompileContext* ctx, int32_t f, char* text, int at, int end, int nesting)
{
    int params = -1, body = 0, body_end = -1, line = ctx->current_line;
    if (nesting > ZK_CALLED_LAMBDA_NESTING_MAX || !called_lambda(ctx, text, at, end, &params, &body, &body_end))
        return false;
    int expr_end = 0;
    int value_at = first_return(ctx, text, body + 1, body_end, &expr_end);
    ctx->current_line = line;
    if (value_at < 0)
        return false;
    int entry = ctx->symbol_store_length;
    StatementNesting n;
    memset(&n, 0, sizeof n);
    bool deduced = false;
    if (!params_scope_open(ctx, text, params, body, &n))
        return false;
    if (!n.failed)
        lambda_init_captures_declare(ctx, text, at, end, f);  // its init-captures are seen as locals
    int inner = value_at;
    if (!n.failed && next_significant(ctx, text, &inner, expr_end) == '[') {
        deduced = result_from_called_lambda(ctx, f, text, inner, expr_end, nesting + 1);
    } else if (!n.failed) {
        // A class value is left to the lambda's own deduction, which may not read it.
        AttrRecord v;
        if (returned_value(ctx, text, value_at, expr_end, &v) &&
            (v.pointer_level || v.type_code < ZK_TC_STRUCT || v.type_code > ZK_TC_CLASS)) {
            result_from_value(ctx, f, &v);
            deduced = true;
        }
    }
    ctx->scope_depth--;
    ctx->symbol_store_length = entry;
    local_index_drop(ctx);
    ctx->current_line = line;
    return deduced;
}

// The statement of a body that begins at from, up to stop: its end behind its ';' or behind
// the '}' that closes its braces.
static int statement_end(const char* text, int from, int stop)
{
    int depth = 0;
    for (int i = from; i < stop;) {
        unsigned char m = (unsigned char)text[i];
        i += m < ZK_TOKEN_TEXT ? zk_marker_size(m) : 1;
        if (m == '(' || m == '[' || m == '{')
            depth++;
        else if ((m == ')' || m == ']' || m == '}') && depth > 0 && --depth == 0 && m == '}')
            return i;
        else if (m == ';' && !depth)
            return i;
    }
    return stop;
}

static void locals_before_return(CompileContext* ctx, int32_t f, char* text, int body, int at, int nesting = 0);

// "auto name = [..](..) {..};" in [from, to): name declared as a local function of the lambda's
// parameters, "R name(P...);", whose result is the lambda's (written after "->", or the value of
// its first return read with its parameters and the locals before that return in scope), so
// that a return that calls it is typed; the lambda's class is not made here. Generic lambdas
// are left out.
static void local_lambda_declare(CompileContext* ctx, int32_t f, char* text, int from, int to, int nesting)
{
    int p = from, line = ctx->current_line;
    if (nesting > ZK_CALLED_LAMBDA_NESTING_MAX || next_significant(ctx, text, &p, to) != ZK_TOK_NAME ||
        keyword_row_at(ctx, text, p, to) != ZK_KW_AUTO)
        return;
    int name_at = p + ZK_TOK_WORD_SIZE;
    if (next_significant(ctx, text, &name_at, to) != ZK_TOK_NAME || keyword_row_at(ctx, text, name_at, to) >= 0)
        return;
    int at = name_at + ZK_TOK_WORD_SIZE;
    if (next_significant(ctx, text, &at, to) != '=')
        return;
    at++;
    int params = -1, body = 0, body_end = -1, behind;
    bool parts = next_significant(ctx, text, &at, to) == '[' &&
                 lambda_text_parts(ctx, text, at, to, &params, &body, &body_end);
    behind = body_end;
    // The statement may end at the lambda's '}' (statement_end), its ';' left to the next.
    int after = parts ? next_significant(ctx, text, &behind, to) : -1;
    if (after != ';' && after != 0) {
        ctx->current_line = line;
        return;
    }
    bool trailing = false;
    int params_end = params >= 0 ? skip_balanced(ctx, text, params + 1, body, ZK_SKIP_MATCHING_PAREN) : -1;
    ctx->current_line = line;
    for (int i = params; i >= 0 && i < body;) {
        unsigned char m = (unsigned char)text[i];
        if (m == ZK_TOK_NAME && i < params_end && keyword_row_at(ctx, text, i, body) == ZK_KW_AUTO)
            return;  // generic
        trailing = trailing || (m == '-' && i + 1 < body && text[i + 1] == '>');
        i += m < ZK_TOKEN_TEXT ? zk_marker_size(m) : 1;
    }
    AttrRecord v;
    memset(&v, 0, sizeof v);
    v.kind = v.type_code = ZK_TC_VOID;
    int expr_end = 0, value_at = trailing ? -1 : first_return(ctx, text, body + 1, body_end, &expr_end);
    if (value_at >= 0) {
        int entry = ctx->symbol_store_length, probe = value_at;
        StatementNesting n;
        if (!params_scope_open(ctx, text, params, body, &n))
            return;
        bool read = false;
        if (!n.failed && next_significant(ctx, text, &probe, expr_end) != '[') {
            lambda_init_captures_declare(ctx, text, at, to, f);
            locals_before_return(ctx, f, text, body, value_at, nesting + 1);
            read = returned_value(ctx, text, value_at, expr_end, &v);
        }
        ctx->scope_depth--;
        ctx->symbol_store_length = entry;
        local_index_drop(ctx);
        ctx->current_line = line;
        if (!read || (v.kind == ZK_TC_VOID && !v.pointer_level))
            return;  // a value that cannot be read here: the name stays undeclared
    }
    // "auto name(P...) -> R;" or "int name(P...);", its result then set from the value.
    TokenText t;
    memset(&t, 0, sizeof t);
    tt_name(&t, ZK_KEYWORD_ID(trailing ? ZK_KW_AUTO : ZK_KW_INT));
    tt_copy(&t, text, name_at, name_at + ZK_TOK_WORD_SIZE);
    if (params < 0) {
        tt_char(&t, '(');
        tt_char(&t, ')');
    }
    for (int i = params >= 0 ? params : body; i < body;) {
        unsigned char m = (unsigned char)text[i];
        int size = m < ZK_TOKEN_TEXT ? zk_marker_size(m) : 1;
        if (!(m == ZK_TOK_NAME && keyword_row_at(ctx, text, i, body) == ZK_KW_MUTABLE))
            tt_copy(&t, text, i, i + size);
        i += size;
    }
    tt_char(&t, ';');
    if (tt_finish(&t)) {
        ByteBuffer code = { NULL, 0, 0 };
        StatementNesting block;
        memset(&block, 0, sizeof block);
        int frame = 0, q = 0;
        compile_block(ctx, t.data, &q, t.length, &code, &frame, NULL, f, 0, &block, ZK_BLOCK_FUNCTION_BODY);
        free(code.data);
        int id = zk_ir_read32(text + name_at + 1);
        int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
        if (!trailing && id != ZK_NAME_NOT_FOUND && id != ZK_NAME_NO_NAME && zk_sym_valid(ctx, s) &&
            (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION))
            result_from_value(ctx, s, &v);
    }
    tt_free(&t);
    ctx->current_line = line;
}

// The statements of a body before its first return at 'at', compiled silently with their code
// dropped, so that the locals they declare are seen by the return's value; only when the return
// stands in the body itself. A statement that makes a lambda is not compiled: a local that holds
// one is declared as a function of its result (local_lambda_declare).
static void locals_before_return(CompileContext* ctx, int32_t f, char* text, int body, int at, int nesting)
{
    int from = body + 1, stop = at - ZK_TOK_WORD_SIZE, depth = 0;
    for (int i = from; i < stop;) {
        unsigned char m = (unsigned char)text[i];
        depth += m == '{' ? 1 : m == '}' ? -1 : 0;
        i += m < ZK_TOKEN_TEXT ? zk_marker_size(m) : 1;
    }
    if (stop <= from || depth)
        return;
    int in_body = ctx->in_function_body, labels = ctx->label_count, gotos = ctx->goto_count;
    int line = ctx->current_line;
    ctx->in_function_body++;
    ByteBuffer code = { NULL, 0, 0 };
    for (int p = from; p < stop;) {
        int next = statement_end(text, p, stop);
        if (!body_has_lambda(ctx, text, p, next)) {
            StatementNesting block;
            memset(&block, 0, sizeof block);
            int frame = 0, q = p;
            compile_block(ctx, text, &q, next, &code, &frame, NULL, f, 0, &block, ZK_BLOCK_FUNCTION_BODY);
            code.length = 0;
        } else {
            local_lambda_declare(ctx, f, text, p, next, nesting);
        }
        p = next > p ? next : stop;
    }
    free(code.data);
    ctx->in_function_body = (uint8_t)in_body;
    ctx->label_count = labels;
    ctx->goto_count = gotos;
    ctx->current_line = line;
}

void auto_result_early(CompileContext* ctx, int32_t f, char* text, int params, int body, int body_end)
{
    int expr_end = 0, line = ctx->current_line;
    int at = first_return(ctx, text, body + 1, body_end, &expr_end);
    if (at < 0)
        return;
    // The parameters are declared in a scope of their own while the value is read.
    int entry = ctx->symbol_store_length, mode = ctx->report_mode;
    ctx->report_mode = ZK_REPORT_NONE;
    StatementNesting n;
    if (!params_scope_open(ctx, text, params, body, &n)) {
        ctx->report_mode = mode;
        return;
    }
    AttrRecord v;
    int lambda_at = at;
    bool starts_lambda = !n.failed && next_significant(ctx, text, &lambda_at, expr_end) == '[' &&
                         !ctx->settings.c_mode_depth;
    if (starts_lambda)
        locals_before_return(ctx, f, text, body, at);
    bool returns_lambda = false, calls_lambda = false;
    if (starts_lambda) {
        // A lambda that is called where it is written is no returned lambda: its call's value is.
        int lp = 0, lb = 0, behind = -1;
        calls_lambda = called_lambda(ctx, text, lambda_at, expr_end, &lp, &lb, &behind);
        returns_lambda = !calls_lambda && behind >= 0 && next_significant(ctx, text, &behind, expr_end) == 0;
        ctx->current_line = line;
    }
    int32_t owner = zk_sym(ctx, f)->owner;
    if (returns_lambda && owner && owner == ctx->defining_class && lambda_copies_this(ctx, text, lambda_at, expr_end)) {
        // Its closure holds a copy of an object whose class is not complete yet: the result is
        // read once the class is (auto_results_after_class).
        ctx->scope_depth--;
        ctx->symbol_store_length = entry;
        local_index_drop(ctx);
        ctx->report_mode = mode;
        ctx->current_line = line;
        return;
    }
    if (returns_lambda) {
        // A returned lambda: its class outlives the declaration, at file scope.
        int depth = ctx->scope_depth;
        int32_t cls = lambda_early_class(ctx, text, lambda_at, expr_end, f, entry);
        if (cls) {
            SymbolRecord* s = zk_sym(ctx, f);
            s->kind = s->type_code = ZK_TC_STRUCT;
            s->type = cls;
            s->size = zk_sym(ctx, cls)->size;
            s->pointer_level = 0;
            s->qualifiers = 0;
            s->flags &= ~(uint32_t)(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_LONG | ZK_SF_SIGNED);
        } else {
            if (ctx->scope_depth == depth)
                ctx->scope_depth--;
            ctx->symbol_store_length = entry;
            local_index_drop(ctx);
        }
        ctx->report_mode = mode;
        ctx->current_line = line;
        return;
    }
    bool faulty = false;
    // A lambda called as the value is made where the body is compiled, with its captures
    // seen from there: its class is not made ahead.
    int value = n.failed || calls_lambda ? 0 : returned_value(ctx, text, at, expr_end, &v, &faulty);
    bool lambdas = body_has_lambda(ctx, text, body + 1, body_end), deduced = false;
    if (calls_lambda) {
        deduced = result_from_called_lambda(ctx, f, text, lambda_at, expr_end, 0);
    } else if (value && !faulty) {
        result_from_value(ctx, f, &v);
        deduced = true;
    } else if (!n.failed && lambdas) {
        // A body that makes lambdas is not compiled ahead: the value of its first return, read
        // with the locals that the statements before it declare, or else that of the first
        // return met in its text stands.
        locals_before_return(ctx, f, text, body, at);
        if (returned_value(ctx, text, at, expr_end, &v, &faulty) && !faulty) {
            result_from_value(ctx, f, &v);
            deduced = true;
        }
    }
    if (!deduced && !n.failed && lambdas) {
        int any_end = 0, any = first_return(ctx, text, body + 1, body_end, &any_end, false);
        if (any >= 0 && returned_value(ctx, text, any, any_end, &v, &faulty)) {
            result_from_value(ctx, f, &v);
            deduced = true;
        }
    }
    if (!deduced && !n.failed && !lambdas) {
        // The value names the body's own locals: the body is compiled silently, its code
        // dropped, and its first return deduces the result.
        int deduce = ctx->deduce_return, in_body = ctx->in_function_body, labels = ctx->label_count;
        int gotos = ctx->goto_count;
        ctx->deduce_return = 1;
        ctx->in_function_body++;
        ByteBuffer code = { NULL, 0, 0 };
        StatementNesting body_nesting;
        memset(&body_nesting, 0, sizeof body_nesting);
        int frame = 0, q = body + 1;
        compile_block(ctx, text, &q, body_end, &code, &frame, NULL, f, 0, &body_nesting, ZK_BLOCK_FUNCTION_BODY);
        free(code.data);
        ctx->deduce_return = (uint8_t)deduce;
        ctx->in_function_body = (uint8_t)in_body;
        ctx->label_count = labels;
        ctx->goto_count = gotos;
    }
    ctx->scope_depth--;
    ctx->symbol_store_length = entry;
    local_index_drop(ctx);
    ctx->report_mode = mode;
    ctx->current_line = line;
}

// Reads again the void result of a member function of cls whose body deduces it: in the first
// pass only those that return a lambda holding a copy of the object, in the second the others
// that return a value. True when a result was read.
static bool results_after_class_pass(CompileContext* ctx, int32_t cls, char* text, bool copies_this)
{
    bool read = false;
    for (int i = 0; i < ctx->deferred_body_count; i++) {
        DeferredBodyRecord r = ctx->deferred_bodies[i];  // the table may grow meanwhile
        SymbolRecord* f = zk_sym_valid(ctx, r.function) ? zk_sym(ctx, r.function) : NULL;
        if (!f || !r.deduce_return || f->owner != cls || f->type_code != ZK_TC_VOID || f->pointer_level ||
            (r.text_place && r.text_place != ZK_BODY_TEXT_STORED))
            continue;
        char* texts = r.text_place ? body_texts_copy(ctx) : text;
        if (!texts)
            return read;
        int expr_end = 0, line = ctx->current_line, at = first_return(ctx, texts, r.text_start + 1, r.text_end, &expr_end);
        int value_at = at;
        int c = at >= 0 ? next_significant(ctx, texts, &value_at, expr_end) : 0;
        bool lambda = c == '[' && lambda_copies_this(ctx, texts, value_at, expr_end);
        if (c && lambda == copies_this) {
            int32_t scope = ctx->member_scope;
            ctx->member_scope = cls;
            auto_result_early(ctx, r.function, texts, r.declarator_start, r.text_start, r.text_end);
            ctx->member_scope = scope;
            f = zk_sym(ctx, r.function);
            read = read || f->type_code != ZK_TC_VOID || f->pointer_level;
        }
        ctx->current_line = line;
        if (texts != text)
            free(texts);
    }
    return read;
}

void auto_results_after_class(CompileContext* ctx, int32_t cls, char* text)
{
    // The results that call those functions are read again once theirs are known.
    if (cls && results_after_class_pass(ctx, cls, text, true))
        results_after_class_pass(ctx, cls, text, false);
}

enum { ZK_REFERENCE_RESULT_STEP = 16, ZK_OOM_REFERENCE_RESULTS = 34404 };

void auto_result_decltype(CompileContext* ctx, int32_t f, char* text, int params, int body, int body_end)
{
    int expr_end = 0, line = ctx->current_line;
    int at = first_return(ctx, text, body + 1, body_end, &expr_end);
    DeclState* d = decl_state(ctx);
    if (at < 0 || !d || !zk_sym_valid(ctx, f))
        return;
    int entry = ctx->symbol_store_length, mode = ctx->report_mode;
    uint32_t errors = ctx->error_count;
    ctx->report_mode = ZK_REPORT_NONE;
    StatementNesting n;
    bool open = params_scope_open(ctx, text, params, body, &n);
    AttrRecord t;
    memset(&t, 0, sizeof t);
    int32_t p = at;
    int lr = open && !n.failed ? initializer_decltype(ctx, text, &p, expr_end, &t) : ZK_LEVEL_ERROR;
    if (open) {
        ctx->scope_depth--;
        ctx->symbol_store_length = entry;
        local_index_drop(ctx);
    }
    ctx->error_count = errors;
    ctx->report_mode = mode;
    ctx->current_line = line;
    uint32_t ref = t.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
    if (lr == ZK_LEVEL_ERROR || !ref)
        return;
    // The result as a function declared to return T& (or T&&) holds it: the address of the object.
    SymbolRecord* s = zk_sym(ctx, f);
    s->flags |= ref;
    s->pointer_level = t.pointer_level;
    s->kind = ZK_TC_POINTER;
    ZkIntList* l = &d->reference_results;
    if (l->count + 1 > l->capacity &&
        !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, 1, 4, ZK_REFERENCE_RESULT_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_REFERENCE_RESULTS, 0, 0, 0, line);
        return;
    }
    l->data[l->count++] = f;
}
