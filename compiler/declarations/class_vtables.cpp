// Bases and virtual tables of classes: the bases named in the class head,
// the layout with the virtual-table pointer first (and the virtual-base
// pointer behind the non-virtual bases), the tables' entries (the primary
// base's, overridden in place, then the class's own virtual functions; one
// table per table pointer of a complete object), their static storage and
// that of the virtual-base tables filled by the start-up code, and the
// abstract-class test.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "zkexpr.h"

enum {
    ZK_VIEWS_MAX = 64,
    ZK_VIEW_DEPTH_MAX = 100,
    ZK_VTABLE_STEP = 16,
    ZK_OOM_VTABLES = 2634,
    ZK_MSG_BASE_UNDEFINED = 2504,
    ZK_MSG_BASE_NOT_CLASS = 2516,
    ZK_MSG_BASE_FINAL = 3246,
    ZK_MSG_BASE_RELATED = 2584,
    ZK_MSG_RESULT_DIFFERS = 2555,
    ZK_MSG_OVERRIDES_NOTHING = 3668,
    ZK_MSG_ABSTRACT_CLASS = 2259,
    ZK_SITE_BASE_LIST = 2070,
    ZK_SITE_BASE_NAME = 2071,
    ZK_MSG_BASE_TWICE = 2500,
    ZK_MSG_BASE_ACCESS_TWICE = 2502,
    ZK_MSG_BASE_VIRTUAL_TWICE = 2507,
    ZK_MSG_UNION_BASES = 2570,
    ZK_MSG_TOO_MANY_BASES = 2200,
    ZK_MSG_DELETED_USED = 2280,
    ZK_BASES_LATER_MAX = 256,  // bases without tables, held until the polymorphic ones are listed
};

static int walk_members(CompileContext* ctx, int32_t cls, int32_t* out, int max)
{
    int n = 0;
    if (!zk_sym_valid(ctx, cls))
        return 0;
    int32_t p = cls + ZK_SYMBOL_HEAD, stop = p + zk_sym(ctx, cls)->children_length;
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= stop && guard < (1 << 20) && n < max; guard++) {
        SymbolRecord* m = zk_sym(ctx, p);
        int32_t len = m->children_length + ZK_SYMBOL_OVERHEAD;
        if (m->children_length < 0 || p + len > stop)
            break;
        out[n++] = p;
        p += len;
    }
    return n;
}

// The single base of cls, or 0.
int32_t class_base_of(CompileContext* ctx, int32_t cls)
{
    if (!zk_sym_valid(ctx, cls) || !(zk_sym(ctx, cls)->flags & ZK_SF_HAS_BASES))
        return 0;
    int32_t p = cls + ZK_SYMBOL_HEAD;
    SymbolRecord* m = zk_sym(ctx, p);
    return m->kind == ZK_KIND_CLASS_BASE && !(m->flags & ZK_BASE_VIRTUAL) ? m->type : 0;
}

int32_t class_base_offset(CompileContext* ctx, int32_t cls)
{
    int32_t p = cls + ZK_SYMBOL_HEAD;
    return class_base_of(ctx, cls) ? zk_sym(ctx, p)->address : 0;
}

int class_bases(CompileContext* ctx, int32_t cls, int32_t* bases, int32_t* offsets, int max)
{
    if (!zk_sym_valid(ctx, cls) || !(zk_sym(ctx, cls)->flags & ZK_SF_HAS_BASES))
        return 0;
    SymbolRecord* c = zk_sym(ctx, cls);
    int32_t p = cls + ZK_SYMBOL_HEAD, stop = c->children_length >= 0 ? p + c->children_length : ctx->symbol_store_length;
    int n = 0;
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= stop && n < max && guard < ZK_BASES_MAX; guard++) {
        SymbolRecord* m = zk_sym(ctx, p);
        if (m->kind != ZK_KIND_CLASS_BASE || m->children_length < 0)
            break;
        bases[n] = m->type;
        if (offsets)
            offsets[n] = m->address;
        n++;
        p += ZK_SYMBOL_OVERHEAD + m->children_length;
    }
    return n;
}

int32_t class_base_record(CompileContext* ctx, int32_t cls, int k)
{
    if (!zk_sym_valid(ctx, cls) || !(zk_sym(ctx, cls)->flags & ZK_SF_HAS_BASES) || k < 0)
        return 0;
    SymbolRecord* c = zk_sym(ctx, cls);
    int32_t p = cls + ZK_SYMBOL_HEAD, stop = c->children_length >= 0 ? p + c->children_length : ctx->symbol_store_length;
    for (int i = 0; p + ZK_SYMBOL_OVERHEAD <= stop && i < ZK_BASES_MAX; i++) {
        SymbolRecord* m = zk_sym(ctx, p);
        if (m->kind != ZK_KIND_CLASS_BASE || m->children_length < 0)
            return 0;
        if (i == k)
            return p;
        p += ZK_SYMBOL_OVERHEAD + m->children_length;
    }
    return 0;
}

int32_t class_base_written(CompileContext* ctx, int32_t cls, int k)
{
    int32_t b = 0;
    for (int i = 0; (b = class_base_record(ctx, cls, i)) != 0; i++)
        if (zk_base_written(zk_sym(ctx, b)) == k + 1)
            return b;
    return class_base_record(ctx, cls, k);  // a record that does not know its place: layout order
}

static bool base_is_polymorphic(CompileContext* ctx, int32_t b)
{
    return class_has_vtable(ctx, b);
}

// One base name of the list at *pos: its class (complete) or 0 after a message.
static int32_t base_name(CompileContext* ctx, char* text, int* pos, int end, int line, int derived)
{
    char c = 0;
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    if ((unsigned char)c != ZK_TOK_NAME && (unsigned char)c != ZK_TOK_SYMBOL) {
        ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, c, ZK_SITE_BASE_NAME, line);
        return 0;
    }
    int id = zk_ir_read32(text + *pos + 1);
    *pos += ZK_TOK_WORD_SIZE;
    int status = id;
    int32_t s = (unsigned char)c == ZK_TOK_SYMBOL ? id : ZK_compile_get_variablename(ctx, &status, 2);
    int32_t base = (unsigned char)c != ZK_TOK_SYMBOL && status == ZK_NAME_NOT_FOUND ? 0 : class_of_type_name(ctx, s);
    if (!base) {
        ZK_compile_err(ZK_MSG_BASE_NOT_CLASS, ctx, id, 0, 0, 0, line);
        return 0;
    }
    if (zk_class_align(zk_sym(ctx, base)) == 0 || zk_sym(ctx, base)->file_line == ZK_ADDRESS_NONE) {
        ZK_compile_err(ZK_MSG_BASE_UNDEFINED, ctx, base, 0, 0, 0, line);
        return 0;
    }
    if (zk_sym(ctx, base)->flags & ZK_SF_FINAL) {
        ZK_compile_err(ZK_MSG_BASE_FINAL, ctx, derived, base, 0, 0, line);
        return 0;
    }
    return base;
}

