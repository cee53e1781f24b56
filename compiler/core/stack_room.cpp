// The stack left to the current thread, from its reserve limits.
#include <windows.h>

#include "stack_room.h"

typedef VOID(WINAPI* StackLimitsFn)(PULONG_PTR low, PULONG_PTR high);

size_t stack_room(void)
{
    // Looked up by name once and kept, so the program still loads where kernel32 lacks this
    // export.
    static StackLimitsFn limits = (StackLimitsFn)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                                                       "GetCurrentThreadStackLimits");
    if (!limits)
        return (size_t)-1;
    ULONG_PTR low = 0, high = 0;
    limits(&low, &high);
    volatile char here = 0;
    ULONG_PTR at = (ULONG_PTR)&here;
    // The stack grows down, so the room is the distance to low: low 0x10000 and at 0x50000 leave
    // 0x40000 bytes. A position outside the limits counts as unknown.
    return at > low && at <= high ? (size_t)(at - low) : (size_t)-1;
}
