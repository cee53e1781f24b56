// A second process holding the library: checks the first bytes of the shared
// section against argv[1] and then writes argv[2] there (hex bytes).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkrt.h"

ZKAPI volatile void* ZK_STD ZK_syspara(void** instance, void** slot120, void** slot119);

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    volatile unsigned char* shared = (volatile unsigned char*)ZK_syspara(NULL, NULL, NULL);
    unsigned long expected = strtoul(argv[1], NULL, 16);
    unsigned long seen = shared[0] | shared[1] << 8 | shared[2] << 16 | (unsigned long)shared[3] << 24;
    unsigned long next = strtoul(argv[2], NULL, 16);
    for (int i = 0; i < 4; i++)
        shared[i] = (unsigned char)(next >> (8 * i));
    printf("%08lx\n", seen);
    return seen == expected ? 0 : 1;
}