// The base list after ':' in a class head, *pos on the ':', up to the '{':
// each base with its access (a class's bases are private unless written
// public, a struct's public) and virtual; polymorphic bases are listed first.
void class_base_clause(CompileContext* ctx, char* text, int* pos, int end, int code, BaseList* list, int derived)
{
    int line = ctx->current_line;
    list->count = 0;
    int32_t later[ZK_BASES_LATER_MAX], later_written[ZK_BASES_LATER_MAX];
    uint32_t later_flags[ZK_BASES_LATER_MAX];
    int n_later = 0, written = 0;
    (*pos)++;
    for (int guard = 0; guard < ZK_BASES_MAX * 2; guard++) {
        int access = -1, words = 0;
        bool is_virtual = false, virtual_twice = false;
        for (int w = 0; w < 8; w++) {
            char c = 0;
            *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
            int row = (unsigned char)c == ZK_TOK_NAME ? keyword_row_at(ctx, text, *pos, end) : -1;
            if (row == ZK_KW_PUBLIC || row == ZK_KW_PRIVATE || row == ZK_KW_PROTECTED) {
                words++;
                access = row;
            } else if (row == ZK_KW_VIRTUAL) {
                virtual_twice = is_virtual;
                is_virtual = true;
            } else {
                break;
            }
            *pos += ZK_TOK_WORD_SIZE;
        }
        int32_t base = base_name(ctx, text, pos, end, line, derived);
        if (base && words > 1)
            ZK_compile_err(ZK_MSG_BASE_ACCESS_TWICE, ctx, base, 0, 0, 0, line);
        if (base && virtual_twice)
            ZK_compile_err(ZK_MSG_BASE_VIRTUAL_TWICE, ctx, base, 0, 0, 0, line);
        uint32_t flags = access == ZK_KW_PROTECTED ? ZK_BASE_PROTECTED
                         : access == ZK_KW_PRIVATE || (access < 0 && code == ZK_TC_CLASS) ? ZK_BASE_PRIVATE : 0;
        if (is_virtual)
            flags |= ZK_BASE_VIRTUAL;
        for (int k = 0; base && k < list->count; k++)
            if (list->cls[k] == base)
                ZK_compile_err(ZK_MSG_BASE_TWICE, ctx, base, base, 0, 0, line), base = 0;
        for (int k = 0; base && k < n_later; k++)
            if (later[k] == base)
                ZK_compile_err(ZK_MSG_BASE_TWICE, ctx, base, base, 0, 0, line), base = 0;
        if (base && base_is_polymorphic(ctx, base) && !is_virtual) {
            if (list->count < ZK_BASES_MAX) {
                list->cls[list->count] = base;
                list->written[list->count] = written;
                list->flags[list->count++] = flags;
            } else {
                ZK_compile_err(ZK_MSG_TOO_MANY_BASES, ctx, ZK_BASES_MAX, 0, 0, 0, line);
            }
        } else if (base) {
            if (n_later < ZK_BASES_LATER_MAX) {
                later[n_later] = base;
                later_written[n_later] = written;
                later_flags[n_later++] = flags;
            } else {
                ZK_compile_err(ZK_MSG_TOO_MANY_BASES, ctx, ZK_BASES_LATER_MAX, 0, 0, 0, line);
            }
        }
        if (base)
            written++;
        char c = 0;
        *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
        if (c == ',') {
            (*pos)++;
            continue;
        }
        if (c != '{') {
            error_syntax_at_token(ctx, text, *pos, end, ',', ZK_SITE_BASE_LIST);
            while (*pos < end && c != '{' && c != ';') {
                (*pos)++;
                *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
            }
        }
        break;
    }
    for (int k = 0; k < n_later && list->count < ZK_BASES_MAX; k++) {
        list->cls[list->count] = later[k];
        list->written[list->count] = later_written[k];
        list->flags[list->count++] = later_flags[k];
    }
    // A direct base that another direct base also holds cannot be reached by
    // its name: a warning, the class being laid out all the same.
    for (int i = 0; i < list->count; i++)
        for (int k = 0; k < list->count; k++)
            if (k != i && !(list->flags[i] & ZK_BASE_VIRTUAL) && is_base_of(ctx, list->cls[k], list->cls[i]) > 0) {
                ctx->settings.warning_flag = 1;
                ZK_compile_err(ZK_MSG_BASE_RELATED, ctx, derived, list->cls[i], list->cls[k], line, line);
                ctx->settings.warning_flag = 0;
                break;
            }
}

// True when the member list opening at pos ('{') names `virtual` at its own level.
bool member_list_declares_virtual(CompileContext* ctx, const char* text, int pos, int end)
{
    int depth = 0;
    for (int p = pos; p < end; p++) {
        unsigned char u = (unsigned char)text[p];
        if (u == ZK_TOK_NAME && depth == 1 && keyword_row_at(ctx, text, p, end) == ZK_KW_VIRTUAL)
            return true;
        if (u == '{')
            depth++;
        else if (u == '}' && --depth == 0)
            return false;
        if (u == ZK_TOK_FILE_LINE)
            p += ZK_TOK_FILE_LINE_SIZE - 1;
        else if (u == ZK_TOK_CONTROL)
            p += ZK_TOK_CONTROL_SIZE - 1;
        else if (u == ZK_TOK_CHAR || u == ZK_TOK_BUILTIN || u == ZK_TOK_MACRO_PARAM)
            p += 1;
        else if (u == ZK_TOK_WCHAR)
            p += 2;
        else if (u >= ZK_TOK_DOUBLE && u <= ZK_TOK_UINT64)
            p += ZK_TOK_WIDE_SIZE - 1;
        else if (u >= ZK_TOK_LINE && u <= ZK_TOK_FLOAT)
            p += ZK_TOK_WORD_SIZE - 1;
    }
    return false;
}

bool class_has_vtable(CompileContext* ctx, int32_t cls)
{
    return zk_sym_valid(ctx, cls) && (zk_sym(ctx, cls)->flags & ZK_CF_VTABLE);
}

// The first member offset of a class being defined: its base records (the
// first children) in list order and, for a class with virtual functions
// whose first base has no table, the table pointer at offset 0 ahead of them.
void class_layout_open(CompileContext* ctx, int32_t cls, const BaseList* bases, bool virtual_seen, int* frame,
                       MemberLayout* m)
{
    int n = bases ? bases->count : 0;
    bool first_table = n > 0 && !(bases->flags[0] & ZK_BASE_VIRTUAL) && class_has_vtable(ctx, bases->cls[0]);
    bool any_table = false;
    for (int k = 0; k < n; k++)
        any_table = any_table || class_has_vtable(ctx, bases->cls[k]);
    bool vtable = virtual_seen || any_table;
    int offset = 0;
    if (vtable && !first_table) {
        offset = ctx->target.pointer_size;
        if (m->max_alignment < offset)
            m->max_alignment = offset;
    }
    if (vtable)
        zk_sym(ctx, cls)->flags |= ZK_CF_VTABLE;
    if (n && zk_sym(ctx, cls)->type_code == ZK_TC_UNION)
        ZK_compile_err(ZK_MSG_UNION_BASES, ctx, cls, 0, 0, 0, -1);
    bool virtual_bases = false;
    int32_t vbptr = -1, first_record = 0;
    for (int k = 0; k < n; k++) {
        int32_t base = bases->cls[k];
        SymbolRecord* b = zk_sym(ctx, base);
        bool is_virtual = (bases->flags[k] & ZK_BASE_VIRTUAL) != 0;
        bool inner = class_has_virtual_bases(ctx, base);
        int align = zk_class_align(b) > 0 ? zk_class_align(b) : 1;
        // A base with virtual bases of its own is embedded without them.
        int size = inner ? class_nv_size(ctx, base) : b->size;
        if (!is_virtual)
            offset = (offset + align - 1) / align * align;
        int32_t r = ZK_compile_create_variable(ctx, ZK_NAME_CLASS_BASE, ctx->current_line, 0, 0);
        if (r) {
            SymbolRecord* br = zk_sym(ctx, r);
            br->kind = ZK_KIND_CLASS_BASE;
            br->type_code = zk_sym(ctx, base)->type_code;
            br->type = base;
            br->size = size;
            br->address = offset;
            br->owner = cls;
            br->flags = bases->flags[k];
            zk_base_written(br) = bases->written[k] + 1;
            zk_sym(ctx, cls)->flags |= ZK_SF_HAS_BASES;
            if (!first_record)
                first_record = r;
        }
        if (align > m->max_alignment)
            m->max_alignment = align;
        virtual_bases = virtual_bases || is_virtual || inner;
        if (is_virtual)
            continue;  // placed behind the members, once for the complete object
        if (inner && vbptr < 0)
            vbptr = offset + class_vbptr_offset(ctx, base);
        if (!(zk_sym(ctx, base)->flags & ZK_CF_EMPTY))
            offset += size;
    }
    if (virtual_bases && first_record) {
        zk_sym(ctx, cls)->flags |= ZK_CF_VIRTUAL_BASES;
        if (vbptr < 0) {
            // A pointer of its own to the table of its virtual bases, behind the non-virtual bases.
            int psize = ctx->target.pointer_size;
            offset = (offset + psize - 1) / psize * psize;
            vbptr = offset;
            offset += psize;
            if (m->max_alignment < psize)
                m->max_alignment = psize;
        }
        zk_base_vbptr(zk_sym(ctx, first_record)) = vbptr;
        zk_base_nv_size(zk_sym(ctx, first_record)) = offset;
    }
    *frame = offset;
}

