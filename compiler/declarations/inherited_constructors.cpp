// Inheriting constructors: "using B::B;" in the member list of a class D with the
// direct base B. When D's member list ends, D gets one constructor for each of B's
// (its default constructor among them) but the copy and move constructors and those
// whose parameters D's own constructors take: "D(T1 a, T2 b = v) : B(a, b) {}",
// with B's access; D's own members start by their default member initialisers or
// constructors in that constructor's prologue as in any other. Where another base
// of D has no default constructor, none is made from B's (none could build it).
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"

enum {
    ZK_INHERIT_ENTRY = 2,  // {class, base} in the list of the open member lists
    ZK_INHERIT_STEP = 16,
    ZK_OOM_INHERITED = 46101,
};

bool inherited_constructors_declare(CompileContext* ctx, int32_t base)
{
    DeclState* d = decl_state(ctx);
    if (!d || !ctx->defining_class)
        return false;
    ZkIntList* l = &d->inherited_bases;
    for (int i = 0; i + 1 < l->count; i += ZK_INHERIT_ENTRY)
        if (l->data[i] == ctx->defining_class && l->data[i + 1] == base)
            return true;  // named twice: once is enough
    if (l->count + ZK_INHERIT_ENTRY > l->capacity &&
        !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, ZK_INHERIT_ENTRY, 4, ZK_INHERIT_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_INHERITED, 0, 0, 0, -1);
        return false;
    }
    l->data[l->count++] = ctx->defining_class;
    l->data[l->count++] = base;
    return true;
}

// Whether two parameters have one type: what a call tells apart.
static bool same_parameter(CompileContext* ctx, int32_t a, int32_t b)
{
    const uint32_t kept = ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_LONG | ZK_SF_SIGNED;
    SymbolRecord* x = zk_sym(ctx, a);
    SymbolRecord* y = zk_sym(ctx, b);
    return x->type_code == y->type_code && x->pointer_level == y->pointer_level && x->type == y->type &&
           (x->flags & kept) == (y->flags & kept) && x->dimension_count == y->dimension_count &&
           (x->pointer_level || (x->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) ? x->qualifiers == y->qualifiers
                                                                                        : true);
}

// Whether a constructor of cls takes the parameters of ctor.
static bool declared_alike(CompileContext* ctx, int32_t cls, int32_t ctor)
{
    int32_t own[ZK_OVERLOAD_MAX], mine[ZK_IR_MAX_ARGS], theirs[ZK_IR_MAX_ARGS];
    int n = class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, own, ZK_OVERLOAD_MAX);
    int k = function_parameters(ctx, ctor, theirs, ZK_IR_MAX_ARGS);
    for (int i = 0; i < n; i++) {
        if (function_parameters(ctx, own[i], mine, ZK_IR_MAX_ARGS) != k)
            continue;
        bool same = true;
        for (int j = 0; j < k && same; j++)
            same = same_parameter(ctx, mine[j], theirs[j]);
        if (same)
            return true;
    }
    return false;
}

// Whether cls can be built without arguments: no constructor of its own, or one whose
// parameters all have defaults and that is neither private nor deleted.
static bool default_buildable(CompileContext* ctx, int32_t cls)
{
    int32_t ctors[ZK_OVERLOAD_MAX], params[ZK_IR_MAX_ARGS];
    int n = class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, ctors, ZK_OVERLOAD_MAX);
    if (!n)
        return true;
    for (int i = 0; i < n; i++) {
        if (zk_sym(ctx, ctors[i])->flags & (ZK_SF_PRIVATE | ZK_SF_DELETED))
            continue;
        int k = function_parameters(ctx, ctors[i], params, ZK_IR_MAX_ARGS), j = 0;
        for (; j < k; j++) {
            int32_t length = 0;
            char* value = default_argument_text(ctx, params[j], &length);
            free(value);
            if (!value)
                break;
        }
        if (j == k)
            return true;
    }
    return false;
}

// Whether the bases of cls other than base can be built without arguments, as the constructors
// inherited from base build them; where one cannot, those constructors are not made.
static bool other_bases_by_default(CompileContext* ctx, int32_t cls, int32_t base)
{
    for (int k = 0;; k++) {
        int32_t r = class_base_record(ctx, cls, k);
        if (!r)
            return true;
        int32_t other = zk_sym(ctx, r)->type;
        if (other != base && zk_sym_valid(ctx, other) && !default_buildable(ctx, other))
            return false;
    }
}

// A copy or move constructor of base: one parameter, a reference to base.
static bool copy_or_move(CompileContext* ctx, int32_t base, int32_t ctor)
{
    int32_t params[ZK_IR_MAX_ARGS];
    if (function_parameters(ctx, ctor, params, ZK_IR_MAX_ARGS) != 1)
        return false;
    SymbolRecord* p = zk_sym(ctx, params[0]);
    return (p->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) && p->pointer_level == 1 && p->type == base;
}

// The name of parameter i of the base's constructor: its own, or one made up where it has none.
static int32_t parameter_name(CompileContext* ctx, const int32_t* params, int i)
{
    int32_t own = zk_sym_name(ctx, params[i]);
    if (own > 0 && own < ZK_NAME_NOT_FOUND)
        return own;
    char name[16] = { '0', 'i', 'n', 'h', 'e', 'r', 'i', 't' };
    int n = 8;
    name[n++] = (char)('a' + i / 26 % 26);
    name[n++] = (char)('a' + i % 26);
    return ZK_hashAddA(&ctx->name_hash, name, n);
}

