// The type traits __is_class, __is_enum, __is_empty, __is_base_of and
// __is_convertible_to: read their type operands and answer 0 or 1 at compile time.
#include <string.h>

#include "zkexpr.h"
#include "zkdeclare.h"

enum {
    ZK_SITE_TRAIT_TEXT = 1980,
    ZK_TRAIT_TEXT_SIZE = 256,
};

// One operand of a trait: a type, with the references written after it.
struct TraitType {
    AttrRecord t;
    int references;     // 1 '&', 2 '&&'
};

// On success *pos stands just behind the type and its references. On failure it stays wherever
// read_type_name left it, and trait_fail measures the reported text from there.
static bool trait_operand(CompileContext* ctx, char* text, int32_t* pos, int32_t end, TraitType* out)
{
    memset(out, 0, sizeof *out);
    if (!read_type_name(ctx, text, pos, end, &out->t, NULL))
        return false;
    for (;;) {
        // Peeks through a copy of the position, so the token that ends the loop stays unread for
        // the caller, which expects ',' or ')' next.
        int32_t p = *pos;
        if (expr_next(ctx, text, &p, end) != '&')
            break;
        *pos = p + 1;
        out->references++;
    }
    return true;
}

// A range test, so it relies on the class-like codes being contiguous. Callers that must refuse
// unions test ZK_TC_UNION themselves.
static bool is_class_code(int code)
{
    return code >= ZK_TC_STRUCT && code <= ZK_TC_CLASS;
}

// A class object: a class type without pointer levels (a reference to one counts).
static bool trait_class(const TraitType* a)
{
    return !a->t.pointer_level && a->t.kind == ZK_KIND_TYPE_NAME && is_class_code(a->t.type_code);
}

static bool trait_enum(CompileContext* ctx, const TraitType* a)
{
    // An enum shares its type code with the integers; only a valid type symbol tells them apart.
    return !a->t.pointer_level && a->t.type_code <= ZK_TC_LAST_INTEGER && a->t.type_symbol > 0 &&
           zk_sym_valid(ctx, a->t.type_symbol);
}

static bool trait_arithmetic(CompileContext* ctx, const TraitType* a)
{
    // Enums pass the code test as well and are taken out here, which lets trait_convertible accept
    // enum to int but refuse int to enum.
    return !a->t.pointer_level && a->t.type_code <= ZK_TC_FLOAT && !trait_enum(ctx, a);
}

// The class record behind a class operand (a typedef followed).
static int32_t trait_class_record(CompileContext* ctx, const TraitType* a)
{
    int32_t c = a->t.type_symbol;
    // The chain ends at a record that names itself or has no valid type; the bound of 8 steps
    // keeps a cyclic chain from looping forever.
    for (int guard = 0; guard < 8 && zk_sym_valid(ctx, c); guard++) {
        SymbolRecord* r = zk_sym(ctx, c);
        if (r->type == c || !zk_sym_valid(ctx, r->type))
            break;
        c = r->type;
    }
    return zk_sym_valid(ctx, c) ? c : 0;
}

static bool same_or_base(CompileContext* ctx, int32_t base, int32_t derived)
{
    // Record 0 means "none", so two unresolved operands do not count as the same class. is_base_of
    // takes the derived class first.
    return base && derived && (base == derived || is_base_of(ctx, derived, base));
}

// Whether a value of type f converts implicitly to type t.
static int trait_convertible(CompileContext* ctx, const TraitType* f, const TraitType* t)
{
    bool fc = trait_class(f), tc = trait_class(t);
    int32_t fr = fc ? trait_class_record(ctx, f) : 0, tr = tc ? trait_class_record(ctx, t) : 0;
    // A reference target allows no value conversion: classes must be the same or derived, other
    // types must match in code, pointer level and symbol. Two different arithmetic codes thus give
    // 0 here, yet 1 without the reference.
    if (t->references)
        return (fc && tc && same_or_base(ctx, tr, fr)) ||
               (!fc && !tc && f->t.type_code == t->t.type_code && f->t.pointer_level == t->t.pointer_level &&
                f->t.type_symbol == t->t.type_symbol);
    if (fc || tc)
        return fc && tc && same_or_base(ctx, tr, fr);
    bool fv = !f->t.pointer_level && f->t.type_code == ZK_TC_VOID, tv = !t->t.pointer_level && t->t.type_code == ZK_TC_VOID;
    if (fv || tv)
        return fv && tv;
    // Bool shares ZK_TC_UCHAR with unsigned char; the symbol separates them.
    bool tbool = !t->t.pointer_level && t->t.type_code == ZK_TC_UCHAR && t->t.type_symbol == ZK_TS_BOOL;
    // Any pointer converts to bool. Otherwise the levels must agree: char * to void * gives 1, but
    // char ** to void ** gives 0, since the void case needs level 1.
    if (f->t.pointer_level)
        return tbool || (t->t.pointer_level == f->t.pointer_level &&
                         (t->t.type_code == f->t.type_code || (t->t.pointer_level == 1 && t->t.type_code == ZK_TC_VOID)) &&
                         (!is_class_code(t->t.type_code) || t->t.type_symbol == f->t.type_symbol ||
                          is_base_of(ctx, f->t.type_symbol, t->t.type_symbol)));
    if (t->t.pointer_level)
        return 0;  // no value of a type converts to a pointer
    return trait_arithmetic(ctx, t) && (trait_arithmetic(ctx, f) || trait_enum(ctx, f));
}

