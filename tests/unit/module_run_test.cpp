// ZK_cppRun: images from a buffer or a file run; a missing file, a source
// with errors and a damaged image fail with their codes, never a crash.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>
#include <string>

#include "zklink.h"
#include "zkinternal.h"
#include "test_support.h"
#include "image_code.h"

#if defined(_WIN64)
// The fallback case asks for module_run_prog.c and must find the image under the same base name,
// so this has to be the extension the library uses for images of its own word size.
#define ZK_IMAGE_EXT ".exp"
#else
#define ZK_IMAGE_EXT ".e32"
#endif

namespace {

// Entry: *(int*)a2 = value; returns value.
Bytes code_store_to_a2(int32_t value)
{
#if defined(_WIN64)
    // The second argument of the entry is the pointer: Windows x64 passes it in rdx, while 32-bit
    // code reads it at [esp+8], past the return address and the first argument.
    Bytes c = {0xC7, 0x02};                          // mov dword [rdx], imm32
#else
    Bytes c = {0x8B, 0x44, 0x24, 0x08, 0xC7, 0x00};  // mov eax, [esp+8]; mov dword [eax], imm32
#endif
    // The value goes in twice: first as the operand of the store, then as that of B8 (mov eax),
    // which makes it the return value. C3 is a plain ret that pops no arguments. The whole routine
    // takes 12 bytes on x64 and 16 on 32-bit.
    put32(c, value);
    c.push_back(0xB8);
    put32(c, value);
    c.push_back(0xC3);
    return c;
}

Bytes stored_image(int32_t value)
{
    TestImage t;
    t.code = code_store_to_a2(value);
    return build_image(t);
}

// A file in the test's directory; the library is handed its name, relative to the program directory.
struct TempFile {
    std::string name, path;
    TempFile(const std::string& n, const void* data, size_t size) : name(n), path(test_bin_dir() + "/" + n)
    {
        write_file(path, data, size);
    }
    // Removal in the destructor also happens when a failed ASSERT leaves the test early.
    ~TempFile() { remove(path.c_str()); }
};

}  // namespace

TEST(ModuleRun, ImageInABufferRuns)
{
    Bytes image = stored_image(77);
    int seen = 0;
    // The entry returns 77, yet the expected result is 0: the result tells whether the image ran,
    // and the entry's work shows only through seen.
    EXPECT_EQ(ZK_cppRun((const char*)image.data(), (int)image.size(), 0, (intptr_t)&seen), 0);
    EXPECT_EQ(seen, 77);
}

TEST(ModuleRun, ImageFilesRun)
{
    Bytes image = stored_image(31);
    // Both cases run from this one file, so it has to outlive the loop. No module_run_prog.c is
    // written, which is what makes the second case fall back.
    TempFile exp("module_run_prog" ZK_IMAGE_EXT, image.data(), image.size());
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"the image file by its name", exp.name},
        {"a missing source falls back to its image", "module_run_prog.c"},
    };
    for (const Case& c : cases) {
        int seen = 0;
        // Length 0 makes the first argument a file name instead of image bytes.
        EXPECT_EQ(ZK_cppRun(c.file.c_str(), 0, 0, (intptr_t)&seen), 0) << c.name;
        EXPECT_EQ(seen, 31) << c.name;
    }
}

TEST(ModuleRun, FailuresGiveTheirCodes)
{
    Bytes image = stored_image(5);
    image.resize(image.size() - 1);   // shorter than its total length: not an image, not a source either
    TempFile damaged("module_run_damaged" ZK_IMAGE_EXT, image.data(), image.size());
    const char bad_source[] = "int main( {\n";
    TempFile broken("module_run_broken.c", bad_source, sizeof bad_source - 1);
    struct Case {
        const char* name;
        std::string file;
        int want;
    } cases[] = {
        {"missing file", "module_run_none.c", 5},
        {"source with errors", broken.name, 6},
        {"damaged image", damaged.name, 6},
    };
    for (const Case& c : cases) {
        int seen = 0;
        EXPECT_EQ(ZK_cppRun(c.file.c_str(), 0, 0, (intptr_t)&seen), c.want) << c.name;
        // An untouched seen proves that no entry code ran before the failure was noticed.
        EXPECT_EQ(seen, 0) << c.name;
    }
    std::vector<unsigned char> errors;
    // Read after all three runs, so this checks what z.err holds once the damaged image has failed
    // too.
    EXPECT_TRUE(read_file(test_bin_dir() + "/z.err", errors));
    EXPECT_NE(std::string(errors.begin(), errors.end()).find("error"), std::string::npos);
}

