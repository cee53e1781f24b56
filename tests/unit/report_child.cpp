// A program that loads the compiler library by path, uses the tracked
// variants as a scenario asks, and unloads it (or exits without unloading).
// Run as "report_child <library> <scenario>"; run with "/zkmem <report>" it
// stands in for the report viewer and writes its arguments to viewer_args.txt.
#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

typedef void* (*MallocFn)(const char*, int, size_t);
typedef void* (*CallocFn)(const char*, int, size_t, size_t);
typedef void* (*ReallocFn)(const char*, int, void**, size_t);
typedef void (*FreeFn)(const char*, int, void*);
typedef int (*FcloseFn)(const char*, int, FILE*);

static const char* const src = "child.cpp";

static std::string own_dir(void)
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof path);
    std::string s(path);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

struct Library {
    HMODULE module;
    MallocFn malloc_;
    CallocFn calloc_;
    ReallocFn realloc_;
    FreeFn free_;
    FcloseFn fclose_;
};

static bool load(const char* path, Library* lib)
{
    lib->module = LoadLibraryA(path);
    if (!lib->module)
        return false;
    lib->malloc_ = (MallocFn)(void*)GetProcAddress(lib->module, "ZKC_malloc");
    lib->calloc_ = (CallocFn)(void*)GetProcAddress(lib->module, "ZKC_calloc");
    lib->realloc_ = (ReallocFn)(void*)GetProcAddress(lib->module, "ZKC_realloc");
    lib->free_ = (FreeFn)(void*)GetProcAddress(lib->module, "ZKC_free");
    lib->fclose_ = (FcloseFn)(void*)GetProcAddress(lib->module, "ZKC_fclose");
    return lib->malloc_ && lib->calloc_ && lib->realloc_ && lib->free_ && lib->fclose_;
}

// Misuse of every kind the report names; what the calls returned goes to
// child_result.txt.
static void misuse(Library* lib, FILE* result)
{
    void* p = lib->malloc_(src, 20, 8);
    lib->free_(src, 21, p);
    lib->free_(src, 22, p);                       // double free

    void* q = lib->malloc_(src, -30, 8);          // operator new
    lib->free_(src, 31, q);                       // freed as malloc: not freed

    char* r = (char*)lib->malloc_(src, 40, 10);
    r[10] = 'X';                                  // one byte past the end
    lib->free_(src, 41, r);

    std::string plain = own_dir() + "plain.txt";
    FILE* f = fopen(plain.c_str(), "wb");
    int closed = lib->fclose_(src, 50, f);       // not registered
    int still_open = fputs("still open", f) >= 0;
    fclose(f);

    char* mine = (char*)malloc(8);
    strcpy(mine, "keep");
    void* moved = mine;
    void* got = lib->realloc_(src, 60, &moved, 100);
    int kept = got == NULL && moved == mine && strcmp(mine, "keep") == 0;
    free(mine);

    void* fresh = NULL;
    void* grown = lib->realloc_(src, 70, &fresh, 10);
    int first_growth = grown != NULL && fresh == grown;
    lib->free_(src, 71, fresh);

    void* huge = lib->calloc_(src, 80, SIZE_MAX / 2, 4);
    fprintf(result, "fclose=%d still_open=%d realloc_kept=%d realloc_null=%d calloc_overflow=%d\n", closed,
            still_open, kept, first_growth, huge == NULL);
}

int main(int argc, char** argv)
{
    if (argc >= 2 && strcmp(argv[1], "/zkmem") == 0) {
        FILE* f = fopen((own_dir() + "viewer_args.txt").c_str(), "wb");
        for (int i = 1; i < argc; i++)
            fprintf(f, "%s\n", argv[i]);
        fclose(f);
        return 0;
    }
    if (argc < 3)
        return 2;
    std::string scenario = argv[2];
    Library lib;
    if (!load(argv[1], &lib))
        return 3;
    FILE* result = fopen((own_dir() + "child_result.txt").c_str(), "wb");
    if (scenario == "clean") {
        void* p = lib.malloc_(src, 5, 100);
        memset(p, 1, 100);
        lib.free_(src, 6, p);
    } else if (scenario == "leak" || scenario == "viewer") {
        for (int i = 0; i < 2; i++)
            lib.malloc_(src, 10, 16);                // the same line twice
        lib.calloc_(src, 10, 1, 8);                  // the same line, another kind
    } else if (scenario == "misuse") {
        misuse(&lib, result);
    } else if (scenario == "twice") {
        lib.malloc_(src, 10, 16);
        FreeLibrary(lib.module);
        std::string report = own_dir() + "z.mem";
        MoveFileA(report.c_str(), (report + ".first").c_str());
        if (!load(argv[1], &lib))
            return 4;
        lib.malloc_(src, 11, 16);
    } else if (scenario == "exit") {
        lib.malloc_(src, 10, 16);
        fclose(result);
        return 0;                                    // no FreeLibrary
    }
    fclose(result);
    FreeLibrary(lib.module);
    return 0;
}
