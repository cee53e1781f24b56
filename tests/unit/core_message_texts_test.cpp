// Every numbered message of zk.cmp rendered with sample arguments of the forms
// its number takes: the line names its arguments and shows no internal numbers.
#include <gtest/gtest.h>
#include <algorithm>
#include <regex>
#include <string>

#include "core_support.h"
#include "zkpreprocess.h"

namespace {

// Forms of the four arguments, by message number: T a type record, S a
// variable, F a function, E a member of a class, H a symbol holding a name in
// its text field, N a name, s a text, L its length, d a count, C a character,
// B a blank, O an operator code, M a macro record, K the not-found name mark,
// V a pointer to a 64-bit value, 0 nothing. Unlisted numbers take counts.
struct MessageForms {
    // Message numbers and ranges such as "2084-2086", separated by blanks; listed() reads them.
    const char* numbers;
    // One letter for each argument in order. A string shorter than four letters leaves the
    // remaining arguments 0.
    const char* forms;
};
// The first row that lists a number wins. A list split over two literals needs a blank at the
// join, or the numbers on both sides would run together into one.
const MessageForms kForms[] = {
    { "1001 2036 2052 2451 2541 2786 3490 4551 4701 2064 2070 2104 2275", "Td" },
    { "1015 1075 4552 3859", "d" },
    { "1014 1021 1083 1108 1109 1189 3007 3038 4912", "sd" },
    { "1104 1106 2019 2338 2595 2596 2005 2006 2023 2009 2403 2404 2422 2423 2430 3530", "s" },
    { "1112", "sds" },
    { "1070", "d" },
    { "1076 2011 2025 2259 2270 2420 2756 2991 3525 4145 2530 2534 2561 2562 2577 2536 2539 2652 3668", "S" },
    { "1202 1203 2244 2535 2995 2063 2280 2787 3121 2082 2084-2086 2360 2361 2552 4901 2350 2352 2374 2597 "
      "2766 4259 4904 2385 2575 2753 2757 2758 2819 2825 2875 2955 3210 2102 2516", "Sd" },
    { "2511", "Ed" },
    { "2090 2100 2133 2205 2206 2239 2246 2252 2253 2258 2437 2438 2466 2523 2570 2600 2720 2724 2734 2801 "
      "2803-2805 2807 3531 4100-4103 4187-4189 4715 4716 4903", "Sd" },
    { "2097 2166 2371 2386 2903 2953 2976 2977 4614 4700", "Sddd" },
    { "2010 2612", "C" },
    { "2013 2021 2041 4081", "Cdd" },
    { "2400", "ddd" },
    { "2020", "Nd0S" },
    { "2027 2913 3480 3493", "KNd" },
    { "2028 2373 2377 2512 2276 2555 4172", "SF" },
    { "2033 2150", "Ndd" },
    { "2034 2071 2149 2182 4909", "0Sd" },
    { "2037", "0Nd" },
    { "2038", "NN" },
    { "2039 2509 3246 2411 2500 2764", "NS" },
    { "2040 2440", "TTOd" },
    { "2045 2046 2048 2092-2095 2115 2181 2189 2227 2228 2870 4114 4518 4608 2061 2087 4616 2504 2662 2988 "
      "2531 2533 2631 2633 2628 3515 3520 3543 3546", "Nd" },
    { "2051 2062 2332 2502 2507 2524 2871 2873 2898 3481 3483 3488 3489 2414", "N" },
    { "2815 2817 2821 2824", "S" },
    { "2059 2589", "00Cd" },
    { "2060", "00CC" },
    { "2065 2501 2653 4900", "0Sd" },
    { "2075", "T0d" },
    { "2078", "dS" },
    { "2079", "0S0S" },
    { "2105", "CC" },
    { "2106", "OS" },
    { "2117 2548 3551", "Sdd" },
    { "2143", "sC" },
    { "2146", "NC" },
    { "2171", "TCC" },
    { "2196", "dd" },
    { "2199 2835", "d" },
    { "2229", "S0N" },
    { "2233", "S0S" },
    { "2247", "NSS" },
    { "2248", "N0S" },
    { "2249", "ss" },
    { "2283", "S0" },
    { "2296 2297 2676 2677", "TO" },
    { "2300 2723 2571 2614", "SN" },
    { "2387 2759 2760", "s0d" },
    { "2433", "NNd" },
    { "2450", "NT" },
    { "3855 4029", "SS" },
    { "2460", "SH" },
    { "2485 3602", "sL" },
    { "2513", "SO" },
    { "2573", "SSdd" },
    { "2584", "NSS" },
    { "2632", "sN0d" },
    { "2659 4129", "O" },
    { "2660 2663", "Fddd" },
    { "2661", "F" },
    { "2664", "TTFd" },
    { "2665 2668 2752 3535", "FS" },
    { "2761 2783 2881", "SSd" },
    { "2893 3168 3312", "T" },
    { "2923 3860", "SNNd" },
    { "2973-2975 2993", "SNdd" },
    { "3487", "ST" },
    { "4002 4003 4068", "Mdd" },
    { "4005", "M" },
    { "4028", "dTTS" },
    { "4067", "Ns" },
    { "4091", "NS0d" },
    { "4182", "0dd" },
    { "4369", "VNd" },
};

enum { kNoDirective = -1 };  // 4182 without a directive row: nested class definitions; 2059: a character

// True when n is one of the numbers or lies in one of the ranges, both ends included. In
// "2084-2086 2360" the first strtol stops at '-', the second gives the upper end 2086, and so 2085
// matches. A single number is a range whose ends are equal.
bool listed(const char* list, int n)
{
    for (const char* p = list; *p;) {
        char* q;
        long a = strtol(p, &q, 10), b = a;
        if (*q == '-')
            b = strtol(q + 1, &q, 10);
        if (n >= a && n <= b)
            return true;
        // Steps over the one separator, but never past the terminator. Further blanks would be
        // skipped by strtol.
        p = *q ? q + 1 : q;
    }
    return false;
}

// Numbers without a row get four counts, so a new message that takes a name needs a row in kForms,
// or its line will be rendered from plain numbers.
const char* forms_of(int n)
{
    for (const MessageForms& f : kForms)
        if (listed(f.numbers, n))
            return f.forms;
    return "dddd";
}

// Gives each test its own context holding one sample of every argument kind. sample() turns a form
// letter into an argument, and render() reports a message with those arguments and returns its
// first line.
class MessageTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        memset(&ctx, 0, sizeof ctx);
        begin_own(&ctx, "texts.c", 1);
        ctx.settings.compile_mode = ZK_MODE_SILENT;
        function = make_symbol(&ctx, "total", ZK_TC_INT, ZK_TC_INT, ZK_SF_FUNCTION | ZK_SF_DEFINED, -1);
        variable = make_symbol(&ctx, "count", ZK_TC_INT, ZK_TC_INT, 0, 0x40);
        // The record describes `count`, so a T argument shows as 'int count'.
        ZK_compile_parapos_to_pattr(&ctx, variable, &record, 0);
        name = intern(&ctx, "width");
        int shape = make_symbol(&ctx, "Shape", ZK_TC_STRUCT, ZK_TC_STRUCT, ZK_SF_DEFINED, -1);
        member = make_symbol(&ctx, "side", ZK_TC_INT, ZK_TC_INT, 0, 0);
        // Makes `side` a member of `Shape`; C2511 names both, though it is given only the member.
        zk_sym(&ctx, member)->owner = shape;
        holder = make_symbol(&ctx, "holder", ZK_TC_INT, ZK_TC_INT, 0, 0);
        // Form H needs a symbol whose text field holds a name, so `holder` points to "width"
        // there.
        zk_sym(&ctx, holder)->text_offset = name;
        pp_define_number(&ctx, "LIMIT", "4", 0);
        // The macro is looked up by its interned name, so it has to be defined first.
        macro = pp_macro_of(&ctx, intern(&ctx, "LIMIT"));
    }
    void TearDown() override { ZK_compile_end(&ctx, ZK_END_FREE); }

    // Symbols, names and the macro go in as integers, while records, texts and the 64-bit value go
    // in as addresses. '0' and unknown letters give 0.
    int64_t sample(char form)
    {
        switch (form) {
        case 'T': return (int64_t)(intptr_t)&record;
        case 'S': return variable;
        case 'F': return function;
        case 'N': return name;
        case 'E': return member;
        case 'H': return holder;
        case 's': return (int64_t)(intptr_t)"sample";
        // The length of "sample", the text that form s passes just before it.
        case 'L': return 6;
        case 'd': return 3;
        case 'C': return 'x';
        case 'B': return ' ';
        case 'O': return ZK_OP_ASSIGN;
        case 'M': return macro;
        case 'K': return ZK_NAME_NOT_FOUND;
        case 'V': return (int64_t)(intptr_t)&value;
        case 'I': return ZK_DIR_INCLUDE;
        case 'R': return kNoDirective;
        default: return 0;
        }
    }

    // The message line of number n without its notes.
    std::string render(int n, const char* forms = NULL)
    {
        if (!forms)
            forms = forms_of(n);
        int64_t a[4] = { 0, 0, 0, 0 };
        // Stops at the end of a short string: "Td" passes the record, 3, 0 and 0.
        for (int i = 0; i < 4 && forms[i]; i++)
            a[i] = sample(forms[i]);
        int start = ctx.message_length;
        ZK_compile_err(n, &ctx, a[0], a[1], a[2], a[3], 9);
        std::string all = message_of(&ctx).substr((size_t)start);
        // Notes begin with a newline and the message ends in CR LF, so the first of either
        // character ends the line proper.
        return all.substr(0, all.find_first_of("\r\n"));
    }

    CompileContext ctx;
    int function = 0, variable = 0, member = 0, holder = 0, name = 0;
    int32_t macro = 0;
    // A member and not a local, because sample() hands out its address and the reporter reads it
    // later. The same holds for `value`.
    AttrRecord record;
    int64_t value = 300;
};