// f and g have one signature: the name, the parameters and the const and volatile of the object.
static bool same_signature(CompileContext* ctx, int32_t f, int32_t g)
{
    if (zk_sym_name(ctx, f) != zk_sym_name(ctx, g) ||
        ((zk_sym(ctx, f)->flags ^ zk_sym(ctx, g)->flags) & (ZK_SF_CONST_MEMBER | ZK_SF_VOLATILE_MEMBER)))
        return false;
    SymbolRecord* gr = zk_sym(ctx, g);
    return param_list_compare(ctx, f, g + ZK_SYMBOL_HEAD, gr->children_length, 0) == 0;
}

static bool overrides_secondary_base(CompileContext* ctx, int32_t cls, int32_t f);

// The entries of the virtual table of cls: the base's, with the functions
// that override them in place, then the class's own new virtual functions.
int class_build_vtables(CompileContext* ctx, int32_t cls, int32_t* entries, int max)
{
    if (!class_has_vtable(ctx, cls))
        return 0;
    int n = class_build_vtables(ctx, class_base_of(ctx, cls), entries, max);
    int32_t members[ZK_VTABLE_MAX * 4];
    int count = walk_members(ctx, cls, members, ZK_VTABLE_MAX * 4);
    for (int i = 0; i < count; i++) {
        int32_t f = members[i];
        SymbolRecord* r = zk_sym(ctx, f);
        if (!(r->flags & ZK_SF_FUNCTION) || (r->flags & ZK_SF_STATIC) || zk_sym_name(ctx, f) == ZK_NAME_CONSTRUCTOR)
            continue;
        bool placed = false;
        for (int k = 0; k < n && !placed; k++)
            if (same_signature(ctx, entries[k], f)) {
                entries[k] = f;  // an override is virtual without the keyword
                placed = true;
            }
        if (!placed && ((r->flags & ZK_SF_VIRTUAL) || overrides_secondary_base(ctx, cls, f)) && n < max)
            entries[n++] = f;
    }
    return n;
}

enum { ZK_OVERRIDE_DEPTH_MAX = 64 };

// The virtual function of a base of cls (at any depth) that f has the signature of, or 0.
static int32_t overridden_function(CompileContext* ctx, int32_t cls, int32_t f, int depth)
{
    if (depth > ZK_OVERRIDE_DEPTH_MAX)
        return 0;
    for (int k = 0; int32_t b = class_base_record(ctx, cls, k); k++) {
        int32_t base = zk_sym(ctx, b)->type;
        if (!zk_sym_valid(ctx, base))
            continue;
        int32_t members[ZK_VTABLE_MAX * 4];
        int count = walk_members(ctx, base, members, ZK_VTABLE_MAX * 4);
        for (int i = 0; i < count; i++) {
            SymbolRecord* g = zk_sym(ctx, members[i]);
            if ((g->flags & (ZK_SF_FUNCTION | ZK_SF_VIRTUAL)) == (ZK_SF_FUNCTION | ZK_SF_VIRTUAL) &&
                same_signature(ctx, members[i], f))
                return members[i];
        }
        if (int32_t g = overridden_function(ctx, base, f, depth + 1))
            return g;
    }
    return 0;
}

// An overrider's result may differ from the base function's as a pointer or
// reference to a class derived from the base function's class.
static bool covariant_result(CompileContext* ctx, int32_t f, int32_t g)
{
    SymbolRecord* fr = zk_sym(ctx, f);
    SymbolRecord* gr = zk_sym(ctx, g);
    bool classes = fr->type_code >= ZK_TC_STRUCT && fr->type_code <= ZK_TC_CLASS && gr->type_code >= ZK_TC_STRUCT &&
                   gr->type_code <= ZK_TC_CLASS;
    if (!classes || fr->pointer_level != 1 || gr->pointer_level != 1 ||
        ((fr->flags ^ gr->flags) & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)))
        return false;
    int32_t a = class_of_type_name(ctx, fr->type), b = class_of_type_name(ctx, gr->type);
    return a && b && (a == b || is_base_of(ctx, a, b) > 0);
}

void class_override_checks(CompileContext* ctx, int32_t cls)
{
    int32_t members[ZK_VTABLE_MAX * 4];
    int count = walk_members(ctx, cls, members, ZK_VTABLE_MAX * 4);
    int line = ctx->current_line;
    for (int i = 0; i < count; i++) {
        int32_t f = members[i];
        SymbolRecord* r = zk_sym(ctx, f);
        int name = zk_sym_name(ctx, f);
        if (!(r->flags & ZK_SF_FUNCTION) || (r->flags & ZK_SF_STATIC) || name == ZK_NAME_CONSTRUCTOR ||
            name == ZK_NAME_DESTRUCTOR)
            continue;
        bool with_bases = (zk_sym(ctx, cls)->flags & ZK_SF_HAS_BASES) != 0;
        int32_t g = with_bases ? overridden_function(ctx, cls, f, 0) : 0;
        int at = r->file_line != (uint32_t)ZK_ADDRESS_NONE ? (int)(r->file_line >> ZK_POS_FILE_BITS) : line;
        if (!g && (r->flags & ZK_SF_OVERRIDE))
            ZK_compile_err(ZK_MSG_OVERRIDES_NOTHING, ctx, f, 0, 0, 0, at);
        else if (g && function_type_compare(ctx, f, g) == 1 && !covariant_result(ctx, f, g))
            ZK_compile_err(ZK_MSG_RESULT_DIFFERS, ctx, f, g, 0, 0, at);
    }
    ctx->current_line = line;
}

// The slot of member function f in the table of cls, or -1 when calls of f through cls are not virtual.
int vtable_slot_of(CompileContext* ctx, int32_t cls, int32_t f)
{
    int32_t entries[ZK_VTABLE_MAX];
    int n = class_build_vtables(ctx, cls, entries, ZK_VTABLE_MAX);
    for (int k = 0; k < n; k++)
        if (entries[k] == f || same_signature(ctx, entries[k], f))
            return k;
    return -1;
}

// True when some table of cls (its own or one of a base subobject) has a slot for f's signature.
static bool any_table_has(CompileContext* ctx, int32_t cls, int32_t f, int depth)
{
    if (!class_has_vtable(ctx, cls) || depth > ZK_VIEW_DEPTH_MAX)
        return false;
    if (vtable_slot_of(ctx, cls, f) >= 0)
        return true;
    for (int k = 0; int32_t b = class_base_record(ctx, cls, k); k++)
        if (any_table_has(ctx, zk_sym(ctx, b)->type, f, depth + 1))
            return true;
    return false;
}

// f of cls overrides a virtual function of a base that does not share cls's
// table pointer: it is virtual, with a slot of cls's own table as well.
static bool overrides_secondary_base(CompileContext* ctx, int32_t cls, int32_t f)
{
    for (int k = 0; int32_t b = class_base_record(ctx, cls, k); k++) {
        SymbolRecord* br = zk_sym(ctx, b);
        if ((k == 0 && br->address == 0 && !(br->flags & ZK_BASE_VIRTUAL)) || !class_has_vtable(ctx, br->type))
            continue;
        if (any_table_has(ctx, br->type, f, 0))
            return true;
    }
    return false;
}

