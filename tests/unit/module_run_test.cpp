// ZK_cppRun: images from a buffer or a file run; a missing file, a source
// with errors and a damaged image fail with their codes, never a crash.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>

#include "zklink.h"
#include "test_support.h"
#include "image_writer.h"

#if defined(_WIN64)
#define ZK_IMAGE_EXT ".exp"
#else
#define ZK_IMAGE_EXT ".e32"
#endif

namespace {

// Entry: *(int*)a2 = value; returns value.
Bytes code_store_to_a2(int32_t value)
{
#if defined(_WIN64)
    Bytes c = {0xC7, 0x02};                          // mov dword [rdx], imm32
#else
    Bytes c = {0x8B, 0x44, 0x24, 0x08, 0xC7, 0x00};  // mov eax, [esp+8]; mov dword [eax], imm32
#endif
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

struct TempFile {
    std::string path;
    TempFile(const std::string& name, const void* data, size_t n) : path(test_bin_dir() + "/" + name)
    {
        write_file(path, data, n);
    }
    ~TempFile() { remove(path.c_str()); }
};

}  // namespace

TEST(ModuleRun, ImageInABufferRuns)
{
    Bytes image = stored_image(77);
    int seen = 0;
    EXPECT_EQ(ZK_cppRun((const char*)image.data(), (int)image.size(), 0, (intptr_t)&seen), 0);
    EXPECT_EQ(seen, 77);
}

TEST(ModuleRun, ImageFilesRun)
{
    Bytes image = stored_image(31);
    TempFile exp("module_run_prog" ZK_IMAGE_EXT, image.data(), image.size());
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"the image file by its name", exp.path},
        {"a missing source falls back to its image", test_bin_dir() + "/module_run_prog.c"},
    };
    for (const Case& c : cases) {
        int seen = 0;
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
        {"missing file", test_bin_dir() + "/module_run_none.c", 5},
        {"source with errors", broken.path, 6},
        {"damaged image", damaged.path, 6},
    };
    for (const Case& c : cases) {
        int seen = 0;
        EXPECT_EQ(ZK_cppRun(c.file.c_str(), 0, 0, (intptr_t)&seen), c.want) << c.name;
        EXPECT_EQ(seen, 0) << c.name;
    }
    std::vector<unsigned char> errors;
    EXPECT_TRUE(read_file(test_bin_dir() + "/z.err", errors));
    EXPECT_NE(std::string(errors.begin(), errors.end()).find("error"), std::string::npos);
}