TEST_F(MessageTexts, EveryMessageNamesItsArgumentsWithoutInternalNumbers)
{
    // Matches brackets that hold nothing but numbers, such as "(3)" or "(3, -1)", but not "(3
    // levels)" or "(3 given, 3 expected)".
    const std::regex bare_number("\\(\\s*-?[0-9]+(\\s*,\\s*-?[0-9]+)*\\s*\\)");
    const std::regex sample_word("count|total|side|Shape|width|sample|LIMIT|int|short|struct|'x|'='|3|300");
    int rendered = 0;
    for (int n = 1; n < ZK_NOTE_DECLARED; n++) {
        char entry[ZK_MSG_AREA];
        // A length of 0 means that the number has no entry, so gaps in the numbering are passed
        // over.
        if (ZK_GetMsgLine(n, entry, sizeof entry) == 0)
            continue;
        if (n >= 5000)
            continue;  // run-time check texts: printed by the memory report, not the reporter
        rendered++;
        std::string line = render(n);
        char head[32];
        snprintf(head, sizeof head, "texts.c (9):error C%04d: ", n);
        // An assert, because the next line cuts the text at the place where this head was found.
        // Cutting it off also keeps the "(9)" of the position away from the bare-number check.
        ASSERT_NE(std::string::npos, line.find(head)) << line;
        std::string text = line.substr(line.find(head) + strlen(head));
        EXPECT_FALSE(text.empty()) << n;
        EXPECT_FALSE(std::regex_search(text, bare_number)) << text;
        EXPECT_EQ(std::string::npos, text.find("''")) << text;  // a named argument came out empty
        EXPECT_EQ(std::string::npos, text.find("unName")) << text;
        // Tests the raw entry, not the rendered line: an entry without conversions has no sample
        // to show.
        if (strstr(entry, "%s") || strstr(entry, "%d")) {
            EXPECT_TRUE(std::regex_search(text, sample_word)) << text;
        }
    }
    // Without this floor the test would pass with nothing checked if the message entries could not
    // be read.
    EXPECT_GT(rendered, 300);
}

