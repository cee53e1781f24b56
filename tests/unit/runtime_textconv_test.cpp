// Text conversion between UTF-8, GBK and UTF-16, reached through the exports.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "zkrt.h"

// Runs the text conversions over tables of cases and compares exact results, including cut,
// unmappable and malformed input. In the names the target letter comes before the source letter: u
// is UTF-8, m is GBK and w is UTF-16, so ZK_strcpyuw turns UTF-16 into UTF-8. The strcpy forms
// fill a caller's buffer of a given size and return the length written, the strdup forms return a
// block to be freed, and a NULL target returns a single character's code. A source length of -1
// means up to the zero.
typedef std::basic_string<uint16_t> U16;

// Takes ints because values above 0x7F would be narrowing errors in a list of char. The result may
// hold zero bytes.
static std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s += (char)c;
    return s;
}

static U16 units(std::initializer_list<int> u)
{
    U16 s;
    for (int c : u)
        s += (uint16_t)c;
    return s;
}

// Byte-producing conversions from UTF-16: (dest, size, src, len).
typedef int (*FromWide)(char*, int, const uint16_t*, int);
// Unit-producing conversions from bytes.
typedef int (*ToWide)(uint16_t*, int, const char*, int);
// Byte-to-byte conversions.
typedef int (*Bytes)(char*, int, const char*, int);

TEST(TextConversion, FromUtf16)
{
    // The size includes the zero. With size 4 the three bytes of U+4E00 fit and 'A' is dropped;
    // with size 3 they do not, so that character is skipped and 'A' still goes in. Surrogates are
    // encoded one by one, so 0xD83D becomes ED A0 BD.
    const struct { const char* what; FromWide fn; U16 src; int size; std::string out; } cases[] = {
        {"uw U+4E00", ZK_strcpyuw, units({0x4E00}), 16, bytes({0xE4, 0xB8, 0x80})},
        {"uw U+00E9 is never encoded", ZK_strcpyuw, units({0xE9}), 16, bytes({0x01})},
        {"uw U+0100 is never encoded", ZK_strcpyuw, units({0x100}), 16, bytes({0x01})},
        {"uw U+0101 two bytes", ZK_strcpyuw, units({0x101}), 16, bytes({0xC4, 0x81})},
        {"uw ASCII", ZK_strcpyuw, units({'a', 'b'}), 16, "ab"},
        {"uw surrogates stay apart", ZK_strcpyuw, units({0xD83D, 0xDE00}), 16,
         bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80})},
        {"uw size 3 skips the 3-byte character", ZK_strcpyuw, units({0x4E00, 'A'}), 3, "A"},
        {"uw size 4 takes it and drops A", ZK_strcpyuw, units({0x4E00, 'A'}), 4, bytes({0xE4, 0xB8, 0x80})},
        {"mw U+4E00", ZK_strcpymw, units({0x4E00}), 16, bytes({0xD2, 0xBB})},
        {"mw U+00E9 one byte", ZK_strcpymw, units({0xE9}), 16, bytes({0xE9})},
        {"mw euro sign", ZK_strcpymw, units({0x20AC}), 16, bytes({0x80})},
        {"mw U+F8F5", ZK_strcpymw, units({0xF8F5}), 16, bytes({0xFF})},
        {"mw unmappable", ZK_strcpymw, units({0x0E01, 'x'}), 16, "?x"},
        {"mw pinyin letter", ZK_strcpymw, units({0x0101}), 16, bytes({0xA8, 0xA1})},
        {"mw surrogate", ZK_strcpymw, units({0xD800}), 16, "?"},
        {"mw best fit is not taken", ZK_strcpymw, units({0x0100}), 16, "?"},
        {"mw size 2 skips a pair, keeps later ASCII", ZK_strcpymw, units({0x4E00, 'z'}), 2, "z"},
    };
    for (auto& c : cases) {
        char out[32];
        // The filler is not zero, so a zero found at out[n] must have been written by the
        // conversion.
        memset(out, 0x55, sizeof out);
        int n = c.fn(out, c.size, c.src.data(), (int)c.src.size());
        EXPECT_EQ(std::string(out, n > 0 ? n : 0), c.out) << c.what;
        EXPECT_EQ(n, (int)c.out.size()) << c.what;
        EXPECT_EQ(out[n], 0) << c.what << ": terminated";
    }
}

