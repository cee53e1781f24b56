// The few functions of user32 and gdi32 that the library calls (its message
// boxes and the on-screen debug print), bound on their first use: a program
// that shows no box and paints nothing never loads those two libraries, whose
// start is a good part of a program's start-up under Wine.
#include <windows.h>

#include "zkinternal.h"

static HMODULE user32, gdi32;

static FARPROC desktop_function(HMODULE* module, const char* library, const char* name)
{
    if (!*module)
        *module = LoadLibraryA(library);
    return *module ? GetProcAddress(*module, name) : NULL;
}

int zk_message_box(bool owned, const char* text, const char* caption, unsigned style)
{
    typedef HWND(WINAPI * ActiveFn)(void);
    typedef int(WINAPI * BoxFn)(HWND, LPCSTR, LPCSTR, UINT);
    ActiveFn active = (ActiveFn)(void*)desktop_function(&user32, "user32.dll", "GetActiveWindow");
    BoxFn box = (BoxFn)(void*)desktop_function(&user32, "user32.dll", "MessageBoxA");
    if (!box)
        return -1;  // answered as a headless box is
    return box(owned && active ? active() : NULL, text, caption, style);
}

void zk_desktop_text(int x, int y, const char* text, int length)
{
    typedef HDC(WINAPI * GetFn)(HWND);
    typedef int(WINAPI * ReleaseFn)(HWND, HDC);
    typedef BOOL(WINAPI * TextFn)(HDC, int, int, LPCSTR, int);
    GetFn get = (GetFn)(void*)desktop_function(&user32, "user32.dll", "GetDC");
    ReleaseFn release = (ReleaseFn)(void*)desktop_function(&user32, "user32.dll", "ReleaseDC");
    TextFn out = (TextFn)(void*)desktop_function(&gdi32, "gdi32.dll", "TextOutA");
    if (!get || !release || !out)
        return;
    HDC dc = get(NULL);
    if (!dc)
        return;
    out(dc, x, y, text, length);
    release(NULL, dc);
}
