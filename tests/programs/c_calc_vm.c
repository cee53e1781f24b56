// A small language as users write one: a tokenizer, a recursive-descent parser that
// writes bytecode for a stack machine, a symbol table of interned names, functions
// with parameters and recursion, and the machine that runs it, with traces printed.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <ctype.h>
#include <stdarg.h>
#include <setjmp.h>

// Compiles each sample program in one pass straight to bytecode, without a syntax tree, and then
// interprets it. next keeps one token of lookahead in the Compiler, the parsing functions consume
// it and emit code as they go, and forward jumps are patched once their target is known. Names
// become indexes through intern, so later lookups compare integers. An error leaves the parser by
// longjmp and makes compile return 0, in which case main prints the message and does not call run.
#define MAX_CODE 4096
#define MAX_STACK 256
#define MAX_NAMES 128
#define MAX_FUNCS 32
#define MAX_FRAMES 64
// Works on true arrays only, as a pointer would give a wrong count. The cast to int keeps
// comparisons with int indexes signed.
#define COUNT_OF(a) ((int)(sizeof(a) / sizeof((a)[0])))

// T_END must stay first: its value 0 ends the shorter rows of the levels table.
typedef enum {
    T_END, T_NUM, T_NAME, T_LET, T_FN, T_IF, T_ELSE, T_WHILE, T_RETURN, T_PRINT,
    T_LPAREN, T_RPAREN, T_LBRACE, T_RBRACE, T_COMMA, T_SEMI,
    T_PLUS, T_MINUS, T_STAR, T_SLASH, T_PERCENT, T_ASSIGN,
    T_EQ, T_NE, T_LT, T_LE, T_GT, T_GE, T_AND, T_OR, T_NOT,
    T_SHL, T_SHR, T_AMP, T_BAR, T_CARET
} TokKind;

static const char *const tok_names[] = {
    [T_END] = "end", [T_NUM] = "number", [T_NAME] = "name", [T_LET] = "let", [T_FN] = "fn",
    [T_IF] = "if", [T_ELSE] = "else", [T_WHILE] = "while", [T_RETURN] = "return",
    [T_PRINT] = "print", [T_LPAREN] = "(", [T_RPAREN] = ")", [T_LBRACE] = "{",
    [T_RBRACE] = "}", [T_COMMA] = ",", [T_SEMI] = ";", [T_PLUS] = "+", [T_MINUS] = "-",
    [T_STAR] = "*", [T_SLASH] = "/", [T_PERCENT] = "%", [T_ASSIGN] = "=", [T_EQ] = "==",
    [T_NE] = "!=", [T_LT] = "<", [T_LE] = "<=", [T_GT] = ">", [T_GE] = ">=", [T_AND] = "&&",
    [T_OR] = "||", [T_NOT] = "!", [T_SHL] = "<<", [T_SHR] = ">>", [T_AMP] = "&",
    [T_BAR] = "|", [T_CARET] = "^",
};

// num is set only for T_NUM and name only for T_NAME; for other kinds they keep values from an
// earlier token.
typedef struct {
    TokKind kind;
    long long num;
    int name;
    int line;
} Token;

// One list yields the enumerators, printed names and operand counts, so the three stay in step.
// The number is how many code words follow the opcode; emit, run and disassemble all rely on it to
// find the next instruction.
#define OPCODES(X) \
    X(PUSH, 1) X(LOAD, 1) X(STORE, 1) X(GLOAD, 1) X(GSTORE, 1) X(ADD, 0) X(SUB, 0) \
    X(MUL, 0) X(DIV, 0) X(MOD, 0) X(NEG, 0) X(NOT, 0) X(EQ, 0) X(NE, 0) X(LT, 0) \
    X(LE, 0) X(GT, 0) X(GE, 0) X(SHL, 0) X(SHR, 0) X(BAND, 0) X(BOR, 0) X(BXOR, 0) \
    X(JMP, 1) X(JZ, 1) X(JNZ, 1) X(CALL, 2) X(RET, 0) X(PRINT, 1) X(POP, 0) X(DUP, 0) X(HALT, 0)

