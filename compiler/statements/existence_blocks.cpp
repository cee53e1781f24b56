// __if_exists (name) { ... } and __if_not_exists (name) { ... }: the braced part is
// compiled in place, in the scope around it, when the name is declared (or is not);
// otherwise it is passed over. The token text stays as it is.
#include "block_state.h"
#include "zkexpr.h"

enum {
    ZK_BI_IF_EXISTS = 14,
    ZK_BI_IF_NOT_EXISTS = 15,
    ZK_SITE_IF_EXISTS = 1980,
};

bool existence_block_at(Block* b)
{
    return b->pos + 1 < b->end && (unsigned char)b->text[b->pos] == ZK_TOK_BUILTIN &&
           ((unsigned char)b->text[b->pos + 1] == ZK_BI_IF_EXISTS ||
            (unsigned char)b->text[b->pos + 1] == ZK_BI_IF_NOT_EXISTS);
}

int existence_block(Block* b)
{
    CompileContext* ctx = b->ctx;
    bool wanted = (unsigned char)b->text[b->pos + 1] == ZK_BI_IF_EXISTS;
    b->pos += 2;
    int name = 0;
    if (block_at(b, '(')) {
        b->pos++;
        char c = block_next(b);
        if ((unsigned char)c == ZK_TOK_NAME && b->pos + ZK_TOK_WORD_SIZE <= b->end) {
            name = zk_ir_read32(b->text + b->pos + 1);
            b->pos += ZK_TOK_WORD_SIZE;
        }
    }
    if (!name || !block_at(b, ')')) {
        ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, '(', ZK_SITE_IF_EXISTS, -1);
        return semicolon_end(b);
    }
    b->pos++;
    if (!block_at(b, '{')) {
        ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, 0, '{', ZK_SITE_IF_EXISTS, -1);
        return ZK_GO_ON;
    }
    int id = name;
    ZK_compile_get_variablename(ctx, &id, 2);
    bool declared = id != ZK_NAME_NOT_FOUND && id != ZK_NAME_NO_NAME;
    int open = b->pos, line = ctx->current_line;
    int after = skip_balanced(ctx, b->text, open + 1, b->end, ZK_SKIP_MATCHING_BRACE);
    if (declared != wanted) {
        b->pos = after;
        return ZK_GO_ON;
    }
    // The part between the braces, in the scope of the statement around it.
    ctx->current_line = line;
    int p = open + 1, close = after - 1;
    // A body's statements end at the closing brace; declarations outside bodies end with the range.
    bool body = b->kind >= ZK_BLOCK_COMPOUND && b->kind <= ZK_BLOCK_STATEMENT;
    int kind = body ? ZK_BLOCK_COMPOUND : b->kind;
    compile_block(ctx, b->text, &p, body ? after : close, b->ir, &b->frame, NULL, b->function, b->member_list_class,
                  b->nesting, kind);
    b->pos = after;
    return ZK_GO_ON;
}
