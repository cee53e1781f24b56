// The constant-name scanner: tells, without compiling anything, whether a
// name token with the tokens that belong to it stands for a value fixed
// before run time (sizeof groups, constants, enumerators, types, the address
// of a function not placed yet); the scanners that look ahead over an
// initialiser step over such names and stop at any other.
#include <string.h>

#include "zkexpr.h"
#include "zkdeclare.h"

// Steps over a parenthesised group from the '(' at pos: markers by their
// lengths, line breaks counted, nested groups matched; the position after
// the ')' or the end of the range.
static int32_t skip_group(CompileContext* ctx, const char* text, int32_t pos, int32_t end)
{
    int depth = 0;
    while (pos < end) {
        uint8_t b = (uint8_t)text[pos];
        if (b < ZK_TOKEN_TEXT) {
            if (b == ZK_TOK_NEWLINE)
                ctx->current_line++;
            pos += zk_marker_size(b);
            continue;
        }
        if (b == '/' && pos + 1 < end && (text[pos + 1] == '*' || text[pos + 1] == '/')) {
            bool line_comment = text[pos + 1] == '/';
            pos += 2;
            while (pos < end) {
                if (line_comment ? (uint8_t)text[pos] == ZK_TOK_NEWLINE
                                 : text[pos] == '*' && pos + 1 < end && text[pos + 1] == '/')
                    break;
                if ((uint8_t)text[pos] == ZK_TOK_NEWLINE)
                    ctx->current_line++;
                pos++;
            }
            if (!line_comment && pos < end)
                pos += 2;
            continue;
        }
        pos++;
        if (b == '(')
            depth++;
        else if (b == ')' && --depth == 0)
            return pos;
    }
    return end;
}

// The next significant byte at or after *pos (markers 6 to 8 applied), or 0.
static int next_byte(CompileContext* ctx, const char* text, int32_t* pos, int32_t end)
{
    return expr_next(ctx, text, pos, end);
}

// A member named `name` of class symbol c (its child records), or 0.
static int32_t member_named(CompileContext* ctx, int32_t c, int32_t name)
{
    if (!zk_sym_valid(ctx, c))
        return 0;
    SymbolRecord* r = zk_sym(ctx, c);
    int32_t p = c + ZK_SYMBOL_HEAD, stop = p + r->children_length;
    while (p + ZK_SYMBOL_OVERHEAD <= stop) {
        SymbolRecord* m = zk_sym(ctx, p);
        int32_t len = m->children_length + ZK_SYMBOL_OVERHEAD;
        if (m->children_length < 0 || p + len > stop)
            return 0;
        if (zk_sym_name(ctx, p) == name)
            return p;
        p += len;
    }
    return 0;
}

int32_t scan_constant_name(CompileContext* ctx, char* text, int32_t pos, int32_t end, int* out, uint8_t* marker,
                           int first)
{
    if (pos + ZK_TOK_WORD_SIZE > end)
        return 0;
    uint8_t m = (uint8_t)text[pos];
    int32_t value = zk_ir_read32(text + pos + 1);
    int32_t after = pos + ZK_TOK_WORD_SIZE;
    int32_t s = 0;
    if (m == ZK_TOK_SYMBOL) {
        s = zk_sym_valid(ctx, value) ? value : 0;
    } else if (m == ZK_TOK_NAME) {
        int kw = expr_keyword_of(ctx, value);
        if (kw == ZK_KEYWORD_ID(ZK_KW_SIZEOF) || kw == ZK_KEYWORD_ID(ZK_KW_ALIGNOF)) {
            int32_t p = after;
            int c = next_byte(ctx, text, &p, end);
            if (marker)
                *marker = (uint8_t)c;
            if (c == '(')
                return skip_group(ctx, text, p, end);
            if (c == ZK_TOK_NAME || c == ZK_TOK_SYMBOL)
                return p + ZK_TOK_WORD_SIZE <= end ? p + ZK_TOK_WORD_SIZE : 0;
            return 0;
        }
        if (kw == ZK_KEYWORD_ID(39))  // new
            return 0;
        if (kw)
            return after;
        int status = value;
        s = ZK_compile_get_variablename(ctx, &status, 2);
        if (status == ZK_NAME_NOT_FOUND)
            return 0;
    } else {
        return 0;
    }
    if (!zk_sym_valid(ctx, s))
        return 0;
    int32_t p = after;
    int c = next_byte(ctx, text, &p, end);
    if (marker)
        *marker = (uint8_t)c;
    SymbolRecord* r = zk_sym(ctx, s);
    if (r->kind == ZK_KIND_ALIAS) {
        // An enumerator: only a whole initialiser of its own.
        return first && (c == ')' || c == ',' || c == ';') ? after : 0;
    }
    if (r->flags & ZK_SF_CONST)
        return after;
    if (r->kind == ZK_KIND_TYPE_NAME) {
        int32_t at = after;
        for (int guard = 0; guard < 64; guard++) {
            bool enum_type = r->type_code <= ZK_TC_LAST_INTEGER && r->type > 0 && r->kind <= ZK_KIND_TYPE_NAME &&
                             !(r->flags & ZK_SF_FUNCTION);
            int32_t q = at;
            c = next_byte(ctx, text, &q, end);
            if (!enum_type && c == '(')
                return 0;  // a constructor call or a functional cast
            if (c != ':' || q + 1 >= end || text[q + 1] != ':')
                return at;
            q += 2;
            int n = next_byte(ctx, text, &q, end);
            if (n != ZK_TOK_NAME || q + ZK_TOK_WORD_SIZE > end)
                return at;
            int32_t name = zk_ir_read32(text + q + 1);
            if (enum_type)
                return q + ZK_TOK_WORD_SIZE;
            if (!zk_is_class_kind(r->type_code))
                return at;
            int32_t member = member_named(ctx, r->type > 0 ? r->type : s, name);
            if (!member)
                return at;
            q += ZK_TOK_WORD_SIZE;
            int32_t q2 = q;
            c = next_byte(ctx, text, &q2, end);
            if (c != ':' || q2 + 1 >= end || text[q2 + 1] != ':')
                return 0;  // a member needs code
            r = zk_sym(ctx, member);
            s = member;
            at = q;
        }
        return at;
    }
    if ((r->flags & ZK_SF_FUNCTION) && c != '(' && r->address == -1) {
        if (out)
            *out = 1;
        return after;
    }
    return 0;
}