static int trait_fail(CompileContext* ctx, char* text, int32_t start, int32_t* pos, int32_t end)
{
    char token[ZK_TRAIT_TEXT_SIZE];
    // The reported text runs one character past *pos, capped at end. With start 10, *pos 14 and
    // end 40, stop is 15: five characters are reported and parsing resumes at 15.
    int32_t stop = *pos > start ? *pos : start;
    if (stop < end)
        stop++;
    int n = token_text_at(ctx, text + start, stop - start, token, (int)sizeof token);
    (void)n;
    ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, (int64_t)(intptr_t)token, 0, 0, ZK_SITE_TRAIT_TEXT, -1);
    *pos = stop;
    return 0;
}

// The result says whether the operands parsed, not what the trait answered: 1 leaves the answer in
// *value and *pos behind ')', 0 means an error was reported and *value is 0.
int compile_type_trait(CompileContext* ctx, char* text, int32_t* pos, int32_t end, int trait, int64_t* value)
{
    int32_t start = *pos, p = *pos;
    *value = 0;
    if (expr_next(ctx, text, &p, end) != '(')
        return trait_fail(ctx, text, start, pos, end);
    *pos = p + 1;
    TraitType a, b;
    if (!trait_operand(ctx, text, pos, end, &a))
        return trait_fail(ctx, text, start, pos, end);
    // Only these traits fill b, so the one-operand cases below must not read it. A new two-operand
    // trait has to be listed here too.
    bool two = trait == ZK_TRAIT_IS_BASE_OF || trait == ZK_TRAIT_IS_CONVERTIBLE_TO;
    if (two) {
        p = *pos;
        if (expr_next(ctx, text, &p, end) != ',')
            return trait_fail(ctx, text, start, pos, end);
        *pos = p + 1;
        if (!trait_operand(ctx, text, pos, end, &b))
            return trait_fail(ctx, text, start, pos, end);
    }
    p = *pos;
    int c = expr_next(ctx, text, &p, end);
    if (c != ')') {
        ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, c, 0, -1);
        return trait_fail(ctx, text, start, pos, end);
    }
    *pos = p + 1;
    // trait_class and trait_enum ignore references, so a reference to a class is ruled out here.
    bool plain = !a.references;
    switch (trait) {
    case ZK_TRAIT_IS_CLASS:
        // A union is no class.
        *value = plain && trait_class(&a) && a.t.type_code != ZK_TC_UNION;
        break;
    case ZK_TRAIT_IS_ENUM:
        *value = plain && trait_enum(ctx, &a);
        break;
    case ZK_TRAIT_IS_EMPTY: {
        // A record of 0 short-circuits the next line before zk_sym is called.
        int32_t r = plain && trait_class(&a) && a.t.type_code != ZK_TC_UNION ? trait_class_record(ctx, &a) : 0;
        *value = r && (zk_sym(ctx, r)->flags & ZK_CF_EMPTY) != 0;
        break;
    }
    // The first operand is the base. A class counts as its own base, through same_or_base.
    case ZK_TRAIT_IS_BASE_OF:
        *value = plain && !b.references && trait_class(&a) && trait_class(&b) && a.t.type_code != ZK_TC_UNION &&
                 b.t.type_code != ZK_TC_UNION &&
                 same_or_base(ctx, trait_class_record(ctx, &a), trait_class_record(ctx, &b));
        break;
    default:
        *value = trait_convertible(ctx, &a, &b);
        break;
    }
    return 1;
}
