// Types written inside expressions: the type-name reader (specifiers and an
// abstract declarator), casts and the value converted for a target type,
// sizeof and _alignof, static_assert, _assume and decltype, and the keyword
// and type-name forms that the name dispatch hands here.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkexpr.h"
#include "zkdeclare.h"
#include "zkstatements.h"

enum {
    ZK_MSG_SIZEOF_FUNCTION = 2070,
    ZK_MSG_INCOMPLETE = 2079,
    ZK_MSG_STATIC_ASSERT = 2338,
    ZK_MSG_POINTER_TO_REFERENCE = 2528,
    ZK_MSG_NOT_CONSTANT = 2057,
    ZK_SITE_SCALAR_BRACE = 133,  // "}" expected after the value of T{x}
    ZK_SITE_CAST_PAREN = 134,    // ")" expected after the operand of static_cast<T>(x) and its kin
    ZK_KW_ASSUME = 2,
    ZK_KW_STATIC_ASSERT = 52,
    ZK_KW_CONST_CAST = 17,
    ZK_KW_DYNAMIC_CAST = 24,
    ZK_KW_REINTERPRET_CAST = 46,
    ZK_KW_STATIC_CAST = 53,
    ZK_KW_TYPEID = 60,
    ZK_AT_STATIC_ASSERT_COMMA = 29,
    ZK_AT_STATIC_ASSERT_PAREN = 27,
    ZK_AT_STATIC_ASSERT_TEXT = 1961,
    ZK_AT_SIZEOF_FUNCTION = 3,
    ZK_AT_PAREN = 100,
    ZK_SCAN_SCRATCH = 4096,      // bytes of a scratch buffer for operands whose code is thrown away
    ZK_ALIGNAS_MAX = 8192,       // the largest alignment that _Alignas takes
};

int expr_keyword_of(CompileContext* ctx, int32_t id)
{
    if (id >= ZK_NAME_KEYWORD_BASE && id < ZK_NAME_ASSEMBLER_BASE)
        return id;
    if (!name_hash_id(ctx, id))
        return 0;
    int32_t v;
    memcpy(&v, (char*)ctx->name_hash + id + ZK_HASH_ID_VALUE2, 4);
    return (v >= ZK_NAME_KEYWORD_BASE && v < ZK_NAME_ASSEMBLER_BASE) ? v : 0;
}

int32_t expr_size_of_kind(CompileContext* ctx, int kind)
{
    switch (kind) {
    case ZK_TC_CHAR: case ZK_TC_UCHAR: return 1;
    case ZK_TC_SHORT: case ZK_TC_USHORT: return 2;
    case ZK_TC_INT: case ZK_TC_UINT: case ZK_TC_FLOAT: return 4;
    case ZK_TC_INT64: case ZK_TC_UINT64: case ZK_TC_DOUBLE: return 8;
    case ZK_TC_POINTER: case ZK_TC_FUNCTION: return ctx->target.pointer_size;
    default: return 0;
    }
}

// The symbol that a name token at p names as a type (kind 19), or 0.
static int32_t type_name_symbol(CompileContext* ctx, const char* text, int32_t p, int32_t end)
{
    if (p + ZK_TOK_WORD_SIZE > end)
        return 0;
    uint8_t m = (uint8_t)text[p];
    int32_t v = zk_ir_read32(text + p + 1);
    int32_t s = 0;
    if (m == ZK_TOK_SYMBOL) {
        s = zk_sym_valid(ctx, v) ? v : 0;
    } else if (m == ZK_TOK_NAME && !expr_keyword_of(ctx, v)) {
        int status = v;
        s = ZK_compile_get_variablename(ctx, &status, 2);
        if (status == ZK_NAME_NOT_FOUND)
            s = 0;
    }
    return zk_sym_valid(ctx, s) && zk_sym(ctx, s)->kind == ZK_KIND_TYPE_NAME ? s : 0;
}

static bool type_keyword_row(int row)
{
    return row == ZK_KW_STRUCT || row == ZK_KW_UNION || row == ZK_KW_ENUM || row == ZK_KW_CLASS ||
           (is_specifier_keyword(row) && row != ZK_KW_STATIC && row != ZK_KW_EXTERN && row != ZK_KW_REGISTER &&
            row != ZK_KW_TYPEDEF && row != ZK_KW_INLINE && row != ZK_KW_AUTO);
}

// Steps over the attribute lists at *pos: a type name carries none of their effects.
static void skip_type_attributes(CompileContext* ctx, const char* text, int32_t* pos, int32_t end)
{
    for (int32_t q = *pos; at_attribute(ctx, text, q, end); q = *pos) {
        expr_next(ctx, text, &q, end);
        q += ZK_TOK_WORD_SIZE;
        if (expr_next(ctx, text, &q, end) == '(')
            q = skip_balanced(ctx, text, q + 1, end, ZK_SKIP_MATCHING_PAREN);
        if (q <= *pos)
            return;
        *pos = q;
    }
}

bool starts_type_name(CompileContext* ctx, const char* text, int32_t p, int32_t end)
{
    if (at_attribute(ctx, text, p, end)) {
        int line = ctx->current_line;
        skip_type_attributes(ctx, text, &p, end);
        expr_next(ctx, text, &p, end);
        ctx->current_line = line;
    }
    if (p + ZK_TOK_WORD_SIZE > end)
        return false;
    uint8_t m = (uint8_t)text[p];
    if (m != ZK_TOK_NAME && m != ZK_TOK_SYMBOL)
        return false;
    int kw = m == ZK_TOK_NAME ? expr_keyword_of(ctx, zk_ir_read32(text + p + 1)) : 0;
    if (kw)
        return type_keyword_row(kw - ZK_NAME_KEYWORD_BASE) || kw == ZK_KEYWORD_ID(ZK_KW_DECLTYPE);
    return type_name_symbol(ctx, text, p, end) != 0;
}

// "decltype(e)" at *pos read as a type: e's type in t (its code thrown away); false when
// none reads there.
static bool decltype_type(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* t)
{
    char scratch[ZK_SCAN_SCRATCH];
    ByteBuffer none = { scratch, 0, (int32_t)(ZK_IR_SCAN_BUFFER + sizeof scratch) };
    int32_t frame = 0, p = *pos;
    AttrRecord v;
    memset(&v, 0, sizeof v);
    if (compile_type_in_expression(ctx, &none, text, &p, end, &frame, &v, ZK_KEYWORD_ID(ZK_KW_DECLTYPE)) ==
        ZK_LEVEL_ERROR)
        return false;
    *t = v;
    t->kind = v.pointer_level ? ZK_TC_POINTER : v.type_code;
    *pos = p;
    return true;
}

// Steps over const and volatile keywords; returns the qualifier bit seen.
static int skip_qualifiers(CompileContext* ctx, const char* text, int32_t* pos, int32_t end)
{
    int q = 0;
    for (;;) {
        int32_t p = *pos;
        if (expr_next(ctx, text, &p, end) != ZK_TOK_NAME || p + ZK_TOK_WORD_SIZE > end)
            return q;
        int kw = expr_keyword_of(ctx, zk_ir_read32(text + p + 1));
        if (kw != ZK_KEYWORD_ID(ZK_KW_CONST) && kw != ZK_KEYWORD_ID(ZK_KW_VOLATILE))
            return q;
        if (kw == ZK_KEYWORD_ID(ZK_KW_CONST))
            q = 1;
        *pos = p + ZK_TOK_WORD_SIZE;
    }
}

// A constant inside [ ]: an array dimension of a type name.
static int64_t read_dimension(CompileContext* ctx, char* text, int32_t* pos, int32_t end)
{
    (*pos)++;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    int r = ZK_compile_get_const_var(ctx, text, pos, end, &a, 0);
    if (expr_next(ctx, text, pos, end) == ']')
        (*pos)++;
    if (r != ZK_LEVEL_CONSTANT)
        return 0;
    return a.kind == ZK_TC_INT64 || a.kind == ZK_TC_UINT64 ? a.constant : (int64_t)(int32_t)a.constant;
}

// Words that may stand between struct and its "{": the tag and attribute lists.
enum { ZK_TYPE_HEAD_WORDS = 4 };

// After struct, union or enum: a member list follows, directly or after the tag.
static bool defines_type(CompileContext* ctx, const char* text, int32_t q, int32_t end)
{
    int line = ctx->current_line;
    int c = 0;
    for (int names = 0; names < ZK_TYPE_HEAD_WORDS; names++) {
        c = expr_next(ctx, text, &q, end);
        if (c != ZK_TOK_NAME || q + ZK_TOK_WORD_SIZE > end)
            break;
        // The tag, and attribute lists before or after it.
        bool attribute = at_attribute(ctx, text, q, end);
        q += ZK_TOK_WORD_SIZE;
        if (attribute && expr_next(ctx, text, &q, end) == '(')
            q = skip_balanced(ctx, text, q + 1, end, ZK_SKIP_MATCHING_PAREN);
    }
    ctx->current_line = line;
    return c == '{';
}

