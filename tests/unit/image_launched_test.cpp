// An executable that carries the compiler library as its first packed file
// and a 'static' library module embedded behind its lists: once the
// launcher has cut the library's record out, the module reference still
// finds its image and the program runs.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>
#include <string>
#include <vector>

#include "zklink.h"
#include "zkinternal.h"
#include "process_support.h"

namespace {

#if defined(_WIN64)
// Both names are looked up in test_bin_dir(). The library name is also written into the packed
// record, so the name in the record and the file read always agree.
const char launcher_file[] = "zkd.exp";
const char library_file[] = "zkapi64.dll";
#else
const char launcher_file[] = "zkd.e32";
const char library_file[] = "zkapi32.dll";
#endif

std::string temp_dir(const char* name)
{
    // GetTempPathA gives a path that ends in a backslash, so the name is appended directly. A
    // directory left by an earlier run is used again, because the result of CreateDirectoryA is
    // not consulted.
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string dir = std::string(tmp) + "zk_image_" + name;
    CreateDirectoryA(dir.c_str(), NULL);
    return dir;
}

// The packed-file record of the library: uncompressed, no second name.
std::vector<char> library_record()
{
    std::vector<unsigned char> lib;
    read_file(test_bin_dir() + "/" + library_file, lib);
    int32_t name_length = (int32_t)strlen(library_file);
    // 33 is the 32-byte fixed head plus the zero that ends the name. With the 11 characters of
    // zkapi64.dll the file's bytes start at 44.
    int32_t record_length = 33 + name_length + (int32_t)lib.size();
    // The zero fill supplies the name's terminator and the head fields that are not set below.
    std::vector<char> rec((size_t)record_length, 0);
    int16_t n16 = (int16_t)name_length;
    int32_t ulen = (int32_t)lib.size();
    memcpy(&rec[0], &record_length, 4);
    memcpy(&rec[8], &n16, 2);
    memcpy(&rec[0x14], &ulen, 4);
    memcpy(&rec[0x20], library_file, (size_t)name_length);
    memcpy(&rec[33 + name_length], lib.data(), lib.size());
    return rec;
}

}  // namespace

#if defined(_WIN64)
TEST(ImageLaunched, PackedLibraryCutOutAndEmbeddedModuleStillFound)
{
    std::string dir = temp_dir("launched");
    std::string lib = dir + "\\twice.c", prog = dir + "\\prog.c";
    const char lib_text[] = "int twice(int x) { return x + x; }\nint main() { return 0; }\n";
    std::string prog_text = "#pragma lib \"twice.c\" static\nint main() { printf(\"launched\\n\"); return 7; }\n";
    ASSERT_TRUE(write_file(lib, lib_text, sizeof lib_text - 1));
    ASSERT_TRUE(write_file(prog, prog_text.data(), prog_text.size()));
    char* out = NULL;
    int n = ZK_cppCompile(&out, prog.c_str(), 0, ZK_BUILD_CPU | ZK_CC_MODULE, NULL, ZK_BASE_DEFAULT);
    ASSERT_GT(n, 0) << (out ? out : "");
    // A copy is passed on because image_set_packed_area updates the length as the area is added.
    int length = n;
    std::vector<char> rec = library_record();
    ASSERT_TRUE(image_set_packed_area(&out, &length, 0, rec.data(), (int)rec.size()));
    // The header is taken only after the area is set, since that call receives the address of out
    // and may replace the buffer. A count of 1 shows that the static module is still referenced.
    const ImageHeader* h = (const ImageHeader*)out;
    ASSERT_EQ(h->module_count, 1);

    std::vector<unsigned char> exe;
    ASSERT_TRUE(read_file(test_bin_dir() + "/" + launcher_file, exe));
    ((ImageHeader*)out)->total_length = (int32_t)(exe.size() + (size_t)length);
    // The total stored just above covers launcher and image together. It has to be computed before
    // this insert, because exe.size() would then already include the image.
    exe.insert(exe.end(), out, out + length);
    free(out);
    std::string path = dir + "\\launched.exe";
    ASSERT_TRUE(write_file(path, exe.data(), exe.size()));
    std::string output;
    // 7 is what main in prog_text returns, so the exit code shows that the packed program itself
    // ran to its end.
    EXPECT_EQ(run_process(path, "", &output), 7) << output;
    EXPECT_NE(output.find("launched"), std::string::npos) << output;
    remove(path.c_str());
    remove(lib.c_str());
    remove(prog.c_str());
}
#endif
