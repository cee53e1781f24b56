/* Libraries loaded by name: a system library's function found and called,
   a missing library and a missing function answered with NULL. */
#include <stdio.h>
#include <windows.h>
#ifdef ZKC
#include <dlfcn.h>
#endif

typedef DWORD (WINAPI* tick_fn)(void);
typedef int (WINAPI* lstrlen_fn)(LPCSTR);

int main(void)
{
    HMODULE k = LoadLibraryA("kernel32.dll");
    printf("%d\n", k != NULL);
    lstrlen_fn len = (lstrlen_fn)GetProcAddress(k, "lstrlenA");
    printf("%d %d\n", len != NULL, len ? len("seven!!") : -1);
    tick_fn tick = (tick_fn)GetProcAddress(k, "GetTickCount");
    printf("%d\n", tick != NULL && tick() > 0);
    printf("%d\n", GetProcAddress(k, "NoSuchFunctionHere") == NULL);
    printf("%d\n", LoadLibraryA("no_such_library_here.dll") == NULL);
    FreeLibrary(k);
#ifdef ZKC
    void* h = dlopen("kernel32.dll", RTLD_NOW);
    lstrlen_fn len2 = (lstrlen_fn)dlsym(h, "lstrlenA");
    printf("%d %d\n", h != NULL, len2 ? len2("four") : -1);
    dlclose(h);
#else
    printf("1 4\n");
#endif
    printf("done\n");
    return 0;
}