#define AS_ENUM(name, args) OP_##name,
#define AS_NAME(name, args) #name,
#define AS_ARGS(name, args) args,
enum { OPCODES(AS_ENUM) OP_COUNT };
static const char *op_names[] = { OPCODES(AS_NAME) };
static const unsigned char op_args[] = { OPCODES(AS_ARGS) };

// next is the index of the following entry in the same bucket, with -1 at the end. The stored hash
// rules out most mismatches before the text is compared.
typedef struct {
    char text[24];
    unsigned hash;
    int next;
} Name;

// entry is the code index of the body. locals counts the parameters too, so locals - params is the
// number of slots OP_CALL has to zero.
typedef struct {
    int name;
    int entry;
    int params;
    int locals;
} Func;

// Holds the state of one compilation and the program that run reads afterwards. Each code word is
// a long long, holding either an opcode or an operand.
typedef struct {
    const char *src;
    const char *at;
    int line;
    Token tok;
    Name names[MAX_NAMES];
    int name_count;
    int buckets[31];
    long long code[MAX_CODE];
    int code_len;
    Func funcs[MAX_FUNCS];
    int func_count;
    // Maps a global's slot number to its name index; locals does the same for the function being
    // compiled.
    int globals[MAX_NAMES];
    int global_count;
    int locals[16];
    int local_count;
    int in_func;
    jmp_buf fail;
    char error[128];
} Compiler;

// Mixes in one byte at a time with wrapping unsigned arithmetic. The cast keeps characters above
// 127 from being sign-extended.
static unsigned hash_text(const char *s, int n)
{
    unsigned h = 2166136261u;
    for (int i = 0; i < n; i++)
        h = (h ^ (unsigned char)s[i]) * 16777619u;
    return h;
}

// Returns the existing index for a known name, so equal names compare as equal integers. A new
// entry goes to the head of its bucket's chain.
static int intern(Compiler *c, const char *s, int n)
{
    unsigned h = hash_text(s, n);
    int b = (int)(h % COUNT_OF(c->buckets));
    for (int i = c->buckets[b]; i >= 0; i = c->names[i].next)
        if (c->names[i].hash == h && (int)strlen(c->names[i].text) == n && !memcmp(c->names[i].text, s, n))
            return i;
    Name *nm = &c->names[c->name_count];
    if (n > (int)sizeof nm->text - 1)
        n = (int)sizeof nm->text - 1;
    memcpy(nm->text, s, n);
    nm->text[n] = 0;
    nm->hash = h;
    nm->next = c->buckets[b];
    c->buckets[b] = c->name_count;
    return c->name_count++;
}

// Does not return: longjmp goes back to the setjmp in compile, so callers need no return after it.
// The message follows the line prefix, at offset n.
static void fail(Compiler *c, const char *fmt, ...)
{
    va_list ap;
    int n = snprintf(c->error, sizeof c->error, "line %d: ", c->tok.line);
    va_start(ap, fmt);
    vsnprintf(c->error + n, sizeof c->error - n, fmt, ap);
    va_end(ap);
    longjmp(c->fail, 1);
}

static const struct { const char *word; TokKind kind; } keywords[] = {
    { "let", T_LET }, { "fn", T_FN }, { "if", T_IF }, { "else", T_ELSE },
    { "while", T_WHILE }, { "return", T_RETURN }, { "print", T_PRINT },
};

