// Entry points of the saved compiler state; until it is built no state is
// loaded and the built-in header compile reports that it is missing.
#include "zkstate.h"

char* zk_saved_state;
int64_t zk_saved_state_length;

int state_load(CompileContext* ctx, const char* block, int64_t length)
{
    (void)ctx;
    (void)block;
    (void)length;
    return 0;
}

int compile_builtin_header(CompileContext* ctx, ByteBuffer* ir)
{
    (void)ir;
    ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)"compile_builtin_header", __LINE__,
                   (int64_t)(intptr_t)"not built yet", 0, -1);
    return 1;
}
