// Interim evaluator of the integer constant expressions of #if, over the
// preprocessed token stream, until the compiler's constant evaluator takes
// over: int, unsigned int and the two 64-bit types with the usual arithmetic
// conversions of C; unknown names are 0. Its interface is the evaluator's.
#include <string.h>

#include "zkpreprocess.h"

// Both conditional and unary count against this limit, so each open parenthesis costs two levels:
// 99 nested parentheses still pass and the hundredth fails, before the recursion can use up the
// stack.
enum { EVAL_DEPTH_MAX = 200 };

// A value of a 32-bit type is kept extended to 64 bits, by its sign for int and by zeros for
// unsigned int; an unsigned 64-bit value is kept as its bit pattern. Code that computes a new
// value passes it through typed to restore this.
struct EvalValue {
    int64_t v;
    bool uns;
    bool wide;   // a 64-bit type
};

// The value cut to its type's width.
static EvalValue typed(int64_t v, bool uns, bool wide)
{
    EvalValue r = { v, uns, wide };
    // Arithmetic runs in 64 bits, so 0u - 1 arrives here with all bits set and leaves as
    // 4294967295.
    if (!wide)
        r.v = uns ? (int64_t)(uint32_t)v : (int64_t)(int32_t)v;
    return r;
}

struct Eval {
    CompileContext* ctx;
    const char* text;
    int pos;
    int end;
    int depth;
    bool failed;
};

static int peek(Eval* e)
{
    // Without the cast a byte above 127 would be negative where char is signed, and would be
    // skipped as a blank.
    while (e->pos < e->end && (unsigned char)e->text[e->pos] <= ZK_TOK_BLANK)
        e->pos++;
    return e->pos < e->end ? (unsigned char)e->text[e->pos] : 0;
}

// True when the operator text stands next; it is consumed.
static bool take(Eval* e, const char* op)
{
    peek(e);
    size_t n = strlen(op);
    if (e->pos + (int)n > e->end || memcmp(e->text + e->pos, op, n) != 0)
        return false;
    // "<" must not be the start of "<<" or "<=" when a single character is asked.
    if (n == 1 && e->pos + 1 < e->end) {
        // The tighter levels ask first: at "a && b" the level of & is tried before that of &&, and
        // would take half of the operator if it were not refused here.
        char c = op[0], d = e->text[e->pos + 1];
        if ((c == '<' || c == '>') && (d == c || d == '='))
            return false;
        if ((c == '&' || c == '|') && d == c)
            return false;
        if ((c == '=' || c == '!') && d == '=')
            return false;
    }
    if (n == 2 && (op[0] == '<' || op[0] == '>') && op[1] == op[0] && e->pos + 2 < e->end &&
        e->text[e->pos + 2] == '=')
        return false;
    e->pos += (int)n;
    return true;
}

static EvalValue conditional(Eval* e);

static EvalValue fail(Eval* e)
{
    // The flag is not cleared again during an evaluation, so callers may go on with the int 0
    // returned here; the loops in binary and pp_interim_eval stop on it.
    e->failed = true;
    EvalValue r = { 0, false, false };
    return r;
}