// Replaces c->tok with the next token and moves c->at past it. At the end of the text it yields
// T_END again on every further call.
static void next(Compiler *c)
{
    const char *p = c->at;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\n') {
            if (*p == '\n')
                c->line++;
            p++;
        }
        if (p[0] == '#') {
            // Stops at the newline without consuming it, so the whitespace loop above still counts
            // the line.
            while (*p && *p != '\n')
                p++;
            continue;
        }
        break;
    }
    Token *t = &c->tok;
    // Set before any token is read, so a stray character is reported on its own line.
    t->line = c->line;
    if (!*p) {
        t->kind = T_END;
        c->at = p;
        return;
    }
    if (isdigit((unsigned char)*p)) {
        long long v = 0;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            p += 2;
            while (isxdigit((unsigned char)*p)) {
                int d = isdigit((unsigned char)*p) ? *p - '0' : (tolower((unsigned char)*p) - 'a' + 10);
                // Each digit shifts the value by four bits: 0xF0 gives 15, then 15 * 16 + 0 = 240.
                v = v * 16 + d;
                p++;
            }
        } else {
            while (isdigit((unsigned char)*p))
                v = v * 10 + (*p++ - '0');
        }
        t->kind = T_NUM;
        t->num = v;
        c->at = p;
        return;
    }
    if (isalpha((unsigned char)*p) || *p == '_') {
        const char *s = p;
        while (isalnum((unsigned char)*p) || *p == '_')
            p++;
        c->at = p;
        // Both length and text must match, so a name that merely begins with a keyword stays a
        // name. Keywords are not interned.
        for (int i = 0; i < COUNT_OF(keywords); i++)
            if ((int)strlen(keywords[i].word) == p - s && !strncmp(keywords[i].word, s, p - s)) {
                t->kind = keywords[i].kind;
                return;
            }
        t->kind = T_NAME;
        t->name = intern(c, s, (int)(p - s));
        return;
    }
    // Pairs a one-character operator with its two-character form: '<' alone gives T_LT, and with
    // '=' after it T_LE. Doubled '<' and '>' are tested first, because the table has only one
    // second character for each.
    static const struct { char a, b; TokKind one, two; } ops[] = {
        { '=', '=', T_ASSIGN, T_EQ }, { '!', '=', T_NOT, T_NE }, { '<', '=', T_LT, T_LE },
        { '>', '=', T_GT, T_GE }, { '&', '&', T_AMP, T_AND }, { '|', '|', T_BAR, T_OR },
    };
    for (int i = 0; i < COUNT_OF(ops); i++)
        if (*p == ops[i].a) {
            if (p[0] == '<' && p[1] == '<') { t->kind = T_SHL; c->at = p + 2; return; }
            if (p[0] == '>' && p[1] == '>') { t->kind = T_SHR; c->at = p + 2; return; }
            t->kind = p[1] == ops[i].b ? ops[i].two : ops[i].one;
            c->at = p + (p[1] == ops[i].b ? 2 : 1);
            return;
        }
    switch (*p) {
    case '(': t->kind = T_LPAREN; break;
    case ')': t->kind = T_RPAREN; break;
    case '{': t->kind = T_LBRACE; break;
    case '}': t->kind = T_RBRACE; break;
    case ',': t->kind = T_COMMA; break;
    case ';': t->kind = T_SEMI; break;
    case '+': t->kind = T_PLUS; break;
    case '-': t->kind = T_MINUS; break;
    case '*': t->kind = T_STAR; break;
    case '/': t->kind = T_SLASH; break;
    case '%': t->kind = T_PERCENT; break;
    case '^': t->kind = T_CARET; break;
    default:
        fail(c, "stray '%c'", *p);
    }
    c->at = p + 1;
}

// Checks before advancing, so an error names the offending token and its line.
static void expect(Compiler *c, TokKind k)
{
    if (c->tok.kind != k)
        fail(c, "expected %s, found %s", tok_names[k], tok_names[c->tok.kind]);
    next(c);
}

// Appends an opcode and its operands and returns the opcode's index, which patch needs later.
// Operands are read as long long, so callers must pass exactly that type, hence the casts and the
// 0LL placeholders.
static int emit(Compiler *c, int op, ...)
{
    va_list ap;
    int at = c->code_len;
    c->code[c->code_len++] = op;
    va_start(ap, op);
    for (int i = 0; i < op_args[op]; i++)
        c->code[c->code_len++] = va_arg(ap, long long);
    va_end(ap);
    return at;
}

