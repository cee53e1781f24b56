// The module loader's entry, for callers below the linker and loader.
#include "run_environment.h"

ZkModuleLoadFn zk_module_load_hook;

void* module_load(CompileContext* ctx, int mode, const void* name_or_image, int len, void** out, int flags)
{
    if (!zk_module_load_hook)
        return NULL;
    return zk_module_load_hook(ctx, mode, name_or_image, len, out, flags);
}