TEST(TextConversion, ToUtf16)
{
    // Bad input is not replaced by one common mark. In UTF-8, stray continuation bytes and
    // four-byte leads vanish, but the lead of a cut sequence stays as its own value. In GBK, a
    // pair without a character gives '?', while a lone high byte keeps its value.
    const struct { const char* what; ToWide fn; std::string src; int size; U16 out; } cases[] = {
        {"wu mark dropped", ZK_strcpywu, bytes({0xEF, 0xBB, 0xBF, 'A'}), 16, units({'A'})},
        {"wu mark dropped in the middle", ZK_strcpywu, bytes({'A', 0xEF, 0xBB, 0xBF, 'B'}), 16, units({'A', 'B'})},
        {"wu three bytes", ZK_strcpywu, bytes({0xE4, 0xB8, 0x80}), 16, units({0x4E00})},
        {"wu two bytes", ZK_strcpywu, bytes({0xC3, 0xA9}), 16, units({0xE9})},
        {"wu cut sequence keeps its lead", ZK_strcpywu, bytes({0xE4, 0xB8}), 16, units({0xE4})},
        {"wu stray continuation dropped", ZK_strcpywu, bytes({0x80, 'a'}), 16, units({'a'})},
        {"wu four-byte lead dropped", ZK_strcpywu, bytes({0xF0, 0x9F, 0x98, 0x80, 'z'}), 16, units({'z'})},
        {"wu size cuts", ZK_strcpywu, "abc", 3, units({'a', 'b'})},
        {"wm pair", ZK_strcpywm, bytes({0xD2, 0xBB}), 16, units({0x4E00})},
        {"wm trail below 0x80 is no pair", ZK_strcpywm, bytes({0x81, 0x40}), 16, units({0x81, 0x40})},
        {"wm lone high byte keeps its value", ZK_strcpywm, bytes({'a', 0xD2}), 16, units({'a', 0xD2})},
        {"wm lead 0x80 pairs as the euro sign", ZK_strcpywm, bytes({0x80, 0xA1}), 16, units({0x20AC})},
        {"wm no character", ZK_strcpywm, bytes({0x81, 0xFF}), 16, units({'?'})},
    };
    for (auto& c : cases) {
        uint16_t out[32];
        int n = c.fn(out, c.size, c.src.data(), (int)c.src.size());
        EXPECT_EQ(U16(out, n > 0 ? n : 0), c.out) << c.what;
        EXPECT_EQ(out[n], 0) << c.what << ": terminated";
    }
}

TEST(TextConversion, ByteToByte)
{
    // The two ways to GBK differ below 0x100: U+00E9 from UTF-8 goes through the table and gives
    // A8 A6, while from UTF-16 it is written as the single byte E9. A lone 0xD2 on the way to
    // UTF-8 becomes 0x01, as units from 0x80 to 0x100 do in the cases tested above.
    const struct { const char* what; Bytes fn; std::string src; int size; std::string out; } cases[] = {
        {"um pair", ZK_strcpyum, bytes({0xD2, 0xBB}), 16, bytes({0xE4, 0xB8, 0x80})},
        {"um lone 0xD2 at the end", ZK_strcpyum, bytes({'a', 0xD2}), 16, bytes({'a', 0x01})},
        {"um pair that does not fit is skipped", ZK_strcpyum, bytes({0xD2, 0xBB, 'x'}), 3, "x"},
        {"mu three-byte sequence", ZK_strcpymu, bytes({0xE4, 0xB8, 0x80, 'q'}), 16, bytes({0xD2, 0xBB, 'q'})},
        {"mu mark dropped", ZK_strcpymu, bytes({0xEF, 0xBB, 0xBF, 'q'}), 16, "q"},
        {"mu invalid lead passes unchanged", ZK_strcpymu, bytes({0xE4, 'a'}), 16, bytes({0xE4, 'a'})},
        {"mu unmappable", ZK_strcpymu, bytes({0xE0, 0xB8, 0x81}), 16, "?"},
        {"mu two-byte sequence below 0x100 uses the table", ZK_strcpymu, bytes({0xC3, 0xA9}), 16, bytes({0xA8, 0xA6})},
        {"mu euro sign", ZK_strcpymu, bytes({0xE2, 0x82, 0xAC}), 16, bytes({0x80})},
    };
    for (auto& c : cases) {
        char out[32];
        int n = c.fn(out, c.size, c.src.data(), (int)c.src.size());
        EXPECT_EQ(std::string(out, n > 0 ? n : 0), c.out) << c.what;
        EXPECT_EQ(out[n], 0) << c.what << ": terminated";
    }
}

