// Reports of symbols that the program declares and never uses (at the end of
// a block, a function body and the translation unit) and of needed virtual
// functions that never got a body.
#include <stdlib.h>
#include <string.h>

#include "zkexpr.h"

// Walks the symbol store backwards from its end to the nearest scope marker and warns about each
// record there that was not used, so it has to run while the scope's records are still the last
// ones stored. The warning level and the kind of symbol choose the message. Needed virtual
// functions take another path: they are collected as triples during the compile, then checked for
// an address in one pass that also empties the list.
enum {
    ZK_MSG_UNUSED_PARAMETER = 4100,
    ZK_MSG_UNUSED_LOCAL = 4101,
    ZK_MSG_UNUSED_VARIABLE = 4102,
    ZK_MSG_UNUSED_FUNCTION = 4103,
    ZK_MSG_DECLARED_NOT_DEFINED = 4187,
    ZK_MSG_SET_NOT_USED = 4188,
    ZK_MSG_LOCAL_SET_NOT_USED = 4189,
    ZK_MSG_PURE_WITHOUT_BODY = 4259,
    ZK_MSG_NO_BODY = 4904,
    ZK_LEVEL_LOCALS = 1,
    ZK_LEVEL_GLOBALS = 2,
    ZK_LEVEL_FUNCTION_TYPES = 3,
    ZK_LEVEL_PARAMETERS = 4,
    ZK_ADDRESS_LAST_CODE = 0x3FEFFFFF,
    ZK_NEEDED_VIRTUAL_STEP = 64,
};

// The message for one unreferenced symbol, or 0.
static int unused_message(CompileContext* ctx, const SymbolRecord* s)
{
    int level = ctx->settings.warning_level;
    bool function = (s->flags & ZK_SF_FUNCTION) != 0;
    // As an unsigned number an address of -1 becomes 0xFFFFFFFF, above ZK_ADDRESS_LAST_CODE, so a
    // function without a body gets no unused message below.
    uint32_t address = (uint32_t)s->address;
    if (ctx->scope_depth > 0 && !function) {
        if (address >= ZK_SLOT_PARAM && address <= ZK_SLOT_PARAM_END)
            return level >= ZK_LEVEL_PARAMETERS ? ZK_MSG_UNUSED_PARAMETER : 0;
        return (s->flags & ZK_SF_DEFINED) ? ZK_MSG_LOCAL_SET_NOT_USED : ZK_MSG_UNUSED_LOCAL;
    }
    if (level < ZK_LEVEL_GLOBALS)
        return 0;
    if (s->type_code != ZK_TC_FUNCTION && !function) {
        // Variables from files numbered below first_own_file stay silent; one without a position
        // counts as file 0.
        int file = s->file_line == ZK_ADDRESS_NONE ? 0 : (int)(s->file_line & ZK_POS_FILE_MASK);
        if (file < ctx->first_own_file)
            return 0;
        return (s->flags & ZK_SF_DEFINED) ? ZK_MSG_SET_NOT_USED : ZK_MSG_UNUSED_VARIABLE;
    }
    if (function)
        return (s->flags & ZK_SF_DEFINED) && address <= ZK_ADDRESS_LAST_CODE ? ZK_MSG_UNUSED_FUNCTION : 0;
    if (ctx->scope_depth == 0 && level >= ZK_LEVEL_FUNCTION_TYPES)
        return (s->flags & ZK_SF_DEFINED) ? ZK_MSG_DECLARED_NOT_DEFINED : ZK_MSG_UNUSED_FUNCTION;
    return 0;
}

