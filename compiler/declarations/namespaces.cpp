// Namespaces: the tree of namespaces kept beside the symbol store, names
// declared in a namespace interned as qualified names ({count, name ids}),
// the namespace and using declarations, the closing "}", and the lookups
// through enclosing namespaces and using-directives.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "zkinternal.h"

enum {
    ZK_MSG_NAMESPACE_RESERVED = 2062,
    ZK_SITE_NAMESPACE_RESERVED = 888,
    ZK_MSG_NAMESPACE_SYNTAX = 2059,
    ZK_SITE_NAMESPACE_NAME_END = 1925,
    ZK_SITE_NAMESPACE_NO_NAME = 1923,
    ZK_MSG_NAMESPACE_NOT_HERE = 2870,
    ZK_MSG_ALIAS_REDEFINED = 2881,
    ZK_SITE_ALIAS_REDEFINED = 22,
    ZK_MSG_UNKNOWN_NAMESPACE = 2871,
    ZK_MSG_USING_UNRESOLVED = 2873,
    ZK_MSG_USING_TWICE = 2875,
    ZK_MSG_USING_NOT_BASE = 3210,
    ZK_MSG_NOT_IN_NAMESPACE = 2038,
    ZK_MSG_NOT_CLASS_OR_NAMESPACE = 2653,
    ZK_SITE_PATH_SEMICOLON = 1293,
    ZK_SITE_USING_SEMICOLON = 122,
    ZK_OOM_NAMESPACE_CHILDREN = 2870,  // internal numbers of message 1111
    ZK_OOM_NAMESPACE_PATH = 2871,
    ZK_OOM_QUALIFIED_NAME = 2872,
    ZK_PATH_WORDS = ZK_QUALIFIED_MAX + 2,  // count, components, the free slot
    ZK_FOLD_GUARD = 64,                    // components read from one qualified name
    ZK_NOMINATED_MAX = 64,                 // namespaces one qualified lookup searches
    ZK_USING_SET_MAX = 256,                // using-declarations of one name followed for a call
    ZK_OVERLOAD_SET_MAX = 64,              // nominated namespaces whose functions one N::f gathers
};


// The components of a name id: a qualified name's ids, else the name itself.
int qualified_name_parts(CompileContext* ctx, int id, int32_t* parts)
{
    if (name_hash_id(ctx, id)) {
        const char* entry = (const char*)ctx->name_hash + id;
        int16_t len;
        memcpy(&len, entry, 2);
        const char* text = entry + ZK_HASH_ID_NAME;
        int32_t count;
        if (len >= 8 && len % 4 == 0) {
            memcpy(&count, text, 4);
            if (count >= 1 && count <= ZK_QUALIFIED_MAX && (count + 1) * 4 == len) {
                memcpy(parts, text + 4, (size_t)count * 4);
                return count;
            }
        }
    }
    parts[0] = id;
    return 1;
}

bool qualified_name_is(CompileContext* ctx, int id)
{
    int32_t parts[ZK_QUALIFIED_MAX];
    return name_hash_id(ctx, id) && qualified_name_parts(ctx, id, parts) > 1;
}

int name_last_component(CompileContext* ctx, int id)
{
    int32_t parts[ZK_QUALIFIED_MAX];
    int n = qualified_name_parts(ctx, id, parts);
    return parts[n - 1];
}

// Reports a combined name that would pass the component bound; the name is not built.
static void name_too_long(CompileContext* ctx, const int32_t* parts, int count)
{
    int32_t words[ZK_QUALIFIED_MAX + 1];
    words[0] = ZK_QUALIFIED_MAX;
    memcpy(words + 1, parts, ZK_QUALIFIED_MAX * 4);
    int head = ctx->name_hash ? ZK_hashAddA(&ctx->name_hash, (const char*)words, sizeof words) : 0;
    ZK_compile_err(ZK_MSG_NESTING_TOO_DEEP, ctx, head, ZK_QUALIFIED_MAX, ZK_NESTING_OF_NAMESPACES,
                   count > ZK_QUALIFIED_MAX ? parts[ZK_QUALIFIED_MAX] : 0, -1);
}

// The id of the name made of count components; interned when asked, else 0 when
// it was never interned. A single component is the plain name; -1 past the bound.
int qualified_name_id(CompileContext* ctx, const int32_t* parts, int count, bool intern)
{
    if (count <= 0)
        return 0;
    if (count == 1)
        return parts[0];
    if (count > ZK_QUALIFIED_MAX) {
        name_too_long(ctx, parts, count);
        return -1;
    }
    int32_t words[ZK_QUALIFIED_MAX + 1];
    words[0] = count;
    memcpy(words + 1, parts, (size_t)count * 4);
    if (!intern)
        return ctx->name_hash ? ZK_hashFindA(ctx->name_hash, (const char*)words, (count + 1) * 4) : 0;
    int id = ZK_hashAddA(&ctx->name_hash, (const char*)words, (count + 1) * 4);
    if (!id)
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_QUALIFIED_NAME, 0, 0, 0, -1);
    return id;
}

// A symbol reached through using-declarations: the symbol each stands for.
int32_t using_target(CompileContext* ctx, int32_t s)
{
    for (int guard = 0; zk_sym_valid(ctx, s) && zk_sym(ctx, s)->kind == ZK_KIND_USING && guard < 64; guard++)
        s = zk_sym(ctx, s)->address;
    return zk_sym_valid(ctx, s) ? s : 0;
}


static bool directive_names(CompileContext* ctx, int node_id);

NamespaceNode* name_tree_find(NamespaceNode* first, NamespaceNode* end, int node_id)
{
    for (NamespaceNode* n = first; n && n < end; n++) {
        if (n->node_id == node_id)
            return n;
        if (n->children && n->child_count > 0) {
            NamespaceNode* hit = name_tree_find(n->children, n->children + n->child_count, node_id);
            if (hit)
                return hit;
        }
    }
    return NULL;
}

void name_tree_free(NamespaceNode* node)
{
    if (!node)
        return;
    for (int i = 0; node->children && i < node->child_count; i++)
        name_tree_free(&node->children[i]);
    free(node->children);
    node->children = NULL;
    node->child_count = 0;
}

static NamespaceNode* tree_root(CompileContext* ctx)
{
    if (!ctx->namespace_root)
        ctx->namespace_root = (NamespaceNode*)calloc(1, sizeof(NamespaceNode));
    return ctx->namespace_root;
}

// The node of an id (the root for 0), or null.
static NamespaceNode* node_of(CompileContext* ctx, int node_id)
{
    NamespaceNode* root = ctx->namespace_root;
    if (!root || node_id < 0)
        return NULL;
    if (node_id == 0)
        return root;
    return root->children ? name_tree_find(root->children, root->children + root->child_count, node_id) : NULL;
}

// The components of a namespace's qualified name; 0 for the root or an unknown node.
static int node_parts(CompileContext* ctx, int node_id, int32_t* parts)
{
    NamespaceNode* n = node_id ? node_of(ctx, node_id) : NULL;
    if (!n || !zk_sym_valid(ctx, n->namespace_symbol))
        return 0;
    return qualified_name_parts(ctx, zk_sym_name(ctx, n->namespace_symbol), parts);
}

// The name `name` inside a namespace (the plain name in the root); 0 when never interned.
int namespace_member_id(CompileContext* ctx, int node_id, int name, bool intern)
{
    int32_t parts[ZK_QUALIFIED_MAX + 1];
    int n = node_parts(ctx, node_id, parts);
    if (n >= ZK_QUALIFIED_MAX) {
        // Such a name was never made; making one is reported, looking for one is not.
        parts[n] = name;
        if (intern)
            name_too_long(ctx, parts, n + 1);
        return 0;
    }
    parts[n] = name;
    int id = qualified_name_id(ctx, parts, n + 1, intern);
    return id > 0 ? id : 0;
}

