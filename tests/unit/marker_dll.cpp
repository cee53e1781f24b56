// A small Windows library for the tests of libraries named by programs: its
// start-up code counts its loads in the environment variable ZK_MARKER_LOADS
// of the process, and it exports one function.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

extern "C" __declspec(dllexport) int marker_value(void)
{
    return 42;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        char text[16] = "0";
        GetEnvironmentVariableA("ZK_MARKER_LOADS", text, sizeof text);
        snprintf(text, sizeof text, "%d", atoi(text) + 1);
        SetEnvironmentVariableA("ZK_MARKER_LOADS", text);
    }
    return TRUE;
}
