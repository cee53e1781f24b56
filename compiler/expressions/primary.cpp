// The unary and primary level: literals, names of variables, parameters and
// functions, parenthesised expressions, the prefix operators, and the
// postfix chain of calls, subscripts and increments.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "templates.h"
#include "zkexpr.h"
#include "zkstatements.h"
#include "zkpreprocess.h"

enum {
    ZK_STRING_TEXT_OFFSET = 5,   // a pool record's text follows its length and header bytes
    ZK_UNITS32_TERMINATOR_EXTRA = 2,  // zero bytes a U"" text adds to the two the constant area gives
    ZK_MSG_INCREMENT_LVALUE = 2105,
    ZK_MSG_ALLOCA_STARTUP = 1001,        // _alloca in start-up code
    ZK_INNER_ALLOCA_ID = 0x3FF00005,     // the inner function ZK_alloca
    ZK_MSG_ADDRESS_LVALUE = 2102,
    ZK_MSG_DEREF_NONPOINTER = 2100,
    ZK_MSG_FILE_EMPTY = 1108,
    ZK_MSG_FILE_UNREADABLE = 3007,
    ZK_AT_FILE_PRIMARY = 11,
    ZK_BUILTIN_LINE = 3,
    ZK_BUILTIN_FUNCTION = 4,
    ZK_BUILTIN_FUNCSIG = 5,
    ZK_BUILTIN_COUNTER = 6,
    ZK_BUILTIN_UUIDOF = 13,
    ZK_MSG_NO_FUNCTION_NAME = 2457,
    ZK_AT_DEREF = 19,
    ZK_AT_NOT_LVALUE = 2,
    ZK_AT_CALL_NONFUNCTION = 1,
    ZK_SITE_NOEXCEPT_PAREN = 134,        // ")" expected after the operand of noexcept(e), as after a cast's
};

void compile_post_incdec(CompileContext* ctx, ByteBuffer* code, int32_t start, int32_t* frame, AttrRecord* a,
                         int form, int deferral);

// The global allocation and release functions that every C++ program has without
// declaring them: operator new and new[] are the run-time malloc, operator delete and
// delete[] its free; 0 for other operators.
static int32_t implicit_allocation_function(CompileContext* ctx, int opc)
{
    const char* routine = opc == ZK_OPC_NEW || opc == ZK_OPC_NEW_ARRAY         ? "malloc"
                          : opc == ZK_OPC_DELETE || opc == ZK_OPC_DELETE_ARRAY ? "free"
                                                                               : NULL;
    int id = routine ? ZK_hashFindA(ctx->name_hash, routine, (int)strlen(routine)) : 0;
    int32_t s = id ? name_global_symbol(ctx, id) : 0;
    return zk_sym_valid(ctx, s) && (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION) ? s : 0;
}

static int peek(const char* text, int32_t pos, int32_t end, int k)
{
    return pos + k < end ? (uint8_t)text[pos + k] : 0;
}

static int32_t rd32(const char* p) { return zk_ir_read32(p); }

static int keyword_of(CompileContext* ctx, int32_t id) { return expr_keyword_of(ctx, id); }

static bool keyword_is(int keyword, const char* word)
{
    int len = 0;
    const char* k = keyword_text(keyword - ZK_NAME_KEYWORD_BASE, &len);
    return k && (int)strlen(word) == len && memcmp(k, word, (size_t)len) == 0;
}

static int constant_operand(CompileContext* ctx, ByteBuffer* code, AttrRecord* r, int kind, int64_t value,
                            int32_t size)
{
    r->kind = r->type_code = (uint8_t)kind;
    r->size = size;
    r->constant = value;
    r->value_class = ZK_LEVEL_CONSTANT;
    ir_push_operand(ctx, r, NULL, code);
    return ZK_LEVEL_CONSTANT;
}

// __FUNCTION__ and __FUNCSIG__: the current function's name or signature as a string literal. Kept out of
// literal, whose frame then holds no name buffer.
static __attribute__((noinline)) int function_name_literal(CompileContext* ctx, ByteBuffer* code, char* text,
                                                           int32_t* pos, int32_t end, AttrRecord* r, int which)
{
    if (!zk_sym_valid(ctx, ctx->current_function)) {
        ZK_compile_err(ZK_MSG_NO_FUNCTION_NAME, ctx, 0, 0, 0, 0, -1);
        return ZK_LEVEL_ERROR;
    }
    char name[ZK_TYPE_TEXT_SIZE];
    int n = which == ZK_BUILTIN_FUNCTION
                ? ZK_compile_get_name_parapos(ctx, ctx->current_function, name, (int)sizeof name, 0)
                : ZK_compile_typeStr_from_parapos(ctx, ctx->current_function, name, (int)sizeof name, 0);
    if (n < 0 || n >= (int)sizeof name)
        n = 0;
    name[n] = 0;
    n = (int)strlen(name);
    if (n && fold_string_subscript(ctx, text, pos, end, r, name, n, 1)) {
        ir_push_operand(ctx, r, NULL, code);
        return ZK_LEVEL_CONSTANT;
    }
    r->kind = ZK_TC_POINTER;
    r->pointer_level = 1;
    r->type_code = ZK_TC_CHAR;
    r->size = 1;
    r->element_size = 1;
    r->constant = ZK_compile_set_string_position(ctx, name, n);
    r->value_class = ZK_LEVEL_CONSTANT;
    ir_item32(ctx, code, ZK_IR_STRING, (int32_t)r->constant);
    return ZK_LEVEL_CONSTANT;
}

static int literal(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                   AttrRecord* r)
{
    uint8_t m = (uint8_t)text[*pos];
    int n = zk_marker_size(m);
    if (*pos + n > end) {
        *pos = end;
        return ZK_LEVEL_ERROR;
    }
    const char* p = text + *pos + 1;
    *pos += n;
    switch (m) {
    case ZK_TOK_STRING:
    case ZK_TOK_WSTRING: {
        bool wide = m == ZK_TOK_WSTRING;
        // U"...": 32-bit units, char32_t (unsigned int) ones where wchar_t is narrower.
        int unit = zk_string_unit(text, *pos - n, end, ctx->target.wchar_size);
        bool units32 = wide && unit != ctx->target.wchar_size;
        r->kind = ZK_TC_POINTER;
        r->pointer_level = 1;
        r->type_code = (uint8_t)(units32 ? ZK_TC_UINT : wide ? ctx->target.wchar_code : ZK_TC_CHAR);
        r->size = unit;
        r->element_size = (uint8_t)r->size;
        if (wide && !units32)
            r->type_symbol = ZK_TS_WCHAR;
        // The literal's text moves from the string pool into the constant area.
        int32_t rec = rd32(p);
        int32_t n = 0;
        if (rec >= 0 && (int64_t)rec + ZK_STRING_TEXT_OFFSET <= ctx->string_pool_used)
            memcpy(&n, ctx->string_pool + rec, 4);
        if (n < 0 || (int64_t)rec + ZK_STRING_TEXT_OFFSET + n > ctx->string_pool_used)
            n = 0;
        if (n && fold_string_subscript(ctx, (char*)text, pos, end, r, ctx->string_pool + rec + ZK_STRING_TEXT_OFFSET,
                                       n, unit)) {
            ir_push_operand(ctx, r, NULL, code);
            return ZK_LEVEL_CONSTANT;
        }
        // The constant area ends a text with two zero bytes; a 32-bit unit's terminator takes two more,
        // which the pool keeps after every text.
        int placed = units32 ? n + ZK_UNITS32_TERMINATOR_EXTRA : n;
        static const char zeros[ZK_UNITS32_TERMINATOR_EXTRA + 1] = { 0 };
        r->constant = ZK_compile_set_string_position(ctx, n ? ctx->string_pool + rec + ZK_STRING_TEXT_OFFSET : zeros,
                                                     placed);
        r->value_class = ZK_LEVEL_CONSTANT;
        ir_item32(ctx, code, ZK_IR_STRING, (int32_t)r->constant);
        return ZK_LEVEL_CONSTANT;
    }
    case ZK_TOK_CHAR:
        // A character literal is an int in C and a char in C++.
        if (ctx->settings.c_mode_depth)
            return constant_operand(ctx, code, r, ZK_TC_INT, (uint32_t)(int32_t)(int8_t)p[0], 4);
        return constant_operand(ctx, code, r, ZK_TC_CHAR, (uint32_t)(int32_t)(int8_t)p[0], 1);
    case ZK_TOK_WCHAR: {
        uint16_t w;
        memcpy(&w, p, 2);
        if (ctx->target.wchar_size == 2)
            r->type_symbol = ZK_TS_WCHAR;
        return constant_operand(ctx, code, r, ZK_TC_USHORT, w, 2);
    }
    case ZK_TOK_INT:
    case ZK_TOK_UINT: {
        if (m == ZK_TOK_UINT && ctx->target.wchar_size == 4)
            r->type_symbol = ZK_TS_WCHAR;
        int lr = constant_operand(ctx, code, r, m == ZK_TOK_INT ? ZK_TC_INT : ZK_TC_UINT, (uint32_t)rd32(p), 4);
        // Written with l: a long (or unsigned long) of the int's size.
        if (*pos + ZK_TOK_CONTROL_SIZE <= end && (uint8_t)text[*pos] == ZK_TOK_CONTROL &&
            (uint8_t)text[*pos + 1] == ZK_CTL_LONG_CONSTANT)
            r->flags |= ZK_SF_LONG;
        return lr;
    }
    case ZK_TOK_FLOAT: return constant_operand(ctx, code, r, ZK_TC_FLOAT, (uint32_t)rd32(p), 4);
    case ZK_TOK_DOUBLE: return constant_operand(ctx, code, r, ZK_TC_DOUBLE, zk_ir_read64(p), 8);
    case ZK_TOK_INT64: return constant_operand(ctx, code, r, ZK_TC_INT64, zk_ir_read64(p), 8);
    case ZK_TOK_UINT64: return constant_operand(ctx, code, r, ZK_TC_UINT64, zk_ir_read64(p), 8);
    case ZK_TOK_BUILTIN:
        switch ((uint8_t)p[0]) {
        case ZK_BUILTIN_LINE:
            return constant_operand(ctx, code, r, ZK_TC_INT, (uint32_t)ctx->current_line, 4);
        case ZK_BUILTIN_COUNTER: {
            int32_t v = ctx->builtin_counter;
            // A scan (a look-ahead, sizeof) does not use a value up.
            if ((uint32_t)code->capacity < (uint32_t)ZK_IR_SCAN_BUFFER)
                ctx->builtin_counter++;
            return constant_operand(ctx, code, r, ZK_TC_INT, (uint32_t)v, 4);
        }
        case ZK_BUILTIN_FUNCTION:
        case ZK_BUILTIN_FUNCSIG:
            return function_name_literal(ctx, code, text, pos, end, r, (uint8_t)p[0]);
        case ZK_BUILTIN_UUIDOF:
            return compile_uuidof(ctx, code, text, pos, end, r);
        case ZK_TRAIT_IS_CLASS:
        case ZK_TRAIT_IS_ENUM:
        case ZK_TRAIT_IS_EMPTY:
        case ZK_TRAIT_IS_BASE_OF:
        case ZK_TRAIT_IS_CONVERTIBLE_TO: {
            int64_t v = 0;
            if (!compile_type_trait(ctx, text, pos, end, (uint8_t)p[0], &v))
                return ZK_LEVEL_ERROR;
            return constant_operand(ctx, code, r, ZK_TC_INT, v, 4);
        }
        default:
            return ZK_LEVEL_ERROR;
        }
    default:
        return ZK_LEVEL_ERROR;
    }
}

