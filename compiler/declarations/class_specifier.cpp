// Struct, union and enum specifiers: the head, references and forward
// declarations, definitions with their member lists, enumerator lists, and
// the class's size and alignment once its members are laid out.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "templates.h"
#include "zkexpr.h"

enum {
    ZK_TYPE_NAME_STEP = 16,
    ZK_TAG_ENTRY = 3,          // words of a tags entry
    ZK_TAG_NAME_BUCKETS = ZK_HASH_KEY_BUCKETS,
    ZK_ALIGN_CODE_MAX = 14,
    ZK_SITE_CLASS_NO_NAME = 2059,
    ZK_SITE_ENUMERATOR_SYNTAX = 444,
    ZK_MSG_GUID_MISMATCH = 3121,
    ZK_MSG_SPECIALISED_AFTER_INSTANCE = 2766,
};

// A name declared as a type, kept so that its later definition ties earlier records to it.
struct TypeNameEntry {
    int32_t name;
    int32_t record;
    int32_t second;
};
static_assert(sizeof(TypeNameEntry) == 12, "TypeNameEntry size");

static int next_char(CompileContext* ctx, const char* text, int* pos, int end)
{
    char c = 0;
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    return *pos >= end ? 0 : (unsigned char)c;
}

// Peeks the next significant character without moving or counting lines.
static int peek_char(CompileContext* ctx, const char* text, int pos, int end)
{
    int line = ctx->current_line;
    int c = next_char(ctx, text, &pos, end);
    ctx->current_line = line;
    return c;
}

int decl_constant(CompileContext* ctx, char* text, int* pos, int end, int64_t* value, int* type_code)
{
    ByteBuffer scratch = { NULL, 0, 0 };
    AttrRecord a;
    memset(&a, 0, sizeof a);
    uint8_t stop = 0;
    int frame = 0;
    int level = compile_assignment_expr(ctx, &scratch, text, pos, end, &frame, &a, &stop, 0);
    free(scratch.data);
    *value = a.constant;
    *type_code = a.pointer_level ? ZK_TC_POINTER : a.kind;
    if (level != ZK_LEVEL_CONSTANT)
        return 0;
    switch (a.kind) {
    case ZK_TC_CHAR: *value = (int8_t)a.constant; break;
    case ZK_TC_UCHAR: *value = (uint8_t)a.constant; break;
    case ZK_TC_SHORT: *value = (int16_t)a.constant; break;
    case ZK_TC_USHORT: *value = (uint16_t)a.constant; break;
    case ZK_TC_INT: *value = (int32_t)a.constant; break;
    case ZK_TC_UINT: *value = (uint32_t)a.constant; break;
    default: break;
    }
    return 1;
}

static bool is_class_code(int code)
{
    return code >= ZK_TC_STRUCT && code <= ZK_TC_CLASS;
}

static void type_name_list_add(CompileContext* ctx, int name, int32_t record)
{
    DeclState* d = decl_state(ctx);
    if (!d)
        return;
    if (d->type_name_count >= d->type_name_capacity &&
        !ZK_growRealloc((void**)&d->type_names, d->type_name_count, &d->type_name_capacity, 1,
                        (int)sizeof(TypeNameEntry), ZK_TYPE_NAME_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TYPE_NAME_LIST, 0, 0, 0, -1);
        return;
    }
    TypeNameEntry* e = (TypeNameEntry*)d->type_names + d->type_name_count++;
    e->name = name;
    e->record = record;
    e->second = 0;
}

// Ties the incomplete records of a name to its definition.
static void link_redeclarations(CompileContext* ctx, int name, int32_t def, bool keep)
{
    DeclState* d = decl_state(ctx);
    if (!d || name == 0)
        return;
    TypeNameEntry* list = (TypeNameEntry*)d->type_names;
    for (int i = d->type_name_count - 1; i >= 0; i--) {
        TypeNameEntry* e = &list[i];
        if (e->name != name && e->second != name)
            continue;
        int32_t r = e->record;
        bool live = zk_sym_valid(ctx, r) && r != def && zk_sym(ctx, r)->kind == ZK_KIND_TYPE_NAME &&
                    zk_sym_name(ctx, r) == name && zk_class_align(zk_sym(ctx, r)) == 0;
        if (live) {
            zk_sym(ctx, r)->type = def;
            SymbolRecord* dr = zk_sym(ctx, def);
            if (r < def && (dr->address == -1 || r < dr->address))
                dr->address = r;
        }
        if (!keep) {
            memmove(e, e + 1, (size_t)(d->type_name_count - i - 1) * sizeof *e);
            d->type_name_count--;
        }
    }
}

// A class or enumeration name, kept apart from the names of functions and
// objects: found through this list when the name's binding is something else.
static void tag_add(CompileContext* ctx, int name, int32_t record)
{
    DeclState* d = decl_state(ctx);
    if (!d || name <= 0)
        return;
    ZkIntList* l = &d->tags;
    if (!d->tag_names)
        d->tag_names = ZK_hashInit(ZK_TAG_NAME_BUCKETS);
    int id = d->tag_names ? ZK_hashAddA(&d->tag_names, (const char*)&name, 4) : 0;
    if (!id || (l->count + ZK_TAG_ENTRY > l->capacity &&
                !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, ZK_TAG_ENTRY, 4,
                                ZK_TYPE_NAME_STEP * ZK_TAG_ENTRY))) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TYPE_NAME_LIST, 0, 0, 0, -1);
        return;
    }
    // The name's entries are chained newest first; 0 in the hash word is none, so it holds index + 1.
    int32_t* newest = (int32_t*)((char*)d->tag_names + id + ZK_HASH_ID_VALUE1);
    int32_t at = l->count;
    l->data[l->count++] = name;
    l->data[l->count++] = record;
    l->data[l->count++] = *newest - 1;
    *newest = at + 1;
}

// The newest class or enumeration record of a name still in the store (in the open scope when `here`).
static int32_t tag_lookup(CompileContext* ctx, int name, bool here)
{
    DeclState* d = ctx->decl;
    if (!d || name <= 0)
        return 0;
    // The open scope's start is a walk back through the store: taken only
    // when a record of the name is there to be judged by it.
    int32_t floor = -1;
    int id = d->tag_names ? ZK_hashFindA(d->tag_names, (const char*)&name, 4) : 0;
    int32_t first = id ? *(int32_t*)((char*)d->tag_names + id + ZK_HASH_ID_VALUE1) - 1 : -1;
    for (int32_t i = first, guard = 0; i >= 0 && i + ZK_TAG_ENTRY <= d->tags.count && guard < d->tags.count;
         i = d->tags.data[i + 2], guard++) {
        int32_t r = d->tags.data[i + 1];
        if (d->tags.data[i] != name || !zk_sym_valid(ctx, r))
            continue;
        if (floor < 0)
            floor = here ? block_scope_start(ctx) : ZK_STORE_START;
        if (r < floor)
            continue;
        SymbolRecord* s = zk_sym(ctx, r);
        if (s->kind == ZK_KIND_TYPE_NAME && zk_sym_name(ctx, r) == name)
            return r;
    }
    return 0;
}

