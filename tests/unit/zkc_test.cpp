// The command-line driver zkc, as the launcher zk22 runs it: usage, the
// source name's completion, builds of executables and modules, messages,
// warnings and exit statuses. Each case works in a directory below bin/.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>
#include <string>
#include <vector>

#include "process_support.h"
#include "zkimage.h"

namespace {

// The names and sizes of this build's install.
#if defined(_WIN64)
const char driver_exe[] = "zk22.exe";
const char saved_state[] = "zka.exp";
const char module_image[] = "mod.exp";
const char other_module[] = "other.exp";
const char foreign_module[] = "hello.exp";
const char gui_stub_file[] = "zkw.exp";
const char banner[] = "ZK22 C/C++ Compiler Version 22.000118 for window x86-64";
const size_t console_stub = ZK_STUB_CONSOLE_64, gui_stub_length = ZK_STUB_GUI_64;
const char* const install_files[] = {
    "zk22.exe", "zk22w.exe", "zkapi64.dll", "zk.cmp", "zka.h", "zkapi.h", "zkfunc.cpp", "zkweb.cpp",
    "zkdata.cpp", "zkd.exp", "zkw.exp", "zk22.ico",
};
#else
const char driver_exe[] = "zk22c32.exe";
const char saved_state[] = "zka.e32";
const char module_image[] = "mod.e32";
const char other_module[] = "other.e32";
const char foreign_module[] = "hello.e32";
const char gui_stub_file[] = "zkw.e32";
const char banner[] = "ZK22 C/C++ Compiler Version 22.000118 for window x86-32";
const size_t console_stub = ZK_STUB_32, gui_stub_length = ZK_STUB_32;
const char* const install_files[] = {
    "zk22c32.exe", "zk22w32.exe", "zkapi32.dll", "zk.cmp", "zka.h", "zkapi.h", "zkfunc.cpp", "zkweb.cpp",
    "zkdata.cpp", "zkd.e32", "zkw.e32", "zk22.ico",
};
#endif

struct Zkc : ::testing::Test {
    std::string dir;

    void SetUp() override
    {
        dir = bin_dir() + "\\zkc_work";
        CreateDirectoryA(dir.c_str(), NULL);
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((dir + "\\" + fd.cFileName).c_str());
            while (FindNextFileA(h, &fd));
            FindClose(h);
        }
    }

    std::string path(const char* name) const { return dir + "\\" + name; }

    void source(const char* name, const char* text) const
    {
        ASSERT_TRUE(write_file(path(name), text, strlen(text)));
    }

    // The driver's launcher with the arguments, run in the work directory.
    int zkc(const std::string& args, std::string* output) const
    {
        return run_process(bin_dir() + "\\" + driver_exe, args, output, dir.c_str());
    }
};

// install_files (above): the launchers, the library, and the files that live
// beside it (what a user copies to a machine of their own).

