// The line of the on-screen debug print.
#include <gtest/gtest.h>
#include <string>

#include "zkrt.h"
#include "zkinternal.h"

// Checks the debug print by its text: the expected lines are built by hand and filled with blanks
// to 512 characters, the length the formatter returns, so text passed here must not be longer.
static std::string padded(const std::string& s) { return s + std::string(512 - s.size(), ' '); }

TEST(DebugPrint, LineForms)
{
    char line[513];
    EXPECT_EQ(zk_debug_line(line, NULL, 1, -2, 3, false, 4, 0, 255, 7), 512);
    EXPECT_EQ(std::string(line), padded("null    1   -2   3   4   ff --------------- 7"));
    // The flag picks the number shown: false printed the integer 4 above, true prints the double
    // 2.5.
    zk_debug_line(line, "x=", 0, 0, -9, true, 0, 2.5, -1, 0);
    std::string hex = sizeof(void*) == 8 ? "ffffffffffffffff" : "ffffffff";
    EXPECT_EQ(std::string(line), padded("x=    0   0   -9   2.500000   " + hex + " --------------- 0"));
    std::string long_text(600, 'a');
    zk_debug_line(line, long_text.c_str(), 1, 2, 3, false, 4, 0, 5, 6);
    EXPECT_EQ(std::string(line), padded(std::string(511, 'a')));
}

TEST(DebugPrint, PaintsWithoutAWindow)
{
    const uint16_t wide[] = {0x4E00, 'w', 0};
    ppoo0(NULL, 1, 2, 3, 4, 5);
    ppoo1("text", 1, 2, 3, 4.5, 5);
    wppoo0(wide, 1, 2, 3, 4, 5);
    wppoo1(NULL, 1, 2, 3, 4.5, 5);
}