// The class or enumeration record on the same-name chain of a function or object.
static int32_t chain_type(CompileContext* ctx, int32_t s, int name)
{
    for (int guard = 0; zk_sym_valid(ctx, s) && guard < 256; guard++) {
        SymbolRecord* r = zk_sym(ctx, s);
        if (r->kind == ZK_KIND_TYPE_NAME && r->type == s && zk_sym_name(ctx, s) == name)
            return s;
        s = r->next;
    }
    return 0;
}

// Creates a type record without taking the name from a function or object
// bound to it; the record then follows them on the name's chain.
static int32_t type_record_create(CompileContext* ctx, int name, int line)
{
    if (ctx->saved_store_length && ctx->in_function_body && ctx->current_function) {
        // A local class in the body's symbol gap: named in that body only, never bound at file scope
        // (a template instance compiled into the gap stands outside any body, and is bound).
        ctx->scope_depth++;
        int32_t r = ZK_compile_create_variable(ctx, name, line, 0, 0);
        ctx->scope_depth--;
        return r;
    }
    int32_t bound = ctx->scope_depth == 0 ? name_global_symbol(ctx, name) : 0;
    bool keep = bound && zk_sym(ctx, bound)->kind != ZK_KIND_TYPE_NAME;
    if (keep)
        ctx->scope_depth++;
    int32_t r = ZK_compile_create_variable(ctx, name, line, 0, 0);
    if (keep)
        ctx->scope_depth--;
    if (r && keep) {
        int32_t last = bound;
        for (int guard = 0; guard < 256 && zk_sym_valid(ctx, zk_sym(ctx, last)->next); guard++)
            last = zk_sym(ctx, last)->next;
        if (last != r)
            zk_sym(ctx, last)->next = r;
    }
    if (r)
        tag_add(ctx, name, r);
    return r;
}

// A new incomplete class or enumeration named `name`.
static int32_t type_name_declare(CompileContext* ctx, int name, int code, int size, int line)
{
    int32_t r = type_record_create(ctx, name, line);
    if (!r)
        return 0;
    SymbolRecord* s = zk_sym(ctx, r);
    s->kind = ZK_KIND_TYPE_NAME;
    s->type_code = (uint8_t)code;
    s->type = r;
    s->size = size;
    s->owner = ctx->defining_class;
    type_name_list_add(ctx, name, r);
    return r;
}

// The class or enumeration that a found record stands for, or 0.
static int32_t found_type(CompileContext* ctx, int32_t s)
{
    for (int guard = 0; zk_sym_valid(ctx, s) && guard < 8; guard++) {
        SymbolRecord* r = zk_sym(ctx, s);
        if (r->kind != ZK_KIND_TYPE_NAME || r->pointer_level || r->dimension_count)
            return 0;
        if (r->type == s)
            return s;
        if (!zk_sym_valid(ctx, r->type))
            return 0;
        s = r->type;
    }
    return 0;
}

static int align_up(int v, int a)
{
    return a > 1 ? (v + a - 1) / a * a : v;
}

// The exponent code (log2 + 1) of an alignment in bytes.
static int alignment_code(int alignment)
{
    int code = 1;
    while ((1 << (code - 1)) < alignment)
        code++;
    return code;
}

// _declspec(align(n)), alignas(n) and __attribute__((aligned(n), packed)) in a class head: the alignment as an
// exponent code; packed is added to *attributes.
static int head_declspec(CompileContext* ctx, char* text, int* pos, int end, uint32_t* attributes, int* uuid)
{
    int code = 0;
    for (;;) {
        int p = *pos;
        int line = ctx->current_line;
        int row = next_char(ctx, text, &p, end) == ZK_TOK_NAME ? keyword_row_at(ctx, text, p, end) : -1;
        if (row == ZK_KW_ATTRIBUTE) {
            int alignment = 0, at = p;
            *attributes = parse_attribute(ctx, text, &p, end, NULL, *attributes, &alignment);
            if (alignment && alignment_code(alignment) > code)
                code = alignment_code(alignment);
            *pos = p > at ? p : at + ZK_TOK_WORD_SIZE;
            continue;
        }
        int32_t id = row < 0 && next_char(ctx, text, &p, end) == ZK_TOK_NAME ? zk_ir_read32(text + p + 1) : 0;
        if (id && (id == ctx->form_names[ZK_FORM_ALIGNAS] ||
                   (id == ctx->form_names[ZK_FORM_ALIGNAS_CPP] && !ctx->settings.c_mode_depth))) {
            // alignas(n) or alignas(type) in a class head.
            int q = p + ZK_TOK_WORD_SIZE;
            if (next_char(ctx, text, &q, end) != '(') {
                ctx->current_line = line;
                return code;
            }
            int alignment = alignas_operand(ctx, text, &q, end);
            if (alignment > 0 && alignment_code(alignment) > code)
                code = alignment_code(alignment);
            *pos = q;
            continue;
        }
        if (row != ZK_KW_DECLSPEC) {
            ctx->current_line = line;
            return code;
        }
        *pos = p + ZK_TOK_WORD_SIZE;
        int n = 0;
        if (parse_declspec_group(ctx, text, pos, end, &n, NULL, 0, -1, uuid) && n)
            code = n;
    }
}

// Attributes written after the closing brace of the member list at `open` (its "{"): read ahead,
// since packed changes the layout. Their end, or 0 when none follow.
static int trailing_attributes(CompileContext* ctx, char* text, int open, int end, uint32_t* attributes,
                               int* head_code)
{
    int line = ctx->current_line;
    int report = ctx->report_mode;
    ctx->report_mode = ZK_REPORT_NONE;
    int p = skip_balanced(ctx, text, open + 1, end, ZK_SKIP_MATCHING_BRACE);
    ctx->report_mode = report;
    int after = 0;
    if (at_attribute(ctx, text, p, end)) {
        int alignment = 0, at = p;
        *attributes = parse_attribute(ctx, text, &p, end, NULL, *attributes, &alignment);
        if (alignment && alignment_code(alignment) > *head_code)
            *head_code = alignment_code(alignment);
        blank_token_range(text, at, p);
        after = p;
    }
    ctx->current_line = line;
    return after;
}

