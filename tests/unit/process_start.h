// Starts a process for a test, once more when it could not be started.
#ifndef ZK_TESTS_PROCESS_START_H
#define ZK_TESTS_PROCESS_START_H

#include <windows.h>

// CreateProcessA, started once more after a pause when the process could
// not be started at all (a busy Wine server has been seen to refuse a start).
inline BOOL start_process(const char* application, char* line, BOOL inherit, const char* dir, STARTUPINFOA* si,
                          PROCESS_INFORMATION* pi)
{
    if (CreateProcessA(application, line, NULL, NULL, inherit, 0, NULL, dir, si, pi))
        return TRUE;
    Sleep(500);
    return CreateProcessA(application, line, NULL, NULL, inherit, 0, NULL, dir, si, pi);
}

#endif
