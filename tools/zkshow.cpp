// Loads the compiler library beside this program and prints its banner and
// program directory.
#include <windows.h>
#include <stdio.h>

#if defined(_WIN64)
static const char* const library_name = "zkapi64.dll";
static const char* const author_export = "ZK_author";
typedef const char* (*AuthorFn)(void);
#else
static const char* const library_name = "zkapi32.dll";
// 32-bit stdcall decoration: a leading underscore, then @ and the bytes of arguments, 0 here
// because the function takes none.
static const char* const author_export = "_ZK_author@0";
typedef const char* (__stdcall* AuthorFn)(void);
#endif
// No calling convention is named, so the compiler's default applies, and the export name stays
// undecorated in both builds.
typedef const char* (*PathFn)(void);

int main(void)
{
    HMODULE lib = LoadLibraryA(library_name);
    if (!lib) {
        fprintf(stderr, "%s - File Not Found.\n", library_name);
        return 1;
    }
    AuthorFn author = (AuthorFn)(void*)GetProcAddress(lib, author_export);
    PathFn path = (PathFn)(void*)GetProcAddress(lib, "ZK_path");
    if (!author || !path) {
        fprintf(stderr, "%s: exports missing\n", library_name);
        return 1;
    }
    // Print before FreeLibrary, since the returned strings may live in the library's memory.
    printf("%s\n%s\n", author(), path());
    FreeLibrary(lib);
    return 0;
}