// The enumerator list after "{": records of kind 18 that follow the enumeration's record.
static void enumerator_range_check_at(CompileContext* ctx, int32_t r, int code, int64_t v, bool checked);

static void enumerator_list(CompileContext* ctx, char* text, int* pos, int end, int32_t e, int code, bool checked,
                            int64_t* low, int64_t* high)
{
    int64_t value = -1;
    bool any = false;
    *low = *high = 0;
    for (;;) {
        int c = next_char(ctx, text, pos, end);
        if (c == '}') {
            (*pos)++;
            return;
        }
        if (!c)
            return;
        if (c != ZK_TOK_NAME) {
            ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, c, ZK_SITE_ENUMERATOR_SYNTAX, -1);
            ZK_compile_skip_source_code(ctx, text, pos, end, ZK_SKIP_TO_BRACE, NULL);
            if (*pos < end && text[*pos] == '}')
                (*pos)++;
            return;
        }
        int name = zk_ir_read32(text + *pos + 1);
        *pos += ZK_TOK_WORD_SIZE;
        int line = ctx->current_line;
        int64_t v = value + 1;
        bool advance = true;
        if (next_char(ctx, text, pos, end) == '=') {
            (*pos)++;
            int64_t k = 0;
            int tc = 0;
            int at_line = ctx->current_line;
            if (!decl_constant(ctx, text, pos, end, &k, &tc)) {
                ZK_compile_err(ZK_MSG_BITFIELD_NOT_CONSTANT, ctx, 1, 0, 0, 0, at_line);
                advance = false;
            } else if (tc > ZK_TC_LAST_INTEGER) {
                ZK_compile_err(ZK_MSG_NOT_INTEGRAL, ctx, 1, 0, 0, 0, at_line);
                advance = false;
            } else {
                v = k;
            }
        }
        int status = name;
        int32_t prior = ZK_compile_get_variablename(ctx, &status, 0);
        if (status != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, prior) && prior >= block_scope_start(ctx)) {
            ZK_compile_err(ZK_MSG_REDECLARED_TYPE, ctx, prior, ZK_SITE_ENUMERATOR_TWICE, 0, 0, line);
            advance = false;
        } else if (advance || !any) {
            int32_t r = ZK_compile_create_variable(ctx, name, line, 0, 0);
            if (r) {
                SymbolRecord* s = zk_sym(ctx, r);
                s->kind = ZK_KIND_ALIAS;
                s->type_code = (uint8_t)code;
                s->type = e;
                s->flags = ZK_ENUMERATOR_FLAG | ZK_SF_CONST;
                memcpy(&s->size, &v, 8);
                enumerator_range_check_at(ctx, r, code, v, checked);
            }
        }
        if (advance)
            value = v;
        if (!any || v < *low)
            *low = v;
        if (!any || v > *high)
            *high = v;
        any = true;
        c = next_char(ctx, text, pos, end);
        if (c == ',') {
            (*pos)++;
            continue;
        }
        if (c != '}') {
            error_syntax_at_token(ctx, text, *pos, end, '}', ZK_SITE_ENUMERATOR_SYNTAX);
            ZK_compile_skip_source_code(ctx, text, pos, end, ZK_SKIP_TO_BRACE, NULL);
            if (*pos < end && text[*pos] == '}')
                (*pos)++;
            return;
        }
    }
}

// The smallest integer type that holds every value from low to high, unsigned when none is negative.
static int packed_enum_code(int64_t low, int64_t high)
{
    if (low >= 0)
        return high <= 0xFF ? ZK_TC_UCHAR : high <= 0xFFFF ? ZK_TC_USHORT : high <= 0xFFFFFFFFLL ? ZK_TC_UINT
                                                                                                : ZK_TC_UINT64;
    if (low >= -0x80 && high <= 0x7F)
        return ZK_TC_CHAR;
    if (low >= -0x8000 && high <= 0x7FFF)
        return ZK_TC_SHORT;
    return low >= INT32_MIN && high <= INT32_MAX ? ZK_TC_INT : ZK_TC_INT64;
}

static bool scope_close(CompileContext* ctx, int32_t r, int name);

// The size in bytes of an integer type code.
static int integer_code_size(int code)
{
    return code <= ZK_TC_UCHAR ? 1 : code <= ZK_TC_USHORT ? 2 : code <= ZK_TC_UINT ? 4 : 8;
}

// ": type" after an enumeration's name: the underlying integer type code, or -1 (message 3168).
static int enum_underlying_type(CompileContext* ctx, char* text, int* pos, int end, int line)
{
    (*pos)++;
    AttrRecord t;
    memset(&t, 0, sizeof t);
    int32_t at = *pos;
    bool read = read_type_name(ctx, text, pos, end, &t, NULL);
    int code = t.kind == ZK_KIND_TYPE_NAME ? t.type_code : t.kind;
    if (!read || t.pointer_level || code > ZK_TC_LAST_INTEGER) {
        ZK_compile_err(ZK_MSG_UNDERLYING_TYPE, ctx, (int64_t)(intptr_t)&t, 0, 0, 0, line);
        if (*pos == at)
            *pos += ZK_TOK_WORD_SIZE;
        return -1;
    }
    return code;
}

// An enumerator whose value the explicit underlying type cannot hold: message 4369, the value kept.
static void enumerator_range_check_at(CompileContext* ctx, int32_t r, int code, int64_t v, bool checked)
{
    if (!checked)
        return;
    static const int64_t low[] = { -128, 0, -32768, 0, INT32_MIN, 0 };
    static const int64_t high[] = { 127, 255, 32767, 65535, INT32_MAX, UINT32_MAX };
    if (code > ZK_TC_UINT || (v >= low[code] && v <= high[code]))
        return;
    // The value goes by its address: the reporter shows it whole, signed or not by the type.
    ZK_compile_err(ZK_MSG_ENUMERATOR_RANGE, ctx, (int64_t)(intptr_t)&v, zk_sym_name(ctx, r), code, code & 1, -1);
}

// An enumeration definition: the type record, then its enumerators behind it,
// or, for enum class, inside its own scope as its members. A packed one
// without an underlying type takes the smallest type that holds its values.
struct LocalClass;
static int32_t local_class_leave(CompileContext* ctx, LocalClass* lc, int32_t r, int name, int line);

