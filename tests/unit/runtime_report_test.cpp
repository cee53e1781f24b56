// The memory and resource report z.mem, written at the library's shut-down
// in child programs, each in a directory of its own (its program directory).
#include <gtest/gtest.h>
#include <windows.h>
#include <direct.h>
#include <stdio.h>
#include <string>
#include <vector>

#include "test_support.h"
#include "process_start.h"
#include "zkrt.h"

#if defined(_WIN64)
// Starts report_child.exe once per scenario and compares the z.mem report it leaves with the
// expected lines. run_child gives each case its own directory with a copy of the child, because
// the library writes the report beside the running program. The child loads the library named on
// its command line, and its output, exit code and result file come back through ChildRun. The
// tests then count report lines by source line number and error code, so those numbers must agree
// with the child's scenarios.
static const char* const lib_file = "zkapi64.dll";
#else
static const char* const lib_file = "zkapi32.dll";
#endif

static std::string bin_dir()
{
    // The cut keeps the last separator, so callers can append a file name directly.
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof path);
    std::string s(path);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

// A case directory holding a copy of the child; its stdout goes to stdout.txt.
struct ChildRun {
    std::string dir;
    int exit_code;
    // A file that does not exist reads as "<missing>", which is how the tests tell no report from
    // an empty one.
    std::string report() const { return text_of(dir + "z.mem"); }
    // Standard output in text mode: line ends without their '\r'.
    std::string out() const
    {
        std::string s = text_of(dir + "stdout.txt"), t;
        for (char c : s)
            if (c != '\r')
                t += c;
        return t;
    }
    std::string result() const { return text_of(dir + "child_result.txt"); }
};

static ChildRun run_child(const std::string& scenario, const std::string& case_dir, bool with_viewer = false)
{
    ChildRun run;
    std::string root = bin_dir() + "report_cases/";
    _mkdir(root.c_str());
    run.dir = root + case_dir + "/";
    _mkdir(run.dir.c_str());
    // Files of an earlier test run would pass for results of this one. A left-over zk.exe would
    // also act as a viewer and keep the report from being printed.
    const char* stale[] = {"z.mem", "z.mem.first", "stdout.txt", "child_result.txt", "viewer_args.txt", "zk.exe"};
    for (const char* f : stale)
        DeleteFileA((run.dir + f).c_str());
    std::string exe = run.dir + "report_child.exe";
    EXPECT_TRUE(CopyFileA((bin_dir() + "report_child.exe").c_str(), exe.c_str(), FALSE));
    // The viewer is the same child program under the name zk.exe; it records its arguments in
    // viewer_args.txt.
    if (with_viewer)
        EXPECT_TRUE(CopyFileA((bin_dir() + "report_child.exe").c_str(), (run.dir + "zk.exe").c_str(), FALSE));

    // The TRUE makes the file handle inheritable; without it the child could not write to it as
    // its standard output.
    SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, TRUE};
    HANDLE out = CreateFileA((run.dir + "stdout.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, NULL);
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    // Both streams share one file, so an empty out() also means that nothing went to standard
    // error.
    si.hStdError = out;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    // The program and library paths are quoted because directories may hold spaces, as in "exit
    // again". The string must stay writable, since its buffer is handed over as the command line.
    std::string command = "\"" + exe + "\" \"" + bin_dir() + lib_file + "\" " + scenario;
    PROCESS_INFORMATION pi;
    // Stays -1 if the child cannot be started, so the tests' check for exit code 0 fails.
    run.exit_code = -1;
    if (start_process(exe.c_str(), &command[0], TRUE, run.dir.c_str(), &si, &pi)) {
        // The output and report are read only after the child has ended, when they are complete.
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        run.exit_code = (int)code;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(out);
    return run;
}

// The program directory as the library computes it: lower-case, '/'.
static std::string as_program_dir(std::string s)
{
    // For example "C:\Bin\" becomes "c:/bin/". The cast is needed because tolower is undefined for
    // negative char values.
    for (char& c : s)
        c = c == '\\' ? '/' : (char)tolower((unsigned char)c);
    return s;
}

TEST(MemoryReport, CleanRunWritesNoReport)
{
    ChildRun run = run_child("clean", "clean");
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.report(), "<missing>");
    EXPECT_EQ(run.out(), "");
}

TEST(MemoryReport, LeaksAreListedOncePerLineAndKind)
{
    ChildRun run = run_child("leak", "leak");
    ASSERT_EQ(run.exit_code, 0);
    std::string report = run.report();
    std::string src = as_program_dir(run.dir) + "child.cpp";
    // rfind with position 0 can match at the very start only, so this tests for a prefix.
    EXPECT_EQ(report.rfind("Memory or Resource allocate Errors:\n\n", 0), 0u) << report;
    EXPECT_EQ(count_of(report, src + "(10) : RunErr C5000"), 1) << report;
    EXPECT_EQ(count_of(report, src + "(10) : RunErr C5001"), 1) << report;
    std::string tail = "\n2 errors\nsee errors in file - \"" + as_program_dir(run.dir) + "z.mem\"";
    // A report shorter than the expected tail is compared whole, because size() - tail.size()
    // would wrap around. The text ends right after the closing quote, without a line end.
    EXPECT_EQ(report.size() >= tail.size() ? report.substr(report.size() - tail.size()) : report, tail);
    // Without a viewer the report is printed.
    EXPECT_EQ(run.out(), report + "\n");
}

TEST(MemoryReport, MisuseAndOverflowLines)
{
    ChildRun run = run_child("misuse", "misuse");
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.result(), "fclose=-1 still_open=1 realloc_kept=1 realloc_null=1 calloc_overflow=1\n");
    std::string report = run.report();
    std::string src = as_program_dir(run.dir) + "child.cpp";
    // Each row stands for one counted error, six in all. The C6000 note is a second line of the
    // error above it and adds nothing to the count.
    const struct { const char* what; std::string line; } lines[] = {
        {"double free", src + "(22) : RunErr C5003\n"},
        {"free of a block of new, with the note", src + "(31) : RunErr C5003\n\t\tC6000\n"},
        {"the block of new still held", src + "(30) : RunErr C5007\n"},
        {"fclose of an untracked stream", src + "(50) : RunErr C5005\n"},
        {"realloc of an unregistered block", src + "(60) : RunErr C5006\n"},
        {"one byte past the end", src + "(40) errdata="},
    };
    for (auto& l : lines)
        EXPECT_EQ(count_of(report, l.line), 1) << l.what << "\n" << report;
    // Offsets start at 0, so position 10 in a block of 10 bytes is the first byte past its end.
    EXPECT_NE(report.find("  overPos=10 memLen=10 : RunErr alocated memory has been written overflow.\n"),
              std::string::npos) << report;
    EXPECT_EQ(count_of(report, "(70)"), 0) << "a realloc of NULL is a plain allocation";
    EXPECT_EQ(count_of(report, "(80)"), 0);
    EXPECT_NE(report.find("\n6 errors\n"), std::string::npos) << report;
}

