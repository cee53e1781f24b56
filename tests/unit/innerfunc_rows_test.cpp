// Behaviour of sample rows of every family, called through their function
// pointers the way compiled programs call them.
#include <gtest/gtest.h>
#include <errno.h>
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <time.h>
#include <wchar.h>
#include <winsock2.h>

#include "innerfunc_support.h"

// The block comes from the malloc row and goes back through the free row, so both must work on the
// same heap. The expected bytes are filled by the test's own memset, so the memset and memcmp rows
// are checked against something neither of them produced.
TEST(InnerRowsMemory, AllocateFillCompare)
{
    auto row_malloc = inner<void* (*)(size_t)>("malloc");
    auto row_free = inner<void (*)(void*)>("free");
    auto row_memset = inner<void* (*)(void*, int, size_t)>("memset");
    auto row_memcmp = inner<int (*)(const void*, const void*, size_t)>("memcmp");
    char* p = (char*)row_malloc(64);
    ASSERT_NE(p, nullptr);
    row_memset(p, 'x', 64);
    char expected[64];
    memset(expected, 'x', sizeof expected);
    EXPECT_EQ(row_memcmp(p, expected, 64), 0);
    row_free(p);
}

// Counts here are wchar_t units of two bytes, not bytes. A row that took the count as bytes would
// stop halfway: filling 7 bytes would leave buf[6] at 0.
TEST(InnerRowsMemory, WideMemoryFunctionsWorkOnSixteenBitUnits)
{
    auto row_wmemset = inner<wchar_t* (*)(wchar_t*, wchar_t, size_t)>("wmemset");
    auto row_wmemcpy = inner<wchar_t* (*)(wchar_t*, const wchar_t*, size_t)>("wmemcpy");
    auto row_wmemmove = inner<wchar_t* (*)(wchar_t*, const wchar_t*, size_t)>("wmemmove");
    auto row_wmemcmp = inner<int (*)(const wchar_t*, const wchar_t*, size_t)>("wmemcmp");
    wchar_t buf[8] = {0};
    EXPECT_EQ(row_wmemset(buf, 0x1234, 7), buf);
    EXPECT_EQ(buf[6], 0x1234);
    EXPECT_EQ(buf[7], 0);
    const wchar_t src[4] = {1, 2, 3, 4};
    // After the copy buf starts 1, 2, 3, 4. Moving three units up by one must give 1, 1, 2, 3; a
    // plain forward copy would read units it had already overwritten and give 1, 1, 1, 1.
    row_wmemcpy(buf, src, 4);
    row_wmemmove(buf + 1, buf, 3);  // overlapping
    const wchar_t moved[4] = {1, 1, 2, 3};
    EXPECT_EQ(memcmp(buf, moved, sizeof moved), 0);
    // Read as a signed 16-bit value, 0x8000 would be negative and both orderings below would flip.
    const wchar_t high[1] = {0x8000}, low[1] = {0x0001};
    EXPECT_GT(row_wmemcmp(high, low, 1), 0);  // units compare unsigned
    EXPECT_LT(row_wmemcmp(low, high, 1), 0);
    EXPECT_EQ(row_wmemcmp(src, src, 4), 0);
}

// strncpy and wcsncpy copy as C says: zeros pad the rest of the count, and a
// source as long as the count or longer leaves no terminator.
TEST(InnerRowsStrings, StrncpyCopiesAsCDefinesIt)
{
    auto row_strncpy = inner<char* (*)(char*, const char*, size_t)>("strncpy");
    struct Case {
        const char* src;
        size_t count;
        const char* expected;  // the first 8 bytes of the destination, '#' untouched
    } cases[] = {
        {"abc", 6, "abc\0\0\0##"},  // padded with zeros to the count
        {"abcdef", 3, "abc#####"},    // cut at the count, no terminator
        {"abc", 3, "abc#####"},       // exactly the count: no zero
        {"abc", 0, "########"},       // a count of 0 writes nothing
        {"", 4, "\0\0\0\0####"},
    };
    for (const Case& c : cases) {
        // Eight marks plus the terminator. The marks show exactly how far the row wrote, including
        // a write beyond the count.
        char dest[9] = "########";
        EXPECT_EQ(row_strncpy(dest, c.src, c.count), dest);
        // Compared as 8 raw bytes, because a string compare would stop at the first padding zero
        // and never see the marks behind it.
        EXPECT_EQ(memcmp(dest, c.expected, 8), 0) << c.src << " " << c.count;
    }
}