// The constant value kept in a const variable's size and owner words.
static int64_t symbol_constant(CompileContext* ctx, int32_t s)
{
    int64_t v;
    memcpy(&v, &zk_sym(ctx, s)->size, 8);
    return v;
}

int variable_operand(CompileContext* ctx, ByteBuffer* code, int32_t s, AttrRecord* r)
{
    SymbolRecord* sym = zk_sym(ctx, s);
    ZK_compile_parapos_to_pattr(ctx, s, r, 0);
    sym = zk_sym(ctx, s);
    sym->flags |= ZK_SF_USED;
    if ((sym->flags & ZK_SF_CONST) && ctx->address_of_depth == 0 && sym->pointer_level == 0 &&
        sym->type_code <= ZK_TC_FLOAT && (sym->kind <= ZK_TC_FLOAT || sym->kind == ZK_KIND_ALIAS) &&
        !(sym->flags & ZK_SF_FUNCTION)) {
        int64_t v = symbol_constant(ctx, s);
        int k = sym->type_code;
        switch (k) {
        case ZK_TC_CHAR: v = (uint32_t)(int32_t)(int8_t)v; break;
        case ZK_TC_UCHAR: v = (uint8_t)v; break;
        case ZK_TC_SHORT: v = (uint32_t)(int32_t)(int16_t)v; break;
        case ZK_TC_USHORT: v = (uint16_t)v; break;
        case ZK_TC_INT: case ZK_TC_UINT: v = (uint32_t)v; break;
        case ZK_TC_FLOAT: {
            double d;
            memcpy(&d, &v, 8);
            float f = (float)d;
            uint32_t b;
            memcpy(&b, &f, 4);
            v = b;
            break;
        }
        default: break;
        }
        int32_t size = r->size;
        r->kind = (uint8_t)k;
        constant_operand(ctx, code, r, k, v, size);
        r->symbol = s;
        return ZK_LEVEL_CONSTANT;
    }
    if (sym->address == -1)
        ir_item32(ctx, code, ZK_IR_STATIC, ZK_compile_get_defpos(ctx, s));
    else
        ir_push_varref(ctx, code, sym->address);
    return ZK_LEVEL_ADDRESS;
}

static int function_operand(CompileContext* ctx, ByteBuffer* code, int32_t s, AttrRecord* r)
{
    ZK_compile_parapos_to_pattr(ctx, s, r, 0);
    zk_sym(ctx, s)->flags |= ZK_SF_USED;
    r->flags |= ZK_SF_FUNCTION;
    ir_item32(ctx, code, ZK_IR_FUNC_ADDR, ZK_compile_get_defpos(ctx, s));
    return ZK_LEVEL_VALUE;
}

static void skip_group_after(CompileContext* ctx, const char* text, int32_t* pos, int32_t end)
{
    if (expr_next(ctx, text, pos, end) != '(')
        return;
    (*pos)++;
    ZK_compile_skip_source_code(ctx, text, pos, end, ZK_SKIP_MATCHING_PAREN, NULL);
    if (*pos < end && text[*pos] == ')')
        (*pos)++;
}

// True when '(' is the next significant byte; the line ends stepped over are counted by the parse itself.
static bool open_paren_follows(CompileContext* ctx, const char* text, int32_t pos, int32_t end)
{
    int line = ctx->current_line;
    bool open = expr_next(ctx, text, &pos, end) == '(';
    ctx->current_line = line;
    return open;
}

// The name _Generic, which no declaration hides.
static bool generic_name_is(CompileContext* ctx, int32_t id)
{
    return id > 0 && id == ctx->form_names[ZK_FORM_GENERIC];
}

// True when a function named `name` was declared noexcept.
static bool name_declared_noexcept(CompileContext* ctx, int32_t name)
{
    const ZkIntList* l = ctx->decl ? &ctx->decl->noexcept_functions : NULL;
    for (int i = 0; l && i < l->count; i++)
        if (zk_sym_valid(ctx, l->data[i]) && zk_sym_name(ctx, l->data[i]) == name)
            return true;
    return false;
}

// noexcept(e) at the name: a bool constant, false when e calls by name a function of which none of that
// name was declared noexcept (a call through a pointer or of a constructor counts as such a call); the
// operand is not compiled.
static int noexcept_operand(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                            AttrRecord* r)
{
    int32_t p = *pos + ZK_TOK_WORD_SIZE;
    expr_next(ctx, text, &p, end);
    int32_t close = matching_close(ctx, text, p, end);
    if (close < 0) {
        *pos = end;
        error_syntax_expected(ctx, text, end, end, ')', ZK_SITE_NOEXCEPT_PAREN);
        return ZK_LEVEL_ERROR;
    }
    bool result = true;
    for (p++; expr_next(ctx, text, &p, close) && p < close;) {
        uint8_t b = (uint8_t)text[p];
        int32_t after = p + (b < ZK_TOKEN_TEXT ? zk_marker_size(b) : 1);
        if ((b == ZK_TOK_NAME || b == ZK_TOK_SYMBOL) && open_paren_follows(ctx, text, after, close)) {
            int32_t id = rd32(text + p + 1);
            int32_t name = b == ZK_TOK_SYMBOL ? (zk_sym_valid(ctx, id) ? zk_sym_name(ctx, id) : 0) : id;
            if (b == ZK_TOK_SYMBOL || !keyword_of(ctx, id))
                result = result && name_declared_noexcept(ctx, name);
        }
        p = after;
    }
    *pos = close + 1;
    r->type_symbol = ZK_TS_BOOL;
    return constant_operand(ctx, code, r, ZK_TC_UCHAR, result ? 1 : 0, 1);
}

