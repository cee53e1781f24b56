// Access to class members: the access that the labels of a member list give
// its members, the friend entries of a class, and the test whether the code
// being compiled may use a private or protected member (message 2248).
#include <string.h>

#include "zkcompile.h"
#include "zkdeclare.h"

enum {
    ZK_ACCESS_PUBLIC = 0,
    ZK_ACCESS_PROTECTED = 1,
    ZK_ACCESS_PRIVATE = 2,
    ZK_ACCESS_NONE = 3,            // private in a base: not even the derived class reaches it
    ZK_ACCESS_PATH_MAX = 64,
    ZK_PARTY_MAX = 32,
    ZK_MSG_NO_ACCESS = 2248,
    ZK_ACCESS_KEYWORD_SHIFT = 16,  // the keyword (0 private, 1 protected) above the site
    ZK_FRIEND_SCAN_MAX = 1 << 16,
};

// True for the records whose flags word carries the access of a member: data
// members, member functions and the aliases of constants and enumerators.
static bool access_bearing(const SymbolRecord* r, int name)
{
    return name != ZK_NAME_CLASS_BASE &&
           (r->kind <= ZK_TC_CLASS || r->kind == ZK_KIND_ALIAS || r->kind == ZK_KIND_USING);
}

// The using-declaration among cls's own members that names `name`, or 0.
static int32_t using_entry_of(CompileContext* ctx, int32_t cls, int name)
{
    SymbolRecord* c = zk_sym(ctx, cls);
    int32_t p = cls + ZK_SYMBOL_HEAD;
    int32_t end = c->file_line == ZK_ADDRESS_NONE ? ctx->symbol_store_length : p + c->children_length;
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= end && guard < ZK_FRIEND_SCAN_MAX; guard++) {
        SymbolRecord* r = zk_sym(ctx, p);
        if (r->children_length < 0)
            break;
        if (r->kind == ZK_KIND_USING && zk_sym_name(ctx, p) == name)
            return p;
        p += ZK_SYMBOL_OVERHEAD + r->children_length;
    }
    return 0;
}

enum { ZK_TYPE_ACCESS_ENTRY = 4, ZK_TYPE_ACCESS_STEP = 64, ZK_OOM_TYPE_ACCESS = 34403 };

// Keeps the access of a type declared in a member list; a type's flags word means other things.
static void type_access_note(CompileContext* ctx, DeclState* d, int32_t type, int32_t cls, uint32_t access)
{
    ZkIntList* l = &d->type_access;
    if (l->count + ZK_TYPE_ACCESS_ENTRY > l->capacity &&
        !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, ZK_TYPE_ACCESS_ENTRY, 4, ZK_TYPE_ACCESS_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_TYPE_ACCESS, 0, 0, 0, -1);
        return;
    }
    l->data[l->count++] = type;
    l->data[l->count++] = zk_sym_name(ctx, type);
    l->data[l->count++] = cls;
    l->data[l->count++] = (int32_t)access;
}

// The access a type was declared with in the member list of *cls (0: public or none).
static uint32_t type_access_of(CompileContext* ctx, int32_t type, int32_t* cls)
{
    DeclState* d = ctx->decl;
    if (!d)
        return 0;
    const ZkIntList* l = &d->type_access;
    // The record and its name both agree: a record of a scope that ended does not count.
    for (int i = l->count - ZK_TYPE_ACCESS_ENTRY; i >= 0; i -= ZK_TYPE_ACCESS_ENTRY)
        if (l->data[i] == type && l->data[i + 1] == zk_sym_name(ctx, type) && zk_sym_valid(ctx, l->data[i + 2])) {
            *cls = l->data[i + 2];
            return (uint32_t)l->data[i + 3];
        }
    return 0;
}

