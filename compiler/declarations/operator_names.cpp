// Operator function names: the operator written after the keyword "operator" read
// as its code (1 to 48, the order of the context's operator names), the unary
// and postfix forms told apart by the parameters a declaration writes.
#include <stdio.h>
#include <string.h>

#include "zkdeclare.h"

// Works out an operator's code in two stages. operator_name_read matches the spelling after the
// keyword and gives that spelling's default code, moving the caller's position only when it
// matches. operator_declared_code then swaps that code for a unary or postfix one, going by the
// number of operands, for which written_parameter_count can supply the written part.
// free_operator_template_name turns a finished code into a key in the context's name hash.
struct OperatorText {
    const char* text;
    uint8_t code;
};

// Longest spellings first; the blank-named unary and postfix forms are chosen by the declaration.
static const OperatorText operator_spellings[] = {
    { "<<=", 20 }, { ">>=", 21 }, { "()", 48 }, { "[]", 36 }, { "++", 42 }, { "--", 43 }, { "<<", 10 },
    { ">>", 11 }, { "<=", 27 }, { ">=", 28 }, { "==", 31 }, { "!=", 32 }, { "&&", 29 }, { "||", 30 },
    { "+=", 15 }, { "-=", 16 }, { "*=", 17 }, { "/=", 18 }, { "%=", 19 }, { "&=", 22 }, { "^=", 23 },
    { "|=", 24 }, { "->", 44 }, { "+", 5 }, { "-", 6 }, { "*", 7 }, { "/", 8 }, { "%", 9 }, { "^", 13 },
    { "&", 12 }, { "|", 14 }, { "~", 39 }, { "!", 41 }, { "=", 33 }, { "<", 25 }, { ">", 26 }, { ",", 40 },
};

enum {
    ZK_OPC_ADD = 5, ZK_OPC_SUB = 6, ZK_OPC_MUL = 7, ZK_OPC_AND = 12,
    ZK_OPC_INC = 42, ZK_OPC_DEC = 43, ZK_OPC_POST_INC = 34, ZK_OPC_POST_DEC = 35,
    ZK_OPC_PLUS = 37, ZK_OPC_MINUS = 38, ZK_OPC_DEREF = 45, ZK_OPC_ADDRESS = 46, ZK_OPC_CONVERSION = 47,
    ZK_KW_ROW_NEW = 39,
};

int operator_name_read(CompileContext* ctx, const char* text, int32_t* pos, int32_t end)
{
    int line = ctx->current_line;
    int32_t p = *pos;
    char c = 0;
    p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
    if (p >= end)
        return 0;
    if ((uint8_t)c == ZK_TOK_NAME) {
        int row = keyword_row_at(ctx, text, p, end);
        if (row != ZK_KW_ROW_NEW && row != ZK_KW_DELETE)
            return 0;
        p += ZK_TOK_WORD_SIZE;
        // Looks ahead with q so that p stays just behind the keyword. If "[" is not followed by
        // "]", the plain form is returned and the bracket is left unread.
        int32_t q = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        bool array = false;
        if (c == '[') {
            char d = 0;
            int32_t r = ZK_compile_get_nextchar(ctx, text, q + 1, end, &d);
            if (d == ']') {
                array = true;
                p = r + 1;
            }
        }
        *pos = p;
        return row == ZK_KW_ROW_NEW ? (array ? ZK_OPC_NEW_ARRAY : ZK_OPC_NEW)
                                    : (array ? ZK_OPC_DELETE_ARRAY : ZK_OPC_DELETE);
    }
    // Up to three operator characters, each read past fillers.
    char chars[4] = { 0, 0, 0, 0 };
    // after[i] is the position just behind character i, so a match of n characters ends the name
    // at after[n - 1]. For "+()" the "+" alone matches, and "(" is left for the parameter list.
    int32_t after[3] = { 0, 0, 0 };
    int32_t q = p;
    for (int i = 0; i < 3; i++) {
        char d = 0;
        q = ZK_compile_get_nextchar(ctx, text, q, end, &d);
        // The rest of chars stays zero after the break, so a spelling longer than the text cannot
        // match.
        if (q >= end || (uint8_t)d < ZK_TOKEN_TEXT)
            break;
        chars[i] = d;
        after[i] = ++q;
    }
    ctx->current_line = line;
    // The first entry that is a prefix of chars wins, which is why the table's order matters: with
    // "<" ahead of "<<=", the text "<<=" would give 25 instead of 20.
    for (const OperatorText& o : operator_spellings) {
        size_t n = strlen(o.text);
        if (strncmp(chars, o.text, n) == 0) {
            *pos = after[n - 1];
            return o.code;
        }
    }
    return 0;
}

// Parameters written in the list at pos: 0 for "()" and "(void)", else the top-level commas + 1.
int written_parameter_count(CompileContext* ctx, const char* text, int32_t pos, int32_t end)
{
    int line = ctx->current_line;
    char c = 0;
    int32_t p = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
    // No list at all gives -1, distinct from the 0 of an empty list.
    if (c != '(')
        return -1;
    int depth = 0, count = 0;
    bool any = false;
    for (++p; p < end;) {
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (p >= end)
            break;
        if (depth == 0 && c == ')')
            break;
        // Commas in nested brackets belong to an inner list: "(int (*f)(int, int), int)" has one
        // comma at depth 0 and counts as 2.
        if (c == '(' || c == '[' || c == '{')
            depth++;
        else if (c == ')' || c == ']' || c == '}')
            depth--;
        else if (c == ',' && depth == 0)
            count++;
        // Tested on the first token alone. "(void*)" fails the check for ")" below and goes on to
        // count as one parameter.
        if ((uint8_t)c == ZK_TOK_NAME && !any && keyword_row_at(ctx, text, p, end) == ZK_KW_VOID) {
            char d = 0;
            ZK_compile_get_nextchar(ctx, text, p + ZK_TOK_WORD_SIZE, end, &d);
            if (d == ')') {
                ctx->current_line = line;
                return 0;
            }
        }
        any = true;
        // Steps by the size of the whole token, so that bytes inside it are not taken for brackets
        // or commas.
        p += zk_marker_size((uint8_t)text[p]);
    }
    ctx->current_line = line;
    return any ? count + 1 : 0;
}

int operator_declared_code(int code, int params, bool member)
{
    // A member's object is an operand that is not written: member "-" without parameters has 1
    // operand and becomes 38, member "++" with one parameter has 2 and becomes 34.
    int operands = params + (member ? 1 : 0);
    switch (code) {
    case ZK_OPC_ADD: return operands == 1 ? ZK_OPC_PLUS : code;
    case ZK_OPC_SUB: return operands == 1 ? ZK_OPC_MINUS : code;
    case ZK_OPC_MUL: return operands == 1 ? ZK_OPC_DEREF : code;
    case ZK_OPC_AND: return operands == 1 ? ZK_OPC_ADDRESS : code;
    case ZK_OPC_INC: return operands == 2 ? ZK_OPC_POST_INC : code;
    case ZK_OPC_DEC: return operands == 2 ? ZK_OPC_POST_DEC : code;
    default: return code;
    }
}


int32_t free_operator_template_name(CompileContext* ctx, int code, bool add)
{
    // A name no source can write: the operator's templates never share a name with its functions.
    char t[32];
    // The longest int takes 11 characters, so the text is at most 29 long, fits t, and n is its
    // true length.
    int n = snprintf(t, sizeof t, "operator template %d", code);
    return add ? ZK_hashAddA(&ctx->name_hash, t, n) : ZK_hashFindA(ctx->name_hash, t, n);
}
