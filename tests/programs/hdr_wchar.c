/* Wide strings of 16-bit units: lengths, copies, comparisons, searches,
   conversions to and from numbers and multibyte text. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

/* Covers the wide counterparts of the string, number and conversion functions, reusing one buffer
   whose text each group replaces. Several expectations are specific to Windows, where wchar_t is
   an unsigned 16-bit type. */
static void check(int ok, const char* what, int line)
{
    if (!ok)
        printf("FAIL line %d: %s\n", line, what);
}
#define CHECK(e) check((e) != 0, #e, __LINE__)

int main(void)
{
    wchar_t w[64];
    CHECK(sizeof(wchar_t) == 2);
    CHECK(wcslen(L"wide") == 4);
    wcscpy(w, L"wide");
    wcscat(w, L" text");
    CHECK(wcscmp(w, L"wide text") == 0);
    CHECK(wcscmp(L"a", L"b") < 0);
    CHECK(wcsncmp(w, L"widow", 3) == 0);
    /* "wide text" has its first t at 5 and its last at 8. */
    CHECK(wcschr(w, L't') == w + 5);
    CHECK(wcsrchr(w, L't') == w + 8);
    CHECK(wcsstr(w, L"text") == w + 5);
    CHECK(wcsicmp(L"ABC", L"abc") == 0);
    CHECK(wcstol(L"-77", NULL, 10) == -77);
    CHECK(wcstoul(L"ff", NULL, 16) == 255);
    CHECK(wcstoll(L"-5000000000", NULL, 10) == -5000000000LL && wcstoull(L"ffffffffff", NULL, 16) == 0xffffffffffULL);
    CHECK(wcstof(L"2.5", NULL) == 2.5f);
    wchar_t* end;
    CHECK(wcstod(L"2.5x", &end) == 2.5 && *end == L'x');
    wmemset(w, L'z', 3);
    /* wmemset adds no terminator. */
    w[3] = 0;
    CHECK(wcscmp(w, L"zzz") == 0);
    /* Four units take in the terminator; the comparison after it stops at three. */
    wmemcpy(w, L"abc", 4);
    CHECK(wmemcmp(w, L"abd", 3) < 0);
    CHECK(wmemcmp(L"\xffff", L"\x0001", 1) > 0);
    wcsncpy(w, L"ab", 5);
    CHECK(wcscmp(w, L"ab") == 0);
    char narrow[32];
    /* The count leaves out the terminator, giving 5. */
    size_t n = wcstombs(narrow, L"plain", sizeof narrow);
    printf("%d %s\n", (int)n, narrow);
    n = mbstowcs(w, "back", 64);
    CHECK(n == 4 && wcscmp(w, L"back") == 0);
    /* This form takes the buffer size in wide characters, not bytes; %ls expects a wide string. */
    n = swprintf(w, 64, L"%d-%ls", 5, L"five");
    CHECK(n == 6 && wcscmp(w, L"5-five") == 0);
    printf("%d\n", (int)wcslen(w));
    CHECK(wcsspn(L"aab", L"a") == 2 && wcscspn(L"aab", L"b") == 2);
    CHECK(L'A' == 65);
    CHECK(btowc('A') == L'A' && wctob(L'B') == 'B');
    char mb[8];
    /* One byte is stored with no terminator, so mb is not a string here. */
    CHECK(wctomb(mb, L'z') == 1 && mb[0] == 'z');
    mbstate_t state = 0;
    CHECK(mbsinit(&state) && mbsinit(NULL));
    /* WEOF has the bit pattern of the largest 16-bit unit. */
    wint_t weof = WEOF;
    CHECK(weof == 0xffff);
    printf("done\n");
    return 0;
}
