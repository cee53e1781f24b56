// Entry points of the statement compiler and the declarations that the
// compiler core calls; the block compiler reports that it is not built yet,
// the rest has nothing to do while no block is compiled.
#include <stdlib.h>

#include "zkstatements.h"

static void not_built(CompileContext* ctx, const char* name, int line)
{
    ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)name, line, (int64_t)(intptr_t)"not built yet", 0, -1);
}

void compile_block(CompileContext* ctx, char* text, int* position, int end, ByteBuffer* out, int* frame_size,
                   void* descriptor, int value1, int value2, StatementNesting* nesting, int block_kind)
{
    (void)text, (void)out, (void)frame_size, (void)descriptor, (void)value1, (void)value2, (void)nesting,
        (void)block_kind;
    not_built(ctx, "compile_block", __LINE__);
    *position = end;
}

void compile_deferred_bodies(CompileContext* ctx, char* text, int symbol, ByteBuffer* out)
{
    (void)ctx, (void)text, (void)symbol, (void)out;
}

void add_function_record(CompileContext* ctx, int ir_start, int ir_length, int table_words, int symbol,
                         int frame_size, int param_area_size, int line, int32_t* needed, int needed_count,
                         int local_overalignment)
{
    (void)ctx, (void)ir_start, (void)ir_length, (void)table_words, (void)symbol, (void)frame_size,
        (void)param_area_size, (void)line, (void)needed_count, (void)local_overalignment;
    free(needed);
}

void function_needed_add(CompileContext* ctx, int f)
{
    (void)ctx, (void)f;
}

void ir_emit_scope_dtors(CompileContext* ctx, ByteBuffer* out, void* list, int count, int* frame_size)
{
    (void)ctx, (void)out, (void)list, (void)count, (void)frame_size;
}

void import_emit_unload(CompileContext* ctx, ByteBuffer* out)
{
    (void)ctx, (void)out;
}

void check_unused_symbols(CompileContext* ctx)
{
    (void)ctx;
}

void report_undefined_functions(CompileContext* ctx)
{
    (void)ctx;
}

void name_tree_free(NamespaceNode* node)
{
    (void)node;
}

void statement_tables_free(CompileContext* ctx)
{
    (void)ctx;
}
