// The symbol store: creating symbols, finding what a name means at the
// current point of the compile, definition references, attribute records.
#include <stdlib.h>
#include <string.h>

#include "zkcompile.h"
#include "local_names.h"
#include "zkdeclare.h"
#include "zkinternal.h"
#include "zkstatements.h"

// Value words of a name hash entry, by name id.
static int32_t* hash_word(NameHashTable* t, int id, int field)
{
    return (int32_t*)((char*)t + id + field);
}

// While a local class is written into a body's symbol gap, its records (and
// the parameter records made past the store end) stay before the gap's end,
// leaving room for the class's trailer and the filler; false after 1111.
bool gap_write_room(CompileContext* ctx, int64_t need)
{
    if (!ctx->saved_store_length || !ctx->symbol_gap_end ||
        ctx->symbol_store_length + need <= (int64_t)ctx->symbol_gap_end - 2 * ZK_SYMBOL_OVERHEAD)
        return true;
    ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_SYMBOL_GAP_FULL, 0, 0, 0, -1);
    ctx->report_mode = ZK_REPORT_NONE;  // once per class: the rest of its member list fails alike
    return false;
}

ZKAPI int ZK_STD ZK_compile_create_variable(CompileContext* ctx, int name, int line, int copy_from,
                                            int child_length)
{
    if (child_length < 0)
        return 0;
    int64_t need = (int64_t)child_length + ZK_SYMBOL_OVERHEAD;
    if (!gap_write_room(ctx, need))
        return 0;
    if (!ctx->symbol_store || ctx->symbol_store_length + need >= ctx->symbol_store_capacity) {
        int64_t cap = zk_grow_capacity(ctx->symbol_store_length, ctx->symbol_store_capacity, need,
                                       ZK_STEP_CODE_BUFFER, 1);
        char* grown = cap < 0 ? NULL : (char*)zk_realloc(ctx->symbol_store, (size_t)cap);
        if (!grown) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_SYMBOL_STORE, 0, 0, 0, -1);
            return 0;
        }
        if (!ctx->symbol_store)
            memset(grown, 0, ZK_STORE_START);
        ctx->symbol_store = grown;
        ctx->symbol_store_capacity = (int32_t)cap;
    }
    int32_t s = ctx->symbol_store_length;
    if (copy_from && (copy_from < ZK_STORE_START || (int64_t)copy_from + child_length > s))
        copy_from = 0;  // a source outside the store copies nothing
    ctx->symbol_store_length += (int32_t)need;
    SymbolRecord* r = zk_sym(ctx, s);
    memset(r, 0, sizeof *r);
    char* children = ctx->symbol_store + s + ZK_SYMBOL_HEAD;
    if (copy_from)
        memmove(children, ctx->symbol_store + copy_from, (size_t)child_length);
    else
        memset(children, 0, (size_t)child_length);
    SymbolTrailer* t = (SymbolTrailer*)(children + child_length);
    t->name = name;
    t->back_distance = child_length + ZK_SYMBOL_BACK_EXTRA;
    r->address = -1;
    r->children_length = child_length;
    r->file_line = (uint32_t)(ctx->current_file & ZK_POS_FILE_MASK) | ((uint32_t)line << ZK_POS_FILE_BITS);
    if (ctx->scope_depth == 0 && name > 0 && name_hash_id(ctx, name)) {
        if (namespace_scope_now(ctx)) {
            // A name declared in a namespace is bound as its qualified name; one of C
            // linkage keeps its plain name and is bound under both.
            int q = namespace_qualify(ctx, name);
            if (!c_linkage_now(ctx)) {
                name = q;
                zk_sym_trailer(ctx, s)->name = name;
            } else if (q != name && name_hash_id(ctx, q)) {
                *hash_word(ctx->name_hash, q, ZK_HASH_ID_VALUE2) = s;
            }
        }
        *hash_word(ctx->name_hash, name, ZK_HASH_ID_VALUE2) = s;
    }
    if (name == ZK_SCOPE_MARKER)
        local_index_drop(ctx);  // its trailer reads as a marker
    else
        local_index_added(ctx, s, name);
    return s;
}

