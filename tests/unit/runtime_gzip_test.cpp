// In-memory gzip members: round trips, damaged input and members of Debian's gzip.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "test_support.h"
#include "zkrt.h"

// Packs a buffer into a gzip member and returns it as a vector, freeing the library's block. The
// tests compare round trips byte for byte, then feed changed, cut or made-up members to
// ZK_uncompress. Its result separates three outcomes: a positive length, 0 for input that is empty
// or not gzip, and -1 for a gzip member that is broken. In the checked cases without data, the
// output pointer must come back null.
static std::vector<char> compress(const std::vector<char>& in)
{
    char* out = NULL;
    int n = ZK_compress(&out, in.data(), (int)in.size());
    EXPECT_GT(n, 0);
    std::vector<char> r(out, out + (n > 0 ? n : 0));
    free(out);
    return r;
}

TEST(Gzip, EmptyInputGivesTwentyByteMember)
{
    char* out = NULL;
    // The size is a 10-byte header, 2 bytes of deflate data for nothing, and an 8-byte trailer.
    EXPECT_EQ(ZK_compress(&out, "", 0), 20);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ((unsigned char)out[0], 0x1F);
    EXPECT_EQ((unsigned char)out[1], 0x8B);
    char* back = (char*)1;
    EXPECT_EQ(ZK_uncompress(&back, out, 20), 0);
    EXPECT_EQ(back, nullptr);
    free(out);
}

TEST(Gzip, RandomBytesRoundTrip)
{
    std::vector<char> in(100000);
    // A fixed seed gives the same bytes on every run; unsigned arithmetic wraps by definition.
    unsigned x = 12345;
    for (char& c : in) {
        x = x * 1103515245 + 12345;
        c = (char)(x >> 16);
    }
    std::vector<char> z = compress(in);
    // Such bytes hardly compress, so this bounds the growth: at most 111,024 bytes for 100,000.
    ASSERT_LE(z.size(), in.size() + 11024);
    char* back = NULL;
    ASSERT_EQ(ZK_uncompress(&back, z.data(), (int)z.size()), 100000);
    EXPECT_EQ(memcmp(back, in.data(), in.size()), 0);
    free(back);
}

TEST(Gzip, TextRoundTripCompresses)
{
    std::string s;
    for (int i = 0; i < 2000; i++)
        s += "int main(void) { return " + std::to_string(i) + "; }\n";
    std::vector<char> in(s.begin(), s.end());
    std::vector<char> z = compress(in);
    EXPECT_LT(z.size(), in.size() / 4);
    char* back = NULL;
    ASSERT_EQ(ZK_uncompress(&back, z.data(), (int)z.size()), (int)in.size());
    EXPECT_EQ(std::string(back, in.size()), s);
    free(back);
}

TEST(Gzip, DamagedMembersFailCleanly)
{
    std::vector<char> in(5000, 'a');
    for (size_t i = 0; i < in.size(); i += 7)
        in[i] = (char)i;
    std::vector<char> good = compress(in);
    size_t n = good.size();
    // The trailer is the last 8 bytes, the CRC at n - 8 and the length at n - 4. Lost magic gives
    // 0, as the input is then simply not gzip.
    struct Damage {
        const char* what;
        size_t pos;      // byte changed, from the end when negative offsets are needed
        int xor_with;
        size_t cut;      // bytes removed from the end
        int expected;
    } cases[] = {
        {"flipped CRC", n - 8, 0x01, 0, -1},
        {"length in trailer", n - 4, 0x10, 0, -1},
        {"deflate data", 12, 0xFF, 0, -1},
        {"method", 2, 0x01, 0, -1},
        {"reserved flag", 3, 0x20, 0, -1},
        {"not gzip", 0, 0x01, 0, 0},
        {"truncated body", 0, 0, n / 2, -1},
    };
    for (const Damage& d : cases) {
        std::vector<char> bad = good;
        bad[d.pos] = (char)(bad[d.pos] ^ d.xor_with);
        // Cutting comes after the change because pos counts within the whole member.
        bad.resize(bad.size() - d.cut);
        char* out = (char*)1;
        EXPECT_EQ(ZK_uncompress(&out, bad.data(), (int)bad.size()), d.expected) << d.what;
        EXPECT_EQ(out, nullptr) << d.what;
    }
}

TEST(Gzip, ShortAndLyingInputFailCleanly)
{
    const unsigned char only_magic[] = {0x1F, 0x8B};
    // A complete 10-byte header with no data or trailer after it.
    const unsigned char header_only[] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    // A member whose trailer claims 2 GiB from a few bytes of input.
    const unsigned char liar[] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F};
    // Once both magic bytes are present a short input is a damaged member, -1; without them it is
    // 0.
    struct { const void* data; int len; int expected; } cases[] = {
        {only_magic, 2, -1},
        {header_only, 10, -1},
        {liar, (int)sizeof liar, -1},
        {"x", 1, 0},
        {"", 0, 0},
    };
    for (auto& c : cases) {
        char* out = (char*)1;
        EXPECT_EQ(ZK_uncompress(&out, (const char*)c.data, c.len), c.expected) << c.len;
        EXPECT_EQ(out, nullptr);
    }
    char* out = (char*)1;
    EXPECT_EQ(ZK_uncompress(&out, NULL, 0), 0);
}

TEST(Gzip, ReadsMemberWrittenByGzipWithNameField)
{
    std::vector<unsigned char> z;
    ASSERT_TRUE(read_file("gzip/named.gz", z));
    ASSERT_TRUE(z[3] & 0x08) << "fixture carries a name field";
    char* out = NULL;
    // The zero-terminated name lies between header and data and has to be skipped.
    int n = ZK_uncompress(&out, (const char*)z.data(), (int)z.size());
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(out, n), "Hello from Debian's gzip.\n");
    free(out);
}

TEST(Gzip, WritesMemberForGzip)
{
    std::string text;
    for (int i = 0; i < 300; i++)
        text += "line " + std::to_string(i) + " of a member for gzip\n";
    char* out = NULL;
    int n = ZK_compress(&out, text.data(), (int)text.size());
    ASSERT_GT(n, 0);
    // The member and its plain text are left on disk as a pair, so gzip's output can be compared.
    ASSERT_TRUE(write_file("gzip/zk_written.gz", out, n));
    ASSERT_TRUE(write_file("gzip/zk_written.txt", text.data(), text.size()));
    free(out);
}
