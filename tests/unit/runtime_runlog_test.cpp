// The dated run log, with the launcher's path set in the run environment.
#include <gtest/gtest.h>
#include <windows.h>
#include <direct.h>
#include <string.h>
#include <time.h>
#include <string>
#include <vector>

#include "test_support.h"
#include "zkrt.h"
#include "zkinternal.h"
#include "run_environment.h"

// Drives the run log inside the test process by writing the launcher's path into zk_run_env, then
// reads the log back as text. The log's name is that path plus a dot and the local date, which
// this function builds independently. A run begins with log_run_start, writes lines and ends with
// close_log; calling log_run_start again plays the next program run on the same file. How the file
// ends then decides whether a crash is noted.
static std::string today_suffix()
{
    time_t t = time(NULL);
    char s[16];
    strftime(s, sizeof s, ".%Y%m%d", localtime(&t));
    return s;
}

class RunLog : public ::testing::Test {
protected:
    std::string base, today;
    // Removes the logs of earlier runs, since an existing file changes what the next run writes: a
    // begin line, and perhaps a crash line.
    void SetUp() override
    {
        std::string dir = std::string(zk_run_env.program_dir) + "runlog_test/";
        _mkdir(dir.c_str());
        base = dir + "launcher.exe";
        today = base + today_suffix();
        DeleteFileA(today.c_str());
        DeleteFileA((base + ".20000101").c_str());
        set_base(base);
    }
    // The run environment is shared by the whole process, so the base is emptied again and later
    // tests do not log.
    void TearDown() override { set_base(""); }
    static void set_base(const std::string& b)
    {
        // Clears the whole buffer, because the library keeps the date suffix behind the base path
        // and an old one must not remain. Length and text have to be set together, and clearing
        // the flag lets a begin line be written again.
        memset(zk_run_env.log_base, 0, sizeof zk_run_env.log_base);
        snprintf(zk_run_env.log_base, sizeof zk_run_env.log_base, "%s", b.c_str());
        zk_run_env.log_base_length = (int32_t)b.size();
        zk_log_begin_written = 0;
    }
    void line(const char* text) { ZKC_log(NULL, "run.c", 7, text, (int)strlen(text)); }
    // A NULL text with length -1 is the call that writes the closing lines.
    void close_log() { ZKC_log(NULL, NULL, 0, NULL, -1); }
};

TEST_F(RunLog, NothingOutsideLauncherRuns)
{
    set_base("");
    log_run_start();
    line("text");
    EXPECT_EQ(ZKCC_log(NULL, "run.c", 1, "%d", 5), 0);
    close_log();
    EXPECT_EQ(text_of(today), "<missing>");
}

TEST_F(RunLog, LineForm)
{
    log_run_start();
    line("hello");
    // The length of 3 covers the zero byte in the middle, so the text must not be cut there.
    ZKC_log(NULL, "c:/abs/x.c", 8, "a\0b", 3);
    ZKC_log(NULL, "file:///c:/abs/y.c", 9, "", 0);
    std::string log = text_of(today);
    EXPECT_EQ(log.find("Program begin running"), std::string::npos) << "a new log gets no begin line";
    std::string src = "    " + std::string(zk_run_env.program_dir) + "run.c(7) ";
    ASSERT_EQ(log.compare(0, src.size(), src), 0) << log;
    // "    <dir>run.c(7) HH:MM:SS - hello\n"
    size_t dash = src.size() + 8;
    EXPECT_EQ(log[src.size() + 2], ':');
    EXPECT_EQ(log.compare(dash, 9, " - hello\n"), 0) << log;
    EXPECT_NE(log.find("    c:/abs/x.c(8) "), std::string::npos) << log;
    EXPECT_NE(log.find(std::string(" - a\0b\n", 7)), std::string::npos) << "zeros written as they are";
    EXPECT_NE(log.find("    c:/abs/y.c(9) "), std::string::npos) << log;
}

