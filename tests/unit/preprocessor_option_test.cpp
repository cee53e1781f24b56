// Option lines at the head of a source, the include-path lists of ZKpath
// lines, zk.set and the list files they name.
#include "preprocessor_support.h"
#include "zkoptions.h"
#include "zkstate.h"

namespace {

// A compile begun on a source of option lines, at a code base of its own.
class Options : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so a compile left open by an early return is still ended.
    void TearDown() override { end(); }
    // The begun flag makes this callable at any time: before the first begin(), between two of
    // them and again from TearDown().
    void end()
    {
        if (begun)
            ZK_compile_end(&ctx, ZK_END_FREE);
        begun = false;
    }
    // The size handed over leaves out the closing zero. Option lines are scanned inside
    // ZK_compile_begin, so a test can read their results from ctx as soon as this returns.
    void begin(const std::string& source, int flags = 0, int cpu = ZK_CPU_X64, const char* file = "opt.cpp")
    {
        // The old compile was given src.data(), and refilling src may move that storage, so the
        // compile has to end first.
        end();
        src.assign(source.begin(), source.end());
        src.push_back(0);
        ByteBuffer ir = { 0, 0, 0 };
        ZK_compile_begin(&ctx, NULL, src.data(), (int)source.size(), &ir, file, 1, cpu, flags, TEST_OWN_BASE);
        free(ir.data);
        begun = true;
    }
    std::string messages() { return message_of(&ctx); }
    // The colon is part of the search text, so a number cannot match as the front of a longer one.
    bool reported(int n)
    {
        char code[16];
        snprintf(code, sizeof code, "C%d:", n);
        return messages().find(code) != std::string::npos;
    }
    // Text from where the option scan stopped up to the closing zero. A test that expects find()
    // to give 0 here asks that the scan stopped exactly at that text.
    std::string rest() { return std::string(src.data() + ctx.option_lines_end); }
    // A list is a run of entries, each a length byte and that many characters, closed by a length
    // of 0. The bytes 2 a 1 2 b 2 0 give "a1|b2", each step moving 1 + 2 bytes. A null list gives
    // an empty string.
    static std::string entries(const uint8_t* list)
    {
        std::string r;
        for (const uint8_t* e = list; e && *e; e += 1 + *e) {
            if (!r.empty())
                r += '|';
            r.append((const char*)e + 1, *e);
        }
        return r;
    }
    CompileContext ctx;
    bool begun = false;
    // Holds the source for as long as the compile runs. It is writable because the scan blanks the
    // ZKtest line in place.
    std::vector<char> src;
};

