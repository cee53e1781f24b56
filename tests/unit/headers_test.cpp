// The headers that compiled programs see: every standard header compiles
// alone, twice and all together without a message; the built-in header
// binds each function it declares to its inner-function row (stdcall where
// the 32-bit build calls the row so); and the constants of the headers are
// those of the platform's C run-time, read here from this test's own
// compiler.
#include <gtest/gtest.h>
#include <errno.h>
#include <float.h>
#include <limits.h>
#include <locale.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <io.h>
#include <fcntl.h>
#include <process.h>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "zkcompile.h"
#include "zkimage.h"
#include "innerfunc.h"
#include "test_support.h"

namespace {

// Paths are written as they appear after #include, relative to the include directory and with a
// forward slash for the sys folder. The order here is the order in which the combined tests
// include them, so winsock2.h comes before windows.h. A header added to or removed from the
// include directory must be changed here too, and a name entered twice upsets the counts in the
// directory test.
const char* const kHeaders[] = {
    "assert.h", "ctype.h", "errno.h", "float.h", "inttypes.h", "limits.h", "locale.h", "math.h",
    "setjmp.h", "signal.h", "stdarg.h", "stdbool.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h",
    "string.h", "time.h", "wchar.h", "io.h", "process.h", "direct.h", "malloc.h", "conio.h",
    "pthread.h", "dlfcn.h", "winsock2.h", "windows.h", "fcntl.h", "unistd.h", "sys/stat.h", "sys/types.h",
    "sys/timeb.h", "sys/utime.h", "windef.h", "winbase.h", "wincon.h", "winuser.h", "wingdi.h", "stdalign.h",
    "stdnoreturn.h", "uchar.h",
};

// Result of one compile_front call. The context has already been ended by the time a test sees it,
// so tests read only the copied text and the two counts.
struct FrontCompile {
    CompileContext ctx;
    std::string messages;
    int errors = 0, warnings = 0;
};

// Compiles a C source through the front end, on the saved state of zka.h.
void compile_front(const std::string& source, FrontCompile* out, const char* name = "headers.c")
{
    // The compiler gets a writable copy with a zero after it; the length passed along is
    // source.size(), which leaves that zero out.
    std::vector<char> text(source.begin(), source.end());
    text.push_back(0);
    ByteBuffer ir = { 0, 0, 0 };
    CompileContext* ctx = &out->ctx;
    ZK_compile_begin(ctx, NULL, text.data(), (int)source.size(), &ir, name, ZK_MODE_FRONT_ONLY,
                     ZK_BUILD_CPU, 0, ZK_BASE_DEFAULT);
    ZK_compile_source(ctx, text.data(), (int)source.size(), &ir, 1, NULL, NULL);
    // The counts and the message text are copied out before ZK_compile_end, because the results
    // have to outlive the context's own data.
    out->errors = (int)ctx->error_count;
    out->warnings = ctx->warning_count;
    // With no message text the pointer can be null, and out->messages then stays empty.
    if (ctx->message_text)
        out->messages.assign(ctx->message_text, (size_t)ctx->message_length);
    ZK_compile_end(ctx, ZK_END_FREE);
    free(ir.data);
}

// Repeats the whole list, not each header in turn: with times = 2 the second round starts only
// after the last header, so each header is read again while all the others are already in effect.
std::string includes(int times)
{
    std::string s;
    for (int t = 0; t < times; t++)
        for (const char* h : kHeaders)
            s += std::string("#include <") + h + ">\n";
    return s;
}

const char* const kMain = "int main(void) { return 0; }\n";

// Looks at the text as well as the counts, so a diagnostic that was printed but not counted still
// fails the test. Text of another kind does not fail it by itself.
bool quiet(const FrontCompile& c)
{
    for (const char* kind : { "error C", "warning C", "preErr C" })
        if (c.messages.find(kind) != std::string::npos)
            return false;
    return c.errors == 0 && c.warnings == 0;
}

}  // namespace

TEST(Headers, EveryHeaderAloneCompilesWithoutMessage)
{
    for (const char* h : kHeaders) {
        // A new context for each header keeps declarations of one from helping the next, so a
        // header that silently depends on another is found. The check is an EXPECT, which lets the
        // loop go on and name every failing header in one run.
        FrontCompile c;
        compile_front(std::string("#include <") + h + ">\n" + kMain, &c);
        EXPECT_TRUE(quiet(c)) << h << "\n" << c.messages;
    }
}

