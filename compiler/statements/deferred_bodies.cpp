// Deferred bodies: function bodies registered where they stand and compiled
// later, entry point first, then every body that compiled code needs.
#include <stdlib.h>
#include <string.h>

#include "zkstatements.h"
#include "templates.h"
#include "zkdeclare.h"

// One entry per function body of the unit: as many buckets as the name hash,
// so that a unit of tens of thousands of functions keeps its chains short.
enum { ZK_DEFERRED_HASH_BUCKETS = ZK_HASH_NAME_BUCKETS, ZK_DEFREF_HEAD = 15 };

static DeferredBodyRecord* record_at(CompileContext* ctx, int index)
{
    return index >= 0 && index < ctx->deferred_body_count ? &ctx->deferred_bodies[index] : NULL;
}

static int record_index(CompileContext* ctx, int symbol)
{
    if (!ctx->deferred_body_hash)
        return -1;
    int id = ZK_hashFindA(ctx->deferred_body_hash, (const char*)&symbol, 4);
    if (!id)
        return -1;
    int32_t index;
    memcpy(&index, (const char*)ctx->deferred_body_hash + id + ZK_HASH_ID_VALUE1, 4);
    return index;
}

DeferredBodyRecord* deferred_body_find(CompileContext* ctx, int symbol)
{
    return record_at(ctx, record_index(ctx, symbol));
}

DeferredBodyRecord* deferred_body_register(CompileContext* ctx, int symbol, int line, int flags, int delimiter)
{
    SymbolRecord* s = zk_sym(ctx, symbol);
    int index = record_index(ctx, symbol);
    if (index >= 0) {
        DeferredBodyRecord* r = record_at(ctx, index);
        bool hand_back = false;
        if (s->flags & 0x10000000u) {
            s->flags &= ~0x10000000u;
            hand_back = true;
        } else if (flags) {
            hand_back = (s->flags & ZK_SF_EXPLICIT) ? ((flags & ZK_REG_EXTERN) && !(flags & ZK_REG_ASSIGN))
                                                    : (flags & (ZK_REG_WAS_EXTERN | ZK_REG_EXTERN)) != 0;
        }
        if (hand_back)
            return r;
        if (!(s->flags & ZK_SF_TEMPORARY))
            s->file_line = (uint32_t)(r->file & ZK_POS_FILE_MASK) | ((uint32_t)r->line << ZK_POS_FILE_BITS);
        if (s->flags & ZK_SF_FUNCTION)
            return NULL;
        if (ctx->settings.c_mode_depth && delimiter != '=')
            return NULL;
        if (ctx->settings.c_mode_depth && !r->defined) {
            r->defined = 1;
            return NULL;
        }
        ZK_compile_err(ZK_MSG_REDEFINITION, ctx, symbol, 11, 0, 0, line);
        if (delimiter == '=')
            r->defined = 1;
        return NULL;
    }
    if (ctx->deferred_body_count >= ctx->deferred_body_capacity &&
        !ZK_growRealloc((void**)&ctx->deferred_bodies, ctx->deferred_body_count, &ctx->deferred_body_capacity, 1,
                        sizeof(DeferredBodyRecord), ZK_DEFERRED_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_DEFERRED, 0, 0, 0, -1);
        return NULL;
    }
    if (!ctx->deferred_body_hash)
        ctx->deferred_body_hash = ZK_hashInit(ZK_DEFERRED_HASH_BUCKETS);
    int id = ZK_hashAddA(&ctx->deferred_body_hash, (const char*)&symbol, 4);
    if (!id) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_DEFERRED, 0, 0, 0, -1);
        return NULL;
    }
    if (flags & ZK_REG_ASSIGN)
        s->flags |= ZK_SF_EXPLICIT;
    int32_t at = ctx->deferred_body_count++;
    memcpy((char*)ctx->deferred_body_hash + id + ZK_HASH_ID_VALUE1, &at, 4);
    return &ctx->deferred_bodies[at];
}

// A record of text to compile when code needs it: the symbol, its
// declarator, its text from start to end, the line and file and the scope
// of the compile where it stands. NULL after the register's message.
DeferredBodyRecord* deferred_record_start(CompileContext* ctx, int32_t symbol, int line, int delimiter,
                                          int32_t declarator, int32_t start, int32_t end, int state)
{
    DeferredBodyRecord* d = deferred_body_register(ctx, symbol, line, 0, delimiter);
    if (!d)
        return NULL;
    memset(d, 0, sizeof *d);
    d->function = symbol;
    d->text_start = start;
    d->text_end = end;
    d->declarator_start = declarator;
    d->line = line;
    d->file = (uint16_t)ctx->current_file;
    d->state = (uint8_t)state;
    d->namespace_node = (int32_t)ctx->current_namespace;
    d->store_length = ctx->symbol_store_length;
    d->private_scope_number = ctx->private_scope_number;
    return d;
}

