// Functions of the inner-function rows that msvcrt.dll lacks or that take
// another form there: formatted output that always terminates, the copying
// forms of strncpy and the wide memory functions, user ids, and the math rows
// (the target's long double is 8 bytes, so long double rows take double).
#include <windows.h>
#include <errno.h>
#include <fenv.h>
#include <float.h>
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>

#include "innerfunc.h"

// Class codes of the floating-point internals.
enum {
    // Two sets share this enum: the classes and, from ZK_FPC_LESS on, the comparison results.
    // Their values overlap (1 is both infinite and less), so a result has meaning only together
    // with the function that gave it.
    ZK_FPC_INFINITE = 1,
    ZK_FPC_NAN = 2,
    ZK_FPC_NORMAL = -1,
    ZK_FPC_SUBNORMAL = -2,
    ZK_FPC_ZERO = 0,
    ZK_FPC_LESS = 1,
    ZK_FPC_EQUAL = 2,
    ZK_FPC_GREATER = 4,
    // Lifts the smallest subnormal double, 2^-1074, to 2^-1020, above the smallest normal 2^-1022.
    // Half of it, 27, does the same for float: 2^-149 becomes 2^-122, above 2^-126.
    ZK_SUBNORMAL_SCALE = 54,
};

// The addresses from zk_crt_proc are cast to these types unchecked, so each must keep the exact
// signature of the msvcrt function it stands for.
typedef int (*VsnFn)(char*, size_t, const char*, va_list);
typedef int (*VscFn)(const char*, va_list);
typedef int (*VsnwFn)(wchar_t*, size_t, const wchar_t*, va_list);

static VsnFn crt_vsnprintf(void)
{
    static VsnFn f;
    // Only a found address is kept: after a failed lookup the next call tries again, and callers
    // must be ready for null.
    if (!f)
        f = (VsnFn)zk_crt_proc("_vsnprintf");
    return f;
}

// Length that a format would write, by msvcrt's own formatting.
static int crt_format_length(const char* fmt, va_list ap)
{
    static VscFn count;
    if (!count)
        count = (VscFn)zk_crt_proc("_vscprintf");
    if (count)
        return count(fmt, ap);
    VsnFn vsn = crt_vsnprintf();
    // Without _vscprintf the text is formatted into throwaway buffers that double until it fits. A
    // text of 300 characters fails at 256 and is measured at 512; from 1 GiB on the answer is -1.
    for (size_t size = 256; vsn && size < ((size_t)1 << 30); size *= 2) {
        char* buf = (char*)malloc(size);
        if (!buf)
            return -1;
        va_list aq;
        // A formatting call uses up its argument list, so each round works on a fresh copy.
        va_copy(aq, ap);
        int n = vsn(buf, size, fmt, aq);
        va_end(aq);
        free(buf);
        // A count equal to size means that the terminator did not fit, so that round is not
        // accepted either.
        if (n >= 0 && (size_t)n < size)
            return n;
    }
    return -1;
}

// The length leaves out the terminating zero, so a buffer for the text needs one more; -1 means
// that it could not be measured.
extern "C" int zk_row_vscprintf(const char* fmt, va_list ap)
{
    return crt_format_length(fmt, ap);
}

// Always terminates; returns the length the whole text needs.
extern "C" int zk_row_vsnprintf(char* buf, size_t n, const char* fmt, va_list ap)
{
    va_list aq;
    // Taken before the first pass uses up ap, because a text that does not fit is formatted a
    // second time to measure it.
    va_copy(aq, ap);
    int r = -1;
    VsnFn vsn = crt_vsnprintf();
    // With no buffer or a size of 0 nothing is written, and r stays -1, which leads to the
    // measuring pass below.
    if (n && buf && vsn)
        r = vsn(buf, n, fmt, ap);
    // msvcrt leaves out the terminator when the text fills or passes the buffer. "hello" into 4
    // bytes first leaves "hell" and -1; the last byte is then zeroed, giving "hel", and the result
    // becomes 5.
    if (n && buf && (r < 0 || (size_t)r >= n))
        buf[n - 1] = 0;
    if (r < 0 || (size_t)r >= n)
        r = crt_format_length(fmt, aq);
    va_end(aq);
    return r;
}