void check_unused_symbols(CompileContext* ctx)
{
    if (!ctx || !ctx->symbol_store || ctx->settings.warning_level < ZK_LEVEL_LOCALS)
        return;
    int32_t file = ctx->current_file;
    int32_t pos = ctx->symbol_store_length;
    while (pos - ZK_SYMBOL_OVERHEAD >= ZK_STORE_START) {
        // A record ends with two words, its back length and its name, which is what makes the
        // backward walk possible.
        int32_t name, back;
        memcpy(&name, ctx->symbol_store + pos - 4, 4);
        if (name == ZK_SCOPE_MARKER)
            break;
        memcpy(&back, ctx->symbol_store + pos - 8, 4);
        // The back length leaves out the name word: with pos 1000 and back 96 the record starts at
        // 900. The sum is 64-bit so that a bad length cannot wrap, and a length that disagrees
        // with the record's own children_length ends the walk.
        int64_t start = (int64_t)pos - 4 - back;
        if (back < ZK_SYMBOL_BACK_EXTRA || start < ZK_STORE_START ||
            zk_sym(ctx, (int32_t)start)->children_length != back - ZK_SYMBOL_BACK_EXTRA)
            break;
        pos = (int32_t)start;
        const SymbolRecord* s = zk_sym(ctx, pos);
        if (((s->flags & ZK_SF_EXTERN) && !(s->flags & ZK_SF_FUNCTION)) || s->kind == ZK_KIND_TYPE_NAME ||
            s->kind == ZK_KIND_TEMPLATE || (s->flags & ZK_SF_USED))
            continue;
        // Messages are placed by current_file, so it follows the symbol here and is put back after
        // the loop.
        if (s->file_line != ZK_ADDRESS_NONE)
            ctx->current_file = (int32_t)(s->file_line & ZK_POS_FILE_MASK);
        int message = unused_message(ctx, s);
        if (message && name >= 0)
            ZK_compile_err(message, ctx, pos, 0, 0, 0,
                           s->file_line == ZK_ADDRESS_NONE ? -1 : (int)(s->file_line >> ZK_POS_FILE_BITS));
    }
    ctx->current_file = file;
}

void needed_virtual_add(CompileContext* ctx, int32_t function, int32_t file, int32_t line)
{
    int32_t n = ctx->needed_virtual_count;
    // The capacity counts ints, three to an entry: with 64 entries and a capacity of 192, 195 >
    // 192 asks for more. If that fails, the entry is dropped and the count stays.
    if ((n + 1) * 3 > ctx->needed_virtual_capacity &&
        !ZK_growRealloc((void**)&ctx->needed_virtuals, n * 3, &ctx->needed_virtual_capacity, 3, 4,
                        3 * ZK_NEEDED_VIRTUAL_STEP)) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return;
    }
    int32_t* r = ctx->needed_virtuals + 3 * n;
    r[0] = function;
    r[1] = file;
    r[2] = line;
    ctx->needed_virtual_count = n + 1;
}

void report_undefined_functions(CompileContext* ctx)
{
    if (!ctx)
        return;
    int32_t file = ctx->current_file, line = ctx->current_line;
    for (int32_t i = 0; i < ctx->needed_virtual_count; i++) {
        const int32_t* r = ctx->needed_virtuals + 3 * i;
        // An address other than -1 means that the function got its body after it was noted.
        if (!zk_sym_valid(ctx, r[0]) || zk_sym(ctx, r[0])->address != -1)
            continue;
        ctx->current_file = r[1];
        ctx->current_line = r[2];
        uint32_t flags = zk_sym(ctx, r[0])->flags;
        if (!(flags & ZK_SF_DELETED))
            ZK_compile_err((flags & ZK_SF_PURE) ? ZK_MSG_PURE_WITHOUT_BODY : ZK_MSG_NO_BODY, ctx, r[0], 0, 0, 0, -1);
    }
    ctx->current_file = file;
    ctx->current_line = line;
    // The list is read once, at the end of the translation unit.
    ZK_FREE(ctx->needed_virtuals);
    // With the capacity at zero too, a later add asks for room first (3 > 0) instead of writing
    // into the freed list.
    ctx->needed_virtual_count = ctx->needed_virtual_capacity = 0;
}
