// Compiling a copy of stored token text as declarations at namespace scope:
// the text of a template instance, compiled wherever the instance is first
// needed, even in the middle of a function body.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "templates.h"
#include "text_compile.h"
#include "zkdeclare.h"
#include "zkir.h"
#include "zkstatements.h"

// What a copy's compile changes in the context, restored when it ends.
struct TextCopyScope {
    int32_t gap_end;          // the body's symbol gap written into, or 0
    // Put back by scope_leave only when gap_end is set; otherwise the store keeps the length it
    // grew to, so the copy's records stay at its end.
    int32_t store_length;
    int32_t scope_depth;
    int32_t current_function;
    int32_t member_scope;
    int32_t defining_class;
    int32_t lookup_depth;
    int32_t report_mode;
    int32_t line;
    int32_t file;
    int32_t namespace_node;
    int32_t using_list;
    int32_t body_store_limit;
    int32_t in_parameter_list;
    uint32_t message_symbol;
    int32_t message_context;
    uint8_t in_function_body;
    uint8_t special_member_kind;
    uint8_t deduce_return;
    // scope_enter saves this counter and current_ir without clearing them: the copy's compile may
    // change both, and scope_leave undoes that.
    int32_t frame_size_counter;
    ByteBuffer* current_ir;
};

// Opens namespace scope: inside a function body the records go into the
// body's symbol gap, so that they outlive the body's scopes.
static bool scope_enter(CompileContext* ctx, TextCopyScope* s, int namespace_node)
{
    // Zeroing leaves gap_end at 0 unless the gap branch below is taken, and scope_leave decides by
    // that field.
    memset(s, 0, sizeof *s);
    s->store_length = ctx->symbol_store_length;
    s->scope_depth = ctx->scope_depth;
    s->current_function = ctx->current_function;
    s->member_scope = ctx->member_scope;
    s->defining_class = ctx->defining_class;
    s->lookup_depth = ctx->lookup_depth;
    s->report_mode = ctx->report_mode;
    s->line = ctx->current_line;
    s->file = ctx->current_file;
    s->namespace_node = (int32_t)ctx->current_namespace;
    s->using_list = ctx->using_list;
    s->body_store_limit = ctx->body_store_limit;
    s->in_parameter_list = ctx->in_parameter_list;
    s->message_symbol = ctx->message_symbol;
    s->message_context = ctx->message_context;
    s->in_function_body = ctx->in_function_body;
    s->special_member_kind = ctx->special_member_kind;
    s->deduce_return = ctx->deduce_return;
    s->frame_size_counter = ctx->frame_size_counter;
    s->current_ir = ctx->current_ir;
    // A nonzero saved_store_length means an enclosing copy is already writing into the gap. A
    // nested copy then just appends at the current store end, and the enclosing scope_leave closes
    // the gap over the records of both.
    if (ctx->symbol_gap_end && !ctx->saved_store_length) {
        int32_t gap_end = ctx->symbol_gap_end;
        // The gap's trailer holds the distance from the start of the free part to gap_end - 4.
        // With gap_end 10000 and back 5996, writing resumes at 10000 - (5996 + 4) = 4000.
        int32_t back = zk_ir_read32(ctx->symbol_store + gap_end - ZK_SYMBOL_TRAILER);
        if (back < ZK_GAP_MIN_FREE) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_SYMBOL_GAP, 0, 0, 0, -1);
            // No context field has been changed up to here, so a caller that gets false must not
            // call scope_leave.
            return false;
        }
        s->gap_end = gap_end;
        ctx->saved_scope_depth = (uint8_t)ctx->scope_depth;
        ctx->saved_store_length = ctx->symbol_store_length;
        ctx->symbol_store_length = gap_end - (back + 4);
    }
    ctx->scope_depth = 0;
    ctx->current_function = 0;
    ctx->member_scope = 0;
    ctx->defining_class = 0;
    ctx->lookup_depth = 0;
    ctx->in_function_body = 0;
    ctx->special_member_kind = 0;
    ctx->deduce_return = 0;
    ctx->body_store_limit = 0;
    ctx->in_parameter_list = 0;
    // Called here and again in scope_leave, each time after the scope depth and the store length
    // have been switched.
    local_index_drop(ctx);
    if (namespace_node != (int32_t)ctx->current_namespace)
        enter_symbol_namespace(ctx, namespace_node);
    return true;
}