// The function type of a type name's (*)(parameters) with the result t: its record, the
// position past ')'; 0 (nothing read) when the parameters do not read.
static int32_t function_pointer_type(CompileContext* ctx, char* text, int32_t* pos, int32_t end, const AttrRecord* t)
{
    DeclSpecRecord d;
    memset(&d, 0, sizeof d);
    d.base_type_code = t->type_code;
    d.type_symbol = t->type_symbol;
    d.type_link = t->type_link;
    d.base_size = t->size;
    d.const_code = t->qualifiers;
    if (t->flags & ZK_SF_LONG)
        d.bits |= ZK_DS_LONG;
    StatementNesting params;
    memset(&params, 0, sizeof params);
    int at = *pos, pstart = 0, plen = 0, area = 0;
    uint32_t errors = ctx->error_count;
    read_parameter_list(ctx, text, &at, end, 0, &pstart, &plen, &area, &params);
    if (params.failed || ctx->error_count != errors)
        return 0;
    skip_noexcept(ctx, text, &at, end);
    int32_t link = function_type_record(ctx, &d, t->pointer_level, pstart, plen, area, true);
    if (link)
        *pos = at;
    return link;
}

// "C::*" at *pos, C a class: the class, *pos behind the '*'; 0 (nothing read) otherwise.
static int32_t member_pointer_mark(CompileContext* ctx, char* text, int32_t* pos, int32_t end)
{
    int32_t p = *pos;
    int c = expr_next(ctx, text, &p, end);
    if ((c != ZK_TOK_NAME && c != ZK_TOK_SYMBOL) || p + ZK_TOK_WORD_SIZE > end)
        return 0;
    int32_t s = type_name_symbol(ctx, text, p, end);
    int32_t cls = s ? class_of_type_name(ctx, s) : 0;
    int32_t q = p + ZK_TOK_WORD_SIZE;
    if (!cls || expr_next(ctx, text, &q, end) != ':' || q + 1 >= end || text[q + 1] != ':')
        return 0;
    q += 2;
    if (expr_next(ctx, text, &q, end) != '*')
        return 0;
    *pos = q + 1;
    return cls;
}

bool read_function_type_suffix(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* t)
{
    int32_t q = *pos;
    if (expr_next(ctx, text, &q, end) != '(')
        return false;
    int32_t link = function_pointer_type(ctx, text, &q, end, t);
    if (!link)
        return false;
    t->type_link = link;
    t->type_code = ZK_TC_FUNCTION;
    t->type_symbol = 0;
    t->pointer_level = 0;
    t->size = 0;
    *pos = q;
    return true;
}

bool read_type_name(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* t,
                    int64_t* elements)
{
    int32_t start = *pos;
    int line = ctx->current_line;
    SpecifierState st;
    specifier_state_reset(&st);
    int32_t named = 0, tag = 0;
    int tag_code = 0;
    bool any = false, type_seen = false, decl_typed = false;
    AttrRecord declared;
    int qualifiers = 0;
    uint32_t extra_flags = 0;
    memset(t, 0, sizeof *t);
    if (elements)
        *elements = 1;
    for (;;) {
        skip_type_attributes(ctx, text, pos, end);
        int32_t p = *pos;
        int c = expr_next(ctx, text, &p, end);
        if ((c != ZK_TOK_NAME && c != ZK_TOK_SYMBOL) || p + ZK_TOK_WORD_SIZE > end)
            break;
        int kw = c == ZK_TOK_NAME ? expr_keyword_of(ctx, zk_ir_read32(text + p + 1)) : 0;
        if (kw == ZK_KEYWORD_ID(ZK_KW_DECLTYPE) && !type_seen) {
            // decltype(e): the type of e, as a pointer to a function a template's argument spells.
            if (!decltype_type(ctx, text, &p, end, &declared))
                break;
            *pos = p;
            decl_typed = type_seen = any = true;
            continue;
        }
        if (kw) {
            int row = kw - ZK_NAME_KEYWORD_BASE;
            if (!type_keyword_row(row))
                break;
            p += ZK_TOK_WORD_SIZE;
            if (row == ZK_KW_STRUCT || row == ZK_KW_UNION || row == ZK_KW_CLASS || row == ZK_KW_ENUM) {
                if (type_seen)
                    break;
                int32_t q = p;
                if (defines_type(ctx, text, q, end)) {
                    // A definition inside the type name: (struct { int a, b; } *)p, sizeof(union {...}).
                    int name = 0, size = 0, align = 0;
                    int32_t r = compile_class_specifier(ctx, text, &q, end, &name, &size, &align, kw, 0,
                                                        ZK_BLOCK_STATEMENT, 0, 0);
                    if (!r || size == ZK_CLASS_ERROR) {
                        *pos = start;
                        ctx->current_line = line;
                        return false;
                    }
                    tag = r;
                } else if (expr_next(ctx, text, &q, end) == ZK_TOK_NAME && q + ZK_TOK_WORD_SIZE <= end) {
                    int status = zk_ir_read32(text + q + 1);
                    int32_t s = ZK_compile_get_variablename(ctx, &status, row == ZK_KW_ENUM ? 4 : 3);
                    if (status != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, s))
                        tag = s;
                    q += ZK_TOK_WORD_SIZE;
                }
                p = q;
                tag_code = row == ZK_KW_ENUM ? ZK_TC_INT : row == ZK_KW_UNION ? ZK_TC_UNION
                         : row == ZK_KW_CLASS ? ZK_TC_CLASS : ZK_TC_STRUCT;
                type_seen = any = true;
            } else if (row == ZK_KW_CONST) {
                qualifiers |= 1;
                any = true;
            } else if (row == ZK_KW_VOLATILE) {
                extra_flags |= ZK_SF_VOLATILE;
                any = true;
            } else {
                if (named || tag)
                    break;
                specifier_keyword_apply(ctx, &st, row, ZK_BLOCK_STATEMENT, ctx->current_line);
                type_seen = any = true;
            }
            *pos = p;
            continue;
        }
        if (type_seen)
            break;
        int32_t s = type_name_symbol(ctx, text, p, end);
        if (!s)
            break;
        type_access_check(ctx, s, -1);
        named = s;
        type_seen = any = true;
        *pos = p + ZK_TOK_WORD_SIZE;
    }
    if (!type_seen) {
        *pos = start;
        ctx->current_line = line;
        return false;
    }
    if (decl_typed) {
        *t = declared;
        t->symbol = 0;
    } else if (named) {
        ZK_compile_parapos_to_pattr(ctx, named, t, 0);
        // A typedef of a variable-length array stays named: its size is known at run time.
        t->symbol = zk_sym(ctx, named)->kind == ZK_KIND_TYPE_NAME && dims_runtime(ctx, named, 0) ? named : 0;
        SymbolRecord* nr = zk_sym(ctx, named);
        if (nr->type == named && nr->type_code >= ZK_TC_STRUCT && nr->type_code <= ZK_TC_CLASS)
            t->flags &= ~(uint32_t)(ZK_SF_CONST | ZK_SF_VOLATILE);  // the class's own flags there, no qualifiers
        if (t->pointer_level && t->type_code <= ZK_TC_FLOAT)
            t->size = expr_size_of_kind(ctx, t->type_code);
    } else if (tag) {
        SymbolRecord* s = zk_sym(ctx, tag);
        t->type_code = tag_code == ZK_TC_INT && s->type_code <= ZK_TC_LAST_INTEGER ? s->type_code
                     : tag_code == ZK_TC_INT ? ZK_TC_INT : s->type_code;
        if (t->type_code < ZK_TC_STRUCT && tag_code != ZK_TC_INT)
            t->type_code = (uint8_t)tag_code;
        t->type_symbol = tag;
        t->size = tag_code == ZK_TC_INT ? expr_size_of_kind(ctx, t->type_code) : s->size;
    } else if (tag_code) {
        t->type_code = (uint8_t)tag_code;
        t->size = tag_code == ZK_TC_INT ? 4 : 0;
    } else {
        int size = 0;
        int code = base_type_code(ctx, &st, &size, 0);
        if (code == ZK_TC_NONE) {
            *pos = start;
            ctx->current_line = line;
            return false;
        }
        t->type_code = (uint8_t)code;
        t->size = size;
        if (st.bits & ZK_DS_BOOL)
            t->type_symbol = ZK_TS_BOOL;
        else if (st.bits & ZK_DS_WCHAR)
            t->type_symbol = ZK_TS_WCHAR;
        if (st.bits & ZK_DS_LONG)
            t->flags |= ZK_SF_LONG;
        if (st.bits & ZK_DS_SIGNED)
            t->flags |= ZK_SF_SIGNED;
    }
    t->qualifiers |= (uint8_t)qualifiers;
    t->flags |= extra_flags;
    // The abstract declarator: pointers, a parenthesised pointer to a function, arrays.
    for (;;) {
        skip_type_attributes(ctx, text, pos, end);
        int32_t p = *pos;
        int c = expr_next(ctx, text, &p, end);
        if (int32_t cls = !ctx->settings.c_mode_depth ? member_pointer_mark(ctx, text, &p, end) : 0) {
            // T C::*: a pointer to a data member of C.
            *pos = p;
            t->pointer_level++;
            t->flags |= ZK_SF_MEMBER_POINTER;
            t->owner = cls;
            continue;
        }
        if (c == '*') {
            *pos = p + 1;
            t->pointer_level++;
            skip_qualifiers(ctx, text, pos, end);
            continue;
        }
        if (c == '&' && !ctx->settings.c_mode_depth) {
            // T&* or T&&*: no pointer to a reference; reported once, read as the pointer.
            int32_t q = p + 1;
            if (q < end && text[q] == '&')
                q++;
            if (expr_next(ctx, text, &q, end) != '*')
                break;
            ZK_compile_err(ZK_MSG_POINTER_TO_REFERENCE, ctx, 0, 0, 0, 0, -1);
            *pos = q;
            continue;
        }
        if (c == '(' ) {
            int32_t q = p + 1;
            int32_t member_of = !ctx->settings.c_mode_depth ? member_pointer_mark(ctx, text, &q, end) : 0;
            if (member_of) {
                // R (C::*)(params): a pointer to a member function of C.
                if (expr_next(ctx, text, &q, end) != ')')
                    break;
                q++;
                if (!read_function_type_suffix(ctx, text, &q, end, t))
                    break;
                t->pointer_level = 1;
                t->size = ctx->target.pointer_size;
                t->flags |= ZK_SF_MEMBER_POINTER;
                t->owner = member_of;
                *pos = q;
                continue;
            }
            skip_type_attributes(ctx, text, &q, end);
            if (expr_next(ctx, text, &q, end) != '*')
                break;
            int stars = 0;
            while (expr_next(ctx, text, &q, end) == '*') {
                q++;
                stars++;
                skip_qualifiers(ctx, text, &q, end);
                skip_type_attributes(ctx, text, &q, end);
            }
            if (expr_next(ctx, text, &q, end) != ')')
                break;
            q++;
            if (expr_next(ctx, text, &q, end) == '(') {
                int32_t link = function_pointer_type(ctx, text, &q, end, t);
                if (!link) {
                    q++;
                    ZK_compile_skip_source_code(ctx, text, &q, end, ZK_SKIP_MATCHING_PAREN, NULL);
                    if (q < end && text[q] == ')')
                        q++;
                }
                t->type_link = link;
                t->type_code = ZK_TC_FUNCTION;
                t->type_symbol = 0;
                t->size = ctx->target.pointer_size;
                t->pointer_level = (uint8_t)stars;
            } else {
                // A pointer to an array: the dimensions belong to the pointee.
                t->pointer_level = (uint8_t)(t->pointer_level + stars);
                while (expr_next(ctx, text, &q, end) == '[') {
                    q++;
                    ZK_compile_skip_source_code(ctx, text, &q, end, ZK_SKIP_MATCHING_BRACKET, NULL);
                    if (q < end && text[q] == ']')
                        q++;
                }
            }
            *pos = q;
            continue;
        }
        if (c == '[') {
            *pos = p;
            int64_t n = read_dimension(ctx, text, pos, end);
            if (elements)
                *elements *= n;
            continue;
        }
        break;
    }
    t->kind = ZK_KIND_TYPE_NAME;
    return true;
}

