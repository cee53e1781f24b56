// Construction and destruction of class objects: the constructor chosen
// for the arguments, members and elements built and destroyed in order,
// and the live local objects destroyed on every way out of their scope.
#include <stdlib.h>
#include <string.h>

#include "block_state.h"
#include "templates.h"
#include "zkexpr.h"

enum {
    ZK_CLASS_WALK_MAX = 1 << 20,
    ZK_SPECIAL_MAX = 32,
    ZK_LIVE_STEP = 16,
    ZK_OOM_LIVE_OBJECTS = 2633,
    ZK_OOM_CLASSES_SEEN = 2639,  // the classes one construction or destruction question has met
    ZK_MSG_NO_CONSTRUCTOR = 2512,
    ZK_AT_NO_CONSTRUCTOR = 4,
    ZK_SITE_INIT_ENTRY = 26,
};

static bool class_code(int code) { return code >= ZK_TC_STRUCT && code <= ZK_TC_CLASS; }

// Calls visit on each direct member record of cls in declaration order; stops when visit returns false.
template <typename F> static void members_each(CompileContext* ctx, int32_t cls, F visit)
{
    if (!zk_sym_valid(ctx, cls))
        return;
    int32_t p = cls + ZK_SYMBOL_HEAD, stop = p + zk_sym(ctx, cls)->children_length;
    for (int guard = 0; p + ZK_SYMBOL_OVERHEAD <= stop && guard < ZK_CLASS_WALK_MAX; guard++) {
        SymbolRecord* m = zk_sym(ctx, p);
        int32_t len = m->children_length + ZK_SYMBOL_OVERHEAD;
        if (m->children_length < 0 || p + len > stop)
            break;
        if (!visit(p))
            return;
        p += len;
    }
}

// The members of cls named `name` (constructors -5, destructor -4), up to max.
int class_members_named(CompileContext* ctx, int32_t cls, int name, int32_t* out, int max)
{
    int n = 0;
    members_each(ctx, cls, [&](int32_t p) {
        if (zk_sym_name(ctx, p) == name && (zk_sym(ctx, p)->flags & ZK_SF_FUNCTION) && n < max)
            out[n++] = p;
        return true;
    });
    return n;
}

static int32_t special_member(CompileContext* ctx, int32_t cls, int name)
{
    int32_t f = 0;
    class_members_named(ctx, cls, name, &f, 1);
    return f;
}

// The class of a non-static data member that is an object (or array of objects), else 0.
static int32_t member_object_class(CompileContext* ctx, int32_t m, int* count)
{
    SymbolRecord* r = zk_sym(ctx, m);
    *count = 1;
    if ((r->flags & (ZK_SF_FUNCTION | ZK_SF_STATIC)) || r->kind >= ZK_KIND_TYPE_NAME || r->pointer_level ||
        (r->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)))
        return 0;
    if (r->kind == ZK_TC_ARRAY) {
        if (!class_code(r->type_code) || !zk_sym_valid(ctx, r->type))
            return 0;
        int32_t size = zk_sym(ctx, r->type)->size;
        *count = size > 0 ? r->size / size : 0;
        return r->type;
    }
    return class_code(r->kind) && zk_sym_valid(ctx, r->type) ? r->type : 0;
}

// Elements of an array object of class cls whose whole size is `size`.
int object_element_count(CompileContext* ctx, int32_t cls, int32_t size)
{
    int32_t one = zk_sym_valid(ctx, cls) ? zk_sym(ctx, cls)->size : 0;
    return one > 0 ? size / one : 1;
}

// The classes that one question of class_needs_destruction or
// class_needs_construction has explored: each answered "no" (a "yes" ends
// the question), so a class met again adds nothing. Shared member classes
// and classes that hold themselves in a broken source cost one visit each.
enum { ZK_CLASSES_SEEN_HELD = 16 };  // classes a question holds without the heap
struct ClassesSeen {
    int32_t* list;  // held, or on the heap once more are seen
    int32_t count, capacity;
    int32_t held[ZK_CLASSES_SEEN_HELD];
};

// True when cls was seen before; notes it otherwise. A table that cannot
// grow is message 1111 and counts as seen, which ends the walk.
static bool class_seen(CompileContext* ctx, ClassesSeen* seen, int32_t cls)
{
    for (int32_t i = 0; i < seen->count; i++)
        if (seen->list[i] == cls)
            return true;
    if (seen->count == seen->capacity) {
        int32_t n = 2 * seen->capacity;
        bool held = seen->list == seen->held;
        int32_t* p = (int32_t*)realloc(held ? NULL : seen->list, (size_t)n * sizeof(int32_t));
        if (!p) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_CLASSES_SEEN, 0, 0, 0, -1);
            return true;
        }
        if (held)
            memcpy(p, seen->held, sizeof seen->held);
        seen->list = p;
        seen->capacity = n;
    }
    seen->list[seen->count++] = cls;
    return false;
}

// One question for cls, its bases and its member objects: a constructor
// (or a virtual table to set) to run, or a destructor.
static bool needs_special(CompileContext* ctx, int32_t cls, int depth, ClassesSeen* seen, bool construction)
{
    if (!zk_sym_valid(ctx, cls) || depth > ZK_SPECIAL_MAX || class_seen(ctx, seen, cls))
        return false;
    if (construction ? special_member(ctx, cls, ZK_NAME_CONSTRUCTOR) || class_has_vtable(ctx, cls) ||
                           class_has_member_initializers(ctx, cls)
                     : special_member(ctx, cls, ZK_NAME_DESTRUCTOR) != 0)
        return true;
    // A union builds and destroys none of its members by itself: which one lives is the program's.
    if (zk_sym(ctx, cls)->type_code == ZK_TC_UNION)
        return false;
    for (int k = 0; int32_t b = class_base_record(ctx, cls, k); k++)
        if (needs_special(ctx, zk_sym(ctx, b)->type, depth + 1, seen, construction))
            return true;
    bool any = false;
    members_each(ctx, cls, [&](int32_t p) {
        int count = 1;
        int32_t c = member_object_class(ctx, p, &count);
        any = c && count > 0 && needs_special(ctx, c, depth + 1, seen, construction);
        return !any;
    });
    return any;
}

bool union_destructor_deleted(CompileContext* ctx, int32_t cls)
{
    if (!zk_sym_valid(ctx, cls) || zk_sym(ctx, cls)->type_code != ZK_TC_UNION ||
        special_member(ctx, cls, ZK_NAME_DESTRUCTOR))
        return false;
    bool any = false;
    members_each(ctx, cls, [&](int32_t p) {
        int count = 1;
        int32_t c = member_object_class(ctx, p, &count);
        any = c && count > 0 && class_needs_destruction(ctx, c, 1);
        return !any;
    });
    return any;
}

bool class_has_member_initializers(CompileContext* ctx, int32_t cls)
{
    if (!zk_sym_valid(ctx, cls) || !(zk_sym(ctx, cls)->flags & ZK_CF_MEMBER_INITS))
        return false;
    bool any = false;
    members_each(ctx, cls, [&](int32_t p) {
        any = member_has_initializer(ctx, p);
        return !any;
    });
    return any;
}

bool class_aggregate_with_defaults(CompileContext* ctx, int32_t cls)
{
    int32_t list[2];
    if (!class_has_member_initializers(ctx, cls) || class_has_vtable(ctx, cls) || class_base_record(ctx, cls, 0) ||
        class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, list, 2) != 1)
        return false;
    DeferredBodyRecord* d = deferred_body_find(ctx, list[0]);
    return d && d->text_place == ZK_BODY_TEXT_IMPLICIT_DTOR;
}

bool class_declares_constructor(CompileContext* ctx, int32_t cls)
{
    int32_t list[ZK_OVERLOAD_MAX];
    int n = class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, list, ZK_OVERLOAD_MAX);
    for (int i = 0; i < n; i++) {
        DeferredBodyRecord* d = deferred_body_find(ctx, list[i]);
        if (!d || d->text_place != ZK_BODY_TEXT_IMPLICIT_DTOR)
            return true;
    }
    return false;
}

// "= {" after the declarator at pos.
static bool brace_list_follows(CompileContext* ctx, const char* text, int pos, int end)
{
    int line = ctx->current_line;
    char c = 0;
    int p = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
    if (c == '=')
        ZK_compile_get_nextchar(ctx, text, p + 1, end, &c);
    ctx->current_line = line;
    return c == '{';
}

static bool class_needs_special(CompileContext* ctx, int32_t cls, int depth, bool construction)
{
    ClassesSeen seen;
    seen.list = seen.held;
    seen.count = 0;
    seen.capacity = ZK_CLASSES_SEEN_HELD;
    bool r = needs_special(ctx, cls, depth, &seen, construction);
    if (seen.list != seen.held)
        free(seen.list);
    return r;
}

bool class_needs_destruction(CompileContext* ctx, int32_t cls, int depth)
{
    return class_needs_special(ctx, cls, depth, false);
}

bool class_needs_construction(CompileContext* ctx, int32_t cls, int depth)
{
    return class_needs_special(ctx, cls, depth, true);
}

// The token text "~name ( ) { }" and the member list's closing brace, with the
// stream's tail zeros: the implicit destructor is declared from it, and its
// body compiled later from the same bytes. The length to compile.
int implicit_destructor_text(char* out, int name)
{
    static const char tail[] = { '(', ')', '{', '}', '}' };
    memset(out, 0, ZK_IMPLICIT_DTOR_TEXT_SIZE);
    out[0] = '~';
    out[1] = ZK_TOK_NAME;
    memcpy(out + 2, &name, 4);
    memcpy(out + ZK_IMPLICIT_DTOR_PARAMS, tail, sizeof tail);
    static_assert(ZK_IMPLICIT_DTOR_PARAMS + 2 == ZK_IMPLICIT_DTOR_BODY &&
                  ZK_IMPLICIT_DTOR_BODY + 2 == ZK_IMPLICIT_DTOR_BODY_END, "implicit destructor text");
    return ZK_IMPLICIT_DTOR_PARAMS + (int)sizeof tail;
}

static void put_code(CompileContext* ctx, ByteBuffer* ir, const ByteBuffer* where)
{
    if (where->length > 0 && ir_room(ctx, ir, where->length + ZK_IR_ROOM)) {
        memcpy(ir->data + ir->length, where->data, (size_t)where->length);
        ir->length += where->length;
    }
}

// The code of `where` followed by an added offset.
static bool offset_code(CompileContext* ctx, const ByteBuffer* where, int32_t offset, ByteBuffer* out)
{
    out->length = 0;
    if (!ir_room(ctx, out, where->length + ZK_IR_ROOM))
        return false;
    put_code(ctx, out, where);
    if (offset)
        ir_push_add_imm(ctx, out, offset);
    return true;
}

// A call of member function f on the object at `where`, with no arguments.
static void call_on_object(CompileContext* ctx, ByteBuffer* ir, int32_t f, const ByteBuffer* where)
{
    ir_byte(ctx, ir, ZK_IR_CALL_OPEN);
    put_code(ctx, ir, where);
    ir_arg_item(ctx, ir, ZK_IR_AK_POINTER);
    AttrRecord r;
    ZK_compile_parapos_to_pattr(ctx, f, &r, 0);
    r.symbol = f;
    ir_emit_call(ctx, ir, ctx->target.pointer_size, -1, -1, 0, &r, f, 0);
    zk_sym(ctx, f)->flags |= ZK_SF_USED;
}

static void destroy_members(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where, int depth,
                            int32_t complete_flag = 0);
static void construction_tables_store(CompileContext* ctx, ByteBuffer* ir, int32_t cls, int32_t part, int32_t offset);
static int32_t branch_if_base_part(CompileContext* ctx, ByteBuffer* ir, int32_t flag);
static void branch_here(ByteBuffer* ir, int32_t skip);
static void base_part_relink(CompileContext* ctx, ByteBuffer* ir, int32_t cls, int32_t b, int32_t flag, bool down);

// Destroys `count` objects of class cls from `where` on, the last first.
void destroy_object(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where, int count, int depth)
{
    if (depth > ZK_SPECIAL_MAX || !class_needs_destruction(ctx, cls, depth))
        return;
    int32_t size = zk_sym(ctx, cls)->size;
    int32_t dtor = special_member(ctx, cls, ZK_NAME_DESTRUCTOR);
    ByteBuffer at = { NULL, 0, 0 };
    for (int i = count - 1; i >= 0; i--) {
        if (!offset_code(ctx, where, i * size, &at))
            break;
        if (dtor)
            call_on_object(ctx, ir, dtor, &at);
        else
            destroy_members(ctx, ir, cls, &at, depth + 1);
    }
    free(at.data);
}

// The members of an object that need it destroyed, the last declared first. In a destructor
// of a class with virtual bases, complete_flag is its slot that tells a base part's call.
static void destroy_members(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where, int depth,
                            int32_t complete_flag)
{
    if (!zk_sym_valid(ctx, cls) || zk_sym(ctx, cls)->type_code == ZK_TC_UNION)
        return;  // which member of a union lives is the program's to know
    int32_t list[256];
    int n = 0;
    members_each(ctx, cls, [&](int32_t p) {
        int count = 1;
        if (member_object_class(ctx, p, &count) && n < 256)
            list[n++] = p;
        return true;
    });
    ByteBuffer at = { NULL, 0, 0 };
    for (int i = n - 1; i >= 0; i--) {
        int count = 1;
        int32_t c = member_object_class(ctx, list[i], &count);
        if (offset_code(ctx, where, zk_sym(ctx, list[i])->address, &at))
            destroy_object(ctx, ir, c, &at, count, depth + 1);
    }
    int bases = 0;
    while (class_base_record(ctx, cls, bases))
        bases++;
    for (int k = bases - 1; k >= 0; k--) {
        // The bases last, the last written first, as their own destructors would.
        int32_t b = class_base_written(ctx, cls, k);
        if (zk_sym(ctx, b)->flags & ZK_BASE_VIRTUAL)
            continue;  // the complete object's destructor destroys it
        if (!offset_code(ctx, where, zk_sym(ctx, b)->address, &at))
            continue;
        if (class_has_virtual_bases(ctx, zk_sym(ctx, b)->type))
            ir_push_add_imm(ctx, &at, ZK_BASE_PART_BIT);
        bool shared = complete_flag && class_has_virtual_bases(ctx, zk_sym(ctx, b)->type) &&
                      class_needs_destruction(ctx, zk_sym(ctx, b)->type, depth + 1);
        if (shared) {
            int32_t skip = branch_if_base_part(ctx, ir, complete_flag);
            construction_tables_store(ctx, ir, cls, zk_sym(ctx, b)->type, zk_sym(ctx, b)->address);
            branch_here(ir, skip);
            base_part_relink(ctx, ir, cls, b, complete_flag, true);
        }
        destroy_object(ctx, ir, zk_sym(ctx, b)->type, &at, 1, depth + 1);
        if (shared)
            base_part_relink(ctx, ir, cls, b, complete_flag, false);
    }
    free(at.data);
}

void destroy_object_members(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where)
{
    destroy_members(ctx, ir, cls, where, 0);
}

// Bytes of the token-stream item at p: markers and literals by their sizes, other bytes one each.
static int item_length(unsigned char u)
{
    switch (u) {
    case ZK_TOK_FILE_LINE: return ZK_TOK_FILE_LINE_SIZE;
    case ZK_TOK_CONTROL: return ZK_TOK_CONTROL_SIZE;
    case ZK_TOK_LINE: case ZK_TOK_NAME: case ZK_TOK_SYMBOL: case ZK_TOK_STRING: case ZK_TOK_WSTRING:
    case ZK_TOK_INT: case ZK_TOK_UINT: case ZK_TOK_FLOAT: return ZK_TOK_WORD_SIZE;
    case ZK_TOK_CHAR: case ZK_TOK_BUILTIN: case ZK_TOK_MACRO_PARAM: return 2;
    case ZK_TOK_WCHAR: return 3;
    case ZK_TOK_DOUBLE: case ZK_TOK_INT64: case ZK_TOK_UINT64: return ZK_TOK_WIDE_SIZE;
    default: return 1;
    }
}

