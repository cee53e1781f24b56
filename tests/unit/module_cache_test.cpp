// The image cache: one cache file per source path, never shared by two
// sources; an unchanged source runs its cached image; a touched source or
// included header is compiled again.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>
#include <string>

#include "zklink.h"
#include "zkinternal.h"
#include "test_support.h"

namespace {

std::string cache_of(const std::string& source)
{
    char path[ZK_PATH_MAX];
    return image_cache_path(source.c_str(), path) ? std::string(path) : std::string("<none>");
}

// Moves a file's modification time by an hour, forward or back.
void touch(const std::string& path, bool back = false)
{
    HANDLE f = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
    FILETIME t;
    GetFileTime(f, NULL, NULL, &t);
    ULARGE_INTEGER u;
    u.LowPart = t.dwLowDateTime;
    u.HighPart = t.dwHighDateTime;
    if (back)
        u.QuadPart -= 36000000000ull;
    else
        u.QuadPart += 36000000000ull;
    t.dwLowDateTime = u.LowPart;
    t.dwHighDateTime = u.HighPart;
    SetFileTime(f, NULL, NULL, &t);
    CloseHandle(f);
}

uint64_t time_of(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d))
        return 0;
    return ((uint64_t)d.ftLastWriteTime.dwHighDateTime << 32) | d.ftLastWriteTime.dwLowDateTime;
}

int cache_class(const std::string& source)
{
    std::vector<unsigned char> bytes;
    if (!read_file(cache_of(source), bytes))
        return -1;
    return image_check_cache((const char*)bytes.data(), (int)bytes.size());
}

}  // namespace

TEST(ModuleCache, NamesOfTwoSourcesNeverMeet)
{
    const char* pairs[][2] = {
        {"a/b.cpp", "a_b.cpp"},
        {"one/same.c", "two/same.c"},
        {"c:/src/a.cpp", "c/src/a.cpp"},
        {"a_/b.c", "a/_b.c"},
        {"a%5f.c", "a_.c"},
    };
    for (auto& p : pairs)
        EXPECT_NE(cache_of(p[0]), cache_of(p[1])) << p[0] << " and " << p[1];
    EXPECT_EQ(cache_of("sub/x.c"), cache_of("sub/./x.c")) << "one file, one name";
    // A name that would be cut to fit is given no cache file at all.
    std::string deep(300, 'd');
    EXPECT_EQ(cache_of(deep + ".c"), "<none>");
}

#if defined(_WIN64)
TEST(ModuleCache, UnchangedSourceRunsCachedTouchedSourceOrHeaderRecompiles)
{
    std::string dir = test_bin_dir() + "/";
    const char header[] = "int answer(void) { return 42; }\n";
    const char source[] = "#include \"module_cache_hdr.h\"\nint main() { return answer() - 42; }\n";
    ASSERT_TRUE(write_file(dir + "module_cache_hdr.h", header, sizeof header - 1));
    ASSERT_TRUE(write_file(dir + "module_cache_src.c", source, sizeof source - 1));
    std::string cached = cache_of("module_cache_src.c");
    remove(cached.c_str());

    EXPECT_EQ(ZK_cppRun("module_cache_src.c", 0, 0, 0), 0);
    ASSERT_EQ(cache_class("module_cache_src.c"), ZK_CACHE_BARE) << "the compiled image is cached";

    // A second run of the unchanged source takes the cached image: the file,
    // set an hour back, is not written again.
    touch(cached, true);
    uint64_t before = time_of(cached);
    EXPECT_EQ(ZK_cppRun("module_cache_src.c", 0, 0, 0), 0);
    EXPECT_EQ(time_of(cached), before) << "an unchanged source is not compiled again";

    touch(dir + "module_cache_hdr.h");
    EXPECT_EQ(cache_class("module_cache_src.c"), ZK_CACHE_CHANGED) << "a touched header makes it stale";
    EXPECT_EQ(ZK_cppRun("module_cache_src.c", 0, 0, 0), 0);
    EXPECT_EQ(cache_class("module_cache_src.c"), ZK_CACHE_BARE) << "compiled again and cached";

    touch(dir + "module_cache_src.c");
    EXPECT_EQ(cache_class("module_cache_src.c"), ZK_CACHE_CHANGED) << "a touched source makes it stale";

    // Two sources of one name in two directories each run their own program.
    CreateDirectoryA((dir + "module_cache_one").c_str(), NULL);
    CreateDirectoryA((dir + "module_cache_two").c_str(), NULL);
    const char one[] = "int main() { printf(\"one\\n\"); return 0; }\n";
    const char two[] = "int main() { printf(\"two\\n\"); return 0; }\n";
    ASSERT_TRUE(write_file(dir + "module_cache_one/same.c", one, sizeof one - 1));
    ASSERT_TRUE(write_file(dir + "module_cache_two/same.c", two, sizeof two - 1));
    EXPECT_EQ(ZK_cppRun("module_cache_one/same.c", 0, 0, 0), 0);
    EXPECT_EQ(ZK_cppRun("module_cache_two/same.c", 0, 0, 0), 0);
    std::string c1 = cache_of("module_cache_one/same.c"), c2 = cache_of("module_cache_two/same.c");
    EXPECT_NE(c1, c2);
    std::vector<unsigned char> i1, i2;
    ASSERT_TRUE(read_file(c1, i1));
    ASSERT_TRUE(read_file(c2, i2));
    EXPECT_NE(i1, i2);
    for (auto* p : {"module_cache_one/same.c", "module_cache_two/same.c", "module_cache_src.c"})
        remove(cache_of(p).c_str());
    remove((dir + "module_cache_one/same.c").c_str());
    remove((dir + "module_cache_two/same.c").c_str());
    remove((dir + "module_cache_src.c").c_str());
    remove((dir + "module_cache_hdr.h").c_str());
}
#endif
