/* Runs of adjacent string literals: long runs, runs written by macros and
   their arguments, a macro's run used twice and joined to more text, wide
   runs, and texts equal to a run's pieces or to the whole run. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include "check.h"

#define AB "a" "b"
#define TWICE(x) x "-" x
#define R4 "abc" "abc" "abc" "abc"
#define R16 R4 R4 R4 R4
#define R64 R16 R16 R16 R16
#define R256 R64 R64 R64 R64

static const char run[] = R256 R256 R256 R256;
static const wchar_t wide_run[] = L"xy" L"z" L"xy" L"z" L"xy";

static unsigned checksum(const char* s)
{
    unsigned h = 0;
    while (*s)
        h = h * 31 + (unsigned char)*s++;
    return h;
}

int main(void)
{
    CHECK(sizeof run == 3 * 1024 + 1);
    CHECK(strlen(run) == 3 * 1024);
    CHECK(strncmp(run + 3069, "abc", 4) == 0);
    const char* ab = AB;
    const char* abc = AB "c";
    const char* again = AB;
    const char* abcd = AB "c"
                       "d";
    CHECK(strcmp(ab, "ab") == 0 && strcmp(abc, "abc") == 0 && strcmp(again, "ab") == 0);
    CHECK(strcmp(abcd, "abcd") == 0);
    const char* twice = TWICE("p" "q");
    const char* twice_more = TWICE("p" "q") "!" AB;
    CHECK(strcmp(twice, "pq-pq") == 0 && strcmp(twice_more, "pq-pq!ab") == 0);
    CHECK(strcmp(TWICE(AB), "ab-ab") == 0 && strcmp(TWICE(AB) AB, "ab-abab") == 0);
    const char* pieces[] = {"abc", "abcabc", R4, "abc" "abc", R4 "x"};
    CHECK(strcmp(pieces[0], "abc") == 0 && strcmp(pieces[1], "abcabc") == 0);
    CHECK(strcmp(pieces[2], "abcabcabcabc") == 0 && strcmp(pieces[3], "abcabc") == 0);
    CHECK(strcmp(pieces[4], "abcabcabcabcx") == 0);
    CHECK(wcslen(wide_run) == 8 && wcscmp(wide_run, L"xyzxyzxy") == 0);
    CHECK(sizeof(L"a" L"b" L"c") == 4 * sizeof(wchar_t));
    printf("%u %u %u\n", checksum(run), checksum(twice_more), (unsigned)sizeof(R64 "tail"));
    printf("%s|%s|%s\n", AB "1" AB, TWICE(AB "2"), "" "" R4 "");
    printf("%d failures\n", failures);
    return 0;
}