void member_access_mark(CompileContext* ctx)
{
    DeclState* d = ctx->decl;
    if (!d || !d->access_class || !zk_sym_valid(ctx, d->access_class))
        return;
    // The open class's records walked from its first; those from the label on take its access.
    int32_t p = d->access_class + ZK_SYMBOL_HEAD, end = ctx->symbol_store_length;
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= end && guard < (1 << 20); guard++) {
        SymbolRecord* r = zk_sym(ctx, p);
        if (r->children_length < 0 || (int64_t)p + ZK_SYMBOL_OVERHEAD + r->children_length > end)
            break;
        if (p >= d->access_from && access_bearing(r, zk_sym_name(ctx, p)))
            r->flags = (r->flags & ~ZK_SF_ACCESS) | d->member_access;
        else if (p >= d->access_from && r->kind == ZK_KIND_TYPE_NAME && d->member_access && zk_sym_name(ctx, p) > 0)
            type_access_note(ctx, d, p, d->access_class, d->member_access);
        p += ZK_SYMBOL_OVERHEAD + r->children_length;
    }
    d->access_from = p;
}

void member_access_begin(CompileContext* ctx, int32_t cls, int code, MemberAccessState* saved)
{
    DeclState* d = decl_state(ctx);
    saved->access = d ? d->member_access : 0;
    saved->cls = d ? d->access_class : 0;
    if (!d)
        return;
    member_access_mark(ctx);  // the members of an enclosing list declared so far
    d->member_access = code == ZK_TC_CLASS ? ZK_SF_PRIVATE : 0;
    d->access_class = cls;
    d->access_from = ctx->symbol_store_length;
}

void member_access_set(CompileContext* ctx, uint32_t access)
{
    DeclState* d = ctx->decl;
    if (!d || !d->access_class)
        return;
    member_access_mark(ctx);
    d->member_access = access;
}

void member_access_end(CompileContext* ctx, const MemberAccessState* saved)
{
    DeclState* d = ctx->decl;
    if (!d)
        return;
    member_access_mark(ctx);
    // A class nested in a member list takes the access that the list gives there.
    if (saved->cls && saved->access && zk_sym_valid(ctx, d->access_class) && d->access_class != saved->cls &&
        zk_sym_name(ctx, d->access_class) > 0)
        type_access_note(ctx, d, d->access_class, saved->cls, saved->access);
    d->member_access = saved->access;
    d->access_class = saved->cls;
    d->access_from = ctx->symbol_store_length;  // the enclosing list goes on behind the closed class
}

int32_t friend_entry_add(CompileContext* ctx, int name, int32_t symbol, int line)
{
    if (!name)
        return 0;
    int32_t s = ZK_compile_create_variable(ctx, ZK_NAME_FRIEND, line, 0, 0);
    if (!s)
        return 0;
    SymbolRecord* r = zk_sym(ctx, s);
    r->kind = ZK_KIND_FRIEND_CLASS;
    r->type_code = ZK_KIND_FRIEND_CLASS;
    r->type = name;
    r->owner = zk_sym_valid(ctx, symbol) ? symbol : 0;
    return s;
}

// The class that a record names (a class type record, or a record whose type is one), or 0.
static int32_t class_of(CompileContext* ctx, int32_t s)
{
    if (!zk_sym_valid(ctx, s))
        return 0;
    int32_t c = class_of_type_name(ctx, s);
    if (!c && zk_sym(ctx, s)->kind != ZK_KIND_TYPE_NAME)
        c = class_of_type_name(ctx, zk_sym(ctx, s)->type);
    return c;
}

static bool same_class_record(CompileContext* ctx, int32_t a, int32_t b)
{
    int32_t ca = class_of(ctx, a), cb = class_of(ctx, b);
    if (!ca || !cb)
        return false;
    if (ca == cb)
        return true;
    // Two records of one class: the same name declared in the same scope.
    return zk_sym_name(ctx, ca) == zk_sym_name(ctx, cb) && zk_sym_name(ctx, ca) > 0 &&
           zk_sym(ctx, ca)->owner == zk_sym(ctx, cb)->owner;
}

bool same_class(CompileContext* ctx, int32_t a, int32_t b)
{
    return same_class_record(ctx, a, b);
}

// The code being compiled: its function and the classes whose member it is
// (the function's class and the classes that enclose it, the class whose
// member list is open).
struct AccessParty {
    int32_t function;
    int count;
    int32_t classes[ZK_PARTY_MAX];
};

