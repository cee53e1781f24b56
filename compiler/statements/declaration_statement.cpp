// The non-keyword path of the block compiler: a statement that begins with a
// name decides between a declaration, a label and an expression statement;
// declarators get their storage and their initialisers.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"

enum {
    ZK_SITE_UNDECLARED_PARAM = 1989,
    ZK_SITE_DECLARATION_END = 99,
    ZK_REDEFINITION_NOTE = 11,
};

static bool type_pending(Block* b, char next)
{
    return base_type_code(b->ctx, &b->spec, NULL, next) != ZK_TC_NONE;
}

// Skips an initialiser to the "," or ";" that ends it at depth 0.
static void skip_initializer(Block* b)
{
    int depth = 0;
    while (b->pos < b->end) {
        char c = block_next(b);
        if (b->pos >= b->end)
            return;
        unsigned char u = (unsigned char)c;
        if (u < ZK_TOKEN_TEXT) {
            b->pos += zk_marker_size(u);
            continue;
        }
        if (c == '(' || c == '{' || c == '[')
            depth++;
        else if (c == ')' || c == '}' || c == ']')
            depth--;
        else if ((c == ',' || c == ';') && depth <= 0)
            return;
        if (depth < 0)
            return;
        b->pos++;
    }
}

static int align_up(int value, int alignment)
{
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

// Alignment of a local by its type code.
static int local_alignment(CompileContext* ctx, int code, int size)
{
    switch (code) {
    case ZK_TC_CHAR: case ZK_TC_UCHAR: return 1;
    case ZK_TC_SHORT: case ZK_TC_USHORT: return 2;
    case ZK_TC_INT: case ZK_TC_UINT: case ZK_TC_FLOAT: return 4;
    case ZK_TC_INT64: case ZK_TC_UINT64: case ZK_TC_DOUBLE: return 8;
    case ZK_TC_POINTER: return ctx->target.pointer_size;
    default: return size >= 8 ? 8 : size >= 4 ? 4 : 1;
    }
}

// Gives a declared object its size, its storage and the flags of its specifiers.
static void object_storage(Block* b, int32_t s, const DeclSpecRecord* d, char next)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, s);
    int psize = ctx->target.pointer_size;
    int kind = d->pointer_level ? ZK_TC_POINTER : d->base_type_code;
    int size = d->pointer_level ? psize : d->base_size;
    r->kind = (uint8_t)kind;
    if (kind == ZK_TC_VOID && !(d->bits & ZK_DS_TYPEDEF))
        ZK_compile_err(ZK_MSG_VOID_OBJECT, ctx, 0, s, ZK_TC_VOID, 0, b->spec.start_line);
    // A pointer's size field is the element size that scales its arithmetic;
    // its storage is a pointer's.
    r->size = d->pointer_level > 1 ? psize : d->pointer_level ? (d->base_size > 0 ? d->base_size : 1) : size;
    if (d->bits & ZK_DS_EXTERN)
        r->flags |= ZK_SF_EXTERN;
    if (b->kind == ZK_BLOCK_PARAMETERS) {
        int offset = align_up(b->frame & ~ZK_ARGS_VARIADIC, psize);
        r->address = (int32_t)(ZK_SLOT_PARAM | (uint32_t)offset);
        b->frame = (b->frame & ZK_ARGS_VARIADIC) | (offset + (size > psize ? size : psize));
        return;
    }
    bool is_static = (d->bits & ZK_DS_STATIC) || ctx->scope_depth == 0;
    if (is_static) {
        if ((d->bits & ZK_DS_EXTERN) && next != '=') {
            r->address = -1;
            return;
        }
        int alignment = size >= 8 ? 8 : size >= 4 ? 4 : size >= 2 ? 2 : 1;
        int offset = align_up(ctx->static_data_size, alignment);
        r->address = offset;
        ctx->static_data_size = offset + size;
        r->flags |= ZK_SF_STATIC;
        return;
    }
    if ((d->bits & ZK_DS_EXTERN) && next != '=') {
        r->flags |= ZK_SF_INLINE;  // an extern declaration inside a function
        r->address = -1;
        return;
    }
    int offset = align_up(b->frame, local_alignment(ctx, kind, size));
    r->address = (int32_t)(ZK_SLOT_LOCAL | (uint32_t)offset);
    b->frame = offset + size;
}