TEST(InnerRowsStrings, WcsncpyCopiesAsCDefinesIt)
{
    auto row_wcsncpy = inner<wchar_t* (*)(wchar_t*, const wchar_t*, size_t)>("wcsncpy");
    wchar_t dest[6] = {'#', '#', '#', '#', '#', '#'};
    row_wcsncpy(dest, L"hello", 3);
    // Three of the five letters fit the count, and the fourth unit keeps its mark because no
    // terminator is added.
    const wchar_t cut[6] = {'h', 'e', 'l', '#', '#', '#'};
    EXPECT_EQ(memcmp(dest, cut, sizeof cut), 0);
    wchar_t dest2[6] = {'#', '#', '#', '#', '#', '#'};
    row_wcsncpy(dest2, L"hi", 5);
    // Two letters and three zeros make up the count of 5; the sixth unit lies past it and must
    // stay untouched.
    const wchar_t padded[6] = {'h', 'i', 0, 0, 0, '#'};
    EXPECT_EQ(memcmp(dest2, padded, sizeof padded), 0);
}

TEST(InnerRowsStrings, RunTimeStringRows)
{
    auto row_strlen = inner<size_t (*)(const char*)>("strlen");
    auto row_stricmp = inner<int (*)(const char*, const char*)>("stricmp");
    auto row_strdup = inner<char* (*)(const char*)>("strdup");
    auto row_strtoll = inner<long long (*)(const char*, char**, int)>("strtoll");
    EXPECT_EQ(row_strlen("hello"), 5u);
    EXPECT_EQ(row_stricmp("HeLLo", "hello"), 0);
    char* copy = row_strdup("text");
    EXPECT_STREQ(copy, "text");
    // The copy was allocated by the strdup row, so it is released through the free row and not the
    // test's own free, which may belong to another heap.
    inner<void (*)(void*)>("free")(copy);
    // The value does not fit in 32 bits, so a result cut to a long would not match.
    EXPECT_EQ(row_strtoll("-9000000000", NULL, 10), -9000000000LL);
}

typedef int (*VsnprintfRow)(char*, size_t, const char*, va_list);
// Turns a variable argument list into the va_list that the vsnprintf row takes, so the test can
// call it like the other bounded rows. The row's result is passed back unchanged.
static int call_vsnprintf(char* buf, size_t n, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = inner<VsnprintfRow>("vsnprintf")(buf, n, fmt, ap);
    va_end(ap);
    return r;
}

// The full text "value 12345" has 11 characters. Size 12 is the exact fit with the terminator, 11
// loses the last digit, 6 keeps "value" and 1 leaves room for the terminator only. The return
// value stays 11 in each case, so a caller can tell a cut by comparing it with the size.
TEST(InnerRowsFormat, BoundedRowsAlwaysTerminateAndReturnTheWholeLength)
{
    auto row_snprintf = inner<int (*)(char*, size_t, const char*, ...)>("snprintf");
    auto row_sprintf_s = inner<int (*)(char*, size_t, const char*, ...)>("sprintf_s");
    auto row_snprintf_s = inner<int (*)(char*, size_t, size_t, const char*, ...)>("_snprintf_s");
    struct Case {
        size_t size;
        const char* expected;
    } cases[] = {{16, "value 12345"}, {12, "value 12345"}, {11, "value 1234"}, {6, "value"}, {1, ""}};
    for (const Case& c : cases) {
        char buf[16];
        // The buffer is refilled with marks before each row, so text left by the previous row
        // cannot satisfy the next check.
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(row_snprintf(buf, c.size, "value %d", 12345), 11) << c.size;
        EXPECT_STREQ(buf, c.expected);
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(call_vsnprintf(buf, c.size, "value %d", 12345), 11) << c.size;
        EXPECT_STREQ(buf, c.expected);
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(row_sprintf_s(buf, c.size, "value %d", 12345), 11) << c.size;
        EXPECT_STREQ(buf, c.expected);
        memset(buf, '#', sizeof buf);
        // If the count of 2 were honoured, the larger sizes would give "va".
        EXPECT_EQ(row_snprintf_s(buf, c.size, 2, "value %d", 12345), 11) << c.size;  // count ignored
        EXPECT_STREQ(buf, c.expected);
    }
    // Size 0 only measures: the length 3 comes back and not even a terminator is written, which a
    // single char is enough to show.
    char untouched = '#';
    EXPECT_EQ(row_snprintf(&untouched, 0, "abc"), 3);
    EXPECT_EQ(untouched, '#');
}