static void party_add_chain(CompileContext* ctx, AccessParty* a, int32_t s)
{
    for (int guard = 0; zk_sym_valid(ctx, s) && guard < ZK_PARTY_MAX && a->count < ZK_PARTY_MAX; guard++) {
        SymbolRecord* r = zk_sym(ctx, s);
        int32_t c = r->kind == ZK_KIND_TYPE_NAME ? class_of_type_name(ctx, s) : 0;
        if (c)
            a->classes[a->count++] = c;
        if (r->owner == s)
            break;
        s = r->owner;
    }
}

static void party_of_context(CompileContext* ctx, AccessParty* a)
{
    a->function = zk_sym_valid(ctx, ctx->current_function) ? ctx->current_function : 0;
    a->count = 0;
    party_add_chain(ctx, a, a->function);
    party_add_chain(ctx, a, ctx->member_scope);
    party_add_chain(ctx, a, ctx->defining_class);
}

static int last_name(CompileContext* ctx, int32_t s)
{
    int n = zk_sym_name(ctx, s);
    return n > 0 ? name_last_component(ctx, n) : n;
}

static bool is_operator_function(CompileContext* ctx, int32_t f)
{
    int n = last_name(ctx, f);
    if (n <= 0)
        return false;
    for (int k = 1; k < ZK_OPERATOR_NAME_COUNT; k++)
        if (ctx->operator_names[k] == n)
            return true;
    return false;
}

// True when a friend entry of cls names the function f or the class k.
static bool friend_of(CompileContext* ctx, int32_t cls, int32_t f, int32_t k)
{
    SymbolRecord* c = zk_sym(ctx, cls);
    int32_t p = cls + ZK_SYMBOL_HEAD;
    int32_t end = c->file_line == ZK_ADDRESS_NONE ? ctx->symbol_store_length : p + c->children_length;
    int fn = f ? last_name(ctx, f) : 0, kn = k ? last_name(ctx, k) : 0;
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= end && guard < ZK_FRIEND_SCAN_MAX; guard++) {
        SymbolRecord* r = zk_sym(ctx, p);
        if (r->children_length < 0)
            break;
        if (r->kind == ZK_KIND_FRIEND_CLASS && zk_sym_name(ctx, p) == ZK_NAME_FRIEND) {
            int n = r->type > 0 ? name_last_component(ctx, r->type) : 0;
            int32_t named = class_of(ctx, r->owner);
            if (k && named && same_class_record(ctx, named, k))
                return true;
            if (n && !named && ((fn && n == fn) || (kn && n == kn)))
                return true;
        }
        p += ZK_SYMBOL_OVERHEAD + r->children_length;
    }
    return false;
}

static bool party_member_of(CompileContext* ctx, const AccessParty* a, int32_t cls)
{
    for (int i = 0; i < a->count; i++)
        if (same_class_record(ctx, a->classes[i], cls))
            return true;
    return false;
}

bool friend_access_to_class(CompileContext* ctx, int32_t record, int32_t cls)
{
    int32_t c = class_of(ctx, cls);
    if (!c)
        return false;
    if (zk_sym_valid(ctx, record))
        return class_of(ctx, record) && friend_of(ctx, c, 0, class_of(ctx, record));
    int32_t f = ctx->current_function;
    if (!zk_sym_valid(ctx, f) || zk_sym_name(ctx, f) < 0)
        return false;
    if (is_operator_function(ctx, f))
        return true;  // operator functions reach the members of every class
    return friend_of(ctx, c, f, 0);
}

bool scope_friend_of_class(CompileContext* ctx, int32_t symbol, int32_t cls)
{
    int32_t c = class_of(ctx, cls);
    if (!c)
        return false;
    AccessParty a;
    a.count = 0;
    party_add_chain(ctx, &a, symbol);
    for (int i = 0; i < a.count; i++)
        if (friend_of(ctx, c, 0, a.classes[i]))
            return true;
    return false;
}

// The code being compiled is a friend of cls: its function, or a class that encloses it.
static bool party_friend_of(CompileContext* ctx, int32_t cls)
{
    return friend_access_to_class(ctx, 0, cls) || scope_friend_of_class(ctx, ctx->current_function, cls) ||
           scope_friend_of_class(ctx, ctx->member_scope, cls) || scope_friend_of_class(ctx, ctx->defining_class, cls);
}

