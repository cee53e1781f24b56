// Stand-ins for the functions of inner-function rows that other parts of the
// library will provide. Each answers as a failure (0, NULL or -1) so that no
// row is ever NULL; each goes when its real function is linked in.
#include <windows.h>
#include <stdint.h>

#include "zkrt.h"
#include "libsrc.h"


