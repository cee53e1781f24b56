// The block compiler: walks a range of token text one statement or
// declaration at a time, dispatches keywords, opens and closes compound
// statements and scopes, and ends statement bodies on their shared ";".
#include <stdlib.h>
#include <string.h>

#include "zklink.h"
#include "block_state.h"
#include "templates.h"
#include "zkinternal.h"
#include "libsrc.h"

enum { ZK_SITE_FUNCTION_END = 0, ZK_SITE_FILE_SCOPE_KEYWORD = 188, ZK_MSG_FILE_SCOPE_KEYWORD = 2059 };
enum { ZK_MSG_HANDLER_MISSING = 3007 };  // a statement's '<' without the handler of zkfile.cpp
enum { ZK_MSG_KEYWORD_NOT_HERE = 2255 };

bool block_ir_room(Block* b, int n)
{
    if (zk_buffer_reserve(b->ir, n, ZK_STEP_CODE_BUFFER))
        return true;
    ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, b->ctx, ZK_OOM_IR, 0, 0, 0, -1);
    return false;
}

void block_put8(Block* b, int v)
{
    if (b->ir->length < b->ir->capacity || block_ir_room(b, 1))
        b->ir->data[b->ir->length++] = (char)v;
}

void block_put32(Block* b, int32_t v)
{
    if (b->ir->length + 4 <= b->ir->capacity || block_ir_room(b, 4)) {
        memcpy(b->ir->data + b->ir->length, &v, 4);
        b->ir->length += 4;
    }
}

// Appends an unconditional jump with an open displacement; returns the field's position.
int block_jump(Block* b)
{
    if (!block_ir_room(b, 8))
        return -1;
    block_put8(b, ZK_IR_JUMP);
    int field = b->ir->length;
    block_put32(b, 0);
    block_put8(b, ZK_IR_JUMP);
    return field;
}

void block_patch(Block* b, int field, int target)
{
    if (field >= 0 && field + 4 <= b->ir->length)
        zk_ir_write32(b->ir->data + field, target - field);
}

// True when the code ends in an unconditional jump that nothing jumps past.
bool block_ends_in_jump(const Block* b)
{
    return b->nesting->last_jump_end == b->ir->length && b->nesting->last_jump_target < b->ir->length;
}

// Releases the frame space of a finished statement for reuse by its siblings.
void block_release_frame(Block* b, int frame_before, int labels_before)
{
    if (b->ctx->label_count != labels_before || b->ctx->case_depth != -1)
        return;
    if (b->frame > b->high_water)
        b->high_water = b->frame;
    // The head of the alloca chain lives until the function returns.
    if (b->ctx->alloca_slot) {
        int head_end = (int)((uint32_t)b->ctx->alloca_slot & ~(uint32_t)ZK_SLOT_LOCAL) + b->ctx->target.pointer_size;
        if (frame_before < head_end)
            frame_before = head_end;
    }
    b->frame = frame_before;
}

// Pushes a scope marker; false (reported with the site's number) when the store cannot grow.
bool open_scope(Block* b, int oom_site)
{
    CompileContext* ctx = b->ctx;
    if (!gap_write_room(ctx, 4))
        return false;
    if (!ctx->symbol_store || ctx->symbol_store_length + 4 > ctx->symbol_store_capacity) {
        int need = ctx->symbol_store_length + ZK_STORE_STEP;
        if (!ctx->symbol_store && need < ZK_STORE_START + ZK_STORE_STEP)
            need = ZK_STORE_START + ZK_STORE_STEP;
        int cap = ctx->symbol_store_capacity;
        if (!ZK_growRealloc((void**)&ctx->symbol_store, ctx->symbol_store_length, &cap, need - cap, 1,
                            ZK_STORE_STEP)) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, oom_site, 0, 0, 0, -1);
            return false;
        }
        ctx->symbol_store_capacity = cap;
    }
    int32_t marker = ZK_SCOPE_MARKER;
    memcpy(ctx->symbol_store + ctx->symbol_store_length, &marker, 4);
    ctx->symbol_store_length += 4;
    local_index_added(ctx, ctx->symbol_store_length - 4, ZK_SCOPE_MARKER);
    ctx->scope_depth++;
    return true;
}

