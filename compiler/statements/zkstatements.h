// Entry points of the statement compiler and the declarations that the
// compiler core calls.
#ifndef ZK_STATEMENTS_ZKSTATEMENTS_H
#define ZK_STATEMENTS_ZKSTATEMENTS_H

#include "zkcompile.h"

// The zeroed nesting record handed to a block compile.
struct StatementNesting {
    uint8_t depth;
    uint8_t kinds[64];
    uint8_t failed;
    uint8_t flags;
    int32_t after_jump;
    int32_t last_target;
    int32_t asm_block_end;
};

enum { ZK_BLOCK_UNIT = 0 };

void compile_block(CompileContext* ctx, char* text, int* position, int end, ByteBuffer* out, int* frame_size,
                   void* descriptor, int value1, int value2, StatementNesting* nesting, int block_kind);
void compile_deferred_bodies(CompileContext* ctx, char* text, int symbol, ByteBuffer* out);
void add_function_record(CompileContext* ctx, int ir_start, int ir_length, int table_words, int symbol,
                         int frame_size, int param_area_size, int line, int32_t* needed, int needed_count,
                         int local_overalignment);
void function_needed_add(CompileContext* ctx, int f);
void ir_emit_scope_dtors(CompileContext* ctx, ByteBuffer* out, void* list, int count, int* frame_size);
void import_emit_unload(CompileContext* ctx, ByteBuffer* out);
void check_unused_symbols(CompileContext* ctx);
void report_undefined_functions(CompileContext* ctx);
void name_tree_free(NamespaceNode* node);
// Frees the statement and declaration work tables at the end of a source.
void statement_tables_free(CompileContext* ctx);

#endif