// The descriptor of a value of type t (kind from its pointer level).
void type_as_target(const AttrRecord* t, AttrRecord* target)
{
    *target = *t;
    target->kind = t->pointer_level ? ZK_TC_POINTER : t->type_code;
    target->value_class = 0;
    target->symbol = 0;
}

static int init_value_finish(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* value,
                             AttrRecord* target, int lr, int32_t false_mark, int32_t true_mark);

int compile_init_value(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                       int32_t* frame, AttrRecord* value, AttrRecord* target, uint8_t* stop)
{
    int32_t false_mark = ctx->false_count, true_mark = ctx->true_count;
    int lr;
    if (stop)
        lr = compile_comma_expr(ctx, code, text, pos, end, frame, value, stop, 0);
    else
        lr = compile_unary_primary(ctx, code, text, pos, end, frame, value);
    if (lr == ZK_LEVEL_ERROR)
        return lr;
    return init_value_finish(ctx, code, frame, value, target, lr, false_mark, true_mark);
}

// The rest of compile_init_value once the value is compiled (its level lr).
static int init_value_finish(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* value,
                             AttrRecord* target, int lr, int32_t false_mark, int32_t true_mark)
{
    if (value->kind == ZK_KIND_TYPE_NAME) {
        ZK_compile_err(2144, ctx, (int64_t)(intptr_t)value, 0, 0, 0, -1);
        return ZK_LEVEL_ERROR;
    }
    reference_to_object(value, &lr);
    jumplists_to_bool(ctx, code, false_mark, true_mark, frame, value);
    lr = class_to_scalar(ctx, code, frame, value, lr, target);
    if (!ctx->statement_expression)
        load_operand(ctx, code, value, &lr);
    else if (lr == ZK_LEVEL_ADDRESS) {
        ir_load_value(ctx, value, code);
        lr = ZK_LEVEL_VALUE;
    }
    if (value->kind == ZK_TC_ARRAY && !value->pointer_level) {
        value->size = array_operand_element_size(ctx, value);
        value->kind = ZK_TC_POINTER;
        value->pointer_level = 1;
    }
    if (target->kind == ZK_TC_VOID && !target->pointer_level) {
        ir_discard_result(ctx, code, value, lr);
        ZK_compile_parapos_to_pattr(ctx, 0, value, 0);
        value->kind = value->type_code = ZK_TC_VOID;
        value->value_class = 0;
        return ZK_LEVEL_VALUE;
    }
    function_overload_for_target(ctx, code, value, target);
    int r = check_operand_conversion(ctx, value, target, code, frame, lr, 1, ZK_CONTEXT_ARGUMENT);
    value->symbol = 0;
    return r == ZK_LEVEL_CONSTANT ? ZK_LEVEL_CONSTANT : ZK_LEVEL_VALUE;
}

// The size and alignment of a value or type descriptor.
static int32_t alignment_of_symbol(CompileContext* ctx, int32_t s, int depth);

static int32_t alignment_of(CompileContext* ctx, const AttrRecord* a, int depth)
{
    if (a->pointer_level || a->kind == ZK_TC_POINTER)
        return ctx->target.pointer_size;
    int code = a->kind == ZK_TC_ARRAY || a->kind == ZK_KIND_TYPE_NAME ? a->type_code : a->kind;
    if (code >= ZK_TC_STRUCT && code <= ZK_TC_CLASS)
        return alignment_of_symbol(ctx, a->type_symbol, depth);
    int32_t n = expr_size_of_kind(ctx, code);
    return n ? n : 1;
}

static int32_t alignment_of_symbol(CompileContext* ctx, int32_t s, int depth)
{
    if (!zk_sym_valid(ctx, s) || depth > 16)
        return 1;
    SymbolRecord* r = zk_sym(ctx, s);
    // A laid-out class keeps its alignment (pack included) in byte 2, a declared one as 1 + log2.
    int32_t declared = r->align_exponent ? 1 << ((r->align_exponent - 1) & 15) : 0;
    if (r->kind == ZK_KIND_TYPE_NAME && zk_is_class_kind(r->type_code) && r->marker)
        return declared > r->marker ? declared : r->marker;
    if (declared)
        return declared;
    int32_t best = 1;
    int32_t p = s + ZK_SYMBOL_HEAD, stop = p + r->children_length;
    while (p + ZK_SYMBOL_OVERHEAD <= stop) {
        SymbolRecord* m = zk_sym(ctx, p);
        int32_t len = m->children_length + ZK_SYMBOL_OVERHEAD;
        if (m->children_length < 0 || p + len > stop)
            break;
        if (!(m->flags & (ZK_SF_STATIC | ZK_SF_FUNCTION)) && m->kind <= ZK_TC_CLASS) {
            AttrRecord a;
            ZK_compile_parapos_to_pattr(ctx, p, &a, 0);
            int32_t al = alignment_of(ctx, &a, depth + 1);
            if (al > best)
                best = al;
        }
        p += len;
    }
    return best;
}