// Top-level arguments of the parenthesised group at pos (0 for "()"); -1 when no group stands there.
int call_argument_count(CompileContext* ctx, const char* text, int pos, int end)
{
    int line = ctx->current_line;
    char c = 0;
    int p = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
    ctx->current_line = line;
    if (c != '(')
        return -1;
    int depth = 0, count = 0;
    bool any = false;
    for (int i = p; i < end; i++) {
        unsigned char u = (unsigned char)text[i];
        if (u <= ZK_TOK_PASTE) {
            if (u >= ZK_TOK_NAME && depth == 1)
                any = true;
            i += item_length(u) - 1;
            continue;
        }
        if (u == '(' || u == '[' || u == '{') {
            if (depth == 1)
                any = true;
            depth++;
        } else if (u == ')' || u == ']' || u == '}') {
            if (--depth == 0)
                return any ? count + 1 : 0;
        } else if (depth == 1) {
            any = true;
            if (u == ',')
                count++;
        }
    }
    return -1;
}

// Steps over the parenthesised group at *pos.
static void call_argument_skip(CompileContext* ctx, char* text, int* pos, int end)
{
    char c = 0;
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    if (c != '(')
        return;
    (*pos)++;
    ZK_compile_skip_source_code(ctx, text, pos, end, ZK_SKIP_MATCHING_PAREN, NULL);
    if (*pos < end && text[*pos] == ')')
        (*pos)++;
}

// Compiles the value at p aside, without messages and without a trace (its code, temporaries,
// deferred code and frame room are dropped), to learn its type into *a.
static void silent_value_trial(CompileContext* ctx, char* text, int p, int end, int frame, AttrRecord* a)
{
    int line = ctx->current_line, saved_report = ctx->report_mode;
    uint32_t errors = ctx->error_count;
    int32_t lengths[4];
    for (int k = 0; k < 4; k++)
        lengths[k] = ctx->deferred[k].length;
    ctx->report_mode = ZK_REPORT_NONE;
    ByteBuffer scratch = { NULL, 0, 0 };
    memset(a, 0, sizeof *a);
    uint8_t stop = 0;
    // Temporaries of the trial stand in no frame: none of them is destroyed later.
    int temps = temp_object_mark(ctx);
    compile_assignment_expr(ctx, &scratch, text, &p, end, &frame, a, &stop, 0);
    temp_object_release(ctx, temps);
    free(scratch.data);
    for (int k = 0; k < 4; k++)
        deferred_take_back(ctx, k, lengths[k]);
    ctx->report_mode = saved_report;
    ctx->error_count = errors;
    ctx->current_line = line;
}

// The type of the single argument of the group at pos (or at pos itself when bare),
// compiled aside without messages.
static void argument_type(CompileContext* ctx, char* text, int pos, int end, bool bare, AttrRecord* a)
{
    char c = 0;
    int line = ctx->current_line;
    int p = bare ? pos : ZK_compile_get_nextchar(ctx, text, pos, end, &c) + 1;
    ctx->current_line = line;
    silent_value_trial(ctx, text, p, end, 0, a);
}

// True when the single argument of the group at pos is an object of class cls.
static bool argument_is_class(CompileContext* ctx, char* text, int pos, int end, int32_t cls, bool bare)
{
    AttrRecord a;
    argument_type(ctx, text, pos, end, bare, &a);
    return class_code(a.kind) && !a.pointer_level && a.type_symbol == cls;
}

// The one argument at pos is an object of a class derived from cls through non-virtual bases,
// unambiguously and accessibly: the offset of its cls part, else -1.
static int32_t argument_derived_offset(CompileContext* ctx, char* text, int pos, int end, int32_t cls, bool bare)
{
    AttrRecord a;
    argument_type(ctx, text, pos, end, bare, &a);
    if (!class_code(a.kind) || a.pointer_level || a.type_symbol == cls || !zk_sym_valid(ctx, a.type_symbol) ||
        is_base_of(ctx, a.type_symbol, cls) <= 0 || class_has_virtual_bases(ctx, a.type_symbol) ||
        !base_conversion_allowed(ctx, a.type_symbol, cls))
        return -1;
    return base_offset_find(ctx, a.type_symbol, cls);
}

// When the one argument at pos (bare: standing alone; else the only one of the
// group "(...)" there) is "T(args)" or "T{args}" with T naming class cls, and
// nothing else: the position of that group, with *after past the argument.
// Such an object is built in place from the group, not copied from a temporary.
static int in_place_group(CompileContext* ctx, char* text, int pos, int end, int32_t cls, bool bare, int* after)
{
    if (!text)
        return -1;
    char c = 0;
    int line = ctx->current_line;
    int p = pos;
    if (!bare) {
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (c != '(')
            return -1;
        p++;
    }
    int saved_report = ctx->report_mode;
    uint32_t errors = ctx->error_count;
    ctx->report_mode = ZK_REPORT_NONE;
    AttrRecord t;
    int q = ZK_compile_get_nextchar(ctx, text, p, end, &c);
    bool named = starts_type_name(ctx, text, q, end) && read_type_name(ctx, text, &q, end, &t, NULL) &&
                 class_code(t.type_code) && !t.pointer_level && t.type_symbol == cls;
    ctx->report_mode = saved_report;
    ctx->error_count = errors;
    int group = -1;
    if (named) {
        group = ZK_compile_get_nextchar(ctx, text, q, end, &c);
        if (c == '(' || c == '{') {
            int close = skip_balanced(ctx, text, group + 1, end,
                                      c == '(' ? ZK_SKIP_MATCHING_PAREN : ZK_SKIP_MATCHING_BRACE);
            int n = ZK_compile_get_nextchar(ctx, text, close, end, &c);
            if (bare ? (c == ',' || c == '}' || c == ';' || c == ')') : c == ')')
                *after = bare ? n : n + 1;
            else
                group = -1;
        } else {
            group = -1;
        }
    }
    ctx->current_line = line;
    return group;
}

// The '(' of the call that makes up the whole argument at p (bare: standing alone, ending at
// ',', ')', '}' or ';'; else the only argument of the group there), or -1.
static int whole_call_open(CompileContext* ctx, char* text, int p, int end, bool bare)
{
    char c = 0;
    int line = ctx->current_line, last_open = -1, last_close = -1;
    if (!bare) {
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (c != '(') {
            ctx->current_line = line;
            return -1;
        }
        p++;
    }
    for (int guard = 0; guard < (1 << 16); guard++) {
        int q = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (q >= end || c == ',' || c == ')' || c == '}' || c == ';' || c == '?' || c == '=')
            break;
        unsigned char u = (unsigned char)c;
        if (c == '(' || c == '[' || c == '{') {
            int close = skip_balanced(ctx, text, q + 1, end,
                                      c == '(' ? ZK_SKIP_MATCHING_PAREN
                                      : c == '[' ? ZK_SKIP_MATCHING_BRACKET
                                                 : ZK_SKIP_MATCHING_BRACE);
            if (c == '(') {
                last_open = q;
                last_close = close;
            }
            p = close;
            continue;
        }
        p = q + (u < ZK_TOKEN_TEXT ? zk_marker_size(u) : 1);
    }
    int stop = ZK_compile_get_nextchar(ctx, text, p, end, &c);
    ctx->current_line = line;
    // The last group must be the argument's end: nothing after the call.
    return last_open >= 0 && last_close == p && stop >= p && (bare || c == ')') ? last_open : -1;
}

// An argument that is a call returning an object of class cls through a hidden result:
// the call builds its result at `where` (no temporary, no copy); false, with nothing
// written, when the argument is anything else.
static bool call_result_in_place(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls,
                                 const ByteBuffer* where, char* text, int* pos, int end, bool bare)
{
    DeclState* d = decl_state(ctx);
    int open = d && !d->result_target ? whole_call_open(ctx, text, *pos, end, bare) : -1;
    if (open < 0 || !argument_is_class(ctx, text, *pos, end, cls, bare))
        return false;
    int line = ctx->current_line;
    char first = 0;
    int p = bare ? *pos : ZK_compile_get_nextchar(ctx, text, *pos, end, &first) + 1;
    // A silent trial first: only a call whose result goes through the hidden pointer takes it.
    {
        d->result_target = where;
        d->result_target_at = open;
        d->result_target_class = cls;
        d->result_target_used = 0;
        AttrRecord a;
        silent_value_trial(ctx, text, p, end, *frame, &a);
        bool used = d->result_target_used != 0;
        d->result_target = NULL;
        ctx->current_line = line;
        if (!used)
            return false;
    }
    AttrRecord a;
    memset(&a, 0, sizeof a);
    uint8_t stop = 0;
    d->result_target = where;
    d->result_target_at = open;
    d->result_target_class = cls;
    d->result_target_used = 0;
    compile_assignment_expr(ctx, ir, text, &p, end, frame, &a, &stop, 0);
    d->result_target = NULL;
    ir_byte(ctx, ir, ZK_IR_POP);  // the result pointer the call hands back
    char c = 0;
    if (!bare) {
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (c == ')')
            p++;
    }
    *pos = p;
    return true;
}

// The constructor of cls that takes `args` arguments; a single argument of the
// class itself prefers the copy constructor.
static int32_t choose_constructor(CompileContext* ctx, int32_t cls, int args, bool same_class_arg)
{
    int32_t list[ZK_SPECIAL_MAX];
    int n = class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, list, ZK_SPECIAL_MAX);
    int32_t fit = 0;
    for (int i = 0; i < n; i++) {
        int32_t params[ZK_IR_MAX_ARGS];
        int k = function_parameters(ctx, list[i], params, ZK_IR_MAX_ARGS);
        if (k != args && !(k < args && (zk_sym(ctx, list[i])->flags & ZK_SF_VARIADIC)) &&
            !(k > args && parameter_has_default(ctx, params[args])))
            continue;
        if (args == 1) {
            SymbolRecord* p = zk_sym(ctx, params[0]);
            bool copy = class_code(p->type_code) && p->type == cls && !(p->pointer_level && !(p->flags & ZK_SF_REFERENCE));
            if (copy == same_class_arg)
                return list[i];
        }
        if (!fit)
            fit = list[i];
    }
    return fit;
}

// The copy constructor that cls itself declares for a source of its class: the one taking
// a const reference when `from_const` or when it is the only kind, else one taking a plain
// reference; 0 when cls declares none.
// Among the functions of list, the first taking a const reference to cls and
// the first taking a plain one (0 each when none), as their one argument
// (others with defaults behind it, when `defaults` allows them).
static void copy_sources_taken(CompileContext* ctx, int32_t cls, const int32_t* list, int n, bool defaults,
                               int32_t* plain, int32_t* constant)
{
    *plain = *constant = 0;
    for (int i = 0; i < n; i++) {
        int32_t params[ZK_IR_MAX_ARGS];
        int k = function_parameters(ctx, list[i], params, ZK_IR_MAX_ARGS);
        if (k < 1 || (k > 1 && (!defaults || !parameter_has_default(ctx, params[1]))))
            continue;
        SymbolRecord* p = zk_sym(ctx, params[0]);
        if (!(p->flags & ZK_SF_REFERENCE) || p->type != cls || !class_code(p->type_code))
            continue;
        bool c = (qualifier_levels(p->qualifiers) & 1) != 0;
        if (c && !*constant)
            *constant = list[i];
        else if (!c && !*plain)
            *plain = list[i];
    }
}

static int32_t declared_copy_constructor(CompileContext* ctx, int32_t cls, bool from_const)
{
    int32_t list[ZK_SPECIAL_MAX];
    int n = class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, list, ZK_SPECIAL_MAX);
    int32_t plain, constant;
    copy_sources_taken(ctx, cls, list, n, true, &plain, &constant);
    if (from_const)
        return constant;
    return plain ? plain : constant;
}

// The class among cls and its parts (bases, members, theirs when copied implicitly) whose copy
// takes only a plain reference to its source (P(P&)): an implicit copy of cls cannot read a const
// source then. 0 when every copy takes a const source.
static int32_t copy_refusing_part(CompileContext* ctx, int32_t cls, int depth)
{
    if (depth > ZK_SPECIAL_MAX || !zk_sym_valid(ctx, cls))
        return 0;
    if (declared_copy_constructor(ctx, cls, false))
        return declared_copy_constructor(ctx, cls, true) ? 0 : cls;
    for (int k = 0; int32_t b = class_base_written(ctx, cls, k); k++)
        if (int32_t part = copy_refusing_part(ctx, zk_sym(ctx, b)->type, depth + 1))
            return part;
    int32_t found = 0;
    members_each(ctx, cls, [&](int32_t m) {
        int count = 1;
        int32_t c = member_object_class(ctx, m, &count);
        found = c && c != cls && count > 0 ? copy_refusing_part(ctx, c, depth + 1) : 0;
        return !found;
    });
    return found;
}

// A const object of cls copied where some part's copy takes only a plain reference: message 2665
// with that part's constructors and a const source of its class. True when so refused.
static bool const_copy_refused(CompileContext* ctx, int32_t cls)
{
    int32_t part = copy_refusing_part(ctx, cls, 0);
    if (!part)
        return false;
    int32_t list[ZK_OVERLOAD_MAX];
    int n = class_members_named(ctx, part, ZK_NAME_CONSTRUCTOR, list, ZK_OVERLOAD_MAX);
    if (n <= 0)
        return false;
    AttrRecord source;
    memset(&source, 0, sizeof source);
    source.kind = source.type_code = zk_sym(ctx, part)->type_code;
    source.type_symbol = part;
    source.size = zk_sym(ctx, part)->size;
    source.qualifiers = qualifier_encode(1u);
    ZK_compile_err(ZK_MSG_NO_OVERLOAD, ctx, list[0], 1, (int64_t)(intptr_t)&source, 0, -1);
    return true;
}

// The constructor of cls that the arguments at pos choose among several; 0 when
// cls has one or none, or the arguments cannot be read (`failed` after a message).
static int32_t constructor_overload(CompileContext* ctx, int32_t cls, char* text, int pos, int end, bool bare,
                                    bool* failed)
{
    *failed = false;
    int32_t list[ZK_OVERLOAD_MAX];
    int n = class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, list, ZK_OVERLOAD_MAX);
    if (n <= 1)
        return 0;
    AttrRecord* args = (AttrRecord*)calloc(ZK_IR_MAX_ARGS, sizeof(AttrRecord));
    if (!args)
        return 0;
    int line = ctx->current_line;
    int count = parse_call_arg_types(ctx, text, pos, end, args, ZK_IR_MAX_ARGS, bare);
    int32_t ctor = count < 0 ? 0 : resolve_overload_args(ctx, list, n, args, count, -1, 1, line);
    if (count >= 0 && !ctor) {
        *failed = true;
        ctor = list[0];
    }
    free(args);
    return ctor;
}

// The instance of cls's constructor template that the call at pos means, when it fits better than
// each constructor of the class (a constructor wins a tie); 0 when a constructor is the one.
static int32_t template_constructor_choice(CompileContext* ctx, int32_t cls, char* text, int pos, int end,
                                           bool plain_ones, bool bare)
{
    AttrRecord* args = (AttrRecord*)calloc(ZK_IR_MAX_ARGS, sizeof(AttrRecord));
    if (!args)
        return 0;
    int report = ctx->report_mode, line = ctx->current_line;
    unsigned errors = ctx->error_count;
    ctx->report_mode = ZK_REPORT_NONE;
    int count = parse_call_arg_types(ctx, text, pos, end, args, ZK_IR_MAX_ARGS, bare);
    int32_t list[ZK_OVERLOAD_MAX];
    int n = plain_ones ? class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, list, ZK_OVERLOAD_MAX) : 0;
    int best = -1;
    for (int i = 0; i < n && count >= 0; i++) {
        int c = overload_candidate_cost(ctx, list[i], args, count, ZK_OBJECT_NONE);
        if (c >= 0 && (best < 0 || c < best))
            best = c;
    }
    int32_t chosen = 0;
    if (count >= 0 && best != 0) {
        int32_t t = member_template_constructor(ctx, text, pos, end, cls);
        int c = t ? overload_candidate_cost(ctx, t, args, count, ZK_OBJECT_NONE) : -1;
        if (c >= 0 && (best < 0 || c < best))
            chosen = t;
    }
    ctx->report_mode = report;
    ctx->error_count = errors;
    ctx->current_line = line;
    free(args);
    if (!chosen && best < 0 && count >= 0) {
        // Nothing fits: the template's own message says why.
        chosen = member_template_constructor(ctx, text, pos, end, cls);
        ctx->current_line = line;
    }
    return chosen;
}