// The final overrider in cls of a table entry e: cls's own function of that signature, else 0.
static int32_t own_overrider(CompileContext* ctx, int32_t cls, int32_t e)
{
    int32_t members[ZK_VTABLE_MAX * 4];
    int count = walk_members(ctx, cls, members, ZK_VTABLE_MAX * 4);
    for (int i = 0; i < count; i++) {
        int32_t f = members[i];
        SymbolRecord* r = zk_sym(ctx, f);
        if ((r->flags & ZK_SF_FUNCTION) && !(r->flags & ZK_SF_STATIC) && same_signature(ctx, e, f))
            return f;
    }
    return 0;
}

// The tables of an object of cls, one per table pointer: its own at offset 0
// and one for each base subobject with a pointer of its own. Each entry has
// the function and the distance from that subobject to the object the
// function expects as this. The number of views; views[] is filled up to max.
static int complete_views(CompileContext* ctx, int32_t cls, VtableView* views, int max);

int class_views(CompileContext* ctx, int32_t cls, VtableView* views, int max, int depth)
{
    if (!class_has_vtable(ctx, cls) || max <= 0 || depth > ZK_VIEW_DEPTH_MAX)
        return 0;
    if (class_has_virtual_bases(ctx, cls))
        return complete_views(ctx, cls, views, max);
    VtableView* own = &views[0];
    own->at = 0;
    own->n = class_build_vtables(ctx, cls, own->fn, ZK_VTABLE_MAX);
    for (int k = 0; k < own->n; k++)
        own->delta[k] = 0;
    int count = 1;
    VtableView* inner = (VtableView*)malloc(sizeof(VtableView) * ZK_VIEWS_MAX);
    if (!inner)
        return count;
    for (int k = 0; int32_t b = class_base_record(ctx, cls, k); k++) {
        SymbolRecord* br = zk_sym(ctx, b);
        int32_t base = br->type, offset = br->address;
        int m = class_views(ctx, base, inner, ZK_VIEWS_MAX, depth + 1);
        for (int v = 0; v < m; v++) {
            int at = offset + inner[v].at;
            if (at == 0) {
                // The primary base's table: its entries that cls does not override keep their distances.
                for (int e = 0; e < inner[v].n && e < own->n; e++)
                    if (own->fn[e] == inner[v].fn[e])
                        own->delta[e] = inner[v].delta[e];
                continue;
            }
            if (count >= max)
                break;
            VtableView* view = &views[count++];
            view->at = at;
            view->n = inner[v].n;
            for (int e = 0; e < view->n; e++) {
                int32_t f = own_overrider(ctx, cls, inner[v].fn[e]);
                view->fn[e] = f ? f : inner[v].fn[e];
                view->delta[e] = f ? -at : inner[v].delta[e];
            }
        }
    }
    free(inner);
    return count;
}

// Subobject t of a complete object holds subobject x (t is x, or derives from it along x's place).
static bool subobject_holds(CompileContext* ctx, int32_t cls, const SubObject* t, const SubObject* x)
{
    if (t == x || (t->offset == 0 && t->cls == cls))
        return true;
    if (!is_base_of(ctx, t->cls, x->cls))
        return false;
    int32_t nv = class_nv_size(ctx, t->cls);
    if (x->offset >= t->offset && x->offset < t->offset + (nv > 0 ? nv : 1))
        return true;
    return x->offset >= class_nv_size(ctx, cls) && virtual_base_index(ctx, t->cls, x->cls) != 0;
}

static bool part_of(CompileContext* ctx, int32_t cls, const SubObject* b, const SubObject* x);

// True when an earlier subobject has its table pointer where subobject i has one.
static bool pointer_shared(CompileContext* ctx, const SubObject* subs, int i)
{
    for (int j = 0; j < i; j++)
        if (subs[j].offset == subs[i].offset && class_has_vtable(ctx, subs[j].cls))
            return true;
    return false;
}

// The table at subobject i of a complete object of cls: each entry the final
// overrider among the subobjects that hold i (only those of base subobject
// `part` when it is 0 or more), with the distance to its this.
static void view_of_subobject(CompileContext* ctx, int32_t cls, const SubObject* subs, int n, int i, int part,
                              VtableView* view)
{
    view->at = subs[i].offset;
    view->n = class_build_vtables(ctx, subs[i].cls, view->fn, ZK_VTABLE_MAX);
    for (int e = 0; e < view->n; e++) {
        int best = -1;
        int32_t chosen = view->fn[e];
        for (int t = 0; t < n; t++) {
            if ((part >= 0 && !part_of(ctx, cls, &subs[part], &subs[t])) ||
                !subobject_holds(ctx, cls, &subs[t], &subs[i]))
                continue;
            int32_t f = own_overrider(ctx, subs[t].cls, view->fn[e]);
            if (f && (best < 0 || is_base_of(ctx, subs[t].cls, subs[best].cls))) {
                best = t;
                chosen = f;
            }
        }
        view->fn[e] = chosen;
        view->delta[e] = best >= 0 ? subs[best].offset - view->at : 0;
    }
}

// The tables of a complete object of a class with virtual bases: one per
// table pointer among its subobjects, each entry the final overrider along
// the subobjects that hold that pointer's, with the distance to its this.
static int complete_views(CompileContext* ctx, int32_t cls, VtableView* views, int max)
{
    SubObject* subs = (SubObject*)malloc(sizeof(SubObject) * ZK_SUBOBJECTS_MAX);
    if (!subs)
        return 0;
    int n = class_subobjects(ctx, cls, subs, ZK_SUBOBJECTS_MAX), count = 0;
    for (int i = 0; i < n && count < max; i++) {
        if (!class_has_vtable(ctx, subs[i].cls))
            continue;
        if (pointer_shared(ctx, subs, i))
            continue;  // the outer class's table pointer, whose table begins with this one's
        view_of_subobject(ctx, cls, subs, n, i, -1, &views[count++]);
    }
    free(subs);
    return count;
}

// Subobject x of a complete object of cls lies in a virtual base of subobject b.
static bool in_virtual_base_of(CompileContext* ctx, int32_t cls, const SubObject* b, const SubObject* x)
{
    int32_t vbases[ZK_VBASES_MAX];
    int n = class_virtual_bases(ctx, b->cls, vbases, ZK_VBASES_MAX);
    for (int i = 0; i < n; i++) {
        int32_t at = virtual_base_complete_offset(ctx, cls, vbases[i]), size = class_nv_size(ctx, vbases[i]);
        if (x->offset >= at && x->offset < at + (size > 0 ? size : 1) &&
            (x->cls == vbases[i] || is_base_of(ctx, vbases[i], x->cls) > 0))
            return true;
    }
    return false;
}

// Subobject x of a complete object of cls belongs to subobject b: b itself, a base in b's own
// part, or a part of one of b's virtual bases.
static bool part_of(CompileContext* ctx, int32_t cls, const SubObject* b, const SubObject* x)
{
    if (x == b)
        return true;
    int32_t nv = class_nv_size(ctx, b->cls);
    if (x->offset >= b->offset && x->offset < b->offset + (nv > 0 ? nv : 1) && is_base_of(ctx, b->cls, x->cls) > 0)
        return true;
    return in_virtual_base_of(ctx, cls, b, x);
}

