// Initialisers of declared objects: scalars, arrays (strings, nested and
// elided braces, designators in any order), structures and unions (member by
// member, designator chains), partial lists zero-filled. Constants of static
// objects become bytes of the data image; everything else becomes code that
// stores each element at its address.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <utility>
#include <vector>

#include "zkdeclare.h"
#include "zkexpr.h"
#include "zkpreprocess.h"

enum {
    ZK_SITE_INIT_BRACE = 131,
    ZK_SITE_DESIGNATOR = 10,
    ZK_INIT_DEPTH_MAX = 64,
    ZK_SITE_EMBED = 22,
    ZK_MSG_EMBED_EMPTY = 1108,
    ZK_MSG_EMBED_UNREADABLE = 3007,
    ZK_MSG_EMBED_NOT_STATIC = 4701,
    ZK_STRING_TEXT_OFFSET = 5,   // a string-pool record's text follows its length and header bytes
};

// What one element or object of an initialiser is.
struct InitType {
    int code;
    int level;
    int32_t type;
    int32_t link;
    int size;
    int ndims;
    int32_t dims[ZK_MAX_DIMENSIONS];
    int32_t member;
    int bit_offset;
    int bit_width;
    uint32_t flags;
    uint8_t qualifiers;
};

struct Init {
    CompileContext* ctx;
    char* text;
    int* pos;
    int end;
    ByteBuffer* code;
    int* frame;
    bool is_static;
    int32_t base;       // the object's static offset or slot id
    int32_t symbol;
    int line;
    int depth;
    bool chained;       // the last member designator went on into the member ([n] or .m)
    int extent;         // end of the elements given to a flexible array member, 0 when none
    const ByteBuffer* where;  // the code of the object's address when it has no slot (a member)
};

static int peekc(Init* in)
{
    char c = 0;
    *in->pos = ZK_compile_get_nextchar(in->ctx, in->text, *in->pos, in->end, &c);
    return *in->pos >= in->end ? 0 : (unsigned char)c;
}

static bool is_class(const InitType* t)
{
    return t->ndims == 0 && !t->level && t->code >= ZK_TC_STRUCT && t->code <= ZK_TC_CLASS;
}

static bool is_aggregate(const InitType* t)
{
    return t->ndims > 0 || is_class(t);
}

static int32_t class_of(CompileContext* ctx, int32_t c)
{
    for (int guard = 0; zk_sym_valid(ctx, c) && zk_sym(ctx, c)->type != c && guard < 8; guard++)
        c = zk_sym(ctx, c)->type;
    return c;
}

static void type_of_symbol(CompileContext* ctx, int32_t s, InitType* t)
{
    memset(t, 0, sizeof *t);
    SymbolRecord* r = zk_sym(ctx, s);
    t->code = r->type_code;
    t->level = r->pointer_level;
    t->type = r->type;
    t->link = r->type_link;
    t->flags = r->flags;
    t->qualifiers = r->qualifiers;
    t->member = s;
    if (r->kind == ZK_TC_ARRAY) {
        t->ndims = r->dimension_count < ZK_MAX_DIMENSIONS ? r->dimension_count : ZK_MAX_DIMENSIONS;
        for (int k = 0; k < t->ndims; k++)
            t->dims[k] = zk_ir_read32(ctx->symbol_store + s + ZK_SYMBOL_HEAD + 4 * k);
        t->size = r->size;
    } else if (r->kind == ZK_TC_POINTER || r->pointer_level) {
        t->size = ctx->target.pointer_size;
    } else if (t->code >= ZK_TC_STRUCT && t->code <= ZK_TC_CLASS) {
        t->type = class_of(ctx, r->type);
        t->size = zk_sym_valid(ctx, t->type) ? zk_sym(ctx, t->type)->size : r->size;
    } else {
        t->size = r->size;
    }
    if (r->flags & ZK_SF_BITFIELD) {
        t->bit_offset = zk_bit_offset(r);
        t->bit_width = zk_bit_width(r);
    }
}

static int element_size(CompileContext* ctx, const InitType* t)
{
    int64_t n = 1;
    for (int k = 1; k < t->ndims; k++)
        n *= t->dims[k] > 0 ? t->dims[k] : 0;
    int one = t->level ? ctx->target.pointer_size
                       : (t->code >= ZK_TC_STRUCT && t->code <= ZK_TC_CLASS && zk_sym_valid(ctx, t->type))
                             ? zk_sym(ctx, class_of(ctx, t->type))->size
                             : 0;
    if (!one) {
        int64_t all = 1;
        for (int k = 0; k < t->ndims; k++)
            all *= t->dims[k] > 0 ? t->dims[k] : 0;
        one = all > 0 ? (int)(t->size / all) : 0;
        if (!one)
            switch (t->code) {
            case ZK_TC_CHAR: case ZK_TC_UCHAR: one = 1; break;
            case ZK_TC_SHORT: case ZK_TC_USHORT: one = 2; break;
            case ZK_TC_INT64: case ZK_TC_UINT64: case ZK_TC_DOUBLE: one = 8; break;
            default: one = 4; break;
            }
    }
    return (int)(one * n);
}

static void element_of(CompileContext* ctx, const InitType* a, InitType* e)
{
    *e = *a;
    e->ndims = a->ndims - 1;
    memmove(e->dims, a->dims + 1, sizeof(int32_t) * (size_t)e->ndims);
    e->size = element_size(ctx, a);
    if (!e->ndims && !e->level && e->code >= ZK_TC_STRUCT && e->code <= ZK_TC_CLASS)
        e->type = class_of(ctx, e->type);
    e->bit_width = 0;
}

// The target record of a store: the element as an operand of its type.
static void target_attr(Init* in, const InitType* t, AttrRecord* a)
{
    memset(a, 0, sizeof *a);
    a->symbol = t->member;
    a->kind = (uint8_t)(t->level ? ZK_TC_POINTER : t->code);
    a->type_code = (uint8_t)t->code;
    a->pointer_level = (uint8_t)t->level;
    a->type_symbol = t->type;
    a->type_link = t->link;
    a->flags = t->flags & ~(uint32_t)(ZK_SF_CONST | ZK_SF_STATIC | ZK_SF_EXTERN);
    // The pointees keep their consts for the conversion check; the element's own const
    // does not forbid its first value.
    a->qualifiers = t->level ? t->qualifiers : 0;
    qualifier_drop_level(a);
    if (!t->bit_width)
        a->flags &= ~(uint32_t)ZK_SF_BITFIELD;
    if ((a->flags & ZK_SF_MEMBER_POINTER) && zk_sym_valid(in->ctx, t->member))
        a->owner = zk_sym(in->ctx, t->member)->owner;  // the class whose member is pointed to
    a->size = t->level ? (t->size > 0 ? t->size : in->ctx->target.pointer_size) : t->size;
    if (t->level && zk_sym_valid(in->ctx, t->member))
        a->size = zk_sym(in->ctx, t->member)->size;
    // A pointer keeps the const positions of what it points to (bit 0: the base type).
    if (t->level && zk_sym_valid(in->ctx, t->member) && zk_sym(in->ctx, t->member)->pointer_level == t->level) {
        const SymbolRecord* m = zk_sym(in->ctx, t->member);
        a->qualifiers = (uint8_t)(m->qualifiers | ((m->flags & ZK_SF_CONST) ? 1 : 0));
    }
    a->value_class = ZK_VALUE_TO_LOAD;
}

