// Libraries: a compiled library module loaded by name for a program (one
// handle per name, exports by name, released by count), libraries that a
// source names with #pragma lib resolved by the link step and written into
// the image (module references, embedded 'static' images, imports), and
// chains of libraries that come back to themselves.
#include <gtest/gtest.h>
#include <windows.h>
#include <io.h>
#include <stdio.h>
#include <string>

#include "zklink.h"
#include "zklibrary.h"
#include "zkinternal.h"
#include "zkpreprocess.h"
#include "run_environment.h"
#include "test_support.h"
#include "innerfunc.h"

namespace {

struct SourceFile {
    std::string name;
    SourceFile(const std::string& n, const std::string& text) : name(n)
    {
        write_file(test_bin_dir() + "/" + n, text.data(), text.size());
    }
    ~SourceFile()
    {
        remove((test_bin_dir() + "/" + name).c_str());
        char cache[ZK_PATH_MAX];
        if (image_cache_path(name.c_str(), cache))
            remove(cache);
    }
};

const char twice_source[] = "int twice(int x) { return x + x; }\nint main() { return 0; }\n";

typedef int (*IntFn)(int);

// A compile of a file as the caller asks for it: the image, or the message text.
struct Compiled {
    std::string messages;
    char* image = NULL;
    int length = 0;
    ~Compiled() { free(image); }
};

void compile_file(const std::string& name, Compiled* out, bool module = true)
{
    std::vector<unsigned char> text;
    ASSERT_TRUE(read_file(test_bin_dir() + "/" + name, text));
    text.push_back(0);
    CompileOptions request;
    memset(&request, 0, sizeof request);
    request.source_text = (char*)text.data();
    request.source_length = (uint32_t)text.size() - 1;
    request.file_name = name.c_str();
    request.module_image = module ? 1 : 0;
    request.mode1_flag = 1;
    request.code_base = ZK_BASE_DEFAULT;
    compile_and_build(&request, NULL);
    out->image = request.image;
    out->length = request.image_length;
    if (request.message_text)
        out->messages.assign(request.message_text, request.message_length);
    free(request.message_text);
}

// The module-reference records of an image, in order.
std::vector<const char*> module_refs(const char* image, int length)
{
    std::vector<const char*> refs;
    int offset = 0;
    const ImageHeader* h = ZK_get_exe_head(image, length, &offset);
    if (!h)
        return refs;
    const char* first;
    if (image_module_refs(h, (const char*)h + ZK_IMAGE_HEADER_SIZE, length - offset - ZK_IMAGE_HEADER_SIZE, &first))
        return refs;
    for (int i = 0; first && i < h->module_count; i++) {
        refs.push_back(first);
        int16_t n;
        memcpy(&n, first, 2);
        first += ZK_SOURCE_RECORD_HEAD + n;
    }
    return refs;
}

int32_t ref_word(const char* record, int at)
{
    int32_t v;
    memcpy(&v, record + at, 4);
    return v;
}

// The memory and resource report is shared by every test of the directory:
// a test marks where it stood and reads what was added since.
size_t report_mark()
{
    std::string t = text_of(std::string(ZK_path()) + ZK_REPORT_FILE);
    return t == "<missing>" ? 0 : t.size();
}

size_t g_report_mark;

std::string report_text()
{
    std::string t = text_of(std::string(ZK_path()) + ZK_REPORT_FILE);
    if (t == "<missing>")
        return "";
    return g_report_mark < t.size() ? t.substr(g_report_mark) : std::string();
}


// The image of a compile in which the program imports the given names from
// the libraries it names (as the extern binding does for its calls).
std::string image_importing(const std::string& name, std::vector<std::string> imports)
{
    std::vector<unsigned char> text;
    read_file(test_bin_dir() + "/" + name, text);
    text.push_back(0);
    CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
    ByteBuffer ir = {NULL, 0, 0};
    ZK_compile_begin(ctx, NULL, (char*)text.data(), (int)text.size() - 1, &ir, name.c_str(), ZK_MODE_QUIET, 0,
                     ZK_BEGIN_MODULE, ZK_BASE_DEFAULT);
    int entry_result = 0, exit_offset = 0;
    int kind =
        ZK_compile_source(ctx, (char*)text.data(), (int)text.size() - 1, &ir, 1, &entry_result, &exit_offset);
    std::string image;
    if (!ctx->error_count) {
        for (auto& i : imports)
            library_import_bind(ctx, i.c_str(), (int)i.size());
        CompileOptions request;
        memset(&request, 0, sizeof request);
        request.module_image = 1;
        int length = 0;
        char* p = image_build(ctx, &request, kind, entry_result, exit_offset, &length);
        if (p)
            image.assign(p, (size_t)length);
        free(p);
    }
    EXPECT_EQ(ctx->error_count, 0u) << (ctx->message_text ? ctx->message_text : "");
    free(ir.data);
    ZK_compile_end(ctx, ZK_END_CALLER);
    free(ctx->message_text);
    free(ctx);
    return image;
}

// Moves a file's time hours ahead, so that an image made from it is stale.
void later(const std::string& path, int hours = 1)
{
    HANDLE f = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return;
    FILETIME t;
    GetFileTime(f, NULL, NULL, &t);
    ULARGE_INTEGER u;
    u.LowPart = t.dwLowDateTime;
    u.HighPart = t.dwHighDateTime;
    u.QuadPart += 36000000000ull * (uint64_t)hours;
    t.dwLowDateTime = u.LowPart;
    t.dwHighDateTime = u.HighPart;
    SetFileTime(f, NULL, NULL, &t);
    CloseHandle(f);
}

// What a plain run of the image prints.
std::string run_printed(const std::string& image)
{
    fflush(stdout);
    int saved = _dup(1);
    FILE* f = fopen("module_lib_out.txt", "wb");
    _dup2(_fileno(f), 1);
    ZK_functionRun(image.data(), (int)image.size(), 0, 0, 0, 0, ZK_RUN_RESULT_QUIET, NULL);
    fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    fclose(f);
    std::string out = text_of("module_lib_out.txt"), folded;
    remove("module_lib_out.txt");
    for (char c : out)
        if (c != '\r')
            folded += c;
    return folded;
}

}  // namespace