static void construct_members(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls,
                              const ByteBuffer* where, int depth);
bool object_copy_construct(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, const ByteBuffer* dest);
static void implicit_copy(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, int32_t source,
                          const ByteBuffer* where);

// `size` bytes copied from the address that `from` pushes to the one that `to` pushes.
static void block_copy(CompileContext* ctx, ByteBuffer* ir, const ByteBuffer* from, const ByteBuffer* to, int32_t size)
{
    if (size <= 0)
        return;
    put_code(ctx, ir, from);
    ir_item32(ctx, ir, ZK_IR_STRUCT_VALUE, size);
    put_code(ctx, ir, to);
    ir_item32(ctx, ir, ZK_IR_BLOCK_STORE, size);
    ir_byte(ctx, ir, ZK_IR_POP);
}

enum { ZK_COPY_PARTS_DEPTH_MAX = 32 };  // parts within parts copied implicitly, at most this deep

// After the bytes of an object are copied: each non-virtual base and member
// whose class copies by a constructor of its own copied by it, from the
// object whose address `src` pushes to the one at `where`. Beside virtual
// bases (shared) a part with virtual bases of its own keeps its bytes.
static void copy_parts_by_constructors(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls,
                                       const ByteBuffer* src, const ByteBuffer* where, bool shared, int depth = 0,
                                       int from_const = -1)
{
    // The implicit copy reads its source as const when every part can be copied so.
    if (from_const < 0)
        from_const = !copy_refusing_part(ctx, cls, 0);
    ByteBuffer at = { NULL, 0, 0 };
    auto copy_part = [&](int32_t part, int32_t offset) {
        if ((shared && class_has_virtual_bases(ctx, part)) || !offset_code(ctx, where, offset, &at))
            return;
        if (!(zk_sym(ctx, part)->flags & ZK_CF_HAS_CONSTRUCTOR)) {
            // A part copied implicitly itself: its own parts that copy by constructors.
            if (depth >= ZK_COPY_PARTS_DEPTH_MAX || class_has_virtual_bases(ctx, part))
                return;
            ByteBuffer from = { NULL, 0, 0 };
            if (offset_code(ctx, src, offset, &from)) {
                ByteBuffer to = at;
                at.data = NULL;
                at.length = at.capacity = 0;
                copy_parts_by_constructors(ctx, ir, frame, part, &from, &to, shared, depth + 1, from_const);
                free(to.data);
            }
            free(from.data);
            return;
        }
        put_code(ctx, ir, src);
        if (offset)
            ir_push_add_imm(ctx, ir, offset);
        object_copy_construct_from(ctx, ir, frame, part, &at, from_const != 0);
    };
    for (int k = 0; int32_t b = class_base_written(ctx, cls, k); k++)
        if (!(zk_sym(ctx, b)->flags & ZK_BASE_VIRTUAL))
            copy_part(zk_sym(ctx, b)->type, zk_sym(ctx, b)->address);
    members_each(ctx, cls, [&](int32_t m) {
        int count = 1;
        int32_t c = member_object_class(ctx, m, &count);
        for (int i = 0; c && i < count; i++)  // an array member element by element
            copy_part(c, zk_sym(ctx, m)->address + i * zk_sym(ctx, c)->size);
        return true;
    });
    free(at.data);
}

// The implicit copy of a class with virtual bases: the bytes of its own part,
// and of each virtual base from wherever the source holds it; the virtual
// bases and members that copy by a constructor of their own copied by it;
// then the object's tables are its own class's again. A non-virtual base
// that has virtual bases is copied as bytes.
static void implicit_copy_shared(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, int32_t source,
                                 const ByteBuffer* where)
{
    ByteBuffer src = { NULL, 0, 0 }, from = { NULL, 0, 0 }, at = { NULL, 0, 0 };
    ir_push_varref(ctx, &src, source);
    ir_byte(ctx, &src, ctx->target.ir_load_pointer);
    block_copy(ctx, ir, &src, where, class_nv_size(ctx, cls));
    int32_t vbases[ZK_VBASES_MAX];
    int n = class_virtual_bases_built(ctx, cls, vbases, ZK_VBASES_MAX);
    for (int i = 0; i < n; i++) {
        int32_t v = vbases[i];
        from.length = 0;
        ir_push_base_address(ctx, &from, &src, cls, v);
        if (!offset_code(ctx, where, virtual_base_complete_offset(ctx, cls, v), &at))
            break;
        if ((zk_sym(ctx, v)->flags & ZK_CF_HAS_CONSTRUCTOR) && !class_has_virtual_bases(ctx, v)) {
            put_code(ctx, ir, &from);
            object_copy_construct_from(ctx, ir, frame, v, &at, !copy_refusing_part(ctx, cls, 0));
        } else if (!(zk_sym(ctx, v)->flags & ZK_CF_EMPTY)) {
            block_copy(ctx, ir, &from, &at, class_nv_size(ctx, v));
        }
    }
    copy_parts_by_constructors(ctx, ir, frame, cls, &src, where, true);
    vtable_pointer_store(ctx, ir, cls, where);
    free(src.data);
    free(from.data);
    free(at.data);
}

// The implicit copy constructor: the object's bytes copied, then each member
// and base whose class copies by a constructor of its own copied by it.
static void implicit_copy(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, int32_t source,
                          const ByteBuffer* where)
{
    if (class_has_virtual_bases(ctx, cls)) {
        implicit_copy_shared(ctx, ir, frame, cls, source, where);
        return;
    }
    int32_t size = zk_sym(ctx, cls)->size;
    ir_push_varref(ctx, ir, source);
    ir_byte(ctx, ir, ctx->target.ir_load_pointer);
    ir_item32(ctx, ir, ZK_IR_STRUCT_VALUE, size);
    put_code(ctx, ir, where);
    ir_item32(ctx, ir, ZK_IR_BLOCK_STORE, size);
    ir_byte(ctx, ir, ZK_IR_POP);
    ByteBuffer src = { NULL, 0, 0 };
    ir_push_varref(ctx, &src, source);
    ir_byte(ctx, &src, ctx->target.ir_load_pointer);
    copy_parts_by_constructors(ctx, ir, frame, cls, &src, where, false);
    free(src.data);
    if (class_has_vtable(ctx, cls))
        vtable_pointer_store(ctx, ir, cls, where);  // a copy of a base part (a derived source): the class's own tables
}

// The copy assignment operator that cls itself declares: operator= taking a reference to cls
// (const when `from_const` asks for it, else the plain one first); 0 when it declares none.
int32_t declared_copy_assignment(CompileContext* ctx, int32_t cls, bool from_const)
{
    int name = ctx->operator_names[ZK_OPC_ASSIGN_NAME];
    int32_t list[ZK_OVERLOAD_MAX];
    int n = name ? class_members_named(ctx, cls, name, list, ZK_OVERLOAD_MAX) : 0;
    int32_t plain, constant;
    copy_sources_taken(ctx, cls, list, n, false, &plain, &constant);
    if (from_const)
        return constant ? constant : plain;
    return plain ? plain : constant;
}

// True when an implicit assignment of cls must run code: a base or member (an object of a
// class) is assigned by an operator= of its own, here or further down.
bool class_assigns_by_code(CompileContext* ctx, int32_t cls, int depth)
{
    if (depth > ZK_SPECIAL_MAX || !zk_sym_valid(ctx, cls) || ctx->settings.c_mode_depth)
        return false;
    if (depth > 0 && declared_copy_assignment(ctx, cls, false))
        return true;
    for (int k = 0; int32_t b = class_base_written(ctx, cls, k); k++)
        if (class_assigns_by_code(ctx, zk_sym(ctx, b)->type, depth + 1))
            return true;
    bool any = false;
    members_each(ctx, cls, [&](int32_t m) {
        int count = 1;
        int32_t c = member_object_class(ctx, m, &count);
        any = c && c != cls && count > 0 && class_assigns_by_code(ctx, c, depth + 1);
        return !any;
    });
    return any;
}

// The part of class `part` at `offset` of the object in slot `target` assigned from the
// same part of the object in slot `source`: by its own operator= (taking a const source
// when it has one), else part by part.
static void assign_part(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t part, int32_t offset,
                        int32_t source, int32_t target, int depth)
{
    int32_t f = declared_copy_assignment(ctx, part, true);
    if (!f) {
        object_implicit_assign(ctx, ir, frame, part, source, target, offset, depth + 1);
        return;
    }
    ir_byte(ctx, ir, ZK_IR_CALL_OPEN);
    ir_push_varref(ctx, ir, source);
    ir_byte(ctx, ir, ctx->target.ir_load_pointer);
    if (offset)
        ir_push_add_imm(ctx, ir, offset);
    ir_arg_item(ctx, ir, ZK_IR_AK_POINTER);
    ir_push_varref(ctx, ir, target);
    ir_byte(ctx, ir, ctx->target.ir_load_pointer);
    if (offset)
        ir_push_add_imm(ctx, ir, offset);
    ir_arg_item(ctx, ir, ZK_IR_AK_POINTER);
    AttrRecord r;
    ZK_compile_parapos_to_pattr(ctx, f, &r, 0);
    r.symbol = f;
    int level = ir_emit_call(ctx, ir, 2 * ctx->target.pointer_size, -1, -1, 0, &r, f, 0);
    ir_discard_result(ctx, ir, &r, level);
    zk_sym(ctx, f)->flags |= ZK_SF_USED;
}

void object_implicit_assign(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, int32_t source,
                            int32_t target, int32_t base, int depth)
{
    if (depth > ZK_SPECIAL_MAX || !zk_sym_valid(ctx, cls))
        return;
    ByteBuffer from = { NULL, 0, 0 }, to = { NULL, 0, 0 };
    int32_t done = 0;  // bytes of the object before this offset are assigned
    // The target keeps its table pointers: they belong to what it is, not to what it is assigned.
    int32_t pointers[ZK_TABLE_POINTERS_MAX];
    int npointers = class_table_pointers(ctx, cls, pointers, ZK_TABLE_POINTERS_MAX), next_pointer = 0;
    // The bytes from `done` up to `offset` copied as they are.
    auto plain_to = [&](int32_t offset) {
        if (offset <= done)
            return;
        from.length = to.length = 0;
        ir_push_varref(ctx, &from, source);
        ir_byte(ctx, &from, ctx->target.ir_load_pointer);
        if (base + done)
            ir_push_add_imm(ctx, &from, base + done);
        ir_push_varref(ctx, &to, target);
        ir_byte(ctx, &to, ctx->target.ir_load_pointer);
        if (base + done)
            ir_push_add_imm(ctx, &to, base + done);
        block_copy(ctx, ir, &from, &to, offset - done);
        done = offset;
    };
    // The same, stepping over the table pointers.
    auto bytes_to = [&](int32_t offset) {
        for (;;) {
            while (next_pointer < npointers && pointers[next_pointer] < done)
                next_pointer++;
            if (next_pointer >= npointers || pointers[next_pointer] >= offset)
                break;
            int32_t slot = pointers[next_pointer++];
            plain_to(slot);
            if (slot + ctx->target.pointer_size > done)
                done = slot + ctx->target.pointer_size;
        }
        plain_to(offset);
    };
    auto part = [&](int32_t c, int32_t offset, int count) {
        if (!class_assigns_by_code(ctx, c, 1) || offset < done)
            return;
        bytes_to(offset);
        int32_t size = zk_sym(ctx, c)->size;
        for (int i = 0; i < count; i++)
            assign_part(ctx, ir, frame, c, base + offset + i * size, source, target, depth);
        done = offset + count * size;
    };
    for (int k = 0; int32_t b = class_base_written(ctx, cls, k); k++)
        part(zk_sym(ctx, b)->type, zk_sym(ctx, b)->address, 1);
    members_each(ctx, cls, [&](int32_t m) {
        int count = 1;
        int32_t c = member_object_class(ctx, m, &count);
        if (c && c != cls && count > 0)
            part(c, zk_sym(ctx, m)->address, count);
        return true;
    });
    bytes_to(zk_sym(ctx, cls)->size);
    free(from.data);
    free(to.data);
}

void bound_to_base(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, AttrRecord* v, const AttrRecord* target)
{
    if (!class_code(v->type_code) || !class_code(target->type_code) || v->type_symbol == target->type_symbol)
        return;
    if (base_is_virtual_route(ctx, v->type_symbol, target->type_symbol)) {
        AttrRecord from = *v, to = *target;
        from.pointer_level = to.pointer_level = 1;
        from.flags &= ~(uint32_t)ZK_SF_FUNCTION;
        class_pointer_to_base(ctx, ir, &from, &to, frame);
        return;
    }
    int32_t base = base_offset_find(ctx, v->type_symbol, target->type_symbol);
    if (base)
        ir_push_add_imm(ctx, ir, base);  // a base of the object: its subobject's address
}

// The source of a copy (form 1: "(x)", form 2: x alone at *pos): its address kept in a temporary.
static int32_t copy_source(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, char* text, int* pos, int end,
                           int form, bool* source_const = NULL)
{
    char c = 0;
    if (form == ZK_INIT_GROUP)
        *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c) + 1;
    AttrRecord v;
    memset(&v, 0, sizeof v);
    uint8_t stop = 0;
    // The source's address is taken: a class result that comes back in a register gets a slot.
    // What the expression defers (a conditional's branches) runs here, before the copy.
    DeferredMarks marks;
    deferred_mark(ctx, ir, &marks);
    ctx->address_of_depth++;
    int lr = compile_assignment_expr(ctx, ir, text, pos, end, frame, &v, &stop, 0);
    ctx->address_of_depth--;
    reference_to_object(&v, &lr);
    if (source_const)
        *source_const = lr != ZK_LEVEL_VALUE && ((qualifier_levels(v.qualifiers) >> v.pointer_level) & 1);
    if (ir->length >= ZK_IR_LEN_WORD && (uint8_t)ir->data[ir->length - 1] == ZK_IR_STRUCT_VALUE) {
        ir->length -= ZK_IR_LEN_WORD;
    } else if (lr == ZK_LEVEL_VALUE && class_code(v.kind) && !v.pointer_level &&
               (v.size == 1 || v.size == 2 || v.size == 4 || v.size == 8)) {
        // A small class result comes back as an integer: it is given an address first.
        int32_t slot = alloc_slot(ctx, ir, frame, v.size < 4 ? 4 : v.size);
        ir_push_varref(ctx, ir, slot);
        ir_byte(ctx, ir, v.size == 8 ? ZK_IR_STORE64 : v.size == 4 ? ZK_IR_STORE32
                         : v.size == 2 ? ZK_IR_STORE16 : ZK_IR_STORE8);
        ir_byte(ctx, ir, ZK_IR_POP);
        ir_push_varref(ctx, ir, slot);
    }
    int32_t source = ir_temp_slot(ctx, ir, frame);
    deferred_flush(ctx, ir, &marks, 0);
    if (form == ZK_INIT_GROUP) {
        *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
        if (c == ')')
            (*pos)++;
    }
    return source;
}

// The constructor of cls that takes one initializer_list (the rest defaulted), or 0.
int32_t init_list_constructor(CompileContext* ctx, int32_t cls)
{
    int32_t list[ZK_SPECIAL_MAX];
    int n = class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, list, ZK_SPECIAL_MAX);
    for (int i = 0; i < n; i++) {
        int32_t params[ZK_IR_MAX_ARGS];
        int k = function_parameters(ctx, list[i], params, ZK_IR_MAX_ARGS);
        if (k >= 1 && init_list_parameter(ctx, params[0]) && (k == 1 || parameter_has_default(ctx, params[1])))
            return list[i];
    }
    return 0;
}

// True when the text at pos is a brace list with at least one element.
bool filled_brace_list(CompileContext* ctx, const char* text, int pos, int end)
{
    int line = ctx->current_line;
    char c = 0;
    int p = ZK_compile_get_nextchar(ctx, text, pos, end, &c);
    bool open = c == '{';
    if (open)
        ZK_compile_get_nextchar(ctx, text, p + 1, end, &c);
    ctx->current_line = line;
    return open && c != '}';
}

static void construct_declared(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls,
                               const ByteBuffer* where, int count, char* text, int* pos, int end, char next,
                               bool array);