static int32_t enum_definition(CompileContext* ctx, char* text, int* pos, int end, int name, int line, int code,
                               bool scoped, bool checked, bool packed, LocalClass* lc)
{
    int32_t e = type_record_create(ctx, name, line);
    if (!e)
        return 0;
    int size = integer_code_size(code);
    SymbolRecord* s = zk_sym(ctx, e);
    s->kind = ZK_KIND_TYPE_NAME;
    s->type_code = (uint8_t)code;
    s->size = size;
    s->type = e;
    s->owner = ctx->defining_class;
    s->flags = ZK_CF_ENUM_DONE | (scoped ? ZK_CF_SCOPED_ENUM : 0);
    zk_class_align(s) = (uint8_t)size;
    link_redeclarations(ctx, name, e, false);
    (*pos)++;
    int64_t low = 0, high = 0;
    if (!scoped) {
        // A local enumeration's enumerators are the body's names: they follow it out of the gap.
        int32_t alias = local_class_leave(ctx, lc, e, name, line);
        enumerator_list(ctx, text, pos, end, e, code, checked, &low, &high);
        if (packed && !checked) {
            static const int sizes[] = { 1, 1, 2, 2, 4, 4, 8, 8 };
            int tc = packed_enum_code(low, high);
            int32_t both[2] = { e, alias };
            for (int32_t t : both) {
                if (!t)
                    continue;
                s = zk_sym(ctx, t);
                s->type_code = (uint8_t)tc;
                s->size = sizes[tc];
                zk_class_align(s) = (uint8_t)sizes[tc];
            }
        }
        return e;
    }
    s->file_line = ZK_ADDRESS_NONE;
    s->type_link = ZK_OPEN_CLASS_BACK;
    s->text_offset = name;
    s->children_length = ZK_OPEN_CLASS_CHILDREN;
    ctx->symbol_store_length = e + ZK_SYMBOL_HEAD;
    ctx->scope_depth++;
    enumerator_list(ctx, text, pos, end, e, code, checked, &low, &high);
    ctx->scope_depth--;
    if (!scope_close(ctx, e, name))
        return e;
    s = zk_sym(ctx, e);
    s->file_line = (uint32_t)(ctx->current_file & ZK_POS_FILE_MASK) | ((uint32_t)line << ZK_POS_FILE_BITS);
    return e;
}

// Closes the member scope of the type record r: the trailer behind its member records.
static bool scope_close(CompileContext* ctx, int32_t r, int name)
{
    int32_t children = ctx->symbol_store_length - (r + ZK_SYMBOL_HEAD);
    if (ctx->symbol_store_length + ZK_SYMBOL_TRAILER > ctx->symbol_store_capacity) {
        int cap = ctx->symbol_store_capacity;
        if (!ZK_growRealloc((void**)&ctx->symbol_store, ctx->symbol_store_length, &cap, ZK_SYMBOL_TRAILER, 1,
                            ZK_STORE_STEP)) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_CLASS_CLOSE, 0, 0, 0, -1);
            return false;
        }
        ctx->symbol_store_capacity = cap;
    }
    SymbolRecord* s = zk_sym(ctx, r);
    s->children_length = children;
    SymbolTrailer t = { children + ZK_SYMBOL_BACK_EXTRA, name };
    memcpy(ctx->symbol_store + ctx->symbol_store_length, &t, sizeof t);
    ctx->symbol_store_length += ZK_SYMBOL_TRAILER;
    local_index_drop(ctx);
    s->type_link = 0;
    s->text_offset = 0;
    return true;
}

void member_unit_close(MemberLayout* m, int* frame, bool in_union)
{
    if (!m->unit_bits)
        return;
    int bytes = (m->unit_used + m->unit_bits - 1) / m->unit_bits * m->unit_size;
    if (in_union) {
        if (bytes > m->union_size)
            m->union_size = bytes;
    } else {
        *frame += bytes;
    }
    m->unit_bits = m->unit_size = m->unit_used = 0;
}

// The destructor of the open class cls (its members so far counted), or 0.
static int32_t open_class_destructor(CompileContext* ctx, int32_t cls, bool* needed)
{
    SymbolRecord* s = zk_sym(ctx, cls);
    int32_t open = s->children_length, dtor = 0;
    s->children_length = ctx->symbol_store_length - (cls + ZK_SYMBOL_HEAD);
    class_members_named(ctx, cls, ZK_NAME_DESTRUCTOR, &dtor, 1);
    if (needed)
        *needed = !dtor && class_needs_destruction(ctx, cls, 0);
    zk_sym(ctx, cls)->children_length = open;
    return dtor;
}

// A class that writes no destructor while a base or member needs one gets
// its implicit destructor: a member function that destroys the members and
// bases, and overrides a virtual destructor of a base.
static void implicit_destructor(CompileContext* ctx, int32_t cls, int name, ByteBuffer* scratch, int* frame,
                                MemberLayout* m, StatementNesting* nesting, int block_kind)
{
    bool needed = false;
    if (block_kind == ZK_BLOCK_UNION || open_class_destructor(ctx, cls, &needed) || !needed)
        return;
    char text[ZK_IMPLICIT_DTOR_TEXT_SIZE];
    int end = implicit_destructor_text(text, name), pos = 0, line = ctx->current_line;
    compile_block(ctx, text, &pos, end, scratch, frame, m, 0, name, nesting, block_kind);
    ctx->current_line = line;
    int32_t dtor = open_class_destructor(ctx, cls, NULL);
    DeferredBodyRecord* d = dtor ? deferred_body_find(ctx, dtor) : NULL;
    if (d)
        d->text_place = ZK_BODY_TEXT_IMPLICIT_DTOR;
}

// A class that writes no constructor while members have initialisers in its
// body gets its implicit default constructor, whose prologue compiles them.
static void implicit_constructor(CompileContext* ctx, int32_t cls, int name, ByteBuffer* scratch, int* frame,
                                 MemberLayout* m, StatementNesting* nesting, int block_kind)
{
    SymbolRecord* s = zk_sym(ctx, cls);
    int32_t open = s->children_length, ctor = 0;
    s->children_length = ctx->symbol_store_length - (cls + ZK_SYMBOL_HEAD);
    class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, &ctor, 1);
    // A class with virtual bases builds them, and its tables, in a constructor.
    bool needed = !ctor && (class_has_member_initializers(ctx, cls) || class_has_virtual_bases(ctx, cls));
    zk_sym(ctx, cls)->children_length = open;
    if (!needed)
        return;
    char text[ZK_IMPLICIT_DTOR_TEXT_SIZE];
    int end = implicit_destructor_text(text, name), pos = 0, line = ctx->current_line;
    text[0] = ZK_TOK_BLANK;  // "name ( ) { }": the constructor
    compile_block(ctx, text, &pos, end, scratch, frame, m, 0, name, nesting, block_kind);
    ctx->current_line = line;
    s = zk_sym(ctx, cls);
    open = s->children_length;
    s->children_length = ctx->symbol_store_length - (cls + ZK_SYMBOL_HEAD);
    class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, &ctor, 1);
    zk_sym(ctx, cls)->children_length = open;
    DeferredBodyRecord* d = ctor ? deferred_body_find(ctx, ctor) : NULL;
    if (d)
        d->text_place = ZK_BODY_TEXT_IMPLICIT_DTOR;
}

