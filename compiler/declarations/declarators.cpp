// The declarator tail and function declarators: the symbol of a declared
// name, parameter lists read with the block compiler, redeclarations, and
// function bodies registered for a later compile.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkir.h"
#include "zkexpr.h"
#include "zkinternal.h"
#include "template_store.h"

enum {
    ZK_SITE_SECOND_BODY = 22,
    ZK_SITE_REDEFINED = 19,
    ZK_SITE_TYPEDEF_PAREN = 191,
    ZK_SITE_OTHER_TYPE = 506,
    ZK_SITE_TYPEDEF_AGAIN = 1179,
    ZK_MSG_INNER_NAME_LIMIT = 0x3FEFFFFF,
};

int skip_balanced(CompileContext* ctx, const char* text, int position, int end, int mode)
{
    int p = position;
    ZK_compile_skip_source_code(ctx, text, &p, end, mode, NULL);
    char close = mode == ZK_SKIP_MATCHING_PAREN ? ')' : mode == ZK_SKIP_MATCHING_BRACE ? '}'
                 : mode == ZK_SKIP_MATCHING_BRACKET ? ']' : 0;
    if (close && p < end && text[p] == close)
        p++;  // past the closing character
    return p;
}

bool paren_value_as_assignment(CompileContext* ctx, char* text, int pos, int end)
{
    int line = ctx->current_line;
    int close = skip_balanced(ctx, text, pos + 1, end, ZK_SKIP_MATCHING_PAREN) - 1;
    ctx->current_line = line;
    if (text[pos] != '(' || close <= pos || close >= end || text[close] != ')')
        return false;
    text[pos] = '=';
    text[close] = (char)ZK_TOK_BLANK;
    return true;
}

int next_significant(CompileContext* ctx, const char* text, int* position, int end)
{
    char c = 0;
    *position = zk_nextchar(ctx, text, *position, end, &c);
    return *position >= end ? 0 : (unsigned char)c;
}

int bind_inner_function(CompileContext* ctx, int name, int symbol)
{
    if (!name_hash_id(ctx, name) || !zk_sym_valid(ctx, symbol))
        return 0;
    uint16_t row_plus_one;
    memcpy(&row_plus_one, (const char*)ctx->name_hash + name + ZK_HASH_ID_INNER_ROW, 2);
    if (!row_plus_one)
        return 0;
    SymbolRecord* r = zk_sym(ctx, symbol);
    r->address = ZK_NAME_INNER_BASE + (row_plus_one - 1);
    r->flags |= ZK_SF_DEFINED;
    return row_plus_one;
}

static bool store_room(CompileContext* ctx, int64_t need, int oom_site)
{
    if (!gap_write_room(ctx, need))
        return false;
    if (ctx->symbol_store && ctx->symbol_store_length + need < ctx->symbol_store_capacity)
        return true;
    int64_t want = (int64_t)ctx->symbol_store_capacity + (need > ZK_STORE_STEP ? need : ZK_STORE_STEP);
    if (want < 2 * (int64_t)ctx->symbol_store_length)
        want = 2 * (int64_t)ctx->symbol_store_length;
    if (want < ctx->symbol_store_length + need + ZK_STORE_START)
        want = ctx->symbol_store_length + need + ZK_STORE_START;
    char* grown = want > INT32_MAX ? NULL : (char*)zk_realloc(ctx->symbol_store, (size_t)want);
    if (!grown) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, oom_site, 0, 0, 0, -1);
        return false;
    }
    if (!ctx->symbol_store)
        memset(grown, 0, ZK_STORE_START);
    ctx->symbol_store = grown;
    ctx->symbol_store_capacity = (int32_t)want;
    return true;
}

// Writes a nameless filler record of `size` bytes at the store end.
static void filler_record(CompileContext* ctx, int32_t at, int32_t size)
{
    SymbolRecord* r = zk_sym(ctx, at);
    memset(r, 0, sizeof *r);
    r->children_length = size - ZK_SYMBOL_OVERHEAD;
    r->address = -1;
    SymbolTrailer t = { size - 4, 0 };
    memcpy(ctx->symbol_store + at + size - ZK_SYMBOL_TRAILER, &t, sizeof t);
}

void read_parameter_list(CompileContext* ctx, char* text, int* position, int end, int function,
                         int* block_start, int* block_length, int* area_size, StatementNesting* nesting)
{
    *block_start = *block_length = 0;
    *area_size = 0;
    int line = ctx->current_line;
    int entry_length = ctx->symbol_store_length;
    if (!store_room(ctx, ZK_PARAM_RESERVE + 4, ZK_OOM_PARAM_STORE)) {
        nesting->failed = 1;
        return;
    }
    filler_record(ctx, entry_length, ZK_PARAM_RESERVE);
    ctx->symbol_store_length = entry_length + ZK_PARAM_RESERVE;
    local_index_drop(ctx);
    int32_t marker = ZK_SCOPE_MARKER;
    memcpy(ctx->symbol_store + ctx->symbol_store_length, &marker, 4);
    ctx->symbol_store_length += 4;
    local_index_drop(ctx);
    ctx->scope_depth++;
    int start = ctx->symbol_store_length;
    nesting->failed = 0;
    ByteBuffer scratch = { NULL, 0, 0 };
    // A member function's object pointer comes first.
    int area = this_argument_test(ctx, function) ? ctx->target.pointer_size : 0;
    // A structure result that is no scalar comes back through a hidden
    // pointer, passed first: the parameters' slots follow it (in both builds:
    // one of 1, 2, 4 or 8 bytes is returned in the result register or pair).
    if (zk_sym_valid(ctx, function)) {
        SymbolRecord* f = zk_sym(ctx, function);
        int32_t n = zk_sym_valid(ctx, f->type) ? zk_sym(ctx, f->type)->size : f->size;
        if (f->kind >= ZK_TC_STRUCT && f->kind <= ZK_TC_CLASS && !f->pointer_level &&
            !class_result_in_register(ctx, function, f->type, n))
            area += ctx->target.pointer_size;
    }
    int in_list = ctx->in_parameter_list;
    ctx->in_parameter_list = 1;
    bool unprototyped = false;
    if (next_significant(ctx, text, position, end) == '(') {
        (*position)++;
        // In C, "()" declares a function without saying its parameters.
        int p = *position, l = ctx->current_line;
        unprototyped = ctx->settings.c_mode_depth && next_significant(ctx, text, &p, end) == ')';
        ctx->current_line = l;
    } else {
        nesting->failed = 1;
    }
    if (!nesting->failed)
        compile_block(ctx, text, position, end, &scratch, &area, NULL, 0, 0, nesting, ZK_BLOCK_PARAMETERS);
    ctx->in_parameter_list = in_list;
    free(scratch.data);
    int psize = ctx->target.pointer_size > 0 ? ctx->target.pointer_size : 8;
    int bytes = area & ~ZK_ARGS_VARIADIC;
    *area_size = ((bytes + psize - 1) / psize * psize) | (area & ZK_ARGS_VARIADIC) |
                 (unprototyped ? ZK_ARGS_UNPROTOTYPED : 0);
    if (!nesting->failed) {
        *block_start = start;
        *block_length = ctx->symbol_store_length - start;
    } else {
        ctx->current_line = line;
    }
    ctx->scope_depth--;
    ctx->symbol_store_length = entry_length;
    local_index_drop(ctx);
}

// The name's own spelling is compared (its hash entry holds it): no lookup for every body.
static bool is_entry_name(CompileContext* ctx, int name)
{
    static const char* const names[] = { "main", "wmain", "WinMain" };
    if (!name_hash_id(ctx, name))
        return false;
    const char* entry = (const char*)ctx->name_hash + name;
    int16_t length;
    memcpy(&length, entry + ZK_HASH_ID_LENGTH, 2);
    if (length <= 0 || (int64_t)name + ZK_HASH_ID_NAME + length > ctx->name_hash->used)
        return false;
    for (const char* n : names)
        if (length == (int)strlen(n) && memcmp(entry + ZK_HASH_ID_NAME, n, (size_t)length) == 0)
            return true;
    return false;
}