extern "C" int zk_row_snprintf(char* buf, size_t n, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = zk_row_vsnprintf(buf, n, fmt, ap);
    va_end(ap);
    return r;
}

// Shares the snprintf row's behaviour: a text that is too long is cut and terminated, and the full
// length comes back.
extern "C" int zk_row_sprintf_s(char* buf, size_t n, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = zk_row_vsnprintf(buf, n, fmt, ap);
    va_end(ap);
    return r;
}

extern "C" int zk_row_vsprintf_s(char* buf, size_t n, const char* fmt, va_list ap)
{
    return zk_row_vsnprintf(buf, n, fmt, ap);
}

// The count argument is ignored: the buffer's size bounds the text.
extern "C" int zk_row_snprintf_s(char* buf, size_t n, size_t count, const char* fmt, ...)
{
    (void)count;
    va_list ap;
    va_start(ap, fmt);
    int r = zk_row_vsnprintf(buf, n, fmt, ap);
    va_end(ap);
    return r;
}

// swprintf with a count of units: always terminated, -1 when the text was cut.
extern "C" int zk_row_swprintf(wchar_t* buf, size_t n, const wchar_t* fmt, ...)
{
    static VsnwFn vsnw;
    if (!vsnw)
        vsnw = (VsnwFn)zk_crt_proc("_vsnwprintf");
    // At least one unit is needed, since the cut case below writes a terminator at n - 1.
    if (!buf || !n || !vsnw)
        return -1;
    va_list ap;
    va_start(ap, fmt);
    int r = vsnw(buf, n, fmt, ap);
    va_end(ap);
    // A count equal to n also means cut, as no terminator was written: "abcd" into 4 units leaves
    // "abc" and gives -1.
    if (r < 0 || (size_t)r >= n) {
        buf[n - 1] = 0;
        return -1;
    }
    return r;
}

extern "C" int zk_row_vsscanf(const char* s, const char* fmt, va_list ap)
{
    return vsscanf(s, fmt, ap);
}

// strncpy and wcsncpy as C defines them: n units are written, the source's
// units up to its terminating zero and zeros after it; a source of n units
// or more leaves the destination without a terminator.
template <typename T> static T* copy_bounded(T* dest, const T* src, size_t n)
{
    // With n = 5, "ab" gives a, b and three zeros; with n = 2 it gives a and b alone. The index
    // runs on from the first loop into the second, so together they write exactly n units.
    size_t i = 0;
    for (; i < n && src[i] != 0; i++)
        dest[i] = src[i];
    for (; i < n; i++)
        dest[i] = 0;
    return dest;
}

extern "C" char* zk_row_strncpy(char* dest, const char* src, size_t n) { return copy_bounded(dest, src, n); }
extern "C" wchar_t* zk_row_wcsncpy(wchar_t* dest, const wchar_t* src, size_t n) { return copy_bounded(dest, src, n); }

// These rows count in wide units while the memory functions count bytes, hence the factor, which
// is 2 on Windows.
extern "C" wchar_t* zk_row_wmemcpy(wchar_t* d, const wchar_t* s, size_t n) { return (wchar_t*)memcpy(d, s, n * sizeof(wchar_t)); }
// Unlike the wmemcpy row, this one allows the two ranges to overlap.
extern "C" wchar_t* zk_row_wmemmove(wchar_t* d, const wchar_t* s, size_t n) { return (wchar_t*)memmove(d, s, n * sizeof(wchar_t)); }

extern "C" wchar_t* zk_row_wmemset(wchar_t* d, wchar_t c, size_t n)
{
    for (size_t i = 0; i < n; i++)
        d[i] = c;
    return d;
}