// A function's body to compile when code needs it, with the position mark,
// class, using list and alignment where it stands; the function counts as defined.
DeferredBodyRecord* function_body_defer(CompileContext* ctx, int32_t f, int line, int32_t declarator, int32_t start,
                                        int32_t end, int32_t owner)
{
    DeferredBodyRecord* d = deferred_record_start(ctx, f, line, 0, declarator, start, end, ZK_BODY_FUNCTION);
    if (!d)
        return NULL;
    d->position_mark = (uint64_t)ctx->position_mark;
    d->position_mark_line = (int32_t)ctx->position_mark_line;
    d->position_mark_file = (uint16_t)ctx->position_mark_file;
    d->owner_class = owner;
    d->using_list = ctx->using_list;
    d->code_alignment = ctx->pending_alignment;
    zk_sym(ctx, f)->flags |= ZK_SF_DEFINED;
    return d;
}

// A destructor declared "= default" is given the implicit destructor's body.
void implicit_destructor_body(CompileContext* ctx, int32_t f)
{
    if (!zk_sym_valid(ctx, f) || deferred_body_find(ctx, f))
        return;
    DeferredBodyRecord* d = function_body_defer(ctx, f, ctx->current_line, ZK_IMPLICIT_DTOR_PARAMS,
                                                ZK_IMPLICIT_DTOR_BODY, ZK_IMPLICIT_DTOR_BODY_END, zk_sym(ctx, f)->owner);
    if (d)
        d->text_place = ZK_BODY_TEXT_IMPLICIT_DTOR;
}

void mark_if_listed(CompileContext* ctx, int symbol)
{
    if (!zk_sym_valid(ctx, symbol))
        return;
    SymbolRecord* s = zk_sym(ctx, symbol);
    if ((s->flags & ZK_SF_USED) || ctx->def_refs.length <= 0)
        return;
    int name = s->file_line == ZK_ADDRESS_NONE ? s->text_offset : zk_sym_name(ctx, symbol);
    const char* p = ctx->def_refs.data;
    int n = ctx->def_refs.length;
    int at = 0;
    while (at + ZK_DEFREF_HEAD <= n) {
        int32_t mark;
        memcpy(&mark, p + at, 4);
        if (!mark && at + 4 <= n && at + ZK_DEFREF_HEAD > n)
            break;
        uint8_t has_copy = (uint8_t)p[at + 8];
        int next = at + ZK_DEFREF_HEAD;
        if (has_copy) {
            int32_t length;
            if (next + 5 > n)
                break;
            memcpy(&length, p + next + 1, 4);
            if (length < 4 || next + 5 + length > n)
                break;
            int32_t copy_name;
            memcpy(&copy_name, p + next + 5 + length - 4, 4);
            if (copy_name == name) {
                s->flags |= ZK_SF_USED;
                return;
            }
            next += 5 + length;
        } else {
            next += 4;
        }
        at = next;
    }
}

// Compiles one registered function body.
static void compile_record(CompileContext* ctx, char* text, DeferredBodyRecord* r)
{
    char implicit[ZK_IMPLICIT_DTOR_TEXT_SIZE];
    if (r->text_place == ZK_BODY_TEXT_IMPLICIT_DTOR) {
        implicit_destructor_text(implicit, 0);  // the name before the declarator is not read again
        text = implicit;
    }
    // A body kept in the text store is read from a copy: the store may grow while it is compiled.
    char* stored = r->text_place == ZK_BODY_TEXT_STORED ? body_texts_copy(ctx) : NULL;
    if (r->text_place == ZK_BODY_TEXT_STORED && !stored)
        return;
    if (stored)
        text = stored;
    ctx->current_file = r->file;
    ctx->current_line = r->line;
    ctx->member_scope = r->owner_class;
    // The body sees the namespace it was declared in and the directives in force where it stood.
    int outer = (int)ctx->current_namespace;
    int node = definition_namespace(ctx, r->function);
    enter_symbol_namespace(ctx, node ? node : r->namespace_node);
    int32_t using_list = ctx->using_list, limit = ctx->body_store_limit;
    ctx->using_list = r->using_list;
    ctx->body_store_limit = r->store_length;
    int p = r->declarator_start;
    int start = 0, length = 0, area = 0;
    StatementNesting params;
    memset(&params, 0, sizeof params);
    int symbol = r->function;
    read_parameter_list(ctx, text, &p, r->text_start, symbol, &start, &length, &area, &params);
    area &= ~ZK_ARGS_UNPROTOTYPED;  // a mark of the declaration, not a size
    if (!params.failed) {
        ctx->current_line = r->line + r->line_delta;
        ctx->special_member_kind = r->state;
        ctx->position_mark = (int64_t)r->position_mark;
        ctx->position_mark_line = (uint32_t)r->position_mark_line;
        ctx->position_mark_file = (int16_t)r->position_mark_file;
        ctx->pending_alignment = r->code_alignment;
        ctx->deduce_return = r->deduce_return;
        int body = r->text_start;
        compile_function_definition(ctx, text, &body, r->text_end, start, length, area, symbol,
                                    r->outer_block ? r : NULL);
        ctx->deduce_return = 0;
    }
    ctx->member_scope = 0;
    ctx->special_member_kind = 0;
    ctx->using_list = using_list;
    ctx->body_store_limit = limit;
    enter_symbol_namespace(ctx, outer);
    free(stored);
}