ZKAPI void ZK_STD ZK_compile_set_funcpara(CompileContext* ctx, int* out, uint32_t flags, const char* name,
                                          int name_length, int type_code)
{
    int id = ZK_hashAddA(&ctx->name_hash, name, name_length);
    int s = id ? ZK_compile_create_variable(ctx, id, 0, 0, 0) : 0;
    if (out)
        *out = s;
    if (!s)
        return;
    SymbolRecord* r = zk_sym(ctx, s);
    r->kind = (uint8_t)type_code;
    r->type_code = (uint8_t)type_code;
    r->flags = ZK_SF_FUNCTION_STATIC | flags;
}

// The previous record of a backward walk: its start, or 0 at the first
// record position or on a damaged trailer; a scope marker gives -1.
static int32_t walk_back(CompileContext* ctx, int32_t* pos)
{
    if (*pos - 4 < ZK_STORE_START)
        return 0;
    int32_t name;
    memcpy(&name, ctx->symbol_store + *pos - 4, 4);
    if (name == ZK_SCOPE_MARKER) {
        *pos -= 4;
        return -1;
    }
    if (*pos - ZK_SYMBOL_OVERHEAD < ZK_STORE_START)
        return 0;
    int32_t back;
    memcpy(&back, ctx->symbol_store + *pos - 8, 4);
    int64_t start = (int64_t)*pos - 4 - back;
    // A class whose member list is open ends in a trailer of its own header fields
    // (back distance ZK_OPEN_CLASS_BACK), so the members of an outer class and the
    // records before them are still reached from a nested member list.
    if ((back < ZK_SYMBOL_BACK_EXTRA && back != ZK_OPEN_CLASS_BACK) || start < ZK_STORE_START ||
        zk_sym(ctx, (int32_t)start)->children_length != back - ZK_SYMBOL_BACK_EXTRA)
        return 0;
    *pos = (int32_t)start;
    return (int32_t)start;
}

// The class whose member list is open when the scope marker just passed is
// that class's record (its position word holds the marker), else 0.
static int32_t open_class_at_marker(CompileContext* ctx, int32_t marker_pos)
{
    int32_t r = marker_pos + 4 - ZK_SYMBOL_HEAD;
    if (r < ZK_STORE_START)
        return 0;
    SymbolRecord* s = zk_sym(ctx, r);
    bool open = s->kind == ZK_KIND_TYPE_NAME && s->type_link == ZK_OPEN_CLASS_BACK &&
                s->children_length == ZK_OPEN_CLASS_CHILDREN && s->type == r;
    return open ? r : 0;
}

// A member of the bases of a class whose member list is open (its base
// records stand first in the list): the first base that has it.
static int32_t open_class_base_member(CompileContext* ctx, int32_t open, int name)
{
    int32_t p = open + ZK_SYMBOL_HEAD;
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= ctx->symbol_store_length && guard < 1024; guard++) {
        SymbolRecord* b = zk_sym(ctx, p);
        if (b->kind != ZK_KIND_CLASS_BASE || b->children_length < 0)
            break;
        int holder = b->type;
        int32_t hit = class_member_lookup(ctx, &holder, name, ZK_LOOKUP_BASES);
        if (hit)
            return hit;
        p += ZK_SYMBOL_OVERHEAD + b->children_length;
    }
    return 0;
}

// Type walk of mode 3: the type, template or namespace that record r names.
static int32_t type_walk(CompileContext* ctx, int32_t r)
{
    for (int guard = 0; zk_sym_valid(ctx, r) && guard < 4096; guard++) {
        SymbolRecord* s = zk_sym(ctx, r);
        if (s->type_code >= ZK_TC_STRUCT && s->type_code <= ZK_TC_CLASS &&
            (s->kind == ZK_KIND_TYPE_NAME || s->kind == s->type_code))
            return s->type;
        if (s->kind == ZK_KIND_TEMPLATE || s->kind == ZK_KIND_USING_NAMESPACE || s->kind == ZK_KIND_NAMESPACE)
            return r;
        if (s->kind == ZK_TC_ARRAY && zk_sym_valid(ctx, s->type_link)) {
            SymbolRecord* t = zk_sym(ctx, s->type_link);
            if (t->kind == ZK_KIND_TYPE_NAME &&
                ((t->type_code >= ZK_TC_STRUCT && t->type_code <= ZK_TC_CLASS) ||
                 (t->type_code <= ZK_TC_LAST_INTEGER && t->type > 0)))
                return t->type;
        }
        r = s->next;
    }
    return ctx->function_type_hint;
}

static bool is_enum_type_name(SymbolRecord* s)
{
    return s->kind == ZK_KIND_TYPE_NAME && s->type_code <= ZK_TC_LAST_INTEGER && s->type > 0;
}