TEST_F(Options, ValuesAndTheirMessages)
{
    // A message of 0 means that no error at all may be counted; the other fields are checked in
    // either case.
    struct Case {
        const char* src;
        int stack, level, bits, message;
    };
    // ZKstack counts units of 0x100000 bytes, so 4 gives 0x400000 and 1+1 gives 0x200000. ZKlev is
    // stored one lower: 3 becomes level 2. A refused value leaves the default in place: 0x100000,
    // level 0 or 64 bits. 0Ah is read as 10 and refused for its size, and 1/0 ends in a message,
    // not in a fault.
    const Case cases[] = {
        { "#define ZKstack 4\nint x;", 0x400000, 0, 64, 0 },
        { "#define ZKstack 4\r\n#define ZKlev 2\r\nint x;", 0x400000, 1, 64, 0 },
        { "#define ZKstack 12\n", 0x100000, 0, 64, 4090 },
        { "#define ZKstack\n", 0x100000, 0, 64, 4090 },
        { "#define ZKstack 0Ah\n", 0x100000, 0, 64, 4090 },     // assembler numbers serve
        { "#define ZKstack 1+1 // two\n", 0x200000, 0, 64, 0 },
        { "#define ZKstack 1/0\n", 0x100000, 0, 64, 4090 },
        { "#define ZKlev 1\n", 0x100000, 0, 64, 0 },
        { "#define ZKlev 3\n", 0x100000, 2, 64, 0 },
        { "#define ZKlev\n", 0x100000, 0, 64, 4088 },
        { "#define ZKlev 6\n", 0x100000, 0, 64, 4088 },
        { "#define ZKcpu CPU_x32\n", 0x100000, 0, 32, 0 },
        { "#define ZKcpu CPU_x16 /* c */\n", 0x100000, 0, 16, 0 },
        { "#define ZKcpu CPU_z80\n", 0x100000, 0, 64, 2019 },
        { "#define ZKcpu x64\n", 0x100000, 0, 64, 2019 },
        { "#define ZKicon\n", 0x100000, 0, 64, 2103 },
    };
    for (const Case& c : cases) {
        begin(c.src);
        EXPECT_EQ(c.stack, ctx.stack_size) << c.src;
        EXPECT_EQ(c.level, ctx.settings.warning_level) << c.src;
        EXPECT_EQ(c.bits, ctx.settings.bit_width) << c.src;
        if (c.message)
            EXPECT_TRUE(reported(c.message)) << c.src << ": " << messages();
        else
            EXPECT_EQ(0u, ctx.error_count) << c.src << ": " << messages();
    }
    begin("#define ZKcpu CPU_z80\n");
    EXPECT_NE(std::string::npos, messages().find("opt.cpp (1):error C2019: unknown target CPU 'CPU_z80'"))
        << messages();
    begin("\n\n#define ZKstack 99\n");
    EXPECT_NE(std::string::npos, messages().find("opt.cpp (3):")) << messages();
    begin("#define ZKpath a1;\\\n b2\n#define ZKpath c3;\\\n d4\n#define ZKlev 0\n");
    EXPECT_NE(std::string::npos, messages().find("opt.cpp (5):")) << messages();
    EXPECT_EQ("a1|b2", entries(ctx.include_paths));
}

TEST_F(Options, FlagsAndWhereTheScanEnds)
{
    // Comments, empty lines and blanks around the # do not end the scan. The #include does, so the
    // ZKhtm after it stays unread and rest() begins at the #include.
    begin("// lead\n/* block\n */\n#define ZKnv\n\n  #  define   ZKzip\n#define ZKnr\n#define ZKext\n#define ZKccc\n"
          "#define ZKcheck\n#define ZKcpp\n#define ZKline\n#define ZKold 7\n#define ZKexp 0Fh\n#include <x.h>\n"
          "#define ZKhtm\n");
    EXPECT_EQ(0u, ctx.error_count) << messages();
    EXPECT_EQ(1, ctx.settings.nv_flag);
    EXPECT_EQ(1, ctx.settings.compress);
    EXPECT_EQ(1, ctx.settings.nr_flag);
    // The odd one among these flags: with ZKext given, the value expected is 0.
    EXPECT_EQ(0, ctx.settings.extern_flag);
    EXPECT_EQ(1, ctx.settings.c_mode_depth);
    EXPECT_EQ(1, ctx.settings.check_flag);
    EXPECT_EQ(1, ctx.settings.cpp_strings);
    EXPECT_EQ(1, ctx.settings.line_flag);
    EXPECT_EQ(7, ctx.settings.old_flag);
    // ZKexp takes a number, here in assembler form: 0Fh is 15.
    EXPECT_EQ(15, ctx.module_image);
    EXPECT_EQ(0u, rest().find("#include <x.h>")) << rest();
    // A value after a flag option ends the scan at the value.
    begin("#define ZKnv 1\n#define ZKzip\n");
    // The flag is set before the stray value is met, so ZKnv counts although the scan stops there
    // and ZKzip is not reached.
    EXPECT_EQ(1, ctx.settings.nv_flag);
    EXPECT_EQ(0, ctx.settings.compress);
    EXPECT_EQ(0u, rest().find("1\n")) << rest();
    // A name that is no option, and a #define of another name, end it too.
    begin("#define ZKnone\n#define ZKzip\n");
    EXPECT_EQ(0, ctx.settings.compress);
    begin("#define ZKlib anything\n#define ZKzip\n");
    // Text after ZKlib does not stop the scan as it does after ZKnv: ZKzip on the next line is
    // still read. The one option sets three values.
    EXPECT_EQ(1, ctx.settings.library_compile);
    EXPECT_EQ(1, ctx.settings.compile_all);
    EXPECT_EQ(1, ctx.module_image);
    EXPECT_EQ(1, ctx.settings.compress);
}

