// Stand-ins for the functions of inner-function rows that other parts of the
// library will provide. Each answers as a failure (0, NULL or -1) so that no
// row is ever NULL; each goes when its real function is linked in.
#include <windows.h>
#include <stdint.h>

#include "zkrt.h"
#include "libsrc.h"

// Namespace lookup of the compiler's services: until namespaces are built no
// name is found in one (0). Exported with the signatures callers use.
ZKAPI int ZK_compile_get_nsvar(void* ctx, int name, int symbol)
{
    (void)ctx;
    (void)name;
    (void)symbol;
    return 0;
}

ZKAPI int ZK_STD ZK_compile_get_namespace_element(void* ctx, const char* text, int* position, int end, int first,
                                                  char* ch, int report)
{
    (void)ctx;
    (void)text;
    (void)position;
    (void)end;
    (void)first;
    (void)ch;
    (void)report;
    return 0;
}
// Begins and ends the compile of its own that ZK_web runs before loading zkweb.cpp.
void libsrc_prepare_web_compile(void) {}