// Initialises a local object by compiling "name = value" from the name token.
static void local_initializer(Block* b, int32_t s, int name_pos)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, s);
    uint8_t qualifiers = r->qualifiers;
    r->qualifiers = 0;  // a const object takes its initial value
    int saved_pos = b->pos;
    b->pos = name_pos;
    DeferredMarks marks;
    deferred_mark(ctx, b->ir, &marks);
    AttrRecord a;
    memset(&a, 0, sizeof a);
    uint8_t stop = 0;
    int level = compile_assignment_expr(ctx, b->ir, b->text, &b->pos, b->end, &b->frame, &a, &stop, 0);
    if (b->pos <= saved_pos)
        b->pos = saved_pos;
    ir_discard_result(ctx, b->ir, &a, level);
    deferred_flush(ctx, b->ir, &marks, 0);
    zk_sym(ctx, s)->qualifiers = qualifiers;
    zk_sym(ctx, s)->flags |= ZK_SF_DEFINED;
}

static int declaration_end(Block* b)
{
    char c = block_next(b);
    if (c == ',') {
        b->pos++;
        b->spec.pointer_level = b->spec.type_pointer_level;
        b->spec.bits &= ~(uint64_t)(ZK_DS_REFERENCE | ZK_DS_RVALUE_REFERENCE);
        return ZK_GO_ON;
    }
    specifier_state_reset(&b->spec);
    if (c == ';') {
        if (b->kind == ZK_BLOCK_STATEMENT)
            return statement_body_semicolon(b);
        b->pos++;
        return b->kind == ZK_BLOCK_FOR_INIT ? ZK_RETURN : ZK_GO_ON;
    }
    b->pos = missing_semicolon(b, ZK_SITE_DECLARATION_END);
    ZK_compile_skip_source_code(b->ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
    if (block_at(b, ';'))
        b->pos++;
    return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
}

// The separator after a parameter.
static int parameter_end(Block* b)
{
    char c = block_next(b);
    specifier_state_reset(&b->spec);
    if (c == ',') {
        b->pos++;
        return ZK_GO_ON;
    }
    if (c == ')') {
        b->pos++;
        return ZK_RETURN;
    }
    if (c == '=')
        ZK_compile_err(ZK_MSG_INTERNAL, b->ctx, (int64_t)(intptr_t)"default argument", 0,
                       (int64_t)(intptr_t)"not built yet", 0, -1);
    b->nesting->failed = 1;
    return ZK_RETURN;
}

// One declarator: its symbol from the declarator tail, then storage and initialiser.
static int declarator(Block* b, int status, int slot, int name_pos)
{
    CompileContext* ctx = b->ctx;
    char next = block_next(b);
    DeclSpecRecord d;
    decl_spec_build(ctx, &b->spec, &d, b->kind, b->member_list_class, next);
    if (d.base_type_code == ZK_TC_NONE) {
        d.base_type_code = ZK_TC_INT;
        d.base_size = 4;
        d.kind = d.pointer_level ? ZK_TC_POINTER : ZK_TC_INT;
    }
    DeclaratorList list;
    memset(&list, 0, sizeof list);
    list.block_kind = b->kind;
    list.bits = d.bits;
    int name = slot;
    int32_t s = compile_declarator_tail(ctx, b->text, &b->pos, b->end, status, &name, &next, &d, b->nesting,
                                        &b->frame, 0, &list);
    if (!s) {
        if (b->kind == ZK_BLOCK_PARAMETERS) {
            b->nesting->failed = 1;
            return ZK_RETURN;
        }
        specifier_state_reset(&b->spec);
        return ZK_GO_ON;
    }
    if (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION) {
        if (next == '}') {           // the body was registered for later
            specifier_state_reset(&b->spec);
            return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
        }
        return b->kind == ZK_BLOCK_PARAMETERS ? parameter_end(b) : declaration_end(b);
    }
    if (d.bits & ZK_DS_TYPEDEF) {
        zk_sym(ctx, s)->kind = ZK_KIND_TYPE_NAME;
        zk_sym(ctx, s)->size = d.pointer_level ? ctx->target.pointer_size : d.base_size;
        return declaration_end(b);
    }
    object_storage(b, s, &d, next);
    // A label of an open switch may jump past this declaration (checked at the label).
    if (b->kind >= ZK_BLOCK_COMPOUND && b->kind <= ZK_BLOCK_STATEMENT && !(d.bits & (ZK_DS_STATIC | ZK_DS_EXTERN)))
        case_decl_add(ctx, s, next == '=');
    if (b->kind == ZK_BLOCK_PARAMETERS)
        return parameter_end(b);
    if (next == '=') {
        if (ctx->scope_depth > 0 && !(zk_sym(ctx, s)->flags & ZK_SF_STATIC) && name_pos >= 0) {
            local_initializer(b, s, name_pos);
        } else {
            ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)"static initialiser", 0,
                           (int64_t)(intptr_t)"not built yet", 0, -1);
            b->pos++;
            skip_initializer(b);
        }
    }
    return declaration_end(b);
}

