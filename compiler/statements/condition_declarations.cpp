// Declarations that stand as conditions and selectors: "if (T x = e)",
// "while (T* p = next())", "switch (int k = g())". The declaration is compiled
// from a copy of its text ended by ';'; the condition is then the declared name.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "zkexpr.h"

// The declared name: the last name token at depth 0 before the initialiser.
static int declared_name(const char* text, int n)
{
    int name = 0, depth = 0;
    for (int i = 0; i < n;) {
        unsigned char m = (unsigned char)text[i];
        if (m < ZK_TOKEN_TEXT) {
            if (m == ZK_TOK_NAME && depth == 0 && i + ZK_TOK_WORD_SIZE <= n)
                name = zk_ir_read32(text + i + 1);
            i += zk_marker_size(m);
            continue;
        }
        if (depth == 0 && (m == '=' || m == '{'))
            break;
        if (m == '(' || m == '[')
            depth++;
        else if ((m == ')' || m == ']') && depth > 0)
            depth--;
        i++;
    }
    return name;
}

int condition_declaration(Block* b, int from, char end_char)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    int close;
    if (end_char == ';') {
        close = from;
        ZK_compile_skip_source_code(ctx, b->text, &close, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
    } else {
        close = skip_balanced(ctx, b->text, from, b->end, ZK_SKIP_MATCHING_PAREN) - 1;
    }
    ctx->current_line = line;
    if (close <= from || close >= b->end || b->text[close] != end_char)
        return 0;
    int n = close - from;
    char* copy = (char*)malloc((size_t)n + 1 + ZK_TOKEN_TAIL_ZEROS);
    if (!copy) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_CONDITION_COPY, 0, 0, 0, -1);
        return 0;
    }
    memcpy(copy, b->text + from, (size_t)n);
    copy[n] = ';';
    memset(copy + n + 1, 0, ZK_TOKEN_TAIL_ZEROS);
    int name = declared_name(copy, n);
    StatementNesting scratch;
    memset(&scratch, 0, sizeof scratch);
    int p = 0;
    compile_block(ctx, copy, &p, n + 1, b->ir, &b->frame, NULL, 0, 0, &scratch, ZK_BLOCK_FOR_INIT);
    free(copy);
    b->pos = close + 1;
    return name;
}

int condition_name_text(char* out, int name)
{
    out[0] = (char)ZK_TOK_NAME;
    memcpy(out + 1, &name, 4);
    memset(out + ZK_TOK_WORD_SIZE, 0, ZK_TOKEN_TAIL_ZEROS);
    return ZK_TOK_WORD_SIZE;
}