// The tables that the table pointers inside the virtual bases of base subobject `part` of a
// complete object of cls hold while that part is built or destroyed: each entry the final
// overrider among the part's own subobjects, with the distance to its this in cls's layout.
static int construction_views(CompileContext* ctx, int32_t cls, const SubObject* subs, int n, int part,
                              VtableView* views, int max)
{
    int count = 0;
    for (int i = 0; i < n && count < max; i++) {
        if (!class_has_vtable(ctx, subs[i].cls) || !in_virtual_base_of(ctx, cls, &subs[part], &subs[i]))
            continue;
        if (pointer_shared(ctx, subs, i))
            continue;
        view_of_subobject(ctx, cls, subs, n, i, part, &views[count++]);
    }
    return count;
}

// The pure function that makes cls abstract (every entry of every table compared by its whole signature), or 0.
int32_t abstract_check(CompileContext* ctx, int32_t cls)
{
    if (!class_has_vtable(ctx, cls))
        return 0;  // no virtual function, nothing pure
    VtableView* views = (VtableView*)malloc(sizeof(VtableView) * ZK_VIEWS_MAX);
    if (!views)
        return 0;
    int n = class_views(ctx, cls, views, ZK_VIEWS_MAX, 0);
    int32_t pure = 0;
    for (int v = 0; v < n && !pure; v++)
        for (int k = 0; k < views[v].n && !pure; k++)
            if (zk_sym(ctx, views[v].fn[k])->flags & ZK_SF_PURE)
                pure = views[v].fn[k];
    free(views);
    return pure;
}

// An object of cls about to be created: message 2259 when the class is
// abstract; message 2280 for a union whose destructor is deleted (a member
// needs destruction and the union writes no destructor of its own).
bool abstract_creation_check(CompileContext* ctx, int32_t cls, int line)
{
    if (union_destructor_deleted(ctx, cls)) {
        ZK_compile_err(ZK_MSG_DELETED_USED, ctx, cls, 0, 0, 0, line);
        return false;
    }
    if (!abstract_check(ctx, cls))
        return true;
    ZK_compile_err(ZK_MSG_ABSTRACT_CLASS, ctx, cls, 0, 0, 0, line);
    return false;
}

struct VtableRow {
    int32_t cls;
    int32_t at;        // offset of the table pointer in the object
    int32_t address;   // static data offset of the table's first function (or first slot)
    int32_t kind;      // ZK_ROW_FUNCTIONS, ZK_ROW_VIRTUAL_BASES or ZK_ROW_CONSTRUCTION
    int32_t part;      // a construction table's base subobject: its offset in the complete object
    int32_t part_cls;  // and its class
    int32_t words;     // the table's function words
};
static_assert(sizeof(VtableRow) == 28, "VtableRow size");
// A construction table: what a table pointer inside a virtual base of a base subobject holds while
// that base subobject is built or destroyed as part of a complete object of the row's class.
enum { ZK_ROW_FUNCTIONS = 0, ZK_ROW_VIRTUAL_BASES = 1, ZK_ROW_CONSTRUCTION = 2 };

static VtableRow* vtable_row_add(CompileContext* ctx, DeclState* d)
{
    if (d->vtable_count >= d->vtable_capacity &&
        !ZK_growRealloc(&d->vtables, d->vtable_count, &d->vtable_capacity, 1, (int)sizeof(VtableRow),
                        ZK_VTABLE_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_VTABLES, 0, 0, 0, -1);
        return NULL;
    }
    VtableRow* row = (VtableRow*)d->vtables + d->vtable_count++;
    memset(row, 0, sizeof *row);
    return row;
}

// The static data of the table of cls, or -1 when it has none.
int32_t class_vtable_address(CompileContext* ctx, int32_t cls)
{
    DeclState* d = ctx->decl;
    if (!d)
        return -1;
    for (int i = 0; i < d->vtable_count; i++)
        if (((VtableRow*)d->vtables)[i].cls == cls && ((VtableRow*)d->vtables)[i].at == 0 &&
            ((VtableRow*)d->vtables)[i].kind == ZK_ROW_FUNCTIONS)
            return ((VtableRow*)d->vtables)[i].address;
    return -1;
}

// A pointer-sized constant stored by the start-up code at a static offset.
static void static_word(CompileContext* ctx, ByteBuffer* ir, int32_t at, int64_t value)
{
    ir_push_pointer_constant(ctx, ir, value);
    ir_item32(ctx, ir, ZK_IR_STATIC, at);
    ir_byte(ctx, ir, ctx->target.ir_store_pointer);
    ir_byte(ctx, ir, ZK_IR_POP);
}

// The address of static data `value` stored by the start-up code at a static offset.
static void static_word_address(CompileContext* ctx, int32_t at, int32_t value)
{
    ByteBuffer* ir = &ctx->static_init_ir;
    ir_item32(ctx, ir, ZK_IR_STATIC, value);
    ir_item32(ctx, ir, ZK_IR_STATIC, at);
    ir_byte(ctx, ir, ctx->target.ir_store_pointer);
    ir_byte(ctx, ir, ZK_IR_POP);
}

// The base record of the k-th non-virtual base with virtual bases of cls, as written, or 0.
static int32_t construction_link_base(CompileContext* ctx, int32_t cls, int k)
{
    for (int i = 0; int32_t b = class_base_written(ctx, cls, i); i++)
        if (!(zk_sym(ctx, b)->flags & ZK_BASE_VIRTUAL) && class_has_virtual_bases(ctx, zk_sym(ctx, b)->type) &&
            k-- == 0)
            return b;
    return 0;
}

static int construction_link_count(CompileContext* ctx, int32_t cls)
{
    int n = 0;
    while (construction_link_base(ctx, cls, n))
        n++;
    return n;
}

// Appends the subobjects of cls at `offset` (itself first, then its bases' in
// layout order) to the rows of a type record: class, offset and size.
static int type_record_rows(CompileContext* ctx, int32_t cls, int32_t offset, int32_t* rows, int n, int depth)
{
    if (n >= ZK_TYPE_ROWS_MAX || depth > ZK_VIEW_DEPTH_MAX || !zk_sym_valid(ctx, cls))
        return n;
    rows[n * ZK_TYPE_ROW_WORDS] = cls;
    rows[n * ZK_TYPE_ROW_WORDS + 1] = offset;
    rows[n * ZK_TYPE_ROW_WORDS + 2] = zk_sym(ctx, cls)->size;
    n++;
    for (int k = 0; int32_t b = class_base_record(ctx, cls, k); k++)
        n = type_record_rows(ctx, zk_sym(ctx, b)->type, offset + zk_sym(ctx, b)->address, rows, n, depth + 1);
    return n;
}

int32_t deallocation_function(CompileContext* ctx, int32_t cls, bool array, bool* sized)
{
    *sized = false;
    int name = ctx->operator_names[array ? ZK_OPC_DELETE_ARRAY : ZK_OPC_DELETE];
    int c = cls;
    if (!cls || !name || !class_member_lookup(ctx, &c, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS))
        return 0;
    int32_t list[ZK_OVERLOAD_MAX], params[2];
    int n = class_members_named(ctx, c, name, list, ZK_OVERLOAD_MAX);
    int32_t two = 0;
    for (int i = 0; i < n; i++) {
        int k = function_parameters(ctx, list[i], params, 2);
        if (k == 1)
            return list[i];
        if (k == 2 && !two)
            two = list[i];
    }
    *sized = two != 0;
    return two;
}

