// The saved compiler state of the built-in header.
#ifndef ZK_CORE_ZKSTATE_H
#define ZK_CORE_ZKSTATE_H

#include "zkcompile.h"

#define ZK_STATE_FILE_64 "zka.exp"
#define ZK_STATE_FILE_32 "zka.e32"
#if defined(_WIN64)
#define ZK_STATE_FILE ZK_STATE_FILE_64
#else
#define ZK_STATE_FILE ZK_STATE_FILE_32
#endif

int compile_builtin_header(CompileContext* ctx, ByteBuffer* ir);
int state_load(CompileContext* ctx, const char* block, int64_t length);
// The process-wide block last saved or read.
extern char* zk_saved_state;
extern int64_t zk_saved_state_length;

#endif