extern "C" int zk_row_wmemcmp(const wchar_t* a, const wchar_t* b, size_t n)
{
    // A zero unit does not end the comparison; all n units count. They are ordered as unsigned
    // 16-bit values, so 0xFFFF comes after 0x0041.
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i])
            return (uint16_t)a[i] < (uint16_t)b[i] ? -1 : 1;
    return 0;
}

extern "C" int zk_row_memcpy_s(void* d, size_t size, const void* s, size_t n)
{
    if (!d)
        return EINVAL;
    // A refused copy clears the whole destination instead of leaving old data in it: 6 bytes into
    // 4 leave four zero bytes and give ERANGE.
    if (!s || size < n) {
        memset(d, 0, size);
        return !s ? EINVAL : ERANGE;
    }
    memcpy(d, s, n);
    return 0;
}

extern "C" int zk_row_wmemcpy_s(wchar_t* d, size_t size, const wchar_t* s, size_t n)
{
    // Refused before the byte counts are formed, as the multiplications could wrap to small values
    // and pass the size test. The destination is not touched in this case.
    if (n > SIZE_MAX / sizeof(wchar_t) || size > SIZE_MAX / sizeof(wchar_t))
        return ERANGE;
    return zk_row_memcpy_s(d, size * sizeof(wchar_t), s, n * sizeof(wchar_t));
}

// No privileges exist to read or change: ids read 0, changes fail.
extern "C" int zk_row_get_id(void) { return 0; }

extern "C" int zk_row_set_id(int id)
{
    (void)id;
    errno = EPERM;
    return -1;
}

extern "C" int zk_row_usleep(unsigned int microseconds)
{
    // The cast applies to the sum, and the division then rounds to the nearest millisecond, halves
    // down: 1500 gives 1999 / 1000 = 1 and 1501 gives 2. At 500 or less it becomes Sleep(0), which
    // only gives up the time slice.
    Sleep((uint32_t)(microseconds + 499) / 1000);
    return 0;
}

// Looks at no locale: space and tab are the only blanks.
extern "C" int zk_row_isblank(int c) { return c == ' ' || c == '\t'; }
extern "C" long long zk_row_llabs(long long v) { return v < 0 ? -v : v; }
// The quotient is cut toward zero and the remainder takes the sign of a: -7 by 2 gives -3 and -1.
// b must not be zero.
extern "C" lldiv_t zk_row_lldiv(long long a, long long b) { lldiv_t r = {a / b, a % b}; return r; }
extern "C" double zk_row_strtold(const char* s, char** end) { return strtod(s, end); }
// The text is read as a double and then narrowed, so *end is set by strtod's idea of where the
// number stops.
extern "C" float zk_row_strtof(const char* s, char** end) { return (float)strtod(s, end); }
extern "C" double zk_row_nanl(const char* tag) { return nan(tag); }

extern "C" int zk_row_localtime64_s(struct tm* out, const __time64_t* t)
{
    if (!out || !t)
        return EINVAL;
    // The result points into the run-time's own storage, which later time calls reuse, so it is
    // copied out for the caller.
    struct tm* r = _localtime64(t);
    if (!r) {
        // On a time that cannot be converted, all bits are set, so every field of the structure
        // reads -1.
        memset(out, 0xFF, sizeof *out);
        return EINVAL;
    }
    *out = *r;
    return 0;
}

// Takes a 64-bit time too, so the caller must not pass the address of a 32-bit one.
extern "C" int zk_row_localtime_s(struct tm* out, const __time64_t* t) { return zk_row_localtime64_s(out, t); }

extern "C" int zk_row_controlfp_s(unsigned int* current, unsigned int value, unsigned int mask)
{
    // With a mask of 0 value is ignored and the control word is merely read. Otherwise the bits in
    // mask are taken from value, and *current receives the word after the change.
    unsigned int r = mask ? _controlfp(value, mask) : _controlfp(0, 0);
    if (current)
        *current = r;
    return 0;
}