TEST_F(Options, TestOptionIsBlankedAndIcons)
{
    // The value 0 in the source wins over the ZK_BEGIN_TEST flag of the caller. The option line is
    // 16 characters long, 14 for the define and the name and 2 for the blank and the digit, and
    // all of them are overwritten.
    begin("#define ZKtest 0\nint x;", ZK_BEGIN_TEST);
    EXPECT_EQ(0, ctx.settings.test_flag);
    std::string head(src.data(), 16);
    EXPECT_EQ(std::string(16, ZK_TOK_BLANK), head);
    begin("#define ZKtest\n");
    EXPECT_EQ(1, ctx.settings.test_flag);
    // Quotes are removed and the blank inside them stays part of the name. The fourth name must
    // not push out one of the first three.
    begin("#define ZKicon \"my icon.ico\" small.ico big.ico extra.ico\n");
    ASSERT_NE(nullptr, ctx.icon_names[2]);
    EXPECT_STREQ("my icon.ico", ctx.icon_names[0]);
    EXPECT_STREQ("small.ico", ctx.icon_names[1]);
    EXPECT_STREQ("big.ico", ctx.icon_names[2]);
    // The name has 304 characters and is cut to 252.
    begin("#define ZKicon " + std::string(300, 'n') + ".ico\n");
    ASSERT_NE(nullptr, ctx.icon_names[0]);
    EXPECT_EQ(252u, strlen(ctx.icon_names[0]));
    // Only the first icon line counts.
    begin("#define ZKicon a.ico\n#define ZKicon b.ico\n#define ZKicon\n");
    // An empty ZKicon is an error by itself (2103), so a count of 0 shows that later icon lines
    // are passed over without being checked.
    EXPECT_STREQ("a.ico", ctx.icon_names[0]);
    EXPECT_EQ(nullptr, ctx.icon_names[1]);
    EXPECT_EQ(0u, ctx.error_count) << messages();
}

TEST_F(Options, CodeBaseOption)
{
    // A caller's own code base stays.
    begin("#define ZKorg 0x1000\n");
    EXPECT_EQ(TEST_OWN_BASE, ctx.code_base);
    // On the default base: no value makes a module at 0, a value a base of its own.
    struct Case { const char* src; int64_t base; int module; int all; };
    // A value of -1 gives the same module at 0 as no value, but also sets compile_all. A value of
    // -2 leaves the default base and both settings as they were.
    const Case cases[] = {
        { "#define ZKorg\n", 0, 1, 0 },
        { "#define ZKorg 0x400000\n", 0x400000, 0, 1 },
        { "#define ZKorg -1\n", 0, 1, 1 },
        { "#define ZKorg -2\n", ZK_BASE_STATE, 0, 0 },
    };
    for (const Case& c : cases) {
        begin("");
        // begin() used a base of its own, which ZKorg would not change. The default base and
        // cleared settings are put in by hand, so that what is checked afterwards comes from the
        // direct scan below.
        ctx.code_base = ZK_BASE_STATE;
        ctx.module_image = 0;
        ctx.settings.compile_all = 0;
        // The + 1 copies the closing zero as well; the length given to the scan leaves it out.
        std::vector<char> s(c.src, c.src + strlen(c.src) + 1);
        option_lines_scan(&ctx, s.data(), (int)strlen(c.src), NULL, 0);
        EXPECT_EQ(c.base, ctx.code_base) << c.src;
        EXPECT_EQ(c.module, ctx.module_image) << c.src;
        EXPECT_EQ(c.all, ctx.settings.compile_all) << c.src;
    }
}

