// Argument-dependent lookup: a function called by a plain name is also
// looked for in the namespaces where the classes of its arguments (and
// their bases) were declared.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"

enum {
    ZK_ADL_NAMESPACES_MAX = 32,  // namespaces of one call's argument classes
    ZK_ADL_CLASS_DEPTH = 16,     // levels of bases followed
};

struct AdlNamespaces {
    int nodes[ZK_ADL_NAMESPACES_MAX];
    int count;
};

static void adl_note(AdlNamespaces* list, int node)
{
    for (int i = 0; i < list->count; i++)
        if (list->nodes[i] == node)
            return;
    if (list->count < ZK_ADL_NAMESPACES_MAX)
        list->nodes[list->count++] = node;
}

// The class's own namespace, then its bases' namespaces, depth first.
static void adl_class_namespaces(CompileContext* ctx, int32_t cls, AdlNamespaces* list, int depth)
{
    if (!zk_sym_valid(ctx, cls) || depth > ZK_ADL_CLASS_DEPTH)
        return;
    int node = definition_namespace(ctx, cls);
    if (node > 0 && node != (int)ctx->current_namespace)
        adl_note(list, node);
    int32_t bases[ZK_BASES_MAX];
    int n = class_bases(ctx, cls, bases, NULL, ZK_BASES_MAX);
    for (int i = 0; i < n; i++)
        adl_class_namespaces(ctx, bases[i], list, depth + 1);
}

// The functions of the name declared in the listed namespaces, with their overloads: their count in out.
static int namespace_functions(CompileContext* ctx, const AdlNamespaces* list, int name, int32_t* out, int max)
{
    int n = 0;
    for (int k = 0; k < list->count && n < max; k++) {
        int id = namespace_member_id(ctx, list->nodes[k], name, false);
        int32_t f = id > 0 ? using_target(ctx, name_global_symbol(ctx, id)) : 0;
        if (!f || !(zk_sym(ctx, f)->flags & ZK_SF_FUNCTION))
            continue;
        int32_t more[ZK_OVERLOAD_MAX];
        int m = overload_candidates(ctx, f, more, ZK_OVERLOAD_MAX);
        n = zk_ids_merge(out, n, max, more, m);
    }
    return n;
}

// The class an argument's type names (a class object, or a pointer or reference to one), or 0.
static int32_t adl_argument_class(CompileContext* ctx, const AttrRecord* a)
{
    if (!zk_is_class_kind(a->type_code) || !zk_sym_valid(ctx, a->type_symbol))
        return 0;
    return class_of_type_name(ctx, a->type_symbol) ? class_of_type_name(ctx, a->type_symbol) : a->type_symbol;
}

// A namespace below `first` (or one of theirs) other than `own` that holds a function of the name
// other than f (std::printf stands for ::printf itself).
static bool namespaces_hold(CompileContext* ctx, const NamespaceNode* first, int count, int name, int own, int32_t f,
                            int depth)
{
    for (int i = 0; first && i < count && depth <= ZK_QUALIFIED_MAX; i++) {
        const NamespaceNode* n = &first[i];
        if (n->node_id != own) {
            int id = namespace_member_id(ctx, n->node_id, name, false);
            int32_t s = id > 0 ? using_target(ctx, name_global_symbol(ctx, id)) : 0;
            if (s && s != f && (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION))
                return true;
        }
        if (namespaces_hold(ctx, n->children, n->child_count, name, own, f, depth + 1))
            return true;
    }
    return false;
}

bool argument_lookup_possible(CompileContext* ctx, int32_t f)
{
    NamespaceNode* root = ctx->namespace_root;
    if (!root || !root->child_count || !zk_sym_valid(ctx, f) || ctx->settings.c_mode_depth)
        return false;
    int name = name_last_component(ctx, zk_sym_name(ctx, f));
    return name > 0 &&
           namespaces_hold(ctx, root->children, root->child_count, name, definition_namespace(ctx, f), f, 0);
}

int32_t argument_dependent_call(CompileContext* ctx, char* text, int32_t pos, int32_t end, int name)
{
    if (name <= 0 || !name_hash_id(ctx, name) || qualified_name_is(ctx, name) || ctx->settings.c_mode_depth ||
        ctx->preprocessing_expression || !ctx->namespace_root || !ctx->namespace_root->child_count)
        return 0;
    int line = ctx->current_line, count = -1;
    AttrRecord* args = call_arg_types_read(ctx, text, pos, end, &count);
    if (!args)
        return 0;
    AdlNamespaces list;
    list.count = 0;
    for (int i = 0; i < count && i < ZK_IR_MAX_ARGS; i++)
        adl_class_namespaces(ctx, adl_argument_class(ctx, &args[i]), &list, 0);
    int32_t cands[ZK_OVERLOAD_MAX];
    int n = namespace_functions(ctx, &list, name, cands, ZK_OVERLOAD_MAX);
    int32_t chosen = n > 0 && count >= 0 ? resolve_overload_args(ctx, cands, n, args, count, -1, 0, line) : 0;
    free(args);
    return chosen;
}

int operator_namespace_candidates(CompileContext* ctx, const AttrRecord* args, int count, int name, int32_t* out,
                                  int max)
{
    if (name <= 0 || ctx->settings.c_mode_depth || !ctx->namespace_root || !ctx->namespace_root->child_count)
        return 0;
    AdlNamespaces list;
    list.count = 0;
    // The namespaces around the expression, innermost first, then those of the operands' classes.
    NamespaceNode* root = ctx->namespace_root;
    for (int node = (int)ctx->current_namespace, guard = 0; node > 0 && guard <= ZK_QUALIFIED_MAX; guard++) {
        adl_note(&list, node);
        const NamespaceNode* n = name_tree_find(root, root + 1, node);
        node = n ? n->parent_id : 0;
    }
    for (int i = 0; i < count; i++)
        adl_class_namespaces(ctx, adl_argument_class(ctx, &args[i]), &list, 0);
    return namespace_functions(ctx, &list, name, out, max);
}

int32_t named_operator_call(CompileContext* ctx, char* text, int32_t pos, int32_t end, int name)
{
    if (name <= 0 || ctx->settings.c_mode_depth || ctx->preprocessing_expression || !ctx->namespace_root ||
        !ctx->namespace_root->child_count)
        return 0;
    int line = ctx->current_line, count = -1;
    AttrRecord* args = call_arg_types_read(ctx, text, pos, end, &count);
    if (!args)
        return 0;
    int32_t cands[ZK_OVERLOAD_MAX];
    int n = count >= 0 ? operator_namespace_candidates(ctx, args, count, name, cands, ZK_OVERLOAD_MAX) : 0;
    int32_t global = using_target(ctx, name_global_symbol(ctx, name));
    if (count >= 0 && zk_sym_valid(ctx, global) && (zk_sym(ctx, global)->flags & ZK_SF_FUNCTION)) {
        int32_t more[ZK_OVERLOAD_MAX];
        int m = overload_candidates(ctx, global, more, ZK_OVERLOAD_MAX);
        n = zk_ids_merge(cands, n, ZK_OVERLOAD_MAX, more, m);
    }
    int32_t chosen = n > 0 ? resolve_overload_args(ctx, cands, n, args, count, -1, 0, line) : 0;
    free(args);
    // None takes the arguments: the call of the first one says why.
    return chosen ? chosen : n > 0 ? cands[0] : 0;
}