// The node of the namespace in which a using-directive was written; 0 at file or block scope.
static int directive_scope(CompileContext* ctx, int32_t u)
{
    int32_t owner = zk_sym(ctx, u)->owner;
    return zk_sym_valid(ctx, owner) && zk_sym(ctx, owner)->kind == ZK_KIND_NAMESPACE ? zk_sym(ctx, owner)->address : 0;
}

// Namespaces already searched by one qualified lookup, so that directives
// that nominate each other end the search.
struct NominatedWalk {
    int nodes[ZK_NOMINATED_MAX];
    int count;
};

static bool nominated_seen(NominatedWalk* w, int node_id)
{
    for (int i = 0; i < w->count; i++)
        if (w->nodes[i] == node_id)
            return true;
    if (w->count == ZK_NOMINATED_MAX)
        return true;  // the walk is bounded: a deeper nomination is not followed
    w->nodes[w->count++] = node_id;
    return false;
}

static int32_t namespace_member_walk(CompileContext* ctx, int node_id, int name, NominatedWalk* w);

// The name in the namespaces that using-directives written inside the
// namespace nominate, and in theirs in turn: the first found, newest directive first.
static int32_t nominated_member(CompileContext* ctx, int node_id, int name, NominatedWalk* w)
{
    for (int32_t u = ctx->using_list, guard = 0; node_id > 0 && zk_sym_valid(ctx, u) && guard < (1 << 16);
         u = zk_sym(ctx, u)->next, guard++) {
        int target = zk_sym(ctx, u)->address;
        if (directive_scope(ctx, u) != node_id || nominated_seen(w, target))
            continue;
        int32_t s = namespace_member_walk(ctx, target, name, w);
        if (s)
            return s;
    }
    return 0;
}

// The symbol bound to a name inside a namespace, using-declarations followed; 0 when none.
// A name not bound in the namespace itself is looked for in the nested
// namespaces that using-directives name (an inline namespace's members), and,
// when w is given (a qualified name), in the namespaces that the namespace's own
// using-directives nominate.
static int32_t namespace_member_in(CompileContext* ctx, int node_id, int name, int depth, NominatedWalk* w)
{
    int id = namespace_member_id(ctx, node_id, name, false);
    int32_t s = id ? using_target(ctx, name_global_symbol(ctx, id)) : 0;
    NamespaceNode* n = s || !ctx->using_list || depth > ZK_QUALIFIED_MAX ? NULL : node_of(ctx, node_id);
    for (int i = 0; n && !s && n->children && i < n->child_count; i++) {
        int child = n->children[i].node_id;
        if (directive_names(ctx, child))
            s = namespace_member_in(ctx, child, name, depth + 1, w);
        n = node_of(ctx, node_id);
    }
    if (!s && w && ctx->using_list)
        s = nominated_member(ctx, node_id, name, w);
    return s;
}

static int32_t namespace_member(CompileContext* ctx, int node_id, int name)
{
    return namespace_member_in(ctx, node_id, name, 0, NULL);
}

static int32_t namespace_member_walk(CompileContext* ctx, int node_id, int name, NominatedWalk* w)
{
    return namespace_member_in(ctx, node_id, name, 0, w);
}

static bool is_function_symbol(CompileContext* ctx, int32_t s);

// The functions named `name` that the namespaces nominated by the
// using-directives written in a namespace hold, one head from each.
static int nominated_functions(CompileContext* ctx, int node_id, int name, int32_t* out, int n, int max,
                               NominatedWalk* w)
{
    for (int32_t u = ctx->using_list, guard = 0; zk_sym_valid(ctx, u) && n < max && guard < (1 << 16);
         u = zk_sym(ctx, u)->next, guard++) {
        int target = zk_sym(ctx, u)->address;
        if (directive_scope(ctx, u) != node_id || nominated_seen(w, target))
            continue;
        int id = namespace_member_id(ctx, target, name, false);
        int32_t raw = id ? name_global_symbol(ctx, id) : 0;
        if (!raw)
            raw = namespace_member(ctx, target, name);  // an inline namespace's
        if (!raw) {
            n = nominated_functions(ctx, target, name, out, n, max, w);  // the namespaces it nominates
            continue;
        }
        int32_t found[ZK_OVERLOAD_SET_MAX];
        int k = 0;
        if (zk_sym(ctx, raw)->kind == ZK_KIND_USING && !zk_sym(ctx, raw)->owner)
            k = using_set_functions(ctx, raw, found, ZK_OVERLOAD_SET_MAX);
        else if (is_function_symbol(ctx, raw))
            found[k++] = using_target(ctx, raw);
        n = zk_ids_merge(out, n, max, found, k);
    }
    return n;
}

// N::f where f comes from several namespaces that N's using-directives
// nominate: N::f is bound to a set of using-declarations, one for each, so
// that a call weighs all their functions; the id of N::f, or 0 when there is
// one such namespace or no room to record the set.
static int nominated_function_set(CompileContext* ctx, int node_id, int name, int line)
{
    NominatedWalk w;
    w.count = 0;
    nominated_seen(&w, node_id);
    int32_t heads[ZK_OVERLOAD_SET_MAX];
    int k = nominated_functions(ctx, node_id, name, heads, 0, ZK_OVERLOAD_SET_MAX, &w);
    bool room = ctx->scope_depth == 0 || (ctx->symbol_gap_end && !ctx->saved_store_length);
    int id = k >= 2 && room ? namespace_member_id(ctx, node_id, name, true) : 0;
    if (id <= 0)
        return 0;
    int32_t prev = 0;
    for (int i = k - 1; i >= 0; i--) {
        int32_t r = symbol_gap_record(ctx, id, line, 0, 0);
        if (!r)
            return 0;  // reported
        SymbolRecord* s = zk_sym(ctx, r);
        s->kind = s->type_code = ZK_KIND_USING;
        s->address = heads[i];
        s->next = prev;
        prev = r;
    }
    namespace_bind(ctx, id, prev);
    return id;
}

// A member named through its namespace (N::name): the namespace's own, else
// one that its using-directives bring in.
static int32_t qualified_member(CompileContext* ctx, int node_id, int name)
{
    NominatedWalk w;
    w.count = 0;
    nominated_seen(&w, node_id);
    return namespace_member_walk(ctx, node_id, name, &w);
}

// The node a namespace or alias symbol stands for; -1 for any other symbol.
static int symbol_node(CompileContext* ctx, int32_t s)
{
    s = using_target(ctx, s);
    if (!s)
        return -1;
    SymbolRecord* r = zk_sym(ctx, s);
    if (r->kind == ZK_KIND_NAMESPACE || (r->kind == ZK_KIND_USING_NAMESPACE && zk_sym_name(ctx, s) != ZK_NAME_NAMESPACE_MEMBER))
        return node_of(ctx, r->address) ? r->address : -1;
    return -1;
}

static int32_t* current_path(CompileContext* ctx)
{
    if (!ctx->namespace_path)
        ctx->namespace_path = calloc(ZK_PATH_WORDS, sizeof(int32_t));
    return (int32_t*)ctx->namespace_path;
}

void enter_symbol_namespace(CompileContext* ctx, int node_id)
{
    if (node_id && !node_of(ctx, node_id))
        return;
    int32_t* path = current_path(ctx);
    if (!path) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_NAMESPACE_PATH, 0, 0, 0, -1);
        return;
    }
    int32_t parts[ZK_QUALIFIED_MAX];
    int n = node_parts(ctx, node_id, parts);
    path[0] = n + 1;
    memcpy(path + 1, parts, (size_t)n * 4);
    path[n + 1] = 0;
    ctx->current_namespace = (uint32_t)node_id;
}

