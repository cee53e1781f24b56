/* Every name that the C++ forms of the C headers put in std, used once
   through std::: the functions called (or their addresses taken), the types
   declared, each against what the C library gives. */
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <cctype>
#include <ctime>
#include <cstddef>
#include <cstdint>
#include <cstdarg>
#include "check.h"

// Seven functions, one for each group of names, run in turn from main and compare library results
// with fixed values through CHECK. The three variadic wrappers exist because a va_list can only be
// started inside a function that takes "...". Functions that would end the process, wait for input
// or write to the console are mostly tested by address rather than called. Several expected values
// depend on the platform, such as a 32-bit long and a 4-byte int. The exit status is 0 whatever
// happens, so the printed failure count carries the result.
static int compare_ints(const void* a, const void* b) { return *(const int*)a - *(const int*)b; }
// Stays 0 until the exit handlers run, which lets cstdlib_names tell registering the handler from
// calling it.
static int exited;
static void on_exit_note(void) { exited = 1; }

// Returns the number of characters written, without the terminator. No size is passed on, so the
// caller's buffer must hold the whole result.
static int format_v(char* out, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    int n = std::vsprintf(out, format, args);
    va_end(args);
    return n;
}

// The size includes the terminator, while the result is the length the full text would have had:
// 12345 with size 3 stores "12" and returns 5.
static int format_vn(char* out, std::size_t size, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    int n = std::vsnprintf(out, size, format, args);
    va_end(args);
    return n;
}

// The variable arguments must be pointers to the targets; the result counts the conversions
// stored, not the characters read.
static int scan_v(const char* in, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    int n = std::vsscanf(in, format, args);
    va_end(args);
    return n;
}

static void cstdlib_names(void)
{
    // " 12x" shows that leading blanks are skipped and that parsing stops at the first non-digit.
    // The value 1215752191 is 99999999999 modulo 2^32, so this check holds only where long has 32
    // bits and the conversion wraps.
    CHECK(std::atoi("42") == 42 && std::atol("-7") == -7 && std::atol(" 12x") == 12 && std::atol("99999999999") == 1215752191L && std::atoll("123456789012") == 123456789012LL);
    CHECK(std::atof("2.5") == 2.5);
    char* end = 0;
    // A zero at *end proves that the whole string was consumed as hexadecimal.
    CHECK(std::strtol("ff", &end, 16) == 255 && *end == 0);
    // 4000000000 is above the largest signed 32-bit value but still fits an unsigned one.
    CHECK(std::strtoul("4000000000", 0, 10) == 4000000000UL);
    CHECK(std::strtoll("-9000000000", 0, 10) == -9000000000LL);
    // This value is above the signed 64-bit maximum, so it needs the unsigned conversion.
    CHECK(std::strtoull("18000000000000000000", 0, 10) == 18000000000000000000ULL);
    CHECK(std::strtod("0.25", 0) == 0.25 && std::strtof("0.5", 0) == 0.5f && std::strtold("4", 0) == 4.0);
    CHECK(std::abs(-5) == 5 && std::labs(-6L) == 6L && std::llabs(-7LL) == 7LL);
    std::div_t d = std::div(17, 5);
    std::ldiv_t ld = std::ldiv(17L, 5L);
    std::lldiv_t lld = std::lldiv(-17LL, 5LL);
    // Division truncates towards zero and the remainder takes the sign of the dividend: -17 is -3
    // * 5 + -2.
    CHECK(d.quot == 3 && d.rem == 2 && ld.quot == 3 && lld.quot == -3 && lld.rem == -2);
    void* p = std::malloc(8);
    void* q = std::calloc(4, 2);
    // calloc(4, 2) gives 8 zeroed bytes, and index 7 is the last of them.
    CHECK(p && q && ((char*)q)[7] == 0);
    // realloc may move the block, so p has to take the result before it is freed.
    p = std::realloc(p, 64);
    CHECK(p != 0);
    std::free(p);
    std::free(q);
    int v[5] = {4, 1, 3, 5, 2};
    // bsearch below needs this sorted order; with 1 to 5 in place, key 3 sits at index 2.
    std::qsort(v, 5, sizeof v[0], compare_ints);
    CHECK(v[0] == 1 && v[4] == 5);
    int key = 3;
    int* hit = (int*)std::bsearch(&key, v, 5, sizeof v[0], compare_ints);
    CHECK(hit == &v[2]);
    std::srand(1);
    int r = std::rand();
    CHECK(r >= 0 && r <= RAND_MAX);
    CHECK(std::getenv("ZK_NO_SUCH_VARIABLE_HERE") == 0);
    // atexit only registers the handler, which runs at normal termination, so exited must still be
    // 0 here.
    CHECK(std::atexit(on_exit_note) == 0 && exited == 0);
    char mb[8];
    // The conversions from here on expect one byte for each ASCII letter, as in the "C" locale a
    // program starts in.
    CHECK(std::wctomb(mb, L'A') == 1 && mb[0] == 'A');
    wchar_t w = 0;
    CHECK(std::mbtowc(&w, "B", 1) == 1 && w == L'B' && std::mblen("C", 1) == 1);
    wchar_t wide[4];
    // The count leaves out the terminator, so "xy" gives 2 although three wide characters are
    // stored.
    CHECK(std::mbstowcs(wide, "xy", 4) == 2 && wide[1] == L'y');
    CHECK(std::wcstombs(mb, L"uv", 8) == 2 && mb[1] == 'v');
    // Calling the first three would end the test and the last would start a command, so only their
    // addresses are used. The exact pointer types also make the compiler check each signature.
    void (*leave)(int) = std::exit;
    void (*leave_now)(int) = std::_Exit;
    void (*stop)(void) = std::abort;
    int (*run)(const char*) = std::system;
    CHECK(leave && leave_now && stop && run);
}