static int name_operand(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                        int32_t* frame, AttrRecord* r, int mode)
{
    uint8_t m = (uint8_t)text[*pos];
    if (*pos + ZK_TOK_WORD_SIZE > end) {
        *pos = end;
        return ZK_LEVEL_ERROR;
    }
    int32_t value = rd32(text + *pos + 1);
    int line = ctx->current_line;
    int32_t s;
    uint32_t found_as = 0;
    if (m == ZK_TOK_SYMBOL) {
        *pos += ZK_TOK_WORD_SIZE;
        s = zk_sym_valid(ctx, value) ? value : 0;
        if (!s)
            return ZK_LEVEL_ERROR;
        // An enumerator of an enumeration declared private or protected in a class: its access.
        SymbolRecord* e = zk_sym(ctx, s);
        int32_t holder = e->kind == ZK_KIND_ALIAS && (e->flags & ZK_SF_ACCESS) && zk_sym_valid(ctx, e->type)
                             ? class_of_type_name(ctx, zk_sym(ctx, e->type)->owner) : 0;
        if (holder)
            member_access_check(ctx, s, holder, holder, 0, ZK_ACCESS_AT_QUALIFIED, line);
    } else {
        int keyword = keyword_of(ctx, value);
        if (keyword && keyword_is(keyword, "operator") && !ctx->settings.c_mode_depth && ctx->member_scope) {
            // operator@(args) in a member function: the member of that name, as any member named.
            int32_t p = *pos + ZK_TOK_WORD_SIZE;
            int opc = operator_name_read(ctx, text, &p, end);
            int name = opc ? ctx->operator_names[operator_declared_code(opc, written_parameter_count(ctx, text, p, end),
                                                                        true)] : 0;
            int holder = ctx->member_scope;
            if (name && class_member_lookup(ctx, &holder, name, ZK_LOOKUP_BASES)) {
                value = name;
                *pos = p - ZK_TOK_WORD_SIZE;
                keyword = 0;
            }
        }
        if (keyword) {
            if (keyword_is(keyword, "true") || keyword_is(keyword, "false")) {
                *pos += ZK_TOK_WORD_SIZE;
                r->type_symbol = ZK_TS_BOOL;
                return constant_operand(ctx, code, r, ZK_TC_UCHAR, keyword_is(keyword, "true") ? 1 : 0, 1);
            }
            if (keyword_is(keyword, "new") || keyword_is(keyword, "delete")) {
                *pos += ZK_TOK_WORD_SIZE;
                return keyword_is(keyword, "new") ? compile_new(ctx, code, text, pos, end, frame, r)
                                                  : compile_delete(ctx, code, text, pos, end, frame, r);
            }
            if (keyword_is(keyword, "operator") && !ctx->settings.c_mode_depth) {
                // operator@(args): the operator function named as any other function.
                int32_t p = *pos + ZK_TOK_WORD_SIZE;
                int opc = operator_name_read(ctx, text, &p, end);
                int32_t f = 0;
                if (opc) {
                    opc = operator_declared_code(opc, written_parameter_count(ctx, text, p, end), false);
                    int name = ctx->operator_names[opc];
                    f = named_operator_call(ctx, text, p, end, name);
                    if (!f)
                        f = name_global_symbol(ctx, name);
                    if (!(zk_sym_valid(ctx, f) && (zk_sym(ctx, f)->flags & ZK_SF_FUNCTION)))
                        f = implicit_allocation_function(ctx, opc);
                }
                if (f && (zk_sym(ctx, f)->flags & ZK_SF_FUNCTION)) {
                    *pos = p;
                    return function_operand(ctx, code, f, r);
                }
            }
            if (keyword_is(keyword, "nullptr")) {
                *pos += ZK_TOK_WORD_SIZE;
                r->type_symbol = ZK_TS_NULLPTR;
                bool l64 = ctx->target.pointer_size == 8;
                return constant_operand(ctx, code, r, l64 ? ZK_TC_INT64 : ZK_TC_INT, 0, l64 ? 8 : 4);
            }
            return compile_type_in_expression(ctx, code, text, pos, end, frame, r, keyword);
        }
        if (m == ZK_TOK_NAME && !ctx->settings.c_mode_depth && at_noexcept(ctx, text, *pos, end) &&
            open_paren_follows(ctx, text, *pos + ZK_TOK_WORD_SIZE, end))
            return noexcept_operand(ctx, code, text, pos, end, r);
        int status = value;
        if (ctx->head_lookup_text == text && ctx->head_lookup_pos == *pos && ctx->head_lookup_name == value &&
            mode == 2) {
            // The statement's first name, looked up as the statement began.
            status = ctx->head_lookup_status;
            s = ctx->head_lookup_slot;
        } else {
            s = ZK_compile_get_variablename(ctx, &status, mode);
        }
        ctx->head_lookup_text = NULL;
        *pos += ZK_TOK_WORD_SIZE;
        if ((status == ZK_NAME_NOT_FOUND || !zk_sym_valid(ctx, s)) && mode == 2 && generic_name_is(ctx, value) &&
            open_paren_follows(ctx, text, *pos, end))
            return compile_generic_selection(ctx, code, text, pos, end, frame, r);
        if ((status == ZK_NAME_NOT_FOUND || !zk_sym_valid(ctx, s)) && mode == 2 &&
            open_paren_follows(ctx, text, *pos, end) && builtin_function_define(ctx, value)) {
            status = value;
            s = ZK_compile_get_variablename(ctx, &status, mode);
        }
        if ((status == ZK_NAME_NOT_FOUND || !zk_sym_valid(ctx, s)) && mode == 2 &&
            open_paren_follows(ctx, text, *pos, end)) {
            int32_t adl = argument_dependent_call(ctx, text, *pos, end, value);
            if (adl) {
                s = adl;
                status = zk_sym(ctx, adl)->address;
            }
            // f(args) in a member function of a class with a member template f.
            int32_t holder = ctx->member_scope;
            int32_t mt = !adl && ctx->member_scope && !ctx->settings.c_mode_depth
                             ? member_template_call(ctx, text, *pos, end, &holder, value) : 0;
            if (mt) {
                s = mt;
                status = zk_sym(ctx, mt)->address;
            }
        }
        if ((status == ZK_NAME_NOT_FOUND || !zk_sym_valid(ctx, s)) && value == ctx->fixed_names[ZK_FN_THIS] &&
            ctx->decl && ctx->decl->object_slot_override && zk_sym_valid(ctx, ctx->member_scope)) {
            // `this` in a member's initialiser run for a brace-initialised object: that object.
            SymbolRecord* c = zk_sym(ctx, ctx->member_scope);
            memset(r, 0, sizeof *r);
            r->value_class = ZK_VALUE_TO_LOAD;
            r->kind = ZK_TC_POINTER;
            r->type_code = c->type_code;
            r->type_symbol = ctx->member_scope;
            r->pointer_level = 1;
            r->size = c->size;
            ir_push_varref(ctx, code, ctx->decl->object_slot_override);
            return ZK_LEVEL_ADDRESS;
        }
        if (status == ZK_NAME_NOT_FOUND || !zk_sym_valid(ctx, s)) {
            if (ctx->preprocessing_expression)
                return constant_operand(ctx, code, r, ZK_TC_INT, 0, 4);
            skip_group_after(ctx, text, pos, end);
            ZK_compile_err(mode == 1 ? ZK_MSG_NOT_DECLARED_GLOBAL : ZK_MSG_NOT_DECLARED, ctx, ZK_NAME_NOT_FOUND,
                           value, ZK_AT_UNDECLARED, 0, line);
            r->kind = r->type_code = ZK_KIND_UNDECLARED;
            return ZK_LEVEL_VALUE;
        }
        found_as = (uint32_t)status;
        int32_t scope_class = ctx->member_scope && !ctx->settings.c_mode_depth && !qualified_name_is(ctx, value) &&
                                      (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION)
                                  ? class_of_type_name(ctx, ctx->member_scope) : 0;
        int32_t via = 0;
        // A member function that the class's using-declarations bring from several bases: the call chooses.
        if (int32_t chosen = scope_class ? using_overload_choice(ctx, text, *pos, end, scope_class, value, &via) : 0)
            s = chosen;
        bool c_source = ctx->settings.c_mode_depth != 0;  // no using-declarations, no overloads
        ctx->using_set = c_source ? 0 : using_declaration_of(ctx, value, s);
        ctx->using_set_name = ctx->using_set || !ctx->using_list || qualified_name_is(ctx, value) ? 0 : value;
        if (ctx->member_scope && !ctx->settings.c_mode_depth)
            member_use_ambiguous(ctx, ctx->member_scope, value, s, line);
        if (int32_t used = c_source ? 0 : overload_for_access(ctx, text, *pos, end, s))
            member_name_check(ctx, used, found_as >= ZK_SLOT_MEMBER && found_as <= ZK_SLOT_MEMBER_END, line);
    }
    if (m == ZK_TOK_NAME && ctx->member_scope && !ctx->settings.c_mode_depth && zk_sym(ctx, s)->owner == ctx->member_scope) {
        // f(args) in a member function, where the class has a member template f too.
        if (int32_t better = member_template_overload(ctx, text, *pos, end, ctx->member_scope, value, s))
            s = better;
    }
    if (m == ZK_TOK_NAME && !ctx->settings.c_mode_depth && mode == 2) {
        // A function template and a function of one name: the better fit is called.
        bool instance = false;
        if (int32_t chosen = function_template_overload(ctx, text, *pos - ZK_TOK_WORD_SIZE, end, s, &instance)) {
            if (instance)
                return function_operand(ctx, code, chosen, r);
            s = chosen;
        }
    }
    SymbolRecord* sym = zk_sym(ctx, s);
    if (m == ZK_TOK_NAME && sym->kind == ZK_KIND_TEMPLATE && sym->template_kind == ZK_TEMPLATE_FUNCTION) {
        // A function template called without an argument list: its instance for the call's arguments.
        int32_t f = template_deduce_call(ctx, text, *pos - ZK_TOK_WORD_SIZE, end, s);
        if (!f) {
            skip_group_after(ctx, text, pos, end);
            r->kind = r->type_code = ZK_KIND_UNDECLARED;
            return ZK_LEVEL_VALUE;
        }
        return function_operand(ctx, code, f, r);
    }
    if (found_as >= ZK_SLOT_MEMBER && found_as <= ZK_SLOT_MEMBER_END && !(sym->flags & ZK_SF_FUNCTION)) {
        // A data member of the current object: its offset from `this`.
        ZK_compile_parapos_to_pattr(ctx, s, r, 0);
        zk_sym(ctx, s)->flags |= ZK_SF_USED;
        // In a const member function the object is const, but for its mutable members.
        int32_t f = ctx->current_function;
        if (zk_sym_valid(ctx, f) && (zk_sym(ctx, f)->flags & ZK_SF_CONST_MEMBER) &&
            !(zk_sym(ctx, s)->flags & ZK_SF_EXTERN))
            r->qualifiers = qualifier_with_outer_const(r->qualifiers, r->pointer_level);
        int32_t self = ctx->member_scope;
        if (!ir_push_virtual_member(ctx, code, self, s))
            ir_push_local_ref(ctx, code, (int32_t)found_as);
        return ZK_LEVEL_ADDRESS;
    }
    if (sym->kind == ZK_KIND_TYPE_NAME && !type_access_check(ctx, s, -1))
        sym = zk_sym(ctx, s);  // reported; the type is still read as written
    if (sym->kind == ZK_KIND_TYPE_NAME && sym->type_code <= ZK_TC_LAST_INTEGER && sym->type > 0) {
        int member = qualified_name_at(ctx, text, *pos, end);
        int32_t e = member >= 0 ? enumerator_find(ctx, s, zk_ir_read32(text + member + 1)) : 0;
        if (e) {
            *pos = member + ZK_TOK_WORD_SIZE;  // E::name, an enumerator of E
            return variable_operand(ctx, code, e, r);
        }
    }
    if (int32_t cls = sym->kind == ZK_KIND_TYPE_NAME ? class_of_type_name(ctx, s) : 0) {
        int member = qualified_name_at(ctx, text, *pos, end);
        if (member >= 0)
            return qualified_member_operand(ctx, code, pos, text, end, cls, member, r);
        int32_t p = *pos;
        int open = frame && !ctx->defining_class && !ctx->in_parameter_list ? expr_next(ctx, text, &p, end) : 0;
        int32_t q = p + 1, line = ctx->current_line;
        bool empty = open == '{' && expr_next(ctx, text, &q, end) == '}';
        ctx->current_line = line;
        if ((open == '(' || (open == '{' && (empty || !class_aggregate_with_defaults(ctx, cls)))) &&
            class_has_constructor(ctx, cls))
            return temporary_object(ctx, code, text, pos, end, frame, r, cls);
        if (open == '{' && !class_has_constructor(ctx, cls) && !class_aggregate_with_defaults(ctx, cls) &&
            zk_sym(ctx, cls)->size > 0)
            return compile_braced_temporary(ctx, code, text, pos, end, frame, r, cls);  // T{...} of an aggregate
        int32_t shut = p + 1;
        if (open == '(' && !class_has_constructor(ctx, cls) && !class_aggregate_with_defaults(ctx, cls) &&
            zk_sym(ctx, cls)->size > 0 && expr_next(ctx, text, &shut, end) == ')') {
            // T() of an aggregate: the value-initialised object, as T{} is.
            ctx->current_line = line;
            text[p] = '{';
            text[shut] = '}';
            int lr = compile_braced_temporary(ctx, code, text, pos, end, frame, r, cls);
            text[p] = '(';
            text[shut] = ')';
            return lr;
        }
        ctx->current_line = line;
    }
    if (sym->kind == ZK_KIND_TYPE_NAME && (m == ZK_TOK_NAME || m == ZK_TOK_SYMBOL) && !ctx->settings.c_mode_depth &&
        open_paren_follows(ctx, text, *pos, end))
        *pos -= ZK_TOK_WORD_SIZE;  // I(x) of a typedef name I: a functional cast, read from the name
    if (sym->kind == ZK_KIND_TYPE_NAME || sym->kind >= ZK_KIND_TEMPLATE)
        return compile_type_in_expression(ctx, code, text, pos, end, frame, r, 0);
    if (sym->flags & ZK_SF_FUNCTION)
        return function_operand(ctx, code, s, r);
    return variable_operand(ctx, code, s, r);
}

