/* Character constants and string literals: escapes, adjacent literals
   joined, sizes, and wide literals. */
#include <stdio.h>
#include <string.h>

#include "check.h"

/* Literals are compared with their character codes, lengths and sizes, so a misread escape or a
   miscounted terminator changes a result. The codes expected are those of ASCII. */
int main(void)
{
    CHECK('A' == 65 && 'a' == 97 && '0' == 48);
    CHECK('\n' == 10 && '\t' == 9 && '\r' == 13 && '\0' == 0);
    CHECK('\\' == 92 && '\'' == 39 && '\"' == 34 && '\?' == 63);
    CHECK('\a' == 7 && '\b' == 8 && '\f' == 12 && '\v' == 11);
    CHECK('\x41' == 'A' && '\101' == 'A' && '\7' == 7 && '\x7f' == 127);
    CHECK(sizeof 'a' == sizeof(int));
    /* Plain char may be signed or unsigned, so both readings of the byte are accepted. */
    CHECK('\377' == -1 || '\377' == 255);
    CHECK(strcmp("ab" "cd", "abcd") == 0);
    CHECK(sizeof("ab" "cd") == 5);
    /* strlen stops at the embedded null, while sizeof below counts both letters and both nulls. */
    CHECK(strlen("a\0b") == 1);
    CHECK(sizeof("a\0b") == 4);
    CHECK(strcmp("\x48\x49", "HI") == 0);
    CHECK(strcmp("\110\111", "HI") == 0);
    const char* multi = "line one\n"
                        "line two\n";
    CHECK(strlen(multi) == 18);
    CHECK("literal"[3] == 'e');
    /* Five units including the terminator make 10 bytes, so wchar_t must be two bytes wide. */
    CHECK(sizeof(L"wide") == 10);
    CHECK(L"wide"[1] == L'i');
    CHECK(L'\x263a' == 0x263a);
    const char* q = "quote \" and backslash \\";
    CHECK(strlen(q) == 23);
    printf("[%s]\n", "tab\there");
    printf("[%s]\n", "percent %% stays");
    printf("%d %d %d\n", '\x10', '\20', (int)sizeof(""));
    printf("%s", multi);
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