// The element's address: one slot or static item whose payload counts the offset in.
static void push_address(Init* in, ByteBuffer* b, int offset)
{
    if (in->where) {
        if (in->where->length > 0 && ir_room(in->ctx, b, in->where->length + ZK_IR_ROOM)) {
            memcpy(b->data + b->length, in->where->data, (size_t)in->where->length);
            b->length += in->where->length;
        }
        if (offset)
            ir_push_add_imm(in->ctx, b, offset);
        return;
    }
    uint32_t u = (uint32_t)in->base;
    int tag = u >= ZK_SLOT_PARAM && u <= ZK_SLOT_PARAM_END   ? ZK_IR_PARAM_SLOT
              : u >= ZK_SLOT_LOCAL && u <= ZK_SLOT_LOCAL_END ? ZK_IR_LOCAL_SLOT
                                                             : ZK_IR_STATIC;
    uint32_t bits = tag == ZK_IR_PARAM_SLOT ? ZK_IR_PARAM_BITS : tag == ZK_IR_LOCAL_SLOT ? ZK_IR_LOCAL_BITS : ~0u;
    ir_item32(in->ctx, b, tag, (int32_t)((u & bits) + (uint32_t)offset));
}

// Stores zero into [start, end) of a local object, widest stores first.
static void zero_fill(Init* in, int start, int end)
{
    CompileContext* ctx = in->ctx;
    int p = start;
    while (p < end) {
        int n = end - p >= 8 && !(p & 7) && ctx->target.pointer_size == 8 ? 8 : end - p >= 4 && !(p & 3) ? 4
                : end - p >= 2 && !(p & 1) ? 2 : 1;
        if (n == 8)
            ir_item64(ctx, in->code, ZK_IR_INT64, 0);
        else
            ir_item32(ctx, in->code, ZK_IR_INT32, 0);
        push_address(in, in->code, p);
        ir_byte(ctx, in->code, n == 8 ? ZK_IR_STORE64 : n == 4 ? ZK_IR_STORE32 : n == 2 ? ZK_IR_STORE16 : ZK_IR_STORE8);
        ir_byte(ctx, in->code, ZK_IR_POP);
        p += n;
    }
}

// An array of pointers to data members starts with every element null (-1,
// offset 0 being a member's): the elements that its list leaves out stay so.
static void member_pointer_nulls(Init* in, int32_t size)
{
    CompileContext* ctx = in->ctx;
    const SymbolRecord* r = zk_sym(ctx, in->symbol);
    int ps = ctx->target.pointer_size;
    if (r->kind != ZK_TC_ARRAY || !(r->flags & ZK_SF_MEMBER_POINTER) || (r->flags & ZK_SF_FUNCTION) ||
        (r->type_code == ZK_TC_FUNCTION && r->pointer_level == 1))
        return;
    int64_t null = ZK_DATA_MEMBER_POINTER_NULL;
    for (int32_t at = 0; at + ps <= size; at += ps) {
        if (in->is_static) {
            data_write_raw(ctx, in->base + at, &null, ps);
            continue;
        }
        if (ps == 8)
            ir_item64(ctx, in->code, ZK_IR_INT64, null);
        else
            ir_item32(ctx, in->code, ZK_IR_INT32, (int32_t)null);
        push_address(in, in->code, at);
        ir_byte(ctx, in->code, ctx->target.ir_store_pointer);
        ir_byte(ctx, in->code, ZK_IR_POP);
    }
}

static void skip_to_close(Init* in)
{
    int depth = 0;
    while (*in->pos < in->end) {
        int c = peekc(in);
        if (!c)
            return;
        unsigned char u = (unsigned char)in->text[*in->pos];
        if (u < ZK_TOKEN_TEXT) {
            *in->pos += zk_marker_size(u);
            continue;
        }
        (*in->pos)++;
        if (c == '{' || c == '(' || c == '[')
            depth++;
        else if (c == ')' || c == ']')
            depth--;
        else if (c == '}' && depth-- == 0)
            return;
    }
}

// Code that is only the address of static data, with or without a constant added: that address.
static bool static_address_code(CompileContext* ctx, const ByteBuffer* code, int start, int32_t* target)
{
    const uint8_t* p = (const uint8_t*)code->data + start;
    int n = code->length - start;
    if (n < ZK_IR_LEN_WORD || p[0] != ZK_IR_STATIC || p[ZK_IR_LEN_WORD - 1] != ZK_IR_STATIC)
        return false;
    int32_t base = zk_ir_read32((const char*)p + ZK_IR_PAYLOAD);
    if (base < 0)
        return false;
    // An object not placed yet: its definition reference takes the constant, and the link binds it.
    char* reference = NULL;
    if ((uint32_t)base & ZK_DEFPOS_REFERENCE) {
        int32_t at = base & ~(int32_t)ZK_DEFPOS_REFERENCE;
        if (!ctx->def_refs.data || (int64_t)at + ZK_DEFREF_MIN_SIZE > ctx->def_refs.length ||
            ctx->def_refs.data[at + ZK_DEFREF_COPY_FLAG])
            return false;
        reference = ctx->def_refs.data + at;
    }
    int64_t add = 0;
    if (n == ZK_IR_LEN_WORD) {
        *target = base;
        return true;
    }
    const uint8_t* q = p + ZK_IR_LEN_WORD;
    int rest = n - ZK_IR_LEN_WORD;
    if (rest == ZK_IR_LEN_WORD + 1 && q[0] == ZK_IR_INT32)
        add = zk_ir_read32((const char*)q + ZK_IR_PAYLOAD);
    else if (rest == ZK_IR_LEN_WIDE + 1 && q[0] == ZK_IR_INT64)
        add = zk_ir_read64((const char*)q + ZK_IR_PAYLOAD);
    else
        return false;
    if (p[n - 1] != (uint8_t)ctx->target.ir_add_pointer)
        return false;
    if (reference) {
        int64_t sum = zk_ir_read32(reference + ZK_DEFREF_ADDEND) + add;
        if (sum < INT32_MIN || sum > INT32_MAX)
            return false;
        zk_ir_write32(reference + ZK_DEFREF_ADDEND, (int32_t)sum);
        *target = base;
        return true;
    }
    if (base + add < 0 || base + add > INT32_MAX)
        return false;
    *target = (int32_t)(base + add);
    return true;
}

static bool is_string_value(const AttrRecord* v)
{
    return v->value_class == ZK_LEVEL_CONSTANT && v->element_size && v->pointer_level == 1;
}

static void init_value(Init* in, const InitType* t, int offset);

