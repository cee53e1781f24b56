/* Formatted output to strings and formatted input from them. */
#include <stdio.h>
#include <string.h>

/* Formats values into a buffer and scans values out of literals, printing both the result and the
   returned count so that either going wrong changes the output. CHECK covers the pointer case,
   whose exact text is left to the library. */
static void check(int ok, const char* what, int line)
{
    if (!ok)
        printf("FAIL line %d: %s\n", line, what);
}
#define CHECK(e) check((e) != 0, #e, __LINE__)

int main(void)
{
    char buf[128];
    /* %.2s cuts "abc" to "ab", and %% takes no argument; the whole text is 44 characters. */
    int n = sprintf(buf, "%d|%5d|%-5d|%05d|%+d|%x|%X|%o|%c|%s|%.2s|%%", 42, 42, 42, 42, 42, 255, 255, 8, 'z',
                    "str", "abc");
    printf("%s (%d)\n", buf, n);
    n = sprintf(buf, "%u %ld %lu %hd %hhd", 4000000000u, -7L, 7ul, (short)-2, (char)65);
    printf("%s (%d)\n", buf, n);
    n = sprintf(buf, "%I64d %I64u %I64x", -123456789012345LL, 18446744073709551615ULL, 0x123456789abcULL);
    printf("%s (%d)\n", buf, n);
    /* Each star takes an int ahead of its value: width 6 for 7, left-aligned width 4 for 8,
       precision 3 giving "tru". */
    n = sprintf(buf, "[%*d] [%-*d] [%.*s]", 6, 7, 4, 8, 3, "truncate");
    printf("%s (%d)\n", buf, n);
    n = sprintf(buf, "%p", (void*)0);
    CHECK(n > 0);

    /* snprintf always ends the text and returns the length it needed. */
    n = snprintf(buf, 6, "%s", "abcdefghij");
    printf("%s %d\n", buf, n);
    n = snprintf(buf, sizeof buf, "%d-%d", 1, 2);
    printf("%s %d\n", buf, n);
    n = snprintf(NULL, 0, "%d", 123456);
    printf("%d\n", n);
    buf[0] = 'q';
    /* Size 1 leaves room for the terminator alone, so 'q' becomes 0 while n is 3. */
    n = snprintf(buf, 1, "xyz");
    printf("%d %d\n", n, buf[0]);

    int a = 0, b = 0, c = 0;
    char word[32];
    unsigned u = 0;
    n = sscanf("12 34 56", "%d %d %d", &a, &b, &c);
    printf("%d: %d %d %d\n", n, a, b, c);
    n = sscanf("name=value 7", "name=%31s %d", word, &a);
    printf("%d: %s %d\n", n, word, a);
    n = sscanf("ff 17 -0", "%x %o %d", &u, &b, &c);
    printf("%d: %u %d %d\n", n, u, b, c);
    /* A mismatch on the first conversion returns 0 and leaves a as it was. */
    n = sscanf("abc", "%d", &a);
    printf("%d\n", n);
    n = sscanf("", "%d", &a);
    printf("%d\n", n);
    n = sscanf("10,20", "%d,%d", &a, &b);
    printf("%d: %d %d\n", n, a, b);
    char ch = 0;
    /* %c does not skip blanks by itself; the space in the format does. */
    n = sscanf("  x", " %c", &ch);
    printf("%d: %c\n", n, ch);
    n = sscanf("abc123def", "%[a-z]%d", word, &a);
    printf("%d: %s %d\n", n, word, a);
    long long big = 0;
    n = sscanf("-9000000000", "%I64d", &big);
    printf("%d: %I64d\n", n, big);
    printf("done\n");
    return 0;
}