TEST(Headers, AllHeadersTogetherAndTwiceCompileWithoutMessage)
{
    FrontCompile c;
    compile_front(includes(2) + kMain, &c);
    EXPECT_TRUE(quiet(c)) << c.messages;
}

TEST(Headers, AllHeadersCompileAsCppWithoutMessage)
{
    FrontCompile c;
    // The file name ending in .cpp is the only thing in this call that asks for C++. Setting a
    // char* to NULL matters here: C++ does not convert void* to char*, so a NULL defined as
    // ((void*)0) would give a message.
    compile_front(includes(1) + "int main() { char* p = NULL; return p != 0; }\n", &c, "headers.cpp");
    EXPECT_TRUE(quiet(c)) << c.messages;
}

// The built-in header gives the other spellings of the keywords and C99's
// inline, restrict and _Bool to every source.
TEST(Headers, KeywordSpellingsCompileWithoutAnyHeader)
{
    FrontCompile c;
    // The source is only compiled, never run, so the sums in main merely make use of the
    // declarations; their results are not checked.
    compile_front("static inline int twice(int v) { return v * 2; }\n"
                  "static __inline int thrice(int v) { return v * 3; }\n"
                  "__int64 __cdecl big(__int32 a, __int16 b, __int8 c) { return a + b + c; }\n"
                  "int __stdcall std_one(int a) { return a; }\n"
                  "void copy(int* restrict to, const int* __restrict from) { *to = *from; }\n"
                  "int main(void) { _Bool b = 1; return twice(b) + thrice(1) + (big(1, 2, 3) == 6) + std_one(0); }\n",
                  &c);
    EXPECT_TRUE(quiet(c)) << c.messages;
}

// string.h declares the rows of the further table (zkfunc.cpp), which bind
// by name like the built-in ones.
TEST(Headers, FurtherRowsBindThroughStringH)
{
    // compile_front is not used here because the symbols have to be looked up while the context is
    // still open. Only strlcpy is called; the other names are found through their declarations
    // alone.
    std::string source = "#include <string.h>\nint main(void) { char b[4]; return (int)strlcpy(b, \"x\", 4); }\n";
    std::vector<char> text(source.begin(), source.end());
    text.push_back(0);
    CompileContext ctx;
    ByteBuffer ir = { 0, 0, 0 };
    ZK_compile_begin(&ctx, NULL, text.data(), (int)source.size(), &ir, "further.c", ZK_MODE_FRONT_ONLY,
                     ZK_BUILD_CPU, 0, ZK_BASE_DEFAULT);
    ZK_compile_source(&ctx, text.data(), (int)source.size(), &ir, 1, NULL, NULL);
    EXPECT_EQ(0u, ctx.error_count) << (ctx.message_text ? ctx.message_text : "");
    const char* const names[] = { "strndup", "stpcpy", "strlcpy", "strlcat" };
    for (const char* name : names) {
        // The lookup gives 0 for an unknown name, otherwise a byte offset from the start of the
        // hash table. The value at ZK_HASH_ID_VALUE2 past that offset is the symbol's index, which
        // is checked with zk_sym_valid before zk_sym uses it.
        int id = ZK_hashFindA(ctx.name_hash, name, (int)strlen(name));
        ASSERT_NE(0, id) << name;
        int32_t s = *(int32_t*)((char*)ctx.name_hash + id + ZK_HASH_ID_VALUE2);
        ASSERT_TRUE(zk_sym_valid(&ctx, s)) << name;
        // A bound symbol's address is ZK_NAME_INNER_BASE plus its row. Rows below ZK_INNER_ROWS
        // are the built-in ones, so a further row must be at or above it, and turning the row back
        // into a name must give the same name.
        int row = zk_sym(&ctx, s)->address - ZK_NAME_INNER_BASE;
        EXPECT_GE(row, ZK_INNER_ROWS) << name;
        EXPECT_STREQ(name, ZK_name_of_innerfunc(ZK_NAME_INNER_BASE + row));
    }
    ZK_compile_end(&ctx, ZK_END_FREE);
    free(ir.data);
}

TEST(Headers, EveryHeaderOfTheIncludeDirectoryIsListed)
{
    int listed = 0, files = 0;
    for (const char* folder : { "", "sys/" }) {
        std::string pattern = test_bin_dir() + "/include/" + folder + "*.h";
        struct _finddata_t found;
        // _findfirst returns -1 when nothing matches, so an empty or missing folder stops the test
        // instead of passing with zero files.
        intptr_t h = _findfirst(pattern.c_str(), &found);
        ASSERT_NE(h, -1) << pattern;
        do {
            files++;
            // The folder is put back in front, since found.name is the bare file name: stat.h in
            // sys becomes sys/stat.h, as in kHeaders.
            std::string name = std::string(folder) + found.name;
            for (const char* header : kHeaders)
                listed += name == header;
        } while (_findnext(h, &found) == 0);
        _findclose(h);
    }
    // The first check fails for a file that is not in the list, the second for a list entry that
    // has no file.
    EXPECT_EQ(files, listed);
    EXPECT_EQ((int)(sizeof kHeaders / sizeof kHeaders[0]), files);
}

