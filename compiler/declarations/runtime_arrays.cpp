// Variable-length arrays of C: bounds known only at run time, the code that
// gives each bound's value, and the run-time sizes of the arrays and rows
// they shape. A bound is computed once where its declaration stands (a
// parameter's bound is its expression over the other parameters); the array
// types keep a dimension that names the bound, so that subscripts and sizeof
// multiply by its value.
#include <stdlib.h>
#include <string.h>

#include "zkdeclare.h"
#include "zkexpr.h"
#include "zkir.h"

// Keeps run-time bounds as small pieces of code and emits size computations from them. bound_add
// stores a piece in the declaration state and hands out a dimension number, which array records
// then carry in place of a fixed length; bound_code turns the number back into the code.
// runtime_bound_read registers bounds from source text and lists those that must wait for the
// function's body, which runtime_bounds_at_entry computes later. The size and step functions walk
// a record's dimensions and multiply the fixed and run-time ones together.
enum { ZK_BOUND_CODE_STEP = 256, ZK_BOUND_LIST_STEP = 32, ZK_OOM_RUNTIME_BOUNDS = 1747 };

static int32_t dim_at(CompileContext* ctx, int32_t s, int k)
{
    // Dimensions are 4-byte values placed directly behind the symbol's header. Callers compare
    // children_length with the count first, since nothing is checked here.
    return zk_ir_read32(ctx->symbol_store + s + ZK_SYMBOL_HEAD + 4 * k);
}

// Registers the code of a bound: its dimension, or 0 when no room was had (reported).
static int32_t bound_add(CompileContext* ctx, const char* code, int32_t length)
{
    DeclState* d = decl_state(ctx);
    if (!d)
        return 0;
    ByteBuffer* b = &d->bound_code;
    ZkIntList* l = &d->bounds;
    // Both buffers get their room before either is written, so a failure leaves no half-registered
    // bound.
    if ((length > 0 && b->length + length > b->capacity &&
         !ZK_growRealloc((void**)&b->data, b->length, &b->capacity, length, 1, ZK_BOUND_CODE_STEP)) ||
        (l->count + 2 > l->capacity &&
         !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, 2, 4, ZK_BOUND_LIST_STEP))) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_RUNTIME_BOUNDS, 0, 0, 0, -1);
        return 0;
    }
    if (length > 0)
        memcpy(b->data + b->length, code, (size_t)length);
    // Each bound takes two list entries, the start and the length of its code. The first bound
    // brings count to 2 and gets ZK_DIM_RUNTIME itself, the second gets ZK_DIM_RUNTIME - 1, and so
    // on downwards.
    l->data[l->count++] = b->length;
    l->data[l->count++] = length;
    b->length += length;
    return ZK_DIM_RUNTIME - (l->count / 2 - 1);
}

// The code of bound d appended to code (a zero when it has none: an unspecified bound).
static void bound_code(CompileContext* ctx, ByteBuffer* code, int32_t d)
{
    DeclState* dst = decl_state(ctx);
    // Reverses the numbering of bound_add. A dimension above ZK_DIM_RUNTIME gives a negative k,
    // which the next test catches before the list is indexed.
    int32_t k = ZK_DIM_RUNTIME - d;
    if (!dst || k < 0 || 2 * k + 1 >= dst->bounds.count || dst->bounds.data[2 * k + 1] == 0) {
        ir_push_pointer_constant(ctx, code, 0);
        return;
    }
    int32_t start = dst->bounds.data[2 * k], length = dst->bounds.data[2 * k + 1];
    if (!ir_room(ctx, code, length + ZK_IR_ROOM))
        return;
    memcpy(code->data + code->length, dst->bound_code.data + start, (size_t)length);
    code->length += length;
}

int32_t runtime_bound_unspecified(CompileContext* ctx)
{
    if (!ctx->settings.c_mode_depth || !ctx->in_parameter_list)
        return 0;
    // Length 0 marks the bound as having no code, yet it still gets a dimension number of its own.
    return bound_add(ctx, NULL, 0);
}