// The forms that carry names: the rendered line shows the sample's own name.
TEST_F(MessageTexts, NamesOfSymbolsTypesMacrosAndOperators)
{
    struct Case { int n; const char* forms; const char* shown; };
    // NULL takes the forms from kForms; a string replaces them to reach another wording of the
    // same message. C2664 with "TTFd" passes the same record twice, hence 'int count' on both
    // sides, then the function and argument number 3.
    const Case cases[] = {
        { 2065, NULL, "'count' is not declared" },
        { 2027, NULL, "'width' is not declared" },
        { 2660, NULL, "'total': function does not take 3 arguments" },
        { 2664, NULL, "'int total()': argument 3 cannot be converted from 'int count' to 'int count'" },
        { 2440, NULL, "'=': cannot convert from 'int count' to 'int count'" },
        { 4002, NULL, "too many arguments for macro 'LIMIT' (3 given, 3 expected)" },
        { 4005, NULL, "macro 'LIMIT' is defined again" },
        { 2041, NULL, "'x' is not a digit of a base-3 number" },
        { 1112, NULL, "internal compiler error in sample, line 3: sample" },
        { 1112, "s0s", "internal compiler error in sample: sample" },
        { 4369, NULL, "'width': value 300 does not fit" },
        { 2511, NULL, "'side' does not match any member of 'Shape'" },
        { 2106, "OS", "'count': the left operand of '=' must be an lvalue" },
        { 2106, "O0", "'=': the left operand of '=' must be an lvalue" },
        { 4182, "0dI", "#include nested too deeply (3 levels)" },
        { 4182, "0dR", "class nested too deeply (3 levels)" },
        { 4182, "MdI", "#include nested too deeply" },
        { 2059, "0RC", "syntax error near 'character x'" },  // a mark below 0: a character
        { 2060, "00CC", "syntax error: 'x' expected near 'x'" },
        { 2060, "00CB", "syntax error: 'x' expected near the end of the text" },
        { 2100, "0d", "C2100: cannot be dereferenced" },      // a value without a symbol
        { 2102, "0d", "C2102: this is not an lvalue" },
        { 2513, "0O", "C2513: the operator '=' cannot take this operand" },
    };
    for (const Case& c : cases) {
        std::string line = render(c.n, c.forms);
        EXPECT_NE(std::string::npos, line.find(c.shown)) << line;
    }
}

// A record made without a place gets no note pointing at line 0 of the first file.
TEST_F(MessageTexts, NoNoteForARecordWithoutAPlace)
{
    int tag = make_symbol(&ctx, "Tag", ZK_TC_STRUCT, ZK_TC_STRUCT, 0, -1);
    // Wipes the place make_symbol gave the tag, leaving a symbol that was never located.
    zk_sym(&ctx, tag)->file_line = 0;
    int start = ctx.message_length;
    // The tag goes in twice, as the forms "0S0S" of C2079 ask.
    ZK_compile_err(2079, &ctx, 0, tag, 0, tag, 9);
    std::string all = message_of(&ctx).substr((size_t)start);
    EXPECT_NE(std::string::npos, all.find("undefined type struct 'Tag'")) << all;
    EXPECT_EQ(std::string::npos, all.find("(0)")) << all;
    // Only the newline of the closing CR LF is there; a note would have added its own.
    EXPECT_EQ(1, (int)std::count(all.begin(), all.end(), '\n')) << all;
}

}  // namespace