TEST_F(Options, ReadOnceAndKeptForTheSecondPass)
{
    // The first pass blanks the test line; the second pass takes what the first read.
    std::string text = "#define ZKtest 1\n#define ZKstack 3\n#define ZKlev 9\n#define ZKicon i.ico\nint x;";
    std::vector<char> s(text.begin(), text.end());
    s.push_back(0);
    begin("");
    // Lives outside ctx, so it outlasts the wiping of the context between the passes. It must be
    // zeroed before the first scan fills it.
    OptionLines kept;
    memset(&kept, 0, sizeof kept);
    option_lines_scan(&ctx, s.data(), (int)text.size(), &kept, 0);
    EXPECT_EQ(1, ctx.settings.test_flag);
    EXPECT_EQ(0u, ctx.error_count);           // messages wait for the last pass
    ZK_compile_end(&ctx, ZK_END_FREE);
    // Nothing from the first pass may remain in ctx. The ZKtest line is blanked by now, so a
    // test_flag of 1 after the second scan can come only from kept.
    memset(&ctx, 0, sizeof ctx);
    ctx.name_hash = ZK_hashInit(ZK_NAME_HASH_BUCKETS);
    ctx.stack_size = ZK_STACK_DEFAULT;
    option_lines_scan(&ctx, s.data(), (int)text.size(), &kept, 1);
    EXPECT_EQ(1, ctx.settings.test_flag);
    EXPECT_EQ(3 * 0x100000, ctx.stack_size);
    ASSERT_NE(nullptr, ctx.icon_names[0]);
    EXPECT_STREQ("i.ico", ctx.icon_names[0]);
    EXPECT_EQ(0u, std::string(s.data() + ctx.option_lines_end).find("int x;"));
    option_lines_finish(&ctx, s.data(), (int)text.size(), &kept);
    EXPECT_EQ(1u, ctx.error_count);
    EXPECT_NE(std::string::npos, message_of(&ctx).find("(3):error C4088")) << message_of(&ctx);
    ZK_compile_end(&ctx, ZK_END_FREE);
}

class PathLists : public Options {
protected:
    // The result of _mkdir is ignored because the directory may remain from an earlier run. dir
    // ends in a slash, so file names are appended directly.
    void SetUp() override
    {
        dir = bin_dir() + "pp_opt/";
        _mkdir(dir.c_str());
    }
    std::string dir;
};

TEST_F(PathLists, EntriesOfAPathLine)
{
    struct Case { const char* src; const char* entries; };
    // Semicolons separate entries except inside quotes. Blanks around an entry and a backslash at
    // its start or end are dropped, and a backslash at the end of a line continues the list.
    const Case cases[] = {
        { "#define ZKpath inc;lib/sub ; xy\n", "inc|lib/sub|xy" },
        { "#define ZKpath \\lead;\"quoted;part\";tail\\ // note\n", "lead|quoted;part|tail" },
        { "#define ZKpath one; \\\n  two;\\\n three\nint x;", "one|two|three" },
        { "#define ZKpath a;;bb;c\n", "bb" },             // entries of one character are dropped
        { "#define ZKpath\n", "" },
    };
    for (const Case& c : cases) {
        begin(c.src);
        EXPECT_EQ(c.entries, entries(ctx.include_paths)) << c.src;
    }
    // The continued line belongs to the option, so the scan must stop after it and not at "two".
    begin("#define ZKpath one; \\\n  two\nint x;");
    EXPECT_EQ(0u, rest().find("int x;")) << rest();
}

