// Member lookup in classes, structures, unions and enumerations: the
// members of a type record walked from the last to the first, through the
// anonymous members and (on request) the base classes.
#include <string.h>

#include "zkcompile.h"

enum { ZK_LOOKUP_DEPTH_MAX = 100 };

static bool is_class_code(int code)
{
    return code >= ZK_TC_STRUCT && code <= ZK_TC_CLASS;
}

// The class or enumeration that a type record stands for (one named-type level followed).
static int32_t lookup_target(CompileContext* ctx, int32_t c)
{
    if (!zk_sym_valid(ctx, c))
        return 0;
    SymbolRecord* r = zk_sym(ctx, c);
    if ((r->kind == ZK_KIND_TYPE_NAME || r->kind == ZK_KIND_ALIAS || is_class_code(r->kind)) && r->type != c &&
        zk_sym_valid(ctx, r->type) && zk_sym(ctx, r->type)->kind == ZK_KIND_TYPE_NAME)
        c = r->type;
    r = zk_sym(ctx, c);
    if (r->kind != ZK_KIND_TYPE_NAME && !is_class_code(r->kind))
        return 0;
    return c;
}

// End of the member records of c: the store end while its member list is open.
static int32_t members_end(CompileContext* ctx, int32_t c, SymbolRecord* r)
{
    if (r->file_line == ZK_ADDRESS_NONE)
        return ctx->symbol_store_length;
    return c + ZK_SYMBOL_HEAD + r->children_length;
}

// The enumerator of an enumeration's list, which follows its type record.
static int32_t enumerator_lookup(CompileContext* ctx, int32_t e, int name)
{
    int32_t p = e + ZK_SYMBOL_OVERHEAD + zk_sym(ctx, e)->children_length;
    while (zk_sym_valid(ctx, p)) {
        SymbolRecord* r = zk_sym(ctx, p);
        if (r->kind != ZK_KIND_ALIAS || r->type != e)
            break;
        if (zk_sym_name(ctx, p) == name)
            return p;
        p += ZK_SYMBOL_OVERHEAD + r->children_length;
    }
    return 0;
}

static int32_t members_lookup(CompileContext* ctx, int32_t* cls, int name, int flags, int depth)
{
    int32_t c = lookup_target(ctx, *cls);
    if (!c || depth > ZK_LOOKUP_DEPTH_MAX)
        return 0;
    SymbolRecord* r = zk_sym(ctx, c);
    if (r->type_code <= ZK_TC_LAST_INTEGER) {
        int32_t m = enumerator_lookup(ctx, c, name);
        if (m && (flags & ZK_LOOKUP_WRITE_CLASS))
            *cls = c;
        return m;
    }
    if (!is_class_code(r->type_code))
        return 0;
    int32_t first = c + ZK_SYMBOL_HEAD, pos = members_end(ctx, c, r);
    int32_t bases[ZK_LOOKUP_DEPTH_MAX];
    int base_count = 0;
    while (pos > first) {
        if (pos - ZK_SYMBOL_OVERHEAD < first)
            break;
        int32_t k, back;
        memcpy(&k, ctx->symbol_store + pos - 4, 4);
        memcpy(&back, ctx->symbol_store + pos - 8, 4);
        int64_t start = (int64_t)pos - 4 - back;
        if (back < ZK_SYMBOL_BACK_EXTRA || start < first)
            return 0;
        int32_t child = (int32_t)start;
        pos = child;
        SymbolRecord* m = zk_sym(ctx, child);
        if (k == name) {
            if ((flags & ZK_LOOKUP_TYPES) && m->kind != ZK_KIND_TYPE_NAME && m->kind != ZK_KIND_TEMPLATE)
                continue;
            if (flags & ZK_LOOKUP_WRITE_CLASS)
                *cls = c;
            return child;
        }
        if (k <= ZK_NAME_FIRST_ANONYMOUS && is_class_code(m->kind) && !(flags & ZK_LOOKUP_TYPES)) {
            // An anonymous struct or union member: its members belong to this class.
            int32_t inner = m->type;
            int32_t hit = members_lookup(ctx, &inner, name, flags & ~ZK_LOOKUP_BASES, depth + 1);
            if (hit) {
                if (flags & ZK_LOOKUP_WRITE_CLASS)
                    *cls = c;
                return hit;
            }
        }
        if (k == ZK_NAME_CLASS_BASE && m->kind == ZK_KIND_CLASS_BASE && base_count < ZK_LOOKUP_DEPTH_MAX)
            bases[base_count++] = m->type;
    }
    if (flags & ZK_LOOKUP_BASES) {
        // The bases in declaration order (the walk met them last to first).
        for (int i = base_count - 1; i >= 0; i--) {
            int32_t b = bases[i];
            int32_t hit = members_lookup(ctx, &b, name, flags, depth + 1);
            if (hit) {
                if (flags & ZK_LOOKUP_WRITE_CLASS)
                    *cls = b;
                return hit;
            }
        }
    }
    return 0;
}

