/* A small calculator: a tokenizer and a recursive-descent evaluator with
   variables, run over a fixed set of statements. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Evaluates short arithmetic statements held as strings, without building a tree. statement() sets
   up a Parser and primes it with one token; expr, term and primary then compute values directly
   while next() moves that single token of lookahead forward. Each of them expects its first token
   to be loaded already and leaves the token after its operand in tok. Errors set the failed flag
   and parsing carries on, so the verdict is taken once at the end. Variables live in a static
   table that main empties before each round. */
enum { T_END, T_NUM, T_NAME, T_OP, T_LPAREN, T_RPAREN, T_ASSIGN, T_ERROR };
enum { MAX_VARS = 32, NAME_LEN = 16 };

/* Only the field that belongs to kind is meaningful: next() leaves the others with values from
   earlier tokens. */
struct Token {
    int kind;
    long long value;
    char name[NAME_LEN];
    char op;
};

struct Var {
    char name[NAME_LEN];
    long long value;
};

struct Parser {
    const char* at;
    struct Token tok;
    int failed;
};

static struct Var vars[MAX_VARS];
static int var_count;

static int is_digit(char c) { return c >= '0' && c <= '9'; }
static int is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

static void next(struct Parser* p)
{
    const char* s = p->at;
    while (*s == ' ' || *s == '\t')
        s++;
    p->tok.kind = T_END;
    /* The position stays on the terminator, so further calls keep giving T_END. Handling it here
       also matters for the strchr test below, which would match a zero character. */
    if (!*s) {
        p->at = s;
        return;
    }
    if (is_digit(*s)) {
        long long v = 0;
        while (is_digit(*s))
            v = v * 10 + (*s++ - '0');
        p->tok.kind = T_NUM;
        p->tok.value = v;
    } else if (is_alpha(*s)) {
        int n = 0;
        /* Stops at 15 characters to leave room for the terminator; the rest of a longer name is
           read as the next token. */
        while ((is_alpha(*s) || is_digit(*s)) && n < NAME_LEN - 1)
            p->tok.name[n++] = *s++;
        p->tok.name[n] = 0;
        p->tok.kind = T_NAME;
    } else if (*s == '(') {
        p->tok.kind = T_LPAREN;
        s++;
    } else if (*s == ')') {
        p->tok.kind = T_RPAREN;
        s++;
    } else if (*s == '=') {
        p->tok.kind = T_ASSIGN;
        s++;
    } else if (strchr("+-*/%", *s)) {
        p->tok.kind = T_OP;
        p->tok.op = *s++;
    } else {
        p->tok.kind = T_ERROR;
        s++;
    }
    p->at = s;
}

/* Linear search by name. With create set, a missing name is added with value 0; NULL means not
   found, or no room among the 32 entries. */
static struct Var* find_var(const char* name, int create)
{
    int i;
    for (i = 0; i < var_count; i++)
        if (!strcmp(vars[i].name, name))
            return &vars[i];
    if (!create || var_count == MAX_VARS)
        return NULL;
    /* Fits because names come from tokens, which next() limits to 15 characters plus the
       terminator. */
    strcpy(vars[var_count].name, name);
    vars[var_count].value = 0;
    return &vars[var_count++];
}

/* Declared early because primary and expr call each other for parentheses. */
static long long expr(struct Parser* p);

static long long primary(struct Parser* p)
{
    long long v = 0;
    if (p->tok.kind == T_NUM) {
        v = p->tok.value;
        next(p);
    } else if (p->tok.kind == T_NAME) {
        struct Var* var = find_var(p->tok.name, 0);
        if (var)
            v = var->value;
        else
            p->failed = 1;
        next(p);
    } else if (p->tok.kind == T_LPAREN) {
        next(p);
        v = expr(p);
        if (p->tok.kind != T_RPAREN)
            p->failed = 1;
        next(p);
    } else if (p->tok.kind == T_OP && p->tok.op == '-') {
        next(p);
        /* Recursing into primary makes the minus bind tighter than the operators in term: -(c -
           100) * 2 with c = 208 is (-108) * 2 = -216. */
        v = -primary(p);
    } else {
        p->failed = 1;
        /* Consuming the bad token keeps the parse moving forward. */
        next(p);
    }
    return v;
}

/* Applies operators from left to right: (a + b) * (b - a) / 7 with a = 12 and b = 40 is 52 * 28 =
   1456, then 1456 / 7 = 208. A zero divisor sets failed and keeps the left value, so the division
   is never executed. */
static long long term(struct Parser* p)
{
    long long v = primary(p);
    while (p->tok.kind == T_OP && (p->tok.op == '*' || p->tok.op == '/' || p->tok.op == '%')) {
        /* Saved before next(), which overwrites tok.op when the right operand starts with a minus. */
        char op = p->tok.op;
        long long r;
        next(p);
        r = primary(p);
        if (op == '*')
            v = v * r;
        else if (r == 0)
            p->failed = 1;
        else if (op == '/')
            v = v / r;
        else
            v = v % r;
    }
    return v;
}

static long long expr(struct Parser* p)
{
    long long v = term(p);
    while (p->tok.kind == T_OP && (p->tok.op == '+' || p->tok.op == '-')) {
        char op = p->tok.op;
        next(p);
        if (op == '+')
            v = v + term(p);
        else
            v = v - term(p);
    }
    return v;
}

static int statement(const char* line, long long* result)
{
    struct Parser p;
    const char* eq = strchr(line, '=');
    p.at = line;
    p.failed = 0;
    if (eq) {
        char name[NAME_LEN];
        struct Var* var;
        next(&p);
        if (p.tok.kind != T_NAME)
            return 0;
        /* Copied because evaluating the right side reuses tok.name. */
        strcpy(name, p.tok.name);
        next(&p);
        if (p.tok.kind != T_ASSIGN)
            return 0;
        next(&p);
        *result = expr(&p);
        /* The target is looked up after the evaluation, so a first assignment that reads its own
           name fails instead of seeing 0. */
        var = find_var(name, 1);
        if (!var)
            return 0;
        var->value = *result;
    } else {
        next(&p);
        *result = expr(&p);
    }
    /* Requiring T_END rejects leftovers: "h + 1)" evaluates h + 1 but stops on the closing
       parenthesis. */
    return !p.failed && p.tok.kind == T_END;
}

static const char* program[] = {
    "a = 12", "b = a * 3 + 4", "c = (a + b) * (b - a) / 7", "a % 5 + c",
    "d = -(c - 100) * 2", "e = d / 0", "b * b - 4 * a * c", "f = (1 + 2) * (3 + 4) * (5 + 6)",
    "g = f % 17 + unknown", "h = ((((a))))", "h + 1)",
};

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? atoi(argv[1]) : 1;
    int count = (int)(sizeof program / sizeof program[0]);
    long long sum = 0;
    int r, i, bad = 0;
    for (r = 0; r < rounds; r++) {
        /* Each round starts without variables and so repeats the same results; one round gives sum
           -7887 and 3 errors. */
        var_count = 0;
        for (i = 0; i < count; i++) {
            long long v = 0;
            if (statement(program[i], &v)) {
                sum += v;
                if (r == 0)
                    printf("%-34s -> %lld\n", program[i], v);
            } else {
                bad++;
                if (r == 0)
                    printf("%-34s -> error\n", program[i]);
            }
        }
    }
    printf("sum %lld errors %d\n", sum, bad);
    return 0;
}