extern "C" void zk_row_vacopy(va_list* dest, va_list src) { va_copy(*dest, src); }
// Ignores the report's texts and ends the program, so it does not return to its caller.
extern "C" void zk_row_invoke_watson(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, uintptr_t) { abort(); }
// Callers expect an address, so the count is copied into a static that is refreshed on each call;
// a value written through the pointer does not outlast the next call.
extern "C" int* zk_row_sys_nerr(void) { static int n; n = _sys_nerr; return &n; }
extern "C" void zk_row_fperrraise(int except) { feraiseexcept(except); }
// The stream stays locked to the calling thread until that thread calls the unlock row.
extern "C" void zk_row_lock_file(FILE* f) { _lock_file(f); }
extern "C" void zk_row_unlock_file(FILE* f) { _unlock_file(f); }
extern "C" int zk_row_fseeki64(FILE* f, int64_t off, int origin) { return _fseeki64(f, off, origin); }
extern "C" int64_t zk_row_ftelli64(FILE* f) { return _ftelli64(f); }
// Locale objects do not exist here: this row and the create row give null, the free row has
// nothing to release, and the rows with a locale argument ignore it.
extern "C" void* zk_row_get_current_locale(void) { return NULL; }
extern "C" void* zk_row_create_locale(int, const char*) { return NULL; }
extern "C" void zk_row_free_locale(void*) {}

extern "C" void zk_row_wassert(const wchar_t* message, const wchar_t* file, unsigned line)
{
    // The stream is narrow, so %ls converts the wide texts while printing.
    fprintf(stderr, "Assertion failed: %ls, file %ls, line %u\n", message, file, line);
    abort();
}

extern "C" wint_t zk_row_btowc(int c) { return btowc(c); }
// Here and in the conversion rows below, the state of a partly read character lives in *st, so the
// pieces of one text must go through the same state object.
extern "C" size_t zk_row_mbrlen(const char* s, size_t n, mbstate_t* st) { return mbrlen(s, n, st); }
extern "C" size_t zk_row_mbrtowc(wchar_t* w, const char* s, size_t n, mbstate_t* st) { return mbrtowc(w, s, n, st); }
extern "C" size_t zk_row_mbsrtowcs(wchar_t* w, const char** s, size_t n, mbstate_t* st) { return mbsrtowcs(w, s, n, st); }
extern "C" size_t zk_row_wcrtomb(char* s, wchar_t w, mbstate_t* st) { return wcrtomb(s, w, st); }
extern "C" size_t zk_row_wcsrtombs(char* s, const wchar_t** w, size_t n, mbstate_t* st) { return wcsrtombs(s, w, n, st); }
extern "C" int zk_row_wctob(wint_t w) { return wctob(w); }

// Math rows: float forms through the double forms, long double forms as double.
#define ROW_F1(row, d) extern "C" float zk_row_##row(float x) { return (float)d((double)x); }
// The first name is pasted behind zk_row_ and the second is the function called: ROW_F2(powf, pow)
// defines zk_row_powf over pow. The work is done in double, and the result is narrowed to float
// once at the end.
#define ROW_F2(row, d) extern "C" float zk_row_##row(float x, float y) { return (float)d((double)x, (double)y); }
#define ROW_D1(row, d) extern "C" double zk_row_##row(double x) { return d(x); }
// Serves the nexttoward rows as well: their second argument is a long double in C and so a plain
// double here, which lets nextafter stand in.
#define ROW_D2(row, d) extern "C" double zk_row_##row(double x, double y) { return d(x, y); }