static int32_t size_of_operand(CompileContext* ctx, const AttrRecord* a)
{
    if (a->pointer_level && a->kind != ZK_TC_ARRAY)
        return ctx->target.pointer_size;
    if (a->kind == ZK_TC_ARRAY || zk_is_class_kind(a->kind))
        return a->size;
    if (a->kind == ZK_KIND_TYPE_NAME)
        return zk_is_class_kind(a->type_code) || a->dimension_count ? a->size : expr_size_of_kind(ctx, a->type_code);
    return expr_size_of_kind(ctx, a->kind);
}

// Size of a string literal that an operand stands for: its record's whole units and one element
// (a U"" text is placed with part of its terminator).
static int32_t literal_size(CompileContext* ctx, const AttrRecord* a)
{
    struct Rec { int32_t offset, size, slack; };
    const Rec* r = (const Rec*)ctx->string_records;
    int32_t unit = a->element_size;
    for (int i = 0; i < ctx->string_record_count; i++)
        if (r[i].offset == (int32_t)a->constant)
            return (unit > 1 ? (r[i].size - r[i].slack) / unit * unit : r[i].size - r[i].slack) + unit;
    return a->element_size;
}

// The compile's lasting state that an operand compiled only for its type must leave as it was.
struct ScanMarks {
    int32_t false_count, true_count;
    int32_t lengths[ZK_DEFER_COUNT];
    uint8_t overflow;
};

static void scan_marks_take(CompileContext* ctx, ScanMarks* m)
{
    m->false_count = ctx->false_count;
    m->true_count = ctx->true_count;
    for (int i = 0; i < ZK_DEFER_COUNT; i++)
        m->lengths[i] = ctx->deferred[i].length;
    m->overflow = ctx->scan_overflow;
}

static void scan_marks_restore(CompileContext* ctx, const ScanMarks* m)
{
    ctx->false_count = m->false_count;
    ctx->true_count = m->true_count;
    ctx->scan_overflow = m->overflow;
    for (int i = 0; i < ZK_DEFER_COUNT; i++)
        if (ctx->deferred[i].length > m->lengths[i])
            ctx->deferred[i].length = m->lengths[i];
}

enum { ZK_SCAN_UNARY = 0, ZK_SCAN_PAREN = 1, ZK_SCAN_ASSIGNMENT = 2 };

static int scan_operand_form(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* a, int form);

int scan_operand(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* a, bool paren)
{
    return scan_operand_form(ctx, text, pos, end, a, paren ? ZK_SCAN_PAREN : ZK_SCAN_UNARY);
}

// True when [from, to) holds a name alone or a member named through . -> or ::.
static bool bare_name(CompileContext* ctx, const char* text, int32_t from, int32_t to)
{
    int line = ctx->current_line, names = 0;
    bool bare = true;
    for (int32_t p = from; bare && expr_next(ctx, text, &p, to) && p < to;) {
        uint8_t c = (uint8_t)text[p];
        if (c == ZK_TOK_NAME || c == ZK_TOK_SYMBOL) {
            names++;
            p += ZK_TOK_WORD_SIZE;
        } else if (c == '.' || (c == '-' && p + 1 < to && text[p + 1] == '>') ||
                   (c == ':' && p + 1 < to && text[p + 1] == ':')) {
            p += c == '.' ? 1 : 2;
        } else {
            bare = false;
        }
    }
    ctx->current_line = line;
    return bare && names > 0;
}

// decltype of an lvalue that is not a name alone: a reference to its type.
static void decltype_lvalue(CompileContext* ctx, const char* text, int32_t from, int32_t to, int lr, AttrRecord* a)
{
    if (lr != ZK_LEVEL_ADDRESS || a->kind == ZK_KIND_TYPE_NAME || a->kind == ZK_TC_ARRAY || a->dimension_count ||
        (a->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_FUNCTION)))
        return;
    // A reference type is held as the address of its object: one level more.
    uint32_t ref = ZK_SF_REFERENCE;
    if (bare_name(ctx, text, from, to))  // a name: the type it was declared with, a reference too
        ref = zk_sym_valid(ctx, a->symbol) ? zk_sym(ctx, a->symbol)->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE) : 0;
    if (ref) {
        a->flags |= ref;
        a->pointer_level++;
    }
}

int initializer_decltype(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* a)
{
    int32_t from = *pos;
    ctx->unevaluated_depth++;
    int lr = scan_operand_form(ctx, text, pos, end, a, ZK_SCAN_ASSIGNMENT);
    ctx->unevaluated_depth--;
    if (lr == ZK_LEVEL_ERROR)
        return lr;
    decltype_lvalue(ctx, text, from, *pos, lr, a);
    a->symbol = 0;
    a->kind = ZK_KIND_TYPE_NAME;
    return ZK_LEVEL_VALUE;
}

// The operand of sizeof, _alignof or decltype: compiled into a scratch buffer
// whose code is thrown away, with the compile's lasting state put back.
static int scan_operand_form(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* a, int form)
{
    char scratch[ZK_SCAN_SCRATCH];
    ByteBuffer b = { scratch, 0, (int32_t)(ZK_IR_SCAN_BUFFER + ZK_SCAN_SCRATCH) };
    ScanMarks marks;
    scan_marks_take(ctx, &marks);
    int32_t frame = 0;
    int r;
    if (form == ZK_SCAN_ASSIGNMENT) {
        uint8_t stop = 0;
        r = compile_assignment_expr(ctx, &b, text, pos, end, &frame, a, &stop, 1);
    } else if (form == ZK_SCAN_PAREN) {
        uint8_t stop = 0;
        (*pos)++;
        r = compile_comma_expr(ctx, &b, text, pos, end, &frame, a, &stop, 1);
        if (stop == ')')
            (*pos)++;
        else
            ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, ')', ZK_AT_PAREN, -1);
    } else {
        r = compile_unary_primary(ctx, &b, text, pos, end, &frame, a);
    }
    scan_marks_restore(ctx, &marks);
    return r;
}

// An assignment expression compiled for its type alone, as scan_operand does; the position
// is left on the character that ended it, which goes to *stop.
int scan_assignment_operand(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* a,
                            uint8_t* stop)
{
    char scratch[ZK_SCAN_SCRATCH];
    ByteBuffer b = { scratch, 0, (int32_t)(ZK_IR_SCAN_BUFFER + ZK_SCAN_SCRATCH) };
    ScanMarks marks;
    scan_marks_take(ctx, &marks);
    int32_t frame = 0;
    int32_t used = ctx->constant_area_used, records = ctx->string_record_count;
    ctx->unevaluated_depth++;
    int r = compile_assignment_expr(ctx, &b, text, pos, end, &frame, a, stop, 0);
    ctx->unevaluated_depth--;
    ctx->constant_area_used = used;
    ctx->string_record_count = records;
    scan_marks_restore(ctx, &marks);
    return r;
}

// A constant of the target's size_t.
static int size_constant(CompileContext* ctx, ByteBuffer* code, AttrRecord* r, int64_t v)
{
    ByteBuffer* own = r->code;
    memset(r, 0, sizeof *r);
    r->code = own;
    r->kind = r->type_code = (uint8_t)ctx->target.uintptr_code;
    r->size = ctx->target.pointer_size;
    r->value_class = ZK_LEVEL_CONSTANT;
    r->constant = ctx->target.pointer_size == 8 ? v : (int64_t)(uint32_t)v;
    ir_push_operand(ctx, r, NULL, code);
    return ZK_LEVEL_CONSTANT;
}

// The name written after the struct, union or class keyword of a type name, or 0.
static int written_tag_name(CompileContext* ctx, char* text, int32_t p, int32_t end)
{
    for (int c; (c = expr_next(ctx, text, &p, end)) == ZK_TOK_NAME && p + ZK_TOK_WORD_SIZE <= end;) {
        int kw = expr_keyword_of(ctx, zk_ir_read32(text + p + 1));
        p += ZK_TOK_WORD_SIZE;
        int row = kw ? kw - ZK_NAME_KEYWORD_BASE : 0;
        if (row == ZK_KW_STRUCT || row == ZK_KW_UNION || row == ZK_KW_CLASS) {
            if (expr_next(ctx, text, &p, end) == ZK_TOK_NAME && p + ZK_TOK_WORD_SIZE <= end &&
                !expr_keyword_of(ctx, zk_ir_read32(text + p + 1)))
                return zk_ir_read32(text + p + 1);
            return 0;
        }
    }
    return 0;
}