// One scalar element: a constant of a static object into the data image, anything else stored by code.
static void init_scalar(Init* in, const InitType* t, int offset)
{
    CompileContext* ctx = in->ctx;
    bool braced = peekc(in) == '{';
    if (braced)
        (*in->pos)++;
    if (braced && peekc(in) == '{' && in->depth < ZK_INIT_DEPTH_MAX) {
        // {{3}} for a scalar: the inner list gives the value.
        in->depth++;
        init_scalar(in, t, offset);
        in->depth--;
        if (peekc(in) == ',')
            (*in->pos)++;
        if (peekc(in) == '}')
            (*in->pos)++;
        return;
    }
    ByteBuffer* code = in->code;
    int start = code ? code->length : 0;
    DeferredMarks marks;
    if (code)
        deferred_mark(ctx, code, &marks);
    AttrRecord v;
    memset(&v, 0, sizeof v);
    uint8_t stop = 0;
    int level;
    int32_t library_at = *in->pos;
    uint32_t errors_before = ctx->error_count;
    bool library_target = !braced && t->level == 1 && !t->ndims &&
                          (t->code == ZK_TC_VOID || (t->code >= ZK_TC_STRUCT && t->code <= ZK_TC_CLASS) ||
                           t->code == ZK_TC_FUNCTION);
    char first = 0;
    if (library_target && code) {
        int line = ctx->current_line;
        library_at = ZK_compile_get_nextchar(ctx, in->text, library_at, in->end, &first);
        ctx->current_line = line;
    }
    if (library_target && code && first == '<' && library_load_starts(in->text, library_at, in->end)) {
        // A pointer initialised from <file>: the library that the program loads.
        *in->pos = library_at;
        target_attr(in, t, &v);
        level = compile_library_load(ctx, in->text, in->pos, in->end, code) ? ZK_LEVEL_VALUE : ZK_LEVEL_ERROR;
    } else if (braced && peekc(in) == '}' && !ctx->settings.c_mode_depth) {
        // T v{} and T v = {}: the value-initialised zero of the type.
        if (code)
            ir_item32(ctx, code, ZK_IR_INT32, 0);
        v.kind = v.type_code = ZK_TC_INT;
        v.size = 4;
        v.value_class = ZK_LEVEL_CONSTANT;
        level = ZK_LEVEL_CONSTANT;
    } else {
        level = compile_assignment_expr(ctx, code, in->text, in->pos, in->end, in->frame, &v, &stop, 0);
    }
    // A static object's value: what it hoisted aside (a comma's left side) runs with it, once.
    bool hoisted = false;
    if (in->is_static && code && level != ZK_LEVEL_ERROR)
        hoisted = ctx->deferred[ZK_DEFER_PRE].length > marks.pre_length ||
                  ctx->deferred[ZK_DEFER_POST].length > marks.post_length ||
                  ctx->deferred[ZK_DEFER_COMMA].length > marks.comma_length ||
                  ctx->deferred[ZK_DEFER_COND].length > marks.cond_length;
    if (braced) {
        if (peekc(in) == ',')
            (*in->pos)++;
        if (peekc(in) == '}')
            (*in->pos)++;
        else {
            ZK_compile_err(ZK_MSG_TOO_MANY_INITIALIZERS, ctx, in->symbol, ZK_MSG_EXCESS_INIT_ARG_SCALAR, 0, 0, -1);
            skip_to_close(in);
        }
    }
    if (level == ZK_LEVEL_ERROR) {
        // No value at all ("int x = ;"): the failed expression has given no message of its own.
        if (ctx->error_count == errors_before)
            error_expr_syntax_at(ctx, in->text, *in->pos, in->end, stop ? stop : ';', ZK_AT_ASSIGN);
        return;
    }
    if ((t->flags & ZK_SF_MEMBER_POINTER) && code) {
        // A member pointer's value: a null, a base's member, or the overload of a member function.
        AttrRecord mt;
        target_attr(in, t, &mt);
        member_pointer_to_derived(ctx, code, in->is_static ? NULL : in->frame, &v, &mt, level);
        member_pointer_null(ctx, code, &mt, &v, level);
        member_pointer_overload(ctx, code, &v, &mt);
    }
    bool is_pointer = t->level > 0;
    // A constant reached through calls or stores ("(f(), 0)") still runs them: it is stored by code.
    // Scanned only for a static's constant, the one case that would drop the code.
    if (in->is_static && level == ZK_LEVEL_CONSTANT &&
        !(code && (hoisted || ir_has_effects(code, start, code->length))) && (!is_string_value(&v) || is_pointer)) {
        code->length = start;  // the value is data, not code
        ZkDataTarget d;
        memset(&d, 0, sizeof d);
        d.code = t->code;
        d.size = t->size;
        d.pointer = is_pointer;
        d.is_bool = t->code == ZK_TC_UCHAR && t->type == ZK_TS_BOOL;
        d.bit_offset = t->bit_offset;
        d.bit_width = t->bit_width;
        data_write_constant(ctx, &d, &v, in->base + offset, is_string_value(&v) ? 1 : 0);
        SymbolRecord* r = zk_sym(ctx, in->symbol);
        if (t->member == in->symbol && r->kind != ZK_TC_ARRAY && !is_class(t) && (r->qualifiers & 1) &&
            !is_pointer && t->code <= ZK_TC_FLOAT && !r->owner && r->kind <= ZK_TC_FLOAT)
            symbol_set_constant(ctx, in->symbol, t->code, &v);  // a const scalar names its value
        return;
    }
    SymbolRecord* named = zk_sym(ctx, in->symbol);
    if (in->is_static && ctx->settings.c_mode_depth && t->member == in->symbol && (named->qualifiers & 1) &&
        !is_pointer && named->kind <= ZK_TC_FLOAT && !named->owner && level != ZK_LEVEL_CONSTANT)
        // C: a const object of static storage takes a constant; the start-up code still sets it.
        ZK_compile_err(ZK_MSG_BITFIELD_NOT_CONSTANT, ctx, ZK_CODE_NOT_CONSTANT, 0, 0, 0, -1);
    AttrRecord target;
    target_attr(in, t, &target);
    if (code && !is_class(t))
        level = class_to_scalar(ctx, code, in->frame, &v, level, &target);  // a class value's conversion function
    if (level == ZK_LEVEL_ADDRESS)
        load_operand(ctx, code, &v, &level);
    function_overload_for_target(ctx, code, &v, &target);
    if (in->is_static && is_pointer && level == ZK_LEVEL_VALUE)
        class_pointer_to_base(ctx, code, &v, &target, NULL);  // &derived for a base pointer: the base's address
    int32_t static_address = 0;
    if (in->is_static && is_pointer && level == ZK_LEVEL_VALUE &&
        static_address_code(ctx, code, start, &static_address)) {
        // The address of a static object (plus a constant): a pointer slot with a data fixup, no code.
        code->length = start;
        data_write_address(ctx, in->base + offset, static_address);
        return;
    }
    ByteBuffer address = { NULL, 0, 0 };
    push_address(in, &address, offset);
    compile_assign_op(ctx, code, code->length, &v, &target, level, in->frame, NULL, address.data, address.length,
                      start);
    free(address.data);
    ir_byte(ctx, code, ZK_IR_POP);
    if (hoisted)
        deferred_flush(ctx, code, &marks, 0);
}