int32_t runtime_bound_constant(CompileContext* ctx, int32_t value)
{
    ByteBuffer code = { NULL, 0, 0 };
    ir_push_pointer_constant(ctx, &code, value);
    int32_t dim = bound_add(ctx, code.data, code.length);
    // bound_add has copied the bytes, so the temporary buffer can go whether or not it succeeded.
    free(code.data);
    return dim;
}

// Compiles the bound expression at at and returns its dimension. A return of 0 with *pos unmoved
// means that no run-time bound was read: not in C mode, no place to put the code, or an expression
// that failed or is not an integer.
int32_t runtime_bound_read(CompileContext* ctx, char* text, int at, int* pos, int end)
{
    DeclState* d = decl_state(ctx);
    if (!d || !ctx->settings.c_mode_depth)
        return 0;
    bool param = ctx->in_parameter_list != 0;
    bool block = !param && d->vla_ir && d->vla_frame;
    if (!param && !block)
        return 0;
    ByteBuffer scratch = { NULL, 0, 0 };
    // In a block the code goes straight into the function's own code, because the bound is
    // evaluated at this point. A parameter's code goes into scratch, to be registered or thrown
    // away.
    ByteBuffer* ir = block ? d->vla_ir : &scratch;
    int32_t start = ir->length;
    int32_t scratch_frame = 0;
    int32_t* frame = block ? d->vla_frame : &scratch_frame;
    DeferredMarks marks;
    deferred_mark(ctx, ir, &marks);
    // Remembers how much deferred code there was before the expression, so that what a parameter's
    // bound adds can be noticed and cut off again.
    int32_t deferred_lengths[ZK_DEFER_COUNT];
    for (int i = 0; i < ZK_DEFER_COUNT; i++)
        deferred_lengths[i] = ctx->deferred[i].length;
    AttrRecord a;
    memset(&a, 0, sizeof a);
    uint8_t stop = 0;
    int p = at;
    int line = ctx->current_line;
    int32_t in_list = ctx->in_parameter_list;
    // Cleared while the expression is compiled and put back afterwards, since the bound functions
    // here behave differently inside a parameter list.
    ctx->in_parameter_list = 0;
    int level = compile_assignment_expr(ctx, ir, text, &p, end, frame, &a, &stop, 0);
    ctx->in_parameter_list = in_list;
    ctx->current_line = line;
    bool at_entry = false;
    if (!block) {
        // A parameter's bound that defers code, calls or changes a variable is computed
        // where the function's body begins; here only its type is read.
        for (int i = 0; i < ZK_DEFER_COUNT; i++)
            if (ctx->deferred[i].length > deferred_lengths[i]) {
                // Drops what the expression deferred; it is compiled again, and deferred again, at
                // the function's entry.
                ctx->deferred[i].length = deferred_lengths[i];
                at_entry = true;
            }
    }
    if (level == ZK_LEVEL_ERROR || a.pointer_level || a.kind > ZK_TC_LAST_INTEGER) {
        // Takes back the code already emitted, which in a block would otherwise stay in the
        // function.
        ir->length = start;
        free(scratch.data);
        return 0;
    }
    if (level == ZK_LEVEL_ADDRESS)
        ir_load_value(ctx, &a, ir);
    // Bounds are brought to pointer width because the size code multiplies them with the
    // pointer-width instruction.
    ir_convert(ctx, ir, a.kind, ctx->target.intptr_code);
    int32_t dim = 0;
    if (block) {
        // Computed once, here: the bound's code reads the slot it is kept in.
        int32_t slot = alloc_slot(ctx, ir, frame, ctx->target.pointer_size);
        ir_store_to_slot(ctx, ir, slot);
        deferred_flush(ctx, ir, &marks, 0);
        ByteBuffer load = { NULL, 0, 0 };
        // The registered code is a load of the slot, not the expression. After "int a[n]; n++;"
        // the size of a therefore still uses the old n.
        ir_push_varref(ctx, &load, slot);
        ir_byte(ctx, &load, ctx->target.ir_load_pointer);
        dim = bound_add(ctx, load.data, load.length);
        free(load.data);
    } else if (!at_entry && !ir_scan_calls(ctx, &scratch, 0, scratch.length) &&
               !ir_has_effects(&scratch, 0, scratch.length)) {
        // A parameter's bound reads the parameters it names where the array is used.
        dim = bound_add(ctx, scratch.data, scratch.length);
    } else if ((dim = bound_add(ctx, NULL, 0)) != 0) {
        // Entries are triples: the dimension, where the expression starts and where it stopped.
        // The dimension was registered without code and works as a placeholder until
        // entry_bound_compute fills it.
        ZkIntList* l = &d->entry_bounds;
        if (l->count + 3 > l->capacity &&
            !ZK_growRealloc((void**)&l->data, l->count, &l->capacity, 3, 4, ZK_BOUND_LIST_STEP)) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_RUNTIME_BOUNDS, 0, 0, 0, -1);
        } else {
            l->data[l->count++] = dim;
            l->data[l->count++] = at;
            l->data[l->count++] = p;
        }
    }
    free(scratch.data);
    *pos = p;
    return dim;
}