TEST(TextConversion, GbkOutputFillsBufferWhenSizeEqualsSourceLength)
{
    char out[4] = {9, 9, 9, 9};
    // With an explicit length equal to the size, the text fills the buffer and no zero is written.
    // Callers of this form must go by the returned count.
    EXPECT_EQ(ZK_strcpymu(out, 3, "abc", 3), 3);
    EXPECT_EQ(std::string(out, 3), "abc");
    EXPECT_EQ(out[3], 9) << "nothing written past the size";
    EXPECT_EQ(ZK_strcpymu(out, 3, "abc", -1), 2) << "a length up to the zero leaves room for it";
    EXPECT_STREQ(out, "ab");
}

TEST(TextConversion, SingleCharacterFormsAndEmptySizes)
{
    const uint16_t yi[] = {0x4E00, 0};
    const uint16_t e_acute[] = {0xE9, 0};
    // The first GBK byte is the low one in the result: D2 BB comes back as 0xBBD2.
    EXPECT_EQ(ZK_strcpymw(NULL, 0, yi, -1), 0xBBD2);
    // The single-character form returns the unit itself, where the buffer form writes 0x01 for the
    // same letter.
    EXPECT_EQ(ZK_strcpyuw(NULL, 0, e_acute, -1), 0xE9);
    EXPECT_EQ(ZK_strcpywm(NULL, 0, "\xD2\xBB", 2), 0x4E00);
    EXPECT_EQ(ZK_strcpywm(NULL, 0, "\x81\x40", 2), 0x4E02) << "the table holds pairs with low trail bytes";
    EXPECT_EQ(ZK_strcpywm(NULL, 0, "\xD2", 1), 0xD2) << "trail taken as 0";
    char out[4] = {7, 7, 7, 7};
    uint16_t wout[4] = {7, 7, 7, 7};
    // With a target but a size of 0 or less, nothing is written, not even a zero; the 7s must
    // survive.
    EXPECT_EQ(ZK_strcpyuw(out, 0, yi, -1), 0);
    EXPECT_EQ(ZK_strcpyum(out, -1, "ab", -1), 0);
    EXPECT_EQ(ZK_strcpywu(wout, 0, "ab", -1), 0);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(wout[0], 7);
    EXPECT_EQ(ZK_strcpywu(wout, 4, NULL, -1), 0) << "a NULL source is empty";
    EXPECT_EQ(wout[0], 0);
}