// The member list of a definition: compiled by the block compiler with the
// class as the class being defined; the record's scope is closed afterwards.
static bool member_list(CompileContext* ctx, char* text, int* pos, int end, int32_t r, int name, int code,
                        int* size, MemberLayout* m, const BaseList* bases)
{
    bool virtual_seen = member_list_declares_virtual(ctx, text, *pos, end);
    int block_kind = code == ZK_TC_UNION ? ZK_BLOCK_UNION : code == ZK_TC_CLASS ? ZK_BLOCK_CLASS : ZK_BLOCK_STRUCT;
    SymbolRecord* s = zk_sym(ctx, r);
    s->file_line = ZK_ADDRESS_NONE;
    s->type_link = ZK_OPEN_CLASS_BACK;
    s->text_offset = name;
    s->children_length = ZK_OPEN_CLASS_CHILDREN;
    ctx->symbol_store_length = r + ZK_SYMBOL_HEAD;
    local_index_drop(ctx);
    ctx->scope_depth++;
    int32_t defining = ctx->defining_class, pending = ctx->pending_alignment;
    ctx->defining_class = r;
    ctx->pending_alignment = 0;
    memset(m, 0, sizeof *m);
    m->pack = ctx->pack_value;
    m->max_alignment = 1;
    // Slack behind the bounded part: single bytes written past a full buffer stay inside it.
    char* scratch_data = (char*)malloc(ZK_MEMBER_SCRATCH + ZK_IR_CALL_ROOM);
    ByteBuffer scratch = { scratch_data, 0, scratch_data ? ZK_MEMBER_SCRATCH_MARK : 0 };
    StatementNesting nesting;
    memset(&nesting, 0, sizeof nesting);
    int frame = 0;
    class_layout_open(ctx, r, bases, virtual_seen, &frame, m);
    DeclState* ds = decl_state(ctx);
    int32_t outer_name = ds ? ds->defining_name : 0;
    if (ds)
        ds->defining_name = name_last_component(ctx, name);
    (*pos)++;
    MemberAccessState access;
    member_access_begin(ctx, r, code, &access);
    compile_block(ctx, text, pos, end, &scratch, &frame, m, 0, name, &nesting, block_kind);
    if (!nesting.failed)
        inherited_constructors_make(ctx, r, name, &scratch, &frame, m, &nesting, block_kind);
    member_access_set(ctx, 0);  // an implicit destructor is public
    if (!nesting.failed)
        implicit_constructor(ctx, r, name, &scratch, &frame, m, &nesting, block_kind);
    if (!nesting.failed)
        implicit_destructor(ctx, r, name, &scratch, &frame, m, &nesting, block_kind);
    if (ds)
        ds->defining_name = outer_name;
    if (scratch.length + ZK_IR_ROOM > ZK_MEMBER_SCRATCH)
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_MEMBER_LIST, 0, 0, 0, -1);  // the list's code did not fit
    free(scratch_data);
    member_unit_close(m, &frame, block_kind == ZK_BLOCK_UNION);
    frame = class_layout_virtual_bases(ctx, r, frame, &m->max_alignment);
    ctx->defining_class = defining;
    ctx->pending_alignment = pending;
    ctx->scope_depth--;
    bool closed = scope_close(ctx, r, name);
    member_access_end(ctx, &access);
    if (!closed)
        return false;
    *size = block_kind == ZK_BLOCK_UNION ? (m->union_size > frame ? m->union_size : frame) : frame;
    return true;
}

// Size and alignment of a finished class: the members' alignment limited by
// the pack value, raised by a declared alignment, the size rounded up to it.
static void class_finish(CompileContext* ctx, int32_t r, int size, const MemberLayout* m, int head_code,
                         int line)
{
    SymbolRecord* s = zk_sym(ctx, r);
    int natural = m->max_alignment > 0 ? m->max_alignment : 1;
    if (m->pack > 0 && natural > m->pack)
        natural = m->pack;
    int rounding = natural;
    int exponent = m->align_exponent;
    if (exponent && (1 << (exponent - 1)) > rounding)
        rounding = 1 << (exponent - 1);
    if (head_code > exponent)
        exponent = head_code;
    size = align_up(size, rounding);
    if (head_code)
        size = align_up(size, 1 << (head_code - 1));
    if (size == 0) {
        // C gives an empty structure or union no bytes; C++ gives it one.
        s->flags |= ZK_CF_EMPTY;
        size = ctx->settings.c_mode_depth ? 0 : 1;
    }
    if (m->zero_array)
        s->flags |= ZK_CF_ZERO_ARRAY;
    s->size = size;
    zk_class_align(s) = (uint8_t)(natural > 255 ? 255 : natural);
    s->align_exponent = (uint8_t)exponent;
    s->file_line = (uint32_t)(ctx->current_file & ZK_POS_FILE_MASK) | ((uint32_t)line << ZK_POS_FILE_BITS);
}

void layout_member_offsets(CompileContext* ctx, int32_t cls, int32_t shift)
{
    if (!zk_sym_valid(ctx, cls))
        return;
    SymbolRecord* c = zk_sym(ctx, cls);
    int32_t p = cls + ZK_SYMBOL_HEAD, end = p + c->children_length;
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= end && guard < (1 << 20); guard++) {
        SymbolRecord* m = zk_sym(ctx, p);
        int name = zk_sym_name(ctx, p);
        bool data = m->kind < ZK_KIND_TYPE_NAME && !(m->flags & (ZK_SF_FUNCTION | ZK_SF_STATIC));
        if (shift && (data || m->kind == ZK_KIND_CLASS_BASE))
            m->address += shift;
        if (data && name <= ZK_NAME_FIRST_ANONYMOUS && is_class_code(m->kind) && !m->pointer_level &&
            zk_sym_valid(ctx, m->type))
            layout_member_offsets(ctx, m->type, m->address);
        else if (m->kind == ZK_KIND_TYPE_NAME && m->type == p && is_class_code(m->type_code) &&
                 !(m->flags & ZK_CF_OFFSETS_ABSOLUTE) && name > ZK_NAME_FIRST_ANONYMOUS) {
            m->flags |= ZK_CF_OFFSETS_ABSOLUTE;
            layout_member_offsets(ctx, p, 0);
        }
        if (m->children_length < 0)
            break;
        p += ZK_SYMBOL_OVERHEAD + m->children_length;
    }
}