// Bytes of one character when the literal at p fills the array t (a char array from a narrow
// literal, a wchar_t array from a wide one, a 32-bit one from U""), else 0.
static int string_unit(CompileContext* ctx, const InitType* t, const char* text, int32_t p, int32_t end)
{
    if (t->ndims != 1 || t->level)
        return 0;
    unsigned char token = (unsigned char)text[p];
    if (token == ZK_TOK_STRING && t->code <= ZK_TC_UCHAR)
        return 1;
    if (token != ZK_TOK_WSTRING)
        return 0;
    int unit = zk_string_unit(text, p, end, ctx->target.wchar_size);
    if (unit != ctx->target.wchar_size)
        return (t->code == ZK_TC_UINT || t->code == ZK_TC_INT) ? unit : 0;
    return t->code == ctx->target.wchar_code ? unit : 0;
}

// Copies a string literal into a character array; capacity counts characters.
static bool init_string(Init* in, const InitType* t, int offset, int capacity)
{
    CompileContext* ctx = in->ctx;
    int unit = string_unit(ctx, t, in->text, *in->pos, in->end);
    if (!unit)
        return false;
    int32_t rec = zk_ir_read32(in->text + *in->pos + 1);
    int32_t n = 0;
    if (rec >= 0 && (int64_t)rec + ZK_STRING_TEXT_OFFSET <= ctx->string_pool_used)
        memcpy(&n, ctx->string_pool + rec, 4);
    if (n < 0 || (int64_t)rec + ZK_STRING_TEXT_OFFSET + n > ctx->string_pool_used)
        n = 0;
    *in->pos += ZK_TOK_WORD_SIZE;
    const char* bytes = ctx->string_pool + rec + ZK_STRING_TEXT_OFFSET;
    n /= unit;  // characters
    int want = n + 1;
    if (capacity >= 0 && want > capacity) {
        if (n > capacity)
            ZK_compile_err(ZK_MSG_STRING_TOO_LONG, ctx, in->symbol, 0, 0, 0, in->line);
        want = capacity;  // the terminator is dropped when the text fills the array exactly
    }
    int count = want < n ? want : n;
    if (in->is_static) {
        if (count > 0)
            data_write_raw(ctx, in->base + offset, bytes, count * unit);
    } else {
        for (int i = 0; i < count; i++) {
            int32_t ch = unit == 1 ? (uint8_t)bytes[i] : unit == 2 ? (uint8_t)bytes[2 * i] | (uint8_t)bytes[2 * i + 1] << 8
                       : (int32_t)zk_ir_read32(bytes + 4 * i);
            ir_item32(ctx, in->code, ZK_IR_INT32, ch);
            push_address(in, in->code, offset + i * unit);
            ir_byte(ctx, in->code, unit == 1 ? ZK_IR_STORE8 : unit == 2 ? ZK_IR_STORE16 : ZK_IR_STORE32);
            ir_byte(ctx, in->code, ZK_IR_POP);
        }
    }
    return true;
}

// An element index written as [n] =.
static bool array_designator(Init* in, int* index, bool* assigned)
{
    CompileContext* ctx = in->ctx;
    (*in->pos)++;
    int line = ctx->current_line;
    int64_t v = 0;
    int tc = 0;
    bool ok = decl_constant(ctx, in->text, in->pos, in->end, &v, &tc) != 0;
    if (peekc(in) != ']') {
        error_syntax_at_token(ctx, in->text, *in->pos, in->end, ']', ZK_SITE_DESIGNATOR);
        return false;
    }
    (*in->pos)++;
    int after = peekc(in);
    *assigned = after == '=';
    if (after == '=')
        (*in->pos)++;
    else if (after != '[' && after != '.')
        error_syntax_at_token(ctx, in->text, *in->pos, in->end, '=', ZK_SITE_DESIGNATOR);
    if (!ok) {
        ZK_compile_err(ZK_MSG_BITFIELD_NOT_CONSTANT, ctx, 0, 0, 0, 0, line);
        return false;
    }
    if (tc > ZK_TC_LAST_INTEGER) {
        ZK_compile_err(ZK_MSG_NOT_INTEGRAL, ctx, 1, 0, 0, 0, line);
        return false;
    }
    if (v < 0 || v > INT32_MAX) {
        ZK_compile_err(ZK_MSG_ARRAY_BOUND_NEGATIVE, ctx, 55, 0, 0, 0, line);
        return false;
    }
    *index = (int)v;
    return true;
}

static bool member_designator(Init* in, int32_t cls, int base, int32_t* member, bool nested);
static int init_array(Init* in, const InitType* t, int offset, bool braced, int start = 0);
static void init_class_from(Init* in, int32_t cls, int base, bool braced, int32_t after);
static int32_t next_member(CompileContext* ctx, int32_t cls, int32_t after);

// True when a plain element follows the one just initialised: ", value" (no designator, no close).
static bool plain_element_follows(Init* in)
{
    if (peekc(in) != ',')
        return false;
    CompileContext* ctx = in->ctx;
    int p = *in->pos + 1, line = ctx->current_line;
    char n = 0;
    ZK_compile_get_nextchar(ctx, in->text, p, in->end, &n);
    ctx->current_line = line;
    return n && n != '}' && n != '.' && n != '[';
}

// After an element reached by a designator chain, plain elements go on through the rest of
// the array that holds it (C's "next subobject" of the designated one).
static void continue_array(Init* in, const InitType* array, int offset, int next)
{
    if ((array->dims[0] < 0 || next < array->dims[0]) && plain_element_follows(in)) {
        (*in->pos)++;
        init_array(in, array, offset, false, next);
    }
}

// The same for the rest of a structure after a designated member (a union has no rest).
static void continue_class(Init* in, int32_t cls, int base, int32_t after)
{
    if (zk_sym(in->ctx, cls)->type_code != ZK_TC_UNION && next_member(in->ctx, cls, after) &&
        plain_element_follows(in)) {
        (*in->pos)++;
        init_class_from(in, cls, base, false, after);
    }
}

static bool designator_steps(Init* in, const InitType* t, int offset);

// The rest of a designator chain ([n] and .m steps into t at offset), then '=' and the value.
static bool designator_rest(Init* in, const InitType* t, int offset)
{
    if (in->depth >= ZK_INIT_DEPTH_MAX) {
        skip_to_close(in);
        return false;
    }
    in->depth++;
    bool ok = designator_steps(in, t, offset);
    in->depth--;
    return ok;
}