TEST(InnerRowsFormat, RunTimeFormattingRows)
{
    auto row_sprintf = inner<int (*)(char*, const char*, ...)>("sprintf");
    auto row_sscanf = inner<int (*)(const char*, const char*, ...)>("sscanf");
    auto row_swprintf = inner<int (*)(wchar_t*, size_t, const wchar_t*, ...)>("swprintf");
    char buf[64];
    // %5.2f pads 3.14 to five characters, so the total is 3 + 5 = 8.
    EXPECT_EQ(row_sprintf(buf, "%s=%5.2f", "pi", 3.14159), 8);
    EXPECT_STREQ(buf, "pi= 3.14");
    int a = 0, b = 0;
    EXPECT_EQ(row_sscanf("17 -4", "%d %d", &a, &b), 2);
    EXPECT_EQ(a, 17);
    EXPECT_EQ(b, -4);
    wchar_t wide[8];
    EXPECT_EQ(row_swprintf(wide, 8, L"%d", 42), 2);
    EXPECT_STREQ(wide, L"42");
    // The size counts the terminator, so 4 units hold three digits and the zero. Unlike the
    // snprintf row, a cut is reported as -1 and not as the full length.
    EXPECT_EQ(row_swprintf(wide, 4, L"%d", 123456), -1);  // cut: terminated, -1
    EXPECT_STREQ(wide, L"123");
}