// The type a reference refers to: sizeof and alignof of a reference are those of its object.
static void drop_reference(AttrRecord* a)
{
    if (!(a->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)))
        return;
    a->flags &= ~(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
    if (a->pointer_level && --a->pointer_level == 0 && a->kind == ZK_TC_POINTER)
        a->kind = a->type_code;
}

// A type name ending in & or && (sizeof(int&)): the position past it; true without one too.
static bool type_name_reference(CompileContext* ctx, char* text, int32_t* pos, int32_t end)
{
    int32_t q = *pos;
    for (int n = 0; n < 2 && expr_next(ctx, text, &q, end) == '&'; n++)
        q++;
    if (q != *pos && expr_next(ctx, text, &q, end) != ')')
        return false;
    *pos = q;
    return true;
}

// The size of a variable-length array or row, computed where sizeof stands: a value of size_t.
static int size_runtime(CompileContext* ctx, ByteBuffer* code, AttrRecord* r, const AttrRecord* a)
{
    AttrRecord operand = *a;
    ByteBuffer* own = r->code;
    memset(r, 0, sizeof *r);
    r->code = own;
    r->kind = r->type_code = (uint8_t)ctx->target.uintptr_code;
    r->size = ctx->target.pointer_size;
    runtime_object_size(ctx, code, &operand);
    return ZK_LEVEL_VALUE;
}

// sizeof of a type name of C whose array bounds are not all constant (sizeof(int[n][3])): the
// bounds outside parentheses, from `from` to `to`, computed and multiplied by the element's size.
static int size_of_runtime_type(CompileContext* ctx, ByteBuffer* code, char* text, int32_t from, int32_t to,
                                const AttrRecord* element, AttrRecord* r)
{
    ByteBuffer* own = r->code;
    memset(r, 0, sizeof *r);
    r->code = own;
    r->kind = r->type_code = (uint8_t)ctx->target.uintptr_code;
    r->size = ctx->target.pointer_size;
    int64_t factor = element->pointer_level ? ctx->target.pointer_size : size_of_operand(ctx, element);
    bool pushed = false;
    int depth = 0;
    for (int32_t p = from; p < to;) {
        int c = expr_next(ctx, text, &p, to);
        if (p >= to)
            break;
        if (c == '(' || c == ')') {
            depth += c == '(' ? 1 : -1;
            p++;
            continue;
        }
        if (c != '[' || depth) {
            p += (unsigned char)text[p] < ZK_TOKEN_TEXT ? zk_marker_size((unsigned char)text[p]) : 1;
            continue;
        }
        p++;
        AttrRecord b;
        memset(&b, 0, sizeof b);
        uint8_t stop = 0;
        int32_t frame = 0;
        int lr = compile_assignment_expr(ctx, code, text, &p, to, &frame, &b, &stop, 0);
        if (lr == ZK_LEVEL_ADDRESS)
            ir_load_value(ctx, &b, code);
        ir_convert(ctx, code, b.kind, ctx->target.intptr_code);
        if (pushed)
            ir_byte(ctx, code, ctx->target.ir_mul_pointer);
        pushed = true;
        if (expr_next(ctx, text, &p, to) == ']')
            p++;
    }
    if (pushed)
        ir_mul_imm(ctx, code, factor);
    else
        ir_push_pointer_constant(ctx, code, factor);
    return ZK_LEVEL_VALUE;
}

// The operand of _Alignas or alignas at its "(": a type name gives its alignment, a constant
// expression its value; 0 (no alignment) and a power of two up to the largest one are
// accepted. -1 after a reported fault.
int alignas_operand(CompileContext* ctx, char* text, int32_t* pos, int32_t end)
{
    int32_t open = *pos;
    int32_t q = open + 1;
    int64_t v = -1;
    int tc = 0;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    int line = ctx->current_line;
    expr_next(ctx, text, &q, end);
    if (starts_type_name(ctx, text, q, end) && read_type_name(ctx, text, &q, end, &a, NULL) &&
        expr_next(ctx, text, &q, end) == ')') {
        drop_reference(&a);
        v = alignment_of(ctx, &a, 0);
        tc = ZK_TC_INT;
    } else {
        ctx->current_line = line;
        q = open + 1;
        if (!decl_constant(ctx, text, &q, end, &v, &tc) || tc > ZK_TC_LAST_INTEGER) {
            ZK_compile_err(ZK_MSG_NOT_CONSTANT, ctx, 0, 0, 0, 0, -1);
            v = -1;
        } else if (v < 0 || v > ZK_ALIGNAS_MAX || (v & (v - 1)) != 0) {
            ZK_compile_err(ZK_MSG_ALIGN_VALUE, ctx, v, 0, 0, 0, -1);
            v = -1;
        }
        if (expr_next(ctx, text, &q, end) != ')') {
            // The declaration goes on after what was read.
            int at = ctx->current_line;
            error_syntax_at_token(ctx, text, q, end, ')', ZK_AT_PAREN);
            ctx->current_line = at;
            *pos = q;
            return -1;
        }
    }
    *pos = q + 1;
    return (int)v;
}

static int compile_sizeof(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                          int32_t* frame, AttrRecord* r, bool align)
{
    ctx->unevaluated_depth++;
    int32_t used = ctx->constant_area_used, records = ctx->string_record_count;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    int64_t size = 0;
    int32_t p = *pos;
    bool done = false;
    if (expr_next(ctx, text, &p, end) == '(') {
        int32_t q = p + 1;
        int64_t elements = 1;
        int32_t type_start = q;
        if (starts_type_name(ctx, text, (expr_next(ctx, text, &q, end), q), end) &&
            read_type_name(ctx, text, &q, end, &a, &elements) && type_name_reference(ctx, text, &q, end) &&
            expr_next(ctx, text, &q, end) == ')') {
            *pos = q + 1;
            drop_reference(&a);
            if (!align && elements == 1 && runtime_object_size(ctx, NULL, &a)) {
                ctx->constant_area_used = used;
                ctx->string_record_count = records;
                ctx->unevaluated_depth--;
                return size_runtime(ctx, code, r, &a);
            }
            if (!align && elements == 0 && ctx->settings.c_mode_depth && ctx->in_function_body) {
                ctx->constant_area_used = used;
                ctx->string_record_count = records;
                ctx->unevaluated_depth--;
                return size_of_runtime_type(ctx, code, text, type_start, q, &a, r);
            }
            if (align) {
                size = alignment_of(ctx, &a, 0);
            } else {
                size = a.pointer_level ? ctx->target.pointer_size : size_of_operand(ctx, &a);
                size *= elements;
                if (!a.pointer_level && zk_is_class_kind(a.type_code) && size == 0 &&
                    !(zk_sym_valid(ctx, a.type_symbol) && (zk_sym(ctx, a.type_symbol)->flags & ZK_CF_EMPTY))) {
                    // A tag declared nowhere has no symbol: the message names it as written.
                    int tag = a.type_symbol ? 0 : written_tag_name(ctx, text, type_start, q);
                    ZK_compile_err(ZK_MSG_INCOMPLETE, ctx, tag ? ZK_NAME_NOT_FOUND : 0, tag ? tag : a.type_symbol,
                                   a.type_code - ZK_TC_STRUCT, a.type_symbol, -1);
                }
            }
            done = true;
        }
    }
    if (!done) {
        int32_t operand = *pos;
        int lr = scan_operand(ctx, text, pos, end, &a, false);
        if (lr == ZK_LEVEL_ERROR) {
            size = 0;
        } else if ((a.flags & ZK_SF_FUNCTION) && a.kind != ZK_KIND_TYPE_NAME) {
            ZK_compile_err(ZK_MSG_SIZEOF_FUNCTION, ctx, (int64_t)(intptr_t)&a, ZK_AT_SIZEOF_FUNCTION, 0, 0, -1);
            size = 4;
        } else if (a.element_size && a.pointer_level == 1 && a.value_class == ZK_LEVEL_CONSTANT) {
            size = align ? 1 : literal_size(ctx, &a);
        } else {
            drop_reference(&a);
            if (!align && runtime_object_size(ctx, NULL, &a)) {
                ctx->constant_area_used = used;
                ctx->string_record_count = records;
                ctx->unevaluated_depth--;
                if (frame) {
                    // An operand of a variable-length array's type is evaluated, for what it changes.
                    AttrRecord v;
                    memset(&v, 0, sizeof v);
                    int32_t p = operand;
                    int vr = compile_unary_primary(ctx, code, text, &p, end, frame, &v);
                    ir_discard_result(ctx, code, &v, vr);
                }
                return size_runtime(ctx, code, r, &a);
            }
            size = align ? alignment_of(ctx, &a, 0) : size_of_operand(ctx, &a);
        }
    }
    ctx->constant_area_used = used;
    ctx->string_record_count = records;
    ctx->unevaluated_depth--;
    return size_constant(ctx, code, r, size);
}

