// Preprocessor: the normalised source text and the filler bytes of the
// stream, byte for byte.
#include "preprocessor_support.h"

#include <map>

namespace {

// A fragment and what normalising makes of it; each is tried at every offset of a
// longer line, so that it falls inside, across and at the end of the blocks read at once.
TEST(PreNormalise, MarksBlanksNewlinesAndTabsAtEveryOffset)
{
    struct Case { std::string in, out; };
    const Case cases[] = {
        { "\n", "\2" },
        { "\t", "\4" },
        { " ", "\5" },
        { "\r\n", "\2\1" },
        { "\r", "\5" },                       // a CR alone is a blank
        { "\r\r\n", "\5\2\1" },
        { "\n\r", "\2\5" },
        { std::string("\x06\x07\x08\x0b\x0c\x0e\x18\x1a", 8), std::string(8, '\5') },
        { std::string("\x00\x01\x02\x03\x04\x05\x19\x1b\x1f", 9), std::string("\x00\x01\x02\x03\x04\x05\x19\x1b\x1f", 9) },
        { "!~\x7f\x80\xff", "!~\x7f\x80\xff" },
        { "a  b\t\tc", "a\5\5b\4\4c" },
    };
    enum { LINE = 48 };
    for (const Case& c : cases) {
        for (int at = 0; at + (int)c.in.size() <= LINE; at++) {
            std::string text(LINE, 'x'), want(LINE, 'x');
            text.replace((size_t)at, c.in.size(), c.in);
            want.replace((size_t)at, c.in.size(), c.out);
            pp_normalise_text(&text[0], (int)text.size());
            EXPECT_EQ(want, text) << "fragment " << testing::PrintToString(c.in) << " at " << at;
        }
    }
    // The last byte: a CR there has no LF after it, within the length given.
    std::string cut = std::string(31, 'x') + "\r\n";
    pp_normalise_text(&cut[0], 32);
    EXPECT_EQ(std::string(31, 'x') + "\5\n", cut);
}

class PreFillers : public Pre {
protected:
    // The source's part of the stream: fillers as letters, other markers in brackets.
    std::string own_stream()
    {
        int p = 0, semis = 0;
        for (; p < len && semis < TEST_PRELUDE_TYPEDEFS; p += zk_marker_size((unsigned char)data[p]))
            semis += data[p] == ';';
        std::string r;
        for (; p < len; p += zk_marker_size((unsigned char)data[p])) {
            unsigned char b = (unsigned char)data[p];
            static const char fillers[] = "0rnct_";
            if (b <= ZK_TOK_BLANK)
                r += fillers[b];
            else if (b < ZK_TOKEN_TEXT)
                r += "[" + marker_text(data + p) + "]";
            else
                r += (char)b;
        }
        return r;
    }
};

// A run of fillers keeps its first byte; a newline is always kept, and blanks right
// after it are dropped; punctuation and names come through as they stand.
TEST_F(PreFillers, RunsKeepTheirFirstByteAndNewlinesStay)
{
    const TokenCase cases[] = {
        { "a  \t b", "[a]_[b]" },
        { "a\t \tb", "[a]t[b]" },
        { "a;\n    b;", "[a];n[b];" },
        { "x=(y+1)*2;", "[x]=([y]+[i1])*[i2];" },
        { "{ } ;", "{_}_;" },
        { "s.a->b[3]", "[s].[a]->[b][[i3]]" },
        { "a /* c */ b", "[a]_[b]" },
        { "a // c\nb", "[a]_n[b]" },
        { "  \n  x", "_n[x]" },
        { "f(1, 22, 333)", "[f]([i1],_[i22],_[i333])" },
        { "~!%^&|?:<>", "~!%^&|?:<>" },
    };
    for (const TokenCase& c : cases) {
        begin();
        run(c.src);
        EXPECT_EQ(c.tokens, own_stream()) << c.src;
        EXPECT_EQ(0u, ctx.error_count) << c.src << " " << messages();
    }
}

// Far more names than the name cache has slots, each met three times in different
// orders, and names that share a beginning: every one keeps its own spelling.
TEST_F(Pre, ManyNamesKeepTheirOwnSpelling)
{
    enum { NAMES = 12000 };
    std::string source, want;
    auto name = [](int i) { return (i % 3 == 0 ? "n" : i % 3 == 1 ? "nn" : "n_") + std::to_string(i); };
    for (int round = 0; round < 3; round++) {
        for (int k = 0; k < NAMES; k++) {
            int i = round == 1 ? NAMES - 1 - k : (k * 7919) % NAMES;
            source += name(i) + (k % 8 == 7 ? "\n" : " ");
            want += (want.empty() ? "" : " ") + name(i);
        }
    }
    run(source);
    EXPECT_EQ(want, text());
    EXPECT_EQ(0u, ctx.error_count) << messages();
}

// Thousands of strings, met again in another order and as joined pieces: an equal
// text is given the record it had first, and the pool holds each text once.
TEST_F(Pre, EqualStringsShareTheirFirstRecord)
{
    enum { STRINGS = 3000 };
    std::string source;
    std::vector<std::string> want;
    for (int i = 0; i < STRINGS; i++)
        source += "\"s" + std::to_string(i) + "\";\n", want.push_back("s" + std::to_string(i));
    for (int i = STRINGS - 1; i >= 0; i -= 7)
        source += "\"s" + std::to_string(i) + "\";\n", want.push_back("s" + std::to_string(i));
    source += "\"s1\" \"23\"; \"s\" \"2\" \"999\";\n";
    want.push_back("s123");
    want.push_back("s2999");
    run(source);
    EXPECT_EQ(0u, ctx.error_count) << messages();
    std::map<std::string, int32_t> first;
    size_t k = 0;
    for (int p = 0; p < len; p += zk_marker_size((unsigned char)data[p])) {
        if (data[p] != ZK_TOK_STRING)
            continue;
        int32_t off;
        memcpy(&off, data + p + 1, 4);
        std::string t = pool_text(off);
        ASSERT_LT(k, want.size());
        EXPECT_EQ(want[k], t) << k;
        if (!first.count(t))
            first[t] = off;
        EXPECT_EQ(first[t], off) << t;
        k++;
    }
    EXPECT_EQ(want.size(), k);
    // Each text once; of the joined pieces only "s" was new.
    int records = 0;
    std::map<std::string, int> seen;
    for (int32_t off = 0; off + ZK_POOL_HEAD <= ctx.string_pool_used; records++) {
        std::string t = pool_text(off);
        EXPECT_EQ(0, seen[t]++) << t;
        off += (int32_t)t.size() + ZK_POOL_RECORD_EXTRA;
    }
    EXPECT_EQ(STRINGS + 1, records);
}

}  // namespace
