// #if constants without u are signed while they fit the 64-bit type, in macros too.
#include <stdio.h>
#define M 0x80000000
#define MU 0x80000000u
int main(void) {
#if -0x80000000 < 0
    puts("a signed");
#endif
#if -0x80000000u > 0
    puts("b unsigned");
#endif
#if -M < 0
    puts("c signed");
#endif
#if -MU > 0
    puts("d unsigned");
#endif
#if 0xFFFFFFFFFFFFFFFF > 0
    puts("e unsigned");
#endif
#if -0x7FFFFFFFFFFFFFFF < 0
    puts("f signed");
#endif
#if 037777777777 + 1 == 040000000000
    puts("g octal");
#endif
    printf("%d %d\n", (int)sizeof(0x80000000), -0x80000000 > 0);
    return 0;
}
