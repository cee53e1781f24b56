// Statement expressions, ({ statements; expression; }): the statements are compiled in a
// scope of their own, and the value of the last one, when it is an expression
// statement, is the value of the whole; otherwise the whole has type void.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "zkexpr.h"

// Where the last statement of the braces from open to close begins, when it is an
// expression statement ending in ";" just before close; -1 otherwise. *semicolon gets its ";".
static int32_t last_expression_statement(CompileContext* ctx, const char* text, int32_t open, int32_t close,
                                         int32_t* semicolon)
{
    int32_t start = open + 1, last = -1, at;
    int depth = 0;
    for (int32_t p = open + 1; zk_peek_significant(ctx, text, p, close, &at) && at < close;) {
        unsigned char c = (unsigned char)text[at];
        int32_t next = at + (c < ZK_TOKEN_TEXT ? zk_marker_size(c) : 1);
        if (c == '(' || c == '[' || c == '{') {
            depth++;
        } else if (c == ')' || c == ']' || c == '}') {
            depth--;
            if (depth == 0 && c == '}')
                start = next;  // a compound statement ends a statement
        } else if (c == ';' && depth == 0) {
            last = start;
            *semicolon = at;
            start = next;
        }
        p = next;
    }
    // Text after the last ";" (a compound statement, or a statement without its ";"): no value.
    if (last < 0 || (start < close && zk_peek_significant(ctx, text, start, close, &at) && at < close))
        return -1;
    // A statement that begins with a keyword of a statement or a declaration gives no value.
    int c = zk_peek_significant(ctx, text, last, *semicolon, &at);
    if (!c || at >= *semicolon)
        return -1;
    if (c == ZK_TOK_NAME || c == ZK_TOK_SYMBOL) {
        int row = c == ZK_TOK_NAME ? keyword_row_at(ctx, text, at, *semicolon) : -1;
        if (row >= 0 && (is_statement_keyword(row) || is_specifier_keyword(row) || row == ZK_KW_STRUCT ||
                         row == ZK_KW_UNION || row == ZK_KW_ENUM || row == ZK_KW_CLASS || row == ZK_KW_TYPEDEF))
            return -1;
        if (starts_type_name(ctx, text, at, *semicolon))
            return -1;
        // A label: a name with ':' behind it.
        int32_t after;
        if (zk_peek_significant(ctx, text, at + ZK_TOK_WORD_SIZE, *semicolon, &after) == ':' &&
            !(after + 1 < *semicolon && text[after + 1] == ':'))
            return -1;
    }
    return last;
}

// True when the statement from last to its ";" holds a conditional operator.
static bool holds_conditional(CompileContext* ctx, const char* text, int32_t last, int32_t semicolon)
{
    int at;
    for (int32_t p = last; zk_peek_significant(ctx, text, p, semicolon, &at) && at < semicolon;) {
        unsigned char c = (unsigned char)text[at];
        if (c == '?')
            return true;
        p = at + (c < ZK_TOKEN_TEXT ? zk_marker_size(c) : 1);
    }
    return false;
}