static int found(CompileContext* ctx, int* id, int32_t s, bool member, int32_t base_offset = 0)
{
    if (zk_sym(ctx, s)->kind == ZK_KIND_USING && using_target(ctx, s))
        s = using_target(ctx, s);  // a using-declaration stands for its target
    uint32_t a = (uint32_t)zk_sym(ctx, s)->address;
    *id = (int)(member ? (a + (uint32_t)base_offset) | ZK_SLOT_MEMBER : a);
    return s;
}

// A record of the looked-up name met inside the scopes with `remaining`
// scope markers still below: the symbol it gives (id set), or 0 to go on.
static int32_t local_candidate(CompileContext* ctx, int* id, int32_t r, int mode, int remaining)
{
    SymbolRecord* s = zk_sym(ctx, r);
    if (mode == 3) {
        int32_t t = type_walk(ctx, r);
        return t ? found(ctx, id, t, false) : 0;
    }
    if (mode == 4)
        return is_enum_type_name(s) ? found(ctx, id, r, false) : 0;
    if (mode > 4)
        return 0;
    uint32_t a = (uint32_t)s->address;
    if (ctx->lambda_capture_mode == 1 && a >= ZK_SLOT_MEMBER && a <= ZK_SLOT_MEMBER_END && !s->owner)
        s->flags |= ZK_SF_CAPTURED;
    if (mode >= 1 && a >= ZK_SLOT_LOCAL && a <= ZK_SLOT_LOCAL_END && (s->flags & ZK_SF_EXTERN))
        return 0;
    if (remaining > ctx->lookup_depth || (s->flags & ZK_SF_BELOW_FLOOR) || s->file_line == ZK_ADDRESS_NONE)
        return found(ctx, id, r, false);
    return 0;
}

static int not_found(int* id, int name)
{
    *id = ZK_NAME_NOT_FOUND;
    return name;
}

// Class scope: the members of c and of the classes that own it.
static int32_t class_scope_lookup(CompileContext* ctx, int name, int32_t c, bool* member, int32_t* base_offset)
{
    for (int guard = 0; zk_sym_valid(ctx, c) && guard < 256; guard++) {
        SymbolRecord* cr = zk_sym(ctx, c);
        int32_t first = c + ZK_SYMBOL_HEAD, pos = first + cr->children_length;
        bool any = pos > first, anonymous = false;
        while (pos > first) {
            int32_t k;
            int32_t child = member_before(ctx, pos, first, &k);
            if (!child)
                return 0;
            pos = child;
            anonymous = anonymous || k <= ZK_NAME_FIRST_ANONYMOUS;
            if (k != name)
                continue;
            SymbolRecord* m = zk_sym(ctx, child);
            if (m->kind == ZK_KIND_USING && zk_sym_valid(ctx, m->address)) {
                // A base member named by a using-declaration: found as the base's own.
                int32_t target = m->address, holder = zk_sym_valid(ctx, m->type) ? m->type : c;
                SymbolRecord* t = zk_sym(ctx, target);
                if (!(t->flags & (ZK_SF_STATIC | ZK_SF_FUNCTION)) && t->kind < ZK_KIND_TYPE_NAME &&
                    t->kind != ZK_KIND_ALIAS) {
                    *member = true;
                    *base_offset = base_offset_find(ctx, c, holder);
                }
                return target;
            }
            if (!(m->flags & (ZK_SF_STATIC | ZK_SF_FUNCTION)) && m->kind < ZK_KIND_TYPE_NAME && m->kind != ZK_KIND_ALIAS) {
                bool other_object = ctx->decl && ctx->decl->object_slot_override;  // not the function's this
                if (!other_object && zk_sym_valid(ctx, ctx->current_function) &&
                    (zk_sym(ctx, ctx->current_function)->flags & ZK_SF_STATIC))
                    ZK_compile_err(ZK_MSG_STATIC_MEMBER_USE, ctx, child, ZK_SITE_CLASS_SCOPE, 0, 0, -1);
                *member = true;
            }
            return child;
        }
        if ((cr->flags & ZK_SF_HAS_BASES) || anonymous) {
            // A member of a base, at the base's offset in the object, or of an anonymous member.
            int holder = c;
            int32_t hit = class_member_lookup(ctx, &holder, name,
                                              ((cr->flags & ZK_SF_HAS_BASES) ? ZK_LOOKUP_BASES : 0) |
                                                  ZK_LOOKUP_WRITE_CLASS);
            if (hit) {
                SymbolRecord* m = zk_sym(ctx, hit);
                if (!(m->flags & (ZK_SF_STATIC | ZK_SF_FUNCTION)) && m->kind < ZK_KIND_TYPE_NAME &&
                    m->kind != ZK_KIND_ALIAS) {
                    *member = true;
                    *base_offset = base_offset_find(ctx, c, holder);
                }
                return hit;
            }
        }
        if (any && (zk_sym_name(ctx, c) == name || name_last_component(ctx, zk_sym_name(ctx, c)) == name))
            return c;
        int32_t owner = cr->owner;
        if (cr->kind == ZK_KIND_ALIAS && zk_sym_valid(ctx, cr->type))
            owner = zk_sym(ctx, cr->type)->owner;
        c = owner;
    }
    return 0;
}