// Builds `count` objects of class cls from `where` on: by the constructor
// that fits the arguments (form 1: the group "(...)" at *pos, form 2: one
// argument standing alone there, form 0: none), or member by member when the
// class has no constructor. Returns false after a message when none fits.
bool construct_object(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, const ByteBuffer* where,
                      int count, char* text, int* pos, int end, int form, int depth)
{
    if (depth > ZK_SPECIAL_MAX || !zk_sym_valid(ctx, cls))
        return false;
    int args = form == ZK_INIT_GROUP ? call_argument_count(ctx, text, *pos, end) : form == ZK_INIT_BARE ? 1 : 0;
    if (args < 0)
        args = 0;
    bool has_user = special_member(ctx, cls, ZK_NAME_CONSTRUCTOR) != 0;
    bool braced = form == ZK_INIT_BARE && text && count == 1 && filled_brace_list(ctx, text, *pos, end);
    if (braced && init_list_class(ctx, cls, NULL, NULL)) {
        // An initializer_list object straight from the list.
        AttrRecord r;
        memset(&r, 0, sizeof r);
        compile_init_list(ctx, ir, text, pos, end, frame, cls, where, &r);
        ir_byte(ctx, ir, ZK_IR_POP);
        return true;
    }
    int32_t list_ctor = braced ? init_list_constructor(ctx, cls) : 0;
    int after = 0, group = has_user && args == 1 && count == 1 && !list_ctor && form != ZK_INIT_NONE
                              ? in_place_group(ctx, text, *pos, end, cls, form == ZK_INIT_BARE, &after)
                              : -1;
    if (group >= 0) {
        // T x = T(args), an element T(args): built where it stands, as T x(args) is.
        construct_declared(ctx, ir, frame, cls, where, 1, text, &group, end, text[group], false);
        *pos = after;
        return true;
    }
    if (args == 1 && count == 1 && !list_ctor && form != ZK_INIT_NONE && frame &&
        call_result_in_place(ctx, ir, frame, cls, where, text, pos, end, form == ZK_INIT_BARE))
        return true;  // T x = f(): f's result is x
    if (args == 1 && count == 1 && has_user && form != ZK_INIT_NONE && text && !ctx->settings.c_mode_depth &&
        lambda_construct_in_place(ctx, ir, frame, cls, where, text, pos, end, form == ZK_INIT_BARE))
        return true;  // auto f = [captures] ...: the closure is f
    if (args == 1 && count == 1 && !list_ctor && !own_copy_constructor(ctx, cls) &&
        argument_is_class(ctx, text, *pos, end, cls, form == ZK_INIT_BARE)) {
        // A copy without a copy constructor of its own: the implicit one.
        bool source_const = false;
        int32_t source = copy_source(ctx, ir, frame, text, pos, end, form, &source_const);
        if (source_const && const_copy_refused(ctx, cls))
            return false;
        implicit_copy(ctx, ir, frame, cls, source, where);
        return true;
    }
    int32_t sliced = args == 1 && count == 1 && !list_ctor && !own_copy_constructor(ctx, cls) && text
                         ? argument_derived_offset(ctx, text, *pos, end, cls, form == ZK_INIT_BARE)
                         : -1;
    if (sliced >= 0) {
        // A derived object copied into one of its base class: its base part, the tables the base's own.
        bool source_const = false;
        int32_t whole = copy_source(ctx, ir, frame, text, pos, end, form, &source_const);
        if (source_const && const_copy_refused(ctx, cls))
            return false;
        ir_push_varref(ctx, ir, whole);
        ir_byte(ctx, ir, ctx->target.ir_load_pointer);
        if (sliced)
            ir_push_add_imm(ctx, ir, sliced);
        int32_t source = ir_temp_slot(ctx, ir, frame);
        implicit_copy(ctx, ir, frame, cls, source, where);
        return true;
    }
    int32_t template_ctor = 0;
    if ((form == ZK_INIT_GROUP || (form == ZK_INIT_BARE && args == 1)) && text && args > 0 &&
        !ctx->settings.c_mode_depth && member_template_constructor(ctx, NULL, 0, 0, cls)) {
        // A constructor template: its instance for these arguments, when it fits better than every constructor.
        template_ctor = template_constructor_choice(ctx, cls, text, *pos, end, has_user, form == ZK_INIT_BARE);
        if (template_ctor)
            has_user = true;
    }
    if (!has_user) {
        if (args > 0) {
            ZK_compile_err(ZK_MSG_NO_CONSTRUCTOR, ctx, cls, cls, ZK_AT_NO_CONSTRUCTOR, 0, -1);
            if (form == ZK_INIT_GROUP)
                call_argument_skip(ctx, text, pos, end);
            return false;
        }
        if (form == ZK_INIT_GROUP)
            call_argument_skip(ctx, text, pos, end);
        ByteBuffer at = { NULL, 0, 0 };
        int32_t size = zk_sym(ctx, cls)->size;
        for (int i = 0; i < count; i++)
            if (offset_code(ctx, where, i * size, &at))
                construct_members(ctx, ir, frame, cls, &at, depth + 1);
        free(at.data);
        return true;
    }
    bool unresolved = false;
    // A filled brace list chooses the initializer_list constructor before all others.
    int32_t ctor = template_ctor ? template_ctor
                   : list_ctor    ? list_ctor
                   : form && text ? constructor_overload(ctx, cls, text, *pos, end, form == ZK_INIT_BARE, &unresolved)
                                  : 0;
    if (!ctor) {
        bool same = args == 1 && argument_is_class(ctx, text, *pos, end, cls, form == ZK_INIT_BARE);
        ctor = choose_constructor(ctx, cls, args, same);
    }
    if (!ctor) {
        ZK_compile_err(ZK_MSG_NO_CONSTRUCTOR, ctx, cls, cls, ZK_AT_NO_CONSTRUCTOR, 0, -1);
        if (form == ZK_INIT_GROUP)
            call_argument_skip(ctx, text, pos, end);
        return false;
    }
    member_access_check(ctx, ctor, cls, cls, 0, ZK_ACCESS_AT_CONSTRUCTOR, -1);
    int32_t size = zk_sym(ctx, cls)->size;
    int start = form ? *pos : 0, line = ctx->current_line;
    ByteBuffer at = { NULL, 0, 0 };
    for (int i = 0; i < count; i++) {
        if (!offset_code(ctx, where, i * size, &at))
            break;
        if (form) {
            *pos = start;   // each element of an array takes the same arguments
            ctx->current_line = line;
        }
        uint8_t next = 0;
        int params = -1, number = -1, convention = 0;
        int saved_report = ctx->report_mode;
        if (unresolved)
            ctx->report_mode = ZK_REPORT_NONE;  // reported as a whole: no message for each argument
        int32_t area = compile_call_args(ctx, form ? text : NULL, pos, end, frame, ir, ctor, &next,
                                         form == ZK_INIT_BARE ? ZK_CALL_ARGS_BARE : 0, &params, &number,
                                         &convention, NULL, 0);
        ctx->report_mode = saved_report;
        put_code(ctx, ir, &at);
        ir_arg_item(ctx, ir, ZK_IR_AK_POINTER);
        area += ctx->target.pointer_size;
        AttrRecord r;
        ZK_compile_parapos_to_pattr(ctx, ctor, &r, 0);
        r.symbol = ctor;
        ir_emit_call(ctx, ir, area, params, number, convention, &r, ctor, 0);
        zk_sym(ctx, ctor)->flags |= ZK_SF_USED;
    }
    free(at.data);
    return true;
}

bool construct_in_place(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, const ByteBuffer* where,
                        char* text, int* pos, int end)
{
    if (!zk_sym_valid(ctx, cls) || !special_member(ctx, cls, ZK_NAME_CONSTRUCTOR))
        return false;
    if (!ctx->settings.c_mode_depth && lambda_construct_in_place(ctx, ir, frame, cls, where, text, pos, end, true))
        return true;
    int after = 0, group = in_place_group(ctx, text, *pos, end, cls, true, &after);
    if (group < 0 || (text[group] == '{' && (init_list_constructor(ctx, cls) || init_list_class(ctx, cls, NULL, NULL))))
        return false;
    construct_declared(ctx, ir, frame, cls, where, 1, text, &group, end, text[group], false);
    *pos = after;
    return true;
}

// An array of objects from "{ a, b, ... }" at *pos: each element from its value, the rest by default.
static void construct_from_list(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls,
                                const ByteBuffer* where, int count, char* text, int* pos, int end)
{
    char c = 0;
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c) + 1;
    int32_t size = zk_sym(ctx, cls)->size;
    ByteBuffer at = { NULL, 0, 0 };
    int i = 0;
    for (; i < count; i++) {
        *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
        if (c == '}' || !offset_code(ctx, where, i * size, &at))
            break;
        if (c == '{' && class_declares_constructor(ctx, cls))
            construct_declared(ctx, ir, frame, cls, &at, 1, text, pos, end, '{', false);  // {args}: T(args)
        else if (c == '{' && !class_has_vtable(ctx, cls) && !class_base_record(ctx, cls, 0))
            compile_class_list_at(ctx, text, pos, end, ir, frame, cls, &at);  // an aggregate, member by member
        else
            construct_object(ctx, ir, frame, cls, &at, 1, text, pos, end, ZK_INIT_BARE, 0);
        *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
        if (c == ',')
            (*pos)++;
    }
    for (int k = i; k < count; k++)
        if (offset_code(ctx, where, k * size, &at))
            construct_object(ctx, ir, frame, cls, &at, 1, NULL, NULL, 0, ZK_INIT_NONE, 0);
    free(at.data);
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    if (c == '}')
        (*pos)++;
    else
        error_syntax_expected(ctx, text, *pos, end, '}', ZK_SITE_INIT_ENTRY);
}

// The object at `where` from its declarator's initialiser: "(args)", "= value", "= { values }" for an
// array, or none (next is the character after the declarator, *pos before it).
static void construct_declared(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls,
                               const ByteBuffer* where, int count, char* text, int* pos, int end, char next,
                               bool array)
{
    if (next == '(') {
        construct_object(ctx, ir, frame, cls, where, count, text, pos, end, ZK_INIT_GROUP, 0);
        return;
    }
    if (next == '{' && array) {
        construct_from_list(ctx, ir, frame, cls, where, count, text, pos, end);
        return;
    }
    if (next == '{' && filled_brace_list(ctx, text, *pos, end) &&
        (init_list_class(ctx, cls, NULL, NULL) || init_list_constructor(ctx, cls))) {
        // T x{a, b} with an initializer_list constructor: the list is its one argument.
        construct_object(ctx, ir, frame, cls, where, count, text, pos, end, ZK_INIT_BARE, 0);
        return;
    }
    if (next == '{' && count == 1 && !class_declares_constructor(ctx, cls) && !class_has_vtable(ctx, cls) &&
        !class_base_record(ctx, cls, 0) && filled_brace_list(ctx, text, *pos, end)) {
        // An aggregate member m{a, b} of an initialiser list: member by member from the list.
        *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &next);
        compile_class_list_at(ctx, text, pos, end, ir, frame, cls, where);
        return;
    }
    if (next == '{') {
        // T x{a, b} calls the constructor as T x(a, b) does: the braces read as parentheses meanwhile.
        int line = ctx->current_line;
        char c = 0;
        int open = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
        int close = skip_balanced(ctx, text, open + 1, end, ZK_SKIP_MATCHING_BRACE) - 1;
        ctx->current_line = line;
        bool swapped = close > open && text[close] == '}';
        if (swapped) {
            text[open] = '(';
            text[close] = ')';
        }
        construct_object(ctx, ir, frame, cls, where, count, text, pos, end, ZK_INIT_GROUP, 0);
        if (swapped) {
            text[open] = '{';
            text[close] = '}';
        }
        return;
    }
    if (next != '=') {
        construct_object(ctx, ir, frame, cls, where, count, NULL, NULL, 0, ZK_INIT_NONE, 0);
        return;
    }
    char c = 0;
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &c) + 1;
    int p = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    if (array && c == '{') {
        construct_from_list(ctx, ir, frame, cls, where, count, text, pos, end);
    } else if (c == '{' && count == 1 && class_declares_constructor(ctx, cls)) {
        // T x = {a, b} calls the constructor as T x{a, b} does.
        *pos = p;
        construct_declared(ctx, ir, frame, cls, where, 1, text, pos, end, '{', false);
    } else if (c == '{' && count == 1 && !class_has_vtable(ctx, cls) && !class_base_record(ctx, cls, 0)) {
        // An aggregate whose members have constructors: member by member from the list.
        *pos = p;
        compile_class_list_at(ctx, text, pos, end, ir, frame, cls, where);
    } else {
        construct_object(ctx, ir, frame, cls, where, count, text, pos, end, ZK_INIT_BARE, 0);
    }
}

// The members of an object that need it built, in declaration order, by their default constructors.
static void construct_members(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls,
                              const ByteBuffer* where, int depth)
{
    ByteBuffer at = { NULL, 0, 0 };
    for (int k = 0; int32_t b = class_base_written(ctx, cls, k); k++) {
        int32_t base = zk_sym(ctx, b)->type;
        if (class_needs_construction(ctx, base, depth) && offset_code(ctx, where, zk_sym(ctx, b)->address, &at))
            construct_object(ctx, ir, frame, base, &at, 1, NULL, NULL, 0, ZK_INIT_NONE, depth + 1);
    }
    vtable_pointer_store(ctx, ir, cls, where);
    members_each(ctx, cls, [&](int32_t p) {
        int count = 1;
        int32_t c = member_object_class(ctx, p, &count);
        if (c && count > 0 && class_needs_construction(ctx, c, depth) &&
            offset_code(ctx, where, zk_sym(ctx, p)->address, &at))
            construct_object(ctx, ir, frame, c, &at, count, NULL, NULL, 0, ZK_INIT_NONE, depth + 1);
        return true;
    });
    free(at.data);
}

// The live objects of the function being compiled: each destroyed when its scope is left.
struct LiveObject {
    int32_t address;   // slot id of the object
    int32_t cls;
    int32_t count;
    int32_t depth;     // scope depth of its declaration
};
static_assert(sizeof(LiveObject) == 16, "LiveObject size");

void live_object_add(CompileContext* ctx, int32_t address, int32_t cls, int count)
{
    DeclState* d = decl_state(ctx);
    if (!d)
        return;
    if (d->live_count >= d->live_capacity &&
        !ZK_growRealloc((void**)&d->live_objects, d->live_count, &d->live_capacity, 1, (int)sizeof(LiveObject),
                        ZK_LIVE_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_LIVE_OBJECTS, 0, 0, 0, -1);
        return;
    }
    LiveObject* l = (LiveObject*)d->live_objects + d->live_count++;
    l->address = address;
    l->cls = cls;
    l->count = count;
    l->depth = ctx->scope_depth;
}

// A block of the stack (a variable-length array) joins the live objects, numbered in the
// function; its entry names the array's symbol, whose slot holds the block's address.
void live_stack_block_add(CompileContext* ctx, int32_t array)
{
    DeclState* d = decl_state(ctx);
    if (d)
        live_object_add(ctx, array, ZK_LIVE_STACK_BLOCK, ++d->vla_serial);
}

// The stack given back to where it was before live object `first` was allocated: above the
// newest block of the stack that lives on, or at the fixed frame.
static void stack_blocks_release(CompileContext* ctx, ByteBuffer* ir, int first)
{
    const LiveObject* all = (const LiveObject*)ctx->decl->live_objects;
    int32_t keep = 0;
    for (int k = first - 1; k >= 0 && !keep; k--)
        if (all[k].cls == ZK_LIVE_STACK_BLOCK && zk_sym_valid(ctx, all[k].address))
            keep = zk_sym(ctx, all[k].address)->address;
    stack_release_code(ctx, ir, keep);
}

// Destroys live objects last to first from the newest down to index `keep`; the blocks of the
// stack among them are given back after the last destructor, except on the way out of the
// function (depth -1), whose epilogue gives back the whole stack.
static void live_objects_unwind(CompileContext* ctx, ByteBuffer* ir, int keep, bool leaving_function)
{
    DeclState* d = ctx->decl;
    ByteBuffer at = { NULL, 0, 0 };
    int oldest_block = -1;
    for (int i = d->live_count - 1; i >= keep; i--) {
        LiveObject l = ((LiveObject*)d->live_objects)[i];
        if (l.cls == ZK_LIVE_STACK_BLOCK) {
            oldest_block = i;
            continue;
        }
        at.length = 0;
        ir_push_varref(ctx, &at, l.address);
        destroy_object(ctx, ir, l.cls, &at, l.count, 0);
    }
    free(at.data);
    if (oldest_block >= 0 && !leaving_function)
        stack_blocks_release(ctx, ir, oldest_block);
}