static void cstdio_names(void)
{
    char buf[64];
    CHECK(std::sprintf(buf, "%d-%s", 7, "x") == 3 && std::strcmp(buf, "7-x") == 0);
    // Size 4 leaves room for three characters and the terminator, yet the result is the
    // untruncated length, 6.
    CHECK(std::snprintf(buf, 4, "%s", "abcdef") == 6 && std::strcmp(buf, "abc") == 0);
    CHECK(format_v(buf, "%03d", 5) == 3 && std::strcmp(buf, "005") == 0);
    CHECK(format_vn(buf, 3, "%d", 12345) == 5 && std::strcmp(buf, "12") == 0);
    int a = 0, b = 0;
    CHECK(std::sscanf("3 4", "%d %d", &a, &b) == 2 && a + b == 7);
    CHECK(scan_v("8", "%d", &a) == 1 && a == 8);
    std::FILE* f = std::tmpfile();
    CHECK(f != 0);
    // Without a stream the remaining checks of this function are skipped, including those that
    // don't use f.
    if (!f)
        return;
    CHECK(std::fprintf(f, "%s %d\n", "line", 1) == 7);
    CHECK(std::fputs("two\n", f) >= 0 && std::fputc('Z', f) == 'Z' && std::putc('!', f) == '!');
    CHECK(std::fwrite("ab", 1, 2, f) == 2 && std::fflush(f) == 0);
    // The writes above add up to 7 + 4 + 1 + 1 + 2 = 15 bytes. tmpfile opens in binary mode, so a
    // newline counts as one byte.
    CHECK(std::ftell(f) == 15);
    // A stream open for both needs a reposition between writing and reading.
    std::rewind(f);
    std::fpos_t at;
    // Saves the start of the file, to which fsetpos returns further down.
    CHECK(std::fgetpos(f, &at) == 0);
    CHECK(std::fgets(buf, sizeof buf, f) && std::strcmp(buf, "line 1\n") == 0);
    // %s stops in front of the newline, which is why the next read yields '\n' and the one after
    // it 'Z'.
    CHECK(std::fscanf(f, "%s", buf) == 1 && std::strcmp(buf, "two") == 0);
    CHECK(std::fgetc(f) == '\n' && std::getc(f) == 'Z');
    // The pushed back character lives only in the stream; the file's contents don't change.
    CHECK(std::ungetc('Q', f) == 'Q' && std::fgetc(f) == 'Q');
    CHECK(std::fsetpos(f, &at) == 0 && std::fgetc(f) == 'l');
    // Two bytes before the end is where fwrite put "ab".
    CHECK(std::fseek(f, -2, SEEK_END) == 0);
    // fread adds no terminator, so the third zero byte makes the result a string.
    char two[3] = {0, 0, 0};
    CHECK(std::fread(two, 1, 2, f) == 2 && std::strcmp(two, "ab") == 0);
    // The end-of-file flag is set only once a read runs past the end, hence the fgetc before feof.
    CHECK(std::fgetc(f) == EOF && std::feof(f) != 0 && std::ferror(f) == 0);
    std::clearerr(f);
    CHECK(std::feof(f) == 0);
    std::setbuf(f, 0);
    CHECK(std::fclose(f) == 0);
    char name[L_tmpnam];
    CHECK(std::tmpnam(name) == name);
    // Both calls must fail, which requires that no file of the first name exists in the working
    // directory.
    CHECK(std::remove("zk_no_such_file.txt") != 0 && std::rename("zk_no_such_file.txt", "zk_other.txt") != 0);
    // These are not called because they would use the console or need further set-up; each
    // assignment still checks the declared signature.
    int (*out)(const char*, ...) = std::printf;
    int (*in)(const char*, ...) = std::scanf;
    int (*vout)(const char*, std::va_list) = std::vprintf;
    int (*vfout)(std::FILE*, const char*, std::va_list) = std::vfprintf;
    int (*ch)(void) = std::getchar;
    int (*put)(int) = std::putchar;
    int (*line)(const char*) = std::puts;
    std::FILE* (*open)(const char*, const char*) = std::fopen;
    std::FILE* (*again)(const char*, const char*, std::FILE*) = std::freopen;
    int (*mode)(std::FILE*, char*, int, std::size_t) = std::setvbuf;
    void (*report)(const char*) = std::perror;
    CHECK(out && in && vout && vfout && ch && put && line && open && again && mode && report);
}