static int compile_static_assert(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                                 int32_t* frame, AttrRecord* r)
{
    if (expr_next(ctx, text, pos, end) != '(')
        return ZK_LEVEL_ERROR;
    int line = ctx->current_line;
    (*pos)++;
    ctx->statement_expression = 0;
    uint8_t stop = 0;
    int lr = compile_assignment_expr(ctx, code, text, pos, end, frame, r, &stop, 0);
    if (lr != ZK_LEVEL_CONSTANT)
        ZK_compile_err(ZK_MSG_NOT_CONSTANT, ctx, 1, 0, 0, 0, line);
    if (expr_next(ctx, text, pos, end) != ',') {
        error_syntax_at_token(ctx, text, *pos, end, ',', ZK_AT_STATIC_ASSERT_COMMA);
        return lr;
    }
    (*pos)++;
    int32_t literal = 0;
    if (expr_next(ctx, text, pos, end) == ZK_TOK_STRING && *pos + ZK_TOK_WORD_SIZE <= end) {
        literal = zk_ir_read32(text + *pos + 1);
        *pos += ZK_TOK_WORD_SIZE;
    } else {
        ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, 0, ZK_AT_STATIC_ASSERT_TEXT, -1);
    }
    if (expr_next(ctx, text, pos, end) == ')')
        (*pos)++;
    else
        error_syntax_at_token(ctx, text, *pos, end, ')', ZK_AT_STATIC_ASSERT_PAREN);
    if (lr == ZK_LEVEL_CONSTANT && !const_truth(r)) {
        char msg[256] = "";
        if (literal >= 0 && (int64_t)literal + 5 <= ctx->string_pool_used) {
            int32_t n;
            memcpy(&n, ctx->string_pool + literal, 4);
            if (n > 0 && (int64_t)literal + 5 + n <= ctx->string_pool_used) {
                int k = n < (int)sizeof msg - 1 ? n : (int)sizeof msg - 1;
                memcpy(msg, ctx->string_pool + literal + 5, (size_t)k);
                msg[k] = 0;
            }
        }
        ZK_compile_err(ZK_MSG_STATIC_ASSERT, ctx, (int64_t)(intptr_t)msg, 0, 0, 0, line);
    }
    return lr;
}

// A cast keyword: keyword<T>(operand), compiled as (T)operand.
// static_cast<T*>(p) between pointers to classes: one must be a base of the other (message 2440).
static void static_cast_classes(CompileContext* ctx, char* text, int32_t pos, int32_t end, const AttrRecord* target,
                                int line)
{
    if (ctx->settings.c_mode_depth || target->pointer_level != 1 || !zk_is_class_kind(target->type_code))
        return;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    int32_t p = pos;
    int saved_line = ctx->current_line;
    int lr = scan_operand(ctx, text, &p, end, &a, true);
    ctx->current_line = saved_line;
    int level = a.pointer_level + (a.kind == ZK_TC_ARRAY && !a.pointer_level ? 1 : 0);
    if (lr == ZK_LEVEL_ERROR || level != 1 || !zk_is_class_kind(a.type_code) || (a.flags & ZK_SF_FUNCTION))
        return;
    int32_t t = class_of_type_name(ctx, target->type_symbol), v = class_of_type_name(ctx, a.type_symbol);
    if (!t || !v || same_class(ctx, t, v) || is_base_of(ctx, v, t) > 0 || is_base_of(ctx, t, v) > 0)
        return;
    ZK_compile_err(ZK_MSG_CONVERSION, ctx, (int64_t)(intptr_t)&a, (int64_t)(intptr_t)target, ZK_OP_ASSIGN, 0, line);
}

