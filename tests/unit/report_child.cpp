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

// Resolves the library's exports at run time, makes the calls one scenario asks for, and records
// what they returned in child_result.txt beside the executable. Control goes from main through
// load to the scenario, then closes the result file and unloads the library, except in the
// scenario that exits early. The function pointers in Library are shared by all scenarios and are
// usable only while the module stays loaded.
typedef void* (*MallocFn)(const char*, int, size_t);
typedef void* (*CallocFn)(const char*, int, size_t, size_t);
typedef void* (*ReallocFn)(const char*, int, void**, size_t);
typedef void (*FreeFn)(const char*, int, void*);
typedef int (*FcloseFn)(const char*, int, FILE*);

// Passed with made-up line numbers as the call site, so edits to this file do not shift the
// numbers the library is given.
static const char* const src = "child.cpp";

// Keeps the trailing separator, so a file name can be appended directly. With no separator in the
// path, npos + 1 wraps to 0 and the result is empty.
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

// Fails when the library or any one of the five exports is missing. It overwrites every pointer,
// so it can be called again after an unload.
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
    // The block has 10 bytes, indices 0 to 9, so this hits the first byte behind it and nothing
    // further.
    r[10] = 'X';                                  // one byte past the end
    lib->free_(src, 41, r);

    std::string plain = own_dir() + "plain.txt";
    // Opened with this program's own fopen, so the library has no record of the stream.
    FILE* f = fopen(plain.c_str(), "wb");
    int closed = lib->fclose_(src, 50, f);       // not registered
    // fputs returns a negative value on failure, so 1 here means the refused close left the stream
    // usable. The real fclose follows.
    int still_open = fputs("still open", f) >= 0;
    fclose(f);

    char* mine = (char*)malloc(8);
    strcpy(mine, "keep");
    void* moved = mine;
    void* got = lib->realloc_(src, 60, &moved, 100);
    // A refused realloc must return NULL, leave the caller's pointer alone and keep the contents.
    // The block then still belongs to this program's malloc, which is why plain free releases it.
    int kept = got == NULL && moved == mine && strcmp(mine, "keep") == 0;
    free(mine);

    // Growing from NULL acts as a first allocation: the new address is both returned and stored
    // through the pointer.
    void* fresh = NULL;
    void* grown = lib->realloc_(src, 70, &fresh, 10);
    int first_growth = grown != NULL && fresh == grown;
    lib->free_(src, 71, fresh);

    // The product of the two sizes does not fit in size_t, so NULL is the expected answer, printed
    // as calloc_overflow=1.
    void* huge = lib->calloc_(src, 80, SIZE_MAX / 2, 4);
    fprintf(result, "fclose=%d still_open=%d realloc_kept=%d realloc_null=%d calloc_overflow=%d\n", closed,
            still_open, kept, first_growth, huge == NULL);
}

// The other tracked variants: aligned and executable blocks, growth, hash
// tables, copies and files; what they returned goes to child_result.txt.
template <typename T>
static T fn(HMODULE m, const char* name)
{
    // Nothing checks T against the export, so each signature given in variants has to match the
    // library's exactly.
    return (T)(void*)GetProcAddress(m, name);
}