TEST_F(PathLists, ListFilesGiveTheirEntriesAndStopAtThemselves)
{
    write_text(dir + "list.txt", "from_file\r\nsecond;third\n");
    // The two files name each other and self.txt also names itself. Reading self.txt skips its own
    // name, then takes other.txt in place, where self.txt is skipped again and "others" is added,
    // and then goes on to "mine". Hence "others" comes first.
    write_text(dir + "self.txt", dir + "self.txt;" + dir + "other.txt\nmine\n");
    write_text(dir + "other.txt", dir + "self.txt\nothers\n");
    // The entries of a list file take the place of its name, between "first" and "last". Line ends
    // separate them as semicolons do.
    begin("#define ZKpath first;" + dir + "list.txt;last\n");
    EXPECT_EQ("first|from_file|second|third|last", entries(ctx.include_paths));
    // The list file is entered in the include-file list after the source.
    EXPECT_EQ(2, ctx.include_file_count);
    EXPECT_NE(nullptr, strstr(ZK_get_headfile(ctx.include_files, 1), "pp_opt/list.txt"));
    begin("#define ZKpath " + dir + "self.txt\n");
    EXPECT_EQ("others|mine", entries(ctx.include_paths));
    // Web names are entries, never fetched.
    begin("#define ZKpath http://example.com/inc\n");
    EXPECT_EQ(1u, entries(ctx.include_paths).size() > 0 ? 1u : 0u);
}

TEST_F(PathLists, ConfigurationPathLine)
{
    begin("");
    char text[] = "// settings\n#define ZKpath a1;\\\nb2\nint rest;\n";
    int n = (int)strlen(text);
    // The text is edited in place: the path line is taken out and what follows it stays. That is
    // why these texts are arrays and not pointers to literals.
    EXPECT_EQ(1, ZK_compile_get_env(&ctx, text, n));
    EXPECT_EQ("a1|b2", entries(ctx.include_paths));
    std::string t(text);
    EXPECT_EQ(std::string::npos, t.find("ZKpath"));
    EXPECT_NE(std::string::npos, t.find("\nint rest;"));
    // A second path line replaces the first.
    char again[] = "#define ZKpath c3\n";
    // A result of 0 does not mean that no path line was found: this one gives 0 and its entry is
    // taken.
    EXPECT_EQ(0, ZK_compile_get_env(&ctx, again, (int)strlen(again)));
    EXPECT_EQ("c3", entries(ctx.include_paths));
    char other[] = "#define ZKstack 2\n";
    EXPECT_EQ(0, ZK_compile_get_env(&ctx, other, (int)strlen(other)));
    // Text without a path line comes back unchanged; other options are not handled here.
    EXPECT_STREQ("#define ZKstack 2\n", other);
}

}  // namespace

namespace {

// Option lines and the preprocessor together: the lines become macros, ZKline
// makes #line count, ZKtest's line is gone.
TEST(OptionsPreprocessed, LinesBecomeMacrosAndLineCounts)
{
    std::string text = "#define ZKline\n#define ZKtest 1\n#define ZKstack 3\n#line 40\nx ZKstack ZKtest\n";
    std::vector<char> src(text.begin(), text.end());
    src.push_back(0);
    CompileContext ctx;
    ByteBuffer ir = { 0, 0, 0 };
    ZK_compile_begin(&ctx, NULL, src.data(), (int)text.size(), &ir, "o.cpp", 1, ZK_CPU_X64, 0, TEST_OWN_BASE);
    free(ir.data);
    ctx.body_text_used = 1;
    char* data = NULL;
    int len = 0, cap = 0;
    ZK_cppPreCompile(&ctx, src.data(), (int)text.size(), &data, &len, &cap);
    EXPECT_EQ(0u, ctx.error_count) << message_of(&ctx);
    // The x of the source, after the prelude.
    int p = 0, semis = 0;
    while (p < len && semis < TEST_PRELUDE_TYPEDEFS)
        semis += data[p++] == ';';
    // The walk starts in the middle of data, so line and file are set to known values. As 1 is set
    // here and 40 expected, the line must come from what is read on the way to x.
    ctx.current_line = 1;
    ctx.current_file = 0;
    std::vector<std::string> words;
    int x_line = 0;
    while (p < len) {
        char ch;
        p = ZK_compile_get_nextchar(&ctx, data, p, len, &ch);
        if (p >= len)
            break;
        char item[64];
        int wb = 0, at = p;
        int n = ZK_compile_pre_get_item(&ctx, item, sizeof item, data, &p, &wb, 0);
        // An item call that takes nothing would leave p in place and the loop would never end, so
        // one character is skipped.
        if (p == at)
            p++;
        words.push_back(std::string(item, (size_t)n));
        // Taken right after the first word, before reading on can move the line.
        if (words.size() == 1)
            x_line = ctx.current_line;
    }
    // Fatal, because the checks below index three words.
    ASSERT_EQ(3u, words.size());
    EXPECT_EQ("x", words[0]);
    EXPECT_EQ("3", words[1]);
    EXPECT_EQ("1", words[2]);
    EXPECT_EQ(40, x_line);
    free(data);
    ZK_compile_end(&ctx, ZK_END_FREE);
}

}  // namespace