// Closes a scope opened at store length mark, discarding what it declared.
void close_scope(Block* b, int mark)
{
    if (b->function && !block_ends_in_jump(b))
        live_objects_destroy(b->ctx, b->ir, b->ctx->scope_depth - 1, true);
    else
        live_objects_forget(b->ctx, b->ctx->scope_depth - 1);
    b->ctx->scope_depth--;
    b->ctx->symbol_store_length = mark;
    local_index_cut(b->ctx, mark);
}


int peek_keyword(CompileContext* ctx, const char* text, int* position, int end, int keyword, int no_advance)
{
    int start = *position, line = ctx->current_line;
    char c = 0;
    int p = ZK_compile_get_nextchar(ctx, text, start, end, &c);
    int row = p < end ? keyword_row_at(ctx, text, p, end) : -1;
    bool hit = row >= 0 && ZK_KEYWORD_ID(row) == keyword;
    if (!hit || no_advance) {
        *position = start;
        ctx->current_line = line;
        return hit ? 1 : 0;
    }
    *position = p + ZK_TOK_WORD_SIZE;
    return 1;
}

void error_pragma_in_function(CompileContext* ctx)
{
    int file = ctx->current_file;
    ctx->current_file = ctx->position_mark_file;
    ZK_compile_err(ZK_MSG_POSITION_MARK, ctx, 0, 0, 0, 0, (int)ctx->position_mark_line);
    ctx->current_file = file;
}

// ";" ending a simple statement body (block kind 8): the enclosing open bodies decide.
int statement_body_semicolon(Block* b)
{
    StatementNesting* n = b->nesting;
    for (int i = n->depth; i >= 1; i--) {
        switch (n->kinds[i]) {
        case ZK_NEST_THEN: {
            int after = b->pos + 1;
            if (peek_keyword(b->ctx, b->text, &after, b->end, ZK_KEYWORD_ID(ZK_KW_ELSE), 1))
                b->pos++;  // the if statement takes the else
            return ZK_RETURN;
        }
        case ZK_NEST_ELSE: return ZK_RETURN;
        case ZK_NEST_DO: b->pos++; return ZK_RETURN;
        default: break;     // a loop body asks the next outer entry
        }
    }
    if (n->depth == 0)
        b->pos++;
    return ZK_RETURN;
}

// The ";" after break, continue, goto and return.
int semicolon_end(Block* b)
{
    if (!block_at(b, ';')) {
        b->pos = missing_semicolon(b, ZK_SITE_BREAK_SEMICOLON);
        return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
    }
    if (b->kind != ZK_BLOCK_STATEMENT) {
        b->pos++;
        return ZK_GO_ON;
    }
    StatementNesting* n = b->nesting;
    if (n->depth < 2) {
        b->pos++;
        return ZK_RETURN;
    }
    switch (n->kinds[n->depth]) {
    case ZK_NEST_ELSE: return ZK_RETURN;
    case ZK_NEST_THEN: return statement_body_semicolon(b);
    default: b->pos++; return ZK_RETURN;
    }
}

// After the "}" of a compound statement body: a ";" may have to end the enclosing bodies too.
void after_compound_body(Block* b)
{
    StatementNesting* n = b->nesting;
    if (n->depth < 2)
        return;
    int inner = n->kinds[n->depth];
    bool share = false;
    if (inner == ZK_NEST_ELSE || (inner == ZK_NEST_LOOP && n->kinds[n->depth - 1] == ZK_NEST_ELSE)) {
        share = true;
    } else if (inner == ZK_NEST_THEN || inner == ZK_NEST_LOOP) {
        int p = b->pos;
        share = !peek_keyword(b->ctx, b->text, &p, b->end, ZK_KEYWORD_ID(ZK_KW_ELSE), 1);
    }
    if (!share)
        return;
    int line = b->ctx->current_line;
    int p = b->pos;
    char c = 0;
    p = ZK_compile_get_nextchar(b->ctx, b->text, p, b->end, &c);
    // The position moves past the line marks read here, so their lines stay counted.
    if (c == ';') {
        b->pos = p;
        return;
    }
    if (p >= b->end) {
        b->ctx->current_line = line;
        return;
    }
    // The enclosing bodies end on a ";" written into the token text just before the next token.
    b->text[p - 1] = ';';
    b->pos = p - 1;
}