// at is the index of the jump's opcode; its target is the word after it.
static void patch(Compiler *c, int at, int target) { c->code[at + 1] = target; }

static int find_local(Compiler *c, int name)
{
    for (int i = 0; i < c->local_count; i++)
        if (c->locals[i] == name)
            return i;
    return -1;
}

// With make set, an unknown name gets the next free slot; without it the result is -1.
static int find_global(Compiler *c, int name, int make)
{
    for (int i = 0; i < c->global_count; i++)
        if (c->globals[i] == name)
            return i;
    if (!make)
        return -1;
    c->globals[c->global_count] = name;
    return c->global_count++;
}

static int find_func(Compiler *c, int name)
{
    for (int i = 0; i < c->func_count; i++)
        if (c->funcs[i].name == name)
            return i;
    return -1;
}

static void expression(Compiler *c);

static void primary(Compiler *c)
{
    // Copied because next overwrites c->tok before the number or name is used.
    Token t = c->tok;
    switch (t.kind) {
    case T_NUM:
        next(c);
        emit(c, OP_PUSH, t.num);
        return;
    case T_LPAREN:
        next(c);
        expression(c);
        expect(c, T_RPAREN);
        return;
    case T_NAME: {
        next(c);
        if (c->tok.kind == T_LPAREN) {
            // Looks among the functions recorded so far, so a function must be defined before it
            // is called; calling itself works because function records the name before parsing the
            // body.
            int f = find_func(c, t.name), argc = 0;
            if (f < 0)
                fail(c, "no function %s", c->names[t.name].text);
            next(c);
            if (c->tok.kind != T_RPAREN)
                do {
                    expression(c);
                    argc++;
                } while (c->tok.kind == T_COMMA && (next(c), 1));
            expect(c, T_RPAREN);
            if (argc != c->funcs[f].params)
                fail(c, "%s takes %d arguments, not %d", c->names[t.name].text, c->funcs[f].params, argc);
            emit(c, OP_CALL, (long long)f, (long long)argc);
            return;
        }
        // A local hides a global of the same name; outside a function only globals are looked up.
        int l = c->in_func ? find_local(c, t.name) : -1;
        if (l >= 0) {
            emit(c, OP_LOAD, (long long)l);
            return;
        }
        int g = find_global(c, t.name, 0);
        if (g < 0)
            fail(c, "unknown name %s", c->names[t.name].text);
        emit(c, OP_GLOAD, (long long)g);
        return;
    }
    default:
        fail(c, "unexpected %s", tok_names[t.kind]);
    }
}

static void unary(Compiler *c)
{
    if (c->tok.kind == T_MINUS) {
        next(c);
        unary(c);
        emit(c, OP_NEG);
    } else if (c->tok.kind == T_NOT) {
        next(c);
        unary(c);
        emit(c, OP_NOT);
    } else {
        primary(c);
    }
}

// Binary levels from loosest to tightest; each row's operators share a level.
static const struct { TokKind tok; int op; } levels[][4] = {
    { { T_BAR, OP_BOR } },
    { { T_CARET, OP_BXOR } },
    { { T_AMP, OP_BAND } },
    { { T_EQ, OP_EQ }, { T_NE, OP_NE } },
    { { T_LT, OP_LT }, { T_LE, OP_LE }, { T_GT, OP_GT }, { T_GE, OP_GE } },
    { { T_SHL, OP_SHL }, { T_SHR, OP_SHR } },
    { { T_PLUS, OP_ADD }, { T_MINUS, OP_SUB } },
    { { T_STAR, OP_MUL }, { T_SLASH, OP_DIV }, { T_PERCENT, OP_MOD } },
};

