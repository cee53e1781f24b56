/* Arrays and pointers: decay, arithmetic and differences, comparisons,
   arrays of arrays, pointers to pointers, and string literals as arrays. */
#include <stddef.h>
#include <stdio.h>

#include "check.h"

/* The helpers read or change the caller's storage through pointer parameters, and main checks the
   effect. main walks p along v, so many checks depend on where the previous one left it. The write
   of 20 through p also changes the later total to 1 + 20 + 3 + 4 + 5 = 33. */
static int sum(const int* p, int n)
{
    int s = 0;
    while (n-- > 0)
        s += *p++;
    return s;
}

/* The column count is part of the parameter's type, while the caller supplies the row count. Each
   value spells its indices: 21 is row 2, column 1. */
static void fill(int rows[][3], int n)
{
    int i, j;
    for (i = 0; i < n; i++)
        for (j = 0; j < 3; j++)
            rows[i][j] = i * 10 + j;
}

/* The pointers trade places and the ints stay put, so afterwards px points at y. */
static void swap(int** a, int** b)
{
    int* t = *a;
    *a = *b;
    *b = t;
}

int main(void)
{
    int v[5] = { 1, 2, 3, 4, 5 };
    int* p = v;
    CHECK(sizeof v == 5 * sizeof(int));
    CHECK(sizeof v / sizeof v[0] == 5);
    CHECK(*p == 1 && p[4] == 5);
    CHECK(*(p + 2) == 3 && *(2 + p) == 3 && 2[p] == 3);
    CHECK(&v[3] - &v[0] == 3);
    CHECK(&v[0] < &v[1]);
    CHECK(p + 5 == v + 5);
    CHECK(sum(v, 5) == 15);
    CHECK(sum(v + 1, 3) == 9);
    p += 3;
    CHECK(*p == 4);
    p--;
    /* The right side of && runs after the decrement is complete, so it sees p already moved to
       v[1]. */
    CHECK(*p-- == 3 && *p == 2);
    ptrdiff_t d = &v[4] - p;
    CHECK(d == 3);
    CHECK(p - v == 1 && v + 4 - p == 3);
    *p = 20;
    CHECK(v[1] == 20);

    int grid[4][3];
    fill(grid, 4);
    CHECK(grid[2][1] == 21 && grid[3][2] == 32);
    CHECK(sizeof grid == 12 * sizeof(int));
    CHECK(sizeof grid[0] == 3 * sizeof(int));
    int* flat = &grid[0][0];
    CHECK(flat[7] == 21);
    /* Adding 1 skips a whole row, so row[1] is grid[2]. */
    int (*row)[3] = grid + 1;
    CHECK((*row)[2] == 12 && row[1][0] == 20);

    int x = 1, y = 2;
    int* px = &x;
    int* py = &y;
    swap(&px, &py);
    CHECK(*px == 2 && *py == 1);
    int** pp = &px;
    **pp = 7;
    CHECK(y == 7);

    const char* s = "hello";
    CHECK(s[0] == 'h' && s[5] == 0);
    CHECK(sizeof "hello" == 6);
    char buf[] = "abc";
    CHECK(sizeof buf == 4);
    buf[0] = 'x';
    CHECK(buf[0] == 'x' && buf[3] == 0);
    const char* words[3] = { "one", "two", "three" };
    CHECK(words[2][4] == 'e');
    CHECK(*words[1] == 't');

    void* any = v;
    int* back = any;
    CHECK(back[4] == 5);
    int* none = NULL;
    CHECK(!none);
    CHECK(none == 0);
    char bytes[8];
    /* The address one past the end may be formed for this difference, but not read. */
    CHECK((char*)&bytes[8] - bytes == 8);
    long long wide[3];
    CHECK((char*)&wide[2] - (char*)&wide[0] == 16);

    printf("%d %d %d\n", sum(v, 5), grid[3][1], (int)(&v[4] - &v[1]));
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
