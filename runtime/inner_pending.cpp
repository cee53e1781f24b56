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

// Waiting for issue #3 (text conversion, files and paths, tracked variants, log, streams, debug print).
ZK_PENDING(ZKC_ImageCreate, 0)
ZK_PENDING(ZKC_ImageLoad, 0)
ZK_PENDING(ZKC_ImageFree, 0)
ZK_PENDING(ZKC_htmlLoad, 0)
ZK_PENDING(ZKC_htmlFree, 0)
ZK_PENDING(ZKC_cppLoad, 0)
ZK_PENDING(ZKC_cppFree, 0)
ZK_PENDING(ZKC_cppCompile, 0)

// Waiting for issue #5 (compiler core and its services).
ZK_PENDING(ZK_compile_get_nsvar, 0)
ZK_PENDING(ZK_compile_function_set_extern, 0)
ZK_PENDING(ZK_compile_get_namespace_element, 0)
// Begins and ends the compile of its own that ZK_web runs before loading zkweb.cpp.
void libsrc_prepare_web_compile(void) {}

// Waiting for subsystem 8 (linking, images, loading and running; ZK_compile_get_asmcode_pos_frvmcode with the code generator).
ZK_PENDING(ZK_LoadLibrary, 0)
ZK_PENDING(ZK_GetProcAddress, 0)
ZK_PENDING(ZK_ExpLoad, 0)
ZK_PENDING(ZK_ExpFree, 0)
ZK_PENDING(ZK_free_cpp, 0)
// The dynamic-loading rows serve system libraries only, until the module
// loader's library list takes them over.
extern "C" intptr_t zk_pending_ZK_FreeLibrary(void* handle) __asm__(ZK_PENDING_SYMBOL(ZK_FreeLibrary));
extern "C" intptr_t zk_pending_ZK_FreeLibrary(void* handle) { return handle ? FreeLibrary((HMODULE)handle) : 0; }
extern "C" void* zk_dlopen(const char* name) { return name ? (void*)LoadLibraryA(name) : NULL; }
extern "C" void* zk_dlopenw(const uint16_t* name) { return name ? (void*)LoadLibraryW((const wchar_t*)name) : NULL; }
extern "C" void* zk_dlsym(void* handle, const char* name)
{
    return handle && name ? (void*)GetProcAddress((HMODULE)handle, name) : NULL;
}