TEST(TextConversion, CopiesReportTheirLengths)
{
    // Starts at a value no conversion returns, so a count that was never stored would show.
    int n = -5;
    char* m = ZK_strdupmu("abc", -1, &n);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(std::string(m, 3), "abc");
    EXPECT_EQ(m[3], 0) << "a zero byte follows the copy";
    free(m);

    // Two characters of three bytes each shrink to two GBK pairs, 6 bytes to 4.
    m = ZK_strdupmu("\xE4\xB8\x80\xE4\xB8\x80", 6, &n);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::string(m, 4), "\xD2\xBB\xD2\xBB");
    free(m);

    const uint16_t w[] = {0x4E00, 'a', 0};
    char* u = ZK_strdupuw(w, -1, &n);
    EXPECT_EQ(n, 4);
    // The literal is split because 'a' is a hex digit and would otherwise be read as part of \x80.
    EXPECT_STREQ(u, "\xE4\xB8\x80" "a");
    free(u);
    char* g = ZK_strdupmw(w, 2, &n);
    EXPECT_EQ(n, 3);
    EXPECT_STREQ(g, "\xD2\xBB" "a");
    free(g);
    uint16_t* wu = ZK_strdupwu("\xE4\xB8\x80z", -1, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(U16(wu), units({0x4E00, 'z'}));
    free(wu);
    uint16_t* wm = ZK_strdupwm("\xD2\xBBz", -1, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(U16(wm), units({0x4E00, 'z'}));
    free(wm);
    // Every pair grows to three bytes: the block of 3n / 2 + 1 holds them.
    char* um = ZK_strdupum("\xD2\xBB\xD2\xBB", -1, &n);
    // For 4 source bytes the block has 3 * 4 / 2 + 1 = 7 bytes: two characters of three bytes and
    // the zero.
    EXPECT_EQ(n, 6);
    EXPECT_STREQ(um, "\xE4\xB8\x80\xE4\xB8\x80");
    free(um);
    // Even a NULL source gives a block of its own, an empty string that the caller has to free.
    char* empty = ZK_strdupuw(NULL, -1, &n);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_STREQ(empty, "");
    free(empty);
}

TEST(TextConversion, EveryMappableGbkCharacterRoundTrips)
{
    // 126 leads with the 127 trails from 0x80 up make 16002 possible pairs, and with the 63 trails
    // below 0x7F another 7938. The limits at the end lie a little under these, so a table with
    // large gaps fails.
    int pairs = 0, low_trail = 0;
    for (int lead = 0x81; lead <= 0xFE; lead++) {
        for (int trail = 0x40; trail <= 0xFE; trail++) {
            if (trail == 0x7F)
                continue;
            char gbk[3] = {(char)lead, (char)trail, 0};
            uint16_t unit;
            // The buffer form splits a pair whose trail is below 0x80 into two units, so low
            // trails are looked up through the single-character form.
            if (trail >= 0x80) {
                uint16_t w[4];
                ASSERT_EQ(ZK_strcpywm(w, 4, gbk, 2), 1);
                unit = w[0];
            } else {
                unit = (uint16_t)ZK_strcpywm(NULL, 0, gbk, 2);
            }
            // Units below 0x100 are written as one byte by design.
            if (unit == '?' || unit < 0x100)
                continue;
            uint16_t w[2] = {unit, 0};
            char back[4];
            // Going back must give exactly two bytes, equal to the pair that was started from.
            ASSERT_EQ(ZK_strcpymw(back, 4, w, 1), 2) << std::hex << lead << " " << trail;
            EXPECT_EQ((unsigned char)back[0], lead) << std::hex << unit;
            EXPECT_EQ((unsigned char)back[1], trail) << std::hex << unit;
            if (trail >= 0x80) {
                char utf8[8], again[4];
                // High trails also go by way of UTF-8, where the character takes two or three
                // bytes.
                int n = ZK_strcpyum(utf8, 8, gbk, 2);
                ASSERT_GE(n, 2);
                ASSERT_EQ(ZK_strcpymu(again, 4, utf8, n), 2);
                EXPECT_EQ(std::string(again, 2), std::string(gbk, 2));
                pairs++;
            } else {
                low_trail++;
            }
        }
    }
    // GBK holds 21,886 characters besides its user-defined areas.
    EXPECT_GT(pairs, 15000);
    EXPECT_GT(low_trail, 7000);
}

TEST(TextConversion, BoundedConcatenation)
{
    char out[16];
    memset(out, 'x', sizeof out);
    // A size of 1 has room for the zero alone, so the result is an empty string.
    EXPECT_EQ(ZK_strcpyn(out, 1, "abc", "def", "ghi", 0), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(ZK_strcpyn(out, 0, "abc", NULL, NULL, 0), 0);
    // The last argument is the length of the third text: "ab" plus 3 bytes makes 5. A value of 0
    // takes that text up to its zero, and NULL pieces are skipped.
    EXPECT_EQ(ZK_strcpyn(out, 16, "ab", NULL, "c\0d", 3), 5) << "a count copies zeros too";
    EXPECT_EQ(std::string(out, 5), std::string("abc\0d", 5));
    // The size of 6 leaves 5 characters, so the second text is cut after "de" and the third is not
    // reached.
    EXPECT_EQ(ZK_strcpyn(out, 6, "abc", "def", "ghi", 0), 5);
    EXPECT_STREQ(out, "abcde");
    const uint16_t a[] = {'a', 0}, c[] = {'c', 'd', 0};
    uint16_t w[8];
    EXPECT_EQ(ZK_wcscpyn(w, 8, a, NULL, c, 0), 3);
    EXPECT_EQ(U16(w), units({'a', 'c', 'd'}));
    // Size 3 holds the two single letters and the zero; the third text finds no room.
    EXPECT_EQ(ZK_wcscpyn(w, 3, a, a, c, 0), 2);
}