// The namespace in which a symbol was declared: that of its qualified name or of its outermost class.
int definition_namespace(CompileContext* ctx, int32_t s)
{
    for (int guard = 0; zk_sym_valid(ctx, s) && guard < 256; guard++) {
        SymbolRecord* r = zk_sym(ctx, s);
        int32_t parts[ZK_QUALIFIED_MAX];
        int n = r->file_line == ZK_ADDRESS_NONE ? 1 : qualified_name_parts(ctx, zk_sym_name(ctx, s), parts);
        if (n > 1) {
            int node = 0;
            for (int i = 0; i < n - 1; i++) {
                NamespaceNode* at = node_of(ctx, node);
                int next = -1;
                for (int k = 0; at && at->children && k < at->child_count; k++)
                    if (at->children[k].name == parts[i])
                        next = at->children[k].node_id;
                if (next < 0)
                    break;
                node = next;
            }
            return node;
        }
        int32_t owner = r->owner;
        if (r->kind == ZK_KIND_ALIAS && zk_sym_valid(ctx, r->type))
            owner = zk_sym(ctx, r->type)->owner;
        if (!zk_sym_valid(ctx, owner) || zk_sym(ctx, owner)->kind == ZK_KIND_NAMESPACE)
            return zk_sym_valid(ctx, owner) ? zk_sym(ctx, owner)->address : 0;
        s = owner;
    }
    return 0;
}

// The name qualified with the current namespace; the name itself at file scope.
int namespace_qualify(CompileContext* ctx, int name)
{
    if (!ctx->current_namespace || name <= 0 || !name_hash_id(ctx, name) || qualified_name_is(ctx, name))
        return name;
    int id = namespace_member_id(ctx, (int)ctx->current_namespace, name, true);
    return id > 0 ? id : name;
}

void namespace_bind(CompileContext* ctx, int id, int32_t s)
{
    if (name_hash_id(ctx, id))
        memcpy((char*)ctx->name_hash + id + ZK_HASH_ID_VALUE2, &s, 4);
}

// True when a symbol created now with a plain name is a namespace member.
bool namespace_scope_now(CompileContext* ctx)
{
    return ctx->current_namespace && ctx->scope_depth == 0 && !ctx->defining_class && !ctx->in_parameter_list;
}


// A using-directive on the list names the node.
static bool directive_names(CompileContext* ctx, int node_id)
{
    for (int32_t u = ctx->using_list, guard = 0; zk_sym_valid(ctx, u) && guard < (1 << 16);
         u = zk_sym(ctx, u)->next, guard++)
        if (zk_sym(ctx, u)->address == node_id)
            return true;
    return false;
}

int32_t using_namespace_member(CompileContext* ctx, int name, int node_id)
{
    return directive_names(ctx, node_id) ? namespace_member(ctx, node_id, name) : 0;
}

int32_t namespace_lookup(CompileContext* ctx, int name)
{
    if (name <= 0 || !name_hash_id(ctx, name) || qualified_name_is(ctx, name))
        return 0;
    for (int node = (int)ctx->current_namespace, guard = 0; node > 0 && guard < ZK_QUALIFIED_MAX + 1; guard++) {
        int32_t s = namespace_member(ctx, node, name);
        if (s) {
            SymbolRecord* r = zk_sym(ctx, s);
            bool later = ctx->body_store_limit && s >= ctx->body_store_limit;
            bool class_type = (r->kind == ZK_KIND_TYPE_NAME && r->type_code >= ZK_TC_STRUCT &&
                               r->type_code <= ZK_TC_CLASS) || (r->kind == ZK_KIND_TEMPLATE && r->template_kind == 0);
            if (!later || !class_type)
                return s;
        }
        NamespaceNode* n = node_of(ctx, node);
        for (int i = 0; n && n->children && i < n->child_count; i++) {
            int32_t hit = using_namespace_member(ctx, name, n->children[i].node_id);
            if (hit)
                return hit;
            n = node_of(ctx, node);  // a lookup never grows the tree, but stay safe
        }
        node = n ? n->parent_id : 0;
    }
    return 0;
}

int32_t using_lookup(CompileContext* ctx, const int32_t* components, int count, int skip)
{
    for (int32_t u = ctx->using_list, guard = 0; zk_sym_valid(ctx, u) && guard < (1 << 16);
         u = zk_sym(ctx, u)->next, guard++) {
        int32_t parts[ZK_QUALIFIED_MAX + 1];
        int n = node_parts(ctx, zk_sym(ctx, u)->address, parts);
        if (n + count > ZK_QUALIFIED_MAX) {
            int32_t all[2 * ZK_QUALIFIED_MAX];
            memcpy(all, parts, (size_t)n * 4);
            memcpy(all + n, components, (size_t)(count < ZK_QUALIFIED_MAX ? count : ZK_QUALIFIED_MAX) * 4);
            name_too_long(ctx, all, n + count);
            continue;
        }
        memcpy(parts + n, components, (size_t)count * 4);
        int id = qualified_name_id(ctx, parts, n + count, false);
        int32_t s = id > 0 ? name_global_symbol(ctx, id) : 0;
        if (!s)
            continue;
        if (ctx->body_store_limit && s >= ctx->body_store_limit && zk_sym(ctx, s)->kind == ZK_KIND_NAMESPACE)
            continue;
        if (skip-- > 0)
            continue;
        return s;
    }
    return 0;
}

ZKAPI int ZK_compile_get_nsvar(CompileContext* ctx, int name, int symbol)
{
    if (!ctx || !ctx->symbol_store)
        return 0;
    uint32_t saved = ctx->current_namespace;
    int32_t saved_path[ZK_PATH_WORDS];
    int32_t* path = (int32_t*)ctx->namespace_path;
    if (path)
        memcpy(saved_path, path, sizeof saved_path);
    enter_symbol_namespace(ctx, definition_namespace(ctx, symbol));
    int32_t s = namespace_lookup(ctx, name);
    ctx->current_namespace = saved;
    if (path && ctx->namespace_path == path)
        memcpy(path, saved_path, sizeof saved_path);
    return s;
}


static int peek_char(CompileContext* ctx, const char* text, int* pos, int end)
{
    char c = 0;
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    return *pos < end ? (unsigned char)c : 0;
}

// True when "::" stands at the next significant position; pos moves past it.
static bool double_colon(CompileContext* ctx, const char* text, int* pos, int end)
{
    int p = *pos;
    if (peek_char(ctx, text, &p, end) != ':' || p + 1 >= end || text[p + 1] != ':')
        return false;
    *pos = p + 2;
    return true;
}

// A name token at the next significant position: its id (pos on the token), else 0.
static int name_token(CompileContext* ctx, const char* text, int* pos, int end)
{
    int p = *pos;
    if (peek_char(ctx, text, &p, end) != ZK_TOK_NAME || p + ZK_TOK_WORD_SIZE > end)
        return 0;
    int id = zk_ir_read32(text + p + 1);
    if (id >= ZK_NAME_KEYWORD_BASE || keyword_row_at(ctx, text, p, end) >= 0)
        return 0;
    *pos = p;
    return id;
}

// "operator@" at *pos, @ an operator that a function may declare, followed by its argument list:
// the name of the operator function with *pos after the operator; 0 (nothing read) otherwise.
static int operator_function_name(CompileContext* ctx, const char* text, int* pos, int end)
{
    int32_t p = *pos;
    if (ctx->settings.c_mode_depth || peek_char(ctx, text, &p, end) != ZK_TOK_NAME ||
        keyword_row_at(ctx, text, p, end) != ZK_KW_OPERATOR)
        return 0;
    p += ZK_TOK_WORD_SIZE;
    int line = ctx->current_line;
    int opc = operator_name_read(ctx, text, &p, end);
    if (!opc) {
        ctx->current_line = line;
        return 0;
    }
    *pos = p;
    return ctx->operator_names[operator_declared_code(opc, written_parameter_count(ctx, text, p, end), false)];
}

