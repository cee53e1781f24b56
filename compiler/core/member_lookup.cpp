// Member lookup in classes, structures, unions and enumerations: the
// members of a type record walked from the last to the first, through the
// anonymous members and (on request) the base classes.
#include <string.h>

#include "zkcompile.h"
#include "zkdeclare.h"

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

enum { ZK_BASE_DEPTH_MAX = 100 };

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
    SymbolRecord* er = zk_sym(ctx, e);
    int32_t p = e + ZK_SYMBOL_OVERHEAD + er->children_length, stop = ctx->symbol_store_length;
    if ((er->flags & ZK_CF_SCOPED_ENUM) && er->children_length >= 0) {
        p = e + ZK_SYMBOL_HEAD;  // enum class: its enumerators are its members
        stop = p + er->children_length;
    }
    while (zk_sym_valid(ctx, p) && p + ZK_SYMBOL_OVERHEAD <= stop) {
        SymbolRecord* r = zk_sym(ctx, p);
        if (r->kind != ZK_KIND_ALIAS || r->type != e)
            break;
        if (zk_sym_name(ctx, p) == name)
            return p;
        p += ZK_SYMBOL_OVERHEAD + r->children_length;
    }
    return 0;
}

// In a cls object, a member of class `holder` hides one of class `other` that
// is a virtual base of both.
static bool member_dominates(CompileContext* ctx, int32_t cls, int32_t holder, int32_t other)
{
    return holder != other && is_base_of(ctx, holder, other) && virtual_base_index(ctx, cls, other) != 0;
}

bool member_ambiguous(CompileContext* ctx, int32_t cls, int name, int32_t found, int line)
{
    int32_t c = lookup_target(ctx, cls);
    if (!c || !found || !(zk_sym(ctx, c)->flags & ZK_SF_HAS_BASES))
        return false;
    int32_t first = 0, first_holder = 0;
    int32_t p = c + ZK_SYMBOL_HEAD, end = members_end(ctx, c, zk_sym(ctx, c));
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= end && guard < 4096; guard++) {
        SymbolRecord* b = zk_sym(ctx, p);
        if (b->kind != ZK_KIND_CLASS_BASE || b->children_length < 0)
            break;
        int holder = b->type;
        int32_t hit = class_member_lookup(ctx, &holder, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS);
        if (hit) {
            SymbolRecord* h = zk_sym(ctx, hit);
            // One static member, enumerator or type reached twice is the same entity.
            bool shared = hit == first && ((h->flags & ZK_SF_STATIC) || h->kind >= ZK_KIND_TYPE_NAME ||
                                           h->kind == ZK_KIND_ALIAS);
            // A member of one virtual base reached along two paths is one member of one subobject.
            shared = shared || (hit == first && holder == first_holder && virtual_base_index(ctx, c, holder));
            shared = shared || (first && hit != first && (member_dominates(ctx, c, holder, first_holder) ||
                                                          member_dominates(ctx, c, first_holder, holder)));
            if (first && !shared) {
                ZK_compile_err(ZK_MSG_MEMBER_AMBIGUOUS, ctx, found, 0, 0, 0, line);
                return true;
            }
            if (!first) {
                first = hit;
                first_holder = holder;
            }
        }
        p += ZK_SYMBOL_OVERHEAD + b->children_length;
    }
    return false;
}

bool member_use_ambiguous(CompileContext* ctx, int32_t cls, int name, int32_t found, int line)
{
    int32_t c = lookup_target(ctx, cls);
    if (!c || !found || !(zk_sym(ctx, c)->flags & ZK_SF_HAS_BASES))
        return false;
    int own = c;
    if (class_member_lookup(ctx, &own, name, 0))
        return false;  // the class's own member hides the bases'
    int holder = c;
    if (class_member_lookup(ctx, &holder, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS) != found)
        return false;  // the name means something else here (a local, a parameter)
    return member_ambiguous(ctx, c, name, found, line);
}

int32_t enumerator_find(CompileContext* ctx, int32_t e, int name)
{
    for (int guard = 0; zk_sym_valid(ctx, e) && guard < 8; guard++) {
        SymbolRecord* r = zk_sym(ctx, e);
        if (r->kind != ZK_KIND_TYPE_NAME || r->pointer_level || r->type_code > ZK_TC_LAST_INTEGER)
            return 0;
        if (r->type == e)
            return enumerator_lookup(ctx, e, name);
        e = r->type;
    }
    return 0;
}