// Each entry defines one function, so a row name may occur only once in these lists, while one
// library function may serve several rows, as acosh does for acosh and acoshl.
ROW_F1(fabsf, fabs) ROW_F2(powf, pow) ROW_F1(acosf, acos) ROW_F1(cosf, cos) ROW_F1(asinf, asin)
ROW_F1(sinf, sin) ROW_F1(tanf, tan) ROW_F1(tanhf, tanh) ROW_F1(atanf, atan) ROW_F2(atan2f, atan2)
ROW_F1(ceilf, ceil) ROW_F1(expf, exp) ROW_F1(floorf, floor) ROW_F2(hypotf, hypot) ROW_F1(logf, log)
ROW_F1(log10f, log10) ROW_F1(sqrtf, sqrt) ROW_F1(roundf, round) ROW_F1(exp2f, exp2) ROW_F1(erff, erf)
ROW_F1(acoshf, acosh) ROW_F1(asinhf, asinh) ROW_F1(atanhf, atanh) ROW_F1(cbrtf, cbrt) ROW_F1(log1pf, log1p)
ROW_F1(log2f, log2) ROW_F1(logbf, logb) ROW_F1(tgammaf, tgamma) ROW_F1(truncf, trunc) ROW_F1(rintf, rint)
ROW_F2(fmodf, fmod) ROW_F2(fmaxf, fmax) ROW_F2(fminf, fmin)

ROW_D1(tanl, tan) ROW_D1(tanhl, tanh) ROW_D1(atanl, atan) ROW_D2(atan2l, atan2) ROW_D1(expl, exp)
ROW_D1(floorl, floor) ROW_D2(hypotl, hypot) ROW_D1(logl, log) ROW_D1(log10l, log10) ROW_D1(sqrtl, sqrt)
ROW_D1(acosh, acosh) ROW_D1(acoshl, acosh) ROW_D1(asinh, asinh) ROW_D1(asinhl, asinh) ROW_D1(atanh, atanh)
ROW_D1(atanhl, atanh) ROW_D1(round, round) ROW_D1(roundl, round) ROW_D1(exp2, exp2) ROW_D1(exp2l, exp2)
ROW_D1(expm1, expm1) ROW_D1(expm1l, expm1) ROW_D1(log1p, log1p) ROW_D1(log1pl, log1p) ROW_D1(log2, log2)
ROW_D1(log2l, log2) ROW_D1(logbl, logb) ROW_D1(cbrt, cbrt) ROW_D1(cbrtl, cbrt) ROW_D2(copysignl, copysign)
ROW_D1(erf, erf) ROW_D1(erfl, erf) ROW_D1(erfc, erfc) ROW_D1(erfcl, erfc) ROW_D2(fdim, fdim) ROW_D2(fdiml, fdim)
ROW_D2(fmax, fmax) ROW_D2(fmaxl, fmax) ROW_D2(fmin, fmin) ROW_D2(fminl, fmin) ROW_D1(lgamma, lgamma)
ROW_D1(lgammal, lgamma) ROW_D1(nearbyint, nearbyint) ROW_D1(nearbyintl, nearbyint) ROW_D2(nextafterl, nextafter)
ROW_D2(nexttoward, nextafter) ROW_D2(nexttowardl, nextafter) ROW_D2(remainder, remainder)
ROW_D2(remainderl, remainder) ROW_D1(rint, rint) ROW_D1(rintl, rint) ROW_D1(tgamma, tgamma)
ROW_D1(tgammal, tgamma) ROW_D1(trunc, trunc) ROW_D1(truncl, trunc)

