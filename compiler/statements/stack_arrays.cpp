// Variable-length array objects of a C block: the declared array becomes a
// pointer to its first element (or row) that keeps its first bound, its
// storage a block of the stack taken where the declaration runs; the block
// is given back when the scope is left (object_lifetime.cpp lists it among
// the live objects of the function).
#include <string.h>

#include "block_state.h"
#include "zkexpr.h"

enum { ZK_MSG_NOT_INTEGRAL_BOUND = 2058, ZK_BOUND_NOT_CONSTANT = 2 };

static bool in_member_list(const Block* b)
{
    return b->kind >= ZK_BLOCK_STRUCT && b->kind <= ZK_BLOCK_CLASS;
}

static int32_t dim_at(CompileContext* ctx, int32_t s, int k)
{
    return zk_ir_read32(ctx->symbol_store + s + ZK_SYMBOL_HEAD + 4 * k);
}

// The array object s as the pointer it is kept in.
static void pointer_shape(CompileContext* ctx, int32_t s, const DeclSpecRecord* d)
{
    SymbolRecord* r = zk_sym(ctx, s);
    int n = r->dimension_count;
    int32_t dims[ZK_MAX_DIMENSIONS];
    int64_t count = 1;
    for (int k = 0; k < n && k < ZK_MAX_DIMENSIONS; k++) {
        dims[k] = dim_at(ctx, s, k);
        count *= dims[k] > 0 ? dims[k] : 1;
    }
    int level = r->pointer_level;
    int64_t element = count > 0 ? r->size / count : r->size;
    if (n == 1) {
        r->pointer_level = (uint8_t)(level + 1);
        r->size = (int32_t)(level ? (d->base_size > 0 ? d->base_size : 1) : element);
        r->dimension_count = 0;
    } else {
        AttrRecord e;
        memset(&e, 0, sizeof e);
        e.type_code = r->type_code;
        e.kind = (uint8_t)(level ? ZK_TC_POINTER : r->type_code);
        e.pointer_level = (uint8_t)level;
        e.type_symbol = r->type;
        e.type_link = r->type_link;
        e.size = (int32_t)element;
        int32_t row = array_type_create(ctx, &e, dims + 1, n - 1, 0);
        r = zk_sym(ctx, s);
        for (int k = 1; k < n; k++)
            zk_ir_write32(ctx->symbol_store + s + ZK_SYMBOL_HEAD + 4 * (k - 1), dims[k]);
        r->dimension_count = (uint8_t)(n - 1);
        r->pointer_level = 1;
        r->type_code = ZK_TC_ARRAY;
        r->type_link = row;
        r->size = zk_sym_valid(ctx, row) ? zk_sym(ctx, row)->size : (int32_t)element;
    }
    // The first bound stays after the row's dimensions, as a run-time one even when it is constant.
    int32_t first = dim_is_runtime(dims[0]) ? dims[0] : runtime_bound_constant(ctx, dims[0]);
    r = zk_sym(ctx, s);
    zk_ir_write32(ctx->symbol_store + s + ZK_SYMBOL_HEAD + 4 * r->dimension_count, first);
    r->kind = ZK_TC_POINTER;
    // As an array, the pointer itself cannot be assigned or stepped.
    if (r->pointer_level < ZK_QUAL_LEVEL_MAX)
        r->qualifiers = qualifier_encode(qualifier_levels(r->qualifiers) | (1u << r->pointer_level));
}

int vla_object_shape(Block* b, int32_t s, const DeclSpecRecord* d, char next)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, s);
    if (!ctx->settings.c_mode_depth || r->kind != ZK_TC_ARRAY || !r->dimension_count ||
        b->kind == ZK_BLOCK_PARAMETERS || (d->bits & ZK_DS_TYPEDEF) || !dims_runtime(ctx, s, 0))
        return 0;
    int line = b->spec.start_line ? b->spec.start_line : -1;
    if (in_member_list(b) || !ctx->in_function_body || ctx->scope_depth == 0 || (d->bits & (ZK_DS_STATIC | ZK_DS_EXTERN))) {
        // A member, a static or an extern object needs a size known when the program is compiled.
        ZK_compile_err(ZK_MSG_NOT_INTEGRAL_BOUND, ctx, ZK_BOUND_NOT_CONSTANT, 0, 0, 0, line);
        return -1;
    }
    if (next == '=' || next == '{') {
        AttrRecord a;
        memset(&a, 0, sizeof a);
        a.symbol = s;
        ZK_compile_err(ZK_MSG_BRACE_NOT_AGGREGATE, ctx, (int64_t)(intptr_t)&a, 0, 0, 0, line);
        return -1;
    }
    pointer_shape(ctx, s, d);
    return 1;
}

void vla_object_allocate(Block* b, int32_t s)
{
    CompileContext* ctx = b->ctx;
    SymbolRecord* r = zk_sym(ctx, s);
    AttrRecord a;
    memset(&a, 0, sizeof a);
    a.symbol = s;
    a.kind = ZK_TC_POINTER;
    a.type_code = r->type_code;
    a.pointer_level = r->pointer_level;
    a.dimension_count = r->dimension_count;
    a.type_symbol = r->type;
    a.type_link = r->type_link;
    a.size = r->size;
    a.value_class = ZK_VALUE_TO_LOAD;
    if (!runtime_object_size(ctx, NULL, &a))
        return;  // no run-time size (pointer_shape always leaves one)
    ir_byte(ctx, b->ir, ZK_IR_CALL_OPEN);
    runtime_object_size(ctx, b->ir, &a);
    ir_arg_item(ctx, b->ir, ZK_IR_AK_POINTER);
    ir_item32(ctx, b->ir, ZK_IR_FUNC_ADDR, ZK_IR_STACK_ALLOC);
    AttrRecord result;
    memset(&result, 0, sizeof result);
    result.kind = ZK_TC_POINTER;
    result.type_code = ZK_TC_VOID;
    result.pointer_level = 1;
    int32_t area = ctx->target.pointer_size == 8 ? ctx->target.pointer_size : 0;
    ir_emit_call(ctx, b->ir, area, -1, 0, 0, &result, -1, 0);
    ir_store_to_slot(ctx, b->ir, zk_sym(ctx, s)->address);
    zk_sym(ctx, s)->flags |= ZK_SF_DEFINED;
    live_stack_block_add(ctx, s);
    case_decl_add(ctx, s, true);  // a case label past it would enter its scope
}

void stack_release_code(CompileContext* ctx, ByteBuffer* ir, int32_t block_slot)
{
    ir_byte(ctx, ir, ZK_IR_CALL_OPEN);
    if (block_slot) {
        ir_push_varref(ctx, ir, block_slot);
        ir_byte(ctx, ir, ctx->target.ir_load_pointer);
        ir_arg_item(ctx, ir, ZK_IR_AK_POINTER);
    }
    ir_item32(ctx, ir, ZK_IR_FUNC_ADDR, block_slot ? ZK_IR_STACK_RESTORE : ZK_IR_STACK_RESET);
    int32_t area = block_slot && ctx->target.pointer_size == 8 ? ctx->target.pointer_size : 0;
    ir_emit_call(ctx, ir, area, -1, 0, 0, NULL, -1, 0);
}