// Parses one precedence level, taking its operands from the next tighter one. Reading the right
// operand at level + 1 makes operators group to the left: 10 - 3 - 2 emits the first subtraction
// before 2 is pushed, giving 5.
static void binary(Compiler *c, int level)
{
    if (level == COUNT_OF(levels)) {
        unary(c);
        return;
    }
    binary(c, level + 1);
    for (;;) {
        int op = -1;
        // Rows with fewer than four operators are zero-filled, and a zero tok ends the scan.
        for (int i = 0; i < 4 && levels[level][i].tok; i++)
            if (levels[level][i].tok == c->tok.kind)
                op = levels[level][i].op;
        if (op < 0)
            return;
        next(c);
        binary(c, level + 1);
        emit(c, op);
    }
}

static void logic_and(Compiler *c)
{
    binary(c, 0);
    while (c->tok.kind == T_AND) {
        next(c);
        // The jump pops the copy. If the left value is zero, the original stays as the result and
        // the right side is skipped; otherwise OP_POP drops it and the right side supplies the
        // result.
        emit(c, OP_DUP);
        int j = emit(c, OP_JZ, 0LL);
        emit(c, OP_POP);
        binary(c, 0);
        patch(c, j, c->code_len);
    }
}

// The loosest level, so && binds tighter than ||. The result is the deciding operand itself, not 0
// or 1: 3 || 0 gives 3.
static void expression(Compiler *c)
{
    logic_and(c);
    while (c->tok.kind == T_OR) {
        next(c);
        emit(c, OP_DUP);
        int j = emit(c, OP_JNZ, 0LL);
        emit(c, OP_POP);
        logic_and(c);
        patch(c, j, c->code_len);
    }
}

static void statement(Compiler *c);

static void block(Compiler *c)
{
    expect(c, T_LBRACE);
    while (c->tok.kind != T_RBRACE && c->tok.kind != T_END)
        statement(c);
    expect(c, T_RBRACE);
}

// Emits the store for a value already on the stack. In a function, let reuses the slot of an
// existing local or adds one, and a plain assignment falls back to a global. Slots last until the
// function ends, not just to the end of a block.
static void store_name(Compiler *c, int name, int declare)
{
    if (c->in_func) {
        int l = find_local(c, name);
        if (l < 0 && declare) {
            l = c->local_count;
            c->locals[c->local_count++] = name;
        }
        if (l >= 0) {
            emit(c, OP_STORE, (long long)l);
            return;
        }
    }
    int g = find_global(c, name, declare);
    if (g < 0)
        fail(c, "assignment to unknown %s", c->names[name].text);
    emit(c, OP_GSTORE, (long long)g);
}

