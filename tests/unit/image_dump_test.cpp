// The image dump: every list of an image is printed; damaged images print
// what can be read and say where it ends; the zkdump program reads a file.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>
#include <functional>
#include <string>

#include "zkdump.h"
#include "image_writer.h"
#include "process_support.h"
#include "zkcompile.h"

namespace {

// Dumps images with zkdump_image and searches the text for expected phrases. dump_of lets the dump
// write to a temporary file, rewinds it and reads it back whole; a negative length stands for the
// full image. full_image supplies an image with entries in every list the tests look for, and the
// tests print it as it is, damage copies of it or cut it short. Two further tests run the zkdump
// program on a file and dump the output of the real compiler. None of the images is executed here,
// so their code only has to be well formed as data.
std::string dump_of(const Bytes& image, int* status = NULL, int64_t length = -1)
{
    FILE* f = tmpfile();
    int r = zkdump_image(f, image.data(), length < 0 ? (int64_t)image.size() : length);
    if (status)
        *status = r;
    std::string text;
    rewind(f);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    fclose(f);
    return text;
}

TestImage full_image()
{
    TestImage t;
    t.code = Bytes(64, 0x90);
    t.code.back() = 0xC3;
    // The four extra bytes bring the code to 68, which is the length the dump must print for piece
    // 0.
    put32(t.code, 0);   // room past the fixup field
    // The dump takes the base off again and prints this field as "inner 20".
    int32_t inner = 0x3FF00000 + 20;
    memcpy(&t.code[16], &inner, 4);
    // The top bit marks an import and the rest is the offset of its record, so this prints as
    // "import 0".
    int32_t import = (int32_t)0x80000000;
    memcpy(&t.code[32], &import, 4);
    t.data.push_back({ 128, Bytes(24, 1) });
    t.memory_size = 256;
    // Two kinds of entry: 8 is a single slot, while ZK_RELOC_RUN with 3 takes the next entry, 128,
    // as the start of a run of three slots.
    t.relocs = { 8, (int32_t)(ZK_RELOC_RUN | 3), 128 };
    // These are the positions of the two fields written into the code above.
    t.fixups = { 16, 32 };
    // The length 8 covers the seven letters of the name and its ending zero. Slot 200 lies behind
    // the data, which ends at 152, but inside the 256 bytes of memory.
    t.constants = constant_block((int32_t)(ZK_CONSTANT_BY_NAME | 8), 200, Bytes({'l', 'i', 'b', '.', 'd', 'l', 'l', 0}));
    t.exports = export_entry("twice", 40);
    t.imports = import_record("thrice", 0);
    t.refs.push_back({ "lib/dep.c", ZK_SOURCE_ENTERED_TWICE, Bytes() });
    return t;
}

}  // namespace

TEST(ImageDump, EveryListIsPrinted)
{
    for (bool compress : { false, true }) {
        TestImage t = full_image();
        t.compress = compress;
        int status = -1;
        std::string text = dump_of(build_image(t), &status);
        EXPECT_EQ(status, 0) << text;
        const char* wanted[] = {
            "header at 0", "piece_count 2", "piece 0 offset 0 length 68", "piece 1 offset 128 length 24",
            "slot 8", "run 3 from 128", "field 16 inner 20", "field 32 import 0",
            "constant block name length 8 slot 200 \"lib.dll\"", "constant blocks 1", "export twice offset 40",
            "import thrice at 0 module reference 0", "directory c:/zk/", "module 0 lib/dep.c imported embedded 0",
        };
        // Phrases may appear anywhere in the text; their order is not checked.
        for (const char* w : wanted)
            EXPECT_NE(text.find(w), std::string::npos) << (compress ? "compressed: " : "") << w << "\n" << text;
        if (compress) {
            EXPECT_NE(text.find("body_compressed 1"), std::string::npos);
            EXPECT_NE(text.find("body unpacked"), std::string::npos);
        }
    }
}

