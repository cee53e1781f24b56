// Entry points of the link step and the compile driver that the compiler
// core calls.
#ifndef ZK_EXEBUILD_ZKLINK_H
#define ZK_EXEBUILD_ZKLINK_H

#include "zkcompile.h"

void merge_into_root_context(CompileContext* ctx, int flag);
void finish_compile_link(CompileContext* ctx);
int compile_and_build(CompileOptions* request, CompileContext* parent);
int ZK_compile_get_asmcode_pos_frvmcode(CompileContext* ctx, int ir_position);
// Frees the link step's tables at compile end.
void link_tables_free(CompileContext* ctx);

#endif
