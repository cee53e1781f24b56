// The run environment of a launcher run (in a child process, as it changes
// process-wide state), the UTF-16 arguments of a wmain run, and the header
// writer.
#include <gtest/gtest.h>
#include <windows.h>
#include <direct.h>
#include <stdio.h>
#include <string>
#include <time.h>

#include "process_support.h"
#include "image_code.h"
#include "run_environment.h"

// Checks the record that a launcher run leaves in zk_run_env, along with wide arguments, header
// setup, library handles and exit handlers. Launcher runs change process-wide state, so the
// RunEnvChild tests do their work only in a second process: run_child starts this program again
// with the variable named here set, and in_child looks for it. Started directly, those tests skip
// themselves. In the child each test builds an image with child_image, wraps the paths in a
// PathBlock, calls run_launched and then reads zk_run_env.
static const char child_env[] = "ZK_IMAGE_ENV_CHILD";
// Set to 1 by the machine code of child_image, out of the compiler's sight, hence volatile.
static volatile int g_ran;

// Keeps the low byte of each unit, which is enough for the plain ASCII texts of these tests; other
// characters would be lost.
static std::string wide_text(const uint16_t* w)
{
    std::string s;
    for (; *w; w++)
        s += (char)*w;
    return s;
}

TEST(RunWideArgs, ArgumentsAndEnvironmentInOneBlock)
{
    char a0[] = "prog", a1[] = "two words", a2[] = "";
    char* argv[] = {a0, a1, a2, NULL};
    char e0[] = "A=1", e1[] = "PATH=c:/x";
    char* envp[] = {e0, e1, NULL};
    uint16_t** wargv = NULL;
    uint16_t** wenvp = NULL;
    void* block = run_wide_args(3, argv, envp, &wargv, &wenvp);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ((void*)wargv, block);
    // Three arguments and their closing null take four places, so the environment array starts at
    // the fifth.
    EXPECT_EQ(wenvp, wargv + 4);
    EXPECT_EQ(wide_text(wargv[0]), "prog");
    EXPECT_EQ(wide_text(wargv[1]), "two words");
    EXPECT_EQ(wide_text(wargv[2]), "");
    EXPECT_EQ(wargv[3], nullptr);
    EXPECT_EQ(wide_text(wenvp[0]), "A=1");
    EXPECT_EQ(wide_text(wenvp[1]), "PATH=c:/x");
    EXPECT_EQ(wenvp[2], nullptr);
    // The texts follow the two arrays back to back.
    EXPECT_EQ((char*)wargv[0], (char*)(wenvp + 3));
    // "prog" and its ending zero take five units; likewise "A=1" takes four on the next line.
    EXPECT_EQ(wargv[1], wargv[0] + 5);
    EXPECT_EQ(wenvp[1], wenvp[0] + 4);
    // One free releases both arrays and all the texts, as they share the block.
    free(block);

    // The count limits what is taken: argv holds three texts, but only the first is converted. A
    // null environment gives an array with just the closing null, not a null pointer.
    void* alone = run_wide_args(1, argv, NULL, &wargv, &wenvp);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(wide_text(wargv[0]), "prog");
    EXPECT_EQ(wargv[1], nullptr);
    EXPECT_EQ(wenvp[0], nullptr);
    free(alone);
}

TEST(ImageHeaderInit, WritesMagicAndVersionOnly)
{
    ImageHeader h;
    // The filler makes a byte that image_header_init leaves alone show up as 0x5A instead of
    // passing for zero.
    memset(&h, 0x5A, sizeof h);
    EXPECT_EQ(image_header_init(&h), &h);
    // The literal is split after each \x1f because a hex escape takes in every hex digit that
    // follows, and the next words begin with d and b. The parts add up to 29 bytes.
    EXPECT_EQ(memcmp(h.image_magic, "ZKos\x1f" "designed\x1f" "by\x1f" "OrvandiPelto", 29), 0);
    EXPECT_EQ(h.format_version, 22000118);
    const unsigned char* p = (const unsigned char*)&h;
    // Every byte after the magic must be zero except the four of the version, so a new field set
    // by the writer would fail here.
    for (size_t i = 29; i < sizeof h; i++) {
        if (i >= offsetof(ImageHeader, format_version) && i < offsetof(ImageHeader, format_version) + 4)
            continue;
        EXPECT_EQ(p[i], 0) << i;
    }
}