// Tells whether a dimension from index first on is a run-time one; a negative first counts as 0.
// An invalid symbol, or a record too short for its dimensions, gives false.
bool dims_runtime(CompileContext* ctx, int32_t s, int first)
{
    if (!zk_sym_valid(ctx, s))
        return false;
    SymbolRecord* r = zk_sym(ctx, s);
    int n = r->dimension_count;
    if (r->children_length < 4 * n)
        return false;
    for (int k = first < 0 ? 0 : first; k < n; k++)
        if (dim_is_runtime(dim_at(ctx, s, k)))
            return true;
    return false;
}

// Emits code for the byte size of the dimensions from first on. For dimensions 3, n, 4 and an
// element of 4 bytes, it pushes n and multiplies by 4 * 3 * 4 = 48. The fixed dimensions are
// folded into one factor, so they cost a single multiplication.
void dims_extent_code(CompileContext* ctx, ByteBuffer* code, int32_t s, int first, int64_t element)
{
    int64_t factor = element;
    bool pushed = false;
    SymbolRecord* r = zk_sym(ctx, s);
    for (int k = first < 0 ? 0 : first; k < r->dimension_count; k++) {
        int32_t d = dim_at(ctx, s, k);
        if (!dim_is_runtime(d)) {
            // A fixed dimension of zero or less makes the whole size 0.
            factor *= d > 0 ? d : 0;
            continue;
        }
        bound_code(ctx, code, d);
        // The first bound has nothing to be multiplied with yet; from the second on, each is
        // multiplied into the product.
        if (pushed)
            ir_byte(ctx, code, ctx->target.ir_mul_pointer);
        pushed = true;
    }
    // Without any run-time dimension the size is a plain constant, so exactly one value is pushed
    // either way.
    if (pushed)
        ir_mul_imm(ctx, code, factor);
    else
        ir_push_pointer_constant(ctx, code, factor);
}

// Returns the bound of a variable that is itself a variable-length array, or 0. Such a variable is
// a pointer whose bound sits one place behind its dimension_count regular dimensions, hence the
// room for n + 1 values.
int32_t vla_object_bound(CompileContext* ctx, int32_t s)
{
    if (!zk_sym_valid(ctx, s))
        return 0;
    SymbolRecord* r = zk_sym(ctx, s);
    int n = r->dimension_count;
    if (!r->pointer_level || (r->flags & ZK_SF_FUNCTION) || r->kind >= ZK_KIND_TYPE_NAME ||
        r->children_length < 4 * (n + 1))
        return 0;
    int32_t d = dim_at(ctx, s, n);
    return dim_is_runtime(d) ? d : 0;
}

