// The launchers: their file lengths and icon places, the search for the
// compiler library, the packed library, bad images and exit statuses. Each
// case writes an executable (a launcher followed by an image) into a
// directory of its own and runs it as a process of its own.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdint.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

#include "process_support.h"
#include "zkcompile.h"
#include "zkimage.h"

namespace {

struct LauncherKind {
    const char* file;
    const char* stub_file;  // the same bytes, kept for the executable writer
    size_t stub_length;
    size_t icon_offset;
};

#if defined(_WIN64)
const LauncherKind kinds[] = {{"zk22.exe", "zkd.exp", 0x1bc00, 97040}, {"zk22w.exe", "zkw.exp", 0x1be00, 97552}};
const char library_file[] = "zkapi64.dll";
#else
const LauncherKind kinds[] = {{"zk22c32.exe", "zkd.e32", 0x18400, 80144}, {"zk22w32.exe", "zkw.e32", 0x18400, 80144}};
const char library_file[] = "zkapi32.dll";
#endif

// The bare launcher: the stub that executables of its kind begin with.
std::vector<unsigned char> launcher_bytes(const LauncherKind& k)
{
    std::vector<unsigned char> bytes;
    read_file(bin_dir() + "/" + k.stub_file, bytes);
    return bytes;
}

// A directory under the system's temporary directory, empty, with no
// compiler library in it or above it.
std::string fresh_temp_dir(const char* name)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string dir = std::string(tmp) + "zk_launcher_" + name;
    CreateDirectoryA(dir.c_str(), NULL);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do
            DeleteFileA((dir + "\\" + fd.cFileName).c_str());
        while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    return dir;
}

std::string path_in(const std::string& dir, const char* name)
{
    return dir + "\\" + name;
}

TEST(LauncherFile, EachLauncherHasItsStubLengthAndItsIconImageInPlace)
{
    for (const LauncherKind& k : kinds) {
        std::vector<unsigned char> bytes = launcher_bytes(k);
        ASSERT_EQ(bytes.size(), k.stub_length) << k.stub_file;
        // The launcher file is the stub, followed by an image or by nothing.
        std::vector<unsigned char> launcher;
        ASSERT_TRUE(read_file(bin_dir() + "/" + k.file, launcher));
        ASSERT_GE(launcher.size(), bytes.size()) << k.file;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), launcher.begin())) << k.file;
        ASSERT_EQ(bytes[0], 'M');
        ASSERT_EQ(bytes[1], 'Z');
        // The icon region: images of 48, 32 and 16 pixels, 32 bits a pixel,
        // back to back (bitmap header, pixels, mask), 15,032 bytes.
        size_t at = k.icon_offset;
        for (int32_t size : {48, 32, 16}) {
            int32_t head[3];
            memcpy(head, &bytes[at], sizeof head);
            EXPECT_EQ(head[0], 40) << k.file << " " << size;
            EXPECT_EQ(head[1], size) << k.file;
            EXPECT_EQ(head[2], 2 * size) << k.file;
            at += 40 + 4 * size * size + size * ((size + 31) / 32 * 4);
        }
        EXPECT_EQ(at - k.icon_offset, 15032u);
    }
}