static int compound_statement(Block* b)
{
    CompileContext* ctx = b->ctx;
    b->pos++;
    if (!b->function) {
        ZK_compile_err(ZK_MSG_BRACE_OUTSIDE, ctx, 0, 0, 0, 0, b->line);
        b->pos = skip_balanced(ctx, b->text, b->pos, b->end, ZK_SKIP_MATCHING_BRACE);
        return ZK_GO_ON;
    }
    int mark = ctx->symbol_store_length;
    case_block_open(ctx);
    if (!open_scope(b, ZK_OOM_COMPOUND_SCOPE))
        return ZK_RETURN;
    int labels = ctx->label_count, frame = b->frame;
    int32_t braces = ctx->decl ? ctx->decl->brace_depths.count : 0;
    brace_block_enter(ctx);
    compile_block(ctx, b->text, &b->pos, b->end, b->ir, &b->frame, NULL, b->function, 0, b->nesting,
                  ZK_BLOCK_COMPOUND);
    brace_block_leave(ctx, braces);
    block_release_frame(b, frame, labels);
    if (ctx->settings.warning_level)
        check_unused_symbols(ctx);
    close_scope(b, mark);
    if (b->kind == ZK_BLOCK_STATEMENT) {
        after_compound_body(b);
        return ZK_RETURN;
    }
    return ZK_GO_ON;
}

// "}" at the start of a statement.
static int block_end_brace(Block* b)
{
    if (b->spec.pointer_level)
        ZK_compile_err(ZK_MSG_SYNTAX_ERROR, b->ctx, 0, 0, '*', ZK_SITE_POINTER_BRACE, -1);
    if (linkage_block_close(b) || namespace_block_close(b))
        return ZK_GO_ON;
    switch (b->kind) {
    case ZK_BLOCK_COMPOUND:
        case_block_close(b->ctx);
        b->pos++;
        return ZK_RETURN;
    case ZK_BLOCK_STRUCT: case ZK_BLOCK_UNION: case ZK_BLOCK_CLASS: case ZK_BLOCK_FUNCTION_BODY:
        b->pos++;
        return ZK_RETURN;
    default:
        ZK_compile_err(ZK_MSG_SYNTAX_ERROR, b->ctx, 0, 0, '}', ZK_SITE_BRACE, -1);
        return ZK_RETURN;
    }
}