static void variants(Library* lib, FILE* result)
{
    HMODULE m = lib->module;
    auto aligned_malloc = fn<void* (*)(const char*, int, size_t, size_t)>(m, "ZKC_aligned_malloc");
    auto aligned_free = fn<void (*)(const char*, int, void*)>(m, "ZKC_aligned_free");
    auto exec_alloc = fn<void* (*)(const char*, int, size_t)>(m, "ZKC_execAlloc");
    auto exec_free = fn<void (*)(const char*, int, void*)>(m, "ZKC_execFree");
    auto grow = fn<void* (*)(const char*, int, void**, int, int*, int, int, int)>(m, "ZKC_growRealloc");
    auto hash_init = fn<void* (*)(const char*, int, int)>(m, "ZKC_hashInit");
    auto hash_add = fn<int (*)(const char*, int, void**, const char*, int)>(m, "ZKC_hashAddA");
    auto plain_hash_init = fn<void* (*)(int)>(m, "ZK_hashInit");
    auto msize = fn<size_t (*)(void*)>(m, "ZKC_msize");
    auto strdup_ = fn<char* (*)(const char*, int, const char*)>(m, "ZKC_strdup");
    auto readfile = fn<int64_t (*)(const char*, int, const char*, char**, int64_t*, int)>(m, "ZKC_readfile");
    auto strdupuw = fn<char* (*)(const char*, int, const uint16_t*, int, int*)>(m, "ZKC_strdupuw");
    auto fopen_ = fn<FILE* (*)(const char*, int, const char*, const char*)>(m, "ZKC_fopen");
    auto compress = fn<int (*)(const char*, int, char**, const char*, int)>(m, "ZKC_compress");

    void* a = aligned_malloc(src, 100, 64, 32);
    // The low five bits are zero only for a multiple of 32, the alignment asked for.
    int aligned = ((uintptr_t)a & 31) == 0;
    lib->free_(src, 101, a);                      // not a malloc block: not freed, still held
    void* moved = a;
    int move_refused = lib->realloc_(src, 104, &moved, 128) == NULL && moved == a;
    void* plain = malloc(16);                     // kept, so no later block takes its address
    aligned_free(src, 103, plain);                // not registered
    void* e = exec_alloc(src, 110, 16);
    exec_free(src, 111, e);
    exec_free(src, 112, plain);                   // not registered

    int* arr = NULL;
    int cap = 0;
    // Starts from a NULL array with capacity 0 and asks for room for 10 ints. The loop fills
    // whatever capacity comes back.
    grow(src, 120, (void**)&arr, 0, &cap, 10, 4, 16);
    for (int i = 0; i < cap; i++)
        arr[i] = i;
    grow(src, 121, (void**)&arr, 16, &cap, 1, 4, 16);     // moved, kept as kind 2
    // One more element after 16 should double the capacity to 32, and arr[15] still being 15 shows
    // the contents survived the move.
    int grown = cap == 32 && arr[15] == 15;

    void* table = hash_init(src, 130, 37);
    int id = hash_add(src, 131, &table, "name", 4);
    // Adding the same key again must return the first id, which must also be positive.
    int id_again = hash_add(src, 131, &table, "name", 4);
    // This table comes from the variant without file and line arguments. The tracked add is
    // expected to leave its pointer unchanged, reported as kept=1.
    void* untracked = plain_hash_init(37);
    void* before = untracked;
    int refused = hash_add(src, 132, &untracked, "x", 1);

    void* sized = lib->malloc_(src, 140, 33);
    size_t size = msize(sized);
    lib->free_(src, 141, sized);

    // Nothing obtained from here on is released, so these blocks and the open stream are still
    // held when main unloads the library.
    strdup_(src, 150, "abc");
    char* data = NULL;
    // A relative name, unlike the own_dir paths, so the current directory must contain the
    // executable. A count above 1000 shows that real content was read.
    int64_t n = readfile(src, 160, "report_child.exe", &data, NULL, 0);
    const uint16_t w[] = {'w', 0};
    int len = 0;
    strdupuw(src, 170, w, -1, &len);
    fopen_(src, 180, (own_dir() + "tracked.txt").c_str(), "wb");
    char* packed = NULL;
    compress(src, 190, &packed, "zzzzzzzz", 8);
    fprintf(result, "aligned=%d move_refused=%d grown=%d ids=%d refused=%d kept=%d msize=%d read=%d\n", aligned,
            move_refused, grown, id > 0 && id == id_again, refused, untracked == before, (int)size,
            n > 1000 && data != NULL);
}

int main(int argc, char** argv)
{
    // Tested before the argument count and before loading, so "/zkmem" is never taken for a
    // library path.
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
    // Created before the scenario runs, so scenarios that print nothing, and unknown names, leave
    // an empty file.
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
    } else if (scenario == "variants") {
        variants(&lib, result);
    } else if (scenario == "twice") {
        lib.malloc_(src, 10, 16);
        FreeLibrary(lib.module);
        std::string report = own_dir() + "z.mem";
        // Moves the first report aside so the second unload cannot replace it. MoveFileA fails if
        // the target exists, so a .first file from an earlier run must be gone.
        MoveFileA(report.c_str(), (report + ".first").c_str());
        // The old pointers died with the unload, so load must fill them again before the next
        // call.
        if (!load(argv[1], &lib))
            return 4;
        lib.malloc_(src, 11, 16);
    } else if (scenario == "exit") {
        lib.malloc_(src, 10, 16);
        // This path skips the common ending and has to close the result file itself.
        fclose(result);
        return 0;                                    // no FreeLibrary
    }
    fclose(result);
    FreeLibrary(lib.module);
    return 0;
}