// Folds a unary operator on a constant; false when the kind has no fold.
static bool fold_unary(CompileContext* ctx, ByteBuffer* code, int32_t start, AttrRecord* r, char op)
{
    int k = r->kind;
    code->length = start;
    if (op == '!') {
        int t = const_truth(r);
        memset(r, 0, sizeof *r);
        constant_operand(ctx, code, r, ZK_TC_INT, t ? 0 : 1, 4);
        return true;
    }
    if (k == ZK_TC_DOUBLE) {
        if (op == '~')
            return false;
        r->constant ^= (int64_t)1 << 63;
    } else if (k == ZK_TC_FLOAT) {
        if (op == '~')
            return false;
        r->constant = (uint32_t)r->constant ^ 0x80000000u;
    } else if (k == ZK_TC_INT64 || k == ZK_TC_UINT64) {
        r->constant = op == '-' ? (int64_t)(0 - (uint64_t)r->constant) : ~r->constant;
    } else {
        // Small kinds compute as int.
        int32_t v = (int32_t)(uint32_t)r->constant;
        if (k <= ZK_TC_USHORT) {
            v = k == ZK_TC_CHAR ? (int8_t)v : k == ZK_TC_UCHAR ? (uint8_t)v : k == ZK_TC_SHORT ? (int16_t)v
                : (uint16_t)v;
            k = ZK_TC_INT;
        }
        v = op == '-' ? (int32_t)(0u - (uint32_t)v) : ~v;
        r->constant = (uint32_t)v;
        r->kind = r->type_code = (uint8_t)k;
        r->size = 4;
    }
    r->type_symbol = 0;
    ir_push_operand(ctx, r, NULL, code);
    return true;
}

// - ~ + ! on an operand of a kind the operator does not take.
static void unary_refused(CompileContext* ctx, AttrRecord* r, char op)
{
    ZK_compile_err(ZK_MSG_UNARY_OPERAND, ctx, (int64_t)(intptr_t)r, op, 0, ZK_DETAIL_UNARY_OPERAND, -1);
}

static int unary_operator(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                          int32_t* frame, AttrRecord* r, char op)
{
    int32_t start = code->length;
    int32_t false_mark = ctx->false_count, true_mark = ctx->true_count;
    UserOperatorMark mark;
    user_operator_mark(ctx, code, &mark);
    (*pos)++;
    int32_t from = *pos;
    int lr = compile_unary_primary(ctx, code, text, pos, end, frame, r);
    if (lr == ZK_LEVEL_ERROR)
        return lr;
    reference_to_object(r, &lr);
    if (user_operator_operand(ctx, r)) {
        static const char ops[] = "+-!~";
        static const int codes[] = { 37, 38, 41, 39 };
        UserOperands o = { from, *pos, 0, 0, false };
        int user = user_operator_apply(ctx, code, frame, text, codes[strchr(ops, op) - ops], &mark, &o, r, lr,
                                       NULL, 0);
        if (user >= 0)
            return user;
        AttrRecord target;
        memset(&target, 0, sizeof target);
        target.kind = target.type_code = op == '!' ? ZK_TC_UCHAR : ZK_TC_INT;
        target.type_symbol = op == '!' ? ZK_TS_BOOL : 0;
        lr = class_to_scalar(ctx, code, frame, r, lr, &target);
    }
    // A logical operand (a || b) is still a pair of jump lists: make it the int 0 or 1 first.
    if (ctx->false_count != false_mark || ctx->true_count != true_mark)
        jumplists_to_bool(ctx, code, false_mark, true_mark, frame, r);
    if (!zk_is_pointer(r) && zk_is_class_kind(r->kind)) {
        // + - ! ~ take a number (! also a pointer): a structure or union object is refused.
        unary_refused(ctx, r, op);
        return ZK_LEVEL_VALUE;
    }
    if ((r->flags & ZK_SF_FUNCTION) && (op == '-' || op == '~')) {
        // A function has no value to negate: the result is taken as an int.
        unary_refused(ctx, r, op);
        r->flags &= ~ZK_SF_FUNCTION;
        r->kind = r->type_code = ZK_TC_INT;
        r->pointer_level = 0;
        return ZK_LEVEL_VALUE;
    }
    if (op == '+') {
        if (lr == ZK_LEVEL_CONSTANT && zk_is_pointer(r))
            unary_refused(ctx, r, op);
        load_operand(ctx, code, r, &lr);
        return lr;
    }
    if (lr == ZK_LEVEL_CONSTANT && !zk_is_pointer(r) && r->kind <= ZK_TC_FLOAT && fold_unary(ctx, code, start, r, op))
        return ZK_LEVEL_CONSTANT;
    load_operand(ctx, code, r, &lr);
    if (op == '!') {
        int t = ir_last_tag(code);
        if (t >= 0 && zk_ir_is_compare(t)) {
            code->data[code->length - 1] = (char)cond_negate_table[t - ZK_IR_COMPARE_FIRST];
            if (t == ZK_IR_OBJECTS_EQUAL || t == ZK_IR_OBJECTS_DIFFER)
                code->data[code->length - ZK_IR_LEN_WORD] = code->data[code->length - 1];
        } else if (!ir_emit_by_type(ctx, code, r, 1)) {
            ZK_compile_err(ZK_MSG_CONVERSION, ctx, (int64_t)(intptr_t)r, (int64_t)(intptr_t)r, ZK_OP_EQ, 0, -1);
        }
        r->kind = r->type_code = ZK_TC_INT;
        r->pointer_level = 0;
        r->type_symbol = 0;
        r->size = 4;
        r->flags = 0;
        return ZK_LEVEL_VALUE;
    }
    if (zk_is_pointer(r) || r->kind > ZK_TC_FLOAT || (op == '~' && (r->kind == ZK_TC_DOUBLE || r->kind == ZK_TC_FLOAT))) {
        unary_refused(ctx, r, op);
        return ZK_LEVEL_VALUE;
    }
    if (r->kind <= ZK_TC_USHORT)
        ir_promote_to_int(ctx, code, r);
    bool wide = r->kind == ZK_TC_INT64 || r->kind == ZK_TC_UINT64;
    int item = op == '-' ? (r->kind == ZK_TC_DOUBLE ? ZK_IR_NEG_DOUBLE : r->kind == ZK_TC_FLOAT ? ZK_IR_NEG_FLOAT
                                                      : wide ? ZK_IR_NEG64 : ZK_IR_NEG32)
                         : (wide ? ZK_IR_NOT64 : ZK_IR_NOT32);
    ir_byte(ctx, code, item);
    r->type_symbol = 0;
    return ZK_LEVEL_VALUE;
}

static int address_of(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                      int32_t* frame, AttrRecord* r)
{
    (*pos)++;
    if (!ctx->settings.c_mode_depth) {
        int member = member_pointer_address(ctx, code, text, pos, end, r);
        if (member >= 0)
            return member;
    }
    ctx->address_of_depth++;
    int line = ctx->current_line;
    int32_t start = code->length;
    int lr = compile_unary_primary(ctx, code, text, pos, end, frame, r);
    ctx->address_of_depth--;
    if (lr == ZK_LEVEL_ERROR)
        return lr;
    if (r->flags & ZK_SF_FUNCTION) {
        function_to_pointer(ctx, r, r->symbol);
        return ZK_LEVEL_VALUE;
    }
    if (lr != ZK_LEVEL_ADDRESS) {
        ZK_compile_err(ZK_MSG_ADDRESS_LVALUE, ctx, r->symbol, ZK_AT_NOT_LVALUE, 0, 0, line);
        return lr;
    }
    if (zk_sym_valid(ctx, r->symbol))
        zk_sym(ctx, r->symbol)->flags |= ZK_SF_DEFINED;
    if (ctx->settings.c_mode_depth && vla_object_address(ctx, code, r))
        return ZK_LEVEL_VALUE;
    if (r->kind == ZK_TC_ARRAY) {
        r->kind = ZK_TC_POINTER;
        r->pointer_level++;
    } else {
        r->pointer_level++;
        r->kind = ZK_TC_POINTER;
    }
    r->value_class = 0;
    // &((T*)0)->m is a constant: the member's offset from a constant address.
    int64_t address;
    if (code->length > start && ir_constant_address(ctx, code, start, &address)) {
        // Only the type is kept: nothing of the member's storage follows the value.
        AttrRecord c;
        memset(&c, 0, sizeof c);
        c.code = r->code;
        c.type_symbol = r->type_symbol;
        c.kind = r->kind;
        c.type_code = r->type_code;
        c.pointer_level = r->pointer_level;
        c.dimension_count = r->dimension_count;
        c.qualifiers = r->qualifiers;
        c.type_link = r->type_link;
        c.size = r->size;
        c.flags = r->flags & (ZK_SF_LONG | ZK_SF_SIGNED);
        c.constant = address;
        *r = c;
        code->length = start;
        ir_push_pointer_constant(ctx, code, address);
        return ZK_LEVEL_CONSTANT;
    }
    return ZK_LEVEL_VALUE;
}