// Registers the body at '{' for a later compile and leaves the position after it.
static void register_body(CompileContext* ctx, char* text, int* position, int end, int32_t f, int declarator,
                          int line, int owner)
{
    int body = *position, body_line = ctx->current_line;
    int p = skip_balanced(ctx, text, body + 1, end, ZK_SKIP_MATCHING_BRACE);
    *position = p;
    SymbolRecord* r = zk_sym(ctx, f);
    if (!r->owner && ctx->scope_depth == 0 && is_entry_name(ctx, zk_sym_name(ctx, f))) {
        r->flags |= ZK_SF_STATIC;
        ctx->entry_function = f;
    }
    DeferredBodyRecord* d = function_body_defer(ctx, f, line, declarator, body, p, owner);
    if (d)
        d->line_delta = (uint8_t)(body_line - line > 255 ? 255 : body_line - line);
}

// "(&)[N]..." or "(&&)[N]..." behind a trailing result's type: the record of the array that
// the result refers to, with the reference's marks counted; 0 (nothing read) for any other text.
static int32_t trailing_array_reference(CompileContext* ctx, char* text, int* position, int end, const AttrRecord* t,
                                        int* references)
{
    int p = *position, line = ctx->current_line, marks = 0;
    if (next_significant(ctx, text, &p, end) != '(')
        return 0;
    for (p++; marks < 2 && next_significant(ctx, text, &p, end) == '&'; p++)
        marks++;
    if (!marks || next_significant(ctx, text, &p, end) != ')') {
        ctx->current_line = line;
        return 0;
    }
    p++;
    int32_t dims[2 * ZK_MAX_DIMENSIONS];
    int n = next_significant(ctx, text, &p, end) == '[' ? read_array_bounds(ctx, text, &p, end, dims, false, 0) : 0;
    if (n <= 0) {
        ctx->current_line = line;
        return 0;
    }
    AttrRecord e = *t;
    e.kind = e.pointer_level ? ZK_TC_POINTER : e.type_code;
    e.dimension_count = 0;
    int32_t record = array_type_create(ctx, &e, dims, n, 0);
    if (record) {
        *references = marks;
        *position = p;
    }
    return record;
}

// "-> type" after the parameter list of an auto function: the result type; false when none follows.
static bool trailing_return(CompileContext* ctx, char* text, int* position, int end, int32_t f, int params)
{
    int p = *position, line = ctx->current_line;
    if (next_significant(ctx, text, &p, end) != '-' || p + 1 >= end || text[p + 1] != '>') {
        ctx->current_line = line;
        return false;
    }
    p += 2;
    AttrRecord t;
    int q = p;
    bool named = next_significant(ctx, text, &q, end) == ZK_TOK_NAME && keyword_row_at(ctx, text, q, end) == ZK_KW_DECLTYPE;
    if (named && auto_trailing_decltype(ctx, text, params, &q, end, &t)) {
        p = q;  // the type of an expression of the parameters
    } else if (!read_type_name(ctx, text, &p, end, &t, NULL)) {
        ZK_compile_err(ZK_MSG_TRAILING_RETURN, ctx, f, 0, 0, 0, line);
        *position = p;
        return true;
    }
    int references = 0, declared = 0;
    if (t.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) {
        declared = (t.flags & ZK_SF_RVALUE_REFERENCE) ? 2 : 1;  // decltype of a reference
        t.pointer_level--;
    }
    for (int q = p; next_significant(ctx, text, &q, end) == '&'; q++, p = q)
        references++;
    int32_t array = t.type_code == ZK_TC_ARRAY && zk_sym_valid(ctx, t.type_link) ? t.type_link : 0;
    if (!references && !array)
        array = trailing_array_reference(ctx, text, &p, end, &t, &references);
    if (declared)
        references = declared == 1 || references == 1 ? 1 : 2;  // & with either collapses to &
    SymbolRecord* s = zk_sym(ctx, f);
    if (array && references) {
        // A reference to an array: its record, as an array typedef gives it.
        t.type_code = ZK_TC_ARRAY;
        t.type_link = array;
        t.size = zk_sym(ctx, array)->size;
        s = zk_sym(ctx, f);
        s->type_link = array;
    }
    int level = t.pointer_level + (references ? 1 : 0);
    s->type_code = t.type_code;
    s->type = t.type_symbol;
    s->pointer_level = (uint8_t)level;
    s->kind = level ? ZK_TC_POINTER : t.type_code;
    s->size = t.size;
    s->qualifiers = t.qualifiers;
    s->flags &= ~(uint32_t)(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_LONG | ZK_SF_SIGNED);
    s->flags |= t.flags & (ZK_SF_LONG | ZK_SF_SIGNED);
    if (references)
        s->flags |= references > 1 ? ZK_SF_RVALUE_REFERENCE : ZK_SF_REFERENCE;
    *position = p;
    return true;
}

enum {
    ZK_MSG_DEFAULT_MISSING = 2548, ZK_SITE_DEFAULT_MISSING = 222,
    ZK_MSG_DEFAULT_AGAIN = 2573, ZK_CODE_DEFAULT_REDECLARED = 22,
    ZK_DEFAULT_TEXT_MIN = 4, ZK_DEFAULT_PARAMS_MAX = 256, ZK_MSG_COPY_BY_VALUE = 2652,
    ZK_MSG_VIRTUAL_IN_UNION = 2571, ZK_MSG_DESTRUCTOR_PARAMS = 2524,
    ZK_MSG_REDECLARED_AS = 2881, ZK_REDECLARED_TYPE_LINK = 5, ZK_MSG_KIND_DIFFERS = 2373, ZK_KIND_DIFFERS_CODE = 2,
    ZK_MSG_PARAMS_DIFFER = 4029, ZK_MSG_RESULT_DIFFERS = 2440, ZK_AT_REDECLARED_RESULT = 1276,
    ZK_COMPARE_RESULT = 1, ZK_COMPARE_PARAMS = 2,
};

static bool has_default(CompileContext* ctx, int32_t param)
{
    return zk_sym(ctx, param)->text_offset >= ZK_DEFAULT_TEXT_MIN;
}

// A redeclaration's default arguments join the earlier declaration's; a
// default given again for one parameter is reported and replaces the earlier.
static void defaults_merge(CompileContext* ctx, int32_t f, int32_t start, int32_t length, int line)
{
    int32_t a[ZK_DEFAULT_PARAMS_MAX], b[ZK_DEFAULT_PARAMS_MAX];
    int na = visible_params(ctx, f + ZK_SYMBOL_HEAD, zk_sym(ctx, f)->children_length, a, ZK_DEFAULT_PARAMS_MAX);
    int nb = visible_params(ctx, start, length, b, ZK_DEFAULT_PARAMS_MAX);
    for (int i = 0; i < na && i < nb; i++) {
        if (!has_default(ctx, b[i]))
            continue;
        if (has_default(ctx, a[i]))
            ZK_compile_err(ZK_MSG_DEFAULT_AGAIN, ctx, f, a[i], i + 1, ZK_CODE_DEFAULT_REDECLARED, line);
        zk_sym(ctx, a[i])->text_offset = zk_sym(ctx, b[i])->text_offset;
    }
}

// A constructor whose first parameter is its own class by value (the others
// defaulted) would copy by calling itself: it must take a reference.
static void copy_by_value_check(CompileContext* ctx, int32_t f, int32_t owner, int line)
{
    int32_t a[ZK_DEFAULT_PARAMS_MAX];
    int n = visible_params(ctx, f + ZK_SYMBOL_HEAD, zk_sym(ctx, f)->children_length, a, ZK_DEFAULT_PARAMS_MAX);
    if (n < 1)
        return;
    SymbolRecord* p = zk_sym(ctx, a[0]);
    if (p->pointer_level || (p->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) ||
        p->type_code < ZK_TC_STRUCT || p->type_code > ZK_TC_CLASS || class_of_type_name(ctx, p->type) != owner)
        return;
    for (int i = 1; i < n; i++)
        if (!has_default(ctx, a[i]))
            return;
    ZK_compile_err(ZK_MSG_COPY_BY_VALUE, ctx, f, f, 0, 0, line);
}

enum {
    ZK_MSG_OPERATOR_MEMBER_ONLY = 2801, ZK_MSG_OPERATOR_CLASS_PARAM = 2803, ZK_MSG_OPERATOR_TOO_MANY = 2804,
    ZK_MSG_OPERATOR_TOO_FEW = 2805, ZK_MSG_OPERATOR_POSTFIX_INT = 2807, ZK_MSG_DELETE_PARAM = 2815,
    ZK_MSG_DELETE_RESULT = 2817, ZK_MSG_NEW_SIZE_PARAM = 2821, ZK_MSG_NEW_RESULT = 2824,
    ZK_OPC_FIRST_BINARY = 5, ZK_OPC_LAST_BINARY = 32, ZK_OPC_ASSIGN = 33, ZK_OPC_POST_INC = 34, ZK_OPC_POST_DEC = 35,
    ZK_OPC_SUBSCRIPT = 36, ZK_OPC_FIRST_UNARY = 37, ZK_OPC_LAST_UNARY = 46, ZK_OPC_ARROW = 44,
    ZK_OPC_CONVERSION = 47, ZK_OPC_CALL = 48, ZK_OPC_PRE_INC = 42, ZK_OPC_PRE_DEC = 43,
};