// Destroys, the newest first, the live objects declared deeper than `depth`;
// `drop` also forgets them (their scope closes here).
void live_objects_destroy(CompileContext* ctx, ByteBuffer* ir, int depth, bool drop)
{
    DeclState* d = ctx->decl;
    if (!d || !d->live_count)
        return;
    int i = d->live_count - 1;
    while (i >= 0 && ((LiveObject*)d->live_objects)[i].depth > depth)
        i--;
    live_objects_unwind(ctx, ir, i + 1, depth < 0);
    if (drop)
        d->live_count = i + 1;
}

void live_objects_forget(CompileContext* ctx, int depth)
{
    DeclState* d = ctx->decl;
    if (!d)
        return;
    if (depth < 0) {
        d->live_labels.count = 0;
        d->vla_gotos.count = 0;
        d->vla_serial = 0;
    }
    while (d->live_count > 0 && ((LiveObject*)d->live_objects)[d->live_count - 1].depth > depth)
        d->live_count--;
}

// The current object's address plus a member offset.
static void this_member_code(CompileContext* ctx, int32_t offset, ByteBuffer* out)
{
    out->length = 0;
    ir_push_object_ptr(ctx, out, 0);
    if (offset)
        ir_push_add_imm(ctx, out, offset);
}

// In a constructor or destructor of a class with virtual bases the object
// pointer comes with its low bit set when the object is a base subobject of a
// larger one, whose own constructor builds (and destructor destroys) the
// virtual bases. The bit moves into a local flag and leaves `this`.
static int32_t base_part_flag_take(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t function)
{
    bool wide = ctx->target.pointer_size == 8;
    int32_t slot = alloc_slot(ctx, ir, frame, ctx->target.pointer_size);
    for (int k = 0; k < 2; k++) {
        ir_push_object_ptr(ctx, ir, 0);
        int64_t mask = k == 0 ? ZK_BASE_PART_BIT : ~(int64_t)ZK_BASE_PART_BIT;
        if (wide)
            ir_item64(ctx, ir, ZK_IR_INT64, mask);
        else
            ir_item32(ctx, ir, ZK_IR_INT32, (int32_t)mask);
        ir_byte(ctx, ir, wide ? ZK_IR_AND64 : ZK_IR_AND32);
        if (k == 0) {
            ir_store_to_slot(ctx, ir, slot);
        } else {
            ir_item32(ctx, ir, this_argument_test(ctx, function) ? ZK_IR_PARAM_SLOT : ZK_IR_LOCAL_SLOT, 0);
            ir_byte(ctx, ir, ctx->target.ir_store_pointer);
            ir_byte(ctx, ir, ZK_IR_POP);
        }
    }
    if (DeclState* d = decl_state(ctx))
        d->base_part_flag = slot;
    return slot;
}

// A branch on the "base subobject" flag, taken when it is set (when_set) or clear; the place to patch.
static int32_t branch_on_base_flag(CompileContext* ctx, ByteBuffer* ir, int32_t flag, int when_set)
{
    AttrRecord p;
    memset(&p, 0, sizeof p);
    p.kind = ZK_TC_POINTER;
    p.type_code = ZK_TC_VOID;
    p.pointer_level = 1;
    p.size = ctx->target.pointer_size;
    ir_push_varref(ctx, ir, flag);
    ir_byte(ctx, ir, ctx->target.ir_load_pointer);
    return ir_branch_on_value(ctx, ir, &p, when_set);
}

// A branch taken when the flag says "base subobject"; the place to patch.
static int32_t branch_if_base_part(CompileContext* ctx, ByteBuffer* ir, int32_t flag)
{
    return branch_on_base_flag(ctx, ir, flag, 1);
}

static void branch_here(ByteBuffer* ir, int32_t skip)
{
    if (skip >= 0 && skip + 4 <= ir->length)
        zk_ir_write32(ir->data + skip, ir->length - skip);
}

// Run for a base subobject only: the table pointers inside the virtual bases of base record b
// take b's tables before it is built or destroyed (down), and cls's own again after (up).
static void base_part_relink(CompileContext* ctx, ByteBuffer* ir, int32_t cls, int32_t b, int32_t flag, bool down)
{
    int32_t skip = branch_on_base_flag(ctx, ir, flag, 0);
    ByteBuffer self = { NULL, 0, 0 };
    this_member_code(ctx, 0, &self);
    vtable_construction_relink(ctx, ir, cls, b, &self, down);
    free(self.data);
    branch_here(ir, skip);
}

// The address of base subobject b (a base record) of the current object for its
// constructor or destructor: marked as a base subobject when it has virtual bases.
static void base_part_code(CompileContext* ctx, int32_t cls, int32_t offset, ByteBuffer* out)
{
    this_member_code(ctx, offset, out);
    if (class_has_virtual_bases(ctx, cls))
        ir_push_add_imm(ctx, out, ZK_BASE_PART_BIT);
}

// A scalar member set from its initialiser group "(v)" or "{v}" at *pos; an empty group sets it to zero.
static void member_value_init(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, char* text, int* pos, int end,
                              int32_t m, const ByteBuffer* where)
{
    char open = 0;
    *pos = ZK_compile_get_nextchar(ctx, text, *pos, end, &open);
    char close = open == '{' ? '}' : ')';
    (*pos)++;
    AttrRecord target;
    ZK_compile_parapos_to_pattr(ctx, m, &target, 0);
    target.value_class = 0;
    char c = (char)expr_next(ctx, text, pos, end);
    AttrRecord v;
    memset(&v, 0, sizeof v);
    DeferredMarks marks;
    deferred_mark(ctx, ir, &marks);
    int lr;
    if (c == close) {
        v.kind = v.type_code = ZK_TC_INT;
        v.size = 4;
        ir_push_operand(ctx, &v, NULL, ir);
        lr = ZK_LEVEL_CONSTANT;
    } else {
        uint8_t stop = 0;
        lr = compile_assignment_expr(ctx, ir, text, pos, end, frame, &v, &stop, 0);
    }
    if (lr != ZK_LEVEL_ERROR && (target.flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE))) {
        // A reference member holds the address of the object it is bound to.
        if (reference_bind(ctx, ir, frame, &v, &lr)) {
            bound_to_base(ctx, ir, frame, &v, &target);
            put_code(ctx, ir, where);
            ir_byte(ctx, ir, ctx->target.ir_store_pointer);
            ir_byte(ctx, ir, ZK_IR_POP);
        }
    } else if (lr != ZK_LEVEL_ERROR) {
        reference_to_object(&v, &lr);
        load_operand(ctx, ir, &v, &lr);
        check_operand_conversion(ctx, &v, &target, ir, frame, lr, 1, ZK_CONTEXT_ARGUMENT);
        put_code(ctx, ir, where);
        ir_store_typed(ctx, ir, &target, NULL, 0, ZK_OP_ASSIGN);
        ir_byte(ctx, ir, ZK_IR_POP);
    }
    deferred_flush(ctx, ir, &marks, 0);
    if (expr_next(ctx, text, pos, end) == close)
        (*pos)++;
    else
        error_syntax_expected(ctx, text, *pos, end, close, ZK_SITE_INIT_ENTRY);
}

// Member m (at `where`) from the initialiser written in its class body: a class
// object (or array of them, count) of class oc by its constructor for "(...)",
// "{...}" or "= value", anything else as a declared object's initialiser is.
static void member_default_init(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t m, int32_t oc,
                                int count, const ByteBuffer* where)
{
    int32_t n = 0;
    char* text = default_argument_text(ctx, m, &n);
    if (!text)
        return;
    int line = ctx->current_line, file = ctx->current_file, pos = 0;
    // Messages of the text name the member's own line.
    uint32_t at = zk_sym(ctx, m)->file_line;
    ctx->current_line = (int)(at >> ZK_POS_FILE_BITS);
    ctx->current_file = (int)(at & ZK_POS_FILE_MASK);
    char c = 0;
    int p = ZK_compile_get_nextchar(ctx, text, pos, n, &c);
    bool equals = c == '=';
    if (equals)
        p = ZK_compile_get_nextchar(ctx, text, p + 1, n, &c);
    bool user = oc && special_member(ctx, oc, ZK_NAME_CONSTRUCTOR) != 0;
    if (oc && count > 1 && c == '{' && user) {
        construct_from_list(ctx, ir, frame, oc, where, count, text, &p, n);
    } else if (oc && c == '{' && user) {
        // T m{a, b} calls the constructor as T m(a, b) does.
        int close = skip_balanced(ctx, text, p + 1, n, ZK_SKIP_MATCHING_BRACE) - 1;
        if (close > p && text[close] == '}') {
            text[p] = '(';
            text[close] = ')';
        }
        construct_object(ctx, ir, frame, oc, where, count, text, &p, n, ZK_INIT_GROUP, 0);
    } else if (oc && equals && c != '{') {
        construct_object(ctx, ir, frame, oc, where, count, text, &p, n, ZK_INIT_BARE, 0);
    } else {
        if (oc && class_needs_construction(ctx, oc, 0))
            construct_object(ctx, ir, frame, oc, where, count, NULL, NULL, 0, ZK_INIT_NONE, 0);
        pos = 0;
        compile_member_initializer(ctx, text, &pos, n, ir, frame, m, where);
    }
    ir_flush_temp_dtors(ctx, ir);
    ctx->current_line = line;
    ctx->current_file = file;
    free(text);
}

void aggregate_defaults(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, const ByteBuffer* where,
                        const int32_t* given, int given_count)
{
    DeclState* d = decl_state(ctx);
    if (!d || !zk_sym_valid(ctx, cls))
        return;
    // The members' initialisers name the other members: of the object whose address P holds.
    // A frame slot of its own, in the start-up function too.
    int32_t size = ctx->target.pointer_size;
    int32_t offset = (*frame + size - 1) & ~(size - 1);
    *frame = offset + size;
    int32_t holder = (int32_t)(ZK_SLOT_LOCAL | (uint32_t)offset);
    put_code(ctx, ir, where);
    ir_store_to_slot(ctx, ir, holder);
    // Compiled as in the class's scope: the names of the enclosing function are not seen.
    int32_t saved_scope = ctx->member_scope, saved_slot = d->object_slot_override;
    int saved_depth = ctx->scope_depth;
    ctx->member_scope = cls;
    ctx->scope_depth = 0;
    d->object_slot_override = holder;
    ByteBuffer at = { NULL, 0, 0 };
    members_each(ctx, cls, [&](int32_t p) {
        SymbolRecord* r = zk_sym(ctx, p);
        if ((r->flags & (ZK_SF_FUNCTION | ZK_SF_STATIC)) || r->kind >= ZK_KIND_TYPE_NAME)
            return true;
        for (int k = 0; k < given_count; k++)
            if (given[k] == p)
                return true;
        int count = 1;
        int32_t oc = member_object_class(ctx, p, &count);
        if (!offset_code(ctx, where, zk_sym(ctx, p)->address, &at))
            return false;
        if (member_has_initializer(ctx, p))
            member_default_init(ctx, ir, frame, p, oc, count, &at);
        else if (oc && count > 0 && class_needs_construction(ctx, oc, 0))
            construct_object(ctx, ir, frame, oc, &at, count, NULL, NULL, 0, ZK_INIT_NONE, 0);
        return true;
    });
    free(at.data);
    ctx->member_scope = saved_scope;
    ctx->scope_depth = saved_depth;
    d->object_slot_override = saved_slot;
}

// The initialiser entry of member `name` in the list at `list` (':'), or -1.
// An entry of a constructor's initialiser list at q ("(args)" or "{args}"), or none
// (q < 0: built by default): the part at `where` built from it.
static bool construct_from_entry(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls,
                                 const ByteBuffer* where, int count, char* text, int* q, int end)
{
    if (*q < 0)
        return construct_object(ctx, ir, frame, cls, where, count, text, q, end, ZK_INIT_NONE, 0);
    if (text[*q] == '{') {
        construct_declared(ctx, ir, frame, cls, where, count, text, q, end, '{', count > 1);
        return true;
    }
    return construct_object(ctx, ir, frame, cls, where, count, text, q, end, ZK_INIT_GROUP, 0);
}

static int init_entry_find(CompileContext* ctx, const char* text, int list, int end, int name)
{
    if (list < 0)
        return -1;
    int line = ctx->current_line;
    int p = list + 1, found = -1;
    for (int guard = 0; guard < (1 << 16) && found < 0; guard++) {
        char c = 0;
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (p >= end || c == '{')
            break;
        if ((unsigned char)c != ZK_TOK_NAME && (unsigned char)c != ZK_TOK_SYMBOL) {
            p++;
            continue;
        }
        int id = zk_ir_read32(text + p + 1);
        if ((unsigned char)c == ZK_TOK_SYMBOL)
            id = zk_sym_valid(ctx, id) ? zk_sym_name(ctx, id) : 0;
        p += ZK_TOK_WORD_SIZE;
        char g = 0;
        int q = ZK_compile_get_nextchar(ctx, text, p, end, &g);
        // A class of a namespace is named by its last component (Shape for geo::Shape).
        bool named = id == name ||
                     (id > 0 && name > 0 && name_last_component(ctx, id) == name_last_component(ctx, name));
        if (named && (g == '(' || g == '{'))
            found = q;
        else if (g == '(' || g == '{')
            p = skip_balanced(ctx, text, q + 1, end, g == '(' ? ZK_SKIP_MATCHING_PAREN : ZK_SKIP_MATCHING_BRACE);
    }
    ctx->current_line = line;
    return found;
}

enum {
    ZK_MSG_INIT_TWICE = 2437, ZK_INIT_TWICE_BASE = 1, ZK_INIT_TWICE_MEMBER = 2, ZK_INIT_BESIDE_DELEGATION = 3,
    ZK_INIT_BASE_BESIDE_DELEGATION = 5, ZK_MSG_INIT_STATIC = 2438, ZK_MSG_INIT_NOT_MEMBER = 2614,
    ZK_MSG_INIT_SEPARATOR = 2612, ZK_MSG_REFERENCE_NOT_INIT = 2758, ZK_INIT_ENTRIES_MAX = 256,
};

// An entry of a constructor's initialiser list as the checks see it.
struct InitEntry {
    int32_t symbol;  // the member, the base class, or the constructor's own class
    int kind;        // ZK_INIT_TWICE_BASE or ZK_INIT_TWICE_MEMBER; 0 for the class itself
    int line;
};

static bool entry_names(CompileContext* ctx, int id, int name)
{
    return id == name || (id > 0 && name > 0 && name_last_component(ctx, id) == name_last_component(ctx, name));
}

// The base of cls (direct, or virtual at any depth) that an entry's name id names, or 0.
static int32_t init_base_named(CompileContext* ctx, int32_t cls, int id)
{
    for (int k = 0; int32_t b = class_base_written(ctx, cls, k); k++)
        if (entry_names(ctx, id, zk_sym_name(ctx, zk_sym(ctx, b)->type)))
            return zk_sym(ctx, b)->type;
    int32_t vbases[ZK_VBASES_MAX];
    int n = class_virtual_bases_built(ctx, cls, vbases, ZK_VBASES_MAX);
    for (int i = 0; i < n; i++)
        if (entry_names(ctx, id, zk_sym_name(ctx, vbases[i])))
            return vbases[i];
    // A type name (a typedef, say) that stands for a base.
    int found = id;
    int32_t s = ZK_compile_get_variablename(ctx, &found, 3);
    int32_t c = found == ZK_NAME_NOT_FOUND || !zk_sym_valid(ctx, s) ? 0 : class_of_type_name(ctx, s);
    if (c && c != cls && is_base_of(ctx, cls, c))
        return c;
    return 0;
}