// A header constant that differs from the C run-time's value is reported
// by #error with its name.
TEST(Headers, ConstantsAreTheRunTimeValues)
{
    struct Constant {
        const char* name;
        long long value;
    };
    // Each name stands twice: the string is looked up in the compiled headers, while the bare
    // macro is expanded by the compiler that builds this test. SIZE_MAX is left for a separate
    // check below, as its 64-bit value does not fit in long long.
    const Constant constants[] = {
        { "EOF", EOF }, { "BUFSIZ", BUFSIZ }, { "FILENAME_MAX", FILENAME_MAX }, { "SEEK_SET", SEEK_SET },
        { "SEEK_CUR", SEEK_CUR }, { "SEEK_END", SEEK_END }, { "_IOFBF", _IOFBF }, { "_IOLBF", _IOLBF },
        { "_IONBF", _IONBF }, { "TMP_MAX", TMP_MAX }, { "L_tmpnam", L_tmpnam }, { "FOPEN_MAX", FOPEN_MAX },
        { "RAND_MAX", RAND_MAX }, { "EXIT_SUCCESS", EXIT_SUCCESS }, { "EXIT_FAILURE", EXIT_FAILURE },
        { "CHAR_BIT", CHAR_BIT }, { "SCHAR_MIN", SCHAR_MIN }, { "SCHAR_MAX", SCHAR_MAX },
        { "UCHAR_MAX", UCHAR_MAX }, { "CHAR_MIN", CHAR_MIN }, { "CHAR_MAX", CHAR_MAX },
        { "SHRT_MIN", SHRT_MIN }, { "SHRT_MAX", SHRT_MAX }, { "USHRT_MAX", USHRT_MAX }, { "INT_MIN", INT_MIN },
        { "INT_MAX", INT_MAX }, { "UINT_MAX", UINT_MAX }, { "LONG_MIN", LONG_MIN }, { "LONG_MAX", LONG_MAX },
        { "ULONG_MAX", (long long)ULONG_MAX }, { "LLONG_MIN", LLONG_MIN }, { "LLONG_MAX", LLONG_MAX },
        { "MB_LEN_MAX", MB_LEN_MAX }, { "INT8_MIN", INT8_MIN }, { "INT16_MAX", INT16_MAX },
        { "UINT32_MAX", UINT32_MAX }, { "INT64_MIN", INT64_MIN }, { "INTPTR_MAX", INTPTR_MAX },
        { "PTRDIFF_MIN", PTRDIFF_MIN }, { "WCHAR_MAX", WCHAR_MAX }, { "WINT_MAX", WINT_MAX },
        { "EPERM", EPERM }, { "ENOENT", ENOENT }, { "EINTR", EINTR }, { "EIO", EIO }, { "EBADF", EBADF },
        { "EAGAIN", EAGAIN }, { "ENOMEM", ENOMEM }, { "EACCES", EACCES }, { "EEXIST", EEXIST },
        { "ENOTDIR", ENOTDIR }, { "EISDIR", EISDIR }, { "EINVAL", EINVAL }, { "EMFILE", EMFILE },
        { "ENOSPC", ENOSPC }, { "ESPIPE", ESPIPE }, { "EPIPE", EPIPE }, { "EDOM", EDOM }, { "ERANGE", ERANGE },
        { "EDEADLK", EDEADLK }, { "ENAMETOOLONG", ENAMETOOLONG }, { "ENOSYS", ENOSYS },
        { "ENOTEMPTY", ENOTEMPTY }, { "EILSEQ", EILSEQ }, { "STRUNCATE", STRUNCATE },
        { "FLT_RADIX", FLT_RADIX }, { "FLT_MANT_DIG", FLT_MANT_DIG }, { "DBL_MANT_DIG", DBL_MANT_DIG },
        { "FLT_DIG", FLT_DIG }, { "DBL_DIG", DBL_DIG }, { "FLT_MIN_EXP", FLT_MIN_EXP },
        { "DBL_MIN_EXP", DBL_MIN_EXP }, { "FLT_MAX_EXP", FLT_MAX_EXP }, { "DBL_MAX_EXP", DBL_MAX_EXP },
        { "FLT_MIN_10_EXP", FLT_MIN_10_EXP }, { "DBL_MIN_10_EXP", DBL_MIN_10_EXP },
        { "FLT_MAX_10_EXP", FLT_MAX_10_EXP }, { "DBL_MAX_10_EXP", DBL_MAX_10_EXP },
        { "_MCW_EM", _MCW_EM }, { "_EM_INVALID", _EM_INVALID }, { "_EM_ZERODIVIDE", _EM_ZERODIVIDE },
        { "_MCW_RC", _MCW_RC }, { "_RC_CHOP", _RC_CHOP }, { "_MCW_PC", _MCW_PC }, { "_PC_53", _PC_53 },
        { "_FPCLASS_QNAN", _FPCLASS_QNAN }, { "_FPCLASS_PINF", _FPCLASS_PINF }, { "_FPCLASS_NZ", _FPCLASS_NZ },
        { "LC_ALL", LC_ALL }, { "LC_COLLATE", LC_COLLATE }, { "LC_CTYPE", LC_CTYPE },
        { "LC_MONETARY", LC_MONETARY }, { "LC_NUMERIC", LC_NUMERIC }, { "LC_TIME", LC_TIME },
        { "SIGINT", SIGINT }, { "SIGILL", SIGILL }, { "SIGFPE", SIGFPE }, { "SIGSEGV", SIGSEGV },
        { "SIGTERM", SIGTERM }, { "SIGABRT", SIGABRT }, { "CLOCKS_PER_SEC", CLOCKS_PER_SEC },
        { "_O_RDONLY", _O_RDONLY }, { "_O_WRONLY", _O_WRONLY }, { "_O_RDWR", _O_RDWR },
        { "_O_APPEND", _O_APPEND }, { "_O_CREAT", _O_CREAT }, { "_O_TRUNC", _O_TRUNC }, { "_O_EXCL", _O_EXCL },
        { "_O_TEXT", _O_TEXT }, { "_O_BINARY", _O_BINARY }, { "_S_IFMT", _S_IFMT }, { "_S_IFDIR", _S_IFDIR },
        { "_S_IFREG", _S_IFREG }, { "_S_IREAD", _S_IREAD }, { "_S_IWRITE", _S_IWRITE },
        { "_A_SUBDIR", _A_SUBDIR }, { "_A_RDONLY", _A_RDONLY }, { "_P_WAIT", _P_WAIT },
        { "_P_NOWAIT", _P_NOWAIT }, { "_P_OVERLAY", _P_OVERLAY }, { "_P_DETACH", _P_DETACH },
        // zkapi.h, read ahead of every source: the library's own values.
        { "ZK_CC_CPU_MASK", ZK_CC_CPU_MASK }, { "ZK_CC_TEST", ZK_CC_TEST }, { "ZK_CC_MODULE", ZK_CC_MODULE },
        { "ZK_CC_MODE2", ZK_CC_MODE2 }, { "ZK_CC_LOUD", ZK_CC_LOUD }, { "ZK_CC_LIBRARY", ZK_CC_LIBRARY },
        { "ZK_BASE_DEFAULT", ZK_BASE_DEFAULT }, { "ZK_BASE_MODULE", ZK_BASE_MODULE },
    };
    std::string source = includes(1);
    for (const Constant& k : constants) {
        // Negative values are written as a sum, so that the smallest one stays within range:
        // LLONG_MIN becomes (-9223372036854775807 - 1), because 9223372036854775808 is too large
        // for a signed 64-bit literal. EOF, which is -1, becomes (0 - 1).
        std::string value = k.value < 0 ? "(" + std::to_string(k.value + 1) + " - 1)" : std::to_string(k.value);
        // An undefined name counts as 0 in #if, so a constant missing from the headers is also
        // reported when its value is not 0. The macros must be plain integer expressions, since a
        // cast cannot be evaluated in #if.
        source += std::string("#if ") + k.name + " != " + value + "\n#error " + k.name + "\n#endif\n";
    }
#if defined(_WIN64)
    source += "#if SIZE_MAX != 18446744073709551615ULL\n#error SIZE_MAX\n#endif\n";
#else
    source += "#if SIZE_MAX != 4294967295U\n#error SIZE_MAX\n#endif\n";
#endif
    FrontCompile c;
    compile_front(source + kMain, &c);
    EXPECT_TRUE(quiet(c)) << c.messages;
}