// The GUI launcher carries an image of run mode 2 whose body names its script;
// run, it hands the script to the JavaScript engine, which this system lacks.
TEST(LauncherFile, TheGuiLauncherNamesItsScript)
{
#if defined(_WIN64)
    const char* script = "zkb.js";
#else
    const char* script = "zk.js";
#endif
    const LauncherKind& k = kinds[1];
    std::vector<unsigned char> launcher;
    ASSERT_TRUE(read_file(bin_dir() + "/" + k.file, launcher));
    ASSERT_EQ(launcher.size(), k.stub_length + ZK_IMAGE_HEADER_SIZE + strlen(script) + 1);
    ImageHeader h;
    memcpy(&h, &launcher[k.stub_length], sizeof h);
    EXPECT_EQ(memcmp(h.image_magic, ZK_IMAGE_MAGIC, ZK_IMAGE_MAGIC_LENGTH), 0);
    EXPECT_EQ(h.run_mode, ZK_RUN_SCRIPT);
    EXPECT_EQ(h.entry_kind, ZK_ENTRY_WINMAIN);
    EXPECT_EQ(h.pointer_width, ZK_BUILD_POINTER_WIDTH);
    EXPECT_EQ(h.total_length, (int32_t)launcher.size());
    EXPECT_EQ(std::string((const char*)&launcher[k.stub_length + h.body_offset]), script);

    std::string output;
    EXPECT_EQ(run_process(bin_dir() + "/" + k.file, "", &output), ZK_RUN_FAILED) << output;
    EXPECT_NE(output.find(std::string(script) + ": this system has no JavaScript engine"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("Invalidate"), std::string::npos) << output;
}

TEST(LauncherRun, WithoutAnImageTheLibraryRejectsItAndTheLauncherSaysSo)
{
    for (const LauncherKind& k : kinds) {
        std::vector<unsigned char> bytes = launcher_bytes(k);
        std::string exe = bin_dir() + "/bare_" + k.file;
        ASSERT_TRUE(write_file(exe, bytes.data(), bytes.size()));
        std::string output;
        int rc = run_process(exe, "", &output);
        EXPECT_EQ(rc, ZK_RUN_FAILED) << k.file << "\n" << output;
        EXPECT_NE(output.find("exebuild - "), std::string::npos) << output;
        EXPECT_NE(output.find("This is a Invalidate EXE file."), std::string::npos) << output;
    }
}

TEST(LauncherRun, NoLibraryAnywhereNamesTheOwnDirectory)
{
    std::string dir = fresh_temp_dir("nolib");
    std::vector<unsigned char> bytes = launcher_bytes(kinds[0]);
    std::string exe = path_in(dir, "alone.exe");
    ASSERT_TRUE(write_file(exe, bytes.data(), bytes.size()));
    std::string output;
    EXPECT_EQ(run_process(exe, "", &output), ZK_EXIT_NOT_STARTED) << output;
    std::string expected = std::string("Cannot Find DLL File:   ");
    size_t at = output.find(expected);
    ASSERT_NE(at, std::string::npos) << output;
    // The own directory with '/' separators, then the library name.
    std::string rest = output.substr(at + expected.size());
    rest = rest.substr(0, rest.find_first_of("\r\n"));
    EXPECT_EQ(rest.find('\\'), std::string::npos) << rest;
    EXPECT_NE(rest.find(std::string("zk_launcher_nolib/") + library_file), std::string::npos) << output;
}

TEST(LauncherRun, ThePathIsNormalisedAndParentDirectoriesAreSearched)
{
    // Three levels below the build's bin/ directory, the library is found
    // two levels up; "/./" in the path changes nothing.
    std::string top = bin_dir() + "/launcher_tree";
    CreateDirectoryA(top.c_str(), NULL);
    CreateDirectoryA((top + "/a").c_str(), NULL);
    CreateDirectoryA((top + "/a/b").c_str(), NULL);
    std::vector<unsigned char> bytes = launcher_bytes(kinds[0]);
    std::string exe = top + "\\a\\.\\b\\deep.exe";
    ASSERT_TRUE(write_file(exe, bytes.data(), bytes.size()));
    std::string output;
    int rc = run_process(exe, "", &output);
    // The library was found (it rejected the missing image).
    EXPECT_EQ(rc, ZK_RUN_FAILED) << output;
    EXPECT_NE(output.find("This is a Invalidate EXE file."), std::string::npos) << output;
    EXPECT_EQ(output.find("Cannot Find DLL File"), std::string::npos) << output;
}

// As a user meets them, without ZK_BOX_STDERR: every launcher that cannot
// run its program ends with a failure status and says why on stderr, the
// GUI launchers as well when they are given a standard error.
TEST(LauncherRun, AFailureEndsNonZeroAndSaysWhyOnStderr)
{
    std::string dir = fresh_temp_dir("failures");
    // A DLL of the library's name that is not the library.
    std::string foreign = fresh_temp_dir("foreign");
    ASSERT_TRUE(CopyFileA((bin_dir() + "\\zk_marker.dll").c_str(), path_in(foreign, library_file).c_str(), FALSE));
    for (const LauncherKind& k : kinds) {
        std::vector<unsigned char> bytes = launcher_bytes(k);
        struct Case {
            std::string exe;
            const char* why;
        } cases[] = {
            // Alone in a directory with no library in it or above it.
            {path_in(dir, (std::string("alone_") + k.file).c_str()), "Cannot Find DLL File:   "},
            // Beside a DLL of the library's name without the run entry.
            {path_in(foreign, k.file), "Cannot Find Function 'ZK_functionRun' in DLL file: "},
            // Beside the library, but with no image behind the launcher.
            {bin_dir() + "\\noimage_" + k.file, "This is a Invalidate EXE file."},
        };
        for (const Case& c : cases) {
            ASSERT_TRUE(write_file(c.exe, bytes.data(), bytes.size()));
            std::string out, err;
            int rc = run_process_as_user(c.exe, "", &out, &err);
            EXPECT_EQ(rc, ZK_EXIT_NOT_STARTED) << c.exe << "\n" << out << err;
            EXPECT_NE(err.find(std::string("ZK22.000118: ") + c.why), std::string::npos) << c.exe << "\n" << err;
            EXPECT_EQ(out.find(c.why), std::string::npos) << out;
        }
    }
}

#if defined(_WIN64)

// Compiles a C source into a bare image.
std::vector<char> compile_image(const std::string& dir, const char* source)
{
    std::string path = dir + "\\prog.c";
    write_file(path, source, strlen(source));
    char* out = NULL;
    int n = ZK_cppCompile(&out, path.c_str(), 0, ZK_BUILD_CPU | ZK_CC_MODULE, NULL, ZK_BASE_DEFAULT);
    std::vector<char> image;
    if (n > 0)
        image.assign(out, out + n);
    free(out);
    return image;
}

ImageHeader* header_of(std::vector<char>& image)
{
    return (ImageHeader*)image.data();
}

// A packed-file record holding the compiler library, uncompressed, as the
// first record of the image's packed-file area (the image's body is not
// compressed: the area is its last part).
void pack_library(std::vector<char>& image)
{
    std::vector<unsigned char> lib;
    ASSERT_TRUE(read_file(bin_dir() + "/" + library_file, lib));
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
    ImageHeader* h = header_of(image);
    ASSERT_EQ(h->body_compressed, 0);
    ASSERT_EQ(h->packed_length, 0);
    size_t at = ZK_IMAGE_HEADER_SIZE + (size_t)h->packed_offset;
    image.insert(image.begin() + (ptrdiff_t)at, rec.begin(), rec.end());
    h = header_of(image);
    h->packed_length += record_length;
    h->body_length += record_length;
    h->sources_offset += record_length;
    h->total_length = (int32_t)image.size();
}

// Writes launcher + image as an executable; the header lies at the stub's
// length and the total length counts the whole file.
std::string write_executable(const std::string& dir, const char* name, const LauncherKind& k,
                             std::vector<char> image)
{
    std::vector<unsigned char> exe = launcher_bytes(k);
    header_of(image)->total_length = (int32_t)(exe.size() + image.size());
    exe.insert(exe.end(), image.begin(), image.end());
    std::string path = path_in(dir, name);
    write_file(path, exe.data(), exe.size());
    return path;
}

const char program[] =
    "#include <stdio.h>\n"
    "int main(int argc, char** argv) {\n"
    "    printf(\"launched with %d arguments\\n\", argc);\n"
    "    return 7;\n"
    "}\n";

TEST(LauncherRun, AnExecutableRunsBesideTheLibraryAndEndsWithMainsStatus)
{
    std::string dir = bin_dir() + "/launcher_exe";
    CreateDirectoryA(dir.c_str(), NULL);
    std::vector<char> image = compile_image(dir, program);
    ASSERT_FALSE(image.empty());
    std::string exe = write_executable(bin_dir(), "launched.exe", kinds[0], image);
    std::string output;
    int rc = run_process(exe, "one two", &output);
    EXPECT_EQ(rc, 7) << output;
    EXPECT_NE(output.find("launched with 3 arguments"), std::string::npos) << output;
}

TEST(LauncherRun, ExitStatusOfExitIsTheProcessStatus)
{
    std::string dir = bin_dir() + "/launcher_exe";
    CreateDirectoryA(dir.c_str(), NULL);
    std::vector<char> image = compile_image(dir,
                                            "#include <stdlib.h>\n"
                                            "int main() { exit(41); return 1; }\n");
    ASSERT_FALSE(image.empty());
    std::string exe = write_executable(bin_dir(), "exits.exe", kinds[0], image);
    std::string output;
    EXPECT_EQ(run_process(exe, "", &output), 41) << output;
}

TEST(LauncherRun, ThePackedLibraryIsWrittenOutLoadedAndRemoved)
{
    std::string dir = fresh_temp_dir("packed");
    std::vector<char> image = compile_image(dir, program);
    ASSERT_FALSE(image.empty());
    pack_library(image);
    // A stale copy of an earlier run is replaced, never loaded as it is.
    std::string copy = path_in(dir, "zk22.exe.dll");
    ASSERT_TRUE(write_file(copy, "stale", 5));
    std::string exe = write_executable(dir, "packed.exe", kinds[0], image);
    std::string output;
    int rc = run_process(exe, "", &output);
    EXPECT_EQ(rc, 7) << output;
    EXPECT_NE(output.find("launched with 1 arguments"), std::string::npos) << output;
    EXPECT_FALSE(file_exists(copy));
    EXPECT_FALSE(file_exists(path_in(dir, library_file)));
}

TEST(LauncherRun, ADamagedImageIsRejectedAndNothingRuns)
{
    std::string dir = bin_dir() + "/launcher_exe";
    CreateDirectoryA(dir.c_str(), NULL);
    std::vector<char> image = compile_image(dir, program);
    ASSERT_FALSE(image.empty());
    header_of(image)->format_version = 1;
    std::string exe = write_executable(bin_dir(), "damaged.exe", kinds[0], image);
    std::string output, error;
    EXPECT_EQ(run_process_as_user(exe, "", &output, &error), ZK_EXIT_NOT_STARTED) << output << error;
    EXPECT_EQ(output.find("launched"), std::string::npos) << output;
    // What is wrong with the image, and the box's text on stderr.
    EXPECT_NE(output.find("damaged image: format version"), std::string::npos) << output;
    EXPECT_NE(error.find("ZK22.000118: This is a Invalidate EXE file."), std::string::npos) << error;
}

#endif

}  // namespace