// Of an array operand: its record and how many of its dimensions are indexed away already.
static bool row_of(CompileContext* ctx, const AttrRecord* a, int32_t* record, int* taken)
{
    if (a->kind != ZK_TC_ARRAY || !zk_sym_valid(ctx, a->type_link))
        return false;
    SymbolRecord* t = zk_sym(ctx, a->type_link);
    // With 3 dimensions in the record and 2 left on the operand, 1 is taken. An operand count of
    // 0, or one not below n, is read as nothing taken.
    int n = t->dimension_count;
    if (n <= 0 || t->children_length < 4 * n)
        return false;
    *record = a->type_link;
    *taken = a->type_code == ZK_TC_ARRAY && a->dimension_count > 0 && a->dimension_count < n ? n - a->dimension_count
                                                                                               : 0;
    return true;
}

// Emits the run-time size of operand a and returns true, or returns false when its size is fixed.
// With a null code it answers the question without emitting anything.
bool runtime_object_size(CompileContext* ctx, ByteBuffer* code, const AttrRecord* a)
{
    int32_t bound = zk_sym_valid(ctx, a->symbol) ? vla_object_bound(ctx, a->symbol) : 0;
    // The equal pointer level shows that the operand is still the variable itself and not
    // something reached through it.
    if (bound && a->kind == ZK_TC_POINTER && a->pointer_level == zk_sym(ctx, a->symbol)->pointer_level &&
        a->value_class != ZK_LEVEL_VALUE) {
        // The array object itself: its bound times its row.
        if (!code)
            return true;
        bound_code(ctx, code, bound);
        if (a->type_code == ZK_TC_ARRAY && a->pointer_level == 1 && zk_sym_valid(ctx, a->type_link)) {
            // The address field of an array record serves as the size of its element here, and the
            // same holds in the other calls of dims_extent_code that pass it.
            dims_extent_code(ctx, code, a->type_link, 0, zk_sym(ctx, a->type_link)->address);
            ir_byte(ctx, code, ctx->target.ir_mul_pointer);
        } else {
            // For "int *a[n]" the level is 2 and the elements are pointers; for "int a[n]" it is 1
            // and a->size is the element's size.
            ir_mul_imm(ctx, code, a->pointer_level > 1 ? ctx->target.pointer_size : a->size);
        }
        return true;
    }
    int32_t t = 0;
    int taken = 0;
    if (row_of(ctx, a, &t, &taken) && !a->pointer_level && dims_runtime(ctx, t, taken)) {
        if (code)
            dims_extent_code(ctx, code, t, taken, zk_sym(ctx, t)->address);
        return true;
    }
    if ((a->kind == ZK_TC_ARRAY || a->kind == ZK_KIND_TYPE_NAME) && !a->pointer_level && zk_sym_valid(ctx, a->symbol) &&
        zk_sym(ctx, a->symbol)->kind == ZK_KIND_TYPE_NAME && dims_runtime(ctx, a->symbol, 0)) {
        if (!code)
            return true;
        // A typedef of a variable-length array: its size counts each run-time bound as 1.
        SymbolRecord* s = zk_sym(ctx, a->symbol);
        // Divides the fixed dimensions out again to get the element's size. For "typedef int
        // T[n][3]" with 4-byte int, the size is 1 * 3 * 4 = 12, fixed is 3 and the element is 4;
        // the emitted code is then n * 12.
        int64_t fixed = 1;
        for (int k = 0; k < s->dimension_count; k++) {
            int32_t d = dim_at(ctx, a->symbol, k);
            fixed *= d > 0 ? d : 1;
        }
        dims_extent_code(ctx, code, a->symbol, 0, s->size / (fixed > 0 ? fixed : 1));
        return true;
    }
    return false;
}