// Reads the rest of a qualified name after namespace `node` and "::" at *pos:
// components that name namespaces are walked through; the id of the name
// reached (a namespace, or the first component that is none) is returned with
// *pos after it, or 0 when no name follows the "::". *last receives the last
// component, *owner the node it was looked for in.
static int namespace_path_walk(CompileContext* ctx, const char* text, int* pos, int end, int node, int* last,
                               int* owner)
{
    for (int guard = 0; guard < ZK_FOLD_GUARD; guard++) {
        int p = *pos;
        int c = name_token(ctx, text, &p, end);
        if (!c && (c = operator_function_name(ctx, text, &p, end)) != 0) {
            // ns::operator@: the operator function of that namespace, named as any other function.
            *last = c;
            *owner = node;
            int id = namespace_member_id(ctx, node, c, true);
            if (id)
                *pos = p;
            return id;
        }
        if (!c)
            return 0;
        *last = c;
        *owner = node;
        int id = namespace_member_id(ctx, node, c, true);
        if (!id)
            return 0;
        int32_t s = using_target(ctx, name_global_symbol(ctx, id));
        if (!s && (s = qualified_member(ctx, node, c)) != 0) {
            id = zk_sym_name(ctx, s);  // found in an inline or a nominated namespace
            int set = is_function_symbol(ctx, s) ? nominated_function_set(ctx, node, c, ctx->current_line) : 0;
            if (set > 0)
                id = set;
        }
        *pos = p + ZK_TOK_WORD_SIZE;
        int inner = s ? symbol_node(ctx, s) : -1;
        int q = *pos;
        if (inner < 0 || !double_colon(ctx, text, &q, end))
            return id;
        *pos = q;
        node = inner;
    }
    return 0;
}

// The node of the namespace named at the start of a qualified name (a name
// token that means a namespace or alias, followed by "::"), with *pos after
// the "::"; -1 when the text does not start so.
static int namespace_path_start(CompileContext* ctx, const char* text, int* pos, int end)
{
    int p = *pos;
    bool global = double_colon(ctx, text, &p, end);
    int q = p;
    int first = name_token(ctx, text, &q, end);
    if (!first)
        return global ? (*pos = p, 0) : -1;
    int status = first;
    int32_t s = ZK_compile_get_variablename(ctx, &status, global ? 1 : 2);
    int node = status == ZK_NAME_NOT_FOUND ? -1 : symbol_node(ctx, s);
    if (node < 0)
        return global ? (*pos = p, 0) : -1;
    int r = q + ZK_TOK_WORD_SIZE;
    if (!double_colon(ctx, text, &r, end))
        return -1;
    *pos = r;
    return node;
}

// Rewrites a qualified name at pos (N::x, A::B::x, ::N::x) as one name token
// of the qualified name it means, or a nested type (T::U, N::T::U) as one
// symbol token of its record; the position of the token that
// ends the rewritten text, or -1 when the text holds no such name.
static int fold_at(CompileContext* ctx, char* text, int pos, int end)
{
    int line = ctx->current_line;
    int p = pos;
    int node = namespace_path_start(ctx, text, &p, end);
    int last = 0, owner = 0, id = 0;
    int32_t s = 0;
    if (node > 0) {
        id = namespace_path_walk(ctx, text, &p, end, node, &last, &owner);
        s = id > 0 ? using_target(ctx, name_global_symbol(ctx, id)) : 0;
    } else {
        // A class name followed by "::": its nested types are walked below.
        p = pos;
        bool global = double_colon(ctx, text, &p, end);
        int q = p;
        int first = name_token(ctx, text, &q, end);
        int r = q + ZK_TOK_WORD_SIZE;
        if (first && double_colon(ctx, text, &r, end)) {
            int status = first;
            int32_t found = ZK_compile_get_variablename(ctx, &status, global ? 1 : 2);
            if (status != ZK_NAME_NOT_FOUND && class_of_type_name(ctx, using_target(ctx, found))) {
                s = using_target(ctx, found);
                p = q + ZK_TOK_WORD_SIZE;
            }
        }
    }
    // Types and enumerators nested in classes: A::B::C names one record.
    bool nested = false;
    for (int guard = 0; s && guard < ZK_FOLD_GUARD; guard++) {
        int32_t cls = class_of_type_name(ctx, s);
        int q = p;
        if (!cls || !double_colon(ctx, text, &q, end))
            break;
        int m = name_token(ctx, text, &q, end);
        int holder = cls;
        int32_t member = m ? class_member_lookup(ctx, &holder, m, ZK_LOOKUP_BASES) : 0;
        SymbolRecord* mr = member ? zk_sym(ctx, member) : NULL;
        bool enumerator = mr && mr->kind == ZK_KIND_ALIAS && (mr->flags & ZK_ENUMERATOR_FLAG);
        if (!mr || (mr->kind != ZK_KIND_TYPE_NAME && !enumerator))
            break;  // any other member is the class's to resolve
        s = member;
        p = q + ZK_TOK_WORD_SIZE;
        nested = true;
    }
    ctx->current_line = line;
    if (!nested && id <= 0)
        return -1;
    // The token of the last component becomes the name or the type; what stood before it is blanked.
    int at = p - ZK_TOK_WORD_SIZE;
    blank_token_range(text, pos, at);
    text[at] = nested ? ZK_TOK_SYMBOL : ZK_TOK_NAME;
    zk_ir_write32(text + at + 1, nested ? s : id);
    return at;
}

// Rewrites every namespace-qualified name of the statement that starts at pos; in a parameter list
// the statement is one parameter, which ends at a ',' outside brackets and '<' '>'.
void namespace_fold_statement(CompileContext* ctx, char* text, int pos, int end, bool one_parameter)
{
    if (ctx->settings.c_mode_depth)
        return;
    int line = ctx->current_line;
    int depth = 0, angle = 0;
    int previous = 0;
    for (int guard = 0; pos < end && guard < (1 << 20); guard++) {
        unsigned char u = (unsigned char)text[pos];
        if (u < ZK_TOKEN_TEXT && u != ZK_TOK_NAME) {
            if (u >= ZK_TOK_FIRST_SIGNIFICANT)
                previous = u;
            pos += zk_marker_size(u);
            continue;
        }
        if (u == ZK_TOK_NAME || (u == ':' && pos + 1 < end && text[pos + 1] == ':')) {
            // A member after "." or "->" is a class's, never a namespace's.
            bool member = previous == '.' || (previous == '>' && pos > 0 && text[pos - 1] == '>');
            int at = member ? -1 : fold_at(ctx, text, pos, end);
            if (at >= 0)
                pos = at + ZK_TOK_WORD_SIZE;
            else
                pos += u == ZK_TOK_NAME ? ZK_TOK_WORD_SIZE : 2;
            previous = at >= 0 || u == ZK_TOK_NAME ? ZK_TOK_NAME : ':';
            continue;
        }
        if (depth == 0 && (u == ';' || u == '}'))
            break;
        if (depth == 0 && u == '{' && (previous == 0 || previous == ')' || previous == ZK_TOK_NAME))
            break;  // a body or block: its statements are read as they are compiled
        if (one_parameter && depth == 0 && angle == 0 && u == ',')
            break;  // the next parameter is folded when it is read
        if (u == '<')
            angle++;
        else if (u == '>' && angle > 0 && text[pos - 1] != '-')
            angle--;
        if (u == '(' || u == '[' || u == '{')
            depth++;
        else if ((u == ')' || u == ']' || u == '}') && depth > 0)
            depth--;
        previous = u;
        pos++;
    }
    ctx->current_line = line;
}

