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
#include "test_support.h"

namespace {

#if defined(_WIN64)
const char launcher_file[] = "zkd.exp";
const char library_file[] = "zkapi64.dll";
#else
const char launcher_file[] = "zkd.e32";
const char library_file[] = "zkapi32.dll";
#endif

std::string temp_dir(const char* name)
{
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
    int32_t record_length = 33 + name_length + (int32_t)lib.size();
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

int run_process(const std::string& exe, std::string* output)
{
    std::string out_path = exe + ".out.txt";
    SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, TRUE};
    HANDLE out = CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, NULL);
    if (out == INVALID_HANDLE_VALUE)
        return -1;
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = out;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string cmd = "\"" + exe + "\"";
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    SetEnvironmentVariableA("ZK_BOX_STDERR", "1");
    PROCESS_INFORMATION pi;
    BOOL ok = CreateProcessA(NULL, line.data(), NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
    CloseHandle(out);
    if (!ok)
        return -1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    *output = text_of(out_path);
    remove(out_path.c_str());
    return (int)code;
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
    int length = n;
    std::vector<char> rec = library_record();
    ASSERT_TRUE(image_set_packed_area(&out, &length, 0, rec.data(), (int)rec.size()));
    const ImageHeader* h = (const ImageHeader*)out;
    ASSERT_EQ(h->module_count, 1);

    std::vector<unsigned char> exe;
    ASSERT_TRUE(read_file(test_bin_dir() + "/" + launcher_file, exe));
    ((ImageHeader*)out)->total_length = (int32_t)(exe.size() + (size_t)length);
    exe.insert(exe.end(), out, out + length);
    free(out);
    std::string path = dir + "\\launched.exe";
    ASSERT_TRUE(write_file(path, exe.data(), exe.size()));
    std::string output;
    EXPECT_EQ(run_process(path, &output), 7) << output;
    EXPECT_NE(output.find("launched"), std::string::npos) << output;
    remove(path.c_str());
    remove(lib.c_str());
    remove(prog.c_str());
}
#endif