// The type record of a polymorphic class in the static data, written by the
// start-up code: what typeid of its objects gives, and its subobjects for
// dynamic_cast. Its static offset.
static int32_t class_type_record_write(CompileContext* ctx, int32_t cls)
{
    int psize = ctx->target.pointer_size;
    int32_t* rows = (int32_t*)malloc(sizeof(int32_t) * ZK_TYPE_ROW_WORDS * ZK_TYPE_ROWS_MAX);
    if (!rows) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_VTABLES, 0, 0, 0, -1);
        return -1;
    }
    int n = 0;
    if (class_has_virtual_bases(ctx, cls)) {
        SubObject* subs = (SubObject*)malloc(sizeof(SubObject) * ZK_SUBOBJECTS_MAX);
        int m = subs ? class_subobjects(ctx, cls, subs, ZK_SUBOBJECTS_MAX) : 0;
        for (int i = 0; i < m && n < ZK_TYPE_ROWS_MAX; i++, n++) {
            rows[n * ZK_TYPE_ROW_WORDS] = subs[i].cls;
            rows[n * ZK_TYPE_ROW_WORDS + 1] = subs[i].offset;
            rows[n * ZK_TYPE_ROW_WORDS + 2] = zk_sym(ctx, subs[i].cls)->size;
        }
        free(subs);
    } else {
        n = type_record_rows(ctx, cls, 0, rows, 0, 0);
    }
    int32_t at = (ctx->static_data_size + psize - 1) / psize * psize;
    ctx->static_data_size = at + type_record_rows_at(psize) + n * ZK_TYPE_ROW_WORDS * psize;
    ByteBuffer* ir = &ctx->static_init_ir;
    SymbolRecord* c = zk_sym(ctx, cls);
    ir_item32(ctx, ir, ZK_IR_INT32, cls);
    ir_item32(ctx, ir, ZK_IR_STATIC, at + ZK_TYPE_RECORD_ID);
    ir_byte(ctx, ir, ZK_IR_STORE32);
    ir_byte(ctx, ir, ZK_IR_POP);
    ir_item32(ctx, ir, ZK_IR_INT32, c->type_code);
    ir_item32(ctx, ir, ZK_IR_STATIC, at + ZK_TYPE_RECORD_CODE);
    ir_byte(ctx, ir, ZK_IR_STORE8);
    ir_byte(ctx, ir, ZK_IR_POP);
    char name[ZK_TYPE_TEXT_SIZE];
    int length = ZK_compile_get_name_varpos(ctx, type_display_name(ctx, cls), name, (int)sizeof name, 0);
    if (length <= 0 || length >= (int)sizeof name)
        length = 0;
    name[length] = 0;
    ir_item32(ctx, ir, ZK_IR_STRING, ZK_compile_set_string_position(ctx, name, length));
    ir_item32(ctx, ir, ZK_IR_STATIC, at + type_record_name_at(psize));
    ir_byte(ctx, ir, ctx->target.ir_store_pointer);
    ir_byte(ctx, ir, ZK_IR_POP);
    // delete through a base pointer releases the object by what its own class finds.
    bool sized = false;
    int32_t release = deallocation_function(ctx, cls, false, &sized);
    if (release) {
        ir_item32(ctx, ir, ZK_IR_FUNC_ADDR, ZK_compile_get_defpos(ctx, release));
        ir_item32(ctx, ir, ZK_IR_STATIC, at + type_record_release_at(psize));
        ir_byte(ctx, ir, ctx->target.ir_store_pointer);
        ir_byte(ctx, ir, ZK_IR_POP);
        zk_sym(ctx, release)->flags |= ZK_SF_USED;
        static_word(ctx, ir, at + type_record_release_form_at(psize),
                    sized ? ZK_RELEASE_FORM_SIZED : ZK_RELEASE_FORM_POINTER);
    }
    static_word(ctx, ir, at + type_record_count_at(psize), n);
    for (int i = 0; i < n * ZK_TYPE_ROW_WORDS; i++)
        static_word(ctx, ir, at + type_record_rows_at(psize) + i * psize, rows[i]);
    free(rows);
    return at;
}

// One table of cls in the static data. Ahead of its first function: the type
// record's address, the distance from the whole object to the table's pointer,
// and the slots' distances to this, the last slot's first, so a call of slot k
// reads its distance at -(k + 1 + ZK_VTABLE_HEAD_WORDS) pointers; the start-up
// code writes them all.
static void vtable_view_write(CompileContext* ctx, DeclState* d, int32_t cls, const VtableView* view,
                              int32_t record, int kind = ZK_ROW_FUNCTIONS, int32_t part = 0,
                              int32_t part_cls = 0)
{
    int psize = ctx->target.pointer_size;
    int n = view->n > 0 ? view->n : 1;
    int32_t start = (ctx->static_data_size + psize - 1) / psize * psize;
    int32_t offset = start + (n + ZK_VTABLE_HEAD_WORDS) * psize;
    int links = kind == ZK_ROW_CONSTRUCTION ? 1 + construction_link_count(ctx, part_cls) : 0;
    ctx->static_data_size = offset + (n + links) * psize;
    VtableRow* row = vtable_row_add(ctx, d);
    if (!row)
        return;
    row->words = n;
    row->cls = cls;
    row->at = view->at;
    row->address = offset;
    row->kind = kind;
    row->part = part;
    row->part_cls = part_cls;
    ByteBuffer* ir = &ctx->static_init_ir;
    if (record >= 0) {
        ir_item32(ctx, ir, ZK_IR_STATIC, record);
        ir_item32(ctx, ir, ZK_IR_STATIC, offset - ZK_VTABLE_TYPE_WORD * psize);
        ir_byte(ctx, ir, ctx->target.ir_store_pointer);
        ir_byte(ctx, ir, ZK_IR_POP);
    }
    if (view->at)
        static_word(ctx, ir, offset - ZK_VTABLE_TOP_WORD * psize, view->at);
    for (int k = 0; k < view->n; k++) {
        int32_t f = view->fn[k];
        if (zk_sym(ctx, f)->flags & ZK_SF_PURE)
            ir_push_pure_call_handler(ctx, ir);
        else
            ir_item32(ctx, ir, ZK_IR_FUNC_ADDR, ZK_compile_get_defpos(ctx, f));
        ir_item32(ctx, ir, ZK_IR_STATIC, offset + k * psize);
        ir_byte(ctx, ir, ctx->target.ir_store_pointer);
        ir_byte(ctx, ir, ZK_IR_POP);
        zk_sym(ctx, f)->flags |= ZK_SF_USED;
        if (view->delta[k]) {
            ir_item64(ctx, ir, ZK_IR_INT64, view->delta[k]);
            ir_item32(ctx, ir, ZK_IR_STATIC, offset - (k + 1 + ZK_VTABLE_HEAD_WORDS) * psize);
            ir_byte(ctx, ir, ctx->target.ir_store_pointer);
            ir_byte(ctx, ir, ZK_IR_POP);
        }
    }
}

// The construction row of cls for the part of class part_cls at `part` whose pointer lies at `at`, or -1.
static int construction_row_find(DeclState* d, int32_t cls, int32_t part, int32_t part_cls, int32_t at)
{
    for (int i = 0; i < d->vtable_count; i++) {
        const VtableRow* r = (VtableRow*)d->vtables + i;
        if (r->cls == cls && r->kind == ZK_ROW_CONSTRUCTION && r->part == part && r->part_cls == part_cls &&
            r->at == at)
            return i;
    }
    return -1;
}

// Behind a construction table's functions: the table of its part's builder (the part one level
// up, or itself), then for each of the part's own bases with virtual bases (link number 1 on)
// the table that base takes at the same pointer, so a base subobject's constructor and
// destructor hand its bases their tables without knowing the complete class.
static void construction_links_write(CompileContext* ctx, DeclState* d, int first)
{
    int psize = ctx->target.pointer_size;
    int count = d->vtable_count;
    for (int i = first; i < count; i++) {
        const VtableRow* r = (VtableRow*)d->vtables + i;
        if (r->kind != ZK_ROW_CONSTRUCTION)
            continue;
        int32_t parent = r->address;
        for (int j = first; j < count && parent == r->address; j++) {
            const VtableRow* q = (VtableRow*)d->vtables + j;
            if (q->kind != ZK_ROW_CONSTRUCTION || q->at != r->at || q->cls != r->cls)
                continue;
            for (int k = 0; int32_t b = construction_link_base(ctx, q->part_cls, k); k++)
                if (q->part + zk_sym(ctx, b)->address == r->part && zk_sym(ctx, b)->type == r->part_cls)
                    parent = q->address;
        }
        static_word_address(ctx, r->address + r->words * psize, parent);
        for (int k = 0; int32_t b = construction_link_base(ctx, r->part_cls, k); k++) {
            int c = construction_row_find(d, r->cls, r->part + zk_sym(ctx, b)->address, zk_sym(ctx, b)->type, r->at);
            int32_t child = c >= 0 ? ((VtableRow*)d->vtables)[c].address : r->address;
            static_word_address(ctx, r->address + (r->words + 1 + k) * psize, child);
        }
    }
}

