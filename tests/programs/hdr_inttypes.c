/* <inttypes.h>: the print and scan formats of the fixed-width types, and
   strtoimax and strtoumax. */
#include <inttypes.h>
#include <stdio.h>

/* Round-trips wide values through the format macros and the conversion functions, choosing numbers
   that would be damaged if a format took the wrong width. */
int main(void)
{
    int64_t big = -1234567890123456789LL;
    uint64_t ubig = 18446744073709551615ULL;
    int32_t small = -42;
    uint8_t byte = 200;
    intptr_t ip = -5;
    printf("%" PRId64 " %" PRIu64 " %" PRIx64 " %" PRIX64 "\n", big, ubig, ubig, (uint64_t)0xABCDEF12345ULL);
    /* Converting -42 to uint32_t adds 2^32, so the second number is 4294967254. */
    printf("%" PRId32 " %" PRIu32 " %" PRIx32 " %" PRIu8 "\n", small, (uint32_t)small, (uint32_t)255, byte);
    printf("%" PRIdPTR " %" PRIdMAX "\n", ip, (intmax_t)INT64_MIN);
    int64_t read = 0;
    uint64_t uread = 0;
    /* Ten hex f digits need 40 bits and read back as 1099511627775; n is 2 when both fields match. */
    int n = sscanf("-9000000000000 ffffffffff", "%" SCNd64 " %" SCNx64, &read, &uread);
    printf("%d %" PRId64 " %" PRIu64 "\n", n, read, uread);
    char* end;
    /* Parsing stops at the first non-digit, leaving end at "rest". */
    intmax_t m = strtoimax("-77777777777rest", &end, 10);
    uintmax_t um = strtoumax("0x10", NULL, 16);
    printf("%" PRIdMAX " [%s] %" PRIuMAX "\n", m, end, um);
    printf("%" PRIdMAX "\n", imaxabs((intmax_t)-12));
    printf("%d %d\n", (int)sizeof(int_least16_t), (int)sizeof(int_fast32_t));
    return 0;
}