static bool designator_steps(Init* in, const InitType* t, int offset)
{
    CompileContext* ctx = in->ctx;
    InitType cur = *t;
    for (int guard = 0; guard < ZK_INIT_DEPTH_MAX; guard++) {
        int c = peekc(in);
        if (c == '=') {
            (*in->pos)++;
            init_value(in, &cur, offset);
            return true;
        }
        if (c == '[' && cur.ndims) {
            int index = 0;
            bool assigned = false;
            if (!array_designator(in, &index, &assigned))
                return false;
            if (cur.dims[0] >= 0 && index >= cur.dims[0]) {
                ZK_compile_err(ZK_MSG_TOO_MANY_INITIALIZERS, ctx, in->symbol, ZK_MSG_EXCESS_INIT_ARG_ARRAY, 0, 0, -1);
                return false;
            }
            InitType e;
            element_of(ctx, &cur, &e);
            bool ok = true;
            if (assigned)
                init_value(in, &e, offset + index * e.size);
            else
                ok = designator_rest(in, &e, offset + index * e.size);
            if (ok)
                continue_array(in, &cur, offset, index + 1);
            return ok;
        }
        if (c == '.' && is_class(&cur)) {
            int32_t m = 0;
            return member_designator(in, class_of(ctx, cur.type), offset, &m, true);
        }
        error_syntax_at_token(ctx, in->text, *in->pos, in->end, '=', ZK_SITE_DESIGNATOR);
        return false;
    }
    return false;
}

// A <file> element of a static array: the file's bytes, raw, from the element's place on.
// The number of elements they fill (at least 1).
static int embed_file(Init* in, const InitType* e, int offset, int room)
{
    CompileContext* ctx = in->ctx;
    ByteBuffer* code = in->code;
    int start = code ? code->length : 0;
    AttrRecord v;
    memset(&v, 0, sizeof v);
    uint8_t stop = 0;
    compile_assignment_expr(ctx, code, in->text, in->pos, in->end, in->frame, &v, &stop, 0);
    if (code)
        code->length = start;
    char* name = ctx->embed_file_name;
    ctx->embed_file_name = NULL;
    if (!name)
        return 1;  // the file was not found or empty: reported by the primary
    int count = 1;
    if (!in->is_static) {
        // The message takes a type record; the array's own names the place.
        AttrRecord target;
        ZK_compile_parapos_to_pattr(ctx, in->symbol, &target, 0);
        ctx->settings.warning_flag = 1;  // the bytes are embedded only in static data
        ZK_compile_err(ZK_MSG_EMBED_NOT_STATIC, ctx, (int64_t)(intptr_t)&target, 0, 0, 0, -1);
    } else {
        char* bytes = NULL;
        int64_t n = ZK_readfile(name, &bytes, NULL, 0);
        if (n < 0) {
            ZK_compile_err(ZK_MSG_EMBED_UNREADABLE, ctx, (int64_t)(intptr_t)name, ZK_SITE_EMBED, 0, 0, -1);
        } else if (n == 0) {
            ZK_compile_err(ZK_MSG_EMBED_EMPTY, ctx, (int64_t)(intptr_t)name, ZK_SITE_EMBED, 0, 0, -1);
        } else {
            if (room >= 0 && n > room) {
                ZK_compile_err(ZK_MSG_TOO_MANY_INITIALIZERS, ctx, in->symbol, ZK_MSG_EXCESS_INIT_ARG_ARRAY, 0, 0, -1);
                n = room;
            }
            if (n > 0)
                data_write_raw(ctx, in->base + offset, bytes, (int32_t)n);
            int esize = e->size > 0 ? e->size : 1;
            count = (int)((n + esize - 1) / esize);
            if (count < 1)
                count = 1;
            if (!ctx->settings.builtin_header_flag) {
                int size = ctx->datafile_list_length;
                if (ZK_set_headfile(name, &ctx->datafile_list, &size, NULL) >= 0)
                    ctx->datafile_list_length = size;
            }
        }
        free(bytes);
    }
    free(name);
    return count;
}

// An array from a brace list (or, without braces, from the enclosing list);
// the number of elements laid out.
static int init_array(Init* in, const InitType* t, int offset, bool braced, int start)
{
    CompileContext* ctx = in->ctx;
    InitType e;
    element_of(ctx, t, &e);
    int esize = e.size;
    int bound = t->dims[0];
    int unit = string_unit(ctx, t, in->text, *in->pos, in->end);
    if (unit) {
        int n = 0;
        memcpy(&n, ctx->string_pool + zk_ir_read32(in->text + *in->pos + 1), 4);
        n /= unit;
        init_string(in, t, offset, bound);
        if (braced) {
            if (peekc(in) == ',')
                (*in->pos)++;
            if (peekc(in) == '}')
                (*in->pos)++;
        }
        return bound >= 0 ? bound : n + 1;
    }
    int index = start, count = start;
    std::vector<int> lines;  // the line that set each index so far, 0 for none
    for (;;) {
        int c = peekc(in);
        if (!c)
            break;
        if (braced && c == '}') {
            (*in->pos)++;
            break;
        }
        bool assigned = true;
        if (c == '[' && braced) {
            int at = 0;
            if (!array_designator(in, &at, &assigned)) {
                skip_to_close(in);
                break;
            }
            index = at;
            if (index < (int)lines.size() && lines[(size_t)index]) {
                char key[24];
                snprintf(key, sizeof key, "[%d]", index);
                ZK_compile_err(ZK_MSG_DESIGNATOR_TWICE, ctx, (int64_t)(intptr_t)key, lines[(size_t)index], 0, 0, -1);
            }
        }
        if (index >= 0 && index < (1 << 20)) {
            if ((int)lines.size() <= index)
                lines.resize((size_t)index + 1, 0);
            lines[(size_t)index] = ctx->current_line > 0 ? ctx->current_line : 1;
        } else if (!braced && bound >= 0 && index >= bound) {
            break;
        }
        if (bound >= 0 && index >= bound) {
            ZK_compile_err(ZK_MSG_TOO_MANY_INITIALIZERS, ctx, in->symbol, ZK_MSG_EXCESS_INIT_ARG_ARRAY, 0, 0, -1);
            if (braced)
                skip_to_close(in);
            break;
        }
        if (!assigned)
            designator_rest(in, &e, offset + index * esize);  // [i][j] = v, [i].m = v
        else if (!is_aggregate(&e) && peekc(in) == '<')
            index += embed_file(in, &e, offset + index * esize, bound >= 0 ? (bound - index) * esize : -1) - 1;
        else
            init_value(in, &e, offset + index * esize);
        index++;
        if (index > count)
            count = index;
        c = peekc(in);
        if (c == ',') {
            if (!braced) {
                if (bound >= 0 && index >= bound)
                    break;
                int p = *in->pos + 1, line = ctx->current_line;
                char n = 0;
                ZK_compile_get_nextchar(ctx, in->text, p, in->end, &n);
                ctx->current_line = line;
                if (n == '}' || n == '[' || n == '.')
                    break;
            }
            (*in->pos)++;
            continue;
        }
        if (c == '}') {
            if (braced)
                (*in->pos)++;
            break;
        }
        if (braced) {
            error_syntax_at_token(ctx, in->text, *in->pos, in->end, '}', ZK_SITE_INIT_BRACE);
            skip_to_close(in);
        }
        break;
    }
    if (bound < 0 && count > 0 && offset + count * esize > in->extent)
        in->extent = offset + count * esize;  // a flexible array member given elements
    if (in->code && is_class(&e) && !e.ndims && !e.level && class_aggregate_with_defaults(ctx, class_of(ctx, e.type))) {
        // Elements the list leaves out take their members' own initialisers.
        ByteBuffer where = { NULL, 0, 0 };
        for (int k = 0; k < bound; k++) {
            if (k < (int)lines.size() && lines[(size_t)k])
                continue;
            where.length = 0;
            push_address(in, &where, offset + k * esize);
            aggregate_defaults(ctx, in->code, in->frame, class_of(ctx, e.type), &where, NULL, 0);
        }
        free(where.data);
    }
    return count;
}