static int32_t array_element_size(CompileContext* ctx, const AttrRecord* a);
static void take_array_dimension(CompileContext* ctx, AttrRecord* r, int32_t element);

static int indirection(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                       int32_t* frame, AttrRecord* r)
{
    UserOperatorMark mark;
    user_operator_mark(ctx, code, &mark);
    (*pos)++;
    int32_t from = *pos;
    int lr = compile_unary_primary(ctx, code, text, pos, end, frame, r);
    if (lr == ZK_LEVEL_ERROR)
        return lr;
    if (r->flags & ZK_SF_FUNCTION)
        return lr;
    if (r->type_code == ZK_TC_FUNCTION && r->pointer_level == 1)
        return lr;  // *f for a pointer to a function is the function: the same pointer
    reference_to_object(r, &lr);
    if (user_operator_operand(ctx, r)) {
        UserOperands o = { from, *pos, 0, 0, false };
        int user = user_operator_apply(ctx, code, frame, text, 45, &mark, &o, r, lr, NULL, 0);
        if (user >= 0)
            return user;
        // No operator *: the class's conversion to a pointer is what is dereferenced.
        AttrRecord pointer;
        memset(&pointer, 0, sizeof pointer);
        pointer.kind = ZK_TC_POINTER;
        pointer.type_code = ZK_TC_VOID;
        pointer.pointer_level = 1;
        lr = class_to_scalar(ctx, code, frame, r, lr, &pointer);
    }
    // *fp names the function that fp points to: the same value.
    if (r->type_code == ZK_TC_FUNCTION && r->pointer_level <= 1 && !(r->flags & ZK_SF_MEMBER_POINTER))
        return lr;
    if (r->pointer_level > 0) {
        load_operand(ctx, code, r, &lr);
        qualifier_drop_level(r);
        r->pointer_level--;
        if (r->dimension_count > 1 && r->type_code != ZK_TC_ARRAY) {
            // A decayed array of rows points to a row: the row is an array itself.
            r->dimension_count--;
            r->kind = ZK_TC_ARRAY;
        } else if (r->pointer_level == 0) {
            r->kind = r->type_code;
        }
        r->value_class = 0;
        return ZK_LEVEL_ADDRESS;
    }
    if (r->kind == ZK_TC_ARRAY) {
        // *a is a[0].
        take_array_dimension(ctx, r, array_element_size(ctx, r));
        r->value_class = 0;
        return ZK_LEVEL_ADDRESS;
    }
    ZK_compile_err(ZK_MSG_DEREF_NONPOINTER, ctx, r->symbol, ZK_AT_DEREF, 0, 0, -1);
    return ZK_LEVEL_ADDRESS;
}

// ++ and -- change a number or a pointer: a class, structure or union
// object without its own operator is refused with its type.
static bool incdec_operand_refused(CompileContext* ctx, AttrRecord* r, char op)
{
    if (op == '-' && !r->pointer_level && r->kind == ZK_TC_UCHAR && r->type_symbol == ZK_TS_BOOL &&
        !ctx->settings.c_mode_depth) {
        // -- on a bool is not C++.
        ZK_compile_err(ZK_MSG_UNARY_OPERAND, ctx, (int64_t)(intptr_t)r, op, op, ZK_DETAIL_UNARY_OPERAND, -1);
        return true;
    }
    if (r->pointer_level > 0 || !zk_is_class_kind(r->kind))
        return false;
    ZK_compile_err(ZK_MSG_NO_CLASS_OPERATOR, ctx, (int64_t)(intptr_t)r, op, op, 0, -1);
    return true;
}

// ++ or -- of an operand that cannot change: a member of a const member
// function's object, or another const object or value.
static void incdec_not_changeable(CompileContext* ctx, ByteBuffer* code, int32_t start, AttrRecord* r, int lr,
                                  char op)
{
    if (lr == ZK_LEVEL_ADDRESS && qualifier_const_object(r) &&
        ir_changes_const_this(ctx, code->data + start, code->length - start))
        ZK_compile_err(ZK_MSG_CONST_THIS_MEMBER, ctx, (int64_t)(intptr_t)r, ZK_DETAIL_CONST_THIS_STEP, 0, 0, -1);
    else if (lr != ZK_LEVEL_ERROR)
        ZK_compile_err(ZK_MSG_INCREMENT_LVALUE, ctx, op, op, 0, 0, -1);
    else
        ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, op, 123, -1);
}

static int prefix_increment(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                            int32_t* frame, AttrRecord* r, char op)
{
    UserOperatorMark mark;
    user_operator_mark(ctx, code, &mark);
    *pos += 2;
    int32_t start = code->length, from = *pos;
    int lr = compile_unary_primary(ctx, code, text, pos, end, frame, r);
    reference_to_object(r, &lr);
    if (lr != ZK_LEVEL_ERROR && user_operator_operand(ctx, r)) {
        UserOperands o = { from, *pos, 0, 0, false };
        int user = user_operator_apply(ctx, code, frame, text, op == '+' ? 42 : 43, &mark, &o, r, lr, NULL, 0);
        if (user >= 0)
            return user;
    }
    if (lr != ZK_LEVEL_ERROR && incdec_operand_refused(ctx, r, op))
        return lr;
    if (lr != ZK_LEVEL_ADDRESS || r->kind > ZK_KIND_ALIAS || qualifier_const_object(r)) {
        incdec_not_changeable(ctx, code, start, r, lr, op);
        return lr;
    }
    compile_post_incdec(ctx, code, start, frame, r, op == '+' ? 2 : 3, 0);
    return ZK_LEVEL_ADDRESS;
}

static int parenthesised(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                         int32_t* frame, AttrRecord* r)
{
    int32_t start = code->length;
    (*pos)++;
    int32_t at = *pos;
    int b = expr_next(ctx, text, &at, end);
    *pos = at;  // the markers and line ends before the first token are counted once
    if (b == '{' && frame && ctx->current_function && ctx->in_function_body)
        return compile_statement_expression(ctx, code, text, pos, end, frame, r);
    if ((b == ZK_TOK_NAME || b == ZK_TOK_SYMBOL) && starts_type_name(ctx, text, at, end)) {
        int lr = compile_paren_cast(ctx, code, text, pos, end, frame, r, start, b);
        if (lr != ZK_LEVEL_ERROR || *pos != at)
            return lr;
    }
    ctx->paren_depth++;
    uint8_t stop = 0;
    int lr = compile_comma_expr(ctx, code, text, pos, end, frame, r, &stop, 1);
    ctx->paren_depth--;
    if (stop != ')') {
        if (expr_next(ctx, text, pos, end))
            error_syntax_at_token(ctx, text, *pos, end, ')', 100);
        else
            ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, ')', 100, -1);
        return lr;
    }
    (*pos)++;
    return lr;
}

// Element size of an array operand: its size over its first dimension.
static int32_t array_element_size(CompileContext* ctx, const AttrRecord* a)
{
    return array_operand_element_size(ctx, a);
}

// An array operand becomes its first element: a row of one dimension less, or the element itself.
static void take_array_dimension(CompileContext* ctx, AttrRecord* r, int32_t element)
{
    if (r->dimension_count > 1) {
        r->dimension_count--;
        r->size = element;
        return;
    }
    if (r->type_code == ZK_TC_ARRAY && r->pointer_level && zk_sym_valid(ctx, r->type_link)) {
        // An element of an array of pointers to arrays: a pointer to the array of the record.
        SymbolRecord* t = zk_sym(ctx, r->type_link);
        r->kind = ZK_TC_POINTER;
        r->dimension_count = t->dimension_count;
        r->size = t->size;
        return;
    }
    if (r->type_code == ZK_TC_ARRAY && zk_sym_valid(ctx, r->type_link)) {
        // A row reached through a pointer to an array: its element type.
        SymbolRecord* t = zk_sym(ctx, r->type_link);
        r->type_code = t->type_code;
        r->pointer_level = t->pointer_level;
        r->type_symbol = t->type;
    }
    r->kind = r->pointer_level ? ZK_TC_POINTER : r->type_code;
    // A pointer element keeps the size of what it points to, as every pointer does.
    if (r->pointer_level == 1 && r->type_code <= ZK_TC_FLOAT)
        r->size = expr_size_of_kind(ctx, r->type_code);
    else if (r->pointer_level == 1 && zk_is_class_kind(r->type_code) && zk_sym_valid(ctx, r->type_symbol))
        r->size = zk_sym(ctx, r->type_symbol)->size;
    else
        r->size = element;
    r->dimension_count = 0;
}

// A class operand of [] without operator[]: its conversion to a pointer (as base) or to a number.
static int subscript_conversion(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* v, int lr,
                                bool base)
{
    if (ctx->settings.c_mode_depth || lr == ZK_LEVEL_ERROR)
        return lr;
    reference_to_object(v, &lr);
    if (lr != ZK_LEVEL_ADDRESS || !user_operator_operand(ctx, v))
        return lr;
    AttrRecord t;
    memset(&t, 0, sizeof t);
    t.kind = base ? ZK_TC_POINTER : ZK_TC_INT;
    t.type_code = base ? ZK_TC_VOID : ZK_TC_INT;
    t.pointer_level = base ? 1 : 0;
    return class_to_scalar(ctx, code, frame, v, lr, &t);
}