// Steps over a comment at pos ("/*" or "//"), counting its lines; the position after it.
static int32_t skip_comment_at(CompileContext* ctx, const char* text, int32_t pos, int32_t end)
{
    bool line_comment = text[pos + 1] == '/';
    pos += 2;
    while (pos < end) {
        if (line_comment ? (uint8_t)text[pos] == ZK_TOK_NEWLINE
                         : text[pos] == '*' && pos + 1 < end && text[pos + 1] == '/')
            return line_comment ? pos : pos + 2;
        if ((uint8_t)text[pos] == ZK_TOK_NEWLINE)
            ctx->current_line++;
        pos++;
    }
    return end;
}

int scan_token_lines(CompileContext* ctx, char* text, int32_t pos, int32_t end)
{
    int line = ctx->current_line, file = ctx->current_file;
    int result = 0, depth = 0;
    bool operand = false;       // the last token ends an operand: a '[' after it is a subscript
    bool element_start = true;  // at the start of the initialiser or of a brace-list element
    if (expr_next(ctx, text, &pos, end) == '=')
        pos++;
    for (;;) {
        int c = expr_next(ctx, text, &pos, end);
        if (!c)
            break;
        if (c == '/' && pos + 1 < end && (text[pos + 1] == '*' || text[pos + 1] == '/')) {
            pos = skip_comment_at(ctx, text, pos, end);
            continue;
        }
        bool start = element_start;
        element_start = false;
        if (c == ZK_TOK_NAME || c == ZK_TOK_SYMBOL) {
            uint8_t marker = (uint8_t)c;
            int32_t after = scan_constant_name(ctx, text, pos, end, NULL, &marker, start);
            if (!after)
                break;  // the name needs code
            pos = after;
            operand = true;
            continue;
        }
        if (c < ZK_TOKEN_TEXT) {
            pos += zk_marker_size((uint8_t)c);  // a number, a string or a character
            operand = true;
            continue;
        }
        if ((c == ',' || c == ';') && depth == 0) {
            result = 1;
            break;
        }
        if (c == '[' && (operand || !start))
            break;  // a subscript, or a lambda's capture list
        if (c == '<' && start)
            break;  // a <file> element
        if (c == '(' || c == '[') {
            depth++;
        } else if (c == '{') {
            depth++;
            element_start = true;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth < 0) {
                result = 1;
                break;
            }
            pos++;
            int after = c == ')' ? expr_next(ctx, text, &pos, end) : 0;
            if (after == '{' || after == '(')
                break;  // a compound literal, or a call through a parenthesised name
            operand = true;
            continue;
        } else if (c == ',') {
            element_start = true;
        } else if ((c == '.' || (c == '-' && pos + 1 < end && text[pos + 1] == '>'))) {
            // A member name after '.' or '->' (a designator, an offset idiom) is no lookup.
            pos += c == '.' ? 1 : 2;
            int32_t p = pos;
            if (expr_next(ctx, text, &p, end) == ZK_TOK_NAME)
                pos = p + ZK_TOK_WORD_SIZE;
            operand = true;
            continue;
        }
        operand = false;
        pos++;
    }
    ctx->current_line = line;
    ctx->current_file = file;
    return result;
}