// Emits the distance in bytes between neighbouring elements when one more subscript is applied, or
// returns false when that distance is fixed. A null code asks without emitting.
bool runtime_step_size(CompileContext* ctx, ByteBuffer* code, const AttrRecord* a)
{
    int32_t t = 0;
    int taken = 0;
    if (a->kind == ZK_TC_ARRAY && !a->pointer_level && row_of(ctx, a, &t, &taken)) {
        // The dimension being indexed does not count towards the step: "int a[n][3]" steps by a
        // fixed 12 bytes with 4-byte int, while "int a[3][n]" steps by n * 4.
        if (!dims_runtime(ctx, t, taken + 1))
            return false;
        if (code)
            dims_extent_code(ctx, code, t, taken + 1, zk_sym(ctx, t)->address);
        return true;
    }
    // A pointer to an array steps over the whole array, so its dimensions count from 0.
    if (a->pointer_level == 1 && a->type_code == ZK_TC_ARRAY && zk_sym_valid(ctx, a->type_link) &&
        dims_runtime(ctx, a->type_link, 0)) {
        if (code)
            dims_extent_code(ctx, code, a->type_link, 0, zk_sym(ctx, a->type_link)->address);
        return true;
    }
    return false;
}

void runtime_scale(CompileContext* ctx, ByteBuffer* code)
{
    // Multiplies two pointer-width values, such as an index and its step, whose code must already
    // have been emitted.
    ir_byte(ctx, code, ctx->target.ir_mul_pointer);
}

// Changes operand a from the variable that holds the array's storage pointer into a pointer to the
// complete array type. For "int a[n][3]" the new record has the dimensions n and 3 and the element
// int.
bool vla_object_address(CompileContext* ctx, ByteBuffer* code, AttrRecord* a)
{
    int32_t s = a->symbol;
    int32_t bound = zk_sym_valid(ctx, s) ? vla_object_bound(ctx, s) : 0;
    if (!bound || a->kind != ZK_TC_POINTER || a->pointer_level != zk_sym(ctx, s)->pointer_level)
        return false;
    int32_t dims[ZK_MAX_DIMENSIONS];
    int n = 0;
    dims[n++] = bound;
    AttrRecord e;
    memset(&e, 0, sizeof e);
    bool rows = a->type_code == ZK_TC_ARRAY && a->pointer_level == 1 && zk_sym_valid(ctx, a->type_link);
    if (rows) {
        // The rows' dimensions follow the first bound; the element is the rows' element.
        int32_t t = a->type_link;
        SymbolRecord* tr = zk_sym(ctx, t);
        for (int k = 0; k < tr->dimension_count && n < ZK_MAX_DIMENSIONS; k++)
            dims[n++] = dim_at(ctx, t, k);
        e.type_code = tr->type_code;
        e.pointer_level = tr->pointer_level;
        e.kind = (uint8_t)(tr->pointer_level ? ZK_TC_POINTER : tr->type_code);
        e.type_symbol = tr->type;
        e.type_link = tr->type_link;
        e.size = tr->address;
    } else {
        e.type_code = a->type_code;
        // One pointer level stood for the array itself, so the element has one less: "int *a[n]"
        // goes from level 2 to 1 and stays a pointer.
        e.pointer_level = (uint8_t)(a->pointer_level - 1);
        e.kind = (uint8_t)(e.pointer_level ? ZK_TC_POINTER : a->type_code);
        e.type_symbol = a->type_symbol;
        e.type_link = a->type_link;
        e.size = e.pointer_level ? ctx->target.pointer_size : a->size;
    }
    // Created before any code is emitted or a is changed, so a failure leaves the operand as it
    // was.
    int32_t record = array_type_create(ctx, &e, dims, n, 0);
    if (!record)
        return false;
    // Expects the variable's address to be pushed already; the load replaces it with the pointer
    // kept there.
    ir_byte(ctx, code, ctx->target.ir_load_pointer);
    // Saved across the memset, because the operand has to keep its own code buffer.
    ByteBuffer* own = a->code;
    memset(a, 0, sizeof *a);
    a->code = own;
    a->kind = ZK_TC_POINTER;
    a->type_code = ZK_TC_ARRAY;
    a->pointer_level = 1;
    a->type_symbol = e.type_symbol;
    a->type_link = record;
    a->dimension_count = (uint8_t)n;
    a->size = zk_sym(ctx, record)->size;
    return true;
}