extern "C" double zk_row_frexpl(double x, int* e) { return frexp(x, e); }
// Narrowing loses nothing here: the fraction has no more significant bits than the float it came
// from.
extern "C" float zk_row_frexpf(float x, int* e) { return (float)frexp(x, e); }
extern "C" double zk_row_ldexpl(double x, int e) { return ldexp(x, e); }
// The scaling happens in double, so a result outside float's range becomes infinite or loses bits
// only when it is narrowed.
extern "C" float zk_row_ldexpf(float x, int e) { return (float)ldexp(x, e); }
// fma rounds once, after the addition; writing x * y + z instead could round twice and change the
// last bit.
extern "C" double zk_row_fma(double x, double y, double z) { return fma(x, y, z); }
extern "C" double zk_row_fmal(double x, double y, double z) { return fma(x, y, z); }
// Halves go away from zero whatever the rounding mode, so 2.5 gives 3. The result is a 32-bit long
// on Windows; the llround rows cover larger values.
extern "C" long zk_row_lround(double x) { return lround(x); }
extern "C" long zk_row_lroundl(double x) { return lround(x); }
extern "C" long zk_row_lroundf(float x) { return lround(x); }
extern "C" long long zk_row_llround(double x) { return llround(x); }
extern "C" long long zk_row_llroundl(double x) { return llround(x); }
extern "C" long long zk_row_llroundf(float x) { return llround(x); }
extern "C" int zk_row_ilogb(double x) { return ilogb(x); }
extern "C" int zk_row_ilogbl(double x) { return ilogb(x); }
// Follows the current rounding mode, unlike the lround rows: by default halves go to the even
// neighbour, so 2.5 gives 2.
extern "C" long zk_row_lrint(double x) { return lrint(x); }
extern "C" long zk_row_lrintl(double x) { return lrint(x); }
extern "C" long zk_row_lrintf(float x) { return lrint(x); }
extern "C" long long zk_row_llrint(double x) { return llrint(x); }
extern "C" long long zk_row_llrintl(double x) { return llrint(x); }
extern "C" long long zk_row_llrintf(float x) { return llrint(x); }
// The quotient is rounded to the nearest integer, ties to even, and *q receives its sign and low
// bits. For 7 and 2 the quotient 3.5 becomes 4, so the remainder is 7 - 8 = -1.
extern "C" double zk_row_remquo(double x, double y, int* q) { return remquo(x, y, q); }
extern "C" double zk_row_remquol(double x, double y, int* q) { return remquo(x, y, q); }
extern "C" float zk_row_remquof(float x, float y, int* q) { return (float)remquo(x, y, q); }
extern "C" double zk_row_scalbln(double x, long e) { return scalbln(x, e); }
extern "C" double zk_row_scalblnl(double x, long e) { return scalbln(x, e); }
extern "C" double zk_row_scalbn(double x, int e) { return scalbn(x, e); }
extern "C" double zk_row_scalbnl(double x, int e) { return scalbn(x, e); }
extern "C" float zk_row_scalbnf(float x, int e) { return (float)scalbn(x, e); }

// Floating-point internals on double, long double (as double) and float.
static short fp_class(double x)
{
    switch (fpclassify(x)) {
    case FP_NAN: return ZK_FPC_NAN;
    case FP_INFINITE: return ZK_FPC_INFINITE;
    case FP_ZERO: return ZK_FPC_ZERO;
    case FP_SUBNORMAL: return ZK_FPC_SUBNORMAL;
    default: return ZK_FPC_NORMAL;
    }
}

static int fp_compare(double x, double y)
{
    // A NaN has no order, so none of the three codes applies and the answer is 0. Both zeros
    // compare equal and give 2.
    if (isnan(x) || isnan(y))
        return 0;
    return x < y ? ZK_FPC_LESS : x == y ? ZK_FPC_EQUAL : ZK_FPC_GREATER;
}

static short fp_int(double* px, short xexp)
{
    short c = fp_class(*px);
    // Zero, infinity and NaN have no fraction to drop: *px stays as it is and its class is the
    // answer.
    if (c != ZK_FPC_NORMAL && c != ZK_FPC_SUBNORMAL)
        return c;
    double unit = ldexp(1.0, xexp);
    // Cuts toward zero to a multiple of unit. With xexp = 0 the unit is 1, so 2.75 becomes 2 and
    // -2.75 becomes -2.
    double kept = trunc(*px / unit) * unit;
    // Compared before *px is overwritten: -1 tells that something was cut off, 0 that the value
    // was already a multiple.
    short dropped = kept != *px ? ZK_FPC_NORMAL : 0;
    *px = kept;
    return dropped;
}

static short fp_scale(double* px, long e)
{
    *px = ldexp(*px, (int)(e > INT32_MAX ? INT32_MAX : e < INT32_MIN ? INT32_MIN : e));
    // The class is taken from the scaled value, so a double that overflowed answers 1 and one that
    // vanished answers 0.
    return fp_class(*px);
}