void copy_tree(const std::string& from, const std::string& to)
{
    CreateDirectoryA(to.c_str(), NULL);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((from + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            copy_tree(from + "\\" + name, to + "\\" + name);
        else
            CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

void remove_tree(const std::string& dir)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                remove_tree(dir + "\\" + name);
            else
                DeleteFileA((dir + "\\" + name).c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

// A fresh install in a directory of its own: no saved state, no cache.
std::string fresh_install(const char* name)
{
    std::string dir = bin_dir() + "\\" + name;
    remove_tree(dir);
    CreateDirectoryA(dir.c_str(), NULL);
    for (const char* f : install_files)
        CopyFileA((bin_dir() + "\\" + f).c_str(), (dir + "\\" + f).c_str(), FALSE);
    copy_tree(bin_dir() + "\\include", dir + "\\include");
    return dir;
}

// The file at path read into *data, holding an image header (its "ZKos"
// mark) at offset at, after a stub of that length.
::testing::AssertionResult image_at(const std::string& path, size_t at, std::vector<unsigned char>* data)
{
    if (!read_file(path, *data))
        return ::testing::AssertionFailure() << path << " was not read";
    if (data->size() <= at + ZK_IMAGE_HEADER_SIZE)
        return ::testing::AssertionFailure() << path << ": " << data->size() << " bytes, no image header at " << at;
    if (memcmp(&(*data)[at], "ZKos", 4) != 0)
        return ::testing::AssertionFailure() << path << ": no \"ZKos\" at " << at;
    return ::testing::AssertionSuccess();
}

// The output without its time line, which differs from run to run.
std::string without_time(const std::string& out)
{
    size_t at = out.rfind("time: ");
    return at == std::string::npos ? out : out.substr(0, at);
}

// The library sources that a first compile builds behind the user's back
// print nothing: the first compile prints what the second does. One that
// fails shows its messages, and its box on stderr.
TEST_F(Zkc, AFreshInstallPrintsTheSameOnItsFirstCompileAsOnItsSecond)
{
    source("hello.c", "#include <stdio.h>\nint main() { printf(\"hello\\n\"); return 0; }\n");
    std::string install = fresh_install("zkc_install");
    std::string zk22 = install + "\\" + driver_exe;
    std::string first, second, err;
    ASSERT_EQ(run_process_as_user(zk22, "hello.c", &first, &err, dir.c_str()), 0) << first << err;
    ASSERT_TRUE(file_exists(install + "\\" + saved_state)) << "the first compile builds the saved state";
    ASSERT_EQ(run_process_as_user(zk22, "hello.c", &second, &err, dir.c_str()), 0) << second << err;
    EXPECT_EQ(without_time(first), without_time(second));
    EXPECT_EQ(first.find("zkfunc.cpp"), std::string::npos) << first;
    EXPECT_EQ(first.find("zkdata.cpp"), std::string::npos) << first;
    EXPECT_NE(first.find("hello.exe - has been generated."), std::string::npos) << first;
    remove_tree(install);

    install = fresh_install("zkc_install_broken");
    const char broken[] = "\nint broken(\n";
    std::string func = text_of(install + "\\zkfunc.cpp") + broken;
    ASSERT_TRUE(write_file(install + "\\zkfunc.cpp", func.data(), func.size()));
    std::string out;
    run_process_as_user(install + "\\" + driver_exe, "hello.c", &out, &err, dir.c_str());
    EXPECT_NE(out.find("zkfunc.cpp ("), std::string::npos) << out;
    EXPECT_NE(err.find("ZK22.000118: zkfunc.cpp - File Has Errors."), std::string::npos) << err;
    remove_tree(install);
}

TEST_F(Zkc, WithoutArgumentsItPrintsTheBannerAndTheUsage)
{
    std::string out;
    EXPECT_EQ(zkc("", &out), 0) << out;
    EXPECT_EQ(out.find(banner), 0u) << out;
    const char usage[] =
        "\n\nusage:\nzkc filename      build C/C++'s or JavaScript's exe file\n"
        "zkc -c filename   Only compile C/C++ file or Build&Run javaScript exe code\n"
        "\nC/C++ options: \n-t   create test exe file \n-p   create exp file \n-v   create z.var \n"
        "-d   Create z.def \n-r   create z.pre \n-r0  create z.pre (without position)\n-a   create z.asm \n"
        "-b   create z.cod \n";
    std::string text = out;
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.replace(at, 2, "\n");
    EXPECT_NE(text.find(usage), std::string::npos) << text;
}

TEST_F(Zkc, MissingSourcesFailVisibly)
{
    std::string out;
    EXPECT_NE(zkc("-t", &out), 0);
    EXPECT_NE(out.find("Command line error D2003 : missing source filename"), std::string::npos) << out;
    // No file under any of the names tried: the three are named.
    EXPECT_NE(zkc("nothing", &out), 0);
    EXPECT_NE(out.find("fatal error: Cannot open source file: \""), std::string::npos) << out;
    EXPECT_NE(out.find("nothing.cpp\""), std::string::npos) << out;
    EXPECT_NE(out.find("nothing.c\""), std::string::npos) << out;
    EXPECT_NE(out.find("nothing.js\""), std::string::npos) << out;
}

TEST_F(Zkc, ItBuildsAnExecutableThatRunsOnItsOwn)
{
    source("hello.c",
           "#include <stdio.h>\n"
           "int main(int argc, char** argv) { printf(\"hello from %d\\n\", argc); return 5; }\n");
    std::string out;
    // The name is completed: "hello" finds hello.c.
    ASSERT_EQ(zkc("hello", &out), 0) << out;
    EXPECT_NE(out.find("hello.exe - has been generated."), std::string::npos) << out;
    std::vector<unsigned char> exe;
    ASSERT_TRUE(image_at(path("hello.exe"), console_stub, &exe));
    std::string run;
    EXPECT_EQ(run_process(path("hello.exe"), "a b", &run, dir.c_str()), 5) << run;
    EXPECT_NE(run.find("hello from 3"), std::string::npos) << run;
}

TEST_F(Zkc, ACompileErrorFailsAndRemovesTheOldOutput)
{
    // The old output is an executable that an earlier build wrote.
    source("broken.c", "int main() { return 0; }\n");
    std::string out;
    ASSERT_EQ(zkc("broken.c", &out), 0) << out;
    ASSERT_TRUE(file_exists(path("broken.exe")));
    source("broken.c", "int main() { return undeclared_name; }\n");
    EXPECT_NE(zkc("broken.c", &out), 0) << out;
    EXPECT_NE(out.find("see errors in file - \""), std::string::npos) << out;
    EXPECT_FALSE(file_exists(path("broken.exe")));
    // The messages are shown, and written to z.err (which other compiles of
    // the test run write too, so only its presence is checked).
    EXPECT_NE(out.find("undeclared_name"), std::string::npos) << out;
    EXPECT_TRUE(file_exists(bin_dir() + "\\z.err"));
}

TEST_F(Zkc, TheSourceIsNeverRemovedEvenWhenItHasAnOutputsName)
{
    source("prog.exe", "not a C program {\n");
    std::string out;
    EXPECT_NE(zkc("prog.exe", &out), 0) << out;
    EXPECT_EQ(text_of(path("prog.exe")), "not a C program {\n");
}

TEST_F(Zkc, UnknownOptionsAndFurtherNamesAreWarnedAbout)
{
    source("first.c", "int main() { return 0; }\n");
    std::string out;
    EXPECT_EQ(zkc("-x first.c second.c -y", &out), 0) << out;
    size_t ignored = out.find("Command line warning D4027 : source file 'second.c' ignored");
    size_t x = out.find("Command line warning D4002 : ignoring unknown option '-x'");
    size_t y = out.find("Command line warning D4002 : ignoring unknown option '-y'");
    ASSERT_NE(ignored, std::string::npos) << out;
    ASSERT_NE(x, std::string::npos) << out;
    ASSERT_NE(y, std::string::npos) << out;
    EXPECT_LT(ignored, x);
    EXPECT_LT(x, y);
    EXPECT_TRUE(file_exists(path("first.exe")));
    EXPECT_NE(out.find("time: "), std::string::npos) << out;
}

TEST_F(Zkc, DashPWritesAModuleImage)
{
    source("mod.c", "int twice(int x) { return 2 * x; }\nint main() { return 0; }\n");
    std::string out;
    EXPECT_EQ(zkc("-p mod.c", &out), 0) << out;
    EXPECT_NE(out.find(std::string(module_image) + " - has been generated."), std::string::npos) << out;
    std::vector<unsigned char> image;
    ASSERT_TRUE(image_at(path(module_image), 0, &image));  // no stub
    EXPECT_FALSE(file_exists(path("mod.exe")));
}

// A library source (option line ZKlib) becomes a .dll module image, which a
// program loads by #pragma lib, LoadLibraryA and dlopen, calls and frees.
TEST_F(Zkc, ALibraryModuleIsWrittenAndProgramsLoadIt)
{
    source("mylib.c", "#define ZKlib\nint twice(int x) { return 2 * x; }\n");
    std::string out;
    ASSERT_EQ(zkc("mylib.c", &out), 0) << out;
    EXPECT_NE(out.find("mylib.dll - has been generated."), std::string::npos) << out;
    std::vector<unsigned char> image;
    ASSERT_TRUE(image_at(path("mylib.dll"), 0, &image));
    EXPECT_GT(((const ImageHeader*)image.data())->exports_length, 0);
    source("uselib.c",
           "#pragma lib \"mylib.dll\"\n"
           "int twice(int x);\n"
           "void* LoadLibraryA(const char* name);\n"
           "void* GetProcAddress(void* module, const char* name);\n"
           "int FreeLibrary(void* module);\n"
           "void* dlopen(const char* name, int mode);\n"
           "void* dlsym(void* module, const char* name);\n"
           "int dlclose(void* module);\n"
           "int main() {\n"
           "    void* h = LoadLibraryA(\"mylib.dll\");\n"
           "    int (*f)(int) = (int (*)(int))GetProcAddress(h, \"twice\");\n"
           "    void* d = dlopen(\"mylib.dll\", 0);\n"
           "    int (*g)(int) = (int (*)(int))dlsym(d, \"twice\");\n"
           "    int r = twice(1) + f(2) + g(3);\n"
           "    dlclose(d);\n"
           "    FreeLibrary(h);\n"
           "    return r;\n"
           "}\n");
    ASSERT_EQ(zkc("uselib.c", &out), 0) << out;
    std::string run;
    EXPECT_EQ(run_process(path("uselib.exe"), "", &run, dir.c_str()), 12) << run;
    // Without its library the program does not start: a failure status,
    // and on stderr the module that is missing.
    ASSERT_TRUE(DeleteFileA(path("mylib.dll").c_str()));
    std::string err;
    EXPECT_EQ(run_process_as_user(path("uselib.exe"), "", &run, &err, dir.c_str()), ZK_EXIT_NOT_STARTED) << run << err;
    EXPECT_NE(err.find("ZK22.000118: DLL file: \""), std::string::npos) << err;
    EXPECT_NE(err.find("mylib.dll\" not Found."), std::string::npos) << err;
}

// Two programs in two directories outside the install, each with a source
// of the same name compiled in with '#pragma lib ... static': each runs
// with its own, however the compiles take turns.
TEST_F(Zkc, SourcesOfOneNameInTwoDirectoriesAreNeverMixedUp)
{
    std::string install = fresh_install("zkc_install_two");
    struct Case {
        const char* sub;
        const char* value;
    } cases[] = {{"one", "1"}, {"two", "2"}, {"one", "1"}};
    for (const Case& c : cases) {
        std::string sub = dir + "\\" + c.sub;
        CreateDirectoryA(sub.c_str(), NULL);
        std::string part = std::string("int part(void) { return ") + c.value + "; }\n";
        const char main_text[] =
            "#include <stdio.h>\n#pragma lib \"part.c\" static\nint part(void);\n"
            "int main(void) { printf(\"part %d\\n\", part()); return 0; }\n";
        ASSERT_TRUE(write_file(sub + "\\part.c", part.data(), part.size()));
        ASSERT_TRUE(write_file(sub + "\\main.c", main_text, sizeof main_text - 1));
        std::string out, run;
        ASSERT_EQ(run_process(install + "\\" + driver_exe, "main.c", &out, sub.c_str()), 0) << out;
        EXPECT_EQ(run_process(sub + "\\main.exe", "", &run, sub.c_str()), 0) << run;
        EXPECT_NE(run.find(std::string("part ") + c.value), std::string::npos) << c.sub << ": " << run;
    }
    remove_tree(install);
}

// An old output is removed only when this system wrote it: a foreign file
// of an output's name beside the source survives the build.
TEST_F(Zkc, OnlyOutputsThisSystemWroteAreRemoved)
{
    source("lib.c", "#define ZKlib\nint twice(int x) { return 2 * x; }\n");
    source("mod.c", "int main() { return 0; }\n");
    std::string out;
    ASSERT_EQ(zkc("lib.c", &out), 0) << out;
    ASSERT_EQ(zkc("-p mod.c", &out), 0) << out;
    std::string library = text_of(path("lib.dll")), module = text_of(path(module_image));
    struct Case {
        const char* name;
        std::string content;
        bool survives;
    } cases[] = {
        {"hello.dll", "a foreign library\n", true},
        {foreign_module, "a foreign file\n", true},
        {"hello.exe", "MZ but no image\n", false},  // the build's own output: written over
        {"other.dll", library, false},              // a library image this system wrote
        {other_module, module, false},              // a module image this system wrote
    };
    for (const Case& c : cases)
        ASSERT_TRUE(write_file(path(c.name), c.content.data(), c.content.size()));
    source("hello.c", "int main() { return 0; }\n");
    source("other.c", "int main() { return 0; }\n");
    ASSERT_EQ(zkc("hello.c", &out), 0) << out;
    ASSERT_EQ(zkc("other.c", &out), 0) << out;
    for (const Case& c : cases) {
        if (c.survives)
            EXPECT_EQ(text_of(path(c.name)), c.content) << c.name;
        else
            EXPECT_NE(text_of(path(c.name)), c.content) << c.name;
    }
    EXPECT_FALSE(file_exists(path("other.dll")));
    EXPECT_FALSE(file_exists(path(other_module)));
    // A failed build leaves a foreign file of its output's name alone too.
    ASSERT_TRUE(write_file(path("broken.exe"), "foreign", 7));
    source("broken.c", "int main() { return undeclared_name; }\n");
    EXPECT_NE(zkc("broken.c", &out), 0) << out;
    EXPECT_EQ(text_of(path("broken.exe")), "foreign");
}

// The listing library source zkvm.cpp is not part of this system: every
// option that needs it says so and fails, and nothing is said to be created.
TEST_F(Zkc, AListingThatWasNotWrittenIsNotSaidToBeCreated)
{
    source("listed.c", "int main() { return 0; }\n");
    struct Case {
        const char* option;
        const char* what;
    } cases[] = {
        {"-v", "z.var not created"}, {"-d", "z.def not created"}, {"-r", "z.pre not created"},
        {"-r0", "z.pre not created"}, {"-a", "z.asm not created"}, {"-b", "z.cod not created"},
        {"-c", "nothing compiled"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_NE(zkc(std::string(c.option) + " listed.c", &out), 0) << c.option << "\n" << out;
        EXPECT_EQ(out.find("has been created"), std::string::npos) << out;
        EXPECT_NE(out.find(std::string(c.what) + ": the listing library source \"zkvm.cpp\" is not installed"),
                  std::string::npos)
            << c.option << "\n" << out;
        EXPECT_NE(out.find("time: "), std::string::npos) << out;
    }
}

TEST_F(Zkc, AScriptBuildSaysThatThereIsNoJavaScriptEngine)
{
    source("page.js", "print(1);\n");
    std::string out;
    // Nothing was built or run: the driver fails, with or without -c.
    EXPECT_NE(zkc("page.js", &out), 0) << out;
    EXPECT_NE(zkc("-c page.js", &out), 0) << out;
    EXPECT_NE(out.find("this system has no JavaScript engine"), std::string::npos) << out;
    EXPECT_NE(out.find("time: "), std::string::npos) << out;
}

TEST_F(Zkc, ATestBuildRuns)
{
    source("probe.c", "#include <stdio.h>\nint main() { printf(\"test build ran\\n\"); return 0; }\n");
    std::string out;
    ASSERT_EQ(zkc("-t probe.c", &out), 0) << out;
    std::string run;
    EXPECT_EQ(run_process(path("probe.exe"), "", &run, dir.c_str()), 0) << run;
    EXPECT_NE(run.find("test build ran"), std::string::npos) << run;
}

TEST_F(Zkc, AWinMainSourceGetsTheGuiStub)
{
    source("gui.c", "int WinMain(void* instance, void* previous, char* line, int show) { return 9; }\n");
    std::string out;
    ASSERT_EQ(zkc("gui.c", &out), 0) << out;
    std::vector<unsigned char> exe;
    ASSERT_TRUE(image_at(path("gui.exe"), gui_stub_length, &exe));
    std::vector<unsigned char> gui_stub;
    ASSERT_TRUE(read_file(bin_dir() + "\\" + gui_stub_file, gui_stub));
    EXPECT_EQ(memcmp(exe.data(), gui_stub.data(), gui_stub.size()), 0);
    std::string run;
    EXPECT_EQ(run_process(path("gui.exe"), "", &run, dir.c_str()), 9) << run;
}

}  // namespace