// "D(T1 a, T2 b = v) : B(a, b) {}" for ctor of base, or for a private one, which D cannot call,
// "D(T1 a, ...) = delete;": chosen, it is refused. False
// when a parameter's type has no spelling here (the constructor is then not inherited).
static bool constructor_text(CompileContext* ctx, TokenText* t, int name, int32_t base, int32_t ctor)
{
    bool callable = !(zk_sym(ctx, ctor)->flags & ZK_SF_PRIVATE);
    int32_t params[ZK_IR_MAX_ARGS];
    int n = function_parameters(ctx, ctor, params, ZK_IR_MAX_ARGS);
    if (zk_sym(ctx, ctor)->flags & ZK_SF_EXPLICIT)
        tt_name(t, ZK_KEYWORD_ID(ZK_KW_EXPLICIT));
    tt_name(t, name);
    tt_char(t, '(');
    for (int i = 0; i < n; i++) {
        SymbolRecord* p = zk_sym(ctx, params[i]);
        if (p->dimension_count || !symbol_type_tokens(ctx, t, params[i]))
            return false;
        if (p->flags & ZK_SF_RVALUE_REFERENCE) {
            tt_char(t, '&');
            tt_char(t, '&');
        } else if (p->flags & ZK_SF_REFERENCE) {
            tt_char(t, '&');
        }
        tt_name(t, parameter_name(ctx, params, i));
        int32_t length = 0;
        char* value = default_argument_text(ctx, params[i], &length);
        if (value) {
            tt_char(t, '=');
            tt_copy(t, value, 0, length);
            free(value);
        }
        if (i + 1 < n)
            tt_char(t, ',');
    }
    tt_char(t, ')');
    if (!callable) {
        tt_char(t, '=');
        tt_name(t, ZK_KEYWORD_ID(ZK_KW_DELETE));
        tt_char(t, ';');
        return true;
    }
    tt_char(t, ':');
    tt_char(t, (char)ZK_TOK_SYMBOL);
    tt_copy(t, (const char*)&base, 0, 4);
    tt_char(t, '(');
    for (int i = 0; i < n; i++) {
        if (i)
            tt_char(t, ',');
        tt_name(t, parameter_name(ctx, params, i));
    }
    tt_char(t, ')');
    tt_char(t, '{');
    tt_char(t, '}');
    return true;
}

// One constructor's text compiled into the member list of cls, with the access given; its
// body is kept in the text store.
static void constructor_compile(CompileContext* ctx, TokenText* t, uint32_t access, ByteBuffer* scratch, int* frame,
                                MemberLayout* m, StatementNesting* nesting, int name, int block_kind)
{
    if (!tt_finish(t)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_INHERITED, 0, 0, 0, -1);
        return;
    }
    memset(t->data + t->length, 0, ZK_TOKEN_TAIL_ZEROS);
    int32_t stored = body_text_store(ctx, t->data, t->length + ZK_TOKEN_TAIL_ZEROS);
    char* texts = stored ? body_texts_copy(ctx) : NULL;  // the store may grow while it is compiled
    if (!texts)
        return;
    int bodies = ctx->deferred_body_count, line = ctx->current_line, q = stored;
    member_access_set(ctx, access);
    compile_block(ctx, texts, &q, stored + t->length, scratch, frame, m, 0, name, nesting, block_kind);
    free(texts);
    for (int i = bodies; i < ctx->deferred_body_count; i++)
        if (!ctx->deferred_bodies[i].text_place)
            ctx->deferred_bodies[i].text_place = ZK_BODY_TEXT_STORED;
    ctx->current_line = line;
}

void inherited_constructors_make(CompileContext* ctx, int32_t cls, int name, ByteBuffer* scratch, int* frame,
                                 MemberLayout* m, StatementNesting* nesting, int block_kind)
{
    DeclState* d = ctx->decl;
    if (!d || !d->inherited_bases.count)
        return;
    // The members so far are the class's children while its constructors are looked at.
    SymbolRecord* s = zk_sym(ctx, cls);
    int32_t open = s->children_length;
    s->children_length = ctx->symbol_store_length - (cls + ZK_SYMBOL_HEAD);
    ZkIntList* l = &d->inherited_bases;
    TokenText t;
    memset(&t, 0, sizeof t);
    for (int i = 0; i + 1 < l->count;) {
        if (l->data[i] != cls) {
            i += ZK_INHERIT_ENTRY;
            continue;
        }
        int32_t base = l->data[i + 1];
        memmove(l->data + i, l->data + i + ZK_INHERIT_ENTRY, (size_t)(l->count - i - ZK_INHERIT_ENTRY) * 4);
        l->count -= ZK_INHERIT_ENTRY;
        int32_t ctors[ZK_OVERLOAD_MAX];
        int n = other_bases_by_default(ctx, cls, base)
                    ? class_members_named(ctx, base, ZK_NAME_CONSTRUCTOR, ctors, ZK_OVERLOAD_MAX)
                    : 0;
        for (int k = 0; k < n; k++) {
            SymbolRecord* c = zk_sym(ctx, ctors[k]);
            // Not inherited: D's own and the copy and move constructors, which D's implicit ones
            // stand for.
            if ((c->flags & (ZK_SF_VARIADIC | ZK_SF_DELETED)) || copy_or_move(ctx, base, ctors[k]) ||
                declared_alike(ctx, cls, ctors[k]))
                continue;
            uint32_t access = c->flags & ZK_SF_ACCESS;
            t.length = 0;
            if (!constructor_text(ctx, &t, name, base, ctors[k]))
                continue;
            zk_sym(ctx, cls)->children_length = open;
            constructor_compile(ctx, &t, access, scratch, frame, m, nesting, name, block_kind);
            s = zk_sym(ctx, cls);
            open = s->children_length;
            s->children_length = ctx->symbol_store_length - (cls + ZK_SYMBOL_HEAD);
        }
    }
    zk_sym(ctx, cls)->children_length = open;
    tt_free(&t);
}