// The rows are called through double signatures, as long double has the format of double in the
// Windows ABI. The rounding cases pin down halves going away from zero (2.5 to 3, -0.5 to -1) and
// truncation going towards it (-2.7 to -2).
TEST(InnerRowsMath, LongDoubleRowsTakeAndReturnDouble)
{
    struct Case {
        const char* row;
        double arg, expected;
    } cases[] = {
        {"sqrtl", 2.0, 1.4142135623730951}, {"tanl", 0.5, 0.54630248984379048},
        {"roundl", 2.5, 3.0},               {"truncl", -2.7, -2.0},
        {"cbrtl", 27.0, 3.0},               {"expl", 1.0, 2.7182818284590451},
        {"log2l", 8.0, 3.0},                {"round", -0.5, -1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(inner<double (*)(double)>(c.row)(c.arg), c.expected, 1e-15) << c.row;
    int e = 0;
    // frexp splits 12 into 0.75 * 2^4, with the fraction in [0.5, 1).
    EXPECT_DOUBLE_EQ(inner<double (*)(double, int*)>("frexpl")(12.0, &e), 0.75);
    EXPECT_EQ(e, 4);
    EXPECT_FLOAT_EQ(inner<float (*)(float)>("sinf")(0.5f), (float)sin(0.5));
    EXPECT_FLOAT_EQ(inner<float (*)(float, float)>("powf")(2.0f, 10.0f), 1024.0f);
}

TEST(InnerRowsTime, SixtyFourBitTimeRowsPassTheYear2100)
{
    auto row_mktime = inner<int64_t (*)(struct tm*)>("mktime");
    auto row_gmtime = inner<struct tm* (*)(const int64_t*)>("gmtime");
    auto row_difftime = inner<double (*)(int64_t, int64_t)>("difftime");
    struct tm date = {};
    // tm_year counts from 1900 and tm_mon from 0, so 200 and 6 mean July 2100.
    date.tm_year = 200;  // 2100
    date.tm_mon = 6;
    date.tm_mday = 1;
    date.tm_hour = 12;
    // A negative value lets mktime work out whether daylight saving time applies.
    date.tm_isdst = -1;
    int64_t t = row_mktime(&date);
    // A signed 32-bit time ends in January 2038, so a row using one could not return this value.
    ASSERT_GT(t, (int64_t)INT32_MAX);
    struct tm* back = row_gmtime(&t);
    ASSERT_NE(back, nullptr);
    // mktime reads the date as local time while gmtime answers in UTC, so the day and hour may
    // differ by the zone offset; only year and month are compared.
    EXPECT_EQ(back->tm_year, 200);
    EXPECT_EQ(back->tm_mon, 6);
    EXPECT_DOUBLE_EQ(row_difftime(t + 60, t), 60.0);
}

TEST(InnerRowsIntrinsics, BitScansAndInterlocked)
{
    auto scan64 = inner<unsigned char (*)(unsigned long*, uint64_t)>("_BitScanForward64");
    auto scanrev = inner<unsigned char (*)(unsigned long*, unsigned long)>("_BitScanReverse");
    unsigned long index = 99;
    // The only set bit is bit 40, in the upper half, so a scan of the low 32 bits alone would find
    // nothing.
    EXPECT_EQ(scan64(&index, 0x0000010000000000ULL), 1);
    EXPECT_EQ(index, 40u);
    // A zero mask has no bit to report, so only the return value is checked and not the index.
    EXPECT_EQ(scan64(&index, 0), 0);
    // Bits 31 and 0 are both set; the reverse scan must report the higher one.
    EXPECT_EQ(scanrev(&index, 0x80000001UL), 1);
    EXPECT_EQ(index, 31u);
    volatile long counter = 41;
    EXPECT_EQ(inner<long (*)(volatile long*)>("_InterlockedIncrement")(&counter), 42);
    EXPECT_EQ(counter, 42);
    // The arguments are target, new value, comparand. The counter holds 42, so 7 is stored, and
    // the result is the value from before the exchange. The increment above returns the new value
    // instead.
    EXPECT_EQ(inner<long (*)(volatile long*, long, long)>("_InterlockedCompareExchange")(&counter, 7, 42), 42);
    EXPECT_EQ(counter, 7);
    EXPECT_EQ(inner<unsigned long (*)(unsigned long)>("_byteswap_ulong")(0x11223344UL), 0x44332211UL);
    // A zero input is defined for tzcnt and gives the operand width.
    EXPECT_EQ(inner<unsigned (*)(unsigned)>("_tzcnt_u32")(0), 32u);
#if defined(_WIN64)
    uint64_t high = 0;
    // (2^64 - 1) * 2 is 2^65 - 2, which splits into a high half of 1 and a low half of 2^64 - 2.
    uint64_t low = inner<uint64_t (*)(uint64_t, uint64_t, uint64_t*)>("_umul128")(~0ULL, 2, &high);
    EXPECT_EQ(low, ~0ULL - 1);
    EXPECT_EQ(high, 1u);
    // The arguments are low half, high half, shift. The pair 0, 1 stands for 2^64, and shifting it
    // right by 4 leaves 2^60 in the low half.
    EXPECT_EQ(inner<uint64_t (*)(uint64_t, uint64_t, unsigned char)>("__shiftright128")(0, 1, 4), 1ULL << 60);
#endif
}

// The MMX rows answer 0; in the 32-bit build they are their own stub (0 in
// mm0 and edx:eax) and leave the x87 unit usable, in the 64-bit build the
// function that returns 0 (the row of __readfsdword).
TEST(InnerRowsIntrinsics, MmxRowsGiveZeroAndLeaveTheX87UnitUsable)
{
    static const char* const rows[] = {"_mm_setzero_si64", "_m_pcmpgtw", "_m_punpckhwd", "_m_punpcklbw",
                                       "_m_punpcklwd",     "_m_packssdw", "_m_pcmpgtb",   "_m_packsswb",
                                       "_mm_cvt_ps2pi"};
    // The first row's address serves as the reference: all the names must resolve to one shared
    // function.
    void* first = inner<void*>(rows[0]);
    for (const char* name : rows) {
        void* f = inner<void*>(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f, first) << name;
        EXPECT_EQ(((uint64_t(*)(void))f)(), 0u) << name;
        // volatile forces the multiplication to happen at run time, after the call. Where doubles
        // use the x87 unit, registers still marked as in use by MMX would spoil the result. 1.5 *
        // 3.0 is exact in binary, so an exact compare is fine.
        volatile double d = 1.5;
        d = d * 3.0;
        EXPECT_EQ(d, 4.5) << name;
    }
#if defined(_WIN64)
    EXPECT_EQ(first, inner<void*>("__readfsdword"));
#else
    EXPECT_NE(first, inner<void*>("__readfsdword"));
#endif
}

TEST(InnerRowsThreads, CriticalSectionRows)
{
    auto init = inner<void(WINAPI*)(CRITICAL_SECTION*)>("InitializeCriticalSection");
    auto enter = inner<void(WINAPI*)(CRITICAL_SECTION*)>("EnterCriticalSection");
    auto leave = inner<void(WINAPI*)(CRITICAL_SECTION*)>("LeaveCriticalSection");
    auto destroy = inner<void(WINAPI*)(CRITICAL_SECTION*)>("DeleteCriticalSection");
    CRITICAL_SECTION cs;
    init(&cs);
    enter(&cs);
    enter(&cs);  // recursive on one thread
    // RecursionCount is read straight from the structure, so the rows must work on a genuine Win32
    // CRITICAL_SECTION. Each enter needs its own leave before the section is free again.
    EXPECT_EQ(cs.RecursionCount, 2);
    leave(&cs);
    leave(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    LeaveCriticalSection(&cs);
    destroy(&cs);
}

static volatile long thread_seen;
// Thread body for the pthread test: it publishes its argument in thread_seen, which shows that the
// argument reached the new thread.
static void* note_argument(void* arg)
{
    InterlockedExchange(&thread_seen, (long)(intptr_t)arg);
    return NULL;
}

// A mutex is a CRITICAL_SECTION here and a thread is an opaque pointer filled in by the create
// row.
TEST(InnerRowsThreads, PthreadRows)
{
    auto create = inner<int (*)(void**, void*, void* (*)(void*), void*)>("pthread_create");
    auto join = inner<int (*)(void*, void**)>("pthread_join");
    auto lock = inner<int (*)(CRITICAL_SECTION*)>("pthread_mutex_lock");
    auto unlock = inner<int (*)(CRITICAL_SECTION*)>("pthread_mutex_unlock");
    auto init = inner<int (*)(CRITICAL_SECTION*, void*)>("pthread_mutex_init");
    CRITICAL_SECTION m;
    ASSERT_EQ(init(&m, NULL), 0);
    EXPECT_EQ(lock(&m), 0);
    EXPECT_EQ(unlock(&m), 0);
    thread_seen = 0;
    void* thread = NULL;
    ASSERT_EQ(create(&thread, NULL, note_argument, (void*)42), 0);
    // The join must come before thread_seen is read, since until then the thread may not have run.
    EXPECT_EQ(join(thread, NULL), 0);
    EXPECT_EQ(thread_seen, 42);
    inner<int (*)(CRITICAL_SECTION*)>("pthread_mutex_destroy")(&m);
}

TEST(InnerRowsLoading, DlopenAndDlsymOnKernel32)
{
    auto row_dlopen = inner<void* (*)(const char*)>("dlopen");
    auto row_dlsym = inner<void* (*)(void*, const char*)>("dlsym");
    auto row_dlclose = inner<int (*)(void*)>("dlclose");
    void* k32 = row_dlopen("kernel32.dll");
    ASSERT_NE(k32, nullptr);
    void* f = row_dlsym(k32, "GetCurrentProcessId");
    // The handle and address must be the ones Windows itself gives, so the pointer can be called
    // with the WINAPI convention below.
    ASSERT_EQ(f, (void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetCurrentProcessId"));
    EXPECT_EQ(((DWORD(WINAPI*)(void))f)(), GetCurrentProcessId());
    EXPECT_EQ(row_dlsym(k32, "NoSuchFunctionAnywhere"), nullptr);
    EXPECT_EQ(row_dlopen("no_such_library_zk.dll"), nullptr);
    // Success is nonzero, as with FreeLibrary, and not the 0 that POSIX dlclose returns.
    EXPECT_NE(row_dlclose(k32), 0);
}

TEST(InnerRowsUsers, GetRowsReadZeroAndSetRowsFailWithEperm)
{
    for (const char* name : {"getuid", "geteuid", "getgid", "getegid"})
        EXPECT_EQ(inner<int (*)(void)>(name)(), 0) << name;
    // errno is reached through its row, because the rows may set a different copy from the one the
    // test's own run time uses. It is cleared before each call so that EPERM cannot be left over
    // from the previous name.
    auto row_errno = inner<int* (*)(void)>("_errno");
    for (const char* name : {"setuid", "seteuid", "setgid", "setegid"}) {
        *row_errno() = 0;
        // Even id 0, the one the get rows report, is refused.
        EXPECT_EQ(inner<int (*)(int)>(name)(0), -1) << name;
        EXPECT_EQ(*row_errno(), EPERM) << name;
    }
}

TEST(InnerRowsSockets, FirstSocketRowStartsWindowsSockets)
{
    // This process never calls WSAStartup itself.
    auto row_socket = inner<SOCKET(WINAPI*)(int, int, int)>("socket");
    auto row_closesocket = inner<int(WINAPI*)(SOCKET)>("closesocket");
    auto row_gethostname = inner<int(WINAPI*)(char*, int)>("gethostname");
    auto row_htons = inner<u_short(WINAPI*)(u_short)>("htons");
    SOCKET s = row_socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Without a started Winsock, socket fails with WSANOTINITIALISED, so a valid handle shows that
    // the row did the start-up.
    ASSERT_NE(s, INVALID_SOCKET) << WSAGetLastError();
    EXPECT_EQ(row_closesocket(s), 0);
    char host[256] = "";
    // gethostname needs Winsock started as well, and relies here on the socket call above.
    EXPECT_EQ(row_gethostname(host, sizeof host), 0);
    EXPECT_GT(strlen(host), 0u);
    // Network order is big-endian, so the two bytes swap on a little-endian machine.
    EXPECT_EQ(row_htons(0x1234), 0x3412);
}

TEST(InnerRowsMisc, SmallRows)
{
    EXPECT_EQ(inner<int (*)(unsigned)>("usleep")(1500), 0);
    EXPECT_TRUE(inner<int (*)(int)>("isblank")('\t'));
    EXPECT_FALSE(inner<int (*)(int)>("isblank")('x'));
    // The magnitude exceeds 32 bits, so a row working on int or long would lose the upper part.
    EXPECT_EQ(inner<long long (*)(long long)>("llabs")(-5000000000LL), 5000000000LL);
    // The allocation rows keep their state in this pointer, which starts as NULL and is passed by
    // address to both.
    void* head = NULL;
#if defined(_WIN64)
    auto row_alloca = inner<void* (*)(void**, size_t)>("ZK_alloca");
    auto row_free_alloca = inner<void (*)(void**)>("ZK_free_alloca");
#else
    // In the 32-bit build these two rows pop their own arguments. Calling them through a cdecl
    // pointer would leave the stack pointer wrong.
    auto row_alloca = inner<void*(__stdcall*)(void**, size_t)>("ZK_alloca");
    auto row_free_alloca = inner<void(__stdcall*)(void**)>("ZK_free_alloca");
#endif
    void* p = row_alloca(&head, 100);
    ASSERT_NE(p, nullptr);
    // Blocks are expected on a 32-byte boundary, enough for aligned 256-bit vector data.
    EXPECT_EQ((uintptr_t)p % 32, 0u);
    memset(p, 1, 100);
    // The release goes through the head and not through p.
    row_free_alloca(&head);
}