static EvalValue primary(Eval* e)
{
    int c = peek(e);
    EvalValue r = { 0, false, false };
    const char* p = e->text + e->pos;
    switch (c) {
    // A marker is one byte followed by its payload, which need not be aligned, hence memcpy; the
    // position moves by one plus the payload's size.
    case ZK_TOK_INT: { int32_t v; memcpy(&v, p + 1, 4); r.v = v; e->pos += 5; return r; }
    case ZK_TOK_UINT: { uint32_t v; memcpy(&v, p + 1, 4); r.v = v; r.uns = true; e->pos += 5; return r; }
    case ZK_TOK_INT64: memcpy(&r.v, p + 1, 8); r.wide = true; e->pos += 9; return r;
    case ZK_TOK_UINT64: memcpy(&r.v, p + 1, 8); r.uns = r.wide = true; e->pos += 9; return r;
    case ZK_TOK_FLOAT: case ZK_TOK_DOUBLE: return fail(e);
    // The payload is read as signed, so '\xFF' is -1 here.
    case ZK_TOK_CHAR: r.v = (signed char)p[1]; e->pos += 2; return r;
    case ZK_TOK_WCHAR: { uint16_t v; memcpy(&v, p + 1, 2); r.v = v; e->pos += 3; return r; }
    case ZK_TOK_NAME: {
        int32_t id;
        memcpy(&id, p + 1, 4);
        e->pos += 5;
        char name[16];
        int n = ZK_compile_get_name_varpos(e->ctx, id, name, sizeof name, 0);
        // The name true is 1 and any other name is 0; the length test keeps a longer name that
        // begins with these letters from matching.
        r.v = n == 4 && memcmp(name, "true", 4) == 0;
        return r;
    }
    case ZK_TOK_BUILTIN:
        r.v = (unsigned char)p[1] == ZK_BI_LINE ? e->ctx->current_line : 0;
        e->pos += 2;
        return r;
    case '(': {
        e->pos++;
        // The comma operator is read by pp_interim_eval alone, so "(1, 2)" fails at the missing
        // parenthesis.
        r = conditional(e);
        if (!take(e, ")"))
            return fail(e);
        return r;
    }
    default:
        return fail(e);
    }
}

static EvalValue unary(Eval* e)
{
    if (++e->depth > EVAL_DEPTH_MAX) {
        e->depth--;
        return fail(e);
    }
    EvalValue r;
    if (take(e, "-")) {
        r = unary(e);
        // Negating as unsigned wraps instead of overflowing at the lowest 64-bit value; typed then
        // cuts the result, so -1u gives 4294967295.
        r = typed((int64_t)(0 - (uint64_t)r.v), r.uns, r.wide);
    } else if (take(e, "+")) {
        r = unary(e);
    } else if (take(e, "~")) {
        r = unary(e);
        r = typed(~r.v, r.uns, r.wide);
    } else if (take(e, "!")) {
        r = unary(e);
        r.v = r.v == 0;
        r.uns = r.wide = false;
    } else {
        r = primary(e);
    }
    e->depth--;
    return r;
}

// Binary operators by level, lowest first.
static const char* const levels[][5] = {
    { "||" }, { "&&" }, { "|" }, { "^" }, { "&" }, { "==", "!=" }, { "<=", ">=", "<", ">" },
    { "<<", ">>" }, { "+", "-" }, { "*", "/", "%" },
};
// Must equal the number of rows in levels, because binary turns to unary at this level. A row
// holds at most four operators, as a null entry ends it.
enum { LEVEL_COUNT = 10 };

