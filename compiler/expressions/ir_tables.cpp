// The compare tables: a compare's negation and its form with the operands exchanged.
#include "zkir.h"

const uint8_t cond_negate_table[ZK_IR_COMPARE_COUNT] = {
    91, 90, 89, 88, 93, 92, 97, 96, 95, 94,           // int32
    101, 100, 99, 98, 103, 102, 107, 106, 105, 104,   // int64
    111, 110, 109, 108, 113, 112,                     // float
    117, 116, 115, 114, 119, 118,                     // double
    121, 120,                                         // objects
};

const uint8_t cond_swap_table[ZK_IR_COMPARE_COUNT] = {
    89, 88, 91, 90, 92, 93, 95, 94, 97, 96,
    99, 98, 101, 100, 102, 103, 105, 104, 107, 106,
    0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0,
    0, 0,
};