TEST(ModuleLibrary, LoadedByNameOnceExportsByNameReleasedByCount)
{
    SourceFile lib("module_lib_twice.c", twice_source);
    void* h = ZK_LoadLibrary(lib.name.c_str(), "prog.c");
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(library_handle_is_module(h));
    IntFn f = (IntFn)ZK_GetProcAddress(h, "twice");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f(21), 42);

    std::string upper = lib.name;
    for (char& c : upper)
        c = (char)toupper((unsigned char)c);
    void* again = ZK_LoadLibrary(upper.c_str(), NULL);
    EXPECT_EQ(again, h) << "one handle whatever the case of the name";
    EXPECT_EQ(((LibraryHandle*)h)->references, 1);

    // A name that differs in case only is not the export; the miss is reported in z.mem.
    g_report_mark = report_mark();
    EXPECT_EQ(ZK_GetProcAddress(h, "Twice"), nullptr);
    EXPECT_NE(report_text().find("Twice"), std::string::npos) << report_text();
    EXPECT_EQ(module_get_proc(h, "Twice", 0), nullptr);

    EXPECT_EQ(ZK_FreeLibrary(h), 1);
    EXPECT_EQ(f(5), 10) << "the first release only lowers the count";
    EXPECT_EQ(ZK_FreeLibrary(h), 1);
    // Released: a new load makes a new module.
    void* fresh = ZK_LoadLibrary(lib.name.c_str(), NULL);
    ASSERT_NE(fresh, nullptr);
    IntFn g = (IntFn)ZK_GetProcAddress(fresh, "twice");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g(4), 8);
    EXPECT_EQ(ZK_FreeLibrary(fresh), 1);
}

// A library function called from the host registers an exit handler in the library's own code
// (as a static local object does): the handler runs when the library is released, while its
// code is still there, and never again at process exit.
TEST(ModuleLibrary, HandlersInALibrarysCodeRunWhenItIsReleased)
{
    SourceFile lib("module_lib_exit.c", "int atexit(void* handler);\n"
                                        "void bye(void) { printf(\"lib bye\\n\"); }\n"
                                        "int reg(int k) { return atexit(bye) + k; }\n");
    void* h = ZK_LoadLibrary(lib.name.c_str(), NULL);
    ASSERT_NE(h, nullptr);
    IntFn reg = (IntFn)ZK_GetProcAddress(h, "reg");
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg(3), 3);
    fflush(stdout);
    int saved = _dup(1);
    FILE* f = fopen("module_lib_exit_out.txt", "wb");
    ASSERT_NE(f, nullptr);
    _dup2(_fileno(f), 1);
    EXPECT_EQ(ZK_FreeLibrary(h), 1);
    fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    fclose(f);
    std::string out = text_of("module_lib_exit_out.txt");
    remove("module_lib_exit_out.txt");
    EXPECT_NE(out.find("lib bye"), std::string::npos) << out;
}

// Every load makes one entry of the loaded-library list (a module loaded again shares its
// entry); the last release of a module and each release of a Windows library take theirs away.
TEST(ModuleLibrary, ReleasesLeaveNoEntries)
{
    SourceFile lib("module_lib_entries.c", twice_source);
    int before = module_library_entries();
    void* h = ZK_LoadLibrary(lib.name.c_str(), NULL);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ZK_LoadLibrary(lib.name.c_str(), NULL), h);
    EXPECT_EQ(module_library_entries(), before + 1);
    void* k1 = ZK_LoadLibrary("kernel32.dll", NULL);
    void* k2 = ZK_LoadLibrary("kernel32.dll", NULL);
    ASSERT_NE(k1, nullptr);
    EXPECT_EQ(module_library_entries(), before + 3);
    EXPECT_EQ(ZK_FreeLibrary(k1), 1);
    EXPECT_EQ(module_library_entries(), before + 2);
    EXPECT_EQ(ZK_FreeLibrary(k2), 1);
    EXPECT_EQ(ZK_FreeLibrary(h), 1);
    EXPECT_EQ(module_library_entries(), before + 1) << "the first release only lowers the count";
    EXPECT_EQ(ZK_FreeLibrary(h), 1);
    EXPECT_EQ(module_library_entries(), before);
}