// In C, a type defined inside a member list is visible in the enclosing scope.
static void nested_types_visible(CompileContext* ctx, int32_t cls)
{
    SymbolRecord* c = zk_sym(ctx, cls);
    int32_t p = cls + ZK_SYMBOL_HEAD, end = p + c->children_length;
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= end && guard < (1 << 20); guard++) {
        SymbolRecord* m = zk_sym(ctx, p);
        int name = zk_sym_name(ctx, p);
        if (m->kind == ZK_KIND_ALIAS && (m->flags & ZK_ENUMERATOR_FLAG) && name > 0 && name_hash_id(ctx, name) &&
            ctx->scope_depth == 0 && !name_global_symbol(ctx, name)) {
            // An enumerator of an enumeration nested in a structure names its value outside too.
            int32_t a = ZK_compile_create_variable(ctx, name, (int)(m->file_line >> ZK_POS_FILE_BITS), 0, 0);
            if (a) {
                SymbolRecord* src = zk_sym(ctx, p);
                SymbolRecord* ar = zk_sym(ctx, a);
                memcpy(ar, src, sizeof *ar);
                ar->children_length = 0;
            }
            c = zk_sym(ctx, cls);
            end = cls + ZK_SYMBOL_HEAD + c->children_length;
        } else if (m->kind == ZK_KIND_TYPE_NAME && m->type == p && name > 0 && name_hash_id(ctx, name) &&
            ctx->scope_depth == 0 && !name_global_symbol(ctx, name)) {
            int32_t a = ZK_compile_create_variable(ctx, name, (int)(m->file_line >> ZK_POS_FILE_BITS), 0, 0);
            if (a) {
                SymbolRecord* ar = zk_sym(ctx, a);
                m = zk_sym(ctx, p);
                ar->kind = ZK_KIND_TYPE_NAME;
                ar->type_code = m->type_code;
                ar->type = p;
                ar->size = m->size;
                zk_class_align(ar) = zk_class_align(m);
            }
            c = zk_sym(ctx, cls);
            end = cls + ZK_SYMBOL_HEAD + c->children_length;
        }
        m = zk_sym(ctx, p);
        if (m->children_length < 0)
            break;
        p += ZK_SYMBOL_OVERHEAD + m->children_length;
    }
}

// A class whose member list is open (the one being defined or one around it) of that name:
// its record lies past the store end until the list closes, so no lookup finds it.
static int32_t open_class_named(CompileContext* ctx, int name)
{
    int32_t c = ctx->defining_class;
    for (int guard = 0; c >= ZK_STORE_START && c + ZK_SYMBOL_HEAD <= ctx->symbol_store_length && guard < 256;
         guard++) {
        SymbolRecord* r = zk_sym(ctx, c);
        if (r->file_line != ZK_ADDRESS_NONE)
            break;
        if (r->text_offset == name || name_last_component(ctx, r->text_offset) == name)
            return c;
        c = r->owner;
    }
    return 0;
}

static int32_t class_record_and_members(CompileContext* ctx, char* text, int* pos, int end, int name, int code,
                                        int line, int head_code, int* size_out, const BaseList* bases);

// A class defined in a function body is written into the body's symbol gap,
// so that it and its member functions outlive the body's scopes.
struct LocalClass {
    int32_t gap_end;        // 0 when the class is not local
    int32_t store_length;   // the body's store end, restored afterwards
    int32_t function;       // the enclosing function
    int32_t scope_depth;    // the body's scope depth
    int32_t report_mode;    // the body's report mode, quietened when the gap fills
};

static int32_t gap_filler_back(CompileContext* ctx, int32_t gap_end)
{
    return zk_ir_read32(ctx->symbol_store + gap_end - ZK_SYMBOL_TRAILER);
}

// Starts writing into the gap; false (message 1111) when too little of it is left.
static bool local_class_enter(CompileContext* ctx, LocalClass* lc, int name, int line, bool unnamed_too = false)
{
    memset(lc, 0, sizeof *lc);
    // C structures and unnamed classes have no member functions to outlive the body: they stay in its scope.
    // An enumeration, unnamed too, may be a template argument that outlives it.
    if (!ctx->symbol_gap_end || ctx->saved_store_length || !ctx->current_function || ctx->settings.c_mode_depth ||
        (name <= 0 && !unnamed_too))
        return true;
    int32_t gap_end = ctx->symbol_gap_end;
    int32_t back = gap_filler_back(ctx, gap_end);
    if (back < ZK_GAP_MIN_FREE) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_SYMBOL_GAP, 0, 0, 0, line);
        return false;
    }
    lc->gap_end = gap_end;
    lc->store_length = ctx->symbol_store_length;
    lc->function = ctx->current_function;
    lc->scope_depth = ctx->scope_depth;
    lc->report_mode = ctx->report_mode;
    ctx->saved_scope_depth = (uint8_t)ctx->scope_depth;
    // The member list sees file scope around it, as a class defined there does.
    ctx->scope_depth = 0;
    ctx->saved_store_length = ctx->symbol_store_length;
    ctx->symbol_store_length = gap_end - (back + 4);
    ctx->current_function = 0;  // member bodies are registered, not nested
    return true;
}

// Ends the write: the filler covers what is left of the gap, the body's
// store end returns, and the body's scope gets the class's plain name.
static int32_t local_class_leave(CompileContext* ctx, LocalClass* lc, int32_t r, int name, int line)
{
    if (!lc->gap_end)
        return 0;
    int32_t rest = ctx->symbol_store_length;
    if (rest + ZK_SYMBOL_OVERHEAD > lc->gap_end) {
        ctx->report_mode = lc->report_mode;
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_SYMBOL_GAP, 0, 0, 0, line);
        rest = lc->gap_end - ZK_SYMBOL_OVERHEAD;
        r = 0;
    }
    SymbolRecord* f = zk_sym(ctx, rest);
    memset(f, 0, sizeof *f);
    f->children_length = lc->gap_end - rest - ZK_SYMBOL_OVERHEAD;
    f->address = -1;
    SymbolTrailer t = { lc->gap_end - 4 - rest, 0 };
    memcpy(ctx->symbol_store + lc->gap_end - ZK_SYMBOL_TRAILER, &t, sizeof t);
    ctx->symbol_store_length = lc->store_length;
    ctx->saved_store_length = 0;
    lc->gap_end = 0;  // left once
    ctx->current_function = lc->function;
    ctx->scope_depth = lc->scope_depth;
    ctx->report_mode = lc->report_mode;
    if (!r)
        return 0;
    int32_t a = ZK_compile_create_variable(ctx, name, line, 0, 0);
    if (!a)
        return 0;
    SymbolRecord* c = zk_sym(ctx, r);
    SymbolRecord* ar = zk_sym(ctx, a);
    ar->kind = ZK_KIND_TYPE_NAME;
    ar->type_code = c->type_code;
    ar->type = r;
    ar->size = c->size;
    zk_class_align(ar) = zk_class_align(c);
    return a;
}