static short fp_unscale(short* pex, double* px)
{
    short c = fp_class(*px);
    int e = 0;
    // Splits a finite nonzero value into a fraction of magnitude 0.5 up to 1 and a power of two: 8
    // becomes 0.5 with exponent 4. Zero, infinity and NaN stay unchanged with exponent 0.
    if (c == ZK_FPC_NORMAL || c == ZK_FPC_SUBNORMAL) {
        *px = frexp(*px, &e);
        // The fraction of a subnormal is itself a normal number, so both classes answer as normal.
        c = ZK_FPC_NORMAL;
    }
    *pex = (short)e;
    return c;
}

static short fp_exp(double* px, double y, long eoff)
{
    *px = y * exp(*px);
    // The result is y * exp(x) * 2^eoff: x = 0, y = 3 and eoff = 2 give 3, then 12, with class -1.
    return fp_scale(px, eoff);
}

static double fp_poly(double x, const double* tab, int n)
{
    // tab holds n + 1 coefficients, the highest power first. For x = 10, n = 2 and {2, 3, 4} y
    // goes 2, 23, 234. One coefficient is read even when n is 0.
    double y = *tab++;
    while (n-- > 0)
        y = y * x + *tab++;
    return y;
}

static double fp_sin(double x, unsigned qoff)
{
    // qoff counts quarter turns added to the angle, and only its last two bits matter: 5 acts like
    // 1 and turns the sine into a cosine.
    switch (qoff & 3) {
    case 0: return sin(x);
    case 1: return cos(x);
    case 2: return -sin(x);
    default: return -cos(x);
    }
}

extern "C" short zk_row_dclass(double x) { return fp_class(x); }
extern "C" short zk_row_ldclass(double x) { return fp_class(x); }
extern "C" short zk_row_fdclass(float x) { return fp_class(x); }
// signbit also sees the sign of a negative zero or a NaN, which x < 0 would miss; its nonzero
// answer may be any value, so it is brought to 1.
extern "C" int zk_row_dsign(double x) { return signbit(x) ? 1 : 0; }
extern "C" int zk_row_ldsign(double x) { return signbit(x) ? 1 : 0; }
extern "C" int zk_row_fdsign(float x) { return signbit(x) ? 1 : 0; }
extern "C" int zk_row_dpcomp(double x, double y) { return fp_compare(x, y); }
extern "C" int zk_row_ldpcomp(double x, double y) { return fp_compare(x, y); }
extern "C" int zk_row_fdpcomp(float x, float y) { return fp_compare(x, y); }
extern "C" short zk_row_dtest(double* px) { return fp_class(*px); }
extern "C" short zk_row_ldtest(double* px) { return fp_class(*px); }
extern "C" short zk_row_fdtest(float* px) { return fp_class(*px); }
extern "C" short zk_row_d_int(double* px, short e) { return fp_int(px, e); }
extern "C" short zk_row_ld_int(double* px, short e) { return fp_int(px, e); }
// The shared helpers work on a double in place, so the float forms copy the value out, let the
// helper change the copy and store it back narrowed.
extern "C" short zk_row_fd_int(float* px, short e) { double d = *px; short r = fp_int(&d, e); *px = (float)d; return r; }
extern "C" short zk_row_dscale(double* px, long e) { return fp_scale(px, e); }
extern "C" short zk_row_ldscale(double* px, long e) { return fp_scale(px, e); }
extern "C" short zk_row_fdscale(float* px, long e) { double d = *px; short r = fp_scale(&d, e); *px = (float)d; return r; }
extern "C" short zk_row_dunscale(short* pex, double* px) { return fp_unscale(pex, px); }
extern "C" short zk_row_ldunscale(short* pex, double* px) { return fp_unscale(pex, px); }
extern "C" short zk_row_fdunscale(short* pex, float* px) { double d = *px; short r = fp_unscale(pex, &d); *px = (float)d; return r; }
extern "C" short zk_row_dexp(double* px, double y, long e) { return fp_exp(px, y, e); }
extern "C" short zk_row_ldexp(double* px, double y, long e) { return fp_exp(px, y, e); }
extern "C" short zk_row_fdexp(float* px, float y, long e) { double d = *px; short r = fp_exp(&d, y, e); *px = (float)d; return r; }
extern "C" double zk_row_dpoly(double x, const double* tab, int n) { return fp_poly(x, tab, n); }
extern "C" double zk_row_ldpoly(double x, const double* tab, int n) { return fp_poly(x, tab, n); }

