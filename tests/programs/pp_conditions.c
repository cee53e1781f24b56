/*
 * Prints one line for each preprocessor condition that holds, so the output shows which groups
 * were kept.
 */
#include <stdio.h>

#define LEVEL 3
#define FEATURE_A
#define PICK(n) ((n) > 2 ? 30 : 20)

int main()
{
#if LEVEL == 1
    printf("level one\n");
#elif LEVEL == 2
    printf("level two\n");
#elif LEVEL == 3 && defined(FEATURE_A) && !defined(FEATURE_B)
    printf("level three with A\n");
#else
    printf("other level\n");
#endif
#if 0
#if 1
    printf("never\n");
#else
    printf("never either\n");
#endif
#elif (1 << 4) == 16 && (0x10 | 1) == 17 && -1 < 0 && 7 / 2 == 3 && 7 % 4 == 3
    printf("arithmetic\n");
#endif
#if PICK(LEVEL) == 30
    /* LEVEL is 3, and 3 > 2 makes PICK give 30. */
    printf("macro in condition\n");
#endif
#if 0xFFFFFFFFu + 1 == 0 || 2147483647 + 1 < 0
    printf("int wrap\n");
#else
    /* Conditions are computed in the widest integer types, so neither sum wraps at 32 bits. */
    printf("widest integers\n");
#endif
#ifdef FEATURE_A
#undef FEATURE_A
#endif
#ifndef FEATURE_A
    printf("feature gone\n");
#endif
#if 'A' == 65 && '\n' == 10
    printf("characters\n");
#endif
#if UNKNOWN_NAME == 0
    printf("unknown is zero\n");
#endif
    return 0;
}
