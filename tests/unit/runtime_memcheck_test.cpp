// The report's message texts, taken through the message seam, in a report
// written once by this process into a directory of its own.
#include <gtest/gtest.h>
#include <direct.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "test_support.h"
#include "zkrt.h"
#include "zkinternal.h"
#include "run_environment.h"

static int released_state;
static void release_state(void) { released_state++; }

// Texts as the message file gives them; the note's text is a format.
static int message_line(int number, char* buffer, int capacity)
{
    const char* text = NULL;
    switch (number) {
    case 5003: text = "C5003: free of a pointer that is not a malloc block"; break;
    case 5007: text = "C5007: block of new not deleted"; break;
    case 6000: text = "allocated at %s(%d) by %s %n%x%p %%"; break;
    default: return 0;
    }
    return snprintf(buffer, (size_t)capacity, "%s", text);
}

TEST(MemoryCheck, ReportTakesMessageTextsAndNeverFormatsWithThem)
{
    char saved[ZK_RUN_PATH_MAX];
    memcpy(saved, zk_run_env.program_dir, sizeof saved);
    std::string dir = std::string(saved) + "memcheck_test/";
    _mkdir(dir.c_str());
    remove((dir + "z.mem").c_str());
    snprintf(zk_run_env.program_dir, sizeof zk_run_env.program_dir, "%s", dir.c_str());
    zk_message_line_hook = message_line;
    zk_saved_state_release_hook = release_state;

    void* q = ZKC_malloc("c:/src/m.cpp", -30, 8);     // operator new
    ZKC_free("c:/src/m.cpp", 31, q);                  // released as malloc: kept
    ZKC_free("c:/src/m.cpp", 31, q);                  // the same misuse again
    zk_memcheck_report();

    memcpy(zk_run_env.program_dir, saved, sizeof saved);
    zk_message_line_hook = NULL;
    zk_saved_state_release_hook = NULL;
    EXPECT_EQ(released_state, 1) << "the saved state goes first";
    std::vector<unsigned char> d;
    ASSERT_TRUE(read_file(dir + "z.mem", d));
    std::string report(d.begin(), d.end());
    std::string expected = "Memory or Resource allocate Errors:\n\n"
                           "c:/src/m.cpp(30) : RunErr C5007: block of new not deleted\n"
                           "c:/src/m.cpp(31) : RunErr C5003: free of a pointer that is not a malloc block\n"
                           "\t\tallocated at c:/src/m.cpp(30) by new %n%x%p %\n"
                           "\n2 errors\nsee errors in file - \"" + dir + "z.mem\"";
    EXPECT_EQ(report, expected) << "the repeated misuse counts once";
    free(q);
}