// The operator-function code of a function's name, or 0.
static int operator_code_of(CompileContext* ctx, int name)
{
    for (int code = 1; code < ZK_OPERATOR_NAME_COUNT && name > 0; code++)
        if (ctx->operator_names[code] == name)
            return code;
    return 0;
}

static bool class_or_enum_param(CompileContext* ctx, int32_t p)
{
    SymbolRecord* r = zk_sym(ctx, p);
    if (r->pointer_level && !(r->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)))
        return false;
    if (r->pointer_level > 1)
        return false;
    return (r->type_code >= ZK_TC_STRUCT && r->type_code <= ZK_TC_CLASS) ||
           (r->type_code <= ZK_TC_LAST_INTEGER && r->type > 0) || r->kind >= ZK_KIND_TEMPLATE;
}

// operator new takes a size_t first and gives void*; operator delete takes a void* first and gives void.
static void allocation_function_check(CompileContext* ctx, int32_t f, int code, int line)
{
    int32_t a[1];
    int k = visible_params(ctx, f + ZK_SYMBOL_HEAD, zk_sym(ctx, f)->children_length, a, 1);
    SymbolRecord* r = zk_sym(ctx, f);
    SymbolRecord* p = k ? zk_sym(ctx, a[0]) : NULL;
    bool is_new = code == ZK_OPC_NEW || code == ZK_OPC_NEW_ARRAY;
    int size_code = ctx->target.pointer_size == 8 ? ZK_TC_UINT64 : ZK_TC_UINT;
    if (is_new) {
        if (!p || p->pointer_level || p->type_code != size_code || p->type > 0)
            ZK_compile_err(ZK_MSG_NEW_SIZE_PARAM, ctx, f, 0, 0, 0, line);
        else if (r->type_code != ZK_TC_VOID || r->pointer_level != 1 || (r->flags & ZK_SF_REFERENCE))
            ZK_compile_err(ZK_MSG_NEW_RESULT, ctx, f, 0, 0, 0, line);
    } else {
        if (!p || p->pointer_level != 1 || p->type_code != ZK_TC_VOID || (p->flags & ZK_SF_REFERENCE))
            ZK_compile_err(ZK_MSG_DELETE_PARAM, ctx, f, 0, 0, 0, line);
        else if (r->type_code != ZK_TC_VOID || r->pointer_level)
            ZK_compile_err(ZK_MSG_DELETE_RESULT, ctx, f, 0, 0, 0, line);
    }
}

// The number of parameters an operator function takes, and for one outside a
// class a parameter of class or enumeration type.
static void operator_parameter_check(CompileContext* ctx, int32_t f, int32_t owner, int line)
{
    int code = operator_code_of(ctx, zk_sym_name(ctx, f));
    if (!code || code == ZK_OPC_CONVERSION || (zk_sym(ctx, f)->flags & ZK_SF_TEMPORARY))
        return;
    if (code <= ZK_OPC_DELETE_ARRAY) {
        allocation_function_check(ctx, f, code, line);
        return;
    }
    bool member = owner && !(zk_sym(ctx, f)->flags & ZK_SF_STATIC);
    bool member_only = code == ZK_OPC_ASSIGN || code == ZK_OPC_SUBSCRIPT || code == ZK_OPC_ARROW || code == ZK_OPC_CALL;
    if (member_only && !member) {
        ZK_compile_err(ZK_MSG_OPERATOR_MEMBER_ONLY, ctx, f, 0, 0, 0, line);
        return;
    }
    if (code == ZK_OPC_CALL)
        return;
    int32_t a[ZK_DEFAULT_PARAMS_MAX];
    int k = visible_params(ctx, f + ZK_SYMBOL_HEAD, zk_sym(ctx, f)->children_length, a, ZK_DEFAULT_PARAMS_MAX);
    bool binary = (code >= ZK_OPC_FIRST_BINARY && code <= ZK_OPC_LAST_BINARY) || code == ZK_OPC_COMMA ||
                  code == ZK_OPC_ASSIGN || code == ZK_OPC_SUBSCRIPT;
    // + - * & and ++ -- are read before their parameters say which form they are: either count does.
    bool either = code == 5 || code == 6 || code == 7 || code == 12 || code == ZK_OPC_PRE_INC ||
                  code == ZK_OPC_PRE_DEC || code == ZK_OPC_POST_INC || code == ZK_OPC_POST_DEC;
    bool postfix = code == ZK_OPC_POST_INC || code == ZK_OPC_POST_DEC;
    int want = (binary || postfix ? 1 : 0) + (member ? 0 : 1);
    int fewest = either && (binary || postfix) ? want - 1 : want;
    int most = either && !binary && !postfix ? want + 1 : want;
    if (k < fewest)
        ZK_compile_err(ZK_MSG_OPERATOR_TOO_FEW, ctx, f, 0, 0, 0, line);
    else if (k > most)
        ZK_compile_err(ZK_MSG_OPERATOR_TOO_MANY, ctx, f, 0, 0, 0, line);
    else if (!member && k >= 1 && !class_or_enum_param(ctx, a[0]) && !(k >= 2 && class_or_enum_param(ctx, a[1])))
        ZK_compile_err(ZK_MSG_OPERATOR_CLASS_PARAM, ctx, f, 0, 0, 0, line);
    else if ((code == ZK_OPC_PRE_INC || code == ZK_OPC_PRE_DEC || postfix) && k == (member ? 1 : 2)) {
        // The postfix form: its last parameter is the int that tells it apart.
        SymbolRecord* last = zk_sym(ctx, a[k - 1]);
        if (last->type_code != ZK_TC_INT || last->pointer_level || (last->flags & ZK_SF_LONG) || last->type > 0)
            ZK_compile_err(ZK_MSG_OPERATOR_POSTFIX_INT, ctx, f, 0, 0, 0, line);
    }
}

// Every parameter after one with a default argument needs one too.
static void defaults_order_check(CompileContext* ctx, int32_t f, int line)
{
    int32_t a[ZK_DEFAULT_PARAMS_MAX];
    int n = visible_params(ctx, f + ZK_SYMBOL_HEAD, zk_sym(ctx, f)->children_length, a, ZK_DEFAULT_PARAMS_MAX);
    bool seen = false;
    for (int i = 0; i < n; i++) {
        if (has_default(ctx, a[i]))
            seen = true;
        else if (seen)
            ZK_compile_err(ZK_MSG_DEFAULT_MISSING, ctx, f, i + 1, ZK_SITE_DEFAULT_MISSING, 0, line);
    }
}

