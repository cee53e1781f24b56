// Signatures: whether two parameters, two parameter lists or two function
// types are the same, as redeclarations and overriding decide it.
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"
#include "zkir.h"

// Decides whether two declarations have the same type by comparing symbol records field by field.
// types_differ does the work for single symbols, with a flag mask and a qualifier rule chosen by
// its two wrappers. The list comparisons first collect the positions of the visible parameters and
// then compare them pairwise. Results are 0 for the same and nonzero for different.
enum : uint32_t { ZK_PARAM_FLAG_MASK = 0x1281300, ZK_SYMBOL_FLAG_MASK = 0xB1340 };

static bool is_class_code(int c) { return c >= ZK_TC_STRUCT && c <= ZK_TC_CLASS; }
// Folds the class codes into one, so that a type declared with struct and later with class still
// compares equal.
static int class_code(int c) { return is_class_code(c) ? ZK_TC_STRUCT : c; }

// An integer code with a type symbol behind it: this keeps an enumeration apart from a plain
// integer that has the same type code.
static bool enum_typed(const SymbolRecord* r)
{
    return r->type_code <= ZK_TC_LAST_INTEGER && r->type > 0 && r->kind < ZK_KIND_TEMPLATE;
}

// The class or enumeration behind a type field, one alias level followed.
static int32_t type_target(CompileContext* ctx, int32_t t)
{
    if (zk_sym_valid(ctx, t) && zk_sym(ctx, t)->type != t && zk_sym_valid(ctx, zk_sym(ctx, t)->type))
        return zk_sym(ctx, t)->type;
    return t;
}

static unsigned pointee_qualifiers(const SymbolRecord* r)
{
    // Keeps the bits below the pointer's own level: level 1 gives mask 1, level 2 gives mask 3.
    // From level 31 on the mask is skipped, which keeps the shift within the width of unsigned.
    unsigned levels = qualifier_levels(r->qualifiers);
    return r->pointer_level < 31 ? levels & ((1u << r->pointer_level) - 1) : levels;
}

static bool types_differ(CompileContext* ctx, const SymbolRecord* p, const SymbolRecord* q, uint32_t mask,
                         bool qualifiers)
{
    if (p->pointer_level != q->pointer_level)
        return true;
    // A parameter's own const (int* const p) is no part of the function's type: only its pointees' count.
    if (qualifiers && p->pointer_level && pointee_qualifiers(p) != pointee_qualifiers(q))
        return true;
    if ((p->flags ^ q->flags) & mask)
        return true;
    if (class_code(p->type_code) != class_code(q->type_code) || enum_typed(p) != enum_typed(q))
        return true;
    // The codes are known to be equal here, so testing p covers q as well. Function and array
    // types match only when both link to the same record; the records' contents are not compared.
    if (p->type_code == ZK_TC_FUNCTION || p->type_code == ZK_TC_ARRAY)
        return p->type_link != q->type_link;
    if (is_class_code(p->type_code) || enum_typed(p))
        return type_target(ctx, p->type) != type_target(ctx, q->type);
    // Different type values count only if at least one of them lies in -4 to -1: 5 against 9
    // passes as the same, 5 against -2 does not.
    if (p->type != q->type && !((uint32_t)p->type < 0xFFFFFFFCu && (uint32_t)q->type < 0xFFFFFFFCu))
        return true;
    if ((p->flags & ZK_SF_MEMBER_POINTER) && p->owner != q->owner)
        return true;
    return false;
}

int param_type_differs(CompileContext* ctx, int32_t p, int32_t q)
{
    return types_differ(ctx, zk_sym(ctx, p), zk_sym(ctx, q), ZK_PARAM_FLAG_MASK, true) ? 1 : 0;
}

int symbol_type_differs(CompileContext* ctx, int32_t e, int32_t n)
{
    // Unlike parameters, symbols are compared without their pointees' qualifiers and under a
    // different flag mask.
    return types_differ(ctx, zk_sym(ctx, e), zk_sym(ctx, n), ZK_SYMBOL_FLAG_MASK, false) ? 1 : 0;
}

// Stores the positions of the parameters that belong to the signature in out and returns how many
// were stored, at most max.
int visible_params(CompileContext* ctx, int32_t start, int32_t length, int32_t* out, int max)
{
    int n = 0;
    for (int32_t p = start; p + ZK_SYMBOL_OVERHEAD <= start + length;) {
        SymbolRecord* r = zk_sym(ctx, p);
        if (!(r->flags & ZK_SF_HIDDEN_PARAM) && r->kind <= ZK_KIND_ALIAS && n < max)
            out[n++] = p;
        // A negative length gives no usable step to the next record and could keep the walk from
        // advancing.
        if (r->children_length < 0)
            break;
        p += ZK_SYMBOL_OVERHEAD + r->children_length;
    }
    return n;
}

enum { ZK_COMPARE_MAX = 256 };

int param_list_compare(CompileContext* ctx, int32_t f, int32_t block, int32_t length, int compare_only)
{
    (void)compare_only;
    int32_t a[ZK_COMPARE_MAX], b[ZK_COMPARE_MAX];
    SymbolRecord* fr = zk_sym(ctx, f);
    int na = visible_params(ctx, f + ZK_SYMBOL_HEAD, fr->children_length, a, ZK_COMPARE_MAX);
    int nb = visible_params(ctx, block, length, b, ZK_COMPARE_MAX);
    if (na != nb)
        return 1;
    for (int i = 0; i < na; i++)
        if (param_type_differs(ctx, a[i], b[i]))
            return 1;
    return 0;
}

int function_type_compare(CompileContext* ctx, int32_t f, int32_t g)
{
    SymbolRecord* fr = zk_sym(ctx, f);
    SymbolRecord* gr = zk_sym(ctx, g);
    AttrRecord ra, rb;
    // type_attr_equal returns nonzero for a difference here, despite its name. Result 1 means that
    // the kind or the type itself differs, 2 that the parameters do.
    ZK_compile_parapos_to_pattr(ctx, f, &ra, 0);
    ZK_compile_parapos_to_pattr(ctx, g, &rb, 0);
    // long and int share a type code: the long flag tells them apart.
    if (fr->kind != gr->kind || ((fr->flags ^ gr->flags) & ZK_SF_LONG) || type_attr_equal(ctx, &ra, &rb, NULL))
        return 1;
    int32_t a[ZK_COMPARE_MAX], b[ZK_COMPARE_MAX];
    int na = visible_params(ctx, f + ZK_SYMBOL_HEAD, fr->children_length, a, ZK_COMPARE_MAX);
    int nb = visible_params(ctx, g + ZK_SYMBOL_HEAD, gr->children_length, b, ZK_COMPARE_MAX);
    int n = na < nb ? na : nb;
    for (int i = 0; i < n; i++)
        if (param_type_differs(ctx, a[i], b[i]))
            return 2;
    // A different number of parameters is a different signature too.
    return na != nb ? 2 : 0;
}
