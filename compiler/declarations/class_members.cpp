// Member functions of classes: access labels in a member list, the owner
// and qualifiers of a member function's declarator, the hidden `this` of
// its body, and members named through their class (T::f, T::count).
#include <string.h>

#include "block_state.h"
#include "zkdeclare.h"

enum { ZK_MSG_NOT_A_MEMBER = 2039, ZK_AT_MEMBER_MISSING = 1718 };

static bool member_list_kind(int kind)
{
    return kind == ZK_BLOCK_STRUCT || kind == ZK_BLOCK_UNION || kind == ZK_BLOCK_CLASS;
}

int class_access_label(Block* b)
{
    CompileContext* ctx = b->ctx;
    int line = ctx->current_line;
    char c = 0;
    int after = ZK_compile_get_nextchar(ctx, b->text, b->pos + ZK_TOK_WORD_SIZE, b->end, &c);
    bool label = c == ':' && !(after + 1 < b->end && b->text[after + 1] == ':');
    if (!member_list_kind(b->kind) || !label || !specifier_state_empty(&b->spec)) {
        ctx->current_line = line;
        return statement_expression(b, false);
    }
    b->pos = after + 1;
    return ZK_GO_ON;
}

int member_function_owner(CompileContext* ctx, const DeclSpecRecord* d)
{
    if (!ctx->defining_class || !member_list_kind(d->block_kind))
        return 0;
    return ctx->defining_class;
}

// What may follow a member function's parameter list: const and volatile of
// the object, override and final, and "= 0", "= default" or "= delete".
void member_function_tail(CompileContext* ctx, char* text, int* position, int end, int32_t f)
{
    for (int guard = 0; guard < 16; guard++) {
        int line = ctx->current_line;
        int p = *position;
        int c = next_significant(ctx, text, &p, end);
        if (c != ZK_TOK_NAME) {
            ctx->current_line = line;
            break;
        }
        int row = keyword_row_at(ctx, text, p, end);
        int id = zk_ir_read32(text + p + 1);
        SymbolRecord* r = zk_sym(ctx, f);
        if (row == ZK_KW_CONST)
            r->flags |= ZK_SF_CONST_MEMBER;
        else if (row == ZK_KW_VOLATILE)
            r->flags |= ZK_SF_VOLATILE_MEMBER;
        else if (id == ctx->fixed_names[ZK_FN_FINAL])
            r->flags |= ZK_SF_FINAL;
        else if (row < 0 && id > 0 && id == ZK_hashFindA(ctx->name_hash, "override", 8))
            r->flags |= ZK_SF_OVERRIDE;
        else {
            ctx->current_line = line;
            break;
        }
        *position = p + ZK_TOK_WORD_SIZE;
    }
    int line = ctx->current_line;
    int p = *position;
    if (next_significant(ctx, text, &p, end) != '=') {
        ctx->current_line = line;
        return;
    }
    int q = p + 1;
    int c = next_significant(ctx, text, &q, end);
    SymbolRecord* r = zk_sym(ctx, f);
    if (c == ZK_TOK_NAME && keyword_row_at(ctx, text, q, end) == ZK_KW_DEFAULT) {
        r->flags |= ZK_SF_DEFINED;
        *position = q + ZK_TOK_WORD_SIZE;
    } else if (c == ZK_TOK_NAME && keyword_row_at(ctx, text, q, end) == ZK_KW_DELETE) {
        r->flags |= ZK_SF_DELETED;
        *position = q + ZK_TOK_WORD_SIZE;
    } else if (c == ZK_TOK_INT) {
        int64_t v = 0;
        int type = 0;
        int at = q;
        if (decl_constant(ctx, text, &at, end, &v, &type) && v == 0) {
            r->flags |= ZK_SF_PURE | ZK_SF_VIRTUAL;
            *position = at;
        } else {
            ctx->current_line = line;
        }
    } else {
        ctx->current_line = line;
    }
}

// The body's `this`: a const pointer to the owner class in the first parameter slot.
void member_this_declare(CompileContext* ctx, int32_t function, int line)
{
    if (!this_argument_test(ctx, function))
        return;
    int32_t owner = zk_sym(ctx, function)->owner;
    int32_t t = ZK_compile_create_variable(ctx, ctx->fixed_names[ZK_FN_THIS], line, 0, 0);
    if (!t)
        return;
    SymbolRecord* s = zk_sym(ctx, t);
    SymbolRecord* c = zk_sym(ctx, owner);
    s->kind = ZK_TC_POINTER;
    s->type_code = c->type_code;
    s->type = owner;
    s->pointer_level = 1;
    s->size = c->size;
    s->address = (int32_t)ZK_SLOT_PARAM;
    s->flags |= ZK_SF_DEFINED | ZK_SF_USED;
}

// The class that a type name stands for, or 0.
int32_t class_of_type_name(CompileContext* ctx, int32_t s)
{
    for (int guard = 0; zk_sym_valid(ctx, s) && guard < 8; guard++) {
        SymbolRecord* r = zk_sym(ctx, s);
        if (r->kind != ZK_KIND_TYPE_NAME || r->pointer_level || r->dimension_count ||
            r->type_code < ZK_TC_STRUCT || r->type_code > ZK_TC_CLASS)
            return 0;
        if (r->type == s)
            return s;
        s = r->type;
    }
    return 0;
}

// A name followed by "::" and a name: the position of that second name, else -1.
int qualified_name_at(CompileContext* ctx, const char* text, int pos, int end)
{
    int line = ctx->current_line;
    char c = 0;
    int p = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
    int result = -1;
    if (c == ':' && p + 1 < end && text[p + 1] == ':') {
        p = ZK_compile_get_nextchar(ctx, text, p + 2, end, &c);
        if ((unsigned char)c == ZK_TOK_NAME && p + ZK_TOK_WORD_SIZE <= end)
            result = p;
    }
    ctx->current_line = line;
    return result;
}

// The member `name` of class `cls` (through its bases), or 0 after message 2039.
int32_t qualified_member_find(CompileContext* ctx, int32_t cls, int name, int line)
{
    int holder = cls;
    int32_t m = class_member_lookup(ctx, &holder, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS);
    if (!m)
        ZK_compile_err(ZK_MSG_NOT_A_MEMBER, ctx, name, cls, ZK_AT_MEMBER_MISSING, 0, line);
    return m;
}
