// new and delete: storage from the class's or the program's operator new, else
// malloc (a failed allocation gives a null pointer and builds nothing), objects
// built by their constructors or from "(value)", arrays from "{values}" and
// value-initialised, with their element count kept ahead of the elements
// when the elements have a destructor; delete destroys (through the table
// for a virtual destructor) and frees; placement new builds at an address.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"
#include "zkstatements.h"

enum {
    ZK_MSG_NEW_TYPE = 2061,
    ZK_AT_NEW_TYPE = 1400,
    ZK_MSG_DELETE_OPERAND = 2541,
    ZK_ARRAY_COOKIE = 8,
    ZK_AT_PLACEMENT = 1401,
    ZK_PLACEMENT_MAX = 16,      // arguments of a placement list weighed for the operator new
    ZK_TRACKED_ARGS = 3,        // ZKC_malloc and ZKC_free: source file, line, then their own argument
    ZK_AT_NEW_LIST = 7,         // more values in new T[n]{...} than its constant count
};

static bool class_code(int code) { return code >= ZK_TC_STRUCT && code <= ZK_TC_CLASS; }

static int32_t library_function(CompileContext* ctx, const char* name)
{
    int id = ZK_hashFindA(ctx->name_hash, name, (int)strlen(name));
    if (!id)
        return 0;
    int32_t s = name_global_symbol(ctx, id);
    return zk_sym_valid(ctx, s) && (zk_sym(ctx, s)->flags & ZK_SF_FUNCTION) ? s : 0;
}

static void call_library(CompileContext* ctx, ByteBuffer* code, int32_t f, int32_t area)
{
    AttrRecord r;
    ZK_compile_parapos_to_pattr(ctx, f, &r, 0);
    r.symbol = f;
    ir_emit_call(ctx, code, area, -1, -1, 0, &r, f, 0);
    zk_sym(ctx, f)->flags |= ZK_SF_USED;
}

// The function f (the run-time's malloc or free, or a program's own global
// operator new or delete) called on the argument pushed last; a test build
// calls the run-time's tracked forms, which take the source position too and
// name it in the memory report.
static void call_runtime_storage(CompileContext* ctx, ByteBuffer* code, int32_t f, bool allocate)
{
    int psize = ctx->target.pointer_size;
    // Only the run-time's own routines have tracked forms: a program's operator delete is called as it is.
    bool runtime = ctx->settings.test_flag && f == library_function(ctx, allocate ? "malloc" : "free");
    int32_t tracked = runtime ? library_function(ctx, allocate ? "ZKC_malloc" : "ZKC_free") : 0;
    if (!tracked) {
        call_library(ctx, code, f, psize);
        return;
    }
    ir_push_line_and_file(ctx, code);
    ir_mark_source_position(ctx, code);
    call_library(ctx, code, tracked, ZK_TRACKED_ARGS * psize);
}

static void push_slot_pointer(CompileContext* ctx, ByteBuffer* code, int32_t slot)
{
    ir_push_varref(ctx, code, slot);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
}

// A branch over what follows when the pointer in slot is null; returns the field to patch.
static void put_where(CompileContext* ctx, ByteBuffer* code, const ByteBuffer* where)
{
    if (ir_room(ctx, code, where->length + ZK_IR_ROOM)) {
        memcpy(code->data + code->length, where->data, (size_t)where->length);
        code->length += where->length;
    }
}

// The value v (at level lr) converted to type and stored into the object at `where`.
static void store_converted(CompileContext* ctx, ByteBuffer* code, int32_t* frame, AttrRecord* v, int lr,
                            const AttrRecord* type, const ByteBuffer* where)
{
    reference_to_object(v, &lr);
    load_operand(ctx, code, v, &lr);
    AttrRecord target = *type;
    target.value_class = 0;
    check_operand_conversion(ctx, v, &target, code, frame, lr, 1, ZK_CONTEXT_ARGUMENT);
    put_where(ctx, code, where);
    ir_store_typed(ctx, code, &target, NULL, 0, ZK_OP_ASSIGN);
    ir_byte(ctx, code, ZK_IR_POP);
}

static int32_t skip_if_null(CompileContext* ctx, ByteBuffer* code, int32_t slot)
{
    push_slot_pointer(ctx, code, slot);
    ir_push_pointer_constant(ctx, code, 0);
    ir_byte(ctx, code, ctx->target.ir_branch_ne_pointer - 1);  // equal: the item before "not equal"
    ir_item32(ctx, code, ZK_IR_BRANCH, 0);
    return code->length - ZK_IR_LEN_WORD + 1;
}

static void patch_here(ByteBuffer* code, int32_t field)
{
    if (field > 0 && field + 4 <= code->length)
        zk_ir_write32(code->data + field, code->length - field);
}