extern "C" float zk_row_fdpoly(float x, const float* tab, int n)
{
    // Repeats fp_poly's steps because the table holds floats, which a pointer to double could not
    // walk. Here too tab needs n + 1 entries.
    float y = *tab++;
    while (n-- > 0)
        y = y * x + *tab++;
    return y;
}

// Any nonzero base10 selects the decimal logarithm: 100 gives 2 with it and about 4.605 without.
extern "C" double zk_row_dlog(double x, int base10) { return base10 ? log10(x) : log(x); }
extern "C" double zk_row_ldlog(double x, int base10) { return base10 ? log10(x) : log(x); }
extern "C" float zk_row_fdlog(float x, int base10) { return (float)(base10 ? log10(x) : log(x)); }
extern "C" double zk_row_dsin(double x, unsigned q) { return fp_sin(x, q); }
extern "C" double zk_row_ldsin(double x, unsigned q) { return fp_sin(x, q); }
extern "C" float zk_row_fdsin(float x, unsigned q) { return (float)fp_sin(x, q); }

// Brings a subnormal double (four 16-bit units) into the normal range; the
// result is the exponent adjustment.
extern "C" short zk_row_dnorm(unsigned short* ps)
{
    double d;
    // The units are copied rather than read through a cast pointer, which the aliasing rules do
    // not allow.
    memcpy(&d, ps, sizeof d);
    // Zero, normal, infinite and NaN values stay untouched with an adjustment of 0.
    if (fpclassify(d) != FP_SUBNORMAL)
        return 0;
    d = ldexp(d, ZK_SUBNORMAL_SCALE);
    memcpy(ps, &d, sizeof d);
    // Adding this to the new value's exponent gives the true one: 2^-1074 was stored as 2^-1020,
    // and -1020 - 54 = -1074.
    return -ZK_SUBNORMAL_SCALE;
}

extern "C" short zk_row_fdnorm(unsigned short* ps)
{
    // A float fills two of the 16-bit units, so only ps[0] and ps[1] are read and written.
    float f;
    memcpy(&f, ps, sizeof f);
    if (fpclassify(f) != FP_SUBNORMAL)
        return 0;
    f = ldexpf(f, ZK_SUBNORMAL_SCALE / 2);
    memcpy(ps, &f, sizeof f);
    return -ZK_SUBNORMAL_SCALE / 2;
}

// Multibyte lengths in the current locale; the locale argument is not used.
extern "C" int zk_row_mblen_l(const char* s, size_t n, void*) { return mblen(s, n); }

extern "C" size_t zk_row_mbstrnlen(const char* s, size_t max)
{
    size_t chars = 0;
    // i moves in bytes while chars counts characters: a two-byte character followed by "a" takes 3
    // bytes and counts 2.
    for (size_t i = 0; i < max && s[i]; chars++) {
        // The bytes left are passed as the limit, so a character that max cuts in half is not read
        // past the end and makes the whole result -1.
        int n = mblen(s + i, max - i);
        if (n < 0)
            return (size_t)-1;
        // The step is at least one byte, so the loop moves on whatever mblen answers.
        i += n ? n : 1;
    }
    return chars;
}

extern "C" size_t zk_row_mbstrnlen_l(const char* s, size_t max, void*) { return zk_row_mbstrnlen(s, max); }