void compile_function_declarator(CompileContext* ctx, char* text, int* position, int end, char* next,
                                 int* function, DeclSpecRecord* d, int operator_name, int special_name,
                                 StatementNesting* nesting, int first_declaration, DeclaratorList* list,
                                 int owner)
{
    (void)operator_name, (void)special_name, (void)list;
    int32_t f = *function;
    int32_t in_class = owner ? 0 : member_function_owner(ctx, d);
    if (in_class && !(d->bits & ZK_DS_FRIEND) && (zk_sym(ctx, f)->flags & ZK_SF_FUNCTION) &&
        zk_sym(ctx, f)->owner != in_class) {
        // A member named like a function outside its class is a function of its own.
        int32_t g = ZK_compile_create_variable(ctx, zk_sym_name(ctx, f), ctx->current_line, 0, 0);
        if (!g) {
            *function = 0;
            *next = 0;
            return;
        }
        decl_spec_to_symbol(ctx, d, g);
        f = *function = g;
    }
    if (!owner)
        owner = (zk_sym(ctx, f)->flags & ZK_SF_FUNCTION) ? zk_sym(ctx, f)->owner : member_function_owner(ctx, d);
    int line = ctx->current_line, declarator = *position;
    bool existing = (zk_sym(ctx, f)->flags & ZK_SF_FUNCTION) != 0;
    int32_t name = zk_sym_name(ctx, f);
    if (!existing) {
        // The symbol grows in place when its parameter records become its children.
        if (f + ZK_SYMBOL_OVERHEAD != ctx->symbol_store_length ||
            !store_room(ctx, ZK_PARAM_RESERVE, ZK_OOM_FUNCTION_GROW)) {
            *function = 0;
            *next = 0;
            return;
        }
        zk_sym(ctx, f)->children_length = ZK_PARAM_RESERVE - ZK_SYMBOL_OVERHEAD;
        SymbolTrailer t = { ZK_PARAM_FILLER_BACK, 0 };
        memcpy(ctx->symbol_store + f + ZK_PARAM_RESERVE - ZK_SYMBOL_TRAILER, &t, sizeof t);
        ctx->symbol_store_length = f + ZK_PARAM_RESERVE;
        local_index_drop(ctx);
    }
    StatementNesting params;
    memset(&params, 0, sizeof params);
    int start = 0, length = 0, area = 0;
    read_parameter_list(ctx, text, position, end, existing ? f : 0, &start, &length, &area, &params);
    bool unprototyped = (area & ZK_ARGS_UNPROTOTYPED) != 0;
    SymbolRecord* r = zk_sym(ctx, f);
    if (params.failed) {
        if (!existing) {
            r->children_length = 0;
            SymbolTrailer t = { ZK_SYMBOL_BACK_EXTRA, name };
            memcpy(ctx->symbol_store + f + ZK_SYMBOL_HEAD, &t, sizeof t);
            ctx->symbol_store_length = f + ZK_SYMBOL_OVERHEAD;
            local_index_drop(ctx);
        }
        *function = 0;
        *next = (char)next_significant(ctx, text, position, end);
        return;
    }
    if (existing) {
        bool same = param_list_compare(ctx, f, start, length, 0) == 0;
        // A C function has one name: "()" names it whatever its parameters.
        if (!same && unprototyped)
            same = true;
        bool replaces = !same && ctx->settings.c_mode_depth && (r->flags & ZK_SF_NO_PROTOTYPE);
        if (replaces) {
            // The prototype takes the place of the declaration without one: the name now finds it.
            int32_t g = ZK_compile_create_variable(ctx, name, line, 0, 0);
            if (!g) {
                *function = 0;
                return;
            }
            decl_spec_to_symbol(ctx, d, g);
            *function = g;
            *position = declarator;
            ctx->current_line = line;
            compile_function_declarator(ctx, text, position, end, next, function, d, operator_name,
                                        special_name, nesting, first_declaration, list, owner);
            return;
        }
        if (!same) {
            // Another overload: a new symbol of the name, linked to the earlier candidates.
            int32_t g = ZK_compile_create_variable(ctx, name, line, 0, 0);
            if (!g) {
                *function = 0;
                return;
            }
            decl_spec_to_symbol(ctx, d, g);
            zk_sym(ctx, g)->next = f;
            *function = g;
            *position = declarator;
            ctx->current_line = line;
            compile_function_declarator(ctx, text, position, end, next, function, d, operator_name,
                                        special_name, nesting, first_declaration, list, owner);
            return;
        }
        // Declarations that differ only in their result (int and long included) are an error, not overloads.
        bool long_new = (d->bits & ZK_DS_LONG) != 0, long_old = (r->flags & ZK_SF_LONG) != 0;
        // An auto declaration's result is read after its parameters.
        if (!(d->bits & ZK_DS_AUTO) &&
            (r->kind != d->kind || r->type_code != d->base_type_code || r->pointer_level != d->pointer_level ||
             long_new != long_old))
            ZK_compile_err(ZK_MSG_REDECLARED_TYPE, ctx, f, ZK_SITE_REDECLARED_RESULT, 0, 0, line);
        if (!ctx->settings.c_mode_depth && !(r->flags & ZK_SF_TEMPORARY))
            defaults_merge(ctx, f, start, length, line);
    } else {
        memmove(ctx->symbol_store + f + ZK_SYMBOL_HEAD, ctx->symbol_store + start, (size_t)length);
        // Type links between the parameter records move with them.
        int32_t delta = f + ZK_SYMBOL_HEAD - start;
        for (int32_t p = f + ZK_SYMBOL_HEAD; p + ZK_SYMBOL_OVERHEAD <= f + ZK_SYMBOL_HEAD + length;) {
            SymbolRecord* c = zk_sym(ctx, p);
            if (c->type_link >= start && c->type_link < start + length)
                c->type_link += delta;
            if (c->children_length < 0)
                break;
            p += ZK_SYMBOL_OVERHEAD + c->children_length;
        }
        r->children_length = length;
        SymbolTrailer t = { length + ZK_SYMBOL_BACK_EXTRA, name };
        memcpy(ctx->symbol_store + f + ZK_SYMBOL_HEAD + length, &t, sizeof t);
        ctx->symbol_store_length = f + ZK_SYMBOL_OVERHEAD + length;
        local_index_drop(ctx);
        r->flags |= ZK_SF_FUNCTION;
        if (unprototyped)
            r->flags |= ZK_SF_NO_PROTOTYPE;
        r->owner = owner;
        // A class's operator new and delete are static members whether or not they say so.
        for (int code = ZK_OPC_NEW; owner && code <= ZK_OPC_DELETE_ARRAY; code++)
            if (name == ctx->operator_names[code])
                r->flags |= ZK_SF_STATIC;
        if (owner && (d->bits & ZK_DS_VIRTUAL) && zk_sym(ctx, owner)->type_code == ZK_TC_UNION)
            ZK_compile_err(ZK_MSG_VIRTUAL_IN_UNION, ctx, f, name, 0, 0, line);  // and not made virtual
        else if (owner && (d->bits & ZK_DS_VIRTUAL))
            r->flags |= ZK_SF_VIRTUAL;
        if (area & ZK_ARGS_VARIADIC) {
            r->flags |= ZK_SF_VARIADIC;
            r->flags &= ~ZK_SF_STDCALL;
        }
    }
    // An instance repeats its template's declaration, which was checked already.
    TemplateState* ts = template_state(ctx, false);
    if (!ctx->settings.c_mode_depth && !(ts && ts->depth > 0))
        defaults_order_check(ctx, f, line);
    if (owner && special_name == ZK_NAME_CONSTRUCTOR && !existing)
        copy_by_value_check(ctx, f, owner, line);
    if (owner && name == ZK_NAME_DESTRUCTOR && !existing) {
        int32_t a[1];
        if (visible_params(ctx, f + ZK_SYMBOL_HEAD, zk_sym(ctx, f)->children_length, a, 1) > 0)
            ZK_compile_err(ZK_MSG_DESTRUCTOR_PARAMS, ctx, zk_sym_name(ctx, owner), 0, 0, 0, line);
    }
    if (!existing && !ctx->settings.c_mode_depth)
        operator_parameter_check(ctx, f, owner, line);
    if (owner) {
        member_function_tail(ctx, text, position, end, f);
    } else if (!ctx->settings.c_mode_depth) {
        // An exception list after a free function: read and passed over.
        int p = *position, line = ctx->current_line;
        bool list = next_significant(ctx, text, &p, end) == ZK_TOK_NAME &&
                    (keyword_row_at(ctx, text, p, end) == ZK_KW_THROW || at_noexcept(ctx, text, p, end));
        ctx->current_line = line;
        if (list && (parse_function_qualifiers(ctx, text, position, end, NULL, 0) & ZK_FQ_NOEXCEPT))
            noexcept_mark(ctx, f);
    }
    // An auto result: written after the parameters, or deduced from the returns.
    bool deduce = (d->bits & ZK_DS_AUTO) && !ctx->settings.c_mode_depth &&
                  !trailing_return(ctx, text, position, end, f, declarator);
    char c = (char)next_significant(ctx, text, position, end);
    if (c == '=' && !owner && !ctx->settings.c_mode_depth) {
        // "= delete" on a function outside a class: declared, and every call refused.
        int q = *position + 1, l = ctx->current_line;
        if (next_significant(ctx, text, &q, end) == ZK_TOK_NAME && keyword_row_at(ctx, text, q, end) == ZK_KW_DELETE) {
            zk_sym(ctx, f)->flags |= ZK_SF_DELETED;
            *position = q + ZK_TOK_WORD_SIZE;
            c = (char)next_significant(ctx, text, position, end);
        } else {
            ctx->current_line = l;
        }
    }
    int init_list = -1;
    if (c == ':' && owner && !ctx->current_function && special_name == ZK_NAME_CONSTRUCTOR) {
        // The body of a constructor begins at its initialiser list.
        int body = init_list_body(ctx, text, *position, end);
        if (body >= 0) {
            init_list = *position;
            *position = body;
            c = '{';
        }
    }
    if (c == '{' && deduce) {
        int body = *position;
        bool registered = (owner && !ctx->current_function) ||
                          !(ctx->scope_depth > 0 || ctx->current_function || (zk_sym(ctx, f)->flags & ZK_SF_DEFINED));
        if (registered) {
            register_body(ctx, text, position, end, f, declarator, line, owner);
            DeferredBodyRecord* r = deferred_body_find(ctx, f);
            if (r)
                r->deduce_return = 1;
            auto_result_early(ctx, f, text, declarator, body, *position);
            if (d->bits & ZK_DS_DECLTYPE_AUTO)
                auto_result_decltype(ctx, f, text, declarator, body, *position);
            *next = '}';
            return;
        }
    }
    if (c == '{') {
        if (owner && !ctx->current_function) {
            register_body(ctx, text, position, end, f, declarator, line, owner);
            DeferredBodyRecord* r = init_list >= 0 ? deferred_body_find(ctx, f) : NULL;
            if (r)
                r->text_start = init_list;
        } else if (ctx->scope_depth > 0 || ctx->current_function) {
            ZK_compile_err(ZK_MSG_NESTED_FUNCTION, ctx, f, 0, 0, 0, line);
            *position = skip_balanced(ctx, text, *position + 1, end, ZK_SKIP_MATCHING_BRACE);
        } else if (zk_sym(ctx, f)->flags & ZK_SF_DEFINED) {
            ZK_compile_err(ZK_MSG_SECOND_BODY, ctx, f, ZK_SITE_SECOND_BODY, 0, 0, line);
            *position = skip_balanced(ctx, text, *position + 1, end, ZK_SKIP_MATCHING_BRACE);
        } else {
            register_body(ctx, text, position, end, f, declarator, line, owner);
        }
        *next = '}';
        return;
    }
    r = zk_sym(ctx, f);
    if (ctx->scope_depth > 0 && !existing)
        r->flags |= ZK_SF_INLINE;  // declared inside a function without a definition
    else if (ctx->code_base >= ZK_BASE_STATE && ctx->code_base <= ZK_BASE_MODULE && name > 0 &&
             name <= ZK_MSG_INNER_NAME_LIMIT && !(r->flags & ZK_SF_DEFINED))
        bind_inner_function(ctx, name, f);
    *next = c;
}