// Runs `body` on the address of each element between the pointers in slots
// `first` and `last` (the last first when `reverse`), element by element.
template <typename F>
static void element_loop(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t first, int32_t last,
                         int32_t size, bool reverse, F body)
{
    int32_t cursor = alloc_slot(ctx, code, frame, ctx->target.pointer_size);
    push_slot_pointer(ctx, code, reverse ? last : first);
    ir_store_to_slot(ctx, code, cursor);
    ir_item32(ctx, code, ZK_IR_JUMP, 0);
    int32_t to_test = code->length - ZK_IR_LEN_WORD + 1;
    ir_byte(ctx, code, ZK_IR_LOOP_BEGIN);
    int32_t head = code->length;
    if (reverse)
        ir_update_var_by_const(ctx, code, cursor, -(int64_t)size, 0);
    ByteBuffer at = { NULL, 0, 0 };
    push_slot_pointer(ctx, &at, cursor);
    body(&at);
    free(at.data);
    if (!reverse)
        ir_update_var_by_const(ctx, code, cursor, size, 0);
    patch_here(code, to_test);
    push_slot_pointer(ctx, code, cursor);
    push_slot_pointer(ctx, code, reverse ? first : last);
    ir_byte(ctx, code, ctx->target.ir_branch_ne_pointer);
    ir_item32(ctx, code, ZK_IR_BRANCH, 0);
    int32_t back = code->length - ZK_IR_LEN_WORD + 1;
    zk_ir_write32(code->data + back, head - back);
    ir_byte(ctx, code, ZK_IR_LOOP_END);
}

// The bytes of new T[count] in a slot: count * size + cookie, or all ones when the count is
// too large for that to fit (no block is that large, so the allocation fails and new gives
// a null pointer, never a short block).
static int32_t array_bytes(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t count, int32_t size,
                           int32_t cookie)
{
    bool wide = ctx->target.pointer_size == 8;
    uint64_t top = wide ? (uint64_t)INT64_MAX : (uint64_t)INT32_MAX;
    uint64_t limit = (top - (uint64_t)cookie) / (uint64_t)(size > 0 ? size : 1);
    push_slot_pointer(ctx, code, count);
    ir_mul_imm(ctx, code, size);
    if (cookie)
        ir_push_add_imm(ctx, code, cookie);
    int32_t bytes = ir_temp_slot(ctx, code, frame);
    push_slot_pointer(ctx, code, count);
    if (wide)
        ir_item64(ctx, code, ZK_IR_INT64, (int64_t)limit);
    else
        ir_item32(ctx, code, ZK_IR_INT32, (int32_t)limit);
    ir_byte(ctx, code, wide ? ZK_IR_ULE64 : ZK_IR_ULE32);
    ir_item32(ctx, code, ZK_IR_BRANCH, 0);
    int32_t fits = code->length - ZK_IR_LEN_WORD + 1;
    if (wide)
        ir_item64(ctx, code, ZK_IR_INT64, -1);
    else
        ir_item32(ctx, code, ZK_IR_INT32, -1);
    ir_store_to_slot(ctx, code, bytes);
    patch_here(code, fits);
    return bytes;
}

// The count of new T[n], brought to the pointer width: true when one was read.
static bool element_count(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                          int32_t* frame, int64_t* known)
{
    (*pos)++;
    AttrRecord n;
    memset(&n, 0, sizeof n);
    uint8_t stop = 0;
    int lr = compile_assignment_expr(ctx, code, text, pos, end, frame, &n, &stop, 0);
    if (lr == ZK_LEVEL_ERROR)
        return false;
    *known = lr == ZK_LEVEL_CONSTANT && n.kind <= ZK_TC_UINT64 && !n.pointer_level ? n.constant : -1;
    load_operand(ctx, code, &n, &lr);
    if (ctx->target.pointer_size == 8 && n.kind <= ZK_TC_UINT)
        ir_widen_constant(ctx, code, &n);
    if (expr_next(ctx, text, pos, end) == ']')
        (*pos)++;
    else
        ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, ']', 26, -1);
    return true;
}

// A scalar built from "(value)" at *pos into the object at `where`.
static void scalar_init(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                        int32_t* frame, AttrRecord* type, const ByteBuffer* where)
{
    char closer = expr_next(ctx, text, pos, end) == '{' ? '}' : ')';  // new T(v) or new T{v}
    (*pos)++;
    AttrRecord v;
    memset(&v, 0, sizeof v);
    int lr = ZK_LEVEL_CONSTANT;
    if (expr_next(ctx, text, pos, end) == closer) {
        v.kind = v.type_code = ZK_TC_INT;
        v.size = 4;
        ir_push_operand(ctx, &v, NULL, code);
    } else {
        uint8_t stop = 0;
        lr = compile_assignment_expr(ctx, code, text, pos, end, frame, &v, &stop, 0);
    }
    if (lr != ZK_LEVEL_ERROR)
        store_converted(ctx, code, frame, &v, lr, type, where);
    if (closer == '}' && lr != ZK_LEVEL_ERROR && expr_next(ctx, text, pos, end) == ',')
        (*pos)++;
    if (expr_next(ctx, text, pos, end) == closer)
        (*pos)++;
    else
        ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, closer, 26, -1);
}