// The construction tables of a finished class with virtual bases: for each base subobject that
// has virtual bases of its own, the tables of the pointers inside those virtual bases.
static void construction_tables_write(CompileContext* ctx, DeclState* d, int32_t cls, int32_t record)
{
    SubObject* subs = (SubObject*)malloc(sizeof(SubObject) * ZK_SUBOBJECTS_MAX);
    VtableView* views = (VtableView*)malloc(sizeof(VtableView) * ZK_VIEWS_MAX);
    if (!subs || !views) {
        free(subs);
        free(views);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_VTABLES, 0, 0, 0, -1);
        return;
    }
    int n = class_subobjects(ctx, cls, subs, ZK_SUBOBJECTS_MAX);
    int first = d->vtable_count;
    for (int b = 0; b < n; b++) {
        if ((subs[b].cls == cls && subs[b].offset == 0) || !class_has_virtual_bases(ctx, subs[b].cls))
            continue;
        bool seen = false;
        for (int j = 0; j < b && !seen; j++)
            seen = subs[j].offset == subs[b].offset && subs[j].cls == subs[b].cls;
        if (seen)
            continue;
        int m = construction_views(ctx, cls, subs, n, b, views, ZK_VIEWS_MAX);
        for (int v = 0; v < m; v++)
            vtable_view_write(ctx, d, cls, &views[v], record, ZK_ROW_CONSTRUCTION, subs[b].offset, subs[b].cls);
    }
    construction_links_write(ctx, d, first);
    free(subs);
    free(views);
}

static void put_bytes(CompileContext* ctx, ByteBuffer* ir, const ByteBuffer* code)
{
    if (code->length > 0 && ir_room(ctx, ir, code->length + ZK_IR_ROOM)) {
        memcpy(ir->data + ir->length, code->data, (size_t)code->length);
        ir->length += code->length;
    }
}

// The address of a row's table stored into its table pointer in the object
// whose address `where` pushes.
static void table_pointer_store(CompileContext* ctx, ByteBuffer* ir, const VtableRow* row, const ByteBuffer* where)
{
    ir_item32(ctx, ir, ZK_IR_STATIC, row->address);
    if (where->length > 0 && ir_room(ctx, ir, where->length + ZK_IR_ROOM)) {
        memcpy(ir->data + ir->length, where->data, (size_t)where->length);
        ir->length += where->length;
    }
    if (row->at)
        ir_push_add_imm(ctx, ir, row->at);
    ir_byte(ctx, ir, ctx->target.ir_store_pointer);
    ir_byte(ctx, ir, ZK_IR_POP);
}

void vtable_construction_store(CompileContext* ctx, ByteBuffer* ir, int32_t cls, int32_t part, int32_t part_cls,
                               const ByteBuffer* whole)
{
    DeclState* d = ctx->decl;
    if (!d)
        return;
    for (int i = 0; i < d->vtable_count; i++) {
        VtableRow row = ((VtableRow*)d->vtables)[i];
        if (row.cls != cls || row.kind != ZK_ROW_CONSTRUCTION || row.part != part || row.part_cls != part_cls)
            continue;
        table_pointer_store(ctx, ir, &row, whole);
    }
}

void vtable_construction_relink(CompileContext* ctx, ByteBuffer* ir, int32_t cls, int32_t base, const ByteBuffer* self,
                                bool down)
{
    int link = 0;
    for (int k = 0; int32_t b = construction_link_base(ctx, cls, k); k++)
        if (b == base)
            link = k + 1;
    SubObject* subs = (SubObject*)malloc(sizeof(SubObject) * ZK_SUBOBJECTS_MAX);
    int32_t* fn = (int32_t*)malloc(sizeof(int32_t) * ZK_VTABLE_MAX);
    if (!link || !subs || !fn) {
        free(subs);
        free(fn);
        return;
    }
    // The pointers' places as in a complete object of cls: each inside one of its virtual bases.
    int n = class_subobjects(ctx, cls, subs, ZK_SUBOBJECTS_MAX), part = -1;
    for (int i = 0; i < n && part < 0; i++)
        if (subs[i].cls == zk_sym(ctx, base)->type && subs[i].offset == zk_sym(ctx, base)->address)
            part = i;
    int32_t vbases[ZK_VBASES_MAX];
    int m = class_virtual_bases(ctx, cls, vbases, ZK_VBASES_MAX);
    int psize = ctx->target.pointer_size;
    ByteBuffer at = { NULL, 0, 0 };
    for (int i = 0; part >= 0 && i < n; i++) {
        if (!class_has_vtable(ctx, subs[i].cls) || !in_virtual_base_of(ctx, cls, &subs[part], &subs[i]) ||
            pointer_shared(ctx, subs, i))
            continue;
        int32_t vb = 0, from = -1;
        for (int k = 0; k < m && !vb; k++) {
            int32_t o = virtual_base_complete_offset(ctx, cls, vbases[k]), size = class_nv_size(ctx, vbases[k]);
            if (subs[i].offset >= o && subs[i].offset < o + (size > 0 ? size : 1)) {
                vb = vbases[k];
                from = o;
            }
        }
        if (!vb)
            continue;
        int words = class_build_vtables(ctx, subs[i].cls, fn, ZK_VTABLE_MAX);
        words = words > 0 ? words : 1;
        at.length = 0;
        ir_push_base_address(ctx, &at, self, cls, vb);
        if (subs[i].offset != from)
            ir_push_add_imm(ctx, &at, subs[i].offset - from);
        // The pointer's table gives the one to store: a link behind its functions.
        put_bytes(ctx, ir, &at);
        ir_byte(ctx, ir, ctx->target.ir_load_pointer);
        ir_push_add_imm(ctx, ir, (int64_t)(words + (down ? link : 0)) * psize);
        ir_byte(ctx, ir, ctx->target.ir_load_pointer);
        put_bytes(ctx, ir, &at);
        ir_byte(ctx, ir, ctx->target.ir_store_pointer);
        ir_byte(ctx, ir, ZK_IR_POP);
    }
    free(at.data);
    free(subs);
    free(fn);
}

// A finished class with virtual functions: its tables take static data, and
// the start-up code writes the functions' addresses into them (a pure slot
// gets the pure-call handler, which ends the program with a message).
void vtable_write(CompileContext* ctx, int32_t cls)
{
    DeclState* d = decl_state(ctx);
    if (!d || !class_has_vtable(ctx, cls))
        return;
    VtableView* views = (VtableView*)malloc(sizeof(VtableView) * ZK_VIEWS_MAX);
    if (!views) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_VTABLES, 0, 0, 0, -1);
        return;
    }
    int n = class_views(ctx, cls, views, ZK_VIEWS_MAX, 0);
    for (int v = 0; v < n && !(zk_sym(ctx, cls)->flags & ZK_CF_ABSTRACT); v++)
        for (int k = 0; k < views[v].n; k++)
            if (zk_sym(ctx, views[v].fn[k])->flags & ZK_SF_PURE)
                zk_sym(ctx, cls)->flags |= ZK_CF_ABSTRACT;
    int32_t record = class_type_record_write(ctx, cls);
    for (int v = 0; v < n; v++)
        vtable_view_write(ctx, d, cls, &views[v], record);
    free(views);
    if (class_has_virtual_bases(ctx, cls) && !(zk_sym(ctx, cls)->flags & ZK_CF_ABSTRACT))
        construction_tables_write(ctx, d, cls, record);
}