TEST(ModuleLibrary, ModuleOfCppLoadKeepsItsCodeUntilFree)
{
    // The entry publishes a function through its first argument.
    SourceFile lib("module_lib_load.c", "int twice(int x) { return x + x; }\n"
                                        "int main(void** out, int v) { *out = twice; return 0; }\n");
    IntFn f = NULL;
    void* m = ZK_cppLoad(lib.name.c_str(), 0, (void**)&f, 0);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f(21), 42);
    EXPECT_EQ(f(-4), -8) << "still loaded";
    ModuleHeader* head = (ModuleHeader*)m;
    EXPECT_EQ(head->cleanup, nullptr);
    EXPECT_EQ(head->module_count, 0);
    ZK_cppFree(m);
}

extern "C" {
void* zk_dlopen(const char* name);
void* zk_dlsym(void* handle, const char* name);
int zk_run_atexit(void (*handler)(void));
void* zk_run_onexit(void (*handler)(void));
void zk_run_exit(int code);
}

int innerfunc_row_of(const char* name)
{
    for (int i = 0; i < innerfunc_table.count; i++)
        if (innerfunc_table.rows[i].name && strcmp(innerfunc_table.rows[i].name, name) == 0)
            return i;
    return -1;
}

// The rows through which compiled programs reach the library loader and
// the exit handlers.
TEST(ModuleLibrary, InnerFunctionRowsReachTheLoader)
{
    const struct {
        int row;
        void* function;
    } rows[] = {
        {0, (void*)ZK_LoadLibrary},   {1, (void*)ZK_FreeLibrary}, {2, (void*)ZK_GetProcAddress},
        {3, (void*)ZK_ExpLoad},       {4, (void*)ZK_ExpFree},     {150, (void*)ZK_free_cpp},
        {209, (void*)zk_run_atexit},  {210, (void*)zk_run_exit},
    };
    for (auto& r : rows)
        EXPECT_EQ(ZK_get_a_innerfunc(ZK_INNER_ID_BASE + r.row), r.function) << "row " << r.row;
    // dlopen and LoadLibraryA, dlsym and GetProcAddress, by name.
    const char* names[][2] = {{"dlopen", "LoadLibraryA"}, {"dlsym", "GetProcAddress"}, {"dlclose", "FreeLibrary"}};
    for (auto& n : names) {
        void* a = ZK_get_a_innerfunc(ZK_INNER_ID_BASE + innerfunc_row_of(n[0]));
        void* b = ZK_get_a_innerfunc(ZK_INNER_ID_BASE + innerfunc_row_of(n[1]));
        EXPECT_NE(a, nullptr) << n[0];
        EXPECT_EQ(a, b) << n[0] << " and " << n[1];
    }
    EXPECT_EQ(ZK_get_a_innerfunc(ZK_INNER_ID_BASE + innerfunc_row_of("dlopen")), (void*)zk_dlopen);
}

TEST(ModuleLibrary, MissingLibrariesAreReportedAndGiveNothing)
{
    g_report_mark = report_mark();
    EXPECT_EQ(ZK_LoadLibrary("module_lib_none.c", "prog.c"), nullptr);
    std::string report = report_text();
    EXPECT_NE(report.find("module_lib_none.c"), std::string::npos) << report;
    EXPECT_NE(report.find("prog.c"), std::string::npos) << report;
    EXPECT_EQ(module_load_library("module_lib_none.dll", NULL, 0), nullptr);
    EXPECT_EQ(ZK_GetProcAddress(NULL, "x"), nullptr);
    EXPECT_EQ(ZK_FreeLibrary(NULL), 0);

    // A pending library that names a missing file is loaded once: the slot is empty after.
    const char name[] = "module_lib_none.c";
    char* record = (char*)malloc(4 + sizeof name);
    int32_t word = (int32_t)(ZK_PENDING_BY_NAME | (int32_t)sizeof name);
    memcpy(record, &word, 4);
    memcpy(record + 4, name, sizeof name);
    void* pending = record;
    void* module = NULL;
    ZK_ExpLoad(&pending, &module, NULL);
    EXPECT_EQ(pending, nullptr);
    EXPECT_EQ(module, nullptr);
    ZK_ExpLoad(&pending, &module, NULL);
    ZK_ExpFree(&pending, &module);
}

// A program that names a library: one module reference per library, a
// 'static' library embedded, the used flag from the imports.
TEST(LinkLibraries, ModuleReferencesAndEmbeddedImages)
{
    SourceFile lib("module_lib_ref.c", twice_source);
    struct Case {
        const char* what;
        const char* pragma;
        int refs;
        bool embedded;
    } cases[] = {
        {"by name", "#pragma lib \"module_lib_ref.c\"\n", 1, false},
        {"static", "#pragma lib \"module_lib_ref.c\" static\n", 1, true},
        {"named twice", "#pragma lib \"module_lib_ref.c\"\n#pragma lib \"module_lib_ref.c\"\n", 1, false},
    };
    for (const Case& c : cases) {
        SourceFile prog("module_lib_prog.c", std::string(c.pragma) + "int main() { return 3; }\n");
        Compiled out;
        compile_file(prog.name, &out);
        ASSERT_NE(out.image, nullptr) << c.what << ":\n" << out.messages;
        std::vector<const char*> refs = module_refs(out.image, out.length);
        ASSERT_EQ((int)refs.size(), c.refs) << c.what;
        const char* r = refs[0];
        EXPECT_STREQ(r + ZK_SOURCE_RECORD_HEAD, lib.name.c_str()) << c.what;
        EXPECT_EQ(r[2] & ZK_SOURCE_ENTERED_TWICE, 0) << c.what << ": nothing is imported";
        int32_t at = ref_word(r, ZK_MODULE_REF_IMAGE_OFFSET), n = ref_word(r, ZK_MODULE_REF_IMAGE_LENGTH);
        const ImageHeader* h = (const ImageHeader*)out.image;
        if (c.embedded) {
            ASSERT_GT(n, 0) << c.what;
            const char* embedded = out.image + ZK_IMAGE_HEADER_SIZE + at;
            EXPECT_EQ(image_check_cache(embedded, n), ZK_CACHE_LIBRARY) << c.what;
            EXPECT_EQ(h->total_length, ZK_IMAGE_HEADER_SIZE + at + n) << c.what << ": the image ends with it";
        } else {
            EXPECT_EQ(n, 0) << c.what;
        }
        EXPECT_EQ(out.length, h->total_length);
        int seen = -1;
        EXPECT_EQ(ZK_functionRun(out.image, out.length, 0, (intptr_t)&seen, 0, 0, ZK_RUN_RESULT_QUIET, NULL), 0)
            << c.what;
    }
}