static int32_t dim_of(CompileContext* ctx, int32_t s, int i)
{
    return zk_ir_read32(ctx->symbol_store + s + ZK_SYMBOL_HEAD + 4 * i);
}

// A pointer to an array named through a typedef: of the typedef's array, or the typedef's own pointer.
static int32_t pointer_to_array(CompileContext* ctx, int name, int line, DeclSpecRecord* d, int32_t t, int levels)
{
    SymbolRecord* tr = zk_sym(ctx, t);
    int n = tr->dimension_count;
    int32_t link = tr->type_link;
    int32_t size = tr->size;
    if (tr->type_code != ZK_TC_ARRAY)
        link = array_type_of_symbol(ctx, t, false);
    int32_t s = ZK_compile_create_variable(ctx, name, line, zk_sym_valid(ctx, t) ? t + ZK_SYMBOL_HEAD : 0, 4 * n);
    if (!s)
        return 0;
    decl_spec_to_symbol(ctx, d, s);
    SymbolRecord* r = zk_sym(ctx, s);
    r->kind = ZK_TC_POINTER;
    r->type_code = ZK_TC_ARRAY;
    r->pointer_level = (uint8_t)levels;
    r->type_link = link;
    r->dimension_count = (uint8_t)n;
    r->size = size;
    return s;
}

int32_t array_declarator(CompileContext* ctx, char* text, int* position, int end, int name, int32_t prior,
                         DeclSpecRecord* d)
{
    int line = ctx->current_line;
    bool in_class = d->block_kind >= ZK_BLOCK_STRUCT && d->block_kind <= ZK_BLOCK_CLASS;
    int32_t dims[2 * ZK_MAX_DIMENSIONS];
    int n = 0;
    if (next_significant(ctx, text, position, end) == '[') {
        n = read_array_bounds(ctx, text, position, end, dims, in_class, prior);
        if (n < 0) {
            ZK_compile_skip_source_code(ctx, text, position, end, ZK_SKIP_TO_STATEMENT_END, NULL);
            return 0;
        }
    }
    int ps = ctx->target.pointer_size;
    int code = d->base_type_code, level = d->pointer_level;
    int32_t type = d->type_symbol, link = d->base_type_code == ZK_TC_FUNCTION ? d->type_link : 0;
    if ((d->bits & ZK_DS_BOOL) && !(d->bits & ZK_DS_SIGNED))
        type = ZK_TS_BOOL;  // as the specifiers give a scalar: the elements are bool
    int64_t esize = level ? ps : d->base_size;
    if ((d->bits & ZK_DS_ARRAY_TYPE) && zk_sym_valid(ctx, d->type_link) && n == 0) {
        int32_t t = d->type_link;
        SymbolRecord* tr = zk_sym(ctx, t);
        bool pointer_typedef = tr->type_code == ZK_TC_ARRAY && tr->pointer_level;
        // An array typedef brings no pointer level into the specifiers; a pointer-to-array typedef does.
        int extra = d->pointer_level - (pointer_typedef ? tr->pointer_level : 0);
        if (pointer_typedef || extra > 0)
            return pointer_to_array(ctx, name, line, d, t, pointer_typedef ? d->pointer_level : extra);
    }
    if ((d->bits & ZK_DS_ARRAY_TYPE) && zk_sym_valid(ctx, d->type_link)) {
        // An array typedef: its dimensions follow the declarator's.
        int32_t t = d->type_link;
        SymbolRecord* tr = zk_sym(ctx, t);
        int64_t count = 1;
        for (int k = 0; k < tr->dimension_count && n < ZK_MAX_DIMENSIONS; k++) {
            dims[n++] = dim_of(ctx, t, k);
            count *= dim_of(ctx, t, k) > 0 ? dim_of(ctx, t, k) : 1;
        }
        code = tr->type_code;
        level = tr->pointer_level;
        type = tr->type;
        link = tr->type_link;
        esize = level ? ps : tr->size / (count > 0 ? count : 1);
    }
    if (n == 0)
        return 0;
    if (code == ZK_TC_FUNCTION && !level) {
        ZK_compile_err(ZK_MSG_ARRAY_OF_FUNCTIONS, ctx, 0, 0, 0, 0, line);
        level = 1;
    }
    if (d->block_kind == ZK_BLOCK_PARAMETERS) {
        // An array parameter is a pointer to its element (or to the remaining array).
        int32_t s = ZK_compile_create_variable(ctx, name, line, 0, n > 1 ? 4 * (n - 1) : 0);
        if (!s)
            return 0;
        decl_spec_to_symbol(ctx, d, s);
        SymbolRecord* r = zk_sym(ctx, s);
        r->pointer_level = (uint8_t)(level + 1);
        r->type_code = (uint8_t)code;
        r->type = type;
        r->type_link = link;
        // As for any pointer, the size is that of the innermost pointee (char* a[]: 1).
        r->size = (int32_t)(level && !(d->bits & ZK_DS_ARRAY_TYPE) ? (d->base_size > 0 ? d->base_size : 1) : esize);
        if (n > 1) {
            int64_t total = esize;
            for (int k = 1; k < n; k++) {
                zk_ir_write32(ctx->symbol_store + s + ZK_SYMBOL_HEAD + 4 * (k - 1), dims[k]);
                total *= dims[k] > 0 ? dims[k] : dim_is_runtime(dims[k]) ? 1 : 0;
            }
            r->dimension_count = (uint8_t)(n - 1);
            r->pointer_level = 1;
            r->type_code = ZK_TC_ARRAY;
            r->size = (int32_t)total;
            AttrRecord e;
            memset(&e, 0, sizeof e);
            e.type_code = (uint8_t)code;
            e.kind = (uint8_t)(level ? ZK_TC_POINTER : code);
            e.pointer_level = (uint8_t)level;
            e.type_symbol = type;
            e.type_link = link;
            e.size = (int32_t)esize;
            // The record may move the symbol store: the parameter is reached again after it.
            int32_t rows = array_type_create(ctx, &e, dims + 1, n - 1, 0);
            zk_sym(ctx, s)->type_link = rows;
            zk_sym(ctx, s)->kind = ZK_TC_POINTER;
        }
        zk_sym(ctx, s)->kind = ZK_TC_POINTER;
        return s;
    }
    int32_t s = ZK_compile_create_variable(ctx, name, line, 0, 4 * n);
    if (!s)
        return 0;
    decl_spec_to_symbol(ctx, d, s);
    SymbolRecord* r = zk_sym(ctx, s);
    int64_t total = esize;
    for (int k = 0; k < n; k++) {
        zk_ir_write32(ctx->symbol_store + s + ZK_SYMBOL_HEAD + 4 * k, dims[k]);
        total *= dims[k] > 0 ? dims[k] : dim_is_runtime(dims[k]) ? 1 : 0;
    }
    if (total > ZK_OBJECT_SIZE_MAX) {
        ZK_compile_err(ZK_MSG_ARRAY_BOUND_NEGATIVE, ctx, 55, 0, 0, 0, line);  // larger than an object may be
        total = 0;
    }
    r->kind = ZK_TC_ARRAY;
    r->type_code = (uint8_t)code;
    r->pointer_level = (uint8_t)level;
    r->type = type;
    r->type_link = link;
    r->dimension_count = (uint8_t)n;
    r->size = (int32_t)total;
    return s;
}