// Stores the table addresses of cls into the object at `where`, each at its
// table pointer (a constructor's or destructor's first work): all of them, or
// only those of the part a base subobject owns (function tables outside the
// virtual bases), or only the function tables in the virtual bases, or only
// the virtual-base tables.
// An object of cls is made: its virtual functions that are neither pure nor
// given a body are listed once, with the place that needed them, for the
// end-of-unit report of functions that never got one.
static void vtable_functions_need(CompileContext* ctx, int32_t cls)
{
    if (ctx->settings.drop_ir || !zk_sym_valid(ctx, cls))
        return;
    int32_t p = cls + ZK_SYMBOL_HEAD, stop = p + zk_sym(ctx, cls)->children_length;
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= stop && guard < (1 << 20); guard++) {
        const SymbolRecord* m = zk_sym(ctx, p);
        int32_t len = m->children_length + ZK_SYMBOL_OVERHEAD;
        if (m->children_length < 0 || p + len > stop)
            break;
        // An overrider is virtual whether or not its declaration says so.
        if ((m->flags & ZK_SF_FUNCTION) && !(m->flags & (ZK_SF_PURE | ZK_SF_DEFINED)) && m->address == -1 &&
            ((m->flags & ZK_SF_VIRTUAL) || vtable_slot_of(ctx, cls, p) >= 0)) {
            bool listed = false;
            for (int32_t i = 0; i < ctx->needed_virtual_count && !listed; i++)
                listed = ctx->needed_virtuals[3 * i] == p;
            if (!listed)
                needed_virtual_add(ctx, p, ctx->current_file, ctx->current_line);
        }
        p += len;
    }
}

void vtable_pointer_store_part(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where, int part)
{
    DeclState* d = ctx->decl;
    if (!d)
        return;
    vtable_functions_need(ctx, cls);
    int32_t nv = class_nv_size(ctx, cls);
    for (int i = 0; i < d->vtable_count; i++) {
        VtableRow row = ((VtableRow*)d->vtables)[i];
        if (row.cls != cls || row.kind == ZK_ROW_CONSTRUCTION)
            continue;
        bool own = row.kind == ZK_ROW_FUNCTIONS && (row.at < nv || !class_has_virtual_bases(ctx, cls));
        bool rest = row.kind == ZK_ROW_FUNCTIONS && !own;
        if ((part == ZK_STORE_BASE_PART && !own) || (part == ZK_STORE_COMPLETE_REST && !rest) ||
            (part == ZK_STORE_VBASE_TABLES && row.kind != ZK_ROW_VIRTUAL_BASES))
            continue;
        table_pointer_store(ctx, ir, &row, where);
    }
}

int class_table_pointers(CompileContext* ctx, int32_t cls, int32_t* at, int max)
{
    DeclState* d = ctx->decl;
    int n = 0;
    for (int i = 0; d && i < d->vtable_count && n < max; i++) {
        const VtableRow* r = (VtableRow*)d->vtables + i;
        if (r->cls != cls || r->kind != ZK_ROW_FUNCTIONS)
            continue;
        int k = n++;
        while (k > 0 && at[k - 1] > r->at) {
            at[k] = at[k - 1];
            k--;
        }
        at[k] = r->at;
    }
    return n;
}

void vtable_pointer_store(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where)
{
    vtable_pointer_store_part(ctx, ir, cls, where, ZK_STORE_ALL);
}

// The virtual-base tables of a finished class with virtual bases: one per
// place of a virtual-base pointer in its complete object, each holding 0 and
// then, for each virtual base of the class whose pointer lies there, the
// distance from that place to the base; written by the start-up code.
void vbase_tables_write(CompileContext* ctx, int32_t cls)
{
    DeclState* d = decl_state(ctx);
    if (!d || !class_has_virtual_bases(ctx, cls))
        return;
    SubObject* subs = (SubObject*)malloc(sizeof(SubObject) * ZK_SUBOBJECTS_MAX);
    if (!subs) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_VTABLES, 0, 0, 0, -1);
        return;
    }
    int n = class_subobjects(ctx, cls, subs, ZK_SUBOBJECTS_MAX);
    ByteBuffer* ir = &ctx->static_init_ir;
    for (int i = 0; i < n; i++) {
        if (!class_has_virtual_bases(ctx, subs[i].cls))
            continue;
        int32_t place = subs[i].offset + class_vbptr_offset(ctx, subs[i].cls);
        bool served = false;
        for (int j = 0; j < i && !served; j++)
            served = class_has_virtual_bases(ctx, subs[j].cls) &&
                     subs[j].offset + class_vbptr_offset(ctx, subs[j].cls) == place;
        if (served)
            continue;  // the outer class's table, whose front is this one's, serves both
        int32_t list[ZK_VBASES_MAX];
        int m = class_virtual_bases(ctx, subs[i].cls, list, ZK_VBASES_MAX);
        int32_t at = (ctx->static_data_size + ZK_VBASE_SLOT_SIZE - 1) / ZK_VBASE_SLOT_SIZE * ZK_VBASE_SLOT_SIZE;
        ctx->static_data_size = at + (m + 1) * ZK_VBASE_SLOT_SIZE;
        VtableRow* row = vtable_row_add(ctx, d);
        if (!row)
            break;
        row->cls = cls;
        row->at = place;
        row->address = at;
        row->kind = ZK_ROW_VIRTUAL_BASES;
        for (int k = 0; k <= m; k++) {
            int32_t value = k ? virtual_base_complete_offset(ctx, cls, list[k - 1]) - place : 0;
            ir_item32(ctx, ir, ZK_IR_INT32, value);
            ir_item32(ctx, ir, ZK_IR_STATIC, at + k * ZK_VBASE_SLOT_SIZE);
            ir_byte(ctx, ir, ZK_IR_STORE32);
            ir_byte(ctx, ir, ZK_IR_POP);
        }
    }
    free(subs);
}

// The distance that a call of `slot` through the table of the object whose
// address `object` pushes adds to that address to give the callee's this.
void ir_push_vcall_this_delta(CompileContext* ctx, ByteBuffer* ir, const ByteBuffer* object, int slot)
{
    if (!object->length || !ir_room(ctx, ir, object->length + ZK_IR_ROOM))
        return;
    memcpy(ir->data + ir->length, object->data, (size_t)object->length);
    ir->length += object->length;
    ir_byte(ctx, ir, ctx->target.ir_load_pointer);
    ir_push_add_imm(ctx, ir, -(int64_t)(slot + 1 + ZK_VTABLE_HEAD_WORDS) * ctx->target.pointer_size);
    ir_byte(ctx, ir, ctx->target.ir_load_pointer);
    ir_byte(ctx, ir, ctx->target.ir_add_pointer);
}

static int32_t global_function(CompileContext* ctx, const char* name)
{
    int id = ZK_hashFindA(ctx->name_hash, name, (int)strlen(name));
    if (!id)
        return 0;
    int32_t s = name_global_symbol(ctx, id);
    return zk_sym_valid(ctx, s) && (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION) ? s : 0;
}

// A pure slot holds the library's abort: a call that reaches it ends the
// program with the library's message and status 3, not a jump to address 0.
void ir_push_pure_call_handler(CompileContext* ctx, ByteBuffer* ir)
{
    int32_t h = global_function(ctx, "abort");
    if (h) {
        zk_sym(ctx, h)->flags |= ZK_SF_USED;
        ir_item32(ctx, ir, ZK_IR_FUNC_ADDR, ZK_compile_get_defpos(ctx, h));
    } else {
        ir_item64(ctx, ir, ZK_IR_INT64, 0);
    }
}