// What the cache makes of an image: usable kinds, damage, a changed listed file.
TEST(ImageCache, Classification)
{
    // Each variant copies bare and changes one field, so a different class can only come from that
    // field.
    TestImage bare;
    bare.code = code_store_to_a2(1);
    TestImage library = bare;
    library.exports = export_entry("main", 0);
    TestImage stubbed = bare;
#if defined(_WIN64)
    stubbed.stub_length = ZK_STUB_CONSOLE_64;
#else
    stubbed.stub_length = ZK_STUB_32;
#endif
    TestImage listed = bare;
    listed.module_refs = source_record("zk.cmp", 0);          // its stored time is not the file's
    TestImage missing = bare;
    missing.module_refs = source_record("module_run_gone.h", 0);
    TestImage directory = bare;
    directory.module_refs = source_record("somewhere/", 0);   // directories are exempt
    // At 400 bytes this is well past the 100 zero bytes that count as too short, so the "MZ" start
    // decides the class.
    Bytes native(400, 0);
    native[0] = 'M', native[1] = 'Z', native[2] = 0x90;
    Bytes versioned = build_image(bare);
    // The version is raised in the finished bytes, since TestImage is only the recipe that
    // build_image reads.
    image_header_of(versioned)->format_version++;
    Bytes cut = build_image(bare);
    cut.resize(cut.size() - 1);
    struct Case {
        const char* name;
        Bytes image;
        int want;
    } cases[] = {
        {"bare image", build_image(bare), ZK_CACHE_BARE},
        {"library module", build_image(library), ZK_CACHE_LIBRARY},
        {"behind a stub", build_image(stubbed), ZK_CACHE_BEHIND_STUB},
        {"a listed file changed", build_image(listed), ZK_CACHE_CHANGED},
        {"a listed file is gone", build_image(missing), ZK_CACHE_CHANGED},
        {"a listed directory", build_image(directory), ZK_CACHE_BARE},
        {"native executable", native, ZK_CACHE_NATIVE},
        {"shorter than its length", cut, ZK_CACHE_SHORT},
        {"too short", Bytes(100, 0), ZK_CACHE_SHORT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZK_compile_get_exeInfo((const char*)c.image.data(), (int)c.image.size()), c.want) << c.name;
    // Kept out of the table because either of two classes is accepted here, while a table row
    // holds just one.
    int v = image_check_cache((const char*)versioned.data(), (int)versioned.size());
    EXPECT_TRUE(v == ZK_CACHE_VERSION || v == ZK_CACHE_SHORT) << v;
    EXPECT_EQ(image_check_cache(NULL, -1), ZK_CACHE_UNREADABLE_CODE);
    EXPECT_EQ(ZK_compile_get_exeInfo("module_run_none.exp", 0),
              ZK_CACHE_UNREADABLE_CODE);
}

// A source whose cached image is current runs that image without a compile;
// a stale one is compiled again.
TEST(ImageCache, CurrentImageRunsStaleImageRecompiles)
{
    // Since this text cannot compile, a result of 0 with seen at 64 must come from the cached
    // image, and a result of 6, the code for a source with errors, shows that a compile was tried.
    const char source[] = "this is not C, so only the cached image can run\n";
    TempFile src("module_run_cached.c", source, sizeof source - 1);
    char path[ZK_PATH_MAX];
    ASSERT_TRUE(image_cache_path(src.name.c_str(), path));
    TestImage current;
    current.code = code_store_to_a2(64);
    TestImage stale = current;
    stale.module_refs = source_record("zk.cmp", 0);
    struct Case {
        const char* name;
        Bytes image;
        int want, seen;
    } cases[] = {
        {"current", build_image(current), 0, 64},
        {"stale", build_image(stale), 6, 0},
    };
    for (const Case& c : cases) {
        // The result is ignored because the call also fails when the directory is already there;
        // the asserted write below catches a path that cannot be used.
        CreateDirectoryA((std::string(ZK_path()) + "www").c_str(), NULL);
        ASSERT_TRUE(write_file(path, c.image.data(), c.image.size())) << c.name;
        int seen = 0;
        EXPECT_EQ(ZK_cppRun(src.name.c_str(), 0, 0, (intptr_t)&seen), c.want) << c.name;
        EXPECT_EQ(seen, c.seen) << c.name;
        // Without this the image would stay in the cache for the next case or a later run.
        remove(path);
    }
}

// Written by machine code inside the loaded images, which the compiler cannot see; volatile keeps
// it from assuming the 0 just stored is still there. Two tests share it, so each resets it before
// loading.
static volatile int g_exit_ran;

// A module loaded by ZK_cppLoad stays loaded with its entry run; ZK_cppFree runs its exit routine.
TEST(ModuleRun, LoadKeepsTheModuleUntilFree)
{
    TestImage t;
    t.code = code_store_to_a2(9);
    // Padding must come before the insert, which appends at the end: it puts the exit routine at
    // offset 32, the value given in exit_offset. The entry code is at most 16 bytes, so it fits in
    // front.
    pad_to(t.code, 32);
    t.exit_offset = 32;
    // The address of g_exit_ran is built into the code, so this image is valid only within the
    // running process.
    Bytes exit_code = code_store_absolute((const void*)&g_exit_ran, 1);
    t.code.insert(t.code.end(), exit_code.begin(), exit_code.end());
    Bytes image = build_image(t);
    g_exit_ran = 0;
    int seen = 0;
    void* m = ZK_cppLoad((const char*)image.data(), (int)image.size(), NULL, (intptr_t)&seen);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(seen, 9);
    EXPECT_EQ(g_exit_ran, 0);
    ZK_cppFree(m);
    EXPECT_EQ(g_exit_ran, 1);
    // The check is that the call returns at all.
    ZK_cppFree(NULL);
    // out starts non-null so that the null seen afterwards proves the failed load cleared it.
    void* out = (void*)&seen;
    EXPECT_EQ(ZK_cppLoad("module_run_none.c", 0, &out, 0), nullptr);
    EXPECT_EQ(out, nullptr);
}

extern "C" {
// Names with C linkage carry no parameter types, so these declarations must be kept in step with
// the library by hand.
ZKAPI void* ZKC_cppLoad(const char* file, int line, const char* name, int length, void** out, intptr_t value);
ZKAPI void ZKC_cppFree(const char* file, int line, void* module);
}

// The tracked pair registers the module and releases only what it registered.
TEST(ModuleRun, TrackedLoadAndFree)
{
    TestImage t;
    t.code = code_store_to_a2(5);
    pad_to(t.code, 32);
    t.exit_offset = 32;
    Bytes exit_code = code_store_absolute((const void*)&g_exit_ran, 1);
    t.code.insert(t.code.end(), exit_code.begin(), exit_code.end());
    Bytes image = build_image(t);
    g_exit_ran = 0;
    int seen = 0;
    void* m = ZK_cppLoad((const char*)image.data(), (int)image.size(), NULL, (intptr_t)&seen);
    ASSERT_NE(m, nullptr);
    // m came from the untracked load, so the tracked free must leave it loaded; the ZK_cppFree
    // that follows still has to find it and run its exit routine.
    ZKC_cppFree("test.c", 1, m);
    EXPECT_EQ(g_exit_ran, 0) << "not registered: nothing released";
    ZK_cppFree(m);
    EXPECT_EQ(g_exit_ran, 1);

    g_exit_ran = 0;
    void* k = ZKC_cppLoad("test.c", 2, (const char*)image.data(), (int)image.size(), NULL, (intptr_t)&seen);
    ASSERT_NE(k, nullptr);
    ZKC_cppFree("test.c", 3, k);
    EXPECT_EQ(g_exit_ran, 1);
}