TEST_F(RunLog, CleanRunsGetNoCrashLine)
{
    // The first pass creates the file and writes no begin line, the second finds it there and
    // writes one. That gives one begin line but two closing lines.
    for (int run = 0; run < 2; run++) {
        log_run_start();
        line("working");
        close_log();
    }
    std::string log = text_of(today);
    EXPECT_EQ(count_of(log, "Program Crashed Here"), 0) << log;
    EXPECT_EQ(count_of(log, "Program begin running " + std::string(50, '.') + " "), 1) << log;
    EXPECT_EQ(count_of(log, "//" + today + "  Program normally exit.  "), 2) << log;
    EXPECT_EQ(count_of(log, "    ------------------------------EndofLog\n"), 2);
    EXPECT_EQ(log.substr(log.size() - 9), "EndofLog\n");
}

TEST_F(RunLog, RunWithoutClosingLineMakesNextRunReportACrash)
{
    log_run_start();
    line("then the program died");
    log_run_start();    // the next run
    line("next run");
    close_log();
    std::string log = text_of(today);
    std::string crash = "Program Crashed Here " + std::string(101, 'X') + "\n";
    EXPECT_EQ(count_of(log, crash), 1) << log;
    size_t at = log.find(crash);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(log.find("Program begin running", at), at + crash.size()) << "the begin line follows";
}

TEST_F(RunLog, LongLogIsJudgedByItsEnd)
{
    log_run_start();
    // The 100 lines bring the log past 6144 bytes, so its closing line lies far from the start.
    for (int i = 0; i < 100; i++)
        line("a line that makes the log grow well past four kilobytes ...........");
    close_log();
    log_run_start();
    close_log();
    std::string log = text_of(today);
    ASSERT_GT(log.size(), 4096u * 1.5);
    EXPECT_EQ(count_of(log, "Program Crashed Here"), 0) << "a long cleanly ended log is no crash";
    // This line follows the closing one, so the log no longer ends cleanly and the next start
    // reports one crash.
    line("more");
    log_run_start();
    EXPECT_EQ(count_of(text_of(today), "Program Crashed Here"), 1);
}

TEST_F(RunLog, FormattedLines)
{
    log_run_start();
    EXPECT_EQ(ZKCC_log(NULL, "run.c", 3, "%s", ""), 0);
    EXPECT_EQ(text_of(today), "<missing>") << "an empty text logs nothing";
    std::string big(5000, 'b');
    // The exact value for a text that is too long is left open; it must just not be positive.
    EXPECT_LE(ZKCC_log(NULL, "run.c", 3, "%s", big.c_str()), 0);
    EXPECT_EQ(text_of(today), "<missing>") << "a text that does not fit logs nothing";
    EXPECT_EQ(ZKCC_log(NULL, "run.c", 3, "n=%d", 42), 0);
    EXPECT_NE(text_of(today).find(" - n=42\n"), std::string::npos);
}

TEST_F(RunLog, ChangeOfDateStepsToTheNextFile)
{
    log_run_start();
    line("yesterday");
    // The name was last built on another day.
    std::string old_name = base + ".20000101";
    // The suffix sits right behind the base path, and + 1 skips its dot. Together with the renamed
    // file this looks like a log begun on another day.
    memcpy(zk_run_env.log_base + base.size() + 1, "20000101", 8);
    std::string yesterday_log = text_of(today);
    ASSERT_TRUE(MoveFileA(today.c_str(), old_name.c_str()));
    line("today");
    close_log();
    std::string old_log = text_of(old_name);
    // The old log gains exactly one line, without a line end, that names its successor.
    EXPECT_EQ(old_log, yesterday_log + "//Step to next log file: " + today);
    std::string log = text_of(today);
    // The new log's first line ends in "EndofLog" too.
    std::string cont = "//Continue from last log file: " + old_name + "    EndofLog\n";
    EXPECT_EQ(log.compare(0, cont.size(), cont), 0) << log;
    EXPECT_EQ(count_of(log, "Program Crashed Here"), 0);
    EXPECT_EQ(count_of(log, " - today\n"), 1);
}
