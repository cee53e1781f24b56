// Whole files, packed files and paths, with the run environment set by hand.
#include <gtest/gtest.h>
#include <windows.h>
#include <direct.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "test_support.h"
#include "zkrt.h"
#include "zkinternal.h"
#include "run_environment.h"
#include "zkimage.h"

// Runs whole-file reads and writes, path functions and packed-file lookups, mostly against real
// files below the program directory. Tests place files with put, read them through read_text or
// ZK_readfile, and look at the disk with get. Name resolution depends on the process-wide
// zk_run_env and zk_web_hook, so the fixtures reset both around a test, which then sets only what
// it needs. Packed builds on that reset state with an in-memory area of three records, and the web
// test plugs in an engine double that counts its calls.
static const std::string dir = "files_test/";

static std::string program_dir() { return zk_run_env.program_dir; }

static void put(const std::string& rel, const std::string& text)
{
    ASSERT_TRUE(write_file(program_dir() + rel, text.data(), text.size())) << rel;
}

// Returns a marker for an unreadable file, so that a missing file and an empty one compare
// differently.
static std::string get(const std::string& path)
{
    std::vector<unsigned char> d;
    if (!read_file(path, d))
        return "<missing>";
    return std::string(d.begin(), d.end());
}

// Reads a name and returns its delivered text, checking the two zero bytes.
static std::string read_text(const char* name, int64_t* result, int mode = 0, int64_t* time = NULL)
{
    // The non-null start value shows that ZK_readfile itself clears the pointer when it delivers
    // nothing.
    char* buf = (char*)1;
    *result = ZK_readfile(name, &buf, time, mode);
    // Empty and missing files both end here with an empty string; callers tell them apart by the
    // result, 0 against -1.
    if (*result <= 0) {
        EXPECT_EQ(buf, nullptr) << name;
        return "";
    }
    EXPECT_NE(buf, nullptr);
    std::string s(buf, (size_t)*result);
    EXPECT_EQ(buf[*result], 0);
    EXPECT_EQ(buf[*result + 1], 0);
    free(buf);
    return s;
}

// Resets the run environment on both sides of a test. TearDown matters because tests store
// pointers to their own strings and vectors there, which die with the test, and because some
// change the current directory. The _mkdir results are ignored since the directories may remain
// from an earlier run.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        _mkdir((program_dir() + "files_test").c_str());
        _mkdir((program_dir() + "files_test/work").c_str());
        _mkdir((program_dir() + "files_test/pk").c_str());
        zk_run_env.work_dir = NULL;
        zk_run_env.packed_mode = ZK_PACKED_NONE;
        zk_run_env.packed_files = NULL;
        zk_run_env.packed_files_length = 0;
        zk_web_hook = NULL;
    }
    void TearDown() override
    {
        zk_run_env.work_dir = NULL;
        zk_run_env.packed_mode = ZK_PACKED_NONE;
        zk_run_env.packed_files = NULL;
        zk_run_env.packed_files_length = 0;
        zk_web_hook = NULL;
        SetCurrentDirectoryA(program_dir().c_str());
    }
};

TEST_F(Files, ReadDeliversDataWithTwoZeroBytes)
{
    std::string hundred(100, 'a');
    for (int i = 0; i < 100; i++)
        hundred[i] = (char)('a' + i % 26);
    put(dir + "hundred.bin", hundred);
    put(dir + "empty.bin", "");
    struct _stat64 st;
    ASSERT_EQ(_stat64((program_dir() + dir + "hundred.bin").c_str(), &st), 0);

    int64_t n, time = 0;
    EXPECT_EQ(read_text("files_test/hundred.bin", &n, 0, &time), hundred);
    EXPECT_EQ(n, 100);
    EXPECT_EQ(time, st.st_mtime);
    // A positive mode is a byte limit: 10 delivers the first 10 of the 100 bytes, and the two zero
    // bytes then follow at offsets 10 and 11.
    EXPECT_EQ(read_text("files_test/hundred.bin", &n, 10), hundred.substr(0, 10)) << "size limit";
    EXPECT_EQ(n, 10);
    EXPECT_EQ(read_text("files_test/hundred.bin", &n, 1000), hundred) << "a limit above the size";
    EXPECT_EQ(ZK_readfile("files_test/hundred.bin", NULL, NULL, 0), 100) << "size without reading";
    EXPECT_EQ(read_text("files_test/empty.bin", &n), "");
    EXPECT_EQ(n, 0);
    std::string url = "file:///" + program_dir() + dir + "hundred.bin";
    EXPECT_EQ(read_text(url.c_str(), &n), hundred);
}