static int32_t class_definition(CompileContext* ctx, char* text, int* pos, int end, int name, int code,
                                int line, int head_code, int* size_out, const BaseList* bases)
{
    DeclState* ds = decl_state(ctx);
    if (ds && ds->class_depth >= ZK_CLASS_NESTING_MAX) {
        // Definitions nested this deep would exhaust the stack: the body is passed over.
        ZK_compile_err(ZK_MSG_NESTING_TOO_DEEP, ctx, 0, ZK_CLASS_NESTING_MAX, ZK_NESTING_OF_CLASSES, 0, line);
        *pos = skip_balanced(ctx, text, *pos + 1, end, ZK_SKIP_MATCHING_BRACE);
        return 0;
    }
    LocalClass lc;
    if (!local_class_enter(ctx, &lc, name, line)) {
        *pos = skip_balanced(ctx, text, *pos + 1, end, ZK_SKIP_MATCHING_BRACE);
        return 0;
    }
    int32_t r = class_record_and_members(ctx, text, pos, end, name, code, line, head_code, size_out, bases);
    local_class_leave(ctx, &lc, r, name, line);
    return r;
}

static int32_t class_record_and_members(CompileContext* ctx, char* text, int* pos, int end, int name, int code,
                                        int line, int head_code, int* size_out, const BaseList* bases)
{
    DeclState* ds = decl_state(ctx);
    int32_t r = type_record_create(ctx, name, line);
    if (!r)
        return 0;
    SymbolRecord* s = zk_sym(ctx, r);
    s->kind = ZK_KIND_TYPE_NAME;
    s->type_code = (uint8_t)code;
    s->type = r;
    s->owner = ctx->defining_class;
    zk_class_align(s) = 1;
    link_redeclarations(ctx, name, r, false);
    MemberLayout m;
    int size = 0;
    if (ds)
        ds->class_depth++;
    bool listed = member_list(ctx, text, pos, end, r, name, code, &size, &m, bases);
    if (ds)
        ds->class_depth--;
    if (!listed)
        return r;
    class_finish(ctx, r, size, &m, head_code, line);
    class_override_checks(ctx, r);
    vtable_write(ctx, r);
    vbase_tables_write(ctx, r);
    class_copy_mark(ctx, r);
    if (!ctx->defining_class) {
        layout_member_offsets(ctx, r, 0);
        nested_types_visible(ctx, r);
    }
    auto_results_after_class(ctx, r, text);
    lambda_results_after_class(ctx, r);
    *size_out = zk_sym(ctx, r)->size;
    return r;
}

// The interface identifier given in a head of a class declared before: a
// class without one takes it; another one than the class holds is message
// 3121 and is dropped from the text store.
static void class_guid_attach(CompileContext* ctx, int32_t cls, int uuid, int line)
{
    SymbolRecord* f = zk_sym(ctx, cls);
    int32_t held = f->type_link;
    uint8_t placed[ZK_GUID_SIZE];
    // Placed by __uuidof already: compared with the bytes in static data.
    bool was_placed = held < 0 && data_read_raw(ctx, ~held, placed, ZK_GUID_SIZE);
    bool holds = held > 0 && held != uuid && (int64_t)held + ZK_GUID_SIZE <= ctx->body_text_used;
    if (!holds && !was_placed) {
        if (held >= 0)
            f->type_link = uuid;
        return;
    }
    if (memcmp(was_placed ? placed : (const uint8_t*)ctx->body_texts + held, ctx->body_texts + uuid,
               ZK_GUID_SIZE) == 0)
        return;
    ZK_compile_err(ZK_MSG_GUID_MISMATCH, ctx, cls, 0, 0, 0, line);
    if (uuid + ZK_GUID_SIZE == ctx->body_text_used)
        ctx->body_text_used = uuid;
}

static int32_t class_specifier_rest(CompileContext* ctx, char* text, int* pos, int end, int* name_io, int* size_out,
                                    int* align_out, int code, bool is_enum, bool scoped, int name, int c, int line,
                                    int head_code, uint32_t attributes, const BaseList* bases, int enum_code,
                                    bool enum_checked, int uuid, uint32_t head_qualifiers);

int compile_class_specifier(CompileContext* ctx, char* text, int* pos, int end, int* name_io, int* size_out,
                            int* align_out, int keyword, int access, int caller_kind, int decl_flags,
                            int instance_value)
{
    (void)access, (void)decl_flags, (void)instance_value, (void)caller_kind;
    int row = keyword - ZK_NAME_KEYWORD_BASE;
    int code = row == ZK_KW_STRUCT ? ZK_TC_STRUCT : row == ZK_KW_UNION ? ZK_TC_UNION
               : row == ZK_KW_CLASS ? ZK_TC_CLASS : ZK_TC_INT;
    bool is_enum = row == ZK_KW_ENUM;
    int line = ctx->current_line;
    *size_out = ZK_CLASS_ERROR;
    *align_out = 0;
    uint32_t attributes = 0;
    int uuid = 0;  // the text-store offset of the interface identifier of _declspec(uuid(...))
    uint32_t head_qualifiers = 0;
    int head_code = head_declspec(ctx, text, pos, end, &attributes, &uuid);
    int name = 0;
    int c = next_char(ctx, text, pos, end);
    bool scoped = false;
    if (is_enum && c == ZK_TOK_NAME &&
        (keyword_row_at(ctx, text, *pos, end) == ZK_KW_CLASS || keyword_row_at(ctx, text, *pos, end) == ZK_KW_STRUCT)) {
        scoped = true;  // enum class, enum struct
        *pos += ZK_TOK_WORD_SIZE;
        c = next_char(ctx, text, pos, end);
        if (c != ZK_TOK_NAME)
            ZK_compile_err(ZK_MSG_SCOPED_ENUM_NAME, ctx, 0, 0, 0, 0, line);  // read on as an unnamed enum
    }
    if (c == ZK_TOK_NAME) {
        int id = zk_ir_read32(text + *pos + 1);
        int kw = keyword_row_at(ctx, text, *pos, end);
        if (kw >= 0 || id >= ZK_NAME_INNER_BASE) {
            ZK_compile_err(ZK_MSG_CLASS_RESERVED_NAME, ctx, id, code, 0, 0, line);
            return 0;
        }
        // A class of a namespace is named by its qualified name.
        name = namespace_scope_now(ctx) ? namespace_qualify(ctx, id) : id;
        *pos += ZK_TOK_WORD_SIZE;
        int after_name = head_declspec(ctx, text, pos, end, &attributes, &uuid);
        head_code = head_code ? head_code : after_name;
        if (!ctx->settings.c_mode_depth)
            head_qualifiers = parse_function_qualifiers(ctx, text, pos, end, NULL, 1);  // final, sealed
        c = next_char(ctx, text, pos, end);
    }
    BaseList* bases = NULL;
    int enum_code = ZK_TC_INT;
    bool enum_checked = false;
    if (c == ':' && is_enum && !(*pos + 1 < end && text[*pos + 1] == ':')) {
        int underlying = enum_underlying_type(ctx, text, pos, end, line);
        if (underlying >= 0) {
            enum_code = underlying;
            enum_checked = true;
        }
        c = next_char(ctx, text, pos, end);
    }
    if (c == ':' && !is_enum && !(*pos + 1 < end && text[*pos + 1] == ':')) {
        bases = (BaseList*)malloc(sizeof *bases);
        if (!bases) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_BASE_LIST, 0, 0, 0, line);
            return 0;
        }
        class_base_clause(ctx, text, pos, end, code, bases, name);
        c = next_char(ctx, text, pos, end);
    }
    int32_t r = class_specifier_rest(ctx, text, pos, end, name_io, size_out, align_out, code, is_enum, scoped, name,
                                     c, line, head_code, attributes, bases, enum_code, enum_checked, uuid,
                                     head_qualifiers);
    free(bases);
    return r;
}