ZKAPI int ZK_STD ZK_compile_get_variablename(CompileContext* ctx, int* id, int mode)
{
    int name = *id;
    if (!ctx->symbol_store)
        return not_found(id, name);
    int remaining = ctx->scope_depth;
    int32_t pos = ctx->symbol_store_length;
    bool member = false;
    int step = (!ctx->member_scope || (ctx->scope_depth == 0 && mode < 2)) ? 4 : (ctx->scope_depth ? 3 : 5);
    // Inside a member list the walk itself is taken: at the open class's scope
    // marker it finds the class's own name and the members of its bases.
    LocalNameIndex* x = remaining > 0 && !ctx->defining_class ? local_index_for_lookup(ctx, walk_back) : NULL;
    if (x) {
        // The records of the name that the walk below would meet, in its order.
        bool bottom = false;
        int32_t floor = local_index_floor(x, mode == 0 ? 1 : remaining, &bottom);
        int32_t at = ZK_LOCAL_INDEX_NONE, above = 0, r;
        while (mode != 1 && (r = local_index_next(x, name, floor, &at, &above)) != 0) {
            int32_t s = local_candidate(ctx, id, r, mode, remaining - above);
            if (s)
                return s;
        }
        if (bottom || mode == 0)
            return not_found(id, name);
        remaining = 0;
        step = mode == 1 ? 4 : ctx->member_scope ? 5 : 6;
    }
    for (int guard = 0; guard < (1 << 24); guard++) {
        if (step == 4) {
            step = remaining == 0 ? 7 : 3;
            continue;
        }
        if (step == 3) {
            int32_t r = walk_back(ctx, &pos);
            if (r == 0)
                return not_found(id, name);
            if (r < 0) {
                int32_t open = open_class_at_marker(ctx, pos);
                if (open && mode != 1 && mode != 4 && zk_sym(ctx, open)->text_offset == name)
                    return found(ctx, id, open, false);  // a class named inside its own member list
                int32_t inherited = open && (mode == 2 || mode == 3) ? open_class_base_member(ctx, open, name) : 0;
                if (inherited)
                    return found(ctx, id, inherited, false);
                if (mode == 0)
                    return not_found(id, name);
                remaining--;
                if (mode == 1)
                    step = 4;
                else
                    step = (ctx->member_scope && remaining == 0) ? 5 : 6;
                continue;
            }
            if (mode == 1)
                continue;
            if (zk_sym_name(ctx, r) != name)
                continue;
            int32_t s = local_candidate(ctx, id, r, mode, remaining);
            if (s)
                return s;
            continue;
        }
        if (step == 5) {
            int32_t base_offset = 0;
            int32_t r = class_scope_lookup(ctx, name, ctx->member_scope, &member, &base_offset);
            if (r)
                return found(ctx, id, r, member, base_offset);
            step = 6;
            continue;
        }
        if (step == 6) {
            step = 4;
            continue;
        }
        // Step 7: the enclosing namespaces, then the global symbol of the name.
        if (mode >= 2 && ctx->current_namespace) {
            int32_t n = namespace_lookup(ctx, name);
            if (n && mode <= 2)
                return found(ctx, id, n, false);
            if (n && mode == 3 && type_walk(ctx, n))
                return found(ctx, id, type_walk(ctx, n), false);
        }
        if (name_hash_id(ctx, name)) {
            if (ctx->private_scope && mode == 0)
                return not_found(id, name);
            int32_t g = name_global_symbol(ctx, name);
            if (g && zk_sym(ctx, g)->kind == ZK_KIND_USING && using_target(ctx, g))
                g = using_target(ctx, g);
            if (g) {
                if (mode <= 2)
                    return found(ctx, id, g, false);
                if (mode == 3) {
                    int32_t t = type_walk(ctx, g);
                    if (t)
                        return found(ctx, id, t, false);
                } else if (mode == 4 && is_enum_type_name(zk_sym(ctx, g))) {
                    return found(ctx, id, g, false);
                }
            }
        }
        // Step g: the names that using-directives make visible.
        if (mode != 0 && ctx->using_list && name_hash_id(ctx, name)) {
            int32_t parts[ZK_QUALIFIED_MAX];
            int n = qualified_name_parts(ctx, name, parts);
            int32_t u = using_lookup(ctx, parts, n, 0);
            if (u && mode <= 2)
                return found(ctx, id, u, false);
            if (u && mode == 3 && type_walk(ctx, u))
                return found(ctx, id, type_walk(ctx, u), false);
        }
        return not_found(id, name);
    }
    return not_found(id, name);
}