TEST_F(Files, NothingFoundIsMinusOneWithClearedOutputs)
{
    // In order: a missing file, a directory without and with its slash, an empty name, and a file
    // URL with no path after the scheme.
    const char* names[] = {"files_test/none.txt", "files_test", "files_test/", "", "file:///"};
    for (const char* name : names) {
        char* buf = (char*)1;
        // A nonzero start value, so the later comparison with 0 proves the time was cleared.
        int64_t time = 77;
        EXPECT_EQ(ZK_readfile(name, &buf, &time, 0), -1) << name;
        EXPECT_EQ(buf, nullptr) << name;
        EXPECT_EQ(time, 0) << name;
    }
    EXPECT_EQ(ZK_readfile(NULL, NULL, NULL, 0), -1);
    // A name too long for the path buffer is not cut into another name.
    put(dir + "long.txt", "short name");
    // If the 600 slashes were collapsed to one, this would name the file just written, so -1 can
    // only come from refusing the length.
    std::string padded = "files_test/" + std::string(600, '/') + "long.txt";
    EXPECT_EQ(ZK_readfile(padded.c_str(), NULL, NULL, 0), -1);
    EXPECT_EQ(ZK_writefile(padded.c_str(), "x", 1, 0), 0u);
}

TEST_F(Files, RelativeNamesResolveAgainstWorkThenProgramDirectory)
{
    put(dir + "same.txt", "program");
    put(dir + "only.txt", "only in program");
    _mkdir((program_dir() + dir + "work/files_test").c_str());
    put(dir + "work/files_test/same.txt", "work");
    // The current directory plays no part.
    ASSERT_TRUE(SetCurrentDirectoryA((program_dir() + dir + "work").c_str()));
    int64_t n;
    // The current directory is now the work directory, which holds its own files_test/same.txt;
    // getting "program" shows it was not consulted.
    EXPECT_EQ(read_text("files_test/same.txt", &n), "program") << "no work directory outside launcher runs";
    std::string work = program_dir() + dir + "work/";
    // The environment only borrows this string's storage, so work must outlive the setting; it is
    // cleared again below.
    zk_run_env.work_dir = (char*)work.c_str();
    EXPECT_EQ(read_text("files_test/same.txt", &n), "work");
    // The work directory has no such file, so the search goes on to the program directory.
    EXPECT_EQ(read_text("files_test/only.txt", &n), "only in program");
    EXPECT_STREQ(ZK_work(), work.c_str());
    zk_run_env.work_dir = NULL;
    EXPECT_STREQ(ZK_work(), ZK_path());
}