namespace {

// Mode 2: zk.set is preprocessed ahead of the source and its path line serves
// the source's includes. The file lies in a program directory of the test's
// own, so that no other test sees it.
TEST(ConfigurationSource, PreprocessedAheadAndItsPathUsed)
{
    FILE* existing = fopen((bin_dir() + "zk.set").c_str(), "rb");
    if (existing) {
        fclose(existing);
        GTEST_SKIP() << "the work directory holds a zk.set of its own";
    }
    std::string dir = bin_dir() + "pp_set/";
    _mkdir(dir.c_str());
    write_text(dir + "set_found.h", "found\n");
    write_text(dir + "zk.set", "#define ZKpath " + dir + "\n#define FROM_SET 9\n");
    // A copy, not a pointer: the next line overwrites the buffer it comes from.
    std::string program_dir = zk_run_env.program_dir;
    snprintf(zk_run_env.program_dir, sizeof zk_run_env.program_dir, "%s", dir.c_str());
    std::string text = "FROM_SET\n#include \"set_found.h\"\nlast\n";
    std::vector<char> src(text.begin(), text.end());
    src.push_back(0);
    CompileContext ctx;
    ByteBuffer ir = { 0, 0, 0 };
    ZK_compile_begin(&ctx, NULL, src.data(), (int)text.size(), &ir, "s.cpp", ZK_MODE_SET, ZK_CPU_X64, 0,
                     TEST_OWN_BASE);
    free(ir.data);
    ctx.body_text_used = 1;
    char* data = NULL;
    int len = 0, cap = 0;
    ZK_cppPreCompile(&ctx, src.data(), (int)text.size(), &data, &len, &cap);
    // Put back before the first check, so that a failure cannot leave later tests with this
    // directory.
    snprintf(zk_run_env.program_dir, sizeof zk_run_env.program_dir, "%s", program_dir.c_str());
    EXPECT_EQ(0u, ctx.error_count) << message_of(&ctx);
    char out[4096];
    int n = ZK_compile_pre_code(&ctx, out, sizeof out, data, len, 0);
    std::string r;
    // Squeezes each run of blanks to one and drops leading ones, so the comparison does not depend
    // on spacing.
    for (int i = 0; i < n; i++)
        if (out[i] != ' ' || (!r.empty() && r.back() != ' '))
            r += out[i];
    // The order is the point: the built-in prelude ends in intptr_t, then FROM_SET gives 9 from
    // zk.set, then comes the header found through its path line, then the rest of the source.
    EXPECT_NE(std::string::npos, r.find("intptr_t; 9 found last")) << r;
    free(data);
    ZK_compile_end(&ctx, ZK_END_FREE);
}

}  // namespace