ZKAPI int ZK_STD ZK_compile_get_temp_pos(CompileContext* ctx, int s)
{
    if (!zk_sym_valid(ctx, s))
        return s;
    SymbolRecord* r = zk_sym(ctx, s);
    int32_t p = (int32_t)r->file_line;
    if ((r->flags & ZK_SF_TEMPORARY) && p > 0 && (int64_t)p + ZK_SYMBOL_OVERHEAD <= ctx->symbol_store_length)
        return p;
    return s;
}

// Appends bytes to the definition-reference buffer; false (reported) when it cannot grow.
static bool defref_reserve(CompileContext* ctx, int n)
{
    if (zk_buffer_reserve(&ctx->def_refs, n + ZK_END_ROOM, ZK_STEP_CODE_BUFFER))
        return true;
    ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_DEF_REFS, 0, 0, 0, -1);
    return false;
}
static void put(ByteBuffer* b, const void* p, int n)
{
    memcpy(b->data + b->length, p, (size_t)n);
    b->length += n;
}

// The head of a definition reference: two words the link step fills, the
// copy flag, and the file and line of the use.
static void defref_head(CompileContext* ctx, ByteBuffer* b, bool copy)
{
    int32_t zero = 0, line = ctx->current_line;
    uint8_t copy_flag = copy ? 1 : 0;
    int16_t file = (int16_t)ctx->current_file;
    put(b, &zero, 4);
    put(b, &zero, 4);
    put(b, &copy_flag, 1);
    put(b, &file, 2);
    put(b, &line, 4);
}

static void owner_list_add(CompileContext* ctx, int32_t owner)
{
    for (int i = 0; i < ctx->owner_count; i++)
        if (ctx->owner_list[i] == owner)
            return;
    if (ctx->owner_count >= ctx->owner_capacity &&
        !ZK_growRealloc((void**)&ctx->owner_list, ctx->owner_count, &ctx->owner_capacity, 1, 4, ZK_OWNER_LIST_STEP))
        return;
    ctx->owner_list[ctx->owner_count++] = owner;
}

