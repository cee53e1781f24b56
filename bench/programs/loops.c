/* Integer loops: nested loops of multiply, shift, xor and remainder. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    int n = argc > 1 ? atoi(argv[1]) : 300;
    unsigned int sum = 0;
    int i, j;
    for (i = 0; i < n; i++) {
        for (j = 0; j < n; j++) {
            unsigned int v = (unsigned int)(i * 31 + j * 17);
            v = v ^ (v >> 3);
            sum = sum + v % 1013 + (unsigned int)((i & j) << 1);
        }
    }
    printf("loops %d: %u\n", n, sum);
    return 0;
}