// A branch taken when the count that slot `count` holds is at most k: the
// position of its displacement, to be patched.
static int32_t skip_if_count_at_most(CompileContext* ctx, ByteBuffer* code, int32_t count, int64_t k)
{
    bool wide = ctx->target.pointer_size == 8;
    push_slot_pointer(ctx, code, count);
    if (wide)
        ir_item64(ctx, code, ZK_IR_INT64, k);
    else
        ir_item32(ctx, code, ZK_IR_INT32, (int32_t)k);
    ir_byte(ctx, code, wide ? ZK_IR_ULE64 : ZK_IR_ULE32);
    ir_item32(ctx, code, ZK_IR_BRANCH, 0);
    return code->length - ZK_IR_LEN_WORD + 1;
}

// The bytes of the block in slot `object` from element `first` on, up to `count` elements of
// `size` bytes (the count in slot `count`), set to zero by the run-time memset; nothing when
// the count is not beyond `first`.
static void zero_elements_from(CompileContext* ctx, ByteBuffer* code, int32_t object, int32_t count, int32_t size,
                               int first)
{
    int32_t memset_fn = library_function(ctx, "memset");
    if (!memset_fn)
        return;
    bool wide = ctx->target.pointer_size == 8;
    int32_t skip = skip_if_count_at_most(ctx, code, count, first);
    ir_byte(ctx, code, ZK_IR_CALL_OPEN);
    push_slot_pointer(ctx, code, count);
    ir_mul_imm(ctx, code, size);
    if (first)
        ir_push_add_imm(ctx, code, -(int64_t)first * size);
    ir_arg_item(ctx, code, wide ? ZK_IR_AK_64 : ZK_IR_AK_32);
    ir_item32(ctx, code, ZK_IR_INT32, 0);
    ir_arg_item(ctx, code, ZK_IR_AK_32);
    push_slot_pointer(ctx, code, object);
    if (first)
        ir_push_add_imm(ctx, code, (int64_t)first * size);
    ir_arg_item(ctx, code, ZK_IR_AK_POINTER);
    call_library(ctx, code, memset_fn, 3 * ctx->target.pointer_size);
    ir_byte(ctx, code, ZK_IR_POP);
    patch_here(code, skip);
}

// new T[n]{a, b, ...} at the '{': the first elements from the list, each built as an element
// of a brace list is (a class by its constructor or member by member, a scalar from its value),
// the others value-initialised: zeroed, or built by their default constructor (none are left
// when the count is `known` and the list gives that many). The number of values given.
static int elements_from_list(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end,
                              int32_t* frame, AttrRecord* type, int32_t cls, int32_t object, int32_t count,
                              int32_t size, bool constructed, int64_t known)
{
    if (!constructed)
        zero_elements_from(ctx, code, object, count, size, 0);
    (*pos)++;
    int k = 0;
    ByteBuffer at = { NULL, 0, 0 };
    for (int guard = 0; guard < (1 << 20); guard++) {
        int c = expr_next(ctx, text, pos, end);
        if (c == '}' || !c)
            break;
        at.length = 0;
        push_slot_pointer(ctx, &at, object);
        if (k)
            ir_push_add_imm(ctx, &at, (int64_t)k * size);
        if (cls && c == '{') {
            construct_from_braces(ctx, code, frame, cls, &at, text, pos, end);
        } else if (cls) {
            construct_object(ctx, code, frame, cls, &at, 1, text, pos, end, ZK_INIT_BARE, 0);
        } else {
            bool braced = c == '{';
            if (braced)
                (*pos)++;
            AttrRecord v;
            memset(&v, 0, sizeof v);
            uint8_t stop = 0;
            int lr = compile_assignment_expr(ctx, code, text, pos, end, frame, &v, &stop, 0);
            if (lr != ZK_LEVEL_ERROR)
                store_converted(ctx, code, frame, &v, lr, type, &at);
            if (braced && expr_next(ctx, text, pos, end) == '}')
                (*pos)++;
        }
        k++;
        if (expr_next(ctx, text, pos, end) != ',')
            break;
        (*pos)++;
    }
    free(at.data);
    if (expr_next(ctx, text, pos, end) == '}')
        (*pos)++;
    else
        ZK_compile_err(ZK_MSG_EXPR_SYNTAX, ctx, 0, 0, '}', 26, -1);
    if (constructed && (known < 0 || k < known)) {
        // The elements the list leaves: built by their default constructor.
        push_slot_pointer(ctx, code, object);
        if (k)
            ir_push_add_imm(ctx, code, (int64_t)k * size);
        int32_t first = ir_temp_slot(ctx, code, frame);
        push_slot_pointer(ctx, code, count);
        ir_mul_imm(ctx, code, size);
        push_slot_pointer(ctx, code, object);
        ir_byte(ctx, code, ctx->target.ir_add_pointer);
        int32_t last = ir_temp_slot(ctx, code, frame);
        int32_t guard_skip = 0;
        guard_skip = skip_if_count_at_most(ctx, code, count, k);
        element_loop(ctx, code, frame, first, last, size, false, [&](const ByteBuffer* a) {
            construct_object(ctx, code, frame, cls, a, 1, NULL, NULL, 0, ZK_INIT_NONE, 0);
        });
        patch_here(code, guard_skip);
    }
    return k;
}