int compile_statement_expression(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                                 int32_t* frame, AttrRecord* r)
{
    char* original_text = text;
    int32_t open = *pos;
    int32_t close = open + 1;
    int line = ctx->current_line;
    ZK_compile_skip_source_code(ctx, text, &close, end, ZK_SKIP_MATCHING_BRACE, NULL);
    ctx->current_line = line;
    int32_t paren;
    if (close >= end || zk_peek_significant(ctx, text, close + 1, end, &paren) != ')') {
        error_syntax_at_token(ctx, text, close < end ? close + 1 : end, end, ')', ZK_SITE_STATEMENT_EXPRESSION);
        ctx->current_line = line;  // the lines are counted as the walk goes on
        // The braces are passed over, so the statement after them is read as written.
        int32_t p = *pos;
        ZK_compile_skip_source_code(ctx, text, &p, close < end ? close + 1 : end, ZK_SKIP_TO_END, NULL);
        *pos = close < end ? close + 1 : end;
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    int32_t semicolon = -1;
    int32_t last = last_expression_statement(ctx, text, open, close, &semicolon);
    // The scope is opened and closed as a compound statement's, by a block of its own.
    StatementNesting nesting;
    memset(&nesting, 0, sizeof nesting);
    Block b;
    memset(&b, 0, sizeof b);
    b.ctx = ctx;
    b.ir = code;
    b.function = ctx->current_function;
    b.text = text;
    b.nesting = &nesting;
    int mark = ctx->symbol_store_length;
    if (!open_scope(&b, ZK_OOM_COMPOUND_SCOPE))
        return ZK_LEVEL_ERROR;
    int32_t p = open + 1;
    int frame_size = frame ? *frame : 0;
    // The range ends before the "}", which closes no case table here.
    compile_block(ctx, text, &p, last >= 0 ? last : close, code, &frame_size, NULL, ctx->current_function, 0,
                  &nesting, ZK_BLOCK_COMPOUND);
    int lr = ZK_LEVEL_VALUE;
    ByteBuffer* own = r->code;
    memset(r, 0, sizeof *r);
    r->code = own;
    char* held = NULL;
    int32_t held_length = 0;
    if (last >= 0 && holds_conditional(ctx, text, last, semicolon)) {
        // A conditional over the scope's own objects is read from a local that it initialises,
        // "decltype(e) 0value = e;", compiled as the scope's last statement.
        if (p < last)
            ZK_compile_skip_source_code(ctx, text, &p, last, ZK_SKIP_TO_END, NULL);
        int32_t n = semicolon - last;
        char name_text[32];
        int k = snprintf(name_text, sizeof name_text, "0value%d", ctx->compound_literal_count++);
        int32_t name = ZK_hashAddA(&ctx->name_hash, name_text, k);
        held_length = 2 * n + 3 * ZK_TOK_WORD_SIZE + 4;
        held = (char*)calloc((size_t)held_length + ZK_TOKEN_TAIL_ZEROS, 1);
        if (held) {
            int32_t q = 0;
            held[q] = (char)ZK_TOK_NAME;
            zk_ir_write32(held + q + 1, ZK_KEYWORD_ID(ZK_KW_DECLTYPE));
            q += ZK_TOK_WORD_SIZE;
            held[q++] = '(';
            memcpy(held + q, text + last, (size_t)n);
            q += n;
            held[q++] = ')';
            held[q] = (char)ZK_TOK_NAME;
            zk_ir_write32(held + q + 1, name);
            q += ZK_TOK_WORD_SIZE;
            held[q++] = '=';
            memcpy(held + q, text + last, (size_t)n);
            q += n;
            held[q++] = ';';
            int32_t value_at = q;
            held[q] = (char)ZK_TOK_NAME;
            zk_ir_write32(held + q + 1, name);
            q += ZK_TOK_WORD_SIZE;
            held[q++] = ';';
            held_length = q;
            int32_t hp = 0;
            int at_line = ctx->current_line;
            compile_block(ctx, held, &hp, value_at, code, &frame_size, NULL, ctx->current_function, 0, &nesting,
                          ZK_BLOCK_COMPOUND);
            ctx->current_line = at_line;
            text = held;
            last = value_at;
            semicolon = q - 1;
            p = value_at;
        } else {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        }
    }
    if (last >= 0) {
        if (p < last)
            ZK_compile_skip_source_code(ctx, text, &p, last, ZK_SKIP_TO_END, NULL);  // the lines up to it
        uint8_t stop = 0;
        p = last;
        lr = compile_comma_expr(ctx, code, text, &p, semicolon + 1, &frame_size, r, &stop, 0);
        if (lr == ZK_LEVEL_ADDRESS) {
            // The value is taken while the objects of the scope still stand.
            warn_uninit_use(ctx, r);
            ir_load_value(ctx, r, code);
            lr = ZK_LEVEL_VALUE;
        }
    } else {
        r->kind = r->type_code = ZK_TC_VOID;
        r->size = 0;
    }
    if (frame)
        *frame = frame_size;
    b.frame = frame_size;
    close_scope(&b, mark);
    if (held) {
        free(held);
        text = original_text;
    }
    // The walk goes on after the ")", its lines counted.
    ctx->current_line = line;
    p = *pos;
    ZK_compile_skip_source_code(ctx, text, &p, paren + 1, ZK_SKIP_TO_END, NULL);
    *pos = paren + 1;
    return lr;
}
