// Stand-ins for the functions of inner-function rows that other parts of the
// library provide. Each answers as a failure (0, NULL or -1) so that no row is
// ever NULL; each goes when its real function is linked in.
#include <windows.h>
#include <stdint.h>

#include "zkrt.h"
#include "libsrc.h"

#if defined(_WIN64)
#define ZK_PENDING_SYMBOL(name) #name
#else
#define ZK_PENDING_SYMBOL(name) "_" #name
#endif
#define ZK_PENDING(name, value) \
    extern "C" intptr_t zk_pending_##name(void) __asm__(ZK_PENDING_SYMBOL(name)); \
    extern "C" intptr_t zk_pending_##name(void) { return value; }

// Waiting for issue #5 (compiler core and its services).
ZK_PENDING(ZK_compile_get_nsvar, 0)
ZK_PENDING(ZK_compile_get_namespace_element, 0)
// Begins and ends the compile of its own that ZK_web runs before loading zkweb.cpp.
void libsrc_prepare_web_compile(void) {}

