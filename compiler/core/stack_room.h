// How much of the current thread's stack is left: recursive compile steps
// whose depth the source decides stop before the stack runs out.
#ifndef ZK_STACK_ROOM_H
#define ZK_STACK_ROOM_H

#include <stddef.h>

enum {
    // Stack that a recursive step must leave for the work below it and for unwinding.
    ZK_STACK_RESERVE_MARGIN = 256 * 1024,
};

// Bytes between the current stack position and the end of the thread's stack
// reserve; a large number when the limits cannot be learnt.
size_t stack_room(void);

#endif