// A function declared only inside a body (no file-scope declaration, no
// definition seen): its record and an adjacent function type record are
// copied into the body's symbol gap, where they outlive the body and the
// link step binds or reports it like any declared function. 0 when it cannot.
static int32_t block_function_keep(CompileContext* ctx, int32_t s)
{
    SymbolRecord* r = zk_sym(ctx, s);
    int32_t name = zk_sym_name(ctx, s), n = r->children_length + ZK_SYMBOL_OVERHEAD;
    int32_t gap_end = ctx->symbol_gap_end;
    if (!gap_end || ctx->saved_store_length)
        return 0;  // no gap that outlives the body
    // One kept record serves every use of the same declaration in the body.
    for (int32_t k = gap_end - ZK_GAP_SIZE; k + ZK_SYMBOL_OVERHEAD <= gap_end;) {
        SymbolRecord* g = zk_sym(ctx, k);
        int32_t size = g->children_length + ZK_SYMBOL_OVERHEAD;
        if (g->children_length < 0 || k + size >= gap_end)
            break;  // the filler that ends the gap's records
        if ((g->flags & ZK_SF_FUNCTION) && zk_sym_name(ctx, k) == name && g->children_length == r->children_length &&
            g->type_code == r->type_code && g->pointer_level == r->pointer_level && g->type == r->type &&
            memcmp(ctx->symbol_store + k + ZK_SYMBOL_HEAD, ctx->symbol_store + s + ZK_SYMBOL_HEAD,
                   (size_t)r->children_length) == 0)
            return k;
        k += size;
    }
    int32_t type = r->type_link == s + n && zk_sym_valid(ctx, r->type_link) ? r->type_link : 0;
    int32_t kept_type = 0;
    if (type) {
        SymbolRecord* t = zk_sym(ctx, type);
        kept_type = symbol_gap_record(ctx, zk_sym_name(ctx, type), ctx->current_line, type + ZK_SYMBOL_HEAD,
                                      t->children_length);
        if (!kept_type)
            return 0;
        memcpy(zk_sym(ctx, kept_type), zk_sym(ctx, type), ZK_SYMBOL_HEAD);
    }
    r = zk_sym(ctx, s);
    int32_t kept = symbol_gap_record(ctx, name, ctx->current_line, s + ZK_SYMBOL_HEAD, r->children_length);
    if (!kept)
        return 0;
    memcpy(zk_sym(ctx, kept), zk_sym(ctx, s), ZK_SYMBOL_HEAD);
    SymbolRecord* k = zk_sym(ctx, kept);
    k->address = -1;
    k->flags &= ~(uint32_t)ZK_SF_INLINE;  // no longer a block's declaration
    if (type)
        k->type_link = kept_type;
    return kept;
}

enum { ZK_CANDIDATES_MAX = 256 };  // overloads walked for a body's declaration

// The file-scope function of the same name and parameters as a function
// declared inside a body (an overload declared after it, or defined later); 0 when none.
static int32_t file_scope_function(CompileContext* ctx, int32_t s)
{
    SymbolRecord* r = zk_sym(ctx, s);
    int32_t c = name_global_symbol(ctx, zk_sym_name(ctx, s));
    for (int guard = 0; zk_sym_valid(ctx, c) && c != s && guard < ZK_CANDIDATES_MAX; guard++) {
        SymbolRecord* f = zk_sym(ctx, c);
        if ((f->flags & ZK_SF_FUNCTION) && !f->owner &&
            !param_list_compare(ctx, c, s + ZK_SYMBOL_HEAD, r->children_length, 1))
            return c;
        c = f->next;
    }
    return 0;
}

enum { ZK_MSG_DELETED_NAMED = 2280, ZK_DELETED_NAMED_CODE = 5 };

ZKAPI int ZK_STD ZK_compile_get_defpos(CompileContext* ctx, int s)
{
    if (!zk_sym_valid(ctx, s))
        return -1;
    SymbolRecord* r = zk_sym(ctx, s);
    if (r->address != -1 || ctx->unevaluated_depth || ctx->no_reference)
        return r->address;
    // A deleted function has no definition: naming it, called or not, is refused here.
    if ((r->flags & (ZK_SF_FUNCTION | ZK_SF_DELETED)) == (ZK_SF_FUNCTION | ZK_SF_DELETED))
        ZK_compile_err(ZK_MSG_DELETED_NAMED, ctx, s, ZK_DELETED_NAMED_CODE, 0, 0, -1);
    int32_t marked_owner = 0;
    for (int32_t o = r->owner, guard = 0; zk_sym_valid(ctx, o) && guard < 256; guard++) {
        SymbolRecord* orr = zk_sym(ctx, o);
        if (orr->kind == ZK_KIND_ALIAS && zk_sym_valid(ctx, orr->type))
            orr = zk_sym(ctx, o = orr->type);
        if (orr->flags & ZK_SF_CONST_MEMBER) {
            if (orr->marker) {
                owner_list_add(ctx, o);
                marked_owner = o;
            }
            break;
        }
        o = orr->owner;
    }
    int name = zk_sym_name(ctx, s);
    bool is_function = (r->flags & ZK_SF_FUNCTION) != 0;
    bool copy = ((r->flags & ZK_SF_INLINE) && !marked_owner && !is_function) ||
                (ctx->symbol_gap_end && ctx->symbol_gap_end < s && name);
    if (copy && !is_function) {
        int32_t g = name_global_symbol(ctx, name);
        if (g) {
            s = g;
            r = zk_sym(ctx, s);
            copy = false;
        }
    }
    if (copy && is_function && (r->flags & ZK_SF_INLINE) && !(r->flags & ZK_SF_DEFINED) && !r->owner) {
        if (int32_t g = file_scope_function(ctx, s)) {
            s = g;
            r = zk_sym(ctx, s);
            copy = false;
        } else if (int32_t kept = block_function_keep(ctx, s)) {
            s = kept;
            r = zk_sym(ctx, s);
            copy = false;
        }
    }
    int32_t n = r->children_length + ZK_SYMBOL_OVERHEAD;
    uint8_t pair = 0;
    if (copy && r->kind == ZK_TC_FUNCTION && r->type_link == s + n && zk_sym_valid(ctx, r->type_link)) {
        pair = ZK_DEFREF_COPY_PAIR;
        n += zk_sym(ctx, r->type_link)->children_length + ZK_SYMBOL_OVERHEAD;
    }
    if (!defref_reserve(ctx, 32 + (copy ? n : 0)))
        return -1;
    ByteBuffer* b = &ctx->def_refs;
    int32_t at = b->length, zero = 0;
    defref_head(ctx, b, copy);
    if (copy) {
        put(b, &pair, 1);
        put(b, &n, 4);
        put(b, ctx->symbol_store + s, n);
    } else {
        put(b, &s, 4);
    }
    memcpy(b->data + b->length, &zero, 4);  // not counted
    function_needed_add(ctx, copy && is_function ? -s : s);
    return (int)(ZK_DEFPOS_REFERENCE | (uint32_t)at);
}