// Classifies one entry named id: false when it is reported or cannot be told.
static bool init_entry_classify(CompileContext* ctx, int32_t cls, int id, InitEntry* e)
{
    e->line = ctx->current_line;
    if (entry_names(ctx, id, zk_sym_name(ctx, cls))) {
        e->symbol = cls, e->kind = 0;
        return true;
    }
    if (int32_t base = init_base_named(ctx, cls, id)) {
        e->symbol = base, e->kind = ZK_INIT_TWICE_BASE;
        return true;
    }
    int32_t c = cls;
    int32_t m = class_member_lookup(ctx, &c, id, 0);
    if (m && !(zk_sym(ctx, m)->flags & ZK_SF_FUNCTION) && zk_sym(ctx, m)->kind < ZK_KIND_TYPE_NAME) {
        if (zk_sym(ctx, m)->flags & ZK_SF_STATIC) {
            ZK_compile_err(ZK_MSG_INIT_STATIC, ctx, m, 0, 0, 0, -1);
            return false;
        }
        e->symbol = m, e->kind = ZK_INIT_TWICE_MEMBER;
        return true;
    }
    c = cls;
    // A member of a base: left to the initialisers themselves.
    if (m || class_member_lookup(ctx, &c, id, ZK_LOOKUP_BASES))
        return false;
    ZK_compile_err(ZK_MSG_INIT_NOT_MEMBER, ctx, cls, id, 0, 0, -1);
    return false;
}

// The checks of a constructor's initialiser list at `list` (':', or -1 for none): entries named
// twice, names that are neither members nor bases, entries beside a delegation,
// a missing separator, and reference members that the list leaves out.
static void init_list_check(CompileContext* ctx, const char* text, int list, int end, int32_t function)
{
    int32_t cls = zk_sym(ctx, function)->owner;
    int line = ctx->current_line, definition_line = line;
    InitEntry entries[ZK_INIT_ENTRIES_MAX];
    int count = 0, total = 0;
    bool delegating = false, readable = true;
    int p = list + 1;
    for (int guard = 0; list >= 0 && guard < ZK_INIT_ENTRIES_MAX; guard++) {
        char c = 0;
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (p >= end || ((unsigned char)c != ZK_TOK_NAME && (unsigned char)c != ZK_TOK_SYMBOL)) {
            readable = false;
            break;
        }
        int id = zk_ir_read32(text + p + 1);
        if ((unsigned char)c == ZK_TOK_SYMBOL)
            id = zk_sym_valid(ctx, id) ? zk_sym_name(ctx, id) : 0;
        p += ZK_TOK_WORD_SIZE;
        char g = 0;
        int q = ZK_compile_get_nextchar(ctx, text, p, end, &g);
        if (g != '(' && g != '{') {
            readable = false;  // a qualified or template name: its initialiser reads it
            break;
        }
        total++;
        InitEntry e;
        if (init_entry_classify(ctx, cls, id, &e)) {
            bool twice = false;
            for (int i = 0; i < count; i++)
                twice = twice || (entries[i].symbol == e.symbol && e.kind);
            if (twice)
                ZK_compile_err(ZK_MSG_INIT_TWICE, ctx, e.symbol, e.kind, 0, 0, -1);
            else if (count < ZK_INIT_ENTRIES_MAX)
                entries[count++] = e;
            delegating = delegating || e.kind == 0;
        }
        p = skip_balanced(ctx, (char*)text, q + 1, end, g == '(' ? ZK_SKIP_MATCHING_PAREN : ZK_SKIP_MATCHING_BRACE);
        char h = 0;
        int r = ZK_compile_get_nextchar(ctx, text, p, end, &h);
        if (r < end && h == '.' && r + 2 < end && text[r + 1] == '.' && text[r + 2] == '.')
            r = ZK_compile_get_nextchar(ctx, text, r + 3, end, &h);  // a pack expansion
        if (r >= end || h == '{')
            break;
        if (h == ',') {
            p = r + 1;
            continue;
        }
        bool named = (unsigned char)h == ZK_TOK_NAME;
        ZK_compile_err(ZK_MSG_INIT_SEPARATOR, ctx, h, named ? zk_ir_read32(text + r + 1) : 0, 0, 0, -1);
        p = named ? r : r + zk_marker_size((unsigned char)h);
    }
    if (delegating && total > 1)
        for (int i = 0; i < count; i++)
            if (entries[i].kind)
                ZK_compile_err(ZK_MSG_INIT_TWICE, ctx, entries[i].symbol,
                               entries[i].kind == ZK_INIT_TWICE_MEMBER ? ZK_INIT_BESIDE_DELEGATION
                                                                       : ZK_INIT_BASE_BESIDE_DELEGATION,
                               0, 0, entries[i].line);
    if (readable && !delegating)
        members_each(ctx, cls, [&](int32_t m) {
            SymbolRecord* r = zk_sym(ctx, m);
            if (!(r->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) ||
                (r->flags & (ZK_SF_FUNCTION | ZK_SF_STATIC)) || r->kind >= ZK_KIND_TYPE_NAME ||
                member_has_initializer(ctx, m))
                return true;
            for (int i = 0; i < count; i++)
                if (entries[i].symbol == m)
                    return true;
            ZK_compile_err(ZK_MSG_REFERENCE_NOT_INIT, ctx, m, 0, 0, 0, definition_line);
            return true;
        });
    ctx->current_line = line;
}

// A constructor's work before its body: each member built in declaration
// order, from its entry of the initialiser list at *pos (':') when it has one,
// else by its default constructor; *pos ends past the body's '{'.
// In the complete object's constructor or destructor of cls: the table pointers inside the
// virtual bases of its base subobject `part` (at `offset`) take that part's functions while
// the part is built or destroyed.
static void construction_tables_store(CompileContext* ctx, ByteBuffer* ir, int32_t cls, int32_t part, int32_t offset)
{
    if (!class_has_virtual_bases(ctx, part))
        return;
    ByteBuffer whole = { NULL, 0, 0 };
    this_member_code(ctx, 0, &whole);
    vtable_construction_store(ctx, ir, cls, offset, part, &whole);
    free(whole.data);
}

// The class of an anonymous struct or union member, or 0.
static int32_t anonymous_member_class(CompileContext* ctx, int32_t m)
{
    SymbolRecord* r = zk_sym(ctx, m);
    if (zk_sym_name(ctx, m) > ZK_NAME_FIRST_ANONYMOUS || !class_code(r->kind) || r->pointer_level ||
        !zk_sym_valid(ctx, r->type))
        return 0;
    return r->type;
}

// True when the initialiser list names a member of the anonymous member's class, at any depth.
static bool anonymous_member_named(CompileContext* ctx, const char* text, int list, int end, int32_t cls, int depth)
{
    bool named = false;
    if (list < 0 || depth > ZK_SPECIAL_MAX)
        return false;
    members_each(ctx, cls, [&](int32_t m) {
        int32_t inner = anonymous_member_class(ctx, m);
        named = inner ? anonymous_member_named(ctx, text, list, end, inner, depth + 1)
                      : init_entry_find(ctx, text, list, end, zk_sym_name(ctx, m)) >= 0;
        return !named;
    });
    return named;
}

// The members of cls built or set at a constructor's start, in declaration order: each from its
// entry of the initialiser list, its own initialiser or its default constructor; the members of
// an anonymous struct or union that the list names as the enclosing class's own.
static void members_prologue(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, char* text, int list, int end,
                             int32_t cls, ByteBuffer* at, int depth)
{
    // A union builds only the member its list or its initialisers name.
    bool in_union = zk_sym(ctx, cls)->type_code == ZK_TC_UNION;
    members_each(ctx, cls, [&](int32_t m) {
        SymbolRecord* r = zk_sym(ctx, m);
        if ((r->flags & (ZK_SF_FUNCTION | ZK_SF_STATIC)) || r->kind >= ZK_KIND_TYPE_NAME)
            return true;
        int32_t inner = anonymous_member_class(ctx, m);
        if (inner && depth < ZK_SPECIAL_MAX && anonymous_member_named(ctx, text, list, end, inner, 0)) {
            members_prologue(ctx, ir, frame, text, list, end, inner, at, depth + 1);
            return true;
        }
        int count = 1;
        int32_t oc = member_object_class(ctx, m, &count);
        int entry = init_entry_find(ctx, text, list, end, zk_sym_name(ctx, m));
        this_member_code(ctx, zk_sym(ctx, m)->address, at);
        if (oc && (entry >= 0 || (class_needs_construction(ctx, oc, 0) && !in_union)) &&
            (entry >= 0 || !member_has_initializer(ctx, m))) {
            int q = entry;
            construct_from_entry(ctx, ir, frame, oc, at, count, text, &q, end);
            ir_flush_temp_dtors(ctx, ir);  // each initialiser is a full expression
        } else if (entry >= 0) {
            int q = entry;
            member_value_init(ctx, ir, frame, text, &q, end, m, at);
            ir_flush_temp_dtors(ctx, ir);
        } else if (member_has_initializer(ctx, m)) {
            member_default_init(ctx, ir, frame, m, oc, count, at);
        }
        return true;
    });
}

void constructor_prologue(CompileContext* ctx, char* text, int* pos, int end, ByteBuffer* ir, int32_t* frame,
                          int32_t function)
{
    int32_t cls = zk_sym(ctx, function)->owner;
    char c = 0;
    int p = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    int list = c == ':' ? p : -1;
    int body = list >= 0 ? init_list_body(ctx, text, list, end) : p;
    init_list_check(ctx, text, list, end, function);
    ByteBuffer at = { NULL, 0, 0 };
    bool virtual_bases = class_has_virtual_bases(ctx, cls);
    int32_t flag = virtual_bases ? base_part_flag_take(ctx, ir, frame, function) : 0;
    int delegated = init_entry_find(ctx, text, list, end, zk_sym_name(ctx, cls));
    if (delegated >= 0) {
        // T(...) : T(args): the other constructor builds everything, the bases only once.
        this_member_code(ctx, 0, &at);
        if (virtual_bases) {
            ir_push_varref(ctx, &at, flag);  // as the same kind of object
            ir_byte(ctx, &at, ctx->target.ir_load_pointer);
            ir_byte(ctx, &at, ctx->target.ir_add_pointer);
        }
        construct_from_entry(ctx, ir, frame, cls, &at, 1, text, &delegated, end);
        ir_flush_temp_dtors(ctx, ir);  // each initialiser is a full expression
        free(at.data);
        *pos = body >= 0 ? body + 1 : p;
        return;
    }
    if (virtual_bases) {
        // The complete object's constructor: the tables of its virtual bases, then each virtual base once.
        int32_t skip = branch_if_base_part(ctx, ir, flag);
        this_member_code(ctx, 0, &at);
        vtable_pointer_store_part(ctx, ir, cls, &at, ZK_STORE_VBASE_TABLES);
        int32_t vbases[ZK_VBASES_MAX];
        int n = class_virtual_bases_built(ctx, cls, vbases, ZK_VBASES_MAX);
        for (int i = 0; i < n; i++) {
            int entry = init_entry_find(ctx, text, list, end, zk_sym_name(ctx, vbases[i]));
            construction_tables_store(ctx, ir, cls, vbases[i], virtual_base_complete_offset(ctx, cls, vbases[i]));
            base_part_code(ctx, vbases[i], virtual_base_complete_offset(ctx, cls, vbases[i]), &at);
            if (entry >= 0 || class_needs_construction(ctx, vbases[i], 0)) {
                int q = entry;
                construct_from_entry(ctx, ir, frame, vbases[i], &at, 1, text, &q, end);
                ir_flush_temp_dtors(ctx, ir);  // each initialiser is a full expression
            }
        }
        branch_here(ir, skip);
    }
    for (int k = 0; int32_t b = class_base_written(ctx, cls, k); k++) {
        int32_t base = zk_sym(ctx, b)->type;
        if (zk_sym(ctx, b)->flags & ZK_BASE_VIRTUAL)
            continue;
        int entry = init_entry_find(ctx, text, list, end, zk_sym_name(ctx, base));
        bool shared = virtual_bases && class_has_virtual_bases(ctx, base);
        if (shared) {
            int32_t skip = branch_if_base_part(ctx, ir, flag);
            construction_tables_store(ctx, ir, cls, base, zk_sym(ctx, b)->address);
            branch_here(ir, skip);
        }
        base_part_code(ctx, base, zk_sym(ctx, b)->address, &at);
        if (entry >= 0 || class_needs_construction(ctx, base, 0)) {
            if (shared)
                base_part_relink(ctx, ir, cls, b, flag, true);
            int q = entry;
            construct_from_entry(ctx, ir, frame, base, &at, 1, text, &q, end);
            ir_flush_temp_dtors(ctx, ir);  // each initialiser is a full expression
            if (shared)
                base_part_relink(ctx, ir, cls, b, flag, false);
        }
    }
    this_member_code(ctx, 0, &at);
    vtable_pointer_store_part(ctx, ir, cls, &at, virtual_bases ? ZK_STORE_BASE_PART : ZK_STORE_ALL);
    if (virtual_bases) {
        int32_t skip = branch_if_base_part(ctx, ir, flag);
        vtable_pointer_store_part(ctx, ir, cls, &at, ZK_STORE_COMPLETE_REST);
        branch_here(ir, skip);
    }
    members_prologue(ctx, ir, frame, text, list, end, cls, &at, 0);
    free(at.data);
    *pos = body >= 0 ? body + 1 : p;
}

// A destructor's first work: the object's table becomes its own class's again.
void destructor_prologue(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t function)
{
    ByteBuffer self = { NULL, 0, 0 };
    int32_t cls = zk_sym(ctx, function)->owner;
    bool virtual_bases = class_has_virtual_bases(ctx, cls);
    int32_t flag = virtual_bases ? base_part_flag_take(ctx, ir, frame, function) : 0;
    this_member_code(ctx, 0, &self);
    vtable_pointer_store_part(ctx, ir, cls, &self, virtual_bases ? ZK_STORE_BASE_PART : ZK_STORE_ALL);
    if (virtual_bases) {
        int32_t skip = branch_if_base_part(ctx, ir, flag);
        vtable_pointer_store_part(ctx, ir, cls, &self, ZK_STORE_COMPLETE_REST);
        branch_here(ir, skip);
    }
    free(self.data);
}

// What every way out of a function destroys: its live objects and, in a destructor, the object's members.
void function_exit_destroy(CompileContext* ctx, ByteBuffer* ir, int32_t function, bool drop)
{
    live_objects_destroy(ctx, ir, -1, drop);
    if (!zk_sym_valid(ctx, function) || zk_sym_name(ctx, function) != ZK_NAME_DESTRUCTOR)
        return;
    ByteBuffer self = { NULL, 0, 0 };
    int32_t cls = zk_sym(ctx, function)->owner;
    this_member_code(ctx, 0, &self);
    DeclState* d = decl_state(ctx);
    destroy_members(ctx, ir, cls, &self, 0, class_has_virtual_bases(ctx, cls) && d ? d->base_part_flag : 0);
    if (class_has_virtual_bases(ctx, cls) && d && d->base_part_flag) {
        // The complete object's destructor: its virtual bases last, the last built first.
        int32_t skip = branch_if_base_part(ctx, ir, d->base_part_flag);
        int32_t vbases[ZK_VBASES_MAX];
        int n = class_virtual_bases_built(ctx, cls, vbases, ZK_VBASES_MAX);
        for (int i = n - 1; i >= 0; i--) {
            if (class_needs_destruction(ctx, vbases[i], 1))
                construction_tables_store(ctx, ir, cls, vbases[i], virtual_base_complete_offset(ctx, cls, vbases[i]));
            base_part_code(ctx, vbases[i], virtual_base_complete_offset(ctx, cls, vbases[i]), &self);
            destroy_object(ctx, ir, vbases[i], &self, 1, 1);
        }
        branch_here(ir, skip);
    }
    free(self.data);
}

// The position of the ',' or ';' that ends a declarator's initialiser at pos.
static int skip_initializer_end(CompileContext* ctx, char* text, int pos, int end)
{
    int depth = 0;
    for (int p = pos; p < end;) {
        unsigned char u = (unsigned char)text[p];
        if (u <= ZK_TOK_PASTE) {
            p += item_length(u);
            continue;
        }
        if (u == '(' || u == '{' || u == '[')
            depth++;
        else if (u == ')' || u == '}' || u == ']')
            depth--;
        else if (depth <= 0 && (u == ',' || u == ';'))
            return p;
        p++;
    }
    return end;
}

