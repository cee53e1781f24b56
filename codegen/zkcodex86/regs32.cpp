// The x86-32 register model: eax, ecx and edx are the scratch registers,
// ebx, esi and edi the preserved ones; esp and ebp are never allocated.
// Only eax to ebx have byte registers: the byte-register picks live here.
#if !defined(_WIN64)
#include <string.h>

#include "zkcodegen.h"

const uint8_t scratch_regs[CG_SCRATCH_COUNT] = {R_AX, R_CX, R_DX};
const uint8_t preserved_regs[CG_PRESERVED_COUNT] = {R_BX, R_SI, R_DI};
const uint8_t want_order[CG_WANT_COUNT] = {R_AX, R_CX, R_DX, R_BX, R_SI, R_DI};

#endif