void namespace_fold_class_members(CompileContext* ctx, char* text, int pos, int end)
{
    int line = ctx->current_line;
    int p = pos;
    while (p < end && (unsigned char)text[p] < ZK_TOK_FIRST_SIGNIFICANT)
        p += zk_marker_size((unsigned char)text[p]);
    int row = p < end && (unsigned char)text[p] == ZK_TOK_NAME ? keyword_row_at(ctx, text, p, end) : -1;
    if (row != ZK_KW_STRUCT && row != ZK_KW_CLASS && row != ZK_KW_UNION)
        return;
    // The class's body: the first brace at the statement's own level.
    int open = -1, depth = 0;
    for (int q = p; q < end && open < 0;) {
        unsigned char u = (unsigned char)text[q];
        if (u < ZK_TOKEN_TEXT) {
            q += zk_marker_size(u);
            continue;
        }
        if (u == '(' || u == '[')
            depth++;
        else if ((u == ')' || u == ']') && depth > 0)
            depth--;
        else if (depth == 0 && (u == ';' || u == '}' || u == '='))
            break;
        else if (depth == 0 && u == '{')
            open = q;
        q++;
    }
    if (open < 0) {
        ctx->current_line = line;
        return;
    }
    int close = skip_balanced(ctx, text, open + 1, end, ZK_SKIP_MATCHING_BRACE) - 1;
    int previous = '{';
    bool after_parens = false;  // a ')' since the member began: a '{' now opens a function body
    for (p = open + 1; p < close;) {
        unsigned char u = (unsigned char)text[p];
        if (u < ZK_TOKEN_TEXT && u != ZK_TOK_NAME) {
            if (u >= ZK_TOK_FIRST_SIGNIFICANT)
                previous = u;
            p += zk_marker_size(u);
            continue;
        }
        if (u == ZK_TOK_NAME || (u == ':' && p + 1 < close && text[p + 1] == ':')) {
            bool member = previous == '.' || (previous == '>' && p > 0 && text[p - 1] == '>');
            int at = member ? -1 : fold_at(ctx, text, p, close);
            if (at >= 0)
                p = at + ZK_TOK_WORD_SIZE;
            else
                p += u == ZK_TOK_NAME ? ZK_TOK_WORD_SIZE : 2;
            previous = at >= 0 || u == ZK_TOK_NAME ? ZK_TOK_NAME : ':';
            continue;
        }
        if (u == '{' && after_parens) {
            // A member function's body is read as it is compiled.
            p = skip_balanced(ctx, text, p + 1, close, ZK_SKIP_MATCHING_BRACE);
            previous = '}';
            after_parens = false;
            continue;
        }
        if (u == ')')
            after_parens = true;
        else if (u == ';' || u == '{' || u == '}')
            after_parens = false;
        previous = u;
        p++;
    }
    ctx->current_line = line;
}

ZKAPI int ZK_STD ZK_compile_get_namespace_element(CompileContext* ctx, const char* text, int* position, int end,
                                                  int first, char* ch, int report)
{
    if (!ctx || !text || !position || !ctx->symbol_store)
        return 0;
    int line = ctx->current_line;
    int p = *position;
    int node;
    if (first < 0) {
        node = node_of(ctx, -first) ? -first : -1;
    } else if (first == 0) {
        node = double_colon(ctx, text, &p, end) ? 0 : -1;
    } else {
        int status = first;
        int32_t s = ZK_compile_get_variablename(ctx, &status, 2);
        node = status == ZK_NAME_NOT_FOUND ? -1 : symbol_node(ctx, s);
        if (node >= 0 && !double_colon(ctx, text, &p, end))
            node = -1;
    }
    if (node < 0) {
        ctx->current_line = line;
        return 0;
    }
    int last = 0, owner = 0;
    int id = namespace_path_walk(ctx, text, &p, end, node, &last, &owner);
    int32_t s = id ? using_target(ctx, name_global_symbol(ctx, id)) : 0;
    if (!s && id && !owner) {
        int status = last;
        s = ZK_compile_get_variablename(ctx, &status, 1);
        s = status == ZK_NAME_NOT_FOUND ? 0 : using_target(ctx, s);
    }
    if (!s) {
        if (report) {
            NamespaceNode* n = node_of(ctx, owner);
            if (owner && n)
                ZK_compile_err(ZK_MSG_NOT_IN_NAMESPACE, ctx, last, zk_sym_name(ctx, n->namespace_symbol), 0, 0, -1);
            else
                ZK_compile_err(ZK_MSG_NOT_CLASS_OR_NAMESPACE, ctx, ZK_NAME_NOT_FOUND, last ? last : first, 0, 0, -1);
        }
        ctx->current_line = line;
        return 0;
    }
    *position = p;
    if (ch)
        peek_char(ctx, text, &p, end), *ch = p < end ? text[p] : 0;
    return s;
}


void* (*zk_namespace_realloc)(void*, size_t) = realloc;

// Skips a braced text after its "{" (pos after it) and reports nothing else.
static void skip_braced(Block* b)
{
    b->pos = skip_balanced(b->ctx, b->text, b->pos, b->end, ZK_SKIP_MATCHING_BRACE);
}

// A new child of the current node: its id, or -1 (reported) when the child array cannot grow.
static int node_add(CompileContext* ctx, int name, int32_t symbol)
{
    NamespaceNode* parent = node_of(ctx, (int)ctx->current_namespace);
    if (!parent && !ctx->current_namespace)
        parent = tree_root(ctx);
    if (!parent) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_NAMESPACE_CHILDREN, 0, 0, 0, -1);
        return -1;
    }
    if (parent->child_count % ZK_NAMESPACE_CHILD_STEP == 0) {
        size_t cap = (size_t)parent->child_count + ZK_NAMESPACE_CHILD_STEP;
        NamespaceNode* grown = (NamespaceNode*)zk_namespace_realloc(parent->children, cap * sizeof *grown);
        if (!grown) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_NAMESPACE_CHILDREN, 0, 0, 0, -1);
            return -1;
        }
        parent->children = grown;
    }
    NamespaceNode* n = &parent->children[parent->child_count++];
    memset(n, 0, sizeof *n);
    n->name = name;
    n->namespace_symbol = symbol;
    n->parent_id = (int32_t)ctx->current_namespace;
    n->node_id = ++ctx->namespace_counter;
    return n->node_id;
}

// The namespace symbol a directive written now belongs to: the open namespace's at namespace scope, else 0.
static int32_t directive_owner_now(CompileContext* ctx)
{
    if (!namespace_scope_now(ctx))
        return 0;
    NamespaceNode* n = node_of(ctx, (int)ctx->current_namespace);
    return n ? n->namespace_symbol : 0;
}

// A directive on the list written in the same namespace names the node.
static bool directive_in_scope(CompileContext* ctx, int node_id, int32_t owner)
{
    for (int32_t u = ctx->using_list, guard = 0; zk_sym_valid(ctx, u) && guard < (1 << 16);
         u = zk_sym(ctx, u)->next, guard++)
        if (zk_sym(ctx, u)->address == node_id && (!owner || zk_sym(ctx, u)->owner == owner))
            return true;
    return false;
}

// Adds a using-directive for the node unless it is the current one or already
// named; one written in a namespace remembers it there, for names qualified with that namespace.
static void directive_add(CompileContext* ctx, int node, int line)
{
    int32_t owner = directive_owner_now(ctx);
    if (node == (int)ctx->current_namespace || directive_in_scope(ctx, node, owner))
        return;
    // Inside a function body the directive lives in the gap that outlives the body's scopes.
    int32_t u = symbol_gap_record(ctx, ZK_NAME_NAMESPACE_MEMBER, line, 0, 0);
    if (!u)
        return;  // reported: the compile has failed
    SymbolRecord* r = zk_sym(ctx, u);
    r->kind = r->type_code = ZK_KIND_USING_NAMESPACE;
    r->address = node;
    r->owner = owner;
    r->next = ctx->using_list;
    ctx->using_list = u;
}