int class_member_lookup(CompileContext* ctx, int* cls, int name, int flags)
{
    if (!ctx || !cls || !ctx->symbol_store)
        return 0;
    int32_t c = *cls;
    int32_t m = members_lookup(ctx, &c, name, flags, 0);
    if (m && (flags & ZK_LOOKUP_WRITE_CLASS))
        *cls = c;
    return m;
}

int base_offset_find(CompileContext* ctx, int cls, int base)
{
    int32_t c = lookup_target(ctx, cls), b = lookup_target(ctx, base);
    if (!c || !b || c == b)
        return 0;
    SymbolRecord* r = zk_sym(ctx, c);
    if (!(r->flags & ZK_SF_HAS_BASES))
        return 0;
    int32_t p = c + ZK_SYMBOL_HEAD, end = members_end(ctx, c, r);
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= end && guard < 4096; guard++) {
        SymbolRecord* m = zk_sym(ctx, p);
        if (m->kind != ZK_KIND_CLASS_BASE)
            break;
        if (lookup_target(ctx, m->type) == b)
            return m->address;
        int inner = base_offset_find(ctx, m->type, b);
        if (inner)
            return m->address + inner;
        p += ZK_SYMBOL_OVERHEAD + m->children_length;
    }
    return 0;
}

int is_base_of(CompileContext* ctx, int32_t cls, int32_t other)
{
    int32_t c = lookup_target(ctx, cls), b = lookup_target(ctx, other);
    if (!c || !b || c == b || !(zk_sym(ctx, c)->flags & ZK_SF_HAS_BASES))
        return 0;
    SymbolRecord* r = zk_sym(ctx, c);
    int32_t p = c + ZK_SYMBOL_HEAD, end = members_end(ctx, c, r);
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= end && guard < 4096; guard++) {
        SymbolRecord* m = zk_sym(ctx, p);
        if (m->kind != ZK_KIND_CLASS_BASE)
            break;
        if (lookup_target(ctx, m->type) == b)
            return 1;
        int inner = is_base_of(ctx, m->type, b);
        if (inner)
            return inner + 1;
        p += ZK_SYMBOL_OVERHEAD + m->children_length;
    }
    return 0;
}

ZKAPI int ZK_STD ZK_get_struct_element(CompileContext* ctx, int* cls, int name, int structure, int* offset)
{
    if (offset)
        *offset = 0;
    if (!ctx || !zk_sym_valid(ctx, structure))
        return 0;
    SymbolRecord* s = zk_sym(ctx, structure);
    if (s->pointer_level || (s->flags & ZK_SF_FUNCTION))
        return 0;
    int32_t type = s->kind == ZK_KIND_TYPE_NAME && s->type == structure ? structure : s->type;
    int32_t found_in = cls && *cls ? *cls : type;
    int32_t m = class_member_lookup(ctx, &found_in, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS);
    if (!m)
        return 0;
    if (cls)
        *cls = found_in;
    if (offset)
        *offset = base_offset_find(ctx, lookup_target(ctx, type), found_in);
    return m;
}