static __attribute__((noinline)) int subscript(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos,
                                               int32_t end, int32_t* frame, AttrRecord* r, int lr)
{
    (*pos)++;
    lr = subscript_conversion(ctx, code, frame, r, lr, true);
    if (lr == ZK_LEVEL_ADDRESS && user_operator_operand(ctx, r))
        lr = subscript_conversion(ctx, code, frame, r, lr, false);  // n[p]: a class that gives the index
    bool array = r->kind == ZK_TC_ARRAY;
    int32_t element = array ? array_element_size(ctx, r) : 0;
    if (!array && r->pointer_level > 0 && lr == ZK_LEVEL_ADDRESS) {
        ir_byte(ctx, code, ctx->target.ir_load_pointer);
        lr = ZK_LEVEL_VALUE;
    } else if (!array) {
        load_operand(ctx, code, r, &lr);
    }
    int saved = ctx->statement_expression;
    ctx->statement_expression = 0;
    AttrRecord index;
    memset(&index, 0, sizeof index);
    uint8_t stop = 0;
    int32_t index_start = code->length;
    int ir = compile_assignment_expr(ctx, code, text, pos, end, frame, &index, &stop, 0);
    ctx->statement_expression = saved;
    ir = subscript_conversion(ctx, code, frame, &index, ir, !array && !r->pointer_level);
    if (!array && r->pointer_level == 0 && r->kind <= ZK_TC_LAST_INTEGER && ir != ZK_LEVEL_ERROR &&
        (zk_is_pointer(&index) || index.kind == ZK_TC_ARRAY)) {
        // i[p] is p[i]: the integer is scaled in its place and added to the pointer.
        load_operand(ctx, code, &index, &ir);
        if (lr == ZK_LEVEL_CONSTANT)
            lr = ZK_LEVEL_VALUE;
        AttrRecord base = *r;
        additive_common_type(ctx, code, index_start, &base, &index, lr, ir, ZK_OP_ADD);
        *r = base;
        if (expr_next(ctx, text, pos, end) == ']')
            (*pos)++;
        else
            error_syntax_at_token(ctx, text, *pos, end, ']', 26);
        qualifier_drop_level(r);
        r->pointer_level--;
        if (r->pointer_level == 0)
            r->kind = r->type_code;
        r->value_class = 0;
        return ZK_LEVEL_ADDRESS;
    }
    if (!array && r->pointer_level == 0)
        ZK_compile_err(ZK_MSG_SUBSCRIPT_NONE, ctx, 1, 0, 0, 0, -1);
    if (ir == ZK_LEVEL_ERROR) {
        ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, ']', ZK_AT_SUBSCRIPT, -1);
    } else {
        load_operand(ctx, code, &index, &ir);
        if (!index.pointer_level && (index.kind == ZK_TC_DOUBLE || index.kind == ZK_TC_FLOAT))
            ZK_compile_err(ZK_MSG_SUBSCRIPT_FLOAT, ctx, 0, 0, 0, 0, -1);
        else if (zk_is_pointer(&index) || index.kind == ZK_TC_ARRAY)
            ZK_compile_err(ZK_MSG_SUBSCRIPT_POINTER, ctx, 0, 0, 0, 0, -1);
        else if (index.kind > ZK_KIND_ALIAS)
            ZK_compile_err(ZK_MSG_TYPE_AS_VALUE, ctx, (int64_t)(intptr_t)&index, 0, 6, 0, -1);
    }
    // A row of a variable-length array steps by its size at run time.
    AttrRecord stepped = *r;
    bool runtime_step = false;
    if (array) {
        runtime_step = runtime_step_size(ctx, NULL, &stepped);
        take_array_dimension(ctx, r, element);
    } else if (r->pointer_level > 0) {
        qualifier_drop_level(r);
        r->pointer_level--;
        if (r->pointer_level == 0)
            r->kind = r->type_code;
        stepped = *r;
        runtime_step = runtime_object_size(ctx, NULL, &stepped);
        element = r->pointer_level ? ctx->target.pointer_size : (r->size > 0 ? r->size : 0);
        if (r->type_code == ZK_TC_VOID && r->pointer_level == 0)
            ZK_compile_err(ZK_MSG_ARRAY_OF_VOID, ctx, r->symbol, 55, 0, 0, -1);
    }
    bool empty_element = element == 0 && empty_class_element(ctx, r);
    if (element == 0 && (array || r->kind != ZK_TC_VOID) && !empty_element)
        ZK_compile_err(ZK_MSG_ZERO_SIZE, ctx, r->symbol, 3, 0, 0, -1);
    if (ir != ZK_LEVEL_ERROR) {
        if (ctx->target.pointer_size == 8 && index.kind <= ZK_TC_UINT)
            ir_widen_constant(ctx, code, &index);
        else if (ctx->target.pointer_size != 8 && (index.kind < ZK_TC_INT || index.kind == ZK_TC_INT64 ||
                                                   index.kind == ZK_TC_UINT64))
            ir_to_int(ctx, code, &index);
        if (runtime_step && (array ? runtime_step_size(ctx, code, &stepped) : runtime_object_size(ctx, code, &stepped)))
            runtime_scale(ctx, code);
        else
            ir_mul_imm(ctx, code, element > 0 || empty_element ? element : 1);
        ir_byte(ctx, code, ctx->target.ir_add_pointer);
    }
    if (expr_next(ctx, text, pos, end) == ']')
        (*pos)++;
    else
        ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, ']', 26, -1);
    r->value_class = 0;
    return ZK_LEVEL_ADDRESS;
}

// A direct call of _alloca, recognised by its name (not in silent report mode).
static bool is_alloca_call(CompileContext* ctx, int32_t callee)
{
    if (!zk_sym_valid(ctx, callee) || ctx->report_mode >= ZK_REPORT_NONE)
        return false;
    static const char alloca_name[] = "_alloca";
    int32_t name = ZK_hashFindA(ctx->name_hash, alloca_name, (int)sizeof alloca_name - 1);
    return name && zk_sym_name(ctx, callee) == name;
}

// _alloca(n) calls the inner function ZK_alloca: the saved callee item gets its id. On the
// 64-bit layout it takes the head of the function's alloca chain as well (ZK_alloca(&head, n)),
// which the function's epilogue frees; the other layouts mark the function as using alloca.
// Returns the argument bytes added.
static int32_t alloca_call(CompileContext* ctx, ByteBuffer* code, int32_t* frame, char* callee_item, AttrRecord* r)
{
    if (code == &ctx->startup_ir) {
        ZK_compile_err(ZK_MSG_ALLOCA_STARTUP, ctx, (int64_t)(intptr_t)r, 0, 0, 0, -1);
        return 0;
    }
    if (ctx->target.pointer_size != 8) {
        ctx->narrow_alloca = 1;
        zk_ir_write32(callee_item + 1, ZK_INNER_ALLOCA_ID);
        return 0;
    }
    if (!ctx->alloca_slot)
        ctx->alloca_slot = alloc_slot(ctx, code, frame, ctx->target.pointer_size);
    if (!ctx->alloca_slot)
        return 0;
    ir_push_varref(ctx, code, ctx->alloca_slot);
    ir_arg_item(ctx, code, ZK_IR_AK_POINTER);
    zk_ir_write32(callee_item + 1, ZK_INNER_ALLOCA_ID);
    return ctx->target.pointer_size;
}