static bool data_member(SymbolRecord* m)
{
    return m->kind < ZK_KIND_CLASS_BASE && !(m->flags & (ZK_SF_FUNCTION | ZK_SF_STATIC));
}

// The next data member of a class after `after` (0: the first), or 0.
static int32_t next_member(CompileContext* ctx, int32_t cls, int32_t after)
{
    SymbolRecord* c = zk_sym(ctx, cls);
    int32_t end = cls + ZK_SYMBOL_HEAD + c->children_length;
    int32_t p = after ? after + ZK_SYMBOL_OVERHEAD + zk_sym(ctx, after)->children_length : cls + ZK_SYMBOL_HEAD;
    while (p + ZK_SYMBOL_OVERHEAD <= end) {
        SymbolRecord* m = zk_sym(ctx, p);
        if (data_member(m) && !((m->flags & ZK_SF_BITFIELD) && zk_sym_name(ctx, p) <= 0))
            return p;
        if (m->children_length < 0)
            return 0;
        p += ZK_SYMBOL_OVERHEAD + m->children_length;
    }
    return 0;
}

static void init_class(Init* in, const InitType* t, int base, bool braced);

// A member of a class whose members are placed from `base`.
static void init_member(Init* in, int32_t m, int base)
{
    CompileContext* ctx = in->ctx;
    InitType mt;
    type_of_symbol(ctx, m, &mt);
    SymbolRecord* r = zk_sym(ctx, m);
    if (zk_sym_name(ctx, m) <= ZK_NAME_FIRST_ANONYMOUS && is_class(&mt)) {
        // An anonymous member's members are members of the enclosing class: same base.
        bool braced = peekc(in) == '{';
        if (braced)
            (*in->pos)++;
        init_class(in, &mt, base, braced);
        return;
    }
    init_value(in, &mt, base + r->address);
}

// ".name = value", ".a.b = value": the member designated, with its value.
static bool member_designator(Init* in, int32_t cls, int base, int32_t* member, bool nested)
{
    CompileContext* ctx = in->ctx;
    (*in->pos)++;
    if (peekc(in) != ZK_TOK_NAME) {
        ZK_compile_err(ZK_MSG_NO_SUCH_MEMBER, ctx, 0, cls, 0, 0, -1);
        return false;
    }
    int name = zk_ir_read32(in->text + *in->pos + 1);
    *in->pos += ZK_TOK_WORD_SIZE;
    int c = cls;
    int32_t m = class_member_lookup(ctx, &c, name, 0);
    if (!m || !data_member(zk_sym(ctx, m))) {
        ZK_compile_err(ZK_MSG_NO_SUCH_MEMBER, ctx, name, cls, 0, 0, -1);
        return false;
    }
    // The member's place: through anonymous members it is counted from this class's base.
    *member = m;
    int next = peekc(in);
    bool chained = next == '.' || next == '[';
    bool ok = true;
    if (chained) {
        InitType mt;
        type_of_symbol(ctx, m, &mt);
        ok = designator_rest(in, &mt, base + zk_sym(ctx, m)->address);
    } else if (peekc(in) != '=') {
        ZK_compile_err(ZK_MSG_NO_SUCH_MEMBER, ctx, name, cls, 0, 0, -1);
        return false;
    } else {
        (*in->pos)++;
        init_member(in, m, base);
    }
    int32_t holder = zk_sym(ctx, m)->owner;
    if (ok && nested && (!holder || holder == cls))
        continue_class(in, cls, base, m);
    in->chained = chained;  // read by this list's own loop, after any inner designators
    return ok;
}

// A member of class type given by a plain value in a list whose class has member initialisers:
// built by its default constructor first, the value is then assigned to it.
static bool value_by_constructor(Init* in, const InitType* t);
static void member_built_for_value(Init* in, int32_t m, int base)
{
    CompileContext* ctx = in->ctx;
    InitType mt;
    type_of_symbol(ctx, m, &mt);
    if (!is_class(&mt) || mt.ndims || mt.level || peekc(in) == '{' ||
        !class_needs_construction(ctx, class_of(ctx, mt.type), 0) || value_by_constructor(in, &mt))
        return;
    ByteBuffer where = { NULL, 0, 0 };
    push_address(in, &where, base + zk_sym(ctx, m)->address);
    construct_object(ctx, in->code, in->frame, class_of(ctx, mt.type), &where, 1, NULL, NULL, 0, ZK_INIT_NONE, 0);
    free(where.data);
}

// A structure or union member by member; a union takes its first (or designated) member.
static void init_class(Init* in, const InitType* t, int base, bool braced)
{
    init_class_from(in, class_of(in->ctx, t->type), base, braced, 0);
}

