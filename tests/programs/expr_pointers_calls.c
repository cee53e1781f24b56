/*
 * Checks pointer arithmetic, array decay, casts, sizes, string literals and calls. Most pointer
 * checks read one heap block whose elements are ten times their index, so a value reveals the
 * position reached. p moves as the checks proceed, which makes their order significant, and the
 * block is freed only at the end. Mismatches are counted in main's failures.
 */
#include <stdio.h>
#include <stdlib.h>

#ifdef __GNUC__
#define _alignof _Alignof
#endif

#define CHECK(expect, got) check_value(&failures, __LINE__, (long long)(expect), (long long)(got))

void check_value(int* failures, int line, long long expect, long long got)
{
    if (expect != got) {
        printf("line %d: expected %lld, got %lld\n", line, expect, got);
        (*failures)++;
    }
}

/* The sum turns into long long once d is added, so later terms cannot overflow int. From g only
   the second character's code is added. */
long long twelve(int a, char b, short c, long long d, int* e, unsigned f, const char* g, long long h,
                 unsigned char i, int j, short* k, int l)
{
    return a + b + c + d + *e + f + g[1] + h + i + j + *k + l;
}

int add(int a, int b) { return a + b; }
int twice(int v) { return v * 2; }
int seven(void) { return 7; }