TEST(ImageDump, DamagedImagesPrintWhatCanBeRead)
{
    Bytes sound = build_image(full_image());
    // mutate works on a fresh copy of the sound image, and says is a phrase the dump must print
    // for that damage. The count of 4 fixups, for example, exceeds the two that were written, so
    // the list is read beyond its real entries.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> mutate;
        const char* says;
    } cases[] = {
        { "no magic", [](Bytes& b) { b[1] = 'X'; }, "no image header" },
        { "body past the end", [](Bytes& b) { image_header_of(b)->body_length = 1 << 28; }, "body outside" },
        { "relocations past the body", [](Bytes& b) { image_header_of(b)->reloc_count = 1 << 20; },
          "relocation list ends early" },
        { "fixup outside the code", [](Bytes& b) { image_header_of(b)->fixup_count = 4; }, "outside the code" },
        { "source list past the end", [](Bytes& b) { image_header_of(b)->sources_offset = 1 << 20; },
          "source list outside" },
        { "compressed flag on a plain body", [](Bytes& b) { image_header_of(b)->body_compressed = 1; },
          "does not unpack" },
        { "total length", [](Bytes& b) { image_header_of(b)->total_length += 1; }, "differs" },
    };
    for (auto& c : cases) {
        Bytes image = sound;
        c.mutate(image);
        int status = 0;
        std::string text = dump_of(image, &status);
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.what << "\n" << text;
    }
    // Cut anywhere, the dump never reads past the buffer.
    for (size_t n = 0; n < sound.size(); n += 7) {
        // The copy holds exactly n bytes, beginning with none at all. The status and text are
        // ignored, since a shortened image may end in many ways and the case only asks that the
        // dump returns.
        Bytes cut(sound.begin(), sound.begin() + n);
        dump_of(cut);
    }
}

TEST(ImageDump, ProgramReadsAFile)
{
    Bytes image = build_image(full_image());
    std::string path = test_bin_dir() + "/image_dump_test.exp";
    ASSERT_TRUE(write_file(path, image.data(), image.size()));
    std::string out = test_bin_dir() + "/image_dump_test.txt";
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    // The quotes keep a path with spaces together as one argument.
    std::string cmd = "\"" + test_bin_dir() + "/zkdump.exe\" \"" + path + "\"";
    // TRUE makes the handle inheritable; together with the inherit flag of start_process this lets
    // the child write into the file.
    SECURITY_ATTRIBUTES sa = { sizeof sa, NULL, TRUE };
    HANDLE file = CreateFileA(out.c_str(), GENERIC_WRITE, 0, &sa, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = file;
    si.hStdError = file;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    ASSERT_TRUE(start_process(NULL, &cmd[0], TRUE, NULL, &si, &pi));
    // Until the process has ended, GetExitCodeProcess would report it as still active.
    WaitForSingleObject(pi.hProcess, INFINITE);
    // Starting at 99 keeps a failed query from looking like exit code 0.
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // The file was opened without sharing, so it must be closed before text_of can read it.
    CloseHandle(file);
    EXPECT_EQ(code, 0u);
    std::string text = text_of(out);
    EXPECT_NE(text.find("export twice offset 40"), std::string::npos) << text;
    remove(path.c_str());
    remove(out.c_str());
}

// A compiled program that embeds a 'static' library, dumped.
TEST(ImageDump, CompiledProgramWithItsLibrary)
{
    const char lib[] = "int twice(int x) { return x + x; }\nint main() { return 0; }\n";
    const char prog[] = "#pragma lib \"image_dump_lib.c\" static\nint main() { printf(\"%d\\n\", 42); return 0; }\n";
    // One byte less than the array leaves the ending zero out of the source file.
    ASSERT_TRUE(write_file(test_bin_dir() + "/image_dump_lib.c", lib, sizeof lib - 1));
    char* out = NULL;
    // The processor is fixed to x64 in each build of the test, which works because the program is
    // only dumped and never run.
    int n = ZK_cppCompile(&out, prog, (int)strlen(prog), ZK_CPU_X64 | ZK_CC_MODULE, "image_dump_prog.c", ZK_BASE_DEFAULT);
    ASSERT_GT(n, 0) << (out ? out : "");
    // The image is copied so that the compiler's buffer can be freed before the checks.
    Bytes image(out, out + n);
    free(out);
    int status = -1;
    std::string text = dump_of(image, &status);
    EXPECT_EQ(status, 0) << text;
    // Some phrases stop before their number, since the count of fixups depends on the code the
    // compiler produces.
    const char* wanted[] = {"module references 1", "module 0 image_dump_lib.c embedded", "fixups ", " inner ",
                            "directory ", "constant blocks 0"};
    for (const char* w : wanted)
        EXPECT_NE(text.find(w), std::string::npos) << w << "\n" << text;
    remove((test_bin_dir() + "/image_dump_lib.c").c_str());
}