// Members of cls placed from base, after the member `after` (0: from the first).
static void init_class_from(Init* in, int32_t cls, int base, bool braced, int32_t after)
{
    CompileContext* ctx = in->ctx;
    if (!zk_sym_valid(ctx, cls) || ++in->depth > ZK_INIT_DEPTH_MAX) {
        if (braced)
            skip_to_close(in);
        in->depth--;
        return;
    }
    bool is_union = zk_sym(ctx, cls)->type_code == ZK_TC_UNION;
    if (!after && zk_sym(ctx, cls)->children_length > 0 && peekc(in) && peekc(in) != '}' &&
        zk_sym(ctx, cls + ZK_SYMBOL_HEAD)->kind == ZK_KIND_CLASS_BASE)
        // The list would skip the base's members: the object cannot take it; its members still do.
        ZK_compile_err(ZK_MSG_LIST_FOR_DERIVED, ctx, in->symbol, ZK_LIST_FOR_DERIVED_OBJECT, 0, 0, -1);
    int32_t m = after;
    bool any = after != 0;
    std::vector<std::pair<int32_t, int>> done;  // members set so far, with their lines
    // Members that the list leaves take their own initialisers, after those it gives.
    bool defaults = !is_union && !after && in->code && class_aggregate_with_defaults(ctx, cls);
    for (;;) {
        int c = peekc(in);
        if (!c)
            break;
        if (braced && c == '}') {
            (*in->pos)++;
            break;
        }
        if (c == '.' && braced) {
            int32_t d = 0;
            if (!member_designator(in, cls, base, &d, false)) {
                skip_to_close(in);
                break;
            }
            // Parts of one member may be designated one after another; the member itself once.
            for (const auto& e : done)
                if (e.first == d && !in->chained)
                    ZK_compile_err(ZK_MSG_MEMBER_DESIGNATOR_TWICE, ctx, d, e.second, 0, 0, -1);
            if (!in->chained)
                done.push_back({ d, ctx->current_line });
            // Plain elements go on after the designated member of this class.
            int32_t owner = d;
            while (owner && zk_sym(ctx, owner)->owner != cls && zk_sym(ctx, owner)->owner)
                owner = 0;
            m = owner ? d : m;
        } else {
            int32_t nm = (is_union && any) ? 0 : next_member(ctx, cls, m);
            if (!nm) {
                if (!braced)
                    break;
                ZK_compile_err(ZK_MSG_TOO_MANY_INITIALIZERS, ctx, cls, ZK_MSG_EXCESS_INIT_ARG_CLASS, 0, 0, -1);
                skip_to_close(in);
                break;
            }
            m = nm;
            done.push_back({ m, ctx->current_line });
            if (defaults)
                member_built_for_value(in, m, base);
            init_member(in, m, base);
        }
        any = true;
        c = peekc(in);
        if (c == ',') {
            if (!braced) {
                int32_t more = is_union ? 0 : next_member(ctx, cls, m);
                int p = *in->pos + 1, line = ctx->current_line;
                char n = 0;
                ZK_compile_get_nextchar(ctx, in->text, p, in->end, &n);
                ctx->current_line = line;
                if (!more || n == '}' || n == '.' || n == '[')
                    break;
            }
            (*in->pos)++;
            continue;
        }
        if (c == '}') {
            if (braced)
                (*in->pos)++;
            break;
        }
        if (braced) {
            error_syntax_at_token(ctx, in->text, *in->pos, in->end, '}', ZK_SITE_INIT_BRACE);
            skip_to_close(in);
        }
        break;
    }
    if (defaults) {
        std::vector<int32_t> given;
        for (const auto& e : done)
            given.push_back(e.first);
        ByteBuffer where = { NULL, 0, 0 };
        push_address(in, &where, base);
        aggregate_defaults(ctx, in->code, in->frame, cls, &where, given.data(), (int)given.size());
        free(where.data);
    }
    in->depth--;
}

// True when the initialiser at the position is one expression of the
// structure's own type (a call, a compound literal, another object): it is
// copied whole, not taken as the first member's value.
static bool whole_class_value(Init* in, const InitType* t)
{
    if (!is_class(t) || t->ndims || t->level)
        return false;
    CompileContext* ctx = in->ctx;
    int32_t p = *in->pos;
    int line = ctx->current_line, report = ctx->report_mode;
    uint32_t errors = ctx->error_count;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    ctx->report_mode = ZK_REPORT_NONE;
    int r = ZK_compile_get_const_var(ctx, in->text, &p, in->end, &a, 0);
    ctx->report_mode = report;
    ctx->error_count = errors;
    ctx->current_line = line;
    return r != ZK_LEVEL_ERROR && !a.pointer_level && a.kind >= ZK_TC_STRUCT && a.kind <= ZK_TC_CLASS &&
           class_of(ctx, a.type_symbol) == class_of(ctx, t->type);
}

// A plain value (no brace list) for an element or member of class type that the class's own
// constructor takes: a converting one, or the copy of an object of the class.
static bool value_by_constructor(Init* in, const InitType* t)
{
    CompileContext* ctx = in->ctx;
    if (!is_class(t) || t->ndims || t->level || !in->code || peekc(in) == '{' || peekc(in) == '}' ||
        ctx->settings.c_mode_depth)
        return false;
    int32_t cls = class_of(ctx, t->type);
    return class_needs_construction(ctx, cls, 0) && (class_declares_constructor(ctx, cls) || whole_class_value(in, t));
}

static void init_value(Init* in, const InitType* t, int offset)
{
    if (value_by_constructor(in, t)) {
        // Built by that constructor at its place.
        ByteBuffer where = { NULL, 0, 0 };
        push_address(in, &where, offset);
        construct_object(in->ctx, in->code, in->frame, class_of(in->ctx, t->type), &where, 1, in->text, in->pos,
                         in->end, ZK_INIT_BARE, 0);
        free(where.data);
        return;
    }
    if (!is_aggregate(t) || (peekc(in) != '{' && whole_class_value(in, t))) {
        init_scalar(in, t, offset);
        return;
    }
    bool braced = peekc(in) == '{';
    if (braced && in->code && !t->ndims && !t->level && !in->ctx->settings.c_mode_depth &&
        class_declares_constructor(in->ctx, class_of(in->ctx, t->type))) {
        // An element or member of a class with constructors: built by the one its list chooses.
        ByteBuffer where = { NULL, 0, 0 };
        push_address(in, &where, offset);
        construct_from_braces(in->ctx, in->code, in->frame, class_of(in->ctx, t->type), &where, in->text, in->pos,
                              in->end);
        free(where.data);
        return;
    }
    if (braced)
        (*in->pos)++;
    if (t->ndims)
        init_array(in, t, offset, braced);
    else
        init_class(in, t, offset, braced);
}

int brace_element_end(CompileContext* ctx, const char* text, int pos, int end)
{
    int depth = 0;
    while (pos < end) {
        char c = 0;
        pos = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
        if (pos >= end)
            break;
        unsigned char u = (unsigned char)text[pos];
        if (u < ZK_TOKEN_TEXT) {
            pos += zk_marker_size(u);
            continue;
        }
        if (depth == 0 && (c == ',' || c == '}'))
            return pos;
        if (c == '(' || c == '[' || c == '{')
            depth++;
        else if (c == ')' || c == ']' || c == '}')
            depth--;
        pos++;
    }
    return pos;
}

// Scalars that one element of the type takes from a list without inner braces.
static int scalar_leaves(CompileContext* ctx, const InitType* t, int depth)
{
    if (depth > ZK_INIT_DEPTH_MAX)
        return 1;
    if (t->ndims) {
        InitType e;
        element_of(ctx, t, &e);
        int64_t n = t->dims[0] > 0 ? t->dims[0] : 1;
        int64_t leaves = n * scalar_leaves(ctx, &e, depth + 1);
        return leaves > (1 << 24) ? (1 << 24) : (int)leaves;
    }
    if (!is_class(t))
        return 1;
    int32_t cls = class_of(ctx, t->type);
    if (!zk_sym_valid(ctx, cls))
        return 1;
    bool is_union = zk_sym(ctx, cls)->type_code == ZK_TC_UNION;
    int total = 0;
    for (int32_t m = next_member(ctx, cls, 0); m; m = is_union ? 0 : next_member(ctx, cls, m)) {
        InitType mt;
        type_of_symbol(ctx, m, &mt);
        total += scalar_leaves(ctx, &mt, depth + 1);
        if (total > (1 << 24))
            break;
    }
    return total > 0 ? total : 1;
}