// The argument of new (std::nothrow) T: the tag class of <new>.
static bool nothrow_tag(CompileContext* ctx, const AttrRecord* a)
{
    if (a->pointer_level || !class_code(a->type_code) || !zk_sym_valid(ctx, a->type_symbol))
        return false;
    int32_t parts[ZK_QUALIFIED_MAX + 1];
    int n = qualified_name_parts(ctx, zk_sym_name(ctx, a->type_symbol), parts);
    int tag = ZK_hashFindA(ctx->name_hash, "nothrow_t", 9);
    return n > 0 && tag && parts[n - 1] == tag;
}

// The functions of list that have a body (a declared one without is the run-time's own
// allocator or release): kept in place, their count.
static int defined_functions(CompileContext* ctx, int32_t* list, int n)
{
    int k = 0;
    for (int i = 0; i < n; i++)
        if ((zk_sym(ctx, list[i])->flags & ZK_SF_DEFINED) || deferred_body_find(ctx, list[i]))
            list[k++] = list[i];
    return k;
}

// The operator new (or new[]) that takes the byte count and the placement
// arguments args[1..count]: the class's own when it declares one (*member set),
// else a global one (without placement arguments one that the program defines);
// 0 when none takes them.
static int32_t allocation_function(CompileContext* ctx, int32_t cls, bool array, AttrRecord* args, int count,
                                   bool* member)
{
    *member = false;
    int name = ctx->operator_names[array ? ZK_OPC_NEW_ARRAY : ZK_OPC_NEW];
    if (!name)
        return 0;
    memset(&args[0], 0, sizeof args[0]);
    args[0].kind = args[0].type_code = (uint8_t)ctx->target.uintptr_code;
    args[0].size = ctx->target.pointer_size;
    args[0].value_class = ZK_LEVEL_VALUE;
    int32_t list[ZK_OVERLOAD_MAX];
    int n = 0;
    if (cls) {
        int c = cls;
        if (class_member_lookup(ctx, &c, name, ZK_LOOKUP_BASES | ZK_LOOKUP_WRITE_CLASS))
            n = class_members_named(ctx, c, name, list, ZK_OVERLOAD_MAX);
        *member = n > 0;
    }
    if (!n) {
        // A global one: with placement arguments any, else the program's own definition.
        int32_t g = name_global_symbol(ctx, name);
        if (zk_sym_valid(ctx, g) && (zk_sym(ctx, g)->flags & ZK_SF_FUNCTION))
            n = overload_candidates(ctx, g, list, ZK_OVERLOAD_MAX);
        if (!count)
            n = defined_functions(ctx, list, n);
    }
    int32_t best = 0;
    int cost = -1;
    for (int i = 0; i < n; i++) {
        int c = overload_candidate_cost(ctx, list[i], args, count + 1, -1);
        if (c >= 0 && (cost < 0 || c < cost)) {
            cost = c;
            best = list[i];
        }
    }
    return best;
}

// The call of an allocation function: the byte count (a constant, or the slot `bytes`)
// first, then the placement list at place_at (-1: none); the block's address is left.
static void allocation_call(CompileContext* ctx, ByteBuffer* code, char* text, int32_t place_at, int32_t end,
                            int32_t* frame, int32_t f, int64_t size, int32_t bytes)
{
    int psize = ctx->target.pointer_size;
    ByteBuffer first = { NULL, 0, 0 };
    if (bytes)
        push_slot_pointer(ctx, &first, bytes);
    else if (psize == 8)
        ir_item64(ctx, &first, ZK_IR_INT64, size);
    else
        ir_item32(ctx, &first, ZK_IR_INT32, (int32_t)size);
    ir_arg_item(ctx, &first, psize == 8 ? ZK_IR_AK_64 : ZK_IR_AK_32);
    int32_t p = place_at;
    int32_t area = compile_call_args(ctx, place_at >= 0 ? text : NULL, &p, end, frame, code, f, NULL, 0, NULL,
                                     NULL, NULL, first.data, first.length);
    free(first.data);
    call_library(ctx, code, f, area);
}

// An empty "()" (or "{}" when braces) at `at`: the positions of its opener and closer.
static bool empty_group_at(CompileContext* ctx, const char* text, int32_t at, int32_t end, bool braces,
                           int32_t* open, int32_t* shut)
{
    int line = ctx->current_line;
    int32_t p = at;
    bool empty = expr_next(ctx, text, &p, end) == (braces ? '{' : '(');
    int32_t q = p + 1;
    empty = empty && expr_next(ctx, text, &q, end) == (braces ? '}' : ')');
    ctx->current_line = line;
    *open = p;
    *shut = q;
    return empty;
}