// True when code of the party may use a member of the given access as a member
// of cls; `object` is the class of the object it is reached through (0 for none).
static bool level_allowed(CompileContext* ctx, const AccessParty* a, int32_t cls, int level, int32_t object)
{
    if (level == ZK_ACCESS_PUBLIC)
        return true;
    if (level == ZK_ACCESS_NONE)
        return false;
    if (party_member_of(ctx, a, cls) || party_friend_of(ctx, cls))
        return true;
    if (level != ZK_ACCESS_PROTECTED)
        return false;
    // A protected member, in a member of a derived class, through an object of that class.
    for (int i = 0; i < a->count; i++) {
        int32_t k = a->classes[i];
        if (!is_base_of(ctx, k, cls))
            continue;
        if (!object || same_class_record(ctx, object, k) || is_base_of(ctx, object, k))
            return true;
    }
    return false;
}

static int member_level(uint32_t flags)
{
    return (flags & ZK_SF_PRIVATE) ? ZK_ACCESS_PRIVATE : (flags & ZK_SF_PROTECTED) ? ZK_ACCESS_PROTECTED
                                                                                  : ZK_ACCESS_PUBLIC;
}

static int base_level(uint32_t flags)
{
    return (flags & ZK_BASE_PRIVATE) ? ZK_ACCESS_PRIVATE : (flags & ZK_BASE_PROTECTED) ? ZK_ACCESS_PROTECTED
                                                                                      : ZK_ACCESS_PUBLIC;
}

// The base records that lead from cls to its base target, depth first: their number, or -1.
static int base_path(CompileContext* ctx, int32_t cls, int32_t target, int32_t* links, int depth)
{
    if (same_class_record(ctx, cls, target))
        return depth;
    if (depth >= ZK_ACCESS_PATH_MAX)
        return -1;
    for (int k = 0; k < ZK_BASES_MAX; k++) {
        int32_t b = class_base_record(ctx, cls, k);
        if (!b)
            break;
        int32_t base = class_of(ctx, zk_sym(ctx, b)->type);
        if (!base)
            continue;
        links[depth] = b;
        int n = base_path(ctx, base, target, links, depth + 1);
        if (n >= 0)
            return n;
    }
    return -1;
}

static int32_t link_class(CompileContext* ctx, int32_t named, const int32_t* links, int i)
{
    return i == 0 ? named : class_of(ctx, zk_sym(ctx, links[i - 1])->type);
}

bool member_access_allowed(CompileContext* ctx, int32_t member, int32_t holder, int32_t named, int32_t object)
{
    if (!zk_sym_valid(ctx, member) || ctx->settings.c_mode_depth)
        return true;
    SymbolRecord* m = zk_sym(ctx, member);
    if (!access_bearing(m, zk_sym_name(ctx, member)))
        return true;
    int32_t n = class_of(ctx, holder), o = class_of(ctx, named);
    if (!n)
        return true;
    if (!o)
        o = n;
    if (!(m->flags & ZK_SF_ACCESS) && (o == n || !(zk_sym(ctx, o)->flags & ZK_SF_HAS_BASES)))
        return true;  // a public member named in its own class
    int32_t links[ZK_ACCESS_PATH_MAX];
    int k = base_path(ctx, o, n, links, 0);
    if (k < 0) {
        k = 0;
        o = n;
    }
    AccessParty a;
    party_of_context(ctx, &a);
    if (m->flags & ZK_SF_STATIC || m->kind == ZK_KIND_ALIAS)
        object = 0;
    int level = member_level(m->flags);
    // A using-declaration on the way gives the member its own access in its class.
    for (int i = 0; i < k; i++) {
        int32_t u = using_entry_of(ctx, link_class(ctx, o, links, i), zk_sym_name(ctx, member));
        if (u) {
            level = member_level(zk_sym(ctx, u)->flags);
            k = i;
            break;
        }
    }
    for (int i = k; i >= 0; i--) {
        if (level_allowed(ctx, &a, link_class(ctx, o, links, i), level, object)) {
            // The member is reached as one of that class: the way there must be open too.
            bool way = true;
            for (int j = 0; j < i && way; j++)
                way = level_allowed(ctx, &a, link_class(ctx, o, links, j), base_level(zk_sym(ctx, links[j])->flags),
                                    0);
            if (way)
                return true;
        }
        if (i > 0) {
            int b = base_level(zk_sym(ctx, links[i - 1])->flags);
            level = level >= ZK_ACCESS_PRIVATE ? ZK_ACCESS_NONE : (b > level ? b : level);
        }
    }
    return false;
}