int main()
{
    int failures = 0;
    int* block = (int*)malloc(16 * sizeof(int));
    int k;
    for (k = 0; k < 16; k++)
        block[k] = k * 10;

    /* Pointer arithmetic, differences and comparisons. */
    int* p = block + 3;
    int* q = &block[10];
    CHECK(30, *p);
    CHECK(100, *q);
    /* Subtraction counts elements, not bytes: 10 - 3 = 7. */
    CHECK(7, q - p);
    CHECK(-7, p - q);
    CHECK(8, (int)sizeof(q - p));
    CHECK(1, p < q);
    CHECK(0, p == q);
    CHECK(1, p + 7 == q);
    CHECK(1, q - 7 == p);
    CHECK(50, *(p + 2));
    CHECK(50, p[2]);
    /* Subscripting is defined as *(2 + p), so the operands may be swapped. */
    CHECK(50, 2[p]);
    CHECK(30, 3[block]);
    CHECK(20, p[-1]);
    /* Moves p to element 4 before reading; the next line reads the same element and then advances
       to 5. */
    CHECK(40, *++p);
    CHECK(40, *p++);
    CHECK(50, *p);
    p += 4;
    CHECK(90, *p);
    p -= 2;
    CHECK(70, *p);
    char* c = (char*)block;
    CHECK(4, (char*)(block + 1) - c);
    /* 16 bytes are four ints, which lands on element 4. */
    CHECK(40, ((int*)(c + 16))[0]);
    void* vp = block;
    CHECK(10, ((int*)vp)[1]);
    /* A long long holds the full 8-byte pointer, whereas long has only 4 bytes here. */
    long long address = (long long)p;
    CHECK(70, *(int*)address);
    /* On a little-endian machine the low half of 50 comes first, so sp[0] is 50 and sp[1] is 0. */
    short* sp = (short*)(block + 5);
    CHECK(50, sp[0]);
    CHECK(0, sp[1]);
    CHECK(1, p != 0);
    CHECK(0, !p);
    int* none = 0;
    CHECK(1, none == 0);
    CHECK(1, !none);

    /* Arrays decay to pointers to their first elements. */
    short w[10];
    int grid[3][4];
    short* wp = w + 5;
    CHECK(5, wp - w);
    CHECK(10, (char*)wp - (char*)w);
    CHECK(2, w + 7 - wp);
    CHECK(9, &w[9] - w);
    grid[2][3] = 7;
    CHECK(7, grid[2][3]);
    CHECK(16, sizeof(grid[1]));
    CHECK(48, sizeof grid);
    /* grid + 2 skips two rows, or eight ints, leaving 2 after subtracting 6. */
    CHECK(2, (int*)(grid + 2) - (int*)grid - 6);
    int r2, c2;
    for (r2 = 0; r2 < 3; r2++)
        for (c2 = 0; c2 < 4; c2++)
            grid[r2][c2] = r2 * 10 + c2;
    int (*row)[4] = grid + 1;
    CHECK(13, (*row)[3]);
    CHECK(21, row[1][1]);
    CHECK(16, sizeof *row);
    int* flat = &grid[0][0];
    /* Index 10 is 2 * 4 + 2, the element in row 2, column 2. */
    CHECK(22, flat[10]);

    char* rows[8];
    for (k = 0; k < 8; k++) {
        /* The size makes index k * 3 the last byte, even for k = 0, where the block is one byte. */
        rows[k] = (char*)malloc(k * 3 + 1);
        rows[k][k * 3] = (char)('a' + k);
    }
    for (k = 0; k < 8; k++)
        CHECK('a' + k, rows[k][k * 3]);
    for (k = 0; k < 8; k++)
        free(rows[k]);

    /* Casts in every direction. */
    CHECK(-1, (int)(unsigned)-1);
    CHECK(255, (unsigned char)-1);
    CHECK(-128, (signed char)128);
    CHECK(4294967295LL, (long long)(unsigned)-1);
    CHECK(-1, (long long)(int)-1);
    CHECK(65535, (unsigned short)(short)-1);
    CHECK(1, (unsigned long long)-1 == 0xFFFFFFFFFFFFFFFFULL);
    CHECK(0x12345678, (int)0x1234567812345678LL);
    int big = 1000;
    /* 1000 is 3 * 256 + 232, and the same low byte read as signed is 232 - 256 = -24. */
    CHECK(232, (unsigned char)big);
    CHECK(-24, (signed char)big);
    CHECK(1000, (short)big);

    /* sizeof and _alignof of every type. */
    CHECK(1, sizeof(char)); CHECK(1, sizeof(unsigned char)); CHECK(2, sizeof(short));
    CHECK(4, sizeof(int)); CHECK(4, sizeof(unsigned)); CHECK(4, sizeof(long));
    CHECK(8, sizeof(long long)); CHECK(8, sizeof(double)); CHECK(4, sizeof(float));
    CHECK(8, sizeof(void*)); CHECK(8, sizeof(int**)); CHECK(8, sizeof(char (*)[3]));
    CHECK(4, sizeof big); CHECK(8, sizeof p); CHECK(4, sizeof *p); CHECK(2, sizeof *sp);
    CHECK(12, sizeof(int[3])); CHECK(6, sizeof "hello"); CHECK(1, sizeof "");
    /* Both shorts are promoted to int before the addition. */
    CHECK(8, sizeof(big + 1LL)); CHECK(4, sizeof(sp[0] + sp[1]));
    CHECK(1, _alignof(char)); CHECK(4, _alignof(int)); CHECK(8, _alignof(double)); CHECK(8, _alignof(char*));
    /* sizeof does not evaluate this operand, so big keeps its value. */
    CHECK(4, sizeof(big++));
    CHECK(1000, big);

    /* String literals: pooled, subscripted, compared. */
    const char* s1 = "pool";
    const char* s2 = "pool";
    /* Holds only if identical literals share storage, which the language permits but does not
       require. */
    CHECK(1, s1 == s2);
    CHECK('o', s1[2]);
    CHECK('o', "pool"[1]);
    CHECK(0, "pool"[4]);
    CHECK('l', *("pool" + 3));
    CHECK(4, (int)(sizeof "pool" - 1));

    /* Calls: twelve mixed arguments, function pointers, nested calls. */
    int e = 5;
    short sh = 9;
    /* 4000000000 does not fit a 32-bit int, so a truncated fourth argument would change the total. */
    long long total = twelve(1, 2, 3, 4000000000LL, &e, 6u, "x7", 8, 200, -10, &sh, 11);
    CHECK(4000000000LL + 1 + 2 + 3 + 5 + 6 + '7' + 8 + 200 - 10 + 9 + 11, total);
    CHECK(28, twice(twice(seven())));
    CHECK(21, add(twice(seven()), seven()));
    CHECK(24, add(add(1, 2), add(add(3, 4), add(5, 9))));

    free(block);
    printf("%s: %d failures\n", "pointers_calls", failures);
    return 0;
}