static void statement(Compiler *c)
{
    switch (c->tok.kind) {
    case T_LET:
    case T_NAME: {
        int declare = c->tok.kind == T_LET;
        if (declare)
            next(c);
        if (c->tok.kind != T_NAME)
            fail(c, "expected a name");
        int name = c->tok.name;
        // One token cannot tell an assignment from an expression that starts with a name, so the
        // position, line and token are saved before looking further. Nothing has been emitted yet,
        // so restoring these three is enough.
        const char *save_at = c->at;
        int save_line = c->line;
        Token save = c->tok;
        next(c);
        if (c->tok.kind != T_ASSIGN) {
            // An expression statement: go back and read it whole.
            c->at = save_at;
            c->line = save_line;
            c->tok = save;
            expression(c);
            emit(c, OP_POP);
            expect(c, T_SEMI);
            return;
        }
        next(c);
        expression(c);
        // Stored after the expression is compiled, so a name being declared for the first time is
        // not yet visible in its own initializer.
        store_name(c, name, declare);
        expect(c, T_SEMI);
        return;
    }
    case T_PRINT: {
        next(c);
        int n = 0;
        do {
            expression(c);
            n++;
        } while (c->tok.kind == T_COMMA && (next(c), 1));
        emit(c, OP_PRINT, (long long)n);
        expect(c, T_SEMI);
        return;
    }
    case T_IF: {
        next(c);
        expect(c, T_LPAREN);
        expression(c);
        expect(c, T_RPAREN);
        int jz = emit(c, OP_JZ, 0LL);
        block(c);
        if (c->tok.kind == T_ELSE) {
            next(c);
            // Emitted before the patch below, so the false path lands just past this jump, at the
            // start of the else part. The true path takes the jump over it.
            int jmp = emit(c, OP_JMP, 0LL);
            patch(c, jz, c->code_len);
            if (c->tok.kind == T_IF)
                statement(c);
            else
                block(c);
            patch(c, jmp, c->code_len);
        } else {
            patch(c, jz, c->code_len);
        }
        return;
    }
    case T_WHILE: {
        next(c);
        // Recorded before the condition, so every turn evaluates it again.
        int top = c->code_len;
        expect(c, T_LPAREN);
        expression(c);
        expect(c, T_RPAREN);
        int jz = emit(c, OP_JZ, 0LL);
        block(c);
        emit(c, OP_JMP, (long long)top);
        patch(c, jz, c->code_len);
        return;
    }
    case T_RETURN:
        if (!c->in_func)
            fail(c, "return outside a function");
        next(c);
        expression(c);
        emit(c, OP_RET);
        expect(c, T_SEMI);
        return;
    default:
        expression(c);
        emit(c, OP_POP);
        expect(c, T_SEMI);
    }
}

// Compiles a definition in place, among the top-level code. The body is preceded by a jump,
// patched at the end, so ordinary execution passes over it and only OP_CALL enters.
static void function(Compiler *c)
{
    next(c);
    if (c->tok.kind != T_NAME)
        fail(c, "expected a function name");
    Func *f = &c->funcs[c->func_count++];
    f->name = c->tok.name;
    next(c);
    int skip = emit(c, OP_JMP, 0LL);
    f->entry = c->code_len;
    c->in_func = 1;
    c->local_count = 0;
    expect(c, T_LPAREN);
    while (c->tok.kind == T_NAME) {
        c->locals[c->local_count++] = c->tok.name;
        next(c);
        if (c->tok.kind != T_COMMA)
            break;
        next(c);
    }
    // Must be set before the body is parsed, since a recursive call there checks its argument
    // count against it.
    f->params = c->local_count;
    expect(c, T_RPAREN);
    block(c);
    // Reached when the body ends without a return; the call then yields 0.
    emit(c, OP_PUSH, 0LL);
    emit(c, OP_RET);
    // Known only after the body, because each new let can add a slot. Calls already emitted are
    // unaffected: run reads the count when it makes the call.
    f->locals = c->local_count;
    c->in_func = 0;
    patch(c, skip, c->code_len);
}

static int compile(Compiler *c, const char *src)
{
    memset(c, 0, sizeof *c);
    // Setting every byte to 0xFF makes each bucket -1, the end of a chain. It must follow the
    // clearing above, since 0 is a valid name index.
    memset(c->buckets, -1, sizeof c->buckets);
    c->src = c->at = src;
    c->line = 1;
    // Returns 0 now and 1 when fail jumps back here, so it has to be set before the first token is
    // read.
    if (setjmp(c->fail))
        return 0;
    next(c);
    while (c->tok.kind != T_END) {
        if (c->tok.kind == T_FN)
            function(c);
        else
            statement(c);
    }
    emit(c, OP_HALT);
    return 1;
}

// ret is the code index after the call, and base is the caller's first local slot.
typedef struct {
    int ret;
    int base;
    int func;
} Frame;