// Bound d, listed at entry index i, computed into a slot of the body: its code reads the slot.
static void entry_bound_compute(CompileContext* ctx, char* text, ByteBuffer* ir, int32_t* frame, int i)
{
    DeclState* d = ctx->decl;
    int32_t dim = d->entry_bounds.data[i], from = d->entry_bounds.data[i + 1], to = d->entry_bounds.data[i + 2];
    DeferredMarks marks;
    deferred_mark(ctx, ir, &marks);
    AttrRecord a;
    memset(&a, 0, sizeof a);
    uint8_t stop = 0;
    int p = from;
    int line = ctx->current_line;
    int32_t start = ir->length;
    // The end is to + 1 so that the character at which the first reading stopped is still in
    // range.
    int level = compile_assignment_expr(ctx, ir, text, &p, to + 1, frame, &a, &stop, 0);
    ctx->current_line = line;
    if (level == ZK_LEVEL_ERROR) {
        // The bound keeps its empty code after an error, so bound_code pushes 0 for it.
        ir->length = start;
        return;
    }
    if (level == ZK_LEVEL_ADDRESS)
        ir_load_value(ctx, &a, ir);
    ir_convert(ctx, ir, a.kind, ctx->target.intptr_code);
    int32_t slot = alloc_slot(ctx, ir, frame, ctx->target.pointer_size);
    ir_store_to_slot(ctx, ir, slot);
    deferred_flush(ctx, ir, &marks, 0);
    ByteBuffer load = { NULL, 0, 0 };
    ir_push_varref(ctx, &load, slot);
    ir_byte(ctx, &load, ctx->target.ir_load_pointer);
    int32_t again = bound_add(ctx, load.data, load.length);
    free(load.data);
    if (!again)
        return;
    // Bound dim takes the new entry's code.
    int32_t k = ZK_DIM_RUNTIME - dim, n = ZK_DIM_RUNTIME - again;
    // Array types already carry dim, so the number must stay. Its pair is pointed at the new code
    // instead, and both numbers now give the same load.
    d->bounds.data[2 * k] = d->bounds.data[2 * n];
    d->bounds.data[2 * k + 1] = d->bounds.data[2 * n + 1];
}

// True when record or symbol s has dimension d.
static bool has_dim(CompileContext* ctx, int32_t s, int32_t d)
{
    if (!zk_sym_valid(ctx, s))
        return false;
    SymbolRecord* r = zk_sym(ctx, s);
    // Stops at the end of the record's children, even if dimension_count promises more.
    for (int k = 0; k < r->dimension_count && 4 * (k + 1) <= r->children_length; k++)
        if (dim_at(ctx, s, k) == d)
            return true;
    return false;
}

void runtime_bounds_at_entry(CompileContext* ctx, char* text, ByteBuffer* ir, int32_t* frame)
{
    DeclState* d = ctx->decl;
    if (!d || !d->entry_bounds.count)
        return;
    // Walks the symbols from the function's scope start and computes the listed bounds their types
    // use. Entries that match no symbol here stay in the list.
    for (int32_t p = ctx->function_scope_start; p + ZK_SYMBOL_OVERHEAD <= ctx->symbol_store_length;) {
        SymbolRecord* r = zk_sym(ctx, p);
        if (r->children_length < 0)
            break;
        // Taken before any bound is compiled, so the walk does not rely on r afterwards; the test
        // below looks the record up again by position.
        int32_t next = p + ZK_SYMBOL_OVERHEAD + r->children_length;
        for (int i = 0; i + 2 < d->entry_bounds.count;) {
            int32_t dim = d->entry_bounds.data[i];
            if (has_dim(ctx, p, dim) || has_dim(ctx, zk_sym(ctx, p)->type_link, dim)) {
                entry_bound_compute(ctx, text, ir, frame, i);
                // Computed for this body: the entry is done.
                memmove(d->entry_bounds.data + i, d->entry_bounds.data + i + 3,
                        (size_t)(d->entry_bounds.count - i - 3) * 4);
                d->entry_bounds.count -= 3;
                // The next triple has moved down to index i, so i must not advance.
                continue;
            }
            i += 3;
        }
        p = next;
    }
}