static void cstring_names(void)
{
    char s[32];
    std::strcpy(s, "abc");
    std::strcat(s, "def");
    CHECK(std::strlen(s) == 6 && std::strcmp(s, "abcdef") == 0);
    // With a count of 2 no terminator is copied, so the rest of the old text stays and s becomes
    // "xycdef". strncat then adds at most two characters and a terminator, giving "xycdefgh".
    std::strncpy(s, "xy", 2);
    std::strncat(s, "ghij", 2);
    CHECK(std::strcmp(s, "xycdefgh") == 0 && std::strncmp(s, "xyz", 2) == 0);
    CHECK(std::strchr(s, 'd') == s + 3 && std::strrchr("abca", 'a') != 0 && std::strstr(s, "fg") == s + 5);
    CHECK(std::strspn("aab", "a") == 2 && std::strcspn("abc", "c") == 2 && std::strpbrk(s, "e") == s + 4);
    CHECK(std::strcoll("a", "b") < 0);
    char t[16];
    // In the "C" locale the transformed key equals the source, so length and text are unchanged.
    CHECK(std::strxfrm(t, "key", sizeof t) == 3 && std::strcmp(t, "key") == 0);
    // strtok writes terminators into its input, so this must be a modifiable array and not a
    // literal.
    char words[] = "one two";
    CHECK(std::strcmp(std::strtok(words, " "), "one") == 0 && std::strcmp(std::strtok(0, " "), "two") == 0);
    char m[8];
    std::memset(m, 'q', sizeof m);
    std::memcpy(m, "ab", 2);
    // Source and destination overlap, which memcpy doesn't allow. "abq" moves up by one and m
    // starts with "aabq".
    std::memmove(m + 1, m, 3);
    CHECK(std::memcmp(m, "aabq", 4) == 0 && std::memchr(m, 'b', 8) == m + 2);
    CHECK(std::strerror(0) != 0);
}

