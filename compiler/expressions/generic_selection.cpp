// _Generic(control, type: expression, ..., default: expression): the controlling
// expression is read for its type alone (after lvalue conversion: arrays and
// functions become pointers, the value's own qualifiers go) and the one
// association of that type, else the default one, is compiled in its place; the
// others are stepped over, so they never reach the code.
#include <string.h>

#include "zkexpr.h"
#include "zkdeclare.h"

enum {
    ZK_MSG_NO_ASSOCIATION = 2104,     // the controlling operand has no association and there is no default
    ZK_MSG_ASSOCIATION_TWICE = 2062,  // a second default, or a second association of one type
    ZK_MSG_MISSING_TYPE = 2501,       // no type name where an association begins
    ZK_SITE_GENERIC_SYNTAX = 1990,
    ZK_SITE_GENERIC_NONE = 1991,      // no association fits the controlling operand
    ZK_SITE_GENERIC_TWICE = 1992,
};

// A type as _Generic compares it: the base type's code and identity, the pointer levels
// and the const qualifiers below the top level.
struct GenericType {
    int32_t identity;
    uint8_t code;
    uint8_t level;
    unsigned consts;
};

static bool generic_type_same(const GenericType* a, const GenericType* b)
{
    return a->identity == b->identity && a->code == b->code && a->level == b->level && a->consts == b->consts;
}

static unsigned consts_below(uint8_t qualifiers, int level)
{
    unsigned set = qualifier_levels(qualifiers);
    return level < ZK_QUAL_LEVEL_MAX ? set & ((1u << level) - 1) : set;
}

// The base identity, with the integer types that only an enumeration's record tells apart
// read as their plain type (an enumeration is compatible with its underlying type).
static int32_t generic_identity(CompileContext* ctx, const AttrRecord* a)
{
    int32_t id = type_base_identity(ctx, a);
    if (a->type_code <= ZK_TC_LAST_INTEGER && id > 0 && id != ZK_TS_BOOL && zk_sym_valid(ctx, id))
        return 0;
    return id;
}

// The type of the controlling operand after lvalue conversion.
static GenericType controlling_type(CompileContext* ctx, const AttrRecord* a)
{
    GenericType t;
    t.identity = generic_identity(ctx, a);
    t.code = a->type_code;
    t.level = a->pointer_level;
    if ((a->flags & ZK_SF_FUNCTION) && a->kind != ZK_TC_POINTER && a->type_code != ZK_TC_FUNCTION) {
        // A function designator: a pointer to the function.
        t.code = ZK_TC_FUNCTION;
        t.level = 1;
        t.consts = 0;
        return t;
    }
    if (a->kind == ZK_TC_ARRAY) {
        t.level = (uint8_t)(a->pointer_level + 1);
        t.consts = consts_below(a->qualifiers, t.level);
        return t;
    }
    if (a->element_size && a->pointer_level == 1 && a->value_class == ZK_LEVEL_CONSTANT) {
        t.consts = 0;  // a string literal: an array of plain characters
        return t;
    }
    t.consts = consts_below(a->qualifiers, t.level);
    return t;
}

static GenericType association_type(CompileContext* ctx, const AttrRecord* t)
{
    GenericType g;
    g.identity = generic_identity(ctx, t);
    g.code = t->type_code;
    g.level = t->pointer_level;
    g.consts = consts_below(t->qualifiers, g.level);
    return g;
}

static int next_at(CompileContext* ctx, const char* text, int32_t* pos, int32_t end)
{
    return expr_next(ctx, text, pos, end);
}

static bool default_at(CompileContext* ctx, const char* text, int32_t p, int32_t end)
{
    return p + ZK_TOK_WORD_SIZE <= end && (uint8_t)text[p] == ZK_TOK_NAME &&
           expr_keyword_of(ctx, zk_ir_read32(text + p + 1)) == ZK_NAME_KEYWORD_BASE + ZK_KW_DEFAULT;
}

// Where the chosen association's expression starts.
struct GenericChoice {
    int32_t pos;
    int32_t line;
    bool found;
};

// A syntax error reported at the token that stands at *pos (the character expected given, or
// 0 for a missing type name); the rest of the selection is stepped over.
static int generic_fail(CompileContext* ctx, char* text, int32_t* pos, int32_t end, int expected, int32_t name,
                        AttrRecord* r)
{
    int line = ctx->current_line;
    if (expected)
        error_syntax_at_token(ctx, text, *pos, end, expected, ZK_SITE_GENERIC_SYNTAX);
    else
        ZK_compile_err(ZK_MSG_MISSING_TYPE, ctx, ZK_NAME_NOT_FOUND, name, ZK_SITE_GENERIC_SYNTAX, 0, -1);
    ctx->current_line = line;  // the lines are counted as the walk goes on
    ZK_compile_skip_source_code(ctx, text, pos, end, ZK_SKIP_MATCHING_PAREN, NULL);
    if (*pos < end && text[*pos] == ')')
        (*pos)++;
    r->kind = r->type_code = ZK_KIND_UNDECLARED;
    return ZK_LEVEL_VALUE;
}