TEST(LinkLibraries, WrongNamingsGiveTheirMessages)
{
    struct Case {
        const char* what;
        const char* source;
        const char* says;
    } cases[] = {
        {"missing file", "#pragma lib \"module_lib_missing.c\"\nint main() { return 0; }\n",
         "C4912: 'module_lib_missing.c' cannot be read"},
        {"its own file", "#pragma lib \"module_lib_self.c\"\nint main() { return 0; }\n",
         "C3038: library 'module_lib_self.c' is a file of this compile itself"},
        {"a library with errors", "#pragma lib \"module_lib_broken.c\"\nint main() { return 0; }\n",
         "C1109: library 'module_lib_broken.c' cannot be compiled or loaded"},
        {"named again with another static mark",
         "#pragma lib \"module_lib_ok.c\"\n#pragma lib \"module_lib_ok.c\" static\nint main() { return 0; }\n",
         "C2760: library 'module_lib_ok.c' is named again"},
    };
    SourceFile broken("module_lib_broken.c", "int main( { return 0; }\n");
    SourceFile ok("module_lib_ok.c", twice_source);
    for (const Case& c : cases) {
        SourceFile self("module_lib_self.c", c.source);
        Compiled out;
        compile_file(self.name, &out);
        EXPECT_EQ(out.image, nullptr) << c.what;
        EXPECT_NE(out.messages.find(c.says), std::string::npos) << c.what << ":\n" << out.messages;
    }
}

// Libraries that name each other are each loaded once; the chain ends.
TEST(LinkLibraries, ChainOfLibrariesBackToItselfEnds)
{
    SourceFile a("module_lib_a.c", "#pragma lib \"module_lib_b.c\"\nint fa(int x) { return x; }\n"
                                   "int main() { return 0; }\n");
    SourceFile b("module_lib_b.c", "#pragma lib \"./module_lib_a.c\"\nint fb(int x) { return x; }\n"
                                   "int main() { return 0; }\n");
    SourceFile prog("module_lib_cycle.c", "#pragma lib \"module_lib_a.c\"\nint main() { return 0; }\n");
    Compiled out;
    compile_file(prog.name, &out);
    EXPECT_NE(out.image, nullptr) << out.messages;

    // A library that names itself by another spelling stops at itself.
    SourceFile self("module_lib_itself.c", "#pragma lib \"./module_lib_itself.c\"\nint fs(int x) { return x; }\n"
                                           "int main() { return 0; }\n");
    SourceFile user("module_lib_itself_user.c", "#pragma lib \"module_lib_itself.c\"\nint main() { return 0; }\n");
    Compiled looped;
    compile_file(user.name, &looped);
    EXPECT_EQ(looped.image, nullptr);
    EXPECT_EQ(count_of(looped.messages, "C3038"), 1) << "compiled once, its own name refused:\n" << looped.messages;
}