// zka.h declares every row that has a function, bound to the row of its name.
TEST(Headers, BuiltInHeaderBindsEveryDeclaredRow)
{
    std::vector<unsigned char> header;
    ASSERT_TRUE(read_file(test_bin_dir() + "/zka.h", header));
    std::string text(header.begin(), header.end());
    CompileContext ctx;
    // The source is empty: ZK_compile_begin alone brings in the built-in header's symbols, so
    // ZK_compile_source is not called.
    char empty[1] = { 0 };
    ByteBuffer ir = { 0, 0, 0 };
    ZK_compile_begin(&ctx, NULL, empty, 0, &ir, "rows.c", ZK_MODE_FRONT_ONLY, ZK_BUILD_CPU, 0, ZK_BASE_DEFAULT);
    ASSERT_EQ(0u, ctx.error_count) << (ctx.message_text ? ctx.message_text : "");
    int declared = 0;
    for (int row = 0; row < ZK_INNER_ROWS; row++) {
        const char* name = ZK_name_of_innerfunc(ZK_NAME_INNER_BASE + row);
        ASSERT_NE(name, nullptr) << row;
        size_t at = 0;
        bool in_header = false;
        // The bracket keeps longer names that merely start with this one from matching, and the
        // character before the match rules out names that end with it. For printf, the match
        // inside "fprintf(" is preceded by f, so the search moves on by one and continues.
        std::string call = std::string(name) + "(";
        while ((at = text.find(call, at)) != std::string::npos) {
            // A match at the very start of the text has nothing before it and is treated as if a
            // space stood there.
            char before = at ? text[at - 1] : ' ';
            if (before == ' ' || before == '*' || before == '\n') {
                in_header = true;
                break;
            }
            at++;
        }
        // True when every character of the name may stand in a C identifier. The check works both
        // ways: such a row must be declared in the header, and a row with any other name must not
        // be.
        bool identifier = strspn(name, "_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") ==
                          strlen(name);
        EXPECT_EQ(identifier, in_header) << name;
        if (!in_header)
            continue;
        declared++;
        int id = ZK_hashFindA(ctx.name_hash, name, (int)strlen(name));
        ASSERT_NE(0, id) << name;
        int32_t s = *(int32_t*)((char*)ctx.name_hash + id + ZK_HASH_ID_VALUE2);
        ASSERT_TRUE(zk_sym_valid(&ctx, s)) << name;
        // The symbol is found by name but compared with the row number, so a declaration tied to
        // the wrong row fails even if that row exists.
        EXPECT_EQ(ZK_NAME_INNER_BASE + row, zk_sym(&ctx, s)->address) << name;
        EXPECT_TRUE(zk_sym(&ctx, s)->flags & ZK_SF_FUNCTION) << name;
    }
#if defined(_WIN64)
    // The exact totals catch rows that appear or vanish together with their declarations, which
    // the loop alone would accept. They differ by 16 between the two builds and must be updated
    // when rows are added or removed.
    EXPECT_EQ(1054, declared);
#else
    EXPECT_EQ(1038, declared);
#endif
    // Rows called by stdcall in the 32-bit build, and rows that are not.
    const char* const stdcall_rows[] = { "ZK_compile_err", "ZK_alloca", "closesocket", "ZK_get_a_innerfunc" };
    const char* const cdecl_rows[] = { "printf", "ZK_cppCompile", "malloc", "ZK_readfile" };
    // k = 0 goes through the stdcall names and k = 1 through the others, so k == 0 is also the
    // expected flag in the 32-bit build.
    for (int k = 0; k < 2; k++)
        for (const char* name : k ? cdecl_rows : stdcall_rows) {
            int id = ZK_hashFindA(ctx.name_hash, name, (int)strlen(name));
            ASSERT_NE(0, id) << name;
            int32_t s = *(int32_t*)((char*)ctx.name_hash + id + ZK_HASH_ID_VALUE2);
            ASSERT_TRUE(zk_sym_valid(&ctx, s)) << name;
            bool stdcall = (zk_sym(&ctx, s)->flags & ZK_SF_STDCALL) != 0;
#if defined(_WIN64)
            // 64-bit Windows has a single standard calling convention for both lists, so no symbol
            // may carry the stdcall flag there.
            EXPECT_FALSE(stdcall) << name;
#else
            EXPECT_EQ(k == 0, stdcall) << name;
#endif
        }
    // The context is ended only after the last lookup, because the name table and symbols are
    // reached through it.
    ZK_compile_end(&ctx, ZK_END_FREE);
    free(ir.data);
}