// A cast to a reference type (its level counted in target): an lvalue operand is the object
// itself, seen as the target's type (a base class's part through its offset); an rvalue is
// converted as any reference's value. stop null: the operand is a cast's unary operand.
static int reference_cast(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                          int32_t* frame, AttrRecord* r, AttrRecord* target, uint8_t* stop)
{
    int32_t false_mark = ctx->false_count, true_mark = ctx->true_count;
    int lr = stop ? compile_comma_expr(ctx, code, text, pos, end, frame, r, stop, 0)
                  : compile_unary_primary(ctx, code, text, pos, end, frame, r);
    if (lr == ZK_LEVEL_ERROR)
        return lr;
    reference_to_object(r, &lr);
    bool object = lr == ZK_LEVEL_ADDRESS && r->kind != ZK_KIND_TYPE_NAME && !(r->flags & ZK_SF_FUNCTION) &&
                  r->kind != ZK_TC_ARRAY && !r->temp_slot;
    if (!object)
        return init_value_finish(ctx, code, frame, r, target, lr, false_mark, true_mark);
    bool classes = zk_is_class_kind(r->kind) && !r->pointer_level && zk_is_class_kind(target->type_code) &&
                   target->pointer_level == 1 && r->type_symbol != target->type_symbol;
    if (classes && (is_base_of(ctx, r->type_symbol, target->type_symbol) ||
                    is_base_of(ctx, target->type_symbol, r->type_symbol))) {
        AttrRecord from = *r, to = *target;
        from.pointer_level = to.pointer_level = 1;
        from.kind = to.kind = ZK_TC_POINTER;
        from.flags &= ~(uint32_t)(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
        to.flags &= ~(uint32_t)(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
        class_pointer_to_base(ctx, code, &from, &to, frame);
    }
    ByteBuffer* own = r->code;
    *r = *target;
    r->code = own;
    r->symbol = 0;
    r->value_class = 0;
    if (target->flags & ZK_SF_RVALUE_REFERENCE)
        r->flags2 |= ZK_ATTR2_XVALUE;
    return ZK_LEVEL_VALUE;
}

static int compile_cast_keyword(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                                int32_t* frame, AttrRecord* r, int row)
{
    if (ctx->in_parameter_list)
        return ZK_LEVEL_VALUE;
    int line = ctx->current_line;
    if (expr_next(ctx, text, pos, end) != '<')
        return ZK_LEVEL_ERROR;
    int32_t q = *pos + 1;
    AttrRecord t;
    if (!read_type_name(ctx, text, &q, end, &t, NULL))
        return ZK_LEVEL_ERROR;
    // keyword<T&>: a reference, held as the address of its object.
    int amp = 0;
    while (amp < 2 && expr_next(ctx, text, &q, end) == '&') {
        q++;
        amp++;
    }
    if (amp) {
        t.flags |= amp == 2 ? ZK_SF_RVALUE_REFERENCE : ZK_SF_REFERENCE;
        t.pointer_level++;
    }
    if (expr_next(ctx, text, &q, end) != '>')
        return ZK_LEVEL_ERROR;
    q++;
    if (expr_next(ctx, text, &q, end) != '(')
        return ZK_LEVEL_ERROR;
    *pos = q + 1;
    AttrRecord target;
    type_as_target(&t, &target);
    if (row == ZK_KW_STATIC_CAST)
        static_cast_classes(ctx, text, q, end, &target, line);  // the operand's group, from its "("
    uint8_t stop = 0;
    int lr = row == ZK_KW_DYNAMIC_CAST ? compile_dynamic_cast(ctx, code, text, pos, end, frame, r, &target, &stop)
             : amp ? reference_cast(ctx, code, text, pos, end, frame, r, &target, &stop)
                   : compile_init_value(ctx, code, text, pos, end, frame, r, &target, &stop);
    if (stop == ')')
        (*pos)++;
    else
        error_syntax_at_token(ctx, text, *pos, end, ')', ZK_SITE_CAST_PAREN);
    return lr;
}

// The value 0 converted to the type of target (T{} and T()).
static int zero_of_type(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* result,
                        AttrRecord* target)
{
    AttrRecord zero;
    memset(&zero, 0, sizeof zero);
    zero.kind = zero.type_code = ZK_TC_INT;
    zero.size = 4;
    zero.value_class = ZK_LEVEL_CONSTANT;
    ir_push_operand(ctx, &zero, NULL, code);
    *result = zero;
    return check_operand_conversion(ctx, result, target, code, frame, ZK_LEVEL_CONSTANT, 1, ZK_CONTEXT_ARGUMENT);
}


// Whether the last token of [from, to) is ']' (a subscript ends there).
static bool decltype_ends_subscript(const char* text, int32_t from, int32_t to)
{
    int last = 0;
    for (int32_t i = from; i < to;) {
        unsigned char u = (unsigned char)text[i];
        if (u < ZK_TOKEN_TEXT) {
            if (u >= ZK_TOK_FIRST_SIGNIFICANT)
                last = u;
            i += zk_marker_size(u);
        } else {
            last = u;
            i++;
        }
    }
    return last == ']';
}

// Whether [from, to) holds names and "::" alone: an id-expression.
static bool decltype_names_only(const char* text, int32_t from, int32_t to)
{
    bool any = false;
    for (int32_t i = from; i < to;) {
        unsigned char u = (unsigned char)text[i];
        if (u == ZK_TOK_NAME || u == ZK_TOK_SYMBOL) {
            any = true;
            i += ZK_TOK_WORD_SIZE;
        } else if (u < ZK_TOK_FIRST_SIGNIFICANT) {
            i += zk_marker_size(u);
        } else if (u == ':' && i + 1 < to && text[i + 1] == ':') {
            i += 2;
        } else {
            return false;
        }
    }
    return any;
}

int compile_type_in_expression(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                               int32_t* frame, AttrRecord* result, int keyword)
{
    int row = keyword ? keyword - ZK_NAME_KEYWORD_BASE : -1;
    if (row == ZK_KW_SIZEOF || row == ZK_KW_ALIGNOF) {
        *pos += ZK_TOK_WORD_SIZE;
        return compile_sizeof(ctx, code, text, pos, end, frame, result, row == ZK_KW_ALIGNOF);
    }
    if (row == ZK_KW_STATIC_ASSERT) {
        *pos += ZK_TOK_WORD_SIZE;
        return compile_static_assert(ctx, code, text, pos, end, frame, result);
    }
    if (row == ZK_KW_ASSUME) {
        *pos += ZK_TOK_WORD_SIZE;
        int32_t p = *pos;
        if (expr_next(ctx, text, &p, end) != '(' || ctx->scope_depth == 0)
            return ZK_LEVEL_ERROR;
        AttrRecord a;
        memset(&a, 0, sizeof a);
        int lr = scan_operand(ctx, text, pos, end, &a, true);
        if (lr == ZK_LEVEL_CONSTANT && !const_truth(&a))
            ctx->noreturn_seen = 1;
        result->kind = result->type_code = ZK_TC_VOID;
        return ZK_LEVEL_VALUE;
    }
    if (row == ZK_KW_DECLTYPE) {
        *pos += ZK_TOK_WORD_SIZE;
        int32_t p = *pos;
        if (expr_next(ctx, text, &p, end) != '(')
            return ZK_LEVEL_ERROR;
        ctx->unevaluated_depth++;
        int lr = scan_operand(ctx, text, pos, end, result, true);
        ctx->unevaluated_depth--;
        if (lr == ZK_LEVEL_ERROR)
            return lr;
        // A name of a reference has that reference type; a name in parentheses of its own, an lvalue reference.
        int32_t named = decltype_names_only(text, p + 1, *pos - 1) ? result->symbol : 0;
        uint32_t reference = 0;
        if (zk_sym_valid(ctx, named) && !(result->flags & ZK_SF_FUNCTION))
            reference = zk_sym(ctx, named)->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
        int32_t inner = p + 1;
        int first = expr_next(ctx, text, &inner, end);
        bool element = first == '*' || decltype_ends_subscript(text, inner, *pos - 1);
        if (!named && lr == ZK_LEVEL_ADDRESS && !(result->flags & ZK_SF_FUNCTION) &&
            ((first == '(' && decltype_names_only(text, inner + 1, *pos - 2)) ||
             (element && !(zk_is_class_kind(result->kind) && !result->pointer_level))))
            reference = ZK_SF_REFERENCE;  // (x), a[i] and *p are lvalues: of lvalue reference type
        int32_t array = result->kind == ZK_TC_ARRAY && !(result->flags & ZK_SF_FUNCTION)
                            ? array_value_record(ctx, result) : 0;
        if (array) {
            // An array's type keeps its dimensions in its record, as an array typedef does.
            result->type_code = ZK_TC_ARRAY;
            result->type_link = array;
            result->dimension_count = zk_sym(ctx, array)->dimension_count;
            result->size = zk_sym(ctx, array)->size;
        }
        if (ctx->settings.c_mode_depth) {
            // C has no references: typeof((x)) and typeof(a[i]) are the object's own type.
        } else if (reference && !(result->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE))) {
            // A reference type, held as the address of its object.
            result->flags |= reference;
            result->pointer_level++;
        } else if (!reference && !named) {
            decltype_lvalue(ctx, text, p + 1, *pos - 1, lr, result);  // a call or member that gives an lvalue
        }
        result->symbol = 0;
        if (result->kind != ZK_KIND_TYPE_NAME && result->kind == ZK_TC_POINTER)
            result->kind = ZK_KIND_TYPE_NAME;
        result->kind = ZK_KIND_TYPE_NAME;
        return ZK_LEVEL_VALUE;
    }
    if (row == ZK_KW_STATIC_CAST || row == ZK_KW_CONST_CAST || row == ZK_KW_REINTERPRET_CAST ||
        row == ZK_KW_DYNAMIC_CAST) {
        *pos += ZK_TOK_WORD_SIZE;
        return compile_cast_keyword(ctx, code, text, pos, end, frame, result, row);
    }
    if (row == ZK_KW_TYPEID) {
        *pos += ZK_TOK_WORD_SIZE;
        return compile_typeid(ctx, code, text, pos, end, frame, result);
    }
    int32_t start = *pos;
    AttrRecord t;
    if (read_type_name(ctx, text, pos, end, &t, NULL)) {
        int32_t p = *pos;
        int open = ctx->settings.c_mode_depth || ctx->statement_expression ? 0 : expr_next(ctx, text, &p, end);
        bool scalar_type = !t.pointer_level && !(t.type_code >= ZK_TC_STRUCT && t.type_code <= ZK_TC_CLASS);
        if (open == '{' && scalar_type) {
            // T{} is the value 0 of a scalar type, T{x} the value x converted to it.
            AttrRecord target;
            type_as_target(&t, &target);
            int32_t q = p + 1;
            int lr;
            if (expr_next(ctx, text, &q, end) == '}') {
                lr = zero_of_type(ctx, code, frame, result, &target);
            } else {
                uint8_t stop = 0;
                lr = compile_init_value(ctx, code, text, &q, end, frame, result, &target, &stop);
            }
            if (expr_next(ctx, text, &q, end) == '}')
                q++;
            else
                error_syntax_at_token(ctx, text, q, end, '}', ZK_SITE_SCALAR_BRACE);
            *pos = q;
            return lr;
        }
        if (open == '(' && !t.pointer_level) {
            // A functional cast T(x); T() is the value 0 of the type.
            AttrRecord target;
            type_as_target(&t, &target);
            int32_t q = p + 1;
            if (expr_next(ctx, text, &q, end) == ')') {
                *pos = q + 1;
                return zero_of_type(ctx, code, frame, result, &target);
            }
            *pos = p + 1;
            uint8_t stop = 0;
            int lr = compile_init_value(ctx, code, text, pos, end, frame, result, &target, &stop);
            if (stop == ')')
                (*pos)++;
            return lr;
        }
        *result = t;
        return ZK_LEVEL_ADDRESS;
    }
    // A keyword that starts no operand: the caller reports the syntax error.
    *pos = start;
    if (*pos < end && (uint8_t)text[*pos] == ZK_TOK_NAME && keyword)
        return ZK_LEVEL_ERROR;
    if (*pos < end && ((uint8_t)text[*pos] == ZK_TOK_NAME || (uint8_t)text[*pos] == ZK_TOK_SYMBOL))
        *pos += ZK_TOK_WORD_SIZE;
    result->kind = ZK_KIND_UNDECLARED;
    return ZK_LEVEL_ERROR;
}

// A compound literal (T){...}: a hidden variable declared with the braces as
// its initialiser, the text from the type to the '}' rewritten in place as
// that variable's name and ')', with the same length and line breaks.
// Returns 0 with *pos at the rewritten name, which the caller compiles.
// The element count that the braces at open (their '}' before end) give an array of unknown
// bound: the highest position a designator or the order reaches, or a string literal's length.
static int64_t unsized_literal_count(CompileContext* ctx, const char* text, int32_t open, int32_t end,
                                     int32_t element_size)
{
    int64_t count = 0, at = 0;
    int depth = 0;
    bool item = false;
    for (int32_t q = open + 1; q < end; ) {
        uint8_t b = (uint8_t)text[q];
        if (b < ZK_TOKEN_TEXT) {
            if (depth == 0 && !item && (b == ZK_TOK_STRING || b == ZK_TOK_WSTRING) && q + ZK_TOK_WORD_SIZE <= end) {
                // char s[] = { "abc" }: the literal's characters and its zero.
                int32_t rec = zk_ir_read32(text + q + 1), length = 0;
                if (rec >= 0 && (int64_t)rec + 4 <= ctx->string_pool_used)
                    memcpy(&length, ctx->string_pool + rec, 4);
                int width = zk_string_unit(text, q, end, ctx->target.wchar_size);
                if (width == element_size && length >= 0)
                    return length / width + 1;
            }
            if (b != ZK_TOK_NEWLINE && b != ZK_TOK_BLANK)
                item = true;
            q += zk_marker_size(b);
            continue;
        }
        if (b == '{' || b == '(' || b == '[') {
            if (depth == 0 && !item && b == '[') {
                // [N] = value: the next element is N.
                int32_t r = q + 1;
                while (r < end && (uint8_t)text[r] < ZK_TOKEN_TEXT && text[r] != ZK_TOK_INT)
                    r += zk_marker_size((uint8_t)text[r]);
                if (r + ZK_TOK_WORD_SIZE <= end && text[r] == ZK_TOK_INT)
                    at = zk_ir_read32(text + r + 1);
            }
            depth++;
            item = true;
        } else if (b == '}' || b == ')' || b == ']') {
            if (depth == 0)
                break;
            depth--;
        } else if (b == ',' && depth == 0) {
            if (item)
                at++;
            count = at > count ? at : count;
            item = false;
        } else if (b != ' ') {
            item = true;
        }
        q++;
    }
    if (item)
        at++;
    return at > count ? at : count;
}

int compile_compound_literal(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                             int32_t* frame, int32_t type_start, int32_t close, int32_t brace)
{
    int line = ctx->current_line;
    int32_t q = brace + 1;
    int depth = 1, lines = 0;
    while (q < end && depth > 0) {
        uint8_t b = (uint8_t)text[q];
        if (b < ZK_TOKEN_TEXT) {
            if (b == ZK_TOK_NEWLINE)
                lines++;
            q += zk_marker_size(b);
            continue;
        }
        if (b == '{')
            depth++;
        else if (b == '}')
            depth--;
        q++;
    }
    if (depth || (uint32_t)code->capacity >= (uint32_t)ZK_IR_SCAN_BUFFER || !frame) {
        // Inside sizeof or a trial nothing is declared: the braces are stepped over.
        *pos = q;
        return ZK_LEVEL_ERROR;
    }
    int32_t closing = q;  // just past the '}'
    // The hidden variable's name cannot be written in a source: it begins with a digit.
    char name_text[32];
    int n = snprintf(name_text, sizeof name_text, "0literal%d", ctx->compound_literal_count++);
    int32_t name = ZK_hashAddA(&ctx->name_hash, name_text, n);
    // The type up to its array declarators, the name, the declarators, '=', the braces.
    int32_t dims = type_start;
    for (int32_t p = type_start; p < close;) {
        uint8_t b = (uint8_t)text[p];
        if (b == '[') {
            dims = p;
            break;
        }
        p += b < ZK_TOKEN_TEXT ? zk_marker_size(b) : 1;
        dims = p;
    }
    int32_t length = (dims - type_start) + ZK_TOK_WORD_SIZE + (close - dims) + 1 + (closing - brace) + 2;
    char* t = (char*)malloc((size_t)length + 1);
    if (!t) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return ZK_LEVEL_ERROR;
    }
    int32_t k = 0;
    memcpy(t + k, text + type_start, (size_t)(dims - type_start));
    k += dims - type_start;
    t[k] = ZK_TOK_NAME;
    zk_ir_write32(t + k + 1, name);
    k += ZK_TOK_WORD_SIZE;
    memcpy(t + k, text + dims, (size_t)(close - dims));
    k += close - dims;
    t[k++] = '=';
    memcpy(t + k, text + brace, (size_t)(closing - brace));
    k += closing - brace;
    t[k++] = ';';
    if (ctx->current_function)
        t[k++] = '}';  // the end of the compound block; a file-scope literal is a declaration of the unit
    ByteBuffer init = { NULL, 0, 0 };
    StatementNesting nesting;
    memset(&nesting, 0, sizeof nesting);
    int32_t p = 0;
    int report = ctx->report_mode;
    ctx->report_mode = ZK_REPORT_ALL;
    compile_block(ctx, t, &p, k, &init, frame, NULL, ctx->current_function, 0, &nesting,
                  ctx->current_function ? ZK_BLOCK_COMPOUND : ZK_BLOCK_UNIT);
    ctx->report_mode = report;
    free(t);
    ctx->current_line = line;
    // Its initialisation runs before the expression.
    ByteBuffer* pre = &ctx->deferred[ZK_DEFER_PRE];
    if (init.length && ir_room(ctx, pre, init.length)) {
        memcpy(pre->data + pre->length, init.data, (size_t)init.length);
        pre->length += init.length;
    }
    free(init.data);
    // The text from the type to the '}' becomes blanks, its line breaks, the name and ')'.
    int32_t at = type_start;
    int32_t fill = closing - type_start - lines - ZK_TOK_WORD_SIZE - 1;
    memset(text + at, ZK_TOK_BLANK, (size_t)fill);
    at += fill;
    memset(text + at, ZK_TOK_NEWLINE, (size_t)lines);
    at += lines;
    text[at] = ZK_TOK_NAME;
    zk_ir_write32(text + at + 1, name);
    text[at + ZK_TOK_WORD_SIZE] = ')';
    *pos = type_start;
    return ZK_LEVEL_ERROR;
}