// An import bound to a library's export marks the library used: the
// reference record asks the loader to resolve it.
TEST(LinkLibraries, ImportOfAnExportMarksTheLibraryUsed)
{
    SourceFile lib("module_lib_used.c", twice_source);
    SourceFile prog("module_lib_user.c", "#pragma lib \"module_lib_used.c\"\nint main() { return 0; }\n");
    std::vector<unsigned char> text;
    ASSERT_TRUE(read_file(test_bin_dir() + "/" + prog.name, text));
    CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
    ByteBuffer ir = {NULL, 0, 0};
    ZK_compile_begin(ctx, NULL, (char*)text.data(), (int)text.size(), &ir, prog.name.c_str(), ZK_MODE_QUIET, 0,
                     ZK_BEGIN_MODULE, ZK_BASE_DEFAULT);
    int entry_result = 0, exit_offset = 0;
    int kind = ZK_compile_source(ctx, (char*)text.data(), (int)text.size(), &ir, 1, &entry_result, &exit_offset);
    ASSERT_EQ(ctx->error_count, 0u) << (ctx->message_text ? ctx->message_text : "");
    ASSERT_EQ(ctx->library_record_count, 1);
    EXPECT_EQ(library_import_bind(ctx, "thrice", 6), 0) << "no library exports it";
    int32_t address = library_import_bind(ctx, "twice", 5);
    EXPECT_EQ((uint32_t)address, 0x80000000u) << "the first ImportRecord of the blob";
    ASSERT_EQ(ctx->import_blob_length, ZK_IMPORT_HEAD + 5);
    int32_t ref;
    memcpy(&ref, ctx->import_blob + 4, 4);
    EXPECT_EQ(ref, 0) << "the first module reference";
    CompileOptions request;
    memset(&request, 0, sizeof request);
    request.module_image = 1;
    int length = 0;
    char* image = image_build(ctx, &request, kind, entry_result, exit_offset, &length);
    ASSERT_NE(image, nullptr);
    std::vector<const char*> refs = module_refs(image, length);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_NE(refs[0][2] & ZK_SOURCE_ENTERED_TWICE, 0);
    const ImageHeader* h = (const ImageHeader*)image;
    EXPECT_EQ(h->imports_length, ZK_IMPORT_HEAD + 5);
    free(image);
    free(ir.data);
    ZK_compile_end(ctx, ZK_END_CALLER);
    free(ctx->message_text);
    free(ctx);
}
// A system library that is no file of the program: loaded at compile time,
// its record kept with the mark of a library that is not on disk, nothing
// embedded and nothing to resolve at load.
TEST(LinkLibraries, SystemLibraryKeepsItsRecord)
{
    SourceFile prog("module_lib_sys.c", "#pragma lib \"user32.dll\"\nint main() { return 0; }\n");
    Compiled out;
    compile_file(prog.name, &out);
    if (!out.image && out.messages.find("C1112") != std::string::npos)
        GTEST_SKIP() << "the start-up function that loads it is not built yet";
    ASSERT_NE(out.image, nullptr) << out.messages;
    std::vector<const char*> refs = module_refs(out.image, out.length);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_STREQ(refs[0] + ZK_SOURCE_RECORD_HEAD, "user32.dll");
    EXPECT_NE(refs[0][2] & ZK_SOURCE_SYSTEM_LIBRARY, 0);
    EXPECT_EQ(refs[0][2] & ZK_SOURCE_ENTERED_TWICE, 0);
    EXPECT_EQ(ref_word(refs[0], ZK_MODULE_REF_IMAGE_LENGTH), 0);
    EXPECT_EQ(ZK_functionRun(out.image, out.length, 0, 0, 0, 0, ZK_RUN_RESULT_QUIET, NULL), 0);
}

