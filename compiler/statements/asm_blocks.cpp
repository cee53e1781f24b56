// The asm keyword: an inline assembler block inside a function (or "asm {"
// anywhere) is handed to the assembler library source zkasm.cpp, which writes
// its code; without that library, or when it gives up, the block is stepped
// over. At file scope without '{' asm is the specifier of the declaration
// that follows.
#include "block_state.h"
#include "libsrc.h"
#include "zkinternal.h"

enum {
    ZK_SITE_ASM_SPECIFIERS = 206,
    ZK_SITE_ASM_FILE_SCOPE = 188,
    ZK_OOM_ASM_SCOPE = 39909,
};

// Steps over an assembler block: a braced one to its matching '}', else the
// rest of its line up to a line end or a '}', which is left unread.
static void asm_block_skip(CompileContext* ctx, char* text, int32_t* pos, int32_t end)
{
    char c = 0;
    int line = ctx->current_line;
    int32_t p = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    if (c == '{') {
        *pos = skip_balanced(ctx, text, p + 1, end, ZK_SKIP_MATCHING_BRACE);
        return;
    }
    ctx->current_line = line;
    p = *pos;
    while (p < end && text[p] != ZK_TOK_NEWLINE && text[p] != '}')
        p += (unsigned char)text[p] < ZK_TOKEN_TEXT ? zk_marker_size((uint8_t)text[p]) : 1;
    *pos = p;
}

int compile_asm_block(CompileContext* ctx, char* text, int32_t* pos, int32_t end, ByteBuffer* code, int value)
{
    int32_t start = *pos, length = code->length;
    intptr_t r = libsrc_call_asm(ctx, text, pos, end, code, value);
    if (r != ZK_ASM_FAILED)
        return (int)r;
    *pos = start;
    code->length = length;
    asm_block_skip(ctx, text, pos, end);
    return 1;
}

int asm_statement(Block* b)
{
    CompileContext* ctx = b->ctx;
    int32_t after = b->pos + ZK_TOK_WORD_SIZE;
    char next = 0;
    int line = ctx->current_line;
    ZK_compile_get_nextchar(ctx, b->text, after, b->end, &next);
    ctx->current_line = line;
    if (!b->function && next != '{') {
        specifier_keyword_apply(ctx, &b->spec, ZK_KW_ASM, b->kind, b->line);
        b->pos = after;
        return ZK_GO_ON;
    }
    if (!b->function) {
        // No code stands at file scope: the keyword is dropped, and its block reported as a stray '{'.
        ZK_compile_err(ZK_MSG_SYNTAX_ERROR, ctx, 0, ZK_KEYWORD_ID(ZK_KW_ASM), 0, ZK_SITE_ASM_FILE_SCOPE, b->line);
        b->pos = after;
        return ZK_GO_ON;
    }
    if (!specifier_state_empty(&b->spec)) {
        error_specifier_keyword(ctx, b->spec.const_seen, b->spec.bits, b->spec.pointer_level,
                                b->spec.type_pointer_level, ZK_KEYWORD_ID(ZK_KW_ASM), ZK_SITE_ASM_SPECIFIERS,
                                ZK_MSG_SPECIFIER_KEYWORD);
        specifier_state_reset(&b->spec);
    }
    int mark = ctx->symbol_store_length;
    if (!open_scope(b, ZK_OOM_ASM_SCOPE))
        return ZK_RETURN;
    b->pos = after;
    if (compile_asm_block(ctx, b->text, &b->pos, b->end, b->ir, 0))
        b->nesting->asm_block_end = b->ir->length;
    close_scope(b, mark);
    // As the body of a statement the block is the whole statement.
    return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
}