static void cctype_names(void)
{
    // These functions promise only a nonzero value for a match, so the results are tested for
    // truth and not against 1.
    CHECK(std::isalnum('a') && std::isalpha('Z') && std::iscntrl('\n') && std::isdigit('7'));
    CHECK(std::isgraph('!') && std::islower('q') && std::isprint(' ') && std::ispunct(','));
    CHECK(std::isspace('\t') && std::isupper('Q') && std::isxdigit('f') && std::isblank(' '));
    CHECK(!std::isblank('x') && std::tolower('A') == 'a' && std::toupper('b') == 'B');
}

static void ctime_names(void)
{
    // 1970 has 365 days, so this is midnight UTC on 1 January 1971; tm_year counts from 1900,
    // which gives 71.
    std::time_t t = 86400 * 365;
    std::tm* g = std::gmtime(&t);
    CHECK(g && g->tm_year == 71 && g->tm_yday == 0);
    // gmtime returns a pointer to storage that later time calls may overwrite, so the value is
    // copied first.
    std::tm copy = *g;
    char text[64];
    CHECK(std::strftime(text, sizeof text, "%Y-%m-%d", &copy) == 10 && std::strcmp(text, "1971-01-01") == 0);
    CHECK(std::asctime(&copy) != 0);
    CHECK(std::difftime(t, 0) == 86400.0 * 365);
    std::time_t now = std::time(0);
    CHECK(now > t && std::localtime(&now) != 0 && std::ctime(&now) != 0);
    std::tm* local = std::localtime(&now);
    // localtime also fills in the daylight saving flag, which mktime uses to get back to the same
    // second.
    CHECK(std::mktime(local) == now);
    std::clock_t c = std::clock();
    CHECK(c >= 0);
}

static void cstddef_cstdint_names(void)
{
    std::size_t n = sizeof(int);
    std::ptrdiff_t d = -1;
    CHECK(n == 4 && d < 0);
    CHECK(sizeof(std::max_align_t) >= sizeof(double));
    // std::byte is a scoped enumeration, so both directions need a cast.
    std::byte b = (std::byte)0x41;
    CHECK(sizeof b == 1 && (int)b == 0x41);
    CHECK(sizeof(std::int8_t) == 1 && sizeof(std::int16_t) == 2 && sizeof(std::int32_t) == 4);
    CHECK(sizeof(std::int64_t) == 8 && sizeof(std::uint8_t) == 1 && sizeof(std::uint16_t) == 2);
    CHECK(sizeof(std::uint32_t) == 4 && sizeof(std::uint64_t) == 8 && sizeof(std::intmax_t) == 8);
    CHECK(sizeof(std::uintmax_t) == 8 && sizeof(std::intptr_t) == sizeof(void*) && sizeof(std::uintptr_t) == sizeof(void*));
    CHECK(sizeof(std::int_least8_t) == 1 && sizeof(std::int_least16_t) == 2 && sizeof(std::int_least32_t) == 4);
    CHECK(sizeof(std::int_least64_t) == 8 && sizeof(std::uint_least8_t) == 1 && sizeof(std::uint_least16_t) == 2);
    CHECK(sizeof(std::uint_least32_t) == 4 && sizeof(std::uint_least64_t) == 8);
    CHECK(sizeof(std::int_fast8_t) == 1 && sizeof(std::int_fast64_t) == 8 && sizeof(std::uint_fast8_t) == 1);
    CHECK(sizeof(std::uint_fast64_t) == 8);
    // The widths of the fast 16 and 32 bit types differ between platforms, so they are tested by
    // value and not by size.
    std::int_fast16_t f16 = -2;
    std::int_fast32_t f32 = -3;
    std::uint_fast16_t u16 = 2;
    std::uint_fast32_t u32 = 3;
    CHECK(f16 + f32 == -5 && u16 + u32 == 5);
}

