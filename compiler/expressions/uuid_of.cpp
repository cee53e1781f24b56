// __uuidof: the address of a 16-byte GUID in static data, the interface
// identifier of a class given by _declspec(uuid("...")), or one shared zero
// GUID for a null constant. Each GUID is placed once per compile.
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"

enum {
    ZK_MSG_UUID_TYPE = 2786,       // the operand is no class nor pointer to one
    ZK_MSG_UUID_MISSING = 2787,    // the class has no uuid
    ZK_MSG_UUID_UNDECLARED = 2027, // no _GUID is declared
    ZK_SITE_UUID_OPEN = 301,
    ZK_GUID_ALIGN = 4,
};

static bool class_code(int code) { return code >= ZK_TC_STRUCT && code <= ZK_TC_CLASS; }

// The 16 bytes of a GUID at the next aligned position of static data; that position.
static int32_t guid_place(CompileContext* ctx, const uint8_t* bytes, int32_t guid_type)
{
    int32_t at = (ctx->static_data_size + ZK_GUID_ALIGN - 1) & ~(ZK_GUID_ALIGN - 1);
    ctx->static_data_size = at + ZK_GUID_SIZE;
    if (bytes)
        data_write_raw(ctx, at, bytes, ZK_GUID_SIZE);  // a zero GUID needs no bytes: unwritten data is 0
    record_data_item(ctx, at, ZK_GUID_SIZE, guid_type, guid_type, 0);
    return at;
}

// The operand between the parentheses: a type name or an expression, read for its type only.
static bool uuid_operand(CompileContext* ctx, char* text, int32_t* pos, int32_t end, AttrRecord* a)
{
    int32_t q = *pos;
    ctx->unevaluated_depth++;
    bool read = false;
    int64_t elements = 1;
    if (starts_type_name(ctx, text, (expr_next(ctx, text, &q, end), q), end) &&
        read_type_name(ctx, text, &q, end, a, &elements)) {
        read = true;
    } else {
        q = *pos;
        memset(a, 0, sizeof *a);
        read = ZK_compile_get_const_var(ctx, text, &q, end, a, 0) != ZK_LEVEL_ERROR;
    }
    ctx->unevaluated_depth--;
    int32_t close = q;
    if (expr_next(ctx, text, &close, end) != ')') {
        if (read)
            error_syntax_at_token(ctx, text, q, end, ')', ZK_SITE_UUID_OPEN);
        *pos = q;
        return false;
    }
    *pos = close + 1;
    if (a->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) {
        a->flags &= ~(ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE);
        if (a->pointer_level && --a->pointer_level == 0)
            a->kind = a->type_code;
    }
    return read;
}

static bool null_operand(const AttrRecord* a)
{
    if (a->value_class != ZK_LEVEL_CONSTANT || a->pointer_level || a->kind > ZK_TC_UINT64)
        return false;
    return a->kind <= ZK_TC_UINT ? (int32_t)a->constant == 0 : a->constant == 0;
}

// The GUID's data position for the operand, placed at its first use; -1 after a message.
static int32_t guid_of_operand(CompileContext* ctx, const AttrRecord* a, int32_t guid_type)
{
    if (null_operand(a)) {
        if (!ctx->null_guid_at && !ctx->settings.drop_ir)
            ctx->null_guid_at = guid_place(ctx, NULL, guid_type) + 1;
        return ctx->null_guid_at ? ctx->null_guid_at - 1 : 0;
    }
    int32_t cls = class_code(a->type_code) && a->pointer_level <= 1 && a->type_symbol > 0
                      ? class_of_type_name(ctx, a->type_symbol) : 0;
    if (!cls) {
        // The type as written, without the words of its declaration.
        AttrRecord shown;
        type_as_written(a, &shown, false);
        ZK_compile_err(ZK_MSG_UUID_TYPE, ctx, (int64_t)(intptr_t)&shown, 0, 0, 0, -1);
        return -1;
    }
    SymbolRecord* c = zk_sym(ctx, cls);
    if (c->type_link < 0)
        return ~c->type_link;
    if (c->type_link == 0 || (int64_t)c->type_link + ZK_GUID_SIZE > ctx->body_text_used) {
        ZK_compile_err(ZK_MSG_UUID_MISSING, ctx, cls, 0, 0, 0, -1);
        return -1;
    }
    if (ctx->settings.drop_ir)
        return 0;  // the diagnostics pass places nothing
    uint8_t bytes[ZK_GUID_SIZE];
    memcpy(bytes, ctx->body_texts + c->type_link, ZK_GUID_SIZE);
    int32_t at = guid_place(ctx, bytes, guid_type);
    zk_sym(ctx, cls)->type_link = ~at;
    return at;
}

int compile_uuidof(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, AttrRecord* r)
{
    int32_t open = *pos;
    int next = expr_next(ctx, text, &open, end);
    if (next != '(') {
        // The token found in place of the parenthesis: a name by its id, else its character.
        int id = next == ZK_TOK_NAME && open + ZK_TOK_WORD_SIZE <= end ? zk_ir_read32(text + open + 1) : 0;
        ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, id, id ? 0 : next ? next : ';', ZK_SITE_UUID_OPEN, -1);
        return ZK_LEVEL_ERROR;
    }
    *pos = open + 1;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    int line = ctx->current_line;
    bool read = uuid_operand(ctx, text, pos, end, &a);
    ctx->current_line = line;
    if (!ctx->guid_name)
        ctx->guid_name = ZK_hashAddA(&ctx->name_hash, "_GUID", 5);
    int32_t s = ctx->guid_name ? using_target(ctx, name_global_symbol(ctx, ctx->guid_name)) : 0;
    int32_t guid = s ? class_of_type_name(ctx, s) : 0;
    if (!guid) {
        ZK_compile_err(ZK_MSG_UUID_UNDECLARED, ctx, ZK_NAME_NOT_FOUND, ctx->guid_name, 0, 0, -1);
        memset(r, 0, sizeof *r);
        r->kind = r->type_code = ZK_TC_INT;
        r->size = 4;
        r->value_class = ZK_LEVEL_CONSTANT;
        ir_push_operand(ctx, r, NULL, code);
        return ZK_LEVEL_CONSTANT;
    }
    // After a message the expression goes on with a _GUID at no real place.
    int32_t at = read ? guid_of_operand(ctx, &a, guid) : -1;
    if (at < 0)
        at = 0;
    SymbolRecord* g = zk_sym(ctx, guid);
    memset(r, 0, sizeof *r);
    r->kind = r->type_code = g->type_code;
    r->type_symbol = guid;
    r->size = g->size;
    r->qualifiers = 1;  // a const object
    ir_item32(ctx, code, ZK_IR_STATIC, at);
    return ZK_LEVEL_ADDRESS;
}