// "()" at `at` after the type of a class without constructors or default
// member values: the positions of its two parentheses.
static bool empty_parentheses_of_aggregate(CompileContext* ctx, int32_t cls, const char* text, int32_t at,
                                           int32_t end, int32_t* open, int32_t* shut)
{
    return empty_group_at(ctx, text, at, end, false, open, shut) && !class_has_constructor(ctx, cls) &&
           !class_aggregate_with_defaults(ctx, cls) && zk_sym(ctx, cls)->size > 0;
}

int compile_new(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, int32_t* frame,
                AttrRecord* r)
{
    int line = ctx->current_line;
    int psize = ctx->target.pointer_size;
    int32_t place = 0;
    // The placement list: its arguments' types now, their code with the allocation.
    int32_t place_at = -1;
    AttrRecord placed[ZK_PLACEMENT_MAX + 1];
    int placed_count = 0;
    if (expr_next(ctx, text, pos, end) == '(') {
        place_at = *pos;
        placed_count = parse_call_arg_types(ctx, text, *pos, end, placed + 1, ZK_PLACEMENT_MAX, false);
        ctx->current_line = line;
        int32_t close = matching_close(ctx, text, *pos, end);
        if (placed_count < 0 || close < 0) {
            ZK_compile_err(ZK_MSG_NEW_TYPE, ctx, ctx->operator_names[ZK_OPC_NEW], 0, ZK_AT_PLACEMENT, 0, line);
            r->kind = r->type_code = ZK_KIND_UNDECLARED;
            if (close > 0)
                *pos = close + 1;
            return ZK_LEVEL_VALUE;
        }
        *pos = close + 1;
        if (placed_count == 1 && nothrow_tag(ctx, &placed[1])) {
            // new (std::nothrow) T: every new here gives null when there is no memory.
            place_at = -1;
            placed_count = 0;
        }
    }
    // The type ends at a '[' of new T[n]: the count is an expression of its own.
    int32_t type_end = end, p = *pos;
    for (int guard = 0; guard < 256; guard++) {
        int c = expr_next(ctx, text, &p, end);
        if (c == ZK_TOK_NAME || c == ZK_TOK_SYMBOL)
            p += ZK_TOK_WORD_SIZE;
        else if (c == '*' || c == ':')
            p++;
        else {
            if (c == '[')
                type_end = p;
            break;
        }
    }
    ctx->current_line = line;
    AttrRecord type;
    int64_t elements = 1;
    if (!read_type_name(ctx, text, pos, type_end, &type, &elements)) {
        ZK_compile_err(ZK_MSG_NEW_TYPE, ctx, 0, 0, ZK_AT_NEW_TYPE, 0, line);
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    bool constant_count = type.kind == ZK_TC_ARRAY || elements > 1;
    type.kind = type.pointer_level ? ZK_TC_POINTER : type.type_code;
    type.dimension_count = 0;
    bool is_class = class_code(type.type_code) && !type.pointer_level && zk_sym_valid(ctx, type.type_symbol);
    int32_t cls = is_class ? type.type_symbol : 0;
    int32_t size = type.pointer_level ? psize : cls ? zk_sym(ctx, cls)->size
                 : type.size > 0 ? type.size : 1;
    if (cls && !abstract_creation_check(ctx, cls, line)) {
        r->kind = r->type_code = ZK_KIND_UNDECLARED;
        return ZK_LEVEL_VALUE;
    }
    // new T[3]: the type reader took the constant count as the type's dimension.
    bool array = constant_count || expr_next(ctx, text, pos, end) == '[';
    bool dies = cls && array && class_needs_destruction(ctx, cls, 0);
    bool member = false;
    int32_t allocator = allocation_function(ctx, cls, array, placed, placed_count, &member);
    if (!allocator && place_at >= 0) {
        int32_t q = place_at + 1;
        AttrRecord a;
        memset(&a, 0, sizeof a);
        uint8_t stop = 0;
        int32_t start = code->length;
        int lr = ZK_LEVEL_ERROR;
        if (placed_count == 1 && !member)
            lr = compile_assignment_expr(ctx, code, text, &q, end, frame, &a, &stop, 0);
        reference_to_object(&a, &lr);
        if (lr != ZK_LEVEL_ERROR && (zk_is_pointer(&a) || a.kind == ZK_TC_ARRAY)) {
            // new (address) T: the object is built where the address points.
            load_operand(ctx, code, &a, &lr);
            place = ir_temp_slot(ctx, code, frame);
        } else {
            // No operator new takes these arguments (reported; the object is then allocated as by a plain new).
            ZK_compile_err(ZK_MSG_NEW_TYPE, ctx, ctx->operator_names[ZK_OPC_NEW], 0, ZK_AT_PLACEMENT, 0, line);
            code->length = start;
        }
        ctx->current_line = line;
    }
    int32_t count = 0, object = 0;
    int64_t known_count = constant_count ? elements : -1;  // the count when it is a constant
    if (place) {
        object = place;
    } else {
        int32_t malloc_fn = allocator ? allocator : library_function(ctx, "malloc");
        if (!malloc_fn) {
            ZK_compile_err(ZK_MSG_NEW_TYPE, ctx, 0, 0, ZK_AT_NEW_TYPE, 0, line);
            return ZK_LEVEL_ERROR;
        }
        if (constant_count) {
            if (psize == 8)
                ir_item64(ctx, code, ZK_IR_INT64, elements);
            else
                ir_item32(ctx, code, ZK_IR_INT32, (int32_t)elements);
            count = ir_temp_slot(ctx, code, frame);
        } else if (array) {
            if (!element_count(ctx, code, text, pos, end, frame, &known_count))
                return ZK_LEVEL_ERROR;
            count = ir_temp_slot(ctx, code, frame);
        }
        int32_t bytes = array ? array_bytes(ctx, code, frame, count, size, dies ? ZK_ARRAY_COOKIE : 0) : 0;
        if (allocator) {
            allocation_call(ctx, code, text, place_at, end, frame, allocator, size, bytes);
        } else {
            ir_byte(ctx, code, ZK_IR_CALL_OPEN);
            if (array) {
                push_slot_pointer(ctx, code, bytes);
            } else if (psize == 8) {
                ir_item64(ctx, code, ZK_IR_INT64, size);
            } else {
                ir_item32(ctx, code, ZK_IR_INT32, size);
            }
            ir_arg_item(ctx, code, psize == 8 ? ZK_IR_AK_64 : ZK_IR_AK_32);
            call_runtime_storage(ctx, code, malloc_fn, true);
        }
        object = ir_temp_slot(ctx, code, frame);
    }
    int32_t skip = place ? 0 : skip_if_null(ctx, code, object);
    if (dies) {
        // The count stands ahead of the elements, for delete[].
        push_slot_pointer(ctx, code, count);
        push_slot_pointer(ctx, code, object);
        ir_byte(ctx, code, ctx->target.ir_store_pointer);
        ir_byte(ctx, code, ZK_IR_POP);
        ir_update_var_by_const(ctx, code, object, ZK_ARRAY_COOKIE, 0);
    }
    ByteBuffer where = { NULL, 0, 0 };
    push_slot_pointer(ctx, &where, object);
    int32_t open = 0, shut = 0;
    // new T[n]() and new T[n]{}: every element value-initialised.
    bool value_init = array && !place && (empty_group_at(ctx, text, *pos, end, false, &open, &shut) ||
                                          empty_group_at(ctx, text, *pos, end, true, &open, &shut));
    bool constructed = array && cls && class_needs_construction(ctx, cls, 0);
    if (array && !place && !value_init && expr_next(ctx, text, pos, end) == '{') {
        int given = elements_from_list(ctx, code, text, pos, end, frame, &type, cls, object, count, size, constructed,
                                       known_count);
        if (known_count >= 0 && given > known_count)
            ZK_compile_err(ZK_MSG_TOO_MANY_INITIALIZERS, ctx, 0, ZK_AT_NEW_LIST, 0, 0, -1);
    } else if (constructed || value_init) {
        push_slot_pointer(ctx, code, count);
        ir_mul_imm(ctx, code, size);
        push_slot_pointer(ctx, code, object);
        ir_byte(ctx, code, ctx->target.ir_add_pointer);
        int32_t last = ir_temp_slot(ctx, code, frame);
        char open_byte = text[open], shut_byte = text[shut];
        element_loop(ctx, code, frame, object, last, size, false, [&](const ByteBuffer* at) {
            int32_t q = open;
            if (constructed) {
                construct_object(ctx, code, frame, cls, at, 1, NULL, NULL, 0, ZK_INIT_NONE, 0);
            } else if (cls) {
                // An aggregate element is built as from "{}": its members zeroed.
                text[open] = '{';
                text[shut] = '}';
                construct_from_braces(ctx, code, frame, cls, at, text, &q, end);
                text[open] = open_byte;
                text[shut] = shut_byte;
            } else {
                text[open] = '(';
                text[shut] = ')';
                scalar_init(ctx, code, text, &q, end, frame, &type, at);
                text[open] = open_byte;
                text[shut] = shut_byte;
            }
        });
        if (value_init)
            *pos = shut + 1;
    } else if (cls && !array && expr_next(ctx, text, pos, end) == '{') {
        construct_from_braces(ctx, code, frame, cls, &where, text, pos, end);  // new T{...}
    } else if (cls && !array && empty_parentheses_of_aggregate(ctx, cls, text, *pos, end, &open, &shut)) {
        // new T() of an aggregate: the value-initialised object, as new T{} is.
        text[open] = '{';
        text[shut] = '}';
        construct_from_braces(ctx, code, frame, cls, &where, text, pos, end);
        text[open] = '(';
        text[shut] = ')';
    } else if (cls && !array) {
        int form = expr_next(ctx, text, pos, end) == '(' ? ZK_INIT_GROUP : ZK_INIT_NONE;
        construct_object(ctx, code, frame, cls, &where, 1, text, pos, end, form, 0);
    } else if (!array && (expr_next(ctx, text, pos, end) == '(' || expr_next(ctx, text, pos, end) == '{')) {
        scalar_init(ctx, code, text, pos, end, frame, &type, &where);
    }
    free(where.data);
    patch_here(code, skip);
    push_slot_pointer(ctx, code, object);

    memset(r, 0, sizeof *r);
    r->kind = ZK_TC_POINTER;
    r->type_code = type.type_code;
    r->type_symbol = type.type_symbol;
    r->pointer_level = (uint8_t)(type.pointer_level + 1);
    r->size = type.size;
    r->flags = type.flags & ZK_SF_LONG;
    return ZK_LEVEL_VALUE;
}


// A pointer-sized word at `offset` in the record whose address is in slot `record`.
static void push_record_word(CompileContext* ctx, ByteBuffer* code, int32_t record, int32_t offset)
{
    push_slot_pointer(ctx, code, record);
    ir_push_add_imm(ctx, code, offset);
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
}

static int32_t branch_if_equal(CompileContext* ctx, ByteBuffer* code, int64_t value)
{
    ir_push_pointer_constant(ctx, code, value);
    ir_byte(ctx, code, ctx->target.ir_branch_ne_pointer - 1);  // equal: the item before "not equal"
    ir_item32(ctx, code, ZK_IR_BRANCH, 0);
    return code->length - ZK_IR_LEN_WORD + 1;
}

static int32_t jump_forward(CompileContext* ctx, ByteBuffer* code)
{
    ir_item32(ctx, code, ZK_IR_JUMP, 0);
    return code->length - ZK_IR_LEN_WORD + 1;
}

// Releases the block in slot `block` by the operator delete that the class record in
// slot `record` names, (pointer) or (pointer, the whole object's size), else by free.
static void release_by_record(CompileContext* ctx, ByteBuffer* code, int32_t* frame, int32_t record, int32_t block,
                              int32_t free_fn)
{
    int psize = ctx->target.pointer_size;
    push_record_word(ctx, code, record, type_record_release_at(psize));
    int32_t fn = ir_temp_slot(ctx, code, frame);
    push_slot_pointer(ctx, code, fn);
    int32_t to_free = branch_if_equal(ctx, code, 0);
    push_record_word(ctx, code, record, type_record_release_form_at(psize));
    int32_t to_sized = branch_if_equal(ctx, code, ZK_RELEASE_FORM_SIZED);
    AttrRecord r;
    int32_t done[2];
    for (int form = 0; form < 2; form++) {
        if (form)
            patch_here(code, to_sized);
        ir_byte(ctx, code, ZK_IR_CALL_OPEN);
        if (form) {
            push_record_word(ctx, code, record, type_record_rows_at(psize) + 2 * psize);  // the first row's size
            ir_arg_item(ctx, code, psize == 8 ? ZK_IR_AK_64 : ZK_IR_AK_32);
        }
        push_slot_pointer(ctx, code, block);
        ir_arg_item(ctx, code, ZK_IR_AK_POINTER);
        push_slot_pointer(ctx, code, fn);
        memset(&r, 0, sizeof r);
        r.kind = r.type_code = ZK_TC_VOID;
        r.flags = ZK_SF_FUNCTION;
        ir_emit_call(ctx, code, (form ? 2 : 1) * psize, -1, -1, 0, &r, 0, 0);
        done[form] = jump_forward(ctx, code);
    }
    patch_here(code, to_free);
    if (free_fn) {
        ir_byte(ctx, code, ZK_IR_CALL_OPEN);
        push_slot_pointer(ctx, code, block);
        ir_arg_item(ctx, code, ZK_IR_AK_POINTER);
        call_runtime_storage(ctx, code, free_fn, false);
    }
    patch_here(code, done[0]);
    patch_here(code, done[1]);
}

// The global operator delete (or delete[]) of one pointer that the program defines, else
// the run-time free.
static int32_t global_release_function(CompileContext* ctx, bool array)
{
    int name = ctx->operator_names[array ? ZK_OPC_DELETE_ARRAY : ZK_OPC_DELETE];
    int32_t g = name ? name_global_symbol(ctx, name) : 0;
    if (zk_sym_valid(ctx, g) && (zk_sym(ctx, g)->flags & ZK_SF_FUNCTION)) {
        int32_t list[ZK_OVERLOAD_MAX], params[2];
        int n = defined_functions(ctx, list, overload_candidates(ctx, g, list, ZK_OVERLOAD_MAX));
        for (int i = 0; i < n; i++)
            if (function_parameters(ctx, list[i], params, 2) == 1)
                return list[i];
    }
    return library_function(ctx, "free");
}

int compile_delete(CompileContext* ctx, ByteBuffer* code, char* text, int32_t* pos, int32_t end, int32_t* frame,
                   AttrRecord* r)
{
    int line = ctx->current_line;
    bool array = false;
    int32_t p = *pos;
    if (expr_next(ctx, text, &p, end) == '[') {
        p++;
        if (expr_next(ctx, text, &p, end) == ']') {
            array = true;
            *pos = p + 1;
        }
    }
    AttrRecord v;
    memset(&v, 0, sizeof v);
    int lr = compile_unary_primary(ctx, code, text, pos, end, frame, &v);
    if (lr == ZK_LEVEL_ERROR)
        return ZK_LEVEL_ERROR;
    reference_to_object(&v, &lr);
    load_operand(ctx, code, &v, &lr);
    if (!v.pointer_level) {
        ZK_compile_err(ZK_MSG_DELETE_OPERAND, ctx, (int64_t)(intptr_t)&v, 0, 0, 0, line);
        ir_discard_value(ctx, code);
        memset(r, 0, sizeof *r);
        r->kind = r->type_code = ZK_TC_VOID;
        return ZK_LEVEL_VALUE;
    }
    int32_t free_fn = global_release_function(ctx, array);
    int32_t object = ir_temp_slot(ctx, code, frame);
    int32_t skip = skip_if_null(ctx, code, object);
    int32_t cls = v.pointer_level == 1 && class_code(v.type_code) && zk_sym_valid(ctx, v.type_symbol) ? v.type_symbol : 0;
    bool dies = cls && class_needs_destruction(ctx, cls, 0);
    int32_t block = object, record = 0;
    bool by_record = false;  // a virtual destructor: the whole object's class record chooses the release
    if (dies && array) {
        int32_t size = zk_sym(ctx, cls)->size;
        push_slot_pointer(ctx, code, object);
        ir_push_add_imm(ctx, code, -ZK_ARRAY_COOKIE);
        block = ir_temp_slot(ctx, code, frame);
        push_slot_pointer(ctx, code, block);
        ir_byte(ctx, code, ctx->target.ir_load_pointer);
        ir_mul_imm(ctx, code, size);
        push_slot_pointer(ctx, code, object);
        ir_byte(ctx, code, ctx->target.ir_add_pointer);
        int32_t last = ir_temp_slot(ctx, code, frame);
        element_loop(ctx, code, frame, object, last, size, true, [&](const ByteBuffer* at) {
            destroy_object(ctx, code, cls, at, 1, 0);
        });
    } else if (dies) {
        ByteBuffer where = { NULL, 0, 0 };
        push_slot_pointer(ctx, &where, object);
        if (object_whole_address(ctx, code, cls, &where)) {
            block = ir_temp_slot(ctx, code, frame);  // a base subobject's pointer: the whole block is freed
            // The whole object's class record, read before its destructor resets the tables.
            push_slot_pointer(ctx, code, object);
            ir_byte(ctx, code, ctx->target.ir_load_pointer);
            ir_push_add_imm(ctx, code, -(int64_t)ZK_VTABLE_TYPE_WORD * ctx->target.pointer_size);
            ir_byte(ctx, code, ctx->target.ir_load_pointer);
            record = ir_temp_slot(ctx, code, frame);
            by_record = true;
        }
        destroy_object_virtual(ctx, code, cls, &where);
        free(where.data);
    }
    bool sized = false;
    int32_t release = deallocation_function(ctx, cls, array, &sized);
    if (by_record) {
        release_by_record(ctx, code, frame, record, block, free_fn);
    } else if (release) {
        // The class's own operator delete; the sized form is told the object's size.
        int psize = ctx->target.pointer_size;
        ir_byte(ctx, code, ZK_IR_CALL_OPEN);
        if (sized) {
            if (psize == 8)
                ir_item64(ctx, code, ZK_IR_INT64, zk_sym(ctx, cls)->size);
            else
                ir_item32(ctx, code, ZK_IR_INT32, zk_sym(ctx, cls)->size);
            ir_arg_item(ctx, code, psize == 8 ? ZK_IR_AK_64 : ZK_IR_AK_32);
        }
        push_slot_pointer(ctx, code, block);
        ir_arg_item(ctx, code, ZK_IR_AK_POINTER);
        call_library(ctx, code, release, sized ? 2 * psize : psize);
    } else if (free_fn) {
        ir_byte(ctx, code, ZK_IR_CALL_OPEN);
        push_slot_pointer(ctx, code, block);
        ir_arg_item(ctx, code, ZK_IR_AK_POINTER);
        call_runtime_storage(ctx, code, free_fn, false);
    }
    patch_here(code, skip);
    memset(r, 0, sizeof *r);
    r->kind = r->type_code = ZK_TC_VOID;
    return ZK_LEVEL_VALUE;
}