TEST_F(Files, WriteSetsTimeAndReplacesReadOnlyFiles)
{
    const int64_t when = 1500000000;
    // Moving the current directory away makes a write resolved against it land in another place,
    // where the checks below would notice.
    ASSERT_TRUE(SetCurrentDirectoryA((program_dir() + dir + "work").c_str()));
    EXPECT_EQ(ZK_writefile("files_test/w.txt", "hello", 5, when), 5u);
    std::string path = program_dir() + dir + "w.txt";
    EXPECT_EQ(get(path), "hello") << "relative names go under the program directory";
    struct _stat64 st;
    ASSERT_EQ(_stat64(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, when);

    _chmod(path.c_str(), _S_IREAD);
    EXPECT_EQ(ZK_writefile(path.c_str(), "again", 5, 0), 5u);
    EXPECT_EQ(get(path), "again");
    // Mode 2 of _access asks for write permission; 0 means it is granted.
    EXPECT_EQ(_access(path.c_str(), 2), 0) << "left writable";

    // A read-only file named relatively is made writable where the name
    // resolves, not under the current directory.
    _chmod(path.c_str(), _S_IREAD);
    EXPECT_EQ(ZK_writefile("files_test/w.txt", "third", 5, 0), 5u);
    EXPECT_EQ(get(path), "third");
    EXPECT_EQ(get(program_dir() + dir + "work/files_test/w.txt"), "<missing>");

    EXPECT_EQ(ZK_writefile(path.c_str(), NULL, 5, 0), 0u) << "NULL data writes nothing";
    // The call returned 0, yet the file is now empty: the old contents are lost even when there is
    // no data to write.
    EXPECT_EQ(get(path), "");
    EXPECT_EQ(ZK_writefile(NULL, "x", 1, 0), 0u);
    EXPECT_EQ(ZK_writefile("", "x", 1, 0), 0u);
    EXPECT_EQ(ZK_writefile("files_test/no/such/dir/x.txt", "x", 1, 0), 0u);
}

TEST(Paths, Tidy)
{
    const struct { const char* in; const char* out; int result; } cases[] = {
        {"  .\\dir\\\\sub\\.\\f.txt  ", "dir/sub/f.txt", 13},
        {"C:\\Prog\\x.txt", "C:/Prog/x.txt", 13},
        {"c://x", "c:/x", 4},
        {"a//b///c", "a/b/c", 5},
        {"a/./b/./c", "a/b/c", 5},
        {"c:/a/b/../x", "c:/a/x", 6},
        {"a/../x", "x", 1},
        {"/x/../y", "/y", 2},
        {"a/b/../../x", "x", 1},
        {"../x", "../x", 4},
        {"a/../../x", "../x", 4},
        {"c:/../x", "c:/x", 4},
        {"http://AbC", "http://abc/", 11},
        {"http://AbC/Dir/F", "http://abc/Dir/F", 16},
        {"http://host/../x", "http://host/x", 13},
        {"http://host/a/../x", "http://host/x", 13},
        {"a/b?c/../d", "a/b?c/../d", 3},
        {"x\\y=z\\w", "x/y=z\\w", 3},
        {"", "", 0},
    };
    for (auto& c : cases) {
        // The path is edited in place and may grow by the slash added to a bare host, so the
        // buffer needs room beyond the input.
        char buf[64];
        snprintf(buf, sizeof buf, "%s", c.in);
        EXPECT_EQ(ZK_tidyPath(buf), c.result) << c.in;
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

TEST(Paths, ChangeFileName)
{
    std::string base = zk_run_env.program_dir;
    char out[300];
    ZK_changefilename(out, sizeof out, "www/", "c:/src/a.cpp", ".exp");
    // The source path is flattened to one file name: the colon becomes %3a and slashes become
    // underscores, so no subdirectories are needed below www/.
    EXPECT_EQ(std::string(out), base + "www/c%3a_src_a.cpp.exp");
    std::string under = base + "sub/b.cpp";
    ZK_changefilename(out, sizeof out, "www/", under.c_str(), ".exp");
    EXPECT_EQ(std::string(out), base + "www/sub_b.cpp.exp") << "the program directory is dropped";
    ZK_changefilename(out, sizeof out, "www/", "C:\\Src\\..\\b.c", NULL);
    // The name is tidied before it is flattened, so Src and the ".." cancel out; a NULL extension
    // adds nothing.
    EXPECT_EQ(std::string(out), base + "www/C%3a_b.c");
    ZK_changefilename(out, 8, "www/", "c:/src/a.cpp", ".exp");
    EXPECT_EQ(strlen(out), 7u) << "cut and terminated";
    // Old text in the buffer shows that a NULL name empties the output instead of leaving it
    // alone.
    strcpy(out, "old");
    ZK_changefilename(out, sizeof out, "www/", NULL, ".exp");
    EXPECT_STREQ(out, "");
}

TEST(Paths, RunAccessors)
{
    EXPECT_STREQ(ZK_commandLine(), "");
    zk_run_env.command_line = strdup("prog a b");
    EXPECT_STREQ(ZK_commandLine(), "prog a b");
    free(zk_run_env.command_line);
    // The accessor reads this field directly from the shared environment, so it must not keep
    // pointing at the freed block.
    zk_run_env.command_line = NULL;

    char exe[MAX_PATH], buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, exe, sizeof exe);
    EXPECT_EQ(ZK_readlink(buf, sizeof buf), (int)n);
    EXPECT_STREQ(buf, exe);
    char small[8];
    ZK_readlink(small, sizeof small);
    EXPECT_EQ(strlen(small), 7u) << "terminated within the size";
}

TEST(Paths, FilePrint)
{
    FILE* f = fopen("files_print.txt", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ZK_file_print(f, "%s=%d;", "x", 5), 4);
    EXPECT_EQ(ZK_file_print(f, NULL), 0);
    std::string big(2047, 'b');
    // The 2,047 letters and the "!" make 2,048 characters, one too many. Nothing is written then,
    // not even a cut part, as the final file contents confirm.
    EXPECT_EQ(ZK_file_print(f, "%s!", big.c_str()), 0) << "does not fit in 2,047 characters";
    EXPECT_EQ(ZK_file_print(f, "%s", big.c_str()), 2047);
    // Closing flushes the stream, so it has to come before the file is read back.
    fclose(f);
    EXPECT_EQ(get("files_print.txt"), "x=5;" + big);
}

TEST(Paths, FirstModuleReferenceOfAnImage)
{
    std::vector<char> image(512, 0);
    ImageHeader* h = (ImageHeader*)image.data();
    h->body_offset = 152;
    h->sources_offset = 40;
    h->first_module_offset = 16;
    int16_t dir_length = 9;
    // This 16-bit length is the first item of the sources part, at 152 + 40 = 192. The variable
    // name after it shifts what follows, so the expected reference is at 192 + 24 + 9 + 16 = 241.
    memcpy(&image[152 + 40], &dir_length, 2);
    EXPECT_EQ(ZK_dLib_file(image.data()), nullptr) << "no module references";
    h->module_count = 2;
    EXPECT_EQ(ZK_dLib_file(image.data()), image.data() + 152 + 40 + 24 + 9 + 16);
}

// A packed-file area built like an image's.
static void add_record(std::vector<char>& area, const char* name, const char* second, const std::string& data,
                       bool compress, int64_t time)
{
    // A record is the header, the name with a zero byte, the second name without one, then the
    // stored data. For "data/x.txt" holding "packed text", record_length is the header size + 10 +
    // 1 + 0 + 11.
    std::string stored = data;
    if (compress) {
        char* out = NULL;
        int n = ZK_compress(&out, data.data(), (int)data.size());
        ASSERT_GT(n, 0);
        stored.assign(out, (size_t)n);
        free(out);
    }
    PackedFileRecord r;
    memset(&r, 0, sizeof r);
    r.name_length = (int16_t)strlen(name);
    r.second_name_length = (int16_t)(second ? strlen(second) : 0);
    r.record_length = (int32_t)(sizeof r + r.name_length + 1 + r.second_name_length + stored.size());
    r.name_hash = ZK_hash_valueCap(name, r.name_length);
    r.compressed = compress;
    // This is the expanded length, while record_length counts the stored bytes; the two differ for
    // a compressed record.
    r.length = (int32_t)data.size();
    r.time = time;
    // The start is kept as an offset because resize may move the vector's storage.
    size_t at = area.size();
    area.resize(at + (size_t)r.record_length);
    memcpy(&area[at], &r, sizeof r);
    memcpy(&area[at + sizeof r], name, (size_t)r.name_length + 1);
    if (second)
        memcpy(&area[at + sizeof r + r.name_length + 1], second, (size_t)r.second_name_length);
    memcpy(&area[at + sizeof r + r.name_length + 1 + r.second_name_length], stored.data(), stored.size());
}

class Packed : public Files {
protected:
    std::vector<char> area;
    std::string library_copy;
    void SetUp() override
    {
        // The base set-up must run first, as it clears the very fields set below.
        Files::SetUp();
        add_record(area, "data/x.txt", NULL, "packed text", false, 1234567);
        add_record(area, "files_test/pk/x.dll", NULL, std::string(3000, 'z') + "end", true, 7654321);
        add_record(area, "two.txt", "second", "two", false, 1);
        // The pointer is taken after the last add_record, since growing the vector could leave it
        // dangling.
        zk_run_env.packed_files = area.data();
        zk_run_env.packed_files_length = (int32_t)area.size();
        zk_run_env.packed_mode = ZK_PACKED_AREA;
    }
};

TEST_F(Packed, FoundCaseBlindAndByProgramDirectory)
{
    int64_t n, time = 0;
    EXPECT_EQ(read_text("DATA/X.TXT", &n, 0, &time), "packed text");
    EXPECT_EQ(time, 1234567);
    std::string full = program_dir() + "data/x.txt";
    EXPECT_EQ(read_text(full.c_str(), &n), "packed text");
    EXPECT_EQ(read_text(".\\data\\.\\x.txt", &n), "packed text");
    EXPECT_EQ(ZK_readfile("data/x.txt", NULL, NULL, 0), 11);
    EXPECT_EQ(read_text("files_test/pk/x.dll", &n), std::string(3000, 'z') + "end") << "expanded";
    EXPECT_EQ(ZK_readfile("data/y.txt", NULL, NULL, 0), -1);
    // An absolute path outside the program directory does not match by its tail.
    EXPECT_EQ(ZK_readfile("c:/elsewhere/data/x.txt", NULL, NULL, 0), -1);
    // A relative name is tried once more under the work directory.
    std::string work = program_dir() + "data/";
    // The bare name has no record; with the work directory in front it becomes data/x.txt below
    // the program directory, which does.
    zk_run_env.work_dir = (char*)work.c_str();
    EXPECT_EQ(read_text("x.txt", &n), "packed text");
}

TEST_F(Packed, IndexRecords)
{
    PackedFileIndex index = {ZK_PACKED_INDEX_MARK, ZK_PACKED_INDEX_COUNT, "x", "y"};
    // The record's address is passed in place of a name and is recognised by its mark. The answer
    // is 4 for three records because index 0 is the library file, so packed files run from 1 to 3.
    EXPECT_EQ(ZK_readfile((const char*)&index, NULL, NULL, 0), 4);
    EXPECT_EQ(index.name, nullptr);
    index.index = 3;
    char* buf = NULL;
    int64_t time = 0;
    EXPECT_EQ(ZK_readfile((const char*)&index, &buf, &time, 0), 3);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(std::string(buf, 3), "two");
    free(buf);
    EXPECT_STREQ(index.name, "two.txt");
    ASSERT_NE(index.second_name, nullptr);
    // The second name has no zero byte in the area, and the data follows it directly, so it must
    // be compared by length.
    EXPECT_EQ(std::string(index.second_name, 6), "second");
    EXPECT_EQ(time, 1);
    index.index = 2;
    EXPECT_EQ(ZK_readfile((const char*)&index, NULL, NULL, 0), 3003);
    EXPECT_STREQ(index.name, "files_test/pk/x.dll");
    EXPECT_EQ(index.second_name, nullptr);
    index.index = 4;
    // An index past the end gives 0, whereas an unknown name gives -1.
    EXPECT_EQ(ZK_readfile((const char*)&index, NULL, NULL, 0), 0) << "past the last";
    // The test program serves as the library because it is a real file of ample size. The name
    // reported is fixed by the pointer width and not taken from this path.
    std::string exe = program_dir() + "runtime_files_test.exe";
    zk_run_env.library_path = exe.c_str();
    index.index = 0;
    EXPECT_GT(ZK_readfile((const char*)&index, NULL, NULL, 0), 1000) << "the library file itself";
#if defined(_WIN64)
    EXPECT_STREQ(index.name, "zkapi64.dll");
#else
    EXPECT_STREQ(index.name, "zkapi32.dll");
#endif
    zk_run_env.library_path = NULL;
    zk_run_env.packed_mode = ZK_PACKED_NONE;
    index.index = ZK_PACKED_INDEX_COUNT;
    // The area is still set here; the mode alone makes it count as absent.
    EXPECT_EQ(ZK_readfile((const char*)&index, NULL, NULL, 0), 0) << "no packed files";
}

TEST_F(Packed, UnpackWritesItsCopyOnceAndRemoveDeletesIt)
{
    std::string copy = program_dir() + "files_test/pk/x__.dll";
    // A copy left by an earlier run would be handed back unwritten and spoil the content check.
    remove(copy.c_str());
    char name[260];
    // The name is both input and output: unpacking replaces it with the longer full path of the
    // copy, so the buffer must be large enough for that.
    strcpy(name, "files_test/pk/x.dll");
    EXPECT_EQ(ZK_readfile(name, NULL, NULL, ZK_READ_UNPACK), 0);
    EXPECT_EQ(std::string(name), copy);
    EXPECT_EQ(get(copy), std::string(3000, 'z') + "end");
    struct _stat64 st;
    ASSERT_EQ(_stat64(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 7654321);

    // Changed contents reveal whether the second unpack writes again.
    ASSERT_TRUE(write_file(copy, "mine", 4));
    strcpy(name, "FILES_TEST/PK/X.DLL");
    EXPECT_EQ(ZK_readfile(name, NULL, NULL, ZK_READ_UNPACK), 0);
    EXPECT_EQ(std::string(name), copy) << "handed back again";
    EXPECT_EQ(get(copy), "mine") << "written once";

    strcpy(name, "files_test/pk/x.dll");
    EXPECT_EQ(ZK_readfile(name, NULL, NULL, ZK_READ_REMOVE), 0);
    EXPECT_EQ(get(copy), "<missing>");
    EXPECT_STREQ(name, "files_test/pk/x.dll");
}

TEST_F(Packed, LibraryTakenFromPackedFilesIsHandedBack)
{
    // The area holds no record of this name. The mode alone maps it, in either case, to the
    // library path, and no file need exist there.
    zk_run_env.packed_mode = ZK_PACKED_LIBRARY_UNPACKED;
    zk_run_env.library_path = "c:/launcher/zkapi.dll";
    char name[260];
#if defined(_WIN64)
    strcpy(name, "ZKAPI64.DLL");
#else
    strcpy(name, "ZKAPI32.DLL");
#endif
    EXPECT_EQ(ZK_readfile(name, NULL, NULL, ZK_READ_UNPACK), 0);
    EXPECT_STREQ(name, "c:/launcher/zkapi.dll");
    zk_run_env.library_path = NULL;
}

TEST_F(Packed, DamagedAreaIsNotFoundWithoutCrash)
{
    std::vector<char> bad = area;
    int32_t huge = 0x7FFFFFF0;
    // The first record now claims almost 2 GiB, so the walk must stop there without overflowing.
    // Only index 0 remains, hence the count of 1 below.
    memcpy(&bad[0], &huge, 4);
    zk_run_env.packed_files = bad.data();
    EXPECT_EQ(ZK_readfile("data/x.txt", NULL, NULL, 0), -1);
    PackedFileIndex index = {ZK_PACKED_INDEX_MARK, ZK_PACKED_INDEX_COUNT, NULL, NULL};
    EXPECT_EQ(ZK_readfile((const char*)&index, NULL, NULL, 0), 1);
    bad = area;
    int16_t long_name = 30000;
    memcpy(&bad[8], &long_name, 2);
    zk_run_env.packed_files = bad.data();
    EXPECT_EQ(ZK_readfile("data/x.txt", NULL, NULL, 0), -1);
    // The first record alone is longer than 20 bytes, so no complete record fits in the area.
    zk_run_env.packed_files_length = 20;
    EXPECT_EQ(ZK_readfile("two.txt", NULL, NULL, 0), -1);
}

// A web engine double: slot 98 fetches, slot 99 takes the data back.
static int fetches, releases;
// This is static storage, so it must go back through the release slot. As read_text frees what it
// receives, ZK_readfile has to deliver a copy.
static char fetched[] = "web data";
static int64_t fake_fetch(void*, const char* url, char** data, int64_t* time)
{
    fetches++;
    *data = fetched;
    if (time)
        *time = 99;
    // A failing address yields length 0 although the data pointer was set, so the length must
    // decide.
    return strstr(url, "fail") ? 0 : (int64_t)strlen(fetched);
}
static void fake_release(void*, char* data)
{
    EXPECT_EQ(data, fetched);
    releases++;
}
static void* fake_slots[120];
// Laid out like an object with a virtual table: the first word points to the slots, and the
// functions receive the object as their first argument, unused here.
static void* fake_engine_record[2] = {fake_slots, NULL};
static void* fake_engine(void) { return fake_engine_record; }

TEST_F(Files, WebNamesGoToTheWebEngineWhenLoaded)
{
    EXPECT_EQ(ZK_readfile("http://example/x", NULL, NULL, 0), -1) << "no engine: nothing";
    fake_slots[ZK_WEB_SLOT_FETCH] = (void*)fake_fetch;
    fake_slots[ZK_WEB_SLOT_RELEASE] = (void*)fake_release;
    zk_web_hook = fake_engine;
    fetches = releases = 0;
    int64_t n, time = 0;
    // The scheme is matched in any case, and "http:" is enough without the slashes.
    const char* names[] = {"HTTP:example", "hTTpS://example/a", "http://x/y"};
    for (const char* name : names) {
        EXPECT_EQ(read_text(name, &n, 0, &time), "web data") << name;
        EXPECT_EQ(time, 99);
    }
    EXPECT_EQ(fetches, 3);
    EXPECT_EQ(releases, 3);
    EXPECT_EQ(read_text("http://fail", &n), "");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ZK_readfile("ftp://example", NULL, NULL, 0), -1);
    // Three good fetches and the failing one make four, so the ftp name never reached the engine.
    EXPECT_EQ(fetches, 4);
}