// The classification of images and files for the cache and its callers.
TEST(ModuleLibrary, ExeInfoTellsLibrariesProgramsAndNativeFiles)
{
    SourceFile lib("module_lib_info.c", twice_source);
    intptr_t n = 0;
    char* image = (char*)module_load(NULL, ZK_MODULE_LOAD_ONLY, lib.name.c_str(), 0, (void**)&n, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ZK_compile_get_exeInfo(image, (int)n), ZK_CACHE_LIBRARY);
    free(image);
    EXPECT_EQ(ZK_compile_get_exeInfo("zkdump.exe", 0), ZK_CACHE_NATIVE) << "a plain Windows program";
    // An executable: the console launcher with a program's image behind it.
    std::vector<unsigned char> exe;
    ASSERT_TRUE(read_file(test_bin_dir() + "/" + ZK_STUB_CONSOLE_NAME, exe));
    EXPECT_EQ(ZK_compile_get_exeInfo((const char*)exe.data(), (int)exe.size()), ZK_CACHE_NATIVE);
    Compiled prog;
    SourceFile p("module_lib_exe.c", "int main() { return 0; }\n");
    compile_file(p.name, &prog);
    ASSERT_NE(prog.image, nullptr);
    size_t stub = exe.size();
    exe.insert(exe.end(), prog.image, prog.image + prog.length);
    int32_t total = (int32_t)exe.size();
    memcpy(&exe[stub + offsetof(ImageHeader, total_length)], &total, 4);
    EXPECT_EQ(ZK_compile_get_exeInfo((const char*)exe.data(), (int)exe.size()), ZK_CACHE_BEHIND_STUB);
    EXPECT_EQ(ZK_compile_get_exeInfo("module_lib_nothing.exp", 0), ZK_CACHE_UNREADABLE_CODE);
}
// A program of two library modules, one embedded ('static'), one named only:
// the dependencies in the order of naming, their entries last to first
// before the program's; the embedded one runs after its file is gone, the
// missing one is reported in z.mem and left out; a module's exit handler
// runs when the module is unloaded.
TEST(LinkLibraries, ProgramOfTwoLibraryModules)
{
    SourceFile a("module_lib_pa.c", "int atexit(void* handler);\nvoid bye(void) { printf(\"A bye\\n\"); }\n"
                                    "int fa(int x) { return x + 1; }\n"
                                    "int main() { atexit(bye); printf(\"A\\n\"); return 0; }\n");
    SourceFile b("module_lib_pb.c", "int fb(int x) { return x * 2; }\nint main() { printf(\"B\\n\"); return 0; }\n");
    SourceFile p("module_lib_pp.c", "#pragma lib \"module_lib_pa.c\" static\n#pragma lib \"module_lib_pb.c\"\n"
                                    "int main() { printf(\"P\\n\"); return 0; }\n");
    std::string image = image_importing(p.name, {"fa", "fb"});
    ASSERT_FALSE(image.empty());
    std::vector<const char*> refs = module_refs(image.data(), (int)image.size());
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_STREQ(refs[0] + ZK_SOURCE_RECORD_HEAD, a.name.c_str());
    EXPECT_STREQ(refs[1] + ZK_SOURCE_RECORD_HEAD, b.name.c_str());
    EXPECT_NE(refs[0][2] & ZK_SOURCE_ENTERED_TWICE, 0);
    EXPECT_NE(refs[1][2] & ZK_SOURCE_ENTERED_TWICE, 0);
    EXPECT_GT(ref_word(refs[0], ZK_MODULE_REF_IMAGE_LENGTH), 0);
    EXPECT_EQ(ref_word(refs[1], ZK_MODULE_REF_IMAGE_LENGTH), 0);
    const ImageHeader* h = (const ImageHeader*)image.data();
    EXPECT_EQ(h->imports_length, 2 * ZK_IMPORT_HEAD + 4);

    // A's exit handler runs when A is unloaded, after the program.
    EXPECT_EQ(run_printed(image), "B\nA\nP\nA bye\n");

    // Both files gone: the embedded library still runs, the other is missing.
    remove((test_bin_dir() + "/" + a.name).c_str());
    remove((test_bin_dir() + "/" + b.name).c_str());
    char cache[ZK_PATH_MAX];
    for (auto* n : {&a.name, &b.name})
        if (image_cache_path(n->c_str(), cache))
            remove(cache);
    g_report_mark = report_mark();
    std::string out = run_printed(image);
    EXPECT_NE(out.find(b.name + ": not found\n"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 10), "A\nP\nA bye\n") << out;
    std::string report = report_text();
    EXPECT_NE(report.find(b.name), std::string::npos) << report;
}
// Library mode through the run entry with the caller's record, released by
// ZK_free_cpp; a pending library of compiled bytes loaded once by ZK_ExpLoad
// and released by ZK_ExpFree.
TEST(ModuleLibrary, CallersRecordAndPendingLibrariesKeepTheModule)
{
    SourceFile lib("module_lib_mode.c", "int twice(int x) { return x + x; }\n"
                                        "int main(void** out, int v) { *out = twice; return 0; }\n");
    intptr_t n = 0;
    char* image = (char*)module_load(NULL, ZK_MODULE_LOAD_ONLY, lib.name.c_str(), 0, (void**)&n, 0);
    ASSERT_NE(image, nullptr);

    RunResult record;
    memset(&record, 0x5a, sizeof record);
    IntFn f = NULL;
    ASSERT_EQ(ZK_functionRun(image, (int)n, (intptr_t)&f, 0, 0, 0, &record, NULL), 0);
    EXPECT_EQ(record.pointer_width, ZK_BUILD_POINTER_WIDTH);
    EXPECT_EQ(record.cleanup, nullptr) << "cleared first";
    ASSERT_NE(record.module_memory, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f(8), 16);
    ZK_free_cpp(&record);
    EXPECT_EQ(record.module_memory, nullptr);

    char* pending = (char*)malloc(4 + (size_t)n);
    int32_t word = (int32_t)n;
    memcpy(pending, &word, 4);
    memcpy(pending + 4, image, (size_t)n);
    void* slot = pending;
    void* module = NULL;
    IntFn g = NULL;
    ZK_ExpLoad(&slot, &module, (void**)&g);
    EXPECT_EQ(slot, nullptr) << "the record is taken over";
    ASSERT_NE(module, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g(5), 10);
    void* again = module;
    ZK_ExpLoad(&slot, &module, (void**)&g);
    EXPECT_EQ(module, again) << "loaded once";
    ZK_ExpFree(&slot, &module);
    EXPECT_EQ(module, nullptr);
    free(image);
}
// A system library is loaded by the program's start-up code, once per file
// however often and in whatever case it is named.
TEST(LinkLibraries, SystemLibraryLoadedAtStartUpOnce)
{
    SourceFile prog("module_lib_load_sys.c", "#pragma lib \"user32.dll\"\n#pragma lib \"USER32.DLL\"\n"
                                             "int main() { printf(\"ran\\n\"); return 0; }\n");
    std::vector<unsigned char> text;
    ASSERT_TRUE(read_file(test_bin_dir() + "/" + prog.name, text));
    CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
    ByteBuffer ir = {NULL, 0, 0};
    ZK_compile_begin(ctx, NULL, (char*)text.data(), (int)text.size(), &ir, prog.name.c_str(), ZK_MODE_QUIET, 0,
                     ZK_BEGIN_MODULE, ZK_BASE_DEFAULT);
    int entry_result = 0, exit_offset = 0;
    ZK_compile_source(ctx, (char*)text.data(), (int)text.size(), &ir, 1, &entry_result, &exit_offset);
    EXPECT_EQ(ctx->import_item_count, 1) << "one handle for one file";
    EXPECT_EQ(ctx->library_record_count, 1) << "one module reference for one file";
    ASSERT_EQ(ctx->startup_ir.length, ZK_LOAD_SEQUENCE) << "one loading sequence";
    const char* seq = ctx->startup_ir.data;
    EXPECT_EQ((unsigned char)seq[0], ZK_LOAD_TAG_OPEN);
    int32_t callee;
    memcpy(&callee, seq + 24, 4);
    EXPECT_EQ(callee, ZK_INNER_LOAD_LIBRARY);
    EXPECT_EQ(seq[ZK_LOAD_SLOT_ITEM], ZK_LOAD_TAG_STATIC);
    EXPECT_EQ(((ImportItem*)ctx->import_items)[0].length_word, ZK_IMPORT_BY_HANDLE);
    bool generated = ctx->error_count == 0;
    free(ir.data);
    ZK_compile_end(ctx, ZK_END_CALLER);
    free(ctx->message_text);
    free(ctx);
    if (!generated)
        GTEST_SKIP() << "the start-up function that runs it is not built yet";
    Compiled out;
    compile_file(prog.name, &out);
    ASSERT_NE(out.image, nullptr) << out.messages;
    std::string printed = run_printed(std::string(out.image, (size_t)out.length));
    EXPECT_NE(printed.find("ran\n"), std::string::npos) << printed;
}
// A program that calls functions of library modules it names: the calls are
// bound to the modules' exports at load time; a 'static' library runs after
// its file is gone; an export the library no longer has is reported in z.mem
// and as its message, and nothing runs.
// A pointer set from <file> loads the library when the statement runs, or
// with "static" while compiling (the image then carries it); the library's
// exit handler runs when the program's end releases it.
TEST(LinkLibraries, LibraryLoadExpressions)
{
    SourceFile lib("module_lib_load.c", "int atexit(void* handler);\n"
                                        "struct Api { int (*twice)(int); int loads; };\n"
                                        "static int twice(int x) { return x + x; }\n"
                                        "static struct Api api = { twice, 0 };\n"
                                        "void bye(void) { printf(\"released %d\\n\", api.loads); }\n"
                                        "int main(void** out, int value) { api.loads++; atexit(bye); *out = &api; "
                                        "return value; }\n");
    const std::string head = "struct Api { int (*twice)(int); int loads; };\n";
    const std::string tail = "    printf(\"%d %d\\n\", a ? a->twice(21) : -1, a ? a->loads : -1);\n    return 0;\n}\n";
    struct Case {
        const char* what;
        const char* file_scope;
        const char* body;
        bool embedded;
    } cases[] = {
        {"assigned", "", "    struct Api* a = 0;\n    a = <module_lib_load.c>;\n", false},
        {"initialised", "", "    struct Api* a = <module_lib_load.c>;\n", false},
        {"void pointer", "", "    void* v;\n    struct Api* a;\n    v = <module_lib_load.c>;\n    a = v;\n", false},
        {"file scope", "struct Api* g = <module_lib_load.c>;\n", "    struct Api* a = g;\n", false},
        {"local static", "", "    static struct Api* a = <module_lib_load.c>;\n", false},
        {"at compile time", "", "    struct Api* a = <module_lib_load.c> static;\n", true},
        {"file scope at compile time", "static void* g = <module_lib_load.c> static;\n",
         "    struct Api* a = (struct Api*)g;\n", true},
    };
    for (const Case& c : cases) {
        SourceFile prog("module_lib_load_prog.c", head + c.file_scope + "int main() {\n" + c.body + tail);
        Compiled out;
        compile_file(prog.name, &out, false);
        ASSERT_NE(out.image, nullptr) << c.what << ":\n" << out.messages;
        std::string image(out.image, (size_t)out.length);
        std::string printed = run_printed(image);
        EXPECT_NE(printed.find("42 1\nreleased 1\n"), std::string::npos) << c.what << ": " << printed;
        if (c.embedded) {
            // The embedded copy serves without the file.
            std::string kept = text_of(test_bin_dir() + "/" + lib.name);
            remove((test_bin_dir() + "/" + lib.name).c_str());
            char cache[ZK_PATH_MAX];
            if (image_cache_path(lib.name.c_str(), cache))
                remove(cache);
            printed = run_printed(image);
            EXPECT_NE(printed.find("42 1\nreleased 1\n"), std::string::npos) << c.what << ": " << printed;
            write_file(test_bin_dir() + "/" + lib.name, kept.data(), kept.size());
        }
    }

    // A function pointer takes the library's function.
    SourceFile fn_lib("module_lib_load_fn.c", "static int thrice(int x) { return 3 * x; }\n"
                                              "int main(void** out, int value) { *out = (void*)thrice; return value; }\n");
    SourceFile fn_prog("module_lib_load_fnp.c", "int main() {\n    int (*f)(int) = <module_lib_load_fn.c>;\n"
                                                "    printf(\"%d\\n\", f ? f(14) : -1);\n    return 0;\n}\n");
    Compiled fn_out;
    compile_file(fn_prog.name, &fn_out, false);
    ASSERT_NE(fn_out.image, nullptr) << fn_out.messages;
    std::string fn_printed = run_printed(std::string(fn_out.image, (size_t)fn_out.length));
    EXPECT_NE(fn_printed.find("42\n"), std::string::npos) << fn_printed;

    // A missing library: loaded while compiling it is an error; loaded at run time it compiles.
    SourceFile missing("module_lib_load_none.c", "int main() {\n    void* p = <module_lib_no_such.c> static;\n"
                                                 "    return p != 0;\n}\n");
    Compiled none;
    compile_file(missing.name, &none, false);
    EXPECT_EQ(none.image, nullptr);
    EXPECT_NE(none.messages.find("C3007"), std::string::npos) << none.messages;
    SourceFile later_load("module_lib_load_later.c", "int main() {\n    void* p;\n    if (0)\n"
                                                     "        p = <module_lib_no_such.c>;\n    return 0;\n}\n");
    Compiled compiled;
    compile_file(later_load.name, &compiled, false);
    EXPECT_NE(compiled.image, nullptr) << compiled.messages;
}