// A definition reference to a function that is made later (its symbol is
// not there yet): settled by defpos_settle before the link step reads it.
int32_t defpos_pending(CompileContext* ctx)
{
    if (!defref_reserve(ctx, 32))
        return -1;
    ByteBuffer* b = &ctx->def_refs;
    int32_t at = b->length, zero = 0;
    defref_head(ctx, b, false);
    put(b, &zero, 4);
    memcpy(b->data + b->length, &zero, 4);  // not counted
    return (int32_t)(ZK_DEFPOS_REFERENCE | (uint32_t)at);
}

void defpos_settle(CompileContext* ctx, int32_t position, int32_t s)
{
    int32_t at = position & ~(int32_t)ZK_DEFPOS_REFERENCE;
    if (position < 0 || !(position & (int32_t)ZK_DEFPOS_REFERENCE) ||
        (int64_t)at + ZK_DEFREF_MIN_SIZE > ctx->def_refs.length)
        return;
    memcpy(ctx->def_refs.data + at + ZK_DEFREF_SYMBOL, &s, 4);
}

ZKAPI void ZK_STD ZK_compile_parapos_to_pattr(CompileContext* ctx, int s, AttrRecord* a, int no_named_type)
{
    if (!a)
        return;
    memset(a, 0, sizeof *a);
    a->symbol = s;
    a->value_class = ZK_VALUE_TO_LOAD;
    if (!zk_sym_valid(ctx, s))
        return;
    SymbolRecord* r = zk_sym(ctx, s);
    a->type_symbol = r->type;
    a->owner = r->owner;
    if (r->kind == ZK_KIND_ALIAS && zk_sym_valid(ctx, r->type))
        a->owner = zk_sym(ctx, r->type)->owner;
    a->kind = r->kind;
    a->type_code = r->type_code;
    a->pointer_level = r->pointer_level;
    a->dimension_count = r->dimension_count;
    a->qualifiers = r->qualifiers | ((r->flags & ZK_SF_CONST) ? 1 : 0);
    a->flags = r->flags;
    a->type_link = r->type_link;
    a->size = r->size;
    if (no_named_type)
        return;
    bool named = (r->type_code >= ZK_TC_STRUCT && r->type_code <= ZK_TC_CLASS) ||
                 (r->type_code <= ZK_TC_LAST_INTEGER && r->type > 0 && r->kind <= ZK_KIND_TYPE_NAME);
    int32_t t = r->type;
    int64_t limit = (int64_t)ctx->symbol_store_length - ZK_SYMBOL_OVERHEAD;
    if (named && t != s && t >= ZK_STORE_START && t < limit) {
        SymbolRecord* tr = zk_sym(ctx, t);
        if (tr->type >= ZK_STORE_START && tr->type < limit) {
            a->type_symbol = tr->type;
            if (r->kind != ZK_TC_ARRAY && !r->dimension_count)
                a->size = zk_sym(ctx, tr->type)->size;  // an array keeps its whole size
        }
    }
}