namespace {

// Heads of random bytes made of option-line pieces are scanned without a
// fault, and the scan never ends past the source.
TEST_F(Options, RandomHeadsScanCleanly)
{
    static const char* const pieces[] = {
        "#define ", "ZKpath ", "ZKicon ", "ZKstack ", "ZKcpu ", "ZKtest", "ZKorg ", "ZKlev ", "\"", "\\", "\n",
        "\r\n", ";", "/*", "*/", "//", " ", "\t", "CPU_x32", "0x", "9", "a.ico", "(", "1+", "#",
    };
    // The fixed seed makes each run build the same heads, so a round number in a failure can be
    // reproduced. Unsigned overflow wraps by definition, and the result lies in 0 to 32767.
    unsigned seed = 777;
    auto next = [&seed]() { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 400; round++) {
        std::string s;
        int n = 1 + (int)(next() % 40);
        for (int i = 0; i < n; i++)
            s += pieces[next() % (sizeof pieces / sizeof pieces[0])];
        begin(s);
        // Equality is allowed: a head made up of options alone is scanned to its end.
        EXPECT_LE(ctx.option_lines_end, (int)s.size()) << round;
        EXPECT_GE(ctx.option_lines_end, 0) << round;
    }
}

}  // namespace

namespace {

// A process's first compile rebuilds the built-in header's saved state and
// begins again: the option lines read by the first pass stay in force, and
// their messages come once.
TEST(OptionsFirstCompile, KeptThroughTheBuiltInHeaderRebuild)
{
    std::string dir = bin_dir() + "pp_fresh/";
    _mkdir(dir.c_str());
    // A state file left by an earlier run could be loaded in place of the rebuild this test is
    // about.
    remove((dir + ZK_STATE_FILE).c_str());
    // The built-in header beside it, no saved state.
    FILE* f = fopen((bin_dir() + ZK_BUILTIN_HEADER).c_str(), "rb");
    ASSERT_NE(nullptr, f);
    std::string header;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;)
        header.append(chunk, n);
    fclose(f);
    write_text(dir + ZK_BUILTIN_HEADER, header);
    std::string program_dir = zk_run_env.program_dir;
    // The state in memory is set aside, not freed, and the globals are cleared so that this
    // compile acts as the first of the process. Both values must go back together at the end.
    char* state = zk_saved_state;
    int64_t state_length = zk_saved_state_length;
    zk_saved_state = NULL;
    zk_saved_state_length = 0;
    snprintf(zk_run_env.program_dir, sizeof zk_run_env.program_dir, "%s", dir.c_str());
    std::string text = "#define ZKtest 1\n#define ZKstack 3\n#define ZKlev 7\nint main() { return 0; }\n";
    std::vector<char> src(text.begin(), text.end());
    src.push_back(0);
    CompileContext ctx;
    ByteBuffer ir = { 0, 0, 0 };
    ZK_compile_begin(&ctx, NULL, src.data(), (int)text.size(), &ir, "fresh.c", ZK_MODE_QUIET, 0, 0,
                     ZK_BASE_DEFAULT);
    // Copied while the context is still open, since the checks below and their failure texts use
    // it.
    std::string messages = message_of(&ctx);
    // Noted now because the globals are restored before it is checked.
    bool rebuilt = zk_saved_state != NULL;
    EXPECT_EQ(1, ctx.settings.test_flag);
    EXPECT_EQ(3 * 0x100000, ctx.stack_size);
    EXPECT_EQ(1u, ctx.error_count) << messages;
    // Equal first and last positions mean that 4088 does not occur twice. They would also be equal
    // if it were absent, so the count of one error above is needed beside this. ZKlev 7 is what
    // causes it.
    EXPECT_EQ(messages.find("4088"), messages.rfind("4088")) << messages;
    EXPECT_EQ(std::string::npos, messages.find("1104")) << messages;
    ZK_compile_end(&ctx, ZK_END_FREE);
    free(ir.data);
    snprintf(zk_run_env.program_dir, sizeof zk_run_env.program_dir, "%s", program_dir.c_str());
    // Frees the state built during this test, not the one set aside. If none was built the pointer
    // is null and free does nothing.
    free(zk_saved_state);
    zk_saved_state = state;
    zk_saved_state_length = state_length;
    EXPECT_TRUE(rebuilt);
}

}  // namespace