static int namespace_definition(Block* b, int name, bool is_inline)
{
    CompileContext* ctx = b->ctx;
    int line = b->line;
    b->pos++;  // past "{"
    if (b->kind != ZK_BLOCK_UNIT) {
        skip_braced(b);
        ZK_compile_err(ZK_MSG_NAMESPACE_NOT_HERE, ctx, name, 0, 0, 0, line);
        return ZK_GO_ON;
    }
    int q = ctx->current_namespace ? namespace_member_id(ctx, (int)ctx->current_namespace, name, true) : name;
    if (q <= 0) {
        skip_braced(b);  // reported: the name could not be made
        return ZK_GO_ON;
    }
    int32_t bound = name_global_symbol(ctx, q);
    if (bound && zk_sym(ctx, bound)->kind == ZK_KIND_NAMESPACE && node_of(ctx, zk_sym(ctx, bound)->address)) {
        SymbolRecord* r = zk_sym(ctx, bound);
        r->file_line = (uint32_t)(ctx->current_file & ZK_POS_FILE_MASK) | ((uint32_t)line << ZK_POS_FILE_BITS);
        enter_symbol_namespace(ctx, r->address);
        b->namespace_open++;
        return ZK_GO_ON;
    }
    if (bound) {
        ZK_compile_err(ZK_MSG_NAME_IN_USE, ctx, bound, 0, 0, 0, line);
        skip_braced(b);
        return ZK_GO_ON;
    }
    NamespaceNode* parent = node_of(ctx, (int)ctx->current_namespace);
    int32_t owner = parent && ctx->current_namespace ? parent->namespace_symbol : 0;
    int32_t s = ZK_compile_create_variable(ctx, q, line, 0, 0);
    int node = s ? node_add(ctx, name, s) : -1;
    if (node < 0) {
        // Without a node the body has no namespace to land in: it is not compiled.
        skip_braced(b);
        return ZK_GO_ON;
    }
    SymbolRecord* r = zk_sym(ctx, s);
    r->kind = r->type_code = ZK_KIND_NAMESPACE;
    r->address = node;
    r->owner = owner;
    enter_symbol_namespace(ctx, node);
    b->namespace_open++;
    if (is_inline) {
        uint32_t inner = ctx->current_namespace;
        enter_symbol_namespace(ctx, parent ? parent->node_id : 0);
        directive_add(ctx, node, line);
        enter_symbol_namespace(ctx, (int)inner);
    }
    return ZK_GO_ON;
}

// The namespace that the name token at pos names (after an optional "::"); pos after it, -1 when none.
static int namespace_named(Block* b, int* last)
{
    CompileContext* ctx = b->ctx;
    int p = b->pos;
    bool global = double_colon(ctx, b->text, &p, b->end);
    int id = name_token(ctx, b->text, &p, b->end);
    *last = id ? id : ZK_NAME_NO_NAME;
    if (!id)
        return -1;
    b->pos = p + ZK_TOK_WORD_SIZE;
    int status = id;
    int32_t s = ZK_compile_get_variablename(ctx, &status, global ? 1 : 2);
    return status == ZK_NAME_NOT_FOUND ? -1 : symbol_node(ctx, s);
}

// The ";" that ends a namespace path; a syntax error when another token stands there.
static void path_end(Block* b, int site)
{
    if (block_at(b, ';')) {
        b->pos++;
        return;
    }
    b->pos = missing_semicolon(b, site);
    ZK_compile_skip_source_code(b->ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
    if (block_at(b, ';'))
        b->pos++;
}

static int namespace_alias(Block* b, int name)
{
    CompileContext* ctx = b->ctx;
    int line = b->line;
    b->pos++;  // past "="
    int last = 0;
    int node = namespace_named(b, &last);
    if (node < 0) {
        ZK_compile_err(ZK_MSG_UNKNOWN_NAMESPACE, ctx, last, 0, 0, 0, line);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        if (block_at(b, ';'))
            b->pos++;
        return ZK_GO_ON;
    }
    path_end(b, ZK_SITE_PATH_SEMICOLON);
    int q = ctx->scope_depth == 0 ? namespace_qualify(ctx, name) : name;
    int status = q;
    int32_t prior = ZK_compile_get_variablename(ctx, &status, 0);
    if (status != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, prior)) {
        if (zk_sym(ctx, prior)->address == node && zk_sym(ctx, prior)->kind == ZK_KIND_USING_NAMESPACE)
            return ZK_GO_ON;
        ZK_compile_err(ZK_MSG_ALIAS_REDEFINED, ctx, prior, 0, ZK_SITE_ALIAS_REDEFINED, 0, line);
    }
    int32_t s = ZK_compile_create_variable(ctx, q, line, 0, 0);
    if (s) {
        SymbolRecord* r = zk_sym(ctx, s);
        r->kind = r->type_code = ZK_KIND_USING_NAMESPACE;
        r->address = node;
    }
    return ZK_GO_ON;
}

// The "namespace" keyword at the start of a statement.
int namespace_statement(Block* b)
{
    CompileContext* ctx = b->ctx;
    bool is_inline = (b->spec.bits & ZK_DS_INLINE) != 0;
    specifier_state_reset(&b->spec);
    b->pos += ZK_TOK_WORD_SIZE;
    int line = ctx->current_line;
    int p = b->pos;
    int c = peek_char(ctx, b->text, &p, b->end);
    if (c == '{') {
        // An unnamed namespace: its declarations land in the enclosing one.
        int inner = p + 1;
        int close = skip_balanced(ctx, b->text, inner, b->end, ZK_SKIP_MATCHING_BRACE);
        ctx->current_line = line;
        int inner_end = close > inner && close <= b->end && b->text[close - 1] == '}' ? close - 1 : close;
        if (b->kind != ZK_BLOCK_UNIT) {
            b->pos = close;
            ZK_compile_err(ZK_MSG_NAMESPACE_NOT_HERE, ctx, ZK_NAME_NO_NAME, 0, 0, 0, b->line);
            return ZK_GO_ON;
        }
        int at = inner;
        compile_block(ctx, b->text, &at, inner_end, b->ir, &b->frame, NULL, b->function, b->member_list_class,
                      b->nesting, b->kind);
        b->pos = close;
        return ZK_GO_ON;
    }
    if (c != ZK_TOK_NAME || p + ZK_TOK_WORD_SIZE > b->end) {
        ZK_compile_err(ZK_MSG_NAMESPACE_SYNTAX, ctx, 0, ZK_KEYWORD_ID(ZK_KW_NAMESPACE), 0, ZK_SITE_NAMESPACE_NO_NAME,
                       b->line);
        return ZK_GO_ON;
    }
    int name = zk_ir_read32(b->text + p + 1);
    b->pos = p + ZK_TOK_WORD_SIZE;
    if (name >= ZK_NAME_INNER_BASE) {
        ZK_compile_err(ZK_MSG_NAMESPACE_RESERVED, ctx, name, 0, ZK_SITE_NAMESPACE_RESERVED, 0, b->line);
        return ZK_GO_ON;
    }
    char next = block_next(b);
    if (next == '=')
        return namespace_alias(b, name);
    if (next == '{')
        return namespace_definition(b, name, is_inline);
    ZK_compile_err(ZK_MSG_NAMESPACE_SYNTAX, ctx, 0, name, 0, ZK_SITE_NAMESPACE_NAME_END, b->line);
    return ZK_GO_ON;
}

bool namespace_block_close(Block* b)
{
    CompileContext* ctx = b->ctx;
    if (b->kind != ZK_BLOCK_UNIT || b->namespace_open <= 0 || !ctx->current_namespace)
        return false;
    NamespaceNode* n = node_of(ctx, (int)ctx->current_namespace);
    enter_symbol_namespace(ctx, n ? n->parent_id : 0);
    b->namespace_open--;
    b->pos++;
    return true;
}