// A local class object (or array of them) just given its slot: built from
// "(args)", "= value" or by its default constructor, and listed for
// destruction. False when the object is left to the plain initialiser.
bool local_object_init(Block* b, int32_t s, char next)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, s);
    uint32_t slot = (uint32_t)r->address;
    if ((!b->function && !ctx->current_function) || slot < ZK_SLOT_LOCAL || slot > ZK_SLOT_LOCAL_END || r->pointer_level ||
        (r->flags & (ZK_SF_STATIC | ZK_SF_EXTERN | ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) ||
        !class_code(r->type_code) || !zk_sym_valid(ctx, r->type))
        return false;
    int32_t cls = r->type;
    int count = r->kind == ZK_TC_ARRAY ? object_element_count(ctx, cls, r->size) : 1;
    if (r->kind != ZK_TC_ARRAY && !class_code(r->kind))
        return false;
    if (!abstract_creation_check(ctx, cls, ctx->current_line)) {
        b->pos = skip_initializer_end(ctx, b->text, b->pos, b->end);
        return true;
    }
    bool build = class_needs_construction(ctx, cls, 0), dies = class_needs_destruction(ctx, cls, 0);
    if (build && (next == '=' || next == '{') &&
        brace_list_follows(ctx, b->text, b->pos, b->end) &&
        class_aggregate_with_defaults(ctx, cls))
        build = false;
    if (!build && !dies && next != '(')
        return false;
    bool plain = (next == '=' || next == '{') && !build;
    if (!plain) {
        ByteBuffer where = { NULL, 0, 0 };
        ir_push_varref(ctx, &where, r->address);
        construct_declared(ctx, b->ir, &b->frame, cls, &where, count, b->text, &b->pos, b->end, next,
                           r->kind == ZK_TC_ARRAY);
        ir_flush_temp_dtors(ctx, b->ir);
        free(where.data);
        zk_sym(ctx, s)->flags |= ZK_SF_DEFINED;
    }
    if (dies) {
        // The object is destroyed where its scope ends: its destructor must be open to this code.
        if (int32_t dtor = special_member(ctx, cls, ZK_NAME_DESTRUCTOR))
            member_access_check(ctx, dtor, cls, cls, 0, ZK_ACCESS_AT_CONSTRUCTOR, -1);
        live_object_add(ctx, zk_sym(ctx, s)->address, cls, count);
    }
    return !plain;
}

// A static local class object: built the first time its declaration runs,
// behind a once-only guard, and then registered for destruction at exit.
bool static_local_object_init(Block* b, int32_t s, char next)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, s);
    if ((!b->function && !ctx->current_function) || ctx->scope_depth == 0 || !(r->flags & ZK_SF_STATIC) || r->address < 0 ||
        (uint32_t)r->address >= ZK_SLOT_MEMBER || r->pointer_level || ctx->settings.drop_ir ||
        (r->flags & (ZK_SF_EXTERN | ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_FUNCTION)) ||
        !class_code(r->type_code) || !zk_sym_valid(ctx, r->type) || (r->kind != ZK_TC_ARRAY && !class_code(r->kind)))
        return false;
    int32_t cls = r->type;
    int count = r->kind == ZK_TC_ARRAY ? object_element_count(ctx, cls, r->size) : 1;
    bool build = class_needs_construction(ctx, cls, 0);
    if (build && (next == '=' || next == '{') &&
        brace_list_follows(ctx, b->text, b->pos, b->end) && class_aggregate_with_defaults(ctx, cls))
        build = false;
    bool dies = class_needs_destruction(ctx, cls, 0);
    if ((!build && !dies) || (next != '(' && next != '{' && next != '=' && next != ';' && next != ','))
        return false;
    if (!abstract_creation_check(ctx, cls, ctx->current_line)) {
        b->pos = skip_initializer_end(ctx, b->text, b->pos, b->end);
        return true;
    }
    if (dies) {
        // The object is destroyed at exit by code outside this function: its destructor must be open here.
        if (int32_t dtor = special_member(ctx, cls, ZK_NAME_DESTRUCTOR))
            member_access_check(ctx, dtor, cls, cls, 0, ZK_ACCESS_AT_CONSTRUCTOR, -1);
    }
    int displacement = 0, guard_start = b->ir->length, data = ctx->static_data_size;
    int body_start = static_guard_open(ctx, b->ir, &displacement);
    if (build) {
        ByteBuffer where = { NULL, 0, 0 };
        ir_push_varref(ctx, &where, r->address);
        construct_declared(ctx, b->ir, &b->frame, cls, &where, count, b->text, &b->pos, b->end, next,
                           r->kind == ZK_TC_ARRAY);
        ir_flush_temp_dtors(ctx, b->ir);
        free(where.data);
    }
    // Registered once built, so that it dies before what was built earlier.
    static_exit_register(ctx, b->ir, zk_sym(ctx, s)->address, cls, count);
    static_guard_close(ctx, b->ir, guard_start, body_start, displacement);
    if (!build) {
        // The data initialiser goes on from the declarator: only the destruction was this code's.
        if (ctx->static_data_size != data)
            record_data_item(ctx, ctx->static_data_size - 4, 4, s, ZK_DATA_ITEM_GUARD, 0);
        return false;
    }
    if (ctx->static_data_size != data)
        record_data_item(ctx, ctx->static_data_size - 4, 4, s, ZK_DATA_ITEM_GUARD, 0);
    zk_sym(ctx, s)->flags |= ZK_SF_DEFINED;
    return true;
}

static void stack_block_jump_check(CompileContext* ctx, int name);

// A label of the function: the live objects at that point, for a goto back to it.
void live_label_mark(CompileContext* ctx, int name)
{
    DeclState* d = decl_state(ctx);
    if (!d)
        return;
    ZkIntList* l = &d->live_labels;
    if (l->count + 2 > l->capacity &&
        !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, 2, 4, ZK_LIVE_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_LIVE_OBJECTS, 0, 0, 0, -1);
        return;
    }
    l->data[l->count++] = name;
    l->data[l->count++] = d->live_count;
    stack_block_jump_check(ctx, name);
}

// A goto of the function: the variable-length arrays declared before it.
void vla_goto_note(CompileContext* ctx, int name)
{
    DeclState* d = decl_state(ctx);
    if (!d)
        return;
    ZkIntList* l = &d->vla_gotos;
    if (l->count + 2 > l->capacity && !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, 2, 4, ZK_LIVE_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_LIVE_OBJECTS, 0, 0, 0, -1);
        return;
    }
    l->data[l->count++] = name;
    l->data[l->count++] = d->vla_serial;
}

// At label `name`: an earlier goto to it that was written before a variable-length array which
// is live here would jump into that array's scope, past its allocation.
static void stack_block_jump_check(CompileContext* ctx, int name)
{
    DeclState* d = ctx->decl;
    const LiveObject* all = (const LiveObject*)d->live_objects;
    int newest = -1;
    for (int k = d->live_count - 1; k >= 0 && newest < 0; k--)
        if (all[k].cls == ZK_LIVE_STACK_BLOCK)
            newest = k;
    if (newest < 0)
        return;
    for (int i = 0; i + 1 < d->vla_gotos.count; i += 2) {
        if (d->vla_gotos.data[i] != name || d->vla_gotos.data[i + 1] >= all[newest].count)
            continue;
        // The first array whose scope the jump enters.
        int k = newest;
        for (int j = newest - 1; j >= 0; j--)
            if (all[j].cls == ZK_LIVE_STACK_BLOCK && all[j].count > d->vla_gotos.data[i + 1])
                k = j;
        ZK_compile_err(ZK_MSG_CASE_SKIPS_INIT, ctx, all[k].address, 0, 0, 0, -1);
        return;
    }
}

// The lowest brace depth, relative to pos, that the text reaches before
// label `name` stands there with its ':'; 1 when no such label follows.
static int label_depth_ahead(CompileContext* ctx, const char* text, int pos, int end, int name)
{
    int depth = 0, lowest = 0;
    for (int p = pos; p < end;) {
        unsigned char u = (unsigned char)text[p];
        if (u == ZK_TOK_NAME && p + ZK_TOK_WORD_SIZE <= end && zk_ir_read32(text + p + 1) == name) {
            int line = ctx->current_line;
            char c = 0;
            int q = ZK_compile_get_nextchar(ctx, text, p + ZK_TOK_WORD_SIZE, end, &c);
            ctx->current_line = line;
            if (c == ':' && !(q + 1 < end && text[q + 1] == ':'))
                return lowest;
        }
        if (u == '{')
            depth++;
        else if (u == '}' && --depth < lowest)
            lowest = depth;
        p += u <= ZK_TOK_PASTE ? item_length(u) : 1;
    }
    return 1;
}

// Before a goto: the objects whose scope the jump leaves are destroyed (a
// label seen before: the objects declared since; one ahead: those of the
// blocks closed on the way to it).
void live_objects_goto(CompileContext* ctx, ByteBuffer* ir, const char* text, int pos, int end, int name)
{
    DeclState* d = ctx->decl;
    if (!d || !d->live_count)
        return;
    for (int i = d->live_labels.count - 2; i >= 0; i -= 2) {
        if (d->live_labels.data[i] != name)
            continue;
        live_objects_unwind(ctx, ir, d->live_labels.data[i + 1], false);
        return;
    }
    int lowest = label_depth_ahead(ctx, text, pos, end, name);
    if (lowest > 0)
        return;
    // The label's brace block: the scopes that if, switch and the loops open without braces
    // are left with the blocks around the goto.
    int at = d->brace_depths.count - 1 + lowest;
    live_objects_destroy(ctx, ir, at >= 0 ? d->brace_depths.data[at] : ctx->scope_depth + lowest, false);
}

void brace_block_enter(CompileContext* ctx)
{
    DeclState* d = decl_state(ctx);
    if (!d)
        return;
    ZkIntList* l = &d->brace_depths;
    if (l->count >= l->capacity && !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, 1, 4, ZK_LIVE_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_LIVE_OBJECTS, 0, 0, 0, -1);
        return;
    }
    l->data[l->count++] = ctx->scope_depth;
}

void brace_block_leave(CompileContext* ctx, int32_t count_before)
{
    if (ctx->decl && ctx->decl->brace_depths.count > count_before)
        ctx->decl->brace_depths.count = count_before;
}

// A file-scope class object: built by the start-up code before the entry
// runs, destroyed at exit after it, the last built first.
bool static_object_init(Block* b, int32_t s, char next)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, s);
    if (ctx->scope_depth != 0 || b->kind != ZK_BLOCK_UNIT || r->pointer_level || r->address == -1 ||
        (r->flags & (ZK_SF_EXTERN | ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE | ZK_SF_FUNCTION)) ||
        !class_code(r->type_code) || !zk_sym_valid(ctx, r->type) || (r->kind != ZK_TC_ARRAY && !class_code(r->kind)))
        return false;
    int32_t cls = r->type;
    int count = r->kind == ZK_TC_ARRAY ? object_element_count(ctx, cls, r->size) : 1;
    if (!abstract_creation_check(ctx, cls, ctx->current_line)) {
        b->pos = skip_initializer_end(ctx, b->text, b->pos, b->end);
        return true;
    }
    bool build = class_needs_construction(ctx, cls, 0), dies = class_needs_destruction(ctx, cls, 0);
    if (build && (next == '=' || next == '{') &&
        brace_list_follows(ctx, b->text, b->pos, b->end) &&
        class_aggregate_with_defaults(ctx, cls))
        build = false;
    if (!build && !dies && next != '(')
        return false;
    bool plain = (next == '=' || next == '{') && !build;
    DeclState* d = decl_state(ctx);
    if (!plain && d) {
        ByteBuffer* ir = &ctx->static_init_ir;
        int frame = d->startup_frame_size;
        ByteBuffer where = { NULL, 0, 0 };
        ir_push_varref(ctx, &where, r->address);
        int in_body = ctx->in_function_body;
        ctx->in_function_body = 1;  // the start-up code is a function body of its own
        construct_declared(ctx, ir, &frame, cls, &where, count, b->text, &b->pos, b->end, next,
                           r->kind == ZK_TC_ARRAY);
        ir_flush_temp_dtors(ctx, ir);
        ctx->in_function_body = in_body;
        free(where.data);
        if (frame > d->startup_frame_size)
            d->startup_frame_size = frame;
        zk_sym(ctx, s)->flags |= ZK_SF_DEFINED;
    }
    if (dies && d) {
        // Registered by the start-up code once built: it dies after what is built later,
        // static locals that start-up code reaches among them.
        if (int32_t dtor = special_member(ctx, cls, ZK_NAME_DESTRUCTOR))
            member_access_check(ctx, dtor, cls, cls, 0, ZK_ACCESS_AT_CONSTRUCTOR, -1);
        static_exit_register(ctx, &ctx->static_init_ir, zk_sym(ctx, s)->address, cls, count);
    }
    return !plain;
}

// The end function's part: the static objects destroyed, the last built first.
void ir_emit_scope_dtors(CompileContext* ctx, ByteBuffer* out, void* list, int count, int* frame_size)
{
    (void)frame_size;
    if (!list)
        return;
    ByteBuffer at = { NULL, 0, 0 };
    for (int i = count - 1; i >= 0; i--) {
        LiveObject l = ((LiveObject*)list)[i];
        at.length = 0;
        ir_push_varref(ctx, &at, l.address);
        destroy_object(ctx, out, l.cls, &at, l.count, 0);
    }
    free(at.data);
}