// One association at *pos: its type (or default) and ':'; its expression is stepped over.
// False after a reported syntax error.
static bool read_association(CompileContext* ctx, char* text, int32_t* pos, int32_t end, const GenericType* want,
                             GenericType* seen, int* seen_count, GenericChoice* match, GenericChoice* fallback,
                             int* expected)
{
    int32_t p = *pos;
    next_at(ctx, text, &p, end);
    GenericChoice* into = NULL;
    AttrRecord t;
    memset(&t, 0, sizeof t);
    if (default_at(ctx, text, p, end)) {
        if (fallback->found) {
            ZK_compile_err(ZK_MSG_ASSOCIATION_TWICE, ctx, zk_ir_read32(text + p + 1), 0, ZK_SITE_GENERIC_TWICE, 0, -1);
        }
        *pos = p + ZK_TOK_WORD_SIZE;
        into = fallback;
    } else {
        if (!starts_type_name(ctx, text, p, end) || !read_type_name(ctx, text, &p, end, &t, NULL)) {
            *pos = p;
            *expected = 0;
            return false;
        }
        *pos = p;
        GenericType g = association_type(ctx, &t);
        for (int i = 0; i < *seen_count; i++)
            if (generic_type_same(&seen[i], &g)) {
                ZK_compile_err(ZK_MSG_ASSOCIATION_TWICE, ctx, 0, (int64_t)(intptr_t)&t, ZK_SITE_GENERIC_TWICE, 0, -1);
                break;
            }
        if (*seen_count < ZK_OVERLOAD_MAX)
            seen[(*seen_count)++] = g;
        if (generic_type_same(&g, want) && !match->found)
            into = match;
    }
    *expected = ':';
    if (next_at(ctx, text, pos, end) != ':')
        return false;
    (*pos)++;
    next_at(ctx, text, pos, end);
    if (into && !into->found) {
        into->pos = *pos;
        into->line = ctx->current_line;
        into->found = true;
    }
    ZK_compile_skip_source_code(ctx, text, pos, end, ZK_SKIP_TO_ARGUMENT_END, NULL);
    return true;
}

int compile_generic_selection(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                              int32_t* frame, AttrRecord* r)
{
    int32_t name = zk_ir_read32(text + *pos - ZK_TOK_WORD_SIZE + 1);
    if (next_at(ctx, text, pos, end) != '(')
        return generic_fail(ctx, text, pos, end, '(', name, r);
    (*pos)++;
    AttrRecord control;
    memset(&control, 0, sizeof control);
    uint8_t stop = 0;
    int lr = scan_assignment_operand(ctx, text, pos, end, &control, &stop);
    if (lr == ZK_LEVEL_ERROR || stop != ',')
        return generic_fail(ctx, text, pos, end, ',', name, r);
    GenericType want = controlling_type(ctx, &control);
    GenericType seen[ZK_OVERLOAD_MAX];
    int seen_count = 0;
    GenericChoice match = { 0, 0, false }, fallback = { 0, 0, false };
    int c = ',';
    while (c == ',') {
        (*pos)++;
        int expected = 0;
        if (!read_association(ctx, text, pos, end, &want, seen, &seen_count, &match, &fallback, &expected))
            return generic_fail(ctx, text, pos, end, expected, name, r);
        c = next_at(ctx, text, pos, end);
    }
    if (c != ')')
        return generic_fail(ctx, text, pos, end, ')', name, r);
    (*pos)++;
    const GenericChoice* chosen = match.found ? &match : fallback.found ? &fallback : NULL;
    if (!chosen) {
        ZK_compile_err(ZK_MSG_NO_ASSOCIATION, ctx, (int64_t)(intptr_t)&control, 0, ZK_SITE_GENERIC_NONE, 0, -1);
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    // The chosen expression is compiled where it stands; the walk then goes on after the ")".
    int32_t after = *pos, after_line = ctx->current_line;
    int32_t p = chosen->pos;
    ctx->current_line = chosen->line;
    ctx->paren_depth++;
    lr = compile_assignment_expr(ctx, code, text, &p, end, frame, r, &stop, 1);
    ctx->paren_depth--;
    if (lr != ZK_LEVEL_ERROR && stop != ',' && stop != ')')
        error_syntax_at_token(ctx, text, p, end, ')', ZK_SITE_GENERIC_SYNTAX);
    *pos = after;
    ctx->current_line = after_line;
    return lr;
}