// Closes it: the gap's filler covers what is left of the gap.
static void scope_leave(CompileContext* ctx, const TextCopyScope* s)
{
    if (s->gap_end) {
        int32_t rest = ctx->symbol_store_length;
        // The filler needs room for its own record overhead. When the copy used that up, the error
        // is reported and the filler takes the gap's last bytes, which makes children_length 0
        // instead of negative.
        if (rest + ZK_SYMBOL_OVERHEAD > s->gap_end) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_SYMBOL_GAP, 0, 0, 0, -1);
            rest = s->gap_end - ZK_SYMBOL_OVERHEAD;
        }
        SymbolRecord* f = zk_sym(ctx, rest);
        memset(f, 0, sizeof *f);
        f->children_length = s->gap_end - rest - ZK_SYMBOL_OVERHEAD;
        f->address = -1;
        // The same distance that scope_enter reads: with gap_end 10000 and rest 4000 it is 5996,
        // so the next copy continues at 4000, right behind these records, and overwrites this
        // filler.
        SymbolTrailer t = { s->gap_end - 4 - rest, 0 };
        memcpy(ctx->symbol_store + s->gap_end - ZK_SYMBOL_TRAILER, &t, sizeof t);
        // Marks the gap as free again for the next copy; the store length then returns to the end
        // of the body's own records.
        ctx->saved_store_length = 0;
        ctx->symbol_store_length = s->store_length;
    }
    ctx->scope_depth = s->scope_depth;
    ctx->current_function = s->current_function;
    ctx->member_scope = s->member_scope;
    ctx->defining_class = s->defining_class;
    ctx->lookup_depth = s->lookup_depth;
    ctx->report_mode = s->report_mode;
    ctx->current_line = s->line;
    ctx->current_file = s->file;
    ctx->using_list = s->using_list;
    ctx->body_store_limit = s->body_store_limit;
    ctx->in_parameter_list = s->in_parameter_list;
    ctx->message_symbol = s->message_symbol;
    ctx->message_context = s->message_context;
    ctx->in_function_body = s->in_function_body;
    ctx->special_member_kind = s->special_member_kind;
    ctx->deduce_return = s->deduce_return;
    ctx->frame_size_counter = s->frame_size_counter;
    ctx->current_ir = s->current_ir;
    local_index_drop(ctx);
    if (s->namespace_node != (int32_t)ctx->current_namespace)
        enter_symbol_namespace(ctx, s->namespace_node);
}

// Records registered by the copy's compile point into the body text store.
void deferred_records_into_store(CompileContext* ctx, int first, int32_t base)
{
    for (int i = first; i < ctx->deferred_body_count; i++) {
        DeferredBodyRecord* r = &ctx->deferred_bodies[i];
        // A record whose text_place is already set, such as one moved by a nested copy, must not
        // get a second base added. A finished body needs no text any more.
        if (r->text_place != 0 || r->state == ZK_BODY_DONE)
            continue;
        r->text_place = ZK_TEXT_PLACE_INSTANCE;
        // Positions counted from the start of the copy become store offsets: with base 1000, a
        // body at 20 to 50 lies at 1020 to 1050.
        r->text_start += base;
        r->text_end += base;
        // For a static object declarator_start holds the object's size, which must not be shifted.
        if (r->state != ZK_BODY_STATIC_OBJECT)
            r->declarator_start += base;
    }
}

// Empty text counts as success. False means that the text could not be stored, the working copy
// could not be allocated or the scope could not be opened; errors in the declarations themselves
// do not show in the result, as compile_block returns nothing.
bool compile_text_copy(CompileContext* ctx, const char* text, int n, int file, int line, int namespace_node)
{
    if (!text || n <= 0)
        return true;
    int32_t base = body_text_store(ctx, text, n);
    if (!base)
        return false;
    char* work = (char*)malloc((size_t)n + ZK_TOKEN_TAIL_ZEROS);
    if (!work) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return false;
    }
    memcpy(work, text, (size_t)n);
    memset(work + n, 0, ZK_TOKEN_TAIL_ZEROS);
    TextCopyScope s;
    if (!scope_enter(ctx, &s, namespace_node)) {
        free(work);
        return false;
    }
    ctx->current_file = file;
    ctx->current_line = line;
    // Taken before the compile, so that only the records it adds are moved into the store.
    int first = ctx->deferred_body_count;
    ByteBuffer scratch = { NULL, 0, 0 };
    int frame = 0, p = 0;
    StatementNesting nesting;
    memset(&nesting, 0, sizeof nesting);
    compile_block(ctx, work, &p, n, &scratch, &frame, NULL, 0, 0, &nesting, ZK_BLOCK_UNIT);
    // Code written at namespace scope is dropped; what lasts is the symbol records and the
    // deferred bodies.
    free(scratch.data);
    // The compile folded names in the working copy: the stored text gets them too.
    memcpy(ctx->body_texts + base, work, (size_t)n);
    free(work);
    deferred_records_into_store(ctx, first, base);
    scope_leave(ctx, &s);
    return true;
}

// The newest record named `name` among those from `from` to the store end
// (a backward walk over their trailers), or 0.
static int32_t record_named_since(CompileContext* ctx, int32_t from, int32_t name)
{
    // pos is the end of a record, whose last 8 bytes are the distance back and the name. With pos
    // 5000 and back 296 the record starts at 5000 - 4 - 296 = 4700, which is also the end of the
    // one before. A distance too small for a record, or a start below from, ends the search.
    int32_t pos = ctx->symbol_store_length;
    for (int guard = 0; pos - ZK_SYMBOL_OVERHEAD >= from && guard < (1 << 16); guard++) {
        int32_t back = zk_ir_read32(ctx->symbol_store + pos - 8);
        int32_t at = pos - 4 - back;
        if (back < ZK_SYMBOL_BACK_EXTRA || at < from)
            return 0;
        int32_t written = zk_ir_read32(ctx->symbol_store + pos - 4);
        if (written == name || (written > 0 && name_last_component(ctx, written) == name))
            return at;  // a name declared in a namespace is bound qualified
        pos = at;
    }
    return 0;
}