// Flags in which two function types must agree: variadic, both references, member pointer, the
// calling conventions, volatile, and a C declaration without prototype.
enum : uint32_t { ZK_FUNCTION_TYPE_FLAGS = 0xB1340 | ZK_SF_NO_PROTOTYPE, ZK_LAMBDA_TYPE = 0x800000 };

// The class or enumeration behind a type field, forward declarations followed.
static int32_t canonical_type(CompileContext* ctx, int32_t t)
{
    for (int guard = 0; guard < 8 && zk_sym_valid(ctx, t); guard++) {
        SymbolRecord* r = zk_sym(ctx, t);
        if (r->type == t || !zk_sym_valid(ctx, r->type))
            break;
        t = r->type;
    }
    return t;
}

// Two result types of function type records: the same base type, long flag and links.
static bool result_types_equal(CompileContext* ctx, const SymbolRecord* a, const SymbolRecord* b)
{
    if (a->type_code != b->type_code || a->kind != b->kind || a->size != b->size ||
        a->qualifiers != b->qualifiers || ((a->flags ^ b->flags) & ZK_SF_LONG))
        return false;
    if (a->type_code == ZK_TC_FUNCTION || a->type_code == ZK_TC_ARRAY)
        return a->type_link == b->type_link;
    bool a_named = zk_sym_valid(ctx, a->type), b_named = zk_sym_valid(ctx, b->type);
    if (a_named || b_named)
        return a_named && b_named && canonical_type(ctx, a->type) == canonical_type(ctx, b->type);
    bool a_special = a->type < 0 && a->type >= ZK_TS_WCHAR, b_special = b->type < 0 && b->type >= ZK_TS_WCHAR;
    return a->type == b->type || (!a_special && !b_special);
}

// The head of a function type record: its result and its flags.
static void function_type_fill(CompileContext* ctx, SymbolRecord* t, const DeclSpecRecord* d, int result_level,
                               int area)
{
    int ps = ctx->target.pointer_size;
    t->kind = (uint8_t)(result_level ? ZK_TC_POINTER : d->base_type_code);
    t->type_code = d->base_type_code;
    t->pointer_level = (uint8_t)result_level;
    t->type = d->type_symbol;
    t->type_link = d->base_type_code == ZK_TC_FUNCTION ? d->type_link : 0;
    t->size = result_level > 1 ? ps : d->base_size;
    t->qualifiers = d->const_code;
    t->flags = ZK_SF_FUNCTION | ((d->bits & ZK_DS_LONG) ? ZK_SF_LONG : 0);
    if (d->bits & ZK_DS_BOOL)
        t->type = ZK_TS_BOOL;
    // A result written T& or T&&: the function returns a reference.
    if (d->bits & ZK_DS_REFERENCE)
        t->flags |= ZK_SF_REFERENCE;
    if (d->bits & ZK_DS_RVALUE_REFERENCE)
        t->flags |= ZK_SF_RVALUE_REFERENCE;
    if (area & ZK_ARGS_UNPROTOTYPED)
        t->flags |= ZK_SF_NO_PROTOTYPE;
    if (area & ZK_ARGS_VARIADIC)
        t->flags |= ZK_SF_VARIADIC;
    else if (d->bits & ZK_DS_FASTCALL)
        t->flags |= ZK_SF_FASTCALL;
    else if (d->bits & ZK_DS_STDCALL)
        t->flags |= ZK_SF_STDCALL;
    else if (d->bits & ZK_DS_FASTCALL)
        t->flags |= ZK_SF_FASTCALL;
}

int32_t find_function_type_record(CompileContext* ctx, const SymbolRecord* t, int32_t block_start,
                                  int32_t block_length)
{
    DeclState* ds = decl_state(ctx);
    if (!ds || (t->flags & ZK_LAMBDA_TYPE))
        return 0;
    for (int i = 0; i + 1 < ds->type_records.count; i += 2) {
        int32_t r = ds->type_records.data[i];
        // A record that a closed scope gave back no longer holds its name.
        if (!zk_sym_valid(ctx, r) || zk_sym_name(ctx, r) != ds->type_records.data[i + 1])
            continue;
        SymbolRecord* c = zk_sym(ctx, r);
        if (c->children_length != block_length || c->pointer_level != t->pointer_level ||
            ((c->flags ^ t->flags) & ZK_FUNCTION_TYPE_FLAGS) || (c->flags & ZK_LAMBDA_TYPE) ||
            !result_types_equal(ctx, c, t))
            continue;
        if (param_list_compare(ctx, r, block_start, block_length, 0) == 0)
            return r;
    }
    return 0;
}

int32_t function_type_record(CompileContext* ctx, const DeclSpecRecord* d, int result_level, int32_t block_start,
                             int32_t block_length, int area, bool share)
{
    // The parameter records lie beyond the store end: copy them aside first.
    char held[ZK_PARAM_COPY_HELD];
    char* copy = NULL;
    if (block_length > 0) {
        copy = block_length <= (int)sizeof held ? held : (char*)malloc((size_t)block_length);
        if (!copy) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TYPE_RECORD, 0, 0, 0, -1);
            return 0;
        }
        memcpy(copy, ctx->symbol_store + block_start, (size_t)block_length);
    }
    // Inside a parameter list the record joins the parameter block as a hidden record.
    bool in_block = ctx->in_parameter_list && !ctx->symbol_gap_end;
    // Outside function bodies one record serves every declaration of the same function type.
    share = share && !in_block && !ctx->symbol_gap_end && ctx->scope_depth == 0 && !ctx->in_function_body;
    if (share) {
        SymbolRecord t;
        function_type_fill(ctx, &t, d, result_level, area);
        int32_t found = find_function_type_record(ctx, &t, block_start, block_length);
        if (found) {
            if (copy != held)
                free(copy);
            return found;
        }
    }
    int32_t r = in_block ? ZK_compile_create_variable(ctx, ctx->anon_counter--, ctx->current_line, 0, block_length)
                         : symbol_gap_record(ctx, ctx->anon_counter--, ctx->current_line, 0, block_length);
    if (r && copy)
        memcpy(ctx->symbol_store + r + ZK_SYMBOL_HEAD, copy, (size_t)block_length);
    if (copy != held)
        free(copy);
    if (!r)
        return 0;
    SymbolRecord* t = zk_sym(ctx, r);
    function_type_fill(ctx, t, d, result_level, area);
    if (in_block)
        t->flags |= ZK_SF_HIDDEN_PARAM;
    else if (DeclState* ds = decl_state(ctx); ds && share) {
        // Listed with its name, by which a record that a closed scope gave back is told apart.
        if (ds->type_records.count + 2 > ds->type_records.capacity &&
            !ZK_growRealloc((void**)&ds->type_records.data, ds->type_records.count, &ds->type_records.capacity, 2, 4,
                            32))
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TYPE_RECORD, 0, 0, 0, -1);
        else {
            ds->type_records.data[ds->type_records.count++] = r;
            ds->type_records.data[ds->type_records.count++] = zk_sym_name(ctx, r);
        }
    }
    return r;
}