// A type name read as a specifier: the bits of its type code and its pointer levels.
static bool type_name_specifier(Block* b, int32_t type)
{
    SymbolRecord* t = zk_sym(b->ctx, type);
    uint64_t bits;
    switch (t->type_code) {
    case ZK_TC_CHAR: bits = ZK_DS_CHAR | ((t->flags & ZK_SF_SIGNED) ? ZK_DS_SIGNED : 0); break;
    case ZK_TC_UCHAR: bits = t->type == ZK_TS_BOOL ? ZK_DS_BOOL : ZK_DS_CHAR | ZK_DS_UNSIGNED; break;
    case ZK_TC_SHORT: bits = ZK_DS_SHORT; break;
    case ZK_TC_USHORT: bits = t->type == ZK_TS_WCHAR ? ZK_DS_WCHAR : ZK_DS_SHORT | ZK_DS_UNSIGNED; break;
    case ZK_TC_INT: bits = ZK_DS_INT; break;
    case ZK_TC_UINT: bits = ZK_DS_INT | ZK_DS_UNSIGNED; break;
    case ZK_TC_INT64: bits = ZK_DS_INT64; break;
    case ZK_TC_UINT64: bits = ZK_DS_INT64 | ZK_DS_UNSIGNED; break;
    case ZK_TC_DOUBLE: bits = ZK_DS_DOUBLE; break;
    case ZK_TC_FLOAT: bits = ZK_DS_FLOAT; break;
    case ZK_TC_VOID: bits = ZK_DS_VOID; break;
    default: return false;  // class, function and array types are not read here yet
    }
    if (t->type_code >= ZK_TC_INT && t->type_code <= ZK_TC_FLOAT && (t->flags & ZK_SF_LONG))
        bits |= ZK_DS_LONG;
    if (specifier_state_empty(&b->spec)) {
        b->spec.start_line = b->line;
        b->spec.start_position = b->pos;
    }
    if (!b->spec.const_count && (t->qualifiers & 1)) {
        b->spec.const_positions[0] = 1;
        b->spec.const_count = 1;
    }
    b->spec.bits |= bits;
    b->spec.pointer_level += t->pointer_level;
    b->spec.type_pointer_level += t->pointer_level;
    return true;
}

// A name after specifiers, or a name that begins a statement.
int statement_name(Block* b)
{
    CompileContext* ctx = b->ctx;
    int name_pos = b->pos;
    unsigned char token = (unsigned char)b->text[b->pos];
    int name = zk_ir_read32(b->text + b->pos + 1);
    int status, slot;
    if (token == ZK_TOK_SYMBOL) {
        slot = name;
        status = zk_sym_valid(ctx, slot) ? zk_sym(ctx, slot)->address : ZK_NAME_NOT_FOUND;
        name = zk_sym_valid(ctx, slot) ? zk_sym_name(ctx, slot) : 0;
    } else {
        int id = name;
        int32_t s = ZK_compile_get_variablename(ctx, &id, 2);
        status = id;
        slot = id == ZK_NAME_NOT_FOUND ? name : s;
    }
    int after = b->pos + ZK_TOK_WORD_SIZE;
    int line = ctx->current_line;
    char next = 0;
    int next_pos = ZK_compile_get_nextchar(ctx, b->text, after, b->end, &next);
    ctx->current_line = line;
    if (status != ZK_NAME_NOT_FOUND && zk_sym_valid(ctx, slot) && zk_sym(ctx, slot)->kind == ZK_KIND_TYPE_NAME &&
        !type_pending(b, next) &&
        ((unsigned char)next == ZK_TOK_NAME || next == '*' ||
         (b->kind == ZK_BLOCK_PARAMETERS && (next == ',' || next == ')')))) {
        if (type_name_specifier(b, slot)) {
            b->pos = after;
            return ZK_GO_ON;
        }
    }
    if (type_pending(b, next) || (b->spec.bits && b->kind == ZK_BLOCK_UNIT)) {
        b->pos = after;
        return declarator(b, status, slot, name_pos);
    }
    bool single_colon = next == ':' && !(next_pos + 1 < b->end && b->text[next_pos + 1] == ':');
    if (single_colon && specifier_state_empty(&b->spec)) {
        if (b->kind >= ZK_BLOCK_COMPOUND && b->kind <= ZK_BLOCK_STATEMENT)
            ZK_compile_set_label(ctx, name, b->ir, b->line);
        b->pos = next_pos + 1;
        return ZK_GO_ON;
    }
    if (b->kind == ZK_BLOCK_UNIT) {
        ZK_compile_err(next == '(' ? ZK_MSG_FILE_SCOPE_CALL : ZK_MSG_FILE_SCOPE_NAME, ctx, status, slot, 1, 0, -1);
        b->spec.bits |= ZK_DS_INT;
        b->pos = after;
        return declarator(b, status, slot, name_pos);
    }
    if (b->kind == ZK_BLOCK_PARAMETERS) {
        if (status == ZK_NAME_NOT_FOUND)
            ZK_compile_err(ZK_MSG_UNDECLARED, ctx, ZK_NAME_NOT_FOUND, name, ZK_SITE_UNDECLARED_PARAM, 0, -1);
        b->pos = after;
        b->pos = skip_balanced(ctx, b->text, b->pos, b->end, ZK_SKIP_MATCHING_PAREN);
        b->nesting->failed = 1;
        return ZK_RETURN;
    }
    return statement_expression(b, true);
}