// Executes until OP_HALT and returns the number of values left on the stack, or -1 on a bad opcode
// or when all 64 frames are in use. steps_out is written only on OP_HALT. The first trace_limit
// steps are printed, each before it takes effect.
static long long run(const Compiler *c, int trace_limit, long long *steps_out)
{
    long long stack[MAX_STACK], globals[MAX_NAMES] = { 0 };
    Frame frames[MAX_FRAMES];
    int sp = 0, fp = 0, pc = 0, base = 0;
    long long steps = 0;
    for (;;) {
        long long op = c->code[pc];
        long long a = op_args[op] > 0 ? c->code[pc + 1] : 0;
        long long b = op_args[op] > 1 ? c->code[pc + 2] : 0;
        if (steps < trace_limit)
            printf("  %4d %-6s %3lld  sp=%d top=%lld\n", pc, op_names[op], a, sp, sp ? stack[sp - 1] : 0LL);
        steps++;
        // Advanced before the instruction runs, so jumps can overwrite it and a call can save it
        // as the return address.
        pc += 1 + op_args[op];
        // y is the top value and x the one below, which is the left operand; both read as 0 when
        // the stack is too short.
        long long y = sp > 0 ? stack[sp - 1] : 0, x = sp > 1 ? stack[sp - 2] : 0;
        switch (op) {
        case OP_PUSH: stack[sp++] = a; break;
        case OP_LOAD: stack[sp++] = stack[base + a]; break;
        case OP_STORE: stack[base + a] = stack[--sp]; break;
        case OP_GLOAD: stack[sp++] = globals[a]; break;
        case OP_GSTORE: globals[a] = stack[--sp]; break;
// Two operands become one: the result overwrites x. Division and remainder by zero give 0, and
// shift counts are reduced to 0..63, so a shift by 65 moves one bit.
#define BIN(code, expr) case code: sp--; stack[sp - 1] = (expr); break;
        BIN(OP_ADD, x + y)
        BIN(OP_SUB, x - y)
        BIN(OP_MUL, x * y)
        BIN(OP_DIV, y ? x / y : 0)
        BIN(OP_MOD, y ? x % y : 0)
        BIN(OP_EQ, x == y)
        BIN(OP_NE, x != y)
        BIN(OP_LT, x < y)
        BIN(OP_LE, x <= y)
        BIN(OP_GT, x > y)
        BIN(OP_GE, x >= y)
        BIN(OP_SHL, (long long)((unsigned long long)x << (y & 63)))
        BIN(OP_SHR, x >> (y & 63))
        BIN(OP_BAND, x & y)
        BIN(OP_BOR, x | y)
        BIN(OP_BXOR, x ^ y)
#undef BIN
        case OP_NEG: stack[sp - 1] = -y; break;
        case OP_NOT: stack[sp - 1] = !y; break;
        case OP_JMP: pc = (int)a; break;
        case OP_JZ: if (!stack[--sp]) pc = (int)a; break;
        case OP_JNZ: if (stack[--sp]) pc = (int)a; break;
        case OP_POP: sp--; break;
        case OP_DUP: stack[sp] = stack[sp - 1]; sp++; break;
        case OP_CALL: {
            const Func *f = &c->funcs[a];
            if (fp == MAX_FRAMES)
                return -1;
            frames[fp++] = (Frame){ .ret = pc, .base = base, .func = (int)a };
            // The arguments already pushed become the first local slots without copying. With sp 5
            // and two arguments, base is 3, so slot 0 is stack[3].
            base = sp - (int)b;
            for (int i = f->params; i < f->locals; i++)
                stack[sp++] = 0;
            pc = f->entry;
            break;
        }
        case OP_RET: {
            long long v = stack[--sp];
            Frame fr = frames[--fp];
            // Drops the arguments and locals at once. The result has to be popped first, and base
            // must still be the callee's here; the result then lands where the first argument slot
            // was.
            sp = base;
            base = fr.base;
            pc = fr.ret;
            stack[sp++] = v;
            break;
        }
        case OP_PRINT: {
            // Drops all the values first and then reads them upwards from the new sp, which gives
            // source order.
            sp -= (int)a;
            for (int i = 0; i < a; i++)
                printf(i ? " %lld" : "%lld", stack[sp + i]);
            printf("\n");
            break;
        }
        case OP_HALT:
            *steps_out = steps;
            return sp;
        default:
            printf("bad opcode %lld at %d\n", op, pc);
            return -1;
        }
    }
}