static void cmath_names(void)
{
    // The arguments in this function are mostly chosen so that the results are exact, which is
    // what makes comparing with == workable.
    CHECK(std::sin(0.0) == 0.0 && std::cos(0.0) == 1.0 && std::tan(0.0) == 0.0);
    CHECK(std::asin(0.0) == 0.0 && std::acos(1.0) == 0.0 && std::atan(0.0) == 0.0 && std::atan2(0.0, 1.0) == 0.0);
    CHECK(std::sinh(0.0) == 0.0 && std::cosh(0.0) == 1.0 && std::tanh(0.0) == 0.0);
    CHECK(std::exp(0.0) == 1.0 && std::log(1.0) == 0.0 && std::log10(100.0) == 2.0 && std::pow(2.0, 10.0) == 1024.0);
    CHECK(std::sqrt(16.0) == 4.0 && std::ceil(1.2) == 2.0 && std::floor(-1.2) == -2.0 && std::fabs(-3.0) == 3.0);
    CHECK(std::fmod(7.0, 3.0) == 1.0 && std::hypot(3.0, 4.0) == 5.0 && std::cbrt(27.0) == 3.0);
    int e = 0;
    // frexp returns a fraction in [0.5, 1): 8 is 0.5 * 2^4, and ldexp reverses it.
    CHECK(std::frexp(8.0, &e) == 0.5 && e == 4 && std::ldexp(0.5, 4) == 8.0);
    double whole = 0;
    CHECK(std::modf(2.75, &whole) == 0.75 && whole == 2.0);
    CHECK(std::round(2.5) == 3.0 && std::trunc(-2.7) == -2.0 && std::fmin(1.0, 2.0) == 1.0 && std::fmax(1.0, 2.0) == 2.0);
    // The fractions show that the floating overloads are chosen; the integer abs would give 2 and
    // 1.
    CHECK(std::abs(-2.5) == 2.5 && std::abs(-1.5f) == 1.5f);
    std::float_t ft = 1.5f;
    std::double_t dt = 2.5;
    CHECK(ft + dt == 4.0);
    CHECK(std::acosh(1.0) == 0.0 && std::asinh(0.0) == 0.0 && std::atanh(0.0) == 0.0);
    CHECK(std::acoshf(1.0f) == 0.0f && std::asinhf(0.0f) == 0.0f && std::atanhl(0.0) == 0.0);
    CHECK(std::exp2(3.0) == 8.0 && std::exp2f(2.0f) == 4.0f && std::expm1(0.0) == 0.0 && std::expm1f(0.0f) == 0.0f);
    CHECK(std::log2(8.0) == 3.0 && std::log2f(4.0f) == 2.0f && std::log1p(0.0) == 0.0 && std::logb(8.0) == 3.0);
    CHECK(std::ilogb(8.0) == 3 && std::ilogbf(8.0f) == 3 && std::scalbn(1.0, 3) == 8.0 && std::scalbln(1.0, 2L) == 4.0);
    CHECK(std::scalbnf(1.0f, 1) == 2.0f && std::scalblnf(1.0f, 1L) == 2.0f);
    CHECK(std::erf(0.0) == 0.0 && std::erfc(0.0) == 1.0 && std::erfcf(0.0f) == 1.0f && std::erff(0.0f) == 0.0f);
    // tgamma(n) is (n - 1)!, so 5 gives 24, and lgamma(1) is the logarithm of 1.
    CHECK(std::tgamma(5.0) == 24.0 && std::lgamma(1.0) == 0.0 && std::lgammaf(1.0f) == 0.0f);
    CHECK(std::nearbyint(2.0) == 2.0 && std::nearbyintf(3.0f) == 3.0f && std::rint(4.0) == 4.0 && std::rintf(5.0f) == 5.0f);
    // lround takes halves away from zero whatever the rounding mode, so -2.5 becomes -3.
    CHECK(std::lrint(6.0) == 6L && std::llrint(7.0) == 7LL && std::lround(2.5) == 3L && std::llround(-2.5) == -3LL);
    CHECK(std::lroundf(1.5f) == 2L && std::llroundf(1.5f) == 2LL);
    // The quotient 3.5 is rounded to the even 4, leaving 7 - 8 = -1, where fmod would give 1.
    CHECK(std::remainder(7.0, 2.0) == -1.0 && std::remainderf(7.0f, 2.0f) == -1.0f);
    int quo = 0;
    // Only the low bits of the quotient are guaranteed, at least three of them, hence the mask.
    CHECK(std::remquo(7.0, 2.0, &quo) == -1.0 && (quo & 7) == 4);
    CHECK(std::copysign(3.0, -1.0) == -3.0 && std::copysignf(2.0f, -1.0f) == -2.0f);
    CHECK(std::isnan(std::nan("")) && std::isnan(std::nanf("")) && std::isnan(std::nanl("")));
    CHECK(std::nextafter(1.0, 2.0) > 1.0 && std::nextafterf(1.0f, 0.0f) < 1.0f && std::nexttoward(1.0, 0.0) < 1.0);
    CHECK(std::nexttowardf(1.0f, 2.0) > 1.0f);
    // fdim gives the positive difference and 0 when the first argument is smaller.
    CHECK(std::fdim(5.0, 3.0) == 2.0 && std::fdimf(3.0f, 5.0f) == 0.0f && std::fma(2.0, 3.0, 1.0) == 7.0);
    CHECK(std::fmaf(2.0f, 2.0f, 1.0f) == 5.0f && std::fmaxf(1.0f, 2.0f) == 2.0f && std::fminf(1.0f, 2.0f) == 1.0f);
    CHECK(std::hypotf(3.0f, 4.0f) == 5.0f && std::cbrtf(8.0f) == 2.0f && std::roundf(1.5f) == 2.0f);
    CHECK(std::truncf(1.5f) == 1.0f && std::tgammaf(4.0f) == 6.0f && std::log1pf(0.0f) == 0.0f);
    CHECK(std::logbf(4.0f) == 2.0f && std::truncl(2.5) == 2.0 && std::roundl(2.5) == 3.0);
    double zero = 0.0;
    // Under IEEE arithmetic 1/0 is infinity and 0/0 is NaN; the classification checks below use
    // both.
    double inf = 1.0 / zero;
    double nan = zero / zero;
    CHECK(std::isinf(inf) && !std::isinf(1.0) && std::isfinite(1.0) && !std::isfinite(inf) && std::isnan(nan));
    CHECK(std::isnormal(1.0) && !std::isnormal(0.0) && std::isnan(1.0f * (float)nan) && std::isinf((float)inf));
    CHECK(std::fpclassify(0.0) == FP_ZERO && std::fpclassify(inf) == FP_INFINITE && std::fpclassify(1.0f) == FP_NORMAL);
    CHECK(std::signbit(-1.0) && !std::signbit(1.0) && std::signbit(-2.0f));
    // With a NaN operand the ordered comparisons are false.
    CHECK(std::isgreater(2.0, 1.0) && !std::isgreater(nan, 1.0) && std::isgreaterequal(1.0, 1.0));
    CHECK(std::isless(1.0, 2.0) && std::islessequal(2.0, 2.0) && std::islessgreater(1.0, 2.0));
    // islessgreater is false for NaN, unlike !=, which would be true.
    CHECK(!std::islessgreater(nan, 1.0) && std::isunordered(nan, 1.0) && !std::isunordered(1.0, 2.0));
}

int main(void)
{
    cstdlib_names();
    cstdio_names();
    cstring_names();
    cctype_names();
    ctime_names();
    cstddef_cstdint_names();
    cmath_names();
    // Prints "99 nan 8": the root of -1 is NaN, and 7.5 rounds away from zero.
    std::printf("%ld %s %d\n", std::atol("99"), std::isnan(std::sqrt(-1.0)) ? "nan" : "number", (int)std::lround(7.5));
    printf("%d failures\n", failures);
    return 0;
}