int statement_expression(Block* b, bool began_with_name)
{
    CompileContext* ctx = b->ctx;
    if (b->kind == ZK_BLOCK_PARAMETERS) {
        b->nesting->failed = 1;
        return ZK_RETURN;
    }
    if (b->kind == ZK_BLOCK_UNIT) {
        b->pos = missing_semicolon(b, ZK_SITE_EXPR_SEMICOLON);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        if (block_at(b, ';'))
            b->pos++;
        specifier_state_reset(&b->spec);
        return ZK_GO_ON;
    }
    b->pos = b->statement_start;
    ctx->current_line = b->line;
    specifier_state_reset(&b->spec);
    DeferredMarks marks;
    deferred_mark(ctx, b->ir, &marks);
    int report = ctx->report_mode;
    if ((int)ctx->error_count > b->start_error_count)
        ctx->report_mode = ZK_REPORT_NONE;
    ctx->expression_statement_flag = 1;
    int statement_expression = ctx->statement_expression;
    ctx->statement_expression = 1;
    ctx->noreturn_seen = 0;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    uint8_t stop = 0;
    int start = b->pos;
    int level = compile_comma_expr(ctx, b->ir, b->text, &b->pos, b->end, &b->frame, &a, &stop, 0);
    ctx->expression_statement_flag = 0;
    ctx->statement_expression = statement_expression;
    ctx->report_mode = report;
    if (ctx->noreturn_seen) {
        block_put8(b, ZK_IR_FILLER);
        b->nesting->last_jump_end = b->ir->length;
    }
    ir_discard_result(ctx, b->ir, &a, level);
    deferred_flush_keep_branch(ctx, b->ir, &marks);
    if (level == ZK_LEVEL_ERROR && !began_with_name)
        error_syntax_at_token(ctx, b->text, start, b->end, ';', ZK_SITE_EXPR_FAILED);
    if (b->kind == ZK_BLOCK_FOR_INIT || b->kind == ZK_BLOCK_FOR_STEP)
        return ZK_GO_ON;
    if (block_next(b) != ';') {
        b->pos = missing_semicolon(b, ZK_SITE_EXPR_SEMICOLON);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
    }
    return ZK_GO_ON;
}

// Punctuation after specifiers: pointer stars, the end of a parameter, a type alone.
int declaration_punctuation(Block* b, char c)
{
    CompileContext* ctx = b->ctx;
    bool typed = type_pending(b, c) || (b->spec.bits & ZK_DS_VOID);
    if (c == '*' && typed) {
        b->spec.pointer_level++;
        b->pos++;
        return ZK_GO_ON;
    }
    if (b->kind == ZK_BLOCK_PARAMETERS) {
        if (c == '.' && b->pos + 2 < b->end && b->text[b->pos + 1] == '.' && b->text[b->pos + 2] == '.') {
            b->frame |= ZK_ARGS_VARIADIC;
            b->pos += 3;
            if (block_at(b, ')')) {
                b->pos++;
                return ZK_RETURN;
            }
            b->nesting->failed = 1;
            return ZK_RETURN;
        }
        if (c == ')' && !typed) {
            b->pos++;
            return ZK_RETURN;
        }
        if ((c == ')' || c == ',') && typed) {
            if (c == ')' && (b->spec.bits & ZK_DS_VOID) && !b->spec.pointer_level &&
                base_type_code(ctx, &b->spec, NULL, c) == ZK_TC_VOID) {
                b->pos++;   // "(void)": no parameter
                specifier_state_reset(&b->spec);
                return ZK_RETURN;
            }
            return declarator(b, ZK_NAME_NO_NAME, 0, -1);
        }
        b->nesting->failed = 1;
        return ZK_RETURN;
    }
    if (typed && c == ';') {
        specifier_state_reset(&b->spec);
        b->pos++;
        return ZK_GO_ON;
    }
    if (typed && (c == '&' || c == '(' || c == '[')) {
        ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)"declarator", 0,
                       (int64_t)(intptr_t)"not built yet", 0, b->line);
        ZK_compile_skip_source_code(ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
        if (block_at(b, ';'))
            b->pos++;
        specifier_state_reset(&b->spec);
        return ZK_GO_ON;
    }
    return statement_expression(b, false);
}