static EvalValue apply(Eval* e, const char* op, EvalValue a, EvalValue b)
{
    // The usual arithmetic conversions: a 64-bit signed type holds every unsigned int.
    bool wide = a.wide || b.wide;
    // With -1LL and 1u the result is signed 64-bit, since the unsigned side is not wide: -1LL < 1u
    // is 1.
    bool uns = wide ? (a.wide && a.uns) || (b.wide && b.uns) : a.uns || b.uns;
    uint64_t x = (uint64_t)a.v, y = (uint64_t)b.v;
    if (!uns && !wide) {
        x = (uint64_t)(int64_t)(int32_t)x;
        y = (uint64_t)(int64_t)(int32_t)y;
    }
    int64_t sx = (int64_t)x, sy = (int64_t)y;
    EvalValue r = { 0, false, false };
    if (!strcmp(op, "||")) r.v = a.v || b.v;
    else if (!strcmp(op, "&&")) r.v = a.v && b.v;
    else if (!strcmp(op, "==")) r.v = x == y;
    else if (!strcmp(op, "!=")) r.v = x != y;
    else if (!strcmp(op, "<")) r.v = uns ? x < y : sx < sy;
    else if (!strcmp(op, ">")) r.v = uns ? x > y : sx > sy;
    else if (!strcmp(op, "<=")) r.v = uns ? x <= y : sx <= sy;
    else if (!strcmp(op, ">=")) r.v = uns ? x >= y : sx >= sy;
    else if (!strcmp(op, "<<") || !strcmp(op, ">>")) {
        // The left operand's type; a count outside the width gives 0 (or -1 for a negative value).
        int bits = a.wide ? 64 : 32;
        bool left = op[0] == '<';
        // The count is compared as unsigned, so a negative one such as -1 becomes huge and is
        // treated as outside the width too.
        if (y >= (uint64_t)bits)
            r.v = left || a.uns || a.v >= 0 ? 0 : -1;
        else if (left)
            r.v = (int64_t)((uint64_t)a.v << y);
        else
            r.v = a.uns ? (int64_t)((a.wide ? (uint64_t)a.v : (uint64_t)(uint32_t)a.v) >> y) : a.v >> y;
        return typed(r.v, a.uns, a.wide);
    } else {
        if (!strcmp(op, "|")) r.v = (int64_t)(x | y);
        else if (!strcmp(op, "^")) r.v = (int64_t)(x ^ y);
        else if (!strcmp(op, "&")) r.v = (int64_t)(x & y);
        else if (!strcmp(op, "+")) r.v = (int64_t)(x + y);
        else if (!strcmp(op, "-")) r.v = (int64_t)(x - y);
        else if (!strcmp(op, "*")) r.v = (int64_t)(x * y);
        else {
            if (y == 0 || (!wide && !uns && (uint32_t)y == 0))
                return fail(e);
            bool rem = op[0] == '%';
            // A negative int reaches the unsigned 32-bit case extended by its sign, so both sides
            // are cut first: -1 / 2u is 4294967295 / 2 = 2147483647. A signed divisor of -1 is
            // handled apart because the lowest 64-bit value divided by it overflows; the unsigned
            // negation wraps.
            if (uns)
                r.v = wide ? (int64_t)(rem ? x % y : x / y)
                           : (int64_t)(rem ? (uint32_t)x % (uint32_t)y : (uint32_t)x / (uint32_t)y);
            else if (sy == -1)
                r.v = rem ? 0 : (int64_t)(0 - x);
            else
                r.v = rem ? sx % sy : sx / sy;
        }
        return typed(r.v, uns, wide);
    }
    return r;
}

static EvalValue binary(Eval* e, int level)
{
    if (level >= LEVEL_COUNT)
        return unary(e);
    // The operands come from the next tighter level and the loop folds them from the left, so 10 -
    // 3 - 2 is (10 - 3) - 2 = 5.
    EvalValue a = binary(e, level + 1);
    for (;;) {
        const char* op = NULL;
        for (int k = 0; k < 5 && levels[level][k]; k++)
            if (take(e, levels[level][k])) {
                op = levels[level][k];
                break;
            }
        if (!op || e->failed)
            return a;
        EvalValue b = binary(e, level + 1);
        a = apply(e, op, a, b);
    }
}

static EvalValue conditional(Eval* e)
{
    if (++e->depth > EVAL_DEPTH_MAX) {
        e->depth--;
        return fail(e);
    }
    EvalValue c = binary(e, 0);
    if (!e->failed && take(e, "?")) {
        EvalValue a = conditional(e);
        if (!take(e, ":"))
            c = fail(e);
        else {
            EvalValue b = conditional(e);
            // The result has the common type of both arms, whichever is chosen: 1 ? -1 : 0u gives
            // 4294967295.
            bool wide = a.wide || b.wide;
            bool uns = wide ? (a.wide && a.uns) || (b.wide && b.uns) : a.uns || b.uns;
            c = typed(c.v ? a.v : b.v, uns, wide);
        }
    }
    e->depth--;
    return c;
}

int pp_interim_eval(CompileContext* ctx, char* text, int* position, int end, AttrRecord* a, int form)
{
    (void)form;
    Eval e = { ctx, text, *position, end, 0, false };
    EvalValue r = conditional(&e);
    // Of a comma list the last value counts. Text left after the expression is no error here: the
    // caller sees it from the position, which moves on failure too, while the record is filled on
    // success alone.
    while (!e.failed && take(&e, ","))
        r = conditional(&e);
    peek(&e);
    *position = e.pos;
    if (e.failed)
        return ZK_LEVEL_ERROR;
    memset(a, 0, sizeof *a);
    a->constant = r.v;
    a->type_code = (uint8_t)(r.wide ? (r.uns ? ZK_TC_UINT64 : ZK_TC_INT64) : (r.uns ? ZK_TC_UINT : ZK_TC_INT));
    a->kind = a->type_code;
    return ZK_LEVEL_CONSTANT;
}