TEST(MemoryReport, OtherTrackedVariants)
{
    ChildRun run = run_child("variants", "variants");
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.result(), "aligned=1 move_refused=1 grown=1 ids=1 refused=0 kept=1 msize=33 read=1\n");
    std::string report = run.report();
    std::string src = as_program_dir(run.dir) + "child.cpp";
    // These 13 rows match the total of 13 errors below; a new row needs a matching scenario line
    // in the child and a new total.
    const struct { const char* what; std::string line; } lines[] = {
        {"free of an aligned block, with the note", src + "(101) : RunErr C5003\n\t\tC6000\n"},
        {"the aligned block still held", src + "(100) : RunErr C5100\n"},
        {"aligned free of an unregistered block", src + "(103) : RunErr C5101\n"},
        {"realloc of an aligned block", src + "(104) : RunErr C5006\n"},
        {"executable free of an unregistered block", src + "(112) : RunErr C5103\n"},
        {"grown block, record moved to the last growth", src + "(121) : RunErr C5002\n"},
        {"hash table moved by its add", src + "(131) : RunErr C5002\n"},
        {"hash add to an unregistered table", src + "(132) : RunErr C5006\n"},
        {"strdup", src + "(150) : RunErr C5000\n"},
        {"readfile buffer", src + "(160) : RunErr C5000\n"},
        {"conversion copy", src + "(170) : RunErr C5000\n"},
        {"stream", src + "(180) : RunErr C5004\n"},
        {"compressed buffer", src + "(190) : RunErr C5000\n"},
    };
    for (auto& l : lines)
        EXPECT_EQ(count_of(report, l.line), 1) << l.what << "\n" << report;
    // Lines whose blocks must not be reported. For (120) and (130) the record has moved on: the
    // later calls at (121) and (131) are named instead.
    const char* released[] = {"(110)", "(111)", "(120)", "(130)", "(140)", "(141)"};
    for (const char* r : released)
        EXPECT_EQ(count_of(report, r), 0) << r << "\n" << report;
    EXPECT_EQ(count_of(report, "C6000"), 1) << report;
    EXPECT_NE(report.find("\n13 errors\n"), std::string::npos) << report;
}

TEST(MemoryReport, SecondLoadInTheSameProcessWritesNoSecondReport)
{
    ChildRun run = run_child("twice", "twice");
    ASSERT_EQ(run.exit_code, 0);
    // The first load's report is found under z.mem.first. A z.mem present after that would have
    // come from the second load.
    std::string first = text_of(run.dir + "z.mem.first");
    EXPECT_NE(first.find("child.cpp(10) : RunErr C5000"), std::string::npos) << first;
    EXPECT_EQ(run.report(), "<missing>");
}

TEST(MemoryReport, ExitWithoutUnloadWritesTheReport)
{
    ChildRun run = run_child("exit", "exit");
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_NE(run.report().find("child.cpp(10) : RunErr C5000"), std::string::npos) << run.report();
    // Another process's report never keeps this one from being written.
    ChildRun again = run_child("exit", "exit again");
    EXPECT_NE(again.report().find("child.cpp(10) : RunErr C5000"), std::string::npos);
}

TEST(MemoryReport, ViewerGetsQuotedPaths)
{
    ChildRun run = run_child("viewer", "with viewer", true);
    ASSERT_EQ(run.exit_code, 0);
    std::string args;
    // The viewer runs on its own: wait until it has written both lines, not only made the file.
    std::string want = "/zkmem\n" + as_program_dir(run.dir) + "z.mem\n";
    // Polls up to 500 times with 20 ms between, about ten seconds, and stops early once the text
    // is complete.
    for (int i = 0; i < 500 && (args = text_of(run.dir + "viewer_args.txt")) != want; i++)
        Sleep(20);
    EXPECT_EQ(args, want);
    EXPECT_EQ(run.out(), "") << "shown by the viewer, not printed";
}