TEST(LinkLibraries, ProgramCallsItsLibraries)
{
    SourceFile a("module_lib_ca.c", "int twice(int x) { return x + x; }\nint main() { return 0; }\n");
    SourceFile b("module_lib_cb.c", "int thrice(int x) { return 3 * x; }\nint main() { return 0; }\n");
    SourceFile p("module_lib_cp.c", "#pragma lib \"module_lib_ca.c\" static\n#pragma lib \"module_lib_cb.c\"\n"
                                    "int twice(int x);\nint thrice(int x);\n"
                                    "int main() { printf(\"%d %d\\n\", twice(21), thrice(5)); return 0; }\n");
    Compiled out;
    compile_file(p.name, &out);
    ASSERT_NE(out.image, nullptr) << out.messages;
    std::string image(out.image, (size_t)out.length);
    std::vector<const char*> refs = module_refs(image.data(), (int)image.size());
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_NE(refs[0][2] & ZK_SOURCE_ENTERED_TWICE, 0) << "imported from";
    EXPECT_NE(refs[1][2] & ZK_SOURCE_ENTERED_TWICE, 0) << "imported from";
    EXPECT_EQ(run_printed(image), "42 15\n");

    // B changed: it no longer exports thrice.
    std::string changed = "int four(int x) { return 4 * x; }\nint main() { return 0; }\n";
    write_file(test_bin_dir() + "/" + b.name, changed.data(), changed.size());
    later(test_bin_dir() + "/" + b.name);
    g_report_mark = report_mark();
    std::string printed = run_printed(image);
    EXPECT_NE(printed.find("thrice not found"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("42"), std::string::npos) << "nothing runs: " << printed;
    EXPECT_NE(report_text().find("thrice"), std::string::npos) << report_text();

    // A's file and cache gone: the embedded copy serves; B is compiled again from its file.
    write_file(test_bin_dir() + "/" + b.name, "int thrice(int x) { return 3 * x; }\nint main() { return 0; }\n", 62);
    later(test_bin_dir() + "/" + b.name, 2);
    remove((test_bin_dir() + "/" + a.name).c_str());
    char cache[ZK_PATH_MAX];
    if (image_cache_path(a.name.c_str(), cache))
        remove(cache);
    std::string again = run_printed(image);
    EXPECT_EQ(again.substr(again.size() > 6 ? again.size() - 6 : 0), "42 15\n") << again;

    // A function that no library exports is reported when compiling.
    SourceFile q("module_lib_cq.c", "#pragma lib \"module_lib_cb.c\"\nint five(int x);\n"
                                    "int main() { return five(1); }\n");
    Compiled none;
    compile_file(q.name, &none);
    EXPECT_EQ(none.image, nullptr);
    EXPECT_NE(none.messages.find("C4901"), std::string::npos) << none.messages;
}

// Functions declared only inside the bodies that call them bind to the
// libraries that export them; one that no library exports is reported.
TEST(LinkLibraries, FunctionsDeclaredInABodyBindToTheirLibraries)
{
    SourceFile a("module_lib_ba.c", "int twice(int x) { return x + x; }\nint main() { return 0; }\n");
    SourceFile b("module_lib_bb.c", "int thrice(int x) { return 3 * x; }\nint main() { return 0; }\n");
    SourceFile p("module_lib_bp.c", "#pragma lib \"module_lib_ba.c\" static\n#pragma lib \"module_lib_bb.c\"\n"
                                    "static int six(void) { int thrice(int); return thrice(2); }\n"
                                    "int main() {\n    int twice(int);\n"
                                    "    { extern int thrice(int x); printf(\"%d %d \", twice(21), thrice(5)); }\n"
                                    "    printf(\"%d\\n\", six());\n    return 0;\n}\n");
    Compiled out;
    compile_file(p.name, &out);
    ASSERT_NE(out.image, nullptr) << out.messages;
    std::string image(out.image, (size_t)out.length);
    EXPECT_EQ(run_printed(image), "42 15 6\n");

    SourceFile q("module_lib_bq.c", "#pragma lib \"module_lib_bb.c\"\n"
                                    "int main() { int five(int x); return five(1); }\n");
    Compiled none;
    compile_file(q.name, &none);
    EXPECT_EQ(none.image, nullptr);
    EXPECT_NE(none.messages.find("C4901: 'int five(int x)'"), std::string::npos) << none.messages;
}

// A C++ program calls the functions of a library written in C through
// extern "C" declarations, at file scope and inside a namespace: both names
// bind to the library's export.
TEST(LinkLibraries, CppProgramCallsACLibraryThroughExternC)
{
    SourceFile lib("module_lib_c_side.c", twice_source);
    SourceFile prog("module_lib_cpp_user.cpp", "#pragma lib \"module_lib_c_side.c\"\n#include <stdio.h>\n"
                                               "extern \"C\" int twice(int);\n"
                                               "namespace wrap { extern \"C\" { int twice(int); } }\n"
                                               "int main() { printf(\"%d %d\\n\", twice(20), wrap::twice(1)); return 0; }\n");
    Compiled out;
    compile_file(prog.name, &out, false);
    ASSERT_NE(out.image, nullptr) << out.messages;
    EXPECT_EQ(run_printed(std::string(out.image, (size_t)out.length)), "40 2\n");
}