bool member_access_check(CompileContext* ctx, int32_t member, int32_t holder, int32_t named, int32_t object,
                         int site, int line)
{
    if (member_access_allowed(ctx, member, holder, named, object))
        return true;
    SymbolRecord* m = zk_sym(ctx, member);
    int keyword = (m->flags & ZK_SF_PROTECTED) ? 1 : 0;
    int32_t n = class_of(ctx, holder);
    int name = zk_sym_name(ctx, member);
    if (name == ZK_NAME_CONSTRUCTOR && n)
        name = zk_sym_name(ctx, n);  // a constructor is named by its class
    ZK_compile_err(ZK_MSG_NO_ACCESS, ctx, name, (keyword << ZK_ACCESS_KEYWORD_SHIFT) | site, n ? n : holder, member,
                   line);
    return false;
}

bool type_access_check(CompileContext* ctx, int32_t type, int line)
{
    if (!zk_sym_valid(ctx, type) || ctx->settings.c_mode_depth)
        return true;
    int32_t holder = 0;
    uint32_t access = type_access_of(ctx, type, &holder);
    holder = access ? class_of(ctx, holder) : 0;
    if (!holder)
        return true;
    AccessParty a;
    party_of_context(ctx, &a);
    if (level_allowed(ctx, &a, holder, member_level(access), 0))
        return true;
    int keyword = (access & ZK_SF_PROTECTED) ? 1 : 0;
    ZK_compile_err(ZK_MSG_NO_ACCESS, ctx, last_name(ctx, type), (keyword << ZK_ACCESS_KEYWORD_SHIFT) | ZK_ACCESS_AT_TYPE,
                   holder, type, line);
    return false;
}

bool member_named_check(CompileContext* ctx, int32_t member, int32_t named, int32_t object, int site, int line)
{
    if (!zk_sym_valid(ctx, member) || ctx->settings.c_mode_depth)
        return true;
    int32_t holder = class_of(ctx, named);
    if (!holder)
        return true;
    // The class that holds the member: where the lookup through named's bases finds its name.
    int found_in = holder;
    if (class_member_lookup(ctx, &found_in, zk_sym_name(ctx, member), ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS))
        holder = found_in;
    int32_t owner = zk_sym(ctx, member)->owner;
    if ((zk_sym(ctx, member)->flags & ZK_SF_FUNCTION) && class_of(ctx, owner))
        holder = class_of(ctx, owner);
    return member_access_check(ctx, member, holder, named, object, site, line);
}

bool member_name_check(CompileContext* ctx, int32_t member, bool of_object, int line)
{
    if (!zk_sym_valid(ctx, member) || ctx->settings.c_mode_depth || !ctx->member_scope)
        return true;
    SymbolRecord* m = zk_sym(ctx, member);
    if (!access_bearing(m, zk_sym_name(ctx, member)) ||
        !((m->flags & ZK_SF_ACCESS) || of_object || class_of(ctx, m->owner)))
        return true;  // no member, or a public one that no base can have narrowed
    AccessParty a;
    party_of_context(ctx, &a);
    if (!a.count)
        return true;
    // Named without a class inside a member: a member of that class, its bases or its enclosing classes.
    for (int i = 0; i < a.count; i++) {
        int found_in = a.classes[i];
        if (class_member_lookup(ctx, &found_in, zk_sym_name(ctx, member), ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS))
            return member_named_check(ctx, member, a.classes[i], a.classes[i],
                                      (zk_sym(ctx, member)->flags & ZK_SF_FUNCTION) ? ZK_ACCESS_AT_FUNCTION
                                                                                    : ZK_ACCESS_AT_QUALIFIED,
                                      line);
    }
    return true;
}