// What follows the head: a reference, a declaration or a definition.
static int32_t class_specifier_rest(CompileContext* ctx, char* text, int* pos, int end, int* name_io, int* size_out,
                                    int* align_out, int code, bool is_enum, bool scoped, int name, int c, int line,
                                    int head_code, uint32_t attributes, const BaseList* bases, int enum_code,
                                    bool enum_checked, int uuid, uint32_t head_qualifiers)
{
    bool body = c == '{';
    if (!name && !body) {
        ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, c, ZK_SITE_CLASS_NO_NAME, line);
        return 0;
    }
    int32_t found = 0;
    if (name) {
        int status = name;
        bool here = c == ';' || c == '{';
        int32_t s = ZK_compile_get_variablename(ctx, &status, here ? 0 : 2);
        if (!here)
            found = open_class_named(ctx, name);
        if (!found && status != ZK_NAME_NOT_FOUND)
            found = found_type(ctx, s);
        if (!found && status != ZK_NAME_NOT_FOUND)
            found = found_type(ctx, chain_type(ctx, s, name));  // the name is a function's or object's too
        if (!found)
            found = found_type(ctx, tag_lookup(ctx, name, here));
        if (found && here && ctx->scope_depth > 0 && found < block_scope_start(ctx))
            found = 0;  // a type of an enclosing block: this one declares its own
    }
    if (found) {
        SymbolRecord* f = zk_sym(ctx, found);
        bool same_key = is_enum ? f->type_code <= ZK_TC_LAST_INTEGER
                                : is_class_code(f->type_code) && (f->type_code == ZK_TC_UNION) == (code == ZK_TC_UNION);
        if (!same_key)
            ZK_compile_err(ZK_MSG_REDECLARED_TYPE, ctx, found, ZK_SITE_CLASS_KEY, 0, 0, line);
        if (uuid && !is_enum)
            class_guid_attach(ctx, found, uuid, line);
        if (!body) {
            *name_io = name;
            *size_out = ZK_CLASS_REFERENCE;
            *align_out = is_enum ? f->type_code : zk_class_align(f);
            return found;
        }
        if (zk_class_align(f) != 0 && !is_enum && template_class_instance(ctx, found))
            ZK_compile_err(ZK_MSG_SPECIALISED_AFTER_INSTANCE, ctx, found, 0, 0, 0, line);  // the body is compiled
        else if (zk_class_align(f) != 0)
            ZK_compile_err(ZK_MSG_REDECLARED_TYPE, ctx, found, ZK_SITE_CLASS_REDEFINED, 0, 0, line);
        if (!is_enum)
            uuid = f->type_link;  // the definition keeps the identifier that a declaration gave
    }
    if (!body) {
        int enum_size = integer_code_size(enum_code);
        int32_t r = type_name_declare(ctx, name, is_enum ? enum_code : code, is_enum ? enum_size : 0, line);
        if (r && scoped)
            zk_sym(ctx, r)->flags |= ZK_CF_SCOPED_ENUM;
        if (r && uuid && !is_enum)
            zk_sym(ctx, r)->type_link = uuid;
        *name_io = name;
        *size_out = is_enum ? enum_size : 0;
        *align_out = is_enum ? enum_code : 0;
        return r;
    }
    if (!name) {
        name = ctx->anon_counter--;
    }
    int32_t r;
    if (is_enum) {
        trailing_attributes(ctx, text, *pos, end, &attributes, &head_code);
        // An enumeration of a function body outlives the body in its gap, as a local class
        // does: a template instance may name it after the body's scopes are gone.
        LocalClass lc;
        if (!local_class_enter(ctx, &lc, name, line, true)) {
            *pos = skip_balanced(ctx, text, *pos + 1, end, ZK_SKIP_MATCHING_BRACE);
            return 0;
        }
        r = enum_definition(ctx, text, pos, end, name, line, enum_code, scoped, enum_checked,
                            (attributes & ZK_ATTR_PACKED) != 0, &lc);
        local_class_leave(ctx, &lc, r, name, line);
        *size_out = r ? zk_sym(ctx, r)->size : integer_code_size(enum_code);
        *align_out = r ? zk_sym(ctx, r)->type_code : enum_code;
    } else {
        int size = 0;
        trailing_attributes(ctx, text, *pos, end, &attributes, &head_code);
        // packed: the members are laid out without padding.
        int pack = ctx->pack_value;
        if (attributes & ZK_ATTR_PACKED)
            ctx->pack_value = 1;
        r = class_definition(ctx, text, pos, end, name, code, line, head_code, &size, bases);
        ctx->pack_value = pack;
        if (r && uuid)
            zk_sym(ctx, r)->type_link = uuid;
        if (r && (head_qualifiers & ZK_FQ_FINAL))
            zk_sym(ctx, r)->flags |= ZK_SF_FINAL;
        if (r && (head_qualifiers & ZK_FQ_SEALED))
            zk_sym(ctx, r)->flags |= ZK_SF_SEALED;
        friend_functions_compile(ctx, text);  // once the outermost class is complete
        *size_out = size;
        *align_out = r ? zk_class_align(zk_sym(ctx, r)) : 0;
    }
    *name_io = name;
    return r;
}