// Kept out of postfix_chain (as subscript is), whose frame stays small for the operands without one.
static __attribute__((noinline)) int call(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos,
                                          int32_t end, int32_t* frame, AttrRecord* r, int lr, int32_t callee_mark)
{
    int line = ctx->current_line;
    int32_t open_at = *pos;
    int32_t callee = 0;
    bool direct = false;
    bool unresolved = false;
    if (r->flags & ZK_SF_FUNCTION) {
        callee = call_overload_select(ctx, code, text, *pos, end, r, r->symbol, &unresolved);
        direct = code->length - callee_mark == ZK_IR_LEN_WORD && ir_last_tag(code) == ZK_IR_FUNC_ADDR;
    } else if (r->type_code == ZK_TC_FUNCTION && r->pointer_level <= 1) {
        load_operand(ctx, code, r, &lr);
        callee = r->type_link;
    } else {
        skip_group_after(ctx, text, pos, end);
        ZK_compile_err(ZK_MSG_NOT_ASSIGNABLE, ctx, (int64_t)(intptr_t)r, ZK_AT_CALL_NONFUNCTION, 0, 0, line);
        return ZK_LEVEL_VALUE;
    }
    // The callee's code waits aside while the arguments are compiled.
    int32_t n = code->length - callee_mark;
    char small[128];
    char* saved = n <= (int32_t)sizeof small ? small : (char*)malloc((size_t)n);
    if (!saved) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return ZK_LEVEL_ERROR;
    }
    memcpy(saved, code->data + callee_mark, (size_t)n);
    code->length = callee_mark;
    ByteBuffer object = { NULL, 0, 0 }, table_callee = { NULL, 0, 0 };
    bool via_member_pointer = (r->level_data & ZK_ATTR_POINTER_OBJECT) != 0;
    if (member_object_split(ctx, r, saved, &n, &object)) {
        memmove(saved, saved + object.length, (size_t)n);
        direct = !via_member_pointer;
        member_object_prepare(ctx, code, frame, &object,
                              (r->level_data & (ZK_ATTR_VIRTUAL_CALL | ZK_ATTR_POINTER_OBJECT)) != 0);
    }
    bool member = direct;
    int virtual_slot = -1;
    if (direct && member_virtual_callee(ctx, r, callee, &object, &table_callee, &virtual_slot))
        direct = false;
    // Only the member pointer mark stays, for the call's convention (ir_emit_call drops it).
    r->level_data = via_member_pointer ? ZK_ATTR_POINTER_OBJECT : 0;
    if (!direct && frame && (uint32_t)code->capacity < (uint32_t)ZK_IR_SCAN_BUFFER &&
        ir_scan_calls(ctx, code, callee_mark, callee_mark + n) == 0) {
        ByteBuffer view = { saved, n, n };
        if (ir_scan_calls(ctx, &view, 0, n) > 0 && ir_room(ctx, code, n + ZK_IR_ROOM)) {
            // A callee computed by a call is parked before the call's opening.
            memcpy(code->data + code->length, saved, (size_t)n);
            code->length += n;
            int32_t slot = ir_temp_slot(ctx, code, frame);
            ByteBuffer again = { NULL, 0, 0 };
            ir_push_varref(ctx, &again, slot);
            ir_byte(ctx, &again, ctx->target.ir_load_pointer);
            if (again.length <= (int32_t)sizeof small) {
                if (saved != small)
                    free(saved);
                saved = small;
                memcpy(saved, again.data, (size_t)again.length);
                n = again.length;
            }
            free(again.data);
        }
    }
    uint8_t next = 0;
    int params = -1, number = -1, convention = 0;
    int saved_report = ctx->report_mode;
    if (unresolved)
        ctx->report_mode = ZK_REPORT_NONE;  // reported as a whole: no message for each argument
    int32_t area = compile_call_args(ctx, text, pos, end, frame, code, callee, &next, 0, &params, &number,
                                     &convention, NULL, 0);
    ctx->report_mode = saved_report;
    if (direct && n == ZK_IR_LEN_WORD && is_alloca_call(ctx, callee))
        area += alloca_call(ctx, code, frame, saved, r);
    // A function that never returns ends the path of its statement.
    if (direct && zk_sym_valid(ctx, callee) && (zk_sym(ctx, callee)->flags & ZK_SF_NORETURN))
        ctx->noreturn_seen = 1;
    if (!direct && zk_sym_valid(ctx, callee)) {
        // A call through a pointer: the result is that of the function type.
        AttrRecord t;
        ZK_compile_parapos_to_pattr(ctx, callee, &t, 0);
        r->kind = t.kind;
        r->type_code = t.type_code;
        r->pointer_level = t.pointer_level;
        r->type_symbol = t.type_symbol;
        r->size = t.size;
        r->flags = t.flags;
        r->type_link = t.type_link;  // a function type result keeps its own type
    }
    // A structure result: one of 1, 2, 4 or 8 bytes comes back in the result
    // register, any other through a hidden result slot passed as the first argument.
    bool class_result = zk_is_class_kind(r->kind) && !r->pointer_level && !(r->flags & ZK_SF_MEMBER_POINTER);
    int32_t struct_size = 0, result_slot = 0;
    int32_t return_size = class_result ? r->size : 0;
    bool in_register = class_result && class_result_in_register(ctx, callee, r->type_symbol, return_size);
    DeclState* d = ctx->decl;
    if (class_result && !in_register && d && d->result_target && d->result_target_at == open_at &&
        d->result_target_class == r->type_symbol && !d->result_target_used) {
        // The object being initialised is the result: built there, no temporary.
        struct_size = return_size;
        const ByteBuffer* w = d->result_target;
        if (w->length > 0 && ir_room(ctx, code, w->length + ZK_IR_ROOM)) {
            memcpy(code->data + code->length, w->data, (size_t)w->length);
            code->length += w->length;
        }
        ir_arg_item(ctx, code, ZK_IR_AK_MEMBER_POINTER);
        area += ctx->target.pointer_size;
        d->result_target_used = 1;
    } else if (class_result && !in_register) {
        struct_size = return_size;
        result_slot = alloc_slot(ctx, code, frame, return_size < 8 ? (return_size + 3) & ~3 : (return_size + 7) & ~7);
        ir_push_varref(ctx, code, result_slot);
        ir_arg_item(ctx, code, ZK_IR_AK_MEMBER_POINTER);
        area += ctx->target.pointer_size;
        r->temp_slot = result_slot;
        temp_object_add(ctx, result_slot, r->type_symbol);  // the result dies with the full expression
    }
    if (member)
        area += member_this_argument(ctx, code, callee, &object, virtual_slot);
    else if (via_member_pointer)
        area += member_pointer_this_argument(ctx, code, &object);
    free(object.data);
    if (table_callee.length) {
        if (ir_room(ctx, code, table_callee.length + ZK_IR_CALL_ROOM)) {
            memcpy(code->data + code->length, table_callee.data, (size_t)table_callee.length);
            code->length += table_callee.length;
        }
    } else if (ir_room(ctx, code, n + ZK_IR_CALL_ROOM)) {
        memcpy(code->data + code->length, saved, (size_t)n);
        code->length += n;
    }
    free(table_callee.data);
    if (saved != small)
        free(saved);
    if (in_register) {
        // The value travels as an integer of its size; it gets an address when one is needed.
        uint8_t kind = r->kind;
        r->kind = return_size == 8 ? ZK_TC_INT64 : ZK_TC_INT;
        ir_emit_call(ctx, code, area, params, number, convention, r, direct ? -1 : 0, 0);
        r->kind = kind;
        int32_t p = *pos;
        int c = expr_next(ctx, text, &p, end);
        if (ctx->address_of_depth > 0 || c == '.' || c == '[' || c == ',' || c == ')') {
            int32_t slot = alloc_slot(ctx, code, frame, return_size < 4 ? 4 : return_size);
            ir_push_varref(ctx, code, slot);
            ir_byte(ctx, code, return_size == 8 ? ZK_IR_STORE64 : return_size == 4 ? ZK_IR_STORE32
                               : return_size == 2 ? ZK_IR_STORE16 : ZK_IR_STORE8);
            ir_byte(ctx, code, ZK_IR_POP);
            ir_push_varref(ctx, code, slot);
            return ZK_LEVEL_ADDRESS;
        }
        return ZK_LEVEL_VALUE;
    }
    int level = ir_emit_call(ctx, code, area, params, number, convention, r, direct ? -1 : 0, struct_size);
    if (r->kind == ZK_TC_FUNCTION && r->pointer_level < 2)
        level = ZK_LEVEL_VALUE;
    if ((r->flags & ZK_SF_RVALUE_REFERENCE) && r->pointer_level > 0)
        r->flags2 |= ZK_ATTR2_XVALUE;  // T&& f(): the object it returns is an rvalue
    return level ? level : ZK_LEVEL_VALUE;
}

// The instance of cls's member operator template `name` for the argument group at open, or 0.
static int32_t operator_template_for_call(CompileContext* ctx, char* text, int32_t open, int32_t end, int32_t cls,
                                          int name)
{
    AttrRecord* args = (AttrRecord*)calloc(ZK_IR_MAX_ARGS, sizeof(AttrRecord));
    if (!args)
        return 0;
    int report = ctx->report_mode, line = ctx->current_line;
    uint32_t errors = ctx->error_count;
    ctx->report_mode = ZK_REPORT_NONE;
    int n = parse_call_arg_types(ctx, text, open, end, args, ZK_IR_MAX_ARGS, false);
    int32_t t = n >= 0 ? member_template_instance_for(ctx, class_of_type_name(ctx, cls), name, args, n) : 0;
    ctx->report_mode = report;
    ctx->error_count = errors;
    ctx->current_line = line;
    free(args);
    return t;
}

// A class operand's [] or () as a call of its operator function; -1 when it has none.
static int user_subscript_or_call(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                                  int32_t* frame, AttrRecord* r, int lr, const UserOperatorMark* mark,
                                  int32_t text_start, char c)
{
    if (!user_operator_operand(ctx, r) || ctx->error_count != mark->errors)
        return -1;
    int32_t open = *pos, close = matching_close(ctx, text, open, end);
    if (close < 0)
        return -1;
    int opc = c == '[' ? 36 : 48;
    int cls = r->type_symbol;
    int name = ctx->operator_names[opc];
    int32_t m = name ? class_member_lookup(ctx, &cls, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS) : 0;
    int32_t list[ZK_OVERLOAD_MAX];
    int n = m ? class_members_named(ctx, cls, name, list, ZK_OVERLOAD_MAX) : 0;
    if (!m && name) {
        // Only a member operator template: its instance for the arguments.
        list[0] = operator_template_for_call(ctx, text, open, end, cls, name);
        n = list[0] ? 1 : 0;
    }
    UserOperands o = { text_start, open, open + 1, close, false };
    (void)lr;
    if (n <= 0)
        return -1;
    user_operator_rewind(ctx, code, mark);
    *pos = close + 1;
    // An object initialised by the call's class result: the operator function's call builds it.
    DeclState* d = ctx->decl;
    bool target = c == '(' && d && d->result_target && d->result_target_at == open;
    if (target)
        d->result_target_at = user_operator_call_open(&o);
    int level = user_operator_compile(ctx, code, frame, text, ZK_OPERATOR_MEMBER, list[0], &o, r);
    if (target)
        d->result_target_at = open;
    reference_to_object(r, &level);
    return level;
}