// The number of base subobjects of class target in cls (up to 2).
// The paths from cls to target along non-virtual bases (up to 2).
static int fixed_paths(CompileContext* ctx, int32_t cls, int32_t target, int depth)
{
    if (same_class_record(ctx, cls, target))
        return 1;
    if (depth >= ZK_ACCESS_PATH_MAX)
        return 0;
    int n = 0;
    for (int k = 0; k < ZK_BASES_MAX && n < 2; k++) {
        int32_t b = class_base_record(ctx, cls, k);
        if (!b)
            break;
        int32_t base = class_of(ctx, zk_sym(ctx, b)->type);
        if (base && !(zk_sym(ctx, b)->flags & ZK_BASE_VIRTUAL))
            n += fixed_paths(ctx, base, target, depth + 1);
    }
    return n;
}

// The subobjects of class target in a cls object (up to 2): a virtual base's are there once.
static int base_count(CompileContext* ctx, int32_t cls, int32_t target, int depth)
{
    int n = fixed_paths(ctx, cls, target, depth);
    int32_t vbases[ZK_VBASES_MAX];
    int m = class_virtual_bases(ctx, cls, vbases, ZK_VBASES_MAX);
    for (int i = 0; i < m && n < 2; i++)
        n += fixed_paths(ctx, vbases[i], target, depth + 1);
    return n;
}

bool base_conversion_allowed(CompileContext* ctx, int32_t derived, int32_t base)
{
    if (class_of(ctx, derived) && class_of(ctx, base) &&
        base_count(ctx, class_of(ctx, derived), class_of(ctx, base), 0) > 1)
        return false;  // the base is there twice: the conversion is ambiguous
    int32_t d = class_of(ctx, derived), b = class_of(ctx, base);
    if (!d || !b || ctx->settings.c_mode_depth)
        return true;
    int32_t links[ZK_ACCESS_PATH_MAX];
    int k = base_path(ctx, d, b, links, 0);
    if (k <= 0)
        return true;
    AccessParty a;
    party_of_context(ctx, &a);
    for (int j = 0; j < k; j++)
        if (!level_allowed(ctx, &a, link_class(ctx, d, links, j), base_level(zk_sym(ctx, links[j])->flags), 0))
            return false;
    return true;
}

int friend_declared_name(CompileContext* ctx, const char* text, int pos, int end, bool* is_class)
{
    // friend class X; friend X; friend R f(...); friend R N::f(...): the name before
    // the parameter list (or the class key's name), skipping template arguments.
    int line = ctx->current_line;
    int last = 0, angle = 0, p = pos;
    *is_class = false;
    for (int guard = 0; p < end && guard < ZK_FRIEND_SCAN_MAX; guard++) {
        char c = 0;
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (p >= end)
            break;
        unsigned char u = (unsigned char)c;
        if (u == ZK_TOK_NAME && p + ZK_TOK_WORD_SIZE <= end) {
            int row = keyword_row_at(ctx, text, p, end);
            if (row == ZK_KW_CLASS || row == ZK_KW_STRUCT || row == ZK_KW_UNION) {
                *is_class = true;
            } else if (row == ZK_KW_OPERATOR) {
                last = 0;  // an operator function reaches every class without a friend entry
                break;
            } else if (!angle && row < 0) {
                int32_t v;
                memcpy(&v, text + p + 1, 4);
                last = v;
                if (*is_class)
                    break;
            }
            p += ZK_TOK_WORD_SIZE;
            continue;
        }
        if (u == ZK_TOK_SYMBOL && p + ZK_TOK_WORD_SIZE <= end) {
            int32_t v;
            memcpy(&v, text + p + 1, 4);
            if (!angle && zk_sym_valid(ctx, v))
                last = zk_sym_name(ctx, v);
            p += ZK_TOK_WORD_SIZE;
            if (*is_class)
                break;
            continue;
        }
        if (c == '<')
            angle++;
        else if (c == '>' && angle)
            angle--;
        else if (c == '(' || c == ';' || c == '{' || c == '}' || c == '=')
            break;
        p += u < ZK_TOKEN_TEXT ? zk_marker_size(u) : 1;
    }
    ctx->current_line = line;
    if (!*is_class) {
        // friend X; names a class as well.
        char c = 0;
        ZK_compile_get_nextchar(ctx, text, p, end, &c);
        ctx->current_line = line;
        if (c == ';')
            *is_class = true;
    }
    return last > 0 ? last : 0;
}