void namespace_blocks_unclosed(Block* b)
{
    // The unit's own call leaves them for the report at its end; an inner call closes its own.
    if (b->namespace_open <= 0 || b->ctx->block_depth <= 1)
        return;
    NamespaceNode* n = node_of(b->ctx, (int)b->ctx->current_namespace);
    ZK_compile_err(ZK_MSG_OPEN_NAMESPACE, b->ctx, n ? n->namespace_symbol : 0, 0, 0, 0, -1);
    for (; b->namespace_open > 0; b->namespace_open--) {
        n = node_of(b->ctx, (int)b->ctx->current_namespace);
        enter_symbol_namespace(b->ctx, n ? n->parent_id : 0);
    }
}


static int using_skip(Block* b, int id)
{
    ZK_compile_err(ZK_MSG_USING_UNRESOLVED, b->ctx, id, 0, 0, 0, b->line);
    ZK_compile_skip_source_code(b->ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
    if (block_at(b, ';'))
        b->pos++;
    return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
}

static bool is_function_symbol(CompileContext* ctx, int32_t s)
{
    s = using_target(ctx, s);
    return s && (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION);
}

static int32_t using_declaration_bound(CompileContext* ctx, int id, int32_t f)
{
    int32_t u = id > 0 ? name_global_symbol(ctx, id) : 0;
    if (!zk_sym_valid(ctx, u) || zk_sym(ctx, u)->kind != ZK_KIND_USING || zk_sym(ctx, u)->owner)
        return 0;
    return using_target(ctx, u) == f ? u : 0;
}

static __attribute__((noinline)) int32_t using_declaration_search(CompileContext* ctx, int name, int32_t f)
{
    // A plain name inside a namespace: the declaration of the innermost namespace that has one.
    bool plain = !qualified_name_is(ctx, name);
    for (int node = plain ? (int)ctx->current_namespace : 0, guard = 0; node > 0 && guard <= ZK_QUALIFIED_MAX;
         guard++) {
        int32_t u = using_declaration_bound(ctx, namespace_member_id(ctx, node, name, false), f);
        if (u)
            return u;
        NamespaceNode* n = node_of(ctx, node);
        node = n ? n->parent_id : 0;
    }
    return using_declaration_bound(ctx, name, f);
}

int32_t using_declaration_of(CompileContext* ctx, int name, int32_t f)
{
    // Asked for every name of an expression: what is no function ends here, without the search's frame.
    if (!name_hash_id(ctx, name) || !zk_sym_valid(ctx, f))
        return 0;
    if (zk_sym(ctx, f)->kind != ZK_KIND_USING ? !(zk_sym(ctx, f)->flags & ZK_SF_FUNCTION)
                                               : !is_function_symbol(ctx, f))
        return 0;
    return using_declaration_search(ctx, name, f);
}

int directive_set_functions(CompileContext* ctx, int name, int32_t* out, int max)
{
    int32_t parts[ZK_QUALIFIED_MAX];
    int count = qualified_name_parts(ctx, name, parts);
    int n = 0;
    for (int skip = 0; n < max && skip < ZK_USING_SET_MAX; skip++) {
        int32_t hit = using_lookup(ctx, parts, count, skip);
        if (!hit)
            break;
        // A name that using-declarations bind in the nominated namespace brings all their functions.
        int32_t found[ZK_USING_SET_MAX];
        int k = zk_sym(ctx, hit)->kind == ZK_KIND_USING ? using_set_functions(ctx, hit, found, ZK_USING_SET_MAX) : 0;
        if (!k && is_function_symbol(ctx, hit))
            found[k++] = using_target(ctx, hit);
        n = zk_ids_merge(out, n, max, found, k);
    }
    return n;
}

int using_set_functions(CompileContext* ctx, int32_t u, int32_t* out, int max)
{
    int n = 0;
    for (int guard = 0; zk_sym_valid(ctx, u) && n < max && guard < ZK_USING_SET_MAX; guard++) {
        SymbolRecord* r = zk_sym(ctx, u);
        bool using_decl = r->kind == ZK_KIND_USING && !r->owner;
        int32_t f = using_decl ? using_target(ctx, u) : u;
        if (!f || !(zk_sym(ctx, f)->flags & ZK_SF_FUNCTION))
            break;
        n = zk_ids_merge(out, n, max, &f, 1);
        if (!using_decl)
            break;  // a function of the scope itself ends the set
        u = r->next;
    }
    return n;
}

// A using-declaration of the open class for the same target, or 0.
static int32_t class_using_of(CompileContext* ctx, int name, int32_t target)
{
    int32_t first = ctx->defining_class + ZK_SYMBOL_HEAD, pos = ctx->symbol_store_length;
    for (int guard = 0; pos - ZK_SYMBOL_OVERHEAD >= first && guard < (1 << 20); guard++) {
        int32_t k;
        pos = member_before(ctx, pos, first, &k);
        if (!pos)
            return 0;
        SymbolRecord* r = zk_sym(ctx, pos);
        if (k == name && r->kind == ZK_KIND_USING && r->address == target)
            return pos;
    }
    return 0;
}

// using name; at file, namespace or block scope: the name stands for the target here.
static int using_declaration(Block* b, int32_t target, int last, int32_t holder)
{
    CompileContext* ctx = b->ctx;
    int line = b->line;
    int name = name_last_component(ctx, zk_sym_name(ctx, target));
    if (name <= ZK_NAME_LAST_SPECIAL && name > ZK_NAME_FIRST_ANONYMOUS)
        name = last;
    int q = namespace_scope_now(ctx) ? namespace_qualify(ctx, name) : name;
    int status = q;
    int32_t bound = ZK_compile_get_variablename(ctx, &status, 0);
    int32_t earlier = ctx->defining_class ? class_using_of(ctx, name, target) : 0;
    if (earlier) {
        ZK_compile_err(ZK_MSG_USING_TWICE, ctx, earlier, 1, 0, 0, line);  // the class named it already
    } else if (status != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, bound) && using_target(ctx, bound) == target) {
        // already visible here under this name
    } else {
        int32_t before = ctx->scope_depth == 0 ? name_global_symbol(ctx, q) : 0;
        int32_t s = ZK_compile_create_variable(ctx, q, line, 0, 0);
        if (s) {
            SymbolRecord* r = zk_sym(ctx, s);
            r->kind = r->type_code = ZK_KIND_USING;
            r->address = target;
            // Functions named here before (declared or brought in) stay candidates beside the target's.
            if (!ctx->defining_class && is_function_symbol(ctx, before) && is_function_symbol(ctx, target))
                r->next = before;
            if (ctx->defining_class) {
                r->owner = ctx->defining_class;  // a member: the base that holds the target
                r->type = holder;
            }
        }
    }
    if (block_at(b, ';'))
        b->pos++;
    else
        b->pos = missing_semicolon(b, ZK_SITE_USING_SEMICOLON);
    return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
}

// The next significant byte at or after p, below end; end when none.
static int significant_at(const char* text, int p, int end)
{
    while (p < end && (unsigned char)text[p] < ZK_TOK_FIRST_SIGNIFICANT)
        p += zk_marker_size((unsigned char)text[p]);
    return p;
}

// The end of a member-pointer mark (C::*, N::C::*) that starts at p; p when none starts there.
static int member_pointer_end(const char* text, int p, int end)
{
    int q = p;
    for (int guard = 0; guard < ZK_FOLD_GUARD; guard++) {
        if (q < end && (text[q] == ZK_TOK_NAME || text[q] == ZK_TOK_SYMBOL))
            q = significant_at(text, q + ZK_TOK_WORD_SIZE, end);
        if (q + 1 >= end || text[q] != ':' || text[q + 1] != ':')
            return p;
        q = significant_at(text, q + 2, end);
        if (q < end && text[q] == '*')
            return q + 1;
    }
    return p;
}

