// The message format walker: each conversion takes its argument by the kind given.
#include <gtest/gtest.h>
#include <string>

#include "msgformat.h"

static std::string fmt(const char* f, std::initializer_list<ZkArg> args, int capacity = 256)
{
    std::string out((size_t)capacity, '\xEE');
    ZkArg a[8];
    int n = 0;
    for (const ZkArg& x : args)
        a[n++] = x;
    int len = zk_format(&out[0], capacity, f, a, n);
    EXPECT_EQ(strlen(out.c_str()), (size_t)len) << f;
    return out.substr(0, (size_t)len);
}

TEST(FormatWalker, ConversionsByKind)
{
    struct Case { const char* format; std::string expected; };
    ZkArg t = zk_arg_text("abc"), i = zk_arg_int(-42), big = zk_arg_int(0x123456789LL), r = zk_arg_real(2.5);
    EXPECT_EQ("x abc y", fmt("x %s y", { t }));
    EXPECT_EQ("-42|abc", fmt("%d|%s", { i, t }));
    EXPECT_EQ("  -42", fmt("%5d", { i }));
    EXPECT_EQ("-42  |", fmt("%-5d|", { i }));
    EXPECT_EQ("ab", fmt("%.2s", { t }));
    EXPECT_EQ("4886718345", fmt("%lld", { big }));
    EXPECT_EQ("591751049", fmt("%d", { big }));     // %d shows the low 32 bits
    EXPECT_EQ("ffffffd6", fmt("%x", { i }));
    EXPECT_EQ("2.500000", fmt("%f", { r }));
    EXPECT_EQ("A", fmt("%c", { zk_arg_int('A') }));
    EXPECT_EQ("100%", fmt("100%%", {}));
}

// Entries whose conversions do not match their arguments print, never crash.
TEST(FormatWalker, WrongEntriesAreHarmless)
{
    ZkArg t = zk_arg_text("name"), i = zk_arg_int(7);
    EXPECT_EQ("7", fmt("%s", { i }));                 // an integer where a text was asked for
    EXPECT_EQ("name", fmt("%d", { t }));              // a text where a number was asked for
    EXPECT_EQ("7 name  ", fmt("%s %s %s %s", { i, t }));  // more conversions than arguments
    EXPECT_EQ("a -b", fmt("a %n%sb", { zk_arg_text("-") }));
    EXPECT_EQ("%y %", fmt("%y %", {}));
    EXPECT_EQ("name", fmt("%*s", { t }));             // no argument taken for '*'
    EXPECT_EQ("7.000000", fmt("%f", { i }));
    std::string wide = fmt("%999999999d", { i }, 64);
    EXPECT_EQ(63u, wide.size());                      // cut to the buffer
}

TEST(FormatWalker, CapacityBoundsTheText)
{
    EXPECT_EQ("abcd", fmt("abcdefgh", {}, 5));
    EXPECT_EQ("na", fmt("%s", { zk_arg_text("name") }, 3));
    EXPECT_EQ("", fmt("text", {}, 1));
    char one = 'x';
    EXPECT_EQ(0, zk_format(&one, 0, "abc", NULL, 0));
    EXPECT_EQ('x', one);
}