int array_init_count(CompileContext* ctx, const char* text, int pos, int end, int32_t array)
{
    int line = ctx->current_line;
    InitType t;
    type_of_symbol(ctx, array, &t);
    char c = 0;
    pos = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
    if (c == '=')
        pos = ZK_compile_get_nextchar(ctx, text, pos + 1, end, &c);
    int count = -1;
    bool braced = c == '{';
    if (braced)
        pos = ZK_compile_get_nextchar(ctx, text, pos + 1, end, &c);
    if (int unit = c && pos < end ? string_unit(ctx, &t, text, pos, end) : 0) {
        int32_t rec = zk_ir_read32(text + pos + 1), n = 0;
        if (rec >= 0 && (int64_t)rec + 4 <= ctx->string_pool_used)
            memcpy(&n, ctx->string_pool + rec, 4);
        count = n / unit + 1;
    } else if (braced) {
        // Elements, with designators, and rows filled by elided braces.
        InitType row;
        element_of(ctx, &t, &row);
        // An element of a class with constructors takes one value: no braces are elided for it.
        bool built = is_class(&row) && !row.ndims && class_has_constructor(ctx, class_of(ctx, row.type));
        int per_row = is_aggregate(&row) && !built ? scalar_leaves(ctx, &row, 0) : 1;
        int index = 0, most = 0, loose = 0;
        char* copy = (char*)text;
        for (int guard = 0; guard < (1 << 24); guard++) {
            pos = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
            if (pos >= end || c == '}')
                break;
            if (c == '[') {
                int p = pos + 1;
                int64_t v = 0;
                int tc = 0;
                int report = ctx->report_mode;
                ctx->report_mode = ZK_REPORT_NONE;
                if (decl_constant(ctx, copy, &p, end, &v, &tc))
                    index = (int)v;
                ctx->report_mode = report;
                pos = p;
                pos = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
                if (c == ']')
                    pos++;
                pos = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
                if (c == '=')
                    pos++;
            }
            pos = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
            bool inner_braced = c == '{';
            int files = 1;  // elements that a <file> element's bytes fill
            if (c == '<' && per_row == 1 && !is_aggregate(&row)) {
                int p = pos;
                int size = include_file_size(ctx, copy, &p, end, 0);
                int esize = row.size > 0 ? row.size : 1;
                files = size > 0 ? (int)(((int64_t)size + esize - 1) / esize) : 1;
            }
            pos = brace_element_end(ctx, text, pos, end);
            index += files - 1;
            if (!inner_braced && per_row > 1) {
                loose++;
                if (loose == per_row) {
                    index++;
                    loose = 0;
                }
            } else {
                if (loose) {
                    index++;
                    loose = 0;
                }
                index++;
            }
            if (index + (loose ? 1 : 0) > most)
                most = index + (loose ? 1 : 0);
            pos = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
            if (c != ',')
                break;
            pos++;
        }
        count = most;
    }
    ctx->current_line = line;
    return count;
}

// Elements given to a flexible array member lie past the object: a static object that is the last
// of the static data grows to hold them, as gcc's does; anything else is refused.
static void flexible_extent(CompileContext* ctx, int32_t symbol, int size, int extent, bool is_static, int line)
{
    SymbolRecord* r = zk_sym(ctx, symbol);
    if (is_static && r->address >= 0 && (int64_t)r->address + size == ctx->static_data_size &&
        (int64_t)r->address + extent <= ZK_OBJECT_SIZE_MAX) {
        ctx->static_data_size = r->address + extent;
        return;
    }
    ZK_compile_err(ZK_MSG_TOO_MANY_INITIALIZERS, ctx, symbol, ZK_MSG_EXCESS_INIT_ARG_ARRAY, 0, 0, line);
}

// The reader of the initialiser at *pos (past its '=') of `symbol`, and the symbol's type.
static void init_begin(Init* in, InitType* t, CompileContext* ctx, char* text, int* pos, int end, int32_t symbol,
                       int line)
{
    memset(in, 0, sizeof *in);
    in->ctx = ctx;
    in->text = text;
    in->pos = pos;
    in->end = end;
    in->symbol = symbol;
    in->line = line;
    if (peekc(in) == '=')
        (*pos)++;
    type_of_symbol(ctx, symbol, t);
}

void compile_object_initializer(CompileContext* ctx, char* text, int* pos, int end, ByteBuffer* ir, int* frame,
                                int32_t symbol, bool is_static, int line)
{
    Init in;
    InitType t;
    init_begin(&in, &t, ctx, text, pos, end, symbol, line);
    in.is_static = is_static;
    SymbolRecord* r = zk_sym(ctx, symbol);
    in.base = r->address;
    int guard_start = -1, body_start = 0, displacement = 0;
    DeclState* d = decl_state(ctx);
    if (is_static && ctx->scope_depth == 0) {
        in.code = &ctx->static_init_ir;
        in.frame = d ? &d->startup_frame_size : frame;
    } else {
        in.code = ir;
        in.frame = frame;
        if (is_static && !ctx->settings.drop_ir) {
            guard_start = ir->length;
            body_start = static_guard_open(ctx, ir, &displacement);
        }
    }
    if (!is_static && is_aggregate(&t))
        zero_fill(&in, 0, t.size);
    member_pointer_nulls(&in, t.size);
    if (is_class(&t) && peekc(&in) == '{' && class_aggregate_with_defaults(ctx, t.type))
        in.is_static = false;  // the members' own initialisers are code that reads the list's values
    init_value(&in, &t, 0);
    if (in.extent > t.size)
        flexible_extent(ctx, symbol, t.size, in.extent, is_static, line);
    if (guard_start >= 0) {
        int data = ctx->static_data_size;
        static_guard_close(ctx, ir, guard_start, body_start, displacement);
        if (ctx->static_data_size != data)
            record_data_item(ctx, ctx->static_data_size - 4, 4, symbol, ZK_DATA_ITEM_GUARD, 0);
    }
    zk_sym(ctx, symbol)->flags |= ZK_SF_DEFINED;
}

void compile_member_initializer(CompileContext* ctx, char* text, int* pos, int end, ByteBuffer* ir, int* frame,
                                int32_t member, const ByteBuffer* where)
{
    Init in;
    InitType t;
    init_begin(&in, &t, ctx, text, pos, end, member, ctx->current_line);
    in.code = ir;
    in.frame = frame;
    in.where = where;
    if (is_aggregate(&t))
        zero_fill(&in, 0, t.size);
    init_value(&in, &t, 0);
}

void compile_class_list_at(CompileContext* ctx, char* text, int* pos, int end, ByteBuffer* ir, int* frame,
                           int32_t cls, const ByteBuffer* where)
{
    Init in;
    memset(&in, 0, sizeof in);
    in.ctx = ctx;
    in.text = text;
    in.pos = pos;
    in.end = end;
    in.symbol = cls;
    in.line = ctx->current_line;
    in.code = ir;
    in.frame = frame;
    in.where = where;
    InitType t;
    memset(&t, 0, sizeof t);
    t.code = zk_sym(ctx, cls)->type_code;
    t.type = cls;
    t.size = zk_sym(ctx, cls)->size;
    zero_fill(&in, 0, t.size);
    init_value(&in, &t, 0);
}
