// Start-up services and the library's export table and sections.
#include <gtest/gtest.h>
#include <windows.h>
#include <ctype.h>
#include <time.h>
#include <set>
#include <string>

#include "test_support.h"
#include "zkrt.h"

#if defined(_WIN64)
// Checks the facts the library sets up when it loads, such as its program directory, banner and
// clock, and then the shape of the loaded file itself. The second part reads the PE headers
// straight from memory: library() gives the module's base address, nt_headers finds the headers
// from it, and the tests add the stored offsets to that base. The names depend on the build, so
// the 32-bit and 64-bit libraries have their own export lists.
static const char* const lib_name = "zkapi64";
#else
static const char* const lib_name = "zkapi32";
#endif

// Gets the handle of a library that is already loaded; it neither loads it nor adds a reference,
// so it must not be freed.
static HMODULE library() { return GetModuleHandleA((std::string(lib_name) + ".dll").c_str()); }

TEST(Startup, ProgramDirectoryIsHostExecutablesDirectory)
{
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, sizeof exe);
    std::string expected(exe);
    expected.resize(expected.find_last_of("\\/") + 1);
    // Applies the same rule as the library: lower case and '/', with the closing separator kept.
    for (char& c : expected)
        c = c == '\\' ? '/' : (char)tolower((unsigned char)c);
    std::string path = ZK_path();
    EXPECT_EQ(path, expected);
    EXPECT_EQ(path.back(), '/');
    for (char c : path) {
        EXPECT_NE(c, '\\');
        EXPECT_FALSE(c >= 'A' && c <= 'Z') << path;
    }
}

TEST(Startup, BannerNamesTheBuild)
{
    std::string banner = ZK_author();
#if defined(_WIN64)
    EXPECT_NE(banner.find("for window x86-64"), std::string::npos) << banner;
#else
    EXPECT_NE(banner.find("for window x86-32"), std::string::npos) << banner;
#endif
    // __DATE__ has the form "Mmm dd yyyy", so skipping 7 characters leaves the year in which this
    // test was compiled.
    EXPECT_NE(banner.find(__DATE__ + 7), std::string::npos) << "build year in " << banner;
}

TEST(Startup, CpuNames)
{
    // Codes outside 1 to 5, negative ones included, share one name.
    const struct { int code; const char* name; } cases[] = {
        {0, "CPU_unknown"}, {1, "CPU_vm"}, {2, "CPU_x16"}, {3, "CPU_x32"},
        {4, "CPU_x64"}, {5, "CPU_arm"}, {6, "CPU_unknown"}, {-1, "CPU_unknown"},
    };
    for (auto& c : cases)
        EXPECT_STREQ(ZK_cpuName(c.code), c.name) << c.code;
}

TEST(Startup, NanosecondClockInMillisecondSteps)
{
    // The two time() calls bracket the clock, so its whole seconds must lie between them.
    int64_t before = (int64_t)time(NULL);
    int64_t ns = ZK_nsecond();
    int64_t after = (int64_t)time(NULL);
    EXPECT_EQ(ns % 1000000, 0);
    EXPECT_GE(ns / 1000000000, before);
    EXPECT_LE(ns / 1000000000, after);
}

static const IMAGE_NT_HEADERS* nt_headers(HMODULE m)
{
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)m;
    // A module handle is the address where the image is mapped, and e_lfanew is the distance from
    // there to the NT headers.
    return (const IMAGE_NT_HEADERS*)((const char*)m + dos->e_lfanew);
}

TEST(Startup, ExportTableHoldsExactlyTheListedNames)
{
    HMODULE m = library();
    ASSERT_NE(m, nullptr);
    const IMAGE_DATA_DIRECTORY& d = nt_headers(m)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const IMAGE_EXPORT_DIRECTORY* ex = (const IMAGE_EXPORT_DIRECTORY*)((const char*)m + d.VirtualAddress);
    // The table holds offsets from the image base rather than pointers, so the base is added to
    // each one again.
    const DWORD* names = (const DWORD*)((const char*)m + ex->AddressOfNames);
    std::set<std::string> exported;
    for (DWORD i = 0; i < ex->NumberOfNames; i++)
        exported.insert((const char*)m + names[i]);

    std::vector<unsigned char> list;
    ASSERT_TRUE(read_file(std::string(lib_name) + ".exports", list));
    std::set<std::string> expected;
    std::string line;
    for (unsigned char c : list) {
        // A name is stored when its '\n' is met, so the last line of the list needs one too. A
        // '\r' would become part of the name and break the match.
        if (c == '\n') {
            if (!line.empty())
                expected.insert(line);
            line.clear();
        } else {
            line += (char)c;
        }
    }
    // Comparing the sets finds a missing export as well as one too many, so a new export must also
    // be entered in the list.
    EXPECT_EQ(exported, expected);
    for (const std::string& name : expected)
        EXPECT_NE(GetProcAddress(m, name.c_str()), nullptr) << name;
#if !defined(_WIN64)
    // 32-bit stdcall exports carry an underscore and the byte count of their arguments, here 0;
    // 64-bit names are plain.
    EXPECT_TRUE(exported.count("_ZK_author@0"));
    EXPECT_FALSE(exported.count("ZK_author"));
#else
    EXPECT_TRUE(exported.count("ZK_author"));
#endif
}

TEST(Startup, LibraryHasASectionSharedBetweenProcesses)
{
    HMODULE m = library();
    const IMAGE_NT_HEADERS* nt = nt_headers(m);
    const IMAGE_SECTION_HEADER* s = IMAGE_FIRST_SECTION(nt);
    int shared = 0;
    for (int i = 0; i < nt->FileHeader.NumberOfSections; i++)
        if (s[i].Characteristics & IMAGE_SCN_MEM_SHARED) {
            shared++;
            // Sharing between processes is of use only if they can also write there, so both flags
            // are required.
            EXPECT_TRUE(s[i].Characteristics & IMAGE_SCN_MEM_WRITE);
            EXPECT_GE(s[i].Misc.VirtualSize, (DWORD)(sizeof(void*) == 8 ? 40 : 20));
        }
    EXPECT_EQ(shared, 1);
}