// Steps by whole instructions, so one that begins before to is printed with all its operands. from
// must be the index of an opcode, not of an operand.
static void disassemble(const Compiler *c, int from, int to)
{
    for (int pc = from; pc < to && pc < c->code_len;) {
        int op = (int)c->code[pc];
        printf("%04d %s", pc, op_names[op]);
        for (int i = 0; i < op_args[op]; i++)
            printf(" %lld", c->code[pc + 1 + i]);
        printf("\n");
        pc += 1 + op_args[op];
    }
}

// The last five entries end in compile errors: a missing operand, an unknown name, a wrong
// argument count, a stray character and a missing semicolon.
static const char *const programs[] = {
    "let x = 6 * 7; print x, x / 5, x % 5, -x >> 2;",
    "fn fact(n) { if (n <= 1) { return 1; } return n * fact(n - 1); }\n"
    "let i = 1; while (i <= 20) { print i, fact(i); i = i + 5; }",
    "fn fib(n) { if (n < 2) { return n; } return fib(n - 1) + fib(n - 2); }\n"
    "print fib(20), fib(1), fib(0);",
    "fn gcd(a, b) { while (b != 0) { let t = b; b = a % b; a = t; } return a; }\n"
    "print gcd(1071, 462), gcd(0x7fffffff, 0x1000), gcd(17, 5);",
    "# bit tricks and logic\n"
    "let a = 0xF0F0; let b = 0x0FF0;\n"
    "print a & b, a | b, a ^ b, a << 8, (a == 61680) && (b != 0), 0 || 0, 3 || 0;",
    "fn collatz(n) { let s = 0; while (n != 1) { if (n % 2 == 0) { n = n / 2; } else { n = 3 * n + 1; } s = s + 1; } return s; }\n"
    "let best = 0; let arg = 0; let k = 1;\n"
    "while (k < 300) { let s = collatz(k); if (s > best) { best = s; arg = k; } k = k + 1; }\n"
    "print arg, best;",
    "fn ack(m, n) { if (m == 0) { return n + 1; } if (n == 0) { return ack(m - 1, 1); } return ack(m - 1, ack(m, n - 1)); }\n"
    "print ack(2, 3), ack(1, 5);",
    "let big = 1; let j = 0; while (j < 62) { big = big * 2; j = j + 1; } print big, big + big - 1, -big;",
    "print 1 + ;",
    "print y;",
    "fn f(a) { return a; } print f(1, 2);",
    "let q = 3 $ 4;",
    "fn g() { return 1 }",
};

int main(void)
{
    // Reused for every program; compile clears it first, so no names or code carry over.
    static Compiler comp;
    for (int i = 0; i < COUNT_OF(programs); i++) {
        printf("program %d:\n", i);
        if (!compile(&comp, programs[i])) {
            printf("  error: %s\n", comp.error);
            continue;
        }
        // Stays 0 if run stops early, in which case left is -1.
        long long steps = 0;
        // Only the first program is traced, for its first 12 steps.
        int left = (int)run(&comp, i == 0 ? 12 : 0, &steps);
        printf("  code %d words, %d names, %lld steps, %d left\n", comp.code_len, comp.name_count, steps, left);
        if (i == 3)
            disassemble(&comp, 0, 24);
    }
    // Sums the operand counts of the 32 opcodes, 11 in all, so a change to the OPCODES list shows
    // in the output.
    int total = 0;
    for (int i = 0; i < OP_COUNT; i++)
        total += op_args[i];
    printf("%d opcodes, %d operand words, last %s\n", OP_COUNT, total, op_names[OP_COUNT - 1]);
    return 0;
}