// A statement that begins with '<' is the compile-time handler's of zkfile.cpp;
// without that library source it is refused and stepped over.
static int file_statement(Block* b)
{
    b->pos++;
    if (libsrc_call_file(b->ctx, b->text, &b->pos, b->end))
        return ZK_GO_ON;
    ZK_compile_err(ZK_MSG_HANDLER_MISSING, b->ctx, (int64_t)(intptr_t)ZK_SRC_FILE, (int)strlen(ZK_SRC_FILE), 0, 0,
                   b->line);
    ZK_compile_skip_source_code(b->ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
    if (block_at(b, ';'))
        b->pos++;
    return ZK_GO_ON;
}

static int punctuation_statement(Block* b, char c)
{
    if (b->kind == ZK_BLOCK_PARAMETERS && c != '{' && c != '}')
        return declaration_punctuation(b, c);
    switch (c) {
    case '{': return compound_statement(b);
    case '}': return block_end_brace(b);
    case ';':
        empty_declaration_check(b);
        specifier_state_reset(&b->spec);
        if (b->kind == ZK_BLOCK_STATEMENT)
            return statement_body_semicolon(b);
        b->pos++;
        if (b->kind == ZK_BLOCK_FOR_INIT)
            return ZK_RETURN;
        if (b->kind == ZK_BLOCK_FOR_STEP)
            ZK_compile_err(ZK_MSG_SYNTAX_ERROR, b->ctx, 0, 0, ';', ZK_SITE_SEMICOLON_FOR_STEP, b->line);
        return ZK_GO_ON;
    case ':':
        if (b->kind == ZK_BLOCK_FOR_INIT) {
            b->pos++;
            return ZK_RETURN;
        }
        break;
    case ')':
        if (b->kind == ZK_BLOCK_FOR_STEP) {
            b->pos++;
            return ZK_RETURN;
        }
        break;
    case ',':
        b->pos = missing_semicolon(b, ZK_SITE_COMMA);
        return ZK_GO_ON;
    case '<':
        return file_statement(b);
    default:
        break;
    }
    return declaration_punctuation(b, c);
}

bool is_statement_keyword(int row)
{
    switch (row) {
    case ZK_KW_BREAK: case ZK_KW_CASE: case ZK_KW_CONTINUE: case ZK_KW_DEFAULT: case ZK_KW_DO:
    case ZK_KW_ELSE: case ZK_KW_FOR: case ZK_KW_GOTO: case ZK_KW_IF: case ZK_KW_RETURN: case ZK_KW_SWITCH:
    case ZK_KW_WHILE:
        return true;
    default:
        return false;
    }
}

static int statement_site(int row)
{
    switch (row) {
    case ZK_KW_GOTO: return 207;
    case ZK_KW_BREAK: return 208;
    case ZK_KW_CONTINUE: return 209;
    case ZK_KW_DEFAULT: return 210;
    case ZK_KW_CASE: return 211;
    case ZK_KW_SWITCH: return 212;
    case ZK_KW_DO: return 214;
    case ZK_KW_IF: return 216;
    case ZK_KW_RETURN: return 217;
    default: return 215;
    }
}

// Keywords whose statements or declarations this build does not compile yet.
static int not_built_statement(Block* b, const char* what)
{
    ZK_compile_err(ZK_MSG_INTERNAL, b->ctx, (int64_t)(intptr_t)what, 0, (int64_t)(intptr_t)"not built yet", 0,
                   b->line);
    ZK_compile_skip_source_code(b->ctx, b->text, &b->pos, b->end, ZK_SKIP_TO_STATEMENT_END, NULL);
    if (block_at(b, '{')) {
        b->pos++;
        b->pos = skip_balanced(b->ctx, b->text, b->pos, b->end, ZK_SKIP_MATCHING_BRACE);
    } else if (block_at(b, ';')) {
        b->pos++;
    }
    specifier_state_reset(&b->spec);
    return b->kind == ZK_BLOCK_STATEMENT ? ZK_RETURN : ZK_GO_ON;
}

// A template declaration is kept as text and passed over; explicit
// specialisations and instantiations go on as the declarations they name.
static int template_statement(Block* b)
{
    if (!specifier_state_empty(&b->spec))
        specifier_state_reset(&b->spec);
    b->pos += ZK_TOK_WORD_SIZE;
    char* members = NULL;
    int n = 0;
    if (!compile_template_decl(b->ctx, b->text, &b->pos, b->end, b->kind, &members, &n))
        specifier_state_reset(&b->spec);
    if (members) {
        // The instances of a member template join the open member list, from a stored copy.
        CompileContext* ctx = b->ctx;
        int32_t base = body_text_store(ctx, members, n);
        int first = ctx->deferred_body_count, line = ctx->current_line, p = 0;
        if (base) {
            compile_block(ctx, members, &p, n, b->ir, &b->frame, b->type_out, b->function, b->member_list_class,
                          b->nesting, b->kind);
            memcpy(ctx->body_texts + base, members, (size_t)n);
            deferred_records_into_store(ctx, first, base);
        }
        ctx->current_line = line;
        free(members);
    }
    return ZK_GO_ON;
}

static int statement_keyword(Block* b, int row)
{
    int keyword = ZK_KEYWORD_ID(row);
    if (b->kind < ZK_BLOCK_COMPOUND || b->kind > ZK_BLOCK_STATEMENT) {
        ZK_compile_err(ZK_MSG_SYNTAX_ERROR, b->ctx, 0, keyword, 0, ZK_SITE_KEYWORD, b->line);
        b->pos += ZK_TOK_WORD_SIZE;
        return ZK_GO_ON;
    }
    if (!specifier_state_empty(&b->spec)) {
        error_specifier_keyword(b->ctx, b->spec.const_seen, b->spec.bits, b->spec.pointer_level,
                                b->spec.type_pointer_level, keyword, statement_site(row),
                                ZK_MSG_SPECIFIER_KEYWORD);
        specifier_state_reset(&b->spec);
    }
    b->pos += ZK_TOK_WORD_SIZE;
    switch (row) {
    case ZK_KW_IF: return statement_if(b, keyword);
    case ZK_KW_ELSE: return statement_else(b, keyword);
    case ZK_KW_WHILE: case ZK_KW_FOR: return statement_loop(b, keyword);
    case ZK_KW_DO: return statement_do(b, keyword);
    case ZK_KW_BREAK: return statement_break(b, keyword, false);
    case ZK_KW_CONTINUE: return statement_break(b, keyword, true);
    case ZK_KW_RETURN: return statement_return(b, keyword);
    case ZK_KW_GOTO: return statement_goto(b, keyword);
    case ZK_KW_SWITCH: return statement_switch(b, keyword);
    case ZK_KW_CASE: return statement_case(b, keyword);
    default: return statement_default(b, keyword);
    }
}

// `typename` before a qualified name (anywhere, as C++ allows since 2011) or, in
// an instance's text, before a type name: the keyword is dropped and the name
// read as a type. Before a plain name elsewhere message 2899; before anything
// that is no name a syntax error.
static int typename_keyword(Block* b)
{
    int line = b->ctx->current_line;
    char after = 0;
    int q = ZK_compile_get_nextchar(b->ctx, b->text, b->pos + ZK_TOK_WORD_SIZE, b->end, &after);
    b->ctx->current_line = line;
    bool scoped = after == ':' && q + 1 < b->end && b->text[q + 1] == ':';
    bool named = ((unsigned char)after == ZK_TOK_NAME || (unsigned char)after == ZK_TOK_SYMBOL) &&
                 keyword_row_at(b->ctx, b->text, q, b->end) < 0;
    if (!scoped && !named) {
        bool word = (unsigned char)after == ZK_TOK_NAME && q + ZK_TOK_WORD_SIZE <= b->end;
        ZK_compile_err(ZK_MSG_SYNTAX_ERROR, b->ctx, 0, word ? zk_ir_read32(b->text + q + 1) : 0,
                       word || (unsigned char)after < ZK_TOKEN_TEXT ? 0 : (unsigned char)after, ZK_SITE_KEYWORD,
                       b->line);
        b->pos += ZK_TOK_WORD_SIZE;
        return ZK_GO_ON;
    }
    // A symbol token is a qualified name folded already.
    if (!scoped && (unsigned char)after != ZK_TOK_SYMBOL && !typename_of_dependent_name(b->text, b->pos, b->end))
        typename_allowed(b->ctx, b->line);
    b->pos += ZK_TOK_WORD_SIZE;
    return ZK_GO_ON;
}

enum { ZK_SITE_KEYWORD_AFTER_TYPE = 219 };

// A keyword without a case of its own after a type (int new; int public:): reported,
// the specifiers dropped and the keyword passed over. False when no type was read.
static bool keyword_after_type(Block* b, int row)
{
    if (specifier_state_empty(&b->spec) || b->kind == ZK_BLOCK_TYPE_TRIAL)
        return false;
    error_specifier_keyword(b->ctx, b->spec.const_seen, b->spec.bits, b->spec.pointer_level,
                            b->spec.type_pointer_level, ZK_KEYWORD_ID(row), ZK_SITE_KEYWORD_AFTER_TYPE,
                            ZK_MSG_SPECIFIER_KEYWORD);
    specifier_state_reset(&b->spec);
    b->pos += ZK_TOK_WORD_SIZE;
    return true;
}

static int keyword_token(Block* b, int row)
{
    if (is_statement_keyword(row))
        return statement_keyword(b, row);
    if (row == ZK_KW_EXTERN) {
        int r = linkage_extern(b);
        if (r >= 0)
            return r;
    }
    if (row == ZK_KW_FRIEND && specifier_state_empty(&b->spec) &&
        (b->kind == ZK_BLOCK_STRUCT || b->kind == ZK_BLOCK_UNION || b->kind == ZK_BLOCK_CLASS))
        return friend_declaration(b);
    if (is_specifier_keyword(row)) {
        if (specifier_state_empty(&b->spec)) {
            b->statement_start = b->pos;
            b->spec.start_position = b->pos;
        }
        if (row == ZK_KW_CONST || row == ZK_KW_VOLATILE) {
            // What follows tells whether a const after '*' qualifies the pointer itself.
            int line = b->ctx->current_line;
            char after = 0;
            ZK_compile_get_nextchar(b->ctx, b->text, b->pos + ZK_TOK_WORD_SIZE, b->end, &after);
            b->ctx->current_line = line;
            b->spec.lookahead = (unsigned char)after;
        }
        specifier_keyword_apply(b->ctx, &b->spec, row, b->kind, b->line);
        b->pos += ZK_TOK_WORD_SIZE;
        return ZK_GO_ON;
    }
    switch (row) {
    case ZK_KW_STRUCT: case ZK_KW_CLASS: case ZK_KW_UNION: case ZK_KW_ENUM: return class_keyword(b, row);
    case ZK_KW_NAMESPACE: return namespace_statement(b);
    case ZK_KW_USING: return using_statement(b);
    case ZK_KW_DECLTYPE: return decltype_specifier(b);
    case ZK_KW_TEMPLATE: return template_statement(b);
    case ZK_KW_ASM: return asm_statement(b);
    case ZK_KW_IMPORT: library_import_token(b->ctx, b->text, &b->pos, b->end); return ZK_GO_ON;
    case ZK_KW_FRIEND:
        if (b->kind != ZK_BLOCK_STRUCT && b->kind != ZK_BLOCK_UNION && b->kind != ZK_BLOCK_CLASS) {
            // friend outside a class: reported (but in an instance's text) and dropped.
            if (!in_template_scope(b->ctx))
                ZK_compile_err(ZK_MSG_KEYWORD_NOT_HERE, b->ctx, 0, 0, 0, 0, b->line);
            b->pos += ZK_TOK_WORD_SIZE;
            return ZK_GO_ON;
        }
        return declspec_keyword(b);
    case ZK_KW_VIRTUAL: case ZK_KW_EXPLICIT: case ZK_KW_MUTABLE:
    case ZK_KW_DECLSPEC: return declspec_keyword(b);
    case ZK_KW_PUBLIC: case ZK_KW_PRIVATE: case ZK_KW_PROTECTED:
        if (keyword_after_type(b, row)) {
            if (block_at(b, ':') && !(b->pos + 1 < b->end && b->text[b->pos + 1] == ':'))
                b->pos++;  // int public: passes over its colon too
            return ZK_GO_ON;
        }
        return class_access_label(b);
    case ZK_KW_OPERATOR:
        // A declarator "operator@", or a conversion function "operator T()" of a class.
        if (!specifier_state_empty(&b->spec) || b->kind == ZK_BLOCK_STRUCT || b->kind == ZK_BLOCK_UNION ||
            b->kind == ZK_BLOCK_CLASS)
            return statement_operator(b);
        return statement_expression(b, false);
    case ZK_KW_TYPENAME:
        return typename_keyword(b);
    case ZK_KW_SIZEOF: case ZK_KW_ALIGNOF:
        if (b->kind == ZK_BLOCK_UNIT) {
            // No expression stands at file scope: the keyword is reported and dropped.
            ZK_compile_err(ZK_MSG_FILE_SCOPE_KEYWORD, b->ctx, 0, zk_ir_read32(b->text + b->pos + 1), 0,
                           ZK_SITE_FILE_SCOPE_KEYWORD, b->line);
            b->pos += ZK_TOK_WORD_SIZE;
            return ZK_GO_ON;
        }
        return statement_expression(b, false);
    default:
        if (row != ZK_KW_ATTRIBUTE && keyword_after_type(b, row))
            return ZK_GO_ON;
        return statement_expression(b, false);  // true, false, nullptr, new, ... begin expressions
    }
}

static int type_trial_end(Block* b);

// The end of the range at the start of a statement.
static void range_end(Block* b)
{
    CompileContext* ctx = b->ctx;
    bool pending = !specifier_state_empty(&b->spec);
    if (b->kind == ZK_BLOCK_TYPE_TRIAL) {
        type_trial_end(b);
        return;
    }
    if ((pending || b->kind == ZK_BLOCK_FUNCTION_BODY))
        ZK_compile_err(ZK_MSG_UNEXPECTED_END, ctx, 0, 0, 0, 0, -1);
}

static bool type_trial_typed(Block* b)
{
    return base_type_code(b->ctx, &b->spec, NULL, 0) != ZK_TC_NONE;
}

// Block kind 11: the type read so far goes to the caller's record.
static int type_trial_end(Block* b)
{
    AttrRecord* a = (AttrRecord*)b->type_out;
    if (!a)
        return ZK_RETURN;
    memset(a, 0, sizeof *a);
    int size = 0;
    int code = base_type_code(b->ctx, &b->spec, &size, 0);
    a->type_symbol = b->spec.type_symbol;
    a->type_link = b->spec.type_link;
    if (code == ZK_TC_NONE) {
        a->kind = ZK_KIND_DECLARATOR;  // no type
        return ZK_RETURN;
    }
    a->type_code = (uint8_t)code;
    a->pointer_level = b->spec.pointer_level;
    a->kind = b->spec.pointer_level ? ZK_TC_POINTER : (uint8_t)code;
    a->qualifiers = short_text_hash(b->spec.const_positions, b->spec.const_count);
    if (b->spec.bits & ZK_DS_RVALUE_REFERENCE)
        a->flags |= ZK_SF_RVALUE_REFERENCE;
    else if (b->spec.bits & ZK_DS_REFERENCE)
        a->flags |= ZK_SF_REFERENCE;
    if (b->spec.bits & ZK_DS_BOOL)
        a->type_symbol = ZK_TS_BOOL;
    else if (b->spec.bits & ZK_DS_WCHAR)
        a->type_symbol = ZK_TS_WCHAR;
    a->size = code == ZK_TC_VOID && b->spec.pointer_level ? 1 : size;
    return ZK_RETURN;
}

static int block_step(Block* b)
{
    char c = block_next(b);
    if (b->pos >= b->end)
        return ZK_RETURN + 1;
    if (b->pos + zk_marker_size((unsigned char)c) > b->end) {
        b->pos = b->end;  // a token cut short by the end of the range
        return ZK_RETURN + 1;
    }
    b->line = b->ctx->current_line;
    b->ctx->expression_depth_told = 0;  // a new statement reports again
    if (specifier_state_empty(&b->spec)) {
        b->statement_start = b->pos;
        b->start_error_count = (int)b->ctx->error_count;
        if (b->ctx->decl)
            b->ctx->decl->c_linkage_next = 0;  // a linkage string before one declaration lasts for it
        if (!b->ctx->settings.c_mode_depth) {
            template_fold_statement(b->ctx, b->text, b->pos, b->end, b->kind);
            namespace_fold_statement(b->ctx, b->text, b->pos, b->end, b->kind == ZK_BLOCK_PARAMETERS);
            if (b->kind == ZK_BLOCK_UNIT)
                namespace_fold_class_members(b->ctx, b->text, b->pos, b->end);
            template_fold_statement(b->ctx, b->text, b->pos, b->end, b->kind);  // N::X<args> once N::X is one name
            c = block_next(b);  // a folded name starts later, after the blanks
        }
    }
    if ((unsigned char)c == ZK_TOK_NAME && b->kind == ZK_BLOCK_UNIT && b->ctx->settings.c_mode_depth &&
        specifier_state_empty(&b->spec) && old_style_definition(b))
        return ZK_GO_ON;
    if ((unsigned char)c == ZK_TOK_NAME) {
        int row = keyword_row_at(b->ctx, b->text, b->pos, b->end);
        if (b->kind == ZK_BLOCK_TYPE_TRIAL && !(row > 0 && is_specifier_keyword(row))) {
            if (row == ZK_KW_STRUCT || row == ZK_KW_UNION || row == ZK_KW_ENUM || row == ZK_KW_CLASS)
                return class_keyword(b, row);
            if (row < 0 && type_name_in_trial(b))
                return ZK_GO_ON;
            return type_trial_end(b);
        }
        if (row == ZK_KW_ATTRIBUTE)
            return attribute_keyword(b);
        if (row < 0 && alignas_at(b))
            return alignas_specifier(b);
        if (row < 0 && thread_local_at(b))
            return thread_local_specifier(b);
        if (row > 0 && row <= ZK_KW_IMPORT)
            return keyword_token(b, row);
        return statement_name(b);
    }
    if (b->kind == ZK_BLOCK_TYPE_TRIAL) {
        if (c == '*' && type_trial_typed(b)) {
            b->spec.pointer_level++;
            b->pos++;
            return ZK_GO_ON;
        }
        return type_trial_end(b);
    }
    if ((unsigned char)c == ZK_TOK_SYMBOL)
        return statement_name(b);
    if ((unsigned char)c == ZK_TOK_BUILTIN && specifier_state_empty(&b->spec) && existence_block_at(b))
        return existence_block(b);
    if ((unsigned char)c >= ZK_TOKEN_TEXT && !(c >= '0' && c <= '9'))
        return punctuation_statement(b, c);
    return statement_expression(b, false);
}

// A statement that neither advanced nor ended (its fault already reported):
// the token that stopped it is passed over, so the walk always moves on.
static void pass_stuck_token(Block* b)
{
    char c = 0;
    int p = ZK_compile_get_nextchar(b->ctx, b->text, b->pos, b->end, &c);
    if (p < b->end)
        p += zk_marker_size((unsigned char)b->text[p]);
    b->pos = p < b->end ? p : b->end;
    specifier_state_reset(&b->spec);
}

void compile_block(CompileContext* ctx, char* text, int* position, int end, ByteBuffer* out, int* frame_size,
                   void* descriptor, int function, int member_list_class, StatementNesting* nesting,
                   int block_kind)
{
    Block b;
    memset(&b, 0, sizeof b);
    b.type_out = descriptor;
    b.ctx = ctx;
    b.text = text;
    b.pos = *position;
    b.end = end;
    b.ir = out;
    b.frame = frame_size ? *frame_size : 0;
    b.high_water = -1;
    b.function = function;
    b.member_list_class = member_list_class;
    b.nesting = nesting;
    b.kind = block_kind;
    if (ctx->block_depth >= ZK_BLOCK_DEPTH_MAX) {
        // Deeper would run the stack out: the rest of the range is not compiled.
        if (!ctx->block_depth_told)
            ZK_compile_err(ZK_MSG_STATEMENT_NESTING, ctx, 0, ZK_BLOCK_DEPTH_MAX, ZK_NESTING_OF_STATEMENTS, 0, -1);
        ctx->block_depth_told = 1;
        *position = end;
        return;
    }
    ctx->block_depth++;
    for (;;) {
        int before = b.pos;
        if (block_kind == ZK_BLOCK_FUNCTION_BODY && ctx->stream_release)
            stream_release_behind(ctx, text, b.statement_start);
        int r = block_step(&b);
        if (r == ZK_RETURN)
            break;
        if (r > ZK_RETURN) {
            range_end(&b);
            break;
        }
        if (b.pos <= before)
            pass_stuck_token(&b);
    }
    linkage_blocks_unclosed(&b);
    namespace_blocks_unclosed(&b);
    ctx->block_depth--;
    if (frame_size)
        *frame_size = b.frame > b.high_water ? b.frame : b.high_water;
    *position = b.pos;
}

void compile_nested_block(CompileContext* ctx, ByteBuffer* ir, char* text, int* position, int end, int* frame_size,
                          AttrRecord* type_out)
{
    int report = ctx->report_mode;
    int needed = ctx->function_needed_count, global_needed = ctx->global_needed_count;
    int data = ctx->static_data_size, strings = ctx->string_record_count;
    DeferredMarks marks;
    deferred_mark(ctx, ir, &marks);
    ctx->trial_parse_depth++;
    ctx->report_mode = ZK_REPORT_NONE;
    StatementNesting nesting;
    memset(&nesting, 0, sizeof nesting);
    compile_block(ctx, text, position, end, ir, frame_size, type_out, 0, 0, &nesting, ZK_BLOCK_TYPE_TRIAL);
    ctx->trial_parse_depth--;
    ctx->report_mode = report;
    ctx->function_needed_count = needed < ctx->function_needed_count ? needed : ctx->function_needed_count;
    ctx->global_needed_count = global_needed < ctx->global_needed_count ? global_needed : ctx->global_needed_count;
    ctx->static_data_size = data;
    ctx->string_record_count = strings;
}
