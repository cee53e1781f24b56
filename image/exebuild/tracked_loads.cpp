// Tracked variants of the loaders: modules, compiled images, HTML objects
// and picture images registered with the memory checker, and released only
// when they are registered.
#include <stdint.h>

#include "zklink.h"
#include "zkinternal.h"
#include "zkrt.h"
#include "libsrc.h"

// Each loader here calls its plain ZK_ counterpart first, then records the resulting pointer with
// the caller's file and line under a kind of its own. The matching release asks zk_memcheck_free
// about the same pointer and kind, and goes on to the real release only on a non-zero answer.
// Results of the plain calls are passed back unchanged.
ZKAPI int ZKC_cppCompile(const char* file, int line, char** out, const char* source, int length, uint32_t flags,
                         const char* name, int64_t code_base)
{
    int n = ZK_cppCompile(out, source, length, flags, name, code_base);
    // Whether the block is registered depends on out alone, not on n; a null out must not be
    // dereferenced.
    if (out)
        zk_memcheck_add(ZK_TRACK_MALLOC, *out, file, line, ZK_TRACK_NO_GUARD);
    return n;
}

ZKAPI void* ZKC_cppLoad(const char* file, int line, const char* name, int length, void** out, intptr_t value)
{
    void* m = ZK_cppLoad(name, length, out, value);
    zk_memcheck_add(ZK_TRACK_MODULE, m, file, line, ZK_TRACK_NO_GUARD);
    return m;
}

ZKAPI void ZKC_cppFree(const char* file, int line, void* module)
{
    if (zk_memcheck_free(ZK_TRACK_MODULE, module, file, line, ZK_MISUSE_MODULE))
        ZK_cppFree(module);
}

ZKAPI void* ZKC_htmlLoad(const char* file, int line, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                         intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9)
{
    void* html = ZK_htmlLoad(a1, a2, a3, a4, a5, a6, a7, a8, a9);
    zk_memcheck_add(ZK_TRACK_HTML, html, file, line, ZK_TRACK_NO_GUARD);
    return html;
}

ZKAPI intptr_t ZKC_htmlFree(const char* file, int line, void* html, intptr_t a2, intptr_t a3)
{
    // A refused handle never reaches ZK_htmlFree, and the caller gets 0.
    if (!zk_memcheck_free(ZK_TRACK_HTML, html, file, line, ZK_MISUSE_HTML))
        return 0;
    return ZK_htmlFree(html, a2, a3);
}

// The picture image's pixel buffer, its record's second word.
static void* pixels_of(void* image)
{
    // Index 1 is byte offset 8 with 64-bit pointers, 4 with 32-bit ones.
    return image ? ((void**)image)[1] : NULL;
}

ZKAPI intptr_t ZKC_ImageCreate(const char* file, int line, void* image, int width, int height, int flags)
{
    intptr_t r = ZK_ImageCreate(image, width, height, flags);
    // The key is the pixel buffer, not the caller's record, so it can be read only after the call.
    zk_memcheck_add(ZK_TRACK_IMAGE, pixels_of(image), file, line, ZK_TRACK_NO_GUARD);
    return r;
}

ZKAPI intptr_t ZKC_ImageLoad(const char* file, int line, void* image, const char* name, int flags)
{
    intptr_t r = ZK_ImageLoad(image, name, flags);
    zk_memcheck_add(ZK_TRACK_IMAGE, pixels_of(image), file, line, ZK_TRACK_NO_GUARD);
    return r;
}

ZKAPI intptr_t ZKC_ImageFree(const char* file, int line, void* image, intptr_t a2, intptr_t a3)
{
    void* pixels = pixels_of(image);
    // An image without pixels skips the check and still goes to ZK_ImageFree.
    if (pixels && !zk_memcheck_free(ZK_TRACK_IMAGE, pixels, file, line, ZK_MISUSE_IMAGE))
        return 0;
    return ZK_ImageFree(image, a2, a3);
}