// Starts this test program again with a filter, in a directory of its own.
static int run_child(const std::string& filter, const std::string& dir, std::string* output)
{
    // The variable named by child_env is what makes in_child true in the new process. The
    // directory becomes its current one, from which the launcher paths are built.
    return run_self(filter, child_env, output, dir.c_str());
}

TEST(RunEnvironment, LauncherRunsSetTheProcessWideRecord)
{
    std::string dir = test_bin_dir() + "/image_env";
    // The result is ignored, since the directory may remain from an earlier run.
    CreateDirectoryA(dir.c_str(), NULL);
    std::string output;
    int rc = run_child("RunEnvChild.*", dir, &output);
    EXPECT_EQ(rc, 0) << output;
    // Exit code 0 alone would also come from skipped tests. gtest does not count those as passed,
    // so this shows that all five did their work; the number must change when a RunEnvChild test
    // is added or removed.
    EXPECT_NE(output.find("[  PASSED  ] 5 tests"), std::string::npos) << output;
}

// The child's side: each test changes the process-wide record.
static bool in_child(void)
{
    return getenv(child_env) != NULL;
}

static std::string forward_slashes(std::string s)
{
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

static std::string current_dir(void)
{
    char buf[MAX_PATH];
    return forward_slashes(_getcwd(buf, sizeof buf));
}

// A path block: the library's path, the launcher's path, room for the work directory.
struct PathBlock {
    std::vector<char> bytes;
    char* text2;
    // The 600 zero bytes behind the library path hold the launcher path first and later the work
    // directory, which the run writes over it. The launcher path must therefore stay below 600
    // characters. text2 points into the vector's own storage, so the block is handed on by
    // reference; a copy would still point into the original.
    PathBlock(const std::string& library, const std::string& launcher) : bytes(library.size() + 1 + 600, 0)
    {
        memcpy(bytes.data(), library.c_str(), library.size() + 1);
        text2 = bytes.data() + library.size() + 1;
        memcpy(text2, launcher.c_str(), launcher.size() + 1);
    }
};

// The entry kind decides how the run reads its arguments: count and array for ZK_ENTRY_MAIN, a
// command text for ZK_ENTRY_WINMAIN.
static Bytes child_image(int entry_kind)
{
    TestImage t;
    t.code = code_store_absolute((const void*)&g_ran, 1);
    t.entry_kind = entry_kind;
    return build_image(t);
}

// Clears g_ran first, so that afterwards it speaks for this run alone. The run changes the path
// block, so a caller needs a new one for each call.
static int run_launched(Bytes& image, intptr_t a1, intptr_t a2, intptr_t a3, PathBlock& paths)
{
    g_ran = 0;
    return ZK_functionRun((const char*)image.data(), (int)image.size(), a1, a2, a3, 0, ZK_RUN_RESULT_QUIET,
                          paths.bytes.data());
}

TEST(RunEnvChild, ConsoleRunSetsPathsAndCommandLine)
{
    if (!in_child())
        GTEST_SKIP() << "runs in a child process";
    Bytes image = child_image(ZK_ENTRY_MAIN);
    std::string launcher = current_dir() + "/prog.exe";
    PathBlock paths("c:/zk/lib/zkapi.dll", launcher);
    char a0[] = "prog", a1[] = "two words", a2[] = "x";
    char* argv[] = {a0, a1, a2, NULL};
    ASSERT_EQ(run_launched(image, 3, (intptr_t)argv, 0, paths), 0);
    EXPECT_EQ(g_ran, 1);
    ASSERT_NE(zk_run_env.command_line, nullptr);
    // Only the argument with a space is put in quotes.
    EXPECT_STREQ(zk_run_env.command_line, "prog \"two words\" x");
    // The directory is the library path cut after its last slash.
    EXPECT_STREQ(zk_run_env.program_dir, "c:/zk/lib/");
    // The record points into the caller's buffer instead of copying it, so the block has to
    // outlive the use of these fields. The same holds for work_dir below.
    EXPECT_EQ(zk_run_env.library_path, paths.bytes.data());
    // The log file name is built behind the base in the same buffer.
    EXPECT_EQ(std::string(zk_run_env.log_base, zk_run_env.log_base_length), launcher);
    EXPECT_EQ(zk_run_env.log_base_length, (int)launcher.size());
    EXPECT_EQ(zk_run_env.work_dir, paths.text2);
    EXPECT_EQ(std::string(paths.text2), current_dir() + "/");
    EXPECT_EQ(zk_run_env.packed_mode, ZK_PACKED_NONE);
    EXPECT_EQ(zk_run_env.packed_files_length, 0);
    EXPECT_EQ(zk_run_env.time_checks_off, 0);

    // Arguments with quotes, backslashes or nothing in them read back as themselves.
    char b0[] = "a\"b", b1[] = "", b2[] = "c\\ d\\", b3[] = "e\\f";
    char* argv2[] = {b0, b1, b2, b3, NULL};
    PathBlock again("c:/zk/lib/zkapi.dll", launcher);
    ASSERT_EQ(run_launched(image, 4, (intptr_t)argv2, 0, again), 0);
    // Four rules at once: a quote inside an argument gets a backslash, an empty argument becomes a
    // pair of quotes, and a text with a space is quoted. In that quoted text the last backslash is
    // doubled, or it would escape the closing quote, while the one before the space stays single.
    // The last argument needs no quotes, so its backslash is unchanged.
    EXPECT_STREQ(zk_run_env.command_line, "\"a\\\"b\" \"\" \"c\\ d\\\\\" e\\f");
}

TEST(RunEnvChild, GuiRunCommandLineIsTheProgramAndItsText)
{
    if (!in_child())
        GTEST_SKIP() << "runs in a child process";
    Bytes image = child_image(ZK_ENTRY_WINMAIN);
    PathBlock paths("zkapi.dll", current_dir() + "/gui.exe");
    char text[] = "word";
    ASSERT_EQ(run_launched(image, 0, 0, (intptr_t)text, paths), 0);
    EXPECT_EQ(g_ran, 1);
    // The program name comes from the running process, which is this test program, and not from
    // the launcher path in the block.
    char exe[128];
    DWORD n = GetModuleFileNameA(NULL, exe, sizeof exe);
    // On a path too long for the buffer the function returns the buffer size, so the index is held
    // to the last byte.
    exe[n < sizeof exe ? n : sizeof exe - 1] = 0;
    ASSERT_NE(zk_run_env.command_line, nullptr);
    EXPECT_EQ(std::string(zk_run_env.command_line), std::string(exe) + " word");
    EXPECT_STREQ(zk_run_env.program_dir, "zkapi.dll") << "a path without '/' stays whole";

    // Without a text the command line stays as it was.
    std::string before = zk_run_env.command_line;
    PathBlock again("zkapi.dll", current_dir() + "/gui.exe");
    ASSERT_EQ(run_launched(image, 0, 0, 0, again), 0);
    EXPECT_EQ(std::string(zk_run_env.command_line), before);
}

TEST(RunEnvChild, PackedModeFollowsTheHeader)
{
    if (!in_child())
        GTEST_SKIP() << "runs in a child process";
    // An unpacked library decides the mode whatever the packed length is, as the last two rows
    // show with 8 and 0. Otherwise a length above zero gives ZK_PACKED_AREA, and zero gives
    // ZK_PACKED_NONE.
    const struct {
        int library_unpacked;
        int packed_length;
        int skip_time;
        int mode;
    } cases[] = {{0, 0, 0, ZK_PACKED_NONE}, {0, 8, 1, ZK_PACKED_AREA}, {1, 8, 0, ZK_PACKED_LIBRARY_UNPACKED},
                 {1, 0, 0, ZK_PACKED_LIBRARY_UNPACKED}};
    for (auto& c : cases) {
        Bytes image = child_image(ZK_ENTRY_MAIN);
        ImageHeader* h = image_header_of(image);
        h->library_unpacked = (uint8_t)c.library_unpacked;
        h->skip_time_check = (uint8_t)c.skip_time;
        h->packed_offset = 8;
        h->packed_length = c.packed_length;
        PathBlock paths("c:/zk/zkapi.dll", current_dir() + "/p.exe");
        ASSERT_EQ(run_launched(image, 0, 0, 0, paths), 0);
        EXPECT_EQ(zk_run_env.packed_mode, c.mode);
        EXPECT_EQ(zk_run_env.packed_files_length, c.packed_length);
        // The offset counts from the end of the header, and the pointer is set even when the
        // packed length is 0.
        EXPECT_EQ(zk_run_env.packed_files, (const char*)h + ZK_IMAGE_HEADER_SIZE + 8);
        EXPECT_EQ(zk_run_env.time_checks_off, c.skip_time);
    }
}

TEST(RunEnvChild, BeginLineIsWrittenWhenTodaysLogExists)
{
    if (!in_child())
        GTEST_SKIP() << "runs in a child process";
    Bytes image = child_image(ZK_ENTRY_MAIN);
    std::string launcher = current_dir() + "/logged.exe";
    time_t now = time(NULL);
    struct tm* t = localtime(&now);
    char log[MAX_PATH];
    // The log's name is the launcher path, a dot and the local date as eight digits: year, month,
    // day. localtime counts years from 1900 and months from 0, hence the two additions.
    snprintf(log, sizeof log, "%s.%04d%02d%02d", launcher.c_str(), t->tm_year + 1900, t->tm_mon + 1, t->tm_mday);
    // A log left by an earlier run today would make the first half of the test fail.
    remove(log);
    // The counter belongs to the process and other runs may have raised it, so only the difference
    // is checked.
    int before = zk_log_begin_written;
    PathBlock first("c:/zk/zkapi.dll", launcher);
    ASSERT_EQ(run_launched(image, 0, 0, 0, first), 0);
    EXPECT_EQ(zk_log_begin_written, before) << "no log of today yet";
    ASSERT_TRUE(write_file(log, "x\n", 2));
    // The first run has already replaced the launcher path in its block, so the second needs a new
    // one.
    PathBlock second("c:/zk/zkapi.dll", launcher);
    ASSERT_EQ(run_launched(image, 0, 0, 0, second), 0);
    EXPECT_EQ(zk_log_begin_written, before + 1);
    remove(log);
}

TEST(RunEnvChild, FailedRunKeepsTheEnvironmentUntouched)
{
    if (!in_child())
        GTEST_SKIP() << "runs in a child process";
    Bytes image = child_image(ZK_ENTRY_MAIN);
    PathBlock good("c:/zk/good/zkapi.dll", current_dir() + "/good.exe");
    // A good run first gives the record a known content for the failed run to leave alone.
    ASSERT_EQ(run_launched(image, 0, 0, 0, good), 0);
    // A body of 1 MB does not fit in the buffer, so the run ends with 3 before the entry is called
    // or the record is changed.
    image_header_of(image)->body_length = 1 << 20;
    PathBlock bad("c:/zk/bad/zkapi.dll", current_dir() + "/bad.exe");
    EXPECT_EQ(run_launched(image, 0, 0, 0, bad), 3);
    EXPECT_EQ(g_ran, 0);
    EXPECT_STREQ(zk_run_env.program_dir, "c:/zk/good/");
}

TEST(ImageRunHandle, LibraryHandleHoldsItsOwnCopyOfTheExports)
{
    TestImage t;
    t.code = code_store_to_a1(5);
    Bytes entry;
    // The entry's first field is its whole length: 2 bytes for the field itself, 4 and 4 for the
    // two numbers and 3 for the name make 13.
    put16(entry, 13);
    put32(entry, 0x1234);
    put32(entry, 0);
    entry.insert(entry.end(), {'a', 'b', 'c'});
    t.exports = entry;
    for (bool bound : {true, false}) {
        TestImage ti = t;
        if (!bound) {
            ti.fixups = {0};   // a field whose content names no inner function
        }
        Bytes image = build_image(ti);
        const ImageHeader* header = image_header_of(image);
        RunResult record;
        memset(&record, 0, sizeof record);
        record.pointer_width = ZK_BUILD_POINTER_WIDTH;
        // A value that is neither null nor a real handle shows that a failed run really clears it.
        LibraryHandle* handle = (LibraryHandle*)1;
        int out = 0;
        testing::internal::CaptureStdout();
        int rc = image_run(header, (int)image.size(), (intptr_t)&out, 0, 0, 0, NULL, &record, &record, &handle);
        std::string printed = testing::internal::GetCapturedStdout();
        // The return code is 0 in both cases; a failed binding shows only in the null handle, the
        // empty record and the printed text.
        EXPECT_EQ(rc, 0);
        if (!bound) {
            EXPECT_EQ(handle, nullptr);
            EXPECT_EQ(out, 0);
            EXPECT_EQ(record.module_memory, nullptr);
            EXPECT_NE(printed.find("run error"), std::string::npos) << printed;
            continue;
        }
        EXPECT_EQ(out, 5);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(memcmp(handle->head.image_magic, ZK_IMAGE_MAGIC, ZK_IMAGE_MAGIC_LENGTH), 0);
        EXPECT_EQ(handle->head.format_version, ZK_IMAGE_VERSION);
        EXPECT_EQ(handle->head.total_length, 0) << "only magic and version in the head";
        ASSERT_EQ(handle->export_table_length, (int)entry.size());
        const char* in_image = (const char*)header + ZK_IMAGE_HEADER_SIZE + header->exports_offset;
        // The table must lie outside the image, so that the handle stays usable once the image
        // buffer is gone.
        EXPECT_NE(handle->export_table, in_image);
        EXPECT_EQ(memcmp(handle->export_table, entry.data(), entry.size()), 0);
        EXPECT_EQ(handle->module_memory, record.module_memory);
        EXPECT_EQ(handle->code_base, record.code_base);
        EXPECT_EQ(handle->references, 0);
        // The table, the handle and the module memory are three separate allocations, and here the
        // caller releases each of them.
        free(handle->export_table);
        free(handle);
        ZK_execFree(record.module_memory);
    }
}

// Handlers fill this from index 0 in the order they are called; index 7 is kept for the exit
// routine, which writes there directly.
static int g_handler_log[8];
static int g_handler_count;
static void handler_one(void) { g_handler_log[g_handler_count++] = 1; }
static void handler_two(void) { g_handler_log[g_handler_count++] = 2; }
static void handler_three(void) { g_handler_log[g_handler_count++] = 3; }

// Called from inside the image, so the handlers are registered while the run is in progress. The
// -1 stored through the argument proves that the call happened.
static void register_handlers(void* exit_seen)
{
    run_atexit(handler_one);
    run_atexit(handler_two);
    run_atexit(handler_three);
    *(int*)exit_seen = -1;
}

TEST(RunAtexit, HandlersOfAPlainRunRunBeforeItsImageIsFreedLastFirst)
{
    int exit_seen = 0;
    TestImage t;
    t.code = code_call_absolute((const void*)register_handlers);
    // The calling code takes at most 21 bytes, so the exit routine can start at 0x40.
    pad_to(t.code, 0x40);
    Bytes exit_code = code_store_absolute((const void*)&g_handler_log[7], 9);
    t.code.insert(t.code.end(), exit_code.begin(), exit_code.end());
    t.exit_offset = 0x40;
    Bytes image = build_image(t);
    g_handler_count = 0;
    ASSERT_EQ(ZK_functionRun((const char*)image.data(), (int)image.size(), (intptr_t)&exit_seen, 0, 0, 0,
                             ZK_RUN_RESULT_QUIET, NULL),
              0);
    EXPECT_EQ(exit_seen, -1);
    ASSERT_EQ(g_handler_count, 3);
    // Registered as one, two, three, the handlers are called in reverse, which makes the log 3, 2,
    // 1.
    EXPECT_EQ(g_handler_log[0], 3);
    EXPECT_EQ(g_handler_log[1], 2);
    EXPECT_EQ(g_handler_log[2], 1);
    EXPECT_EQ(g_handler_log[7], 9) << "the exit routine ran too";

    // A second run starts with no handlers of the first.
    g_handler_count = 0;
    TestImage plain;
    plain.code = code_store_to_a1(1);
    image = build_image(plain);
    ASSERT_EQ(ZK_functionRun((const char*)image.data(), (int)image.size(), (intptr_t)&exit_seen, 0, 0, 0,
                             ZK_RUN_RESULT_QUIET, NULL),
              0);
    // The count stays at 0 only if the first run emptied the list of handlers after calling them.
    EXPECT_EQ(g_handler_count, 0);
}