int32_t member_before(CompileContext* ctx, int32_t pos, int32_t first, int32_t* name)
{
    int32_t back;
    memcpy(name, ctx->symbol_store + pos - 4, 4);
    memcpy(&back, ctx->symbol_store + pos - 8, 4);
    int64_t start = (int64_t)pos - 4 - back;
    if (back < ZK_SYMBOL_BACK_EXTRA || start < first)
        return 0;
    return (int32_t)start;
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
    int32_t used = 0, used_holder = 0;  // a base function named by a using-declaration
    while (pos > first) {
        if (pos - ZK_SYMBOL_OVERHEAD < first)
            break;
        int32_t k;
        int32_t child = member_before(ctx, pos, first, &k);
        if (!child)
            return 0;
        pos = child;
        SymbolRecord* m = zk_sym(ctx, child);
        if (k == name && m->kind == ZK_KIND_USING && zk_sym_valid(ctx, m->address)) {
            // A using-declaration of the class: the base member it names, in the base that holds it.
            int32_t target = m->address, holder = m->type;
            if ((flags & ZK_LOOKUP_TYPES) && zk_sym(ctx, target)->kind != ZK_KIND_TYPE_NAME &&
                zk_sym(ctx, target)->kind != ZK_KIND_TEMPLATE)
                continue;
            if (zk_sym(ctx, target)->flags & ZK_SF_FUNCTION) {
                // The class's own function of the name comes first: the overload set starts from it.
                if (!used) {
                    used = target;
                    used_holder = zk_sym_valid(ctx, holder) ? holder : c;
                }
                continue;
            }
            if (flags & ZK_LOOKUP_WRITE_CLASS)
                *cls = zk_sym_valid(ctx, holder) ? holder : c;
            return target;
        }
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
    if (used) {
        if (flags & ZK_LOOKUP_WRITE_CLASS)
            *cls = used_holder;
        return used;
    }
    if (flags & ZK_LOOKUP_BASES) {
        // The bases in declaration order (the walk met them last to first).
        bool shared_bases = (r->flags & ZK_CF_VIRTUAL_BASES) != 0;
        int32_t best = 0, best_holder = 0;
        for (int i = base_count - 1; i >= 0; i--) {
            int32_t b = bases[i];
            int32_t hit = members_lookup(ctx, &b, name, flags | ZK_LOOKUP_WRITE_CLASS, depth + 1);
            if (!hit)
                continue;
            if (!shared_bases) {
                if (flags & ZK_LOOKUP_WRITE_CLASS)
                    *cls = b;
                return hit;
            }
            // A member of a virtual base is hidden by one of a class derived from it on another path.
            if (!best || (hit != best && member_dominates(ctx, c, b, best_holder))) {
                best = hit;
                best_holder = b;
            }
        }
        if (best && (flags & ZK_LOOKUP_WRITE_CLASS))
            *cls = best_holder;
        return best;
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

// The offset of the subobject of class b in class c, the first found depth
// first; false when b is no base of c. A virtual base has no fixed offset:
// its path is not taken (the virtual-base table reaches it).
static bool base_offset_walk(CompileContext* ctx, int32_t c, int32_t b, int depth, int* offset)
{
    SymbolRecord* r = zk_sym(ctx, c);
    if (!(r->flags & ZK_SF_HAS_BASES) || depth > ZK_BASE_DEPTH_MAX)
        return false;
    int32_t p = c + ZK_SYMBOL_HEAD, end = members_end(ctx, c, r);
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= end && guard < 4096; guard++) {
        SymbolRecord* m = zk_sym(ctx, p);
        if (m->kind != ZK_KIND_CLASS_BASE || m->children_length < 0)
            break;
        if (m->flags & ZK_BASE_VIRTUAL) {
            p += ZK_SYMBOL_OVERHEAD + m->children_length;
            continue;
        }
        int32_t t = lookup_target(ctx, m->type);
        int inner = 0;
        if (t == b || (t && base_offset_walk(ctx, t, b, depth + 1, &inner))) {
            *offset = m->address + inner;
            return true;
        }
        p += ZK_SYMBOL_OVERHEAD + m->children_length;
    }
    return false;
}

int base_offset_find(CompileContext* ctx, int cls, int base)
{
    int32_t c = lookup_target(ctx, cls), b = lookup_target(ctx, base);
    int offset = 0;
    if (!c || !b || c == b || !base_offset_walk(ctx, c, b, 0, &offset))
        return 0;
    return offset;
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