static int postfix_chain(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                         int32_t* frame, AttrRecord* r, int lr, int32_t start, const UserOperatorMark* mark,
                         int32_t text_start)
{
    for (;;) {
        int c = expr_next(ctx, text, pos, end);
        if (!c || lr == ZK_LEVEL_ERROR)
            break;
        if (r->kind == ZK_KIND_TYPE_NAME)
            break;
        // A structure parameter larger than a register arrives by address: its slot holds the address.
        // Only the parameter object itself: an element reached through a pointer parameter
        // (p[i], *p) already has its address on the stack.
        // In 32-bit code only an object copied by its class's own constructor does so.
        bool wide = ctx->target.pointer_size == 8;
        if (lr == ZK_LEVEL_ADDRESS && zk_is_class_kind(r->kind) &&
            (wide || class_copy_nontrivial(ctx, r->type_symbol)) &&
            !r->pointer_level && !r->address_loaded && zk_sym_valid(ctx, r->symbol) &&
            !zk_sym(ctx, r->symbol)->pointer_level && !zk_sym(ctx, r->symbol)->dimension_count) {
            uint32_t home = (uint32_t)zk_sym(ctx, r->symbol)->address;
            int32_t n = r->size;
            uint32_t class_flags = zk_sym_valid(ctx, r->type_symbol) ? zk_sym(ctx, r->type_symbol)->flags : 0;
            bool by_address = !wide || !(n == 1 || n == 2 || n == 4 || n == 8) ||
                              (class_flags & (ZK_SF_EXTERN | ZK_SF_ASM));
            if (home >= ZK_SLOT_PARAM && home <= ZK_SLOT_PARAM_END && by_address) {
                ir_byte(ctx, code, ctx->target.ir_load_pointer);
                r->address_loaded = 1;
            }
        }
        if ((r->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && !(r->flags & ZK_SF_FUNCTION))
            ir_dereference(ctx, code, r, &lr);
        if ((c == '[' || c == '(') && mark && user_operator_operand(ctx, r)) {
            int user = user_subscript_or_call(ctx, code, text, pos, end, frame, r, lr, mark, text_start, (char)c);
            if (user >= 0) {
                lr = user;
                continue;
            }
        }
        if (c == '-' && peek(text, *pos, end, 1) == '>' && peek(text, *pos, end, 2) != '*' && mark &&
            user_operator_operand(ctx, r)) {
            // o->m on a class object: its operator->() gives the pointer that -> then follows.
            UserOperands o = { text_start, *pos, *pos, *pos, false };
            int user = user_operator_apply(ctx, code, frame, text, 44, mark, &o, r, lr, NULL, 0);
            if (user >= 0) {
                lr = user;
                continue;
            }
        }
        if (c == '[') {
            lr = subscript(ctx, code, text, pos, end, frame, r, lr);
        } else if (c == '(') {
            lr = call(ctx, code, text, pos, end, frame, r, lr, start);
        } else if (c == '.' && peek(text, *pos, end, 1) != '*' && peek(text, *pos, end, 1) != '.') {
            lr = compile_member_selection(ctx, code, text, pos, end, r, lr, false, frame, start);
        } else if (c == '-' && peek(text, *pos, end, 1) == '>' && peek(text, *pos, end, 2) != '*') {
            lr = compile_member_selection(ctx, code, text, pos, end, r, lr, true, frame, start);
        } else {
            break;
        }
    }
    int c = expr_next(ctx, text, pos, end);
    while ((c == '+' || c == '-') && peek(text, *pos, end, 1) == c && lr != ZK_LEVEL_ERROR) {
        if (mark && user_operator_operand(ctx, r)) {
            // x++ on a class: its operator++(int), or else its prefix operator++.
            UserOperands o = { text_start, *pos, 0, 0, true };
            AttrRecord zero;
            user_operator_postfix_arg(&zero);
            int32_t after = *pos + 2;
            int user = user_operator_apply(ctx, code, frame, text, c == '+' ? 34 : 35, mark, &o, r, lr, &zero,
                                           ZK_LEVEL_CONSTANT);
            if (user < 0) {
                o.postfix = false;
                user = user_operator_apply(ctx, code, frame, text, c == '+' ? 42 : 43, mark, &o, r, lr, NULL, 0);
            }
            if (user >= 0) {
                *pos = after;
                lr = user;
                c = expr_next(ctx, text, pos, end);
                continue;
            }
        }
        *pos += 2;
        bool refused = incdec_operand_refused(ctx, r, (char)c);
        if (!refused && (lr != ZK_LEVEL_ADDRESS || r->kind > ZK_KIND_ALIAS || qualifier_const_object(r))) {
            incdec_not_changeable(ctx, code, start, r, lr, (char)c);
        } else if (!refused) {
            compile_post_incdec(ctx, code, start, frame, r, c == '+' ? 0 : 1, ctx->statement_expression);
            if (zk_sym_valid(ctx, r->symbol))
                zk_sym(ctx, r->symbol)->flags |= ZK_SF_DEFINED;
        }
        c = expr_next(ctx, text, pos, end);
    }
    return lr;
}

static int unary_primary(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                         int32_t* frame, AttrRecord* result);

// True at the bound of nested operands, reported once: the messages that the
// levels give as they unwind are then counted only, up to the next statement.
bool expression_too_deep(CompileContext* ctx)
{
    if (ctx->expression_depth < ZK_EXPRESSION_DEPTH_MAX)
        return false;
    if (!ctx->expression_depth_told)
        ZK_compile_err(ZK_MSG_EXPRESSION_TOO_DEEP, ctx, ZK_EXPRESSION_DEPTH_MAX, 0, 0, 0, -1);
    ctx->expression_depth_told = 1;
    return true;
}

// Operands nest through the whole chain of levels: a bounded depth keeps a
// deeply nested text from running the stack out.
int compile_unary_primary(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                          int32_t* frame, AttrRecord* result)
{
    if (expression_too_deep(ctx))
        return ZK_LEVEL_ERROR;
    ctx->expression_depth++;
    int r = unary_primary(ctx, code, text, pos, end, frame, result);
    ctx->expression_depth--;
    return r;
}

// The right operand of an assignment and the third operand of '?:' nest as
// operands do: chains of them share the same bound.
int compile_nested_assignment(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                              int32_t* frame, AttrRecord* result, uint8_t* stop)
{
    if (expression_too_deep(ctx))
        return ZK_LEVEL_ERROR;
    ctx->expression_depth++;
    int r = compile_assignment_expr(ctx, code, text, pos, end, frame, result, stop, 0);
    ctx->expression_depth--;
    return r;
}

// <file>: the size of the file the include search finds, as an int constant; the found
// name is kept for a brace list that embeds the file's bytes.
static int file_size_primary(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                             AttrRecord* r)
{
    int p = *pos;
    int size = include_file_size(ctx, text, &p, end, 0);
    *pos = p;
    free(ctx->embed_file_name);
    ctx->embed_file_name = NULL;
    if (size <= 0) {
        ZK_compile_err(size == 0 ? ZK_MSG_FILE_EMPTY : ZK_MSG_FILE_UNREADABLE, ctx,
                       (int64_t)(intptr_t)ctx->pp_kept_path, ZK_AT_FILE_PRIMARY, 0, 0, -1);
        size = 1;
    } else {
        ctx->embed_file_name = _strdup(ctx->pp_kept_path);
    }
    return constant_operand(ctx, code, r, ZK_TC_INT, size, 4);
}

static int unary_primary(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                         int32_t* frame, AttrRecord* result)
{
    ByteBuffer* own = result->code;
    memset(result, 0, sizeof *result);
    result->code = own;
    int32_t start = code->length;
    UserOperatorMark mark;
    user_operator_mark(ctx, code, &mark);
    int32_t text_start = *pos;
    int b = expr_next(ctx, text, pos, end);
    if (!b)
        return ZK_LEVEL_ERROR;
    int lr = ZK_LEVEL_ERROR;
    char c = (char)b;
    if (b >= ZK_TOK_STRING && b <= ZK_TOK_BUILTIN) {
        lr = literal(ctx, code, text, pos, end, result);
    } else if (b == ZK_TOK_NAME || b == ZK_TOK_SYMBOL) {
        lr = name_operand(ctx, code, text, pos, end, frame, result, 2);
    } else if (b < ZK_TOKEN_TEXT) {
        *pos += zk_marker_size((uint8_t)b);
        return ZK_LEVEL_ERROR;
    } else if ((c == '+' || c == '-') && peek(text, *pos, end, 1) == c) {
        lr = prefix_increment(ctx, code, text, pos, end, frame, result, c);
    } else if (c == '!' || c == '+' || c == '-' || c == '~') {
        if (peek(text, *pos, end, 1) == '=')
            return ZK_LEVEL_ERROR;
        return unary_operator(ctx, code, text, pos, end, frame, result, c);
    } else if (c == '&') {
        if (peek(text, *pos, end, 1) == '&' || peek(text, *pos, end, 1) == '=')
            return ZK_LEVEL_ERROR;
        return address_of(ctx, code, text, pos, end, frame, result);
    } else if (c == '*') {
        return indirection(ctx, code, text, pos, end, frame, result);
    } else if (c == '(') {
        lr = parenthesised(ctx, code, text, pos, end, frame, result);
    } else if (c == '[' && !ctx->settings.c_mode_depth) {
        lr = compile_lambda(ctx, code, text, pos, end, frame, result);
    } else if (c == '{' && !ctx->settings.c_mode_depth && frame) {
        lr = compile_brace_list_operand(ctx, code, text, pos, end, frame, result);
    } else if (c == '<' && peek(text, *pos, end, 1) != '<' && peek(text, *pos, end, 1) != '=') {
        return file_size_primary(ctx, code, text, pos, end, result);
    } else if (c == ':' && peek(text, *pos, end, 1) == ':') {
        *pos += 2;
        if (expr_next(ctx, text, pos, end) == ZK_TOK_NAME)
            lr = name_operand(ctx, code, text, pos, end, frame, result, 1);
    } else {
        return ZK_LEVEL_ERROR;
    }
    if (ctx->in_parameter_list && !ctx->unevaluated_depth)
        return lr;
    // No postfix operator follows, and the operand is neither a class object nor a reference: nothing to do.
    int after = expr_next(ctx, text, pos, end);
    if (after != '[' && after != '(' && after != '.' && after != '-' && after != '+' &&
        !zk_is_class_kind(result->kind) && !(result->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)))
        return lr;
    return postfix_chain(ctx, code, text, pos, end, frame, result, lr, start, &mark, text_start);
}

int fold_string_subscript(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* result,
                          const char* chars, int32_t length, int unit)
{
    if (ctx->address_of_depth > 0)
        return 0;
    int32_t p = *pos;
    int line = ctx->current_line;
    if (expr_next(ctx, text, &p, end) != '[') {
        ctx->current_line = line;
        return 0;
    }
    p++;
    AttrRecord index;
    memset(&index, 0, sizeof index);
    int r = ZK_compile_get_const_var(ctx, text, &p, end, &index, 0);
    if (unit < 1)
        unit = 1;
    int32_t count = length / (unit > 0 ? unit : 1);
    if (r != ZK_LEVEL_CONSTANT || index.pointer_level || index.kind > ZK_TC_UINT64 || p >= end || text[p] != ']') {
        ctx->current_line = line;
        return 0;
    }
    int64_t i = index.kind == ZK_TC_INT64 || index.kind == ZK_TC_UINT64 ? index.constant
              : index.kind == ZK_TC_UINT ? (int64_t)(uint32_t)index.constant : (int64_t)(int32_t)index.constant;
    // Only indexes inside the literal and its terminator fold; others read the placed text.
    if (i < 0 || i > count) {
        ctx->current_line = line;
        return 0;
    }
    int32_t v = 0;
    if (i < count) {
        if (unit == 4) {
            uint32_t w;
            memcpy(&w, chars + i * unit, 4);
            v = (int32_t)w;
        } else if (unit == 2) {
            uint16_t w;
            memcpy(&w, chars + i * unit, 2);
            v = w;
        } else {
            v = (int8_t)chars[i];
        }
    }
    ByteBuffer* own = result->code;
    memset(result, 0, sizeof *result);
    result->code = own;
    result->kind = result->type_code = unit == 4 ? ZK_TC_UINT : ZK_TC_INT;
    result->size = unit;
    result->constant = (uint32_t)v;
    result->value_class = ZK_LEVEL_CONSTANT;
    *pos = p + 1;
    return 1;
}