// Where the name stands in the declarator of a type-id: after its specifiers
// (template argument lists included) and after the pointer, reference and
// cv marks, inside the parentheses that group them: int(*)(int) has it after
// the '*', int[4] before the '['.
static int declarator_hole(CompileContext* ctx, const char* text, int start, int end)
{
    int p = significant_at(text, start, end);
    for (int angle = 0; p < end; p = significant_at(text, p, end)) {
        unsigned char u = (unsigned char)text[p];
        if (u == '<')
            angle++;
        else if (u == '>' && angle > 0)
            angle--;
        else if (angle == 0 && (u == '*' || u == '&' || u == '(' || u == '['))
            break;
        p += zk_marker_size(u);
    }
    while (p < end) {
        unsigned char u = (unsigned char)text[p];
        int row = keyword_row_at(ctx, text, p, end);
        if (u == '*' || u == '&' || row == ZK_KW_CONST || row == ZK_KW_VOLATILE) {
            p = significant_at(text, p + zk_marker_size(u), end);
            continue;
        }
        if (u != '(')
            break;
        int q = significant_at(text, p + 1, end);
        int member = member_pointer_end(text, q, end);
        if (member > q) {
            p = significant_at(text, member, end);
            continue;
        }
        if (q >= end || (text[q] != '*' && text[q] != '&'))
            break;  // a parameter list: the name stands before it
        p = q;
    }
    return p;
}

// using N = type; is read as typedef type N;: the type's tokens move up to
// where N stood and N goes where a declarator would name it, so that
// function, array and pointer-to-function types read as their typedefs.
static int alias_declaration(Block* b, int using_at, int name_at, int name)
{
    CompileContext* ctx = b->ctx;
    int type_start = b->pos + 1;
    int semi = type_start;
    int line = ctx->current_line;
    ZK_compile_skip_source_code(ctx, b->text, &semi, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
    ctx->current_line = line;
    bool plain = semi < b->end && b->text[semi] == ';';
    for (int p = type_start; plain && p < semi; p += zk_marker_size((unsigned char)b->text[p]))
        if (b->text[p] == '{')
            plain = false;
    if (!plain) {
        ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)"alias declaration", 0,
                       (int64_t)(intptr_t)"not built yet", 0, b->line);
        return using_skip(b, name);
    }
    int newlines = 0;
    for (int p = name_at + ZK_TOK_WORD_SIZE; p < type_start; p++)
        newlines += b->text[p] == ZK_TOK_NEWLINE;
    int hole = declarator_hole(ctx, b->text, type_start, semi);
    ctx->current_line = line;
    int head = hole - type_start, tail = semi - hole;
    char* moved = (char*)malloc((size_t)(semi - type_start) + 1);
    if (!moved) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, b->line);
        return using_skip(b, name);
    }
    memcpy(moved, b->text + type_start, (size_t)(semi - type_start));
    // name token, '=' and the fillers between them make room for the name token.
    int at = name_at;
    memcpy(b->text + at, moved, (size_t)head);
    at += head;
    b->text[at] = ZK_TOK_NAME;
    zk_ir_write32(b->text + at + 1, name);
    at += ZK_TOK_WORD_SIZE;
    memcpy(b->text + at, moved + head, (size_t)tail);
    at += tail;
    free(moved);
    memset(b->text + at, ZK_TOK_BLANK, (size_t)(semi - at));
    memset(b->text + semi - newlines, ZK_TOK_NEWLINE, (size_t)newlines);
    ctx->current_line = line - newlines;  // the newlines are counted again where they now stand
    b->statement_start = using_at;
    b->spec.start_position = using_at;
    b->spec.start_line = b->line;
    specifier_keyword_apply(ctx, &b->spec, ZK_KW_TYPEDEF, b->kind, b->line);
    b->pos = name_at;
    return ZK_GO_ON;
}

// The name by which class cls writes its constructors.
static int class_constructor_name(CompileContext* ctx, int32_t cls)
{
    return name_last_component(ctx, zk_sym_name(ctx, cls));
}

// The "using" keyword at the start of a statement.
int using_statement(Block* b)
{
    CompileContext* ctx = b->ctx;
    specifier_state_reset(&b->spec);
    int using_at = b->pos;
    b->pos += ZK_TOK_WORD_SIZE;
    int line = ctx->current_line;
    int p = b->pos;
    int c = peek_char(ctx, b->text, &p, b->end);
    if (c == ZK_TOK_NAME && keyword_row_at(ctx, b->text, p, b->end) == ZK_KW_NAMESPACE) {
        b->pos = p + ZK_TOK_WORD_SIZE;
        int last = 0;
        int node = namespace_named(b, &last);
        if (node < 0)
            return using_skip(b, last);
        path_end(b, ZK_SITE_PATH_SEMICOLON);
        directive_add(ctx, node, b->line);
        return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
    }
    ctx->current_line = line;
    bool global = double_colon(ctx, b->text, &p, b->end);
    int q = p;
    int id = name_token(ctx, b->text, &q, b->end);
    if (!id)
        return using_skip(b, ZK_NAME_NO_NAME);
    b->pos = q + ZK_TOK_WORD_SIZE;
    if (!global && block_at(b, '='))
        return alias_declaration(b, using_at, q, id);
    int status = id;
    int32_t s = ZK_compile_get_variablename(ctx, &status, global ? 1 : 2);
    if (status == ZK_NAME_NOT_FOUND || !zk_sym_valid(ctx, s))
        return using_skip(b, id);
    int last = id;
    int32_t holder = 0;
    // A class followed by "::" and a member name: the member, through the class's bases.
    for (int guard = 0; guard < ZK_FOLD_GUARD; guard++) {
        int32_t cls = class_of_type_name(ctx, using_target(ctx, s));
        int r = b->pos;
        if (!cls || !double_colon(ctx, b->text, &r, b->end))
            break;
        int m = name_token(ctx, b->text, &r, b->end);
        int32_t after = r + ZK_TOK_WORD_SIZE;
        if (!m && peek_char(ctx, b->text, &r, b->end) == ZK_TOK_NAME &&
            keyword_row_at(ctx, b->text, r, b->end) == ZK_KW_OPERATOR) {
            // C::operator@: the member operator function of that name.
            after = r + ZK_TOK_WORD_SIZE;
            int code = operator_name_read(ctx, b->text, &after, b->end);
            m = code ? ctx->operator_names[code] : 0;
        }
        if (!m)
            return using_skip(b, last);
        b->pos = after;
        last = m;
        if (ctx->defining_class && m == class_constructor_name(ctx, cls) && block_at(b, ';') &&
            is_base_of(ctx, ctx->defining_class, cls) == 1) {
            // "using B::B;" of a direct base B: the class inherits its constructors.
            inherited_constructors_declare(ctx, cls);
            b->pos++;
            return ZK_GO_ON;
        }
        int in = cls;
        int32_t member = class_member_lookup(ctx, &in, m, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS);
        if (!member)
            return using_skip(b, m);
        s = member;
        holder = in;
    }
    if (symbol_node(ctx, s) >= 0)
        return using_skip(b, last);  // a namespace is named by a using-directive, not a declaration
    if (ctx->defining_class && holder) {
        // In a class body the member must be one of a base, as the class's own lookup finds it.
        int in = ctx->defining_class;
        int32_t via = class_member_lookup(ctx, &in, last, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS);
        // A function of the class's own of that name does not hide the base's from the declaration.
        // Nor does one that an earlier using-declaration brought from another base: the two join.
        bool own_function = via && via != s && (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION) &&
                            (zk_sym(ctx, via)->owner == ctx->defining_class ||
                             (zk_sym(ctx, via)->flags & ZK_SF_FUNCTION)) &&
                            is_base_of(ctx, ctx->defining_class, holder);
        if (holder == ctx->defining_class || (via != s && !own_function)) {
            ZK_compile_err(ZK_MSG_USING_NOT_BASE, ctx, holder, 0, 0, 0, b->line);
            ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
            if (block_at(b, ';'))
                b->pos++;
            return ZK_GO_ON;
        }
    }
    return using_declaration(b, using_target(ctx, s), last, holder);
}
