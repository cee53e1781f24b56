/* Parameters declared as arrays are pointers: they arrive whole (all 64
   bits) whatever their element type, even when the argument's home slot
   held another value before the call. */
#include <stdio.h>

#include "check.h"

struct cell { int v; char tag; };

/* Leaves all ones in the first argument's home slot. */
static long long smudge(long long a, long long b, long long c, long long d) { return a ^ b ^ c ^ d; }

/* The total is an int, so it can pass the range of the element type: 1 + 2 + 3 + 250 = 256. */
static int sum_c(const unsigned char a[], int n) { int s = 0; for (int i = 0; i < n; i++) s += a[i]; return s; }
static int sum_s(short a[], int n) { int s = 0; for (int i = 0; i < n; i++) s += a[i]; return s; }
static int count_b(const _Bool a[], int n) { int s = 0; for (int i = 0; i < n; i++) s += a[i]; return s; }
static double sum_d(int n, double a[]) { double s = 0; for (int i = 0; i < n; i++) s += a[i]; return s; }
/* The array comes fourth here and second in sum_d, so main smudges that same argument position
   before each call. */
static int sum_cells(int n, int k, int j, struct cell a[]) { int s = 0; for (int i = 0; i < n; i++) s += a[i].v + a[i].tag; return s + k + j; }
/* Only the first dimension becomes a pointer; the 3 stays in the type and sets the row stride.
   Adds the diagonal: 1 + 5 + 9 = 15. */
static int trace(int m[][3], int n) { int s = 0; for (int i = 0; i < n; i++) s += m[i][i]; return s; }
/* Looks at words[0] only and stops at its terminator or after n characters, so "hello" with n = 9
   gives 5. */
static int first_len(char* words[], int n) { int k = 0; while (n-- > 0 && words[0][k]) k++; return k; }
/* The 8 in the parameter is not enforced: the caller must supply room for seven characters and the
   terminator. */
static void fill(char out[8], char c) { for (int i = 0; i < 7; i++) out[i] = c; out[7] = 0; }

int main(void)
{
    unsigned char bytes[4] = { 1, 2, 3, 250 };
    short shorts[3] = { -1, 300, -7 };
    _Bool flags[4] = { 1, 0, 1, 1 };
    double ds[3] = { 0.5, 1.25, 2 };
    struct cell cells[2] = { { 10, 'a' }, { 20, 'b' } };
    int m[3][3] = { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } };
    char* words[2] = { "hello", "x" };
    char buf[8];

    CHECK(smudge(-1, 0, 0, 0) == -1);
    CHECK(sum_c(bytes, 4) == 256);
    CHECK(smudge(-1, -1, -1, -1) == 0);
    CHECK(sum_s(shorts, 3) == 292);
    /* The result is dropped; the call matters for the all ones it leaves where the next call's
       pointer goes. A pointer stored only in part would keep some of them. */
    smudge(-1, 0, 0, 0);
    CHECK(count_b(flags, 4) == 3);
    smudge(0, -1, 0, 0);
    CHECK(sum_d(3, ds) == 3.75);
    smudge(0, 0, 0, -1);
    CHECK(sum_cells(2, 1, 2, cells) == 10 + 'a' + 20 + 'b' + 3);
    smudge(-1, 0, 0, 0);
    CHECK(trace(m, 3) == 15);
    smudge(-1, 0, 0, 0);
    CHECK(first_len(words, 9) == 5);
    smudge(-1, 0, 0, 0);
    fill(buf, 'z');
    CHECK(buf[0] == 'z' && buf[6] == 'z' && buf[7] == 0);
    printf("%d %d %d %.2f %d %d %d %s\n", sum_c(bytes, 4), sum_s(shorts, 3), count_b(flags, 4), sum_d(3, ds),
           sum_cells(2, 1, 2, cells), trace(m, 3), first_len(words, 9), buf);
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