// T& r = lvalue; inside a function r's slot takes the object's address; at file
// scope the start-up code stores it into r's static storage, and a static r in a
// function takes it the first time its declaration runs.
bool reference_init(Block* b, int32_t s, char next)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, s);
    uint32_t slot = (uint32_t)r->address;
    if (next != '=' || !(r->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)) || (r->flags & ZK_SF_FUNCTION))
        return false;
    bool file_scope = ctx->scope_depth == 0 && b->kind == ZK_BLOCK_UNIT && r->address != -1 &&
                      slot < ZK_SLOT_PARAM && !(r->flags & ZK_SF_EXTERN);
    DeclState* d = decl_state(ctx);
    // A static reference in a function is bound once, the first time its declaration runs.
    bool static_local = !file_scope && ctx->scope_depth > 0 && (r->flags & ZK_SF_STATIC) && r->address != -1 &&
                        slot < ZK_SLOT_PARAM && !(r->flags & ZK_SF_EXTERN);
    if (!file_scope && !static_local && (slot < ZK_SLOT_LOCAL || slot > ZK_SLOT_LOCAL_END))
        return false;
    if (file_scope && !d)
        return false;
    ByteBuffer* ir = file_scope ? &ctx->static_init_ir : b->ir;
    int32_t startup_frame = file_scope ? d->startup_frame_size : 0;
    int32_t* frame = file_scope ? &startup_frame : &b->frame;
    int in_body = ctx->in_function_body;
    if (file_scope)
        ctx->in_function_body = 1;  // the start-up code is a function body of its own
    char c = 0;
    b->pos = ZK_compile_get_nextchar(ctx, b->text, b->pos, b->end, &c) + 1;
    int guard_start = -1, body_start = 0, displacement = 0;
    if (static_local && !ctx->settings.drop_ir) {
        guard_start = ir->length;
        body_start = static_guard_open(ctx, ir, &displacement);
    }
    DeferredMarks marks;
    deferred_mark(ctx, ir, &marks);
    AttrRecord v;
    memset(&v, 0, sizeof v);
    uint8_t stop = 0;
    int lr;
    int brace = ZK_compile_get_nextchar(ctx, b->text, b->pos, b->end, &c);
    SymbolRecord* rr = zk_sym(ctx, s);
    if (c == '{' && rr->pointer_level <= 1 && class_code(rr->type_code) && zk_sym_valid(ctx, rr->type) &&
        !ctx->settings.c_mode_depth) {
        // const T& r = {args}: a temporary of T built from the list, bound to r.
        b->pos = brace;
        lr = compile_braced_temporary(ctx, ir, b->text, &b->pos, b->end, frame, &v, rr->type);
    } else {
        lr = compile_assignment_expr(ctx, ir, b->text, &b->pos, b->end, frame, &v, &stop, 0);
    }
    AttrRecord value = v;
    AttrRecord bound;
    ZK_compile_parapos_to_pattr(ctx, s, &bound, 0);
    if (lr != ZK_LEVEL_ERROR && !ctx->settings.c_mode_depth) {
        reference_to_object(&v, &lr);
        lr = class_to_reference(ctx, ir, frame, &v, lr, &bound);
        reference_value_converted(ctx, ir, frame, &v, &lr, &bound);  // const double& d = 2
    }
    if ((file_scope || static_local) && lr != ZK_LEVEL_ERROR && lr != ZK_LEVEL_ADDRESS && !v.pointer_level &&
        v.kind <= ZK_TC_FLOAT && !(v.flags & ZK_SF_FUNCTION)) {
        // A static reference's temporary lives as long as the reference: in static data.
        int32_t size = v.size > 0 ? v.size : 8;
        int32_t at = (ctx->static_data_size + 7) & ~7;
        ctx->static_data_size = at + (size < 4 ? 4 : size);
        ir_item32(ctx, ir, ZK_IR_STATIC, at);
        ir_store_typed(ctx, ir, &v, NULL, 0, ZK_OP_ASSIGN);
        ir_byte(ctx, ir, ZK_IR_POP);
        ir_item32(ctx, ir, ZK_IR_STATIC, at);
        lr = ZK_LEVEL_ADDRESS;
    }
    if (reference_bind(ctx, ir, frame, &v, &lr)) {
        AttrRecord target;
        ZK_compile_parapos_to_pattr(ctx, s, &target, 0);
        bool classes = class_code(v.type_code) && class_code(target.type_code) && v.pointer_level == 1 &&
                       !ctx->settings.c_mode_depth && !same_class(ctx, v.type_symbol, target.type_symbol);
        // A reference to a class binds an object of that class or of a class derived from it.
        if (classes && !is_base_of(ctx, v.type_symbol, target.type_symbol))
            ZK_compile_err(ZK_MSG_CONVERSION, ctx, (int64_t)(intptr_t)&value, (int64_t)(intptr_t)&target, ZK_OP_ASSIGN,
                           0, -1);
        else if (classes && !base_conversion_allowed(ctx, v.type_symbol, target.type_symbol))
            ZK_compile_err(ZK_MSG_MEMBER_AMBIGUOUS, ctx, target.type_symbol, 0, 0, 0, -1);
        bound_to_base(ctx, ir, frame, &v, &target);
        ir_push_varref(ctx, ir, zk_sym(ctx, s)->address);
        ir_byte(ctx, ir, ctx->target.ir_store_pointer);
        ir_byte(ctx, ir, ZK_IR_POP);
    }
    deferred_flush(ctx, ir, &marks, 0);
    if (guard_start >= 0) {
        ir_flush_temp_dtors(ctx, ir);
        int data = ctx->static_data_size;
        static_guard_close(ctx, ir, guard_start, body_start, displacement);
        if (ctx->static_data_size != data)
            record_data_item(ctx, ctx->static_data_size - 4, 4, s, ZK_DATA_ITEM_GUARD, 0);
    }
    if (file_scope) {
        ir_flush_temp_dtors(ctx, ir);
        ctx->in_function_body = in_body;
        if (startup_frame > d->startup_frame_size)
            d->startup_frame_size = startup_frame;
    }
    zk_sym(ctx, s)->flags |= ZK_SF_DEFINED;
    return true;
}

// The address of the whole object whose address `where` pushes, for delete to
// free: its virtual destructor's distance added (through a base subobject's
// table), read before the destructor changes the tables. False when the
// destructor is not virtual (the address is the object's).
bool object_whole_address(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where)
{
    int32_t dtor = special_member(ctx, cls, ZK_NAME_DESTRUCTOR);
    int slot = dtor ? vtable_slot_of(ctx, cls, dtor) : -1;
    if (slot < 0)
        return false;
    put_code(ctx, ir, where);
    ir_push_vcall_this_delta(ctx, ir, where, slot);
    return true;
}

// The object at `where` destroyed as delete does: through its table when its destructor is virtual.
void destroy_object_virtual(CompileContext* ctx, ByteBuffer* ir, int32_t cls, const ByteBuffer* where)
{
    int32_t dtor = special_member(ctx, cls, ZK_NAME_DESTRUCTOR);
    int slot = dtor ? vtable_slot_of(ctx, cls, dtor) : -1;
    if (slot < 0) {
        destroy_object(ctx, ir, cls, where, 1, 0);
        return;
    }
    ir_byte(ctx, ir, ZK_IR_CALL_OPEN);
    put_code(ctx, ir, where);
    ir_push_vcall_this_delta(ctx, ir, where, slot);  // the most derived object's destructor takes that object
    ir_arg_item(ctx, ir, ZK_IR_AK_POINTER);
    put_code(ctx, ir, where);
    ir_byte(ctx, ir, ctx->target.ir_load_pointer);
    if (slot)
        ir_push_add_imm(ctx, ir, (int64_t)slot * ctx->target.pointer_size);
    ir_byte(ctx, ir, ctx->target.ir_load_pointer);
    AttrRecord r;
    ZK_compile_parapos_to_pattr(ctx, dtor, &r, 0);
    r.symbol = dtor;
    ir_emit_call(ctx, ir, ctx->target.pointer_size, -1, -1, 0, &r, 0, 0);
    zk_sym(ctx, dtor)->flags |= ZK_SF_USED;
}

// A class with a copy constructor or destructor of its own: its objects are
// passed by address and copied by the constructor, never as bare bytes.
bool class_copy_nontrivial(CompileContext* ctx, int32_t cls)
{
    return zk_sym_valid(ctx, cls) && (zk_sym(ctx, cls)->flags & ZK_CF_NONTRIVIAL);
}

// Marks a finished class whose copies need its constructor or destructor.
void class_copy_mark(CompileContext* ctx, int32_t cls)
{
    int32_t list[ZK_SPECIAL_MAX];
    int n = class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, list, ZK_SPECIAL_MAX);
    int32_t plain, constant;
    copy_sources_taken(ctx, cls, list, n, true, &plain, &constant);  // A(const A&, int = 0) copies too
    bool copy = plain || constant;
    for (int k = 0; int32_t b = class_base_record(ctx, cls, k); k++)
        copy = copy || (zk_sym(ctx, zk_sym(ctx, b)->type)->flags & ZK_CF_HAS_CONSTRUCTOR);
    // A member whose class copies by code makes the implicit copy of cls code too.
    if (!copy)
        members_each(ctx, cls, [&](int32_t m) {
            int count = 1;
            int32_t c = member_object_class(ctx, m, &count);
            copy = c && c != cls && count > 0 && (zk_sym(ctx, c)->flags & ZK_CF_HAS_CONSTRUCTOR);
            return !copy;
        });
    if (copy)
        zk_sym(ctx, cls)->flags |= ZK_CF_HAS_CONSTRUCTOR;
    if (class_needs_destruction(ctx, cls, 0))
        zk_sym(ctx, cls)->flags |= ZK_CF_HAS_DESTRUCTOR;
}

// A temporary object of the full expression being compiled, destroyed at its end.
void temp_object_add(CompileContext* ctx, int32_t slot, int32_t cls)
{
    DeclState* d = decl_state(ctx);
    if (!d || !class_needs_destruction(ctx, cls, 0))
        return;
    if (d->temp_count >= d->temp_capacity &&
        !ZK_growRealloc(&d->temp_objects, d->temp_count, &d->temp_capacity, 1, (int)sizeof(LiveObject),
                        ZK_LIVE_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_LIVE_OBJECTS, 0, 0, 0, -1);
        return;
    }
    LiveObject* l = (LiveObject*)d->temp_objects + d->temp_count++;
    l->address = slot;
    l->cls = cls;
    l->count = 1;
    l->depth = ctx->scope_depth;
}

int temp_object_count(CompileContext* ctx)
{
    return ctx->decl ? ctx->decl->temp_count : 0;
}

int temp_object_mark(CompileContext* ctx)
{
    DeclState* d = decl_state(ctx);
    return d ? d->temp_count : 0;
}

void temp_object_release(CompileContext* ctx, int mark)
{
    DeclState* d = decl_state(ctx);
    if (d && mark >= 0 && mark < d->temp_count)
        d->temp_count = mark;
}

// The end of a full expression: its temporaries destroyed, the last made first.
void ir_flush_temp_dtors(CompileContext* ctx, ByteBuffer* ir)
{
    ir_flush_temp_dtors_from(ctx, ir, 0);
}

void ir_flush_temp_dtors_from(CompileContext* ctx, ByteBuffer* ir, int mark)
{
    DeclState* d = ctx->decl;
    if (!d || d->temp_count <= mark || mark < 0)
        return;
    ByteBuffer at = { NULL, 0, 0 };
    for (int i = d->temp_count - 1; i >= mark; i--) {
        LiveObject l = ((LiveObject*)d->temp_objects)[i];
        at.length = 0;
        ir_push_varref(ctx, &at, l.address);
        destroy_object(ctx, ir, l.cls, &at, 1, 0);
    }
    free(at.data);
    d->temp_count = mark;
}

// The constructor ctor called for the object at `dest` with the object whose address slot
// `source` holds as its one argument.
void constructor_call_from(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t ctor, int32_t source,
                           const ByteBuffer* dest)
{
    int32_t params[2];
    if (frame && function_parameters(ctx, ctor, params, 2) > 1) {
        // A(const A&, int = 0): the parameters behind the source take their defaults.
        ByteBuffer first = { NULL, 0, 0 };
        ir_push_varref(ctx, &first, source);
        ir_byte(ctx, &first, ctx->target.ir_load_pointer);
        ir_arg_item(ctx, &first, ZK_IR_AK_POINTER);
        int p = 0, count = -1, number = -1, convention = 0;
        int32_t area = compile_call_args(ctx, NULL, &p, 0, frame, ir, ctor, NULL, 0, &count, &number, &convention,
                                         first.data, first.length);
        free(first.data);
        put_code(ctx, ir, dest);
        ir_arg_item(ctx, ir, ZK_IR_AK_POINTER);
        AttrRecord r;
        ZK_compile_parapos_to_pattr(ctx, ctor, &r, 0);
        r.symbol = ctor;
        ir_emit_call(ctx, ir, area + ctx->target.pointer_size, count, number, convention, &r, ctor, 0);
        zk_sym(ctx, ctor)->flags |= ZK_SF_USED;
        return;
    }
    ir_byte(ctx, ir, ZK_IR_CALL_OPEN);
    ir_push_varref(ctx, ir, source);
    ir_byte(ctx, ir, ctx->target.ir_load_pointer);
    ir_arg_item(ctx, ir, ZK_IR_AK_POINTER);
    put_code(ctx, ir, dest);
    ir_arg_item(ctx, ir, ZK_IR_AK_POINTER);
    AttrRecord r;
    ZK_compile_parapos_to_pattr(ctx, ctor, &r, 0);
    r.symbol = ctor;
    ir_emit_call(ctx, ir, 2 * ctx->target.pointer_size, -1, -1, 0, &r, ctor, 0);
    zk_sym(ctx, ctor)->flags |= ZK_SF_USED;
}

// The move constructor that cls declares (taking cls&& as its one argument), or 0.
static int32_t declared_move_constructor(CompileContext* ctx, int32_t cls)
{
    int32_t list[ZK_SPECIAL_MAX];
    int n = class_members_named(ctx, cls, ZK_NAME_CONSTRUCTOR, list, ZK_SPECIAL_MAX);
    for (int i = 0; i < n; i++) {
        int32_t params[ZK_IR_MAX_ARGS];
        int k = function_parameters(ctx, list[i], params, ZK_IR_MAX_ARGS);
        if (k < 1 || (k > 1 && !parameter_has_default(ctx, params[1])))
            continue;
        SymbolRecord* p = zk_sym(ctx, params[0]);
        if ((p->flags & ZK_SF_RVALUE_REFERENCE) && p->type == cls && class_code(p->type_code))
            return list[i];
    }
    return 0;
}

// True when the argument is a temporary of its own class made by this full expression (a
// constructor's or a call's): that object becomes the parameter, and dies with the expression.
static bool argument_is_own_temporary(CompileContext* ctx, const AttrRecord* arg)
{
    DeclState* d = ctx->decl;
    if (!d || !arg->temp_slot || (arg->flags & (ZK_SF_REFERENCE | ZK_SF_RVALUE_REFERENCE)))
        return false;
    for (int i = 0; i < d->temp_count; i++) {
        const LiveObject* l = (const LiveObject*)d->temp_objects + i;
        if (l->address == arg->temp_slot)
            return l->cls == arg->type_symbol;
    }
    return false;
}

// A class argument passed by value whose class copies by its constructor: the
// copy is built in a temporary (destroyed at the end of the full expression)
// and its address passed; an rvalue of the class is moved by its move constructor, and a
// temporary of the expression is passed itself. The code in `out` ends with the source
// object's value.
bool class_argument_copy(CompileContext* ctx, int32_t* frame, ByteBuffer* out, AttrRecord* arg)
{
    int32_t cls = arg->type_symbol;
    if (!frame || !class_copy_nontrivial(ctx, cls) || out->length < ZK_IR_LEN_WORD ||
        (uint8_t)out->data[out->length - 1] != ZK_IR_STRUCT_VALUE)
        return false;
    out->length -= ZK_IR_LEN_WORD;  // the object's address stays
    if (argument_is_own_temporary(ctx, arg))
        return true;
    int32_t move = (arg->flags2 & ZK_ATTR2_XVALUE) ? declared_move_constructor(ctx, cls) : 0;
    int32_t size = zk_sym(ctx, cls)->size;
    int32_t source = ir_temp_slot(ctx, out, frame);
    int32_t copy = alloc_slot(ctx, out, frame, size < 8 ? (size + 3) & ~3 : (size + 7) & ~7);
    ByteBuffer where = { NULL, 0, 0 };
    ir_push_varref(ctx, &where, copy);
    bool from_const = (qualifier_levels(arg->qualifiers) >> arg->pointer_level) & 1;
    ir_push_varref(ctx, out, source);
    ir_byte(ctx, out, ctx->target.ir_load_pointer);
    if (move) {
        constructor_call_from(ctx, out, frame, move, ir_temp_slot(ctx, out, frame), &where);
    } else if (!object_copy_construct_from(ctx, out, frame, cls, &where, from_const)) {
        ir_byte(ctx, out, ZK_IR_POP);
        ir_push_varref(ctx, out, source);
        ir_byte(ctx, out, ctx->target.ir_load_pointer);
        ir_item32(ctx, out, ZK_IR_STRUCT_VALUE, size);
        put_code(ctx, out, &where);
        ir_item32(ctx, out, ZK_IR_BLOCK_STORE, size);
        ir_byte(ctx, out, ZK_IR_POP);
    }
    if (!move && class_has_vtable(ctx, cls) && !declared_copy_constructor(ctx, cls, false))
        vtable_pointer_store(ctx, out, cls, &where);  // a derived object's base part: its tables the base's
    free(where.data);
    temp_object_add(ctx, copy, cls);
    ir_push_varref(ctx, out, copy);
    return true;
}

// The object whose address the IR stack holds copied into the object at
// `dest` by the class's copy constructor; false (nothing written) when the
// class has none.
bool object_copy_construct(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls, const ByteBuffer* dest)
{
    return object_copy_construct_from(ctx, ir, frame, cls, dest, false);
}

bool object_copy_construct_from(CompileContext* ctx, ByteBuffer* ir, int32_t* frame, int32_t cls,
                                const ByteBuffer* dest, bool from_const)
{
    if (!frame || !zk_sym_valid(ctx, cls) || !(zk_sym(ctx, cls)->flags & ZK_CF_HAS_CONSTRUCTOR))
        return false;
    if (from_const && const_copy_refused(ctx, cls)) {
        ir_byte(ctx, ir, ZK_IR_POP);  // the source's address: nothing is copied
        return true;
    }
    int32_t ctor = declared_copy_constructor(ctx, cls, from_const);
    if (!ctor && from_const)
        ctor = declared_copy_constructor(ctx, cls, false);
    int32_t source = ir_temp_slot(ctx, ir, frame);
    if (!ctor) {
        // The implicit copy: the bytes, then each base and member by its own copy.
        implicit_copy(ctx, ir, frame, cls, source, dest);
        return true;
    }
    constructor_call_from(ctx, ir, frame, ctor, source, dest);
    return true;
}