int32_t compile_member_text_copy(CompileContext* ctx, const char* text, int n, int file, int line,
                                 int namespace_node, int32_t cls, int32_t name)
{
    if (!text || n <= 0 || !zk_sym_valid(ctx, cls))
        return 0;
    int32_t base = body_text_store(ctx, text, n);
    char* work = base ? (char*)malloc((size_t)n + ZK_TOKEN_TAIL_ZEROS) : NULL;
    if (!work) {
        // Only the failed allocation is reported here; when body_text_store gave 0, this function
        // adds no message.
        if (base)
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return 0;
    }
    memcpy(work, text, (size_t)n);
    memset(work + n, 0, ZK_TOKEN_TAIL_ZEROS);
    TextCopyScope s;
    if (!scope_enter(ctx, &s, namespace_node)) {
        free(work);
        return 0;
    }
    ctx->current_file = file;
    ctx->current_line = line;
    int first = ctx->deferred_body_count;
    // Read after scope_enter, which may have moved the store end into the gap; an earlier value
    // would make the search start from the wrong place.
    int32_t from = ctx->symbol_store_length;
    // The member list of the class reads on as if it were open: the member goes to the store
    // end, outside the class's records, and is reached through its symbol.
    ctx->defining_class = cls;
    ctx->member_scope = cls;  // its names (a nested class above all) are the instance's, not another's
    DeclState* ds = decl_state(ctx);
    // defining_name is not part of TextCopyScope, so it is saved here and put back by hand after
    // the compile.
    int32_t outer_name = ds ? ds->defining_name : 0;
    int32_t class_name = zk_sym_name(ctx, cls);
    if (ds)
        ds->defining_name = name_last_component(ctx, class_name);
    MemberAccessState access;
    member_access_begin(ctx, cls, ZK_TC_STRUCT, &access);
    // A layout of this call's own, discarded at the end: what the member list adds up here does
    // not reach the finished class through it.
    MemberLayout m;
    memset(&m, 0, sizeof m);
    m.max_alignment = 1;
    ByteBuffer scratch = { NULL, 0, 0 };
    int frame = 0, p = 0;
    StatementNesting nesting;
    memset(&nesting, 0, sizeof nesting);
    compile_block(ctx, work, &p, n, &scratch, &frame, &m, 0, class_name, &nesting, ZK_BLOCK_STRUCT);
    free(scratch.data);
    member_access_end(ctx, &access);
    if (ds)
        ds->defining_name = outer_name;
    // Must come before scope_leave, which moves the store end back out of the gap where the search
    // begins. Of several records with this name the last one declared is returned.
    int32_t made = record_named_since(ctx, from, name);
    memcpy(ctx->body_texts + base, work, (size_t)n);
    free(work);
    deferred_records_into_store(ctx, first, base);
    scope_leave(ctx, &s);
    return made;
}

// The record is changed along with the copy, so its positions no longer fit the store afterwards,
// and a second call on it would shift them twice. On NULL the record is untouched.
char* deferred_text_copy(CompileContext* ctx, DeferredBodyRecord* r)
{
    int32_t low = r->text_start;
    // The copy starts at the declarator when that lies before the body, so that both positions
    // fall inside it.
    if (r->state != ZK_BODY_STATIC_OBJECT && r->declarator_start < low)
        low = r->declarator_start;
    // Offset 0 is what body_text_store returns on failure, so it never marks stored text.
    if (low <= 0 || r->text_end < low || r->text_end > ctx->body_text_used)
        return NULL;
    int32_t n = r->text_end - low;
    char* copy = (char*)malloc((size_t)n + ZK_TEXT_FRONT_ROOM + ZK_TOKEN_TAIL_ZEROS);
    if (!copy) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return NULL;
    }
    memset(copy, ZK_TOK_BLANK, ZK_TEXT_FRONT_ROOM);
    memcpy(copy + ZK_TEXT_FRONT_ROOM, ctx->body_texts + low, (size_t)n);
    memset(copy + ZK_TEXT_FRONT_ROOM + n, 0, ZK_TOKEN_TAIL_ZEROS);
    // With low 1000 and 14 bytes of front room the shift is 986: a text_start of 1020 becomes 34,
    // where the copy holds the byte from store offset 1020.
    int32_t shift = low - ZK_TEXT_FRONT_ROOM;
    r->text_start -= shift;
    r->text_end -= shift;
    if (r->state != ZK_BODY_STATIC_OBJECT)
        r->declarator_start -= shift;
    return copy;
}
