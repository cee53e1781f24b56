// Stand-ins for the code generator's entry and its start-up builder, which
// report that they are not built yet; the generator's own definitions
// replace them.
#include "zklink.h"

void gen_unit(CompileContext* ctx, ZkStartupBuildFn startup, ByteBuffer* code, void* asm_library)
{
    (void)startup, (void)code, (void)asm_library;
    ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)"gen_unit", __LINE__,
                   (int64_t)(intptr_t)"not built yet", 0, -1);
}

void start_function_build(CompileContext* ctx)
{
    (void)ctx;
}