int compile_paren_cast(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                       int32_t* frame, AttrRecord* result, int32_t start, int first)
{
    (void)first;
    (void)start;
    int32_t at = *pos;
    int32_t type_from = *pos;
    int line = ctx->current_line;
    if (!starts_type_name(ctx, text, at, end))
        return ZK_LEVEL_ERROR;
    AttrRecord t;
    int64_t elements = 1;
    if (!read_type_name(ctx, text, &at, end, &t, &elements)) {
        ctx->current_line = line;
        return ZK_LEVEL_ERROR;
    }
    // (T&)x, (T&&)x: a reference, held as the address of its object.
    int amp = 0;
    while (!ctx->settings.c_mode_depth && amp < 2 && expr_next(ctx, text, &at, end) == '&') {
        at++;
        amp++;
    }
    if (amp) {
        t.flags |= amp == 2 ? ZK_SF_RVALUE_REFERENCE : ZK_SF_REFERENCE;
        t.pointer_level++;
    }
    if (expr_next(ctx, text, &at, end) != ')') {
        ctx->current_line = line;
        return ZK_LEVEL_ERROR;
    }
    int32_t close = at;
    at++;
    int32_t p = at;
    if (expr_next(ctx, text, &p, end) == '{') {
        if ((uint32_t)code->capacity >= (uint32_t)ZK_IR_SCAN_BUFFER || !frame) {
            // Inside sizeof: the literal is an object of its type; nothing is declared.
            int32_t open_brace = p;
            p++;
            ZK_compile_skip_source_code(ctx, text, &p, end, ZK_SKIP_MATCHING_BRACE, NULL);
            if (p < end && text[p] == '}')
                p++;
            *pos = p;
            type_as_target(&t, result);
            // T[]: as many elements as its braces give.
            int last = 0, prior = 0;
            for (int32_t q = type_from; q < close;) {
                uint8_t b = (uint8_t)text[q];
                if (b < ZK_TOKEN_TEXT) {
                    if (b != ZK_TOK_NEWLINE && b != ZK_TOK_BLANK)
                        prior = last, last = b;
                    q += zk_marker_size(b);
                    continue;
                }
                if (b != ' ')
                    prior = last, last = b;
                q++;
            }
            if (prior == '[' && last == ']' && t.size > 0 && t.pointer_level == 0) {
                int64_t count = unsized_literal_count(ctx, text, open_brace, p, t.size);
                if (count > 0)
                    elements = count;
            }
            if (elements > 1 || (elements == 1 && t.kind == ZK_KIND_TYPE_NAME && t.size && t.pointer_level == 0 &&
                                 text[close - 1] == ']')) {
                result->size = (int32_t)(elements * t.size);
                result->kind = ZK_TC_ARRAY;
            }
            return ZK_LEVEL_ADDRESS;
        }
        ctx->current_line = line;
        int32_t type_start = *pos;
        return compile_compound_literal(ctx, code, text, pos, end, frame, type_start, close, p);
    }
    *pos = p;  // the line ends before the operand are counted already
    AttrRecord target;
    type_as_target(&t, &target);
    if (amp)
        return reference_cast(ctx, code, text, pos, end, frame, result, &target, NULL);
    return compile_init_value(ctx, code, text, pos, end, frame, result, &target, NULL);
}