// A typedef named again: 1 when the specifiers name another type than the first time.
static bool typedef_differs(CompileContext* ctx, int32_t prior, const DeclSpecRecord* d)
{
    SymbolRecord* t = zk_sym(ctx, prior);
    if (t->type_code != d->base_type_code || t->pointer_level != d->pointer_level || t->dimension_count)
        return true;
    if (((t->flags & ZK_SF_LONG) != 0) != ((d->bits & ZK_DS_LONG) != 0))
        return true;
    int32_t type = d->type_symbol;
    if ((d->bits & ZK_DS_BOOL) && !(d->bits & ZK_DS_SIGNED))
        type = ZK_TS_BOOL;
    else if (d->bits & ZK_DS_WCHAR)
        type = ZK_TS_WCHAR;
    bool valid = zk_sym_valid(ctx, type), t_valid = zk_sym_valid(ctx, t->type);
    if (valid && t_valid)
        return canonical_type(ctx, type) != canonical_type(ctx, t->type);
    return valid != t_valid || type != t->type;
}

// The parameter list after a name and the function type record it makes; 0 when the list
// cannot be read (reported) or the record cannot be made.
static int32_t function_type_after_name(CompileContext* ctx, char* text, int* position, int end,
                                        const DeclSpecRecord* d)
{
    StatementNesting params;
    memset(&params, 0, sizeof params);
    int pstart = 0, plen = 0, area = 0;
    read_parameter_list(ctx, text, position, end, 0, &pstart, &plen, &area, &params);
    if (params.failed) {
        error_syntax_at_token(ctx, text, *position, end, ')', ZK_SITE_TYPEDEF_PAREN);
        return 0;
    }
    skip_noexcept(ctx, text, position, end);
    return function_type_record(ctx, d, d->pointer_level, pstart, plen, area, true);
}

int32_t function_parameter_symbol(CompileContext* ctx, char* text, int* position, int end, int name,
                                  const DeclSpecRecord* d, int line)
{
    int32_t link = function_type_after_name(ctx, text, position, end, d);
    int32_t s = link ? ZK_compile_create_variable(ctx, name, line, 0, 0) : 0;
    if (!s)
        return 0;
    decl_spec_to_symbol(ctx, d, s);
    SymbolRecord* r = zk_sym(ctx, s);
    r->kind = ZK_TC_POINTER;
    r->type_code = ZK_TC_FUNCTION;
    r->pointer_level = 1;
    r->type_link = link;
    r->size = ctx->target.pointer_size;
    return s;
}

// A file-scope array declared again (extern int a[3]; after int a[3] = {...}, or the definition
// after extern int a[];): with the same element type and dimensions (a first one may be left
// open) it names the same object, which takes a first dimension that it lacked. The record just
// made is given back when it is the store's last; prior, or s when they are different objects.
static int32_t file_array_again(CompileContext* ctx, int32_t s, int32_t prior, const DeclSpecRecord* d)
{
    if (!s || !prior || s == prior || ctx->scope_depth != 0 || d->block_kind != ZK_BLOCK_UNIT ||
        (d->bits & ZK_DS_TYPEDEF) ||
        !zk_sym_valid(ctx, prior) || prior < block_scope_start(ctx))
        return s;
    SymbolRecord* p = zk_sym(ctx, prior);
    SymbolRecord* r = zk_sym(ctx, s);
    if ((p->flags & ZK_SF_FUNCTION) || p->kind != ZK_TC_ARRAY || r->kind != ZK_TC_ARRAY ||
        p->type_code != r->type_code || p->pointer_level != r->pointer_level ||
        p->dimension_count != r->dimension_count || p->type != r->type || p->type_link != r->type_link ||
        s + ZK_SYMBOL_OVERHEAD + r->children_length != ctx->symbol_store_length)
        return s;
    for (int k = 1; k < r->dimension_count; k++)
        if (dim_of(ctx, prior, k) != dim_of(ctx, s, k))
            return s;
    int32_t first = dim_of(ctx, s, 0), had = dim_of(ctx, prior, 0);
    if (had >= 0 && first >= 0 && had != first) {
        ZK_compile_err(ZK_MSG_REDECLARED_AS, ctx, prior, s, ZK_REDECLARED_TYPE_LINK, 0, ctx->current_line);
        return s;
    }
    if (had < 0 && first >= 0) {
        zk_ir_write32(ctx->symbol_store + prior + ZK_SYMBOL_HEAD, first);
        p->size = r->size;
    }
    int name = zk_sym_name(ctx, s);
    ctx->symbol_store_length = s;
    if (name > 0 && name_hash_id(ctx, name))
        memcpy((char*)ctx->name_hash + name + ZK_HASH_ID_VALUE2, &prior, 4);
    return prior;
}

// A function declared again after an object of function type (typedef int F(int); F g;):
// another result is 2440, other parameters 4029.
static void function_typed_again(CompileContext* ctx, int32_t prior, int32_t f, int line)
{
    if (!prior || !zk_sym_valid(ctx, prior) || prior < block_scope_start(ctx) || !zk_sym_valid(ctx, f))
        return;
    SymbolRecord* p = zk_sym(ctx, prior);
    if ((p->flags & ZK_SF_FUNCTION) || p->type_code != ZK_TC_FUNCTION || p->pointer_level ||
        !zk_sym_valid(ctx, p->type_link) || !(zk_sym(ctx, f)->flags & ZK_SF_FUNCTION))
        return;
    // A C declaration without prototype (typedef int F(); F g; int g(int x) {...}) fits any parameters.
    bool unprototyped = ((zk_sym(ctx, p->type_link)->flags | zk_sym(ctx, f)->flags) & ZK_SF_NO_PROTOTYPE) != 0;
    int differs = function_type_compare(ctx, p->type_link, f);
    if (differs == ZK_COMPARE_PARAMS && !unprototyped) {
        ZK_compile_err(ZK_MSG_PARAMS_DIFFER, ctx, f, prior, 0, 1, line);
    } else if (differs == ZK_COMPARE_RESULT) {
        AttrRecord now, before;
        memset(&now, 0, sizeof now);
        memset(&before, 0, sizeof before);
        ZK_compile_parapos_to_pattr(ctx, f, &now, 0);
        ZK_compile_parapos_to_pattr(ctx, p->type_link, &before, 0);
        ZK_compile_err(ZK_MSG_RESULT_DIFFERS, ctx, (int64_t)(intptr_t)&now, (int64_t)(intptr_t)&before, ZK_OP_RETURN,
                       ZK_AT_REDECLARED_RESULT, line);
    }
}