// Places a deferred static object at the end of the static data and compiles its
// initialiser into the start-up code. A body compiled for its messages only gives the
// object no lasting place.
static void compile_static_record(CompileContext* ctx, char* text, const DeferredBodyRecord* r, ByteBuffer* out)
{
    int32_t s = r->function;
    if (!zk_sym_valid(ctx, s) || zk_sym(ctx, s)->address != -1)
        return;  // placed meanwhile
    int align = r->alignment > 1 ? r->alignment : 1;
    int offset = (ctx->static_data_size + align - 1) / align * align;
    SymbolRecord* sym = zk_sym(ctx, s);
    sym->address = offset;
    sym->flags &= ~(uint32_t)ZK_SF_EXTERN;
    ctx->static_data_size = offset + (r->declarator_start > 0 ? r->declarator_start : 0);
    record_data_item(ctx, offset, r->declarator_start > 0 ? r->declarator_start : 0, s, s, 0);
    if (r->text_end > r->text_start) {
        int32_t function = ctx->current_function;
        int in_body = ctx->in_function_body;
        int32_t scope = ctx->member_scope;
        ctx->current_function = 0;  // what the initialiser needs is needed by the program
        ctx->in_function_body = 0;
        ctx->member_scope = sym->owner;  // a static member's initialiser sees its class's names
        int pos = r->text_start, frame = 0;
        compile_object_initializer(ctx, text, &pos, r->text_end, out, &frame, s, true, r->line);
        ctx->current_function = function;
        ctx->in_function_body = in_body;
        ctx->member_scope = scope;
    }
    if (ctx->settings.drop_ir)
        zk_sym(ctx, s)->address = -1;
}

void compile_deferred_bodies(CompileContext* ctx, char* text, int symbol, ByteBuffer* out)
{
    if (!ctx || !text || ctx->settings.builtin_header_flag)
        return;
    int first = 0, last = ctx->deferred_body_count;
    if (symbol) {
        first = record_index(ctx, symbol);
        if (first < 0)
            return;
        last = first + 1;
    }
    for (int i = first; i < (symbol ? last : ctx->deferred_body_count); i++) {
        DeferredBodyRecord* r = &ctx->deferred_bodies[i];
        if (r->state == ZK_BODY_DONE)
            continue;
        int state = r->state;
        r->state = ZK_BODY_DONE;
        ctx->current_file = r->file;
        ctx->current_line = r->line;
        if ((ctx->settings.drop_ir || ctx->settings.compile_all) && r->file < ctx->first_own_file)
            continue;
        if (state == ZK_BODY_STATIC_OBJECT) {
            DeferredBodyRecord copy = *r;
            if (copy.text_place == ZK_TEXT_PLACE_INSTANCE) {
                char* own = deferred_text_copy(ctx, &copy);
                if (own)
                    compile_static_record(ctx, own, &copy, out);
                free(own);
                continue;
            }
            compile_static_record(ctx, text, &copy, out);
            stream_release_done(ctx, text, i);
            continue;
        }
        if (!symbol && !ctx->settings.compile_all && r->text_place == 1)
            continue;
        r->state = (uint8_t)state;
        DeferredBodyRecord copy = *r;   // the array may move while the body is compiled
        ctx->deferred_bodies[i].state = ZK_BODY_DONE;
        if (copy.text_place == ZK_TEXT_PLACE_INSTANCE) {
            // A body of a template instance: its text lies in the body text store.
            char* own = deferred_text_copy(ctx, &copy);
            if (own) {
                uint32_t symbol = ctx->message_symbol;
                compile_record(ctx, own, &copy);
                ctx->message_symbol = symbol;
                free(own);
            }
            ctx->private_scope = 0;
            continue;
        }
        stream_release_enter(ctx, text, i);
        compile_record(ctx, text, &copy);
        stream_release_leave(ctx);
        stream_release_done(ctx, text, i);
        ctx->private_scope = 0;
    }
}