int compile_declarator_tail(CompileContext* ctx, char* text, int* position, int end, int name_status,
                            int* name_slot, char* next, DeclSpecRecord* d, StatementNesting* nesting,
                            int* frame_size, int passed_symbol, DeclaratorList* list)
{
    (void)frame_size, (void)passed_symbol;
    char c = (char)next_significant(ctx, text, position, end);
    if (name_status >= ZK_NAME_KEYWORD_BASE && name_status < ZK_NAME_ASSEMBLER_BASE) {
        ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, name_status, 0, 0, -1);
        return 0;
    }
    int name;
    int32_t prior = 0;
    if (name_status == ZK_NAME_NO_NAME)
        name = -2;
    else if (name_status == ZK_NAME_NOT_FOUND)
        name = *name_slot;
    else {
        prior = *name_slot;
        name = zk_sym_valid(ctx, prior) ? zk_sym_name(ctx, prior) : *name_slot;
    }
    int line = ctx->current_line;
    if ((d->bits & ZK_DS_AUTO) && c == '(' && !(d->bits & ZK_DS_TYPEDEF) && !d->pointer_level) {
        DeclSpecRecord scalar = *d;  // the type is not known yet: a value is read as for a scalar
        scalar.base_type_code = ZK_TC_INT;
        if (object_arguments_follow(ctx, &scalar, text, *position, end) &&
            paren_value_as_assignment(ctx, text, *position, end))
            c = '=';  // auto v(value) is auto v = value
    }
    // The type of an `auto` object comes from its initialiser; the bit stays when it could not.
    if ((d->bits & ZK_DS_AUTO) && c == '=' && !(d->bits & ZK_DS_TYPEDEF) &&
        auto_deduce_initializer(ctx, text, *position, end, d))
        d->bits &= ~(uint64_t)ZK_DS_AUTO;
    else if ((d->bits & ZK_DS_AUTO) && c == '{' && !(d->bits & ZK_DS_TYPEDEF) &&
             auto_deduce_braced(ctx, text, *position, end, d))
        d->bits &= ~(uint64_t)ZK_DS_AUTO;
    else if ((d->bits & ZK_DS_AUTO) && c == ':' && d->block_kind == ZK_BLOCK_FOR_INIT &&
             auto_deduce_range(ctx, text, *position, end, d))
        d->bits &= ~(uint64_t)ZK_DS_AUTO;
    if (c == '(' && (d->bits & ZK_DS_TYPEDEF)) {
        // A typedef of a function type: the type record, and the name that stands for it.
        int32_t record = function_type_after_name(ctx, text, position, end, d);
        if (record && prior && prior >= block_scope_start(ctx) && zk_sym(ctx, prior)->kind == ZK_KIND_TYPE_NAME) {
            // A function typedef named again: the same type declares nothing new.
            SymbolRecord* p = zk_sym(ctx, prior);
            if (p->type_code != ZK_TC_FUNCTION || p->pointer_level ||
                function_type_compare(ctx, p->type_link, record))
                ZK_compile_err(ZK_MSG_REDECLARED_TYPE, ctx, prior, ZK_SITE_TYPEDEF_AGAIN, 0, 0, line);
            *name_slot = name;
            *next = (char)next_significant(ctx, text, position, end);
            return prior;
        }
        int32_t t = record ? ZK_compile_create_variable(ctx, name, line, 0, 0) : 0;
        if (!t)
            return 0;
        decl_spec_to_symbol(ctx, d, t);
        SymbolRecord* r = zk_sym(ctx, t);
        r->kind = ZK_KIND_TYPE_NAME;
        r->type_code = ZK_TC_FUNCTION;
        r->pointer_level = 0;
        r->type_link = record;
        r->type = 0;
        *name_slot = name;
        *next = (char)next_significant(ctx, text, position, end);
        return t;
    }
    if (c == '(' && object_arguments_follow(ctx, d, text, *position, end)) {
        // T x(args): an object built by a constructor, or a scalar given its value; at file scope the one declared before
        // (a static data member defined outside its class, an extern object) when it is of type T.
        if (prior && prior >= block_scope_start(ctx) && ctx->scope_depth == 0 && zk_sym_valid(ctx, prior) &&
            !(zk_sym(ctx, prior)->flags & ZK_SF_FUNCTION) &&
            zk_sym(ctx, prior)->kind == (d->pointer_level ? ZK_TC_POINTER : d->base_type_code) &&
            zk_sym(ctx, prior)->type == d->type_symbol && zk_sym(ctx, prior)->pointer_level == d->pointer_level) {
            *name_slot = name;
            *next = c;
            return prior;
        }
        int32_t s = ZK_compile_create_variable(ctx, name, line, 0, 0);
        if (!s)
            return 0;
        decl_spec_to_symbol(ctx, d, s);
        *name_slot = name;
        *next = c;
        return s;
    }
    if (c == '(' && d->block_kind != ZK_BLOCK_PARAMETERS) {
        int32_t f = 0;
        if (prior && (zk_sym(ctx, prior)->flags & ZK_SF_FUNCTION) && ctx->scope_depth == 0)
            f = prior;
        // A function declared inside a block is the file's function of that name.
        int32_t global = ctx->scope_depth > 0 && !(d->bits & ZK_DS_TYPEDEF) ? name_global_symbol(ctx, name) : 0;
        if (!f && global && (zk_sym(ctx, global)->flags & ZK_SF_FUNCTION) && !zk_sym(ctx, global)->owner)
            f = global;
        int32_t tag = 0;
        if (!f && prior && ctx->scope_depth == 0 && zk_sym(ctx, prior)->kind == ZK_KIND_TYPE_NAME &&
            zk_sym(ctx, prior)->type == prior)
            tag = prior;  // a structure or enumeration of the same name stays on the name's chain
        if (!f) {
            f = ZK_compile_create_variable(ctx, name, line, 0, 0);
            if (!f)
                return 0;
            decl_spec_to_symbol(ctx, d, f);
        }
        compile_function_declarator(ctx, text, position, end, next, &f, d, 0, 0, nesting, prior, list, 0);
        if (f && tag && !zk_sym(ctx, f)->next)
            zk_sym(ctx, f)->next = tag;
        if (f && f != prior)
            function_typed_again(ctx, prior, f, line);
        return f;
    }
    if (ctx->scope_depth > 0 && (d->bits & ZK_DS_EXTERN) && c != '(' && prior &&
        name_global_symbol(ctx, name) == prior && !(zk_sym(ctx, prior)->flags & ZK_SF_FUNCTION)) {
        // extern inside a function names the file-scope object itself.
        *name_slot = name;
        *next = c;
        return prior;
    }
    if (c == '[' || (d->bits & ZK_DS_ARRAY_TYPE)) {
        int32_t s = array_declarator(ctx, text, position, end, name, prior, d);
        *name_slot = name;
        *next = (char)next_significant(ctx, text, position, end);
        int32_t same = file_array_again(ctx, s, prior, d);
        if (same != s && *next == '=' && (zk_sym(ctx, same)->flags & ZK_SF_DEFINED))
            ZK_compile_err(ZK_MSG_REDEFINITION, ctx, same, ZK_SITE_REDEFINED, 0, 0, line);
        return same;
    }
    if (c == '(') {
        int32_t s = function_parameter_symbol(ctx, text, position, end, name, d, line);
        *name_slot = name;
        *next = (char)next_significant(ctx, text, position, end);
        return s;
    }
    if (prior && prior >= block_scope_start(ctx) && (d->bits & ZK_DS_TYPEDEF) &&
        zk_sym(ctx, prior)->kind == ZK_KIND_TYPE_NAME) {
        // A typedef of a name that already names a type: the same type declares nothing new.
        bool differs = typedef_differs(ctx, prior, d);
        // The built-in header's own typedefs of the pointer-width types were made for the width
        // it was saved with: a compile for another width declares them anew.
        int file = (int)(zk_sym(ctx, prior)->file_line & ZK_POS_FILE_MASK);
        if (!differs || file >= ctx->builtin_header_files) {
            if (differs)
                ZK_compile_err(ZK_MSG_REDECLARED_TYPE, ctx, prior, ZK_SITE_TYPEDEF_AGAIN, 0, 0, line);
            *name_slot = name;
            *next = c;
            return prior;
        }
        prior = 0;
    }
    if (prior && prior >= block_scope_start(ctx) && !(d->bits & ZK_DS_TYPEDEF) && !ctx->settings.c_mode_depth &&
        (zk_sym(ctx, prior)->flags & ZK_SF_FUNCTION) && !zk_sym(ctx, prior)->owner) {
        // An object named like a function of the same scope: reported, the function kept.
        ZK_compile_err(ZK_MSG_KIND_DIFFERS, ctx, prior, prior, ZK_KIND_DIFFERS_CODE, 0, line);
        *name_slot = name;
        *next = c;
        return prior;
    }
    if (prior && prior >= block_scope_start(ctx) && ctx->scope_depth == 0 && !(d->bits & ZK_DS_TYPEDEF) &&
        !(zk_sym(ctx, prior)->flags & ZK_SF_FUNCTION) && zk_sym(ctx, prior)->kind < ZK_KIND_CLASS_BASE) {
        // A file-scope object declared again: the same type names the same object.
        SymbolRecord* p = zk_sym(ctx, prior);
        int kind = d->pointer_level ? ZK_TC_POINTER : d->base_type_code;
        if (p->kind != kind || p->type_code != d->base_type_code || p->pointer_level != d->pointer_level ||
            (p->type != d->type_symbol && p->type_code >= ZK_TC_STRUCT)) {
            ZK_compile_err(ZK_MSG_REDECLARED_TYPE, ctx, prior, ZK_SITE_OTHER_TYPE, 0, 0, line);
        } else if ((p->flags & ZK_SF_DEFINED) && c == '=') {
            ZK_compile_err(ZK_MSG_REDEFINITION, ctx, prior, ZK_SITE_REDEFINED, 0, 0, line);
        } else {
            *name_slot = name;
            *next = c;
            return prior;
        }
    }
    if (prior && prior >= block_scope_start(ctx) && ctx->scope_depth > 0 && !(d->bits & ZK_DS_EXTERN) &&
        !(zk_sym(ctx, prior)->flags & ZK_SF_EXTERN))
        ZK_compile_err(ZK_MSG_REDEFINITION, ctx, prior, ZK_SITE_REDEFINED, 0, 0, line);
    int32_t s = ZK_compile_create_variable(ctx, name, line, 0, 0);
    if (!s)
        return 0;
    decl_spec_to_symbol(ctx, d, s);
    *name_slot = name;
    *next = c;
    return s;
}
